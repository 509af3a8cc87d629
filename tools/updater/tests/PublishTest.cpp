// Publishing from a build installation to the real FTP server of the test command, and another
// installation updating itself from what was published.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Publisher.h"
#include "UpdateFixtures.h"
#include "UpdateRun.h"
#include "UpdaterTexts.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

using namespace updtest;

namespace {

// Builds a complete installation in a scratch folder and a publisher for it. The folder the FTP
// server writes to is also served by a local HTTP server, so a test can upload through one and let
// another installation download through the other.
class PublishTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A server that failed to start fails the test, while a run without any server configured
        // only skips it, so a broken setup is not mistaken for a missing one.
        const QString startError = qEnvironmentVariable("TORVANE_TEST_FTP_ERROR");
        if (!startError.isEmpty())
            FAIL() << "the FTP test server did not start: " << startError.toStdString();
        const QString host = qEnvironmentVariable("TORVANE_TEST_FTP_HOST");
        m_root = qEnvironmentVariable("TORVANE_TEST_FTP_ROOT");
        if (host.isEmpty() || m_root.isEmpty())
            GTEST_SKIP() << "no FTP server: TORVANE_TEST_FTP_HOST is not set (run through ./test)";
        // The variable holds host and port together, split at the last colon: "localhost:2121"
        // gives "localhost" and 2121.
        m_host = host.section(QLatin1Char(':'), 0, -2);
        m_port = host.section(QLatin1Char(':'), -1).toInt();
        // Each test gets a remote folder named after itself, emptied first, so leftovers of an
        // earlier run cannot satisfy its checks.
        m_dir = QStringLiteral("upd_%1").arg(QString::fromLatin1(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QDir(QDir(m_root).filePath(m_dir)).removeRecursively();
        remoteMkdir(m_dir + QStringLiteral("/torvane"));

        m_app = m_scratch.filePath(QStringLiteral("build"));
        m_keys = KeyPair::make(m_scratch.path(), QStringLiteral("publisher"));
        ASSERT_GT(m_http.port(), 0);
        // The base address leads to this test's folder on the HTTP server. The publisher puts it
        // in front of the download paths in the manifest.
        writeFile(file(QStringLiteral("torvane.ini")),
                  "[Snapin]\r\nBanka=bank.so\r\nPomoc=help.so\r\n[Wizard]\r\nRestock=restockwizard.so\r\n[Updater]\r\n"
                  "BaseAddress="
                      + m_http.url(m_dir + QStringLiteral("/torvane/")).toUtf8() + "\r\n");
        // Only the signing key is set, so every other publishing option starts from its default,
        // which the first test checks through m_shown.
        writeFile(file(QStringLiteral("torvaneupd.ini")),
                  "[Options]\r\nSigningKey=" + m_keys.privateFile.toUtf8() + "\r\n");
        // The content of most program files is made up around a version text. updater.so is a real
        // library instead, because the updating installation loads and runs it.
        const QList<std::pair<QString, QByteArray>> files = {
            {QStringLiteral("libpelcommon.so"), deliverable("common", "1.1.0.0")},
            {QStringLiteral("libpelreport.so"), deliverable("report", "1.1.0.0")},
            {QStringLiteral("torvane"), deliverable("\x7f" "ELF console", "1.1.0.0")},
            {QStringLiteral("licence.rtf"), "{\\rtf1 Licenca}"},
            {QStringLiteral("report/project.xml"), "<project/>"},
            {QStringLiteral("report/reports/KIRReport.xml"), "<report name=\"KIRReport\"/>"},
            {QStringLiteral("bank.so"), deliverable(QByteArray(200000, 'b'), "1.1.0.3")},
            {QStringLiteral("help.so"), deliverable("help", "1.1.0.0")},
            {QStringLiteral("help/index.xml"), "<index/>"},
            {QStringLiteral("help/index.htm"), "<html/>"},
            {QStringLiteral("help/index.bmp"), "BM"},
            {QStringLiteral("restockwizard.so"), deliverable("restock", "1.1.0.0")},
            {QStringLiteral("updater.so"),
             readAll(QDir(qEnvironmentVariable("TORVANE_BIN_DIR")).filePath(QStringLiteral("updtest_dbupdate.so")))},
        };
        for (const auto &[rel, content] : files)
            writeFile(file(rel), content);

        m_publisher = std::make_unique<TPublisher>(m_app);
        m_publisher->FTP().SetCAFile(qEnvironmentVariable("TORVANE_TEST_FTP_CAFILE"));
        m_publisher->FTP().SetTimeouts(5, 10);
        // Stands in for the options dialog. It reads m_dirSetting and m_confirm when called, so a
        // test can still change them after SetUp and before Execute.
        m_publisher->ShowOptions = [this](TPublishSettings &s) {
            // Copied before the fields are overwritten, so that a test sees what the user would
            // have been offered.
            m_shown = s;
            s.Host = m_host;
            s.Port = m_port;
            s.User = qEnvironmentVariable("TORVANE_TEST_FTP_USER");
            s.Pass = qEnvironmentVariable("TORVANE_TEST_FTP_PASSWORD");
            s.Dir = m_dirSetting.isEmpty() ? m_dir + QStringLiteral("/torvane") : m_dirSetting;
            s.Passive = true;
            return m_confirm;
        };
    }

    // Creates a folder below the server's root and opens it and its parents to everyone, so that a
    // server running under another account can write there.
    QString remoteMkdir(const QString &rel)
    {
        const QString path = QDir(m_root).filePath(rel);
        QDir().mkpath(path);
        QString walk = rel;
        while (!walk.isEmpty()) {
            // 0x7777 sets read, write and execute for owner, user, group and others. The loop
            // climbs one level at a time, "a/b" then "a", and stops before the root itself.
            QFile::setPermissions(QDir(m_root).filePath(walk), QFileDevice::Permissions(0x7777));
            walk = walk.section(QLatin1Char('/'), 0, -2);
        }
        return path;
    }
    QString file(const QString &rel) const { return QDir(m_app).filePath(rel); }
    // Local path of a published file, for looking at the result directly on the server's disk.
    QString served(const QString &rel) const
    {
        return QDir(m_root).filePath(m_dir + QStringLiteral("/torvane/") + rel);
    }

    // m_dir is relative to the server's root. An empty m_dirSetting stands for the normal
    // publication folder below it.
    QString m_host, m_root, m_dir, m_app, m_dirSetting;
    int m_port = 0;
    bool m_confirm = true;
    TPublishSettings m_shown;
    QTemporaryDir m_scratch;
    ProtectionKeyScope m_protection;
    KeyPair m_keys;
    // Initialised from the environment and not from m_root, which is still empty when the members
    // are constructed.
    HttpServer m_http{qEnvironmentVariable("TORVANE_TEST_FTP_ROOT")};
    pel::ScriptedDialogs m_dialogs;
    // Declared after m_dialogs, so it is destroyed first and never holds a pointer to dialogs that
    // are gone.
    pel::DialogProviderScope m_scope{&m_dialogs};
    std::unique_ptr<TPublisher> m_publisher;
};

} // namespace

