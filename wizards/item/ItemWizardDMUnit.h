#pragma once
// The item wizard's work without widgets: the column catalogue and which columns are offered,
// the statements of the stock list and the old-stock list, the computed price columns, the
// header lines, the price-label list and the label printer's command stream. The data module
// TItemWizardDM runs them over its connection; the pure parts are free functions.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"

namespace pel {
class MemTable;
class SqlRow;
} // namespace pel

namespace itemwizard {

// Report kinds of the welcome page.
enum TInventoryKind { ikPriceList = 0, ikOldStock = 1, ikPriceLabels = 2 };

// ---- column catalogue ----

struct TColumnDef
{
    QString Caption;
    QString Expression;
};

// The 27 columns in catalogue order.
const QList<TColumnDef> &ColumnCatalogue();
// The catalogue as "caption=expression" entries.
QStringList InitColumns();
// The expression of a caption; empty when the catalogue has no such column.
QString ColumnExpression(const QString &Caption);
// "Ul. količina", "Iz. količina", "Ul. - Iz. količina".
bool IsMovementColumn(const QString &Caption);
bool HasMovementColumn(const QStringList &Captions);

struct TOfferRules
{
    int Kind = ikPriceList;
    bool AllWarehouses = true;   // AllWarehousesCB
    bool PartnerChosen = false;  // PartnerRG at "Određeni partner"
    bool HideInPrices = false;   // ProductHideInPrices
    bool ShowRatePrice = false;  // ShowRatePrice
};
// The captions offered on the column page, in catalogue order.
QStringList WriteColumns(const TOfferRules &Rules);

// ---- statements ----

// 'text' with backslashes and quotes escaped, the way every value goes into the suite's SQL.
QString QuotedValue(const QString &Text);
// Ids of a list: whole numbers only, joined by ",".
QString IdList(const QList<int> &Ids);

struct TStockQuery
{
    QStringList Expressions;  // of the chosen columns, in print order
    QList<int> WarehouseIDs;
    QList<int> CategoryIDs;
    QString FromDate;         // yyyy-mm-dd
    QString ToDate;
    bool AllWarehouses = true;
    bool OnlyActive = true;
    bool GreaterZero = false;
};

// The stock list (kind 0).
QString MaterialQuerySQL(const TStockQuery &Q, bool Movement);
// The old-stock list (kind 1): the chosen expressions, then the product id and the warehouse id
// (OldStockProductID, OldStockWarehouseID), which are not printed.
QString OldBeforeMaterialSQL(const TStockQuery &Q);
// Product and warehouse of every receipt or production on or after Date in those warehouses.
QString OldBeforeReceivedSQL(const QList<int> &WarehouseIDs, const QString &Date);
inline constexpr int OldStockHiddenFields = 2;

// 'yyyy-mm-dd' written as 'dd.mm.yyyy': the hyphens become points and the parts go in reverse
// order, as typed.
QString ReverseDate(const QString &Text);
// The header memo's lines.
QStringList GenerateMemoLines(bool Movement, const QString &FromDate, const QString &ToDate, const QDate &Today);
// A date of the form yyyy-mm-dd.
bool IsSqlDate(const QString &Text);

// ---- computed prices ----

// One product's facts for the computed price columns.
struct TPriceFacts
{
    double Price = 0;
    QString Currency;
    double CategoryRebate = -1;  // the largest of the partner's category rebates; -1 none
    double AdditionalRebate = 0;
    double MaxRebate = 0;
};
// The partner's rebate on a product: the largest category rebate (else the partner's own), plus
// the additional rebate, capped by the product's maximum rebate.
double PartnerRebate(const TPriceFacts &Facts, double PartnerRebatePercent);
// A money value to the cent, half away from zero.
double Cents(double Value);
// Price × (1 − Rebate / 100) × Numerator / Denominator to the cent, computed on the decimal
// values as stored (six places) in whole numbers, so that 50.5 less 3 % is 48.99, not 48.98.
double PriceToCents(double Price, double Rebate, double Numerator = 1, double Denominator = 1);

// ---- price labels ----

struct TLabel
{
    QString ProductName, ProductCode, ProductBarcode;
    double ProductPrice = 0, ProductPriceWithVAT = 0;
    QString DocumentNumber;
    double ProdPrice = 0, ProdPriceWithVAT = 0, ProdPlanPrice = 0;
    QString ProductManufName, ProductManufCode, ProductUnitName;
    double ProductMassUnitPrice = 0, ProductMassUnitPriceWithVAT = 0;
    QString ProductMassUnitName;
    bool isSkip() const { return ProductName.isEmpty() && ProductBarcode.isEmpty() && ProductCode.isEmpty(); }
};

// A label from a row of the label statements.
TLabel LabelFromRow(const pel::SqlRow &Row);

// The parameters a document hands the wizard.
struct TLabelParams
{
    QList<int> ProductIDs;     // an id that is not a number is 0 and gives no label
    QList<int> Quantities;     // one per id
    QString DocumentNumber;
    QString WarehouseID;
    bool isParameterMode() const { return !DocumentNumber.isEmpty() || !WarehouseID.isEmpty(); }
};
// Splits "productids" and "productquantities". A quantity that is not a whole number gives
// false with that value and its place (1-based); an id without its quantity counts 1.
bool ParseLabelParams(const QString &ProductIDs, const QString &Quantities, TLabelParams &Params,
                      QString *BadValue = nullptr, int *BadPosition = nullptr);

// Skip empty labels, then Quantities[i] copies of each product found (none for a product that
// is missing or has a quantity of 0 or less), each with the document number.
QList<TLabel> ExpandLabels(int Skip, const QList<std::optional<TLabel>> &Products, const QList<int> &Quantities,
                           const QString &DocumentNumber);

// The label dataset's structure.
void CreatePriceLabelsDataSet(pel::MemTable &Labels);
void FillPriceLabels(pel::MemTable &Labels, const QList<TLabel> &List);

// ---- label printer ----

enum { LabelFormatEAN13 = 7, LabelFormatEAN8 = 8 };
// The writes of one label on the ZPL printer, in order (each with its trailing blank).
QList<QByteArray> ZplLabelWrites(int Format, const QString &Text, int Count);
// The writes for a list of barcodes: one label block per run of equal barcodes, its count the
// run's length.
QList<QByteArray> ZplWrites(int Format, const QStringList &Barcodes);
// The bytes of a plain text job: every line ends with CR LF, a line of the form "{FONT:name}"
// only names the printer font and prints nothing; windows-1250.
QByteArray PrinterTextJob(const QStringList &Lines, QString *Font = nullptr);

// ---- data module ----

struct TItemWizardSettings
{
    bool OnlyLocalDefaultWarehouseProds = false;
    QString DefaultExchangeList = QStringLiteral("Podraz. lista");
    bool ShowRatePrice = false;
    bool ProductHideInPrices = false;  // local
    QString DefWarehouseName;          // local
};

struct TCategoryRow
{
    int ID = 0;
    int ParentID = 0;
    QString Name;
};

// Which of the price columns the result holds.
struct TPriceColumns
{
    bool Rate = false, Partner = false, PartnerRate = false;
    bool any() const { return Rate || Partner || PartnerRate; }
};

class TItemWizardDM : public TCustomDM
{
    Q_OBJECT
public:
    explicit TItemWizardDM(pel::Connection *Connection = nullptr, QObject *parent = nullptr);
    ~TItemWizardDM() override;
    void CreateFieldValidations() override {}
    void CreateRelations() override {}
    // The connection the report engine reads its settings over.
    pel::Connection &Connection() const { return connection(); }

