#pragma once
// The packaging that goes with a product: rows of the module's ProductPackagingZQ, kept in its
// cache until the product card saves or drops them.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QPushButton;
class QTableView;

namespace pel {
class DataGrid;
}

namespace product {

class TProductDM;

class TProductPackagingForm : public QDialog
{
    Q_OBJECT
public:
    // The product's id and name are kept: the product picker moves the shared product list.
    TProductPackagingForm(TProductDM &dm, int ProductID, const QString &ProductName, QWidget *parent = nullptr);

    void AddPackagingExecute();
    void PrintExecute();

    int ProductID = -1;
    QString ProductName;
    pel::DataGrid *PackagingDBG = nullptr;
    QPushButton *AddPackagingButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

// Runs the grid-printing wizard over Grid with the title "<Caption> - <ProductName>".
void PrintProductGrid(TProductDM &dm, QTableView *Grid, const QString &Caption, const QString &ProductName);

} // namespace product
