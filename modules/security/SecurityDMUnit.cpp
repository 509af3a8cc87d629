/*
 * Runs the login session and ties each user row to its server account through hooks on the user
 * dataset. Login opens the connection, then lets the user table decide whether the session may
 * stay; the password typed there is kept for the tools until the session ends. Service objects are
 * made anew for each call over the shared connection. User rows should be saved through PostUser:
 * the before-post hook notes its account change in m_pending, and PostUser reverses that change
 * when the row cannot be written.
 */
#include "SecurityDMUnit.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/CommonResourceStringUnit.h"
#include "core/PelUtils.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"

#include "LoginUnit.h"
#include "SecurityResourceStrings.h"

namespace security {

namespace {

const QString SecuritySection = QStringLiteral("Security");

// Makes a string literal for SQL that is assembled as text, as in SearchSQL, where no parameters
// are bound.
QString quoted(const QString &value)
{
    return QLatin1Char('\'') + AddSlashes(value) + QLatin1Char('\'');
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}


} // namespace

// The connection object exists before its signals are wired, and both datasets and their hooks are
// ready before SetZConnection runs. Login is what opens the connection.
TSecurityDM::TSecurityDM(const QString &settingsFile, QObject *parent)
    : TCustomDM(parent)
    , m_settingsFile(settingsFile.isEmpty() ? pel::localSettingsPath() : settingsFile)
    , m_zc(std::make_unique<pel::Connection>())
{
    setObjectName(QStringLiteral("SecurityDM"));
    connect(m_zc.get(), &pel::Connection::connected, this, &TSecurityDM::afterConnect);
    connect(m_zc.get(), &pel::Connection::disconnected, this, &TSecurityDM::afterDisconnect);
    // A lost link and its restoring show in the connection panel.
    connect(m_zc.get(), &pel::Connection::linkLost, this, [this] {
        Q_EMIT StateChanged();
    });
    connect(m_zc.get(), &pel::Connection::reconnected, this, [this] {
        Q_EMIT StateChanged();
    });

    UserZQ = new pel::Query(this);
    UserZQ->setObjectName(QStringLiteral("UserZQ"));
    // Gives the dataset the table's columns and no row, as long as no user has the id -1.
    UserZQ->setSql(QStringLiteral("SELECT * FROM user WHERE userid = -1"));
    UserZQ->setUpdateTable(QStringLiteral("user"), QStringLiteral("userid"));
    // These hooks run inside post() and remove(); an exception thrown from one leaves through that
    // call, which is how a cancelled prompt or a refused account stops the operation.
    UserZQ->onNewRecord = [this](pel::DataSet &ds) { UserZQNewRecord(ds); };
    UserZQ->beforePost = [this](pel::DataSet &ds) { UserZQBeforePost(ds); };
    UserZQ->beforeDelete = [this](pel::DataSet &ds) { UserZQBeforeDelete(ds); };
    UserZQ->afterOpen.connect(this, [this](pel::DataSet &ds) { UserZQAfterOpen(ds); });

    TableAdminZQ = new pel::Query(this);
    TableAdminZQ->setObjectName(QStringLiteral("TableAdminZQ"));
    TableAdminZQ->setSql(QStringLiteral("CHECK TABLE user"));
    TableAdminZQ->setReadOnly(true);
    // Runs after each open, because TablesExecute replaces the statement. A result that lacks one
    // of these columns is accepted, since findField is tested for null.
    TableAdminZQ->afterOpen.connect(this, [](pel::DataSet &ds) {
        const std::pair<const char *, const char *> labels[] = {
            {"Table", "Ime tabele"}, {"Op", "Operacija"}, {"Msg_type", "Tip"}, {"Msg_text", "Poruka"}};
        for (const auto &[name, label] : labels)
            if (pel::Field *f = ds.findField(QLatin1String(name)))
                f->setDisplayLabel(QString::fromUtf8(label));
    });

    // Both prompts are plain function objects. The code that calls them treats an unset one like a
    // cancelled dialog.
    LoginPrompt = [](QString &username, QString &password) { return TLoginForm::Execute(username, password); };
    NewPasswordPrompt = [](QString &password) { return ChangePassword(password); };

    DataModuleCreate();
    SetZConnection(m_zc.get());
    LoadOptions();
}

TSecurityDM::~TSecurityDM()
{
    // m_zc is declared before m_password, so it is destroyed after it. Without this line a
    // disconnected signal sent while the connection goes down would make afterDisconnect clear a
    // string that no longer exists.
    disconnect(m_zc.get(), nullptr, this, nullptr);
}

void TSecurityDM::LoadOptions()
{
    pel::IniFile ini(m_settingsFile);
    // Only the target of the connection is read here. User and password are put into copies of
    // m_settings, in Login and in ToolParams.
    m_settings.host = ini.readString(SecuritySection, QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    m_settings.database = ini.readString(SecuritySection, QStringLiteral("Database"), QStringLiteral("pellora"));
    m_settings.port = ini.readInteger(SecuritySection, QStringLiteral("Port"), 0);
    // A server on this machine may listen on its local socket only (no networking).
    m_settings.socket = ini.readString(SecuritySection, QStringLiteral("Socket"), QString());
}

bool TSecurityDM::Connected() const
{
    return m_zc->isOpen();
}

QString TSecurityDM::Database() const
{
    return m_settings.database;
}

QString TSecurityDM::Host() const
{
    return m_settings.host;
}

pel::ConnectionParams TSecurityDM::ToolParams() const
{
    // Works on a copy, so m_settings stays free of the account. The password is the one typed at
    // login or set since then through SetPassword, and it is empty once the session has ended.
    pel::ConnectionParams p = m_settings;
    p.user = m_username;
    p.password = m_password;
    return p;
}

void TSecurityDM::afterConnect()
{
    Q_EMIT CaptionChanged(m_settings.database + QLatin1Char('@') + m_settings.host);
}

void TSecurityDM::afterDisconnect()
{
    // Also reached when a lost link could not be restored: the session is over.
    m_password.clear();
    Q_EMIT CaptionChanged(QString());
    Q_EMIT StateChanged();
}

bool TSecurityDM::userRowValid(const QString &username)
{
    return Users().IsActiveUser(username);
}

// An open session is checked first; a closed one gets the dialog until the connection opens or the
// user cancels. A connection the server accepts is still closed again when the user table has no
// active row for its account. Calling this during a session therefore rechecks the user without
// asking for a password.
bool TSecurityDM::Login()
{
    pel::IniFile ini(m_settingsFile);
    QString working = ini.readString(SecuritySection, QStringLiteral("Username"));
    // Each return below goes through this, so listeners hear of the outcome after the connection
    // has reached its final state, also on failure.
    const auto finish = [this](bool result) {
        Q_EMIT StateChanged();
        return result;
    };
    // The user's row decides; true/false: checked, nullopt: the server could not answer.
    const auto checkRow = [&]() -> std::optional<bool> {
        // A first failure may be what reveals a lost link; the second try restores it with the
        // same account (or, when the server cannot be reached, ends the session).
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                return userRowValid(working);
            } catch (const pel::DbError &e) {
                if (attempt == 0 && Connected() && m_zc->isLinkLost())
                    continue;
                // The error is shown here, once, so a caller that receives nullopt adds no message
                // of its own.
                if (e.isConnectionLost() || !Connected()) {
                    ShowConnectError(e);
                    return std::nullopt;
                }
                // An account without the right to read the user table is no user of the suite.
                return false;
            }
        }
        // The second pass always leaves through a return or an exception, so this line only closes
        // the function.
        return std::nullopt;
    };

