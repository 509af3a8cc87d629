#pragma once
// The security module's data module: the front the rest of the module and the console see. It
// owns the one database connection of the suite, the user datasets and the login; the work
// behind its operations is done by small classes over the connection, without widgets:
// TAccountService (server accounts), TGrantService (table grants, named privileges),
// TUserDirectory (user rows) and the error-log locator. Questions to the user are asked here,
// through the dialog seam, never inside those classes.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"
#include "platform/Query.h"
#include "plugin/SecurityIntf.h"

#include "SecurityAccounts.h"
#include "SecurityEntities.h"
#include "SecurityErrLog.h"
#include "SecurityGrants.h"
#include "SecurityUsers.h"

namespace security {

struct UserSearch
{
    QString Username;
    QString FirstName;
    QString LastName;
    QString Host;
    QString Active; // "", "Aktivan" or "Neaktivan"
};

class TSecurityDM : public TCustomDM
{
    Q_OBJECT
public:
    // settingsFile: the local settings file (torvane.ini beside the program by default).
    explicit TSecurityDM(const QString &settingsFile = {}, QObject *parent = nullptr);
    ~TSecurityDM() override;

    // THE connection: exists from creation to destruction, connected or not.
    pel::Connection *SecurityZC() const { return m_zc.get(); }
    // The user table, edited by the list and the card.
    pel::Query *UserZQ = nullptr;
    // Results of the table maintenance statements.
    pel::Query *TableAdminZQ = nullptr;
    // The card's administrator flag for the user being edited: decides the account made at the
    // first post.
    bool UserIsAdmin = false;
    // Asks for a new password (typed twice); false when cancelled. Replaced by tests.
    std::function<bool(QString &password)> NewPasswordPrompt;

    void CreateFieldValidations() override;
    // Posts the user row. A new user gets its server account first (or no row is written); a
    // changed active flag locks or unlocks the account. If the row cannot be written after the
    // account was touched, the account change is taken back. After the save the account's lock
    // follows the row as stored, whatever other desktops saved meanwhile.
    void PostUser();
    // Locks or unlocks the user's account so that it matches the stored active flag, where the
    // connection may see and change accounts; throws pel::Error when the change is refused.
    void SyncAccountLock(qlonglong userId, const QString &username, const QString &host);
    // Deletes the current user row: asks, checks the references, drops the server account and
    // then the row. Silent when declined.
    void DeleteUser();
    // The password change of an account ('' = the logged user's own); false when the dialog
    // was cancelled. Server errors are raised.
    bool UserChangePassword(const QString &username = {}, const QString &host = {});

    // Host, database and port from the settings file's Security section.
    void LoadOptions();
    QString SettingsFile() const { return m_settingsFile; }
    // Where the next connect goes (host, port, database, socket); the account comes at login.
    const pel::ConnectionParams &ConnectionSettings() const { return m_settings; }
    void SetHostName(const QString &host) { m_settings.host = host; }
    // A local socket instead of host and port (a server on this machine).
    void SetSocket(const QString &socket) { m_settings.socket = socket; }
    void SetDatabase(const QString &database) { m_settings.database = database; }
    void SetPort(int port) { m_settings.port = port; }

    // The login dialog; replaced by tests. In: the user name offered; out: the typed name and
    // password. False: cancelled.
    std::function<bool(QString &username, QString &password)> LoginPrompt;

    // Logged in: the session stays while a lost link waits to be restored by the next statement.
    bool Connected() const;
    // The link was found lost and is not yet restored (the connection panel shows it).
    bool LinkLost() const { return m_zc->isLinkLost(); }
    QString Username() const { return m_username; }
    QString Password() const { return m_password; }
    QString Database() const;
    QString Host() const;
    // Where the tools must connect: the open connection's server and account.
    pel::ConnectionParams ToolParams() const;

    bool Login();
    bool Logout();
    bool GetUser(TUserDesc &user, bool byId);
    bool Can(const QString &group, const QString &name);

