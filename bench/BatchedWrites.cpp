// Writing 2,000 rows of a document through a cached query dataset against the best single
// statements for the same rows, in the same run: appended rows against one multi-row INSERT,
// rows with the same changed columns against one set-based UPDATE (joined to a VALUES list, or
// CASE by key; the faster is the reference). Goals: appends within 2x, updates within 3x.
#include <QCoreApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

namespace {

// All five benchmarks write to one benchitem table that main creates and fills before the library
// runs them, and they reach it through g_db. The reference functions send finished SQL text
// through exec, while the dataset functions post rows into a pel::Query and time applyUpdates
// alone. Both sides take their values from the same text helpers and the same arithmetic on the
// row index, so they write comparable rows. The append functions delete their rows around each
// run; the update functions overwrite the same 2,000 rows with values that change from round to
// round.
torvane::test::TestDatabase *g_db = nullptr;
constexpr int kRows = 2000;
// Neither number meets the filler rows, whose document ids run from 1000 to 6000. Document 2 must
// match the literal 2 in main's second INSERT.
constexpr int kAppendDoc = 1;
constexpr int kUpdateDoc = 2;

QString code(int i) { return QStringLiteral("A%1").arg(i); }
QString name(int i) { return QStringLiteral("Artikal broj %1 čšž").arg(i); }
QString note(int round, int i) { return QStringLiteral("napomena %1/%2").arg(round).arg(i); }

// The reference statements go through the same connection class as the dataset's.
void exec(const QString &sql)
{
    // Created on the first call and then kept, so g_db must already point at the database; later
    // calls do not pay for connecting again.
    static auto conn = pel::Connection::fromDatabase(g_db->connection());
    conn->exec(sql);
}

void deleteAppended()
{
    exec(QStringLiteral("DELETE FROM benchitem WHERE documentid = %1").arg(kAppendDoc));
}

void BM_Reference_MultiRowInsert(benchmark::State &state)
{
    QString sql = QStringLiteral("INSERT INTO benchitem (documentid, code, name, qty, price, amount, made, note) VALUES ");
    // Row 0 gets an empty separator and the others a leading comma. Row 20, for example, carries
    // qty 20 % 17 + 1 = 4, price 5 and amount 30, as BM_ApplyAppendedRows sets for the same index.
    for (int i = 0; i < kRows; ++i)
        sql += QStringLiteral("%1(%2, '%3', '%4', %5, %6, %7, '2026-03-01', '%8')")
                   .arg(i ? QStringLiteral(", ") : QString())
                   .arg(kAppendDoc)
                   .arg(code(i), name(i))
                   .arg(i % 17 + 1)
                   .arg(i * 0.25)
                   .arg(i * 1.5)
                   .arg(note(0, i));
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass has to start without rows of document 1, or the table would grow by 2,000 rows
        // a pass. The clock is stopped meanwhile.
        deleteAppended();
        state.ResumeTiming();
        exec(sql);
    }
    deleteAppended();
}

void BM_ApplyAppendedRows(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // Declared after conn, so the query is destroyed before the connection it was given as a raw
    // pointer.
    std::unique_ptr<pel::Query> owned;
    for (auto _ : state) {
        state.PauseTiming();
        owned.reset(); // freeing the rows is not part of writing them
        deleteAppended();
        owned = std::make_unique<pel::Query>(conn.get());
        pel::Query &q = *owned;
        q.setSql(QStringLiteral("SELECT * FROM benchitem WHERE documentid = %1 ORDER BY benchitemid").arg(kAppendDoc));
        q.setCachedUpdates(true);
        // The document's rows have just been deleted, so this opens an empty result that supplies
        // the fields for the appends.
        q.open();
        for (int i = 0; i < kRows; ++i) {
            q.append();
            q.fieldByName(QStringLiteral("documentid")).setAsInteger(kAppendDoc);
            q.fieldByName(QStringLiteral("code")).setAsString(code(i));
            q.fieldByName(QStringLiteral("name")).setAsString(name(i));
            q.fieldByName(QStringLiteral("qty")).setAsFloat(i % 17 + 1);
            q.fieldByName(QStringLiteral("price")).setAsFloat(i * 0.25);
            q.fieldByName(QStringLiteral("amount")).setAsFloat(i * 1.5);
            q.fieldByName(QStringLiteral("made")).setAsDate(QDate(2026, 3, 1));
            q.fieldByName(QStringLiteral("note")).setAsString(note(0, i));
            q.post();
        }
        // Created after the rows are posted and read with the clock stopped, so the count covers
        // applyUpdates and counting stays out of the time.
        torvane::test::StatementCounter counter(g_db->connection());
        state.ResumeTiming();
        q.applyUpdates();
        state.PauseTiming();
        state.counters["statements"] = double(counter.count());
        // No code above sets benchitemid; the server assigns it. A value in the last appended row
        // shows that the generated key was brought back into the dataset.
        q.last();
        if (q.fieldByName(QStringLiteral("benchitemid")).isNull())
            state.SkipWithError("no key came back");
        state.ResumeTiming();
    }
    owned.reset();
    deleteAppended();
}

