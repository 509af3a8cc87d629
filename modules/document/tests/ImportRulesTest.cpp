// The pure rules of the item imports: the line forms of text files, the pieces a scale label
// stands for, the check of a file against the items, prefix matching, and the prices an
// imported item gets by document type.

#include <gtest/gtest.h>

#include "core/ImportPricing.h"
#include "core/ItemFileLines.h"
#include "plugin/ProductIntf.h"

using namespace document;

// ParseImportLine decides the form first and then fills code, quantity and serial, so the table
// pins both the choice and the split. A semicolon is looked at before the commas: "A,B;4" keeps
// its comma inside the code. ";4,5," has nothing before its semicolon and so counts as a comma
// line with the code ";4". Text that fits no form, such as "ab", comes back as None with empty
// values and does not throw.
TEST(ItemFileLines, ImportFormsInTheirOrder)
{
    struct Case
    {
        const char *line;
        TLineForm form;
        const char *code;
        double quantity;
        const char *serial;
    } cases[] = {
        {"A17;2.5", TLineForm::Semicolon, "A17", 2.5, ""},
        {"A17;1,5", TLineForm::Semicolon, "A17", 0, ""}, // throws: see below
        {"A17,3,x", TLineForm::Comma, "A17", 3, ""},
        {"A,B;4", TLineForm::Semicolon, "A,B", 4, ""},
        {";4,5,", TLineForm::Comma, ";4", 5, ""},
        {"200860012345678" "00000" "001000" "  " "00042", TLineForm::ScaleLabel, "860012345678", 1000, "00042"},
        {"ab", TLineForm::None, "", 0, ""},
    };
    for (const Case &c : cases) {
        // The quantity "1,5" uses a decimal comma, which is an error and not a reason to try
        // another form. The expected values in that row are never compared.
        if (QByteArray(c.line) == "A17;1,5") {
            EXPECT_THROW(ParseImportLine(QString::fromLatin1(c.line)), TItemFileFormatError);
            continue;
        }
        const TItemFileLine l = ParseImportLine(QString::fromLatin1(c.line));
        EXPECT_EQ(l.Form, c.form) << c.line;
        EXPECT_EQ(l.Code.toStdString(), c.code) << c.line;
        // Exact comparison works here because 2.5 and the whole numbers have exact double values.
        // The label quantity is the raw 1000, and turning it into pieces is left to LabelPieces.
        EXPECT_EQ(l.Quantity, c.quantity) << c.line;
        EXPECT_EQ(l.Serial.toStdString(), c.serial) << c.line;
    }
    // A comma line needs its second comma; a bare 13-digit barcode is a label without a weight.
    EXPECT_THROW(ParseImportLine(QStringLiteral("A17,3")), TItemFileFormatError);
    EXPECT_THROW(ParseImportLine(QStringLiteral("8600123456789")), TItemFileFormatError);
    // The check reads the same barcode as one piece.
    const TItemFileLine whole = ParseCheckLine(QStringLiteral("8600123456789"));
    EXPECT_EQ(whole.Form, TLineForm::WholeLine);
    EXPECT_EQ(whole.Quantity, 1);
    // The cut falls at the semicolon if there is one, even after earlier commas, and otherwise at
    // the first comma.
    EXPECT_EQ(UnusedLineText(QStringLiteral("X,1,;2")).toStdString(), "X,1,");
    EXPECT_EQ(UnusedLineText(QStringLiteral("X,1,2")).toStdString(), "X");
}

