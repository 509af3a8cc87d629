// Automatic linking and the interest list of the open-items wizard.
// Linking: 2,000 unlinked payments of 500 partners, each partner with 6 open invoices (some paid
// in part), against the 500 statements that read each partner's open documents once. Target 5 s.
// Interest: 5,000 overdue invoices of 1,000 partners over 2011-2013 with 20,000 payments and a
// legal rate per month (some months cut), against the bare fetch of the interest statement.
// Target 3 s.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "DebtConnectUnit.h"
#include "DebtInterestUnit.h"
#include "DebtLists.h"
#include "DebtWizardDMUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"

using namespace debtwizard;

namespace {

// One database holds two separate sets of partners, invoices and payments, kept apart by id ranges
// and by years. Each half pairs a reference that only reads with the real operation, so the gap
// between them is the cost of the wizard's own work. Linking changes the data, so its benchmarks
// restore the payments first. The interest benchmarks share one set of options and restore
// nothing.
torvane::test::TestDatabase *g_db = nullptr;

// Linking: partners 1..500, invoices 1..3000, payments 1001..3000 unlinked.
// Interest: partners 1001..2000, invoices 10001..15000, payments 10001..30000 linked.
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name, city, active) SELECT seq, CONCAT('Partner ', seq), "
                           "'Beograd', 'y' FROM seq_1_to_500"));
    // The modulo gives each partner six invoices: partner 1 gets 500, 1000 and so on to 3000. Due
    // dates run from 2020-02-01 to 2020-08-18.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, status, documentdate, valutedate, "
                           "partnerid, documentcurrency) SELECT seq, 'R', CONCAT('L', seq), 'p', "
                           "'2020-01-01' + INTERVAL (seq % 200) DAY, '2020-02-01' + INTERVAL (seq % 200) DAY, "
                           "1 + seq % 500, 'RSD' FROM seq_1_to_3000"));
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, quantity, price, rebate, rebatetype, taxvalue, intax, "
                           "itemvalue) SELECT seq, 1, 0, 0, 'P', 0, 0, 100 + seq % 90 FROM seq_1_to_3000"));
    db.exec(QStringLiteral("INSERT INTO bankstatement (bankstatementid, statementdate, number, currency) "
                           "SELECT seq, '2020-03-01' + INTERVAL (seq % 200) DAY, seq, 'RSD' FROM seq_1_to_3000"));
    // Every third invoice paid 30 already.
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementitemid, bankstatementid, partnerid, documentid, "
                           "credit, debit) SELECT seq, seq, 1 + (seq * 3) % 500, seq * 3, 30, 0 FROM seq_1_to_1000"));
    // No documentid is given, so these 2,000 payments start unlinked, four per partner. Credits
    // run from 50 to 290 against invoice items of 100 to 189, so a payment may be smaller or
    // larger than an invoice.
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementitemid, bankstatementid, partnerid, credit, debit, "
                           "description, model) SELECT seq, seq, 1 + seq % 500, 50 + (seq % 7) * 40, 0, 'uplata', '97' "
                           "FROM seq_1001_to_3000"));

    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name, city, active) SELECT seq, CONCAT('Dužnik ', seq), "
                           "'Niš', 'y' FROM seq_1001_to_2000"));
    // Five invoices per partner, due between 2011-01-20 and 2013-07-07.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, status, documentdate, valutedate, "
                           "partnerid, documentcurrency) SELECT seq, 'R', CONCAT('K', seq), 'p', "
                           "'2011-01-01' + INTERVAL (seq % 900) DAY, '2011-01-20' + INTERVAL (seq % 900) DAY, "
                           "1001 + seq % 1000, 'RSD' FROM seq_10001_to_15000"));
    // Items are worth 1000 to 1499 and the four payments total 600, so every invoice keeps at
    // least 400 unpaid.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, quantity, price, rebate, rebatetype, taxvalue, intax, "
                           "itemvalue) SELECT seq, 1, 0, 0, 'P', 0, 0, 1000 + seq % 500 FROM seq_10001_to_15000"));
    // These dates are provisional: the UPDATE below replaces all of them once the payments are
    // tied to invoices. Each payment has a statement of its own, so its date can be set
    // independently.
    db.exec(QStringLiteral("INSERT INTO bankstatement (bankstatementid, statementdate, number, currency) "
                           "SELECT seq, '2011-01-10' + INTERVAL (seq % 1000) DAY, seq, 'RSD' FROM seq_10001_to_30000"));
    // Four payments of 150 per invoice, on four different days, early and late.
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementitemid, bankstatementid, partnerid, documentid, "
                           "credit, debit) SELECT s.seq, s.seq, 1001 + d % 1000, d, 150, 0 FROM "
                           "(SELECT seq, 10001 + (seq - 10001) DIV 4 AS d FROM seq_10001_to_30000) AS s"));
    // The offsets from the due date are -15, 25, 65 and 105 days. Payments 10001 to 10004 belong
    // to invoice 10001 and fall 25, 65 and 105 days late and 15 days early, in that order.
    db.exec(QStringLiteral("UPDATE bankstatement bs JOIN bankstatementitem bsi ON bsi.bankstatementid = bs.bankstatementid "
                           "JOIN document d ON d.documentid = bsi.documentid SET bs.statementdate = d.valutedate + "
                           "INTERVAL ((bsi.bankstatementitemid % 4) * 40 - 15) DAY WHERE bs.bankstatementid >= 10001"));
    // Covers the 72 months of 2010 to 2015, more than the interest period needs. Row 5, for
    // example, is May 2010 with day 15 and rate 1.25.
    db.exec(QStringLiteral("INSERT INTO legalinterestrate (year, month, day, interest) SELECT 2010 + (seq - 1) DIV 12, "
                           "1 + (seq - 1) % 12, IF(seq % 5 = 0, 15, 0), 1 + (seq % 4) * 0.25 FROM seq_1_to_72"));
    // Refreshes the optimizer's statistics after the bulk load, so the timed statements are
    // planned on the real table sizes.
    db.exec(QStringLiteral("ANALYZE TABLE document, documentitem, bankstatement, bankstatementitem, partner"));
}

