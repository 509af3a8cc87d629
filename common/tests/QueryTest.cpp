// The query dataset against the real server: fetching, navigation, posting only what changed
// over a joined query, defaults on append, cached updates with apply and rollback.

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "DriverRows.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"

using namespace pel;
using torvane::test::StatementCounter;

namespace {

// Every test starts from the same two small tables and reaches them by two routes: a Query on conn
// does the work under test, and db() plays another user or reads the stored result back
// independently. Both share one server session. The suite setup creates the tables, and the
// per-test setup refills them with fixed keys, so tests may change rows freely and still name
// records by number.
class QueryTest : public torvane::test::DatabaseTest
{
protected:
    // gtest calls this once for each suite, so it also runs for the suite of the derived
    // ConcurrentEditTest. The base class goes first because the statements below already need
    // db().
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().exec(QStringLiteral("CREATE TABLE qgroup (qgroupid INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL)"));
        // The tests lean on these definitions: the defaults 'NEW', 1.50 and 'n' must show up in
        // appended rows, code refuses NULL, price keeps two decimals, and stock is an unsigned
        // decimal that must still arrive as a number.
        db().exec(QStringLiteral(
            "CREATE TABLE qitem (qitemid INT AUTO_INCREMENT PRIMARY KEY, qgroupid INT NULL, code VARCHAR(20) NOT NULL DEFAULT 'NEW', "
            "name VARCHAR(80) NULL, price DECIMAL(12,2) NOT NULL DEFAULT 1.50, amount INT NOT NULL DEFAULT 0, "
            "made DATE NULL, stamp DATETIME NULL, note TEXT NULL, status CHAR(1) NOT NULL DEFAULT 'n', "
            "active TINYINT(1) NOT NULL DEFAULT 1, stock DECIMAL(14,4) UNSIGNED NULL)"));
    }

    void SetUp() override
    {
        // Emptying the table does not restart its AUTO_INCREMENT counter, so a test may expect a
        // new key to be above 3 but must not expect it to be exactly 4.
        db().exec(QStringLiteral("DELETE FROM qitem"));
        db().exec(QStringLiteral("DELETE FROM qgroup"));
        db().exec(QStringLiteral("INSERT INTO qgroup (qgroupid, name) VALUES (1, 'Alati'), (2, 'Boje')"));
        // The three rows differ on purpose: row 1 has every listed column, row 2 has no dates, and
        // row 3 has amount 0 and a date without a stamp. Expected counts and totals further down,
        // such as 120.50 * 3 = 361.5, come from these values, so changing one here means
        // recalculating there.
        db().exec(QStringLiteral(
            "INSERT INTO qitem (qitemid, qgroupid, code, name, price, amount, made, stamp) VALUES "
            "(1, 1, 'A1', 'Čekić', 120.50, 3, '2026-01-15', '2026-01-15 08:30:00'), "
            "(2, 1, 'A2', 'Šrafciger', 80.00, 10, NULL, NULL), "
            "(3, 2, 'B1', 'Žuta boja', 450.25, 0, '2025-12-31', NULL)"));
        // Wraps the fixture's own connection instead of opening another one. A StatementCounter on
        // connection() therefore watches the session the query uses, and the tests read its count
        // before db() runs its next check.
        conn = Connection::fromDatabase(connection());
    }

    // Query receives only a raw pointer to this object. As a fixture member it outlives the
    // queries, which are locals of the test bodies.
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
    // The size is the declared column length in characters, VARCHAR(20), not the length of the
    // value 'A1'.
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).size(), 20);
    EXPECT_EQ(q.fieldByName(QStringLiteral("name")).size(), 80);
    int seen = 0;
    // The walk ends when next() is called on the last row: eof becomes true but the position does
    // not move past the data, which is why recNo() is still 3 afterwards.
    for (q.first(); !q.eof(); q.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(q.recNo(), 3);
    // From record 3 this lands on record 2, the row whose made is NULL.
    q.prior();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("made")).isNull());
    // Without options locate() compares exactly, so 'b1' does not find the stored 'B1'; the same
    // search with CaseInsensitive does.
    EXPECT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("b1")) == false);
    EXPECT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("b1"), CaseInsensitive));
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 3);
    // PartialKey accepts a match at the start of the value, and the case folding has to cover
    // letters outside ASCII: "šraf" finds "Šrafciger".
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
    // :name occurs twice but counts as one parameter, and the text inside quotes is not a
    // placeholder, which leaves name and code.
    ASSERT_EQ(q.params().size(), 2);
    // If the quotes in this value ended the literal, '1'='1' would become part of the condition
    // and all three rows would come back. Kept as plain text it matches no name, so only the row
    // with code A2 is found.
    q.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("x' OR '1'='1"));
    q.paramByName(QStringLiteral("code")).setAsString(QStringLiteral("A2"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 2);
    EXPECT_THROW(q.paramByName(QStringLiteral("other")), Error);

    // Dates and numbers are written the SQL way; an invalid date is NULL, not ''.
    q.setSql(QStringLiteral("SELECT :d, :f, :n, :b"));
    q.paramByName(QStringLiteral("d")).setAsDate(QDate(2026, 2, 3));
    q.paramByName(QStringLiteral("f")).setAsFloat(1.5);
    q.paramByName(QStringLiteral("n")).setAsDate(QDate());
    q.paramByName(QStringLiteral("b")).setAsBoolean(true);
    // expandedSql() shows the text with the values filled in, so the format of each type can be
    // checked without running the statement. Setting the new text above also replaced the old
    // parameters with d, f, n and b.
    EXPECT_EQ(q.expandedSql(), QStringLiteral("SELECT '2026-02-03', 1.5, NULL, 1"));
}

TEST_F(QueryTest, PostWritesOnlyChangedColumnsOfTheUpdateTable)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT i.qitemid, i.code, i.name, i.price, g.name AS groupname, i.amount * 2 AS doubled "
                            "FROM qitem i JOIN qgroup g ON g.qgroupid = i.qgroupid ORDER BY i.qitemid"));
    q.open();
    // Someone else changes the name meanwhile; our post must not overwrite it.
    db().exec(QStringLiteral("UPDATE qitem SET name = 'Tuđa izmena' WHERE qitemid = 1"));
    // The record in memory was read before the UPDATE above and still holds the old name. Since
    // name is not touched in this edit, the post must leave it out of the statement, or the other
    // user's text would be lost.
    q.edit();
    q.fieldByName(QStringLiteral("price")).setAsFloat(99.99);
    // A column of the joined table and a computed column both accept a value in memory. Neither
    // belongs to qitem as a column, so the post has to leave them out.
    q.fieldByName(QStringLiteral("groupname")).setAsString(QStringLiteral("not written"));
    q.fieldByName(QStringLiteral("doubled")).setAsInteger(77);
    // The table's columns are read once; after that a post is exactly one statement.
    EXPECT_EQ(q.updatableFields(), (QStringList{QStringLiteral("qitemid"), QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price")}));
    // The counter starts only after updatableFields() has made the query read the table's columns;
    // started earlier, it would count that read as well.
    StatementCounter counter(connection());
    q.post();
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM qitem WHERE qitemid = 1")).toString(), QStringLiteral("Tuđa izmena"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT price FROM qitem WHERE qitemid = 1")).toDouble(), 99.99);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM qgroup WHERE qgroupid = 1")).toString(), QStringLiteral("Alati"));
    // The value stays in the record in memory although qgroup still holds 'Alati': a post does not
    // read the row back.
    EXPECT_EQ(q.fieldByName(QStringLiteral("groupname")).asString(), QStringLiteral("not written"));
    EXPECT_EQ(q.state(), DataSetState::Browse);
}

