// Default interest: the three methods by regime against values worked out by hand from the day
// counting the stored statements use, the interest list of a document with early, late and
// partial payments and an advance, its partner totals, and the legal rates' checks.
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "BankDMUnit.h"
#include "BankServices.h"
#include "DebtInterest.h"
#include "DebtInterestUnit.h"
#include "DebtWizardDMUnit.h"
#include "DebtWizardUnit.h"
#include "ModalDialogs.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

using namespace debtwizard;

namespace {
// Month rows of 2011 (March cut at the 15th), the two 2012 boundaries' months, and 2013 as the
// table's last row, which months without a row of their own take.
TLegalRates TestRates()
{
    // Row fields are id, year, month, cut day (0 for a whole month) and rate. March 2011 holds up
    // to the 15th, and the days after it take the next row, April's 1.5.
    return TLegalRates({{1, 2011, 1, 0, 1.0},
                        {2, 2011, 2, 0, 1.0},
                        {3, 2011, 3, 15, 2.0},
                        {4, 2011, 4, 0, 1.5},
                        {5, 2012, 7, 26, 1.2},
                        {6, 2012, 8, 0, 0.9},
                        {7, 2012, 12, 0, 0.8},
                        {8, 2013, 1, 0, 10.0}});
}
QDate d(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}
} // namespace

TEST(DebtInterest, ThreeMethodsByRegime)
{
    const double skip = -1;
    // Legal interest never counts the first day, and its formula changes at two boundaries. In
    // 2011 the monthly rate compounds: 15 days at 1% give 1000 * (1.01^(15/31) - 1) = 4.83. In
    // August 2012 it is simple: 21 days at 0.9 and 5 at the last row's 10 give 6.10 + 16.67 =
    // 22.77. From December 2012 the rate is annual: 30 days at 0.8 and 31 at 10 give 0.66 + 8.49 =
    // 9.15.
    const struct {
        const char *name, *from, *to;
        double monthlyRate, annualRate;
        double monthly, annual, legal;
    } cases[] = {
        {"one month, simple annual legal", "2021-03-01", "2021-03-16", 2, 12, 9.68, 4.93, 4.11},
        {"year end counted on both sides", "2021-12-31", "2022-01-01", 2, 12, 1.30, 0.66, 0.27},
        {"compound inside a month", "2011-01-10", "2011-01-25", 0, 0, 0, 0, 4.83},
        {"compound over months with a cut month", "2011-01-10", "2011-04-10", 2, 12, 60.86, 29.59, 39.69},
        {"cut day before the start: the next row", "2011-03-20", "2011-03-25", 0, 0, 0, 0, 2.40},
        {"end before the cut day: the month's row", "2011-03-05", "2011-03-10", 0, 0, 0, 0, 3.20},
        {"first month cut, a month without a row", "2011-03-10", "2011-05-05", 0, 0, 0, 0, 42.00},
        {"compound to the first boundary, simple monthly after", "2012-07-20", "2012-07-31", 0, 0, 0, 0, 3.76},
        {"December tested after the second boundary", "2012-12-01", "2013-01-31", 0, 0, 0, 0, 9.15},
        {"simple monthly over two months", "2012-08-10", "2012-09-05", 0, 0, 0, 0, 22.77},
        {"annual over three years", "2019-06-01", "2021-02-01", 0, 12, 0, 200.88, skip},
    };
    // The July 2012 case crosses a boundary: six days to the 26th compound at 1.2 for 2.31, then
    // five simple days at August's 0.9 add 1.45, together 3.76.
    const TLegalRates rates = TestRates();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to a value no case expects, so an output the function leaves unwritten fails even
        // where 0 is expected.
        double monthly = 99, annual = 99, legal = 99;
        CalculateInterest(rates, d(c.from), d(c.to), c.monthlyRate, c.annualRate, 1000, 1000, 1000, monthly, annual, legal);
        EXPECT_NEAR(monthly, c.monthly, 1e-9);
        // Over three years the parts are 214 days of 2019, the whole of 2020 and 32 days of 2021:
        // 70.36 + 120 + 10.52 = 200.88.
        EXPECT_NEAR(annual, c.annual, 1e-9);
        if (c.legal != skip)
            EXPECT_NEAR(legal, c.legal, 1e-9);
    }
    // No legal rates: no legal interest, and nothing kept from an earlier call.
    double monthly = 99, annual = 99, legal = 99;
    CalculateInterest(TLegalRates(), d("2021-03-01"), d("2021-03-16"), 2, 12, 1000, 1000, 1000, monthly, annual, legal);
    EXPECT_EQ(legal, 0);
    EXPECT_NEAR(monthly, 9.68, 1e-9);
    // Cents, halves to even.
    EXPECT_NEAR(InterestRound2(0.125), 0.12, 1e-12);
    // Both inputs are exact in binary and so true halves: 12.5 cents go down to 12, 37.5 go up to
    // 38.
    EXPECT_NEAR(InterestRound2(0.375), 0.38, 1e-12);
}

