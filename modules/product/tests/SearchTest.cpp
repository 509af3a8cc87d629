// The search panel against the real database: every key's condition, the warehouse rule, the
// stock columns' warehouse and captions, and one statement per search.
#include <gtest/gtest.h>

#include "ProductFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>

#include "forms/ValueListEditor.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "ProductNavigatorUnit.h"
#include "ProductResourceStrings.h"

using namespace product;

// The rows are picked so that near matches must be told apart: codes 12 and 123, the names "50%
// popust" and "500 g paket", one inactive product, one with characteristics and one with a variant
// barcode. Changing a row here can change the expected lists of several tests.
class SearchTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        tax20 = addTax(QStringLiteral("Opšta"), 20, true);
        tax10 = addTax(QStringLiteral("Niža"), 10);
        m1 = addWarehouse(QStringLiteral("Glavni"), true);
        m2 = addWarehouse(QStringLiteral("Drugi"));
        // Price and manufacturer are the same for all six products, so a manufacturer search needs
        // a second key to narrow it to one row.
        const auto add = [this](const char *name, const char *code, const char *barcode, int tax, const char *active = "y") {
            return addProduct({{"name", QString::fromUtf8(name)}, {"code", QLatin1String(code)},
                               {"barcode", QLatin1String(barcode)}, {"taxid", tax}, {"active", QLatin1String(active)},
                               {"price", 100}, {"manufname", "Imlek"}, {"manufcode", "IM-1"}});
        };
        mleko = add("Mleko", "12", "8600001", tax20);
        jogurt = add("Jogurt", "123", "8600002", tax20);
        hleb = add("Hleb", "7", "8600003", tax10);
        popust = add("50% popust", "9", "8600004", tax20);
        paket = add("500 g paket", "10", "8600005", tax20);
        stari = add("Čaj stari", "11", "8600006", tax20, "n");
        // Mleko has a different amount and price in each warehouse, so figures taken from the
        // wrong one show up by value. Hleb is in the second warehouse only, and the other products
        // are in neither.
        stock(mleko, m1, 5, 80);
        stock(mleko, m2, 7, 90);
        stock(hleb, m2, 3, 40);
        conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid) VALUES ('Mlečni', 0)"));
        const int mlecni = static_cast<int>(conn->lastInsertId());
        conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid) VALUES ('Sveži', %1)").arg(mlecni));
        const int svezi = static_cast<int>(conn->lastInsertId());
        // Mleko is linked to both the parent and the child category, so a search for the two
        // together would list it twice if each link gave a row.
        for (int c : {mlecni, svezi})
            conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (%1, %2)").arg(mleko).arg(c));
        conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (%1, %2)").arg(jogurt).arg(svezi));
        conn->exec(QStringLiteral("INSERT INTO productdetail (productid, characteristics) VALUES (%1, 'abrazivno')").arg(hleb));
        conn->exec(QStringLiteral("INSERT INTO productattribute (productid, prodattbarcode) VALUES (%1, '2240000000001')")
                       .arg(jogurt));
        nav = std::make_unique<TProductNavigatorForm>(*dm);
    }
    void TearDown() override
    {
        // The navigator was built on a reference to dm, which the base TearDown destroys, so it
        // must go before that call.
        nav.reset();
        ProductTest::TearDown();
    }

    QStringList find(const QList<QPair<const char *, QString>> &values)
    {
        // Empties each key left by the previous search except the warehouse. A warehouse set by a
        // test therefore stays in force over later calls, even find({}).
        for (const QString &key : nav->SearchVLE->keys())
            if (key != QString::fromUtf8(SRC_WAREHOUSE))
                nav->SearchVLE->setValue(key, QString());
        for (const auto &[key, value] : values)
            nav->SearchVLE->setValue(QString::fromUtf8(key), value);
        nav->FindButtonClick();
        return names(*dm->ProductZQ);
    }

    int tax20 = 0, tax10 = 0, m1 = 0, m2 = 0;
    int mleko = 0, jogurt = 0, hleb = 0, popust = 0, paket = 0, stari = 0;
    std::unique_ptr<TProductNavigatorForm> nav;
};

