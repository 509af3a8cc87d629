// The documents the module writes by itself: follow-up documents, price changes, the internal
// transfer and the copy, with their rows, their rights check and their all-or-nothing writing.

#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "TestDatabase.h"
#include "core/CustomDMUnit.h"
#include "core/InvoiceDMUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "plugin/ProductIntf.h"
#include "plugin/SecurityIntf.h"

using namespace document;

namespace {

// One object plays both the product and the security module, so a test sets stock, prices and
// rights in plain tables and the code under test reads them through the interfaces. Empty tables
// mean unknown products, prices and amounts of 0 and every right granted.
class FakeModules : public TInterfacedObject, public IProduct, public ISecurity
{
public:
    // Each IID hands out its own base of this object, and other IIDs go to the base class. A
    // further module interface needs a base class and a branch here, or a query for it ends in
    // TInterfacedObject.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IProduct::IID)
            return pel::provide<IProduct>(this, Obj);
        if (IID == ISecurity::IID)
            return pel::provide<ISecurity>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetProduct(TProductDesc &) override { return false; }
    TProductDescArr GetProduct(const QString &, bool, bool) override { return {}; }
    bool GetProduct(const QString &, TProductDesc &) override { return false; }
    // A product missing from descs is reported as unknown and Desc stays untouched. The tests rely
    // on this for product 11, which has a row in the product table but no entry here by default.
    bool GetProduct(int ProductID, int, TProductDesc &Desc) override
    {
        if (!descs.contains(ProductID))
            return false;
        Desc = descs.value(ProductID);
        return true;
    }
    TProductDescArr GetProductAll(int, QList<double> &) override { return {}; }
    // A pair without an entry gives 0, since QHash::value returns a default value. The price
    // change test uses this to get an old price of 0 for product 14.
    double GetProductPrice(int ProductID, int WarehouseID) override { return prices.value({ProductID, WarehouseID}); }
    double GetProductAmount(int ProductID, int WarehouseID) override { return amounts.value({ProductID, WarehouseID}); }
    QString GetProductCurrency(int ProductID) override { return descs.value(ProductID).PriceCurrency; }
    bool GetProductAttribute(const QString &, TProductDesc &, int &) override { return false; }
    bool GetProduct(TProductDescArr &) override { return false; }
    void OpenProduct(int, int) override {}

    // The refused list holds privilege and action joined by a slash, so "K/add" forbids adding
    // documents of type K and nothing else.
    bool Can(const QString &Privilege, const QString &Action) override
    {
        return !refused.contains(Privilege + QLatin1Char('/') + Action);
    }
    bool GetConnected() override { return true; }
    pel::Connection *GetConnection() override { return nullptr; }
    QString GetDatabase() override { return {}; }
    QString GetHost() override { return {}; }
    QString GetPassword() override { return {}; }
    QString GetUsername() override { return {}; }
    bool Login() override { return true; }
    bool Logout() override { return true; }
    // The fixed user 7 is what the header checks expect in the userid column.
    bool GetUser(TUserDesc &User, bool) override
    {
        User.UserID = 7;
        return true;
    }
    bool ChooseUser(TUserDesc &) override { return false; }

