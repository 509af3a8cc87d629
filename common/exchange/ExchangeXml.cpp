/*
 * Converts between exchange XML and a document of one detail row and a list of item rows, whose
 * columns an ExchangeFormat describes. Reading goes from the file's bytes through exchangeXmlText,
 * which settles the character set, to parseExchangeXml, which returns values in column order.
 * ExchangeTables::load puts them into two tables joined by a key of its own, and document() takes
 * them out again without that key. Writing builds the text from such a document and saves it in
 * windows-1250. Bad input is reported by throwing Error.
 */
#include "exchange/ExchangeXml.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <mutex>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/MemTable.h"

namespace pel {

namespace {

const QString kNotXml = QStringLiteral("Datoteka nije ispravan XML dokument.");
const QString kNotFormat = QStringLiteral("Datoteka nije u formatu za razmenu dokumenata.");
// The first placeholder is the element's name, the second the text found in it.
const QString kBadDate = QStringLiteral("Datum u elementu \"%1\" nije ispravan (\"%2\").");
const QString kBadNumber = QStringLiteral("Broj u elementu \"%1\" nije ispravan (\"%2\").");
const QString kNotFinite = QStringLiteral("Iznos u elementu \"%1\" nije konačan broj; dokument nije upisan.");

// Lets a unique_ptr release the libxml2 tree. The nodes belong to the document, so node pointers
// hold only while it lives.
struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

QString nodeName(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
}

// Looks at direct children only and returns the first match, or null when there is none; an
// element of that name deeper in the tree is not found.
const xmlNode *firstChildElement(const xmlNode *parent, const char *name)
{
    for (const xmlNode *n = parent->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>(name)) == 0)
            return n;
    return nullptr;
}

// The value of a leaf: its text and CDATA only (entity references are never followed).
QString leafText(const xmlNode *element)
{
    // A value may be split over several nodes, for instance by a comment in the middle, so the
    // pieces are joined: 12, a comment and 34 read as 1234.
    QByteArray bytes;
    for (const xmlNode *n = element->children; n; n = n->next)
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
            bytes.append(reinterpret_cast<const char *>(n->content));
    return QString::fromUtf8(bytes);
}

// Values of the child elements named like the columns; a missing element reads as empty.
QVariantList readValues(const xmlNode *parent, const QList<ExchangeColumn> &columns)
{
    // When an element occurs twice, the first one counts and later ones are ignored. Elements that
    // match no column are collected here but never asked for.
    QHash<QString, QString> found;
    for (const xmlNode *n = parent->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QString name = nodeName(n);
        if (!found.contains(name))
            found.insert(name, leafText(n));
    }
    // One value is added for each column, in column order. Callers rely on value i belonging to
    // column i.
    QVariantList values;
    values.reserve(columns.size());
    for (const ExchangeColumn &c : columns) {
        const QString text = found.value(c.name);
        if (c.type == QMetaType::Double) {
            const QString t = text.trimmed();
            if (t.isEmpty()) {
                // An empty number stays null and does not become 0, so it is written back as an
                // empty element.
                values << QVariant();
                continue;
            }
            bool ok = false;
            // The C locale keeps the decimal point a dot, whatever the user's settings are.
            const double v = QLocale::c().toDouble(t, &ok);
            // "nan" and "inf" read as numbers here, but no amount of a document is either.
            if (!ok || !std::isfinite(v))
                throw Error(kBadNumber.arg(c.name, text));
            values << v;
        } else {
            values << text;
        }
    }
    return values;
}

// Sets up libxml2 once for the process. Threads that arrive during the first call wait until it is
// done.
void ensureParser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

// Goes through the value by code point and not by 16-bit unit, so a character beyond the 16-bit
// range gives one reference instead of two halves. A line break becomes a reference with the
// number 10.
QString escapeExchangeXml(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        char32_t cp = value.at(i).unicode();
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text; it
        // then falls to the next branch as a lone half.
        if (QChar::isHighSurrogate(cp) && i + 1 < value.size() && QChar::isLowSurrogate(value.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(value.at(i).unicode(), value.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(cp))
            cp = U'?'; // half a character: nothing a reader could make of it
        switch (cp) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        // The file is one line: line breaks and tabs of a value travel as references.
        case '\t': case '\n': case '\r': out += QStringLiteral("&#%1;").arg(quint32(cp)); break;
        // For example, the Cyrillic letter U+0416 is missing from windows-1250 and is written as a
        // reference with the number 1046, while a letter the page does have is copied as it is.
        default:
            // Other control characters (and the two non-characters) cannot stand in XML at all.
            if (cp < 0x20 || cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF)
                break;
            // The file is windows-1250: a character it lacks (Cyrillic, or one beyond the 16-bit
            // range) travels as one reference to its code point, not as '?'.
            if (cp >= 0x80 && !fitsCodePage(QString::fromUcs4(&cp, 1), 1250))
                out += QStringLiteral("&#%1;").arg(quint32(cp));
            else
                out += QString::fromUcs4(&cp, 1);
        }
    }
    return out;
}

namespace {

void writeElements(QString &out, const QList<ExchangeColumn> &columns, const QStringList &order,
                   const QVariantList &values)
{
    // Holds positions in the column list in the order of writing. The values stay in column order,
    // so a separate output order changes where an element stands and not which value it gets. With
    // an order given, a column it does not name is not written, and a name without a column is
    // skipped.
    QList<int> indexes;
    if (order.isEmpty()) {
        for (int i = 0; i < columns.size(); ++i)
            indexes << i;
    } else {
        for (const QString &name : order)
            for (int i = 0; i < columns.size(); ++i)
                if (columns.at(i).name == name)
                    indexes << i;
    }
    for (const int i : indexes) {
        const ExchangeColumn &c = columns.at(i);
        // value() gives an invalid variant when the list is too short, and the element is then
        // written empty.
        const QVariant v = values.value(i);
        QString text;
        if (c.type == QMetaType::Double) {
            if (!v.isNull() && v.isValid()) {
                const double number = v.toDouble();
                // Checked here although exchangeNumber checks as well, because only here is the
                // element's name known for the message.
                if (!std::isfinite(number))
                    throw Error(kNotFinite.arg(c.name));
                text = exchangeNumber(number);
            }
        } else {
            text = escapeExchangeXml(v.toString());
        }
        out += QLatin1Char('<') + c.name + QLatin1Char('>') + text + QStringLiteral("</") + c.name + QLatin1Char('>');
    }
}

} // namespace

QString exchangeNumber(double value)
{
    // Comes before the logarithm: an infinite value would give a digit count that cannot be turned
    // into an int.
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Iznos nije konačan broj."));
    // Fifteen significant digits, as a double really holds, and at most thirteen decimals.
    const double magnitude = std::fabs(value);
    // Values below 1, zero included, count as having no whole digits, which also keeps log10 away
    // from zero.
    const int intDigits = magnitude >= 1.0 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    // For 1234.5 there are 4 whole digits, so 15 - 4 = 11 decimals are written. For 0.5 the 15 is
    // cut to 13, and from 14 whole digits on the count stays at 2.
    QString text = QString::number(value, 'f', qBound(2, 15 - intDigits, 13));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    qsizetype end = text.size();
    // Drops trailing zeros but keeps two decimals, so 1234.50000000000 becomes 1234.50. At least
    // two decimals were written, so there is a dot to measure from.
    while (end > dot + 3 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    text.truncate(end);
    // A tiny negative value rounds to zero but keeps its sign in the text.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

QDate decodeExchangeDate(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{8}$"));
    if (digits.match(text).hasMatch()) {
        // Day, month and year are cut out by position: 31012024 gives year 2024, month 01, day 31.
        // Eight digits are not enough by themselves, since 31022024 has the right shape but no
        // such day exists; it goes on to the throw.
        const QDate date(text.mid(4, 4).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt());
        if (date.isValid())
            return date;
    }
    throw Error(QStringLiteral("\"%1\" nije ispravan datum.").arg(text));
}

// An invalid date becomes an empty text, which parseExchangeXml accepts in a date column.
QString encodeExchangeDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QString();
}

ExchangeDocument parseExchangeXml(const QString &text, const ExchangeFormat &format)
{
    ensureParser();
    const QByteArray utf8 = text.toUtf8();
    // No network, no DTD loading, no entity substitution; the characters are already decoded.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC
                      | XML_PARSE_NOCDATA;
    // The text may still declare windows-1250 although the bytes handed over are UTF-8; the
    // encoding given here, with the declaration ignored, keeps them from being decoded wrongly. A
    // text that is not well formed gives null.
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(utf8.constData(), int(utf8.size()), "exchange.xml", "UTF-8", options));
    if (!doc)
        throw Error(kNotXml);
    // Entity declarations are how an exchange file could blow up on expansion: none are allowed.
    if (xmlGetIntSubset(doc.get()) || doc->extSubset)
        throw Error(kNotFormat);
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    if (!root)
        throw Error(kNotFormat);
    const xmlNode *details = firstChildElement(root, "details");
    if (!details)
        throw Error(kNotFormat);

    ExchangeDocument result;
    // The date check below finds each value by its column's position, which readValues guarantees.
    result.detail = readValues(details, format.detail);
    for (int i = 0; i < format.detail.size(); ++i) {
        const ExchangeColumn &c = format.detail.at(i);
        if (!format.dateColumns.contains(c.name))
            continue;
        // A garbled date makes the file invalid; it must never turn into "today". An empty one
        // is part of the format: the reader of a document puts its own date in its place, and
        // DecodeDateString refuses it for a reader that has no such rule.
        const QString value = result.detail.at(i).toString();
        if (value.isEmpty())
            continue;
        // The decoder does not know the element, so its error is replaced by one that names it.
        try {
            decodeExchangeDate(value);
        } catch (const Error &) {
            throw Error(kBadDate.arg(c.name, value));
        }
    }
    // A missing items element is accepted and leaves the item list empty, unlike details, which
    // must be there.
    if (const xmlNode *items = firstChildElement(root, "items")) {
        for (const xmlNode *n = items->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>("item")) == 0)
                result.items << readValues(n, format.item);
    }
    return result;
}

