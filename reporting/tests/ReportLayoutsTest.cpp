// Every layout of the report folder rendered over representative rows: it must produce pages,
// keep every item on the paper, print amounts whole (never cut) and print no text over another.
// Set TORVANE_LAYOUT_PDF_DIR to keep a PDF of each layout for a look at the pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "engine/ReportDocument.h"
#include "engine/ReportRenderer.h"
#include "LayoutSamples.h"

using namespace pel;

namespace {

struct Finding {
    QString what;
};

// Measures in pixels on a small image set to 96 dots per inch and divides by 96, so an advance of
// 48 pixels gives 0.5 inch. Fixing the resolution keeps the result independent of the screen.
double textWidthInches(const ReportFont &f, const QString &text)
{
    static QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780); // 96 dpi
    device.setDotsPerMeterY(3780);
    QFont font(f.family);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    QFontMetricsF fm(font, &device);
    return fm.horizontalAdvance(text) / 96.0;
}

bool looksLikeAmount(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9][0-9.]*(,[0-9]+)?$"));
    return re.match(t).hasMatch();
}

}  // namespace

// Shared with the rule tests: what a rendered print must not show.
QStringList checkDocumentLayout(const ReportDocument &doc)
{
    // Problems are gathered and not asserted one by one, so a caller sees them all at once. An
    // empty list means that nothing was found.
    QStringList problems;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const RenderedPage &page = doc.pages[p];
        const QRectF paper(0, 0, page.size.width(), page.size.height());
        std::vector<const PageItem *> texts;
        for (const PageItem &item : page.items) {
            // Lines may have no width or no height, and QRectF::contains() answers false for such
            // a rectangle. The copy is given a hair of size so that a line on the paper is not
            // reported as off it; the item itself stays as it is.
            QRectF r = item.rect;
            if (r.width() == 0)
                r.setWidth(0.0001);
            if (r.height() == 0)
                r.setHeight(0.0001);
            // The paper is widened by 0.01 on each side, so an item lying exactly on the edge or
            // over it by rounding still passes.
            if (!paper.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r))
                problems << QStringLiteral("page %1: item off the paper at (%2, %3, %4 x %5) \"%6\"")
                                .arg(p + 1)
                                .arg(item.rect.x())
                                .arg(item.rect.y())
                                .arg(item.rect.width())
                                .arg(item.rect.height())
                                .arg(item.text.left(40));
            // Pointers into the page's own items, good only while this page is being checked; the
            // list starts anew for the next page.
            if (item.type == PageItem::Text || item.type == PageItem::Memo)
                texts.push_back(&item);
            if (item.type == PageItem::Text && item.justify == Justify::Right && looksLikeAmount(item.text)) {
                // With the margin applied below, an amount needing 0.95 in a box of 1.0 is
                // reported, as 0.95 * 1.06 = 1.007, while one needing 0.94 passes with 0.996.
                const double need = textWidthInches(doc.fonts[item.font], item.text);
                // Some room over the screen measure: printers and PDF lay glyphs out wider.
                if (need * 1.06 > item.rect.width())
                    problems << QStringLiteral("page %1: amount \"%2\" needs %3 in, has %4 in")
                                    .arg(p + 1)
                                    .arg(item.text)
                                    .arg(need, 0, 'f', 3)
                                    .arg(item.rect.width(), 0, 'f', 3);
            }
        }
        // Each pair is compared once, since j starts after i. The boxes are compared and not the
        // letters in them, so two boxes that cross are reported even where the texts themselves
        // would not touch.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF x = texts[i]->rect.intersected(texts[j]->rect);
                // Both sides must exceed 0.01. Neighbouring columns that share an edge, or cross
                // by 0.005 over their whole height, are not counted as overlapping.
                if (x.width() > 0.01 && x.height() > 0.01)
                    problems << QStringLiteral("page %1: \"%2\" overlaps \"%3\"")
                                    .arg(p + 1)
                                    .arg(texts[i]->text.left(30), texts[j]->text.left(30));
            }
    }
    return problems;
}

namespace {

// The file names without their ".xml". A folder that cannot be found gives an empty list, which
// the test using it has to refuse.
QStringList layoutNames()
{
    const QString folder = layoutsamples::reportFolder();
    QStringList names;
    for (const QString &f : QDir(folder + QStringLiteral("/reports")).entryList({QStringLiteral("*.xml")}, QDir::Files))
        names << f.chopped(4);
    return names;
}

}  // namespace

TEST(ReportLayouts, EveryLayoutRendersOnThePaperWithoutOverlaps)
{
    const QStringList names = layoutNames();
    // With no names the loop below would not run at all and the test would pass without checking
    // anything.
    ASSERT_FALSE(names.isEmpty()) << "no report folder found";
    QTemporaryDir dir;
    const QString pdfDir = qEnvironmentVariable("TORVANE_LAYOUT_PDF_DIR");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // A new project for each layout, so data bound for one cannot reach the next.
        ReportProject project;
        ASSERT_TRUE(layoutsamples::openProject(project, dir.path()));
        QFile file(layoutsamples::reportFolder() + QStringLiteral("/reports/") + name + QStringLiteral(".xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The layout is scanned for the data it needs, and sample data for it is bound to the
        // project before the renderer runs.
        const auto needs = layoutsamples::scanLayout(file.readAll());
        layoutsamples::LayoutData data;
        data.bind(project, needs);
        // The report inside the file must carry the same name as the file. A null result ends the
        // whole test, so the layouts after it are not tried.
        Report *report = project.report(name);
        ASSERT_NE(report, nullptr);
        ReportRenderer renderer(project);
        ReportDocument doc = renderer.run(*report, report->landscape);
        EXPECT_GE(doc.pageCount(), 1);
        const QStringList problems = checkDocumentLayout(doc);
        // Shows at most the first twelve problems. The check does not stop the test, so the PDF is
        // still saved for a layout that failed and the loop goes on.
        EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 12).join(QLatin1Char('\n')).toStdString();
        if (!pdfDir.isEmpty()) {
            QDir().mkpath(pdfDir);
            doc.savePdf(QDir(pdfDir).filePath(name + QStringLiteral(".pdf")));
        }
    }
}

