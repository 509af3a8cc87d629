// Look-ups of the document data module: prices and stock figures, ids for imported documents,
// the delivery address added when missing, and the product and warehouse facts of the forms.

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "TestDatabase.h"
#include "core/DBIniFiles.h"
#include "core/InvoiceDMUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/FinancialIntf.h"
#include "plugin/PartnerIntf.h"
#include "plugin/ProductIntf.h"

using namespace document;

namespace {

// The product and partner modules as the document module sees them.
class FakeModules : public TInterfacedObject, public IProduct, public IPartner, public IFinancial
{
public:
    // One object answers for three modules. IFinancial is given out only while the financial flag
    // is set, so a test can have the console hold this object and still find no finance module.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IProduct::IID)
            return pel::provide<IProduct>(this, Obj);
        if (IID == IPartner::IID)
            return pel::provide<IPartner>(this, Obj);
        if (IID == IFinancial::IID && financial)
            return pel::provide<IFinancial>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetProduct(TProductDesc &) override { return false; }
    TProductDescArr GetProduct(const QString &, bool, bool) override { return {}; }
    bool GetProduct(const QString &, TProductDesc &) override { return false; }
    // Knows product 1 alone. For another id it returns false and leaves Desc as it was.
    bool GetProduct(int ProductID, int, TProductDesc &Desc) override
    {
        if (ProductID != 1)
            return false;
        Desc.ProductID = 1;
        Desc.Name = QStringLiteral("Roba");
        return true;
    }
    TProductDescArr GetProductAll(int, QList<double> &) override { return {}; }
    // The price shows which arguments arrived: product 1 in warehouse 2 gives 102, while swapped
    // arguments would give 201.
    double GetProductPrice(int ProductID, int WarehouseID) override { return ProductID * 100 + WarehouseID; }
    double GetProductAmount(int, int) override { return 0; }
    QString GetProductCurrency(int) override { return QStringLiteral("EUR"); }
    bool GetProductAttribute(const QString &, TProductDesc &, int &) override { return false; }
    bool GetProduct(TProductDescArr &) override { return false; }
    void OpenProduct(int, int) override {}

    bool GetPartner(TPartnerDesc &) override { return false; }
    bool GetPartnerAccount(QString &, int &, int) override { return false; }
    void OpenPartner(int PartnerID) override { opened.append(PartnerID); }
    bool GetPartnerDeliveryAddress(QString &, int &, int) override { return false; }
    bool GetPartnerContact(QString &, int &, int) override { return false; }

    bool PostDocument(int) override { return false; }
    bool UnpostDocument(int) override { return false; }
    // Balance and turnover depend on Kind alone and differ by a factor of 3, so a result computed
    // from them can be traced back to the kinds passed in.
    double GetAccountBalance(const QString &, int Kind, const QDate &) override { return Kind; }
    double GetAccountTurnover(const QString &, int Kind, const QDate &) override { return Kind * 3; }

