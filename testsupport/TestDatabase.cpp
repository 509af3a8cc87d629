/*
 * Gives tests MariaDB databases of their own and runs SQL on them. A TestDatabase creates its
 * database over a shared admin connection, then loads the schema and, if asked, the seed over a
 * connection named after the database, which its later statements reuse. The fixtures keep one
 * such object per suite in a file-level pointer. Failures to connect or to run a statement are
 * recorded as non-fatal, so callers carry on and must check results themselves. PrivateServer
 * stands apart and drives a second server through a shell script.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <memory>

#include <cstdlib>

#include <unistd.h>

namespace torvane::test {

namespace {

QString adminConnectionName()
{
    return QStringLiteral("torvane_test_admin");
}

// Reuses the named connection and opens it only if it is closed, so repeated calls share one
// session. The handle comes back even when opening failed, so callers have to test isOpen(). The
// admin connection passes no database name because it works before the database exists.
QSqlDatabase openServerConnection(const QString &connectionName, const QString &database)
{
    const ServerInfo info = server();
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    if (db.isOpen())
        return db;
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(info.socket));
    db.setHostName(QStringLiteral("localhost"));
    db.setUserName(info.user);
    db.setPassword(info.password);
    if (!database.isEmpty())
        db.setDatabaseName(database);
    if (!db.open()) {
        ADD_FAILURE() << "cannot connect to the test server at " << info.socket.toStdString() << ": "
                      << db.lastError().text().toStdString();
        return db;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET NAMES utf8mb4"));
    return db;
}

bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        ADD_FAILURE() << "statement failed: " << q.lastError().text().toStdString() << "\n  " << sql.left(400).toStdString();
        return false;
    }
    return true;
}

// Together with the process id this keeps database names apart, within one program and between
// programs running at the same time.
std::atomic<int> g_sequence{0};

} // namespace

ServerInfo server()
{
    ServerInfo info;
    info.socket = qEnvironmentVariable("TORVANE_TEST_SOCKET");
    info.user = qEnvironmentVariable("TORVANE_TEST_USER", QStringLiteral("root"));
    info.password = qEnvironmentVariable("TORVANE_TEST_PASSWORD");
    return info;
}

PrivateServer::PrivateServer()
{
    // Short: the socket path must stay within the system's limit for local socket names.
    char pattern[] = "/tmp/tvsrv-XXXXXX";
    if (char *made = ::mkdtemp(pattern))
        m_dir = QString::fromLocal8Bit(made);
}

// The server has to be down before its data folder is deleted. An empty m_dir means no folder was
// made.
PrivateServer::~PrivateServer()
{
    if (m_dir.isEmpty())
        return;
    stop();
    QDir(m_dir).removeRecursively();
}

bool PrivateServer::start()
{
    return run(QStringLiteral("start"));
}

bool PrivateServer::stop()
{
    return run(QStringLiteral("stop"));
}

QString PrivateServer::socket() const
{
    return m_dir + QStringLiteral("/db/mysqld.sock");
}

// Succeeds only if the script exits normally with code 0 within 180000 ms, three minutes. The
// script's error output shows up in the test's own; its standard output is dropped.
bool PrivateServer::run(const QString &command)
{
    if (m_dir.isEmpty())
        return false;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TORVANE_ROOT_AUTH"), QStringLiteral("normal"));
    env.remove(QStringLiteral("TORVANE_FAST_DB"));
    // Its own temporary folder: starting up, a server clears left-over temporary tables in it,
    // which in the shared one would be the test server's tables in use.
    env.insert(QStringLiteral("TORVANE_DB_TMPDIR"), m_dir + QStringLiteral("/tmp"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/scripts/mariadb.sh"), command, m_dir + QStringLiteral("/db")});
    return p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString sourceDir()
{
    const QString env = qEnvironmentVariable("TORVANE_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(TORVANE_DEFAULT_SOURCE_DIR) : env;
}

QString schemaPath()
{
    return sourceDir() + QStringLiteral("/db/schema.sql");
}

QString seedPath()
{
    return sourceDir() + QStringLiteral("/db/seed.sql");
}

// Copies characters into current and cuts it at each semicolon met outside quotes and comments.
// Pieces that are blank after trimming are dropped, and the last statement needs no semicolon: "A;
// ;B" gives "A" and "B".
QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    QString current;
    const int n = script.size();
    QChar quote;
    for (int i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (!quote.isNull()) {
            current += c;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string; in backticks it is an ordinary character. A doubled quote needs no case: it
            // closes and reopens at once.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < n) {
                current += script.at(++i);
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')
                   && (i + 2 >= n || script.at(i + 2).isSpace())) {
            // Dashes without white space after them, as in 5--3, do not get here and stay part of
            // the statement.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('#')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(script.at(i) == QLatin1Char('*') && script.at(i + 1) == QLatin1Char('/')))
                ++i;
            ++i;
            current += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            const QString s = current.trimmed();
            if (!s.isEmpty())
                out << s;
            current.clear();
        } else {
            current += c;
        }
    }
    const QString s = current.trimmed();
    if (!s.isEmpty())
        out << s;
    return out;
}

TestDatabase::TestDatabase(const QString &tag, bool withSeed)
{
    // With process id 812, sequence number 2 and tag "My-Suite" the name becomes t812_2_my_suite.
    // The cut at 40 characters keeps it within the server's limit of 64 for a database name.
    QString clean = tag.toLower();
    clean.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    m_name = QStringLiteral("t%1_%2_%3").arg(::getpid()).arg(g_sequence++).arg(clean.left(40));
    QSqlDatabase admin = openServerConnection(adminConnectionName(), QString());
    if (!admin.isOpen())
        return;
    // A database left behind under the same name would make the CREATE fail.
    run(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    if (!run(admin, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(m_name)))
        return;
    // Opened only now, because opening selects the database, which must exist by then.
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return;
    execScript(schemaPath());
    if (withSeed)
        execScript(seedPath());
}

TestDatabase::~TestDatabase()
{
    if (QSqlDatabase::contains(m_name)) {
        {
            // The inner block ends this handle before removeDatabase, which warns when a
            // connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase admin = openServerConnection(adminConnectionName(), QString());
    if (admin.isOpen()) {
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    }
}

QSqlDatabase TestDatabase::connection() const
{
    return openServerConnection(m_name, m_name);
}

bool TestDatabase::exec(const QString &sql)
{
    QSqlDatabase db = connection();
    return run(db, sql);
}

bool TestDatabase::execScript(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return false;
    }
    const QStringList statements = splitSqlScript(QString::fromUtf8(f.readAll()));
    QSqlDatabase db = connection();
    bool ok = true;
    // run() stands first so that a failed statement does not keep the later ones from running.
    for (const QString &s : statements)
        ok = run(db, s) && ok;
    return ok;
}

qlonglong TestDatabase::insert(const QString &table, const QVariantMap &values)
{
    QSqlDatabase db = connection();
    QStringList cols;
    QStringList marks;
    // Both loops walk the map in the same key order, which lines up each bound value with its
    // column.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << QStringLiteral("`%1`").arg(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.addBindValue(it.value());
    if (!q.exec()) {
        ADD_FAILURE() << "insert into " << table.toStdString() << " failed: " << q.lastError().text().toStdString();
        return -1;
    }
    return q.lastInsertId().toLongLong();
}

QVariant TestDatabase::scalar(const QString &sql)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        ADD_FAILURE() << "query failed: " << q.lastError().text().toStdString() << "\n  " << sql.toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

namespace {
std::unique_ptr<TestDatabase> g_suiteDb;
}

bool DatabaseTest::s_withSeed = false;

void DatabaseTest::SetUpTestSuite()
{
    const auto *suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    g_suiteDb = std::make_unique<TestDatabase>(QString::fromUtf8(suite ? suite->name() : "suite"), false);
}

void SeededDatabaseTest::SetUpTestSuite()
{
    const auto *suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    g_suiteDb = std::make_unique<TestDatabase>(QString::fromUtf8(suite ? suite->name() : "suite"), true);
}

void DatabaseTest::TearDownTestSuite()
{
    g_suiteDb.reset();
}

TestDatabase &DatabaseTest::db()
{
    // Covers a call made while no suite database exists; otherwise the one from the suite's set-up
    // is returned.
    if (!g_suiteDb)
        g_suiteDb = std::make_unique<TestDatabase>(QStringLiteral("adhoc"), s_withSeed);
    return *g_suiteDb;
}

StatementCounter::StatementCounter(const QSqlDatabase &db)
    : m_db(db)
{
    reset();
}

// The session counter covers this connection alone, so statements sent over other connections do
// not show.
qint64 StatementCounter::questions() const
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
        return 0;
    return q.value(1).toLongLong();
}

void StatementCounter::reset()
{
    m_start = questions();
}

// If the start value is 10 and three statements follow, this reading gives 14, and 14 - 10 - 1 =
// 3. The start value already includes its own SHOW. Since count() does not move the start, a
// second call also counts the first one's SHOW; call reset() between measurements.
qint64 StatementCounter::count() const
{
    // The SHOW that reads the counter is itself counted.
    return questions() - m_start - 1;
}

} // namespace torvane::test
