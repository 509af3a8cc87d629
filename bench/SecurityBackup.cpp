// Backup of a database with 1,000,000 document items: the suite's compressed backup against
// "mariadb-dump | gzip -1" of the same database, both in the same run. The backup must take at
// most 1.5 times the pipeline's wall time.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "DBDumping.h"
#include "TestDatabase.h"

namespace {

// Both pointers refer to objects owned by main, which sets them before the benchmarks run and
// clears them afterwards.
torvane::test::TestDatabase *g_db = nullptr;
QTemporaryDir *g_dir = nullptr;

// The items refer to documents 1 to 10,000 and products 1 to 1,000 by number, which relies on the
// new tables numbering their rows from 1. Each document gets 100 items. Item 1 goes to document 2
// with product 2, quantity 2 and price 101, so its value is 202.
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO product (name, code) SELECT CONCAT('Artikal ', seq), seq FROM seq_1_to_1000"));
    db.exec(QStringLiteral("INSERT INTO document (documenttype, number) SELECT 'R', CONCAT(seq, '/26') FROM seq_1_to_10000"));
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price, taxvalue, itemvalue) "
                           "SELECT seq % 10000 + 1, seq % 50, seq % 1000 + 1, CONCAT('Artikal ', seq % 1000 + 1), "
                           "seq % 7 + 1, 100 + seq % 997, 20, (seq % 7 + 1) * (100 + seq % 997) FROM seq_1_to_1000000"));
}

// Points the backup at the same server and database that dumpGzip reads, so both sides handle the
// same data.
pel::ConnectionParams params()
{
    pel::ConnectionParams p;
    p.socket = torvane::test::server().socket;
    p.host = QStringLiteral("localhost");
    p.user = torvane::test::server().user;
    p.password = torvane::test::server().password;
    p.database = g_db->name();
    return p;
}

// The baseline: the two tools joined by a pipe, without a shell.
bool dumpGzip(const QString &target)
{
    QProcess dump, gzip;
    dump.setProgram(security::DumpTool());
    // --no-defaults has to stay the first argument, since the MariaDB tools accept it only there;
    // it keeps option files on the machine from changing the baseline.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + torvane::test::server().socket,
                     QStringLiteral("--user=") + torvane::test::server().user, QStringLiteral("--opt"),
                     QStringLiteral("--add-locks"), QStringLiteral("--add-drop-table"), QStringLiteral("--complete-insert"),
                     g_db->name()};
    dump.setArguments(args);
    // The pipe must be set up before either process starts.
    dump.setStandardOutputProcess(&gzip);
    gzip.setProgram(QStringLiteral("gzip"));
    gzip.setArguments({QStringLiteral("-1")});
    gzip.setStandardOutputFile(target);
    gzip.start();
    dump.start();
    // No time limit, as a dump of this size may take long. The dump is awaited first because gzip
    // ends when its input closes.
    dump.waitForFinished(-1);
    gzip.waitForFinished(-1);
    // Both codes are needed: if the dump stops early, gzip still packs what it received and exits
    // with 0.
    return dump.exitCode() == 0 && gzip.exitCode() == 0;
}

void BM_BackupAgainstDumpGzip(benchmark::State &state)
{
    const QString ours = g_dir->filePath(QStringLiteral("backup.pelbkp"));
    const QString theirs = g_dir->filePath(QStringLiteral("dump.sql.gz"));
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!security::CreateBackup(ours, params(), &error)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        oursTotal += t.nsecsElapsed() / 1e9;
        t.restart();
        if (!dumpGzip(theirs)) {
            state.SkipWithError("mariadb-dump | gzip -1 failed");
            break;
        }
        theirsTotal += t.nsecsElapsed() / 1e9;
    }
    const double n = double(state.iterations());
    state.counters["backup_s"] = oursTotal / n;
    state.counters["dump_gzip_s"] = theirsTotal / n;
    // A ratio of totals equals the ratio of the averages, as the number of passes cancels out: 6 s
    // against 4 s gives the limit of 1.5. The test avoids dividing by zero when no dump was
    // completed.
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
    state.counters["backup_MB"] = QFileInfo(ours).size() / 1e6;
    state.counters["gzip_MB"] = QFileInfo(theirs).size() / 1e6;
}
// Wall time is used because the baseline's work happens in child processes, whose processor time
// is not counted for this one.
BENCHMARK(BM_BackupAgainstDumpGzip)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_backup"));
    fill(*db);
    QTemporaryDir dir;
    g_db = db.get();
    g_dir = &dir;
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    g_dir = nullptr;
    return 0;
}
