// Registration and unregistration of a document over the real database: the stock, attribute
// and reservation postings, the status and stock-value rows, the refusals with their texts, a
// registration broken off at every statement, two desktops registering at once, and the checks
// and helpers of the document form.

#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "FakeSecurity.h"
#include "TestDatabase.h"
#include "core/DocumentFormChecks.h"
#include "core/DocumentRegistration.h"
#include "core/PelConstUtils.h"
#include "core/InvoiceDMUnit.h"
#include "core/DocumentResourceStrings.h"
#include "core/RegistrationResourceStrings.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"

using namespace document;


namespace {

// Decodes the resource constants as UTF-8, so that their Serbian letters compare equal to the
// QString messages the scripted dialogs record.
QString S(const char *Text)
{
    return QString::fromUtf8(Text);
}

// ---------------------------------------------------------------------------------------------
// The rules as values

TEST(RegistrationRules, ClosedPeriod)
{
    const QDate closed(2025, 3, 31);
    struct Case
    {
        // Each row carries its own closing date because the last two move it. With 1 January 2001
        // a document of May 2000 still passes, so that date switches the rule off; one day later,
        // 2 January 2001, the rule works again and covers its own day.
        QDate closed, date;
        const char *type;
        bool inClosed;
    } const cases[] = {
        {closed, QDate(2025, 3, 31), "R", true},  // the closing day itself is closed
        {closed, QDate(2025, 4, 1), "R", false},
        {closed, QDate(2025, 1, 5), "E", false},  // reservations, reverses and orders never are
        {closed, QDate(2025, 1, 5), "S", false},
        {closed, QDate(2025, 1, 5), "D", false},
        {QDate(2001, 1, 1), QDate(2000, 5, 5), "R", false}, // the rule is off
        {QDate(2001, 1, 2), QDate(2001, 1, 2), "K", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InClosedPeriod(c.closed, c.date, QLatin1String(c.type)), c.inClosed) << c.type << " " << c.date.toString().toStdString();
}

// A plain remainder or a bare comparison of the quotient with its integer part would fail here:
// 0.3 / 0.1 comes out as 2.9999999999999996 in doubles, yet 0.3 is three times the minimum. The
// tolerance must stay narrow as well, since 0.35 against 0.1 is three and a half times and has to
// be refused. Sign does not matter, and a minimum of 0 lets 5 through without dividing.
TEST(RegistrationRules, MinimalOrderMultiples)
{
    struct Case
    {
        double quantity, minimum;
        bool whole;
    } const cases[] = {
        {12, 6, true}, {-6, 6, true}, {13, 6, false}, {0, 6, true},
        // Exact multiples whose quotient floating point puts just below a whole number.
        {0.3, 0.1, true}, {0.7, 0.1, true}, {2.3, 0.1, true}, {0.35, 0.1, false},
        {5, 0, true}, // no minimum, no rule
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsWholeMultiple(c.quantity, c.minimum), c.whole) << c.quantity << " / " << c.minimum;
}

TEST(RegistrationRules, ChargeSignsAndSettledQuantities)
{
    // The result is the sign of price that is refused: -1 refuses negative prices, 1 refuses
    // positive ones and 0 sets no rule. The three loops together cover the types 0 to 11 without a
    // gap, so moving a type from one group to another fails here.
    for (int t : {2, 5, 6, 8, 9})
        EXPECT_EQ(RefusedChargePriceSign(t), -1) << t;
    for (int t : {3, 4, 7, 10})
        EXPECT_EQ(RefusedChargePriceSign(t), 1) << t;
    for (int t : {0, 1, 11})
        EXPECT_EQ(RefusedChargePriceSign(t), 0) << t;

    // The settled amount is the current quantity capped by what is still open, reserved minus
    // realised. With 10 reserved and 6 realised, 4 are open: a current 5 settles 4 and a current 3
    // settles 3. A reservation already exceeded, 12 of 10, settles 0 and does not turn negative.
    // Negative reservations mirror this: -10 with -3 realised leaves -7, so a current -12 settles
    // -7.
    struct Case
    {
        double reserved, current, realised, settled;
    } const cases[] = {
        {10, 5, 6, 4},  // only what is still open
        {10, 3, 6, 3},
        {10, 5, 10, 0}, {10, 5, 12, 0},
        {0, 5, 0, 0},
        {-10, -4, 0, -4}, {-10, -12, -3, -7}, {-10, -4, -10, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(SettledQuantity(c.reserved, c.current, c.realised), c.settled)
            << c.reserved << " " << c.current << " " << c.realised;
}

// ---------------------------------------------------------------------------------------------
// The database fixture

class UserSecurity : public torvane::test::FakeSecurity
{
public:
    using FakeSecurity::FakeSecurity;
    // Grants each action except those listed in refused. The object asked about is ignored, so a
    // test withdraws a right by the action's name alone.
    bool Can(const QString &, const QString &Action) override { return !refused.contains(Action); }
    // The fixed user that registrations are stamped with. The invoice test looks for id 7 in the
    // document row and for the first and last name, joined by a space, as the publisher shown.
    bool GetUser(TUserDesc &User, bool) override
    {
        User.UserID = 7;
        User.FirstName = QStringLiteral("Pera");
        User.LastName = QStringLiteral("Perić");
        return true;
    }
    QStringList refused;
};

// The document form as the registration sees it.
struct TestHost : IRegistrationHost
{
    // Keeps a reference to the data module, so the host must be destroyed before it; TearDown
    // follows that order.
    explicit TestHost(TInvoiceDM &DM) : dm(DM) {}
    bool AskApproval() const override { return approval; }
    bool FreeStockRule() const override { return freeStock; }
    // Counts the call even when there is nothing to save, and posts the header only while it is
    // being edited. This is how an unsaved change in the open document reaches the database before
    // the registration goes on.
    void ApplyDocument() override
    {
        ++applies;
        if (dm.DocumentZQ->isEditing())
            dm.DocumentZQ->post();
    }
    void SortItemsByWarehousePlace() override { ++sorts; }
    // Hands the call straight back to the registration that owns the posting. The pointer has to
    // be set beforehand: open() does it for the fixture, and the two-desktop test does it by hand
    // in each round.
    bool RegisterDocument(bool Unregister, bool NoStockPosting) override
    {
        return registration->RegisterDocument(Unregister, NoStockPosting);
    }
    // The counter lets a test see that the step ran without supplying a callback. The callback is
    // tested first because calling an empty std::function throws.
    void InternalPreRegisterDocument(bool Unregister) override
    {
        ++pre;
        if (onPre)
            onPre(Unregister);
    }
    // Counted apart from the preparation above, because the two do not run equally often: an
    // ordinary unregistration raises pre but leaves follow as it was.
    void InternalRegisterDocument(bool Unregister) override
    {
        ++follow;
        if (onFollow)
            onFollow(Unregister);
    }
    void ShowPublisher(const QString &Name) override { publisher = Name; }
    void StatusChanged() override { ++statusChanges; }

    TInvoiceDM &dm;
    // Not owned. It points at the registration opened last and has to be set again whenever that
    // object is replaced.
    TDocumentRegistration *registration = nullptr;
    bool approval = false, freeStock = false;
    int applies = 0, sorts = 0, pre = 0, follow = 0, statusChanges = 0;
    QString publisher;
    std::function<void(bool)> onPre, onFollow;
};

// A test writes its rows through document() and item() with plain SQL, loads them with open(),
// acts through registration and then compares the database with what it expects. Changes made by
// SQL after open() do not reach the header already loaded, so tests either open the document again
// or use the difference on purpose, to play another desktop.
class RegistrationTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Wraps the database connection of the base class, so the code under test and the db()
        // helper work on the same test database.
        conn = pel::Connection::fromDatabase(connection());
        // Clears what other tests or the schema may have left in these tables. The table
        // productattribute is not among them, so the tests that put attributes there empty it
        // themselves first.
        for (const char *t : {"document", "documentitem", "documentitemattribute", "documentdoc", "docfinitem", "product",
                              "productdetail", "productwarehouse", "productattributewarehouse", "warehouse", "ini",
                              "currency", "exchangelist", "currencyexchange", "partner", "precept", "documentnumbercount",
                              "bankstatement", "bankstatementitem"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype, warehousecurrency, status) VALUES"
                                 " (1, 'Centrala', 'v', 'RSD', 'primary'), (2, 'Radnja', 'v', 'RSD', 'standard'),"
                                 " (3, 'Slobodno', 'v', 'RSD', 'standard')"));
        db().exec(QStringLiteral("UPDATE warehouse SET warehouseonlyfreeamount = 'n' WHERE warehouseid = 3"));
        db().exec(QStringLiteral("INSERT INTO currency (code, name, status) VALUES ('RSD', 'Dinar', 'primary'), ('EUR', 'Evro', 'standard')"));
        db().exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (5, 'Kupac'), (6, 'Drugi')"));
        // Products 1 to 4 are goods, type 'r', at a price of 100, which is also the default price
        // of item(); the special-price check depends on the two being equal. The marker %1 occurs
        // three times and one arg() call fills all of them.
        for (int p = 1; p <= 4; ++p)
            db().exec(QStringLiteral("INSERT INTO product (productid, name, code, type, price) VALUES (%1, 'Proizvod %1', 'P%1', 'r', 100)").arg(p));
        // The one service, type 'u'. It is there for the rules that treat services differently:
        // the free-stock rule passes over it, and a zero price is accepted for it on a goods
        // receipt.
        db().exec(QStringLiteral("INSERT INTO product (productid, name, code, type) VALUES (9, 'Usluga', 'U', 'u')"));
        // One stock row with a value of six decimals, one holding a reservation, none for the rest.
        db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, reservedamount) VALUES"
                                 " (1, 1, 12.345678, 0), (2, 1, 3, 10)"));
        // Installed before the data module is built and removed after it is gone, so that a
        // message raised at any point of its life goes to the scripted dialogs.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        security = pel::IntfPtr<UserSecurity>(new UserSecurity(conn.get()));
        // The registration has no direct access to the security object; it is offered as a module
        // of the console. The fixture keeps its own pointer as well, so that a test can change the
        // refused list later.
        console->modules.append(pel::query<IInterface>(security));
        dm->SetConsole(console.get());
        host = std::make_unique<TestHost>(*dm);
    }
    // Takes things down against the order of their building: the registration refers to the host
    // and the data module, and the host refers to the data module. The dialog scope goes last,
    // because closing the data module may still want to show something.
    void TearDown() override
    {
        registration.reset();
        host.reset();
        dm.reset();
        console->modules.clear();
        scope.reset();
    }

    // Inserts an unregistered header, status 'n', dated 5 March 2025 in warehouse 1 for partner 5.
    // To set further columns pass their names in extra and their values in values, each text
    // starting with a comma and both of the same length, for example ", inwarehouseid" with ", 2".
    // The running number keeps documents of one test from sharing a number.
    int document(const char *type, int direction, const QString &extra = {}, const QString &values = {})
    {
        const int n = ++numbers;
        db().exec(QStringLiteral("INSERT INTO document (documenttype, number, status, direction, documentdate, valutedate,"
                                 " documentissuedate, warehouseid, documentcurrency, partnerid%1)"
                                 " VALUES ('%2', '%3/25', 'n', %4, '2025-03-05', '2025-03-20', '2025-03-05', 1, 'RSD', 5%5)")
                      .arg(extra, QLatin1String(type))
                      .arg(n)
                      .arg(direction)
                      .arg(values));
        // Finds the row just written by the highest id, which holds as long as ids grow and nobody
        // else inserts documents between the two statements. The helper therefore belongs to tests
        // with a single writer.
        return db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
    }
    // A null QVariant writes NULL as the product and so makes a text line. Numbers are printed
    // with six decimals, which means that a quantity of 0.0000004 is already stored as zero. The
    // item name is 'Stavka' and not the product's name, so messages quoting it show that they take
    // the name from the item.
    int item(int doc, QVariant product, double quantity, double price = 100, double price2 = 80)
    {
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, productname, quantity, price, price2, sort)"
                                 " VALUES (%1, %2, 'Stavka', %3, %4, %5, %6)")
                      .arg(doc)
                      .arg(product.isNull() ? QStringLiteral("NULL") : product.toString())
                      .arg(quantity, 0, 'f', 6)
                      .arg(price, 0, 'f', 6)
                      .arg(price2, 0, 'f', 6)
                      .arg(++sorts));
        return db().scalar(QStringLiteral("SELECT MAX(documentitemid) FROM documentitem")).toInt();
    }
    // Loads the document and builds a new registration around it, destroying the previous one. A
    // reference obtained earlier from Checks() is dead after this call, and a clock set on it is
    // gone. The reservation id is read before the test starts, and the messages are cleared last,
    // so that those seen later come from the test's own steps.
    void open(int doc, const RegistrationOptions &options = {})
    {
        dm->OpenDocumentData(doc);
        registration = std::make_unique<TDocumentRegistration>(*dm, *host, options);
        host->registration = registration.get();
        registration->GetReservationID();
        dialogs.clear();
    }
    // SUM over no rows is NULL, which COALESCE turns into 0; a missing stock row and a row holding
    // zero therefore read the same. The column can be replaced to read reservedamount or
    // orderedamount.
    double stock(int product, int warehouse, const char *column = "amount")
    {
        return db().scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM productwarehouse WHERE productid = %2 AND warehouseid = %3")
                               .arg(QLatin1String(column)).arg(product).arg(warehouse)).toDouble();
    }
    QString status(int doc) { return db().scalar(QStringLiteral("SELECT status FROM document WHERE documentid = %1").arg(doc)).toString(); }
    // Counts the value rows a document has in docfinitem. Registering writes them and
    // unregistering takes them away, so 0 is expected for a document that is not posted.
    int finRows(int doc) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM docfinitem WHERE documentid = %1").arg(doc)).toInt(); }
    // Everything a registration writes, as one text; rows holding nothing count as absent.
    std::string state()
    {
        // CONCAT_WS skips NULL arguments, so a part without rows drops out of the text, while a
        // missing user is written as '-' to keep its place visible. The ORDER BY inside each group
        // makes two equal states give equal texts whatever the order of the rows. Value rows enter
        // only by their count, so their amounts need checks of their own.
        return db().scalar(QStringLiteral(
                               "SELECT CONCAT_WS('|',"
                               " (SELECT GROUP_CONCAT(CONCAT_WS(':', productid, warehouseid, amount, reservedamount, reversedamount,"
                               "   orderedamount) ORDER BY productid, warehouseid) FROM productwarehouse"
                               "   WHERE amount <> 0 OR reservedamount <> 0 OR reversedamount <> 0 OR orderedamount <> 0),"
                               " (SELECT GROUP_CONCAT(CONCAT_WS(':', productattributeid, warehouseid, amount)"
                               "   ORDER BY productattributeid, warehouseid) FROM productattributewarehouse WHERE amount <> 0),"
                               " (SELECT GROUP_CONCAT(CONCAT_WS(':', documentid, status, COALESCE(userid, '-')) ORDER BY documentid)"
                               "   FROM document),"
                               " (SELECT COUNT(*) FROM docfinitem))"))
            .toString()
            .toStdString();
    }

    // Members are destroyed in reverse order of declaration, so the directory, the connection and
    // the dialogs outlive the objects built on them even if TearDown has nothing left to do.
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<UserSecurity> security;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<TDocumentRegistration> registration;
    // Googletest builds a new fixture object for each test, so both counters start at 0 again. The
    // last value of numbers is also the number of the document created last, which the
    // duplicate-number refusal makes use of.
    int numbers = 0, sorts = 0;
};

