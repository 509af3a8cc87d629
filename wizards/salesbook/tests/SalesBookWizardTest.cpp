// The two books over one fixture year: registered documents of every kind, a foreign currency, a
// retail split and a return, bank rows of each kind written through the bank module and the 'PB'
// VAT through the VAT module; the wizard's pages, checks, opening values and prints.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QButtonGroup>
#include <QCheckBox>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "BankDMUnit.h"
#include "BankServices.h"
#include "PrintPreviewUnit.h"
#include "SalesBookWizardDMUnit.h"
#include "SalesBookWizardRegistrationUnit.h"
#include "SalesBookWizardUnit.h"
#include "FakeSecurity.h"
#include "TestDatabase.h"
#include "VATDMUnit.h"
#include "core/InvoiceCurrency.h"
#include "core/InvoiceDMUnit.h"
#include "ModalDialogs.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "plugin/SecurityIntf.h"

using namespace salesbookwizard;
using torvane::test::StatementCounter;

namespace {


// One document line for the fixture. The single rate is stored as both taxvalue and intax, and a
// null note becomes SQL NULL, not an empty string.
struct Item
{
    int product;
    double quantity, price, price2, rebate, rate, itemvalue;
    const char *note = nullptr;
};

// Lists compared as text, so that a failure shows the rows.
std::string text(const QStringList &rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}

// Collects the text of a print in page order and leaves out items of other kinds, so a test can
// look for a title or caption without knowing its place on the page.
QStringList previewTexts(const pel::ReportDocument &doc)
{
    QStringList out;
    for (const pel::RenderedPage &p : doc.pages)
        for (const pel::PageItem &i : p.items)
            if (i.type == pel::PageItem::Text || i.type == pel::PageItem::Memo)
                out << i.text;
    return out;
}

} // namespace