TEST_F(QueryTest, AppendFillsTableDefaultsAndGetsTheNewKey)
{
    Query q(conn.get());
    // No row has the key -1, so the query opens empty but still knows its columns, which is all an
    // append needs.
    q.setSql(QStringLiteral("SELECT * FROM qitem WHERE qitemid = -1"));
    q.open();
    int newRecords = 0;
    // The hook runs inside append(), once for the new record, and may already set fields there.
    // The value it sets is written by the later post like one typed by the user.
    q.onNewRecord = [&](DataSet &ds) {
        ++newRecords;
        ds.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Iz OnNewRecord"));
    };
    q.append();
    EXPECT_EQ(newRecords, 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("price")).asFloat(), 1.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("status")).asString(), QStringLiteral("n"));
    // The key is left NULL until the server generates it, while the other columns checked here
    // already show their table defaults.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("qitemid")).isNull());
    // The C++ literal holds one backslash. Quote and backslash are the two characters that need
    // escaping in a SQL literal, so both must come back unchanged from the server.
    q.fieldByName(QStringLiteral("note")).setAsString(QStringLiteral("a 'quote' and \\ backslash"));
    q.post();
    // After the post the key field holds the generated number without a new fetch. It must agree
    // with lastInsertId(), and the selects below use it to find the stored row.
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
    // Key 2 belongs to the next row, so the UPDATE of record 1 breaks the primary key and the
    // server answers with error 1062.
    q.fieldByName(QStringLiteral("qitemid")).setAsInteger(2); // duplicate key
    try {
        q.post();
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 1062);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Duplicate entry")));
    }
    // A refused post does not leave edit mode, so what the user typed is still there to correct.
    // Only cancel() gives it up and brings back key 1.
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.cancel();
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 1);
}

TEST_F(QueryTest, DeleteRemovesTheRowByKey)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.open();
    // Record numbers start at 1, so this is the row with qitemid 2.
    q.setRecNo(2);
    int before = 0, after = 0;
    // A before hook is a single function that is assigned, so a second assignment would replace
    // the first. The after events are signals to which handlers are connected.
    q.beforeDelete = [&](DataSet &) { ++before; };
    q.afterDelete.connect([&](DataSet &) { ++after; });
    q.remove();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // The row has to disappear in both places, from the dataset in memory and from the table, and
    // the last check shows that it was row 2 and no other.
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem")).toInt(), 2);
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem WHERE qitemid = 2")).toBool());
}

} // namespace

namespace {

TEST_F(QueryTest, CachedUpdatesApplyInOneTransactionOneStatementPerRow)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT i.*, g.name AS groupname FROM qitem i LEFT JOIN qgroup g ON g.qgroupid = i.qgroupid ORDER BY i.qitemid"));
    // From here on post() and remove() only record changes in memory; applyUpdates() sends them.
    q.setCachedUpdates(true);
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(33);
    q.post();
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Odvijač"));
    q.post();
    q.edit(); // a second edit of the same row stays one change
    q.fieldByName(QStringLiteral("amount")).setAsInteger(11);
    q.post();
    q.last();
    q.remove();
    q.append();
    q.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("C1"));
    q.post();
    EXPECT_TRUE(q.updatesPending());
    // The four changes are the update of row 1, the update of row 2 (two posts, one change), the
    // delete of row 3 and the insert of C1.
    EXPECT_EQ(q.pendingChangeCount(), 4);
    // Nothing reached the database yet.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 1")).toInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem")).toInt(), 3);

    // Created after the checks above because db() works on the same session and its selects are
    // not part of the apply.
    StatementCounter counter(connection());
    q.applyUpdates();
    // START TRANSACTION, two updates, one delete, one insert, COMMIT.
    EXPECT_EQ(counter.count(), 6);
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 1")).toInt(), 33);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(name, '/', amount) FROM qitem WHERE qitemid = 2")).toString(), QStringLiteral("Odvijač/11"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem WHERE qitemid = 3")).toInt(), 0);
    const qlonglong newId = db().scalar(QStringLiteral("SELECT qitemid FROM qitem WHERE code = 'C1'")).toLongLong();
    ASSERT_GT(newId, 0);
    // The apply also has to carry the generated key back into the appended record in memory;
    // otherwise a later edit of that record could not find its row.
    ASSERT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("C1")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asLargeInt(), newId);
    EXPECT_EQ(q.fieldByName(QStringLiteral("price")).asFloat(), 1.5); // the table default
}

TEST_F(QueryTest, FailedApplyRollsBackAndKeepsThePendingChanges)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.setCachedUpdates(true);
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(99);
    q.post();
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("code")).clear(); // NOT NULL column: the server refuses
    q.post();
    ASSERT_EQ(q.pendingChangeCount(), 2);
    try {
        q.applyUpdates();
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        // 1048 is the server's error for NULL in a NOT NULL column. One bad row is enough to fail
        // the whole apply.
        EXPECT_EQ(e.code(), 1048);
    }
    // The change of row 1 is valid by itself, yet it must not survive: the apply is one
    // transaction and the stored amount is still 3.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 1")).toInt(), 3);
    // Depth 0 shows that the failed apply closed its transaction. Left open, it would swallow the
    // second attempt below and whatever else runs on this connection.
    EXPECT_EQ(conn->transactionDepth(), 0);
    // Both changes stay pending, the good one too, because the rollback undid both in the
    // database.
    EXPECT_EQ(q.pendingChangeCount(), 2);
    // The user mends the value and tries again.
    ASSERT_TRUE(q.locate(QStringLiteral("qitemid"), 2));
    // Row 2 already has a pending change, and this edit is added to it. The next apply then writes
    // the amount kept from the first attempt together with the mended code.
    q.edit();
    q.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("A2X"));
    q.post();
    q.applyUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 1")).toInt(), 99);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT code FROM qitem WHERE qitemid = 2")).toString(), QStringLiteral("A2X"));
}

