#pragma once
// The one database connection a program (or a test) works through: a QMYSQL connection opened
// with utf8mb4 and an sql_mode in which backslash escaping is sound, plus the transaction scope.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>

#include "pelcommon_export.h"
#include "platform/Errors.h"

class QSqlError;

namespace pel {

struct PELCOMMON_EXPORT ConnectionParams
{
    QString host;
    int port = 0;
    QString socket;   // a local socket path; used instead of host/port when set
    QString database;
    QString user;
    QString password;
};

// What the dataset layer knows about one column of a table (read once per table and kept).
struct PELCOMMON_EXPORT ColumnInfo
{
    QString name;
    QString dataType;      // information_schema DATA_TYPE, lower case ("int", "varchar", ...)
    QVariant defaultValue; // converted column default; invalid/null when there is none
    bool nullable = true;
    bool autoIncrement = false;
    bool primaryKey = false;
};

struct PELCOMMON_EXPORT TableInfo
{
    QString name;
    QList<ColumnInfo> columns;
    const ColumnInfo *column(const QString &name) const;
    QString primaryKey() const;
};

// The named parameters of a statement: every ":name" outside quotes and comments is replaced by
// the value of that name written as an escaped literal (NULL for a null or invalid value). A name
// the text uses but the map lacks is an error, never a silent NULL.
using SqlParams = QVariantMap;

class SqlRows;

// One row of SqlRows, read by column position or name (names without regard to case).
class PELCOMMON_EXPORT SqlRow
{
public:
    SqlRow(const SqlRows &rows, int index) : m_rows(&rows), m_index(index) {}
    QVariant operator[](int column) const;
    // Throws pel::Error when the select has no such column (a typo fails loudly).
    QVariant operator[](const QString &column) const;
    const QVector<QVariant> &values() const;
    int index() const { return m_index; }

private:
    const SqlRows *m_rows;
    int m_index;
};

// The rows of one select, fetched into memory (DECIMAL as double, DATE as QDate, DATETIME as
// QDateTime, NULL as a null QVariant). Iterate with a range-for over SqlRow.
class PELCOMMON_EXPORT SqlRows
{
public:
    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // -1 when the select has no such column
    int size() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    SqlRow at(int row) const { return SqlRow(*this, row); }
    QVariant value(int row, int column) const { return m_rows.at(row).value(column); }
    QVariant value(int row, const QString &column) const { return at(row)[column]; }
    // One column of every row, in row order (the usual shape of "SELECT name FROM ...").
    QVariantList column(int index = 0) const;
    QStringList stringColumn(int index = 0) const;

    class const_iterator
    {
    public:
        const_iterator(const SqlRows *rows, int index) : m_rows(rows), m_index(index) {}
        SqlRow operator*() const { return SqlRow(*m_rows, m_index); }
        const_iterator &operator++() { ++m_index; return *this; }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const SqlRows *m_rows;
        int m_index;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    friend class Connection;
    friend class SqlRow;
    QStringList m_columns;
    QList<QVector<QVariant>> m_rows;
};

// Every module reaches the database through these helpers or the datasets of this folder (Query,
// MemTable); nothing outside common/platform makes a QSqlQuery of its own. Values always go in
// as named parameters:
//
//     const pel::SqlRows rows = connection.select(
//         QStringLiteral("SELECT ident, value FROM ini WHERE section = :section"),
//         {{QStringLiteral("section"), section}});
//     for (const pel::SqlRow &row : rows)
//         values.insert(row[0].toString(), row[QStringLiteral("value")]);
//
// Names of tables and columns cannot be parameters: where they vary they come from the
// program's own tables, never from what a user typed.
class PELCOMMON_EXPORT Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    // Wraps an already open connection (tests, tools); the sql_mode check runs here too.
    explicit Connection(const QSqlDatabase &db, QObject *parent = nullptr);
    ~Connection() override;

    static std::unique_ptr<Connection> fromDatabase(const QSqlDatabase &db);

    // Opens the connection; throws DbError with the server's number and text on failure.
    void open(const ConnectionParams &params);
    void close();
    bool isOpen() const;
    // The parameters of the open connection. The password is not among them, nor does the driver
    // keep it once the server answered; the connection holds it, masked, only to restore a lost
    // link, and drops it on close().
    const ConnectionParams &params() const { return m_params; }

