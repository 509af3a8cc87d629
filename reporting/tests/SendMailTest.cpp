// The mail hand-off against a stand-in xdg-email that records its argument vector.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "SendMailUnit.h"

namespace {

// Puts a script named xdg-email, or an empty folder, in the way of the program search. PATH
// belongs to the whole process, so the destructor puts the old value back; each test keeps the
// object in a scope for as long as it sends mail.
struct FakeMailer {
    QTemporaryDir dir;
    // Read by the member initializer, before the constructor body changes PATH.
    QByteArray oldPath = qgetenv("PATH");
    explicit FakeMailer(int exitCode, bool install = true)
    {
        if (install) {
            QFile f(dir.filePath("xdg-email"));
            f.open(QIODevice::WriteOnly);
            // One argument goes on each line, so an argument that holds a line feed reads back as
            // two entries.
            f.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                        .arg(dir.filePath("args"))
                        .arg(exitCode)
                        .toUtf8());
            f.close();
            // Without the execute permission the script could not be started as a program.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // With the script, its folder comes before the old PATH and wins the search. Without it,
        // PATH is the empty folder alone, so an xdg-email installed on the machine is not found
        // either.
        qputenv("PATH", dir.path().toUtf8() + (install ? ":" + oldPath : QByteArray()));
    }
    ~FakeMailer() { qputenv("PATH", oldPath); }
    // Empty when the file does not exist, that is, when the script never ran. Empty lines are
    // dropped.
    QStringList args() const
    {
        QFile f(dir.filePath("args"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

}  // namespace

TEST(SendMailTest, HandsTheMailOverAsAnArgumentVector)
{
    FakeMailer m(0);
    const int rc = SendMail("Vendrel Torvane E-mail", "Poštovani,\n\rtekst; $(rm -rf /)", "", "", "", "kupac@example.com",
                            {"/tmp/a b.pdf", ""}, false);
    EXPECT_EQ(rc, 0);
    // The body was one argument and shows as two entries because of its line feed; the $(...) part
    // arrives as plain text. The empty attachment path adds nothing, or a second --attach would be
    // seen here.
    EXPECT_EQ(m.args(), QStringList({"--utf8", "--subject", "Vendrel Torvane E-mail", "--body",
                                     "Poštovani,", "\rtekst; $(rm -rf /)", "--attach", "/tmp/a b.pdf",
                                     "kupac@example.com"}));
}

TEST(SendMailTest, RefusesAddressesThatReadAsOptionsAndReportsFailures)
{
    {
        FakeMailer m(0);
        EXPECT_EQ(SendMail("s", "b", "", "", "", "--attach=/etc/passwd", {}, false), SendMailBadRecipient);
        // A whole mailto link would bring its own attach= field past the checks.
        EXPECT_EQ(SendMail("s", "b", "", "", "", "MAILTO:a@b.c?attach=/etc/passwd", {}, false), SendMailBadRecipient);
        // No argument file means that the mailer was not even started for the two refused
        // addresses.
        EXPECT_TRUE(m.args().isEmpty());
        // An empty body and recipient are left out of the arguments and are no error.
        EXPECT_EQ(SendMail("s", "", "", "", "", "", {}, false), 0);
        EXPECT_EQ(m.args(), QStringList({"--utf8", "--subject", "s"}));
    }
    {
        // The exit code of the mail program comes back as the result of SendMail.
        FakeMailer m(3);
        EXPECT_EQ(SendMail("s", "b", "", "", "", "a@b.c", {}, false), 3);
    }
    {
        FakeMailer m(0, false);
        EXPECT_EQ(SendMail("s", "b", "", "", "", "a@b.c", {}, false), SendMailNoProgram);
    }
}

TEST(SendMailTest, TempFolderBelongsToTheUserAlone)
{
    const QString dir = pel::userTempFolder();
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder would fail the S_ISDIR check.
    ASSERT_EQ(lstat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());
    // The mask covers the group and other permission bits; mode 0700 passes, 0750 does not.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(pel::userTempFolder(), dir);
}

#include <QCoreApplication>
#include <QProcess>

// Attachments wait in this process's folder for the mail program and go when the program ends.
TEST(SendMailTest, AttachmentFolderGoesWhenTheProgramEnds)
{
    // The test runs itself as a second process, and this branch is the child's part: it leaves a
    // file in its attachment folder, prints the path and ends normally.
    if (qEnvironmentVariableIsSet("TORVANE_ATTACHMENT_CHILD")) {
        const QString file = QDir(pel::mailAttachmentFolder()).filePath("Torvane.pdf");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-");
        f.close();
        printf("ATTACHMENT=%s\n", qPrintable(file));
        fflush(stdout);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable selects the child's branch above; without it the child would start a child of
    // its own.
    env.insert("TORVANE_ATTACHMENT_CHILD", "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SendMailTest.AttachmentFolderGoesWhenTheProgramEnds"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype at = out.indexOf("ATTACHMENT=");
    ASSERT_GE(at, 0) << out.toStdString();
    // The path follows the 11 characters of the marker and ends at the line break; the test
    // framework's own output stands around it.
    const QString file = out.mid(at + 11).section('\n', 0, 0).trimmed();
    EXPECT_TRUE(file.startsWith(pel::userTempFolder() + "/mail-"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
    // This process's own folder is another one.
    EXPECT_NE(QFileInfo(file).path(), pel::mailAttachmentFolder());
}