// The database fixture is built once and shared by all tests of the class, while connection, data
// module, settings folder and dialogs are new for each test. SetUp clears only the opening values
// in section KEPU, so a test that writes other rows has to remove them itself.
class SalesBookWizardTest : public torvane::test::SeededDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        // The seeded database has to exist before connection() and db() can be used for the
        // fixture.
        SeededDatabaseTest::SetUpTestSuite();
        auto conn = pel::Connection::fromDatabase(connection());
        buildFixture(*conn);
    }

    static int product(const char *name, const char *type)
    {
        return int(db().insert(QStringLiteral("product"), {{"name", QString::fromUtf8(name)}, {"type", type}}));
    }
    // Stores a document with its items and returns its id. Without extra it is a dinar document
    // with status p.
    static int document(const char *type, const char *number, const char *date, int warehouse, const QList<Item> &items,
                        QVariantMap extra = {})
    {
        QVariantMap d{{"documenttype", type},          {"number", QString::fromUtf8(number)}, {"status", "p"},
                      {"documentdate", date},          {"documentcurrency", "RSD"},           {"warehouseid", warehouse}};
        // Inserting an existing key into a QVariantMap replaces its value, so extra can override
        // the defaults, such as status or currency, as well as add columns.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            d.insert(it.key(), it.value());
        const int id = int(db().insert(QStringLiteral("document"), d));
        for (const Item &i : items)
            db().insert(QStringLiteral("documentitem"),
                        {{"documentid", id},        {"productid", i.product}, {"quantity", i.quantity},
                         {"price", i.price},        {"price2", i.price2},     {"rebate", i.rebate},
                         {"taxvalue", i.rate},      {"intax", i.rate},        {"itemvalue", i.itemvalue},
                         {"note", i.note ? QVariant(QString::fromUtf8(i.note)) : QVariant()}});
        return id;
    }

    // The expected rows in the tests below are worked out from these figures. A changed price,
    // rate or date here shifts running balances and folded sums in several tests at once.
    static void buildFixture(pel::Connection &conn)
    {
        auto &d = db();
        shop = int(d.insert(QStringLiteral("warehouse"), {{"name", "Radnja"}, {"address", "Ulica 1"}, {"city", "Novi Sad"}}));
        other = int(d.insert(QStringLiteral("warehouse"), {{"name", "Magacin 2"}}));
        const int kupac = int(d.insert(QStringLiteral("partner"), {{"name", "Kupac"}, {"city", "Niš"}}));
        const int a = product("Roba A", "r"), b = product("Roba B", "r"), s = product("Usluga", "u");
        const int eurList = int(d.insert(QStringLiteral("exchangelist"), {{"listtype", "NBS"}}));
        // This list holds no ratio at all. R3 refers to it, so its amount stays unconverted and
        // the warning is raised.
        const int emptyList = int(d.insert(QStringLiteral("exchangelist"), {{"listtype", "Prazna"}}));
        d.insert(QStringLiteral("currencyexchange"),
                 {{"exchangelistid", eurList}, {"code1", "EUR"}, {"code1amount", 1}, {"code2", "RSD"}, {"code2amount", 117.5}});

        // The two 2024 documents serve the automatic opening values: K0 gives a debit of 5 x 100 x
        // 1.2 = 600, and R0 a credit of 10 x 1.2 x 117.5 = 1410.
        document("K", "K0", "2024-06-01", shop, {{a, 5, 80, 100, 0, 20, 400}});
        document("R", "R0", "2024-09-01", shop, {{a, 1, 10, 0, 0, 20, 10}},
                 {{"documentcurrency", "EUR"}, {"exchangelistid", eurList}});
        // At retail prices this is 10 x 100 x 1.2 + 60 x 1.1 = 1266, and at purchase prices 960 +
        // 55 = 1015.
        k1 = document("K", "K1", "2025-01-10", shop, {{a, 10, 80, 100, 0, 20, 800}, {b, 1, 50, 60, 0, 10, 50}});
        // The goods give 180 x 1.2 = 216 and a rebate of 20 x 1.2 = 24. The service line of 110
        // appears in the PK-1 book and in the services-only query, but not in the ordinary KEPU
        // rows.
        r1 = document("R", "R1", "2025-02-01", shop, {{a, 2, 100, 0, 10, 20, 180}, {s, 1, 100, 0, 0, 10, 100}},
                      {{"partnerid", kupac}});
        // R9 belongs to the other warehouse, so the shop's KEPU book leaves it out while the PK-1
        // book has it. R8, with status n, appears in neither.
        document("R", "R9", "2025-02-10", other, {{a, 1, 50, 0, 0, 20, 50}});
        document("R", "R8", "2025-02-11", shop, {{a, 1, 50, 0, 0, 20, 50}}, {{"status", "n"}});
        document("R", "R2", "2025-03-01", shop, {{a, 1, 10, 0, 0, 20, 10}},
                 {{"documentcurrency", "EUR"}, {"exchangelistid", eurList}});
        document("R", "R3", "2025-03-02", shop, {{a, 1, 10, 0, 0, 20, 10}},
                 {{"documentcurrency", "EUR"}, {"exchangelistid", emptyList}});
        // 450 x 1.2 = 540, with a rebate of 50 x 1.2 = 60. The payment record below has to add up
        // to the same 540: 360 in cash, 120 by cheque and 60 by card.
        const int m1 = document("M", "M1", "2025-04-01", shop, {{a, 5, 100, 0, 10, 20, 450}});
        d.insert(QStringLiteral("documentretailpayment"),
                 {{"documentid", m1}, {"cashincome", 360}, {"cashincometaxvalue", 60}, {"chequeincome", 120},
                  {"chequeincometaxvalue", 20}, {"cardincome", 60}, {"cardincometaxvalue", 10}});
        // The negative quantity makes the credit -120, which raises the KEPU balance. The
        // docreturn flag goes with the changed wording of the description.
        document("M", "Povraćaj M2", "2025-04-02", shop, {{a, -1, 100, 0, 0, 20, -100}}, {{"docreturn", "y"}});
        // The transfer takes 80 x 1.2 = 96 off the shop's debit and has no row in the PK-1 book.
        document("I", "I1", "2025-05-01", shop, {{a, 1, 80, 100, 0, 20, 80}}, {{"inwarehouseid", other}});
        // The note sends this expense to pk19. The invoice has no row in the KEPU book.
        u1 = document("U", "U1", "2025-06-01", shop, {{s, 1, 1000, 0, 0, 20, 1000, "PK19 zakup"}});
        document("G", "G1", "2025-07-01", shop, {{a, 1, 300, 0, 0, 20, 300}});
        // Z1 and Z2 differ only in date and charge type. Without a type the charge counts as
        // income of 120; with type 4 it lowers the expenses by 100 and the VAT by 20.
        document("Z", "Z1", "2025-08-01", shop, {{a, 1, 100, 0, 0, 20, 100}});
        document("Z", "Z2", "2025-08-02", shop, {{a, 1, 100, 0, 0, 20, 100}}, {{"documentchargetypeid", 4}});

        // The 'PB' VAT of the receipt (two rates) and of the input invoice, through the VAT module.
        {
            vat::TVATDM v;
            v.SetZConnection(&conn);
            v.LoadOptions();
            const struct {
                int doc;
                const char *caption;
                double value, rate, vat;
            } records[] = {{k1, "K-K1", 800, 20, 160}, {k1, "K-K1", 50, 10, 5}, {u1, "U-U1", 1000, 20, 200}};
            // K1 gets two records, 160 + 5 = 165, which the PK-1 book takes off its 1015 to reach
            // 850. A refused record throws, because the fixture would otherwise go on with wrong
            // expense figures.
            for (const auto &r : records) {
                TVATDesc desc;
                desc.DocumentID = r.doc;
                desc.Document = QString::fromLatin1(r.caption);
                desc.Direction = -1;
                desc.VATDate = QDate(2025, 1, 10);
                desc.Value = r.value;
                desc.VATRate = r.rate;
                desc.VAT = r.vat;
                desc.VATType = QStringLiteral("PB");
                if (!v.CreateVATItem(desc))
                    throw pel::Error(QStringLiteral("VAT record refused"));
            }
        }

        // Bank statements through the bank module: a customer's payment and coded entries on an
        // ordinary account, coded entries on the "PK-1" account.
        const int ordinary = int(d.insert(QStringLiteral("bankaccount"), {{"account", "160-1"}}));
        const int pk1 = int(d.insert(QStringLiteral("bankaccount"), {{"account", "PK-1"}}));
        QTemporaryDir dir;
        bank::TBankDM bdm(dir.filePath(QStringLiteral("torvane.ini")));
        bdm.SetZConnection(&conn);
        // Writes one statement and its items. The header is posted first because the items need
        // its id, then the statement is opened by that id and the item query is narrowed to it.
        // Each item tuple is credit, debit, text, document, partner, with credit first.
        auto statement = [&](int account, const QDate &date, const char *number,
                             const QList<std::tuple<double, double, const char *, QVariant, QVariant>> &items) {
            pel::Query &s = *bdm.BankStatementZQ;
            if (!s.isActive())
                s.open();
            s.append();
            s.fieldByName(QStringLiteral("statementtype")).setValue(QStringLiteral("I"));
            s.fieldByName(QStringLiteral("currency")).setValue(QStringLiteral("RSD"));
            s.fieldByName(QStringLiteral("bankaccountid")).setValue(account);
            s.fieldByName(QStringLiteral("statementdate")).setAsDate(date);
            s.fieldByName(QStringLiteral("number")).setValue(QString::fromLatin1(number));
            s.post();
            const int id = s.fieldByName(QStringLiteral("bankstatementid")).asInteger();
            if (!bdm.OpenStatementByID(id))
                throw pel::Error(QStringLiteral("statement not stored"));
            pel::Query &i = *bdm.BankStatementItemZQ;
            // The query is closed before its SQL changes, so that it opens again on the items of
            // this statement alone.
            i.close();
            i.setSql(QString::fromUtf8(bank::STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid = %1").arg(id));
            i.open();
            for (const auto &[credit, debit, description, document, partner] : items) {
                i.append();
                i.fieldByName(QStringLiteral("bankstatementid")).setValue(id);
                i.fieldByName(QStringLiteral("credit")).setValue(credit);
                i.fieldByName(QStringLiteral("debit")).setValue(debit);
                i.fieldByName(QStringLiteral("description")).setValue(QString::fromUtf8(description));
                i.fieldByName(QStringLiteral("documentid")).setValue(document);
                i.fieldByName(QStringLiteral("partnerid")).setValue(partner);
                i.post();
            }
        };
        // While scope lives, dialogs raised by the bank module go to this scripted provider, so
        // none waits for a user during the fixture build.
        pel::ScriptedDialogs quiet;
        pel::DialogProviderScope scope(&quiet);
        // This payment is tied to R1 and its partner, which brings it into the KEPU book. The
        // entries below have no document and reach only the PK-1 book.
        statement(ordinary, QDate(2025, 2, 1), "5", {{216, 0, "uplata", r1, kupac}});
        // The two interest entries of 5 and 7 share date, statement and text on purpose: the PK-1
        // book shows them as one row of 12.
        statement(ordinary, QDate(2025, 3, 15), "6",
                  {{100, 0, "PK07 prihod", {}, {}}, {0, 40, "PK18 troškovi", {}, {}}, {0, 5, "PK11 kamata", {}, {}},
                   {0, 7, "PK11 kamata", {}, {}}});
        statement(pk1, QDate(2025, 3, 20), "7",
                  {{0, 30, "PK04A promet", {}, {}}, {50, 0, "PK12 nabavka", {}, {}}, {0, 9, "nepoznato", {}, {}}});
    }

    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        invoice = std::make_unique<document::TInvoiceDM>(*conn, dir.filePath(QStringLiteral("doc.ini")));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        // The currency module goes into the console before the data module receives the console.
        // It works on *invoice, which therefore has to outlive it.
        console->modules.append(pel::IntfPtr<IInterface>(new document::TInvoiceCurrency(*invoice)));
        dm = std::make_unique<TSalesBookWizardDM>();
        dm->SetZConnection(conn.get());
        dm->SetConsole(console.get());
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        // Opening values live in the shared database, so those left by an earlier test would
        // otherwise turn up on the opening page of the next.
        db().exec(QStringLiteral("DELETE FROM ini WHERE section = 'KEPU'"));
        // Each print preview adds one entry to printed, so its size is the number of prints made.
        setPrintPreviewHook([this](TPrintPreviewForm &f) { printed.push_back(previewTexts(f.document())); });
    }
    void TearDown() override
    {
        // The hook captures this and has to go before the fixture object does. The rest is
        // released users first: the data module before the console it was given, and the console
        // with its currency module before the invoice module.
        setPrintPreviewHook(nullptr);
        scope.reset();
        dm.reset();
        console.reset();
        invoice.reset();
    }

    // The folder belongs to the test object, so settings carry over between forms of one test but
    // not from one test to the next.
    QString ini() const { return dir.filePath(QStringLiteral("torvane.ini")); }

    // The KEPU book up to the book page, for the year 2025 and the shop.
    std::unique_ptr<TSalesBookWizardForm> kepu(double startDebit, double startCredit,
                                               std::function<void(TSalesBookWizardForm &)> options = {})
    {
        // Walks the wizard as a user would. The options run after the first page and before
        // NextButton2Click, so that the choices are in place when the wizard leaves the options
        // page. The opening values are written with FormatFloat, the form in which the page itself
        // shows them.
        auto f = std::make_unique<TSalesBookWizardForm>(*dm, nullptr, ini());
        f->SetWarehouseByName(QStringLiteral("Radnja"));
        f->NextButton1Click();
        f->YearSE->setValue(2025);
        if (options)
            options(*f);
        f->NextButton2Click();
        f->StartDebitE->setText(pel::FormatFloat(QStringLiteral("0.00"), startDebit));
        f->StartCreditE->setText(pel::FormatFloat(QStringLiteral("0.00"), startCredit));
        f->NextButton3Click();
        return f;
    }

    static QStringList kepuLines(pel::DataSet &ds)
    {
        QStringList out;
        // A null field prints a dash and a stored zero 0.00, which keeps payment rows apart from
        // document rows with an empty side.
        auto v = [&ds](const char *f) {
            const pel::Field &x = ds.fieldByName(QString::fromLatin1(f));
            return x.isNull() ? QStringLiteral("-") : QString::number(x.asFloat(), 'f', 2);
        };
        // Starts from the first record whatever the current one is, and leaves the dataset at its
        // end. A test may therefore call it again on the same dataset.
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1 %2 | %3 %4 %5 %6")
                       .arg(ds.fieldByName(QStringLiteral("RegisterDate")).asDate().toString(Qt::ISODate),
                            ds.fieldByName(QStringLiteral("Description")).asString(), v("Debit"), v("Credit"),
                            v("Balance"), v("PayValue"));
        return out;
    }

    static QStringList pkLines(pel::DataSet &ds)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cols;
            for (int c = 0; c < PkColumnCount; ++c) {
                const double v = ds.fieldByName(PkFieldName(c)).asFloat();
                // Each column must hold a number, zero included. A null would read as 0 through
                // asFloat and be dropped from the text unnoticed, so it is checked apart.
                EXPECT_FALSE(ds.fieldByName(PkFieldName(c)).isNull());
                if (v != 0)
                    cols << QStringLiteral("%1=%2").arg(PkFieldName(c), QString::number(v, 'f', 2));
            }
            out << QStringLiteral("%1 %2 | %3")
                       .arg(ds.fieldByName(QStringLiteral("RegisterDate")).asDate().toString(Qt::ISODate),
                            ds.fieldByName(QStringLiteral("Description")).asString(), cols.join(QLatin1Char(' ')));
        }
        return out;
    }

    QString iniValue(const QString &key)
    {
        const pel::SqlRows rows = conn->select(QStringLiteral("SELECT value FROM ini WHERE section = 'KEPU' AND ident = :k"),
                                               {{QStringLiteral("k"), key}});
        // "(none)" tells a key that was never written from one stored with a value, zero included.
        return rows.isEmpty() ? QStringLiteral("(none)") : rows.value(0, 0).toString();
    }

    // Static because the fixture is built in a static function before any test object exists. The
    // tests then read the ids from here.
    static inline int shop = 0, other = 0, k1 = 0, r1 = 0, u1 = 0;
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<document::TInvoiceDM> invoice;
    pel::IntfPtr<FakeConsole> console;
    std::unique_ptr<TSalesBookWizardDM> dm;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::vector<QStringList> printed;
};

