// The load wizard: importing 10,000 product rows from a CSV file against one multi-row INSERT of
// the same rows (within 10 s), and exporting 50,000 products to a workbook against fetching its
// statement (within 3 s), in the same run.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "LoadWizardDMUnit.h"
#include "BenchFixture.h"
#include "BenchMain.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace {

// Times product import and export through TLoadWizardDM, each beside a plain SQL counterpart. main
// creates the temporary directory and sets g_dir before runOverDatabase, because fill writes the
// import file's path from it and the benchmarks later read and write there. Both import benchmarks
// add products and delete them again with the timer paused, so the export benchmarks and later
// repetitions find the table at its filled size.
torvane::test::TestDatabase *g_db = nullptr;
QTemporaryDir *g_dir = nullptr;

void fill(torvane::test::TestDatabase &db)
{
    torvane::bench::fillWizardData(db, g_dir->filePath(QStringLiteral("import.csv")));
}

void BM_ImportReferenceMultiRowInsert(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // The text is assembled before timing starts. Both %1 markers take the same number, so i = 7
    // gives code R7 and name Ref 7.
    QStringList values;
    for (int i = 0; i < 10000; ++i)
        values << QStringLiteral("('R%1','Ref %1',10,2,'kom','r','RSD','RSD')").arg(i);
    const QString sql = QStringLiteral("INSERT INTO product (code,name,price,taxid,unitname,type,pricecurrency,"
                                       "inputpricecurrency) VALUES ") + values.join(QLatin1Char(','));
    for (auto _ : state) {
        conn->exec(sql);
        state.PauseTiming();
        // The R prefix is what identifies the inserted rows, so it must stay the same here and in
        // the values above.
        conn->exec(QStringLiteral("DELETE FROM product WHERE code LIKE 'R%'"));
        state.ResumeTiming();
    }
}

void BM_ImportProducts(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    loadwizard::TLoadWizardDM dm(conn.get());
    int imported = 0;
    for (auto _ : state) {
        // Fresh lists per iteration keep the imported count to a single run.
        QStringList ok, refused;
        dm.ImportProductsData(g_dir->filePath(QStringLiteral("import.csv")), ok, refused, 1);
        imported = ok.size();
        state.PauseTiming();
        // Relies on the filled products having ids up to 50000 and the imported ones getting
        // higher ids.
        conn->exec(QStringLiteral("DELETE FROM product WHERE productid > 50000"));
        state.ResumeTiming();
    }
    state.counters["rows"] = imported;
}

// Stock is summed per product before the join, so a product in several warehouses still gives one
// row; one with no stock row shows 0. A price of 100 with 20 percent tax gives 120.00.
const QString kExport = QStringLiteral(
    "SELECT p.productid, p.code, p.barcode, p.name, p.foreignname, p.price, ROUND(p.price*(1+t.value/100),2) AS pricewithvat, "
    "p.taxid, p.unitname, COALESCE(pw.amount, 0) AS amount, p.type, p.manufname, p.manufcode, p.pricecurrency, "
    "p.inputpricecurrency FROM product AS p "
    "LEFT JOIN (SELECT productid, SUM(amount) AS amount FROM productwarehouse GROUP BY productid) AS pw ON pw.productid = p.productid "
    "LEFT JOIN tax AS t ON p.taxid = t.taxid ORDER BY p.productid");

void BM_ExportStatementFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(conn->select(kExport).size());
}

void BM_ExportProducts(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    loadwizard::TLoadWizardDM dm(conn.get());
    for (auto _ : state)
        dm.ExportProductsData(g_dir->filePath(QStringLiteral("export.xls")), 2);
}

// One iteration per repetition, so each timing covers a single import of the whole set.
BENCHMARK(BM_ImportReferenceMultiRowInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportProducts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportStatementFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportProducts)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Must precede runOverDatabase, as fill dereferences it; dir outlives that call.
    g_dir = &dir;
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_load"), g_db, fill);
}
