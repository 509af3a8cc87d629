/*
 * Builds and runs the modal card of one partner: a general page, a details page, three editable
 * lists and two date-range searches. The card edits the data module's shared datasets in place,
 * through two field binders and the grids, so nothing is copied into the form and an unsaved edit
 * lives in those datasets until it is applied or cancelled. The constructor creates its own
 * queries first, then the widgets, then loads the data, and each step relies on the one before.
 * Signals from the datasets lead back to one routine that sets which actions are enabled. Saving
 * checks the partner, posts it, and only then gives its id to new list rows; every way of closing
 * ends in done(), which asks about unsaved changes unless the card has already dealt with them.
 * Other modules (security, documents, bank, employees, service) are looked up through the console
 * when needed, and a missing console is treated like a missing module.
 */
#include "PartnerDetailUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/PelConstUtils.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/BankIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/EmployeeIntf.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"
#include "plugin/ServiceIntf.h"

#include "PartnerCategoryPrUnit.h"
#include "PartnerDMUnit.h"
#include "PartnerFieldBinder.h"
#include "PartnerPickersUnit.h"
#include "PartnerResourceStrings.h"
#include "PartnerWidgets.h"
#include "RegisterWaitUnit.h"
#include "CheckNBSStatusUnit.h"
#include "CheckVATEvidenceUnit.h"

namespace partner {

namespace {

// One pattern serves for parsing the date boxes, for writing them and for the texts bound to the
// search queries. The error message in ReadDateRange spells the same form out for the user, so the
// two change together.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString noModule(const char *moduleName)
{
    return pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(moduleName)});
}

void showError(const QString &text)
{
    pel::MessageDlg(text, pel::MessageKind::Error, pel::Ok);
}

// The parent owns the edit. When the edit is later put in a row by withButton, the row's layout
// gives it the row as its new parent.
QLineEdit *lineEdit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// The user may type a value that is not in the list. NoInsert keeps such text from being added as
// a new item when Enter is pressed.
QComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A tool button takes over the text of its default action, and does so again whenever the action
// changes, for example when it is enabled or disabled. The dots are therefore set once here and
// again on each changed signal; otherwise the button would grow to show a caption such as
// "Izaberi...".
QToolButton *ellipsis(QWidget *parent, const char *name, QAction *action)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(action);
    b->setText(QStringLiteral("..."));
    QObject::connect(action, &QAction::changed, b, [b] { b->setText(QStringLiteral("...")); });
    return b;
}

// Puts a field and its button in one widget so that both fit in a single form row. The stretch of
// 1 gives spare width to the field, and the fixed vertical policy keeps the row from growing in
// height. The layout makes the new row the parent of both widgets.
QWidget *withButton(QWidget *parent, QWidget *field, QWidget *button)
{
    auto *row = new QWidget(parent);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field, 1);
    l->addWidget(button);
    return row;
}

} // namespace

// The three queries must exist before CreateWidgets, which connects their signals, gives two of
// them to grids and declares their fields. FormCreate comes last because it fills the widgets. The
// condition partnerid = -1 is only a starting text for RelatedPartnerZQ, which is not opened here.
TPartnerDetailForm::TPartnerDetailForm(TPartnerDM &dm, QWidget *parent)
    : TCustomDetailForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("PartnerDetailForm"));
    setWindowTitle(QStringLiteral("Partner"));
    DocumentsZQ = new pel::Query(dm.ZConnection(), this);
    DocumentsZQ->setObjectName(QStringLiteral("DocumentsZQ"));
    DocumentsZQ->setReadOnly(true);
    TransactionZQ = new pel::Query(dm.ZConnection(), this);
    TransactionZQ->setObjectName(QStringLiteral("TransactionZQ"));
    TransactionZQ->setReadOnly(true);
    RelatedPartnerZQ = new pel::Query(dm.ZConnection(), this);
    RelatedPartnerZQ->setObjectName(QStringLiteral("RelatedPartnerZQ"));
    RelatedPartnerZQ->setSql(PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = -1"));
    RelatedPartnerZQ->setReadOnly(true);
    CreateWidgets();
    FormCreate();
}

TPartnerDetailForm::~TPartnerDetailForm() = default;

// Returns -1 while the row has no id, as with a new partner before its post. OpenPartnerLists
// takes the same -1 for a new partner, so callers can pass the result on untested.
int TPartnerDetailForm::PartnerID() const
{
    pel::Field &id = m_dm.PartnerZQ->fieldByName(QStringLiteral("partnerid"));
    return id.isNull() ? -1 : id.asInteger();
}

bool TPartnerDetailForm::PartnerEditing() const
{
    return m_dm.PartnerZQ->isEditing();
}

// Tells a new row from an existing one, which PartnerEditing does not do. FormCreate uses it to
// open the financial terms of a new partner at once.
bool TPartnerDetailForm::Inserting() const
{
    return m_dm.PartnerZQ->state() == pel::DataSetState::Insert;
}

// --- construction ----------------------------------------------------------------------------

void TPartnerDetailForm::CreateWidgets()
{
    // The action is stored in the member passed by reference before anything else uses it. The
    // work runs through pel::Command, as do nearly all the handlers of the card.
    const auto action = [this](QAction *&a, const char *name, const char *caption, std::function<void()> work) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, pel::Command(std::move(work)));
        m_actions.append(a);
    };
    action(PartnerPrint, "PartnerPrint", "Š&tampaj", [this] { PrintExecute(); });
    PartnerPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // A shortcut works only when its action has been added to a widget. PrintButton merely
    // triggers the action, so without this line Ctrl+P would do nothing.
    addAction(PartnerPrint);
    action(DocumentOpen, "DocumentOpen", "Dokument", [this] { DocumentOpenExecute(); });
    action(BankStatementOpen, "BankStatementOpen", "Izvod iz banke", [this] { BankStatementOpenExecute(); });
    action(PartnerResponsibleUser, "PartnerResponsibleUser", "Izaberi...", [this] { ResponsibleUserExecute(); });
    action(PartnerCategoryPr, "PartnerCategoryPr", "Rabat po kat.", [this] { CategoryPrExecute(); });
    action(PartnerRelated, "PartnerRelated", "Izaberi...", [this] { RelatedPartnerExecute(); });
    action(PartnerResponsibleEmployee, "PartnerResponsibleEmployee", "Izaberi...",
           [this] { ResponsibleEmployeeExecute(); });
    action(PartnerDetailBarcode, "PartnerDetailBarcode", "Izaberi...", [this] { BarcodeExecute(); });
    action(PartnerDetailContractDate, "PartnerDetailContractDate", "Izaberi...", [this] { ContractDateExecute(); });

    // The pages come after the actions, because their buttons take captions and default actions
    // from them.
    CreateGeneralPage();
    CreateDetailPage();
    CreateListPages();

    PrintButton = new QPushButton(PartnerPrint->text(), BottomPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    connect(PrintButton, &QPushButton::clicked, PartnerPrint, &QAction::trigger);
    // A plain push button does not follow a QAction by itself, so the enabled state is copied over
    // each time the action changes.
    connect(PartnerPrint, &QAction::changed, PrintButton, [this] { PrintButton->setEnabled(PartnerPrint->isEnabled()); });
    ObjectsButton = new QPushButton(QStringLiteral("O&bjekti"), BottomPanel);
    ObjectsButton->setObjectName(QStringLiteral("ObjectsButton"));
    connect(ObjectsButton, &QPushButton::clicked, this, pel::Command([this] { ObjectsExecute(); }));
    auto *bottom = static_cast<QHBoxLayout *>(BottomPanel->layout());
    // Both buttons go in at position 0, so the one inserted last ends up leftmost: Print, then
    // Objects, then the buttons the base form already had.
    bottom->insertWidget(0, ObjectsButton);
    bottom->insertWidget(0, PrintButton);

    connect(CustomApply, &QAction::triggered, this, pel::Command([this] { ApplyChanges(); }));
    // OK closes the card only when everything was saved. After a failed test the card stays open
    // with the user's input still in it.
    connect(CustomOK, &QAction::triggered, this, pel::Command([this] {
                if (ApplyChanges())
                    CloseCard();
            }));
    // The edits are dropped before the card closes. CloseCard skips the question about unsaved
    // changes, so without this step they would stay behind in the shared datasets.
    connect(CustomCancel, &QAction::triggered, this, pel::Command([this] {
                CancelChanges();
                CloseCard();
            }));
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
    // Any change of state, layout or data in these seven datasets sets the actions anew. The
    // datasets of the data module do not belong to the card, so the connections name the form as
    // their context and end when it is destroyed.
    for (pel::DataSet *ds : {static_cast<pel::DataSet *>(m_dm.PartnerZQ), static_cast<pel::DataSet *>(m_dm.PartnerDetailZQ),
                             static_cast<pel::DataSet *>(m_dm.PartnerContactZQ),
                             static_cast<pel::DataSet *>(m_dm.BankAccountZQ),
                             static_cast<pel::DataSet *>(m_dm.PartnerAddressZQ), static_cast<pel::DataSet *>(DocumentsZQ),
                             static_cast<pel::DataSet *>(TransactionZQ)}) {
        connect(ds, &pel::DataSet::stateChanged, this, [this] { UpdateActions(); });
        connect(ds, &pel::DataSet::layoutChanged, this, [this] { UpdateActions(); });
        connect(ds, &pel::DataSet::dataChanged, this, [this] { UpdateActions(); });
    }
}

