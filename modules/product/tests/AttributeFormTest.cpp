// The attribute register and its picker, the category's attributes and rebate limits, and the
// category tree opening those two editors.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include "ModalDialogs.h"
#include "ProductFixture.h"

#include "core/CommonResourceStringUnit.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"

#include "AttributeUnit.h"
#include "CategoryPrAttributeUnit.h"
#include "CategoryPrRebateUnit.h"
#include "CategoryUnit.h"
#include "ProductFormLinks.h"
#include "RegisterWidgets.h"

using namespace product;

// Prepares rows by plain SQL on the connection, past the forms and their defaults, so a test
// controls exactly what is stored before a form opens. The add helpers return the new row's id for
// later look-ups and comparisons.
class AttributeTest : public ProductTest
{
protected:
    int addAttribute(const QString &name, int sort, bool required = false)
    {
        conn->exec(QStringLiteral("INSERT INTO attributepr (attribute, sort, required) VALUES (:a, :s, :r)"),
                   {{QStringLiteral("a"), name}, {QStringLiteral("s"), sort},
                    {QStringLiteral("r"), required ? QStringLiteral("y") : QStringLiteral("n")}});
        return static_cast<int>(conn->lastInsertId());
    }
    int addValue(int attribute, const QString &value, int sort)
    {
        conn->exec(QStringLiteral("INSERT INTO attributeprvalue (attributeprid, attributevalue, sort) VALUES (:a, :v, :s)"),
                   {{QStringLiteral("a"), attribute}, {QStringLiteral("v"), value}, {QStringLiteral("s"), sort}});
        return static_cast<int>(conn->lastInsertId());
    }
    // Creates a top-level category with a rebate limit of 10, a starting value that differs from
    // the 20 expected after the rebate test has edited it.
    int addCategory(const QString &name)
    {
        conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid, maxrebate) VALUES (:n, 0, 10)"),
                   {{QStringLiteral("n"), name}});
        return static_cast<int>(conn->lastInsertId());
    }
    // Collects what the value query holds at the moment, in its own order. A query without rows
    // gives an empty list, which is how a filter without matches is recognised.
    QStringList values()
    {
        QStringList result;
        pel::Query &q = *dm->AttributePrValueZQ;
        for (int r = 0; r < q.recordCount(); ++r)
            result << q.valueAt(r, q.fieldByName(QStringLiteral("attributevalue")).index()).toString();
        return result;
    }
    // Delivers the key at once and returns after it has been handled, so a test can check the
    // effect on the next line. The event passes through the event filters installed on the widget,
    // as a real key press would.
    static void press(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(w, &event);
    }
};

TEST_F(AttributeTest, RegisterFiltersValuesLiterallyAndFollowsTheAttribute)
{
    const int color = addAttribute(QStringLiteral("Boja"), 1, true);
    const int size = addAttribute(QStringLiteral("Veličina"), 2);
    int sort = 0;
    // The rising sort numbers 1 to 4 fix the order that the comparisons below expect.
    for (const char *v : {"D'Artanjan", "Dva", "D_x", "Plava"})
        addValue(color, QString::fromUtf8(v), ++sort);
    addValue(size, QStringLiteral("XL"), 1);

    // Only registered here; it runs when AttributeManage, the last line of the test, opens the
    // form. The ids captured by reference are still alive then.
    whenModal<TAttributeForm>([&](TAttributeForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Atributi"));
        EXPECT_TRUE(form.OKButton->isHidden());
        EXPECT_EQ(form.CloseButton->text(), QStringLiteral("&Zatvori"));
        // The attribute with the lowest sort number is current on opening, so the value list
        // starts with its four values.
        EXPECT_EQ(dm->AttributePrZQ->fieldByName(QStringLiteral("attributeprid")).asInteger(), color);
        EXPECT_EQ(values(), (QStringList{"D'Artanjan", "Dva", "D_x", "Plava"}));
        EXPECT_FALSE(form.AttributeValueClear->isEnabled());
        // The required column is chosen from "Da" / "Ne".
        const int required = form.AttributeGrid->model()->columnCount() > 0
            ? static_cast<pel::DataSetModel *>(form.AttributeGrid->model())->columnOfField(QStringLiteral("required"))
            : -1;
        auto *pick = qobject_cast<TPickListDelegate *>(form.AttributeGrid->itemDelegateForColumn(required));
        // A failed assertion leaves only this lambda, not the test around it.
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->Captions(), (QStringList{"Da", "Ne"}));

        const struct
        {
            const char *filter;
            QStringList expected;
        } cases[] = {{"D'", {"D'Artanjan"}}, {"D_", {"D_x"}}, {"d", {"D'Artanjan", "Dva", "D_x"}}, {"%", {}}};
        // Each text would give another result if it were used as a raw pattern. The quote in "D'"
        // would end an SQL text early, "_" would stand for any character and so also let
        // "D'Artanjan" and "Dva" through, and "%" would match all four values instead of none. The
        // "d" shows that letter case does not count.
        for (const auto &c : cases) {
            form.FilterEdit->setText(QString::fromUtf8(c.filter));
            form.AttributeValueFilter->trigger();
            EXPECT_EQ(values(), c.expected) << c.filter;
            EXPECT_TRUE(form.AttributeValueClear->isEnabled());
        }
        // Clearing undoes all three traces of the filter: the reduced list, the typed text and the
        // enabled state of the action itself.
        form.AttributeValueClear->trigger();
        EXPECT_EQ(values().size(), 4);
        EXPECT_TRUE(form.FilterEdit->text().isEmpty());
        EXPECT_FALSE(form.AttributeValueClear->isEnabled());

        // Moving to another attribute shows all of its values, unfiltered.
        form.FilterEdit->setText(QStringLiteral("P"));
        form.AttributeValueFilter->trigger();
        // "P" fits "Plava" but not "XL", so seeing "XL" after the move proves that the filter was
        // dropped and not merely applied to the new attribute.
        dm->AttributePrZQ->next();
        EXPECT_EQ(values(), QStringList{"XL"});
        EXPECT_FALSE(form.ValuesFiltered());
        form.reject();
    });
    // Returns only after the form is closed, which is why the lambda above has to end with reject.
    AttributeManage(*dm);
}

