// The open-items lists over a small ledger of invoices, receipts, charges and statements with
// hand-computed expectations, and the wizard form's steps and checks.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTabWidget>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "BankDMUnit.h"
#include "BankServices.h"
#include "DebtLists.h"
#include "DebtWizardDMUnit.h"
#include "DebtWizardUnit.h"
#include "ModalDialogs.h"
#include "FakeSecurity.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "plugin/DocumentIntf.h"
#include "plugin/PackageEntries.h"
#include "plugin/PartnerIntf.h"
#include "plugin/SecurityIntf.h"

using namespace debtwizard;

// The package's own entry, linked in with its objects.
PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard);

namespace {
// The partner picker and the document module as the wizard sees them.
class FakeModules : public TInterfacedObject, public IPartner, public IDocument
{
public:
    // One object answers for both interfaces, so a caller that holds it as IPartner can reach
    // IDocument by asking for that IID. FormStepsAndChecks depends on this: it registers the
    // object once, through its IPartner side, and still expects documents to open.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IPartner::IID)
            return pel::provide<IPartner>(this, Obj);
        if (IID == IDocument::IID)
            return pel::provide<IDocument>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // A PartnerID of zero or below makes the pick fail, as if nothing had been chosen. A test must
    // therefore fill in partner before it clicks the picker button.
    bool GetPartner(TPartnerDesc &Desc) override
    {
        Desc = partner;
        return partner.PartnerID > 0;
    }
    bool GetPartnerAccount(QString &, int &, int) override { return false; }
    void OpenPartner(int) override {}
    bool GetPartnerDeliveryAddress(QString &, int &, int) override { return false; }
    bool GetPartnerContact(QString &, int &, int) override { return false; }
    bool GetDocument(TDocumentDesc &) override { return false; }
    // Only records the ID, so a test can tell that the request reached the document module.
    void OpenDocument(int DocumentID) override { opened << DocumentID; }
    QString GetDocumentNumber(const QString &, const QString &, const QDate &, int) override { return {}; }
    void RegisterAndOpenDocument(int, bool, bool) override {}
    bool GetDocuments(TDocumentDescArr &) override { return false; }
    TPartnerDesc partner;
    QList<int> opened;
};


// The value of an item is given in one of two ways: either itemvalue holds it and price is 0, as
// in {1, 0, 600}, or it is quantity times price with itemvalue 0, as in {5, 100, 0} for 500.
struct Item {
    double quantity, price, itemvalue;
    const char *rebatetype = "P";
};
} // namespace

