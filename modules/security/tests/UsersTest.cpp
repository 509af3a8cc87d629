// The user rows: rules, the account made at the first post, the lock that follows the active
// flag, and a delete that takes the account with it.
#include "SecurityFixture.h"
#include "SecurityResourceStrings.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Field.h"

using namespace security;

// Accounts are judged by real connection attempts: tryConnect gives empty text on success,
// otherwise text that starts with the server's error number. 1045 means the login itself was
// refused, 1044 that the login passed but the database is not granted, and 4151 that the account
// is locked.
class UsersTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        // The row goes in only when it is missing, so the setup also works on a database that
        // already holds it.
        if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'root'")).isValid()) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('root', 'localhost', 'R', 'R')")));
        }
        scriptLogins({{QStringLiteral("root"), QString()}});
        ASSERT_TRUE(dm->Login());
        // The prompt hands out queued passwords from the front and reads the list at call time, so
        // a test can fill it after SetUp. An empty list answers false, which stands for a
        // cancelled dialog.
        dm->NewPasswordPrompt = [this](QString &p) {
            if (passwords.isEmpty())
                return false;
            p = passwords.takeFirst();
            return true;
        };
        dm->UserZQ->setSql(TSecurityDM::SearchSQL({}));
        dm->UserZQ->open();
    }

    // Writes into the edit buffer of the current row, so append() or edit() must come first.
    // Nothing is saved until PostUser runs.
    void fill(const QString &username, const QString &first = QStringLiteral("Ana"), const QString &last = QStringLiteral("Anić"))
    {
        pel::Query &q = *dm->UserZQ;
        q.fieldByName(QStringLiteral("username")).setAsString(username);
        q.fieldByName(QStringLiteral("firstname")).setAsString(first);
        q.fieldByName(QStringLiteral("lastname")).setAsString(last);
    }

    // Turns the outcome of a post into text that can be compared: empty for success, "<abort>" for
    // a silent abort, otherwise the error message. Other exception types pass through and fail the
    // test.
    QString postError()
    {
        try {
            dm->PostUser();
        } catch (const EAbort &) {
            return QStringLiteral("<abort>");
        } catch (const pel::Error &e) {
            return e.message();
        }
        return {};
    }

    // Answers for NewPasswordPrompt. What remains after a post shows whether a password was asked
    // for.
    QStringList passwords;
};