    QHash<int, TProductDesc> descs;
    // Prices and amounts are keyed by product and then warehouse; swapping the two silently reads
    // 0.
    QHash<QPair<int, int>, double> prices;
    QHash<QPair<int, int>, double> amounts;
    QStringList refused;
};

// The arguments after the name are the supply, input, sale and recommended price, in that order.
// Tax 20, tax ID 2 and rebate 10 are the same for each product, and the expected rows further down
// are worked out from them.
TProductDesc desc(int id, const char *name, double supply, double input, double price, double recommended = 0,
                  QChar type = QLatin1Char('r'))
{
    TProductDesc d;
    d.ProductID = id;
    d.Name = QString::fromUtf8(name);
    d.SupplyPrice = supply;
    d.InputPrice = input;
    d.InputPriceCurrency = QStringLiteral("RSD");
    d.Price = price;
    d.PriceCurrency = QStringLiteral("RSD");
    d.RecommendedPrice = recommended;
    d.TaxValue = 20;
    d.TaxID = 2;
    d.Rebate = 10;
    d.ProductType = type;
    return d;
}

// The fixture for all tests here: a real database with a small fixed set of rows, the data module
// under test, scripted dialogs and the fake modules behind a console. Tests adjust the fake's
// tables after setup, and the data module sees the change at its next call.
class AutoDocumentsTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        // Tests compare whole-table counts, so leftovers of an earlier test must go. The document
        // table and documentnumbercount are emptied together, otherwise the kept count would no
        // longer match the documents.
        for (const char *t : {"document", "documentitem", "documentcost", "serviceobjectdocument", "exchangelist",
                              "currencyexchange", "currency", "warehouse", "product", "ini", "documentnumbercount"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The warehouses differ in what the tests need: 1 stores rounded prices, 2 (price type m)
        // keeps them unrounded, and 3 takes supply prices on an internal transfer.
        db().exec(QStringLiteral(
            "INSERT INTO warehouse (warehouseid, name, pricetype, warehousecurrency, warehouseinternalsupplyprice) VALUES"
            " (1, 'Centrala', 'v', 'RSD', 'n'), (2, 'Radnja', 'm', 'RSD', 'n'), (3, 'Stovariste', 'v', 'RSD', 'y')"));
        // Product 11 exists in this table but not in the fake's descs. What counts as unknown is
        // therefore decided by the product interface, not by the table.
        db().exec(QStringLiteral("INSERT INTO product (productid, code, name, type) VALUES (10, 'A', 'Deset', 'r'),"
                                 " (11, 'B', 'Jedanaest', 'r'), (12, 'C', 'Dvanaest', 'r'), (13, 'U', 'Usluga', 'u')"));
        db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, fromdate, listtype) VALUES (50, '2025-03-01', 'S')"));
        // The two rates let a test tell a full copy of list 50 from an empty one.
        db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                                 " VALUES (50, 'EUR', 1, 'RSD', 117.2), (50, 'USD', 1, 'RSD', 108.5)"));
        // The scripted dialogs are installed before the data module exists, so its messages land
        // in a list instead of waiting for a user.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        modules = pel::IntfPtr<FakeModules>(new FakeModules);
        modules->descs.insert(10, desc(10, "Deset", 80, 70, 90));
        // The odd values show single rules: supply price 40.556 is stored as 40.56 where it is
        // rounded, and the input price of 0 makes receipts fall back to the price 55.5.
        modules->descs.insert(12, desc(12, "Dvanaest", 40.556, 0, 55.5, 0));
        modules->descs.insert(13, desc(13, "Usluga", 0, 0, 10, 0, QLatin1Char('u')));
        // The third decimal makes rounding visible: this price is stored as 100 for warehouse 1,
        // while the same price in warehouse 2 stays 100.004.
        modules->prices.insert({10, 1}, 100.004);
        modules->prices.insert({12, 1}, 60);
        modules->prices.insert({10, 2}, 100.004);
        modules->prices.insert({12, 2}, 60);
        modules->prices.insert({10, 3}, 120);
        console->modules.append(pel::query<IInterface>(modules));
        dm->SetConsole(console.get());
    }

    // The data module goes first, because it was given the connection by reference and the console
    // by pointer. The dialog provider is removed last, so it is still in place while the others
    // are released.
    void TearDown() override
    {
        dm.reset();
        console->modules.clear();
        scope.reset();
    }

    QVariant value(const QString &sql) { return db().scalar(sql); }
    int rows(const char *table) { return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    // The kept count of a period equals the count over the documents.
    void expectCountsInStep()
    {
        // SUM over no rows is NULL, hence the COALESCE. Documents without a number or a date and
        // those numbered 'kasa' are not counted. A test that inserts a numbered document by hand
        // must pass it to TDocNumbering::Count first, or the two sides differ.
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(SUM(documents), 0) FROM documentnumbercount")).toInt(),
                  value(QStringLiteral("SELECT COUNT(*) FROM document WHERE number IS NOT NULL AND number <> 'kasa'"
                                       " AND documentdate IS NOT NULL")).toInt());
    }

    // These three lists run parallel by index: product 12 goes with quantity 5 and the name Treći.
    // Since 11 is unknown by default, a document built from them has two rows.
    const QList<int> products{10, 11, 12};
    const QList<double> quantities{3, 4, 5};
    const QStringList names{QStringLiteral("Prvi"), QStringLiteral("Drugi"), QStringLiteral("Treći")};
    const QDate date{2025, 3, 10};
    // It differs from the document date, so a check shows which of the two a builder stored as
    // valutedate.
    const QDate valute{2025, 3, 25};

    QTemporaryDir dir;
    // Declared before dm and thus destroyed after it, which the data module's reference to it
    // requires.
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<FakeModules> modules;
};

