// The open document's VAT records through the built VAT package, the checks before registering
// and their corrections, and the advances settled by a document (paid amounts through the built
// bank package).

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ShellFixture.h"
#include "TestDatabase.h"
#include "core/DBIniFiles.h"
#include "core/InvoiceDMUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "plugin/BankIntf.h"
#include "plugin/PackageLibrary.h"

#include "plugin/VATIntf.h"

#include "core/Advances.h"
#include "core/CheckResourceStrings.h"

using namespace document;

namespace {

// The exact texts the scripted dialogs must record when the console offers no such module; the
// tests compare whole message lists with them, so an extra message fails too.
const QString kNoVAT = QStringLiteral("Modul \"PDV\" nije pronađen.");
const QString kNoBank = QStringLiteral("Modul \"Banka\" nije pronađen.");

// A package built beside the tests, its snap-in created on the console.
struct LoadedPackage
{
    // Only stores the library name; loading waits for create(), so a test can look for the file
    // first and skip itself when it is not there.
    explicit LoadedPackage(const QString &Name) : library(Name) {}
    // The order matters: the snap-in object and the factory run code that lives in the library, so
    // both must be released before unload(). References held elsewhere, such as in the console's
    // module list, have to be dropped by the test before this runs.
    ~LoadedPackage()
    {
        object.reset();
        if (factory) {
            factory->DestroyInstance();
            factory.reset();
        }
        library.unload();
    }
    // Gives false when the file is missing, the library does not load, it has no snap-in factory,
    // or the factory returns no object. Whatever was obtained up to then stays in the members and
    // is released by the destructor.
    bool create(const pel::IntfPtr<FakeConsole> &Console)
    {
        if (!QFileInfo::exists(library.filePath()) || !library.load())
            return false;
        bool entry = false;
        factory = library.snapinFactory(&entry);
        if (!factory)
            return false;
        object = factory->CreateInstance(pel::IntfPtr<IConsole>(Console.get()));
        return static_cast<bool>(object);
    }
    pel::PackageLibrary library;
    pel::IntfPtr<ISnapinFactory> factory;
    pel::IntfPtr<IInterface> object;
};

// Each test starts from emptied tables with one warehouse (1, in RSD), two currencies, partner 5
// and products 1 to 4. Rows are written straight through db() and read back through the data
// module, so a test controls what the module has loaded and what has changed in the database
// since.
class RegistrationChecksTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        for (const char *t : {"document", "documentitem", "documentdoc", "product", "productwarehouse", "warehouse",
                              "ini", "currency", "vatitem", "serviceobject", "serviceobjectdocument", "precept",
                              "bankstatement", "bankstatementitem", "partner"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, code, pricetype, warehousecurrency)"
                                 " VALUES (1, 'Centrala', 'C1', 'm', 'RSD')"));
        db().exec(QStringLiteral("INSERT INTO currency (code, name, status) VALUES ('RSD', 'Dinar', 'primary'), ('EUR', 'Evro', 'standard')"));
        db().exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (5, 'Kupac')"));
        for (int p = 1; p <= 4; ++p)
            db().exec(QStringLiteral("INSERT INTO product (productid, name, code) VALUES (%1, 'Proizvod %1', 'P%1')").arg(p));
        // The scripted dialogs take over before the data module exists, so a message it raises is
        // recorded in dialogs instead of waiting for a user.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    }
    // Reverse of SetUp: the data module goes while the dialog provider and the connection it was
    // given are still there.
    void TearDown() override
    {
        dm.reset();
        scope.reset();
    }

    // extra continues the column list and values the value list, so both begin with a comma and
    // must match in number: ", status" goes with ", 'p'". The one date fills both the document
    // date and the issue date; a test that needs them apart updates one afterwards. All texts are
    // put in by a single arg() call, so a percent sign inside one of them is not taken for a
    // placeholder.
    int document(const QString &type, const QString &number, const QString &date, const QString &extra = {},
                 const QString &values = {})
    {
        db().exec(QStringLiteral("INSERT INTO document (documenttype, number, documentdate, documentissuedate, warehouseid,"
                                 " documentcurrency, partnerid%1) VALUES ('%2', '%3', '%4', '%4', 1, 'RSD', 5%5)")
                      .arg(extra, type, number, date, values));
        // The new row is found as the highest id, which holds because ids are handed out in rising
        // order and nothing else inserts documents meanwhile.
        return db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
    }
    // The product id also serves as the name suffix and as the sort value, so rows of different
    // products sort by product id. Numbers are written in fixed notation with six decimals, enough
    // for the tests that tell 9.999999 from 10.
    void item(int doc, int product, double quantity, double price, double price2 = 1, double value = 0, double tax = 20)
    {
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, productname, quantity, price, price2,"
                                 " itemvalue, taxvalue, sort) VALUES (%1, %2, 'Proizvod %2', %3, %4, %5, %6, %7, %2)")
                      .arg(doc)
                      .arg(product)
                      .arg(quantity, 0, 'f', 6)
                      .arg(price, 0, 'f', 6)
                      .arg(price2, 0, 'f', 6)
                      .arg(value, 0, 'f', 6)
                      .arg(tax, 0, 'f', 6));
    }
    // Loads the document and its items into the data module. Tests call it again after changing
    // rows by SQL, because the rows already loaded do not follow such changes.
    void open(int doc) { dm->OpenDocumentData(doc); }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    // Declared last so that, even without TearDown, it is destroyed before the connection and the
    // dialog scope.
    std::unique_ptr<TInvoiceDM> dm;
};

