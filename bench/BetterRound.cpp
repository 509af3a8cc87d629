// 10,000,000 calls of BetterRoundTo over amounts, prices and rates.
#include <benchmark/benchmark.h>

#include "core/BetterRoundUnit.h"

namespace {

// Times rounding over a steadily growing value, with the sum kept alive so the calls cannot be
// optimised away.
void BM_BetterRoundTo10M(benchmark::State &state)
{
    for (auto _ : state) {
        double sum = 0;
        double v = 0.005;
        for (int i = 0; i < 10'000'000; ++i) {
            // Every fourth call rounds to four decimals, the others to two.
            sum += BetterRoundTo(v, (i & 3) == 0 ? -4 : -2);
            v += 0.0137;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["calls"] = 10'000'000;
}
BENCHMARK(BM_BetterRoundTo10M)->Unit(benchmark::kMillisecond);

void BM_BetterRoundToTies(benchmark::State &state)
{
    // Of these only 0.125 is exact in binary.
    const double ties[] = {2.675, 2.665, 1.005, -2.675, 0.125};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BetterRoundTo(ties[i % 5], -2));
        ++i;
    }
}
BENCHMARK(BM_BetterRoundToTies);

} // namespace

BENCHMARK_MAIN();
