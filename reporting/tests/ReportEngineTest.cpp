// The report engine against a real database: the stock card worked through to the preview and
// its outputs, the company header in one statement, the header pictures and the header bands.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

using namespace pel;
using torvane::test::DatabaseTest;
using torvane::test::StatementCounter;

namespace {

// The folder under the source directory with project.xml and its reports subfolder. engine() uses
// it unless a test passes a folder of its own.
QString sourceReportFolder()
{
    return QDir(torvane::test::sourceDir()).filePath("report");
}

// Pages count from 1, as in the printed page number, so 0 or a number above pageCount() would
// index outside the vector. Texts come back in the order of the page's items; items of other types
// are left out.
std::vector<QString> pageTexts(const ReportDocument &doc, int page)
{
    std::vector<QString> out;
    for (const PageItem &i : doc.pages[page - 1].items)
        if (i.type == PageItem::Text || i.type == PageItem::Memo)
            out.push_back(i.text);
    return out;
}

// Compares whole items. A memo of several lines is found only when all its lines and their CR LF
// breaks are given.
bool has(const std::vector<QString> &v, const QString &s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Runs one named report and keeps what the preview would have shown.
struct PreviewCapture {
    ReportDocument doc;
    // Optional extra work on the form, run inside the hook while the preview form exists. It may
    // be set after construction, as long as that is before the report runs.
    std::function<void(TPrintPreviewForm &)> also;
    PreviewCapture()
    {
        // The hook holds this object's address, so the capture has to be created before the report
        // is run and must outlive it.
        setPrintPreviewHook([this](TPrintPreviewForm &f) {
            // Kept in a member because the tests look at the document after the Execute call has
            // returned. A second run replaces it.
            doc = f.document();
            if (also)
                also(f);
        });
    }
    // Without this, the next preview would call into a capture that no longer exists.
    ~PreviewCapture() { setPrintPreviewHook(nullptr); }
};

}  // namespace

class ReportEngineTest : public DatabaseTest {
protected:
    // Runs once for the whole suite, so all tests share these rows and must leave them as they
    // found them. The base class goes first because db() is used right after it.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        const char *company[][2] = {{"Name", "Torvane d.o.o."}, {"Bransh", "Trgovina"}, {"Zip", "21000"},
                                    {"City", "Novi Sad"},      {"Address", "Bulevar 1"}, {"Telephone", "021/555-333"},
                                    {"BankAccount", "160-000000001-11"}, {"Code", "100200300"},
                                    {"Number", "08000001"}, {"BranshCode", "4690"}};
        for (const auto &c : company)
            db().insert("ini", {{"section", "CompanyInfo"}, {"ident", c[0]}, {"value", QString::fromUtf8(c[1])}});
    }

    // Gives each test its own connection, settings path and product query. The settings file isn't
    // created here, so a test starts with no local settings until it writes some.
    void SetUp() override
    {
        conn = Connection::fromDatabase(connection());
        // The query also brings its connection along: the stock card run with it gets the company
        // header without any call to SetConnection.
        product = std::make_unique<Query>(conn.get());
        product->setSql("SELECT 1 AS productid, 'Šraf M6' AS name");
        product->open();
        ini = dir.filePath("torvane.ini");
    }

    // Pointing the engine at the temporary settings file keeps the settings of the machine out of
    // the results.
    std::unique_ptr<TReportEngine> engine(const QString &folder = sourceReportFolder())
    {
        auto e = std::make_unique<TReportEngine>();
        e->RvProject().setProjectFile(QDir(folder).filePath("project.xml"));
        e->setLocalSettingsFile(ini);
        return e;
    }

    // Makes n rows of a stock card with running balances; with 0 the table is empty but open and
    // has all its fields. The field definitions must come before createDataSet(), and the display
    // formats after it, when the fields exist.
    static std::unique_ptr<MemTable> stockRows(int n)
    {
        auto t = std::make_unique<MemTable>();
        t->addFieldDef("date", QMetaType::QDate);
        t->addFieldDef("document", QMetaType::QString, 60);
        t->addFieldDef("partner", QMetaType::QString, 100);
        t->addFieldDef("amountin", QMetaType::Double);
        t->addFieldDef("amountout", QMetaType::Double);
        t->addFieldDef("amountbalance", QMetaType::Double);
        t->addFieldDef("price", QMetaType::Double);
        t->addFieldDef("debit", QMetaType::Double);
        t->addFieldDef("credit", QMetaType::Double);
        t->addFieldDef("balance", QMetaType::Double);
        t->createDataSet();
        for (const char *f : {"amountin", "amountout", "amountbalance"})
            t->fieldByName(f).setDisplayFormat("0.######");
        t->fieldByName("price").setDisplayFormat("#,##0.00##");
        // The pattern is written with a comma for thousands and a point for decimals, but the
        // report prints 1000 as "1.000,00".
        for (const char *f : {"debit", "credit", "balance"})
            t->fieldByName(f).setDisplayFormat("#,##0.00");
        double qty = 0, value = 0;
        for (int i = 0; i < n; ++i) {
            // Two receipts of 10 are followed by one issue of 4, so the quantity balance runs 10,
            // 20, 16, 26 and so on. At a price of 100 the value balance runs 1000, 2000, 1600,
            // 2600.
            const bool in = i % 3 != 2;
            const double q = in ? 10 : 4;
            qty += in ? q : -q;
            value += in ? q * 100 : -q * 100;
            t->appendRecord({QDate(2026, 1, 1).addDays(i), QString("Ulazni račun %1/2026").arg(i + 1),
                             QString::fromUtf8("Dobavljač Čačak"), in ? q : 0.0, in ? 0.0 : q, qty, 100.0,
                             in ? q * 100 : 0.0, in ? 0.0 : q * 100, value});
        }
        t->first();
        return t;
    }

    QTemporaryDir dir;
    QString ini;
    // Members are destroyed in reverse order, so the product query goes before the connection
    // whose raw pointer it was given.
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Query> product;
};

