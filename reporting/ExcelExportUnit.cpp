/*
 * Writes the rows of a data source either as a spreadsheet of binary records or as
 * semicolon-separated text. The public functions take a data set or a grid, wrap it in a
 * DataSetSource, build the list of fields and captions and hand both to exportSpreadsheet or
 * exportCsv. These walk the source from its first row, build the whole output in memory and save
 * it only when it is complete, so an error during the walk comes before the target file is
 * touched. Errors are thrown as ReportError, and guards put the source and the data set back on
 * the first row.
 */
#include "ExcelExportUnit.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringEncoder>
#include <QtEndian>

#include <cstring>

#include "engine/ReportData.h"
#include "platform/CodePage.h"
#include "DataSetSource.h"
#include "platform/DataSetModel.h"
#include "platform/Format.h"
#include "platform/AtomicFile.h"

#include <QHeaderView>
#include <QTableView>

namespace {

void put16(char *p, quint16 v)
{
    qToLittleEndian(v, p);
}

// A short write counts as a failure too, since a record cut in the middle would make the following
// ones unreadable.
void writeAll(QIODevice &stream, const char *data, qint64 size)
{
    if (stream.write(data, size) != size)
        throw pel::ReportError(QStringLiteral("Greška pri upisu: %1").arg(stream.errorString()));
}

// Fills the first ten bytes of a cell record. length counts the bytes after the first four, so it
// includes row, column and XF index. The arguments come column first, but the record stores the
// row first.
void cellHeader(char *p, quint16 record, quint16 length, quint16 column, quint16 row)
{
    put16(p, record);
    put16(p + 2, length);
    put16(p + 4, row);
    put16(p + 6, column);
    put16(p + 8, 0); // XF index
}

}  // namespace

// Must be the first record of the stream, and XlsEndStream the last, with the cells between them.
void XlsBeginStream(QIODevice &stream, quint16 build)
{
    char rec[12];
    put16(rec, 0x0809);
    put16(rec + 2, 8);
    put16(rec + 4, 0x0000); // version
    put16(rec + 6, 0x0010); // worksheet
    put16(rec + 8, build);
    put16(rec + 10, 0x0000); // year
    writeAll(stream, rec, sizeof rec);
}

void XlsEndStream(QIODevice &stream)
{
    char rec[4];
    put16(rec, 0x000A);
    put16(rec + 2, 0);
    writeAll(stream, rec, sizeof rec);
}

void XlsWriteCellLabel(QIODevice &stream, quint16 column, quint16 row, const QString &text)
{
    // The limit applies to the converted bytes, not to the QString. Windows-1250 uses one byte per
    // character, so the cut can't split one.
    QByteArray bytes = pel::toWindows1250(text);
    if (bytes.size() > XlsMaxLabelBytes)
        bytes.truncate(XlsMaxLabelBytes);
    const quint16 n = quint16(bytes.size());
    char rec[12];
    // Row, column, XF index and text length take 8 bytes and the text follows. For "ab" the length
    // is 10 and the whole record takes 14 bytes.
    cellHeader(rec, 0x0204, quint16(8 + n), column, row);
    put16(rec + 10, n);
    writeAll(stream, rec, sizeof rec);
    writeAll(stream, bytes.constData(), n);
}

void XlsWriteCellNumber(QIODevice &stream, quint16 column, quint16 row, double value)
{
    char rec[18];
    cellHeader(rec, 0x0203, 14, column, row);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, rec + 10);
    writeAll(stream, rec, sizeof rec);
}

// The shift drops the two top bits, so the value must lie between -536870912 and 536870911. For
// example, 5 becomes 20 and, with bit 1 set, 22.
void XlsWriteCellRk(QIODevice &stream, quint16 column, quint16 row, qint32 value)
{
    char rec[14];
    cellHeader(rec, 0x027E, 10, column, row);
    // An integer RK: the value shifted left by two, bit 1 set (integer), bit 0 clear (not /100).
    const quint32 rk = (quint32(value) << 2) | 2u;
    qToLittleEndian(rk, rec + 10);
    writeAll(stream, rec, sizeof rec);
}

