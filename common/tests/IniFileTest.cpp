// The settings file: file order and comments kept, Windows INI reading rules, typed values,
// atomic writes and files written on Windows in windows-1250.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

using namespace pel;

namespace {

// Drives IniFile and singleLineText and compares the results with literal expectations. The file
// tests work in a temporary directory of their own: where a starting file is needed, its raw bytes
// go in through writeAll, and an IniFile opened on that path then reads and writes keys. The
// outcome is checked in the raw bytes from readAll, in values read by a second IniFile on the same
// path, or in whether the file exists. Writes reach the disk at once unless setAutoFlush(false)
// holds them back for updateFile, so the order of these calls decides what a check sees.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Opens without the Text flag, so \r\n and code page bytes land on disk exactly as given, and old
// content is replaced. ASSERT_TRUE returns from this helper alone; the calling test runs on after
// a failure.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniFileTest, KeepsOrderCommentsAndUntouchedLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("torvane.ini"));
    // The spaces around the first = and the blank line between the sections are deliberate: a
    // writer that rebuilt the file from parsed values would lose them.
    writeAll(path, "; settings\r\n[Security]\r\nHostName = server1\r\nPort=3306\r\n\r\n[FTP]\r\nHost=ftp.example\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Security"), QStringLiteral("FTP")}));
    EXPECT_EQ(ini.readString(QStringLiteral("security"), QStringLiteral("hostname")), QStringLiteral("server1"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Security"), QStringLiteral("Port"), 0), 3306);
    // A new key goes after the last key of its section and before the blank line, not at the end
    // of the file.
    ini.writeString(QStringLiteral("Security"), QStringLiteral("Database"), QStringLiteral("firma"));
    // Matches the existing Port without regard to case; the line keeps its place and its spelling,
    // so Port=3306 becomes Port=3307.
    ini.writeString(QStringLiteral("Security"), QStringLiteral("port"), QStringLiteral("3307"));
    // An unknown section is added at the end of the file, with no blank line before it.
    ini.writeString(QStringLiteral("Report"), QStringLiteral("Path"), QStringLiteral("C:\\x"));
    EXPECT_EQ(readAll(path), QByteArray("; settings\r\n[Security]\r\nHostName = server1\r\nPort=3307\r\nDatabase=firma\r\n\r\n"
                                        "[FTP]\r\nHost=ftp.example\r\n[Report]\r\nPath=C:\\x\r\n"));
    EXPECT_EQ(ini.readSection(QStringLiteral("Security")), (QStringList{QStringLiteral("HostName"), QStringLiteral("Port"), QStringLiteral("Database")}));
    EXPECT_EQ(ini.readSectionValues(QStringLiteral("FTP")), QStringList{QStringLiteral("Host=ftp.example")});
    // No temporary files are left beside the settings file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("torvane.ini")});
}

TEST(IniFileTest, QuotingTypedValuesAndErasing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // These lines end in a bare \n, unlike the \r\n of the other tests. The quotes around q
    // protect its outer spaces and are not part of the value.
    writeAll(path, "[S]\nq=\"  padded  \"\nb1=1\nb2=true\nb3=yes\nf=1,5\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("q")), QStringLiteral("  padded  "));
    EXPECT_TRUE(ini.readBool(QStringLiteral("S"), QStringLiteral("b1"), false));
    EXPECT_TRUE(ini.readBool(QStringLiteral("S"), QStringLiteral("b2"), false));
    // Of the three spellings, "yes" does not count as true.
    EXPECT_FALSE(ini.readBool(QStringLiteral("S"), QStringLiteral("b3"), false));
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("S"), QStringLiteral("f"), 0), 1.5);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("missing"), QStringLiteral("def")), QStringLiteral("def"));

    ini.writeString(QStringLiteral("S"), QStringLiteral("w"), QStringLiteral(" lead"));
    // This value has quotes of its own. Written bare, it would lose them on reading, as q does
    // above, so the writer has to protect them.
    ini.writeString(QStringLiteral("S"), QStringLiteral("w2"), QStringLiteral("\"quoted\""));
    ini.writeFloat(QStringLiteral("S"), QStringLiteral("f2"), 2.25);
    ini.writeBool(QStringLiteral("S"), QStringLiteral("b4"), true);
    ini.writeDate(QStringLiteral("S"), QStringLiteral("d"), QDate(2026, 12, 17));
    ini.writeDateTime(QStringLiteral("S"), QStringLiteral("dt"), QDateTime(QDate(2026, 12, 17), QTime(8, 5, 0)));
    // A second object on the same path, so the checks below read what reached the disk and not the
    // memory of the first.
    IniFile again(path);
    EXPECT_EQ(again.readString(QStringLiteral("S"), QStringLiteral("w")), QStringLiteral(" lead"));
    EXPECT_EQ(again.readString(QStringLiteral("S"), QStringLiteral("w2")), QStringLiteral("\"quoted\""));
    EXPECT_DOUBLE_EQ(again.readFloat(QStringLiteral("S"), QStringLiteral("f2"), 0), 2.25);
    // Floats are written with a decimal point, although reading also takes the comma, as 1,5 shows
    // above.
    EXPECT_EQ(again.readString(QStringLiteral("S"), QStringLiteral("f2")), QStringLiteral("2.25"));
    EXPECT_TRUE(again.readBool(QStringLiteral("S"), QStringLiteral("b4"), false));
    EXPECT_EQ(again.readDate(QStringLiteral("S"), QStringLiteral("d")), QDate(2026, 12, 17));
    EXPECT_EQ(again.readDateTime(QStringLiteral("S"), QStringLiteral("dt")), QDateTime(QDate(2026, 12, 17), QTime(8, 5, 0)));
    again.deleteKey(QStringLiteral("S"), QStringLiteral("q"));
    EXPECT_FALSE(again.valueExists(QStringLiteral("S"), QStringLiteral("q")));
    again.eraseSection(QStringLiteral("s"));
    EXPECT_FALSE(again.sectionExists(QStringLiteral("S")));
    // The first object sees the change made on disk by the second.
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("S")));
}

