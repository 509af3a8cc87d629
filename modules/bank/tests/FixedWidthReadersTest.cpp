// The fixed-width readers "Halcom" (header file and items file) and "Trezor": header values,
// item values as the import reads them, and the files they refuse.

#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "readers/FixedWidthStatementReaders.h"

using namespace bank;
using namespace bank::test;

namespace {

// Positions are 1-based. Dates are written day first, and amounts are in hundredths without a
// separator, so 54321 at position 103 stands for 543.21. The last field, at 145, ends exactly at
// the line's width of 147; a longer text there would be cut by fixedLine.
QString halcomHeader(const QString &previousBalance = QStringLiteral("000000-00000012345"),
                     const QString &statementDate = QStringLiteral("05032024"))
{
    return fixedLine(147, {{3, "160000000001234567"},
                           {21, statementDate},
                           {29, "04032024"},
                           {37, previousBalance},
                           {61, "000000000000010000"},
                           {85, "000000000000020000"},
                           {103, "000000000000054321"},
                           {145, "042"}});
}

// Side "20" makes the amount a credit and "10" a debit. The reversal mark "S" goes only with sides
// other than "20", so one parameter sets both. The amount takes 15 places from 91, in hundredths.
QString halcomItem(const QString &side, const QString &amount, const QString &name = QStringLiteral("Kupac doo"))
{
    return fixedLine(280, {{1, "205000000000098765"},
                           {19, side},
                           {21, "05.03.24"},
                           {29, side == QLatin1String("20") ? "  " : "S "},
                           {91, amount},
                           {107, "1"},
                           {108, "89"},
                           {112, "97"},
                           {114, "11-22"},
                           {136, "97"},
                           {138, "55-123"},
                           {160, "Uplata po fakturi 12/24"},
                           {196, "Beograd"},
                           {206, name}});
}

// Load is given only the header's name; the reader works out the name of the items file itself.
struct HalcomFiles
{
    QString header;
    QString items;
};

// Both files must lie in the same folder under names that differ only by "_COV", or the reader
// won't find the items. The folder has to outlive the reading, because its temporary directory is
// removed with it.
HalcomFiles writeHalcom(Folder &folder, const QString &items, const QString &header = halcomHeader())
{
    return {folder.write(QStringLiteral("IZVOD_COV.TXT"), header + QStringLiteral("\r\n")),
            folder.write(QStringLiteral("IZVOD.TXT"), items)};
}

TEST(HalcomReaderTest, ReadsHeaderAndItems)
{
    Folder folder;
    // A name of 36 characters keeps 35; the last line of the items file is empty.
    const QString longName = QStringLiteral("Đorđević i sinovi trgovina doo Čačak");
    // Guards the literal itself: with 35 characters or fewer, the cut to 35 would not be
    // exercised.
    ASSERT_EQ(longName.size(), 36);
    const HalcomFiles files = writeHalcom(folder, halcomItem("20", "000000000150075", longName) + "\r\n"
                                                      + halcomItem("10", "000000000002500") + "\r\n\r\n");
    THalcomProvider reader;
    ASSERT_TRUE(reader.Load(files.header)) << reader.GetLoadError().toStdString();

    // The 18 digits 160000000001234567 come out in short form: 160, then the rest without leading
    // zeros.
    EXPECT_EQ(reader.GetAccount(), QStringLiteral("1601234567"));
    // Neither file carries a currency, so the reader supplies this value itself.
    EXPECT_EQ(reader.GetCurrency(), QStringLiteral("RSD"));
    EXPECT_EQ(reader.GetStatementNumber(), QStringLiteral("042"));
    EXPECT_EQ(reader.GetStatementDate(), QDate(2024, 3, 5));
    EXPECT_EQ(reader.GetPreviousDate(), QDate(2024, 3, 4));
    // The minus stands among the zeros, as in 000000-00000012345, and still applies to the whole
    // amount: -123.45.
    EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), -123.45);
    EXPECT_DOUBLE_EQ(reader.GetNewBalance(), 543.21);
    EXPECT_DOUBLE_EQ(reader.GetAvailableBalance(), 543.21);
    EXPECT_EQ(reader.GetAccountType(), QString());
    EXPECT_EQ(reader.GetNote(), QString());

    // ItemSeen compares doubles exactly, which works here because 1500.75 and 25.00 have exact
    // binary values. The member model holds the reference "55-123" from position 138, not the "97"
    // before it.
    const QList<ItemSeen> expected{
        {1500.75, 0, "Uplata po fakturi 12/24", "55-123", "20598765", longName.left(35), "Beograd"},
        {0, 25.00, "Uplata po fakturi 12/24", "55-123", "20598765", "Kupac doo", "Beograd"},
    };
    EXPECT_EQ(readItems(reader), expected);

    pel::DataSet *items = reader.GetItems();
    // readItems has left the data set at its end, so it must go back to the first item before
    // fields are read.
    items->first();
    // The item's date has a two-digit year, "05.03.24", which is read as 2024.
    EXPECT_EQ(items->fieldByName("datumobrade").asDate(), QDate(2024, 3, 5));
    EXPECT_FALSE(items->fieldByName("storno").asBoolean());
    EXPECT_EQ(items->fieldByName("sifraplacanja").asString(), QStringLiteral("89"));
    EXPECT_EQ(items->fieldByName("modelduguje").asString(), QStringLiteral("97"));
    EXPECT_EQ(items->fieldByName("pozivduguje").asString(), QStringLiteral("11-22"));
    items->next();
    EXPECT_TRUE(items->fieldByName("storno").asBoolean()); // the reversal mark leaves the amounts alone
}

