// The wizard form's actions on its pages: showing documents, payments and statements in the bank
// and document modules, the age structure and balance, the prints, the payment orders, the date
// prompts and the buttons that keep an option as the wizard's default.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "DebtConnectUnit.h"
#include "DebtPaymentErrandsUnit.h"
#include "DebtWizResourceString.h"
#include "DebtWizardDMUnit.h"
#include "DebtWizardUnit.h"
#include "ReportEngine.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "forms/SmallDialogs.h"
#include "platform/Command.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "plugin/BankIntf.h"

namespace debtwizard {

namespace {
// The options saved under this section go through TDBIniFile to the database, unlike the print
// footers, which stay in the local settings file.
const QString SECTION = QStringLiteral("DebtWizard");
const char *SAVE_DATE_INF = "Datum je snimljen.";
const char *SAVE_VALUE_INF = "Vrednost je snimljena.";
const char *UNP_BANK_ACC_CAP = "Račun u banci za isplatu";
const char *UNP_BANK_ACC_TXT = "Unestite račun u banci sa koga će se izvršiti isplata:";
const char *CNG_PAYMENT_DOC_CNF =
    "Već imate povezati dokument za ovo plaćanje. Da li ste sigurni da želite da ga promenite?";
// The marker takes the partners' names, one on each line.
const char *UNP_NO_BANK_ACCOUNT = "Ovi partneri nemaju račun u banci i nisu dobili nalog za prenos:\n%s";

QPushButton *Button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // In a dialog, a push button is auto-default unless told otherwise, and pressing Enter in an
    // edit could then click it.
    b->setAutoDefault(false);
    return b;
}

QPushButton *SmallButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setToolTip(hint);
    // The width is fixed from the text plus 24 pixels, which keeps "..." and "S" narrow next to an
    // edit.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 24);
    return b;
}

// A button at the end of the row that holds Edit (its parent row widget).
QPushButton *Beside(QWidget *Edit, const char *name, const char *text, const char *hint = "")
{
    // Edit must already sit in its row widget, because both the parent and the layout are taken
    // from it. Buttons are appended, so the order of the calls is their order from left to right.
    QWidget *row = Edit->parentWidget();
    auto *b = SmallButton(QString::fromLatin1(name), QString::fromUtf8(text), QString::fromUtf8(hint), row);
    if (auto *l = qobject_cast<QHBoxLayout *>(row->layout()))
        l->addWidget(b);
    return b;
}

// A button that is shown and hidden with another widget of its page.
class TFollowVisibility : public QObject
{
public:
    // The follower is the parent, so this object is deleted along with it and needs no other
    // owner. Qt drops an event filter by itself when the filtering object is destroyed.
    TFollowVisibility(QWidget *Target, QWidget *Follower) : QObject(Follower), m_follower(Follower)
    {
        Target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The ToParent events come when the target itself is shown or hidden within its page.
        // Plain Show and Hide would also come when the whole page is switched, which says nothing
        // about the target's own state.
        if (event->type() == QEvent::ShowToParent)
            m_follower->show();
        else if (event->type() == QEvent::HideToParent)
            m_follower->hide();
        // The event is only watched; returning false lets the target handle it as usual.
        return false;
    }

private:
    QWidget *m_follower;
};

// A row of buttons placed above the page's "Dalje >" row.
QHBoxLayout *ButtonRow(QWidget *Page)
{
    // The cast is unchecked, so the page must have a QVBoxLayout. Inserting at count() - 1 puts
    // the new row in front of the last item, which has to be the navigation row.
    auto *l = static_cast<QVBoxLayout *>(Page->layout());
    auto *row = new QHBoxLayout;
    l->insertLayout(l->count() - 1, row);
    return row;
}

pel::DataGrid *HiddenGrid(const char *name, pel::MemTable *table, QWidget *parent)
{
    // The user does not see this grid. It exists because the output wizard prints the console's
    // active grid, so a summary table needs a grid to be printed through.
    auto *g = new pel::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(table);
    g->hide();
    return g;
}

QString TodayText(const char *format)
{
    return QDate::currentDate().toString(QString::fromLatin1(format));
}
} // namespace

