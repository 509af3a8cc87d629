// Balances of the partners at a date: the list against sums worked out by hand, the threshold,
// both passes, the type, and the form over it.

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "PartnerFixture.h"
#include "TestDatabase.h"

#include "PartnerBalanceList.h"
#include "PartnerBalanceUnit.h"
#include "PartnerResourceStrings.h"
#include "core/DBIniFiles.h"
#include "platform/Format.h"
#include "platform/MemTable.h"

using namespace partner;

namespace {

// Fixed, so that the expected sums don't depend on the day of the run; the rows below are placed
// on both sides of it.
const QDate kDate(2026, 6, 30);

} // namespace

class PartnerBalanceTest : public PartnerTest
{
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        // Item rows go before the documents, statements and partners they refer to. Only the
        // partners added below can then appear in a result.
        for (const char *t : {"documentitem", "document", "bankstatementitem", "bankstatement", "partner"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Alfa: a sale of 100 + 20% tax before the date, paid 10; a later sale, a later payment
        // and an unregistered sale count for nothing.
        const int alfa = addPartner(QStringLiteral("Alfa"));
        // The values follow the column list in item(): quantity 1, price 100, tax value 20, item
        // value 100. The expected debit is 100 + 20 = 120, and the payment of 10 leaves 110.
        item(doc("R", alfa, "2026-05-01"), "1, 100, 0, 'P', 0, 20, 100");
        item(doc("R", alfa, "2026-07-05"), "1, 1000, 0, 'P', 0, 0, 1000");
        item(doc("R", alfa, "2026-05-02", "n"), "1, 500, 0, 'P', 0, 0, 500");
        bank(alfa, "2026-06-01", 0, 10);
        bank(alfa, "2026-07-01", 0, 999);
        // Beta: sale and payment cancel out.
        const int beta = addPartner(QStringLiteral("Beta"));
        // The balance is 100 - 100 = 0, so Beta is missing from the expected rows even at
        // threshold 0.
        item(doc("R", beta, "2026-01-10"), "1, 100, 0, 'P', 0, 0, 100");
        bank(beta, "2026-02-10", 0, 100);
        // Cuprija and Delta: receipts of 100.01 and 100 (credit).
        item(doc("K", addPartner(QStringLiteral("Cuprija")), "2026-03-01"), "1, 100.01, 0, 'P', 0, 0, 0");
        // The item value is 0 here, so the expected credit can only come from quantity times
        // price. Delta lies exactly on the threshold of 100 and must drop out there, while
        // Cuprija, one hundredth beyond, must stay.
        item(doc("K", addPartner(QStringLiteral("Delta")), "2026-03-01"), "1, 100, 0, 'P', 0, 0, 0");
        // Epsilon: bank only, in euros.
        bank(addPartner(QStringLiteral("Epsilon")), "2026-04-01", 250.5, 0, "EUR");
        // Fi: its only sale lies after the date, its payment before it.
        const int fi = addPartner(QStringLiteral("Fi"));
        // Only the payment counts, so Fi is expected with debit 0 and balance -140 although it has
        // a sale on record.
        item(doc("R", fi, "2026-08-01"), "1, 500, 0, 'P', 0, 0, 500");
        bank(fi, "2026-06-15", 0, 140);
        // Gama: inactive, never listed.
        item(doc("R", addPartner(QStringLiteral("Gama"), QStringLiteral("active"), QStringLiteral("'n'")), "2026-05-01"),
             "1, 700, 0, 'P', 0, 0, 700");
        // Hi: a supplier with a bank debit.
        db().exec(QStringLiteral("INSERT INTO partner (name, partnertype) VALUES ('Hi', 'Dobavljac')"));
        // Hi is inserted directly because it needs a partner type; the highest id is that of the
        // row just added.
        bank(db().scalar(QStringLiteral("SELECT MAX(partnerid) FROM partner")).toInt(), "2026-05-05", 300, 0);
        // Jota and Kapa: bank only, -100.00 and -100.01.
        bank(addPartner(QStringLiteral("Jota")), "2026-05-05", 0, 100);
        // Repeats the test of the threshold's edge with bank rows: Jota at -100.00 drops out at
        // threshold 100, Kapa at -100.01 stays.
        bank(addPartner(QStringLiteral("Kapa")), "2026-05-05", 0, 100.01);
    }

    // Returns the new document's id, found as the highest one, which relies on ids that grow with
    // each insert. Status "p" makes a document count, and the "n" of Alfa's second sale keeps it
    // out.
    static int doc(const char *type, int partner, const char *date, const char *status = "p")
    {
        db().exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate, statement, documentcurrency, "
                                 "inputcurrency) VALUES ('%1', '%2', %3, '%4', 'n', 'RSD', 'RSD')")
                      .arg(QLatin1String(type), QLatin1String(status))
                      .arg(partner)
                      .arg(QLatin1String(date)));
        return db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
    }
    // The string goes into the statement as raw SQL, so it must hold seven values in the order of
    // the columns after documentid, with text values in their own quotes.
    static void item(int docId, const char *values)
    {
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, quantity, price, rebate, rebatetype, intax, "
                                 "taxvalue, itemvalue) VALUES (%1, %2)")
                      .arg(docId)
                      .arg(QLatin1String(values)));
    }
    // Each call makes its own statement, since date and currency are stored there and not on the
    // item. Debit raises the partner's balance and credit lowers it.
    static void bank(int partner, const char *date, double debit, double credit, const char *currency = "RSD")
    {
        db().exec(QStringLiteral("INSERT INTO bankstatement (statementdate, currency) VALUES ('%1', '%2')")
                      .arg(QLatin1String(date), QLatin1String(currency)));
        const int bs = db().scalar(QStringLiteral("SELECT MAX(bankstatementid) FROM bankstatement")).toInt();
        db().exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, partnerid, debit, credit) VALUES (%1, %2, %3, %4)")
                      .arg(bs)
                      .arg(partner)
                      .arg(debit)
                      .arg(credit));
    }
};

