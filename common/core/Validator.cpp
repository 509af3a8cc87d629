/*
 * Builds field rules and applies them to a dataset, stopping at the first one that fails. The two
 * builders fill a rule, the one taking a field by reading its dataset and name; TValidator keeps a
 * copy of the list and walks it, throwing pel::Error on a failure. The tests below are plain
 * predicates over one field, so they fit a rule's Test directly.
 */
#include "core/Validator.h"

#include <QDateTime>

#include "platform/DataSet.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"

TFieldValidation FieldValidation(pel::DataSet &DataSet, const QString &FieldName, bool Required, TFieldTest Test,
                                 const QString &RequiredMessage, const QString &InvalidMessage)
{
    TFieldValidation v;
    v.DataSet = &DataSet;
    v.FieldName = FieldName;
    v.Required = Required;
    v.Test = std::move(Test);
    v.RequiredMessage = RequiredMessage;
    v.InvalidMessage = InvalidMessage;
    return v;
}

TFieldValidation FieldValidation(pel::Field &Field, bool Required, TFieldTest Test, const QString &RequiredMessage,
                                 const QString &InvalidMessage)
{
    return FieldValidation(Field.dataSet(), Field.name(), Required, std::move(Test), RequiredMessage, InvalidMessage);
}

TValidator::TValidator(const TFieldValidations &Validations) : m_validations(Validations)
{
}

void TValidator::Validate(pel::DataSet &DataSet) const
{
    for (const TFieldValidation &v : m_validations) {
        // One list may hold rules for several datasets; a rule whose dataset is gone has a null
        // pointer and is skipped here too.
        if (v.DataSet != &DataSet)
            continue;
        pel::Field *field = DataSet.findField(v.FieldName);
        if (!field)
            continue;
        if (v.Required && field->isNull())
            throw pel::Error(pel::Format(v.RequiredMessage, {field->displayLabel()}));
        // Runs for a null value too when the field isn't required, so a test has to give null an
        // answer of its own.
        if (v.Test && !v.Test(*field))
            throw pel::Error(pel::Format(v.InvalidMessage, {field->displayLabel()}));
    }
}

bool TestZeroLength(pel::Field &Field)
{
    return !Field.isText() || !Field.asString().isEmpty();
}

bool TestMoney(pel::Field &Field)
{
    return Field.asFloat() >= 0;
}

bool TestMoneyNoZero(pel::Field &Field)
{
    return Field.asFloat() > 0;
}

bool TestDate(pel::Field &Field)
{
    // A null value reads as day 0, which passes; whether it may be null is the Required flag's.
    if (Field.isNull())
        return true;
    const QDateTime value = Field.asDateTime();
    if (!value.isValid())
        return false;
    return pel::dateTimeToSerial(value) >= 0;
}

bool TestID(pel::Field &Field)
{
    return Field.asLargeInt() > 0;
}

bool TestTaxRate(pel::Field &Field)
{
    const double v = Field.asFloat();
    return v >= 0 && v <= 100;
}