TEST_F(SearchTest, KeysAndTheirConditions)
{
    ASSERT_TRUE(nav->SearchPropsSet());
    EXPECT_EQ(nav->SearchVLE->keys(),
              (QStringList{"Ime", "Kod", "Barkod", "Strano ime", "Tip", "Aktivan", "Kategorija", "Magacin", "PDV(%)",
                           QString::fromUtf8("Proizvođač"), QString::fromUtf8("Kod proizvođača"), "Karakteristike",
                           QString::fromUtf8("Opšta pretraga")}));
    struct Case
    {
        QList<QPair<const char *, QString>> values;
        QStringList expected;
    };
    const QString all = QString();
    // An empty search lists the inactive product too. "50%" must match the percent sign itself: as
    // a wildcard it would also bring "500 g paket". Code "12" finds 123 as well, because codes
    // match partially by default. The text with a quote and a backslash must come through as plain
    // data and find nothing. "BEZ Kategorije" keeps the four products without a category link,
    // while the unknown category "Nema" sets no condition and lists all six. "10" for the tax is
    // its rate, and "ab" reaches Hleb through "abrazivno".
    const Case cases[] = {
        {{}, {"50% popust", "500 g paket", "Čaj stari", "Hleb", "Jogurt", "Mleko"}},
        {{{SRC_NAME, "50%"}}, {"50% popust"}},
        {{{SRC_NAME, "mle"}}, {"Mleko"}},
        {{{SRC_NAME, "Mc'D\\"}}, {}},
        {{{SRC_CODE, "12"}}, {"Jogurt", "Mleko"}},
        {{{SRC_BARCODE, "860000"}}, {"50% popust", "500 g paket", "Čaj stari", "Hleb", "Jogurt", "Mleko"}},
        {{{SRC_ACTIVE, "Neaktivan"}}, {QString::fromUtf8("Čaj stari")}},
        {{{SRC_ACTIVE, "Aktivan"}, {SRC_NAME, "H"}}, {"Hleb"}},
        {{{SRC_CATEGORY, "BEZ Kategorije"}}, {"50% popust", "500 g paket", "Čaj stari", "Hleb"}},
        {{{SRC_CATEGORY, QString::fromUtf8("Mlečni;Mlečni>Sveži")}}, {"Jogurt", "Mleko"}},
        {{{SRC_CATEGORY, "Nema"}}, {"50% popust", "500 g paket", "Čaj stari", "Hleb", "Jogurt", "Mleko"}},
        {{{SRC_VAT, "10"}}, {"Hleb"}},
        {{{SRC_TYPE, "Roba"}, {SRC_NAME, "J"}}, {"Jogurt"}},
        {{{SRC_MANUFNAME, "Iml"}, {SRC_NAME, "M"}}, {"Mleko"}},
        {{{SRC_GENERAL, "ab"}}, {"Hleb"}},
        {{{SRC_GENERAL, "86000"}, {SRC_NAME, "J"}}, {"Jogurt"}},
        {{{SRC_CHARACTERISTICS, "abr"}}, {"Hleb"}},
    };
    for (const Case &c : cases) {
        QStringList expected = c.expected;
        for (QString &e : expected)
            e = QString::fromUtf8(e.toUtf8());
        QStringList got = find(c.values);
        EXPECT_EQ(got, expected) << (c.values.isEmpty() ? "empty" : c.values.first().second.toStdString());
    }
}

TEST_F(SearchTest, ExactCodeAndAttributeBarcodeOptions)
{
    // With this option the whole value must match: "12" no longer brings Jogurt's 123, and the
    // shared start "860000" finds nothing.
    setOption("SearchEqualCodeBarcode", QStringLiteral("True"));
    EXPECT_EQ(find({{SRC_CODE, "12"}}), QStringList{"Mleko"});
    EXPECT_EQ(find({{SRC_BARCODE, "860000"}}), QStringList{});
    EXPECT_EQ(find({{SRC_BARCODE, "8600003"}}), QStringList{"Hleb"});
    // The exact match stays on from above. Barcodes are now looked up among the variants, so
    // Hleb's own barcode stops matching and the one stored for Jogurt's variant is found.
    setOption("AttributeStock", QStringLiteral("True"));
    EXPECT_EQ(find({{SRC_BARCODE, "8600003"}}), QStringList{}) << "only the variants' barcodes";
    EXPECT_EQ(find({{SRC_BARCODE, "2240000000001"}}), QStringList{"Jogurt"});
}

