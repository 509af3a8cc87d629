#pragma once
// "Atributi": the register of product attributes and their values, for management and as a
// picker of one attribute value; and the look-up of an attribute value by ids.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QAction;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace product {

class TProductDM;

class TAttributeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAttributeForm(TProductDM &dm, QWidget *parent = nullptr);

    QTableView *AttributeGrid = nullptr;
    QTableView *ValueGrid = nullptr;
    QToolBar *AttributeNavigator = nullptr;
    QToolBar *ValueNavigator = nullptr;
    QLineEdit *FilterEdit = nullptr;
    QAction *AttributeValueFilter = nullptr;
    QAction *AttributeValueClear = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CloseButton = nullptr;
    bool Chosen = false;

    void AttributeValueFilterExecute();
    void AttributeValueClearExecute();
    void OKButtonClick();
    // Whether the value list shows only the values that begin with the filter's text.
    bool ValuesFiltered() const { return m_filtered; }

private:
    void setFiltered(bool filtered);
    TProductDM &m_dm;
    bool m_filtered = false;
    pel::WheelToKeys::Holder m_wheel;
};

void AttributeManage(TProductDM &dm, QWidget *parent = nullptr);
// ByID: the attribute AttributeID and its value ValueID (false when either is missing, or the
// value belongs to another attribute); otherwise the picker. Found or chosen: Name, Required and
// Value (and, from the picker, AttributeID and ValueID) filled; otherwise all unchanged.
bool GetAttribute(TProductDM &dm, int &AttributeID, QString &Name, bool &Required, bool ByID, QString &Value,
                  int &ValueID, QWidget *parent = nullptr);

} // namespace product
