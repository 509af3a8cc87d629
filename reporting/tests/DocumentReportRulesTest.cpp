// The rules of the document prints on the shipped layouts: the column rule with its offsets, the
// VAT recapitulation rule and the total lines, each checked at the exact positions the layouts
// and the rules give, and the changed layouts rendered again to see that nothing overlaps.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentItemColumns.h"
#include "DocumentReportRules.h"
#include "engine/ReportDocument.h"
#include "engine/ReportRenderer.h"
#include "LayoutSamples.h"
#include "TestSource.h"

using namespace pel;

// Defined in another test source, so this declaration has to stay at global scope. Inside the
// anonymous namespace below it would name a different function and the link would fail. The
// returned list holds one text per layout problem, and the tests take an empty list as a pass.
QStringList checkDocumentLayout(const ReportDocument &doc); // ReportLayoutsTest.cpp

namespace {

// A copy of two values, not a view of the component, so a snapshot taken before a rule runs keeps
// the old numbers to compare with.
struct Geometry {
    double left, width;
};

// Gives each test its own opened project, so rules that edit components in place cannot carry over
// from one test to the next. Tests that loop over several cases have to reopen the project
// themselves.
class DocumentRulesTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the lookups below never run
    // on a project that did not open.
    void SetUp() override { ASSERT_TRUE(layoutsamples::openProject(project, dir.path())); }

