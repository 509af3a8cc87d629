/*
 * Turns four XML statement formats into two datasets, StatementCDS for the header and ItemCDS for
 * the items, from which the readers answer questions. A constant table per format says which
 * elements feed which columns. Load reads the file, the reader's prepare makes parseable text of
 * its bytes and sets the line offset, parseStatementXml builds the tree, and StatementMapper
 * copies element values into rows. Load then checks the dates and replaces the datasets last, so a
 * failed Load leaves both empty and the reason in m_loadError. The item questions refer to the
 * current record of ItemCDS.
 */
#include "readers/XmlStatementReaders.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <mutex>

#include "core/PelUtils.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace bank {

namespace {

// Formats: the elements of each bank's statement, mapped onto the datasets' fields.

const XmlStatementFormat kFXFormat{
    "stmtrs",
    "stmttrn",
    {{"rstype", XmlValue::Text, 25},
     {"code", XmlValue::Text, 5},
     {"severity", XmlValue::Text, 4},
     {"details", XmlValue::Text, 32},
     {"curdef", XmlValue::Text, 3},
     {"acctid", XmlValue::Text, 20},
     {"stmtnumber", XmlValue::Text, 5},
     {"ledgerbal_balamt", XmlValue::Number, 0, "ledgerbal", "balamt"},
     {"ledgerbal_dtasof", XmlValue::OfxDate, 19, "ledgerbal", "dtasof"},
     {"availbal_balamt", XmlValue::Number, 0, "availbal", "balamt"},
     {"availbal_dtasof", XmlValue::OfxDate, 19, "availbal", "dtasof"},
     {"reservedfunds", XmlValue::Number},
     {"count", XmlValue::Integer},
     {"companybankname", XmlValue::Text, 50},
     {"companyname", XmlValue::Text, 100},
     {"companyaddress", XmlValue::Text, 200},
     {"companycity", XmlValue::Text, 50},
     {"companypostalcode", XmlValue::Text, 5},
     {"PID", XmlValue::Text, 9}},
    {{"trntype", XmlValue::Text, 17},
     {"fitid", XmlValue::Text, 15},
     {"trnuid", XmlValue::Text, 32},
     {"benefit", XmlValue::Text, 6},
     {"name", XmlValue::Text, 100},
     {"city", XmlValue::Text, 50},
     {"acctid", XmlValue::Text, 20},
     {"bankid", XmlValue::Text, 3},
     {"bankname", XmlValue::Text, 100},
     {"dtposted", XmlValue::OfxDate, 19},
     {"trnamt", XmlValue::Number},
     {"purpose", XmlValue::Text, 50},
     {"purposecode", XmlValue::Text, 3},
     {"curdef", XmlValue::Text, 3},
     {"payeerefnumber", XmlValue::Text, 32},
     {"trnplace", XmlValue::Text, 50},
     {"dtuser", XmlValue::OfxDate, 19},
     {"dtavail", XmlValue::OfxDate, 19},
     {"refmodel", XmlValue::Text, 32},
     {"refnumber", XmlValue::Text, 32},
     {"payeerefmodel", XmlValue::Text, 32},
     {"urgency", XmlValue::Text, 3},
     {"fee", XmlValue::Text, 32},
     {"code", XmlValue::Text, 5},
     {"timeposted", XmlValue::Text, 19}},
    {{"availbal_dtasof", true}, {"ledgerbal_dtasof", false}}};

// HalcomNewXMLformat is the root that THalcomNewProvider::prepare puts round the file's text. The
// amounts are CommaNumber, so 1234,56 is read as 1234.56. OZNAKA tells credited() which way an
// item goes.
const XmlStatementFormat kHalcomNewFormat{
    "HalcomNewXMLformat",
    "APPPROMET",
    {{"TRRR", XmlValue::Text, 50},
     {"DATO", XmlValue::DotDate, 10},
     {"STAS", XmlValue::CommaNumber},
     {"NOVS", XmlValue::CommaNumber},
     {"SBRE", XmlValue::CommaNumber},
     {"SDOB", XmlValue::CommaNumber},
     {"NOBR", XmlValue::Integer},
     {"NODO", XmlValue::Integer},
     {"NIZP", XmlValue::Text, 30},
     {"OVAL", XmlValue::Text, 3}},
    {{"ZNESEK", XmlValue::CommaNumber},
     {"OZNAKA", XmlValue::Integer},
     {"VIR", XmlValue::Integer},
     {"RNAL", XmlValue::Text, 50},
     {"NNAL", XmlValue::Text, 50},
     {"RPRE", XmlValue::Text, 50},
     {"NPRE", XmlValue::Text, 50},
     {"NAME", XmlValue::Text, 50},
     {"SODO", XmlValue::Text, 30}},
    {{"DATO", true}}};

// TSocgeProvider::prepare brings both spellings of the statement element to the name used here.
// DatumIzvoda has to be filled in, while an empty DatumPocetka is accepted.
const XmlStatementFormat kSocgeFormat{
    "TransakcioniRacunPrivredaIzvod",
    "Stavke",
    {{"NazivFirme", XmlValue::Text, 50},
     {"IzvodID", XmlValue::Text, 3},
     {"Partija", XmlValue::Text, 25},
     {"TipRacuna", XmlValue::Text, 25},
     {"OznakaValute", XmlValue::Text, 3},
     {"DatumPocetka", XmlValue::DotDate, 10},
     {"DatumIzvoda", XmlValue::DotDate, 10},
     {"Napomena", XmlValue::Text, 500},
     {"PrethodnoStanje", XmlValue::Number},
     {"NovoStanje", XmlValue::Number},
     {"RaspolozivoStanje", XmlValue::Number},
     {"UkupnoOdobrenje", XmlValue::Number},
     {"UkupnoZaduzenje", XmlValue::Number},
     {"BrojStavkiDuguje", XmlValue::Integer},
     {"BrojStavkiPotrazuje", XmlValue::Integer}},
    {{"DatumObrade", XmlValue::DotDate, 10},
     {"Opis1", XmlValue::Text, 25},
     {"Opis2", XmlValue::Text, 25},
     {"Opis3", XmlValue::Text, 100},
     {"Opis4", XmlValue::Text, 50},
     {"Opis5", XmlValue::Text, 25},
     {"Opis6", XmlValue::Text, 20},
     {"Opis7", XmlValue::Text, 20},
     {"Opis8", XmlValue::Text, 50},
     {"Opis9", XmlValue::Text, 50},
     {"Potrazuje", XmlValue::Number},
     {"Duguje", XmlValue::Number},
     {"DatumValute", XmlValue::DotDate, 10}},
    {{"DatumIzvoda", true}, {"DatumPocetka", false}}};

// The amounts are AmountText: convert checks that they parse, but the columns keep the text as
// written, and StrToFloat makes a number of such a text.
const XmlStatementFormat kSagaFormat{
    "TransakcioniRacunPrivredaIzvod",
    "Stavke",
    {{"VrstaIzvoda", XmlValue::Text, 1},
     {"IzvodID", XmlValue::Text, 20},
     {"BrojIzvoda", XmlValue::Text, 6},
     {"DatumIzvoda", XmlValue::DotDate, 10},
     {"MaticniBroj", XmlValue::Text, 20},
     {"KomitentNaziv", XmlValue::Text, 100},
     {"KomitentAdresa", XmlValue::Text, 100},
     {"KomitentMesto", XmlValue::Text, 50},
     {"KomitentDinarskoKnjigovodstvo", XmlValue::Text, 50},
     {"Partija", XmlValue::Text, 20},
     {"TipRacuna", XmlValue::Text, 50},
     {"PrethodnoStanje", XmlValue::AmountText, 20},
     {"DugovniPromet", XmlValue::AmountText, 20},
     {"PotrazniPromet", XmlValue::AmountText, 20},
     {"NovoStanje", XmlValue::AmountText, 20}},
    {{"NalogKorisnik", XmlValue::Text, 50},
     {"Mesto", XmlValue::Text, 50},
     {"VasBrojNaloga", XmlValue::Text, 50},
     {"BrojRacunaPrimaocaPosiljaoca", XmlValue::Text, 20},
     {"Opis", XmlValue::Text, 100},
     {"SifraPlacanja", XmlValue::Text, 5},
     {"SifraPlacanjaOpis", XmlValue::Text, 50},
     {"Duguje", XmlValue::AmountText, 20},
     {"Potrazuje", XmlValue::AmountText, 20},
     {"ModelZaduzenjaOdobrenja", XmlValue::Text, 50},
     {"PozivNaBrojZaduzenjaOdobrenja", XmlValue::Text, 20},
     {"ModelKorisnika", XmlValue::Text, 20},
     {"PozivNaBrojKorisnika", XmlValue::Text, 20},
     {"BrojZaReklamaciju", XmlValue::Text, 50},
     {"Referenca", XmlValue::Text, 20},
     {"Objasnjenje", XmlValue::Text, 50}},
    {{"DatumIzvoda", true}}};

// AmountText and both date kinds fall to the default and get text columns. Dates are stored as
// normalised text and become a QDate only in the readers' conversions.
QMetaType::Type columnType(XmlValue kind)
{
    switch (kind) {
    case XmlValue::Number:
    case XmlValue::CommaNumber: return QMetaType::Double;
    case XmlValue::Integer: return QMetaType::Int;
    default: return QMetaType::QString;
    }
}

// Adds the columns in the order of the format's list. StatementMapper fills its rows by the same
// index, so a table and its rows have to come from one and the same list.
void defineColumns(ReaderTable &table, const std::vector<XmlField> &fields)
{
    for (const XmlField &f : fields)
        table.addFieldDef(QString::fromLatin1(f.name), columnType(f.kind), f.size);
    table.createDataSet();
}

// Dates as the banks write them: parts found, not yet checked as a calendar date.
struct DateParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool isDigit(QChar c)
{
    // Only ASCII digits count, because the callers get the value by subtracting '0'.
    // QChar::isDigit would also accept the digits of other scripts.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// n digits at position i.
std::optional<int> digitsAt(QStringView s, qsizetype i, int n)
{
    // The bounds test comes first, so callers may ask beyond the end of a short text and get
    // nothing instead of reading outside it.
    if (i + n > s.size())
        return std::nullopt;
    int v = 0;
    for (int k = 0; k < n; ++k) {
        if (!isDigit(s[i + k]))
            return std::nullopt;
        v = v * 10 + (s[i + k].unicode() - '0');
    }
    return v;
}

// An optional time "hh:mm[:ss]" (or "hhmm[ss]" when compact) at position i.
void readTime(QStringView s, qsizetype i, bool compact, DateParts &p)
{
    // Seconds are optional: 1030 gives 10:30:00 and 103045 gives 10:30:45. If hour or minute is
    // missing, p keeps its zero time.
    if (compact) {
        if (auto h = digitsAt(s, i, 2), m = digitsAt(s, i + 2, 2); h && m) {
            p.hour = *h;
            p.minute = *m;
            if (auto sec = digitsAt(s, i + 4, 2))
                p.second = *sec;
        }
        return;
    }
    // A time has to be set off by 'T' or one blank. With anything else here, or with a malformed
    // hour or minute further down, p keeps its zero time and the date itself is still accepted.
    if (i < s.size() && (s[i] == QLatin1Char('T') || s[i] == QLatin1Char(' ')))
        ++i;
    else
        return;
    auto h = digitsAt(s, i, 2);
    if (!h || i + 2 >= s.size() || s[i + 2] != QLatin1Char(':'))
        return;
    auto m = digitsAt(s, i + 3, 2);
    if (!m)
        return;
    p.hour = *h;
    p.minute = *m;
    if (i + 5 < s.size() && s[i + 5] == QLatin1Char(':'))
        if (auto sec = digitsAt(s, i + 6, 2))
            p.second = *sec;
}

// yyyy-mm-dd[Thh:mm[:ss]...], d.m.yyyy[.][ hh:mm[:ss]] and, where compact is allowed,
// yyyymmdd[hhmm[ss]...] as OFX writes it.
std::optional<DateParts> scanDate(QStringView s, bool compactAllowed)
{
    DateParts p;
    // The dashes at positions 4 and 7 tell this form from yyyymmdd, which also begins with four
    // digits. Once they are found, a month or day that is not two digits refuses the text without
    // trying the other forms.
    if (auto y = digitsAt(s, 0, 4); y && s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        auto m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
        if (!m || !d)
            return std::nullopt;
        p.year = *y;
        p.month = *m;
        p.day = *d;
        readTime(s, 10, false, p);
        return p;
    }
    // d.m.yyyy
    qsizetype i = 0;
    int fields[3] = {0, 0, 0};
    int f = 0;
    // Takes up to four digits for a part and wants a dot after the first two parts. 5.3.2024 gives
    // 5, 3 and 2024 with f at 3. 20240115 stops after 2024 for want of a dot, so f stays 0 and the
    // compact form below gets its turn.
    for (; f < 3; ++f) {
        const qsizetype start = i;
        while (i < s.size() && isDigit(s[i]) && i - start < 4)
            fields[f] = fields[f] * 10 + (s[i++].unicode() - '0');
        if (i == start)
            break;
        if (f < 2) {
            if (i >= s.size() || s[i] != QLatin1Char('.'))
                break;
            ++i;
        }
    }
    // These limits only sort out texts of another form. 31.2.2024 passes here and is left to the
    // calendar check in the date conversion.
    if (f == 3 && fields[0] <= 31 && fields[1] <= 12 && fields[2] >= 1000) {
        // Skips a closing dot, so that in "5.3.2024. 10:30" readTime starts at the blank and finds
        // the time.
        if (i < s.size() && s[i] == QLatin1Char('.'))
            ++i;
        p.day = fields[0];
        p.month = fields[1];
        p.year = fields[2];
        readTime(s, i, false, p);
        return p;
    }
    if (compactAllowed && s.size() >= 8) {
        auto y = digitsAt(s, 0, 4), m = digitsAt(s, 4, 2), d = digitsAt(s, 6, 2);
        if (y && m && d) {
            p.year = *y;
            p.month = *m;
            p.day = *d;
            readTime(s, 8, true, p);
            return p;
        }
    }
    return std::nullopt;
}

// The date texts the readers' date conversions expect; a text of another form stays as it is.
QString ofxDateText(const QString &text)
{
    const std::optional<DateParts> p = scanDate(text, true);
    if (!p)
        return text;
    // The result has 19 characters, the one length TFXProvider::DateStrToDate reads. 20240115
    // becomes 2024-01-15T00:00:00, and "5.3.2024 10:30" becomes 2024-03-05T10:30:00.
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", p->year, p->month, p->day, p->hour, p->minute, p->second);
}

QString dotDateText(const QString &text)
{
    const std::optional<DateParts> p = scanDate(text, false);
    if (!p)
        return text;
    // Leaves out the time and a closing dot because dottedDate wants exactly three parts:
    // "5.3.2024." would split into four, the last one empty, while 05.03.2024 splits into three.
    return QString::asprintf("%02d.%02d.%04d", p->day, p->month, p->year);
}

// d.m.yyyy where a blank also ends a part; a part that is not a number is 0.
std::optional<QDate> dottedDate(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return zeroDate();
    QStringList parts;
    qsizetype start = 0;
    // The loop runs one step past the last character so that the final part is closed too. Two
    // separators in a row give an empty part, so "5. 3. 2024" has five parts and counts as a wrong
    // shape.
    for (qsizetype i = 0; i <= t.size(); ++i)
        if (i == t.size() || t.at(i) == QLatin1Char('.') || t.at(i) == QLatin1Char(' ')) {
            parts.append(t.mid(start, i - start));
            start = i + 1;
        }
    if (parts.size() != 3)
        return zeroDate();
    // toInt gives 0 for a part that is no number, and QDate has no day or month 0, so 5.x.2024
    // yields nothing, just like 31.2.2024. A wrong number of parts has already been answered with
    // zeroDate().
    const QDate date(parts.at(2).toInt(), parts.at(1).toInt(), parts.at(0).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void ensureParser()
{
    // libxml2 wants its global set-up done before several threads use it. call_once runs it a
    // single time, however often parseStatementXml is called and from whichever thread.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Lets a unique_ptr release the tree through libxml2, also when a refused value leaves
// parseStatementXml by an exception.
struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

struct CtxtFree
{
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};

bool named(const xmlNode *node, const QByteArray &name)
{
    // Compares bytes, so letter case counts: an element stavke does not match Stavke.
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>(name.constData())) == 0;
}

// The value of a leaf: its text and CDATA, trimmed (entity references are never followed).
QString leafText(const xmlNode *element)
{
    QByteArray bytes;
    // Only the element's own text children count; text inside a nested element belongs to that
    // element. The pieces are joined before trimming, so blanks between two pieces survive.
    for (const xmlNode *n = element->children; n; n = n->next)
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
            bytes.append(reinterpret_cast<const char *>(n->content));
    return QString::fromUtf8(bytes).trimmed();
}

QString nodeName(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
}

// The fields of a format, found by element name.
class FieldIndex
{
public:
    explicit FieldIndex(const std::vector<XmlField> &fields)
    {
        for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
            const XmlField &f = fields[static_cast<size_t>(i)];
            // Several columns may share one element name, so each name leads to a list of column
            // indexes. In the FX format balamt leads to 7 and 9, which walkHeader tells apart by
            // the parent element.
            m_byElement[QByteArray(f.element ? f.element : f.name)].append(i);
        }
    }
    const QList<int> *find(const xmlNode *node) const
    {
        // fromRawData wraps the node's name without copying it, which is enough for a lookup that
        // keeps no key. The pointer returned leads into the hash and is valid as long as this
        // index.
        const auto it = m_byElement.constFind(QByteArray::fromRawData(reinterpret_cast<const char *>(node->name),
                                                                       qstrlen(reinterpret_cast<const char *>(node->name))));
        return it == m_byElement.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QByteArray, QList<int>> m_byElement;
};

// Copies one parsed statement into plain values. It holds references to the format and the file
// name, so it must not outlive either of them.
class StatementMapper
{
public:
    StatementMapper(const XmlStatementFormat &format, const QString &fileName, int lineOffset)
        : m_format(format)
        , m_fileName(fileName)
        , m_lineOffset(lineOffset)
        , m_headerIndex(format.statement)
        , m_itemIndex(format.items)
        , m_itemElement(format.itemElement)
    {
    }

    // One walk fills the header row and collects the item elements; the items are mapped
    // afterwards in document order. A row has one slot for each field of the format, and a field
    // whose element does not turn up stays a null value.
    XmlStatementData map(const xmlNode *statement)
    {
        XmlStatementData data;
        data.statement.resize(static_cast<qsizetype>(m_format.statement.size()));
        data.statementLines.fill(0, static_cast<qsizetype>(m_format.statement.size()));
        std::vector<const xmlNode *> itemContainers;
        QVector<bool> seen(data.statement.size(), false);
        walkHeader(statement, data, seen, itemContainers);
        for (const xmlNode *container : itemContainers) {
            // The item element can be one item or a list of items. With a known field as a direct
            // child it is itself the item. A Stavke element that holds two elements of unknown
            // name, with the fields inside those, gives two rows.
            if (holdsItemField(container)) {
                data.items.push_back(mapItem(container));
                continue;
            }
            // A list element: each of its elements is one item.
            for (const xmlNode *n = container->children; n; n = n->next)
                if (n->type == XML_ELEMENT_NODE)
                    data.items.push_back(mapItem(n));
        }
        return data;
    }

private:
    int fileLine(const xmlNode *node) const
    {
        const long line = xmlGetLineNo(node);
        return line > 0 ? static_cast<int>(line) + m_lineOffset : 0;
    }

    // Visits the levels below the statement depth first, filling header columns and setting item
    // elements aside for map. seen marks the columns already taken and is shared by the whole
    // recursion.
    void walkHeader(const xmlNode *parent, XmlStatementData &data, QVector<bool> &seen,
                    std::vector<const xmlNode *> &items)
    {
        for (const xmlNode *n = parent->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            // Item elements are not entered. acctid, curdef and code are names of both header and
            // item fields in the FX format, so going inside would let an item's value fill a
            // header column that is still open.
            if (named(n, m_itemElement)) {
                items.push_back(n);
                continue;
            }
            if (const QList<int> *fields = m_headerIndex.find(n)) {
                for (const int i : *fields) {
                    const XmlField &f = m_format.statement[static_cast<size_t>(i)];
                    // The first match in document order wins, even an empty one. A field that
                    // names a parent is taken only directly below it, so the balamt of ledgerbal
                    // cannot land in availbal_balamt.
                    if (seen[i] || (f.parent && (!n->parent || xmlStrcmp(n->parent->name, reinterpret_cast<const xmlChar *>(f.parent)) != 0)))
                        continue;
                    seen[i] = true;
                    data.statement[i] = convert(f, n);
                    data.statementLines[i] = fileLine(n);
                }
            }
            // Goes below an element even when it was a field itself, so header fields are found at
            // whatever depth the bank puts them.
            walkHeader(n, data, seen, items);
        }
    }

    // Looks at direct children only. A deeper search would also find the fields inside a list of
    // items and make the whole list pass for one item.
    bool holdsItemField(const xmlNode *container) const
    {
        for (const xmlNode *n = container->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && m_itemIndex.find(n))
                return true;
        return false;
    }

    QVector<QVariant> mapItem(const xmlNode *item)
    {
        QVector<QVariant> row(static_cast<qsizetype>(m_format.items.size()));
        QVector<bool> seen(row.size(), false);
        walkItem(item, row, seen);
        return row;
    }

    // Works like walkHeader but does not compare parents, since no item field in the format tables
    // names one. If an item repeats an element name, the first occurrence is kept.
    void walkItem(const xmlNode *parent, QVector<QVariant> &row, QVector<bool> &seen)
    {
        for (const xmlNode *n = parent->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (const QList<int> *fields = m_itemIndex.find(n)) {
                for (const int i : *fields) {
                    if (seen[i])
                        continue;
                    seen[i] = true;
                    row[i] = convert(m_format.items[static_cast<size_t>(i)], n);
                }
            }
            walkItem(n, row, seen);
        }
    }

    // Ends the whole Load, not just one item: the exception passes through parseStatementXml to
    // Load, which empties both datasets. The message names the element, its line in the file and
    // the text as it was written.
    [[noreturn]] void refuse(const xmlNode *node, const QString &what, const QString &text) const
    {
        throw pel::Error(QStringLiteral("Datoteka \"%1\", element \"%2\" (red %3): \"%4\" %5")
                             .arg(fileLabel(m_fileName), nodeName(node))
                             .arg(fileLine(node))
                             .arg(text, what));
    }

    // Gives a value that suits the type columnType chose for the column. An empty number becomes a
    // null value, not 0, and a date of unknown form keeps its text. A number that does not parse
    // goes to refuse.
    QVariant convert(const XmlField &field, const xmlNode *node) const
    {
        const QString text = leafText(node);
        switch (field.kind) {
        case XmlValue::Text:
            return text;
        case XmlValue::OfxDate:
            return ofxDateText(text);
        case XmlValue::DotDate:
            return dotDateText(text);
        case XmlValue::Number:
        case XmlValue::CommaNumber: {
            if (text.isEmpty())
                return QVariant();
            QString t = text;
            // In these files a comma is the decimal separator of an amount; texts keep theirs.
            if (field.kind == XmlValue::CommaNumber)
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            const std::optional<double> v = parseDecimal(t);
            if (!v)
                refuse(node, QStringLiteral("nije ispravan iznos."), text);
            return *v;
        }
        case XmlValue::AmountText:
            // The amount is tested here but stored as written. An empty text passes.
            if (!text.isEmpty() && !parseDecimal(text))
                refuse(node, QStringLiteral("nije ispravan iznos."), text);
            return text;
        case XmlValue::Integer: {
            if (text.isEmpty())
                return QVariant();
            const std::optional<qint64> v = parseInteger(text);
            // parseInteger gives 64 bits and the column takes an int, so the range is tested
            // before the cast: 3000000000 is refused instead of being cut down to another number.
            if (!v || *v < INT_MIN || *v > INT_MAX)
                refuse(node, QStringLiteral("nije ispravan ceo broj."), text);
            return static_cast<int>(*v);
        }
        }
        return text;
    }

    const XmlStatementFormat &m_format;
    const QString &m_fileName;
    int m_lineOffset;
    FieldIndex m_headerIndex;
    FieldIndex m_itemIndex;
    QByteArray m_itemElement;
};

// Searches the node, what lies below it and its later siblings, depth first. The first match in
// document order is returned, so of several statements in one file the first is read. A null node
// gives null.
const xmlNode *findElement(const xmlNode *node, const QByteArray &name)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (named(node, name))
            return node;
        if (const xmlNode *found = findElement(node->children, name))
            return found;
    }
    return nullptr;
}

// Puts the parser's last error into words for the user. The error itself may be null, and so may
// str1, from which the messages take the element or entity name.
QString xmlFailure(const xmlError *error, const QString &fileName, int lineOffset)
{
    const QString file = fileLabel(fileName);
    if (!error)
        return QStringLiteral("Datoteka \"%1\" nije ispravan XML dokument.").arg(file);
    const int line = std::max(1, error->line + lineOffset);
    const QString name = error->str1 ? QString::fromUtf8(error->str1) : QString();
    switch (error->code) {
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("Datoteka \"%1\" je prazna.").arg(file);
    case XML_ERR_TAG_NOT_FINISHED:
        return QStringLiteral("Datoteka \"%1\" je nepotpuna: element \"%2\" nije zatvoren (red %3).").arg(file, name).arg(line);
    case XML_ERR_TAG_NAME_MISMATCH:
        return QStringLiteral("Datoteka \"%1\", red %2: element \"%3\" nije pravilno zatvoren.").arg(file).arg(line).arg(name);
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_ERR_ENTITY_LOOP:
        return QStringLiteral("Datoteka \"%1\", red %2: nepoznat entitet \"%3\".").arg(file).arg(line).arg(name);
    default:
        return QStringLiteral("Datoteka \"%1\" nije ispravan XML dokument (greška u redu %2).").arg(file).arg(line);
    }
}

// The encoding named by an XML declaration at the start of the bytes, lower case.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    // Works on raw bytes, because the encoding is what it is looking for. decodeXmlText has dealt
    // with byte-order marks before, so the declaration can be read as ASCII. Blanks before it are
    // allowed, and only the first 256 bytes are looked at.
    const QByteArray head = bytes.left(256).trimmed();
    if (!head.startsWith("<?xml"))
        return QByteArray();
    const qsizetype end = head.indexOf("?>");
    const QByteArray decl = end < 0 ? head : head.left(end);
    static const QRegularExpression rx(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch m = rx.match(QString::fromLatin1(decl));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // The Stateless flag makes a multi-byte sequence cut off at the end count as an error as well,
    // instead of being held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Replaces every '&' that starts no character or predefined entity reference by "&amp;".
QString escapeBareAmpersands(const QString &text)
{
    // The semicolon belongs to the pattern. In A&B the ampersand is replaced, because no listed
    // name with its semicolon follows, while a reference such as &lt; is left alone and so is not
    // escaped twice.
    static const QRegularExpression bare(QStringLiteral("&(?!(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);)"));
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out = text;
    out.replace(bare, QStringLiteral("&amp;"));
    return out;
}

// True when the prolog declares a document type. It is looked for before parsing, so that no
// entity of a refused file is ever parsed; a document type can stand nowhere else.
bool declaresDocumentType(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        const QStringView rest = text.sliced(i);
        if (rest.startsWith(QLatin1String("<!DOCTYPE")))
            return true;
        qsizetype end = -1;
        if (rest.startsWith(QLatin1String("<?")))
            end = rest.indexOf(QLatin1String("?>"));
        else if (rest.startsWith(QLatin1String("<!--")))
            end = rest.indexOf(QLatin1String("-->"));
        if (end < 0)
            return false; // the root element (or what the parser will refuse anyway)
        i += end + 2;
    }
    return false;
}

} // namespace

// Goes from the strongest sign to the weakest: a byte-order mark, then the declared encoding, then
// whether the bytes are valid UTF-8. The mark is cut off, so it does not reach the text as a
// character.
QString decodeXmlText(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding == "windows-1250" || encoding == "cp1250")
        return pel::fromCodePage(bytes, 1250);
    if (encoding == "windows-1251" || encoding == "cp1251")
        return pel::fromCodePage(bytes, 1251);
    // ISO-8859-1 is read as windows-1252, which has the same letters and adds printable characters
    // between 0x80 and 0x9F.
    if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1")
        return pel::fromCodePage(bytes, 1252);
    // Another declared encoding is refused by its name instead of being read with wrong letters.
    if (!encoding.isEmpty() && encoding != "utf-8" && encoding != "utf8" && encoding != "us-ascii")
        throw pel::Error(fileError(fileName, QStringLiteral("kodni raspored \"%1\" nije podržan.").arg(QString::fromLatin1(encoding))));
    // Declared or taken for UTF-8: bytes that are not UTF-8 were written in windows-1250, as
    // the banks' programs do.
    if (const std::optional<QString> text = strictUtf8(bytes))
        return *text;
    return pel::fromCodePage(bytes, 1250);
}

