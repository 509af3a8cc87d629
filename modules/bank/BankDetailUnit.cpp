/*
 * Runs the editor of one bank statement: a header with account, currency, date and number above a
 * grid of items with their totals. It works on two queries owned by the data module and shared
 * with others, so the listeners added in FormCreate must be removed by Detach. A header is stored
 * before its items, since they refer to its id, and a post comes back through AfterChangeDS or
 * AfterChangeItemDS to refresh the balances. SetActivity settles whether the statement may be
 * changed, and the commands consult that answer. Currency conversion, copying and e-bank import
 * build on the same steps.
 */
#include "BankDetailUnit.h"

#include <cmath>

#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/CustomDMUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/DBNavigatorBar.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/BankIntf.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"
#include "plugin/PartnerIntf.h"
#include "readers/StatementProvider.h"

#include "BankAccountUnit.h"
#include "BankDMUnit.h"
#include "BankResourceStrings.h"
#include "BankServices.h"
#include "CashBookDetailUnit.h"

namespace bank {

namespace {

const QString kShownDate = QStringLiteral("dd.MM.yyyy");

QString noModule(const char *name)
{
    return QString::fromUtf8(CMN_NO_MODULE).replace(QStringLiteral("%s"), QString::fromUtf8(name));
}

void error(const QString &text)
{
    pel::MessageDlg(text, pel::MessageKind::Error, pel::Ok);
}

void warning(const QString &text)
{
    pel::MessageDlg(text, pel::MessageKind::Warning, pel::Ok);
}

QString money(double value)
{
    return pel::FormatFloat(QStringLiteral("#,##0.00"), value);
}

// A grid column with a text and, where the column has one, the ellipsis button beside it.
class ItemCellDelegate : public QStyledItemDelegate
{
public:
    ItemCellDelegate(bool ReadOnly, std::function<void()> Click, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_readOnly(ReadOnly)
        , m_click(std::move(Click))
    {
    }
    // The editor is a plain box holding the text field and the button. The focus proxy passes the
    // focus given to the box on to the text field, so typing works at once. The field's object
    // name is how setEditorData and setModelData find it again.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QWidget(parent);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("CellEdit"));
        edit->setReadOnly(m_readOnly);
        edit->setFrame(false);
        l->addWidget(edit, 1);
        auto *button = new QToolButton(box);
        button->setText(QStringLiteral("..."));
        l->addWidget(button);
        box->setFocusProxy(edit);
        // The button's handler keeps its own copy of the callback and captures no pointer to the
        // delegate.
        std::function<void()> click = m_click;
        QObject::connect(button, &QToolButton::clicked, box, [click] { pel::RunCommand(click); });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("CellEdit")))
            edit->setText(index.data(Qt::EditRole).toString());
    }
    // Unchanged text is not written back, so opening and leaving a cell sends nothing to the data
    // set. In a read-only column the value changes through the button alone.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("CellEdit"));
        if (m_readOnly || !edit || edit->text() == index.data(Qt::EditRole).toString())
            return;
        model->setData(index, edit->text(), Qt::EditRole);
    }

private:
    bool m_readOnly;
    std::function<void()> m_click;
};

// Runs Left when the focus has left a widget and everything inside it (a cell editor included).
class FocusLeaveFilter : public QObject
{
public:
    // The filter becomes a child of the watched widget, which deletes it; the caller can create it
    // with new and forget it.
    FocusLeaveFilter(QWidget *Watched, std::function<void()> Left)
        : QObject(Watched)
        , m_watched(Watched)
        , m_left(std::move(Left))
    {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // When FocusOut arrives the next focus widget may not be set yet, so the check is queued
        // until the event loop runs again. Moving into a cell editor then counts as staying
        // inside, since the editor is a descendant of the watched widget. With no focus widget at
        // all, the widget counts as left.
        if (event->type() == QEvent::FocusOut)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QWidget *focus = QApplication::focusWidget();
                    if (!focus || (focus != m_watched && !m_watched->isAncestorOf(focus)))
                        pel::RunCommand(m_left);
                },
                Qt::QueuedConnection);
        // The event is observed and then goes on to the widget as usual.
        return false;
    }

private:
    QWidget *m_watched;
    std::function<void()> m_left;
};

// Read-only fields get a grey base, so that the user can see which values come from a button. The
// edits are not bound to the data set; ShowHeader fills them.
QLineEdit *fieldEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    if (readOnly) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xe0, 0xe0, 0xe0));
        e->setPalette(p);
    }
    return e;
}

QToolButton *ellipsis(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    return b;
}

// The formats are tried in turn. "5.3.2024" fails the first, which wants two digits, and fits the
// second; "05.03.2024." with its closing dot reaches the last. Text that fits none gives an
// invalid date, which the caller has to test for.
QDate readDate(const QString &text)
{
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd"),
                                  QStringLiteral("dd.MM.yyyy.")}) {
        const QDate d = QDate::fromString(text.trimmed(), format);
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

// --- creation --------------------------------------------------------------------------------

TBankDetailForm::TBankDetailForm(TBankDM &dm, QWidget *parent)
    : TCustomDetailForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("BankDetailForm"));
    setWindowTitle(QString::fromUtf8(BANK_STATEMENT_CAPTION));
    setProperty("helpContext", 17003);
    resize(992, 500);
    setSizeGripEnabled(true);
}

// Covers a form destroyed without passing through done(). After a normal close this second Detach
// returns at once.
TBankDetailForm::~TBankDetailForm()
{
    Detach();
}

// A type beginning with "B" gets the cash-book form. For the plain form the second step,
// FormCreateStatement, is run here, because the constructor builds no header or grid; without it
// the form would have no widgets to show a statement in.
TBankDetailForm *CreateBankForm(const QString &StatementType, TBankDM &dm, QWidget *parent)
{
    TBankDetailForm *form = StatementType.startsWith(QLatin1Char('B')) ? new TCashBookDetailForm(dm, parent)
                                                                       : new TBankDetailForm(dm, parent);
    if (!qobject_cast<TCashBookDetailForm *>(form))
        form->FormCreateStatement();
    return form;
}

void TBankDetailForm::FormCreateStatement()
{
    // Field, width and ellipsis button for the columns, in the order they appear on screen. A
    // width of 0 leaves the grid's own width in place.
    FormCreate({{"partnername", 160, true},
                {"partnerid", 0, false},
                {"account", 120, true},
                {"description", 200, false},
                {"model", 80, false},
                {"documentname", 80, true},
                {"debit", 0, false},
                {"credit", 0, false}});
}

IConsole *TBankDetailForm::Console() const
{
    return m_dm.Console();
}

pel::Field &TBankDetailForm::ItemField(const char *Name) const
{
    return m_dm.BankStatementItemZQ->fieldByName(QString::fromUtf8(Name));
}

pel::Field &TBankDetailForm::HeaderField(const char *Name) const
{
    return m_dm.BankStatementZQ->fieldByName(QString::fromUtf8(Name));
}

// A statement not yet stored gives -1. OpenItems puts this value into the item SQL, and LoadEBank
// later recognises it there.
int TBankDetailForm::HeaderID() const
{
    const pel::Field &id = HeaderField("bankstatementid");
    return id.isNull() ? -1 : id.asInteger();
}

