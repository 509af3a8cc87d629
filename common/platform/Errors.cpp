#include "platform/Errors.h"

#include <QSqlError>

namespace pel {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

DbError::DbError(const QString &message, int code, const QString &sql)
    : Error(message)
    , m_code(code)
    , m_sql(sql)
{
}

DbError DbError::fromSqlError(const QSqlError &error, const QString &sql)
{
    // The driver's text is "<server text> QMYSQL: <what Qt was doing>"; the user needs the
    // server's own words, which databaseText() holds.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return DbError(text, ok ? code : 0, sql);
}

} // namespace pel