TEST(ItemFileLines, LabelPiecesFromMass)
{
    // The label number is divided by 1000 and then by the mass of one piece: 1000 gives 1, and 1 /
    // 0.25 is 4 pieces. Without a mass the divided number is itself the quantity and keeps its
    // fraction, as 1250 gives 1.25.
    EXPECT_EQ(LabelPieces(1000, 0.25), 4);
    EXPECT_EQ(LabelPieces(1000, 0.0), 1);
    EXPECT_EQ(LabelPieces(1000, std::nullopt), 1);
    EXPECT_EQ(LabelPieces(1250, std::nullopt), 1.25);
    EXPECT_EQ(LabelPieces(500, 0.2), 2);   // 2.5 pieces: to the even number
    // In doubles 0.7 / 0.2 comes out just below 3.5, so rounding that raw quotient would give 3.
    // The expected 4 needs the tie to be seen as a tie.
    EXPECT_EQ(LabelPieces(700, 0.2), 4);   // 3.5 pieces
    // Taken literally, this mass would turn one label into ten million pieces.
    EXPECT_EQ(LabelPieces(1000, 0.0000001), 1); // a mass that rounds to 0 counts as none
}

TEST(ItemFileLines, CheckListsMissingSurplusAndWrongQuantities)
{
    const QList<TCheckedItem> items{
        {1, QStringLiteral("A1"), 2}, {2, QStringLiteral("B2"), 1}, {3, QStringLiteral("C3"), 5},
        {4, QStringLiteral("D4"), 1}};
    // Quantities of one code add up over lines of different forms: 1.5 + 0.5 covers the 2 of A1,
    // and the bare "B2" counts as 1. ZZ belongs to no item, C3 has 4 of 5 and D4 has no line. The
    // unknown code is listed ahead of the items that do not match.
    const TCheckResult r = CheckItemFile({QStringLiteral("A1;1.5"), QStringLiteral("A1,0.5,"), QStringLiteral("B2"),
                                          QStringLiteral("ZZ"), QStringLiteral("C3;4")},
                                         items);
    // Differences alone do not set Failed; it is kept for a file that cannot be read through.
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.NotPassed, (QStringList{QStringLiteral("ZZ"), QStringLiteral("C3"), QStringLiteral("D4")}));

    // "A1,2" lacks its second comma and stops the check. What was found before it, ZZ, stays in
    // the list, but the items without lines are not added.
    const TCheckResult failed = CheckItemFile({QStringLiteral("ZZ"), QStringLiteral("A1,2")}, items);
    EXPECT_TRUE(failed.Failed);
    EXPECT_EQ(failed.NotPassed, QStringList{QStringLiteral("ZZ")});
}

TEST(ItemFileLines, MatcherExactThenPrefix)
{
    TProductMatcher m;
    m.Add(1, QStringLiteral("A17"), QStringLiteral("860002"), std::nullopt);
    m.Add(2, QStringLiteral("B1"), QStringLiteral("860001"), 0.5);
    m.Add(3, QStringLiteral("860001"), QStringLiteral("999"), std::nullopt);
    m.Add(4, QStringLiteral("X"), QStringLiteral("860002"), std::nullopt); // a second product of a barcode
    EXPECT_EQ(m.ByBarcodeCode(QStringLiteral("860001"), QStringLiteral("860001")), 2); // the barcode wins
    // The first text has to be matched against codes, since A17 is the code of product 1 and the
    // barcode text is empty.
    EXPECT_EQ(m.ByBarcodeCode(QStringLiteral("A17"), QStringLiteral("")), 1);
    EXPECT_EQ(m.ByBarcodeCode(QStringLiteral("A17"), QStringLiteral("860002")), 1);
    EXPECT_EQ(m.ByBarcodeCode(QStringLiteral("nema"), QStringLiteral("nema")), -1);
    // Text compares as the database compares it: case and trailing blanks do not count.
    EXPECT_EQ(m.ByBarcodeCode(QStringLiteral("a17"), QStringLiteral("a17")), 1);
    EXPECT_EQ(m.ByBarcodeCode(QStringLiteral("b1  "), QStringLiteral("")), 2);
    EXPECT_EQ(m.ByBarcodePattern(QStringLiteral("a"), QStringLiteral("a")), 1);
    EXPECT_EQ(m.ByBarcodePattern(QStringLiteral("B1 "), QStringLiteral("B1 ")), -1); // a prefix keeps its blanks
    // Products 1, 2 and 4 have barcodes with this prefix, and product 3 has such a code. 860001 is
    // smaller than 860002, so product 2 wins although product 1 was added first.
    EXPECT_EQ(m.ByBarcodePattern(QStringLiteral("86000"), QStringLiteral("86000")), 2); // the smallest barcode
    EXPECT_EQ(m.ByBarcodePattern(QStringLiteral("A1"), QStringLiteral("A1")), 1);       // then by code
    EXPECT_EQ(m.ByBarcodePattern(QStringLiteral("7"), QStringLiteral("7")), -1);
    EXPECT_EQ(m.Mass(2), 0.5);
}

