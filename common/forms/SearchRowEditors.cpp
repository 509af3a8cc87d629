/*
 * Supplies in-place cell editors for item views: a combo box over a fixed list, and a line edit
 * with a button that runs a caller's picker function. For both, the view creates the editor, fills
 * it from the model's edit role and writes the text back when the edit is committed. PickDate has
 * the signature of a picker, so it can be handed to the ellipsis editor directly.
 */
#include "forms/SearchRowEditors.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "forms/SmallDialogs.h"

namespace pel {

PickListDelegate::PickListDelegate(const QStringList &Items, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(Items)
{
}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("PickList"));
    // The blank entry lets the user clear the value, and its index 0 is what setEditorData falls
    // back to.
    box->addItem(QString());
    box->addItems(m_items);
    return box;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // findText answers -1 for a text that is not in the list; qMax turns that into 0, the blank
    // entry.
    box->setCurrentIndex(qMax(0, box->findText(index.data(Qt::EditRole).toString())));
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

EllipsisDelegate::EllipsisDelegate(Picker Pick, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pick(std::move(Pick))
{
}

QWidget *EllipsisDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QWidget(parent);
    // Without a filled background the cell's painted text would show through the container.
    box->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("ValueEdit"));
    auto *button = new QToolButton(box);
    button->setObjectName(QStringLiteral("EllipsisButton"));
    button->setText(QStringLiteral("..."));
    row->addWidget(edit, 1);
    row->addWidget(button);
    // The view gives focus to the container, which passes it on so that typing lands in the line
    // edit.
    box->setFocusProxy(edit);
    // A local copy keeps the lambda from capturing this, so the click does not depend on the
    // delegate.
    const Picker pick = m_pick;
    // With edit as the context object, the connection ends when the editor is destroyed.
    QObject::connect(button, &QToolButton::clicked, edit, [edit, pick] {
        // The picker works on a copy, so a declined pick leaves the field as it was. The model
        // gets the new text only when the edit is committed.
        QString text = edit->text();
        if (pick && pick(text))
            edit->setText(text);
    });
    return box;
}

void EllipsisDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    editor->findChild<QLineEdit *>(QStringLiteral("ValueEdit"))->setText(index.data(Qt::EditRole).toString());
}

void EllipsisDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, editor->findChild<QLineEdit *>(QStringLiteral("ValueEdit"))->text(), Qt::EditRole);
}

// Text is written only after the user confirms; 5 March 2024 becomes "2024-03-05".
bool PickDate(QString &Text)
{
    QDate date = QDate::currentDate();
    if (!::GetDate(date))
        return false;
    Text = date.toString(QStringLiteral("yyyy-MM-dd"));
    return true;
}

} // namespace pel
