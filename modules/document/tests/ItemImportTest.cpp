// Items of the open document from text files, Excel sheets and the single-invoice XML, over the
// real database: merging into items already there, scale labels and their pack rows, the card
// prices, the lists of entries not used, and the files that are refused.

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ExcelExportUnit.h"
#include "TestDatabase.h"
#include "core/DBIniFiles.h"
#include "core/DocumentItemImport.h"
#include "core/InvoiceDMUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"
#include "plugin/ProductIntf.h"

using namespace document;

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The product module as the imports see it: a card for every product with a price in dinars, a
// picker whose answer the test sets, and the cards it was asked to open.
class FakeProducts : public TInterfacedObject, public IProduct
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IProduct::IID)
            return pel::provide<IProduct>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // Stands for the user's picker: a pick below 1 is Cancel, and the call is counted either way.
    // Only ProductID is filled in.
    bool GetProduct(TProductDesc &Desc) override
    {
        ++picked;
        if (pick < 1)
            return false;
        Desc.ProductID = pick;
        return true;
    }
    // Searching finds nothing here, so a product that an import recognises by code or barcode was
    // found in the product table, not through the module.
    TProductDescArr GetProduct(const QString &, bool, bool) override { return {}; }
    bool GetProduct(const QString &, TProductDesc &) override { return false; }
    // Answers for any id. The card's code, K2 for product 2, differs from B2 in the product table,
    // which shows a test where a value came from. The price is ten times the id, so product 2
    // costs 20.
    bool GetProduct(int ProductID, int, TProductDesc &Desc) override
    {
        Desc.ProductID = ProductID;
        Desc.Name = QStringLiteral("Kartica %1").arg(ProductID);
        Desc.Code = QStringLiteral("K%1").arg(ProductID);
        Desc.PriceCurrency = QStringLiteral("RSD");
        Desc.Price = 10.0 * ProductID;
        Desc.TaxValue = 20;
        Desc.TaxID = 2;
        Desc.TaxName = QStringLiteral("Opšta");
        return true;
    }
    TProductDescArr GetProductAll(int, QList<double> &) override { return {}; }
    double GetProductPrice(int, int) override { return 0; }
    double GetProductAmount(int, int) override { return 0; }
    QString GetProductCurrency(int) override { return QStringLiteral("RSD"); }
    bool GetProductAttribute(const QString &, TProductDesc &, int &) override { return false; }
    bool GetProduct(TProductDescArr &) override { return false; }
    void OpenProduct(int ProductID, int) override { opened << ProductID; }

    int pick = 0;
    int picked = 0;
    QList<int> opened;
};