void TBankDetailForm::CreateWidgets()
{
    auto *page = new QVBoxLayout(GeneralTS);
    page->setContentsMargins(4, 4, 4, 4);
    auto *split = new QSplitter(Qt::Vertical, GeneralTS);
    page->addWidget(split, 1);

    HeaderPanel = new QWidget(split);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(65);
    auto *head = new QHBoxLayout(HeaderPanel);
    const auto labelled = [this, head](const char *caption, QWidget *field, QWidget *button) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(caption), HeaderPanel));
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        if (button)
            row->addWidget(button);
        column->addLayout(row);
        head->addLayout(column, 1);
    };
    DBEdit3 = fieldEdit(HeaderPanel, "DBEdit3", true);
    AccountButton = ellipsis(HeaderPanel, "AccountButton");
    labelled("Račun u banci*", DBEdit3, AccountButton);
    DBEdit1 = fieldEdit(HeaderPanel, "DBEdit1", true);
    CurrencyButton = ellipsis(HeaderPanel, "CurrencyButton");
    labelled("Moneta*", DBEdit1, CurrencyButton);
    DateDBE = fieldEdit(HeaderPanel, "DateDBE", false);
    DateButton = ellipsis(HeaderPanel, "DateButton");
    // Clicking the button must not take the focus from the date field, or the click itself would
    // finish an edit still in progress.
    DateButton->setFocusPolicy(Qt::NoFocus);
    labelled("Datum*", DateDBE, DateButton);
    NumberDBE = fieldEdit(HeaderPanel, "NumberDBE", false);
    labelled("Broj*", NumberDBE, nullptr);
    ExchListButton = new QToolButton(HeaderPanel);
    ExchListButton->setObjectName(QStringLiteral("ExchListButton"));
    ExchListButton->setText(QStringLiteral("Kursna lista"));
    head->addWidget(ExchListButton, 0, Qt::AlignBottom);

    ItemPanel = new QWidget(split);
    ItemPanel->setObjectName(QStringLiteral("ItemPanel"));
    auto *items = new QVBoxLayout(ItemPanel);
    items->setContentsMargins(0, 0, 0, 0);
    Panel = new QWidget(ItemPanel);
    Panel->setObjectName(QStringLiteral("Panel"));
    auto *tools = new QHBoxLayout(Panel);
    tools->setContentsMargins(0, 0, 0, 0);
    // The data module's delete step asks before an item goes.
    BankStatementItemDBN = pel::MakeDBNavigator(*m_dm.BankStatementItemZQ, Panel, QStringLiteral("BankStatementItemDBN"),
                                                [](pel::DataSet &ds) { ds.remove(); });
    tools->addWidget(BankStatementItemDBN);
    tools->addStretch(1);
    items->addWidget(Panel);
    BankStatementItemDBG = new pel::DataGrid(ItemPanel);
    BankStatementItemDBG->setObjectName(QStringLiteral("BankStatementItemDBG"));
    BankStatementItemDBG->setTabKeyNavigation(true);
    BankStatementItemDBG->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont title = BankStatementItemDBG->horizontalHeader()->font();
    title.setFamily(QStringLiteral("Tahoma"));
    BankStatementItemDBG->horizontalHeader()->setFont(title);
    items->addWidget(BankStatementItemDBG, 1);
    // A new item the user left without typing anything goes when the grid loses the focus.
    new FocusLeaveFilter(BankStatementItemDBG, [this] {
        pel::Query &i = *m_dm.BankStatementItemZQ;
        // The call comes from the event queue, so the form may have let go of the query by then; a
        // record in it would belong to somebody else. The modified test keeps a new item into
        // which something has been entered.
        if (!m_detached && i.state() == pel::DataSetState::Insert && !i.isModified())
            i.cancel();
    });
    StatusBar = new QStatusBar(ItemPanel);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(30);
    StatusBar->setSizeGripEnabled(false);
    // Captions and values alternate, and the code relies on the positions: 1, 3, 5 and 7 take the
    // amounts in RepaintTotals, and 8 takes the publisher's name.
    const QList<QPair<QString, int>> panels = {
        {QStringLiteral("Pret. saldo"), 60}, {QString(), 100}, {QStringLiteral("Duguje"), 50}, {QString(), 100},
        {QStringLiteral("Potražuje"), 50},   {QString(), 100}, {QStringLiteral("Novi saldo"), 60}, {QString(), 100},
        {QString(), 50}};
    for (const auto &[text, width] : panels) {
        auto *label = new QLabel(text, StatusBar);
        label->setMinimumWidth(width);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StatusBar->addWidget(label);
        StatusPanels << label;
    }
    StatusPanels.last()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    items->addWidget(StatusBar);
    split->setStretchFactor(1, 1);

    // Adding the action to the form is what makes its shortcut work. BankStatementPartner has
    // neither a caption nor a button here and is reached by its keys.
    const auto action = [this](QAction *&a, const char *name, const QString &caption, const QKeySequence &key = {}) {
        a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        m_actions << a;
    };
    action(VATAction, "VATAction", QStringLiteral("PDV"));
    action(EBankAction, "EBankAction", QStringLiteral("&E-Bank"), QKeySequence(Qt::CTRL | Qt::Key_E));
    action(BankStatementPartner, "BankStatementPartner", QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    action(BankStatementCopy, "BankStatementCopy", QStringLiteral("Kop&iraj"));
    action(SortByValueAction, "SortByValueAction", QStringLiteral("Poređaj po vrednosti"));

    auto *bottom = qobject_cast<QHBoxLayout *>(BottomPanel->layout());
    const auto button = [this](QToolButton *&b, const char *name, QAction *a) {
        b = new QToolButton(BottomPanel);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    };
    button(EBankButton, "EBankButton", EBankAction);
    EBankButton->setLayoutDirection(Qt::RightToLeft);
    button(CopyButton, "CopyButton", BankStatementCopy);
    button(VATButton, "VATButton", VATAction);
    // Each insertion goes to the front, so the calls run in reverse: from the left the buttons end
    // up as e-bank, copy, VAT.
    bottom->insertWidget(0, VATButton);
    bottom->insertWidget(0, CopyButton);
    bottom->insertWidget(0, EBankButton);

    EBankPM = new QMenu(this);
    EBankPM->setObjectName(QStringLiteral("EBankPM"));
    BankStatItemPM = new QMenu(this);
    BankStatItemPM->setObjectName(QStringLiteral("BankStatItemPM"));
    BankStatItemPM->addAction(SortByValueAction);
}

