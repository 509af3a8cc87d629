#pragma once
// The one database connection a program (or a test) works through: a QMYSQL connection opened
// with utf8mb4 and an sql_mode in which backslash escaping is sound, plus the transaction scope.

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

#include "pelcommon_export.h"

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

class PELCOMMON_EXPORT Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    // Wraps an already open connection (tests, tools); the sql_mode check runs here too.
    explicit Connection(const QSqlDatabase &db, QObject *parent = nullptr);
    ~Connection() override;

    static std::unique_ptr<Connection> fromDatabase(const QSqlDatabase &db);

    // The connection datasets use when none was set on them (the shell sets it after log-in).
    static Connection *defaultConnection();
    static void setDefaultConnection(Connection *connection);

    // Opens the connection; throws DbError with the server's number and text on failure.
    void open(const ConnectionParams &params);
    void close();
    bool isOpen() const;
    // The parameters of the open connection; the password is never kept (it is cleared as soon
    // as the server accepted or refused it), so a new session asks for it again.
    const ConnectionParams &params() const { return m_params; }
    QSqlDatabase database() const { return m_db; }

    // Runs one statement without rows; returns the rows affected. Throws DbError.
    int exec(const QString &sql);
    // First column of the first row (invalid QVariant when there is no row). Throws DbError.
    QVariant scalar(const QString &sql);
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

private:
    friend class Transaction;
    void checkSession();
    void forgetPassword();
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
