/*
 * Keeps a table view and a dataset on the same record and routes cell edits into the dataset's
 * edit buffer. The model maps a shown column to the field it really edits, and setData moves the
 * dataset to the edited row before changing it. The view follows the dataset through followDataSet
 * and leads it through followView, with m_syncing stopping the two from calling each other in a
 * circle. Column choice and pick lists are remembered by field name and reapplied after each model
 * reset. Rows count from 0 in the view and from 1 in the dataset's recNo.
 */
#include "CurrencyGrid.h"

#include <QColor>
#include <QComboBox>
#include <QHeaderView>

#include "platform/Command.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

namespace document {

// Targets are keyed by the shown field's name, so a second call for the same field replaces the
// first.
void TCurrencyGridModel::SetEditTarget(const QString &Shown, const QString &Target,
                                       std::function<QVariant(const QString &)> ToValue)
{
    m_targets.insert(Shown, {Target, std::move(ToValue)});
}

// Null means that the column edits its own field. The pointer leads into m_targets, so it must not
// be kept across a SetEditTarget call.
const TCurrencyGridModel::Target *TCurrencyGridModel::targetOf(int column) const
{
    const int f = fieldIndexOfColumn(column);
    if (!dataSet() || f < 0)
        return nullptr;
    const auto it = m_targets.constFind(dataSet()->field(f).name());
    return it == m_targets.constEnd() ? nullptr : &it.value();
}

// A dataset without a status field simply has no primary rows. The comparison is case-sensitive.
bool TCurrencyGridModel::IsPrimaryRow(int Row) const
{
    pel::DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || Row < 0 || Row >= ds->recordCount())
        return false;
    const int status = ds->fieldNames().indexOf(QStringLiteral("status"));
    return status >= 0 && ds->valueAt(Row, status).toString() == QLatin1String("primary");
}

QVariant TCurrencyGridModel::data(const QModelIndex &index, int role) const
{
    // Answered before the target lookup, because the background covers the whole row, whichever
    // field a column stands for.
    if (role == Qt::BackgroundRole)
        return m_primarySilver && IsPrimaryRow(index.row()) ? QVariant(QColor(192, 192, 192)) : QVariant();
    const Target *t = targetOf(index.column());
    pel::DataSet *ds = dataSet();
    if (!t || !ds || !ds->isActive() || index.row() >= ds->recordCount()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return pel::DataSetModel::data(index, role);
    // The column stands for another field: show that one, also while its edit is not posted.
    const int f = ds->fieldNames().indexOf(t->field);
    return f < 0 ? QVariant() : QVariant(ds->displayTextAt(index.row(), f));
}

// Read-only wins over everything. Otherwise a column with a target is made editable even if the
// base model refuses its shown field, since the edit lands in the target field.
Qt::ItemFlags TCurrencyGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = pel::DataSetModel::flags(index);
    if (m_readOnly)
        return f & ~Qt::ItemIsEditable;
    if (isEditable() && targetOf(index.column()) && dataSet() && !dataSet()->readOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

// Puts the value into the edit buffer without posting it. The result is that of RunCommand, so a
// failure inside the lambda is reported to the caller as false.
bool TCurrencyGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    pel::DataSet *ds = dataSet();
    if (role != Qt::EditRole || !index.isValid() || !ds || !isEditable() || m_readOnly || m_following)
        return false;
    return pel::RunCommand([&] {
        // Editing works on the current record, so the dataset goes there first: view row 2 is
        // recNo 3. When it is already there the move is skipped, which keeps an edit in progress
        // open while further cells are filled in.
        if (ds->recNo() != index.row() + 1)
            ds->setRecNo(index.row() + 1);
        const Target *t = targetOf(index.column());
        pel::Field &field = t ? ds->fieldByName(t->field) : ds->field(fieldIndexOfColumn(index.column()));
        ds->edit();
        // A converter takes precedence; otherwise text goes in as a string for the field to
        // interpret, and other types are set as they are.
        if (t && t->toValue)
            field.setValue(t->toValue(value.toString()));
        else if (value.typeId() == QMetaType::QString)
            field.setAsString(value.toString());
        else
            field.setValue(value);
    });
}

TCurrencyGrid::TCurrencyGrid(pel::DataSet &DataSet, QWidget *parent)
    : QTableView(parent), m_dataSet(DataSet), m_model(new TCurrencyGridModel(&DataSet, this))
{
    m_model->setEditable(true);
    // setModel creates the selection model, so the currentChanged connection below has to come
    // after it.
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    connect(m_model, &pel::DataSetModel::currentRowChanged, this, &TCurrencyGrid::followDataSet);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { followView(current); });
    // A dataset that is already open may send no signal, so its current record is selected here;
    // recNo 1 becomes row 0.
    if (m_dataSet.isActive())
        followDataSet(m_dataSet.recNo() - 1);
}

