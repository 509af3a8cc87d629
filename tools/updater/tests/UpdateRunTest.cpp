// An update run against a loopback HTTP server with a signed publication, into a scratch
// installation.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "UpdateFixtures.h"
#include "UpdateRun.h"
#include "UpdaterTexts.h"
#include "platform/ConsoleInstance.h"
#include "platform/Dialogs.h"

using namespace updtest;

namespace {

// Gives each test its own signed-update scenario: a scratch installation under app, a publication
// served from a second temporary folder, a fresh publisher key and scripted answers in place of
// real dialogs. SetUp fills the publication but leaves it unsigned, so a test can still change the
// items and then calls m_pub.sign before Execute. Changes made on the server after signing are
// what the refusal tests rely on.
class UpdateRunTest : public ::testing::Test
{
protected:
    // The installed and published versions are paired so that one run meets a newer, an equal, an
    // older and an absent file. Later tests address m_pub.items by index, so the order of the item
    // calls below matters: bank.so is 3 and crm.so is 4.
    void SetUp() override
    {
        ASSERT_GT(m_server.port(), 0) << "python3 -m http.server did not start";
        m_app = m_scratch.filePath(QStringLiteral("app"));
        m_keys = KeyPair::make(m_scratch.path(), QStringLiteral("publisher"));
        QDir().mkpath(m_app);
        // The copy beside the program is the key the run verifies with; the private half stays in
        // the scratch folder, outside the installation.
        QFile::copy(m_keys.publicFile, file(QStringLiteral("torvaneupd.pub")));
        writeFile(file(QStringLiteral("torvane.ini")),
                  "[Snapin]\r\nBanka=bank.so\r\nCRM=crm.so\r\n[Wizard]\r\nRestock=restockwizard.so\r\n"
                  "[Updater]\r\nBaseAddress="
                      + m_server.url(QStringLiteral("torvane")).toUtf8() + "\r\n");
        // Three version parts against the published four: 1.0.0 has to compare as lower than
        // 1.0.0.1.
        installed(QStringLiteral("libpelcommon.so"), deliverable("common old", "1.0.0"));
        installed(QStringLiteral("libpelreport.so"), deliverable("report", "1.0.0.0"));
        installed(QStringLiteral("torvane"), deliverable("console", "1.0.0.0"));
        installed(QStringLiteral("bank.so"), deliverable("bank old", "2.1.0.9"));
        installed(QStringLiteral("restockwizard.so"), deliverable("restock", "2.1.0.5"));
        // crm.so is not installed: it counts as version 0.0.0.0.
        QDir().mkpath(file(QStringLiteral("report")));

        // The update package is a real shared library taken from the build output, because the run
        // has to load it and call its Execute.
        const QString dbPackage = QDir(qEnvironmentVariable("TORVANE_BIN_DIR")).filePath(QStringLiteral("updtest_dbupdate.so"));
        m_dbPackage = readAll(dbPackage);
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x7f escape. The check also catches a missing library, for which readAll
        // returns "<missing>".
        ASSERT_TRUE(m_dbPackage.startsWith("\x7f" "ELF")) << dbPackage.toStdString();

        TUpdateItem &common = m_pub.item(QStringLiteral("common"), QStringLiteral("libpelcommon.so"), QStringLiteral("1.0.0.1"),
                                         deliverable("common new", "1.0.0.1"), QStringLiteral("{app}\\libpelcommon.so"));
        Q_UNUSED(common);
        // Same version but different bytes, so a replacement would show up in the content even
        // though the version says nothing changed.
        m_pub.item(QStringLiteral("common"), QStringLiteral("libpelreport.so"), QStringLiteral("1.0.0.0"),
                   deliverable("report republished", "1.0.0.0"), QStringLiteral("{app}\\libpelreport.so"));
        m_pub.item(QStringLiteral("common"), QStringLiteral("torvane"), QStringLiteral("0.9"),
                   deliverable("console older", "0.9"), QStringLiteral("{app}\\torvane"));
        TUpdateItem &bank = m_pub.item(QStringLiteral("snapin"), QStringLiteral("bank.so"), QStringLiteral("2.1.0.10"),
                                       deliverable("bank new", "2.1.0.10"), QStringLiteral("{orig}\\bank.so"));
        m_pub.addFile(bank, QStringLiteral("bank.xml"), "<bank/>", QStringLiteral("{app}\\report\\"));
        m_pub.item(QStringLiteral("snapin"), QStringLiteral("crm.so"), QStringLiteral("1.0.0.0"),
                   deliverable("crm", "1.0.0.0"), QStringLiteral("{orig}\\crm.so"));
        m_pub.item(QStringLiteral("wizard"), QStringLiteral("restockwizard.so"), QStringLiteral("2.1"),
                   deliverable("restock published", "2.1"), QStringLiteral("{orig}\\restockwizard.so"));
        // The installation has no updater.so at the start, so the first successful run installs it
        // and then executes it.
        m_pub.item(QStringLiteral("updater"), QStringLiteral("updater.so"), QStringLiteral("1.0.0.0"), m_dbPackage,
                   QStringLiteral("{app}\\updater.so"));

        m_marker = m_scratch.filePath(QStringLiteral("executed"));
        // The package's Execute appends its line to the file named here. Each test sets the
        // variable to a path in its own scratch folder, so counts do not carry over between tests.
        qputenv("TORVANE_UPDTEST_MARKER", QFile::encodeName(m_marker));
    }

