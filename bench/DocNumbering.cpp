// Document numbers over 1,000,000 documents: the count of the period and the test whether a
// number is taken must each stay within 10 ms, measured against a primary-key read of one
// document (the cheapest question the server answers); the count (from the kept counts) also
// against the same count over the documents. The plans are printed from EXPLAIN.
// Also the product list of a 5,000-item document: merging must stay linear in the items.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "core/DocNumbering.h"
#include "core/ProductLists.h"
#include "platform/Connection.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
constexpr int kDocuments = 1000000;

void BM_ReferencePrimaryKeyRead(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    int id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(conn->scalar(QStringLiteral("SELECT number FROM document WHERE documentid = :id"),
                                              {{QStringLiteral("id"), id}}));
        id = id % kDocuments + 7919;
    }
}
BENCHMARK(BM_ReferencePrimaryKeyRead)->Unit(benchmark::kMillisecond);

document::DocNumberRequest request(int warehouse)
{
    document::DocNumberRequest r;
    r.DocType = QStringLiteral("R");
    r.DocReturn = QStringLiteral("n");
    r.Date = QDate(2025, 6, 1);
    r.WarehouseID = warehouse;
    return r;
}

// The whole numbering: the count of the year, the warehouse and the taken-number test.
void BM_GetDocNum(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    document::TDocNumbering numbering(*conn);
    const QString templ = state.range(0) ? QStringLiteral("{mag}/{g}{g}{g}{g}{g}/yy") : QStringLiteral("{g}{g}{g}{g}{g}/yy");
    QString number;
    for (auto _ : state)
        benchmark::DoNotOptimize(number = numbering.GetDocNum(templ, false, request(3)));
    state.SetLabel(number.toStdString());
}
BENCHMARK(BM_GetDocNum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CountInPeriod(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    document::TDocNumbering numbering(*conn);
    qlonglong n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = numbering.CountInPeriod(document::CounterPeriod::Year, request(int(state.range(0)))));
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_CountInPeriod)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The reference for the count: the same question asked of the documents themselves (every
// document of the period read from the covering index), which the kept counts stand for.
void BM_CountOverDocuments(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    const bool byWarehouse = state.range(0) > 0;
    pel::SqlParams params{{QStringLiteral("type"), QStringLiteral("R")}, {QStringLiteral("docreturn"), QStringLiteral("n")},
                          {QStringLiteral("fromdate"), QStringLiteral("2025-01-01")}, {QStringLiteral("todate"), QStringLiteral("2026-01-01")},
                          {QStringLiteral("documentid"), 0}};
    if (byWarehouse)
        params.insert(QStringLiteral("warehouseid"), int(state.range(0)));
    qlonglong n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = conn->scalar(document::TDocNumbering::CountSql(byWarehouse, false), params).toLongLong());
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_CountOverDocuments)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// Keeping the counts: one document saved (its part counted) and its part taken out again, as
// every write of a document does inside its transaction.
void BM_KeepCountsOfOneWrite(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    document::TDocNumbering numbering(*conn);
    for (auto _ : state) {
        pel::Transaction tx(*conn);
        numbering.Uncount({500000});
        numbering.Count({500000});
        tx.commit();
    }
}
BENCHMARK(BM_KeepCountsOfOneWrite)->Unit(benchmark::kMillisecond);

void BM_NumberTaken(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    document::TDocNumbering numbering(*conn);
    for (auto _ : state)
        benchmark::DoNotOptimize(numbering.NumberTaken(QStringLiteral("R"), QStringLiteral("n"), QStringLiteral("500000/x"), 0));
}
BENCHMARK(BM_NumberTaken)->Unit(benchmark::kMillisecond);

