// The login loop against the real server: error mapping, the user-row gate, the settings file.
#include <QFile>

#include "DBUtilsUnit.h"
#include "ModalDialogs.h"
#include "SecurityFixture.h"
#include "SecurityResourceStrings.h"
#include "platform/Command.h"

using namespace security;

// Runs the login of TSecurityDM against a real server, with scripted name and password pairs in
// place of the dialog. Accounts and user rows are prepared through db(), a separate connection,
// then Login is called and the recorded messages, offered names and captions are compared. A
// refused attempt shows a message and asks again until the prompt is cancelled, which the script
// does once its pairs run out. An empty script therefore makes any login that has to ask fail.
class LoginTest : public SecurityTest
{
};

TEST_F(LoginTest, FreshSettingsFileGivesTheDefaults)
{
    // The suffix gives a path at which no settings file exists, so what is read back are the
    // built-in defaults.
    TSecurityDM fresh(iniPath() + QStringLiteral(".none"));
    EXPECT_EQ(fresh.Host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(fresh.Database(), QStringLiteral("pellora"));
    EXPECT_EQ(fresh.ConnectionSettings().port, 0);
    ASSERT_NE(fresh.SecurityZC(), nullptr);
    EXPECT_FALSE(fresh.Connected());
    // Starts non-empty, so an empty value afterwards proves both that the prompt ran and that it
    // was given no name.
    QString offeredName = QStringLiteral("x");
    fresh.LoginPrompt = [&](QString &u, QString &) {
        offeredName = u;
        return false;
    };
    EXPECT_FALSE(fresh.Login());
    EXPECT_TRUE(offeredName.isEmpty());
    EXPECT_TRUE(dialogs.calls().isEmpty()); // a cancel says nothing
}

TEST_F(LoginTest, WrongPasswordWarnsAndAsksAgainThenLogsIn)
{
    const QString name = uniqueName("lg");
    // A quote, a backslash and # are characters that careless quoting would change on the way to
    // the server.
    makeUser(name, QStringLiteral("Pass'w\\rd#1"));
    scriptLogins({{name, QStringLiteral("wrong")}, {name, QStringLiteral("Pass'w\\rd#1")}});
    ASSERT_TRUE(dm->Login());
    EXPECT_TRUE(dm->Connected());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].kind, pel::MessageKind::Warning);
    EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(USER_LOGON_FAIL));
    // Two showings: nothing is saved yet at the first, and the second offers the name typed
    // before.
    EXPECT_EQ(offered, (QStringList{QString(), name})); // the typed name is offered again
    EXPECT_EQ(captions.last(), db().name() + QStringLiteral("@localhost"));
    EXPECT_EQ(dm->Username(), name);
    EXPECT_EQ(dm->Password(), QStringLiteral("Pass'w\\rd#1"));

    // The name is kept for the next start, the password never.
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    EXPECT_TRUE(ini.contains("Username=" + name.toUtf8()));
    // Searching for "Pass" catches the start of this password and also a key called Password, so
    // neither may be in the file.
    EXPECT_FALSE(ini.contains("Pass"));

    EXPECT_TRUE(dm->Logout());
    EXPECT_FALSE(dm->Connected());
    EXPECT_TRUE(dm->Password().isEmpty());
    EXPECT_EQ(captions.last(), QString());

    // Next time the saved name is offered.
    scriptLogins({});
    // With no pairs scripted the prompt is cancelled, so Login fails, but the name it was offered
    // is still recorded.
    EXPECT_FALSE(dm->Login());
    EXPECT_EQ(offered, QStringList{name});
}

TEST_F(LoginTest, LockedAccountReadsAsWrongUserOrPassword)
{
    const QString name = uniqueName("lk");
    makeUser(name, QStringLiteral("pw1234"));
    // Only %1 is a place marker for arg(); the lone % stays in the text as the host wildcard of
    // the account.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(name)));
    scriptLogins({{name, QStringLiteral("pw1234")}});
    // The password is right and the server reports a locked account as an error of its own, yet
    // the user reads the same words as for a wrong password.
    EXPECT_FALSE(dm->Login());
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(USER_LOGON_FAIL)});
}