// The direction depends on type, return flag, goods correction and charge type. An R document
// gives 1, but -1 when it is a return that corrects goods; a K gives -1, and 1 as a return. For Z
// the charge type decides: 5 gives -1, 1 gives 0 and 7 gives 1.
TEST_F(RegistrationChecksTest, VATDescriptorByType)
{
    struct Case
    {
        const char *type, *ret, *goods, *currency;
        int charge;
        int direction;
        QDate date;
        int extra;
    };
    // Two different dates show which one a type takes: K and Q use the issue date, R, A and Z the
    // document date.
    const QDate doc(2025, 3, 5), issue(2025, 3, 2);
    const Case cases[] = {
        {"R", "y", "y", "RSD", 0, -1, doc, 1},  {"R", "y", "n", "RSD", 0, 1, doc, 1},
        {"R", "n", "n", "EUR", 0, 1, doc, 3},   {"A", "n", "n", "EUR", 0, 1, doc, 2},
        {"K", "n", "n", "RSD", 0, -1, issue, 1}, {"K", "y", "y", "RSD", 0, 1, issue, 1},
        {"Q", "n", "n", "RSD", 0, -1, issue, 2}, {"Z", "n", "n", "RSD", 5, -1, doc, 1},
        {"Z", "n", "n", "RSD", 1, 0, doc, 1},   {"Z", "n", "n", "RSD", 7, 1, doc, 1},
        // Other types keep what the caller set.
        {"N", "n", "n", "RSD", 0, 9, QDate(2000, 1, 1), 1},
    };
    for (const Case &c : cases) {
        // With the table emptied on each pass, the UPDATE below needs no WHERE clause: it can only
        // reach the document just made.
        db().exec(QStringLiteral("DELETE FROM document"));
        const int id = document(QLatin1String(c.type), QStringLiteral("007/25"), QStringLiteral("2025-03-05"),
                                QStringLiteral(", docreturn, correctgoods, documentchargetypeid"),
                                QStringLiteral(", '%1', '%2', %3").arg(QLatin1String(c.ret), QLatin1String(c.goods)).arg(c.charge));
        db().exec(QStringLiteral("UPDATE document SET documentissuedate = '2025-03-02', documentcurrency = '%1'").arg(QLatin1String(c.currency)));
        open(id);
        TVATDesc d;
        // Values no case would produce by itself. Type N must hand back direction 9 and the year
        // 2000 untouched, while the bank statement item 44 must be reset to 0 for every type in
        // the table.
        d.Direction = 9;
        d.VATDate = QDate(2000, 1, 1);
        d.BankStatementItemID = 44;
        dm->GetVATDesc(d);
        EXPECT_EQ(d.Direction, c.direction) << c.type << c.ret << c.charge;
        EXPECT_EQ(d.VATDate, c.date) << c.type;
        EXPECT_EQ(d.VATExtraID, c.extra) << c.type << c.currency;
        EXPECT_EQ(d.DocumentID, id);
        EXPECT_EQ(d.BankStatementItemID, 0);
        EXPECT_EQ(d.Document, QLatin1String(c.type) + QStringLiteral("-007/25"));
    }
    // The receipt's VAT date is its document date once the issue date is not to be used.
    TDBIniFile(conn.get()).WriteBool(QStringLiteral("Document"), QStringLiteral("VATDocumentIssueDate"), false);
    db().exec(QStringLiteral("DELETE FROM document"));
    open(document(QStringLiteral("K"), QStringLiteral("1"), QStringLiteral("2025-03-05")));
    db().exec(QStringLiteral("UPDATE document SET documentissuedate = '2025-03-02'"));
    TVATDesc d;
    dm->GetVATDesc(d);
    EXPECT_EQ(d.VATDate, QDate(2025, 3, 5));
}

