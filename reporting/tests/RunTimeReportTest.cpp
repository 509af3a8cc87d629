// Reports built at run time: the column geometry, row height and sums of the builder, and the
// engine's dataset, financial and price-label entry points over the shipped skeletons.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PrintLogicUnit.h"
#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "TestDatabase.h"
#include "TestSource.h"
#include "engine/ReportRenderer.h"
#include "platform/Dialogs.h"
#include "platform/MemTable.h"

using namespace pel;

namespace {

// The tests find these components by name. ReferDetailText at left 0.2 and top 0.02, the 0.2 high
// detail band and the 7 wide region are the inputs of the positions, heights and widths worked out
// in the checks below.
const char *kSkeleton = R"(<reportproject>
  <dataview name="DataSetDataView" connection="DataSetRvDSC"/>
  <report name="DataSetReport">
    <page name="MainPage">
      <region name="Region" left="0.5" top="0.5" width="7" height="10">
        <band name="GroupBand" height="0.25"><text name="ReferGroupText" left="0.1" top="0.02" width="1"/></band>
        <band name="CaptionDetailBand" height="0.25"><text name="ReferCaptionText" left="0.2" top="0.03" width="1"/></band>
        <databand name="DetailDataBand" dataview="DataSetDataView" height="0.2">
          <text name="ReferDetailText" left="0.2" top="0.02" width="1"/>
          <hline name="UnderlineHLine" left="0" top="0.2" width="7" linewidth="0"/>
        </databand>
        <band name="SumDetailBand" height="0.25"><text name="ReferSumText" left="0.2" top="0.04" width="1"/></band>
      </region>
    </page>
  </report>
</reportproject>)";

// A fresh project and its rows for each test, since the builder changes the components of the
// project it is given. The project is handed the address of rows, so a copy of this struct would
// still point at the rows of the first one.
struct Skeleton {
    ReportProject project;
    TestSource rows;
    Skeleton()
    {
        project.loadProjectXml(kSkeleton, "test");
        // The place in this list is the field index the tests pass: 0 is name, 1 is qty, 2 is
        // value.
        rows.cols = {{"name", QMetaType::QString, "Naziv", {}},
                     {"qty", QMetaType::Int, "Kol", {}},
                     {"value", QMetaType::Double, "Vrednost", {}}};
        // Row i is P<i>, i and 1.5 * i, so the value column adds up to 1.5 * 435 = 652.5 over the
        // 30 rows.
        for (int i = 0; i < 30; ++i)
            rows.rows.push_back({QString("P%1").arg(i), i, 1.5 * i});
        project.setConnection("DataSetRvDSC", &rows);
    }
    // Looks only on MainPage of DataSetReport. A null result means that no such component is
    // there, which the tests also use to prove that one was not made.
    ReportComponent *find(const QString &name) { return project.findComponent("DataSetReport.MainPage", name); }
};

QFont font8()
{
    QFont f("Arial");
    f.setPointSize(8);
    return f;
}

}  // namespace

