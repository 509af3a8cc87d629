#pragma once
// Small widget helpers shared by the partner forms.

#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;

namespace partner {

// A pick list for a grid column or a search key: an editable combo box over fixed items.
class TPickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TPickListDelegate(const QStringList &Items, bool Editable, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
    bool m_editable;
};

// A grid column whose editor is a read-only text with an ellipsis button running Click.
class TEllipsisDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TEllipsisDelegate(std::function<void()> Click, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

private:
    std::function<void()> m_click;
};

// Sets the width of the grid columns of the named fields (others keep theirs).
void SetColumnWidths(QTableView *Grid, const QList<QPair<QString, int>> &Widths);
// Shows only the named fields' columns, in this order and with these widths, now and after every
// re-open of the grid's dataset.
void ShowColumns(QTableView *Grid, const QList<QPair<QString, int>> &Columns);

} // namespace partner

class QToolBar;
class QWidget;

namespace pel {
class DataSet;
}

namespace partner {

// The data navigator of an editable list: first, prior, next, last, insert, delete, post, cancel.
// Its delete asks nothing (the list's relation checks still run).
QToolBar *MakeDBNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName);

// Removes the current row without the delete question; the checks of the row's hook still run.
void DeleteWithoutPrompt(pel::DataSet &DataSet);

} // namespace partner