// Fixture over document 10, which holds one item of 2 pieces, and document 11, which has none. The
// data module is offered no product module until a test calls withProducts. Imported items are
// read from the open dataset through items(), not from the database.
class ItemImportTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        for (const char *t : {"document", "documentitem", "product", "productdetail", "warehouse", "ini", "partner",
                              "partneraddress", "tax"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(S("INSERT INTO warehouse (warehouseid, name, pricetype, warehousecurrency) VALUES"
                    " (1, 'Centrala', 'v', 'RSD'), (2, 'Radnja', 'm', 'RSD')"));
        db().exec(S("INSERT INTO tax (taxid, name, value) VALUES (1, 'Nulta', 0), (2, 'Opšta', 20)"));
        // Two barcodes have thirteen digits: 860012345678 begins that of product 5 and
        // 860012345679 that of product 3, which is how the twelve characters on a scale label find
        // them.
        db().exec(S("INSERT INTO product (productid, code, barcode, name, unitname) VALUES"
                    " (1, 'A17', '8600001', 'Šraf', 'kom'), (2, 'B2', '8600002', 'Ulje', 'l'),"
                    " (3, 'V3', '8600123456790', 'Sir', 'kg'), (5, 'V5', '8600123456781', 'Kobasica', 'kg')"));
        db().exec(S("INSERT INTO productdetail (productid, mass) VALUES (3, 0.25), (5, 0)"));
        db().exec(S("INSERT INTO partner (partnerid, name, code) VALUES (7, 'Kupac', '700')"));
        db().exec(S("INSERT INTO document (documentid, documenttype, number, documentdate, documentcurrency,"
                    " inputcurrency, warehouseid, status, docreturn) VALUES"
                    " (10, 'R', '1/26', '2026-03-05', 'RSD', 'RSD', 1, 'n', 'n'),"
                    " (11, 'R', '2/26', '2026-03-06', 'RSD', 'RSD', 1, 'n', 'n')"));
        db().exec(S("INSERT INTO documentitem (documentitemid, documentid, sort, productid, productname, quantity)"
                    " VALUES (1, 10, 1, 1, 'Šraf', 2)"));
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        products = pel::IntfPtr<FakeProducts>(new FakeProducts);
        dm->OpenDocumentData(10);
        host = std::make_unique<TItemImportHost>(*dm);
        host->Refresh();
        import = std::make_unique<TDocumentItemImport>(*dm, *host);
    }

    // Taken down in reverse: the import was built on the host and the data module, and the host on
    // the data module.
    void TearDown() override
    {
        import.reset();
        host.reset();
        dm.reset();
        console->modules.clear();
        scope.reset();
    }

    void withProducts()
    {
        console->modules.append(pel::query<IInterface>(products));
        dm->SetConsole(console.get());
    }

    // Written in binary mode, so line ends arrive as given, CR LF or LF. The local QFile closes as
    // the function returns, before the import opens the path.
    QString file(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    // The items as "productid:barcode:quantity:price" in item order.
    QStringList items()
    {
        pel::DataSet &d = *dm->DocumentItemZQ;
        QStringList out;
        for (int row = 0; row < d.recordCount(); ++row)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(d.valueAt(row, d.fieldByName(QStringLiteral("productid")).index()).toInt())
                       .arg(d.valueAt(row, d.fieldByName(QStringLiteral("ProductBarcode")).index()).toString())
                       .arg(d.valueAt(row, d.fieldByName(QStringLiteral("quantity")).index()).toDouble())
                       .arg(d.valueAt(row, d.fieldByName(QStringLiteral("price")).index()).toDouble());
        return out;
    }

    std::string messages()
    {
        QStringList out;
        for (const auto &c : dialogs.calls())
            out << c.text;
        return out.join(QStringLiteral(" | ")).toStdString();
    }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<FakeProducts> products;
    std::unique_ptr<TItemImportHost> host;
    std::unique_ptr<TDocumentItemImport> import;
};

// Label: characters 4-15 the barcode, 21-26 the weight in grams, 29-33 the serial number.
QByteArray label(const char *barcode, const char *grams, const char *serial)
{
    // The lengths are 3 for the prefix, 12 for the barcode, 5 of filler, 6 for the grams, 2 of
    // filler and 5 for the serial number. An empty serial just ends the label after 28 characters,
    // but a shorter barcode or weight would shift the fields behind it.
    return QByteArray("L01") + barcode + "00000" + grams + "00" + serial;
}

} // namespace

// A line may hold a code or barcode and a quantity after a semicolon, or three fields split by
// commas. Šraf ends at 2 + 1 + 1 = 4 and keeps its price 0, since merging raised only the
// quantity; Ulje gets 3 + 0.5 = 3.5 at the card price 20.
TEST_F(ItemImportTest, TextLinesMergeIntoItemsAndAddNewOnesWithCardPrices)
{
    withProducts();
    import->LoadTXTInvoice(file("a.txt", "A17;1\r\nA17;1\r\n8600002,3,x\r\nnema;4\r\n8600002;0.5\n"));
    // Twice A17 onto the item already there; the barcode line makes a new item priced from the
    // card, and a later line with the same text grows it.
    EXPECT_EQ(items(), (QStringList{S("1:8600001:4:0"), S("2:8600002:3.5:20")}));
    EXPECT_EQ(messages(), "Sledeći proizvodi (šifra-barkod) nisu dodati:\n\r#1\n\rMorate ih ručno dodati u dokument.\n\nnema");
    pel::DataSet &d = *dm->DocumentItemZQ;
    d.last();
    // K2 comes from the card, while the product table has B2. The new item's sort 2 follows the 1
    // of the item already there.
    EXPECT_EQ(d.fieldByName(QStringLiteral("ProductCode")).asString().toStdString(), "K2");
    EXPECT_EQ(d.fieldByName(QStringLiteral("sort")).asInteger(), 2);
    EXPECT_EQ(d.fieldByName(QStringLiteral("taxvalue")).asFloat(), 20);
}