TEST(PrintLogicTest, ColumnsFollowTheCallersWidthsFromTheReferenceText)
{
    Skeleton s;
    // The fields are asked for as 0, 2, 1, so that column order and source order differ: the
    // second column shows value, the third qty. Widths go with the column's place, not with the
    // field index. The 45 comes back as a row height of 0.45.
    GenerateAndAdjustDataSetReport(s.project, "DataSetReport", {0, 2, 1}, QString(), {1.0, 2.5, 1.5}, 1, {}, 45, font8(),
                                   false);
    // Each column starts where the one before ends: 0.2, 0.2 + 1.0 = 1.2, 1.2 + 2.5 = 3.7. The
    // text is 0.05 narrower than its column, so 2.5 gives 2.45.
    const double lefts[] = {0.2, 1.2, 3.7}, widths[] = {0.95, 2.45, 1.45};
    for (int i = 0; i < 3; ++i) {
        ReportComponent *d = s.find(QString("DataText%1").arg(i + 1));
        // An assertion that stops the test, because the next lines read through the pointer.
        ASSERT_NE(d, nullptr);
        EXPECT_NEAR(d->left, lefts[i], 1e-9);
        EXPECT_NEAR(d->width, widths[i], 1e-9);
        EXPECT_EQ(d->parent()->name, "DetailDataBand");
        EXPECT_EQ(d->font.charset, 238);
    }
    EXPECT_EQ(s.find("DataText2")->justify, Justify::Right); // float field
    EXPECT_EQ(s.find("DataText3")->justify, Justify::Left);  // integer field
    // The caption follows the field, not the place: column 2 shows field 2, whose label is
    // Vrednost.
    EXPECT_EQ(s.find("CaptionText2")->text, "Vrednost");
    EXPECT_NEAR(s.find("DetailDataBand")->height, 0.45, 1e-9);
    // The row keeps its data centred: 0.02 + (0.45 - 0.2) / 2.
    EXPECT_NEAR(s.find("DataText1")->top, 0.145, 1e-9);
    // No sums asked: the sum band collapses; no group: the group band too.
    EXPECT_EQ(s.find("SumDetailBand")->height, 0);
    EXPECT_EQ(s.find("GroupBand")->height, 0);
    EXPECT_EQ(s.find("CaptionDetailBand")->printLoc, BandPrintLoc::BodyHeader);
}

TEST(PrintLogicTest, UnderlineRecordColumnsGroupsAndSumsOfFloatFieldsOnly)
{
    Skeleton s;
    // Sums are asked for fields 1 and 2, but field 1 is an integer, so just one sum text may
    // appear.
    GenerateAndAdjustDataSetReport(s.project, "DataSetReport", {0, 1, 2}, "name", {1.0, 1.0, 1.0}, 2, {1, 2}, 45,
                                   font8(), true);
    // The same 45 gave 0.45 in the test above; asking for the underline adds 0.03 to the row.
    EXPECT_NEAR(s.find("DetailDataBand")->height, 0.48, 1e-9);
    EXPECT_EQ(s.find("DetailDataBand")->columns, 2);
    // Two record columns share the region, so the line is 7 / 2 = 3.5 long.
    EXPECT_NEAR(s.find("UnderlineHLine")->width, 3.5, 1e-9);
    // The skeleton has line width 0, so the 1 must come from the builder.
    EXPECT_EQ(s.find("UnderlineHLine")->lineWidth, 1);
    EXPECT_EQ(s.find("GroupBand")->groupKey, "name");
    EXPECT_NE(s.find("GroupDataText"), nullptr);
    EXPECT_EQ(s.find("SumDetailBand")->printLoc, BandPrintLoc::GroupFooter);
    EXPECT_EQ(s.find("SumDataText2"), nullptr); // integer field: no sum
    ASSERT_NE(s.find("SumDataText3"), nullptr);
    EXPECT_EQ(s.find("SumDataText3")->dataField, "PIVar.SumPIV3");
    // The sum stands under its own column: 0.2 + 1.0 + 1.0 = 2.2.
    EXPECT_NEAR(s.find("SumDataText3")->left, 2.2, 1e-9);
    // Captions repeat for the second record column, half the region further right.
    int captions = 0;
    // Both copies of a caption bear the same name, and find gives back a single component, so the
    // children of the band are counted instead. The second copy is expected at 0.2 + 3.5 = 3.7.
    for (const auto &c : s.find("CaptionDetailBand")->children())
        if (c->name == "CaptionText1") {
            ++captions;
            EXPECT_TRUE(std::abs(c->left - 0.2) < 1e-9 || std::abs(c->left - 3.7) < 1e-9) << c->left;
        }
    EXPECT_EQ(captions, 2);
}

TEST(PrintLogicTest, RunningSumsAddUpOverTheRows)
{
    Skeleton s;
    GenerateAndAdjustDataSetReport(s.project, "DataSetReport", {0, 2}, QString(), {2.0, 2.0}, 1, {2}, 20, font8(),
                                   false);
    ASSERT_TRUE(s.project.selectReport("DataSetReport"));
    // The sum is looked for on the last page, as it is complete only after the last row.
    const ReportDocument doc = ReportRenderer(s.project).run(*s.project.selectedReport(), false);
    bool found = false;
    for (const PageItem &i : doc.pages.back().items)
        found = found || i.text == "652,50"; // 1.5 * (0 + ... + 29)
    EXPECT_TRUE(found);
}

