// Report engine figures: a 10,000-row run-time list report to its first preview page and to a
// whole PDF, the spreadsheet export of 100,000 rows x 10 fields, and the statements one print
// sends for the company header (run with TORVANE_TEST_SOCKET set for the last one).
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ExcelExportUnit.h"
#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace {

// Builds an in-memory table whose even fields are text and odd fields are doubles. In row 2, f0 is
// "Red 2 polje 0" and f1 is 2 * 1.25 + 1 = 3.5. The callers rely on this alternation.
std::unique_ptr<pel::MemTable> rows(int n, int fields)
{
    auto t = std::make_unique<pel::MemTable>();
    for (int f = 0; f < fields; ++f)
        t->addFieldDef(QStringLiteral("f%1").arg(f), f % 2 ? QMetaType::Double : QMetaType::QString, 40);
    // The field definitions have to be complete here, as the data set is created from them.
    t->createDataSet();
    for (int i = 0; i < n; ++i) {
        QVariantList r;
        for (int f = 0; f < fields; ++f)
            r << (f % 2 ? QVariant(i * 1.25 + f) : QVariant(QStringLiteral("Red %1 polje %2").arg(i).arg(f)));
        t->appendRecord(r);
    }
    // Hands the table over positioned on its first record, not wherever the appending left it.
    t->first();
    return t;
}

// Returns a fresh engine bound to the project file in the source tree. Callers create one per
// iteration, so the set-up cost is part of each measured time.
std::unique_ptr<TReportEngine> engine()
{
    auto e = std::make_unique<TReportEngine>();
    e->RvProject().setProjectFile(QDir(torvane::test::sourceDir()).filePath(QStringLiteral("report/project.xml")));
    return e;
}

void runList(TReportEngine &e, pel::MemTable &t)
{
    // Uses fields 0 to 5, so the table needs at least six. The list 1, 3, 5 names the double
    // columns that rows() makes.
    e.ExecuteDataSetReport(&t, nullptr, {0, 1, 2, 3, 4, 5}, {1.6, 1.0, 1.6, 1.0, 1.4, 1.0}, QStringLiteral("Spisak"),
                           nullptr, nullptr, 1, 18, QFont(QStringLiteral("Arial"), 8), {1, 3, 5}, true, false,
                           QString());
}

// Rendering the report and drawing its first page, as the preview does before it shows.
void BM_DataSetReportFirstPreviewPage(benchmark::State &state)
{
    auto t = rows(10000, 6);
    int pages = 0;
    // The drawing happens inside this hook while runList is running, which is how it gets into the
    // measured time.
    setPrintPreviewHook([&](TPrintPreviewForm &f) {
        pages = f.pageCount();
        benchmark::DoNotOptimize(f.document().pageImage(1, 1.0));
    });
    for (auto _ : state) {
        auto e = engine();
        runList(*e, *t);
    }
    // The hook captures locals by reference, so it must be removed before they go out of scope.
    setPrintPreviewHook(nullptr);
    state.counters["pages"] = pages;
}
// A fixed count of three passes replaces the library's own search for an iteration count, which
// keeps such a slow benchmark short.
BENCHMARK(BM_DataSetReportFirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DataSetReportWholePdf(benchmark::State &state)
{
    auto t = rows(10000, 6);
    QTemporaryDir dir;
    // Each pass writes to the same path, so the size reported at the end is that of one PDF, not a
    // sum.
    setPrintPreviewHook([&](TPrintPreviewForm &f) { f.exportTo(dir.filePath(QStringLiteral("list.pdf")), 1); });
    for (auto _ : state) {
        auto e = engine();
        runList(*e, *t);
    }
    setPrintPreviewHook(nullptr);
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("list.pdf"))).size());
}
BENCHMARK(BM_DataSetReportWholePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 rows x 10 fields through the record writers (one sheet holds 65,535 rows, so the
// dataset export is measured on a full sheet below).
void BM_BiffCells100kx10(benchmark::State &state)
{
    auto t = rows(100000, 10);
    for (auto _ : state) {
        // A new buffer in each pass, so every iteration pays for growing it from empty.
        QByteArray data;
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        XlsBeginStream(buf, 0);
        for (int r = 0; r < t->recordCount(); ++r)
            for (int f = 0; f < 10; ++f) {
                const QVariant v = t->valueAt(r, f);
                // Follows the field layout of rows(): odd fields go out as number cells, even ones
                // as text labels. Changing the alternation there means changing this test too.
                if (f % 2)
                    XlsWriteCellNumber(buf, quint16(f), quint16(r), v.toDouble());
                else
                    XlsWriteCellLabel(buf, quint16(f), quint16(r), v.toString());
            }
        XlsEndStream(buf);
        benchmark::DoNotOptimize(data.size());
    }
}
BENCHMARK(BM_BiffCells100kx10)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportDataSetFullSheet(benchmark::State &state)
{
    // The table is built once outside the loop, so the time covers the export and its file writing
    // but not the making of the data.
    auto t = rows(65535, 10);
    QTemporaryDir dir;
    for (auto _ : state)
        ExportDataSet(*t, dir.filePath(QStringLiteral("sheet.xls")));
}
BENCHMARK(BM_ExportDataSetFullSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompanyHeaderStatements(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("TORVANE_TEST_SOCKET")) {
        // SkipWithError only marks the benchmark as failed and does not leave the function, hence
        // the return. The check comes before the database is created.
        state.SkipWithError("TORVANE_TEST_SOCKET is not set");
        return;
    }
    torvane::test::TestDatabase db(QStringLiteral("reportbench"));
    // Gives each of these company keys a non-empty value, so the header has data to read.
    for (const char *key : {"Name", "Bransh", "Zip", "City", "Address", "Telephone", "BankAccount", "Code",
                            "BranshCode", "Number", "Community", "SocialRegNumber", "Fax", "EMail", "WebPage"})
        db.insert(QStringLiteral("ini"), {{QStringLiteral("section"), QStringLiteral("CompanyInfo")},
                                           {QStringLiteral("ident"), QString::fromLatin1(key)},
                                           {QStringLiteral("value"), QStringLiteral("x")}});
    auto conn = pel::Connection::fromDatabase(db.connection());
    pel::Query q(conn.get());
    q.setSql(QStringLiteral("SELECT 1 AS x"));
    // Opened before any counter exists, so this statement is not counted among those of the print.
    q.open();
    auto t = rows(50, 6);
    setPrintPreviewHook([](TPrintPreviewForm &) {});
    qint64 statements = 0;
    for (auto _ : state) {
        // Counter and engine are both new in each pass, so nothing held by an earlier engine can
        // hide a statement. The reported figure is that of the last print.
        torvane::test::StatementCounter counter(db.connection());
        auto e = engine();
        e->ExecuteStockCardReport(t.get(), &q, QStringLiteral("Kartica"), nullptr);
        statements = counter.count();
    }
    setPrintPreviewHook(nullptr);
    state.counters["statements"] = double(statements);
}
BENCHMARK(BM_CompanyHeaderStatements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    // A platform already chosen in the environment is kept. The default has to be in place before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
