#pragma once
// The category tree without widgets: paths to ids and back over an id-to-node map (each
// conversion is linear in the size of the tree and the text converted), and the tree's changes
// in the database. A path is the names from the top level down joined by ">"; several paths are
// joined by ";".

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace pel {
class Connection;
}

namespace product {

struct CategoryRow
{
    int Id = 0;
    int ParentId = 0;
    QString Name;
};

class TCategoryTree
{
public:
    struct Node
    {
        int Id = 0;
        int Parent = -1; // index of the parent node, -1 for the root and for orphans beside it
        QString Name;
        QList<int> Children; // node indexes, by name, then as read
    };

    TCategoryTree();
    // Rows in any order; children are ordered by name, then as given. A row whose parent is not in
    // the rows hangs beside the root (outside every path).
    explicit TCategoryTree(const QList<CategoryRow> &rows);

    // The pieces of a text split at Separator: two separators in a row give an empty piece; a
    // final piece counts only when it is not empty.
    static QStringList SplitPieces(const QString &text, QChar separator);

    // The node index of an id, -1 when none; the root (id 0) is node 0.
    int NodeOf(int id) const { return m_byId.value(id, -1); }
    const Node &node(int index) const { return m_nodes.at(index); }
    int size() const { return static_cast<int>(m_nodes.size()); }

    // Names from the top down to the node joined by ">"; the root's path is empty. Empty for an
    // unknown id or a node beside the root.
    QString PathOf(int id) const;
    // The id of the node a path names (names compared exactly), -1 when none. The empty path
    // names no node.
    int IdOfPath(const QString &path) const;

    // The ids the ";"-separated paths name, in their order; a path that names none is skipped.
    QList<int> PathsToIDs(const QString &paths) const;
    // The full paths of the ids joined by ";", in their order; an unknown id is skipped.
    QString IDsToPaths(const QList<int> &ids) const;

    // The ids of a node's subtree, the deepest first (each child before its parent).
    QList<int> SubtreeBottomUp(int id) const;

private:
    bool reachesRoot(int index) const;
    QVector<Node> m_nodes;
    QHash<int, int> m_byId;
    QVector<QHash<QString, int>> m_childByName; // per node: the first child of each name
};

// "A;B" as lines and back.
void CatPathsToStrings(const QString &paths, QStringList &strings);
QString CatStringsToPath(const QStringList &strings);

// The category table: reading the tree and changing it.
class TCategoryService
{
public:
    explicit TCategoryService(pel::Connection &connection);

    TCategoryTree ReadTree();
    // The new category's id. The name is stored as given (an empty one too).
    int Add(int parentId, const QString &name);
    void Rename(int id, const QString &name);
    QString StoredName(int id);
    // The category and its whole subtree, the deepest first, each through the relation check (the
    // product, attribute and partner links go with it) in one transaction. False, with nothing
    // changed, when a reference refuses the delete.
    bool DeleteSubtree(int id);

private:
    pel::Connection &m_connection;
};

} // namespace product