TEST_F(LoginTest, ServerErrorsMapToTheirMessages)
{
    struct Case
    {
        const char *what;
        std::function<void(TSecurityDM &)> setup;
        pel::MessageKind kind;
        QString prefix;
    };
    // Takes the fixed part of the message, up to its first quote mark. The server's own words
    // follow between quotes and vary, so they are not compared.
    const QString unreachable = QString::fromUtf8(SRV_DISC_ERR_FMT).section(QLatin1Char('"'), 0, 0);
    const QString unknown = QString::fromUtf8(UNKNOWN_ERR_FMT).section(QLatin1Char('"'), 0, 0);
    const Case cases[] = {
        {"no socket (2002)", [](TSecurityDM &d) { d.SetSocket(QStringLiteral("/nonexistent/mysqld.sock")); },
         pel::MessageKind::Error, unreachable},
        {"refused port (2003)",
         [](TSecurityDM &d) {
             // The socket is emptied so that host and port are used for the connection.
             d.SetSocket(QString());
             d.SetHostName(QStringLiteral("127.0.0.1"));
             d.SetPort(1);
         },
         pel::MessageKind::Error, unreachable},
        {"unknown database", [](TSecurityDM &d) { d.SetDatabase(QStringLiteral("no_such_db_here")); },
         pel::MessageKind::Error, unknown},
    };
    for (const Case &c : cases) {
        TSecurityDM d(iniPath());
        // Starts from settings that work, so the failure comes from the one thing the case changes
        // afterwards.
        d.SetSocket(torvane::test::server().socket);
        c.setup(d);
        int shown = 0;
        d.LoginPrompt = [&](QString &u, QString &p) {
            u = QStringLiteral("root");
            p.clear();
            // Accepts the first showing and cancels the second, otherwise the loop would go on
            // asking for as long as the error lasts.
            return ++shown == 1;
        };
        dialogs.clear();
        EXPECT_FALSE(d.Login()) << c.what;
        EXPECT_EQ(shown, 2) << c.what; // the dialog came back after the message
        ASSERT_EQ(dialogs.calls().size(), 1) << c.what;
        EXPECT_EQ(dialogs.calls()[0].kind, c.kind) << c.what;
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(c.prefix)) << c.what << ": " << dialogs.calls()[0].text.toStdString();
        EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QLatin1Char('"'))) << c.what;
    }
}

TEST_F(LoginTest, AccountWithoutActiveRowIsRefused)
{
    const QString inactive = uniqueName("in");
    makeUser(inactive, QStringLiteral("pw1234"), false);
    const QString noRow = uniqueName("nr");
    remember(noRow, QStringLiteral("%"));
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'pw1234'").arg(noRow)));
    // The right to read the database is granted on purpose: the account can connect and look at
    // the user table, so the refusal comes from its missing row and not from the server.
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(db().name(), noRow)));
    for (const QString &name : {inactive, noRow}) {
        dialogs.clear();
        scriptLogins({{name, QStringLiteral("pw1234")}});
        EXPECT_FALSE(dm->Login());
        // The server accepted the account, so the connection had been opened and must be closed
        // again by the refusal.
        EXPECT_FALSE(dm->Connected());
        EXPECT_TRUE(dm->Password().isEmpty());
        ASSERT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(USER_LOGON_FAIL)});
        EXPECT_EQ(dialogs.calls()[0].kind, pel::MessageKind::Warning);
    }
}

TEST_F(LoginTest, LoginWhileConnectedChecksTheConnectionsOwnAccount)
{
    const QString a = uniqueName("ca");
    const QString b = uniqueName("cb");
    makeUser(a, QStringLiteral("pw1234"));
    makeUser(b, QStringLiteral("pw1234"));
    scriptLogins({{a, QStringLiteral("pw1234")}});
    ASSERT_TRUE(dm->Login());
    scriptLogins({});
    // Nothing is scripted, so a prompt would be cancelled and Login would return false.
    EXPECT_TRUE(dm->Login()); // no dialog
    EXPECT_TRUE(offered.isEmpty());

    // Someone writes another active name into the local file and deactivates the account in use:
    // the open connection's own account decides.
    {
        pel::IniFile ini(iniPath());
        ini.writeString(QStringLiteral("Security"), QStringLiteral("Username"), b);
    }
    // The file now names an active user and the connection belongs to an inactive one. A check
    // that trusted the file would let this login pass.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE user SET active = 'n' WHERE username = '%1'").arg(a)));
    dialogs.clear();
    EXPECT_FALSE(dm->Login());
    EXPECT_FALSE(dm->Connected());
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(USER_LOGON_FAIL)});
}

// The server ended the session (idle time-out, KILL): the panel shows it, the next action says
// the link broke (never that the user lacks rights), and the login after it restores the link
// with the same account without asking for the password or blaming it.
TEST_F(LoginTest, LostLinkIsShownAndRestoredWithoutBlamingTheAccount)
{
    const auto server = torvane::test::server();
    if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = '%1'").arg(server.user)).isValid())
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('%1', 'localhost', 'R', 'R')")
                                  .arg(server.user)));
    scriptLogins({{server.user, server.password}});
    ASSERT_TRUE(dm->Login());
    pel::Connection &c = *dm->SecurityZC();
    // The server gives each connection its own id, so it serves to end exactly this session and
    // later to prove that a new one was opened.
    const qlonglong before = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    ASSERT_TRUE(db().exec(QStringLiteral("KILL %1").arg(before)));

    dialogs.clear();
    const int repaints = stateChanges;
    {
        ModalDialogWatcher watcher([](QDialog &) { ADD_FAILURE() << "the tools opened over a broken link"; });
        // RunCommand turns the failure into a message and returns false, so the broken link does
        // not reach the test as an exception.
        EXPECT_FALSE(pel::RunCommand([&] { TDBUtilsForm::Execute(*dm); }));
    }
    EXPECT_EQ(dialogs.messages(), QStringList{pel::linkLostMessage(false)});
    EXPECT_TRUE(dm->LinkLost());
    EXPECT_GT(stateChanges, repaints); // the connection panel repaints

    dialogs.clear();
    scriptLogins({});
    EXPECT_TRUE(dm->Login());
    EXPECT_TRUE(offered.isEmpty()); // no login dialog
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_FALSE(dm->LinkLost());
    // A different id shows that the same Connection object now holds a new session.
    EXPECT_NE(c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), before);
    EXPECT_TRUE(dm->CurrentUserIsAdmin());
}

