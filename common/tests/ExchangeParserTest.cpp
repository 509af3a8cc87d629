// The exchange readers on hand-made files in the layout the document module writes: one line,
// windows-1250, escaped values, dates "ddmmyyyy".
#include <QElapsedTimer>
#include <cmath>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "exchange/ExchangeXml.h"
#include "exchange/VEFParserUnit.h"
#include "exchange/VIFParserUnit.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/MemTable.h"

namespace {

// Content of the details element. The dates are a parameter because the date tests swap all three
// at once; the partner name carries escaped characters so that reading and writing both have to
// handle them.
QString details(const QString &dates = QStringLiteral("<date>05032009</date><valutedate>20032009</valutedate>"
                                                       "<issuedate>05032009</issuedate>"))
{
    return QStringLiteral("<number>R-17/2009</number>") + dates
         + QStringLiteral("<currency>RSD</currency><inputcurrency></inputcurrency><invoicetype>invoice</invoicetype>"
                          "<comment>Isporuka 'hitno'</comment><companyname>Torvane d.o.o.</companyname>"
                          "<companycode>100200300</companycode><companyaddress>Glavna 1</companyaddress>"
                          "<companyzip>11000</companyzip><companycity>Beograd</companycity>"
                          "<companyphone>011/123-456</companyphone><companyaccount>160-1-11</companyaccount>"
                          "<docreturn>n</docreturn><warehousename>Glavni magacin</warehousename>"
                          "<partnername>Šumadija &amp; &lt;Sinovi&gt; &quot;Čačak&quot;</partnername>"
                          "<partnercode>PC-1</partnercode><partneraddress>Žička 5</partneraddress>"
                          "<partnerzip>32000</partnerzip><partnercity>Čačak</partnercity>");
}

// Two lines that differ on purpose. The first has 2.500 x 1.50 = 3.75 and a margin with nine
// decimals; the second has 10 x 100.00 less 5 percent = 950.00, with an empty barcode and empty
// type elements, which must be accepted.
QString items()
{
    return QStringLiteral(
        "<item><productcode>P1</productcode><productbarcode>8600001</productbarcode><productname>Đak sveska</productname>"
        "<productunit>kom</productunit><productquantity>2.500</productquantity><producttaxpercent>20.00</producttaxpercent>"
        "<productcosttype>p</productcosttype><productrebatevalue>0.00</productrebatevalue><productrebatetype>p</productrebatetype>"
        "<productspecialrebatevalue>1.25</productspecialrebatevalue><productspecialrebatetype>p</productspecialrebatetype>"
        "<productmarginetype>p</productmarginetype><productprice>1.50</productprice>"
        "<productitemvalue>3.75</productitemvalue><productcostvalue>0.00</productcostvalue>"
        "<productmarginevalue>0.123456789</productmarginevalue></item>"
        "<item><productcode>P2</productcode><productbarcode></productbarcode><productname>Olovka</productname>"
        "<productunit>kom</productunit><productquantity>10.000</productquantity><producttaxpercent>10.00</producttaxpercent>"
        "<productcosttype></productcosttype><productrebatevalue>5.00</productrebatevalue><productrebatetype>p</productrebatetype>"
        "<productspecialrebatevalue>0.00</productspecialrebatevalue><productspecialrebatetype></productspecialrebatetype>"
        "<productmarginetype></productmarginetype><productprice>100.00</productprice>"
        "<productitemvalue>950.00</productitemvalue><productcostvalue>0.00</productcostvalue>"
        "<productmarginevalue>0.00</productmarginevalue></item>");
}

// Puts the two parts into a complete invoice. The result is a QString, so the declared
// windows-1250 becomes true only when a caller encodes the text with toCodePage.
QString invoiceXml(const QString &detailText = details(), const QString &itemText = items())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>"
                          "<vendrelinvoice version=\"1.1\"><details>")
         + detailText + QStringLiteral("</details><items>") + itemText + QStringLiteral("</items></vendrelinvoice>");
}

