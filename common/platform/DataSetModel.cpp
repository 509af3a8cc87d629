/*
 * Puts a dataset's records into a Qt table view and keeps the grid's current row and the dataset's
 * current record in step, in both directions. The dataset calls the model's callbacks, which
 * update the view at once or, while the model holds, do nothing and leave flushPending to find the
 * difference from change counts. A move of the dataset reaches the grid as currentRowChanged and
 * followDataSet; a selection goes back through followView, and m_syncing keeps the two from
 * answering each other. Cell contents are read from the dataset on request, with m_columns,
 * rebuilt at each reset, mapping view columns to field indexes.
 */
#include "platform/DataSetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWheelEvent>

#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace pel {

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

// Unregisters from the dataset so it does not call a destroyed view. The QPointer is null if the
// dataset went first.
DataSetModel::~DataSetModel()
{
    if (m_dataSet)
        m_dataSet->removeView(this);
}

void DataSetModel::dataSetGone(DataSet *dataSet)
{
    if (dataSet != m_dataSet.data())
        return;
    m_dataSet.clear(); // it is leaving: nothing to tell it
    setDataSet(nullptr);
}

// A signal that arrives during a hold is dropped, not queued: flushPending notices it because the
// layout count differs from the one saved when the hold began.
void DataSetModel::dataSetLayoutChanged()
{
    if (!m_holding)
        onLayoutSignal();
}

// Data changes do not go through countSyncUpdate, so they never start a hold themselves; they are
// only skipped during one.
void DataSetModel::dataSetDataChanged()
{
    if (!m_holding)
        onDataChanged();
}

void DataSetModel::dataSetCurrentChanged()
{
    if (!m_holding)
        onCurrentSignal();
}

void DataSetModel::dataSetRowsAboutToBeAppended(int first, int count)
{
    // Held or awaiting a reset: the change counts tell the model later.
    if (m_holding || m_pendingReset || count <= 0)
        return;
    m_appending = true;
    // Qt takes the last row inclusively: 50 rows appended at row 100 are announced as 100 to 149.
    beginInsertRows(QModelIndex(), first, first + count - 1);
}

// Qt needs each endInsertRows to match a beginInsertRows, so this does nothing unless the
// announcement before it was passed on. m_appending remembers that, even if the hold state changes
// in between.
void DataSetModel::dataSetRowsAppended()
{
    if (!m_appending)
        return;
    m_appending = false;
    endInsertRows();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_fetchFailed && m_dataSet && m_dataSet->isActive() && m_dataSet->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        m_dataSet->fetchMore();
    } catch (const Error &e) {
        // The view asks while it paints or scrolls: the message waits for the event loop, and
        // the view stops asking until the dataset opens again.
        m_fetchFailed = true;
        // The text is copied because the exception no longer exists when the queued call runs.
        // With this as the context object, Qt drops the call if the model is destroyed first.
        const QString text = e.message();
        QMetaObject::invokeMethod(this, [text] { MessageDlg(text, MessageKind::Error, Ok); }, Qt::QueuedConnection);
    }
}

// Swaps the dataset within one model reset, and discards any hold or pending update, since those
// described the old dataset. It emits no currentRowChanged; DataGrid::setDataSet positions the
// grid itself afterwards.
void DataSetModel::setDataSet(DataSet *dataSet)
{
    m_holding = false;
    if (m_dataSet)
        m_dataSet->removeView(this);
    beginResetModel();
    m_dataSet = dataSet;
    m_pendingReset = m_pendingCurrent = false;
    m_columns.clear();
    if (m_dataSet) {
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            if (m_dataSet->field(i).isVisible())
                m_columns << i;
        m_dataSet->addView(this);
    }
    endResetModel();
}

void DataSetModel::refreshColumns()
{
    reset();
}

void DataSetModel::onLayoutSignal()
{
    if (m_holding) {
        m_pendingReset = true;
        return;
    }
    reset();
    countSyncUpdate();
}

