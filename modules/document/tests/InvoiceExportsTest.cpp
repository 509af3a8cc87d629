/*
 * Checks, mostly character for character, what the invoice data module hands to other programs:
 * single-invoice XML, a JSON invoice list and two kinds of bank payment files. The database
 * fixture fills a small set of rows and fixes the clock, so that texts, dates and file names can
 * be written out in full as expected values. Invoice tests go through makeDocument, which stores
 * document 10 and opens it in the module, while payment tests append orders to an in-memory table
 * and export them to a temporary folder. Some results are also read back, with the exchange parser
 * or an XML reader, to prove that escaping and code page lose nothing. Number patterns,
 * transliteration and text fitting are tested on their own, without a database.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "TestDatabase.h"
#include "core/InvoiceDMUnit.h"
#include "core/InvoiceExchange.h"
#include "core/PaymentOrderFiles.h"
#include "exchange/ExchangeXml.h"
#include "exchange/VIFParserUnit.h"
#include "platform/CodePage.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

using namespace document;

namespace {

// Decodes as UTF-8 because the literals hold letters such as Š and Ћ; a Latin-1 conversion would
// turn each of them into two wrong characters.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// A file that cannot be opened gives the marker text instead of empty bytes, so a missing file
// cannot pass for the empty file that an export without orders writes.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Bytes as gtest shows them in full.
std::string bytes(const QByteArray &data)
{
    return data.toStdString();
}

// Returns the message of a pel::Error and an empty string when the action succeeds. Exceptions of
// other types are not caught here and reach gtest as a failure of the test.
std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const pel::Error &e) {
        return e.message().toStdString();
    }
    return "";
}

// Holds one data module per test on top of the test database. The module is built on the
// connection and works while the dialog scope is installed, so the order of building and dropping
// these members matters.
class InvoiceExportsTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The module is constructed from this connection object, so it has to exist first; being
        // declared before dm, it is also destroyed after it.
        conn = pel::Connection::fromDatabase(connection());
        // Tables are emptied before the rows are added, because the inserts below use fixed ids
        // and the tests expect exact sets of rows.
        for (const char *t : {"document", "documentitem", "documentretailpayment", "partner", "partneraddress",
                              "warehouse", "product", "bankaccount", "ini"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(S("INSERT INTO warehouse (warehouseid, name) VALUES (1, 'Centrala'), (2, 'Prodavnica <2>')"));
        // The name and address carry an ampersand, angle brackets and quotes, so the XML tests see
        // escaping at work in ordinary partner data.
        db().exec(S("INSERT INTO partner (partnerid, name, code, address, zip, city, number, email, phone, fax,"
                    " contactperson, description, debtorcompanynumber) VALUES (5, 'Kupac & <Sinovi>', '101',"
                    " 'Ulica \"1\"', '11000', 'Beograd', '0789', 'k@x.rs', '011/1', '011/2', 'Pera', 'Opis', 'JBKJS 7')"));
        db().exec(S("INSERT INTO partneraddress (partneraddressid, partnerid, address, zip, city)"
                    " VALUES (3, 5, 'Magacinska 1', '21000', 'Novi Sad')"));
        // The second product has no barcode: its NULL has to come out as an empty productbarcode
        // element, not as a dropped one.
        db().exec(S("INSERT INTO product (productid, code, barcode, name, unitname)"
                    " VALUES (1, 'P1', '860001', 'Šraf', 'kom'), (2, 'P2', NULL, 'Ulje', 'l')"));
        // The scripted dialogs are put in place before the module is created, so it already runs
        // under them during its construction.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        // A fixed clock makes the output predictable: the file names carry 09032026 with a time
        // near 103015, and the payment orders carry 090326 or 09.03.2026.
        dm->CurrentTime = [] { return QDateTime(QDate(2026, 3, 9), QTime(10, 30, 15)); };
    }

    void TearDown() override
    {
        // The module goes before the dialog scope, the reverse of SetUp, so that it is still
        // covered by the scripted dialogs while it is being destroyed.
        dm.reset();
        scope.reset();
    }

    // Document 10 of the type with two items; the partner, delivery address and payment split
    // only when asked for.
    void makeDocument(const char *type, bool withPartner, bool withRetailPayment = false)
    {
        // Old rows go first because the ids are fixed; this lets a test call the method
        // repeatedly, as the loop over the document types does.
        db().exec(S("DELETE FROM document"));
        db().exec(S("DELETE FROM documentitem"));
        db().exec(S("DELETE FROM documentretailpayment"));
        db().exec(S("INSERT INTO document (documentid, documenttype, number, documentdate, valutedate,"
                    " documentissuedate, documentcurrency, inputcurrency, comment, docreturn, warehouseid,"
                    " inwarehouseid, partnerid, partneraddressid) VALUES (10, '%1', '7/25', '2025-03-05', '2025-03-20',"
                    " '2025-03-06', 'RSD', 'EUR', 'Hitno & \"odmah\" <danas> ''sada''', 'n', 1, %2, %3, %4)")
                      .arg(QLatin1String(type), QLatin1String(QLatin1String(type) == QLatin1String("I") ? "2" : "NULL"),
                           QLatin1String(withPartner ? "5" : "NULL"), QLatin1String(withPartner ? "3" : "NULL")));
        // The first item's second price is 1.7, while its price of 1.5 with 20 % tax gives 1.8.
        // The two differ on purpose of the checks: they show whether an export took the stored
        // value or worked it out from the tax.
        db().exec(S("INSERT INTO documentitem (documentitemid, documentid, sort, productid, productname, quantity,"
                    " price, price2, rebate, rebatetype, specialrebate, specialrebatetype, margin, marginetype, cost,"
                    " costtype, taxvalue, intax, itemvalue) VALUES"
                    " (1, 10, 1, 1, 'Šraf \"M8\"', 2.5, 1.5, 1.7, 1.5, 'P', 0, 'P', 12.345, 'P', 0.25, 'T', 20, 10, 3.75),"
                    " (2, 10, 2, 2, 'Ulje', 1, 100, 0, 0, 'I', 2, 'I', 0, 'I', 0, 'I', 20, 0, 100)"));
        if (withRetailPayment)
            db().exec(S("INSERT INTO documentretailpayment (documentid, cashincome, cashincometaxvalue, chequeincome,"
                        " chequeincometaxvalue, cardincome, cardincometaxvalue) VALUES (10, 100.5, 16.75, 0, 0, 20, 3.33)"));
        // Opening comes last so that the module loads the rows just written. A test that changes
        // document or item rows afterwards has to open the document again before exporting, as the
        // edge-value test does.
        dm->OpenDocumentData(10);
    }

    // The company's data are passed in as arguments rather than read from the database; they
    // return as the company elements in kFixedDetails, so the two places must be changed together.
    QString xml()
    {
        return dm->GetXMLInvoice(S("Firma & Co"), S("100200300"), S("Glavna 1"), S("11000"), S("Beograd"),
                                 S("011/333"), S("160-1-11"));
    }

    // Appends one order and leaves the cursor on it. The values are raw: transliteration, cutting,
    // padding and amount checks are left to the exports, which is what the tests look at.
    void addOrder(const QString &recipient, const QString &city, const QString &description, double value,
                  const QString &account = S("160000000000012345"))
    {
        pel::MemTable &t = *dm->PaymentErrandsCDS;
        t.append();
        const auto set = [&t](const char *f, const QVariant &v) { t.fieldByName(QLatin1String(f)).setValue(v); };
        set("company", S("Firma"));
        set("description", description);
        set("recipient", recipient);
        set("recipientaddress", S("Adresa 1"));
        set("recipientcity", city);
        set("paycode", S("221"));
        set("currency", S("RSD"));
        set("value", value);
        set("recipientbankaccount", account);
        set("recipientmodel", S("97"));
        set("recipientcode", S("12-345"));
        // Posting completes the appended row; only then may the next append or an export move the
        // cursor.
        t.post();
    }

    // Ends with a slash because the expected file names are this text followed directly by the
    // name, with no separator in between.
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // The temporary folder and its files are removed when the fixture is destroyed, so each test
    // starts with an empty one.
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
};

// ---------------------------------------------------------------------------------------------
// Single-invoice XML

const char *const kHead = "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>"
                          "<vendrelinvoice version=\"1.1\"><details>";
// The part of the header that stays the same for the tested types, up to the warehouse. The %1
// takes the type word. Dates are day, month, year without separators, so 2025-03-05 becomes
// 05032025, and single quotes stay unescaped while double quotes become &quot;.
const char *const kFixedDetails =
    "<number>7/25</number><date>05032025</date><valutedate>20032025</valutedate><issuedate>06032025</issuedate>"
    "<currency>RSD</currency><inputcurrency>EUR</inputcurrency><invoicetype>%1</invoicetype>"
    "<comment>Hitno &amp; &quot;odmah&quot; &lt;danas&gt; 'sada'</comment>"
    "<companyname>Firma &amp; Co</companyname><companycode>100200300</companycode>"
    "<companyaddress>Glavna 1</companyaddress><companyzip>11000</companyzip><companycity>Beograd</companycity>"
    "<companyphone>011/333</companyphone><companyaccount>160-1-11</companyaccount><docreturn>n</docreturn>"
    "<warehousename>Centrala</warehousename>";
// The item elements that do not depend on the document type. The string stops before the price
// elements and leaves item open, so that each test adds the prices of its type and the closing
// tag.
const char *const kItemStart1 =
    "<item><productcode>P1</productcode><productbarcode>860001</productbarcode>"
    "<productname>Šraf &quot;M8&quot;</productname><productunit>kom</productunit>"
    "<productquantity>2.500</productquantity><producttaxpercent>20.00</producttaxpercent>"
    "<productcosttype>T</productcosttype><productrebatevalue>1.50</productrebatevalue>"
    "<productrebatetype>P</productrebatetype><productspecialrebatevalue>0.00</productspecialrebatevalue>"
    "<productspecialrebatetype>P</productspecialrebatetype><productmarginetype>P</productmarginetype>";
const char *const kItemStart2 =
    "<item><productcode>P2</productcode><productbarcode></productbarcode><productname>Ulje</productname>"
    "<productunit>l</productunit><productquantity>1.000</productquantity><producttaxpercent>20.00</producttaxpercent>"
    "<productcosttype>I</productcosttype><productrebatevalue>0.00</productrebatevalue>"
    "<productrebatetype>I</productrebatetype><productspecialrebatevalue>2.00</productspecialrebatevalue>"
    "<productspecialrebatetype>I</productspecialrebatetype><productmarginetype>I</productmarginetype>";
const char *const kTail = "</items></vendrelinvoice>";

TEST_F(InvoiceExportsTest, InvoiceXmlWithPartnerAddressAndPaymentSplit)
{
    // With a partner and a payment row the header gains its optional elements: partner, delivery
    // address and payment split, in that order after the warehouse and before details closes.
    makeDocument("R", true, true);
    const QString expected =
        S(kHead) + S(kFixedDetails).arg(S("invoice"))
        + S("<partnername>Kupac &amp; &lt;Sinovi&gt;</partnername><partnercode>101</partnercode>"
            "<partneraddress>Ulica &quot;1&quot;</partneraddress><partnerzip>11000</partnerzip>"
            "<partnercity>Beograd</partnercity><partneraddressaddress>Magacinska 1</partneraddressaddress>"
            "<partneraddresszip>21000</partneraddresszip><partneraddresscity>Novi Sad</partneraddresscity>"
            "<retailpaymentcashvalue>100.50</retailpaymentcashvalue><retailpaymentcashtax>16.75</retailpaymentcashtax>"
            "<retailpaymentchequevalue>0.00</retailpaymentchequevalue><retailpaymentchequetax>0.00</retailpaymentchequetax>"
            "<retailpaymentcardvalue>20.00</retailpaymentcardvalue><retailpaymentcardtax>3.33</retailpaymentcardtax>"
            "</details><items>")
        + S(kItemStart1)
        + S("<productprice>1.50</productprice><productitemvalue>3.75</productitemvalue>"
            "<productcostvalue>0.25</productcostvalue><productmarginevalue>12.345</productmarginevalue></item>")
        + S(kItemStart2)
        + S("<productprice>100.00</productprice><productitemvalue>100.00</productitemvalue>"
            "<productcostvalue>0.00</productcostvalue><productmarginevalue>0.00</productmarginevalue></item>")
        + S(kTail);
    // The cursor is put on the last item to show that the export does not start from wherever it
    // stands: both items must appear, and afterwards the cursor is on row 1.
    dm->DocumentItemZQ->last();
    const QString text = xml();
    EXPECT_EQ(text.toStdString(), expected.toStdString());
    EXPECT_EQ(dm->DocumentItemZQ->recNo(), 1);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));

    // What the other side reads back: the same header values and rows.
    TVIFParser parser;
    // Going to code page 1250 and back repeats what saving and loading the file does, in the
    // encoding that the XML header declares.
    parser.SetXMLData(pel::fromCodePage(pel::toCodePage(text, 1250), 1250));
    pel::MemTable &d = *parser.InvoiceDetailDS;
    EXPECT_EQ(d.fieldByName(S("partnername")).asString(), S("Kupac & <Sinovi>"));
    EXPECT_EQ(d.fieldByName(S("comment")).asString(), S("Hitno & \"odmah\" <danas> 'sada'"));
    EXPECT_EQ(d.fieldByName(S("date")).asString(), S("05032025"));
    EXPECT_EQ(d.fieldByName(S("companyaccount")).asString(), S("160-1-11"));
    EXPECT_EQ(d.fieldByName(S("partneraddresscity")).asString(), S("Novi Sad"));
    pel::MemTable &items = *parser.InvoiceItemDS;
    ASSERT_EQ(items.recordCount(), 2);
    items.first();
    EXPECT_EQ(items.fieldByName(S("productname")).asString(), S("Šraf \"M8\""));
    EXPECT_DOUBLE_EQ(items.fieldByName(S("productquantity")).asFloat(), 2.5);
    EXPECT_DOUBLE_EQ(items.fieldByName(S("productmarginevalue")).asFloat(), 12.345);
    // An invoice of type R has no productprice2 element, and the parser leaves that field null
    // instead of turning its absence into a zero price.
    EXPECT_TRUE(items.fieldByName(S("productprice2")).isNull());
    items.next();
    EXPECT_EQ(items.fieldByName(S("productcode")).asString(), S("P2"));
    EXPECT_DOUBLE_EQ(items.fieldByName(S("productprice")).asFloat(), 100);
}

TEST_F(InvoiceExportsTest, InvoiceXmlPriceElementsByType)
{
    // The type decides both the word in invoicetype and which price elements an item carries, so
    // each row pairs a type letter with the two results.
    struct Case
    {
        const char *type;
        const char *word;
        const char *item1; // the price elements of the first item
    };
    // Type M shows 1.80 as the second price, 1.5 * (1 + 20 / 100), whereas K, N and O show the
    // stored 1.70. Type U has neither a word nor price elements, so its item closes right after
    // the margin type.
    const Case cases[] = {
        // An invoice without partner, address and payment row: the sixteen details and the warehouse.
        {"R", "invoice",
         "<productprice>1.50</productprice><productitemvalue>3.75</productitemvalue>"
         "<productcostvalue>0.25</productcostvalue><productmarginevalue>12.345</productmarginevalue>"},
        {"K", "receipt",
         "<productprice>1.50</productprice><productprice2>1.70</productprice2><productitemvalue>3.75</productitemvalue>"
         "<productcostvalue>0.25</productcostvalue><productmarginevalue>12.345</productmarginevalue>"
         "<productintaxpercent>10.00</productintaxpercent>"},
        {"N", "pricechange",
         "<productprice>1.50</productprice><productprice2>1.70</productprice2><productitemvalue>3.75</productitemvalue>"
         "<productmarginevalue>12.345</productmarginevalue><productintaxpercent>10.00</productintaxpercent>"},
        {"O", "inventory",
         "<productprice>1.50</productprice><productprice2>1.70</productprice2><productitemvalue>3.75</productitemvalue>"},
        {"M", "retail",
         "<productprice>1.50</productprice><productprice2>1.80</productprice2><productitemvalue>3.75</productitemvalue>"
         "<productcostvalue>0.25</productcostvalue><productmarginevalue>12.345</productmarginevalue>"},
        {"U", "", ""},
        {"T", "prod.less",
         "<productprice>1.50</productprice><productitemvalue>3.75</productitemvalue>"
         "<productcostvalue>0.25</productcostvalue><productmarginevalue>12.345</productmarginevalue>"},
    };
    for (const Case &c : cases) {
        makeDocument(c.type, false);
        const QString text = xml();
        // The expected text runs from the XML header to the end of the first item; the rest is
        // checked by its closing tags. Without a partner, address or payment row, details closes
        // directly after the warehouse, with no empty elements for them.
        const QString expectedStart = S(kHead) + S(kFixedDetails).arg(S(c.word)) + S("</details><items>")
                                    + S(kItemStart1) + S(c.item1) + S("</item>");
        EXPECT_EQ(text.left(expectedStart.size()).toStdString(), expectedStart.toStdString()) << c.type;
        EXPECT_TRUE(text.endsWith(S("</item>") + S(kTail))) << c.type;
    }
}

TEST_F(InvoiceExportsTest, InvoiceXmlNumbersAndEdgeValues)
{
    makeDocument("M", false);
    // A retail item at 100 with 20 % tax carries 120 as its second price; nine decimals stay.
    const QString text = xml();
    EXPECT_TRUE(text.contains(S("<productprice>100.00</productprice><productprice2>120.00</productprice2>")));
    // The doubled backslashes leave \t and \n for the database to interpret, so the stored name
    // holds a real tab and a real line break, as the read-back value below shows.
    db().exec(S("UPDATE documentitem SET productname = 'Ћирилица\\tи ред\\nдаље' WHERE documentitemid = 1"));
    // Without this reopening the module would still work with the items loaded before the update.
    dm->OpenDocumentData(10);
    const QString edited = xml();
    // Letters windows-1250 lacks and line breaks travel as references: the file stays one line
    // and the name comes back whole.
    EXPECT_FALSE(edited.contains(QLatin1Char('\n')));
    EXPECT_TRUE(pel::fitsCodePage(edited, 1250));
    TVIFParser parser;
    parser.SetXMLData(pel::fromCodePage(pel::toCodePage(edited, 1250), 1250));
    parser.InvoiceItemDS->first();
    EXPECT_EQ(parser.InvoiceItemDS->fieldByName(S("productname")).asString(), S("Ћирилица\tи ред\nдаље"));

    // A document without items, a receiving warehouse of a transfer, a return; missing dates stay empty.
    db().exec(S("DELETE FROM documentitem"));
    db().exec(S("UPDATE document SET documenttype = 'I', inwarehouseid = 2, docreturn = 'y', valutedate = NULL"));
    dm->OpenDocumentData(10);
    const QString transfer = xml();
    EXPECT_TRUE(transfer.contains(S("<valutedate></valutedate>")));
    EXPECT_TRUE(transfer.contains(S("<docreturn>y</docreturn><warehousename>Centrala</warehousename>"
                                    "<inwarehousename>Prodavnica &lt;2&gt;</inwarehousename></details>")));
    EXPECT_TRUE(transfer.endsWith(S("<items></items></vendrelinvoice>")));
}

TEST_F(InvoiceExportsTest, InvoiceXmlNeedsAnOpenDocument)
{
    // No document was opened in this test, so the export has to raise an error with this text
    // instead of returning an XML without data.
    EXPECT_EQ(errorOf([this] { xml(); }), "Nijedan dokument nije otvoren.");
}

// ---------------------------------------------------------------------------------------------
// Central register's list

TEST_F(InvoiceExportsTest, InvoiceListJsonBytes)
{
    // An empty list still gives the opening and closing brackets with both line ends. The line
    // ends are \n\r, in that order, throughout the output.
    EXPECT_EQ(dm->GetJSONInvoices().toUtf8(), QByteArray("[\n\r\n\r]"));

    pel::MemTable &t = *dm->CRFCDS;
    // PartnerName and Lifetime are filled in although the expected text has no trace of them: they
    // stay out of the list.
    const auto add = [&t](const char *debtor, const char *number, const QDate &date, double amount, const QVariant &comment) {
        t.append();
        t.fieldByName(S("PartnerName")).setValue(S("Škola"));
        t.fieldByName(S("DebtorCompanyNumber")).setValue(S(debtor));
        t.fieldByName(S("InvoiceNumber")).setValue(S(number));
        t.fieldByName(S("IssueDate")).setValue(date);
        t.fieldByName(S("Amount")).setValue(amount);
        t.fieldByName(S("Lifetime")).setValue(30);
        t.fieldByName(S("Comments")).setValue(comment);
        t.post();
    };
    // The quote and the backslash in the debtor number must each gain a backslash. The empty
    // comment leaves out the Comments element, and with it the comma after the amount.
    add("12\"34\\5", "1/26", QDate(2026, 1, 5), 1234.5, QString());
    add("67890", "2/26", QDate(2026, 12, 31), -0.5, S("Rok \"30\" dana"));
    // Starting from the last row shows that the list is built from the first one; the cursor is on
    // row 1 afterwards.
    t.last();
    const QByteArray expected =
        "[\n\r"
        "{\n\r\"DebtorCompanyNumber\": \"12\\\"34\\\\5\",\n\r\"InvoiceNumber\": \"1/26\",\n\r"
        "\"IssueDate\": \"2026-01-05\",\n\r\"Amount\": 1234.50\n\r}"
        ",\n\r"
        "{\n\r\"DebtorCompanyNumber\": \"67890\",\n\r\"InvoiceNumber\": \"2/26\",\n\r"
        "\"IssueDate\": \"2026-12-31\",\n\r\"Amount\": -0.50,\n\r\"Comments\": \"Rok \\\"30\\\" dana\"\n\r}"
        "\n\r]";
    EXPECT_EQ(dm->GetJSONInvoices().toUtf8(), expected);
    EXPECT_EQ(t.recNo(), 1);
}

// ---------------------------------------------------------------------------------------------
// Partner look-ups

TEST_F(InvoiceExportsTest, PartnerDataAndAddress)
{
    // The look-ups write into the caller's variables. Filling these with "old" beforehand makes it
    // possible to tell untouched values from cleared ones.
    QStringList v(12, S("old"));
    const auto partner = [this, &v] {
        dm->GetPartnerData(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
    };
    QString address = S("old"), zip = S("old"), city = S("old");
    const auto delivery = [&] { dm->GetPartnerAddressData(address, zip, city); };

    // A document without a partner or address leaves the caller's values as they were.
    makeDocument("R", false);
    partner();
    delivery();
    EXPECT_EQ(v, QStringList(12, S("old")));
    EXPECT_EQ(address, S("old"));

    makeDocument("R", true);
    partner();
    delivery();
    EXPECT_EQ(v, (QStringList{S("Kupac & <Sinovi>"), S("Ulica \"1\""), S("11000"), S("Beograd"), S("101"), S("0789"),
                              S("k@x.rs"), S("011/1"), S("011/2"), S("Pera"), S("Opis"), S("JBKJS 7")}));
    EXPECT_EQ((QStringList{address, zip, city}), (QStringList{S("Magacinska 1"), S("21000"), S("Novi Sad")}));

    // The open document still refers to partner 5 and address 3, but their rows are gone. Here the
    // values are cleared, unlike the case without a partner, so data of an earlier partner cannot
    // remain in them.
    db().exec(S("DELETE FROM partner"));
    db().exec(S("DELETE FROM partneraddress"));
    partner();
    delivery();
    EXPECT_EQ(v, QStringList(12, QString()));
    EXPECT_EQ((QStringList{address, zip, city}), QStringList(3, QString()));
}

TEST_F(InvoiceExportsTest, PartnerBankAccountPrefersTheBank)
{
    // Partner 5 has two accounts that begin with 160, to show which one wins. Partner 6 has
    // accounts but no partner row, and partner 7 has nothing at all.
    db().exec(S("INSERT INTO bankaccount (bankaccountid, partnerid, account) VALUES"
                " (1, 5, '205-1-11'), (2, 5, '160-2-22'), (3, 5, '160-3-33'), (4, 5, '310-4-44'), (5, 6, '170-5-55')"));
    struct Case
    {
        int partner;
        const char *prefix;
        const char *account;
    };
    // The choice goes in three steps: the last account with the wanted prefix, otherwise the
    // partner's first account, otherwise an empty string.
    const Case cases[] = {
        {5, "160", "160-3-33"}, // the last account at that bank
        {5, "310", "310-4-44"},
        {5, "999", "205-1-11"}, // no account there: the first one
        {6, "160", "170-5-55"},
        {7, "160", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dm->GetPartnerBankAccount(c.partner, S(c.prefix)), S(c.account)) << c.partner << c.prefix;
}

// ---------------------------------------------------------------------------------------------
// Payment orders

TEST(ExchangeNumbers, PatternsOfTheFiles)
{
    // Quantities get three decimals and percentages two. Amounts get at least two but keep further
    // digits, so 1.5 becomes 1.50 while 1.123456789 stays whole. The decimal sign is a point and
    // thousands are not separated.
    EXPECT_EQ(ExchangeQuantity(2.5), S("2.500"));
    EXPECT_EQ(ExchangeAmount(1.5), S("1.50"));
    EXPECT_EQ(ExchangeAmount(1.123456789), S("1.123456789"));
    EXPECT_EQ(ExchangeAmount(-1234567.125), S("-1234567.125"));
    EXPECT_EQ(ExchangeAmount(100 * (1 + 20.0 / 100)), S("120.00"));
    EXPECT_EQ(ExchangePercent(20), S("20.00"));
    EXPECT_EQ(ExchangeDate(QDate(2025, 3, 5)), S("05032025"));
    // A null date becomes an empty text, which is how a document without a value date ends up with
    // an empty valutedate element.
    EXPECT_EQ(ExchangeDate(QDate()), QString());
    EXPECT_EQ(InvoiceTypeWord(S("G")), S("prod.more"));
    // A letter without a type word gives an empty string, not an error.
    EXPECT_EQ(InvoiceTypeWord(S("Q")), QString());
}

TEST(PaymentOrderText, TransliterationAndFitting)
{
    // Đ becomes Dj and đ becomes dj, so the text can grow: eight letters of Đorđević turn into
    // ten. Other characters, such as commas and ampersands, pass through unchanged.
    EXPECT_EQ(Convert1250To1252(S("Đorđević Žarko, Čačak, Šabac, ćuprija, žito, š")),
              S("Djordjevic Zarko, Cacak, Sabac, cuprija, zito, s"));
    EXPECT_EQ(TInvoiceDM::Convert1250To1252(S("Ćirić & Co")), S("Ciric & Co"));
    // With true the text stays at the left and is filled up on the right; with false the filling
    // goes in front, as zeros do for numbers. Text that is too long keeps its beginning and loses
    // its end.
    EXPECT_EQ(FitText(S("abc"), 5, true), S("abc  "));
    EXPECT_EQ(FitText(S("abc"), 5, false, QLatin1Char('0')), S("00abc"));
    EXPECT_EQ(FitText(S("abcdef"), 4, true), S("abcd"));
    EXPECT_EQ(FitText(S(""), 2, true), S("  "));
}

TEST_F(InvoiceExportsTest, HalcomFileBytes)
{
    // The name is transliterated before it is cut to 35 places. Cutting first would keep "radnja",
    // and the two letters gained from Đ and đ would then make the field 37 wide and shift the ones
    // after it.
    addOrder(S("Đorđević Žarko preduzetnička radnja za promet"), S("Čačak"), S("Račun 1/26 & <ostalo>"), 1234.5);
    addOrder(S("Firma"), S("Beograd\r\n"), S("Uplata\r\nlažna linija"), 0.29, S("205000000000000111"));
    // The amount is written in hundredths, padded with zeros to 13 digits: 1234.5 becomes
    // 0000000123450. The {gap} mark stands where the two formats differ.
    const QString line1 =
        S("160000000000012345") + S("Djordjevic Zarko preduzetnicka radn") + S("Cacak     ") + S("0")
        + QString(25, QLatin1Char(' ')) + S("Racun 1/26 & <ostalo>               ") + S("00000") + S("{gap}")
        + S("221") + S("  ") + S("0000000123450") + S("97") + S("12-345                 ") + S("090326") + S("01\r\n");
    // Line breaks inside a value would start a new order: they go out as blanks.
    const QString line2 =
        S("205000000000000111") + S("Firma                              ") + S("Beograd   ") + S("0")
        + QString(25, QLatin1Char(' ')) + S("Uplata  lazna linija                ") + S("00000") + S("{gap}")
        + S("221") + S("  ") + S("0000000000029") + S("97") + S("12-345                 ") + S("090326") + S("01\r\n");
    // The old format has a blank before the pay code, the new one none.
    const auto lines = [&](const char *gap) {
        return pel::toCodePage(QString(line1).replace(S("{gap}"), S(gap)) + QString(line2).replace(S("{gap}"), S(gap)), 1250);
    };
    dm->PaymentErrandsCDS->last();

    const QString oldName = dm->EBankHalcomExport(folder(), S("Firma"), S("Adresa"), S("Mesto"), S("160-1-11"), S("x"), false);
    // The time in the name is 103016, one second after the fixed clock's 103015. The last number
    // tells apart files made within the same second.
    EXPECT_EQ(oldName, folder() + S("N09032026_103016_1.txt"));
    EXPECT_EQ(bytes(readFile(oldName)), bytes(lines(" ")));
    // In the old format a line is an 18-character account and 164 further characters, so with \r
    // at index 182 the line feed is at 183. The new format has one character fewer.
    EXPECT_EQ(lines(" ").indexOf('\n'), 18 + 164 + 1);
    EXPECT_EQ(dm->PaymentErrandsCDS->recNo(), 1);

    // The same second again: a new file beside the first, which stays as it was.
    const QString newName = dm->EBankHalcomExport(folder(), {}, {}, {}, {}, {}, true);
    EXPECT_EQ(newName, folder() + S("N09032026_103016_2.txt"));
    EXPECT_EQ(bytes(readFile(newName)), bytes(lines("")));
    EXPECT_EQ(bytes(readFile(oldName)), bytes(lines(" ")));

    // Read back: each line's fields at their places.
    const QList<QByteArray> read = readFile(newName).split('\n');
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0).mid(18, 35).trimmed(), QByteArray("Djordjevic Zarko preduzetnicka radn"));
    // The widths of the fields before the amount add up to 135. There is no gap to count here,
    // since this file has the new format.
    EXPECT_EQ(read.at(0).mid(18 + 35 + 10 + 1 + 25 + 36 + 5 + 3 + 2, 13), QByteArray("0000000123450"));
    EXPECT_EQ(read.at(1).size(), 18 + 163 + 1);
}

TEST_F(InvoiceExportsTest, HalcomRefusesAmountsThatDoNotFit)
{
    addOrder(S("Prvi"), S("Niš"), S("Račun"), 100);
    // In hundredths 1e11 needs 14 digits and the field holds 13. The whole export is refused,
    // including the valid first order, and the message names the order by its position and
    // recipient.
    addOrder(S("Veliki Dug"), S("Niš"), S("Račun"), 1e11);
    EXPECT_EQ(errorOf([this] { dm->EBankHalcomExport(folder(), {}, {}, {}, {}, {}, false); }),
              "Nalog br. 2 (primalac \"Veliki Dug\"): iznos 100.000.000.000,00 je veći od najvećeg iznosa koji nalog "
              "može da primi (99.999.999.999,99). Nalozi nisu upisani.");
    dm->PaymentErrandsCDS->last();
    dm->PaymentErrandsCDS->edit();
    dm->PaymentErrandsCDS->fieldByName(S("value")).setValue(-5.0);
    dm->PaymentErrandsCDS->post();
    EXPECT_EQ(errorOf([this] { dm->EBankHalcomExport(folder(), {}, {}, {}, {}, {}, false); }),
              "Nalog br. 2 (primalac \"Veliki Dug\"): iznos -5,00 nije ispravan iznos za plaćanje. Nalozi nisu upisani.");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The largest amount the field holds is written.
    dm->PaymentErrandsCDS->edit();
    dm->PaymentErrandsCDS->fieldByName(S("value")).setValue(99999999999.99);
    dm->PaymentErrandsCDS->post();
    const QString name = dm->EBankHalcomExport(folder(), {}, {}, {}, {}, {}, false);
    // The two blanks are the field in front of the amount, so the match shows that 13 nines fill
    // the amount field exactly and push nothing aside.
    EXPECT_TRUE(readFile(name).contains("  9999999999999"));
}

TEST_F(InvoiceExportsTest, HalcomWithoutOrdersOrFolder)
{
    // No folder set: nothing written, nothing raised.
    EXPECT_EQ(dm->EBankHalcomExport(QString(), {}, {}, {}, {}, {}, false), QString());
    EXPECT_TRUE(dm->EBankSAGAExport(QString(), {}, {}, {}, {}, {}, {}, {}, {}).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // No orders: an empty Halcom file, no SAGA file.
    const QString name = dm->EBankHalcomExport(folder(), {}, {}, {}, {}, {}, false);
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_EQ(QFileInfo(name).size(), 0);
    EXPECT_TRUE(dm->EBankSAGAExport(folder(), {}, {}, {}, {}, {}, {}, {}, {}).isEmpty());
    // A folder that does not exist: the message names the file.
    const QString missing = dir.path() + S("/nema/");
    // Calling rfind with position 0 tests whether the message begins with this text; whatever
    // follows it, such as a reason for the failure, is not compared.
    EXPECT_EQ(errorOf([&] { dm->EBankHalcomExport(missing, {}, {}, {}, {}, {}, false); }).rfind(
                  ("Datoteka \"" + missing + "N09032026_103016_1.txt\" ne može da se upiše").toStdString(), 0),
              0u);
}

TEST_F(InvoiceExportsTest, SagaFilesBytes)
{
    // The three amounts lie below, exactly at and just above 200000, the border at which the
    // priority changes.
    addOrder(S("Đorđević Žarko"), S("Čačak"), S("Račun 1/26 & <ostalo>"), 1234.5);
    addOrder(S("Firma \"A\""), S("Niš"), S("Uplata"), 200000);
    addOrder(S("Velika firma"), S("Beograd"), S("Oprema"), 200000.01);
    const QStringList names = dm->EBankSAGAExport(folder(), S("07654321"), S("Naša firma & Co"), S("Adresa 1"),
                                                  S("Šid"), S("160-1-11"), S("85"), S("10"), S("x"));
    // Each order gets its own file and its own second. The last one has the clock's time, 103015,
    // and the earlier ones count back from it, so three orders start at 103013.
    ASSERT_EQ(names, (QStringList{folder() + S("N09032026_103013_1.xml"), folder() + S("N09032026_103014_1.xml"),
                                  folder() + S("N09032026_103015_1.xml")}));
    // Recipient and description are transliterated, while the payer's own name and city keep their
    // letters, as Naša and Šid show. There is no XML declaration, so a reader has to know that the
    // bytes are in code page 1250.
    const QString expected1 = S(
        "<Nalog><Data><SifraProizvodaCORE>501</SifraProizvodaCORE><TransakcijaID/><PlacanjeID/><DatumPrijema/>"
        "<RedniBrojNaloga>1</RedniBrojNaloga><MaticniBrojNalogodavca>07654321</MaticniBrojNalogodavca>"
        "<VasBrojNaloga></VasBrojNaloga><SifraPlacanja>221</SifraPlacanja>"
        "<SvrhaDoznake>Racun 1/26 &amp; &lt;ostalo&gt;</SvrhaDoznake><SifraValute>941</SifraValute>"
        "<Iznos>1234.50</Iznos><DatumValute>09.03.2026</DatumValute><DatumValuteDo>09.03.2026</DatumValuteDo>"
        "<RacunNalogodavca>160-1-11</RacunNalogodavca><RacunKorisnika>160000000000012345</RacunKorisnika>"
        "<ModelNalogodavca></ModelNalogodavca><PozivNaBrojNalogodavca></PozivNaBrojNalogodavca>"
        "<ModelKorisnika>97</ModelKorisnika><PozivNaBrojKorisnika>12-345</PozivNaBrojKorisnika>"
        "<NazivNalogodavca>Naša firma &amp; Co</NazivNalogodavca><MestoNalogodavca>Šid</MestoNalogodavca>"
        "<NazivKorisnika>Djordjevic Zarko</NazivKorisnika><MestoKorisnika>Cacak</MestoKorisnika>"
        "<BrojGrupnogNaloga/><BrojZbirnogNaloga/><Status/><Prioritet>85</Prioritet></Data><Potpisi></Potpisi></Nalog>");
    EXPECT_EQ(bytes(readFile(names.at(0))), bytes(pel::toCodePage(expected1, 1250)));

    // Exactly 200,000 keeps the normal priority; above it the large-amount one.
    const auto readBack = [](const QString &name) {
        // The reader is given decoded text, because the file itself does not state its encoding.
        QXmlStreamReader reader(pel::fromCodePage(readFile(name), 1250));
        QHash<QString, QString> values;
        while (!reader.atEnd()) {
            reader.readNext();
            // Nalog and Data contain other elements, on which readElementText would stop with an
            // error, so they are skipped. For the rest, the reader ends on the closing tag of the
            // same name, so the key is right whichever argument is evaluated first.
            if (reader.isStartElement() && reader.name() != QLatin1String("Nalog") && reader.name() != QLatin1String("Data")
                && reader.name() != QLatin1String("Potpisi"))
                values.insert(reader.name().toString(), reader.readElementText());
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        return values;
    };
    const auto second = readBack(names.at(1));
    EXPECT_EQ(second.value(S("Iznos")), S("200000.00"));
    EXPECT_EQ(second.value(S("Prioritet")), S("85"));
    EXPECT_EQ(second.value(S("NazivKorisnika")), S("Firma \"A\""));
    EXPECT_EQ(second.value(S("MestoKorisnika")), S("Nis"));
    const auto third = readBack(names.at(2));
    EXPECT_EQ(third.value(S("Iznos")), S("200000.01"));
    EXPECT_EQ(third.value(S("Prioritet")), S("10"));
    EXPECT_EQ(dm->PaymentErrandsCDS->recNo(), 1);

    // Again in the same second: three more files, the first three untouched.
    const QStringList again = dm->EBankSAGAExport(folder(), S("07654321"), S("Naša firma & Co"), {}, S("Šid"),
                                                  S("160-1-11"), S("85"), S("10"), {});
    EXPECT_EQ(again.at(0), folder() + S("N09032026_103013_2.xml"));
    EXPECT_EQ(again.at(2), folder() + S("N09032026_103015_2.xml"));
    EXPECT_EQ(readFile(names.at(0)), readFile(again.at(0)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);

    // An order that cannot be paid stops the export before any file is written.
    addOrder(S("Povraćaj"), S("Niš"), S("Greška"), -1);
    EXPECT_EQ(errorOf([this] { dm->EBankSAGAExport(folder(), {}, {}, {}, {}, {}, {}, {}, {}); }),
              "Nalog br. 4 (primalac \"Povraćaj\"): iznos -1,00 nije ispravan iznos za plaćanje. Nalozi nisu upisani.");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
}

TEST_F(InvoiceExportsTest, FailedWritesLeaveNoOrders)
{
    // The second order's file does not reach the disk: the first one, already written, goes
    // again, so repeating the export cannot pay it twice; nothing half-written stays behind.
    addOrder(S("Prvi"), S("Niš"), S("Račun"), 100);
    // The long description pushes the second SAGA file over 2048 bytes. In a Halcom line it is cut
    // to 36 characters, so there the number of lines decides the size.
    addOrder(S("Drugi"), S("Niš"), QString(4000, QLatin1Char('x')), 200);
    {
        // The block ends the life of both limit objects before the folder is examined.
        torvane::test::FileSizeLimit full(2048);
        EXPECT_EQ(errorOf([this] { dm->EBankSAGAExport(folder(), {}, {}, {}, {}, {}, {}, {}, {}); })
                      .rfind(("Datoteka \"" + folder() + "N09032026_103015_1.xml\" ne može da se upiše").toStdString(), 0),
                  0u);
        // Two lines of 184 bytes, line ends included, make 368, so the Halcom file passes 300
        // bytes within its second order.
        torvane::test::FileSizeLimit tiny(300);
        EXPECT_FALSE(errorOf([this] { dm->EBankHalcomExport(folder(), {}, {}, {}, {}, {}, false); }).empty());
    }
    // Hidden files are listed too, so that a temporary file left behind by a failed write would
    // also be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
