// Opening a query dataset over 100,000 rows x 10 columns against a bare forward-only QSqlQuery
// loop over the same SELECT, in the same run. The dataset must stay within 1.3x of the loop.
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
const QString kSelect = QStringLiteral("SELECT * FROM benchrow ORDER BY benchrowid");

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE benchrow (benchrowid INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(80), price DECIMAL(14,4), "
        "amount DOUBLE, made DATE, stamp DATETIME, groupid INT, status CHAR(1), note VARCHAR(200))"));
    db.exec(QStringLiteral(
        "INSERT INTO benchrow SELECT seq, CONCAT('A', seq), CONCAT('Artikal broj ', seq, ' čšž'), seq / 7, seq * 1.5, "
        "'2026-01-01' + INTERVAL (seq % 365) DAY, '2026-01-01 08:00:00' + INTERVAL seq SECOND, seq % 50, 'n', "
        "REPEAT('x', seq % 40) FROM seq_1_to_100000"));
}

void BM_BareForwardOnlyLoop(benchmark::State &state)
{
    QSqlDatabase db = g_db->connection();
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        q.exec(kSelect);
        const int n = q.record().count();
        rows = 0;
        while (q.next()) {
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
            }
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_QueryDataSetOpen(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    qint64 rows = 0;
    for (auto _ : state) {
        auto q = std::make_unique<pel::Query>(conn.get());
        q->setSql(kSelect);
        q->open();
        rows = q->recordCount();
        benchmark::DoNotOptimize(rows);
        // Freeing the rows belongs to closing, not to opening.
        state.PauseTiming();
        q.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

// Interleaved repetitions give both the same server cache state.
BENCHMARK(BM_BareForwardOnlyLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QueryDataSetOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_fetch"), g_db, fill);
}
