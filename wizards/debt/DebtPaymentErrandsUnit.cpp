/*
 * Turns a list of open documents into payment orders and lets the user correct and print them in a
 * dialog. The settings are read first, because their company name, address and city go into every
 * order. FillPaymentErrands then finds an account for the partners listed and hands each document
 * that has one to AppendPaymentErrand, which writes the row. The orders live in the data module's
 * PaymentErrandsCDS. The dialog works on the dataset it is given directly, not on a copy, so its
 * edits stay there after it closes, and it must undo the display settings it makes on the fields.
 */
#include "DebtPaymentErrandsUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "DebtWizardDMUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "forms/DBNavigatorBar.h"
#include "platform/Command.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/MemTable.h"

namespace debtwizard {

namespace {
const char *UNP_PAY_ERRAND_DESC = "Plaćanje";
const QString COMPANY = QStringLiteral("CompanyInfo");
const QString SALARY = QStringLiteral("Salary");
} // namespace

QString NormalizedBankAccount(const QString &Account)
{
    // Example: "160-12345-67" becomes "1601234567"; the middle is 10 - 5 = 5 characters, "12345",
    // padded to "0000000012345", giving 160 + 0000000012345 + 67, 18 characters. An account
    // already in that form comes out unchanged. The max() matters for text under 5 characters,
    // where a negative length would make mid() return the whole rest. Empty text gives thirteen
    // zeros, not an empty string, so test for a missing account before calling this.
    const QString a = QString(Account).remove(QLatin1Char('-'));
    const QString middle = a.mid(3, std::max<qsizetype>(0, a.size() - 5)).left(13);
    return a.left(3) + middle.rightJustified(13, QLatin1Char('0')) + a.right(2);
}

TPaymentErrandSettings ReadPaymentErrandSettings(pel::Connection &Connection)
{
    // Both sections are fetched in one call; the lookups below work on that result.
    const TDBIniValues v = TDBIniFile(&Connection).ReadSections({COMPANY, SALARY});
    const auto s = [&v](const QString &section, const char *key, const QString &def = {}) {
        return v.ReadString(section, QString::fromLatin1(key), def);
    };
    TPaymentErrandSettings p;
    p.CompanyName = s(COMPANY, "Name");
    p.CompanyAddress = s(COMPANY, "Address");
    p.CompanyCity = s(COMPANY, "City");
    p.CompanyAccount = NormalizedBankAccount(s(COMPANY, "BankAccount"));
    p.PrintA4Errands = v.ReadBool(SALARY, QStringLiteral("PrintA4Errands"), true);
    p.HalcomDir = s(SALARY, "EBankExportDirHalcom");
    // The company fields serve as defaults for the Halcom and Saga ones, so they must be filled
    // before this point. An account defaulted this way is already normalised, while one stored
    // under its own key is taken as it stands.
    p.HalcomName = s(SALARY, "EBankCompanyNameHalcom", p.CompanyName);
    p.HalcomAddress = s(SALARY, "EBankCompanyAddressHalcom", p.CompanyAddress);
    p.HalcomCity = s(SALARY, "EBankCompanyCityHalcom", p.CompanyCity);
    p.HalcomAccount = s(SALARY, "EBankCompanyBankAccountHalcom", p.CompanyAccount);
    p.HalcomNewFormat = v.ReadBool(SALARY, QStringLiteral("EBankHalcomFormatNew"), false);
    p.SagaDir = s(SALARY, "EBankExportDir");
    p.SagaNumber = s(SALARY, "EBankCompanyNumber");
    p.SagaName = s(SALARY, "EBankCompanyName", p.CompanyName);
    p.SagaCity = s(SALARY, "EBankCompanyCity", p.CompanyCity);
    p.SagaAccount = s(SALARY, "EBankCompanyBankAccount", p.CompanyAccount);
    p.SagaPriority = s(SALARY, "EBankPriority");
    p.SagaPriorityRTGS = s(SALARY, "EBankPriorityRTGS");
    return p;
}

void AppendPaymentErrand(pel::MemTable &Errands, const TPaymentErrandSettings &Company, const QString &Currency,
                         const QString &PayingAccount, const QString &Description, const QString &Recipient,
                         const QString &RecipientAddress, double Value, const QString &RecipientCode,
                         const QString &Model, const QString &RecipientAccount, const QString &PayCode,
                         const QString &RecipientCity)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(Value > 0))
        return;
    const QString company = QStringList{Company.CompanyName, Company.CompanyAddress, Company.CompanyCity}.join(QLatin1Char(' '));
    // The values are matched to fields by position, so this order must follow the field order of
    // the dataset. The recipient's account is normalised here; PayingAccount goes in as the caller
    // passed it.
    Errands.appendRecord({company, Description, Recipient, RecipientAddress, RecipientCity, PayCode, Currency, Value,
                          PayingAccount, NormalizedBankAccount(RecipientAccount), Model, RecipientCode});
}

