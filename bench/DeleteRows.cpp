// 1,000 deletes from a 100,000-row dataset against 1,000 deletes from a 2,000-row one, in the same
// run: walking from the first record (delete one, keep one) and at scattered positions. Goal: a
// delete costs the same whatever the row count (ratio near 1).
#include <QCoreApplication>

#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "platform/MemTable.h"

namespace {

// Times 1,000 deletes on a small and a large in-memory dataset, so that a cost growing with the
// row count shows as a ratio between the two. filled builds the dataset and leaves it on the first
// record, where the walking deletes begin. deletes does this with the clock stopped for each
// iteration and then times the removals; the four benchmarks fix its row count and access pattern.
std::unique_ptr<pel::MemTable> filled(int rows)
{
    auto t = std::make_unique<pel::MemTable>();
    t->addFieldDef(QStringLiteral("id"), QMetaType::Int);
    t->addFieldDef(QStringLiteral("code"), QMetaType::QString, 20);
    t->addFieldDef(QStringLiteral("price"), QMetaType::Double);
    t->createDataSet();
    t->disableControls();
    for (int i = 1; i <= rows; ++i)
        t->appendRecord({i, QStringLiteral("A%1").arg(i), i / 7.0});
    t->enableControls();
    t->first();
    return t;
}

void deletes(benchmark::State &state, int rows, bool scattered)
{
    // The fixed seed makes the scattered positions the same in each run.
    std::mt19937 rng(11);
    for (auto _ : state) {
        state.PauseTiming();
        auto t = filled(rows);
        std::vector<int> at(1000);
        // After k deletes rows - k records remain, so position k is drawn from that range: with
        // 2,000 rows the last one comes from 1 to 1,001.
        for (int k = 0; k < 1000; ++k)
            at[k] = std::uniform_int_distribution<int>(1, rows - k)(rng);
        state.ResumeTiming();
        for (int k = 0; k < 1000; ++k) {
            if (scattered)
                t->setRecNo(at[k]);
            // The walk expects the cursor on the following record after a remove, and next then
            // keeps that one. Records 1, 3, 5 up to 1999 go, so 2,000 rows are just enough for
            // 1,000 deletes.
            t->remove();
            if (!scattered)
                t->next();
        }
        state.PauseTiming();
        if (t->recordCount() != rows - 1000)
            state.SkipWithError("wrong count");
        // Frees the dataset while the clock is stopped; left to the end of the scope, it would be
        // timed.
        t.reset();
        state.ResumeTiming();
    }
}

void BM_Reference_WalkDeletesFrom2000(benchmark::State &state) { deletes(state, 2000, false); }
void BM_WalkDeletesFrom100000(benchmark::State &state) { deletes(state, 100000, false); }
void BM_Reference_ScatteredDeletesFrom2000(benchmark::State &state) { deletes(state, 2000, true); }
void BM_ScatteredDeletesFrom100000(benchmark::State &state) { deletes(state, 100000, true); }

// The iteration count is fixed because the library would otherwise choose it from the timed part
// alone and repeat the untimed filling many times.
BENCHMARK(BM_Reference_WalkDeletesFrom2000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WalkDeletesFrom100000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Reference_ScatteredDeletesFrom2000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScatteredDeletesFrom100000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