// Follows a release from end to end: publish, inspect the server and the saved settings, then let
// an older installation update itself from the result.
TEST_F(PublishTest, PublishesOverTlsAndAnotherInstallationUpdatesFromIt)
{
    m_publisher->Execute();
    ASSERT_EQ(m_dialogs.messages(), QStringList{upd::MSG_UPLOADED})
        << m_dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_publisher->FTP().UsesTLS()) << "the server offers TLS: the password must not go in clear";
    // These are the defaults offered before the test's own values replaced them.
    EXPECT_EQ(m_shown.User, QStringLiteral("vendrel"));
    EXPECT_EQ(m_shown.Dir, QStringLiteral("/www/torvane"));
    EXPECT_EQ(m_shown.Port, 21);
    EXPECT_TRUE(m_shown.Passive);

    // Every file compressed in its folder, the manifest and its signature in the root as written.
    QByteArray inflated;
    // The uploads are compared after inflating, so the check does not depend on the exact
    // compressed bytes.
    ASSERT_TRUE(ZlibDecompress(readAll(served(QStringLiteral("snapin/bank.so.zlib"))), inflated));
    EXPECT_EQ(inflated, readAll(file(QStringLiteral("bank.so"))));
    ASSERT_TRUE(ZlibDecompress(readAll(served(QStringLiteral("addfiles/KIRReport.xml.zlib"))), inflated));
    EXPECT_EQ(inflated, "<report name=\"KIRReport\"/>");
    for (const char *rel : {"common/libpelcommon.so.zlib", "common/torvane.zlib", "wizard/restockwizard.so.zlib",
                            "updater/updater.so.zlib", "addfiles/licence.rtf.zlib", "addfiles/index.bmp.zlib"})
        EXPECT_TRUE(QFile::exists(served(QString::fromLatin1(rel)))) << rel;
    const QByteArray manifest = readAll(served(QStringLiteral("vnrtorvaneupdate.xml")));
    EXPECT_EQ(manifest, readAll(file(QStringLiteral("vnrtorvaneupdate.xml"))));
    QString error;
    // The signature is checked against the served bytes, so any change to the manifest on its way
    // to the server would show up here.
    EXPECT_TRUE(VerifyManifestSignature(manifest, readAll(served(QStringLiteral("vnrtorvaneupdate.xml.sig"))),
                                        m_keys.publicFile, error))
        << error.toStdString();
    TUpdaterDM dm;
    ASSERT_TRUE(dm.LoadFromXML(manifest));
    QStringList names;
    for (const TUpdateItem &it : dm.item)
        names << it.itemtype + QLatin1Char(':') + it.name + QLatin1Char(':') + it.version;
    // The order is part of the result: the common files, then the Snapin and Wizard packages as
    // torvane.ini lists them, and the database package last.
    EXPECT_EQ(names, (QStringList{QStringLiteral("common:libpelcommon.so:1.1.0.0"),
                                  QStringLiteral("common:libpelreport.so:1.1.0.0"),
                                  QStringLiteral("common:torvane:1.1.0.0"), QStringLiteral("snapin:bank.so:1.1.0.3"),
                                  QStringLiteral("snapin:help.so:1.1.0.0"),
                                  QStringLiteral("wizard:restockwizard.so:1.1.0.0"),
                                  QStringLiteral("updater:updater.so:1.0.0.0")}));
    const TUpdateItem *help = dm.FindItem(QStringLiteral("help.so"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->installpath, QStringLiteral("{orig}\\help.so"));
    ASSERT_EQ(help->file.size(), 3);
    // Install paths keep the subfolder, written with backslashes, while the download path below is
    // flat: help/index.htm is fetched from addfiles/index.htm.zlib.
    EXPECT_EQ(help->file[1].installpath, QStringLiteral("{app}\\help\\index.htm"));
    EXPECT_EQ(help->file[1].downloadpath, m_http.url(m_dir + QStringLiteral("/torvane/addfiles/index.htm.zlib")));

    // The settings were saved, the password only in its protected form.
    const QByteArray ini = readAll(file(QStringLiteral("torvaneupd.ini")));
    EXPECT_FALSE(ini.contains(qgetenv("TORVANE_TEST_FTP_PASSWORD")));
    // Reading the settings back gives the plain password again, so the protected form can be
    // reversed by the updater itself.
    const TPublishSettings saved = ReadPublishSettings(m_app);
    EXPECT_EQ(saved.Pass, qEnvironmentVariable("TORVANE_TEST_FTP_PASSWORD"));
    EXPECT_EQ(saved.Dir, m_dir + QStringLiteral("/torvane"));
    EXPECT_EQ(saved.Port, m_port);
    EXPECT_EQ(saved.SigningKey, m_keys.privateFile);

    // An older installation takes the published version.
    QTemporaryDir other;
    const QString app = other.filePath(QStringLiteral("app"));
    // The address has no trailing slash here; BaseAddress() adds it, so both spellings work.
    writeFile(QDir(app).filePath(QStringLiteral("torvane.ini")),
              "[Snapin]\r\nBanka=bank.so\r\n[Updater]\r\nBaseAddress=" + m_http.url(m_dir + QStringLiteral("/torvane")).toUtf8()
                  + "\r\n");
    writeFile(QDir(app).filePath(QStringLiteral("bank.so")), deliverable("bank", "1.1.0.2"));
    // Same version as the published program but other content, so an unwanted replacement would be
    // noticed.
    writeFile(QDir(app).filePath(QStringLiteral("torvane")), deliverable("console", "1.1.0.0"));
    QDir().mkpath(QDir(app).filePath(QStringLiteral("report/reports")));
    // Without the publisher's public key in its folder, the installation could not check the
    // manifest's signature.
    QFile::copy(m_keys.publicFile, QDir(app).filePath(QStringLiteral("torvaneupd.pub")));
    m_dialogs.clear();
    const QString marker = other.filePath(QStringLiteral("executed"));
    // Tells the test's database package where to leave its mark; the file checked at the end
    // proves that the package really ran.
    qputenv("TORVANE_UPDTEST_MARKER", QFile::encodeName(marker));
    TUpdateRun run(app);
    // Keeps a console running on the test machine from refusing the update.
    run.ConsoleRunning = [] { return false; };
    run.Execute();
    EXPECT_EQ(m_dialogs.messages(), (QStringList{upd::MSG_UPDATED, upd::MSG_DB_UPDATE}))
        << run.FailureReasons().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(readAll(QDir(app).filePath(QStringLiteral("bank.so"))), readAll(file(QStringLiteral("bank.so"))));
    // This installation had no such file, so a missing common file is installed as well as an old
    // one replaced.
    EXPECT_EQ(readAll(QDir(app).filePath(QStringLiteral("libpelcommon.so"))), readAll(file(QStringLiteral("libpelcommon.so"))));
    EXPECT_EQ(readAll(QDir(app).filePath(QStringLiteral("report/reports/KIRReport.xml"))), "<report name=\"KIRReport\"/>");
    EXPECT_EQ(readAll(QDir(app).filePath(QStringLiteral("torvane"))), deliverable("console", "1.1.0.0"))
        << "an equal version is left alone";
    EXPECT_EQ(readAll(marker), "executed\n");
}

