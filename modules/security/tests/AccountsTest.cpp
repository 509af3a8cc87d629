// Users as server accounts: creation, table grants saved from the entities and enforced by the
// server, the administrator test, Can, locking, dropping and password changes.
#include <QSqlRecord>

#include "SecurityFixture.h"
#include "SecurityResourceStrings.h"

using namespace security;

// Shared steps of the account tests. The fixture's dm is the data module under test, logged in as
// root by loginAsRoot; db() prepares rows and grants without going through dm, and connections
// made as the new accounts show what the server really allows.
class AccountsTest : public SecurityTest
{
protected:
    // Returns void because ASSERT macros need that; a failed one leaves this helper, not the
    // calling test.
    void loginAsRoot()
    {
        // Added only when missing, so a second call does not leave two rows for root.
        if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'root'")).isValid()) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('root', 'localhost', 'R', 'R')")));
        }
        // The scripted answer must be in place before Login, which asks for it.
        scriptLogins({{QStringLiteral("root"), QString()}});
        ASSERT_TRUE(dm->Login());
    }

    QString newAccount(const char *prefix, bool admin, const QString &password = QStringLiteral("Lozinka1"))
    {
        const QString name = uniqueName(prefix);
        // Noted before the account is made, so the fixture knows the name even if the creation
        // fails halfway.
        remember(name, QStringLiteral("%"));
        QString error;
        // EXPECT and not ASSERT, since the function returns a value; the server's reason goes into
        // the failure text.
        EXPECT_TRUE(dm->GrantUserAccess(name, password, admin, QStringLiteral("%"), false, &error)) << error.toStdString();
        return name;
    }

    // Builds the rights of a card with one entity ticked and all others left at their defaults.
    // The index counts in DefaultSecurityEntities, so ticked(2, true, false, true, false) gives
    // entity 2 "Select,Update", and EntitiesToModel then spreads that over its tables.
    static TSecurityModel ticked(int entity, bool select, bool insert, bool update, bool del)
    {
        TSecurityEntities e = DefaultSecurityEntities();
        e[static_cast<size_t>(entity)].Privileges = JoinTicked(select, insert, update, del);
        TSecurityModel m;
        EntitiesToModel(e, m);
        return m;
    }
};

TEST_F(AccountsTest, CreatedUserHasExactlyTheTickedTableRights)
{
    loginAsRoot();
    const QString name = newAccount("gr", false);
    dm->SaveGrants(name, QStringLiteral("%"), ticked(2, true, false, true, false)); // Partner: read and change

    pel::Connection c;
    // tryConnect gives an empty string on success and the server's error text otherwise; here it
    // also leaves c open for the statements below.
    ASSERT_EQ(tryConnect(name, QStringLiteral("Lozinka1"), &c), QString());
    EXPECT_TRUE(runAs(c, QStringLiteral("SELECT * FROM partner")));
    // WHERE 1 = 0 matches no row: the server still checks the right, while the data stays as it
    // is. The same trick serves the other UPDATE and DELETE checks.
    EXPECT_TRUE(runAs(c, QStringLiteral("UPDATE partner SET name = name WHERE 1 = 0")));
    EXPECT_FALSE(runAs(c, QStringLiteral("INSERT INTO partner (name) VALUES ('x')")));
    EXPECT_FALSE(runAs(c, QStringLiteral("DELETE FROM partner WHERE 1 = 0")));
    EXPECT_TRUE(runAs(c, QStringLiteral("SELECT * FROM document")));       // implicit read
    EXPECT_FALSE(runAs(c, QStringLiteral("UPDATE document SET number = number WHERE 1 = 0")));
    EXPECT_FALSE(runAs(c, QStringLiteral("SELECT * FROM product")));       // another module's table
    c.close();

    // The card reads the same back.
    const TSecurityEntities back = EntitiesFromModel(dm->LoadGrants(name, QStringLiteral("%")), dm->ExistingTables());
    // Index 2 is Partner and 3 is Product, so the ticks must return exactly and not spill over to
    // an entity that got none.
    EXPECT_EQ(back[2].Privileges, QStringLiteral("Select,Update"));
    EXPECT_TRUE(back[3].Privileges.isEmpty());

    // Taking the change right away and adding Product: only the difference is applied.
    TSecurityEntities e = DefaultSecurityEntities();
    // Partner had Select and Update, so this save has to revoke Update, keep Select and grant two
    // rights on Product.
    e[2].Privileges = QStringLiteral("Select");
    e[3].Privileges = QStringLiteral("Select,Insert");
    TSecurityModel m;
    EntitiesToModel(e, m);
    dm->SaveGrants(name, QStringLiteral("%"), m);
    // Logs in afresh, so the checks run in a session that began after the change.
    ASSERT_EQ(tryConnect(name, QStringLiteral("Lozinka1"), &c), QString());
    EXPECT_FALSE(runAs(c, QStringLiteral("UPDATE partner SET name = name WHERE 1 = 0")));
    EXPECT_TRUE(runAs(c, QStringLiteral("INSERT INTO product (name) VALUES ('novi')")));
    EXPECT_TRUE(runAs(c, QStringLiteral("SELECT * FROM partner")));
    c.close();
}