// The ledger is built once for the whole suite and shared by the tests, so a test must leave its
// rows and tables as it found them. The connection, data module, lists and scripted dialogs are
// new for each test. A row added in SetUpTestSuite can change the expected rows of several tests
// at once.
class DebtWizardTest : public torvane::test::DatabaseTest
{
protected:
    static int partner(const char *name)
    {
        return int(db().insert(QStringLiteral("partner"), {{"name", QString::fromUtf8(name)}, {"city", "Niš"}, {"active", "y"}}));
    }
    static int document(const char *type, const char *number, int partner, const char *date, const char *valute,
                        const QList<Item> &items, QVariantMap extra = {})
    {
        // Every document gets status p and RSD currency unless extra says otherwise.
        QVariantMap d{{"documenttype", type}, {"number", number},    {"status", "p"},          {"partnerid", partner},
                      {"documentdate", date}, {"valutedate", valute}, {"documentcurrency", "RSD"}, {"inputcurrency", "RSD"}};
        // QVariantMap::insert replaces the value of an existing key, so extra can override a
        // default as well as add a column.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            d.insert(it.key(), it.value());
        // The document row goes in first because its items need the generated id.
        const int id = int(db().insert(QStringLiteral("document"), d));
        for (const Item &i : items)
            db().insert(QStringLiteral("documentitem"),
                        {{"documentid", id}, {"quantity", i.quantity}, {"price", i.price}, {"rebate", 0},
                         {"rebatetype", i.rebatetype}, {"taxvalue", 0}, {"intax", 0}, {"itemvalue", i.itemvalue}});
        return id;
    }
    // A statement of one item through the bank module, linked to the document through its
    // payment links when one is given.
    static void payment(int partner, const char *date, double credit, double debit, QVariant document = {})
    {
        // Works only while SetUpTestSuite is running, because bank and bankConnection are null
        // before and after it.
        pel::Query &s = *bank->BankStatementZQ;
        // The statement query stays open between calls, so only the first payment opens it.
        if (!s.isActive())
            s.open();
        s.append();
        s.fieldByName(QStringLiteral("statementtype")).setValue(QStringLiteral("I"));
        s.fieldByName(QStringLiteral("currency")).setValue(QStringLiteral("RSD"));
        s.fieldByName(QStringLiteral("bankaccountid")).setValue(bankAccount);
        s.fieldByName(QStringLiteral("statementdate")).setAsDate(QDate::fromString(QString::fromLatin1(date), Qt::ISODate));
        // The counter is static and raised on every call, which gives each statement its own
        // number.
        s.fieldByName(QStringLiteral("number")).setValue(++statementNumber);
        // The key is read only after the post, once the new row has been stored.
        s.post();
        const int id = s.fieldByName(QStringLiteral("bankstatementid")).asInteger();
        // A fatal assertion leaves this function only, not the set-up that called it. It also
        // needs a void return type, so payment cannot simply hand back the item ID.
        ASSERT_TRUE(bank->OpenStatementByID(id));
        pel::Query &i = *bank->BankStatementItemZQ;
        // The item query is closed and pointed at the new statement before the append, so that it
        // holds the items of this statement and no others.
        i.close();
        i.setSql(QString::fromUtf8(bank::STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid = %1").arg(id));
        i.open();
        i.append();
        i.fieldByName(QStringLiteral("bankstatementid")).setValue(id);
        i.fieldByName(QStringLiteral("credit")).setValue(credit);
        i.fieldByName(QStringLiteral("debit")).setValue(debit);
        i.fieldByName(QStringLiteral("description")).setValue(QStringLiteral("uplata"));
        i.fieldByName(QStringLiteral("partnerid")).setValue(partner);
        i.post();
        // The generated item ID is one end of the payment link, hence the check that it is
        // positive before it is used.
        const int item = i.fieldByName(QStringLiteral("bankstatementitemid")).asInteger();
        ASSERT_GT(item, 0);
        // Without a document the payment belongs to the partner only. Delta's 250 is entered this
        // way, and the payment list and the summary list are tested on it.
        if (document.isValid())
            bank::TPaymentLinks(*bankConnection).Link(document.toInt(), item);
    }
    static void SetUpTestSuite()
    {
        // The base set-up has to run first, since everything below works through db().
        DatabaseTest::SetUpTestSuite();
        auto conn = pel::Connection::fromDatabase(db().connection());
        QTemporaryDir dir;
        bank::TBankDM bdm(dir.filePath(QStringLiteral("torvane.ini")));
        bdm.SetZConnection(conn.get());
        // These statics point at locals of this function and exist so that payment() can reach
        // them. They are set before the first payment and cleared at the end.
        bank = &bdm;
        bankConnection = conn.get();
        bankAccount = int(db().insert(QStringLiteral("bankaccount"), {{"account", "160-1"}}));
        // Any dialog raised while the ledger is being entered goes to this scripted provider, so
        // the set-up cannot stop to wait for a user.
        pel::ScriptedDialogs quiet;
        pel::DialogProviderScope scope(&quiet);
        alfa = partner("Alfa");
        beta = partner("Beta");
        alfa2 = partner("Alfa"); // a second partner of the same name
        delta = partner("Delta");
        eps = partner("Epsilon");
        fi = partner("Fi");
        // Alfa: 1000 paid 400, 100 paid 150 (overpaid).
        const int r1 = document("R", "1", alfa, "2011-01-10", "2011-02-10", {{1, 0, 600}, {1, 0, 400}});
        // The two invoices fall on different sides of the receivables lists: invoice 1 has 600
        // left and shows under dkCredit, while invoice 2 has a rest of -50 and shows under
        // dkBadCredit.
        const int r2 = document("R", "2", alfa, "2011-02-01", "2011-03-01", {{1, 0, 100}});
        payment(alfa, "2011-03-01", 400, 0, r1);
        payment(alfa, "2011-04-01", 150, 0, r2);
        // Beta: a goods receipt of 500 with a charge of 50 tied to it.
        const int k1 = document("K", "K1", beta, "2011-05-01", "2011-06-01", {{5, 100, 0}});
        // The charge is expected to lower the goods receipt and to get no row of its own: the
        // payables list shows K1 at 500 - 50 = 450.
        document("Z", "Z1", beta, "2011-05-02", "2011-06-01", {{1, 0, 50}},
                 {{"relateddocumentid", k1}, {"documentchargetypeid", 2}});
        // Delta: 100, 200, 300 against 250 paid without a document.
        document("R", "D1", delta, "2011-01-05", "2011-01-20", {{1, 0, 100}});
        document("R", "D2", delta, "2011-01-06", "2011-02-20", {{1, 0, 200}});
        document("R", "D3", delta, "2011-01-07", "2011-03-20", {{1, 0, 300}});
        // As no document is linked, the plain receivables list still shows D1, D2 and D3 as wholly
        // unpaid. Only the summary list spreads the 250 over them.
        payment(delta, "2011-06-01", 250, 0);
        // Epsilon: all paid.
        const int e1 = document("R", "E1", eps, "2011-02-01", "2011-02-15", {{1, 0, 80}});
        payment(eps, "2011-02-10", 80, 0, e1);
        // Fi: our claims 100 and 50 against its input invoice of 80.
        document("R", "F1", fi, "2011-01-05", "2011-01-20", {{1, 0, 100}});
        // F2 comes after F1 and is not needed to cover the 80 of U1, so the compensation test can
        // show that matching stops once the smaller side is used up.
        document("R", "F2", fi, "2011-01-06", "2011-01-20", {{1, 0, 50}});
        document("U", "U1", fi, "2011-01-07", "2011-01-20", {{1, 80, 0}});
        // The second Alfa owes 200 and is owed 300, both overdue.
        document("R", "A2R", alfa2, "2011-01-05", "2011-01-20", {{1, 0, 200}});
        document("U", "A2U", alfa2, "2011-01-06", "2011-01-20", {{1, 300, 0}});
        // The ledger of Delta on account 2040.
        account = int(db().insert(QStringLiteral("accountnew"), {{"code", "2040"}, {"type", "partner"}}));
        const struct {
            const char *date;
            double debit, credit;
        } entries[] = {{"2011-01-15", 100, 0}, {"2011-02-10", 200, 0}, {"2011-03-10", 300, 0}, {"2011-04-01", 0, 150}};
        // Each entry gets a precept of its own, because the date is stored on the precept and not
        // on the item. The partner is tied to the item through foreignid.
        for (const auto &e : entries) {
            const int p = int(db().insert(QStringLiteral("precept"), {{"preceptdate", e.date}, {"status", "p"}}));
            db().insert(QStringLiteral("preceptitem"), {{"preceptid", p}, {"accountnewid", account}, {"foreignid", delta},
                                                        {"debit", e.debit}, {"credit", e.credit}, {"description", "Stavka"}});
        }
        // The bank module and its connection are destroyed when this function returns, so the
        // pointers must not outlive them.
        bank = nullptr;
        bankConnection = nullptr;
    }
    // The lists are built on the data module and the data module on the connection, which fixes
    // the order here. The dialog provider in force before the test is kept so that TearDown can
    // put it back.
    void SetUp() override
    {
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<TDebtWizardDM>(connection.get());
        lists = std::make_unique<TDebtLists>(*dm);
        previous = pel::setDialogProvider(&dialogs);
    }
    void TearDown() override
    {
        // The lists hold on to the data module, so they go first.
        lists.reset();
        dm.reset();
        // dialogs is a member of the fixture and dies with it, so the global provider must stop
        // pointing at it before then.
        pel::setDialogProvider(previous);
    }
    // Every period covers the whole of 2011 except the partner card, which starts on 2011-03-01 so
    // that Alfa's invoices fall before it and form an opening balance. Days outstanding are
    // counted to 2011-12-31.
    static TDebtListOptions options(int kind)
    {
        TDebtListOptions o;
        o.Kind = kind;
        o.StartDate = QStringLiteral("2011-01-01");
        o.EndDate = o.ValuteEndDate = o.PaymentEndDate = QStringLiteral("2011-12-31");
        o.PaymentStartDate = QStringLiteral("2011-01-01");
        o.PaymentEndDate1 = QStringLiteral("2011-12-31");
        o.CardStartDate = QStringLiteral("2011-03-01");
        o.CardEndDate = QStringLiteral("2011-12-31");
        return o;
    }
    // Description, value, paid, rest of every row.
    static QStringList rows(pel::MemTable &t, const QStringList &fields)
    {
        QStringList out;
        // Walks the table with its own cursor and leaves it at the end, so a caller that needs a
        // current row must position it again.
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const QString &f : fields) {
                const QVariant v = t.fieldByName(f).value();
                // Doubles are fixed at two decimals so that 600 compares as "600.00". A null value
                // becomes an empty string, which is why some expected rows end in a bare bar.
                r << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }
    static inline int alfa, beta, alfa2, delta, eps, fi, account, bankAccount, statementNumber = 0;
    static inline bank::TBankDM *bank = nullptr;
    static inline pel::Connection *bankConnection = nullptr;
    std::unique_ptr<pel::Connection> connection;
    std::unique_ptr<TDebtWizardDM> dm;
    std::unique_ptr<TDebtLists> lists;
    // Messages pile up here over the whole test and are read by their position, so an extra dialog
    // shifts the indexes of those after it.
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
};

TEST_F(DebtWizardTest, DocumentListsByKind)
{
    // DaysOutValute runs from the due date to 2011-12-31: invoice 1, due 2011-02-10, gives 324.
    // DaysOutPayment runs from the partner's latest payment, not the document's own: Alfa last
    // paid on 2011-04-01, so invoice 1 shows 274 although its own payment came on 2011-03-01. It
    // is empty for partners with no payment.
    const QStringList fields{"Partner", "DocumentDescription", "DocumentValue", "Paid", "Rest", "DaysOutValute",
                             "DaysOutPayment"};
    const struct {
        int kind;
        int offset;
        bool zero, totals;
        QStringList expected;
    } cases[] = {
        {dkCredit, 0, false, false,
         {"Alfa|Račun 1|1000.00|400.00|600.00|324|274", "Alfa|Račun A2R|200.00|0.00|200.00|345|",
          "Delta|Račun D1|100.00|0.00|100.00|345|213", "Delta|Račun D2|200.00|0.00|200.00|314|213",
          "Delta|Račun D3|300.00|0.00|300.00|286|213", "Fi|Račun F1|100.00|0.00|100.00|345|",
          "Fi|Račun F2|50.00|0.00|50.00|345|"}},
        // 600 + 400 paid is not below 1000: left out.
        {dkCredit, 600, false, false, {}},
        {dkBadCredit, 0, false, false, {"Alfa|Račun 2|100.00|150.00|-50.00|305|274"}},
        {dkDebit, 0, false, false,
         {"Alfa|Ulazni račun A2U|300.00|0.00|300.00|345|", "Beta|Kalkulacija K1|450.00|0.00|450.00|213|",
          "Fi|Ulazni račun U1|80.00|0.00|80.00|345|"}},
    };
    for (const auto &c : cases) {
        TDebtListOptions o = options(c.kind);
        o.Offset = c.offset;
        o.ZeroValues = c.zero;
        o.OnlyTotals = c.totals;
        lists->LoadBillCDS(o);
        QStringList got = rows(*lists->BillCDS, fields);
        // The raised offset is checked on invoice 1 alone, so the other rows of that list are
        // dropped here. The bar in the filter ends the number, so only the description "Račun 1"
        // matches.
        if (c.offset == 600)
            got = got.filter(QStringLiteral("Račun 1|"));
        EXPECT_EQ(got, c.expected) << c.kind;
        EXPECT_FALSE(lists->BillCDS->controlsDisabled());
    }
}

// Epsilon has paid everything, so its only row is the placeholder that ZeroValues asks for, with
// DocumentID -1 and zero amounts.
TEST_F(DebtWizardTest, ZeroRowsTotalsAndSummary)
{
    TDebtListOptions o = options(dkCredit);
    o.ZeroValues = true;
    o.Filter.PartnerID = eps;
    lists->LoadBillCDS(o);
    EXPECT_EQ(rows(*lists->BillCDS, {"Partner", "DocumentID", "DocumentValue", "Rest"}),
              QStringList{"Epsilon|-1|0.00|0.00"});

    o = options(dkCredit);
    o.OnlyTotals = true;
    lists->LoadBillCDS(o);
    // With OnlyTotals the value column also carries the open amount: Alfa shows 600, not the
    // invoiced 1000. The two partners named Alfa still get a row each, and Delta adds up to 100 +
    // 200 + 300 = 600.
    EXPECT_EQ(rows(*lists->BillCDS, {"Partner", "DocumentDescription", "DocumentValue", "Rest", "DaysOutPayment"}),
              (QStringList{"Alfa|Saldo na 31.12.2011|600.00|600.00|274", "Alfa|Saldo na 31.12.2011|200.00|200.00|",
                           "Delta|Saldo na 31.12.2011|600.00|600.00|213", "Fi|Saldo na 31.12.2011|150.00|150.00|"}));

    // Payments of 250 applied oldest first: D1 settled, D2 paid 150, D3 unpaid.
    o = options(dkSumCredit);
    o.Filter.PartnerID = delta;
    lists->LoadSummaryBillCDS(o);
    // D1 uses 100 of the 250, and the remaining 150 goes to D2, leaving 50. D1 is settled and
    // drops out of the list.
    EXPECT_EQ(rows(*lists->BillCDS, {"DocumentDescription", "DocumentValue", "Paid", "Rest"}),
              (QStringList{"Račun D2|200.00|150.00|50.00", "Račun D3|300.00|0.00|300.00"}));
}

TEST_F(DebtWizardTest, PaymentListAndPartnerCard)
{
    lists->LoadPaymentCDS(options(dkPayment));
    // The payments of 400, 150 and 80 are linked to documents and do not appear, so this list
    // holds only the money not yet assigned to one.
    EXPECT_EQ(rows(*lists->PaymentCDS, {"Partner", "StatementDate", "StatementCredit"}),
              QStringList{"Delta|2011-06-01|250.00"});

    TDebtListOptions o = options(dkPartnerCard);
    o.Filter.PartnerID = alfa;
    lists->LoadPartnerCardCDS(o);
    const QStringList card = rows(*lists->PartnerCardCDS, {"DocDescription", "DocDate", "PartDebit", "PartCredit", "PartBalance"});
    // Fatal, because the checks below index the three rows directly.
    ASSERT_EQ(card.size(), 3);
    // Both invoices, 1000 and 100, are dated before the card starts and fold into one opening row
    // of 1100. Invoice 2 falls due on the start date itself, so it is the document date that
    // counts.
    EXPECT_EQ(card[0], QStringLiteral("Prethodno stanje|2011-03-01|1100.00|0.00|1100.00"));
    EXPECT_TRUE(card[1].startsWith(QStringLiteral("Izv. br. "))) << card[1].toStdString();
    // A payment made on the start date belongs to the period and not to the opening balance: 1100
    // - 400 = 700, then 700 - 150 = 550.
    EXPECT_TRUE(card[1].endsWith(QStringLiteral("|2011-03-01|0.00|400.00|700.00"))) << card[1].toStdString();
    EXPECT_TRUE(card[2].endsWith(QStringLiteral("|2011-04-01|0.00|150.00|550.00"))) << card[2].toStdString();
}

TEST_F(DebtWizardTest, CompensationBalancesBothSidesAndSuggestionGroupsByPartner)
{
    TDebtListOptions o = options(dkCompensation);
    o.Filter.PartnerID = fi;
    lists->LoadPartnerCompensationCDS(o);
    // The claims come to 150 and the debt to 80, so only 80 of F1 is matched. The row is marked as
    // a part of F1, and F2 is not listed at all.
    EXPECT_EQ(rows(*lists->PartnerCompensationCDS,
                   {"DocumentDescription", "DocumentValue", "Rest", "DocumentDescription2", "Rest2"}),
              QStringList{"Račun F1 - deo|100.00|80.00|Ulazni račun U1|80.00"});

    // The two partners named Alfa stay apart: only the second is owed and owes overdue amounts.
    lists->LoadPartnersSummaryCDS(options(dkPartnersSummary));
    // The compensation is the smaller of the two overdue sides, and the net credit is what remains
    // of the claims. For Fi that is min(150, 80) = 80 and 150 - 80 = 70; for the second Alfa
    // min(200, 300) = 200 and 0. Partners with only one side are left out.
    EXPECT_EQ(rows(*lists->PartnersSummaryCDS, {"PartnerID", "PartnerCreditBalanceDelay", "PartnerDebitBalanceDelay",
                                                "PartnerCompensation", "PartnerCreditNetBalance"}),
              (QStringList{QStringLiteral("%1|200.00|300.00|200.00|0.00").arg(alfa2),
                           QStringLiteral("%1|150.00|80.00|80.00|70.00").arg(fi)}));
}

TEST_F(DebtWizardTest, ContoListFoldsTheItemsBeforeTheStart)
{
    TDebtListOptions o = options(dkConto);
    o.StartDate = QStringLiteral("2011-03-01");
    o.ContoCode = QStringLiteral("2040");
    lists->LoadContoBillCDS(o);
    // The credit of 150 settles the oldest debits first even though it is dated after the start:
    // 100 is cleared, and 50 goes against the 200 of February. The opening row is thus 200 with 50
    // paid, and the March item stays whole.
    EXPECT_EQ(rows(*lists->BillCDS, {"Partner", "DocumentDescription", "DocumentDate", "DocumentValue", "Paid", "Rest"}),
              (QStringList{"Delta|Početno stanje|2011-03-01|200.00|50.00|150.00",
                           "Delta|Stavka|2011-03-10|300.00|0.00|300.00"}));
    o.ContoCode = QStringLiteral("9999"); // no such account: an empty list
    lists->LoadContoBillCDS(o);
    EXPECT_TRUE(lists->BillCDS->isEmpty());
}

TEST_F(DebtWizardTest, FormStepsAndChecks)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    pel::IntfPtr<FakeModules> modules(new FakeModules);
    // The inner cast chooses which base leads to IInterface. The form finds the document module
    // through QueryInterface on this same entry.
    console->modules.append(pel::IntfPtr<IInterface>(static_cast<IInterface *>(static_cast<IPartner *>(modules.get()))));
    TDebtWizardForm form(*dm, pel::IntfPtr<IConsole>(console.get()));
    // An ID of 0 is no partner, so the choice stays at index 0 whatever the name says.
    form.SetPartner(0, QStringLiteral("X"));
    EXPECT_EQ(form.PartnerRG->ItemIndex(), 0);
    form.NextButton1->click();
    // A partner card needs one partner.
    form.DirectionRG->SetItemIndex(dkPartnerCard);
    form.NextButton2->click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Morate izabrati određenog partnera da biste koristili ovu opciju."));
    EXPECT_EQ(form.PageControl->currentWidget(), form.DirectionTS);
    // Index 1 asks for a particular partner, but none has been picked yet, so the same button now
    // gives a different message.
    form.PartnerRG->SetItemIndex(1);
    form.NextButton2->click();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("Morate izabrati partnera."));