namespace {
const QString kNoRatio = QStringLiteral(
    "Ne postoji potreban odnos između moneta u kursnoj listi za dokument R - R3.\n\rZa validan KEPU/TK, morate "
    "definisati kursnu listu sa potrebnim odnosom između monete dokumenta i podrazumevane monete.");
}

TEST_F(SalesBookWizardTest, KepuBookOfTheFixtureYearRowByRow)
{
    // The balance starts at 60 and runs: +1266 = 1326, -24 - 216 = 1086, -1410 = -324, -12 = -336,
    // -60 - 540 = -936, +120 = -816, -96 = -912, +360 = -552.
    auto f = kepu(100, 40);
    EXPECT_EQ(f->PageControl->currentWidget(), f->FinishTS);
    EXPECT_EQ(dialogs.messages(), QStringList{kNoRatio});
    // A document without a partner still gets the label, followed by an empty name, a space and an
    // empty city. The third space is the one kepuLines puts before its bar.
    const QString p = QStringLiteral("; Partner:   ");
    EXPECT_EQ(text(kepuLines(*f->KepuCDS)),
              text(QStringList{
                  "2025-01-01 Početno stanje | 100.00 40.00 60.00 -",
                  "2025-01-10 Dokument: Kalkulacija-K1; Datum: 10.01.2025" + p + "| 1266.00 0.00 1326.00 -",
                  "2025-02-01 Dokument: Račun-R1; Datum: 01.02.2025; Partner: Kupac Niš | -24.00 216.00 1086.00 -",
                  "2025-02-01 Izvod: 5-uplata; Datum: 01.02.2025; Partner: Kupac Niš; Dokument: R-R1 | - - - 216.00",
                  "2025-03-01 Dokument: Račun-R2; Datum: 01.03.2025" + p + "| 0.00 1410.00 -324.00 -",
                  "2025-03-02 Dokument: Račun-R3; Datum: 02.03.2025" + p + "| 0.00 12.00 -336.00 -",
                  "2025-04-01 Dokument: Maloprodaja-M1; Datum: 01.04.2025" + p + "| -60.00 540.00 -936.00 -",
                  "2025-04-02 Dokument: Nalog za ispravku- M2; Datum: 02.04.2025" + p + "| 0.00 -120.00 -816.00 -",
                  "2025-05-01 Dokument: Interni prenos-I1; Datum: 01.05.2025" + p + "| -96.00 0.00 -912.00 -",
                  "2025-07-01 Dokument: Ulaz gotovih proizvoda-G1; Datum: 01.07.2025" + p + "| 360.00 0.00 -552.00 -",
              }));

    // Payment kinds: the retail bill splits, its debit booked once.
    dialogs.clear();
    auto split = kepu(100, 40, [](TSalesBookWizardForm &w) { w.RetailPaymentTypeRG->button(1)->click(); });
    const QStringList rows = kepuLines(*split->KepuCDS);
    // The bill M1 takes three rows where it had one, so 10 rows become 12. Its first row stands at
    // index 6, after the opening row, three documents, the payment of R1 and R3.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(text(rows.mid(6, 3)), text(QStringList{
                                  "2025-04-01 Ček Dokument: Maloprodaja-M1; Datum: 01.04.2025" + p + "| -60.00 120.00 -516.00 -",
                                  "2025-04-01 Kartica Dokument: Maloprodaja-M1; Datum: 01.04.2025" + p + "| 0.00 60.00 -576.00 -",
                                  "2025-04-01 Ostalo Dokument: Maloprodaja-M1; Datum: 01.04.2025" + p + "| 0.00 360.00 -936.00 -",
                              }));
    // Splitting a bill must not move the final balance; it is the same -552.00 as in the unsplit
    // book.
    EXPECT_TRUE(rows.last().endsWith(QStringLiteral("| 360.00 0.00 -552.00 -")));

    // The rebate in the last column: no payments, the rebate of the sales, the column so titled.
    auto rebate = kepu(100, 40, [](TSalesBookWizardForm &w) {
        // The forms of this test share one settings file, so the split chosen above is switched
        // off explicitly and the result does not depend on what that form saved.
        w.RetailPaymentTypeRG->button(0)->click();
        w.LastColumnRebateCB->setChecked(true);
    });
    const QStringList r = kepuLines(*rebate->KepuCDS);
    // One row fewer than the first book, the payment of R1. M1 therefore moves up to index 5 and
    // shows its rebate of 60.
    ASSERT_EQ(r.size(), 9);
    EXPECT_TRUE(r[2].endsWith(QStringLiteral("| -24.00 216.00 1086.00 24.00"))) << r[2].toStdString();
    EXPECT_TRUE(r[5].endsWith(QStringLiteral("| -60.00 540.00 -936.00 60.00"))) << r[5].toStdString();
    EXPECT_EQ(rebate->KepuCDS->fieldByName(QStringLiteral("PayValue")).displayLabel(), QStringLiteral("Rabat"));
    EXPECT_EQ(rebate->KepuCDS->fieldByName(QStringLiteral("Balance")).displayLabel(), QStringLiteral("Saldo"));
}

