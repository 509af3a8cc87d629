#pragma once
// The dataset base of Query and MemTable: fetched rows kept in memory, a current record, an
// edit buffer, Delphi-style navigation, editing, hooks, filtering, sorting and bookmarks.
// Each row's values (data columns first, calculated columns after them) are packed into one
// block of memory; a value is unpacked into a QVariant when read.

#include <QCollator>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

#include "pelcommon_export.h"
#include "platform/Field.h"

namespace pel {

class FilterExpression;

namespace detail {

// The rows of a dataset in the order shown: positions into the row store. Filled and sorted as
// one array; once rows are inserted or removed in the middle of a large one it is kept in blocks
// of a few hundred, so such a change moves a block, not the whole order.
class PELCOMMON_EXPORT RowOrder
{
public:
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    int at(qsizetype i) const { return m_chunked ? blockAt(i) : m_flat[static_cast<size_t>(i)]; }
    void clear();
    void reserve(qsizetype n);
    void append(int row) { insert(size(), row); }
    void insert(qsizetype pos, int row);
    void removeAt(qsizetype pos);
    qsizetype indexOf(int row) const;
    // Contiguous access (joins the blocks).
    int *begin();
    int *end() { return begin() + size(); }
    const int *begin() const;
    const int *end() const { return begin() + size(); }
    // Changes whenever an element moves, is added or removed.
    quint64 version() const { return m_version; }

private:
    int blockAt(qsizetype i) const;
    size_t blockOf(qsizetype pos) const;
    void toBlocks();
    void toFlat() const;
    mutable bool m_chunked = false;
    mutable std::vector<int> m_flat;
    mutable std::vector<std::vector<int>> m_blocks;
    mutable std::vector<qsizetype> m_starts; // position of each block's first row
    mutable size_t m_hint = 0;
    qsizetype m_size = 0;
    quint64 m_version = 0;
};

// One row's values packed into a single block: a count, the offset of each value, then each
// value as a one-byte tag and its bytes (numbers and dates in binary, text as Latin-1 or UTF-8).
// Reading gives back a QVariant of the same type and value (a typed NULL stays typed); values
// of other types are kept as QVariants of their own.
class PELCOMMON_EXPORT PackedValues
{
public:
    PackedValues() = default;
    PackedValues(const QVector<QVariant> &values) { assign(values.constData(), values.size()); } // NOLINT: rows are built from vectors
    PackedValues(const PackedValues &other);
    PackedValues(PackedValues &&other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
    PackedValues &operator=(const PackedValues &other);
    PackedValues &operator=(PackedValues &&other) noexcept;
    PackedValues &operator=(const QVector<QVariant> &values)
    {
        assign(values.constData(), values.size());
        return *this;
    }
    ~PackedValues() { release(); }

    int size() const;
    // The value at i; an invalid QVariant past the end.
    QVariant value(int i) const;
    QVariant at(int i) const { return value(i); }
    QVector<QVariant> toVector() const;
    // Replaces some values (index, value) at once; grows the row when an index is past its end.
    void replace(const QVector<QPair<int, QVariant>> &changes);
    void set(int i, const QVariant &value) { replace({{i, value}}); }
    void assign(const QVariant *values, qsizetype count);
    // Bytes held (for measuring).
    qsizetype byteSize() const;

private:
    void release();
    unsigned char *m_data = nullptr;
};

} // namespace detail

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };

enum LocateOption : unsigned { CaseInsensitive = 1u, PartialKey = 2u };
using LocateOptions = unsigned;

using Bookmark = qint64; // -1: none

// One sort key over the fetched rows.
struct PELCOMMON_EXPORT SortKey
{
    int field = 0;
    bool descending = false;
    bool caseInsensitive = false;
};

// Compares two values the way locating, lookups and filters do: NULL first, numbers as numbers,
// dates as dates, text exactly by character (optionally without regard to case).
PELCOMMON_EXPORT int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive = false);
// The same for ordering rows: text in the Serbian Latin alphabet's order (a b c č ć d dž đ ... s š
// ... z ž), as sorting, indexes and grid titles show it.
PELCOMMON_EXPORT int collateValues(const QVariant &a, const QVariant &b, bool caseInsensitive = false);
// Serbian Latin order of two texts (-1, 0, 1).
PELCOMMON_EXPORT int compareText(const QString &a, const QString &b, bool caseInsensitive = false);
// The collator behind that order (one per thread).
PELCOMMON_EXPORT const QCollator &textCollator(bool caseInsensitive);