// Fills the form and ties it to the queries. The header query must already be on its statement or
// on a new record, because its fields are read here. Listeners come before the defaults, column
// delegates before the items are opened, and the commands are connected last, when the data they
// work on is there.
void TBankDetailForm::FormCreate(const QList<ItemColumn> &Columns)
{
    pel::HourGlass wait;
    m_columns = Columns;
    CreateWidgets();
    DebitTotal = 0;
    CreditTotal = 0;

    pel::Query &s = *m_dm.BankStatementZQ;
    pel::Query &i = *m_dm.BankStatementItemZQ;
    // The list and the other users of the two queries get them back as they were when this
    // editor goes: every listener here is tied to the form.
    s.afterPost.connect(this, [this](pel::DataSet &) { AfterChangeDS(); });
    s.afterDelete.connect(this, [this](pel::DataSet &) { AfterChangeDS(); });
    i.afterPost.connect(this, [this](pel::DataSet &) { AfterChangeItemDS(); });
    i.afterDelete.connect(this, [this](pel::DataSet &) { AfterChangeItemDS(); });
    // The buttons depend on the state and the content of both queries, so whatever changes in
    // either one leads to UpdateActions.
    for (pel::Query *q : {&s, &i}) {
        connect(q, &pel::DataSet::stateChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::currentChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::dataChanged, this, [this] { UpdateActions(); });
        connect(q, &pel::DataSet::layoutChanged, this, [this] { UpdateActions(); });
    }
    connect(&s, &pel::DataSet::dataChanged, this, [this] { ShowHeader(); });
    connect(&s, &pel::DataSet::fieldChanged, this, [this] { ShowHeader(); });
    connect(&s, &pel::DataSet::stateChanged, this, [this] { ShowHeader(); });
    connect(&s, &pel::DataSet::layoutChanged, this, [this] { ShowHeader(); });

    // Defaults are meant for a new statement; an existing one keeps its own account and currency.
    if (s.state() == pel::DataSetState::Insert) {
        SetDefaultBankAccount();
        SetDefaultCurrency();
    }
    // The column table gives the partner's identifier no width, so it gets 60 when the option
    // shows it. A width set by another column table is kept.
    if (m_dm.ShowPartnerIdentifier)
        for (ItemColumn &c : m_columns)
            if (qstrcmp(c.Field, "partnerid") == 0)
                c.Width = c.Width ? c.Width : 60;

    // The balance before this statement, taken for its account and date. Without an account the
    // lookup is made with -1.
    const pel::Field &account = HeaderField("bankaccountid");
    PrevBalance = m_dm.GetPrevBalance(account.isNull() ? -1 : account.asInteger(), HeaderField("statementdate").asDate());

    BankStatementItemDBG->setDataSet(&i);
    BankStatementItemDBG->dataSetModel()->setEditable(true);
    // Connected before OpenItems, because a model reset loses the order, widths and delegates of
    // the columns, and the first arrangement also depends on it.
    connect(BankStatementItemDBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this] { ShowItemColumns(); });
    for (int c = 0; c < m_columns.size(); ++c) {
        const ItemColumn &col = m_columns.at(c);
        if (!col.Ellipsis)
            continue;
        // Account and document are links to other records and come from a picker, so their text
        // cannot be typed. The partner's name also has a button but stays open to typing.
        const bool readOnly = qstrcmp(col.Field, "account") == 0 || qstrcmp(col.Field, "documentname") == 0;
        i.declareField(QString::fromUtf8(col.Field)); // so that the delegate finds it before opening
        m_delegates.insert(QString::fromUtf8(col.Field),
                           new ItemCellDelegate(readOnly, [this] { BankStatementItemDBGEditButtonClick(); }, this));
    }
    OpenItems();
    // An earlier balance of 1000 with 250 credited and 100 debited gives 1150. The same formula is
    // used after later changes, there rounded to two decimals.
    NewBalance = PrevBalance + CreditTotal - DebitTotal;
    RepaintTotals();

    connect(BankStatementItemDBG, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        BankStatItemPM->popup(BankStatementItemDBG->viewport()->mapToGlobal(pos));
    });
    // Title clicks sort the items in memory (the statement's items are all read).
    GridSorter().AddGrid(BankStatementItemDBG);
    InitEBankPM();
    SetActivity();

    // Passing false looks the publisher up by the id stored in the statement. If no user is found
    // the id comes back as -1 and the panel stays empty.
    int userID = HeaderField("userid").isNull() ? -1 : HeaderField("userid").asInteger();
    QString userName;
    m_dm.GetPublisher(userID, userName, false);
    StatusPanels.at(8)->setText(userID > 0 ? userName : QString());

    connect(CustomOK, &QAction::triggered, this, pel::Command([this] { CustomOKExecute(); }));
    connect(CustomApply, &QAction::triggered, this, pel::Command([this] { CustomApplyExecute(); }));
    connect(CustomCancel, &QAction::triggered, this, pel::Command([this] { CustomCancelExecute(); }));
    connect(VATAction, &QAction::triggered, this, pel::Command([this] { VATActionExecute(); }));
    connect(EBankAction, &QAction::triggered, this, pel::Command([this] { EBankActionExecute(); }));
    connect(BankStatementPartner, &QAction::triggered, this, pel::Command([this] { BankStatementPartnerExecute(); }));
    connect(BankStatementCopy, &QAction::triggered, this, pel::Command([this] { BankStatementCopyExecute(); }));
    connect(SortByValueAction, &QAction::triggered, this, pel::Command([this] { SortByValueActionExecute(); }));
    connect(AccountButton, &QToolButton::clicked, this, pel::Command([this] { AccountButtonClick(); }));
    connect(CurrencyButton, &QToolButton::clicked, this, pel::Command([this] { CurrencyButtonClick(); }));
    connect(DateButton, &QToolButton::clicked, this, pel::Command([this] { DateButtonClick(); }));
    connect(ExchListButton, &QToolButton::clicked, this, pel::Command([this] { ExchListButtonClick(); }));
    connect(DateDBE, &QLineEdit::editingFinished, this, pel::Command([this] { DateEdited(); }));
    connect(NumberDBE, &QLineEdit::editingFinished, this, pel::Command([this] { NumberEdited(); }));

    ShowHeader();
    UpdateActions();
    DateDBE->setFocus();
}

// Works in two passes. The first sets the visibility of the fields; if that changed something,
// refreshColumns resets the model and the signal leads back here. The second pass finds nothing to
// change and goes on to order, widths and delegates, which is why the calls do not go round
// endlessly.
void TBankDetailForm::ShowItemColumns()
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    if (!i.isActive())
        return;
    QStringList shown;
    for (const ItemColumn &c : m_columns) {
        const bool hidden = qstrcmp(c.Field, "partnerid") == 0 && !m_dm.ShowPartnerIdentifier;
        if (!hidden)
            shown << QString::fromUtf8(c.Field);
    }
    bool changed = false;
    for (int f = 0; f < i.fieldCount(); ++f) {
        pel::Field &field = i.field(f);
        const bool visible = shown.contains(field.name(), Qt::CaseInsensitive);
        if (field.isVisible() != visible) {
            field.setVisible(visible);
            changed = true;
        }
    }
    pel::DataSetModel *model = BankStatementItemDBG->dataSetModel();
    if (changed) {
        model->refreshColumns();
        return; // the reset comes back here
    }
    QHeaderView *header = BankStatementItemDBG->horizontalHeader();
    int visual = 0;
    // Moves the columns into the order of the table one position after another. A hidden field has
    // no column and does not use up a position: without partnerid the account goes to position 1
    // instead of 2.
    for (const ItemColumn &c : m_columns) {
        const int logical = model->columnOfField(QString::fromUtf8(c.Field));
        if (logical < 0)
            continue;
        const int from = header->visualIndex(logical);
        if (from != visual)
            header->moveSection(from, visual);
        if (c.Width > 0)
            header->resizeSection(logical, c.Width);
        // For a column without a button the lookup gives nullptr, which returns that column to the
        // grid's default delegate.
        BankStatementItemDBG->setItemDelegateForColumn(logical, m_delegates.value(QString::fromUtf8(c.Field)));
        ++visual;
    }
}

// --- header ----------------------------------------------------------------------------------

void TBankDetailForm::SetDefaultBankAccount()
{
    int id = -1;
    QString text = m_dm.DefAccount;
    // The account named in the settings comes first. If it is empty or unknown, the primary own
    // account with the lowest id is used, and without one the header is left as it is. The id is
    // overwritten by a failed lookup, so it is read again from the row.
    if (text.isEmpty() || !m_dm.GetAccountByName(text, id)) {
        const pel::SqlRows rows = m_dm.ZConnection()->select(QStringLiteral(
            "SELECT bankaccountid, account FROM bankaccount WHERE partnerid IS NULL AND status = 'primary' ORDER BY "
            "bankaccountid LIMIT 1"));
        if (rows.isEmpty())
            return;
        id = rows.value(0, 0).toInt();
        text = rows.value(0, 1).toString();
    }
    // Setting the id also numbers the statement through the data module's change hook; the text
    // beside it is for display.
    HeaderField("bankaccountid").setValue(id);
    HeaderField("BankAccount").setValue(text);
}

void TBankDetailForm::SetDefaultCurrency()
{
    const QVariant code = m_dm.ZConnection()->scalar(
        QStringLiteral("SELECT code FROM currency WHERE status = 'primary' ORDER BY code LIMIT 1"));
    if (!code.isNull() && code.isValid())
        HeaderField("currency").setValue(code.toString());
}