TEST_F(ReportEngineTest, StockCardRendersWithTheCompanyHeaderInOneStatement)
{
    auto rows = stockRows(120);
    // A record that is neither first nor last: a report that merely rewound the table afterwards
    // would be caught.
    rows->setRecNo(5);
    const QStringList lines{"Od datuma 01.01.2026", "Do datuma 31.12.2026"};
    PreviewCapture preview;
    // Counting starts after the fixture has opened the product query, so only statements of the
    // report itself are counted.
    StatementCounter counter(connection());
    auto e = engine();
    e->ExecuteStockCardReport(rows.get(), product.get(), QString::fromUtf8("Robna kartica: Šraf M6 - 001 - Glavni"),
                              &lines);
    // All ten company values have to come from a single statement; one query per value would give
    // ten.
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(rows->recNo(), 5); // the caller's record stays where it was

    const ReportDocument &doc = preview.doc;
    // With at least three pages, the loop below also covers a page that is neither first nor last.
    ASSERT_GE(doc.pageCount(), 3);
    const auto first = pageTexts(doc, 1);
    EXPECT_TRUE(has(first, QString::fromUtf8("Robna kartica: Šraf M6 - 001 - Glavni")));
    EXPECT_TRUE(has(first, "Od datuma 01.01.2026\r\nDo datuma 31.12.2026"));
    EXPECT_TRUE(has(first, QString::fromUtf8("Trgovina Torvane d.o.o.\r\n21000 Novi Sad, Bulevar 1   021/555-333\r\n"
                                             "160-000000001-11\r\nPIB: 100200300   Matični broj: 08000001   "
                                             "Šifra delatnosti: 4690")));
    EXPECT_TRUE(has(first, "01.01.2026"));
    EXPECT_TRUE(has(first, "1.000,00"));
    // The total can be known only once all pages are laid out, so this also checks that it is
    // filled in afterwards.
    EXPECT_TRUE(has(first, QString("Strana 1 od %1").arg(doc.pageCount())));
    // Column captions repeat on every page, the company header only on the first.
    for (int p = 2; p <= doc.pageCount(); ++p) {
        EXPECT_TRUE(has(pageTexts(doc, p), "Kol. stanje")) << p;
        EXPECT_FALSE(has(pageTexts(doc, p), "Od datuma 01.01.2026\r\nDo datuma 31.12.2026")) << p;
    }
    // 80 receipts of 1000 and 40 issues of 400.
    const auto last = pageTexts(doc, doc.pageCount());
    // This can only be the total and not a row. The running balance peaks at 64.400 and ends at
    // 80.000 - 16.000 = 64.000.
    EXPECT_TRUE(has(last, "80.000,00"));
    EXPECT_TRUE(has(last, "16.000,00"));
    // Nothing runs off the paper.
    for (const RenderedPage &page : doc.pages)
        for (const PageItem &item : page.items) {
            // The tiny allowance absorbs rounding in the floating-point sums.
            EXPECT_LE(item.rect.right(), page.size.width() + 1e-9) << item.text.toStdString();
            EXPECT_LE(item.rect.bottom(), page.size.height() + 1e-9) << item.text.toStdString();
        }
}

