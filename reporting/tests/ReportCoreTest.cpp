// The banded engine on its own: project files, finding components, the flow of bands over pages,
// groups and totals, record columns, the page stream and PDF output.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSource.h"
#include "engine/ReportProject.h"
#include "engine/ReportRenderer.h"

using namespace pel;

namespace {

// Runs the report engine without a window: layouts are written as XML to a temporary folder,
// loaded as a project, fed with rows from memory and rendered into a document whose pages are then
// inspected. The shared fixture opens the project and binds the rows; a test fills them, selects
// the report and may change its components before rendering. The expected numbers follow from the
// band heights and amounts in the layout below, so a change there shifts page counts and totals.
// The finished documents are also saved as a page stream and as PDF and read back. Number
// formatting and EAN-13 symbols are checked separately, without a project.
void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// The project names the connection RowsRvDSC that the fixture binds its rows to. The line break
// inside the memo is deliberate: it is expected to come back as CR LF.
const char *kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<reportproject>
  <dataview name="RowsDataView" connection="RowsRvDSC"/>
  <page name="GlobalPage">
    <fontmaster name="MainFontMaster" font="DejaVu Sans" size="10"/>
    <section name="HeaderSection" width="7" height="0.6">
      <memo name="HeaderMemo" left="0" top="0" width="5" height="0.5">Firma
Adresa</memo>
    </section>
  </page>
</reportproject>
)";

// The region ends at 0.5 + 3 = 3.5 inches, while the page number text sits outside it at 11.2. The
// caption band asks for "first newpage" and so repeats; the header band does not ask and mirrors a
// section of the global page. GroupSum names the group footer as its initializer and starts again
// after it, whereas TotalSum names none and runs over the whole body.
const char *kReport = R"(<report name="RowsReport">
  <page name="MainPage" width="8.27" height="11.69">
    <datatext name="PageText" left="5" top="11.2" width="2.5" justify="right" datafield="'Strana ' &amp; Report.CurrentPage &amp; ' od ' &amp; Report.TotalPages"/>
    <region name="Region" left="0.5" top="0.5" width="7" height="3">
      <band name="HeaderBand" height="0.7">
        <section name="HeaderSection" mirror="GlobalPage.HeaderSection"/>
      </band>
      <band name="CaptionBand" height="0.25" controller="DetailDataBand" print="bodyheader" occurrence="first newpage">
        <text name="NameCaption" left="0" top="0" width="2" text="Naziv"/>
      </band>
      <band name="GroupBand" height="0.25" controller="DetailDataBand" print="groupheader" groupkey="grp">
        <datatext name="GroupText" left="0" width="3" dataview="RowsDataView" datafield="grp"/>
      </band>
      <databand name="DetailDataBand" dataview="RowsDataView" height="0.2">
        <datatext name="NameText" left="0" width="2" dataview="RowsDataView" datafield="name"/>
        <datatext name="AmountText" left="2" width="1.5" justify="right" dataview="RowsDataView" datafield="amount" format="#,##0.00"/>
      </databand>
      <band name="GroupFooterBand" height="0.25" controller="DetailDataBand" print="groupfooter" groupkey="grp">
        <calctext name="GroupSum" left="2" width="1.5" justify="right" controller="DetailDataBand" initializer="GroupFooterBand" dataview="RowsDataView" datafield="amount" format="#,##0.00"/>
      </band>
      <band name="SumBand" height="0.25" controller="DetailDataBand" print="bodyfooter">
        <calctext name="TotalSum" left="2" width="1.5" justify="right" controller="DetailDataBand" dataview="RowsDataView" datafield="amount" format="#,##0.00"/>
        <calctext name="CountText" left="4" width="1" controller="DetailDataBand" calc="count" dataview="RowsDataView" datafield="amount"/>
      </band>
    </region>
  </page>
</report>
)";

