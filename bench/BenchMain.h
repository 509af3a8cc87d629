// The common run of a benchmark program over a database of its own: the program makes its
// application object (and any folder of its own), then hands over here.
#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"

namespace torvane::bench {

// Creates the database Name, points Current at it, fills it with Fill and runs the benchmarks
// the command line selects; Current is cleared before the database goes.
template <typename FillFn>
int runOverDatabase(int &argc, char **argv, const QString &Name, torvane::test::TestDatabase *&Current, FillFn Fill)
{
    torvane::test::TestDatabase db(Name);
    Current = &db;
    Fill(db);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Current = nullptr;
    return 0;
}

} // namespace torvane::bench
