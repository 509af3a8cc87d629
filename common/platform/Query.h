#pragma once
// The query dataset: an SQL text with :name parameters run on a Connection, its rows fetched
// into memory. Posting writes only the changed columns of the update table by its key; joined
// and calculated columns are never written. With cached updates the changes wait in memory
// until applyUpdates() writes them all in one transaction.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

#include "pelcommon_export.h"
#include "platform/DataSet.h"

namespace pel {

class Connection;

class PELCOMMON_EXPORT Param
{
public:
    explicit Param(const QString &name = {}) : m_name(name) {}
    QString name() const { return m_name; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }
    void clear() { m_value = QVariant(); }
    void setAsString(const QString &value) { m_value = value; }
    void setAsInteger(int value) { m_value = value; }
    void setAsLargeInt(qlonglong value) { m_value = value; }
    void setAsFloat(double value) { m_value = value; }
    void setAsCurrency(double value) { m_value = value; }
    void setAsBoolean(bool value) { m_value = value; }
    void setAsDate(const QDate &value) { m_value = value; }
    void setAsDateTime(const QDateTime &value) { m_value = value; }
    QString asString() const { return m_value.toString(); }
    int asInteger() const { return m_value.toInt(); }

private:
    QString m_name;
    QVariant m_value;
};

class PELCOMMON_EXPORT Query : public DataSet
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    explicit Query(Connection *connection, QObject *parent = nullptr);
    ~Query() override;

    // The connection the query runs on (lent); its data module binds it. Without one, opening
    // or writing fails with "Veza sa bazom podataka nije otvorena.".
    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const;

    QString sql() const { return m_sql; }
    // Sets the text (closing the query); parameters of the same name keep their values. Ends
    // paging: a paged caller sets it again after the text.
    void setSql(const QString &sql);
    // Reads the rows a page at a time: the text set is the first page (at most pageSize rows);
    // nextPage gives the text of the page after the rows read so far (it may read them). Paging
    // goes on while each page comes full. A grid over the query reads on as it is scrolled.
    using PageText = std::function<QString(const Query &query)>;
    void setPaging(int pageSize, PageText nextPage);
    bool isPaged() const { return m_pageSize > 0; }
    bool canFetchMore() const override;
    int fetchMore() override;
    // A value of the last row read from the server (by the opening or the latest page), whatever
    // was appended or sorted since: where a keyset page goes on from. Invalid before any row.
    QVariant lastFetchedValue(const QString &fieldName) const;
    QList<Param> &params() { return m_params; }
    Param &paramByName(const QString &name); // throws pel::Error when the text has no such parameter
    Param *findParam(const QString &name);
    // The text with the parameters written in as escaped literals (what is sent).
    QString expandedSql() const;

    // Runs a statement without rows (INSERT/UPDATE/DELETE/DDL); returns the rows affected.
    int execSql();
    int rowsAffected() const { return m_rowsAffected; }

    // The table post writes to and its key column. Default: the first table of the FROM
    // clause and "<table>id" (or its primary key when there is no such column).
    void setUpdateTable(const QString &table, const QString &keyField = {});
    QString updateTable() const;
    QString keyField() const;
    // The query's fields that are columns of the update table (what post may write).
    QStringList updatableFields();

    // Turning cached updates off applies the pending changes first.
    void setCachedUpdates(bool cached);
    bool cachedUpdates() const { return m_cachedUpdates; }
    // Writes every pending change in one transaction: new rows as multi-row INSERTs, rows with
    // the same changed columns in one UPDATE, deletions in one DELETE. On failure the
    // transaction rolls back, the changes stay pending and the error is raised.
    void applyUpdates();
    // Drops the pending changes and puts the rows back as they were read.
    void cancelUpdates();
    bool updatesPending() const;
    int pendingChangeCount() const;

    // Runs inside applyUpdates' transaction just before a pending delete is written, with the
    // row's values as read. The work it does (rows that go with the deleted one) commits or
    // rolls back with the rest of the apply; throwing fails the apply and keeps every change.
    std::function<void(Query &, const QVector<QVariant> &values)> beforeApplyDelete;