TEST_F(ItemImportTest, BadLineStopsTheImportAndKeepsWhatCameBefore)
{
    withProducts();
    import->LoadTXTInvoice(file("b.txt", "8600002;2\nnema;1\nA17,3\n8600002;5\n"));
    // The third line has a comma but only two fields, so the import stops there: the last line is
    // not added and Ulje stays at 2. What came before is not rolled back.
    EXPECT_EQ(items(), (QStringList{S("1:8600001:2:0"), S("2:8600002:2:20")}));
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[0].text.toStdString(), "Pogrešan format datoteke!");
    EXPECT_EQ(dialogs.calls()[0].kind, pel::MessageKind::Error);
    EXPECT_TRUE(dialogs.calls()[1].text.endsWith(S("\n\nnema")));

    // A semicolon line that passes in a .txt file is refused in a .csv file, so the extension
    // takes part in choosing the format.
    dialogs.clear();
    import->LoadTXTInvoice(file("c.csv", "A17;1\n"));
    EXPECT_EQ(messages(), "Pogrešan format datoteke!");
}

TEST_F(ItemImportTest, ScaleLabelsCountPiecesAndPacks)
{
    withProducts();
    // An installation that keeps label counts has its own pack table.
    db().exec(S("CREATE TABLE additionaltable_documentitem_pack (documentid INT, productid INT, pack INT,"
                " packed CHAR(1), note VARCHAR(50))"));
    // 1 kg of a product of 0.25 kg: 4 pieces; the serial number makes a pack row, the next label
    // of the same barcode raises it.
    const QByteArray lines = label("860012345678", "001000", "S0001") + "\n" + label("860012345678", "001000", "S0002")
                             + "\n" + label("860012345679", "001500", "") + "\n";
    import->LoadTXTInvoice(file("w.txt", lines));
    // Product 3 weighs 0.25 kg a piece, so 1500 g make 6 pieces at the card price 30. Product 5
    // has mass 0, so its two labels of 1000 g add up to 2, in kilograms, at 50. The item keeps the
    // label's twelve characters as its barcode.
    EXPECT_EQ(items(), (QStringList{S("1:8600001:2:0"), S("5:860012345678:2:50"), S("3:860012345679:6:30")}));
    // The smallest barcode with the prefix is product 5 (mass 0: the weight in kilograms, 1 + 1).
    EXPECT_EQ(db().scalar(S("SELECT GROUP_CONCAT(productid, ':', pack) FROM additionaltable_documentitem_pack"
                            " WHERE documentid = 10"))
                  .toString()
                  .toStdString(),
              "5:2");
    pel::DataSet &d = *dm->DocumentItemZQ;
    d.setRecNo(2);
    // The item shows the same count as its pack row, 2 for the serial numbers S0001 and S0002. The
    // label of product 3 had no serial number and made no pack row.
    EXPECT_EQ(d.fieldByName(QStringLiteral("ProductKasaPLU")).asInteger(), 2);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << messages();

    // A bare barcode is a label without a weight for the import.
    import->LoadTXTInvoice(file("x.txt", "8600123456789\n"));
    EXPECT_EQ(messages(), "Pogrešan format datoteke!");
    // The fixture does not remove this table, and the import behaves differently when it exists,
    // so it must not outlive the test. The checks above are all EXPECT, so a failed one still gets
    // to this line.
    db().exec(S("DROP TABLE additionaltable_documentitem_pack"));

    // Without the table the labels still come in; there are no counts to keep.
    dialogs.clear();
    // Reopening drops the imported items, which were not saved: the new label starts product 5
    // from nothing, 2000 g = 2, instead of raising the earlier 2 to 4.
    dm->OpenDocumentData(10);
    import->LoadTXTInvoice(file("w2.txt", label("860012345678", "002000", "S0003")));
    EXPECT_EQ(items(), (QStringList{S("1:8600001:2:0"), S("5:860012345678:2:50")}));
    EXPECT_TRUE(dialogs.calls().isEmpty()) << messages();
}