// A row's day must exist in its month, leap years included: February 29 passes for 2020 and fails
// for 2021. Day 0 passes, but month 13 fails even with it.
TEST(DebtInterest, RateRowsWhoseDayIsNotInTheirMonthAreNamed)
{
    const struct {
        TLegalRate row;
        bool wrong;
    } cases[] = {{{11, 2021, 2, 28, 5}, false}, {{12, 2020, 2, 29, 5}, false}, {{13, 2021, 2, 29, 5}, true},
                 {{14, 2021, 4, 31, 5}, true},  {{15, 2021, 13, 0, 5}, true}, {{16, 2021, 5, 0, 5}, false}};
    for (const auto &c : cases) {
        // A good row goes first, so the check has to get past it and name the second row's id.
        const QString error = TLegalRates::Check({{1, 2011, 1, 0, 1}, c.row});
        EXPECT_EQ(!error.isEmpty(), c.wrong) << c.row.ID;
        if (c.wrong)
            EXPECT_TRUE(error.contains(QStringLiteral("(id %1)").arg(c.row.ID))) << error.toStdString();
    }
    EXPECT_EQ(TLegalRates::Check({{14, 2021, 4, 31, 5}}),
              QStringLiteral("Zakonska stopa za 4. mesec 2021. godine (id 14) ima dan 31, a taj mesec nema toliko "
                             "dana. Ispravite stopu pre obračuna kamate."));
}