    // Keep what the application derives from the update table's rows (a summary it maintains
    // instead of a trigger) in step with every write of this query: beforeWriteRows gets the
    // keys of the rows about to be changed or deleted, afterWriteRows the keys of the rows
    // inserted or changed, both inside the write's transaction (post, delete and applyUpdates
    // alike). Throwing fails the write and rolls it back.
    std::function<void(Query &, const QVariantList &keys)> beforeWriteRows;
    std::function<void(Query &, const QVariantList &keys)> afterWriteRows;

    // Sorts the fetched rows: "name", "name DESC;date", field names separated by ';' or ','.
    void setSort(const QString &fields);
    QString sort() const { return m_sort; }

    void refresh() override;

protected:
    void doOpen() override;
    void doClose() override;
    void doInitRecord(QVector<QVariant> &buffer) override;
    void doPost(Row &row, bool inserting, QVector<QVariant> &values, const QVector<bool> &changed) override;
    void doDelete(Row &row) override;
    void rowRemoved(const Row &row) override;

private:
    enum class ChangeKind { Insert, Update, Delete };
    struct Change
    {
        ChangeKind kind = ChangeKind::Update;
        QVector<QVariant> original; // values as read (update, delete)
        QVector<bool> changed;      // columns changed (update)
        QVector<QVariant> deleted;  // the row's values for a delete (to restore on cancel)
        qint64 seq = 0;
        bool alive = true;
        qint64 rowId = 0;
    };
    struct UpdateTarget
    {
        QString table;
        QString key;
        int keyField = -1;
        bool keyAutoIncrement = false;
        QVector<int> columns; // field indexes written
    };

    struct ServerFacts
    {
        bool read = false;
        bool consecutiveKeys = false; // a multi-row INSERT's generated keys are first, first+step, ...
        qlonglong keyStep = 1;
        qsizetype maxStatementChars = 256 * 1024;
    };
    struct PendingRow
    {
        int row = -1;
        const Change *change = nullptr;
    };

    void parseParams();
    const ServerFacts &serverFacts();
    // Changed columns whose stored values must still be the ones read: those this client has
    // not written itself since reading (what it wrote may be stored rounded or defaulted).
    QVector<int> checkedColumns(const UpdateTarget &t, qint64 rowId, const QVector<bool> &changed) const;
    void markWritten(const UpdateTarget &t, qint64 rowId, const QVector<bool> *changed);
    // One row's UPDATE with the concurrency check; throws when another user changed the row.
    void writeRowUpdate(const UpdateTarget &t, qint64 rowId, const QVector<QVariant> &values, const QVector<bool> &changed,
                        const QVector<QVariant> &original);
    void applyInserts(const UpdateTarget &t, const std::vector<PendingRow> &run, QList<QPair<int, qlonglong>> &newKeys);
    void applyUpdateRun(const UpdateTarget &t, const std::vector<PendingRow> &run);
    void applyDeletes(const UpdateTarget &t, const std::vector<PendingRow> &run);
    const UpdateTarget &target();
    Connection &requireConnection() const;
    QString insertStatement(const UpdateTarget &t, const QVector<QVariant> &values) const;
    QString updateStatement(const UpdateTarget &t, const QVector<QVariant> &values, const QVector<bool> &changed, const QVariant &key,
                            const QVector<QVariant> *original = nullptr, const QVector<int> &checked = {}) const;
    QString deleteStatement(const UpdateTarget &t, const QVariant &key) const;
    void resetChanges();
    void execKeyed(const QString &sql);

    Connection *m_connection = nullptr;
    QString m_sql;
    QList<Param> m_params;
    int m_rowsAffected = 0;
    QString m_updateTable;
    QString m_keyField;
    bool m_targetReady = false;
    UpdateTarget m_target;
    bool m_cachedUpdates = false;
    std::vector<Change> m_changes;
    qint64 m_changeSeq = 0;
    QHash<qint64, QVector<bool>> m_written; // row id -> columns this client wrote since reading
    ServerFacts m_facts;
    Connection *m_factsFor = nullptr;
    QString m_sort;
    QVector<QVariant> m_lastFetched;
    int m_pageSize = 0;
    PageText m_nextPage;
    bool m_lastPageFull = false;
};

// The first table of the FROM clause and its alias ("document d" -> {"document", "d"}).
PELCOMMON_EXPORT QPair<QString, QString> firstFromTable(const QString &sql);

} // namespace pel
