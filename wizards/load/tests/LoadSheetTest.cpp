// Reading comma-separated text and cells, and the rounding of imported prices.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "LoadSheet.h"
#include "LoadWizardDMUnit.h"

using namespace loadwizard;

TEST(LoadSheetTest, CsvQuotesCommasAndLineBreaks)
{
    // The input mixes CRLF and LF line ends. The break inside "dva\nreda" belongs to its cell, so
    // the result is four rows, the header included.
    const QList<QStringList> rows =
        ParseCsv(QStringLiteral("ime,cena\r\n\"Keks, čokoladni\",12.5\n\"Rekao je \"\"da\"\"\",\n\"dva\nreda\",3\n"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("Keks, čokoladni"), QStringLiteral("12.5")}));
    // The comma at the end of the line still opens a last cell, which comes out empty instead of
    // being dropped.
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("Rekao je \"da\""), QString()}));
    EXPECT_EQ(rows[3], (QStringList{QStringLiteral("dva\nreda"), QStringLiteral("3")}));
    // A quote that is never closed has to throw, not swallow the rest of the text as one cell.
    EXPECT_THROW(ParseCsv(QStringLiteral("ime\n\"bez kraja\n")), TFormatError);

    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
        bool ok;
    } files[] = {
        {"a.csv", "IME, Cena\nA,1\n", true},
        {"b.csv", "ime\nA,1\n", false},   // more cells than names
        {"c.txt", "ime\nA\n", false},     // neither .xls nor .csv
        {"d.xls", "ime\nA\n", false},     // not a workbook
        {"e.csv", "", false},
        {"f.CSV", "ime\r\nŠ\r\n", true},
    };
    // The type is judged by the extension without regard to case, as f.CSV shows, but the content
    // must fit it too: d.xls has the right extension and still fails.
    for (const auto &f : files) {
        QFile file(dir.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        if (f.ok) {
            const TSheet s = ReadSheet(file.fileName());
            // Column names are compared in lower case: a.csv writes IME and is found as ime.
            EXPECT_EQ(s.Columns.first(), QStringLiteral("ime")) << f.name;
            EXPECT_EQ(s.Rows.size(), 1) << f.name;
        } else {
            EXPECT_THROW(ReadSheet(file.fileName()), TFormatError) << f.name;
        }
    }
}

TEST(LoadSheetTest, CellsAndRounding)
{
    // A workbook can hold a barcode as a number, so its text must have neither an exponent nor
    // decimals.
    EXPECT_EQ(CellText(8600123456789.0), QStringLiteral("8600123456789"));
    EXPECT_EQ(CellText(12.25), QStringLiteral("12.25"));
    EXPECT_EQ(CellNumber(QStringLiteral(" 120.5 ")), 120.5);
    // An empty cell counts as 0, while text that is not a number throws. The decimal sign is the
    // point, so "12,5" is refused.
    EXPECT_EQ(CellNumber(QVariant()), 0);
    EXPECT_THROW(CellNumber(QStringLiteral("12,5")), TFormatError);
    EXPECT_THROW(CellNumber(QStringLiteral("abc")), TFormatError);
    // Ties go to the even last digit: 2.345 falls to 2.34 and 2.355 rises to 2.36. 7.777 is no tie
    // and rounds as usual.
    const struct {
        double in, out;
    } cases[] = {{1.005, 1.0}, {1.015, 1.02}, {2.345, 2.34}, {2.355, 2.36}, {-1.125, -1.12}, {7.777, 7.78}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.in, 2), c.out) << c.in;
}