// Returns the path only after the QFile has gone out of scope, which flushes and closes it, so the
// caller can open the file at once.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Every value of every row of a table, in order.
QList<QVariantList> rowsOf(pel::DataSet &ds)
{
    QList<QVariantList> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < ds.fieldCount(); ++f)
            row << ds.valueAt(r, f);
        rows << row;
    }
    return rows;
}

// Follows a file from windows-1250 bytes into the parser's two tables: one record for the details
// and one for each item.
TEST(ExchangeParser, ReadsAnInvoiceFileOfTheWriter)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("r17.xml"), pel::toCodePage(invoiceXml(), 1250));
    TVIFParser parser;
    parser.LoadInvoice(path);

    pel::MemTable &d = *parser.InvoiceDetailDS;
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.fieldByName(QStringLiteral("number")).asString(), QStringLiteral("R-17/2009"));
    // The table keeps a date as its eight characters; turning it into a real date is a separate
    // step, shown at the end of this test.
    EXPECT_EQ(d.fieldByName(QStringLiteral("date")).asString(), QStringLiteral("05032009"));
    EXPECT_EQ(d.fieldByName(QStringLiteral("partnername")).asString(),
              QStringLiteral("Šumadija & <Sinovi> \"Čačak\""));
    EXPECT_EQ(d.fieldByName(QStringLiteral("comment")).asString(), QStringLiteral("Isporuka 'hitno'"));
    EXPECT_EQ(d.fieldByName(QStringLiteral("partnercity")).asString(), QStringLiteral("Čačak"));
    EXPECT_EQ(d.fieldByName(QStringLiteral("docreturn")).asString(), QStringLiteral("n"));
    // The table has its full set of fields whatever the file holds: an element that is absent
    // leaves its field there, reading as an empty text.
    EXPECT_EQ(d.fieldByName(QStringLiteral("partneraddressaddress")).asString(), QString()); // not in the file
    EXPECT_EQ(d.fieldByName(QStringLiteral("relateddocumentnumber")).asString(), QString());

    pel::MemTable &i = *parser.InvoiceItemDS;
    ASSERT_EQ(i.recordCount(), 2);
    i.first();
    EXPECT_EQ(i.fieldByName(QStringLiteral("productname")).asString(), QStringLiteral("Đak sveska"));
    EXPECT_DOUBLE_EQ(i.fieldByName(QStringLiteral("productquantity")).asFloat(), 2.5);
    EXPECT_DOUBLE_EQ(i.fieldByName(QStringLiteral("productprice")).asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(i.fieldByName(QStringLiteral("productmarginevalue")).asFloat(), 0.123456789);
    // An amount without an element stays null and does not turn into 0, so "not given" can be told
    // from a real zero.
    EXPECT_TRUE(i.fieldByName(QStringLiteral("productprice2")).isNull()) << "not written for an invoice";
    i.next();
    EXPECT_EQ(i.fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("P2"));
    EXPECT_DOUBLE_EQ(i.fieldByName(QStringLiteral("productitemvalue")).asFloat(), 950.0);

    EXPECT_EQ(TVIFParser::DecodeDateString(d.fieldByName(QStringLiteral("valutedate")).asString()).date(),
              QDate(2009, 3, 20));
}

TEST(ExchangeParser, TextHandedOverIgnoresItsEncodingDeclaration)
{
    // The till wizard hands each invoice of a multi-invoice file over as text, without a declaration.
    TVIFParser parser;
    // The text is already decoded, while its first line still says windows-1250. If the parser
    // followed that line, the letters of "Čačak" would be decoded a second time and spoilt.
    parser.SetXMLData(invoiceXml());
    EXPECT_EQ(parser.InvoiceDetailDS->fieldByName(QStringLiteral("partnercity")).asString(), QStringLiteral("Čačak"));
    const QString child = QStringLiteral("<vendrelinvoice version=\"1.1\"><details>") + details()
                        + QStringLiteral("</details><items></items></vendrelinvoice>");
    // The same parser is used again: the new text replaces the earlier rows, so there is one
    // detail record and not two, and an empty items element gives no item rows.
    parser.SetXMLData(child);
    EXPECT_EQ(parser.InvoiceDetailDS->recordCount(), 1);
    EXPECT_EQ(parser.InvoiceItemDS->recordCount(), 0);
}

