#pragma once
// A table model over a dataset for QTableView: the visible fields are the columns, their display
// labels the headers. It reads the rows the dataset holds (never a statement per row) and keeps
// the view's current row and the dataset's current record together.

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include "pelcommon_export.h"
#include "platform/DataSet.h"

namespace pel {

class PELCOMMON_EXPORT DataSetModel : public QAbstractTableModel, public DataSetView
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet = nullptr, QObject *parent = nullptr);
    ~DataSetModel() override;

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }
    // Editing through the grid posts each changed cell at once (off by default).
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // The dataset field shown in a column (-1 when none).
    int fieldIndexOfColumn(int column) const;
    int columnOfField(const QString &name) const;
    // Re-reads the list of visible fields (after changing a field's visibility or label).
    void refreshColumns();
    // The model follows the first few changes of the dataset in one turn of the event loop at
    // once and holds the ones after them until the loop turns again, so a walk or a run of
    // appends updates the view once (a user sees nothing in between anyway). This applies what
    // is held now.
    void flushPending();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // A paged dataset's further rows, read as the view scrolls to its end.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // The dataset's current record moved to this row (0-based, -1 when empty).
    void currentRowChanged(int row);

private:
    void reset();
    void onDataChanged();
    void onCurrentChanged();
    void onLayoutSignal();
    void onCurrentSignal();
    void countSyncUpdate();
    void holdUntilNextTurn();
    void endHold();
    void dataSetLayoutChanged() override;
    void dataSetDataChanged() override;
    void dataSetCurrentChanged() override;
    void dataSetGone(DataSet *dataSet) override;
    void dataSetRowsAboutToBeAppended(int first, int count) override;
    void dataSetRowsAppended() override;

    QPointer<DataSet> m_dataSet;
    bool m_appending = false;
    bool m_fetchFailed = false;
    QVector<int> m_columns;
    bool m_editable = false;
    int m_lastRow = -1;
    bool m_holding = false;
    bool m_endQueued = false;
    int m_syncInTurn = 0;
    DataSet::ChangeSerials m_heldSerials;
    bool m_pendingReset = false;
    bool m_pendingCurrent = false;
};

// A grid showing a dataset: selecting a row moves the dataset, moving the dataset selects the
// row. The mouse wheel moves one record per notch, as the suite's grids do.
class PELCOMMON_EXPORT DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_model->dataSet(); }
    DataSetModel *dataSetModel() const { return m_model; }
    // The field of the current column (nullptr when none).
    Field *selectedField() const;
    // Clicking a column title sorts by that column: ascending first, descending on the next click.
    void setTitleSort(bool on);
    // Column widths from the fields' display widths when the columns change (off by default).
    void setAutoColumnWidths(bool on)
    {
        m_autoWidths = on;
        m_sizedFor.clear();
        applyColumnWidths();
    }

protected:
    void wheelEvent(QWheelEvent *event) override;
    // Input meets the grid as the dataset stands: held updates are applied first.
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void followDataSet(int row);
    void applyColumnWidths();
    void followView(const QModelIndex &current);

    DataSetModel *m_model;
    bool m_syncing = false;
    bool m_titleSort = false;
    bool m_autoWidths = false;
    QStringList m_sizedFor;
    QString m_sortField;
    bool m_sortDescending = false;
};

} // namespace pel
