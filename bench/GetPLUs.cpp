// Free cash-register article numbers with N numbers in use: the walk over the used numbers must
// stay linear in N (one read of the used numbers, one pass).
#include <QCoreApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "core/CustomDMUnit.h"
#include "platform/Connection.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;

class PluDM : public TCustomDM
{
public:
    PluDM() { DataModuleCreate(); }
    void CreateFieldValidations() override {}
};

// Every second number used, so that each free number sits between used ones.
void BM_FreePLUs(benchmark::State &state)
{
    const int used = int(state.range(0));
    QList<qlonglong> numbers;
    for (int i = 0; i < used; ++i)
        numbers << 2 * i + 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(FreePLUs(numbers, used, false));
    state.SetComplexityN(used);
}
BENCHMARK(BM_FreePLUs)->RangeMultiplier(2)->Range(6250, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_GetPLUs50k(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    PluDM dm;
    dm.SetZConnection(conn.get());
    const int count = int(state.range(0));
    for (auto _ : state) {
        QStringList list;
        dm.GetPLUs(list, count, false);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_GetPLUs50k)->Arg(1)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_plus"));
    db->exec(QStringLiteral("INSERT INTO product (name, kasaplu) SELECT CONCAT('P', seq), 2 * seq - 1 FROM seq_1_to_50000"));
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
