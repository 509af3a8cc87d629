// The spreadsheet and CSV writers: the exact record bytes, the exports of a row source, and a
// real spreadsheet reader (LibreOffice headless) reading our file back.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ExcelExportUnit.h"
#include "TestSource.h"

namespace {

// Each check hands a writer somewhere to put its output and compares the bytes that arrive. Single
// Xls record calls go through record() into a QBuffer and are compared as spaced hex. Whole
// exports go to a QTemporaryDir and come back through readFile(), which lets the tests look for
// one record inside a file. sample() supplies rows that hold separators, quotes and nulls. The
// later tests build their own rows, up to a MemTable shown in a DataGrid with a hidden column.
QByteArray hex(const QByteArray &b)
{
    return b.toHex(' ');
}

// Runs one writer against a fresh buffer, so the result holds the bytes of that call alone.
// QBuffer writes straight into data, which is declared first and so outlives it.
template <typename F>
QByteArray record(F write)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    write(buf);
    return data;
}

// A file that can't be opened reads as an empty array, so a missing export shows up as a failed
// content check in the caller.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TestSource sample()
{
    TestSource s;
    // The captions differ from the field names, so a header row shows which of the two was
    // written.
    s.cols = {{"name", QMetaType::QString, "Naziv", {}}, {"qty", QMetaType::Int, "Količina", {}},
              {"price", QMetaType::Double, "Cena", {}}};
    // Each row aims at an edge: a semicolon inside text, quotes inside text beside a null integer,
    // and an empty string beside a null double.
    s.rows = {{"Šraf; M6", 12, 1234.5}, {"Kaže \"da\"", QVariant(), 0.125}, {"", 3, QVariant()}};
    return s;
}

}  // namespace

TEST(XlsRecordTest, RecordsHaveTheExactBytes)
{
    // A record starts with a two-byte id and a two-byte body length, low byte first: 09 08 is
    // 0x0809 and 08 00 announces the eight bytes that follow.
    EXPECT_EQ(hex(record([](QIODevice &d) { XlsBeginStream(d, 0); })), "09 08 08 00 00 00 10 00 00 00 00 00");
    EXPECT_EQ(hex(record([](QIODevice &d) { XlsEndStream(d); })), "0a 00 00 00");
    // The arguments are column, then row, but the record stores the row first: 01 00 is row 1 and
    // 02 00 is column 2. The integer is shifted left by two bits with bit 1 set, so -1 becomes -4
    // + 2 = fe ff ff ff.
    EXPECT_EQ(hex(record([](QIODevice &d) { XlsWriteCellRk(d, 2, 1, -1); })),
              "7e 02 0a 00 01 00 02 00 00 00 fe ff ff ff");
    // 5 * 4 + 2 = 22, which is hex 16.
    EXPECT_EQ(hex(record([](QIODevice &d) { XlsWriteCellRk(d, 0, 0, 5); })), "7e 02 0a 00 00 00 00 00 00 00 16 00 00 00");
    // The body is 14 bytes (0e): three two-byte words and the eight bytes of the double, low byte
    // first, so 1.5 ends in f8 3f.
    EXPECT_EQ(hex(record([](QIODevice &d) { XlsWriteCellNumber(d, 1, 3, 1.5); })),
              "03 02 0e 00 03 00 01 00 00 00 00 00 00 00 00 00 f8 3f");
    // Text in windows-1250: "Š" is 8A.
    EXPECT_EQ(hex(record([](QIODevice &d) { XlsWriteCellLabel(d, 1, 2, QString::fromUtf8("Šu")); })),
              "04 02 0a 00 02 00 01 00 00 00 02 00 8a 75");
}