// Returns the first statement of the prepared text as rows, or throws pel::Error with a message
// for the user. lineOffset serves only the line numbers, in messages and in statementLines.
XmlStatementData parseStatementXml(const QString &text, const XmlStatementFormat &format, const QString &fileName,
                                   int lineOffset)
{
    ensureParser();
    const QByteArray utf8 = text.toUtf8();
    // The limit is twice that of the file because text can grow in UTF-8: š takes one byte in
    // windows-1250 and two here. The test stands before the size is cast to int for the parser.
    if (utf8.size() > kMaxStatementFileSize * 2)
        throw pel::Error(fileError(fileName, QStringLiteral("datoteka je prevelika za izvod.")));
    // A document type could declare entities that blow up on expansion or read local files:
    // none is allowed.
    const QString noDocumentType = QStringLiteral("izvod ne sme imati deklaraciju tipa dokumenta (DOCTYPE).");
    if (declaresDocumentType(text))
        throw pel::Error(fileError(fileName, noDocumentType));
    // The context has to last beyond the parse, since xmlFailure gets the last error, with its
    // line and name, from it.
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw pel::Error(fileError(fileName, QStringLiteral("datoteku nije moguće obraditi.")));
    // No network, no DTD loading, no entity substitution; the characters are already decoded.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC
                      | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlCtxtReadMemory(ctxt.get(), utf8.constData(), static_cast<int>(utf8.size()), "statement.xml", "UTF-8", options));
    if (!doc || !ctxt->wellFormed)
        throw pel::Error(xmlFailure(xmlCtxtGetLastError(ctxt.get()), fileName, lineOffset));
    if (xmlGetIntSubset(doc.get()) || doc->extSubset)
        throw pel::Error(fileError(fileName, noDocumentType));
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    const xmlNode *statement = findElement(root, QByteArray(format.statementElement));
    if (!statement)
        throw pel::Error(fileError(fileName, QStringLiteral("datoteka ne sadrži izvod (nema elementa \"%1\").")
                                                 .arg(QString::fromLatin1(format.statementElement))));
    // The mapper lives for this expression only. Its rows hold copies of the texts, so the tree
    // can be freed on return.
    return StatementMapper(format, fileName, lineOffset).map(statement);
}