    // Looks the component up anew on each call, so it sees the state after the latest rule or
    // reopening. Most callers dereference the result directly; geometry() is the one that
    // tolerates null.
    ReportComponent *c(const QString &report, const char *name)
    {
        return project.findComponent(report + QStringLiteral(".MainPage"), QString::fromLatin1(name));
    }
    Geometry geometry(const QString &report, const char *name)
    {
        ReportComponent *x = c(report, name);
        // Not fatal: a missing component is reported by name and the test goes on with a zero
        // geometry.
        EXPECT_NE(x, nullptr) << name;
        return x ? Geometry{x->left, x->width} : Geometry{0, 0};
    }
    // Prints the report as it now stands in memory, with the rules already applied. The XML file
    // is read only to learn which data the layout needs bound; the components that print come from
    // the project.
    ReportDocument render(const QString &report)
    {
        QFile file(layoutsamples::reportFolder() + QStringLiteral("/reports/") + report + QStringLiteral(".xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        data.bind(project, layoutsamples::scanLayout(file.readAll()));
        Report *r = project.report(report);
        // The renderer keeps a reference to the project, not a copy, so the project has to outlive
        // it.
        ReportRenderer renderer(project);
        return renderer.run(*r, r->landscape);
    }

    // Members are destroyed in reverse order: the bound data goes first, then the project, and the
    // temporary folder last, after everything that was opened with its path.
    QTemporaryDir dir;
    ReportProject project;
    layoutsamples::LayoutData data;
};

void apply(ReportProject &p, const QString &report, const ColumnRule &rule)
{
    applyReportColumns(p, report, rule.hidden, rule.moved, rule.widened, rule.offset);
}

}  // namespace

TEST_F(DocumentRulesTest, IssuedDocumentColumnRuleAtItsExactOffsets)
{
    const QString r = QStringLiteral("OutputDocumentReport");
    // These snapshots have to be taken before the rule steps. Read afterwards, they would already
    // hold the shifted values and the differences checked below would be zero.
    const Geometry total = geometry(r, "ItemTotalDataText"), totalCaption = geometry(r, "ItemTotalText"),
                   totalSum = geometry(r, "SumItemTotalDataText"), totalFrame = geometry(r, "SumItemTotalRectangle"),
                   qty = geometry(r, "QuantityDataText"), price = geometry(r, "PriceText"),
                   rebate = geometry(r, "RebateDataText"), unit = geometry(r, "ProductUnitDataText"),
                   name = geometry(r, "ProductNameDataMemo"), nameCaption = geometry(r, "ProductNameText"),
                   code = geometry(r, "ProductCodeDataText");
    // The layout's own positions, which the offsets below were designed against.
    EXPECT_NEAR(total.left, 6.68, 1e-9);
    EXPECT_NEAR(qty.left, 2.88, 1e-9);
    EXPECT_NEAR(name.width, 1.69, 1e-9);

    // The two steps add up on the same components, so the expectations below describe the state
    // after both and not after either one alone.
    apply(project, r, outputColumnsFirstStep());
    apply(project, r, outputColumnsSecondStep());

    // Hiding leaves the component in place and empties what it prints, by kind: a caption loses
    // its text, a data component its field, a rectangle its line width.
    for (const char *n : {"ItemValueText", "TaxValueText", "TaxInCurrText"})
        EXPECT_TRUE(c(r, n)->text.isEmpty()) << n;
    for (const char *n : {"ItemValueDataText", "TaxValueDataText", "TaxInCurrDataText", "SumItemValueDataText",
                          "SumItemValueDataText2", "SumItemValueDataText3", "SumTaxInCurrDataText"})
        EXPECT_TRUE(c(r, n)->dataField.isEmpty()) << n;
    EXPECT_EQ(c(r, "SumItemValueRectangle")->lineWidth, 0);

    EXPECT_NEAR(c(r, "ItemTotalDataText")->left, total.left - 0.65, 1e-9);
    // Checked as an absolute position too: 6.68 - 0.65 = 6.03. The relative check alone would
    // still pass if the layout and the offset drifted apart from the design.
    EXPECT_NEAR(c(r, "ItemTotalDataText")->left, 6.03, 1e-9);
    EXPECT_NEAR(c(r, "ItemTotalText")->left, totalCaption.left - 0.65, 1e-9);
    EXPECT_NEAR(c(r, "SumItemTotalDataText")->left, totalSum.left - 0.65, 1e-9);
    EXPECT_NEAR(c(r, "SumItemTotalRectangle")->left, totalFrame.left - 0.65, 1e-9);
    EXPECT_NEAR(c(r, "ItemTotalDataText")->width, total.width, 1e-9);

    EXPECT_NEAR(c(r, "QuantityDataText")->left, qty.left + 1.25, 1e-9);
    // 2.88 + 1.25 = 4.13.
    EXPECT_NEAR(c(r, "QuantityDataText")->left, 4.13, 1e-9);
    EXPECT_NEAR(c(r, "PriceText")->left, price.left + 1.25, 1e-9);
    EXPECT_NEAR(c(r, "RebateDataText")->left, rebate.left + 1.25, 1e-9);
    EXPECT_NEAR(c(r, "ProductUnitDataText")->left, unit.left + 1.25, 1e-9);
    // The name column grows by the same 1.25 that the unit, quantity, price and rebate columns
    // move, so the gap between its right edge and those columns is unchanged.
    EXPECT_NEAR(c(r, "ProductNameDataMemo")->width, name.width + 1.25, 1e-9);
    EXPECT_NEAR(c(r, "ProductNameDataMemo")->width, 2.94, 1e-9);
    EXPECT_NEAR(c(r, "ProductNameText")->width, nameCaption.width + 1.25, 1e-9);
    // The name grows to the right only: its left edge and the code column stay where they were.
    EXPECT_NEAR(c(r, "ProductNameDataMemo")->left, name.left, 1e-9);
    EXPECT_NEAR(c(r, "ProductCodeDataText")->left, code.left, 1e-9);
    EXPECT_NEAR(c(r, "QuantityDataText")->width, qty.width, 1e-9);

    // The moved columns end where the moved total begins: the print holds no overlap.
    const ReportDocument doc = render(r);
    const QStringList problems = checkDocumentLayout(doc);
    // At most eight problems go into the message, to keep a broken layout readable.
    EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 8).join('\n').toStdString();
}

