// The module's work without widgets: the search statement, the barcode, the balance and the
// reserved values, the category-term answers.

#include <QDate>

#include "PartnerFixture.h"
#include "TestDatabase.h"

#include "PartnerCategoryPrUnit.h"
#include "PartnerServices.h"
#include "core/PelUtils.h"
#include "platform/Errors.h"

using namespace partner;

// Every case compares the whole statement, so both the wording and the order of the conditions are
// fixed. The expected text is only the part after the base SELECT, and a search without keys must
// add nothing at all.
TEST(PartnerSearchSQLTest, ConditionsFollowTheKeys)
{
    const QString base = PartnerSelectSQL();
    struct Case
    {
        TPartnerSearch search;
        QString defaultType;
        QString where;
    };
    TPartnerSearch name;
    name.Name = QStringLiteral("Be");
    TPartnerSearch type;
    type.Type = QStringLiteral("Dob");
    TPartnerSearch inactive;
    inactive.Active = QStringLiteral("Neaktivan");
    TPartnerSearch active;
    active.Active = QStringLiteral("Aktivan");
    TPartnerSearch literal;
    // Holds both LIKE wildcards and a quote. In the finished SQL, % and _ each carry two
    // backslashes, one used up by the string literal and one by LIKE, so they match as plain
    // characters. The quote needs just one, and the only live wildcard is the % added at the end.
    literal.City = QStringLiteral("50%_'x");
    TPartnerSearch account;
    account.BankAccount = QStringLiteral("160-");
    TPartnerSearch several;
    several.Code = QStringLiteral("101");
    // The spaces around 42 must vanish and the number must appear unquoted. The three keys are set
    // in another order than the one expected, as the conditions follow the builder's order: code,
    // last name, then id.
    several.PartnerID = QStringLiteral(" 42 ");
    several.ResponsibleLastName = QStringLiteral("Pe");
    const Case cases[] = {
        {{}, {}, QString()},
        {name, {}, QStringLiteral(" WHERE p.name LIKE 'Be%'")},
        {type, {}, QStringLiteral(" WHERE p.partnertype LIKE 'Dob%'")},
        // the workstation's default type wins over what the key holds, also when it is empty
        {type, QStringLiteral("Kup"), QStringLiteral(" WHERE p.partnertype LIKE 'Kup%'")},
        {{}, QStringLiteral("Kup"), QStringLiteral(" WHERE p.partnertype LIKE 'Kup%'")},
        {inactive, {}, QStringLiteral(" WHERE p.active = 'n'")},
        {active, {}, QStringLiteral(" WHERE p.active <> 'n'")},
        {literal, {}, QStringLiteral(" WHERE p.city LIKE '50\\\\%\\\\_\\'x%'")},
        {account, {},
         QStringLiteral(" WHERE EXISTS (SELECT 1 FROM bankaccount b WHERE b.partnerid = p.partnerid AND b.account LIKE '160-%')")},
        {several, {}, QStringLiteral(" WHERE p.code = '101' AND u.lastname LIKE 'Pe%' AND p.partnerid = 42")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PartnerSearchSQL(c.search, c.defaultType), base + c.where) << c.where.toStdString();

    // Text that is not a whole number must throw instead of reaching the statement or being read
    // as 12.
    TPartnerSearch badId;
    badId.PartnerID = QStringLiteral("12a");
    EXPECT_THROW(PartnerSearchSQL(badId, {}), pel::Error);
}

TEST(PartnerServicesTest, SmallRules)
{
    // Empty parts keep their separators: no code leaves one leading space, and the three missing
    // parts after the street leave three trailing ones.
    EXPECT_EQ(DeliveryAddressText({}, QStringLiteral("Glavna 1"), {}, {}, {}), QStringLiteral(" Glavna 1   "));
    EXPECT_EQ(DeliveryAddressText(QStringLiteral("K1"), QStringLiteral("Glavna 1"), QStringLiteral("11000"),
                                  QStringLiteral("Beograd"), QStringLiteral("Sever")),
              QStringLiteral("K1 Glavna 1 11000 Beograd Sever"));

    struct Open
    {
        double R, N, A, open;
    };
    // The open part follows A, not N: R 10, N 4, A 6 leaves 4. Going past the reservation gives 0,
    // so R 10 with A 12 is not -2. Negative reservations work the same way, -5 with -2 leaving -3,
    // and the tiny fraction in 2.0004 must not survive.
    for (const Open &o : {Open{10, 4, 4, 6}, Open{10, 10, 12, 0}, Open{10, 4, 6, 4}, Open{-5, -2, -2, -3},
                          Open{-5, -5, -5, 0}, Open{2.0004, 0, 0, 2}})
        EXPECT_DOUBLE_EQ(OpenReservedQuantity(o.R, o.N, o.A), o.open) << o.R << " " << o.N << " " << o.A;

    // Earlier years net to a debit of 100; this year debits 50 and credits 30.
    TPartnerTraffic t;
    // Index 0 holds the earlier years and index 1 the current one.
    t.DocDebit[0] = 130;
    t.BankCredit[0] = 30;
    t.DocDebit[1] = 40;
    t.BankDebit[1] = 10;
    t.DocCredit[1] = 30;
    // With true the earlier years enter as one net figure: 130 - 30 = 100 goes to the debit side,
    // 100 + 40 + 10 = 150, and the credit keeps only this year's 30.
    TPartnerBalance b = SplitBalance(t, true);
    EXPECT_DOUBLE_EQ(b.Debit, 150);
    EXPECT_DOUBLE_EQ(b.Credit, 30);
    // With false nothing is netted and both years are added per side: 130 + 40 + 10 = 180 debit,
    // 30 + 30 = 60 credit.
    b = SplitBalance(t, false);
    EXPECT_DOUBLE_EQ(b.Debit, 180);
    EXPECT_DOUBLE_EQ(b.Credit, 60);
    // Now the earlier years net to 130 - 230 = -100, so 100 joins the credit side, 100 + 30 = 130,
    // and the debit is this year's 50 alone.
    t.BankCredit[0] = 230; // an opening credit lands on the credit side
    b = SplitBalance(t, true);
    EXPECT_DOUBLE_EQ(b.Debit, 50);
    EXPECT_DOUBLE_EQ(b.Credit, 130);

    struct Answer
    {
        const char *text;
        bool ok;
    };
    // A rebate is accepted from 0 up to but not including 100, with a decimal comma; empty text is
    // refused, not taken as 0.
    double rebate = -1;
    for (const Answer &a : {Answer{"0", true}, Answer{"99,99", true}, Answer{"100", false}, Answer{"-1", false},
                            Answer{"abc", false}, Answer{"", false}})
        EXPECT_EQ(ReadCategoryRebate(QString::fromUtf8(a.text), rebate), a.ok) << a.text;
    // Days must be a whole number from 0 up, so "1,5" is refused although a rebate may have
    // decimals.
    int days = -1;
    for (const Answer &a : {Answer{"0", true}, Answer{"30", true}, Answer{"-1", false}, Answer{"x", false},
                            Answer{"1,5", false}})
        EXPECT_EQ(ReadCategoryValuteDays(QString::fromUtf8(a.text), days), a.ok) << a.text;
}

// Gives the tests that need the database a suite name of their own over the shared fixture.
class PartnerDbServicesTest : public PartnerTest
{
};

TEST_F(PartnerDbServicesTest, BarcodeIsNeverGivenTwice)
{
    // The expected numbers depend on what the table holds, so it has to start empty.
    db().exec(QStringLiteral("DELETE FROM partnerdetail"));
    // 41 stored barcodes (none internal): the next is number 42.
    for (int i = 1; i <= 41; ++i)
        db().exec(QStringLiteral("INSERT INTO partnerdetail (partnerid, barcode) VALUES (%1, 'X%1')").arg(100000 + i));
    // The twelve digits are a leading 2 and the running number; the helper adds the check digit.
    // By the EAN-13 rule the weighted sum is 2 + 4 + 2 x 3 = 12, so the check digit is 8 and the
    // code 2000000000428.
    const QString expected = Barcode12ToEan13(QStringLiteral("200000000042"));
    // Checked first, because a helper that gave an empty text would otherwise only be compared
    // with itself.
    ASSERT_EQ(expected.size(), 13);
    EXPECT_EQ(dm->GetNewPartnerBarcode(), expected);

    // Internal codes 42 and 43 given, then two other rows deleted: counting alone would give 42
    // again; the next unused number is 44.
    db().exec(QStringLiteral("INSERT INTO partnerdetail (partnerid, barcode) VALUES (200001, '%1'), (200002, '%2')")
                  .arg(expected, Barcode12ToEan13(QStringLiteral("200000000043"))));
    db().exec(QStringLiteral("DELETE FROM partnerdetail WHERE barcode IN ('X1', 'X2')"));
    EXPECT_EQ(dm->GetNewPartnerBarcode(), Barcode12ToEan13(QStringLiteral("200000000044")));
    // With no rows left the numbering starts again from 1.
    db().exec(QStringLiteral("DELETE FROM partnerdetail"));
    EXPECT_EQ(dm->GetNewPartnerBarcode(), Barcode12ToEan13(QStringLiteral("200000000001")));
}

TEST_F(PartnerDbServicesTest, BalanceSplitsTheYearsInTwoStatements)
{
    const int id = addPartner(QStringLiteral("Saldo d.o.o."));
    const int year = QDate::currentDate().year();
    const QString last = QStringLiteral("%1-06-30").arg(year - 1);
    const QString now = QStringLiteral("%1-01-15").arg(year);
    // arg() fills the lowest markers still open, so the calls must keep this order: the first
    // takes %1 and %2, the id %3, the last %4 and %5. extra is the charge type and adds both its
    // column and its value. The returned id relies on the new document having the highest one.
    auto doc = [&](const char *type, const QString &date, const QString &extra = {}) {
        db().exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate, statement%1) "
                                 "VALUES ('%2', 'p', %3, '%4', 'n'%5)")
                      .arg(extra.isEmpty() ? QString() : QStringLiteral(", documentchargetypeid"), QLatin1String(type))
                      .arg(id)
                      .arg(date, extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
        return db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
    };
    // values must follow the column list: quantity, price, rebate, rebate type, input tax, tax,
    // item value.
    auto item = [&](int docId, const QString &values) {
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, quantity, price, rebate, rebatetype, intax, "
                                 "taxvalue, itemvalue) VALUES (%1, %2)")
                      .arg(docId)
                      .arg(values));
    };
    // Last year: a sale R of 100 with 20% tax (debit 120), a receipt K of 2 x 50 less 10% with
    // 20% input tax (credit 108), a bank payment of 12 (credit) -> opening 0.
    item(doc("R", last), QStringLiteral("1, 100, 0, 'P', 0, 20, 100"));
    // Worked out from price and quantity, not from the item value, which is 0 here: 2 x 50 = 100,
    // less 10% is 90, plus 20% is 108.
    item(doc("K", last), QStringLiteral("2, 50, 10, 'P', 20, 0, 0"));
    // A K item with an unknown rebate type adds nothing.
    item(doc("K", last), QStringLiteral("1, 999, 0, 'X', 0, 0, 0"));
    db().exec(QStringLiteral("INSERT INTO bankstatement (statementdate) VALUES ('%1')").arg(last));
    int bs = db().scalar(QStringLiteral("SELECT MAX(bankstatementid) FROM bankstatement")).toInt();
    db().exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, partnerid, credit) VALUES (%1, %2, 12)").arg(bs).arg(id));
    // This year: a cost Z of type 4 (credit 50 with 0% tax), a sale of 30.5 (debit), a bank
    // debit of 5, and an unregistered sale that counts for nothing.
    item(doc("Z", now, QStringLiteral("4")), QStringLiteral("1, 0, 0, 'P', 0, 0, 50"));
    item(doc("R", now), QStringLiteral("1, 30.5, 0, 'P', 0, 0, 30.5"));
    db().exec(QStringLiteral("INSERT INTO bankstatement (statementdate) VALUES ('%1')").arg(now));
    bs = db().scalar(QStringLiteral("SELECT MAX(bankstatementid) FROM bankstatement")).toInt();
    db().exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, partnerid, debit) VALUES (%1, %2, 5)").arg(bs).arg(id));
    // Differs from the doc helper in its status, 'n' instead of 'p'; its 1000 must not show up in
    // any sum below.
    db().exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate) VALUES ('R', 'n', %1, '%2')")
                  .arg(id)
                  .arg(now));
    item(db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt(), QStringLiteral("1, 1000, 0, 'P', 0, 0, 1000"));

    TPartnerBalanceCalc calc(*connection);
    // Started after the test data is in and read right after Traffic(), so it counts the
    // statements of that one call.
    torvane::test::StatementCounter counter(db().connection());
    const TPartnerTraffic t = calc.Traffic(id, QDate::currentDate());
    EXPECT_EQ(counter.count(), 2);
    EXPECT_DOUBLE_EQ(t.DocDebit[0], 120);
    EXPECT_DOUBLE_EQ(t.DocCredit[0], 108);
    EXPECT_DOUBLE_EQ(t.BankCredit[0], 12);
    EXPECT_DOUBLE_EQ(t.DocCredit[1], -50);
    EXPECT_DOUBLE_EQ(t.DocDebit[1], 30.5);
    EXPECT_DOUBLE_EQ(t.BankDebit[1], 5);

    // The opening is 120 - 108 - 12 = 0 and adds to neither side. What remains is this year: 30.5
    // + 5 = 35.5 debit, and the -50 of the cost document as credit.
    const TPartnerBalance b = calc.Balance(id);
    EXPECT_DOUBLE_EQ(b.Debit, 35.5);
    EXPECT_DOUBLE_EQ(b.Credit, -50);
    // Id 0 belongs to no partner here and must give a zero balance.
    EXPECT_DOUBLE_EQ(calc.Balance(0).Debit, 0);
}