// ---------------------------------------------------------------------------------------------

namespace {

struct PricingCase
{
    const char *name;
    const char *type;
    char priceType;
    bool warehousePrice, forceRecommended, forceRebate;
    // Expected results; an empty one means that the field must stay unset, which differs from 0.
    std::optional<double> price, price2, rebate, inTax;
};

// Card: price 100 EUR, supply 80 EUR, recommended 120 EUR, input price 0, rebate 5, recommended
// rebate 7. Rates: EUR -> RSD 117.3333, EUR -> USD 1.1. Warehouse price 200 RSD.
TImportedItemPrices priceFor(const PricingCase &c, TImportPricingContext *adjust = nullptr)
{
    TImportPricingContext ctx;
    ctx.DocType = QString::fromLatin1(c.type);
    ctx.DocumentCurrency = QStringLiteral("RSD");
    ctx.InputCurrency = QStringLiteral("USD");
    ctx.PriceType = QLatin1Char(c.priceType);
    ctx.InPriceType = QLatin1Char('v');
    ctx.WarehouseCurrency = QStringLiteral("RSD");
    ctx.WarehousePrice = c.warehousePrice;
    ctx.ForceRecommendedPrice = c.forceRecommended;
    ctx.ForceRecommendedRebate = c.forceRebate;
    // Any other currency pair gets the rate 1. The round flag shows in the results: 120 EUR
    // becomes 14079.996 RSD unrounded and 14080 rounded.
    ctx.Convert = [](double v, const QString &from, const QString &to, bool round) {
        double rate = 1;
        if (from == QLatin1String("EUR") && to == QLatin1String("RSD"))
            rate = 117.3333;
        else if (from == QLatin1String("EUR") && to == QLatin1String("USD"))
            rate = 1.1;
        const double r = v * rate;
        return round ? std::round(r * 100) / 100 : r;
    };
    ctx.WarehousePriceOf = [](int) { return 200.0; };
    // No row expects 300, so a price taken from the wrong warehouse shows up at once.
    ctx.InWarehousePriceOf = [](int) { return 300.0; };
    ctx.InWarehouseSupplyPrice = [] { return false; };
    // Hands the filled context to the caller, who can change it and price again. Whatever the
    // caller had in it is overwritten.
    if (adjust)
        *adjust = ctx;
    TProductDesc card;
    card.PriceCurrency = QStringLiteral("EUR");
    card.InputPriceCurrency = QStringLiteral("EUR");
    card.Price = 100;
    card.SupplyPrice = 80;
    card.RecommendedPrice = 120;
    card.Rebate = 5;
    card.RecommendedRebate = 7;
    return PriceImportedItem(adjust ? *adjust : ctx, 1, &card, 20);
}

} // namespace

