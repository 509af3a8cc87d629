#pragma once
// The product module's options: the page of the console's options dialog and the module's own
// options dialog that holds the same page.

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace product {

class TProductDM;

class TProductOptionsTabFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TProductOptionsTabFrame(TProductDM &dm, QWidget *parent = nullptr);

    // Fills the controls from the database settings and the settings file.
    void OptionsToControls();
    // Writes the controls to both stores and to the data module.
    void ControlsToOptions();

    QLineEdit *ImageDirectoryE = nullptr;
    QPushButton *ImageDirectoryB = nullptr;
    QCheckBox *UniqueProductCodeCB = nullptr;
    QCheckBox *UniqueProductBarcodeCB = nullptr;
    QCheckBox *UniqueProductNameCB = nullptr;
    QSpinBox *UniqueProductNameCharsNumSE = nullptr;
    QCheckBox *ProductCategoryRequiredCB = nullptr;
    QCheckBox *ProductCodeRequiredCB = nullptr;
    QCheckBox *ProductNameUnchangeableCB = nullptr;
    QCheckBox *ProductHideInPricesCB = nullptr;
    QCheckBox *OnlyLocalDefaultWarehouseProdsCB = nullptr;
    QCheckBox *OnlyDocumentChangePricesCB = nullptr;
    QCheckBox *ShowRatePriceCB = nullptr;
    QCheckBox *OnlyLowestProductCategoryAllowedCB = nullptr;
    QCheckBox *SearchEqualCodeBarcodeCB = nullptr;
    QCheckBox *ManufacturerNameRequiredCB = nullptr;
    QCheckBox *AttributeStockCB = nullptr;
    QCheckBox *LockRecommendedPriceRebateCB = nullptr;
    QCheckBox *ForeignNameRequiredCB = nullptr;
    QCheckBox *CheckProductAmountsCB = nullptr;
    QCheckBox *AutoProductCodeCB = nullptr;
    QCheckBox *AutoProductBarcodeCB = nullptr;
    QLineEdit *DefaultProductUnitNameE = nullptr;
    QLineEdit *AutoProductCodeFormatE = nullptr;
    QLineEdit *ScannedDocumentsDirectoryEdit = nullptr;
    QPushButton *ScannedDocumentsDirectoryB = nullptr;

private:
    void CreateControls();
    TProductDM &m_dm;
};

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsForm(TProductDM &dm, QWidget *parent = nullptr);

    TProductOptionsTabFrame *Frame = nullptr;
    QTabWidget *PageControl = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

} // namespace product
