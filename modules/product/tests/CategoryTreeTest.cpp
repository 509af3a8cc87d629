// The category tree: paths to ids and back over a small tree (a table of cases), and the subtree
// delete against the real database with the links that go with it.
#include <gtest/gtest.h>

#include "ProductFixture.h"

#include "CategoryTree.h"

using namespace product;

namespace {

// A(1) > B(2) > C(3); A > B2(4); D(5); a second "D"(6) at the top; "x"(7) hangs under a missing
// parent; E(8) with an empty-named child (9).
TCategoryTree sample()
{
    return TCategoryTree({{3, 2, QStringLiteral("C")}, {1, 0, QStringLiteral("A")}, {2, 1, QStringLiteral("B")},
                          {4, 1, QStringLiteral("B2")}, {5, 0, QStringLiteral("D")}, {6, 0, QStringLiteral("D")},
                          {7, 99, QStringLiteral("x")}, {8, 0, QStringLiteral("E")}, {9, 8, QString()}});
}

} // namespace

TEST(CategoryTree, PathsToIdsAndBack)
{
    const TCategoryTree tree = sample();
    const struct
    {
        const char *paths;
        QList<int> ids;
    } cases[] = {
        {"A>B>C", {3}},
        {"a>b>c", {}},              // letter case counts
        {"A>B>C;A;A>B2", {3, 1, 4}}, // in the order of the paths
        {"A;;B2", {1}},             // an empty piece selects nothing; B2 is not at the top
        {"A>B>C;", {3}},            // a final empty piece does not count
        {"A>>B", {}},
        {"D", {5}},                 // namesakes: the first as read
        {"x", {}},                  // beside the root, outside every path
        {"E>", {8}},                // a final empty piece of a path does not count either
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tree.PathsToIDs(QString::fromUtf8(c.paths)), c.ids) << c.paths;

    EXPECT_EQ(tree.IDsToPaths({3, 42, 4, 0}), QStringLiteral("A>B>C;A>B2;"));
    EXPECT_EQ(tree.PathOf(3), QStringLiteral("A>B>C"));
    EXPECT_EQ(tree.PathOf(0), QString());
    EXPECT_EQ(tree.PathOf(7), QString());
}

TEST(CategoryTree, SplittingAndSubtreeOrder)
{
    EXPECT_EQ(TCategoryTree::SplitPieces(QStringLiteral("a;;b;"), QLatin1Char(';')),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_TRUE(TCategoryTree::SplitPieces(QString(), QLatin1Char(';')).isEmpty());
    QStringList lines{QStringLiteral("old")};
    CatPathsToStrings(QStringLiteral("A>B;C"), lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("old"), QStringLiteral("A>B"), QStringLiteral("C")}));
    EXPECT_EQ(CatStringsToPath(lines), QStringLiteral("old;A>B;C"));

    // Every child before its parent.
    const QList<int> order = sample().SubtreeBottomUp(1);
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(order.last(), 1);
    EXPECT_LT(order.indexOf(3), order.indexOf(2));
    // A cycle in the table ends the walk instead of looping.
    const TCategoryTree cyclic({{1, 2, QStringLiteral("p")}, {2, 1, QStringLiteral("q")}});
    EXPECT_EQ(cyclic.PathOf(1), QString());
    EXPECT_EQ(cyclic.PathsToIDs(QStringLiteral("p>q")), QList<int>{});
}

TEST_F(ProductTest, CategorySubtreeDeleteTakesItsLinksInOneTransaction)
{
    conn->exec(QStringLiteral("DELETE FROM partnercategorypr"));
    TCategoryService service(*conn);
    const int a = service.Add(0, QStringLiteral("A"));
    const int b = service.Add(a, QStringLiteral("B"));
    const int c = service.Add(b, QStringLiteral("C"));
    const int other = service.Add(0, QStringLiteral("Ostalo"));
    EXPECT_EQ(service.ReadTree().PathsToIDs(QStringLiteral("A>B>C")), QList<int>{c});
    service.Rename(b, QStringLiteral("B'1"));
    EXPECT_EQ(service.StoredName(b), QStringLiteral("B'1"));
    EXPECT_EQ(service.ReadTree().PathOf(c), QStringLiteral("A>B'1>C"));

    const int p = addProduct({{QStringLiteral("name"), QStringLiteral("Vijak")}});
    for (int cat : {a, c, other}) {
        conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (:p, :c)"),
                   {{QStringLiteral("p"), p}, {QStringLiteral("c"), cat}});
        conn->exec(QStringLiteral("INSERT INTO categoryprattribute (categoryprid, attributeprid) VALUES (:c, 1)"),
                   {{QStringLiteral("c"), cat}});
        conn->exec(QStringLiteral("INSERT INTO partnercategorypr (partnerid, categoryprid) VALUES (1, :c)"),
                   {{QStringLiteral("c"), cat}});
    }
    ASSERT_TRUE(service.DeleteSubtree(a));
    for (const char *table : {"categorypr", "productcategorypr", "categoryprattribute", "partnercategorypr"})
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE categoryprid IN (%2,%3,%4)")
                                   .arg(QLatin1String(table))
                                   .arg(a)
                                   .arg(b)
                                   .arg(c))
                      .toInt(),
                  0)
            << table;
    // The rest stays.
    for (const char *table : {"categorypr", "productcategorypr", "categoryprattribute", "partnercategorypr"})
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE categoryprid = %2").arg(QLatin1String(table)).arg(other))
                      .toInt(),
                  1)
            << table;
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), 1);
}