    modules->partner.PartnerID = alfa;
    modules->partner.Name = QStringLiteral("Alfa");
    // The click ends up in FakeModules::GetPartner, which hands back the partner filled in above.
    form.PartnerButton->click();
    EXPECT_EQ(form.SelectedPartnerID, alfa);
    EXPECT_EQ(form.PartnerEdit->text(), QStringLiteral("Alfa"));
    form.DirectionRG->SetItemIndex(dkCredit);
    form.NextButton2->click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.StartDateTS);
    // Month 13 does not exist, so the step is refused and the page stays where it is.
    form.StartDateE->setText(QStringLiteral("2011-13-01"));
    form.NextButton3->click();
    EXPECT_EQ(dialogs.messages().value(2), QStringLiteral("Neispravan datum \"2011-13-01\". Datum se unosi kao gggg-mm-dd."));
    EXPECT_EQ(form.PageControl->currentWidget(), form.StartDateTS);
    form.StartDateE->setText(QStringLiteral("2011-01-01"));
    form.EndDateE->setText(QStringLiteral("2011-12-31"));
    form.ValuteEndDateE->setText(QStringLiteral("2011-12-31"));
    // With all the dates valid, this step loads the list as well as turning the page.
    form.NextButton3->click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.UnpaidListTS);
    // The selection goes by ID: the invoice A2R of the other Alfa must not appear, nor the
    // overpaid invoice 2.
    EXPECT_EQ(rows(*form.Lists->BillCDS, {"DocumentDescription", "Rest"}), QStringList{"Račun 1|600.00"});
    EXPECT_TRUE(form.ShowPaymentsButton->isEnabled());
    EXPECT_FALSE(form.PaymentErrandsBitBtn->isEnabled());
    form.ShowDocumentButton->click();
    EXPECT_EQ(modules->opened.size(), 1);

    // The caption page of a receivables list offers the warning letters.
    form.findChild<QPushButton *>(QStringLiteral("NextButton4UnpaidListTS"))->click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.CaptionTS);
    EXPECT_EQ(form.CaptionEdit->text(), QStringLiteral("Izvod otvorenih stavki"));
    // The form is never shown, so isVisible() would be false for every widget. isHidden() tells
    // whether the box itself was hidden.
    EXPECT_FALSE(form.WarningCourtCB->isHidden());
}

