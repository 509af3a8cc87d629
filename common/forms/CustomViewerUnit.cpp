/*
 * Shows a dataset in a grid with navigation, filter and column commands, and keeps the column
 * layout across model resets and program runs. Private holds the layout by visual position:
 * CaptureLayout reads it from the header, ApplyLayout writes it back, and the applying flag keeps
 * the second from triggering the first. SetDataSet should precede FormCreate, because the data
 * source name selects the layout file that FormCreate loads. The destructor saves widths once
 * FormCreate has run. The functions after the class sort, filter and hide columns of a given grid.
 */
#include "forms/CustomViewerUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/CustomizeColumnsUnit.h"
#include "forms/FilterUnit.h"
#include "forms/FormSettings.h"
#include "forms/RunCommand.h"
#include "forms/WheelToKeys.h"
#include "platform/AtomicFile.h"
#include "platform/DataSet.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace pel {

// Answers null both for a missing grid and for one with another kind of model, so callers need a
// single test.
DataSetModel *gridModel(QTableView *grid)
{
    return grid ? qobject_cast<DataSetModel *>(grid->model()) : nullptr;
}

// The column is a logical index, which can differ from the dataset's field index, so the model
// translates it. A column without a valid field gives null.
Field *gridField(QTableView *grid, int column)
{
    DataSetModel *model = gridModel(grid);
    if (!model || !model->dataSet())
        return nullptr;
    const int index = model->fieldIndexOfColumn(column);
    if (index < 0 || index >= model->dataSet()->fieldCount())
        return nullptr;
    return &model->dataSet()->field(index);
}

} // namespace pel

namespace {

// Delphi's StrToBoolDef(s, True): true/false in any case, or a number (0 is false).
bool toBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that is neither word nor a number counts as true, so an unreadable entry shows its
    // column: "0" gives false, "-1" and "x" give true.
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n != 0 : true;
}

QString settingsFolder()
{
    return QFileInfo(pel::formSettingsPath()).absolutePath();
}

} // namespace

struct TCustomViewerForm::Private
{
    pel::WheelToKeys::Holder wheel;
    // The layout in visual order, kept while the dataset is closed and re-applied whenever the
    // grid's columns come back (the model resets on open and refresh).
    QList<int> widths;
    // Shares its index with widths: entry i describes the column at visual place i, not logical
    // column i.
    QList<bool> visibility;
    QStringList order;              // field names in visual order (from the layout file or moves)
    QMap<QString, QString> titles;  // field name -> title from the layout file
    // Set while the code itself changes the header, so that CaptureLayout ignores the signals this
    // raises.
    bool applying = false;
    // Set at the end of FormCreate; until then the destructor saves nothing.
    bool created = false;
    QString className;
    // The link to the current dataset's layoutChanged signal, cut when another dataset is set.
    QMetaObject::Connection layoutConnection;
};

