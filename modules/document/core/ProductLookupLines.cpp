/*
 * Builds fixed-width text lines for a list of products. ReadLookupStock fetches the stock of the
 * listed products with one query, and a hash of that kind goes to ProductLookupLines, which makes
 * one line per product, in the given order, through ProductLookupLine. A warehouse id below 1
 * means no warehouse: stock is then neither read, shown nor checked.
 */
#include "ProductLookupLines.h"

#include "platform/Connection.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "DocumentChecks.h"

namespace document {

namespace {

// Cuts before it pads, so the result has exactly Width characters and the next column starts at
// the same place.
QString left(const QString &Text, int Width)
{
    return Text.left(Width).leftJustified(Width, QLatin1Char(' '));
}

QString right(const QString &Text, int Width)
{
    return Text.left(Width).rightJustified(Width, QLatin1Char(' '));
}

// "0.00" / "0.000" in the desktop's decimal separator: a list of thousands of lines is made on
// every key typed, so the plain fixed form is written directly.
QString fixed(double Value, int Decimals)
{
    // QString::number writes a point whatever the locale, so the separator is exchanged
    // afterwards.
    QString text = QString::number(Value, 'f', Decimals);
    const QChar separator = pel::formatSettings().decimalSeparator;
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    // -0.004 at two decimals gives "-0.00": 5 characters, 3 of them zeros, which is all but the
    // sign and the separator, so the sign goes. "-0.01" has 2 zeros and keeps its sign.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1); // no "-0,00"
    return text;
}

} // namespace

QString ProductLookupLine(const TProductDesc &Product, LookupLayout Layout, int WarehouseID, const LookupStock &Stock,
                          bool NotAvailable)
{
    static const QString sep = QStringLiteral(" : ");
    static const QString gap = QStringLiteral("   ");
    const bool manuf = !Product.ManufCode.isEmpty();
    QString first;
    int firstWidth = 0;
    int nameWidth = 0;
    // This layout is tested first, so NotAvailable changes nothing in it.
    if (Layout == LookupLayout::Barcode) {
        first = manuf ? Product.Code + sep + Product.ManufCode + gap : Product.Code + gap;
        firstWidth = manuf ? 25 : 18;
        nameWidth = manuf ? 49 : 58;
    } else if (NotAvailable) {
        first = QStringLiteral("NEMA ") + Product.Barcode + sep + Product.Code + gap;
        firstWidth = 25;
        nameWidth = 49;
    } else if (manuf) {
        first = Product.Barcode + sep + Product.Code + sep + Product.ManufCode + gap;
        // The manufacturer's code takes 9 characters more and the name gives up 9: 34 + 40 and 25
        // + 49 both make 74, so the columns after the name stay in line.
        firstWidth = 34;
        nameWidth = 40;
    } else {
        first = Product.Barcode + sep + Product.Code + gap;
        firstWidth = 25;
        nameWidth = 49;
    }
    QString line;
    // The length with both stock columns: 74 + 4 + 12 + 12 + 12 = 114.
    line.reserve(114);
    line += left(first, firstWidth);
    line += left(Product.Name, nameWidth);
    line += left(QLatin1Char(' ') + Product.UnitName, 4);
    line += right(fixed(Product.Price, 2), 12);
    if (Layout == LookupLayout::PatternOrCode && WarehouseID >= 1) {
        line += right(fixed(Stock.Amount, 3), 12);
        line += right(fixed(Stock.FreeAmount, 3), 12);
    }
    return line;
}

QStringList ProductLookupLines(const TProductDescArr &Products, LookupLayout Layout, int WarehouseID,
                               const QHash<int, LookupStock> &Stock, const QString &DocType, bool OnlyAvailable)
{
    // Lines are marked for documents of type R alone, and there when the free amount is 0 or less.
    const bool checkFree = DocType == QLatin1String("R") && OnlyAvailable && WarehouseID >= 1;
    QStringList lines;
    lines.reserve(Products.size());
    for (const TProductDesc &p : Products) {
        const LookupStock s = Stock.value(p.ProductID);
        lines << ProductLookupLine(p, Layout, WarehouseID, s, checkFree && s.FreeAmount <= 0);
    }
    return lines;
}

QHash<int, LookupStock> ReadLookupStock(pel::Connection &Connection, const TProductDescArr &Products, int WarehouseID)
{
    QHash<int, LookupStock> stock;
    if (WarehouseID < 1 || Products.isEmpty())
        return stock;
    QList<int> ids;
    ids.reserve(Products.size());
    for (const TProductDesc &p : Products)
        ids << p.ProductID;
    const QString list = IdList(ids);
    // IN () is not valid SQL, so an empty list ends here without a query.
    if (list.isEmpty())
        return stock;
    stock.reserve(Products.size());
    // Read through a dataset: its fetch takes the numbers straight from the client library's rows,
    // which matters for the thousands of lines a first letter lists.
    pel::Query q(&Connection);
    q.setSql(QStringLiteral("SELECT productid, amount, amount - reservedamount - reversedamount AS freeamount"
                            " FROM productwarehouse WHERE warehouseid = :w AND productid IN (%1)").arg(list));
    q.paramByName(QStringLiteral("w")).setValue(WarehouseID);
    q.open();
    // A product without a stock row in the warehouse gets no entry in the hash; ProductLookupLines
    // then takes a default LookupStock for it.
    for (int row = 0; row < q.recordCount(); ++row)
        stock.insert(q.valueAt(row, 0).toInt(), {q.valueAt(row, 1).toDouble(), q.valueAt(row, 2).toDouble()});
    return stock;
}

} // namespace document
