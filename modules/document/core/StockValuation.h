#pragma once
// What the goods a registered document moves are worth: the stock-value rows (docfinitem) of a
// document, one or two per item, valued by the method of the product's type (average input
// price "I", selling price "O", plan price "P"; any other letter as the rules say), which a
// warehouse may override, by the document type's group and by the warehouse's price type
// (retail warehouses "m" keep unrounded values).
//
// The rules themselves are pure (ValueDocumentItem); TStockValuation reads what they need for a
// whole document in a few grouped statements (types, prices and the averages of every product at
// once) and writes the rows in blocks, so the statement count does not grow with the items. The
// averages start from the sums kept per product and warehouse (docfinbalance), which every write
// of the rows here keeps in step, and take out only the rows of documents dated later.

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace pel {
class Connection;
}

namespace document {

// The method of a product type when the settings say nothing: the average input price for
// goods "r", material "m" and commission goods "k", the selling price for every other type.
QChar DefaultPriceMethod(QChar ProductType);
// The method a stored setting gives a type: its first letter, the type's default when empty.
QChar PriceMethodOf(const QString &Setting, QChar ProductType);
// A warehouse's method override counts only when it is a letter (empty or a blank: none).
bool MethodIsSet(QChar Method);
// Value unchanged in a retail warehouse ("m"), else rounded to |Digits| decimals.
double RoundIfNotRetail(QChar PriceType, double Value, int Digits);

// One stock-value row.
struct DocFinRow
{
    double InQuantity = 0;
    double OutQuantity = 0;
    double Price = 0; // the unit value
    double Debit = 0;
    double Credit = 0;
    int ProductID = 0;
    int WarehouseID = 0;
};

// The header facts the rows depend on.
struct ValuationHeader
{
    int DocumentID = 0;
    QString DocumentType;
    int WarehouseID = 0;
    int InWarehouseID = 0; // below 1: none
    QDate DocumentDate;
    QString DocumentCurrency;
};

// One item, in item order.
struct ValuationItem
{
    int ProductID = 0;
    double Quantity = 0;
    double Price = 0;     // p
    double Price2 = 0;    // p2
    double ItemValue = 0; // v
    double Cost = 0;      // c
};

// Everything one item's rows depend on besides the item.
struct ItemValuationContext
{
    QString DocumentType;
    int WarehouseID = 0;
    int InWarehouseID = 0;
    QChar PriceType = QLatin1Char('v');   // PT of the document's warehouse
    QChar InPriceType = QLatin1Char('v'); // PTin of the receiving warehouse
    QChar MethodOut;                      // Mout: the warehouse's override, else the type's
    QChar MethodIn;                       // Min: the receiving warehouse's override, else the type's
    bool StockCardsForRetail = false;
    double Average = 0; // the product's average stock price in the document's warehouse
    double Plan = 0;    // its plan price
    double Sell = 0;    // its selling price
    // The item price in the default currency (converted, or rounded to 4 decimals when the
    // document is in the default currency). Called only for the rows that need it.
    std::function<double(double)> Convert;
};

// The rows of one item by the valuation table of its document type (none for types that move
// no stock value).
QList<DocFinRow> ValueDocumentItem(const ValuationItem &Item, const ItemValuationContext &Context);

// The average of a stock position: Balance / Amount, 0 when the amount is 0 at 6 decimals.
double AveragePrice(double Amount, double Balance);

class TStockValuation
{
public:
    explicit TStockValuation(pel::Connection &Connection) : m_connection(Connection) {}

    // What the valuation needs to know besides the header and the items.
    struct Settings
    {
        QString DefaultCurrency;      // empty: none defined (no conversion is possible)
        bool StockCardsForRetail = false;
        // Units of the default currency worth one unit of the document's currency; asked at
        // most once per document, and only when a row needs a converted price.
        std::function<double()> Rate;
    };

    // The average stock price of a product in a warehouse on a date (documents dated then or
    // earlier, whatever their order of registration); 0 when the stock quantity is 0.
    double CalculatePrice(int ProductID, int WarehouseID, const QDate &Date);

    // Deletes the stock-value rows of a document. Answers the rows deleted.
    int FreeDocFinItems(int DocumentID);
    // The kept sums (docfinbalance) again from the rows of existing documents, and the mark that
    // they are kept. Runs by itself when the mark is missing: a new database, or one restored
    // from a copy made before the sums were kept.
    void RebuildBalances();

    // The rows of a document, computed (nothing written). The averages are those of the history
    // with this document's own earlier rows added, as if each row were written before the next
    // item is valued.
    QList<DocFinRow> BuildDocFinItems(const ValuationHeader &Header, const QList<ValuationItem> &Items,
                                      const Settings &Settings);

    // Replaces the document's rows: deletes the old ones and writes the new ones, in one
    // transaction (joining the caller's). Answers the rows written.
    int CreateDocFinItems(const ValuationHeader &Header, const QList<ValuationItem> &Items, const Settings &Settings);

    // Writes rows, a block of them per statement.
    void WriteRows(int DocumentID, const QList<DocFinRow> &Rows);

private:
    // Adds (Sign 1) or takes out (-1) a document's rows from the kept sums.
    void adjustBalances(int DocumentID, int Sign);
    // AddToBalances: the rows written are added to the kept sums (for a document that exists).
    void writeRows(int DocumentID, const QList<DocFinRow> &Rows, bool AddToBalances);
    void ensureBalances();

    pel::Connection &m_connection;
    bool m_balancesKept = false;
};

} // namespace document
