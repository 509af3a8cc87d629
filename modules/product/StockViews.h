#pragma once
// The stock views without widgets: the warehouse and stock cards of one product in one
// warehouse, the stock lists read from the warehouse rows and from the stock cards, the
// turnover of a period, the stock-state file for the health-insurance fund and the stocks
// overview. Every sum over history is one grouped statement on the server (exact decimals);
// nothing here runs a statement per product or per row.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

#include <vector>

namespace pel {
class Connection;
}

namespace product {

// One row of a card; the opening row "Prethodno stanje" has DocumentID 0.
struct TCardRow
{
    QDate Date;
    QString Document;
    QString Partner;
    double In = 0, Out = 0, Balance = 0;
    // Stock card only.
    double Price = 0, Debit = 0, Credit = 0, Value = 0;
    int DocumentID = 0;
};

struct TCardList
{
    std::vector<TCardRow> Rows;
    double TotalIn = 0, TotalOut = 0, Balance = 0;
};

inline constexpr char OPENING_ROW_CAPTION[] = "Prethodno stanje";

// The document types that move stock.
inline constexpr char STOCK_DOCUMENT_TYPES[] = "'R','K','V','L','F','T','G','M','I','C','W'";

class TStockCards
{
public:
    explicit TStockCards(pel::Connection &connection) : m_connection(connection) {}

    // "Magacinska kartica": registered items of the product in documents of the warehouse up
    // to EndDate; everything dated before Start folded into the opening row. Two statements:
    // the opening sums and the later rows with their running sums.
    TCardList WarehouseCard(int ProductID, int WarehouseID, const QDate &Start, const QDate &EndDate);
    // "Robna kartica": the stock-value rows of the product in the warehouse.
    TCardList StockCard(int ProductID, int WarehouseID, const QDate &Start, const QDate &EndDate);
    // The average price on the stock card up to EndDate; 0 without stock.
    double AveragePrice(int ProductID, int WarehouseID, const QDate &EndDate);

private:
    pel::Connection &m_connection;
};

// ---- stock lists from the warehouse rows ----
QString InventorySQL(bool ExcludeServices, bool ExcludeZero);
QString InventoryAllWarehousesSQL(bool ExcludeServices, bool ExcludeZero);
QString InventoryAttributeSQL(bool ExcludeServices, bool ExcludeZero);

// ---- stock-card lists ----
struct TStockPriceRow
{
    int ProductID = 0;
    QString Name, Code, UnitName;
    double Amount = 0, Price = 0, Value = 0;
};

struct TStockPriceList
{
    std::vector<TStockPriceRow> Rows;
    double Total = 0;
};

struct TQuantityRow
{
    int ProductID = 0;
    QString Name, Code, UnitName;
    double In = 0, Out = 0, Balance = 0;
};

struct TTurnoverRow
{
    int ProductID = 0, WarehouseID = 0;
    QString Name, Code, UnitName, WarehouseName;
    double PrevBalance = 0, In = 0, Out = 0, Balance = 0, NewBalance = 0;
};

class TStockCardLists
{
public:
    explicit TStockCardLists(pel::Connection &connection) : m_connection(connection) {}

    // Stock of the warehouse at its stock-card prices on Date, ordered by name (one statement).
    TStockPriceList StockPrices(int WarehouseID, const QString &Date);
    // Quantities in, out and on hand on Date: Scope >= 1 one warehouse, < 0 the retail
    // warehouses, 0 all warehouses (one statement).
    std::vector<TQuantityRow> Quantities(int Scope, const QString &Date);
    // Turnover from From to To per warehouse and product (one statement).
    std::vector<TTurnoverRow> Turnover(const QString &From, const QString &To, const QString &WarehouseName,
                                       bool ExcludeServices);
    // The distinct warehouse names (for the turnover's "Magacin").
    QStringList WarehouseNames();

private:
    pel::Connection &m_connection;
};

// ---- the stock-state file ----
struct TRFZORow
{
    int ProductID = 0;
    QString Code;
    double Balance = 0;
};

// "&" "<" ">" and the double quote as entities, in that order.
QString RFZOEscape(const QString &Text);
// The organisational unit: one warehouse's own unit (its id when empty or unreadable); "1" for
// all warehouses or all retail warehouses.
QString RFZOOrganizationUnit(pel::Connection &connection, int Scope);
// The whole file text (UTF-8, one line): the rows with a positive balance whose product is in
// one of CategoryIDs, in the order given. One statement for the categories.
QByteArray GetRFZO(pel::Connection &connection, const QString &CompanyNumber, const QString &OrganizationUnit,
                   const QString &DateText, const std::vector<TRFZORow> &Rows, const QList<int> &CategoryIDs);
// "rfzo_<yyyymmddhhnnss>_<company number>".
QString RFZOFileName(const QDateTime &Now, const QString &CompanyNumber);

// ---- the stocks overview ----
struct TStocksOverviewConfig
{
    QList<int> RetailWarehouses;
    // Groups[0] is VP, Groups[1..9] are MP1..MP9.
    QList<int> Groups[10];
    QList<int> ReservationWarehouses;
    QList<int> ExcludedDocuments;

    // The group of a warehouse (0 VP, 1..9 MPn), -1 when unmapped.
    int GroupOf(int WarehouseID) const;
    // Read from / written to the database settings (section "StocksOverview"); the defaults
    // are the configuration of the installation in use.
    static TStocksOverviewConfig Load(pel::Connection &connection);
    void Save(pel::Connection &connection) const;
    static QList<int> ParseIDs(const QString &Text);
    static QString JoinIDs(const QList<int> &IDs);
};

enum class TStockFilter { VPorMP, MP, VP, All };

struct TStocksOverviewFilter
{
    QString Code, Name;
    // "" no condition, "Aktivan", "Neaktivan".
    QString Active = QStringLiteral("Aktivan");
    QList<int> CategoryIDs; // selected tree nodes (0 = the root)
    TStockFilter Stock = TStockFilter::VPorMP;
    QString From, To;
    QDate Today = QDate::currentDate();
};

struct TStocksOverviewRow
{
    int ProductID = 0;
    QString Code, Name;
    double Ordered = 0;
    double Amount[10] = {}; // [0] VP, [1..9] MP1..MP9
    double Reserved = 0;
    double Sale[10] = {};
    double TotalSale = 0, TotalSale7 = 0;
    QVariant DaysOnStock; // null when unknown
    QString LastSupplier;
    double RecommendedPriceWithVAT = 0, WebPriceWithVAT = 0, B2BPrice = 0, SupplyPrice = 0;
    QString Description;
};

class TStocksOverview
{
public:
    explicit TStocksOverview(pel::Connection &connection) : m_connection(connection) {}
    // The main statement, the category levels (at most four), and three grouped statements for
    // the sales, the seven days and the last receipts, whatever the number of products.
    std::vector<TStocksOverviewRow> Compute(const TStocksOverviewFilter &Filter, const TStocksOverviewConfig &Config);
    // The categories of the nodes with their descendants to the fourth level.
    QList<int> ExpandCategories(const QList<int> &IDs);

private:
    pel::Connection &m_connection;
};

} // namespace product
