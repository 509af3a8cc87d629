// An issued invoice of 2,000 items to its first preview page: the engine opens the project, runs
// the document print with its column and VAT rules, renders every page (the page count appears on
// the first one) and draws the first page as the preview does before it shows.
#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "TestDatabase.h"
#include "platform/MemTable.h"

namespace {

// Builds the invoice's data in memory, with no database, then times the report engine from a fresh
// engine object to the drawn first page. The helper here turns a field list and a row callback
// into a filled table, and an Invoice holds the four tables that the print reads. The benchmark
// installs a preview hook before its loop; each pass runs the report, and the hook counts the
// pages and draws page one. The Invoice is built outside the loop, so filling it is not part of
// the measured time.
std::unique_ptr<pel::MemTable> table(const std::vector<std::pair<const char *, QMetaType::Type>> &fields,
                                     int rows, const std::function<QVariantList(int)> &row)
{
    auto t = std::make_unique<pel::MemTable>();
    for (const auto &[name, type] : fields)
        t->addFieldDef(QString::fromLatin1(name), type, type == QMetaType::QString ? 120 : 0);
    // The fields are all declared before the data set is created, and each row() list must give
    // its values in the order of the fields.
    t->createDataSet();
    for (int i = 0; i < rows; ++i)
        t->appendRecord(row(i));
    // Rewinds after the appends, so that a reader starts at the first record.
    t->first();
    return t;
}

// Owns the four tables; the report gets plain pointers to them, so the Invoice must outlive each
// run.
struct Invoice {
    std::unique_ptr<pel::MemTable> document, items, vat, kasaSkonto;
    explicit Invoice(int n)
    {
        document = table({{"number", QMetaType::QString}, {"description", QMetaType::QString}}, 1,
                         [](int) { return QVariantList{"R-2026-001234", "Isporuka po ugovoru 12/2026"}; });
        items = table({{"ProductCode", QMetaType::QString},
                       {"productname", QMetaType::QString},
                       {"ProductUnitName", QMetaType::QString},
                       {"quantity", QMetaType::Double},
                       {"price", QMetaType::Double},
                       {"rebate", QMetaType::Double},
                       {"itemvalue", QMetaType::Double},
                       {"taxvalue", QMetaType::Double},
                       {"ItemTaxValue", QMetaType::Double},
                       {"ItemTotal", QMetaType::Double}},
                      n, [](int i) {
                          // Item 1 gives q = 2, p = 120.5 + 37 / 3 = 132.83, v = 265.67 and, at 20
                          // percent, a tax of 53.13. Every third item, starting with item 0, has
                          // the 10 percent rate, so both rates occur.
                          const double q = 1 + i % 40, p = 120.5 + (i * 37 % 9000) / 3.0, v = q * p;
                          const double t = i % 3 ? 20 : 10;
                          return QVariantList{QString::number(10000 + i),
                                              QStringLiteral("Artikal broj %1, pakovanje od %2 komada").arg(i).arg(q),
                                              "kom", q, p, 0.0, v, t, v * t / 100, v * (1 + t / 100)};
                      });
        vat = table({{"rate", QMetaType::Double},
                     {"base", QMetaType::Double},
                     {"vatvalue", QMetaType::Double},
                     {"total", QMetaType::Double},
                     {"calculatedbase", QMetaType::Double},
                     {"calculatedvatvalue", QMetaType::Double},
                     {"calculatedtotal", QMetaType::Double}},
                    2, [](int i) {
                        // Row 0 is 20 percent of 1,000,000 and row 1 is 10 percent of 2,000,000,
                        // so each has a VAT of 200,000. These are fixed figures, not sums of the
                        // items above.
                        const double r = i ? 10 : 20, b = 1e6 * (i + 1);
                        return QVariantList{r, b, b * r / 100, b * (1 + r / 100), 0.0, 0.0, 0.0};
                    });
        // Zero rows: the table has its fields but no records, and the empty callback is not
        // called.
        kasaSkonto = table({{"rate", QMetaType::Double},
                            {"base", QMetaType::Double},
                            {"vatvalue", QMetaType::Double},
                            {"total", QMetaType::Double}},
                           0, [](int) { return QVariantList{}; });
    }
};

void BM_InvoiceReport2000ItemsFirstPreviewPage(benchmark::State &state)
{
    Invoice inv(2000);
    int pages = 0;
    // The hook writes to the local page count by reference. If no preview reaches it, the count
    // stays 0 and the counter shows that.
    setPrintPreviewHook([&](TPrintPreviewForm &f) {
        pages = f.pageCount();
        benchmark::DoNotOptimize(f.document().pageImage(1, 1.0));
    });
    for (auto _ : state) {
        TReportEngine e;
        e.RvProject().setProjectFile(QDir(torvane::test::sourceDir()).filePath(QStringLiteral("report/project.xml")));
        e.ExecuteOutputDocumentReport(inv.document.get(), inv.items.get(), inv.vat.get(), inv.kasaSkonto.get(),
                                      "Račun 2026-001234", "17.12.2026", "31.12.2026", "17.12.2026",
                                      "Datum prometa dobara i usluga", "Datum valute", "Kamion", "1.234,50",
                                      "1.300,00", "0,00", "0,00", "3.600.000,00", "", "Tip računa: Konačni račun",
                                      "0.00", "1", "Kupac d.o.o.", "Bulevar 1", "21000", "Novi Sad", "100200300",
                                      "08000001", "kupac@primer.rs", "", "", "", "", "", "RSD", "Marko", "Novi Sad",
                                      "racun.pdf", true, false, true, false, false, false, false);
    }
    // Removed before the function ends, since the hook refers to a local variable.
    setPrintPreviewHook(nullptr);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_InvoiceReport2000ItemsFirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this comes
    // first. A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
