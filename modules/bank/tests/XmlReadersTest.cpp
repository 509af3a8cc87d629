// The XML readers "Pexim FX", "Halcom - novi", "SAGA - Societe Generale" and "SAGA -
// Raiffeisen,AIK,NLB-LHB": the preparation of each bank's text, the statement and item values
// they answer, and the files they refuse (damaged, truncated, entity-laden, oversized).

#include <gtest/gtest.h>

#include <QFile>

#include "ReaderFixtures.h"
#include "readers/XmlStatementReaders.h"

using namespace bank;
using namespace bank::test;

namespace {

// Builds a statement in which several element names occur at more than one level: curdef and
// acctid stand both in the statement and in items, balamt and dtasof in both balances. A reader
// that matched by name alone would mix them up. The line breaks matter as well, because the
// refusal tests expect line numbers counted in this text.
QString fxStatement(const QString &number, const QString &currency = QStringLiteral("din"))
{
    return QStringLiteral(
               "<stmtrs><rstype>IZVOD</rstype><status><code>0</code><severity>INFO</severity></status>\r\n"
               "<curdef>%2</curdef><bankacctfrom><acctid>160000000001234567</acctid></bankacctfrom>\r\n"
               "<stmtnumber>%1</stmtnumber>\r\n"
               "<banktranlist>\r\n"
               "<stmttrn><benefit>credit</benefit><name>Đorđe Šćepić</name><city>Novi Sad</city>"
               "<acctid>205-0000000098765-43</acctid><dtposted>20240305</dtposted><trnamt>1500.75</trnamt>"
               "<purpose>Uplata</purpose><payeerefnumber>97 12-34</payeerefnumber><curdef>RSD</curdef></stmttrn>\r\n"
               "<stmttrn><benefit>debit</benefit><name>Dobavljac</name><city>Nis</city>"
               "<acctid>160000000000077712</acctid><trnamt>250</trnamt><purpose>Roba</purpose>"
               "<payeerefnumber>11</payeerefnumber></stmttrn>\r\n"
               "<stmttrn><benefit>Credit</benefit><name>X</name><trnamt>9.99</trnamt></stmttrn>\r\n"
               "</banktranlist>\r\n"
               "<ledgerbal><balamt>1000.00</balamt><dtasof>2024-03-04T00:00:00</dtasof></ledgerbal>\r\n"
               "<availbal><balamt>2250.75</balamt><dtasof>20240305120000</dtasof></availbal>\r\n"
               "</stmtrs>")
        .arg(number, currency);
}

// The expected values show what happens on the way: the letters of Đorđe Šćepić are reduced to
// plain ones, and both the dashed and the 18-digit account become canonical, so 160000000000077712
// turns into 16077712. An item whose benefit is neither "credit" nor "debit", in exactly that
// case, is kept with both amounts 0, and its 9.99 shows on neither side.
const QList<ItemSeen> kFXItems{
    {1500.75, 0, "Uplata", "97 12-34", "2059876543", "Dorde Scepic", "Novi Sad"},
    {0, 250, "Roba", "11", "16077712", "Dobavljac", "Nis"},
    {0, 0, "", "", "", "X", ""}, // "Credit" is neither benefit
};

// The same statement is wrapped in five ways and must give the same answers each time, so the
// checks in the loop have no exceptions for a single file. In the list of two statements the first
// one counts: an answer of 8 or EUR would mean that the second had been read over it.
TEST(FXReaderTest, ReadsEveryWrappingOfAStatement)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
    } files[] = {
        {"bare, windows-1250", pel::toCodePage("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n" + fxStatement("7"), 1250)},
        {"byte-order mark and bytes before the first tag",
         "\xEF\xBB\xBF" "garbage" + ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + fxStatement("7")).toUtf8()},
        {"envelope", ("<envelope><header><id>5</id></header>" + fxStatement("7") + "</envelope>").toUtf8()},
        {"list of two statements", ("<stmtrslist>" + fxStatement("7") + fxStatement("8", "EUR") + "</stmtrslist>").toUtf8()},
        {"payment notification", ("\r\n  " + fxStatement("7").replace("stmtrs>", "pmtnotification>")).toUtf8()},
    };
    for (const auto &f : files) {
        Folder folder;
        TFXProvider reader;
        // The previous balance and date come from ledgerbal, the new balance and the statement
        // date from availbal, whose amount also serves as the available balance. The two dates are
        // written in different forms, 2024-03-04T00:00:00 and 20240305120000, and both have to be
        // understood.
        ASSERT_TRUE(reader.Load(folder.writeBytes("fx.xml", f.bytes))) << f.what << ": " << reader.GetLoadError().toStdString();
        // The statement's own account is answered as written, with its zeros, while the accounts
        // of the items are canonical.
        EXPECT_EQ(reader.GetAccount(), QStringLiteral("160000000001234567")) << f.what;
        EXPECT_EQ(reader.GetCurrency(), QStringLiteral("RSD")) << f.what;
        EXPECT_EQ(reader.GetStatementNumber(), QStringLiteral("7")) << f.what;
        EXPECT_EQ(reader.GetStatementDate(), QDate(2024, 3, 5)) << f.what;
        EXPECT_EQ(reader.GetPreviousDate(), QDate(2024, 3, 4)) << f.what;
        EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), 1000.00) << f.what;
        EXPECT_DOUBLE_EQ(reader.GetNewBalance(), 2250.75) << f.what;
        EXPECT_DOUBLE_EQ(reader.GetAvailableBalance(), 2250.75) << f.what;
        EXPECT_EQ(reader.GetAccountType(), QString());
        EXPECT_EQ(readItems(reader), kFXItems) << f.what;
    }

    // Currencies: "din" in any case is the dinar.
    const std::pair<const char *, const char *> currencies[] = {{"DIN", "RSD"}, {"Din", "RSD"}, {"EUR", "EUR"}};
    for (const auto &[written, answered] : currencies) {
        Folder folder;
        TFXProvider reader;
        ASSERT_TRUE(reader.Load(folder.writeBytes("fx.xml", fxStatement("1", written).toUtf8())));
        EXPECT_EQ(reader.GetCurrency(), QString::fromLatin1(answered)) << written;
    }
}

