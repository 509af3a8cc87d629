// The item wizard's pure rules: offered columns, statements, header lines, rebates, the label
// list and the label printer's command stream.
#include <gtest/gtest.h>

#include "ItemWizardDMUnit.h"

using namespace itemwizard;

// Shows how the kind and the settings narrow the full set of 27 columns: everything for a price
// list with wide settings, 22 for old stock and none for labels, which have no column choice.
TEST(ItemWizardColumns, OfferedColumnsFollowKindAndSettings)
{
    const struct {
        TOfferRules rules;
        // Left empty where only the number of columns is checked.
        QStringList expected;
        int count;
    } cases[] = {
        {{ikPriceList, true, false, true, false},
         {"Ime", "Kod", "Barkod", "JM", "Cena", "Porez", "Cena + PDV", "Proizvođač", "Kategorija"}, 9},
        {{ikPriceList, false, true, false, true}, {}, 27},
        // Old stock: no movement or partner columns, warehouse columns stay.
        {{ikOldStock, true, true, false, true}, {}, 22},
        {{ikPriceLabels, false, true, false, true}, {}, 0},
    };
    for (const auto &c : cases) {
        const QStringList got = WriteColumns(c.rules);
        EXPECT_EQ(got.size(), c.count) << got.join('|').toStdString();
        if (!c.expected.isEmpty())
            EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(InitColumns().size(), 27);
    // An entry is the caption, an equals sign and the SQL expression. The caption itself must not
    // contain an equals sign, or a split at the first one would cut it short.
    EXPECT_EQ(InitColumns().at(8), QStringLiteral("Cena + PDV=p.price * (1+t.value/100) AS PriceWithVAT"));
    EXPECT_FALSE(WriteColumns({ikOldStock, false, true, false, true}).contains(QStringLiteral("Ul. količina")));
}

// Checks parts of the statements as text, without a database. One query object is changed step by
// step, so each check builds on the fields set before it.
TEST(ItemWizardStatements, ValuesAreEscapedAndConditionsFollowTheChoices)
{
    TStockQuery q;
    q.Expressions = {"p.name", ColumnExpression("Ul. količina")};
    q.WarehouseIDs = {3, 4};
    q.CategoryIDs = {7};
    // A single backslash at the end, which unescaped would turn the closing quote into data. The
    // next value tries to close the string and add a condition; both must come out as plain text.
    q.FromDate = "2024-03-01\\";
    q.ToDate = "2024-03-31' OR '1'='1";
    q.AllWarehouses = false;
    const QString movement = MaterialQuerySQL(q, true);
    EXPECT_TRUE(movement.contains("w.warehouseid IN (3,4) AND d.documenttype IN ('R','K','V','L','F','T','G','M','I','C','W') "
                                  "AND d.status = 'p' AND c.categoryprid IN (7) AND p.active = 'y'"));
    EXPECT_TRUE(movement.contains("d.documentdate >= '2024-03-01\\\\' AND d.documentdate <= '2024-03-31\\' OR \\'1\\'=\\'1'"))
        << movement.toStdString();
    // The warehouse is part of the grouping only while warehouses are chosen; with all of them the
    // grouping ends at the category, as checked below.
    EXPECT_TRUE(movement.endsWith("GROUP BY p.productid, c.categoryprid , w.warehouseid"));

    q.AllWarehouses = true;
    q.OnlyActive = false;
    const QString all = MaterialQuerySQL(q, false);
    EXPECT_FALSE(all.contains("JOIN productwarehouse"));
    EXPECT_TRUE(all.contains("WHERE c.categoryprid IN (7) GROUP BY p.productid, c.categoryprid "));

    q.AllWarehouses = false;
    q.GreaterZero = true;
    // The amount is rounded to three decimals before the comparison, so a leftover such as 0.0001
    // counts as no stock.
    EXPECT_TRUE(MaterialQuerySQL(q, false).contains("c.categoryprid IN (7) AND ROUND(pw.amount,3) != 0  GROUP BY"));

    EXPECT_TRUE(OldBeforeReceivedSQL({3}, "2024-01-01\\").endsWith("d.documentdate >= '2024-01-01\\\\' GROUP BY di.productid, d.warehouseid"));
    EXPECT_TRUE(OldBeforeMaterialSQL(q).contains(
        "p.name, SUM(IF((d.direction = 1)"));
    // The two ID columns are added behind the chosen ones, so that a row can be matched with the
    // receipts by product and warehouse whatever columns were picked.
    EXPECT_TRUE(OldBeforeMaterialSQL(q).contains(", p.productid AS OldStockProductID, w.warehouseid AS OldStockWarehouseID FROM"));
}

TEST(ItemWizardStatements, HeaderLinesAndDates)
{
    // The current day is passed in, which makes the created line predictable.
    const QDate today(2024, 4, 2);
    EXPECT_EQ(GenerateMemoLines(true, "2024-03-01", "2024-03-31", today),
              QStringList({"Period: od 01.03.2024 do 31.03.2024", "Izveštaj kreiran: 02.04.2024"}));
    EXPECT_EQ(GenerateMemoLines(false, "2024-03-01", "2024-03-31", today), QStringList({"Izveštaj kreiran: 02.04.2024"}));
    // The parts are swapped as they stand, without leading zeros being added.
    EXPECT_EQ(ReverseDate("2024-3-1"), QStringLiteral("1.3.2024"));
    // In turn: a day that does not exist, a year of two digits, a stray quote behind a valid date,
    // and nothing at all.
    for (const char *bad : {"2024-02-30", "24-01-01", "2024-01-01'", ""})
        EXPECT_FALSE(IsSqlDate(bad)) << bad;
    EXPECT_TRUE(IsSqlDate("2024-02-29"));
}

// The category's rebate, or the partner's own if there is none, plus the additional one, capped by
// the maximum. A category of -1 means no term, as 0 would be a real rebate; a maximum of 0 means
// no cap. In the fourth case 3 + 2 = 5 is cut to 4.
TEST(ItemWizardPrices, PartnerRebateRules)
{
    const struct {
        double category, additional, max, partner, expected;
    } cases[] = {
        {10, 5, 12, 3, 12},   // 15 capped by the maximum
        {10, 5, 0, 3, 15},    // no maximum
        {-1, 0, 0, 3, 3},     // no category term: the partner's own rebate
        {-1, 2, 4, 3, 4},     // 5 capped
        {20, 0, 25, 3, 20},   // maximum above the rebate changes nothing
    };
    for (const auto &c : cases) {
        TPriceFacts f;
        f.CategoryRebate = c.category;
        f.AdditionalRebate = c.additional;
        f.MaxRebate = c.max;
        EXPECT_DOUBLE_EQ(PartnerRebate(f, c.partner), c.expected) << c.category << " " << c.additional;
    }
    // The price less the rebate, times num / den, rounded to cents: 100 * 0.88 * 117.25 = 10318.
    // Halves go away from zero, so -1.005 becomes -1.01, and a den of 0 gives 0 instead of a
    // division.
    const struct {
        double price, rebate, num, den, expected;
    } money[] = {
        {50.5, 3, 1, 1, 48.99},          // 48.985 exactly: half up
        {100, 12, 117.25, 1, 10318.00},
        {10, 0, 1, 3, 3.33},
        {1.005, 0, 1, 1, 1.01},
        {-1.005, 0, 1, 1, -1.01},
        {100, 0, 1, 0, 0},
    };
    for (const auto &m : money)
        EXPECT_DOUBLE_EQ(PriceToCents(m.price, m.rebate, m.num, m.den), m.expected) << m.price << " " << m.rebate;
}

TEST(ItemWizardLabels, ListHoldsSkipsThenCopiesWithTheDocumentNumber)
{
    TLabel a, b;
    a.ProductName = "A";
    a.ProductBarcode = "111";
    b.ProductName = "B";
    b.ProductBarcode = "222";
    // The counts pair with the products by position: 3 skips, 2 of the first, nothing for the
    // missing product despite its 5, 1 of the third and 0 of the last make 6.
    const QList<TLabel> list = ExpandLabels(3, {a, std::nullopt, b, a}, {2, 5, 1, 0}, "MP-7");
    ASSERT_EQ(list.size(), 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list[i].isSkip());
    EXPECT_EQ(list[3].ProductName, "A");
    EXPECT_EQ(list[4].ProductName, "A");
    EXPECT_EQ(list[5].ProductName, "B");
    EXPECT_EQ(list[5].DocumentNumber, "MP-7");

    TLabelParams p;
    // Spaces around a number are accepted, and a product without a quantity of its own gets 1.
    EXPECT_TRUE(ParseLabelParams("5,6,7", "2, 1", p));
    EXPECT_EQ(p.ProductIDs, QList<int>({5, 6, 7}));
    EXPECT_EQ(p.Quantities, QList<int>({2, 1, 1}));
    QString bad;
    int position = 0;
    // The failing text and its position, counted from 1, are handed back for the error message.
    EXPECT_FALSE(ParseLabelParams("5,6", "2,1.5", p, &bad, &position));
    EXPECT_EQ(bad, "1.5");
    EXPECT_EQ(position, 2);
}

// Each run of equal barcodes becomes one label of seven writes with a copy count. The indexes
// below follow from that: 4 is the data and 5 the count within a run.
TEST(ItemWizardLabelPrinter, ZplCommandsPerFormat)
{
    EXPECT_EQ(ZplLabelWrites(LabelFormatEAN13, "8600000000017", 1),
              QList<QByteArray>({"^XA ", "^LT15 ", "^FO15,1^BY1 ", "^BEN,60,Y,N ", "^FD8600000000017^FS ", "^PQ1 ", "^XZ "}));
    EXPECT_EQ(ZplLabelWrites(LabelFormatEAN8, "123", 12),
              QList<QByteArray>({"^XA ", "^LT15 ", "^FO15,1^BY2 ", "^B8N,15,Y,N ", "^FD123^FS ", "^PQ12 ", "^XZ "}));
    // A caret in the data would start a command of its own.
    EXPECT_EQ(ZplLabelWrites(LabelFormatEAN8, "12^XZ~JR", 1).at(4), QByteArray("^FD12XZJR^FS "));
    // Only neighbours are merged, so the last "1" starts a new run and the printing order is kept:
    // 3 runs of 7 writes make 21. Index 11 is 7 + 4 and index 19 is 14 + 5.
    const QList<QByteArray> runs = ZplWrites(LabelFormatEAN8, {"1", "1", "2", "1"});
    ASSERT_EQ(runs.size(), 21);
    EXPECT_EQ(runs.at(4), QByteArray("^FD1^FS "));
    EXPECT_EQ(runs.at(5), QByteArray("^PQ2 "));
    EXPECT_EQ(runs.at(11), QByteArray("^FD2^FS "));
    EXPECT_EQ(runs.at(19), QByteArray("^PQ1 "));
    EXPECT_TRUE(ZplWrites(LabelFormatEAN8, {}).isEmpty());

    QString font;
    // Letters with a caron go out as one byte each and not as UTF-8. The literal is split because
    // a hex escape would otherwise take the following "a" as another digit.
    EXPECT_EQ(PrinterTextJob({"{FONT:Code 128}", "8600000000017", "Čačak"}, &font), QByteArray("8600000000017\r\n\xC8" "a\xE8" "ak\r\n"));
    EXPECT_EQ(font, "Code 128");
    // A font line alone leaves nothing to print.
    EXPECT_TRUE(PrinterTextJob({"{FONT:X}"}).isEmpty());
}

#include "plugin/PackageEntries.h"
#include "plugin/PelInterfaces.h"

// Declared by hand with C linkage, so that the linker finds the package's entry under its plain
// name.
extern "C" void GetWizard(IWizard **Wizard);

TEST(ItemWizardPackage, EntryHandsOutTheWizard)
{
    IWizard *wizard = nullptr;
    // The wizard comes back with a reference that belongs to the caller, hence the Release at the
    // end.
    GetWizard(&wizard);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->GetSnapinType(), 3003);
    wizard->Release();
}
