// The version text read from a file's bytes, and the about box that lists it per file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "FileVersion.h"
#include "IntroForm.h"
#include "ShellTestSupport.h"

TEST(FileVersion, ReadsTheMarkerWithoutLoadingTheFile)
{
    const QString package = QDir(shelltest::binFolder()).absoluteFilePath("shelltest_alfa.so");
    const QString version = GetFileVersionString(package);
    // Four dot-separated numbers are required, and the common library must carry the same version
    // as the package.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch()) << version.toStdString();
    EXPECT_EQ(GetFileVersionString(QDir(shelltest::binFolder()).absoluteFilePath("libpelcommon.so")), version);

    QTemporaryDir dir;
    // Content with zero bytes inside states its length, because a QByteArray made from a literal
    // alone stops at the first zero. For "garbage.bin" that is 21 marker bytes, 3 letters and the
    // zero: 25. The literal's own final zero is not part of the array, so "unterminated.bin"
    // really lacks the closing byte and yields nothing.
    struct Case
    {
        const char *name;
        QByteArray content;
        QString expected;
    } cases[] = {
        {"plain.txt", QByteArray("no version here"), QString()},
        {"empty.bin", QByteArray(), QString()},
        // A bare marker (as in a string table) is passed over for the real one.
        {"two.bin", QByteArray("TORVANE-FILE-VERSION:\0xxTORVANE-FILE-VERSION:2.3.4.5\0tail", 54), "2.3.4.5"},
        {"garbage.bin", QByteArray("TORVANE-FILE-VERSION:abc\0", 25), QString()},
        {"unterminated.bin", QByteArray("TORVANE-FILE-VERSION:1.2"), QString()},
    };
    for (const Case &c : cases) {
        QFile f(dir.filePath(c.name));
        f.open(QIODevice::WriteOnly);
        f.write(c.content);
        // Closing flushes the buffered bytes before the file is read by name.
        f.close();
        EXPECT_EQ(GetFileVersionString(f.fileName()), c.expected) << c.name;
    }
    EXPECT_EQ(GetFileVersionString(dir.filePath("missing.so")), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(GetFileVersionString(QString()), QStringLiteral("0.0.0.0"));
}

TEST(IntroForm, ListsProgramLibrariesAndEveryPackageWithVersions)
{
    shelltest::ShellEnvironment env;
    env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so", "Nema=nema.so", "[Wizard]", "Štampanje tabele=shelltest_wizard.so"});
    shell::TIntroForm form;
    EXPECT_EQ(form.size(), QSize(560, 315));
    form.FillFileList();
    // Six rows: the program, two libraries, two [Snapin] packages and one [Wizard] package. The
    // assertion stops the test before the loop could use a null item.
    ASSERT_EQ(form.FileList->topLevelItemCount(), 6);
    QStringList names;
    for (int i = 0; i < 6; ++i)
        names << form.FileList->topLevelItem(i)->text(0);
    // Row 0 is left out of the comparison; the rest must keep this order.
    EXPECT_EQ(names.mid(1), QStringList({"libpelcommon.so", "libpelreport.so", "shelltest_alfa.so", "nema.so",
                                         "shelltest_wizard.so"}));
    // A package whose file is missing keeps its row, with this text in the version column.
    EXPECT_EQ(form.FileList->topLevelItem(4)->text(1), QStringLiteral("<not found>"));
    EXPECT_FALSE(form.FileList->topLevelItem(3)->text(1).isEmpty());
    EXPECT_EQ(form.FileList->topLevelItem(3)->text(2), QDir(shelltest::binFolder()).absoluteFilePath("shelltest_alfa.so"));
    EXPECT_EQ(form.FileList->headerItem()->text(0), QStringLiteral("Datoteka"));
    EXPECT_EQ(form.FileList->headerItem()->text(1), QStringLiteral("Verzija"));
    EXPECT_EQ(form.FileList->headerItem()->text(2), QStringLiteral("Putanja"));
}