// Checks one invoice in full. For product 10 the price 100.004 is rounded to 100 and 3 × 100 gives
// the value 300; for product 12 it is 5 × 60 = 300. The supply prices go to price2, as 80 and
// 40.56.
TEST_F(AutoDocumentsTest, InvoiceHeaderItemsExchangeListAndServiceObjects)
{
    // Document 900 itself has no row; its links to service objects are enough for them to be
    // carried over to the new invoice.
    db().exec(QStringLiteral("INSERT INTO serviceobjectdocument (serviceobjectid, documentid) VALUES (4, 900), (5, 900)"));
    QString number;
    const int id = dm->AutoInvoice(900, date, valute, QStringLiteral("RSD"), QStringLiteral("y"), 1, 50, 33, 5, 0, 0, 0,
                                   -1, products, quantities, names, number);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(number.isEmpty());
    const QString h = QStringLiteral("SELECT %1 FROM document WHERE documentid = ") + QString::number(id);
    // CONCAT_WS skips NULL values, so a column left NULL would shorten the text and fail the
    // comparison. Columns that should be NULL are checked one by one below.
    EXPECT_EQ(value(h.arg(QStringLiteral("CONCAT_WS('|', documenttype, direction, number, documentdate, valutedate,"
                                         " documentissuedate, documentcurrency, reservationid, partnerid, userid)"))).toString(),
              QStringLiteral("R|-1|%1|2025-03-10|2025-03-25|2025-03-10|RSD|33|5|7").arg(number));
    EXPECT_TRUE(value(h.arg(QStringLiteral("partneraddressid"))).isNull());
    EXPECT_TRUE(value(h.arg(QStringLiteral("inputcurrency"))).isNull());
    EXPECT_TRUE(value(h.arg(QStringLiteral("comment"))).isNull());
    // A private exchange list with its rates; the source's stays as it was.
    const int list = value(h.arg(QStringLiteral("exchangelistid"))).toInt();
    EXPECT_NE(list, 50);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM currencyexchange WHERE exchangelistid = %1").arg(list)).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM currencyexchange WHERE exchangelistid = 50")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(serviceobjectid ORDER BY serviceobjectid) FROM serviceobjectdocument"
                                   " WHERE documentid = %1").arg(id)).toString(),
              QStringLiteral("4,5"));
    // Product 11 is unknown: left out, the positions stay 1 and 2.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', sort, productid, productname, CAST(quantity AS DOUBLE), CAST(price AS DOUBLE),"
                                   " CAST(price2 AS DOUBLE), CAST(itemvalue AS DOUBLE), CAST(taxvalue AS DOUBLE), taxid, marginetype, rebatetype, specialrebatetype,"
                                   " costtype) ORDER BY sort SEPARATOR ';') FROM documentitem WHERE documentid = %1").arg(id))
                  .toString(),
              QStringLiteral("1|10|Prvi|3|100|80|300|20|2|P|P|P|T;2|12|Treći|5|60|40.56|300|20|2|P|P|P|T"));
    expectCountsInStep();
}

