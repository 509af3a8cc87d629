/*
 * Shows the category tree in a dialog that serves both as a picker and as an editor. The
 * constructor reads the table once through TCategoryService and builds the items; later adds,
 * renames and deletes go to the database at once and are mirrored in the widget without a new
 * read. m_byId maps ids to items and m_order keeps the selected items in the order they were
 * picked, so both must be kept in step with the items. CatGet wraps the dialog as a picker that
 * takes and returns paths and ids, CatManage as a plain editor, and the last two functions convert
 * without a dialog.
 */
#include "CategoryUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"

#include "CategoryTree.h"
#include "ProductResourceStrings.h"

namespace product {

namespace {

// Item data slot for the category id; the caption cannot identify a category, as names may repeat.
constexpr int IdRole = Qt::UserRole + 1;

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

void notAvailable(const char *form)
{
    pel::MessageDlg(pel::Format(text(PRD_FORM_NOT_AVAILABLE), {text(form)}), pel::MessageKind::Information, pel::Ok);
}

} // namespace

// CatGet and CatManage both run the dialog through this replaceable function, so a substitute can
// work on the form without a modal loop.
std::function<int(QDialog &)> TCategoryForm::ShowModal = [](QDialog &d) { return d.exec(); };

TCategoryForm::TCategoryForm(pel::Connection &connection, bool multiSelect, QWidget *parent)
    : QDialog(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("CategoryForm"));
    setWindowTitle(QStringLiteral("Kategorije"));
    setProperty("helpContext", 15001);

    CategoryTV = new QTreeWidget(this);
    CategoryTV->setObjectName(QStringLiteral("CategoryTV"));
    CategoryTV->setHeaderHidden(true);
    CategoryTV->setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it can mean a pick; see
    // DoubleClickPicks.
    CategoryTV->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    CategoryTV->setContextMenuPolicy(Qt::CustomContextMenu);

    // Creates one action and stores it in the member passed by reference. Adding it to the dialog
    // as well as to the toolbar lets its shortcut work from the whole dialog.
    const auto action = [this](QAction *&a, const char *name, const char *caption, const char *hint,
                               const QKeySequence &shortcut, std::function<void()> work) {
        a = new QAction(text(caption), this);
        a->setObjectName(QLatin1String(name));
        if (hint)
            a->setToolTip(text(hint));
        a->setShortcut(shortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, pel::Command(std::move(work)));
    };
    action(CategoryAdd, "CategoryAdd", "Dodaj", "Dodaj novu kategoriju", QKeySequence(Qt::CTRL | Qt::Key_Insert),
           [this] { CategoryAddExecute(); });
    action(CategoryDelete, "CategoryDelete", "Izbriši", "Izbriši izabranu kategoriju",
           QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { CategoryDeleteExecute(); });
    action(CategorySelectAll, "CategorySelectAll", "Izaberi sve", nullptr, {}, [this] { CategorySelectAllExecute(); });
    action(CategoryDeselectAll, "CategoryDeselectAll", "Poništi sve", nullptr, {},
           [this] { CategoryDeselectAllExecute(); });
    action(CategoryRebate, "CategoryRebate", "Rabat", nullptr, {}, [this] {
        const QList<QTreeWidgetItem *> sel = SelectionOrder();
        // The editors work on a stored category, so the root is excluded. RebateEditor is supplied
        // from outside; while it is empty, the user gets a message instead.
        if (sel.size() == 1 && sel.first() != m_root)
            RebateEditor ? RebateEditor(IdOf(sel.first())) : notAvailable("Rabat");
    });
    action(CategoryAttribute, "CategoryAttribute", "Atributi", nullptr, {}, [this] {
        const QList<QTreeWidgetItem *> sel = SelectionOrder();
        if (sel.size() == 1 && sel.first() != m_root)
            AttributeEditor ? AttributeEditor(IdOf(sel.first())) : notAvailable("Atributi");
    });

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    for (QAction *a : {CategoryAdd, CategoryDelete, CategorySelectAll, CategoryDeselectAll, CategoryAttribute, CategoryRebate})
        ToolBar->addAction(a);
    connect(CategoryTV, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(CategoryAdd);
        menu.addAction(CategoryDelete);
        menu.addSeparator();
        menu.addAction(CategoryRebate);
        menu.exec(CategoryTV->viewport()->mapToGlobal(pos));
    });

    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar);
    layout->addWidget(CategoryTV);
    layout->addLayout(buttons);
    resize(380, 460);

    // Connected before build() runs, so the items being filled in there raise this signal too;
    // m_building keeps itemEdited from taking them for renames.
    connect(CategoryTV, &QTreeWidget::itemChanged, this, pel::Command([this](QTreeWidgetItem *item, int column) {
                itemEdited(item, column);
            }));
    connect(CategoryTV, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(CategoryTV, &QTreeWidget::itemDoubleClicked, this, pel::Command([this](QTreeWidgetItem *item, int) {
                // With multiple selection a click can also deselect, so the item must be selected
                // at this moment to count as picked.
                if (DoubleClickPicks && item && item->isSelected())
                    OKButtonClick();
            }));
    build();
    updateActions();
}

