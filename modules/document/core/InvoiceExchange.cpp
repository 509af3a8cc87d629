/*
 * Turns values the caller has already gathered into two kinds of text: an exchange XML document
 * and a JSON list. For the XML, the type word, the price element list and the number and date
 * writers supply the pieces, AppendXmlElement adds them to a detail or item string, and
 * InvoiceXmlEnvelope wraps both strings. Escaping happens in AppendXmlElement alone, so the
 * envelope expects finished markup. InvoiceListJson builds its whole list in one call, with
 * JsonString for texts and ExchangePercent for amounts. The number writers share one set of
 * invariant settings, built on first use.
 */
#include "InvoiceExchange.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include "exchange/ExchangeXml.h"
#include "exchange/VIFParserUnit.h"
#include "platform/Format.h"

namespace document {

namespace {

const pel::FormatSettings &fileFormat()
{
    static const pel::FormatSettings settings = pel::FormatSettings::invariant();
    return settings;
}

// The separator of the register's list between members, between objects and inside the brackets.
const QString kJoin = QStringLiteral(",\n\r");
const QString kBreak = QStringLiteral("\n\r");

} // namespace

// The match is exact: a lower-case letter or a longer text gives the same empty result as an
// unknown type.
QString InvoiceTypeWord(const QString &DocType)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("R"), QStringLiteral("invoice")},       {QStringLiteral("K"), QStringLiteral("receipt")},
        {QStringLiteral("P"), QStringLiteral("offer")},         {QStringLiteral("E"), QStringLiteral("reservation")},
        {QStringLiteral("S"), QStringLiteral("reverse")},       {QStringLiteral("H"), QStringLiteral("cashinvoice")},
        {QStringLiteral("Y"), QStringLiteral("requestforproposal")},
        {QStringLiteral("D"), QStringLiteral("order")},         {QStringLiteral("M"), QStringLiteral("retail")},
        {QStringLiteral("W"), QStringLiteral("commissionout")}, {QStringLiteral("I"), QStringLiteral("transfer")},
        {QStringLiteral("N"), QStringLiteral("pricechange")},   {QStringLiteral("O"), QStringLiteral("inventory")},
        {QStringLiteral("V"), QStringLiteral("more")},          {QStringLiteral("L"), QStringLiteral("less")},
        {QStringLiteral("F"), QStringLiteral("writeoff")},      {QStringLiteral("T"), QStringLiteral("prod.less")},
        {QStringLiteral("G"), QStringLiteral("prod.more")},     {QStringLiteral("C"), QStringLiteral("commissionin")},
    };
    return words.value(DocType);
}

// A new document type needs a case here and a word in InvoiceTypeWord; if either is left out, the
// result is just empty and no error is raised.
QList<PriceElement> PriceElementsOf(const QString &DocType)
{
    using P = ItemPrice;
    static const PriceElement price{"productprice", P::Price};
    static const PriceElement price2{"productprice2", P::Price2};
    static const PriceElement itemValue{"productitemvalue", P::ItemValue};
    static const PriceElement cost{"productcostvalue", P::Cost};
    static const PriceElement margin{"productmarginevalue", P::Margin};
    static const PriceElement inTax{"productintaxpercent", P::InTax};
    // at(0) needs a character to read, and a longer text must not pass for the type of its first
    // letter: "RX" gives no elements.
    if (DocType.size() != 1)
        return {};
    switch (DocType.at(0).unicode()) {
    case 'C': case 'D': case 'K': case 'Y':
        return {price, price2, itemValue, cost, margin, inTax};
    case 'I': case 'N':
        return {price, price2, itemValue, margin, inTax};
    case 'M':
        // Type M keeps the element name productprice2 but fills it from RetailPrice2, and it
        // carries no tax percent.
        return {price, {"productprice2", P::RetailPrice2}, itemValue, cost, margin};
    case 'O':
        return {price, price2, itemValue};
    case 'E': case 'F': case 'G': case 'H': case 'L': case 'P': case 'R': case 'S': case 'T': case 'V': case 'W':
        return {price, itemValue, cost, margin};
    default:
        return {};
    }
}

QString ExchangeAmount(double Value)
{
    // A 0 is a decimal that is written in any case, a # one that appears only when needed: 12.5
    // becomes 12.50, while 0.125 stays 0.125.
    return pel::FormatFloat(QStringLiteral("0.00###########"), Value, fileFormat());
}

QString ExchangeQuantity(double Value)
{
    return pel::FormatFloat(QStringLiteral("0.000"), Value, fileFormat());
}

QString ExchangePercent(double Value)
{
    return pel::FormatFloat(QStringLiteral("0.00"), Value, fileFormat());
}

QString ExchangeDate(const QDate &Date)
{
    return pel::encodeExchangeDate(Date);
}

// Only Value is escaped. Name goes in as it stands, so it must already be a valid element name; an
// empty Value still writes both tags.
void AppendXmlElement(QString &Out, QLatin1String Name, const QString &Value)
{
    Out += QLatin1Char('<');
    Out += Name;
    Out += QLatin1Char('>');
    Out += pel::escapeExchangeXml(Value);
    Out += QLatin1String("</");
    Out += Name;
    Out += QLatin1Char('>');
}

// The text declares windows-1250 but is still a Unicode string here, so the code that writes it
// out has to encode it in that code page for the declaration to hold.
QString InvoiceXmlEnvelope(const QString &Details, const QString &Items)
{
    const pel::ExchangeFormat &format = TVIFParser::format();
    QString out;
    out.reserve(Details.size() + Items.size() + 160);
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>");
    out += QLatin1Char('<') + format.root + QStringLiteral(" version=\"") + format.version + QStringLiteral("\">");
    out += QStringLiteral("<details>");
    out += Details;
    out += QStringLiteral("</details><items>");
    out += Items;
    out += QStringLiteral("</items></") + format.root + QLatin1Char('>');
    return out;
}

QString JsonString(const QString &Value)
{
    // The library's writer does the escaping; the list's own layout is put together around it.
    const QByteArray array = QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact);
    // The value is written as an array of one and the outer brackets are cut off: a"b becomes
    // ["a\"b"] and then "a\"b".
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString InvoiceListJson(const QList<TCrfInvoice> &Invoices)
{
    QStringList objects;
    objects.reserve(Invoices.size());
    for (const TCrfInvoice &invoice : Invoices) {
        QStringList members{
            QStringLiteral("\"DebtorCompanyNumber\": ") + JsonString(invoice.DebtorCompanyNumber),
            QStringLiteral("\"InvoiceNumber\": ") + JsonString(invoice.InvoiceNumber),
            // A missing date is sent as an empty text rather than as a made-up day.
            QStringLiteral("\"IssueDate\": ")
                + JsonString(invoice.IssueDate.isValid()
                                 ? pel::FormatDateTime(QStringLiteral("yyyy-mm-dd"), invoice.IssueDate)
                                 : QString()),
            QStringLiteral("\"Amount\": ") + ExchangePercent(invoice.Amount),
        };
        // The member is left out altogether when there is no comment, unlike a missing date, which
        // keeps its member.
        if (!invoice.Comments.isEmpty())
            members << QStringLiteral("\"Comments\": ") + JsonString(invoice.Comments);
        objects << QLatin1Char('{') + kBreak + members.join(kJoin) + kBreak + QLatin1Char('}');
    }
    // An empty list still gets both breaks, so the result is the two brackets with "\n\r" twice
    // between them.
    return QLatin1Char('[') + kBreak + objects.join(kJoin) + kBreak + QLatin1Char(']');
}

} // namespace document
