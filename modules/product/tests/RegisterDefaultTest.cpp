// The default tax and warehouse: one row marked, the others standard, in one statement.
#include <gtest/gtest.h>

#include "ProductFixture.h"

#include "RegisterDefaults.h"

using namespace product;

TEST_F(ProductTest, MakingADefaultLeavesExactlyOne)
{
    const int general = addTax(QStringLiteral("Opšta"), 20);
    const int lower = addTax(QStringLiteral("Niža"), 10);
    const int zero = addTax(QStringLiteral("Nula"), 0);
    TRegisterDefault taxes(*conn, QStringLiteral("tax"), QStringLiteral("taxid"));
    EXPECT_EQ(taxes.DefaultID(), 0);
    // No default yet: the chosen one becomes it, the rest stay standard.
    ASSERT_TRUE(taxes.MakeDefault(lower));
    EXPECT_EQ(taxes.DefaultID(), lower);
    // Moving it: still exactly one.
    ASSERT_TRUE(taxes.MakeDefault(zero));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(taxid ORDER BY taxid) FROM tax WHERE status = 'primary'")).toString(),
              QString::number(zero));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM tax WHERE status = 'standard'")).toInt(), 2);
    // The default again, or an id no row has: nothing changes.
    EXPECT_FALSE(taxes.MakeDefault(zero));
    EXPECT_FALSE(taxes.MakeDefault(general + 1000));
    EXPECT_EQ(taxes.DefaultID(), zero);

    // Two defaults left by an earlier fault are mended by the next change.
    const int a = addWarehouse(QStringLiteral("A"), true);
    const int b = addWarehouse(QStringLiteral("B"), true);
    const int c = addWarehouse(QStringLiteral("C"));
    TRegisterDefault warehouses(*conn, QStringLiteral("warehouse"), QStringLiteral("warehouseid"));
    ASSERT_TRUE(warehouses.MakeDefault(c));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM warehouse WHERE status = 'primary'")).toInt(), 1);
    EXPECT_EQ(warehouses.DefaultID(), c);
    Q_UNUSED(a);
    Q_UNUSED(b);
}
