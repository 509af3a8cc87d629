#pragma once
// What the statement readers share below the contract: reading a statement file within a size
// limit, cutting it into lines, reading amounts and dates, the Serbian texts of their refusals,
// and the in-memory table they fill in one step.

#include <QByteArray>
#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/MemTable.h"

namespace bank {

// No bank statement comes near this; a larger file is refused before it is read.
constexpr qint64 kMaxStatementFileSize = 64 * 1024 * 1024;

// The file's name as the messages show it (without its folder).
QString fileLabel(const QString &fileName);

// The file's bytes. Throws pel::Error (naming the file) when it is missing, cannot be read or is
// larger than kMaxStatementFileSize.
QByteArray readStatementFile(const QString &fileName);

// The text of a file the bank's program wrote in windows-1250 (UTF-8 when it starts with the
// UTF-8 byte-order mark, which is then dropped).
QString decodeStatementText(const QByteArray &bytes);

// Lines ended by CR LF, LF or CR; a final line end adds no empty line.
QStringList splitLines(const QString &text);

// A line that holds nothing but blanks (or the end-of-file mark some DOS programs leave).
bool isBlankLine(QStringView line);

// A decimal number with '.' as separator: optional sign, digits, optional fraction; blanks
// around it are ignored. Empty or anything else gives nothing.
std::optional<double> parseDecimal(QStringView text);
// Whole digits (optional sign, blanks around ignored).
std::optional<qint64> parseInteger(QStringView text);

// The characters of a fixed-width line from a 1-based position.
inline QString slice(const QString &line, int position, int width)
{
    return line.mid(position - 1, width);
}

// Failure texts, filled with the file's label.
QString lineError(const QString &fileName, int lineNumber, const QString &reason);
QString fileError(const QString &fileName, const QString &reason);

// Reads a statement: RESET, then READ. When READ throws, RESET again undoes what it had filled and
// LOAD_ERROR gets the reason (a pel::Error's own text, any other failure a general one naming the
// file). True when READ finished.
bool loadStatement(const QString &fileName, QString &loadError, const std::function<void()> &reset,
                   const std::function<void()> &read);

// Reasons of line errors.
QString wrongWidthReason(int expected, qsizetype actual);
QString badDateReason(const QString &text);
QString badAmountReason(const QString &text);

// A client dataset the readers fill with a whole statement at once: the rows replace what it
// held in one step, so a reader never shows a half-read statement.
class ReaderTable : public pel::MemTable
{
public:
    struct Def
    {
        const char *name;
        QMetaType::Type type;
        int size;
    };

    // Opens the table when fields are given; otherwise add them and call createDataSet().
    ReaderTable(const QString &name, std::initializer_list<Def> defs, QObject *parent = nullptr);

    // Replaces every row (values in the order of the definitions) and moves to the first.
    void replaceRows(std::vector<QVector<QVariant>> &&rows);
};

} // namespace bank
