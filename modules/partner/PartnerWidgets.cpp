/*
 * Supplies editors, column layout and row deletion for grids that sit on a dataset. One delegate
 * moves text between the model and a combo box; the other shows its text read-only and leaves the
 * work to a stored callback. The column helpers turn field names into model columns and pass over
 * names the model lacks. For deletion, a dialog provider is placed in front of the current one
 * while the row is removed, so that one known question gets its answer without the user.
 */
#include "PartnerWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "forms/CustomViewerUnit.h"
#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"

namespace partner {

TPickListDelegate::TPickListDelegate(const QStringList &Items, bool Editable, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(Items)
    , m_editable(Editable)
{
}

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("PickList"));
    box->setEditable(m_editable);
    // The blank entry comes first so that a value can be cleared: with items A and B, index 0 is
    // blank, 1 is A and 2 is B.
    box->addItem(QString());
    box->addItems(m_items);
    return box;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int i = box->findText(text);
    // findText matches the whole text and its case. A value outside the list can be shown only by
    // an editable box; a fixed one stays on its blank entry.
    if (i >= 0)
        box->setCurrentIndex(i);
    else if (box->isEditable())
        box->setEditText(text);
}

void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

TEllipsisDelegate::TEllipsisDelegate(std::function<void()> Click, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_click(std::move(Click))
{
}

// The text is a snapshot taken when the editor opens. The class leaves setEditorData and
// setModelData empty, so closing the editor writes nothing back and any new value has to come from
// the callback.
QWidget *TEllipsisDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *panel = new QWidget(parent);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *text = new QLineEdit(index.data(Qt::DisplayRole).toString(), panel);
    text->setReadOnly(true);
    auto *button = new QToolButton(panel);
    button->setObjectName(QStringLiteral("EllipsisButton"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(text, 1);
    layout->addWidget(button);
    // The lambda holds its own copy of the callback and the connection belongs to the panel, so a
    // click never reaches back into the delegate.
    const auto click = m_click;
    QObject::connect(button, &QToolButton::clicked, panel, pel::Command([click] {
                         if (click)
                             click();
                     }));
    return panel;
}

void SetColumnWidths(QTableView *Grid, const QList<QPair<QString, int>> &Widths)
{
    auto *model = pel::gridModel(Grid);
    if (!model)
        return;
    for (const auto &[name, width] : Widths) {
        const int column = model->columnOfField(name);
        if (column >= 0)
            Grid->setColumnWidth(column, width);
    }
}

namespace {

void arrangeColumns(QTableView *Grid, const QList<QPair<QString, int>> &Columns)
{
    auto *model = pel::gridModel(Grid);
    if (!model)
        return;
    QHeaderView *header = Grid->horizontalHeader();
    // Hiding everything first also drops columns that an earlier arrangement had shown; the loop
    // below reveals just the listed ones.
    for (int c = 0; c < model->columnCount(); ++c)
        Grid->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &[name, width] : Columns) {
        const int column = model->columnOfField(name);
        if (column < 0)
            continue;
        Grid->setColumnHidden(column, false);
        // moveSection works with visual positions, and earlier moves shift them, so the present
        // one is looked up each time. With fields A, B, C and the list C, A: C goes from 2 to 0,
        // which pushes A to 1, where it stays. Unknown names don't advance the counter, so they
        // leave no gap.
        header->moveSection(header->visualIndex(column), visual++);
        Grid->setColumnWidth(column, width);
    }
}

} // namespace

void ShowColumns(QTableView *Grid, const QList<QPair<QString, int>> &Columns)
{
    arrangeColumns(Grid, Columns);
    // The grid needs its model before this call, or nothing is connected. The list is captured by
    // value because the caller's may be gone by the next reset.
    if (auto *model = pel::gridModel(Grid))
        QObject::connect(model, &QAbstractItemModel::modelReset, Grid, [Grid, Columns] { arrangeColumns(Grid, Columns); });
}

} // namespace partner

#include <QAction>
#include <QStyle>
#include <QToolBar>

#include "core/CommonResourceStringUnit.h"
#include "forms/DBNavigatorBar.h"
#include "platform/DataSet.h"
#include "platform/Dialogs.h"

namespace partner {

namespace {

// Answers the common delete question with Yes and hands every other dialog on.
class SilentDeleteDialogs : public pel::DialogProvider
{
public:
    explicit SilentDeleteDialogs(pel::DialogProvider &next) : m_next(next) {}
    int messageBox(pel::MessageKind kind, const QString &text, pel::Buttons buttons, const QString &caption) override
    {
        // Kind and full text must both match, so a confirmation with other wording still reaches
        // the user.
        if (kind == pel::MessageKind::Confirmation && text == QString::fromUtf8(CMN_DELETE_PROMT))
            return pel::mrYes;
        return m_next.messageBox(kind, text, buttons, caption);
    }
    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        return m_next.inputQuery(caption, prompt, value);
    }
    QString getOpenFileName(const QString &c, const QString &d, const QString &f) override
    {
        return m_next.getOpenFileName(c, d, f);
    }
    QStringList getOpenFileNames(const QString &c, const QString &d, const QString &f) override
    {
        return m_next.getOpenFileNames(c, d, f);
    }
    QString getSaveFileName(const QString &c, const QString &d, const QString &f) override
    {
        return m_next.getSaveFileName(c, d, f);
    }
    QString getExistingDirectory(const QString &c, const QString &d) override { return m_next.getExistingDirectory(c, d); }
    QString getSaveFileAndFilter(const QString &c, const QString &d, const QString &f, int &i) override
    {
        return m_next.getSaveFileAndFilter(c, d, f, i);
    }

private:
    // Not owned: the wrapped provider has to outlive this object.
    pel::DialogProvider &m_next;
};

} // namespace

void DeleteWithoutPrompt(pel::DataSet &DataSet)
{
    if (!DataSet.isActive() || DataSet.isEmpty())
        return;
    // The current provider is fetched before the scope is set up, so forwarded dialogs go to it
    // and not back into this wrapper. Declared first, the wrapper is also destroyed after the
    // scope that points to it.
    SilentDeleteDialogs silent(pel::dialogs());
    pel::DialogProviderScope scope(&silent);
    DataSet.remove();
}

QToolBar *MakeDBNavigator(pel::DataSet &DataSet, QWidget *parent, const QString &ObjectName)
{
    return pel::MakeDBNavigator(DataSet, parent, ObjectName, DeleteWithoutPrompt);
}

} // namespace partner