    std::optional<bool> valid;
    if (Connected()) {
        // The account the connection really runs under decides, not a name from a local file.
        working = m_zc->params().user;
        // No answer while still connected ends the login without judging the user. No answer
        // because the session is gone falls through to the dialog below.
        valid = checkRow();
        if (!valid && Connected())
            return finish(false);
    }
    if (!Connected()) {
        // Never logged in, or the server dropped the session and could not be reached again:
        // the login is offered.
        while (!Connected()) {
            // The dialog works on a copy, so the name typed in a failed attempt is offered again
            // in the next round.
            QString user = working;
            QString password;
            if (!LoginPrompt || !LoginPrompt(user, password))
                break;
            working = user;
            m_username = user;
            m_password = password;
            pel::ConnectionParams p = m_settings;
            p.user = user;
            p.password = password;
            try {
                // A failed open leaves Connected() false: the message is shown and the loop asks
                // again. Only a cancelled dialog breaks out without a connection.
                m_zc->open(p);
            } catch (const pel::DbError &e) {
                m_password.clear();
                ShowConnectError(e);
            }
        }
        if (!Connected())
            return finish(false);
        // The account may differ from the one checked above, so the row is read again for the name
        // just typed.
        valid = checkRow();
        if (!valid)
            return finish(false);
    }
    // valid holds a value here on each path: a missing answer has either returned already or led
    // into the dialog block, which returns as well unless its own check answered.
    if (*valid) {
        // The name is stored only after the user row was accepted, so a refused login leaves the
        // remembered name as it was.
        ini.writeString(SecuritySection, QStringLiteral("Username"), pel::singleLineText(working));
        return finish(true);
    }
    // The server let the account in but the user table did not, so the session must not stay open.
    // The message is the same as for a refused password.
    m_zc->close();
    m_password.clear();
    pel::MessageDlg(text(USER_LOGON_FAIL), pel::MessageKind::Warning, pel::Ok);
    return finish(false);
}