    QList<int> opened;
    // Off by default, so the tests that do not ask for finance see a console without it.
    bool financial = false;
};

// The data module starts without a console here. A test can first check the answers given with no
// modules and then call withModules() to compare.
class DocumentLookupsTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        for (const char *t : {"document", "documentitem", "docfinitem", "product", "productdetail", "productwarehouse",
                              "warehouse", "ini", "partner", "partnerdetail", "partneraddress", "tax", "vatitem"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Warehouse 1 is filled in apart from its method, warehouse 2 has a whole word as price
        // type, and warehouse 3 has blanks and NULLs, to try the values that stand in for missing
        // ones.
        db().exec(QStringLiteral(
            "INSERT INTO warehouse (warehouseid, name, address, zip, city, pricetype, warehousecurrency, warehousemethodtype,"
            " warehouseautopricechange, warehouseonlyfreeamount, warehouseinternalsupplyprice) VALUES"
            " (1, 'Centrala', 'Glavna 1', '11000', 'Beograd', 'v', 'RSD', NULL, 'y', 'n', 'y'),"
            " (2, 'Radnja', NULL, NULL, NULL, 'maloprodaja', 'EUR', 'O', 'n', 'y', 'n'), (3, 'Bez tipa', NULL, NULL, NULL, '', NULL, ' ', 'y', 'y', 'n')"));
        // The codes are chosen to overlap: R-100 is the beginning of R-1001, and X_1 contains a
        // LIKE wildcard. The doubled apostrophe stores a single one in the name.
        db().exec(QStringLiteral(
            "INSERT INTO product (productid, code, barcode, name, type, price, supplyprice, planprice, excise, manufname, foreignname)"
            " VALUES (1, 'R-100', '8600001', 'Roba', 'r', 200, 150, 90, 12.5, 'Fabrika', 'Goods'),"
            " (2, 'R-1001', '8600002', 'Kafa \"Zlatna\" d''Oro', 'p', 300, 0, 0, 0, NULL, NULL),"
            " (3, 'X_1', '8610003', '100% sok', 'u', 0, 0, 0, 0, NULL, NULL)"));
        // Products 2 and 3 get no detail row, so a look-up on product 2 shows what comes back when
        // the row is missing.
        db().exec(QStringLiteral(
            "INSERT INTO productdetail (productid, massgross, mass, commercialpackage, transportpackage, tariffnumber,"
            " originalcountry, exportcountry, importcountry, warranty, model, valutedays, specialprice, description) VALUES"
            " (1, 2.5, 2.25, 6, 48, '0901', 'Brazil', 'Italija', 'Srbija', '12 meseci', 'M1', 30, 'y', 'Opis')"));
        db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, reservedamount, reversedamount, place)"
                                 " VALUES (1, 1, 1234.5, 10, 0.25, 'A-3')"));
        db().exec(QStringLiteral("INSERT INTO partner (partnerid, name, code) VALUES (5, 'Kupac', '100200300'), (6, 'Drugi', '999')"));
        db().exec(QStringLiteral("INSERT INTO tax (taxid, name, value) VALUES (1, 'Nulta', 0), (2, 'Opšta', 20), (3, 'Posebna', 10)"));
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        // Created here but not yet listed in the console; withModules() does that.
        modules = pel::IntfPtr<FakeModules>(new FakeModules);
    }

    void TearDown() override
    {
        // The data module goes before the console's modules are dropped, since it may have been
        // given that console.
        dm.reset();
        console->modules.clear();
        scope.reset();
    }

    void withModules()
    {
        // The list is filled before the console is handed over, so the modules are there from the
        // data module's first look.
        console->modules.append(pel::query<IInterface>(modules));
        dm->SetConsole(console.get());
    }

    int registered(const char *type, int warehouse, const QDate &date, int product, double q, double p, double p2,
                   const QVariant &partner = {}, const QVariant &reservation = {}, int inWarehouse = 0)
    {
        const int id = static_cast<int>(db().insert(
            QStringLiteral("document"),
            {{QStringLiteral("documenttype"), QLatin1String(type)}, {QStringLiteral("status"), QStringLiteral("p")},
             {QStringLiteral("warehouseid"), warehouse}, {QStringLiteral("inwarehouseid"), inWarehouse ? QVariant(inWarehouse) : QVariant()},
             {QStringLiteral("documentdate"), date}, {QStringLiteral("partnerid"), partner},
             {QStringLiteral("reservationid"), reservation},
             {QStringLiteral("direction"), QLatin1String("KVGCI").contains(QLatin1String(type)) && type[0] != 'I' ? 1 : -1}}));
        db().insert(QStringLiteral("documentitem"),
                    {{QStringLiteral("documentid"), id}, {QStringLiteral("productid"), product}, {QStringLiteral("quantity"), q},
                     {QStringLiteral("price"), p}, {QStringLiteral("price2"), p2}, {QStringLiteral("taxvalue"), 20}});
        return id;
    }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<FakeModules> modules;
};

} // namespace