void DataSetModel::onCurrentSignal()
{
    if (m_holding) {
        m_pendingCurrent = true;
        return;
    }
    onCurrentChanged();
    countSyncUpdate();
}

// Callers update the view first and count afterwards, so the eighth change in a turn is still
// shown and the ninth is the first to be held. The first change queues endHold, and m_endQueued
// keeps a second one from being queued before it has run.
void DataSetModel::countSyncUpdate()
{
    // A few changes in one turn (a command, a test's steps) are followed one by one; a loop
    // that goes on is held after them.
    if (++m_syncInTurn == 1 && !m_endQueued) {
        m_endQueued = true;
        QMetaObject::invokeMethod(this, &DataSetModel::endHold, Qt::QueuedConnection);
    }
    if (m_syncInTurn >= 8)
        holdUntilNextTurn();
}

void DataSetModel::holdUntilNextTurn()
{
    if (m_holding || !m_dataSet)
        return;
    // Meanwhile the model ignores what the dataset tells it and later finds from the dataset's
    // change counts what happened. Other listeners of the dataset are not affected.
    m_holding = true;
    // The counts are saved as the hold starts, so that flushPending sees only what happened after
    // the last change the view followed.
    m_heldSerials = m_dataSet->changeSerials();
}

// Runs from the event loop. The counter is cleared before flushing, so the next turn again has its
// full number of changes followed at once.
void DataSetModel::endHold()
{
    m_endQueued = false;
    m_syncInTurn = 0;
    flushPending();
}

// Ends the hold but leaves m_syncInTurn alone. When called early in a turn that already reached
// eight, the next layout or current change is therefore followed and the hold starts again
// straight after it.
void DataSetModel::flushPending()
{
    if (m_holding) {
        m_holding = false;
        if (m_dataSet) {
            const DataSet::ChangeSerials now = m_dataSet->changeSerials();
            m_pendingReset = m_pendingReset || now.layout != m_heldSerials.layout;
            m_pendingCurrent = m_pendingCurrent || now.current != m_heldSerials.current;
            // The counts tell that data changed but not where, so all cells are announced: 50 rows
            // and 3 columns give (0,0) to (49,2). A pending reset makes this needless, as the view
            // then reads everything again.
            if (now.data != m_heldSerials.data && !m_pendingReset && rowCount() > 0 && !m_columns.isEmpty())
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, static_cast<int>(m_columns.size()) - 1));
        }
    }
    if (m_pendingReset) {
        // The pending move is dropped along with the reset because reset itself ends by reporting
        // the current row.
        m_pendingReset = m_pendingCurrent = false;
        reset();
    } else if (m_pendingCurrent) {
        m_pendingCurrent = false;
        onCurrentChanged();
    }
}

void DataSetModel::reset()
{
    m_pendingReset = m_pendingCurrent = false;
    // Lets the view ask for further rows again after an earlier fetch failed.
    m_fetchFailed = false;
    beginResetModel();
    m_columns.clear();
    if (m_dataSet)
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            if (m_dataSet->field(i).isVisible())
                m_columns << i;
    endResetModel();
    // A reset makes the view lose its current index, so the remembered row is forgotten to have
    // the row reported again even if the record did not move. This comes after endResetModel,
    // because followDataSet needs the new rows and columns in place.
    m_lastRow = -1;
    onCurrentChanged();
}

// Announces only the current record's row. Record numbers start at 1 and rows at 0, so record 1 is
// row 0; with no current record the row falls below 0 and nothing is sent.
void DataSetModel::onDataChanged()
{
    if (!m_dataSet || m_columns.isEmpty() || m_pendingReset)
        return;
    const int row = m_dataSet->recNo() - 1;
    if (row < 0 || row >= rowCount())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
}

// Emits only when the row differs from the last one reported, so repeated signals for the same
// record do not disturb the view. A closed or absent dataset counts as row -1.
void DataSetModel::onCurrentChanged()
{
    const int row = m_dataSet && m_dataSet->isActive() ? m_dataSet->recNo() - 1 : -1;
    if (row == m_lastRow)
        return;
    m_lastRow = row;
    Q_EMIT currentRowChanged(row);
}

