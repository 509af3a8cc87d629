// Category paths over 5,000 categories (50 at the top, 99 under each): 100 paths to ids through
// the product data module (one read of the tree, then the id-to-node map), and the reference, the
// same read of the category table alone. Statements per conversion are counted.
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"

#include "CategoryTree.h"
#include "ProductDMUnit.h"

namespace {

// Main loads the category tree, connects one data module to it and shares both with the benchmarks
// through these pointers. One benchmark resolves a fixed list of paths through the module; the
// other runs the plain SELECT on the same connection, which shows how much of the time is the read
// itself.
torvane::test::TestDatabase *g_db = nullptr;
product::TProductDM *g_dm = nullptr;
pel::Connection *g_conn = nullptr;

QString hundredPaths()
{
    QStringList paths;
    // Every top category is used twice with different children: i = 0 gives children 1 and i = 50
    // gives 350 % 99 + 1 = 54 under Kategorija 1, so the 100 paths are distinct.
    for (int i = 0; i < 100; ++i)
        paths << QStringLiteral("Kategorija %1>Podkategorija %2").arg(i % 50 + 1).arg((i * 7) % 99 + 1);
    return paths.join(QLatin1Char(';'));
}

void BM_CatPathsToIDs(benchmark::State &state)
{
    const QString paths = hundredPaths();
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        // Reset on each pass, so the reported number belongs to one conversion and not to the
        // whole run.
        counter.reset();
        found = g_dm->CatPathsToIDs(paths).size();
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    state.counters["found"] = double(found);
}

void BM_CategoryReadReference(benchmark::State &state)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = g_conn->select(QStringLiteral("SELECT categoryprid, parentid, name FROM categorypr ORDER BY parentid, name, "
                                             "categoryprid"))
                   .size();
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_CatPathsToIDs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryReadReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_categorypaths"));
    db->exec(QStringLiteral("INSERT INTO categorypr (categoryprid, name, parentid) SELECT seq, CONCAT('Kategorija ', seq), 0 "
                            "FROM seq_1_to_50"));
    // The parents were given ids 1 to 50 explicitly, so p.seq can serve as parentid. Child names
    // repeat under every parent and are unique only as part of a path.
    db->exec(QStringLiteral("INSERT INTO categorypr (name, parentid) SELECT CONCAT('Podkategorija ', c.seq), p.seq FROM "
                            "seq_1_to_50 AS p CROSS JOIN seq_1_to_99 AS c"));
    g_db = db.get();
    QTemporaryDir dir;
    auto conn = pel::Connection::fromDatabase(db->connection());
    g_conn = conn.get();
    auto dm = std::make_unique<product::TProductDM>(dir.filePath(QStringLiteral("torvane.ini")));
    dm->SetZConnection(conn.get());
    g_dm = dm.get();
    benchmark::RunSpecifiedBenchmarks();
    // The module goes before conn, whose raw pointer it was given.
    dm.reset();
    g_dm = nullptr;
    g_db = nullptr;
    return 0;
}
