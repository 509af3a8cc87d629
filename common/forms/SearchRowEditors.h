#pragma once
// Inputs of the search lists' value column: a fixed drop-down list, and a text with an ellipsis
// button that runs a picker and writes its answer into the row.

#include <functional>

#include <QStringList>
#include <QStyledItemDelegate>

#include "pelcommon_export.h"

namespace pel {

class PELCOMMON_EXPORT PickListDelegate : public QStyledItemDelegate
{
public:
    PickListDelegate(const QStringList &Items, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
};

class PELCOMMON_EXPORT EllipsisDelegate : public QStyledItemDelegate
{
public:
    // Pick gets the current text and answers true with the new one.
    using Picker = std::function<bool(QString &)>;
    EllipsisDelegate(Picker Pick, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Picker m_pick;
};

// The date picker starting at today; true with Text set to the chosen date as yyyy-mm-dd.
PELCOMMON_EXPORT bool PickDate(QString &Text);

} // namespace pel