// Copies the header record into the edits. The date and the number are left alone while the user
// is typing in them (focused and modified), because a signal from the query would otherwise wipe
// out half-typed text. The test for DBEdit3 lets the method be called before the widgets exist.
void TBankDetailForm::ShowHeader()
{
    pel::Query &s = *m_dm.BankStatementZQ;
    if (!s.isActive() || !DBEdit3)
        return;
    DBEdit3->setText(HeaderField("BankAccount").asString());
    DBEdit1->setText(HeaderField("currency").asString());
    if (!DateDBE->hasFocus() || !DateDBE->isModified())
        DateDBE->setText(HeaderField("statementdate").asDate().toString(kShownDate));
    if (!NumberDBE->hasFocus() || !NumberDBE->isModified())
        NumberDBE->setText(HeaderField("number").asString());
}

// Reached when editing finishes and again from PostPending. The modified mark is set by typing and
// not by setText, so text put there by ShowHeader is not taken for input.
void TBankDetailForm::DateEdited()
{
    if (!DateDBE->isModified())
        return;
    // Cleared before the text is examined, for two reasons: a second call for the same input does
    // nothing, and ShowHeader may replace an unreadable date even while the field has the focus.
    DateDBE->setModified(false);
    const QDate date = readDate(DateDBE->text());
    if (!date.isValid()) {
        ShowHeader();
        throw pel::Error(QString::fromUtf8(CMN_FIELD_INVALIDE_ERR).replace(QStringLiteral("%s"), QStringLiteral("Datum")));
    }
    // Retyping the same date does not put the statement into edit state.
    if (date == HeaderField("statementdate").asDate())
        return;
    if (!m_dm.BankStatementZQ->isEditing())
        m_dm.BankStatementZQ->edit();
    HeaderField("statementdate").setAsDate(date);
}

// Works like DateEdited but checks nothing: the text goes in as typed, and the data module trims
// it before the post.
void TBankDetailForm::NumberEdited()
{
    if (!NumberDBE->isModified())
        return;
    NumberDBE->setModified(false);
    if (NumberDBE->text() == HeaderField("number").asString())
        return;
    if (!m_dm.BankStatementZQ->isEditing())
        m_dm.BankStatementZQ->edit();
    HeaderField("number").setValue(NumberDBE->text());
}

// --- items and totals ------------------------------------------------------------------------

void TBankDetailForm::OpenItems()
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    i.close();
    // The whole SQL is built anew for the header's current id, so this has to run again once a new
    // statement has been given one.
    i.setSql(QString::fromUtf8(STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid = %1").arg(HeaderID()));
    // A sort by value chosen by the user survives reopening. In other cases the items go back to
    // the order of their ids.
    if (i.sort() != QLatin1String("debit,credit"))
        i.setSort(QStringLiteral("bankstatementitemid"));
    i.open();
    const int debit = i.fieldByName(QStringLiteral("debit")).index();
    const int credit = i.fieldByName(QStringLiteral("credit")).index();
    // Sums of cents kept in cents: no drift over many items.
    qint64 d = 0;
    qint64 c = 0;
    for (int row = 0; row < i.recordCount(); ++row) {
        // Rounding matters because 19.99 * 100 can come out just under 1999 and would lose a cent
        // if cut off. Amounts of 0.10 and 0.20 add up to 30 cents and give 0.30.
        d += std::llround(i.valueAt(row, debit).toDouble() * 100);
        c += std::llround(i.valueAt(row, credit).toDouble() * 100);
    }
    DebitTotal = d / 100.0;
    CreditTotal = c / 100.0;
    i.first();
}

void TBankDetailForm::RepaintTotals()
{
    StatusPanels.at(1)->setText(money(PrevBalance));
    StatusPanels.at(3)->setText(money(DebitTotal));
    StatusPanels.at(5)->setText(money(CreditTotal));
    StatusPanels.at(7)->setText(money(NewBalance));
}

// Asks the database for the sums instead of walking the query, so the totals follow what has been
// stored. For a statement without items SUM gives null, which reads as 0.
void TBankDetailForm::AfterChangeItemDS()
{
    const pel::SqlRows rows = m_dm.ZConnection()->select(
        QStringLiteral("SELECT SUM(debit) AS totaldebit,SUM(credit) AS totalcredit FROM bankstatementitem WHERE "
                       "bankstatementid = :id"),
        {{QStringLiteral("id"), HeaderID()}});
    DebitTotal = rows.isEmpty() ? 0 : rows.value(0, 0).toDouble();
    CreditTotal = rows.isEmpty() ? 0 : rows.value(0, 1).toDouble();
    NewBalance = BetterRoundTo(PrevBalance + CreditTotal - DebitTotal, -2);
    RepaintTotals();
}

// A new account or date changes the balance the statement starts from, while the item totals stay
// valid and are used again.
void TBankDetailForm::AfterChangeDS()
{
    const pel::Field &account = HeaderField("bankaccountid");
    PrevBalance = m_dm.GetPrevBalance(account.isNull() ? -1 : account.asInteger(), HeaderField("statementdate").asDate());
    NewBalance = BetterRoundTo(PrevBalance + CreditTotal - DebitTotal, -2);
    RepaintTotals();
}

// --- editability -----------------------------------------------------------------------------

bool TBankDetailForm::OnlyOwnChange() const
{
    return m_dm.OnlyOwnStatementChange;
}

// Settles whether the statement may be changed and sets the widgets accordingly. UpdateActions and
// the item commands read m_mayChange later, so this has to run before them; FormCreate does so.
void TBankDetailForm::SetActivity()
{
    int current = 0;
    QString name;
    m_dm.GetPublisher(current, name, true);
    const pel::Field &owner = HeaderField("userid");
    // Ownership outweighs the other rules: with the option on, a statement of user 7 is locked for
    // user 3 even if StatementChange is set. A statement without an owner counts as user 0. If
    // ownership does not forbid it, either the StatementChange option or the absence of a precept
    // allows changes.
    if (OnlyOwnChange() && (owner.isNull() ? 0 : owner.asInteger()) != current)
        m_mayChange = false;
    else
        m_mayChange = m_dm.StatementChange || m_dm.CheckFinancialPrecept(false);
    BankStatementItemDBG->setEditTriggers(m_mayChange ? QAbstractItemView::AllEditTriggers
                                                      : QAbstractItemView::NoEditTriggers);
    BankStatementItemDBG->dataSetModel()->setEditable(m_mayChange);
    BankStatementItemDBN->setEnabled(m_mayChange);
    for (QWidget *w : {static_cast<QWidget *>(AccountButton), static_cast<QWidget *>(CurrencyButton),
                       static_cast<QWidget *>(DateButton), static_cast<QWidget *>(ExchListButton),
                       static_cast<QWidget *>(EBankButton)})
        w->setEnabled(m_mayChange);
    DateDBE->setReadOnly(!m_mayChange);
    NumberDBE->setReadOnly(!m_mayChange);
}

// Called from the queries' signals and again by commands just before they run. It returns early
// once the form is detached, and while the actions have not been created yet.
void TBankDetailForm::UpdateActions()
{
    if (m_detached || !VATAction)
        return;
    pel::Query &s = *m_dm.BankStatementZQ;
    pel::Query &i = *m_dm.BankStatementItemZQ;
    const bool browsing = !s.isEditing() && !i.isEditing();
    bool vat = browsing && i.isActive() && !i.isEmpty();
    if (vat) {
        const pel::Field &partner = ItemField("partnerid");
        // A VAT item can be made for a stored outgoing payment to a known partner: credit 0 to the
        // cent and debit above 0. An item or header still being edited rules it out, because the
        // stored values may differ from those on screen.
        vat = !partner.isNull() && partner.asInteger() > 0 && SameToTheCent(ItemField("credit").asFloat(), 0)
              && ItemField("debit").asFloat() > 0;
    }
    VATAction->setEnabled(vat);
    CustomApply->setEnabled(!browsing);
    // Copying waits until nothing is being edited and can be switched off altogether by the
    // LocalNotCopy option.
    BankStatementCopy->setEnabled(!m_dm.LocalNotCopy && browsing);
    // The keys of the import and the partner follow the statement's editability like their buttons.
    EBankAction->setEnabled(m_mayChange);
    BankStatementPartner->setEnabled(m_mayChange);
}

// --- item links ------------------------------------------------------------------------------

void TBankDetailForm::SetItemField(const QString &Name, const QVariant &Value)
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    // Setting a value needs edit state; an item already being entered or edited stays in the state
    // it has.
    if (!i.isEditing())
        i.edit();
    i.fieldByName(Name).setValue(Value);
}