// Uses a small report built in code, because here each possible component of a column must exist,
// whatever the shipped layouts contain.
TEST_F(DocumentRulesTest, EveryComponentOfAColumnFollowsTheRule)
{
    auto page = std::make_unique<Report>(QStringLiteral("RuleReport"));
    auto p = std::make_unique<ReportComponent>(ComponentKind::Page, QStringLiteral("MainPage"));
    const QStringList names = reportColumnComponentNames(QStringLiteral("Quantity"));
    ASSERT_EQ(names.size(), 11);
    EXPECT_EQ(names, QStringList({"QuantityText", "QuantityText1", "QuantityText2", "QuantityText3",
                                  "QuantityDataText", "QuantityDataMemo", "SumQuantityDataText",
                                  "SumQuantityDataText1", "SumQuantityDataText2", "SumQuantityDataText3",
                                  "SumQuantityRectangle"}));
    for (const QString &n : names) {
        // The kind follows from the name. Of the eleven names, four become Text, five DataText,
        // one DataMemo and one Rectangle, so each way of hiding is exercised below.
        const ComponentKind kind = n.endsWith("Rectangle")  ? ComponentKind::Rectangle
                                   : n.contains("DataMemo") ? ComponentKind::DataMemo
                                   : n.contains("DataText") ? ComponentKind::DataText
                                                            : ComponentKind::Text;
        ReportComponent *x = p->createChild(kind, n);
        x->left = 1.0;
        x->width = 0.5;
        // Text and field are both filled whatever the kind, so the hiding check has something to
        // see emptied.
        x->text = "t";
        x->dataField = "quantity";
    }
    // Ownership moves to the page list and then to the project, leaving both local pointers empty.
    // From here on the components are reached by name through the project.
    page->pages.push_back(std::move(p));
    project.addReport(std::move(page));
    // The lists are hidden, moved and widened columns, in that order, followed by the shared
    // offset. Moving changes left: 1.0 + 1.4 = 2.4.
    applyReportColumns(project, "RuleReport", {}, {"Quantity"}, {}, 1.4);
    for (const QString &n : names)
        EXPECT_NEAR(project.findComponent("RuleReport.MainPage", n)->left, 2.4, 1e-9) << n.toStdString();
    // A negative offset narrows: 0.5 - 0.2 = 0.3.
    applyReportColumns(project, "RuleReport", {}, {}, {"Quantity"}, -0.2);
    for (const QString &n : names)
        EXPECT_NEAR(project.findComponent("RuleReport.MainPage", n)->width, 0.3, 1e-9) << n.toStdString();
    applyReportColumns(project, "RuleReport", {"Quantity"}, {}, {}, 0);
    for (const QString &n : names) {
        const ReportComponent *x = project.findComponent("RuleReport.MainPage", n);
        switch (x->kind()) {
        case ComponentKind::Text: EXPECT_TRUE(x->text.isEmpty()) << n.toStdString(); break;
        case ComponentKind::Rectangle: EXPECT_EQ(x->lineWidth, 0); break;
        default: EXPECT_TRUE(x->dataField.isEmpty()) << n.toStdString(); break;
        }
    }
    // A report without the page, or a column without components, is passed over.
    applyReportColumns(project, "NoSuchReport", {"Quantity"}, {}, {}, 1);
    // Nothing is asserted after these calls; the check is that they return normally.
    applyReportColumns(project, "RuleReport", {"Excise"}, {"Margin"}, {"Sum"}, 1);
}

