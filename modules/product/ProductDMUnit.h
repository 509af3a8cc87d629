#pragma once
// The product module's one data module: the datasets every product form shares, the module's
// options, the rules before a product, tax or warehouse row is stored or deleted, code and
// barcode generation and the small look-ups of the module's forms and services.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"

#include "ProductServices.h"

class IConsole;

namespace pel {
class Connection;
class Query;
}

namespace product {

using TStringArr = QStringList;
using TIntArray = QList<int>;

class TProductDM : public TCustomDM
{
    Q_OBJECT
public:
    // LocalSettingsPath: the settings file beside the program (tests pass their own).
    explicit TProductDM(const QString &LocalSettingsPath = {}, QObject *parent = nullptr);
    ~TProductDM() override;

    void CreateFieldValidations() override;
    // The built-in references and the attribute ids that variants and category attributes hold.
    void CreateRelations() override;

    bool Connected() const;
    QString LocalSettingsPath() const { return m_localSettings; }

    // Options.
    void LoadOptions();
    ProductOptions Options;

    // Numbering.
    void GetNewProductCode(QString &Code);
    void GetNewProductBarcode(QString &Barcode);
    QString GenerateAttributeBarcode(const QDate &Date, int Number);
    std::function<int()> Random; // draws 0 <= r < 99999 (tests replace it)

    int CopyProduct(int ProductID, TStringArr &Values);

    // Look-ups.
    double GetProductPrice(int ProductID, int WarehouseID);
    double GetProductAmount(int ProductID, int WarehouseID);
    bool ProductGetAmounts(int ProductID);
    QString GetProductCurrency(int ProductID);
    int GetDefWarehouseID();
    void SetDefWarehouseID(int ID) { m_defWarehouseID = ID; }
    int GetWarehouseIDByName(const QString &Name);
    QString GetWarehouseNameByID(int ID);
    int GetDefaultTaxID();
    void SetDefaultTaxID(int ID) { m_defTaxID = ID; }
    double GetTaxValueByID(int TaxID);
    double CalculatePrice();
    bool CheckOnlyLowestCategory(const TIntArray &IDs);
    // The product's alternative group; -1 when it has none.
    int GetGroupID(int ProductID);
    void RecalcWOItemSortNum(int Sort);
    bool PreceptExist(const QString &Kind, int ID);
    // The folder of the pictures or scanned documents when the settings name none.
    static QString DefaultFileFolder(const QString &Name);
    // The same for a program installed in ProgramDir.
    static QString DefaultFileFolder(const QString &Name, const QString &ProgramDir);
    QString GetProductImageDir();
    void SetProductImageDir(const QString &Dir);
    QString GetProductImageFilePath(int ProductID);
    QString GetProductImageFilePathNew(int ProductID);
    QString GetScannedDocumentFilePath();

    // The search panel reads warehouses from the open warehouse list (one statement per search).
    int WarehouseIDByNameInList(const QString &Name);
    QString WarehouseNameByIDInList(int ID);
    // Category paths ("A>B;C") to ids, in the order of the paths; unknown paths are skipped.
    TIntArray CatPathsToIDs(const QString &Paths);
    // Reopens the category row (and with Attributes its attribute list) of CategoryID.
    void OpenCategoryPr(int CategoryID, bool Attributes);
    // Reloads the value list for the current attribute (0 when the attribute list is empty);
    // with Prefix only the values that begin with it (matched literally).
    void LoadAttributeValues(const QString &Prefix = {});
    // The product statement with its stock columns on WarehouseID and no rows.
    QString EmptyProductSQL() const;
    // Points the captions of the stock columns at the warehouse's name.
    void SetStockCaptions(const QString &WarehouseName);

    // The console of the module's snap-in (lent; cleared when the snap-in goes): the wizards the
    // module's forms start are run through it.
    IConsole *Console = nullptr;

    pel::Query *ProductZQ = nullptr;
    pel::Query *ProductDetailZQ = nullptr;
    pel::Query *TaxZQ = nullptr;
    pel::Query *WarehouseZQ = nullptr;
    pel::Query *ProductWarehouseZQ = nullptr;
    pel::Query *FixedAssetZQ = nullptr;
    pel::Query *DepreciationGroupZQ = nullptr;
    pel::Query *DepreciationAccountingGroupZQ = nullptr;
    pel::Query *ProductPackagingZQ = nullptr;
    pel::Query *ProductProductsZQ = nullptr;
    pel::Query *ProductWorkingOperationZQ = nullptr;
    pel::Query *CategoryPrZQ = nullptr;
    pel::Query *CategoryPrAttributeZQ = nullptr;
    pel::Query *ProductAttributeZQ = nullptr;
    pel::Query *AttributePrZQ = nullptr;
    pel::Query *AttributePrValueZQ = nullptr;
    pel::Query *ProductRebateZQ = nullptr;

private:
    pel::Query *makeQuery(const char *name, const QString &sql);
    void declareFields();
    void bindHandlers();

    void ProductZQNewRecord(pel::DataSet &ds);
    void ProductZQBeforePost(pel::DataSet &ds);
    void ProductZQBeforeDelete(pel::DataSet &ds);
    void ProductZQpriceChange();
    void ProductZQpricewithvatChange();
    void ProductZQinputpriceChange();
    void ProductZQrecommendedpricewithvatChange();
    void PreceptCheckedDelete(pel::DataSet &ds, const char *kind, const char *key);
    void SortChange(pel::Query &list, pel::Field &field);
    void AttributePrValueZQBeforePost(pel::DataSet &ds);

    QString m_localSettings;
    int m_defWarehouseID = 0;
    int m_defTaxID = 0;
    bool m_coupling = false;
    bool m_renumbering = false;
    int m_deletedWOSort = -1;
};

} // namespace product
