// The product data module against the real database: new-row defaults, price couplings, the
// price formula, the field rules, code and barcode generation, copying and the delete checks.
#include <gtest/gtest.h>

#include "ProductFixture.h"

#include "core/CommonResourceStringUnit.h"
#include "core/PelUtils.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QTemporaryDir>

using namespace product;

namespace {

// Column names pass through QLatin1String, which reads each byte as one character, so only ASCII
// names work here. Literals with letters such as "č" need QString::fromUtf8, as further down.
double f(pel::DataSet &ds, const char *name)
{
    return ds.fieldByName(QLatin1String(name)).asFloat();
}

QString s(pel::DataSet &ds, const char *name)
{
    return ds.fieldByName(QLatin1String(name)).asString();
}

} // namespace

TEST_F(ProductTest, NewProductTakesTheDefaultsAndTheDefaultTax)
{
    // The tax and the unit option must exist before append(), because the defaults are filled in
    // at that moment.
    addTax(QStringLiteral("Opšta"), 20, true);
    setOption("DefaultProductUnitName", QStringLiteral("kom"));
    pel::Query &q = *dm->ProductZQ;
    q.open();
    q.append();
    EXPECT_EQ(s(q, "active"), "y");
    EXPECT_EQ(s(q, "serialnumbers"), "n");
    EXPECT_EQ(s(q, "type"), "r");
    EXPECT_EQ(s(q, "unitname"), "kom");
    for (const char *price : {"inputprice", "supplyprice", "planprice", "recommendedprice", "price"})
        EXPECT_DOUBLE_EQ(f(q, price), 1) << price;
    EXPECT_DOUBLE_EQ(f(q, "taxvalue"), 20);
    // Follows from the two defaults: price 1 with 20 % tax gives 1 * 1.2 = 1.2.
    EXPECT_DOUBLE_EQ(f(q, "pricewithvat"), 1.2);
    q.cancel();
}

TEST_F(ProductTest, NewProductWithoutDefaultTaxFailsTheTaxRule)
{
    pel::Query &q = *dm->ProductZQ;
    q.open();
    q.append();
    // No tax was added in this test, so append() finds no default and leaves the field null
    // instead of failing at once; the rule only bites on post().
    EXPECT_TRUE(q.fieldByName(QStringLiteral("taxid")).isNull());
    // The name and both currencies are filled in so that the tax is what stops the post, and not
    // some other mandatory field.
    q.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Mleko"));
    q.fieldByName(QStringLiteral("pricecurrency")).setAsString(QStringLiteral("RSD"));
    q.fieldByName(QStringLiteral("inputpricecurrency")).setAsString(QStringLiteral("RSD"));
    try {
        q.post();
        FAIL() << "posted without a tax";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Vrednost polja \"Porez\" se mora zadati!"));
    }
    // A refused post keeps the row in insert state with its values, so the user could correct it;
    // here it has to be cancelled explicitly.
    EXPECT_EQ(q.state(), pel::DataSetState::Insert);
    q.cancel();
}

TEST_F(ProductTest, PriceCouplingsRoundAsTheyShould)
{
    addTax(QStringLiteral("Opšta"), 20, true);
    pel::Query &q = *dm->ProductZQ;
    q.open();
    q.append();
    struct Case
    {
        const char *typed;
        double value;
        const char *other;
        double expected;
        double typedAfter;
    };
    // A typed gross price is rounded to two decimals and a typed net price to four, and the other
    // side follows from the rounded value: 10.123456 becomes 10.1235, and 10.1235 * 1.2 = 12.1482
    // gives 12.15. The derived net price is not rounded: 9.999 becomes 10.00 and the price
    // 8.33333..., which four decimals would miss by far more than the 1e-9 tolerance.
    const Case cases[] = {
        {"pricewithvat", 120, "price", 100, 120},
        {"price", 99.999, "pricewithvat", 120.00, 99.999},
        {"price", 10.123456, "pricewithvat", 12.15, 10.1235},
        {"pricewithvat", 9.999, "price", 10.0 / 1.2, 10.0},
        {"recommendedpricewithvat", 60, "recommendedprice", 50, 60},
    };
    // The cases run on one and the same new row, so each starts from the prices the one before
    // left behind; the expected values depend only on the typed value and the 20 % tax.
    for (const Case &c : cases) {
        q.fieldByName(QLatin1String(c.typed)).setAsFloat(c.value);
        EXPECT_NEAR(f(q, c.other), c.expected, 1e-9) << c.typed << " " << c.value;
        EXPECT_NEAR(f(q, c.typed), c.typedAfter, 1e-9) << c.typed << " " << c.value;
    }
    q.cancel();

    // Category rebate and margin follow each other.
    conn->exec(QStringLiteral("INSERT INTO categorypr (name, maxrebate) VALUES ('A', 20)"));
    pel::Query &cat = *dm->CategoryPrZQ;
    cat.paramByName(QStringLiteral("idcategorypr")).setValue(conn->lastInsertId());
    cat.open();
    // The insert gave only the rebate, so the margin is worked out from it: 20 / (100 - 20) * 100
    // = 25.
    EXPECT_NEAR(f(cat, "maxmargin"), 25, 1e-9);
    cat.edit();
    cat.fieldByName(QStringLiteral("maxmargin")).setAsFloat(100);
    // The reverse direction: 100 / (100 + 100) * 100 = 50.
    EXPECT_NEAR(f(cat, "maxrebate"), 50, 1e-9);
    cat.fieldByName(QStringLiteral("maxrebate")).setAsFloat(10);
    // 10 / (100 - 10) * 100 = 11.11..., again without rounding. The two fields set each other, so
    // a change to either handler must not start an endless exchange or overwrite the value just
    // typed.
    EXPECT_NEAR(f(cat, "maxmargin"), 100.0 / 9, 1e-9);
    cat.cancel();
}

