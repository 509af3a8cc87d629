// Stock-value rows of registered documents and the price look-ups behind them.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "TestDatabase.h"
#include "plugin/CurrencyIntf.h"
#include "core/CustomDMUnit.h"
#include "core/DBIniFiles.h"
#include "core/InvoiceDMUnit.h"
#include "core/StockValuation.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

using namespace document;

namespace {

// Fifteen significant digits hide the last-bit noise of double arithmetic, yet still show a value
// that was left unrounded, such as 999.999 where cents would give 1000. The 'g' format drops
// trailing zeros and turns to an exponent for small numbers, so 0.0000001 reads 1e-07.
QString rowText(const DocFinRow &r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|w%6")
        .arg(r.InQuantity, 0, 'g', 15)
        .arg(r.OutQuantity, 0, 'g', 15)
        .arg(r.Price, 0, 'g', 15)
        .arg(r.Debit, 0, 'g', 15)
        .arg(r.Credit, 0, 'g', 15)
        .arg(r.WarehouseID);
}

// The list order is kept, so comparing a transfer's rows also pins that the issuing row comes
// before the receiving one.
QStringList rowTexts(const QList<DocFinRow> &Rows)
{
    QStringList out;
    for (const DocFinRow &r : Rows)
        out << rowText(r);
    return out;
}

} // namespace

// An empty setting falls back by product type: 'r', 'k' and 'm' give 'I', the other letters tried
// here, a blank among them, give 'O'. A stored setting counts by its first letter, so "Plan" gives
// 'P', and it wins over the default of the type.
TEST(PriceMethods, DefaultsPerTypeAndStoredLetters)
{
    struct Case
    {
        const char *setting;
        char type;
        char method;
    } cases[] = {
        {"", 'r', 'I'}, {"", 'k', 'I'}, {"", 'm', 'I'}, {"", 'p', 'O'}, {"", 'u', 'O'}, {"", 'l', 'O'},
        {"", 'o', 'O'}, {"", 's', 'O'}, {"", ' ', 'O'}, {"P", 'r', 'P'}, {"Plan", 'p', 'P'}, {"F", 'r', 'F'},
        {"L", 'm', 'L'},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PriceMethodOf(QLatin1String(c.setting), QLatin1Char(c.type)), QLatin1Char(c.method))
            << c.setting << " " << c.type;
    // A null character and a blank both mean that no method was chosen. Both matter, because a
    // warehouse's method column may hold NULL or ' ', as warehouses 1 and 2 of the fixture below
    // do.
    EXPECT_FALSE(MethodIsSet(QChar()));
    EXPECT_FALSE(MethodIsSet(QLatin1Char(' ')));
    EXPECT_TRUE(MethodIsSet(QLatin1Char('O')));
}

// The last argument is the power of ten of the last digit kept: -2 rounds to cents, -4 to four
// decimals. Price type 'm' returns the value untouched, which the retail cases further down rely
// on.
TEST(PriceMethods, RoundIfNotRetail)
{
    EXPECT_DOUBLE_EQ(RoundIfNotRetail(QLatin1Char('m'), 12.3456789123, -2), 12.3456789123);
    EXPECT_DOUBLE_EQ(RoundIfNotRetail(QLatin1Char('v'), 12.3456789123, -2), 12.35);
    EXPECT_DOUBLE_EQ(RoundIfNotRetail(QLatin1Char('v'), 1.005, -2), 1.0); // a tie goes to the even cent
    EXPECT_DOUBLE_EQ(RoundIfNotRetail(QLatin1Char('v'), 1.015, -2), 1.02);
    EXPECT_DOUBLE_EQ(RoundIfNotRetail(QLatin1Char('v'), 2.71828, -4), 2.7183);
}

