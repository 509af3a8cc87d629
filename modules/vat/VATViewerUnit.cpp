/*
 * Shows the VAT records of the shared query VATItemZQ in a grid and runs the commands on them. The
 * constructor makes the actions first, then places them on the toolbar and in the popup menu, and
 * lastly binds the query and arranges the columns. Adding and editing both end in ShowVATDetail,
 * which works on the query's current record, so no record is passed between the forms. Two flags
 * decide whether the designed column order or the user's own applies.
 */
#include "VATViewerUnit.h"

#include <memory>

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

#include "platform/DataSetModel.h"
#include "platform/Query.h"

#include "ReportVATUnit.h"
#include "VATDMUnit.h"
#include "VATDetailUnit.h"
#include "VATOptionsUnit.h"

namespace vat {

void ShowVATDetail(TVATDM &dm, IConsole *Console, QWidget *Parent)
{
    // The form deletes itself when it closes.
    auto *form = new TVATDetailForm(dm, Console, Parent);
    form->ShowModal();
}

TVATViewerForm::TVATViewerForm(TVATDM &dm, IConsole *Console, QWidget *parent)
    : TCustomViewerForm(parent)
    , m_dm(dm)
    , m_console(Console)
{
    setObjectName(QStringLiteral("VATViewerForm"));
    // The action is taken as a reference to the pointer, so the lambda fills the member itself.
    // These calls have to come before AddAction and the popup menu, which use the members.
    const auto action = [this](QAction *&a, const char *name, const char *caption, const QKeySequence &shortcut,
                               QStyle::StandardPixmap icon) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        // The shortcut works wherever the focus is in the window, not just in the grid.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIcon(style()->standardIcon(icon));
    };
    action(VATAdd, "VATAdd", "Dodaj", QKeySequence(Qt::CTRL | Qt::Key_Insert), QStyle::SP_FileIcon);
    action(VATEdit, "VATEdit", "Uredi", QKeySequence(Qt::CTRL | Qt::Key_Return), QStyle::SP_FileDialogDetailedView);
    action(VATDelete, "VATDelete", "Izbriši", QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon);
    action(VATReport, "VATReport", "Izveštaj", QKeySequence(Qt::CTRL | Qt::Key_I), QStyle::SP_FileDialogContentsView);
    action(VATOptions, "VATOptions", "Opcije", QKeySequence(Qt::CTRL | Qt::Key_O), QStyle::SP_FileDialogInfoView);

    AddAction(VATAdd, [this] { VATAddExecute(); }, true);
    AddAction(VATEdit, [this] { VATEditExecute(); }, true);
    AddAction(VATDelete, [this] { VATDeleteExecute(); }, true);
    ActionTB->addSeparator();
    AddAction(VATReport, [this] { VATReportExecute(); }, true);
    ActionTB->addSeparator();
    AddAction(VATOptions, [this] { VATOptionsExecute(); }, true);

    PopupMenu->addAction(VATAdd);
    PopupMenu->addAction(VATEdit);
    PopupMenu->addAction(VATDelete);
    PopupMenu->addSeparator();
    PopupMenu->addAction(VATReport);
    PopupMenu->addSeparator();
    PopupMenu->addAction(VATOptions);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ColumnsVisibility);

    pel::Query &q = *m_dm.VATItemZQ;
    // Widths are set on the query's fields before the grid is bound to it. The fields vatdate,
    // value and vat have no entry and keep their default width.
    const struct { const char *field; int width; } widths[] = {
        {"direction", 48}, {"vattype", 144}, {"vatrate", 44}, {"document", 60},
        {"statement", 60}, {"Partner", 60},  {"description", 92}, {"Extra", 72}};
    for (const auto &w : widths)
        q.declareField(QString::fromLatin1(w.field)).setDisplayWidth(w.width);
    SetDataSet(&q, QStringLiteral("VATItemDS"));
    // The columns stand in the designed order, not the query's, unless the user kept a layout
    // of their own or moves a column by hand.
    m_keepUserOrder = QFileInfo::exists(LayoutFileName());
    // A model reset can lay the columns out afresh, so the designed order is applied again after
    // it.
    connect(DBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this] { ApplyDesignedOrder(); });
    connect(DBG->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        // Moving columns from code emits sectionMoved too. Without this test the form's own
        // ordering would count as a user's move and switch the designed order off for good.
        if (!m_ordering)
            m_keepUserOrder = true;
    });
    FormCreate();
    ApplyDesignedOrder();
}

const QStringList &TVATViewerForm::ColumnOrder()
{
    static const QStringList order = {
        QStringLiteral("direction"), QStringLiteral("vattype"),   QStringLiteral("vatdate"),
        QStringLiteral("vatrate"),   QStringLiteral("value"),     QStringLiteral("vat"),
        QStringLiteral("document"),  QStringLiteral("statement"), QStringLiteral("Partner"),
        QStringLiteral("description"), QStringLiteral("Extra")};
    return order;
}

void TVATViewerForm::ApplyDesignedOrder()
{
    if (m_keepUserOrder)
        return;
    // The header emits its signal during the call, so the flag needs to be up just around it.
    m_ordering = true;
    MoveColumnsToOrder(ColumnOrder());
    m_ordering = false;
}

// Opens the list if no search has done so yet, since a record can be appended only to an open
// query. The new record stays unposted and goes to the editor by the same path as an existing one.
void TVATViewerForm::VATAddExecute()
{
    pel::Query &q = *m_dm.VATItemZQ;
    if (!q.isActive())
        q.open();
    q.append();
    VATEditExecute();
}

void TVATViewerForm::VATEditExecute()
{
    pel::Query &q = *m_dm.VATItemZQ;
    // An empty list has nothing to edit, except right after VATAddExecute: the appended first
    // record is in edit state and must pass even if the query still counts as empty.
    if (!q.isActive() || (q.isEmpty() && !q.isEditing()))
        return;
    ShowVATDetail(m_dm, m_console, this);
}

void TVATViewerForm::VATDeleteExecute()
{
    pel::Query &q = *m_dm.VATItemZQ;
    // A closed or empty query has no current record to remove.
    if (!q.isActive() || q.isEmpty())
        return;
    q.remove();
}

void TVATViewerForm::VATReportExecute()
{
    // exec returns after the dialog closes, and the unique_ptr then frees the form at once instead
    // of leaving it to its parent.
    auto form = std::make_unique<TReportVATForm>(m_dm, m_console, this);
    form->exec();
}

void TVATViewerForm::VATOptionsExecute()
{
    auto form = std::make_unique<TOptionsForm>(m_dm, this);
    form->exec();
}

void TVATViewerForm::DBGDblClick()
{
    VATEditExecute();
}

} // namespace vat
