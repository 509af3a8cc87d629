#pragma once
// The two texts that leave the document module for other systems: the single-invoice exchange
// XML (read back by TVIFParser on the other side) and the central invoice register's JSON list.
// Only values go in here; the data module gathers them from its datasets.

#include <QDate>
#include <QList>
#include <QLatin1String>
#include <QString>

namespace document {

// The word a document type travels as in the exchange XML ("invoice" for R); empty for the
// types the format has no word for.
QString InvoiceTypeWord(const QString &DocType);

// Which value of an item a price element carries.
enum class ItemPrice { Price, Price2, ItemValue, Cost, Margin, InTax, RetailPrice2 };

struct PriceElement
{
    const char *Name;
    ItemPrice Source;
};

// The price elements of an item of the type, in the order they are written (none for the types
// without prices).
QList<PriceElement> PriceElementsOf(const QString &DocType);

// Numbers the way the exchange files write them, whatever the desktop's locale: "." as decimal
// point, no thousands separator.
QString ExchangeAmount(double Value);   // two to thirteen decimals ("0.00###########")
QString ExchangeQuantity(double Value); // three decimals
QString ExchangePercent(double Value);  // two decimals
// "ddmmyyyy"; empty for a missing date (the reader takes an empty date as "not given").
QString ExchangeDate(const QDate &Date);

// Appends <Name>escaped value</Name>.
void AppendXmlElement(QString &Out, QLatin1String Name, const QString &Value);

// The envelope of the single-invoice XML around the detail and item elements already written.
QString InvoiceXmlEnvelope(const QString &Details, const QString &Items);

// One row of the central register's list.
struct TCrfInvoice
{
    QString DebtorCompanyNumber;
    QString InvoiceNumber;
    QDate IssueDate;
    double Amount = 0;
    QString Comments;
};

// The register's JSON list: members and objects joined by ",\n\r", each object and the list
// opened with "\n\r" after the bracket and closed with "\n\r" before it.
QString InvoiceListJson(const QList<TCrfInvoice> &Invoices);
// A JSON string literal (quotes included).
QString JsonString(const QString &Value);

} // namespace document
