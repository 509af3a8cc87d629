#pragma once
// "Kategorije": the category tree for management and as a picker. The tree is read once when the
// form is made; every change goes to the database at once.

#include <QDialog>

#include <functional>

#include "plugin/CategoryPrIntf.h"

class QAction;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace pel {
class Connection;
}

namespace product {

inline constexpr char CAT_ROOT_CAPTION[] = "Glavna kategorija";

class TCategoryForm : public QDialog
{
    Q_OBJECT
public:
    TCategoryForm(pel::Connection &connection, bool multiSelect, QWidget *parent = nullptr);

    QTreeWidget *CategoryTV = nullptr;
    QToolBar *ToolBar = nullptr;
    QAction *CategoryAdd = nullptr, *CategoryDelete = nullptr, *CategorySelectAll = nullptr,
            *CategoryDeselectAll = nullptr, *CategoryRebate = nullptr, *CategoryAttribute = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    bool Chosen = false;
    bool DoubleClickPicks = false;

    QTreeWidgetItem *Root() const { return m_root; }
    QTreeWidgetItem *ItemOf(int id) const;
    static int IdOf(const QTreeWidgetItem *item);
    // The node's path (the root's is empty).
    static QString PathOf(const QTreeWidgetItem *item);
    // The node a path names, nullptr when none (names compared exactly, the first namesake).
    QTreeWidgetItem *ItemOfPath(const QString &path) const;
    // Expands the node's ancestors and adds it to the selection, as a Ctrl+click does.
    void SelectItem(QTreeWidgetItem *item);
    // The selected nodes in the order they were selected.
    QList<QTreeWidgetItem *> SelectionOrder() const;

    void CategoryAddExecute();
    void CategoryDeleteExecute();
    void CategorySelectAllExecute();
    void CategoryDeselectAllExecute();
    void OKButtonClick();

    // Opened by "Rabat" and "Atributi" with the category's id; unset, they say the editor is not
    // available yet.
    std::function<void(int)> RebateEditor, AttributeEditor;
    static std::function<int(QDialog &)> ShowModal;

private:
    void build();
    void updateActions();
    void itemEdited(QTreeWidgetItem *item, int column);
    void selectionChanged();

    pel::Connection &m_connection;
    QTreeWidgetItem *m_root = nullptr;
    QHash<int, QTreeWidgetItem *> m_byId;
    QList<QTreeWidgetItem *> m_order;
    bool m_building = false;
};

// The picker: Paths (or, when empty, IDs) preselected; chosen: the selected ids and their texts
// (own names when Single, full paths otherwise) joined by ";", in the order of selection.
// setUp runs on the form before it is shown (the module links its rebate and attribute editors).
bool CatGet(pel::Connection &connection, QString &Paths, TIntArray &IDs, bool Single, QWidget *parent = nullptr,
            const std::function<void(TCategoryForm &)> &setUp = {});
void CatManage(pel::Connection &connection, QWidget *parent = nullptr,
               const std::function<void(TCategoryForm &)> &setUp = {});
void CatPathsToIDs(pel::Connection &connection, const QString &Paths, TIntArray &IDs);
void CatIDsToPaths(pel::Connection &connection, const TIntArray &IDs, QString &Paths);

} // namespace product
