// The "Sito" reader: '|'-separated header and items, the two item layouts, amounts with
// thousands commas, and the files it refuses.

#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "readers/SitoStatementReader.h"

using namespace bank;
using namespace bank::test;

namespace {

// Seven fields, the fewest a header may have: account, date and statement number at 0 to 2, the
// previous balance at 3 and the new one at 6. There is no field for a currency or a previous date,
// so what the reader answers for those does not come from the file.
const QString kHeader = QStringLiteral("160-0000000012345-67 | 5.3.2009 | 12 | 1,234.56 | 100.00 | 200.00 | 1,134.56 |");
// Fourteen fields, each closed by '|'.
const QString kFull = QStringLiteral("77|Kupac doo|5.3.2009|205-0000000098765-43|189|Uplata po računu|drugi red|0.00|"
                                     "2,500.00|97|55-123|11|66-1|Niš|");
// The short layout: partija, sifra, duguje, potrazuje at 2 to 5, osnplac1 at 7, mesto at 11.
const QString kShort = QStringLiteral("78|Dobavljač|160-0000000000777-12|221|1,000.50|0.00|x|Plaćanje robe|x|x|x|Subotica|x|");

// One line of each layout goes through a single Load, so the layout has to be chosen line by line.
// The first two numbers of an ItemSeen are credit and debit: 2,500.00 at field 8 of kFull is a
// credit, 1,000.50 at field 4 of kShort a debit.
TEST(SitoReaderTest, ReadsHeaderAndBothLayouts)
{
    Folder folder;
    TNovaProvider reader;
    ASSERT_TRUE(reader.Load(folder.write("sito.txt", kHeader + "\r\n" + kFull + "\r\n" + kShort + "\r\n")))
        << reader.GetLoadError().toStdString();
    // The account is answered in canonical form: 160, then 0000000012345 without its leading
    // zeros, then 67, which gives 1601234567.
    EXPECT_EQ(reader.GetAccount(), QStringLiteral("1601234567"));
    EXPECT_EQ(reader.GetStatementDate(), QDate(2009, 3, 5));
    EXPECT_EQ(reader.GetPreviousDate(), zeroDate());
    EXPECT_EQ(reader.GetStatementNumber(), QStringLiteral("12"));
    EXPECT_EQ(reader.GetCurrency(), QStringLiteral("RSD"));
    EXPECT_DOUBLE_EQ(reader.GetPreviousBalance(), 1234.56);
    EXPECT_DOUBLE_EQ(reader.GetNewBalance(), 1134.56);
    // The header has no separate available balance; the new balance, 1,134.56, answers for both.
    EXPECT_DOUBLE_EQ(reader.GetAvailableBalance(), 1134.56);

    const QList<ItemSeen> expected{
        {2500.00, 0, "Uplata po računu", "97", "2059876543", "Kupac doo", "Niš"},
        {0, 1000.50, "Plaćanje robe", "", "16077712", "Dobavljač", "Subotica"},
    };
    EXPECT_EQ(readItems(reader), expected);

    // These columns have no place in ItemSeen, so they are read straight from the dataset. The
    // stored partija keeps its dashes, although readItems answers the same account as 2059876543.
    pel::DataSet *items = reader.GetItems();
    items->first();
    EXPECT_EQ(items->fieldByName("datum").asDate(), QDate(2009, 3, 5));
    EXPECT_EQ(items->fieldByName("partija").asString(), QStringLiteral("205-0000000098765-43"));
    EXPECT_EQ(items->fieldByName("osnplac2").asString(), QStringLiteral("drugi red"));
    EXPECT_EQ(items->fieldByName("poziv").asString(), QStringLiteral("55-123"));
    EXPECT_EQ(items->fieldByName("model_vez").asString(), QStringLiteral("11"));
    EXPECT_EQ(items->fieldByName("poziv_vez").asString(), QStringLiteral("66-1"));
    items->next();
    // The short layout has no such fields, and their columns stay null instead of holding an empty
    // text.
    EXPECT_TRUE(items->fieldByName("datum").isNull());
    EXPECT_TRUE(items->fieldByName("osnplac2").isNull());
    EXPECT_TRUE(items->fieldByName("poziv").isNull());
}

TEST(SitoReaderTest, FieldsOfALine)
{
    // The expected pieces fit one rule: split at '|', trim each piece, then drop a single empty
    // piece at the end. "a|b||" splits into a, b and two empty pieces, and losing one leaves 3; "a
    // | b |  " leaves a blank tail that trims to nothing and is dropped, so 2 remain.
    const struct
    {
        const char *line;
        int pieces;
        const char *last;
    } cases[] = {
        {"a|b|c|", 3, "c"},
        {"a|b|c", 3, "c"},       // the last field without its '|' still counts
        {"a|b||", 3, ""},        // an empty last field closed by '|'
        {"a | b |  ", 2, "b"},
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        const QStringList pieces = TNovaProvider::SplitLine(QString::fromLatin1(c.line));
        EXPECT_EQ(pieces.size(), c.pieces) << c.line;
        if (!pieces.isEmpty()) {
            EXPECT_EQ(pieces.last(), QString::fromLatin1(c.last)) << c.line;
        }
    }

    // Fourteen fields without the closing '|' are still the full layout.
    Folder folder;
    TNovaProvider reader;
    ASSERT_TRUE(reader.Load(folder.write("sito.txt", kHeader + "\n" + kFull.chopped(1))));
    reader.GetItems()->first();
    EXPECT_EQ(reader.GetItems()->fieldByName("mesto").asString(), QStringLiteral("Niš"));
    // ReadItemAccount works on the current row of the items dataset, hence the first() above.
    EXPECT_EQ(reader.ReadItemAccount(), QStringLiteral("2059876543"));
}

TEST(SitoReaderTest, DatesAndAmounts)
{
    // Three outcomes have to be told apart: a real date, zeroDate() for text of another shape, and
    // no value for a date the calendar lacks. A day that is not a number counts as 1, so
    // "x.3.2009" gives 1 March.
    const struct
    {
        const char *text;
        QDate date; // invalid: no date
    } dates[] = {
        {"5.3.2009", QDate(2009, 3, 5)},
        {"05.03.2009", QDate(2009, 3, 5)},
        {"05/03/2009", zeroDate()},
        {"5.3.2009 10:15", zeroDate()},
        {"x.3.2009", QDate(2009, 3, 1)},
        {"31.2.2009", QDate()},
    };
    for (const auto &d : dates) {
        const std::optional<QDate> got = TNovaProvider::DateStrToDate(QString::fromLatin1(d.text));
        if (d.date.isValid()) {
            EXPECT_EQ(got, std::optional<QDate>(d.date)) << d.text;
        } else {
            EXPECT_FALSE(got) << d.text;
        }
    }
    // Commas are taken out before the conversion, so "1,234.56" becomes 1234.56. Empty text gives
    // no value, not 0.
    EXPECT_EQ(TNovaProvider::StrToAmount("1,234.56"), std::optional<double>(1234.56));
    EXPECT_EQ(TNovaProvider::StrToAmount("-12"), std::optional<double>(-12));
    EXPECT_FALSE(TNovaProvider::StrToAmount("abc"));
    EXPECT_FALSE(TNovaProvider::StrToAmount(""));
}

// The blank line stands between two good items: it neither stops the reading nor adds an empty
// record, so the count is 2.
TEST(SitoReaderTest, BlankLinesEndNothing)
{
    Folder folder;
    TNovaProvider reader;
    ASSERT_TRUE(reader.Load(folder.write("sito.txt", kHeader + "\n" + kFull + "\n\n" + kShort + "\n")));
    EXPECT_EQ(reader.GetItems()->recordCount(), 2);
}

TEST(SitoReaderTest, RefusedFiles)
{
    // Rows in the messages count from 1 with the header as the first, so the first item is row 2.
    // "05/03/2009" is refused in the header although DateStrToDate answers zeroDate() for it: Load
    // does not accept that value as a statement date.
    const struct
    {
        const char *what;
        QString text;
        const char *message;
    } cases[] = {
        {"header only", kHeader, "Datoteka \"s.txt\": datoteka ima samo zaglavlje, bez stavki izvoda."},
        {"short header", "160-0000000012345-67|5.3.2009|12|1|2|3|" + QString("\n") + kFull,
         "Datoteka \"s.txt\", red 1: red ima 6 polja, a potrebno je najmanje 7."},
        {"header date in another form", QString(kHeader).replace("5.3.2009", "05/03/2009") + "\n" + kFull,
         "Datoteka \"s.txt\", red 1: \"05/03/2009\" nije ispravan datum."},
        {"amount of letters", kHeader + "\n" + kShort + "\n" + QString(kFull).replace("2,500.00", "dve hiljade"),
         "Datoteka \"s.txt\", red 3: \"dve hiljade\" nije ispravan iznos."},
        {"too few fields", kHeader + "\n" + kFull + "\n" + "1|2|3|4|5|6|7|8|9|10|11|",
         "Datoteka \"s.txt\", red 3: red ima 11 polja, a potrebno je najmanje 12."},
        {"impossible item date", kHeader + "\n" + QString(kFull).replace("5.3.2009", "30.2.2009"),
         "Datoteka \"s.txt\", red 2: \"30.2.2009\" nije ispravan datum."},
    };
    for (const auto &c : cases) {
        Folder folder;
        TNovaProvider reader;
        // A good file is loaded first so that the reader has an item and an account to lose. On a
        // fresh reader the two checks for emptiness at the end would pass even if a refused Load
        // cleared nothing.
        ASSERT_TRUE(reader.Load(folder.write("good.txt", kHeader + "\n" + kFull)));
        EXPECT_FALSE(reader.Load(folder.write("s.txt", c.text))) << c.what;
        EXPECT_EQ(reader.GetLoadError(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(reader.GetItems()->recordCount(), 0) << c.what;
        EXPECT_EQ(reader.GetAccount(), QString()) << c.what;
    }
}

} // namespace