void TCurrencyGrid::ShowColumns(const QStringList &Fields)
{
    m_shown = Fields;
    applyColumns();
}

void TCurrencyGrid::applyColumns()
{
    if (m_shown.isEmpty())
        return;
    // The dataset's fields belong to the data module and other forms: only this grid's columns
    // are hidden and ordered.
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int f = m_model->fieldIndexOfColumn(c);
        setColumnHidden(c, f < 0 || !m_shown.contains(m_dataSet.field(f).name()));
    }
    // Sections are placed from left to right, so later moves leave earlier positions alone. With
    // columns A, B, C and the wish C, A, moving C to 0 gives C, A, B, and A is already at 1.
    // Fields the dataset lacks are skipped.
    for (int want = 0; want < m_shown.size(); ++want) {
        const int column = m_model->columnOfField(m_shown.at(want));
        if (column >= 0)
            h->moveSection(h->visualIndex(column), want);
    }
    for (auto it = m_pickLists.constBegin(); it != m_pickLists.constEnd(); ++it)
        if (const int column = m_model->columnOfField(it.key()); column >= 0)
            setItemDelegateForColumn(column, it.value());
}

// The grid owns the delegate as its parent. The list is installed by applyColumns, which does
// nothing until ShowColumns has named some fields.
void TCurrencyGrid::SetPickList(const QString &Field, const QStringList &Items)
{
    m_pickLists.insert(Field, new TPickListDelegate(Items, this));
    applyColumns();
}

// The model refuses the edits, and the view also stops opening editors.
void TCurrencyGrid::SetReadOnly(bool ReadOnly)
{
    m_model->SetReadOnly(ReadOnly);
    setEditTriggers(ReadOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

// Selects the given row while keeping the user's column, or the first visible position when there
// is no current cell. Rows out of range, such as -1 for no record, leave the selection as it is.
void TCurrencyGrid::followDataSet(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
        const QModelIndex idx = m_model->index(row, std::max(0, column));
        // Changing the current cell makes Qt commit an open editor through setData, so the flag
        // must surround exactly this call.
        m_model->SetFollowing(true);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_model->SetFollowing(false);
        scrollTo(idx);
    }
    m_syncing = false;
}

// Does nothing when the dataset is already on that row, which also avoids a needless post.
void TCurrencyGrid::followView(const QModelIndex &current)
{
    if (m_syncing || !current.isValid() || !m_dataSet.isActive() || m_dataSet.recNo() == current.row() + 1)
        return;
    m_syncing = true;
    // Leaving a record posts its edit; a refused post keeps the user on that record.
    const bool moved = pel::RunCommand([&] { m_dataSet.setRecNo(current.row() + 1); });
    // Cleared before the way back, as followDataSet would otherwise return at once. If leaving
    // recNo 3 is refused, the selection returns to row 2.
    m_syncing = false;
    if (!moved)
        followDataSet(m_dataSet.recNo() - 1);
}

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("PickList"));
    box->addItems(m_items);
    return box;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // findText gives -1 for text not in the list, which max turns into the first item.
    box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::DisplayRole).toString())));
}

// Goes through the model's setData, so the column's target field and converter apply to a picked
// item as to typed text.
void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

} // namespace document
