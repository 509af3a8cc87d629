#pragma once
// The products that use the current product as a component (the module's ProductProductsZQ).

#include <QDialog>

#include "forms/WheelToKeys.h"

class QPushButton;

namespace pel {
class DataGrid;
}

namespace product {

class TProductDM;

class TProductProductsForm : public QDialog
{
    Q_OBJECT
public:
    TProductProductsForm(TProductDM &dm, int ProductID, const QString &ProductName, QWidget *parent = nullptr);

    int ProductID = -1;
    QString ProductName;
    pel::DataGrid *ProductsDBG = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace product