// Acts on the column that is selected in the grid. Where a link already exists ChangeOptions asks
// what to do: 0 picks a new one, 1 clears it and 2 leaves it. An empty link skips the question and
// goes to the picker.
void TBankDetailForm::BankStatementItemDBGEditButtonClick()
{
    pel::Field *field = BankStatementItemDBG->selectedField();
    pel::Query &i = *m_dm.BankStatementItemZQ;
    if (!field || !m_mayChange || !i.isActive())
        return;
    const QString name = field->name();
    if (name == QLatin1String("partnername")) {
        BankStatementPartnerExecute();
        return;
    }
    if (name == QLatin1String("account")) {
        // The picker lists the accounts of one partner, so without a partner there is nothing to
        // choose from.
        if (ItemField("partnerid").isNull())
            return;
        const int choice = ItemField("bankaccountid").isNull() ? 0 : ChangeOptions();
        if (choice == 0) {
            pel::IntfPtr<IPartner> partner;
            if (!Console() || !Console()->FindModule(partner)) {
                error(noModule(CMN_MOD_PARTNER_NAME));
                return;
            }
            QString account;
            int accountID = -1;
            if (partner->GetPartnerAccount(account, accountID, ItemField("partnerid").asInteger())) {
                SetItemField(QStringLiteral("account"), account);
                SetItemField(QStringLiteral("bankaccountid"), accountID);
            }
        } else if (choice == 1) {
            SetItemField(QStringLiteral("account"), QVariant());
            SetItemField(QStringLiteral("bankaccountid"), QVariant());
        }
        return;
    }
    if (name == QLatin1String("documentname")) {
        const pel::Field &document = ItemField("documentid");
        const int choice = document.isNull() ? 0 : ChangeOptions();
        if (choice == 2)
            return;
        const pel::Field &id = ItemField("bankstatementitemid");
        // A VAT item refers to this item and this document, so while it exists the link may be
        // neither cleared nor replaced. The check stands before both paths. A new item, or one
        // without a document, has no such pair to look for.
        if (i.state() != pel::DataSetState::Insert && !id.isNull() && !document.isNull()) {
            const pel::SqlRows vat = m_dm.ZConnection()->select(
                QStringLiteral("SELECT vatitemid FROM vatitem WHERE bankstatementitemid = :item AND documentid = :document"),
                {{QStringLiteral("item"), id.asInteger()}, {QStringLiteral("document"), document.asInteger()}});
            if (!vat.isEmpty()) {
                error(QStringLiteral("Ne možete promeniti dokument jer postoji povezana PDV stavka."));
                return;
            }
        }
        if (choice == 1) {
            SetItemField(QStringLiteral("documentid"), QVariant());
            SetItemField(QStringLiteral("documentname"), QVariant());
            return;
        }
        pel::IntfPtr<IDocument> documents;
        if (!Console() || !Console()->FindModule(documents)) {
            error(noModule(CMN_MOD_DOCUMENT_NAME));
            return;
        }
        TDocumentDesc desc;
        if (!documents->GetDocument(desc))
            return;
        // Documents whose type code is not in this list are refused before the partner and payment
        // checks query the database.
        if (!QStringList{QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("Z"),
                         QStringLiteral("U"), QStringLiteral("A"), QStringLiteral("Q")}
                 .contains(desc.DocumentType)) {
            error(QStringLiteral("Možete povezati samo dokumente tipa: Račun, Maloprodaja, Avansni račun, Kalkulacija, "
                                 "Ulazni račun i Zaduženje."));
            return;
        }
        const pel::Field &partner = ItemField("partnerid");
        // The document has to belong to the item's partner. An item without a partner skips this
        // check and can be linked to the document of any partner.
        if (!partner.isNull() && !CheckPartnerAndDocumentConsistency(partner.asInteger(), desc.DocumentID)) {
            error(QStringLiteral("Partner u izvodu i partner u dokumentu nisu isti."));
            return;
        }
        if (m_dm.AdvancePaymentExists(desc.DocumentID)) {
            error(QString::fromUtf8(BANK_ADVANCE_PAID));
            return;
        }
        SetItemField(QStringLiteral("documentid"), desc.DocumentID);
        // The shown text joins type and number, so type "R" with number 125 reads "R - 125".
        SetItemField(QStringLiteral("documentname"), desc.DocumentType + QStringLiteral(" - ") + desc.Number);
    }
}

// Asks for a row that has both ids. A document without a partner is reported as inconsistent too,
// because a null partnerid does not equal a number in SQL.
bool TBankDetailForm::CheckPartnerAndDocumentConsistency(int PartnerID, int DocumentID)
{
    return !m_dm.ZConnection()
                ->select(QStringLiteral("SELECT documentid FROM document WHERE documentid = :document AND partnerid = :partner"),
                         {{QStringLiteral("document"), DocumentID}, {QStringLiteral("partner"), PartnerID}})
                .isEmpty();
}

// Serves the cell button and the keyboard shortcut. The shortcut works from anywhere in the
// window, hence the test that the partner column is the selected one.
void TBankDetailForm::BankStatementPartnerExecute()
{
    pel::Field *field = BankStatementItemDBG->selectedField();
    if (!field || field->name() != QLatin1String("partnername") || !m_mayChange || !m_dm.BankStatementItemZQ->isActive())
        return;
    const int choice = ItemField("partnerid").isNull() ? 0 : ChangeOptions();
    if (choice == 2)
        return;
    if (choice == 1) {
        // Id, name and code describe one partner and are cleared together, as they are set
        // together further down.
        SetItemField(QStringLiteral("partnerid"), QVariant());
        SetItemField(QStringLiteral("partnername"), QVariant());
        SetItemField(QStringLiteral("partnercode"), QVariant());
        return;
    }
    pel::IntfPtr<IPartner> partner;
    if (!Console() || !Console()->FindModule(partner)) {
        error(noModule(CMN_MOD_PARTNER_NAME));
        return;
    }
    TPartnerDesc desc;
    if (!partner->GetPartner(desc))
        return;
    const pel::Field &document = ItemField("documentid");
    // The reverse of the check made when a document is chosen: a document already linked must
    // belong to the new partner. Both orders of entry end in a matching pair.
    if (!document.isNull() && !CheckPartnerAndDocumentConsistency(desc.PartnerID, document.asInteger())) {
        error(QStringLiteral("Partner u izvodu i partner u dokumentu nisu isti."));
        return;
    }
    SetItemField(QStringLiteral("partnerid"), desc.PartnerID);
    SetItemField(QStringLiteral("partnername"), desc.Name);
    SetItemField(QStringLiteral("partnercode"), desc.Code);
}

// --- header buttons --------------------------------------------------------------------------

void TBankDetailForm::AccountButtonClick()
{
    QString account;
    int id = -1;
    if (!GetBankAccount(m_dm, Console(), account, id))
        return;
    pel::Query &s = *m_dm.BankStatementZQ;
    if (!s.isEditing())
        s.edit();
    // This also gives the statement a new number, since the data module numbers it when the
    // account changes.
    HeaderField("bankaccountid").setValue(id);
    HeaderField("BankAccount").setValue(account);
}