TEST_F(DocumentLookupsTest, ProductPricesAndWarehouseCodes)
{
    EXPECT_EQ(dm->GetProductType(2), QLatin1Char('p'));
    // An unknown product gives a space, not an error.
    EXPECT_EQ(dm->GetProductType(99), QLatin1Char(' '));
    EXPECT_EQ(dm->GetPriceMethod(QLatin1Char('r')), QLatin1Char('I'));
    EXPECT_EQ(dm->GetPriceMethod(QLatin1Char('s')), QLatin1Char('O'));
    // The entry is written between two calls for the same type, so the second call has to read the
    // settings again: O, given while there was no entry, becomes F.
    TDBIniFile(conn.get()).WriteString(QStringLiteral("Financial"), QStringLiteral("s"), QStringLiteral("F"));
    EXPECT_EQ(dm->GetPriceMethod(QLatin1Char('s')), QLatin1Char('F'));
    // The two flags choose the column: both true give the supply price 150, the second alone gives
    // the plan price 90, and neither gives the price 200.
    EXPECT_DOUBLE_EQ(dm->GetProductPrice(1, true, true), 150);
    EXPECT_DOUBLE_EQ(dm->GetProductPrice(1, false, true), 90);
    EXPECT_DOUBLE_EQ(dm->GetProductPrice(1, false, false), 200);
    EXPECT_DOUBLE_EQ(dm->GetProductPrice(99, false, false), 0);

    // The product module's own figures: nothing without it.
    EXPECT_DOUBLE_EQ(dm->GetProductPrice(1, 2), 0);
    EXPECT_TRUE(dm->GetProductCurrency(1).isEmpty());
    TProductDesc desc;
    EXPECT_FALSE(dm->GetProductDesc(1, 1, desc));
    withModules();
    EXPECT_DOUBLE_EQ(dm->GetProductPrice(1, 2), 102);
    EXPECT_EQ(dm->GetProductCurrency(1), QStringLiteral("EUR"));
    EXPECT_TRUE(dm->GetProductDesc(1, 1, desc));
    EXPECT_EQ(desc.Name, QStringLiteral("Roba"));
    // The module is present now, so this false comes from the module not knowing product 7.
    EXPECT_FALSE(dm->GetProductDesc(7, 1, desc));

    struct Case
    {
        // Expected values for each warehouse. Number 2 shows maloprodaja cut to its first letter.
        // Number 3 shows an empty price type read as 'v' and a NULL currency as empty text. The
        // unknown 99 gets the same defaults as 3, with both switches on.
        int warehouse;
        char priceType;
        const char *currency;
        char method;
        bool autoChange, onlyFree;
    } cases[] = {
        {1, 'v', "RSD", ' ', true, false},
        {2, 'm', "EUR", 'O', false, true},
        {3, 'v', "", ' ', true, true},
        {99, 'v', "", ' ', true, true},
    };
    for (const Case &c : cases) {
        QChar priceType, method;
        // The starting values differ from what is expected for warehouse 99, so an output that was
        // not written would show.
        QString currency = QStringLiteral("x");
        bool autoChange = false, onlyFree = false;
        dm->GetWarehousePriceTypeAndCurrency(c.warehouse, priceType, currency);
        dm->GetWarehouseMethodTypeAndAutoPriceChange(c.warehouse, method, autoChange, onlyFree);
        EXPECT_EQ(priceType, QLatin1Char(c.priceType)) << c.warehouse;
        EXPECT_EQ(currency, QLatin1String(c.currency)) << c.warehouse;
        EXPECT_EQ(method, QLatin1Char(c.method)) << c.warehouse;
        EXPECT_EQ(autoChange, c.autoChange) << c.warehouse;
        EXPECT_EQ(onlyFree, c.onlyFree) << c.warehouse;
    }
    // A missing warehouse or module must not bring up a message in these look-ups.
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(DocumentLookupsTest, StockNowAndOnADate)
{
    EXPECT_DOUBLE_EQ(dm->GetProductAmount(1, 1), 1234.5);
    EXPECT_DOUBLE_EQ(dm->GetProductFreeAmount(1, 1, true), 1234.5);
    // The free amount is the stock less the reserved and reversed amounts: 1234.5 - 10 - 0.25 =
    // 1224.25. With the last argument true, as above, the whole stock counts.
    EXPECT_DOUBLE_EQ(dm->GetProductFreeAmount(1, 1, false), 1224.25);
    EXPECT_DOUBLE_EQ(dm->GetProductAmount(1, 2), 0);
    EXPECT_DOUBLE_EQ(dm->GetProductFreeAmount(2, 1, false), 0);

    const QDate jan(2025, 1, 10), feb(2025, 2, 10), mar(2025, 3, 10);
    // One receipt, two invoices, a transfer and an automatic document, spread over three months so
    // that each date below takes in a different set.
    const int receipt = registered("K", 1, jan, 1, 10, 100, 120);
    registered("R", 1, feb, 1, 3, 130, 0, 5);
    registered("I", 2, feb, 1, 2, 0, 125, {}, {}, 1); // a transfer into warehouse 1
    registered("N", 1, mar, 1, 9, 120, 140, {}, receipt); // automatic: does not count
    registered("R", 1, mar, 1, 1, 150, 0, 5);
    db().exec(QStringLiteral("INSERT INTO vatitem (documentid, vattype) VALUES (%1, 'PB')").arg(receipt));

    // January has the receipt of 10. February takes 3 out and brings 2 in by transfer, which
    // leaves 9, and the March invoice leaves 8. The transfer is stored with direction -1 but adds
    // here, because this is its receiving warehouse.
    EXPECT_DOUBLE_EQ(dm->GetProductAmountOnDate(1, 1, QStringLiteral("2025-01-31")), 10);
    EXPECT_DOUBLE_EQ(dm->GetProductAmountOnDate(1, 1, QStringLiteral("2025-02-28")), 9);
    EXPECT_DOUBLE_EQ(dm->GetProductAmountOnDate(1, 1, QStringLiteral("2025-03-31")), 8);
    EXPECT_DOUBLE_EQ(dm->GetProductAmountOnDate(1, 1, QStringLiteral("2024-12-31")), 0);

    // Both start at -1, so the zeros expected at the end must have been written by the call.
    double price = -1, tax = -1;
    dm->GetProductPriceOnDate(1, 1, QStringLiteral("2025-01-31"), price, tax);
    // The price comes from price2 of the receipt (120), not from its price (100).
    EXPECT_DOUBLE_EQ(price, 120);
    // The item holds a tax of 20. It comes back negative for this receipt, which has a PB row in
    // vatitem.
    EXPECT_DOUBLE_EQ(tax, -20);
    dm->GetProductPriceOnDate(1, 1, QStringLiteral("2025-03-31"), price, tax);
    EXPECT_DOUBLE_EQ(price, 125); // the transfer in, not the automatic price change
    dm->GetProductPriceOnDate(1, 1, QStringLiteral("2024-12-31"), price, tax);
    EXPECT_DOUBLE_EQ(price, 0);
    EXPECT_DOUBLE_EQ(tax, 0);

    // The partner's last invoice price, not older than the contract.
    EXPECT_DOUBLE_EQ(dm->GetPartnerLastPrice(1, 5), 150);
    // The contract now starts after both invoices, so no earlier price is left to use.
    db().exec(QStringLiteral("INSERT INTO partnerdetail (partnerid, contractdate) VALUES (5, '2025-04-01')"));
    EXPECT_DOUBLE_EQ(dm->GetPartnerLastPrice(1, 5), 0);
    EXPECT_DOUBLE_EQ(dm->GetPartnerLastPrice(1, 6), 0);
}

TEST_F(DocumentLookupsTest, IdsForImportedDocuments)
{
    struct Case
    {
        // The column exact is for GetProductIDByBarcodeCode, which needs a whole code or barcode,
        // and pattern is for GetProductIDByBarcodePattern, which accepts a beginning. With both
        // texts empty neither may find anything, though an empty beginning would fit every
        // product. R-10 begins both R-100 and R-1001, and product 1 is taken. An unescaped X%
        // would find X_1.
        const char *code, *barcode;
        int exact, pattern;
    } cases[] = {
        {"", "", -1, -1},
        {"R-100", "", 1, 1},
        {"R-1001", "0000", 2, 2},    // unknown barcode: the code decides
        {"", "8600002", 2, 2},
        {"", "860", -1, 1},          // a prefix finds the first product beginning with it
        {"R-10", "", -1, 1},
        {"X%", "", -1, -1},          // wildcards match only themselves
        {"X_", "", -1, 3},
        {"Y_", "", -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dm->GetProductIDByBarcodeCode(QLatin1String(c.code), QLatin1String(c.barcode)), c.exact) << c.code << c.barcode;
        EXPECT_EQ(dm->GetProductIDByBarcodePattern(QLatin1String(c.code), QLatin1String(c.barcode)), c.pattern)
            << c.code << c.barcode;
    }

    // The partner is looked up by its code. Without a picker, an unknown code gives -1 and a
    // warning.
    EXPECT_EQ(dm->GetPartnerID(QStringLiteral("100200300"), nullptr), 5);
    EXPECT_EQ(dm->GetPartnerID(QStringLiteral("777"), nullptr), -1);
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("Partner \"777\" nije pronađen.\n\rMorate ručno da ga pronađete/dodate.")});
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Warning);
    // With the form's partner picker, its choice on the header is the answer.
    dm->OpenDocumentData(-1);
    // The picker writes its choice to the header, so there has to be a row to write to.
    dm->DocumentZQ->append();
    QAction pick;
    // Stands for the user choosing partner 6. The slot runs directly when the action is triggered,
    // so the value is on the header by the time the look-up reads it.
    QObject::connect(&pick, &QAction::triggered, [this] { dm->DocumentZQ->fieldByName(QStringLiteral("partnerid")).setValue(6); });
    EXPECT_EQ(dm->GetPartnerID(QStringLiteral("777"), &pick), 6);
    // The header was needed only for the picker and is not stored.
    dm->DocumentZQ->cancel();

    struct TaxCase
    {
        // Rates match within a small difference: 19.999 finds 20 and 10.004 finds 10. A rate of 0
        // is a real rate with its own id, not a sign of a missing one.
        double value;
        bool found;
        int id;
    } taxes[] = {{20, true, 2}, {19.999, true, 2}, {10.004, true, 3}, {0, true, 1}, {18, false, 42}};
    for (const TaxCase &t : taxes) {
        // Set to 42 each time, so the row for 18 proves that a failed search leaves the id alone.
        int id = 42;
        EXPECT_EQ(dm->GetTaxID(t.value, id), t.found) << t.value;
        EXPECT_EQ(id, t.id) << t.value;
    }
}

