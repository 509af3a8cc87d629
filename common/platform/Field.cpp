/*
 * Converts one column's values between the types the dataset holds, the text a user types and the
 * text a grid shows. The as... readers and displayText fetch the current value from the dataset by
 * column index, then convert it by the type the variant really holds, with null giving a neutral
 * result. Writing runs the other way: setAsString parses text by the declared type and passes the
 * result to setValue, which hands it to the dataset. coerce does the conversion to the declared
 * type for values of other types. Parsing errors are thrown as Error before setValue is reached,
 * so refused text leaves the record as it was.
 */
#include "platform/Field.h"

#include "platform/DataSet.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace pel {

Field::Field(DataSet *dataSet, const QString &name, QMetaType type, int size, int index, bool calculated)
    : m_dataSet(dataSet)
    , m_name(name)
    , m_type(type)
    , m_size(size)
    , m_index(index)
    , m_calculated(calculated)
{
}

// m_dataSet is used without a check, so a field must not be read after its dataset is gone.
QVariant Field::value() const
{
    return m_dataSet->currentValue(m_index);
}

// Passes the field itself, where the reads pass only an index, so the dataset has its type and
// callbacks at hand.
void Field::setValue(const QVariant &value)
{
    m_dataSet->setCurrentValue(*this, value);
}

QVariant Field::oldValue() const
{
    return m_dataSet->originalValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return isNullValue(v);
}

// Bool is not in the list, so a Bool field is not numeric either: it is aligned left, and
// setAsString passes its text on unparsed.
bool Field::isInteger() const
{
    switch (m_type.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool Field::isFloat() const
{
    return m_type.id() == QMetaType::Double || m_type.id() == QMetaType::Float;
}

bool Field::isNumeric() const
{
    return isInteger() || isFloat();
}

bool Field::isDateTimeType() const
{
    return m_type.id() == QMetaType::QDate || m_type.id() == QMetaType::QDateTime || m_type.id() == QMetaType::QTime;
}

// Byte arrays count as text, so setAsString keeps an empty string for them instead of storing
// null.
bool Field::isText() const
{
    return m_type.id() == QMetaType::QString || m_type.id() == QMetaType::QByteArray;
}

// The order matters: null goes first, then a value already of the right type is returned
// untouched, then come the conversions with rules of their own. What is left goes to QVariant's
// general conversion.
QVariant Field::coerce(const QVariant &value) const
{
    if (isNullValue(value))
        return {};
    if (value.metaType() == m_type)
        return value;
    switch (m_type.id()) {
    case QMetaType::QString:
        // Uses the same helpers as asString, so a number or date stored in a text column reads the
        // same as it would from a column of its own type.
        if (value.typeId() == QMetaType::Double)
            return FloatToStr(value.toDouble());
        if (value.typeId() == QMetaType::QDate)
            return DateToStr(value.toDate());
        return value.toString();
    case QMetaType::Bool:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Blank text is null. "0" and "false" in any letter case give false, and other text
            // gives true.
            if (s.isEmpty())
                return {};
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s != QLatin1String("0") && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0);
        }
        return value.toBool();
    case QMetaType::QDate:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        // A number given for a date is taken as a serial day number, as asDate also reads it.
        if (value.typeId() == QMetaType::Double)
            return serialToDate(value.toDouble());
        break;
    case QMetaType::QDateTime:
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::Double)
            return serialToDateTime(value.toDouble());
        break;
    default:
        break;
    }
    if (isNumeric() && value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return {};
        bool ok = false;
        // Qt's parser, which expects a decimal point, is tried first; TryStrToFloat gets only what
        // that refuses.
        double d = s.toDouble(&ok);
        if (!ok && !TryStrToFloat(s, d))
            throw Error(QStringLiteral("'%1' nije ispravna vrednost za polje '%2'.").arg(s, m_name));
        QVariant v(d);
        if (isInteger()) {
            // Casting to a whole number and back shows up a fraction: "12.0" gives 12 and passes,
            // while "12.5" comes back as 12, differs and is refused.
            if (d != static_cast<double>(static_cast<qlonglong>(d)))
                throw Error(QStringLiteral("'%1' nije ispravna vrednost za polje '%2'.").arg(s, m_name));
            v = static_cast<qlonglong>(d);
        }
        // v is a double or a 64-bit integer at this point; this brings it to the declared type,
        // such as Int.
        v.convert(m_type);
        return v;
    }
    QVariant v = value;
    if (!v.convert(m_type))
        return value; // keep what we were given rather than lose it
    return v;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    // Switches on the value's own type, not on m_type, because coerce can hand back a value it
    // could not convert.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return DateToStr(v.toDate());
    case QMetaType::QDateTime:
        return DateTimeToStr(v.toDateTime());
    case QMetaType::QTime:
        // FormatDateTime takes a full date and time, so the time is placed on a fixed day.
        return FormatDateTime(formatSettings().longTimeFormat, QDateTime(QDate(1899, 12, 30), v.toTime()));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int Field::asInteger() const
{
    return static_cast<int>(asLargeInt());
}

// Fractions are rounded with halves away from zero, not cut off: 2.5 reads as 3 and -2.5 as -3.
qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::Double)
        return static_cast<qlonglong>(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Whole-number text is parsed directly, because a detour through double would lose digits
        // in very large numbers.
        const qlonglong i = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return i;
        // The fallback value is Qt's own parse, which gives 0 on failure, so text that neither
        // parser can read ends up as 0.
        return static_cast<qlonglong>(std::llround(StrToFloatDef(v.toString(), v.toString().toDouble())));
    }
    return v.toLongLong();
}

