// The stock views over a large history: 20,000 products (10,000 of them moved), 10,000 registered
// documents with 500,000 items and 500,000 stock-value rows, and one "hot" product with 200,000 items,
// 100,000 of them in the warehouse of its card.
//
// Measured: the stock-card price list of one warehouse, the stock-card quantities of all
// warehouses and the turnover of a period (each one grouped statement), the stocks overview of
// the 20,000 products and the warehouse card of the hot product. References in the same run: the
// price list computed the item-by-item way (one sum per product, as a per-row loop would) and a
// plain server scan of the whole stock-value history. Time and statements sent are reported.
#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "StockViews.h"
#include "TestDatabase.h"
#include "platform/Connection.h"

namespace {

// Borrowed pointer to the fixture that main owns. The benchmark functions receive nothing but a
// State, so the database reaches them this way; it is set after fill and must stay valid until the
// last benchmark has run.
torvane::test::TestDatabase *g_db = nullptr;
// Has to stay the highest seq of the product insert and equal to the literal 20001 in the item
// insert of fill, which does not use this constant.
constexpr int kHot = 20001;

// Loads the whole data set by arithmetic on sequence tables, so each run measures the same rows.
// Later statements depend on earlier ones: the stock-value rows are read back from documentitem
// and document, so those two must be filled first.
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO tax (taxid, name, value, status) VALUES (1, 'PDV', 20, 'primary')"));
    db.exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype) VALUES (1, 'Veleprodaja', 'v'),"
                           " (2, 'Magacin 2', 'v'), (3, 'Radnja 1', 'm'), (4, 'Radnja 2', 'm'), (5, 'Radnja 3', 'm')"));
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (1, 'Dobavljač'), (2, 'Kupac')"));
    db.exec(QStringLiteral("INSERT INTO product (productid, name, code, type, taxid, recommendedprice, supplyprice)"
                           " SELECT seq, CONCAT('Proizvod ', seq), CONCAT('P', seq), 'r', 1, 100, 80 FROM seq_1_to_20001"));
    db.exec(QStringLiteral("INSERT INTO productdetail (productid, webprice, b2bprice, description)"
                           " SELECT seq, 110, 90, CONCAT('Opis ', seq) FROM seq_1_to_20001"));
    // Two rows per product. Odd products get warehouses 1 and 4 (seq 1 and 2), even products 3 and
    // 2 (seq 3 and 4); the hot product, being odd, is in 1 and 4. Warehouse 5 gets no row.
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price, reservedamount, orderedamount)"
                           " SELECT 1 + (seq - 1) DIV 2, 1 + (seq - 1) % 2 + 2 * ((seq DIV 2) % 2), 1 + seq % 7, 50, seq % 2, seq % 3"
                           " FROM seq_1_to_40002"));
    // Receipts (odd) and sales (even) over two years, in warehouses 1 and 3.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, status, direction, partnerid, warehouseid,"
                           " documentdate) SELECT seq, IF(seq % 2, 'K', 'R'), seq, 'p', IF(seq % 2, 1, -1), 1 + seq % 2,"
                           " IF(seq % 4 < 2, 1, 3), '2024-01-01' + INTERVAL (seq DIV 14) DAY FROM seq_1_to_10000"));
    // 50 items per document over the first 10,000 products, and 10 of the hot product.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, quantity, price)"
                           " SELECT 1 + (seq - 1) DIV 50, (seq - 1) % 50, 1 + ((seq - 1) * 7) % 10000,"
                           " IF(((seq - 1) DIV 50) % 2 = 0, 10, 4), 100 FROM seq_1_to_500000"));
    // 200,000 rows over 10,000 documents make 20 per document, with sort 50 to 69 following the 0
    // to 49 of the insert above. Odd documents (receipts) bring in 3 and even ones (sales) take
    // out 1. Half of the documents are in warehouse 1, hence 100,000 rows on that card.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, quantity, price)"
                           " SELECT 1 + (seq - 1) DIV 20, 50 + (seq - 1) % 20, 20001, IF(((seq - 1) DIV 20) % 2 = 0, 3, 1), 100"
                           " FROM seq_1_to_200000"));
    // The direction decides the side: a receipt of 10 gives inquantity 10 and debit 99.90, a sale
    // of 4 gives outquantity 4 and credit 39.96. The limit on productid keeps the hot product out,
    // so the table holds 500,000 rows and not 700,000.
    db.exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, inquantity, outquantity, price, debit, credit)"
                           " SELECT di.documentid, di.productid, d.warehouseid, IF(d.direction = 1, di.quantity, 0),"
                           " IF(d.direction = 1, 0, di.quantity), 9.99, IF(d.direction = 1, di.quantity * 9.99, 0),"
                           " IF(d.direction = 1, 0, di.quantity * 9.99) FROM documentitem AS di"
                           " JOIN document AS d ON d.documentid = di.documentid WHERE di.productid <= 10000"));
    // Refreshes the optimizer's statistics after the bulk load, so that the query plans are chosen
    // for the real table sizes.
    db.exec(QStringLiteral("ANALYZE TABLE docfinitem, document, documentitem, product, productwarehouse"));
}