struct Project {
    QTemporaryDir dir;
    ReportProject project;
    TestSource rows;
    Project()
    {
        writeText(dir.filePath("project.xml"), QString::fromUtf8(kProject));
        writeText(dir.filePath("reports/RowsReport.xml"), QString::fromUtf8(kReport));
        // The file has to be set before open(), and both XML files must be on disk by then or by
        // the time the report is asked for.
        project.setProjectFile(dir.filePath("project.xml"));
        project.open();
        rows.cols = {{"grp", QMetaType::QString, {}, {}}, {"name", QMetaType::QString, {}, {}},
                     {"amount", QMetaType::Double, {}, {}}};
        project.setConnection("RowsRvDSC", &rows);
    }
    // Integer division forms the groups: with groupSize 10, rows 0 to 9 get G0 and row 10 starts
    // G1. Names count from 1, and the amount is 1000.5 times that number, so a sum is 1000.5 times
    // a sum of whole numbers. groupSize must not be 0.
    void fill(int n, int groupSize)
    {
        rows.rows.clear();
        for (int i = 0; i < n; ++i)
            rows.rows.push_back({QString("G%1").arg(i / groupSize), QString("Red %1").arg(i + 1), 1000.5 * (i + 1)});
    }
};

// Takes a page number counted from 1, which must exist. Items other than text and memo are left
// out.
std::vector<QString> texts(const ReportDocument &doc, int page)
{
    std::vector<QString> out;
    for (const PageItem &i : doc.pages[page - 1].items)
        if (i.type == PageItem::Text || i.type == PageItem::Memo)
            out.push_back(i.text);
    return out;
}

// Compares whole strings, so "40" is not found inside "Red 40".
int countOf(const std::vector<QString> &v, const QString &s)
{
    return int(std::count(v.begin(), v.end(), s));
}

}  // namespace

TEST(ReportProjectTest, FindsPagesAndComponentsByNameAndLoadsReportsOnDemand)
{
    Project p;
    ASSERT_NE(p.project.globalPage(), nullptr);
    EXPECT_NE(p.project.findComponent("GlobalPage", "HeaderMemo"), nullptr);
    // The file has a bare line feed here; the loader turns it into CR LF.
    EXPECT_EQ(p.project.findComponent("GlobalPage", "HeaderMemo")->text, "Firma\r\nAdresa");
    EXPECT_EQ(p.project.findComponent("GlobalPage", "HeaderMemo")->typeName(), "TRaveMemo");
    // A page name with a report in front loads that report, although none has been selected yet.
    ReportComponent *band = p.project.findComponent("RowsReport.MainPage", "DetailDataBand");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->typeName(), "TRaveDataBand");
    EXPECT_EQ(p.project.findComponent("RowsReport.MainPage", "Missing"), nullptr);
    EXPECT_EQ(p.project.findPage("NoSuchReport.MainPage"), nullptr);
    EXPECT_FALSE(p.project.selectReport("NoSuchReport"));
    // From the reports folder this path would lead to project.xml, which does exist, so the
    // refusal is not simply a missing file.
    EXPECT_FALSE(p.project.selectReport("../project"));
    EXPECT_TRUE(p.project.selectReport("RowsReport"));
}

TEST(ReportProjectTest, BrokenFilesRaiseReadableErrors)
{
    QTemporaryDir dir;
    ReportProject project;
    project.setProjectFile(dir.filePath("missing.xml"));
    EXPECT_THROW(project.open(), ReportError);
    writeText(dir.filePath("bad.xml"), "<reportproject><page name=\"GlobalPage\"><bogus/></page></reportproject>");
    project.setProjectFile(dir.filePath("bad.xml"));
    try {
        project.open();
        // Reached if open() accepts the file; without it a loader that throws nothing would pass
        // the test.
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains("bogus")) << e.message().toStdString();
    }
}

