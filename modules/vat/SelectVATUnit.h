#pragma once
// The chooser among several VAT records of one document or statement item.

#include <QDialog>

#include "platform/DataSetModel.h"
#include "forms/WheelToKeys.h"

class QPushButton;

namespace pel {
class DataSet;
}

namespace vat {

class TSelectVATForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectVATForm(pel::DataSet &Records, QWidget *parent = nullptr);
    // "&U redu" and a double click: confirms unless the list is empty.
    void OKButtonClick();

    pel::DataGrid *DBG = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    pel::DataSet &m_records;
    pel::WheelToKeys::Holder m_wheel;
};

// Shows the chooser over the records; true when a row was confirmed (it is the current one).
bool SelectVATItem(pel::DataSet &Records, QWidget *Parent);

// Shows only the named fields of a grid, in that order.
void ShowGridColumns(pel::DataGrid &Grid, const QStringList &Fields);

} // namespace vat
