// Stock values of a registered 1,000-item invoice over a history of 200,000 stock-value rows
// (1,000 products, 200 rows each, over 2,000 documents), and the average stock price of one
// product on a date.
//
// References in the same run: the item-by-item way (per item the product's type, its method
// setting, the average price and one insert) for the whole document, and a primary-key read of
// one document for the single average. A "hot" product with 200,000 rows of its own shows the
// cost of one average over a long history. Time and statements sent are reported.
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "core/InvoiceDMUnit.h"
#include "core/StockValuation.h"
#include "platform/Connection.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
// Document id of the invoice, set by fill; the two whole-document benchmarks depend on it.
int g_invoice = 0;
// Must agree with the product ids 1 to 1,000 that fill inserts, as BM_CalculatePrice cycles
// through them.
constexpr int kProducts = 1000;
// Must agree with the literal 5000 in fill. The invoice's document id happens to be the same
// number, but in another table.
constexpr int kHotProduct = 5000;

// The history comes first and the invoice last. The documents run from 2024-01-01 to 2025-10-28
// (2000 DIV 3 = 666 days later), so the invoice of 2026-01-01 has all of it behind it.
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO currency (code, name, status) VALUES ('RSD', 'Dinar', 'primary')"));
    // Warehouse 1 holds the history of the 1,000 ordinary products; warehouse 2 is kept for the
    // hot product, so the two sets do not mix in an average.
    db.exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype) VALUES (1, 'Veleprodaja', 'v'),"
                           " (2, 'Druga', 'v')"));
    db.exec(QStringLiteral("INSERT INTO product (productid, name, type, price, planprice)"
                           " SELECT seq, CONCAT('Proizvod ', seq), 'r', 100 + seq % 50, 80 FROM seq_1_to_1000"));
    db.exec(QStringLiteral("INSERT INTO product (productid, name, type, price) VALUES (5000, 'Najprodavaniji', 'r', 99)"));
    // 2,000 registered documents over two years: receipts and sales in turn.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, status, warehouseid, documentdate, documentcurrency)"
                           " SELECT seq, IF(seq % 2, 'K', 'R'), 'p', 1, '2024-01-01' + INTERVAL (seq DIV 3) DAY, 'RSD'"
                           " FROM seq_1_to_2000"));
    // 200 rows per product: receipts of 10 units, sales of 4.
    db.exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, inquantity, outquantity, price, debit, credit)"
                           " SELECT d, p, 1, IF(d % 2, 10, 0), IF(d % 2, 0, 4), 90 + p % 7, IF(d % 2, 10 * (90 + p % 7), 0),"
                           " IF(d % 2, 0, 4 * (90 + p % 7)) FROM (SELECT 1 + (seq - 1) DIV 100 AS d,"
                           " 1 + ((seq - 1) * 7 + (seq - 1) DIV 1000) % 1000 AS p FROM seq_1_to_200000) AS s"));
    // One product sold on every document, 100 rows each: 200,000 rows of its own in warehouse 2.
    db.exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, inquantity, outquantity, price, debit, credit)"
                           " SELECT 1 + (seq - 1) DIV 100, 5000, 2, IF(seq % 3, 2, 0), IF(seq % 3, 0, 1), 50, IF(seq % 3, 100, 0),"
                           " IF(seq % 3, 0, 50) FROM seq_1_to_200000"));
    // Refreshes the table statistics after the bulk inserts, so the optimizer chooses its plans by
    // the real sizes and not by those of nearly empty tables.
    db.exec(QStringLiteral("ANALYZE TABLE docfinitem, document, product"));
    // The invoice: every product once, after the whole history.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, status, warehouseid, documentdate, documentcurrency)"
                           " VALUES (5000, 'R', 'p', 1, '2026-01-01', 'RSD')"));
    // Quantities run through 1, 2 and 3 at a price of 120: product 2 gets quantity 3 and value
    // 360.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, quantity, price, itemvalue)"
                           " SELECT 5000, seq, seq, 1 + seq % 3, 120, 120 * (1 + seq % 3) FROM seq_1_to_1000"));
    g_invoice = 5000;
}