TEST_F(SalesBookWizardTest, KepuQueriesByOptionAndItsStatements)
{
    // Each query is one statement; the exchange ratio is read once per list.
    StatementCounter counter(connection());
    dm->OpenKEPU(QStringLiteral("RSD"), 2025, QStringLiteral("2025-12-31"), shop, TKepuFlags{});
    const QVector<TKepuDocRow> docs = dm->KepuDocRows();
    EXPECT_EQ(counter.count(), 2);
    // K1, R1, R2, R3, M1, M2, I1 and G1. They come by date, so docs[2] is R2 with the filled
    // exchange list and docs[3] is R3 with the empty one.
    EXPECT_EQ(docs.size(), 8);
    counter.reset();
    // Six calls over two lists may cost two statements in all. The count also shows that a failed
    // lookup is remembered and not repeated.
    for (int n = 0; n < 3; ++n) {
        double c = 0;
        EXPECT_TRUE(dm->GetDocToDefCurrCoef(c, QStringLiteral("EUR"), QStringLiteral("RSD"), docs[2].ExchangeListID));
        EXPECT_DOUBLE_EQ(c, 117.5);
        EXPECT_FALSE(dm->GetDocToDefCurrCoef(c, QStringLiteral("EUR"), QStringLiteral("RSD"), docs[3].ExchangeListID));
    }
    EXPECT_EQ(counter.count(), 2);

    // Only services: the invoice's service item alone; prices from the stock cards need their rows.
    TKepuFlags services;
    services.OnlyServices = true;
    dm->OpenKEPU(QStringLiteral("RSD"), 2025, QStringLiteral("2025-12-31"), shop, services);
    const QVector<TKepuDocRow> s = dm->KepuDocRows();
    ASSERT_EQ(s.size(), 1);
    // The service line of R1 alone: 100 x 1.1.
    EXPECT_DOUBLE_EQ(s[0].Credit, 110);
    // A to-date that carries a quote stays a value.
    EXPECT_NO_THROW(dm->OpenKEPU(QStringLiteral("RSD"), 2025, QStringLiteral("2025-12-31' OR '1'='1"), shop, TKepuFlags{}));
    EXPECT_EQ(dm->GetPriceType(shop), QLatin1Char('v'));
    // An id that no warehouse has gives the same price type as the shop.
    EXPECT_EQ(dm->GetPriceType(999999), QLatin1Char('v'));
}