// Goes from text to tables, to a file and back to tables, comparing the bytes in between with the
// layout and the rows at the end with each other.
TEST(ExchangeParser, SavingAndReadingAgainGivesTheSameRows)
{
    QTemporaryDir dir;
    TVIFParser first;
    first.SetXMLData(invoiceXml(details() + QStringLiteral("<relateddocumentnumber>E-3</relateddocumentnumber>")));
    // A character windows-1250 lacks must survive too.
    first.InvoiceDetailDS->edit();
    // The Cyrillic word has no place in windows-1250, and a plain conversion would turn it into
    // question marks. It is put in through the table, so it is the writer that has to find a form
    // for it.
    first.InvoiceDetailDS->fieldByName(QStringLiteral("comment")).setValue(QStringLiteral("Жито & so"));
    first.InvoiceDetailDS->post();

    const QString path = dir.filePath(QStringLiteral("again.xml"));
    first.SaveInvoice(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?><vendrelinvoice version=\"1.1\"><details><number>"));
    EXPECT_FALSE(bytes.contains('\n'));
    // The bytes are those of windows-1250: 8A is Š, C8 is Č and E8 is č. The literal is cut after
    // each hex escape that is followed by "a", since "a" is a hex digit too and would be taken
    // into the escape.
    EXPECT_TRUE(bytes.contains("\x8Aumadija &amp; &lt;Sinovi&gt; &quot;\xC8" "a\xE8" "ak&quot;"));
    // The quantity came in as 2.500 and goes out as 2.50: the number is written afresh and not
    // copied from the source text. The margin on the next line keeps its nine decimals.
    EXPECT_TRUE(bytes.contains("<productquantity>2.50</productquantity>"));
    EXPECT_TRUE(bytes.contains("<productmarginevalue>0.123456789</productmarginevalue>"));

    TVIFParser second;
    second.LoadInvoice(path);
    EXPECT_EQ(second.InvoiceDetailDS->fieldByName(QStringLiteral("comment")).asString(), QStringLiteral("Жито & so"));
    EXPECT_EQ(rowsOf(*second.InvoiceDetailDS).value(0).mid(0, 28), rowsOf(*first.InvoiceDetailDS).value(0).mid(0, 28));
    EXPECT_EQ(rowsOf(*second.InvoiceItemDS).size(), 2);
    // Takes the rows by value, so the last column is cut from a copy.
    auto dataOnly = [](QList<QVariantList> rows) {
        for (QVariantList &r : rows)
            r.removeLast(); // the link key differs between two parsers
        return rows;
    };
    EXPECT_EQ(dataOnly(rowsOf(*second.InvoiceItemDS)), dataOnly(rowsOf(*first.InvoiceItemDS)));
    // Both texts come from the writer, so this also covers the order of the elements and the form
    // of the numbers.
    EXPECT_EQ(second.GetXMLData(), first.GetXMLData());
}

// An item still being edited must not be lost on saving. Asking for the XML posts it first, which
// is why the table itself also counts three records afterwards.
TEST(ExchangeParser, PendingEditsAndNewLinesAreWritten)
{
    TVIFParser parser;
    parser.SetXMLData(invoiceXml());
    parser.InvoiceItemDS->append();
    parser.InvoiceItemDS->fieldByName(QStringLiteral("productcode")).setValue(QStringLiteral("P3"));
    parser.InvoiceItemDS->fieldByName(QStringLiteral("productquantity")).setValue(1.0);
    // not posted: GetXMLData posts it
    const QString xml = parser.GetXMLData();
    EXPECT_TRUE(xml.contains(QStringLiteral("<productcode>P3</productcode>")));
    EXPECT_EQ(parser.InvoiceItemDS->recordCount(), 3);

    // Most fields of the new line were left unset, so reading the text back also shows that the
    // writer's form for unset fields is one the reader accepts.
    TVIFParser reread;
    reread.SetXMLData(xml);
    EXPECT_EQ(reread.InvoiceItemDS->recordCount(), 3);
}

