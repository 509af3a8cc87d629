// "Porezi": the picker, the look-up by id and "Podrazumevani" through the form.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTableView>

#include "ProductFixture.h"

#include "TaxUnit.h"
#include "WarehouseUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Field.h"

using namespace product;

namespace {

// Checks the tax register as a picker, as a look-up by id and as a list where the default is
// changed or rows are deleted. No window is run: the forms call a static ShowModal hook, and
// ShowModalScope swaps in a function that presses the buttons and returns the modal result. The
// old hook comes back when the scope ends, so scopes must not outlive the variables their
// functions capture.
struct ShowModalScope
{
    // The old hook is copied in the initializer, before the body overwrites it.
    explicit ShowModalScope(std::function<int(QDialog &)> f) : saved(TTaxForm::ShowModal) { TTaxForm::ShowModal = std::move(f); }
    // Runs on an early return from a failed assertion too, so the next test does not inherit the
    // replacement.
    ~ShowModalScope() { TTaxForm::ShowModal = saved; }
    std::function<int(QDialog &)> saved;
};

} // namespace

TEST_F(ProductTest, TaxPickerAndLookUp)
{
    addTax(QStringLiteral("Opšta"), 20, true);
    const int lower = addTax(QStringLiteral("Niža"), 10);
    int id = lower;
    QString name = QStringLiteral("staro");
    double value = -1;
    // By id: found, and an unknown id leaves the arguments as they were.
    ASSERT_TRUE(GetTax(*dm, id, name, value, true));
    EXPECT_EQ(name, QStringLiteral("Niža"));
    EXPECT_DOUBLE_EQ(value, 10);
    // A variable of its own, since the id is passed by reference and the call could not take a
    // plain expression.
    int missing = lower + 1000;
    name = QStringLiteral("staro");
    EXPECT_FALSE(GetTax(*dm, missing, name, value, true));
    EXPECT_EQ(name, QStringLiteral("staro"));

    // The picker: "&U redu" shown, the close button reads "&Otkaži"; the current row is chosen.
    {
        ShowModalScope scope([](QDialog &d) {
            auto &form = static_cast<TTaxForm &>(d);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Porezi"));
            EXPECT_FALSE(form.OKButton->isHidden());
            EXPECT_EQ(form.CloseButton->text(), QStringLiteral("&Otkaži"));
            // Accepting sets the dialog's result, which is handed back as though the window had
            // been closed by the user.
            form.OKButtonClick();
            return form.result();
        });
        id = 0;
        ASSERT_TRUE(GetTax(*dm, id, name, value, false));
        // Niža was added second but sorts before Opšta, so the row that is current on opening
        // shows the list's order.
        EXPECT_EQ(id, lower); // ordered by name: Niža first
        EXPECT_EQ(name, QStringLiteral("Niža"));
    }
    // Cancelled: false.
    {
        ShowModalScope scope([](QDialog &) { return 0; });
        EXPECT_FALSE(GetTax(*dm, id, name, value, false));
    }
    // An empty list: "&U redu" does nothing.
    conn->exec(QStringLiteral("DELETE FROM tax"));
    {
        ShowModalScope scope([](QDialog &d) {
            auto &form = static_cast<TTaxForm &>(d);
            form.OKButtonClick();
            EXPECT_FALSE(form.Chosen);
            return 0;
        });
        EXPECT_FALSE(GetTax(*dm, id, name, value, false));
    }
}

