// Opening the product card with the stock check on, for a product with 1,000,000 registered
// document items spread over 10 warehouses (10,000 documents of 100 items each, receipts and
// sales alternating), stocked in all 10 warehouses with the amounts the documents give.
//
// Measured: the stock check alone and the card opened over the product until it is shown (the
// check recomputes every warehouse's stock from the documents in one grouped statement and writes
// nothing, since the stored amounts agree). References in the same run: the bare grouped stock
// sum of the product fetched through the connection, the bare count of its items (the floor of
// any pass over them), reading the product row and the card opened with the check off. Time and statements sent are reported.
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "ProductCardServices.h"
#include "ProductDMUnit.h"
#include "ProductDetailUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
product::TProductDM *g_dm = nullptr;
constexpr int kHot = 1;

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO currency (code, status) VALUES ('RSD', 'primary')"));
    db.exec(QStringLiteral("INSERT INTO tax (taxid, name, value, status) VALUES (1, 'PDV', 20, 'primary')"));
    db.exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype) SELECT seq, CONCAT('Magacin ', seq), 'v'"
                           " FROM seq_1_to_10"));
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (1, 'Dobavljač'), (2, 'Kupac')"));
    db.exec(QStringLiteral("INSERT INTO product (productid, name, code, type, taxid, price, inputprice, supplyprice,"
                           " planprice, pricecurrency, inputpricecurrency) SELECT seq, CONCAT('Proizvod ', seq),"
                           " CONCAT('P', seq), 'r', 1, 100, 80, 80, 80, 'RSD', 'RSD' FROM seq_1_to_1000"));
    // Receipts (odd) of 3 and sales (even) of 1 per item, the documents cycling over the 10 warehouses.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, status, direction, partnerid, warehouseid,"
                           " documentdate) SELECT seq, IF(seq % 2, 'K', 'R'), seq, 'p', IF(seq % 2, 1, -1), 1 + seq % 2,"
                           " 1 + (seq DIV 2) % 10, '2024-01-01' + INTERVAL (seq DIV 14) DAY FROM seq_1_to_10000"));
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, quantity, price)"
                           " SELECT 1 + (seq - 1) DIV 100, (seq - 1) % 100, 1, IF(((seq - 1) DIV 100) % 2 = 0, 3, 1), 100"
                           " FROM seq_1_to_1000000"));
    // A little history of other products, so the item table is not the hot product's alone.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, quantity, price)"
                           " SELECT 1 + (seq - 1) DIV 10, 100 + (seq - 1) % 10, 2 + seq % 999, 2, 100 FROM seq_1_to_100000"));
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price)"
                           " SELECT 1, w.seq, COALESCE((SELECT SUM(di.quantity * d.direction) FROM documentitem AS di"
                           " JOIN document AS d ON d.documentid = di.documentid WHERE di.productid = 1"
                           " AND d.warehouseid = w.seq), 0), 50 FROM seq_1_to_10 AS w"));
    db.exec(QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ('Product', 'CheckProductAmounts', '1')"));
    db.exec(QStringLiteral("ANALYZE TABLE document, documentitem, product, productwarehouse"));
}

template<class Work>
void measure(benchmark::State &state, Work work)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    double result = 0;
    for (auto _ : state) {
        counter.reset();
        result = work(*conn);
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    state.counters["result"] = result;
}

void BM_ReferenceGroupedStockSum(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        const pel::SqlRows rows = c.select(
            QStringLiteral("SELECT d.warehouseid, SUM(IF(d.direction = 1, di.quantity, 0)) -"
                           " SUM(IF(d.direction = -1, di.quantity, 0)) FROM documentitem AS di JOIN document AS d"
                           " ON d.documentid = di.documentid WHERE di.productid = 1 AND d.status = 'p'"
                           " GROUP BY d.warehouseid"));
        double total = 0;
        for (const pel::SqlRow r : rows)
            total += r[1].toDouble();
        return total;
    });
}
BENCHMARK(BM_ReferenceGroupedStockSum)->Unit(benchmark::kMillisecond);

void BM_ReferenceProductRow(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        return double(c.select(QStringLiteral("SELECT * FROM product WHERE productid = :p"), {{QStringLiteral("p"), kHot}})
                          .size());
    });
}
BENCHMARK(BM_ReferenceProductRow)->Unit(benchmark::kMillisecond);

// The floor: the server only counting the product's items through their index.
void BM_ReferenceItemCount(benchmark::State &state)
{
    measure(state, [](pel::Connection &c) {
        return c.select(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE productid = :p"), {{QStringLiteral("p"), kHot}})
            .value(0, 0)
            .toDouble();
    });
}
BENCHMARK(BM_ReferenceItemCount)->Unit(benchmark::kMillisecond);

// The check alone: the stored amounts of the 10 warehouses against the documents.
void BM_StockCheckAlone(benchmark::State &state)
{
    QHash<int, double> stored;
    for (int w = 1; w <= 10; ++w)
        stored.insert(w, 100000);
    measure(state, [&stored](pel::Connection &c) {
        return double(product::TProductCardService(c).RecomputeStock(kHot, stored));
    });
}
BENCHMARK(BM_StockCheckAlone)->Unit(benchmark::kMillisecond);

double openCard(bool Check)
{
    g_dm->Options.CheckProductAmounts = Check;
    pel::Query &q = *g_dm->ProductZQ;
    q.close();
    q.setSql(g_dm->EmptyProductSQL().replace(QStringLiteral("p.productid = -1"),
                                             QStringLiteral("p.productid = %1").arg(kHot)));
    q.open();
    auto card = std::make_unique<product::TProductDetailForm>(*g_dm, nullptr);
    card->show();
    QApplication::processEvents();
    const double rows = g_dm->ProductWarehouseZQ->recordCount();
    card.reset();
    g_dm->Options.CheckProductAmounts = true;
    return rows;
}

void BM_OpenCardWithStockCheck(benchmark::State &state)
{
    measure(state, [](pel::Connection &) { return openCard(true); });
}
BENCHMARK(BM_OpenCardWithStockCheck)->Unit(benchmark::kMillisecond);

// Reference: the same card with the check off.
void BM_OpenCardWithoutCheck(benchmark::State &state)
{
    measure(state, [](pel::Connection &) { return openCard(false); });
}
BENCHMARK(BM_OpenCardWithoutCheck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_productcardstock"));
    fill(*db);
    g_db = db.get();
    QTemporaryDir dir;
    auto conn = pel::Connection::fromDatabase(db->connection());
    auto dm = std::make_unique<product::TProductDM>(dir.filePath(QStringLiteral("torvane.ini")));
    dm->SetZConnection(conn.get());
    dm->LoadOptions();
    if (!dm->Options.CheckProductAmounts)
        qFatal("the stock check is not on");
    g_dm = dm.get();
    benchmark::RunSpecifiedBenchmarks();
    dm.reset();
    g_dm = nullptr;
    g_db = nullptr;
    return 0;
}
