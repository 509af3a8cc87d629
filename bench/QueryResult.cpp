// A 100,000-row query result opened by the query wizard against a bare forward-only loop over
// the same SELECT, in the same run; within 1.2x.
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "QueryWizardDMUnit.h"
#include "BenchFixture.h"
#include "BenchMain.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
// The fill callback receives only the database, so the directory for its import file reaches it
// through this pointer.
QTemporaryDir *g_dir = nullptr;
const QString kRows = QStringLiteral("SELECT * FROM benchrow ORDER BY benchrowid");

void fill(torvane::test::TestDatabase &db)
{
    torvane::bench::fillWizardData(db, g_dir->filePath(QStringLiteral("import.csv")));
}

void BM_QueryBareForwardOnlyLoop(benchmark::State &state)
{
    QSqlDatabase db = g_db->connection();
    for (auto _ : state) {
        QSqlQuery q(db);
        // Forward-only lets the driver hand over rows without keeping them for moving back, which
        // makes this loop a low baseline.
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        q.exec(kRows);
        // The column count is the same for every row, so it is read once, after exec has made the
        // record known.
        const int n = q.record().count();
        while (q.next())
            for (int i = 0; i < n; ++i) {
                // Each cell is converted to a QVariant, and DoNotOptimize keeps the compiler from
                // dropping the unused value.
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
            }
    }
}

void BM_QueryWizardResult(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    querywizard::TQueryWizardDM dm(conn.get(), {});
    // The statement is parsed and its parameters are filled in once, so the loop times only the
    // execution.
    dm.ParseParamsOf(kRows);
    dm.PutParamValuesInSQL();
    for (auto _ : state) {
        dm.ExecuteReport();
        benchmark::DoNotOptimize(dm.ResultZQ->recordCount());
        // Closing the result is left out of the time, yet each pass still starts with a closed
        // query.
        state.PauseTiming();
        dm.ResultZQ->close();
        state.ResumeTiming();
    }
}

// Five repetitions with only the aggregates reported, so the two benchmarks are compared by mean
// and median instead of single runs.
BENCHMARK(BM_QueryBareForwardOnlyLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QueryWizardResult)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Has to be set before the run starts, since fill dereferences it.
    g_dir = &dir;
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_query"), g_db, fill);
}
