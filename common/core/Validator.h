#pragma once
// Field validation before a post: each module lists its rules (a field, whether it is required,
// an optional value test and the two messages); the validator raises the first failing rule's
// message, filled with the field's display label.

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

#include "pelcommon_export.h"

namespace pel {
class DataSet;
class Field;
}

using TFieldTest = std::function<bool(pel::Field &)>;

// Fields exist only while their dataset is open, so a rule names its field by dataset and name.
struct TFieldValidation
{
    QPointer<pel::DataSet> DataSet;
    QString FieldName;
    bool Required = false;
    TFieldTest Test;
    QString RequiredMessage; // one "%s": the field's display label
    QString InvalidMessage;  // one "%s": the field's display label
};

using TFieldValidations = QList<TFieldValidation>;

PELCOMMON_EXPORT TFieldValidation FieldValidation(pel::DataSet &DataSet, const QString &FieldName, bool Required,
                                                  TFieldTest Test, const QString &RequiredMessage,
                                                  const QString &InvalidMessage);
PELCOMMON_EXPORT TFieldValidation FieldValidation(pel::Field &Field, bool Required, TFieldTest Test,
                                                  const QString &RequiredMessage, const QString &InvalidMessage);

class PELCOMMON_EXPORT TValidator
{
public:
    explicit TValidator(const TFieldValidations &Validations);
    // Runs the rules of DataSet in list order; throws pel::Error with the first failure's message.
    void Validate(pel::DataSet &DataSet) const;
    const TFieldValidations &validations() const { return m_validations; }

private:
    TFieldValidations m_validations;
};

// Value tests offered to the modules; each answers true when the value passes. The seventh,
// TestUnique, asks the database and lives with the data-module base (core/CustomDMUnit.h).
PELCOMMON_EXPORT bool TestZeroLength(pel::Field &Field); // not a text field, or its text is not empty
PELCOMMON_EXPORT bool TestMoney(pel::Field &Field);      // >= 0
PELCOMMON_EXPORT bool TestMoneyNoZero(pel::Field &Field); // > 0
PELCOMMON_EXPORT bool TestDate(pel::Field &Field);       // a date-time on or after 30 December 1899
PELCOMMON_EXPORT bool TestID(pel::Field &Field);         // integer > 0
PELCOMMON_EXPORT bool TestTaxRate(pel::Field &Field);    // 0 <= value <= 100