// Runs the ten builders on the same products and compares the header fields and the second price
// in which they differ.
TEST_F(AutoDocumentsTest, TheTableOfTheTenBuilders)
{
    struct Case
    {
        const char *type;
        // The lambda hides the different parameter lists: it passes the number through and returns
        // the new document's ID.
        std::function<int(QString &)> build;
        const char *expected; // direction|valutedate|partnerid|comment|inputcurrency|price2 of product 10
    };
    // The second price tells the groups apart. R and E store the supply price 80, the types K, C,
    // D and Y the rounded warehouse price 100 along with an input currency, and P, H, T and G
    // store 0. Builders that take no value date use the document date for it. T, D, Y and G put
    // their text argument into the comment.
    const QList<Case> cases{
        {"R", [&](QString &n) { return dm->AutoInvoice(0, date, valute, "RSD", "n", 1, 0, 0, 5, 0, 0, 0, -1, products, quantities, names, n); },
         "-1|2025-03-25|5|||80"},
        {"E", [&](QString &n) { return dm->AutoReservation(0, date, valute, "RSD", "n", 1, 0, 5, 0, 0, 0, -1, products, quantities, names, n); },
         "-1|2025-03-25|5|||80"},
        {"P", [&](QString &n) { return dm->AutoOffer(0, date, valute, "RSD", "n", 1, 0, 5, 0, 0, 0, products, quantities, names, n); },
         "-1|2025-03-25|5|||0"},
        {"H", [&](QString &n) { return dm->AutoCashInvoice(0, date, valute, "RSD", "n", 1, 0, 5, 0, 0, 0, products, quantities, names, n); },
         "-1|2025-03-25|5|||0"},
        {"T", [&](QString &n) { return dm->AutoProductionIn(0, date, "RSD", "Trebovanje", 1, 0, -1, products, quantities, names, n); },
         "-1|2025-03-10||Trebovanje||0"},
        {"K", [&](QString &n) { return dm->AutoReceipt(date, "RSD", "n", 1, 0, products, quantities, names, n); },
         "1|2025-03-10|||RSD|100"},
        {"C", [&](QString &n) { return dm->AutoCommisionIn(date, "RSD", "n", 1, 0, products, quantities, names, n); },
         "1|2025-03-10|||RSD|100"},
        {"D", [&](QString &n) { return dm->AutoOrder(date, "RSD", "Narudzba", 1, 0, products, quantities, names, n); },
         "0|2025-03-10||Narudzba|RSD|100"},
        {"Y", [&](QString &n) { return dm->AutoRequestForProposal(date, "RSD", "Upit", 1, 0, products, quantities, names, n); },
         "0|2025-03-10||Upit|RSD|100"},
        {"G", [&](QString &n) { return dm->AutoProductionOut(date, "RSD", "Gotovi", 1, 0, 5, products, quantities, names, n); },
         "1|2025-03-10||Gotovi||0"},
    };
    for (const Case &c : cases) {
        // Names the document type in a failure message, since the checks in the loop share the
        // same lines for ten cases.
        SCOPED_TRACE(c.type);
        QString number;
        const int id = c.build(number);
        // Stops the whole test, not just this case, as the queries below make no sense without a
        // document.
        ASSERT_GT(id, 0);
        EXPECT_EQ(value(QStringLiteral("SELECT documenttype FROM document WHERE documentid = %1").arg(id)).toString(),
                  QLatin1String(c.type));
        // COALESCE turns NULL into an empty string so that CONCAT_WS keeps the field's place. For
        // R the empty comment and input currency give the two empty fields in
        // "-1|2025-03-25|5|||80".
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT_WS('|', d.direction, d.valutedate, COALESCE(d.partnerid, ''),"
                                       " COALESCE(d.comment, ''), COALESCE(d.inputcurrency, ''), CAST(i.price2 AS DOUBLE))"
                                       " FROM document d JOIN documentitem i ON i.documentid = d.documentid AND i.sort = 1"
                                       " WHERE d.documentid = %1").arg(id)).toString(),
                  QLatin1String(c.expected));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE documentid = %1").arg(id)).toInt(), 2);
    }
    // With rights granted and the stock limit passed as -1 where there is one, no builder has a
    // reason to show a message.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('\n')).toStdString();
    expectCountsInStep();
}

// In a receipt the price is the input price and the margin compares the sale value with the
// rebated input value. For product 12: 5 × 55.5 × 0.9 = 249.75, and 60 × 5 / 249.75 gives a margin
// of 20.1201 percent.
TEST_F(AutoDocumentsTest, InputGroupPricesAndRetailValues)
{
    QString number;
    const int k = dm->AutoReceipt(date, "RSD", "n", 1, 0, products, quantities, names, number);
    // 10: input price 70, rebate 10 %: 3 × 70 × 0.9 = 189; margin (100 × 3 / 189 - 1) × 100.
    // 12: input price 0 → the product's price 55.5.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', CAST(price AS DOUBLE), CAST(rebate AS DOUBLE), CAST(itemvalue AS DOUBLE), CAST(price2 AS DOUBLE),"
                                   " CAST(intax AS DOUBLE), CAST(ROUND(margin, 4) AS DOUBLE)) ORDER BY sort SEPARATOR ';') FROM documentitem"
                                   " WHERE documentid = %1").arg(k)).toString(),
              QStringLiteral("70|10|189|100|20|58.7302;55.5|10|249.75|60|20|20.1201"));
    // The retail warehouse keeps values unrounded.
    const int r = dm->AutoInvoice(0, date, valute, "RSD", "n", 2, 0, 0, 0, 0, 0, 0, -1, {10}, {3}, {QStringLiteral("x")}, number);
    // 3 × 100.004 = 300.012. In warehouse 1 the same price would be stored as 100 and the value as
    // 300.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT_WS('|', CAST(price AS DOUBLE), CAST(itemvalue AS DOUBLE)) FROM documentitem WHERE documentid = %1").arg(r))
                  .toString(),
              QStringLiteral("100.004|300.012"));
}