// One parser serves all cases. It starts with a good invoice, so each refused text can be checked
// for leaving both tables as they were, which requires the dates to be checked before any row is
// replaced.
TEST(ExchangeParser, AGarbledDateMakesTheFileInvalidAnEmptyOneStaysEmpty)
{
    TVIFParser parser;
    parser.SetXMLData(invoiceXml());
    // Each entry replaces the whole group of dates and spoils one of them. Length alone does not
    // catch them all: "05.03.09" and the run of blanks are eight characters long, and 31022009 is
    // all digits but names 31 February. The last entry shows that the check covers the issue date
    // as well as the document date.
    const struct
    {
        const char *what;
        QString dates;
    } cases[] = {
        {"impossible date", QStringLiteral("<date>31022009</date><valutedate>20032009</valutedate><issuedate>05032009</issuedate>")},
        {"seven digits", QStringLiteral("<date>5032009</date><valutedate>20032009</valutedate><issuedate>05032009</issuedate>")},
        {"letters", QStringLiteral("<date>05o32009</date><valutedate>20032009</valutedate><issuedate>05032009</issuedate>")},
        {"with dots", QStringLiteral("<date>05.03.09</date><valutedate>20032009</valutedate><issuedate>05032009</issuedate>")},
        {"blanks only", QStringLiteral("<date>        </date><valutedate>20032009</valutedate><issuedate>05032009</issuedate>")},
        {"garbled issue date", QStringLiteral("<date>05032009</date><valutedate>20032009</valutedate><issuedate>00002009</issuedate>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(parser.SetXMLData(invoiceXml(details(c.dates))), pel::Error);
        // The tables keep the earlier invoice.
        EXPECT_EQ(parser.InvoiceDetailDS->recordCount(), 1);
        EXPECT_EQ(parser.InvoiceDetailDS->fieldByName(QStringLiteral("date")).asString(), QStringLiteral("05032009"));
        EXPECT_EQ(parser.InvoiceItemDS->recordCount(), 2);
    }
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand. The text must
    // name the element and quote the value found, which lets the user locate it in a file that is
    // one long line.
    try {
        parser.SetXMLData(invoiceXml(details(QStringLiteral("<date>31022009</date><valutedate>20032009</valutedate>"
                                                            "<issuedate>05032009</issuedate>"))));
        ADD_FAILURE() << "an impossible date was read";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Datum u elementu \"date\" nije ispravan (\"31022009\")."));
    }

    // The document import puts the document date where the value or issue date is empty, so such
    // a file is read; the empty text never becomes a date of its own.
    const struct
    {
        const char *what;
        QString dates;
        const char *empty;
    } emptyCases[] = {
        {"no value date", QStringLiteral("<date>05032009</date><issuedate>05032009</issuedate>"), "valutedate"},
        {"empty issue date", QStringLiteral("<date>05032009</date><valutedate>20032009</valutedate><issuedate/>"),
         "issuedate"},
        {"no date", QStringLiteral("<valutedate>20032009</valutedate><issuedate>05032009</issuedate>"), "date"},
    };
    for (const auto &c : emptyCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_THROW(parser.SetXMLData(invoiceXml(details(c.dates))));
        const QString value = parser.InvoiceDetailDS->fieldByName(QString::fromLatin1(c.empty)).asString();
        EXPECT_TRUE(value.isEmpty());
        // Reading lets an empty date through, but decoding refuses it, so code that uses these
        // fields must test for an empty text before it calls DecodeDateString.
        EXPECT_THROW(TVIFParser::DecodeDateString(value), pel::Error);
        EXPECT_EQ(parser.InvoiceItemDS->recordCount(), 2);
    }
}