// ---------------------------------------------------------------------------------------------
// Postings

TEST_F(RegistrationTest, InvoicePostsSummedStockAndUnregisteringRestoresItExactly)
{
    // Direction -1 takes goods out. Product 3 has no stock row and two items, 5 and 3, so its new
    // row must hold -8; product 1 goes from 12.345678 to 9.845678. The rounded item and the text
    // line must move nothing and must not break the posting.
    const int doc = document("R", -1);
    item(doc, 3, 5);
    item(doc, 3, 3); // the same product, in a warehouse without a stock row
    item(doc, 1, 2.5);
    item(doc, 2, 0.0000004); // rounds to nothing at six decimals
    item(doc, QVariant(), 7); // a text line
    open(doc);
    // Taken after open(), so that only the registration itself can make a difference.
    const std::string before = state();

    ASSERT_TRUE(registration->DocumentRegisterExecute());
    EXPECT_DOUBLE_EQ(stock(3, 1), -8);
    EXPECT_DOUBLE_EQ(stock(1, 1), 9.845678);
    EXPECT_DOUBLE_EQ(stock(2, 1), 3);
    EXPECT_EQ(status(doc), QLatin1String("p"));
    // The status is checked in the open header as well as in the row, because the form goes on
    // working with the header without reading it again.
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("status")).asString(), QLatin1String("p"));
    EXPECT_GT(finRows(doc), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT userid FROM document WHERE documentid = %1").arg(doc)).toInt(), 7);
    EXPECT_EQ(host->publisher, QStringLiteral("Pera Perić"));
    EXPECT_EQ(host->applies, 1);
    EXPECT_EQ(host->pre, 1);
    EXPECT_EQ(host->follow, 1);
    // The flag must be down after success too, or the next registration on this data module would
    // be refused as already running.
    EXPECT_FALSE(dm->RegistrationRunning);

    ASSERT_TRUE(registration->DocumentUnregisterExecute());
    // The stock row made for product 3 may remain with an amount of 0. Both stock() and state()
    // treat such a row as absent, so the restored state still compares equal.
    EXPECT_DOUBLE_EQ(stock(3, 1), 0);
    EXPECT_DOUBLE_EQ(stock(1, 1), 12.345678);
    EXPECT_EQ(status(doc), QLatin1String("n"));
    EXPECT_EQ(finRows(doc), 0);
    // An ordinary unregistration has no follow-up of the type.
    EXPECT_EQ(host->follow, 1);
    EXPECT_EQ(host->pre, 2);
    // Only the user stamp tells the two apart.
    db().exec(QStringLiteral("UPDATE document SET userid = NULL"));
    EXPECT_EQ(state(), before);
}

