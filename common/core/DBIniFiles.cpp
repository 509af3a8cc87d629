/*
 * Keeps typed settings as text in the rows of the `ini` table. A typed read turns its default into
 * text, passes it through ReadString and parses what comes back, while a typed write formats its
 * value and ends in WriteString. ReadSections loads many rows at once into a TDBIniValues, whose
 * own reads then need no database. Both classes parse floats and booleans with the same static
 * IniTextTo... functions, so a stored text converts alike either way.
 */
#include "core/DBIniFiles.h"

#include <cmath>

#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Format.h"

// A null connection is accepted here and shows only at the first read or write, as the DbError
// thrown by connection().
TDBIniFile::TDBIniFile(pel::Connection *Connection) : m_connection(Connection)
{
}

TDBIniFile::~TDBIniFile() = default;

// Every table access goes through here. The QPointer turns null when the connection object is
// destroyed, so a TDBIniFile that outlives it throws instead of following a dangling pointer.
pel::Connection &TDBIniFile::connection() const
{
    if (!m_connection)
        throw pel::DbError(QStringLiteral("Nema veze sa bazom podataka."));
    return *m_connection;
}

// Leaves value untouched when there is no row. A row holding an empty text counts as found, so
// ReadString then returns the empty text and not its default.
bool TDBIniFile::readRaw(const QString &Section, const QString &Ident, QString &value)
{
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT value FROM ini WHERE section = :section AND ident = :ident LIMIT 1"),
        {{QStringLiteral("section"), Section}, {QStringLiteral("ident"), Ident}});
    if (rows.isEmpty())
        return false;
    value = rows.value(0, 0).toString();
    return true;
}

QString TDBIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default)
{
    QString value;
    return readRaw(Section, Ident, value) ? value : Default;
}

// A missing row and an unusable text both end in Default: the first by a round trip through text,
// the second through ok. " 42 " reads as 42, but "12.5" is no integer and gives Default.
int TDBIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default)
{
    const QString text = ReadString(Section, Ident, QString::number(Default));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

// Tries the two words first, then a number: "TRUE" gives true, "0.0" false and "-1" true. For
// other texts, such as "yes" or an empty one, it returns false and leaves Value alone, which is
// how callers keep their default.
bool TDBIniFile::IniTextToBool(const QString &Text, bool &Value)
{
    const QString t = Text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    double number = 0;
    if (IniTextToFloat(t, number)) {
        Value = number != 0;
        return true;
    }
    return false;
}

bool TDBIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default)
{
    const QString text = ReadString(Section, Ident, Default ? QStringLiteral("True") : QStringLiteral("False"));
    bool value = Default;
    return IniTextToBool(text, value) ? value : Default;
}

// Fifteen digits hide binary rounding noise (0.1 + 0.2 is stored as "0.3"), so a double that needs
// more digits does not come back bit for bit. Large values take exponent form, 1e15 becoming
// "1e+15", which IniTextToFloat reads back.
QString TDBIniFile::FloatToIniText(double Value)
{
    // Up to 15 significant digits, '.' as separator, independent of any locale.
    QString text = QString::number(Value, 'g', 15);
    return text;
}

bool TDBIniFile::IniTextToFloat(const QString &Text, double &Value)
{
    bool ok = false;
    const double v = Text.trimmed().toDouble(&ok); // QString::toDouble always reads '.'
    if (!ok || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

double TDBIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default)
{
    const QString text = ReadString(Section, Ident, FloatToIniText(Default));
    double value = Default;
    return IniTextToFloat(text, value) ? value : Default;
}

// The default also travels as a serial number, so without a row the caller gets it back after that
// conversion, not the original object. A five-digit day number leaves ten of the 15 digits for the
// time, finer than a millisecond.
QDateTime TDBIniFile::ReadDateTime(const QString &Section, const QString &Ident, const QDateTime &Default)
{
    const QString text = ReadString(Section, Ident, FloatToIniText(pel::dateTimeToSerial(Default)));
    double value = 0;
    return IniTextToFloat(text, value) ? pel::serialToDateTime(value) : Default;
}

void TDBIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    // REPLACE overwrites an existing setting only through a unique key over section and ident;
    // without one, each write would add another row.
    connection().exec(QStringLiteral("REPLACE INTO ini SET value = :value, section = :section, ident = :ident"),
                      {{QStringLiteral("value"), Value}, {QStringLiteral("section"), Section}, {QStringLiteral("ident"), Ident}});
}

void TDBIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TDBIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TDBIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, FloatToIniText(Value));
}

void TDBIniFile::WriteDateTime(const QString &Section, const QString &Ident, const QDateTime &Value)
{
    WriteString(Section, Ident, FloatToIniText(pel::dateTimeToSerial(Value)));
}

TDBIniValues TDBIniFile::ReadSections(const QStringList &Sections, const QList<QPair<QString, QString>> &Keys)
{
    TDBIniValues values;
    QStringList conditions;
    pel::SqlParams params;
    for (int i = 0; i < Sections.size(); ++i) {
        // Only numbered placeholder names enter the SQL text; the values are bound. One section
        // and one key give "section = :s0 OR (section = :ks0 AND ident = :ki0)", the prefixes
        // keeping the two numberings apart.
        conditions << QStringLiteral("section = :s%1").arg(i);
        params.insert(QStringLiteral("s%1").arg(i), Sections.at(i));
    }
    for (int i = 0; i < Keys.size(); ++i) {
        conditions << QStringLiteral("(section = :ks%1 AND ident = :ki%1)").arg(i);
        params.insert(QStringLiteral("ks%1").arg(i), Keys.at(i).first);
        params.insert(QStringLiteral("ki%1").arg(i), Keys.at(i).second);
    }
    // With nothing asked for, the statement would end in a bare WHERE, so the empty result returns
    // before the connection is touched.
    if (conditions.isEmpty())
        return values;
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT section, ident, value FROM ini WHERE ") + conditions.join(QStringLiteral(" OR "))
            + QStringLiteral(" ORDER BY iniid"),
        params);
    for (const pel::SqlRow &row : rows) {
        const QString section = row[0].toString();
        const QString ident = row[1].toString();
        const QString k = TDBIniValues::key(section, ident);
        // The first row of a key wins, as a single read would see it.
        if (values.m_values.contains(k))
            continue;
        values.m_values.insert(k, row[2].toString());
        // Appended only together with a new m_values entry, so m_order lists each key once,
        // spelled as stored and not in the lowered form of the hash key.
        values.m_order.append({section, ident});
    }
    return values;
}

// Uses the same statement as WriteString, one parameter set per value. The values must already be
// in the table's text forms, for example from FloatToIniText, because nothing is converted here.
void TDBIniFile::WriteValues(const QList<TDBIniValue> &Values)
{
    QList<pel::SqlParams> rows;
    rows.reserve(Values.size());
    for (const TDBIniValue &v : Values)
        rows.append({{QStringLiteral("section"), v.Section}, {QStringLiteral("ident"), v.Ident}, {QStringLiteral("value"), v.Value}});
    connection().execMany(QStringLiteral("REPLACE INTO ini SET value = :value, section = :section, ident = :ident"), rows);
}

// The control character between the parts keeps ("ab", "c") and ("a", "bc") from sharing a key.
// Lowering both parts makes lookups ignore case.
QString TDBIniValues::key(const QString &Section, const QString &Ident)
{
    return Section.toLower() + QLatin1Char('\x1f') + Ident.toLower();
}

bool TDBIniValues::Has(const QString &Section, const QString &Ident) const
{
    return m_values.contains(key(Section, Ident));
}

QString TDBIniValues::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    return m_values.value(key(Section, Ident), Default);
}

int TDBIniValues::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    bool ok = false;
    // Needs no Has check: an absent key reads as an empty text, which toInt rejects, so Default is
    // returned.
    const int value = ReadString(Section, Ident).trimmed().toInt(&ok);
    return ok ? value : Default;
}

bool TDBIniValues::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    bool value = Default;
    return Has(Section, Ident) && TDBIniFile::IniTextToBool(ReadString(Section, Ident), value) ? value : Default;
}

double TDBIniValues::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    double value = Default;
    return Has(Section, Ident) && TDBIniFile::IniTextToFloat(ReadString(Section, Ident), value) ? value : Default;
}

// Scans m_order, so keys that ReadSections fetched singly through Keys are listed too, even when
// the rest of their section was not read.
QStringList TDBIniValues::Idents(const QString &Section) const
{
    QStringList out;
    for (const auto &[section, ident] : m_order)
        if (section.compare(Section, Qt::CaseInsensitive) == 0)
            out << ident;
    return out;
}