TEST_F(AttributeTest, PickerAndLookUpById)
{
    const int color = addAttribute(QStringLiteral("Boja"), 1, true);
    const int empty = addAttribute(QStringLiteral("Bez vrednosti"), 2);
    const int blue = addValue(color, QStringLiteral("Plava"), 1);
    const int red = addValue(color, QStringLiteral("Crvena"), 2);
    const int size = addAttribute(QStringLiteral("Veličina"), 3);
    const int xl = addValue(size, QStringLiteral("XL"), 1);

    // With the look-up flag set, both ids are input and no dialog is expected: the value must
    // exist and must belong to the attribute.
    int attribute = color, valueID = red;
    QString name, value;
    bool required = false;
    ASSERT_TRUE(GetAttribute(*dm, attribute, name, required, true, value, valueID));
    EXPECT_EQ(name, QStringLiteral("Boja"));
    EXPECT_TRUE(required);
    EXPECT_EQ(value, QStringLiteral("Crvena"));
    // A value of another attribute, or an attribute that is gone: false, nothing changed.
    valueID = xl;
    name = QStringLiteral("staro");
    EXPECT_FALSE(GetAttribute(*dm, attribute, name, required, true, value, valueID));
    // An id beyond the few rows inserted here, standing for an attribute that no longer exists.
    attribute = size + 100;
    EXPECT_FALSE(GetAttribute(*dm, attribute, name, required, true, value, valueID));
    EXPECT_EQ(name, QStringLiteral("staro"));

    whenModal<TAttributeForm>([&](TAttributeForm &form) {
        EXPECT_FALSE(form.OKButton->isHidden());
        EXPECT_EQ(form.CloseButton->text(), QStringLiteral("&Otkaži"));
        // An attribute without values cannot be chosen.
        ASSERT_TRUE(dm->AttributePrZQ->locate(QStringLiteral("attributeprid"), empty));
        // The attribute without values is current, so the click is refused: Chosen stays false,
        // the form stays open, and the same form is used for the valid choice below.
        form.OKButtonClick();
        EXPECT_FALSE(form.Chosen);
        ASSERT_TRUE(dm->AttributePrZQ->locate(QStringLiteral("attributeprid"), color));
        // The attribute has to be found first, because the value query holds the values of the
        // current attribute only.
        ASSERT_TRUE(dm->AttributePrValueZQ->locate(QStringLiteral("attributeprvalueid"), blue));
        form.OKButtonClick();
    });
    // Both are cleared so that the ids checked below can have come only from the picker.
    attribute = 0;
    valueID = 0;
    ASSERT_TRUE(GetAttribute(*dm, attribute, name, required, false, value, valueID));
    EXPECT_EQ(attribute, color);
    EXPECT_EQ(valueID, blue);
    EXPECT_EQ(value, QStringLiteral("Plava"));

    whenModal<TAttributeForm>([](TAttributeForm &form) { form.reject(); });
    EXPECT_FALSE(GetAttribute(*dm, attribute, name, required, false, value, valueID));
    // After a cancelled picker the id from the earlier choice is still there, so the arguments
    // were left alone.
    EXPECT_EQ(valueID, blue);
}

