/*
 * Builds a tool bar from a table of eight actions. A triggered action passes through pel::Command,
 * checks that the dataset is active, and only then runs the work of its table row. The actions
 * keep a plain pointer to the dataset, so the dataset must outlive the bar.
 */
#include "forms/DBNavigatorBar.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

#include "platform/Command.h"
#include "platform/DataSet.h"

namespace pel {

QToolBar *MakeDBNavigator(DataSet &DataSet, QWidget *parent, const QString &ObjectName,
                          std::function<void(pel::DataSet &)> Remove)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(ObjectName);
    // The parameter hides the class name, hence the qualified type; the lambdas copy this pointer.
    pel::DataSet *ds = &DataSet;
    if (!Remove)
        Remove = [](pel::DataSet &d) {
            if (!d.isEmpty())
                d.remove();
        };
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
        {"Delete", "Izbriši", QStyle::SP_TrashIcon, [ds, Remove] { Remove(*ds); }},
        {"Post", "Snimi", QStyle::SP_DialogApplyButton, [ds] {
             // Outside an edit there is nothing to post, so the click does nothing.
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
        // Copied because b refers to the local table, which is gone by the time the action fires.
        auto work = b.work;
        // With the bar as context, the connection ends when the bar is destroyed.
        QObject::connect(a, &QAction::triggered, bar, pel::Command([ds, work] {
                             if (ds->isActive())
                                 work();
                         }));
    }
    return bar;
}

} // namespace pel
