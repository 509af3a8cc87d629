#pragma once
// The exchange XML of single documents (invoices, work errands): a root element holding
// "details" (one element per header value) and "items" (one "item" per line, one element per
// value). Reading and writing it is plain mapping code between those elements and two lists of
// columns; the data modules TVIFParser and TVEFParser put the result into memory tables.
//
// Parsing never touches the network and never expands entities: a document that declares a
// DTD is refused, and only text and CDATA count as a value.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "pelcommon_export.h"

namespace pel {

class MemTable;

struct ExchangeColumn
{
    QString name;
    QMetaType::Type type = QMetaType::QString; // QString or Double
    int size = 0;                              // text length, 0 for numbers
};

struct ExchangeFormat
{
    QString root;             // element written as the root ("vendrelinvoice")
    QString version;          // its version attribute
    QList<ExchangeColumn> detail; // the columns of the tables, in their order
    QList<ExchangeColumn> item;
    QStringList detailOrder;  // element order when written (empty: the column order)
    QStringList itemOrder;
    QStringList dateColumns;  // detail columns that must hold a date "ddmmyyyy"
};

// One document: values in the order of the format's columns (text as QString, numbers as double
// or a null QVariant when the element is missing or empty).
struct ExchangeDocument
{
    QVariantList detail;
    QList<QVariantList> items;
};

// Reads the exchange XML. text: the document as characters (any encoding declaration inside is
// ignored). Throws pel::Error with a Serbian text when the text is not well-formed, not the
// format, or holds a garbled or impossible date or a value that is not a number. A date element
// that is missing or empty reads as empty text.
PELCOMMON_EXPORT ExchangeDocument parseExchangeXml(const QString &text, const ExchangeFormat &format);
// Reads a file and parses it; throws pel::Error when it cannot be read.
PELCOMMON_EXPORT ExchangeDocument loadExchangeFile(const QString &fileName, const ExchangeFormat &format);
// Writes the document's XML to a file in windows-1250, replacing it only when complete.
PELCOMMON_EXPORT void saveExchangeFile(const QString &fileName, const QString &xml);
// The characters of an exchange file as its encoding declaration (or byte-order mark) says:
// windows-1250/1251/1252 and UTF-8 (UTF-8 when undeclared); throws pel::Error for an encoding
// it does not know or bytes that do not decode.
PELCOMMON_EXPORT QString exchangeXmlText(const QByteArray &bytes);
// Reads a file's bytes as exchangeXmlText decodes them.
PELCOMMON_EXPORT ExchangeDocument parseExchangeXmlBytes(const QByteArray &bytes, const ExchangeFormat &format);
// Writes one document in the layout of the writer: one line, declaration for windows-1250,
// values escaped ("&", "<", ">", '"'), characters windows-1250 lacks and line breaks and tabs as
// one character reference each, other control characters left out. Throws pel::Error for an
// amount that is not a finite number.
PELCOMMON_EXPORT QString writeExchangeXml(const ExchangeDocument &document, const ExchangeFormat &format);
// A value as the exchange files carry it: "&", "<", ">" and '"' as entities (in that order),
// characters windows-1250 lacks and line breaks and tabs as one character reference each, other
// control characters left out. The result stays one line and survives windows-1250 unchanged.
PELCOMMON_EXPORT QString escapeExchangeXml(const QString &value);
// A number as the files carry it: '.' and two to thirteen decimals; pel::Error when not finite.
PELCOMMON_EXPORT QString exchangeNumber(double value);

// "ddmmyyyy" -> the date; throws pel::Error for any other text or an impossible date.
PELCOMMON_EXPORT QDate decodeExchangeDate(const QString &text);
PELCOMMON_EXPORT QString encodeExchangeDate(const QDate &date);

// The header and item tables of a parser data module: the item table holds every document's lines
// and shows those of the header's current row. The header's column "item" holds the key that
// links a document to its lines; the item table's hidden column "detail" holds it too.
class PELCOMMON_EXPORT ExchangeTables
{
public:
    ExchangeTables(MemTable *detail, MemTable *items, const ExchangeFormat &format);
    // Replaces every row with the document (the tables open).
    void load(const ExchangeDocument &document);
    // The first document of the tables, pending edits posted first.
    ExchangeDocument document() const;

private:
    void showItemsOfCurrent();
    MemTable *m_detail;
    MemTable *m_items;
    ExchangeFormat m_format;
    int m_nextKey = 1;
};

} // namespace pel