// The partner, documents and payments are written once for the suite, while each test gets its own
// data module and scripted dialogs. A test that changes shared rows must put them back, because
// the others count list rows and rates.
class DebtInterestTest : public torvane::test::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        auto conn = pel::Connection::fromDatabase(db().connection());
        QTemporaryDir dir;
        bank::TBankDM bdm(dir.filePath(QStringLiteral("torvane.ini")));
        bdm.SetZConnection(conn.get());
        const int account = int(db().insert(QStringLiteral("bankaccount"), {{"account", "160-1"}}));
        int number = 0;
        // A statement of one item on the day, linked to the document.
        const auto pay = [&](const char *date, double credit, int document) {
            pel::Query &s = *bdm.BankStatementZQ;
            if (!s.isActive())
                s.open();
            s.append();
            s.fieldByName(QStringLiteral("currency")).setValue(QStringLiteral("RSD"));
            s.fieldByName(QStringLiteral("bankaccountid")).setValue(account);
            s.fieldByName(QStringLiteral("statementdate")).setAsDate(d(date));
            s.fieldByName(QStringLiteral("number")).setValue(++number);
            s.post();
            const int id = s.fieldByName(QStringLiteral("bankstatementid")).asInteger();
            // ASSERT_TRUE returns from the lambda only: a failure here skips this payment and the
            // set-up goes on.
            ASSERT_TRUE(bdm.OpenStatementByID(id));
            pel::Query &i = *bdm.BankStatementItemZQ;
            i.close();
            i.setSql(QString::fromUtf8(bank::STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid = %1").arg(id));
            i.open();
            i.append();
            i.fieldByName(QStringLiteral("bankstatementid")).setValue(id);
            i.fieldByName(QStringLiteral("credit")).setValue(credit);
            i.fieldByName(QStringLiteral("partnerid")).setValue(partner);
            i.post();
            bank::TPaymentLinks(*conn).Link(document, i.fieldByName(QStringLiteral("bankstatementitemid")).asInteger());
        };
        // One item carries the whole amount in itemvalue, with price, rebate and tax at zero, so
        // value is what the partner owes.
        const auto document = [&](const char *type, const char *number, const char *date, const char *valute, double value) {
            const int id = int(db().insert(QStringLiteral("document"),
                                           {{"documenttype", type}, {"number", number}, {"status", "p"},
                                            {"partnerid", partner}, {"documentdate", date}, {"valutedate", valute},
                                            {"documentcurrency", "RSD"}}));
            db().insert(QStringLiteral("documentitem"), {{"documentid", id}, {"quantity", 1}, {"price", 0}, {"rebate", 0},
                                                         {"rebatetype", "P"}, {"taxvalue", 0}, {"intax", 0},
                                                         {"itemvalue", value}});
            return id;
        };
        partner = int(db().insert(QStringLiteral("partner"), {{"name", "Kamata d.o.o."}, {"active", "y"}}));
        // The year 2021 has no rates of its own, so its months take this last row, 10% a year.
        db().insert(QStringLiteral("legalinterestrate"), {{"year", 2013}, {"month", 1}, {"day", 0}, {"interest", 10}});
        // 1000 due 2021-01-20: an advance of 100, 200 paid early, 300 paid late.
        const int r1 = document("R", "1", "2021-01-05", "2021-01-20", 1000);
        // The advance is tied to the invoice through documentdoc and its payment is linked to the
        // advance, so 1000 - 100 - 200 leaves 700 open on the due date.
        const int a1 = document("A", "A1", "2021-01-02", "2021-01-02", 100);
        db().insert(QStringLiteral("documentdoc"), {{"documentid", a1}, {"relateddocumentid", r1}});
        pay("2021-01-02", 100, a1);
        pay("2021-01-10", 200, r1);
        pay("2021-02-19", 300, r1);
        // 500 due 2021-03-01, never paid.
        document("R", "2", "2021-01-06", "2021-03-01", 500);
        // Paid in full before it was due, and covered by its advance: no rows.
        const int r3 = document("R", "3", "2021-01-07", "2021-02-10", 100);
        pay("2021-02-01", 100, r3);
        const int r4 = document("R", "4", "2021-01-08", "2021-01-25", 50);
        const int a4 = document("A", "A4", "2021-01-03", "2021-01-03", 50);
        db().insert(QStringLiteral("documentdoc"), {{"documentid", a4}, {"relateddocumentid", r4}});
        pay("2021-01-03", 50, a4);
    }
    void SetUp() override
    {
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<TDebtWizardDM>(connection.get());
        previous = pel::setDialogProvider(&dialogs);
    }
    void TearDown() override
    {
        // The data module goes before the connection it works on, and the former dialog provider
        // returns before dialogs is destroyed with the fixture.
        dm.reset();
        pel::setDialogProvider(previous);
    }
    // Turns the table into text rows: amounts with two decimals, dates in ISO form, an empty value
    // as nothing between two bars. The walk leaves the cursor past the last row.
    static QStringList rows(pel::MemTable &t, const QStringList &fields)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const QString &f : fields) {
                const QVariant v = t.fieldByName(f).value();
                r << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                        : v.toString());
            }
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }
    static TInterestOptions options()
    {
        // The end date falls 30 days after the late payment of February 19 and 20 days after the
        // second invoice's due date.
        TInterestOptions o;
        o.Filter.PartnerID = partner;
        o.StartDate = QStringLiteral("2021-01-01");
        o.InterestStartDate = QStringLiteral("2021-01-01");
        o.InterestEndDate = QStringLiteral("2021-03-21");
        o.MonthlyRate = 2;
        o.AnnualRate = 12;
        return o;
    }
    static inline int partner = 0;
    std::unique_ptr<pel::Connection> connection;
    std::unique_ptr<TDebtWizardDM> dm;
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
};

// Money received early shows as a negative rest, -200 and then -300, so the invoice starts at 700.
// After 30 late days legal interest is 700 * 10% * 30/365 = 5.75, and 700 - 300 + 5.75 = 405.75.
// Monthly interest is 12/31 and 19/28 of 14: 5.42 + 9.50 = 14.92.
TEST_F(DebtInterestTest, InterestListOfEarlyLatePartialPaymentsAndAnAdvance)
{
    TInterestList list(*dm);
    list.LoadInterestCDS(options());
    const QStringList fields{"DocumentDescription", "ValuteDate",  "DocumentValue",        "InterestDays",
                             "RestLegal",           "InterestLegalValue", "RestMonthly", "InterestMonthlyValue",
                             "RestAnnual",          "InterestAnnualValue"};
    // The closing legal interest of invoice 1 is figured on the 400 still owed, not on 405.75: 400
    // * 10% * 30/365 = 3.29, which brings the rest to 409.04. Invoices 3 and 4 must not appear.
    EXPECT_EQ(rows(*list.InterestCDS, fields),
              (QStringList{// Paid early: listed first, the advance and the document after it with what is left.
                           "Plaćanje|2021-01-10|200.00||-200.00||-200.00||-200.00|",
                           "Avans|2021-01-02|100.00||-300.00||-300.00||-300.00|",
                           "Račun 1|2021-01-20|1000.00||700.00||700.00||700.00|",
                           // 30 days on 700; legal interest accrues apart after 2012.
                           "Plaćanje|2021-02-19|300.00|30|405.75|5.75|414.92|14.92|406.90|6.90",
                           "Kamata|2021-03-21|0.00|30|409.04|3.29|408.28|8.28|403.95|3.95",
                           "Račun 2|2021-03-01|500.00||500.00||500.00||500.00|",
                           "Kamata|2021-03-21|0.00|20|502.74|2.74|506.45|6.45|503.29|3.29"}));
    // The totals take no options and work from the loaded list, so the load has to come first.
    list.LoadPartnerTotals();
    // Legal interest adds up as 5.75 + 3.29 + 2.74 = 11.78 and monthly as 14.92 + 8.28 + 6.45 =
    // 29.65. The days are 30, not the 80 that the three interest rows would give.
    EXPECT_EQ(rows(*list.InterestPartnerTotalCDS, {"Partner", "InterestDays", "InterestAverageDays", "InterestLegalValue",
                                                   "InterestMonthlyValue", "InterestAnnualValue"}),
              QStringList{QStringLiteral("Kamata d.o.o.|30|30|11.78|29.65|14.14")});
}