// No value and zeroDate() mean different things: 30 February has the right shape but is no date,
// whereas a text of another length counts as no date given.
TEST(FXReaderTest, DatesAsTheFormatWritesThem)
{
    const struct
    {
        const char *text;
        std::optional<QDate> date;
    } cases[] = {
        {"2024-03-05T10:11:12", QDate(2024, 3, 5)},
        {"2024-03-05", zeroDate()}, // not 19 characters
        {"2024-02-30T00:00:00", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFXProvider::DateStrToDate(QString::fromLatin1(c.text)), c.date) << c.text;
}

// The text has no single root element, which XML demands, and the '&' in "Kupac & sin" is bare, so
// an XML parser would reject it as it stands; the reader has to prepare it first. The second item
// holds a properly escaped "&amp;", which that preparation must not escape again. The argument
// replaces the amount of the first item only.
QString halcomNew(const QString &amount = QStringLiteral("1234,56"))
{
    return QStringLiteral("<TRRR>160000000001234567</TRRR>\r\n"
                          "<DATO>05.03.2024</DATO><STAS>1000,00</STAS><NOVS>2234,56</NOVS>\r\n"
                          "<SBRE>0</SBRE><SDOB>1234,56</SDOB><NOBR>1</NOBR><NODO>1</NODO><NIZP>12</NIZP><OVAL>RSD</OVAL>\r\n"
                          "<APPPROMET><ZNESEK>%1</ZNESEK><OZNAKA>2</OZNAKA><VIR>1</VIR><RNAL>205000000000098765</RNAL>"
                          "<NNAL>Kupac & sin</NNAL><RPRE>160000000001234567</RPRE><NPRE>Mi doo</NPRE>"
                          "<NAME>Faktura 1,2 i 3</NAME><SODO>97 1234</SODO></APPPROMET>\r\n"
                          "<APPPROMET><ZNESEK>10,5</ZNESEK><OZNAKA>1</OZNAKA><RNAL>160000000001234567</RNAL>"
                          "<NNAL>Mi doo</NNAL><RPRE>840000000000045678</RPRE><NPRE>Poreska uprava &amp; trezor</NPRE>"
                          "<NAME>Porez</NAME><SODO>97 55</SODO></APPPROMET>\r\n")
        .arg(amount);
}

// The two items cover both directions. With OZNAKA 2 the amount is a credit and the other side is
// in RNAL and NNAL; with OZNAKA 1 it is a debit and the other side is in RPRE and NPRE, which is
// why the expected accounts are the ones beginning with 205 and 840.
TEST(HalcomNewReaderTest, ReadsStatementAndNamesTheCounterparty)
{
    // As the program writes it, and saved again in UTF-8 with a declaration of its own.
    for (const QByteArray &bytes : {pel::toCodePage(halcomNew(), 1250),
                                    "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + halcomNew().toUtf8()}) {
        Folder folder;
        // Held by reference count: asking for the partner interface adds and drops references.
        pel::IntfPtr<THalcomNewProvider> holder(new THalcomNewProvider);
        THalcomNewProvider &reader = *holder;
        ASSERT_TRUE(reader.Load(folder.writeBytes("izvod.txt", bytes))) << reader.GetLoadError().toStdString();
        // Here the statement's account is canonical and the items' accounts stay as written, the
        // reverse of "Pexim FX".
        EXPECT_EQ(reader.GetAccount(), QStringLiteral("1601234567"));
        EXPECT_EQ(reader.GetCurrency(), QStringLiteral("RSD"));
        EXPECT_EQ(reader.GetStatementNumber(), QStringLiteral("12"));
        EXPECT_EQ(reader.GetStatementDate(), QDate(2024, 3, 5));
        // The text carries one date, DATO, and it answers for the previous date as well.
        EXPECT_EQ(reader.GetPreviousDate(), QDate(2024, 3, 5));
        EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), 1000.00);
        EXPECT_DOUBLE_EQ(reader.GetNewBalance(), 2234.56);

        // Commas are decimal separators in amounts only: a purpose keeps its comma, and an '&' the
        // program did not escape stays an '&'.
        const QList<ItemSeen> expected{
            {1234.56, 0, "Faktura 1,2 i 3", "97 1234", "205000000000098765", "Kupac & sin", "Kupac & sin"},
            {0, 10.5, "Porez", "97 55", "840000000000045678", "Mi doo", "Mi doo"},
        };
        EXPECT_EQ(readItems(reader), expected);

        // The logical field Partner is tied to NNAL, which in the second item names the
        // statement's own holder, "Mi doo". ReadPartner picks the name by direction and finds
        // "Poreska uprava & trezor".
        pel::IntfPtr<IStatementItemReadPartner> partner = pel::query<IStatementItemReadPartner>(&reader);
        ASSERT_TRUE(partner);
        pel::DataSet *items = reader.GetItems();
        // ReadPartner answers for the current row, and readItems has already moved through the
        // dataset, so the position is set again first.
        items->first();
        EXPECT_EQ(partner->ReadPartner(), QStringLiteral("Kupac & sin"));
        items->next();
        EXPECT_EQ(partner->ReadPartner(), QStringLiteral("Poreska uprava & trezor"));
    }
}

