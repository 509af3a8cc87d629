// The delete check of a product that nothing refers to, in a database with the full schema and
// 1,000,000 document items (of other products): time and statements per delete. The check must
// cost at most one statement per relation of the product table plus the deletes.
#include <QCoreApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "core/RelationalIntegrityUnit.h"
#include "platform/Connection.h"

namespace {

// Measures deleting a product that may go and checking one that may not, both through
// TRelationalIntegrity with the built-in relations. main fills the database before it publishes it
// in g_db, which both benchmarks use without a null check. The delete benchmark creates a new
// product per iteration with the clock stopped, since a delete uses up its subject; the check
// changes no setup and can repeat on the same product.
torvane::test::TestDatabase *g_db = nullptr;

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO product (name, code) SELECT CONCAT('Artikal ', seq), seq FROM seq_1_to_1000"));
    db.exec(QStringLiteral("INSERT INTO document (documenttype, number) SELECT 'R', CONCAT(seq, '/26') FROM seq_1_to_10000"));
    // Relies on the new database numbering products and documents from 1. Product 500 gets the
    // rows where seq % 1000 is 499, which is 1,000 items.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, quantity, price) "
                           "SELECT seq % 10000 + 1, seq % 1000 + 1, 1, 100 FROM seq_1_to_1000000"));
}

void BM_DeleteUnreferencedProduct(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TRelationalIntegrity ri(conn.get(), BuiltInRelations());
    // The comparison adds 0 or 1, giving the number of relations to hold the statement count
    // against.
    int relations = 0;
    for (const TRelation &r : BuiltInRelations())
        relations += r.MasterTable == QStringLiteral("product");
    qint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qlonglong product = g_db->insert(QStringLiteral("product"), {{QStringLiteral("name"), QStringLiteral("Novi")}});
        // These two rows belong to the product itself and must not make the delete refuse it.
        g_db->insert(QStringLiteral("productdetail"), {{QStringLiteral("productid"), product}});
        g_db->insert(QStringLiteral("productwarehouse"), {{QStringLiteral("productid"), product}});
        // Created after the inserts, so that it counts the statements of the delete alone.
        torvane::test::StatementCounter counter(g_db->connection());
        state.ResumeTiming();
        const bool ok = ri.DeleteWithRelations(QStringLiteral("product"), QStringLiteral("productid"), product);
        state.PauseTiming();
        statements = counter.count();
        // A refusal would time the check without the deletes, so it is reported as an error.
        if (!ok)
            state.SkipWithError("the unreferenced product was refused");
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["relations"] = relations;
}
BENCHMARK(BM_DeleteUnreferencedProduct)->Unit(benchmark::kMillisecond);

void BM_CheckReferencedProduct(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TRelationalIntegrity ri(conn.get(), BuiltInRelations());
    for (auto _ : state)
        benchmark::DoNotOptimize(ri.CanDelete(QStringLiteral("product"), 500));
}
BENCHMARK(BM_CheckReferencedProduct)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_delete"));
    fill(*db);
    // Set after fill and cleared before db is destroyed on return, so the pointer does not outlive
    // the database.
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