    QString file(const QString &rel) const { return QDir(m_app).filePath(rel); }
    void installed(const QString &rel, const QByteArray &content) { writeFile(file(rel), content); }

    // Every file of the installation with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        // Hidden files are included so that a leftover temporary file also makes two snapshots
        // differ. Links to folders are not followed, and empty folders do not appear.
        QDirIterator it(m_app, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(m_app).relativeFilePath(path), readAll(path));
        }
        return files;
    }
    // Before the first execution the marker file does not exist; readAll then returns "<missing>",
    // which holds no match, so the count is 0.
    int executions() const { return int(readAll(m_marker).count("executed")); }

    QTemporaryDir m_scratch;
    QTemporaryDir m_served;
    // Declared after m_served because it needs that path when it is constructed. Members are
    // destroyed in reverse, so the server process is stopped before the folder it serves is
    // removed.
    HttpServer m_server{m_served.path()};
    // The publication lives in a subfolder of the served root, so its disk path and its download
    // addresses both contain torvane and have to change together.
    Publication m_pub{QDir(m_served.path()).filePath(QStringLiteral("torvane")), m_server.url(QStringLiteral("torvane/"))};
    KeyPair m_keys;
    QString m_app;
    QString m_marker;
    QByteArray m_dbPackage;
    pel::ScriptedDialogs m_dialogs;
    // Must follow m_dialogs: the scope holds a pointer to it and has to end before the dialogs
    // object is destroyed.
    pel::DialogProviderScope m_scope{&m_dialogs};
};

} // namespace

// Covers the full successful path, then repeats it on the updated installation to show that a
// second run finds nothing to do.
TEST_F(UpdateRunTest, InstallsWhatIsNewerAndRunsTheDatabaseUpdateOnce)
{
    m_pub.sign(m_keys.privateFile);
    TUpdateRun run(m_app);
    // Replaces the check for a running console, so one open on the developer's machine cannot stop
    // the run.
    run.ConsoleRunning = [] { return false; };
    QStringList statuses;
    run.OnStatus = [&statuses](const QString &s) { statuses << s; };
    run.Execute();

    // The failure reasons are printed on a mismatch, since the messages alone do not tell why a
    // file was refused.
    EXPECT_EQ(m_dialogs.messages(), (QStringList{upd::MSG_UPDATED, upd::MSG_DB_UPDATE}))
        << run.FailureReasons().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statuses, (QStringList{upd::STATUS_VERSION_INFO, upd::STATUS_CONNECTING, upd::STATUS_COMPARING,
                                     upd::STATUS_DOWNLOADING, upd::STATUS_DB_UPDATE}));
    EXPECT_EQ(readAll(file(QStringLiteral("libpelcommon.so"))), deliverable("common new", "1.0.0.1"))
        << "1.0.0 is older than 1.0.0.1";
    EXPECT_EQ(readAll(file(QStringLiteral("bank.so"))), deliverable("bank new", "2.1.0.10"));
    EXPECT_EQ(readAll(file(QStringLiteral("report/bank.xml"))), "<bank/>");
    EXPECT_EQ(readAll(file(QStringLiteral("crm.so"))), deliverable("crm", "1.0.0.0"));
    EXPECT_EQ(readAll(file(QStringLiteral("updater.so"))), m_dbPackage);
    // Equal, older and shorter-but-equal versions stay as they are.
    EXPECT_EQ(readAll(file(QStringLiteral("libpelreport.so"))), deliverable("report", "1.0.0.0"));
    EXPECT_EQ(readAll(file(QStringLiteral("torvane"))), deliverable("console", "1.0.0.0"));
    EXPECT_EQ(readAll(file(QStringLiteral("restockwizard.so"))), deliverable("restock", "2.1.0.5"));
    // The marker file is opened for appending, so a repeated execution would give 2 and not go
    // unnoticed.
    EXPECT_EQ(executions(), 1);
    EXPECT_TRUE(run.DatabaseUpdateRan());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(file(QStringLiteral("updater.so"))).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "a new program file is executable";

    // The installed package now carries the published version: the next run has nothing to do
    // and does not touch the database again.
    m_dialogs.clear();
    TUpdateRun again(m_app);
    again.ConsoleRunning = [] { return false; };
    again.Execute();
    EXPECT_EQ(m_dialogs.messages(), QStringList{upd::MSG_UP_TO_DATE});
    EXPECT_EQ(executions(), 1);
}