TEST_F(DocumentRulesTest, ReceivedDocumentRulesActAtOffsetOnePointFour)
{
    const QString r = QStringLiteral("InputDocumentPortraitReport");
    // Both cases split the same eleven columns: 3 hidden and 8 moved, then 9 hidden and 2 moved.
    struct Case {
        const char *what;
        ColumnRule rule;
        std::vector<const char *> hidden, moved;
    } cases[] = {
        {"without the sale columns", inputSaleColumnsHidden(), {"MarginValue", "SaleValue", "Price"},
         {"ProductUnit", "Quantity", "InputPrice", "Rebate", "ItemValue", "Costs", "SupplyValue", "Sum"}},
        {"quantities only", inputAllPriceColumnsHidden(),
         {"InputPrice", "Rebate", "ItemValue", "Costs", "SupplyValue", "MarginValue", "SaleValue", "Price", "Sum"},
         {"ProductUnit", "Quantity"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Rules accumulate on an open project. Without reopening, the second case would push
        // Quantity 2.8 from its shipped place and find the first case's columns already emptied.
        ASSERT_TRUE(layoutsamples::openProject(project, dir.path())); // a fresh layout per case
        // Keyed by std::string so that lookups compare the characters of the name and not the
        // address of a literal.
        std::map<std::string, Geometry> before;
        for (const char *n : k.moved)
            before[n] = geometry(r, (std::string(n) + "DataText").c_str());
        const Geometry name = geometry(r, "ProductNameDataMemo");
        apply(project, r, k.rule);
        // Ties the rule's own offset to the literal 1.4 used in the position checks around it.
        EXPECT_NEAR(k.rule.offset, 1.4, 1e-12);
        for (const char *n : k.hidden)
            EXPECT_TRUE(c(r, (std::string(n) + "DataText").c_str())->dataField.isEmpty()) << n;
        for (const char *n : k.moved)
            EXPECT_NEAR(c(r, (std::string(n) + "DataText").c_str())->left, before[n].left + 1.4, 1e-9) << n;
        EXPECT_NEAR(c(r, "ProductNameDataMemo")->width, name.width + 1.4, 1e-9);
        const QStringList problems = checkDocumentLayout(render(r));
        EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 8).join('\n').toStdString();
    }
    // The landscape page is not the rule's target.
    const Geometry landscapeQty = geometry("InputDocumentReport", "QuantityDataText");
    // Both reports have a QuantityDataText; only the one in the report named in the call may move.
    apply(project, r, inputAllPriceColumnsHidden());
    EXPECT_NEAR(geometry("InputDocumentReport", "QuantityDataText").left, landscapeQty.left, 1e-12);
}

TEST_F(DocumentRulesTest, VATRuleHidesTheRecapitulationByKind)
{
    const QString r = QStringLiteral("OutputDocumentReport");
    const QString page = r + ".MainPage";
    // Taken before any rule runs, to prove later that the document type keeps its width when the
    // recapitulation is hidden.
    const double typeWidth = c(r, "VATDocumentTypeDataText")->width;

    applyVATRule(project, page, true, true); // VAT shown: nothing changes
    EXPECT_GT(c(r, "VATDetailDataBand")->height, 0);
    EXPECT_FALSE(c(r, "VATBaseDataText")->dataField.isEmpty());

    // With VAT off and the last flag false, the recapitulation goes but the calculated block
    // stays; the same call with true further down removes that block as well.
    applyVATRule(project, page, false, false);
    for (const QString &band : vatRecapitulationBands())
        EXPECT_EQ(project.findComponent(page, band)->height, 0) << band.toStdString();
    EXPECT_EQ(c(r, "VATHLine1")->lineWidth, 0);
    EXPECT_EQ(c(r, "VATVLine6")->lineWidth, 0);
    EXPECT_EQ(c(r, "VATCaptionText")->width, 0);
    EXPECT_EQ(c(r, "VATText4")->width, 0);
    EXPECT_FALSE(c(r, "VATText4")->text.isEmpty()); // texts lose their width, not their words
    for (const char *n : {"VATRateDataText", "VATBaseDataText", "VATValueDataText", "VATTotalDataText",
                          "SumVATBaseDataText", "SumVATValueDataText", "SumVATTotalDataText"})
        EXPECT_TRUE(c(r, n)->dataField.isEmpty()) << n;
    // The document type sits among the VAT components, yet this rule leaves both its field and its
    // width alone.
    EXPECT_FALSE(c(r, "VATDocumentTypeDataText")->dataField.isEmpty());
    EXPECT_EQ(c(r, "VATDocumentTypeDataText")->width, typeWidth);
    // Calculated block kept.
    EXPECT_FALSE(c(r, "VATCalculatedBaseDataText")->dataField.isEmpty());
    EXPECT_GT(c(r, "VATText9")->width, 0);
    EXPECT_GT(c(r, "VATHLine6")->lineWidth, 0);

    // Runs on the page as the previous call left it, without reopening, so only the calculated
    // block is still there to be hidden.
    applyVATRule(project, page, false, true);
    for (const char *n : {"VATCalculatedBaseDataText", "VATCalculatedValueDataText", "VATCalculatedTotalDataText",
                          "SumVATCalculatedBaseDataText", "SumVATCalculatedValueDataText",
                          "SumVATCalculatedTotalDataText"})
        EXPECT_TRUE(c(r, n)->dataField.isEmpty()) << n;
    for (const char *n : {"VATHLine6", "VATHLine7", "VATHLine8"})
        EXPECT_EQ(c(r, n)->lineWidth, 0) << n;
    for (const char *n : {"VATText9", "VATText12", "VATText14"})
        EXPECT_EQ(c(r, n)->width, 0) << n;
    // A page that the project lacks is skipped.
    applyVATRule(project, "NoSuchReport.MainPage", false, true);
}

TEST_F(DocumentRulesTest, TotalLinesAndVATOfIssuedDocuments)
{
    struct Case {
        const char *what;
        // The inputs, in the order in which applyTotalSumsAndVAT takes them; bandsKept also
        // selects the report under test.
        bool taxInCurr, itemValuesHidden, vat, calculated, bandsKept;
        // The expected results follow from the inputs. Value lines and total lines exclude each
        // other: itemValuesHidden hides the former, otherwise the latter go. The recapitulation is
        // hidden without VAT, its bands only if they are not kept as well, and the calculated
        // block stays only when both vat and calculated are set. The type text is set only with
        // VAT.
        bool taxInCurrHidden, valueLinesHidden, totalLinesHidden, recapHidden, bandsHidden, calcHidden, typeSet;
    } cases[] = {
        {"everything shown", true, false, true, true, false, false, false, true, false, false, false, true},
        {"item values hidden", true, true, true, true, false, false, true, false, false, false, false, true},
        {"no tax in currency", false, false, true, false, false, true, false, true, false, false, true, true},
        {"no VAT, calculated asked", true, false, false, true, false, false, false, true, true, true, true, false},
        {"no VAT, bands kept", true, false, false, false, true, false, false, true, true, false, true, false},
    };
    const QString r = QStringLiteral("OutputNoPricesDocumentReport");
    const QString page = r + ".MainPage";
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(layoutsamples::openProject(project, dir.path()));
        const QString report = k.bandsKept ? r : QStringLiteral("OutputDocumentReport");
        const QString pg = report + ".MainPage";
        applyTotalSumsAndVAT(project, pg, TotalSumsTexts{"0,00", "1.200,00", "Tip računa: Avansni", "2,00", "8"},
                             k.taxInCurr, k.itemValuesHidden, k.vat, k.calculated, k.bandsKept);
        EXPECT_EQ(project.param("DocumentPrepaidPar"), "0,00");
        EXPECT_EQ(project.param("DocumentPostpaidPar"), "1.200,00");
        EXPECT_EQ(project.param("DocumentKasaSkontoPercentPar"), "2,00");
        EXPECT_EQ(project.param("DocumentKasaSkontoDaysNumberPar"), "8");
        // The same type text is passed in every case, but the parameter must end up empty when VAT
        // is off.
        EXPECT_EQ(project.param("DocumentTypePar").isEmpty(), !k.typeSet);
        // A component that the page lacks counts as not hidden, so an expected true also proves
        // that the component exists.
        auto hiddenField = [&](const char *n) {
            ReportComponent *x = project.findComponent(pg, n);
            return x && x->dataField.isEmpty();
        };
        // The last case uses the other report, so its expectations for tax, value and total lines
        // are not evaluated.
        if (report == "OutputDocumentReport") {
            EXPECT_EQ(hiddenField("SumTaxInCurrDataText"), k.taxInCurrHidden);
            EXPECT_EQ(hiddenField("SumItemValueDataText2"), k.valueLinesHidden);
            EXPECT_EQ(hiddenField("SumItemValueDataText3"), k.valueLinesHidden);
            EXPECT_EQ(project.findComponent(pg, "SumItemValueRectangle")->lineWidth == 0, k.valueLinesHidden);
            EXPECT_EQ(hiddenField("SumItemTotalDataText2"), k.totalLinesHidden);
            EXPECT_EQ(project.findComponent(pg, "SumItemTotalRectangle")->lineWidth == 0, k.totalLinesHidden);
        }
        EXPECT_EQ(hiddenField("VATBaseDataText"), k.recapHidden);
        // Unlike applyVATRule on its own, which keeps the document type, this call empties it
        // together with the recapitulation.
        EXPECT_EQ(hiddenField("VATDocumentTypeDataText"), k.recapHidden);
        // The bands fall to zero height only in the fourth case; the fifth also has VAT off but
        // keeps its bands, while their fields are emptied all the same.
        EXPECT_EQ(project.findComponent(pg, "VATDetailDataBand")->height == 0, k.bandsHidden);
        EXPECT_EQ(project.findComponent(pg, "VATSumDetailBand")->height == 0, k.bandsHidden);
        EXPECT_EQ(hiddenField("VATCalculatedTotalDataText"), k.calcHidden);
    }
    (void)page;
}