// The data modules

TXmlStatementDM::TXmlStatementDM(const QString &name, const XmlStatementFormat &format)
{
    // The columns of both tables are set up once, here; a Load only replaces rows.
    setObjectName(name);
    StatementCDS = new ReaderTable(QStringLiteral("StatementCDS"), {}, this);
    defineColumns(*StatementCDS, format.statement);
    ItemCDS = new ReaderTable(QStringLiteral("ItemCDS"), {}, this);
    defineColumns(*ItemCDS, format.items);
}

// The reader family

TXmlStatementProvider::TXmlStatementProvider(const QStringList &fieldTable, std::unique_ptr<TXmlStatementDM> dm,
                                             const XmlStatementFormat &format)
    : TStatementProvider(fieldTable)
    , m_dm(std::move(dm))
    , m_format(format)
{
}

TXmlStatementProvider::~TXmlStatementProvider() = default;

pel::DataSet *TXmlStatementProvider::GetItems()
{
    // Load changes the rows of this same dataset, so a caller that keeps the pointer sees the
    // items of the latest file.
    return m_dm->ItemCDS;
}

// Works on local data until the last check has passed, so a refused file does not leave half a
// statement behind. After an exception both datasets are emptied, which also drops the statement
// of an earlier successful Load.
bool TXmlStatementProvider::Load(const QString &FileName)
{
    m_loadError.clear();
    try {
        int lineOffset = 0;
        // prepare receives lineOffset by reference and may change it, so it has to run before
        // parseStatementXml uses the value.
        const QString text = prepare(readStatementFile(FileName), FileName, lineOffset);
        XmlStatementData data = parseStatementXml(text, m_format, FileName, lineOffset);
        // The dates the operations read are checked now, so asking for them cannot fail later.
        for (const XmlDateCheck &check : m_format.dates) {
            for (int i = 0; i < static_cast<int>(m_format.statement.size()); ++i) {
                const XmlField &f = m_format.statement[static_cast<size_t>(i)];
                // Matches the column name, not the element name, because availbal_dtasof and
                // ledgerbal_dtasof both come from an element dtasof. The message then names the
                // element with its parent, as availbal/dtasof.
                if (qstrcmp(f.name, check.field) != 0)
                    continue;
                const QString value = data.statement.at(i).toString();
                QString element = QString::fromLatin1(f.element ? f.element : f.name);
                if (f.parent)
                    element = QString::fromLatin1(f.parent) + QLatin1Char('/') + element;
                if (value.isEmpty()) {
                    if (check.required)
                        throw pel::Error(fileError(FileName, QStringLiteral("izvod nema datum (element \"%1\").").arg(element)));
                    continue;
                }
                const std::optional<QDate> date = ConvertDate(value);
                // A conversion answers nothing for a date that does not exist and zeroDate() for a
                // text of the wrong shape. The first refuses the file in either case, the second
                // only when the date is required.
                if (!date || (check.required && *date == zeroDate()))
                    throw pel::Error(QStringLiteral("Datoteka \"%1\", element \"%2\" (red %3): \"%4\" nije ispravan datum.")
                                         .arg(fileLabel(FileName), element)
                                         .arg(data.statementLines.at(i))
                                         .arg(value));
            }
        }
        // A successful Load leaves exactly one header row and a failed one leaves none, which is
        // what header() and headerNumber() test with isEmpty().
        std::vector<QVector<QVariant>> statement;
        statement.push_back(std::move(data.statement));
        m_dm->StatementCDS->replaceRows(std::move(statement));
        m_dm->ItemCDS->replaceRows(std::move(data.items));
        return true;
    } catch (const pel::Error &e) {
        m_loadError = e.message();
    } catch (const std::exception &) {
        m_loadError = fileError(FileName, QStringLiteral("datoteku nije moguće obraditi."));
    }
    m_dm->StatementCDS->replaceRows({});
    m_dm->ItemCDS->replaceRows({});
    return false;
}