// The valuation table, one item at a time: q 4, p 12.5, p2 15, v 40, c 2; average 10, plan 9,
// selling price 20; converted prices are p times 2 in these cases.
TEST(ValuationTable, RowsPerTypeGroupAndMethod)
{
    struct Case
    {
        const char *type;
        // The two letters differ only in transfer cases. With 'O' out and 'I' in, the receiving
        // row takes p2, 15, and not the average of 10; the average reaches the receiving side here
        // when both letters are 'I'.
        char out, in; // Mout, Min
        double average;
        // Rows are joined by ';' and an empty string means that none is written. A receipt valued
        // "I" spreads value plus cost over the quantity: (40 + 2) / 4 = 10.5, debit 42. A price
        // change valued "O" books (15 - 12.5) * 4 = 10 as debit with no quantity and no price.
        const char *rows;
    } cases[] = {
        {"K", 'I', 'I', 10, "4|0|10.5|42|0|w1"},
        {"C", 'O', 'O', 10, "4|0|15|60|0|w1"},
        {"K", 'P', 'P', 10, "4|0|9|36|0|w1"},
        {"K", 'F', 'F', 10, "4|0|9|36|0|w1"},
        {"R", 'I', 'I', 10, "0|4|10|0|40|w1"},
        {"R", 'I', 'I', 0.00004, "0|4|25|0|100|w1"}, // an average of 0 at 4 decimals counts as none
        {"F", 'O', 'O', 10, "0|4|25|0|100|w1"},
        {"W", 'P', 'P', 10, "0|4|9|0|36|w1"},
        {"T", 'L', 'L', 10, "0|4|9|0|36|w1"},
        {"M", 'I', 'I', 0, "0|4|12.5|0|50|w1"},
        {"M", 'O', 'O', 10, "0|4|12.5|0|50|w1"},
        {"V", 'O', 'O', 10, "4|0|12.5|50|0|w1"},
        {"V", 'P', 'P', 10, "4|0|9|36|0|w1"},
        {"V", 'I', 'I', 10, "4|0|10|40|0|w1"},
        {"V", 'F', 'F', 0, "4|0|12.5|50|0|w1"},
        {"G", 'I', 'I', 10, "4|0|12.5|50|0|w1"},
        {"G", 'P', 'P', 10, "4|0|9|36|0|w1"},
        {"N", 'O', 'O', 10, "0|0|0|10|0|w1"},
        {"N", 'I', 'I', 10, ""},
        {"I", 'I', 'I', 10, "0|4|10|0|40|w1;4|0|10|40|0|w2"},
        {"I", 'I', 'I', 0, "0|4|12.5|0|50|w1;4|0|12.5|50|0|w2"},
        {"I", 'O', 'I', 10, "0|4|12.5|0|50|w1;4|0|15|60|0|w2"},
        {"I", 'P', 'O', 10, "0|4|9|0|36|w1;4|0|15|60|0|w2"},
        {"I", 'O', 'P', 10, "0|4|12.5|0|50|w1;4|0|9|36|0|w2"},
        {"A", 'I', 'I', 10, ""},
        {"Z", 'O', 'O', 10, ""},
    };
    for (const Case &c : cases) {
        // A fresh context for each case keeps one case's methods and average from reaching the
        // next.
        ItemValuationContext ctx;
        ctx.DocumentType = QLatin1String(c.type);
        ctx.WarehouseID = 1;
        ctx.InWarehouseID = 2;
        ctx.MethodOut = QLatin1Char(c.out);
        ctx.MethodIn = QLatin1Char(c.in);
        ctx.Average = c.average;
        ctx.Plan = 9;
        ctx.Sell = 20;
        // Doubling makes conversion visible in the result: types R and F without a usable average
        // show 25, while M shows the bare item price of 12.5.
        ctx.Convert = [](double x) { return x * 2; };
        const ValuationItem item{7, 4, 12.5, 15, 40, 2};
        EXPECT_EQ(rowTexts(ValueDocumentItem(item, ctx)).join(QLatin1Char(';')), QLatin1String(c.rows))
            << c.type << " " << c.out << c.in;
    }
}

