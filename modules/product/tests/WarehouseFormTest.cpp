// "Magacini": the name search, the active filter, "&Podrazumevani", the picker and the look-up.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ModalDialogs.h"
#include "ProductFixture.h"
#include "StockViewForms.h"

#include "RegisterWidgets.h"
#include "WarehouseUnit.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"

using namespace product;

namespace {

// Puts a function in place of TWarehouseForm::ShowModal for one scope, so a test can drive the
// dialog from code. The old function is copied in the initializer list, before the body overwrites
// it, and the destructor puts it back even when a failed ASSERT leaves the test early.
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
    // The expected indexes fix the rules. Text without a percent sign matches from the start of a
    // name, ignoring case: "SKL" finds index 1, while "ski" finds nothing because "Skladište"
    // starts with "Skl". A leading percent searches inside the name, so "%ski" finds index 0. What
    // follows a later percent does not count: "Be%xyz" still gives 0, and "%centar%beograd" gives
    // 0 although "Beograd" stands before "centar".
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
    // With true as the last argument the look-up goes by the id in desc. Both such calls come
    // before ShowModal is replaced, so the picker code below has no part in them.
    desc.WarehouseID = old;
    ASSERT_TRUE(GetWarehouse(*dm, desc, true));
    EXPECT_EQ(desc.Name, QStringLiteral("Stari"));
    desc.WarehouseID = main;
    ASSERT_TRUE(GetWarehouse(*dm, desc, true));
    EXPECT_EQ(desc.PriceType, QLatin1Char('v'));

    // Runs when GetWarehouse opens the picker further down, not at this point. The 1 it returns
    // stands for an accepted dialog.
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
        // Taking the filter off brings the inactive warehouse back, 2 rows to 3. The shop is
        // located again before the click, because the default mark goes to the current row.
        form.ActiveCB->setChecked(false);
        EXPECT_EQ(dm->WarehouseZQ->recordCount(), 3);
        EXPECT_TRUE(dm->WarehouseZQ->locate(QStringLiteral("warehouseid"), shop));
        form.DefaultButtonClick();
        // The search: a miss goes to the first row and says so; a hit becomes current.
        dialogs.clear();
        // The reply has to be queued before the click that brings up the message.
        dialogs.answer(pel::mrOk);
        form.SearchEdit->setText(QStringLiteral("xyz"));
        form.SearchButtonClick();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Ne postoji magacin sa ovakvim nazivom.")});
        // Of the three names just "Stari" contains "ari", so the id checked after the picker
        // closes shows that the search moved the current row, and that an inactive warehouse can
        // be picked.
        form.SearchEdit->setText(QStringLiteral("%ari"));
        form.SearchButtonClick();
        form.OKButtonClick();
        return 1;
    });
    // Emptied so that the id left by the earlier look-up cannot pass for the picker's answer.
    desc = {};
    ASSERT_TRUE(GetWarehouse(*dm, desc, false));
    EXPECT_EQ(desc.WarehouseID, old);
    // GROUP_CONCAT would give a comma-separated list if two rows were marked, so equality with a
    // single id shows that the shop alone is primary.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(warehouseid) FROM warehouse WHERE status = 'primary'")).toString(),
              QString::number(shop));
}

