#pragma once
// Errors the platform layer raises. Every failure a user may see carries its Serbian text in
// message(); database failures add the server's error number.

#include <QString>

#include <stdexcept>

#include "pelcommon_export.h"

class QSqlError;

namespace pel {

class PELCOMMON_EXPORT Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    // The text shown to the user.
    QString message() const { return m_message; }

private:
    QString m_message;
};

class PELCOMMON_EXPORT DbError : public Error
{
public:
    // code: the server's (or client library's) error number, 0 when unknown; sql: the statement.
    DbError(const QString &message, int code = 0, const QString &sql = {});
    int code() const { return m_code; }
    QString sql() const { return m_sql; }
    // True for the client errors that mean the link to the server is gone.
    bool isConnectionLost() const
    {
        return m_code == 2006 || m_code == 2013 || m_code == 2002 || m_code == 2003 || m_code == 2055 || m_code == 1927 || m_code == 4031;
    }

    // Builds an error from what the Qt driver reports (server number and the server's text).
    static DbError fromSqlError(const QSqlError &error, const QString &sql = {});

private:
    int m_code = 0;
    QString m_sql;
};

} // namespace pel