TEST(ValuationTable, RetailAndEdgeRules)
{
    // One context is carried through the whole test and each step changes only the fields it
    // needs, so the steps depend on their order: the price types and the stock-card switch set in
    // one step still hold in the next.
    ItemValuationContext ctx;
    ctx.WarehouseID = 1;
    ctx.InWarehouseID = 2;
    ctx.MethodOut = ctx.MethodIn = QLatin1Char('O');
    ctx.Sell = 20;

    // A receipt valued "I" whose quantity is 0 at 6 decimals: unit price 0, the value stays.
    ctx.DocumentType = QStringLiteral("K");
    ctx.MethodOut = QLatin1Char('I');
    // The unit price is not divided out, since the quantity rounds to 0, but the row keeps the raw
    // quantity. The value 40 + 2.005 = 42.005 is a tie at the cent and goes to the even one, 42.
    EXPECT_EQ(rowTexts(ValueDocumentItem({7, 0.0000001, 1, 1, 40, 2.005}, ctx)), QStringList{QStringLiteral("1e-07|0|0|42|0|w1")});

    // A retail warehouse keeps the unrounded value.
    ctx.MethodOut = QLatin1Char('O');
    ctx.PriceType = QLatin1Char('m');
    ctx.StockCardsForRetail = true;
    // 3 * 333.333 = 999.999 stays as it is; rounding the price to cents first would have given
    // 333.33 and 999.99.
    EXPECT_EQ(rowTexts(ValueDocumentItem({7, 3, 1, 333.333, 0, 0}, ctx)), QStringList{QStringLiteral("3|0|333.333|999.999|0|w1")});

    // A transfer out of a retail warehouse without its stock cards writes the receiving side only;
    // an empty receiving price falls back to the selling price.
    ctx.DocumentType = QStringLiteral("I");
    ctx.StockCardsForRetail = false;
    // The second price is 0, so the selling price of 20 is taken: 2 * 20 = 40 on warehouse 2.
    // Warehouse 1 gets no row, because its price type is 'm' and the stock-card switch is off.
    EXPECT_EQ(rowTexts(ValueDocumentItem({7, 2, 5, 0, 0, 0}, ctx)), QStringList{QStringLiteral("2|0|20|40|0|w2")});
    ctx.PriceType = QLatin1Char('v');
    ctx.InPriceType = QLatin1Char('m');
    // The same rule from the other side: now the receiving warehouse is the retail one and loses
    // its row, while the issuing row stays at the item price, 2 * 5 = 10.
    EXPECT_EQ(rowTexts(ValueDocumentItem({7, 2, 5, 0, 0, 0}, ctx)), QStringList{QStringLiteral("0|2|5|0|10|w1")});

    // A price cut under the selling price is a negative revaluation.
    ctx.DocumentType = QStringLiteral("N");
    ctx.InPriceType = QLatin1Char('v');
    // (280 - 300) * 5 = -100. The sign stays in the debit column; a price cut is not turned into a
    // credit.
    EXPECT_EQ(rowTexts(ValueDocumentItem({7, 5, 300, 280, 0, 0}, ctx)), QStringList{QStringLiteral("0|0|0|-100|0|w1")});
}

// ---------------------------------------------------------------------------------------------

