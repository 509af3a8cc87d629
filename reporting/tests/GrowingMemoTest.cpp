// Memos that grow with their text: the band holding one grows with it, what follows moves down,
// a band that no longer fits starts the next page, and nothing prints over anything else.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSource.h"
#include "engine/ReportProject.h"
#include "engine/ReportRenderer.h"

using namespace pel;

// Renders one small report over six in-memory rows and checks where each printed item lands. The
// test writes the project and report XML to a temporary folder, opens them through ReportProject,
// connects a TestSource and lets ReportRenderer build a ReportDocument. itemsStarting() then picks
// the names, memos, lines and sum text out of the pages, and entry r of the first three lists is
// taken as row r. Rectangles are in inches from the page's corner, so expected positions add the
// region's offset to those in the layout. checkDocumentLayout() comes from another test source,
// which has to be linked in.
QStringList checkDocumentLayout(const ReportDocument &doc); // ReportLayoutsTest.cpp

namespace {

// The connection name here has to match the one given to setConnection(), because that is how the
// view reaches its rows.
const char *kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<reportproject>
  <dataview name="ItemsDataView" connection="ItemsRvDSC"/>
</reportproject>
)";

// Region of 3 inches from 0.5: a 0.25 caption, rows of 0.3 and a 0.25 sum band.
const char *kReport = R"(<report name="ItemsReport">
  <page name="MainPage" width="8.27" height="11.69">
    <region name="Region" left="0.5" top="0.5" width="7" height="3">
      <band name="CaptionBand" height="0.25" controller="ItemsDataBand" print="bodyheader" occurrence="first newpage">
        <text name="NameCaption" left="0" top="0" width="2" text="Naziv"/>
      </band>
      <databand name="ItemsDataBand" dataview="ItemsDataView" height="0.3">
        <vline name="LeftVLine" left="0" top="0" height="0.3"/>
        <datatext name="NameText" left="0.05" top="0.02" width="3" dataview="ItemsDataView" datafield="name"/>
        <datatext name="AmountText" left="3.5" top="0.02" width="1" justify="right" dataview="ItemsDataView" datafield="amount"/>
        <datamemo name="SerialDataMemo" left="0.05" top="0.25" width="3" height="0" size="8" dataview="ItemsDataView" datafield="serials" cangrow="1"/>
      </databand>
      <band name="SumBand" height="0.25" controller="ItemsDataBand" print="bodyfooter">
        <text name="SumText" left="0" top="0.02" width="2" text="Ukupno"/>
      </band>
    </region>
  </page>
</report>
)";

// Creates missing parent folders, which the reports subfolder needs. ASSERT_TRUE requires a void
// function, and a failure returns from this helper only.
void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

struct Found {
    // Page index, counted from 0.
    int page;
    QRectF rect;
};

// Keeps document order: page by page, then in item order within the page. An empty prefix accepts
// any text, which is how the lines are collected.
std::vector<Found> itemsStarting(const ReportDocument &doc, const QString &prefix, PageItem::Type type)
{
    std::vector<Found> out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem &i : doc.pages[p].items)
            if (i.type == type && (prefix.isEmpty() || i.text.startsWith(prefix)))
                out.push_back({p, i.rect});
    return out;
}

}  // namespace