// Before the first Load and after a failed one there is no record to read, so the answer is "".
QString TXmlStatementProvider::header(const char *field) const
{
    const ReaderTable *t = m_dm->StatementCDS;
    return t->isEmpty() ? QString() : t->fieldByName(QString::fromLatin1(field)).asString();
}

double TXmlStatementProvider::headerNumber(const char *field) const
{
    const ReaderTable *t = m_dm->StatementCDS;
    return t->isEmpty() ? 0 : t->fieldByName(QString::fromLatin1(field)).asFloat();
}

QDate TXmlStatementProvider::headerDate(const char *field) const
{
    // Load has already refused the format's listed dates when they did not convert, so value_or is
    // a last resort for them.
    return ConvertDate(header(field)).value_or(zeroDate());
}

// Says only that the statement has items. Which of them is read depends on where the dataset's
// current record stands.
bool TXmlStatementProvider::hasItem() const
{
    return !m_dm->ItemCDS->isEmpty();
}

QString TXmlStatementProvider::item(const char *field) const
{
    return hasItem() ? m_dm->ItemCDS->fieldByName(QString::fromLatin1(field)).asString() : QString();
}

double TXmlStatementProvider::itemNumber(const char *field) const
{
    return hasItem() ? m_dm->ItemCDS->fieldByName(QString::fromLatin1(field)).asFloat() : 0;
}

