// A dataset of the suite as a report's row source. Rows are read by index, so walking a report
// neither moves the caller's record nor fires its scroll hooks; its views are quiet meanwhile.
#pragma once

#include <QPointer>

#include "engine/ReportData.h"
#include "pelreport_export.h"
#include "platform/DataSet.h"

namespace pel {

class PELREPORT_EXPORT DataSetSource : public ReportDataSource {
public:
    explicit DataSetSource(DataSet *dataSet = nullptr) : m_dataSet(dataSet) {}
    void setDataSet(DataSet *dataSet) { m_dataSet = dataSet; }
    DataSet *dataSet() const { return m_dataSet; }

    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString displayLabel(int field) const override;
    QMetaType::Type fieldType(int field) const override;
    QString displayFormat(int field) const override;
    void beginRead() override;
    void endRead() override;
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override;
    QVariant value(int field) const override;
    QString text(int field) const override;

private:
    QPointer<DataSet> m_dataSet;
    int m_row = 0;
    int m_depth = 0;
};

}  // namespace pel
