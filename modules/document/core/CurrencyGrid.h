#pragma once
// The editable grid of the currency, exchange-list and rate forms. A cell typed in goes into the
// record's edit buffer; the record is posted when the user leaves it, posts it with the
// navigator or closes the form, so a new row with several required columns can be filled in
// before the rules check it. A column can stand for another field (the rate grid's currency
// columns set the codes) and convert the text chosen into the stored value.

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

#include "platform/DataSetModel.h"

namespace pel {
class DataSet;
}

namespace document {

class TCurrencyGridModel : public pel::DataSetModel
{
    Q_OBJECT
public:
    using pel::DataSetModel::DataSetModel;

    // The column of Shown edits and shows Target; ToValue turns the entered text into the value
    // stored (none: the text as entered).
    void SetEditTarget(const QString &Shown, const QString &Target, std::function<QVariant(const QString &)> ToValue = {});
    void SetReadOnly(bool ReadOnly) { m_readOnly = ReadOnly; }
    // Rows whose `status` is "primary" get a silver background.
    void SetPrimaryRowSilver(bool On) { m_primarySilver = On; }
    bool IsPrimaryRow(int Row) const;
    // While set, edits handed in are dropped (an editor left open as code moves the dataset would
    // otherwise write into the row it was opened on and move the dataset back there).
    void SetFollowing(bool On) { m_following = On; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    struct Target
    {
        QString field;
        std::function<QVariant(const QString &)> toValue;
    };
    const Target *targetOf(int column) const;
    QHash<QString, Target> m_targets;
    bool m_readOnly = false;
    bool m_primarySilver = false;
    bool m_following = false;
};

// The grid: keeps its current row and the dataset's current record together and edits through
// TCurrencyGridModel.
class TCurrencyGrid : public QTableView
{
    Q_OBJECT
public:
    TCurrencyGrid(pel::DataSet &DataSet, QWidget *parent);
    TCurrencyGridModel *GridModel() const { return m_model; }
    // Shows only these fields, in this order.
    void ShowColumns(const QStringList &Fields);
    // A drop-down list of Items in the column of Field.
    void SetPickList(const QString &Field, const QStringList &Items);
    void SetReadOnly(bool ReadOnly);

private:
    void followDataSet(int row);
    void followView(const QModelIndex &current);
    void applyColumns();

    pel::DataSet &m_dataSet;
    QStringList m_shown;
    QHash<QString, QStyledItemDelegate *> m_pickLists;
    TCurrencyGridModel *m_model;
    bool m_syncing = false;
};

// A drop-down list as a cell editor.
class TPickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TPickListDelegate(const QStringList &Items, QObject *parent) : QStyledItemDelegate(parent), m_items(Items) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
};

} // namespace document