// A hostile layout nested far deeper than any real one is refused with a message, not read
// until the stack runs out; a layout within the limit still loads.
TEST(ReportProjectTest, DeeplyNestedLayoutIsRefused)
{
    // Builds a report with the given number of regions, one inside the other, and closes them
    // again so that the XML stays well formed.
    auto nested = [](int levels) {
        QByteArray xml = "<report name=\"DeepReport\"><page name=\"MainPage\">";
        for (int i = 0; i < levels; ++i)
            xml += "<region name=\"R" + QByteArray::number(i) + "\">";
        for (int i = 0; i < levels; ++i)
            xml += "</region>";
        return xml + "</page></report>";
    };
    ReportProject project;
    EXPECT_NE(project.loadReportXml(nested(20), "shallow.xml"), nullptr);
    try {
        project.loadReportXml(nested(200000), "deep.xml");
        FAIL() << "no error";
    } catch (const ReportError &e) {
        // The name passed as the second argument has to appear in the message, so the user can
        // tell which file was refused.
        EXPECT_TRUE(e.message().contains("deep.xml")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("ugnežđeni dublje")) << e.message().toStdString();
    }
}

TEST(ReportRendererTest, BandsFlowOverPagesWithRepeatedCaptionsGroupsAndTotals)
{
    Project p;
    // Enough rows for at least four pages: 40 rows of 0.2 make 8 inches, four group headers and
    // footers 2, the header band 0.7 and the sum band 0.25, together 10.95. A page has 3 inches
    // less 0.25 for the repeated caption, so 2.75, and 10.95 / 2.75 is just under 4.
    p.fill(40, 10);
    ASSERT_TRUE(p.project.selectReport("RowsReport"));
    ReportRenderer r(p.project);
    const ReportDocument doc = r.run(*p.project.selectedReport(), false);
    // 3 inches of region: header 0.7, captions 0.25, then groups of 10 rows with header and footer.
    ASSERT_GE(doc.pageCount(), 4);
    int rowsSeen = 0, captions = 0, groupSums = 0;
    for (int page = 1; page <= doc.pageCount(); ++page) {
        const auto t = texts(doc, page);
        EXPECT_EQ(countOf(t, "Naziv"), 1) << "page " << page;
        // The first page already shows the final page count, which is not known until the last
        // band has been placed.
        EXPECT_EQ(countOf(t, QString("Strana %1 od %2").arg(page).arg(doc.pageCount())), 1);
        captions += countOf(t, "Naziv");
        for (const QString &s : t)
            if (s.startsWith("Red "))
                ++rowsSeen;
        // The first two groups add up to 55 and 155 times 1000.5. If the sum were not reset, the
        // second footer would show 210 times 1000.5, which is 210.105,00, and the count would stay
        // at 1.
        groupSums += countOf(t, "55.027,50") + countOf(t, "155.077,50");
        // No item in the region may reach below 3.5 inches. The page number starts below 11 and
        // lies outside the region, so it is given 9 more inches.
        for (const PageItem &i : doc.pages[page - 1].items)
            EXPECT_LE(i.rect.bottom(), 0.5 + 3 + 1e-6 + (i.rect.top() > 11 ? 9 : 0)) << i.text.toStdString();
    }
    EXPECT_EQ(rowsSeen, 40);
    // Group sums restart after each group footer: 1000.5 * (1..10) and * (11..20).
    EXPECT_EQ(groupSums, 2);
    // The sum band is a body footer and comes after the last row, so the totals are looked for on
    // the last page. The factor 820 is 40 * 41 / 2.
    const auto last = texts(doc, doc.pageCount());
    EXPECT_EQ(countOf(last, "820.410,00"), 1); // 1000.5 * 820
    EXPECT_EQ(countOf(last, "40"), 1);
    // The header band prints once, from the global page's section.
    EXPECT_EQ(countOf(texts(doc, 1), "Firma\r\nAdresa"), 1);
    EXPECT_EQ(countOf(texts(doc, 2), "Firma\r\nAdresa"), 0);
}