TEST(ExchangeParser, RetailFileWithItsPaymentSplitIsRead)
{
    // A retail document carries its payment split after the partner's delivery address; the
    // readers of the format take no part of it.
    TVIFParser parser;
    // The payment elements are unknown to the table. They have to be skipped without an error and
    // without disturbing the address elements before them or the items after them.
    parser.SetXMLData(invoiceXml(
        details() + QStringLiteral("<partneraddressaddress>Druga 2</partneraddressaddress><partneraddresszip>32000"
                                   "</partneraddresszip><partneraddresscity>Čačak</partneraddresscity>"
                                   "<retailpaymentcashvalue>120.00</retailpaymentcashvalue><retailpaymentcashtax>20.00"
                                   "</retailpaymentcashtax><retailpaymentchequevalue>0.00</retailpaymentchequevalue>"
                                   "<retailpaymentchequetax>0.00</retailpaymentchequetax><retailpaymentcardvalue>0.00"
                                   "</retailpaymentcardvalue><retailpaymentcardtax>0.00</retailpaymentcardtax>")));
    EXPECT_EQ(parser.InvoiceDetailDS->fieldByName(QStringLiteral("partneraddressaddress")).asString(),
              QStringLiteral("Druga 2"));
    EXPECT_EQ(parser.InvoiceItemDS->recordCount(), 2);
    // What the table does not hold cannot be written again: reading a retail file and saving it
    // drops the payment split.
    EXPECT_FALSE(parser.GetXMLData().contains(QStringLiteral("retailpayment")));
}

TEST(ExchangeParser, DecodeAndEncodeDates)
{
    // Day, month, year: "05032009" is 5 March 2009, at midnight because the text carries no time.
    EXPECT_EQ(TVIFParser::DecodeDateString(QStringLiteral("05032009")), QDateTime(QDate(2009, 3, 5), QTime(0, 0)));
    EXPECT_EQ(TVIFParser::DecodeDateString(QStringLiteral("29022008")).date(), QDate(2008, 2, 29));
    // Apart from the empty text, these are an impossible day, seven digits, nine digits, letters
    // in place of the day, and day and month zero. Each must throw, so a caller is not handed an
    // invalid date to go on with.
    for (const char *bad : {"", "31022009", "0503200", "050320091", "ab032009", "00000000"})
        EXPECT_THROW(TVIFParser::DecodeDateString(QString::fromLatin1(bad)), pel::Error) << bad;
    // The time of day is dropped: 13:45 leaves no trace in the text. Both parsers write the same
    // form.
    EXPECT_EQ(TVIFParser::EncodedateString(QDateTime(QDate(2009, 3, 5), QTime(13, 45))), QStringLiteral("05032009"));
    EXPECT_EQ(TVEFParser::EncodedateString(QDateTime(QDate(1999, 12, 31), QTime())), QStringLiteral("31121999"));
}

// The parser starts with a good invoice, so every refusal can also be checked for leaving it in
// place.
TEST(ExchangeParser, TextsThatAreNotTheFormatAreRefused)
{
    TVIFParser parser;
    parser.SetXMLData(invoiceXml());
    QTemporaryDir dir;
    // The file named by the external entity really exists, so the refusal cannot come merely from
    // a path that fails to open.
    const QString secret = writeFile(dir, QStringLiteral("secret.txt"), "TOP-SECRET");
    // In order: no XML at all, elements left open, an invoice without details, a quantity that is
    // a word after two good items, and two texts that declare entities. In the last one, four
    // levels of sixteen references, used four times, ask for 4 x 16 x 16 x 16 x 16 = 262144 copies
    // of the innermost text.
    const QString cases[] = {
        QStringLiteral("not xml at all"),
        QStringLiteral("<vendrelinvoice><details><number>1</number>"),
        QStringLiteral("<vendrelinvoice version=\"1.1\"><items/></vendrelinvoice>"),
        invoiceXml(details(), items() + QStringLiteral("<item><productquantity>dva</productquantity></item>")),
        // Entities: a local file, and the nested expansion that eats the memory.
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY x SYSTEM \"file://%1\">]>"
                       "<vendrelinvoice><details><number>&x;</number><date>05032009</date>"
                       "<valutedate>05032009</valutedate><issuedate>05032009</issuedate></details></vendrelinvoice>")
            .arg(secret),
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                       "<vendrelinvoice><details><number>&e;&e;&e;&e;</number><date>05032009</date>"
                       "<valutedate>05032009</valutedate><issuedate>05032009</issuedate></details></vendrelinvoice>"),
    };
    // The clock covers all the cases together. Expanding the nested entities before refusing the
    // text could still end in the expected error, so the time is checked as well as the result.
    QElapsedTimer clock;
    clock.start();
    for (const QString &text : cases) {
        SCOPED_TRACE(text.left(60).toStdString());
        EXPECT_THROW(parser.SetXMLData(text), pel::Error);
        // The earlier number is still there, so neither the text of the local file nor any
        // half-read invoice has reached the table.
        EXPECT_EQ(parser.InvoiceDetailDS->fieldByName(QStringLiteral("number")).asString(), QStringLiteral("R-17/2009"));
    }
    EXPECT_LT(clock.elapsed(), 2000);
    // A file that cannot be opened is reported with the same Error type as bad content, so callers
    // need a single handler.
    EXPECT_THROW(parser.LoadInvoice(dir.filePath(QStringLiteral("missing.xml"))), pel::Error);
}