class DataSet;

// The listeners of one after-event of a dataset (after open, after post, ...). Several parts of
// the program listen to the same dataset at once (the data module, the snap-in's record count, a
// form), so each adds itself and none replaces or chains another:
//
//     query.afterPost.connect(this, [this](pel::DataSet &ds) { ... });
//
// A listener with a context object is removed when that object is destroyed; any listener can be
// removed with disconnect(id). Listeners run in the order they were added. One that throws stops
// the rest and its error reaches the caller of the operation, which has already happened (only
// the single before-hooks can refuse an operation). A listener may add or remove listeners while
// it runs; a listener removed meanwhile is not called.
class PELCOMMON_EXPORT DataSetEvent
{
public:
    using Listener = std::function<void(DataSet &)>;

    explicit DataSetEvent(DataSet *owner) : m_owner(owner) {}
    ~DataSetEvent();
    DataSetEvent(const DataSetEvent &) = delete;
    DataSetEvent &operator=(const DataSetEvent &) = delete;

    // Adds a listener that lives until context is destroyed (without a context: until
    // disconnect or the dataset's end). Returns its id for disconnect().
    int connect(const QObject *context, Listener listener);
    int connect(Listener listener) { return connect(nullptr, std::move(listener)); }
    void disconnect(int id);
    // Removes every listener added with this context.
    void disconnect(const QObject *context);
    int listenerCount() const;
    explicit operator bool() const { return listenerCount() > 0; }

    // Calls the listeners with the dataset (the dataset does; a form may repeat an event after
    // changing what it shows, such as after-open when a filter changed the visible rows).
    void operator()(DataSet &dataSet) const;

private:
    struct Entry;
    DataSet *m_owner;
    int m_nextId = 1;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// A view of a dataset's rows (a grid's model), told of changes directly rather than through
// the signals, so that while it holds its updates a step costs it nothing.
class PELCOMMON_EXPORT DataSetView
{
public:
    virtual ~DataSetView() = default;
    virtual void dataSetLayoutChanged() = 0;
    virtual void dataSetDataChanged() = 0;
    virtual void dataSetCurrentChanged() = 0;
    // The dataset is being destroyed (it no longer knows this view).
    virtual void dataSetGone(DataSet *dataSet) = 0;
    // Rows first .. first + count - 1 are about to be added at the end of the order (the next
    // page of a paged query), then they were. A view that does not follow them reads the
    // layout again.
    virtual void dataSetRowsAboutToBeAppended(int first, int count) { Q_UNUSED(first); Q_UNUSED(count); }
    virtual void dataSetRowsAppended() { dataSetLayoutChanged(); }
};

class PELCOMMON_EXPORT DataSet : public QObject
{
    Q_OBJECT
public:
    using Hook = std::function<void(DataSet &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // Reads the rows again and returns to the same record (by key or position).
    virtual void refresh();
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool isModified() const { return m_modified; }

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field &fieldByName(const QString &name) const; // throws pel::Error "Polje '%s' nije pronađeno."
    Field *findField(const QString &name) const;
    Field &field(int index) const;
    QStringList fieldNames() const;
    QList<Field *> fields() const;
    // A field set up before the first open (label, visibility, format, handlers): the column of
    // that name takes it over when the dataset opens. Found by fieldByName while closed.
    Field &declareField(const QString &name);
    // Adds a calculated field; allowed while the dataset is closed. onCalcFields fills it.
    Field &addCalculatedField(const QString &name, QMetaType::Type type, int size = 0);

    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return static_cast<int>(m_view.size()); }
    int recNo() const { return m_cur < 0 ? 0 : m_cur + 1; } // 1-based; 0 when empty
    void setRecNo(int recNo);
    bool isEmpty() const { return m_view.isEmpty(); }
    // A dataset that reads its rows a page at a time: whether rows remain to be read, and reading
    // the next page (the number of rows it added). Moving past the last row read and last() read
    // on; recordCount() counts the rows read so far.
    virtual bool canFetchMore() const { return false; }
    virtual int fetchMore() { return 0; }

    // fields: names separated by ';'. Moves to the first match and returns true, else stays.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = 0);
    bool locate(const QString &field, const QVariant &value, LocateOptions options = 0)
    {
        return locate(field, QVariantList{value}, options);
    }
    // The value of resultField in the first row matching, without moving (invalid when none).
    QVariant lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField) const;