void TCategoryForm::build()
{
    m_building = true;
    const TCategoryTree tree = TCategoryService(m_connection).ReadTree();
    m_root = new QTreeWidgetItem(CategoryTV, QStringList{text(CAT_ROOT_CAPTION)});
    m_root->setData(0, IdRole, 0);
    m_byId.insert(0, m_root);
    // Nodes in tree order from each top: the root's subtree, then the rows whose parent is missing.
    QList<QPair<int, QTreeWidgetItem *>> stack;
    // Pushed from the highest index down with the root last, so they come off in the right order:
    // orphans 4 and 7 give the stack 7, 4, 0 and are handled as 0, 4, 7. Rows in a parent cycle do
    // have a parent, so they are not pushed here, nothing leads to them, and they get no item.
    for (int i = tree.size() - 1; i >= 1; --i)
        if (tree.node(i).Parent < 0)
            stack.append({i, nullptr});
    stack.append({0, m_root});
    while (!stack.isEmpty()) {
        const auto [index, made] = stack.takeLast();
        const TCategoryTree::Node &n = tree.node(index);
        QTreeWidgetItem *item = made;
        // Only orphans arrive without an item; the root and all children had theirs made before
        // being pushed.
        if (!item) {
            item = new QTreeWidgetItem(CategoryTV, QStringList{n.Name});
            item->setData(0, IdRole, n.Id);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            m_byId.insert(n.Id, item);
        }
        // Walking backwards and inserting at position 0 gives the forward order: for children A
        // and B, B goes in first and A then lands before it. A also ends on top of the stack and
        // is expanded first.
        for (auto it = n.Children.crbegin(); it != n.Children.crend(); ++it) {
            const TCategoryTree::Node &c = tree.node(*it);
            auto *child = new QTreeWidgetItem(QStringList{c.Name});
            child->setData(0, IdRole, c.Id);
            child->setFlags(child->flags() | Qt::ItemIsEditable);
            item->insertChild(0, child);
            m_byId.insert(c.Id, child);
            stack.append({*it, child});
        }
    }
    CategoryTV->collapseAll();
    m_building = false;
}

QTreeWidgetItem *TCategoryForm::ItemOf(int id) const
{
    return m_byId.value(id, nullptr);
}

int TCategoryForm::IdOf(const QTreeWidgetItem *item)
{
    // A missing item gives -1, which differs from the root's 0.
    return item ? item->data(0, IdRole).toInt() : -1;
}

QString TCategoryForm::PathOf(const QTreeWidgetItem *item)
{
    QStringList names;
    // Stops at the top-level item and leaves its name out, so the root gives an empty path and B
    // under A under the root gives "A>B".
    for (; item && item->parent(); item = item->parent())
        names.prepend(item->text(0));
    return names.join(QLatin1Char('>'));
}

// Searches the items themselves, so names changed in this dialog count. The search starts under
// the root, takes the first of several namesakes and gives null when a piece has no match.
QTreeWidgetItem *TCategoryForm::ItemOfPath(const QString &path) const
{
    const QStringList pieces = TCategoryTree::SplitPieces(path, QLatin1Char('>'));
    if (pieces.isEmpty())
        return nullptr;
    QTreeWidgetItem *node = m_root;
    for (const QString &piece : pieces) {
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < node->childCount() && !found; ++i)
            if (node->child(i)->text(0) == piece)
                found = node->child(i);
        if (!found)
            return nullptr;
        node = found;
    }
    return node;
}

void TCategoryForm::SelectItem(QTreeWidgetItem *item)
{
    // Lets callers pass on the result of ItemOf or ItemOfPath unchecked; an unknown category is
    // simply not selected.
    if (!item)
        return;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    item->setExpanded(true);
    item->setSelected(true);
}