void TPartnerDetailForm::CreateGeneralPage()
{
    QWidget *page = GeneralTS;
    // The binder joins the page's edits to fields of PartnerZQ. It is created first, but Bind is
    // called only at the end of the method, when the edits exist.
    m_partnerBinder = new TFieldBinder(*m_dm.PartnerZQ, this);
    auto *outer = new QHBoxLayout(page);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    outer->addLayout(left, 3);
    outer->addLayout(right, 2);

    // Stores the label in its member and also returns it, so that it can be created inside the
    // addRow call. Labels whose caption never changes use the plain variant below and keep no
    // member.
    auto label = [page](QLabel *&l, const char *name, const char *caption) {
        l = new QLabel(QString::fromUtf8(caption), page);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto plain = [page](const char *caption) { return new QLabel(QString::fromUtf8(caption), page); };

    NameEdit = lineEdit(page, "NameEdit");
    left->addRow(label(NameLabel, "NameLabel", "Ime*"), NameEdit);
    PartnerTypeCB = comboBox(page, "PartnerTypeCB");
    left->addRow(plain("Tip*"), PartnerTypeCB);
    AddressEdit = lineEdit(page, "AddressEdit");
    left->addRow(label(AddressLabel, "AddressLabel", "Adresa"), AddressEdit);
    ZipCB = comboBox(page, "ZipCB");
    left->addRow(plain("Poštanski broj"), ZipCB);
    CityCB = comboBox(page, "CityCB");
    left->addRow(plain("Grad"), CityCB);
    PhoneEdit = lineEdit(page, "PhoneEdit");
    left->addRow(label(PhoneLabel, "PhoneLabel", "Telefon(i)"), PhoneEdit);
    FaxEdit = lineEdit(page, "FaxEdit");
    left->addRow(label(FaxLabel, "FaxLabel", "Faks"), FaxEdit);
    EMailEdit = lineEdit(page, "EMailEdit");
    left->addRow(label(EMailLabel, "EMailLabel", "E-mail"), EMailEdit);
    ContactPersonEdit = lineEdit(page, "ContactPersonEdit");
    left->addRow(label(ContactPersonLabel, "ContactPersonLabel", "Kontakt osoba"), ContactPersonEdit);
    DescriptionMemo = new QPlainTextEdit(page);
    DescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
    DescriptionMemo->setMaximumHeight(60);
    left->addRow(plain("Opis"), DescriptionMemo);
    CodeEdit = lineEdit(page, "CodeEdit");
    AprButton = new QPushButton(QStringLiteral("Preuzmi APR pod."), page);
    AprButton->setObjectName(QStringLiteral("AprButton"));
    NbsStatusButton = new QPushButton(QStringLiteral("Proveri NBS status"), page);
    NbsStatusButton->setObjectName(QStringLiteral("NbsStatusButton"));
    {
        auto *row = new QWidget(page);
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(CodeEdit, 1);
        l->addWidget(AprButton);
        l->addWidget(NbsStatusButton);
        left->addRow(label(PartnerCodeLabel, "PartnerCodeLabel", "PIB"), row);
    }
    NumberEdit = lineEdit(page, "NumberEdit");
    NbsNumberButton = new QToolButton(page);
    NbsNumberButton->setObjectName(QStringLiteral("NbsNumberButton"));
    NbsNumberButton->setText(QStringLiteral("..."));
    left->addRow(plain("Matični broj"), withButton(page, NumberEdit, NbsNumberButton));
    PartnerIDEdit = lineEdit(page, "PartnerIDEdit", true);
    left->addRow(plain("Ident."), PartnerIDEdit);
    ActivityDescriptionEdit = lineEdit(page, "ActivityDescriptionEdit");
    left->addRow(plain("Opis delatnosti"), ActivityDescriptionEdit);
    DebtorCompanyNumberEdit = lineEdit(page, "DebtorCompanyNumberEdit");
    left->addRow(plain("JBKJS"), DebtorCompanyNumberEdit);
    ActiveCB = new QCheckBox(QStringLiteral("Aktivan"), page);
    ActiveCB->setObjectName(QStringLiteral("ActiveCB"));
    left->addRow(QString(), ActiveCB);

    // The four terms start read-only. Only SetFinancialTermsEditable opens them, after
    // UnlockFinancialTerms has recorded who changes them and when.
    ValuteDaysEdit = lineEdit(page, "ValuteDaysEdit", true);
    right->addRow(plain("Broj dana valute"), ValuteDaysEdit);
    RebatePercentEdit = lineEdit(page, "RebatePercentEdit", true);
    right->addRow(plain("Rabat (%)"), RebatePercentEdit);
    CategoryRebatePercentEdit = lineEdit(page, "CategoryRebatePercentEdit", true);
    CategoryPrButton = new QPushButton(PartnerCategoryPr->text(), page);
    CategoryPrButton->setObjectName(QStringLiteral("CategoryPrButton"));
    connect(CategoryPrButton, &QPushButton::clicked, PartnerCategoryPr, &QAction::trigger);
    right->addRow(plain("Proc. rabata po kat."), withButton(page, CategoryRebatePercentEdit, CategoryPrButton));
    CreditLimitEdit = lineEdit(page, "CreditLimitEdit", true);
    right->addRow(plain("Kreditni limit"), CreditLimitEdit);
    ChangeDateEdit = lineEdit(page, "ChangeDateEdit", true);
    UnlockButton = new QPushButton(QStringLiteral("Promeni"), page);
    UnlockButton->setObjectName(QStringLiteral("UnlockButton"));
    right->addRow(plain("Datum promene"), withButton(page, ChangeDateEdit, UnlockButton));
    ChangeUserEdit = lineEdit(page, "ChangeUserEdit", true);
    right->addRow(plain("Promenio korisnik"), ChangeUserEdit);
    ResponsiblePersonEdit = lineEdit(page, "ResponsiblePersonEdit", true);
    right->addRow(plain("Odgovorna osoba"),
                  withButton(page, ResponsiblePersonEdit, ellipsis(page, "ResponsiblePersonButton", PartnerResponsibleUser)));
    // This edit is not bound to a field, since the row holds only the related partner's id.
    // FormCreate looks the name up; ChangeUserEdit is filled from a user id in the same way.
    RelatedPartnerEdit = lineEdit(page, "RelatedPartnerEdit", true);
    right->addRow(plain("Povezani partner"),
                  withButton(page, RelatedPartnerEdit, ellipsis(page, "RelatedPartnerButton", PartnerRelated)));
    ResponsibleEmployeeEdit = lineEdit(page, "ResponsibleEmployeeEdit", true);
    right->addRow(plain("Odgovorni zaposleni"),
                  withButton(page, ResponsibleEmployeeEdit,
                             ellipsis(page, "ResponsibleEmployeeButton", PartnerResponsibleEmployee)));

    auto *balance = new QGroupBox(page);
    balance->setObjectName(QStringLiteral("BalanceGB"));
    auto *grid = new QGridLayout(balance);
    DebitCaptionLabel = label(DebitCaptionLabel, "DebitCaptionLabel", PART_DEB_CAP);
    CreditCaptionLabel = label(CreditCaptionLabel, "CreditCaptionLabel", PART_CRE_CAP);
    BalanceCaptionLabel = label(BalanceCaptionLabel, "BalanceCaptionLabel", PART_BAL_CAP);
    DebitValueLabel = label(DebitValueLabel, "DebitValueLabel", "0,00");
    CreditValueLabel = label(CreditValueLabel, "CreditValueLabel", "0,00");
    BalanceValueLabel = label(BalanceValueLabel, "BalanceValueLabel", "0,00");
    for (QLabel *l : {DebitValueLabel, CreditValueLabel, BalanceValueLabel})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels were created with the page as parent. Adding them to this grid moves them into
    // the group box that owns it.
    grid->addWidget(DebitCaptionLabel, 0, 0);
    grid->addWidget(DebitValueLabel, 0, 1);
    grid->addWidget(CreditCaptionLabel, 1, 0);
    grid->addWidget(CreditValueLabel, 1, 1);
    grid->addWidget(BalanceCaptionLabel, 2, 0);
    grid->addWidget(BalanceValueLabel, 2, 1);
    BalanceToggleButton = new QToolButton(balance);
    BalanceToggleButton->setObjectName(QStringLiteral("BalanceToggleButton"));
    BalanceToggleButton->setText(QStringLiteral("R"));
    BalanceToggleButton->setCheckable(true);
    grid->addWidget(BalanceToggleButton, 0, 2);
    OpenItemsButton = new QPushButton(QStringLiteral("Otvorene stavke..."), balance);
    OpenItemsButton->setObjectName(QStringLiteral("OpenItemsButton"));
    grid->addWidget(OpenItemsButton, 3, 0, 1, 3);
    right->addRow(balance);

    m_partnerBinder->Bind(NameEdit, QStringLiteral("name"));
    m_partnerBinder->Bind(PartnerTypeCB, QStringLiteral("partnertype"));
    m_partnerBinder->Bind(AddressEdit, QStringLiteral("address"));
    m_partnerBinder->Bind(ZipCB, QStringLiteral("zip"));
    m_partnerBinder->Bind(CityCB, QStringLiteral("city"));
    m_partnerBinder->Bind(PhoneEdit, QStringLiteral("phone"));
    m_partnerBinder->Bind(FaxEdit, QStringLiteral("fax"));
    m_partnerBinder->Bind(EMailEdit, QStringLiteral("email"));
    m_partnerBinder->Bind(ContactPersonEdit, QStringLiteral("contactperson"));
    m_partnerBinder->Bind(DescriptionMemo, QStringLiteral("description"));
    m_partnerBinder->Bind(CodeEdit, QStringLiteral("code"));
    m_partnerBinder->Bind(NumberEdit, QStringLiteral("number"));
    m_partnerBinder->Bind(PartnerIDEdit, QStringLiteral("partnerid"));
    m_partnerBinder->Bind(ActivityDescriptionEdit, QStringLiteral("activitydescription"));
    m_partnerBinder->Bind(DebtorCompanyNumberEdit, QStringLiteral("debtorcompanynumber"));
    m_partnerBinder->Bind(ActiveCB, QStringLiteral("active"));
    // Four of the numeric terms are bound with the extra flag. The same four edits are listed in
    // SetFinancialTermsEditable and at the start of ApplyChanges, so a new term has to be added in
    // all three places.
    m_partnerBinder->Bind(ValuteDaysEdit, QStringLiteral("valutedays"), true);
    m_partnerBinder->Bind(RebatePercentEdit, QStringLiteral("rebatepercent"), true);
    m_partnerBinder->Bind(CategoryRebatePercentEdit, QStringLiteral("categoryrebatepercent"), true);
    m_partnerBinder->Bind(CreditLimitEdit, QStringLiteral("creditlimit"), true);
    m_partnerBinder->Bind(ChangeDateEdit, QStringLiteral("findetailchangedate"));
    m_partnerBinder->Bind(ResponsiblePersonEdit, QStringLiteral("responsibleperson"));
    m_partnerBinder->Bind(ResponsibleEmployeeEdit, QStringLiteral("responsibleemployee"));

    connect(UnlockButton, &QPushButton::clicked, this, pel::Command([this] { UnlockFinancialTerms(); }));
    // The flag is set before ShowBalance runs, because ShowBalance chooses its captions and
    // figures by it.
    connect(BalanceToggleButton, &QToolButton::toggled, this, [this](bool on) {
        ShowingReservations = on;
        pel::RunCommand([this] { ShowBalance(); });
    });
    connect(OpenItemsButton, &QPushButton::clicked, this, pel::Command([this] { OpenItemsExecute(); }));
    connect(AprButton, &QPushButton::clicked, this, pel::Command([this] { AprExecute(); }));
    connect(NbsStatusButton, &QPushButton::clicked, this, pel::Command([this] { NbsStatusExecute(); }));
    connect(NbsNumberButton, &QToolButton::clicked, this, pel::Command([this] { NbsNumberExecute(); }));
}

void TPartnerDetailForm::CreateDetailPage()
{
    DetailTS = new QWidget(PageControl);
    DetailTS->setObjectName(QStringLiteral("DetailTS"));
    PageControl->addTab(DetailTS, QStringLiteral("Detalji"));
    // The details have a dataset of their own and so need a second binder. An edit here leaves
    // PartnerZQ out of edit mode, which is why HasChanges, ApplyChanges and CancelChanges each
    // deal with both datasets.
    m_detailBinder = new TFieldBinder(*m_dm.PartnerDetailZQ, this);
    auto *form = new QFormLayout(DetailTS);
    NoteMemo = new QPlainTextEdit(DetailTS);
    NoteMemo->setObjectName(QStringLiteral("NoteMemo"));
    form->addRow(QStringLiteral("Napomena"), NoteMemo);
    BarcodeEdit = lineEdit(DetailTS, "BarcodeEdit");
    form->addRow(QStringLiteral("Barkod"), withButton(DetailTS, BarcodeEdit, ellipsis(DetailTS, "BarcodeButton", PartnerDetailBarcode)));
    DocumentDescriptionMemo = new QPlainTextEdit(DetailTS);
    DocumentDescriptionMemo->setObjectName(QStringLiteral("DocumentDescriptionMemo"));
    form->addRow(QStringLiteral("Opis dokumenta"), DocumentDescriptionMemo);
    // Read-only because the date comes from the picker in ContractDateExecute. The barcode above
    // can be typed as well as generated.
    ContractDateEdit = lineEdit(DetailTS, "ContractDateEdit", true);
    form->addRow(QStringLiteral("Datum ugovora"),
                 withButton(DetailTS, ContractDateEdit, ellipsis(DetailTS, "ContractDateButton", PartnerDetailContractDate)));
    m_detailBinder->Bind(NoteMemo, QStringLiteral("note"));
    m_detailBinder->Bind(BarcodeEdit, QStringLiteral("barcode"));
    m_detailBinder->Bind(DocumentDescriptionMemo, QStringLiteral("documentdescription"));
    m_detailBinder->Bind(ContractDateEdit, QStringLiteral("contractdate"));
}

void TPartnerDetailForm::CreateListPages()
{
    // Builds a page whose grid edits the dataset directly, with a navigator above it. The page and
    // grid are handed back through the reference parameters, and the layout is returned so that a
    // caller can add something below the grid, as the bank accounts page does.
    auto listPage = [this](QWidget *&page, const char *name, const char *caption, pel::DataGrid *&grid,
                           const char *gridName, pel::Query &query) {
        page = new QWidget(PageControl);
        page->setObjectName(QLatin1String(name));
        PageControl->addTab(page, QString::fromUtf8(caption));
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(MakeDBNavigator(query, page, QLatin1String(gridName) + QStringLiteral("Navigator")));
        grid = new pel::DataGrid(page);
        grid->setObjectName(QLatin1String(gridName));
        grid->setDataSet(&query);
        grid->dataSetModel()->setEditable(true);
        layout->addWidget(grid, 1);
        return layout;
    };
    pel::Connection *c = m_dm.ZConnection();
    // Without a connection the pick lists are simply empty, and the pages can still be built.
    auto pick = [c](const QString &sql) { return c ? c->select(sql).stringColumn() : QStringList(); };
    // Finds the column by its field name, so the order of columns does not matter; a field the
    // model lacks gives a negative number and gets no list. The grid is made the delegate's parent
    // because a Qt view does not take ownership of delegates.
    auto setPick = [](pel::DataGrid *grid, const char *field, const QStringList &items) {
        const int column = grid->dataSetModel()->columnOfField(QLatin1String(field));
        if (column >= 0)
            grid->setItemDelegateForColumn(column, new TPickListDelegate(items, true, grid));
    };

    listPage(AddressTS, "AddressTS", "Adrese isporuke", AddressDBG, "AddressDBG", *m_dm.PartnerAddressZQ);
    ShowColumns(AddressDBG, {{QStringLiteral("address"), 140}, {QStringLiteral("zip"), 68}, {QStringLiteral("city"), 80},
                             {QStringLiteral("region"), 80}, {QStringLiteral("deliverycode"), 80},
                             {QStringLiteral("responsibleperson"), 160}, {QStringLiteral("salessource"), 80},
                             {QStringLiteral("objecttype"), 80}});
    // One arg call fills both places, and %1 is replaced wherever it occurs. For ("zip",
    // "zipcityframe") the text becomes SELECT DISTINCT zip FROM zipcityframe WHERE zip IS NOT NULL
    // AND zip <> '' ORDER BY zip. The names go in as plain text, not as parameters, and all
    // callers pass literals.
    const auto distinctOf = [](const char *column, const char *table) {
        return QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL AND %1 <> '' ORDER BY %1")
            .arg(QLatin1String(column), QLatin1String(table));
    };
    setPick(AddressDBG, "zip", pick(distinctOf("zip", "zipcityframe")));
    setPick(AddressDBG, "city", pick(distinctOf("city", "partner")));
    setPick(AddressDBG, "region", pick(distinctOf("region", "partneraddress")));
    setPick(AddressDBG, "salessource", pick(distinctOf("salessource", "partneraddress")));
    setPick(AddressDBG, "objecttype", pick(distinctOf("objecttype", "partneraddress")));
    {
        // The responsible person is chosen, not typed, because the user's id has to be stored
        // together with the name. The column therefore gets a button that runs
        // AddressResponsibleUserExecute.
        const int column = AddressDBG->dataSetModel()->columnOfField(QStringLiteral("responsibleperson"));
        if (column >= 0)
            AddressDBG->setItemDelegateForColumn(column, new TEllipsisDelegate([this] { AddressResponsibleUserExecute(); },
                                                                               AddressDBG));
    }

    QVBoxLayout *bankLayout =
        listPage(BankAccountTS, "BankAccountTS", "Računi u banci", BankAccountDBG, "BankAccountDBG", *m_dm.BankAccountZQ);
    ShowColumns(BankAccountDBG,
                {{QStringLiteral("account"), 140}, {QStringLiteral("bank"), 140}, {QStringLiteral("comment"), 180}});
    setPick(BankAccountDBG, "bank", pick(distinctOf("bank", "bankaccount")));
    NbsAccountsButton = new QPushButton(QStringLiteral("Preuzmi NBS bank. rač."), BankAccountTS);
    NbsAccountsButton->setObjectName(QStringLiteral("NbsAccountsButton"));
    bankLayout->addWidget(NbsAccountsButton, 0, Qt::AlignLeft);
    connect(NbsAccountsButton, &QPushButton::clicked, this, pel::Command([this] { NbsAccountsExecute(); }));

    listPage(ContactTS, "ContactTS", "Kontakti", ContactDBG, "ContactDBG", *m_dm.PartnerContactZQ);
    ShowColumns(ContactDBG, {{QStringLiteral("position"), 100}, {QStringLiteral("firstname"), 100},
                             {QStringLiteral("lastname"), 100}, {QStringLiteral("phone"), 100},
                             {QStringLiteral("email"), 100}, {QStringLiteral("note"), 100}});

    // Builds a search page: two date boxes with pickers, a find button and a result grid. The
    // widgets go back through the reference parameters, and the caller connects the find button to
    // its own search.
    auto searchPage = [this](QWidget *&page, const char *name, const char *caption, QLineEdit *&from, QLineEdit *&to,
                             QPushButton *&find, pel::DataGrid *&grid, const char *gridName, pel::Query &query) {
        page = new QWidget(PageControl);
        page->setObjectName(QLatin1String(name));
        PageControl->addTab(page, QString::fromUtf8(caption));
        auto *layout = new QVBoxLayout(page);
        auto *row = new QHBoxLayout;
        // Dropping the last two characters turns "DocumentTS" into "Document", so the object names
        // become DocumentFromDateEdit, DocumentFindButton and so on. A page name without a
        // two-letter ending would lose part of its word.
        const QString prefix = QLatin1String(name).chopped(2);
        from = new QLineEdit(page);
        from->setObjectName(prefix + QStringLiteral("FromDateEdit"));
        to = new QLineEdit(page);
        to->setObjectName(prefix + QStringLiteral("ToDateEdit"));
        // The edit is captured by value, because the click comes long after this lambda and the
        // parameters of searchPage have gone.
        auto dateButton = [this, page](QLineEdit *edit, const QString &objectName) {
            auto *b = new QToolButton(page);
            b->setObjectName(objectName);
            b->setText(QStringLiteral("..."));
            connect(b, &QToolButton::clicked, this, pel::Command([this, edit] { PickDate(edit); }));
            return b;
        };
        row->addWidget(new QLabel(QStringLiteral("Od datuma"), page));
        row->addWidget(from);
        row->addWidget(dateButton(from, prefix + QStringLiteral("FromDateButton")));
        row->addWidget(new QLabel(QStringLiteral("Do datuma"), page));
        row->addWidget(to);
        row->addWidget(dateButton(to, prefix + QStringLiteral("ToDateButton")));
        find = new QPushButton(QStringLiteral("Pronađi"), page);
        find->setObjectName(prefix + QStringLiteral("FindButton"));
        row->addWidget(find);
        row->addStretch(1);
        layout->addLayout(row);
        grid = new pel::DataGrid(page);
        grid->setObjectName(QLatin1String(gridName));
        grid->setDataSet(&query);
        // Search results are only shown, so a double-click never starts an edit in the cell; it
        // opens the document or bank statement instead.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(grid, 1);
        return layout;
    };
    searchPage(DocumentTS, "DocumentTS", "Dokumenti", DocFromDateEdit, DocToDateEdit, DocFindButton, DocumentDBG,
               "DocumentDBG", *DocumentsZQ);
    QVBoxLayout *transLayout = searchPage(TransactionTS, "TransactionTS", "Transakcije", TransFromDateEdit,
                                          TransToDateEdit, TransFindButton, TransactionDBG, "TransactionDBG", *TransactionZQ);
    {
        auto *totals = new QHBoxLayout;
        totals->addStretch(1);
        DebitTotalLabel = new QLabel(QStringLiteral("0,00"), TransactionTS);
        DebitTotalLabel->setObjectName(QStringLiteral("DebitTotalLabel"));
        CreditTotalLabel = new QLabel(QStringLiteral("0,00"), TransactionTS);
        CreditTotalLabel->setObjectName(QStringLiteral("CreditTotalLabel"));
        totals->addWidget(DebitTotalLabel);
        totals->addWidget(CreditTotalLabel);
        transLayout->addLayout(totals);
    }
    connect(DocFindButton, &QPushButton::clicked, this, pel::Command([this] { FindDocuments(); }));
    connect(TransFindButton, &QPushButton::clicked, this, pel::Command([this] { FindTransactions(); }));
    // A double-click goes through the action, so the grid and the action share one handler. That
    // handler checks for an empty result itself.
    connect(DocumentDBG, &QAbstractItemView::doubleClicked, this, pel::Command([this] { DocumentOpen->trigger(); }));
    connect(TransactionDBG, &QAbstractItemView::doubleClicked, this,
            pel::Command([this] { BankStatementOpen->trigger(); }));

    // The documents' columns and how the type shows.
    struct ColumnDef
    {
        const char *name;
        const char *label;
        const char *format;
    };
    // The fields are declared before the query has any text, which it gets only in FindDocuments.
    // The names must therefore match the columns of that SELECT, including the alias
    // DocumentValue. A null format leaves the field's display format alone.
    for (const ColumnDef &s : {ColumnDef{"documentdate", "Datum", nullptr}, ColumnDef{"documenttype", "Tip", nullptr},
                          ColumnDef{"number", "Broj", nullptr}, ColumnDef{"comment", "Komentar", nullptr},
                          ColumnDef{"name", "Magacin", nullptr}, ColumnDef{"DocumentValue", "Vrednost", "#,##0.00"}}) {
        pel::Field &f = DocumentsZQ->declareField(QLatin1String(s.name));
        f.setDisplayLabel(QString::fromUtf8(s.label));
        if (s.format)
            f.setDisplayFormat(QLatin1String(s.format));
    }
    // Only the shown text is replaced. A document of type Z whose charge type id is above 1, say
    // 3, shows the name of its charge type; with id 1, or with any other type, it shows the
    // general description of the type. The SELECT in FindDocuments must keep returning
    // documentchargetypeid and chargetypename, though neither has a column in the grid.
    DocumentsZQ->declareField(QStringLiteral("documenttype")).onGetText = [](const pel::Field &f) {
        const pel::DataSet &ds = f.dataSet();
        const QString type = f.asString();
        if (type == QLatin1String("Z") && ds.fieldByName(QStringLiteral("documentchargetypeid")).asInteger() > 1)
            return ds.fieldByName(QStringLiteral("chargetypename")).asString();
        return GetDocDescription(type);
    };
    ShowColumns(DocumentDBG, {{QStringLiteral("documentdate"), 80}, {QStringLiteral("documenttype"), 72},
                              {QStringLiteral("number"), 72}, {QStringLiteral("name"), 100},
                              {QStringLiteral("DocumentValue"), 80}, {QStringLiteral("comment"), 100}});
    // The statement's id is left out of the columns here, but the query still returns it because
    // BankStatementOpenExecute needs it.
    for (const ColumnDef &s : {ColumnDef{"statementdate", "Datum", nullptr}, ColumnDef{"number", "Broj", nullptr},
                          ColumnDef{"description", "Opis", nullptr}, ColumnDef{"debit", "Duguje", "#,##0.00"},
                          ColumnDef{"credit", "Potražuje", "#,##0.00"}}) {
        pel::Field &f = TransactionZQ->declareField(QLatin1String(s.name));
        f.setDisplayLabel(QString::fromUtf8(s.label));
        if (s.format)
            f.setDisplayFormat(QLatin1String(s.format));
    }
    ShowColumns(TransactionDBG, {{QStringLiteral("statementdate"), 80}, {QStringLiteral("number"), 72},
                                 {QStringLiteral("description"), 180}, {QStringLiteral("debit"), 80},
                                 {QStringLiteral("credit"), 80}});
}

// The key of each caption is the label's object name, so renaming a label cuts it off from the
// captions already kept in the settings. The text set at construction is passed as the default and
// stays when the settings have no caption.
void TPartnerDetailForm::ApplyCaptions()
{
    const QString section = QStringLiteral("TPartnerDetailForm");
    for (QLabel *l : {NameLabel, PartnerCodeLabel, AddressLabel, EMailLabel, PhoneLabel, FaxLabel, ContactPersonLabel})
        l->setText(m_dm.LocalCaption(section, l->objectName(), l->text()));
    const int page = PageControl->indexOf(AddressTS);
    PageControl->setTabText(page, m_dm.LocalCaption(section, QStringLiteral("AddressTS"), PageControl->tabText(page)));
}

void TPartnerDetailForm::FormCreate()
{
    pel::HourGlass wait;
    pel::Connection *c = m_dm.ZConnection();
    // 1. pick lists
    if (c) {
        // Qt selects the first item when an empty combo box is filled. The lists are therefore
        // loaded before the binder's Refresh below, which brings back the values of the partner's
        // own row.
        PartnerTypeCB->addItems(
            c->select(QStringLiteral("SELECT DISTINCT partnertype FROM partner WHERE partnertype IS NOT NULL ORDER BY partnertype"))
                .stringColumn());
        ZipCB->addItems(
            c->select(QStringLiteral("SELECT DISTINCT zip FROM zipcityframe WHERE zip IS NOT NULL ORDER BY zip")).stringColumn());
        CityCB->addItems(
            c->select(QStringLiteral("SELECT DISTINCT city FROM partner WHERE city IS NOT NULL ORDER BY city")).stringColumn());
    }
    // 2. the related partner's name
    const pel::Field &related = m_dm.PartnerZQ->fieldByName(QStringLiteral("relatedpartnerid"));
    // A null, zero or negative id means there is no related partner, and the edit stays empty
    // without a query.
    if (c && !related.isNull() && related.asInteger() > 0)
        RelatedPartnerEdit->setText(c->scalar(QStringLiteral("SELECT name FROM partner WHERE partnerid = :id"),
                                              {{QStringLiteral("id"), related.asInteger()}})
                                        .toString());
    // 3. local captions
    ApplyCaptions();
    m_partnerBinder->Refresh();
    // 4. financial terms
    if (Inserting()) {
        // A new partner has no earlier terms to protect, so they open at once, with today's date
        // and the logged user already recorded.
        UnlockFinancialTerms();
    } else {
        SetFinancialTermsEditable(false);
        const pel::Field &who = m_dm.PartnerZQ->fieldByName(QStringLiteral("findetailchangeuserid"));
        // Shows who last changed the terms. The name is looked up from the stored id (Current is
        // false); when no id is stored, the edit stays blank.
        if (!who.isNull()) {
            int id = who.asInteger();
            QString name;
            m_dm.GetResponsiblePerson(id, name, false);
            ChangeUserEdit->setText(name);
        }
    }
    // 5. the lists and the balance
    m_dm.OpenPartnerLists(PartnerID());
    // The details are opened only by OpenPartnerLists just above, so their edits can be filled no
    // earlier than here.
    m_detailBinder->Refresh();
    ShowBalance();
    // 6. date ranges
    const QString yearStart = QDate(QDate::currentDate().year(), 1, 1).toString(kDateFormat);
    const QString today = QDate::currentDate().toString(kDateFormat);
    // Only the texts are set. Neither search runs until its find button is pressed, so both result
    // grids start out empty.
    DocFromDateEdit->setText(yearStart);
    TransFromDateEdit->setText(yearStart);
    DocToDateEdit->setText(today);
    TransToDateEdit->setText(today);
    // 7. objects only with a module that keeps them
    pel::IntfPtr<IService> service;
    // The console is tested first, so a missing one hides the button just as a missing module
    // does. ObjectsExecute looks the module up again when it is clicked.
    ObjectsButton->setVisible(m_dm.Console && m_dm.Console->FindModule(service));
    UpdateActions();
}

int TPartnerDetailForm::ShowModal()
{
    return TCustomDetailForm::ShowModal();
}

// --- state -----------------------------------------------------------------------------------

bool TPartnerDetailForm::HasChanges() const
{
    // A partner or details row in edit mode counts as a change even if no value differs yet.
    // Unlocking the financial terms is therefore enough to bring up the question on closing.
    if (m_dm.PartnerZQ->isEditing() || m_dm.PartnerDetailZQ->isEditing())
        return true;
    // The lists hold posted rows back until applyUpdates. A row can thus be out of edit mode and
    // still unsaved, which is why both conditions are tested.
    for (pel::Query *q : {m_dm.PartnerContactZQ, m_dm.BankAccountZQ, m_dm.PartnerAddressZQ})
        if (q->isEditing() || q->updatesPending())
            return true;
    return false;
}

// Runs on every dataset signal and every change of page, so it only reads the datasets and must
// not change them. A change made here would raise the same signals and call it again.
void TPartnerDetailForm::UpdateActions()
{
    const bool editing = PartnerEditing();
    CustomApply->setEnabled(HasChanges());
    const QWidget *page = PageControl->currentWidget();
    PartnerPrint->setEnabled(page != GeneralTS);
    DocumentOpen->setEnabled(DocumentsZQ->isActive() && !DocumentsZQ->isEmpty());
    BankStatementOpen->setEnabled(TransactionZQ->isActive() && !TransactionZQ->isEmpty());
    // The terms are saved first, so the category terms open whenever the terms are unlocked.
    PartnerCategoryPr->setEnabled(FinancialTermsUnlocked);
    CategoryPrButton->setEnabled(PartnerCategoryPr->isEnabled());
    // RelatedPartnerExecute updates the table directly and then closes the card, so it is kept off
    // while the partner's row is being edited. All three actions look at PartnerZQ alone; an edit
    // in the details or the lists does not disable them.
    PartnerRelated->setEnabled(!editing);
    PartnerDetailBarcode->setEnabled(!editing);
    PartnerDetailContractDate->setEnabled(!editing);
}

// Locked edits take the colour of the window, so they look like part of the form, while open ones
// are white. This sets only the edits; FinancialTermsUnlocked, which governs the category terms,
// is set by UnlockFinancialTerms.
void TPartnerDetailForm::SetFinancialTermsEditable(bool On)
{
    for (QLineEdit *e : {ValuteDaysEdit, RebatePercentEdit, CategoryRebatePercentEdit, CreditLimitEdit}) {
        e->setReadOnly(!On);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, On ? QColor(Qt::white) : palette().color(QPalette::Window));
        e->setPalette(p);
    }
}