void TDebtWizardForm::BuildActions()
{
    // The lists, the interest object and the page widgets must exist before this runs, because
    // they are dereferenced and connected here. Summaries must come before the hidden grids, which
    // are bound to its tables.
    Summaries = std::make_unique<TDebtSummaries>();
    Prints = std::make_unique<TDebtPrints>(m_dm, *Lists);
    // Handed over after construction, which is why TDebtPrints makes its per-partner interest
    // table only when that print is first asked for.
    Prints->InterestCDS = Interest->InterestCDS;
    LocalSettingsFile = pel::localSettingsPath();

    // The document list page.
    {
        QHBoxLayout *row = ButtonRow(UnpaidListTS);
        PrintListButton = Button(QStringLiteral("PrintListButton"), QStringLiteral("Štampaj listu"), UnpaidListTS);
        AgeStructureButton = Button(QStringLiteral("AgeStructureButton"), QStringLiteral("Starosna struktura"), UnpaidListTS);
        AgeStructureColumnsBitBtn =
            SmallButton(QStringLiteral("AgeStructureColumnsBitBtn"), QStringLiteral("..."),
                        QStringLiteral("Kolone starosne strukture"), UnpaidListTS);
        BalanceButton = Button(QStringLiteral("BalanceButton"), QStringLiteral("Saldo"), UnpaidListTS);
        row->addWidget(PrintListButton);
        row->addWidget(AgeStructureButton);
        row->addWidget(AgeStructureColumnsBitBtn);
        row->addWidget(BalanceButton);
        row->addStretch(1);
        AgeStructureDBG = HiddenGrid("AgeStructureDBG", Summaries->AgeStructureCDS, UnpaidListTS);
        BalanceDBG = HiddenGrid("BalanceDBG", Summaries->BalanceCDS, UnpaidListTS);
        // The menu's parent is the button that opens it, so the two are deleted together.
        PaymentErrandsPM = new QMenu(PaymentErrandsBitBtn);
        PaymentErrandsPM->setObjectName(QStringLiteral("PaymentErrandsPM"));
        QAction *entire = PaymentErrandsPM->addAction(QStringLiteral("Celi nalozi"));
        entire->setObjectName(QStringLiteral("Entireerrands1"));
        QMenu *ebank = PaymentErrandsPM->addMenu(QStringLiteral("Izvezi za E-Bank"));
        ebank->setObjectName(QStringLiteral("EBank1"));
        ebank->addAction(QStringLiteral("Pexim"))->setObjectName(QStringLiteral("Pexim1"));
        QAction *halcom = ebank->addAction(QStringLiteral("Halcom"));
        halcom->setObjectName(QStringLiteral("Halcom1"));
        QAction *saga = ebank->addAction(QStringLiteral("SAGA"));
        saga->setObjectName(QStringLiteral("SAGA1"));
        // The numbers 0, 1 and 2 are the methods PaymentErrands switches on: print, Halcom export
        // and SAGA export.
        connect(entire, &QAction::triggered, this, pel::Command([this] { PaymentErrands(0); }));
        connect(halcom, &QAction::triggered, this, pel::Command([this] { PaymentErrands(1); }));
        connect(saga, &QAction::triggered, this, pel::Command([this] { PaymentErrands(2); }));
        connect(PaymentErrandsBitBtn, &QPushButton::clicked, this, [this] {
            // The menu opens just below the button: its lower left corner is translated to screen
            // coordinates.
            PaymentErrandsPM->popup(PaymentErrandsBitBtn->mapToGlobal(QPoint(0, PaymentErrandsBitBtn->height())));
        });
        connect(ShowPaymentsButton, &QPushButton::clicked, this, pel::Command([this] { ShowPaymentsButtonClick(); }));
        connect(LinkPaymentButton, &QPushButton::clicked, this, pel::Command([this] { ConnectPaymentButtonClick(); }));
        connect(UnlinkPaymentButton, &QPushButton::clicked, this, pel::Command([this] { DisconnectPaymentButtonClick(); }));
        connect(AgeStructureButton, &QPushButton::clicked, this, pel::Command([this] { AgeStructureButtonClick(); }));
        connect(AgeStructureColumnsBitBtn, &QPushButton::clicked, this,
                pel::Command([this] { AgeStructureColumnsBitBtnClick(); }));
        connect(BalanceButton, &QPushButton::clicked, this, pel::Command([this] { BalanceButtonClick(); }));
    }
    // The payments page.
    {
        QHBoxLayout *row = ButtonRow(PaymentsListTS);
        PaymentsPrintListButton = Button(QStringLiteral("PaymentsPrintListButton"), QStringLiteral("Štampaj listu"), PaymentsListTS);
        StatementButton = Button(QStringLiteral("StatementButton"), QStringLiteral("Prikaži plaćanje"), PaymentsListTS);
        AutoConnectButton = Button(QStringLiteral("AutoConnectButton"), QStringLiteral("Automatski spoji"), PaymentsListTS);
        row->addWidget(PaymentsPrintListButton);
        row->addWidget(StatementButton);
        row->addWidget(AutoConnectButton);
        row->addStretch(1);
        connect(StatementButton, &QPushButton::clicked, this, pel::Command([this] { StatementButtonClick(); }));
        connect(LinkDocumentButton, &QPushButton::clicked, this, pel::Command([this] { ConnectDocumentButtonClick(); }));
        connect(AutoConnectButton, &QPushButton::clicked, this, pel::Command([this] { AutoConnectButtonClick(); }));
    }
    // The remaining list pages need nothing but a print button, so one helper builds the row and
    // hands back the button to be connected below.
    const auto printRow = [this](QWidget *page, const char *name) {
        QHBoxLayout *row = ButtonRow(page);
        QPushButton *b = Button(QString::fromLatin1(name), QStringLiteral("Štampaj listu"), page);
        row->addWidget(b);
        row->addStretch(1);
        return b;
    };
    CardPrintListButton = printRow(PartnerCardTS, "CardPrintListButton");
    CompensationPrintListButton = printRow(PartnerCompensationTS, "CompensationPrintListButton");
    SummaryPrintListButton = printRow(PartnersSummaryTS, "SummaryPrintListButton");
    InterestPrintListButton = printRow(InterestListTS, "InterestPrintListButton");
    // All six buttons share one handler, which finds the grid from the chosen list kind and not
    // from the button clicked.
    for (QPushButton *b : {PrintListButton, PaymentsPrintListButton, CardPrintListButton, CompensationPrintListButton,
                           SummaryPrintListButton, InterestPrintListButton})
        connect(b, &QPushButton::clicked, this, pel::Command([this] { PrintListButtonClick(); }));

    // The caption page.
    PrintButton = Button(QStringLiteral("PrintButton"), QStringLiteral("Štampaj"), CaptionTS);
    {
        auto *l = static_cast<QVBoxLayout *>(CaptionTS->layout());
        // Inserting at the index of PrintIndividualButton pushes that button down, so the general
        // print stands directly above the individual one.
        const int at = l->indexOf(PrintIndividualButton);
        l->insertWidget(at, PrintButton, 0, Qt::AlignLeft);
    }
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    connect(PrintIndividualButton, &QPushButton::clicked, this, pel::Command([this] { PrintIndividualButtonClick(); }));
    // clicked comes only from the user. Setting a box from code does not run the handler, so it
    // does not replace the caption and footer. Both boxes share the handler because the texts
    // depend on the two together.
    connect(WarningCourtCB, &QCheckBox::clicked, this, pel::Command([this] { WarningCourtCBClick(); }));
    connect(WarningPaymentCB, &QCheckBox::clicked, this, pel::Command([this] { WarningCourtCBClick(); }));

    // The date prompts and the save buttons.
    FromDateB = Beside(StartDateE, "FromDateB", "...");
    StartDocDateBitBtn = Beside(StartDateE, "StartDocDateBitBtn", "S", "Save");
    ToDateB = Beside(EndDateE, "ToDateB", "...");
    ValuteToDateB = Beside(ValuteEndDateE, "ValuteToDateB", "...");
    PaymentToDateB = Beside(PaymentEndDateE, "PaymentToDateB", "...");
    InterestFromDateB = Beside(InterestStartDateE, "InterestFromDateB", "...");
    StartInterestDateBitBtn = Beside(InterestStartDateE, "StartInterestDateBitBtn", "S", "Save");
    InterestToDateB = Beside(InterestEndDateE, "InterestToDateB", "...");
    InterestRateBitBtn = Beside(InterestRateE, "InterestRateBitBtn", "S", "Save");
    InterestAnnualRateBitBtn = Beside(InterestAnnualRateE, "InterestAnnualRateBitBtn", "S", "Save");
    OffsetBitBtn = Beside(OffsetSE, "OffsetBitBtn", "S", "Save");
    FromDateB1 = Beside(StartDateE1, "FromDateB1", "...");
    StartPayDateBitBtn = Beside(StartDateE1, "StartPayDateBitBtn", "S", "Save");
    ToDateB1 = Beside(EndDateE1, "ToDateB1", "...");
    FromDateB32 = Beside(StartDateE32, "FromDateB32", "...");
    ToDateB32 = Beside(EndDateE32, "ToDateB32", "...");
    {
        // ValuteCB stands alone on its page: it gets a row with its save button.
        auto *l = static_cast<QVBoxLayout *>(StartDateTS->layout());
        // The index is read while the box is still in the layout. The new row takes that place and
        // moves the box down by one, but the box is then removed by pointer, so the shift does no
        // harm.
        const int at = l->indexOf(ValuteCB);
        auto *row = new QHBoxLayout;
        l->insertLayout(at, row);
        l->removeWidget(ValuteCB);
        row->addWidget(ValuteCB);
        ValuteBitBtn = SmallButton(QStringLiteral("ValuteBitBtn"), QStringLiteral("S"), QStringLiteral("Save"), StartDateTS);
        row->addWidget(ValuteBitBtn);
        row->addStretch(1);
        // The result need not be stored, since the helper belongs to ValuteBitBtn. It hides the
        // save button whenever its check box is hidden.
        new TFollowVisibility(ValuteCB, ValuteBitBtn);
    }
    // Each entry ties a prompt button to the edit it fills and, where one date drives others, to a
    // step that runs afterwards. A new date prompt needs a line here besides its button.
    const struct {
        QPushButton *button;
        QLineEdit *edit;
        std::function<void()> after;
    } dates[] = {
        {FromDateB, StartDateE, {}},
        {ToDateB, EndDateE, [this] {
             // The general end date also sets the due date limit and the payment limit. Each of
             // these has its own prompt and can be changed separately later.
             ValuteEndDateE->setText(EndDateE->text());
             PaymentEndDateE->setText(EndDateE->text());
         }},
        {ValuteToDateB, ValuteEndDateE, {}},
        {PaymentToDateB, PaymentEndDateE, {}},
        {InterestFromDateB, InterestStartDateE, {}},
        {InterestToDateB, InterestEndDateE, [this] { EndDateE->setText(InterestEndDateE->text()); }},
        {FromDateB1, StartDateE1, {}},
        {ToDateB1, EndDateE1, {}},
        {FromDateB32, StartDateE32, {}},
        {ToDateB32, EndDateE32, {}},
    };
    for (const auto &d : dates) {
        // The edit and the follow-up step are copied into the handler, because the array is local
        // and gone by the time a button is clicked.
        QLineEdit *edit = d.edit;
        auto after = d.after;
        connect(d.button, &QPushButton::clicked, this, pel::Command([this, edit, after] {
                    ChangeDate(edit);
                    if (after)
                        after();
                }));
    }
    connect(StartDocDateBitBtn, &QPushButton::clicked, this,
            pel::Command([this] { SaveDateToIni(QStringLiteral("StartDocDate"), StartDateE->text()); }));
    connect(StartInterestDateBitBtn, &QPushButton::clicked, this,
            pel::Command([this] { SaveDateToIni(QStringLiteral("StartInterestDate"), InterestStartDateE->text()); }));
    connect(StartPayDateBitBtn, &QPushButton::clicked, this,
            pel::Command([this] { SaveDateToIni(QStringLiteral("StartPaymentDate"), StartDateE1->text()); }));
    // The offset is stored as text, through the same helper as the two interest rates.
    connect(OffsetBitBtn, &QPushButton::clicked, this,
            pel::Command([this] { SaveStringToIni(QStringLiteral("Offset"), QString::number(OffsetSE->value())); }));
    connect(InterestRateBitBtn, &QPushButton::clicked, this,
            pel::Command([this] { SaveStringToIni(QStringLiteral("InterestMonthlyRate"), InterestRateE->text()); }));
    connect(InterestAnnualRateBitBtn, &QPushButton::clicked, this,
            pel::Command([this] { SaveStringToIni(QStringLiteral("InterestAnnualRate"), InterestAnnualRateE->text()); }));
    connect(ValuteBitBtn, &QPushButton::clicked, this,
            pel::Command([this] { SaveBoolToIni(QStringLiteral("Valute"), ValuteCB->isChecked()); }));

    // The options.
    connect(ZeroValuesCB, &QCheckBox::clicked, this, [this] { ZeroValuesCBClick(); });
    connect(OnlyTotalsCB, &QCheckBox::clicked, this, [this] { ZeroValuesCBClick(); });
    {
        auto *wl = static_cast<QVBoxLayout *>(WarehouseGB->layout());
        auto *row = new QHBoxLayout;
        WSelectAllButton = Button(QStringLiteral("WSelectAllButton"), QStringLiteral("Izaberi sve"), WarehouseGB);
        WDeselectAllButton = Button(QStringLiteral("WDeselectAllButton"), QStringLiteral("Otkaži sve"), WarehouseGB);
        row->addWidget(WSelectAllButton);
        row->addWidget(WDeselectAllButton);
        row->addStretch(1);
        wl->addLayout(row);
        // Captured by value in the two handlers below, since this lambda goes out of scope when
        // the block ends; what it holds is only the form's pointer.
        const auto checkAll = [this](Qt::CheckState state) {
            for (int i = 0; i < WarehouseCLB->count(); ++i)
                WarehouseCLB->item(i)->setCheckState(state);
        };
        connect(WSelectAllButton, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
        connect(WDeselectAllButton, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
        // toggled also fires when the box is set from code, so the warehouse group follows a
        // restored option as well as a click.
        connect(AllWarehousesCB, &QCheckBox::toggled, this, [this](bool all) { WarehouseGB->setEnabled(!all); });
    }
}

// ---- list-page buttons ----

namespace {
// The current document's id, or 0 on an empty list.
int CurrentDocument(pel::MemTable &Bill)
{
    return Bill.isEmpty() ? 0 : Bill.fieldByName(QStringLiteral("DocumentID")).value().toInt();
}

pel::IntfPtr<IBank> FindBank(const pel::IntfPtr<IConsole> &Console)
{
    // On failure the user is told here and a null pointer is returned, so callers only have to
    // test the result and add no message of their own.
    pel::IntfPtr<IBank> bank;
    if (!Console || !Console->FindModule(bank)) {
        pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_BANK_NAME)}));
        return {};
    }
    return bank;
}

