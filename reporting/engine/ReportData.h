// What the report engine reads its rows from. The engine walks a source from the first row to
// the end once per run and never changes it; adapters over the suite's datasets keep the
// caller's position and controls as they were.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include "pelreport_export.h"
#include "platform/Errors.h"

namespace pel {

// An error of a report layout or of a report's output; its message is for the user.
class PELREPORT_EXPORT ReportError : public Error {
public:
    using Error::Error;
};

class PELREPORT_EXPORT ReportDataSource {
public:
    virtual ~ReportDataSource();

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QString displayLabel(int field) const { return fieldName(field); }
    virtual QMetaType::Type fieldType(int field) const = 0;
    // A number pattern ("#,##0.00") the field asks for; empty for none.
    virtual QString displayFormat(int field) const { return {}; }

    // Around one walk: an adapter remembers the caller's row and quiets its views.
    virtual void beginRead() {}
    virtual void endRead() {}
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(int field) const = 0;
    // The field's text as the dataset shows it (dates and numbers in the display format).
    virtual QString text(int field) const;

    int indexOf(const QString &name) const; // letter case ignored; -1 when absent
    static bool isFloatType(QMetaType::Type t);
    static bool isNumericType(QMetaType::Type t);
};

}  // namespace pel