// The two refusals have different results: 0 when the user lacks the right, and -1 when no product
// module is found.
TEST_F(AutoDocumentsTest, NothingWithoutTheProductModuleOrTheRight)
{
    modules->refused << QStringLiteral("K/add");
    // A preset value proves that the builder clears the number even when it writes nothing.
    QString number = QStringLiteral("old");
    EXPECT_EQ(dm->AutoReceipt(date, "RSD", "n", 1, 50, products, quantities, names, number), 0);
    EXPECT_TRUE(number.isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nemate privilegije da izvršite ovu komandu.")});
    // The console keeps its place but has no modules left, so the next calls find no product
    // interface.
    console->modules.clear();
    EXPECT_EQ(dm->AutoInvoice(0, date, valute, "RSD", "n", 1, 50, 0, 0, 0, 0, 0, -1, products, quantities, names, number), -1);
    EXPECT_EQ(dm->AutoInternalTransfer(0, date, "RSD", 1, 3, 0, -1, products, quantities, {}, names, number), -1);
    // The one remaining row is the exchange list from the setup. The refused calls were given list
    // 50, so a copy made too early would raise the sum to 2.
    EXPECT_EQ(rows("document") + rows("documentitem") + rows("exchangelist"), 1);
}

TEST_F(AutoDocumentsTest, AFailureMidWayLeavesNothingAndSaysSo)
{
    db().exec(QStringLiteral("INSERT INTO serviceobjectdocument (serviceobjectid, documentid) VALUES (4, 900)"));
    QStringList longNames = names;
    // The long name has to belong to product 12. The name at index 1 goes with product 11, which
    // is left out and would never reach the database.
    longNames[2] = QString(300, QLatin1Char('x')); // too long for the column: the item block fails
    QString number;
    try {
        dm->AutoInvoice(900, date, valute, "RSD", "n", 1, 50, 0, 0, 0, 0, 0, -1, products, quantities, longNames, number);
        FAIL() << "no error";
    } catch (const pel::Error &e) {
        // Only the start is compared: it says that document "R" was not made and nothing was
        // written. What follows it is left open.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Dokument \"R\" nije napravljen i ništa nije upisano.")))
            << e.what();
    }
    EXPECT_TRUE(number.isEmpty());
    EXPECT_EQ(rows("document"), 0);
    EXPECT_EQ(rows("documentitem"), 0);
    // From here the expected numbers are those of the prepared rows: one exchange list with two
    // rates and the one link of document 900. More would mean that part of the failed invoice had
    // stayed.
    EXPECT_EQ(rows("exchangelist"), 1);
    EXPECT_EQ(rows("currencyexchange"), 2);
    EXPECT_EQ(rows("serviceobjectdocument"), 1);
    expectCountsInStep();
}

// A limit of 5 warns for a stock of 5 and, by a small tolerance, of 5.0000001. Product 11 with 6
// stays silent even though 1 is sold, so the quantity of the row is not taken off first. The
// service 13 stays silent at a stock of 0.
TEST_F(AutoDocumentsTest, StockWarning)
{
    modules->amounts.insert({10, 1}, 5);
    modules->amounts.insert({12, 1}, 5.0000001);
    modules->amounts.insert({13, 1}, 0);
    // Product 11 must be known here, or its missing warning would prove nothing about the limit.
    modules->descs.insert(11, desc(11, "Jedanaest", 1, 1, 1));
    modules->amounts.insert({11, 1}, 6);
    QString number;
    dm->AutoInvoice(0, date, valute, "RSD", "n", 1, 0, 0, 0, 0, 0, 0, 5, {10, 11, 12, 13}, {1, 1, 1, 1},
                    {QStringLiteral("Deset"), QStringLiteral("Jedanaest"), QStringLiteral("Dvanaest"), QStringLiteral("Usluga")},
                    number);
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Količina proizvoda \"Deset\" u magacinu \"Centrala\" je 5."),
                                               QStringLiteral("Količina proizvoda \"Dvanaest\" u magacinu \"Centrala\" je 5.")}));
    // Product 10 still has a stock of 5, but a limit of -1 switches the warning off.
    dm->AutoInvoice(0, date, valute, "RSD", "n", 1, 0, 0, 0, 0, 0, 0, -1, {10}, {1}, {QStringLiteral("Deset")}, number);
    // An offer has no limit parameter and gives no warning, so the message count stays at 2.
    dm->AutoOffer(0, date, valute, "RSD", "n", 1, 0, 0, 0, 0, 0, {10}, {1}, {QStringLiteral("Deset")}, number);
    EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_F(AutoDocumentsTest, PriceChangeAndItsSource)
{
    const int source = static_cast<int>(db().insert(QStringLiteral("document"),
                                                    {{QStringLiteral("documenttype"), QStringLiteral("K")},
                                                     {QStringLiteral("number"), QStringLiteral("K-1")},
                                                     {QStringLiteral("documentdate"), date}}));
    // The source was inserted by hand with a number, so it has to be counted by hand for the final
    // comparison.
    TDocNumbering(*conn).Count({source});
    // Product 14 is known but has no price in warehouse 1, which makes its old price 0.
    modules->descs.insert(14, desc(14, "Nova", 0, 0, 0));
    QString number;
    // The lists are products, new prices and quantities. For product 10 the change from 100 to 110
    // is a margin of 10 percent, and the value is 3 × the old price 100 = 300. For product 14 no
    // percentage of 0 exists, so the margin holds the difference 9 and the type is I.
    const int id = dm->AutoPriceChange(source, date, "RSD", "Auto", 1, 50, {10, 11, 12, 14}, {110, 5, 66, 9}, {3, 1, 2, 4},
                                       number);
    ASSERT_GT(id, 0);
    // The reservationid column of a price change holds the ID of its source document. The lookups
    // in both directions below depend on this link.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT_WS('|', documenttype, direction, reservationid, comment, documentcurrency,"
                                   " number) FROM document WHERE documentid = %1").arg(id)).toString(),
              QStringLiteral("N|0|%1|Auto|RSD|%2").arg(source).arg(number));
    // Old price in price, new in price2; 11 unknown; an old price of 0 gives margin type I.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', sort, productid, productname, CAST(price AS DOUBLE), CAST(price2 AS DOUBLE),"
                                   " CAST(itemvalue AS DOUBLE), marginetype, CAST(ROUND(margin, 4) AS DOUBLE), CAST(intax AS DOUBLE)) ORDER BY sort SEPARATOR ';')"
                                   " FROM documentitem WHERE documentid = %1").arg(id)).toString(),
              QStringLiteral("1|10|Deset|100|110|300|P|10|20;2|12|Dvanaest|60|66|120|P|10|20;3|14|Nova|0|9|0|I|9|20"));
    // The source finds it and it finds the source.
    dm->OpenDocumentData(source);
    int found = 0;
    QString text;
    // Starts as true so that the expected false must come from the call.
    bool registered = true;
    ASSERT_TRUE(dm->HasAutoNivChild(found, text, registered));
    EXPECT_EQ(found, id);
    EXPECT_EQ(text, QStringLiteral("N-") + number);
    EXPECT_FALSE(registered);
    // Both lookups work on the document that is open, so the price change has to be opened before
    // its parent can be asked for.
    dm->OpenDocumentData(id);
    ASSERT_TRUE(dm->HasAutoNivParent(found, text, registered));
    EXPECT_EQ(found, source);

    // A price change made this way has no source, so its link is NULL.
    const int copy = dm->CopyPriceChange(date, "RSD", 1, 0, {10}, {120}, {1});
    EXPECT_TRUE(value(QStringLiteral("SELECT reservationid FROM document WHERE documentid = %1").arg(copy)).isNull());
    modules->refused << QStringLiteral("N/add");
    EXPECT_EQ(dm->AutoPriceChange(source, date, "RSD", "Auto", 1, 0, {10}, {1}, {1}, number), 0);
    EXPECT_TRUE(number.isEmpty());
    expectCountsInStep();
}