// The bank's payment list for the current document; Disconnect lets the user unlink payments.
void DocumentPayments(pel::MemTable &Bill, const pel::IntfPtr<IConsole> &Console, bool Disconnect)
{
    // An empty list stops before the bank module is looked for, so it raises no message about a
    // missing module.
    const int id = CurrentDocument(Bill);
    if (id <= 0)
        return;
    if (pel::IntfPtr<IBank> bank = FindBank(Console)) {
        // The bank call needs two variables for the sums, but their values are not used here.
        double debit = 0, credit = 0;
        bank->DocumentPayments(id, Bill.fieldByName(QStringLiteral("DocumentDescription")).asString(), debit, credit,
                               true, Disconnect, Disconnect);
    }
}
} // namespace

void TDebtWizardForm::DocumentButtonClick()
{
    ShowDocumentClick();
}

void TDebtWizardForm::ShowPaymentsButtonClick()
{
    // Same path as DisconnectPaymentButtonClick; the last argument alone decides whether payments
    // may be unlinked in the bank's list.
    DocumentPayments(*Lists->BillCDS, m_console, false);
}

void TDebtWizardForm::ConnectPaymentButtonClick()
{
    pel::MemTable &t = *Lists->BillCDS;
    // The document comes from the list's current row. Its partner's name goes along with the id to
    // the bank module.
    const int id = CurrentDocument(t);
    if (id <= 0)
        return;
    if (pel::IntfPtr<IBank> bank = FindBank(m_console))
        bank->ConnectDocumentPayment(id, t.fieldByName(QStringLiteral("Partner")).asString());
}

