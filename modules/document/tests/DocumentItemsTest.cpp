// Item entry and item order on the open document: merging and appending products, the add-all
// runs, positions after a move or a typed number, the warehouse orders, the warehouse prices,
// and the related-document links.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ItemFakes.h"
#include "TestDatabase.h"
#include "core/DocumentItems.h"
#include "core/InvoiceDMUnit.h"
#include "core/RelatedDocuments.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "plugin/ProductIntf.h"

using namespace document;

namespace {

// Runs the item operations on a data module over a test database whose tables are emptied and
// seeded again before each fixture test. A test opens a document, lets TDocumentItems change the
// rows of dm->DocumentItemZQ, and reads the outcome from that dataset, or from the database where
// the stored result matters. Several calls act on the dataset's current row, so a test locates or
// appends a row first. The rules for order, clamping and pairing are free functions and are tried
// without a database. The descriptors made here carry neither barcode nor unit name.
TProductDesc product(int id, const QString &name, QChar type = QLatin1Char('r'))
{
    TProductDesc d = itemProduct(id, name, type);
    d.Barcode.clear();
    d.UnitName.clear();
    return d;
}

// Holds the chain the tests work on: items is built on dm, and dm on conn. SetUp builds it in that
// order and TearDown takes it down from the other end.
class DocumentItemsTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        // Tests count rows and take the highest id, so rows left by another test would change
        // their results.
        for (const char *t : {"document", "documentitem", "product", "productdetail", "productwarehouse", "warehouse",
                              "tax", "categorypr", "productcategorypr", "exchangelist", "currencyexchange", "ini"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("INSERT INTO tax (taxid, name, value, status) VALUES (1, 'Opšta', 20, 'primary')"));
        // The helper document() puts its documents in warehouse 1, while the price tests write to
        // warehouse 2.
        db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype, warehousecurrency) VALUES"
                                 " (1, 'Centrala', 'v', 'RSD'), (2, 'Radnja', 'm', 'RSD')"));
        QStringList products;
        for (int id = 1; id <= 8; ++id)
            products << QStringLiteral("(%1, 'P%1', 'Proizvod %1', 'r')").arg(id);
        db().exec(QStringLiteral("INSERT INTO product (productid, code, name, type) VALUES ") + products.join(QLatin1Char(',')));
        // Product 1 alone gets a detail row, so a model of M-1 or a special price on an item can
        // only have come from here.
        db().exec(QStringLiteral("INSERT INTO productdetail (productid, mass, model, specialprice) VALUES (1, 2.5, 'M-1', 'y')"));
        // The scripted dialogs are put in place before the data module exists, so they are there
        // for its construction too.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        module = pel::IntfPtr<ItemModules>(new ItemModules);
        console->modules.append(pel::query<IInterface>(module));
        // The data module gets a plain pointer. The fixture's own IntfPtr keeps the console
        // referenced until after dm is gone.
        dm->SetConsole(console.get());
        items = std::make_unique<TDocumentItems>(*dm);
    }

    void TearDown() override
    {
        // The order matters: items refers to dm, and dm was given the console and its modules, so
        // each user goes before what it uses. The dialog scope goes last.
        items.reset();
        dm.reset();
        console->modules.clear();
        scope.reset();
    }

    int document(const QString &type = QStringLiteral("R"), const QString &currency = QStringLiteral("RSD"),
                 int reservation = 0)
    {
        db().exec(QStringLiteral("INSERT INTO document (documenttype, number, warehouseid, documentcurrency, reservationid,"
                                 " documentdate) VALUES ('%1', '1', 1, '%2', %3, '2025-03-01')")
                      .arg(type, currency)
                      .arg(reservation));
        // The highest id is the new document, even after a test has inserted document 900 by hand,
        // because the automatic numbers then go on above 900.
        const int id = db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
        dm->OpenDocumentData(id);
        return id;
    }

    // Stored items of products 1..Count, numbered 1..Count.
    int storedItems(int Count, const QString &type = QStringLiteral("R"))
    {
        // This opens the document while it has no items yet. The rows below are inserted by SQL,
        // past the dataset.
        const int id = document(type);
        QStringList rows;
        // Both %2 places take the same number: with document 7 and i = 3 the row is (7, 3, 3,
        // 'Proizvod 3', 1, 10), so position and product id start out equal.
        for (int i = 1; i <= Count; ++i)
            rows << QStringLiteral("(%1, %2, %2, 'Proizvod %2', 1, 10)").arg(id).arg(i);
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price) VALUES ")
                  + rows.join(QLatin1Char(',')));
        // Opened a second time so that the dataset loads the rows just inserted.
        dm->OpenDocumentData(id);
        return id;
    }

    void add(const TProductDesc &p, double quantity)
    {
        // AddDocumentItem gets change() as its callback, and through it a new row receives the
        // product's fields.
        items->AddDocumentItem(p, quantity, [this](const TProductDesc &d) { change(d); });
    }
    void change(const TProductDesc &d)
    {
        // Reset comes before fill, so a field that both of them write ends with the product's
        // value.
        items->ResetItem(false, QStringLiteral("R"));
        items->FillFromProduct(d, false, 0);
    }

    // Product ids in shown order, with their positions.
    QList<QPair<int, int>> order()
    {
        // Reads the rows by number instead of stepping through them, so a test can still ask
        // afterwards which row was current.
        pel::Query &q = *dm->DocumentItemZQ;
        QList<QPair<int, int>> result;
        for (int row = 0; row < q.recordCount(); ++row)
            result.append({q.valueAt(row, q.fieldByName(QStringLiteral("productid")).index()).toInt(),
                           q.valueAt(row, q.fieldByName(QStringLiteral("sort")).index()).toInt()});
        return result;
    }
    QList<int> productsInOrder()
    {
        QList<int> ids;
        for (const auto &p : order())
            ids << p.first;
        return ids;
    }
    void typeSort(int productID, int value)
    {
        pel::Query &q = *dm->DocumentItemZQ;
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_TRUE(q.locate(QStringLiteral("productid"), productID));
        q.edit();
        // Writing the field fires its onChange, which ItemPositionTest connects to SortChanged.
        // The call after it ends the edit, as if the user had left the row.
        q.fieldByName(QStringLiteral("sort")).setValue(value);
        q.checkBrowseMode();
    }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<ItemModules> module;
    std::unique_ptr<TDocumentItems> items;
};