void TBankDetailForm::DateButtonClick()
{
    QDate date;
    if (!GetDate(date))
        return;
    pel::Query &s = *m_dm.BankStatementZQ;
    if (!s.isEditing())
        s.edit();
    HeaderField("statementdate").setAsDate(date);
}

void TBankDetailForm::ExchListButtonClick()
{
    pel::IntfPtr<ICurrency> currency;
    if (!Console() || !Console()->FindModule(currency)) {
        error(noModule(CMN_MOD_DOCUMENT_NAME));
        return;
    }
    const pel::Field &list = HeaderField("exchangelistid");
    // An exchange list already set is shown for viewing. The picker opens when there is none, and
    // an id of 0 counts as none.
    if (!list.isNull() && list.asInteger() > 0) {
        currency->ShowCurrencyExchangeRates(list.asInteger());
        return;
    }
    int id = -1;
    if (!currency->GetExchangeList(id))
        return;
    pel::Query &s = *m_dm.BankStatementZQ;
    if (!s.isEditing())
        s.edit();
    HeaderField("exchangelistid").setValue(id);
}

// A query that is not open counts as having no items.
bool TBankDetailForm::CheckNoStatementItems()
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    return !i.isActive() || i.isEmpty();
}

// Obtains the rate between two currencies, first making sure the statement has an exchange list.
// False means that the currency module is missing or that the user backed out; Rate is meant to be
// used after true. A list chosen on the way is written to the header, which then stays in edit
// state until it is posted or cancelled.
bool TBankDetailForm::AskExchangeRate(const QString &NewCode, const QString &OtherCode, double &Rate)
{
    pel::IntfPtr<ICurrency> currency;
    if (!Console() || !Console()->FindModule(currency))
        return false;
    pel::Query &s = *m_dm.BankStatementZQ;
    while (HeaderField("exchangelistid").isNull() || HeaderField("exchangelistid").asInteger() == 0) {
        warning(QStringLiteral("Morate definisati kursnu listu za ovaj izvod."));
        int id = -1;
        // Leaving the picker ends the change: nothing is converted, the currency stays.
        if (!currency->GetExchangeList(id))
            return false;
        if (!s.isEditing())
            s.edit();
        HeaderField("exchangelistid").setValue(id);
    }
    const int list = HeaderField("exchangelistid").asInteger();
    Rate = 0;
    // After the rates have been shown the same pair is asked for again, so a rate entered there is
    // picked up without starting over.
    while (!currency->GetCurrencyExchangeRate(list, NewCode, OtherCode, Rate)) {
        // The warning offers a way out, so a missing rate does not hold the user in a loop.
        const int answer = pel::MessageDlg(
            QStringLiteral("Morate definisati odnos za %1 i %2 monete.").arg(NewCode, OtherCode), pel::MessageKind::Warning,
            pel::OkCancel);
        if (answer == pel::mrCancel)
            return false;
        currency->ShowCurrencyExchangeRates(list);
    }
    return true;
}

void TBankDetailForm::CurrencyButtonClick()
{
    pel::IntfPtr<ICurrency> currency;
    if (!Console() || !Console()->FindModule(currency)) {
        error(noModule(CMN_MOD_DOCUMENT_NAME));
        return;
    }
    QString code;
    if (!currency->GetCurrency(code))
        return;
    pel::Query &s = *m_dm.BankStatementZQ;
    // Used on each path that sets the code, so that the header goes into edit state when the
    // change is certain and not while the user may still back out.
    const auto setCurrency = [&] {
        if (!s.isEditing())
            s.edit();
        HeaderField("currency").setValue(code);
    };
    // Without items there is nothing to convert. The rate against the default currency is then
    // asked just to make sure that one exists; its value is not used.
    if (CheckNoStatementItems()) {
        QString def;
        if (!currency->GetDefaultCurrency(def)) {
            warning(QStringLiteral("Morate najpre definisati podrazumevanu monetu."));
            return;
        }
        double rate = 0;
        if (code != def && !AskExchangeRate(code, def, rate))
            return;
        setCurrency();
        return;
    }
    const QString old = HeaderField("currency").asString();
    if (code == old) {
        setCurrency();
        return;
    }
    double rate = 0;
    if (!AskExchangeRate(code, old, rate))
        return;
    // The header's new currency and the converted items are stored together or not at all: a
    // statement never shows amounts of one currency under the code of another.
    pel::Query &i = *m_dm.BankStatementItemZQ;
    // An item still being edited is stored in the old currency first, so that it takes part in the
    // conversion with the others.
    if (i.isEditing())
        i.post();
    try {
        pel::Transaction t(*m_dm.ZConnection());
        setCurrency();
        s.post();
        if (rate != 0)
            FixExchangedStatementItems(rate);
        t.commit();
    } catch (...) {
        // What the rolled-back statements left in memory is read again from the database.
        if (s.isEditing())
            s.cancel();
        // The header is read again before the items, because the item SQL uses its id. The item
        // totals are then refreshed before AfterChangeDS, which computes the new balance from
        // them. The exception goes on to the caller, so the failure is still reported.
        m_dm.OpenStatementByID(HeaderID());
        OpenItems();
        AfterChangeItemDS();
        AfterChangeDS();
        throw;
    }
}

// Divides both sides of the items by the rate: with a rate of 117 an amount of 2340 becomes 20,
// and 100 becomes 0.85 once the hook before the post has rounded it. It runs inside the caller's
// transaction and throws on, so that a failure halfway undoes the items already converted. The
// caller leaves it out for a rate of 0.
void TBankDetailForm::FixExchangedStatementItems(double Rate)
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    // Keeps the grid from following the cursor through the items. Each disableControls needs its
    // enableControls, which is why both the normal path and the catch block have one.
    i.disableControls();
    try {
        for (i.first(); !i.eof(); i.next()) {
            i.edit();
            ItemField("debit").setValue(ItemField("debit").asFloat() / Rate);
            ItemField("credit").setValue(ItemField("credit").asFloat() / Rate);
            i.post();
        }
    } catch (...) {
        if (i.isEditing())
            i.cancel();
        i.enableControls();
        throw;
    }
    i.enableControls();
}

// --- VAT -------------------------------------------------------------------------------------

void TBankDetailForm::VATActionExecute()
{
    // The state is worked out again, so that the decision rests on the current item and not on the
    // last signal.
    UpdateActions();
    if (!VATAction->isEnabled())
        return;
    if (ItemField("documentid").isNull()) {
        warning(QStringLiteral("Prvo morate odrediti dokument za selektovanu stavku."));
        return;
    }
    TVATDesc desc;
    // Cancelling the rate prompt throws EAbort from here, so OpenVATItem is not reached with a
    // half-filled descriptor.
    m_dm.GetVATDesc(desc);
    m_dm.OpenVATItem(desc);
}

// --- saving and closing ----------------------------------------------------------------------

bool TBankDetailForm::Pending() const
{
    return m_dm.BankStatementZQ->isEditing() || m_dm.BankStatementItemZQ->isEditing();
}

void TBankDetailForm::PostPending()
{
    // A date or number still being typed is taken first.
    DateEdited();
    NumberEdited();
    // The header goes first, since an item refers to its id. An unreadable date has already thrown
    // in DateEdited, so in that case neither record is posted.
    if (m_dm.BankStatementZQ->isEditing())
        m_dm.BankStatementZQ->post();
    if (m_dm.BankStatementItemZQ->isEditing())
        m_dm.BankStatementItemZQ->post();
}

// A failed post leaves by exception, so the callers that store first (OK and copying) do not go on
// to close the form or copy the statement.
bool TBankDetailForm::CustomApplyExecute()
{
    PostPending();
    return true;
}