// One missing package must hold back the manifest and its signature, though not the other files.
// The test also checks that an existing remote folder is reused whatever its case.
TEST_F(PublishTest, ManifestWaitsUntilEveryFileIsUp)
{
    // A package of the list whose file is missing; the server already has "Common" in capitals.
    writeFile(file(QStringLiteral("torvane.ini")),
              "[Snapin]\r\nBanka=bank.so\r\nCRM=crm.so\r\n[Updater]\r\nBaseAddress=http://updates.example/torvane/\r\n");
    remoteMkdir(m_dir + QStringLiteral("/torvane/Common"));
    m_publisher->Execute();

    // The manifest and signature count as failures too, although nothing was wrong with them: they
    // come last and are held back after crm.so failed.
    const QStringList expectedFailures = {file(QStringLiteral("crm.so")), file(QStringLiteral("vnrtorvaneupdate.xml")),
                                          file(QStringLiteral("vnrtorvaneupdate.xml.sig"))};
    EXPECT_EQ(m_publisher->Failures(), expectedFailures);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, pel::MessageKind::Warning);
    EXPECT_EQ(m_dialogs.last().text, upd::MSG_NOT_UPLOADED + QStringLiteral("\n\r") + expectedFailures.join(QStringLiteral("\n\r")));
    EXPECT_FALSE(QFile::exists(served(QStringLiteral("vnrtorvaneupdate.xml"))))
        << "a manifest must never offer files that are not on the server";
    // The upload went into the existing "Common", and no second folder in lower case was made
    // beside it.
    EXPECT_TRUE(QFile::exists(served(QStringLiteral("Common/libpelcommon.so.zlib"))));
    EXPECT_FALSE(QFile::exists(served(QStringLiteral("common"))));
    EXPECT_TRUE(QFile::exists(served(QStringLiteral("snapin/bank.so.zlib"))));

    TUpdaterDM dm;
    // The local copy is written even when the upload is held back, so the planned content can be
    // read from it.
    ASSERT_TRUE(dm.LoadFromXML(readAll(file(QStringLiteral("vnrtorvaneupdate.xml")))));
    const TUpdateItem *crm = dm.FindItem(QStringLiteral("crm.so"));
    ASSERT_NE(crm, nullptr);
    // A package whose file cannot be read is still listed, with the version 0.0.0.0.
    EXPECT_EQ(crm->version, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(crm->downloadpath, QStringLiteral("http://updates.example/torvane/snapin/crm.so.zlib"));
}

