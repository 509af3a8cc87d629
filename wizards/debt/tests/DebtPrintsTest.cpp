// Age structure and balance against hand-computed rows, the columns dialog's rules, the reports
// and grid prints of the lists (through the report engine and the grid-printing wizard package),
// the footers of statements and warning letters, the payment orders and the small option buttons.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "DebtAgeStructureUnit.h"
#include "DebtLists.h"
#include "DebtPaymentErrandsUnit.h"
#include "DebtPrints.h"
#include "DebtWizardDMUnit.h"
#include "DebtWizardUnit.h"
#include "FakeSecurity.h"
#include "ModalDialogs.h"
#include "PaymentOrderFiles.h"
#include "PrintPreviewUnit.h"
#include "TestDatabase.h"
#include "core/DBIniFiles.h"
#include "forms/GetDateUnit.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "BankDMUnit.h"
#include "BankDetailUnit.h"
#include "BankRegistration.h"
#include "FindStatementItemsUnit.h"
#include "plugin/BankIntf.h"
#include "plugin/PackageLibrary.h"

#include <QCalendarWidget>

using namespace debtwizard;

namespace {

// One BillCDS row by field name.
void AddBill(pel::MemTable &t, const QVariantMap &values)
{
    // Rows go through append and post, as in an editing grid. The map hands its values over in key
    // order, not in the order a test lists them, so no value may depend on another field being set
    // first.
    t.append();
    for (auto it = values.begin(); it != values.end(); ++it)
        t.fieldByName(it.key()).setValue(it.value());
    t.post();
}

// Walks the whole table from its first row in the current index order, so sorting changes the
// result. The cursor is left at the end; a caller that needs a certain row must move back to it.
QStringList Rows(pel::MemTable &t, const QStringList &fields)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList r;
        for (const QString &f : fields) {
            const QVariant v = t.fieldByName(f).value();
            // Doubles get three decimals so that a remainder such as 0.004 stays visible, while
            // integers stay plain: partner 1 gives "1" and 1200.5 gives "1200.500". A null value
            // gives an empty text between two bars.
            r << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 3) : v.toString());
        }
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

// Flattens the pages into one entry per printed item. Searching the returned list needs the whole
// text of an item to match, while searching the joined text also finds a part of one.
QStringList Texts(const pel::ReportDocument &doc)
{
    QStringList all;
    for (const auto &page : doc.pages)
        for (const auto &i : page.items)
            all << i.text;
    return all;
}

// A console whose grid prints run the real grid-printing wizard package.
class PrintConsole : public FakeConsole
{
public:
    void RunWizard(const QString &Name, const QString &Parameter) override
    {
        // The inherited call comes first, so the request is recorded even when no grid print
        // follows. Tests that check titles alone leave gridPrints off and stop at the return
        // below.
        FakeConsole::RunWizard(Name, Parameter);
        if (!gridPrints || Name != QStringLiteral("Štampanje tabele"))
            return;
        // The package is loaded at the first print and reused by later ones. A failed assertion
        // here leaves just this method, so the calling test goes on and then fails on its missing
        // print.
        if (!library.isLoaded()) {
            ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        }
        // A package that loads can still give no wizard object, so the pointer is checked before
        // it is used.
        pel::IntfPtr<IWizard> wizard = library.wizard();
        ASSERT_TRUE(wizard);
        // Every column, every page as offered, then "Završi".
        whenModal([](QWidget *w) {
            // Buttons are looked up by object name and a missing one is passed over, so the walk
            // goes on even if a page lacks its button. The print then fails to appear, which the
            // test notices.
            const auto click = [w](const char *name) {
                if (auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name)))
                    b->click();
            };
            // The first page must be left before the column list is filled in. Checking all
            // columns lets the tests look for any caption in the printed text.
            click("NextButton1");
            if (auto *list = w->findChild<QListWidget *>(QStringLiteral("ColumnCLB")))
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setCheckState(Qt::Checked);
            // The order follows the wizard's pages: three more steps forward, then the finish
            // button that makes the print.
            for (const char *b : {"NextButton2", "NextButton3", "NextButton4", "FinishButton"})
                click(b);
            // Closes a wizard that did not finish. Without this its modal loop would go on waiting
            // and the test would hang instead of failing.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        // Notes the active grid at the moment of the call. The form swaps in its own grid for the
        // print and puts the former one back, so the name could not be read afterwards.
        printedGrids << GetActiveGrid()->objectName();
        // Must come after whenModal, because the wizard runs as a modal dialog and nothing after
        // this line executes until it closes.
        wizard->Activate(pel::IntfPtr<IConsole>(this), Parameter);
    }

    // Off by default: a grid print is then just recorded, without loading the package or opening a
    // dialog.
    bool gridPrints = false;
    // A member rather than a local, so that two prints in one test share one loaded package.
    pel::PackageLibrary library{QStringLiteral("outputwizard.so")};
    QStringList printedGrids;
};

} // namespace

// ---- age structure and balance, without a database ----

