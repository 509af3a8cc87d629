/*
 * Edits four rebate fields of one category in a grid bound to the data module's CategoryPrZQ.
 * CategoryPrRebateManage opens the category's row first, then the dialog shows it, with the
 * navigator offering just post and cancel. An event filter on the grid holds back the keys that
 * would leave or delete the row.
 */
#include "CategoryPrRebateUnit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/DataSetModel.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "RegisterWidgets.h"

namespace product {

TCategoryPrRebateForm::TCategoryPrRebateForm(TProductDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("CategoryPrRebateForm"));
    setWindowTitle(QStringLiteral("Rabat"));
    pel::Query &q = *m_dm.CategoryPrZQ;
    if (!q.isActive())
        q.open();

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    auto *model = new pel::DataSetModel(&q, DBGrid);
    // Typing goes into the query's fields through the model, so the grid needs no code of its own
    // to store values.
    model->setEditable(true);
    DBGrid->setModel(model);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ShowGridColumns(DBGrid, {QStringLiteral("maxrebate"), QStringLiteral("maxmargin"), QStringLiteral("webrebate"),
                             QStringLiteral("b2brebate")});
    DBGrid->installEventFilter(this);

    Navigator = MakeListNavigator(q, this, QStringLiteral("Navigator"), {QStringLiteral("Post"), QStringLiteral("Cancel")});
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Navigator);
    layout->addWidget(DBGrid);
    layout->addLayout(buttons);
    resize(460, 160);
}

bool TCategoryPrRebateForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true ends the event before the grid sees it. Down and Tab are stopped with or
        // without modifiers, while Delete is stopped only together with Ctrl; a plain Delete
        // passes on.
        if ((key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) || key->key() == Qt::Key_Tab
            || key->key() == Qt::Key_Down)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

int CategoryPrRebateManage(TProductDM &dm, int CategoryID, QWidget *parent)
{
    // Comes before the form, whose constructor opens the query only if it is still closed.
    dm.OpenCategoryPr(CategoryID, false);
    TCategoryPrRebateForm form(dm, parent);
    return form.exec();
}

} // namespace product
