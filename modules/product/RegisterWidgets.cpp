/*
 * Holds the grid helpers of the register lists: a navigator bar with chosen buttons, column
 * selection and order, and two item delegates. One delegate paints the default row, found by its
 * status value in the dataset; the other builds on it and edits a coded column through a combo
 * box. An edit runs from createEditor through setEditorData to the user's choice, which commits
 * through setModelData and closes the editor.
 */
#include "RegisterWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QStyle>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>

#include <functional>

#include "forms/CustomViewerUnit.h"
#include "forms/DBNavigatorBar.h"
#include "platform/Command.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

namespace product {

QToolBar *MakeListNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName)
{
    return pel::MakeDBNavigator(DataSet, parent, ObjectName);
}

QToolBar *MakeListNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName,
                            const QStringList &Buttons)
{
    QToolBar *bar = pel::MakeDBNavigator(DataSet, parent, ObjectName);
    // An action's name is the bar's name plus the button's: with "TaxNav", "TaxNavInsert" is cut
    // to "Insert" and looked up in Buttons. An action named otherwise is hidden.
    for (QAction *a : bar->actions())
        a->setVisible(Buttons.contains(a->objectName().mid(ObjectName.size())));
    return bar;
}

void ShowGridColumns(QTableView *Grid, const QStringList &Fields)
{
    QHeaderView *header = Grid->horizontalHeader();
    const int columns = Grid->model() ? Grid->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        const pel::Field *f = pel::gridField(Grid, c);
        Grid->setColumnHidden(c, !f || !Fields.contains(f->name()));
    }
    // Counts only the fields found, so a missing name leaves no gap. With columns taxid, rate,
    // name and Fields {name, rate}, name moves to 0, then rate, by now at position 2, moves to 1.
    // That is why visualIndex is asked anew for each move.
    int visual = 0;
    for (const QString &name : Fields)
        for (int c = 0; c < columns; ++c) {
            const pel::Field *f = pel::gridField(Grid, c);
            if (f && f->name() == name) {
                header->moveSection(header->visualIndex(c), visual++);
                break;
            }
        }
}

TPrimaryRowDelegate::TPrimaryRowDelegate(pel::DataSet &DataSet, QObject *parent)
    : QStyledItemDelegate(parent), m_dataSet(DataSet)
{
}

bool TPrimaryRowDelegate::IsPrimaryRow(int row) const
{
    if (!m_dataSet.isActive())
        return false;
    // A closed dataset or one without a status column has no default row, so the delegate then
    // draws plainly.
    const int status = m_dataSet.fieldNames().indexOf(QStringLiteral("status"));
    return status >= 0 && m_dataSet.valueAt(row, status).toString() == QLatin1String("primary");
}

void TPrimaryRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call sets the background from the model and would overwrite a colour set before it.
    QStyledItemDelegate::initStyleOption(option, index);
    if (IsPrimaryRow(index.row()))
        option->backgroundBrush = QColor(0xC0, 0xC0, 0xC0);
}

TPickListDelegate::TPickListDelegate(pel::DataSet &DataSet, QStringList Captions,
                                     std::function<QString(const QVariant &)> ToCaption,
                                     std::function<QVariant(const QString &)> ToValue, QObject *parent)
    : TPrimaryRowDelegate(DataSet, parent)
    , m_captions(std::move(Captions))
    , m_toCaption(std::move(ToCaption))
    , m_toValue(std::move(ToValue))
{
}

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("PickList"));
    box->setEditable(false);
    box->addItems(m_captions);
    // A choice is stored at once, as a pick list in a grid does.
    connect(box, &QComboBox::activated, this, [this, box] {
        auto *self = const_cast<TPickListDelegate *>(this);
        // The commit must come first: the view reads the choice from the box in setModelData, and
        // closeEditor then gives the box up. Setting the index from code doesn't emit activated,
        // so loading the value commits nothing.
        Q_EMIT self->commitData(box);
        Q_EMIT self->closeEditor(box);
    });
    return box;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // A stored value whose caption isn't in the list gives -1, an empty box, and setModelData then
    // keeps that value.
    box->setCurrentIndex(static_cast<int>(m_captions.indexOf(m_toCaption(index.data(Qt::EditRole)))));
}

void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *box = static_cast<QComboBox *>(editor);
    if (box->currentIndex() < 0)
        return; // nothing chosen: the value stays
    // Choosing the caption already shown writes nothing, so the row isn't put into edit for no
    // change.
    if (m_toCaption(index.data(Qt::EditRole)) == box->currentText())
        return;
    model->setData(index, m_toValue(box->currentText()), Qt::EditRole);
}

bool TPickListDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The combo box would jump to the entry a typed letter begins; values are only chosen.
    if (event->type() == QEvent::KeyPress && IsTypedCharacter(*static_cast<QKeyEvent *>(event)))
        return true;
    return TPrimaryRowDelegate::eventFilter(watched, event);
}

bool IsTypedCharacter(const QKeyEvent &Key)
{
    if (Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Arrow keys carry no text, and Enter and Escape give control characters, so they still reach
    // the base filter. Space counts as printable and is swallowed by the pick list.
    const QString text = Key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace product
