#include "RegisterWidgets.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

#include <functional>

#include "platform/Command.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

namespace product {

QToolBar *MakeListNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(ObjectName);
    pel::DataSet *ds = &DataSet;
    const struct
    {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        std::function<void()> work;
    } buttons[] = {
        {"First", "Prvi", QStyle::SP_MediaSkipBackward, [ds] { ds->first(); }},
        {"Prior", "Prethodni", QStyle::SP_MediaSeekBackward, [ds] { ds->prior(); }},
        {"Next", "Sledeći", QStyle::SP_MediaSeekForward, [ds] { ds->next(); }},
        {"Last", "Poslednji", QStyle::SP_MediaSkipForward, [ds] { ds->last(); }},
        {"Insert", "Dodaj", QStyle::SP_FileIcon, [ds] { ds->append(); }},
        {"Delete", "Izbriši", QStyle::SP_TrashIcon, [ds] {
             if (!ds->isEmpty())
                 ds->remove();
         }},
        {"Post", "Snimi", QStyle::SP_DialogApplyButton, [ds] {
             if (ds->isEditing())
                 ds->post();
         }},
        {"Cancel", "Otkaži izmenu", QStyle::SP_DialogCancelButton, [ds] {
             if (ds->isEditing())
                 ds->cancel();
         }},
    };
    for (const auto &b : buttons) {
        QAction *a = bar->addAction(bar->style()->standardIcon(b.icon), QString::fromUtf8(b.hint));
        a->setObjectName(ObjectName + QLatin1String(b.name));
        auto work = b.work;
        QObject::connect(a, &QAction::triggered, bar, pel::Command([ds, work] {
                             if (ds->isActive())
                                 work();
                         }));
    }
    return bar;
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