TEST_F(DebtInterestTest, WrongRateRowStopsTheLoadBeforeTheList)
{
    TInterestList list(*dm);
    list.LoadInterestCDS(options());
    const int before = list.InterestCDS->recordCount();
    const int bad = int(db().insert(QStringLiteral("legalinterestrate"), {{"year", 2021}, {"month", 2}, {"day", 30}, {"interest", 5}}));
    // A new data module, made after the bad row is written, so rates read for the first list
    // cannot serve this load.
    TDebtWizardDM fresh(connection.get());
    TInterestList other(fresh);
    try {
        other.LoadInterestCDS(options());
        ADD_FAILURE() << "loaded with a wrong rate row";
    } catch (const pel::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("(id %1) ima dan 30").arg(bad))) << e.message().toStdString();
    }
    EXPECT_TRUE(other.InterestCDS->isEmpty());
    // The rates table is shared by the suite: if the row stayed, later loads would fail and the
    // wizard test would count two rates.
    db().exec(QStringLiteral("DELETE FROM legalinterestrate WHERE legalinterestrateid = %1").arg(bad));
    EXPECT_EQ(list.InterestCDS->recordCount(), before);
}

TEST_F(DebtInterestTest, WizardShowsTheListTheRatesAndPrintsTheTotals)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    TDebtWizardForm form(*dm, pel::IntfPtr<IConsole>(console.get()));
    form.SetPartner(partner, QStringLiteral("Kamata d.o.o."));
    form.NextButton1->click();
    // The enum value serves as the radio button's index, so the two orders must agree.
    form.DirectionRG->SetItemIndex(dkInterest);
    form.NextButton2->click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.StartDateTS);
    form.StartDateE->setText(QStringLiteral("2021-01-01"));
    form.InterestStartDateE->setText(QStringLiteral("2021-01-01"));
    form.InterestEndDateE->setText(QStringLiteral("2021-03-21"));
    form.InterestRateE->setText(QStringLiteral("2"));
    form.InterestAnnualRateE->setText(QStringLiteral("12"));
    QStringList rateColumns;
    int rateRows = 0;
    // Prepared before the click, because the dialog is modal and the click returns only after it
    // closes. The handler copies what the checks need while the form still exists.
    whenModal<TLegalRatesForm>([&](TLegalRatesForm &f) {
        for (int c = 0; c < f.DBGrid->model()->columnCount(); ++c)
            rateColumns << f.DBGrid->model()->headerData(c, Qt::Horizontal).toString();
        rateRows = f.DBGrid->model()->rowCount();
        f.CloseButton->click();
    });
    form.InterestLegalRatesButton->click();
    EXPECT_EQ(rateColumns, (QStringList{"Godina", "Mesec", "Dan", "Kamatna stopa"}));
    EXPECT_EQ(rateRows, 1);
    form.NextButton3->click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.InterestListTS);
    // The same seven rows as the direct load with options() gives, so the page's texts must turn
    // into equal options.
    EXPECT_EQ(form.Interest->InterestCDS->recordCount(), 7);
    QTableView *before = console->activeGrid;
    form.PrintPartnerTotalButton->click();
    ASSERT_EQ(console->wizardCalls.size(), 1);
    EXPECT_EQ(console->wizardCalls[0].first, QStringLiteral("Štampanje tabele"));
    EXPECT_EQ(console->wizardCalls[0].second, QStringLiteral("title:Kamatni list (od: 2021-01-01  do: 2021-03-21)"));
    // The print works on the console's active grid, so the totals grid takes that place for a
    // while and the former one must be back afterwards.
    EXPECT_EQ(console->activeGrid, before);
    EXPECT_EQ(form.Interest->InterestPartnerTotalCDS->recordCount(), 1);
}