// Codes 2002 and 2003 are the MySQL client's errors for a server it cannot reach by local socket
// or by TCP. They are tested before the general lost-connection case, so the unreachable message
// takes precedence, and whatever is left is shown inside the unknown-error text.
void TSecurityDM::ShowConnectError(const pel::DbError &e)
{
    // Only the server's refusal of the account blames the name or password; a server that is
    // down or a link that broke says so.
    if (e.isLoginRefused())
        pel::MessageDlg(text(USER_LOGON_FAIL), pel::MessageKind::Warning, pel::Ok);
    else if (e.code() == 2002 || e.code() == 2003)
        pel::MessageDlg(pel::serverUnreachableMessage(e.serverText()), pel::MessageKind::Error, pel::Ok);
    else if (e.isConnectionLost())
        pel::MessageDlg(e.message(), pel::MessageKind::Error, pel::Ok);
    else
        pel::MessageDlg(pel::Format(text(UNKNOWN_ERR_FMT), {e.message()}), pel::MessageKind::Error, pel::Ok);
}

bool TSecurityDM::Logout()
{
    if (Connected()) {
        // The rows were read under the account that leaves: nobody logged in sees them.
        if (UserZQ->isActive())
            UserZQ->close();
        m_zc->close();
        m_password.clear();
    }
    // Sent even when nothing was open, and the answer is true either way, so logging out twice
    // does no harm to the caller's flow.
    Q_EMIT StateChanged();
    return true;
}

bool TSecurityDM::GetUser(TUserDesc &user, bool byId)
{
    if (!Connected())
        return false;
    return Users().Find(user, byId, m_zc->params().user);
}

bool TSecurityDM::Can(const QString &group, const QString &name)
{
    if (!Connected())
        return false;
    // The administrator test asks the server on each call and is not cached, so changed rights
    // count at once. Named privileges are looked up only when that test fails. A connection lost
    // during the test is thrown, not answered as false.
    return CurrentUserIsAdmin() || Users().Holds(m_zc->params().user, group, name);
}

bool TSecurityDM::GetUserIsAdmin(const QString &username, const QString &host)
{
    // Without a session the answer is false and no statement runs; a link lost during the read
    // still leaves as an exception.
    return Connected() && Accounts().IsAdmin(username, host);
}

bool TSecurityDM::CurrentUserIsAdmin()
{
    return Connected() && Accounts().CurrentIsAdmin();
}