TEST_F(PartnerDbServicesTest, ReservedAndReverseValuesInTwoStatements)
{
    const int id = addPartner(QStringLiteral("Rezervacije a.d."));
    // extra fills two columns at once, the reservation's id and the return flag, as in "17, 'n'".
    // Without it the document is tied to no reservation.
    auto doc = [&](const char *type, const QString &extra = {}) {
        db().exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate%1) VALUES ('%2', 'p', %3, CURDATE()%4)")
                      .arg(extra.isEmpty() ? QString() : QStringLiteral(", reservationid, docreturn"), QLatin1String(type))
                      .arg(id)
                      .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
        return db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
    };
    // The tax is fixed at 20, so each value below counts 1.2 times in the results.
    auto item = [&](int docId, int product, double q, double value) {
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, quantity, itemvalue, taxvalue) VALUES (%1, %2, %3, %4, 20)")
                      .arg(docId)
                      .arg(product)
                      .arg(q)
                      .arg(value));
    };
    // Reservation: 10 of product 1 worth 100 (+20% = 120), 4 of product 2 worth 40 (48).
    const int e = doc("E");
    item(e, 1, 10, 100);
    item(e, 2, 4, 40);
    // Realised: 4 of product 1, and a return of 1 that does not count as realised without returns.
    item(doc("R", QStringLiteral("%1, 'n'").arg(e)), 1, 4, 40);
    // The return lowers the quantity realised with returns to 4 - 1 = 3, while the one without
    // returns stays 4. That difference makes 7 pieces open instead of 6.
    item(doc("R", QStringLiteral("%1, 'y'").arg(e)), 1, -1, -10);
    // All of product 2.
    item(doc("R", QStringLiteral("%1, 'n'").arg(e)), 2, 4, 40);
    // On reverse: 2 pieces worth 30 (36), nothing back.
    item(doc("S"), 3, 2, 30);

    TPartnerBalanceCalc calc(*connection);
    torvane::test::StatementCounter counter(db().connection());
    const TPartnerResRev r = calc.ResRev(id);
    EXPECT_EQ(counter.count(), 2);
    // Product 1: R 10, N 4, A 3 -> open 7 -> 120 / 10 * 7 = 84; product 2 fully realised.
    EXPECT_NEAR(r.Reserved, 84, 1e-9);
    // Only the S document counts here: 30 x 1.2 = 36.
    EXPECT_NEAR(r.Reverse, 36, 1e-9);
}