TCustomViewerForm::TCustomViewerForm(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("CustomViewerForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ActionTB = new QToolBar(this);
    ActionTB->setObjectName(QStringLiteral("ActionTB"));
    ActionTB->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ActionTB->setIconSize(QSize(16, 16));
    layout->addWidget(ActionTB);

    CenterPanel = new QWidget(this);
    CenterPanel->setObjectName(QStringLiteral("CenterPanel"));
    auto *center = new QVBoxLayout(CenterPanel);
    center->setContentsMargins(0, 0, 0, 0);
    DBG = new pel::DataGrid(CenterPanel);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->horizontalHeader()->setSectionsMovable(true);
    DBG->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBG->horizontalHeader()->setHighlightSections(false);
    DBG->verticalHeader()->setDefaultSectionSize(DBG->fontMetrics().height() + 4);
    // Makes the grid emit customContextMenuRequested instead of handling the menu event itself.
    DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    center->addWidget(DBG);
    layout->addWidget(CenterPanel, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));

    const auto makeAction = [this](const QString &name, const QString &caption, const QKeySequence &shortcut) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        // Registering the action with the frame makes its shortcut work without a tool button and
        // puts it under EnableCommands and DisableCommands.
        AddAction(a);
        return a;
    };
    ColumnsVisibility = makeAction(QStringLiteral("ColumnsVisibility"), QStringLiteral("Kolone"),
                                   QKeySequence(Qt::CTRL | Qt::Key_L));
    ColumnsVisibility->setToolTip(QStringLiteral("Postavi vidljive kolone"));
    ColumnsVisibility->setStatusTip(QStringLiteral("Postavi vidljive kolone"));
    ColumnsVisibility->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    DataSetFilter = makeAction(QStringLiteral("DataSetFilter"), QStringLiteral("Filter"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // Qt flips the check mark before triggered is emitted, so DataSetFilterExecute ends with
    // UpdateFilterCheck to show the dataset's real state.
    DataSetFilter->setCheckable(true);
    DataSetFilter->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ItemFirst = makeAction(QStringLiteral("ItemFirst"), QStringLiteral("Prvi zapis"),
                           QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    ItemNext = makeAction(QStringLiteral("ItemNext"), QStringLiteral("Sledeći zapis"),
                          QKeySequence(Qt::CTRL | Qt::Key_Down));
    ItemPrevious = makeAction(QStringLiteral("ItemPrevious"), QStringLiteral("Prethodni zapis"),
                              QKeySequence(Qt::CTRL | Qt::Key_Up));
    ItemLast = makeAction(QStringLiteral("ItemLast"), QStringLiteral("Poslednji zapis"),
                          QKeySequence(Qt::CTRL | Qt::Key_PageDown));

    ActionTB->addAction(ColumnsVisibility);
    ActionTB->addAction(DataSetFilter);
    ActionTB->addSeparator();
    // The tool bar creates a button when an action is added to it, so the lookup has to follow the
    // addAction calls.
    ColumnsTB = qobject_cast<QToolButton *>(ActionTB->widgetForAction(ColumnsVisibility));
    FilterTB = qobject_cast<QToolButton *>(ActionTB->widgetForAction(DataSetFilter));
    for (QToolButton *b : {ColumnsTB, FilterTB}) {
        if (b)
            b->setMinimumSize(47, 36);
    }
    if (ColumnsTB)
        ColumnsTB->setObjectName(QStringLiteral("ColumnsTB"));
    if (FilterTB)
        FilterTB->setObjectName(QStringLiteral("FilterTB"));

    connect(ColumnsVisibility, &QAction::triggered, this, [this] { pel::RunCommand([this] { ColumnsVisibilityExecute(); }); });
    connect(DataSetFilter, &QAction::triggered, this, [this] { pel::RunCommand([this] { DataSetFilterExecute(); }); });
    // Moving off a record posts its edit, which the data module may refuse.
    connect(ItemFirst, &QAction::triggered, this, [this] {
        pel::RunCommand([this] {
            // First and previous need a record number above 1, next and last one below the record
            // count. At either end nothing moves, so no pending edit is posted either.
            if (pel::DataSet *ds = DataSet(); ds && ds->isActive() && ds->recNo() > 1)
                ds->first();
        });
    });
    connect(ItemPrevious, &QAction::triggered, this, [this] {
        pel::RunCommand([this] {
            if (pel::DataSet *ds = DataSet(); ds && ds->isActive() && ds->recNo() > 1)
                ds->prior();
        });
    });
    connect(ItemNext, &QAction::triggered, this, [this] {
        pel::RunCommand([this] {
            if (pel::DataSet *ds = DataSet(); ds && ds->isActive() && ds->recNo() < ds->recordCount())
                ds->next();
        });
    });
    connect(ItemLast, &QAction::triggered, this, [this] {
        pel::RunCommand([this] {
            if (pel::DataSet *ds = DataSet(); ds && ds->isActive() && ds->recNo() < ds->recordCount())
                ds->last();
        });
    });

    QHeaderView *header = DBG->horizontalHeader();
    connect(header, &QHeaderView::sectionDoubleClicked, this, pel::Command([this](int logical) { TitleDblClick(logical); }));
    // Modules open (and may delete) the record here: a declined delete stays quiet.
    connect(DBG, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &) { pel::RunCommand([this] { DBGDblClick(); }); });
    // Resizing and moving by the user land in the kept layout at once, so it is current whenever
    // the columns disappear.
    connect(header, &QHeaderView::sectionResized, this, [this] { CaptureLayout(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { CaptureLayout(); });
    // For a scroll area the position is given in viewport coordinates, so the viewport does the
    // mapping. An empty menu is not opened.
    connect(DBG, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!PopupMenu->actions().isEmpty())
            PopupMenu->popup(DBG->viewport()->mapToGlobal(pos));
    });
    pel::DataSetModel *model = DBG->dataSetModel();
    // Just before a reset the header still has its columns, which is the last chance to read them;
    // modelReset then puts the layout back on the new ones.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { CaptureLayout(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        ApplyLayout();
        UpdateFilterCheck();
    });
}