namespace pel {

QByteArray toWindows1250(const QString &text)
{
    return toCodePage(text, 1250);
}

ExportColumns allColumns(const ReportDataSource &source)
{
    // Fields and captions are filled in step, so index i means the same column in both.
    ExportColumns c;
    for (int i = 0; i < source.fieldCount(); ++i) {
        c.fields.push_back(i);
        c.captions << source.displayLabel(i);
    }
    return c;
}

namespace {

// Walks the source from its first row and leaves it there again, also when writing fails.
struct Walk {
    ReportDataSource &s;
    explicit Walk(ReportDataSource &src) : s(src)
    {
        s.beginRead();
        s.first();
    }
    ~Walk()
    {
        s.first();
        s.endRead();
    }
};

void saveFile(const QString &fileName, const QByteArray &data)
{
    QString reason;
    if (!pel::writeFileAtomically(fileName, data, &reason))
        throw ReportError(QStringLiteral("Ne mogu da upišem datoteku \"%1\": %2").arg(fileName, reason));
}

}  // namespace

void exportSpreadsheet(ReportDataSource &source, const ExportColumns &columns, const QString &fileName)
{
    QByteArray data;
    {
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        Walk walk(source);
        XlsBeginStream(buf, 0);
        const int n = int(columns.fields.size());
        // Row 0 holds the captions. A caption list shorter than the fields gives empty captions
        // for the rest.
        for (int c = 0; c < n; ++c)
            XlsWriteCellLabel(buf, quint16(c), 0, c < columns.captions.size() ? columns.captions[c] : QString());
        std::vector<bool> numeric(n);
        for (int c = 0; c < n; ++c)
            numeric[c] = columns.fields[c] >= 0 && ReportDataSource::isNumericType(source.fieldType(columns.fields[c]));
        // Wider than the 16 bits the format stores, so that the check below can see a row past the
        // limit before the cast.
        quint32 row = 1;
        for (; !source.eof(); source.next(), ++row) {
            // Rows past the format's last row number would wrap onto the first rows.
            if (row > XlsMaxRow)
                throw ReportError(QStringLiteral("Excel datoteka može da primi najviše %1 redova podataka.").arg(XlsMaxRow));
            for (int c = 0; c < n; ++c) {
                // A negative index marks a column without a field. It keeps its caption and its
                // column number, and its cells are left out.
                const int f = columns.fields[c];
                if (f < 0)
                    continue;
                if (numeric[c])
                    XlsWriteCellNumber(buf, quint16(c), quint16(row), source.value(f).toDouble());
                else
                    XlsWriteCellLabel(buf, quint16(c), quint16(row), source.text(f));
            }
        }
        XlsEndStream(buf);
    }
    saveFile(fileName, data);
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    // Quotes are doubled before the outer pair is added, or that pair would be doubled too: a"b;c
    // becomes "a""b;c".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void exportCsv(ReportDataSource &source, const ExportColumns &columns, const QString &fileName)
{
    QString out;
    {
        Walk walk(source);
        const int n = int(columns.fields.size());
        QStringList line;
        for (int c = 0; c < n; ++c)
            line << csvField(c < columns.captions.size() ? columns.captions[c] : QString());
        out += line.join(QLatin1Char(';')) + QLatin1String("\r\n");
        std::vector<bool> isFloat(n);
        for (int c = 0; c < n; ++c)
            isFloat[c] = columns.fields[c] >= 0 && ReportDataSource::isFloatType(source.fieldType(columns.fields[c]));
        for (; !source.eof(); source.next()) {
            line.clear();
            for (int c = 0; c < n; ++c) {
                const int f = columns.fields[c];
                if (f < 0) {
                    // Unlike the spreadsheet, the text needs an empty field here, or the later
                    // values would slide one column to the left.
                    line << QString();
                } else if (isFloat[c]) {
                    const QVariant v = source.value(f);
                    // Always two decimals and no grouping: 1234.5 gives 1234,50 where the
                    // separator is a comma.
                    line << QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), formatSettings().decimalSeparator);
                } else {
                    line << csvField(source.text(f));
                }
            }
            out += line.join(QLatin1Char(';')) + QLatin1String("\r\n");
        }
    }
    saveFile(fileName, toWindows1250(out));
}

}  // namespace pel

namespace {

// Leaves the dataset on its first record, as the exports promise, also after an error.
struct BackToFirst {
    pel::DataSet &ds;
    ~BackToFirst()
    {
        if (ds.isActive())
            ds.first();
    }
};

}  // namespace

void ExportDataSet(pel::DataSet &dataSet, const QString &fileName)
{
    // Declared before the source, so it is destroyed after it and moves the data set last.
    BackToFirst back{dataSet};
    pel::DataSetSource source(&dataSet);
    pel::exportSpreadsheet(source, pel::allColumns(source), fileName);
}

void ExportDataSetToCSV(pel::DataSet &dataSet, const QString &fileName)
{
    BackToFirst back{dataSet};
    pel::DataSetSource source(&dataSet);
    pel::exportCsv(source, pel::allColumns(source), fileName);
}

void ExportDBGrid(QTableView &grid, const QString &fileName, const QStringList *captions)
{
    auto *model = qobject_cast<pel::DataSetModel *>(grid.model());
    if (!model || !model->dataSet())
        throw pel::ReportError(QStringLiteral("Tabela nije vezana za skup podataka."));
    pel::DataSet &ds = *model->dataSet();
    BackToFirst back{ds};
    pel::DataSetSource source(&ds);
    pel::ExportColumns columns;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Columns are exported in the order the user sees, while captions are looked up by logical
        // index. With logical column 2 dragged to the front of three, the order is 2, 0, 1 and the
        // first caption is captions->at(2).
        const int logical = header->logicalIndex(visual);
        if (grid.isColumnHidden(logical))
            continue;
        columns.fields.push_back(model->fieldIndexOfColumn(logical));
        if (captions && logical < captions->size())
            columns.captions << captions->at(logical);
        else
            columns.captions << model->headerData(logical, Qt::Horizontal).toString();
    }
    pel::exportSpreadsheet(source, columns, fileName);
}
