#pragma once
// The product card: the modal editor of the current row of the module's ProductZQ (browse: an
// existing product; insert: a new one) with everything that hangs on it: details, stock rows,
// categories, cash-register data, picture, scanned document, quantity rebates, attribute
// variants, working operations, fixed-asset data and packaging. The card's checks run before
// anything is written; the save writes everything in one transaction.

#include <QList>
#include <QString>

#include <functional>

#include "forms/CustomDetailUnit.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace pel {
class DataGrid;
class Query;
class TFieldBinder;
}

namespace product {

class TProductDM;

class TProductDetailForm : public TCustomDetailForm
{
    Q_OBJECT
public:
    TProductDetailForm(TProductDM &dm, QWidget *parent = nullptr);
    ~TProductDetailForm() override;

    void done(int result) override;

    // "&Primeni": the checks in their order, then the save. False when a check refused or the
    // save failed (after the message); nothing is written then.
    bool ApplyChanges();
    bool HasChanges() const;
    bool IsNew() const;
    int ProductID() const;
    void UpdateActions();

    // Warehouse tab (loading recomputes the stock when CheckProductAmounts is on).
    void LoadWarehouses();
    void ShowRatePrice();
    // Categories.
    void AddCategories();
    void RemoveCategories();
    QList<int> CategoryListIDs() const;
    // Choices.
    void ChooseCurrency(bool Input);
    void ChooseTax();
    // Cash register.
    void AutoPLU(bool Colibri);
    void DeletePLU();
    void AddToWarehouse(bool Default);
    void KasaGroupChosen(int Index);
    // Picture and scanned document.
    void ShowPicture();
    void LoadPicture();
    void ClearPicture();
    void ScannedDocument();
    void DeleteScannedDocument();
    // Fixed asset.
    void PickAssetDate(const QString &Field);
    void CalculateDepreciation();
    void DepreciationGroup(bool Accounting);
    // Attributes.
    void AddAttributes();
    void RemoveAttribute();
    // Working operations.
    void MoveOperation(int Direction);
    void EditOperationDescription();
    // Buttons of "Detalji" and the bottom panel.
    void RawMaterials();
    void ProductsOfComponent();
    void Packaging();
    void LoadFromCategories();
    void Alternatives();
    void CopyExecute();
    void ObjectsExecute();
    void WarehouseCardExecute(bool Stock);
    void PrintWarehouses();
    void PriceLabels();

    // Opens a file with the desktop's program; tests replace it.
    std::function<bool(const QString &Path)> OpenFileWithDesktop;

    QString NameAtLoading;
    bool CategoriesChanged = false;

    QWidget *DetailTS = nullptr;
    QWidget *RebateTS = nullptr;
    QWidget *ImageTS = nullptr;
    QWidget *KasaTS = nullptr;
    QWidget *AttributesTS = nullptr;
    QWidget *AttributesDescTS = nullptr;
    QWidget *WorkOperationsTS = nullptr;
    QWidget *FixedAssetTS = nullptr;

    QLineEdit *NameEdit = nullptr;
    QLineEdit *CodeEdit = nullptr;
    QLineEdit *BarcodeEdit = nullptr;
    QLineEdit *ForeignNameEdit = nullptr;
    QComboBox *TypeCB = nullptr;
    QCheckBox *ActiveCB = nullptr;
    QCheckBox *SerialNumbersCB = nullptr;
    QComboBox *ManufNameCB = nullptr;
    QComboBox *ManufSeriesCB = nullptr;
    QLineEdit *ManufCodeEdit = nullptr;
    QLineEdit *InputPriceEdit = nullptr;
    QLineEdit *InputPriceCurrencyEdit = nullptr;
    QLineEdit *SupplyPriceEdit = nullptr;
    QLineEdit *PlanPriceEdit = nullptr;
    QLineEdit *RebateEdit = nullptr;
    QLineEdit *PriceEdit = nullptr;
    QLineEdit *PriceCurrencyEdit = nullptr;
    QLineEdit *PriceWithVatEdit = nullptr;
    QLineEdit *TaxNameEdit = nullptr;
    QLineEdit *UnitNameEdit = nullptr;
    QLineEdit *RecommendedPriceWithVatEdit = nullptr;
    QLineEdit *ExciseEdit = nullptr;
    QLineEdit *RecommendedRebateEdit = nullptr;
    QLabel *RatePriceLabel = nullptr;
    QLineEdit *RatePriceEdit = nullptr;
    QListWidget *CategoryLB = nullptr;
    pel::DataGrid *WarehouseDBG = nullptr;
    QLabel *FreeAmountLabel = nullptr;
    QList<QWidget *> InputPriceWidgets;
    QList<QWidget *> SupplyPriceWidgets;
    QList<QWidget *> RebateWidgets;

