#pragma once
// The suite's user rows: who may log in, who a user is, what a user may do by name. No widgets
// and no questions; failures leave as pel::Error.

#include <QString>

#include "plugin/SecurityIntf.h"

namespace pel {
class Connection;
}

namespace security {

class TUserDirectory
{
public:
    explicit TUserDirectory(pel::Connection &connection) : m_connection(connection) {}

    // An active user row of that name exists.
    bool IsActiveUser(const QString &username);
    // Fills user from its row: by user.UserID, or the row of username. False when none.
    bool Find(TUserDesc &user, bool byId, const QString &username);
    // The user holds the named privilege of the group (administrators are asked elsewhere).
    bool Holds(const QString &username, const QString &group, const QString &name);
    // The number of user rows with that name (the name check of the card).
    qlonglong CountNamed(const QString &username);
    // The active flag stored for the row (invalid when the row is gone).
    QVariant StoredActive(qlonglong userId);
    // Saves of one user row from several desktops take turns (a lock of the server, per row
    // and database); false when the turn did not come within the wait.
    bool BeginSave(const QString &database, qlonglong userId);
    void EndSave(const QString &database, qlonglong userId);

private:
    pel::Connection &m_connection;
};

} // namespace security