TEST(DebtSummariesTest, AgeBandsByDueDateAndBalancePerPartner)
{
    TDebtWizardDM dm;
    TDebtLists lists(dm);
    pel::MemTable &bill = *lists.BillCDS;
    const auto doc = [&bill](int partner, const char *name, const char *valute, double rest, QVariant daysValute,
                             QVariant daysPayment) {
        // The limit is derived from the partner, 1000 for Alfa and 2000 for Beta, so a limit
        // copied from the wrong partner's row would show up in the summary.
        AddBill(bill, {{"PartnerID", partner}, {"Partner", name}, {"ValuteDate", QDate::fromString(valute, Qt::ISODate)},
                       {"Rest", rest}, {"DocumentCurrency", "RSD"}, {"PartnerLimit", partner * 1000.0},
                       {"DaysOutValute", daysValute}, {"DaysOutPayment", daysPayment}, {"ResponsiblePerson", "Pera"},
                       {"PartnerPhone", "011"}});
    };
    // Reference date 2024-03-31, limits 30 and 60 (band 1 back to 2024-03-01 exclusive, band 2
    // back to 2024-01-31 exclusive).
    doc(1, "Alfa", "2024-03-01", 100, 30, 5);     // overdue exactly 30 days: band 2
    // A document due on the reference date already counts as reached: its 10 appears in band 1 and
    // Beta's "unreached" stays 0.
    doc(2, "Beta", "2024-03-31", 10, 0, 7);       // due on the day: band 1
    doc(1, "Alfa", "2024-03-02", 50, 29, QVariant()); // band 1
    doc(1, "Alfa", "2024-04-05", 30, 0, 12);      // not yet due
    doc(1, "Alfa", "2023-12-01", 20, 121, QVariant()); // beyond the last limit
    // For Alfa the overdue total is 50 + 100 + 20 + 0.004 = 170.004, although the bands add up to
    // 170. The full total adds the 30 not yet due and gives 200.004.
    doc(1, "Alfa", "2023-11-01", 0.004, 151, 20); // rounds to 0.00: overdue, not "more"
    doc(2, "Beta", "2024-01-31", 7, 60, QVariant()); // exactly 60 days: beyond
    // The order now is 0.004 Alfa, 7 Beta, 10 Beta, 20, 30, 50 and 100 Alfa. Both summaries depend
    // on it: it decides the order of partners and which row of a partner counts as the first.
    bill.setIndexName(QStringLiteral("RestA"));    // walked in the order shown

    TDebtSummaries s;
    const QList<int> limits = ParseAgeStructureColumns(QStringLiteral("30,60"));
    // The returned list names fields that the limits bring into view. Two limits fit the bands
    // shown from the start, so it is empty; six limits give reached6 further down.
    EXPECT_TRUE(s.SetAgeStructureCaptions(limits).isEmpty());
    s.LoadAgeStructure(bill, QDate(2024, 3, 31), limits);
    pel::MemTable &a = *s.AgeStructureCDS;
    EXPECT_EQ(a.fieldByName(QStringLiteral("reached1")).displayLabel(), QStringLiteral("Do 30 dana"));
    // A band begins one day after the previous limit, so the limit 30 followed by 60 reads "31 do
    // 60".
    EXPECT_EQ(a.fieldByName(QStringLiteral("reached2")).displayLabel(), QStringLiteral("Od 31 do 60 dana"));
    EXPECT_EQ(a.fieldByName(QStringLiteral("reachedmore")).displayLabel(), QStringLiteral("Više od 60 dana"));
    // Partners in the order of their first row as shown (by remainder: Alfa's 0.004 first).
    EXPECT_EQ(Rows(a, {"partnerid", "Partner", "unreached", "reached1", "reached2", "reachedmore", "reachedtotal", "total",
                       "DocumentCurrency", "PartnerLimit"}),
              (QStringList{"1|Alfa|30.000|50.000|100.000|20.000|170.004|200.004|RSD|1000.000",
                           "2|Beta|0.000|10.000|0.000|7.000|17.000|17.000|RSD|2000.000"}));
    // The summary walks the same table that the list shows. It has to return to the first row and
    // switch the controls on again, or the grid would stay frozen or jump.
    EXPECT_EQ(bill.recNo(), 1);
    EXPECT_FALSE(bill.controlsDisabled());

    // Six limits: band 6 gets its caption and is shown; 7 to 9 stay as they were.
    EXPECT_EQ(s.SetAgeStructureCaptions(ParseAgeStructureColumns(QStringLiteral("30,60,90,180,365,730"))),
              QStringList{"reached6"});
    // The lower bound comes from the fifth limit, 365 + 1 = 366. This also shows that captions can
    // be set again on the same table for a different number of limits.
    EXPECT_EQ(a.fieldByName(QStringLiteral("reached6")).displayLabel(), QStringLiteral("Od 366 do 730 dana"));
    EXPECT_TRUE(a.fieldByName(QStringLiteral("reached6")).isVisible());
    EXPECT_FALSE(a.fieldByName(QStringLiteral("reached7")).isVisible());

    // Balance: the longest delay; the smallest days since a payment, where a partner whose
    // first row had none keeps none (it counts as 0).
    s.LoadBalance(bill);
    // In index order Alfa's days since payment are 20, none, 12, none, 5, so the smallest is 5 and
    // later empty values are passed over. Beta's first row, the 7, has none, so the 7 days of its
    // second row do not replace it. The longest delays are 151 and 60.
    EXPECT_EQ(Rows(*s.BalanceCDS, {"Partner", "BalanceValue", "DaysOutValute", "DaysOutPayment", "ResponsiblePerson"}),
              (QStringList{"Alfa|200.004|151|5|Pera", "Beta|17.000|60||Pera"}));

    // An empty list gives empty summaries.
    bill.emptyDataSet();
    // Both summaries still hold rows from the calls above, so this also checks that a load clears
    // the old rows before it finds nothing to add.
    s.LoadAgeStructure(bill, QDate(2024, 3, 31), limits);
    s.LoadBalance(bill);
    EXPECT_TRUE(s.AgeStructureCDS->isEmpty());
    EXPECT_TRUE(s.BalanceCDS->isEmpty());
}

// The stored limits are free text, so the parser has to reject what it cannot turn into bands by
// throwing, rather than return a shortened list.
TEST(DebtSummariesTest, StoredLimitsThatCannotBeRead)
{
    // The three texts stand for three failures: ten limits where the table has nine bands, a part
    // that is not a number, and an empty part between two commas.
    for (const char *bad : {"30,60,90,180,365,400,500,600,700,800", "30,abc", "30,,60"})
        EXPECT_THROW(ParseAgeStructureColumns(QString::fromLatin1(bad)), pel::Error) << bad;
    EXPECT_EQ(ParseAgeStructureColumns(QStringLiteral("30,60,90,180,365")), (QList<int>{30, 60, 90, 180, 365}));
}

TEST(DebtPrintTextsTest, DatesTitlesAndParties)
{
    EXPECT_EQ(ChangeDateFormat(QStringLiteral("2024-03-05")), QStringLiteral("05.03.2024"));
    // Text without all three date parts is not turned round; its dash just becomes a dot.
    EXPECT_EQ(ChangeDateFormat(QStringLiteral("2024-03")), QStringLiteral("2024.03"));

    // Each pair of dates lies in a different month or span, so a title built from the wrong pair
    // cannot match by chance.
    TPrintTexts t;
    t.KindCaption = QStringLiteral("Lista");
    t.StartDate = QStringLiteral("2024-01-01");
    t.EndDate = QStringLiteral("2024-12-31");
    t.PaymentStartDate = QStringLiteral("2024-02-01");
    t.PaymentEndDate = QStringLiteral("2024-02-28");
    t.CardStartDate = QStringLiteral("2024-03-01");
    t.CardEndDate = QStringLiteral("2024-03-31");
    t.InterestStartDate = QStringLiteral("2024-04-01");
    t.InterestEndDate = QStringLiteral("2024-04-30");
    t.ContoText = QStringLiteral("2040");
    const struct {
        int kind;
        const char *title;
    } cases[] = {
        {dkCredit, "title:Lista (od: 2024-01-01  do: 2024-12-31)"},
        {dkSumDebit, "title:Lista (do: 2024-12-31)"},
        {dkConto, "title:Lista 2040 (do: 2024-12-31)"},
        {dkAdvancePayment, "title:Lista (od: 2024-02-01  do: 2024-02-28)"},
        {dkContoPartnerCard, "title:Lista (od: 2024-03-01  do: 2024-03-31)"},
        {dkCompensation, "title:Lista (do: 2024-12-31)"},
        {dkInterest, "title:Lista (od: 2024-04-01  do: 2024-04-30)"},
    };
    // The kind alone selects the dates: a whole range, or just the end date for lists that show
    // the state on a day. For dkConto the account follows the caption.
    for (const auto &c : cases) {
        t.Kind = c.kind;
        EXPECT_EQ(PrintListTitle(t), QString::fromUtf8(c.title)) << c.kind;
    }

    const struct {
        int kind;
        const char *conto, *status, *benefit;
    } parties[] = {{dkCredit, "", "Dužnik:", "našu"},        {dkSumDebit, "", "Poverilac:", "vašu"},
                   {dkConto, "2040", "Dužnik:", "našu"},     {dkConto, "4350", "Poverilac:", "vašu"},
                   {dkConto, "3000", "Poverilac:", "vašu"}, {dkBadDebit, "", "Poverilac:", "vašu"}};
    // For dkConto the account decides the side: 2040 makes the partner a debtor, 4350 and 3000 a
    // creditor. The other kinds tested settle it without an account.
    for (const auto &p : parties) {
        QString status, benefit;
        PartyTexts(p.kind, QString::fromLatin1(p.conto), status, benefit);
        EXPECT_EQ(status + benefit, QString::fromUtf8(p.status) + QString::fromUtf8(p.benefit)) << p.kind << p.conto;
    }
}