    QLineEdit *KasaPLUEdit = nullptr;
    QComboBox *KasaGroupCB = nullptr;
    QLineEdit *KasaSortEdit = nullptr;
    QLabel *PictureLabel = nullptr;
    QScrollArea *PictureScroll = nullptr;
    pel::DataGrid *RebateDBG = nullptr;
    pel::DataGrid *AttributeDBG = nullptr;
    pel::DataGrid *AttributeDescDBG = nullptr;
    pel::DataGrid *WorkOperationDBG = nullptr;
    QComboBox *LocationGroupCB = nullptr;
    QComboBox *LocationCB = nullptr;
    QPushButton *ObjectsButton = nullptr;
    QPushButton *CopyButton = nullptr;

    QAction *ChooseCurrencyAction = nullptr;
    QAction *ChooseInputCurrencyAction = nullptr;
    QAction *ChooseTaxAction = nullptr;
    QAction *AlternativesAction = nullptr;
    QAction *ScanDocAction = nullptr;
    QAction *ScanDocDeleteAction = nullptr;
    QAction *CategoryAddAction = nullptr;
    QAction *CategoryRemoveAction = nullptr;
    QAction *AutoPLUAction = nullptr;
    QAction *AutoPLUColibriAction = nullptr;
    QAction *DeletePLUAction = nullptr;
    QAction *AddDefWarehouseAction = nullptr;
    QAction *AddOtherWarehouseAction = nullptr;
    QAction *PictureLoadAction = nullptr;
    QAction *PictureClearAction = nullptr;
    QAction *AttributeAddAction = nullptr;
    QAction *AttributeRemoveAction = nullptr;
    QAction *OperationUpAction = nullptr;
    QAction *OperationDownAction = nullptr;
    QAction *RawMaterialsAction = nullptr;
    QAction *ProductsAction = nullptr;
    QAction *PackagingAction = nullptr;
    QAction *LoadFromCategoriesAction = nullptr;
    QAction *CopyAction = nullptr;
    QAction *WarehouseCardAction = nullptr;
    QAction *StockCardAction = nullptr;
    QAction *WarehousePrintAction = nullptr;
    QAction *PriceLabelsAction = nullptr;
    QAction *CalculateAction = nullptr;

private:
    void CreateWidgets();
    void CreateGeneralPage();
    void CreateDetailPage();
    void CreateListPages();
    void CreateFixedAssetPage();
    void FormCreate();
    void LoadCategories();
    void LoadLists();
    void AdjustTypeTabs(bool Load);
    // Runs the checks; Closing: the order of the close question's "Yes".
    bool Checks(bool Closing);
    bool SaveSequence(bool Closing);
    void FollowNewProduct(int ID);
    void TakeTypedValue();
    void CancelChanges(bool FixedAsset);
    // False when the close question kept the card open.
    bool CloseCard();
    QString ProductName() const;
    bool HasPLU() const;
    void ShowTaxName();
    void SetPriceLocks();
    void AssignProductID(pel::Query &q, int ID);
    bool FileError(bool ok, const QString &text);

    TProductDM &m_dm;
    pel::TFieldBinder *m_productBinder = nullptr;
    pel::TFieldBinder *m_detailBinder = nullptr;
    pel::TFieldBinder *m_assetBinder = nullptr;
    QList<int> m_kasaGroupIDs;
    int m_productID = -1;
    bool m_closing = false;
    bool m_cancelling = false;
    bool m_loadingGroups = false;
};

// Opens the card over the data module's current product (list view and IProduct.OpenProduct).
int OpenProductCard(TProductDM &dm, QWidget *parent = nullptr);

} // namespace product
