// The checks before a 3,000-item inventory is registered (the figure: within 2 s): the book stock
// on the inventory's date against the history, the warehouse prices and the zero prices, and the
// serial numbers, each read for all products at once. Reference in the same run: the item-by-item
// way, one full-history stock sum per item (GetProductAmountOnDate in a loop).
#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "core/InvoiceDMUnit.h"
#include "platform/Connection.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
constexpr int kInventory = 1;
const QString kDate = QStringLiteral("2026-06-30");

struct Module
{
    Module()
        : conn(pel::Connection::fromDatabase(g_db->connection())),
          dm(std::make_unique<document::TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini"))))
    {
        dm->OpenDocumentData(kInventory);
    }
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<document::TInvoiceDM> dm;
};

void BM_ReferenceStockPerItem(benchmark::State &state)
{
    Module m;
    pel::DataSet &items = *m.dm->DocumentItemZQ;
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    int differ = 0;
    for (auto _ : state) {
        counter.reset();
        differ = 0;
        for (items.first(); !items.eof(); items.next())
            if (m.dm->GetProductAmountOnDate(items.fieldByName(QStringLiteral("productid")).asInteger(), 1, kDate)
                != items.fieldByName(QStringLiteral("price2")).asFloat())
                ++differ;
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    state.counters["differ"] = differ;
}
BENCHMARK(BM_ReferenceStockPerItem)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InventoryChecks(benchmark::State &state)
{
    Module m;
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    bool ok = false;
    for (auto _ : state) {
        counter.reset();
        QString name;
        ok = m.dm->CompareDocAndWareAmounts(kDate);
        ok = m.dm->CompareDocAndWarePrices(name) && ok;
        ok = m.dm->CheckDocZeroPrices(name) && ok;
        ok = m.dm->CompareDocQuanAndSerNum(name) && ok;
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    state.counters["pass"] = ok;
}
BENCHMARK(BM_InventoryChecks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_inventorychecks"));
    db->exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name) VALUES (1, 'Centrala'), (2, 'Prodavnica')"));
    db->exec(QStringLiteral("INSERT INTO product (productid, code, name, serialnumbers)"
                            " SELECT seq, CONCAT('P', seq), CONCAT('Proizvod ', seq), IF(seq % 100 = 1, 'y', 'n') FROM seq_1_to_20000"));
    db->exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price)"
                            " SELECT seq, 1, 0, 10 + seq % 50 FROM seq_1_to_20000"));
    // History: 20,000 registered documents over three years in two warehouses, 25 items each
    // (500,000 items), receipts and sales; a fifth of them after the inventory's date. Every 100th
    // product keeps serial numbers (none of them is on the inventory).
    db->exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, documentdate, warehouseid, status, direction)"
                            " SELECT 100 + seq, IF(seq % 3 = 0, 'R', 'K'), CONCAT(seq, '/h'),"
                            " '2024-01-01' + INTERVAL (seq % 1000) DAY, 1 + seq % 2, 'p', IF(seq % 3 = 0, -1, 1)"
                            " FROM seq_1_to_20000"));
    db->exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price, price2)"
                            " SELECT 100 + d.seq, i.seq, 1 + (d.seq * 37 + i.seq * 101) % 20000, 'x', 1 + i.seq % 4, 10, 10"
                            " FROM seq_1_to_20000 AS d, seq_1_to_25 AS i"));
    // The inventory: 3,000 products, book stock as the history gives it, warehouse prices.
    db->exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, documentdate, warehouseid)"
                            " VALUES (1, 'P', '1/26', '2026-06-30', 1)"));
    db->exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price, price2)"
                            " SELECT 1, seq, seq * 6, CONCAT('Proizvod ', seq * 6), 0, 10 + (seq * 6) % 50, 0 FROM seq_1_to_3000"));
    db->exec(QStringLiteral(
        "UPDATE documentitem AS inv INNER JOIN (SELECT di.productid, SUM(IF(d.direction = 1, di.quantity, 0))"
        " - SUM(IF(d.direction = -1, di.quantity, 0)) AS stock FROM documentitem AS di INNER JOIN document AS d"
        " ON d.documentid = di.documentid WHERE d.status = 'p' AND d.warehouseid = 1 AND d.documentdate <= '2026-06-30' GROUP BY di.productid) AS s"
        " ON s.productid = inv.productid SET inv.price2 = s.stock WHERE inv.documentid = 1"));
    db->exec(QStringLiteral("ANALYZE TABLE document, documentitem"));
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db = nullptr;
    return 0;
}