// Calls RegisterDocument directly, where the first argument asks for unregistering and the second
// leaves out the stock posting. One document posts twice here: out of warehouse 1 and into the
// warehouse given in inwarehouseid.
TEST_F(RegistrationTest, InternalTransferMovesBetweenWarehousesWithAttributes)
{
    db().exec(QStringLiteral("DELETE FROM productattribute"));
    db().exec(QStringLiteral("INSERT INTO productattribute (productattributeid, productid) VALUES (31, 1), (32, 1)"));
    const int doc = document("I", -1, QStringLiteral(", inwarehouseid"), QStringLiteral(", 2"));
    // The quantity 4 is divided over two attributes, 3 of 31 and 1 of 32. The two have to add up
    // to the item, which the last part of the test breaks on purpose.
    const int line = item(doc, 1, 4, 100, 100);
    db().exec(QStringLiteral("INSERT INTO documentitemattribute (documentitemid, documentid, productid, productattributeid, quantity)"
                             " VALUES (%1, %2, 1, 31, 3), (%1, %2, 1, 32, 1)").arg(line).arg(doc));
    RegistrationOptions options;
    options.AttributeStock = true;
    open(doc, options);

    ASSERT_TRUE(registration->RegisterDocument(false, false));
    EXPECT_DOUBLE_EQ(stock(1, 1), 8.345678);
    EXPECT_DOUBLE_EQ(stock(1, 2), 4);
    const auto attribute = [this](int id, int warehouse) {
        return db().scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM productattributewarehouse"
                                          " WHERE productattributeid = %1 AND warehouseid = %2").arg(id).arg(warehouse)).toDouble();
    };
    // No attribute rows exist beforehand, so the posting has to create them on both sides: 31
    // stands at -3 where the goods left and at 3 where they arrived.
    EXPECT_DOUBLE_EQ(attribute(31, 1), -3);
    EXPECT_DOUBLE_EQ(attribute(31, 2), 3);
    EXPECT_DOUBLE_EQ(attribute(32, 2), 1);

    ASSERT_TRUE(registration->RegisterDocument(true, false));
    EXPECT_DOUBLE_EQ(stock(1, 1), 12.345678);
    EXPECT_DOUBLE_EQ(stock(1, 2), 0);
    EXPECT_DOUBLE_EQ(attribute(31, 2), 0);

    // Attribute quantities that do not add up to the item's are refused before anything moves.
    db().exec(QStringLiteral("UPDATE documentitemattribute SET quantity = 2 WHERE productattributeid = 32"));
    // The attributes now add up to 3 + 2 = 5 against an item quantity of 4. The state is taken
    // after the change, so that the comparison shows the effect of the refused attempt alone.
    const std::string before = state();
    EXPECT_FALSE(registration->RegisterDocument(false, false));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Količina i količina atributa proizvoda \"Stavka\" nisu iste.")});
    EXPECT_EQ(state(), before);
}

// The item has a quantity of 5, so any stock posting would show in product 1, which must stay at
// 12.345678. The follow-up count goes up in both directions here, unlike an ordinary
// unregistration, which leaves it alone.
TEST_F(RegistrationTest, PriceChangeWithoutStockPostingStillGetsItsStatusAndFollowUp)
{
    const int doc = document("N", 0);
    item(doc, 1, 5, 120, 120);
    open(doc);
    ASSERT_TRUE(registration->RegisterDocument(false, true));
    EXPECT_DOUBLE_EQ(stock(1, 1), 12.345678);
    EXPECT_EQ(status(doc), QLatin1String("p"));
    EXPECT_EQ(host->follow, 1);
    ASSERT_TRUE(registration->RegisterDocument(true, true));
    EXPECT_EQ(status(doc), QLatin1String("n"));
    EXPECT_EQ(host->follow, 2); // unregistering without postings has its follow-up too
}

TEST_F(RegistrationTest, ReservationSettlesOnlyWhatIsStillOpen)
{
    const int reservation = document("E", 0);
    item(reservation, 2, 10);
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(reservation));
    const int earlier = document("R", -1, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(reservation));
    // Marked as registered by SQL and not by posting, so its 6 count as realised while the stock
    // row still has its starting values, 3 in stock and 10 reserved.
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(earlier));
    item(earlier, 2, 6);
    const int doc = document("R", -1, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(reservation));
    item(doc, 2, 2);
    item(doc, 2, 3); // counted once, with the other item of the product
    open(doc);

    ASSERT_TRUE(registration->RegisterDocument(false, false));
    // Of the 10 reserved 6 are realised, which leaves 4 open. The two items ask for 2 + 3 = 5
    // together, so 4 are settled and 6 remain reserved. Capping each item by itself would settle 2
    // and 3 and leave 5. The stock still falls by the full 5, from 3 to -2.
    EXPECT_DOUBLE_EQ(stock(2, 1, "reservedamount"), 6);
    EXPECT_DOUBLE_EQ(stock(2, 1), -2);
    ASSERT_TRUE(registration->RegisterDocument(true, false));
    // Unregistering must give back the 4 that were settled and not the 5 that were sold, or the
    // reserved amount would end at 11.
    EXPECT_DOUBLE_EQ(stock(2, 1, "reservedamount"), 10);
    EXPECT_DOUBLE_EQ(stock(2, 1), 3);
}

// An order placed for another warehouse is settled where it was ordered.
TEST_F(RegistrationTest, PurchaseOrderIsSettledInItsOwnWarehouse)
{
    // The ordered amount stands in warehouse 2, while the receipt goes into warehouse 1. Of the 20
    // ordered 8 arrive, so 12 stay open in warehouse 2 and the goods themselves appear in
    // warehouse 1.
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, orderedamount) VALUES (4, 2, 20)"));
    const int order = document("D", 0);
    db().exec(QStringLiteral("UPDATE document SET status = 'p', warehouseid = 2 WHERE documentid = %1").arg(order));
    item(order, 4, 20);
    const int receipt = document("K", 1, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(order));
    item(receipt, 4, 8, 50, 50);
    open(receipt);
    ASSERT_TRUE(registration->RegisterDocument(false, false));
    EXPECT_DOUBLE_EQ(stock(4, 2, "orderedamount"), 12);
    EXPECT_DOUBLE_EQ(stock(4, 1, "orderedamount"), 0);
    // The sum above would also be 0 for rows that cancel each other out; the count excludes that
    // as well.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM productwarehouse WHERE productid = 4 AND warehouseid = 1"
                                         " AND orderedamount <> 0")).toInt(), 0);
    EXPECT_DOUBLE_EQ(stock(4, 1), 8);
}

