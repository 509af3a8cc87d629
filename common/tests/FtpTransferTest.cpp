// The FTP service against a real vsftpd on loopback (scripts/test-services/ftp.sh): one instance
// with explicit TLS, one plain that refuses SIZE.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include "exchange/FTPDMUnit.h"
#include "exchange/FTPDialogUnit.h"
#include "exchange/FTPPBAR.h"
#include "platform/Dialogs.h"

namespace {

// Drives the FTP data module against a live server and checks the outcome from three sides: the
// files on the server's disk, the local files, and the messages caught by scripted dialogs. The
// fixture gives each test its own remote folder, temporary local folder and data module,
// configured for the TLS host until a test calls configure again. Modal dialogs block the test
// body, so timers set up before the blocking call press their buttons. Some tests also read the
// server's log to see which commands were really sent. The last test needs no server and exercises
// the browse dialog alone.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened from passing as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A fatal assertion leaves only this helper: the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

// Runs action on the first visible top-level widget of type T once the code under test shows it
// (modal dialogs run their own loop, so the test acts from a timer).
template<typename T>
void whenShown(std::function<void(T *)> action)
{
    // The timer has no parent and frees itself, either after the action or through the time limit
    // below.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // A dialog that exists but is not on screen yet is passed over until a later tick.
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                // Stopped before the action runs, because the action may open a further event loop
                // in which another tick would start it again.
                timer->stop();
                timer->deleteLater();
                action(t);
                return;
            }
        }
    });
    timer->start();
    // A dialog that never comes must not leave the watcher behind for a later test.
    QTimer::singleShot(30000, timer, &QObject::deleteLater);
}

