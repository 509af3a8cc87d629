/*
 * Turns an .xls or .csv file into a TSheet: the first row becomes lower-case column names, and the
 * other rows are filled with nulls to the same width. ReadSheet picks the reader by extension; the
 * .xls reader then looks at the first two bytes and either walks a bare record stream itself or
 * goes through libfreexl. Both .xls routes end with the mixed-column pass, which the .csv route
 * does not need because its cells are all text. CellText and CellNumber convert single cells.
 */
#include "SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <freexl.h>

#include "platform/CodePage.h"

#include <cmath>
#include <cstring>

#include <QMap>

namespace pel {

namespace {

// A column whose cells mix numbers and text is read as text, as the old driver did.
void MixedColumnsAsText(TSheet &Sheet)
{
    for (int c = 0; c < Sheet.Columns.size(); ++c) {
        bool text = false, number = false;
        // Indexing by c relies on rows as wide as Columns, which the readers ensure before calling
        // this.
        for (const auto &row : std::as_const(Sheet.Rows)) {
            const QVariant &v = row.at(c);
            if (v.isNull())
                continue;
            (v.typeId() == QMetaType::QString ? text : number) = true;
        }
        // The whole column must be seen first, since one text cell at the bottom also decides for
        // the numbers above: 12.0 and "A7" become "12" and "A7". Nulls count for neither kind and
        // stay null.
        if (text && number)
            for (auto &row : Sheet.Rows)
                if (!row.at(c).isNull())
                    row[c] = CellText(row.at(c));
    }
}

// CellText lets a numeric heading work: 2024.0 names its column "2024". TSheet::Column compares
// exactly, so look-ups must use lower case; of two equal names it finds the first.
QStringList HeaderOf(const QList<QVariant> &cells)
{
    QStringList names;
    for (const QVariant &v : cells)
        names << CellText(v).trimmed().toLower();
    return names;
}

} // namespace

QString CellText(const QVariant &Value)
{
    if (Value.isNull() || !Value.isValid())
        return {};
    if (Value.typeId() == QMetaType::Double) {
        const double d = Value.toDouble();
        // The bound keeps the cast within the integer's range and exact: 12.0 gives "12".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3".
        return QString::number(d, 'g', 15);
    }
    return Value.toString();
}

double CellNumber(const QVariant &Value)
{
    // An empty cell counts as 0, as blank text does below, so callers cannot tell it from a real
    // zero.
    if (Value.isNull() || !Value.isValid())
        return 0;
    if (Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::LongLong || Value.typeId() == QMetaType::Int)
        return Value.toDouble();
    const QString t = Value.toString().trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
    if (!number.match(t).hasMatch())
        throw TFormatError();
    return t.toDouble();
}

TSheet ReadSheet(const QString &FileName)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (QFileInfo(FileName).size() > MaxSheetFileSize)
        throw TFormatError();
    if (suffix == QLatin1String("xls"))
        return ReadXlsSheet(FileName);
    if (suffix == QLatin1String("csv"))
        return ReadCsvSheet(FileName);
    throw TFormatError();
}

// The bare record stream the suite's own export writes (and older programs did): no workbook
// container around it, which libfreexl needs, so its few cell records are read here.
static TSheet ReadBareBiff(const QByteArray &Bytes)
{
    // Little-endian, so bytes 09 08 read as 0x0809. It checks no bounds: the caller must know that
    // at + 1 is inside Bytes.
    auto u16 = [&](qsizetype at) { return quint16(quint8(Bytes[at]) | (quint8(Bytes[at + 1]) << 8)); };
    QMap<quint16, QMap<quint16, QVariant>> cells;
    quint16 columns = 0;
    qsizetype at = 0;
    bool ended = false;
    while (at + 4 <= Bytes.size()) {
        const quint16 type = u16(at), length = u16(at + 2);
        const qsizetype data = at + 4;
        if (data + length > Bytes.size())
            throw TFormatError();
        // Moving on before the type is examined lets the continue below skip a record of any other
        // kind.
        at = data + length;
        if (type == 0x000A) {
            ended = true;
            break;
        }
        if (type != 0x0204 && type != 0x0203 && type != 0x027E)
            continue;
        // Row, column and two bytes passed over take 6; then come 2 for the text length, 8 for a
        // double or 4 for a packed number.
        if (length < (type == 0x0204 ? 8 : type == 0x0203 ? 14 : 10))
            throw TFormatError();
        const quint16 row = u16(data), column = u16(data + 2);
        QVariant value;
        if (type == 0x0204) {
            const quint16 n = u16(data + 6);
            if (8 + n > length)
                throw TFormatError();
            const QString text = pel::fromCodePage(Bytes.mid(data + 8, n), 1250);
            if (!text.isEmpty())
                value = text;
        } else if (type == 0x0203) {
            if (length < 14)
                throw TFormatError();
            double d;
            std::memcpy(&d, Bytes.constData() + data + 6, sizeof d);
            value = d;
        } else {
            // Packed number: bit 1 marks a 30-bit signed integer, otherwise the upper 30 bits are
            // the top of a double; bit 0 means divide by 100. For example 4939 has both bits set,
            // 4939 >> 2 is 1234, and the cell is 12.34.
            const quint32 rk = quint32(u16(data + 6)) | (quint32(u16(data + 8)) << 16);
            double d;
            if (rk & 2u) {
                d = double(qint32(rk) >> 2);
            } else {
                const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
                std::memcpy(&d, &bits, sizeof d);
            }
            value = (rk & 1u) ? d / 100 : d;
        }
        // The maps sort rows and columns whatever the record order; a second record for the same
        // cell replaces the first.
        cells[row][column] = value;
        columns = qMax<quint16>(columns, column + 1);
    }
    // Without the end record the stream was cut short, and without row 0 there are no column
    // names.
    if (!ended || cells.isEmpty() || !cells.contains(0))
        throw TFormatError();
    TSheet sheet;
    QList<QVariant> header;
    for (quint16 c = 0; c < columns; ++c)
        header << cells[0].value(c);
    sheet.Columns = HeaderOf(header);
    // Row numbers that have no cell record leave no gap: rows 0, 2 and 5 give a header and two
    // data rows.
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        if (it.key() == 0)
            continue;
        QVector<QVariant> row(columns);
        for (auto c = it->constBegin(); c != it->constEnd(); ++c)
            row[c.key()] = c.value();
        sheet.Rows << row;
    }
    MixedColumnsAsText(sheet);
    return sheet;
}