// Puts the partner's row into edit mode and records the date and user at the moment of unlocking,
// not when the card is saved. Cancelling the card drops this record along with everything else.
void TPartnerDetailForm::UnlockFinancialTerms()
{
    m_partnerBinder->BeginEdit();
    m_dm.PartnerZQ->fieldByName(QStringLiteral("findetailchangedate")).setAsDate(QDate::currentDate());
    // GetResponsiblePerson leaves both variables as they are when there is no security module.
    // Starting from -1 and an empty name, that case ends with a cleared user field and an empty
    // box instead of a wrong user.
    int userId = -1;
    QString name;
    m_dm.GetResponsiblePerson(userId, name, true);
    pel::Field &who = m_dm.PartnerZQ->fieldByName(QStringLiteral("findetailchangeuserid"));
    if (userId > 0)
        who.setValue(userId);
    else
        who.clear();
    ChangeUserEdit->setText(name);
    FinancialTermsUnlocked = true;
    SetFinancialTermsEditable(true);
    // The change date was written straight to the field, so the bound edit shows it only after
    // this refresh.
    m_partnerBinder->Refresh();
    UpdateActions();
}

// --- apply and close -------------------------------------------------------------------------

bool TPartnerDetailForm::ApplyChanges()
{
    // What a numeric edit still holds is taken before the tests.
    for (QLineEdit *e : {ValuteDaysEdit, RebatePercentEdit, CategoryRebatePercentEdit, CreditLimitEdit})
        if (e->hasFocus())
            Q_EMIT e->editingFinished();
    // The steps below run in a fixed order: required fields, uniqueness, the guard on
    // deactivation, and only then the posts. A failed test returns false before anything has been
    // posted, and the user can correct the input.
    pel::Query &p = *m_dm.PartnerZQ;
    const TPartnerOptions &o = m_dm.Options;
    // The text is trimmed first, so a field holding only spaces counts as missing.
    auto empty = [&p](const char *name) { return p.fieldByName(QLatin1String(name)).asString().trimmed().isEmpty(); };
    // Every row of the table is worked out when the array is built, even if the first one already
    // fails. The option stands first in each condition, so TestPartnerCode is skipped when
    // repeated tax numbers are allowed.
    const struct
    {
        bool failed;
        const char *message;
    } tests[] = {
        {o.CodeRequired && empty("code"), PART_CODE_INVALIDE_ERR},
        {!o.CodeNotUnique() && !m_dm.TestPartnerCode(), PART_CODE_DUPLICATE_ERR},
        {o.AddressRequired && empty("address"), PART_ADDR_INVALIDE_ERR},
        {o.ZipRequired && empty("zip"), PART_ZIP_INVALIDE_ERR},
        {o.CityRequired && empty("city"), PART_CITY_INVALIDE_ERR},
        {o.EmailRequired && empty("email"), PART_EMAIL_INVALIDE_ERR},
        {o.ResponsiblePersonRequired && empty("responsibleperson"), PART_USER_INVALIDE_ERR},
    };
    // Only the first failed test is reported, so the order of the table decides which message the
    // user sees.
    for (const auto &t : tests) {
        if (t.failed) {
            showError(QString::fromUtf8(t.message));
            return false;
        }
    }
    // Only a change from active to inactive is guarded; a partner already inactive saves freely.
    const pel::Field &active = p.fieldByName(QStringLiteral("active"));
    // The state must be Edit, so a new partner may be saved as inactive from the start. The stored
    // value is compared without regard to case: an old "n" or "N" means the partner was already
    // inactive, and no balance is calculated.
    const bool deactivating = p.state() == pel::DataSetState::Edit && !active.asBoolean()
                              && active.oldValue().toString().compare(QLatin1String("n"), Qt::CaseInsensitive) != 0;
    if (deactivating) {
        TPartnerBalanceCalc calc(*m_dm.ZConnection());
        Balance = calc.Balance(PartnerID());
        ResRev = calc.ResRev(PartnerID());
        // Differences below 1 are let through as rounding remains. Debit 1000.40 against credit
        // 1000.00 gives 0.40 and the partner can be made inactive; 1001.00 against 1000.00 gives 1
        // and stops it. Reservations are tested by their sum, so 5 and -5 cancel out. Both results
        // also replace the figures kept in the form.
        if (std::abs(Balance.Debit - Balance.Credit) >= 1 || std::abs(ResRev.Reserved + ResRev.Reverse) >= 1) {
            showError(QString::fromUtf8(PART_ACTIVE_INVALIDE_ERR));
            return false;
        }
    }
    if (p.isEditing())
        p.post();
    // Read after the post, because before it a new partner may have no id and this would give -1.
    // The list rows below depend on the value.
    const int id = PartnerID();
    if (m_dm.PartnerDetailZQ->isEditing())
        m_dm.PartnerDetailZQ->post();
    for (pel::Query *q : {m_dm.PartnerContactZQ, m_dm.BankAccountZQ, m_dm.PartnerAddressZQ}) {
        // The row still open in the list is posted first, so that it is among the pending updates
        // tested next.
        if (q->isEditing())
            q->post();
        if (!q->updatesPending())
            continue;
        // The loop moves the current row, so the controls are switched off around it and the
        // bookmark takes the user back to the same row afterwards.
        q->disableControls();
        const pel::Bookmark mark = q->bookmark();
        for (q->first(); !q->eof(); q->next()) {
            pel::Field &owner = q->fieldByName(QStringLiteral("partnerid"));
            // Rows entered before the partner had an id carry null or 0 here. With id 57 they all
            // become 57, while rows that already have an owner are not touched or put into edit
            // mode.
            if (owner.isNull() || owner.asInteger() == 0) {
                q->edit();
                owner.setValue(id);
                q->post();
            }
        }
        // The bookmark may have no row to return to, for instance when the list is empty, so it is
        // tested before use.
        if (q->bookmarkValid(mark))
            q->gotoBookmark(mark);
        q->enableControls();
        // The rows are written only after each one has its owner; the other way round, new rows
        // would reach the database without a partner.
        q->applyUpdates();
    }
    m_partnerBinder->Refresh();
    UpdateActions();
    return true;
}