TEST_F(UsersTest, NewUserGetsAnAccountAtTheFirstPost)
{
    const QString name = uniqueName("nu");
    remember(name, QStringLiteral("%"));
    dm->UserZQ->append();
    EXPECT_EQ(dm->UserZQ->fieldByName(QStringLiteral("host")).asString(), QStringLiteral("%"));
    // The blanks are deliberate. The count below looks for the bare name, so a name stored with
    // its leading blanks would give 0 instead of 1.
    fill(QStringLiteral("  ") + name + QStringLiteral(" "));
    passwords << QStringLiteral("Prva1");
    ASSERT_EQ(postError(), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE username = '%1'").arg(name)).toInt(), 1);
    EXPECT_EQ(tryConnect(name, QStringLiteral("Prva1")).left(4), QStringLiteral("1044")); // an account, no grants yet
    EXPECT_FALSE(dm->GetUserIsAdmin(name, QStringLiteral("%")));

    const QString admin = uniqueName("na");
    remember(admin, QStringLiteral("%"));
    // Set before the append so that the coming post makes an administrator. Unlike the plain user
    // above, this account must connect without an error.
    dm->UserIsAdmin = true;
    dm->UserZQ->append();
    fill(admin);
    passwords << QStringLiteral("Druga2");
    ASSERT_EQ(postError(), QString());
    EXPECT_TRUE(dm->GetUserIsAdmin(admin, QStringLiteral("%")));
    EXPECT_EQ(tryConnect(admin, QStringLiteral("Druga2")), QString());
}

TEST_F(UsersTest, RulesRefuseTheRowAndNoAccountIsMade)
{
    const QString label = QString::fromUtf8(USR_USERNAME);
    const QString invalid = pel::Format(QString::fromUtf8(CMN_FIELD_INVALIDE_ERR), {label});
    const QString existing = uniqueName("ex");
    makeUser(existing, QStringLiteral("x1234"));
    struct Case
    {
        const char *what;
        QString username, first, last;
        QString expected;
    };
    // The blank case also fixes the order of the rules: "   " is three characters long, just like
    // "abc", yet it must give the "required" message and not the "invalid" one.
    const Case cases[] = {
        {"three characters", QStringLiteral("abc"), QStringLiteral("A"), QStringLiteral("B"), invalid},
        {"taken", existing, QStringLiteral("A"), QStringLiteral("B"), invalid},
        {"blank", QStringLiteral("   "), QStringLiteral("A"), QStringLiteral("B"),
         pel::Format(QString::fromUtf8(CMN_FIELD_REQUIRED_ERR), {label})},
        {"no first name", QStringLiteral("valid1"), QStringLiteral(" "), QStringLiteral("B"),
         pel::Format(QString::fromUtf8(CMN_FIELD_REQUIRED_ERR), {QString::fromUtf8(USR_FIRSTNAME)})},
    };
    for (const Case &c : cases) {
        dm->UserZQ->append();
        fill(c.username, c.first, c.last);
        // Each round starts with exactly one queued password, so a size of 1 afterwards proves
        // that the rules ran before the prompt.
        passwords = {QStringLiteral("pw")};
        EXPECT_EQ(postError(), c.expected) << c.what;
        EXPECT_EQ(passwords.size(), 1) << c.what; // no password asked
        // Drops the refused row, so that the next append does not start on top of a pending edit.
        dm->UserZQ->cancel();
    }
    // A cancelled password dialog abandons the post silently.
    const QString name = uniqueName("cp");
    dm->UserZQ->append();
    fill(name);
    passwords.clear();
    EXPECT_EQ(postError(), QStringLiteral("<abort>"));
    dm->UserZQ->cancel();
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE username = '%1'").arg(name)).toBool());
    // 1045, not 1044 or 4151: the server must refuse the login itself, which shows that no account
    // was left behind.
    EXPECT_TRUE(tryConnect(name, QStringLiteral("pw")).startsWith(QStringLiteral("1045")));
}

TEST_F(UsersTest, ActiveFlagLocksAndUnlocksTheAccount)
{
    const QString name = uniqueName("ac");
    remember(name, QStringLiteral("%"));
    dm->UserZQ->append();
    fill(name);
    // The first post of an inactive user must create the account already locked, not wait for a
    // later change of the flag.
    dm->UserZQ->fieldByName(QStringLiteral("active")).setAsString(QStringLiteral("n"));
    passwords << QStringLiteral("Treca3");
    ASSERT_EQ(postError(), QString());
    EXPECT_EQ(tryConnect(name, QStringLiteral("Treca3")).left(4), QStringLiteral("4151")); // locked
    // The password queue is empty by now, so an edit that asked for a password would come back as
    // "<abort>". The empty result shows that later saves do not ask.
    dm->UserZQ->edit();
    dm->UserZQ->fieldByName(QStringLiteral("active")).setAsString(QStringLiteral("y"));
    ASSERT_EQ(postError(), QString());
    EXPECT_EQ(tryConnect(name, QStringLiteral("Treca3")).left(4), QStringLiteral("1044"));
    dm->UserZQ->edit();
    dm->UserZQ->fieldByName(QStringLiteral("active")).setAsString(QStringLiteral("n"));
    ASSERT_EQ(postError(), QString());
    EXPECT_EQ(tryConnect(name, QStringLiteral("Treca3")).left(4), QStringLiteral("4151"));

    // A row that never got an account (made outside the suite) still changes its flag.
    const QString bare = uniqueName("nb");
    // arg() replaces the %1 marker alone; the '%' host has no digit after it and stays as it is.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname, active) "
                                         "VALUES ('%1', '%', 'Ime', 'Prezime', 'n')").arg(bare)));
    // The row was inserted by plain SQL, so the open list must be read again before locate can
    // find it.
    dm->UserZQ->refresh();
    ASSERT_TRUE(dm->UserZQ->locate(QStringLiteral("username"), bare));
    dm->UserZQ->edit();
    dm->UserZQ->fieldByName(QStringLiteral("active")).setAsString(QStringLiteral("y"));
    EXPECT_EQ(postError(), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT active FROM user WHERE username = '%1'").arg(bare)).toString(),
              QStringLiteral("y"));
}

