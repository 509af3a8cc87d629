#pragma once
// The stock views: "Magacinska kartica" and "Robna kartica" of one product in one warehouse,
// the stock lists read from the warehouse rows and from the stock cards, the turnover of a
// period and the stock-state export for the health-insurance fund. Each form is modal, frees
// itself when closed and hands its work to the services of StockViews.h.

#include <QDialog>

#include <tuple>
#include <vector>

#include "forms/WheelToKeys.h"

#include "StockViews.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pel {
class DataGrid;
class DataSet;
class MemTable;
class Query;
} // namespace pel

namespace product {

class TProductDM;

// The shared frame of the stock views: the grid, "Š&tampaj" and "&Zatvori".
class TStockViewForm : public QDialog
{
    Q_OBJECT
public:
    TStockViewForm(TProductDM &dm, const char *objectName, QWidget *parent);

    pel::DataGrid *DBGrid = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

    // The grid-printing wizard over this form's grid.
    void PrintGrid(const QString &header);
    // The product card of the row's product at the default warehouse.
    void OpenProduct(int productID);

protected:
    // "Od/Do datuma" with its "..." button; the edit holds "yyyy-mm-dd".
    QLineEdit *addDateEdit(QLayout *row, const char *caption, const char *name, const QDate &value);
    // Fields of a memory table (name, type, caption, display format); a field without a
    // caption is hidden. Every shown field gets its "A" and "D" index.
    void defineTable(pel::MemTable &table, const QList<std::tuple<const char *, QMetaType::Type, int, const char *, const char *>> &defs);
    void setGridDataSet(pel::DataSet *ds, bool sortable);
    // The hourglass for the life of the returned guard.
    struct Busy
    {
        Busy();
        ~Busy();
    };
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    TProductDM &m_dm;

private:
    pel::WheelToKeys::Holder m_wheel;
};

// ---- cards ----
class TCardForm : public TStockViewForm
{
    Q_OBJECT
public:
    TCardForm(TProductDM &dm, bool stockCard, QWidget *parent);
    QLineEdit *FromDateEdit = nullptr, *ToDateEdit = nullptr;
    QPushButton *ShowButton = nullptr;
    pel::MemTable *CardCDS = nullptr;
    int ProductID = 0, WarehouseID = 0;
    QString ProductName, ProductCode, WarehouseName;

    void ShowButtonClick();
    void GridDblClick();
    QString Header() const;
    QString Title() const;

protected:
    virtual void fill(const TCardList &list) = 0;
    bool m_stockCard;
};

class TWareHistoryForm : public TCardForm
{
    Q_OBJECT
public:
    explicit TWareHistoryForm(TProductDM &dm, QWidget *parent = nullptr);
    QLabel *TotalInLabel = nullptr, *TotalOutLabel = nullptr, *BalanceLabel = nullptr;
    void PrintButtonClick();

protected:
    void fill(const TCardList &list) override;
};

class TStockHistoryForm : public TCardForm
{
    Q_OBJECT
public:
    explicit TStockHistoryForm(TProductDM &dm, QWidget *parent = nullptr);
    QLabel *AveragePriceLabel = nullptr;
    void PrintButtonClick();

protected:
    void fill(const TCardList &list) override;
};

// The cards of the product and warehouse the product card is on (ProductZQ, ProductWarehouseZQ).
void OpenWareHistory(TProductDM &dm, QWidget *parent = nullptr);
void OpenStockHistory(TProductDM &dm, QWidget *parent = nullptr);

// ---- stock lists from the warehouse rows ----
class TInventoryListForm : public TStockViewForm
{
    Q_OBJECT
public:
    enum Kind { Warehouse, AllWarehouses, Attribute };
    TInventoryListForm(TProductDM &dm, Kind kind, int warehouseID, const QString &warehouseName, QWidget *parent);
    QCheckBox *ExcludeServicesCB = nullptr, *ExcludeZeroCB = nullptr;
    QPushButton *ShowButton = nullptr;
    QLabel *TotalLabel = nullptr;
    pel::Query *InventoryZQ = nullptr;