    // The database settings of the wizard in one read; the local ones from LocalSettingsFile.
    TItemWizardSettings ReadSettings(const QString &LocalSettingsFile);
    // "SELECT * FROM categorypr ORDER BY parentid,name"
    QList<TCategoryRow> Categories();
    // The active warehouses by name; only DefWarehouseName's when the settings say so.
    QList<QPair<int, QString>> Warehouses(const TItemWizardSettings &Settings);
    QStringList Manufacturers();

    // Kind 0: opens the list into Result (a copy in memory, its rows free to change) and
    // replaces the placeholder price columns.
    void GenerateMaterialQuery(pel::MemTable &Result, const TStockQuery &Q, bool Movement,
                               const TPriceColumns &Prices, int PartnerID, const QString &ExchangeList);
    // Kind 1: the products in stock, less the rows of a product in a warehouse that received it on
    // or after Date.
    void GenerateOldBeforeMaterialQuery(pel::MemTable &Result, const TStockQuery &Q, const QString &Date);
    // The computed price columns of Result, from a few grouped statements whatever its size.
    void FixPrices(pel::MemTable &Result, const TPriceColumns &Prices, int PartnerID, const QString &ExchangeList);

    // The labels of kind 2: for the parameters' products, or for the chosen warehouse,
    // categories and manufacturer (ManufacturerName null: all manufacturers).
    QList<TLabel> GeneratePriceLabels(int Skip, const TLabelParams &Params, int WarehouseID,
                                      const QList<int> &CategoryIDs, const QString &ManufacturerName,
                                      bool OnlyActive, bool GreaterZero);
};

} // namespace itemwizard