TEST_F(DebtWizardTest, LoaderStoppedByTheServerLeavesTheGridUpdatesOn)
{
    // Taking away a table the loaders read makes their SQL fail partway, which tests that grid
    // updates are switched back on when an exception passes through.
    ASSERT_TRUE(db().exec(QStringLiteral("RENAME TABLE documentchargetype TO documentchargetype_gone")));
    // The checks between the two renames are not fatal, so the table gets its name back even when
    // one fails. The other tests share this database and need it.
    EXPECT_ANY_THROW(lists->LoadBillCDS(options(dkCredit)));
    EXPECT_FALSE(lists->BillCDS->controlsDisabled());
    EXPECT_ANY_THROW(lists->LoadPartnersSummaryCDS(options(dkPartnersSummary)));
    EXPECT_FALSE(lists->BillCDS->controlsDisabled());
    EXPECT_FALSE(lists->PartnersSummaryCDS->controlsDisabled());
    ASSERT_TRUE(db().exec(QStringLiteral("RENAME TABLE documentchargetype_gone TO documentchargetype")));
}

TEST_F(DebtWizardTest, SagaExportNamesEachOrderBySecondAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + QLatin1Char('/');
    // A fixed clock makes the file names predictable and keeps both exports within the same
    // second.
    dm->CurrentTime = [] { return QDateTime(QDate(2011, 5, 6), QTime(10, 20, 30)); };
    pel::MemTable &t = *dm->PaymentErrandsCDS;
    // Each record is one payment order and becomes one file.
    for (int i = 1; i <= 3; ++i)
        t.appendRecord({"Firma", QStringLiteral("Plaćanje %1").arg(i), "Dobavljač Đorđe", "Ulica", "Niš", "221", "RSD",
                        100.0 * i, "160-1-11", "170-2-22", "97", QStringLiteral("%1").arg(i)});
    const QStringList first = dm->EBankSAGAExport(prefix, "123", "Firma", "Beograd", "160-1-11", "10", "90");
    // The last order takes the current second and the earlier ones count back from it: three
    // orders at 10:20:30 get 28, 29 and 30.
    EXPECT_EQ(first, (QStringList{prefix + "N06052011_102028_1.xml", prefix + "N06052011_102029_1.xml",
                                  prefix + "N06052011_102030_1.xml"}));
    // The same export again within the same second adds files instead of replacing the first ones.
    const QStringList second = dm->EBankSAGAExport(prefix, "123", "Firma", "Beograd", "160-1-11", "10", "90");
    // The name ending in _1 is already taken, so the number at the end goes up instead.
    EXPECT_EQ(second.value(2), prefix + "N06052011_102030_2.xml");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 6);
    // An empty prefix means there is nowhere to write, and no names are returned.
    EXPECT_TRUE(dm->EBankSAGAExport(QString(), "", "", "", "", "", "").isEmpty());
}

