// The bank module's work over a real database: account numbers, numbering, balances, the
// inversion of a statement, the list and search texts and the VAT arithmetic.

#include "BankFixture.h"
#include "BankServices.h"

using namespace bank;

TEST(BankAccountForm, NormalFormOfAccountNumbers)
{
    // From 18 digits up, the first three digits stay and the rest loses its leading zeros: 160 and
    // 000000012345678 give 16012345678. Dashes and letters drop out, so text without digits gives
    // an empty string.
    const struct { const char *in, *out; } cases[] = {
        {"160-0000000123456-78", "16012345678"},
        {"160000000012345678", "16012345678"},
        {"160-0000000000000-00", "1600"},    // a tail of zeros keeps one
        {"12-345", "12345"},                  // fewer than 18 digits stay as they are
        {"racun", ""},
        {"", ""},
        {"205-0000000000001-0099", "20510099"}, // 20 digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountNormalForm(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(BankVAT, RateEntryAndAmounts)
{
    // Both ends of the range 0 to 100 are accepted, and a decimal comma is read: "10,5" gives
    // 10.5. Empty text and words are refused, not taken as 0.
    const struct { const char *text; bool ok; double rate; } rates[] = {
        {"0", true, 0}, {"100", true, 100}, {"20", true, 20}, {"10,5", true, 10.5},
        {"-1", false, 0}, {"100.01", false, 0}, {"dvadeset", false, 0}, {"", false, 0},
    };
    for (const auto &r : rates) {
        // No row expects -7, so a call that reports success without writing the rate fails the
        // comparison below.
        double rate = -7;
        EXPECT_EQ(ParseVATRate(QString::fromUtf8(r.text), rate), r.ok) << r.text;
        if (r.ok)
            EXPECT_DOUBLE_EQ(rate, r.rate) << r.text;
    }
    // The VAT is the part already contained in the gross amount: 120 * 20 / 120 = 20.
    EXPECT_DOUBLE_EQ(VATFromGross(120, 20), 20);
    EXPECT_DOUBLE_EQ(VATFromGross(100, 0), 0);
    // 10 * 18 / 118 = 1.5254..., which is rounded to 1.53.
    EXPECT_DOUBLE_EQ(VATFromGross(10, 18), 1.53);
    // value + VAT against the paid amount, to the cent
    EXPECT_TRUE(SameToTheCent(0.1 + 0.2, 0.3));
    EXPECT_TRUE(SameToTheCent(83.33 + 16.67, 100));
    EXPECT_FALSE(SameToTheCent(100.01, 100));
}

class BankServicesTest : public BankTest
{
};

TEST_F(BankServicesTest, StoredNormalFormAgreesWithTheProgramAndLooksUpByIndex)
{
    // The first two are one account in two spellings, both with the normal form 16012345678. The
    // last two hold no digits.
    const QStringList numbers{QStringLiteral("160-0000000123456-78"), QStringLiteral("160000000012345678"),
                              QStringLiteral("160 0000000000000 00"), QStringLiteral("12-345"), QStringLiteral("bez cifara"),
                              QString()};
    for (const QString &n : numbers)
        account(n);
    // The stored accountnorm and AccountNormalForm follow the same rule and have to change
    // together, or a lookup by normal form would miss stored accounts.
    for (const pel::SqlRow &r : conn().select(QStringLiteral("SELECT account, accountnorm FROM bankaccount")))
        EXPECT_EQ(r[1].toString(), AccountNormalForm(r[0].toString())) << r[0].toString().toStdString();

    TAccountDirectory dir(conn());
    // Short forms are compared as typed: 11 digits equal the normal form of the long ones.
    EXPECT_EQ(dir.Matches(QStringLiteral("160-12345678")).size(), 2);
    EXPECT_EQ(dir.Matches(QStringLiteral("160-12345679")).size(), 0);
    // 18 digits again, with the dash in another place: only the digits count, so both spellings
    // are found.
    EXPECT_EQ(dir.Matches(QStringLiteral("1600000000123456-78")).size(), 2);
    EXPECT_EQ(dir.Matches(QStringLiteral("12345")).size(), 1);
    // An account without digits never matches, even the stored ones without digits.
    EXPECT_TRUE(dir.Matches(QString()).isEmpty());
    EXPECT_TRUE(dir.Matches(QStringLiteral("---")).isEmpty());

    // The LEFT JOIN makes bankaccount the table read first, so row 0 of the plan is the one that
    // tells how the account is looked up.
    const pel::SqlRows plan = conn().select(QStringLiteral("EXPLAIN SELECT ba.bankaccountid FROM bankaccount AS ba LEFT JOIN "
                                                           "partner AS p ON ba.partnerid = p.partnerid WHERE ba.accountnorm = "
                                                           "'16012345678'"));
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_EQ(plan.value(0, QStringLiteral("key")).toString(), QStringLiteral("bankaccount_accountnorm"));

    // ByName compares the text as stored and gives -1 when nothing fits, while Matches above finds
    // this same account by "12345".
    EXPECT_GT(dir.ByName(QStringLiteral("12-345")), 0);
    EXPECT_EQ(dir.ByName(QStringLiteral("12345")), -1); // exact text only
}

TEST_F(BankServicesTest, StatementAndCashOrderNumbersAndBalances)
{
    const int a = account(QStringLiteral("111"));
    const int b = account(QStringLiteral("222"));
    // Four statements in 2024, from 2024-01-10 to 2024-04-10, make 5 the next number. The one from
    // 2023 and the one of account b must not raise it.
    for (int i = 0; i < 4; ++i)
        statement(a, QStringLiteral("2024-0%1-10").arg(i + 1));
    statement(a, QStringLiteral("2023-12-31"));
    statement(b, QStringLiteral("2024-05-05"));
    TStatementNumbers n(conn());
    EXPECT_EQ(n.StatementNumber(a, 2024), 5);
    EXPECT_EQ(n.StatementNumber(a, 2025), 1);

    const int day = statement(a, QStringLiteral("2024-06-01"), QStringLiteral("B"));
    EXPECT_EQ(n.CashErrandNumber(a, 2024, true), 1);
    EXPECT_EQ(n.CashErrandNumber(a, 2024, false), 1);
    const int in = item(day, 10, 0);
    // Setting 7 by hand leaves a gap, which tells the highest number plus one (8) from a count
    // plus one (2).
    db().exec(QStringLiteral("UPDATE bankstatementitem SET casherrandnumber = 7 WHERE bankstatementitemid = %1").arg(in));
    const int out = item(day, 0, 4);
    db().exec(QStringLiteral("UPDATE bankstatementitem SET casherrandnumber = 2 WHERE bankstatementitemid = %1").arg(out));
    EXPECT_EQ(n.CashErrandNumber(a, 2024, true), 8);
    EXPECT_EQ(n.CashErrandNumber(a, 2024, false), 3); // payouts count apart from income
    EXPECT_EQ(n.CashErrandNumber(a, 2023, true), 1);

    // Items dated on the asked day are left out, so the balance before June 1 is 0; a day later it
    // is 10 - 4 = 6.
    EXPECT_DOUBLE_EQ(n.PrevBalance(a, QDate(2024, 6, 1)), 0);
    EXPECT_DOUBLE_EQ(n.PrevBalance(a, QDate(2024, 6, 2)), 6);
    EXPECT_DOUBLE_EQ(n.PrevBalance(b, QDate(2030, 1, 1)), 0);
}

TEST_F(BankServicesTest, InversionSwapsEveryItemOnce)
{
    const int a = account(QStringLiteral("111"));
    const int s = statement(a, QStringLiteral("2024-01-01"));
    // One item of each kind in the same statement: an item swapped twice would come back with its
    // old amounts, 5 and 0 here.
    const int i1 = item(s, 5, 0);
    const int i2 = item(s, 0, 7.25);
    // A second statement of the same account shows that the inversion is bound to the statement,
    // not to the account.
    const int other = statement(a, QStringLiteral("2024-01-02"));
    const int i3 = item(other, 0, 3);
    TStatementChecks(conn()).InverseBankStatement(s);
    const auto amounts = [&](int id) {
        const pel::SqlRows r = conn().select(
            QStringLiteral("SELECT credit, debit FROM bankstatementitem WHERE bankstatementitemid = %1").arg(id));
        return qMakePair(r.value(0, 0).toDouble(), r.value(0, 1).toDouble());
    };
    EXPECT_EQ(amounts(i1), qMakePair(0.0, 5.0));
    EXPECT_EQ(amounts(i2), qMakePair(7.25, 0.0));
    EXPECT_EQ(amounts(i3), qMakePair(0.0, 3.0));

    // Without items paying out, every credit turns into a debit.
    const int s2 = statement(a, QStringLiteral("2024-01-03"));
    const int i4 = item(s2, 9, 0);
    TStatementChecks(conn()).InverseBankStatement(s2);
    EXPECT_EQ(amounts(i4), qMakePair(0.0, 9.0));
}

TEST_F(BankServicesTest, SearchTexts)
{
    StatementSearch s;
    s.DateFrom = QStringLiteral("2024-01-01");
    s.BankAccount = QStringLiteral("222");
    s.TypeCaption = QStringLiteral("Dnevnik blagajne");
    const QString list = StatementListSQL(conn(), s, QString());
    // Only the end of the text is compared, so the column list may change, but the order of the
    // conditions may not: type, date, account. The caption is turned into the stored type 'B'.
    EXPECT_TRUE(list.endsWith(QStringLiteral("WHERE bs.statementtype = 'B' AND bs.statementdate >= '2024-01-01' AND "
                                             "ba.account = '222'")))
        << list.toStdString();
    // The workstation's account wins over the chosen one.
    EXPECT_TRUE(StatementListSQL(conn(), s, QStringLiteral("111")).endsWith(QStringLiteral("ba.account = '111'")));
    EXPECT_FALSE(StatementListSQL(conn(), {}, QString()).contains(QStringLiteral("WHERE")));

    // The text is split at the first dash: "R-2010-7" gives type R and number 2010-7. Without a
    // dash there is no condition at all, and an empty type before the dash leaves only the number.
    const struct { const char *document, *tail; } docs[] = {
        {"R-2010-7", " WHERE d.documenttype = 'R' AND d.number = '2010-7'"},
        {"R", ""},
        {"-15", " WHERE d.number = '15'"},
    };
    for (const auto &d : docs) {
        ItemSearch i;
        i.Document = QString::fromUtf8(d.document);
        EXPECT_EQ(ItemSearchSQL(conn(), i, QString()), QString::fromUtf8(ITEM_SEARCH_SELECT) + QString::fromUtf8(d.tail))
            << d.document;
    }
    // Values are quoted: a partner name with an apostrophe finds its items and nothing else.
    const int partner = static_cast<int>(db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("O'Petar")}}));
    const int s1 = statement(account(QStringLiteral("1")), QStringLiteral("2024-01-01"));
    item(s1, 1, 0, {}, partner);
    item(s1, 2, 0);
    // Both items get the same model, so the partner condition alone must bring the result down to
    // one.
    db().exec(QStringLiteral("UPDATE bankstatementitem SET model = '97'"));
    ItemSearch p;
    p.Partner = QStringLiteral("O'Pe");
    p.Model = QStringLiteral("97");
    EXPECT_EQ(conn().select(ItemSearchSQL(conn(), p, QString())).size(), 1);
    // The whole text has to be compared as one name. If its quotes ended the value, the OR would
    // be true for each row and both items would come back.
    p.Partner = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(conn().select(ItemSearchSQL(conn(), p, QString())).size(), 0);
}