TEST_F(ProductTest, PriceFormulaFromTheSupplyPrice)
{
    struct Case
    {
        double supply;
        const char *formula;
        double expected;
    };
    // The formula text is appended to the supply price and the result is rounded to two decimals:
    // 10*1/3 = 3.333... gives 3.33. Spaces around the formula do not matter. The value -1 means
    // that there is no price to set, which covers an empty or blank formula as well as a supply
    // price of zero or below.
    const Case cases[] = {{80, "*1.25", 100}, {80.5, " *2 ", 161}, {10, "*1/3", 3.33}, {80, "", -1}, {80, "   ", -1},
                          {0, "*2", -1},      {-5, "*2", -1}};
    for (const Case &c : cases)
        EXPECT_NEAR(EvaluatePriceFormula(c.supply, QLatin1String(c.formula)), c.expected, 1e-9) << c.formula;

    addTax(QStringLiteral("Opšta"), 20, true);
    pel::Query &q = *dm->ProductZQ;
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("supplyprice")).setAsFloat(80);
    q.fieldByName(QStringLiteral("priceformula")).setAsString(QStringLiteral("*1.25"));
    // The input price differs from the supply price on purpose: 80 * 1.25 = 100 shows that the
    // formula works on the supply price, as 70 would have given 87.5. The price with tax then
    // follows as 100 * 1.2 = 120.
    q.fieldByName(QStringLiteral("inputprice")).setAsFloat(70);
    EXPECT_DOUBLE_EQ(f(q, "price"), 100);
    EXPECT_DOUBLE_EQ(f(q, "pricewithvat"), 120);

    // A broken formula tells the user and leaves the price alone.
    q.fieldByName(QStringLiteral("priceformula")).setAsString(QStringLiteral("*(1.25"));
    q.fieldByName(QStringLiteral("inputprice")).setAsFloat(71);
    EXPECT_DOUBLE_EQ(f(q, "price"), 100);
    // Both the formula and the input price were written since the formula broke, yet exactly one
    // message may appear. The assertion is fatal because last() below needs a recorded message.
    ASSERT_EQ(dialogs.messages(), QStringList{QStringLiteral("Greška u formuli")});
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);
    q.cancel();
}

