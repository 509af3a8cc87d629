// Text-mode printing: the paging of template lines, the printer a workstation picks, the letter
// replacement, the font switches and the job a file printer receives; and the cash-register
// hand-off file.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "core/POSHandOff.h"
#include "core/TextModePrint.h"
#include "exchange/RawPrint.h"
#include "platform/CodePage.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

using namespace document;

namespace {

// Numbering from 1 gives each line a different text, none of them equal to the blank margin line
// or a font line.
QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("L%1").arg(i);
    return lines;
}

// The shape of a printed page list: runs of blank lines and of text lines, e.g. "3b 63t 2b".
QString shape(const QStringList &printed)
{
    QStringList runs;
    QChar kind;
    int n = 0;
    for (const QString &line : printed) {
        // A margin line is exactly one space, which is what tells it from text.
        const QChar k = line == QLatin1String(" ") ? QLatin1Char('b') : IsFontLine(line) ? QLatin1Char('f') : QLatin1Char('t');
        // A run is written out when the kind changes; the test on n keeps the first line from
        // closing a run that never began.
        if (k != kind && n) {
            runs << QString::number(n) + kind;
            n = 0;
        }
        kind = k;
        ++n;
    }
    // The last run has no change of kind after it and must be written here.
    if (n)
        runs << QString::number(n) + kind;
    return runs.join(QLatin1Char(' '));
}

} // namespace