TEST_F(AttributeTest, RegisterRefusesNamelessAttributesAndValues)
{
    const int color = addAttribute(QStringLiteral("Boja"), 1);
    whenModal<TAttributeForm>([&](TAttributeForm &form) {
        pel::Query &attributes = *dm->AttributePrZQ;
        attributes.append();
        // The one existing attribute has sort 1, and the new row is already offered 2 before
        // anything is typed.
        EXPECT_EQ(attributes.fieldByName(QStringLiteral("sort")).asInteger(), 2);
        EXPECT_THROW(attributes.post(), pel::Error);
        // The refused row is still being edited after the error and has to be dropped before the
        // query can move to another attribute.
        attributes.cancel();
        ASSERT_TRUE(attributes.locate(QStringLiteral("attributeprid"), color));
        pel::Query &v = *dm->AttributePrValueZQ;
        v.append();
        // A new value takes its attribute from the current row of the attribute query, without the
        // test setting it.
        EXPECT_EQ(v.fieldByName(QStringLiteral("attributeprid")).asInteger(), color);
        EXPECT_THROW(v.post(), pel::Error);
        // The refused value row is kept and completed: once it has a text, the same row can be
        // posted.
        v.fieldByName(QStringLiteral("attributevalue")).setAsString(QStringLiteral("Plava"));
        v.post();
        form.reject();
    });
    AttributeManage(*dm);
    // Counted in the database and not in the form's queries: the completed value is there, and the
    // nameless attribute never arrived.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM attributeprvalue WHERE attributeprid = %1").arg(color)).toInt(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM attributepr")).toInt(), 1);
}

TEST_F(AttributeTest, CategoryTakesAtMostFiveAttributesFromThePicker)
{
    const int category = addCategory(QStringLiteral("Odeća"));
    const int color = addAttribute(QStringLiteral("Boja"), 1);
    // The picker refuses attributes without values, so one value is needed for the choice to
    // succeed.
    addValue(color, QStringLiteral("Plava"), 1);

    // "Dodaj" opens the attribute picker; the chosen attribute is stored at once.
    int pickers = 0;
    {
        // Handles two kinds of dialog because they are nested: clicking "Dodaj" opens the picker
        // inside the first call, so the lambda runs again for it before the click returns. The
        // surrounding block ends this watcher before the second one is set up.
        ModalDialogWatcher watcher([&](QDialog &d) {
            if (auto *form = qobject_cast<TCategoryPrAttributeForm *>(&d)) {
                EXPECT_EQ(form->windowTitle(), QStringLiteral("Atributi"));
                form->AddButton->click();
                form->reject();
            } else if (auto *picker = qobject_cast<TAttributeForm *>(&d)) {
                ++pickers;
                picker->OKButtonClick();
            }
        });
        CategoryPrAttributeManage(*dm, category);
    }
    EXPECT_EQ(pickers, 1);
    const pel::SqlRows rows =
        conn->select(QStringLiteral("SELECT categoryprid, attributeprid, catattribute, catattributevalue FROM categoryprattribute"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, 0).toInt(), category);
    EXPECT_EQ(rows.value(0, 1).toInt(), color);
    EXPECT_EQ(rows.value(0, 2).toString(), QStringLiteral("Boja"));
    // Only the attribute and its name are taken over; the value that was current in the picker is
    // not stored.
    EXPECT_EQ(rows.value(0, 3).toString(), QString());

    // With five, "Dodaj" says so and opens no picker.
    for (int i = 0; i < 4; ++i)
        conn->exec(QStringLiteral("INSERT INTO categoryprattribute (categoryprid, attributeprid, catattribute) VALUES (%1, %2, "
                                  "'Boja')")
                       .arg(category)
                       .arg(color));
    // Message boxes are answered through "dialogs", not through the watcher, and the answer has to
    // be waiting before the message appears.
    dialogs.answer(pel::mrOk);
    {
        ModalDialogWatcher watcher([&](QDialog &d) {
            if (auto *form = qobject_cast<TCategoryPrAttributeForm *>(&d)) {
                form->AddButtonClick();
                // The navigator deletes through the common delete: its question first.
                dialogs.answer(pel::mrNo);
                form->Navigator->findChild<QAction *>(QStringLiteral("NavigatorDelete"))->trigger();
                form->reject();
            } else {
                // Any further dialog would raise the count, so a count still at 1 shows that the
                // limit is checked before the picker opens.
                ++pickers;
            }
        });
        CategoryPrAttributeManage(*dm, category);
    }
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"Ne možete dodati atribut jer je već dostignut maksimalni broj atributa.",
                           QString::fromUtf8(CMN_DELETE_PROMT)}));
    EXPECT_EQ(dialogs.calls().first().kind, pel::MessageKind::Error);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM categoryprattribute")).toInt(), 5);
}