TEST(ReportLayouts, DocumentLayoutsCarryTheComponentsTheRulesChange)
{
    QTemporaryDir dir;
    ReportProject project;
    ASSERT_TRUE(layoutsamples::openProject(project, dir.path()));
    // Each issued-document page holds the columns, sums, VAT block and total lines by name.
    for (const char *report : {"OutputDocumentReport", "OutputGroupBufferDocumentReport", "OutputExportDocumentReport"}) {
        const QString page = QString::fromLatin1(report) + QStringLiteral(".MainPage");
        SCOPED_TRACE(report);
        // These names are what the code changing the documents looks for, and a renamed component
        // would simply come back as null. The check continues after a miss, so one run lists every
        // missing name.
        for (const char *n : {"ProductNameDataMemo", "ItemValueDataText", "TaxValueDataText", "TaxInCurrDataText",
                              "ItemTotalDataText", "ItemTotalText", "SumItemTotalDataText", "SumTaxInCurrDataText",
                              "SumItemValueDataText2", "SumItemValueDataText3", "SumItemValueRectangle",
                              "SumItemTotalDataText2", "SumItemTotalDataText3", "SumItemTotalRectangle",
                              "VATCaptionDetailBand", "VATDetailDataBand", "VATSumDetailBand", "VATDocumentTypeDataText",
                              "VATCalculatedBaseDataText", "SumVATCalculatedTotalDataText", "SignatureBitmap",
                              "FooterOutputDocumentBitmap", "HeaderBand", "MainCaptionBand"})
            EXPECT_NE(project.findComponent(page, QString::fromLatin1(n)), nullptr) << n;
    }
    // These two reports share a set of columns of their own, with input price, margin and sale
    // value.
    for (const char *report : {"InputDocumentPortraitReport", "InternalTransferDocumentPortraitReport"}) {
        SCOPED_TRACE(report);
        const QString page = QString::fromLatin1(report) + QStringLiteral(".MainPage");
        for (const char *n : {"ProductNameDataMemo", "ProductUnitDataText", "QuantityDataText", "InputPriceDataText",
                              "MarginValueDataText", "SaleValueDataText", "PriceDataText", "SumDataText"})
            EXPECT_NE(project.findComponent(page, QString::fromLatin1(n)), nullptr) << n;
    }
}

// The layouts are written by the generator script; a hand edit of a generated file, or a change of
// the script that was not run again, would be lost or surface later. The generator writes into a
// scratch folder here and every file must come out as committed.
TEST(ReportLayouts, CommittedLayoutsAreWhatTheGeneratorWrites)
{
    const QString source = qEnvironmentVariable("TORVANE_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty()) << "TORVANE_SOURCE_DIR is not set";
    QTemporaryDir out;
    QProcess python;
    // Needs python3 on the path. The script takes the target folder as its argument, so the
    // committed files are not touched.
    python.start(QStringLiteral("python3"), {source + QStringLiteral("/scripts/report_layouts.py"), out.path()});
    // Also false when python3 could not be started, not only when it takes longer than two
    // minutes.
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    const QDir committed(source + QStringLiteral("/report/reports"));
    const QDir generated(out.path());
    const QStringList made = generated.entryList({QStringLiteral("*.xml")}, QDir::Files);
    // A script that ended well but wrote nothing would otherwise pass the comparison loop without
    // a single comparison.
    ASSERT_FALSE(made.isEmpty());
    for (const QString &name : made) {
        SCOPED_TRACE(name.toStdString());
        QFile a(committed.filePath(name)), b(generated.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << "generated but not committed";
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a change in line ends or spacing counts as a difference.
        // EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(a.readAll() == b.readAll()) << "differs from what the generator writes";
    }
    // The layouts kept by hand: the stock card, the run-time skeletons and the price-label sheets.
    static const QRegularExpression handKept(
        QStringLiteral("^(StockCardReport|DataSetReport|DataSetLandScapeReport|FinancialDataSetReport|"
                       "PriceLabels[0-9]*Report)\\.xml$"));
    // The loop above goes from generated to committed files; this one goes the other way and finds
    // files the script has stopped writing. A new layout kept by hand has to be added to the
    // pattern, which already takes PriceLabels with any number or none before Report.
    for (const QString &name : committed.entryList({QStringLiteral("*.xml")}, QDir::Files))
        EXPECT_TRUE(made.contains(name) || handKept.match(name).hasMatch())
            << name.toStdString() << " is committed but no longer generated";
}
