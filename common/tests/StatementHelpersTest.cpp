// The connection's statement helpers: named parameters written in as escaped literals, rows by
// name, and a batch that is written whole or not at all.

#include <QDateTime>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

using namespace pel;

namespace {

// The table is created once for the suite and emptied before each test, so tests share its
// structure but not its rows. The unique code column is what lets a batch fail halfway.
class StatementHelpersTest : public torvane::test::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().exec(QStringLiteral("CREATE TABLE hrow (hrowid INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(20) NOT NULL UNIQUE, "
                                 "name VARCHAR(80) NULL, price DECIMAL(12,2) NULL, made DATE NULL)"));
    }
    void SetUp() override
    {
        // DELETE does not set the AUTO_INCREMENT counter back, so a test may rely on an id being
        // positive but not on its value.
        db().exec(QStringLiteral("DELETE FROM hrow"));
        conn = Connection::fromDatabase(connection());
    }
    std::unique_ptr<Connection> conn;
};

} // namespace

// Only the text that bind returns is compared. Nothing is executed, so the table t need not exist.
TEST_F(StatementHelpersTest, BindWritesNamedParametersAsLiterals)
{
    struct Case
    {
        const char *sql;
        SqlParams params;
        const char *expected;
    };
    const Case cases[] = {
        // The same name twice, any case; a null value is NULL.
        {"UPDATE t SET a = :A, b = :a, c = :none", {{QStringLiteral("a"), 5}, {QStringLiteral("none"), QVariant()}},
         "UPDATE t SET a = 5, b = 5, c = NULL"},
        // Quoted text, comments, times and user variables are no parameters.
        {"SELECT ':a', `:a`, '12:30' -- :a\n, @x:=1, :a", {{QStringLiteral("a"), 1.5}}, "SELECT ':a', `:a`, '12:30' -- :a\n, @x:=1, 1.5"},
        {"SELECT :d, :t", {{QStringLiteral("d"), QDate(2026, 3, 1)}, {QStringLiteral("t"), QDateTime(QDate(2026, 3, 1), QTime(8, 5))}},
         "SELECT '2026-03-01', '2026-03-01 08:05:00'"},
    };
    // In the second case only the last :a becomes 1.5. The one after the dashes belongs to a
    // comment that ends at the line break, and the colon in @x:=1 is followed by no name.
    for (const Case &c : cases)
        EXPECT_EQ(conn->bind(QString::fromUtf8(c.sql), c.params), QString::fromUtf8(c.expected)) << c.sql;
    // A parameter left out is an error, not a silent NULL.
    EXPECT_THROW(conn->bind(QStringLiteral("DELETE FROM t WHERE id = :id"), {{QStringLiteral("other"), 1}}), Error);
}