// The check runs without a product module. A bare barcode counts as one piece here, though the
// import refuses such a line: 1 + 1 = 2 agrees with the item, while 1.5 + 1 = 2.5 does not. The
// unknown 9999 is listed ahead of the barcode whose quantity differs.
TEST_F(ItemImportTest, CheckListsWhatDiffersAndChangesNothing)
{
    import->CheckTXTInvoice(file("k.txt", "8600001;1\n8600001\n"));
    EXPECT_TRUE(dialogs.calls().isEmpty()) << messages();
    import->CheckTXTInvoice(file("l.txt", "8600001;1.5\n8600001\n9999\n"));
    EXPECT_EQ(messages(), "Sledeći proizvodi (šifra-barkod) nisu prošli proveru:\n\r#2\n\rMorate ih opet ručno "
                          "proveriti.\n\n9999\n8600001");
    EXPECT_EQ(items(), QStringList{S("1:8600001:2:0")});
}

TEST_F(ItemImportTest, ExcelRowsByCodeOrBarcode)
{
    withProducts();
    const QString path = dir.filePath(QStringLiteral("s.xls"));
    {
        // The block ends the life of the QFile, so the sheet is complete on disk before
        // LoadXLSInvoice reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        XlsBeginStream(f, 0);
        const char *heads[] = {"Kod", "Barkod", "Kolicina", "Napomena"};
        for (quint16 c = 0; c < 4; ++c)
            XlsWriteCellLabel(f, c, 0, QString::fromLatin1(heads[c]));
        XlsWriteCellLabel(f, 0, 1, S("A17"));
        XlsWriteCellNumber(f, 2, 1, 3);
        XlsWriteCellNumber(f, 1, 2, 8600002); // a barcode typed as a number, no quantity
        XlsWriteCellLabel(f, 0, 3, S("nema"));
        XlsWriteCellNumber(f, 2, 3, 1);
        XlsEndStream(f);
    }
    import->LoadXLSInvoice(path);
    // Unlike a text line, the sheet's A17 does not merge into the item of the same product but
    // makes a new one, with an empty barcode and the card price 10. A row without a quantity still
    // comes in, with 0.
    EXPECT_EQ(items(), (QStringList{S("1:8600001:2:0"), S("1::3:10"), S("2:8600002:0:20")}));
    EXPECT_EQ(messages(), "Sledeći proizvodi (šifra-barkod) nisu dodati:\n\r#1\n\rMorate ih ručno dodati u dokument.\n\nnema - ");
    pel::DataSet &d = *dm->DocumentItemZQ;
    d.setRecNo(2);
    EXPECT_EQ(d.fieldByName(QStringLiteral("ProductCode")).asString().toStdString(), "A17"); // the sheet's code stays

    dialogs.clear();
    import->LoadXLSInvoice(file("bad.xls", "Kod;Barkod\n"));
    EXPECT_EQ(messages(), "Pogrešan format datoteke!");
}

namespace {

QString invoiceXml(const QString &details, const QString &items)
{
    return S("<?xml version=\"1.0\" encoding=\"windows-1250\"?><vendrelinvoice version=\"1.1\"><details>") + details
           + S("</details><items>") + items + S("</items></vendrelinvoice>");
}

} // namespace