TEST_F(ProductTest, FieldRulesOfTheProductRow)
{
    const int tax = addTax(QStringLiteral("Opšta"), 20, true);
    // The first row supplies the name, code and barcode that the cases collide with; the second
    // has a name shorter than the five characters compared.
    addProduct({{"name", "Mleko 2l"}, {"code", "100"}, {"barcode", "860000"}, {"taxid", tax}});
    addProduct({{"name", "Mle"}, {"taxid", tax}});
    struct Case
    {
        const char *setting;  // option key
        const char *value;
        const char *field;
        const char *typed;
        const char *message;  // empty: stored
    };
    // With five characters, "Mleko 1l" collides with "Mleko 2l" because both begin with "Mleko". A
    // shorter name is compared whole: "Mle" equals a stored name and is refused, while "Ml" is
    // accepted although both stored names begin with it. Zero switches the check off, so even an
    // identical name is stored. Options stay set from case to case, so the order of the rows
    // matters: the name check is still off for all the rows after the fourth.
    const Case cases[] = {
        {"UniqueProductNameCharsNum", "5", "name", "Mleko 1l", "Polje \"Ime\" ima neispravnu vrednost!"},
        {"UniqueProductNameCharsNum", "5", "name", "Mle", "Polje \"Ime\" ima neispravnu vrednost!"},
        {"UniqueProductNameCharsNum", "5", "name", "Ml", ""},
        {"UniqueProductNameCharsNum", "0", "name", "Mleko 2l", ""},
        {"UniqueProductCode", "True", "code", "100", "Polje \"Kod\" ima neispravnu vrednost!"},
        {"UniqueProductCode", "False", "code", "100", ""},
        {"UniqueProductBarcode", "True", "barcode", "860000", "Polje \"Barkod\" ima neispravnu vrednost!"},
        {"UniqueProductBarcode", "False", "barcode", "860000", ""},
        {"UniqueProductCode", "True", "price", "0", "Polje \"Cena\" ima neispravnu vrednost!"},
        {"UniqueProductCode", "True", "supplyprice", "0", "Polje \"Nabavna cena\" ima neispravnu vrednost!"},
        {"UniqueProductCode", "True", "pricecurrency", "", "Vrednost polja \"Moneta cene\" se mora zadati!"},
    };
    pel::Query &q = *dm->ProductZQ;
    q.open();
    for (const Case &c : cases) {
        setOption(c.setting, QLatin1String(c.value));
        q.append();
        // Gives the row a valid name for the cases that test another field; the name cases
        // overwrite it below.
        q.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Novi %1").arg(QLatin1String(c.typed)));
        q.fieldByName(QStringLiteral("pricecurrency")).setAsString(QStringLiteral("RSD"));
        q.fieldByName(QStringLiteral("inputpricecurrency")).setAsString(QStringLiteral("RSD"));
        // An empty text in the table means that the field is set to null, which is what the
        // mandatory-field rule is to be tried with.
        if (*c.typed)
            q.fieldByName(QLatin1String(c.field)).setAsString(QString::fromUtf8(c.typed));
        else
            q.fieldByName(QLatin1String(c.field)).clear();
        // Stays empty when the post succeeds, so it can be compared with the empty message of the
        // accepted cases.
        QString message;
        try {
            q.post();
        } catch (const pel::Error &e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.field << " " << c.typed;
        // Still in insert state means the post was refused. A stored row is deleted again, because
        // otherwise its name, code or barcode could collide with a later case.
        if (q.state() == pel::DataSetState::Insert)
            q.cancel();
        else
            conn->exec(QStringLiteral("DELETE FROM product WHERE productid = :id"),
                       {{QStringLiteral("id"), q.fieldByName(QStringLiteral("productid")).value()}});
    }
}

TEST_F(ProductTest, StoredTextIsTrimmedAndEmptyBecomesNull)
{
    addTax(QStringLiteral("Opšta"), 20, true);
    pel::Query &q = *dm->ProductZQ;
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("  Hleb  "));
    q.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("   "));
    q.fieldByName(QStringLiteral("pricecurrency")).setAsString(QStringLiteral("RSD"));
    q.fieldByName(QStringLiteral("inputpricecurrency")).setAsString(QStringLiteral("RSD"));
    q.fieldByName(QStringLiteral("supplyprice")).setAsFloat(1.23456);
    q.post();
    // Reads the table directly, so the checks see what was stored and not what the data set holds
    // in memory. The missing WHERE relies on this being the only product.
    const pel::SqlRows rows = conn->select(QStringLiteral("SELECT name, code, supplyprice FROM product"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, 0).toString(), "Hleb");
    EXPECT_TRUE(rows.value(0, 1).isNull());
    // The supply price is kept with two decimals, so 1.23456 arrives as 1.23.
    EXPECT_DOUBLE_EQ(rows.value(0, 2).toDouble(), 1.23);
}