TEST_F(PartnerBalanceTest, ListEqualsBalancesWorkedOutByHand)
{
    struct Expected
    {
        const char *name;
        double debit, credit, balance;
        const char *currency;
    };
    struct Case
    {
        QString type;
        double threshold;
        QList<Expected> rows;
    };
    // The threshold applies to the absolute balance and is strict: at 100 the list loses Delta and
    // Jota, both at -100, and at 0 it has eight rows. The rows are expected in name order. The
    // last type belongs to no partner and must give an empty list, not an error.
    const QList<Case> cases{
        {{}, 100,
         {{"Alfa", 120, 10, 110, "RSD"}, {"Cuprija", 0, 100.01, -100.01, "RSD"}, {"Epsilon", 250.5, 0, 250.5, "EUR"},
          {"Fi", 0, 140, -140, "RSD"}, {"Hi", 300, 0, 300, "RSD"}, {"Kapa", 0, 100.01, -100.01, "RSD"}}},
        {{}, 0,
         {{"Alfa", 120, 10, 110, "RSD"}, {"Cuprija", 0, 100.01, -100.01, "RSD"}, {"Delta", 0, 100, -100, "RSD"},
          {"Epsilon", 250.5, 0, 250.5, "EUR"}, {"Fi", 0, 140, -140, "RSD"}, {"Hi", 300, 0, 300, "RSD"},
          {"Jota", 0, 100, -100, "RSD"}, {"Kapa", 0, 100.01, -100.01, "RSD"}}},
        {QStringLiteral("Dobavljac"), 0, {{"Hi", 300, 0, 300, "RSD"}}},
        {QStringLiteral("Nepostojeci"), 0, {}},
    };
    for (const Case &c : cases) {
        torvane::test::StatementCounter counter(db().connection());
        // The -1 tells a callback that never ran from one that reported a total of 0. If it ran,
        // its last call must have reached the total.
        int lastDone = 0, lastTotal = -1;
        const TPartnerBalanceList list = PartnerBalancesAt(*connection, c.type, kDate, c.threshold, [&](int done, int total) {
            lastDone = done;
            lastTotal = total;
        });
        // Two statements are expected whatever the number of rows, even for the empty list, so a
        // query per partner would fail here.
        EXPECT_EQ(counter.count(), 2) << c.type.toStdString();
        EXPECT_EQ(lastDone, lastTotal == -1 ? 0 : lastTotal);
        // Stops the test on a mismatch, because the loop indexes list.Rows by the expected count.
        ASSERT_EQ(list.Rows.size(), c.rows.size()) << c.type.toStdString() << " " << c.threshold;
        double debit = 0, credit = 0, balance = 0;
        for (int i = 0; i < c.rows.size(); ++i) {
            const Expected &e = c.rows[i];
            const TPartnerBalanceRow &r = list.Rows[i];
            EXPECT_EQ(r.Partner, QLatin1String(e.name)) << i;
            EXPECT_NEAR(r.Debit, e.debit, 1e-9) << e.name;
            EXPECT_NEAR(r.Credit, e.credit, 1e-9) << e.name;
            // Stricter than the two checks above: only a few units in the last place are allowed,
            // so -100.01 must not carry a visible rest from summing.
            EXPECT_DOUBLE_EQ(r.Balance, e.balance) << e.name;
            EXPECT_EQ(r.Currency, QLatin1String(e.currency)) << e.name;
            debit += e.debit;
            credit += e.credit;
            balance += e.balance;
        }
        // The totals are plain sums over the listed rows, with Epsilon's euro amount added to the
        // dinar amounts unconverted.
        EXPECT_NEAR(list.Debit, debit, 1e-6);
        EXPECT_NEAR(list.Credit, credit, 1e-6);
        EXPECT_NEAR(list.Balance, balance, 1e-6);
    }
}