// Without a console, opening, creating and freeing a VAT record each report the missing module
// once and change nothing, whereas HasVATItem simply answers false.
TEST_F(RegistrationChecksTest, VATCallsWithoutTheModule)
{
    const int id = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2025-03-05"));
    open(id);
    TVATDesc d;
    dm->GetVATDesc(d);
    dm->OpenVATItem(d, 100, 20, 20, true);
    dm->CreateVATItem(id, d, 100, 20, 20);
    dm->FreeVATItem();
    EXPECT_EQ(dialogs.messages(), (QStringList{kNoVAT, kNoVAT, kNoVAT}));
    EXPECT_EQ(d.Value, 0); // nothing else happened
    EXPECT_FALSE(dm->HasVATItem(id));
}

// Takes one invoice through the real VAT package: the first CreateVATItem writes the row, a repeat
// with equal amounts adds none, another rate adds a second row, and FreeVATItem detaches them from
// the open document.
TEST_F(RegistrationChecksTest, RegisteredInvoiceGetsItsVATRecordThroughTheVATPackage)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    // The console's module list holds the reference that keeps this object alive. Its refused list
    // is empty, so every right the package asks for is granted.
    auto *security = new ShellSecurity(conn.get());
    console->modules.append(pel::IntfPtr<IInterface>(static_cast<ISecurity *>(security)));
    {
        // The inner block ends the package's life before the console and the connection go away.
        LoadedPackage vat(QStringLiteral("vat.so"));
        if (!QFileInfo::exists(vat.library.filePath()))
            GTEST_SKIP() << "vat.so is not built beside the tests";
        ASSERT_TRUE(vat.create(console)) << vat.library.errorString().toStdString();
        console->modules.append(vat.object);
        dm->SetConsole(console.get());

        const int id = document(QStringLiteral("R"), QStringLiteral("007/25"), QStringLiteral("2025-03-05"),
                                QStringLiteral(", status"), QStringLiteral(", 'p'"));
        item(id, 1, 1, 100, 100, 100, 20);
        open(id);
        TVATDesc d;
        dm->GetVATDesc(d);
        d.VATType = QStringLiteral("PS"); // the registering form picks the kind of turnover
        dm->CreateVATItem(id, d, 100, 20, 20);
        // 20.001 and 20.004 both round to 20.00, so the existing row matches and the table still
        // holds one record.
        dm->CreateVATItem(id, d, 100, 20.001, 20.004); // the same record at two decimals
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
        const pel::SqlRows rows = conn->select(QStringLiteral("SELECT documentid, vatdate, direction, value, vatrate, vat,"
                                                              " vatextraid, vattype FROM vatitem"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.value(0, 0).toInt(), id);
        EXPECT_EQ(rows.value(0, 1).toDate(), QDate(2025, 3, 5));
        EXPECT_EQ(rows.value(0, 2).toInt(), 1);
        EXPECT_DOUBLE_EQ(rows.value(0, 3).toDouble(), 100);
        EXPECT_DOUBLE_EQ(rows.value(0, 4).toDouble(), 20);
        EXPECT_DOUBLE_EQ(rows.value(0, 5).toDouble(), 20);
        EXPECT_EQ(rows.value(0, 6).toInt(), 1);
        EXPECT_EQ(rows.value(0, 7).toString(), QStringLiteral("PS"));
        EXPECT_TRUE(dm->HasVATItem(id));

        // Another rate is another record; unregistering frees both.
        dm->CreateVATItem(id, d, 50, 10, 5);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 2);
        // Takes no id: it works on the document opened above, and both its records must be gone
        // from it afterwards.
        dm->FreeVATItem();
        EXPECT_FALSE(dm->HasVATItem(id));

        // The data module and the module list must let go of the package first; the library is
        // unloaded at the end of this block, and a reference released later would call into code
        // that is no longer loaded.
        dm->SetConsole(nullptr);
        console->modules.clear();
    }
}