// Document 11 starts without items, so what is there afterwards came from the file. Its first line
// is found in the product table, the second has an unknown code and becomes a new product, and the
// third has neither code nor barcode and goes to the picker.
TEST_F(ItemImportTest, XmlFillsHeaderCreatesProductsAndSkipsAnUnpickedLine)
{
    withProducts();
    dm->OpenDocumentData(11);
    host->Refresh();
    import->LoadXMLInvoice(invoiceXml(
        S("<date>01022026</date><currency>RSD</currency><partnercode>700</partnercode><partnername>Kupac</partnername>"
          "<partneraddressaddress>Nova 5</partneraddressaddress><partneraddresszip>11000</partneraddresszip>"
          "<partneraddresscity>Beograd</partneraddresscity><warehousename>Radnja</warehousename>"
          "<docreturn>y</docreturn>"),
        S("<item><productcode>A17</productcode><productbarcode>8600002</productbarcode><productquantity>2"
          "</productquantity><productprice>50</productprice></item>"
          "<item><productcode>NOVI</productcode><productname>Novi proizvod</productname><producttaxpercent>20"
          "</producttaxpercent><productprice>12.5</productprice><productquantity>1</productquantity></item>"
          "<item><productname>Bez šifre</productname><productquantity>1</productquantity></item>")));
    pel::DataSet &d = *dm->DocumentZQ;
    EXPECT_EQ(d.fieldByName(QStringLiteral("partnerid")).asInteger(), 7);
    EXPECT_EQ(d.fieldByName(QStringLiteral("PartnerDeliveryAddress")).asString().toStdString(), "Nova 5 11000 Beograd");
    // The file names the warehouse, and the host's price type follows it from v to m. The date
    // 01022026 reads as day, month and year, and it also sets valutedate.
    EXPECT_EQ(d.fieldByName(QStringLiteral("warehouseid")).asInteger(), 2);
    EXPECT_EQ(host->PriceType(), QLatin1Char('m'));
    EXPECT_EQ(d.fieldByName(QStringLiteral("documentdate")).asDate(), QDate(2026, 2, 1));
    EXPECT_EQ(d.fieldByName(QStringLiteral("valutedate")).asDate(), QDate(2026, 2, 1));
    EXPECT_EQ(d.fieldByName(QStringLiteral("docreturn")).asString().toStdString(), "y");

    const int created = db().scalar(S("SELECT productid FROM product WHERE code = 'NOVI'")).toInt();
    ASSERT_GT(created, 0);
    EXPECT_EQ(db().scalar(S("SELECT CONCAT(taxid, ' ', price, ' ', type) FROM product WHERE code = 'NOVI'")).toString().toStdString(),
              "2 12.500000 r");
    // The barcode wins over a code of another product.
    EXPECT_EQ(items(), (QStringList{S("2:8600002:2:50"), QStringLiteral("%1::1:12.5").arg(created)}));
    EXPECT_EQ(products->opened, QList<int>{created});
    // The picker comes once: Cancel skips the line and says so.
    EXPECT_EQ(products->picked, 1);
    const std::string shown = messages();
    EXPECT_NE(shown.find("Proizvod sa sledećim detaljima je dodat."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Proizvod nije izabran: stavka \"Bez šifre\" neće biti dodata."), std::string::npos) << shown;
    EXPECT_NE(shown.find("#1\n\rMorate ih ručno dodati u dokument.\n\n :  - Bez šifre"), std::string::npos) << shown;
}