void TDebtWizardForm::DisconnectPaymentButtonClick()
{
    DocumentPayments(*Lists->BillCDS, m_console, true);
}

void TDebtWizardForm::StatementButtonClick()
{
    pel::MemTable &p = *Lists->PaymentCDS;
    // With no payment there is no statement to open, so the bank module is not asked for.
    if (p.isEmpty())
        return;
    if (pel::IntfPtr<IBank> bank = FindBank(m_console))
        bank->OpenBankStatement(p.fieldByName(QStringLiteral("BankStatementID")).value().toInt());
}

namespace {
// The payment list is read again with the grid held.
void ReloadPayments(TDebtLists &Lists, const TDebtListOptions &Options)
{
    pel::HourGlass wait;
    pel::MemTable &p = *Lists.PaymentCDS;
    p.disableControls();
    // The destructor gives the grid its updates back even if the load throws. It is declared after
    // disableControls(), so each enable answers a disable that really took place.
    struct Enable {
        pel::MemTable &p;
        ~Enable() { p.enableControls(); }
    } enable{p};
    Lists.LoadPaymentCDS(Options);
}
} // namespace

void TDebtWizardForm::ConnectDocumentButtonClick()
{
    pel::MemTable &p = *Lists->PaymentCDS;
    if (p.isEmpty())
        return;
    const auto value = [&p](const char *f) { return p.fieldByName(QString::fromLatin1(f)).value(); };
    // A positive id means that the payment already has a document, and the user must confirm
    // before it is replaced. With 0 the choice of a document starts at once.
    const int shown = value("DocumentID").toInt();
    if (shown > 0 && pel::MessageDlg(QString::fromUtf8(CNG_PAYMENT_DOC_CNF), pel::MessageKind::Confirmation, pel::YesNo) !=
                         pel::mrYes)
        return;
    // The payment's id, partner and amounts come from the current row, and the date limit from the
    // payments page. The document shown so far is passed too, so the callee knows which link the
    // user was looking at.
    const int id = ConnectUnpaidDocument(m_dm, value("BankStatementItemID").toInt(), value("PartnerID").toInt(),
                                         MyDateStrToDate(EndDateE1->text().trimmed()), value("StatementDebit").toDouble(),
                                         value("StatementCredit").toDouble(), false, shown, this);
    // Without a positive id no document was linked, and the list is left as it stands.
    if (id <= 0)
        return;
    // The new id is put into the current row first; then the whole list is read again with the
    // present options, so the page shows what the database holds.
    p.edit();
    p.fieldByName(QStringLiteral("DocumentID")).setValue(id);
    p.post();
    ReloadPayments(*Lists, Options());
}

