#pragma once
// Alternative products: the group of products that can replace the current one. Membership is
// written at once.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QAction;
class QPushButton;

namespace pel {
class DataGrid;
class Query;
}

namespace product {

class TProductDM;

class TAlterProductForm : public QDialog
{
    Q_OBJECT
public:
    TAlterProductForm(TProductDM &dm, int ProductID, QWidget *parent = nullptr);

    // Reads the members of the form's group.
    void OpenGroup();
    void AddGroupExecute();
    void RemoveGroupExecute();
    void UpdateActions();

    int ProductID = -1;
    int GroupID = -1;
    pel::Query *AlterZQ = nullptr;
    pel::DataGrid *AlterDBG = nullptr;
    QAction *AddGroup = nullptr;
    QAction *RemoveGroup = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

int AlternativesManage(TProductDM &dm, int ProductID, QWidget *parent = nullptr);

} // namespace product