TEST_F(AutoDocumentsTest, AnalysePriceChangesOfTheOpenDocument)
{
    // This document has no number and therefore needs no entry in the kept counts.
    const int doc = static_cast<int>(db().insert(QStringLiteral("document"),
                                                 {{QStringLiteral("documenttype"), QStringLiteral("R")},
                                                  {QStringLiteral("warehouseid"), 1},
                                                  {QStringLiteral("documentdate"), date}}));
    // Adds one row to the document; the rows below each stand for one case of the analysis.
    auto item = [&](int sort, int product, double q, double price) {
        db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), doc}, {QStringLiteral("sort"), sort},
                                                      {QStringLiteral("productid"), product}, {QStringLiteral("quantity"), q},
                                                      {QStringLiteral("price"), price}});
    };
    item(1, 10, 3, 100);  // equal to the warehouse price to the cent: no change
    item(2, 12, 3, 65);   // other price: the whole stock, once
    item(3, 12, 1, 65);
    item(4, 13, 1, 99);   // a service
    item(5, 10, -2, 90);  // a return in an invoice: its own negative quantity
    // The stock 40 differs from the row quantities 3 and 1, so the result shows which of them was
    // used.
    modules->amounts.insert({12, 1}, 40);
    dm->OpenDocumentData(doc);
    QList<int> ids;
    QList<double> prices, amounts;
    // The first two arguments name the document fields to take the price and the warehouse from.
    // With false as the last one, product 12 appears once with its whole stock of 40, though two
    // rows have it.
    dm->AnalysePriceChanges(QStringLiteral("price"), QStringLiteral("warehouseid"), QStringLiteral("RSD"), ids, prices,
                            amounts, false);
    EXPECT_EQ(ids, (QList<int>{12, 10}));
    EXPECT_EQ(prices, (QList<double>{65, 90}));
    EXPECT_EQ(amounts, (QList<double>{40, -2}));
    // Emptied so that nothing of the first run can show up in the second result.
    ids.clear(), prices.clear(), amounts.clear();
    // With true each changed row is reported on its own with its own quantity: product 12 twice,
    // with 3 and 1, and the stock of 40 is not used. The return of product 10 is the same in both
    // modes.
    dm->AnalysePriceChanges(QStringLiteral("price"), QStringLiteral("warehouseid"), QStringLiteral("RSD"), ids, prices,
                            amounts, true);
    EXPECT_EQ(ids, (QList<int>{12, 12, 10}));
    EXPECT_EQ(amounts, (QList<double>{3, 1, -2}));
}