QStringList FillPaymentErrands(TDebtWizardDM &DM, pel::MemTable &Bill, const TPaymentErrandSettings &Company,
                               const QString &Currency, const QString &PayingAccount)
{
    pel::MemTable &errands = *DM.PaymentErrandsCDS;
    errands.disableControls();
    Bill.disableControls();
    // The destructor runs on every way out, an exception from the query included, so neither
    // dataset is left with its controls disabled. Both are put on their first row before the
    // controls come back.
    struct Restore {
        pel::MemTable &e, &b;
        ~Restore()
        {
            e.first();
            e.enableControls();
            b.first();
            b.enableControls();
        }
    } restore{errands, Bill};
    // Orders from an earlier run are dropped even when the list yields no new ones.
    errands.emptyDataSet();
    // Field positions are looked up once, before the row loops.
    const auto col = [&Bill](const char *name) { return Bill.fieldByName(QString::fromLatin1(name)).index(); };
    const int cPartnerId = col("PartnerID"), cPartner = col("Partner"), cAddress = col("PartnerAddress"),
              cRest = col("Rest"), cCode = col("PartnerPaymentCode"), cCity = col("PartnerCity");
    const int n = Bill.recordCount();
    // Every listed partner's accounts in one statement: the one at the paying bank (the last
    // such), else the partner's first.
    QSet<int> ids;
    // A null or non-numeric PartnerID converts to 0 and is left out; the set keeps a partner with
    // several documents from repeating in the query.
    for (int row = 0; row < n; ++row)
        if (const int id = Bill.valueAt(row, cPartnerId).toInt(); id > 0)
            ids.insert(id);
    QHash<int, QString> accounts;
    // With no ids the statement would end in "IN ()", which is not valid SQL.
    if (!ids.isEmpty()) {
        QStringList list;
        for (int id : ids)
            list << QString::number(id);
        const QString bank = PayingAccount.left(3);
        for (const pel::SqlRow &r : DM.connection().select(
                 QStringLiteral("SELECT partnerid, account FROM bankaccount WHERE partnerid IN (%1) "
                                "ORDER BY partnerid, bankaccountid")
                     .arg(list.join(QLatin1Char(','))))) {
            const int id = r[0].toInt();
            const QString account = r[1].toString();
            // Example with bank 160 and accounts read in the order 205-A, 160-B, 160-C, 170-D:
            // 205-A is stored as the first, 160-B and then 160-C replace it, and 170-D changes
            // nothing, so 160-C is used. The ORDER BY makes this outcome repeatable.
            if (!accounts.contains(id) || account.left(3) == bank)
                accounts.insert(id, account);
        }
    }
    QStringList missing;
    QSet<int> named;
    for (int row = 0; row < n; ++row) {
        const int id = Bill.valueAt(row, cPartnerId).toInt();
        const QString account = accounts.value(id);
        if (account.isEmpty()) {
            // Rows without a positive partner id are skipped without being reported; a partner
            // with several documents is named at the first one.
            if (id > 0 && !named.contains(id)) {
                named.insert(id);
                missing << Bill.valueAt(row, cPartner).toString();
            }
            continue;
        }
        // The empty QString is the model and "221" the pay code. A document whose Rest is not
        // above 0 makes no order here, and its partner is not added to the missing list.
        AppendPaymentErrand(errands, Company, Currency, PayingAccount, QString::fromUtf8(UNP_PAY_ERRAND_DESC),
                            Bill.valueAt(row, cPartner).toString(), Bill.valueAt(row, cAddress).toString(),
                            Bill.valueAt(row, cRest).toDouble(), Bill.valueAt(row, cCode).toString(), QString(),
                            account, QStringLiteral("221"), Bill.valueAt(row, cCity).toString());
    }
    return missing;
}

// ---- "Nalozi za prenos" ----

