#pragma once
// The list-view frame every module's viewer shows in the console's right panel: a tool bar with
// "Kolone" and "Filter", the grid DBG over the module's main dataset, record navigation actions,
// and the column layout kept between sessions.
//
// Column widths and visibility live in the local settings file (section = the frame's class
// name, keys ColWidths, ColVisibility, ColWidthsLoads); the column order and titles in the
// layout file "<data source>.cfg" beside the settings, loaded by the first open instance and
// saved by the last. Subclasses declare Q_OBJECT, add their actions with AddAction, give the
// grid its dataset (SetDataSet) and call FormCreate last in their constructor.

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "pelcommon_export.h"
#include "platform/DataSetModel.h"

class QAction;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;

class PELCOMMON_EXPORT TCustomViewerForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomViewerForm(QWidget *parent = nullptr);
    ~TCustomViewerForm() override;

    // Loads the column layout, disables the commands and makes the grid sortable.
    void FormCreate();
    // The class name without namespaces (the settings section).
    QString ClassName() const;

    // The grid's dataset; DataSourceName names the layout file (default: the dataset's name).
    void SetDataSet(pel::DataSet *DataSet, const QString &DataSourceName = {});
    pel::DataSet *DataSet() const;
    QString DataSourceName() const { return m_dataSourceName; }
    QString LayoutFileName() const;

    // Every action of the frame (base and subclass), in the order added.
    QList<QAction *> ActionList() const { return m_actions; }
    // Adds a subclass action to the frame (and, with ToolButton, to ActionTB).
    void AddAction(QAction *Action, bool ToolButton = false);
    // The same, with the action's work run as a command (pel::RunCommand): a delete the user
    // declines ends quietly, other failures are shown.
    void AddAction(QAction *Action, const std::function<void()> &Execute, bool ToolButton = false);
    void EnableCommands();
    void DisableCommands();

    QString GetColWidths() const;
    void SetColWidths(const QString &Widths);
    QString GetColVisibility() const;
    void SetColVisibility(const QString &Visibility);
    void LoadColWidths();
    void SaveColWidths();
    void LoadColVisibility();
    void SaveColVisibility();

    // A double click on a data row; modules open the record here (run as a command, see
    // pel::RunCommand).
    virtual void DBGDblClick();
    // A double click on a title: the column takes the width of its widest visible text + 4.
    void TitleDblClick(int Column);

    void ColumnsVisibilityExecute();
    void DataSetFilterExecute();

    QToolBar *ActionTB = nullptr;
    QToolButton *ColumnsTB = nullptr;
    QToolButton *FilterTB = nullptr;
    QWidget *CenterPanel = nullptr;
    pel::DataGrid *DBG = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *ColumnsVisibility = nullptr;
    QAction *DataSetFilter = nullptr;
    QAction *ItemFirst = nullptr;
    QAction *ItemNext = nullptr;
    QAction *ItemPrevious = nullptr;
    QAction *ItemLast = nullptr;

protected:
    // Moves the grid's columns so the named fields stand first, in Order; names the dataset does
    // not have are skipped, the other columns follow in their present order.
    void MoveColumnsToOrder(const QStringList &Order);

private:
    void CaptureLayout();
    void ApplyLayout();
    bool LoadLayoutFile();
    void SaveLayoutFile();
    void UpdateFilterCheck();
    struct Private;
    std::unique_ptr<Private> d;
    QList<QAction *> m_actions;
    QString m_dataSourceName;
};

// Sorting by a click on a column title: ascending, then descending on the next click of the
// same column. One program-wide instance.
class PELCOMMON_EXPORT TGridSorter : public QObject
{
    Q_OBJECT
public:
    static TGridSorter &instance();
    void AddGrid(QTableView *Grid);
    // The sort a click on Column gives ("field asc" / "field desc"); empty when the column has no
    // field. Applies it to the grid's dataset.
    QString SortByColumn(QTableView *Grid, int Column);
};

// The program-wide sorter.
PELCOMMON_EXPORT TGridSorter &GridSorter();

// The dataset filter dialog over a grid's dataset; answers whether a filter was applied.
PELCOMMON_EXPORT bool FilterField(QTableView *Grid);
// "Izaberite vidljive kolone": true when the columns' visibility was set from the ticks.
PELCOMMON_EXPORT bool CustimizeGrid(QTableView *Grid);

namespace pel {
// The dataset model behind a grid, nullptr when it shows something else.
PELCOMMON_EXPORT DataSetModel *gridModel(QTableView *grid);
// The field behind a grid column (logical index), nullptr when none.
PELCOMMON_EXPORT Field *gridField(QTableView *grid, int column);
} // namespace pel
