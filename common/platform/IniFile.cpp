/*
 * Keeps an INI file in memory as a list of sections made of lines and writes it back with the text
 * of untouched lines as it was read. Lookups first let reloadIfChanged() pick up a newer file,
 * then go through findSection() and findLine(); the typed readers and writers only convert text
 * around readString() and writeString(). A change ends in changed(), which either saves the whole
 * file at once or leaves that to updateFile() or the destructor. While changes are pending, the
 * copy in memory wins and the disk is not looked at. The last function chooses where a program's
 * settings file lives.
 */
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <exception>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace pel {

namespace {

QString unquote(const QString &value)
{
    // A lone quote is both the first and the last character; without the length check it would
    // pass for a pair.
    if (value.size() >= 2) {
        const QChar q = value.at(0);
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.endsWith(q))
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// A value that would not read back as written gets one pair of quotes (the reader drops it).
QString quoteForWrite(const QString &value)
{
    if (value.isEmpty())
        return value;
    // load() trims the value after '=', so spaces at the ends survive only inside quotes.
    const bool padded = value.at(0).isSpace() || value.at(value.size() - 1).isSpace();
    const QChar q = value.at(0);
    // A value that already has a pair of its own gets a second one: 'a' is stored as "'a'", and
    // unquote() takes off only the outer pair.
    const bool looksQuoted = value.size() >= 2 && (q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.endsWith(q);
    if (padded || looksQuoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool hasLineBreak(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isLineBreak);
}

// A name that the reader would not find again: split over lines, cut at '=' (keys) or ']'
// (sections), taken for a comment or a section header, or with spaces the reader trims.
void checkName(const QString &name, bool isSection)
{
    bool ok = !name.isEmpty() && name == name.trimmed() && !hasLineBreak(name);
    if (ok && isSection)
        ok = !name.contains(QLatin1Char(']'));
    if (ok && !isSection)
        ok = !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('#'))
             && !name.startsWith(QLatin1Char('['));
    if (!ok)
        throw Error(QStringLiteral("Naziv \"%1\" ne može da se upiše u datoteku podešavanja: ne sme biti prazan, "
                                   "imati razmak na početku ili kraju, prelom reda ni znak '=' ili ']'.")
                        .arg(name));
}

} // namespace

QString singleLineText(const QString &text)
{
    if (!hasLineBreak(text))
        return text;
    // Pasted text: the lines become one, separated by a space; breaks at either end go.
    QStringList parts;
    QString current;
    // Empty pieces are skipped, so the two characters of "\r\n" and blank lines in between give a
    // single space: "a\r\n\r\nb" becomes "a b".
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            if (!current.isEmpty())
                parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        parts << current;
    return parts.join(QLatin1Char(' '));
}

// The number of exceptions in flight is noted so that the destructor can tell a new one from one
// that was already unwinding when the object was made.
IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
    , m_uncaught(std::uncaught_exceptions())
{
    load();
}

// With auto-flush off this is the last chance for pending changes to reach the disk. An object
// made with no exception in flight has 0 noted; destroyed by an error it sees 1 and drops its
// changes. One made during unwinding has 1 noted and still saves when it sees 1.
IniFile::~IniFile()
{
    // Changes of a batch that an error cut short are dropped, not written half done.
    if (m_dirty && std::uncaught_exceptions() <= m_uncaught) {
        try {
            updateFile();
        } catch (const Error &) {
            // A destructor cannot report; the writers with auto-flush already reported.
        }
    }
}

// Const because the readers call it through reloadIfChanged(); what it fills is mutable. It throws
// away the sections in memory, so pointers from findSection() and findLine() do not outlive it.
void IniFile::load() const
{
    m_sections.clear();
    // The section without a header must always be there: it takes the lines before the first
    // header, and the loop below appends to the last section without asking whether there is one.
    m_sections.append(Section());
    QFile f(m_fileName);
    const QFileInfo info(m_fileName);
    // The stamp is taken before the content is read. If another program writes in between, the
    // stamp is the older one and the next access reads the file again.
    m_loadedTime = info.exists() ? info.lastModified() : QDateTime();
    m_loadedSize = info.exists() ? info.size() : -1;
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    // Files written on Windows are in windows-1250; ours are UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // UTF-8 is tried first because it can fail: windows-1250 letters beyond ASCII seldom form
    // valid UTF-8, while pure ASCII is the same in both. The stateless decoder also reports a
    // sequence cut off at the end of the data.
    if (utf8.hasError())
        text = fromCodePage(bytes, 1250);
    // A byte order mark left in place would stick to the first line, and a header there would no
    // longer begin with '['.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A file ending in a line break splits into one empty piece too many. Kept, it would add a
        // blank line on every load and save.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString trimmed = line.trimmed();
        // Text after the bracket is not part of the name but stays in the header: "[Main] ; note"
        // is found as "Main" and written back whole.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            Section s;
            s.name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            s.header = line;
            m_sections.append(s);
            continue;
        }
        Line l;
        l.raw = line;
        const int eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' separates, so "a=b=c" has the value "b=c". Lines without a key, such
        // as comments, blank lines or "=x", keep just their raw text.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            l.key = line.left(eq).trimmed();
            l.value = line.mid(eq + 1).trimmed();
        }
        m_sections.last().lines.append(l);
    }
}

