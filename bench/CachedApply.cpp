// Applying 1,000 cached row changes of a query dataset over a 10,000-row table: one transaction,
// one statement per changed row, no re-select. Reports time and statements per apply.
#include <QCoreApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

namespace {

// Changes every tenth row of a joined query in memory, then times writing those changes back. The
// query stays open across all passes, so each pass edits the rows as the previous apply left them.
torvane::test::TestDatabase *g_db = nullptr;

void BM_ApplyThousandCachedChanges(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    pel::Query q(conn.get());
    q.setSql(QStringLiteral("SELECT r.*, g.name AS groupname FROM benchrow r LEFT JOIN benchgroup g ON g.benchgroupid = r.groupid ORDER BY r.benchrowid"));
    q.setCachedUpdates(true);
    q.open();
    qint64 statements = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // With 10,000 rows and a step of 10, the edits fall on rows 1, 11 and so on to 9991. The
        // last step runs off the end, so every pass must return to the first row.
        q.first();
        for (int i = 0; i < 1000; ++i) {
            q.edit();
            q.fieldByName(QStringLiteral("amount")).setAsFloat(round * 1000 + i);
            // The note differs in each round, so the row changes even where the amount does not:
            // in round 1, row 1111 already holds 1000 + 111.
            q.fieldByName(QStringLiteral("note")).setAsString(QStringLiteral("izmena %1").arg(round));
            q.post();
            q.moveBy(10);
        }
        // Created after the edits, so only statements sent by applyUpdates are counted.
        torvane::test::StatementCounter counter(g_db->connection());
        state.ResumeTiming();
        q.applyUpdates();
        state.PauseTiming();
        statements = counter.count();
        if (q.updatesPending())
            state.SkipWithError("changes left pending");
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["changed_rows"] = 1000;
}
BENCHMARK(BM_ApplyThousandCachedChanges)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    torvane::test::TestDatabase db(QStringLiteral("bench_apply"));
    g_db = &db;
    db.exec(QStringLiteral("CREATE TABLE benchgroup (benchgroupid INT PRIMARY KEY, name VARCHAR(40))"));
    // Groups 0 to 49 cover every value of seq % 50, so each row finds its group name.
    db.exec(QStringLiteral("INSERT INTO benchgroup SELECT seq, CONCAT('Grupa ', seq) FROM seq_0_to_49"));
    db.exec(QStringLiteral(
        "CREATE TABLE benchrow (benchrowid INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(80), price DECIMAL(14,4), "
        "amount DOUBLE, groupid INT, note VARCHAR(200), KEY (groupid)) ENGINE=InnoDB"));
    db.exec(QStringLiteral("INSERT INTO benchrow SELECT seq, CONCAT('A', seq), CONCAT('Artikal ', seq), seq / 7, seq, seq % 50, '' FROM seq_1_to_10000"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