// At least two decimals are written and more only where the value has them: 100 gives "100.00" and
// 1234567.891 keeps its three. The point is the decimal sign, there is no grouping and no
// exponent, and negative zero loses its sign.
TEST(ExchangeParser, NumbersAreWrittenWithTwoToThirteenDecimals)
{
    const std::pair<double, const char *> cases[] = {
        {2.5, "2.50"}, {1.5, "1.50"}, {100, "100.00"}, {0.123456789, "0.123456789"},
        {-3.25, "-3.25"}, {-0.0, "0.00"}, {1234567.891, "1234567.891"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(pel::exchangeNumber(value), QString::fromLatin1(text)) << value;
}

// Errands have their own parser, root element and fields, but keep the same rules: text in, two
// tables, a file out, and a bad date refused without touching what was loaded.
TEST(ExchangeParser, ErrandsReadAndWriteTheSameWay)
{
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?><vendrelerrand version=\"1.1\"><details>"
        "<number>RN-5</number><date>01022010</date><comment>Servis</comment><errandtype>R</errandtype>"
        "<companyname>Torvane</companyname></details><items><item><productcode>A1</productcode>"
        "<productname>Ležaj</productname><productquantity>4</productquantity><producterranditemtype>u</producterranditemtype>"
        "</item></items></vendrelerrand>");
    TVEFParser parser;
    parser.SetXMLData(xml);
    EXPECT_EQ(parser.ErrandDetailDS->fieldByName(QStringLiteral("number")).asString(), QStringLiteral("RN-5"));
    EXPECT_EQ(parser.ErrandItemDS->recordCount(), 1);
    EXPECT_EQ(parser.ErrandItemDS->fieldByName(QStringLiteral("productname")).asString(), QStringLiteral("Ležaj"));
    EXPECT_DOUBLE_EQ(parser.ErrandItemDS->fieldByName(QStringLiteral("productquantity")).asFloat(), 4.0);

    QTemporaryDir dir;
    parser.SaveErrand(dir.filePath(QStringLiteral("e.xml")));
    TVEFParser again;
    again.LoadErrand(dir.filePath(QStringLiteral("e.xml")));
    // Compares the two parsers through their written form, so a field lost on the way through the
    // file would show up here.
    EXPECT_EQ(again.GetXMLData(), parser.GetXMLData());
    // The source said plain "4"; the writer gives it the two decimals that every amount gets.
    EXPECT_TRUE(again.GetXMLData().contains(QStringLiteral("<productquantity>4.00</productquantity>")));

    QString badDate = xml;
    badDate.replace(QStringLiteral("<date>01022010</date>"), QStringLiteral("<date>32012010</date>"));
    EXPECT_THROW(parser.SetXMLData(badDate), pel::Error);
    // Day 32 is refused and the errand read before stays in the table with its own date.
    EXPECT_EQ(parser.ErrandDetailDS->fieldByName(QStringLiteral("date")).asString(), QStringLiteral("01022010"));
}

} // namespace