TEST_F(QueryTest, CancelUpdatesRestoresTheRowsAsRead)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.setCachedUpdates(true);
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("x"));
    q.post();
    q.last();
    q.remove();
    q.append();
    q.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("Z"));
    q.post();
    EXPECT_THROW(q.refresh(), Error); // pending changes are never dropped silently
    q.cancelUpdates();
    EXPECT_FALSE(q.updatesPending());
    // The count alone proves little, since one delete and one append also leave three rows. The
    // searches below show that row 3 is back, Z is gone and the old name has returned.
    EXPECT_EQ(q.recordCount(), 3);
    ASSERT_TRUE(q.locate(QStringLiteral("qitemid"), 1));
    EXPECT_EQ(q.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Čekić"));
    EXPECT_TRUE(q.locate(QStringLiteral("qitemid"), 3));
    EXPECT_FALSE(q.locate(QStringLiteral("code"), QStringLiteral("Z")));
}

TEST_F(QueryTest, HooksRunInOrderAndAHookCanRefuse)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    QStringList log;
    q.afterOpen.connect([&](DataSet &) { log << QStringLiteral("afterOpen"); });
    q.beforeEdit = [&](DataSet &) { log << QStringLiteral("beforeEdit"); };
    q.afterEdit.connect([&](DataSet &) { log << QStringLiteral("afterEdit"); });
    // Throwing from beforePost is how a hook refuses a record: the error reaches the caller of
    // post(), nothing is written and the dataset stays in edit mode.
    q.beforePost = [&](DataSet &ds) {
        log << QStringLiteral("beforePost");
        if (ds.fieldByName(QStringLiteral("amount")).asInteger() < 0)
            throw Error(QStringLiteral("Količina ne sme biti negativna."));
    };
    q.afterPost.connect([&](DataSet &) { log << QStringLiteral("afterPost"); });
    q.beforeCancel = [&](DataSet &) { log << QStringLiteral("beforeCancel"); };
    q.afterCancel.connect([&](DataSet &) { log << QStringLiteral("afterCancel"); });
    q.open();
    // The reference is kept across cancel, post and further edits, always reading the current
    // record, so the handlers attached to it need setting only once.
    Field &amount = q.fieldByName(QStringLiteral("amount"));
    int changes = 0;
    amount.onChange = [&](Field &) { ++changes; };
    // Validation sees the proposed value through the field itself and refuses it by throwing,
    // after which the field must show its previous value again.
    amount.onValidate = [](Field &f) {
        if (f.asInteger() > 1000)
            throw Error(QStringLiteral("Prevelika količina."));
    };
    q.edit();
    EXPECT_THROW(amount.setAsInteger(5000), Error);
    EXPECT_EQ(amount.asInteger(), 3); // the refused value is not kept
    // -1 passes the field check, which only refuses values over 1000, and is stopped later by
    // beforePost. It is also the only accepted value so far: changes is 1, so the refused 5000 did
    // not fire onChange.
    amount.setAsInteger(-1);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(q.post(), Error);
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.cancel();
    q.edit();
    amount.setAsInteger(4);
    q.post();
    // The first round has beforePost without afterPost, because the hook refused the record,
    // followed by the cancel pair. The second round runs through to afterPost.
    EXPECT_EQ(log, (QStringList{QStringLiteral("afterOpen"), QStringLiteral("beforeEdit"), QStringLiteral("afterEdit"),
                                QStringLiteral("beforePost"), QStringLiteral("beforeCancel"), QStringLiteral("afterCancel"),
                                QStringLiteral("beforeEdit"), QStringLiteral("afterEdit"), QStringLiteral("beforePost"),
                                QStringLiteral("afterPost")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 1")).toInt(), 4);
    // Without edit mode a field refuses a value.
    EXPECT_THROW(amount.setAsInteger(1), Error);
}

TEST_F(QueryTest, FilterSortCalculatedFieldsAndBookmarks)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT qitemid, name, price, amount FROM qitem"));
    // The field is not in the SELECT; it is added before opening and gets its value from
    // onCalcFields for each record.
    q.addCalculatedField(QStringLiteral("total"), QMetaType::Double);
    q.onCalcFields = [](DataSet &ds) {
        ds.fieldByName(QStringLiteral("total")).setAsFloat(ds.fieldByName(QStringLiteral("price")).asFloat() * ds.fieldByName(QStringLiteral("amount")).asInteger());
    };
    // Set before open(), the order already applies to the first fetch: prices 450.25, 120.50 and
    // 80.00 give the keys 3, 1, 2.
    q.setSort(QStringLiteral("price DESC"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 3);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 1);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("total")).asFloat(), 361.5);
    // Taken on row 1 under the price order without a filter. It must still lead there after both
    // the filter and the order have changed, so it cannot be a mere position.
    const Bookmark bm = q.bookmark();
    q.setFilter([](const DataSet &ds) { return ds.fieldByName(QStringLiteral("amount")).asInteger() > 0; });
    // Setting a filter does not use it yet; this switch does. Row 3 has amount 0 and drops out,
    // which leaves rows 1 and 2.
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 1); // stays on its record
    q.setSort(QStringLiteral("name"));
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 1); // "Čekić" before "Šrafciger"
    q.last();
    q.gotoBookmark(bm);
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 1);
    // A posted edit recalculates and leaves the filtered view when it no longer passes.
    q.edit();
    // With amount 0 the record no longer passes amount > 0, so the post hides it and only row 2
    // stays visible. The row is hidden, not deleted: all three return when the filter is switched
    // off, and the total is now 120.5 * 0 = 0.
    q.fieldByName(QStringLiteral("amount")).setAsInteger(0);
    q.post();
    EXPECT_EQ(q.recordCount(), 1);
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 3);
    ASSERT_TRUE(q.locate(QStringLiteral("qitemid"), 1));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("total")).asFloat(), 0.0);
}

