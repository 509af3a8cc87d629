// "Porezi": the picker, the look-up by id and "Podrazumevani" through the form.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>

#include "ProductFixture.h"

#include "TaxUnit.h"
#include "platform/Field.h"

using namespace product;

namespace {

struct ShowModalScope
{
    explicit ShowModalScope(std::function<int(QDialog &)> f) : saved(TTaxForm::ShowModal) { TTaxForm::ShowModal = std::move(f); }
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
            form.OKButtonClick();
            return form.result();
        });
        id = 0;
        ASSERT_TRUE(GetTax(*dm, id, name, value, false));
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
        EXPECT_TRUE(dm->TaxZQ->locate(QStringLiteral("taxid"), lower));
        form.DefaultButtonClick();
        EXPECT_EQ(dm->TaxZQ->fieldByName(QStringLiteral("taxid")).asInteger(), lower);
        EXPECT_EQ(dm->TaxZQ->fieldByName(QStringLiteral("status")).asString(), QStringLiteral("primary"));
        return 0;
    });
    TaxManage(*dm);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(taxid) FROM tax WHERE status = 'primary'")).toString(),
              QString::number(lower));
    EXPECT_EQ(dm->GetDefaultTaxID(), lower);
    // A new product takes the new default at once.
    pel::Query &p = *dm->ProductZQ;
    p.open();
    p.append();
    EXPECT_EQ(p.fieldByName(QStringLiteral("taxid")).asInteger(), lower);
    p.cancel();
}