TEST_F(SalesBookWizardTest, OpeningValuesAreKeptPerShopAndYearAndWrittenOnlyWhenChanged)
{
    // The key holds the kind of value, the year, the warehouse id and the currency, so changing
    // any of these four leads to another pair of values.
    const QString debitKey = QStringLiteral("Debit-2025-WHID:%1-RSD").arg(shop);
    const QString creditKey = QStringLiteral("Credit-2025-WHID:%1-RSD").arg(shop);
    auto f = kepu(100, 40);
    // The number is stored plainly and not as the page shows it: 100, not 100.00.
    EXPECT_EQ(iniValue(debitKey), QStringLiteral("100"));
    EXPECT_EQ(iniValue(creditKey), QStringLiteral("40"));

    // Unchanged values write nothing.
    db().exec(QStringLiteral("DELETE FROM ini WHERE section = 'KEPU'"));
    f->NextButton3Click();
    EXPECT_EQ(iniValue(debitKey), QStringLiteral("(none)"));
    // Changing one writes both.
    f->StartCreditE->setText(pel::FormatFloat(QStringLiteral("0.00"), 41.5));
    f->NextButton3Click();
    EXPECT_EQ(iniValue(debitKey), QStringLiteral("100"));
    EXPECT_EQ(iniValue(creditKey), QStringLiteral("41.5"));

    // Read back for the same shop and year; another year starts at zero.
    auto again = std::make_unique<TSalesBookWizardForm>(*dm, nullptr, ini());
    // A second form on the same data module, so the values it shows have been read back and not
    // merely left in its edits.
    again->SetWarehouseByName(QStringLiteral("Radnja"));
    again->NextButton1Click();
    again->YearSE->setValue(2025);
    again->NextButton2Click();
    EXPECT_EQ(again->StartCreditE->text(), pel::FormatFloat(QStringLiteral("0.00"), 41.5));
    // Back on the options page the year can be changed, and going forward again loads the values
    // of that year.
    again->BackButtonClick();
    again->YearSE->setValue(2026);
    again->NextButton2Click();
    EXPECT_EQ(again->StartDebitE->text(), pel::FormatFloat(QStringLiteral("0.00"), 0));

    // Bad input stays on the page.
    again->StartDebitE->setText(QStringLiteral("abc"));
    dialogs.clear();
    again->NextButton3Click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Neispravne vrednosti.")});
    EXPECT_EQ(again->PageControl->currentWidget(), again->StartValuesTS);

}

