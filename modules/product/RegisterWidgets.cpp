#include "RegisterWidgets.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

#include <functional>

#include "forms/DBNavigatorBar.h"
#include "platform/Command.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

namespace product {

QToolBar *MakeListNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName)
{
    return pel::MakeDBNavigator(DataSet, parent, ObjectName);
}

TPrimaryRowDelegate::TPrimaryRowDelegate(pel::DataSet &DataSet, QObject *parent)
    : QStyledItemDelegate(parent), m_dataSet(DataSet)
{
}

bool TPrimaryRowDelegate::IsPrimaryRow(int row) const
{
    if (!m_dataSet.isActive())
        return false;
    const int status = m_dataSet.fieldNames().indexOf(QStringLiteral("status"));
    return status >= 0 && m_dataSet.valueAt(row, status).toString() == QLatin1String("primary");
}

void TPrimaryRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (IsPrimaryRow(index.row()))
        option->backgroundBrush = QColor(0xC0, 0xC0, 0xC0);
}

} // namespace product