// Pexim FX

TFXProvider::TFXProvider()
    : TXmlStatementProvider({QStringLiteral("trnamt"), QStringLiteral("trnamt"), QStringLiteral("name"),
                             QStringLiteral("acctid"), QStringLiteral("city"), QStringLiteral("purpose"),
                             QStringLiteral("payeerefnumber")},
                            std::make_unique<TXmlStatementDM>(QStringLiteral("TFXDM"), kFXFormat), kFXFormat)
{
}

std::optional<QDate> TFXProvider::DateStrToDate(const QString &Text)
{
    // Reads only the shape ofxDateText writes, at fixed places: year at 0, month at 5, day at 8. A
    // text of another length, the empty one included, gives zeroDate().
    if (Text.size() != 19)
        return zeroDate();
    const QDate date(Text.left(4).toInt(), Text.mid(5, 2).toInt(), Text.mid(8, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString TFXProvider::GetCurrency()
{
    // "din" in any letter case is reported as RSD. Another code goes out unchanged, and so does
    // the "" of a reader without a statement.
    const QString currency = header("curdef");
    return currency.toLower() == QLatin1String("din") ? QStringLiteral("RSD") : currency;
}

QString TFXProvider::ReadItemAccount()
{
    if (!hasItem())
        return QString();
    // StripAccount takes exactly 18 characters, so the dashes go first: 160-0000000012345-67
    // becomes 160000000001234567 and then 1601234567. If another length remains, the answer is "".
    return StripAccount(item("acctid").remove(QLatin1Char('-')));
}

double TFXProvider::ReadItemDebit()
{
    // trnamt holds the amount for both directions and benefit holds the direction. The comparison
    // minds letter case, and a value other than debit or credit makes both amounts 0.
    return item("benefit") == QLatin1String("debit") ? itemNumber("trnamt") : 0;
}

double TFXProvider::ReadItemCredit()
{
    return item("benefit") == QLatin1String("credit") ? itemNumber("trnamt") : 0;
}

// The order of the steps matters: control characters go first, then the ends are trimmed and the
// statement element is renamed, and only then is a wrapper looked for. Whole lines cut off the
// front are added to lineOffset, so messages still name the file's own lines.
QString TFXProvider::prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset)
{
    QStringList lines = splitLines(decodeXmlText(bytes, fileName));
    // Drops the codes below 9 and leaves 12, 16 and 17, which are turned into letters further
    // down. XML 1.0 allows none of these three, so the parser would refuse a text that still held
    // them.
    for (QString &line : lines)
        line.removeIf([](QChar c) { return c.unicode() < 9; });
    // Whatever the exporting program put before the first tag (a byte-order mark, a header).
    if (!lines.isEmpty()) {
        // The position is -1 when the first line has no tag and 0 when nothing stands before it;
        // in both cases the line stays whole.
        const qsizetype tag = lines.first().indexOf(QLatin1Char('<'));
        if (tag > 0)
            lines.first().remove(0, tag);
    }
    QString text = lines.join(QStringLiteral("\r\n"));
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin).unicode() <= ' ')
        ++begin;
    qsizetype end = text.size();
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    // The line breaks are counted while the leading part is still there; the next step cuts it
    // off.
    lineOffset += static_cast<int>(QStringView(text).left(begin).count(QLatin1Char('\n')));
    text = text.mid(begin, end - begin);

    text = Win1250ToLatin(text);
    // Changes opening and closing tags alike, so that the wrapper search below and kFXFormat need
    // to know only stmtrs.
    text.replace(QStringLiteral("pmtnotification"), QStringLiteral("stmtrs"));
    for (QChar &c : text) {
        if (c.unicode() == 16)
            c = QLatin1Char('D');
        else if (c.unicode() == 12)
            c = QLatin1Char('C');
        else if (c.unicode() == 17)
            c = QLatin1Char('d');
    }
    // An envelope or a list of statements: only the first statement is read.
    for (const QLatin1String wrapper : {QLatin1String("<envelope>"), QLatin1String("<stmtrslist>")}) {
        // The wrapper has to be the very first thing in the text. A text that begins with an XML
        // declaration goes on whole, and findElement picks the first stmtrs in it.
        if (!text.startsWith(wrapper))
            continue;
        const qsizetype from = text.indexOf(QLatin1String("<stmtrs>"));
        const qsizetype to = from < 0 ? -1 : text.indexOf(QLatin1String("</stmtrs>"), from);
        if (to < 0)
            throw pel::Error(fileError(fileName, QStringLiteral("datoteka ne sadrži izvod (nema elementa \"stmtrs\").")));
        lineOffset += static_cast<int>(QStringView(text).left(from).count(QLatin1Char('\n')));
        // The 9 is the length of the closing stmtrs tag, which has to stay in the part that is
        // kept.
        text = text.mid(from, to + 9 - from);
    }
    return text;
}

