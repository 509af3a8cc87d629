/*
 * Checks the test database support itself, against the running test server except for the script
 * splitter, which needs none. The fixtures derived from DatabaseTest add nothing; each exists to
 * form a suite, and so get a database, of its own.
 */
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QSqlQuery>

using namespace torvane::test;

TEST(SqlScript, SplitsOnSemicolonsOutsideQuotesAndComments)
{
    // Each semicolon that must not split sits in a different place: a line comment, a string, a
    // block comment, a backticked name and a string after an escaped quote.
    const QStringList s = splitSqlScript(QStringLiteral(
        "-- a comment; with a semicolon\nCREATE TABLE a (x INT); INSERT INTO a VALUES (';');\n"
        "/* block; */ INSERT INTO `b;c` VALUES ('it\\'s;');"));
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE a (x INT)"));
    EXPECT_EQ(s[1], QStringLiteral("INSERT INTO a VALUES (';')"));
    EXPECT_EQ(s[2], QStringLiteral("INSERT INTO `b;c` VALUES ('it\\'s;')"));
}

class SchemaTest : public DatabaseTest {};

TEST_F(SchemaTest, SchemaLoadsEveryTableQuickly)
{
    const QVariant tables = db().scalar(QStringLiteral(
        "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"));
    EXPECT_GT(tables.toInt(), 0);

    QElapsedTimer t;
    t.start();
    // The time covers creating the database and connecting to it as well as loading the schema.
    TestDatabase other(QStringLiteral("timing"));
    EXPECT_LT(t.elapsed(), 1000) << "loading db/schema.sql must stay well under a second";
}

TEST_F(SchemaTest, SeedLoadsOnTopOfTheSchema)
{
    TestDatabase seeded(QStringLiteral("seeded"), true);
    EXPECT_EQ(seeded.scalar(QStringLiteral("SELECT COUNT(*) FROM currency WHERE status = 'primary'")).toInt(), 1);
}

class IsolationA : public DatabaseTest {};
class IsolationB : public DatabaseTest {};

TEST_F(IsolationA, RowsStayInTheirSuite)
{
    db().exec(QStringLiteral("INSERT INTO ini (section, ident, value) VALUES ('Test', 'Key', 'A')"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ini WHERE section = 'Test'")).toInt(), 1);
}

TEST_F(IsolationB, AnotherSuiteStartsEmpty)
{
    // The section is the one IsolationA writes, so a database shared between the suites would show
    // its row here.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ini WHERE section = 'Test'")).toInt(), 0);
}

TEST_F(SchemaTest, StatementCounterCountsWhatWasSent)
{
    QSqlDatabase c = connection();
    StatementCounter counter(c);
    QSqlQuery q(c);
    q.exec(QStringLiteral("SELECT 1"));
    q.exec(QStringLiteral("SELECT 2"));
    q.exec(QStringLiteral("SELECT 3"));
    EXPECT_EQ(counter.count(), 3);
    counter.reset();
    // Zero shows that neither reset()'s own SHOW nor the one in count() is taken for a sent
    // statement.
    EXPECT_EQ(counter.count(), 0);
}