// Undoes only what has not been applied yet; what an earlier Apply saved remains. In the lists the
// open row is cancelled first, and cancelUpdates then drops the rows that were posted but not
// written.
void TPartnerDetailForm::CancelChanges()
{
    if (m_dm.PartnerZQ->isEditing())
        m_dm.PartnerZQ->cancel();
    if (m_dm.PartnerDetailZQ->isEditing())
        m_dm.PartnerDetailZQ->cancel();
    for (pel::Query *q : {m_dm.PartnerContactZQ, m_dm.BankAccountZQ, m_dm.PartnerAddressZQ}) {
        if (q->isEditing())
            q->cancel();
        q->cancelUpdates();
    }
}

// Setting the flag first makes done() skip its question, so callers must have saved or cancelled
// already. The result is Accepted after Cancel too, and it does not tell the caller whether
// anything was saved.
void TPartnerDetailForm::CloseCard()
{
    m_closing = true;
    done(QDialog::Accepted);
}

// Escape, the window's close button and close() all arrive here, since QDialog passes them on to
// done(). Yes saves and keeps the card open if saving fails, No drops the edits, and Cancel keeps
// the card open.
void TPartnerDetailForm::done(int result)
{
    if (!m_closing && HasChanges()) {
        bool keepOpen = false;
        pel::RunCommand([&] {
            const int answer = pel::MessageDlg(QString::fromUtf8(CMN_SAVE_CHANGES_PROMT), pel::MessageKind::Confirmation,
                                               pel::YesNoCancel);
            if (answer == pel::mrYes)
                keepOpen = !ApplyChanges();
            else if (answer == pel::mrNo)
                CancelChanges();
            else
                keepOpen = true;
        });
        // HasChanges is asked again because the answer's work may have stopped halfway. While
        // anything is unsaved the card stays open, whatever keepOpen says.
        if (keepOpen || HasChanges())
            return;
    }
    m_closing = true;
    TCustomDetailForm::done(result);
}