TEST(ItemOrder, MovesKeepTheOthersInOrderAndNumberEveryItem)
{
    // The position is a place in the finished list, counted from 1. For {2, 5}, taking 2 out
    // leaves 1, 3, 4, 5, 6, and putting it back in fifth place gives 1, 3, 4, 5, 2, 6.
    struct Case { int moved; int position; QList<int> expected; };
    const QList<int> six{1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {6, 3, {1, 2, 6, 3, 4, 5}},
        {2, 5, {1, 3, 4, 5, 2, 6}},
        {3, 6, {1, 2, 4, 5, 6, 3}}, // to the last place: every other item moves up
        {4, 1, {4, 1, 2, 3, 5, 6}},
        {5, 5, six},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemOrderAfterMove(six, c.moved, c.position), c.expected) << c.moved << " -> " << c.position;
    // A typed number outside 1..6 goes to the nearer end: 0 becomes 1 and 99 becomes 6.
    EXPECT_EQ(ClampedItemPosition(0, 6, false), 1);
    EXPECT_EQ(ClampedItemPosition(99, 6, false), 6);
    EXPECT_EQ(ClampedItemPosition(4, 6, false), 4);
}

TEST_F(DocumentItemsTest, AddingMergesTheSameProductAndNumbersNewItems)
{
    document();
    for (int id : {1, 2, 3})
        add(product(id, QStringLiteral("Proizvod %1").arg(id)), 1);
    EXPECT_EQ(order(), (QList<QPair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
    // Product 2 already has a row with quantity 1, so 4 more make 5 and the row count stays at 3.
    add(product(2, QStringLiteral("Proizvod 2")), 4);
    pel::Query &q = *dm->DocumentItemZQ;
    EXPECT_EQ(q.recordCount(), 3);
    ASSERT_TRUE(q.locate(QStringLiteral("productid"), 2));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("quantity")).asFloat(), 5);

    // A new product with a quantity other than 1 leaves an empty row ready for the next one.
    add(product(1, QStringLiteral("Proizvod 1")), 1);
    add(product(4, QStringLiteral("Proizvod 4")), 5);
    EXPECT_EQ(q.state(), pel::DataSetState::Insert);
    // Drops the empty row that was left waiting, so the checks below look at real items.
    q.cancel();
    ASSERT_TRUE(q.locate(QStringLiteral("productid"), 4));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("quantity")).asFloat(), 5);
    // Six additions made four items. The two merged ones used up no position, so product 4 gets 4.
    EXPECT_EQ(q.fieldByName(QStringLiteral("sort")).asInteger(), 4);
    ASSERT_TRUE(q.locate(QStringLiteral("productid"), 1));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("quantity")).asFloat(), 2);
    // The product's details come along.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ProductBuffer")).asString(), QStringLiteral("M-1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ProductSpecialPrice")).value().toString(), QStringLiteral("y"));
    // The product table holds P1 for this product, so C1 shows that the code is not read from
    // there.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ProductCode")).asString(), QStringLiteral("C1"));
}

