#pragma once
// Company-wide settings kept in the database table `ini` (one row per section and key), so that
// every desktop sees the same values. This class is the one reader and writer of that table.
// Create one over the shared connection; single reads and writes go straight to the table,
// ReadSections reads whole sections (and single keys) in one statement and WriteValues writes
// many in one transaction. Database errors reach the caller as pel::DbError; a stored text that
// does not convert reads as the default. Sections and keys match without regard to case, as the
// table's collation compares them.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "pelcommon_export.h"

namespace pel {
class Connection;
}

// One setting to write.
struct PELCOMMON_EXPORT TDBIniValue
{
    QString Section;
    QString Ident;
    QString Value;
};

// Settings read in one go (TDBIniFile::ReadSections); reads convert as TDBIniFile's do.
class PELCOMMON_EXPORT TDBIniValues
{
public:
    bool Has(const QString &Section, const QString &Ident) const;
    QString ReadString(const QString &Section, const QString &Ident, const QString &Default = {}) const;
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const;
    // The keys read of a section, in the order they were first written.
    QStringList Idents(const QString &Section) const;

private:
    friend class TDBIniFile;
    static QString key(const QString &Section, const QString &Ident);
    QHash<QString, QString> m_values;
    QList<QPair<QString, QString>> m_order; // section, ident as stored
};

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

    // Every key of the given sections and the given single keys, in one statement; a key
    // without a row reads as absent (TDBIniValues::Has).
    TDBIniValues ReadSections(const QStringList &Sections, const QList<QPair<QString, QString>> &Keys = {});
    // Writes every value in one transaction: all of them or, when one fails, none.
    void WriteValues(const QList<TDBIniValue> &Values);

    // The text forms used in the table (shared with code that reads `ini` rows directly).
    static QString FloatToIniText(double Value);
    static bool IniTextToFloat(const QString &Text, double &Value);
    static bool IniTextToBool(const QString &Text, bool &Value);

private:
    // Whether a row exists; its value in `value`.
    bool readRaw(const QString &Section, const QString &Ident, QString &value);

    pel::Connection &connection() const;
    QPointer<pel::Connection> m_connection;
};
