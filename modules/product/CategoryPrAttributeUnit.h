#pragma once
// "Atributi" of one product category: the attributes its products describe themselves with (at
// most five), added from the attribute register.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QPushButton;
class QTableView;
class QToolBar;

namespace product {

class TProductDM;

// The most attributes one category carries.
inline constexpr int MaxCategoryAttributes = 5;

class TCategoryPrAttributeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCategoryPrAttributeForm(TProductDM &dm, QWidget *parent = nullptr);

    QTableView *DBGrid = nullptr;
    QToolBar *Navigator = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *CloseButton = nullptr;

    // "Dodaj": an attribute from the register's picker, stored at once.
    void AddButtonClick();

private:
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

// Reopens the category's row and attribute list and shows the editor; the dialog's result.
int CategoryPrAttributeManage(TProductDM &dm, int CategoryID, QWidget *parent = nullptr);

} // namespace product