void TDebtWizardForm::AutoConnectButtonClick()
{
    pel::MemTable &p = *Lists->PaymentCDS;
    if (p.isEmpty())
        return;
    TAutoConnectResult result;
    {
        // The inner block ends the wait cursor before the list is read again and the result is
        // shown.
        pel::HourGlass wait;
        result = AutoConnectPayments(m_dm, p, MyDateStrToDate(EndDateE1->text().trimmed()));
    }
    // The list is read again whatever the result was, and before the message, so the user sees the
    // new state behind it.
    ReloadPayments(*Lists, Options());
    pel::ShowInformation(AutoConnectMessage(result));
}

// ---- age structure and balance ----

void TDebtWizardForm::AgeStructureColumnsBitBtnClick()
{
    // The dialog keeps nothing in this form: AgeStructureButtonClick reads the column limits from
    // the database on every click, so a change takes effect the next time.
    TAgeStructureColumnsForm form(m_dm.connection(), this);
    form.exec();
}

void TDebtWizardForm::RunGridPrint(QTableView *Grid, const QString &Parameter)
{
    if (!m_console || !Grid)
        return;
    // The output wizard works on the console's active grid, so the wanted grid is put there for
    // the length of the call. The destructor of Back restores the previous one, also when
    // RunWizard throws.
    QTableView *previous = m_console->GetActiveGrid();
    m_console->SetActiveGrid(Grid);
    struct Back {
        IConsole *c;
        QTableView *g;
        ~Back() { c->SetActiveGrid(g); }
    } back{m_console.get(), previous};
    m_console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME), Parameter);
}