// --- balance ---------------------------------------------------------------------------------

void TPartnerDetailForm::ShowBalance()
{
    // Without a connection the labels keep the zeros they were created with.
    if (!m_dm.ZConnection())
        return;
    TPartnerBalanceCalc calc(*m_dm.ZConnection());
    const int id = PartnerID();
    const QString fmt = QStringLiteral("#,##0.00");
    // Captions and figures change together. Reservations are added up, so 10 and 3 show 13,
    // whereas the balance is debit less credit, so 1500 and 400 show 1100. ApplyChanges uses the
    // same sum and the same difference in its guard.
    if (ShowingReservations) {
        ResRev = calc.ResRev(id);
        DebitCaptionLabel->setText(QString::fromUtf8(PART_RES_CAP));
        CreditCaptionLabel->setText(QString::fromUtf8(PART_REV_CAP));
        DebitValueLabel->setText(pel::FormatFloat(fmt, ResRev.Reserved));
        CreditValueLabel->setText(pel::FormatFloat(fmt, ResRev.Reverse));
        BalanceValueLabel->setText(pel::FormatFloat(fmt, ResRev.Reserved + ResRev.Reverse));
    } else {
        Balance = calc.Balance(id);
        DebitCaptionLabel->setText(QString::fromUtf8(PART_DEB_CAP));
        CreditCaptionLabel->setText(QString::fromUtf8(PART_CRE_CAP));
        DebitValueLabel->setText(pel::FormatFloat(fmt, Balance.Debit));
        CreditValueLabel->setText(pel::FormatFloat(fmt, Balance.Credit));
        BalanceValueLabel->setText(pel::FormatFloat(fmt, Balance.Debit - Balance.Credit));
    }
}

