/*
 * Turns account operations into SQL statements on the connection handed to the service, which
 * keeps no state besides that reference. Passwords and lookup values travel as bound parameters,
 * while account names enter the statement text through AccountName, which escapes both parts. The
 * administrator tests read a grantee's global privileges and leave the verdict to one function
 * that works on the rows alone. Reads turn a refusal into an answer, except that the administrator
 * tests rethrow a lost connection; the changing methods let pel::Error reach the caller.
 */
#include "SecurityAccounts.h"

#include <QSet>

#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

namespace security {

namespace {

// Expects the privilege name in column 0 and the grantable flag in column 1, one privilege per
// row. Rows for SELECT, INSERT, UPDATE and DELETE without RELOAD answer false; no rows at all also
// answer false, because SELECT is already missing.
bool grantsMakeAdmin(const pel::SqlRows &rows)
{
    QSet<QString> held;
    bool grantable = false;
    for (const pel::SqlRow &row : rows) {
        held.insert(row[0].toString().toUpper());
        // One YES is enough: at the global level the grant option belongs to the account as a
        // whole, not to a single privilege.
        if (row[1].toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
            grantable = true;
    }
    for (const char *p : {"SELECT", "INSERT", "UPDATE", "DELETE", "RELOAD"})
        if (!held.contains(QLatin1String(p)))
            return false;
    return grantable;
}

} // namespace

QString TAccountService::AccountName(const QString &username, const QString &host)
{
    return QLatin1Char('\'') + AddSlashes(username) + QStringLiteral("'@'") + AddSlashes(host) + QLatin1Char('\'');
}

bool TAccountService::IsAdmin(const QString &username, const QString &host)
{
    try {
        // The grantee text is 'user'@'host' exactly as the server spells it.
        const QString grantee = QLatin1Char('\'') + username + QStringLiteral("'@'") + host + QLatin1Char('\'');
        // The grantee is bound as a parameter and compared as data, so it is built without the
        // escaping that AccountName adds for statement text.
        return grantsMakeAdmin(m_connection.select(
            QStringLiteral("SELECT PRIVILEGE_TYPE, IS_GRANTABLE FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = :grantee"),
            {{QStringLiteral("grantee"), grantee}}));
    } catch (const pel::DbError &e) {
        // A server that went away is no answer about the account's rights.
        if (e.isConnectionLost())
            throw;
        return false;
    } catch (const pel::Error &) {
        return false;
    }
}

bool TAccountService::CurrentIsAdmin()
{
    try {
        // CURRENT_USER() gives the account the server matched, whose host part may be a pattern
        // such as % rather than the machine the client runs on.
        const QString account = m_connection.scalar(QStringLiteral("SELECT CURRENT_USER()")).toString();
        // The last @ separates the parts because a user name may contain one itself: a@b@% splits
        // into user a@b and host %.
        const int at = account.lastIndexOf(QLatin1Char('@'));
        if (at < 0)
            return false;
        return IsAdmin(account.left(at), account.mid(at + 1));
    } catch (const pel::DbError &e) {
        // IsAdmin has already let a lost connection through; the same filter here passes it on and
        // also covers the CURRENT_USER() query.
        if (e.isConnectionLost())
            throw;
        return false;
    } catch (const pel::Error &) {
        return false;
    }
}

void TAccountService::Create(const QString &username, const QString &password, bool admin, const QString &host, bool locked)
{
    const QString account = AccountName(username, host);
    // The two-argument arg() fills both places in one pass, so a %2 inside the account name is not
    // taken for a placeholder.
    m_connection.exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY :password%2")
                          .arg(account, locked ? QStringLiteral(" ACCOUNT LOCK") : QString()),
                      {{QStringLiteral("password"), password}});
    if (!admin)
        return;
    try {
        // Besides the classic administrator rights, what a dump and a restore need.
        m_connection.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, RELOAD, CREATE, ALTER, DROP, INDEX, "
                                         "LOCK TABLES, SHOW VIEW, TRIGGER, CREATE USER ON *.* TO %1 WITH GRANT OPTION")
                              .arg(account));
    } catch (const pel::Error &) {
        // Account statements cannot be rolled back, so the undo is a DROP USER. Its own failure is
        // swallowed so that the caller gets the error of the grant.
        try {
            m_connection.exec(QStringLiteral("DROP USER %1").arg(account));
        } catch (const pel::Error &) {
        }
        throw;
    }
}

void TAccountService::SetLocked(const QString &username, const QString &host, bool locked)
{
    m_connection.exec(QStringLiteral("ALTER USER IF EXISTS %1 ACCOUNT %2")
                          .arg(AccountName(username, host), locked ? QStringLiteral("LOCK") : QStringLiteral("UNLOCK")));
}

TAccountService::LockState TAccountService::Lock(const QString &username, const QString &host)
{
    try {
        const pel::SqlRows rows = m_connection.select(QStringLiteral("SELECT JSON_VALUE(Priv, '$.account_locked') FROM mysql.global_priv "
                                                                     "WHERE User = :user AND Host = :host"),
                                                      {{QStringLiteral("user"), username}, {QStringLiteral("host"), host}});
        if (rows.isEmpty())
            return LockState::NoAccount;
        // Anything but the text true counts as unlocked, including the NULL that JSON_VALUE gives
        // when the entry has no account_locked key.
        return rows.value(0, 0).toString() == QLatin1String("true") ? LockState::Locked : LockState::Unlocked;
    } catch (const pel::Error &) {
        return LockState::Unknown;
    }
}

void TAccountService::Drop(const QString &username, const QString &host)
{
    m_connection.exec(QStringLiteral("DROP USER IF EXISTS %1").arg(AccountName(username, host)));
}

bool TAccountService::SetPassword(const QString &username, const QString &host, const QString &password)
{
    const pel::SqlParams params{{QStringLiteral("password"), password}};
    // Without FOR the statement changes the account the connection runs under, so the answer is
    // true without asking the server.
    if (username.isEmpty()) {
        m_connection.exec(QStringLiteral("SET PASSWORD = PASSWORD(:password)"), params);
        return true;
    }
    m_connection.exec(QStringLiteral("SET PASSWORD FOR %1 = PASSWORD(:password)").arg(AccountName(username, host)), params);
    if (username != m_connection.params().user)
        return false;
    // The same user name can exist under several hosts, so the matched account decides. Logged in
    // through 'u'@'%', changing 'u'@'localhost' answers false.
    return m_connection.scalar(QStringLiteral("SELECT CURRENT_USER()")).toString() == username + QLatin1Char('@') + host;
}

void TAccountService::FlushPrivileges()
{
    m_connection.exec(QStringLiteral("FLUSH PRIVILEGES"));
}

} // namespace security