TEST(DocumentItemColumns, ComputesWhatTheItemQueriesDoNotSelect)
{
    TestSource items;
    items.cols = {{"itemvalue", QMetaType::Double, {}, {}}, {"ItemTotal", QMetaType::Double, {}, {}},
                  {"price2", QMetaType::Double, {}, {}},   {"quantity", QMetaType::Double, {}, {}},
                  {"SupplyValue", QMetaType::Double, {}, {}}};
    items.rows = {{100.0, 120.0, 15.0, 8.0, 90.0}, {50.0, 55.0, 2.5, 4.0, 12.0}};
    // The second argument names the price column that is multiplied by the quantity to get the
    // sale value.
    DocumentItemColumns receipt(&items, "price2");
    // Five columns of the source plus three computed ones.
    ASSERT_EQ(receipt.fieldCount(), 8);
    const int tax = receipt.indexOf("ItemTaxValue"), sale = receipt.indexOf("SaleValue"),
              margin = receipt.indexOf("MarginValue");
    // The source's own columns keep indexes 0 to 4, so a computed one starts at 5 or later.
    ASSERT_GE(tax, 5);
    receipt.first();
    // First row: tax is 120 - 100 = 20, sale value 15 * 8 = 120, and margin 120 - 90 = 30.
    EXPECT_DOUBLE_EQ(receipt.value(tax).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(receipt.value(sale).toDouble(), 120.0);
    EXPECT_DOUBLE_EQ(receipt.value(margin).toDouble(), 30.0);
    EXPECT_EQ(receipt.fieldType(sale), QMetaType::Double);
    receipt.next();
    EXPECT_DOUBLE_EQ(receipt.value(tax).toDouble(), 5.0);
    // The margin may be negative: 2.5 * 4 = 10 sale value less 12 supply value gives -2.
    EXPECT_DOUBLE_EQ(receipt.value(margin).toDouble(), -2.0);
    // Steps past the second and last row. There a computed column must give an invalid value, not
    // a number worked out from no row.
    receipt.next();
    EXPECT_TRUE(receipt.eof());
    EXPECT_FALSE(receipt.value(tax).isValid());

    // A column the dataset has itself wins; a column without its inputs is not added.
    TestSource own;
    own.cols = {{"itemvalue", QMetaType::Double, {}, {}}, {"ItemTotal", QMetaType::Double, {}, {}},
                {"ItemTaxValue", QMetaType::Double, {}, {}}};
    // The stored 7 differs on purpose from the 2 - 1 = 1 that computing would give, so the final
    // check shows which of the two was returned.
    own.rows = {{1.0, 2.0, 7.0}};
    DocumentItemColumns issued(&own, "price2");
    // Still three: the tax column exists already, and without price, quantity and supply value
    // neither sale value nor margin can be computed.
    EXPECT_EQ(issued.fieldCount(), 3);
    issued.first();
    EXPECT_DOUBLE_EQ(issued.value(issued.indexOf("ItemTaxValue")).toDouble(), 7.0);
}
