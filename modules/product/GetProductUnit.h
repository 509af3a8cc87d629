#pragma once
// The module's ways of choosing or finding products for others: the picker "Izaberite proizvod"
// (one product or several), the look-ups by text, barcode and attribute barcode that run the
// search panel's statement on the shared product list without a dialog, the read of one product
// by id and the list of every active product. Each hands back product descriptors.

#include <QDialog>
#include <QList>

#include <functional>

#include "forms/WheelToKeys.h"
#include "plugin/ProductIntf.h"

class QPushButton;

namespace product {

class TProductDM;
class TProductNavigatorForm;
class TProductViewerForm;
struct ProductSearchValues;

class TGetProductForm : public QDialog
{
    Q_OBJECT
public:
    // MultiSelect: rows of the list can be marked (Ctrl and Shift with a click).
    TGetProductForm(TProductDM &dm, bool MultiSelect, QWidget *parent = nullptr);

    TProductNavigatorForm *FNavigator = nullptr;
    TProductViewerForm *FViewer = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    bool Chosen = false;

    // "&U redu" (and a double click on a row): nothing on an empty list.
    void OKButtonClick();
    // The marked rows' record numbers in the list's order (empty when none is marked).
    QList<int> MarkedRecNos() const;

private:
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

// The descriptor of the shared product list's current row. The tax's name and rate come from
// the tax list (TaxZQ as it is open; the look-ups reopen it once per call).
TProductDesc ProductDescOfCurrent(TProductDM &dm);

// The pickers. Chosen: Desc (Descs: one per marked row in the list's order, or the current row
// when none is marked) and true; cancelled: false, the argument untouched.
bool ProductGet(TProductDM &dm, TProductDesc &Desc, QWidget *parent = nullptr);
bool ProductGet(TProductDM &dm, TProductDescArr &Descs, QWidget *parent = nullptr);
// No dialog: the active products whose barcode (ByBarcode), else code (ByCode), else name
// matches Text by the search panel's rules, ordered by name.
TProductDescArr ProductGet(TProductDM &dm, const QString &Text, bool ByCode, bool ByBarcode);
// No dialog: the one product (active or not) whose barcode matches; false when none or several.
bool ProductGet(TProductDM &dm, const QString &Barcode, TProductDesc &Desc);
// As by barcode; with the one product found, ProductAttributeID becomes the id of its first
// attribute variant that carries the barcode (unchanged when none does).
bool ProductGetAttribute(TProductDM &dm, const QString &Barcode, TProductDesc &Desc, int &ProductAttributeID);
// One statement: the product with its own prices and its tax; false, Desc untouched, when none.
bool ProductGet(TProductDM &dm, int ProductID, int WarehouseID, TProductDesc &Desc);
// One statement: every active product; with WarehouseID > 0 only those stocked there, Amounts
// receiving their quantity there element by element (without a warehouse it is emptied). No
// product: an empty list and Amounts as passed.
TProductDescArr ProductGetAll(TProductDM &dm, int WarehouseID, QList<double> &Amounts);

// Runs the search panel's statement for Values on the shared product list (stock columns of the
// default warehouse, ordered by name), as the panel's find button does, without a panel.
void SearchProductList(TProductDM &dm, const ProductSearchValues &Values);

} // namespace product