TEST_F(DebtWizardTest, InterestRowsPerDocumentAndPaymentDate)
{
    TPartnerFilter f;
    f.PartnerID = alfa;
    dm->OpenInterest(QStringLiteral("2011-01-01"), QStringLiteral("2011-12-31"), QStringLiteral("2011-01-01"), f);
    QStringList got;
    for (const pel::SqlRow &r : dm->InterestZQ)
        got << QStringLiteral("%1|%2|%3").arg(r["number"].toString(), r["bsdate"].toDate().toString(Qt::ISODate),
                                              r["daysdiff"].toString());
    // Invoice 1 due 2011-02-10, paid 2011-03-01; invoice 2 due 2011-03-01, paid 2011-04-01.
    EXPECT_EQ(got, (QStringList{"1|2011-03-01|19", "2|2011-04-01|31"}));
    dm->LegalInterestRateZQ->open();
    EXPECT_TRUE(dm->LegalInterestRateZQ->isActive());
}

TEST_F(DebtWizardTest, PackageWizardTakesThePartnerParameter)
{
    IWizard *raw = nullptr;
    GetWizard(&raw);
    ASSERT_NE(raw, nullptr);
    // adopt takes over the reference that GetWizard handed out, so the pointer releases it once at
    // the end.
    pel::IntfPtr<IWizard> wizard = pel::IntfPtr<IWizard>::adopt(raw);
    EXPECT_EQ(wizard->GetSnapinType(), 3009);
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    // The wizard gets its database connection through the security module, so this one is given
    // the connection of the test.
    pel::IntfPtr<torvane::test::FakeSecurity> security(new torvane::test::FakeSecurity(connection.get(), QStringLiteral("tester")));
    console->modules.append(security);
    // Delta has three open invoices, while 7 is the full receivables list from
    // DocumentListsByKind. An ID that is zero, not a number or absent falls back to all partners
    // and drops the name too.
    const struct {
        const char *parameter;
        int choice;
        const char *name;
        int rows; // receivables of the chosen partners
    } cases[] = {{"PartnerID:%1;PartnerName:Delta", 1, "Delta", 3}, {"PartnerID:0;PartnerName:X", 0, "", 7},
                 {"PartnerID:abc", 0, "", 7}, {"", 0, "", 7}};
    for (const auto &c : cases) {
        // The -1 values cannot come from a form that ran properly, so they show up if the callback
        // below was never called.
        int choice = -1, rows = -1;
        QString name, title;
        // Has to be set before Activate, which does not return until the modal form closes. The
        // results are copied to locals because the form is not available afterwards.
        whenModal<TDebtWizardForm>([&](TDebtWizardForm &f) {
            title = f.windowTitle();
            choice = f.PartnerRG->ItemIndex();
            name = f.PartnerEdit->text();
            f.NextButton1Click();
            f.NextButton2Click();
            f.StartDateE->setText(QStringLiteral("2011-01-01"));
            f.EndDateE->setText(QStringLiteral("2011-12-31"));
            f.ValuteEndDateE->setText(QStringLiteral("2011-12-31"));
            f.NextButton3Click();
            rows = f.Lists->BillCDS->recordCount();
            // Ends the modal form; without it Activate would not return.
            f.reject();
        });
        wizard->Activate(pel::IntfPtr<IConsole>(console.get()), QString::fromLatin1(c.parameter).arg(delta));
        EXPECT_EQ(title, QStringLiteral("Čarobnjak otvorenih stavki"));
        EXPECT_EQ(choice, c.choice) << c.parameter;
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.parameter;
        EXPECT_EQ(rows, c.rows) << c.parameter;
    }
}