namespace {

// Drives the data module against a real test database. A test stores documents through document()
// or registered(), lets the module write its docfinitem rows and reads them back with rows(),
// while scripted dialogs answer the questions the module asks.
class StockValueTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body but still run TearDown,
        // which therefore has to cope with an empty dm and scope; resetting an empty unique_ptr
        // does nothing.
        ASSERT_TRUE(dir.isValid());
        // Wraps the connection that db() works on, so rows inserted through either one are seen by
        // the other and by the data module.
        conn = pel::Connection::fromDatabase(connection());
        for (const char *t : {"document", "documentitem", "docfinitem", "product", "warehouse", "ini", "currency",
                              "exchangelist", "currencyexchange"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("INSERT INTO currency (code, name, status) VALUES ('RSD', 'Dinar', 'primary'),"
                                 " ('EUR', 'Evro', 'standard')"));
        // The three warehouses cover the method look-up: 1 has NULL and 2 a blank, so both leave
        // the choice to the product type, while 3 has its own 'O', which overrides it. Warehouse 2
        // is also the retail one, by its price type 'm'.
        db().exec(QStringLiteral(
            "INSERT INTO warehouse (warehouseid, name, pricetype, warehousemethodtype) VALUES (1, 'Veleprodaja', 'v', NULL),"
            " (2, 'Maloprodaja', 'm', ' '), (3, 'Po prodajnoj', 'v', 'O')"));
        // Goods (average), a finished product (selling price), a service, material (average).
        db().exec(QStringLiteral("INSERT INTO product (productid, name, type, price, planprice) VALUES"
                                 " (1, 'Roba', 'r', 200, 90), (2, 'Proizvod', 'p', 300, 150), (3, 'Usluga', 'u', 50, 0),"
                                 " (4, 'Materijal', 'm', 40, 30)"));
        db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, listtype) VALUES (7, NULL)"));
        // The rate is stored in one direction, 1 EUR for 117.5 RSD. Conversions the other way have
        // to divide by it.
        db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                                 " VALUES (7, 'EUR', 1, 'RSD', 117.5)"));
        // The scope must be in place before a data module exists, so that its questions reach the
        // scripted answers and not a real dialog.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    }

    // Takes things down in the reverse of SetUp: the data module goes while its connection and the
    // scripted dialogs are still there.
    void TearDown() override
    {
        dm.reset();
        scope.reset();
    }

    // Tests fill this by position, so the order of the fields matters: product, quantity, price,
    // second price, item value and cost, as document() writes them to the columns.
    struct Item
    {
        int product;
        double q, p, p2, v, c;
    };

    // A registered document with its items, opened in the data module, its rows written.
    int document(const char *type, int warehouse, int inWarehouse, const QDate &date, const QList<Item> &items,
                 const char *currency = "RSD", const QVariant &exchangeList = {})
    {
        // A receiving warehouse of 0 is stored as NULL, which is how documents other than
        // transfers are told to have none.
        const int id = static_cast<int>(db().insert(
            QStringLiteral("document"),
            {{QStringLiteral("documenttype"), QLatin1String(type)}, {QStringLiteral("status"), QStringLiteral("p")},
             {QStringLiteral("warehouseid"), warehouse}, {QStringLiteral("inwarehouseid"), inWarehouse ? QVariant(inWarehouse) : QVariant()},
             {QStringLiteral("documentdate"), date}, {QStringLiteral("documentcurrency"), QLatin1String(currency)},
             {QStringLiteral("exchangelistid"), exchangeList}}));
        // The sort numbers start at 1 and follow the list, giving the items a definite order. That
        // matters when one product stands on two lines, as the second is valued after the first.
        int sort = 0;
        for (const Item &i : items)
            db().insert(QStringLiteral("documentitem"),
                        {{QStringLiteral("documentid"), id}, {QStringLiteral("sort"), ++sort}, {QStringLiteral("productid"), i.product},
                         {QStringLiteral("quantity"), i.q}, {QStringLiteral("price"), i.p}, {QStringLiteral("price2"), i.p2},
                         {QStringLiteral("itemvalue"), i.v}, {QStringLiteral("cost"), i.c}});
        // Opening makes this the data module's current document. CreateDocFinItems and
        // FreeDocFinItems take no id and work on whichever document was opened last, so a test
        // must finish with one document before it stores the next.
        dm->OpenDocumentData(id);
        return id;
    }

    // The short form for documents in the base currency. A test that needs an exchange list, or a
    // step between storing and valuing, calls document() and CreateDocFinItems itself.
    int registered(const char *type, int warehouse, int inWarehouse, const QDate &date, const QList<Item> &items)
    {
        const int id = document(type, warehouse, inWarehouse, date, items);
        dm->CreateDocFinItems();
        return id;
    }

    // product|in|out|price|debit|credit|warehouse of the document's rows, in the order written.
    QStringList rows(int documentID)
    {
        // Ordering by the row's own key gives the order of insertion, which the expectations on
        // transfers and repeated products depend on.
        const pel::SqlRows r = conn->select(
            QStringLiteral("SELECT productid, inquantity, outquantity, price, debit, credit, warehouseid FROM docfinitem"
                           " WHERE documentid = :id ORDER BY docfinitemid"),
            {{QStringLiteral("id"), documentID}});
        QStringList out;
        for (const pel::SqlRow &row : r)
            out << QStringLiteral("p%1|%2|%3|%4|%5|%6|w%7")
                       .arg(row[0].toInt())
                       .arg(row[1].toDouble(), 0, 'g', 15)
                       .arg(row[2].toDouble(), 0, 'g', 15)
                       .arg(row[3].toDouble(), 0, 'g', 15)
                       .arg(row[4].toDouble(), 0, 'g', 15)
                       .arg(row[5].toDouble(), 0, 'g', 15)
                       .arg(row[6].toInt());
        return out;
    }

    // The key is the product type letter and the value its method. Tests call this after the data
    // module was built, so the module has to pick up the setting when it values and not at
    // construction.
    void setFinancial(const char *type, const char *method)
    {
        TDBIniFile(conn.get()).WriteString(QStringLiteral("Financial"), QLatin1String(type), QLatin1String(method));
    }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    // Declared before the scope that points to it, so that it is destroyed after it.
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
};

const QDate d1(2025, 3, 1), d2(2025, 3, 10), d3(2025, 3, 20);

} // namespace

