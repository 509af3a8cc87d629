#pragma once
// The product card's work without widgets: the name test, the depreciation arithmetic, the
// stock recomputation from registered documents, the categories, the cash-register look-ups,
// adding the product to a warehouse, the details taken from the categories and the groups of
// alternative products. Each statement runs on the connection handed in; several statements
// run in one transaction.

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace pel {
class Connection;
}

namespace product {

// True when the name holds a backslash, an apostrophe, a colon or an en dash.
bool ProductNameHasForbiddenChars(const QString &Name);
// Whole months between the two dates (days / 30.4375, truncated, whichever date is later).
int DepreciationMonths(const QDate &Start, const QDate &End);
// 100 / ((months + 1) / 12), two decimals, at most 100.
double DepreciationPercent(const QDate &Start, const QDate &End);
// The first day of the date's month (an invalid date stays invalid).
QDate FirstOfMonth(const QDate &Date);
// The factor of "Cena po kursu" from the first exchange row found (none: 1).
double RatePriceFactor(bool Found, const QString &Currency, const QString &Code1, double Code1Amount,
                       double Code2Amount);

class TProductCardService
{
public:
    explicit TProductCardService(pel::Connection &connection);

    // The product's categories, newest link first.
    QList<int> CategoryIDs(int ProductID);
    bool HasCategories(int ProductID);
    // Replaces the product's category links with IDs, in their order (joins the caller's
    // transaction, or runs in its own).
    void SaveCategories(int ProductID, const QList<int> &IDs);

    QString PrimaryCurrency();

    // The stock of each warehouse from the registered documents of the stock-moving types, in
    // one grouped statement; a warehouse without documents counts 0.
    QHash<int, double> RegisteredStock(int ProductID, const QList<int> &WarehouseIDs);
    // Rewrites the stored amounts (warehouse id -> amount as stored) that differ from the
    // documents at six decimals; answers how many rows were rewritten.
    int RecomputeStock(int ProductID, const QHash<int, double> &StoredAmounts);

    // The rate of the price currency in the named exchange list.
    double RatePrice(const QString &Currency, const QString &ListType);

    QList<QPair<int, QString>> KasaGroups();
    int NextKasaSort(int GroupID);
    bool OnTableBills(int ProductID);

    // False when the warehouse already holds the product; otherwise adds its stock row.
    bool AddToWarehouse(int ProductID, int WarehouseID, double Price);

    // The maximum, web and B2B figures of the product's category with the highest web rebate
    // into its details (one transaction).
    void LoadDetailsFromCategories(int ProductID, double Price);

    int GroupID(int ProductID);
    // Puts the product into the chosen product's group (making a group of the two when the
    // chosen one has none); answers the group. One transaction.
    int AddToGroup(int ProductID, int ChosenID);
    void RemoveFromGroup(int ProductID, int GroupID);

private:
    pel::Connection &m_connection;
};

} // namespace product
