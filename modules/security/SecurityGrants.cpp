/*
 * Reads and changes one account's table grants through mysql.tables_priv and GRANT/REVOKE
 * statements, and keeps the named privileges of a user row in userprivilege. Save loads the
 * current grants, has PlanGrantChanges work out the differences and runs them one at a time,
 * running the inverse statements backwards if one is refused. The named privileges are replaced as
 * a whole inside a transaction, so they need no such undo.
 */
#include "SecurityGrants.h"

#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include "SecurityAccounts.h"
#include "SecurityResourceStrings.h"

namespace security {

// An identifier cannot be bound as a parameter, so the name is quoted here; doubling inner
// backticks keeps it one identifier: a`b becomes `a``b`.
QString SqlIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

namespace {

// With forward false the same change yields its inverse: a grant of Select on t becomes REVOKE
// SELECT ON ... FROM. The account goes in as it stands, so it must arrive ready for SQL.
QString grantStatement(const GrantChange &c, const QString &database, const QString &account, bool forward)
{
    const bool grant = forward ? c.grant : !c.grant;
    QStringList words;
    for (const QString &w : c.privileges)
        words << w.toUpper();
    // One arg() call fills all six places in a single pass, so a % sequence inside a table name is
    // not expanded again.
    return QStringLiteral("%1 %2 ON %3.%4 %5 %6")
        .arg(grant ? QStringLiteral("GRANT") : QStringLiteral("REVOKE"), words.join(QStringLiteral(", ")),
             SqlIdentifier(database), SqlIdentifier(c.table), grant ? QStringLiteral("TO") : QStringLiteral("FROM"), account);
}

} // namespace

TSecurityModel TGrantService::Load(const QString &username, const QString &host)
{
    TSecurityModel model;
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT Table_name, Table_priv FROM mysql.tables_priv WHERE User = :user AND Host = :host AND Db = :db"),
        {{QStringLiteral("user"), username}, {QStringLiteral("host"), host}, {QStringLiteral("db"), m_database}});
    for (const pel::SqlRow &row : rows)
        model.Add(row[0].toString(), row[1].toString());
    return model;
}

void TGrantService::Save(const QString &username, const QString &host, const TSecurityModel &desired)
{
    const TSecurityModel current = Load(username, host);
    // The undo below relies on the plan holding only real differences: revoking a word that was
    // already held before the save would take away too much.
    const QList<GrantChange> plan = PlanGrantChanges(current, desired, ExistingTables());
    const QString account = TAccountService::AccountName(username, host);
    // Lives outside the try so the handler knows how many statements ran: if plan[2] fails, done
    // is 2 and plan[1], then plan[0] are undone.
    int done = 0;
    try {
        for (; done < plan.size(); ++done)
            m_connection.exec(grantStatement(plan[done], m_database, account, true));
    } catch (const pel::Error &e) {
        // GRANT and REVOKE commit by themselves: take back what already ran, newest first.
        QString undoFailure;
        for (int i = done - 1; i >= 0; --i) {
            // Each inverse has its own try, so one refusal does not stop the others; the last
            // refusal's message is the one reported.
            try {
                m_connection.exec(grantStatement(plan[i], m_database, account, false));
            } catch (const pel::Error &u) {
                undoFailure = u.message();
            }
        }
        QString message = pel::Format(QString::fromUtf8(USR_GRANTS_SAVE_ERR), {username, e.message()});
        if (!undoFailure.isEmpty())
            message += QStringLiteral("\r\n") + undoFailure;
        throw pel::Error(message);
    }
}

QList<ExtraPrivilege> TGrantService::LoadExtraPrivileges(int userId)
{
    QList<ExtraPrivilege> out;
    // The user is matched in the ON clause, not in a WHERE: privileges the user lacks still come
    // back, with a null userid that reads as Granted = false.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT p.*, up.userid FROM privilege AS p LEFT JOIN userprivilege AS up "
                       "ON up.privilegeid = p.privilegeid AND up.userid = :user ORDER BY p.privilegegroup, p.name"),
        {{QStringLiteral("user"), userId}});
    for (const pel::SqlRow &row : rows) {
        ExtraPrivilege p;
        p.PrivilegeID = row[QStringLiteral("privilegeid")].toInt();
        p.Group = row[QStringLiteral("privilegegroup")].toString();
        p.Name = row[QStringLiteral("name")].toString();
        p.Description = row[QStringLiteral("description")].toString();
        p.Granted = !row[QStringLiteral("userid")].isNull();
        out << p;
    }
    return out;
}

void TGrantService::SaveExtraPrivileges(int userId, const QList<int> &privilegeIds)
{
    pel::Transaction t(m_connection);
    m_connection.exec(QStringLiteral("DELETE FROM userprivilege WHERE userid = :user"), {{QStringLiteral("user"), userId}});
    // An empty list stops after the delete, since VALUES needs at least one row. Ids 4 and 9 give
    // (:user, :p0), (:user, :p1) with p0 = 4 and p1 = 9.
    if (!privilegeIds.isEmpty()) {
        // One statement for all of them.
        QStringList values;
        pel::SqlParams params{{QStringLiteral("user"), userId}};
        for (int i = 0; i < privilegeIds.size(); ++i) {
            values << QStringLiteral("(:user, :p%1)").arg(i);
            params.insert(QStringLiteral("p%1").arg(i), privilegeIds.at(i));
        }
        m_connection.exec(QStringLiteral("INSERT INTO userprivilege (userid, privilegeid) VALUES ") + values.join(QStringLiteral(", ")),
                          params);
    }
    t.commit();
}

QStringList TGrantService::Tables()
{
    return m_connection.select(QStringLiteral("SHOW TABLES")).stringColumn();
}

// Lower case because PlanGrantChanges compares these names with the model's lower-case keys.
QSet<QString> TGrantService::ExistingTables()
{
    QSet<QString> out;
    for (const QString &t : Tables())
        out.insert(t.toLower());
    return out;
}

} // namespace security
