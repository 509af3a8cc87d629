// The bank module's two figures, each against a reference in the same run:
// - the statement-item list over 500,000 items opens (newest first) within 1 s: the search dialog
//   is made, its search over every item runs and its grid shows the first page; the reference
//   is the connection's plain select of every row into memory, the way the list used to open;
// - finding an account by its number among 20,000 accounts is one indexed statement; the
//   reference reads every account and compares normal forms in the program.
#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

#include "BankDMUnit.h"
#include "FindStatementItemsUnit.h"
#include "platform/DataSetModel.h"
#include "BankServices.h"

namespace {

// Measures the statement-item list and the account look-up over data that fill generates inside
// the database server. Each figure has a partner that does the work the plain way: selecting every
// row for the list, and comparing every account in the program for the look-up. All four
// benchmarks wrap the connection of g_db and only read, so one filling serves them all. Their row
// and match counters let a reader check that the partners worked on the same data.
torvane::test::TestDatabase *g_db = nullptr;
const QString kList = QString::fromUtf8(bank::ITEM_SEARCH_SELECT)
                      + QStringLiteral(" ORDER BY bs.statementdate DESC, bsi.bankstatementitemid");

// The seq_1_to_N names are MariaDB's virtual sequence tables, so each INSERT SELECT makes its rows
// on the server without a client loop. Every value derives from seq, which makes the data the same
// in each run.
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name, code) SELECT seq, CONCAT('Partner ', seq), seq FROM "
                           "seq_1_to_2000"));
    // 20,000 accounts: 20 own, the rest partners', numbers in the dashed form.
    db.exec(QStringLiteral("INSERT INTO bankaccount (bankaccountid, account, partnerid) SELECT seq, CONCAT(LPAD(100 + seq "
                           "% 400, 3, '0'), '-', LPAD(seq, 13, '0'), '-', LPAD(seq % 97, 2, '0')), IF(seq <= 20, NULL, "
                           "seq % 2000 + 1) FROM seq_1_to_20000"));
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number) SELECT seq, 'R', CONCAT('2024-', seq) "
                           "FROM seq_1_to_20000"));
    // Spreads the statements over accounts 1 to 20, the own ones, and over 1,500 days, so several
    // statements share a date.
    db.exec(QStringLiteral("INSERT INTO bankstatement (bankstatementid, bankaccountid, statementdate, number, currency, "
                           "statementtype) SELECT seq, seq % 20 + 1, '2020-01-01' + INTERVAL (seq % 1500) DAY, seq, 'RSD', "
                           "'I' FROM seq_1_to_5000"));
    // Each statement gets 100 items. Odd numbers are credits, even ones debits, and each third
    // item has no document: seq 5 goes to statement 6 with credit 5 and document 6, while seq 6
    // goes to statement 7 with debit 6 and no document.
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, credit, debit, description, model, partnerid, "
                           "bankaccountid, documentid) SELECT seq % 5000 + 1, IF(seq % 2, seq % 1000, 0), IF(seq % 2, 0, "
                           "seq % 700), CONCAT('Uplata po računu ', seq), '97', seq % 2000 + 1, seq % 20000 + 1, IF(seq % "
                           "3, seq % 20000 + 1, NULL) FROM seq_1_to_500000"));
}

void BM_ItemListSelectAll(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    qint64 rows = 0;
    for (auto _ : state) {
        const pel::SqlRows all = conn->select(kList);
        rows = all.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_ItemListOpen(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    qint64 rows = 0;
    bool more = false;
    for (auto _ : state) {
        // Making the data module and connecting it is left out of the time; the clock covers the
        // dialog, its search and its grid.
        state.PauseTiming();
        auto dm = std::make_unique<bank::TBankDM>(QStringLiteral("/nonexistent/bench.ini"));
        dm->SetZConnection(conn.get());
        state.ResumeTiming();
        auto form = std::make_unique<bank::TFindStatementItemsForm>(*dm, nullptr, false);
        form->show();
        form->SearchButtonClick();
        // Pending model work and queued Qt events are run inside the timed part, so the figure
        // does not leave them for later.
        form->BankStatementItemsDBG->dataSetModel()->flushPending();
        QApplication::processEvents();
        rows = form->BankStatementItemsDBG->model()->rowCount();
        // True means the search still has rows to fetch, so a row counter far below the
        // reference's is expected.
        more = dm->SearchItemZQ->canFetchMore();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        // The form was built on a reference to the data module, so it has to go first.
        form.reset();
        dm.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["more"] = more ? 1 : 0;
}

// Matches account 12345 from fill: 100 + 12345 % 400 = 445 and 12345 % 97 = 26.
const QString kWanted = QStringLiteral("4450000000012345-26"); // 445-0000000012345-26 typed without its first dash

void BM_AccountLookupScanAll(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    int found = 0;
    for (auto _ : state) {
        const QString norm = bank::AccountNormalForm(kWanted);
        found = 0;
        // Index 1 is the Account column, so the order of the select list matters here.
        for (const pel::SqlRow &r : conn->select(QStringLiteral(
                 "SELECT ba.bankaccountid AS AccountID,ba.account AS Account,p.partnerid AS PartnerID,p.name AS "
                 "Partner,p.code AS PartnerCode FROM bankaccount AS ba LEFT JOIN partner AS p ON ba.partnerid = p.partnerid")))
            if (bank::AccountNormalForm(r[1].toString()) == norm)
                ++found;
    }
    state.counters["found"] = found;
}

void BM_AccountLookupIndexed(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // The plan is checked before timing, since a figure taken without the index would describe
    // something else. The literal is the wanted number's normal form: 445, then 12345 without its
    // leading zeros, then 26.
    const pel::SqlRows plan = conn->select(QStringLiteral("EXPLAIN SELECT bankaccountid FROM bankaccount AS ba WHERE "
                                                          "ba.accountnorm = '4451234526'"));
    if (plan.isEmpty() || plan.value(0, QStringLiteral("key")).toString() != QLatin1String("bankaccount_accountnorm")) {
        state.SkipWithError("the look-up does not use the account index");
        return;
    }
    int found = 0;
    // The directory is made anew in each pass, so its construction is part of the figure.
    for (auto _ : state)
        found = bank::TAccountDirectory(*conn).Matches(kWanted).size();
    state.counters["found"] = found;
}

BENCHMARK(BM_ItemListSelectAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ItemListOpen)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AccountLookupScanAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
// Reported in microseconds, unlike the scan's milliseconds; mind the unit when comparing the two.
BENCHMARK(BM_AccountLookupIndexed)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; offscreen lets
    // the dialog be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_banklists"), g_db, fill);
}