// The lists ask a fixed number of statements, however many rows they append.
TEST_F(DebtWizardTest, ListsRunAFixedNumberOfStatements)
{
    // The counter watches the same server connection that the lists work through.
    torvane::test::StatementCounter counter(db().connection());
    const struct {
        const char *name;
        // std::function lets loaders with different method names share one table and one loop.
        std::function<void(const TDebtListOptions &)> load;
        int kind;
    } loaders[] = {
        {"receivables", [this](const TDebtListOptions &o) { lists->LoadBillCDS(o); }, dkCredit},
        {"summary", [this](const TDebtListOptions &o) { lists->LoadSummaryBillCDS(o); }, dkSumCredit},
        {"suggestion", [this](const TDebtListOptions &o) { lists->LoadPartnersSummaryCDS(o); }, dkPartnersSummary},
    };
    for (const auto &l : loaders) {
        TDebtListOptions one = options(l.kind);
        // Epsilon has nothing open, so this run gives the cost of a load with hardly any rows to
        // append.
        one.Filter.PartnerID = eps;
        counter.reset();
        l.load(one);
        const qint64 forOne = counter.count();
        counter.reset();
        l.load(options(l.kind));
        // The second run covers all partners. A query made per row or per partner would raise this
        // count above the first.
        EXPECT_EQ(counter.count(), forOne) << l.name;
        // The equality alone would accept a large constant number of statements, so there is also
        // a ceiling.
        EXPECT_LE(counter.count(), 5) << l.name << " " << counter.count();
    }
}
