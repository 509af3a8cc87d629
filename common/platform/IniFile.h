#pragma once
// The local settings file (torvane.ini and the other .ini files beside the program): Windows INI
// semantics (names without regard to case, one pair of surrounding quotes dropped on read),
// sections and keys kept in file order, comments kept, every write saved atomically.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "pelcommon_export.h"

namespace pel {

class PELCOMMON_EXPORT IniFile
{
public:
    // Reads the file if it exists; a missing file is an empty one.
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const { return m_fileName; }

    // Writes go to disk at once (like the Windows calls) unless auto-flush is off; then
    // updateFile() writes them. A file changed on disk by someone else is re-read before use.
    void setAutoFlush(bool on) { m_autoFlush = on; }
    bool autoFlush() const { return m_autoFlush; }
    void updateFile(); // throws pel::Error when the file cannot be written

    QString readString(const QString &section, const QString &ident, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &ident, int defaultValue = 0) const;
    double readFloat(const QString &section, const QString &ident, double defaultValue = 0.0) const;
    bool readBool(const QString &section, const QString &ident, bool defaultValue = false) const;
    QDate readDate(const QString &section, const QString &ident, const QDate &defaultValue = {}) const;
    QDateTime readDateTime(const QString &section, const QString &ident, const QDateTime &defaultValue = {}) const;

    // Throws pel::Error, changing nothing, for a value with a line break or a section or key name
    // that would not read back (see singleLineText for text that comes from an edit field).
    void writeString(const QString &section, const QString &ident, const QString &value);
    void writeInteger(const QString &section, const QString &ident, int value);
    void writeFloat(const QString &section, const QString &ident, double value);  // '.' always
    void writeBool(const QString &section, const QString &ident, bool value);     // "1"/"0"
    void writeDate(const QString &section, const QString &ident, const QDate &value);
    void writeDateTime(const QString &section, const QString &ident, const QDateTime &value);

    QStringList sections() const;
    QStringList readSection(const QString &section) const;       // keys in file order
    QStringList readSectionValues(const QString &section) const; // "key=value" in file order
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &ident);
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &ident) const;

private:
    struct Line
    {
        QString key;   // empty for comments and blank lines
        QString value; // as read (quotes dropped on read, not here)
        QString raw;   // the line as it was in the file; empty once changed
    };
    struct Section
    {
        QString name;
        QString header; // the header line as it was
        QList<Line> lines;
    };

    void load() const;
    void reloadIfChanged() const;
    void changed();
    Section *findSection(const QString &name) const;
    Line *findLine(Section *section, const QString &ident) const;

    QString m_fileName;
    bool m_autoFlush = true;
    mutable bool m_dirty = false;
    mutable QList<Section> m_sections; // the first one has an empty name: lines before any header
    mutable QDateTime m_loadedTime;
    mutable qint64 m_loadedSize = -1;
    int m_uncaught = 0;
};

// Text from an edit field made fit for the settings file: line breaks (a pasted block) become
// one space between the lines and disappear at either end; other text is returned as it is.
PELCOMMON_EXPORT QString singleLineText(const QString &text);

// The program's settings file: torvane.ini beside the program, or in the per-user config folder
// when the program's folder cannot be written.
PELCOMMON_EXPORT QString localSettingsPath(const QString &fileName = QStringLiteral("torvane.ini"));

} // namespace pel