TEST_F(DocumentLookupsTest, DeliveryAddressOfTheDocumentsPartner)
{
    db().exec(QStringLiteral("INSERT INTO partneraddress (partneraddressid, partnerid, address) VALUES (40, 6, 'Magacinska 1'),"
                             " (41, 5, 'Lučka 7')"));
    int id = -7;
    // Without an address text there is nothing to find or add, even when zip and city are given:
    // the call returns false and the id keeps its -7.
    EXPECT_FALSE(dm->GetPartnerAddressID(5, QString(), QStringLiteral("11000"), QStringLiteral("Beograd"), id));
    EXPECT_EQ(id, -7);
    // Address 41 is found by its text alone, with zip and city left empty, and nothing is said.
    EXPECT_TRUE(dm->GetPartnerAddressID(5, QStringLiteral("Lučka 7"), QString(), QString(), id));
    EXPECT_EQ(id, 41);
    EXPECT_TRUE(dialogs.calls().isEmpty());

    // Another partner's address with the same text is not this partner's: it is added for this
    // one. Without the partner module the new id still comes back and the missing module is said.
    EXPECT_TRUE(dm->GetPartnerAddressID(5, QStringLiteral("Magacinska 1"), QStringLiteral("21000"), QStringLiteral("Novi Sad"), id));
    const int added = conn->scalar(QStringLiteral("SELECT MAX(partneraddressid) FROM partneraddress WHERE partnerid = 5")).toInt();
    EXPECT_EQ(id, added);
    // The id is above the seeded 41, so a new row was made and address 40 of partner 6 was not
    // used.
    EXPECT_GT(added, 41);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QString::fromUtf8("Partnerova adresa isporuke sa sledećim detaljima je dodata.\n\r  Adresa: Magacinska 1\n\r"
                                             "  Poštanski broj: 21000\n\r  Grad: Novi Sad\n\rMolimo proverite detalje ovu adresu isporuke."),
                           QString::fromUtf8("Modul \"Partneri\" nije pronađen.")}));
    // The added address is reported first, then the missing module as an error.
    EXPECT_EQ(dialogs.calls().at(1).kind, pel::MessageKind::Error);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT CONCAT(address, '|', zip, '|', city) FROM partneraddress WHERE partneraddressid = :id"),
                           {{QStringLiteral("id"), added}})
                  .toString(),
              QStringLiteral("Magacinska 1|21000|Novi Sad"));

    // With the module the partner's card opens for checking.
    withModules();
    // Clears the two messages from before, so the count below covers this call alone.
    dialogs.clear();
    EXPECT_TRUE(dm->GetPartnerAddressID(6, QStringLiteral("Nova 2"), QString(), QString(), id));
    EXPECT_EQ(modules->opened, QList<int>{6});
    // The one message left is the report of the added address; the missing-module error no longer
    // appears.
    EXPECT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT partnerid FROM partneraddress WHERE partneraddressid = :id"), {{QStringLiteral("id"), id}}).toInt(), 6);
    // Asked again, the same address is found.
    int again = 0;
    EXPECT_TRUE(dm->GetPartnerAddressID(6, QStringLiteral("Nova 2"), QString(), QString(), again));
    EXPECT_EQ(again, id);
    // The second request found the stored address, so the partner's card was not opened again.
    EXPECT_EQ(modules->opened.size(), 1);
}