TEST_F(ProductTest, CodePictures)
{
    struct Case
    {
        const char *format;
        qlonglong n;
        const char *code;
    };
    // Each {c} is one digit place, filled from the right and padded with zeros, while other
    // characters stay where they are: 8 in "{c}{c}/{c}" gives "00/8". A number with more digits
    // than places is not cut, so 12345 in two places stays "12345". A format without any place
    // gives an empty code.
    const Case cases[] = {{"{c}{c}{c}{c}{c}", 43, "00043"}, {"A-{c}{c}{c}", 43, "A-043"}, {"{c}{c}/{c}", 8, "00/8"},
                          {"X.{c}{c}", 8, "X.08"},          {"{c}{c}", 12345, "12345"}, {"{c}{c}/{c}", 123, "12/3"},
                          {"BEZ", 5, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(TProductNumbering::FormatCode(QLatin1String(c.format), c.n), QLatin1String(c.code)) << c.format;
    // The internal barcode is a 2 followed by the number padded to eleven digits, and the check
    // digit makes it thirteen.
    EXPECT_EQ(TProductNumbering::InternalBarcode(1), Barcode12ToEan13(QStringLiteral("200000000001")));
    EXPECT_EQ(TProductNumbering::InternalBarcode(1).size(), 13);
}

TEST_F(ProductTest, GeneratedCodesAndBarcodesSkipNumbersInUse)
{
    const int tax = addTax(QStringLiteral("Opšta"), 20, true);
    QString code, barcode;
    dm->GetNewProductBarcode(barcode);
    EXPECT_EQ(barcode, TProductNumbering::InternalBarcode(1)) << "first product of an empty table";

    setOption("AutoProductCodeFormat", QStringLiteral("{c}{c}/{c}"));
    QList<int> ids;
    for (int i = 1; i <= 7; ++i)
        ids << addProduct({{"name", QStringLiteral("P%1").arg(i)}, {"taxid", tax},
                           {"code", TProductNumbering::FormatCode(QStringLiteral("{c}{c}/{c}"), i)},
                           {"barcode", TProductNumbering::InternalBarcode(i)}});
    // Seven products exist, so the count proposes 7 + 1 = 8, written through the format option as
    // "00/8".
    dm->GetNewProductCode(code);
    EXPECT_EQ(code, "00/8");
    // After a delete the count points at a number still in use: the next free one is taken.
    conn->exec(QStringLiteral("DELETE FROM product WHERE productid = %1").arg(ids.at(2)));
    // ids.at(2) is P3, so six rows remain and the count proposes 7, which P7 still holds; the
    // search moves on to 8. The gap left at 3 is not filled.
    dm->GetNewProductCode(code);
    EXPECT_EQ(code, "00/8");
    dm->GetNewProductBarcode(barcode);
    EXPECT_EQ(barcode, TProductNumbering::InternalBarcode(8));

    // Without a counter in the format: no code, the barcode stays as it was.
    setOption("AutoProductCodeFormat", QStringLiteral("ABC"));
    setOption("AutoProductCode", QStringLiteral("True"));
    setOption("AutoProductBarcode", QStringLiteral("True"));
    pel::Query &q = *dm->ProductZQ;
    q.open();
    q.append();
    // Automatic barcodes are switched on too, but on a new row they depend on the code: when the
    // format yields none, the barcode stays null as well, although number 8 would be free.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("code")).isNull());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("barcode")).isNull());
    q.cancel();
    setOption("AutoProductCodeFormat", QStringLiteral("{c}{c}/{c}"));
    // The data set was not reopened, so the changed format has to be read at each append. The
    // cancelled row used up no number, and 8 is still the next one.
    q.append();
    EXPECT_EQ(s(q, "code"), "00/8");
    EXPECT_EQ(s(q, "barcode"), TProductNumbering::InternalBarcode(8));
    q.cancel();
}

TEST_F(ProductTest, AttributeBarcodeCarriesTheDateAndIsUnique)
{
    const QDate day(2024, 3, 5);
    // Repeating the same draw forces the same starting number on each call, so the result can be
    // worked out by hand and a collision can be provoked. The hook holds a reference to this list,
    // which must therefore outlive every call that draws.
    QList<int> draws{1000, 1000, 1000};
    dm->Random = [&draws] { return draws.isEmpty() ? 7 : draws.takeFirst(); };
    const QString first = dm->GenerateAttributeBarcode(day, 4);
    ASSERT_EQ(first.size(), 13);
    // The barcode is built as 2, two digits of the year, five digits of number, month and day, and
    // the check digit: 2 | 24 | 74681 | 0305 | check digit, which makes 1 + 2 + 5 + 4 + 1 = 13.
    EXPECT_TRUE(first.startsWith(QStringLiteral("224")));
    EXPECT_EQ(first.mid(8, 4), "0305");
    EXPECT_EQ(first, Barcode12ToEan13(first.left(12)));
    // ((1000 * 2024 div 3 + 5) mod 99999 + 4) mod 99999 = 74681
    EXPECT_EQ(first.mid(3, 5), "74681");
    // With all the other arguments zero only the day, 5, is left as the number, and the zeros go
    // behind it.
    EXPECT_EQ(TProductNumbering::AttributeBarcodeCandidate(day, 0, 0, 0).mid(3, 5), "50000") << "padded on the right";

    // Storing the first barcode makes it taken, so the same draw and the same day now run into it
    // and need a second attempt.
    conn->exec(QStringLiteral("INSERT INTO productattribute (productid, prodattbarcode) VALUES (1, :b)"),
               {{QStringLiteral("b"), first}});
    draws = {1000, 1000};
    const QString second = dm->GenerateAttributeBarcode(day, 4);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.mid(3, 5), "74682") << "the next attempt adds one";
}

TEST_F(ProductTest, CopyProductTakesItsRelatedRows)
{
    const int tax = addTax(QStringLiteral("Opšta"), 20, true);
    const int id = addProduct({{"name", "Original"}, {"taxid", tax}, {"code", "1"}});
    // Three rows rather than one, so that a copy that stops after the first related row is
    // noticed.
    for (int c = 1; c <= 3; ++c)
        conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (%1, %2)").arg(id).arg(c));
    conn->exec(QStringLiteral("INSERT INTO productalter (groupid, productid) VALUES (9, %1)").arg(id));
    conn->exec(QStringLiteral("INSERT INTO productdetail (productid, model) VALUES (%1, 'M1')").arg(id));
    // Each override is a "column=value" text that replaces the copied value; the word NULL stores
    // a real null and not the text, as the code check below shows.
    TStringArr overrides{QStringLiteral("name=Kopija"), QStringLiteral("code=NULL")};
    const int copy = dm->CopyProduct(id, overrides);
    ASSERT_GT(copy, id);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT name FROM product WHERE productid = %1").arg(copy)).toString(), "Kopija");
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT code FROM product WHERE productid = %1").arg(copy)).isNull());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM productcategorypr WHERE productid = %1").arg(copy)).toInt(), 3);
    // The copy joins the group of the original, 9, and does not start one of its own.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT groupid FROM productalter WHERE productid = %1").arg(copy)).toInt(), 9);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT model FROM productdetail WHERE productid = %1").arg(copy)).toString(), "M1");
}