TEST_F(DocumentItemsTest, ExciseInInvoiceMarksTheCostOfInvoiceTypesOnly)
{
    document();
    pel::Query &q = *dm->DocumentItemZQ;
    for (const auto &[type, expected] : {std::pair{"R", "I"}, std::pair{"K", "T"}, std::pair{"M", "I"}}) {
        // Each type gets a new row of its own, cancelled after the check, so no cost type carries
        // over to the next one.
        q.append();
        items->ResetItem(true, QLatin1String(type));
        EXPECT_EQ(q.fieldByName(QStringLiteral("costtype")).asString(), QLatin1String(expected)) << type;
        q.cancel();
    }
    q.append();
    items->ResetItem(false, QStringLiteral("R"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("costtype")).asString(), QStringLiteral("T"));
    q.cancel();
}

TEST_F(DocumentItemsTest, AddAllSkipsServicesAndEmptyStockWithoutAStatementPerProduct)
{
    document();
    TProductDescArr all;
    QList<double> amounts;
    // Two products are made to fall out: 3 has type 'u', and the amount of 5 is so small that it
    // counts as none. The others get 1.5 times their id, such as 6 for product 4.
    for (int id = 1; id <= 8; ++id) {
        all << product(id, QStringLiteral("Proizvod %1").arg(id), id == 3 ? QLatin1Char('u') : QLatin1Char('r'));
        amounts << (id == 5 ? 0.0000001 : id * 1.5);
    }
    TDocumentItems::AddAllSteps steps;
    steps.Add = [this](const TProductDesc &p, double q) { add(p, q); };
    steps.SetAmount = [this](double q) { items->SetItemAmount(q); };
    steps.AddIfAmount = &TDocumentItems::AddItemIfAmount;

    // Reading the item table's column defaults happens once, on the first new row.
    add(product(8, QStringLiteral("Proizvod 8")), 1);
    items->DeleteAllItems();
    // Counting starts after one addition and its removal, so the one-time reading of defaults is
    // left out of the count.
    torvane::test::StatementCounter counter(connection());
    // Eight products less the service and the one without stock give 6.
    EXPECT_EQ(items->AddAll(AddAllKind::WarehouseStock, all, amounts, steps, 1), 6);
    // The limit is for the whole run. One statement per added product would already make 6.
    EXPECT_LE(counter.count(), 2);
    EXPECT_EQ(productsInOrder(), (QList<int>{1, 2, 4, 6, 7, 8}));
    pel::Query &q = *dm->DocumentItemZQ;
    ASSERT_TRUE(q.locate(QStringLiteral("productid"), 4));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("quantity")).asFloat(), 6);
    // Positions follow the added items, not the product list: with 3 skipped, product 4 comes
    // third.
    EXPECT_EQ(q.fieldByName(QStringLiteral("sort")).asInteger(), 3);
    ASSERT_TRUE(q.locate(QStringLiteral("productid"), 1));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ProductBuffer")).asString(), QStringLiteral("M-1"));

    items->DeleteAllItems();
    EXPECT_TRUE(q.isEmpty());
    // Deleting everything has to leave the confirmation flag on for later deletions.
    EXPECT_TRUE(dm->ConfirmItemDelete);
    // This kind does not look at the stock: product 5 now comes in too, with quantity 1 in place
    // of its tiny amount, and 7 items result.
    EXPECT_EQ(items->AddAll(AddAllKind::Evidence, all, amounts, steps, 0), 7);
    ASSERT_TRUE(q.locate(QStringLiteral("productid"), 5));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("quantity")).asFloat(), 1);
}