TEST(GrowingMemoTest, BandsGrowWithTheirLinesAndMoveToTheNextPageWhenFull)
{
    struct Case {
        int lines;
        // A lower bound, not the exact count. Ten lines of at least 8 points need 1.11 inches, so
        // a band is at least 0.25 + 1.11 + 0.05 = 1.41 high, and two of them exceed the 2.75 left
        // under the caption.
        int minPages;
    };
    // 6 rows: without serial numbers or with one line they fit on one page; ten lines make
    // every row taller than half the region.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{10, 3}}) {
        SCOPED_TRACE(c.lines);
        QTemporaryDir dir;
        writeText(dir.filePath("project.xml"), QString::fromUtf8(kProject));
        writeText(dir.filePath("reports/ItemsReport.xml"), QString::fromUtf8(kReport));
        ReportProject project;
        project.setProjectFile(dir.filePath("project.xml"));
        project.open();
        TestSource items;
        items.cols = {{"name", QMetaType::QString, {}, {}}, {"amount", QMetaType::QString, {}, {}},
                      {"serials", QMetaType::QString, {}, {}}};
        for (int r = 0; r < 6; ++r) {
            QStringList serials;
            // With zero lines the joined text is empty, which is the case of a memo that must not
            // grow.
            for (int l = 0; l < c.lines; ++l)
                serials << QString("SN-%1-%2").arg(r + 1).arg(l + 1, 3, 10, QChar('0'));
            items.rows.push_back({QString("Artikal %1").arg(r + 1), QString("%1,00").arg(r + 1), serials.join('\n')});
        }
        // The source is handed over by address, so it has to stay alive while the renderer runs.
        project.setConnection("ItemsRvDSC", &items);
        ASSERT_TRUE(project.selectReport("ItemsReport"));
        ReportRenderer renderer(project);
        const ReportDocument doc = renderer.run(*project.selectedReport(), false);

        ASSERT_GE(doc.pageCount(), c.minPages);
        const QStringList problems = checkDocumentLayout(doc);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        const auto names = itemsStarting(doc, "Artikal", PageItem::Text);
        const auto memos = itemsStarting(doc, "SN-", PageItem::Memo);
        const auto lines = itemsStarting(doc, QString(), PageItem::Line);
        const auto sums = itemsStarting(doc, "Ukupno", PageItem::Text);
        // These counts are asserted because the loop below uses one index for all the lists. The
        // line list can be matched to rows because LeftVLine is the layout's only line.
        ASSERT_EQ(names.size(), 6u);
        ASSERT_EQ(sums.size(), 1u);
        ASSERT_EQ(lines.size(), 6u);
        // An empty memo yields no page item.
        ASSERT_EQ(memos.size(), c.lines ? 6u : 0u);
        for (size_t r = 0; r < names.size(); ++r) {
            // Nothing below the region's foot.
            const double foot = memos.empty() ? lines[r].rect.bottom() : std::max(memos[r].rect.bottom(), lines[r].rect.bottom());
            // The region's foot is 0.5 + 3 = 3.5.
            EXPECT_LE(foot, 3.5 + 1e-6) << "row " << r + 1;
            // The left line starts at the band's top and stretches with it, so its height stands
            // for the height of the band.
            const double bandHeight = lines[r].rect.height();
            if (c.lines == 0) {
                EXPECT_NEAR(bandHeight, 0.3, 1e-9) << "an empty memo adds no height";
            } else {
                const QRectF m = memos[r].rect;
                EXPECT_EQ(memos[r].page, names[r].page);
                // The memo's top of 0.25 less the name's 0.02.
                EXPECT_NEAR(m.top() - names[r].rect.top(), 0.23, 1e-9) << "under the name";
                // 8 points a line at least, and the band's left line reaches the memo's foot.
                EXPECT_GE(m.height(), c.lines * 8 / 72.0);
                // For ten lines the two limits are 1.11 and 1.99 inches.
                EXPECT_LE(m.height(), c.lines * 14 / 72.0 + 0.05);
                // The design leaves 0.3 - 0.25 = 0.05 under the memo, and a grown band keeps that
                // gap.
                EXPECT_NEAR(lines[r].rect.bottom(), m.bottom() + 0.05, 1e-9);
            }
            if (r + 1 < names.size()) {
                if (names[r + 1].page == names[r].page)
                    EXPECT_NEAR(names[r + 1].rect.top() - names[r].rect.top(), bandHeight, 1e-9)
                        << "the next row starts where this one ends";
                else { // only when the row did not fit; it starts below the repeated caption
                    // The next row must truly not have fitted. With ten lines a first row runs
                    // from 0.75 to at least 2.16, and a second would end at 3.57 or lower down,
                    // past 3.5.
                    EXPECT_GT(lines[r].rect.bottom() + lines[r + 1].rect.height(), 3.5);
                    EXPECT_NEAR(names[r + 1].rect.top(), 0.5 + 0.25 + 0.02, 1e-9);
                }
            }
        }
        // The sum band is 0.25 high, so it may change page only when the last row ends below 3.25.
        if (sums[0].page == names.back().page)
            EXPECT_GE(sums[0].rect.top(), lines.back().rect.bottom() - 1e-9) << "the sum band follows the grown row";
        else
            EXPECT_GT(lines.back().rect.bottom() + 0.25, 3.5) << "the sum band moved on only when it did not fit";
    }
}
