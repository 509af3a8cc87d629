#pragma once
// Formatting in the Delphi manner, independent of the process locale. Display texts use the
// process-wide format settings (Serbian: decimal ',', thousands '.', dates "dd.mm.yyyy"); code
// that writes SQL or files switches the decimal separator to '.' for the duration with
// DecimalSeparatorScope, or uses the sql*() helpers, which always use '.'.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "pelcommon_export.h"

namespace pel {

struct PELCOMMON_EXPORT FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('.');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString longDateFormat = QStringLiteral("d. mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString currencyString = QStringLiteral("din.");
    QStringList shortMonthNames; // 12 names, January first
    QStringList longMonthNames;
    QStringList shortDayNames;   // 7 names, Sunday first (Delphi order)
    QStringList longDayNames;

    // Serbian (Latin) display settings, the process default.
    static FormatSettings serbian();
    // '.' as decimal separator, no thousands separator, ISO-like dates: for SQL and files.
    static FormatSettings invariant();
};

// The process-wide settings (the user-interface thread's; not for worker threads).
PELCOMMON_EXPORT FormatSettings &formatSettings();

// Sets the process decimal separator for the scope's lifetime and restores it afterwards,
// also when an exception leaves the scope.
class PELCOMMON_EXPORT DecimalSeparatorScope
{
public:
    explicit DecimalSeparatorScope(QChar separator = QLatin1Char('.'));
    ~DecimalSeparatorScope();
    DecimalSeparatorScope(const DecimalSeparatorScope &) = delete;
    DecimalSeparatorScope &operator=(const DecimalSeparatorScope &) = delete;

private:
    QChar m_previous;
};

// Delphi Format: %d %u %s %f %e %g %n %m %x %%, with [index:] [-] [width] [.precision] and '*'.
// %f, %n and %m default to two decimals. Throws pel::Error on a bad format or argument.
PELCOMMON_EXPORT QString Format(const QString &format, const QVariantList &args);
PELCOMMON_EXPORT QString Format(const QString &format, const QVariantList &args, const FormatSettings &settings);

// Delphi FormatFloat patterns: 0 # . , E+ E- "literal" 'literal', sections pos;neg;zero.
PELCOMMON_EXPORT QString FormatFloat(const QString &pattern, double value);
PELCOMMON_EXPORT QString FormatFloat(const QString &pattern, double value, const FormatSettings &settings);

// Delphi FormatDateTime letters: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn
// s ss z zzz t tt am/pm a/p ampm / : and quoted literals ('m' right after an hour is minutes).
PELCOMMON_EXPORT QString FormatDateTime(const QString &pattern, const QDateTime &value);
PELCOMMON_EXPORT QString FormatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &settings);
PELCOMMON_EXPORT QString FormatDateTime(const QString &pattern, const QDate &value);

// Shortest text of up to 15 significant digits ("1,5", "1E20") with the settings' separator.
PELCOMMON_EXPORT QString FloatToStr(double value);
PELCOMMON_EXPORT QString FloatToStr(double value, const FormatSettings &settings);
// Reads a number written with the settings' decimal separator (no thousands separators).
PELCOMMON_EXPORT bool TryStrToFloat(const QString &text, double &value);
PELCOMMON_EXPORT bool TryStrToFloat(const QString &text, double &value, const FormatSettings &settings);
PELCOMMON_EXPORT double StrToFloat(const QString &text); // throws pel::Error
PELCOMMON_EXPORT double StrToFloatDef(const QString &text, double defaultValue);
PELCOMMON_EXPORT int StrToIntDef(const QString &text, int defaultValue);
PELCOMMON_EXPORT QString DateToStr(const QDate &date);            // short date format
PELCOMMON_EXPORT QString DateTimeToStr(const QDateTime &value);   // short date + long time
PELCOMMON_EXPORT bool TryStrToDate(const QString &text, QDate &date); // short date order, 2- or 4-digit years

// SQL literals without quotes: 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS', numbers with '.'.
PELCOMMON_EXPORT QString sqlDate(const QDate &date);
PELCOMMON_EXPORT QString sqlDateTime(const QDateTime &value);
PELCOMMON_EXPORT QString sqlFloat(double value, int decimals = -1); // -1: shortest

// Date serials: days since 1899-12-30, the time of day as the fraction.
PELCOMMON_EXPORT double dateToSerial(const QDate &date);
PELCOMMON_EXPORT double dateTimeToSerial(const QDateTime &value);
PELCOMMON_EXPORT QDate serialToDate(double serial);
PELCOMMON_EXPORT QDateTime serialToDateTime(double serial);

} // namespace pel