void TBankDetailForm::CustomOKExecute()
{
    CustomApplyExecute();
    // Set after the post has succeeded. It tells done() that the question about changes is
    // settled; had the post thrown, the form would stay open and still ask later.
    m_closing = true;
    done(QDialog::Accepted);
}

void TBankDetailForm::CustomCancelExecute()
{
    // Drops the edits in progress and the item updates not yet applied. With m_closing set, done()
    // then closes without asking about changes that have just been given up.
    if (m_dm.BankStatementZQ->isEditing())
        m_dm.BankStatementZQ->cancel();
    if (m_dm.BankStatementItemZQ->isEditing())
        m_dm.BankStatementItemZQ->cancel();
    m_dm.BankStatementItemZQ->cancelUpdates();
    m_closing = true;
    done(QDialog::Rejected);
}

// Closing in some other way than OK or Cancel passes through here with m_closing still false, so
// unsaved edits are asked about. Yes posts them, No drops them, and Cancel keeps the form open.
void TBankDetailForm::done(int result)
{
    if (!m_closing && !m_detached && Pending()) {
        bool keepOpen = false;
        pel::RunCommand([&] {
            const int answer = pel::MessageDlg(QString::fromUtf8(CMN_SAVE_CHANGES_PROMT), pel::MessageKind::Confirmation,
                                               pel::YesNoCancel);
            if (answer == pel::mrYes) {
                // Set before the post and taken back after it. If the post throws, the second
                // assignment is skipped and the form stays open with the user's data.
                keepOpen = true;
                PostPending();
                keepOpen = false;
            } else if (answer == pel::mrNo) {
                if (m_dm.BankStatementItemZQ->isEditing())
                    m_dm.BankStatementItemZQ->cancel();
                if (m_dm.BankStatementZQ->isEditing())
                    m_dm.BankStatementZQ->cancel();
            } else {
                keepOpen = true;
            }
        });
        // Whatever the answer was, a record still being edited at this point keeps the form open.
        if (keepOpen || Pending())
            return;
    }
    m_closing = true;
    // The queries are let go before the dialog ends, so that the code which opened it finds them
    // without listeners from this form.
    Detach();
    TCustomDetailForm::done(result);
}

// Removes the form from the shared queries and can be called again without effect. The flag is set
// first, so that signals raised while letting go, for instance when the grid loses its data set,
// are ignored by UpdateActions.
void TBankDetailForm::Detach()
{
    if (m_detached)
        return;
    m_detached = true;
    for (pel::Query *q : {m_dm.BankStatementZQ, m_dm.BankStatementItemZQ}) {
        // The post and delete hooks are lists of their own and are not Qt signals, so both kinds
        // of connection have to be removed.
        q->afterPost.disconnect(this);
        q->afterDelete.disconnect(this);
        disconnect(q, nullptr, this, nullptr);
    }
    if (BankStatementItemDBG)
        BankStatementItemDBG->setDataSet(nullptr);
    // The items' titles as the data module gives them (the cash-book day names them its own way).
    m_dm.BankStatementItemZQ->declareField(QStringLiteral("debit")).setDisplayLabel(QStringLiteral("Duguje"));
    m_dm.BankStatementItemZQ->declareField(QStringLiteral("credit")).setDisplayLabel(QStringLiteral("Potražuje"));
}

// --- copying ---------------------------------------------------------------------------------

void TBankDetailForm::CopyAndOpen(const QStringList &Values, bool Inverse, const char *Created)
{
    // The copy is made from the rows in the database, so pending edits are stored first; otherwise
    // they would be missing from it.
    CustomApplyExecute();
    const int id = m_dm.CopyBankStatement(HeaderID(), Values, Inverse);
    if (id <= 0)
        return;
    pel::MessageDlg(QString::fromUtf8(Created), pel::MessageKind::Information, pel::Ok);
    pel::IntfPtr<IBank> bank;
    if (!Console() || !Console()->FindModule(bank)) {
        error(noModule(CMN_MOD_BANK_NAME));
        return;
    }
    // This editor closes and detaches before the copy is opened, since the two would otherwise
    // compete for the same queries. After done() nothing but the local pointer and id is used.
    m_closing = true;
    done(QDialog::Accepted);
    bank->OpenBankStatement(id);
}

void TBankDetailForm::BankStatementCopyExecute()
{
    UpdateActions();
    if (!BankStatementCopy->isEnabled())
        return;
    QStringList values{QStringLiteral("statementdate=") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
    // A statement of type "I" keeps its number behind the copy prefix. Other types take the next
    // number of the account for the current year, which matches today's date set just above.
    if (HeaderField("statementtype").asString() == QLatin1String("I"))
        values << QStringLiteral("number=") + QString::fromUtf8(CMN_COPY_STR) + QLatin1Char(' ')
                      + HeaderField("number").asString();
    else
        values << QStringLiteral("number=%1").arg(
            m_dm.GetStatementNumber(HeaderField("bankaccountid").asInteger(), QDate::currentDate().year()));
    CopyAndOpen(values, false, BANK_COPY_CREATED);
}

void TBankDetailForm::SortByValueActionExecute()
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    // Besides sorting the open items this leaves a mark: OpenItems recognises the text
    // "debit,credit" and keeps the order, so the string must be the same in both places.
    i.setSort(QStringLiteral("debit,credit"));
    if (i.isActive())
        i.first();
}

// --- e-bank import ---------------------------------------------------------------------------

void TBankDetailForm::InitEBankPM()
{
    // Emptied first, so that filling the menu again does not double its entries. Without a
    // registry the menu stays empty.
    EBankPM->clear();
    QStringList names;
    if (TStatementRegistry *registry = m_dm.StatementRegistry())
        registry->GetProviderNames(names);
    for (const QString &name : std::as_const(names)) {
        QAction *item = EBankPM->addAction(name);
        connect(item, &QAction::triggered, this, pel::Command([this, item] {
            // Menus may add an accelerator mark to a caption.
            LoadEBank(item->text().remove(QLatin1Char('&')));
        }));
    }
}

void TBankDetailForm::EBankActionExecute()
{
    if (!m_mayChange)
        return;
    EBankPM->popup(EBankButton->mapToGlobal(QPoint(0, EBankButton->height())));
}

// Shows what the file says about an unknown payer or payee and asks whether to pick a partner. A
// reader that can give the name itself is asked for it; with others name and address are looked up
// under the reader's own field names, and parts it does not have stay empty.
bool TBankDetailForm::MissingPartnerPrompt(IStatementProvider &Reader)
{
    QString name;
    QString address;
    if (auto partner = pel::query<IStatementItemReadPartner>(pel::IntfPtr<IStatementProvider>(&Reader))) {
        name = partner->ReadPartner();
    } else {
        pel::DataSet *items = Reader.GetItems();
        const QString nameField = Reader.InternalFieldName(QStringLiteral("partner"));
        const QString addressField = Reader.InternalFieldName(QStringLiteral("address"));
        if (!nameField.isEmpty() && items->findField(nameField))
            name = items->fieldByName(nameField).asString();
        if (!addressField.isEmpty() && items->findField(addressField))
            address = items->fieldByName(addressField).asString();
    }
    const QString details = pel::Format(QString::fromUtf8(EBANK_PAR_DET_FMT), {name, Reader.ReadItemAccount(), address});
    return pel::MessageDlg(QString::fromUtf8(EBANK_NO_PAR_WRN) + QStringLiteral("\n\n") + details,
                           pel::MessageKind::Warning, pel::YesNo)
           == pel::mrYes;
}