TEST_F(QueryTest, RefreshReadsAgainAndStaysOnTheRecord)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY code DESC"));
    q.open();
    // The codes run B1, A2, A1, so this is position 2. After the refresh Z9 comes first and the
    // same record is at position 3, so the dataset has to find it again by its key and not by its
    // number.
    ASSERT_TRUE(q.locate(QStringLiteral("qitemid"), 2));
    db().exec(QStringLiteral("UPDATE qitem SET name = 'Novo' WHERE qitemid = 2"));
    db().exec(QStringLiteral("INSERT INTO qitem (qitemid, code) VALUES (9, 'Z9')"));
    // The label belongs to the field and not to the data, so reading the rows again must not reset
    // it.
    q.fieldByName(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Naziv"));
    q.refresh();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asInteger(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Novo"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("name")).displayLabel(), QStringLiteral("Naziv"));
}

TEST_F(QueryTest, ExecSqlAndErrorsCarryTheServerText)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("UPDATE qitem SET amount = amount + :n WHERE qgroupid = :g"));
    q.paramByName(QStringLiteral("n")).setAsInteger(5);
    q.paramByName(QStringLiteral("g")).setAsInteger(1);
    // The result is the number of rows affected: rows 1 and 2 are in group 1.
    EXPECT_EQ(q.execSql(), 2);
    q.setSql(QStringLiteral("SELECT nosuchcolumn FROM qitem"));
    try {
        q.open();
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        // 1054 is the server's error for an unknown column. Its text names the column, and that
        // text has to reach the caller.
        EXPECT_EQ(e.code(), 1054);
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn")));
    }
    // A failed open leaves the dataset closed, not open with no rows.
    EXPECT_FALSE(q.isActive());
}

// Needs none of the qitem tables. Its tests either open a Connection of their own with the test
// server's login or wrap the one the fixture already holds.
class ConnectionTest : public torvane::test::DatabaseTest
{
};

TEST_F(ConnectionTest, OpenReportsServerErrorNumbers)
{
    const auto server = torvane::test::server();
    Connection c;
    ConnectionParams p;
    p.socket = server.socket;
    p.user = server.user;
    p.password = server.password;
    p.database = db().name();
    c.open(p);
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT @@character_set_connection")).toString(), QStringLiteral("utf8mb4"));
    c.close();

    p.user = QStringLiteral("nosuchuser");
    try {
        c.open(p);
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        // 1045 is the server refusing the log-in. The same Connection object is used for all three
        // attempts, so it must remain usable after a refusal.
        EXPECT_EQ(e.code(), 1045);
        EXPECT_FALSE(e.message().isEmpty());
    }
    p.user = server.user;
    p.socket = QStringLiteral("/nonexistent/mysqld.sock");
    try {
        c.open(p);
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        // 2002 comes from the client library, not from the server: with this socket path no server
        // is ever reached. Both kinds of failure arrive as DbError.
        EXPECT_EQ(e.code(), 2002);
    }
}

// The password serves the handshake only: an open (or closed, or refused) connection keeps no
// copy of it, while the caller's parameters stay usable for the next log-in.
TEST_F(ConnectionTest, KeepsNoPasswordAfterOpenOrClose)
{
    const auto server = torvane::test::server();
    // Derived from the database name so that the account belongs to this test's database; with at
    // most 20 characters taken, the name is no longer than 23.
    const QString account = QStringLiteral("pw_%1").arg(db().name().right(20));
    db().exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'Tajna#1'").arg(account));
    db().exec(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'localhost'").arg(db().name(), account));
    // Accounts belong to the whole server and would outlive the test database. The destructor
    // removes this one even when an ASSERT leaves the test early. Declared before the connection
    // below, it is destroyed after it, so the log-in is closed before its account goes.
    struct DropUser
    {
        torvane::test::TestDatabase &db;
        QString account;
        ~DropUser() { db.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(account)); }
    } drop{db(), account};

    Connection c;
    ConnectionParams p;
    p.socket = server.socket;
    p.user = account;
    p.password = QStringLiteral("Tajna#1");
    p.database = db().name();
    c.open(p);
    ASSERT_TRUE(c.isOpen());
    // Only the password is dropped; the user name stays readable in params(), as the check below
    // shows.
    EXPECT_TRUE(c.params().password.isEmpty());
    EXPECT_TRUE(c.database().password().isEmpty());
    EXPECT_EQ(c.params().user, account);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    c.close();
    EXPECT_TRUE(c.params().password.isEmpty());
    // Clearing must touch the connection's own copy only, since the caller passes the same
    // parameters again for the second log-in.
    EXPECT_EQ(p.password, QStringLiteral("Tajna#1"));

    c.open(p); // logging in again with the caller's parameters works
    EXPECT_TRUE(c.isOpen());
    c.close();

    p.password = QStringLiteral("pogresna");
    EXPECT_THROW(c.open(p), DbError);
    // The refused log-in must not leave the wrong password behind either.
    EXPECT_TRUE(c.params().password.isEmpty());
}