void TDebtWizardForm::AgeStructureButtonClick()
{
    {
        pel::HourGlass wait;
        const QList<int> limits = ReadAgeStructureColumns(m_dm.connection());
        // The captions follow the limits just read. The grid's columns are rebuilt only when the
        // call reports something, and before the rows are loaded.
        if (!Summaries->SetAgeStructureCaptions(limits).isEmpty())
            AgeStructureDBG->dataSetModel()->refreshColumns();
        Summaries->LoadAgeStructure(*Lists->BillCDS, MyDateStrToDate(ValuteEndDateE->text()), limits);
    }
    const int kind = Kind();
    // The table is built from the bill list, so only the kinds that fill that list are printed:
    // those up to dkConto without the two payment kinds. With the caption "Konto" and the start
    // date 2024-01-01 the parameter is "title:Konto (od: 2024-01-01)".
    if (kind <= dkConto && kind != dkPayment && kind != dkAdvancePayment)
        RunGridPrint(AgeStructureDBG, QStringLiteral("title:") + DirectionRG->ItemText(kind) + QStringLiteral(" (od: ") +
                                          StartDateE->text() + QLatin1Char(')'));
}

void TDebtWizardForm::BalanceButtonClick()
{
    {
        // The wait cursor covers only the summing and is gone before the output wizard opens.
        pel::HourGlass wait;
        Summaries->LoadBalance(*Lists->BillCDS);
    }
    const int kind = Kind();
    // The same kinds and the same title form as for the age structure; a change to one of them
    // usually belongs in both.
    if (kind <= dkConto && kind != dkPayment && kind != dkAdvancePayment)
        RunGridPrint(BalanceDBG, QStringLiteral("title:") + DirectionRG->ItemText(kind) + QStringLiteral(" (od: ") +
                                     StartDateE->text() + QLatin1Char(')'));
}

// ---- prints ----

