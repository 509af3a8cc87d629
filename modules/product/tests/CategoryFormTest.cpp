// "Kategorije" as a picker and as the manager, against the real database.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "ProductFixture.h"

#include "CategoryTree.h"
#include "CategoryUnit.h"

using namespace product;

namespace {

// Replaces the static function object TCategoryForm::ShowModal for the length of a C++ scope, so
// that a test can play the user in a lambda. The destructor puts back whatever was there before,
// also when an ASSERT leaves the test early; without that, the next test would run a lambda whose
// captured locals are gone.
struct ShowModalScope
{
    explicit ShowModalScope(std::function<int(QDialog &)> f) : saved(TCategoryForm::ShowModal)
    {
        TCategoryForm::ShowModal = std::move(f);
    }
    ~ShowModalScope() { TCategoryForm::ShowModal = saved; }
    std::function<int(QDialog &)> saved;
};

} // namespace

class CategoryFormTest : public ProductTest
{
protected:
    // Builds two branches, A > B > C and a lone D; parent id 0 puts a category at the top. Each id
    // is kept because the next Add needs its parent's id.
    void SetUp() override
    {
        ProductTest::SetUp();
        TCategoryService s(*conn);
        a = s.Add(0, QStringLiteral("A"));
        b = s.Add(a, QStringLiteral("B"));
        c = s.Add(b, QStringLiteral("C"));
        d = s.Add(0, QStringLiteral("D"));
    }
    int a = 0, b = 0, c = 0, d = 0;
};

TEST_F(CategoryFormTest, PickerPreselectsAndAnswersInSelectionOrder)
{
    const struct
    {
        const char *paths;
        bool single;
        bool selectAll;
        const char *wantPaths;
    } cases[] = {
        {"D;A>B>C", false, false, "D;A>B>C"},
        {"A>B>C", true, false, "C"},            // Single: the own name
        {"a>b>c", false, false, ""},             // letter case counts: nothing preselected
        {"", false, true, ";A;A>B;A>B>C;D"},     // everything, the root too (empty path)
    };
    for (const auto &cs : cases) {
        // The lambda's return value is the form's answer: with 1 the CatGet below comes back true,
        // and the later run that returns 0 makes it false.
        ShowModalScope scope([&](QDialog &dlg) {
            auto &form = static_cast<TCategoryForm &>(dlg);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Kategorije"));
            EXPECT_EQ(form.CategoryTV->selectionMode(),
                      cs.single ? QAbstractItemView::SingleSelection : QAbstractItemView::MultiSelection);
            if (cs.selectAll)
                form.CategorySelectAllExecute();
            form.OKButtonClick();
            return 1;
        });
        QString paths = QString::fromUtf8(cs.paths);
        TIntArray ids;
        ASSERT_TRUE(CatGet(*conn, paths, ids, cs.single)) << cs.paths;
        EXPECT_EQ(paths, QString::fromUtf8(cs.wantPaths)) << cs.paths;
        TIntArray want;
        // Expected ids are worked out from the expected paths: ";A;A>B;A>B>C;D" splits into five
        // pieces and gives 0, a, b, c, d, where the empty piece means the root. A path that finds
        // nothing becomes -1, which matches no stored id and so fails the comparison.
        for (const QString &p : TCategoryTree::SplitPieces(QString::fromUtf8(cs.wantPaths), QLatin1Char(';')))
            want << (p.isEmpty() ? 0 : TCategoryService(*conn).ReadTree().PathsToIDs(p).value(0, -1));
        // In single mode the answer is the bare name "C". That is not a path from the top, so the
        // lookup above yields -1 and the id has to be set by hand.
        if (cs.single)
            want = {c};
        EXPECT_EQ(ids, want) << cs.paths;
    }
    // Preselected by ids when no paths; cancelled leaves both as they were.
    ShowModalScope scope([&](QDialog &dlg) {
        auto &form = static_cast<TCategoryForm &>(dlg);
        EXPECT_EQ(form.SelectionOrder().size(), 1);
        EXPECT_TRUE(form.ItemOf(c)->isSelected());
        return 0;
    });
    QString paths;
    TIntArray ids{c};
    EXPECT_FALSE(CatGet(*conn, paths, ids, false));
    EXPECT_EQ(ids, TIntArray{c});
    EXPECT_TRUE(paths.isEmpty());
}

TEST_F(CategoryFormTest, ManagerAddsRenamesAndDeletes)
{
    const int p = addProduct({{QStringLiteral("name"), QStringLiteral("Vijak")}});
    // The product hangs on C, two levels below the category deleted later, so the final count of
    // links shows that the delete reaches the whole subtree.
    conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (:p, :c)"),
               {{QStringLiteral("p"), p}, {QStringLiteral("c"), c}});
    int added = 0;
    ShowModalScope scope([](QDialog &) { return 0; });
    CatManage(*conn, nullptr, [&](TCategoryForm &form) {
        EXPECT_TRUE(form.OKButton->isHidden());
        EXPECT_EQ(form.CancelButton->text(), QStringLiteral("&Zatvori"));
        EXPECT_EQ(form.Root()->text(0), QStringLiteral("Glavna kategorija"));

        // Add under D.
        form.ItemOf(d)->setSelected(true);
        // The answer has to be queued before the command runs, as the command asks for the name
        // itself. The apostrophe checks that such a name is stored and found again unchanged.
        dialogs.answerInput(QStringLiteral("E'1"));
        form.CategoryAddExecute();
        ASSERT_EQ(dialogs.last().caption, QStringLiteral("Nova kategorija"));
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Ime nove kategorije:"));
        EXPECT_EQ(dialogs.last().value, QStringLiteral("Nova kategorija"));
        added = TCategoryService(*conn).ReadTree().IdOfPath(QStringLiteral("D>E'1"));
        EXPECT_GT(added, 0);
        EXPECT_NE(form.ItemOf(added), nullptr);

        // Renaming to an empty text restores the stored name and says why.
        dialogs.clear();
        dialogs.answer(pel::mrOk);
        // Changing the item's text is the rename: the form reacts to the change and stores it at
        // once, with no separate save.
        form.ItemOf(b)->setText(0, QString());
        EXPECT_EQ(form.ItemOf(b)->text(0), QStringLiteral("B"));
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Ime kategorije ne može biti prazno")});
        form.ItemOf(b)->setText(0, QStringLiteral("Bx"));
        EXPECT_EQ(TCategoryService(*conn).StoredName(b), QStringLiteral("Bx"));

        // Deleting A: refused once, then the subtree goes with its product links.
        form.ItemOf(d)->setSelected(false);
        form.CategoryTV->setCurrentItem(form.ItemOf(a));
        ASSERT_EQ(form.SelectionOrder().size(), 1);
        dialogs.clear();
        dialogs.answer(pel::mrNo);
        form.CategoryDeleteExecute();
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral("Da li želite da izbrišete kategoriju \"A\" i sve njene podkategorije?")});
        EXPECT_NE(form.ItemOf(a), nullptr);
        dialogs.answer(pel::mrYes);
        form.CategoryDeleteExecute();
        EXPECT_EQ(form.ItemOf(a), nullptr);
        EXPECT_EQ(form.ItemOf(c), nullptr);
    });
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM categorypr")).toInt(), 2); // D and E'1
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM productcategorypr")).toInt(), 0);
}
