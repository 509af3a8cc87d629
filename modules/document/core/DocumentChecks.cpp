/*
 * Answers questions about products and documents with one SQL statement per call, and hands
 * product results back as hashes or sets keyed by product id. Methods given a product list pass it
 * through IdList first and return an empty result without a query when no usable id is left, since
 * an empty IN () is not valid SQL. The ids go into the SQL text, while warehouse, date and
 * document are bound as parameters. A product without a row is simply absent from the result.
 */
#include "DocumentChecks.h"

#include <QStringList>

namespace document {

QString IdList(const QList<int> &IDs)
{
    // Zero, negative and repeated ids drop out and first occurrences keep their order, so 5, 0, 5,
    // 3 gives "5,3".
    QSet<int> seen;
    QStringList parts;
    for (int id : IDs) {
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            parts << QString::number(id);
        }
    }
    return parts.join(QLatin1Char(','));
}

namespace {

// Expects the product id in the first column and the value in the second. A repeated id would keep
// only its last row, so a query passed here must give one row per product.
QHash<int, double> byProduct(const pel::SqlRows &rows)
{
    QHash<int, double> result;
    result.reserve(rows.size());
    for (const pel::SqlRow row : rows)
        result.insert(row[0].toInt(), row[1].toDouble());
    return result;
}

} // namespace

QHash<int, double> TDocumentChecks::StockOnDate(const QList<int> &ProductIDs, int WarehouseID, const QDate &Date)
{
    const QString ids = IdList(ProductIDs);
    if (ids.isEmpty())
        return {};
    // A type 'I' document touches two warehouses: with direction -1, a line of 5 from warehouse 1
    // into warehouse 2 gives -5 when asked for 1 and +5 when asked for 2. The date is inclusive
    // and only documents with status 'p' count.
    return byProduct(m_connection.select(
        QStringLiteral("SELECT di.productid,"
                       " SUM(IF((d.direction = 1) OR (d.documenttype = 'I' AND d.inwarehouseid = :w1), di.quantity, 0))"
                       " - SUM(IF(d.direction = -1 AND (d.warehouseid = :w2), di.quantity, 0)) AS amount"
                       " FROM documentitem AS di INNER JOIN document AS d ON di.documentid = d.documentid"
                       " WHERE di.productid IN (%1)"
                       " AND d.documenttype IN ('R','K','V','L','F','T','G','M','I','C','W') AND d.status = 'p'"
                       " AND d.documentdate <= :date AND ((d.warehouseid = :w3) OR (d.inwarehouseid = :w4))"
                       " GROUP BY di.productid")
            .arg(ids),
        {{QStringLiteral("w1"), WarehouseID},
         {QStringLiteral("w2"), WarehouseID},
         {QStringLiteral("w3"), WarehouseID},
         {QStringLiteral("w4"), WarehouseID},
         {QStringLiteral("date"), Date}}));
}

QHash<int, double> TDocumentChecks::StockNow(const QList<int> &ProductIDs, int WarehouseID)
{
    const QString ids = IdList(ProductIDs);
    if (ids.isEmpty())
        return {};
    return byProduct(m_connection.select(
        QStringLiteral("SELECT productid, amount FROM productwarehouse WHERE warehouseid = :w AND productid IN (%1)").arg(ids),
        {{QStringLiteral("w"), WarehouseID}}));
}

QHash<int, double> TDocumentChecks::FreeStock(const QList<int> &ProductIDs, int WarehouseID, bool Whole)
{
    const QString ids = IdList(ProductIDs);
    if (ids.isEmpty())
        return {};
    // The column expression fills %1 and the ids fill %2, so their order matters. With amount 10,
    // 3 reserved and 2 reversed the result is 5, or 10 with Whole.
    return byProduct(m_connection.select(
        QStringLiteral("SELECT productid, %1 FROM productwarehouse WHERE warehouseid = :w AND productid IN (%2)")
            .arg(Whole ? QStringLiteral("amount") : QStringLiteral("amount - reservedamount - reversedamount"), ids),
        {{QStringLiteral("w"), WarehouseID}}));
}

QHash<int, double> TDocumentChecks::WarehousePrices(const QList<int> &ProductIDs, int WarehouseID)
{
    const QString ids = IdList(ProductIDs);
    if (ids.isEmpty())
        return {};
    return byProduct(m_connection.select(
        QStringLiteral("SELECT productid, price FROM productwarehouse WHERE warehouseid = :w AND productid IN (%1)").arg(ids),
        {{QStringLiteral("w"), WarehouseID}}));
}

QSet<int> TDocumentChecks::SerialProducts(const QList<int> &ProductIDs)
{
    const QString ids = IdList(ProductIDs);
    QSet<int> result;
    if (ids.isEmpty())
        return result;
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT productid FROM product WHERE serialnumbers = 'y' AND productid IN (%1)").arg(ids));
    for (const pel::SqlRow row : rows)
        result.insert(row[0].toInt());
    return result;
}

QHash<int, int> TDocumentChecks::ServiceObjectCounts(int DocumentID)
{
    // The test on so.productid drops links whose service object is missing or has no product, so
    // they are in no count.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT so.productid, COUNT(sod.serviceobjectid) FROM serviceobjectdocument AS sod"
                       " LEFT JOIN serviceobject AS so ON sod.serviceobjectid = so.serviceobjectid"
                       " WHERE sod.documentid = :d AND so.productid IS NOT NULL GROUP BY so.productid"),
        {{QStringLiteral("d"), DocumentID}});
    QHash<int, int> result;
    for (const pel::SqlRow row : rows)
        result.insert(row[0].toInt(), row[1].toInt());
    return result;
}

bool TDocumentChecks::SetProductActive(int DocumentID)
{
    // Every product of the document ends active; those active already are left as they are,
    // which is the same end state as writing them again.
    return m_connection.exec(QStringLiteral("UPDATE product AS p INNER JOIN documentitem AS di ON di.productid = p.productid"
                                            " SET p.active = 'y' WHERE di.documentid = :d AND p.active = 'n'"),
                             {{QStringLiteral("d"), DocumentID}})
           > 0;
}

} // namespace document