    // A lost link (the server's idle time-out, a restart, a KILL, a statement over the packet
    // limit) is noted when a statement fails with it; the session stays open (isOpen()). The
    // next statement outside a transaction reconnects with the same account and applies the
    // session settings again (reconnected() follows); inside a transaction every further
    // statement fails, since the transaction's work went with the old session. A reconnect that
    // fails closes the connection (disconnected()) and throws DbError with
    // serverUnreachableMessage(), so the caller can offer the login.
    bool isLinkLost() const { return m_linkLost; }
    // Run before every statement (the helpers and the datasets do it): restores a lost link and,
    // when the session was quiet for longer than the idle check interval, checks the link first,
    // so a session the server dropped overnight is restored before the user's action.
    void ensureLink();
    // The error to throw for a statement that failed; notes a lost link.
    DbError statementError(const QSqlError &error, const QString &sql);
    // Quiet time (ms) after which the next statement checks the link first; negative: never.
    void setIdleCheckInterval(int ms) { m_idleCheckMs = ms; }
    // Session state that outlives a statement outside a transaction (a named lock, a session
    // variable a later statement relies on) is held: while a hold lasts, a lost link is not
    // restored silently either (the new session would lack that state); statements fail until
    // the last hold is released. close() ends every hold.
    void holdSession() { ++m_holds; }
    void releaseSession()
    {
        if (m_holds > 0)
            --m_holds;
    }
    QSqlDatabase database() const { return m_db; }
    // For tests that break work off part-way: called before every statement the helpers and the
    // datasets send (and before a transaction begins); what it throws fails that statement.
    void setStatementHook(std::function<void()> hook) { m_statementHook = std::move(hook); }

    // Runs one statement without rows; returns the rows affected (matched rows for an UPDATE).
    // Throws DbError with the server's number and text, pel::Error for a missing parameter.
    int exec(const QString &sql, const SqlParams &params = {});
    // First column of the first row (invalid QVariant when there is no row). Throws DbError.
    QVariant scalar(const QString &sql, const SqlParams &params = {});
    // The rows of a select, all fetched before it returns. Throws DbError.
    SqlRows select(const QString &sql, const SqlParams &params = {});
    // Runs one statement once per parameter set, all in one transaction (joining an open one):
    // either every row is written or, on the first failure, none. Returns the rows affected.
    int execMany(const QString &sql, const QList<SqlParams> &paramSets);
    // The statement with its parameters written in, exactly as the helpers send it.
    QString bind(const QString &sql, const SqlParams &params) const;
    // The id the last INSERT of this connection generated.
    qlonglong lastInsertId() const { return m_lastInsertId; }
    void setLastInsertId(qlonglong id) { m_lastInsertId = id; }

    // Escapes and quotes a value the way this server reads it (NULL for a null value).
    QString sqlLiteral(const QVariant &value) const;

    // Column facts of a table of the current database, read once and cached.
    const TableInfo &tableInfo(const QString &table);
    void clearTableInfo() { m_tables.clear(); }

    int transactionDepth() const { return m_depth; }
    // True when UPDATE reports the rows it matched, not only those it changed (connections this
    // class opens), so a count of 0 means the row is gone.
    bool reportsMatchedRows() const { return m_matchedRows; }

Q_SIGNALS:
    void connected();
    void disconnected();
    // The link was found lost (the connection panel shows it).
    void linkLost();
    // A lost link was restored on a new session with the session settings applied again.
    void reconnected();

private:
    friend class Transaction;
    void checkSession();
    void forgetPassword();
    void connectSession(const ConnectionParams &params);
    void dropHandle();
    void markLinkLost();
    void reconnect();
    void keepSecret(const QString &password);
    QString secret() const;
    void begin();
    void commitOuter();
    void rollbackOuter();

    QSqlDatabase m_db;
    QString m_connectionName;
    bool m_ownsConnection = false;
    ConnectionParams m_params;
    qlonglong m_lastInsertId = 0;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_matchedRows = false;
    QHash<QString, TableInfo> m_tables;
    bool m_linkLost = false;
    bool m_canReconnect = false;
    int m_idleCheckMs = 60 * 1000;
    int m_holds = 0;
    std::function<void()> m_statementHook;
    QElapsedTimer m_lastUse;
    QByteArray m_secret; // the password, masked with m_mask
    QByteArray m_mask;
};

// Transaction scope: the outermost scope begins and commits; nested scopes only count. A scope
// left without commit() rolls back (the outermost) or dooms the outer one, whose commit then
// rolls back and throws.
class PELCOMMON_EXPORT Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace pel