TEST_F(StatementHelpersTest, SelectScalarAndExecThroughParameters)
{
    // The text is x\' OR '1'='1. Doubling the quotes alone would not be enough: the backslash
    // would escape the first of the two quotes, the second would end the literal, and the rest
    // would be read as SQL.
    const QString hostile = QStringLiteral("x\\' OR '1'='1");
    // The result of exec is the number of rows written, here 1.
    EXPECT_EQ(conn->exec(QStringLiteral("INSERT INTO hrow (code, name, price, made) VALUES (:code, :name, :price, :made)"),
                         {{QStringLiteral("code"), QStringLiteral("A1")}, {QStringLiteral("name"), hostile},
                          {QStringLiteral("price"), 12.5}, {QStringLiteral("made"), QDate(2026, 1, 31)}}),
              1);
    EXPECT_GT(conn->lastInsertId(), 0);
    // price and made are left out and name is given as NULL, so the second row serves for the null
    // check below.
    conn->exec(QStringLiteral("INSERT INTO hrow (code, name) VALUES (:code, NULL)"), {{QStringLiteral("code"), QStringLiteral("B2")}});

    const SqlRows rows = conn->select(QStringLiteral("SELECT code, name, price, made FROM hrow ORDER BY code"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.columns(), (QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price"), QStringLiteral("made")}));
    // Columns are found by name without regard to case; the query itself says name.
    EXPECT_EQ(rows.value(0, QStringLiteral("NAME")).toString(), hostile);
    EXPECT_DOUBLE_EQ(rows.at(0)[QStringLiteral("price")].toDouble(), 12.5);
    EXPECT_EQ(rows.at(0)[3].toDate(), QDate(2026, 1, 31));
    EXPECT_TRUE(rows.at(1)[QStringLiteral("name")].isNull());
    // An unknown column throws, so a misspelt name cannot pass for a null value.
    EXPECT_THROW(rows.at(0)[QStringLiteral("nosuch")], Error);
    QStringList codes;
    for (const SqlRow &row : rows)
        codes << row[0].toString();
    // Called without an argument, stringColumn gives the first column, the same values the loop
    // collects through index 0.
    EXPECT_EQ(codes, rows.stringColumn());
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));

    // The hostile text matched only itself.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM hrow WHERE name = :n"), {{QStringLiteral("n"), hostile}}).toInt(), 1);
    // No row at all gives an invalid QVariant, which a caller can tell from a found value such as
    // a count of 0.
    EXPECT_FALSE(conn->scalar(QStringLiteral("SELECT code FROM hrow WHERE code = :c"), {{QStringLiteral("c"), QStringLiteral("none")}}).isValid());
    EXPECT_TRUE(conn->select(QStringLiteral("SELECT code FROM hrow WHERE code = :c"), {{QStringLiteral("c"), QStringLiteral("none")}}).isEmpty());
    try {
        conn->select(QStringLiteral("SELECT nosuch FROM hrow"));
        FAIL() << "no error";
    } catch (const DbError &e) {
        // 1054 is the server's code for an unknown column; select must pass it on and not return
        // an empty result.
        EXPECT_EQ(e.code(), 1054);
    }
}

TEST_F(StatementHelpersTest, ExecManyWritesAllRowsOrNone)
{
    const QString insert = QStringLiteral("INSERT INTO hrow (code, name) VALUES (:code, :name)");
    // The result counts the rows of the whole batch, and these two are the starting state for the
    // failures below.
    EXPECT_EQ(conn->execMany(insert, {{{QStringLiteral("code"), QStringLiteral("A")}, {QStringLiteral("name"), QStringLiteral("Prvi")}},
                                      {{QStringLiteral("code"), QStringLiteral("B")}, {QStringLiteral("name"), QStringLiteral("Drugi")}}}),
              2);
    // The third row repeats a unique code: the two before it must not stay.
    EXPECT_THROW(conn->execMany(insert, {{{QStringLiteral("code"), QStringLiteral("C")}, {QStringLiteral("name"), QString()}},
                                         {{QStringLiteral("code"), QStringLiteral("D")}, {QStringLiteral("name"), QString()}},
                                         {{QStringLiteral("code"), QStringLiteral("A")}, {QStringLiteral("name"), QString()}}}),
                 DbError);
    // C and D were acceptable on their own but went with the failed batch, while A and B from the
    // earlier batch stay.
    EXPECT_EQ(conn->select(QStringLiteral("SELECT code FROM hrow ORDER BY code")).stringColumn(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The failed batch must also close the transaction it opened; otherwise later statements would
    // run inside it unnoticed.
    EXPECT_EQ(conn->transactionDepth(), 0);

    // Inside an open transaction the batch joins it and goes with its rollback.
    {
        // With a transaction already open, execMany must not commit on its own, or the rollback
        // below could no longer remove E.
        Transaction t(*conn);
        conn->execMany(insert, {{{QStringLiteral("code"), QStringLiteral("E")}, {QStringLiteral("name"), QString()}}});
        t.rollback();
    }
    // Still A and B: a count of 3 would mean that the batch had committed E by itself.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM hrow")).toInt(), 2);
}