TEST_F(SalesBookWizardTest, AutomaticOpeningValuesSumThePreviousYear)
{
    // The opening values of 2024 itself. They are part of the sum, so the result differs from what
    // the documents of 2024 alone would give.
    db().insert(QStringLiteral("ini"), {{"section", "KEPU"}, {"ident", QStringLiteral("Debit-2024-WHID:%1-RSD").arg(shop)}, {"value", "10"}});
    db().insert(QStringLiteral("ini"), {{"section", "KEPU"}, {"ident", QStringLiteral("Credit-2024-WHID:%1-RSD").arg(shop)}, {"value", "5"}});
    TSalesBookWizardForm f(*dm, nullptr, ini());
    f.SetWarehouseByName(QStringLiteral("Radnja"));
    f.NextButton1Click();
    f.YearSE->setValue(2025);
    f.NextButton2Click();
    // The answer is set before the click because the question is asked and answered inside it. No
    // must leave the zeros in place.
    dialogs.answer(pel::mrNo);
    f.AutoButtonClick();
    EXPECT_EQ(f.StartDebitE->text(), pel::FormatFloat(QStringLiteral("0.00"), 0));
    dialogs.answer(pel::mrYes);
    f.AutoButtonClick();
    // The euro sale of the previous year counts in dinars, as its book booked it.
    EXPECT_EQ(f.StartDebitE->text(), pel::FormatFloat(QStringLiteral("0.00"), 610));
    EXPECT_EQ(f.StartCreditE->text(), pel::FormatFloat(QStringLiteral("0.00"), 1415));
}

TEST_F(SalesBookWizardTest, ShowFoldsThePeriodBeforeTheFromDate)
{
    auto f = kepu(100, 40);
    // Rows dated on the from-date stay separate. The opening row takes only what lies before it:
    // debit 100 + 1266 - 24 = 1342, credit 40 + 216 = 256, payments 216. The to-date leaves out I1
    // and G1.
    f->FromDateEdit->setText(QStringLiteral("2025-03-01"));
    f->ToDateEdit->setText(QStringLiteral("2025-04-30"));
    f->FindButtonClick();
    const QString p = QStringLiteral("; Partner:   ");
    EXPECT_EQ(text(kepuLines(*f->KepuCDS)),
              text(QStringList{
                  "2025-03-01 Početno stanje | 1342.00 256.00 1086.00 216.00",
                  "2025-03-01 Dokument: Račun-R2; Datum: 01.03.2025" + p + "| 0.00 1410.00 -324.00 -",
                  "2025-03-02 Dokument: Račun-R3; Datum: 02.03.2025" + p + "| 0.00 12.00 -336.00 -",
                  "2025-04-01 Dokument: Maloprodaja-M1; Datum: 01.04.2025" + p + "| -60.00 540.00 -936.00 -",
                  "2025-04-02 Dokument: Nalog za ispravku- M2; Datum: 02.04.2025" + p + "| 0.00 -120.00 -816.00 -",
              }));

    // The KEP form drops the payments, but the opening row of the period stays, without their sum.
    f->KepuTKCB->setCurrentIndex(0);
    f->PrintButtonClick();
    const QStringList kep = kepuLines(*f->KepuCDS);
    ASSERT_EQ(kep.size(), 5);
    EXPECT_EQ(kep[0].toStdString(), "2025-03-01 Početno stanje | 1342.00 256.00 1086.00 -");

    // A to-date the server could not read is refused and the book stays.
    dialogs.clear();
    // A date in the local notation is refused, and the dataset must still hold the rows left by
    // the print.
    f->ToDateEdit->setText(QStringLiteral("30.04.2025"));
    f->FindButtonClick();
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Datum \"30.04.2025\" nije ispravan. Unesite datum u obliku gggg-mm-dd.")});
    EXPECT_EQ(kepuLines(*f->KepuCDS), kep);
}