// The same pair of methods serves two document types. With a date, the inventory's price2 is
// compared with the stock as of that day; with an empty string, the price change's quantity is
// compared with the amount in productwarehouse. In both cases the correction writes the stock
// figure into the item, after which the comparison must succeed.
TEST_F(RegistrationChecksTest, QuantitiesAgainstStockAndTheirCorrection)
{
    // Stock of product 1 on 2025-03-10: 10 received, of product 2: 4 received less 1 sold.
    const int receipt = document(QStringLiteral("K"), QStringLiteral("1"), QStringLiteral("2025-03-01"),
                                 QStringLiteral(", status, direction"), QStringLiteral(", 'p', 1"));
    item(receipt, 1, 10, 1);
    item(receipt, 2, 4, 1);
    const int sale = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2025-03-02"),
                              QStringLiteral(", status, direction"), QStringLiteral(", 'p', -1"));
    item(sale, 2, 1, 1);
    // Dated after the inventory, so it must not count on 2025-03-10. On 2025-03-20 product 1 has
    // 10 + 5 = 15 in stock and the inventory's 10 no longer agrees.
    const int later = document(QStringLiteral("K"), QStringLiteral("2"), QStringLiteral("2025-03-20"),
                               QStringLiteral(", status, direction"), QStringLiteral(", 'p', 1"));
    item(later, 1, 5, 1);

    // The inventory keeps its counted amounts in price2, here 10 and 3, and its quantity stays 0.
    const int inventory = document(QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("2025-03-10"));
    item(inventory, 1, 0, 1, 10);
    item(inventory, 2, 0, 1, 3);
    open(inventory);
    EXPECT_TRUE(dm->CompareDocAndWareAmounts(QStringLiteral("2025-03-10")));
    // The comparison walks the items and must leave the grid on the first row.
    EXPECT_EQ(dm->DocumentItemZQ->recNo(), 1);
    // A millionth apart is a difference.
    db().exec(QStringLiteral("UPDATE documentitem SET price2 = 9.999999 WHERE documentid = %1 AND productid = 2").arg(inventory));
    open(inventory);
    EXPECT_FALSE(dm->CompareDocAndWareAmounts(QStringLiteral("2025-03-10")));
    // Product 2 goes from 9.999999 to the stock of 3; product 1 already agrees at 10.
    dm->CorrectDocToWareAmounts(QStringLiteral("2025-03-10"));
    EXPECT_TRUE(dm->CompareDocAndWareAmounts(QStringLiteral("2025-03-10")));
    dm->DocumentItemZQ->setRecNo(2);
    EXPECT_DOUBLE_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("price2")).asFloat(), 3);
    // The later receipt counts from its date on.
    EXPECT_FALSE(dm->CompareDocAndWareAmounts(QStringLiteral("2025-03-20")));
    // The date must come as year-month-day text; the day-first form raises an error instead of
    // being read as some other day.
    EXPECT_THROW(dm->CompareDocAndWareAmounts(QStringLiteral("10.03.2025")), pel::Error);

    // The price change compares quantities with the current stock, a zero quantity never.
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price) VALUES (1, 1, 7, 0), (2, 1, 2, 0)"));
    // Product 1 has 7 in stock and product 3 no stock row at all, yet both items pass because
    // their quantity is 0.
    const int change = document(QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("2025-03-10"));
    item(change, 1, 0, 1);
    item(change, 3, 0, 1);
    open(change);
    EXPECT_TRUE(dm->CompareDocAndWareAmounts(QString()));
    // 5 against a stock of 2 makes the comparison fail. The correction sets this item to 2 and
    // must leave product 1 at 0, not raise it to 7.
    item(change, 2, 5, 1);
    open(change);
    EXPECT_FALSE(dm->CompareDocAndWareAmounts(QString()));
    dm->CorrectDocToWareAmounts(QString());
    EXPECT_TRUE(dm->CompareDocAndWareAmounts(QString()));
    EXPECT_TRUE(dm->DocumentItemZQ->locate(QStringLiteral("productid"), 2));
    EXPECT_DOUBLE_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("quantity")).asFloat(), 2);
    EXPECT_TRUE(dm->DocumentItemZQ->locate(QStringLiteral("productid"), 1));
    EXPECT_DOUBLE_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("quantity")).asFloat(), 0);
}