TEST(DebtPrintTextsTest, StatementAndWarningFootersAreKeptApart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("torvane.ini"));
    // The leading and trailing spaces are deliberate: a statement footer has to come back exactly
    // as typed, since the spaces place the text on the page.
    SaveUnpaidAnnotation(file, false, QStringLiteral("   Hvala na saradnji  \nTekući račun 160-1"));
    SaveUnpaidAnnotation(file, true, QStringLiteral("Rok: 8 dana\nInače sud"));
    EXPECT_EQ(LoadUnpaidAnnotation(file, false), QStringLiteral("   Hvala na saradnji  \nTekući račun 160-1"));
    // The line break of a warning footer returns as a carriage return and line feed, unlike that
    // of the statement footer. Code that compares the two texts must allow for it.
    EXPECT_EQ(LoadUnpaidAnnotation(file, true), QStringLiteral("Rok: 8 dana\r\nInače sud"));
    const pel::IniFile ini(file);
    // The stored count says how many lines belong to the footer. Here both saved footers have two
    // lines.
    EXPECT_EQ(ini.readInteger(QStringLiteral("DebtWizard"), QStringLiteral("AnnotationLinesNumber")), 2);
    // A shorter statement footer replaces the longer one.
    SaveUnpaidAnnotation(file, false, QStringLiteral("Jedan red"));
    // The former second line must not reappear once the count drops from 2 to 1.
    EXPECT_EQ(LoadUnpaidAnnotation(file, false), QStringLiteral("Jedan red"));
    // Saving an empty footer is a valid way to remove it; the earlier line must not come back.
    SaveUnpaidAnnotation(file, false, QString());
    EXPECT_EQ(LoadUnpaidAnnotation(file, false), QString());
}