// --- documents and transactions --------------------------------------------------------------

bool TPartnerDetailForm::ReadDateRange(QLineEdit *From, QLineEdit *To, QString &FromText, QString &ToText)
{
    const QDate from = QDate::fromString(From->text().trimmed(), kDateFormat);
    const QDate to = QDate::fromString(To->text().trimmed(), kDateFormat);
    // Both dates must be complete and exist in the calendar. The cursor goes to the From box if
    // that one is wrong, even when both are, and otherwise to the To box. The output texts are
    // written only on success.
    if (!from.isValid() || !to.isValid()) {
        showError(QStringLiteral("Neispravan datum. Unesite datum u obliku gggg-mm-dd."));
        (from.isValid() ? To : From)->setFocus();
        return false;
    }
    // The texts are made from the parsed dates, so spaces around the input are gone. The order of
    // the two dates is not tested; with From later than To, the BETWEEN in the searches matches
    // nothing.
    FromText = from.toString(kDateFormat);
    ToText = to.toString(kDateFormat);
    return true;
}

void TPartnerDetailForm::FindDocuments()
{
    QString from, to;
    if (!ReadDateRange(DocFromDateEdit, DocToDateEdit, from, to))
        return;
    pel::HourGlass wait;
    static const QString net = QStringLiteral(
        "CASE di.rebatetype "
        "WHEN 'P' THEN ROUND(ROUND(di.quantity * di.price, 2) - ROUND(ROUND(di.quantity * di.price, 2) * di.rebate / 100, 2), 2) "
        "WHEN 'I' THEN ROUND(ROUND(di.quantity * di.price, 2) - ROUND(di.quantity * di.rebate, 2), 2) "
        "WHEN 'T' THEN ROUND(ROUND(di.quantity * di.price, 2) - di.rebate, 2) END");
    DocumentsZQ->close();
    // Each item is rounded before the sum. Types K and C take the net value plus intax, U takes
    // the price plus intax without the quantity, and the rest take itemvalue plus tax, or
    // itemvalue alone when statement is 'd': 100 at 20 per cent counts as 120 or 100. The left
    // joins keep documents that have no items, with value 0. Only documents with status 'p' are
    // listed, and those of type A that carry a reservation are left out.
    DocumentsZQ->setSql(QStringLiteral(
        "SELECT d.documentid, d.documentdate, d.documenttype, d.number, d.comment, d.documentchargetypeid, w.name, "
        "dct.documentchargetypename AS chargetypename, "
        "COALESCE(SUM(CASE "
        " WHEN d.documenttype IN ('K', 'C') THEN COALESCE(ROUND(%1 * (1 + di.intax / 100), 2), 0) "
        " WHEN d.documenttype = 'U' THEN ROUND(di.price * (1 + di.intax / 100), 2) "
        " ELSE ROUND(di.itemvalue * IF(d.statement = 'd', 1, 1 + di.taxvalue / 100), 2) END), 0) AS DocumentValue "
        "FROM document d LEFT JOIN documentitem di ON di.documentid = d.documentid "
        "LEFT JOIN warehouse w ON w.warehouseid = d.warehouseid "
        "LEFT JOIN documentchargetype dct ON dct.documentchargetypeid = d.documentchargetypeid "
        "WHERE d.partnerid = :partnerid AND d.status = 'p' AND d.documenttype IN ('R', 'K', 'U', 'Z', 'A', 'C', 'W') "
        "AND NOT (d.documenttype = 'A' AND d.reservationid IS NOT NULL) "
        "AND d.documentdate BETWEEN :fromdate AND :todate "
        "GROUP BY d.documentid, d.documentdate, d.documenttype, d.number, d.comment, d.documentchargetypeid, w.name, "
        "dct.documentchargetypename "
        "ORDER BY d.documentdate DESC, d.documenttype, d.number DESC").arg(net));
    // The parameters belong to the query text, so they are set after setSql and before open.
    DocumentsZQ->paramByName(QStringLiteral("partnerid")).setValue(PartnerID());
    DocumentsZQ->paramByName(QStringLiteral("fromdate")).setValue(from);
    DocumentsZQ->paramByName(QStringLiteral("todate")).setValue(to);
    DocumentsZQ->open();
    UpdateActions();
}