// Prices are compared at two decimals: 12.344 agrees with 12.34, while 5.01 differs from 5. Each
// check names the product it failed on through its argument, so name is what the user would be
// told.
TEST_F(RegistrationChecksTest, PricesAndZeroPrices)
{
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price) VALUES (1, 1, 0, 12.34), (2, 1, 0, 5)"));
    const int id = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2025-03-10"));
    item(id, 1, 1, 12.344, 1);
    item(id, 2, 1, 5, 1);
    open(id);
    QString name = QStringLiteral("x");
    EXPECT_TRUE(dm->CompareDocAndWarePrices(name));
    EXPECT_TRUE(dm->CheckDocZeroPrices(name));
    // Breaks both checks with one row: 5.01 is not the warehouse's 5, and 0.004 in price2 counts
    // as zero although price itself is not.
    db().exec(QStringLiteral("UPDATE documentitem SET price = 5.01, price2 = 0.004 WHERE productid = 2"));
    open(id);
    EXPECT_FALSE(dm->CompareDocAndWarePrices(name));
    EXPECT_EQ(name, QStringLiteral("Proizvod 2"));
    name.clear();
    EXPECT_FALSE(dm->CheckDocZeroPrices(name));
    EXPECT_EQ(name, QStringLiteral("Proizvod 2"));
    // After a failed check the grid stands on the first row, not on the offending item.
    EXPECT_EQ(dm->DocumentItemZQ->recNo(), 1);
    // A product without a warehouse row has price 0 there.
    item(id, 3, 1, 0.004, 1);
    db().exec(QStringLiteral("UPDATE documentitem SET price = 5, price2 = 1 WHERE productid = 2"));
    // Now price is the one near zero. 0.004 rounds to 0.00, which equals the price of a product
    // without a warehouse row, so the comparison passes and only the zero check names product 3.
    open(id);
    EXPECT_TRUE(dm->CompareDocAndWarePrices(name));
    EXPECT_FALSE(dm->CheckDocZeroPrices(name));
    EXPECT_EQ(name, QStringLiteral("Proizvod 3"));
}

// For products that keep serial numbers, the quantities of all their items are added up and
// compared with the service objects linked to the document. Product 1 has 2 + 3 = 5, so four links
// fail and the fifth makes it agree.
TEST_F(RegistrationChecksTest, SerialNumbersAgainstQuantities)
{
    db().exec(QStringLiteral("UPDATE product SET serialnumbers = 'y' WHERE productid = 1"));
    const int id = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2025-03-10"));
    item(id, 1, 2, 1);
    item(id, 2, 7, 1); // no serial numbers kept: not compared
    item(id, 1, 3, 1);
    // Creates a service object of product 1 and links it to the document. LAST_INSERT_ID() refers
    // to the insert just before it on the same connection, so the two statements must stay
    // together.
    const auto link = [&](int count) {
        for (int i = 0; i < count; ++i) {
            db().exec(QStringLiteral("INSERT INTO serviceobject (productid) VALUES (1)"));
            db().exec(QStringLiteral("INSERT INTO serviceobjectdocument (serviceobjectid, documentid) VALUES (LAST_INSERT_ID(), %1)").arg(id));
        }
    };
    link(4);
    open(id);
    QString name = QStringLiteral("x");
    EXPECT_FALSE(dm->CompareDocQuanAndSerNum(name));
    EXPECT_EQ(name, QStringLiteral("Proizvod 1"));
    EXPECT_EQ(dm->GetObjDocItemCount(id, 1), 4);
    // The document is not reopened here, so the next comparison has to read the number of links
    // from the database anew; on success it also clears the name left by the failure.
    link(1);
    EXPECT_TRUE(dm->CompareDocQuanAndSerNum(name));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(dm->ProductHasSerialNumbers(1));
    EXPECT_FALSE(dm->ProductHasSerialNumbers(2));
    // An unknown product counts as one without serial numbers and raises no error.
    EXPECT_FALSE(dm->ProductHasSerialNumbers(999));

    // The others' quantities count in whole units, halves to the even one; the grid stays put.
    dm->DocumentItemZQ->setRecNo(2);
    const int first = conn->scalar(QStringLiteral("SELECT MIN(documentitemid) FROM documentitem WHERE productid = 1")).toInt();
    // The second argument is the item to leave out: without the first item's 2, the other item of
    // product 1 gives 3.
    EXPECT_EQ(dm->GetProdDocItemCount(1, first), 3);
    EXPECT_EQ(dm->DocumentItemZQ->recNo(), 2);
    db().exec(QStringLiteral("UPDATE documentitem SET quantity = 2.5 WHERE documentitemid = %1").arg(first));
    open(id);
    const int second = conn->scalar(QStringLiteral("SELECT MAX(documentitemid) FROM documentitem WHERE productid = 1")).toInt();
    // Leaving out the second item leaves 2.5, which rounds to the even 2 and not to 3.
    EXPECT_EQ(dm->GetProdDocItemCount(1, second), 2);
}