// Starts from six stored items whose positions equal their product ids, shown by position, with
// typed numbers reaching SortChanged.
class ItemPositionTest : public DocumentItemsTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the dm and items used below.
        DocumentItemsTest::SetUp();
        storedItems(6);
        dm->DocumentItemZQ->setSort(QStringLiteral("sort"));
        dm->DocumentItemZQ->fieldByName(QStringLiteral("sort")).onChange = [this](pel::Field &f) {
            items->SortChanged(f);
        };
    }
    void expectNumbered(const QList<int> &products)
    {
        QList<QPair<int, int>> expected;
        // Place i must carry number i + 1, so a gap or a repeated number fails as well as a wrong
        // order.
        for (int i = 0; i < products.size(); ++i)
            expected.append({products.at(i), i + 1});
        EXPECT_EQ(order(), expected);
    }
};

TEST_F(ItemPositionTest, ATypedPositionMovesTheItemAndRenumbersAll)
{
    typeSort(6, 3);
    expectNumbered({1, 2, 6, 3, 4, 5});
    typeSort(1, 99); // to the last place: no two items keep the same number
    expectNumbered({2, 6, 3, 4, 5, 1});
    // 0 is raised to 1, so product 5 goes to the front and the items that stood before it move
    // down one.
    typeSort(5, 0);
    expectNumbered({5, 2, 6, 3, 4, 1});
    // The positions go to the database with the rest of the items.
    dm->DocumentItemZQ->applyUpdates();
    // No document is named in the query, because the emptied table holds the items of this one
    // document.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(productid ORDER BY sort) FROM documentitem")).toString(),
              QStringLiteral("5,2,6,3,4,1"));
}

TEST_F(ItemPositionTest, MovingSwapsWithTheNeighbourOnly)
{
    pel::Query &q = *dm->DocumentItemZQ;
    q.first();
    // The first argument true means up, and the first row has nothing above it.
    EXPECT_FALSE(items->CanMove(true, false));
    EXPECT_FALSE(items->MoveDocItem(true));
    q.setRecNo(2);
    EXPECT_TRUE(items->CanMove(true, false));
    EXPECT_FALSE(items->CanMove(true, true)); // registered
    EXPECT_TRUE(items->MoveDocItem(true));
    expectNumbered({2, 1, 3, 4, 5, 6});
    // The moved item stays current, so repeated moves carry the same item along.
    EXPECT_EQ(q.fieldByName(QStringLiteral("productid")).asInteger(), 2);
    q.last();
    EXPECT_FALSE(items->CanMove(false, false));
    // A step down from the first row would be possible here, so the refusal comes from the busy
    // flag.
    dm->ItemsBusy = true;
    q.first();
    EXPECT_FALSE(items->MoveDocItem(false));
    dm->ItemsBusy = false;
    // Neither the finished move nor the refused ones may leave this flag set.
    EXPECT_FALSE(dm->ItemRecalculating);
}