// The averages come from the sums kept per product and warehouse: a document dated between two
// receipts is valued at the average of its day, and the kept sums stay those of the rows of
// existing documents through registering, unregistering and deleting.
TEST_F(RegistrationTest, AveragesFromTheKeptSumsFollowTheDocumentDate)
{
    // Writes, dates and registers a document with one item of product 4. The value of the item is
    // filled in by SQL because item() leaves that column alone. EXPECT is used and not ASSERT,
    // since a fatal assertion returns without a value and cannot stand in a lambda that returns
    // the id.
    const auto registerDoc = [this](const char *type, int direction, const char *date, double quantity, double price) {
        const int doc = document(type, direction);
        db().exec(QStringLiteral("UPDATE document SET documentdate = '%1' WHERE documentid = %2").arg(QLatin1String(date)).arg(doc));
        item(doc, 4, quantity, price, price);
        db().exec(QStringLiteral("UPDATE documentitem SET itemvalue = quantity * price2 WHERE documentid = %1").arg(doc));
        open(doc);
        EXPECT_TRUE(registration->RegisterDocument(false, false));
        return doc;
    };
    // Compares in both directions. The first query looks for a product and warehouse whose value
    // rows have no kept sum or a different one, the second for a kept sum other than zero without
    // any rows behind it. A kept sum of zero without rows is accepted, since that is what remains
    // after unregistering. The join with document leaves out rows whose document no longer exists.
    const auto keptMatchesRows = [this] {
        return db().scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM (SELECT dfi.productid, dfi.warehouseid, SUM(dfi.inquantity) - SUM(dfi.outquantity) AS q,"
                               " SUM(dfi.debit) - SUM(dfi.credit) AS v FROM docfinitem AS dfi INNER JOIN document AS d"
                               " ON d.documentid = dfi.documentid GROUP BY dfi.productid, dfi.warehouseid) AS s"
                               " LEFT JOIN docfinbalance AS b ON b.productid = s.productid AND b.warehouseid = s.warehouseid"
                               " WHERE b.productid IS NULL OR b.quantity <> s.q OR b.balance <> s.v"))
                   .toInt()
               == 0
               && db().scalar(QStringLiteral("SELECT COUNT(*) FROM docfinbalance AS b WHERE (b.quantity <> 0 OR b.balance <> 0)"
                                             " AND NOT EXISTS (SELECT 1 FROM docfinitem AS dfi INNER JOIN document AS d"
                                             " ON d.documentid = dfi.documentid WHERE dfi.productid = b.productid"
                                             " AND dfi.warehouseid = b.warehouseid)"))
                          .toInt()
                      == 0;
    };
    // Ten pieces at 10 come in on 1 March and ten at 40 on 20 March. The sale is registered last
    // but dated 10 March, so it is valued at 10; the average of both receipts, 25, would mean that
    // its date was ignored.
    const int first = registerDoc("K", 1, "2025-03-01", 10, 10);
    registerDoc("K", 1, "2025-03-20", 10, 40);
    const int sale = registerDoc("R", -1, "2025-03-10", 5, 100);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT price FROM docfinitem WHERE documentid = %1").arg(sale)).toDouble(), 10);
    EXPECT_TRUE(keptMatchesRows());

    // Two rows of one product in one document, down to the last decimal a quantity keeps.
    const int twoRows = document("R", -1);
    db().exec(QStringLiteral("UPDATE document SET documentdate = '2025-03-25' WHERE documentid = %1").arg(twoRows));
    item(twoRows, 4, 1.234567, 99.99, 33.333333);
    item(twoRows, 4, 0.000001, 99.99, 33.333333);
    open(twoRows);
    ASSERT_TRUE(registration->RegisterDocument(false, false));
    // One value row for each item, although both are of the same product.
    EXPECT_EQ(finRows(twoRows), 2);
    EXPECT_TRUE(keptMatchesRows());
    // Read as text so that no conversion to double can hide a lost digit: 10 + 10 - 5 - 1.234567 -
    // 0.000001 = 13.765432.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CAST(quantity AS CHAR) FROM docfinbalance WHERE productid = 4 AND warehouseid = 1"))
                  .toString(),
              QStringLiteral("13.765432"));

    // A receipt slipped in before the sale changes its average when the sale is valued again.
    registerDoc("K", 1, "2025-03-05", 10, 20);
    // By 10 March there are now ten pieces at 10 and ten at 20, an average of 15. Unregistering
    // and registering again makes the sale take its value anew from the sums of that day.
    open(sale);
    ASSERT_TRUE(registration->RegisterDocument(true, false));
    ASSERT_TRUE(registration->RegisterDocument(false, false));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT price FROM docfinitem WHERE documentid = %1").arg(sale)).toDouble(), 15);
    EXPECT_TRUE(keptMatchesRows());

    // Deleting a document takes its rows out of the sums with it.
    open(first);
    // Deleting the header asks for confirmation, so the answer has to be waiting before remove()
    // is called.
    dialogs.answer(pel::mrYes);
    dm->DocumentZQ->remove();
    EXPECT_EQ(finRows(first), 0);
    EXPECT_TRUE(keptMatchesRows());

    // Sums lost or never kept are made again from the rows.
    db().exec(QStringLiteral("DELETE FROM docfinbalance"));
    // The mark in ini goes together with the sums, so that the next posting finds neither of them.
    // Unregistering the sale then has to end with sums that match the rows still present, which it
    // could not do by subtracting from an empty table.
    db().exec(QStringLiteral("DELETE FROM ini WHERE ident = 'StockBalancesKept'"));
    open(sale);
    ASSERT_TRUE(registration->RegisterDocument(true, false));
    EXPECT_TRUE(keptMatchesRows());
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST_F(RegistrationTest, RefusalsShowTheirTextAndChangeNothing)
{
    // Starts with two obstacles at once: the reservation is not registered and belongs to another
    // partner. The test removes them one by one, so the texts also fix the order of the checks:
    // the status of the reservation before its partner. The document is not opened again in
    // between, so each attempt must read the reservation afresh.
    const int reservation = document("E", 0);
    db().exec(QStringLiteral("UPDATE document SET partnerid = 6 WHERE documentid = %1").arg(reservation));
    item(reservation, 2, 10);
    const int doc = document("R", -1, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(reservation));
    item(doc, 2, 4);
    open(doc);
    // One refused attempt: the expected text comes first, the database is unchanged and the
    // running flag is as it was found, set or not. value(0) gives an empty string when no message
    // was shown, so a silent refusal fails the comparison and does not crash the test.
    const auto refused = [&](const QString &text) {
        const std::string before = state();
        const bool running = dm->RegistrationRunning;
        dialogs.clear();
        EXPECT_FALSE(registration->DocumentRegisterExecute()) << text.toStdString();
        EXPECT_EQ(dialogs.messages().value(0).toStdString(), text.toStdString());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(dm->RegistrationRunning, running);
    };
    refused(S(RESERV_DOC_REG_WRN));
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(reservation));
    refused(S(RESERV_DOC_PAR_WRN));
    db().exec(QStringLiteral("UPDATE document SET partnerid = 5, warehouseid = 2 WHERE documentid = %1").arg(reservation));
    refused(S(RESERV_DOC_WH_WRN));
    db().exec(QStringLiteral("UPDATE document SET warehouseid = 1 WHERE documentid = %1").arg(reservation));

    // The approval declined: the document stays saved and unregistered.
    host->approval = true;
    dialogs.answer(pel::mrNo);
    // Leaves the header with an unsaved change. The attempt saves it before the question is asked,
    // so the comment must be in the database although the answer is No. Since state() does not
    // contain comments, the helper still sees no difference.
    dm->DocumentZQ->edit();
    dm->DocumentZQ->fieldByName(QStringLiteral("comment")).setValue(QStringLiteral("sačuvano"));
    refused(S(DOC_REG_CONFIRM));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT comment FROM document WHERE documentid = %1").arg(doc)).toString(),
              QStringLiteral("sačuvano"));

    // The approval question is still switched on here. That the text about privileges comes as the
    // first message shows that the right is checked before anything is asked.
    security->refused = QStringList{QStringLiteral("register")};
    refused(QStringLiteral("Nemate privilegije da izvršite ovu komandu."));
    security->refused.clear();

    // Plays a call that arrives while a registration is under way. It must be refused and must
    // leave the flag set, since the flag belongs to the registration already running.
    dm->RegistrationRunning = true;
    refused(S(DOCUMENT_REG_ERR));
    dm->RegistrationRunning = false;

    // A number another document of the series holds.
    db().exec(QStringLiteral("UPDATE document SET number = '%1/25' WHERE documentid = %2").arg(numbers).arg(reservation));
    // The reservation has just received the number of the invoice, the document created last, so
    // both read 2/25. Numbers clash only within a type, which is why its type has to be changed as
    // well.
    db().exec(QStringLiteral("UPDATE document SET documenttype = 'R' WHERE documentid = %1").arg(reservation));
    refused(QStringLiteral("Ne možete proknjižiti ovaj dokument jer postoji dokument sa istim brojem."));
}

