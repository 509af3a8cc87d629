#pragma once
// The one place where documents move stock: the stock rows per product and warehouse
// (productwarehouse) and per product attribute and warehouse (productattributewarehouse), and
// the document's status. Registration, unregistration and the builders of automatic documents
// call these instead of writing the tables themselves, inside one pel::Transaction of theirs:
// each call joins the caller's transaction (or runs in its own), so a failure anywhere leaves
// every stock row as it was.
//
// Moves are summed per row first and written with one statement per block of rows, however many
// items the document has, in the order of the rows' keys, so that two documents posted at once
// lock shared rows in the same order; a missing stock row is created with the moved amount.

#include <QList>
#include <QString>

namespace pel {
class Connection;
}

namespace document {

struct StockMove
{
    int ProductID = 0;
    int WarehouseID = 0;
    double Amount = 0; // + into the warehouse, - out of it
};

struct AttributeStockMove
{
    int ProductAttributeID = 0;
    int WarehouseID = 0;
    double Amount = 0;
};

class TStockPosting
{
public:
    // The amount columns of a stock row that documents move.
    enum class Column { Amount, Reserved, Reversed, Ordered };

    explicit TStockPosting(pel::Connection &Connection);

    // Adds each move to its stock row's column. Returns the number of rows the moves touched.
    int MoveStock(const QList<StockMove> &Moves, Column Column = Column::Amount);
    int MoveAttributeStock(const QList<AttributeStockMove> &Moves);
    // Adds each move to the column of a stock row that exists; a move whose row is missing
    // changes nothing (what a reservation or order holds is only ever lowered on rows it made).
    // Returns the number of rows changed.
    int MoveExistingStock(const QList<StockMove> &Moves, Column Column);
    // Registered "p" or not registered "n"; false when the document does not exist.
    bool SetDocumentStatus(int DocumentID, const QString &Status);
    // The same, only while the stored status is still Expected: false when another desktop
    // changed it meanwhile (or the document is gone).
    bool SetDocumentStatus(int DocumentID, const QString &Status, const QString &Expected);

private:
    pel::Connection &m_connection;
};

} // namespace document