TEST_F(ItemPositionTest, WarehousePlaceAndCategoryOrders)
{
    const int id = dm->DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
    // Places count for the document's warehouse, which is 1. Product 4 has its place in warehouse
    // 2 and so counts as having none.
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, place) VALUES"
                             " (1, 1, 'B2'), (2, 1, 'A1'), (3, 1, 'B1'), (4, 2, 'A0'), (5, 1, 'A1')"));
    items->SortByWarehousePlace(id);
    // No place (products 4 and 6 here) sorts first, then place, then product.
    expectNumbered({4, 6, 2, 5, 3, 1});
    pel::Query &q = *dm->DocumentItemZQ;
    ASSERT_TRUE(q.locate(QStringLiteral("productid"), 3));
    // After this sort the buffer field shows the place, where adding an item had put the model.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ProductBuffer")).asString(), QStringLiteral("B1"));

    db().exec(QStringLiteral("INSERT INTO categorypr (categoryprid, name, parentid) VALUES (1, 'Voće', 0), (2, 'Alati', 0)"));
    db().exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (1, 1), (2, 2), (3, 1), (6, 2)"));
    items->SortByCategory(id);
    // Items without a category (4 and 5) come first, then categories by name and not by id: Alati
    // has id 2 but precedes Voće. Within a category the products ascend, whatever order the place
    // sort had left.
    expectNumbered({4, 5, 2, 6, 1, 3});
}

TEST_F(DocumentItemsTest, OneValueOnAllItems)
{
    storedItems(4);
    items->SetAllItemsValue(QStringLiteral("rebate"), 7.5);
    pel::Query &q = *dm->DocumentItemZQ;
    // The run over the items has to end with the first row current.
    EXPECT_EQ(q.recNo(), 1);
    for (q.first(); !q.eof(); q.next())
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("rebate")).asFloat(), 7.5);
}

TEST_F(DocumentItemsTest, WarehousePricesFollowTheQuantityAndTheLinkedDocument)
{
    // Items: product 1 quantity 1 (stock 1), product 2 quantity 1 (stock 4), product 3 quantity 0.
    auto prepare = [this](int reservation, const QString &currency = QStringLiteral("RSD")) {
        // Each case starts from fresh items and stock, since the call under test changes the
        // prices it is checked on.
        db().exec(QStringLiteral("DELETE FROM documentitem"));
        db().exec(QStringLiteral("DELETE FROM productwarehouse"));
        // Product 3 gets no stock row, so it shows up in prices() only if the call creates one.
        db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price) VALUES"
                                 " (1, 2, 1, 5), (2, 2, 4, 5)"));
        const int id = document(QStringLiteral("K"), currency, reservation);
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price2)"
                                 " VALUES (%1, 1, 1, 'a', 1, 100.25), (%1, 2, 2, 'b', 1, 200), (%1, 3, 3, 'c', 0, 300)")
                      .arg(id));
        dm->OpenDocumentData(id);
    };
    auto prices = [this] {
        return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(productid, '=', ROUND(price, 2)) ORDER BY productid)"
                                          " FROM productwarehouse WHERE warehouseid = 2")).toString();
    };
    prepare(0);
    // Product 1 takes its new price because the item covers the whole stock of 1. Product 2 has 4
    // in stock against a quantity of 1 and keeps 5. Product 3 gets a new row.
    items->ApplyWarehousePrice(2, QStringLiteral("RSD"), QStringLiteral("price2"), QLatin1Char('m'), false, false, false);
    EXPECT_EQ(prices(), QStringLiteral("1=100.25,2=5.00,3=300.00"));

    prepare(0);
    // The second flag lets product 2 change despite its larger stock. The price type differs as
    // well, but the last case uses 'v' without the flag and leaves product 2 at 5.
    items->ApplyWarehousePrice(2, QStringLiteral("RSD"), QStringLiteral("price2"), QLatin1Char('v'), false, true, false);
    EXPECT_EQ(prices(), QStringLiteral("1=100.25,2=200.00,3=300.00"));

    db().exec(QStringLiteral("INSERT INTO document (documentid, documenttype) VALUES (900, 'M')"));
    prepare(900);
    items->ApplyWarehousePrice(2, QStringLiteral("RSD"), QStringLiteral("price2"), QLatin1Char('m'), true, false, false);
    EXPECT_EQ(prices(), QStringLiteral("1=5.00,2=5.00")); // a retail sale's reservation: unchanged
    prepare(900);
    // The same linked document, but with the last flag set: the prices come out as if there were
    // no link.
    items->ApplyWarehousePrice(2, QStringLiteral("RSD"), QStringLiteral("price2"), QLatin1Char('m'), true, false, true);
    EXPECT_EQ(prices(), QStringLiteral("1=100.25,2=5.00,3=300.00"));

    // Into each product's own price currency through the document's exchange list.
    db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, fromdate) VALUES (70, '2025-03-01')"));
    db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                             " VALUES (70, 'EUR', 1, 'RSD', 117)"));
    prepare(0, QStringLiteral("EUR"));
    // Sets the list on every document, which does no harm here, and the document is opened again
    // so that the dataset sees it.
    db().exec(QStringLiteral("UPDATE document SET exchangelistid = 70"));
    dm->OpenDocumentData(dm->DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger());
    module->currencies.insert(1, QStringLiteral("RSD"));
    module->currencies.insert(3, QStringLiteral("EUR"));
    items->ApplyWarehousePrice(2, QString(), QStringLiteral("price2"), QLatin1Char('v'), false, false, false);
    // Product 1 is priced in RSD: 100.25 * 117 = 11729.25. Product 3 is priced in EUR like the
    // document, so its 300 stays.
    EXPECT_EQ(prices(), QStringLiteral("1=11729.25,2=5.00,3=300.00"));
}

