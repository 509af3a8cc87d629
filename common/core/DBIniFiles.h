#pragma once
// Company-wide settings kept in the database table `ini` (one row per section and key), so that
// every desktop sees the same values. Create one over the shared connection for a few reads or
// writes; nothing is cached. Database errors reach the caller as pel::DbError; a stored text that
// does not convert reads as the default.

#include <QDateTime>
#include <QPointer>
#include <QString>

#include "pelcommon_export.h"

namespace pel {
class Connection;
}

class PELCOMMON_EXPORT TDBIniFile
{
public:
    explicit TDBIniFile(pel::Connection *Connection);
    ~TDBIniFile();

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default);
    int ReadInteger(const QString &Section, const QString &Ident, int Default);
    // "True"/"False" in any case, or a number (0 false, anything else true).
    bool ReadBool(const QString &Section, const QString &Ident, bool Default);
    // Numbers are stored with '.' whatever the display settings say.
    double ReadFloat(const QString &Section, const QString &Ident, double Default);
    // Stored as a float: days since 30 December 1899, the time as the fraction.
    QDateTime ReadDateTime(const QString &Section, const QString &Ident, const QDateTime &Default);

    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    void WriteFloat(const QString &Section, const QString &Ident, double Value);
    void WriteDateTime(const QString &Section, const QString &Ident, const QDateTime &Value);

    // The text forms used in the table (shared with code that reads `ini` rows directly).
    static QString FloatToIniText(double Value);
    static bool IniTextToFloat(const QString &Text, double &Value);
    static bool IniTextToBool(const QString &Text, bool &Value);

private:
    // Whether a row exists; its value in `value`.
    bool readRaw(const QString &Section, const QString &Ident, QString &value);

    QPointer<pel::Connection> m_connection;
};