TEST_F(DocumentLookupsTest, ProductAndWarehouseFacts)
{
    EXPECT_EQ(dm->GetProductIDByName(QString::fromUtf8("Kafa \"Zlatna\" d'Oro")), 2);
    // Names and codes must match in full here: Kafa and R-10 are only beginnings, and both give
    // -1.
    EXPECT_EQ(dm->GetProductIDByName(QStringLiteral("Kafa")), -1);
    EXPECT_EQ(dm->GetProductIDByCode(QStringLiteral("R-1001")), 2);
    EXPECT_EQ(dm->GetProductIDByCode(QStringLiteral("R-10")), -1);
    EXPECT_DOUBLE_EQ(dm->GetProductExcise(1), 12.5);
    EXPECT_DOUBLE_EQ(dm->GetProductExcise(99), 0);
    EXPECT_DOUBLE_EQ(dm->GetProductGrossMass(1), 2.5);
    // Product 2 exists but has no detail row, and its mass is then 0.
    EXPECT_DOUBLE_EQ(dm->GetProductGrossMass(2), 0);

    // The number in brackets is the free amount, 1224.25. Figures are written with a point for
    // thousands and a comma for decimals, and the unit is blank because none is set on the
    // product.
    EXPECT_EQ(dm->GetProductNameAndAmounts(1, 1), QStringLiteral("Ime: Roba\r\nKol: 1.234,5 (1.224,25)   JM: \r\nKom. pak.: 6   Trans. pak.: 48"));
    EXPECT_EQ(dm->GetProductNameAndAmounts(2, 1), QString::fromUtf8("Ime: Kafa \"Zlatna\" d'Oro\r\nKol: 0 (0)   JM: \r\nKom. pak.: 0   Trans. pak.: 0"));
    // An unknown product gives empty text, unlike product 2 above, which is shown with zeros.
    EXPECT_TRUE(dm->GetProductNameAndAmounts(99, 1).isEmpty());
    EXPECT_EQ(dm->GetProductWarehousePlace(1, 1), QStringLiteral("A-3"));
    EXPECT_TRUE(dm->GetProductWarehousePlace(1, 2).isEmpty());
    EXPECT_TRUE(dm->GetWarehouseInternalSupplyPrice(1));
    EXPECT_FALSE(dm->GetWarehouseInternalSupplyPrice(2));
    EXPECT_FALSE(dm->GetWarehouseInternalSupplyPrice(99));
    QString name = QStringLiteral("x"), address = name, zip = name, city = name;
    dm->GetWarehouseAddress(1, name, address, zip, city);
    EXPECT_EQ(QStringList({name, address, zip, city}).join(QLatin1Char('|')), QStringLiteral("Centrala|Glavna 1|11000|Beograd"));
    // The strings still hold warehouse 1's address, so an unknown warehouse has to empty them
    // instead of leaving them as they are.
    dm->GetWarehouseAddress(99, name, address, zip, city);
    EXPECT_EQ(QStringList({name, address, zip, city}).join(QLatin1Char('|')), QStringLiteral("|||"));

    QString foreign, manufacturer;
    dm->LoadAdditionalProductData(foreign, manufacturer, 1);
    EXPECT_EQ(foreign + QLatin1Char('|') + manufacturer, QStringLiteral("Goods|Fabrika"));
    QString origin, exportCountry, importCountry, warranty, model, tariff;
    EXPECT_TRUE(dm->LoadAdditionalProductDetailsDeclarationData(origin, exportCountry, importCountry, warranty, model, tariff, 1));
    EXPECT_EQ(QStringList({origin, exportCountry, importCountry, warranty, model, tariff}).join(QLatin1Char('|')),
              QStringLiteral("Brazil|Italija|Srbija|12 meseci|M1|0901"));
    // Without a detail row the call still returns true, and it has to clear what product 1 left in
    // the strings.
    EXPECT_TRUE(dm->LoadAdditionalProductDetailsDeclarationData(origin, exportCountry, importCountry, warranty, model, tariff, 2));
    EXPECT_TRUE(origin.isEmpty() && tariff.isEmpty());

    double package = 0, mass = -1, gross = -1;
    dm->LoadAdditionalProductDetailsTariffData(package, mass, gross, tariff, 1);
    // The package is the commercial one (6), not the transport one (48).
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4").arg(package).arg(mass).arg(gross).arg(tariff), QStringLiteral("6|2.25|2.5|0901"));
    // With no detail row the package falls back to 1 while both masses are 0, so dividing by the
    // package stays possible.
    dm->LoadAdditionalProductDetailsTariffData(package, mass, gross, tariff, 2);
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4").arg(package).arg(mass).arg(gross).arg(tariff), QStringLiteral("1|0|0|"));
    int days = -1;
    bool special = false;
    QString description;
    dm->LoadAdditionalProductDetailsData(mass, package, days, special, model, description, 1);
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4|%5|%6").arg(mass).arg(package).arg(days).arg(int(special)).arg(model, description),
              QStringLiteral("2.25|6|30|1|M1|Opis"));
    // The same fallback here: package 1, and zero, false or empty for the rest, overwriting
    // product 1's values.
    dm->LoadAdditionalProductDetailsData(mass, package, days, special, model, description, 2);
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4|%5|%6").arg(mass).arg(package).arg(days).arg(int(special)).arg(model, description),
              QStringLiteral("0|1|0|0||"));

    // The declaration fields are stored, also for a product without a detail row yet.
    dm->SaveAdditionalProductDetailData(QStringLiteral("Kolumbija"), QStringLiteral("O'Hara"), QStringLiteral("Srbija"), QString(), 2);
    dm->SaveAdditionalProductDetailData(QStringLiteral("Peru"), QStringLiteral("Italija"), QStringLiteral("Srbija"), QStringLiteral("6"), 1);
    dm->LoadAdditionalProductDetailsDeclarationData(origin, exportCountry, importCountry, warranty, model, tariff, 2);
    EXPECT_EQ(QStringList({origin, exportCountry, importCountry, warranty}).join(QLatin1Char('|')), QStringLiteral("Kolumbija|O'Hara|Srbija|"));
    dm->LoadAdditionalProductDetailsDeclarationData(origin, exportCountry, importCountry, warranty, model, tariff, 1);
    // Product 1's existing row is updated: its model and tariff number, which the call is not
    // given, are kept.
    EXPECT_EQ(QStringList({origin, exportCountry, importCountry, warranty, model, tariff}).join(QLatin1Char('|')),
              QStringLiteral("Peru|Italija|Srbija|6|M1|0901"));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(DocumentLookupsTest, StockValueAndPriceOfDocuments)
{
    const QDate d1(2025, 5, 1), d2(2025, 5, 2);
    // A receipt of 3 pieces and, one day later, an invoice for the same 3, so the stock ends at
    // exactly 0.
    const int k = registered("K", 1, d1, 1, 3, 0, 0);
    const int r = registered("R", 1, d2, 1, 3, 0, 0);
    // The value rows are written by hand. The third one has a debit of 0.004, which is not zero
    // but becomes 0.00 at two decimals.
    db().exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, inquantity, outquantity, debit, credit)"
                             " VALUES (%1, 1, 1, 3, 0, 150, 0), (%2, 1, 1, 0, 3, 0, 150), (%2, 2, 1, 0, 0, 0.004, 7)")
                  .arg(k)
                  .arg(r));
    EXPECT_DOUBLE_EQ(dm->GetProductStockValue(1, k, 1), 150);
    EXPECT_DOUBLE_EQ(dm->GetProductStockValue(1, r, 1), 150); // a debit of 0 gives the credit
    EXPECT_DOUBLE_EQ(dm->GetProductStockValue(2, r, 1), 7);   // so does one that is 0 at two decimals
    // The invoice has no value row in warehouse 2, so the result is 0.
    EXPECT_DOUBLE_EQ(dm->GetProductStockValue(1, r, 2), 0);
    // The price is value over quantity on that date: 150 / 3 = 50.
    EXPECT_DOUBLE_EQ(dm->GetProductStockPrice(1, 1, QStringLiteral("2025-05-01")), 50);
    // Gone to 0 on the date: a price of 0 whatever the value left.
    EXPECT_DOUBLE_EQ(dm->GetProductStockPrice(1, 1, QStringLiteral("2025-05-02")), 0);
    // No document exists yet on this date, so there is no quantity to divide by.
    EXPECT_DOUBLE_EQ(dm->GetProductStockPrice(1, 1, QStringLiteral("2025-04-30")), 0);
    EXPECT_DOUBLE_EQ(dm->CalculatePrice(1, 1, QStringLiteral("2025-05-01")), 50);
    EXPECT_DOUBLE_EQ(dm->CalculatePrice(1, 1, QStringLiteral("2025-05-02")), 0);
}

