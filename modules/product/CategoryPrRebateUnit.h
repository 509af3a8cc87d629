#pragma once
// "Rabat": the rebate limits of one product category (maximum rebate and margin, web and B2B
// rebates), edited in place on the category's own row.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QPushButton;
class QTableView;
class QToolBar;

namespace product {

class TProductDM;

class TCategoryPrRebateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCategoryPrRebateForm(TProductDM &dm, QWidget *parent = nullptr);

    QTableView *DBGrid = nullptr;
    QToolBar *Navigator = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    // The one row can be neither deleted nor left for a new one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

// Reopens the category's row and shows its rebate editor; the dialog's result.
int CategoryPrRebateManage(TProductDM &dm, int CategoryID, QWidget *parent = nullptr);

} // namespace product
