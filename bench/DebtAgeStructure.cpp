// Age structure and balance of the open-items wizard over a list of 50,000 documents of 5,000
// partners (target: each within 1 s), against the bare walk that reads the fields every row
// needs (the floor any summary of the list pays) and against the summary kept row by row in the
// output table (a located, edited and posted partner row per document).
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

// The floor: every row's partner, due date, remainder and day counts read by position.
void BM_BillWalk(benchmark::State &state)
{
    pel::MemTable &b = *fixture().lists.BillCDS;
    const int cols[] = {b.fieldByName(QStringLiteral("PartnerID")).index(), b.fieldByName(QStringLiteral("ValuteDate")).index(),
                        b.fieldByName(QStringLiteral("Rest")).index(), b.fieldByName(QStringLiteral("DaysOutValute")).index(),
                        b.fieldByName(QStringLiteral("DaysOutPayment")).index()};
    for (auto _ : state) {
        for (int row = 0; row < b.recordCount(); ++row)
            for (int c : cols) {
                QVariant v = b.valueAt(row, c);
                benchmark::DoNotOptimize(v);
            }
    }
}

// The same summary written row by row into the output table: the partner's row located, edited
// and posted for every document.
void BM_AgeStructureRowByRow(benchmark::State &state)
{
    pel::MemTable &b = *fixture().lists.BillCDS;
    TDebtSummaries s;
    pel::MemTable &a = *s.AgeStructureCDS;
    const QList<int> limits{30, 60, 90, 180, 365};
    const QDate reference(2024, 12, 31);
    for (auto _ : state) {
        a.disableControls();
        a.emptyDataSet();
        b.disableControls();
        for (b.first(); !b.eof(); b.next()) {
            const QVariant id = b.fieldByName(QStringLiteral("PartnerID")).value();
            if (a.locate(QStringLiteral("partnerid"), id))
                a.edit();
            else {
                a.append();
                a.fieldByName(QStringLiteral("partnerid")).setValue(id);
                a.fieldByName(QStringLiteral("Partner")).setValue(b.fieldByName(QStringLiteral("Partner")).value());
            }
            const double x = b.fieldByName(QStringLiteral("Rest")).asFloat();
            const int band = AgeBand(b.fieldByName(QStringLiteral("ValuteDate")).value().toDate(), reference, limits);
            const QString f = band == 0 ? QStringLiteral("unreached")
                              : band <= limits.size() ? QStringLiteral("reached%1").arg(band)
                                                      : QStringLiteral("reachedmore");
            pel::Field &field = a.fieldByName(f);
            field.setValue(field.asFloat() + x);
            pel::Field &total = a.fieldByName(QStringLiteral("total"));
            total.setValue(total.asFloat() + x);
            a.post();
        }
        b.first();
        b.enableControls();
        a.enableControls();
        benchmark::DoNotOptimize(a.recordCount());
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
BENCHMARK(BM_AgeStructureRowByRow)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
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