// Whatever text a document holds, the writer's own file reads back: a character beyond the 16-bit
// range is one reference, control characters never reach the file, line breaks keep the file on
// one line and read back as they were.
TEST(ExchangeParser, WrittenFileReadsBackWhateverTheTextHolds)
{
    // A format made by hand, with one text and one amount in the details and no item fields. It
    // exercises the reading and writing functions directly, without a parser or its tables.
    pel::ExchangeFormat format;
    format.root = QStringLiteral("vendrelinvoice");
    format.detail = {{QStringLiteral("comment"), QMetaType::QString, 200}, {QStringLiteral("amount"), QMetaType::Double, 0}};
    // What goes in and what must come back. The two differ in two cases only: control characters
    // are dropped, and half of a surrogate pair, which is no character by itself, comes back as a
    // question mark. The literal with control characters is cut into pieces because b, c and d are
    // hex digits and would otherwise join the escape before them.
    const struct {
        QString written, read;
    } cases[] = {
        {QStringLiteral("osmeh ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" kraj"),
         QStringLiteral("osmeh ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" kraj")},
        {QStringLiteral("a\x01" "b\x1B" "c\x7F" "d"), QStringLiteral("abcd")},
        {QStringLiteral("red 1\r\nred 2\tkolona"), QStringLiteral("red 1\r\nred 2\tkolona")},
        {QStringLiteral("Жито & <ćao>"), QStringLiteral("Жито & <ćao>")},
        {QStringLiteral("pola ") + QChar(0xD83D) + QStringLiteral(" znaka"), QStringLiteral("pola ? znaka")},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        // The first inner list holds the detail values in the order of format.detail, the second
        // the item rows, of which there are none.
        const QString xml = pel::writeExchangeXml({{c.written, 1.5}, {}}, format);
        const QString path = dir.filePath(QStringLiteral("out.xml"));
        pel::saveExchangeFile(path, xml);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // An XML reader turns a raw CR LF into a single LF, so line breaks written as they are
        // would break both this check and the comparison below; they have to be written as
        // character references.
        EXPECT_FALSE(bytes.contains('\n'));
        pel::ExchangeDocument back;
        // A failed read prints the whole file, which shows what the writer made of the text.
        ASSERT_NO_THROW(back = pel::loadExchangeFile(path, format)) << bytes.toStdString();
        EXPECT_EQ(back.detail.value(0).toString(), c.read);
        EXPECT_EQ(back.detail.value(1).toDouble(), 1.5);
    }
}

// Not-a-number and infinity are no amounts: refused on reading, and never written.
TEST(ExchangeParser, NonFiniteAmountsAreRefused)
{
    for (const char *text : {"nan", "NaN", "inf", "-inf", "infinity"}) {
        SCOPED_TRACE(text);
        const QString xml = invoiceXml(details(), QStringLiteral("<item><productquantity>%1</productquantity></item>")
                                                      .arg(QString::fromLatin1(text)));
        TVIFParser parser;
        EXPECT_THROW(parser.SetXMLData(xml), pel::Error);
    }
    pel::ExchangeFormat format;
    format.root = QStringLiteral("vendrelinvoice");
    format.detail = {{QStringLiteral("amount"), QMetaType::Double, 0}};
    // HUGE_VAL is positive infinity for the usual doubles, so the loop covers not-a-number and
    // both infinities.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        try {
            pel::writeExchangeXml({{bad}, {}}, format);
            ADD_FAILURE() << "written: " << bad;
        } catch (const pel::Error &e) {
            // The message has to name the field, since an invoice holds many amounts and the bad
            // value alone would not say which one to correct.
            EXPECT_TRUE(e.message().contains(QStringLiteral("amount"))) << e.message().toStdString();
        }
        // The number function refuses by itself too, so code that formats a single amount without
        // writing a whole document gets the same error.
        EXPECT_THROW(pel::exchangeNumber(bad), pel::Error);
    }
}