TEST(RelatedDocumentPairs, WhichTypesMayBeTied)
{
    struct Case { const char *mine; const char *picked; bool allowed; };
    const Case cases[] = {
        {"R", "R", true}, {"R", "Z", true}, {"R", "K", false}, {"K", "K", true}, {"K", "R", false},
        {"U", "Z", true}, {"Z", "U", true}, {"Z", "Z", true}, {"Z", "M", false}, {"M", "M", false},
    };
    // The ids 1 and 2 differ, so the types alone decide the result.
    for (const Case &c : cases)
        EXPECT_EQ(CanConnect(QLatin1String(c.mine), QLatin1String(c.picked), 1, 2), c.allowed) << c.mine << c.picked;
    // Two R documents may be tied, so this refusal comes from the equal ids: a document cannot be
    // tied to itself.
    EXPECT_FALSE(CanConnect(QStringLiteral("R"), QStringLiteral("R"), 5, 5));
}

TEST_F(DocumentItemsTest, RelatedDocumentLinksPointAtTheCharge)
{
    db().exec(QStringLiteral("INSERT INTO document (documentid, documenttype) VALUES (1, 'R'), (2, 'Z'), (3, 'R'), (4, 'R')"));
    TRelatedDocuments related(*conn);
    // A missing link is read as 0, the same value the checks use for a cleared one.
    auto link = [this](int id) {
        return db().scalar(QStringLiteral("SELECT IFNULL(relateddocumentid, 0) FROM document WHERE documentid = %1").arg(id)).toInt();
    };
    // The arguments are the picked document, this document, this one's type and the picked one's
    // type. The link is stored on the invoice, whichever side does the tying.
    related.SetRelatedDocument(2, 1, QStringLiteral("R"), QStringLiteral("Z")); // invoice ties a charge
    EXPECT_EQ(link(1), 2);
    EXPECT_TRUE(related.AlreadyRelated(1));
    // Document 2 stores no link itself; it counts as related because document 1 points at it.
    EXPECT_TRUE(related.AlreadyRelated(2));
    EXPECT_FALSE(related.AlreadyRelated(3));
    bool onThis = false;
    EXPECT_EQ(related.GetRelatedDocument(1, onThis), 2);
    EXPECT_TRUE(onThis);
    EXPECT_EQ(related.GetRelatedDocument(2, onThis), 1);
    // The flag tells which side holds the link: true when it is on the document asked about, false
    // when it was found on the other one.
    EXPECT_FALSE(onThis);
    // With 0 as the second id, the link on document 1 is removed.
    related.SetRelatedDocument(1, 0, QStringLiteral("R"), QString());
    EXPECT_EQ(link(1), 0);

    related.SetRelatedDocument(1, 2, QStringLiteral("Z"), QStringLiteral("R")); // charge ties an invoice
    EXPECT_EQ(link(1), 2);
    related.SetRelatedDocument(4, 3, QStringLiteral("R"), QStringLiteral("R")); // same type: picked points here
    EXPECT_EQ(link(4), 3);
    // A tie is one link on one side, so document 3 stays without its own.
    EXPECT_EQ(link(3), 0);
}

} // namespace
