#pragma once
// The security module's service: the one database connection, the login and the rights check.

#include <QString>

#include "plugin/Interface.h"

namespace pel {
class Connection;
}

struct TUserDesc
{
    int UserID = 0;
    QString Username;
    QString FirstName;
    QString LastName;
    QString Address;
    QString Phone;
    QString Email;
    QString Host;
};

class ISecurity : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{3495C3AC-F17F-440C-8571-96AAA091CAF2}");

    // Whether the logged-in user holds the right Action ("edit", "view", ...) on Privilege.
    virtual bool Can(const QString &Privilege, const QString &Action) = 0;
    // Whether the shared connection is open.
    virtual bool GetConnected() = 0;
    // The one shared connection (lent, owned by the security module); every module binds its
    // data module to it before Login.
    virtual pel::Connection *GetConnection() = 0;
    // The database name of the connection settings.
    virtual QString GetDatabase() = 0;
    // The server host of the connection settings.
    virtual QString GetHost() = 0;
    // The password of the open connection (kept in memory only).
    virtual QString GetPassword() = 0;
    // The user name of the connection.
    virtual QString GetUsername() = 0;
    // Shows the login dialog until connected or cancelled; true when connected. Returns at once
    // with true when already connected.
    virtual bool Login() = 0;
    // Disconnects, clears the password and redraws the console's status bar; true.
    virtual bool Logout() = 0;
    // Reads a user row by User.UserID (ById) or by the connection's user name into User.
    virtual bool GetUser(TUserDesc &User, bool ById) = 0;
    // Modal user picker; true with User filled on a choice.
    virtual bool ChooseUser(TUserDesc &User) = 0;
};
