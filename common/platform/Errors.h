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

    // True for a refused login: a wrong user or password, or a locked account (the server tells
    // these apart; the user is told the same for both).
    bool isLoginRefused() const { return m_code == 1045 || m_code == 1698 || m_code == 4151; }
    // The server's own words, in English, as the driver reported them (message() is the Serbian
    // text with these words as its detail).
    QString serverText() const { return m_serverText.isNull() ? message() : m_serverText; }

    // Builds an error from what the Qt driver reports: message() is the Serbian text for the
    // server's error number with the server's own words below it.
    static DbError fromSqlError(const QSqlError &error, const QString &sql = {});
    // The same error told with another text; the number, the statement and the server's words stay.
    DbError retold(const QString &message) const;

private:
    int m_code = 0;
    QString m_sql;
    QString m_serverText;
};

// The Serbian text for a server or client error number; empty for a number without its own text.
// Every server error the user sees is told with this text, so that lost connections, refused
// logins and missing rights read the same wherever they happen.
PELCOMMON_EXPORT QString serverErrorText(int code);
// The text shown for a server error: the Serbian text, then the server's own words as the detail.
PELCOMMON_EXPORT QString serverErrorMessage(int code, const QString &serverText);
// The texts about a database server that cannot be reached or a link to it that was lost, kept
// here so that every place that speaks of it (the connection, the login, the mapping of server
// errors to messages) says the same.
//   "Nedostupan server baze podataka.\r\nPoruka greške "<serverText>""
PELCOMMON_EXPORT QString serverUnreachableMessage(const QString &serverText);
// A statement that failed because the link was lost; inTransaction: the transaction's work is
// gone with the old session.
PELCOMMON_EXPORT QString linkLostMessage(bool inTransaction);

} // namespace pel
