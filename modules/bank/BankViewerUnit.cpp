/*
 * Shows the list of statements and cash-book days and turns its commands into dialogs. The
 * constructor makes the actions, puts them on the toolbar and in the popup menu, and binds the
 * grid to the data module's statement query. Adding, editing and deleting act on the current
 * record of that shared query: the editor is given no record id, so the query must stand on the
 * right record before OpenEditor runs. A column order the user chose wins over the designed one.
 */
#include "BankViewerUnit.h"

#include <memory>

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "core/CustomDMUnit.h"
#include "core/PelConstUtils.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"

#include "BankAccountUnit.h"
#include "BankDetailUnit.h"
#include "BankDMUnit.h"
#include "BankOptionsUnit.h"
#include "BankPrintMoreUnit.h"
#include "BankResourceStrings.h"
#include "FindStatementItemsUnit.h"

namespace bank {

TBankViewerForm::TBankViewerForm(TBankDM &dm, IConsole *Console, QWidget *parent)
    : TCustomViewerForm(parent)
    , m_dm(dm)
    , m_console(Console)
{
    setObjectName(QStringLiteral("BankViewerForm"));
    // Without a hint the action keeps Qt's default tool tip, its caption. The shortcuts work from
    // anywhere in the window, not just while the list has the focus.
    const auto action = [this](QAction *&a, const char *name, const char *caption, const char *hint,
                               const QKeySequence &shortcut, QStyle::StandardPixmap icon) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        if (hint) {
            a->setToolTip(QString::fromUtf8(hint));
            a->setStatusTip(QString::fromUtf8(hint));
        }
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIcon(style()->standardIcon(icon));
    };
    action(CustomAdd, "CustomAdd", "Dodaj", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Insert), QStyle::SP_FileIcon);
    action(BankStatementAdd, "BankStatementAdd", BANK_STATEMENT_CAPTION, nullptr, {}, QStyle::SP_FileIcon);
    action(CashBookAdd, "CashBookAdd", BANK_CASH_CAPTION, nullptr, {}, QStyle::SP_FileIcon);
    action(BankEdit, "BankEdit", "Uredi", "Uredi izabrani zapis", QKeySequence(Qt::CTRL | Qt::Key_Return),
           QStyle::SP_FileDialogDetailedView);
    action(BankDelete, "BankDelete", "Izbriši", "Izbriši izabrani zapis", QKeySequence(Qt::CTRL | Qt::Key_Delete),
           QStyle::SP_TrashIcon);
    action(BankAccounts, "BankAccounts", "Računi u banci", "Upravljanje računima i izvodima",
           QKeySequence(Qt::CTRL | Qt::Key_R), QStyle::SP_DirIcon);
    action(BankTransaction, "BankTransaction", "Transakcije", "Pretraži bankovne transakcije",
           QKeySequence(Qt::CTRL | Qt::Key_T), QStyle::SP_FileDialogContentsView);
    action(PrintMore, "PrintMore", "Štampaj više", nullptr, {}, QStyle::SP_DialogSaveButton);
    action(BankOptions, "BankOptions", "Opcije", nullptr, QKeySequence(Qt::CTRL | Qt::Key_O),
           QStyle::SP_FileDialogInfoView);

    AddPopupMenu = new QMenu(this);
    AddPopupMenu->setObjectName(QStringLiteral("AddPopupMenu"));
    AddPopupMenu->addAction(BankStatementAdd);
    AddPopupMenu->addAction(CashBookAdd);

    // AddTB does not exist yet at this point; the handler reads it only when the command is
    // triggered. The menu opens at the lower left corner of the button.
    AddAction(CustomAdd, [this] { AddPopupMenu->popup(AddTB->mapToGlobal(QPoint(0, AddTB->height()))); });
    AddTB = new QToolButton(ActionTB);
    AddTB->setObjectName(QStringLiteral("AddTB"));
    AddTB->setDefaultAction(CustomAdd);
    AddTB->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    AddTB->setMinimumSize(47, 36);
    ActionTB->addWidget(AddTB);
    AddAction(BankStatementAdd, [this] { BankAdd(QStringLiteral("I")); });
    AddAction(CashBookAdd, [this] { BankAdd(QStringLiteral("B")); });
    AddAction(BankEdit, [this] { BankEditExecute(); }, true);
    AddAction(BankDelete, [this] { BankDeleteExecute(); }, true);
    ActionTB->addSeparator();
    AddAction(BankAccounts, [this] {
        // The dialog has this form as its parent, but the unique_ptr deletes it as soon as exec
        // returns. Otherwise a closed dialog would stay in memory for each use until the form
        // itself went.
        auto form = std::make_unique<TBankAccountForm>(m_dm, m_console, this);
        form->exec();
    }, true);
    AddAction(BankTransaction, [this] {
        auto form = std::make_unique<TFindStatementItemsForm>(m_dm, m_console, false, this);
        form->exec();
    }, true);
    AddAction(PrintMore, [this] {
        auto form = std::make_unique<TBankPrintMoreForm>(m_dm, this);
        form->exec();
    }, true);
    ActionTB->addSeparator();
    AddAction(BankOptions, [this] {
        auto form = std::make_unique<TOptionsForm>(m_dm, this);
        form->exec();
    }, true);

    auto *add = PopupMenu->addMenu(QStringLiteral("Dodaj"));
    add->addAction(BankStatementAdd);
    add->addAction(CashBookAdd);
    PopupMenu->addAction(BankEdit);
    PopupMenu->addAction(BankDelete);
    PopupMenu->addSeparator();
    PopupMenu->addAction(BankAccounts);
    PopupMenu->addAction(BankTransaction);
    PopupMenu->addAction(PrintMore);
    PopupMenu->addSeparator();
    PopupMenu->addAction(BankOptions);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ColumnsVisibility);

    pel::Query &q = *m_dm.BankStatementZQ;
    q.declareField(QStringLiteral("statementtype")).setDisplayWidth(88);
    q.declareField(QStringLiteral("number")).setDisplayWidth(160);
    q.declareField(QStringLiteral("BankAccount")).setDisplayWidth(160);
    SetDataSet(&q, QStringLiteral("BankStatementDS"));
    // The columns stand in the designed order, not the query's, unless the user kept a layout
    // of their own or moves a column by hand.
    m_keepUserOrder = QFileInfo::exists(LayoutFileName());
    // A model reset can bring back the query's column order, so the designed one is applied again
    // after each.
    connect(DBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this] { ApplyDesignedOrder(); });
    // The signal comes for moves made by code as well as by hand; m_ordering tells them apart.
    // Without it the first call of ApplyDesignedOrder would pass for a user's choice and switch
    // off the later ones.
    connect(DBG->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_ordering)
            m_keepUserOrder = true;
    });
    // A column moved during FormCreate counts as the user's, since m_ordering is false there. The
    // designed order is therefore applied after it and respects what it found.
    FormCreate();
    ApplyDesignedOrder();
}