TEST_F(AccountsTest, SavingKeepsGrantsOutsideTheEntities)
{
    loginAsRoot();
    // A table that belongs to no entity, so the card has no tick for it.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE subaccount_1 (id INT)")));
    const QString name = newAccount("kp", false);
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT ON `%1`.subaccount_1 TO '%2'@'%'").arg(db().name(), name)));
    // One managed and one unmanaged right on the same table, to show that the save decides per
    // right and not per table.
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT, ALTER ON `%1`.partner TO '%2'@'%'").arg(db().name(), name)));
    dm->SaveGrants(name, QStringLiteral("%"), ticked(3, true, false, false, false));
    const TSecurityModel after = dm->LoadGrants(name, QStringLiteral("%"));
    // Only Product's read was ticked: Partner's Select goes because the entities manage it and it
    // is unticked, while Alter and the whole grant on subaccount_1 stay because no tick could
    // express them.
    EXPECT_TRUE(after.Has(QStringLiteral("subaccount_1"), QStringLiteral("Select")));
    EXPECT_TRUE(after.Has(QStringLiteral("partner"), QStringLiteral("Alter")));
    EXPECT_FALSE(after.Has(QStringLiteral("partner"), QStringLiteral("Select")));
    EXPECT_TRUE(after.Has(QStringLiteral("product"), QStringLiteral("Select")));
    // Takes the extra table away again, so the schema is left as it was found.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE subaccount_1")));
}