// The root name fills both the opening and the closing tag. arg() is applied to the literal before
// the declaration is joined on, so nothing in the declaration is taken for a placeholder. Items
// end up on different lines: the line break after the first Stavke puts the second one on the next
// line, and a refusal test relies on that.
QString sogeStatement(const QString &root, const QString &declaration)
{
    return declaration
         + QStringLiteral("<%1><NazivFirme>Mi doo</NazivFirme><IzvodID>15</IzvodID><Partija>160-0000000012345-67</Partija>"
                          "<TipRacuna>Tekući račun</TipRacuna><OznakaValute>RSD</OznakaValute>"
                          "<DatumPocetka>04.03.2024</DatumPocetka><DatumIzvoda>2024-03-05T00:00:00</DatumIzvoda>"
                          "<Napomena>Izvod za mart, čuvati</Napomena><PrethodnoStanje>100.5</PrethodnoStanje>"
                          "<NovoStanje>350.5</NovoStanje><RaspolozivoStanje>340</RaspolozivoStanje>"
                          "<Stavke><DatumObrade>05.03.2024</DatumObrade><Opis3>Kupac Šabac</Opis3><Opis4>Šabac</Opis4>"
                          "<Opis5>205000000009876543</Opis5><Opis8>97-11</Opis8><Opis9>Uplata</Opis9>"
                          "<Potrazuje>300.00</Potrazuje><Duguje>0</Duguje></Stavke>\r\n"
                          "<Stavke><Opis3>Banka</Opis3><Opis5>16000000000000012</Opis5><Opis9>Provizija</Opis9>"
                          "<Potrazuje></Potrazuje><Duguje>50</Duguje></Stavke></%1>")
               .arg(root);
}