// The result is the three digits of the bank, a middle part of thirteen digits and the two last
// digits. For 160-12345-67 the middle is filled with zeros to 0000000012345, which gives eighteen
// digits in all.
TEST(DebtPaymentErrandsTest, NormalisedAccounts)
{
    const struct {
        const char *in, *out;
    } cases[] = {{"160-12345-67", "160000000001234567"},
                 {"160-0000000012345-67", "160000000001234567"},
                 {"160-12345678901234567-89", "160123456789012389"},
                 {"", "0000000000000"}};
    // A middle part longer than thirteen digits keeps its first thirteen: 12345678901234567
    // becomes 1234567890123. An empty account still gets the thirteen zeros, so the caller has to
    // test for a missing account itself.
    for (const auto &c : cases)
        EXPECT_EQ(NormalizedBankAccount(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// ---- the wizard form over a database ----

class DebtPrintsTest : public torvane::test::DatabaseTest
{
protected:
    // Runs once for all tests of the fixture, after the base class has made the database ready.
    // The partner ids are kept in static members, because the fixture object itself is made anew
    // for each test.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        const auto partner = [](const char *name, const char *city) {
            return int(db().insert(QStringLiteral("partner"), {{"name", QString::fromUtf8(name)}, {"city", city},
                                                               {"address", "Glavna 1"}, {"active", "y"}}));
        };
        alfa = partner("Alfa", "Niš");
        beta = partner("Beta", "Beograd");
        gama = partner("Gama", "Novi Sad");
        // Alfa: an account at another bank first, then one at the paying bank; Beta one account;
        // Gama none.
        db().insert(QStringLiteral("bankaccount"), {{"partnerid", alfa}, {"account", "205-111-11"}});
        db().insert(QStringLiteral("bankaccount"), {{"partnerid", alfa}, {"account", "160-222-22"}});
        db().insert(QStringLiteral("bankaccount"), {{"partnerid", beta}, {"account", "340-333-33"}});
        db().insert(QStringLiteral("currency"), {{"code", "RSD"}, {"name", "Dinar"}, {"status", "primary"}});
        // The name and city are joined into the payer's text on payment orders, "Firma  Beograd"
        // with two spaces, which the payment order test compares literally.
        db().insert(QStringLiteral("ini"), {{"section", "CompanyInfo"}, {"ident", "Name"}, {"value", "Firma"}});
        db().insert(QStringLiteral("ini"), {{"section", "CompanyInfo"}, {"ident", "City"}, {"value", "Beograd"}});
        db().insert(QStringLiteral("ini"), {{"section", "CompanyInfo"}, {"ident", "BankAccount"}, {"value", "160-999-99"}});
    }
    void SetUp() override
    {
        // Wraps the connection the test database already has, so the wizard, the bank module and
        // direct queries in the tests see the same rows.
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<TDebtWizardDM>(connection.get());
        console = pel::IntfPtr<PrintConsole>(new PrintConsole);
        // The bank module itself answers the list pages.
        bankDM = std::make_unique<bank::TBankDM>(dir.filePath(QStringLiteral("bank.ini")));
        bankDM->SetZConnection(connection.get());
        bankFactory = pel::IntfPtr<bank::TBankSnapinFactory>(new bank::TBankSnapinFactory(bankDM.get()));
        // The bank instance needs the console, and the form finds the bank through the console's
        // modules. So the console is made first, then the instance, and the form last.
        bank = bankFactory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        console->modules.append(bank);
        form = std::make_unique<TDebtWizardForm>(*dm, pel::IntfPtr<IConsole>(console.get()));
        // Footers go to a file in the test's own temporary directory, so one test's footer does
        // not turn up in another.
        form->LocalSettingsFile = dir.filePath(QStringLiteral("torvane.ini"));
        // The former provider is kept, because TearDown has to put it back before the scripted one
        // is destroyed with the fixture.
        previous = pel::setDialogProvider(&dialogs);
        // Copies the document out of each preview form, so the tests can read it after the form is
        // gone.
        setPrintPreviewHook([this](TPrintPreviewForm &f) { printed.push_back(f.document()); });
    }
    void TearDown() override
    {
        // The hook captures this fixture and the provider is one of its members. Both are detached
        // first, so that nothing can call into a fixture that is being taken apart.
        setPrintPreviewHook(nullptr);
        pel::setDialogProvider(previous);
        // The form refers to the data module and the console, so it goes before them. The
        // console's list then drops its hold on the bank instance, and the factory and its data
        // module follow.
        form.reset();
        console->modules.clear();
        bank.reset();
        bankFactory->DestroyInstance();
        bankFactory.reset();
        bankDM.reset();
        console.reset();
        dm.reset();
    }
    // Three payables of three partners, one of them 0.
    void Payables()
    {
        pel::MemTable &b = *form->Lists->BillCDS;
        // Paid is 0 and the document value equals the remainder, so the amounts expected on the
        // orders can be read straight from the calls below.
        const auto doc = [&b](int id, int partner, const char *name, const char *city, double rest, const char *code) {
            AddBill(b, {{"DocumentID", id}, {"DocumentDescription", QStringLiteral("Ulazni račun %1").arg(id)},
                        {"PartnerID", partner}, {"Partner", QString::fromUtf8(name)}, {"PartnerCity", QString::fromUtf8(city)},
                        {"PartnerAddress", "Glavna 1"}, {"Rest", rest}, {"DocumentValue", rest}, {"Paid", 0.0},
                        {"ValuteDate", QDate(2024, 3, 1)}, {"DocumentDate", QDate(2024, 2, 1)},
                        {"PartnerPaymentCode", code}, {"DocumentCurrency", "RSD"}});
        };
        doc(11, alfa, "Alfa", "Niš", 1200.5, "97-11");
        doc(12, beta, "Beta", "Beograd", 300, "");
        doc(13, gama, "Gama", "Novi Sad", 50, "");
        // A second document of Beta with nothing left to pay. It must not produce an order beside
        // the one for 300.
        doc(14, beta, "Beta", "Beograd", 0, "");
    }
    // Receivables of three partners for the statements.
    void Receivables()
    {
        pel::MemTable &b = *form->Lists->BillCDS;
        // The ids run from 21 to 24 and the remainders are a hundred times the id: 2100 and 2200
        // for Alfa, 2300 for Beta, 2400 for Gama. The increment may be mixed with later uses of id
        // because a braced list is evaluated from left to right.
        int id = 20;
        for (const auto &[partner, name] : {std::pair{alfa, "Alfa"}, {alfa, "Alfa"}, {beta, "Beta"}, {gama, "Gama"}})
            AddBill(b, {{"DocumentID", ++id}, {"DocumentDescription", QStringLiteral("Račun %1").arg(id)},
                        {"PartnerID", partner}, {"Partner", QString::fromUtf8(name)}, {"Rest", 100.0 * id},
                        {"DocumentValue", 100.0 * id}, {"Paid", 0.0}, {"ValuteDate", QDate(2024, 3, 1)},
                        {"DocumentDate", QDate(2024, 2, 1)}, {"DocumentCurrency", "RSD"}, {"DaysOutValute", 30}});
    }
    void ToCaptionPage(int kind)
    {
        // The kind must be chosen before the step forward, since the caption page takes its
        // caption and footer from it.
        form->DirectionRG->SetItemIndex(kind);
        form->EndDateE->setText(QStringLiteral("2024-03-31"));
        form->NextButton4Click();
    }

    // Set by SetUpTestSuite and shared by all tests of the fixture, which should treat them as
    // constants.
    static inline int alfa, beta, gama;
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> connection;
    std::unique_ptr<TDebtWizardDM> dm;
    // Held by a counted pointer, since the form and the bank take counted pointers to the same
    // object.
    pel::IntfPtr<PrintConsole> console;
    std::unique_ptr<bank::TBankDM> bankDM;
    pel::IntfPtr<bank::TBankSnapinFactory> bankFactory;
    pel::IntfPtr<IInterface> bank;
    std::unique_ptr<TDebtWizardForm> form;
    // Answers the wizard's message boxes and input questions from a script and keeps the messages
    // in order for the tests to compare.
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
    std::vector<pel::ReportDocument> printed;
};

TEST_F(DebtPrintsTest, AgeStructureAndBalancePrintThroughTheGridWizard)
{
    // All rows fell due on 2024-03-01, so with the valute end date of 2024-03-31 below they are 30
    // days late and belong to the band between 20 and 40.
    Receivables();
    form->ValuteEndDateE->setText(QStringLiteral("2024-03-31"));
    form->StartDateE->setText(QStringLiteral("2024-01-01"));
    // Six limits instead of five, so that the print also has to include a band that is hidden
    // until its limit is set.
    TDBIniFile(connection.get()).WriteString(QStringLiteral("DebtWizard"), QStringLiteral("AgeStructureColumns"),
                                             QStringLiteral("10,20,40,80,160,320"));
    console->gridPrints = true;
    // Stands for the grid that was active before the print. The window given as its parent deletes
    // it.
    QTableView *before = new QTableView(console->window);
    console->activeGrid = before;
    form->AgeStructureButton->click();
    ASSERT_EQ(console->wizardCalls.size(), 1);
    // The test sets no document end date, so the title has just the "od" part.
    EXPECT_EQ(console->wizardCalls[0].second,
              QStringLiteral("title:Potraživanja (neplaćeni računi) (od: 2024-01-01)"));
    EXPECT_EQ(console->activeGrid, before); // given back
    ASSERT_EQ(printed.size(), 1u);
    const QStringList all = Texts(printed[0]);
    // Overdue 30 days: band 3 "Od 21 do 40 dana"; band 6 shown with its caption.
    for (const char *text : {"Od 21 do 40 dana", "Od 161 do 320 dana", "Više od 320 dana", "Alfa", "Gama", "4.300,00"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text << " in " << all.join('|').toStdString();
    // Alfa's two documents are added up, 2100 + 2200 = 4300, which is also the "4.300,00" looked
    // for in the print above.
    EXPECT_EQ(Rows(*form->Summaries->AgeStructureCDS, {"Partner", "reached3", "total"}),
              (QStringList{"Alfa|4300.000|4300.000", "Beta|2300.000|2300.000", "Gama|2400.000|2400.000"}));

    form->BalanceButton->click();
    ASSERT_EQ(printed.size(), 2u);
    // The names prove that each button made its own grid active for the wizard, rather than
    // printing the grid the user had last used.
    EXPECT_EQ(console->printedGrids, (QStringList{"AgeStructureDBG", "BalanceDBG"}));
    EXPECT_TRUE(Texts(printed[1]).contains(QStringLiteral("Dana van valute")));
}

TEST_F(DebtPrintsTest, ColumnsDialogKeepsItsRowsInOrder)
{
    TDBIniFile ini(connection.get());
    ini.WriteString(QStringLiteral("DebtWizard"), QStringLiteral("AgeStructureColumns"),
                    QStringLiteral("30,60,90,180,365,730"));
    QString stored;
    bool refused = false;
    // The handler is only armed here; it runs when the button further down opens the dialog.
    // Variables captured by reference must therefore outlive that click.
    whenModal<TAgeStructureColumnsForm>([&](TAgeStructureColumnsForm &f) {
        EXPECT_TRUE(f.ReachedCB[6]->isChecked());
        EXPECT_EQ(f.ReachedSE[6]->value(), 730);
        // The row after the last one in use can be checked, but its number stays locked until it
        // is. This keeps the limits in one unbroken run.
        EXPECT_TRUE(f.ReachedCB[7]->isEnabled());
        EXPECT_FALSE(f.ReachedSE[7]->isEnabled());
        // Checking row 7 starts it one above row 6; row 8 may be checked next.
        f.ReachedCB[7]->setChecked(true);
        // The starting value is derived from the row before, 730 + 1, so a newly added row already
        // satisfies the rising order.
        EXPECT_EQ(f.ReachedSE[7]->value(), 731);
        EXPECT_TRUE(f.ReachedCB[8]->isEnabled());
        f.ReachedCB[8]->setChecked(true);
        // Clearing row 6 clears and disables every row after it.
        f.ReachedCB[6]->setChecked(false);
        for (int k = 6; k <= 9; ++k)
            EXPECT_FALSE(f.ReachedSE[k]->isEnabled()) << k;
        EXPECT_FALSE(f.ReachedCB[7]->isChecked());
        EXPECT_FALSE(f.ReachedCB[8]->isChecked());
        // Leaving a row pulls its neighbours into order.
        f.ReachedSE[2]->setValue(20);
        // Leaving row 2 with 20 finds 30 in row 1 and lowers it to 19, one below. Row 3 holds 90
        // and needs no change.
        f.ReachedSEExit(2);
        EXPECT_EQ(f.ReachedSE[1]->value(), 19);
        // Setting a value from code does not run the exit rule, so the rows now read 19, 20, 10,
        // 5, 365 and closing must be refused.
        f.ReachedSE[3]->setValue(10);
        f.ReachedSE[4]->setValue(5);
        // Values that do not increase: refused, the dialog stays.
        f.CloseButton->click();
        // The state is stored and checked after the dialog has ended; an assertion that returned
        // early here would leave the dialog open.
        refused = f.isVisible();
        // The rule reaches the direct neighbours alone: row 3 drops from 10 to 4 because row 4
        // holds 5, while row 2 keeps its 20. The order is still wrong until the next two lines
        // repair it.
        f.ReachedSEExit(4); // row 3 becomes 4: still below row 2
        f.ReachedSE[3]->setValue(40);
        f.ReachedSE[4]->setValue(90);
        f.CloseButton->click();
        EXPECT_FALSE(f.isVisible());
    });
    form->AgeStructureColumnsBitBtn->click();
    stored = ini.ReadString(QStringLiteral("DebtWizard"), QStringLiteral("AgeStructureColumns"), QString());
    EXPECT_TRUE(refused);
    // A single message for two presses of the button: the second close passed without a complaint.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Vrednosti moraju da rastu.")});
    // Five numbers are stored where six were read, because row 6 was cleared. 365 in row 5 was
    // never touched.
    EXPECT_EQ(stored, QStringLiteral("19,20,40,90,365"));
}

TEST_F(DebtPrintsTest, StatementsWarningLettersAndPerPartnerReports)
{
    Receivables();
    ToCaptionPage(dkCredit);
    ASSERT_EQ(form->PageControl->currentWidget(), form->CaptionTS);
    form->FooterMemo->setPlainText(QStringLiteral("  Hvala na saradnji"));
    // Sorted by remainder on purpose. Statements group rows by partner, so printing has to change
    // the order first, or Alfa's documents could be split.
    form->Lists->BillCDS->setIndexName(QStringLiteral("RestD"));
    form->PrintButton->click();
    ASSERT_EQ(printed.size(), 1u);
    QStringList all = Texts(printed[0]);
    // The reference date is entered as 2024-03-31 and printed as 31.03.2024. The footer's two
    // leading spaces must survive as well.
    for (const char *text : {"Izvod otvorenih stavki", "Na dan: 31.03.2024", "Dužnik: našu", "  Hvala na saradnji"})
        EXPECT_TRUE(all.join('\n').contains(QString::fromUtf8(text))) << text << " in " << all.join('|').toStdString();
    // A sorted list is printed by partner.
    EXPECT_EQ(form->Lists->BillCDS->indexName(), QStringLiteral("PartnerA"));

    // The warning letter has its own footer; the statement's comes back when the box is cleared.
    form->WarningCourtCB->setChecked(true);
    // Setting a check box from code sends no clicked signal, so the handler is called directly.
    form->WarningCourtCBClick();
    EXPECT_EQ(form->CaptionEdit->text(), QStringLiteral("Opomena pred utuženje"));
    // No warning footer has been saved yet, hence the empty text. The statement footer was saved
    // by the print above and can be brought back.
    EXPECT_EQ(form->FooterMemo->toPlainText(), QString());
    form->FooterMemo->setPlainText(QStringLiteral("Rok je 8 dana."));
    // Printing is also what saves the footer, so this click makes the warning text available to
    // the cases below.
    form->PrintButton->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(Texts(printed[1]).join('\n').contains(QStringLiteral("Rok je 8 dana."))) << Texts(printed[1]).join('|').toStdString();
    // With both boxes checked the court warning decides the caption. Both kinds of warning share
    // one footer, and with neither box checked the statement's caption and footer return.
    const struct {
        bool court, payment;
        const char *caption, *footer;
    } boxes[] = {{true, true, "Opomena pred utuženje", "Rok je 8 dana."},
                 {false, false, "Izvod otvorenih stavki", "  Hvala na saradnji"},
                 {false, true, "Opomena za plaćanje", "Rok je 8 dana."}};
    for (const auto &b : boxes) {
        form->WarningCourtCB->setChecked(b.court);
        form->WarningPaymentCB->setChecked(b.payment);
        // One handler serves both boxes and works from their combined state, so it is enough to
        // call it once after both are set.
        form->WarningCourtCBClick();
        EXPECT_EQ(form->CaptionEdit->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(form->FooterMemo->toPlainText(), QString::fromUtf8(b.footer));
    }
    form->WarningPaymentCB->setChecked(false);

    // One report per partner, in list order.
    printed.clear();
    form->PrintIndividualButton->click();
    // Four documents but three reports: Alfa's two belong on one.
    ASSERT_EQ(printed.size(), 3u);
    const char *partners[] = {"Alfa", "Beta", "Gama"};
    for (int i = 0; i < 3; ++i) {
        const QString text = Texts(printed[size_t(i)]).join('\n');
        EXPECT_TRUE(text.contains(QString::fromLatin1(partners[i]))) << i;
        // Looks for the other partners' names as well, since a filter left too wide would still
        // print the right name on each report.
        for (int j = 0; j < 3; ++j) {
            if (j != i)
                EXPECT_FALSE(text.contains(QString::fromLatin1(partners[j]))) << i << " " << j;
        }
    }
    // After going through the partners the list must stand on its first row again, as the user
    // left it.
    EXPECT_EQ(form->Lists->BillCDS->recNo(), 1);

    // The interest list the same way: one report per partner.
    printed.clear();
    pel::MemTable &interest = *form->Interest->InterestCDS;
    for (const auto &[partner, name] : {std::pair{alfa, "Alfa"}, {alfa, "Alfa"}, {gama, "Gama"}})
        AddBill(interest, {{"PartnerID", partner}, {"Partner", QString::fromUtf8(name)}, {"DocumentDescription", "Račun"},
                           {"DocumentValue", 100.0}, {"InterestDays", 10}});
    // The kind decides which list is split by partner. Three interest rows of two partners give
    // two reports, and Beta, which has receivables but no interest, gets none.
    form->DirectionRG->SetItemIndex(dkInterest);
    form->PrintIndividualButtonClick();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(Texts(printed[0]).join('\n').contains(QStringLiteral("Alfa")));
    EXPECT_TRUE(Texts(printed[1]).join('\n').contains(QStringLiteral("Gama")));
    EXPECT_FALSE(Texts(printed[1]).join('\n').contains(QStringLiteral("Alfa")));
}

TEST_F(DebtPrintsTest, EachListKindPrintsItsReport)
{
    // No rows are loaded for these kinds, so the test also shows that an empty list still gives
    // one report.
    const struct {
        int kind;
        const char *report; // a text the report shows
    } cases[] = {{dkPayment, "Plaćanja"}, {dkPartnerCard, "Kartica"}, {dkCompensation, "Izjava"},
                 {dkPartnersSummary, "Predlog"}};
    for (const auto &c : cases) {
        printed.clear();
        form->DirectionRG->SetItemIndex(c.kind);
        // The caption is replaced by a known text, so finding it in the print proves that the
        // edited caption reaches the report of that kind.
        form->CaptionEdit->setText(QString::fromUtf8(c.report));
        form->PrintButtonClick();
        ASSERT_EQ(printed.size(), 1u) << c.kind;
        EXPECT_TRUE(Texts(printed[0]).join('\n').contains(QString::fromUtf8(c.report))) << c.kind;
    }
    // The payment list's footer is kept like a statement's: the caption page shows it next time.
    form->DirectionRG->SetItemIndex(dkPayment);
    form->FooterMemo->setPlainText(QStringLiteral("Molimo da proverite uplate."));
    form->PrintButtonClick();
    // The memo is emptied first, so the text found below can have come from the saved footer alone
    // and not from what was left in the field.
    form->FooterMemo->clear();
    form->DirectionRG->SetItemIndex(dkPayment);
    form->NextButton4Click();
    EXPECT_EQ(form->FooterMemo->toPlainText(), QStringLiteral("Molimo da proverite uplate."));
}

TEST_F(DebtPrintsTest, ListGridPrintTitles)
{
    form->DirectionRG->SetItemIndex(dkPayment);
    // The payment list has its own pair of date fields, while the summary below takes the general
    // end date. Filling in the wrong pair would leave dates out of the title.
    form->StartDateE1->setText(QStringLiteral("2024-01-01"));
    form->EndDateE1->setText(QStringLiteral("2024-06-30"));
    form->PaymentsPrintListButton->click();
    form->DirectionRG->SetItemIndex(dkPartnersSummary);
    form->EndDateE->setText(QStringLiteral("2024-06-30"));
    form->SummaryPrintListButton->click();
    // The grid-printing wizard is not run here; the test compares just the titles passed to it.
    ASSERT_EQ(console->wizardCalls.size(), 2);
    EXPECT_EQ(console->wizardCalls[0].second,
              QStringLiteral("title:Plaćanja (koja nisu povezana ni sa jednim dokumentom) (od: 2024-01-01  do: 2024-06-30)"));
    EXPECT_EQ(console->wizardCalls[1].second, QStringLiteral("title:Predlog za kompenzaciju (do: 2024-06-30)"));
}

TEST_F(DebtPrintsTest, PaymentOrdersNameThePartnersWithoutAnAccountAndExportTheReviewedRows)
{
    Payables();
    // The clock is fixed because the exported file is compared byte for byte with one written for
    // the same moment.
    dm->CurrentTime = [] { return QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)); };
    TDBIniFile ini(connection.get());
    // The directory is stored with its closing slash, the same form in which the expected file's
    // directory is passed below.
    ini.WriteString(QStringLiteral("Salary"), QStringLiteral("EBankExportDirHalcom"), dir.path() + QLatin1Char('/'));
    // The answer must be queued before the menu action, which asks for the paying account first.
    // Its bank part, 160, is then used to choose among a partner's accounts.
    dialogs.answerInput(QStringLiteral("160-999-99")); // the paying account
    QStringList reviewed;
    whenModal<TUnpaidPaymentErrandsForm>([&](TUnpaidPaymentErrandsForm &f) {
        // The rows are read while the review window is open, which shows what the user is offered
        // before anything is changed.
        reviewed = Rows(*dm->PaymentErrandsCDS, {"recipient", "recipientbankaccount", "value", "recipientcode",
                                                 "companybankaccount", "company", "currency", "paycode"});
        // Closing the window is refused; "U redu" closes.
        f.close();
        EXPECT_TRUE(f.isVisible());
        // Printing from the review goes through the console and not through a report, so it adds a
        // wizard call and nothing to the printed documents.
        f.PrintButton->click();
        f.OKButton->click();
    });
    form->PaymentErrandsPM->findChild<QAction *>(QStringLiteral("Halcom1"))->trigger();
    // Alfa's account at the paying bank; Beta's only one; Gama has none; a remainder of 0 pays nothing.
    EXPECT_EQ(reviewed, (QStringList{"Alfa|160000000000022222|1200.500|97-11|160-999-99|Firma  Beograd|RSD|221",
                                     "Beta|340000000000033333|300.000||160-999-99|Firma  Beograd|RSD|221"}));
    // A partner without an account is named in the message instead of stopping the export, so the
    // other two still get their orders.
    EXPECT_EQ(dialogs.messages().value(0),
              QStringLiteral("Ovi partneri nemaju račun u banci i nisu dobili nalog za prenos:\nGama"));
    ASSERT_EQ(console->wizardCalls.size(), 1);
    // This title takes today's date from the system clock, not from the fixed CurrentTime.
    EXPECT_EQ(console->wizardCalls[0].second,
              QStringLiteral("title:Nalozi za prenos: ") + QDate::currentDate().toString(Qt::ISODate));
    // The file is the shared writer's for the reviewed orders, byte for byte.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("N*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // A second directory keeps the expected file from overwriting the exported one, since both are
    // written for the same moment.
    QTemporaryDir other;
    // Built from literal values rather than from the reviewed table, so a mistake in how the form
    // fills an order cannot hide on both sides of the comparison.
    const QString expected = document::WriteHalcomFile(
        {{QStringLiteral("Plaćanje"), QStringLiteral("Alfa"), QStringLiteral("Niš"), QStringLiteral("221"), 1200.5,
          QStringLiteral("160000000000022222"), QString(), QStringLiteral("97-11")},
         {QStringLiteral("Plaćanje"), QStringLiteral("Beta"), QStringLiteral("Beograd"), QStringLiteral("221"), 300,
          QStringLiteral("340000000000033333"), QString(), QString()}},
        other.path() + QLatin1Char('/'), false, dm->CurrentTime());
    QFile a(dir.filePath(files[0])), b(expected);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // The printed orders, after a row was deleted in the review.
    dialogs.answerInput(QStringLiteral("160-999-99"));
    whenModal<TUnpaidPaymentErrandsForm>([&](TUnpaidPaymentErrandsForm &f) {
        // The last row is Beta's, as the reviewed rows above show. Deleting it must carry through
        // to the printed orders, which leaves Alfa alone.
        dm->PaymentErrandsCDS->last();
        f.findChild<QAction *>(QStringLiteral("DBNavigatorDelete"))->trigger();
        f.OKButton->click();
    });
    form->PaymentErrandsPM->findChild<QAction *>(QStringLiteral("Entireerrands1"))->trigger();
    // This is the first document in the list: neither the export nor the print from its review
    // went through the preview.
    ASSERT_EQ(printed.size(), 1u);
    const QString text = Texts(printed[0]).join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Alfa")));
    EXPECT_FALSE(text.contains(QStringLiteral("Beta")));

    // A cancelled account question makes no orders.
    dialogs.cancelInput();
    form->PaymentErrandsPM->findChild<QAction *>(QStringLiteral("SAGA1"))->trigger();
    // The table still held Alfa's order from the run before, so cancelling has to empty it and not
    // merely add nothing.
    EXPECT_TRUE(dm->PaymentErrandsCDS->isEmpty());
}

TEST_F(DebtPrintsTest, ListButtonsWorkThroughTheBankModule)
{
    // Beta's invoice of 100 paid 40 on one statement; a payment of 100 of Beta not linked yet.
    const int invoice = int(db().insert(QStringLiteral("document"),
                                        {{"documenttype", "R"}, {"number", "B1"}, {"status", "p"}, {"partnerid", beta},
                                         {"documentdate", "2024-01-10"}, {"valutedate", "2024-02-10"},
                                         {"documentcurrency", "RSD"}, {"inputcurrency", "RSD"}}));
    // The item gives the invoice its value of 100. With the 40 paid below, 60 is left, the
    // remainder entered in the list row.
    db().insert(QStringLiteral("documentitem"), {{"documentid", invoice}, {"quantity", 1}, {"price", 0}, {"rebate", 0},
                                                 {"rebatetype", "P"}, {"taxvalue", 0}, {"intax", 0}, {"itemvalue", 100}});
    const int account = int(db().insert(QStringLiteral("bankaccount"), {{"account", "160-5-55"}}));
    const int statement = int(db().insert(QStringLiteral("bankstatement"),
                                          {{"bankaccountid", account}, {"statementdate", "2024-02-01"}, {"statementtype", "I"},
                                           {"number", "7"}, {"currency", "RSD"}}));
    const int paid = int(db().insert(QStringLiteral("bankstatementitem"),
                                     {{"bankstatementid", statement}, {"credit", 40}, {"debit", 0}, {"documentid", invoice},
                                      {"partnerid", beta}, {"description", "uplata"}}));
    // A credit of 60 without a document: not yet linked. Together with the 40 it covers the
    // invoice exactly, which the automatic linking at the end relies on.
    const int open = int(db().insert(QStringLiteral("bankstatementitem"),
                                     {{"bankstatementid", statement}, {"credit", 60}, {"debit", 0}, {"partnerid", beta},
                                      {"description", "uplata"}}));
    // The row is entered by hand instead of being loaded, because the buttons need just the
    // current row's document and description.
    AddBill(*form->Lists->BillCDS, {{"DocumentID", invoice}, {"DocumentDescription", "Račun B1"}, {"PartnerID", beta},
                                    {"Partner", "Beta"}, {"Rest", 60.0}});

    // "Prikaži plaćanja" lists the document's payments under its description.
    QString caption;
    whenModal<bank::TFindStatementItemsForm>([&](bank::TFindStatementItemsForm &f) {
        caption = f.windowTitle();
        f.reject();
    });
    form->ShowPaymentsButton->click();
    EXPECT_EQ(caption, QStringLiteral("Račun B1"));
    // "Razdvoji plaćanje" unlinks the payment chosen.
    whenModal<bank::TFindStatementItemsForm>([&](bank::TFindStatementItemsForm &f) { f.CloseButton->click(); });
    form->UnlinkPaymentButton->click();
    // Read from the database and not from a list in memory, so the test sees that the unlinking
    // was really stored.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT documentid FROM bankstatementitem WHERE bankstatementitemid = %1")
                                .arg(paid))
                    .isNull());
    // "Prikaži plaćanje" opens the payment's statement.
    TDebtListOptions o;
    o.Kind = dkPayment;
    o.PaymentStartDate = QStringLiteral("2024-01-01");
    o.PaymentEndDate1 = QStringLiteral("2024-12-31");
    form->DirectionRG->SetItemIndex(dkPayment);
    // The form gets the same dates as the options, because the automatic linking reads the list
    // again from the form's own fields.
    form->StartDateE1->setText(o.PaymentStartDate);
    form->EndDateE1->setText(o.PaymentEndDate1);
    form->Lists->LoadPaymentCDS(o);
    // Two rows: the 60 that was open from the start and the 40 that was unlinked a moment ago.
    ASSERT_EQ(form->Lists->PaymentCDS->recordCount(), 2);
    QStringList opened;
    {
        // The block ends the watcher right after the click, so it cannot react to dialogs opened
        // by later steps. It notes the title of any dialog, which would reveal an unexpected one.
        ModalDialogWatcher watcher([&](QDialog &d) {
            opened << d.windowTitle();
            if (auto *statementForm = qobject_cast<bank::TBankDetailForm *>(&d))
                statementForm->CustomCancelExecute();
        });
        form->StatementButton->click();
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("Izvod iz banke")});

    // "Automatski spoji" links both payments to the invoice due first, then reads the list again.
    form->AutoConnectButton->click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Sva plaćanja su automatski povezana."));
    // Both payments found their place, 40 + 60 against the invoice of 100, so none is left to
    // list.
    EXPECT_TRUE(form->Lists->PaymentCDS->isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT documentid FROM bankstatementitem WHERE bankstatementitemid = %1")
                              .arg(open))
                  .toInt(),
              invoice);

    // Without the bank module each button says so.
    console->modules.clear();
    form->ShowPaymentsButton->click();
    // The second message of the test, after the one about automatic linking. No dialog handler is
    // armed, since the button must stop before opening anything.
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("Modul \"Banka\" nije pronađen."));
}