TPrintTexts TDebtWizardForm::PrintTexts() const
{
    // A snapshot of the pages at the moment of printing. All date pairs are filled whatever the
    // kind, and the print code picks the pair it needs. Kind must also be a valid item of
    // DirectionRG, because the caption is read by that number.
    TPrintTexts t;
    t.Kind = Kind();
    t.KindCaption = DirectionRG->ItemText(t.Kind);
    t.Title = CaptionEdit->text();
    t.Footer = FooterMemo->toPlainText();
    // The two warnings differ in their caption but share one footer, so a single flag is enough.
    t.Warning = WarningCourtCB->isChecked() || WarningPaymentCB->isChecked();
    t.ContoText = ContoCB->currentText();
    t.StartDate = StartDateE->text();
    t.EndDate = EndDateE->text();
    t.PaymentStartDate = StartDateE1->text();
    t.PaymentEndDate = EndDateE1->text();
    t.CardStartDate = StartDateE32->text();
    t.CardEndDate = EndDateE32->text();
    t.InterestStartDate = InterestStartDateE->text();
    t.InterestEndDate = InterestEndDateE->text();
    return t;
}

void TDebtWizardForm::PrintListButtonClick()
{
    // The kinds are grouped by the table that holds their rows. The statement kinds have no case
    // of their own and fall to BillDBG, so a new kind with its own grid needs a case here.
    QTableView *grid = nullptr;
    switch (Kind()) {
    case dkPayment: case dkAdvancePayment: grid = PaymentDBG; break;
    case dkPartnerCard: case dkContoPartnerCard: grid = PartnerCardDBG; break;
    case dkCompensation: grid = PartnerCompensationDBG; break;
    case dkPartnersSummary: grid = PartnersSummaryDBG; break;
    case dkInterest: grid = InterestDBG; break;
    default: grid = BillDBG; break;
    }
    RunGridPrint(grid, PrintListTitle(PrintTexts()));
}

void TDebtWizardForm::PrintButtonClick()
{
    // Copied before every print, so that Print saves the footer into the same file from which this
    // form loads it, even if LocalSettingsFile was changed after BuildActions.
    Prints->SettingsFile = LocalSettingsFile;
    Prints->Print(PrintTexts());
}

void TDebtWizardForm::PrintIndividualButtonClick()
{
    // The individual print needs the same file for its footer as the general one.
    Prints->SettingsFile = LocalSettingsFile;
    Prints->PrintIndividual(PrintTexts());
}

void TDebtWizardForm::WarningCourtCBClick()
{
    // With both boxes ticked the court warning wins and the caption is "Opomena pred utuženje". A
    // caption typed by hand is replaced on each click.
    CaptionEdit->setText(WarningCourtCB->isChecked()     ? QStringLiteral("Opomena pred utuženje")
                         : WarningPaymentCB->isChecked() ? QStringLiteral("Opomena za plaćanje")
                                                         : QStringLiteral("Izvod otvorenih stavki"));
    // The footer must follow the boxes, as statements and warnings keep separate texts. Whatever
    // stands in the memo is replaced by the stored text.
    LoadUnpaidAnnotation();
}

void TDebtWizardForm::LoadUnpaidAnnotation()
{
    // The namespace is spelled out because this method has the same name and would otherwise hide
    // the free function.
    FooterMemo->setPlainText(
        debtwizard::LoadUnpaidAnnotation(LocalSettingsFile, WarningCourtCB->isChecked() || WarningPaymentCB->isChecked()));
}

void TDebtWizardForm::SaveUnpaidAnnotation()
{
    // The flag is worked out as in loading, so a text returns to the key it came from.
    debtwizard::SaveUnpaidAnnotation(LocalSettingsFile, WarningCourtCB->isChecked() || WarningPaymentCB->isChecked(),
                                     FooterMemo->toPlainText());
}

// ---- payment orders ----

