// A walk over 100,000 records and 2,000 appends, each with a shown grid on the dataset against the
// same work with no grid, in the same run (goal: within 1.5x). The grid's held updates are
// applied inside the timing (the event loop turns once at the end, and the grid repaints once:
// BM_Reference_OneMoveAndRepaint measures that repaint alone).
#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "platform/DataSetModel.h"
#include "platform/MemTable.h"

namespace {

void define(pel::MemTable &t)
{
    t.addFieldDef(QStringLiteral("id"), QMetaType::Int);
    t.addFieldDef(QStringLiteral("code"), QMetaType::QString, 20);
    t.addFieldDef(QStringLiteral("name"), QMetaType::QString, 80);
    t.addFieldDef(QStringLiteral("price"), QMetaType::Double);
    t.addFieldDef(QStringLiteral("made"), QMetaType::QDate);
    t.createDataSet();
}

void fill(pel::MemTable &t, int rows)
{
    t.disableControls();
    for (int i = 1; i <= rows; ++i)
        t.appendRecord({i, QStringLiteral("A%1").arg(i), QStringLiteral("Artikal broj %1").arg(i), i / 7.0, QDate(2026, 1, 1).addDays(i % 365)});
    t.enableControls();
    t.first();
}

std::unique_ptr<pel::DataGrid> shownGrid(pel::MemTable &t)
{
    auto grid = std::make_unique<pel::DataGrid>();
    grid->resize(800, 600);
    grid->setDataSet(&t);
    grid->show();
    QCoreApplication::processEvents();
    return grid;
}

void walk(benchmark::State &state, bool withGrid)
{
    pel::MemTable t;
    define(t);
    fill(t, 100000);
    auto grid = withGrid ? shownGrid(t) : nullptr;
    for (auto _ : state) {
        for (t.first(); !t.eof(); t.next()) {
        }
        QCoreApplication::processEvents();
    }
    if (grid && grid->currentIndex().row() != t.recNo() - 1)
        state.SkipWithError("the grid did not follow");
}

void appends(benchmark::State &state, bool withGrid)
{
    for (auto _ : state) {
        state.PauseTiming();
        pel::MemTable t;
        define(t);
        fill(t, 1000);
        auto grid = withGrid ? shownGrid(t) : nullptr;
        state.ResumeTiming();
        for (int i = 0; i < 2000; ++i)
            t.appendRecord({100000 + i, QStringLiteral("N%1").arg(i), QStringLiteral("Novi %1").arg(i), 1.0, QDate(2026, 5, 1)});
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (grid && grid->model()->rowCount() != 3000)
            state.SkipWithError("the grid did not follow");
        grid.reset();
        state.ResumeTiming();
    }
}

// What the shown grid costs at the end of any walk: one move and the repaint it brings.
void BM_Reference_OneMoveAndRepaint(benchmark::State &state)
{
    pel::MemTable t;
    define(t);
    fill(t, 100000);
    auto grid = shownGrid(t);
    int step = 0;
    for (auto _ : state) {
        t.setRecNo(++step % 2 ? 100000 : 1);
        QCoreApplication::processEvents();
    }
}

void BM_Reference_WalkNoGrid(benchmark::State &state) { walk(state, false); }
void BM_WalkShownGrid(benchmark::State &state) { walk(state, true); }
void BM_Reference_AppendsNoGrid(benchmark::State &state) { appends(state, false); }
void BM_AppendsShownGrid(benchmark::State &state) { appends(state, true); }

BENCHMARK(BM_Reference_OneMoveAndRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Reference_WalkNoGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WalkShownGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Reference_AppendsNoGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AppendsShownGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
