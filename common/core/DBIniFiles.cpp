#include "core/DBIniFiles.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Format.h"

TDBIniFile::TDBIniFile(pel::Connection *Connection) : m_connection(Connection)
{
}

TDBIniFile::~TDBIniFile() = default;

bool TDBIniFile::readRaw(const QString &Section, const QString &Ident, QString &value)
{
    if (!m_connection)
        throw pel::DbError(QStringLiteral("Nema veze sa bazom podataka."));
    const QString sql = QStringLiteral("SELECT * FROM ini WHERE section = '%1' AND ident = '%2'")
                            .arg(AddSlashes(Section), AddSlashes(Ident));
    QSqlQuery q(m_connection->database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw pel::DbError::fromSqlError(q.lastError(), sql);
    if (!q.next())
        return false;
    value = q.value(QStringLiteral("value")).toString();
    return true;
}

QString TDBIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default)
{
    QString value;
    return readRaw(Section, Ident, value) ? value : Default;
}

int TDBIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default)
{
    const QString text = ReadString(Section, Ident, QString::number(Default));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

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

QDateTime TDBIniFile::ReadDateTime(const QString &Section, const QString &Ident, const QDateTime &Default)
{
    const QString text = ReadString(Section, Ident, FloatToIniText(pel::dateTimeToSerial(Default)));
    double value = 0;
    return IniTextToFloat(text, value) ? pel::serialToDateTime(value) : Default;
}

void TDBIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    if (!m_connection)
        throw pel::DbError(QStringLiteral("Nema veze sa bazom podataka."));
    m_connection->exec(QStringLiteral("REPLACE INTO ini SET value = '%1', section = '%2', ident = '%3'")
                           .arg(AddSlashes(Value), AddSlashes(Section), AddSlashes(Ident)));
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
