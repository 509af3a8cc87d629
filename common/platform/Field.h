#pragma once
// One column of a dataset. A field reads and writes the dataset's current record (or its edit
// buffer while the dataset is in Edit or Insert state); it holds no value of its own.

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

#include "pelcommon_export.h"

namespace pel {

class DataSet;

// True for SQL NULL and for values that cannot stand for anything (an invalid date, as a zero
// date reads).
inline bool isNullValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    default: return false;
    }
}

class PELCOMMON_EXPORT Field
{
public:
    Field(DataSet *dataSet, const QString &name, QMetaType type, int size, int index, bool calculated);

    QString name() const { return m_name; }
    QString fieldName() const { return m_name; }
    DataSet &dataSet() const { return *m_dataSet; }
    int index() const { return m_index; }

    QVariant value() const;
    // Converts to the field's type; null/invalid/empty-for-non-text stores NULL. Runs onValidate
    // (which may throw pel::Error to refuse the value) and then onChange.
    void setValue(const QVariant &value);
    // The value the current record had before the edit began (the stored value in Browse).
    QVariant oldValue() const;
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    // Conversions in the Delphi manner: null reads as "", 0, false or an invalid date.
    QString asString() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    double asCurrency() const { return asFloat(); }
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QTime asTime() const;
    QVariant asVariant() const { return value(); }

    void setAsString(const QString &value); // numbers and dates read in the display format; throws pel::Error
    void setAsInteger(int value) { setValue(value); }
    void setAsLargeInt(qlonglong value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsCurrency(double value) { setValue(value); }
    void setAsBoolean(bool value) { setValue(value); }
    void setAsDate(const QDate &value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsDateTime(const QDateTime &value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }

    // The text a grid shows: onGetText when set, else the display format applied.
    QString displayText() const;
    QString displayTextOf(const QVariant &value) const;

    QMetaType dataType() const { return m_type; }
    bool isNumeric() const;
    bool isInteger() const;
    bool isFloat() const;
    bool isDateTimeType() const;
    bool isText() const;
    int size() const { return m_size; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool isCalculated() const { return m_calculated; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    // FormatFloat pattern for numbers, FormatDateTime pattern for dates.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    Qt::Alignment alignment() const;

    // The table (or its alias in the query) the column comes from; empty for expressions.
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &table) { m_tableName = table; }

    std::function<void(Field &)> onChange;
    std::function<void(Field &)> onValidate; // called with the new value in place; throw to refuse
    std::function<QString(const Field &)> onGetText;

    // Converts a value to this field's type (invalid QVariant for null).
    QVariant coerce(const QVariant &value) const;

private:
    friend class DataSet;
    DataSet *m_dataSet;
    QString m_name;
    QMetaType m_type;
    int m_size = 0;
    int m_index = 0;
    bool m_calculated = false;
    QString m_displayLabel;
    bool m_visible = true;
    int m_displayWidth = 0;
    bool m_readOnly = false;
    bool m_required = false;
    QString m_displayFormat;
    QString m_tableName;
};

} // namespace pel
