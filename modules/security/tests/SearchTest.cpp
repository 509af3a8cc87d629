// The user search taken literally, table maintenance and the server's error log.

#include "SecurityFixture.h"

using namespace security;

// Checks the user search, table maintenance and the error log path against a real server. The
// search tests build SQL with the static SearchSQL and run it as the administrator, so they need
// no login. Maintenance goes through the data module and therefore logs in first.
class SearchTest : public SecurityTest
{
protected:
    static QStringList found(const UserSearch &s)
    {
        // SearchSQL ends with a space or a condition and carries no ORDER BY of its own, so a sort
        // can be appended here.
        const QString sql = TSecurityDM::SearchSQL(s) + QStringLiteral(" ORDER BY username");
        QStringList names;
        for (const pel::SqlRow &row : rootSelect(sql))
            names << row[QStringLiteral("username")].toString();
        // The server sorts by the column's collation; sorting again by code point makes the order
        // comparable with the lists written in the tests.
        names.sort();
        return names;
    }
};

TEST_F(SearchTest, TextsMatchLiterallyAsPrefixes)
{
    const char *names[] = {"adam", "admin", "ad%min", "ad_min", "adxmin", "o'brien", "o\\brien", "obrien", "zed"};
    // Only "zed" is stored as inactive, which gives the later counts of one inactive and eight
    // active users.
    for (const char *n : names)
        ASSERT_TRUE(db().insert(QStringLiteral("user"), {{QStringLiteral("username"), QString::fromUtf8(n)},
                                                         {QStringLiteral("firstname"), QStringLiteral("I")},
                                                         {QStringLiteral("lastname"), QStringLiteral("P")},
                                                         {QStringLiteral("active"), QString::fromUtf8(n)[0] == 'z' ? QStringLiteral("n") : QStringLiteral("y")}}) > 0);
    struct Case
    {
        const char *typed;
        QStringList expected;
    };
    // Each wildcard has a decoy: unescaped, "ad_" would also find "adxmin" and "ad%" would find
    // all five "ad" names. The C++ literal "o\\" is an o and one backslash.
    const Case cases[] = {
        {"ad", {"ad%min", "ad_min", "adam", "admin", "adxmin"}}, // sorted by code point
        {"ad%", {"ad%min"}},
        {"ad_", {"ad_min"}},
        {"o'", {"o'brien"}},
        {"o\\", {"o\\brien"}},
        {"o\\b", {"o\\brien"}},
        {"' OR '1'='1", {}},
        {"\\", {}},
        {"%", {}},
    };
    for (const Case &c : cases) {
        UserSearch s;
        s.Username = QString::fromUtf8(c.typed);
        EXPECT_EQ(found(s), c.expected) << c.typed;
    }
    UserSearch all;
    EXPECT_EQ(found(all).size(), 9);
    UserSearch inactive;
    inactive.Active = QStringLiteral("Neaktivan");
    EXPECT_EQ(found(inactive), QStringList{QStringLiteral("zed")});
    inactive.Active = QStringLiteral("Aktivan");
    EXPECT_EQ(found(inactive).size(), 8);
    // Conditions combine: "a" leaves five of the nine names, every row has the first name "I", and
    // the host comes from the table's default because the inserts give none.
    UserSearch two;
    two.Username = QStringLiteral("a");
    two.FirstName = QStringLiteral("I");
    two.Host = QStringLiteral("%");
    EXPECT_EQ(found(two).size(), 5);
    EXPECT_EQ(TSecurityDM::SearchSQL(UserSearch{}), QStringLiteral("SELECT * FROM user AS u "));
}

TEST_F(SearchTest, MaintenanceRunsOverEveryTable)
{
    // The login checks the user's row in this table, so root needs one before Login().
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('root', 'localhost', 'R', 'R')")));
    scriptLogins({{QStringLiteral("root"), QString()}});
    ASSERT_TRUE(dm->Login());
    QStringList tables;
    dm->GetAllTables(tables);
    ASSERT_GT(tables.size(), 50);
    dm->TablesExecute(QStringLiteral("CHECK"), tables);
    pel::Query &report = *dm->TableAdminZQ;
    // CHECK may report more than one row for a table, so the table count is only a lower bound.
    ASSERT_GE(report.recordCount(), tables.size());
    EXPECT_EQ(report.fieldByName(QStringLiteral("Op")).asString(), QStringLiteral("check"));
    EXPECT_EQ(report.fieldByName(QStringLiteral("Msg_text")).displayLabel(), QStringLiteral("Poruka"));
    // Sorting downwards brings the alphabetically last table to the front, which shows that the
    // run reached the end of the list.
    report.setSort(QStringLiteral("Table DESC"));
    report.first();
    EXPECT_EQ(report.fieldByName(QStringLiteral("Table")).asString(), db().name() + QStringLiteral(".zipcityframe"));
    EXPECT_THROW(dm->TablesExecute(QStringLiteral("CHECK"), {}), pel::DbError);

    // The test server runs here and writes its log into its data folder.
    const QString log = dm->GetErrLogFile();
    EXPECT_FALSE(log.isEmpty());
    EXPECT_TRUE(QFileInfo(log).isReadable());
    dm->Logout();
    EXPECT_TRUE(dm->GetErrLogFile().isEmpty());
}
