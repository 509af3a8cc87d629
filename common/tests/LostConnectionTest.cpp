// A link to the server that is lost (killed session, idle time-out, server stopped or restarted,
// a statement over the packet limit): noted, said in Serbian, restored on the next statement
// outside a transaction with the session settings applied again; inside a transaction every
// further statement fails; a server that cannot be reached closes the connection.

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Query.h"

using namespace pel;

namespace {

class LostConnectionTest : public torvane::test::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().exec(QStringLiteral("CREATE TABLE lostrow (v INT) ENGINE=InnoDB"));
    }

    void openOwn(Connection &c)
    {
        const auto server = torvane::test::server();
        ConnectionParams p;
        p.socket = server.socket;
        p.user = server.user;
        p.password = server.password;
        p.database = db().name();
        c.open(p);
    }

    static qlonglong sessionId(Connection &c) { return c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(); }

    static void kill(qlonglong id) { ASSERT_TRUE(db().exec(QStringLiteral("KILL %1").arg(id))); }

    // The message of the DbError work throws; empty when it throws none.
    template <typename Work>
    static QString failure(Work work, int *code = nullptr)
    {
        try {
            work();
        } catch (const DbError &e) {
            if (code)
                *code = e.code();
            return e.message();
        }
        return {};
    }
};

TEST_F(LostConnectionTest, KilledSessionFailsOneActionAndTheNextOneReconnects)
{
    Connection c;
    openOwn(c);
    QSignalSpy lost(&c, &Connection::linkLost);
    QSignalSpy restored(&c, &Connection::reconnected);
    c.exec(QStringLiteral("SET @mark = 7"));
    const qlonglong before = sessionId(c);
    kill(before);

    // The statement that meets the lost link fails, in Serbian; the session stays logged in.
    int code = 0;
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }, &code), linkLostMessage(false));
    EXPECT_TRUE(code == 2006 || code == 2013) << code;
    EXPECT_TRUE(c.isLinkLost());
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(lost.count(), 1);

    // The next one runs on a new session with the settings applied again.
    Query q(&c);
    q.setSql(QStringLiteral("SELECT @@character_set_connection AS cs, @mark AS mark"));
    ASSERT_NO_THROW(q.open());
    EXPECT_EQ(q.fieldByName(QStringLiteral("cs")).asString(), QStringLiteral("utf8mb4"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("mark")).isNull());
    EXPECT_NE(sessionId(c), before);
    EXPECT_FALSE(c.isLinkLost());
    EXPECT_EQ(restored.count(), 1);
    // The password served the new handshake and is still in no one's hands.
    EXPECT_TRUE(c.params().password.isEmpty());
    EXPECT_TRUE(c.database().password().isEmpty());
}

TEST_F(LostConnectionTest, SessionDroppedWhileIdleIsRestoredBeforeTheAction)
{
    Connection c;
    openOwn(c);
    QSignalSpy restored(&c, &Connection::reconnected);
    c.setIdleCheckInterval(300);
    c.exec(QStringLiteral("SET SESSION wait_timeout = 1"));
    const qlonglong before = sessionId(c);
    QThread::msleep(2500); // the server ends the quiet session

    // A console left open overnight: the first action after the quiet spell just works.
    EXPECT_EQ(failure([&] { EXPECT_EQ(c.scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42); }), QString());
    EXPECT_NE(sessionId(c), before);
    EXPECT_EQ(restored.count(), 1);
}

TEST_F(LostConnectionTest, LinkLostInsideATransactionFailsTheTransaction)
{
    db().exec(QStringLiteral("DELETE FROM lostrow"));
    Connection c;
    openOwn(c);
    {
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO lostrow VALUES (1)"));
        kill(sessionId(c));
        EXPECT_EQ(failure([&] { c.exec(QStringLiteral("INSERT INTO lostrow VALUES (2)")); }), linkLostMessage(true));
        // No new session in the middle of the transaction: every further statement fails too,
        // and so does its commit.
        EXPECT_EQ(failure([&] { c.exec(QStringLiteral("INSERT INTO lostrow VALUES (3)")); }), linkLostMessage(true));
        EXPECT_THROW(t.commit(), Error);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM lostrow")).toInt(), 0);
    // Outside the transaction the next action reconnects.
    EXPECT_EQ(failure([&] { c.exec(QStringLiteral("INSERT INTO lostrow VALUES (4)")); }), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM lostrow")).toInt(), 1);
    EXPECT_EQ(c.transactionDepth(), 0);
}

// A named lock lives in its session: while it is held, a lost link is not restored behind the
// holder's back, which would go on without the lock.
TEST_F(LostConnectionTest, HeldSessionIsNotRestoredSilently)
{
    Connection c;
    openOwn(c);
    ASSERT_EQ(c.scalar(QStringLiteral("SELECT GET_LOCK('torvane.test.lost', 0)")).toInt(), 1);
    c.holdSession();
    kill(sessionId(c));
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }), linkLostMessage(false));
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }), linkLostMessage(false));
    c.releaseSession();
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }), QString());
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT IS_USED_LOCK('torvane.test.lost')")).isNull());
}

TEST_F(LostConnectionTest, StoppedServerRestartedServerAndOversizedStatement)
{
    torvane::test::PrivateServer server;
    ASSERT_TRUE(server.start());
    ConnectionParams p;
    p.socket = server.socket();
    p.user = QStringLiteral("root");
    p.database = QStringLiteral("mysql");
    Connection c;
    c.open(p);

    // Restarted under the connection: one action fails, the next one works.
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }), linkLostMessage(false));
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }), QString());

    // A statement over the server's packet limit ends the session on the server's side.
    c.exec(QStringLiteral("SET GLOBAL max_allowed_packet = 1024"));
    c.close();
    c.open(p);
    // Beyond the server's network buffer too, which it always accepts.
    const QString big = QStringLiteral("SELECT '%1'").arg(QString(100000, QLatin1Char('x')));
    EXPECT_FALSE(failure([&] { c.scalar(big); }).isEmpty());
    EXPECT_TRUE(c.isLinkLost());
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }), QString());
    c.exec(QStringLiteral("SET GLOBAL max_allowed_packet = 16777216"));

    // Stopped: the action after the failed one says the server cannot be reached and the
    // connection is closed, so the login can be offered.
    QSignalSpy closed(&c, &Connection::disconnected);
    ASSERT_TRUE(server.stop());
    EXPECT_EQ(failure([&] { c.scalar(QStringLiteral("SELECT 1")); }), linkLostMessage(false));
    int code = 0;
    const QString unreachable = failure([&] { c.scalar(QStringLiteral("SELECT 1")); }, &code);
    EXPECT_TRUE(unreachable.startsWith(QStringLiteral("Nedostupan server baze podataka.\r\nPoruka greške \""))) << unreachable.toStdString();
    EXPECT_TRUE(DbError(unreachable, code).isConnectionLost()) << code;
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(closed.count(), 1);

    // Back up: a new login works.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(failure([&] { c.open(p); }), QString());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

} // namespace