TEST(ImportPricing, RulesByDocumentType)
{
    const PricingCase cases[] = {
        // A receipt with no input price: the selling price in the input currency, 6 decimals.
        {"receipt", "C", 'v', false, false, false, 110, 11733.33, 5, 20},
        {"receipt forced retail", "C", 'm', false, true, false, 110, 14079.996, 5, 20},
        {"offer forced wholesale", "P", 'v', false, true, false, 11733.33, 9386.66, std::nullopt, std::nullopt},
        {"offer forced rebate", "P", 'v', false, true, true, 14080, 9386.66, 7, std::nullopt},
        {"invoice never forced", "R", 'v', false, true, false, 11733.33, 9386.66, std::nullopt, std::nullopt},
        {"invoice warehouse price", "R", 'v', true, false, false, 200, 9386.66, std::nullopt, std::nullopt},
        {"retail unrounded", "M", 'v', false, false, false, 11733.33, 9386.66, std::nullopt, std::nullopt},
        {"price change", "N", 'v', true, false, false, 200, 200, std::nullopt, 20},
        {"transfer", "I", 'v', false, false, false, 200, 11733.33, std::nullopt, 20},
        {"write-off", "F", 'v', false, false, false, 200, std::nullopt, std::nullopt, std::nullopt},
        {"input invoice", "U", 'v', false, false, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const PricingCase &c : cases) {
        const TImportedItemPrices p = priceFor(c);
        auto same = [](const std::optional<double> &a, const std::optional<double> &b) {
            // Both values must be set or both unset. The tolerance absorbs floating point noise
            // but still separates 14079.996 from 14080.
            return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-6);
        };
        EXPECT_TRUE(same(p.Price, c.price)) << c.name << " price " << p.Price.value_or(-1);
        EXPECT_TRUE(same(p.Price2, c.price2)) << c.name << " price2 " << p.Price2.value_or(-1);
        EXPECT_TRUE(same(p.Rebate, c.rebate)) << c.name << " rebate " << p.Rebate.value_or(-1);
        EXPECT_TRUE(same(p.InTax, c.inTax)) << c.name << " intax " << p.InTax.value_or(-1);
    }
}

TEST(ImportPricing, SupplyTransferAndInventoryWithVatOfTheLastReceipt)
{
    TImportPricingContext ctx;
    PricingCase transfer{"", "I", 'v', true, true, false, {}, {}, {}, {}};
    // Called only to fill ctx; the returned prices are dropped. It has to run before the changes
    // below, which it would overwrite.
    priceFor(transfer, &ctx);
    ctx.InWarehouseSupplyPrice = [] { return true; };
    TProductDesc card;
    // Same currency as the document, so the supply price of 80 passes through at rate 1.
    card.PriceCurrency = QStringLiteral("RSD");
    card.SupplyPrice = 80;
    card.Price = 100;
    EXPECT_EQ(PriceImportedItem(ctx, 1, &card, 20).Price2, 80); // the supply price, whatever else is set

    ctx.DocType = QStringLiteral("O");
    ctx.AmountOnDate = [](int) { return 12.0; };
    // The price comes from the last receipt with its rate added, not from the card: 10.005 * 1.20
    // = 12.006. Price type 'v' rounds this to 12.01, while 'm' keeps 12.006.
    ctx.LastIncomingPrice = [](int, double &price, std::optional<double> &rate) {
        price = 10.005;
        rate = 20;
    };
    TImportedItemPrices p = PriceImportedItem(ctx, 1, &card, 20);
    EXPECT_EQ(p.Price2, 12);
    EXPECT_EQ(p.TaxValue, 0);
    EXPECT_EQ(p.Price, 12.01);
    ctx.PriceType = QLatin1Char('m');
    EXPECT_DOUBLE_EQ(*PriceImportedItem(ctx, 1, &card, 20).Price, 12.006);

    // Without a card every value is 0 and no rate is asked for.
    ctx.Convert = [](double, const QString &, const QString &, bool) -> double { throw std::logic_error("rate asked"); };
    ctx.DocType = QStringLiteral("R");
    // WarehousePrice is still true from the transfer case, so the earlier 200 would be used here
    // and hide the zero.
    ctx.WarehousePriceOf = [](int) { return 0.0; };
    // An unset optional does not equal 0, so the price must really be filled in.
    EXPECT_EQ(PriceImportedItem(ctx, 1, nullptr, 0).Price, 0);
}