    // Administrator: the global select, insert, update, delete, reload and grant privileges.
    // Any failure while reading (no right to see the account) answers false.
    bool GetUserIsAdmin(const QString &username, const QString &host);
    // The same test for the account of the open connection.
    bool CurrentUserIsAdmin();

    // Creates the server account (locked when inactive). Administrators also receive what a
    // dump and a restore need. False with the server's message in *error.
    bool GrantUserAccess(const QString &username, const QString &password, bool admin, const QString &host,
                         bool locked = false, QString *error = nullptr);
    // Locks or unlocks the account (an inactive user); throws pel::Error.
    void SetAccountLocked(const QString &username, const QString &host, bool locked);
    // Drops the account with its grants; an account that does not exist is fine. Throws pel::Error.
    void DropAccount(const QString &username, const QString &host);
    // Sets the password of an account, or of the connection's own account when username is
    // empty; throws pel::Error. The connection keeps the new password for the tools.
    void SetPassword(const QString &username, const QString &host, const QString &password);
    void FlushPrivileges();

    // Table grants of an account on the connection's database.
    TSecurityModel LoadGrants(const QString &username, const QString &host);
    // Makes the account's grants on the entities' tables exactly the desired ones, changing only
    // what differs. A refused statement undoes the ones already run and throws pel::Error.
    void SaveGrants(const QString &username, const QString &host, const TSecurityModel &desired);

    QList<ExtraPrivilege> LoadExtraPrivileges(int userId);
    // Replaces the user's named privileges in one transaction.
    void SaveExtraPrivileges(int userId, const QList<int> &privilegeIds);

    void GetAllTables(QStringList &tables);
    QSet<QString> ExistingTables(); // lower case
    // Opens TableAdminZQ on "<WORD> TABLE t1,t2 <options>" (Table, Op, Msg_type, Msg_text).
    void TablesExecute(const QString &word, const QStringList &tables, const QString &options = {});

    // Path of the server's error log when the server runs on this machine and the file can be
    // read; empty otherwise.
    QString GetErrLogFile();
    // The same with the reason why it cannot be shown. Without a connection the usual places of
    // a local server are tried.
    ErrLogLocation LocateErrLog();
    // The log file named by @@log_error ('' = none) resolved against the data folder.
    static ErrLogLocation ResolveErrLog(const QString &logError, const QString &dataDir)
    {
        return security::ResolveErrLog(logError, dataDir);
    }

    // "SELECT * FROM user AS u " with the search conditions (prefix match taken literally).
    static QString SearchSQL(const UserSearch &search);
    // A LIKE prefix pattern that matches the text literally, escaped for a quoted literal.
    static QString LikePrefix(const QString &text);
    // 'user'@'host' with both parts escaped.
    static QString AccountName(const QString &username, const QString &host)
    {
        return TAccountService::AccountName(username, host);
    }

Q_SIGNALS:
    // The connection's state or account changed (status bar, user list).
    void StateChanged();
    // The caption text after connect ("database@host") and disconnect ("").
    void CaptionChanged(const QString &caption);

private:
    void UserZQNewRecord(pel::DataSet &ds);
    void UserZQBeforePost(pel::DataSet &ds);
    void UserZQBeforeDelete(pel::DataSet &ds);
    void UserZQAfterOpen(pel::DataSet &ds);
    struct PendingAccountChange
    {
        enum Kind { None, Created, Locked, Unlocked } kind = None;
        QString username, host;
    };
    PendingAccountChange m_pending;
    TAccountService Accounts() { return TAccountService(*m_zc); }
    TGrantService Grants() { return TGrantService(*m_zc, Database()); }
    TUserDirectory Users() { return TUserDirectory(*m_zc); }
    void afterConnect();
    void afterDisconnect();
    bool userRowValid(const QString &username);
    void ShowConnectError(const pel::DbError &e);

    QString m_settingsFile;
    std::unique_ptr<pel::Connection> m_zc;
    pel::ConnectionParams m_settings;
    QString m_username;
    QString m_password;
};

} // namespace security
