// Age structure and balance of the open-items wizard over a list of 50,000 documents of 5,000
// partners (target: each within 1 s), against the bare walk that reads the same fields of every
// row: the floor any summary of the list pays.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "DebtAgeStructureUnit.h"
#include "DebtLists.h"
#include "DebtWizardDMUnit.h"
#include "platform/Field.h"
#include "platform/MemTable.h"

using namespace debtwizard;

namespace {

constexpr int kRows = 50000;
constexpr int kPartners = 5000;

struct Fixture {
    TDebtWizardDM dm;
    TDebtLists lists{dm};
    Fixture()
    {
        pel::MemTable &b = *lists.BillCDS;
        b.disableControls();
        const QDate start(2023, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            b.append();
            const int partner = 1 + (i * 7919) % kPartners; // partners interleaved, as a sorted list shows them
            b.fieldByName(QStringLiteral("PartnerID")).setValue(partner);
            b.fieldByName(QStringLiteral("Partner")).setValue(QStringLiteral("Partner %1").arg(partner));
            b.fieldByName(QStringLiteral("ValuteDate")).setValue(start.addDays(i % 700));
            b.fieldByName(QStringLiteral("Rest")).setValue(100.0 + i % 97);
            b.fieldByName(QStringLiteral("DaysOutValute")).setValue(i % 700);
            if (i % 3)
                b.fieldByName(QStringLiteral("DaysOutPayment")).setValue(i % 50);
            b.fieldByName(QStringLiteral("DocumentCurrency")).setValue(QStringLiteral("RSD"));
            b.fieldByName(QStringLiteral("PartnerLimit")).setValue(1000.0);
            b.post();
        }
        b.enableControls();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_BillWalk(benchmark::State &state)
{
    pel::MemTable &b = *fixture().lists.BillCDS;
    const int cols[] = {b.fieldByName(QStringLiteral("PartnerID")).index(), b.fieldByName(QStringLiteral("ValuteDate")).index(),
                        b.fieldByName(QStringLiteral("Rest")).index(), b.fieldByName(QStringLiteral("DaysOutValute")).index(),
                        b.fieldByName(QStringLiteral("DaysOutPayment")).index(), b.fieldByName(QStringLiteral("Partner")).index()};
    for (auto _ : state) {
        double sum = 0;
        for (int row = 0; row < b.recordCount(); ++row)
            for (int c : cols)
                sum += b.valueAt(row, c).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_AgeStructure(benchmark::State &state)
{
    TDebtSummaries s;
    const QList<int> limits{30, 60, 90, 180, 365};
    for (auto _ : state) {
        s.LoadAgeStructure(*fixture().lists.BillCDS, QDate(2024, 12, 31), limits);
        benchmark::DoNotOptimize(s.AgeStructureCDS->recordCount());
    }
    state.counters["partners"] = s.AgeStructureCDS->recordCount();
}

void BM_Balance(benchmark::State &state)
{
    TDebtSummaries s;
    for (auto _ : state) {
        s.LoadBalance(*fixture().lists.BillCDS);
        benchmark::DoNotOptimize(s.BalanceCDS->recordCount());
    }
    state.counters["partners"] = s.BalanceCDS->recordCount();
}

BENCHMARK(BM_BillWalk)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AgeStructure)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Balance)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