TEST_F(UsersTest, AccountLockFollowsTheStoredRowWhateverTheOrderOfTwoAdministratorsSaves)
{
    const QString name = uniqueName("tw");
    remember(name, QStringLiteral("%"));
    dm->UserZQ->append();
    fill(name);
    passwords << QStringLiteral("Dvoje2");
    ASSERT_EQ(postError(), QString());

    // A second administrator at another desktop, with the same list open.
    TSecurityDM other(iniPath());
    other.SetSocket(torvane::test::server().socket);
    other.LoginPrompt = [](QString &u, QString &p) {
        u = QStringLiteral("root");
        p.clear();
        return true;
    };
    ASSERT_TRUE(other.Login());
    other.UserZQ->setSql(TSecurityDM::SearchSQL({}));

    // Edits the row the given module currently stands on, so locate must come first. Errors are
    // not caught here and fail the test.
    const auto save = [&](TSecurityDM &d, const char *field, const QString &value) {
        d.UserZQ->edit();
        d.UserZQ->fieldByName(QLatin1String(field)).setAsString(value);
        d.PostUser();
    };
    const auto locked = [&] { return tryConnect(name, QStringLiteral("Dvoje2")).left(4) == QLatin1String("4151"); };
    struct Case
    {
        const char *what;
        bool deactivateFirst;
    };
    for (const Case c : {Case{"deactivated, then a stale edit of the phone", true}, Case{"phone first, then deactivated", false}}) {
        // Both the row and the account are reset by SQL, past PostUser, because the previous round
        // leaves them inactive and locked.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE user SET active = 'y' WHERE username = '%1'").arg(name)));
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(name)));
        // Both read the row while the user is active.
        for (TSecurityDM *d : {dm.get(), &other}) {
            d->UserZQ->close();
            d->UserZQ->open();
            ASSERT_TRUE(d->UserZQ->locate(QStringLiteral("username"), name));
        }
        // In the first order the other module still holds active = 'y' in memory when it saves the
        // phone. A lock taken from that copy would open the account again, so it has to come from
        // the stored row.
        if (c.deactivateFirst) {
            save(*dm, "active", QStringLiteral("n"));
            save(other, "phone", QStringLiteral("011 123"));
        } else {
            save(other, "phone", QStringLiteral("011 456"));
            save(*dm, "active", QStringLiteral("n"));
        }
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT active FROM user WHERE username = '%1'").arg(name)).toString(),
                  QStringLiteral("n"))
            << c.what;
        EXPECT_TRUE(locked()) << c.what;
    }

    // An account out of step with its row (changed by hand on the server) is put right by the
    // next save of the row.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(name)));
    ASSERT_TRUE(dm->UserZQ->locate(QStringLiteral("username"), name));
    // Both rounds end with the row at 'n'. The flag is not touched here, so the lock must be
    // applied on a save that changes another field.
    save(*dm, "email", QStringLiteral("ana@example.rs"));
    EXPECT_TRUE(locked());
}

TEST_F(UsersTest, DeleteDropsTheAccountUnlessReferencesForbidIt)
{
    const QString name = uniqueName("dl");
    makeUser(name, QStringLiteral("pw1234"));
    const QString kept = uniqueName("dk");
    makeUser(kept, QStringLiteral("pw1234"));
    const QString keptId = db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = '%1'").arg(kept)).toString();
    // The document refers to the user's id, which is what makes the later delete fail.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO document (documenttype, number, userid) VALUES ('F', '1', %1)").arg(keptId)));
    // Both users were made after SetUp opened the list, so it has to be read again.
    dm->UserZQ->refresh();

    // Declined: nothing happens.
    ASSERT_TRUE(dm->UserZQ->locate(QStringLiteral("username"), name));
    // The answer is queued before the call because DeleteUser asks its question while it runs.
    dialogs.answer(pel::mrNo);
    dm->DeleteUser();
    EXPECT_EQ(tryConnect(name, QStringLiteral("pw1234")), QString());

    dialogs.answer(pel::mrYes);
    dm->DeleteUser();
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE username = '%1'").arg(name)).toBool());
    EXPECT_TRUE(tryConnect(name, QStringLiteral("pw1234")).startsWith(QStringLiteral("1045")));

    // A user that documents name stays, with a working account.
    ASSERT_TRUE(dm->UserZQ->locate(QStringLiteral("username"), kept));
    dialogs.answer(pel::mrYes);
    // FAIL() is reached when the delete goes through without an error.
    try {
        dm->DeleteUser();
        FAIL();
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR));
    }
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE username = '%1'").arg(kept)).toBool());
    // Dropping an account on the server cannot be rolled back, so a refused delete must leave the
    // account untouched. The old password still has to connect.
    EXPECT_EQ(tryConnect(kept, QStringLiteral("pw1234")), QString());
}