// Drives the engine through its public report calls, with the project file from the source tree.
// The tests catch each finished document in the print preview hook and check its texts and sizes.
class RunTimeEngineTest : public torvane::test::DatabaseTest {
protected:
    // The settings file lies in the temporary folder, so a run neither reads nor changes settings
    // kept elsewhere.
    void SetUp() override { ini = dir.filePath("torvane.ini"); }
    std::unique_ptr<TReportEngine> engine()
    {
        auto e = std::make_unique<TReportEngine>();
        e->RvProject().setProjectFile(QDir(torvane::test::sourceDir()).filePath("report/project.xml"));
        e->setLocalSettingsFile(ini);
        return e;
    }
    // Field indexes follow the order of the definitions: 0 grupa, 1 sifra, 2 naziv, 3 kolicina, 4
    // cena. The column and sum lists in the tests refer to these.
    static std::unique_ptr<MemTable> table(int n)
    {
        auto t = std::make_unique<MemTable>();
        t->addFieldDef("grupa", QMetaType::QString, 30);
        t->addFieldDef("sifra", QMetaType::QString, 20);
        t->addFieldDef("naziv", QMetaType::QString, 100);
        t->addFieldDef("kolicina", QMetaType::Int);
        t->addFieldDef("cena", QMetaType::Double);
        t->createDataSet();
        t->fieldByName("naziv").setDisplayLabel("Naziv proizvoda");
        t->fieldByName("cena").setDisplayLabel("Cena");
        t->fieldByName("cena").setDisplayFormat("#,##0.00");
        // Integer division puts 25 rows in a group, so 100 rows give Grupa 0 to Grupa 3. The code
        // is padded to five digits (7 becomes 00007) and the price is 10 + i.
        for (int i = 0; i < n; ++i)
            t->appendRecord({QString("Grupa %1").arg(i / 25), QString("%1").arg(i, 5, 10, QChar('0')),
                             QString::fromUtf8("Proizvod čćžšđ broj %1").arg(i), i % 7, 10.0 + i});
        t->first();
        return t;
    }
    QTemporaryDir dir;
    QString ini;
};

TEST_F(RunTimeEngineTest, DataSetReportRendersEveryRowWithGroupsAndSums)
{
    auto rows = table(100);
    ReportDocument doc;
    // The hook is where the test gets hold of the result: it copies the document out of the form.
    // With TORVANE_REPORT_SAMPLES set to a folder, the report is also exported there for viewing.
    setPrintPreviewHook([&](TPrintPreviewForm &f) {
        doc = f.document();
        if (const QString keep = qEnvironmentVariable("TORVANE_REPORT_SAMPLES"); !keep.isEmpty())
            f.exportTo(QDir(keep).filePath("dataset.pdf"), 1);
    });
    auto e = engine();
    const QStringList sub{"Magacin: Glavni"}, foot{"Napomena: probni spisak"};
    // Field 0 is not among the columns; it serves as the group field, named in the last argument.
    e->ExecuteDataSetReport(rows.get(), rows.get(), {1, 2, 3, 4}, {0.8, 3.2, 0.8, 1.2}, "Cenovnik", &sub, &foot, 1, 18,
                            QFont("Arial", 8), {3, 4}, true, false, "grupa");
    // The hook refers to locals of this test, so it must be taken off before they go.
    setPrintPreviewHook(nullptr);
    ASSERT_GE(doc.pageCount(), 2);
    // Texts of all pages go into one list, so the checks hold wherever the page breaks fall.
    QStringList all;
    for (int p = 1; p <= doc.pageCount(); ++p)
        for (const PageItem &i : doc.pages[p - 1].items)
            all << i.text;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(all.contains(QString::fromUtf8("Proizvod čćžšđ broj %1").arg(i))) << i;
    // Rows 75 to 99 form the last group.
    EXPECT_TRUE(all.contains("Grupa 3"));
    EXPECT_TRUE(all.contains("Naziv proizvoda"));
    // 100 * 10 + (0 + ... + 99) = 1000 + 4950 = 5950, printed with a point for thousands and a
    // comma for decimals.
    EXPECT_TRUE(all.contains("5.950,00")); // running sum of 10..109
    EXPECT_TRUE(all.contains("Napomena: probni spisak"));
    EXPECT_FALSE(all.contains("Cenovnik")); // no connection: no title
}