// The server is down: the login says the server cannot be reached and offers the login again;
// it never blames the name or password.
TEST_F(LoginTest, ServerDownIsSaidAndTheLoginOffered)
{
    // A server of its own, because stopping the shared one would break the other tests.
    torvane::test::PrivateServer server;
    ASSERT_TRUE(server.start());
    {
        pel::Connection admin;
        pel::ConnectionParams p;
        p.socket = server.socket();
        p.user = QStringLiteral("root");
        admin.open(p);
        admin.exec(QStringLiteral("CREATE DATABASE tv"));
        // Only the columns this login needs: the name to find the row and the active flag to let
        // it pass.
        admin.exec(QStringLiteral("CREATE TABLE tv.user (userid INT PRIMARY KEY, username VARCHAR(80), active CHAR(1))"));
        admin.exec(QStringLiteral("INSERT INTO tv.user VALUES (1, 'root', 'y')"));
    }
    TSecurityDM d(iniPath());
    d.SetSocket(server.socket());
    d.SetDatabase(QStringLiteral("tv"));
    int prompts = 0;
    d.LoginPrompt = [&](QString &u, QString &p) {
        ++prompts;
        u = QStringLiteral("root");
        p.clear();
        return prompts != 3; // the third showing is cancelled
    };
    ASSERT_TRUE(d.Login());
    ASSERT_TRUE(server.stop());

    dialogs.clear();
    // The open link fails first and gives the first message. The second prompt is accepted and
    // refused by the dead server, which gives the second message, and the third prompt is
    // cancelled.
    EXPECT_FALSE(d.Login());
    EXPECT_FALSE(d.Connected());
    EXPECT_EQ(prompts, 3); // offered after the message, and again after the next refusal
    ASSERT_EQ(dialogs.calls().size(), 2);
    for (const auto &call : dialogs.calls()) {
        EXPECT_EQ(call.kind, pel::MessageKind::Error);
        EXPECT_TRUE(call.text.startsWith(QStringLiteral("Nedostupan server baze podataka.\r\nPoruka greške \""))) << call.text.toStdString();
    }

    // Back up: the login works again.
    ASSERT_TRUE(server.start());
    prompts = 0;
    dialogs.clear();
    // The same object logs in with its old settings, so the failed attempts have left nothing
    // behind that blocks it.
    EXPECT_TRUE(d.Login());
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(LoginTest, GetUserByNameAndById)
{
    const QString a = uniqueName("gu");
    makeUser(a, QStringLiteral("pw1234"));
    TUserDesc u;
    EXPECT_FALSE(dm->GetUser(u, false)); // not connected: untouched
    EXPECT_EQ(u.UserID, 0);
    scriptLogins({{a, QStringLiteral("pw1234")}});
    ASSERT_TRUE(dm->Login());
    // With false the lookup goes by the account that is logged in, so the empty descriptor needs
    // no name; with true it goes by the UserID already set in it.
    ASSERT_TRUE(dm->GetUser(u, false));
    EXPECT_EQ(u.Username, a);
    EXPECT_EQ(u.FirstName, QStringLiteral("Ime"));
    EXPECT_EQ(u.Host, QStringLiteral("%"));
    TUserDesc byId;
    byId.UserID = u.UserID;
    ASSERT_TRUE(dm->GetUser(byId, true));
    EXPECT_EQ(byId.Username, a);
    byId.UserID = -5;
    // An id without a row gives false, even though the descriptor still holds the user found
    // before.
    EXPECT_FALSE(dm->GetUser(byId, true));
}

TEST_F(LoginTest, LogoutWhenNotConnectedOnlyRepaints)
{
    // Compared as a difference, since the fixture may have counted changes before this point.
    const int before = stateChanges;
    EXPECT_TRUE(dm->Logout());
    EXPECT_EQ(stateChanges, before + 1);
    // A logout that closes a connection announces an empty caption; here there was none to close,
    // so no caption is sent at all.
    EXPECT_TRUE(captions.isEmpty());
}
