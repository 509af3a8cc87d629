// The classes behind the security data module, used directly over a connection: no data
// module, no settings file, no dialogs.

#include <gtest/gtest.h>

#include "SecurityFixture.h"
#include "SecurityAccounts.h"
#include "SecurityGrants.h"
#include "SecurityUsers.h"

using namespace security;

// Exercises the account, user and grant classes directly on an administrator connection. Accounts
// are judged from outside: each change is followed by a real login attempt, whose error number
// tells a missing right, a lock and a missing account apart. Named privileges are written through
// TGrantService and read back through TUserDirectory, so the two must agree on the same tables.
class SecurityServicesTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        // The services borrow this connection by reference, so it is a fixture member and outlives
        // the objects made in a test body.
        root = pel::Connection::fromDatabase(db().connection());
    }
    std::unique_ptr<pel::Connection> root;
};

TEST_F(SecurityServicesTest, AccountsAreMadeLockedAndDroppedAsAsked)
{
    TAccountService accounts(*root);
    struct Case
    {
        const char *prefix;
        const char *password;
        bool admin;
        bool locked;
        const char *connects; // the server's answer to a login: "" works, else its number
    };
    // The second password holds a quote and a backslash, so a login that gets as far as 1044
    // proves both reached the server intact; a garbled password would give 1045.
    const Case cases[] = {
        {"sva", "Lozinka1", true, false, ""},
        {"svp", "O'Reilly\\1", false, false, "1044"}, // an account, but no right on the database yet
        {"svl", "Lozinka1", false, true, "4151"},     // locked
    };
    for (const Case &c : cases) {
        const QString name = uniqueName(c.prefix);
        // Noted before the account is made, so the suite's cleanup drops it even when a later step
        // fails.
        remember(name, QStringLiteral("%"));
        const QString password = QString::fromUtf8(c.password);
        accounts.Create(name, password, c.admin, QStringLiteral("%"), c.locked);
        // tryConnect returns the number, a space and the reason, or empty text on success; the
        // first four characters are therefore the number or nothing.
        EXPECT_EQ(tryConnect(name, password).left(4), QString::fromUtf8(c.connects)) << c.prefix;
        EXPECT_EQ(accounts.IsAdmin(name, QStringLiteral("%")), c.admin) << c.prefix;
        // Turns the lock round. Only the presence of 4151 is compared, because an unlocked account
        // without rights on the database still fails, with 1044.
        accounts.SetLocked(name, QStringLiteral("%"), !c.locked);
        EXPECT_EQ(tryConnect(name, password).startsWith(QStringLiteral("4151")), !c.locked) << c.prefix;
        accounts.Drop(name, QStringLiteral("%"));
        // After the drop the server no longer knows the name and answers 1045, access denied.
        EXPECT_TRUE(tryConnect(name, password).startsWith(QStringLiteral("1045"))) << c.prefix;
        EXPECT_NO_THROW(accounts.Drop(name, QStringLiteral("%"))) << "a missing account is no error";
    }
    // An account made twice: the server's refusal leaves as an error.
    const QString twice = uniqueName("svt");
    remember(twice, QStringLiteral("%"));
    accounts.Create(twice, QStringLiteral("Lozinka1"), false, QStringLiteral("%"), false);
    EXPECT_THROW(accounts.Create(twice, QStringLiteral("Lozinka1"), false, QStringLiteral("%"), false), pel::Error);
}

TEST_F(SecurityServicesTest, UserRowsAndNamedPrivileges)
{
    // The linking rows go first, then the privileges and users they point to. The empty tables
    // also make the list size checked at the end exact.
    db().exec(QStringLiteral("DELETE FROM userprivilege"));
    db().exec(QStringLiteral("DELETE FROM privilege"));
    db().exec(QStringLiteral("DELETE FROM user"));
    const qlonglong ana = db().insert(QStringLiteral("user"), {{QStringLiteral("username"), QStringLiteral("ana'x")},
                                                               {QStringLiteral("firstname"), QStringLiteral("Ana")},
                                                               {QStringLiteral("active"), QStringLiteral("y")}});
    db().insert(QStringLiteral("user"), {{QStringLiteral("username"), QStringLiteral("bora")}, {QStringLiteral("active"), QStringLiteral("n")}});
    const qlonglong print = db().insert(QStringLiteral("privilege"), {{QStringLiteral("privilegegroup"), QStringLiteral("Dokument")},
                                                                      {QStringLiteral("name"), QStringLiteral("Štampa")}});
    const qlonglong book = db().insert(QStringLiteral("privilege"), {{QStringLiteral("privilegegroup"), QStringLiteral("Dokument")},
                                                                     {QStringLiteral("name"), QStringLiteral("Knjiženje")}});

    TUserDirectory users(*root);
    EXPECT_TRUE(users.IsActiveUser(QStringLiteral("ana'x")));
    EXPECT_FALSE(users.IsActiveUser(QStringLiteral("bora")));
    // Pasted unescaped into a quoted comparison, this text would make the condition true for
    // existing rows; as a plain name it matches nobody.
    EXPECT_FALSE(users.IsActiveUser(QStringLiteral("' OR '1'='1")));
    TUserDesc found;
    ASSERT_TRUE(users.Find(found, false, QStringLiteral("ana'x")));
    EXPECT_EQ(found.UserID, ana);
    EXPECT_EQ(found.FirstName, QStringLiteral("Ana"));

    TGrantService grants(*root, db().name());
    grants.SaveExtraPrivileges(int(ana), {int(print), int(book)});
    // A save replaces the whole set instead of adding to it: after {print, book} and then {print},
    // "Knjiženje" is no longer held.
    grants.SaveExtraPrivileges(int(ana), {int(print)});
    struct Case
    {
        const char *user;
        const char *name;
        bool holds;
    };
    const Case cases[] = {{"ana'x", "Štampa", true}, {"ana'x", "Knjiženje", false}, {"bora", "Štampa", false}};
    for (const Case &c : cases)
        EXPECT_EQ(users.Holds(QString::fromUtf8(c.user), QStringLiteral("Dokument"), QString::fromUtf8(c.name)), c.holds)
            << c.user << " " << c.name;
    // The list holds the privileges the user lacks as well, marked by Granted. "Knjiženje" comes
    // first although it was inserted second, so the order is not that of insertion.
    const QList<ExtraPrivilege> listed = grants.LoadExtraPrivileges(int(ana));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].Name, QStringLiteral("Knjiženje"));
    EXPECT_FALSE(listed[0].Granted);
    EXPECT_TRUE(listed[1].Granted);
}
