#pragma once
// The in-memory table (client dataset): fields defined in code, rows appended and edited in
// memory, indexes that order the rows by one or more fields, filters, and copying a dataset.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

#include "pelcommon_export.h"
#include "platform/DataSet.h"

namespace pel {

class PELCOMMON_EXPORT MemTable : public DataSet
{
    Q_OBJECT
public:
    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    struct FieldDef
    {
        QString name;
        QMetaType::Type type = QMetaType::QString;
        int size = 0;
    };

    // Field definitions take effect at createDataSet() (or open()).
    void addFieldDef(const QString &name, QMetaType::Type type, int size = 0);
    void clearFieldDefs() { m_defs.clear(); }
    const QList<FieldDef> &fieldDefs() const { return m_defs; }
    // Builds the fields from the definitions and opens the table empty.
    void createDataSet();
    // Removes every row (the table stays open).
    void emptyDataSet();
    // Adds rows at the end (values in field order, converted to the fields' types like
    // appendRecord does), in one go: none of appendRecord's per-record edit, hooks and events,
    // one layout change for all; the last record is the current one after. For filling a table
    // from rows worked out in code, where a hundred thousand appendRecord calls cost more than
    // the work itself.
    void appendRecords(std::vector<QVector<QVariant>> &&records);

    // fields and descFields: names separated by ';'. caseInsensitive applies to text fields.
    void addIndex(const QString &name, const QString &fields, const QString &descFields = {}, bool caseInsensitive = false);
    void deleteIndex(const QString &name);
    QStringList indexNames() const;
    // Orders the rows by the named index ("" for the order of insertion).
    void setIndexName(const QString &name);
    QString indexName() const { return m_indexName; }
    // Orders the rows by these fields, ascending ("" for the order of insertion).
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const { return m_indexFieldNames; }

    // Takes the structure (names, types, labels, visibility, formats) and the rows of source
    // in its current order and filter. The source keeps its position.
    void copyFrom(DataSet &source);

protected:
    void doOpen() override;
    void doClose() override;

private:
    struct Index
    {
        QString name;
        QString fields;
        QString descFields;
        bool caseInsensitive = false;
    };
    void applyOrder();

    QList<FieldDef> m_defs;
    QList<Index> m_indexes;
    QString m_indexName;
    QString m_indexFieldNames;
    bool m_keepRows = false;
};

} // namespace pel