TEST_F(AutoDocumentsTest, CopyDocument)
{
    const int source = static_cast<int>(db().insert(QStringLiteral("document"),
                                                    {{QStringLiteral("documenttype"), QStringLiteral("R")},
                                                     {QStringLiteral("number"), QStringLiteral("R-1")},
                                                     {QStringLiteral("exchangelistid"), 50},
                                                     {QStringLiteral("documentdate"), date}}));
    TDocNumbering(*conn).Count({source});
    // The gap between 2 and 5 must survive the copy, which shows that positions are copied and not
    // numbered anew.
    for (int sort : {1, 2, 5})
        db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), source}, {QStringLiteral("sort"), sort},
                                                      {QStringLiteral("productid"), 10}, {QStringLiteral("quantity"), sort}});
    db().insert(QStringLiteral("documentcost"), {{QStringLiteral("documentid"), source}, {QStringLiteral("value"), 12.5}});
    db().exec(QStringLiteral("INSERT INTO serviceobjectdocument (serviceobjectid, documentid) VALUES (4, %1)").arg(source));
    // Each entry is a field and its new value, replacing what the source has in that field.
    QStringList values{QStringLiteral("number=R-2"), QStringLiteral("status=n"), QStringLiteral("comment=NULL")};
    // The list is also an output: the copy appends the ID of its new exchange list as a fourth
    // entry, and the source keeps list 50.
    const int copy = dm->CopyDocument(source, 50, values);
    ASSERT_GT(copy, source);
    EXPECT_EQ(values.size(), 4);
    const int list = value(QStringLiteral("SELECT exchangelistid FROM document WHERE documentid = %1").arg(copy)).toInt();
    EXPECT_NE(list, 50);
    EXPECT_EQ(values.last(), QStringLiteral("exchangelistid=%1").arg(list));
    EXPECT_EQ(value(QStringLiteral("SELECT exchangelistid FROM document WHERE documentid = %1").arg(source)).toInt(), 50);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM currencyexchange WHERE exchangelistid = %1").arg(list)).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(sort ORDER BY sort) FROM documentitem WHERE documentid = %1").arg(copy))
                  .toString(),
              QStringLiteral("1,2,5"));
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(value AS DOUBLE) FROM documentcost WHERE documentid = %1").arg(copy)).toString(),
              QStringLiteral("12.5"));
    // The service object link of the source is repeated for the copy.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM serviceobjectdocument WHERE documentid = %1").arg(copy)).toInt(), 1);
    expectCountsInStep();

    // A copy into another type needs the right to add that type.
    modules->refused << QStringLiteral("P/add");
    // The type is changed through the value list, so the right that is checked is that of the new
    // type P, not that of the source's type R.
    QStringList offer{QStringLiteral("documenttype=P")};
    EXPECT_EQ(dm->CopyDocument(source, 50, offer), 0);
    // The two documents are the source and the first copy, and the two exchange lists are number
    // 50 and that copy's own. The refused call added neither.
    EXPECT_EQ(rows("document"), 2);
    EXPECT_EQ(rows("exchangelist"), 2);
    // A missing source writes nothing.
    QStringList none;
    // An unknown source raises an error instead of returning 0. List 50 does exist, so the
    // unchanged list count below shows that no stray copy of it stays behind.
    EXPECT_THROW(dm->CopyDocument(99999, 50, none), pel::Error);
    EXPECT_EQ(rows("exchangelist"), 2);
}

