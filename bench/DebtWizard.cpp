// The open-items lists over 50,000 invoices of 5,000 partners with 2 items each and a payment
// for every second invoice: the receivables list (one document statement plus the grouped
// look-ups) against the bare fetch of its document statement; a partner card of 10,000 rows
// against its two statements' fetch; the compensation suggestion over all partners against the
// summary statement's fetch. Targets: 3 s, 1 s and 3 s.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "DebtLists.h"
#include "DebtWizardDMUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"

using namespace debtwizard;

namespace {

// Times three list builders against the bare fetches beneath them. fill loads the tables once;
// each benchmark then opens its own connection and data module, and the full lists put a
// TDebtLists on top. The loop bodies reload the same data with the same arguments, so iterations
// are comparable. The benchmarks use g_db without a null check, so it has to point to the filled
// database before the first one runs; main passes it to runOverDatabase together with fill.
torvane::test::TestDatabase *g_db = nullptr;

// The seq_1_to_N tables come from MariaDB's Sequence engine, so the rows are the same on every
// run. Document ids are set explicitly because the items and payments compute them again from seq.
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name, city, active) SELECT seq, CONCAT('Partner ', seq), "
                           "'Beograd', 'y' FROM seq_1_to_5000"));
    // 50,000 invoices and input invoices over 2010-2011; partner 1 gets 7,000 documents of its own.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, status, documentdate, valutedate, "
                           "partnerid, documentcurrency, inputcurrency) SELECT seq, IF(seq % 5 = 0, 'U', 'R'), "
                           "CONCAT('B', seq), 'p', '2010-01-01' + INTERVAL (seq % 700) DAY, "
                           "'2010-01-15' + INTERVAL (seq % 700) DAY, IF(seq <= 7000, 1, 1 + seq % 5000), 'RSD', 'RSD' "
                           "FROM seq_1_to_50000"));
    // The cross join gives each document two equal items of 100 to 149. Document 7 gets 107 twice,
    // 214 in item values; the smallest such sum is 200, so the payment of 150 inserted below stays
    // under it.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, quantity, price, rebate, rebatetype, taxvalue, intax, "
                           "itemvalue) SELECT d.seq, 1, 100 + d.seq % 50, 0, 'P', 20, 20, 100 + d.seq % 50 "
                           "FROM seq_1_to_50000 AS d, seq_1_to_2 AS i"));
    db.exec(QStringLiteral("INSERT INTO bankstatement (bankstatementid, statementdate, number, currency) "
                           "SELECT seq, '2010-02-01' + INTERVAL (seq % 700) DAY, seq, 'RSD' FROM seq_1_to_25000"));
    // Statement n pays document 2n, and the partner expression repeats the one used for the
    // documents, so both sides agree: statement 4000 pays document 8000, and both give partner 1 +
    // 8000 % 5000 = 3001. Partner 1 ends up with 7,009 documents and 3,505 payments, which is what
    // makes its card large.
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, partnerid, documentid, credit, debit) "
                           "SELECT seq, IF(seq * 2 <= 7000, 1, 1 + (seq * 2) % 5000), seq * 2, 150, 0 FROM seq_1_to_25000"));
    // Refreshes the optimizer's statistics after the bulk load, so that plans are chosen from the
    // real row counts.
    db.exec(QStringLiteral("ANALYZE TABLE document, documentitem, bankstatement, bankstatementitem, partner"));
}

TDebtListOptions options(int kind)
{
    TDebtListOptions o;
    o.Kind = kind;
    o.StartDate = QStringLiteral("2005-01-01");
    // The last document is dated 2010-01-01 plus 699 days, 2011-12-01, and falls due on
    // 2011-12-15, so these limits leave no invoice out.
    o.EndDate = o.ValuteEndDate = o.PaymentEndDate = QStringLiteral("2011-12-31");
    o.CardStartDate = QStringLiteral("2005-01-01");
    o.CardEndDate = QStringLiteral("2011-12-31");
    return o;
}

void BM_UnpaidStatementFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // The module gets a raw pointer, so the connection is declared first and therefore destroyed
    // last.
    TDebtWizardDM dm(conn.get());
    const TDebtListOptions o = options(dkCredit);
    for (auto _ : state) {
        // Dates and filter come from the same options as in BM_ReceivablesList, so the gap between
        // the two times is the cost of building the list.
        dm.OpenUnpaid(o.StartDate, o.EndDate, o.ValuteEndDate, false, o.Filter, QString());
        benchmark::DoNotOptimize(dm.UnpaidZQ.size());
    }
}

void BM_ReceivablesList(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    TDebtLists lists(dm);
    for (auto _ : state) {
        lists.LoadBillCDS(options(dkCredit));
        benchmark::DoNotOptimize(lists.BillCDS->recordCount());
    }
    // Set once after the loop, from the last load; a changed row count shows that two runs did not
    // measure the same work.
    state.counters["rows"] = lists.BillCDS->recordCount();
}

void BM_PartnerCardFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    for (auto _ : state) {
        // Partner 1 and the end date match BM_PartnerCard, and both result sets are counted
        // because the card is built from the two.
        dm.OpenPartnerCard(QStringLiteral("2011-12-31"), QString(), 1, 0, false);
        benchmark::DoNotOptimize(dm.PartnerDocsZQ.size() + dm.PartnerPaysZQ.size());
    }
}

void BM_PartnerCard(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    TDebtLists lists(dm);
    TDebtListOptions o = options(dkPartnerCard);
    // Without this the card would not be limited to the partner that fill gave the large history.
    o.Filter.PartnerID = 1;
    for (auto _ : state) {
        lists.LoadPartnerCardCDS(o);
        benchmark::DoNotOptimize(lists.PartnerCardCDS->recordCount());
    }
    state.counters["rows"] = lists.PartnerCardCDS->recordCount();
}

void BM_SummaryStatementFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    for (auto _ : state) {
        // The default partner filter leaves the partners unrestricted, as in the suggestion below;
        // the result lands in UnpaidZQ, the same query that OpenUnpaid fills.
        dm.OpenSummaryUnpaid(QStringLiteral("2011-12-31"), QStringLiteral("2011-12-31"), false, TPartnerFilter());
        benchmark::DoNotOptimize(dm.UnpaidZQ.size());
    }
}

void BM_CompensationSuggestion(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    TDebtLists lists(dm);
    for (auto _ : state) {
        lists.LoadPartnersSummaryCDS(options(dkPartnersSummary));
        benchmark::DoNotOptimize(lists.PartnersSummaryCDS->recordCount());
    }
    state.counters["rows"] = lists.PartnersSummaryCDS->recordCount();
}

// Benchmarks run in the order they are registered, so each fetch is reported just before the list
// it is compared with. Three repetitions are reduced to their aggregates, such as mean and median.
BENCHMARK(BM_UnpaidStatementFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReceivablesList)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PartnerCardFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PartnerCard)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SummaryStatementFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CompensationSuggestion)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_debt"), g_db, fill);
}