// Halcom - novi

THalcomNewProvider::THalcomNewProvider()
    : TXmlStatementProvider({QStringLiteral("ZNESEK"), QStringLiteral("ZNESEK"), QStringLiteral("NNAL"),
                             QStringLiteral("RNAL"), QStringLiteral("NNAL"), QStringLiteral("NAME"),
                             QStringLiteral("SODO")},
                            std::make_unique<TXmlStatementDM>(QStringLiteral("THalcomNewDM"), kHalcomNewFormat),
                            kHalcomNewFormat)
{
}

bool THalcomNewProvider::QueryInterface(const TGUID &IID, void **Obj)
{
    // Callers discover the separate partner name by asking for this interface; other requests go
    // to the base class.
    if (IID == IStatementItemReadPartner::IID)
        return pel::provide<IStatementItemReadPartner>(this, Obj);
    return TXmlStatementProvider::QueryInterface(IID, Obj);
}

std::optional<QDate> THalcomNewProvider::DateStrToDate(const QString &Text)
{
    return dottedDate(Text);
}

bool THalcomNewProvider::credited() const
{
    // Without an item this is false, so the methods below take the outgoing branch, where item()
    // and itemNumber() answer "" and 0.
    return hasItem() && m_dm->ItemCDS->fieldByName(QStringLiteral("OZNAKA")).asInteger() == 2;
}