TEST_F(SearchTest, StockColumnsFollowTheWarehouse)
{
    // No warehouse is entered, so the figures come from the primary one, Glavni.
    find({});
    pel::Query &q = *dm->ProductZQ;
    ASSERT_TRUE(q.locate(QStringLiteral("name"), QStringLiteral("Mleko")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("primaryamount")).asFloat(), 5);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("wh_price")).asFloat(), 80);
    // The tax rate is 20, so the warehouse price 80 gives 96 and the product's own price 100 gives
    // 120.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("wh_pricewithvat")).asFloat(), 96);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("pricewithvat")).asFloat(), 120);
    EXPECT_EQ(q.fieldByName(QStringLiteral("primaryamount")).displayLabel(), "Glavni");
    EXPECT_EQ(q.fieldByName(QStringLiteral("wh_price")).displayLabel(), "Glavni:Cena");
    EXPECT_EQ(q.fieldByName(QStringLiteral("wh_pricewithvat")).displayLabel(), "Glavni:Cena + PDV");

    // A warehouse by name limits the list to its products and shows its figures.
    nav->SearchVLE->setValue(QString::fromUtf8(SRC_WAREHOUSE), QStringLiteral("drugi"));
    // find leaves the warehouse key alone, so "drugi" still applies. It matches "Drugi" whatever
    // the case, and only Hleb and Mleko have stock rows there.
    EXPECT_EQ(find({}), (QStringList{"Hleb", "Mleko"}));
    EXPECT_EQ(nav->WarehouseID(), m2);
    ASSERT_TRUE(q.locate(QStringLiteral("name"), QStringLiteral("Mleko")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("primaryamount")).asFloat(), 7);
    EXPECT_EQ(q.fieldByName(QStringLiteral("primaryamount")).displayLabel(), "Drugi");

    // The workstation's own warehouse wins over the one entered.
    pel::IniFile(iniPath()).writeString(QStringLiteral("Document"), QStringLiteral("DefWarehouseName"), QStringLiteral("Glavni"));
    // The name is already in the settings file at this point, so both the reload and the next
    // search come after it.
    setOption("OnlyLocalDefaultWarehouseProds", QStringLiteral("True"));
    // Drugi is set on purpose so that it can lose. Hleb is stocked only there, so its absence
    // below shows that the list was limited to Glavni.
    nav->SetWarehouse(m2, QStringLiteral("Drugi"));
    EXPECT_EQ(find({}), QStringList{"Mleko"});
    EXPECT_EQ(nav->WarehouseID(), m1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("wh_price")).displayLabel(), "Glavni:Cena");
    ASSERT_TRUE(q.locate(QStringLiteral("name"), QStringLiteral("Mleko")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("primaryamount")).asFloat(), 5);

    // An unknown name gives no condition and the default warehouse's figures.
    setOption("OnlyLocalDefaultWarehouseProds", QStringLiteral("False"));
    // The id is 0 and no warehouse has this name, so nothing can be resolved from either.
    nav->SetWarehouse(0, QStringLiteral("Nepostojeći"));
    EXPECT_EQ(find({}).size(), 6);
    EXPECT_EQ(q.fieldByName(QStringLiteral("primaryamount")).displayLabel(), "Glavni");
}

TEST_F(SearchTest, OneStatementPerSearch)
{
    // This search runs before the counter exists, so anything done only the first time is left out
    // of the counts below.
    find({});
    torvane::test::StatementCounter counter(connection());
    // An empty search, a single column and the general search build different conditions; none of
    // them may cost a second statement.
    for (const auto &values : QList<QList<QPair<const char *, QString>>>{{}, {{SRC_NAME, "M"}}, {{SRC_GENERAL, "ab"}}}) {
        counter.reset();
        find(values);
        EXPECT_EQ(counter.count(), 1);
    }
}