TEST(HalcomReaderTest, BalanceFieldsAndItemAmounts)
{
    const struct
    {
        const char *field;
        double value;
    } balances[] = {
        {"000000-00000012345", -123.45},
        {"000000000000012345", 123.45},
        {"      -00000000001", -0.01},
    };
    // Each pass gets its own folder and reader, so no file or value from an earlier row can make a
    // later one pass.
    for (const auto &b : balances) {
        Folder folder;
        const HalcomFiles files = writeHalcom(folder, QString(), halcomHeader(QString::fromLatin1(b.field)));
        THalcomProvider reader;
        ASSERT_TRUE(reader.Load(files.header)) << b.field;
        EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), b.value) << b.field;
        EXPECT_EQ(reader.GetItems()->recordCount(), 0); // a header without items still loads
    }

    // Blanks are no amount at all; letters are refused rather than read as 0.
    const struct
    {
        const char *amount;
        bool loads;
        double value;
    } amounts[] = {{"               ", true, 0}, {"000000000000001", true, 0.01}, {"0000000000012AB", false, 0}};
    for (const auto &a : amounts) {
        Folder folder;
        const HalcomFiles files = writeHalcom(folder, halcomItem("10", QString::fromLatin1(a.amount)));
        THalcomProvider reader;
        EXPECT_EQ(reader.Load(files.header), a.loads) << a.amount;
        if (a.loads) {
            // There is no first() before this read: it relies on Load leaving the data set on the
            // first item.
            EXPECT_DOUBLE_EQ(reader.ReadItemDebit(), a.value) << a.amount;
        } else {
            // The message gives the bare file name, the line counted from 1 and the text as found.
            // The amount is written out here, so another refused row would need its own message.
            EXPECT_EQ(reader.GetLoadError(), QStringLiteral("Datoteka \"IZVOD.TXT\", red 1: \"0000000000012AB\" nije ispravan iznos."));
        }
    }
}

TEST(HalcomReaderTest, ItemsFileIsTheHeaderFileWithoutCov)
{
    // The mark is found in capitals too, and the rest of the name keeps its case.
    EXPECT_EQ(THalcomProvider::ItemsFileName("/a/b/IZVOD_COV.TXT"), QStringLiteral("/a/b/IZVOD.TXT"));
    // Repeated marks at the end are all removed, not just the last one.
    EXPECT_EQ(THalcomProvider::ItemsFileName("/a/b/izvod_Cov_cov.txt"), QStringLiteral("/a/b/izvod.txt"));
    // A folder whose name holds "_cov" stays the folder it is.
    EXPECT_EQ(THalcomProvider::ItemsFileName("/data/halcom_cov/x_cov.txt"), QStringLiteral("/data/halcom_cov/x.txt"));
    // Without the mark no items file can be named, and the empty result says so.
    EXPECT_EQ(THalcomProvider::ItemsFileName("/a/izvod.txt"), QString());

    Folder folder;
    const QString header = folder.write(QStringLiteral("IZVOD_COV.TXT"), halcomHeader());
    THalcomProvider reader;
    EXPECT_FALSE(reader.Load(header));
    EXPECT_EQ(reader.GetLoadError(), QStringLiteral("Datoteka \"IZVOD.TXT\": datoteka sa stavkama izvoda ne postoji."));

    // The file exists and holds a valid header line, so only its name can be the reason for the
    // refusal.
    const QString other = folder.write(QStringLiteral("IZVOD.TXT"), halcomHeader());
    EXPECT_FALSE(reader.Load(other));
    EXPECT_TRUE(reader.GetLoadError().contains(QStringLiteral("\"_cov\""))) << reader.GetLoadError().toStdString();
}