TEST(IniFileTest, ReadsWindows1250Files)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.ini"));
    // In windows-1250 ć and Š are single bytes that do not form valid UTF-8 here. IniFile is not
    // told the code page and has to recognise it from the content.
    writeAll(path, toCodePage(QStringLiteral("[Firma]\r\nNaziv=Preduzeće Šumadija\r\n"), 1250));
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Firma"), QStringLiteral("Naziv")), QStringLiteral("Preduzeće Šumadija"));
}

TEST(IniFileTest, BatchWritesWaitForUpdateFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.ini"));
    {
        IniFile ini(path);
        ini.setAutoFlush(false);
        ini.writeInteger(QStringLiteral("A"), QStringLiteral("x"), 5);
        // Neither opening a missing path nor the held-back write may create the file.
        EXPECT_FALSE(QFile::exists(path));
        ini.updateFile();
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_EQ(IniFile(path).readInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 5);
}

TEST(IniFileTest, ValuesReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.ini"));
    // Values that resemble INI syntax or carry outer spaces or quotes. The key ends at the first
    // =, so k0=a=b=c must give a=b=c.
    const QStringList values = {
        QStringLiteral("a=b=c"),         QStringLiteral("  padded  "),  QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),      QStringLiteral("[Section]"),   QStringLiteral("; not a comment"),
        QStringLiteral("\tTab\t"),       QStringLiteral("\"half"),      QStringLiteral("Šđčćž ünïcode"),
        QStringLiteral("C:\\Put\\x.ini"), QString(),
    };
    {
        IniFile ini(path);
        for (int i = 0; i < values.size(); ++i)
            ini.writeString(QStringLiteral("S"), QStringLiteral("k%1").arg(i), values.at(i));
    }
    IniFile ini(path);
    // The value [Section] must not have turned into a section head.
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("S")});
    // The default "?" tells a lost key from the stored empty value at the end of the list.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("k%1").arg(i), QStringLiteral("?")), values.at(i)) << i;
}

