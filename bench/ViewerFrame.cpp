// A module's list-view frame over 100,000 fetched rows: from handing the dataset to the frame
// until its first page is painted (bar: 200 ms), and a click on a column title until the sorted
// first page is painted (bar: 300 ms). Neither may send a statement.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "forms/CustomViewerUnit.h"
#include "forms/FormSettings.h"
#include "platform/Connection.h"
#include "platform/Query.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;

class ArticleViewerForm : public TCustomViewerForm
{
};

std::unique_ptr<pel::Query> fetch(pel::Connection *conn)
{
    auto q = std::make_unique<pel::Query>(conn);
    q->setObjectName(QStringLiteral("BenchArticleZQ"));
    q->setSql(QStringLiteral("SELECT * FROM benchrow ORDER BY benchrowid"));
    q->open();
    q->fieldByName(QStringLiteral("price")).setDisplayFormat(QStringLiteral("#,##0.00"));
    return q;
}

void BM_ViewerFrameFirstPage(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    auto q = fetch(conn.get());
    qint64 statements = 0;
    for (auto _ : state) {
        torvane::test::StatementCounter counter(g_db->connection());
        QElapsedTimer timer;
        timer.start();
        ArticleViewerForm form;
        form.resize(1024, 700);
        form.SetDataSet(q.get());
        form.FormCreate();
        form.show();
        const QPixmap shot = form.grab(); // paints the tool bar and the first page of rows
        const double ms = timer.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(shot);
        state.SetIterationTime(ms / 1000.0);
        statements = counter.count();
    }
    state.counters["rows"] = q->recordCount();
    state.counters["statements"] = double(statements);
}
BENCHMARK(BM_ViewerFrameFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A title click on a text column (the slowest kind to compare), alternately ascending and
// descending.
void BM_ViewerFrameTitleSort(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    auto q = fetch(conn.get());
    ArticleViewerForm form;
    form.resize(1024, 700);
    form.SetDataSet(q.get());
    form.FormCreate();
    form.show();
    (void)form.grab();
    const int column = form.DBG->dataSetModel()->columnOfField(QStringLiteral("name"));
    qint64 statements = 0;
    QString sort;
    for (auto _ : state) {
        torvane::test::StatementCounter counter(g_db->connection());
        QElapsedTimer timer;
        timer.start();
        sort = GridSorter().SortByColumn(form.DBG, column);
        const QPixmap shot = form.grab();
        const double ms = timer.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(shot);
        state.SetIterationTime(ms / 1000.0);
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    state.SetLabel(sort.toStdString());
}
BENCHMARK(BM_ViewerFrameTitleSort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The dataset's part of the title sort alone (no grid), for telling where the time goes.
void BM_DataSetSortOnly(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    auto q = fetch(conn.get());
    bool desc = false;
    for (auto _ : state) {
        q->setSort(desc ? QStringLiteral("name desc") : QStringLiteral("name asc"));
        desc = !desc;
    }
}
BENCHMARK(BM_DataSetSortOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Column layouts go to a file of this run, not to the settings beside the program.
    QTemporaryDir settings;
    pel::setFormSettingsPath(settings.filePath(QStringLiteral("torvane.ini")));
    torvane::test::TestDatabase db(QStringLiteral("bench_viewer"));
    g_db = &db;
    db.exec(QStringLiteral(
        "CREATE TABLE benchrow (benchrowid INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(80), price DECIMAL(14,4), "
        "amount DOUBLE, made DATE, stamp DATETIME, groupid INT, status CHAR(1), note VARCHAR(200))"));
    // Names in a shuffled order, so that sorting has work to do.
    db.exec(QStringLiteral(
        "INSERT INTO benchrow SELECT seq, CONCAT('A', seq), CONCAT('Artikal ', (seq * 7919) % 100003), seq / 7, "
        "seq * 1.5, '2026-01-01' + INTERVAL (seq % 365) DAY, '2026-01-01 08:00:00' + INTERVAL seq SECOND, seq % 50, "
        "'n', REPEAT('x', seq % 40) FROM seq_1_to_100000"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
