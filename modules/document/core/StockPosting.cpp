/*
 * Turns lists of stock moves into block-wise SQL that adds to the stored amounts. Each public move
 * method passes its list through summed, which leaves one row per key and warehouse in sorted
 * order, and then to upsert, which creates missing stock rows, or to updateExisting, which skips
 * them. The amounts are added by the server to what it holds at that moment, so no stock figure is
 * read into the program first. Document status is written separately by the two SetDocumentStatus
 * overloads.
 */
#include "StockPosting.h"

#include <QHash>

#include <algorithm>
#include <QPair>

#include "platform/Connection.h"
#include "platform/Errors.h"

namespace document {

namespace {

// Column names cannot be bound as parameters and go into the SQL text, so they come only from
// these fixed literals. The return after the switch serves a value outside the enum.
QString columnName(TStockPosting::Column Column)
{
    switch (Column) {
    case TStockPosting::Column::Amount: return QStringLiteral("amount");
    case TStockPosting::Column::Reserved: return QStringLiteral("reservedamount");
    case TStockPosting::Column::Reversed: return QStringLiteral("reversedamount");
    case TStockPosting::Column::Ordered: return QStringLiteral("orderedamount");
    }
    return QStringLiteral("amount");
}

// Sums the moves per (key, warehouse); moves that cancel out stay, so
// that the stock row exists afterwards as it would after posting item by item.
template<class Move, class KeyOf>
QList<QPair<QPair<int, int>, double>> summed(const QList<Move> &Moves, KeyOf keyOf)
{
    QList<QPair<QPair<int, int>, double>> rows;
    // Maps a key to its position in rows. Moves (5, 1, +3), (7, 1, +2), (5, 1, -3) give the rows
    // (5, 1, 0) and (7, 1, 2).
    QHash<QPair<int, int>, int> index;
    for (const Move &m : Moves) {
        const QPair<int, int> key(keyOf(m), m.WarehouseID);
        const auto it = index.constFind(key);
        if (it == index.cend()) {
            // The size is read before the append, so it is the position the new row is about to
            // take.
            index.insert(key, static_cast<int>(rows.size()));
            rows.append({key, m.Amount});
        } else {
            rows[it.value()].second += m.Amount;
        }
    }
    // Rows in key order: concurrent postings then take their row locks in one order and do
    // not deadlock on each other.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return rows;
}

// One stock row's values as text: only numbers go in, each written as the connection writes a
// parameter (a map of thousands of named parameters per block cost more than the statement).
QString rowValues(pel::Connection &connection, const QPair<QPair<int, int>, double> &row)
{
    // The order of the values must match the column list of the INSERT in upsert: key, warehouse,
    // amount.
    return QString::number(row.first.first) + QStringLiteral(", ") + QString::number(row.first.second) + QStringLiteral(", ")
           + connection.sqlLiteral(row.second);
}

int upsert(pel::Connection &connection, const QString &table, const QString &keyColumn, const QString &column,
           const QList<QPair<QPair<int, int>, double>> &rows)
{
    if (rows.isEmpty())
        return 0;
    // One statement per block of rows keeps a large document to a few statements without one
    // text of unbounded size.
    constexpr int block = 1000;
    // One transaction spans all blocks, so a failure in a later block also takes back the earlier
    // ones.
    pel::Transaction tx(connection);
    for (int start = 0; start < rows.size(); start += block) {
        // The last block may be shorter: 2500 rows go out as 0-999, 1000-1999 and 2000-2499.
        const int end = std::min(static_cast<int>(rows.size()), start + block);
        QString values;
        values.reserve((end - start) * 32);
        for (int i = start; i < end; ++i)
            values += (i > start ? QStringLiteral(", (") : QStringLiteral("(")) + rowValues(connection, rows.at(i)) + QLatin1Char(')');
        // Adding to an existing row relies on a unique key over the key column and warehouseid;
        // without one, each posting would insert another row. VALUES(%3) is the moved amount, so a
        // stored 10 and a move of -4 give 6.
        connection.exec(QStringLiteral("INSERT INTO %1 (%2, warehouseid, %3) VALUES %4 ON DUPLICATE KEY UPDATE %3 = %3 + VALUES(%3)")
                            .arg(table, keyColumn, column, values));
    }
    tx.commit();
    // Counts the summed rows rather than the server's affected rows, because MySQL reports 2 for a
    // row updated through ON DUPLICATE KEY.
    return static_cast<int>(rows.size());
}

int updateExisting(pel::Connection &connection, const QString &table, const QString &keyColumn, const QString &column,
                   const QList<QPair<QPair<int, int>, double>> &rows)
{
    if (rows.isEmpty())
        return 0;
    constexpr int block = 1000;
    int changed = 0;
    pel::Transaction tx(connection);
    for (int start = 0; start < rows.size(); start += block) {
        const int end = std::min(static_cast<int>(rows.size()), start + block);
        QString values;
        for (int i = start; i < end; ++i) {
            const auto &row = rows.at(i);
            // The block becomes a derived table with one SELECT per row; k, w and a are the names
            // the join and the SET below refer to.
            values += QStringLiteral("%1SELECT %2 AS k, %3 AS w, %4 AS a")
                          .arg(i > start ? QStringLiteral(" UNION ALL ") : QString())
                          .arg(row.first.first)
                          .arg(row.first.second)
                          .arg(connection.sqlLiteral(row.second));
        }
        // The inner join drops moves that have no stock row. It also needs the moves summed
        // beforehand: a multi-table UPDATE changes a matched row once, even when several rows of m
        // match it, so two separate moves for one key would not both be added.
        changed += connection.exec(QStringLiteral("UPDATE %1 AS t INNER JOIN (%4) AS m ON t.%2 = m.k AND t.warehouseid = m.w"
                                                  " SET t.%3 = t.%3 + m.a")
                                       .arg(table, keyColumn, column, values));
    }
    tx.commit();
    return changed;
}

} // namespace

TStockPosting::TStockPosting(pel::Connection &Connection) : m_connection(Connection)
{
}

int TStockPosting::MoveStock(const QList<StockMove> &Moves, Column Column)
{
    return upsert(m_connection, QStringLiteral("productwarehouse"), QStringLiteral("productid"), columnName(Column),
                  summed(Moves, [](const StockMove &m) { return m.ProductID; }));
}

// Attribute stock is moved in the amount column only, hence no Column parameter; otherwise it
// follows the same path as MoveStock, keyed by attribute instead of product.
int TStockPosting::MoveAttributeStock(const QList<AttributeStockMove> &Moves)
{
    return upsert(m_connection, QStringLiteral("productattributewarehouse"), QStringLiteral("productattributeid"),
                  QStringLiteral("amount"), summed(Moves, [](const AttributeStockMove &m) { return m.ProductAttributeID; }));
}

int TStockPosting::MoveExistingStock(const QList<StockMove> &Moves, Column Column)
{
    return updateExisting(m_connection, QStringLiteral("productwarehouse"), QStringLiteral("productid"), columnName(Column),
                          summed(Moves, [](const StockMove &m) { return m.ProductID; }));
}

bool TStockPosting::SetDocumentStatus(int DocumentID, const QString &Status, const QString &Expected)
{
    // The check and the change are one statement, so two desktops cannot both pass it. If both
    // move a document from "n" to "p", the second no longer finds "n", changes no row and gets
    // false.
    return m_connection.exec(QStringLiteral("UPDATE document SET status = :status WHERE documentid = :id AND status = :expected"),
                             {{QStringLiteral("status"), Status},
                              {QStringLiteral("id"), DocumentID},
                              {QStringLiteral("expected"), Expected}})
           > 0;
}

bool TStockPosting::SetDocumentStatus(int DocumentID, const QString &Status)
{
    // The stored status is not compared, so a change made meanwhile by someone else is
    // overwritten; use the overload with Expected where that matters.
    return m_connection.exec(QStringLiteral("UPDATE document SET status = :status WHERE documentid = :id"),
                             {{QStringLiteral("status"), Status}, {QStringLiteral("id"), DocumentID}})
           > 0;
}

} // namespace document