    void ShowButtonClick();

private:
    Kind m_kind;
    int m_warehouseID;
};

class TInventoryForm : public TInventoryListForm
{
    Q_OBJECT
public:
    TInventoryForm(TProductDM &dm, int id, const QString &name, QWidget *parent = nullptr)
        : TInventoryListForm(dm, Warehouse, id, name, parent)
    {
    }
};
class TInventoryAllWarehousesForm : public TInventoryListForm
{
    Q_OBJECT
public:
    explicit TInventoryAllWarehousesForm(TProductDM &dm, QWidget *parent = nullptr)
        : TInventoryListForm(dm, AllWarehouses, 0, {}, parent)
    {
    }
};
class TInventoryAttributeForm : public TInventoryListForm
{
    Q_OBJECT
public:
    TInventoryAttributeForm(TProductDM &dm, int id, const QString &name, QWidget *parent = nullptr)
        : TInventoryListForm(dm, Attribute, id, name, parent)
    {
    }
};

void OpenWarehouseInventory(TProductDM &dm, int WarehouseID, const QString &WarehouseName, QWidget *parent = nullptr);
void OpenInventoryAllWarehouses(TProductDM &dm, QWidget *parent = nullptr);
void OpenWarehouseInventoryAttribute(TProductDM &dm, int WarehouseID, const QString &WarehouseName,
                                     QWidget *parent = nullptr);

// ---- stock-card lists ----
class TInventoryStockPriceForm : public TStockViewForm
{
    Q_OBJECT
public:
    TInventoryStockPriceForm(TProductDM &dm, int warehouseID, const QString &warehouseName, QWidget *parent = nullptr);
    QLineEdit *ToDateEdit = nullptr;
    QPushButton *ShowButton = nullptr;
    QLabel *TotalLabel = nullptr;
    pel::MemTable *InventoryCDS = nullptr;
    void ShowButtonClick();

private:
    int m_warehouseID;
};

class TInventoryQuantityForm : public TStockViewForm
{
    Q_OBJECT
public:
    TInventoryQuantityForm(TProductDM &dm, int scope, const QString &warehouseName, QWidget *parent = nullptr);
    QLineEdit *ToDateEdit = nullptr;
    QPushButton *ShowButton = nullptr, *ExportButton = nullptr;
    pel::MemTable *InventoryCDS = nullptr;
    void ShowButtonClick();
    // "Izvezi za RFZO".
    void ExportButtonClick();
    // The file text from the rows as the list shows them now.
    QByteArray GetRFZO(const QString &CompanyNumber, const QList<int> &CategoryIDs);
    // The date of the rows shown (empty before the first "&Prikaži").
    QString ShownDate() const { return m_shownDate; }

private:
    int m_scope;
    QString m_shownDate;
};

class TTurnoverAllWarehousesForm : public TStockViewForm
{
    Q_OBJECT
public:
    explicit TTurnoverAllWarehousesForm(TProductDM &dm, QWidget *parent = nullptr);
    QLineEdit *FromDateEdit = nullptr, *ToDateEdit = nullptr;
    QComboBox *WarehouseCB = nullptr;
    QCheckBox *ExcludeServicesCB = nullptr;
    QPushButton *ShowButton = nullptr;
    pel::MemTable *TurnoverCDS = nullptr;
    void ShowButtonClick();
};

void OpenInventoryStockPrice(TProductDM &dm, int WarehouseID, const QString &WarehouseName, QWidget *parent = nullptr);
// Scope: a warehouse id, < 0 the retail warehouses, 0 all warehouses.
void OpenInventoryQuantity(TProductDM &dm, int Scope, const QString &WarehouseName, QWidget *parent = nullptr);
void OpenTurnoverAllWarehouses(TProductDM &dm, QWidget *parent = nullptr);

} // namespace product