TEST_F(AttributeTest, CategoryRebateEditedInPlaceFromTheTree)
{
    const int category = addCategory(QStringLiteral("Odeća"));
    // A second category makes the later row count meaningful: the rebate editor must hold the
    // selected category alone, not the whole table.
    addCategory(QStringLiteral("Obuća"));
    bool opened = false;
    ModalDialogWatcher watcher([&](QDialog &d) {
        if (auto *tree = qobject_cast<TCategoryForm *>(&d)) {
            tree->SelectItem(tree->ItemOf(category));
            // Opens the rebate editor inside this call, so the lambda runs again for it; the tree
            // is closed only after the editor has been.
            tree->CategoryRebate->trigger();
            tree->reject();
            return;
        }
        auto *form = qobject_cast<TCategoryPrRebateForm *>(&d);
        ASSERT_TRUE(form);
        opened = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Rabat"));
        QStringList visibleButtons;
        int shown = 0;
        // Counts the columns that are not hidden, whichever they are, so an extra visible field
        // fails the test.
        for (int c = 0; c < form->DBGrid->model()->columnCount(); ++c)
            shown += form->DBGrid->isColumnHidden(c) ? 0 : 1;
        EXPECT_EQ(shown, 4);
        for (QAction *a : form->Navigator->actions())
            if (a->isVisible())
                visibleButtons << a->objectName();
        EXPECT_EQ(visibleButtons, (QStringList{"NavigatorPost", "NavigatorCancel"}));
        auto *model = static_cast<pel::DataSetModel *>(form->DBGrid->model());
        // The margin gives the rebate: 25 % margin is a 20 % rebate.
        const int margin = model->columnOfField(QStringLiteral("maxmargin"));
        // On a cost of 100 a margin of 25 gives a price of 125, and 25 of 125 is 20 %. The field
        // maxrebate is never set directly in this test, so the 20 read at the end comes from this
        // conversion.
        ASSERT_TRUE(model->setData(model->index(0, margin), QStringLiteral("25"), Qt::EditRole));
        const int web = model->columnOfField(QStringLiteral("webrebate"));
        ASSERT_TRUE(model->setData(model->index(0, web), QStringLiteral("8"), Qt::EditRole));
        // The one row can be neither left nor deleted from the keyboard.
        form->DBGrid->setCurrentIndex(model->index(0, web));
        // Down and Tab would leave the cell, and Ctrl+Delete would remove the row; the current
        // cell and the row count are compared afterwards.
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Down, Qt::NoModifier}, std::pair{Qt::Key_Tab, Qt::NoModifier},
                                             std::pair{Qt::Key_Delete, Qt::ControlModifier}})
            press(form->DBGrid, key, modifiers);
        EXPECT_EQ(form->DBGrid->currentIndex(), model->index(0, web));
        EXPECT_EQ(dm->CategoryPrZQ->recordCount(), 1);
        // The test posts nothing itself, so the edits have to be stored by the form by the time it
        // is closed.
        form->CloseButton->click();
    });
    // The callback links the tree's actions to the editors before the tree is used; the check of
    // "opened" below fails if the action leads nowhere.
    CatManage(*conn, nullptr, [&](TCategoryForm &tree) { LinkCategoryForm(tree, *dm); });
    EXPECT_TRUE(opened);
    // Reads the stored row back from the database, so values that existed only in the form's query
    // would not pass.
    const pel::SqlRows rows =
        conn->select(QStringLiteral("SELECT maxrebate, webrebate FROM categorypr WHERE categoryprid = %1").arg(category));
    EXPECT_DOUBLE_EQ(rows.value(0, 0).toDouble(), 20);
    EXPECT_DOUBLE_EQ(rows.value(0, 1).toDouble(), 8);
}