TUnpaidPaymentErrandsForm::TUnpaidPaymentErrandsForm(pel::MemTable &Errands, const pel::IntfPtr<IConsole> &Console,
                                                     QWidget *parent)
    : QDialog(parent)
    , m_errands(Errands)
    , m_console(Console)
{
    setObjectName(QStringLiteral("UnpaidPaymentErrandsForm"));
    setWindowTitle(QStringLiteral("Nalozi za prenos"));
    resize(900, 420);
    auto *l = new QVBoxLayout(this);
    QToolBar *navigator = pel::MakeDBNavigator(Errands, this, QStringLiteral("DBNavigator"));
    // The orders come from the list; the review adds none.
    if (QAction *insert = navigator->findChild<QAction *>(QStringLiteral("DBNavigatorInsert")))
        insert->setVisible(false);
    l->addWidget(navigator);
    const QStringList columns{"companybankaccount", "description", "recipient", "recipientcity", "recipientbankaccount",
                              "value", "recipientmodel", "recipientcode"};
    // Visibility and the read-only flag are set on the dataset's own fields, so they outlast the
    // grid until the destructor resets them.
    for (pel::Field *f : Errands.fields())
        f->setVisible(columns.contains(f->fieldName()));
    Errands.fieldByName(QStringLiteral("recipient")).setReadOnly(true);
    UnpaidPaymentErrandsDBG = new pel::DataGrid(this);
    UnpaidPaymentErrandsDBG->setObjectName(QStringLiteral("UnpaidPaymentErrandsDBG"));
    UnpaidPaymentErrandsDBG->setDataSet(&Errands);
    UnpaidPaymentErrandsDBG->dataSetModel()->setEditable(true);
    QHeaderView *h = UnpaidPaymentErrandsDBG->horizontalHeader();
    // Filling positions from left to right keeps the earlier ones in place: moving a column from 5
    // to 2 shifts 2 to 4 right and leaves 0 and 1 alone. A field without a column is skipped.
    for (int want = 0; want < columns.size(); ++want) {
        const int c = UnpaidPaymentErrandsDBG->dataSetModel()->columnOfField(columns[want]);
        if (c >= 0)
            h->moveSection(h->visualIndex(c), want);
    }
    l->addWidget(UnpaidPaymentErrandsDBG, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    PrintButton = new QPushButton(QStringLiteral("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    // Without this, Print would become the default button whenever it has focus, and Enter would
    // print instead of pressing OKButton.
    PrintButton->setAutoDefault(false);
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    buttons->addWidget(PrintButton);
    buttons->addWidget(OKButton);
    l->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
}

TUnpaidPaymentErrandsForm::~TUnpaidPaymentErrandsForm()
{
    // The dataset outlives the dialog, so the constructor's field settings are undone here; every
    // field becomes visible, whatever it was before.
    m_errands.fieldByName(QStringLiteral("recipient")).setReadOnly(false);
    for (pel::Field *f : m_errands.fields())
        f->setVisible(true);
    // The grid is a child widget, destroyed only after this body ends, so it is detached from the
    // dataset first.
    UnpaidPaymentErrandsDBG->setDataSet(nullptr);
}

// The pending edit is posted before m_closing is set: if post() throws, the dialog stays open with
// the edit still in it. The flag must be set before QDialog::done(), so that closeEvent() accepts
// a close event raised by it.
void TUnpaidPaymentErrandsForm::OKButtonClick()
{
    if (m_errands.isEditing())
        m_errands.post();
    m_closing = true;
    QDialog::done(Accepted);
}

// QDialog::accept() also ends here, so it has no effect until OKButtonClick has set m_closing.
void TUnpaidPaymentErrandsForm::done(int r)
{
    // Only "U redu" closes: an edit is never left behind unposted.
    if (m_closing)
        QDialog::done(r);
}

// The dialog therefore ends with Accepted after Esc as well; there is no cancelling result for a
// caller to handle.
void TUnpaidPaymentErrandsForm::reject()
{
    // Esc presses "U redu".
    pel::RunCommand([this] { OKButtonClick(); });
}

// The title bar's close button does nothing, unlike Esc: the base handler, which would call
// reject(), is not invoked.
void TUnpaidPaymentErrandsForm::closeEvent(QCloseEvent *event)
{
    if (!m_closing)
        event->ignore();
}

void TUnpaidPaymentErrandsForm::PrintButtonClick()
{
    if (!m_console)
        return;
    // Posted first so that the output includes the row being edited.
    if (m_errands.isEditing())
        m_errands.post();
    // The console's active grid is switched to this one while the wizard runs. Back restores the
    // previous grid, possibly null, even if RunWizard throws.
    QTableView *previous = m_console->GetActiveGrid();
    m_console->SetActiveGrid(UnpaidPaymentErrandsDBG);
    struct Back {
        IConsole *c;
        QTableView *g;
        ~Back() { c->SetActiveGrid(g); }
    } back{m_console.get(), previous};
    // The parameter reads "title:Nalozi za prenos: " followed by today's date.
    m_console->RunWizard(QString::fromUtf8(CMN_OUTPUT_WIZ_NAME),
                         QStringLiteral("title:") + windowTitle() + QStringLiteral(": ") +
                             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace debtwizard
