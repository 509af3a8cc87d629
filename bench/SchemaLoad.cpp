// How long a fresh database takes to build from db/schema.sql.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"

static void BM_SchemaLoad(benchmark::State &state)
{
    for (auto _ : state) {
        // Lives for one pass of the loop, so the time includes its destructor as well as the
        // build. Reading the name keeps the object in use.
        torvane::test::TestDatabase db(QStringLiteral("bench"));
        benchmark::DoNotOptimize(db.name());
    }
}
BENCHMARK(BM_SchemaLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