TEST_F(ConnectionTest, RefusesNoBackslashEscapes)
{
    // The same session the wrapped connection gets.
    ASSERT_TRUE(db().exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")));
    // In this mode the server takes a backslash as an ordinary character, so a literal escaped
    // with backslashes would be read differently from what was meant. A session like that is
    // refused when it is wrapped, before any statement is built for it.
    EXPECT_THROW(Connection::fromDatabase(connection()), DbError);
    ASSERT_TRUE(db().exec(QStringLiteral("SET SESSION sql_mode = REPLACE(@@sql_mode, 'NO_BACKSLASH_ESCAPES', '')")));
    // With the mode removed the same session is accepted again. Restoring it also matters to later
    // tests, which work on this shared session.
    EXPECT_NO_THROW(Connection::fromDatabase(connection()));
}

TEST_F(ConnectionTest, LostConnectionRaisesDbError)
{
    const auto server = torvane::test::server();
    Connection c;
    ConnectionParams p;
    p.socket = server.socket;
    p.user = server.user;
    p.password = server.password;
    p.database = db().name();
    c.open(p);
    // The number is read through the connection that is to be lost, while the KILL comes from the
    // fixture's session, which therefore survives.
    const qlonglong id = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    db().exec(QStringLiteral("KILL %1").arg(id));
    Query q(&c);
    q.setSql(QStringLiteral("SELECT 1"));
    try {
        q.open();
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        // The lost connection has more than one error number, so the test asks the error for its
        // kind and prints the code only when the check fails.
        EXPECT_TRUE(e.isConnectionLost()) << e.code();
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST_F(ConnectionTest, TransactionsNestAndRollBackOnUnwind)
{
    auto c = Connection::fromDatabase(connection());
    // InnoDB is named explicitly because the rollbacks below need an engine with transactions.
    c->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ttx (v INT) ENGINE=InnoDB"));
    c->exec(QStringLiteral("DELETE FROM ttx"));
    {
        Transaction outer(*c);
        c->exec(QStringLiteral("INSERT INTO ttx VALUES (1)"));
        {
            Transaction inner(*c);
            c->exec(QStringLiteral("INSERT INTO ttx VALUES (2)"));
            // Committing the inner transaction does not end the work; the outer commit decides,
            // and both rows are counted after it.
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ttx")).toInt(), 2);
    // The second insert throws before commit() is reached, so the outer object is destroyed
    // uncommitted and its destructor rolls back. The value 3 must not be in the table, and the
    // count stays 2.
    try {
        Transaction outer(*c);
        c->exec(QStringLiteral("INSERT INTO ttx VALUES (3)"));
        c->exec(QStringLiteral("INSERT INTO nosuchtable VALUES (3)"));
        outer.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ttx")).toInt(), 2);
    {
        Transaction outer(*c);
        c->exec(QStringLiteral("INSERT INTO ttx VALUES (4)"));
        {
            Transaction inner(*c); // left without commit: the whole work must not commit
        }
        // The inner transaction ended without commit, so the outer one may no longer commit and
        // says so by throwing. The insert of 4 is undone too, and the final depth of 0 shows that
        // the unwinding is complete.
        EXPECT_THROW(outer.commit(), Error);
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ttx")).toInt(), 2);
    EXPECT_EQ(c->transactionDepth(), 0);
}

} // namespace

namespace {

TEST_F(QueryTest, LeavingCachedModeWritesThePendingChanges)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.setCachedUpdates(true);
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(42);
    q.post();
    // Switching cached mode off applies what is pending, so a caller that flips this switch must
    // expect a write, with the errors a write can bring.
    q.setCachedUpdates(false);
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 1")).toInt(), 42);
    q.edit(); // and from now on a post writes at once
    q.fieldByName(QStringLiteral("amount")).setAsInteger(43);
    q.post();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 1")).toInt(), 43);
}

} // namespace

namespace {

TEST_F(QueryTest, FieldsDeclaredBeforeOpenKeepTheirSetup)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT qitemid, name, price FROM qitem ORDER BY qitemid"));
    // Declaring a field before opening gives it a place to keep its label and lets code hold a
    // reference to it. The query has to reuse this very object on every open.
    Field &name = q.declareField(QStringLiteral("name"));
    name.setDisplayLabel(QStringLiteral("Naziv"));
    EXPECT_THROW(q.fieldByName(QStringLiteral("price")), Error); // only declared fields exist before open
    q.open();
    // Compares addresses, not values: a replacement object with the same name would leave the held
    // reference dangling.
    EXPECT_EQ(&q.fieldByName(QStringLiteral("name")), &name);
    EXPECT_EQ(name.displayLabel(), QStringLiteral("Naziv"));
    EXPECT_EQ(name.asString(), QStringLiteral("Čekić"));
    // A column the next text lacks: the held field reads nothing and refuses values.
    q.setSql(QStringLiteral("SELECT qitemid FROM qitem"));
    q.open();
    // The column is missing from the new result, but the field object remains: it reads as NULL,
    // and writing to it throws even in edit mode.
    EXPECT_TRUE(name.isNull());
    q.edit();
    EXPECT_THROW(name.setAsString(QStringLiteral("x")), Error);
    q.cancel();
    q.setSql(QStringLiteral("SELECT qitemid, name FROM qitem ORDER BY qitemid"));
    q.open();
    // Once the column is back, the same object is bound to it again with its label intact.
    EXPECT_EQ(&q.fieldByName(QStringLiteral("name")), &name);
    EXPECT_EQ(name.displayLabel(), QStringLiteral("Naziv"));
}

} // namespace

namespace {

TEST_F(QueryTest, FilterTextsOverServerTypes)
{
    // Row 2 becomes the only inactive row and the only one with a stock, so the filters below can
    // tell it from the other two.
    db().exec(QStringLiteral("UPDATE qitem SET active = 0, stock = 12.3456 WHERE qitemid = 2"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("stock")).dataType().id(), QMetaType::Double);
    q.setFilterText(QStringLiteral("active=True"));
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 2);
    // The filter is already switched on, so a new text takes effect at once, without another
    // setFiltered().
    q.setFilterText(QStringLiteral("active = False AND stock > 12.3"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("stock")).asFloat(), 12.3456);
    EXPECT_FALSE(q.fieldByName(QStringLiteral("active")).asBoolean());
    // Row 1 passes by its date 2026-01-15 and row 2 by its missing date; row 3, from 2025, fails
    // both parts.
    q.setFilterText(QStringLiteral("made >= '2026-01-01' OR made IS NULL"));
    EXPECT_EQ(q.recordCount(), 2);
    // The date may also be written day first. Row 1 is exactly on that day and fails the strict
    // comparison, row 2 has no date and does not count as earlier, which leaves row 3.
    q.setFilterText(QStringLiteral("made < '15.1.2026'"));
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_TRUE(q.locate(QStringLiteral("made"), QStringLiteral("31.12.2025")));
}

} // namespace

namespace {

TEST_F(QueryTest, PostingARecordAnotherUserDeletedIsReported)
{
    const auto server = torvane::test::server();
    // Opened by the platform itself and not wrapped, because the test depends on how the
    // connection was set up: an UPDATE must report the rows it matched, not just those whose
    // values changed. Only then does zero rows mean that the record is gone.
    Connection own;
    ConnectionParams p;
    p.socket = server.socket;
    p.user = server.user;
    p.password = server.password;
    p.database = db().name();
    own.open(p);
    ASSERT_TRUE(own.reportsMatchedRows());
    Query q(&own);
    q.setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
    q.open();
    // Writing the value already stored still finds its row.
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(3);
    EXPECT_NO_THROW(q.post());
    db().exec(QStringLiteral("DELETE FROM qitem WHERE qitemid = 1"));
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(5);
    // The UPDATE finds no row with key 1. Without this error the user would believe that the 5 was
    // saved.
    EXPECT_THROW(q.post(), Error);
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.cancel();
    // In cached mode the whole apply is refused and kept; deleting a row already gone is fine.
    q.setCachedUpdates(true);
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(77);
    q.post();
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(78);
    q.post();
    // Row 1 no longer exists, so the apply fails as a whole. Row 2 could have been written but
    // keeps its old amount of 10, and both changes remain pending.
    EXPECT_THROW(q.applyUpdates(), Error);
    EXPECT_EQ(q.pendingChangeCount(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 2")).toInt(), 10);
    q.first();
    // Removing record 1 turns its pending edit into a delete. That the row is already gone is no
    // error for a delete, so the apply now goes through and row 2 finally gets its 77.
    q.remove();
    q.applyUpdates();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE qitemid = 2")).toInt(), 77);
}

} // namespace

namespace {

TEST(FromClauseTest, FirstTableAndAlias)
{
    // Each case gives a statement and the first table of its outer FROM with the alias. Without an
    // alias the table's own name is expected, for mysql.tables_priv only the part after the dot. A
    // FROM inside a sub-select, a string or a comment must be passed over, and a statement without
    // FROM gives two empty strings.
    const struct
    {
        const char *sql;
        const char *table;
        const char *alias;
    } cases[] = {
        {"SELECT * FROM document WHERE documentid = -1", "document", "document"},
        {"SELECT di.*, 0.0 AS SupplyValue FROM documentitem di LEFT JOIN product p ON p.productid = di.productid", "documentitem", "di"},
        {"SELECT dia.* FROM documentitemattribute AS dia LEFT JOIN documentitem AS di ON dia.documentitemid = di.documentitemid", "documentitemattribute", "dia"},
        {"SELECT (SELECT MAX(x) FROM other) AS m, u.* FROM `user` u ORDER BY u.username", "user", "u"},
        {"SELECT * FROM partner, partnerdetail WHERE partner.partnerid = partnerdetail.partnerid", "partner", "partner"},
        {"SELECT * FROM mysql.tables_priv WHERE User = 'x'", "mysql.tables_priv", "tables_priv"},
        {"SELECT 'FROM fake' AS t, a.* FROM -- FROM comment\n account a", "account", "a"},
        {"SELECT 1", "", ""},
    };
    for (const auto &c : cases) {
        const auto t = firstFromTable(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.first, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(t.second, QString::fromUtf8(c.alias)) << c.sql;
    }
}

} // namespace

namespace {

// Two desktops: each its own connection to the server, as the program opens it.
class ConcurrentEditTest : public QueryTest
{
protected:
    // The base setup goes first, so the rows are in place before the two connections open. They
    // are separate sessions beside the fixture's own, which lets db() check the stored values from
    // a third side.
    void SetUp() override
    {
        QueryTest::SetUp();
        const auto server = torvane::test::server();
        ConnectionParams p;
        p.socket = server.socket;
        p.user = server.user;
        p.password = server.password;
        p.database = db().name();
        first.open(p);
        p.password = server.password;
        second.open(p);
    }

    // One complete edit through to the post. On a query without cached updates it writes at once,
    // and a refusal by post() passes on to the caller.
    static void setPrice(Query &q, double price)
    {
        q.edit();
        q.fieldByName(QStringLiteral("price")).setAsFloat(price);
        q.post();
    }

    Connection first, second;
};

TEST_F(ConcurrentEditTest, AnEditOverAnotherUsersChangeIsRefusedAndKept)
{
    Query mine(&first), theirs(&second);
    // Both queries read the rows before either writes, so each remembers price 120.50 for record
    // 1. That remembered value is what a later post is checked against.
    for (Query *q : {&mine, &theirs}) {
        q->setSql(QStringLiteral("SELECT * FROM qitem ORDER BY qitemid"));
        q->open();
    }
    setPrice(theirs, 120);
    mine.edit();
    // The stored price is now 120, while this edit started from 120.50. The same column was
    // changed from both sides, so the post must be refused.
    mine.fieldByName(QStringLiteral("price")).setAsFloat(95);
    try {
        mine.post();
        FAIL() << "expected the edit to be refused";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Zapis (qitemid = 1) je u međuvremenu izmenio drugi korisnik (price). Vaša izmena nije upisana; "
                                              "osvežite podatke da vidite tu izmenu, pa unesite svoju ponovo."));
    }
    EXPECT_EQ(mine.state(), DataSetState::Edit);
    EXPECT_DOUBLE_EQ(mine.fieldByName(QStringLiteral("price")).asFloat(), 95);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT price FROM qitem WHERE qitemid = 1")).toDouble(), 120);
    mine.cancel();
    // The refresh brings in the other user's 120. The next edit then starts from the stored value
    // and is accepted.
    mine.refresh();
    EXPECT_DOUBLE_EQ(mine.fieldByName(QStringLiteral("price")).asFloat(), 120);
    setPrice(mine, 95); // now from what is stored

    // A change of another column of the same record is no conflict, and stays.
    theirs.refresh();
    theirs.edit();
    theirs.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Čekić veliki"));
    theirs.post();
    // This query has not read the new name and does not need to: it changes only price, so only
    // price is checked and written, and the other user's name survives.
    setPrice(mine, 97);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(name, '/', price) FROM qitem WHERE qitemid = 1")).toString(),
              QStringLiteral("Čekić veliki/97.00"));

    // What this desktop wrote itself the server may store rounded; its next edit is no conflict.
    setPrice(mine, 10.005);
    // The column keeps two decimals, so the 10.005 posted just before cannot be stored exactly.
    // The difference between memory and table is this query's own doing and must not be taken for
    // another user's change.
    setPrice(mine, 11);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT price FROM qitem WHERE qitemid = 1")).toDouble(), 11);

    // Both desktops writing the same new value is no conflict.
    Query third(&second);
    third.setSql(QStringLiteral("SELECT * FROM qitem WHERE qitemid = 2"));
    third.open();
    Query fourth(&first);
    fourth.setSql(QStringLiteral("SELECT * FROM qitem WHERE qitemid = 2"));
    fourth.open();
    setPrice(third, 66);
    // This query still remembers 80 while the table already holds 66. As 66 is also the value it
    // wants to write, nobody's change would be lost and the post passes.
    EXPECT_NO_THROW(setPrice(fourth, 66));
}

TEST_F(ConcurrentEditTest, BatchedApplyNamesTheRowAnotherUserChangedAndWritesNothing)
{
    // seq_10_to_59 is a table of MariaDB's Sequence engine that yields the numbers 10 to 59. It
    // gives 50 rows whose amount equals their key, so each expected value can be worked out from
    // the key.
    db().exec(QStringLiteral("INSERT INTO qitem (qitemid, code, amount) SELECT seq, CONCAT('S', seq), seq FROM seq_10_to_59"));
    Query mine(&first);
    mine.setSql(QStringLiteral("SELECT * FROM qitem WHERE qitemid >= 10 ORDER BY qitemid"));
    mine.setCachedUpdates(true);
    mine.open();
    for (mine.first(); !mine.eof(); mine.next()) {
        mine.edit();
        mine.fieldByName(QStringLiteral("amount")).setAsInteger(mine.fieldByName(QStringLiteral("amount")).asInteger() + 1000);
        mine.post();
    }
    // Done after the query has read 42 for this row and before it applies, so exactly one of the
    // 50 changes meets a foreign value.
    second.exec(QStringLiteral("UPDATE qitem SET amount = 5 WHERE qitemid = 42"));
    try {
        mine.applyUpdates();
        FAIL() << "expected the apply to be refused";
    } catch (const Error &e) {
        // Even when many rows travel in one statement, the message has to name the one record and
        // the column that stood in the way.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zapis (qitemid = 42) je u međuvremenu izmenio drugi korisnik (amount)."))) << e.message().toStdString();
    }
    EXPECT_EQ(mine.pendingChangeCount(), 50);
    // The comparison gives 1 or 0 per row, so the sum counts rows that received an increased
    // amount. Zero means that none of the other 49 was written either.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(amount >= 1000) FROM qitem")).toInt(), 0);
    // Without the other change the same apply is one statement for the 50 rows.
    second.exec(QStringLiteral("UPDATE qitem SET amount = 42 WHERE qitemid = 42"));
    // Watches the session of the first connection, the one that applies; the correction made
    // through the second connection is not counted.
    StatementCounter counter(first.database());
    mine.applyUpdates();
    EXPECT_LE(counter.count(), 5); // begin, facts, savepoint, update, commit
    // Checks each row against its own key, for example 42 + 1000 = 1042, so values assigned to the
    // wrong rows within the batch would show.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem WHERE amount = qitemid + 1000")).toInt(), 50);
}

TEST_F(QueryTest, BatchedApplyWritesRunsInOrderAndReturnsTheGeneratedKeys)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT i.*, g.name AS groupname FROM qitem i LEFT JOIN qgroup g ON g.qgroupid = i.qgroupid ORDER BY i.qitemid"));
    q.setCachedUpdates(true);
    q.open();
    q.locate(QStringLiteral("code"), QStringLiteral("A2"));
    q.remove();
    q.locate(QStringLiteral("code"), QStringLiteral("B1"));
    q.remove();
    for (int i = 0; i < 300; ++i) {
        q.append();
        // The first new row takes over the code of the deleted A2. The lookups by code further
        // down therefore give a single answer only if the old row is really gone.
        q.fieldByName(QStringLiteral("code")).setAsString(i == 0 ? QStringLiteral("A2") : QStringLiteral("N%1").arg(i));
        if (i % 2)
            q.fieldByName(QStringLiteral("price")).setAsFloat(i); // the others keep the column's default
        else
            q.fieldByName(QStringLiteral("price")).clear();
        q.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Novi 'artikal' \\ %1").arg(i));
        q.post();
    }
    q.append();
    // A row that brings its own key sits among rows whose keys the server generates, so the apply
    // must keep the 5000 and not mix it up with the generated ones.
    q.fieldByName(QStringLiteral("qitemid")).setAsInteger(5000); // a key of its own
    q.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("K"));
    q.post();
    StatementCounter counter(connection());
    q.applyUpdates();
    EXPECT_LE(counter.count(), 7); // begin, one delete, facts, inserts, commit
    // One row left from the fixture, 300 appended in the loop and the one with its own key make
    // 302.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem")).toInt(), 302);
    // The loop clears price for i = 0, 2, ... 298, which is 150 rows, and K never sets it. A
    // cleared price has to become the default 1.50 here, not a NULL the column would refuse.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qitem WHERE price = 1.50")).toInt(), 151); // the even ones and K
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM qitem WHERE code = 'N7'")).toString(), QStringLiteral("Novi 'artikal' \\ 7"));
    // Every row in memory carries the key the server gave it.
    int checked = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.fieldByName(QStringLiteral("code")).asString();
        // Compares each key in memory with the one stored under the same code. If the generated
        // keys were handed out in the wrong order, an edit would silently land on another record.
        EXPECT_EQ(q.fieldByName(QStringLiteral("qitemid")).asLargeInt(),
                  db().scalar(QStringLiteral("SELECT qitemid FROM qitem WHERE code = '%1'").arg(code)).toLongLong())
            << code.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 302);
    // Edits of the new rows then go to the right records.
    ASSERT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("N150")));
    q.edit();
    q.fieldByName(QStringLiteral("amount")).setAsInteger(7);
    q.post();
    q.applyUpdates();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT amount FROM qitem WHERE code = 'N150'")).toInt(), 7);
}

} // namespace

