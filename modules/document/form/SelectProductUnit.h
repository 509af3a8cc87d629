#pragma once
// The product look-up popup of the item grid ("Izaberite proizvod") and the look-ups by
// pattern, code, barcode and attribute barcode that open it. The popup searches again on every
// key typed into its search field.

#include <QDialog>
#include <QString>

#include "plugin/ProductIntf.h"

#include "core/ProductLookupLines.h"

class QLineEdit;
class QListView;
class QStringListModel;

namespace document {

class TInvoiceDM;

class TSelectProductForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectProductForm(TInvoiceDM &DM, QWidget *parent = nullptr);

    // Fills the list from Products in the stored layout and selects the first line.
    void FillList();
    // The search field's search: by name, else barcode, else code.
    void SearchAgain(const QString &Text);
    // Enter or a double click: the selected line unless it is none or not available.
    void ChooseSelected();
    int CurrentIndex() const;
    void SetCurrentIndex(int Index);
    QStringList Lines() const;

    QListView *ListBox = nullptr;
    QWidget *BottomPanel = nullptr;
    QLineEdit *SearchNameEdit = nullptr;
    TProductDescArr Products;
    bool Selected = false;
    int SelectedIndex = 0;
    int WarehouseID = 0;
    QString DocType;
    bool OnlyAvailable = false;
    LookupLayout Layout = LookupLayout::PatternOrCode;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void buildForm();

    TInvoiceDM &m_dm;
    QStringListModel *m_model = nullptr;
};

// The look-ups of the item grid. Left and Bottom place the popup's lower left corner on the
// screen. Without the product module: the error box and false.
bool ProductByPattern(TInvoiceDM &DM, const QString &Pattern, int WarehouseID, TProductDesc &Desc, int Left, int Bottom,
                      const QString &DocType, bool OnlyAvailable);
bool ProductByCode(TInvoiceDM &DM, const QString &Code, int WarehouseID, TProductDesc &Desc, int Left, int Bottom,
                   const QString &DocType, bool OnlyAvailable);
bool ProductByBarCode(TInvoiceDM &DM, const QString &Barcode, TProductDesc &Desc, int Left, int Bottom);
bool ProductAttributeByBarCode(TInvoiceDM &DM, const QString &Barcode, TProductDesc &Desc, int &ProductAttributeID,
                               int Left, int Bottom);

} // namespace document
