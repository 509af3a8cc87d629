// FTP transfers on loopback against the test server (scripts/test-services/ftp.sh): a 100 MB
// download by the data module next to the curl program fetching the same file in the same run,
// and how long Cancel takes to stop a running download.
//
// Uses TORVANE_TEST_FTP_* when set (./test style); otherwise starts the server itself (root only).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "exchange/FTPDMUnit.h"
#include "exchange/FTPPBAR.h"
#include "platform/Dialogs.h"

namespace {

constexpr qint64 kFileSize = 100LL * 1024 * 1024;

struct Server
{
    QString host, user, password, root, caFile;
    QString scriptWork; // set when this program started the server
};

Server g_server;
// Relative to the server's root and used on both sides: as the local directory to place the file
// in and as the remote directory to fetch it from. The root must therefore be reachable on this
// machine.
QString g_remoteDir = QStringLiteral("bench");
QString g_scriptPath;

// Finds or starts the server and puts the test file under its root. Returns false when no host or
// root is known afterwards, which is also how a script that printed no settings shows up.
bool startServer()
{
    g_server.host = qEnvironmentVariable("TORVANE_TEST_FTP_HOST");
    if (g_server.host.isEmpty()) {
        QString source = qEnvironmentVariable("TORVANE_SOURCE_DIR");
        if (source.isEmpty())
            source = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../.."));
        g_scriptPath = QDir(source).absoluteFilePath(QStringLiteral("scripts/test-services/ftp.sh"));
        // Static, so that the directory lasts until the program exits; the server goes on using it
        // after this function has returned.
        static QTemporaryDir work(QDir::tempPath() + QStringLiteral("/torvane-bench-XXXXXX"));
        g_server.scriptWork = work.path();
        QProcess p;
        p.start(QStringLiteral("bash"), {g_scriptPath, QStringLiteral("start"), work.path()});
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The script prints its settings as shell exports. A line "export NAME=value" yields NAME
        // and value, and putting them in this process's environment lets the reads below serve
        // both cases. Multiline mode makes ^ and $ match at each line.
        static const QRegularExpression line(QStringLiteral("^export (\\w+)=(.*)$"), QRegularExpression::MultilineOption);
        auto it = line.globalMatch(out);
        while (it.hasNext()) {
            const auto m = it.next();
            qputenv(m.captured(1).toLatin1().constData(), m.captured(2).toUtf8());
        }
        g_server.host = qEnvironmentVariable("TORVANE_TEST_FTP_HOST");
    }
    g_server.user = qEnvironmentVariable("TORVANE_TEST_FTP_USER");
    g_server.password = qEnvironmentVariable("TORVANE_TEST_FTP_PASSWORD");
    g_server.root = qEnvironmentVariable("TORVANE_TEST_FTP_ROOT");
    g_server.caFile = qEnvironmentVariable("TORVANE_TEST_FTP_CAFILE");
    if (g_server.host.isEmpty() || g_server.root.isEmpty())
        return false;
    const QString dir = QDir(g_server.root).filePath(g_remoteDir);
    QDir().mkpath(dir);
    // Qt's flags are hexadecimal digits, one each for owner, current user, group and others; 7 is
    // read, write and enter. The server's account can differ from the one that made the directory.
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    QFile big(QDir(dir).filePath(QStringLiteral("big.bin")));
    // A file of the right size from an earlier run is kept; a missing one has size 0 and is
    // written.
    if (big.size() != kFileSize && big.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char((i * 131) & 0xff);
        // 100 chunks of 1 MiB come to kFileSize exactly. A size that is no multiple of the chunk
        // would overshoot and fail the size checks.
        for (qint64 written = 0; written < kFileSize; written += chunk.size())
            big.write(chunk);
        big.close();
    }
    return true;
}

// scriptWork is empty for a server given from outside, which is left running.
void stopServer()
{
    if (!g_server.scriptWork.isEmpty())
        QProcess::execute(QStringLiteral("bash"), {g_scriptPath, QStringLiteral("stop"), g_server.scriptWork});
}

void configure(TFTPDM &dm)
{
    dm.SetCAFile(g_server.caFile);
    dm.FTPConfiguration(g_server.host, g_server.user, g_server.password, true, ttBinary, nullptr, g_remoteDir);
}

// One download by the data module, under its progress dialog; seconds, or -1 on failure.
double downloadWithDataModule(const QString &into)
{
    TFTPDM dm;
    configure(dm);
    QElapsedTimer clock;
    clock.start();
    const bool ok = dm.FTPDownload(into, QStringLiteral("big.bin"));
    const double seconds = clock.nsecsElapsed() / 1e9;
    return ok && QFileInfo(QDir(into).filePath(QStringLiteral("big.bin"))).size() == kFileSize ? seconds : -1;
}

// The same file fetched by the curl program, explicit TLS as the data module uses it.
double downloadWithCurl(const QString &into)
{
    QProcess curl;
    const QString url = QStringLiteral("ftp://%1/%2/big.bin").arg(g_server.host, g_remoteDir);
    // "-K -" makes curl read further options from standard input, where the account is written
    // below.
    QStringList args{QStringLiteral("-sS"), QStringLiteral("--ssl"), QStringLiteral("-K"), QStringLiteral("-"),
                     QStringLiteral("-o"), QDir(into).filePath(QStringLiteral("curl.bin")), url};
    if (!g_server.caFile.isEmpty())
        args << QStringLiteral("--cacert") << g_server.caFile;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), args);
    // The account goes in on standard input, not on the command line.
    curl.write(QStringLiteral("user = \"%1:%2\"\n").arg(g_server.user, g_server.password).toUtf8());
    // curl reads these options until end of input, so without the close it would go on waiting.
    curl.closeWriteChannel();
    curl.waitForFinished(300000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const bool ok = curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0
                 && QFileInfo(QDir(into).filePath(QStringLiteral("curl.bin"))).size() == kFileSize;
    return ok ? seconds : -1;
}