TEST_F(RegistrationTest, FreeStockRule)
{
    // Product 2 has 3 in stock and 1 reserved, which leaves 2 free. The 2.5 asked for lies between
    // the two figures: too much with the reservation taken off, enough without it, when 0.5
    // remains.
    db().exec(QStringLiteral("UPDATE productwarehouse SET reservedamount = 1 WHERE productid = 2"));
    const int doc = document("R", -1);
    item(doc, 2, 2.5);
    item(doc, 9, 40); // services take no stock
    RegistrationOptions options;
    options.FOnlyFreeAmount = true;
    open(doc, options);
    host->freeStock = true;
    const std::string before = state();
    EXPECT_FALSE(registration->RegisterDocument(false, false));
    // The message names the free amount, 2, and not the stock of 3. There is only this one
    // message, so the 40 pieces of the service caused none.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Slobodna količina proizvoda \"Stavka\" je 2.")});
    EXPECT_EQ(state(), before);

    // Without the reserved amounts taken off, the stock is enough.
    options.OnlyFreeAmountWithoutReservedAmount = true;
    open(doc, options);
    EXPECT_TRUE(registration->RegisterDocument(false, false));
    EXPECT_DOUBLE_EQ(stock(2, 1), 0.5);

    // A warehouse exempt from the rule registers whatever its stock.
    const int other = document("R", -1);
    db().exec(QStringLiteral("UPDATE document SET warehouseid = 3 WHERE documentid = %1").arg(other));
    item(other, 2, 100);
    // Back to the strict form of the rule, so that the registration below can succeed only because
    // warehouse 3 is exempt. Product 2 has no stock there and ends at -100.
    options.OnlyFreeAmountWithoutReservedAmount = false;
    open(other, options);
    EXPECT_TRUE(registration->RegisterDocument(false, false));
    EXPECT_DOUBLE_EQ(stock(2, 3), -100);
}

// Another desktop registered the document after it was opened here: nothing is posted twice.
TEST_F(RegistrationTest, StatusChangedMeanwhileIsNotPostedAgain)
{
    const int doc = document("R", -1);
    item(doc, 1, 2);
    open(doc);
    // Changed behind the back of the open header, which still says 'n'. The direct call gets past
    // the header's status and has to find the difference when it comes to write the row.
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(doc));
    const std::string before = state();
    EXPECT_THROW(registration->RegisterDocument(false, false), pel::Error);
    EXPECT_EQ(state(), before);
    // The exception must also leave the open header on its old status, so that the form does not
    // show a registration this desktop did not make.
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("status")).asString(), QLatin1String("n"));

    // Through the action the stored status is read first and refused with the warning.
    dialogs.clear();
    EXPECT_FALSE(registration->DocumentRegisterExecute());
    EXPECT_EQ(dialogs.messages().value(0), S(DOCUMENT_REG_WRN));
}

// ---------------------------------------------------------------------------------------------
// Reliability

// A registration broken off before any one of its statements leaves the database and the open
// header exactly as they were, and the next attempt may run.
TEST_F(RegistrationTest, BrokenOffAtEveryStatementLeavesNoPartialPosting)
{
    db().exec(QStringLiteral("DELETE FROM productattribute"));
    db().exec(QStringLiteral("INSERT INTO productattribute (productattributeid, productid) VALUES (31, 3)"));
    const int reservation = document("E", 0);
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(reservation));
    item(reservation, 2, 10);
    const int doc = document("R", -1, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(reservation));
    // The three items lead the posting through its different paths: an existing stock row, a
    // reservation to settle, and a product with an attribute and no stock row, for which rows have
    // to be created.
    item(doc, 1, 2);
    item(doc, 2, 4);
    const int line = item(doc, 3, 5); // no stock row yet
    db().exec(QStringLiteral("INSERT INTO documentitemattribute (documentitemid, documentid, productid, productattributeid, quantity)"
                             " VALUES (%1, %2, 3, 31, 5)").arg(line).arg(doc));
    RegistrationOptions options;
    options.AttributeStock = true;
    const std::string before = state();

    int failures = 0;
    bool done = false;
    // Each round breaks one statement later than the round before. Once position is larger than
    // the number of statements the registration needs, nothing breaks and the loop ends with done
    // set. The limit of 400 keeps a registration that never succeeds from looping for ever; the
    // check after the loop then reports it.
    for (int position = 1; position < 400 && !done; ++position) {
        // Opened before the hook is set, so the statements that load the document are not counted.
        open(doc, options);
        int statements = 0;
        conn->setStatementHook([&statements, position] {
            // Compared with == so that exactly one statement fails. Those after it, such as the
            // clearing up after the error, go through as they would once the trouble is over.
            if (++statements == position)
                throw pel::Error(QStringLiteral("Veza je prekinuta."));
        });
        try {
            done = registration->DocumentRegisterExecute();
            // Without a break the attempt must succeed. A plain refusal would return false without
            // an exception and could otherwise pass as one more harmless round.
            ASSERT_TRUE(done) << "position " << position;
        } catch (const pel::Error &) {
            ++failures;
        }
        // The hook refers to the counter of this round, so it has to be removed before the round
        // ends; the next open() would otherwise count on a variable that no longer exists.
        conn->setStatementHook({});
        if (done)
            break;
        ASSERT_EQ(state(), before) << "position " << position;
        ASSERT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("status")).asString(), QLatin1String("n")) << position;
        ASSERT_FALSE(dm->RegistrationRunning) << position;
        // A transaction left open would make the next attempt run inside it and hide a missing
        // rollback.
        ASSERT_EQ(conn->transactionDepth(), 0) << position;
    }
    EXPECT_TRUE(done);
    // Makes sure that the loop really cut into the posting many times and did not succeed in one
    // of the first rounds.
    EXPECT_GT(failures, 15);
    EXPECT_DOUBLE_EQ(stock(3, 1), -5);
    EXPECT_DOUBLE_EQ(stock(2, 1, "reservedamount"), 6);

    // Unregistering broken off the same way keeps the registered state whole.
    const std::string registered = state();
    // Set back to false, because the loop condition would otherwise end the second run before its
    // first round.
    done = false;
    for (int position = 1; position < 400 && !done; ++position) {
        open(doc, options);
        int statements = 0;
        conn->setStatementHook([&statements, position] {
            if (++statements == position)
                throw pel::Error(QStringLiteral("Veza je prekinuta."));
        });
        try {
            done = registration->DocumentUnregisterExecute();
        } catch (const pel::Error &) {
        }
        conn->setStatementHook({});
        // A broken unregistration must leave the postings, the status and the user stamp of the
        // registered document as they were.
        if (!done)
            ASSERT_EQ(state(), registered) << "position " << position;
    }
    EXPECT_TRUE(done);
    db().exec(QStringLiteral("UPDATE document SET userid = NULL"));
    EXPECT_EQ(state(), before);
}

