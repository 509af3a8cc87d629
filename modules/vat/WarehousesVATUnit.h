#pragma once
// "Magacini": the warehouse filter of the VAT books.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace vat {

class TVATDM;

class TWarehousesVATForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWarehousesVATForm(TVATDM &dm, QWidget *parent = nullptr);
    // "&U redu": the filter takes the choice.
    void OKButtonClick();
    void CheckAll(bool Checked);

    QRadioButton *IncludeRB = nullptr;
    QRadioButton *ExcludeRB = nullptr;
    QListWidget *WarehouseCLB = nullptr;
    QPushButton *SelectAllButton = nullptr;
    QPushButton *UnselectAllButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    TVATDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace vat
