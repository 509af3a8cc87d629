/*
 * Turns flat category rows into an indexed tree that converts between ids and name paths, and
 * carries out the category changes in the database. Nodes refer to each other by their index in
 * m_nodes, with the root fixed at index 0, and two hash maps lead from an id or a child's name to
 * an index. The tree is a snapshot: TCategoryService writes to the table only, so ReadTree has to
 * be called again to see a change.
 */
#include "CategoryTree.h"

#include <algorithm>

#include "core/RelationalIntegrityUnit.h"
#include "platform/Connection.h"

namespace product {

// Goes through the other constructor so that even an empty tree has its root node.
TCategoryTree::TCategoryTree() : TCategoryTree(QList<CategoryRow>{}) {}

TCategoryTree::TCategoryTree(const QList<CategoryRow> &rows)
{
    m_nodes.reserve(rows.size() + 1);
    m_nodes.append(Node{0, -1, QString(), {}});
    m_byId.reserve(rows.size() + 1);
    m_byId.insert(0, 0);
    QList<int> order;
    order.reserve(rows.size());
    for (const CategoryRow &r : rows) {
        // Id 0 is taken by the root, and of rows with the same id the first makes the node.
        if (r.Id == 0 || m_byId.contains(r.Id))
            continue;
        m_byId.insert(r.Id, static_cast<int>(m_nodes.size()));
        order << static_cast<int>(m_nodes.size());
        m_nodes.append(Node{r.Id, -1, r.Name, {}});
    }
    // Stable by name: namesakes keep the order they were read in.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_nodes[a].Name < m_nodes[b].Name; });
    QHash<int, int> parentIdOf;
    for (const CategoryRow &r : rows)
        parentIdOf.insert(r.Id, r.ParentId);
    m_childByName.resize(m_nodes.size());
    for (int index : order) {
        // Links are made after all nodes exist, so a parent may come later in the rows than its
        // child. A missing parent gives -1; such a row, like one that names itself as parent,
        // keeps Parent at -1.
        const int parent = m_byId.value(parentIdOf.value(m_nodes[index].Id), -1);
        if (parent < 0 || parent == index)
            continue;
        m_nodes[index].Parent = parent;
        m_nodes[parent].Children << index;
        // Of siblings with the same name the first in sorted order is kept, so a path leads to
        // that one.
        if (!m_childByName[parent].contains(m_nodes[index].Name))
            m_childByName[parent].insert(m_nodes[index].Name, index);
    }
}

// "A;;B;" gives "A", "" and "B"; an empty text gives no pieces at all.
QStringList TCategoryTree::SplitPieces(const QString &text, QChar separator)
{
    QStringList pieces = text.split(separator);
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

bool TCategoryTree::reachesRoot(int index) const
{
    // A parent cycle in the table (a row that is its own ancestor) never reaches the root.
    for (int steps = 0; index > 0; ++steps) {
        // A way up cannot have more steps than there are nodes, so going past that count means a
        // cycle. An orphan leaves the loop with -1 and fails the final test.
        if (steps > m_nodes.size())
            return false;
        index = m_nodes[index].Parent;
    }
    return index == 0;
}

QString TCategoryTree::PathOf(int id) const
{
    const int index = NodeOf(id);
    // Without this test the walk below would not end for a node in a parent cycle.
    if (index <= 0 || !reachesRoot(index))
        return {};
    QStringList names;
    for (int i = index; i > 0; i = m_nodes[i].Parent)
        names.prepend(m_nodes[i].Name);
    return names.join(QLatin1Char('>'));
}

int TCategoryTree::IdOfPath(const QString &path) const
{
    const QStringList pieces = SplitPieces(path, QLatin1Char('>'));
    if (pieces.isEmpty())
        return -1;
    int index = 0;
    for (const QString &piece : pieces) {
        // Each piece is looked up among the children of the node found so far, starting at the
        // root, so orphans are out of reach.
        index = m_childByName[index].value(piece, -1);
        if (index < 0)
            return -1;
    }
    return m_nodes[index].Id;
}

QList<int> TCategoryTree::PathsToIDs(const QString &paths) const
{
    QList<int> ids;
    for (const QString &path : SplitPieces(paths, QLatin1Char(';'))) {
        const int id = IdOfPath(path);
        if (id >= 0)
            ids << id;
    }
    return ids;
}

QString TCategoryTree::IDsToPaths(const QList<int> &ids) const
{
    QStringList paths;
    for (int id : ids)
        if (NodeOf(id) >= 0)
            paths << PathOf(id);
    return paths.join(QLatin1Char(';'));
}

QList<int> TCategoryTree::SubtreeBottomUp(int id) const
{
    QList<int> out;
    const int start = NodeOf(id);
    if (start < 0)
        return out;
    // Pre-order from the top, reversed: every child comes before its parent.
    QList<int> stack{start};
    QList<int> pre;
    QVector<bool> seen(m_nodes.size(), false);
    while (!stack.isEmpty()) {
        const int i = stack.takeLast();
        // Ends the walk when a parent cycle leads back to a node already taken.
        if (seen[i])
            continue;
        seen[i] = true;
        pre << i;
        for (int c : m_nodes[i].Children)
            stack << c;
    }
    // For A with children B and C, pre holds A, C, B and the result is B, C, A.
    for (auto it = pre.crbegin(); it != pre.crend(); ++it)
        out << m_nodes[*it].Id;
    return out;
}

void CatPathsToStrings(const QString &paths, QStringList &strings)
{
    strings << TCategoryTree::SplitPieces(paths, QLatin1Char(';'));
}

QString CatStringsToPath(const QStringList &strings)
{
    return strings.join(QLatin1Char(';'));
}

TCategoryService::TCategoryService(pel::Connection &connection) : m_connection(connection) {}

TCategoryTree TCategoryService::ReadTree()
{
    // Ordering by id last makes namesakes under one parent come in id order, which the stable sort
    // keeps.
    const pel::SqlRows rows =
        m_connection.select(QStringLiteral("SELECT categoryprid, parentid, name FROM categorypr ORDER BY parentid, name, categoryprid"));
    QList<CategoryRow> list;
    list.reserve(rows.size());
    for (const pel::SqlRow &r : rows)
        list << CategoryRow{r[0].toInt(), r[1].toInt(), r[2].toString()};
    return TCategoryTree(list);
}

int TCategoryService::Add(int parentId, const QString &name)
{
    m_connection.exec(QStringLiteral("INSERT INTO categorypr (parentid, name) VALUES (:parent, :name)"),
                      {{QStringLiteral("parent"), parentId}, {QStringLiteral("name"), name}});
    // Read straight after the insert, before another one on this connection can replace it.
    return static_cast<int>(m_connection.lastInsertId());
}

void TCategoryService::Rename(int id, const QString &name)
{
    m_connection.exec(QStringLiteral("UPDATE categorypr SET name = :name WHERE categoryprid = :id"),
                      {{QStringLiteral("name"), name}, {QStringLiteral("id"), id}});
}

QString TCategoryService::StoredName(int id)
{
    return m_connection.scalar(QStringLiteral("SELECT name FROM categorypr WHERE categoryprid = :id"),
                               {{QStringLiteral("id"), id}})
        .toString();
}

bool TCategoryService::DeleteSubtree(int id)
{
    // The root has no row, and its subtree would be the whole table.
    if (id <= 0)
        return false;
    // The partner rebates per category refer to it as well; they go with it like the product and
    // attribute links do.
    TRelations relations = BuiltInRelations();
    bool hasPartnerLink = false;
    for (const TRelation &r : relations)
        hasPartnerLink |= r.MasterTable == QLatin1String("categorypr") && r.DetailTable == QLatin1String("partnercategorypr");
    // Added only when the built-in list lacks it, so the relation is not handled twice.
    if (!hasPartnerLink)
        relations << TRelation{QStringLiteral("categorypr"), QStringLiteral("partnercategorypr"),
                               QStringLiteral("categoryprid"), QStringLiteral("categoryprid"), true};
    TRelationalIntegrity integrity(&m_connection, relations);
    const QList<int> ids = ReadTree().SubtreeBottomUp(id);
    pel::Transaction transaction(m_connection);
    // Children go first, so no category is deleted while its subcategories still refer to it.
    for (int each : ids)
        if (!integrity.DeleteWithRelations(QStringLiteral("categorypr"), QStringLiteral("categoryprid"), each))
            return false; // the scope rolls back what went before
    transaction.commit();
    return true;
}

} // namespace product
