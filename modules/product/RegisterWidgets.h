#pragma once
// Widget helpers shared by the register lists of the product module (taxes, warehouses).

#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>

class QKeyEvent;
class QTableView;
class QToolBar;
class QWidget;

namespace pel {
class DataSet;
}

namespace product {

// The data navigator of an editable list: first, prior, next, last, insert, delete, post, cancel.
QToolBar *MakeListNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName);
// The same with only the named buttons ("First", "Prior", "Next", "Last", "Insert", "Delete",
// "Post", "Cancel") shown.
QToolBar *MakeListNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName,
                            const QStringList &Buttons);

// Shows the dataset columns Fields, in that order, and hides the others (the dataset is open).
void ShowGridColumns(QTableView *Grid, const QStringList &Fields);

// Draws the row whose `status` is "primary" (the register's default) on a silver background.
class TPrimaryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TPrimaryRowDelegate(pel::DataSet &DataSet, QObject *parent);
    bool IsPrimaryRow(int row) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    pel::DataSet &m_dataSet;
};

// A coded column edited by choosing from a pick list: Captions are offered, ToCaption shows the
// stored value as its caption and ToValue gives the value a chosen caption stores (an invalid
// QVariant stores NULL). Typed characters are ignored in the list: values are only chosen. The
// default row stays silver in this column too.
class TPickListDelegate : public TPrimaryRowDelegate
{
    Q_OBJECT
public:
    TPickListDelegate(pel::DataSet &DataSet, QStringList Captions, std::function<QString(const QVariant &)> ToCaption,
                      std::function<QVariant(const QString &)> ToValue, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    const QStringList &Captions() const { return m_captions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_captions;
    std::function<QString(const QVariant &)> m_toCaption;
    std::function<QVariant(const QString &)> m_toValue;
};

// A printable key without Ctrl or Alt: text the user typed.
bool IsTypedCharacter(const QKeyEvent &Key);

} // namespace product