TCustomViewerForm::~TCustomViewerForm()
{
    // A frame that did not finish FormCreate has no loaded layout to save, and saving would lower
    // a load count it may not have raised.
    if (d->created) {
        try {
            SaveColWidths();
        } catch (const std::exception &) {
            // A settings file that cannot be written must not take the program down on close.
        }
    }
}

QString TCustomViewerForm::ClassName() const
{
    // Fixed at FormCreate: while the frame is destroyed it no longer knows its subclass.
    if (!d->className.isEmpty())
        return d->className;
    const QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype at = name.lastIndexOf(QLatin1String("::"));
    return at < 0 ? name : name.mid(at + 2);
}

void TCustomViewerForm::SetDataSet(pel::DataSet *DataSet, const QString &DataSourceName)
{
    DBG->setDataSet(DataSet);
    m_dataSourceName = DataSourceName;
    // The dataset's object name stands in for a missing source name. If that is empty too,
    // LayoutFileName answers an empty path and no layout file is used.
    if (m_dataSourceName.isEmpty() && DataSet)
        m_dataSourceName = DataSet->objectName();
    // Otherwise the previous dataset would go on updating this frame's filter mark.
    disconnect(d->layoutConnection);
    if (DataSet)
        d->layoutConnection = connect(DataSet, &pel::DataSet::layoutChanged, this, [this] { UpdateFilterCheck(); });
}

pel::DataSet *TCustomViewerForm::DataSet() const
{
    return DBG->dataSet();
}

// A source named "Items" gives Items.cfg beside the settings file. Viewers of different classes
// with the same source name share that file.
QString TCustomViewerForm::LayoutFileName() const
{
    if (m_dataSourceName.isEmpty())
        return {};
    return QDir(settingsFolder()).filePath(m_dataSourceName + QStringLiteral(".cfg"));
}

void TCustomViewerForm::FormCreate()
{
    // Cleared first, since ClassName would otherwise return the kept name instead of asking the
    // meta-object.
    d->className.clear();
    d->className = ClassName();
    // Widths come before visibility: loading them may also read the column order from the layout
    // file, and the visibility list is applied by visual place.
    LoadColWidths();
    LoadColVisibility();
    // Disables the actions added so far; they stay so until EnableCommands is called.
    DisableCommands();
    GridSorter().AddGrid(DBG);
    d->created = true;
}

void TCustomViewerForm::AddAction(QAction *Action, bool ToolButton)
{
    // A repeated action is skipped, so it cannot get a second tool button.
    if (!Action || m_actions.contains(Action))
        return;
    m_actions.append(Action);
    addAction(Action);
    if (ToolButton) {
        ActionTB->addAction(Action);
        if (QWidget *w = ActionTB->widgetForAction(Action))
            w->setMinimumSize(47, 36);
    }
}

void TCustomViewerForm::AddAction(QAction *Action, const std::function<void()> &Execute, bool ToolButton)
{
    if (!Action)
        return;
    AddAction(Action, ToolButton);
    // This connection is made on each call, even for an action already known. Call it once per
    // action, or one trigger runs Execute several times.
    connect(Action, &QAction::triggered, this, [Execute] { pel::RunCommand(Execute); });
}

void TCustomViewerForm::EnableCommands()
{
    for (QAction *a : std::as_const(m_actions))
        a->setEnabled(true);
}

void TCustomViewerForm::DisableCommands()
{
    for (QAction *a : std::as_const(m_actions))
        a->setEnabled(false);
}

// --- column layout ---------------------------------------------------------------------------