// Encoding and root name vary while the content stays the same. The Serbian letters in the account
// type, the note and the first item would come out wrong if a file were decoded with the wrong
// table, so those checks are the ones that prove the encoding.
TEST(SocgeReaderTest, SameStatementInEveryEncodingAndSpelling)
{
    const QString utf16Decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n");
    const QString cp1250Decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n");
    // The length is given because these two bytes are raw data, not text. FF FE announces
    // little-endian UTF-16, which has to agree with the byte order of the code units appended
    // below.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text16 = sogeStatement("RacunPrivredaIzvod", utf16Decl);
    // utf16() gives the string's code units in the byte order of the machine, and size() counts
    // code units, so the number of bytes is twice that.
    utf16.append(reinterpret_cast<const char *>(text16.utf16()), text16.size() * 2);
    const struct
    {
        const char *what;
        QByteArray bytes;
    } files[] = {
        {"UTF-16 with byte-order mark", utf16},
        {"windows-1250", pel::toCodePage(sogeStatement("TransakcioniRacunPrivredaIzvod", cp1250Decl), 1250)},
        {"UTF-8 without declaration", sogeStatement("RacunPrivredaIzvod", QString()).toUtf8()},
    };
    for (const auto &f : files) {
        Folder folder;
        TSocgeProvider reader;
        ASSERT_TRUE(reader.Load(folder.writeBytes("soge.xml", f.bytes))) << f.what << ": " << reader.GetLoadError().toStdString();
        // The account keeps its dashes at statement level; the conversion to canonical form is
        // made for the items.
        EXPECT_EQ(reader.GetAccount(), QStringLiteral("160-0000000012345-67")) << f.what;
        EXPECT_EQ(reader.GetAccountType(), QStringLiteral("Tekući račun")) << f.what;
        EXPECT_EQ(reader.GetCurrency(), QStringLiteral("RSD")) << f.what;
        EXPECT_EQ(reader.GetStatementNumber(), QStringLiteral("15")) << f.what;
        // The statement mixes two date forms, DatumIzvoda as 2024-03-05T00:00:00 and DatumPocetka
        // as 04.03.2024, and both must be read.
        EXPECT_EQ(reader.GetStatementDate(), QDate(2024, 3, 5)) << f.what;
        EXPECT_EQ(reader.GetPreviousDate(), QDate(2024, 3, 4)) << f.what;
        EXPECT_EQ(reader.GetNote(), QStringLiteral("Izvod za mart, čuvati")) << f.what;
        EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), 100.5) << f.what;
        EXPECT_DOUBLE_EQ(reader.GetNewBalance(), 350.5) << f.what;
        EXPECT_DOUBLE_EQ(reader.GetAvailableBalance(), 340) << f.what;
        // The second item has an empty Potrazuje, which reads as 0, and no Opis4 or Opis8, which
        // read as empty text. The balances agree with the items: 100.5 + 300 - 50 = 350.5.
        const QList<ItemSeen> expected{
            {300, 0, "Uplata", "97-11", "2059876543", "Kupac Šabac", "Šabac"},
            {0, 50, "Provizija", "", "", "Banka", ""}, // 17 characters: no canonical account
        };
        EXPECT_EQ(readItems(reader), expected) << f.what;
    }
}

// A statement one level below the root, with a date lacking leading zeros. It has no previous date
// and no available balance. The argument is a text so that a test can put something that is not a
// number in place of the previous balance.
QString sagaStatement(const QString &previous = QStringLiteral("12.5"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<Izvodi><TransakcioniRacunPrivredaIzvodV1><BrojIzvoda>3</BrojIzvoda><DatumIzvoda>6.3.2024</DatumIzvoda>"
                          "<Partija>265000000000111122</Partija><TipRacuna>Devizni</TipRacuna><OznakaValute>EUR</OznakaValute>"
                          "<PrethodnoStanje>%1</PrethodnoStanje><NovoStanje>112.5</NovoStanje>\r\n"
                          "<Stavke><NalogKorisnik>Kupac</NalogKorisnik><BrojRacunaPrimaocaPosiljaoca>205000000009876543"
                          "</BrojRacunaPrimaocaPosiljaoca><Opis>Avans</Opis><Duguje></Duguje><Potrazuje>100</Potrazuje>"
                          "<PozivNaBrojKorisnika>2024-1</PozivNaBrojKorisnika></Stavke>\r\n"
                          "</TransakcioniRacunPrivredaIzvodV1></Izvodi>")
        .arg(previous);
}