TEST_F(ProductTest, WarehouseListButtonsKeepToTheLocalWarehouse)
{
    // The stored name differs from DefWarehouseName in case alone, "glavni" against "Glavni",
    // which is enough for ListAllowed to refuse.
    addWarehouse(QStringLiteral("glavni"), true);
    dm->Options.OnlyLocalDefaultWarehouseProds = true;
    dm->Options.DefWarehouseName = QStringLiteral("Glavni");
    ShowModalScope scope([&](QDialog &d) -> int {
        auto &form = static_cast<TWarehouseForm &>(d);
        // isHidden reports the button's own flag, so the check does not depend on the form being
        // on screen.
        EXPECT_TRUE(form.OKButton->isHidden());
        EXPECT_FALSE(form.ListAllowed()); // the name compares exactly
        // Both clicks must pass without even a message, which the empty call list then confirms.
        form.StockButton->click();
        form.StockAmountButton->click();
        EXPECT_TRUE(dialogs.calls().isEmpty());
        QStringList opened;
        // The handler is set up before the click, because a click that opens a modal form does not
        // return until that form is closed.
        whenModal<TTurnoverAllWarehousesForm>([&](TTurnoverAllWarehousesForm &f) {
            opened << f.windowTitle();
            f.CloseButton->click();
        });
        form.TurnoverButton->click(); // not restricted
        // The quantity entries are not restricted either.
        EXPECT_EQ(form.StockAmountMenu->actions().size(), 4);
        whenModal<TInventoryAllWarehousesForm>([&](TInventoryAllWarehousesForm &f) {
            opened << f.windowTitle();
            f.CloseButton->click();
        });
        // The size check above does not stop the test, so at(0) needs its own guard against an
        // empty menu.
        if (!form.StockAmountMenu->actions().isEmpty())
            form.StockAmountMenu->actions().at(0)->trigger();
        // A form that did not open would leave its title out, so the list proves both the openings
        // and their order.
        EXPECT_EQ(opened, (QStringList{QStringLiteral("Promet (količine iz svih magacina)"),
                                       QStringLiteral("Zalihe (količine iz svih magacina)")}));
        EXPECT_TRUE(dialogs.calls().isEmpty());
        return 0;
    });
    WarehouseManage(*dm);
}

TEST_F(ProductTest, WarehouseCodedColumnsAreChosenFromPickListsNotTyped)
{
    // INSERT IGNORE passes over currencies that are already there. The pick list expected below
    // has these two codes after an empty entry.
    conn->exec(QStringLiteral("INSERT IGNORE INTO currency (code, name) VALUES ('RSD', 'Dinar'), ('EUR', 'Evro')"));
    const int id = addWarehouse(QStringLiteral("Glavni"), true, QStringLiteral("m"));
    TWarehouseForm form(*dm);
    form.show();
    form.ActiveCB->setChecked(false); // the row stays in the list when it is made inactive
    auto *model = static_cast<pel::DataSetModel *>(form.DBGrid->model());
    // Reads the row straight from the database, so a passing check means the edit was stored and
    // not merely kept in the model. The column name goes in through arg because a bound parameter
    // cannot stand for a name.
    const auto stored = [&](const char *field) {
        return conn->scalar(QStringLiteral("SELECT %1 FROM warehouse WHERE warehouseid = %2").arg(QLatin1String(field)).arg(id));
    };
    // The cases share one row and depend on their order: the first currency case goes from empty
    // to "EUR", the second starts on that "EUR" and goes back to empty, which must be stored as
    // NULL. The price type starts on "Maloprodajna" because the warehouse was added with "m".
    const struct
    {
        const char *field;
        QStringList captions;
        const char *shown; // the caption the editor starts on
        const char *choose;
        const char *value; // nullptr: NULL
    } cases[] = {
        {"pricetype", {"Maloprodajna", "Veleprodajna"}, "Maloprodajna", "Veleprodajna", "v"},
        {"warehousecurrency", {"", "EUR", "RSD"}, "", "EUR", "EUR"},
        {"warehousecurrency", {"", "EUR", "RSD"}, "EUR", "", nullptr},
        {"warehousemethodtype", {"", "Prosečne nabavne cene", "Prodajne cene", "Planske cene"}, "", "Planske cene", "P"},
        {"warehouseautopricechange", {"Da", "Ne"}, "Da", "Ne", "n"},
        {"warehouseonlyfreeamount", {"Da", "Ne"}, "Da", "Ne", "n"},
        {"warehouseinternalsupplyprice", {"Da", "Ne"}, "Ne", "Da", "y"},
        {"active", {"Aktivan", "Neaktivan"}, "Aktivan", "Neaktivan", "n"},
    };
    for (const auto &c : cases) {
        const int column = model->columnOfField(QLatin1String(c.field));
        auto *pick = qobject_cast<TPickListDelegate *>(form.DBGrid->itemDelegateForColumn(column));
        ASSERT_TRUE(pick) << c.field;
        EXPECT_EQ(pick->Captions(), c.captions) << c.field;
        const QModelIndex index = model->index(0, column);
        // The grid does not manage this editor, so the unique_ptr destroys it at the end of the
        // pass. One left behind would be a QComboBox under the grid, and the key checks below
        // would find it.
        std::unique_ptr<QWidget> editor(pick->createEditor(form.DBGrid->viewport(), QStyleOptionViewItem(), index));
        auto *box = qobject_cast<QComboBox *>(editor.get());
        ASSERT_TRUE(box);
        pick->setEditorData(box, index);
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.shown)) << c.field;
        box->setCurrentIndex(static_cast<int>(c.captions.indexOf(QString::fromUtf8(c.choose))));
        pick->setModelData(box, model, index);
        const QVariant v = stored(c.field);
        if (c.value)
            EXPECT_EQ(v.toString(), QLatin1String(c.value)) << c.field;
        else
            EXPECT_TRUE(v.isNull()) << c.field;
    }

    // A typed letter or Delete changes nothing in a coded column; in the name it starts editing.
    const auto type = [&](const char *field, int key, const QString &text) {
        form.DBGrid->setCurrentIndex(model->index(0, model->columnOfField(QLatin1String(field))));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(form.DBGrid, &press);
        // An editor the key opened is a child of the grid.
        return form.DBGrid->findChild<QLineEdit *>() != nullptr || form.DBGrid->findChild<QComboBox *>() != nullptr;
    };
    EXPECT_FALSE(type("pricetype", Qt::Key_M, QStringLiteral("m")));
    EXPECT_FALSE(type("active", Qt::Key_Delete, {}));
    EXPECT_FALSE(type("warehouseonlyfreeamount", Qt::Key_D, QStringLiteral("D")));
    // The table above left "v" here, so "v" still being stored shows that the typed "m" was
    // dropped.
    EXPECT_EQ(stored("pricetype").toString(), QStringLiteral("v"));
    // Kept last: the editor it opens stays under the grid and would make a later check for "no
    // editor" fail.
    EXPECT_TRUE(type("name", Qt::Key_X, QStringLiteral("x")));
}