void TCustomViewerForm::CaptureLayout()
{
    // ApplyLayout moves and resizes sections one at a time, and the signals from each step would
    // otherwise store a half-applied layout over the one being applied.
    if (d->applying)
        return;
    QHeaderView *header = DBG->horizontalHeader();
    const int n = header->count();
    // A closed dataset has no columns; returning here keeps the last layout for the next open.
    if (n == 0)
        return;
    const QList<int> previous = d->widths;
    d->widths.clear();
    d->visibility.clear();
    d->order.clear();
    for (int visual = 0; visual < n; ++visual) {
        const int logical = header->logicalIndex(visual);
        const bool hidden = header->isSectionHidden(logical);
        d->visibility.append(!hidden);
        // A hidden section reports 0; keep the width it had so that showing it restores it.
        int size = header->sectionSize(logical);
        // Falls back first to the width last kept at the same visual place, then to the header's
        // default. With 80,120 kept and the second column hidden, its entry stays 120.
        if (hidden || size <= 0)
            size = visual < previous.size() && previous.at(visual) > 0 ? previous.at(visual) : header->defaultSectionSize();
        d->widths.append(size);
        // A column without a field gets an empty name, so that order, widths and visibility keep
        // equal lengths. ApplyLayout skips such names.
        const pel::Field *f = pel::gridField(DBG, logical);
        d->order.append(f ? f->name() : QString());
    }
}

void TCustomViewerForm::ApplyLayout()
{
    QHeaderView *header = DBG->horizontalHeader();
    const int n = header->count();
    if (n == 0)
        return;
    d->applying = true;
    pel::DataSetModel *model = DBG->dataSetModel();
    // Order: move each named field's column to its place.
    int place = 0;
    for (const QString &name : std::as_const(d->order)) {
        if (name.isEmpty())
            continue;
        // A field missing from the grid is passed over without using up a place: with order A, X,
        // B and no X, A goes to 0 and B to 1.
        const int column = model->columnOfField(name);
        if (column < 0)
            continue;
        const int from = header->visualIndex(column);
        if (from != place)
            header->moveSection(from, place);
        ++place;
    }
    // Widths and visibility are kept by visual place, so this loop has to follow the moves.
    // Columns beyond the end of a list keep the state they have.
    for (int visual = 0; visual < n; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (visual < d->widths.size())
            header->resizeSection(logical, d->widths.at(visual));
        if (visual < d->visibility.size())
            header->setSectionHidden(logical, !d->visibility.at(visual));
    }
    d->applying = false;
}

QString TCustomViewerForm::GetColWidths() const
{
    // The header is read first so that the text reflects what is on screen, which is why const is
    // cast away. Without columns the call changes nothing and the kept widths are returned.
    const_cast<TCustomViewerForm *>(this)->CaptureLayout();
    QStringList parts;
    for (int w : d->widths)
        parts << QString::number(w);
    return parts.join(QLatin1Char(','));
}

void TCustomViewerForm::SetColWidths(const QString &Widths)
{
    // Fills the list with one width per present column; the text then overrides it from the left,
    // and a shorter text leaves the remaining widths alone.
    CaptureLayout();
    if (Widths.isEmpty())
        return;
    const QStringList parts = Widths.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        int w = parts.at(i).trimmed().toInt(&ok);
        // An unreadable part becomes 100 and keeps its place, so "80,x,120" gives 80, 100, 120.
        if (!ok)
            w = 100;
        // Values beyond the last column are dropped, except when there are no columns yet and the
        // count cannot be known.
        if (i < d->widths.size())
            d->widths[i] = w;
        else if (DBG->horizontalHeader()->count() == 0)
            d->widths.append(w); // applied when the columns appear
    }
    ApplyLayout();
}

QString TCustomViewerForm::GetColVisibility() const
{
    const_cast<TCustomViewerForm *>(this)->CaptureLayout();
    QStringList parts;
    for (bool v : d->visibility)
        parts << (v ? QStringLiteral("True") : QStringLiteral("False"));
    return parts.join(QLatin1Char(','));
}

void TCustomViewerForm::SetColVisibility(const QString &Visibility)
{
    // Works as in SetColWidths: current state first, then the text from the left. "True,False"
    // hides the second visual column and leaves later ones as they are.
    CaptureLayout();
    if (Visibility.isEmpty())
        return;
    const QStringList parts = Visibility.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        const bool v = toBool(parts.at(i));
        if (i < d->visibility.size())
            d->visibility[i] = v;
        else if (DBG->horizontalHeader()->count() == 0)
            d->visibility.append(v);
    }
    ApplyLayout();
}

