// Spreadsheet files in the old binary format (a bare run of BIFF records: BOF, one record per
// cell, EOF) and semicolon-separated text. Every number is little-endian; rows and columns count
// from 0 and the column comes before the row in every cell writer.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "pelreport_export.h"

class QIODevice;
class QTableView;

namespace pel {
class DataSet;
class ReportDataSource;
}

PELREPORT_EXPORT void XlsBeginStream(QIODevice &stream, quint16 build);
PELREPORT_EXPORT void XlsEndStream(QIODevice &stream);
// Text goes out in windows-1250; a text longer than the record's 16-bit length allows is cut.
PELREPORT_EXPORT void XlsWriteCellLabel(QIODevice &stream, quint16 column, quint16 row, const QString &text);
PELREPORT_EXPORT void XlsWriteCellNumber(QIODevice &stream, quint16 column, quint16 row, double value);
// Integers from -536870912 to 536870911.
PELREPORT_EXPORT void XlsWriteCellRk(QIODevice &stream, quint16 column, quint16 row, qint32 value);

// The whole dataset, every field in field order (visible or not), captions from the display labels;
// numeric fields as numbers (null as 0), others as their text. The dataset ends on its first
// record. Throws pel::Error (a ReportError) when the file cannot be written.
PELREPORT_EXPORT void ExportDataSet(pel::DataSet &dataSet, const QString &fileName);
// The grid's visible columns in the order shown; a caption comes from captions at the column's
// index when the list holds it, else from the column's title. A column without a field stays blank.
PELREPORT_EXPORT void ExportDBGrid(QTableView &grid, const QString &fileName, const QStringList *captions = nullptr);
// Semicolon-separated text, captions first, float fields with two decimals.
PELREPORT_EXPORT void ExportDataSetToCSV(pel::DataSet &dataSet, const QString &fileName);

// The longest text one LABEL record holds: the record's length field is 16 bits, 8 of them used.
inline constexpr int XlsMaxLabelBytes = 65535 - 8;
// Row 0 holds the captions; the 16-bit row number ends at 65535.
inline constexpr quint32 XlsMaxRow = 65535;

namespace pel {

// The engine of the dataset exports, over any row source. Columns are the source's fields in
// order, or the given field indexes; captions the fields' display labels unless given.
struct PELREPORT_EXPORT ExportColumns {
    std::vector<int> fields; // -1: a column without a field, left blank
    QStringList captions;
};
PELREPORT_EXPORT ExportColumns allColumns(const ReportDataSource &source);
// Throws ReportError when the file cannot be written; the source is walked from its first row.
PELREPORT_EXPORT void exportSpreadsheet(ReportDataSource &source, const ExportColumns &columns, const QString &fileName);
PELREPORT_EXPORT void exportCsv(ReportDataSource &source, const ExportColumns &columns, const QString &fileName);
// One CSV field: text holding the separator, a quote or a line break is quoted, inner quotes doubled.
PELREPORT_EXPORT QString csvField(const QString &text);
PELREPORT_EXPORT QByteArray toWindows1250(const QString &text);

}  // namespace pel