TEST_F(RunTimeEngineTest, LandscapeFinancialAndPriceLabelReports)
{
    auto rows = table(40);
    std::vector<ReportDocument> docs;
    // Documents are gathered in call order: 0 is the data set report, 1 the financial one, and the
    // labels start at 2.
    setPrintPreviewHook([&](TPrintPreviewForm &f) { docs.push_back(f.document()); });
    QTemporaryDir folder;
    auto e = engine();
    e->SetConnection(nullptr);
    e->ExecuteDataSetReport(rows.get(), nullptr, {2, 4}, {5.0, 1.5}, "L", nullptr, nullptr, 1, 20, QFont("Arial", 9),
                            {}, false, true, QString());
    e->ExecuteFinancialDataSetReport(rows.get(), nullptr, {2, 4}, {4.0, 1.5}, "F", nullptr, 1, 20, QFont("Arial", 9),
                                     {4}, nullptr, true, false, "1.234,00", "", false, QString());
    MemTable labels;
    labels.addFieldDef("ProductName", QMetaType::QString, 100);
    labels.addFieldDef("ProductCode", QMetaType::QString, 20);
    labels.addFieldDef("ProductBarcode", QMetaType::QString, 20);
    labels.addFieldDef("ProductPriceWithVAT", QMetaType::Double);
    labels.addFieldDef("ProductUnitName", QMetaType::QString, 15);
    labels.createDataSet();
    // Row 0 is the 100 g pack with code 1000, barcode 860123451000 and price 129.99.
    for (int i = 0; i < 40; ++i)
        labels.appendRecord({QString::fromUtf8("Čokoladni keks sa lešnikom %1 g").arg(100 + i), QString("%1").arg(1000 + i),
                             QString("86012345%1").arg(1000 + i), 129.99 + i, "kom"});
    for (int layout : {0, 1, 2, 3, 4, 5, 6, 7, -1}) {
        e->ExecutePriceLabelsReport(nullptr, &labels, layout);
        // docs.back() is the document of this layout only because layout 4 does show a preview;
        // for 7 or -1 it would still be that of an earlier one.
        if (const QString keep = qEnvironmentVariable("TORVANE_REPORT_SAMPLES"); !keep.isEmpty() && layout == 4)
            docs.back().savePdf(QDir(keep).filePath("labels.pdf"));
    }
    setPrintPreviewHook(nullptr);
    // Two reports and seven label layouts make nine. The test must stop on another count, since
    // docs is indexed up to 8 below.
    ASSERT_EQ(docs.size(), 9u); // layouts 7 and -1 show nothing
    EXPECT_GT(docs[0].pages[0].size.width(), docs[0].pages[0].size.height());
    // Ordered by layout number, which is not the number in the name: layout 3 is
    // PriceLabels6Report and layout 6 is PriceLabels7Report.
    const char *names[] = {"PriceLabelsReport",  "PriceLabels2Report", "PriceLabels3Report", "PriceLabels6Report",
                           "PriceLabels4Report", "PriceLabels5Report", "PriceLabels7Report"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(docs[2 + i].title, names[i]);
        ASSERT_GE(docs[2 + i].pageCount(), 1) << names[i];
        for (const PageItem &item : docs[2 + i].pages[0].items)
            EXPECT_LE(item.rect.right(), 8.27) << names[i];
    }
    // Layout 2 holds 17 x 6 labels: 40 rows fit on one sheet.
    EXPECT_EQ(docs[4].pageCount(), 1);
}