void IniFile::reloadIfChanged() const
{
    // Reloading now would lose the pending changes.
    if (m_dirty)
        return;
    // A missing file gives a null time and -1, the same pair load() stores, so a file that appears
    // or disappears counts as changed.
    const QFileInfo info(m_fileName);
    const QDateTime t = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // The size is compared as well because two writes close together can carry the same time.
    if (t != m_loadedTime || size != m_loadedSize)
        load();
}

void IniFile::updateFile()
{
    QString text;
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections.at(i);
        // Section 0 has no header line. A section added by writeString() has an empty one and gets
        // it from its name.
        if (i > 0)
            text += (s.header.isEmpty() ? QLatin1Char('[') + s.name + QLatin1Char(']') : s.header) + QStringLiteral("\r\n");
        // The test is for null, not for empty: a blank line read from the file has an empty raw
        // text and must not come out as "=". Only new or changed lines are built from key and
        // value.
        for (const Line &l : s.lines)
            text += (l.raw.isNull() ? l.key + QLatin1Char('=') + l.value : l.raw) + QStringLiteral("\r\n");
    }
    const QFileInfo info(m_fileName);
    if (!info.dir().exists())
        QDir().mkpath(info.absolutePath());
    // If this throws, m_dirty stays set and the changes remain pending.
    saveFileAtomically(m_fileName, text.toUtf8());
    m_dirty = false;
    // A new QFileInfo, since the earlier one may hold what it learned before the save. The fresh
    // stamp keeps reloadIfChanged() from reading our own write back.
    const QFileInfo after(m_fileName);
    m_loadedTime = after.lastModified();
    m_loadedSize = after.size();
}

// Called after the sections have been altered. An error from updateFile() passes on to the
// writer's caller, while the change stays in memory as pending.
void IniFile::changed()
{
    m_dirty = true;
    if (m_autoFlush)
        updateFile();
}

// The search starts at 1, so lines before any header cannot be reached by name. Of several
// sections with the same name the first is found. The pointer leads into m_sections and is good
// only until that list is changed or reloaded.
IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (int i = 1; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return &m_sections[i];
    return nullptr;
}