// Each case spoils the publication in one way and expects a single error message, an unchanged
// installation and no database update.
TEST_F(UpdateRunTest, TamperedManifestOrUnknownKeyIsRefusedAndChangesNothing)
{
    m_pub.sign(m_keys.privateFile);
    const QString manifest = m_pub.path(QStringLiteral("vnrtorvaneupdate.xml"));
    const QByteArray signedText = readAll(manifest);

    struct Case
    {
        const char *what;
        std::function<void()> spoil;
    };
    // A valid key pair that the installation does not know: its signature is well formed but does
    // not belong to the installed public key.
    const KeyPair stranger = KeyPair::make(m_scratch.path(), QStringLiteral("stranger"));
    const QList<Case> cases = {
        {"a changed install path",
         [&] { writeFile(manifest, QByteArray(signedText).replace("{app}\\libpelcommon.so", "{app}\\evil.so")); }},
        {"signed by another key",
         [&] {
             // Puts back the manifest changed by the first case, so that the signature is the only
             // thing wrong here. The third case relies on this as well, which makes the order of
             // the list significant.
             writeFile(manifest, signedText);
             QByteArray sig;
             QString error;
             ASSERT_TRUE(SignManifest(signedText, stranger.privateFile, sig, error));
             writeFile(m_pub.path(QStringLiteral("vnrtorvaneupdate.xml.sig")), sig);
         }},
        {"no signature", [&] { QFile::remove(m_pub.path(QStringLiteral("vnrtorvaneupdate.xml.sig"))); }},
    };
    // Taken once for all cases: a case that changed the installation would also fail the ones
    // after it.
    const auto before = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        m_dialogs.clear();
        TUpdateRun run(m_app);
        run.ConsoleRunning = [] { return false; };
        run.Execute();
        // An ASSERT, because last() below needs at least one recorded call.
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, upd::ERR_BAD_SIGNATURE);
        EXPECT_EQ(m_dialogs.last().kind, pel::MessageKind::Error);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(executions(), 0);
    }

    // Without the publisher's key beside the program nothing is trusted.
    m_pub.sign(m_keys.privateFile);
    // The signature was just made valid again, so the missing key is the only reason left for a
    // refusal.
    QFile::remove(file(QStringLiteral("torvaneupd.pub")));
    // A new snapshot is needed because removing the key has itself changed the installation.
    const auto withoutKey = snapshot();
    m_dialogs.clear();
    TUpdateRun run(m_app);
    run.ConsoleRunning = [] { return false; };
    run.Execute();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(QStringLiteral("Nije pronađen javni ključ")));
    EXPECT_EQ(snapshot(), withoutKey);
}