TEST_F(AutoDocumentsTest, InternalTransfer)
{
    db().exec(QStringLiteral("INSERT INTO serviceobjectdocument (serviceobjectid, documentid) VALUES (4, 900)"));
    // The recommended price becomes visible near the end of the test, when the supply price is set
    // to 0; until then 77 must not appear.
    modules->descs[12].RecommendedPrice = 77;
    QString number;
    // Without receiving prices: dated now.
    const int now = dm->AutoInternalTransfer(900, date, "RSD", 1, 2, 0, -1, products, quantities, {}, names, number);
    ASSERT_GT(now, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT_WS('|', documenttype, direction, warehouseid, inwarehouseid, documentdate,"
                                   " userid) FROM document WHERE documentid = %1").arg(now)).toString(),
              QStringLiteral("I|-1|1|2|%1|7").arg(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM serviceobjectdocument WHERE documentid = %1").arg(now)).toInt(), 1);
    // Given receiving prices: dated Date; a lower receiving price gives rebate type I and the difference.
    const int given = dm->AutoInternalTransfer(0, date, "RSD", 1, 2, 0, -1, products, quantities, {90, 0, 70}, names, number);
    EXPECT_EQ(value(QStringLiteral("SELECT documentdate FROM document WHERE documentid = %1").arg(given)).toDate(), date);
    // Product 10 goes from 100 to 90: rebate type I, rebate 10 and margin -10 percent. Product 12
    // goes from 60 to 70: type P, no rebate and margin 16.6667 percent. The supply price is kept
    // unrounded in specialrebate, as 40.556 shows.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', sort, productid, CAST(price AS DOUBLE), CAST(price2 AS DOUBLE), rebatetype,"
                                   " CAST(rebate AS DOUBLE), CAST(ROUND(margin, 4) AS DOUBLE), CAST(specialrebate AS DOUBLE), CAST(intax AS DOUBLE)) ORDER BY sort SEPARATOR ';')"
                                   " FROM documentitem WHERE documentid = %1").arg(given)).toString(),
              QStringLiteral("1|10|100|90|I|10|-10|80|20;2|12|60|70|P|0|16.6667|40.556|20"));
    // Receiving warehouse that takes supply prices; a price of 0 falls back to the recommended price.
    const int supply = dm->AutoInternalTransfer(0, date, "RSD", 1, 3, 0, -1, {10, 12}, {1, 1}, {}, {QStringLiteral("a"), QStringLiteral("b")}, number);
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(CAST(price2 AS DOUBLE) ORDER BY sort) FROM documentitem WHERE documentid = %1").arg(supply))
                  .toString(),
              QStringLiteral("80,40.56"));
    // Changes the fake's entry after the transfer above has used it; the order matters, since that
    // one expects the supply price 40.56.
    modules->descs[12].SupplyPrice = 0;
    const int fallback = dm->AutoInternalTransfer(0, date, "RSD", 1, 3, 0, -1, {12}, {1}, {}, {QStringLiteral("b")}, number);
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(price2 AS DOUBLE) FROM documentitem WHERE documentid = %1").arg(fallback)).toString(),
              QStringLiteral("77"));
    expectCountsInStep();
}

// Guards the speed of the writing: one statement per product would need at least 2000, while 30
// are allowed for the whole invoice with its exchange list copy.
TEST_F(AutoDocumentsTest, TwoThousandProductsInAFewStatements)
{
    QList<int> ids;
    QList<double> qs;
    QStringList ns;
    for (int i = 0; i < 2000; ++i) {
        // IDs from 1000 up stay clear of the products prepared in the setup.
        const int id = 1000 + i;
        modules->descs.insert(id, desc(id, "P", 10, 9, 11));
        modules->prices.insert({id, 1}, 12);
        ids << id;
        qs << 1;
        ns << QStringLiteral("Proizvod %1").arg(i);
    }
    // Created after the preparation, so that the setup's own statements do not count towards the
    // limit.
    torvane::test::StatementCounter counter(connection());
    QString number;
    const int id = dm->AutoInvoice(0, date, valute, "RSD", "n", 1, 50, 0, 0, 0, 0, 0, -1, ids, qs, ns, number);
    // Read before the next query, which would otherwise be counted as well.
    EXPECT_LE(counter.count(), 30);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE documentid = %1").arg(id)).toInt(), 2000);
}

} // namespace