// OznakaValute says EUR and the expected currency is still RSD: this reader does not take it from
// the file. What the text lacks is filled in: the previous date is zeroDate() and the available
// balance equals the new one, 112.5.
TEST(SagaReaderTest, AmountsAreTextAndCurrencyIsDinar)
{
    Folder folder;
    TSagaProvider reader;
    ASSERT_TRUE(reader.Load(folder.writeBytes("saga.xml", sagaStatement().toUtf8()))) << reader.GetLoadError().toStdString();
    EXPECT_EQ(reader.GetAccount(), QStringLiteral("265000000000111122"));
    EXPECT_EQ(reader.GetAccountType(), QStringLiteral("Devizni"));
    EXPECT_EQ(reader.GetCurrency(), QStringLiteral("RSD"));
    EXPECT_EQ(reader.GetStatementNumber(), QStringLiteral("3"));
    EXPECT_EQ(reader.GetStatementDate(), QDate(2024, 3, 6));
    EXPECT_EQ(reader.GetPreviousDate(), zeroDate());
    EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), 12.5);
    EXPECT_DOUBLE_EQ(reader.GetNewBalance(), 112.5);
    EXPECT_DOUBLE_EQ(reader.GetAvailableBalance(), 112.5);
    // NalogKorisnik serves as both partner and address, so "Kupac" appears twice.
    const QList<ItemSeen> expected{{100, 0, "Avans", "2024-1", "2059876543", "Kupac", "Kupac"}};
    EXPECT_EQ(readItems(reader), expected);
    // Amounts are stored as the text the file had, so an empty Duguje stays an empty string in the
    // dataset and becomes 0 only when converted.
    EXPECT_EQ(reader.GetItems()->fieldByName("Duguje").asString(), QString());
    EXPECT_DOUBLE_EQ(TSagaProvider::StrToFloat(QString()), 0);
}