void TCustomViewerForm::LoadColWidths()
{
    pel::IniFile ini(pel::formSettingsPath());
    const QString section = ClassName();
    // The stored number counts the open viewers of this class. The first one reads 0, loads the
    // layout file and writes 1; a second reads 1, skips the file and writes 2.
    const int loads = ini.readInteger(section, QStringLiteral("ColWidthsLoads"), 0);
    if (loads == 0)
        LoadLayoutFile();
    ini.writeInteger(section, QStringLiteral("ColWidthsLoads"), loads + 1);
    ini.updateFile();
    // GetColWidths supplies the default, so without a stored entry the layout just loaded or
    // already shown is applied again. A stored entry overrides the widths from the layout file.
    SetColWidths(ini.readString(section, QStringLiteral("ColWidths"), GetColWidths()));
}

void TCustomViewerForm::SaveColWidths()
{
    CaptureLayout();
    pel::IniFile ini(pel::formSettingsPath());
    const QString section = ClassName();
    const int loads = ini.readInteger(section, QStringLiteral("ColWidthsLoads"), 0);
    // The counterpart of the count in LoadColWidths: with two viewers open, the first to close
    // lowers 2 to 1, and the last one finds 1 and writes the layout file.
    if (loads == 1)
        SaveLayoutFile();
    ini.writeInteger(section, QStringLiteral("ColWidthsLoads"), qMax(loads - 1, 0));
    // Written at each close, so the viewer closed last determines the stored widths.
    ini.writeString(section, QStringLiteral("ColWidths"), GetColWidths());
    ini.updateFile();
}

void TCustomViewerForm::LoadColVisibility()
{
    pel::IniFile ini(pel::formSettingsPath());
    // Without a stored entry the current visibility is passed back in and nothing changes.
    SetColVisibility(ini.readString(ClassName(), QStringLiteral("ColVisibility"), GetColVisibility()));
}

// Runs after the column dialog is accepted, not when the viewer closes, unlike the widths.
void TCustomViewerForm::SaveColVisibility()
{
    pel::IniFile ini(pel::formSettingsPath());
    ini.writeString(ClassName(), QStringLiteral("ColVisibility"), GetColVisibility());
    ini.updateFile();
}

bool TCustomViewerForm::LoadLayoutFile()
{
    // The exits that answer false lie before the lists are cleared, so a missing or unreadable
    // file leaves the kept layout intact.
    const QString path = LayoutFileName();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isArray())
        return false; // a damaged layout file leaves the designed layout
    d->order.clear();
    d->widths.clear();
    d->titles.clear();
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString field = o.value(QLatin1String("field")).toString();
        d->order.append(field);
        // A missing or non-numeric width counts as 100. A missing title leaves the field's own
        // label in place.
        d->widths.append(o.value(QLatin1String("width")).toInt(100));
        if (o.contains(QLatin1String("title")))
            d->titles.insert(field, o.value(QLatin1String("title")).toString());
    }
    if (pel::DataSet *ds = DataSet()) {
        // Titles for fields the dataset does not have are ignored.
        for (auto it = d->titles.cbegin(); it != d->titles.cend(); ++it)
            if (pel::Field *f = ds->findField(it.key()))
                f->setDisplayLabel(it.value());
        // The new titles reset the grid; the layout just read must survive that.
        d->applying = true;
        DBG->dataSetModel()->refreshColumns();
        d->applying = false;
    }
    ApplyLayout();
    return true;
}

void TCustomViewerForm::SaveLayoutFile()
{
    const QString path = LayoutFileName();
    QHeaderView *header = DBG->horizontalHeader();
    // With the dataset closed there are no columns to describe, and writing would replace the
    // stored layout with an empty list.
    if (path.isEmpty() || header->count() == 0)
        return;
    QJsonArray columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const pel::Field *f = pel::gridField(DBG, logical);
        if (!f)
            continue;
        QJsonObject o;
        o.insert(QLatin1String("field"), f->name());
        o.insert(QLatin1String("title"), DBG->model()->headerData(logical, Qt::Horizontal).toString());
        // The kept width is preferred because a hidden section reports 0. The caller has to
        // capture the layout first, as SaveColWidths does.
        o.insert(QLatin1String("width"), visual < d->widths.size() ? d->widths.at(visual) : header->sectionSize(logical));
        columns.append(o);
    }
    // The layout is a convenience: a file that cannot be written keeps the previous layout.
    pel::writeFileAtomically(path, QJsonDocument(columns).toJson());
}

// --- grid ------------------------------------------------------------------------------------