    void edit();
    void append();
    void insert();
    void post();
    void cancel();
    void remove();
    // Posts a modified edit, cancels an untouched one (what moving off a record does).
    void checkBrowseMode();
    void appendRecord(const QVariantList &values);
    // Puts into the current record (browsing) a value the program stored in the database with a
    // statement of its own, as if read: nothing becomes pending and a later post neither writes
    // it again nor expects the value read before. Not for a row with a pending cached change.
    void setStoredValue(const QString &fieldName, const QVariant &value);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    // Counts of the layout, data and current-record changes so far (held ones included), for
    // a listener that stopped listening for a while to tell what it missed.
    struct ChangeSerials
    {
        quint64 layout = 0, data = 0, current = 0;
    };
    ChangeSerials changeSerials() const { return m_serials; }
    // Views are told of layout, data and current-record changes like the signals' listeners.
    void addView(DataSetView *view);
    void removeView(DataSetView *view);

    Bookmark bookmark() const;
    void gotoBookmark(Bookmark bookmark); // throws pel::Error when the record is gone
    bool bookmarkValid(Bookmark bookmark) const;

    // The filter sees the dataset positioned on the row it tests (read fields as usual).
    void setFilter(std::function<bool(const DataSet &)> filter);
    // A filter text ("status = 'p' AND value > 0", "name LIKE 'Be*'"; see FilterExpression.h),
    // applied together with the filter function while filtered. Throws pel::Error for a bad text.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filterText; }
    void setFilterCaseInsensitive(bool on);
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // Orders the rows by one field (text in alphabet order without regard to case); "" for the
    // order as read.
    // Used by grids that sort by the column title; Query::setSort and MemTable indexes are the
    // usual way.
    void sortByField(const QString &field, bool descending = false);

    // Direct access for grids and writers; row is 0-based in the current order.
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    // The values of the current record (edit buffer while editing).
    QVector<QVariant> currentValues() const;

    // Before-hooks: one callback each, owned by whoever puts the dataset to work (its data
    // module); throwing pel::Error refuses the operation. onNewRecord fills a new record's
    // defaults, onCalcFields the calculated fields.
    Hook beforeOpen, beforeClose, beforeInsert, beforeEdit, beforePost, beforeCancel, beforeDelete, beforeScroll;
    Hook onNewRecord, onCalcFields;
    // After-events: any number of listeners (see DataSetEvent).
    DataSetEvent afterOpen{this}, afterClose{this}, afterInsert{this}, afterEdit{this}, afterPost{this};
    DataSetEvent afterCancel{this}, afterDelete{this}, afterScroll{this};
    // After post, delete and refresh wrote or changed rows (not for scrolling).
    DataSetEvent afterRefresh{this};

Q_SIGNALS:
    void stateChanged();
    void dataChanged();    // a value of the current record changed (or it was posted)
    void currentChanged(); // another record became the current one
    void layoutChanged();  // rows were added, removed, reordered or the dataset opened/closed
    void fieldChanged(pel::Field *field);

protected:
    struct Row
    {
        detail::PackedValues values;
        qint64 id = 0;
        int change = -1; // index of a pending cached change (Query), -1 when none
    };

    // Subclass work. doOpen defines fields (defineField) and fills rows (appendRow).
    virtual void doOpen() = 0;
    virtual void doClose() {}
    // Fills defaults into a fresh insert buffer.
    virtual void doInitRecord(QVector<QVariant> &buffer) { Q_UNUSED(buffer); }
    // Writes a posted record; may change values (a generated key). Throws to keep the edit.
    virtual void doPost(Row &row, bool inserting, QVector<QVariant> &values, const QVector<bool> &changed)
    {
        Q_UNUSED(row); Q_UNUSED(inserting); Q_UNUSED(values); Q_UNUSED(changed);
    }
    // Deletes a record where it is stored; return false to keep the row in memory too.
    virtual void doDelete(Row &row) { Q_UNUSED(row); }
    // Called when a row leaves m_rows for good (after doDelete or a cancelled insert).
    virtual void rowRemoved(const Row &row) { Q_UNUSED(row); }