TEST_F(DebtPrintsTest, DatePromptsAndSaveButtons)
{
    // "..." fills the edit from the prompt; the document end date carries over to the valute and
    // payment end dates, the interest end date to the document end date.
    const auto choose = [](const QDate &date) {
        // Arms one answer for the next prompt, so it has to be called before each click that opens
        // the calendar.
        whenModal<TGetDateForm>([date](TGetDateForm &f) {
            f.MonthCalendar->setSelectedDate(date);
            f.OKButton->click();
        });
    };
    choose(QDate(2024, 2, 29));
    form->ToDateB->click();
    // The leap day also checks that the date passes through the calendar and back to text
    // unchanged.
    EXPECT_EQ(form->EndDateE->text(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(form->ValuteEndDateE->text(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(form->PaymentEndDateE->text(), QStringLiteral("2024-02-29"));
    choose(QDate(2024, 7, 1));
    form->InterestToDateB->click();
    EXPECT_EQ(form->InterestEndDateE->text(), QStringLiteral("2024-07-01"));
    // Replaces the February date chosen before, so the carry-over overwrites a filled field and
    // does not just complete an empty one.
    EXPECT_EQ(form->EndDateE->text(), QStringLiteral("2024-07-01"));
    whenModal<TGetDateForm>([](TGetDateForm &f) { f.CancelButton->click(); });
    form->FromDateB1->click();
    // Cancelling must leave the date the form started with and not clear the field.
    EXPECT_NE(form->StartDateE1->text(), QString());

    // The save buttons keep the option as the wizard's default; a new form starts with it.
    form->StartDateE->setText(QStringLiteral("2023-04-05"));
    form->StartDocDateBitBtn->click();
    form->OffsetSE->setValue(250);
    form->OffsetBitBtn->click();
    form->InterestRateE->setText(QStringLiteral("1.5"));
    form->InterestRateBitBtn->click();
    form->ValuteCB->setChecked(true);
    form->ValuteBitBtn->click();
    // There is no month 13, so this save is refused and the message quotes the text as typed
    // together with the expected form.
    form->StartDateE1->setText(QStringLiteral("2023-13-01"));
    form->StartPayDateBitBtn->click();
    // Five save buttons were pressed but there are four messages: one of the three saves between
    // the two dates reports nothing. The comparison is of the full list, so an added message would
    // break it.
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"Datum je snimljen.", "Vrednost je snimljena.", "Vrednost je snimljena.",
                           "Neispravan datum \"2023-13-01\". Datum se unosi kao gggg-mm-dd."}));
    // The second form shares just the data module and the console with the first, so the values it
    // shows must have been stored and read again.
    TDebtWizardForm again(*dm, pel::IntfPtr<IConsole>(console.get()));
    EXPECT_EQ(again.StartDateE->text(), QStringLiteral("2023-04-05"));
    EXPECT_EQ(again.OffsetSE->value(), 250);
    EXPECT_EQ(again.InterestRateE->text(), QStringLiteral("1.5"));
    EXPECT_TRUE(again.ValuteCB->isChecked());

    // The warehouse buttons check and clear every warehouse; none checked gives no ids.
    for (int id : {4, 9}) {
        // Giving the list as parent both adds the item to it and makes the list its owner, so
        // nothing has to be deleted here.
        auto *item = new QListWidgetItem(QStringLiteral("Magacin %1").arg(id), form->WarehouseCLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The warehouse id travels in the item's user data, which is where the ids 4 and 9
        // expected below come from; the caption is for display.
        item->setData(Qt::UserRole, id);
    }
    EXPECT_EQ(form->GetWarehouseIDs(), QString());
    form->WSelectAllButton->click();
    EXPECT_EQ(form->GetWarehouseIDs(), QStringLiteral("4,9"));
    form->WDeselectAllButton->click();
    EXPECT_EQ(form->GetWarehouseIDs(), QString());

    // "Prikaži nulte vrednosti" clears and locks the offset.
    form->ZeroValuesCB->setChecked(true);
    form->ZeroValuesCBClick();
    // The offset still held the 250 set earlier, so the 0 shows that the handler resets it and
    // does not merely lock the field.
    EXPECT_EQ(form->OffsetSE->value(), 0);
    EXPECT_FALSE(form->OffsetSE->isEnabled());
    form->ZeroValuesCB->setChecked(false);
    form->ZeroValuesCBClick();
    EXPECT_TRUE(form->OffsetSE->isEnabled());
}

TEST_F(DebtPrintsTest, TitleClicksSortTheirOwnList)
{
    Receivables();
    // The column is looked up by field, so the test does not depend on the order in which the grid
    // shows its columns.
    const int rest = form->BillDBG->dataSetModel()->columnOfField(QStringLiteral("Rest"));
    ASSERT_GE(rest, 0);
    // The first click sorts ascending and repeated clicks on the same title switch the direction,
    // so the third is back at RestA.
    for (const char *index : {"RestA", "RestD", "RestA"}) {
        // Emitting the header's signal has the same effect as a click on the title, without
        // needing a visible window or mouse positions.
        emit form->BillDBG->horizontalHeader()->sectionClicked(rest);
        EXPECT_EQ(form->Lists->BillCDS->indexName(), QString::fromLatin1(index));
    }
    // The compensation statement has no sort: its titles change neither list.
    AddBill(*form->Lists->PartnerCompensationCDS, {{"DocumentDescription", "Račun 1"}, {"Rest", 10.0}});
    const int compensationRest = form->PartnerCompensationDBG->dataSetModel()->columnOfField(QStringLiteral("Rest"));
    emit form->PartnerCompensationDBG->horizontalHeader()->sectionClicked(compensationRest);
    // The second check matters as much as the first: both grids have a Rest column, and a shared
    // handler could have sorted the bill list instead.
    EXPECT_EQ(form->Lists->PartnerCompensationCDS->indexName(), QString());
    EXPECT_EQ(form->Lists->BillCDS->indexName(), QStringLiteral("RestA"));
}
