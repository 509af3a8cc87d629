// Files replaced as a whole on a disk that takes no more bytes: the old file stays, the failure is
// reported, and no temporary file is left behind. The full disk is a file-size limit on this
// process.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "exchange/ExchangeXml.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

using namespace pel;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray OldContent = "[Security]\r\nHostName=server1\r\n";

struct Writer
{
    const char *name;
    std::function<bool(const QString &path)> write; // false when it reported a failure
};

bool throwsError(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &e) {
        return !e.message().isEmpty();
    }
    return false;
}

} // namespace

TEST(AtomicFileTest, FullDiskKeepsTheOldFileAndReportsTheFailure)
{
    // Every case writes less than Qt's write buffer holds: the failure shows only at the last flush.
    const QByteArray bigger(600, 'x');
    const std::vector<Writer> writers = {
        {"bytes", [&](const QString &path) { return writeFileAtomically(path, bigger); }},
        {"bytes, throwing", [&](const QString &path) { return !throwsError([&] { saveFileAtomically(path, bigger); }); }},
        {"settings file", [&](const QString &path) {
             return !throwsError([&] {
                 IniFile ini(path);
                 ini.writeString(QStringLiteral("Security"), QStringLiteral("Database"), QString(bigger));
             });
         }},
        {"settings file, batch", [&](const QString &path) {
             return !throwsError([&] {
                 IniFile ini(path);
                 ini.setAutoFlush(false);
                 ini.writeString(QStringLiteral("FTP"), QStringLiteral("Host"), QString(bigger));
                 ini.updateFile();
             });
         }},
        {"exchange file", [&](const QString &path) {
             return !throwsError([&] { saveExchangeFile(path, QStringLiteral("<?xml version=\"1.0\"?><a>") + QString(bigger) + QStringLiteral("</a>")); });
         }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target.ini"));
        writeAll(path, OldContent);
        bool ok = true;
        {
            torvane::test::FileSizeLimit limit(64);
            ok = w.write(path);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(readAll(path), OldContent);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.ini")});
    }
}

TEST(AtomicFileTest, WritesAndReplacesWhenTheDiskTakesTheBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    writeAll(path, OldContent);
    const QByteArray data(100000, 'y'); // more than one buffer
    QString reason;
    EXPECT_TRUE(writeFileAtomically(path, data, &reason)) << reason.toStdString();
    EXPECT_EQ(readAll(path), data);
    EXPECT_TRUE(writeFileAtomically(path, QByteArray(), &reason));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // A folder that does not exist is a reported failure, not a crash or a silent success.
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/out.bin")), data, &reason));
    EXPECT_FALSE(reason.isEmpty());
}