TEST(HalcomReaderTest, RefusedFilesLeaveNoStatement)
{
    const QString item = halcomItem("20", "000000000001000");
    // Each row damages one thing and keeps the other file good, so the message can come from that
    // damage alone. 30022024 has eight digits but names no day, since February never has 30.
    const struct
    {
        const char *what;
        QString header;
        QString items;
        const char *message;
    } cases[] = {
        {"short header", halcomHeader().left(146), item, "Datoteka \"IZVOD_COV.TXT\", red 1: red mora imati 147 znakova, a ima 146."},
        {"impossible date", halcomHeader(QStringLiteral("000000000000012345"), QStringLiteral("30022024")), item,
         "Datoteka \"IZVOD_COV.TXT\", red 1: \"30022024\" nije ispravan datum."},
        // A line of 279 characters between items is a damaged file, not the end of the statement.
        {"short item line", halcomHeader(), item + "\r\n" + item.left(279) + "\r\n" + item,
         "Datoteka \"IZVOD.TXT\", red 2: red mora imati 280 znakova, a ima 279."},
        {"empty header file", QString(), item, "Datoteka \"IZVOD_COV.TXT\": datoteka je prazna."},
    };
    for (const auto &c : cases) {
        Folder folder;
        const QString header = folder.write(QStringLiteral("IZVOD_COV.TXT"), c.header);
        folder.write(QStringLiteral("IZVOD.TXT"), c.items);
        // A reader that held a statement forgets it when the next file is refused.
        Folder goodFolder;
        THalcomProvider reader;
        // The good statement comes from another folder and must load first; otherwise the empty
        // account and item list checked below would prove nothing.
        ASSERT_TRUE(reader.Load(writeHalcom(goodFolder, item).header));
        EXPECT_FALSE(reader.Load(header)) << c.what;
        EXPECT_EQ(reader.GetLoadError(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(reader.GetItems()->recordCount(), 0) << c.what;
        EXPECT_EQ(reader.GetAccount(), QString()) << c.what;
    }
}

TEST(HalcomReaderTest, BlankLinesBetweenItemsEndNothing)
{
    Folder folder;
    const QString item = halcomItem("20", "000000000001000");
    // Empty lines, a line of blanks and a closing 0x1A, the old DOS end-of-file mark, are skipped.
    // Line ends are a bare "\n" here, where other cases use "\r\n".
    const HalcomFiles files = writeHalcom(folder, item + "\n\n" + item + "\n   \n" + item + "\n\x1A");
    THalcomProvider reader;
    ASSERT_TRUE(reader.Load(files.header)) << reader.GetLoadError().toStdString();
    EXPECT_EQ(reader.GetItems()->recordCount(), 3);
}

// Unlike the Halcom header, the date is written year first, and there is only one. Amounts take 17
// places in hundredths: 1250050 at 181 is the new balance 12500.50, and 1000050 at 217 the
// previous one, 10000.50.
QString treasuryHeader()
{
    return fixedLine(360, {{3, "840000000001234599"},
                           {146, "00000000000500000"},
                           {163, "00000000000250000"},
                           {181, "00000000001250050"},
                           {209, "017"},
                           {217, "00000000001000050"},
                           {305, "20240306"}});
}

// Side "2" makes the amount a credit. The amount takes 17 places from 104, so a blank one must be
// 17 blanks to cover the field.
QString treasuryItem(const QString &side, const QString &amount)
{
    return fixedLine(360, {{1, side},
                           {3, "840000000000045678"},
                           {21, "Opština Šabac"},
                           {57, "Šabac"},
                           {73, "97"},
                           {75, "12-345"},
                           {98, "1"},
                           {99, "53"},
                           {104, amount},
                           {191, "97"},
                           {193, "9876-5"},
                           {215, "Porez na imovinu"},
                           {251, "20240306"}});
}

TEST(TreasuryReaderTest, ReadsWithAndWithoutTitleLine)
{
    const QString title = fixedLine(360, {{21, "UPRAVA ZA TREZOR"}});
    const QString body = treasuryHeader() + "\r\n" + treasuryItem("2", "00000000000250000") + "\r\n"
                       + treasuryItem("1", "                 ") + "\r\n";
    // The same body is read with and without the title line, and both passes must give equal
    // values.
    for (const QString &text : {QString(title + "\r\n" + body), body}) {
        Folder folder;
        TTreasuryProvider reader;
        ASSERT_TRUE(reader.Load(folder.write(QStringLiteral("trezor.txt"), text))) << reader.GetLoadError().toStdString();
        EXPECT_EQ(reader.GetAccount(), QStringLiteral("8401234599"));
        EXPECT_EQ(reader.GetCurrency(), QStringLiteral("RSD"));
        EXPECT_EQ(reader.GetStatementNumber(), QStringLiteral("017"));
        EXPECT_EQ(reader.GetStatementDate(), QDate(2024, 3, 6));
        // The header has a single date, which serves as both the statement date and the previous
        // one.
        EXPECT_EQ(reader.GetPreviousDate(), QDate(2024, 3, 6));
        EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), 10000.50);
        EXPECT_DOUBLE_EQ(reader.GetNewBalance(), 12500.50);
        EXPECT_DOUBLE_EQ(reader.GetAvailableBalance(), 12500.50);
        const QList<ItemSeen> expected{
            {2500.00, 0, "Porez na imovinu", "9876-5", "84045678", "Opština Šabac", "Šabac"},
            {0, 0, "Porez na imovinu", "9876-5", "84045678", "Opština Šabac", "Šabac"}, // blank amount
        };
        EXPECT_EQ(readItems(reader), expected);
        pel::DataSet *items = reader.GetItems();
        items->first();
        EXPECT_EQ(items->fieldByName("datumobrade").asDate(), QDate(2024, 3, 6));
        // The data set has these fields, but this format leaves them null, whereas the Halcom
        // reader sets storno to true or false.
        EXPECT_TRUE(items->fieldByName("storno").isNull());
        EXPECT_TRUE(items->fieldByName("datumuplate").isNull());
    }
}