// Goes through the remaining checks before registering. The status, the order and the product
// activation must see changes made in the database after the document was opened, so those steps
// do not open it again.
TEST_F(RegistrationChecksTest, NumberStatusPostingAndActiveProducts)
{
    const int first = document(QStringLiteral("R"), QStringLiteral("5/25"), QStringLiteral("2025-03-10"));
    const int second = document(QStringLiteral("R"), QStringLiteral("5/25"), QStringLiteral("2025-03-11"),
                                QStringLiteral(", docreturn"), QStringLiteral(", 'y'"));
    // Both documents are R with number 5/25; only the return flag keeps them apart, and clearing
    // it below makes the numbers collide with one message.
    open(second);
    EXPECT_TRUE(dm->ValidateDocumentNumber()); // a return is another series
    db().exec(QStringLiteral("UPDATE document SET docreturn = 'n' WHERE documentid = %1").arg(second));
    open(second);
    EXPECT_FALSE(dm->ValidateDocumentNumber());
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(DOC_REG_SAME_NUM_ERR)});
    db().exec(QStringLiteral("UPDATE document SET number = NULL WHERE documentid = %1").arg(second));
    open(second);
    // A document without a number fails as well. The other document then passes, since nobody
    // shares its number any more.
    EXPECT_FALSE(dm->ValidateDocumentNumber());
    open(first);
    dialogs.clear();
    EXPECT_TRUE(dm->ValidateDocumentNumber());

    // Another workstation registered it meanwhile.
    EXPECT_TRUE(dm->CheckDocumentStatus());
    db().exec(QStringLiteral("UPDATE document SET status = 'p' WHERE documentid = %1").arg(first));
    // The loaded copy still shows the document as not registered, so this can only fail by asking
    // the database.
    EXPECT_FALSE(dm->CheckDocumentStatus());
    // Only an order with an id ties the document to the books.
    db().exec(QStringLiteral("INSERT INTO precept (foreigntable, foreignid) VALUES ('bankstatement', %1)").arg(first));
    dialogs.clear();
    EXPECT_TRUE(dm->CheckFinancialPrecept());
    db().exec(QStringLiteral("INSERT INTO precept (foreigntable, foreignid) VALUES ('document', %1)").arg(first));
    // The earlier order carried the same id but for a bank statement; the table name must match as
    // well before the check refuses, with one message.
    EXPECT_FALSE(dm->CheckFinancialPrecept());
    EXPECT_EQ(dialogs.messages().size(), 1);

    // Products made active: nothing while all are active; one inactive makes all active.
    item(first, 1, 1, 1);
    item(first, 2, 1, 1);
    dm->SetProductActive();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE active = 'y'")).toInt(), 4);
    // Only product 2 is on the document, so it becomes active again, while product 3 stays
    // inactive.
    db().exec(QStringLiteral("UPDATE product SET active = 'n' WHERE productid IN (2, 3)"));
    dm->SetProductActive();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(productid ORDER BY productid) FROM product WHERE active = 'n'")).toString(),
              QStringLiteral("3"));
}

