// From process start to the console window shown, with every snap-in package of the build that
// hands out a factory loaded. The program, its libraries and packages are copied into a
// temporary folder with a settings file of their own, so the build's torvane.ini is untouched.
//
// Run: build/bin/bench_ConsoleStartup (QT_QPA_PLATFORM=offscreen is set for the child).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "plugin/ISnapinFactory.h"
#include "plugin/PackageLibrary.h"

namespace {

struct Setup
{
    QTemporaryDir dir;
    QStringList packages;
    bool ok = false;
};

Setup &setup()
{
    static Setup s;
    static bool done = false;
    if (done)
        return s;
    done = true;
    const QDir bin(QCoreApplication::applicationDirPath());
    if (!bin.exists(QStringLiteral("torvane"))) {
        std::fprintf(stderr, "torvane not found beside the benchmark\n");
        return s;
    }
    // The delivery's snap-in packages (and the demonstration package while modules are still
    // being built); a package whose entry hands out nothing is left out, as the console would
    // stop on it with an error box.
    const QStringList candidates = {"document", "product", "partner", "bank", "vat", "crm", "security", "help", "demopackage"};
    QString ini = QStringLiteral("[Snapin]\r\n");
    QStringList names;
    for (const QString &c : candidates) {
        const QString file = bin.absoluteFilePath(c + QStringLiteral(".so"));
        if (!QFile::exists(file))
            continue;
        pel::PackageLibrary library(file);
        if (!library.load() || !library.snapinFactory())
            continue;
        ini += c + QStringLiteral("=") + c + QStringLiteral(".so\r\n");
        names << c;
        s.packages << c;
    }
    ini += QStringLiteral("[VisibleSnapins]\r\nNames=;") + names.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const QFileInfo &f : bin.entryInfoList({"torvane", "*.so"}, QDir::Files))
        if (!QFile::copy(f.absoluteFilePath(), s.dir.filePath(f.fileName())))
            return s;
    QFile::setPermissions(s.dir.filePath("torvane"), QFile::permissions(bin.absoluteFilePath("torvane")));
    QFile out(s.dir.filePath("torvane.ini"));
    out.open(QIODevice::WriteOnly);
    out.write(ini.toUtf8());
    s.ok = true;
    std::fprintf(stderr, "packages loaded: %s\n", qPrintable(s.packages.join(QStringLiteral(", "))));
    return s;
}

void BM_ConsoleStartup(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "sr_RS.UTF-8@latin");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QDir::tempPath());
        QElapsedTimer timer;
        timer.start();
        p.start(s.dir.filePath("torvane"), {"--startup-probe"});
        bool shown = false;
        while (!shown && p.waitForReadyRead(10000))
            shown = p.readAllStandardOutput().contains("shown");
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!shown) {
            p.kill();
            p.waitForFinished();
            state.SkipWithError("the console window was not shown (an error box?)");
            return;
        }
        state.SetIterationTime(seconds);
        p.waitForFinished(10000);
    }
    state.counters["packages"] = s.packages.size();
}

BENCHMARK(BM_ConsoleStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
