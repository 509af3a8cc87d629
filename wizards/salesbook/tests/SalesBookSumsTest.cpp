// The PK-1 sums worked out from the items against the same sums grouped by the server, on a year
// of every document type, rebate kind, charge type, rate and product type with fractional and
// negative amounts; and the rules the server leaves to its plan (which item's note shows, the
// order of a document's rows), pinned down on small tables.

#include <gtest/gtest.h>

#include "SalesBookSums.h"
#include "SalesBookWizardDMUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"

using namespace salesbookwizard;

namespace {

QString describe(const TPkDocRow &r)
{
    return QStringLiteral("%1 %2 %3 %4 rate=%5 type=%6 note=%7 | %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 %18")
        .arg(r.DocumentID)
        .arg(r.DocumentDate.toString(Qt::ISODate), r.DocumentType, r.Number)
        .arg(r.TaxValue, 0, 'g', 17)
        .arg(r.ProductType, r.Note.left(4))
        .arg(r.DebitIn, 0, 'g', 17)
        .arg(r.DebitInTax, 0, 'g', 17)
        .arg(r.DebitInFin, 0, 'g', 17)
        .arg(r.DebitInFinTax, 0, 'g', 17)
        .arg(r.Debit, 0, 'g', 17)
        .arg(r.DebitTax, 0, 'g', 17)
        .arg(r.DebitAmountIn, 0, 'g', 17)
        .arg(r.DebitAmountInTax, 0, 'g', 17)
        .arg(r.DebitAmountOut, 0, 'g', 17)
        .arg(r.Credit, 0, 'g', 17)
        .arg(r.CreditTax, 0, 'g', 17);
}

// Every value to the last bit, as text so that a difference shows the row.
std::string lines(const QVector<TPkDocRow> &Rows)
{
    QStringList out;
    for (const TPkDocRow &r : Rows)
        out << describe(r);
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace

class SalesBookSumsTest : public torvane::test::SeededDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        SeededDatabaseTest::SetUpTestSuite();
        auto x = [](const char *sql) { ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql; };
        x("INSERT INTO product (productid, name, type) VALUES (9001, 'Roba', 'r'), (9002, 'Usluga', 'u'), "
          "(9003, 'Komision', 'k'), (9004, 'Proizvod', 'p')");
        // 13 types (two in lower case), charge types with and without a financial one, numbers that
        // repeat on one date, both directions.
        x("INSERT INTO document (documentid, documenttype, number, status, direction, documentdate, documentcurrency, "
          "documentchargetypeid) SELECT 900000 + seq, ELT(1 + seq % 15, 'R','K','N','V','L','F','T','G','M','C','W',"
          "'Z','U','k','z'), CONCAT('B', seq % 40), 'p', CAST(seq % 3 AS SIGNED) - 1, '2030-01-01' + INTERVAL (seq % 30) DAY, 'RSD', "
          "ELT(1 + seq % 6, NULL, 4, 5, 7, 10, 8) FROM seq_1_to_700");
        // Items of three rates, with another rate in the price for the tax change, rebates of every
        // kind (and an unknown one), items without a product or with a deleted one, and amounts
        // whose cents fall on a half, also below zero.
        x("INSERT INTO documentitem (documentid, sort, productid, quantity, price, price2, rebate, rebatetype, margin, "
          "taxvalue, intax, itemvalue, note) SELECT 900000 + d.seq, i.seq, ELT(1 + (d.seq + i.seq) % 6, 9001, 9002, "
          "9003, 9004, NULL, 9999), ROUND((CAST((d.seq * 7 + i.seq * 3) % 23 AS SIGNED) - 6) / 4, 6), ROUND(((d.seq * 13 + i.seq) % "
          "97) * 1.005 + 0.125, 6), ROUND(((d.seq * 11 + i.seq) % 89) * 1.215 + 0.005, 6), ((d.seq + i.seq) % 5) * "
          "2.5, ELT(1 + (d.seq + 2 * i.seq) % 5, 'P','I','T','p','X'), (i.seq % 2) * 1.5, ELT(1 + (d.seq + i.seq) % "
          "3, 20, 10, 0), ELT(1 + (d.seq * 3 + i.seq) % 4, 20, 10, 0, 18), ROUND((CAST((d.seq * 7 + i.seq * 3) % 23 AS "
          "SIGNED) - 6) "
          "/ 4 * (((d.seq * 13 + i.seq) % 97) * 1.005 + 0.125) * 0.95, 6), ELT(1 + d.seq % 3, 'PK19 zakup', NULL, "
          "'drugo') FROM seq_1_to_700 AS d, seq_1_to_7 AS i WHERE d.seq % 50 <> 0");
        // A document with an amount far past the exact sums, in a year of its own.
        x("INSERT INTO document (documentid, documenttype, number, status, direction, documentdate, documentcurrency) "
          "VALUES (901000, 'K', 'V1', 'p', 1, '2031-05-05', 'RSD')");
        x("INSERT INTO documentitem (documentid, sort, productid, quantity, price, price2, rebate, taxvalue, intax, "
          "itemvalue) VALUES (901000, 1, 9001, 900000000000, 800000000000.5, 900000000000.25, 1, 20, 20, 7), "
          "(901000, 2, 9001, 1.5, 2.005, 3, 0, 20, 20, 3)");
    }

    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        dm.SetZConnection(conn.get());
    }

    std::unique_ptr<pel::Connection> conn;
    TSalesBookWizardDM dm;
};

