// Balances of 20,000 partners at a date (three registered sales of two items each, a payment for
// every other partner, 2,000 partners with payments only): the list against the bare grouped
// select of the documents' sums over the same rows, measured in the same run.
#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"

#include "PartnerBalanceList.h"

namespace {

// Times PartnerBalancesAt over generated sales and payments, next to a single grouped select. main
// fills the database first, then publishes it through g_db, which both benchmarks use to open
// their connection. The amounts are uniform, so the expected sums can be worked out by hand when a
// result looks odd.
torvane::test::TestDatabase *g_db = nullptr;
// Has to match the '2026-06-30' literals in fill, from which the document and statement dates are
// counted back.
const QDate kDate(2026, 6, 30);

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO partner (name, partnertype, address, zip, city, code) "
                           "SELECT CONCAT('Partner ', seq), IF(seq % 3 = 0, 'Dobavljac', 'Kupac'), CONCAT('Ulica ', seq), "
                           "'11000', 'Beograd', LPAD(seq, 9, '1') FROM seq_1_to_22000"));
    // Dates lie 0 to 299 days before kDate, so none is cut off by it. Partner 1 gets sales 2, 3
    // and 4 days earlier. Partners above 20000 get none.
    db.exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate, statement, documentcurrency) "
                           "SELECT 'R', 'p', p.seq, DATE_SUB('2026-06-30', INTERVAL (p.seq + k.seq) % 300 DAY), 'n', 'RSD' "
                           "FROM seq_1_to_20000 p JOIN seq_1_to_3 k"));
    // Items are worth 100 and 200, so a document comes to 300, or 360 with tax, and a partner's
    // three sales to 900 or 1080.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, quantity, price, rebate, rebatetype, taxvalue, itemvalue) "
                           "SELECT d.documentid, i.seq, 100, 0, 'P', 20, i.seq * 100 FROM document d JOIN seq_1_to_2 i"));
    db.exec(QStringLiteral("INSERT INTO bankstatement (statementdate, currency) SELECT DATE_SUB('2026-06-30', INTERVAL seq DAY), 'RSD' "
                           "FROM seq_1_to_100"));
    // Spreads payments over the 100 statements by adding 0 to 99 to the lowest key, which needs
    // those keys to be consecutive. It makes 10,000 rows for even partners up to 20000 and 2,000
    // for the rest, 250 each.
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, partnerid, debit, credit) "
                           "SELECT (SELECT MIN(bankstatementid) FROM bankstatement) + p.seq % 100, p.seq, 0, 250 "
                           "FROM seq_1_to_22000 p WHERE p.seq % 2 = 0 OR p.seq > 20000"));
}

void BM_PartnerBalances(benchmark::State &state)
{
    auto connection = pel::Connection::fromDatabase(g_db->connection());
    qint64 statements = 0;
    int rows = 0;
    for (auto _ : state) {
        // Created anew per iteration, so the counter reports the statements of one call.
        torvane::test::StatementCounter counter(g_db->connection());
        const partner::TPartnerBalanceList list = partner::PartnerBalancesAt(*connection, {}, kDate, 0);
        state.PauseTiming();
        statements = counter.count();
        rows = int(list.Rows.size());
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PartnerBalances)->Unit(benchmark::kMillisecond);

// Reference: the documents' sums per partner, grouped, without the partner's columns or payments.
void BM_BareGroupedSelect(benchmark::State &state)
{
    auto connection = pel::Connection::fromDatabase(g_db->connection());
    // Returns 20,000 rows, as partners with payments only have no document to group.
    for (auto _ : state)
        benchmark::DoNotOptimize(connection
                                     ->select(QStringLiteral(
                                                  "SELECT d.partnerid, SUM(di.itemvalue) FROM document d "
                                                  "INNER JOIN documentitem di ON di.documentid = d.documentid "
                                                  "WHERE d.status = 'p' AND d.documentdate <= :todate GROUP BY d.partnerid"),
                                              {{QStringLiteral("todate"), kDate}})
                                     .size());
}
BENCHMARK(BM_BareGroupedSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which reads it to choose the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_partner_balance"));
    fill(*db);
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    // Cleared before db is destroyed at the end of main, so no dangling pointer remains.
    g_db = nullptr;
    return 0;
}
