// 2,000 locates on a 100,000-row dataset (goal: within 20 ms) by an integer key, by a code and by
// a name without regard to case, against the same 2,000 probes of a bare QHash in the same run;
// and the first two locates on a freshly filled dataset (a scan, then building the field's hash).
#include <QCoreApplication>
#include <QHash>

#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "platform/MemTable.h"

namespace {

// Times repeated locate calls on one large in-memory dataset, with a plain hash as the yardstick.
// table() builds the shared dataset on first use and keeps it, so the hash a field gains stays for
// later repetitions. probes() gives every benchmark that uses it the same keys, all of them
// present in the data. The last benchmark fills its own datasets instead, since it needs one that
// has not been searched yet.
constexpr int kRows = 100000;
constexpr int kLocates = 2000;

void fill(pel::MemTable &t)
{
    t.addFieldDef(QStringLiteral("id"), QMetaType::Int);
    t.addFieldDef(QStringLiteral("code"), QMetaType::QString, 20);
    t.addFieldDef(QStringLiteral("name"), QMetaType::QString, 80);
    t.addFieldDef(QStringLiteral("price"), QMetaType::Double);
    t.addFieldDef(QStringLiteral("amount"), QMetaType::Double);
    t.addFieldDef(QStringLiteral("made"), QMetaType::QDate);
    t.addFieldDef(QStringLiteral("groupid"), QMetaType::Int);
    t.addFieldDef(QStringLiteral("status"), QMetaType::QString, 1);
    t.addFieldDef(QStringLiteral("note"), QMetaType::QString, 200);
    t.addFieldDef(QStringLiteral("stamp"), QMetaType::QDateTime);
    t.createDataSet();
    t.disableControls();
    // Values must follow the order of the addFieldDef calls. Ids run from 1 to kRows without gaps,
    // which is what lets each probe be found. Row 80 gets code A80, group 30 and an empty note, as
    // 80 % 40 = 0.
    for (int i = 1; i <= kRows; ++i)
        t.appendRecord({i, QStringLiteral("A%1").arg(i), QStringLiteral("Artikal broj %1 čšž").arg(i), i / 7.0, i * 1.5,
                        QDate(2026, 1, 1).addDays(i % 365), i % 50, QStringLiteral("n"), QString(i % 40, QLatin1Char('x')),
                        QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i)});
    t.enableControls();
}

// The fixed seed yields the same 2,000 keys on each call. Keys may repeat, and their range must
// stay within the ids that fill creates.
std::vector<int> probes()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(1, kRows);
    std::vector<int> out(kLocates);
    for (int &p : out)
        p = pick(rng);
    return out;
}

// Built once by the static initializer and never freed. Callers fetch it before their timed loop,
// so the fill is not measured.
pel::MemTable &table()
{
    static pel::MemTable *t = [] {
        auto *m = new pel::MemTable;
        fill(*m);
        return m;
    }();
    return *t;
}

void BM_Reference_QHashProbes(benchmark::State &state)
{
    QHash<int, int> hash;
    // Maps an id to its zero-based row, so id 1 gives 0. Building the hash stays outside the
    // timing, as it does for the locates.
    for (int i = 1; i <= kRows; ++i)
        hash.insert(i, i - 1);
    const std::vector<int> keys = probes();
    for (auto _ : state)
        for (int k : keys)
            benchmark::DoNotOptimize(hash.value(k));
}

void BM_LocateByIntegerKey(benchmark::State &state)
{
    pel::MemTable &t = table();
    const std::vector<int> keys = probes();
    t.locate(QStringLiteral("id"), 1); // the hash is built once, by the second locate
    t.locate(QStringLiteral("id"), 2);
    for (auto _ : state)
        for (int k : keys)
            if (!t.locate(QStringLiteral("id"), k))
                state.SkipWithError("not found");
}

void BM_LocateByCode(benchmark::State &state)
{
    pel::MemTable &t = table();
    // Strings are prepared in advance, leaving only the searches in the measured loop.
    std::vector<QString> codes;
    for (int k : probes())
        codes.push_back(QStringLiteral("A%1").arg(k));
    t.locate(QStringLiteral("code"), codes.front());
    t.locate(QStringLiteral("code"), codes.back());
    for (auto _ : state)
        for (const QString &c : codes)
            if (!t.locate(QStringLiteral("code"), c))
                state.SkipWithError("not found");
}

void BM_LocateByNameCaseInsensitive(benchmark::State &state)
{
    pel::MemTable &t = table();
    std::vector<QString> names;
    // Upper case on purpose: ARTIKAL BROJ 5 ČŠŽ has to match the stored Artikal broj 5 čšž, so the
    // folding must cover letters beyond ASCII.
    for (int k : probes())
        names.push_back(QStringLiteral("ARTIKAL BROJ %1 ČŠŽ").arg(k));
    t.locate(QStringLiteral("name"), names.front(), pel::CaseInsensitive);
    t.locate(QStringLiteral("name"), names.back(), pel::CaseInsensitive);
    for (auto _ : state)
        for (const QString &n : names)
            if (!t.locate(QStringLiteral("name"), n, pel::CaseInsensitive))
                state.SkipWithError("not found");
}

void BM_FirstTwoLocatesScanThenBuildTheHash(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new dataset per iteration, because one already searched would keep its hash and skip
        // the work being measured.
        auto t = std::make_unique<pel::MemTable>();
        fill(*t);
        state.ResumeTiming();
        // The first search scans, the second builds the hash.
        if (!t->locate(QStringLiteral("code"), QStringLiteral("A50000")) || !t->locate(QStringLiteral("code"), QStringLiteral("A50001")))
            state.SkipWithError("not found");
        state.PauseTiming();
        // Freed while the timer is paused, so destroying 100,000 rows is not counted.
        t.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Reference_QHashProbes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LocateByIntegerKey)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LocateByCode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LocateByNameCaseInsensitive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The count is fixed because the library otherwise picks it from the timed part alone and could
// repeat the much longer untimed fill many times.
BENCHMARK(BM_FirstTwoLocatesScanThenBuildTheHash)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
