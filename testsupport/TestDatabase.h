#pragma once
// Test access to the throwaway MariaDB server that the test command starts: a fresh database per
// test suite loaded from db/schema.sql, row seeding, and a counter of the statements a piece of
// code sends.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace torvane::test {

struct ServerInfo
{
    QString socket;   // TORVANE_TEST_SOCKET
    QString user;     // TORVANE_TEST_USER, "root" by default
    QString password; // TORVANE_TEST_PASSWORD, empty by default
};

ServerInfo server();
QString sourceDir();
QString schemaPath();
QString seedPath();

// A MariaDB server of the test's own on a private data folder (scripts/mariadb.sh), for tests
// that stop and start the server under a connection. The root account has no password; the
// server listens on socket() only and is stopped when the object goes.
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;
    bool start(); // the first start initialises the data folder (a few seconds)
    bool stop();
    QString socket() const;

private:
    bool run(const QString &command);
    QString m_dir;
};

// Splits an SQL script into statements (quotes, comments and backticks respected).
QStringList splitSqlScript(const QString &script);

// A database created from the schema on construction and dropped on destruction.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &tag, bool withSeed = false);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString name() const { return m_name; }
    // An open QMYSQL connection to this database; the connection name is name().
    QSqlDatabase connection() const;

    // Runs one statement; a failure fails the running test and returns false.
    bool exec(const QString &sql);
    bool execScript(const QString &path);
    // Inserts one row and returns the generated id (or -1 on failure).
    qlonglong insert(const QString &table, const QVariantMap &values);
    // Single value of a query (invalid QVariant when there is no row).
    QVariant scalar(const QString &sql);

private:
    QString m_name;
};

// Base fixture: one fresh database for the whole test suite.
class DatabaseTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    static TestDatabase &db();
    static QSqlDatabase connection() { return db().connection(); }
    static bool s_withSeed;
};

// Same as DatabaseTest but with db/seed.sql loaded after the schema.
class SeededDatabaseTest : public DatabaseTest
{
public:
    static void SetUpTestSuite();
};

// Counts the statements a connection sends between construction (or reset) and count().
class StatementCounter
{
public:
    explicit StatementCounter(const QSqlDatabase &db);
    void reset();
    qint64 count() const;

private:
    qint64 questions() const;
    QSqlDatabase m_db;
    qint64 m_start = 0;
};

} // namespace torvane::test
