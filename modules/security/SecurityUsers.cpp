/*
 * Answers questions about user rows through a connection it refers to but does not own. It caches
 * nothing, so each answer comes from the database at the time of the call. BeginSave and EndSave
 * bracket a save: EndSave belongs after a BeginSave that returned true, with the same database and
 * id, because the lock's name is built from those two.
 */
#include "SecurityUsers.h"

#include "platform/Connection.h"

namespace security {

bool TUserDirectory::IsActiveUser(const QString &username)
{
    // No matching row gives an invalid value, so isValid is the existence test.
    return m_connection
        .scalar(QStringLiteral("SELECT userid FROM user WHERE active = 'y' AND username = :name"), {{QStringLiteral("name"), username}})
        .isValid();
}

bool TUserDirectory::Find(TUserDesc &user, bool byId, const QString &username)
{
    // With byId, user.UserID must be filled in by the caller and username is ignored; otherwise it
    // is the other way round.
    const pel::SqlRows rows = byId ? m_connection.select(QStringLiteral("SELECT * FROM user WHERE userid = :id"),
                                                         {{QStringLiteral("id"), user.UserID}})
                                   : m_connection.select(QStringLiteral("SELECT * FROM user WHERE username = :name"),
                                                         {{QStringLiteral("name"), username}});
    // The caller's user stays unchanged when there is no row.
    if (rows.isEmpty())
        return false;
    const pel::SqlRow row = rows.at(0);
    user.UserID = row[QStringLiteral("userid")].toInt();
    user.Username = row[QStringLiteral("username")].toString();
    user.FirstName = row[QStringLiteral("firstname")].toString();
    user.LastName = row[QStringLiteral("lastname")].toString();
    user.Address = row[QStringLiteral("address")].toString();
    user.Phone = row[QStringLiteral("phone")].toString();
    user.Email = row[QStringLiteral("email")].toString();
    user.Host = row[QStringLiteral("host")].toString();
    return true;
}

bool TUserDirectory::Holds(const QString &username, const QString &group, const QString &name)
{
    return m_connection
        .scalar(QStringLiteral("SELECT u.userid FROM user AS u "
                               "JOIN userprivilege AS up ON up.userid = u.userid "
                               "JOIN privilege AS p ON p.privilegeid = up.privilegeid "
                               "WHERE p.privilegegroup = :group AND p.name = :name AND u.username = :user LIMIT 1"),
                {{QStringLiteral("group"), group}, {QStringLiteral("name"), name}, {QStringLiteral("user"), username}})
        .isValid();
}

qlonglong TUserDirectory::CountNamed(const QString &username)
{
    // Inactive rows count too, unlike in IsActiveUser.
    return m_connection.scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE username = :name"), {{QStringLiteral("name"), username}})
        .toLongLong();
}

QVariant TUserDirectory::StoredActive(qlonglong userId)
{
    return m_connection.scalar(QStringLiteral("SELECT active FROM user WHERE userid = :id"), {{QStringLiteral("id"), userId}});
}

// The cut at 30 keeps the name within the limit: 13 for the prefix, 30, 1 for the dot and at most
// 20 for the id make 64.
static QString saveTurn(const QString &database, qlonglong userId)
{
    // Lock names are at most 64 characters.
    return QStringLiteral("torvane.user.%1.%2").arg(database.left(30)).arg(userId);
}

bool TUserDirectory::BeginSave(const QString &database, qlonglong userId)
{
    // GET_LOCK waits up to 10 seconds and gives 1 when taken, 0 on timeout and NULL on an error;
    // anything but 1 counts as not taken.
    const bool taken = m_connection.scalar(QStringLiteral("SELECT GET_LOCK(:turn, 10)"),
                                           {{QStringLiteral("turn"), saveTurn(database, userId)}})
                           .toInt()
        == 1;
    // The turn belongs to this session: a lost link must not go on without it.
    if (taken)
        m_connection.holdSession();
    return taken;
}

void TUserDirectory::EndSave(const QString &database, qlonglong userId)
{
    m_connection.releaseSession();
    // DO discards the result, so a lock that has already ended with its session raises no error
    // here.
    m_connection.exec(QStringLiteral("DO RELEASE_LOCK(:turn)"), {{QStringLiteral("turn"), saveTurn(database, userId)}});
}

} // namespace security