TEST_F(UpdateRunTest, TamperedFilesAreRefusedOneByOne)
{
    // The bank package on the server is not the one the manifest signed; the database update
    // package is replaced after signing too, so it must never run.
    m_pub.sign(m_keys.privateFile);
    writeFile(m_pub.path(QStringLiteral("snapin/bank.so.zlib")), ZlibCompress(deliverable("bank trojan", "2.1.0.10")));
    // One extra byte leaves the ELF header intact but changes the checksum. The bank package above
    // likewise keeps the expected version marker, so neither can be told apart by its version.
    writeFile(m_pub.path(QStringLiteral("updater/updater.so.zlib")), ZlibCompress(m_dbPackage + "x"));
    const QByteArray bankBefore = readAll(file(QStringLiteral("bank.so")));

    TUpdateRun run(m_app);
    run.ConsoleRunning = [] { return false; };
    run.Execute();

    ASSERT_EQ(m_dialogs.calls().size(), 3) << m_dialogs.messages().join(QLatin1Char('|')).toStdString();
    // Refused files are listed by name in manifest order; the files that arrived are not
    // mentioned.
    EXPECT_EQ(m_dialogs.calls()[0].text,
              upd::MSG_NOT_UPDATED + QStringLiteral("\n\rbank.so\n\rupdater.so"));
    EXPECT_EQ(m_dialogs.calls()[0].kind, pel::MessageKind::Warning);
    EXPECT_EQ(m_dialogs.calls()[1].text, upd::MSG_DB_UPDATE);
    // The database step is still announced after the refusal, and then ends with this error
    // instead of running the package.
    EXPECT_EQ(m_dialogs.calls()[2].text, upd::ERR_PACKAGE_NOT_VERIFIED.arg(file(QStringLiteral("updater.so"))));
    EXPECT_TRUE(run.FailureReasons().first().contains(QStringLiteral("kontrolni zbir")));
    EXPECT_EQ(readAll(file(QStringLiteral("bank.so"))), bankBefore);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("updater.so"))));
    EXPECT_EQ(executions(), 0);
    // The add-file of the refused package is signed on its own and still arrives; the other
    // items too.
    EXPECT_EQ(readAll(file(QStringLiteral("report/bank.xml"))), "<bank/>");
    EXPECT_EQ(readAll(file(QStringLiteral("crm.so"))), deliverable("crm", "1.0.0.0"));
    // No temporary file is left beside a refused target.
    EXPECT_EQ(QDir(m_app).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("bank")),
              QStringList{QStringLiteral("bank.so")});
}

