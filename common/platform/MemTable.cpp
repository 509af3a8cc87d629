/*
 * An in-memory table on top of DataSet: the definitions in m_defs become fields when the table
 * opens, and doOpen() then applies the chosen order. The order comes either from a named index or
 * from a list of fields; setting one clears the other, and applyOrder() turns the current choice
 * into sort keys. appendRecords() and copyFrom() fill the table in bulk and bring the view up to
 * date once at the end.
 */
#include "platform/MemTable.h"

#include "platform/Errors.h"

namespace pel {

MemTable::MemTable(QObject *parent)
    : DataSet(parent)
{
}

MemTable::~MemTable() = default;

void MemTable::addFieldDef(const QString &name, QMetaType::Type type, int size)
{
    for (const FieldDef &d : m_defs)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("Polje '%1' je već definisano.").arg(name));
    m_defs.append({name, type, size});
}

// Calling it on an open table closes that first and starts again from the current definitions.
// doOpen() repeats the check for callers that use open() directly.
void MemTable::createDataSet()
{
    if (isActive())
        close();
    if (m_defs.isEmpty())
        throw Error(QStringLiteral("Tabela u memoriji nema definisana polja (%1).").arg(objectName()));
    open();
}

void MemTable::doOpen()
{
    if (m_defs.isEmpty())
        throw Error(QStringLiteral("Tabela u memoriji nema definisana polja (%1).").arg(objectName()));
    clearFields();
    for (const FieldDef &d : m_defs)
        defineField(d.name, QMetaType(d.type), d.size);
    finishFieldDefs();
    // Last, because the sort keys refer to fields that must be defined by then.
    applyOrder();
}

// Nothing to release here; definitions and indexes stay for the next open().
void MemTable::doClose()
{
}

void MemTable::emptyDataSet()
{
    checkActive();
    // An edit in progress is cancelled before its row is taken away.
    if (isEditing())
        cancel();
    clearRows();
    notifyLayout();
    if (afterScroll)
        afterScroll(*this);
}

void MemTable::addIndex(const QString &name, const QString &fields, const QString &descFields, bool caseInsensitive)
{
    // An index added under an existing name replaces the old one.
    deleteIndex(name);
    m_indexes.append({name, fields, descFields, caseInsensitive});
}

void MemTable::deleteIndex(const QString &name)
{
    for (int i = 0; i < m_indexes.size(); ++i)
        if (m_indexes.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            m_indexes.removeAt(i);
            return;
        }
}

QStringList MemTable::indexNames() const
{
    QStringList out;
    for (const Index &i : m_indexes)
        out << i.name;
    return out;
}

void MemTable::setIndexName(const QString &name)
{
    // Checked before anything is set, so an unknown name throws and leaves the previous order in
    // force.
    if (!name.isEmpty()) {
        bool found = false;
        for (const Index &i : m_indexes)
            found = found || i.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!found)
            throw Error(QStringLiteral("Indeks '%1' nije pronađen.").arg(name));
    }
    m_indexName = name;
    m_indexFieldNames.clear();
    // On a closed table the choice is only remembered; doOpen() applies it.
    if (isActive())
        applyOrder();
}

void MemTable::setIndexFieldNames(const QString &fields)
{
    m_indexFieldNames = fields;
    m_indexName.clear();
    if (isActive())
        applyOrder();
}

// With neither setting filled, the keys stay empty and the rows keep the order of insertion. Empty
// parts are skipped so that an index without descending fields gives an empty list, not one
// nameless field.
void MemTable::applyOrder()
{
    QList<SortKey> keys;
    if (!m_indexName.isEmpty()) {
        for (const Index &i : m_indexes)
            if (i.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                keys = parseSortFields(i.fields, i.descFields.split(QLatin1Char(';'), Qt::SkipEmptyParts), i.caseInsensitive);
    } else if (!m_indexFieldNames.isEmpty()) {
        keys = parseSortFields(m_indexFieldNames);
    }
    setSortKeys(keys);
}

void MemTable::appendRecords(std::vector<QVector<QVariant>> &&records)
{
    checkActive();
    checkBrowseMode();
    const int n = dataFieldCount();
    for (QVector<QVariant> &values : records) {
        // Extra values are cut off so that field(i) below stays within the data fields.
        if (values.size() > n)
            values.resize(n);
        for (int i = 0; i < values.size(); ++i)
            values[i] = field(i).coerce(values[i]);
    }
    // Without rows the current record stays where it is.
    if (records.empty())
        return;
    reserveRows(static_cast<qsizetype>(rows().size() + records.size()));
    appendFetchedRows(std::move(records));
    last();
}

void MemTable::copyFrom(DataSet &source)
{
    if (!source.isActive())
        throw Error(QStringLiteral("Izvorni skup podataka nije otvoren."));
    if (isActive())
        close();
    m_defs.clear();
    const int n = source.fieldCount();
    for (int i = 0; i < n; ++i) {
        const Field &f = source.field(i);
        m_defs.append({f.name(), static_cast<QMetaType::Type>(f.dataType().id()), f.size()});
    }
    open();
    for (int i = 0; i < n; ++i) {
        const Field &s = source.field(i);
        Field &d = field(i);
        d.setDisplayLabel(s.displayLabel() == s.name() ? QString() : s.displayLabel());
        d.setVisible(s.isVisible());
        d.setDisplayFormat(s.displayFormat());
        d.setDisplayWidth(s.displayWidth());
    }
    disableControls();
    const int count = source.recordCount();
    reserveRows(count);
    for (int r = 0; r < count; ++r) {
        QVector<QVariant> values(fieldCount());
        // Read by row number, so the source's current record does not move.
        for (int i = 0; i < n; ++i)
            values[i] = source.valueAt(r, i);
        appendRow(std::move(values));
    }
    // Calculated values, view and layout are caught up once for all rows, before the controls are
    // enabled again.
    calculateAll();
    rebuildView(false);
    notifyLayout();
    enableControls();
    first();
}

} // namespace pel