TEST_F(ReportEngineTest, WithoutAnyConnectionTheReportRunsBareAndEmptyDatasetsStillPreview)
{
    auto rows = stockRows(0);
    PreviewCapture preview;
    auto e = engine();
    // A table in memory has no connection to offer, and none has been set on the engine, so there
    // is nowhere to read the company data from.
    MemTable notAQuery;
    notAQuery.addFieldDef("x", QMetaType::Int);
    notAQuery.createDataSet();
    e->ExecuteStockCardReport(rows.get(), &notAQuery, "Naslov", nullptr);
    // No rows still give one page with the column captions. Stopping here on failure also protects
    // the read of page 1 below.
    ASSERT_EQ(preview.doc.pageCount(), 1);
    const auto texts = pageTexts(preview.doc, 1);
    EXPECT_FALSE(has(texts, "Naslov")); // no connection: no title either
    EXPECT_TRUE(has(texts, "Datum"));
    // With the engine's own connection the header comes back.
    e->SetConnection(conn.get());
    // The same engine runs a second time, so the first run must not leave anything behind that
    // gets in the way.
    e->ExecuteStockCardReport(rows.get(), &notAQuery, "Naslov", nullptr);
    EXPECT_TRUE(has(pageTexts(preview.doc, 1), "Naslov"));
}