QString THalcomNewProvider::ReadItemAccount()
{
    // Gives the other side of the payment: RNAL for an incoming item, RPRE for an outgoing one.
    // The account is passed on as the file has it, without StripAccount.
    return item(credited() ? "RNAL" : "RPRE");
}

double THalcomNewProvider::ReadItemDebit()
{
    // ZNESEK holds the amount for both directions, so exactly one of the debit and credit methods
    // passes it on. An OZNAKA other than 2 counts as outgoing.
    return credited() ? 0 : itemNumber("ZNESEK");
}

double THalcomNewProvider::ReadItemCredit()
{
    return credited() ? itemNumber("ZNESEK") : 0;
}

QString THalcomNewProvider::ReadPartner()
{
    // The field table answers NNAL for "Partner" whatever the direction; this method is what
    // chooses NPRE for an outgoing item.
    return item(credited() ? "NNAL" : "NPRE");
}

QString THalcomNewProvider::prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset)
{
    Q_UNUSED(fileName);
    // The file holds the statement's elements alone; a declaration some exports carry anyway
    // would land inside the wrapping root, so it is dropped (its line stays, empty).
    QString text = splitLines(decodeStatementText(bytes)).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    // The pattern has no multiline option, so ^ matches at the start of the text only and nothing
    // further down is removed.
    text.remove(declaration);
    // The program writes '&' unescaped in names and purposes: it is kept as the character.
    text = escapeBareAmpersands(text);
    lineOffset = -1; // the declaration line put before the file's first line
    // The encoding named here decides nothing: parseStatementXml hands over UTF-8 and has the
    // parser ignore the declared one.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\r\n<HalcomNewXMLformat>")
         + text + QStringLiteral("</HalcomNewXMLformat>");
}

