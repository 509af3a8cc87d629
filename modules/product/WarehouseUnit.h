#pragma once
// "Magacini": the warehouses as a list, a picker and a look-up by id; "&Podrazumevani" makes the
// current warehouse the default, and the buttons lead to the stock lists of a warehouse.

#include <QDialog>

#include <functional>

#include "forms/WheelToKeys.h"
#include "plugin/WarehouseIntf.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace product {

class TProductDM;

// The search of the list: leading "%" signs make it a "contains" search, otherwise names must
// begin with the text; anything from a remaining "%" on is cut off; letter case does not count.
// The index of the first matching name, -1 when none.
int FindWarehouseName(const QStringList &names, const QString &searchText);

class TWarehouseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWarehouseForm(TProductDM &dm, QWidget *parent = nullptr);

    QTableView *DBGrid = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QPushButton *SearchButton = nullptr;
    QCheckBox *ActiveCB = nullptr;
    QPushButton *OKButton = nullptr, *CloseButton = nullptr, *DefaultButton = nullptr;
    QPushButton *StockButton = nullptr, *StockCardButton = nullptr, *StockAttributeButton = nullptr,
                *StockAmountButton = nullptr, *TurnoverButton = nullptr, *StocksButton = nullptr,
                *SalesBookButton = nullptr;
    // The entries of "La&ger (količine)": current stock and stock-card quantities.
    QMenu *StockAmountMenu = nullptr;
    bool Chosen = false;

    void ActiveCBClick();
    void DefaultButtonClick();
    void SearchButtonClick();
    void OKButtonClick();
    // "KEP/PK-1": the sales book wizard on the current warehouse, through the console.
    void SalesBookButtonClick();
    // Restriction of the list buttons: with OnlyLocalDefaultWarehouseProds on and a local default
    // warehouse name set, only that warehouse (exact name).
    bool ListAllowed() const;

    static std::function<int(QDialog &)> ShowModal;
    // The columns whose values are chosen from a pick list only.
    static const QStringList &CodedColumns();

protected:
    // Typed characters and Delete (without Ctrl) do nothing in the coded columns.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpPickLists();
    void openList();
    void listButton(const char *form, bool restricted);
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

void WarehouseManage(TProductDM &dm, QWidget *parent = nullptr);
// ByID: the warehouse with Desc.WarehouseID (inactive ones too); otherwise the picker.
bool GetWarehouse(TProductDM &dm, TWarehouseDesc &Desc, bool ByID, QWidget *parent = nullptr);

} // namespace product