TEST_F(PartnerBalanceTest, FormShowsSortsSavesAndPrints)
{
    auto *form = new TPartnerBalanceForm(*dm);
    // Index 0 is the blank entry that stands for every type, so a real type must be found at 1 or
    // later.
    ASSERT_EQ(form->PartnerTypeCB->currentIndex(), 0);
    EXPECT_EQ(form->PartnerTypeCB->currentText(), QString());
    EXPECT_GE(form->PartnerTypeCB->findText(QStringLiteral("Dobavljac")), 1);
    EXPECT_EQ(form->ToDateEdit->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // A date that does not read stops with a message and leaves the list alone.
    form->ToDateEdit->setText(QStringLiteral("2026-13-01"));
    form->ShowExecute();
    ASSERT_FALSE(dialogs.calls().isEmpty());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(PART_BAL_DATE_ERR));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);

    form->ToDateEdit->setText(kDate.toString(QStringLiteral("yyyy-MM-dd")));
    form->OffsetSE->setValue(100);
    form->ShowExecute();
    // The reference is used again after later ShowExecute calls, so the form must refill this same
    // table and not replace it.
    pel::MemTable &cds = *form->PartnerBalanceCDS;
    EXPECT_EQ(cds.recordCount(), 6);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("Partner")).asString(), QStringLiteral("Alfa"));
    const QString money = QStringLiteral("#,##0.00");
    // The six rows of the first case above: debit 120 + 250.5 + 300 = 670.5, credit 10 + 100.01 +
    // 140 + 100.01 = 350.02, and the difference is 320.48.
    EXPECT_EQ(form->DebitTotalLabel->text(), pel::FormatFloat(money, 670.5));
    EXPECT_EQ(form->CreditTotalLabel->text(), pel::FormatFloat(money, 350.02));
    EXPECT_EQ(form->BalanceTotalLabel->text(), pel::FormatFloat(money, 320.48));

    // A title click sorts ascending, the next one descending.
    form->SortBy(QStringLiteral("PartnerBalance"));
    EXPECT_EQ(cds.indexName(), QStringLiteral("PartnerBalanceA"));
    cds.first();
    // Fi has the lowest balance at -140; in descending order Hi leads with 300, ahead of Epsilon's
    // 250.5.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("Partner")).asString(), QStringLiteral("Fi"));
    form->SortBy(QStringLiteral("PartnerBalance"));
    EXPECT_EQ(cds.indexName(), QStringLiteral("PartnerBalanceD"));
    cds.first();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("Partner")).asString(), QStringLiteral("Hi"));

    // The chosen type narrows the list.
    form->PartnerTypeCB->setCurrentText(QStringLiteral("Dobavljac"));
    form->ShowExecute();
    // Only Hi is left, and its 300 still passes the threshold of 100.
    EXPECT_EQ(cds.recordCount(), 1);

    form->SaveOffsetExecute();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(SAVE_VALUE_INF));
    // The fallback of 0 differs from the saved 100, so a value that was never stored would show.
    // The second form then proves that the value is read back on construction.
    EXPECT_EQ(TDBIniFile(connection.get()).ReadInteger(QStringLiteral("Partner"), QStringLiteral("BalanceOffset"), 0), 100);
    auto *again = new TPartnerBalanceForm(*dm);
    EXPECT_EQ(again->OffsetSE->value(), 100);
    delete again;

    dm->Console = console.get();
    // Set to a known value first, so the last check can show that printing leaves no grid behind
    // in the console.
    console->activeGrid = nullptr;
    form->PrintExecute();
    ASSERT_EQ(console->wizardCalls.size(), 1);
    // The header carries the type chosen in the form, here the one set before the list was
    // narrowed.
    EXPECT_EQ(console->wizardCalls[0].second, QStringLiteral("title:Saldo partnera;header:Dobavljac"));
    EXPECT_EQ(console->activeGrid, nullptr);
    delete form;
}
