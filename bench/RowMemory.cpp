// The memory a query dataset holds for 100,000 rows x 10 columns against the raw size of the
// values (the sum of their binary sizes: 4-byte integers and dates, 8-byte numbers and times,
// text as UTF-8 bytes, NULL as nothing); goal at most 3x. Also what the process still holds once
// the dataset is closed (resident size against before the open).
#include <QCoreApplication>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;

double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

qint64 rawSize(const QVariant &v)
{
    if (pel::isNullValue(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::QDate: return 4;
    case QMetaType::QString: return v.toString().toUtf8().size();
    case QMetaType::QByteArray: return v.toByteArray().size();
    default: return 8;
    }
}

void BM_RowMemory(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    double held = 0, raw = 0, residentAfterClose = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double heapBefore = heapBytes();
        const double residentBefore = residentBytes();
        auto q = std::make_unique<pel::Query>(conn.get());
        q->setSql(QStringLiteral("SELECT * FROM benchrow ORDER BY benchrowid"));
        q->open();
        held = heapBytes() - heapBefore;
        state.PauseTiming();
        raw = 0;
        for (int r = 0; r < q->recordCount(); ++r)
            for (int f = 0; f < q->fieldCount(); ++f)
                raw += double(rawSize(q->valueAt(r, f)));
        state.ResumeTiming();
        q->close();
        q.reset();
        residentAfterClose = residentBytes() - residentBefore;
    }
    state.counters["held_MB"] = held / 1e6;
    state.counters["raw_MB"] = raw / 1e6;
    state.counters["held_per_raw"] = held / raw;
    state.counters["resident_after_close_MB"] = residentAfterClose / 1e6;
}
BENCHMARK(BM_RowMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    torvane::test::TestDatabase db(QStringLiteral("bench_rowmemory"));
    g_db = &db;
    db.exec(QStringLiteral(
        "CREATE TABLE benchrow (benchrowid INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(80), price DECIMAL(14,4), "
        "amount DOUBLE, made DATE, stamp DATETIME, groupid INT, status CHAR(1), note VARCHAR(200))"));
    db.exec(QStringLiteral(
        "INSERT INTO benchrow SELECT seq, CONCAT('A', seq), CONCAT('Artikal broj ', seq, ' čšž'), seq / 7, seq * 1.5, "
        "'2026-01-01' + INTERVAL (seq % 365) DAY, '2026-01-01 08:00:00' + INTERVAL seq SECOND, seq % 50, 'n', "
        "REPEAT('x', seq % 40) FROM seq_1_to_100000"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