TEST_F(ProductTest, SalesBookButtonRunsTheWizardOnTheLocalWarehouse)
{
    const int main = addWarehouse(QStringLiteral("Glavni"), true);
    const int shop = addWarehouse(QStringLiteral("Radnja"));
    // This local reference keeps the console alive while dm->Console points to it.
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    dm->Console = console.get();
    dm->Options.OnlyLocalDefaultWarehouseProds = true;
    dm->Options.DefWarehouseName = QStringLiteral("Glavni");
    ShowModalScope scope([&](QDialog &d) -> int {
        auto &form = static_cast<TWarehouseForm &>(d);
        EXPECT_EQ(form.SalesBookButton->text(), QStringLiteral("KEP/PK-1"));
        // The shop comes first, so the single recorded call, which names "Glavni", shows that the
        // click on the shop did nothing.
        for (int id : {shop, main}) {
            EXPECT_TRUE(dm->WarehouseZQ->locate(QStringLiteral("warehouseid"), id));
            form.SalesBookButton->click(); // another warehouse than the local one: nothing
        }
        return 0;
    });
    WarehouseManage(*dm);
    // dm belongs to the fixture and outlives the local console, so the pointer is taken back here,
    // ahead of an ASSERT that could leave the test.
    dm->Console = nullptr;
    // An ASSERT, since first() must not be called on an empty list.
    ASSERT_EQ(console->wizardCalls.size(), 1);
    EXPECT_EQ(console->wizardCalls.first().first, QStringLiteral("KEPU/TK"));
    EXPECT_EQ(console->wizardCalls.first().second, QStringLiteral("warehouse:Glavni"));
}
