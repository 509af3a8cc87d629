/*
 * Tests the currency functions and TCurrencyService: display formats, number text from the bank,
 * and the exchange lists held in the database. The first three tests are plain table checks
 * without a database. The others run on CurrencyServiceTest, whose SetUp refills three tables with
 * one small known list and builds the service on them. Each of these tests then changes data
 * through the service or by direct SQL, and checks the outcome by asking the service or by reading
 * the rows back as text through rates(). The expected values therefore depend on the seeded rows,
 * so a change to the seed has to be followed through the tests.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "core/CurrencyRateQuestion.h"
#include "core/CurrencyService.h"
#include "core/CustomDMUnit.h"
#include "platform/Dialogs.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

using namespace document;

namespace {

// Only position "b" puts the sign in front. "e", the unknown "x" and an empty position all put it
// after the number, so a currency with no usable position still gets a format.
TEST(CurrencyFormat, SymbolBeforeOrAfter)
{
    struct Case { const char *shortname, *position, *format; };
    for (const Case &c : {Case{"€", "e", "#,##0.00 €"}, Case{"€", "b", "€ #,##0.00"}, Case{"din.", "x", "#,##0.00 din."},
                          Case{"$", "", "#,##0.00 $"}})
        EXPECT_EQ(CurrencyDisplayFormat(QString::fromUtf8(c.shortname), QLatin1String(c.position)), QString::fromUtf8(c.format))
            << c.shortname << c.position;
}

// The comma is the decimal sign and surrounding spaces are ignored. Text in any other form gives 0
// instead of a partial value: "117.15" is neither 117.15 nor 11715. A result of 0 therefore does
// not tell an unreadable text from a real zero.
TEST(CurrencyFormat, BankNumbers)
{
    struct Case { const char *text; double value; };
    for (const Case &c : {Case{"117,1523", 117.1523}, Case{" 1 ", 1}, Case{"100", 100}, Case{"", 0}, Case{"abc", 0},
                          Case{"1.234,5", 0}, Case{"117.15", 0}, Case{"1,2,3", 0}})
        EXPECT_DOUBLE_EQ(NbsStrToFloat(QLatin1String(c.text)), c.value) << c.text;
}

// In these cases a pair qualifies only when one side is RSD and the other is EUR or USD, in either
// order. EUR with USD has no dinar side and is refused.
TEST(CurrencyFormat, MiddleRatePairs)
{
    struct Case { const char *c1, *c2; bool has; };
    for (const Case &c : {Case{"EUR", "RSD", true}, Case{"RSD", "EUR", true}, Case{"USD", "RSD", true}, Case{"RSD", "USD", true},
                          Case{"CHF", "RSD", false}, Case{"EUR", "USD", false}, Case{"RSD", "RSD", false}, Case{"", "", false}})
        EXPECT_EQ(HasNbsMiddleRate(QLatin1String(c.c1), QLatin1String(c.c2)), c.has) << c.c1 << c.c2;
}

class CurrencyServiceTest : public torvane::test::DatabaseTest
{
protected:
    // Also called directly inside a test to start again from the seed, so it must be repeatable:
    // the old rows are deleted before the fixed ids and codes go in.
    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        for (const char *t : {"currency", "exchangelist", "currencyexchange"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // RSD is the single primary currency and EUR the only one with its sign in front. CHF, JPY
        // and XXX are left out on purpose, since later cases need codes that are not defined.
        db().exec(QStringLiteral("INSERT INTO currency (code, name, shortname, status, position) VALUES"
                                 " ('RSD', 'Dinar', 'din.', 'primary', 'e'), ('EUR', 'Evro', '€', 'standard', 'b'),"
                                 " ('USD', 'Dolar', '$', 'standard', 'e'), ('GBP', 'Funta', '£', 'standard', 'e')"));
        db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, listtype) VALUES (7, 'Prodajna')"));
        // The GBP row is stored the other way round, with dinars on the left and an amount of 100,
        // so a lookup must use both amounts and not just code2amount.
        db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount) VALUES"
                                 " (7, 'EUR', 1, 'RSD', 117), (7, 'USD', 1, 'RSD', 108.123456), (7, 'RSD', 100, 'GBP', 0.75)"));
        svc = std::make_unique<TCurrencyService>(*conn);
    }

    // Returns the rows of one list as text such as "EUR 1 RSD 117". The ordering by both codes
    // makes two lists comparable whatever order their rows were written in.
    QStringList rates(int list)
    {
        QStringList out;
        for (const pel::SqlRow &r : conn->select(
                 QStringLiteral("SELECT code1, code1amount, code2, code2amount FROM currencyexchange WHERE exchangelistid = :l"
                                " ORDER BY code1, code2"),
                 {{QStringLiteral("l"), list}}))
            out << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }

    // Declared before svc, so it is destroyed after the service that was built on it.
    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<TCurrencyService> svc;
};

TEST_F(CurrencyServiceTest, DefaultCurrencyAndFormats)
{
    QString code, format;
    ASSERT_TRUE(svc->DefaultCurrency(code, format));
    EXPECT_EQ(code, QStringLiteral("RSD"));
    EXPECT_EQ(format, QStringLiteral("#,##0.00 din."));
    EXPECT_EQ(svc->CurrFormat(QStringLiteral("EUR")), QStringLiteral("€ #,##0.00"));
    // An unknown code falls back to the plain number format without a sign, while its short name
    // is empty.
    EXPECT_EQ(svc->CurrFormat(QStringLiteral("XXX")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(svc->CurrencyShort(QStringLiteral("USD")), QStringLiteral("$"));
    EXPECT_EQ(svc->CurrencyShort(QStringLiteral("XXX")), QString());

    svc->SetDefaultCurrency(QStringLiteral("EUR"));
    // GROUP_CONCAT joins the codes of all primary rows, so this also fails if the old default RSD
    // kept its status next to EUR.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(code) FROM currency WHERE status = 'primary'")).toString(),
              QStringLiteral("EUR"));
    ASSERT_TRUE(svc->DefaultCurrency(code, format));
    EXPECT_EQ(code, QStringLiteral("EUR"));

    db().exec(QStringLiteral("UPDATE currency SET status = 'standard'"));
    EXPECT_FALSE(svc->DefaultCurrency(code, format));
}

// The rate is the amount of the second currency for one unit of the first: RSD to GBP is 0.75 /
// 100 = 0.0075, and GBP to RSD reads the same row backwards as 100 / 0.75. EUR to USD is not found
// although both have a dinar row, because no cross rate is worked out.
TEST_F(CurrencyServiceTest, RateLookUpServesBothDirections)
{
    struct Case { const char *c1, *c2; bool found; double rate; };
    for (const Case &c : {Case{"EUR", "RSD", true, 117}, Case{"RSD", "EUR", true, 1 / 117.0}, Case{"USD", "RSD", true, 108.123456},
                          Case{"GBP", "RSD", true, 100 / 0.75}, Case{"RSD", "GBP", true, 0.0075}, Case{"EUR", "USD", false, 0},
                          Case{"EUR", "XXX", false, 0}}) {
        // Starts at -1 so that the check for 0 proves a failed lookup resets the output.
        double rate = -1;
        EXPECT_EQ(svc->ExchangeRate(7, QLatin1String(c.c1), QLatin1String(c.c2), rate), c.found) << c.c1 << c.c2;
        EXPECT_NEAR(rate, c.rate, 1e-12) << c.c1 << c.c2;
    }
    double rate = -1;
    EXPECT_FALSE(svc->ExchangeRate(8, QStringLiteral("EUR"), QStringLiteral("RSD"), rate));
    EXPECT_EQ(rate, 0);
}

TEST_F(CurrencyServiceTest, EveryDocumentGetsItsOwnCopy)
{
    const int a = svc->CloneExchangeList(7);
    const int b = svc->CloneExchangeList(7);
    EXPECT_NE(a, b);
    EXPECT_NE(a, 7);
    // The copy does not take over the list type: list 7 has 'Prodajna', the clone has NULL.
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT listtype FROM exchangelist WHERE exchangelistid = :a"),
                             {{QStringLiteral("a"), a}}).isNull());
    EXPECT_EQ(rates(a), rates(7));
    EXPECT_EQ(rates(b), rates(7));
    EXPECT_EQ(rates(a).size(), 3);

    // Changes one copy only; the source and the other copy must still answer 117, which shows that
    // no rows are shared.
    conn->exec(QStringLiteral("UPDATE currencyexchange SET code2amount = 120 WHERE exchangelistid = :a AND code1 = 'EUR'"),
               {{QStringLiteral("a"), a}});
    double rate = 0;
    ASSERT_TRUE(svc->ExchangeRate(7, QStringLiteral("EUR"), QStringLiteral("RSD"), rate));
    EXPECT_EQ(rate, 117);
    ASSERT_TRUE(svc->ExchangeRate(b, QStringLiteral("EUR"), QStringLiteral("RSD"), rate));
    EXPECT_EQ(rate, 117);
    ASSERT_TRUE(svc->ExchangeRate(a, QStringLiteral("EUR"), QStringLiteral("RSD"), rate));
    EXPECT_EQ(rate, 120);

    // A copy of an empty list is an empty private list.
    const int c = svc->CloneExchangeList(99);
    EXPECT_TRUE(rates(c).isEmpty());
    // The header row is created even when there are no rates to copy, so the returned id names an
    // existing list.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM exchangelist WHERE exchangelistid = :c"),
                           {{QStringLiteral("c"), c}}).toInt(), 1);
}

TEST_F(CurrencyServiceTest, BankRatesReplaceTheListOrNothing)
{
    const QStringList before = rates(7);
    struct Case
    {
        const char *name;
        QList<NbsRate> input;
        const char *error; // empty: accepted
        // Compared only when error is empty; a refused case is compared with the seeded rows
        // instead.
        QStringList after;
    };
    // An accepted input replaces the whole list, so the old GBP row vanishes when the bank sends
    // no GBP. Codes without a currency row, such as CHF and JPY, are ignored. An empty rate only
    // skips its currency, but "n/a", "0,00" or a parity of "x" refuses the entire input, including
    // the readable EUR rate beside it.
    const QList<Case> cases = {
        {"comma rates; GBP absent; CHF unknown", {{"EUR", "1", "117,1523"}, {"USD", "1", "108,5"}, {"CHF", "1", "120,1"}}, "",
         {"EUR 1 RSD 117.1523", "USD 1 RSD 108.5"}},
        {"parity other than one", {{"EUR", "1", "117,2"}, {"JPY", "100", "72,5"}, {"GBP", "1", " 140,25 "}}, "",
         {"EUR 1 RSD 117.2", "GBP 1 RSD 140.25"}},
        {"a rate without a middle value gets no row", {{"EUR", "1", ""}, {"USD", "1", "108"}}, "", {"USD 1 RSD 108"}},
        {"an unreadable rate is never written as 0", {{"EUR", "1", "117,1"}, {"USD", "1", "n/a"}, {"GBP", "1", "0,00"}},
         "Kurs nije ispravno pročitan za monete: GBP, USD. Kursna lista nije promenjena.", {}},
        {"an unreadable parity", {{"EUR", "x", "117,1"}}, "Kurs nije ispravno pročitan za monete: EUR. Kursna lista nije promenjena.", {}},
        {"a list with nothing for us", {{"CHF", "1", "120,1"}},
         "Učitana kursna lista nema nijedan kurs za definisane monete. Kursna lista nije promenjena.", {}},
        {"an empty list", {}, "Učitana kursna lista nema nijedan kurs za definisane monete. Kursna lista nije promenjena.", {}},
    };
    for (const Case &c : cases) {
        // Restores the seed for each case; otherwise the rows of an accepted case would remain and
        // a later refused case could not match before.
        SetUp();
        std::string error;
        try {
            svc->ReplaceWithNbsRates(7, c.input);
        } catch (const pel::Error &e) {
            error = e.message().toStdString();
        }
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(rates(7), *c.error ? before : c.after) << c.name;
    }
}

TEST_F(CurrencyServiceTest, RefusedWriteLeavesTheListAsItWas)
{
    const QStringList before = rates(7);
    // The second rate overflows the amount column: the server refuses it after the first went in.
    EXPECT_THROW(svc->ReplaceWithNbsRates(7, {{"EUR", "1", "117,1"}, {"USD", "1", "99999999999999999,5"}}), pel::Error);
    EXPECT_EQ(rates(7), before);
    // The failed write must also close its transaction, or later statements would run inside it.
    EXPECT_EQ(conn->transactionDepth(), 0);

    // The bank's rates are dinar rates: never written against another default currency.
    svc->SetDefaultCurrency(QStringLiteral("EUR"));
    // The message is checked as well as the throw, hence try and catch; ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        svc->ReplaceWithNbsRates(7, {{"USD", "1", "108,1"}});
        ADD_FAILURE() << "euro as the default currency";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Kursna lista NBS sadrži kurseve prema dinaru (RSD), a podrazumevana moneta je "
                                              "EUR. Kursna lista nije promenjena."));
    }
    EXPECT_EQ(rates(7), before);

    db().exec(QStringLiteral("UPDATE currency SET status = 'standard'"));
    try {
        svc->ReplaceWithNbsRates(7, {{"EUR", "1", "117,1"}});
        ADD_FAILURE() << "no default currency";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Morate najpre definisati podrazumevanu monetu."));
    }
    EXPECT_EQ(rates(7), before);
}

TEST_F(CurrencyServiceTest, MiddleRatesUpdateEuroAndDollarRowsOnly)
{
    // Adds a EUR row with dinars on the left, a CHF row that must stay untouched, and a second
    // list that must not be affected.
    db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount) VALUES"
                             " (7, 'RSD', 2, 'EUR', 3), (7, 'CHF', 1, 'RSD', 120), (8, 'EUR', 1, 'RSD', 110)"));
    struct Case { double eur, usd; int changed; QStringList after; };
    // The cases run in sequence on the same rows, so the second one still expects the 117.25
    // written by the first. That first case changes three rows: EUR to RSD, RSD to EUR and USD to
    // RSD. In the reversed row the dinar amount goes from 2 to 117.25 and the 3 stays.
    const QList<Case> cases = {
        {117.25, 108.5, 3,
         {"CHF 1 RSD 120", "EUR 1 RSD 117.25", "RSD 117.25 EUR 3", "RSD 100 GBP 0.75", "USD 1 RSD 108.5"}},
        // A rate that was not read (0) leaves its rows alone.
        {0, 109, 1,
         {"CHF 1 RSD 120", "EUR 1 RSD 117.25", "RSD 117.25 EUR 3", "RSD 100 GBP 0.75", "USD 1 RSD 109"}},
        {0, 0, 0,
         {"CHF 1 RSD 120", "EUR 1 RSD 117.25", "RSD 117.25 EUR 3", "RSD 100 GBP 0.75", "USD 1 RSD 109"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(svc->ApplyMiddleRates(7, c.eur, c.usd), c.changed) << c.eur << " " << c.usd;
        EXPECT_EQ(rates(7), c.after) << c.eur << " " << c.usd;
    }
    double rate = 0;
    ASSERT_TRUE(svc->ExchangeRate(8, QStringLiteral("EUR"), QStringLiteral("RSD"), rate));
    EXPECT_EQ(rate, 110);
}

TEST_F(CurrencyServiceTest, MissingRateAsksUntilEnteredOrCancelled)
{
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    int shown = 0;
    // Plays the part of the user entering the missing rate: it inserts the CHF row that the next
    // lookup finds, and counts how often it was called.
    auto enterRate = [&] {
        ++shown;
        conn->exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                                  " VALUES (7, 'CHF', 1, 'RSD', 125)"));
    };
    EXPECT_EQ(RequireExchangeRate(*svc, 7, QStringLiteral("RSD"), QStringLiteral("EUR"), enterRate), 1 / 117.0);
    // A rate that exists, here read in reverse from the EUR row, is returned without asking.
    EXPECT_TRUE(dialogs.calls().isEmpty());

    // Cancelling ends in EAbort before the entry callback runs, so the CHF rate is still missing
    // for the next call.
    dialogs.answer(pel::mrCancel);
    EXPECT_THROW(RequireExchangeRate(*svc, 7, QStringLiteral("CHF"), QStringLiteral("RSD"), enterRate), EAbort);
    EXPECT_EQ(shown, 0);

    dialogs.answer(pel::mrOk);
    EXPECT_EQ(RequireExchangeRate(*svc, 7, QStringLiteral("CHF"), QStringLiteral("RSD"), enterRate), 125);
    EXPECT_EQ(shown, 1);
    // One message from the cancelled call and one from the accepted call: once the rate is
    // entered, the question is not repeated.
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("Morate definisati odnos za CHF i RSD monete."),
                                               QStringLiteral("Morate definisati odnos za CHF i RSD monete.")}));
}

} // namespace
