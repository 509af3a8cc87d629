#pragma once
// Server accounts of the suite's users: making, locking, dropping, passwords and the
// administrator test. No widgets and no questions: failures leave as pel::Error with the
// server's words, and the data module decides what the user is told.

#include <QString>

namespace pel {
class Connection;
}

namespace security {

class TAccountService
{
public:
    explicit TAccountService(pel::Connection &connection) : m_connection(connection) {}

    // 'user'@'host' with both parts escaped.
    static QString AccountName(const QString &username, const QString &host);

    // Administrator: the global select, insert, update, delete, reload and grant privileges.
    // Any failure while reading (no right to see the account) answers false.
    bool IsAdmin(const QString &username, const QString &host);
    // The same test for the account the connection runs under.
    bool CurrentIsAdmin();

    // Creates the account (locked when asked). Administrators also receive what a dump and a
    // restore need; when that grant fails the account is dropped again, so no half-made
    // administrator stays behind.
    void Create(const QString &username, const QString &password, bool admin, const QString &host, bool locked);
    // A user row made without the suite may have no account: that is no error.
    void SetLocked(const QString &username, const QString &host, bool locked);
    enum class LockState { Unknown, NoAccount, Locked, Unlocked };
    // Whether the account is locked, as far as the connection may read the server's accounts
    // (Unknown where it may not).
    LockState Lock(const QString &username, const QString &host);
    // Drops the account with its grants; an account that does not exist is fine.
    void Drop(const QString &username, const QString &host);
    // Sets the password of an account, or of the connection's own account when username is
    // empty. True when the account changed is the connection's own (the tools need the new one).
    bool SetPassword(const QString &username, const QString &host, const QString &password);
    void FlushPrivileges();

private:
    pel::Connection &m_connection;
};

} // namespace security