TEST_F(SalesBookSumsTest, ItemSumsEqualTheServersGroupedSumsToTheLastDigit)
{
    dm.OpenPK(2030, QStringLiteral("2030-12-31"));
    const QVector<TPkDocRow> mine = dm.PkDocRows();
    QVector<TPkDocRow> server = dm.PkDocRowsSummedByServer();
    // The book looks at the note's first four letters only; the items' query reads no more.
    for (TPkDocRow &r : server)
        r.Note = r.Note.left(4);
    ASSERT_GT(server.size(), 1500);
    EXPECT_EQ(lines(mine), lines(server));

    // The fixture reaches every sum, with both signs where a sum can take both.
    const std::pair<const char *, double TPkDocRow::*> sums[] = {
        {"debitin", &TPkDocRow::DebitIn},       {"debitintax", &TPkDocRow::DebitInTax},
        {"debitinfin", &TPkDocRow::DebitInFin}, {"debitinfintax", &TPkDocRow::DebitInFinTax},
        {"debit", &TPkDocRow::Debit},           {"debittax", &TPkDocRow::DebitTax},
        {"debitamountin", &TPkDocRow::DebitAmountIn}, {"debitamountintax", &TPkDocRow::DebitAmountInTax},
        {"debitamountout", &TPkDocRow::DebitAmountOut}, {"credit", &TPkDocRow::Credit},
        {"credittax", &TPkDocRow::CreditTax}};
    for (const auto &[name, member] : sums) {
        int positive = 0, negative = 0;
        for (const TPkDocRow &r : server) {
            if (r.*member > 0)
                ++positive;
            else if (r.*member < 0)
                ++negative;
        }
        EXPECT_GT(positive, 0) << name;
        EXPECT_GT(negative, 0) << name;
    }
}

TEST_F(SalesBookSumsTest, AmountsPastTheExactSumsAreSummedByTheServer)
{
    dm.OpenPK(2031, QStringLiteral("2031-12-31"));
    const QVector<TPkDocRow> rows = dm.PkDocRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(lines(rows), lines(dm.PkDocRowsSummedByServer()));
    EXPECT_GT(rows[0].Debit, 8.0e23);
}

namespace {

TPkItem item(int Document, int Sort, int Id, double Rate, std::optional<QString> Type, const char *Note = "")
{
    TPkItem i;
    i.DocumentID = Document;
    i.Sort = Sort;
    i.ItemID = Id;
    i.Quantity = 1000000;
    i.ItemValue = 10000000;
    i.TaxValue = qint64(Rate * 1000000);
    i.RebateType = QStringLiteral("P");
    i.ProductType = std::move(Type);
    i.Note = QString::fromUtf8(Note);
    return i;
}

TPkDocument document(int Id, const char *Type)
{
    TPkDocument d;
    d.DocumentID = Id;
    d.DocumentType = QString::fromLatin1(Type);
    d.Number = QString::number(Id);
    return d;
}

} // namespace

TEST(SalesBookSumsRulesTest, ADocumentsRowsByRateThenTypeWithTheFirstItemsNoteAndType)
{
    const QString u = QStringLiteral("u");
    // Fetched out of their order in the document; 'U' and 'u' are one type to the server.
    const QVector<TPkItem> items = {
        item(1, 3, 13, 20, QStringLiteral("U"), "drugo"), item(1, 1, 11, 20, u, "PK19 a"),
        item(1, 2, 12, 10, QStringLiteral("r")),          item(1, 4, 14, 20, std::nullopt),
        item(1, 2, 10, 20, QStringLiteral("r"), "prvi"),  item(2, 1, 20, 20, QStringLiteral("r")),
        item(4, 1, 40, 20, QStringLiteral("r")),
    };
    // Document 3 has no items; 4 comes before 2 in the book.
    const std::optional<QVector<TPkDocRow>> rows =
        SumPkItems({document(1, "R"), document(3, "R"), document(4, "R"), document(2, "R")}, items);
    ASSERT_TRUE(rows);
    QStringList got;
    for (const TPkDocRow &r : *rows)
        got << QStringLiteral("%1 %2 %3 %4 %5").arg(r.DocumentID).arg(r.TaxValue).arg(r.ProductType, r.Note).arg(r.Credit);
    EXPECT_EQ(got, (QStringList{"1 10 r  11", "1 20   12", "1 20 r prvi 12", "1 20 u PK19 a 24", "4 20 r  12",
                                "2 20 r  12"}));
}

TEST(SalesBookSumsRulesTest, CentsRoundHalfAwayFromZeroAndHugeAmountsGiveWay)
{
    // A receipt of -1 x 0.005 with a rebate of 10 % and 20 % tax: the gross rounds to -0.01, the
    // rebate of -0.001 to 0, and -0.01 * 1.2 = -0.012 to -0.01.
    TPkItem i = item(1, 1, 1, 20, QStringLiteral("r"));
    i.Quantity = -1000000;
    i.Price = 5000;
    i.Rebate = 10000000;
    i.InTax = 20000000;
    std::optional<QVector<TPkDocRow>> rows = SumPkItems({document(1, "K")}, {i});
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ((*rows)[0].DebitIn, -0.01);
    EXPECT_EQ((*rows)[0].DebitInTax, 0.0);

    i.Quantity = i.Price2 = 999999999999999999;
    EXPECT_FALSE(SumPkItems({document(1, "K")}, {i}));
}