TEST_F(SalesBookWizardTest, PkBookOfTheFixtureYearRowByRow)
{
    TSalesBookWizardForm f(*dm, nullptr, ini());
    f.KepuTypeRG->button(1)->click();
    f.NextButton1Click();
    EXPECT_EQ(f.PageControl->currentWidget(), f.OptionsPKTS);
    f.YearPKSE->setValue(2025);
    // Created only now, so the statements spent on building the form and turning the first page do
    // not count.
    StatementCounter counter(connection());
    f.NextButton21Click();
    // The documents, their items, the product types and the payments, the 'PB' VAT of all
    // documents, the print names and the two exchange lists: none per row.
    EXPECT_LE(counter.count(), 9);
    EXPECT_EQ(f.PageControl->currentWidget(), f.FinishPKTS);
    EXPECT_EQ(f.FromDatePKEdit->text(), QStringLiteral("2025-01-01"));
    EXPECT_EQ(dialogs.messages(), QStringList{kNoRatio});
    // This book covers both warehouses, so R9 is in it. Rows of one date come by description and
    // not in order of entry: "nepoznato" was entered last on 20 March but stands first. Although
    // it has no known code it keeps its row, with no amounts.
    EXPECT_EQ(text(pkLines(*f.PKCDS)),
              text(QStringList{
                  "2025-01-10 Dokument: Kalkulacija-K1; Datum: 10.01.2025 | pk12=850.00 pk14=210.00 pk15=206.00 pk16=1266.00 pk20=850.00",
                  "2025-02-01 Dokument: Račun-R1; Datum: 01.02.2025 | pk4a=216.00 pk6a=110.00 pk8=326.00 pk9=46.00",
                  "2025-02-01 Izvod: 5-uplata; Datum: 01.02.2025 | pk21a=216.00",
                  "2025-02-10 Dokument: Račun-R9; Datum: 10.02.2025 | pk4a=60.00 pk8=60.00 pk9=10.00",
                  "2025-03-01 Dokument: Račun-R2; Datum: 01.03.2025 | pk4a=1410.00 pk8=1410.00 pk9=235.00",
                  "2025-03-02 Dokument: Račun-R3; Datum: 02.03.2025 | pk4a=12.00 pk8=12.00 pk9=2.00",
                  "2025-03-15 Izvod: 6-PK07 prihod; Datum: 15.03.2025 | pk7=100.00 pk8=100.00 pk21a=100.00",
                  "2025-03-15 Izvod: 6-PK11 kamata; Datum: 15.03.2025 | pk11=12.00 pk21b=12.00",
                  "2025-03-15 Izvod: 6-PK18 troškovi; Datum: 15.03.2025 | pk18=40.00 pk20=40.00 pk21b=40.00",
                  "2025-03-20 Izvod: 7-nepoznato; Datum: 20.03.2025 | ",
                  "2025-03-20 Izvod: 7-PK04A promet; Datum: 20.03.2025 | pk4a=30.00 pk8=30.00",
                  "2025-03-20 Izvod: 7-PK12 nabavka; Datum: 20.03.2025 | pk12=50.00 pk16=50.00 pk20=50.00",
                  "2025-04-01 Dokument: Maloprodaja-M1; Datum: 01.04.2025 | pk4a=540.00 pk8=540.00 pk9=90.00",
                  "2025-04-02 Dokument: Nalog za ispravku- M2; Datum: 02.04.2025 | pk4a=-120.00 pk8=-120.00 pk9=-20.00",
                  "2025-06-01 Dokument: Ulazni račun-U1; Datum: 01.06.2025 | pk19=1000.00 pk20=1000.00",
                  "2025-07-01 Dokument: Ulaz gotovih proizvoda-G1; Datum: 01.07.2025 | pk13=300.00 pk15=60.00 pk16=360.00",
                  "2025-08-01 Dokument: Zaduženje-Z1; Datum: 01.08.2025 | pk4a=120.00 pk8=120.00 pk9=20.00",
                  "2025-08-02 Dokument: Zaduženje-Z2; Datum: 02.08.2025 | pk10=-20.00 pk18=-100.00 pk20=-100.00",
              }));

    // "&Prikaži" folds the rows before the from-date.
    f.FromDatePKEdit->setText(QStringLiteral("2025-03-20"));
    f.ToDatePKEdit->setText(QStringLiteral("2025-04-01"));
    f.FindPKButtonClick();
    const QStringList folded = pkLines(*f.PKCDS);
    // The opening row, the three entries of 20 March and M1. Both limits belong to the period, as
    // M1 falls on the to-date itself.
    ASSERT_EQ(folded.size(), 5);
    EXPECT_EQ(folded[0], QStringLiteral("2025-03-20 Početno stanje | pk4a=1698.00 pk6a=110.00 pk7=100.00 pk8=1908.00 "
                                        "pk9=293.00 pk11=12.00 pk12=850.00 pk14=210.00 pk15=206.00 pk16=1266.00 "
                                        "pk18=40.00 pk20=890.00 pk21a=316.00 pk21b=52.00"));
    EXPECT_TRUE(folded[4].startsWith(QStringLiteral("2025-04-01 Dokument: Maloprodaja-M1")));
    // A to-date the server could not read is refused and the book stays.
    dialogs.clear();
    f.ToDatePKEdit->setText(QStringLiteral("01.04.2025"));
    f.FindPKButtonClick();
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Datum \"01.04.2025\" nije ispravan. Unesite datum u obliku gggg-mm-dd.")});
    EXPECT_EQ(pkLines(*f.PKCDS), folded);

    // Print: both halves with the year's title.
    f.PrintPKButtonClick();
    // Each half of the book comes as a preview of its own, so one click calls the hook twice.
    ASSERT_EQ(printed.size(), 2u);
    for (const QStringList &texts : printed)
        EXPECT_TRUE(texts.contains(QStringLiteral("Poslovna knjiga prihoda i rashoda za 2025. godinu")));
}

TEST_F(SalesBookWizardTest, PkExclusionsDropProductionEntriesAndRequisitions)
{
    TSalesBookWizardForm f(*dm, nullptr, ini());
    f.KepuTypeRG->button(1)->click();
    f.NextButton1Click();
    f.YearPKSE->setValue(2025);
    // Only this one of the two exclusions is set. It removes G1, leaving 17 of the 18 rows of the
    // full book.
    f.ExcludeProductionOutCB->setChecked(true);
    f.ProductColumn6CB->setChecked(false);
    f.NextButton21Click();
    const QStringList rows = pkLines(*f.PKCDS);
    EXPECT_EQ(rows.size(), 17);
    for (const QString &r : rows)
        EXPECT_FALSE(r.contains(QStringLiteral("-G1;")));
    // The options are kept in the local settings.
    const pel::IniFile local(ini());
    EXPECT_TRUE(local.readBool(QStringLiteral("KEPU"), QStringLiteral("ExcludeProductionOut"), false));
    EXPECT_FALSE(local.readBool(QStringLiteral("KEPU"), QStringLiteral("ProductColumn6"), true));
    EXPECT_EQ(local.readInteger(QStringLiteral("KEPU"), QStringLiteral("KepuType"), 0), 1);
}