const QStringList &TBankViewerForm::ColumnOrder()
{
    static const QStringList order = {QStringLiteral("statementtype"), QStringLiteral("statementdate"),
                                      QStringLiteral("number"), QStringLiteral("currency"), QStringLiteral("BankAccount")};
    return order;
}

void TBankViewerForm::ApplyDesignedOrder()
{
    if (m_keepUserOrder)
        return;
    m_ordering = true;
    MoveColumnsToOrder(ColumnOrder());
    m_ordering = false;
}

void TBankViewerForm::OpenEditor(TBankDM &dm, QWidget *Parent)
{
    // The record's type picks the editor, so statementtype must be set before this call. The form
    // must not be touched after ShowModal, as it may already be deleted.
    const QString type = dm.BankStatementZQ->fieldByName(QStringLiteral("statementtype")).asString();
    // The form deletes itself when it closes.
    TBankDetailForm *form = CreateBankForm(type, dm, Parent);
    form->ShowModal();
}

void TBankViewerForm::BankAdd(const QString &StatementType)
{
    pel::Query &q = *m_dm.BankStatementZQ;
    if (!q.isActive())
        q.open();
    // The new record becomes the current one and gets its type at once, because OpenEditor reads
    // it back: BankAdd("B") stores "B", and CreateBankForm is then called with "B".
    q.append();
    q.fieldByName(QStringLiteral("statementtype")).setValue(StatementType);
    OpenEditor(m_dm, this);
}

void TBankViewerForm::BankEditExecute()
{
    pel::Query &q = *m_dm.BankStatementZQ;
    // A closed or empty query has no record to take the statement type from.
    if (!q.isActive() || q.isEmpty())
        return;
    OpenEditor(m_dm, this);
}

void TBankViewerForm::DBGDblClick()
{
    BankEditExecute();
}

void TBankViewerForm::BankDeleteExecute()
{
    pel::Query &q = *m_dm.BankStatementZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    // The record is removed only when this check returns true; otherwise the list stays as it is.
    if (m_dm.CheckFinancialPrecept(true))
        q.remove();
}

} // namespace bank
