/*
 * Shows three modal dialogs in which the user picks one of the company's own bank accounts, a bank
 * statement or a partner's account. The first is also the editor of the own accounts, where one
 * can be made primary and the list printed. A dialog hands back only whether something was chosen;
 * the choice itself is the current row of the data set it worked on. The functions at the end of
 * each part therefore run the dialog, check Chosen() and then read the fields from that row,
 * before anything else moves the cursor. On cancel they return false and leave the output
 * arguments untouched.
 */
#include "BankAccountUnit.h"

#include <memory>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "forms/CustomViewerUnit.h"
#include "forms/DialogButtons.h"
#include "forms/RunCommand.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"

#include "BankDMUnit.h"
#include "BankNavigatorUnit.h"
#include "BankResourceStrings.h"
#include "forms/SearchRowEditors.h"
#include "BankServices.h"
#include "BankViewerUnit.h"

namespace bank {

namespace {

// The primary account's row on silver.
class PrimaryRowDelegate : public QStyledItemDelegate
{
public:
    // Only a reference is kept, so the data set must outlive the delegate.
    PrimaryRowDelegate(pel::DataSet &ds, QObject *parent) : QStyledItemDelegate(parent), m_ds(ds) {}
    // The base class fills the option first, and the silver then replaces whatever background it
    // set. The status is read by row number and not through the current record, so painting does
    // not move the cursor.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        pel::Field *status = m_ds.findField(QStringLiteral("status"));
        if (status && m_ds.valueAt(index.row(), status->index()).toString() == QLatin1String("primary"))
            option->backgroundBrush = QColor(0xC0, 0xC0, 0xC0);
    }

private:
    pel::DataSet &m_ds;
};

} // namespace