TEST_F(AccountsTest, RefusedSaveLeavesTheAccountAsItWas)
{
    loginAsRoot();
    const QString name = newAccount("rf", false);
    dm->SaveGrants(name, QStringLiteral("%"), ticked(1, true, false, false, false));
    const TSecurityModel before = dm->LoadGrants(name, QStringLiteral("%"));

    // A grantor who may pass on rights for every table of the change but the last one.
    const TSecurityModel wanted = ticked(2, true, true, true, true);
    // The plan is computed here just to learn which tables change and in what order. At least
    // three changes are needed so that several succeed before the last is refused.
    const QList<GrantChange> plan = PlanGrantChanges(before, wanted, dm->ExistingTables());
    ASSERT_GE(plan.size(), 3);
    const QString grantor = uniqueName("go");
    makeUser(grantor, QStringLiteral("pw1234"));
    // Lets the grantor read the server's grant tables, where the account's present rights are
    // stored.
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT ON mysql.* TO '%1'@'%'").arg(grantor)));
    // Stops one short: with three changes, tables 0 and 1 get the grant option and table 2 does
    // not. The refusal then comes when earlier changes have already been made, which is the case
    // that needs undoing.
    for (int i = 0; i < plan.size() - 1; ++i)
        ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.`%2` TO '%3'@'%' WITH GRANT OPTION")
                                  .arg(db().name(), plan[i].table, grantor)));
    // Plain reading of the whole database, without the grant option, so it does not help with the
    // last table.
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(db().name(), grantor)));

    // A second data module with its own login; dm stays logged in as root to look at the result
    // afterwards.
    TSecurityDM asGrantor(iniPath());
    asGrantor.SetSocket(torvane::test::server().socket);
    asGrantor.LoginPrompt = [&](QString &u, QString &p) {
        u = grantor;
        p = QStringLiteral("pw1234");
        return true;
    };
    ASSERT_TRUE(asGrantor.Login());
    try {
        asGrantor.SaveGrants(name, QStringLiteral("%"), wanted);
        // Reached only if nothing was thrown; without it a save that went through would pass
        // unnoticed.
        FAIL() << "the save should have been refused";
    } catch (const pel::Error &e) {
        // Compares the text before the second double quote, so the server's own wording further on
        // does not matter: from A "x": y the section keeps A "x.
        EXPECT_TRUE(e.message().startsWith(pel::Format(QString::fromUtf8(USR_GRANTS_SAVE_ERR), {name, QString()}).section(QLatin1Char('"'), 0, 1)))
            << e.message().toStdString();
    }
    const TSecurityModel after = dm->LoadGrants(name, QStringLiteral("%"));
    // The table lists are compared first, because the loop walks the old tables and would miss one
    // that the failed save had added.
    EXPECT_EQ(after.Tables(), before.Tables());
    for (const QString &t : before.Tables())
        EXPECT_EQ(after.Privileges(t), before.Privileges(t)) << t.toStdString();
}