// Tries three ways out of the installation: a parent step, an absolute path and a symbolic link.
// All of them are signed correctly, so the signature check cannot be what stops them.
TEST_F(UpdateRunTest, InstallPathsStayInsideTheInstallation)
{
    // A signed manifest still cannot write outside the installation.
    TUpdateItem &crm = m_pub.items[4];
    // Guards the fixed index above against a change in the order of the items in SetUp.
    ASSERT_EQ(crm.name, QStringLiteral("crm.so"));
    crm.installpath = QStringLiteral("{app}\\..\\crm.so");
    m_pub.addFile(crm, QStringLiteral("profile"), "evil", QStringLiteral("/tmp/"));
    // Makes app/outside a link to the scratch folder. A path through it looks inside when read as
    // text, but the file would land beside app.
    QFile::link(m_scratch.path(), file(QStringLiteral("outside")));
    m_pub.addFile(crm, QStringLiteral("through-link"), "evil", QStringLiteral("{app}\\outside\\"));
    m_pub.sign(m_keys.privateFile);

    TUpdateRun run(m_app);
    run.ConsoleRunning = [] { return false; };
    run.Execute();
    EXPECT_EQ(m_dialogs.messages().first(),
              upd::MSG_NOT_UPDATED + QStringLiteral("\n\rcrm.so\n\rprofile\n\rthrough-link"));
    // With app directly under the scratch folder, {app}\..\crm.so would end up here.
    EXPECT_FALSE(QFile::exists(m_scratch.filePath(QStringLiteral("crm.so"))));
    EXPECT_FALSE(QFile::exists(m_scratch.filePath(QStringLiteral("through-link"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/profile")));
}

TEST_F(UpdateRunTest, PromptsCanBeDeclinedAndUpperCaseZlibIsNotInflated)
{
    TUpdateItem &bank = m_pub.items[3];
    ASSERT_EQ(bank.name, QStringLiteral("bank.so"));
    bank.prompt = QStringLiteral("Zameniti paket banke &amp; izvode?");
    // Drops the bank.xml added in SetUp, so only the files added below belong to the item.
    bank.file.clear();
    m_pub.addFile(bank, QStringLiteral("a.xml"), "<a/>", QStringLiteral("{app}\\report\\"),
                  QStringLiteral("Datoteka &quot;a&quot;?"));
    m_pub.addFile(bank, QStringLiteral("b.xml"), "<b/>", QStringLiteral("{app}\\report\\"));
    // Served as it is under a name ending in .ZLIB: written without inflating.
    TUpdateFile raw;
    // put compares the ending case-sensitively, so .ZLIB is stored uncompressed and the checksum
    // below is that of the plain bytes.
    raw.downloadpath = m_pub.put(QStringLiteral("addfiles"), QStringLiteral("raw.txt.ZLIB"), "plain bytes");
    raw.installpath = QStringLiteral("{app}\\raw.txt");
    raw.sha256 = Sha256Hex("plain bytes");
    bank.file << raw;
    m_pub.sign(m_keys.privateFile);

    // Answers are used in the order of the questions. b.xml and the raw file have no prompt and
    // need none.
    m_dialogs.answer(pel::mrNo);  // the package
    m_dialogs.answer(pel::mrYes); // a.xml
    TUpdateRun run(m_app);
    run.ConsoleRunning = [] { return false; };
    run.Execute();

    // At least three, since the database update adds its own message after the ones checked here.
    ASSERT_GE(m_dialogs.calls().size(), 3);
    EXPECT_EQ(m_dialogs.calls()[0].text, QStringLiteral("Zameniti paket banke & izvode?"));
    EXPECT_EQ(m_dialogs.calls()[0].kind, pel::MessageKind::Warning);
    EXPECT_EQ(m_dialogs.calls()[0].buttons, pel::YesNo);
    EXPECT_EQ(m_dialogs.calls()[1].text, QStringLiteral("Datoteka \"a\"?"));
    EXPECT_EQ(m_dialogs.calls()[2].text, upd::MSG_UPDATED) << "a declined file is no failure";
    // Declining the package keeps the old bank.so, yet its additional files are still handled on
    // their own.
    EXPECT_EQ(readAll(file(QStringLiteral("bank.so"))), deliverable("bank old", "2.1.0.9"));
    EXPECT_EQ(readAll(file(QStringLiteral("report/a.xml"))), "<a/>");
    EXPECT_EQ(readAll(file(QStringLiteral("report/b.xml"))), "<b/>");
    EXPECT_EQ(readAll(file(QStringLiteral("raw.txt"))), "plain bytes");
}

TEST_F(UpdateRunTest, OpenConsoleOrNoServerEndTheRunWithTheirMessage)
{
    m_pub.sign(m_keys.privateFile);
    const auto before = snapshot();

    // A console of this user answers on its socket.
    const QString name = QStringLiteral("updtest-console-%1").arg(QCoreApplication::applicationPid());
    {
        pel::ConsoleInstanceMark console(name);
        ASSERT_TRUE(console.isListening());
        TUpdateRun run(m_app);
        // Uses the real check here, with this test's own name, instead of a fixed answer.
        run.ConsoleRunning = [name] { return pel::isConsoleRunning(name); };
        run.Execute();
        EXPECT_EQ(m_dialogs.messages(), QStringList{upd::ERR_CONSOLE_OPEN});
        EXPECT_EQ(snapshot(), before);
    }

    m_dialogs.clear();
    writeFile(file(QStringLiteral("torvane.ini")),
              "[Updater]\r\nBaseAddress=http://127.0.0.1:1/torvane/\r\n");
    // Taken after the settings were rewritten, so it differs from the first snapshot by that file.
    const auto closedPort = snapshot();
    TUpdateRun run(m_app);
    run.ConsoleRunning = [] { return false; };
    run.Execute();
    EXPECT_EQ(m_dialogs.messages(), QStringList{upd::ERR_NO_CONNECTION});
    EXPECT_EQ(snapshot(), closedPort);

    // Only http and https are fetched.
    m_dialogs.clear();
    writeFile(file(QStringLiteral("torvane.ini")), "[Updater]\r\nBaseAddress=file:///etc/\r\n");
    run.Execute();
    EXPECT_EQ(m_dialogs.messages(), QStringList{upd::ERR_NO_CONNECTION});
}
