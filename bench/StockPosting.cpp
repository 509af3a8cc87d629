// Stock moves of a 5,000-item document: the posting service sums the moves per stock row and
// writes blocks of rows per statement; the reference is the item-by-item way, one UPDATE per
// item in one transaction. Time and statements sent are reported for both.
#include <QCoreApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "core/StockPosting.h"
#include "platform/Connection.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
// With 2,000 distinct stock rows in moves(), this many items makes each row come up two or three
// times.
constexpr int kItems = 5000;

// Product and warehouse change in step, so the list touches 2,000 different stock rows. Items 0,
// 2000 and 4000 all add 1 to product 1 in warehouse 1: three updates for the reference, a single
// change of +3 once summed.
QList<document::StockMove> moves()
{
    QList<document::StockMove> list;
    for (int i = 0; i < kItems; ++i)
        list.append({1 + i % 2000, 1 + i % 2, (i % 2) ? -1.0 : 1.0});
    return list;
}

void BM_ReferenceUpdatePerItem(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    const QList<document::StockMove> list = moves();
    // Prepared before the loop, so the reference is not charged for building its parameters.
    QList<pel::SqlParams> params;
    for (const auto &m : list)
        params.append({{QStringLiteral("a"), m.Amount}, {QStringLiteral("p"), m.ProductID}, {QStringLiteral("w"), m.WarehouseID}});
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        // Reset on each pass, so the reported number belongs to one posting and not to the whole
        // run.
        counter.reset();
        conn->execMany(QStringLiteral("UPDATE productwarehouse SET amount = amount + :a WHERE productid = :p AND warehouseid = :w"),
                       params);
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
}
BENCHMARK(BM_ReferenceUpdatePerItem)->Unit(benchmark::kMillisecond);

void BM_StockPosting(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    document::TStockPosting posting(*conn);
    const QList<document::StockMove> list = moves();
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        counter.reset();
        // MoveStock runs in a transaction opened by the caller. The commit is timed and comes
        // before the count is read, so its cost is part of both figures.
        pel::Transaction tx(*conn);
        posting.MoveStock(list);
        tx.commit();
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
}
BENCHMARK(BM_StockPosting)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_stockposting"));
    // Writes products 1 to 2,000 in both warehouses: seq 1 and 2 give product 1 in warehouses 1
    // and 2. Every row that moves() names therefore exists, and the reference's updates find
    // something to change.
    db->exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount)"
                            " SELECT 1 + (seq - 1) DIV 2, 1 + (seq - 1) % 2, 100 FROM seq_1_to_4000"));
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared while the database still exists; db is destroyed when main returns.
    g_db = nullptr;
    return 0;
}