// Margins take up page length. The first page has 66 - 3 = 63 text lines, the next 66 - 2 = 64,
// and the last the remaining 130 - 127 = 3.
TEST(TextModePrint, PagesWithTopMarginsAndCountsOnlyTextLines)
{
    TTextModeSettings s;
    s.Length = 66;
    s.FirstTopMargin = 3;
    s.TopMargin = 2;
    EXPECT_EQ(shape(PageTextModeLines(s, numbered(130))).toStdString(), "3b 63t 2b 64t 2b 3t");

    s.Length = 0; // one endless page: only the first margin
    EXPECT_EQ(shape(PageTextModeLines(s, numbered(130))).toStdString(), "3b 130t");

    // A font line takes no place on the page; the left margin goes before text lines only.
    s.Length = 4;
    // With one margin line a page of 4 holds three text lines: a, b and c. If the font line
    // counted, c would already have moved to the second page.
    s.FirstTopMargin = 1;
    s.TopMargin = 1;
    s.LeftMargin = 2;
    const QStringList printed =
        PageTextModeLines(s, {QStringLiteral("a"), QStringLiteral("{FONT:Condensed}"), QStringLiteral("b"),
                              QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_EQ(printed, (QStringList{QStringLiteral(" "), QStringLiteral("  a"), QStringLiteral("{FONT:Condensed}"),
                                    QStringLiteral("  b"), QStringLiteral("  c"), QStringLiteral(" "),
                                    QStringLiteral("  d")}));
    EXPECT_EQ(FontLineName(QStringLiteral("{FONT:Courier New}")).toStdString(), "Courier New");
}

// The value -1 means that no printer is set. The special printer comes first, but only if it is
// set and both document type and warehouse match; then the workstation's, then the database's.
TEST(TextModePrint, PrinterChoiceByWorkstationAndDocument)
{
    struct Case
    {
        int local, specPrinter;
        const char *specType;
        int specWarehouse;
        const char *docType;
        int warehouse;
        int expected;
    } cases[] = {
        {-1, -1, "", -1, "R", 3, 5},  // the database's printer
        {1, -1, "", -1, "R", 3, 1},   // the workstation's
        {1, 4, "R", 2, "R", 2, 4},    // the special printer for invoices of warehouse 2
        {1, 4, "R", 2, "R", 3, 1},    // another warehouse: the workstation's printer
        {-1, 4, "R", 2, "R", 3, 5},   // ... or the database's when the workstation has none
        {-1, 4, "R", 2, "P", 2, 5},   // another type
        {2, -1, "R", 2, "R", 2, 2},   // the special printer unset
    };
    for (const Case &c : cases) {
        TTextModeSettings s;
        s.PrinterIndex = 5;
        s.LocalPrinterIndex = c.local;
        s.LocalSpecPrinterIndex = c.specPrinter;
        s.LocalSpecDocumenType = QString::fromLatin1(c.specType);
        s.LocalSpecWarehouseID = c.specWarehouse;
        EXPECT_EQ(ChooseTextModePrinter(s, QString::fromLatin1(c.docType), c.warehouse), c.expected)
            << c.docType << " " << c.warehouse;
    }
}

TEST(TextModePrint, JobGoesToTheFilePrinterInWindows1250WithFontBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("lpt.prn"));
    pel::IniFile ini(dir.filePath(QStringLiteral("torvane.ini")));
    // The value of a printer entry is the path of the file that receives the job. A font entry
    // holds its control bytes as hexadecimal pairs.
    ini.writeString(QStringLiteral("RawPrinters"), QStringLiteral("Matricni"), out);
    ini.writeString(QStringLiteral("TextModeFonts"), QStringLiteral("Condensed"), QStringLiteral("1B 0F"));

    TTextModeSettings s;
    s.ConvertTo1252 = false;
    const QStringList lines{QStringLiteral("Račun Đorđe"), QStringLiteral("{FONT:Condensed}"),
                            QStringLiteral("{FONT:Nepoznat}"), QStringLiteral("Žito")};
    const QStringList names = pel::RawPrinterNames(ini);
    // The index is looked up because the list may hold other printers too; a name not found gives
    // -1 and stops the test at the next line.
    const int index = int(names.indexOf(QStringLiteral("Matricni")));
    ASSERT_GE(index, 0);
    SendTextModeJob(index, QStringLiteral("R 1"), TextModeJob(PageTextModeLines(s, lines), TextModeFonts(ini)), ini);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Text lines end in CR LF, while a font line leaves just its bytes, with no line end. The font
    // that has no entry adds nothing to the job.
    EXPECT_EQ(f.readAll(), pel::toCodePage(QStringLiteral("Račun Đorđe\r\n"), 1250) + QByteArray("\x1B\x0F")
                               + pel::toCodePage(QStringLiteral("Žito\r\n"), 1250));

    s.ConvertTo1252 = true;
    // Letters with a mark lose it, but Đ becomes the two letters Dj, so a converted line can be
    // longer than the original.
    EXPECT_EQ(ConvertTextModeText(s, QStringLiteral("Šešir Đak čoček ćup Žabac")).toStdString(),
              "Sesir Djak cocek cup Zabac");
    s.ConvertTo1252 = false;
    EXPECT_EQ(ConvertTextModeText(s, QStringLiteral("Šešir")), QStringLiteral("Šešir"));

    try {
        SendTextModeJob(int(names.size()) + 3, QStringLiteral("R 1"), "x", ini);
        FAIL() << "a printer index past the list must fail";
    } catch (const pel::Error &e) {
        EXPECT_TRUE(e.message().contains(QString::number(names.size() + 3))) << e.message().toStdString();
    }
}

// ---------------------------------------------------------------------------------------------

class POSHandOffTest : public torvane::test::DatabaseTest
{
protected:
    // The products are chosen so that each one but 1 and 6 fails a different condition for being
    // handed off, and 6 lacks the optional data.
    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        for (const char *t : {"product", "productdetail", "productwarehouse", "tax"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("INSERT INTO tax (taxid, name, value) VALUES (1, 'Opšta', 20)"));
        // 1 sells; 2 no PLU (a service); 3 inactive; 4 a material; 5 no stock row in warehouse 2;
        // 6 has no name and no detail row.
        db().exec(QStringLiteral(
            "INSERT INTO product (productid, name, kasaplu, active, type, taxid) VALUES"
            " (1, 'Čokolada', 101, 'y', 'r', 1), (2, 'Usluga', NULL, 'y', 'u', 1), (3, 'Staro', 103, 'n', 'r', 1),"
            " (4, 'Brašno', 104, 'y', 'm', 1), (5, 'Drugde', 105, 'y', 'r', 1), (6, NULL, 106, 'y', 'r', NULL)"));
        db().exec(QStringLiteral("INSERT INTO productdetail (productid, maxretailrebate) VALUES (1, 7.5)"));
        // The stored price is before tax. Product 1 comes to 99.995 * 1.2 = 119.994, rounded to
        // 119.99; product 6 has no tax row and stays at 50.
        db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, price) VALUES"
                                 " (1, 2, 99.995), (2, 2, 10), (3, 2, 10), (4, 2, 10), (5, 3, 10), (6, 2, 50)"));
    }
    std::unique_ptr<pel::Connection> conn;
};

TEST_F(POSHandOffTest, OnlySellableProductsInItemOrderAndTheFileReadsBack)
{
    // Product 1 stands on two lines with different quantities. They are not merged: the records
    // follow the items as 6, 1, 1.
    const QList<TPOSItem> items{{6, 1, 60}, {2, 1, 12}, {1, 2.5, 119.99}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}, {1, 1, 100}};
    const QList<TPOSRecord> records = CollectPOSRecords(*conn, 2, items);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0], (TPOSRecord{106, 1, QStringLiteral("(nema)"), 60, 50, 0}));
    EXPECT_EQ(records[1], (TPOSRecord{101, 2.5, QStringLiteral("Čokolada"), 119.99, 119.99, 7.5}));
    EXPECT_EQ(records[2].Quantity, 1);

    EXPECT_EQ(DecodePOSPacket(EncodePOSPacket(records)), records);
    EXPECT_TRUE(CollectPOSRecords(*conn, 2, {{2, 1, 12}}).isEmpty()); // services only: nothing to hand off
    // A packet cut short must raise an error and not return the records that are still whole.
    QByteArray cut = EncodePOSPacket(records);
    cut.chop(3);
    EXPECT_THROW(DecodePOSPacket(cut), pel::Error);
}