// The reference statements write the values a round gives; the dataset rounds alternate too, so
// every statement really changes every row.
QString joinUpdate(int round)
{
    QString values;
    for (int i = 0; i < kRows; ++i)
        values += QStringLiteral("%1(%2, %3, '%4')").arg(i ? QStringLiteral(", ") : QString()).arg(100001 + i).arg(round * 10 + i % 7).arg(note(round, i));
    // The WITH clause exists to name the columns of the VALUES list, so that the join and SET can
    // refer to k, n0 and n1. Round 1 starts the list with (100001, 10, 'napomena 1/0').
    return QStringLiteral("UPDATE benchitem AS t JOIN (WITH v (k, n0, n1) AS (VALUES %1) SELECT * FROM v) AS v ON t.benchitemid = v.k "
                          "SET t.qty = v.n0, t.note = v.n1")
        .arg(values);
}

QString caseUpdate(int round)
{
    // One loop fills the three lists, so they cover the same keys. For round 1 the first row adds
    // WHEN 100001 THEN 10 to qty.
    QString qty, notes, keys;
    for (int i = 0; i < kRows; ++i) {
        qty += QStringLiteral(" WHEN %1 THEN %2").arg(100001 + i).arg(round * 10 + i % 7);
        notes += QStringLiteral(" WHEN %1 THEN '%2'").arg(100001 + i).arg(note(round, i));
        keys += QStringLiteral("%1%2").arg(i ? QStringLiteral(", ") : QString()).arg(100001 + i);
    }
    // The IN list is needed for correctness as well as speed: a CASE without ELSE yields NULL for
    // a key it does not name, so other documents' rows would be hit too.
    return QStringLiteral("UPDATE benchitem SET qty = CASE benchitemid%1 END, note = CASE benchitemid%2 END WHERE benchitemid IN (%3)")
        .arg(qty, notes, keys);
}

void BM_Reference_SetBasedUpdateJoin(benchmark::State &state)
{
    // Round 1 gives qty 10 to 16 and round 2 gives 20 to 26, so the two texts never store the same
    // value in a row.
    const QString sql[2] = {joinUpdate(1), joinUpdate(2)};
    int round = 0;
    // The first pass runs sql[1], the round 2 text. After ten passes the round 1 text was last, so
    // the next repetition again begins with a real change.
    for (auto _ : state)
        exec(sql[++round % 2]);
}

void BM_Reference_SetBasedUpdateCase(benchmark::State &state)
{
    const QString sql[2] = {caseUpdate(1), caseUpdate(2)};
    int round = 0;
    for (auto _ : state)
        exec(sql[++round % 2]);
}

void BM_ApplyUpdatedRows(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    pel::Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM benchitem WHERE documentid = %1 ORDER BY benchitemid").arg(kUpdateDoc));
    q.setCachedUpdates(true);
    q.open();
    // The first pass raises this to 3, which gives qty 30 to 36, clear of what the reference
    // statements leave behind.
    int round = 2;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        int i = 0;
        // The rows come ordered by key, so i pairs with key 100001 + i just as in the reference
        // statements.
        for (q.first(); !q.eof(); q.next(), ++i) {
            q.edit();
            q.fieldByName(QStringLiteral("qty")).setAsFloat(round * 10 + i % 7);
            q.fieldByName(QStringLiteral("note")).setAsString(note(round, i));
            q.post();
        }
        torvane::test::StatementCounter counter(g_db->connection());
        state.ResumeTiming();
        q.applyUpdates();
        state.PauseTiming();
        state.counters["statements"] = double(counter.count());
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Reference_MultiRowInsert)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyAppendedRows)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Reference_SetBasedUpdateJoin)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Reference_SetBasedUpdateCase)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyUpdatedRows)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    torvane::test::TestDatabase db(QStringLiteral("bench_batched"));
    g_db = &db;
    db.exec(QStringLiteral(
        "CREATE TABLE benchitem (benchitemid INT AUTO_INCREMENT PRIMARY KEY, documentid INT NOT NULL, code VARCHAR(20), "
        "name VARCHAR(80), qty DECIMAL(14,4) NOT NULL DEFAULT 0, price DECIMAL(14,4), amount DOUBLE, made DATE, note VARCHAR(200), "
        "KEY (documentid)) ENGINE=InnoDB"));
    // Other documents' items around the ones written.
    db.exec(QStringLiteral("INSERT INTO benchitem (benchitemid, documentid, code, name, qty, price, amount, made, note) "
                           "SELECT seq, 1000 + seq DIV 20, CONCAT('A', seq), CONCAT('Artikal ', seq), seq % 9, seq / 7, seq, '2026-01-01', '' "
                           "FROM seq_1_to_100000"));
    // Keys 100001 to 102000 are fixed here because joinUpdate and caseUpdate compute them from
    // 100001 + i; the row count must stay equal to kRows.
    db.exec(QStringLiteral("INSERT INTO benchitem (benchitemid, documentid, code, name, qty, price, amount, made, note) "
                           "SELECT 100000 + seq, 2, CONCAT('U', seq), CONCAT('Artikal ', seq), 1, seq / 7, seq, '2026-01-01', '' "
                           "FROM seq_1_to_2000"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Cleared while db still exists; db itself is destroyed when main returns.
    g_db = nullptr;
    return 0;
}
