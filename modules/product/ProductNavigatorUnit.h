#pragma once
// The product module's search panel: builds the shared product list's statement from the values
// entered and chooses the warehouse whose stock and prices the list shows.

#include <functional>

#include "forms/CustomNavigatorUnit.h"

#include "ProductServices.h"

namespace product {

class TProductDM;

class TProductNavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    explicit TProductNavigatorForm(TProductDM &dm, QWidget *parent = nullptr);

    void SetSearchProps() override;
    QString ParseSQL() override;
    // The find step reads the list a page of this many rows at a time.
    static constexpr int SearchPageRows = 500;
    void FindButtonClick() override;
    // The button of the category or warehouse key.
    void SearchVLEEditButtonClick(const QString &key);

    bool SearchPropsSet() const { return m_propsSet; }
    int WarehouseID() const { return m_warehouseID; }
    void SetWarehouse(int id, const QString &name);
    ProductSearchValues Values() const;
    // The warehouse the stock columns show after the last ParseSQL.
    int StockWarehouseID() const { return m_stockWarehouseID; }

    // The pickers of the category and warehouse keys (the category tree and warehouse list are
    // forms of their own; without one the key tells the user so).
    std::function<bool(QString &paths)> PickCategories;
    std::function<bool(int &id, QString &name)> PickWarehouse;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The search of the keys' values (what ParseSQL writes out); sets the panel's warehouse and
    // the stock columns' captions.
    ProductSearchPlan SearchPlan();

    TProductDM &m_dm;
    int m_warehouseID = 0;
    int m_stockWarehouseID = 0;
    bool m_propsSet = false;
};

} // namespace product