// Accepts a null section so that callers can pass on the result of findSection() unchecked.
// Keyless lines are skipped, and the first of several equal keys wins.
IniFile::Line *IniFile::findLine(Section *section, const QString &ident) const
{
    if (!section)
        return nullptr;
    for (Line &l : section->lines)
        if (!l.key.isEmpty() && l.key.compare(ident, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

// The default stands in only for a missing key; "Key=" reads as an empty string.
QString IniFile::readString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    reloadIfChanged();
    const Line *l = findLine(findSection(section), ident);
    return l ? unquote(l->value) : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &ident, int defaultValue) const
{
    return StrToIntDef(readString(section, ident), defaultValue);
}

// "3,5" is turned into "3.5" before it is parsed.
double IniFile::readFloat(const QString &section, const QString &ident, double defaultValue) const
{
    // Files written with a decimal comma (Windows with Serbian settings) still read.
    QString text = readString(section, ident).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    double v = 0;
    return TryStrToFloat(text, v, FormatSettings::invariant()) ? v : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &ident, bool defaultValue) const
{
    const QString text = readString(section, ident).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Other text is taken as a number, where anything but zero is true. The default travels as 1
    // or 0, so it comes back unchanged when the text is no number.
    return StrToIntDef(text, defaultValue ? 1 : 0) != 0;
}

QDate IniFile::readDate(const QString &section, const QString &ident, const QDate &defaultValue) const
{
    const QString text = readString(section, ident).trimmed();
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    return TryStrToDate(text, d) ? d : defaultValue;
}

QDateTime IniFile::readDateTime(const QString &section, const QString &ident, const QDateTime &defaultValue) const
{
    const QString text = readString(section, ident).trimmed();
    // The whole text must match a format, so a value with a time is not cut to its date. A date
    // alone gives midnight.
    for (const QString &f : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("dd.MM.yyyy HH:mm:ss"),
                             QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid())
            return dt;
    }
    return defaultValue;
}

void IniFile::writeString(const QString &section, const QString &ident, const QString &value)
{
    checkName(section, true);
    checkName(ident, false);
    // A line break would start a new key or section in the file; such a value cannot be stored.
    if (hasLineBreak(value))
        throw Error(QStringLiteral("Vrednost podešavanja \"%1\" ne sme da sadrži prelom reda.").arg(ident));
    // Must come before the lookups: a reload rebuilds the list that s and l point into.
    reloadIfChanged();
    Section *s = findSection(section);
    if (!s) {
        Section ns;
        ns.name = section;
        m_sections.append(ns);
        // Taken from the list after the append, because ns is only a local copy.
        s = &m_sections.last();
    }
    const QString stored = quoteForWrite(value);
    Line *l = findLine(s, ident);
    if (l) {
        // Writing the same value again leaves the file untouched. The stored forms are compared: a
        // file with Key="a" is rewritten as Key=a when a is written, though both read alike.
        if (l->value == stored)
            return;
        l->value = stored;
        // A null raw text makes updateFile() rebuild the line, so spacing around '=' goes: "Key =
        // a" becomes "Key=b".
        l->raw = QString();
        // Keep the key's own spelling from the file.
    } else {
        Line nl;
        nl.key = ident;
        nl.value = stored;
        // New keys go after the last key, before trailing blank lines of the section.
        int pos = s->lines.size();
        // With the lines "A=1", "", "" the position goes from 3 to 1, right after the key. A
        // comment stops the walk, so a new key lands below it.
        while (pos > 0 && s->lines.at(pos - 1).key.isEmpty() && s->lines.at(pos - 1).raw.trimmed().isEmpty())
            --pos;
        s->lines.insert(pos, nl);
    }
    changed();
}

void IniFile::writeInteger(const QString &section, const QString &ident, int value)
{
    writeString(section, ident, QString::number(value));
}

void IniFile::writeFloat(const QString &section, const QString &ident, double value)
{
    writeString(section, ident, FloatToStr(value, FormatSettings::invariant()));
}

void IniFile::writeBool(const QString &section, const QString &ident, bool value)
{
    writeString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDate(const QString &section, const QString &ident, const QDate &value)
{
    writeString(section, ident, sqlDate(value));
}

void IniFile::writeDateTime(const QString &section, const QString &ident, const QDateTime &value)
{
    writeString(section, ident, sqlDateTime(value));
}

QStringList IniFile::sections() const
{
    reloadIfChanged();
    QStringList out;
    for (int i = 1; i < m_sections.size(); ++i)
        out << m_sections.at(i).name;
    return out;
}

QStringList IniFile::readSection(const QString &section) const
{
    reloadIfChanged();
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out << l.key;
    return out;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    reloadIfChanged();
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out << l.key + QLatin1Char('=') + unquote(l.value);
    return out;
}

// Removes every section of that name, not just the first. Going backwards keeps the indexes still
// to be visited valid, and stopping at 1 spares the lines before any header.
void IniFile::eraseSection(const QString &section)
{
    reloadIfChanged();
    bool any = false;
    for (int i = m_sections.size() - 1; i >= 1; --i)
        if (m_sections.at(i).name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            any = true;
        }
    if (any)
        changed();
}

void IniFile::deleteKey(const QString &section, const QString &ident)
{
    reloadIfChanged();
    Section *s = findSection(section);
    if (!s)
        return;
    for (int i = 0; i < s->lines.size(); ++i)
        if (!s->lines.at(i).key.isEmpty() && s->lines.at(i).key.compare(ident, Qt::CaseInsensitive) == 0) {
            s->lines.removeAt(i);
            changed();
            return;
        }
}

bool IniFile::sectionExists(const QString &section) const
{
    reloadIfChanged();
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &ident) const
{
    reloadIfChanged();
    return findLine(findSection(section), ident) != nullptr;
}

QString localSettingsPath(const QString &fileName)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo dirInfo(programDir);
    const QString besideProgram = programDir + QLatin1Char('/') + fileName;
    const QFileInfo fileInfo(besideProgram);
    // A missing file will do if the folder is writable, but an existing read-only file sends the
    // program to the per-user copy.
    if (!programDir.isEmpty() && dirInfo.isWritable() && (!fileInfo.exists() || fileInfo.isWritable()))
        return besideProgram;
    // The suite's own folder of the user's config home, whatever the application's display name:
    // the run command writes the connection settings there for a program folder it cannot write.
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    config += QStringLiteral("/torvane");
    QDir().mkpath(config);
    const QString perUser = config + QLatin1Char('/') + fileName;
    // The first run of a read-only installation starts from the shipped file.
    if (!QFileInfo::exists(perUser) && fileInfo.exists())
        QFile::copy(besideProgram, perUser);
    return perUser;
}

} // namespace pel