TEST_F(AccountsTest, AdministratorTestAndCan)
{
    loginAsRoot();
    const QString admin = newAccount("ad", true);
    const QString plain = newAccount("pl", false);
    EXPECT_TRUE(dm->GetUserIsAdmin(admin, QStringLiteral("%")));
    EXPECT_FALSE(dm->GetUserIsAdmin(plain, QStringLiteral("%")));
    // The classic global rights with the grant option, and what a dump and a restore need
    // besides; nothing for a plain user.
    const auto globalRights = [](const QString &name) {
        // Reads the server's own view as root, marking rights that may be passed on: SELECT with
        // IS_GRANTABLE YES becomes "SELECT+". GRANTEE holds its quotes as part of the value, hence
        // the doubled ones; the % of the host has no digit after it, so arg leaves it alone.
        QStringList rights;
        for (const pel::SqlRow &row : rootSelect(QStringLiteral("SELECT PRIVILEGE_TYPE, IS_GRANTABLE FROM information_schema.USER_PRIVILEGES "
                                                                "WHERE GRANTEE = '''%1''@''%'''").arg(name)))
            rights << row[0].toString() + (row[1].toString() == QLatin1String("YES") ? QStringLiteral("+") : QString());
        return rights;
    };
    const QStringList adminRights = globalRights(admin);
    // Asks for at least these rights; a server may list further ones for the administrator without
    // failing the test.
    for (const char *r : {"SELECT+", "INSERT+", "UPDATE+", "DELETE+", "RELOAD+", "CREATE+", "ALTER+", "DROP+", "INDEX+",
                          "LOCK TABLES+", "SHOW VIEW+", "TRIGGER+"})
        EXPECT_TRUE(adminRights.contains(QLatin1String(r))) << r;
    // USAGE stands for no global right at all, and the missing plus shows there is no grant
    // option.
    EXPECT_EQ(globalRights(plain), QStringList{QStringLiteral("USAGE")});
    // If the quote in this name ended the SQL string, the OR would be true for every row and the
    // answer would be yes.
    EXPECT_FALSE(dm->GetUserIsAdmin(QStringLiteral("nobody' OR '1'='1"), QStringLiteral("%")));
    EXPECT_TRUE(dm->CurrentUserIsAdmin());
    for (const QString &n : {admin, plain})
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('%1', '%', 'A', 'B')").arg(n)));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO privilege (privilegegroup, name, description) VALUES ('F', 'register', 'Faktura - proknjiži')")));
    // The highest id is that of the privilege just inserted.
    const QString pid = db().scalar(QStringLiteral("SELECT MAX(privilegeid) FROM privilege")).toString();
    const QString uid = db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = '%1'").arg(plain)).toString();
    // Linked to the plain user alone; the administrator must pass below without any such row.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO userprivilege (userid, privilegeid) VALUES (%1, %2)").arg(uid, pid)));
    // Until here the plain account holds nothing but USAGE; this save gives it table rights before
    // it logs in below.
    dm->SaveGrants(plain, QStringLiteral("%"), ticked(1, true, false, false, false));

    // The administrator passes anything; the plain user exactly the named privilege.
    for (const QString &n : {admin, plain}) {
        // A data module of its own for each user, so the answers depend on that login and not on
        // root's.
        TSecurityDM d(iniPath());
        d.SetSocket(torvane::test::server().socket);
        d.LoginPrompt = [&](QString &u, QString &p) {
            u = n;
            p = QStringLiteral("Lozinka1");
            return true;
        };
        ASSERT_TRUE(d.Login()) << n.toStdString();
        const bool isAdmin = n == admin;
        EXPECT_EQ(d.CurrentUserIsAdmin(), isAdmin);
        EXPECT_TRUE(d.Can(QStringLiteral("F"), QStringLiteral("register")));
        // The plain user fails on a name he was not given, on the right name in another group, and
        // on quotes meant to make the condition true; the administrator passes all of them.
        EXPECT_EQ(d.Can(QStringLiteral("F"), QStringLiteral("unregister")), isAdmin);
        EXPECT_EQ(d.Can(QStringLiteral("R"), QStringLiteral("register")), isAdmin);
        EXPECT_EQ(d.Can(QStringLiteral("F' OR '1'='1"), QStringLiteral("x' OR '1'='1")), isAdmin);
    }
}

TEST_F(AccountsTest, AdministratorCanDumpAndRestore)
{
    loginAsRoot();
    const QString admin = newAccount("bk", true);
    pel::Connection c;
    ASSERT_EQ(tryConnect(admin, QStringLiteral("Lozinka1"), &c), QString());
    // mysqldump locks the tables it reads by default, so an administrator without this right could
    // not make a dump.
    EXPECT_TRUE(runAs(c, QStringLiteral("LOCK TABLES partner READ")));
    EXPECT_TRUE(runAs(c, QStringLiteral("UNLOCK TABLES")));
    c.close();
}

TEST_F(AccountsTest, InactiveAccountIsLockedAndDeletedOneDropped)
{
    loginAsRoot();
    const QString name = newAccount("lk", false);
    dm->SaveGrants(name, QStringLiteral("%"), ticked(1, true, false, false, false));
    // Proves first that the account and password work, so the refusal below can come only from the
    // lock.
    EXPECT_EQ(tryConnect(name, QStringLiteral("Lozinka1")), QString());
    dm->SetAccountLocked(name, QStringLiteral("%"), true);
    EXPECT_NE(tryConnect(name, QStringLiteral("Lozinka1")), QString());
    dm->SetAccountLocked(name, QStringLiteral("%"), false);
    // Unlocking must restore the login with the same password.
    EXPECT_EQ(tryConnect(name, QStringLiteral("Lozinka1")), QString());
    dm->DropAccount(name, QStringLiteral("%"));
    // 1045 is the server's access denied error, which it also gives for an account that does not
    // exist.
    EXPECT_TRUE(tryConnect(name, QStringLiteral("Lozinka1")).startsWith(QStringLiteral("1045")));
    // The count turns to false at 0, so no table grant may remain that a later account of the same
    // name would inherit.
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM mysql.tables_priv WHERE User = '%1'").arg(name)).toBool());
    dm->DropAccount(name, QStringLiteral("%")); // already gone: fine

    const QString locked = uniqueName("lc");
    remember(locked, QStringLiteral("%"));
    // The last argument creates the account locked from the start, so even the right password must
    // be refused.
    ASSERT_TRUE(dm->GrantUserAccess(locked, QStringLiteral("pw1234"), false, QStringLiteral("%"), true));
    EXPECT_NE(tryConnect(locked, QStringLiteral("pw1234")), QString());
}