void TPartnerDetailForm::FindTransactions()
{
    QString from, to;
    if (!ReadDateRange(TransFromDateEdit, TransToDateEdit, from, to))
        return;
    pel::HourGlass wait;
    TransactionZQ->close();
    // Each row is one item of a bank statement, so a statement with several items for the partner
    // appears several times. Both dates of the range are included.
    TransactionZQ->setSql(QStringLiteral(
        "SELECT bs.bankstatementid, bs.statementdate, bs.number, bsi.description, bsi.debit, bsi.credit "
        "FROM bankstatementitem bsi INNER JOIN bankstatement bs ON bs.bankstatementid = bsi.bankstatementid "
        "WHERE bsi.partnerid = :partnerid AND bs.statementdate BETWEEN :fromdate AND :todate "
        "ORDER BY bs.statementdate DESC, bs.number DESC"));
    TransactionZQ->paramByName(QStringLiteral("partnerid")).setValue(PartnerID());
    TransactionZQ->paramByName(QStringLiteral("fromdate")).setValue(from);
    TransactionZQ->paramByName(QStringLiteral("todate")).setValue(to);
    TransactionZQ->open();
    double debit = 0, credit = 0;
    // The column numbers are found once, and valueAt then reads by row number, so adding up does
    // not move the current row of the grid. An empty amount counts as 0: debits of 100, nothing
    // and 50 give 150.
    const int d = TransactionZQ->fieldByName(QStringLiteral("debit")).index();
    const int c = TransactionZQ->fieldByName(QStringLiteral("credit")).index();
    for (int row = 0; row < TransactionZQ->recordCount(); ++row) {
        debit += TransactionZQ->valueAt(row, d).toDouble();
        credit += TransactionZQ->valueAt(row, c).toDouble();
    }
    DebitTotalLabel->setText(pel::FormatFloat(QStringLiteral("#,##0.00"), debit));
    CreditTotalLabel->setText(pel::FormatFloat(QStringLiteral("#,##0.00"), credit));
    UpdateActions();
}

// The picker starts from today, not from the date already in the box. If it is cancelled the box
// keeps its text and the result is false.
bool TPartnerDetailForm::PickDate(QLineEdit *Edit)
{
    QDate date = QDate::currentDate();
    if (!GetDate(date))
        return false;
    Edit->setText(date.toString(kDateFormat));
    return true;
}

void TPartnerDetailForm::DocumentOpenExecute()
{
    if (!DocumentsZQ->isActive() || DocumentsZQ->isEmpty())
        return;
    pel::IntfPtr<IDocument> document;
    // No console and no document module lead to the same message. FindModule fills the pointer
    // used below, so the order of the two tests matters.
    if (!m_dm.Console || !m_dm.Console->FindModule(document)) {
        showError(noModule(CMN_MOD_DOCUMENT_NAME));
        return;
    }
    document->OpenDocument(DocumentsZQ->fieldByName(QStringLiteral("documentid")).asInteger());
}

void TPartnerDetailForm::BankStatementOpenExecute()
{
    if (!TransactionZQ->isActive() || TransactionZQ->isEmpty())
        return;
    pel::IntfPtr<IBank> bank;
    if (!m_dm.Console || !m_dm.Console->FindModule(bank)) {
        showError(noModule(CMN_MOD_BANK_NAME));
        return;
    }
    // Opens the whole statement, so items of the same statement all lead to the same place.
    bank->OpenBankStatement(TransactionZQ->fieldByName(QStringLiteral("bankstatementid")).asInteger());
}

// --- print, open items, objects --------------------------------------------------------------

void TPartnerDetailForm::PrintExecute()
{
    // The page in front decides which grid is printed. Only the two search pages have a header,
    // made from the dates in their boxes.
    QTableView *grid = nullptr;
    QString header;
    QWidget *page = PageControl->currentWidget();
    if (page == AddressTS)
        grid = AddressDBG;
    else if (page == BankAccountTS)
        grid = BankAccountDBG;
    else if (page == ContactTS)
        grid = ContactDBG;
    else if (page == DocumentTS) {
        grid = DocumentDBG;
        header = pel::Format(QString::fromUtf8(PRINT_HEADER_FMT), {DocFromDateEdit->text(), DocToDateEdit->text()});
    } else if (page == TransactionTS) {
        grid = TransactionDBG;
        header = pel::Format(QString::fromUtf8(PRINT_HEADER_FMT), {TransFromDateEdit->text(), TransToDateEdit->text()});
    }
    // The general and details pages have no list to print.
    if (!grid || !m_dm.Console)
        return;
    const QString title = m_dm.PartnerZQ->fieldByName(QStringLiteral("name")).asString() + QLatin1Char(' ')
                          + PageControl->tabText(PageControl->currentIndex());
    // The call to RunWizard carries just a title and a header, while the grid is passed as the
    // console's active grid. The previous one is put back afterwards, also when the wizard throws;
    // otherwise the console would keep pointing at a grid that goes away with this card.
    QTableView *previous = m_dm.Console->GetActiveGrid();
    m_dm.Console->SetActiveGrid(grid);
    try {
        m_dm.Console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                                QStringLiteral("title:") + title + QStringLiteral(";header:") + header);
    } catch (...) {
        m_dm.Console->SetActiveGrid(previous);
        // The exception goes on to the command wrapper that started the action.
        throw;
    }
    m_dm.Console->SetActiveGrid(previous);
}

void TPartnerDetailForm::OpenItemsExecute()
{
    if (!m_dm.Console)
        return;
    // The id is filled in first and the name last. A partner's name that happens to contain "%1"
    // or "%2" is therefore left as it is, since no further arg call follows.
    m_dm.Console->RunWizard(QString::fromUtf8(CMN_DEBT_WIZ_NAME),
                            QStringLiteral("PartnerID:%1;PartnerName:%2")
                                .arg(PartnerID())
                                .arg(m_dm.PartnerZQ->fieldByName(QStringLiteral("name")).asString()));
}

void TPartnerDetailForm::ObjectsExecute()
{
    pel::IntfPtr<IService> service;
    // Returns without a message, because FormCreate hides the button when there is no such module.
    if (!m_dm.Console || !m_dm.Console->FindModule(service))
        return;
    const int id = PartnerID();
    // One arg call fills both places: id 42 gives "d.partnerid = 42 OR so.partnerid = 42".
    service->ShowSObjects(QStringLiteral("d.partnerid = %1 OR so.partnerid = %1").arg(id),
                          windowTitle() + QLatin1Char(' ') + m_dm.PartnerZQ->fieldByName(QStringLiteral("name")).asString());
}

// --- pickers ---------------------------------------------------------------------------------

void TPartnerDetailForm::ResponsibleUserExecute()
{
    pel::IntfPtr<ISecurity> security;
    if (!m_dm.Console || !m_dm.Console->FindModule(security)) {
        showError(noModule(CMN_MOD_SECURITY_NAME));
        return;
    }
    TUserDesc user;
    if (!security->ChooseUser(user))
        return;
    // Edit mode starts only after a user has been chosen, so a cancelled choice leaves the card
    // unchanged. The id and the name are two separate fields and must be set together, or the
    // shown name would belong to another user.
    m_partnerBinder->BeginEdit();
    m_dm.PartnerZQ->fieldByName(QStringLiteral("userid")).setValue(user.UserID);
    m_dm.PartnerZQ->fieldByName(QStringLiteral("responsibleperson")).setValue(user.FirstName + QLatin1Char(' ') + user.LastName);
    m_partnerBinder->Refresh();
}

// Works on the current row of the address list. If the row already has a user, the user of the
// card is first asked what to do: 1 clears the person, 0 goes on to choose another, and any other
// answer leaves the row alone. Without a user the choice opens directly.
void TPartnerDetailForm::AddressResponsibleUserExecute()
{
    pel::Query &a = *m_dm.PartnerAddressZQ;
    if (!a.isActive())
        return;
    const bool hasUser = !a.isEmpty() && !a.fieldByName(QStringLiteral("userid")).isNull();
    const int choice = hasUser ? ChangeOptions() : 0;
    if (choice == 1) {
        if (!a.isEditing())
            a.edit();
        a.fieldByName(QStringLiteral("userid")).clear();
        a.fieldByName(QStringLiteral("responsibleperson")).clear();
        return;
    }
    if (choice != 0)
        return;
    pel::IntfPtr<ISecurity> security;
    if (!m_dm.Console || !m_dm.Console->FindModule(security)) {
        showError(noModule(CMN_MOD_SECURITY_NAME));
        return;
    }
    TUserDesc user;
    if (!security->ChooseUser(user))
        return;
    // A row already being edited is used as it is; an empty list gets a new row, since there is
    // none to edit. If the new row has no partner yet, ApplyChanges fills that in.
    if (!a.isEditing()) {
        if (a.isEmpty())
            a.append();
        else
            a.edit();
    }
    a.fieldByName(QStringLiteral("userid")).setValue(user.UserID);
    a.fieldByName(QStringLiteral("responsibleperson")).setValue(user.FirstName + QLatin1Char(' ') + user.LastName);
}