// Two desktops writing and registering documents on the same products at once: every move is
// counted once and every document gets a number of its own.
TEST_F(RegistrationTest, TwoDesktopsRegisteringAtOnceAddUp)
{
    constexpr int products = 40, rounds = 6;
    // These products are kept apart from products 1 to 4, whose starting amounts would disturb the
    // sums at the end.
    for (int p = 101; p < 101 + products; ++p)
        db().exec(QStringLiteral("INSERT INTO product (productid, name, code, type) VALUES (%1, 'P%1', 'P%1', 'r')").arg(p));
    // Half the products have a stock row, half get one from the first posting.
    for (int p = 101; p < 101 + products; p += 2)
        db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount) VALUES (%1, 1, 1000)").arg(p));

    // The count table was emptied in SetUp. It is built once here, before the threads start, so
    // that both desks draw their numbers from the same counts.
    TDocNumbering(*conn).RebuildCounts();
    const torvane::test::ServerInfo server = torvane::test::server();
    std::atomic<int> registered{0}, ready{0};
    // Each thread writes only to its own list, and the lists are read after both threads are
    // joined, so they need no lock.
    QStringList errors[2];
    std::thread threads[2];
    for (int desk = 0; desk < 2; ++desk) {
        threads[desk] = std::thread([&, desk] {
            try {
                // A desk has its own connection, data module, settings file and host. Nothing but
                // the database is shared in the registration itself, as with two separate
                // desktops.
                pel::Connection connection;
                pel::ConnectionParams params;
                params.socket = server.socket;
                params.user = server.user;
                params.password = server.password;
                params.database = db().name();
                connection.open(params);
                TInvoiceDM deskDM(connection, dir.filePath(QStringLiteral("desk%1.ini").arg(desk)));
                TestHost deskHost(deskDM);
                ++ready;
                // Holds each desk back until both are connected, so that their rounds overlap and
                // do not run one after the other.
                while (ready < 2)
                    std::this_thread::yield();
                for (int r = 0; r < rounds; ++r) {
                    // One desk sells the products, the other receives them in the opposite order.
                    TInvoiceDM::AutoDocument d;
                    d.Type = desk ? QStringLiteral("K") : QStringLiteral("R");
                    d.Date = QDate(2025, 3, 5);
                    d.WarehouseID = 1;
                    d.Columns = {{QStringLiteral("warehouseid"), 1},
                                 {QStringLiteral("direction"), desk ? 1 : -1},
                                 {QStringLiteral("documentdate"), d.Date},
                                 {QStringLiteral("valutedate"), d.Date},
                                 {QStringLiteral("documentissuedate"), d.Date},
                                 {QStringLiteral("documentcurrency"), QStringLiteral("RSD")},
                                 {QStringLiteral("partnerid"), 5}};
                    for (int i = 0; i < products; ++i) {
                        TInvoiceDM::AutoItem item;
                        // Desk 0 goes from product 101 up to 140 and desk 1 from 140 down to 101.
                        // Touching the same rows in opposite orders is the classic way for two
                        // transactions to block each other, so the posting has to cope with it
                        // without losing a document.
                        item.ProductID = desk ? 100 + products - i : 101 + i;
                        // Quarters are exact in binary, so the sums at the end can be compared
                        // without rounding errors.
                        item.Quantity = (desk ? 2 : 1) + r * 0.25;
                        item.Price = item.Price2 = 10;
                        item.ProductName = QStringLiteral("P");
                        d.Items << item;
                    }
                    QString number;
                    const int id = deskDM.WriteAutoDocument(d, number);
                    deskDM.OpenDocumentData(id);
                    TDocumentRegistration reg(deskDM, deskHost, {});
                    // The registration lives for one round only, so the host must be pointed at
                    // the new one each time before it is used.
                    deskHost.registration = &reg;
                    if (reg.RegisterDocument(false, false))
                        ++registered;
                }
            } catch (const pel::Error &e) {
                // Errors are collected and checked after the join; an exception leaving the thread
                // function would end the whole program.
                errors[desk] << e.message();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].join(QLatin1Char('\n')).toStdString();
    // Two desks with six rounds each give 12. A document that was refused without an exception
    // shows up here.
    EXPECT_EQ(registered.load(), 2 * rounds);
    // In: the sum of 2 + r/4, out: the sum of 1 + r/4 over the rounds; the difference is one per round.
    for (int p = 101; p < 101 + products; ++p)
        EXPECT_DOUBLE_EQ(stock(p, 1), ((p - 101) % 2 == 0 ? 1000 : 0) + rounds) << p;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE status = 'p'")).toInt(), 2 * rounds);
    // COUNT DISTINCT over two columns skips rows in which either is NULL, so a document without a
    // number makes the counts differ just as a number used twice does.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt(),
              db().scalar(QStringLiteral("SELECT COUNT(DISTINCT documenttype, number) FROM document")).toInt());
}

// ---------------------------------------------------------------------------------------------
// The checks and helpers of the document form

TEST_F(RegistrationTest, DatesAndSigns)
{
    const int doc = document("R", -1);
    item(doc, 1, 1);
    RegistrationOptions options;
    options.UnregisterClosedPeriod = QDate(2025, 3, 31);
    open(doc, options);
    // Valid only until the next open(), which replaces the registration and its checks. The later
    // steps therefore call registration->Checks() again.
    TDocumentFormChecks &checks = registration->Checks();
    EXPECT_FALSE(checks.CheckClosedPeriod());
    db().exec(QStringLiteral("UPDATE document SET documenttype = 'E' WHERE documentid = %1").arg(doc));
    open(doc, options);
    EXPECT_TRUE(registration->Checks().CheckClosedPeriod());

    open(doc);
    // The document is dated 5 March. One minute before midnight on the 4th it still lies in the
    // future, and at 00:00 on the 5th it does not, so the day decides and not the hour. The clock
    // is replaced to keep the result independent of the real date.
    registration->Checks().Now = [] { return QDateTime(QDate(2025, 3, 4), QTime(23, 59)); };
    EXPECT_FALSE(registration->Checks().CheckFutureDate());
    registration->Checks().Now = [] { return QDateTime(QDate(2025, 3, 5), QTime(0, 0)); };
    EXPECT_TRUE(registration->Checks().CheckFutureDate());
    // With this option the document may be registered well before its date: the clock stands more
    // than a year earlier and the check still passes.
    options.RegisterInAdvance = true;
    open(doc, options);
    registration->Checks().Now = [] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)); };
    EXPECT_TRUE(registration->Checks().CheckFutureDate());

    // A return wants negative quantities; an ordinary document is not checked.
    db().exec(QStringLiteral("UPDATE document SET documenttype = 'R', docreturn = 'y' WHERE documentid = %1").arg(doc));
    open(doc);
    EXPECT_FALSE(registration->Checks().CheckSign());
    db().exec(QStringLiteral("UPDATE document SET docreturn = 'n' WHERE documentid = %1").arg(doc));
    open(doc);
    EXPECT_TRUE(registration->Checks().CheckSign());
    // Charges: type 3 refuses a price of 10, type 2 takes it, type 1 has no rule.
    struct Case
    {
        // The same groups as in the table of refused signs, now tried through a document: 3 and 10
        // refuse positive prices, 2 refuses negative ones and 1 accepts both.
        int charge;
        bool passes;
    } const charges[] = {{3, false}, {2, true}, {1, true}, {10, false}};
    for (const Case &c : charges) {
        db().exec(QStringLiteral("UPDATE document SET documenttype = 'Z', documentchargetypeid = %1 WHERE documentid = %2").arg(c.charge).arg(doc));
        db().exec(QStringLiteral("UPDATE documentitem SET price = 10 WHERE documentid = %1").arg(doc));
        // Opened again for each charge, because the check works on the header and the items as
        // they were loaded.
        open(doc);
        EXPECT_EQ(registration->Checks().CheckSign(), c.passes) << c.charge;
    }

}

TEST_F(RegistrationTest, RefusalTextsOfTheDateAndSignChecks)
{
    const int doc = document("R", -1, QStringLiteral(", docreturn"), QStringLiteral(", 'y'"));
    item(doc, 1, 1);
    RegistrationOptions options;
    options.UnregisterClosedPeriod = QDate(2025, 12, 31);
    open(doc, options);
    // The document of 5 March 2025 falls into the closed period, which runs to the end of the
    // year, and lies in the future of this clock, so both date checks refuse the same document.
    registration->Checks().Now = [] { return QDateTime(QDate(2025, 1, 1), QTime(12, 0)); };
    // The results are left aside because this test is about the texts. Without open() in between,
    // the messages pile up in the order of the three calls.
    registration->Checks().CheckClosedPeriod();
    registration->Checks().CheckFutureDate();
    registration->Checks().CheckSign();
    EXPECT_EQ(dialogs.messages(), (QStringList{S(DOC_CLOSED_PERIOD_ERR), S(DOC_FUTURE_PERIOD_ERR), S(DOC_SIGN_QUANTITY_ERR)}));
    // Compares one text with its written-out wording, so that a change to the constant itself is
    // noticed and not just a mix-up of constants.
    EXPECT_EQ(dialogs.messages().value(2), QStringLiteral("Količina mora imati suprotan predznak."));
}