TSheet ReadXlsSheet(const QString &FileName)
{
    {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw TFormatError();
        // Peeking leaves the read position at the start, so readAll below still returns the whole
        // stream. The enclosing block closes the file before libfreexl opens it by name.
        const QByteArray head = file.peek(2);
        if (head == QByteArray("\x09\x08", 2)) {
            if (file.size() > MaxSheetFileSize)
                throw TFormatError();
            return ReadBareBiff(file.readAll());
        }
    }
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(FileName).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        throw TFormatError();
    }
    // Closes the workbook on every way out, including the exceptions thrown from cellAt.
    struct Close {
        const void *h;
        ~Close() { freexl_close(h); }
    } close{handle};
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw TFormatError();
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        throw TFormatError();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK || rows == 0)
        throw TFormatError();
    TSheet sheet;
    auto cellAt = [&](unsigned int r, unsigned short c) -> QVariant {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
            throw TFormatError();
        switch (cell.type) {
        // Widened to double so that CellText and the mixed-column pass meet a single numeric type.
        case FREEXL_CELL_INT: return double(cell.value.int_value);
        case FREEXL_CELL_DOUBLE: return cell.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            const QString text = QString::fromUtf8(cell.value.text_value);
            // Empty text becomes null; otherwise it would count as text and turn a column of
            // numbers into text.
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        default: return QVariant();
        }
    };
    QList<QVariant> header;
    for (unsigned short c = 0; c < columns; ++c)
        header << cellAt(0, c);
    sheet.Columns = HeaderOf(header);
    for (unsigned int r = 1; r < rows; ++r) {
        QVector<QVariant> row(columns);
        bool any = false;
        for (unsigned short c = 0; c < columns; ++c) {
            row[c] = cellAt(r, c);
            any = any || !row[c].isNull();
        }
        if (any)
            sheet.Rows << row;
    }
    MixedColumnsAsText(sheet);
    return sheet;
}

// A state machine over single characters: quoted is true between the quotes, wasQuoted from a
// field's opening quote until the field ends. A quote opens a field only as its first character,
// so a"b keeps its quote as data.
QList<QStringList> ParseCsv(const QString &Text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && Text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line break; a lone CR or LF ends the row too.
            if (c == QLatin1Char('\r') && i + 1 < n && Text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << field;
            field.clear();
            wasQuoted = false;
            // A blank line gives one empty field and is dropped, while a line holding just a comma
            // gives two and is kept.
            if (!(row.size() == 1 && row.first().isEmpty()))
                rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    if (quoted)
        throw TFormatError();
    // The last line may lack a line break: "a," at the end still gives the fields "a" and "".
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted) {
        row << field;
        rows << row;
    }
    return rows;
}

TSheet ReadCsvSheet(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TFormatError();
    QByteArray bytes = file.readAll();
    // Removed before decoding, or on the code-page route the mark would become part of the first
    // column's name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // UTF-8 when the bytes are, else the Windows code page such files came in.
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = pel::fromCodePage(bytes, 1250);
    const QList<QStringList> lines = ParseCsv(text);
    if (lines.isEmpty())
        throw TFormatError();
    TSheet sheet;
    QList<QVariant> header;
    for (const QString &h : lines.first())
        header << h;
    sheet.Columns = HeaderOf(header);
    for (int i = 1; i < lines.size(); ++i) {
        QVector<QVariant> row(sheet.Columns.size());
        const QStringList &cells = lines.at(i);
        // A longer row has cells without a column, so the file is refused; a shorter one keeps
        // nulls at its end.
        if (cells.size() > sheet.Columns.size())
            throw TFormatError();
        for (int c = 0; c < cells.size(); ++c)
            row[c] = cells.at(c).isEmpty() ? QVariant() : QVariant(cells.at(c));
        sheet.Rows << row;
    }
    return sheet;
}

} // namespace pel
