#include "RegisterDefaults.h"

#include "platform/Connection.h"
#include "platform/Query.h"

namespace product {

TRegisterDefault::TRegisterDefault(pel::Connection &connection, const QString &table, const QString &keyColumn)
    : m_connection(connection), m_table(table), m_key(keyColumn)
{
}

bool TRegisterDefault::MakeDefault(int id)
{
    pel::Transaction transaction(m_connection);
    // The row is locked for the change; a row that is gone or already the default changes nothing.
    const QVariant status = m_connection.scalar(
        QStringLiteral("SELECT status FROM %1 WHERE %2 = :id FOR UPDATE").arg(m_table, m_key), {{QStringLiteral("id"), id}});
    if (!status.isValid() || status.toString() == QLatin1String("primary")) {
        transaction.commit();
        return false;
    }
    m_connection.exec(QStringLiteral("UPDATE %1 SET status = IF(%2 = :id, 'primary', 'standard') "
                                     "WHERE %2 = :id OR status <> 'standard'")
                          .arg(m_table, m_key),
                      {{QStringLiteral("id"), id}});
    transaction.commit();
    return true;
}

std::optional<int> TRegisterDefault::MakeCurrentDefault(pel::Query &list)
{
    if (!list.isActive() || list.isEmpty())
        return std::nullopt;
    if (list.isEditing())
        list.post();
    if (list.fieldByName(QStringLiteral("status")).asString() == QLatin1String("primary"))
        return std::nullopt;
    const int id = list.fieldByName(m_key).asInteger();
    // One statement in one transaction: a failure keeps the previous default, never two or none.
    MakeDefault(id);
    list.refresh();
    list.locate(m_key, id);
    return id;
}

int TRegisterDefault::DefaultID()
{
    return m_connection
        .scalar(QStringLiteral("SELECT %2 FROM %1 WHERE status = 'primary' ORDER BY %2 LIMIT 1").arg(m_table, m_key))
        .toInt();
}

} // namespace product