bool TSecurityDM::GrantUserAccess(const QString &username, const QString &password, bool admin, const QString &host,
                                  bool locked, QString *error)
{
    // Turns the exception into a result so that the before-post hook can put the server's words
    // into its own message. *error is written only on failure.
    try {
        Accounts().Create(username, password, admin, host, locked);
        return true;
    } catch (const pel::Error &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void TSecurityDM::SetAccountLocked(const QString &username, const QString &host, bool locked)
{
    Accounts().SetLocked(username, host, locked);
}

void TSecurityDM::DropAccount(const QString &username, const QString &host)
{
    Accounts().Drop(username, host);
}

void TSecurityDM::SetPassword(const QString &username, const QString &host, const QString &password)
{
    // The tools log in with the connection's account: they need its new password.
    if (Accounts().SetPassword(username, host, password))
        m_password = password;
}

void TSecurityDM::FlushPrivileges()
{
    Accounts().FlushPrivileges();
}

TSecurityModel TSecurityDM::LoadGrants(const QString &username, const QString &host)
{
    // Grants() takes the database name at the moment of the call, so a change through SetDatabase
    // applies from the next call on, here and in the other grant methods.
    return Grants().Load(username, host);
}

void TSecurityDM::SaveGrants(const QString &username, const QString &host, const TSecurityModel &desired)
{
    Grants().Save(username, host, desired);
}

QList<ExtraPrivilege> TSecurityDM::LoadExtraPrivileges(int userId)
{
    return Grants().LoadExtraPrivileges(userId);
}

void TSecurityDM::SaveExtraPrivileges(int userId, const QList<int> &privilegeIds)
{
    Grants().SaveExtraPrivileges(userId, privilegeIds);
}

void TSecurityDM::GetAllTables(QStringList &tables)
{
    tables = Grants().Tables();
}

QSet<QString> TSecurityDM::ExistingTables()
{
    return Grants().ExistingTables();
}

void TSecurityDM::TablesExecute(const QString &word, const QStringList &tables, const QString &options)
{
    // The dataset may still hold the previous result, so it is closed before it gets a new
    // statement.
    if (TableAdminZQ->isActive())
        TableAdminZQ->close();
    QStringList names;
    for (const QString &t : tables)
        names << SqlIdentifier(t);
    // CHECK on t1 and t2 without options gives CHECK TABLE t1,t2 with each name passed through
    // SqlIdentifier; trimming removes the space left by the empty options. word and options enter
    // the text unchanged, so callers must pass SQL keywords, and tables needs at least one name.
    TableAdminZQ->setSql(QStringLiteral("%1 TABLE %2 %3").arg(word, names.join(QLatin1Char(',')), options).trimmed());
    TableAdminZQ->open();
}

QString TSecurityDM::GetErrLogFile()
{
    const ErrLogLocation log = LocateErrLog();
    return log.status == ErrLogLocation::Found ? log.path : QString();
}

ErrLogLocation TSecurityDM::LocateErrLog()
{
    // The namespace is spelled out because the plain name would find this method itself, which
    // hides the free function.
    return security::LocateErrLog(m_zc.get(), m_settings);
}

QString TSecurityDM::LikePrefix(const QString &value)
{
    QString pattern;
    for (const QChar c : value) {
        // The backslash is on the list because it is LIKE's own escape character. For a_b the
        // pattern becomes a\_b%, where the underscore no longer stands for any character; quoted()
        // then adds the escaping of the string literal itself.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return quoted(pattern + QLatin1Char('%'));
}

QString TSecurityDM::SearchSQL(const UserSearch &search)
{
    QStringList conditions;
    // An empty value adds no condition. Column and pattern are filled in one pass, so a %1 typed
    // by the user stays ordinary text.
    const auto like = [&conditions](const char *column, const QString &value) {
        if (!value.isEmpty())
            conditions << QStringLiteral("u.%1 LIKE %2").arg(QLatin1String(column), LikePrefix(value));
    };
    like("username", search.Username);
    like("firstname", search.FirstName);
    like("lastname", search.LastName);
    like("host", search.Host);
    if (!search.Active.isEmpty()) {
        if (search.Active == text(ACTIVE_N_CAP))
            conditions << QStringLiteral("u.active = 'n'");
        else
            conditions << QStringLiteral("u.active <> 'n'");
    }
    QString sql = QStringLiteral("SELECT * FROM user AS u ");
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql;
}

void TSecurityDM::CreateFieldValidations()
{
    const QString required = text(CMN_FIELD_REQUIRED_ERR);
    const QString invalid = text(CMN_FIELD_INVALIDE_ERR);
    FieldValidations << FieldValidation(*UserZQ, QStringLiteral("username"), true,
                                        [this](pel::Field &f) {
                                            const QString name = f.asString();
                                            // Names shorter than four characters fail here, before
                                            // the database is asked.
                                            if (name.isEmpty() || name.size() < 4)
                                                return false;
                                            const qlonglong count = Users().CountNamed(name);
                                            return UserZQ->state() == pel::DataSetState::Insert ? count == 0 : count <= 1;
                                        },
                                        required, invalid);
    for (const char *name : {"host", "firstname", "lastname"})
        FieldValidations << FieldValidation(*UserZQ, QLatin1String(name), true, TestZeroLength, required, invalid);
}

void TSecurityDM::UserZQAfterOpen(pel::DataSet &ds)
{
    const std::pair<const char *, const char *> labels[] = {
        {"username", USR_USERNAME}, {"firstname", USR_FIRSTNAME}, {"lastname", USR_LASTNAME}, {"address", USR_ADDRESS},
        {"phone", USR_PHONE},       {"email", USR_EMAIL},         {"host", USR_HOST},         {"active", USR_ACTIVE}};
    // A column missing from the current statement is skipped, so the dataset may also be opened on
    // a narrower SELECT.
    for (const auto &[name, label] : labels)
        if (pel::Field *f = ds.findField(QLatin1String(name)))
            f->setDisplayLabel(text(label));
    // The lists show who the users are; the card shows whether they are active.
    for (const char *hidden : {"userid", "active"})
        if (pel::Field *f = ds.findField(QLatin1String(hidden)))
            f->setVisible(false);
}

void TSecurityDM::UserZQNewRecord(pel::DataSet &ds)
{
    // In a server account % stands for any host, so a new user can log in from anywhere unless the
    // host is narrowed.
    ds.fieldByName(QStringLiteral("host")).setAsString(QStringLiteral("%"));
    ds.fieldByName(QStringLiteral("active")).setAsString(QStringLiteral("y"));
}

void TSecurityDM::UserZQBeforePost(pel::DataSet &ds)
{
    // Trimming comes before the account is made, so a new row and its account carry the same name
    // and host. Blank text becomes null. A value that needs no trimming is not assigned again,
    // which keeps untouched columns from counting as changed.
    for (const char *name : {"username", "host", "firstname", "lastname"}) {
        pel::Field &f = ds.fieldByName(QLatin1String(name));
        const QString v = f.asString().trimmed();
        if (v.isEmpty())
            f.clear();
        else if (v != f.asString())
            f.setAsString(v);
    }
    CommonBeforePost(ds);

    const QString username = ds.fieldByName(QStringLiteral("username")).asString();
    const QString host = ds.fieldByName(QStringLiteral("host")).asString();
    const bool inactive = ds.fieldByName(QStringLiteral("active")).asString() == QLatin1String("n");
    if (ds.state() == pel::DataSetState::Insert) {
        QString password;
        // Cancelling here aborts before anything was created, so there is nothing to undo.
        if (!NewPasswordPrompt || !NewPasswordPrompt(password))
            throw EAbort();
        QString reason;
        // The account comes before the row: if the server refuses it, the exception stops the post
        // and no user is stored without an account. An inactive user's account is created already
        // locked.
        if (!GrantUserAccess(username, password, UserIsAdmin, host, inactive, &reason))
            throw pel::Error(pel::Format(text(USR_NO_ACC_CREATION), {username}));
        // Noted only once the account exists, so the undo in PostUser cannot drop an account that
        // this save did not make.
        m_pending = {PendingAccountChange::Created, username, host};
        return;
    }
    // An inactive user keeps no working account: the lock follows the flag when this edit
    // changes it. The stored row is no guide here: another administrator may have changed it
    // since this buffer was read, and only the changed columns are written.
    const bool wasInactive = ds.fieldByName(QStringLiteral("active")).oldValue().toString() == QLatin1String("n");
    // Going from y to n locks the account and from n to y unlocks it; an edit of other columns
    // sends no account statement from here.
    if (wasInactive != inactive) {
        try {
            SetAccountLocked(username, host, inactive);
        } catch (const pel::Error &e) {
            throw pel::Error(pel::Format(text(USR_ACCOUNT_CHANGE_ERR), {username, e.message()}));
        }
        m_pending = {inactive ? PendingAccountChange::Locked : PendingAccountChange::Unlocked, username, host};
    }
}

void TSecurityDM::PostUser()
{
    // Clears what an earlier save may have left, so a failure below reverses only changes made by
    // this one.
    m_pending = {};
    // Taken before post(), which ends the edit state. The id is used only when editing, since a
    // new row may not have one yet.
    const bool editing = UserZQ->state() == pel::DataSetState::Edit;
    const qlonglong userId = UserZQ->fieldByName(QStringLiteral("userid")).asLargeInt();
    const QString username = UserZQ->fieldByName(QStringLiteral("username")).asString();
    const QString host = UserZQ->fieldByName(QStringLiteral("host")).asString();
    // Saves of the same user from several desktops take turns, so the lock set after a save
    // matches the row as the last save left it.
    bool haveTurn = false;
    if (editing) {
        // Failing to get the turn does not prevent the save; it then goes on without one, and
        // haveTurn stays false so none is given back.
        try {
            haveTurn = Users().BeginSave(Database(), userId);
        } catch (const pel::Error &) {
        }
    }
    // Each way out after this point calls it once. An error while giving the turn back is
    // swallowed, so it neither fails a finished save nor hides an earlier error.
    const auto endTurn = [&] {
        if (!haveTurn)
            return;
        try {
            Users().EndSave(Database(), userId);
        } catch (const pel::Error &) {
        }
    };
    try {
        UserZQ->post();
    } catch (...) {
        endTurn();
        // Takes the noted change and empties the member in one step. Created is answered with a
        // drop, Locked with an unlock and Unlocked with a lock; None, as after a cancelled
        // password prompt, needs nothing.
        const PendingAccountChange p = std::exchange(m_pending, {});
        try {
            if (p.kind == PendingAccountChange::Created)
                DropAccount(p.username, p.host);
            else if (p.kind == PendingAccountChange::Locked)
                SetAccountLocked(p.username, p.host, false);
            else if (p.kind == PendingAccountChange::Unlocked)
                SetAccountLocked(p.username, p.host, true);
        } catch (const pel::Error &) {
        }
        // Rethrows the failure of post() itself, since errors of the undo were caught above. A
        // cancelled prompt reaches the caller as EAbort.
        throw;
    }
    // The row is written, so the account change is final and must no longer be reversed.
    m_pending = {};
    if (editing) {
        try {
            // Only edits need this, because a new account got its lock when it was created. If it
            // throws, the row is already saved and stays saved; the caller learns only that the
            // lock could not be set.
            SyncAccountLock(userId, username, host);
        } catch (...) {
            endTurn();
            throw;
        }
    }
    endTurn();
}

void TSecurityDM::SyncAccountLock(qlonglong userId, const QString &username, const QString &host)
{
    const QVariant stored = Users().StoredActive(userId);
    // Without a stored flag there is nothing to follow, and the account is left as it is.
    if (!stored.isValid())
        return;
    const bool locked = stored.toString() == QLatin1String("n");
    // Only where the account can be seen and differs: an editor who may not change accounts
    // still saves a row whose flag he left alone.
    const TAccountService::LockState now = Accounts().Lock(username, host);
    // A stored n with an unlocked account goes on to lock it; a stored y with an unlocked account
    // already matches and returns without a statement.
    if (now == TAccountService::LockState::Unknown || now == TAccountService::LockState::NoAccount
        || (now == TAccountService::LockState::Locked) == locked)
        return;
    try {
        SetAccountLocked(username, host, locked);
    } catch (const pel::Error &e) {
        throw pel::Error(pel::Format(text(USR_ACCOUNT_CHANGE_ERR), {username, e.message()}));
    }
}

void TSecurityDM::UserZQBeforeDelete(pel::DataSet &ds)
{
    if (pel::MessageDlg(text(CMN_DELETE_PROMT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        throw EAbort();
    // Id, name and host are read up front because the steps below need them independently of the
    // row's state.
    const QVariant id = ds.fieldByName(QStringLiteral("userid")).value();
    const QString username = ds.fieldByName(QStringLiteral("username")).asString();
    const QString host = ds.fieldByName(QStringLiteral("host")).asString();
    if (RelationalIntegrity) {
        // Only a look first: the account goes before the row, and dropping it cannot be undone.
        bool allowed = false;
        {
            pel::Transaction look(connection());
            // CanDelete is asked only when the financial check has passed. Both run inside a
            // transaction that is rolled back, so the look leaves nothing behind.
            allowed = RelationalIntegrity->CanDeleteFinancial(QStringLiteral("user"), id)
                && RelationalIntegrity->CanDelete(QStringLiteral("user"), id);
            look.rollback();
        }
        if (!allowed)
            throw pel::Error(text(CMN_RELATIONAL_INTEGRITY_ERR));
    }
    try {
        // A refused drop throws before the row is touched, so the user stays in the list and no
        // account is left without its row.
        DropAccount(username, host);
    } catch (const pel::Error &e) {
        throw pel::Error(pel::Format(text(USR_ACCOUNT_DROP_ERR), {username, e.message()}));
    }
    if (RelationalIntegrity && !RelationalIntegrity->DeleteWithRelations(QStringLiteral("user"), QStringLiteral("userid"), id))
        throw pel::Error(text(CMN_RELATIONAL_INTEGRITY_ERR));
}

void TSecurityDM::DeleteUser()
{
    if (!UserZQ->isActive() || UserZQ->isEmpty())
        return;
    try {
        // Only EAbort is silenced, which is what a declined question throws; refused references
        // and server errors reach the caller.
        UserZQ->remove();
    } catch (const EAbort &) {
    }
}

bool TSecurityDM::UserChangePassword(const QString &username, const QString &host)
{
    QString password;
    if (!NewPasswordPrompt || !NewPasswordPrompt(password))
        return false;
    // An empty username goes through unchanged and means the connection's own account. False is
    // returned only for a cancelled or unset prompt, while a server error leaves as an exception.
    SetPassword(username, host, password);
    return true;
}

} // namespace security
