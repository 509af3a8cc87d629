#pragma once
// What a user may do: the table grants of the account on the suite's database and the named
// privileges of the user row. No widgets and no questions; failures leave as pel::Error.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "SecurityEntities.h"

namespace pel {
class Connection;
}

namespace security {

// One named privilege as the card lists it.
struct ExtraPrivilege
{
    int PrivilegeID = 0;
    QString Group;
    QString Name;
    QString Description;
    bool Granted = false;
};

class TGrantService
{
public:
    // database: the suite's database, on which the grants are read and made.
    TGrantService(pel::Connection &connection, const QString &database) : m_connection(connection), m_database(database) {}

    // Table grants of an account on the database.
    TSecurityModel Load(const QString &username, const QString &host);
    // Makes the account's grants on the entities' tables exactly the desired ones, changing only
    // what differs. A refused statement undoes the ones already run and throws pel::Error with
    // the user's name and the server's words.
    void Save(const QString &username, const QString &host, const TSecurityModel &desired);

    QList<ExtraPrivilege> LoadExtraPrivileges(int userId);
    // Replaces the user's named privileges in one transaction.
    void SaveExtraPrivileges(int userId, const QList<int> &privilegeIds);

    QStringList Tables();
    QSet<QString> ExistingTables(); // lower case

private:
    pel::Connection &m_connection;
    QString m_database;
};

// `name` as a quoted identifier.
QString SqlIdentifier(const QString &name);

} // namespace security
