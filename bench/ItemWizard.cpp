// The item wizard's lists over 50,000 products, each against its reference in the same run:
// - the stock list with movement columns for a month and partner prices (must take under 3 s)
//   against the bare fetch of its statement, and the partner prices against the three look-ups
//   per row they replace (on 2,000 rows, the per-row way being too slow for the whole list);
// - the old-stock list with its received products removed through a hash, against the same
//   removal done with one locate per received product;
// - 1,000 price labels of a document prepared (must take under 1 s) against one statement per
//   product.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "ItemWizardDMUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

using namespace itemwizard;

namespace {

// Times the item wizard's queries and dataset work on a database filled once, pairing a
// data-module call with a plainer way of doing the work. main hands g_db and fill to
// runOverDatabase; the benchmarks dereference g_db, so it has to be set before they run. fill also
// stores the partner's key in g_partner, which the price benchmarks pass on. stockQuery,
// oldStockQuery and labelParams feed both sides of a comparison, so a change there moves both
// timings together.
torvane::test::TestDatabase *g_db = nullptr;
int g_partner = 0;

// The order matters: the category rebates need the key returned by the partner insert, and the
// exchange rate needs its list's key. Products and categories take their ids from seq, so later
// statements compute matching keys by arithmetic instead of looking them up.
void fill(torvane::test::TestDatabase &db)
{
    // No ids are given here, yet later statements and the query helpers name warehouses 1 and 2,
    // so these rows have to receive those ids. The same holds for the two tax rows below.
    db.exec("INSERT INTO warehouse (name) VALUES ('Centralni'), ('Prodavnica')");
    db.exec("INSERT INTO tax (name, value) VALUES ('Opšta', 20), ('Niža', 10)");
    db.exec("INSERT INTO categorypr (categoryprid, name, parentid) SELECT seq, CONCAT('Kategorija ', seq), 0 FROM seq_1_to_20");
    // Even products are priced in EUR and use tax row 1, odd ones have a NULL currency and tax row
    // 2. Product 48 gets barcode 8600000000048 and price 48 / 7.
    db.exec("INSERT INTO product (productid, name, code, barcode, price, pricecurrency, taxid, unitname, manufname) "
            "SELECT seq, CONCAT('Proizvod ', seq), CONCAT('C', seq), CONCAT('860', LPAD(seq, 10, '0')), seq / 7, "
            "IF(seq % 2 = 0, 'EUR', NULL), 1 + seq % 2, 'kom', CONCAT('Proizvođač ', seq % 50) FROM seq_1_to_50000");
    // Each product falls in one category: product 1 in category 2, product 19 in 20, product 20 in
    // 1. Selecting categories 1 to 20 therefore leaves no product out.
    db.exec("INSERT INTO productcategorypr (productid, categoryprid) SELECT seq, 1 + seq % 20 FROM seq_1_to_50000");
    // Only every fourth product has a detail row, 12,500 in all, so readers of this table must
    // cope with products that have none.
    db.exec("INSERT INTO productdetail (productid, mass, additionalrebate, maxrebate) SELECT seq, 0.5, seq % 3, 15 "
            "FROM seq_1_to_50000 WHERE seq % 4 = 0");
    // Two rows per product. Amounts run from 0 to 8, so empty stock occurs too: product 8 has 9 %
    // 9 = 0 in warehouse 1 and 10 % 9 = 1 in warehouse 2.
    db.exec("INSERT INTO productwarehouse (productid, warehouseid, amount, price) "
            "SELECT p.seq, w.seq, (p.seq + w.seq) % 9, p.seq / 6 FROM seq_1_to_50000 AS p, seq_1_to_2 AS w");
    // A year of documents, 50 items each: receipts into and sales out of both warehouses.
    db.exec("INSERT INTO document (documentid, documenttype, direction, warehouseid, status, documentdate) "
            "SELECT seq, IF(seq % 3 = 0, 'K', 'F'), IF(seq % 3 = 0, 1, -1), 1 + seq % 2, 'p', "
            "'2025-01-01' + INTERVAL (seq % 365) DAY FROM seq_1_to_4000");
    // The step of 1009 keeps the 50 products of one document distinct, as their offsets differ by
    // at most 49 * 1009 = 49441, below 50000. Document 1, item 1 takes product 1 + 1046 = 1047
    // with quantity 2.
    db.exec("INSERT INTO documentitem (documentid, productid, quantity) "
            "SELECT d.seq, 1 + (d.seq * 37 + i.seq * 1009) % 50000, 1 + i.seq % 5 FROM seq_1_to_4000 AS d, seq_1_to_50 AS i");
    g_partner = int(db.insert("partner", {{"name", "Kupac"}, {"rebatepercent", 2}}));
    // Odd categories get no row, so half of the products have to fall back on the partner's own 2
    // percent. Category 10 gets 10 percent, while category 12 gets 12 % 12 = 0, a stored zero that
    // is not the same as a missing row.
    db.exec(QStringLiteral("INSERT INTO partnercategorypr (partnerid, categoryprid, rebatepercent) "
                           "SELECT %1, seq, seq % 12 FROM seq_1_to_20 WHERE seq % 2 = 0").arg(g_partner));
    // The list type repeats the name the price benchmarks pass to the data module; change both
    // together. The rate below hangs on this key and sets 1 EUR to 117.2 RSD.
    const qlonglong list = db.insert("exchangelist", {{"listtype", "Podraz. lista"}});
    db.insert("currencyexchange", {{"exchangelistid", list}, {"code1", "EUR"}, {"code1amount", 1}, {"code2", "RSD"},
                                   {"code2amount", 117.2}});
    // The statistics a server keeps up to date on its own.
    db.exec("ANALYZE TABLE product, productcategorypr, productwarehouse, productdetail, document, documentitem");
}

// Both ends are included, so range(1, 20) gives 20 numbers; from greater than to gives an empty
// list.
QList<int> range(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

// Selects both warehouses and all 20 categories, so only the dates narrow the movements. March
// covers day offsets 59 to 89 of the filled year, which 341 of the 4,000 documents fall on.
TStockQuery stockQuery()
{
    TStockQuery q;
    q.Expressions = {ColumnExpression("Ime"), ColumnExpression("Kod"), ColumnExpression("Cena"),
                     ColumnExpression("Cena za kupca"), ColumnExpression("Cena za kup. po kursu"),
                     ColumnExpression("Ul. količina"), ColumnExpression("Iz. količina"), ColumnExpression("Tren. količina"),
                     ColumnExpression("Magacin")};
    q.WarehouseIDs = {1, 2};
    q.CategoryIDs = range(1, 20);
    q.FromDate = "2025-03-01";
    q.ToDate = "2025-03-31";
    q.AllWarehouses = false;
    return q;
}

// The SQL text is built before the loop, so only running the statement and fetching its rows is
// timed.
void BM_StockListStatementFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    const QString sql = MaterialQuerySQL(stockQuery(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(conn->select(sql).size());
}

void BM_StockListWithPartnerPrices(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TItemWizardDM dm(conn.get());
    pel::MemTable result;
    TPriceColumns prices;
    prices.Partner = prices.PartnerRate = true;
    // Counts over the whole loop, which is why the total is divided by the number of iterations
    // below.
    torvane::test::StatementCounter counter(g_db->connection());
    for (auto _ : state) {
        dm.GenerateMaterialQuery(result, stockQuery(), true, prices, g_partner, "Podraz. lista");
        benchmark::DoNotOptimize(result.recordCount());
    }
    state.counters["rows"] = result.recordCount();
    state.counters["statements"] = double(counter.count()) / double(state.iterations());
}

// The partner prices of the first 2,000 rows of the list: three look-ups per row (partner terms,
// category rebate, product detail) against the grouped reads.
void BM_PartnerPricesPerRowLookups(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state) {
        double sum = 0;
        for (int id = 1; id <= 2000; ++id) {
            // Read again for each product although the partner stays the same, since this stands
            // for the per-row way: 3 statements for each of 2,000 products, 6,000 per iteration.
            const double fallback = conn->scalar("SELECT rebatepercent FROM partner WHERE partnerid = :p", {{"p", g_partner}}).toDouble();
            // Descending order puts the highest rebate first for a product in several categories.
            const QVariant cat = conn->scalar(
                "SELECT pc.rebatepercent FROM partnercategorypr AS pc INNER JOIN productcategorypr AS pcp ON "
                "pc.categoryprid = pcp.categoryprid WHERE pc.partnerid = :p and pcp.productid = :id ORDER BY "
                "pc.rebatepercent DESC",
                {{"p", g_partner}, {"id", id}});
            // The left join keeps a product without a detail row; its two rebates then read as 0.
            const pel::SqlRows detail = conn->select(
                "SELECT pd.additionalrebate, pd.maxrebate, p.price FROM product p LEFT JOIN productdetail AS pd ON "
                "pd.productid = p.productid WHERE p.productid = :id",
                {{"id", id}});
            TPriceFacts f;
            // -1 tells "no category rebate" apart from a stored 0. Product 2, in category 3, gets
            // -1; product 11, in category 12, gets 0.
            f.CategoryRebate = cat.isValid() ? cat.toDouble() : -1;
            f.AdditionalRebate = detail.size() ? detail.at(0)[0].toDouble() : 0;
            f.MaxRebate = detail.size() ? detail.at(0)[1].toDouble() : 0;
            sum += PriceToCents(detail.size() ? detail.at(0)[2].toDouble() : 0, PartnerRebate(f, fallback));
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_PartnerPricesGrouped2000(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TItemWizardDM dm(conn.get());
    pel::MemTable rows;
    rows.addFieldDef("PartnerPrice", QMetaType::Double);
    rows.createDataSet();
    for (auto _ : state) {
        // The rows are rebuilt outside the timing, so each FixPrices call starts from the same
        // 2,000 rows, whose single field holds 1 to 2000.
        state.PauseTiming();
        rows.emptyDataSet();
        for (int id = 1; id <= 2000; ++id)
            rows.appendRecord({double(id)});
        state.ResumeTiming();
        TPriceColumns prices;
        prices.Partner = true;
        dm.FixPrices(rows, prices, g_partner, "Podraz. lista");
        benchmark::DoNotOptimize(rows.recordCount());
    }
}

// Sets no dates: the cut-off day is passed separately, and both removal benchmarks must use the
// same one to stay comparable.
TStockQuery oldStockQuery()
{
    TStockQuery q;
    q.Expressions = {ColumnExpression("Ime"), ColumnExpression("Tren. količina"), ColumnExpression("Magacin")};
    q.WarehouseIDs = {1, 2};
    q.CategoryIDs = range(1, 20);
    return q;
}

void BM_OldStockHashRemoval(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TItemWizardDM dm(conn.get());
    pel::MemTable result;
    for (auto _ : state) {
        dm.GenerateOldBeforeMaterialQuery(result, oldStockQuery(), "2025-10-01");
        benchmark::DoNotOptimize(result.recordCount());
    }
    // Should match the rows counter of BM_OldStockLocatePerProduct; a difference means the two
    // removals disagree.
    state.counters["rows"] = result.recordCount();
}

// The same list with each received product's row found by a locate of its own.
void BM_OldStockLocatePerProduct(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    pel::MemTable result;
    for (auto _ : state) {
        pel::Query query(conn.get());
        query.setSql(OldBeforeMaterialSQL(oldStockQuery()));
        query.open();
        result.close();
        // The dataset is reused, so the previous iteration's fields have to go before copyFrom
        // defines them again.
        result.clearFieldDefs();
        result.copyFrom(query);
        query.close();
        result.disableControls();
        // The received rows carry product and warehouse in the order of the located field names. A
        // pair that is not in the list is skipped; remove acts on the row locate has just made
        // current.
        for (const pel::SqlRow &row : conn->select(OldBeforeReceivedSQL({1, 2}, "2025-10-01")))
            if (result.locate("OldStockProductID;OldStockWarehouseID", {row[0], row[1]}))
                result.remove();
        result.enableControls();
        benchmark::DoNotOptimize(result.recordCount());
    }
    state.counters["rows"] = result.recordCount();
}

// Spreads the products over the table: the ids run 1, 48, 95 up to 1 + 999 * 47 = 46954, within
// the 50,000 filled. Each id needs a quantity at the same position.
TLabelParams labelParams()
{
    TLabelParams p;
    for (int i = 0; i < 1000; ++i) {
        p.ProductIDs << 1 + i * 47;
        p.Quantities << 1;
    }
    p.DocumentNumber = "MP-1/25";
    p.WarehouseID = "1";
    return p;
}

void BM_PriceLabels1000(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TItemWizardDM dm(conn.get());
    pel::MemTable cds;
    CreatePriceLabelsDataSet(cds);
    const TLabelParams params = labelParams();
    for (auto _ : state) {
        FillPriceLabels(cds, dm.GeneratePriceLabels(0, params, 0, {}, QString(), true, false));
        benchmark::DoNotOptimize(cds.recordCount());
    }
    state.counters["labels"] = cds.recordCount();
}

// One statement per product of the document.
void BM_PriceLabels1000PerProduct(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    pel::MemTable cds;
    CreatePriceLabelsDataSet(cds);
    const TLabelParams params = labelParams();
    for (auto _ : state) {
        QList<TLabel> list;
        for (int id : params.ProductIDs) {
            // The warehouse condition drops products without a row in warehouse 1. Product 48 has
            // warehouse price 48 / 6 = 8 and 20 percent tax, so its price with VAT is 9.6.
            const pel::SqlRows rows = conn->select(
                "SELECT DISTINCT p.name, p.code, p.barcode, p.price AS ProdPrice, p.price * (1+t.value/100) AS "
                "ProdPriceWithVAT, pw.price AS WarePrice, pw.price * (1+t.value/100) AS WarePriceWithVAT, p.planprice "
                "AS ProdPlanPrice, p.manufname, p.manufcode, p.unitname, pd.mass, pd.massunitname FROM product AS p "
                "LEFT JOIN tax t ON p.taxid = t.taxid LEFT JOIN productdetail AS pd ON p.productid = pd.productid LEFT "
                "JOIN productwarehouse pw ON p.productid = pw.productid WHERE pw.warehouseid = '1' AND p.productid = :id "
                "ORDER BY p.name, p.barcode",
                {{"id", id}});
            if (rows.size())
                list << LabelFromRow(rows.at(0));
        }
        FillPriceLabels(cds, list);
        benchmark::DoNotOptimize(cds.recordCount());
    }
}

// With aggregates only, the three repetitions are reported as mean, median and deviation, not one
// by one.
BENCHMARK(BM_StockListStatementFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StockListWithPartnerPrices)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PartnerPricesPerRowLookups)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PartnerPricesGrouped2000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OldStockHashRemoval)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OldStockLocatePerProduct)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PriceLabels1000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PriceLabels1000PerProduct)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_itemwizard"), g_db, fill);
}