// With four fields of which field 1 is hidden, m_columns is 0, 2, 3: column 1 gives field 2, and
// column 3 gives -1.
int DataSetModel::fieldIndexOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

int DataSetModel::columnOfField(const QString &name) const
{
    if (!m_dataSet)
        return -1;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_dataSet->field(m_columns.at(c)).name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent, which is a cell, has no child rows.
    if (parent.isValid() || !m_dataSet || !m_dataSet->isActive())
        return 0;
    return m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet || index.column() >= m_columns.size())
        return {};
    const int f = m_columns.at(index.column());
    // While controls are disabled the view may paint from an older layout; never read past it.
    if (!m_dataSet->isActive() || f >= m_dataSet->fieldCount() || index.row() >= m_dataSet->recordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        try {
            return m_dataSet->displayTextAt(index.row(), f);
        } catch (const Error &) {
            return {}; // a text handler's failure must not escape into the paint event
        }
    case Qt::EditRole: {
        // Decimal numbers are edited as text in the display format (decimal comma), so an editor
        // never cuts their decimals.
        const QVariant v = m_dataSet->valueAt(index.row(), f);
        // The text made here comes back to setData as a string and goes through setAsString. A
        // null value skips the conversion, so it is not turned into a number.
        if (m_dataSet->field(f).isFloat() && !isNullValue(v))
            return FloatToStr(v.toDouble());
        return v;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_dataSet->field(f).alignment());
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and columns outside the current layout fall back to Qt's default header.
    if (orientation == Qt::Vertical || !m_dataSet || section < 0 || section >= m_columns.size()
        || m_columns.at(section) >= m_dataSet->fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_dataSet->field(m_columns.at(section)).displayLabel();
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editing needs the model switched to editable, a dataset that is not read-only, and a field
    // that is neither read-only nor calculated.
    if (m_editable && index.isValid() && m_dataSet && !m_dataSet->readOnly() && index.column() < m_columns.size()
        && m_columns.at(index.column()) < m_dataSet->fieldCount()) {
        const Field &field = m_dataSet->field(m_columns.at(index.column()));
        if (!field.isReadOnly() && !field.isCalculated())
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_dataSet || !m_editable)
        return false;
    // Called from the view's event handling: a refused value is reported, never thrown through Qt.
    return RunCommand([&] {
        // edit and post work on the current record, so the dataset must first move to the row
        // being edited.
        m_dataSet->setRecNo(index.row() + 1);
        Field &field = m_dataSet->field(m_columns.at(index.column()));
        m_dataSet->edit();
        try {
            if (value.typeId() == QMetaType::QString)
                field.setAsString(value.toString());
            else
                field.setValue(value);
            m_dataSet->post();
        } catch (...) {
            // Drops the half-made edit, so that a refused value does not leave the record in edit
            // state, then passes the error on to RunCommand.
            m_dataSet->cancel();
            throw;
        }
    });
}

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetModel(nullptr, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    connect(m_model, &DataSetModel::currentRowChanged, this, &DataGrid::followDataSet);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnWidths);
    // Must follow setModel, which gives the view the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) { followView(current); });
}

void DataGrid::setDataSet(DataSet *dataSet)
{
    m_model->setDataSet(dataSet);
    // Forgetting the sized columns forces new widths even if the new dataset has fields of the
    // same names.
    m_sizedFor.clear();
    applyColumnWidths();
    if (dataSet && dataSet->isActive())
        followDataSet(dataSet->recNo() - 1);
}

void DataGrid::applyColumnWidths()
{
    DataSet *ds = dataSet();
    if (!m_autoWidths || !ds)
        return;
    // Widths follow the fields' display widths once per set of columns; a user's resizing
    // afterwards stays.
    QStringList names;
    for (int c = 0; c < m_model->columnCount(); ++c)
        names << ds->field(m_model->fieldIndexOfColumn(c)).name();
    // Resets also come when the columns are unchanged; comparing the field names in order keeps
    // those from undoing the user's widths.
    if (names == m_sizedFor)
        return;
    m_sizedFor = names;
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const Field &f = ds->field(m_model->fieldIndexOfColumn(c));
        const int title = fontMetrics().horizontalAdvance(f.displayLabel()) + 16;
        // With 7-pixel characters, a display width of 10 gives 80 pixels; a title 90 pixels wide
        // needs 106 and wins. The result stays between 40 and 400.
        setColumnWidth(c, std::clamp(std::max(f.displayWidth() * charWidth + 10, title), 40, 400));
    }
}