TEST_F(ReportEngineTest, PreviewPrintsToAPdfPrinterAndExportsEveryFormat)
{
    auto rows = stockRows(70);
    PreviewCapture preview;
    QStringList written;
    // No answers are scripted, and the last check of the test wants no calls: neither printing nor
    // exporting may ask the user anything.
    ScriptedDialogs dialogs;
    DialogProviderScope scope(&dialogs);
    // Only stored here. It runs inside ExecuteStockCardReport, so written is still empty until
    // that call returns.
    preview.also = [&](TPrintPreviewForm &f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Prikaz za štampu"));
        EXPECT_EQ(f.currentPage(), 1);
        // Set before Print, so the output goes to a file and no real printer is needed.
        f.printer().setOutputFormat(QPrinter::PdfFormat);
        f.printer().setOutputFileName(dir.filePath("printed.pdf"));
        f.Print("", 1, false, false);
        // Format 1 is PDF. The ending follows the format and not the name that was passed:
        // "izvestaj.txt" becomes "izvestaj.pdf", while "Izvestaj.PDF" already fits and keeps its
        // capitals.
        written << f.exportTo(dir.filePath("izvestaj.txt"), 1);
        written << f.exportTo(dir.filePath("Izvestaj.PDF"), 1);
        // The same name without an ending is used for formats 2 to 7, and each adds its own, so no
        // export overwrites another.
        for (int i = 2; i <= 7; ++i)
            written << f.exportTo(dir.filePath("izvoz"), i);
    };
    auto e = engine();
    e->ExecuteStockCardReport(rows.get(), product.get(), "Kartica", nullptr);
    EXPECT_EQ(written, QStringList({dir.filePath("izvestaj.pdf"), dir.filePath("Izvestaj.PDF"), dir.filePath("izvoz.xls"),
                                    dir.filePath("izvoz.csv"), dir.filePath("izvoz.html"), dir.filePath("izvoz.rtf"),
                                    dir.filePath("izvoz.txt"), dir.filePath("izvoz.ndr")}));
    // A size check catches files that were created but left empty or nearly so.
    for (const QString &f : written)
        EXPECT_GT(QFileInfo(f).size(), 100) << f.toStdString();
    // A place to keep the printed sample for a look by eye.
    if (const QString keep = qEnvironmentVariable("TORVANE_REPORT_SAMPLES"); !keep.isEmpty())
        QFile::copy(dir.filePath("printed.pdf"), QDir(keep).filePath("stockcard.pdf"));
    QProcess pt;
    // Needs pdftotext on the path; if it cannot be started, the wait below returns false and the
    // test fails. The final "-" sends the text to standard output.
    pt.start("pdftotext", {"-layout", dir.filePath("printed.pdf"), "-"});
    ASSERT_TRUE(pt.waitForFinished(30000));
    const QString text = QString::fromUtf8(pt.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QString::fromUtf8("Ulazni račun 70/2026")));
    // pdftotext closes every page with a form feed, so their number is the number of printed
    // pages.
    EXPECT_EQ(text.count('\f'), preview.doc.pageCount());
    QFile csv(dir.filePath("izvoz.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV heading carries the field names of the dataset, parted by semicolons, and not the
    // captions printed on the report.
    EXPECT_TRUE(csv.readLine().startsWith("date;document;partner;amountin"));
    QFile txt(dir.filePath("izvoz.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(txt.readAll()).contains(QString::fromUtf8("Ulazni račun 1/2026")));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(ReportEngineTest, HeaderPicturesIssuePlaceAndRepeatedHeaderBands)
{
    // A folder of its own, since the pictures are looked for beside project.xml and this test
    // decides which of them exist. Of the layouts only the stock card is copied.
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath("reports"));
    for (const QString &f : {QString("project.xml"), QString("reports/StockCardReport.xml")})
        ASSERT_TRUE(QFile::copy(QDir(sourceReportFolder()).filePath(f), folder.filePath(f)));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(folder.filePath("headeriso.bmp"), "BMP");
    auto e = engine(folder.path());

    // No header.bmp: the logo collapses and the company text takes its place.
    e->openProject();
    e->PrepareReportParameters("T", "D", "", "", conn.get(), false, false, "Subotica");
    // Taken once and used through several rounds of closeProject and openProject, so it relies on
    // the engine keeping the same project object.
    ReportProject &p = e->RvProject();
    EXPECT_EQ(p.findComponent("GlobalPage", "HeaderBitmap")->width, 0);
    EXPECT_EQ(p.findComponent("GlobalPage", "HeaderMemo")->left, 0);
    EXPECT_EQ(p.findComponent("GlobalPage", "HeaderISOBitmap")->fileLink, folder.filePath("headeriso.bmp"));
    EXPECT_EQ(p.param("IssuePlacePar"), "Subotica");
    EXPECT_EQ(p.param("NamePar"), "Torvane d.o.o.");
    EXPECT_EQ(p.findComponent("GlobalPage", "MainFontMaster")->font.charset, 238);
    e->closeProject();

    // memorandum.bmp with the flag on: logos collapse, the memo keeps its place.
    img.save(folder.filePath("header.bmp"), "BMP");
    img.save(folder.filePath("memorandum.bmp"), "BMP");
    {
        // The inner block ends the life of the IniFile before the engine reads the file.
        IniFile local(ini);
        local.writeString("Document", "LocalIssuePlace", "Beograd");
    }
    e->openProject();
    // The first flag asks for the memorandum picture. It wins although header.bmp and
    // headeriso.bmp both exist now.
    e->PrepareReportParameters("T", "D", "", "", conn.get(), true, false, "Subotica");
    EXPECT_EQ(p.findComponent("GlobalPage", "HeaderBitmap")->width, 0);
    EXPECT_EQ(p.findComponent("GlobalPage", "HeaderISOBitmap")->width, 0);
    // The memo was moved to 0 in the first round. Reopening the project must bring back its place,
    // with nothing carried over.
    EXPECT_DOUBLE_EQ(p.findComponent("GlobalPage", "HeaderMemo")->left, 2.6);
    EXPECT_EQ(p.findComponent("GlobalPage", "MemorandumBitmap")->fileLink, folder.filePath("memorandum.bmp"));
    // The place in the local settings wins over the one passed in, which was "Subotica".
    EXPECT_EQ(p.param("IssuePlacePar"), "Beograd");
    e->closeProject();

    // The same with the flag off: logos linked as usual.
    e->openProject();
    e->PrepareReportParameters("T", "D", "", "", conn.get(), false, false, "");
    EXPECT_EQ(p.findComponent("GlobalPage", "HeaderBitmap")->fileLink, folder.filePath("header.bmp"));

    // Subtitle lines grow the caption section, its memo and the report's caption band.
    const double band = p.findComponent("StockCardReport.MainPage", "MainCaptionBand")->height;
    const QStringList three{"a", "b", "c"};
    e->PrepareSubtitleMemo("StockCardReport", "MainCaptionSection", "MainCaptionMemo", &three);
    // Three lines give 0.54, which is 0.18 a line. The band below grows by the same amount on top
    // of its own height.
    EXPECT_NEAR(p.findComponent("GlobalPage", "MainCaptionMemo")->height, 0.54, 1e-9);
    EXPECT_NEAR(p.findComponent("StockCardReport.MainPage", "MainCaptionBand")->height, band + 0.54, 1e-9);

    // Header bands repeat only when the local settings ask, for the pages they name.
    e->PrepareHeaderBand("StockCardReport.MainPage");
    // With no setting written, the band prints on the first page only.
    EXPECT_EQ(p.findComponent("StockCardReport.MainPage", "HeaderBand")->occurrence, unsigned(OccurFirstPage));
    {
        IniFile local(ini);
        // This setting concerns output documents. The stock card is not one of them, so its band
        // must stay as it was.
        local.writeBool("Report", "PrintHeaderOnNewPageOnOutputDocuments", true);
    }
    e->PrepareHeaderBand("StockCardReport.MainPage");
    EXPECT_EQ(p.findComponent("StockCardReport.MainPage", "HeaderBand")->occurrence, unsigned(OccurFirstPage));
    {
        IniFile local(ini);
        local.writeBool("Report", "PrintHeaderOnNewPage", true);
    }
    e->PrepareHeaderBand("StockCardReport.MainPage");
    EXPECT_EQ(p.findComponent("StockCardReport.MainPage", "HeaderBand")->occurrence, unsigned(OccurFirstPage | OccurNewPage));
    // The caption band follows the header band, although the call names only the page.
    EXPECT_EQ(p.findComponent("StockCardReport.MainPage", "MainCaptionBand")->occurrence,
              unsigned(OccurFirstPage | OccurNewPage));
    e->closeProject();
}

TEST_F(ReportEngineTest, StoredDescriptionRowWinsOverTheBuiltInAndAnEmptyRowChangesNothing)
{
    auto e = engine();
    // A row that exists but is empty is not the same as no row: without a row the built-in
    // description applies, with an empty one the memo stays blank.
    db().insert("ini", {{"section", "Report"}, {"ident", "ReportDescription"}, {"value", ""}});
    e->openProject();
    e->PrepareReport(conn.get());
    EXPECT_TRUE(e->RvProject().findComponent("GlobalPage", "HeaderMemo")->text.isEmpty());
    e->closeProject();
    // The XML stands inside a quoted SQL text, so it may use double quotes only; a single quote
    // would end the value early.
    db().exec("UPDATE ini SET value = '<rd:reportproject xmlns:rd=\"urn:x\"><rd:page pagename=\"GlobalPage\">"
              "<rd:component componentname=\"HeaderMemo\" componenttype=\"TRaveMemo\"><rd:left>1</rd:left>"
              "<rd:top>0</rd:top><rd:height>0.5</rd:height><rd:width>4</rd:width><rd:data>{Grad}</rd:data>"
              "</rd:component></rd:page></rd:reportproject>' WHERE section = 'Report'");
    e->openProject();
    e->PrepareReport(conn.get());
    EXPECT_EQ(e->RvProject().findComponent("GlobalPage", "HeaderMemo")->text, "Novi Sad");
    // The placeholder filling can also be used alone, on any text, with the company data read
    // through the connection given.
    EXPECT_EQ(e->ParseReportMemoDescription(conn.get(), "{ime}, {GRAD}"), "Torvane d.o.o., Novi Sad");
    e->closeProject();
    // The table is shared by the suite, and a row left behind would replace the built-in header in
    // other tests.
    db().exec("DELETE FROM ini WHERE section = 'Report'");
}
