// A second ./run against the program alone, in the same run: from process start to the console
// window shown. The run command works on a program folder of copies, a private data folder and
// its own server on a free port; its first run (build check, set-up) happens before the timing,
// so every timed run is a later one: package check, build check, server question, settings.
//
// Run: build/bin/bench_RunCommandStart (QT_QPA_PLATFORM=offscreen is set for the children).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "TestDatabase.h"

namespace {

struct Setup
{
    QTemporaryDir dir;
    QString build;
    QString run;
    QProcessEnvironment env;
    bool ok = false;
    ~Setup()
    {
        if (!ok)
            return;
        QProcess stop;
        stop.setProcessEnvironment(env);
        stop.start(run, {QStringLiteral("--stop")});
        stop.waitForFinished(60000);
    }
};

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

Setup &setup()
{
    static Setup s;
    static bool done = false;
    if (done)
        return s;
    done = true;
    const QDir bin(QCoreApplication::applicationDirPath());
    s.run = torvane::test::sourceDir() + QStringLiteral("/run");
    if (!bin.exists(QStringLiteral("torvane")) || !QFile::exists(s.run)) {
        std::fprintf(stderr, "torvane or the run command not found\n");
        return s;
    }
    s.build = s.dir.filePath(QStringLiteral("build"));
    QDir().mkpath(s.build + QStringLiteral("/bin"));
    for (const QFileInfo &f : bin.entryInfoList({"torvane", "*.so"}, QDir::Files))
        if (!QFile::copy(f.absoluteFilePath(), s.build + QStringLiteral("/bin/") + f.fileName()))
            return s;
    QFile::setPermissions(s.build + QStringLiteral("/bin/torvane"), QFile::permissions(bin.absoluteFilePath("torvane")));
    // The copies are the build: its stamp says it is up to date.
    QFile stamp(s.build + QStringLiteral("/.run-stamp"));
    stamp.open(QIODevice::WriteOnly);
    stamp.write("Release SANITIZE=OFF TESTS=OFF BENCH=OFF\n");
    stamp.close();
    stamp.open(QIODevice::ReadWrite);
    stamp.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    stamp.close();

    s.env = QProcessEnvironment::systemEnvironment();
    s.env.insert("QT_QPA_PLATFORM", "offscreen");
    s.env.insert("ASAN_OPTIONS", "detect_leaks=0");
    s.env.insert("TORVANE_BUILD", s.build);
    s.env.insert("XDG_DATA_HOME", s.dir.filePath(QStringLiteral("d")));
    s.env.insert("XDG_CACHE_HOME", s.dir.filePath(QStringLiteral("k")));
    s.env.insert("XDG_CONFIG_HOME", s.dir.filePath(QStringLiteral("c")));
    s.env.insert("TORVANE_DB_PORT", QString::number(freePort()));
    s.env.remove("TORVANE_DB_NAME");
    QProcess first;
    first.setProcessEnvironment(s.env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(s.run, {QStringLiteral("--startup-probe")});
    first.waitForFinished(600000);
    if (first.exitCode() != 0) {
        std::fprintf(stderr, "the first run failed:\n%s\n", first.readAll().constData());
        return s;
    }
    s.ok = true;
    return s;
}

void timeStart(benchmark::State &state, bool throughRun)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    const QString program = throughRun ? s.run : s.build + QStringLiteral("/bin/torvane");
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(s.env);
        p.setWorkingDirectory(QDir::tempPath());
        QElapsedTimer timer;
        timer.start();
        p.start(program, {QStringLiteral("--startup-probe")});
        bool shown = false;
        while (!shown && p.waitForReadyRead(20000))
            shown = p.readAllStandardOutput().contains("shown");
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!shown) {
            p.kill();
            p.waitForFinished();
            state.SkipWithError("the console window was not shown");
            return;
        }
        state.SetIterationTime(seconds);
        p.waitForFinished(10000);
    }
}

// The reference: the program alone, on the same program folder and settings.
void BM_ProgramStart(benchmark::State &state)
{
    timeStart(state, false);
}

void BM_SecondRun(benchmark::State &state)
{
    timeStart(state, true);
}

BENCHMARK(BM_ProgramStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SecondRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