QString exchangeXmlText(const QByteArray &bytes)
{
    // A UTF-8 byte order mark decides before any declaration is looked at, and its three bytes are
    // left out of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    static const QRegularExpression declared(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // The start is read as Latin-1, where every byte stands for some character, so the search
    // works before the real encoding is known. Without a declared encoding UTF-8 applies, as XML
    // prescribes.
    const QRegularExpressionMatch m = declared.match(QString::fromLatin1(bytes.left(256)));
    const QString encoding = m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("utf-8");
    for (int cp : {1250, 1251, 1252}) {
        if (encoding == QStringLiteral("windows-%1").arg(cp) || encoding == QStringLiteral("cp%1").arg(cp))
            return fromCodePage(bytes, cp);
    }
    if (encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8")) {
        // The decoder object remembers bad byte sequences, so they are reported instead of being
        // quietly replaced.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (utf8.hasError())
            throw Error(kNotXml);
        return text;
    }
    if (encoding == QLatin1String("iso-8859-1") || encoding == QLatin1String("us-ascii"))
        return QString::fromLatin1(bytes);
    // An encoding not handled above is refused, since reading it as another one would garble names
    // and texts unnoticed.
    throw Error(kNotXml);
}

ExchangeDocument parseExchangeXmlBytes(const QByteArray &bytes, const ExchangeFormat &format)
{
    return parseExchangeXml(exchangeXmlText(bytes), format);
}

