#pragma once
// The product module's work without widgets: code and barcode numbering, the search statement,
// the price formula and the price couplings' arithmetic. Each takes the connection it needs.

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

namespace pel {
class Connection;
}

namespace product {

// The module's settings (database store, section Product, unless noted).
struct ProductOptions
{
    bool AutoProductCode = false;
    QString AutoProductCodeFormat = QStringLiteral("{c}{c}{c}{c}{c}");
    bool UniqueProductCode = true;
    bool ProductCodeRequired = false;
    bool AutoProductBarcode = false;
    bool UniqueProductBarcode = false;
    bool SearchEqualCodeBarcode = false;
    int UniqueProductNameCharsNum = 0;
    bool ProductCategoryRequired = false;
    bool OnlyLowestProductCategoryAllowed = false;
    bool ForeignNameRequired = false;
    bool ManufacturerNameRequired = false;
    bool ProductNameUnchangeable = false;
    QString DefaultProductUnitName;
    bool CheckProductAmounts = false;
    bool OnlyLocalDefaultWarehouseProds = false;
    bool OnlyDocumentChangePrices = false;
    bool LockRecommendedPriceRebate = false;
    QString DefaultExchangeList;   // section Document
    bool ShowRatePrice = false;
    bool AttributeStock = false;
    bool AttributeDesc = false;
    bool ProductHideInPrices = false; // local settings file
    QString DefWarehouseName;         // local settings file, section Document
};

// Automatic product codes and internal barcodes.
class TProductNumbering
{
public:
    explicit TProductNumbering(pel::Connection &connection);

    static bool HasCounter(const QString &format);
    // The format as a number picture: "{c}" is a digit place, other characters stay. Digits fill
    // the places from the right; a number longer than its places keeps every digit.
    static QString FormatCode(const QString &format, qlonglong number);
    // "2", the number in 11 digits and the EAN-13 check digit.
    static QString InternalBarcode(qlonglong number);

    // The code of the first number from the product count + 1 on that no product holds yet
    // (after deletions the count alone would hand out a code in use). Empty without "{c}".
    QString NewProductCode(const QString &format);
    // The same for the internal barcode; empty without "{c}" in the code format.
    QString NewProductBarcode(const QString &format);
    // A barcode for an attribute variant that no variant carries yet. Random gives the draws
    // (0 <= r < 99999); tests pass their own.
    QString AttributeBarcode(const QDate &date, int number, const std::function<int()> &random);
    static QString AttributeBarcodeCandidate(const QDate &date, int number, int r, int attempt);

private:
    qlonglong productCount();
    pel::Connection &m_connection;
};

// The values of the search panel, by key.
struct ProductSearchValues
{
    QString Name, Code, Barcode, ForeignName, Type, Active, Category, Warehouse, Vat, ManufName, ManufCode,
        Characteristics, General;
};

// The statement of the product list: conditions from the values, the stock columns of
// StockWarehouseID. ConditionWarehouseID > 0 limits to products with a row there; CategoryIDs
// are the resolved category paths (the caller turns them into ids). Text values are escaped; a
// prefix search matches the typed text literally ('%' and '_' are no wildcards).
struct ProductSearchPlan
{
    ProductSearchValues Values;
    bool SearchEqualCodeBarcode = false;
    bool AttributeStock = false;
    int ConditionWarehouseID = 0;
    int StockWarehouseID = 0;
    QList<int> CategoryIDs;
};
QString ProductSearchSQL(const ProductSearchPlan &plan);
// The condition part alone (" WHERE ..." or empty).
QString ProductSearchWhere(const ProductSearchPlan &plan);
// The search a page at a time: at most Rows rows of the statement in the order of name and id,
// starting after the given row (the last one read) or, without one, at the first.
struct ProductPageStart
{
    bool Valid = false;
    QVariant Name; // null for a product without a name
    qlonglong ProductID = 0;
};
QString ProductSearchPageSQL(const ProductSearchPlan &plan, int rows, const ProductPageStart &after = {});

// The price formula: the supply price, a blank and the formula as typed, evaluated and rounded to
// 2 decimals. -1 for an empty formula or a supply price of 0 or less; throws pel::Error when the
// expression does not evaluate.
double EvaluatePriceFormula(double supplyPrice, const QString &formula);

// Price couplings.
double PriceWithVat(double price, double taxPercent);     // price x (1 + rate/100), 2 decimals
double PriceFromVat(double priceWithVat, double taxPercent); // not rounded
double MarginFromRebate(double rebate);                      // rebate / (100 - rebate) x 100
double RebateFromMargin(double margin);                      // margin / (margin + 100) x 100

// Sort renumbering of a list: the ids in their current order by sort, the edited id and the
// number typed (already within 1..count). Returns the ids in their new order (position + 1 is
// the new sort).
QList<qlonglong> RenumberSort(const QList<qlonglong> &idsBySort, qlonglong editedId, int number);

} // namespace product
