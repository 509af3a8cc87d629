#include "DataSetSource.h"

namespace pel {

int DataSetSource::fieldCount() const
{
    return m_dataSet && m_dataSet->isActive() ? m_dataSet->fieldCount() : 0;
}

QString DataSetSource::fieldName(int field) const
{
    return m_dataSet->field(field).name();
}

QString DataSetSource::displayLabel(int field) const
{
    return m_dataSet->field(field).displayLabel();
}

QMetaType::Type DataSetSource::fieldType(int field) const
{
    return QMetaType::Type(m_dataSet->field(field).dataType().id());
}

QString DataSetSource::displayFormat(int field) const
{
    return m_dataSet->field(field).displayFormat();
}

void DataSetSource::beginRead()
{
    if (m_dataSet && m_depth++ == 0)
        m_dataSet->disableControls();
}

void DataSetSource::endRead()
{
    if (m_dataSet && m_depth > 0 && --m_depth == 0)
        m_dataSet->enableControls();
}

bool DataSetSource::eof() const
{
    return !m_dataSet || !m_dataSet->isActive() || m_row >= m_dataSet->recordCount();
}

QVariant DataSetSource::value(int field) const
{
    return eof() ? QVariant() : m_dataSet->valueAt(m_row, field);
}

QString DataSetSource::text(int field) const
{
    return eof() ? QString() : m_dataSet->displayTextAt(m_row, field);
}

}  // namespace pel