ExchangeDocument loadExchangeFile(const QString &fileName, const ExchangeFormat &format)
{
    QFile file(fileName);
    if (!file.exists())
        throw Error(QStringLiteral("Datoteka \"%1\" ne postoji.").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Datoteka \"%1\" ne može da se pročita.").arg(fileName));
    return parseExchangeXmlBytes(file.readAll(), format);
}

void saveExchangeFile(const QString &fileName, const QString &xml)
{
    // The code page has to match the declaration that writeExchangeXml puts at the start.
    // Characters the page lacks are references by now, as escaping turned them into such.
    saveFileAtomically(fileName, toCodePage(xml, 1250));
}

// Values pass through escaping or number formatting, but the format's root name and version go in
// as they are and have to be valid XML themselves.
QString writeExchangeXml(const ExchangeDocument &document, const ExchangeFormat &format)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>");
    out += QLatin1Char('<') + format.root;
    if (!format.version.isEmpty())
        out += QStringLiteral(" version=\"") + format.version + QLatin1Char('"');
    out += QStringLiteral("><details>");
    writeElements(out, format.detail, format.detailOrder, document.detail);
    out += QStringLiteral("</details><items>");
    for (const QVariantList &item : document.items) {
        out += QStringLiteral("<item>");
        writeElements(out, format.item, format.itemOrder, item);
        out += QStringLiteral("</item>");
    }
    out += QStringLiteral("</items></") + format.root + QLatin1Char('>');
    return out;
}