    // For subclasses: structure and rows.
    void clearFields();
    Field &defineField(const QString &name, QMetaType type, int size = 0);
    void finishFieldDefs();  // appends the calculated fields after the data fields
    int dataFieldCount() const { return m_dataFieldCount; }
    void reserveRows(qsizetype n) { m_rows.reserve(n); }
    Row &appendRow(QVector<QVariant> &&values);
    // The same from count values (padded with invalid ones up to the field count).
    Row &appendRow(const QVariant *values, qsizetype count);
    void clearRows();
    // Adds rows read after opening (a further page) at the end of the order and tells the views.
    void appendFetchedRows(std::vector<QVector<QVariant>> &&values);
    std::vector<Row> &rows() { return m_rows; }
    int rowIndexOfCurrent() const { return m_cur < 0 ? -1 : m_view.at(m_cur); }
    void rebuildView(bool keepCurrent = true);
    void setSortKeys(const QList<SortKey> &keys);
    QList<SortKey> sortKeys() const { return m_sortKeys; }
    void calculateAll();
    void calculateRow(int rowIndex);
    // Removes a row for good; viewPos is its position in the current order when known.
    void removeRowAt(int rowIndex, int viewPos = -1);
    void restoreRow(Row &&row);
    // Tells locate's hashes that rows() were changed directly.
    void invalidateLocateIndexes();
    // A removed row stays as an empty slot (id 0) until enough of them gather; skip these.
    static bool isDeadRow(const Row &row) { return row.id == 0; }
    void notifyLayout();
    void notifyCurrent();
    void notifyData();
    void setState(DataSetState state);
    void checkActive() const;
    // Parses "a;b DESC;c" into sort keys.
    QList<SortKey> parseSortFields(const QString &fields, const QStringList &descFields = {}, bool caseInsensitive = false) const;

private:
    friend class Field;
    QVariant currentValue(int fieldIndex) const;
    void setCurrentValue(Field &field, const QVariant &value);
    QVariant originalValue(int fieldIndex) const;
    void afterMove();
    void startInsert(bool atEnd);
    bool rowPassesFilter(int rowIndex) const;
    int viewPosOfRow(int rowIndex) const;
    bool rowLess(int a, int b) const;
    void sortView();
    bool placeInOrder();

    std::vector<std::unique_ptr<Field>> m_dataFields;
    std::vector<std::unique_ptr<Field>> m_calcFields; // added before open, kept across opens
    std::vector<std::unique_ptr<Field>> m_oldFields;  // reused by name when the dataset reopens
    std::vector<std::unique_ptr<Field>> m_spareFields; // declared, or missing from the last result
    std::vector<Field *> m_fields;                    // data fields, then calculated fields
    int m_dataFieldCount = 0;
    std::vector<Row> m_rows;
    detail::RowOrder m_view; // positions in m_rows in the current order
    qsizetype m_deadRows = 0;
    void compactRows();
    // Locating by value: one hash per field (and case rule), built on first use and kept up to
    // date as records are posted and removed.
    struct LocateIndex;
    mutable std::vector<std::unique_ptr<LocateIndex>> m_locateIndexes;
    mutable std::vector<std::pair<int, bool>> m_searchedOnce;
    LocateIndex *locateIndex(int field, bool caseInsensitive) const;
    void indexRowAdded(int rowIndex) const;
    void indexRowRemoved(int rowIndex) const;
    void indexRowChanged(int rowIndex, const detail::PackedValues &oldValues) const;
    int findFirst(const QList<int> &fields, const QVariantList &values, LocateOptions options) const;
    mutable std::vector<int> m_posOfRow; // view position of each row, rebuilt when the order changes
    mutable quint64 m_posOfRowVersion = ~quint64(0);
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
    bool m_modified = false;
    int m_insertRow = -1; // the placeholder row of an insert
    mutable int m_probeRow = -1; // row seen by the filter or calculation
    QVector<QPair<int, QVariant>> m_calcValues; // what the calculation of m_probeRow set so far
    qint64 m_serial = 0;
    bool m_readOnly = false;
    int m_disableCount = 0;
    ChangeSerials m_serials;
    std::vector<DataSetView *> m_views;
    void tellLayout();
    void tellData();
    void tellCurrent();
    bool m_pendingLayout = false;
    bool m_pendingCurrent = false;
    bool m_pendingData = false;
    void compileFilterText();
    std::function<bool(const DataSet &)> m_filter;
    QString m_filterText;
    bool m_filterCaseInsensitive = false;
    std::shared_ptr<FilterExpression> m_filterExpr;
    bool m_filterExprDirty = true;
    bool m_filtered = false;
    QList<SortKey> m_sortKeys;
};

} // namespace pel
