/*
 * Reads a statement whose fields are separated by '|': the first line is the header and the later
 * non-blank lines are items. Load runs the parsing inside loadStatement, so a failure on any line
 * empties the provider again and leaves the reason in m_loadError. The line parsers report false
 * and keep the reason in m_reason, to which Load adds the file and line number. Parsed items wait
 * in m_pending and reach the dataset together, after the last line has succeeded. The ReadItem
 * methods then answer for the dataset's current row.
 */
#include "readers/SitoStatementReader.h"

#include "platform/Errors.h"

namespace bank {

namespace {

// These values index both the row built in ParseItemLine and the dataset's fields, so their order
// must match the definitions in TNovaDM. A new column goes into both places, before
// ItemColumnCount, which sizes the row.
enum ItemColumn {
    BrNaloga,
    Nalagodavac,
    Datum,
    Partija,
    Sifra,
    OsnPlac1,
    OsnPlac2,
    Duguje,
    Potrazuje,
    Model,
    Poziv,
    ModelVez,
    PozivVez,
    Mesto,
    ItemColumnCount
};

// The spellings repeat field names defined in TNovaDM; a renamed field must be changed in both.
const QStringList kFieldTable{QStringLiteral("duguje"),   QStringLiteral("potrazuje"), QStringLiteral("nalagodavac"),
                              QStringLiteral("partija"),  QStringLiteral("mesto"),     QStringLiteral("osnplac1"),
                              QStringLiteral("model")};

// The header's highest index read is 6. Items come in two layouts: exactly 14 pieces is the full
// one, any other count from 12 up is read as the short one, whose highest index is 11.
constexpr int kHeaderPieces = 7;
constexpr int kItemPieces = 12;
constexpr int kFullItemPieces = 14;

QString fieldCountReason(qsizetype actual, int needed)
{
    return QStringLiteral("red ima %1 polja, a potrebno je najmanje %2.").arg(actual).arg(needed);
}

} // namespace

TNovaDM::TNovaDM()
{
    setObjectName(QStringLiteral("TNovaDM"));
    ItemCDS = new ReaderTable(QStringLiteral("ItemCDS"),
                              {{"brnaloga", QMetaType::QString, 25},
                               {"nalagodavac", QMetaType::QString, 36},
                               {"datum", QMetaType::QDate, 0},
                               {"partija", QMetaType::QString, 20},
                               {"sifra", QMetaType::QString, 5},
                               {"osnplac1", QMetaType::QString, 36},
                               {"osnplac2", QMetaType::QString, 36},
                               {"duguje", QMetaType::Double, 0},
                               {"potrazuje", QMetaType::Double, 0},
                               {"model", QMetaType::QString, 2},
                               {"poziv", QMetaType::QString, 22},
                               {"model_vez", QMetaType::QString, 2},
                               {"poziv_vez", QMetaType::QString, 22},
                               {"mesto", QMetaType::QString, 16}},
                              this);
}

TNovaProvider::TNovaProvider()
    : TStatementProvider(kFieldTable)
    , m_dm(std::make_unique<TNovaDM>())
{
}

TNovaProvider::~TNovaProvider() = default;

pel::DataSet *TNovaProvider::GetItems()
{
    return m_dm->ItemCDS;
}

QString TNovaProvider::ReadItemAccount()
{
    ReaderTable *items = m_dm->ItemCDS;
    // The empty check comes first because without rows there is no current item to read a field
    // from.
    return items->isEmpty() ? QString() : StripDashedAccount(items->field(Partija).asString());
}

double TNovaProvider::ReadItemDebit()
{
    ReaderTable *items = m_dm->ItemCDS;
    return items->isEmpty() ? 0 : items->field(Duguje).asFloat();
}

double TNovaProvider::ReadItemCredit()
{
    ReaderTable *items = m_dm->ItemCDS;
    return items->isEmpty() ? 0 : items->field(Potrazuje).asFloat();
}

// Example: "A|B|" and "A|B" both give A and B. Only one empty piece is dropped at the end, so
// "A||" gives A and an empty field, and an empty line gives no pieces.
QStringList TNovaProvider::SplitLine(const QString &Line)
{
    QStringList pieces = Line.split(QLatin1Char('|'));
    // What follows the last '|' is a field of its own when it holds anything: a line whose last
    // field has no closing '|' keeps that field.
    if (pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    for (QString &p : pieces)
        p = p.trimmed();
    return pieces;
}

// Three outcomes: a date, zeroDate() for empty text or a part count other than three, and nothing
// when three parts form no calendar date. "05.03.2024" gives 5 March 2024; "31.02.2024" gives
// nothing.
std::optional<QDate> TNovaProvider::DateStrToDate(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return zeroDate();
    QStringList parts;
    qsizetype start = 0;
    // The loop runs one step past the end so that the last part is closed like the others.
    for (qsizetype i = 0; i <= t.size(); ++i)
        if (i == t.size() || t.at(i) == QLatin1Char('.') || t.at(i) == QLatin1Char(' ')) {
            parts.append(t.mid(start, i - start));
            start = i + 1;
        }
    if (parts.size() != 3)
        return zeroDate();
    auto part = [](const QString &s, int otherwise) {
        bool ok = false;
        const int v = s.toInt(&ok);
        return ok ? v : otherwise;
    };
    // A part that is not a number falls back to day 1, month 1 or year 2000, so "x.03.2024"
    // becomes 1 March 2024.
    const QDate date(part(parts.at(2), 2000), part(parts.at(1), 1), part(parts.at(0), 1));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Commas are thousands separators here: "12,345.60" becomes "12345.60" and gives 12345.6. An empty
// field gives nothing, so a line without an amount is refused.
std::optional<double> TNovaProvider::StrToAmount(const QString &Text)
{
    QString t = Text;
    t.remove(QLatin1Char(','));
    return parseDecimal(t);
}

// Runs before each load and again after a failed one. It also clears m_reason and m_loadError, so
// a message needed later must be copied out first.
void TNovaProvider::reset()
{
    m_pending.clear();
    m_dm->ItemCDS->replaceRows({});
    m_reason.clear();
    m_loadError.clear();
    m_account.clear();
    m_statementDate = QDate();
    m_statementNumber.clear();
    m_previousBalance = m_newBalance = m_amount1 = m_amount2 = 0;
}

bool TNovaProvider::fail(const QString &reason)
{
    m_reason = reason;
    return false;
}

// Members are set as the fields are read, so a false answer can leave some already filled; Load
// relies on the reset in loadStatement to undo that.
bool TNovaProvider::ParseHeaderLine(const QString &Line)
{
    const QStringList pieces = SplitLine(Line);
    if (pieces.size() < kHeaderPieces)
        return fail(fieldCountReason(pieces.size(), kHeaderPieces));
    m_account = pieces.at(0);
    const std::optional<QDate> date = DateStrToDate(pieces.at(1));
    // A statement date that is no date at all would date the statement 30.12.1899.
    if (!date || *date == zeroDate())
        return fail(badDateReason(pieces.at(1)));
    m_statementDate = *date;
    m_statementNumber = pieces.at(2);
    // The order is that of the file: pieces 3 to 6 hold the previous balance, the two amounts and
    // the new balance.
    double *const targets[] = {&m_previousBalance, &m_amount1, &m_amount2, &m_newBalance};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = StrToAmount(pieces.at(3 + i));
        if (!v)
            return fail(badAmountReason(pieces.at(3 + i)));
        *targets[i] = *v;
    }
    return true;
}

bool TNovaProvider::ParseItemLine(const QString &Line)
{
    const QStringList p = SplitLine(Line);
    if (p.size() < kItemPieces)
        return fail(fieldCountReason(p.size(), kItemPieces));
    // The layout is chosen by count alone, and it decides where every field after the second is
    // taken from: the amounts are pieces 7 and 8 in the full layout, 4 and 5 in the short one.
    const bool full = p.size() == kFullItemPieces;
    const QString &debitText = p.at(full ? 7 : 4);
    const QString &creditText = p.at(full ? 8 : 5);
    const std::optional<double> debit = StrToAmount(debitText);
    if (!debit)
        return fail(badAmountReason(debitText));
    const std::optional<double> credit = StrToAmount(creditText);
    if (!credit)
        return fail(badAmountReason(creditText));

    // Columns that are not assigned stay as invalid variants. In the short layout these are the
    // date, osnplac2 and the model and poziv pairs.
    QVector<QVariant> row(ItemColumnCount);
    row[BrNaloga] = p.at(0);
    row[Nalagodavac] = p.at(1);
    row[Duguje] = *debit;
    row[Potrazuje] = *credit;
    if (full) {
        // Unlike the header, an item may carry zeroDate(), so an empty date field does not refuse
        // the line.
        const std::optional<QDate> date = DateStrToDate(p.at(2));
        if (!date)
            return fail(badDateReason(p.at(2)));
        row[Datum] = *date;
        row[Partija] = p.at(3);
        row[Sifra] = p.at(4);
        row[OsnPlac1] = p.at(5);
        row[OsnPlac2] = p.at(6);
        row[Model] = p.at(9);
        row[Poziv] = p.at(10);
        row[ModelVez] = p.at(11);
        row[PozivVez] = p.at(12);
        row[Mesto] = p.at(13);
    } else {
        row[Partija] = p.at(2);
        row[Sifra] = p.at(3);
        row[OsnPlac1] = p.at(7);
        row[Mesto] = p.at(11);
    }
    m_pending.push_back(std::move(row));
    return true;
}

bool TNovaProvider::Load(const QString &FileName)
{
    const auto read = [&] {
        const QStringList lines = splitLines(decodeStatementText(readStatementFile(FileName)));
        // Checked before lines.first(), which needs at least one line.
        if (lines.isEmpty())
            throw pel::Error(fileError(FileName, QStringLiteral("datoteka je prazna.")));
        if (lines.size() < 2)
            throw pel::Error(fileError(FileName, QStringLiteral("datoteka ima samo zaglavlje, bez stavki izvoda.")));
        if (!ParseHeaderLine(lines.first()))
            throw pel::Error(lineError(FileName, 1, m_reason));
        m_pending.reserve(static_cast<size_t>(lines.size()));
        for (int i = 1; i < lines.size(); ++i) {
            // A blank line ends nothing: items after it are still read.
            if (isBlankLine(lines.at(i)))
                continue;
            // The index counts from 0 and includes blank lines, so i + 1 is the line number seen
            // in an editor.
            if (!ParseItemLine(lines.at(i)))
                throw pel::Error(lineError(FileName, i + 1, m_reason));
        }
        // Reached only when no line has thrown, so the dataset gets the whole statement or
        // nothing.
        m_dm->ItemCDS->replaceRows(std::move(m_pending));
        m_pending.clear();
    };
    return loadStatement(FileName, m_loadError, [this] { reset(); }, read);
}

} // namespace bank
