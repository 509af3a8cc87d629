// The restock list over 50,000 products in 10 warehouses (one grouped statement) against that
// statement's bare fetch, in the same run; the list must be built within 1 s.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "RestockWizardDMUnit.h"
#include "BenchFixture.h"
#include "BenchMain.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace {

// Not assigned in this file: main hands it to runOverDatabase, and both benchmarks dereference it,
// so they can run only once it has been set.
torvane::test::TestDatabase *g_db = nullptr;
// Points at a local of main; fill dereferences it, so main sets it before the database is filled.
QTemporaryDir *g_dir = nullptr;

void fill(torvane::test::TestDatabase &db)
{
    torvane::bench::fillWizardData(db, g_dir->filePath(QStringLiteral("import.csv")));
}

// The amount test works per warehouse row before the grouping, so the sums cover just the
// warehouses at or below their minimum. With 2 in stock (minimum 5, maximum 10) in one warehouse
// and 20 (minimum 5) in another, the second row drops out and supplyamount is 10 - 2 = 8.
const QString kRestock = QStringLiteral(
    "SELECT p.productid,p.name,p.code,p.foreignname,p.manufcode,p.manufname,SUM(pw.amount) AS totamount,"
    "SUM(pw.minstock) AS totminstock,SUM(pw.maxstock) AS totmaxstock,SUM(pw.maxstock - pw.amount) AS supplyamount "
    "FROM product AS p INNER JOIN productwarehouse AS pw ON pw.productid = p.productid "
    "WHERE pw.amount <= pw.minstock AND pw.warehouseid IN (1,2,3,4,5,6,7,8,9,10) AND p.type IN ('r','m','p') "
    "AND p.active = 'y' GROUP BY p.productid ");

void BM_RestockStatementFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(conn->select(kRestock).size());
}

void BM_RestockCreateList(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // Built once outside the loop, so the timing covers CreateList and the record count, not the
    // set-up of the data module.
    restockwizard::TRestockWizardDM dm(conn.get());
    for (auto _ : state) {
        dm.CreateList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
        benchmark::DoNotOptimize(dm.SupplyCDS->recordCount());
    }
    state.counters["rows"] = dm.SupplyCDS->recordCount();
}

BENCHMARK(BM_RestockStatementFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RestockCreateList)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_restock"), g_db, fill);
}
