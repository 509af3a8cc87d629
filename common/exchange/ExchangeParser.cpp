/*
 * Ties a header table and an item table to the exchange XML functions. Text or a file is parsed
 * into a document that ExchangeTables loads into the tables; for writing, the tables give a
 * document back, which becomes text.
 */
#include "exchange/ExchangeParser.h"

#include "exchange/ExchangeXml.h"
#include "platform/MemTable.h"

namespace pel {

// The format is kept by reference, so it has to outlive the parser.
ExchangeParser::ExchangeParser(const ExchangeFormat &Format, const QString &Name, const QString &DetailName,
                               const QString &ItemName, QObject *owner)
    : QObject(owner)
    , m_format(Format)
{
    setObjectName(Name);
    m_detail = new MemTable(this);
    m_detail->setObjectName(DetailName);
    m_items = new MemTable(this);
    m_items->setObjectName(ItemName);
    m_tables = std::make_unique<ExchangeTables>(m_detail, m_items, m_format);
}

// Defined here because unique_ptr needs the complete ExchangeTables type to delete it, and the
// header only declares it.
ExchangeParser::~ExchangeParser() = default;

void ExchangeParser::SetXMLData(const QString &XML)
{
    // Parsed in full before the tables change, so a bad text leaves them as they were.
    m_tables->load(parseExchangeXml(XML, m_format));
}

void ExchangeParser::loadFile(const QString &FileName)
{
    m_tables->load(loadExchangeFile(FileName, m_format));
}

QString ExchangeParser::GetXMLData()
{
    return writeExchangeXml(m_tables->document(), m_format);
}

void ExchangeParser::saveFile(const QString &FileName)
{
    saveExchangeFile(FileName, GetXMLData());
}

QDateTime ExchangeParser::DecodeDateString(const QString &Text)
{
    return QDateTime(decodeExchangeDate(Text), QTime(0, 0));
}

QString ExchangeParser::EncodedateString(const QDateTime &Date)
{
    return encodeExchangeDate(Date.date());
}

} // namespace pel