TEST(XlsRecordTest, LabelLongerThanTheRecordCanHoldIsCut)
{
    const QByteArray data = record([](QIODevice &d) { XlsWriteCellLabel(d, 0, 0, QString(70000, QChar('x'))); });
    // The 12 bytes are the id and length (4) plus row, column, one more word and the text length
    // (8).
    ASSERT_EQ(data.size(), 12 + XlsMaxLabelBytes);
    // The length field is at its 16-bit limit of 65535. Taking off the 8 fixed body bytes leaves
    // 65527 for text, the f7 ff checked next.
    EXPECT_EQ(hex(data.left(4)), "04 02 ff ff");
    EXPECT_EQ(hex(data.mid(10, 2)), "f7 ff");
}

TEST(ExportTest, SpreadsheetOfRowsAndOfAnEmptySource)
{
    QTemporaryDir dir;
    TestSource s = sample();
    pel::exportSpreadsheet(s, pel::allColumns(s), dir.filePath("a.xls"));
    const QByteArray data = readFile(dir.filePath("a.xls"));
    EXPECT_TRUE(data.startsWith(QByteArray::fromHex("090808000000100000000000")));
    EXPECT_TRUE(data.endsWith(QByteArray::fromHex("0a000000")));
    // A null number is written as 0: row 2 column 1.
    EXPECT_TRUE(data.contains(QByteArray::fromHex("03020e00020001000000") + QByteArray(8, '\0')));
    EXPECT_EQ(s.pos, 0); // back on the first row

    s.rows.clear();
    pel::exportSpreadsheet(s, pel::allColumns(s), dir.filePath("e.xls"));
    // In windows-1250 each letter takes one byte, so "Količina" counts 8 and the file comes to 69
    // bytes.
    const QByteArray empty = readFile(dir.filePath("e.xls"));
    // BOF, three caption labels, EOF.
    EXPECT_EQ(empty.size(), 12 + (12 + 5) + (12 + 8) + (12 + 4) + 4);
}

TEST(ExportTest, CsvQuotesOnlyFieldsThatWouldBreakTheLayout)
{
    QTemporaryDir dir;
    TestSource s = sample();
    s.rows.push_back({"dva\r\nreda", 1, 2.0});
    pel::exportCsv(s, pel::allColumns(s), dir.filePath("a.csv"));
    // A semicolon, a quote or a line break brings quotes, and inner quotes are doubled. Doubles
    // get a decimal comma and two places, so 0.125 prints as 0,13. A null integer leaves its field
    // empty, while a null double prints 0,00.
    const QByteArray expected = pel::toWindows1250(QString::fromUtf8("Naziv;Količina;Cena\r\n"
                                                                     "\"Šraf; M6\";12;1234,50\r\n"
                                                                     "\"Kaže \"\"da\"\"\";;0,13\r\n"
                                                                     ";3;0,00\r\n"
                                                                     "\"dva\r\nreda\";1;2,00\r\n"));
    EXPECT_EQ(readFile(dir.filePath("a.csv")), expected);
    s.rows.clear();
    pel::exportCsv(s, pel::allColumns(s), dir.filePath("e.csv"));
    EXPECT_EQ(readFile(dir.filePath("e.csv")), pel::toWindows1250(QString::fromUtf8("Naziv;Količina;Cena\r\n")));
    EXPECT_THROW(pel::exportCsv(s, pel::allColumns(s), "/nonexistent-dir/x.csv"), pel::ReportError);
}

TEST(ExportTest, TooManyRowsForTheFormatAreRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    TestSource s;
    s.cols = {{"n", QMetaType::Int, {}, {}}};
    // The captions take sheet row 0, so this many data rows would end at row XlsMaxRow + 1.
    // Dropping one below makes the last row land exactly on XlsMaxRow.
    for (int i = 0; i < int(XlsMaxRow) + 1; ++i)
        s.rows.push_back({i});
    EXPECT_THROW(pel::exportSpreadsheet(s, pel::allColumns(s), dir.filePath("big.xls")), pel::ReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath("big.xls")));
    s.rows.pop_back();
    EXPECT_NO_THROW(pel::exportSpreadsheet(s, pel::allColumns(s), dir.filePath("big.xls")));
}

