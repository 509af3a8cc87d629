/*
 * Implements a table of key and value rows in which only the value cells can be edited. A delegate
 * on the value column tells the table which editor is open, so that the table can commit it on
 * demand. Enter reaches returnPressed by two paths: through keyPressEvent when the table gets the
 * key, and through closeEditor when an open editor does. In both, the text is in the model before
 * the signal goes out.
 */
#include "forms/ValueListEditor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace pel {

// Records each editor it creates in the owner's m_editor, which is how commitEdit finds the
// running edit.
class ValueListDelegate : public QStyledItemDelegate
{
public:
    explicit ValueListDelegate(ValueListEditor *owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_owner->m_editor = editor;
        return editor;
    }

private:
    ValueListEditor *m_owner;
};

ValueListEditor::ValueListEditor(QWidget *parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Kriterijum"), QStringLiteral("Vrednost")});
    verticalHeader()->hide();
    // The search panel is narrow: the criteria take what their names need and the values the
    // rest, so no sideways scrolling hides either.
    horizontalHeader()->setMinimumSectionSize(40);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Moving to a cell is enough to start an edit. The key cells stay closed even so, because
    // their flags lack ItemIsEditable.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setItemDelegateForColumn(1, new ValueListDelegate(this));
}

int ValueListEditor::insertRow(const QString &key, const QString &value)
{
    const int row = rowCount();
    QTableWidget::insertRow(row);
    auto *keyItem = new QTableWidgetItem(key);
    // Leaving out ItemIsEditable makes the key read-only while it can still be selected.
    keyItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, 0, keyItem);
    setItem(row, 1, new QTableWidgetItem(value));
    return row;
}

void ValueListEditor::clearRows()
{
    setRowCount(0);
}

QStringList ValueListEditor::keys() const
{
    QStringList r;
    for (int i = 0; i < rowCount(); ++i)
        r << item(i, 0)->text();
    return r;
}

// The comparison is case-sensitive and the first match wins, so with a duplicate key value() and
// setValue() reach only the upper row.
int ValueListEditor::rowOfKey(const QString &key) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (item(i, 0)->text() == key)
            return i;
    return -1;
}

QString ValueListEditor::value(const QString &key) const
{
    const int row = rowOfKey(key);
    return row < 0 ? QString() : valueAt(row);
}

void ValueListEditor::setValue(const QString &key, const QString &value)
{
    const int row = rowOfKey(key);
    if (row >= 0)
        setValueAt(row, value);
}

QString ValueListEditor::valueAt(int row) const
{
    const QTableWidgetItem *it = item(row, 1);
    return it ? it->text() : QString();
}

void ValueListEditor::setValueAt(int row, const QString &value)
{
    if (QTableWidgetItem *it = item(row, 1))
        it->setText(value);
}

void ValueListEditor::focusValue()
{
    if (rowCount() == 0) {
        setFocus();
        return;
    }
    // currentRow() is -1 while no cell is current; the first row is used then.
    const int row = currentRow() < 0 ? 0 : currentRow();
    setCurrentCell(row, 1);
    setFocus();
}

// Writes the text first and closes the editor second, since closing alone would drop what was
// typed. NoHint keeps closeEditor from emitting returnPressed, so keyPressEvent, which emits it
// itself, signals once per Enter. Without an open editor nothing happens.
void ValueListEditor::commitEdit()
{
    if (m_editor) {
        QWidget *editor = m_editor;
        m_editor = nullptr;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ValueListEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The commit has to come before the signal, or a listener would read the old value.
        commitEdit();
        emit returnPressed();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ValueListEditor::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Only the recorded editor is forgotten; if another one has been recorded meanwhile, it stays
    // known.
    if (m_editor == editor)
        m_editor = nullptr;
    QTableWidget::closeEditor(editor, hint);
    // The delegate ends an edit with this hint exactly when Enter was pressed in it.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        emit returnPressed();
}

} // namespace pel