TEST(XmlReadersTest, RefusedFilesNameTheLineOrElement)
{
    const QString fx = fxStatement("7");
    const struct
    {
        const char *what;
        IStatementProvider *reader;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"truncated", new TFXProvider, fx.left(fx.indexOf("<ledgerbal>")).toUtf8(),
         "Datoteka \"f.xml\" je nepotpuna: element \"stmtrs\" nije zatvoren (red 8)."},
        {"mismatched tag", new TFXProvider, QString(fx).replace("</stmtnumber>", "</stmtnumbr>").toUtf8(),
         "Datoteka \"f.xml\", red 3: element \"stmtnumber\" nije pravilno zatvoren."},
        {"not a statement", new TFXProvider, QByteArray("<ofx><other/></ofx>"),
         "Datoteka \"f.xml\": datoteka ne sadrži izvod (nema elementa \"stmtrs\")."},
        {"envelope without statement", new TFXProvider, QByteArray("<envelope><x/></envelope>"),
         "Datoteka \"f.xml\": datoteka ne sadrži izvod (nema elementa \"stmtrs\")."},
        {"amount with a comma", new TSocgeProvider,
         sogeStatement("RacunPrivredaIzvod", "<?xml version=\"1.0\"?>\n").replace("<Duguje>50<", "<Duguje>50,00<").toUtf8(),
         "Datoteka \"f.xml\", element \"Duguje\" (red 3): \"50,00\" nije ispravan iznos."},
        {"statement without a date", new TSocgeProvider,
         sogeStatement("RacunPrivredaIzvod", QString()).remove("<DatumIzvoda>2024-03-05T00:00:00</DatumIzvoda>").toUtf8(),
         "Datoteka \"f.xml\": izvod nema datum (element \"DatumIzvoda\")."},
        {"impossible date", new TSocgeProvider,
         sogeStatement("RacunPrivredaIzvod", QString()).replace("2024-03-05T00:00:00", "31.02.2024").toUtf8(),
         "Datoteka \"f.xml\", element \"DatumIzvoda\" (red 1): \"31.02.2024\" nije ispravan datum."},
        {"amount text of letters", new TSagaProvider, sagaStatement("dvanaest").toUtf8(),
         "Datoteka \"f.xml\", element \"PrethodnoStanje\" (red 2): \"dvanaest\" nije ispravan iznos."},
        {"halcom line of the file", new THalcomNewProvider, pel::toCodePage(halcomNew().replace("<NNAL>Mi doo</NNAL>", "<NNAL>Mi doo</NAL>"), 1250),
         "Datoteka \"f.xml\", red 5: element \"NNAL\" nije pravilno zatvoren."},
        {"halcom amount", new THalcomNewProvider, pel::toCodePage(halcomNew("12a"), 1250),
         "Datoteka \"f.xml\", element \"ZNESEK\" (red 4): \"12a\" nije ispravan iznos."},
        {"empty", new TSagaProvider, QByteArray(), "Datoteka \"f.xml\" je prazna."},
    };
    for (const auto &c : cases) {
        pel::IntfPtr<IStatementProvider> reader(c.reader);
        Folder folder;
        // What a good file left behind is gone once a bad one is refused.
        const QByteArray good = dynamic_cast<THalcomNewProvider *>(c.reader) ? pel::toCodePage(halcomNew(), 1250)
                              : dynamic_cast<TFXProvider *>(c.reader)        ? fx.toUtf8()
                              : dynamic_cast<TSagaProvider *>(c.reader)      ? sagaStatement().toUtf8()
                                                                             : sogeStatement("RacunPrivredaIzvod", QString()).toUtf8();
        // The good text has to be in the format of the reader under test, so it is picked by the
        // reader's class. The last branch stands for TSocgeProvider; a reader of another class
        // added to the table needs a branch of its own or this assertion fails.
        ASSERT_TRUE(reader->Load(folder.writeBytes("good.xml", good))) << c.what << ": " << reader->GetLoadError().toStdString();
        EXPECT_FALSE(reader->Load(folder.writeBytes("f.xml", c.bytes))) << c.what;
        EXPECT_EQ(reader->GetLoadError(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(reader->GetItems()->recordCount(), 0) << c.what;
        EXPECT_EQ(reader->GetStatementNumber(), QString()) << c.what;
    }
}

// Both texts carry a valid availbal date, so a missing date cannot be the cause of the refusal,
// and the exact message ties it to the DOCTYPE. The account must stay empty, which shows that
// nothing from an entity reached the statement.
TEST(XmlReadersTest, EntitiesAreNeverExpandedAndSizeIsBounded)
{
    Folder folder;
    // A document type with nested entities (the "billion laughs") is refused, not expanded.
    QString laughs = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE stmtrs [\n<!ENTITY a \"aaaaaaaaaa\">\n");
    // Each round defines the next letter as ten references to the one before, b to j. With a at 10
    // characters, b would expand to 100 and j to 10 to the power of 10, out of a text of a few
    // hundred bytes.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">\n")
                      .arg(QChar(char16_t(u'a' + i)))
                      .arg(QChar(char16_t(u'a' + i - 1)));
    laughs += QStringLiteral("]>\n<stmtrs><name>&j;</name><availbal><dtasof>2024-03-05T00:00:00</dtasof></availbal></stmtrs>");
    // An external entity would read a local file.
    const QString external = QStringLiteral("<?xml version=\"1.0\"?>\n<!-- izvod -->\n<!DOCTYPE stmtrs [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                                            "<stmtrs><acctid>&x;</acctid><availbal><dtasof>2024-03-05T00:00:00</dtasof></availbal></stmtrs>");
    // In the second text a comment stands between the XML declaration and the DOCTYPE, so the
    // check must find it there too, not just directly after the declaration.
    for (const QString &text : {laughs, external}) {
        TFXProvider reader;
        EXPECT_FALSE(reader.Load(folder.writeBytes("e.xml", text.toUtf8())));
        EXPECT_EQ(reader.GetLoadError(),
                  QStringLiteral("Datoteka \"e.xml\": izvod ne sme imati deklaraciju tipa dokumenta (DOCTYPE)."));
        EXPECT_EQ(reader.GetAccount(), QString());
    }

    // A file beyond any statement's size is refused before it is read.
    const QString big = folder.path("big.xml");
    {
        // The inner block closes the file before the reader opens it. resize() sets the length
        // without the test having to write the content, and one byte above the limit is the
        // smallest size that must be refused.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxStatementFileSize + 1));
    }
    TSocgeProvider reader;
    EXPECT_FALSE(reader.Load(big));
    // The message states the limit as 64 MB, so a change of kMaxStatementFileSize has to be
    // matched in the text. The file holds no XML, and a complaint about its content would mean
    // that it had been read.
    EXPECT_EQ(reader.GetLoadError(), QStringLiteral("Datoteka \"big.xml\": datoteka je prevelika za izvod (najviše 64 MB)."));
}

} // namespace