// Builds the window, then gives the shared account query its SQL and field settings, opens it and
// attaches the grid. The query belongs to the data module, so its SQL, its settings and its
// current row remain after the form is gone.
TBankAccountForm::TBankAccountForm(TBankDM &dm, IConsole *Console, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_console(Console)
{
    setObjectName(QStringLiteral("BankAccountForm"));
    setWindowTitle(QStringLiteral("Računi u banci"));
    resize(900, 420);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    pel::Query &q = *m_dm.BankAccountZQ;
    // Makes one button of the top row. The handlers capture q by reference, which binds to the
    // query itself and not to the local name, so they stay valid after the constructor has
    // returned.
    const auto navButton = [&](const char *name, const QString &text, const std::function<void()> &work) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so without this Enter could trigger the
        // focused or first such button, even an insert or a delete.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, pel::Command(work));
        top->addWidget(b);
    };
    navButton("FirstButton", QStringLiteral("|<"), [&q] { q.first(); });
    navButton("PriorButton", QStringLiteral("<"), [&q] { q.prior(); });
    navButton("NextButton", QStringLiteral(">"), [&q] { q.next(); });
    navButton("LastButton", QStringLiteral(">|"), [&q] { q.last(); });
    navButton("InsertButton", QStringLiteral("+"), [&q] { q.insert(); });
    navButton("DeleteButton", QStringLiteral("-"), [&q] {
        if (!q.isEmpty())
            q.remove();
    });
    // Post and cancel make sense only during an edit or insert; otherwise a click does nothing.
    navButton("PostButton", QStringLiteral("✓"), [&q] {
        if (q.isEditing())
            q.post();
    });
    navButton("CancelEditButton", QStringLiteral("✗"), [&q] {
        if (q.isEditing())
            q.cancel();
    });
    top->addStretch(1);
    DefaultButton = new QPushButton(QStringLiteral("Podrazumevani"), this);
    DefaultButton->setObjectName(QStringLiteral("DefaultButton"));
    DefaultButton->setAutoDefault(false);
    top->addWidget(DefaultButton);
    layout->addLayout(top);

    BankAccountDBG = new pel::DataGrid(this);
    BankAccountDBG->setObjectName(QStringLiteral("BankAccountDBG"));
    layout->addWidget(BankAccountDBG, 1);

    auto *bottom = new QHBoxLayout;
    PrintButton = new QPushButton(QStringLiteral("Štampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setAutoDefault(false);
    bottom->addWidget(PrintButton);
    bottom->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // OK exists only for choosing an account. GetBankAccount shows it, and the double-click
    // handler tests its visibility, so without it a double-click chooses nothing.
    OKButton->hide();
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    bottom->addWidget(OKButton);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DefaultButton, &QPushButton::clicked, this, pel::Command([this] { DefaultButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    connect(BankAccountDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this](const QModelIndex &) {
        if (OKButton->isVisible())
            OKButtonClick();
    }));

    // FormCreate: balances are sums of the own accounts' items unless the company hides them;
    // the available amount is worked out by the server, so opening writes nothing.
    q.close();
    // Drops an order left in the shared query from earlier use before the SQL is replaced.
    q.setSort(QString());
    const bool hide = m_dm.HideAccountBalance;
    if (hide)
        q.setSql(QString::fromUtf8(OWN_ACCOUNT_PLAIN_SELECT));
    else
        q.setSql(QStringLiteral("SELECT ba.*, SUM(bsi.credit - bsi.debit) AS balance, IFNULL(SUM(bsi.credit - "
                                "bsi.debit), 0) + ba.overdraft AS available FROM bankaccount AS ba LEFT JOIN bankstatement "
                                "AS bs ON bs.bankaccountid = ba.bankaccountid LEFT JOIN bankstatementitem AS bsi ON "
                                "bsi.bankstatementid = bs.bankstatementid WHERE ba.partnerid IS NULL GROUP BY "
                                "ba.bankaccountid"));
    // Hidden fields stay in the data set: the code below reads bankaccountid and status from it.
    for (const char *hidden : {"bankaccountid", "partnerid", "status", "accountnorm"})
        q.declareField(QString::fromUtf8(hidden)).setVisible(false);
    for (const char *shown : {"balance", "overdraft", "available"})
        q.declareField(QString::fromUtf8(shown)).setVisible(!hide);
    // These two are computed in the SELECT and have no column in bankaccount that an edit could be
    // written to.
    q.declareField(QStringLiteral("balance")).setReadOnly(true);
    q.declareField(QStringLiteral("available")).setReadOnly(true);
    q.declareField(QStringLiteral("account")).setDisplayWidth(140);
    q.declareField(QStringLiteral("bank")).setDisplayWidth(140);
    q.open();
    QStringList banks;
    // The bank names already in the table become the pick list of the bank column. They are read
    // once, so a name typed while the form is open is not added to the list.
    m_dm.GetFieldValues(QStringLiteral("bank"), QStringLiteral("bankaccount"), banks, true);
    BankAccountDBG->setDataSet(&q);
    BankAccountDBG->dataSetModel()->setEditable(true);
    BankAccountDBG->setItemDelegate(new PrimaryRowDelegate(q, BankAccountDBG));
    // Qt uses a column's own delegate in place of the grid's general one, so the bank column is
    // drawn by the pick list delegate. The column is looked up by field name, and a negative
    // result means the grid does not show it.
    if (const int col = BankAccountDBG->dataSetModel()->columnOfField(QStringLiteral("bank")); col >= 0)
        BankAccountDBG->setItemDelegateForColumn(col, new pel::PickListDelegate(banks, BankAccountDBG));
    GridSorter().AddGrid(BankAccountDBG);
}

// An unfinished edit is posted first, so that the caller reads a saved row. If the post throws,
// accept is not reached and the dialog stays open. The empty check comes after it, because the
// posted row may be the first one.
void TBankAccountForm::OKButtonClick()
{
    pel::Query &q = *m_dm.BankAccountZQ;
    if (q.isEditing())
        q.post();
    if (q.isEmpty())
        return;
    m_chosen = true;
    accept();
}

// Makes the current account primary and all the other listed accounts standard. Nothing happens on
// an empty list or when the current account is already primary.
void TBankAccountForm::DefaultButtonClick()
{
    pel::Query &q = *m_dm.BankAccountZQ;
    if (q.isEmpty() || q.fieldByName(QStringLiteral("status")).asString() == QLatin1String("primary"))
        return;
    // Taken before the loop, which moves the cursor and with it the current field values.
    const int id = q.fieldByName(QStringLiteral("bankaccountid")).asInteger();
    // At most one own account is primary: all of them change in one transaction.
    pel::Transaction t(*m_dm.ZConnection());
    // Keeps the grid from following the cursor through every row of the walk.
    q.disableControls();
    const pel::Bookmark keep = q.bookmark();
    for (q.first(); !q.eof(); q.next()) {
        const QString status = q.fieldByName(QStringLiteral("bankaccountid")).asInteger() == id ? QStringLiteral("primary")
                                                                                                : QStringLiteral("standard");
        // Rows that already have the right status are not written. With account 1 primary and 2
        // and 3 standard, choosing 3 posts 1 as standard, skips 2 and posts 3 as primary.
        if (q.fieldByName(QStringLiteral("status")).asString() != status) {
            q.edit();
            q.fieldByName(QStringLiteral("status")).setValue(status);
            q.post();
        }
    }
    // The cursor goes back before the controls are enabled, so the grid resumes on the row the
    // user was on.
    q.gotoBookmark(keep);
    q.enableControls();
    t.commit();
    // Finds the account again by its key, so that the new primary account is the current row.
    q.locate(QStringLiteral("bankaccountid"), id);
    // The silver background depends on the status of the old and the new primary row, so the whole
    // visible area is repainted.
    BankAccountDBG->viewport()->update();
}

void TBankAccountForm::PrintButtonClick()
{
    // The form can be opened without a console, and printing goes through it.
    if (!m_console)
        return;
    // The date takes the place of %s in the header text; 31 January 2026 becomes 31.01.2026.
    const QString header = QString::fromUtf8(PRINT_HEADER_FMT).replace(QStringLiteral("%s"),
                                                                       QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // The RunWizard call does not name a grid. This one is made the console's active grid for the
    // time of the call, and the earlier one is put back afterwards.
    QTableView *saved = m_console->GetActiveGrid();
    m_console->SetActiveGrid(BankAccountDBG);
    m_console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                         QStringLiteral("title:") + windowTitle() + QStringLiteral(";header:") + header);
    m_console->SetActiveGrid(saved);
}

bool GetBankAccount(TBankDM &dm, IConsole *Console, QString &Account, int &AccountID)
{
    // Without a console the dialog has no parent window. The unique_ptr destroys the form when the
    // function returns, after the fields have been read.
    auto form = std::make_unique<TBankAccountForm>(dm, Console, Console ? Console->GetApplicationHandle() : nullptr);
    // Showing OK also turns on choosing by double-click; the close button becomes the cancel
    // button of the choice.
    form->OKButton->show();
    form->CloseButton->setText(QString::fromUtf8(CMN_CAPTION_CANCEL));
    form->exec();
    if (!form->Chosen())
        return false;
    Account = dm.BankAccountZQ->fieldByName(QStringLiteral("account")).asString();
    AccountID = dm.BankAccountZQ->fieldByName(QStringLiteral("bankaccountid")).asInteger();
    return true;
}

// --- statement picker ------------------------------------------------------------------------

TGetStatementForm::TGetStatementForm(TBankDM &dm, IConsole *Console, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("GetStatementForm"));
    setWindowTitle(QStringLiteral("Izaberite izvod iz banke"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1000, 500);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    // Navigator and viewer both work on the data module passed in. The splitter is their parent,
    // so they are destroyed with the form.
    FNavigator = new TBankNavigatorForm(dm, split);
    // The search is set up only if the navigator does not report itself prepared already.
    if (!FNavigator->Prepared())
        FNavigator->SetSearchProps();
    FViewer = new TBankViewerForm(dm, Console, split);
    FViewer->EnableCommands();
    // Index 1 is the viewer: it takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    // Fills in both button pointers, so it has to come before the connects that use them.
    pel::AddOkCancelRow(this, layout, ok, cancel);
    // The order of the buttons: cancel first, then OK.
    connect(ok, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This dialog serves only for choosing, so a double-click is the same as OK without further
    // conditions.
    connect(FViewer->DBG, &QAbstractItemView::doubleClicked, this, pel::Command([this](const QModelIndex &) { OKButtonClick(); }));
    FNavigator->FocusSearchList();
}

// Until a search has opened the query and found something there is no row to take; OK then does
// nothing and the dialog stays open.
void TGetStatementForm::OKButtonClick()
{
    pel::Query &q = *m_dm.BankStatementZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    m_chosen = true;
    accept();
}

bool StatementGet(TBankDM &dm, IConsole *Console, TStatementDesc &Statement)
{
    auto form = std::make_unique<TGetStatementForm>(dm, Console, Console ? Console->GetApplicationHandle() : nullptr);
    // The setting is stored in the database, so the connection is tested first. If it is missing,
    // the window opens at its normal size.
    if (dm.Connected() && TDBIniFile(dm.ZConnection()).ReadBool(QStringLiteral("Appearance"), QStringLiteral("GetWindow"), false))
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    form->exec();
    if (!form->Chosen())
        return false;
    // The viewer and this function share the statement query, so its current row is the one the
    // user left selected.
    pel::Query &q = *dm.BankStatementZQ;
    Statement.BankStatementID = q.fieldByName(QStringLiteral("bankstatementid")).asInteger();
    Statement.BankAccountID = q.fieldByName(QStringLiteral("bankaccountid")).asInteger();
    Statement.UserID = q.fieldByName(QStringLiteral("userid")).asInteger();
    Statement.Number = q.fieldByName(QStringLiteral("number")).asString();
    Statement.Currency = q.fieldByName(QStringLiteral("currency")).asString();
    Statement.StatementDate = q.fieldByName(QStringLiteral("statementdate")).asDate();
    return true;
}

// --- partner account picker ------------------------------------------------------------------

TGetPartnerBankForm::TGetPartnerBankForm(pel::DataSet &DataSet, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GetPartnerBankForm"));
    setWindowTitle(QStringLiteral("Izaberite partnera"));
    resize(560, 300);
    auto *layout = new QVBoxLayout(this);
    // Hidden from the user but still needed: GetPartnerBank reads all three after the choice. The
    // changes are made on the caller's data set and stay there when the dialog closes. A field
    // that is absent is skipped here.
    for (const char *hidden : {"AccountID", "PartnerID", "PartnerCode"})
        if (pel::Field *f = DataSet.findField(QString::fromUtf8(hidden)))
            f->setVisible(false);
    if (pel::Field *f = DataSet.findField(QStringLiteral("Partner")))
        f->setDisplayWidth(300);
    if (pel::Field *f = DataSet.findField(QStringLiteral("Account")))
        f->setDisplayWidth(200);
    PartnerBankAccountDBG = new pel::DataGrid(this);
    PartnerBankAccountDBG->setObjectName(QStringLiteral("PartnerBankAccountDBG"));
    // The grid is only for choosing, so no click or key may start an edit in the caller's data.
    PartnerBankAccountDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PartnerBankAccountDBG->setDataSet(&DataSet);
    layout->addWidget(PartnerBankAccountDBG, 1);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    pel::AddOkCancelRow(this, layout, ok, cancel);
    connect(ok, &QPushButton::clicked, this, [this] {
        m_chosen = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The caller supplies an open data set and keeps it; the dialog only moves its cursor. After a
// choice the five values come from the current row, where fieldByName needs each of these fields
// to exist.
bool GetPartnerBank(pel::DataSet &DataSet, int &AccountID, int &PartnerID, QString &Account, QString &Partner,
                    QString &PartnerCode)
{
    // No console is passed in here, so the window active at the moment becomes the parent.
    auto form = std::make_unique<TGetPartnerBankForm>(DataSet, QApplication::activeWindow());
    form->exec();
    if (!form->Chosen())
        return false;
    AccountID = DataSet.fieldByName(QStringLiteral("AccountID")).asInteger();
    PartnerID = DataSet.fieldByName(QStringLiteral("PartnerID")).asInteger();
    Account = DataSet.fieldByName(QStringLiteral("Account")).asString();
    Partner = DataSet.fieldByName(QStringLiteral("Partner")).asString();
    PartnerCode = DataSet.fieldByName(QStringLiteral("PartnerCode")).asString();
    return true;
}

} // namespace bank