QDate UpTo()
{
    // Lies after the last due date of the linking invoices.
    return QDate(2020, 12, 31);
}

void ResetPayments(pel::Connection &c)
{
    // The highest item id loaded by fill is 30000, so anything above it was added by a later run.
    c.exec(QStringLiteral("DELETE FROM bankstatementitem WHERE bankstatementitemid > 30000"));
    // The credit formula must stay the same as in fill. Payments 1 to 1000, which are linked from
    // the start, and the interest payments are outside the range and stay as they are.
    c.exec(QStringLiteral("UPDATE bankstatementitem SET documentid = NULL, credit = 50 + (bankstatementitemid % 7) * 40 "
                          "WHERE bankstatementitemid BETWEEN 1001 AND 3000"));
}

TDebtListOptions PaymentOptions()
{
    TDebtListOptions o;
    o.Kind = dkPayment;
    // The linking payments are dated 2020-03-01 to 2020-09-16, while the interest payments end in
    // 2013 and so fall outside this period.
    o.PaymentStartDate = QStringLiteral("2020-01-01");
    o.PaymentEndDate1 = QStringLiteral("2020-12-31");
    return o;
}

// The reference: each partner's open documents read once.
void BM_PartnerDocumentReads(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    // Once is enough, because the loop below only reads. It undoes the links an earlier benchmark
    // may have left.
    ResetPayments(*conn);
    for (auto _ : state) {
        TPartnerFilter f;
        for (int p = 1; p <= 500; ++p) {
            f.PartnerID = p;
            dm.OpenUnpaid(QStringLiteral("2020-01-01"), QStringLiteral("2026-12-31"), QString(), true, f, QString());
            benchmark::DoNotOptimize(dm.UnpaidZQ.size());
        }
    }
}

void BM_AutoConnect(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    TDebtLists lists(dm);
    TAutoConnectResult r;
    for (auto _ : state) {
        state.PauseTiming();
        // The order matters: the list must be loaded after the reset, or it would show the
        // payments as the previous run left them. Both steps stay outside the measured time.
        ResetPayments(*conn);
        lists.LoadPaymentCDS(PaymentOptions());
        state.ResumeTiming();
        r = AutoConnectPayments(dm, *lists.PaymentCDS, UpTo());
    }
    state.counters["payments"] = lists.PaymentCDS->recordCount();
    state.counters["linked"] = r.Linked;
    state.counters["notlinked"] = r.NotLinked;
}

TInterestOptions InterestOptions()
{
    TInterestOptions o;
    o.StartDate = QStringLiteral("2010-01-01");
    o.InterestStartDate = QStringLiteral("2011-01-01");
    // The last payment falls on 2013-10-20, so the period runs on past every payment.
    o.InterestEndDate = QStringLiteral("2014-06-30");
    o.MonthlyRate = 1.5;
    o.AnnualRate = 12;
    return o;
}

void BM_InterestStatementFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    const TInterestOptions o = InterestOptions();
    for (auto _ : state) {
        // The two rates are not passed, so this measures fetching the rows without any interest
        // being worked out from them.
        dm.OpenInterest(o.StartDate, o.InterestEndDate, o.InterestStartDate, o.Filter);
        benchmark::DoNotOptimize(dm.InterestZQ.size());
    }
    state.counters["rows"] = dm.InterestZQ.size();
}

void BM_InterestList(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    TDebtWizardDM dm(conn.get());
    TInterestList list(dm);
    for (auto _ : state) {
        list.LoadInterestCDS(InterestOptions());
        benchmark::DoNotOptimize(list.InterestCDS->recordCount());
    }
    state.counters["rows"] = list.InterestCDS->recordCount();
}

// One iteration per repetition, so each reported sample is a single full run over the 500
// partners.
BENCHMARK(BM_PartnerDocumentReads)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AutoConnect)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
// No iteration count is fixed here or below, as these runs need no reset between passes; the
// library chooses it.
BENCHMARK(BM_InterestStatementFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_InterestList)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The database lives inside this call: g_db is set before fill runs and cleared again before
    // the call returns.
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_debtlink"), g_db, fill);
}
