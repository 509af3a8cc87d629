// The path setter, run as the installation runs it: the program on real files.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "PathSetter.h"

namespace {

// Without TORVANE_BIN_DIR the folder is empty and the name is looked up relative to the current
// one.
QString program()
{
    return QDir(qEnvironmentVariable("TORVANE_BIN_DIR")).filePath(QStringLiteral("inipathset"));
}

struct RunResult
{
    int exitCode = -1;
    QByteArray out;
};

// Joins standard output and error, so an empty out means the program printed nothing at all.
RunResult run(const QStringList &args)
{
    QProcess p;
    p.start(program(), args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError()};
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper; the
// calling test runs on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

TEST(PathSetter, RewritesByteExact)
{
    struct Case
    {
        const char *what;
        QByteArray in;
        QByteArray out;
    };
    // In the LF CR case the LF ends "a", and the CR, with no LF after it, ends an empty line. The
    // bytes 8a 9e are not valid UTF-8, so any decoding on the way would change them.
    const QList<Case> cases = {
        {"placeholder on several lines and twice on one",
         "[Report]\r\nPath={%path%}\\report\r\nLog={%path%}\\a;{%path%}\\b\r\n",
         "[Report]\r\nPath=/opt/torvane\\report\r\nLog=/opt/torvane\\a;/opt/torvane\\b\r\n"},
        {"no placeholder: only the line ends change, the last line gets one",
         "a\nb\rc\r\n\r\nlast", "a\r\nb\r\nc\r\n\r\nlast\r\n"},
        {"capitals are not the placeholder", "X={%PATH%}\n", "X={%PATH%}\r\n"},
        {"LF CR is two line ends", "a\n\rb", "a\r\n\r\nb\r\n"},
        {"empty file stays empty", "", ""},
        {"single-byte text passes untouched", "Naziv=\x8a\x9e{%path%}\r\n", "Naziv=\x8a\x9e/opt/torvane\r\n"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same file serves every case; writeFile truncates it, so nothing of the case before
        // remains.
        const QString file = dir.filePath(QStringLiteral("torvane.ini"));
        writeFile(file, c.in);
        const RunResult r = run({QStringLiteral("/opt/torvane"), file});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(readAll(file), c.out);
    }
}

TEST(PathSetter, MissingFileOrArgumentDoesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("torvane.ini"));
    const RunResult missing = run({QStringLiteral("/opt/torvane"), file});
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_FALSE(QFile::exists(file));

    // With one argument the file is the empty text: nothing is touched, wherever the program runs.
    writeFile(file, "P={%path%}\n");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The only argument is taken as the path, which leaves the file name empty.
    p.start(program(), {file});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(readAll(file), "P={%path%}\n");
}

TEST(PathSetter, FileThatCannotBeReadIsReportedAndKept)
{
    // Permission bits do not stop root from reading, so the expected error would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("locked.ini"));
    writeFile(file, "P={%path%}\n");
    // Looking up the file's status still works without read permission, so it is the opening that
    // fails, not the check for a missing file.
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    const RunResult r = run({QStringLiteral("/opt/torvane"), file});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("locked.ini")) << r.out.toStdString();
    // Read permission has to come back first, or readAll would return its marker.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(file), "P={%path%}\n");
}

TEST(PathSetter, KeepsPermissionsAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("torvane.ini"));
    writeFile(file, "P={%path%}");
    ::chmod(QFile::encodeName(file).constData(), 0640);
    std::string error;
    // Calls the function directly instead of the program, so the error text is at hand if it
    // fails.
    ASSERT_TRUE(inipathset::RewriteFile(file.toStdString(), "C:\\Torvane", error)) << error;
    EXPECT_EQ(readAll(file), "P=C:\\Torvane\r\n");
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // mkstemp creates its file with mode 0600, so 0640 here shows that the mode was carried over
    // before the rename.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A leftover temporary file would be listed, as its name starts with torvane.ini and is not
    // hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("torvane.ini")});
}