void TPartnerDetailForm::ResponsibleEmployeeExecute()
{
    pel::IntfPtr<IEmployee> employee;
    if (!m_dm.Console || !m_dm.Console->FindModule(employee)) {
        showError(noModule(CMN_MOD_HR_RES_NAME));
        return;
    }
    TEmployeeDesc desc;
    if (!employee->GetEmployee(desc))
        return;
    // As with the responsible user, the row enters edit mode only after a choice, and the id and
    // name are set as a pair.
    m_partnerBinder->BeginEdit();
    m_dm.PartnerZQ->fieldByName(QStringLiteral("employeeid")).setValue(desc.EmployeeID);
    m_dm.PartnerZQ->fieldByName(QStringLiteral("responsibleemployee"))
        .setValue(desc.FirstName + QLatin1Char(' ') + desc.LastName);
    m_partnerBinder->Refresh();
}

// The link is written to the table at once, not through PartnerZQ, so neither Apply nor Cancel has
// any effect on it. PartnerZQ still holds the earlier relatedpartnerid at that point, and the card
// closes instead of showing it.
void TPartnerDetailForm::RelatedPartnerExecute()
{
    // The picker searches its own dataset: the card's row, and the lists tied to it, stay put.
    TGetPartnerForm picker(m_dm, *RelatedPartnerZQ, this);
    if (picker.exec() == QDialog::Accepted) {
        m_dm.ZConnection()->exec(QStringLiteral("UPDATE partner SET relatedpartnerid = :related WHERE partnerid = :partner"),
                                 {{QStringLiteral("related"), RelatedPartnerZQ->fieldByName(QStringLiteral("partnerid")).asInteger()},
                                  {QStringLiteral("partner"), PartnerID()}});
    }
    // Closing this way goes through done(). Unsaved details or list rows therefore still bring up
    // the question, even though the partner's row itself was not being edited.
    close();
}

void TPartnerDetailForm::BarcodeExecute()
{
    m_detailBinder->BeginEdit();
    // The new barcode replaces the one in the row but remains an unsaved edit until the card is
    // applied.
    m_dm.PartnerDetailZQ->fieldByName(QStringLiteral("barcode")).setValue(m_dm.GetNewPartnerBarcode());
    m_detailBinder->Refresh();
}

void TPartnerDetailForm::ContractDateExecute()
{
    QDate date = QDate::currentDate();
    if (!GetDate(date))
        return;
    // Reached only with a chosen date, so cancelling the picker does not put the details into edit
    // mode.
    m_detailBinder->BeginEdit();
    m_dm.PartnerDetailZQ->fieldByName(QStringLiteral("contractdate")).setAsDate(date);
    m_detailBinder->Refresh();
}

void TPartnerDetailForm::CategoryPrExecute()
{
    // Saving first gives a new partner its id, which the form below needs. If a test fails, its
    // message has been shown and the category terms do not open.
    if (!ApplyChanges())
        return;
    TPartnerCategoryPrForm form(m_dm, PartnerID(), m_dm.PartnerZQ->fieldByName(QStringLiteral("name")).asString(), this);
    form.exec();
}

// --- online checks ---------------------------------------------------------------------------

namespace {

// Runs Lookup over a register client; the wait window shows while pages load and is gone before
// the caller says anything about the result.
template <typename Lookup>
bool withRegister(TPartnerDM &dm, QWidget *parent, Lookup lookup)
{
    // The wait window is declared first because the client's callback refers to it. Locals are
    // destroyed in reverse order, so the client goes before the window it calls.
    TRegisterWaitForm wait(parent);
    TRegisterHttp http(dm.RegisterSettings(), [&wait] { return wait.Pump(); });
    return lookup(http);
}

} // namespace

void TPartnerDetailForm::AprExecute()
{
    // Read from the dataset, not from the edit on the page. The lookup needs this number, so an
    // empty one ends here with a warning and no request is made.
    const QString number = m_dm.PartnerZQ->fieldByName(QStringLiteral("number")).asString().trimmed();
    if (number.isEmpty()) {
        pel::MessageDlg(QString::fromUtf8(ENTER_NUMBER_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    QString name, city, address, code, status;
    if (!withRegister(m_dm, this, [&](TRegisterHttp &http) {
            return GetPartnerVATEvidence(http, number, name, city, address, code, status);
        })) {
        pel::MessageDlg(QString::fromUtf8(NO_APR_PART_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    // The user sees all five values before anything changes, and only Yes copies them. The status
    // is for information and is not stored in the card.
    if (pel::MessageDlg(pel::Format(QString::fromUtf8(APR_PART_INF), {name, address, city, code, status}),
                        pel::MessageKind::Information, pel::YesNo) != pel::mrYes)
        return;
    // The four fields overwrite whatever the card held, but they stay an unsaved edit that Cancel
    // can still undo. The number used for the search is not changed.
    m_partnerBinder->BeginEdit();
    pel::DataSet &p = *m_dm.PartnerZQ;
    p.fieldByName(QStringLiteral("name")).setValue(name);
    p.fieldByName(QStringLiteral("city")).setValue(city);
    p.fieldByName(QStringLiteral("address")).setValue(address);
    p.fieldByName(QStringLiteral("code")).setValue(code);
    m_partnerBinder->Refresh();
    UpdateActions();
}

void TPartnerDetailForm::NbsStatusExecute()
{
    const QString code = m_dm.PartnerZQ->fieldByName(QStringLiteral("code")).asString().trimmed();
    if (code.isEmpty()) {
        pel::MessageDlg(QString::fromUtf8(ENTER_CODE_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    QString blocked, days;
    // A true result brings the warning with the two returned texts, a false one the plain
    // information. Nothing in the card is changed either way.
    if (withRegister(m_dm, this, [&](TRegisterHttp &http) { return GetPartnerNBSStatus(http, code, blocked, days); }))
        pel::MessageDlg(pel::Format(QString::fromUtf8(NBS_BLCK_WRN), {blocked, days}), pel::MessageKind::Warning, pel::Ok);
    else
        pel::MessageDlg(QString::fromUtf8(NO_NBS_BLCK_INF), pel::MessageKind::Information, pel::Ok);
}

void TPartnerDetailForm::NbsNumberExecute()
{
    const QString code = m_dm.PartnerZQ->fieldByName(QStringLiteral("code")).asString().trimmed();
    if (code.isEmpty()) {
        pel::MessageDlg(QString::fromUtf8(ENTER_CODE_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    QString number;
    // A lookup without a result ends here without a message, and the number in the card stays as
    // it was.
    if (!withRegister(m_dm, this, [&](TRegisterHttp &http) { return GetPartnerNBSNumber(http, code, number); }))
        return;
    m_partnerBinder->BeginEdit();
    // The register's form of the number is converted to the card's form before it is stored.
    m_dm.PartnerZQ->fieldByName(QStringLiteral("number")).setValue(NbsNumberForCard(number));
    m_partnerBinder->Refresh();
    UpdateActions();
}

void TPartnerDetailForm::NbsAccountsExecute()
{
    const QString code = m_dm.PartnerZQ->fieldByName(QStringLiteral("code")).asString().trimmed();
    if (code.isEmpty()) {
        pel::MessageDlg(QString::fromUtf8(ENTER_CODE_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    QString accounts;
    if (!withRegister(m_dm, this, [&](TRegisterHttp &http) { return GetPartnerNBSBankAccounts(http, code, accounts); }))
        return;
    pel::Query &ba = *m_dm.BankAccountZQ;
    // A row still being typed is posted first, so that its account is part of the comparison below
    // and the loop can leave the row.
    if (ba.isEditing())
        ba.post();
    // Holds the accounts already in the list, trimmed, so that repeating the download adds only
    // the new ones.
    QSet<QString> listed;
    ba.disableControls();
    const pel::Bookmark mark = ba.bookmark();
    for (ba.first(); !ba.eof(); ba.next())
        listed.insert(ba.fieldByName(QStringLiteral("account")).asString().trimmed());
    if (ba.bookmarkValid(mark))
        ba.gotoBookmark(mark);
    ba.enableControls();
    const int id = PartnerID();
    // The answer is one text separated by commas, and empty parts are skipped: "a,,b" gives two
    // items.
    for (const QString &item : accounts.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Converted before the comparison, because the list holds accounts in the card's form and
        // the raw text would not match them.
        const QString account = NbsAccountForCard(item);
        if (account.isEmpty() || listed.contains(account))
            continue;
        ba.append();
        ba.fieldByName(QStringLiteral("account")).setValue(account);
        // For a partner not yet saved the id is -1 and is not written. ApplyChanges gives such
        // rows their owner once the partner has been posted.
        if (id > 0)
            ba.fieldByName(QStringLiteral("partnerid")).setValue(id);
        // The post only adds the row to the list's pending updates; Apply writes it to the
        // database and Cancel drops it.
        ba.post();
        // Remembered at once, so an account that occurs twice in the same answer is added only
        // once.
        listed.insert(account);
    }
    UpdateActions();
    // Shown after any lookup that gave a result, also when every account was already in the list.
    pel::MessageDlg(QString::fromUtf8(NBS_BANK_ACC_INF), pel::MessageKind::Information, pel::Ok);
}

} // namespace partner