QList<QTreeWidgetItem *> TCategoryForm::SelectionOrder() const
{
    return m_order;
}

// The widget reports what is selected but not in which order it was picked, so the order is
// carried over here. With B, A picked before and A, B, C selected now, the result is B, A, C;
// after deselecting B it is A, C.
void TCategoryForm::selectionChanged()
{
    const QList<QTreeWidgetItem *> now = CategoryTV->selectedItems();
    QList<QTreeWidgetItem *> kept;
    for (QTreeWidgetItem *i : std::as_const(m_order))
        if (now.contains(i))
            kept << i;
    for (QTreeWidgetItem *i : now)
        if (!kept.contains(i))
            kept << i;
    m_order = kept;
    updateActions();
}

void TCategoryForm::updateActions()
{
    const bool multi = CategoryTV->selectionMode() == QAbstractItemView::MultiSelection;
    const int count = static_cast<int>(m_order.size());
    bool other = false;
    for (QTreeWidgetItem *i : std::as_const(m_order))
        other |= i != m_root;
    // The one selected item becomes the parent of the new category, and the root is allowed as
    // such. Deleting instead needs at least one selected item other than the root.
    CategoryAdd->setEnabled(count == 1);
    CategoryDelete->setEnabled(other);
    CategorySelectAll->setEnabled(multi);
    CategoryDeselectAll->setEnabled(multi);
    const bool oneCategory = count == 1 && m_order.first() != m_root;
    CategoryRebate->setEnabled(oneCategory);
    CategoryAttribute->setEnabled(oneCategory);
}

void TCategoryForm::CategoryAddExecute()
{
    if (m_order.size() != 1)
        return;
    QTreeWidgetItem *parent = m_order.first();
    QString name = QStringLiteral("Nova kategorija");
    if (!pel::dialogs().inputQuery(QStringLiteral("Nova kategorija"), QStringLiteral("Ime nove kategorije:"), name))
        return;
    // The row is stored before the item is made: the item needs the new id, and a failing insert
    // leaves the tree as it was. Under the root the parent id is 0.
    const int id = TCategoryService(m_connection).Add(IdOf(parent), name);
    // Setting data on an item already in the tree raises itemChanged, which would otherwise store
    // the name a second time as a rename. The new item goes after its siblings; sorting by name
    // happens when the tree is next read.
    m_building = true;
    auto *child = new QTreeWidgetItem(parent, QStringList{name});
    child->setData(0, IdRole, id);
    child->setFlags(child->flags() | Qt::ItemIsEditable);
    m_byId.insert(id, child);
    m_building = false;
    parent->setExpanded(true);
}

