// Showing 100,000 fetched rows in a grid through the dataset model: the time from handing the
// dataset to the grid until its first paint is done (bar: 200 ms), and the statements sent
// meanwhile (bar: none).
#include <QApplication>
#include <QElapsedTimer>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;

// The query is opened once, outside the loop, so opening it is in neither the time nor the count.
// Each iteration builds a new grid, so that each one has a first paint.
void BM_GridFirstPaint(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    pel::Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM benchrow ORDER BY benchrowid"));
    q.open();
    q.fieldByName(QStringLiteral("price")).setDisplayFormat(QStringLiteral("#,##0.00"));
    qint64 statements = 0;
    for (auto _ : state) {
        pel::DataGrid grid;
        grid.resize(1024, 700);
        // Created after the grid and read after the paint, so it counts what attaching and
        // painting send.
        torvane::test::StatementCounter counter(g_db->connection());
        QElapsedTimer timer;
        timer.start();
        grid.setDataSet(&q);
        grid.show();
        // grab() paints into a pixmap before it returns, while show() alone would leave the
        // painting to the event loop, which is not run here.
        const QPixmap shot = grid.grab(); // paints the visible rows
        const double ms = timer.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(shot);
        state.SetIterationTime(ms / 1000.0);
        statements = counter.count();
        // Puts the shared dataset back on its first row for the next grid.
        q.first();
    }
    state.counters["rows"] = q.recordCount();
    state.counters["statements"] = double(statements);
}
// Manual time keeps building and destroying the grid out of the result.
BENCHMARK(BM_GridFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    torvane::test::TestDatabase db(QStringLiteral("bench_grid"));
    g_db = &db;
    db.exec(QStringLiteral(
        "CREATE TABLE benchrow (benchrowid INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(80), price DECIMAL(14,4), "
        "amount DOUBLE, made DATE, stamp DATETIME, groupid INT, status CHAR(1), note VARCHAR(200))"));
    // The rows vary in length and value: note runs from 0 to 39 characters, groupid from 0 to 49.
    db.exec(QStringLiteral(
        "INSERT INTO benchrow SELECT seq, CONCAT('A', seq), CONCAT('Artikal broj ', seq), seq / 7, seq * 1.5, "
        "'2026-01-01' + INTERVAL (seq % 365) DAY, '2026-01-01 08:00:00' + INTERVAL seq SECOND, seq % 50, 'n', "
        "REPEAT('x', seq % 40) FROM seq_1_to_100000"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
