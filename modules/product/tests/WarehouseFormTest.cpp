// "Magacini": the name search, the active filter, "&Podrazumevani", the picker and the look-up.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "ProductFixture.h"

#include "WarehouseUnit.h"
#include "platform/Field.h"

using namespace product;

namespace {

struct ShowModalScope
{
    explicit ShowModalScope(std::function<int(QDialog &)> f) : saved(TWarehouseForm::ShowModal)
    {
        TWarehouseForm::ShowModal = std::move(f);
    }
    ~ShowModalScope() { TWarehouseForm::ShowModal = saved; }
    std::function<int(QDialog &)> saved;
};

} // namespace

TEST(WarehouseSearch, LeadingPercentSearchesWithin)
{
    const QStringList names{QStringLiteral("Beograd Ski centar"), QStringLiteral("Skladište"), QStringLiteral("Niš")};
    const struct
    {
        const char *text;
        int found;
    } cases[] = {{"%ski", 0}, {"ski", -1}, {"SKL", 1}, {"Be%xyz", 0}, {"%%niš", 2}, {"xyz", -1}, {"%centar%beograd", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(FindWarehouseName(names, QString::fromUtf8(c.text)), c.found) << c.text;
}

TEST_F(ProductTest, WarehouseFormFilterDefaultPickerAndLookUp)
{
    const int main = addWarehouse(QStringLiteral("Glavni"), true, QString());
    const int shop = addWarehouse(QStringLiteral("Radnja"));
    const int old = addWarehouse(QStringLiteral("Stari"));
    conn->exec(QStringLiteral("UPDATE warehouse SET active = 'n' WHERE warehouseid = :id"), {{QStringLiteral("id"), old}});

    // By id: an inactive warehouse too; an empty price type is handed out as 'v'.
    TWarehouseDesc desc;
    desc.WarehouseID = old;
    ASSERT_TRUE(GetWarehouse(*dm, desc, true));
    EXPECT_EQ(desc.Name, QStringLiteral("Stari"));
    desc.WarehouseID = main;
    ASSERT_TRUE(GetWarehouse(*dm, desc, true));
    EXPECT_EQ(desc.PriceType, QLatin1Char('v'));

    ShowModalScope scope([&](QDialog &d) -> int {
        auto &form = static_cast<TWarehouseForm &>(d);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Magacini"));
        EXPECT_EQ(form.CloseButton->text(), QStringLiteral("&Otkaži"));
        EXPECT_EQ(dm->WarehouseZQ->recordCount(), 2); // active ones only
        // With the filter on, "&Podrazumevani" only warns.
        dialogs.answer(pel::mrOk);
        EXPECT_TRUE(dm->WarehouseZQ->locate(QStringLiteral("warehouseid"), shop));
        form.DefaultButtonClick();
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral(
                      "Ne možete izvršiti ovu akciju dok je opcija \"Prikaži samo aktivne magacine\" izabrana!")});
        form.ActiveCB->setChecked(false);
        EXPECT_EQ(dm->WarehouseZQ->recordCount(), 3);
        EXPECT_TRUE(dm->WarehouseZQ->locate(QStringLiteral("warehouseid"), shop));
        form.DefaultButtonClick();
        // The search: a miss goes to the first row and says so; a hit becomes current.
        dialogs.clear();
        dialogs.answer(pel::mrOk);
        form.SearchEdit->setText(QStringLiteral("xyz"));
        form.SearchButtonClick();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Ne postoji magacin sa ovakvim nazivom.")});
        form.SearchEdit->setText(QStringLiteral("%ari"));
        form.SearchButtonClick();
        form.OKButtonClick();
        return 1;
    });
    desc = {};
    ASSERT_TRUE(GetWarehouse(*dm, desc, false));
    EXPECT_EQ(desc.WarehouseID, old);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(warehouseid) FROM warehouse WHERE status = 'primary'")).toString(),
              QString::number(shop));
}

TEST_F(ProductTest, WarehouseListButtonsKeepToTheLocalWarehouse)
{
    addWarehouse(QStringLiteral("glavni"), true);
    dm->Options.OnlyLocalDefaultWarehouseProds = true;
    dm->Options.DefWarehouseName = QStringLiteral("Glavni");
    ShowModalScope scope([&](QDialog &d) -> int {
        auto &form = static_cast<TWarehouseForm &>(d);
        EXPECT_TRUE(form.OKButton->isHidden());
        EXPECT_FALSE(form.ListAllowed()); // the name compares exactly
        form.StockButton->click();
        form.StockAmountButton->click();
        EXPECT_TRUE(dialogs.calls().isEmpty());
        dialogs.answer(pel::mrOk);
        form.TurnoverButton->click(); // not restricted: says the list is not here yet
        EXPECT_EQ(dialogs.messages().size(), 1);
        // The quantity entries are not restricted either.
        EXPECT_EQ(form.StockAmountMenu->actions().size(), 4);
        dialogs.answer(pel::mrOk);
        if (!form.StockAmountMenu->actions().isEmpty())
            form.StockAmountMenu->actions().at(0)->trigger();
        EXPECT_EQ(dialogs.messages().size(), 2);
        return 0;
    });
    WarehouseManage(*dm);
}