TEST_F(StockValueTest, ReceiptThenSalesAtTheAveragePrice)
{
    // Value and cost make the average: (1000 + 50) / 10 = 105. The sale below then takes 4 * 105 =
    // 420 out, whatever its own price of 250 says.
    const int k = registered("K", 1, 0, d1, {{1, 10, 0, 0, 1000, 50}, {3, 1, 0, 0, 50, 0}});
    EXPECT_EQ(rows(k), QStringList{QStringLiteral("p1|10|0|105|1050|0|w1")}); // the service has no row
    const int r = registered("R", 1, 0, d2, {{1, 4, 250, 0, 1000, 0}});
    EXPECT_EQ(rows(r), QStringList{QStringLiteral("p1|0|4|105|0|420|w1")});
    EXPECT_DOUBLE_EQ(dm->CalculatePrice(1, 1, QStringLiteral("2025-03-10")), 105);

    // A second receipt later, then a sale dated between the two registered after both: the
    // average of a date counts only the documents dated on or before it.
    registered("K", 1, 0, d3, {{1, 10, 0, 0, 1200, 0}});
    EXPECT_DOUBLE_EQ(dm->CalculatePrice(1, 1, QStringLiteral("2025-03-20")), (1050 - 420 + 1200) / 16.0);
    // Dated d2, it sees (1050 - 420) / 6 = 105. Counting the receipt of d3 as well would have
    // given 1830 / 16 = 114.375.
    const int late = registered("R", 1, 0, d2, {{1, 1, 250, 0, 250, 0}});
    EXPECT_EQ(rows(late), QStringList{QStringLiteral("p1|0|1|105|0|105|w1")});

    // Registering again replaces the rows; unregistering frees them.
    dm->CreateDocFinItems();
    EXPECT_EQ(rows(late), QStringList{QStringLiteral("p1|0|1|105|0|105|w1")});
    // Works on the document opened last, which is the late sale; the rows of the earlier documents
    // stay.
    dm->FreeDocFinItems();
    EXPECT_TRUE(rows(late).isEmpty());
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(StockValueTest, AProductTwiceOnOneDocumentSeesItsEarlierRow)
{
    registered("K", 1, 0, d1, {{1, 3, 0, 0, 10, 0}});
    // Average 3.3333: the first unit leaves 6.67 for 2 units, 3.335 each, which rounds to the
    // even cent 3.34 for the second.
    const int r = registered("R", 1, 0, d2, {{1, 1, 5, 0, 5, 0}, {1, 1, 5, 0, 5, 0}});
    const QStringList got = rows(r);
    ASSERT_EQ(got.size(), 2);
    // Only the tail of the row is compared, which pins the credit and leaves open how many
    // decimals of the unit price are kept.
    EXPECT_TRUE(got.at(0).endsWith(QStringLiteral("|0|3.33|w1"))) << got.at(0).toStdString();
    EXPECT_TRUE(got.at(1).endsWith(QStringLiteral("|0|3.34|w1"))) << got.at(1).toStdString();
}

// Every document type through the database: goods valued by the average (100 after the receipt)
// and a finished product valued by the selling price; a transfer goes to the warehouse whose
// override is the selling price.
TEST_F(StockValueTest, EveryDocumentTypeGroup)
{
    // Both products get 10 units for 1000, but only product 1 is valued by the resulting average
    // of 100.
    registered("K", 1, 0, d1, {{1, 10, 0, 0, 1000, 0}, {2, 10, 0, 0, 1000, 0}});
    struct Case
    {
        // Items below have quantity 2, price 150, second price 160, value 300 and cost 10. A goods
        // receipt gives (300 + 10) / 2 = 155, the finished product takes 160, and its price change
        // books (160 - 150) * 2 = 20.
        const char *type;
        const char *goods;   // product 1, "I"
        const char *product; // product 2, "O"
    } cases[] = {
        {"K", "p1|2|0|155|310|0|w1", "p2|2|0|160|320|0|w1"},
        {"C", "p1|2|0|155|310|0|w1", "p2|2|0|160|320|0|w1"},
        {"R", "p1|0|2|100|0|200|w1", "p2|0|2|150|0|300|w1"},
        {"F", "p1|0|2|100|0|200|w1", "p2|0|2|150|0|300|w1"},
        {"L", "p1|0|2|100|0|200|w1", "p2|0|2|150|0|300|w1"},
        {"T", "p1|0|2|100|0|200|w1", "p2|0|2|150|0|300|w1"},
        {"W", "p1|0|2|100|0|200|w1", "p2|0|2|150|0|300|w1"},
        {"M", "p1|0|2|100|0|200|w1", "p2|0|2|150|0|300|w1"},
        {"V", "p1|2|0|100|200|0|w1", "p2|2|0|150|300|0|w1"},
        {"G", "p1|2|0|150|300|0|w1", "p2|2|0|150|300|0|w1"},
        {"N", "", "p2|0|0|0|20|0|w1"},
        {"I", "p1|0|2|100|0|200|w1;p1|2|0|160|320|0|w3", "p2|0|2|150|0|300|w1;p2|2|0|160|320|0|w3"},
        {"A", "", ""}, {"D", "", ""}, {"E", "", ""}, {"H", "", ""}, {"O", "", ""}, {"P", "", ""},
        {"Q", "", ""}, {"S", "", ""}, {"U", "", ""}, {"Y", "", ""}, {"Z", "", ""},
    };
    for (const Case &c : cases) {
        const bool transfer = QLatin1String(c.type) == QLatin1String("I");
        const int goods = registered(c.type, 1, transfer ? 3 : 0, d2, {{1, 2, 150, 160, 300, 10}});
        EXPECT_EQ(rows(goods).join(QLatin1Char(';')), QLatin1String(c.goods)) << c.type;
        // The rows must go before the next case, or they would shift the average: a receipt left
        // in place would make it (1000 + 310) / 12, about 109.17, where the table expects 100. It
        // also has to happen while this document is still the open one.
        dm->FreeDocFinItems();
        const int product = registered(c.type, 1, transfer ? 3 : 0, d2, {{2, 2, 150, 160, 300, 10}});
        EXPECT_EQ(rows(product).join(QLatin1Char(';')), QLatin1String(c.product)) << c.type;
        dm->FreeDocFinItems();
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(StockValueTest, RetailWarehousesAtTheSellingPrice)
{
    // Without stock cards for retail a retail sale writes nothing, and a transfer from retail to
    // wholesale only its receiving side.
    const int sale = registered("R", 2, 0, d1, {{2, 1, 300, 0, 300, 0}});
    EXPECT_TRUE(rows(sale).isEmpty());
    const int transfer = registered("I", 2, 1, d1, {{2, 2, 200, 180, 0, 0}});
    EXPECT_EQ(rows(transfer), QStringList{QStringLiteral("p2|2|0|180|360|0|w1")});

    // The switch is read when a document is valued, so setting it on the live data module is
    // enough for the registrations that follow.
    dm->StockCardsForRetail = true;
    const int receipt = registered("K", 2, 0, d1, {{2, 3, 0, 333.333, 900, 0}});
    EXPECT_EQ(rows(receipt), QStringList{QStringLiteral("p2|3|0|333.333|999.999|0|w2")});
    // The row is built from the unrounded price, 2 * 333.3333 = 666.6666, and not from the item's
    // own value of 666.67.
    const int retailSale = registered("R", 2, 0, d2, {{2, 2, 333.3333, 0, 666.67, 0}});
    EXPECT_EQ(rows(retailSale), QStringList{QStringLiteral("p2|0|2|333.3333|0|666.6666|w2")});
}

TEST_F(StockValueTest, PlanPriceAndWarehouseOverride)
{
    setFinancial("r", "P");
    EXPECT_EQ(dm->GetPriceMethod(QLatin1Char('r')), QLatin1Char('P'));
    // The setting covers type 'r' only. Goods come in at the plan price of 90, while material
    // keeps its default and gets 100 / 2 = 50.
    const int k = registered("K", 1, 0, d1, {{1, 2, 0, 0, 500, 0}, {4, 2, 0, 0, 100, 0}});
    EXPECT_EQ(rows(k), (QStringList{QStringLiteral("p1|2|0|90|180|0|w1"), QStringLiteral("p4|2|0|50|100|0|w1")}));
    const int r = registered("R", 1, 0, d2, {{1, 1, 250, 0, 250, 0}});
    EXPECT_EQ(rows(r), QStringList{QStringLiteral("p1|0|1|90|0|90|w1")});
    // A finished-goods entry of material valued by the average takes the item price.
    const int g = registered("G", 1, 0, d2, {{4, 3, 41.255, 0, 0, 0}});
    EXPECT_EQ(rows(g), QStringList{QStringLiteral("p4|3|0|41.26|123.78|0|w1")});
    // A price change writes its revaluation only under the selling price.
    const int n = registered("N", 1, 0, d2, {{1, 5, 200, 180, 0, 0}, {2, 5, 300, 280, 0, 0}});
    EXPECT_EQ(rows(n), QStringList{QStringLiteral("p2|0|0|0|-100|0|w1")});

    // A warehouse valued by the selling price values goods at the item price whatever their type.
    const int o = registered("R", 3, 0, d2, {{1, 2, 10.125, 0, 20.25, 0}, {4, 1, 7, 0, 7, 0}});
    EXPECT_EQ(rows(o), (QStringList{QStringLiteral("p1|0|2|10.125|0|20.25|w3"), QStringLiteral("p4|0|1|7|0|7|w3")}));
}

TEST_F(StockValueTest, ForeignCurrencySalesAreConvertedThroughTheDocumentsList)
{
    // No history: the sale is valued at the item price in dinars (10.123 EUR at 117.5 = 1189.45).
    document("R", 1, 0, d1, {{1, 2, 10.123, 0, 20.25, 0}}, "EUR", 7);
    dm->CreateDocFinItems();
    // 10.123 * 117.5 = 1189.4525 is rounded to 1189.45 before it is multiplied by 2, hence 2378.9
    // and not 2378.905.
    EXPECT_EQ(rows(dm->DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger()),
              QStringList{QStringLiteral("p1|0|2|1189.45|0|2378.9|w1")});
    // The last argument switches the rounding to cents. The same currency on both sides needs no
    // rate but is still rounded, so 2.345 becomes 2.34, the even cent.
    EXPECT_DOUBLE_EQ(dm->GetDocumentCurrPrice(10.123, QStringLiteral("EUR"), QStringLiteral("RSD"), true), 1189.45);
    EXPECT_DOUBLE_EQ(dm->GetDocumentCurrPrice(10.123, QStringLiteral("EUR"), QStringLiteral("RSD"), false), 1189.4525);
    EXPECT_DOUBLE_EQ(dm->GetDocumentCurrPrice(1175, QStringLiteral("RSD"), QStringLiteral("EUR"), true), 10);
    EXPECT_DOUBLE_EQ(dm->GetDocumentCurrPrice(2.345, QStringLiteral("RSD"), QStringLiteral("RSD"), true), 2.34);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(StockValueTest, AMissingListIsAskedForAndCancelKeepsTheRows)
{
    const int id = document("R", 1, 0, d1, {{1, 1, 10, 0, 10, 0}}, "EUR");
    // A row left from before, with a credit of 5 that no valuation of this document would give, so
    // it shows whether the rows were replaced. Its price is NULL and reads back as 0.
    conn->exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, outquantity, credit)"
                              " VALUES (:id, 1, 1, 1, 5)"),
               {{QStringLiteral("id"), id}});

    // Cancel on the warning ends the registration's valuation with the old rows in place.
    dialogs.answer(pel::mrCancel);
    EXPECT_THROW(dm->CreateDocFinItems(), EAbort);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate definisati kursnu listu za ovaj dokument.")});
    EXPECT_EQ(rows(id), QStringList{QStringLiteral("p1|0|1|0|0|5|w1")});

    // OK opens the picker; the picked list goes into the header, and a missing rate is asked
    // for until the rates form supplies it.
    dialogs.clear();
    // One answer for each expected question: the missing list, the same again after the cancelled
    // pick, and the missing rate.
    for (int i = 0; i < 3; ++i)
        dialogs.answer(pel::mrOk);
    int picks = 0;
    dm->PickExchangeList = [&picks](int &list) {
        list = ++picks == 1 ? 0 : 8; // the first pick is cancelled
        return picks > 1;
    };
    conn->exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid) VALUES (8)"));
    // List 8 starts without rates, which forces the question. The pair is stored the other way
    // round from the fixture's, 100 RSD for 1 EUR, so 10 EUR must still come out as 1000.
    dm->EditExchangeRates = [this](int list) {
        conn->exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                                  " VALUES (:list, 'RSD', 100, 'EUR', 1)"),
                   {{QStringLiteral("list"), list}});
    };
    dm->CreateDocFinItems();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Morate definisati kursnu listu za ovaj dokument."),
                                               QStringLiteral("Morate definisati kursnu listu za ovaj dokument."),
                                               QStringLiteral("Morate definisati odnos za EUR i RSD monete.")}));
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("exchangelistid")).asInteger(), 8);
    EXPECT_EQ(rows(id), QStringList{QStringLiteral("p1|0|1|1000|0|1000|w1")});
}

