#pragma once
// The product module's list view: the shared product list in a grid and the module's commands.

#include <QDialog>

#include <functional>

#include "forms/CustomViewerUnit.h"

class QAction;

namespace product {

class TProductDM;

class TProductViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    explicit TProductViewerForm(TProductDM &dm, QWidget *parent = nullptr);

    void ProductAddExecute();
    void ProductEditExecute();
    void ProductDeleteExecute();
    void CategoryActionExecute();
    void TaxActionExecute();
    void WarehouseActionExecute();
    void AlternativesActionExecute();
    void AttributeActionExecute();
    void ProductOptionsExecute();
    void DBGDblClick() override;

    // The forms the commands open: the product card on the current row and the registers. The
    // product package's later forms plug in here; without one the command tells the user.
    std::function<void()> OpenProductCard;
    std::function<void()> CatManage, TaxManage, WarehouseManage, AttributeManage;
    // A double click on a row runs this instead of opening the card (the product picker confirms).
    std::function<void()> OnRowDblClick;

    QAction *ProductAdd = nullptr;
    QAction *ProductEdit = nullptr;
    QAction *ProductDelete = nullptr;
    QAction *CategoryAction = nullptr;
    QAction *TaxAction = nullptr;
    QAction *WarehouseAction = nullptr;
    QAction *AlternativesAction = nullptr;
    QAction *AttributeAction = nullptr;
    QAction *ProductOptions = nullptr;

    // The designed column order: field names as the grid shows them.
    static const QStringList &ColumnOrder();
    // Modal dialogs are shown through this (tests answer them instead).
    static std::function<int(QDialog &)> ShowModal;

private:
    void ApplyDesignedOrder();
    TProductDM &m_dm;
    bool m_keepUserOrder = false;
    bool m_ordering = false;
};

} // namespace product