void TCustomViewerForm::DBGDblClick()
{
}

// Brings the named fields to the front in the given order; the others follow in the order they
// had. Columns A, B, C with order C, A become C, A, B. Unknown names use up no place, and each
// move is recorded through sectionMoved.
void TCustomViewerForm::MoveColumnsToOrder(const QStringList &Order)
{
    QHeaderView *header = DBG->horizontalHeader();
    pel::DataSetModel *model = DBG->dataSetModel();
    int visual = 0;
    for (const QString &name : Order) {
        const int logical = model->columnOfField(name);
        if (logical < 0)
            continue;
        const int from = header->visualIndex(logical);
        if (from != visual)
            header->moveSection(from, visual);
        ++visual;
    }
}

// Fits a column to the widest text among the rows now in view, so the cost does not grow with the
// dataset. The title itself is not measured, and without rows the width stays as it is.
void TCustomViewerForm::TitleDblClick(int Column)
{
    QAbstractItemModel *model = DBG->model();
    if (!model || Column < 0 || Column >= model->columnCount())
        return;
    const int rows = model->rowCount();
    if (rows == 0)
        return;
    // rowAt answers -1 where no row lies. If the rows do not fill the viewport, the bottom lookup
    // gives -1 and the last row is used.
    int top = DBG->rowAt(0);
    int bottom = DBG->rowAt(DBG->viewport()->height() - 1);
    if (top < 0)
        top = 0;
    if (bottom < 0)
        bottom = rows - 1;
    const QFontMetrics fm(DBG->font());
    int widest = 0;
    for (int row = top; row <= bottom; ++row)
        widest = qMax(widest, fm.horizontalAdvance(model->index(row, Column).data(Qt::DisplayRole).toString()));
    // The 4 extra pixels leave room around the text. The resize reaches CaptureLayout through
    // sectionResized, so the new width is kept.
    DBG->horizontalHeader()->resizeSection(Column, widest + 4);
}

void TCustomViewerForm::ColumnsVisibilityExecute()
{
    // A cancelled dialog answers false, and neither the kept layout nor the settings file is
    // touched.
    if (CustimizeGrid(DBG)) {
        CaptureLayout();
        SaveColVisibility();
    }
}

void TCustomViewerForm::DataSetFilterExecute()
{
    pel::DataSet *ds = DataSet();
    if (!ds || !ds->isActive()) {
        // The click has already flipped the check mark, so it is set back although nothing was
        // filtered.
        UpdateFilterCheck();
        return;
    }
    // An active filter is switched off without asking; otherwise the filter dialog decides.
    if (ds->isFiltered())
        ds->setFiltered(false);
    else
        FilterField(DBG);
    UpdateFilterCheck();
    // The dataset stays open throughout, so its handler is called by hand to react to the changed
    // set of records. This also happens after a cancelled filter dialog.
    if (ds->afterOpen)
        ds->afterOpen(*ds);
}

void TCustomViewerForm::UpdateFilterCheck()
{
    pel::DataSet *ds = DataSet();
    // setChecked emits toggled but not triggered, so this does not run DataSetFilterExecute again.
    DataSetFilter->setChecked(ds && ds->isActive() && ds->isFiltered());
}

// --- sorting, filter and column dialogs ----------------------------------------------------

TGridSorter &TGridSorter::instance()
{
    static TGridSorter sorter;
    return sorter;
}

TGridSorter &GridSorter()
{
    return TGridSorter::instance();
}

void TGridSorter::AddGrid(QTableView *Grid)
{
    // The property marks a grid already connected. A second connection would sort twice per click
    // and turn the order straight back.
    if (!Grid || Grid->property("pelSortable").toBool())
        return;
    Grid->setProperty("pelSortable", true);
    QHeaderView *header = Grid->horizontalHeader();
    header->setCursor(Qt::PointingHandCursor);
    header->setSectionsClickable(true);
    QPointer<QTableView> grid(Grid);
    connect(header, &QHeaderView::sectionClicked, Grid, pel::Command([this, grid](int logical) {
        if (grid)
            SortByColumn(grid, logical);
    }));
}