// SAGA - Societe Generale

TSocgeProvider::TSocgeProvider()
    : TXmlStatementProvider({QStringLiteral("Duguje"), QStringLiteral("Potrazuje"), QStringLiteral("Opis3"),
                             QStringLiteral("Opis5"), QStringLiteral("Opis4"), QStringLiteral("Opis9"),
                             QStringLiteral("Opis8")},
                            std::make_unique<TXmlStatementDM>(QStringLiteral("TSocgeDM"), kSocgeFormat), kSocgeFormat)
{
}

std::optional<QDate> TSocgeProvider::DateStrToDate(const QString &Text)
{
    return dottedDate(Text);
}

QString TSocgeProvider::prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset)
{
    Q_UNUSED(lineOffset);
    QString text = decodeXmlText(bytes, fileName);
    // Both spellings of the statement element become one.
    text.replace(QStringLiteral("TransakcioniRacunPrivredaIzvod"), QStringLiteral("RacunPrivredaIzvod"));
    // The long name contains the short one. Had it not been shortened first, this step would turn
    // it into a name with Transakcioni twice, and findElement would not match it. No line is added
    // or cut, so lineOffset stays as it came.
    text.replace(QStringLiteral("RacunPrivredaIzvod"), QStringLiteral("TransakcioniRacunPrivredaIzvod"));
    return text;
}

// SAGA - Raiffeisen, AIK, NLB-LHB

TSagaProvider::TSagaProvider()
    : TXmlStatementProvider({QStringLiteral("Duguje"), QStringLiteral("Potrazuje"), QStringLiteral("NalogKorisnik"),
                             QStringLiteral("BrojRacunaPrimaocaPosiljaoca"), QStringLiteral("NalogKorisnik"),
                             QStringLiteral("Opis"), QStringLiteral("PozivNaBrojKorisnika")},
                            std::make_unique<TXmlStatementDM>(QStringLiteral("TSagaDM"), kSagaFormat), kSagaFormat)
{
}

// Does not report a failure: a text that does not parse counts as 0. In the format's amount fields
// Load has already refused such texts unless they were empty.
double TSagaProvider::StrToFloat(const QString &Text)
{
    return parseDecimal(Text).value_or(0.0);
}

std::optional<QDate> TSagaProvider::DateStrToDate(const QString &Text)
{
    return dottedDate(Text);
}

// The V1 spelling has to be replaced first. The plain name is its beginning, so in the other order
// V1 would stay at the end of the tag and the exact comparison in findElement would miss the
// element. The last two steps shorten and lengthen the name, so it is not doubled.
QString TSagaProvider::prepare(const QByteArray &bytes, const QString &fileName, int &lineOffset)
{
    Q_UNUSED(lineOffset);
    QString text = decodeXmlText(bytes, fileName);
    // All three spellings of the statement element become one.
    text.replace(QStringLiteral("TransakcioniRacunPrivredaIzvodV1"), QStringLiteral("TransakcioniRacunPrivredaIzvod"));
    text.replace(QStringLiteral("TransakcioniRacunPrivredaIzvod"), QStringLiteral("RacunPrivredaIzvod"));
    text.replace(QStringLiteral("RacunPrivredaIzvod"), QStringLiteral("TransakcioniRacunPrivredaIzvod"));
    return text;
}

} // namespace bank