TEST(TreasuryReaderTest, RefusedFiles)
{
    const QString item = treasuryItem("2", "00000000000250000");
    const struct
    {
        const char *what;
        QString text;
        // A null message marks a file that must load; the loop derives the expected result of Load
        // from it.
        const char *message;
    } cases[] = {
        {"header only loads nothing but is no error", treasuryHeader(), nullptr},
        {"title without header", fixedLine(360, {{21, "UPRAVA ZA TREZOR"}}),
         "Datoteka \"t.txt\": posle naslova nema zaglavlja izvoda."},
        {"empty file", QString(), "Datoteka \"t.txt\": datoteka je prazna."},
        {"header amount of letters", QString(treasuryHeader()).replace(180, 17, "0000000000000ABCD") + "\n" + item,
         "Datoteka \"t.txt\", red 1: \"0000000000000ABCD\" nije ispravan iznos."},
        {"impossible item date", treasuryHeader() + "\n" + QString(item).replace(250, 8, "20241301"),
         "Datoteka \"t.txt\", red 2: \"20241301\" nije ispravan datum."},
        {"short line after items", treasuryHeader() + "\n" + item + "\n" + item.left(300) + "\n" + item,
         "Datoteka \"t.txt\", red 3: red mora imati 360 znakova, a ima 300."},
    };
    // replace() in the table counts from 0, so index 180 hits the amount at position 181 and index
    // 250 the item date at 251. The date 20241301 fails on month 13.
    for (const auto &c : cases) {
        Folder folder;
        TTreasuryProvider reader;
        const bool loaded = reader.Load(folder.write(QStringLiteral("t.txt"), c.text));
        EXPECT_EQ(loaded, c.message == nullptr) << c.what;
        if (c.message) {
            EXPECT_EQ(reader.GetLoadError(), QString::fromUtf8(c.message)) << c.what;
            EXPECT_EQ(reader.GetStatementNumber(), QString()) << c.what;
        }
        // Holds for the accepted row too, since a header alone brings no items. For "short line
        // after items" it shows that the good item read before the damaged line is not kept.
        EXPECT_EQ(reader.GetItems()->recordCount(), 0) << c.what;
    }

    TTreasuryProvider reader;
    EXPECT_FALSE(reader.Load(QStringLiteral("/nonexistent/folder/t.txt")));
    // Only the file name appears in the message, not the folder it was looked for in.
    EXPECT_EQ(reader.GetLoadError(), QStringLiteral("Datoteka \"t.txt\": datoteka ne postoji."));
}

} // namespace