// Shared loop of all benchmarks here: work gets the connection, does one complete run and returns
// its row count. The connection and the counter are made before the loop, so their setup is not
// timed.
template<class Work>
void measure(benchmark::State &state, Work work)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    size_t rows = 0;
    for (auto _ : state) {
        // Without the reset the count would add up over the iterations; this way the reported
        // figure is that of the last single run.
        counter.reset();
        rows = work(*conn);
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    state.counters["rows"] = double(rows);
}

// Calls select once for the list and once per product. Warehouse 1 holds the odd products from 1
// to 20001, which is 10,001 products and so 10,002 calls in a run.
void BM_ReferencePerProduct(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        const pel::SqlRows products =
            c.select(QStringLiteral("SELECT p.productid FROM productwarehouse AS pw LEFT JOIN product AS p ON p.productid ="
                                    " pw.productid WHERE pw.warehouseid = 1 ORDER BY p.name"));
        size_t listed = 0;
        for (const pel::SqlRow p : products) {
            const pel::SqlRows s = c.select(
                QStringLiteral("SELECT SUM(f.inquantity) - SUM(f.outquantity), SUM(f.debit) - SUM(f.credit) FROM docfinitem AS f"
                               " JOIN document AS d ON d.documentid = f.documentid WHERE f.productid = :p"
                               " AND f.warehouseid = 1 AND d.documentdate <= '2026-12-31'"),
                {{QStringLiteral("p"), p[0]}});
            // A SUM without GROUP BY returns one row even when nothing matches, with NULL in it.
            // So a product that did not move in the warehouse is recognised by the null, and one
            // whose receipts and sales cancel out by the zero.
            if (!s.value(0, 0).isNull() && s.value(0, 0).toDouble() != 0)
                ++listed;
        }
        return listed;
    });
}
// One fixed pass, in place of the library's own choice of how often to repeat.
BENCHMARK(BM_ReferencePerProduct)->Unit(benchmark::kMillisecond)->Iterations(1);

// The server counts and sends back a single number, so the time is that of the scan and join
// without row transfer. The last document is dated 714 days after 2024-01-01, before the cutoff,
// so rows comes to 500,000.
void BM_ReferenceHistoryScan(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        return size_t(c.scalar(QStringLiteral("SELECT COUNT(*) FROM docfinitem AS f JOIN document AS d ON d.documentid ="
                                              " f.documentid WHERE d.documentdate <= '2026-12-31'"))
                          .toLongLong());
    });
}
BENCHMARK(BM_ReferenceHistoryScan)->Unit(benchmark::kMillisecond);

// The list object is built anew in each iteration, so its construction is part of the measured
// time.
void BM_StockCardPrices(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        return product::TStockCardLists(c).StockPrices(1, QStringLiteral("2026-12-31")).Rows.size();
    });
}
BENCHMARK(BM_StockCardPrices)->Unit(benchmark::kMillisecond);

void BM_StockCardQuantities(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        return product::TStockCardLists(c).Quantities(0, QStringLiteral("2026-12-31")).size();
    });
}
BENCHMARK(BM_StockCardQuantities)->Unit(benchmark::kMillisecond);

// The period starts 366 days into the history, at document 5124 (366 * 14), which leaves 4,877
// documents with 243,850 stock-value rows inside it.
void BM_Turnover(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        return product::TStockCardLists(c)
            .Turnover(QStringLiteral("2025-01-01"), QStringLiteral("2026-12-31"), {}, true)
            .size();
    });
}
BENCHMARK(BM_Turnover)->Unit(benchmark::kMillisecond);

// Today is fixed along with the period, so the result does not depend on the day of the run. June
// 2025 covers 30 days of 14 documents, 420 in all. Warehouses 1 and 2 share the first group and
// each shop has its own.
void BM_StocksOverview(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        product::TStocksOverviewConfig config;
        config.RetailWarehouses = {3, 4, 5};
        config.Groups[0] = {1, 2};
        config.Groups[1] = {3};
        config.Groups[2] = {4};
        config.Groups[3] = {5};
        product::TStocksOverviewFilter f;
        f.Active.clear();
        f.Stock = product::TStockFilter::All;
        f.From = QStringLiteral("2025-06-01");
        f.To = QStringLiteral("2025-06-30");
        f.Today = QDate(2025, 7, 1);
        return product::TStocksOverview(c).Compute(f, config).size();
    });
}
BENCHMARK(BM_StocksOverview)->Unit(benchmark::kMillisecond);

// The dates enclose the whole history, so all 5,000 documents of warehouse 1 with their 20 hot
// items each fall into the card.
void BM_WarehouseCardHot(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        return product::TStockCards(c).WarehouseCard(kHot, 1, QDate(2024, 1, 1), QDate(2026, 12, 31)).Rows.size();
    });
}
BENCHMARK(BM_WarehouseCardHot)->Unit(benchmark::kMillisecond);

} // namespace

// The database is declared after the application object and is therefore destroyed before it.
// Filling happens ahead of the run, outside any timing.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_stockviews"));
    fill(*db);
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db = nullptr;
    return 0;
}