// Adds helpers that build advances, payments and links. An advance is a registered A document
// whose item values exclude VAT; documentdoc joins it to the invoice, with the advance in
// documentid and the invoice in relateddocumentid.
class AdvancesTest : public RegistrationChecksTest
{
protected:
    // An advance with its items (value, rate) linked to the invoice.
    int advance(int invoice, std::initializer_list<std::pair<double, double>> items)
    {
        const int id = document(QStringLiteral("A"), QStringLiteral("A%1").arg(++advances), QStringLiteral("2025-02-01"),
                                QStringLiteral(", status"), QStringLiteral(", 'p'"));
        int p = 1;
        // Products are counted up from 1, so an advance can have at most four items if each is to
        // refer to a product of the fixture.
        for (const auto &[value, rate] : items)
            item(id, p++, 1, value, 1, value, rate);
        db().exec(QStringLiteral("INSERT INTO documentdoc (documentid, relateddocumentid) VALUES (%1, %2)").arg(id).arg(invoice));
        return id;
    }
    // A payment is one bank statement with a single credit item for the document. The item takes
    // its statement from LAST_INSERT_ID(), so the statement has to be inserted first.
    void pay(int doc, double credit, const QString &date = QStringLiteral("2025-02-03"))
    {
        db().exec(QStringLiteral("INSERT INTO bankstatement (bankaccountid, statementdate, number) VALUES (1, '%1', '1')").arg(date));
        db().exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, documentid, credit) VALUES (LAST_INSERT_ID(), %1, %2)")
                      .arg(doc)
                      .arg(credit, 0, 'f', 2));
    }
    // Gathers the output arguments of AdvanceExist in one structure. linked, when given, receives
    // the result, which tells whether the invoice has any advance and not whether money is left.
    AdvanceAmounts exist(int invoice, bool *linked = nullptr)
    {
        AdvanceAmounts a;
        const bool r = dm->AdvanceExist(invoice, a.AdvanceTotal, a.GeneralTotal, a.GeneralVAT, a.OtherTotal, a.OtherVAT);
        if (linked)
            *linked = r;
        return a;
    }
    int advances = 0;
};

// Each advance's paid amount is spread over its items in proportion to their value with VAT, then
// summed by band. The first advance is 1000 at 20 per cent, 1200 with VAT and 200 of it tax; 600
// paid is half, so the general band gets 600 with 100 of VAT.
TEST_F(AdvancesTest, PaidAdvancesThroughTheBankPackageSplitByBand)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    auto *security = new ShellSecurity(conn.get());
    console->modules.append(pel::IntfPtr<IInterface>(static_cast<ISecurity *>(security)));
    const int invoice = document(QStringLiteral("R"), QStringLiteral("9"), QStringLiteral("2025-03-01"));
    const int a20 = advance(invoice, {{1000, 20}});
    pay(a20, 600);

    // Without the bank module: the error once per advance, nothing paid, still linked.
    bool linked = false;
    AdvanceAmounts r = exist(invoice, &linked);
    EXPECT_TRUE(linked);
    EXPECT_EQ(dialogs.messages(), QStringList{kNoBank});
    EXPECT_EQ(r.AdvanceTotal, 0);
    EXPECT_EQ(r.GeneralTotal, 0);
    dialogs.clear();

    // Declared after the console and so destroyed before it, which is why the test must empty the
    // module list itself before it ends.
    LoadedPackage bank(QStringLiteral("bank.so"));
    if (!QFileInfo::exists(bank.library.filePath()))
        GTEST_SKIP() << "bank.so is not built beside the tests";
    ASSERT_TRUE(bank.create(console)) << bank.library.errorString().toStdString();
    console->modules.append(bank.object);
    dm->SetConsole(console.get());

    // 1200 with VAT, 600 paid: half of it in the general band.
    r = exist(invoice);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.AdvanceTotal, 600);
    EXPECT_EQ(r.GeneralTotal, 600);
    EXPECT_EQ(r.GeneralVAT, 100);
    EXPECT_EQ(r.OtherTotal, 0);

    // A second advance at 10 per cent (and 0) lands in the other band; 18 is general too.
    const int a10 = advance(invoice, {{500, 10}, {100, 0}, {100, 18}});
    pay(a10, 768); // the whole 550 + 100 + 118
    r = exist(invoice);
    EXPECT_EQ(r.AdvanceTotal, 1368);
    EXPECT_EQ(r.GeneralTotal, 718);
    EXPECT_EQ(r.GeneralVAT, 118);
    EXPECT_EQ(r.OtherTotal, 650);
    EXPECT_EQ(r.OtherVAT, 50);

    // A doubled link row is still one advance.
    db().exec(QStringLiteral("INSERT INTO documentdoc (documentid, relateddocumentid) VALUES (%1, %2)").arg(a10).arg(invoice));
    EXPECT_EQ(exist(invoice).AdvanceTotal, 1368);

    // The second argument is the fallback: the paid advance gives the date of its bank statement,
    // the invoice without a payment gives the date passed in.
    EXPECT_EQ(dm->AdvancePayment(a20, QDate(2000, 1, 1)), QDate(2025, 2, 3));
    EXPECT_EQ(dm->AdvancePayment(invoice, QDate(2000, 1, 1)), QDate(2000, 1, 1));
    dm->SetConsole(nullptr);
    console->modules.clear();
}