TEST_F(ProductTest, DeletesRefusedWhileOthersStillReferToTheRow)
{
    const QString refused = QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR);
    const int used = addWarehouse(QStringLiteral("M1"));
    addWarehouse(QStringLiteral("M2"));
    conn->exec(QStringLiteral("INSERT INTO accountnew (type) VALUES ('warehouse')"));
    // The reference to a warehouse is indirect: foreignid holds the warehouse id, and the linked
    // account's type says that it means a warehouse. lastInsertId() must be read before any
    // further insert, as it still refers to the account here.
    conn->exec(QStringLiteral("INSERT INTO preceptitem (accountnewid, foreignid) VALUES (%1, %2)")
                   .arg(conn->lastInsertId())
                   .arg(used));
    pel::Query &w = *dm->WarehouseZQ;
    w.open();
    ASSERT_TRUE(w.locate(QStringLiteral("name"), QStringLiteral("M1")));
    try {
        w.remove();
        FAIL() << "deleted a warehouse a precept item refers to";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), refused);
    }
    EXPECT_TRUE(dialogs.calls().isEmpty()) << "refused before the approval question";
    ASSERT_TRUE(w.locate(QStringLiteral("name"), QStringLiteral("M2")));
    // The answer has to be queued before remove(), which asks during the call. M2 has no
    // references, so this time the question does appear, exactly once.
    dialogs.answer(pel::mrYes);
    w.remove();
    EXPECT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM warehouse")).toInt(), 1);

    // Attributes and values that variants or category attributes still use stay.
    conn->exec(QStringLiteral("INSERT INTO attributepr (attribute, sort) VALUES ('Boja', 1), ('Veličina', 2), ('Slobodan', 3)"));
    const int boja = conn->scalar(QStringLiteral("SELECT attributeprid FROM attributepr WHERE sort = 1")).toInt();
    const int velicina = conn->scalar(QStringLiteral("SELECT attributeprid FROM attributepr WHERE sort = 2")).toInt();
    conn->exec(QStringLiteral("INSERT INTO attributeprvalue (attributeprid, attributevalue, sort) VALUES (%1, 'Crvena', 1), "
                              "(%1, 'Plava', 2)")
                   .arg(boja));
    const int crvena = conn->scalar(QStringLiteral("SELECT attributeprvalueid FROM attributeprvalue WHERE attributevalue = 'Crvena'")).toInt();
    // The reference sits in the columns with suffix 3, so the delete check cannot stop at the
    // first attribute of a variant.
    conn->exec(QStringLiteral("INSERT INTO productattribute (productid, attributeprid3, attributeprvalueid3) VALUES (1, %1, %2)")
                   .arg(boja)
                   .arg(crvena));
    // "Veličina" is held only by a category, whereas "Boja" is held by a variant, so the loop
    // below covers both kinds of reference. "Slobodan" has none and can go.
    conn->exec(QStringLiteral("INSERT INTO categoryprattribute (categoryprid, attributeprid) VALUES (1, %1)").arg(velicina));
    pel::Query &a = *dm->AttributePrZQ;
    a.open();
    for (const char *name : {"Boja", "Veličina"}) {
        ASSERT_TRUE(a.locate(QStringLiteral("attribute"), QString::fromUtf8(name)));
        // With Yes queued, the refusal cannot be put down to a declined question.
        dialogs.answer(pel::mrYes);
        EXPECT_THROW(a.remove(), pel::Error) << name;
    }
    pel::Query &v = *dm->AttributePrValueZQ;
    // The value query is never opened here: it follows the current attribute, so the attribute
    // must be located before its values can be.
    ASSERT_TRUE(a.locate(QStringLiteral("attribute"), QStringLiteral("Boja")));
    ASSERT_TRUE(v.isActive());
    ASSERT_TRUE(v.locate(QStringLiteral("attributevalue"), QStringLiteral("Crvena")));
    dialogs.answer(pel::mrYes);
    EXPECT_THROW(v.remove(), pel::Error);
    ASSERT_TRUE(v.locate(QStringLiteral("attributevalue"), QStringLiteral("Plava")));
    dialogs.answer(pel::mrYes);
    v.remove();
    ASSERT_TRUE(a.locate(QStringLiteral("attribute"), QStringLiteral("Slobodan")));
    dialogs.answer(pel::mrYes);
    a.remove();
    // Three attributes less "Slobodan" leave 2, and two values less "Plava" leave 1.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM attributepr")).toInt(), 2);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM attributeprvalue")).toInt(), 1);
}