TEST_F(StockValueTest, NoDefaultCurrencyWarnsAndValuesTheRest)
{
    db().exec(QStringLiteral("UPDATE currency SET status = 'standard'"));
    // The warning does not stop the valuation: (20 + 1) / 2 = 10.5 is written as usual.
    const int id = registered("K", 1, 0, d1, {{1, 2, 0, 0, 20, 1}});
    EXPECT_EQ(dialogs.messages(),
              QStringList{QString::fromUtf8("Nije definisana podrazumevana moneta.\n\rOtknjižite ovaj dokument, definišite "
                                            "podrazumevanu monetu i onda ponovo proknjižite ovaj dokument.")});
    EXPECT_EQ(rows(id), QStringList{QStringLiteral("p1|2|0|10.5|21|0|w1")});
}

TEST_F(StockValueTest, StatementsDoNotGrowWithTheItems)
{
    QList<Item> receipt, sale;
    for (int i = 0; i < 600; ++i) {
        const int product = 100 + i;
        // Every third product, starting with the first, is a finished one of type 'p'; the rest
        // are goods. The receipt gives the goods an average of 80 / 10 = 8.
        db().exec(QStringLiteral("INSERT INTO product (productid, name, type, price, planprice) VALUES (%1, 'P%1', '%2', 10, 5)")
                      .arg(product)
                      .arg(i % 3 ? QLatin1Char('r') : QLatin1Char('p')));
        receipt.append({product, 10, 0, 12, 80, 0});
        sale.append({product, 2, 15, 0, 30, 0});
    }
    registered("K", 1, 0, d1, receipt);
    const int id = document("R", 1, 0, d2, sale);
    // Counting starts after the 600 items were stored and the document opened, so that only the
    // valuation is measured. For the same reason the limit is checked before rows() runs its own
    // queries.
    torvane::test::StatementCounter counter(connection());
    dm->CreateDocFinItems();
    // Default currency, settings, warehouses, products, averages, the delete and two blocks of
    // rows (and the transaction's own statements): a fixed number, not one per item.
    EXPECT_LE(counter.count(), 12);
    EXPECT_EQ(rows(id).size(), 600);
    EXPECT_EQ(rows(id).at(0), QStringLiteral("p100|0|2|15|0|30|w1"));  // 'p': the selling price
    EXPECT_EQ(rows(id).at(1), QStringLiteral("p101|0|2|8|0|16|w1"));   // 'r': the average
}