// Adds one item from the record the reader stands on. The append lets the data module store the
// header if needed and fill in the statement's id. The item is posted even when no partner could
// be found, so the amounts of the file are not lost; a refused post throws, and LoadEBank deals
// with that.
bool TBankDetailForm::ImportItem(IStatementProvider &Reader, const QList<AccountMatch> &Matches)
{
    pel::Query &i = *m_dm.BankStatementItemZQ;
    pel::DataSet *items = Reader.GetItems();
    i.append();
    ItemField("credit").setValue(Reader.ReadItemCredit());
    ItemField("debit").setValue(Reader.ReadItemDebit());
    // A field the format does not have gives null, which is how a missing text is told from an
    // empty one.
    const auto text = [&](const char *logical) {
        const QString name = Reader.InternalFieldName(QString::fromUtf8(logical));
        return !name.isEmpty() && items->findField(name) ? QVariant(items->fieldByName(name).asString()) : QVariant();
    };
    ItemField("description").setValue(text("description"));
    ItemField("model").setValue(text("model"));

    // Writes partner and account together. An account without a partner clears the partner fields
    // but still links the account.
    const auto take = [&](int accountID, int partnerID, const QString &partner, const QString &code, const QString &account) {
        if (partnerID > 0) {
            ItemField("partnerid").setValue(partnerID);
            ItemField("partnername").setValue(partner);
            ItemField("partnercode").setValue(code);
        } else {
            ItemField("partnerid").clear();
            ItemField("partnername").clear();
            ItemField("partnercode").clear();
        }
        ItemField("account").setValue(account);
        ItemField("bankaccountid").setValue(accountID);
    };
    int accountID = -1;
    int partnerID = 0;
    QString partner;
    QString code;
    QString stored;
    // False comes back for an unknown account and also when the user leaves the picker of several
    // matches, so both lead to the question about the partner.
    if (m_dm.ChooseAccount(Matches, accountID, partner, code, partnerID, stored)) {
        take(accountID, partnerID, partner, code, stored);
    } else if (MissingPartnerPrompt(Reader)) {
        pel::IntfPtr<IPartner> partners;
        if (!Console() || !Console()->FindModule(partners)) {
            error(noModule(CMN_MOD_PARTNER_NAME));
        } else {
            TPartnerDesc desc;
            if (partners->GetPartner(desc)) {
                const QString account = Reader.ReadItemAccount();
                // Without an account number in the file the chosen partner is all that can be
                // recorded. With one, the account is looked up again, and if it still leads to no
                // partner the item goes in without one.
                if (account.isEmpty()) {
                    ItemField("partnerid").setValue(desc.PartnerID);
                    ItemField("partnername").setValue(desc.Name);
                    ItemField("partnercode").setValue(desc.Code);
                } else if (m_dm.GetAccountDetails(account, accountID, partner, code, partnerID, stored) && partnerID > 0) {
                    // The account the user has just given the partner is the one used.
                    take(accountID, partnerID, partner, code, stored);
                }
            }
        }
    }
    i.post();
    return true;
}

// Imports a file in three steps: load it and look up its accounts, store the header, then add the
// items one at a time. The header is not in the same transaction as the items, so a refused item
// leaves the header and the other items in place.
void TBankDetailForm::LoadEBank(const QString &ProviderName)
{
    NotImported.clear();
    TStatementRegistry *registry = m_dm.StatementRegistry();
    pel::IntfPtr<IStatementProvider> reader = registry ? registry->GetProvider(ProviderName) : pel::IntfPtr<IStatementProvider>();
    if (!reader) {
        error(QString::fromUtf8(EBANK_NOT_SUPPORTED).replace(QStringLiteral("%s"), ProviderName));
        return;
    }
    // The filter joins the provider's name with its extension, so an extension of ".txt" gives
    // "name|*.txt".
    const QString file = pel::GetOpenFileName(QString::fromUtf8(EBANK_FILE_CAPTION), QString(),
                                              ProviderName + QStringLiteral("|*") + reader->GetStatementExt());
    if (file.isEmpty())
        return;
    if (!reader->Load(file)) {
        error(QString::fromUtf8(EBANK_FILE_ERR));
        return;
    }

    // Every account of the file is looked up at once; the items then take their matches.
    pel::DataSet *items = reader->GetItems();
    QStringList accounts{reader->GetAccount()};
    for (items->first(); !items->eof(); items->next())
        accounts << reader->ReadItemAccount();
    const QHash<QString, QList<AccountMatch>> found = m_dm.FindAccounts(accounts);
    // The result is keyed by normal form, so spaces or dashes in the file must not decide the
    // lookup. An unknown account gives an empty list, which ChooseAccount answers with false.
    const auto matches = [&](const QString &account) { return found.value(AccountNormalForm(account)); };

    pel::Query &s = *m_dm.BankStatementZQ;
    // An item left open is stored before the header changes under it.
    if (m_dm.BankStatementItemZQ->isEditing())
        m_dm.BankStatementItemZQ->post();
    if (!s.isEditing())
        s.edit();
    int accountID = -1;
    int partnerID = 0;
    QString partner;
    QString code;
    QString stored;
    // If the file's account is unknown the header keeps the one it had.
    if (m_dm.ChooseAccount(matches(reader->GetAccount()), accountID, partner, code, partnerID, stored)) {
        HeaderField("bankaccountid").setValue(accountID);
        HeaderField("BankAccount").setValue(stored);
    }
    HeaderField("currency").setValue(reader->GetCurrency());
    HeaderField("statementdate").setAsDate(reader->GetStatementDate());
    // Comes after the account, because changing the account makes the data module write a number
    // of its own; the number from the bank's file has to be the last one set.
    HeaderField("number").setValue(reader->GetStatementNumber());
    // Posted before the items are read in, since they need the statement's id. A refused header
    // ends the import here, with no item added.
    s.post();
    // A new statement's items were opened with the id -1. Now that there is a real id the query is
    // built again, or the imported items would be added to a query that selects none of them.
    if (HeaderID() > 0 && m_dm.BankStatementItemZQ->sql().endsWith(QStringLiteral("= -1")))
        OpenItems();

    int taken = 0;
    for (items->first(); !items->eof(); items->next()) {
        const QString description = [&] {
            const QString name = reader->InternalFieldName(QStringLiteral("description"));
            return !name.isEmpty() && items->findField(name) ? items->fieldByName(name).asString() : QString();
        }();
        // Description and amounts are read before the attempt, so they are at hand for the message
        // if the item is refused.
        const double debit = reader->ReadItemDebit();
        const double credit = reader->ReadItemCredit();
        // One attempt for each item, so a refused one does not stop the rest. Cancelling the open
        // record is needed before the next append. Exceptions that are not pel::Error are not
        // caught here and end the import.
        try {
            ImportItem(*reader, matches(reader->ReadItemAccount()));
            ++taken;
        } catch (const pel::Error &e) {
            // The item is left out, and the user is told which one and why at the end.
            if (m_dm.BankStatementItemZQ->isEditing())
                m_dm.BankStatementItemZQ->cancel();
            NotImported << pel::Format(QString::fromUtf8(EBANK_ITEM_NOT_TAKEN_FMT),
                                       {description.isEmpty() ? QStringLiteral("-") : description, money(debit),
                                        money(credit), e.message().isEmpty() ? QStringLiteral("-") : e.message()});
        }
    }
    // The message gives the number left out and the total: with 18 items taken and 2 refused it
    // speaks of 2 and 20, followed by one text for each refusal. NotImported keeps these texts
    // until the next import clears it.
    if (!NotImported.isEmpty())
        pel::MessageDlg(pel::Format(QString::fromUtf8(EBANK_NOT_TAKEN_FMT),
                                    {static_cast<int>(NotImported.size()), taken + static_cast<int>(NotImported.size())})
                            + QLatin1Char('\n') + NotImported.join(QLatin1Char('\n')),
                        pel::MessageKind::Warning, pel::Ok);
}

} // namespace bank
