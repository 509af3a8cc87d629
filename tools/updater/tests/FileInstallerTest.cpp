// A program file replaced on a disk that takes no more bytes: the working file stays as it was
// and the failure is reported (the full disk is a file-size limit on this process).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FileInstaller.h"
#include "FileSizeLimit.h"

TEST(FileInstallerTest, FullDiskKeepsTheWorkingFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("torvane"));
    const QByteArray working = "\x7f" "ELF working program";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(working);
    }
    QString error;
    bool written = true;
    {
        torvane::test::FileSizeLimit limit(64);
        written = TFileInstaller::WriteAtomically(target, QByteArray(2000, 'n'), error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), working);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("torvane")});

    // With room on the disk the new content replaces the old.
    EXPECT_TRUE(TFileInstaller::WriteAtomically(target, QByteArray(2000, 'n'), error)) << error.toStdString();
}