TEST_F(RegistrationTest, PriceChecks)
{
    // A service at price 0 passes on a goods receipt but not on an invoice.
    const int receipt = document("K", 1);
    // Product 1 is bought at 100 and has the selling price 80; the last part of the test comes
    // back to this receipt and compares that second price.
    item(receipt, 1, 1, 100, 80);
    item(receipt, 9, 1, 0, 0);
    open(receipt);
    EXPECT_TRUE(registration->Checks().CheckPricesConsistency());
    const int invoice = document("R", -1);
    item(invoice, 9, 1, 0, 0);
    open(invoice);
    EXPECT_FALSE(registration->Checks().CheckPricesConsistency());
    EXPECT_EQ(dialogs.messages(), QStringList{S(PRICES_CONSISTENCY_WRN)});

    // A special price must still be the product's own.
    db().exec(QStringLiteral("INSERT INTO productdetail (productid, specialprice) VALUES (1, 'y')"));
    const int special = document("R", -1);
    // The item's price of 100 equals the price of product 1 and passes. Lowered to 90 it no longer
    // matches, and the check answers with the text for special prices, not the general one.
    const int line = item(special, 1, 1, 100);
    open(special);
    EXPECT_TRUE(registration->Checks().CheckPricesConsistency());
    db().exec(QStringLiteral("UPDATE documentitem SET price = 90 WHERE documentitemid = %1").arg(line));
    open(special);
    EXPECT_FALSE(registration->Checks().CheckPricesConsistency());
    EXPECT_EQ(dialogs.messages(), QStringList{S(SPECIAL_PRICES_CONSISTENCY_WRN)});

    // One product at two selling prices on a receipt.
    item(receipt, 1, 2, 100, 80);
    open(receipt);
    EXPECT_TRUE(registration->Checks().CheckReceiptItemSellPriceConsistency());
    // Three items of product 1 now have the selling prices 80, 80 and 85. The purchase price is
    // the same on all of them, so only the selling price can cause the refusal.
    item(receipt, 1, 2, 100, 85);
    open(receipt);
    EXPECT_FALSE(registration->Checks().CheckReceiptItemSellPriceConsistency());
    EXPECT_EQ(dialogs.messages(), QStringList{S(RECEIPT_SELL_PRICE_WRN)});
}

TEST_F(RegistrationTest, MinimalOrderQuantity)
{
    // Three kinds of minimum: a whole number, a fraction and 0. The last means no minimum, so the
    // 0.77 of product 3 is accepted.
    db().exec(QStringLiteral("INSERT INTO productdetail (productid, minimalorderquantity) VALUES (1, 6), (2, 0.1), (3, 0)"));
    const int doc = document("R", -1);
    item(doc, 1, 12);
    item(doc, 1, -6);
    item(doc, 2, 0.3); // an exact multiple whose floating-point quotient falls short of 3
    item(doc, 3, 0.77);
    open(doc);
    EXPECT_TRUE(registration->Checks().CheckInvoiceQuantityMultipleMinimalOrder());
    // The items of 12 and -6 stay in the document, so the check has to go past them to find the
    // 13, which is not a multiple of 6.
    item(doc, 1, 13);
    open(doc);
    EXPECT_FALSE(registration->Checks().CheckInvoiceQuantityMultipleMinimalOrder());
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Minimalna količina za poručivanje proizvoda \"Stavka\" je 6.\n\rKoličina u dokumentu mora biti "
                                         "celobrojni umnožak minimalne količine za poručivanje.")});
    // The grid stays on the item refused.
    EXPECT_DOUBLE_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("quantity")).asFloat(), 13);
}

TEST_F(RegistrationTest, CashRegisterAndStatusChecks)
{
    const int retail = document("M", -1);
    // The number 'kasa' marks a document of the cash register, but only together with type 'M':
    // the same number on an invoice passes further down.
    db().exec(QStringLiteral("UPDATE document SET number = 'kasa' WHERE documentid = %1").arg(retail));
    open(retail);
    EXPECT_FALSE(registration->Checks().CheckRetailStatus());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Ne možete otknjižiti ovaj dokument jer ga koristi program Vendrel Kasa F.")});
    db().exec(QStringLiteral("UPDATE document SET documenttype = 'R' WHERE documentid = %1").arg(retail));
    open(retail);
    EXPECT_TRUE(registration->Checks().CheckRetailStatus());

    // This check passes when the document is not stored as unregistered. It reads the stored
    // status on each call, which is why the change to 'p' below takes effect without opening the
    // document again. A document that no longer exists passes too.
    EXPECT_FALSE(registration->Checks().CheckDocumentUnregisteredStatus());
    EXPECT_EQ(dialogs.messages(), QStringList{S(DOCUMENT_UNREG_WRN)});
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(retail));
    EXPECT_TRUE(registration->Checks().CheckDocumentUnregisteredStatus());
    db().exec(QStringLiteral("DELETE FROM document WHERE documentid = %1").arg(retail));
    EXPECT_TRUE(registration->Checks().CheckDocumentUnregisteredStatus());

    // The warehouse flags; a warehouse without a row counts as having both.
    EXPECT_TRUE(registration->Checks().AvoidOnlyFreeAmount(3));
    EXPECT_FALSE(registration->Checks().AvoidOnlyFreeAmount(1));
    EXPECT_FALSE(registration->Checks().AvoidOnlyFreeAmount(99));
    EXPECT_FALSE(registration->Checks().AvoidAutopriceChange(1));
    // The flag works by its 'n': the warehouse is left out of automatic price changes only once
    // that value is set, and the same call returned false just before.
    db().exec(QStringLiteral("UPDATE warehouse SET warehouseautopricechange = 'n' WHERE warehouseid = 1"));
    EXPECT_TRUE(registration->Checks().AvoidAutopriceChange(1));
}

