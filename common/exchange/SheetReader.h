#pragma once
// The rows of a sheet of an old-format workbook (.xls, through libfreexl) or of a comma-separated
// text file, the first row naming the columns. Numbers stay numbers; a column whose cells mix
// numbers and text reads as text throughout.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "pelcommon_export.h"

namespace pel {

// A file that is no sheet of the kind its name says, is cut short or too large.
struct PELCOMMON_EXPORT TFormatError
{
};

struct PELCOMMON_EXPORT TSheet
{
    QStringList Columns;             // lower case, trimmed
    QList<QVector<QVariant>> Rows;   // null for an empty cell
    int Column(const QString &Name) const { return static_cast<int>(Columns.indexOf(Name)); }
};

// Files larger than this are refused unread.
inline constexpr qint64 MaxSheetFileSize = 64LL * 1024 * 1024;

// By the extension (".xls" or ".csv", any case); throws TFormatError.
PELCOMMON_EXPORT TSheet ReadSheet(const QString &FileName);
PELCOMMON_EXPORT TSheet ReadXlsSheet(const QString &FileName);
PELCOMMON_EXPORT TSheet ReadCsvSheet(const QString &FileName);
// Comma-separated text: quoted fields may hold commas, doubled quotes and line breaks. Throws
// TFormatError for an unclosed quote.
PELCOMMON_EXPORT QList<QStringList> ParseCsv(const QString &Text);

// A cell as text: whole numbers without a decimal part, others with '.'.
PELCOMMON_EXPORT QString CellText(const QVariant &Value);
// A cell as a number: numbers as they are, text only when it reads as a number with '.'.
// Throws TFormatError otherwise.
PELCOMMON_EXPORT double CellNumber(const QVariant &Value);

} // namespace pel