TEST_F(AccountsTest, CreationRefusedForAnExistingAccount)
{
    loginAsRoot();
    const QString name = newAccount("dx", false);
    QString error;
    // Same name and host as the account above: the call must report failure by its result and give
    // the reason in error.
    EXPECT_FALSE(dm->GrantUserAccess(name, QStringLiteral("x"), false, QStringLiteral("%"), false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(AccountsTest, PasswordChanges)
{
    loginAsRoot();
    const QString name = newAccount("pw", false, QStringLiteral("Stara1"));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('%1', '%', 'A', 'B')").arg(name)));
    dm->SaveGrants(name, QStringLiteral("%"), ticked(1, true, false, false, false));
    // An administrator sets another's password.
    dm->SetPassword(name, QStringLiteral("%"), QStringLiteral("Nova'2\\"));
    EXPECT_EQ(tryConnect(name, QStringLiteral("Nova'2\\")), QString());

    // The user changes his own; the connection keeps it for the tools.
    TSecurityDM d(iniPath());
    d.SetSocket(torvane::test::server().socket);
    d.LoginPrompt = [&](QString &u, QString &p) {
        u = name;
        p = QStringLiteral("Nova'2\\");
        return true;
    };
    // Logging in with the same password shows that the special characters also work on the data
    // module's own path.
    ASSERT_TRUE(d.Login());
    // Empty name and host stand for the logged-in user himself.
    d.SetPassword(QString(), QString(), QStringLiteral("Treca3"));
    // Both the stored password and the one handed to tools must follow the change, or a tool
    // started later would still use the old one.
    EXPECT_EQ(d.Password(), QStringLiteral("Treca3"));
    EXPECT_EQ(d.ToolParams().password, QStringLiteral("Treca3"));
    EXPECT_EQ(tryConnect(name, QStringLiteral("Treca3")), QString());
}

TEST_F(AccountsTest, ExtraPrivilegesSaveAndLoad)
{
    loginAsRoot();
    // Clears the catalogue first, so exactly the three privileges below are listed.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM privilege")));
    for (const char *n : {"add", "edit", "delete"})
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO privilege (privilegegroup, name, description) VALUES ('F', '%1', 'F %1')").arg(QLatin1String(n))));
    const int uid = db().insert(QStringLiteral("user"), {{QStringLiteral("username"), uniqueName("ex")},
                                                          {QStringLiteral("firstname"), QStringLiteral("A")},
                                                          {QStringLiteral("lastname"), QStringLiteral("B")}});
    // Lists the whole catalogue with a mark per privilege, so a user with none still gets three
    // entries.
    QList<ExtraPrivilege> list = dm->LoadExtraPrivileges(uid);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].Name, QStringLiteral("add")); // group, then name
    EXPECT_EQ(list[1].Name, QStringLiteral("delete"));
    for (const auto &p : list)
        EXPECT_FALSE(p.Granted);
    // The names were inserted as add, edit, delete but are listed as add, delete, edit; indexes 0
    // and 2 therefore grant add and edit.
    dm->SaveExtraPrivileges(uid, {list[0].PrivilegeID, list[2].PrivilegeID});
    list = dm->LoadExtraPrivileges(uid);
    EXPECT_TRUE(list[0].Granted);
    EXPECT_FALSE(list[1].Granted);
    EXPECT_TRUE(list[2].Granted);
    // An empty list takes everything away: the save replaces the user's privileges and does not
    // add to them.
    dm->SaveExtraPrivileges(uid, {});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM userprivilege WHERE userid = %1").arg(uid)).toInt(), 0);
}

TEST_F(AccountsTest, EachEntityWithEachRightReadsBackAsSavedAndSavingAgainChangesNothing)
{
    loginAsRoot();
    // Every table a rights area names is in the schema, so every entity can be granted.
    QStringList missing;
    const QSet<QString> existing = dm->ExistingTables();
    for (const QString &t : ManagedTables())
        if (!existing.contains(t))
            missing << t;
    // Compares lists and not a count, so a failure names the missing tables.
    EXPECT_EQ(missing, QStringList());

    const QString name = newAccount("rt", false);
    // Reads the grants straight from the server's table, one entry per table in the form
    // name=rights, sorted by name so that two readings can be compared as lists.
    const auto grants = [&name] {
        QStringList out;
        for (const pel::SqlRow &row : rootSelect(QStringLiteral("SELECT Table_name, Table_priv FROM mysql.tables_priv "
                                                               "WHERE User = '%1' AND Db = '%2' ORDER BY Table_name")
                                                     .arg(name, db().name())))
            out << row[0].toString() + QLatin1Char('=') + row[1].toString();
        return out;
    };
    // Saves the entities, reads them back the way the card does, saves what was read.
    const auto roundTrip = [&](const TSecurityEntities &ticked, const char *what) {
        TSecurityModel model;
        EntitiesToModel(ticked, model);
        dm->SaveGrants(name, QStringLiteral("%"), model);
        const QStringList saved = grants();
        const TSecurityEntities back = EntitiesFromModel(dm->LoadGrants(name, QStringLiteral("%")), dm->ExistingTables());
        // Asks that nothing ticked is lost; further words in the read-back do not fail here.
        for (size_t i = 0; i < ticked.size(); ++i)
            for (const QString &w : SplitList(ticked[i].Privileges))
                EXPECT_TRUE(SplitList(back[i].Privileges).contains(w)) << what << ": " << back[i].Name.toStdString() << " " << w.toStdString();
        TSecurityModel again;
        EntitiesToModel(back, again);
        dm->SaveGrants(name, QStringLiteral("%"), again);
        // The strict half of the test: saving what the card read back must leave the server's
        // grants identical, so opening a card and saving it unchanged alters no rights.
        EXPECT_EQ(grants(), saved) << what;
    };
    const TSecurityEntities entities = DefaultSecurityEntities();
    // Tries each entity with each right on its own. The account stays the same throughout, so
    // every save also has to clear what the round before had granted.
    for (size_t e = 0; e < entities.size(); ++e) {
        for (const QString &word : ManagedPrivileges()) {
            TSecurityEntities ticked = DefaultSecurityEntities();
            ticked[e].Privileges = word;
            roundTrip(ticked, qPrintable(entities[e].Name + QLatin1Char(' ') + word));
        }
    }

    // A database that lacks one of the tables (an older installation): the save leaves it out,
    // and so does the read-back.
    ASSERT_TRUE(db().exec(QStringLiteral("RENAME TABLE workingstate TO workingstate_away")));
    TSecurityEntities ticked = DefaultSecurityEntities();
    // Dokument must still read back as ticked: EntitiesFromModel is given the existing tables, so
    // the one renamed away does not count as a missing grant.
    ticked[4].Privileges = QStringLiteral("Select");                 // Dokument
    ticked[2].Privileges = QStringLiteral("Select,Insert");          // Partner
    roundTrip(ticked, "without workingstate");
    // Puts the table back under its name, since the schema would otherwise stay incomplete after
    // this test.
    ASSERT_TRUE(db().exec(QStringLiteral("RENAME TABLE workingstate_away TO workingstate")));
}