// With AdvanceWithoutPayment set, the full value of an advance counts, so neither payments nor the
// bank module are needed. What earlier registered invoices linked to the same advance have used is
// then taken off.
TEST_F(AdvancesTest, WholeAdvancesLessWhatEarlierDocumentsDrew)
{
    TDBIniFile(conn.get()).WriteBool(QStringLiteral("Document"), QStringLiteral("AdvanceWithoutPayment"), true);
    // Documents linked to the invoice that are not advances are ignored.
    const int invoice0 = document(QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("2025-03-01"));
    const int other = document(QStringLiteral("R"), QStringLiteral("X"), QStringLiteral("2025-02-01"));
    db().exec(QStringLiteral("INSERT INTO documentdoc (documentid, relateddocumentid) VALUES (%1, %2)").arg(other).arg(invoice0));
    // Starts as true so that the false expected below must come from the call.
    bool linked = true;
    AdvanceAmounts r = exist(invoice0, &linked);
    EXPECT_FALSE(linked);
    EXPECT_EQ(r.AdvanceTotal, 0);

    // An advance of 600 with VAT, an earlier registered invoice drew 1200 from it: nothing left,
    // and the bands keep the advance's split.
    const int earlier = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2025-02-10"),
                                 QStringLiteral(", status"), QStringLiteral(", 'p'"));
    item(earlier, 1, 1, 1000, 1, 1000, 20);
    const int invoice = document(QStringLiteral("R"), QStringLiteral("2"), QStringLiteral("2025-03-01"));
    const int a = advance(invoice, {{500, 20}});
    // The same advance is linked to both invoices, which is what lets the earlier one use it up.
    // Its 1200 exceeds the 600 available, and the total stops at 0 instead of turning negative.
    db().exec(QStringLiteral("INSERT INTO documentdoc (documentid, relateddocumentid) VALUES (%1, %2)").arg(a).arg(earlier));
    r = exist(invoice, &linked);
    EXPECT_TRUE(linked);
    EXPECT_EQ(r.AdvanceTotal, 0);
    EXPECT_EQ(r.GeneralTotal, 600);
    EXPECT_EQ(r.GeneralVAT, 100);

    // The earlier invoice drew 240 of 600: 360 left, its share taken off the band.
    db().exec(QStringLiteral("UPDATE documentitem SET itemvalue = 200 WHERE documentid = %1").arg(earlier));
    r = exist(invoice);
    EXPECT_EQ(r.AdvanceTotal, 360);
    EXPECT_EQ(r.GeneralTotal, 360);
    // 360 of 600 is six tenths, so the 100 of VAT shrinks to 60 along with the band.
    EXPECT_EQ(r.GeneralVAT, 60);
    // An unregistered earlier invoice draws nothing.
    db().exec(QStringLiteral("UPDATE document SET status = 'n' WHERE documentid = %1").arg(earlier));
    EXPECT_EQ(exist(invoice).AdvanceTotal, 600);

    // Items cancelling each other out leave no split (and no division by zero).
    const int invoice2 = document(QStringLiteral("R"), QStringLiteral("3"), QStringLiteral("2025-03-02"));
    // 100 at 20 per cent is 120 with VAT, and -120 at 0 per cent brings the sum to 0, leaving
    // nothing to divide the shares by. The invoice still counts as linked.
    advance(invoice2, {{100, 20}, {-120, 0}});
    r = exist(invoice2, &linked);
    EXPECT_TRUE(linked);
    EXPECT_EQ(r.AdvanceTotal, 0);
    EXPECT_EQ(r.GeneralTotal, 0);
    EXPECT_EQ(r.OtherTotal, 0);
}

// 20 and 18 per cent make up the general band, compared after rounding: 19.999 becomes 20.00 and
// belongs to it, 18.01 stays apart.
TEST(AdvanceBands, GeneralBandAtTwoDecimals)
{
    for (const auto &[rate, general] : std::initializer_list<std::pair<double, bool>>{
             {20, true}, {18, true}, {19.999, true}, {18.01, false}, {10, false}, {0, false}})
        EXPECT_EQ(TAdvances::GeneralBand(rate), general) << rate;
}

} // namespace