TEST_F(SearchTest, WarehouseKeyIgnoresTyping)
{
    pel::ValueListEditor *vle = nav->SearchVLE;
    // Column 1 holds the values. A key typed there would normally start an editor; sendEvent
    // delivers it at once, so the checks can follow directly.
    vle->setCurrentCell(vle->rowOfKey(QString::fromUtf8(SRC_WAREHOUSE)), 1);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(vle, &typed);
    EXPECT_FALSE(vle->isPersistentEditorOpen(vle->currentIndex()));
    EXPECT_EQ(nav->SearchValue(QString::fromUtf8(SRC_WAREHOUSE)), QString());
    // Without the warehouse list the button tells the user.
    nav->SearchVLEEditButtonClick(QString::fromUtf8(SRC_WAREHOUSE));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("Magacini")));
    int picked = 0;
    // The callback stands in for the warehouse list: it fills in id and name and returns true for
    // a choice made. Both must end up in the navigator, the id for the query and the name in the
    // panel.
    nav->PickWarehouse = [this, &picked](int &id, QString &name) {
        ++picked;
        id = m2;
        name = QStringLiteral("Drugi");
        return true;
    };
    nav->SearchVLEEditButtonClick(QString::fromUtf8(SRC_WAREHOUSE));
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(nav->WarehouseID(), m2);
    EXPECT_EQ(nav->SearchValue(QString::fromUtf8(SRC_WAREHOUSE)), "Drugi");
}

// The register's whole list opens on its first page in name order and reads on as it is walked
// (or scrolled): every product once, ordered as the whole statement ordered on the client would
// be, products without a name and many of the same name included.
TEST_F(SearchTest, LongListsOpenAPageAtATimeAndReadOn)
{
    // The 1234 rows use only 150 names, since word and number both repeat every 150 rows: 1 and
    // 151 are both "Cvet 1". Multiples of 97 get no name, which makes 12 such rows. Page borders
    // thus fall among equal names.
    conn->exec(QStringLiteral(
        "INSERT INTO product (name, code, taxid, active) SELECT IF(seq % 97 = 0, NULL, CONCAT(ELT(1 + seq % 6, 'Čaj ', 'Cvet ',"
        " 'Ćevap ', 'Džem ', 'Đus ', 'Ljuta '), seq % 150)), CONCAT('P', seq), %1, 'y' FROM seq_1_to_1234").arg(tax20));
    pel::Query whole(conn.get());
    // The reference list: the full statement read without paging and sorted on the client.
    whole.setSql(nav->ParseSQL());
    whole.open();
    whole.setSort(QStringLiteral("name"));
    const QStringList expected = names(whole);
    // 1234 generated rows and the six from SetUp.
    ASSERT_EQ(expected.size(), 1240);

    torvane::test::StatementCounter counter(connection());
    nav->FindButtonClick(); // every key empty
    EXPECT_EQ(counter.count(), 1);
    pel::Query &q = *dm->ProductZQ;
    EXPECT_EQ(q.recordCount(), TProductNavigatorForm::SearchPageRows);
    EXPECT_TRUE(q.canFetchMore());
    counter.reset();
    QSet<int> ids;
    int walked = 0;
    // The walk itself makes the query read on when it reaches the last loaded row. Rows are
    // counted and their ids gathered in a set, so equal totals prove that no product was skipped
    // or repeated between pages.
    for (q.first(); !q.eof(); q.next(), ++walked)
        ids.insert(q.fieldByName(QStringLiteral("productid")).asInteger());
    EXPECT_EQ(walked, 1240);
    EXPECT_EQ(ids.size(), 1240);
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(counter.count(), 2); // 500 more, then the rest (each page as large as what was read)
    // Only names are compared, so the order among products of the same name is not checked here.
    EXPECT_EQ(names(q), expected);
}