Field *DataGrid::selectedField() const
{
    // Without a current cell the column is -1, which maps to field -1 and so to nullptr.
    const int f = m_model->fieldIndexOfColumn(currentIndex().column());
    return f >= 0 && dataSet() ? &dataSet()->field(f) : nullptr;
}

void DataGrid::setTitleSort(bool on)
{
    if (on == m_titleSort)
        return;
    m_titleSort = on;
    horizontalHeader()->setSectionsClickable(on);
    horizontalHeader()->setSortIndicatorShown(on);
    if (!on)
        return;
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, Command([this](int column) {
        DataSet *ds = dataSet();
        const int f = m_model->fieldIndexOfColumn(column);
        if (!m_titleSort || !ds || !ds->isActive() || f < 0)
            return;
        const QString name = ds->field(f).name();
        // A second click on the same column turns the order round; a click on another column
        // starts ascending again.
        m_sortDescending = name == m_sortField ? !m_sortDescending : false;
        m_sortField = name;
        ds->sortByField(name, m_sortDescending);
        // Set explicitly so that the arrow agrees with the order just given to the dataset.
        horizontalHeader()->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }));
}

// Selects the dataset's row. Setting the current index fires currentChanged, and m_syncing makes
// followView ignore it instead of moving the dataset again. A row out of range, such as -1, leaves
// the selection alone.
void DataGrid::followDataSet(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        // Keeps the user's column while the row moves; after a reset there is no current cell, so
        // column 0 is taken.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex idx = m_model->index(row, std::max(0, column));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    m_syncing = false;
}

void DataGrid::followView(const QModelIndex &current)
{
    if (m_syncing || !current.isValid() || !dataSet() || !dataSet()->isActive())
        return;
    // While the dataset moves, its own report of the new row must not come back into
    // followDataSet.
    m_syncing = true;
    const bool moved = RunCommand([&] { dataSet()->setRecNo(current.row() + 1); });
    // Cleared before the step back below, since followDataSet returns at once while it is set.
    // That call is direct because the model reports a row only when it has changed.
    m_syncing = false;
    // Leaving a record posts its edit; a refused post keeps the user on that record.
    if (!moved)
        followDataSet(dataSet()->recNo() - 1);
}

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress: case QEvent::ShortcutOverride: case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: case QEvent::FocusIn:
        return true;
    default:
        return false;
    }
}

} // namespace

// Key and focus events arrive here, while mouse and wheel events reach the viewport, so both
// handlers flush. Flushing comes first so that the input acts on the rows and current record the
// dataset has now.
bool DataGrid::event(QEvent *event)
{
    if (isInput(event->type()))
        m_model->flushPending();
    return QTableView::event(event);
}

bool DataGrid::viewportEvent(QEvent *event)
{
    if (isInput(event->type()))
        m_model->flushPending();
    return QTableView::viewportEvent(event);
}

void DataGrid::wheelEvent(QWheelEvent *event)
{
    DataSet *ds = dataSet();
    // A purely horizontal scroll, or a grid without an open dataset, keeps Qt's normal scrolling.
    if (!ds || !ds->isActive() || event->angleDelta().y() == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    RunCommand([&] {
        // Only the sign of the delta counts: 120 and 240 both move one record back.
        if (event->angleDelta().y() > 0)
            ds->prior();
        else
            ds->next();
    });
    // Each notch shows at once, however quickly they come.
    m_model->flushPending();
    // Accepted even if the move was refused, so the wheel does not also scroll a parent widget.
    event->accept();
}

} // namespace pel
