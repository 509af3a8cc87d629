#pragma once
// Widget helpers shared by the register lists of the product module (taxes, warehouses).

#include <QStyledItemDelegate>

class QToolBar;
class QWidget;

namespace pel {
class DataSet;
}

namespace product {

// The data navigator of an editable list: first, prior, next, last, insert, delete, post, cancel.
QToolBar *MakeListNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName);

// Draws the row whose `status` is "primary" (the register's default) on a silver background.
class TPrimaryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TPrimaryRowDelegate(pel::DataSet &DataSet, QObject *parent);
    bool IsPrimaryRow(int row) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    pel::DataSet &m_dataSet;
};

} // namespace product