TEST(ReportRendererTest, HeaderBandRepeatsWhenItsOccurrenceAsksAndCollapsedBandsVanish)
{
    Project p;
    // A group size equal to the row count gives the single group G0, whose header text is what
    // must be absent below.
    p.fill(40, 40);
    ASSERT_TRUE(p.project.selectReport("RowsReport"));
    // The components are changed after selectReport, because that is when the report is loaded,
    // and before run(), which reads them.
    p.project.findComponent("RowsReport.MainPage", "HeaderBand")->occurrence = OccurFirstPage | OccurNewPage;
    // A band of height 0 is left out along with its text; it is not printed on top of the next
    // band.
    p.project.findComponent("RowsReport.MainPage", "GroupBand")->height = 0;
    ReportRenderer r(p.project);
    const ReportDocument doc = r.run(*p.project.selectedReport(), false);
    ASSERT_GE(doc.pageCount(), 2);
    for (int page = 1; page <= doc.pageCount(); ++page) {
        EXPECT_EQ(countOf(texts(doc, page), "Firma\r\nAdresa"), 1);
        EXPECT_EQ(countOf(texts(doc, page), "G0"), 0);
    }
}

TEST(ReportRendererTest, RecordColumnsPlaceRowsSideBySide)
{
    Project p;
    // Seven rows in one group, so no group band comes between them. With three columns that is two
    // full lines and one row left over.
    p.fill(7, 100);
    ASSERT_TRUE(p.project.selectReport("RowsReport"));
    p.project.findComponent("RowsReport.MainPage", "DetailDataBand")->columns = 3;
    ReportRenderer r(p.project);
    const ReportDocument doc = r.run(*p.project.selectedReport(), false);
    std::vector<QRectF> rects;
    for (const PageItem &i : doc.pages[0].items)
        if (i.text.startsWith("Red "))
            rects.push_back(i.rect);
    ASSERT_EQ(rects.size(), 7u);
    // The region's width of 7 inches is shared equally by the three columns.
    const double slot = 7.0 / 3;
    EXPECT_NEAR(rects[0].left(), 0.5, 1e-9);
    EXPECT_NEAR(rects[1].left(), 0.5 + slot, 1e-9);
    EXPECT_NEAR(rects[2].left(), 0.5 + 2 * slot, 1e-9);
    // The fourth row goes back to the first column, one band height of 0.2 inches below the first
    // row.
    EXPECT_NEAR(rects[3].left(), 0.5, 1e-9);
    EXPECT_NEAR(rects[3].top() - rects[0].top(), 0.2, 1e-9);
    EXPECT_NEAR(rects[1].top(), rects[0].top(), 1e-9);
}

TEST(ReportRendererTest, LandscapeTurnsThePageAndUnboundViewsPrintNoRows)
{
    Project p;
    // A view without a connection counts as having no rows. The report still gives one page with
    // its caption, and no error.
    p.project.setConnection("RowsRvDSC", nullptr);
    ASSERT_TRUE(p.project.selectReport("RowsReport"));
    ReportRenderer r(p.project);
    const ReportDocument doc = r.run(*p.project.selectedReport(), true);
    ASSERT_EQ(doc.pageCount(), 1);
    // The layout says 8.27 by 11.69, so the wide page comes from the second argument of run().
    EXPECT_GT(doc.pages[0].size.width(), doc.pages[0].size.height());
    EXPECT_EQ(countOf(texts(doc, 1), "Naziv"), 1);
}