// Sorts by the clicked column and answers the sort text applied, or an empty string when the
// column has no field or the dataset is neither a Query nor a MemTable.
QString TGridSorter::SortByColumn(QTableView *Grid, int Column)
{
    pel::Field *field = pel::gridField(Grid, Column);
    if (!field)
        return {};
    pel::DataSet *ds = &field->dataSet();
    auto *query = qobject_cast<pel::Query *>(ds);
    auto *table = qobject_cast<pel::MemTable *>(ds);
    if (!query && !table)
        return {};
    const QString current = query ? query->sort() : table->indexFieldNames();
    // Only the first sort key matters for the toggle: "NAME asc;CODE" gives "NAME asc", from which
    // the next line takes NAME without quotes.
    QString first = current.section(QRegularExpression(QStringLiteral("[;,]")), 0, 0).trimmed();
    const QString firstField = first.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"'));
    const bool ascending = first.endsWith(QLatin1String("asc"), Qt::CaseInsensitive);
    // The same column turns descending only if it is ascending now, so repeated clicks alternate
    // asc, desc, asc. Another column starts ascending.
    const bool descNext = firstField.compare(field->name(), Qt::CaseInsensitive) == 0 && ascending;
    const QString sort = field->name() + (descNext ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    // The new text replaces the whole sort, so further keys from before are dropped.
    if (query)
        query->setSort(sort);
    else
        table->setIndexFieldNames(sort);
    Grid->horizontalHeader()->setSortIndicatorShown(true);
    Grid->horizontalHeader()->setSortIndicator(Column, descNext ? Qt::DescendingOrder : Qt::AscendingOrder);
    return sort;
}

bool FilterField(QTableView *Grid)
{
    pel::DataSetModel *model = pel::gridModel(Grid);
    if (!model || !model->dataSet() || !model->dataSet()->isActive())
        return false;
    pel::DataSet *ds = model->dataSet();
    // The old filter goes off before the dialog opens and is not restored if the user cancels.
    ds->setFiltered(false);

    QList<TFilterForm::Column> columns;
    QHeaderView *header = Grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Columns are offered in visual order, leaving out hidden ones and fields that are neither
        // text nor numeric.
        if (header->isSectionHidden(logical))
            continue;
        pel::Field *f = pel::gridField(Grid, logical);
        if (!f || !(f->isText() || f->isNumeric()))
            continue;
        columns.append({model->headerData(logical, Qt::Horizontal).toString(), f->name(), f->isText()});
    }

    TFilterForm form(Grid->window());
    // Lets the form fetch a field's value from the current record; an empty dataset or an unknown
    // name gives an empty text.
    form.SetColumns(columns, [ds](const QString &name) {
        if (ds->isEmpty())
            return QString();
        pel::Field *f = ds->findField(name);
        return f ? f->asString() : QString();
    });
    if (form.exec() != QDialog::Accepted)
        return false;
    try {
        const TFilterChoice choice = form.Choice();
        // Building or applying the predicate may throw. The handler then switches filtering off,
        // so the grid is not left under a filter that failed.
        ds->setFilter(choice.Predicate(*ds));
        ds->setFiltered(true);
    } catch (const std::exception &) {
        ds->setFiltered(false);
        pel::MessageDlg(QStringLiteral("Greška pri primeni filtera"), pel::MessageKind::Error, pel::Ok);
        return false;
    }
    return true;
}

bool CustimizeGrid(QTableView *Grid)
{
    if (!Grid || !Grid->model())
        return false;
    QHeaderView *header = Grid->horizontalHeader();
    TCustomizeColumnsForm form(Grid->window());
    // Maps a row of the check list to its logical column. Hidden columns are listed too, since
    // this is where they can be shown again.
    QList<int> logicals;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        auto *item = new QListWidgetItem(Grid->model()->headerData(logical, Qt::Horizontal).toString(), form.ColumnsCLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(header->isSectionHidden(logical) ? Qt::Unchecked : Qt::Checked);
        logicals.append(logical);
    }
    if (form.exec() != QDialog::Accepted)
        return false;
    for (int i = 0; i < logicals.size(); ++i) {
        const int logical = logicals.at(i);
        const bool show = form.ColumnsCLB->item(i)->checkState() == Qt::Checked;
        // A hidden section reports size 0, so a column being shown again is first given the
        // default width; QHeaderView stores a size set on a hidden section and uses it when the
        // section appears.
        if (show && header->sectionSize(logical) == 0)
            header->resizeSection(logical, header->defaultSectionSize());
        header->setSectionHidden(logical, !show);
    }
    return true;
}