// A paged query reads its first page on opening and the next ones when a view or a walk needs
// them; a grid's model sees them as appended rows, not as a new list.
TEST_F(QueryTest, PagedQueryReadsOnAsTheModelOrAWalkNeedsIt)
{
    // Together with the three fixture rows this makes five, so pages of two come as 2, 2 and 1.
    db().exec(QStringLiteral("INSERT INTO qitem (qitemid, code) VALUES (4, 'C1'), (5, 'C2')"));
    const auto page = [](qint64 offset) {
        return QStringLiteral("SELECT qitemid, code FROM qitem ORDER BY qitemid LIMIT 2 OFFSET %1").arg(offset);
    };
    Query q(conn.get());
    q.setSql(page(0));
    int pagesAsked = 0;
    // The callback supplies the text for the next page, using the number of rows already read as
    // the offset: 2 the first time, then 4. The first page comes from setSql(), so opening must
    // not call it. It refers to locals by reference, so they have to live as long as the query
    // pages.
    q.setPaging(2, [&](const Query &query) {
        ++pagesAsked;
        return page(query.recordCount());
    });
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    // The first page came back full, so there may be more. Only a page shorter than two rows
    // settles that the end is reached.
    EXPECT_TRUE(q.canFetchMore());
    EXPECT_EQ(pagesAsked, 0);

    DataSetModel model(&q);
    QList<QPair<int, int>> inserted;
    // A reset would make a view drop its selection and scroll position, so reading on must be
    // reported as inserted rows alone.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { inserted.append({first, last}); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    ASSERT_TRUE(model.canFetchMore({}));
    q.next(); // on the second row
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 4);
    // Row indexes in the model start at 0, so the third and fourth records arrive as 2 to 3 in a
    // single signal.
    EXPECT_EQ(inserted, (QList<QPair<int, int>>{{2, 3}}));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(q.recNo(), 2) << "reading on keeps the current record";
    EXPECT_EQ(pagesAsked, 1);

    // Walking past the last row read reads the last page; a short page ends the paging.
    q.next();
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("C1"));
    // Leaving record 4 asks for offset 4 and gets one row, fewer than the page size, which ends
    // the paging. The next() after C2 can therefore report eof without asking again.
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("C2"));
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_FALSE(q.canFetchMore());
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(pagesAsked, 2);

    // last() reads every page; a new text ends the paging.
    q.close();
    q.open();
    // The last record is known only when all pages are read, so this fetches the rest, however
    // long the list is.
    q.last();
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("C2"));
    q.setSql(page(0));
    q.open();
    // The text is the same as before, yet setting it still ends the paging; a caller who wants
    // pages again has to call setPaging() again.
    EXPECT_FALSE(q.isPaged());
    EXPECT_FALSE(q.canFetchMore());
}

