/*
 * Takes a statement file from disk to text lines and from text to numbers, and holds the frame in
 * which a reader fills itself. A reader's Load hands loadStatement two callbacks; inside the read
 * callback, bytes go through readStatementFile, decodeStatementText and splitLines, and failures
 * leave as pel::Error. loadStatement turns those exceptions into false plus a message, after
 * putting the reader back to its empty state. Number parsing throws nothing and answers with an
 * empty optional, so the caller words the refusal. ReaderTable receives the finished rows in one
 * call.
 */
#include "readers/ReaderSupport.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <exception>

#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace bank {

QString fileLabel(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.isEmpty() ? fileName : name;
}

QString fileError(const QString &fileName, const QString &reason)
{
    // Both texts go in through one arg call, so a "%1" or "%2" inside the file name is not taken
    // for a placeholder.
    return QStringLiteral("Datoteka \"%1\": %2").arg(fileLabel(fileName), reason);
}

bool loadStatement(const QString &fileName, QString &loadError, const std::function<void()> &reset,
                   const std::function<void()> &read)
{
    // Clearing first means a second load on the same reader never adds to what the previous one
    // left.
    reset();
    try {
        read();
        return true;
    } catch (const pel::Error &e) {
        // The reason is taken before RESET, which clears the error it may live in.
        const QString message = e.message();
        reset();
        // Set after the reset because a reader's reset may clear the very string loadError refers
        // to.
        loadError = message;
    } catch (const std::exception &) {
        reset();
        loadError = fileError(fileName, QStringLiteral("datoteku nije moguće obraditi."));
    }
    return false;
}

QString lineError(const QString &fileName, int lineNumber, const QString &reason)
{
    return QStringLiteral("Datoteka \"%1\", red %2: %3").arg(fileLabel(fileName)).arg(lineNumber).arg(reason);
}

QString wrongWidthReason(int expected, qsizetype actual)
{
    return QStringLiteral("red mora imati %1 znakova, a ima %2.").arg(expected).arg(actual);
}

QString badDateReason(const QString &text)
{
    return QStringLiteral("\"%1\" nije ispravan datum.").arg(text);
}

QString badAmountReason(const QString &text)
{
    return QStringLiteral("\"%1\" nije ispravan iznos.").arg(text);
}

QByteArray readStatementFile(const QString &fileName)
{
    QFile file(fileName);
    // A folder fails this test too, so it is refused here and never reaches open.
    if (!QFileInfo(fileName).isFile())
        throw pel::Error(fileError(fileName, QStringLiteral("datoteka ne postoji.")));
    if (!file.open(QIODevice::ReadOnly))
        throw pel::Error(fileError(fileName, QStringLiteral("datoteku nije moguće otvoriti (%1).").arg(file.errorString())));
    // The size is checked on what is read, not only on what the folder says: a file may grow.
    const QByteArray bytes = file.read(kMaxStatementFileSize + 1);
    // One byte more than the limit was requested: a file of exactly 67108864 bytes passes, while
    // one more byte is enough to show that the file is too large.
    if (bytes.size() > kMaxStatementFileSize)
        throw pel::Error(fileError(fileName, QStringLiteral("datoteka je prevelika za izvod (najviše %1 MB).")
                                                 .arg(kMaxStatementFileSize / (1024 * 1024))));
    if (file.error() != QFileDevice::NoError)
        throw pel::Error(fileError(fileName, QStringLiteral("datoteku nije moguće pročitati (%1).").arg(file.errorString())));
    return bytes;
}

QString decodeStatementText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return pel::fromCodePage(bytes, 1250);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one end. In "a\r\nb" the CR at index 1 ends "a", the LF at 2 is
            // skipped and the next line starts at 3; without the skip an empty line would appear
            // and shift the line numbers in messages.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no line end. Empty lines between others are kept, so an index
    // plus one is the line's number in the file.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool isBlankLine(QStringView line)
{
    for (const QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c.unicode() != 0x1A)
            return false;
    return true;
}

// Example: "-1234.50" gathers 123450 with two decimals, is divided by 100 and gives -1234.5. A
// second point, a thousands separator or a blank between digits gives nothing.
std::optional<double> parseDecimal(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Digits are gathered as an integer and scaled once, so 12345 para is exactly 123.45.
    qint64 mantissa = 0;
    int significant = 0;
    int decimals = 0;
    bool point = false;
    bool sawDigit = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            sawDigit = true;
            // Leading zeros do not count towards the limit, so a zero-padded amount of any width
            // still parses.
            if (mantissa != 0 || c != u'0')
                ++significant;
            // Eighteen digits stay below the qint64 maximum of about 9.22e18, so the
            // multiplication below cannot overflow.
            if (significant > 18)
                return std::nullopt;
            mantissa = mantissa * 10 + (c - u'0');
            if (point)
                ++decimals;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    double value = static_cast<double>(mantissa);
    if (decimals > 0)
        value /= std::pow(10.0, decimals);
    return negative ? -value : value;
}

std::optional<qint64> parseInteger(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // ok also turns false when the digits do not fit in 64 bits, so an overflowing number gives
    // nothing.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

ReaderTable::ReaderTable(const QString &name, std::initializer_list<Def> defs, QObject *parent)
    : pel::MemTable(parent)
{
    setObjectName(name);
    for (const Def &d : defs)
        addFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    if (!fieldDefs().isEmpty())
        createDataSet();
}

// An empty vector just empties the table, which is how a reader's reset uses it. The caller's
// vector is left empty.
void ReaderTable::replaceRows(std::vector<QVector<QVariant>> &&rows)
{
    // An edit still open belongs to a row about to be removed, so it is dropped before the rows
    // go.
    if (isEditing())
        cancel();
    // Controls stay disabled until the rows are in, calculated and the view rebuilt; the cursor
    // moves to the first row only after that.
    disableControls();
    DataSet::clearRows();
    reserveRows(static_cast<qsizetype>(rows.size()));
    for (QVector<QVariant> &row : rows)
        appendRow(std::move(row));
    rows.clear();
    calculateAll();
    rebuildView(false);
    notifyLayout();
    enableControls();
    first();
}

} // namespace bank