// Dates read as their serial number, which lets them take part in arithmetic. Text is tried with a
// decimal point first, then through StrToFloatDef, and gives 0 when both fail.
double Field::asFloat() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : StrToFloatDef(v.toString(), 0.0);
    }
    case QMetaType::QDate:
        return dateToSerial(v.toDate());
    case QMetaType::QDateTime:
        return dateTimeToSerial(v.toDateTime());
    default:
        return v.toDouble();
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    // For text, only "true", "y" (both in any letter case) and "1" are true.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
            || s.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::Double:
        return serialToDate(v.toDouble());
    case QMetaType::QString: {
        // The first ten characters are enough for an ISO date, so "2024-03-05 14:30:00" is cut to
        // "2024-03-05" and still reads. Other text goes whole to TryStrToDate.
        QDate d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            TryStrToDate(v.toString(), d);
        return d;
    }
    default:
        return v.toDate();
    }
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::Double:
        return serialToDateTime(v.toDouble());
    case QMetaType::QString: {
        const QString s = v.toString();
        // Nineteen characters cover the pattern exactly, so fractions of a second are dropped:
        // "2024-03-05 14:30:00.123" reads as 14:30:00.
        QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) {
            // Text without a readable time falls back to asDate, which fetches the value again,
            // and gets midnight.
            const QDate d = asDate();
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        return dt;
    }
    default:
        return v.toDateTime();
    }
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

// Empty text means null for every type but text, where it is stored as an empty string. Dates and
// numbers are parsed here; text, Bool and the remaining types pass the string on to setValue.
void Field::setAsString(const QString &text)
{
    if (text.isEmpty() && !isText()) {
        setValue(QVariant());
        return;
    }
    switch (m_type.id()) {
    case QMetaType::QDate: {
        QDate d;
        if (!TryStrToDate(text, d) && !(d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"))).isValid())
            throw Error(QStringLiteral("'%1' nije ispravan datum.").arg(text));
        setValue(d);
        return;
    }
    case QMetaType::QDateTime: {
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) {
            QDate d;
            // Splits at the first space: "5.3.2024 14:30" gives the date part "5.3.2024" and the
            // time part "14:30", which fails with seconds and is then read without them. With no
            // readable time the result is midnight.
            const QString datePart = text.section(QLatin1Char(' '), 0, 0);
            if (!TryStrToDate(datePart, d))
                throw Error(QStringLiteral("'%1' nije ispravan datum.").arg(text));
            QTime t = QTime::fromString(text.section(QLatin1Char(' '), 1), QStringLiteral("H:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(text.section(QLatin1Char(' '), 1), QStringLiteral("H:mm"));
            dt = QDateTime(d, t.isValid() ? t : QTime(0, 0));
        }
        setValue(dt);
        return;
    }
    default:
        break;
    }
    if (isNumeric()) {
        double d = 0;
        // The order is the reverse of coerce: text typed by a user is read by TryStrToFloat first,
        // and Qt's decimal point form is the fallback.
        if (!TryStrToFloat(text, d)) {
            bool ok = false;
            d = text.trimmed().toDouble(&ok);
            if (!ok)
                throw Error(QStringLiteral("'%1' nije ispravan broj.").arg(text));
        }
        if (isInteger()) {
            if (d != static_cast<double>(static_cast<qlonglong>(d)))
                throw Error(QStringLiteral("'%1' nije ispravan ceo broj.").arg(text));
            setValue(static_cast<qlonglong>(d));
        } else {
            setValue(d);
        }
        return;
    }
    setValue(text);
}

// onGetText, when set, replaces the whole result and is called for null values too.
QString Field::displayText() const
{
    if (onGetText)
        return onGetText(*this);
    return displayTextOf(value());
}

// Never calls onGetText, so a handler can use it to get the default text without calling itself
// again.
QString Field::displayTextOf(const QVariant &v) const
{
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return m_displayFormat.isEmpty() ? FloatToStr(v.toDouble()) : FormatFloat(m_displayFormat, v.toDouble());
    case QMetaType::QDate:
        return m_displayFormat.isEmpty() ? DateToStr(v.toDate()) : FormatDateTime(m_displayFormat, QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return FormatDateTime(m_displayFormat.isEmpty() ? QStringLiteral("c") : m_displayFormat, v.toDateTime());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Tests the declared type, unlike the cases above, which go by the value's type. Without a
        // format the integer is shown plainly.
        if (isInteger() && !m_displayFormat.isEmpty())
            return FormatFloat(m_displayFormat, v.toDouble());
        return v.toString();
    }
}

// A width set by hand wins. Otherwise a text column of size 12 gets 12, one of size 100 is capped
// at 40, and one of unknown size gets 20. The 10 and 19 match the lengths of "yyyy-MM-dd" and
// "yyyy-MM-dd HH:mm:ss".
int Field::displayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    if (isText())
        return m_size > 0 ? std::min(m_size, 40) : 20;
    if (isDateTimeType())
        return m_type.id() == QMetaType::QDate ? 10 : 19;
    return 10;
}

Qt::Alignment Field::alignment() const
{
    return isNumeric() ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace pel