TEST_F(DocumentLookupsTest, CoefficientFromTheFinanceModule)
{
    // Without the finance module the result is 0 and the error is shown once.
    EXPECT_DOUBLE_EQ(dm->GetCoefFromFinancial(QStringLiteral("2040"), QStringLiteral("6010"), 2, 5, QDate(2025, 1, 1)), 0);
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("Modul \"Finansije\" nije pronađen.")});
    // Has to be set before the modules are asked for IFinancial, or the object would refuse it.
    modules->financial = true;
    withModules();
    // Fits the fake's figures: a balance of 2 for kind 2 and a turnover of 5 * 3 = 15 for kind 5,
    // and 15 / 2 = 7.5.
    EXPECT_DOUBLE_EQ(dm->GetCoefFromFinancial(QStringLiteral("2040"), QStringLiteral("6010"), 2, 5, QDate(2025, 1, 1)), 7.5);
    // Kind 0 makes the balance 0. The result is then 0 in place of a division by zero.
    EXPECT_DOUBLE_EQ(dm->GetCoefFromFinancial(QStringLiteral("2040"), QStringLiteral("6010"), 0, 5, QDate(2025, 1, 1)), 0);
    // The one message is from the first call; a zero balance is not reported.
    EXPECT_EQ(dialogs.calls().size(), 1);
}