// Reference for the merge: copying the items into the lists without any merging.
void BM_ReferenceCopyItems(benchmark::State &state)
{
    const int items = int(state.range(0));
    QList<document::ProductListItem> source;
    for (int i = 0; i < items; ++i)
        source.append({i % (items / 5 + 1), 1.0 + i % 7, 10.0 + i % 13, QStringLiteral("Proizvod %1").arg(i)});
    for (auto _ : state) {
        QList<int> ids;
        QList<double> qty, prices;
        QStringList names;
        for (const auto &s : source) {
            ids << s.ProductID;
            qty << s.Quantity;
            prices << s.UnitPrice;
            names << s.Name;
        }
        benchmark::DoNotOptimize(ids);
    }
    state.SetComplexityN(items);
}
BENCHMARK(BM_ReferenceCopyItems)->Arg(5000)->Arg(50000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void BM_MergeProductList(benchmark::State &state)
{
    const int items = int(state.range(0));
    QList<document::ProductListItem> source;
    for (int i = 0; i < items; ++i)
        source.append({i % (items / 5 + 1), 1.0 + i % 7, 10.0 + i % 13, QStringLiteral("Proizvod %1").arg(i)});
    for (auto _ : state) {
        document::ProductList list(true, false);
        for (const auto &s : source)
            list.Add(s);
        benchmark::DoNotOptimize(list.ProductIDs);
    }
    state.SetComplexityN(items);
}
BENCHMARK(BM_MergeProductList)->Arg(5000)->Arg(50000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void printPlan(pel::Connection &conn, const QString &sql, const pel::SqlParams &params)
{
    const pel::SqlRows rows = conn.select(QStringLiteral("EXPLAIN ") + sql, params);
    for (const pel::SqlRow &r : rows)
        std::printf("plan: table=%s key=%s rows=%s extra=%s\n", qPrintable(r[QStringLiteral("table")].toString()),
                    qPrintable(r[QStringLiteral("key")].toString()),
                    qPrintable(r[QStringLiteral("rows")].toString()), qPrintable(r[QStringLiteral("Extra")].toString()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_docnum"));
    // 1,000,000 documents over five years, eight types (invoices the most), five warehouses,
    // one in twenty a return.
    db->exec(QStringLiteral(
        "INSERT INTO document (documenttype, number, docreturn, documentdate, warehouseid, inwarehouseid, status)"
        " SELECT ELT(1 + seq % 8, 'R', 'R', 'R', 'K', 'M', 'I', 'O', 'P'), CONCAT(seq, '/x'),"
        " IF(seq % 20 = 0, 'y', 'n'), DATE_ADD('2021-01-01', INTERVAL seq % 1826 DAY), 1 + seq % 5, 0, 'p'"
        " FROM seq_1_to_1000000"));
    db->exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, code) VALUES (3, 'Centrala', 'C')"));
    db->exec(QStringLiteral("ANALYZE TABLE document"));
    g_db = db.get();
    {
        auto conn = pel::Connection::fromDatabase(db->connection());
        // The counts of a database that had none (as after an upgrade): one grouped statement.
        QElapsedTimer built;
        built.start();
        document::TDocNumbering(*conn).RebuildCounts();
        std::printf("counts built from %d documents in %lld ms\n", kDocuments, static_cast<long long>(built.elapsed()));
        printPlan(*conn, document::TDocNumbering::KeptCountSql(true, false),
                  {{QStringLiteral("type"), QStringLiteral("R")}, {QStringLiteral("docreturn"), QStringLiteral("n")},
                   {QStringLiteral("fromdate"), QStringLiteral("2025-01-01")}, {QStringLiteral("todate"), QStringLiteral("2026-01-01")},
                   {QStringLiteral("documentid"), 0}, {QStringLiteral("warehouseid"), 3}});
        printPlan(*conn, document::TDocNumbering::TakenSql(),
                  {{QStringLiteral("type"), QStringLiteral("R")}, {QStringLiteral("docreturn"), QStringLiteral("n")},
                   {QStringLiteral("n0"), QStringLiteral("1/x")}, {QStringLiteral("documentid"), 0}});
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db = nullptr;
    return 0;
}
