// The barcode look-up that document entry runs for every scanned item (IProduct by barcode),
// over 50,000 products with 5 attribute variants each and 5 warehouses: by the product's own
// barcode, and by a variant's barcode with the variants keeping the stock. Each look-up takes a
// different barcode. The reference is the search statement of the same barcode fetched by the
// platform's query alone; statements per look-up are counted.
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

#include "GetProductUnit.h"
#include "ProductDMUnit.h"
#include "ProductServices.h"

namespace {

// Borrowed pointers: main sets both before the benchmarks run, because a registered benchmark
// function receives only its state.
torvane::test::TestDatabase *g_db = nullptr;
product::TProductDM *g_dm = nullptr;

// Must equal the upper end of seq_1_to_50000 in fill. With a larger value barcode() would produce
// codes that no row has, and the found counter would fall below 1.
constexpr int kProducts = 50000;

void fill(torvane::test::TestDatabase &db)
{
    // No ids are given in these inserts. The later statements count on the ids running 1, 2, 3 and
    // so on: products take tax 1 or 2, and the variant and stock rows use the sequence number as
    // productid.
    db.exec(QStringLiteral("INSERT INTO tax (name, value, status) VALUES ('Opšta', 20, 'primary'), ('Niža', 10, 'standard')"));
    db.exec(QStringLiteral("INSERT INTO warehouse (name, status) SELECT CONCAT('Magacin ', seq), IF(seq = 1, 'primary', "
                           "'standard') FROM seq_1_to_5"));
    db.exec(QStringLiteral("INSERT INTO product (name, code, barcode, taxid, price, pricecurrency, manufcode) SELECT "
                           "CONCAT('Artikal ', seq), seq, 8600000000000 + seq, 1 + seq % 2, seq % 1000 + 1, 'RSD', "
                           "CONCAT('M', seq) FROM seq_1_to_50000"));
    // Each product owns a block of five consecutive codes, so no two variants share one: product 1
    // gets 2240000000005 to 2240000000009 and product 2 starts at 2240000000010.
    db.exec(QStringLiteral("INSERT INTO productattribute (productid, prodattbarcode) SELECT p.seq, 2240000000000 + p.seq * 5 "
                           "+ v.seq FROM seq_1_to_50000 AS p CROSS JOIN seq_0_to_4 AS v"));
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price) SELECT p.seq, w.seq, "
                           "p.seq % 17, p.seq % 1000 + 1 FROM seq_1_to_50000 AS p CROSS JOIN seq_1_to_5 AS w"));
    // Refreshes the optimizer's statistics after the bulk load, so the plans are chosen for the
    // filled tables.
    db.exec(QStringLiteral("ANALYZE TABLE product, productattribute, productwarehouse"));
}

// The n-th look-up's barcode: spread over the whole register.
QString barcode(bool variant, qint64 n)
{
    // 7919 shares no factor with 50000, so 50,000 consecutive values of n reach every product once
    // before the order repeats. For n = 1 this gives 7920, for n = 7 it gives 55433 % 50000 + 1 =
    // 5434.
    const qint64 product = (n * 7919) % kProducts + 1;
    // Must mirror the formulas in fill. For n = 1 the product code is 8600000007920 and the
    // variant code is 2240000000000 + 39600 + 1 = 2240000039601.
    return QString::number(variant ? 2240000000000 + product * 5 + n % 5 : 8600000000000 + product);
}

void setAttributeStock(bool on)
{
    // The option lives in the shared data module and stays as set, so lookUp sets it each time and
    // does not depend on which benchmark ran before.
    g_dm->Options.AttributeStock = on;
}

void lookUp(benchmark::State &state, bool variant)
{
    setAttributeStock(variant);
    TProductDesc desc;
    int attribute = 0;
    product::ProductGetAttribute(*g_dm, barcode(variant, 0), desc, attribute); // reads the warehouses once
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 n = 0, statements = 0, found = 0;
    for (auto _ : state) {
        // The increment comes first, so the timed codes start at n = 1 and the first one differs
        // from the warm-up code of n = 0.
        const QString code = barcode(variant, ++n);
        // Starting from zero in each pass makes the count that of a single look-up, not a running
        // total.
        counter.reset();
        const bool ok = variant ? product::ProductGetAttribute(*g_dm, code, desc, attribute) : product::ProductGet(*g_dm, code, desc);
        // Reading the counter and adding up the hits is kept out of the measured time.
        state.PauseTiming();
        statements = counter.count();
        found += ok ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    // kAvgIterations divides the total by the number of iterations, so 1 means that every look-up
    // found its barcode.
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void reference(benchmark::State &state, bool variant)
{
    product::ProductSearchPlan plan;
    plan.AttributeStock = variant;
    // Read once before the loop, so finding the default warehouse is not part of the reference
    // time.
    plan.StockWarehouseID = g_dm->GetDefWarehouseID();
    pel::Query q(g_dm->ZConnection());
    qint64 n = 0, rows = 0;
    for (auto _ : state) {
        plan.Values.Barcode = barcode(variant, ++n);
        q.close();
        // The statement text is built anew for each barcode, so the reference time includes
        // building it as well as running and fetching it.
        q.setSql(product::ProductSearchSQL(plan));
        q.open();
        // Adds up rows, not successful look-ups: a barcode that matched two rows would raise the
        // average above 1.
        rows += q.recordCount();
    }
    state.counters["found"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

void BM_BarcodeLookUp(benchmark::State &state) { lookUp(state, false); }
void BM_BarcodeLookUpReference(benchmark::State &state) { reference(state, false); }
void BM_VariantBarcodeLookUp(benchmark::State &state) { lookUp(state, true); }
void BM_VariantBarcodeLookUpReference(benchmark::State &state) { reference(state, true); }
BENCHMARK(BM_BarcodeLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarcodeLookUpReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariantBarcodeLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariantBarcodeLookUpReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_productlookup"));
    fill(*db);
    g_db = db.get();
    QTemporaryDir dir;
    auto conn = pel::Connection::fromDatabase(db->connection());
    auto dm = std::make_unique<product::TProductDM>(dir.filePath(QStringLiteral("torvane.ini")));
    dm->SetZConnection(conn.get());
    // Needs the connection set just above. Both steps come before g_dm is published to the
    // benchmarks.
    dm->LoadOptions();
    g_dm = dm.get();
    benchmark::RunSpecifiedBenchmarks();
    // The data module goes first, while the connection and the database it uses still exist.
    dm.reset();
    g_dm = nullptr;
    g_db = nullptr;
    return 0;
}