TEST_F(SalesBookWizardTest, KepuPrintsInItsThreeForms)
{
    auto f = kepu(100, 40);
    const QString caption = QStringLiteral("Radnja, Ulica 1  Novi Sad");
    // The form's name is free text in an editable box. "Moj obrazac" shows that a typed name
    // reaches the title just as the two known ones do.
    for (const char *form : {"KEPU", "TK", "Moj obrazac"}) {
        printed.clear();
        f->KepuTKCB->setEditText(QString::fromUtf8(form));
        f->PrintButtonClick();
        ASSERT_EQ(printed.size(), 1u) << form;
        EXPECT_TRUE(printed[0].contains(QStringLiteral("Knjiga za 2025. godinu - Obrazac ") + QString::fromUtf8(form)))
            << form;
        EXPECT_TRUE(printed[0].contains(caption));
    }
    // Printing in these three forms leaves the book whole, payment included. The check has to come
    // before the KEP print, which removes that row.
    EXPECT_EQ(f->KepuCDS->recordCount(), 10);
    printed.clear();
    f->KepuTKCB->setCurrentIndex(0);
    f->PrintButtonClick();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Knjiga evidencije prometa za 2025. godinu")));
    // The KEP form has no payment rows.
    EXPECT_EQ(f->KepuCDS->recordCount(), 9);
    EXPECT_FALSE(kepuLines(*f->KepuCDS).join(QLatin1Char('\n')).contains(QStringLiteral("Izvod:")));
}

TEST_F(SalesBookWizardTest, WizardPagesChecksAndTheWarehouseParameter)
{
    pel::IntfPtr<torvane::test::FakeSecurity> security(new torvane::test::FakeSecurity(conn.get(), QStringLiteral("tester")));
    console->modules.append(security);
    pel::IntfPtr<TSalesBookWizard> wizard(new TSalesBookWizard);
    wizard->SetSettingsFile(ini());
    EXPECT_EQ(wizard->GetSnapinType(), 3007);
    struct Case {
        const char *parameter;
        int selected; // warehouse id expected, 0 none
    } cases[] = {{"warehouse:Radnja", shop}, {"warehouse:Nema", 0}, {"", 0}};
    for (const Case &c : cases) {
        // Starts at -1, a value no case expects, so a wizard that never opened its form fails the
        // comparison instead of passing as 0.
        int selected = -1;
        QStringList messages;
        // Set up before Activate, which shows the form modally. The handler has to close it with
        // reject, or Activate would not return.
        whenModal<TSalesBookWizardForm>([&](TSalesBookWizardForm &f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("KEP/PK-1 Čarobnjak"));
            selected = f.GetWarehouseID();
            f.NextButton1Click();
            dialogs.clear();
            f.NextButton2Click();
            messages = dialogs.messages();
            f.reject();
        });
        wizard->Activate(console, QString::fromUtf8(c.parameter));
        EXPECT_EQ(selected, c.selected) << c.parameter;
        // An unknown name and an empty parameter both leave no warehouse chosen, and the options
        // page then stops with its message. With the shop preselected the same click passes
        // silently.
        if (c.selected == 0)
            EXPECT_EQ(messages, QStringList{QStringLiteral("Morate izabrati magacin.")}) << c.parameter;
        else
            EXPECT_TRUE(messages.isEmpty());
    }

    // Only the local default warehouse may be chosen when the company says so.
    db().insert(QStringLiteral("ini"), {{"section", "Product"}, {"ident", "OnlyLocalDefaultWarehouseProds"}, {"value", "1"}});
    // The restriction comes from the database and the default warehouse's name from the local
    // file. Both are written before the form is made, so that it finds them from the start.
    pel::IniFile(ini()).writeString(QStringLiteral("Document"), QStringLiteral("DefWarehouseName"), QStringLiteral("Magacin 2"));
    TSalesBookWizardForm f(*dm, nullptr, ini());
    f.SetWarehouseByName(QStringLiteral("Radnja"));
    f.NextButton1Click();
    dialogs.clear();
    f.NextButton2Click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate izabrati drugi magacin.")});
    EXPECT_EQ(f.PageControl->currentWidget(), f.OptionsTS);
    f.SetWarehouseByName(QStringLiteral("Magacin 2"));
    f.NextButton2Click();
    EXPECT_EQ(f.PageControl->currentWidget(), f.StartValuesTS);
    // SetUp clears only section KEPU, so the restriction would otherwise stay in the shared
    // database and stop later tests that use the shop.
    db().exec(QStringLiteral("DELETE FROM ini WHERE section = 'Product'"));

    // Prices from the stock cards force the tax choice to exclusion.
    f.TaxRG->button(0)->setChecked(true);
    // The first tax choice is set beforehand, so a checkedId of 1 afterwards can come only from
    // this click. Returning to the other price choice must unlock the box again.
    f.PriceRG->button(1)->click();
    EXPECT_EQ(f.TaxRG->checkedId(), 1);
    EXPECT_FALSE(f.TaxGB->isEnabled());
    f.PriceRG->button(0)->click();
    EXPECT_TRUE(f.TaxGB->isEnabled());

    // A picked date outside the book's year is refused.
    f.YearSE->setValue(2025);
    f.FromDateEdit->setText(QStringLiteral("2025-01-01"));
    // The handler is registered before ChangeDate opens the prompt, and accepting it unchanged
    // picks today's date.
    whenModal<QDialog>([](QDialog &d) { d.accept(); }); // the date prompt opens on today
    f.ChangeDate(f.FromDateEdit, f.YearSE);
    // When the tests run during 2025, today lies inside the book's year and would rightly be
    // accepted, so the refusal is checked only in other years. It must leave the old text and show
    // the message.
    if (QDate::currentDate().year() != 2025) {
        EXPECT_EQ(f.FromDateEdit->text(), QStringLiteral("2025-01-01"));
        EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("Ne možete izabrati datum van odabrane finansijske godine.")));
    }
}
