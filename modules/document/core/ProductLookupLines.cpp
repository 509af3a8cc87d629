#include "ProductLookupLines.h"

#include "platform/Connection.h"
#include "platform/Format.h"

#include "DocumentChecks.h"

namespace document {

namespace {

QString left(const QString &Text, int Width)
{
    return Text.left(Width).leftJustified(Width, QLatin1Char(' '));
}

QString right(const QString &Text, int Width)
{
    return Text.left(Width).rightJustified(Width, QLatin1Char(' '));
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
        firstWidth = 34;
        nameWidth = 40;
    } else {
        first = Product.Barcode + sep + Product.Code + gap;
        firstWidth = 25;
        nameWidth = 49;
    }
    QString line;
    line.reserve(114);
    line += left(first, firstWidth);
    line += left(Product.Name, nameWidth);
    line += left(QLatin1Char(' ') + Product.UnitName, 4);
    line += right(pel::FormatFloat(QStringLiteral("0.00"), Product.Price), 12);
    if (Layout == LookupLayout::PatternOrCode && WarehouseID >= 1) {
        line += right(pel::FormatFloat(QStringLiteral("0.000"), Stock.Amount), 12);
        line += right(pel::FormatFloat(QStringLiteral("0.000"), Stock.FreeAmount), 12);
    }
    return line;
}

QStringList ProductLookupLines(const TProductDescArr &Products, LookupLayout Layout, int WarehouseID,
                               const QHash<int, LookupStock> &Stock, const QString &DocType, bool OnlyAvailable)
{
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
    if (list.isEmpty())
        return stock;
    stock.reserve(Products.size());
    for (const pel::SqlRow &r : Connection.select(
             QStringLiteral("SELECT productid, amount, amount - reservedamount - reversedamount FROM productwarehouse"
                            " WHERE warehouseid = :w AND productid IN (%1)").arg(list),
             {{QStringLiteral("w"), WarehouseID}}))
        stock.insert(r[0].toInt(), {r[1].toDouble(), r[2].toDouble()});
    return stock;
}

} // namespace document
