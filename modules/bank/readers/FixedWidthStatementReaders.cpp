/*
 * Reads bank statements whose lines have fixed-width fields, in the Halcom form with separate
 * header and item files and in the Trezor form with both in one file. Load hands a reset and a
 * read step to loadStatement; reading parses the header line into the statement's members, then
 * readItemLines passes each item line to the format's ParseItemLine. Parsed rows gather in
 * m_pending and reach the ItemCDS table through commitItems only after the last line has been
 * accepted. The ReadItem methods then serve the table's current row.
 */
#include "readers/FixedWidthStatementReaders.h"

#include <QFileInfo>

#include "platform/Errors.h"

namespace bank {

namespace {

// Serves as index both into a parsed row and into the table's fields, so its order must be the
// order of the columns in TFixedWidthDM. A column added to one list only would shift every value
// after it.
enum ItemColumn {
    PartnerRacun,
    Dobro,
    DatumObrade,
    Storno,
    DatumUplate,
    Iznos,
    OblikPlacanja,
    SifraPlacanja,
    ModelDuguje,
    PozivDuguje,
    ModelPotrazuje,
    PozivPotrazuje,
    SvrhaPlacanja,
    MestoPartnera,
    NazivPartnera,
    ItemColumnCount
};

// The entries count by position, so a name can't be dropped as a duplicate: "iznos" stands twice,
// and the debit and credit getters both read that one column.
const QStringList kFieldTable{QStringLiteral("iznos"),         QStringLiteral("iznos"),
                              QStringLiteral("nazivpartnera"), QStringLiteral("partnerracun"),
                              QStringLiteral("mestopartnera"), QStringLiteral("svrhaplacanja"),
                              QStringLiteral("pozivpotrazuje")};

// Widths are in characters of the decoded text, not in bytes of the file. Trezor has one width for
// header and items, so a line's length can't tell them apart.
constexpr int kHalcomHeaderWidth = 147;
constexpr int kHalcomItemWidth = 280;
constexpr int kTreasuryWidth = 360;

// A part of a date: digits, or 0 when it is not a number.
int datePart(const QString &text)
{
    // A month or day that comes out as 0 makes no valid date, so makeDate turns it down and the
    // line is reported.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Gives no value for a day that doesn't exist, such as 31 February, which lets the parsers name
// the bad text in their message.
std::optional<QDate> makeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The text of a fixed-width field without the blanks that pad it.
QString text(const QString &line, int position, int width)
{
    return slice(line, position, width).trimmed();
}

// A header amount in para; the Halcom balances take their number from a '-' on.
std::optional<double> headerAmount(QString field, bool fromMinus)
{
    // Whatever stands before the sign is cut off: "000000-12345" becomes "-12345" and gives
    // -123.45. Without a sign the whole field is read. The field is a copy, so the caller can
    // still quote the full text in its error.
    if (fromMinus) {
        const qsizetype minus = field.indexOf(QLatin1Char('-'));
        if (minus >= 0)
            field = field.mid(minus);
    }
    const std::optional<double> v = parseDecimal(field);
    if (!v)
        return std::nullopt;
    return *v / 100.0;
}

} // namespace

TFixedWidthDM::TFixedWidthDM(const QString &name)
{
    setObjectName(name);
    // One table layout serves both formats, so a text column takes the longer field: pozivduguje
    // is 22 wide for Halcom, while Trezor fills at most 20.
    ItemCDS = new ReaderTable(QStringLiteral("ItemCDS"),
                              {{"partnerracun", QMetaType::QString, 20},
                               {"dobro", QMetaType::Bool, 0},
                               {"datumobrade", QMetaType::QDate, 0},
                               {"storno", QMetaType::Bool, 0},
                               {"datumuplate", QMetaType::QDate, 0},
                               {"iznos", QMetaType::Double, 0},
                               {"oblikplacanja", QMetaType::QString, 1},
                               {"sifraplacanja", QMetaType::QString, 2},
                               {"modelduguje", QMetaType::QString, 2},
                               {"pozivduguje", QMetaType::QString, 22},
                               {"modelpotrazuje", QMetaType::QString, 2},
                               {"pozivpotrazuje", QMetaType::QString, 22},
                               {"svrhaplacanja", QMetaType::QString, 36},
                               {"mestopartnera", QMetaType::QString, 10},
                               {"nazivpartnera", QMetaType::QString, 35}},
                              this);
}

TFixedWidthProvider::TFixedWidthProvider(std::unique_ptr<TFixedWidthDM> dm)
    : TStatementProvider(kFieldTable)
    , m_dm(std::move(dm))
{
}

TFixedWidthProvider::~TFixedWidthProvider() = default;

pel::DataSet *TFixedWidthProvider::GetItems()
{
    return m_dm->ItemCDS;
}

// Before a load, or with a statement that has no items, there is no current row to read, so the
// answer is an empty text.
QString TFixedWidthProvider::ReadItemAccount()
{
    ReaderTable *items = m_dm->ItemCDS;
    return items->isEmpty() ? QString() : items->field(PartnerRacun).asString();
}

// The table has one amount column and Dobro tells its side. An amount of 150 with Dobro false
// gives debit 150 and credit 0; with Dobro true it is the other way round.
double TFixedWidthProvider::ReadItemDebit()
{
    ReaderTable *items = m_dm->ItemCDS;
    if (items->isEmpty() || items->field(Dobro).asBoolean())
        return 0;
    return items->field(Iznos).asFloat();
}

double TFixedWidthProvider::ReadItemCredit()
{
    ReaderTable *items = m_dm->ItemCDS;
    if (items->isEmpty() || !items->field(Dobro).asBoolean())
        return 0;
    return items->field(Iznos).asFloat();
}

// Clears everything a former load left. m_pending may still hold rows here, because a bad line
// throws before commitItems, and they would otherwise join the next file's items.
void TFixedWidthProvider::reset()
{
    m_pending.clear();
    m_dm->ItemCDS->replaceRows({});
    m_reason.clear();
    m_loadError.clear();
    m_account.clear();
    m_statementDate = QDate();
    m_previousDate = QDate();
    m_statementNumber.clear();
    m_previousBalance = m_newBalance = m_amount1 = m_amount2 = 0;
}

// Keeps the reason and returns false, so a parser can end with it in one statement. The reason has
// no file or line number; the callers that know them add both.
bool TFixedWidthProvider::fail(const QString &reason)
{
    m_reason = reason;
    return false;
}

// Amounts are written in para without a decimal point: "000000000012345" gives 123.45. A blank
// field counts as 0, while a field that isn't a number gives no value and stops the load.
std::optional<double> TFixedWidthProvider::itemAmount(const QString &field)
{
    if (isBlankLine(field))
        return 0.0;
    const std::optional<double> v = parseDecimal(field);
    if (!v)
        return std::nullopt;
    return *v / 100.0;
}

void TFixedWidthProvider::readItemLines(const QString &fileName, const QStringList &lines, int from, int width)
{
    // The lower bound of 0 matters because a negative difference cast to size_t would ask for an
    // enormous reservation.
    m_pending.reserve(static_cast<size_t>(std::max<qsizetype>(0, lines.size() - from)));
    for (int i = from; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // A blank line ends nothing: items after it are still read.
        if (isBlankLine(line))
            continue;
        if (line.size() != width)
            throw pel::Error(lineError(fileName, i + 1, wrongWidthReason(width, line.size())));
        if (!ParseItemLine(line))
            throw pel::Error(lineError(fileName, i + 1, m_reason));
    }
}

// Hands the table all rows in one step. The clear that follows gives the moved-from vector a
// definite empty state.
void TFixedWidthProvider::commitItems()
{
    m_dm->ItemCDS->replaceRows(std::move(m_pending));
    m_pending.clear();
}

// Halcom

THalcomProvider::THalcomProvider()
    : TFixedWidthProvider(std::make_unique<THalcomDM>())
{
}

// Header dates are day, month and four-digit year without separators: "05032024" is 5 March 2024.
// A text of another length gives zeroDate() and no error.
std::optional<QDate> THalcomProvider::DateStrToDate(const QString &Text)
{
    if (Text.size() != 8)
        return zeroDate();
    return makeDate(datePart(Text.mid(4, 4)), datePart(Text.mid(2, 2)), datePart(Text.left(2)));
}

// Item dates have a two-digit year and a character between the parts: "05.03.24" gives 5, 3 and 24
// + 2000. The separators themselves aren't checked, and the year always falls in the 2000s.
std::optional<QDate> THalcomProvider::DateStrToDateItem(const QString &Text)
{
    if (Text.size() != 8)
        return zeroDate();
    return makeDate(datePart(Text.mid(6, 2)) + 2000, datePart(Text.mid(3, 2)), datePart(Text.left(2)));
}

// Derives the item file's name from the header's: "a_cov/izvod_COV.txt" gives "a_cov/izvod.txt".
// An empty result means that the name has no "_cov" and so isn't a header file.
QString THalcomProvider::ItemsFileName(const QString &HeaderFileName)
{
    // Only the file's own name loses "_cov": a folder named so stays as it is.
    const QFileInfo info(HeaderFileName);
    const QString name = info.fileName();
    if (!name.contains(QStringLiteral("_cov"), Qt::CaseInsensitive))
        return QString();
    QString itemsName = name;
    itemsName.remove(QStringLiteral("_cov"), Qt::CaseInsensitive);
    // The file name is the tail of the path, so the difference in length is the folder with its
    // separator, kept exactly as the caller wrote it.
    const qsizetype folderLength = HeaderFileName.size() - name.size();
    return HeaderFileName.left(folderLength) + itemsName;
}

// Fills the statement's members as it goes, so after a false return some are set and others not;
// Load then throws instead of going on to the items.
bool THalcomProvider::ParseHeaderLine(const QString &Line)
{
    if (Line.size() != kHalcomHeaderWidth)
        return fail(wrongWidthReason(kHalcomHeaderWidth, Line.size()));
    m_account = text(Line, 3, 18);
    const QString statementDate = slice(Line, 21, 8);
    const QString previousDate = slice(Line, 29, 8);
    const std::optional<QDate> sd = DateStrToDate(statementDate);
    if (!sd)
        return fail(badDateReason(statementDate));
    const std::optional<QDate> pd = DateStrToDate(previousDate);
    if (!pd)
        return fail(badDateReason(previousDate));
    m_statementDate = *sd;
    m_previousDate = *pd;
    m_statementNumber = text(Line, 145, 3);
    // Each row gives a position, whether to read from the minus sign and the member to fill. Only
    // the two balances look for a sign inside the field; all four fields are 18 characters wide.
    struct
    {
        int position;
        bool fromMinus;
        double *target;
    } const amounts[] = {{37, true, &m_previousBalance},
                         {61, false, &m_amount1},
                         {85, false, &m_amount2},
                         {103, true, &m_newBalance}};
    for (const auto &a : amounts) {
        const QString field = slice(Line, a.position, 18);
        const std::optional<double> v = headerAmount(field, a.fromMinus);
        if (!v)
            return fail(badAmountReason(field));
        *a.target = *v;
    }
    return true;
}

// Checks the width again although readItemLines has done so, because the method can also be called
// on its own and every position below relies on it. The row is added only after date and amount
// have been read.
bool THalcomProvider::ParseItemLine(const QString &Line)
{
    if (Line.size() != kHalcomItemWidth)
        return fail(wrongWidthReason(kHalcomItemWidth, Line.size()));
    const QString dateText = slice(Line, 21, 8);
    const std::optional<QDate> date = DateStrToDateItem(dateText);
    if (!date)
        return fail(badDateReason(dateText));
    const QString amountText = slice(Line, 91, 15);
    const std::optional<double> amount = itemAmount(amountText);
    if (!amount)
        return fail(badAmountReason(amountText));

    // All columns start as null values, so one that isn't assigned below stays empty in the table.
    QVector<QVariant> row(ItemColumnCount);
    row[PartnerRacun] = StripAccount(text(Line, 1, 18));
    // Only "20" marks a credit; any other code makes the item a debit.
    row[Dobro] = slice(Line, 19, 2) == QLatin1String("20");
    row[DatumObrade] = *date;
    // Uses slice and not text because the blank is part of the mark: trimmed, it would be "S" and
    // never match.
    row[Storno] = slice(Line, 29, 2) == QLatin1String("S ");
    // Characters 67 to 72 hold the payment date in a form no statement here has settled on;
    // nothing reads datumuplate, so it stays empty rather than guessed.
    row[Iznos] = *amount;
    row[OblikPlacanja] = text(Line, 107, 1);
    row[SifraPlacanja] = text(Line, 108, 2);
    row[ModelDuguje] = text(Line, 112, 2);
    row[PozivDuguje] = text(Line, 114, 22);
    row[ModelPotrazuje] = text(Line, 136, 2);
    row[PozivPotrazuje] = text(Line, 138, 22);
    row[SvrhaPlacanja] = text(Line, 160, 36);
    row[MestoPartnera] = text(Line, 196, 10);
    row[NazivPartnera] = slice(Line, 206, 35).trimmed();
    m_pending.push_back(std::move(row));
    return true;
}

// Takes the header file's name and finds the item file from it. The name and the item file's
// existence are checked before anything is read, and only the first line of the header file is
// used.
bool THalcomProvider::Load(const QString &FileName)
{
    const auto read = [&] {
        const QString itemsName = ItemsFileName(FileName);
        if (itemsName.isEmpty())
            throw pel::Error(fileError(FileName, QStringLiteral("to nije datoteka zaglavlja Halcom izvoda "
                                                                "(njeno ime mora sadržati \"_cov\").")));
        if (!QFileInfo(itemsName).isFile())
            throw pel::Error(fileError(itemsName, QStringLiteral("datoteka sa stavkama izvoda ne postoji.")));
        const QStringList header = splitLines(decodeStatementText(readStatementFile(FileName)));
        if (header.isEmpty())
            throw pel::Error(fileError(FileName, QStringLiteral("datoteka je prazna.")));
        if (!ParseHeaderLine(header.first()))
            throw pel::Error(lineError(FileName, 1, m_reason));
        const QStringList items = splitLines(decodeStatementText(readStatementFile(itemsName)));
        // The item file has no header, so items begin at index 0, and errors name this file and
        // not the one the user opened.
        readItemLines(itemsName, items, 0, kHalcomItemWidth);
        commitItems();
    };
    return loadStatement(FileName, m_loadError, [this] { reset(); }, read);
}

// Trezor

TTreasuryProvider::TTreasuryProvider()
    : TFixedWidthProvider(std::make_unique<TTreasuryDM>())
{
}

// The order here is year, month, day: "20240305" is 5 March 2024. Halcom's header date runs the
// other way, so the two methods can't be exchanged.
std::optional<QDate> TTreasuryProvider::DateStrToDate(const QString &Text)
{
    if (Text.size() != 8)
        return zeroDate();
    return makeDate(datePart(Text.left(4)), datePart(Text.mid(4, 2)), datePart(Text.mid(6, 2)));
}

bool TTreasuryProvider::ParseHeaderLine(const QString &Line)
{
    if (Line.size() != kTreasuryWidth)
        return fail(wrongWidthReason(kTreasuryWidth, Line.size()));
    m_account = text(Line, 3, 18);
    m_statementNumber = text(Line, 209, 3);
    const QString dateText = slice(Line, 305, 8);
    const std::optional<QDate> date = DateStrToDate(dateText);
    if (!date)
        return fail(badDateReason(dateText));
    // One date is read from this header and it serves as both the statement's and the previous
    // date.
    m_statementDate = *date;
    m_previousDate = *date;
    // Unlike Halcom's, these fields are 17 characters wide and none is searched for a minus sign,
    // hence the false passed below.
    struct
    {
        int position;
        double *target;
    } const amounts[] = {{146, &m_amount1}, {163, &m_amount2}, {181, &m_newBalance}, {217, &m_previousBalance}};
    for (const auto &a : amounts) {
        const QString field = slice(Line, a.position, 17);
        const std::optional<double> v = headerAmount(field, false);
        if (!v)
            return fail(badAmountReason(field));
        *a.target = *v;
    }
    return true;
}

// Follows the same steps as the Halcom item, but the fields stand in another order and at other
// positions.
bool TTreasuryProvider::ParseItemLine(const QString &Line)
{
    if (Line.size() != kTreasuryWidth)
        return fail(wrongWidthReason(kTreasuryWidth, Line.size()));
    const QString dateText = slice(Line, 251, 8);
    const std::optional<QDate> date = DateStrToDateItem(dateText);
    if (!date)
        return fail(badDateReason(dateText));
    const QString amountText = slice(Line, 104, 17);
    const std::optional<double> amount = itemAmount(amountText);
    if (!amount)
        return fail(badAmountReason(amountText));

    QVector<QVariant> row(ItemColumnCount);
    // The side is a single character here: "2" is a credit and anything else a debit.
    row[Dobro] = slice(Line, 1, 1) == QLatin1String("2");
    row[PartnerRacun] = StripAccount(text(Line, 3, 18));
    row[NazivPartnera] = text(Line, 21, 35);
    row[MestoPartnera] = text(Line, 57, 10);
    row[ModelDuguje] = text(Line, 73, 2);
    row[PozivDuguje] = text(Line, 75, 20);
    row[OblikPlacanja] = text(Line, 98, 1);
    row[SifraPlacanja] = text(Line, 99, 2);
    row[Iznos] = *amount;
    row[ModelPotrazuje] = text(Line, 191, 2);
    row[PozivPotrazuje] = text(Line, 193, 20);
    row[SvrhaPlacanja] = text(Line, 215, 36);
    row[DatumObrade] = *date;
    // A treasury item carries neither a reversal mark nor a payment date.
    m_pending.push_back(std::move(row));
    return true;
}

bool TTreasuryProvider::Load(const QString &FileName)
{
    const auto read = [&] {
        const QStringList lines = splitLines(decodeStatementText(readStatementFile(FileName)));
        if (lines.isEmpty())
            throw pel::Error(fileError(FileName, QStringLiteral("datoteka je prazna.")));
        // A title line may precede the header. It is known by the 16 characters from position 21,
        // and then the header is at index 1 and the items start at index 2; without it they are at
        // 0 and 1.
        const int headerIndex = slice(lines.first(), 21, 16) == QLatin1String("UPRAVA ZA TREZOR") ? 1 : 0;
        // A file with the title alone has one line and headerIndex 1, so without this test the
        // next step would read past the end of the list.
        if (headerIndex >= lines.size())
            throw pel::Error(fileError(FileName, QStringLiteral("posle naslova nema zaglavlja izvoda.")));
        if (!ParseHeaderLine(lines.at(headerIndex)))
            throw pel::Error(lineError(FileName, headerIndex + 1, m_reason));
        readItemLines(FileName, lines, headerIndex + 1, kTreasuryWidth);
        commitItems();
    };
    return loadStatement(FileName, m_loadError, [this] { reset(); }, read);
}

} // namespace bank