TEST(ExportTest, ASpreadsheetReaderReadsTheFileBack)
{
    // LibreOffice reads the bare record stream; gnumeric drops labels of a file without a
    // workbook's format records, so it cannot judge this format.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir;
    TestSource s;
    s.cols = {{"code", QMetaType::QString, "Code", {}}, {"qty", QMetaType::Int, "Kol", {}},
              {"price", QMetaType::Double, "Cena", {}}};
    s.rows = {{"A-1", 12, 1234.5}, {"B 2", 0, -0.25}, {"C;3", 7, 3.0}};
    pel::exportSpreadsheet(s, pel::allColumns(s), dir.filePath("r.xls"));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A private HOME and profile keep the conversion away from the user's own settings and from an
    // office instance that is already running.
    env.insert("HOME", dir.path());
    p.setProcessEnvironment(env);
    p.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to", "csv",
                      "--outdir", dir.filePath("out"), dir.filePath("r.xls")});
    // Waits up to two minutes; this also fails when the process never started.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString csv = QString::fromUtf8(readFile(dir.filePath("out/r.csv")));
    const QStringList lines = csv.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // One caption line and three rows. The assertion also protects the indexing below.
    ASSERT_EQ(lines.size(), 4) << csv.toStdString();
    EXPECT_EQ(lines[0], "Code,Kol,Cena");
    EXPECT_EQ(lines[1], "A-1,12,1234.5");
    EXPECT_EQ(lines[2], "B 2,0,-0.25");
    EXPECT_EQ(lines[3], "C;3,7,3");
}

#include "platform/DataSetModel.h"
#include "platform/MemTable.h"

TEST(ExportTest, DataSetAndGridExportsOfTheSuitesDatasets)
{
    QTemporaryDir dir;
    pel::MemTable t;
    t.addFieldDef("a", QMetaType::QString, 10);
    t.addFieldDef("b", QMetaType::Int);
    t.addFieldDef("c", QMetaType::Double);
    t.createDataSet();
    t.fieldByName("c").setDisplayLabel("Cena");
    t.appendRecord({"x", 1, 2.5});
    t.appendRecord({"y", 2, QVariant()});
    // Leaves the cursor on record 2, so the recNo() check can tell a return to the first record
    // from a cursor that never moved.
    t.last();
    ExportDataSet(t, dir.filePath("d.xls"));
    EXPECT_EQ(t.recNo(), 1); // back on the first record
    const QByteArray data = readFile(dir.filePath("d.xls"));
    EXPECT_TRUE(data.contains(QByteArray::fromHex("04020c000000020000000400") + "Cena"));

    // A hidden second column: the third lands in sheet column 1, captioned from the list.
    pel::DataGrid grid;
    grid.setDataSet(&t);
    grid.setColumnHidden(1, true);
    // The list has one entry for each grid column, hidden ones included, so "Druga" is skipped and
    // "Treca" stays with the third column.
    const QStringList captions{"Prva", "Druga", "Treca"};
    ExportDBGrid(grid, dir.filePath("g.xls"), &captions);
    const QByteArray g = readFile(dir.filePath("g.xls"));
    EXPECT_TRUE(g.contains(QByteArray::fromHex("04020d000000010000000500") + "Treca"));
    // Row 1, column 1, followed by the double 2.5.
    EXPECT_TRUE(g.contains(QByteArray::fromHex("03020e0001000100000000000000000004" "40")));
    EXPECT_FALSE(g.contains("Druga"));
    // With no caption list the field's display label is used.
    ExportDBGrid(grid, dir.filePath("h.xls"), nullptr);
    EXPECT_TRUE(readFile(dir.filePath("h.xls")).contains("Cena"));

    ExportDataSetToCSV(t, dir.filePath("d.csv"));
    // Fields without a display label are headed by their field name.
    EXPECT_EQ(readFile(dir.filePath("d.csv")), QByteArray("a;b;Cena\r\nx;1;2,50\r\ny;2;0,00\r\n"));
}
