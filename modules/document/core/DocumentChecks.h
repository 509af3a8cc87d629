#pragma once
// What the checks before registering a document read from the database, each for all products
// of the document at once: stock on a date and now, warehouse prices, which products carry
// serial numbers and how many service objects the document holds per product. One grouped
// statement per question, so a long inventory costs the same few statements as a short one.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>

#include "platform/Connection.h"

namespace document {

class TDocumentChecks
{
public:
    explicit TDocumentChecks(pel::Connection &Connection) : m_connection(Connection) {}

    // Stock of each product in the warehouse on that date, from the registered documents
    // (a product without any move is absent: 0).
    QHash<int, double> StockOnDate(const QList<int> &ProductIDs, int WarehouseID, const QDate &Date);
    // Current stock of each product in the warehouse (absent: 0).
    QHash<int, double> StockNow(const QList<int> &ProductIDs, int WarehouseID);
    // Free stock of each product in the warehouse: the stock less what reservations and reverses
    // hold, or the whole stock with Whole (absent: 0).
    QHash<int, double> FreeStock(const QList<int> &ProductIDs, int WarehouseID, bool Whole);
    // Warehouse price of each product (absent: 0).
    QHash<int, double> WarehousePrices(const QList<int> &ProductIDs, int WarehouseID);
    // The products among these whose serial numbers are kept.
    QSet<int> SerialProducts(const QList<int> &ProductIDs);
    // The service objects linked to the document, counted per product.
    QHash<int, int> ServiceObjectCounts(int DocumentID);
    // The products of the document are made active when at least one is inactive; true when
    // any product changed.
    bool SetProductActive(int DocumentID);

private:
    pel::Connection &m_connection;
};

// "1,2,3" from distinct positive ids (only whole numbers ever reach the SQL text); empty for none.
QString IdList(const QList<int> &IDs);

} // namespace document