void TCategoryForm::CategoryDeleteExecute()
{
    QTreeWidgetItem *item = CategoryTV->currentItem();
    // The current item is preferred, but it may be unselected or the root; then the first picked
    // item that is not the root is taken. One call deletes one subtree, even when several items
    // are selected.
    if (!item || !item->isSelected() || item == m_root) {
        item = nullptr;
        for (QTreeWidgetItem *i : std::as_const(m_order))
            if (i != m_root) {
                item = i;
                break;
            }
    }
    if (!item)
        return;
    const QString question =
        pel::Format(QStringLiteral("Da li želite da izbrišete kategoriju \"%s\" i sve njene podkategorije?"), {item->text(0)});
    if (pel::MessageDlg(question, pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        return;
    // The database goes first; if a reference refuses the delete, the items stay untouched.
    if (!TCategoryService(m_connection).DeleteSubtree(IdOf(item))) {
        pel::MessageDlg(text(CMN_RELATIONAL_INTEGRITY_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    QList<QTreeWidgetItem *> gone{item};
    // The list grows while it is walked, which is why the loop uses an index: each item adds its
    // children until the whole subtree is collected. Deleting the item destroys its children too,
    // so their pointers must leave m_byId and m_order beforehand.
    for (int i = 0; i < gone.size(); ++i) {
        m_byId.remove(IdOf(gone[i]));
        m_order.removeAll(gone[i]);
        for (int c = 0; c < gone[i]->childCount(); ++c)
            gone << gone[i]->child(c);
    }
    delete item;
    // m_order was changed by hand above, so the actions are brought up to date here and not left
    // to a selection signal.
    updateActions();
}

void TCategoryForm::CategorySelectAllExecute()
{
    if (CategoryTV->selectionMode() != QAbstractItemView::MultiSelection)
        return;
    // In tree order: each node, then its subtree.
    QList<QTreeWidgetItem *> stack;
    // Pushed in reverse so that items come off the stack from top to bottom. As each selection is
    // appended to m_order, the picked order then equals the tree order, with the root first.
    for (int i = CategoryTV->topLevelItemCount() - 1; i >= 0; --i)
        stack << CategoryTV->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        SelectItem(item);
        for (int c = item->childCount() - 1; c >= 0; --c)
            stack << item->child(c);
    }
}

void TCategoryForm::CategoryDeselectAllExecute()
{
    if (CategoryTV->selectionMode() != QAbstractItemView::MultiSelection)
        return;
    CategoryTV->clearSelection();
}

void TCategoryForm::itemEdited(QTreeWidgetItem *item, int)
{
    // The signal comes for changes made by code as well as by the user; those made under
    // m_building are ignored.
    if (m_building || !item || item == m_root)
        return;
    const int id = IdOf(item);
    TCategoryService service(m_connection);
    if (!item->text(0).isEmpty()) {
        // Stored immediately, so closing the dialog with "Otkaži" does not undo a rename.
        service.Rename(id, item->text(0));
        return;
    }
    m_building = true;
    // Puts the name from the table back in place of the empty one; the flag keeps this from being
    // written as another rename.
    item->setText(0, service.StoredName(id));
    m_building = false;
    pel::MessageDlg(QStringLiteral("Ime kategorije ne može biti prazno"), pel::MessageKind::Error, pel::Ok);
}

void TCategoryForm::OKButtonClick()
{
    // CatGet tests this flag and not the result of ShowModal.
    Chosen = true;
    accept();
}

bool CatGet(pel::Connection &connection, QString &Paths, TIntArray &IDs, bool Single, QWidget *parent,
            const std::function<void(TCategoryForm &)> &setUp)
{
    TCategoryForm form(connection, !Single, parent);
    form.DoubleClickPicks = true;
    if (setUp)
        setUp(form);
    form.Root()->setExpanded(true);
    // Paths takes precedence, and IDs is used for the starting selection only when Paths is empty.
    if (!Paths.isEmpty()) {
        for (const QString &path : TCategoryTree::SplitPieces(Paths, QLatin1Char(';')))
            form.SelectItem(form.ItemOfPath(path));
    } else {
        for (int id : IDs)
            form.SelectItem(form.ItemOf(id));
    }
    TCategoryForm::ShowModal(form);
    // Both output arguments are untouched up to here, so cancelling leaves the caller's values as
    // they were.
    if (!form.Chosen)
        return false;
    TIntArray ids;
    QStringList texts;
    for (QTreeWidgetItem *item : form.SelectionOrder()) {
        ids << TCategoryForm::IdOf(item);
        // For B under A, Single gives just "B" while multiple selection gives "A>B". The root
        // gives an empty text in both cases, with id 0, so ids and texts stay in step.
        texts << (Single ? (item == form.Root() ? QString() : item->text(0)) : TCategoryForm::PathOf(item));
    }
    IDs = ids;
    Paths = texts.join(QLatin1Char(';'));
    return true;
}

void CatManage(pel::Connection &connection, QWidget *parent, const std::function<void(TCategoryForm &)> &setUp)
{
    TCategoryForm form(connection, false, parent);
    form.DoubleClickPicks = false;
    form.Root()->setExpanded(true);
    // There is nothing to pick or confirm here, as edits are stored when they are made. setUp runs
    // after these settings and can still change them.
    form.OKButton->hide();
    form.CancelButton->setText(QStringLiteral("&Zatvori"));
    if (setUp)
        setUp(form);
    TCategoryForm::ShowModal(form);
}

void CatPathsToIDs(pel::Connection &connection, const QString &Paths, TIntArray &IDs)
{
    // Reads the whole table on each call, so one call with many paths costs far less than a call
    // for each path.
    IDs = TCategoryService(connection).ReadTree().PathsToIDs(Paths);
}

void CatIDsToPaths(pel::Connection &connection, const TIntArray &IDs, QString &Paths)
{
    // Needs a tree read as well; unlike the dialog's result with Single, the texts are full paths.
    Paths = TCategoryService(connection).ReadTree().IDsToPaths(IDs);
}

} // namespace product