void BM_Download100MB(benchmark::State &state)
{
    QTemporaryDir into;
    double ours = 0, theirs = 0;
    int runs = 0;
    for (auto _ : state) {
        const double a = downloadWithDataModule(into.path());
        const double b = downloadWithCurl(into.path());
        if (a < 0 || b < 0) {
            state.SkipWithError("download failed");
            return;
        }
        // The reported time is the data module's alone; curl runs in the same loop and appears in
        // the counters.
        state.SetIterationTime(a);
        ours += a;
        theirs += b;
        ++runs;
    }
    if (runs > 0) {
        state.counters["tftpdm_ms"] = ours / runs * 1000;
        state.counters["curl_ms"] = theirs / runs * 1000;
        // Above 1 the data module is slower: 6 s in total against 5 s gives 1.2.
        state.counters["ratio"] = ours / theirs;
        state.counters["tftpdm_MBps"] = 100.0 * runs / ours;
    }
}
BENCHMARK(BM_Download100MB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// From the click on Cancel until the download has returned (error box answered at once).
void BM_CancelLatency(benchmark::State &state)
{
    const qint64 rate = state.range(0) * 1024 * 1024;
    QTemporaryDir into;
    double worst = 0;
    for (auto _ : state) {
        TFTPDM dm;
        configure(dm);
        dm.SetSpeedLimit(rate);
        QElapsedTimer sinceClick;
        auto *timer = new QTimer;
        timer->setInterval(5);
        QElapsedTimer running;
        // FTPDownload blocks below, so the click has to come from a timer served while its dialog
        // is up. Ticks do nothing until the dialog reports running; the first such tick starts the
        // running clock, and at least 100 ms later the click falls within the transfer, not its
        // start.
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            TFTPProgressDialog *d = TFTPProgressDialog::current();
            if (!d || !d->running())
                return;
            if (!running.isValid())
                running.start();
            if (running.elapsed() >= 100) {
                timer->stop();
                timer->deleteLater();
                // Started before the click, since click() runs directly connected slots before it
                // returns.
                sinceClick.start();
                d->CancelButton->click();
            }
        });
        timer->start();
        const bool ok = dm.FTPDownload(into.path(), QStringLiteral("big.bin"));
        // A download that succeeded, or one that ended before the click, gives no latency to
        // report.
        if (ok || !sinceClick.isValid()) {
            state.SkipWithError("the download was not cancelled");
            return;
        }
        const double seconds = sinceClick.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        worst = qMax(worst, seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_CancelLatency)->Arg(0)->Arg(20)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication, which picks its platform plugin when constructed. A
    // value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    if (!startServer()) {
        std::fprintf(stderr, "No FTP server: set TORVANE_TEST_FTP_* or run as root to start one.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    stopServer();
    return 0;
}
