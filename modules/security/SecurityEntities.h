#pragma once
// The table rights of the suite's users, grouped the way an administrator thinks about them: one
// security entity per module of the product family, each a set of tables plus the tables the
// module also reads (implicit grants). TSecurityModel holds one user's table grants in memory.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace security {

// The four privilege words the suite manages; any other table privilege is left alone.
inline const QStringList &ManagedPrivileges()
{
    static const QStringList words = {QStringLiteral("Select"), QStringLiteral("Insert"), QStringLiteral("Update"),
                                      QStringLiteral("Delete")};
    return words;
}

struct TSecurityEntity
{
    QString Name;
    QString Description;
    QString Privileges; // comma list of Select/Insert/Update/Delete held on every table
    QString Tables;     // comma list of table names
    QString Implicit;   // comma list of positions in ImplicitEntities()
};
using TSecurityEntities = std::vector<TSecurityEntity>;

struct TImplicitEntity
{
    QString TableName;
    QString Privileges;
};

// The 43 implicit grants, by position.
const std::vector<TImplicitEntity> &ImplicitEntities();
// The 24 entities in their fixed order (a fresh copy each call).
TSecurityEntities DefaultSecurityEntities();
// Positions named by an entity's Implicit list.
QList<int> ImplicitPositions(const TSecurityEntity &entity);
// Every table any entity or implicit grant names, lower case: the tables whose grants the suite
// manages. Grants on other tables are never touched.
QSet<QString> ManagedTables();

// Splits a comma list into trimmed, non-empty words.
QStringList SplitList(const QString &list);

// The table grants of one user: table names (case-insensitive) each with its privilege words.
class TSecurityModel
{
public:
    // Adds the table with the words when new, else the words its list lacks.
    void Add(const QString &table, const QString &privileges);
    void Clear() { m_tables.clear(); }
    // False when the table is absent; else whether it holds every word (an empty list: true).
    bool Has(const QString &table, const QString &privileges) const;
    // Words of a table in the order they were added (empty when absent).
    QStringList Privileges(const QString &table) const;
    QStringList Tables() const; // lower case, sorted
    bool IsEmpty() const { return m_tables.isEmpty(); }

private:
    QMap<QString, QStringList> m_tables; // key: lower-case table name
};

// The entities as the card shows them for a user whose grants the model holds: an entity is
// ticked with the words held on all of its tables, but only when every implicit grant is held.
// existing: the tables of the database (lower case). A table that does not exist can carry no
// grant, so it is left out here exactly as the save leaves it out: what the card saved reads
// back ticked, and saving it again changes nothing.
TSecurityEntities EntitiesFromModel(const TSecurityModel &model, const QSet<QString> &existing);
// The grants the ticked entities mean: each entity's tables with its words plus its implicit
// grants with their own words.
void EntitiesToModel(const TSecurityEntities &entities, TSecurityModel &model);
// Words of a privilege set in the order the card writes them back (Select, Update, Insert,
// Delete), joined by ",".
QString JoinTicked(bool select, bool insert, bool update, bool del);

// One statement of a grant change: give or take some words on one table.
struct GrantChange
{
    QString table;
    QStringList privileges; // in Select, Insert, Update, Delete order
    bool grant = true;      // false: revoke
};

// What must change so that the managed tables carry exactly the desired grants. current: the
// user's grants now (any tables, any words); desired: what the entities mean; existing: the
// tables of the database (lower case). Only managed tables that exist are considered, and only
// the four managed words are added or taken; everything else is left as it is.
QList<GrantChange> PlanGrantChanges(const TSecurityModel &current, const TSecurityModel &desired,
                                    const QSet<QString> &existing);

} // namespace security