class FtpTransferTest : public ::testing::Test
{
protected:
    // A failure or a skip in here returns early, and the test body then does not run.
    void SetUp() override
    {
        m_host = qEnvironmentVariable("TORVANE_TEST_FTP_HOST");
        m_plainHost = qEnvironmentVariable("TORVANE_TEST_FTP_PLAIN_HOST");
        m_root = qEnvironmentVariable("TORVANE_TEST_FTP_ROOT");
        // The test command could have run the server here and did not: that is a failure, not a
        // reason to skip.
        const QString startError = qEnvironmentVariable("TORVANE_TEST_FTP_ERROR");
        if (!startError.isEmpty())
            FAIL() << "the FTP test server did not start: " << startError.toStdString();
        if (m_host.isEmpty() || m_root.isEmpty())
            GTEST_SKIP() << "no FTP server: TORVANE_TEST_FTP_HOST is not set (run through ./test)";
        m_user = qEnvironmentVariable("TORVANE_TEST_FTP_USER");
        m_password = qEnvironmentVariable("TORVANE_TEST_FTP_PASSWORD");
        // The folder is named after the running test, for example t_LocalBaseNameAndMasks, so
        // tests cannot meet each other's files on the server.
        m_dir = QStringLiteral("t_%1").arg(QString::fromLatin1(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A fresh folder per test, whatever an earlier run left there.
        QDir(QDir(m_root).filePath(m_dir)).removeRecursively();
        remoteMkdir(m_dir);
        ASSERT_TRUE(m_local.isValid());
        m_dm.SetCAFile(qEnvironmentVariable("TORVANE_TEST_FTP_CAFILE"));
        m_dm.SetTimeouts(5, 10);
        // The common starting point is the TLS host, passive mode and ASCII type; nothing connects
        // until a test asks for it.
        configure(m_host, true, ttASCII, m_dir);
    }

    // An empty password means the account's real one, so a case that leaves it out has only its
    // host at fault. The observer is left null here; the test that needs one calls
    // FTPConfiguration itself.
    void configure(const QString &host, bool passive, TFTPTransferType type, const QString &dir,
                   const QString &password = {})
    {
        m_dm.FTPConfiguration(host, m_user, password.isEmpty() ? m_password : password, passive, type, nullptr,
                              dir);
    }

    // Folders under the server's root, writable by the server's account.
    QString remoteMkdir(const QString &rel)
    {
        const QString path = QDir(m_root).filePath(rel);
        QDir().mkpath(path);
        // Opens up each level from the deepest upwards: "t_x/a/b", then "t_x/a", then "t_x", after
        // which the section is empty and the loop ends. The root itself is not touched.
        QString walk = rel;
        while (!walk.isEmpty()) {
            // Read, write and enter for everybody, since the server's account may differ from the
            // one running the tests.
            QFile::setPermissions(QDir(m_root).filePath(walk), QFileDevice::Permissions(0x7777));
            walk = walk.section(QLatin1Char('/'), 0, -2);
        }
        return path;
    }
    // Points at the server's own disk, so a check on an upload does not depend on the FTP code it
    // is checking.
    QString remotePath(const QString &rel) const { return QDir(m_root).filePath(m_dir + QLatin1Char('/') + rel); }
    QString localPath(const QString &name) const { return m_local.filePath(name); }

    QString m_host, m_plainHost, m_root, m_user, m_password, m_dir;
    QTemporaryDir m_local;
    pel::ScriptedDialogs m_dialogs;
    // Declared after m_dialogs because it holds its address: members are destroyed in reverse
    // order, so the scope ends while the dialogs still exist.
    pel::DialogProviderScope m_scope{&m_dialogs};
    TFTPDM m_dm;
};

TEST_F(FtpTransferTest, UploadAndDownloadOverTlsWalkIntoTheFolder)
{
    remoteMkdir(m_dir + QStringLiteral("/a/b"));
    // The doubled and the trailing slash must not count as folders with empty names.
    configure(m_host, true, ttASCII, m_dir + QStringLiteral("//a/b/"));
    // Both kinds of line ending are in the body, so any conversion on the way would change the
    // bytes.
    const QByteArray body = "<?xml version=\"1.0\"?><vendrelinvoice/>\r\nline two\n";
    writeFile(localPath(QStringLiteral("up.xml")), body);

    ASSERT_TRUE(m_dm.FTPUpload(localPath(QStringLiteral("up.xml"))));
    EXPECT_TRUE(m_dm.Connected());
    EXPECT_TRUE(m_dm.UsesTLS()) << "the server offers TLS: the password must not go in clear";
    EXPECT_EQ(readAll(remotePath(QStringLiteral("a/b/up.xml"))), body);

    // A second folder, so that the file read back cannot be the one that was uploaded.
    QTemporaryDir into;
    ASSERT_TRUE(m_dm.FTPDownload(into.path(), QStringLiteral("up.xml")));
    EXPECT_EQ(readAll(into.filePath(QStringLiteral("up.xml"))), body);
    EXPECT_EQ(m_dm.LocalFileName(), into.filePath(QStringLiteral("up.xml")));

    qint64 size = -1;
    EXPECT_TRUE(m_dm.FTPFileSize(QStringLiteral("up.xml"), size));
    EXPECT_EQ(size, body.size());
    EXPECT_TRUE(m_dialogs.messages().isEmpty()) << m_dialogs.messages().join(QLatin1Char('|')).toStdString();

    // The size is asked in binary mode even though the transfers run in ASCII mode.
    const QString log = QString::fromUtf8(readAll(qEnvironmentVariable("TORVANE_TEST_FTP_LOG")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"AUTH TLS\"")));
    // The log also holds earlier sessions, so the search starts from the last SIZE and looks
    // backwards for the TYPE in force at that moment.
    const qsizetype lastSize = log.lastIndexOf(QStringLiteral("\"SIZE up.xml\""));
    ASSERT_GE(lastSize, 0);
    const qsizetype typeI = log.lastIndexOf(QStringLiteral("\"TYPE I\""), lastSize);
    const qsizetype typeA = log.lastIndexOf(QStringLiteral("\"TYPE A\""), lastSize);
    // The later of the two commands counts. A type that was never sent gives -1, which still
    // compares correctly.
    EXPECT_GT(typeI, typeA);
    // ... while the transfer itself runs in ASCII type, the bytes untouched on our side.
    const qsizetype retr = log.lastIndexOf(QStringLiteral("\"RETR up.xml\""));
    ASSERT_GE(retr, 0);
    EXPECT_GT(log.lastIndexOf(QStringLiteral("\"TYPE A\""), retr), log.lastIndexOf(QStringLiteral("\"TYPE I\""), retr));
}

TEST_F(FtpTransferTest, PlainServerWithoutSizeStillDownloads)
{
    if (m_plainHost.isEmpty())
        GTEST_SKIP() << "no plain FTP server";
    configure(m_plainHost, true, ttASCII, m_dir);
    writeFile(remotePath(QStringLiteral("till.xml")), "till data");

    // Starts at a positive number to prove that the call overwrites it; a negative size means the
    // server did not tell.
    qint64 size = 123;
    EXPECT_FALSE(m_dm.FTPFileSize(QStringLiteral("till.xml"), size));
    EXPECT_LT(size, 0);
    EXPECT_TRUE(m_dialogs.messages().isEmpty()) << "a server that cannot tell the size is no error";
    EXPECT_FALSE(m_dm.UsesTLS());

    ASSERT_TRUE(m_dm.FTPDownload(m_local.path(), QStringLiteral("till.xml")));
    EXPECT_EQ(readAll(localPath(QStringLiteral("till.xml"))), "till data");
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

TEST_F(FtpTransferTest, ActiveModeWorksWithAndWithoutTls)
{
    for (const QString &host : {m_host, m_plainHost}) {
        if (host.isEmpty())
            continue;
        SCOPED_TRACE(host.toStdString());
        // Passive is off, so the data connection is opened from the server's side, which has to
        // work in clear and inside TLS.
        configure(host, false, ttBinary, m_dir);
        const QByteArray body(300000, 'x');
        writeFile(localPath(QStringLiteral("active.bin")), body);
        ASSERT_TRUE(m_dm.FTPUpload(localPath(QStringLiteral("active.bin"))));
        // The loop runs over both hosts, and only the first one is expected to encrypt.
        EXPECT_EQ(m_dm.UsesTLS(), host == m_host);
        QTemporaryDir into;
        ASSERT_TRUE(m_dm.FTPDownload(into.path(), QStringLiteral("active.bin")));
        EXPECT_EQ(readAll(into.filePath(QStringLiteral("active.bin"))), body);
        // Both servers share one folder tree, so a leftover from the first round could hide a
        // failed upload in the second.
        QFile::remove(remotePath(QStringLiteral("active.bin")));
    }
    EXPECT_TRUE(m_dialogs.messages().isEmpty()) << m_dialogs.messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(FtpTransferTest, FailedWalkDisconnectsAndIsReported)
{
    // The first folder exists and the next does not, so the walk fails halfway, after a successful
    // login.
    configure(m_host, true, ttASCII, m_dir + QStringLiteral("/missing/deeper"));
    EXPECT_FALSE(m_dm.FTPConnect());
    EXPECT_FALSE(m_dm.Connected()) << "a half-walked connection must not stay open";
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, pel::MessageKind::Error);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Greška pri povezivanju na server."));

    // A retry does not put the file into the part of the folder that was reached.
    writeFile(localPath(QStringLiteral("x.xml")), "x");
    EXPECT_FALSE(m_dm.FTPUpload(localPath(QStringLiteral("x.xml"))));
    // Neither the folder that was reached nor the root may receive the file, which is what an
    // upload on a half-walked connection would do.
    EXPECT_FALSE(QFile::exists(remotePath(QStringLiteral("x.xml"))));
    EXPECT_FALSE(QFile::exists(QDir(m_root).filePath(QStringLiteral("x.xml"))));
}

TEST_F(FtpTransferTest, ConnectFailuresShowTheConnectMessage)
{
    struct Case
    {
        const char *what;
        QString host;
        QString password;
    };
    // The attempts go wrong for different reasons, at the login, at the connection and in the host
    // text itself, but the user sees the same single message.
    const Case cases[] = {
        {"wrong password", m_host, QStringLiteral("not-the-password")},
        {"nobody listens", QStringLiteral("127.0.0.1:1"), {}},
        {"host with a path", QStringLiteral("127.0.0.1/evil"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the loop, and the comparison below expects exactly one.
        m_dialogs.clear();
        configure(c.host, true, ttASCII, m_dir, c.password);
        EXPECT_FALSE(m_dm.FTPConnect());
        EXPECT_FALSE(m_dm.Connected());
        EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri povezivanju na server.")});
    }
}

TEST_F(FtpTransferTest, AnUntrustedCertificateIsRefusedNotBypassed)
{
    // The server offers TLS with a certificate no known authority signed: the login must not go
    // out, neither inside that TLS nor in clear.
    const QString logPath = qEnvironmentVariable("TORVANE_TEST_FTP_LOG");
    // Remembers the length of the log, so that only what this test adds is searched.
    const qsizetype before = readAll(logPath).size();
    // Without the test authority the server's certificate cannot be verified.
    m_dm.SetCAFile(QString());
    EXPECT_FALSE(m_dm.FTPConnect());
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri povezivanju na server.")});
    const QByteArray since = readAll(logPath).mid(before);
    // Shows that the attempt got as far as asking for TLS; otherwise the missing USER would prove
    // nothing.
    EXPECT_TRUE(since.contains("\"AUTH TLS\""));
    EXPECT_FALSE(since.contains("\"USER ")) << since.constData();
}

TEST_F(FtpTransferTest, UploadOfAMissingFileNeitherConnectsNorShowsAnything)
{
    // The local file is looked for first, so a wrong path costs no connection and raises no
    // dialog.
    EXPECT_FALSE(m_dm.FTPUpload(localPath(QStringLiteral("nothing-here.xml"))));
    EXPECT_FALSE(m_dm.Connected());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(FtpTransferTest, FailedDownloadKeepsTheEarlierLocalFile)
{
    // The local file has the same name as the one asked for, so a download that opened its target
    // too early would empty it.
    writeFile(localPath(QStringLiteral("doc.xml")), "earlier version");
    EXPECT_FALSE(m_dm.FTPDownload(m_local.path(), QStringLiteral("doc.xml"))); // not on the server
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri preuzimanju datoteke.")});
    EXPECT_EQ(readAll(localPath(QStringLiteral("doc.xml"))), "earlier version");
    EXPECT_EQ(QDir(m_local.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.xml")})
        << "no temporary file is left behind";
}

TEST_F(FtpTransferTest, ServerNamesBecomePlainLocalNamesInTheCallersFolder)
{
    remoteMkdir(m_dir + QStringLiteral("/sub"));
    writeFile(remotePath(QStringLiteral("sub/inner.xml")), "inner");
    QTemporaryDir into;
    ASSERT_TRUE(m_dm.FTPDownload(into.path(), QStringLiteral("sub/inner.xml")));
    EXPECT_EQ(readAll(into.filePath(QStringLiteral("inner.xml"))), "inner");
    // The remote folder part is dropped, not recreated under the target.
    EXPECT_FALSE(QFile::exists(into.filePath(QStringLiteral("sub"))));

    // A name that leaves no file name is refused before anything is fetched.
    m_dialogs.clear();
    EXPECT_FALSE(m_dm.FTPDownload(into.path(), QStringLiteral("..")));
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri preuzimanju datoteke.")});
}

TEST_F(FtpTransferTest, NamesWithSpacesAndLettersOutsideAscii)
{
    // A name in UTF-8 goes up and comes back; an old server's windows-1250 name is shown in
    // letters and fetched by its own bytes.
    writeFile(localPath(QStringLiteral("račun 1.xml")), "utf8 name");
    ASSERT_TRUE(m_dm.FTPUpload(localPath(QStringLiteral("račun 1.xml"))));
    EXPECT_EQ(readAll(remotePath(QStringLiteral("račun 1.xml"))), "utf8 name");
    // Made with the raw bytes: Qt would turn a name that is not UTF-8 into other characters.
    const QByteArray cp1250Name = QFile::encodeName(remotePath(QString())) + "ra\xE8un 2.xml";
    {
        const int fd = ::open(cp1250Name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "cp1250 name", 11), 11);
        ::close(fd);
    }
    QStringList shown;
    // Set up before FTPBrowse, which does not return until the dialog closes.
    whenShown<TFTPDialogForm>([&shown](TFTPDialogForm *form) {
        for (int i = 0; i < form->FileListBox->count(); ++i)
            shown << form->FileListBox->item(i)->text();
        QListWidgetItem *item = form->FileListBox->findItems(QStringLiteral("račun 2.xml"), Qt::MatchExactly).value(0);
        // Cancelling when the name is not listed lets the browse end and the test fail, where an
        // open dialog would block it.
        if (!item) {
            form->CancelButton->click();
            return;
        }
        form->FileListBox->setCurrentItem(item);
        form->OKButton->click();
    });
    QString chosen;
    ASSERT_TRUE(m_dm.FTPBrowse(chosen, QStringLiteral("*.xml")));
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("račun 1.xml"), QStringLiteral("račun 2.xml")}));
    QTemporaryDir into;
    // The chosen name has to lead back to the file's original bytes on the server, while the local
    // copy is named in proper letters.
    ASSERT_TRUE(m_dm.FTPDownload(into.path(), chosen));
    EXPECT_EQ(readAll(into.filePath(QStringLiteral("račun 2.xml"))), "cp1250 name");
    EXPECT_TRUE(m_dialogs.messages().isEmpty()) << m_dialogs.messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(FtpTransferTest, NothingLandsInTheProgramsFolder)
{
    // Moves the standard folders to test locations, so the user's real download folder is left
    // alone. The switch holds for the whole process and is turned back at the end.
    QStandardPaths::setTestModeEnabled(true);
    writeFile(remotePath(QStringLiteral("libpelcommon.so")), "not a library");
    const QString programFolder = QCoreApplication::applicationDirPath();
    // This may be the "<missing>" marker, and the later comparison then requires that the file is
    // still absent.
    const QByteArray before = readAll(QDir(programFolder).filePath(QStringLiteral("libpelcommon.so")));
    // The download succeeds but goes to the default folder, so callers must ask LocalFileName
    // where the file is.
    ASSERT_TRUE(m_dm.FTPDownload(programFolder, QStringLiteral("libpelcommon.so")));
    EXPECT_EQ(readAll(QDir(programFolder).filePath(QStringLiteral("libpelcommon.so"))), before);
    EXPECT_EQ(QFileInfo(m_dm.LocalFileName()).absolutePath(), QDir(TFTPDM::DefaultDownloadFolder()).absolutePath());
    EXPECT_EQ(readAll(m_dm.LocalFileName()), "not a library");
    // The default folder is not a temporary one, so nothing else removes this file.
    QFile::remove(m_dm.LocalFileName());
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(FtpTransferTest, LocalBaseNameAndMasks)
{
    // Both slash styles separate folders. An empty result means that no usable name is left, as
    // with "dir/", ".." or a name with a line break in it.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("a.xml"), QStringLiteral("a.xml")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..\\..\\torvane.ini"), QStringLiteral("torvane.ini")},
        {QStringLiteral("dir/"), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("a/.."), QString()},
        {QStringLiteral("bad\nname"), QString()},
    };
    for (const auto &[in, out] : names)
        EXPECT_EQ(TFTPDM::LocalBaseName(in), out) << in.toStdString();

    struct MaskCase
    {
        const char *name;
        const char *mask;
        bool match;
    };
    // A mask covers the whole name and ignores case, so "a.xml.bak" fails "*.xml". "*.*" also
    // takes names without a dot, and '+' and '.' stand for themselves: "axb.xml" does not fit
    // "a.b.xml".
    const MaskCase masks[] = {
        {"a.xml", "*.xml", true},    {"A.XML", "*.xml", true},  {"a.xml.bak", "*.xml", false},
        {"readme", "*.*", true},     {"ab.txt", "a?.txt", true}, {"abc.txt", "a?.txt", false},
        {"a+b.xml", "a+b.xml", true}, {"axb.xml", "a.b.xml", false},
    };
    for (const MaskCase &m : masks)
        EXPECT_EQ(TFTPDM::MatchesMask(QString::fromLatin1(m.name), QString::fromLatin1(m.mask)), m.match)
            << m.name << " ~ " << m.mask;
}

TEST_F(FtpTransferTest, NewConfigurationDropsTheConnection)
{
    ASSERT_TRUE(m_dm.FTPConnect());
    EXPECT_TRUE(m_dm.Connected());
    // Only the transfer type differs, yet the open connection is dropped, so settings never apply
    // to a session started under older ones.
    configure(m_host, true, ttBinary, m_dir);
    EXPECT_FALSE(m_dm.Connected());
    qint64 size = 0;
    writeFile(remotePath(QStringLiteral("s.bin")), "12345");
    // The size request connects again by itself; no FTPConnect call is needed first.
    EXPECT_TRUE(m_dm.FTPFileSize(QStringLiteral("s.bin"), size));
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(m_dm.Connected());
}

TEST_F(FtpTransferTest, DeleteReportsWhatTheServerRefuses)
{
    writeFile(remotePath(QStringLiteral("gone.xml")), "x");
    EXPECT_TRUE(m_dm.FTPDelete(QStringLiteral("gone.xml")));
    EXPECT_FALSE(QFile::exists(remotePath(QStringLiteral("gone.xml"))));
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
    // The second delete finds nothing on the server, and its refusal must reach the user as one
    // message.
    EXPECT_FALSE(m_dm.FTPDelete(QStringLiteral("gone.xml")));
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri brisanju datoteke.")});
}

TEST_F(FtpTransferTest, BrowseListsTheMaskAndDeletesAfterTheQuestion)
{
    for (const char *n : {"one.xml", "two.XML", "three.txt", "four.xml"})
        writeFile(remotePath(QString::fromLatin1(n)), "x");

    // Delete "four.xml" after "Da", keep "one.xml" after "Ne", try OK without a selection,
    // then pick "two.XML".
    m_dialogs.answer(pel::mrYes);
    m_dialogs.answer(pel::mrNo);
    QStringList shown, afterDelete;
    bool stayedOpen = false;
    whenShown<TFTPDialogForm>([&](TFTPDialogForm *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("FTP Dijalog"));
        for (int i = 0; i < form->FileListBox->count(); ++i)
            shown << form->FileListBox->item(i)->text();
        // Takes away any selection the dialog may have made on opening.
        form->FileListBox->clearSelection();
        form->OKButton->click();
        form->DeleteButton->click(); // nothing selected: no question
        // Noted while the dialog is running, since it is closed by the time FTPBrowse returns.
        stayedOpen = form->isVisible();
        auto select = [form](const QString &name) {
            form->FileListBox->setCurrentItem(form->FileListBox->findItems(name, Qt::MatchExactly).value(0));
        };
        select(QStringLiteral("four.xml"));
        form->DeleteButton->click();
        select(QStringLiteral("one.xml"));
        form->DeleteButton->click();
        // Read again before closing: a confirmed delete must take its row out of the open list, a
        // refused one must leave it.
        for (int i = 0; i < form->FileListBox->count(); ++i)
            afterDelete << form->FileListBox->item(i)->text();
        select(QStringLiteral("two.XML"));
        form->OKButton->click();
    });
    QString chosen = QStringLiteral("unchanged");
    ASSERT_TRUE(m_dm.FTPBrowse(chosen, QStringLiteral("*.xml")));
    EXPECT_EQ(chosen, QStringLiteral("two.XML"));
    // Sorted, because the order of a listing is up to the server.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("four.xml"), QStringLiteral("one.xml"), QStringLiteral("two.XML")}));
    EXPECT_TRUE(stayedOpen);
    afterDelete.sort();
    EXPECT_EQ(afterDelete, (QStringList{QStringLiteral("one.xml"), QStringLiteral("two.XML")}));
    EXPECT_FALSE(QFile::exists(remotePath(QStringLiteral("four.xml"))));
    EXPECT_TRUE(QFile::exists(remotePath(QStringLiteral("one.xml"))));
    EXPECT_EQ(m_dialogs.messages(),
              (QStringList{QStringLiteral("Da li ste sigurni da želite da izbrišete \"four.xml\" sa servera?"),
                           QStringLiteral("Da li ste sigurni da želite da izbrišete \"one.xml\" sa servera?")}));

    // Cancel leaves the name as it was.
    whenShown<TFTPDialogForm>([](TFTPDialogForm *form) { form->CancelButton->click(); });
    EXPECT_FALSE(m_dm.FTPBrowse(chosen, QStringLiteral("*.xml")));
    EXPECT_EQ(chosen, QStringLiteral("two.XML"));
}

TEST_F(FtpTransferTest, CancelStopsTheDownloadAndKeepsTheEarlierFile)
{
    const QByteArray big(32 * 1024 * 1024, 'z');
    writeFile(remotePath(QStringLiteral("big.bin")), big);
    writeFile(localPath(QStringLiteral("big.bin")), "earlier");
    configure(m_host, true, ttBinary, m_dir);
    m_dm.SetSpeedLimit(4 * 1024 * 1024); // a slow line, so the transfer is surely under way

    QString caption, status;
    qint64 cancelledAfter = -1;
    QElapsedTimer sinceCancel;
    auto *poll = new QTimer;
    poll->setInterval(2);
    // Being visible is not enough here: the click waits until the transfer runs and the position
    // has moved, so that it interrupts real data.
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        TFTPProgressDialog *d = TFTPProgressDialog::current();
        if (d && d->isVisible() && d->running() && d->position() > 1) {
            caption = d->windowTitle();
            status = d->StatusText->text();
            poll->stop();
            poll->deleteLater();
            // Started just before the click, so the elapsed time covers the cancel alone and not
            // the transfer before it.
            sinceCancel.start();
            d->CancelButton->click();
        }
    });
    poll->start();
    EXPECT_FALSE(m_dm.FTPDownload(m_local.path(), QStringLiteral("big.bin")));
    // If the click never happened the clock was not started, and the -1 fails the check below.
    cancelledAfter = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    EXPECT_EQ(caption, QStringLiteral("FTP Progres"));
    EXPECT_EQ(status, QStringLiteral("Preuzimanje datoteke..."));
    EXPECT_GE(cancelledAfter, 0);
    // Two seconds leave room for a slow machine but not for a cancel that waits for the rest of
    // the file.
    EXPECT_LT(cancelledAfter, 2000);
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri preuzimanju datoteke.")});
    EXPECT_EQ(readAll(localPath(QStringLiteral("big.bin"))), "earlier");
    EXPECT_EQ(QDir(m_local.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.bin")});
    EXPECT_EQ(TFTPProgressDialog::current(), nullptr);

    // The data module stays usable after a cancel.
    m_dialogs.clear();
    // Zero lifts the limit again.
    m_dm.SetSpeedLimit(0);
    writeFile(remotePath(QStringLiteral("small.bin")), "small");
    EXPECT_TRUE(m_dm.FTPDownload(m_local.path(), QStringLiteral("small.bin")));
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

// The server told the size before the transfer; a file cut short on the server (it then sends
// what is left and answers "226") or one that grew meanwhile brings other than that many bytes,
// and such a download fails and keeps the earlier local file.
TEST_F(FtpTransferTest, DownloadOfOtherThanTheToldSizeFails)
{
    const qint64 told = 24 * 1024 * 1024;
    const struct {
        const char *what;
        // Half of 24 MiB for the shortened file and 4096 bytes extra for the grown one, so both
        // too few and too many bytes are covered.
        qint64 changedTo;
    } cases[] = {{"cut short", told / 2}, {"grown", told + 4096}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_dialogs.clear();
        const QString remote = remotePath(QStringLiteral("changing.bin"));
        // Written anew in each round, because the previous case left the file at another size.
        writeFile(remote, QByteArray(told, 'c'));
        writeFile(localPath(QStringLiteral("changing.bin")), "earlier");
        configure(m_host, true, ttBinary, m_dir);
        m_dm.SetSpeedLimit(8 * 1024 * 1024); // slow enough that the server is still reading the file
        bool changed = false;
        auto *poll = new QTimer;
        poll->setInterval(2);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            TFTPProgressDialog *d = TFTPProgressDialog::current();
            if (d && d->isVisible() && d->running() && d->position() > 1) {
                poll->stop();
                poll->deleteLater();
                QFile f(remote);
                // Changes the file on the server's disk after its size was told and while it is
                // being sent.
                changed = f.resize(c.changedTo);
            }
        });
        poll->start();
        EXPECT_FALSE(m_dm.FTPDownload(m_local.path(), QStringLiteral("changing.bin")));
        // Confirms that the resize took place, so the failed download is not put down to something
        // else.
        EXPECT_TRUE(changed);
        EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri preuzimanju datoteke.")});
        // Compared inside EXPECT_TRUE, so a failure does not print megabytes of content.
        EXPECT_TRUE(readAll(localPath(QStringLiteral("changing.bin"))) == "earlier");
        EXPECT_EQ(QDir(m_local.path()).entryList(QDir::Files), QStringList{QStringLiteral("changing.bin")});
    }
    // A file that stays as told still comes whole.
    m_dialogs.clear();
    m_dm.SetSpeedLimit(0);
    writeFile(remotePath(QStringLiteral("steady.bin")), QByteArray(100000, 's'));
    EXPECT_TRUE(m_dm.FTPDownload(m_local.path(), QStringLiteral("steady.bin")));
    EXPECT_EQ(readAll(localPath(QStringLiteral("steady.bin"))).size(), 100000);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

TEST_F(FtpTransferTest, CancelDuringUploadShowsTheUploadMessage)
{
    writeFile(localPath(QStringLiteral("up.bin")), QByteArray(16 * 1024 * 1024, 'u'));
    configure(m_host, true, ttBinary, m_dir);
    m_dm.SetSpeedLimit(4 * 1024 * 1024);
    whenShown<TFTPProgressDialog>([](TFTPProgressDialog *d) {
        // The dialog is the timer's context, so the click is dropped if the dialog is gone before
        // the delay ends.
        QTimer::singleShot(100, d, [d] { d->CancelButton->click(); });
    });
    EXPECT_FALSE(m_dm.FTPUpload(localPath(QStringLiteral("up.bin"))));
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("Greška pri prenosu datoteke.")});
}

TEST_F(FtpTransferTest, ObserverSeesTheBytesWithoutADialog)
{
    // With no progress dialog current, the progress goes to the observer.
    qint64 seen = 0;
    // Called directly because configure passes no observer.
    m_dm.FTPConfiguration(m_host, m_user, m_password, true, ttBinary, [&seen](qint64 n) { seen += n; }, m_dir);
    EXPECT_TRUE(m_dm.IdFTPWork(10));
    EXPECT_TRUE(m_dm.IdFTPWork(5));
    // The observer receives the amount of each call and not a running total, so 10 and 5 add up to
    // 15.
    EXPECT_EQ(seen, 15);
}

// A plain TEST without the fixture, so it also runs where no FTP server is available.
TEST(FtpBrowseDialog, LayoutWheelAndNoSelection)
{
    TFTPDialogForm form({QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("c.xml")}, nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("FTP Dijalog"));
    EXPECT_EQ(form.size(), QSize(418, 330));
    EXPECT_EQ(form.OKButton->text(), QStringLiteral("&U redu"));
    EXPECT_EQ(form.CancelButton->text(), QStringLiteral("&Otkaži"));
    EXPECT_EQ(form.DeleteButton->text(), QStringLiteral("&Izbriši"));
    EXPECT_TRUE(form.OKButton->isDefault());
    form.show();
    QApplication::setActiveWindow(&form);
    form.FileListBox->setFocus();
    QApplication::processEvents();

    form.OKButton->click();
    EXPECT_TRUE(form.isVisible()) << "nothing chosen: OK does nothing";
    form.DeleteButton->click(); // no question, nothing happens (no data module either)
    EXPECT_EQ(form.FileListBox->count(), 3);

    form.FileListBox->setCurrentRow(0);
    // Sends one wheel notch, 120 units, to the viewport, where a scrolling list receives its wheel
    // events.
    auto turn = [&form](int delta) {
        const QPointF pos(10, 10);
        QWheelEvent wheel(pos, form.FileListBox->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.FileListBox->viewport(), &wheel);
    };
    // The wheel moves the current row and not just the view: from 0 down to 1, down to 2, and back
    // up to 1.
    turn(-120); // towards the user: down
    EXPECT_EQ(form.FileListBox->currentRow(), 1);
    turn(-120);
    turn(120);
    EXPECT_EQ(form.FileListBox->currentRow(), 1);
    form.OKButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.selectedName(), QStringLiteral("b.xml"));
}

} // namespace