TEST(ReportDocumentTest, PageStreamRoundTripsAndRejectsForeignFiles)
{
    Project p;
    // Thirty rows of 0.2 inches need 6 inches against a region of 3, which guarantees the second
    // page compared below.
    p.fill(30, 30);
    ASSERT_TRUE(p.project.selectReport("RowsReport"));
    ReportRenderer r(p.project);
    const ReportDocument doc = r.run(*p.project.selectedReport(), false);
    QTemporaryDir dir;
    doc.savePageStream(dir.filePath("a.ndr"));
    QFile f(dir.filePath("a.ndr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ReportDocument back = ReportDocument::readPageStream(f);
    ASSERT_EQ(back.pageCount(), doc.pageCount());
    EXPECT_EQ(texts(back, 2), texts(doc, 2));
    QFile g(dir.filePath("b.ndr"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("not a page stream at all");
    // The file must be closed first: a QFile that is already open cannot be opened again for
    // reading.
    g.close();
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_THROW(ReportDocument::readPageStream(g), ReportError);
}

TEST(ReportDocumentTest, PdfHoldsTheTextOfEveryPage)
{
    Project p;
    p.fill(40, 10);
    ASSERT_TRUE(p.project.selectReport("RowsReport"));
    ReportRenderer r(p.project);
    ReportDocument doc = r.run(*p.project.selectedReport(), false);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    doc.savePdf(pdf);
    QProcess pt;
    pt.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pt.waitForFinished(20000));
    const QString text = QString::fromUtf8(pt.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Red 40"));
    EXPECT_TRUE(text.contains(QString("Strana %1 od %1").arg(doc.pageCount())));
    // pdftotext ends each page with a form feed, so their number equals the number of pages.
    EXPECT_EQ(text.count("\f"), doc.pageCount());
    EXPECT_THROW(doc.savePdf("/nonexistent-dir/x.pdf"), ReportError);
}

TEST(ReportFormatTest, DelphiNumberPatterns)
{
    // The results use a dot for thousands and a comma for decimals, whatever the pattern's own
    // signs. The rows cover the edges: 0.005 rounds up to 0,01; -0.001 rounds to zero and loses
    // its minus; a second section after the semicolon formats negatives and replaces the minus; #
    // drops a trailing zero; an empty pattern prints the plain number.
    struct Case {
        const char *pattern;
        double value;
        const char *expected;
    } cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"}, {"#,##0.00", -1234.5, "-1.234,50"}, {"#,##0.00", 0, "0,00"},
        {"0.00", 0.005, "0,01"},                   {"0.##", 2.5, "2,5"},             {"#,##0", 999, "999"},
        {"#,##0.00", -0.001, "0,00"},              {"0.00;(0.00)", -2, "(2,00)"},    {"", 2.5, "2,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportFormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(ReportBarcodeTest, Ean13SymbolsAndRefusedNumbers)
{
    QString full;
    // Twelve digits get their check digit added. Digits in odd places sum to 17, those in even
    // places to 22, which counts three times: 17 + 66 = 83, and 7 is missing to the next ten.
    const QString m = ean13Modules("590123412345", &full);
    EXPECT_EQ(full, "5901234123457");
    // 95 modules: 3 for the left guard, 6 * 7 = 42 for the left half, 5 for the middle guard, 42
    // for the right half and 3 for the right guard. The middle guard therefore starts at 3 + 42 =
    // 45.
    ASSERT_EQ(m.size(), 95);
    // First digit 5 gives the parity LGGLLG to the left half: 9 (L), 0 (G), ...
    EXPECT_EQ(m.left(17), "10100010110100111");
    EXPECT_EQ(m.mid(45, 5), "01010");
    EXPECT_EQ(m.right(3), "101");
    // Thirteen digits are accepted when the last one is the right check digit, and give the same
    // symbol as the twelve.
    EXPECT_EQ(ean13Modules("5901234123457"), m);
    EXPECT_TRUE(ean13Modules("5901234123458").isEmpty()); // wrong check digit
    // A refused number yields an empty string instead of an exception, so a caller has to test for
    // that.
    EXPECT_TRUE(ean13Modules("59012341234A").isEmpty());
    EXPECT_TRUE(ean13Modules("12345").isEmpty());
}