TEST_F(ProductTest, AttributeValueIsUniqueWithinItsAttribute)
{
    conn->exec(QStringLiteral("INSERT INTO attributepr (attribute, sort) VALUES ('Boja', 1), ('Ukus', 2)"));
    pel::Query &a = *dm->AttributePrZQ;
    a.open();
    pel::Query &v = *dm->AttributePrValueZQ;
    for (const char *attribute : {"Boja", "Ukus"}) {
        ASSERT_TRUE(a.locate(QStringLiteral("attribute"), QLatin1String(attribute)));
        // The new value belongs to the attribute the master query stands on, so no attribute id is
        // set by hand. The same text is accepted once under each attribute.
        v.append();
        v.fieldByName(QStringLiteral("attributevalue")).setAsString(QStringLiteral("Crvena"));
        v.post();
    }
    // The loop left the master on "Ukus", which already has "Crvena", so this is a duplicate
    // within one attribute.
    v.append();
    v.fieldByName(QStringLiteral("attributevalue")).setAsString(QStringLiteral("Crvena"));
    EXPECT_THROW(
        {
            try {
                v.post();
            } catch (const pel::Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Već postoji ova vrednost atributa!"));
                // Rethrown so that EXPECT_THROW still sees the exception after the message has
                // been compared.
                throw;
            }
        },
        pel::Error);
    v.cancel();
    // Storing the row itself again is no duplicate.
    v.first();
    v.edit();
    v.fieldByName(QStringLiteral("attributevalue")).setAsString(QStringLiteral("Crvena"));
    v.post();
}

TEST_F(ProductTest, SortNumbersOfAttributesStayAContiguousList)
{
    conn->exec(QStringLiteral("INSERT INTO attributepr (attribute, sort) VALUES ('A', 1), ('B', 2), ('C', 3), ('D', 4), ('E', 5)"));
    pel::Query &a = *dm->AttributePrZQ;
    // Closing and reopening makes the letters come in the order stored in the database. It also
    // leaves the cursor at the end, so callers must locate their row afterwards.
    const auto order = [&a] {
        a.close();
        a.open();
        QString text;
        for (a.first(); !a.eof(); a.next())
            text += a.fieldByName(QStringLiteral("attribute")).asString();
        return text;
    };
    struct Case
    {
        const char *attribute;
        int typed;
        const char *order;
    };
    a.open();
    a.append();
    EXPECT_EQ(a.fieldByName(QStringLiteral("sort")).asInteger(), 6) << "a new attribute goes last";
    a.cancel();
    // Each case starts from the order the one before left: ABCDE with D to 2 gives ADBCE, then D
    // to 9 goes past the end and is held at the last place, ABCED, and E to 0 is held at the
    // first, EABCD.
    const Case cases[] = {{"D", 2, "ADBCE"}, {"D", 9, "ABCED"}, {"E", 0, "EABCD"}};
    for (const Case &c : cases) {
        order();
        ASSERT_TRUE(a.locate(QStringLiteral("attribute"), QLatin1String(c.attribute)));
        a.edit();
        a.fieldByName(QStringLiteral("sort")).setAsInteger(c.typed);
        // Writing the sort number may already have ended the edit, so the post is made only while
        // the row is still being edited.
        if (a.isEditing())
            a.post();
        EXPECT_EQ(order(), QLatin1String(c.order)) << c.attribute << " " << c.typed;
        // Moving a row must renumber the others too; a gap or a double number would show up in
        // this list.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(sort ORDER BY sort) FROM attributepr")).toString(),
                  "1,2,3,4,5");
    }
}