namespace {

// Stands in for the currency module: it picks list 7, which the fixture has filled, and records
// the lists whose rates it was asked to show. Its rate look-up reports failure, so a converted
// price can only come from the currencyexchange table.
class FakeCurrency : public TInterfacedObject, public ICurrency
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ICurrency::IID)
            return pel::provide<ICurrency>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetCurrency(QString &) override { return false; }
    bool GetDefaultCurrency(QString &) override { return false; }
    bool GetExchangeList(int &ExchangeListID) override
    {
        ExchangeListID = 7;
        return true;
    }
    bool GetCurrencyExchangeRate(int, const QString &, const QString &, double &) override { return false; }
    void ShowCurrencyExchangeRates(int ExchangeListID) override { shown.append(ExchangeListID); }
    QList<int> shown;
};

} // namespace

TEST_F(StockValueTest, WithoutTheFormsHooksTheModulesCurrencyServiceIsAsked)
{
    const int id = document("R", 1, 0, d1, {{1, 1, 2, 0, 2, 0}}, "EUR");
    dialogs.answer(pel::mrOk);
    try {
        dm->CreateDocFinItems();
        // Records the failure without leaving the test, so the part with the currency service
        // still runs.
        ADD_FAILURE() << "no picker, no error";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Obrazac \"Kursne liste\" još nije dostupan u ovoj verziji programa."));
    }

    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    pel::IntfPtr<FakeCurrency> currency(new FakeCurrency);
    console->modules.append(pel::query<IInterface>(currency));
    dm->SetConsole(console.get());
    dialogs.clear();
    dialogs.answer(pel::mrOk);
    dm->CreateDocFinItems();
    // 2 EUR at 117.5 gives 235, so the list picked by the service was put to use.
    EXPECT_EQ(rows(id), QStringList{QStringLiteral("p1|0|1|235|0|235|w1")});
    EXPECT_TRUE(currency->shown.isEmpty());
    // A list without the rate opens the module's rates once per question.
    conn->exec(QStringLiteral("DELETE FROM currencyexchange"));
    // The header already holds list 7, so just the rate is asked for. OK opens the rates form,
    // which adds nothing; the question comes back and Cancel ends it, leaving one entry in shown.
    dialogs.answer(pel::mrOk);
    dialogs.answer(pel::mrCancel);
    EXPECT_THROW(dm->CreateDocFinItems(), EAbort);
    EXPECT_EQ(currency->shown, QList<int>{7});
    // The data module outlives the local console, so it has to let go of it before the test
    // returns.
    dm->SetConsole(nullptr);
    console->modules.clear();
}