void TDebtWizardForm::PaymentErrands(int Method)
{
    TPaymentErrandSettings settings;
    QString currency;
    {
        // The settings and currency are read first, and the orders of an earlier run are removed.
        // The block ends the wait cursor before the user is asked for an account.
        pel::HourGlass wait;
        settings = ReadPaymentErrandSettings(m_dm.connection());
        currency = m_dm.GetDefaultCurrency();
        m_dm.PaymentErrandsCDS->emptyDataSet();
    }
    // The company's account from the settings is only a proposal that the user may overwrite.
    // Cancelling the prompt ends the whole run with no orders made.
    QString account = settings.CompanyAccount;
    if (!pel::InputQuery(QString::fromUtf8(UNP_BANK_ACC_CAP), QString::fromUtf8(UNP_BANK_ACC_TXT), account))
        return;
    QStringList missing;
    {
        pel::HourGlass wait;
        // Orders are made from the bill list into PaymentErrandsCDS. The partners that could not
        // get one come back by name and are reported after the review.
        missing = FillPaymentErrands(m_dm, *Lists->BillCDS, settings, currency, account);
    }
    m_dm.PaymentErrandsCDS->first();
    {
        // The review works on the very table that is printed or exported below, not on a copy. The
        // run goes on once it is closed.
        TUnpaidPaymentErrandsForm review(*m_dm.PaymentErrandsCDS, m_console, this);
        review.exec();
    }
    // Left out without a word, such a partner would simply not be paid.
    if (!missing.isEmpty())
        pel::ShowWarning(pel::Format(QString::fromUtf8(UNP_NO_BANK_ACCOUNT), {missing.join(QLatin1Char('\n'))}));
    // The method numbers come from the menu entries in BuildActions. Any value other than 0 and 1
    // is exported for SAGA, so a further method needs its case before the default.
    switch (Method) {
    case 0: {
        TReportEngine engine(this);
        engine.SetConnection(&m_dm.connection());
        engine.ExecuteSalaryPaymentErrands(nullptr, m_dm.PaymentErrandsCDS, TodayText("dd.MM.yyyy"),
                                           settings.PrintA4Errands);
        break;
    }
    case 1: {
        pel::HourGlass wait;
        m_dm.EBankHalcomExport(settings.HalcomDir, settings.HalcomNewFormat);
        break;
    }
    default: {
        pel::HourGlass wait;
        m_dm.EBankSAGAExport(settings.SagaDir, settings.SagaNumber, settings.SagaName, settings.SagaCity,
                             settings.SagaAccount, settings.SagaPriority, settings.SagaPriorityRTGS);
        break;
    }
    }
}

// ---- options, dates and the save buttons ----

void TDebtWizardForm::ZeroValuesCBClick()
{
    const bool zero = ZeroValuesCB->isChecked();
    // With zero values wanted, an offset has no place, so it is set to 0 and locked. Unticking the
    // box unlocks it, but the earlier number does not come back.
    if (zero)
        OffsetSE->setValue(0);
    OffsetSE->setEnabled(!zero);
    if (QLabel *label = OffsetRow->findChild<QLabel *>())
        label->setEnabled(!zero);
}

void TDebtWizardForm::ChangeDate(QLineEdit *Edit)
{
    // The prompt starts from today and not from the date already in the edit. If it is cancelled,
    // the edit keeps its text.
    QDate date = QDate::currentDate();
    if (::GetDate(date))
        Edit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

void TDebtWizardForm::SaveDateToIni(const QString &Key, const QString &Date)
{
    // A text that is no date would be kept as a date nobody typed.
    const QString error = CheckDateText(Date);
    // An empty result from CheckDateText means the date is good. Otherwise its text is shown and
    // the stored default stays as it was.
    if (!error.isEmpty()) {
        pel::ShowError(error);
        return;
    }
    // The date is stored with the time 00:00. Outer blanks are cut before it is converted.
    TDBIniFile(&m_dm.connection()).WriteDateTime(SECTION, Key, QDateTime(MyDateStrToDate(Date.trimmed()), QTime(0, 0)));
    pel::ShowInformation(QString::fromUtf8(SAVE_DATE_INF));
}

void TDebtWizardForm::SaveStringToIni(const QString &Key, const QString &Text)
{
    // The text is written as given, so a caller that needs a check must make it first.
    TDBIniFile(&m_dm.connection()).WriteString(SECTION, Key, Text);
    pel::ShowInformation(QString::fromUtf8(SAVE_VALUE_INF));
}

void TDebtWizardForm::SaveBoolToIni(const QString &Key, bool Flag)
{
    // Unlike the two savers above, this one shows no message.
    TDBIniFile(&m_dm.connection()).WriteBool(SECTION, Key, Flag);
}

QString TDebtWizardForm::GetWarehouseIDs() const
{
    // With boxes 3 and 7 ticked out of 3, 5 and 7 the result is "3,7"; with none ticked it is
    // empty. The ids pass through toInt(), so the list holds only numbers and commas. The state of
    // AllWarehousesCB is not looked at here and is left to the caller.
    QStringList ids;
    for (int i = 0; i < WarehouseCLB->count(); ++i)
        if (WarehouseCLB->item(i)->checkState() == Qt::Checked)
            ids << QString::number(WarehouseCLB->item(i)->data(Qt::UserRole).toInt());
    return ids.join(QLatin1Char(','));
}

} // namespace debtwizard