// Sends four statements per item (type, method, sums, insert), so at least 4,000 for the invoice,
// besides the delete and the transaction.
void BM_ReferenceItemByItem(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // Read once before the timing; the passes work from this copy.
    const pel::SqlRows items = conn->select(
        QStringLiteral("SELECT productid, quantity, price FROM documentitem WHERE documentid = :id ORDER BY sort"),
        {{QStringLiteral("id"), g_invoice}});
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        counter.reset();
        pel::Transaction tx(*conn);
        // Needed for the passes to be alike. The sums below include the invoice's own date, so
        // rows left from an earlier pass would enter the averages, and each pass would add another
        // 1,000 rows.
        conn->exec(QStringLiteral("DELETE FROM docfinitem WHERE documentid = :id"), {{QStringLiteral("id"), g_invoice}});
        for (const pel::SqlRow &item : items) {
            const int product = item[0].toInt();
            const double q = item[1].toDouble();
            const QString type = conn->scalar(QStringLiteral("SELECT type FROM product WHERE productid = :id"),
                                              {{QStringLiteral("id"), product}})
                                     .toString();
            const QString method = conn->scalar(QStringLiteral("SELECT value FROM ini WHERE section = 'Financial' AND ident = :t"),
                                                {{QStringLiteral("t"), type}})
                                       .toString();
            // The setting is read for the cost of its statement; the reference uses the average
            // price whatever it says.
            Q_UNUSED(method);
            // Net quantity and net value up to the invoice date. In this history a product has one
            // price: for product 1 a receipt adds 10 units and 910, a sale takes 4 units and 364,
            // so value over quantity stays at 91.
            const pel::SqlRows sums = conn->select(
                QStringLiteral("SELECT SUM(dfi.inquantity) - SUM(dfi.outquantity), SUM(dfi.debit) - SUM(dfi.credit)"
                               " FROM docfinitem AS dfi INNER JOIN document AS d ON dfi.documentid = d.documentid"
                               " WHERE dfi.productid = :p AND dfi.warehouseid = 1 AND d.documentdate <= '2026-01-01'"),
                {{QStringLiteral("p"), product}});
            const double avg = document::AveragePrice(sums.value(0, 0).toDouble(), sums.value(0, 1).toDouble());
            conn->exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, outquantity, price, credit)"
                                      " VALUES (:d, :p, 1, :q, :u, :c)"),
                       {{QStringLiteral("d"), g_invoice}, {QStringLiteral("p"), product}, {QStringLiteral("q"), q},
                        {QStringLiteral("u"), avg}, {QStringLiteral("c"), q * avg}});
        }
        // The commit belongs to the timed work and precedes the reading of the counter.
        tx.commit();
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
}
// A fixed, small number of passes, as each one sends thousands of statements.
BENCHMARK(BM_ReferenceItemByItem)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateDocFinItems(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    QTemporaryDir dir;
    // Its settings file lies in a temporary directory, so the user's own settings do not affect
    // the result.
    document::TInvoiceDM dm(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    // The invoice must be open before CreateDocFinItems is called; opening it stays outside the
    // timing.
    dm.OpenDocumentData(g_invoice);
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        counter.reset();
        dm.CreateDocFinItems();
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    // Counted in the table after the last pass rather than taken from the data module, so rows
    // piling up over repeated passes would show here.
    state.counters["rows"] = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM docfinitem WHERE documentid = :id"),
                                          {{QStringLiteral("id"), g_invoice}})
                                 .toDouble();
}
BENCHMARK(BM_CreateDocFinItems)->Unit(benchmark::kMillisecond);

void BM_ReferencePrimaryKeyRead(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    int id = 0;
    for (auto _ : state) {
        // Walks through documents 1 to 2,000 and starts again, so the read is not for the same row
        // each time and always finds one.
        benchmark::DoNotOptimize(
            conn->scalar(QStringLiteral("SELECT documentdate FROM document WHERE documentid = :id"), {{QStringLiteral("id"), 1 + id++ % 2000}}));
    }
}
BENCHMARK(BM_ReferencePrimaryKeyRead)->Unit(benchmark::kMillisecond);

void BM_CalculatePrice(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    document::TStockValuation valuation(*conn);
    int product = 0;
    // The remainder is taken before the 1 is added, so the products run from 1 to 1,000 and then
    // start over. The date lies inside the history: documents 1 to 1,640 are dated up to
    // 2025-06-30, the other 360 later.
    for (auto _ : state)
        benchmark::DoNotOptimize(valuation.CalculatePrice(1 + product++ % kProducts, 1, QDate(2025, 6, 30)));
}
BENCHMARK(BM_CalculatePrice)->Unit(benchmark::kMillisecond);

// Same call and date as above but with a far longer history: 100 rows on each of the 1,640
// documents up to that date, 164,000 rows in warehouse 2.
void BM_CalculatePriceHotProduct(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    document::TStockValuation valuation(*conn);
    for (auto _ : state)
        benchmark::DoNotOptimize(valuation.CalculatePrice(kHotProduct, 2, QDate(2025, 6, 30)));
}
BENCHMARK(BM_CalculatePriceHotProduct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_stockvaluation"));
    // Must run before the benchmarks, since it also sets g_invoice.
    fill(*db);
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before db is destroyed at the end of main, so the pointer does not outlive the
    // database.
    g_db = nullptr;
    return 0;
}
