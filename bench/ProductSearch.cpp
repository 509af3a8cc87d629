// The product search panel over 50,000 products (3 categories and 5 attribute variants each, 5
// warehouses with a stock row each): an empty search, a name prefix and the general key, each
// through the panel's find step (its first page of rows in name order: the list reads on as it is
// scrolled). The reference is the whole statement (every row) fetched by the platform's query
// alone; the empty search is also read to its last row through the pages. Statements are counted.
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "forms/ValueListEditor.h"
#include "platform/Connection.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"
#include "ProductNavigatorUnit.h"
#include "ProductResourceStrings.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
product::TProductDM *g_dm = nullptr;
product::TProductNavigatorForm *g_nav = nullptr;

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO tax (name, value, status) VALUES ('Opšta', 20, 'primary'), ('Niža', 10, 'standard')"));
    db.exec(QStringLiteral("INSERT INTO warehouse (name, status) SELECT CONCAT('Magacin ', seq), IF(seq = 1, 'primary', "
                           "'standard') FROM seq_1_to_5"));
    db.exec(QStringLiteral("INSERT INTO product (name, code, barcode, taxid, price, pricecurrency, manufcode) SELECT "
                           "CONCAT('Artikal ', seq), seq, 8600000000000 + seq, 1 + seq % 2, seq % 1000 + 1, 'RSD', "
                           "CONCAT('M', seq) FROM seq_1_to_50000"));
    db.exec(QStringLiteral("INSERT INTO categorypr (name, parentid) SELECT CONCAT('Kategorija ', seq), 0 FROM seq_1_to_30"));
    db.exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) SELECT p.seq, (p.seq + c.seq) % 30 + 1 "
                           "FROM seq_1_to_50000 AS p CROSS JOIN seq_0_to_2 AS c"));
    db.exec(QStringLiteral("INSERT INTO productattribute (productid, prodattbarcode) SELECT p.seq, 2240000000000 + p.seq * 5 "
                           "+ v.seq FROM seq_1_to_50000 AS p CROSS JOIN seq_0_to_4 AS v"));
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price) SELECT p.seq, w.seq, "
                           "p.seq % 17, p.seq % 1000 + 1 FROM seq_1_to_50000 AS p CROSS JOIN seq_1_to_5 AS w"));
    db.exec(QStringLiteral("INSERT INTO productdetail (productid, characteristics) SELECT seq, CONCAT('Opis ', seq) FROM "
                           "seq_1_to_50000"));
    db.exec(QStringLiteral("ANALYZE TABLE product, productcategorypr, productattribute, productwarehouse, productdetail"));
}

void setKey(const char *key, const QString &value)
{
    for (const QString &k : g_nav->SearchVLE->keys())
        g_nav->SearchVLE->setValue(k, QString());
    if (key)
        g_nav->SearchVLE->setValue(QString::fromUtf8(key), value);
}

void search(benchmark::State &state, const char *key, const QString &value)
{
    setKey(key, value);
    g_nav->FindButtonClick(); // warms the warehouse list and the default warehouse
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    int rows = 0;
    for (auto _ : state) {
        counter.reset();
        g_nav->FindButtonClick();
        state.PauseTiming();
        statements = counter.count();
        rows = g_dm->ProductZQ->recordCount();
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["rows"] = rows;
}

void reference(benchmark::State &state, const char *key, const QString &value)
{
    setKey(key, value);
    const QString sql = g_nav->ParseSQL();
    pel::Query q(g_dm->ZConnection());
    q.setSql(sql);
    int rows = 0;
    for (auto _ : state) {
        q.close();
        q.open();
        rows = q.recordCount();
    }
    state.counters["rows"] = rows;
}

// The whole register read through the paged list (the first page, then every further page as a
// walk to the last row asks for it), against the same reference: the cost of scrolling to the end.
void wholeList(benchmark::State &state, const char *key, const QString &value)
{
    setKey(key, value);
    g_nav->FindButtonClick();
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    int rows = 0;
    for (auto _ : state) {
        counter.reset();
        g_nav->FindButtonClick();
        g_dm->ProductZQ->last();
        state.PauseTiming();
        statements = counter.count();
        rows = g_dm->ProductZQ->recordCount();
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["rows"] = rows;
}

// The whole statement read through the driver's own conversion of every cell (what the query's
// fetch did before it read the client library's rows), to compare the fetch alone.
void BM_SearchEmptyDriverReference(benchmark::State &state)
{
    setKey(nullptr, {});
    const QString sql = g_nav->ParseSQL();
    int rows = 0;
    for (auto _ : state)
        rows = g_dm->ZConnection()->select(sql).size();
    state.counters["rows"] = rows;
}

void BM_SearchEmpty(benchmark::State &state) { search(state, nullptr, {}); }
void BM_SearchEmptyWholeList(benchmark::State &state) { wholeList(state, nullptr, {}); }
void BM_SearchEmptyReference(benchmark::State &state) { reference(state, nullptr, {}); }
void BM_SearchNamePrefix(benchmark::State &state) { search(state, product::SRC_NAME, QStringLiteral("Artikal 1")); }
void BM_SearchNamePrefixReference(benchmark::State &state)
{
    reference(state, product::SRC_NAME, QStringLiteral("Artikal 1"));
}
void BM_SearchGeneral(benchmark::State &state) { search(state, product::SRC_GENERAL, QStringLiteral("Artikal 12")); }
void BM_SearchGeneralReference(benchmark::State &state)
{
    reference(state, product::SRC_GENERAL, QStringLiteral("Artikal 12"));
}
BENCHMARK(BM_SearchEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEmptyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEmptyWholeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEmptyDriverReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNamePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNamePrefixReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchGeneralReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_productsearch"));
    fill(*db);
    g_db = db.get();
    QTemporaryDir dir;
    auto conn = pel::Connection::fromDatabase(db->connection());
    auto dm = std::make_unique<product::TProductDM>(dir.filePath(QStringLiteral("torvane.ini")));
    dm->SetZConnection(conn.get());
    dm->LoadOptions();
    g_dm = dm.get();
    auto nav = std::make_unique<product::TProductNavigatorForm>(*dm);
    g_nav = nav.get();
    benchmark::RunSpecifiedBenchmarks();
    g_nav = nullptr;
    nav.reset();
    dm.reset();
    g_dm = nullptr;
    g_db = nullptr;
    return 0;
}
