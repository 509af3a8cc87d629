#pragma once
// The delete check of a record against the built-in table of references between database tables.
// A refusing reference with a referring row forbids the delete; cascading references lose their
// rows with the master, and so do the rows that refer to those rows in turn. Checks and cascades
// run in one transaction on the connection, which the caller may widen to take in the master's
// own delete (DeleteWithRelations does exactly that).

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include "pelcommon_export.h"

namespace pel {
class Connection;
}

struct TRelation
{
    QString MasterTable;  // the table whose row is being deleted
    QString DetailTable;  // a table that may refer to it
    QString MasterKey;    // the master column whose value the reference holds
    QString DetailColumn; // the detail column that holds the master's value
    bool Cascade = false; // true: detail rows go with the master; false: they forbid the delete
};

using TRelations = QList<TRelation>;

// The 154 references between the suite's tables, in the order they are walked.
PELCOMMON_EXPORT const TRelations &BuiltInRelations();

class PELCOMMON_EXPORT TRelationalIntegrity
{
public:
    TRelationalIntegrity(pel::Connection *Connection, const TRelations &Relations);

    // True when no refusing reference finds a row referring to ID in Table (for the row itself
    // and, through the cascading references, for every row that would go with it). When true,
    // the cascading rows are already deleted on return. A null ID passes without checks.
    // Connection, when given, is used from now on. Throws pel::DbError on database errors.
    bool CanDelete(const QString &Table, const QVariant &ID, pel::Connection *Connection = nullptr);
    // False when ledger items (preceptitem) are posted to an account of type Table for ID.
    bool CanDeleteFinancial(const QString &Table, const QVariant &ID);
    // Whether the connected database has the table; the table list is read once per connection.
    bool TableExists(const QString &Name);
    // Forgets the table list (after tables were created or dropped).
    void RefreshTables();

    // The financial check, CanDelete and the master's own delete ("DELETE FROM Table WHERE
    // KeyField = ID") in one transaction; false, with nothing changed, when refused.
    bool DeleteWithRelations(const QString &Table, const QString &KeyField, const QVariant &ID);
    // The financial check and every refusing reference CanDelete would meet, without deleting
    // anything: for a delete that is written later, so the user hears of a refusal at once.
    bool CheckDelete(const QString &Table, const QVariant &ID);

    pel::Connection *connection() const { return m_connection; }
    void setConnection(pel::Connection *Connection);
    const TRelations &relations() const { return m_relations; }

private:
    struct PlannedDelete
    {
        QString table;
        QString column;
        QStringList values; // quoted, escaped literals
        int depth = 0;
    };

    bool CanDeleteMaster(const TRelation &Relation, const QStringList &values);
    void CascadeDelete(const PlannedDelete &step);
    bool plan(const QString &table, const QHash<QString, QStringList> &valuesByKey, int depth, QSet<QString> &visited,
              QList<PlannedDelete> &steps);
    bool checkAndCascade(const QString &Table, const QVariant &ID, bool cascade);
    QStringList selectColumn(const QString &sql);
    pel::Connection &conn();

    QPointer<pel::Connection> m_connection;
    TRelations m_relations;
    QPointer<pel::Connection> m_tablesFor;
    QString m_tablesDatabase;
    QSet<QString> m_tables;
    bool m_tablesLoaded = false;
};