ExchangeTables::ExchangeTables(MemTable *detail, MemTable *items, const ExchangeFormat &format)
    : m_detail(detail), m_items(items), m_format(format)
{
    for (const ExchangeColumn &c : format.detail)
        m_detail->addFieldDef(c.name, c.type, c.size);
    // The joining key comes after the format's own columns in both tables. load() can therefore
    // append it to the end of a row, and document() can leave it out by stopping at the format's
    // column count.
    m_detail->addFieldDef(QStringLiteral("item"), QMetaType::Int);
    for (const ExchangeColumn &c : format.item)
        m_items->addFieldDef(c.name, c.type, c.size);
    m_items->addFieldDef(QStringLiteral("detail"), QMetaType::Int);
    m_detail->createDataSet();
    m_items->createDataSet();
    m_items->fieldByName(QStringLiteral("detail")).setVisible(false);

    // These handlers keep a pointer to this object, so it must live as long as the tables can
    // still raise their events. A new detail row takes the next key.
    m_detail->onNewRecord = [this](DataSet &ds) { ds.fieldByName(QStringLiteral("item")).setValue(m_nextKey++); };
    m_detail->afterScroll.connect([this](DataSet &) { showItemsOfCurrent(); });
    m_items->onNewRecord = [this](DataSet &ds) {
        // A new item takes the key of the current detail row; with no detail row it gets none.
        if (!m_detail->isEmpty())
            ds.fieldByName(QStringLiteral("detail")).setValue(m_detail->fieldByName(QStringLiteral("item")).value());
    };
    showItemsOfCurrent();
}

void ExchangeTables::showItemsOfCurrent()
{
    int wanted = -1;
    // A detail row still being inserted counts too, so its items can show before it is posted.
    // With neither, wanted stays at -1.
    if (!m_detail->isEmpty() || m_detail->state() == DataSetState::Insert)
        wanted = m_detail->fieldByName(QStringLiteral("item")).asInteger();
    // The filter holds a copy of the key and does not follow the detail table by itself, which is
    // why this method runs again after every scroll.
    m_items->setFilter([wanted](const DataSet &ds) {
        return ds.fieldByName(QStringLiteral("detail")).asInteger() == wanted;
    });
    m_items->setFiltered(true);
    m_items->first();
}

void ExchangeTables::load(const ExchangeDocument &document)
{
    // Unposted edits are dropped first; they belong to rows that are about to be removed.
    if (m_detail->isEditing())
        m_detail->cancel();
    if (m_items->isEditing())
        m_items->cancel();
    m_items->emptyDataSet();
    m_detail->emptyDataSet();
    // Every load takes a new key, shared by the one detail row and all its items.
    const int key = m_nextKey++;
    QVariantList detail = document.detail;
    detail << key;
    m_detail->appendRecord(detail);
    m_items->disableControls();
    // Each item is taken as a copy, because the key is added to it and the caller's document must
    // stay unchanged.
    for (QVariantList item : document.items) {
        item << key;
        m_items->appendRecord(item);
    }
    m_items->enableControls();
    m_detail->first();
    showItemsOfCurrent();
}

// Although const, this can change the tables, since edits in progress are finished before the rows
// are read. Without a detail row there is no document, and it throws.
ExchangeDocument ExchangeTables::document() const
{
    m_detail->checkBrowseMode();
    m_items->checkBrowseMode();
    ExchangeDocument doc;
    if (m_detail->isEmpty())
        throw Error(kNotFormat);
    const QVector<QVariant> current = m_detail->currentValues();
    for (int i = 0; i < m_format.detail.size(); ++i)
        doc.detail << current.value(i);
    // Stops before the joining key, so the rows match the format's columns one to one, as
    // writeElements expects.
    const int itemColumns = int(m_format.item.size());
    for (int row = 0; row < m_items->recordCount(); ++row) {
        QVariantList values;
        for (int i = 0; i < itemColumns; ++i)
            values << m_items->valueAt(row, i);
        doc.items << values;
    }
    return doc;
}

} // namespace pel