TEST_F(ProductTest, LookUps)
{
    const int tax = addTax(QStringLiteral("Opšta"), 20, true);
    addTax(QStringLiteral("Niža"), 10);
    const int m1 = addWarehouse(QStringLiteral("Glavni"), true);
    const int m2 = addWarehouse(QStringLiteral("Drugi"));
    const int p = addProduct({{"name", "Hleb"}, {"taxid", tax}, {"pricecurrency", "EUR"}});
    stock(p, m1, 5, 80);
    stock(p, m2, -5, 90);
    EXPECT_DOUBLE_EQ(dm->GetProductPrice(p, m2), 90);
    EXPECT_DOUBLE_EQ(dm->GetProductAmount(p, m1), 5);
    EXPECT_DOUBLE_EQ(dm->GetProductAmount(p + 1, m1), 0);
    // The result tells whether the amounts over all warehouses add up to something other than
    // zero, so stock that cancels out looks the same as no stock at all.
    EXPECT_FALSE(dm->ProductGetAmounts(p)) << "5 and -5 sum to 0";
    EXPECT_FALSE(dm->ProductGetAmounts(p + 1));
    EXPECT_EQ(dm->GetProductCurrency(p), "EUR");
    EXPECT_EQ(dm->GetProductCurrency(p + 1), "");
    EXPECT_EQ(dm->GetDefWarehouseID(), m1);
    // Warehouse names are found regardless of letter case, unlike the category paths below; an
    // unknown name gives 0.
    EXPECT_EQ(dm->GetWarehouseIDByName(QStringLiteral("drugi")), m2);
    EXPECT_EQ(dm->GetWarehouseIDByName(QStringLiteral("nema")), 0);
    EXPECT_EQ(dm->GetWarehouseNameByID(m2), "Drugi");
    EXPECT_EQ(dm->GetDefaultTaxID(), tax);
    EXPECT_DOUBLE_EQ(dm->GetTaxValueByID(tax), 20);
    EXPECT_DOUBLE_EQ(dm->GetTaxValueByID(tax + 100), 0);
    // The cached default stays until it is set again.
    conn->exec(QStringLiteral("UPDATE warehouse SET status = 'standard'"));
    // The earlier call filled the cache, so the update that takes the default status from every
    // warehouse is not noticed.
    EXPECT_EQ(dm->GetDefWarehouseID(), m1);
    dm->SetDefWarehouseID(m2);
    EXPECT_EQ(dm->GetDefWarehouseID(), m2);

    conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid) VALUES ('A', 0)"));
    const int a = static_cast<int>(conn->lastInsertId());
    conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid) VALUES ('B', %1)").arg(a));
    const int b = static_cast<int>(conn->lastInsertId());
    // B is a child of A. The result is true when the child is listed together with its parent, and
    // false for the child alone or an empty list.
    EXPECT_TRUE(dm->CheckOnlyLowestCategory({b, a}));
    EXPECT_FALSE(dm->CheckOnlyLowestCategory({b}));
    EXPECT_FALSE(dm->CheckOnlyLowestCategory({}));
    // Paths are separated by ";" and levels by ">", and a path yields the id of its last level.
    // "A>B" gives b and "A" gives a, in the order of the text; "X>Y" and "a>b" match nothing and
    // are dropped without an error.
    EXPECT_EQ(dm->CatPathsToIDs(QStringLiteral("A>B;X>Y;a>b;A")), (TIntArray{b, a})) << "letter case counts";
}