// The date has seven digits, and the whole file is refused before any of it is used: the warehouse
// stays 1 although the file names Radnja, which exists, and no item is added. One error box is
// shown and no list of unused entries follows.
TEST_F(ItemImportTest, XmlWithADateOfAnotherLengthIsRefused)
{
    dm->OpenDocumentData(11);
    import->LoadXMLInvoice(invoiceXml(S("<date>0102026</date><warehousename>Radnja</warehousename>"),
                                      S("<item><productcode>A17</productcode><productquantity>1</productquantity></item>")));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].kind, pel::MessageKind::Error);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(S("Datoteka nije učitana."))) << messages();
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("documentdate")).asDate(), QDate(2026, 3, 6));
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), 1);
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(ItemImportTest, XmlPricesByDocumentType)
{
    withProducts();
    struct Case
    {
        const char *type;
        const char *item;
        double price, price2, intax, rebate;
        const char *rebateType;
    } cases[] = {
        // A receipt without price2 takes the card's price; the input tax from the file's tax.
        {"C", "<productprice>8</productprice><producttaxpercent>10</producttaxpercent>", 8, 10, 10, 0, "P"},
        // A transfer with a negative margin turns the difference into a rebate per unit.
        {"I", "<productprice>8</productprice><productprice2>10</productprice2><productmarginevalue>-1"
              "</productmarginevalue>", 8, 10, 20, -2, "I"},
        // Retail: the gross price2 without the card's tax.
        {"M", "<productprice>99</productprice><productprice2>12</productprice2>", 10, 0, 0, 0, "P"},
        // An input invoice takes no price from the file.
        {"U", "<productprice>8</productprice><productprice2>9</productprice2>", 0, 0, 0, 0, "P"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // One document serves all cases. It is reopened after its type changes so that the data
        // module and the host take up the new type and the unsaved item of the case before
        // disappears, which the count of 1 below relies on.
        db().exec(QStringLiteral("UPDATE document SET documenttype = '%1', inwarehouseid = 2 WHERE documentid = 11")
                      .arg(QLatin1String(c.type)));
        dm->OpenDocumentData(11);
        host->Refresh();
        dialogs.clear();
        import->LoadXMLInvoice(invoiceXml(QString(), S("<item><productcode>A17</productcode><productquantity>1"
                                                       "</productquantity>")
                                                         + QString::fromLatin1(c.item) + S("</item>")));
        pel::DataSet &d = *dm->DocumentItemZQ;
        ASSERT_EQ(d.recordCount(), 1) << messages();
        d.first();
        auto value = [&](const char *f) { return d.fieldByName(QLatin1String(f)).asFloat(); };
        // For M, 12 / 1.20 = 10 and the file's 99 is passed over. For I, the rebate is 8 - 10 = -2
        // with type I, an amount and not a percentage.
        EXPECT_DOUBLE_EQ(value("price"), c.price);
        EXPECT_DOUBLE_EQ(value("price2"), c.price2);
        if (QByteArray("CI").contains(c.type[0]))
            EXPECT_DOUBLE_EQ(value("intax"), c.intax);
        EXPECT_DOUBLE_EQ(value("rebate"), c.rebate);
        EXPECT_EQ(d.fieldByName(QStringLiteral("rebatetype")).asString().toStdString(), c.rebateType);
    }

    // A receipt in euros of a product without a warehouse price: there is nothing to convert, so
    // no exchange rate is asked for and the item comes in with price2 0.
    TDBIniFile(conn.get()).WriteBool(QStringLiteral("Document"), QStringLiteral("WarehousePrice"), true);
    // GetProductPrice of the fake answers 0, which is the missing warehouse price. The fixture
    // inserts no exchange rate for the euro, so the import has to get by without one.
    db().exec(S("UPDATE document SET documenttype = 'C', documentcurrency = 'EUR' WHERE documentid = 11"));
    dm->OpenDocumentData(11);
    host->Refresh();
    dialogs.clear();
    import->LoadXMLInvoice(invoiceXml(QString(), S("<item><productcode>A17</productcode><productquantity>1"
                                                   "</productquantity><productprice>8</productprice></item>")));
    EXPECT_TRUE(dialogs.calls().isEmpty()) << messages();
    ASSERT_EQ(dm->DocumentItemZQ->recordCount(), 1) << messages();
    EXPECT_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("price2")).asFloat(), 0);
}