TEST_F(RegistrationTest, AdvancesMustShareThePartner)
{
    const int invoice = document("R", -1);
    item(invoice, 1, 1);
    const int advance = document("A", 0);
    // The link runs from the advance to the invoice. The check has to find it from either end, so
    // the same pair is tested with the invoice open and then with the advance open.
    db().exec(QStringLiteral("INSERT INTO documentdoc (documentid, relateddocumentid) VALUES (%1, %2)").arg(advance).arg(invoice));
    open(invoice);
    EXPECT_TRUE(registration->CheckAdvance());
    db().exec(QStringLiteral("UPDATE document SET partnerid = 6 WHERE documentid = %1").arg(advance));
    // Refused without opening the invoice again, so the partner of the linked advance is read from
    // the database on each call.
    EXPECT_FALSE(registration->CheckAdvance());
    open(advance);
    EXPECT_FALSE(registration->CheckAdvance());
    EXPECT_EQ(dialogs.messages(), QStringList{S(ADVANCE_DOC_PARTNER_WRN)});

    // Input documents and their input advances, both ways.
    const int receipt = document("K", 1);
    const int inputAdvance = document("Q", 0);
    db().exec(QStringLiteral("UPDATE document SET partnerid = 6 WHERE documentid = %1").arg(inputAdvance));
    db().exec(QStringLiteral("INSERT INTO documentdoc (documentid, relateddocumentid) VALUES (%1, %2)").arg(inputAdvance).arg(receipt));
    open(receipt);
    EXPECT_FALSE(registration->CheckInAdvance());
    open(inputAdvance);
    EXPECT_FALSE(registration->CheckInAdvance());
    db().exec(QStringLiteral("UPDATE document SET partnerid = 5 WHERE documentid = %1").arg(inputAdvance));
    open(inputAdvance);
    EXPECT_TRUE(registration->CheckInAdvance());

    // A reservation already copied into an invoice asks before every further copy; No stops.
    const int reservation = document("E", 0);
    // Two invoices are made from the reservation, so two questions are expected and two answers
    // have to be ready. With No to the first the second is not asked, and a reservation without
    // copies asks nothing at all.
    document("R", -1, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(reservation));
    document("R", -1, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(reservation));
    dialogs.clear();
    dialogs.answer(pel::mrYes);
    dialogs.answer(pel::mrYes);
    EXPECT_TRUE(registration->CheckReservationInvoice(reservation));
    EXPECT_EQ(dialogs.messages(), (QStringList{S(RESERV_COPY_WRN), S(RESERV_COPY_WRN)}));
    dialogs.clear();
    dialogs.answer(pel::mrNo);
    EXPECT_FALSE(registration->CheckReservationInvoice(reservation));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(registration->CheckReservationInvoice(reservation + 1000));

    // The unlinked advances of a partner: all of them, or those a bank item paid.
    const int loose = document("A", 0);
    db().exec(QStringLiteral("UPDATE document SET partnerid = 6 WHERE documentid = %1").arg(loose));
    const QString number = db().scalar(QStringLiteral("SELECT number FROM document WHERE documentid = %1").arg(loose)).toString();
    RegistrationOptions options;
    options.AdvanceWithoutPayment = true;
    // The advance used above now belongs to partner 6 as well, but it is linked to an invoice, so
    // only the loose one may be listed.
    open(invoice, options);
    const QString caption = GetDocDescription(QStringLiteral("A"));
    EXPECT_EQ(registration->Checks().CheckAdvancePayments(6), caption + QLatin1Char(' ') + number);
    open(invoice);
    // Without the option an advance counts only if a bank item paid it, and none has yet, so the
    // result is empty.
    EXPECT_EQ(registration->Checks().CheckAdvancePayments(6), QString());
    db().exec(QStringLiteral("INSERT INTO bankstatement (bankstatementid, statementdate) VALUES (1, '2025-03-06')"));
    // Two payments of the same advance, which must still be listed once.
    db().exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, partnerid, documentid, credit) VALUES (1, 6, %1, 50), (1, 6, %1, 50)").arg(loose));
    EXPECT_EQ(registration->Checks().CheckAdvancePayments(6), caption + QLatin1Char(' ') + number);
}

TEST_F(RegistrationTest, HelpersOfTheForm)
{
    // The two lists hold the same rate in opposite directions, EUR to RSD in 60 and RSD to EUR in
    // 61. Asking both lists for both directions shows that a rate is found whichever way it was
    // entered, and inverted where needed.
    db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, fromdate) VALUES (60, '2025-03-01'), (61, '2025-03-01')"));
    db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount) VALUES"
                             " (60, 'EUR', 1, 'RSD', 117.5), (61, 'RSD', 117.5, 'EUR', 1)"));
    const int doc = document("R", -1);
    item(doc, 1, 2, 235);
    open(doc);
    TDocumentFormChecks &checks = registration->Checks();
    for (int list : {60, 61}) {
        double coef = 0;
        ASSERT_TRUE(checks.GetDocToDefCurrCoef(coef, QStringLiteral("EUR"), QStringLiteral("RSD"), list)) << list;
        EXPECT_DOUBLE_EQ(coef, 117.5) << list;
        ASSERT_TRUE(checks.GetDocToDefCurrCoef(coef, QStringLiteral("RSD"), QStringLiteral("EUR"), list)) << list;
        EXPECT_DOUBLE_EQ(coef, 1 / 117.5) << list;
    }
    // A value that no rate would give: after a failed search it must still be 3, so a caller keeps
    // its old coefficient. Equal currencies give 1 without a rate, even with a list id of 0.
    double coef = 3;
    EXPECT_FALSE(checks.GetDocToDefCurrCoef(coef, QStringLiteral("USD"), QStringLiteral("RSD"), 60));
    EXPECT_DOUBLE_EQ(coef, 3);
    EXPECT_TRUE(checks.GetDocToDefCurrCoef(coef, QStringLiteral("RSD"), QStringLiteral("RSD"), 0));
    EXPECT_DOUBLE_EQ(coef, 1);

    checks.FixExchangedDocumentItems(117.5, QLatin1Char('v'));
    // The price of 235 divided by the coefficient 117.5 gives 2; multiplying would show at once.
    EXPECT_DOUBLE_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("price")).asFloat(), 2);

    // The related document: the one made from this one, else the one this was made from.
    int id = 0;
    QString type, number;
    QDateTime date;
    // Starts as true so that the false expected after the first call must have been written by it.
    bool source = true;
    checks.GetRelatedDocument(id, type, number, date, source);
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(source);
    const int made = document("L", -1, QStringLiteral(", relateddocumentid"), QStringLiteral(", %1").arg(doc));
    checks.GetRelatedDocument(id, type, number, date, source);
    EXPECT_EQ(id, made);
    EXPECT_EQ(type, QStringLiteral("L"));
    EXPECT_EQ(date.date(), QDate(2025, 3, 5));
    EXPECT_FALSE(source);
    // From here the reference checks is no longer valid, because open() has replaced the
    // registration.
    open(made);
    registration->Checks().GetRelatedDocument(id, type, number, date, source);
    EXPECT_EQ(id, doc);
    EXPECT_TRUE(source);

    // The automatic price change made from a document.
    EXPECT_EQ(registration->Checks().FillAutoPriceChangeID(doc), -1);
    // The price change is tied to its document through reservationid. It is found although it is
    // unregistered, and the message tells the user about that status.
    const int change = document("N", 0, QStringLiteral(", reservationid"), QStringLiteral(", %1").arg(doc));
    dialogs.clear();
    EXPECT_EQ(registration->Checks().FillAutoPriceChangeID(doc), change);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Povezani dokument \"automatska nivelacija\" je otknjižen.")});

    // Products without a PLU.
    open(doc);
    // True means that a product without a PLU was found, so here it is the false result that lets
    // the document pass.
    EXPECT_TRUE(registration->Checks().CheckProductPLUs());
    db().exec(QStringLiteral("UPDATE product SET kasaplu = 11 WHERE productid = 1"));
    EXPECT_FALSE(registration->Checks().CheckProductPLUs());
}

TEST_F(RegistrationTest, ProductNamesChangedInTheDocument)
{
    const int doc = document("R", -1);
    for (int p : {1, 2, 3})
        item(doc, p, 1);
    // item() names each item 'Stavka', which differs from the product names, so all three are set
    // here. Items 1 and 2 get new names, and item 3 gets the name its product already has, so it
    // must not lead to a question.
    db().exec(QStringLiteral("UPDATE documentitem SET productname = CONCAT('Novo ', productid) WHERE productid < 3 AND documentid = %1").arg(doc));
    db().exec(QStringLiteral("UPDATE documentitem SET productname = 'Proizvod 3' WHERE productid = 3"));
    const auto name = [this](int p) {
        return db().scalar(QStringLiteral("SELECT name FROM product WHERE productid = %1").arg(p)).toString();
    };
    open(doc);
    // Answers are used up in order: No keeps the name of product 1 and Yes renames product 2. A
    // third question would show in the number of messages.
    dialogs.answer(pel::mrNo);
    dialogs.answer(pel::mrYes);
    registration->Checks().ApplyDocProdName();
    EXPECT_EQ(dialogs.messages().value(0),
              QStringLiteral("U ovom dokumentu proizvodu \"Proizvod 1\" je promenjeno ime u \"Novo 1\".\n\rDa li želite da promenite ime "
                             "samom proizvodu?"));
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(name(1), QStringLiteral("Proizvod 1"));
    EXPECT_EQ(name(2), QStringLiteral("Novo 2"));

    // Yes to all renames every later product without asking again.
    db().exec(QStringLiteral("UPDATE product SET name = 'Staro' WHERE productid IN (1, 2)"));
    // Both products are called 'Staro' now and differ from their items again, so two questions
    // would be due; the single answer has to serve for both.
    open(doc);
    dialogs.answer(pel::mrYesToAll);
    registration->Checks().ApplyDocProdName();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(name(1), QStringLiteral("Novo 1"));
    EXPECT_EQ(name(2), QStringLiteral("Novo 2"));
    EXPECT_EQ(name(3), QStringLiteral("Proizvod 3"));
}

} // namespace