TEST_F(ProductTest, ScannedDocumentFolderIsMadeOrChosen)
{
    QTemporaryDir root;
    const QString missing = root.filePath(QStringLiteral("skenirano"));
    pel::IniFile(iniPath()).writeString(QStringLiteral("Product"), QStringLiteral("ScanDocDir"), missing);
    dialogs.answer(pel::mrYes);
    EXPECT_EQ(dm->GetScannedDocumentFilePath(), missing);
    EXPECT_TRUE(QDir(missing).exists());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().first().text,
              QString::fromUtf8("Direktorijum skeniranih dokumenata ne postoji.\r\nDa li želite da ga program kreira?\r\n"
                                "Ako kliknete Ne otvoriće se dijalog za izbor postojećeg direktorijuma."));
    // Forgets the recorded question, so that the emptiness check below covers the second call
    // alone.
    dialogs.clear();
    EXPECT_EQ(dm->GetScannedDocumentFilePath(), missing) << "an existing folder asks nothing";
    EXPECT_TRUE(dialogs.calls().isEmpty());

    // No: the folder browser; the choice is kept for the next time.
    const QString other = root.filePath(QStringLiteral("drugi"));
    pel::IniFile(iniPath()).writeString(QStringLiteral("Product"), QStringLiteral("ScanDocDir"), other);
    // The folder to be chosen must exist beforehand, as the browser is for picking an existing
    // one.
    QDir().mkpath(root.filePath(QStringLiteral("izabran")));
    // Two answers are needed here: No to the question whether to create the folder, then the path
    // for the browser.
    dialogs.answer(pel::mrNo);
    dialogs.answerFile(root.filePath(QStringLiteral("izabran")));
    EXPECT_EQ(dm->GetScannedDocumentFilePath(), root.filePath(QStringLiteral("izabran")));
    // A fresh IniFile reads the setting back, which shows that the choice replaced the missing
    // folder in the stored settings.
    EXPECT_EQ(pel::IniFile(iniPath()).readString(QStringLiteral("Product"), QStringLiteral("ScanDocDir")),
              root.filePath(QStringLiteral("izabran")));
    EXPECT_FALSE(QDir(other).exists());
}

TEST_F(ProductTest, StockRowsAndWorkingOperationsKeepTheirRules)
{
    const int p = addProduct({{"name", "Sto"}});
    const int w = addWarehouse(QStringLiteral("Glavni"), true);
    stock(p, w, 1, 10);
    pel::Query &pw = *dm->ProductWarehouseZQ;
    // The query carries -1 as a placeholder for the product, which is replaced in its text before
    // opening. Should that wording change, the replacement does nothing and the record count below
    // fails.
    pw.setSql(pw.sql().replace(QStringLiteral("pw.productid = -1"), QStringLiteral("pw.productid = %1").arg(p)));
    pw.open();
    ASSERT_EQ(pw.recordCount(), 1);
    // EAbort stops the operation without a message, which is why no dialog may have been recorded
    // afterwards.
    EXPECT_THROW(pw.append(), EAbort) << "stock rows come from postings";
    EXPECT_THROW(pw.remove(), EAbort);
    EXPECT_EQ(pw.recordCount(), 1);
    EXPECT_TRUE(dialogs.calls().isEmpty());

    // Working operations: a new one gets the next number, a delete closes the gap.
    pel::Query &wo = *dm->ProductWorkingOperationZQ;
    wo.paramByName(QStringLiteral("idproduct")).setValue(p);
    wo.open();
    for (int i = 0; i < 3; ++i) {
        wo.append();
        // Numbers 2 and 3 are handed out before applyUpdates() runs, so the numbering must count
        // rows that are posted but not yet written.
        EXPECT_EQ(wo.fieldByName(QStringLiteral("sort")).asInteger(), i + 1);
        wo.fieldByName(QStringLiteral("productid")).setValue(p);
        wo.fieldByName(QStringLiteral("machinetype")).setAsString(QStringLiteral("M%1").arg(i + 1));
        wo.post();
    }
    // The posted rows are held back until this call; it has to come before close(), so that
    // reopening finds them in the table.
    wo.applyUpdates();
    wo.close();
    wo.open();
    ASSERT_TRUE(wo.locate(QStringLiteral("machinetype"), QStringLiteral("M1")));
    dialogs.answer(pel::mrYes);
    wo.remove();
    // The delete and the renumbering must be written before the table is read directly: M2 moves
    // from 2 to 1 and M3 from 3 to 2.
    wo.applyUpdates();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(machinetype, ':', sort) ORDER BY sort) FROM "
                                          "productworkingoperation"))
                  .toString(),
              "M2:1,M3:2");
}