TEST_F(ProductTest, TaxDefaultButtonMovesTheDefaultForNewProducts)
{
    addTax(QStringLiteral("Opšta"), 20, true);
    const int lower = addTax(QStringLiteral("Niža"), 10);
    ShowModalScope scope([&](QDialog &d) -> int {
        auto &form = static_cast<TTaxForm &>(d);
        EXPECT_TRUE(form.OKButton->isHidden());
        EXPECT_EQ(form.CloseButton->text(), QStringLiteral("&Zatvori"));
        // The default button acts on the current row, so the row that is not the default is chosen
        // first.
        EXPECT_TRUE(dm->TaxZQ->locate(QStringLiteral("taxid"), lower));
        form.DefaultButtonClick();
        // The button leaves the list on the same tax, now with its new status, so the user does
        // not lose the place.
        EXPECT_EQ(dm->TaxZQ->fieldByName(QStringLiteral("taxid")).asInteger(), lower);
        EXPECT_EQ(dm->TaxZQ->fieldByName(QStringLiteral("status")).asString(), QStringLiteral("primary"));
        return 0;
    });
    TaxManage(*dm);
    // Joining the ids proves both halves at once: the new tax is primary and the former one no
    // longer is.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(taxid) FROM tax WHERE status = 'primary'")).toString(),
              QString::number(lower));
    EXPECT_EQ(dm->GetDefaultTaxID(), lower);
    // A new product takes the new default at once.
    pel::Query &p = *dm->ProductZQ;
    p.open();
    p.append();
    EXPECT_EQ(p.fieldByName(QStringLiteral("taxid")).asInteger(), lower);
    // The row was appended only to read its preset tax; cancelling keeps it out of the table.
    p.cancel();
}

TEST_F(ProductTest, RegisterNavigatorsAskBeforeDeleting)
{
    // Taxes and warehouses alike: the precept check refuses first, then the question decides.
    const int tax = addTax(QStringLiteral("Opšta"), 20);
    const int used = addTax(QStringLiteral("Niža"), 10);
    const int warehouse = addWarehouse(QStringLiteral("Glavni"));
    conn->exec(QStringLiteral("INSERT INTO accountnew (type) VALUES ('tax')"));
    // LAST_INSERT_ID() ties the item to the account row inserted just before on the same
    // connection, so no insert may come between them. The link makes this tax one that cannot be
    // deleted.
    conn->exec(QStringLiteral("INSERT INTO preceptitem (accountnewid, foreignid) VALUES (LAST_INSERT_ID(), %1)").arg(used));
    // A failed locate leaves only this helper, without deleting, and the test goes on.
    const auto remove = [&](QDialog &form, pel::Query &list, const char *key, int id) {
        ASSERT_TRUE(list.locate(QLatin1String(key), id));
        form.findChild<QAction *>(QStringLiteral("NavigatorDelete"))->trigger();
    };
    {
        ShowModalScope scope([&](QDialog &d) {
            // One answer is queued per dialog: OK for the refusal, No to keep the tax, Yes to
            // delete it. The used tax gets no question at all.
            dialogs.answer(pel::mrOk);
            remove(d, *dm->TaxZQ, "taxid", used);
            dialogs.answer(pel::mrNo);
            remove(d, *dm->TaxZQ, "taxid", tax);
            dialogs.answer(pel::mrYes);
            remove(d, *dm->TaxZQ, "taxid", tax);
            return 0;
        });
        TaxManage(*dm);
    }
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(CMN_RELATIONAL_INTEGRITY_ERR), QString::fromUtf8(CMN_DELETE_PROMT),
                                               QString::fromUtf8(CMN_DELETE_PROMT)}));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(taxid) FROM tax")).toString(), QString::number(used));

    // Drops the three messages from the taxes, so the warehouse part can compare its list from the
    // start.
    dialogs.clear();
    const auto saved = TWarehouseForm::ShowModal;
    // ShowModalScope handles the tax form only, so this hook is replaced and put back by hand.
    TWarehouseForm::ShowModal = [&](QDialog &d) {
        dialogs.answer(pel::mrNo);
        remove(d, *dm->WarehouseZQ, "warehouseid", warehouse);
        dialogs.answer(pel::mrYes);
        remove(d, *dm->WarehouseZQ, "warehouseid", warehouse);
        return 0;
    };
    WarehouseManage(*dm);
    TWarehouseForm::ShowModal = saved;
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(CMN_DELETE_PROMT), QString::fromUtf8(CMN_DELETE_PROMT)}));
    // No left the warehouse in place for the second locate, and Yes removed it.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM warehouse")).toInt(), 0);
}
