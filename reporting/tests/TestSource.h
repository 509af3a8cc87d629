// Rows in memory for the engine's own tests.
#pragma once

#include <QVariant>

#include <vector>

#include "engine/ReportData.h"

// A forward cursor over rows: first, then value and next until eof. Each row needs a value for
// every entry of cols, since value checks the row position but not the field index.
struct TestSource : pel::ReportDataSource {
    struct Col {
        QString name;
        QMetaType::Type type;
        QString label;
        QString format;
    };
    std::vector<Col> cols;
    std::vector<QVariantList> rows;
    int pos = 0;
    // Counts the beginRead calls, so a test can tell how often the data was read.
    int reads = 0;

    int fieldCount() const override { return int(cols.size()); }
    QString fieldName(int f) const override { return cols[f].name; }
    QString displayLabel(int f) const override { return cols[f].label.isEmpty() ? cols[f].name : cols[f].label; }
    QMetaType::Type fieldType(int f) const override { return cols[f].type; }
    QString displayFormat(int f) const override { return cols[f].format; }
    // Does not move the cursor; only first goes back to the start.
    void beginRead() override { ++reads; }
    void first() override { pos = 0; }
    void next() override { ++pos; }
    bool eof() const override { return pos >= int(rows.size()); }
    // Past the last row, or with no rows, the value is an invalid QVariant.
    QVariant value(int f) const override { return eof() ? QVariant() : rows[pos][f]; }
};