// The query reads numbers and text from the client library's rows instead of the driver's
// conversion: every column type must still give exactly what the driver gives (type, typed
// NULL, value), and amounts must come back to the cent (to the fourth decimal) of what is stored.
TEST_F(QueryTest, FetchedValuesAreTheDriversToTheLastDigit)
{
    // One column for each server type to be read, all nullable except the key, so that the typed
    // NULL of each can be compared too.
    db().exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS qtypes (id INT PRIMARY KEY, t TINYINT NULL, tu TINYINT UNSIGNED NULL, s SMALLINT NULL,"
        " m MEDIUMINT NULL, i INT NULL, iu INT UNSIGNED NULL, b BIGINT NULL, bu BIGINT UNSIGNED NULL, y YEAR NULL,"
        " bits BIT(10) NULL, f FLOAT NULL, d DOUBLE NULL, m2 DECIMAL(18,2) NULL, m4 DECIMAL(18,4) NULL,"
        " m6 DECIMAL(18,6) NULL, c CHAR(3) NULL, v VARCHAR(40) NULL, tx TEXT NULL, bl BLOB NULL, vb VARBINARY(8) NULL,"
        " e ENUM('a','b') NULL, dt DATE NULL, dtm DATETIME NULL, tm TIME NULL, ts TIMESTAMP NULL)"));
    db().exec(QStringLiteral("DELETE FROM qtypes"));
    // The rows go for the edges: smallest and largest integers, widest decimals, smallest
    // fractions, empty strings, zero dates and a time beyond 24 hours. Row 4 is mostly NULL. The
    // server adds 0.1 and 0.2 as exact decimals, so these columns store 0.3.
    db().exec(QStringLiteral(
        "INSERT INTO qtypes VALUES"
        " (1, -128, 255, -32768, -8388608, -2147483648, 4294967295, -9223372036854775808, 18446744073709551615, 2026,"
        " b'1010101010', 1.1, 0.1, 0.10, 0.3000, 0.000001, 'Ćao', 'Čekić ž', 'Šrafciger \\\\ \\'x\\'', x'00ff10', x'0001',"
        " 'b', '2026-01-15', '2026-01-15 08:30:59', '-838:59:59', '2026-02-28 23:59:59'),"
        " (2, 127, 0, 32767, 8388607, 2147483647, 0, 9223372036854775807, 0, 1901, b'0', -3.4e38, -1.7976931348623157e308,"
        " 9999999999999999.99, 99999999999999.9999, 999999999999.999999, '', '', '', '', '', 'a', '0000-00-00',"
        " '0000-00-00 00:00:00', '00:00:00', NULL),"
        " (3, 0, 1, 0, 0, 0, 1, 0, 1, 2155, b'1', 3.4e-38, 2.2250738585072014e-308, -0.01, -9999999999.9999, -0.000001,"
        " 'a', 'x', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1e300, -12345678.99, 0.1 + 0.2,"
        " 0.1 + 0.2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // The added columns are results of expressions, whose type and scale the server works out
    // itself, so the reader cannot rely on a table definition for them. The fixed order lets the
    // three readings be compared row by row.
    const QString sql = QStringLiteral(
        "SELECT q.*, m2 + 0.0 AS m2plus, m2 * 1.2 AS m2vat, m4 - 0.0001 AS m4minus, CAST(m2 AS CHAR) AS m2text,"
        " 0.1 + 0.2 AS sumdec, SUM(m2) OVER () AS m2sum FROM qtypes q ORDER BY id");

    Query q(conn.get());
    q.setSql(sql);
    q.open();
    // Both platform readers, the dataset's and the statement helpers', against the bare driver.
    const SqlRows helper = conn->select(sql);
    const QList<QVariantList> driver = torvane::test::driverRows(connection(), sql);
    const int columns = static_cast<int>(helper.columns().size());
    // These have to be ASSERTs: the loops below index all three results with the same row and
    // column numbers and would run out of range if the sizes differed.
    ASSERT_EQ(q.fieldCount(), columns);
    ASSERT_EQ(q.recordCount(), driver.size());
    ASSERT_EQ(helper.size(), driver.size());
    // Compares the type and the NULL state before the value, since a NULL of the wrong type or a
    // number delivered as text would otherwise look almost right.
    const auto same = [](const QVariant &got, const QVariant &want, const std::string &where) {
        EXPECT_EQ(got.typeId(), want.typeId()) << where;
        EXPECT_EQ(got.isNull(), want.isNull()) << where;
        if (want.typeId() == QMetaType::Double && !want.isNull()) {
            // Bit for bit: not merely close.
            const double a = got.toDouble(), b = want.toDouble();
            // Comparing the bytes also tells 0.0 from -0.0, which an ordinary comparison treats as
            // equal.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << " " << a << " vs " << b;
        } else {
            EXPECT_EQ(got, want) << where;
        }
    };
    for (int rows = 0; rows < driver.size(); ++rows) {
        for (int i = 0; i < columns; ++i) {
            const std::string where = (helper.columns().at(i) + QStringLiteral(" row ") + QString::number(rows + 1)).toStdString();
            const QVariant want = driver.at(rows).at(i);
            same(q.valueAt(rows, i), want, "dataset " + where);
            same(helper.value(rows, i), want, "select " + where);
        }
    }
    // Guards against a comparison that passes because there was nothing to compare.
    EXPECT_EQ(driver.size(), 4);

    // Amounts as stored: the double read gives back the stored text at the column's scale.
    struct Amount { int row; const char *field; int decimals; const char *text; };
    // Rows count from 0 here, so row 3 is the record with id 4. The last sum, for example, is 0.10
    // + 9999999999999999.99 - 0.01 - 12345678.99 = 9999999987654321.09.
    const Amount amounts[] = {
        {0, "m2", 2, "0.10"}, {0, "m4", 4, "0.3000"}, {0, "m6", 6, "0.000001"},
        {1, "m2", 2, "9999999999999999.99"}, {1, "m4", 4, "99999999999999.9999"},
        {2, "m2", 2, "-0.01"}, {2, "m4", 4, "-9999999999.9999"}, {2, "m6", 6, "-0.000001"},
        {3, "m2", 2, "-12345678.99"}, {3, "m4", 4, "0.3000"}, {3, "m6", 6, "0.300000"},
        {3, "sumdec", 1, "0.3"}, {0, "m2vat", 3, "0.120"}, {3, "m2sum", 2, "9999999987654321.09"},
    };
    for (const Amount &a : amounts) {
        const double v = q.valueAt(a.row, q.fieldByName(QString::fromLatin1(a.field)).index()).toDouble();
        // strtod gives the double nearest to the stored text. Equality here means that reading
        // lost nothing beyond what a double itself cannot hold.
        EXPECT_EQ(v, std::strtod(a.text, nullptr)) << a.field << " row " << a.row + 1;
        // Up to 15 significant digits a double holds the stored decimal exactly; the two widest
        // values above are beyond it and come back as the nearest double, as they always have.
        if (std::strlen(a.text) <= 16) {
            // Sixteen characters including the decimal point leave at most 15 digits, so printing
            // at the column's scale has to give back the stored text exactly.
            EXPECT_EQ(QString::number(v, 'f', a.decimals), QString::fromLatin1(a.text)) << a.field << " row " << a.row + 1;
        }
    }
}
