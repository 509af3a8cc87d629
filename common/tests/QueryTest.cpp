// The query dataset against the real server: fetching, navigation, posting only what changed
// over a joined query, defaults on append, cached updates with apply and rollback.

#include <QSqlQuery>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Query.h"

using namespace pel;
using torvane::test::StatementCounter;

namespace {

class QueryTest : public torvane::test::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().exec(QStringLiteral("CREATE TABLE qgroup (qgroupid INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL)"));
        db().exec(QStringLiteral(
            "CREATE TABLE qitem (qitemid INT AUTO_INCREMENT PRIMARY KEY, qgroupid INT NULL, code VARCHAR(20) NOT NULL DEFAULT 'NEW', "
            "name VARCHAR(80) NULL, price DECIMAL(12,2) NOT NULL DEFAULT 1.50, amount INT NOT NULL DEFAULT 0, "
            "made DATE NULL, stamp DATETIME NULL, note TEXT NULL, status CHAR(1) NOT NULL DEFAULT 'n')"));
    }

    void SetUp() override
    {
        db().exec(QStringLiteral("DELETE FROM qitem"));
        db().exec(QStringLiteral("DELETE FROM qgroup"));
        db().exec(QStringLiteral("INSERT INTO qgroup (qgroupid, name) VALUES (1, 'Alati'), (2, 'Boje')"));
        db().exec(QStringLiteral(
            "INSERT INTO qitem (qitemid, qgroupid, code, name, price, amount, made, stamp) VALUES "
            "(1, 1, 'A1', 'Čekić', 120.50, 3, '2026-01-15', '2026-01-15 08:30:00'), "
            "(2, 1, 'A2', 'Šrafciger', 80.00, 10, NULL, NULL), "
            "(3, 2, 'B1', 'Žuta boja', 450.25, 0, '2025-12-31', NULL)"));
        conn = Connection::fromDatabase(connection());
    }

    std::unique_ptr<Connection> conn;
};

TEST_F(QueryTest, FetchesTypedFieldsAndNavigates)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT i.*, g.name AS groupname FROM qitem i LEFT JOIN qgroup g ON g.qgroupid = i.qgroupid ORDER BY i.qitemid"));
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Čekić"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("price")).asFloat(), 120.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("made")).asDate(), QDate(2026, 1, 15));
    EXPECT_EQ(q.fieldByName(QStringLiteral("stamp")).asDateTime(), QDateTime(QDate(2026, 1, 15), QTime(8, 30)));
    EXPECT_EQ(q.fieldByName(QStringLiteral("groupname")).asString(), QStringLiteral("Alati"));
    int seen = 0;
    for (q.first(); !q.eof(); q.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(q.recNo(), 3);
    q.prior();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("made")).isNull());
    EXPECT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("b1")) == false);
    EXPECT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("b1"), CaseInsensitive));
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 3);
    EXPECT_TRUE(q.locate(QStringLiteral("name"), QStringLiteral("šraf"), CaseInsensitive | PartialKey));
    EXPECT_EQ(q.recNo(), 2);
    try {
        q.fieldByName(QStringLiteral("nope"));
        FAIL() << "expected pel::Error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Polje 'nope' nije pronađeno."));
    }
}

TEST_F(QueryTest, ParametersAreEscapedLiterals)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT qitemid FROM qitem WHERE name = :name OR code = :code OR ':notaparam' = :name"));
    ASSERT_EQ(q.params().size(), 2);
    q.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("x' OR '1'='1"));
    q.paramByName(QStringLiteral("code")).setAsString(QStringLiteral("A2"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 2);
    EXPECT_THROW(q.paramByName(QStringLiteral("other")), Error);
}

TEST_F(QueryTest, PostWritesOnlyChangedColumnsOfTheUpdateTable)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT i.qitemid, i.code, i.name, i.price, g.name AS groupname, i.amount * 2 AS doubled "
                            "FROM qitem i JOIN qgroup g ON g.qgroupid = i.qgroupid ORDER BY i.qitemid"));
    q.open();
    // Someone else changes the name meanwhile; our post must not overwrite it.
    db().exec(QStringLiteral("UPDATE qitem SET name = 'Tuđa izmena' WHERE qitemid = 1"));
    q.edit();
    q.fieldByName(QStringLiteral("price")).setAsFloat(99.99);
    q.fieldByName(QStringLiteral("groupname")).setAsString(QStringLiteral("not written"));
    q.fieldByName(QStringLiteral("doubled")).setAsInteger(77);
    // The table's columns are read once; after that a post is exactly one statement.
    EXPECT_EQ(q.updatableFields(), (QStringList{QStringLiteral("qitemid"), QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price")}));
    StatementCounter counter(connection());
    q.post();
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM qitem WHERE qitemid = 1")).toString(), QStringLiteral("Tuđa izmena"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT price FROM qitem WHERE qitemid = 1")).toDouble(), 99.99);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM qgroup WHERE qgroupid = 1")).toString(), QStringLiteral("Alati"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("groupname")).asString(), QStringLiteral("not written"));
    EXPECT_EQ(q.state(), DataSetState::Browse);
}

TEST_F(QueryTest, AppendFillsTableDefaultsAndGetsTheNewKey)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem WHERE qitemid = -1"));
    q.open();
    int newRecords = 0;
    q.onNewRecord = [&](DataSet &ds) {
        ++newRecords;
        ds.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Iz OnNewRecord"));
    };
    q.append();
    EXPECT_EQ(newRecords, 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("price")).asFloat(), 1.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("status")).asString(), QStringLiteral("n"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("qitemid")).isNull());
    q.fieldByName(QStringLiteral("note")).setAsString(QStringLiteral("a 'quote' and \\ backslash"));
    q.post();
    const qlonglong id = q.fieldByName(QStringLiteral("qitemid")).asLargeInt();
    EXPECT_GT(id, 3);
    EXPECT_EQ(conn->lastInsertId(), id);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT note FROM qitem WHERE qitemid = %1").arg(id)).toString(), QStringLiteral("a 'quote' and \\ backslash"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM qitem WHERE qitemid = %1").arg(id)).toString(), QStringLiteral("Iz OnNewRecord"));
}

TEST_F(QueryTest, FailedPostKeepsTheEditAndReportsTheServer)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("qitemid")).setAsInteger(2); // duplicate key
    try {
        q.post();
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 1062);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Duplicate entry")));
    }
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.cancel();
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 1);
}

TEST_F(QueryTest, DeleteRemovesTheRowByKey)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.open();
    q.setRecNo(2);
    int before = 0, after = 0;
    q.beforeDelete = [&](DataSet &) { ++before; };
    q.afterDelete = [&](DataSet &) { ++after; };
    q.remove();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem")).toInt(), 2);
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem WHERE qitemid = 2")).toBool());
}

} // namespace