// The target folder has no "torvane" part in its path, so no publication root is found and every
// planned upload is reported as failed.
TEST_F(PublishTest, FolderOutsideAPublicationFailsEveryFile)
{
    m_dirSetting = m_dir;
    m_publisher->Execute();
    QList<TUpdateItem> items;
    QList<TPublishUpload> uploads;
    // Plan is called again only to learn how many uploads there were, so the expected count
    // follows the fixture's files.
    m_publisher->Plan(QString(), items, uploads);
    EXPECT_EQ(m_publisher->Failures().size(), uploads.size());
    EXPECT_EQ(m_dialogs.last().kind, pel::MessageKind::Warning);
    // The root is the path up to and including its "torvane" folder, whatever lies deeper; a path
    // without one gives an empty text.
    EXPECT_EQ(TPublisher::PublicationRoot(QStringLiteral("/www/torvane/common/x")), QStringLiteral("/www/torvane"));
    EXPECT_EQ(TPublisher::PublicationRoot(QStringLiteral("a/b")), QString());
}

// Cancelling must end the run before anything happens: no message, no connection, no saved
// settings and no manifest.
TEST_F(PublishTest, CancelledOptionsChangeNothing)
{
    // The callback still fills in host, user and password before it returns false, so the
    // unchanged settings file shows that those edits are discarded.
    m_confirm = false;
    const QByteArray ini = readAll(file(QStringLiteral("torvaneupd.ini")));
    m_publisher->Execute();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_FALSE(m_publisher->FTP().Connected());
    EXPECT_EQ(readAll(file(QStringLiteral("torvaneupd.ini"))), ini);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("vnrtorvaneupdate.xml"))));
}