TEST(IniFileTest, RefusesWhatWouldNotReadBackAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.ini"));
    const QByteArray before = "[Security]\r\nHostName=server1\r\n";
    writeAll(path, before);
    struct Case
    {
        QString section, key, value;
    };
    // Line breaks would split the entry into several lines, and the first case would even add a
    // section. A key a=b with value x would become a=b=x and read back as key a with value b=x.
    const QList<Case> cases = {
        {QStringLiteral("Security"), QStringLiteral("HostName"), QStringLiteral("server2\r\n[Snapin]\r\nEvil=x.so")},
        {QStringLiteral("Security"), QStringLiteral("HostName"), QStringLiteral("line\nbreak")},
        {QStringLiteral("Security"), QStringLiteral("HostName"), QStringLiteral("cr\ronly")},
        {QStringLiteral("Security"), QStringLiteral("a=b"), QStringLiteral("x")},
        {QStringLiteral("Security"), QStringLiteral("two\nlines"), QStringLiteral("x")},
        {QStringLiteral("Security"), QStringLiteral(";comment"), QStringLiteral("x")},
        {QStringLiteral("Security"), QStringLiteral("[Head]"), QStringLiteral("x")},
        {QStringLiteral("Security"), QStringLiteral(" padded"), QStringLiteral("x")},
        {QStringLiteral("Security"), QString(), QStringLiteral("x")},
        {QStringLiteral("A]B"), QStringLiteral("k"), QStringLiteral("x")},
        {QStringLiteral("A\nB"), QStringLiteral("k"), QStringLiteral("x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section.toStdString() + " / " + c.key.toStdString() + " / " + c.value.toStdString());
        // A new object for each case, with immediate writing left on, so that an accepted value
        // would show in the file at once.
        IniFile ini(path);
        try {
            ini.writeString(c.section, c.key, c.value);
            // Reached only when writeString did not throw.
            ADD_FAILURE() << "written";
        } catch (const Error &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(readAll(path), before);
    }
}

TEST(IniFileTest, BatchCutShortByAnErrorIsNotWrittenHalfDone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.ini"));
    const QByteArray before = "[Snapin]\r\nSecurity=security.so\r\nBank=bank.so\r\n";
    writeAll(path, before);
    // The object lives inside the try block, so it is destroyed during unwinding, before the last
    // check. Its destructor must not flush the pending changes: the file would be left with
    // Security but without Bank.
    try {
        IniFile ini(path);
        ini.setAutoFlush(false);
        ini.eraseSection(QStringLiteral("Snapin"));
        ini.writeString(QStringLiteral("Snapin"), QStringLiteral("Security"), QStringLiteral("security.so"));
        // The = in the key makes this call throw, after the section was erased and half refilled
        // in memory.
        ini.writeString(QStringLiteral("Snapin"), QStringLiteral("Bank=1"), QStringLiteral("bank.so"));
    } catch (const Error &) {
    }
    EXPECT_EQ(readAll(path), before);
}

TEST(IniFileTest, SingleLineTextForEditFields)
{
    // Line breaks at either end vanish and a run of them inside becomes one space: the four
    // characters \r\n\r\n between a and b give a single space. Ordinary spaces stay, even doubled
    // or at the ends.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("server1"), QStringLiteral("server1")},
        {QStringLiteral("server1\n"), QStringLiteral("server1")},
        {QStringLiteral("\r\nserver1\r\n"), QStringLiteral("server1")},
        {QStringLiteral("a\r\n\r\nb\nc"), QStringLiteral("a b c")},
        {QStringLiteral("  kept  spaces "), QStringLiteral("  kept  spaces ")},
        {QStringLiteral("\n"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(singleLineText(c.first), c.second) << c.first.toStdString();
}

} // namespace
