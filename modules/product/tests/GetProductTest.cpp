// "Izaberite proizvod" and the look-ups behind IProduct: the pickers (one product, several,
// cancelled, an empty list), the matching options, the descriptor's tax, the list of all
// products and the statements a barcode look-up sends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTableView>
#include <QPushButton>

#include "ModalDialogs.h"
#include "ProductFixture.h"

#include "forms/ValueListEditor.h"
#include "platform/Field.h"

#include "GetProductUnit.h"
#include "ProductNavigatorUnit.h"
#include "ProductResourceStrings.h"
#include "ProductViewerUnit.h"

using namespace product;

// Fixture whose products differ just enough to tell the look-ups apart. Names beginning with "Ab"
// and codes beginning with "12" overlap, so a search by beginning and a search for the whole value
// give different answers. abStari is inactive, and bezPoreza carries a tax id that no tax row has.
class GetProductTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        tax20 = addTax(QStringLiteral("Opšta"), 20, true);
        tax10 = addTax(QStringLiteral("Niža"), 10);
        m1 = addWarehouse(QStringLiteral("Glavni"), true);
        m2 = addWarehouse(QStringLiteral("Drugi"));
        // Every product gets the same set of prices, but each price field has its own number (100,
        // 60, 70, 80, 120), so a descriptor that mixes up two of them is caught.
        const auto add = [this](const char *name, const char *code, const char *barcode, int tax, const char *active) {
            return addProduct({{"name", QString::fromUtf8(name)}, {"code", QLatin1String(code)},
                               {"barcode", QLatin1String(barcode)}, {"taxid", tax}, {"active", QLatin1String(active)},
                               {"price", 100}, {"inputprice", 60}, {"supplyprice", 70}, {"planprice", 80},
                               {"rebate", 5}, {"recommendedprice", 120}, {"recommendedrebate", 3}, {"type", "u"},
                               {"unitname", "kom"}, {"pricecurrency", "RSD"}, {"inputpricecurrency", "EUR"},
                               {"manufcode", "M-1"}});
        };
        abJedan = add("Ab jedan", "12", "8600001", tax20, "y");
        abcDva = add("Abc dva", "123", "8600002", tax10, "y");
        abStari = add("Ab stari", "124", "8600003", tax20, "n");
        bezPoreza = add("Bez poreza", "9", "8600004", tax20 + 1000, "y");
        // abJedan has stock in m1 alone, abcDva in both warehouses with different amounts, and the
        // other two products in none. The list for m1 must therefore hold two products, with 2.5
        // and not 9.5 for abcDva.
        stock(abJedan, m1, 5, 80);
        stock(abcDva, m1, 2.5, 90);
        stock(abcDva, m2, 7, 90);
    }

    // Runs the panel's search for a name in the picker that is open.
    static void findName(TGetProductForm &form, const QString &name)
    {
        // Empties the other criteria first, because a value left from an earlier search would
        // narrow this one. The warehouse entry is left as it stands.
        for (const QString &key : form.FNavigator->SearchVLE->keys())
            if (key != QString::fromUtf8(SRC_WAREHOUSE))
                form.FNavigator->SearchVLE->setValue(key, QString());
        form.FNavigator->SearchVLE->setValue(QString::fromUtf8(SRC_NAME), name);
        form.FNavigator->FindButtonClick();
    }

    int tax20 = 0, tax10 = 0, m1 = 0, m2 = 0, abJedan = 0, abcDva = 0, abStari = 0, bezPoreza = 0;
};

TEST_F(GetProductTest, SinglePickerFillsTheDescriptorFromTheChosenRow)
{
    // The script is registered before ProductGet is called, since that call does not return until
    // the picker has been answered.
    whenModal<TGetProductForm>([&](TGetProductForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Izaberite proizvod"));
        EXPECT_EQ(form.CancelButton->text(), QStringLiteral("&Otkaži"));
        EXPECT_EQ(form.FViewer->DBG->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_TRUE(form.FViewer->TaxAction->isEnabled()) << "the list's commands work as in the module's view";
        findName(form, QStringLiteral("ab"));
        // The picker shows the inactive "Ab stari" as well, sorted by name; the text look-ups
        // tested further down leave it out.
        EXPECT_EQ(names(*dm->ProductZQ), (QStringList{"Ab jedan", "Ab stari", "Abc dva"}));
        // Moving the dataset's current record is how the row is chosen here: confirming takes the
        // product from the current record.
        ASSERT_TRUE(dm->ProductZQ->locate(QStringLiteral("productid"), abcDva));
        // A double click on a row confirms as "&U redu" does.
        form.FViewer->OnRowDblClick();
    });
    TProductDesc desc;
    ASSERT_TRUE(ProductGet(*dm, desc));
    EXPECT_EQ(desc.ProductID, abcDva);
    EXPECT_EQ(desc.Name, QStringLiteral("Abc dva"));
    EXPECT_EQ(desc.Code, QStringLiteral("123"));
    EXPECT_EQ(desc.Barcode, QStringLiteral("8600002"));
    EXPECT_EQ(desc.UnitName, QStringLiteral("kom"));
    EXPECT_EQ(desc.PriceCurrency, QStringLiteral("RSD"));
    EXPECT_EQ(desc.InputPriceCurrency, QStringLiteral("EUR"));
    EXPECT_EQ(desc.ManufCode, QStringLiteral("M-1"));
    EXPECT_EQ(desc.TaxID, tax10);
    EXPECT_EQ(desc.TaxName, QString::fromUtf8("Niža"));
    EXPECT_DOUBLE_EQ(desc.TaxValue, 10);
    EXPECT_EQ(desc.ProductType, QLatin1Char('u'));
    EXPECT_DOUBLE_EQ(desc.Price, 100);
    EXPECT_DOUBLE_EQ(desc.InputPrice, 60);
    EXPECT_DOUBLE_EQ(desc.SupplyPrice, 70);
    EXPECT_DOUBLE_EQ(desc.PlanPrice, 80);
    EXPECT_DOUBLE_EQ(desc.Rebate, 5);
    EXPECT_DOUBLE_EQ(desc.RecommendedPrice, 120);
    EXPECT_DOUBLE_EQ(desc.RecommendedRebate, 3);

    // Cancelled, and "&U redu" on an empty list: false, the descriptor as it was.
    whenModal<TGetProductForm>([&](TGetProductForm &form) { form.CancelButton->click(); });
    EXPECT_FALSE(ProductGet(*dm, desc));
    // With nothing found, "&U redu" chooses nothing and Chosen stays false. The script then
    // rejects the form, so ProductGet returns false and the descriptor still holds the product
    // from the first run.
    whenModal<TGetProductForm>([&](TGetProductForm &form) {
        findName(form, QStringLiteral("xyz"));
        form.OKButtonClick();
        EXPECT_FALSE(form.Chosen);
        form.reject();
    });
    EXPECT_FALSE(ProductGet(*dm, desc));
    EXPECT_EQ(desc.ProductID, abcDva);
}

TEST_F(GetProductTest, MultiplePickerGivesTheMarkedRowsInListOrderOrTheCurrentOne)
{
    whenModal<TGetProductForm>([&](TGetProductForm &form) {
        EXPECT_EQ(form.FViewer->DBG->selectionMode(), QAbstractItemView::ExtendedSelection);
        findName(form, QStringLiteral("ab"));
        // Marked with the mouse, last row first: the list's order counts, not the order of marking.
        QTableView *grid = form.FViewer->DBG;
        // Sends a press and a release to the viewport, the widget on which an item view receives
        // its mouse events, so the view's own selection rules apply. The release reports no button
        // as still held, as a real one does.
        const auto click = [grid](int row, Qt::KeyboardModifiers modifiers) {
            const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
                QCoreApplication::sendEvent(grid->viewport(), &event);
            }
        };
        // Row 2 is marked first and row 0 is added with Ctrl. MarkedRecNos counts from 1 and sorts
        // by position, so the rows 2 and 0 come back as 1 and 3.
        click(2, Qt::NoModifier);
        click(0, Qt::ControlModifier);
        EXPECT_EQ(form.MarkedRecNos(), (QList<int>{1, 3}));
        form.OKButton->click();
    });
    TProductDescArr descs;
    ASSERT_TRUE(ProductGet(*dm, descs));
    ASSERT_EQ(descs.size(), 2);
    EXPECT_EQ(descs.at(0).Name, QStringLiteral("Ab jedan"));
    EXPECT_EQ(descs.at(1).Name, QStringLiteral("Abc dva"));
    EXPECT_EQ(descs.at(1).TaxName, QString::fromUtf8("Niža"));

    whenModal<TGetProductForm>([&](TGetProductForm &form) {
        findName(form, QStringLiteral("ab"));
        ASSERT_TRUE(dm->ProductZQ->locate(QStringLiteral("productid"), abStari));
        // Without a marked row the picker falls back to the current record, here abStari, so the
        // result has one descriptor instead of being empty.
        form.FViewer->DBG->selectionModel()->clearSelection();
        form.OKButton->click();
    });
    ASSERT_TRUE(ProductGet(*dm, descs));
    ASSERT_EQ(descs.size(), 1);
    EXPECT_EQ(descs.first().ProductID, abStari);

    whenModal<TGetProductForm>([&](TGetProductForm &form) { form.reject(); });
    EXPECT_FALSE(ProductGet(*dm, descs));
    EXPECT_EQ(descs.size(), 1) << "untouched when cancelled";
}

TEST_F(GetProductTest, PickerOpensMaximisedWithTheWindowOption)
{
    // Written before the form is constructed, because the window state is checked right after the
    // constructor and the form is not shown at all.
    conn->exec(QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ('Appearance', 'GetWindow', '1')"));
    TGetProductForm form(*dm, false);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(GetProductTest, LookUpsFollowTheMatchingOptions)
{
    const auto found = [&](const QString &text, bool byCode, bool byBarcode) {
        QStringList result;
        for (const TProductDesc &d : ProductGet(*dm, text, byCode, byBarcode))
            result << d.Name;
        return result;
    };
    EXPECT_EQ(found(QStringLiteral("ab"), false, false), (QStringList{"Ab jedan", "Abc dva"})) << "active only";
    // "12" matches the beginnings of the codes 12 and 123. Code 124 begins the same way, but its
    // product is inactive and is left out.
    EXPECT_EQ(found(QStringLiteral("12"), true, false), (QStringList{"Ab jedan", "Abc dva"}));
    EXPECT_TRUE(found(QStringLiteral("xyz"), false, false).isEmpty());
    setOption("SearchEqualCodeBarcode", QStringLiteral("1"));
    EXPECT_EQ(found(QStringLiteral("12"), true, false), QStringList{"Ab jedan"}) << "the whole code only";
    EXPECT_EQ(found(QStringLiteral("8600002"), true, true), QStringList{"Abc dva"}) << "barcode before code";

    // With variants keeping the stock, a barcode is a variant's barcode, not the product's own.
    setOption("AttributeStock", QStringLiteral("1"));
    TProductDesc desc;
    // The product has this barcode in its own row, yet it is not found while the option is on. The
    // same look-up succeeds below once a variant row carries the barcode.
    EXPECT_FALSE(ProductGet(*dm, QStringLiteral("8600001"), desc));
    // One product gets two variants, and the second is looked up, so returning just any variant of
    // the right product would not pass.
    conn->exec(QStringLiteral("INSERT INTO productattribute (productid, prodattbarcode) VALUES (%1, '2240000000011'), "
                              "(%1, '2240000000028')")
                   .arg(abcDva));
    conn->exec(QStringLiteral("INSERT INTO productattribute (productid, prodattbarcode) VALUES (%1, '8600001')").arg(abJedan));
    const int variant = static_cast<int>(conn->scalar(QStringLiteral(
        "SELECT productattributeid FROM productattribute WHERE prodattbarcode = '2240000000028'")).toInt());
    EXPECT_TRUE(ProductGet(*dm, QStringLiteral("8600001"), desc));
    // No row can have the id -5, so the later match proves that the look-up wrote the variant's
    // id. After the failed look-up the variable must still hold that id.
    int attribute = -5;
    ASSERT_TRUE(ProductGetAttribute(*dm, QStringLiteral("2240000000028"), desc, attribute));
    EXPECT_EQ(desc.ProductID, abcDva);
    EXPECT_EQ(attribute, variant);
    EXPECT_EQ(names(*dm->ProductZQ), QStringList{"Abc dva"}) << "the list shows the look-up";
    EXPECT_FALSE(ProductGetAttribute(*dm, QStringLiteral("2240000000099"), desc, attribute));
    EXPECT_EQ(attribute, variant);
}

TEST_F(GetProductTest, ReadByIdAndTheListOfAllProducts)
{
    // A tax the product names but the register lacks: rate 0, no name, still found.
    TProductDesc desc;
    ASSERT_TRUE(ProductGet(*dm, bezPoreza, m1, desc));
    EXPECT_EQ(desc.Name, QStringLiteral("Bez poreza"));
    EXPECT_DOUBLE_EQ(desc.TaxValue, 0);
    EXPECT_TRUE(desc.TaxName.isEmpty());
    EXPECT_EQ(desc.ProductID, bezPoreza);
    EXPECT_DOUBLE_EQ(desc.RecommendedPrice, 120);

    // The list starts with a dummy entry: a call that appends instead of replacing would leave
    // three amounts for two products.
    QList<double> amounts{-1};
    TProductDescArr all = ProductGetAll(*dm, m1, amounts);
    ASSERT_EQ(all.size(), 2) << "only the products stocked in the warehouse";
    ASSERT_EQ(amounts.size(), 2);
    for (int i = 0; i < all.size(); ++i)
        EXPECT_DOUBLE_EQ(amounts.at(i), all.at(i).ProductID == abJedan ? 5 : 2.5) << "amounts line up with products";
    EXPECT_DOUBLE_EQ(all.first().RecommendedPrice, 0) << "not part of this list";
    EXPECT_EQ(all.first().TaxName, QString::fromUtf8("Opšta"));

    // Warehouse 0 means no warehouse filter. abJedan, abcDva and bezPoreza are active, which makes
    // three, and the amounts left from the call before are cleared.
    all = ProductGetAll(*dm, 0, amounts);
    EXPECT_EQ(all.size(), 3) << "every active product";
    EXPECT_TRUE(amounts.isEmpty()) << "no warehouse: no amounts";

    // When no product is found, the amounts stay as the caller passed them, unlike the call above,
    // which emptied them.
    amounts = {-1};
    conn->exec(QStringLiteral("UPDATE product SET active = 'n'"));
    EXPECT_TRUE(ProductGetAll(*dm, 0, amounts).isEmpty());
    EXPECT_EQ(amounts, QList<double>{-1});
}

TEST_F(GetProductTest, BarcodeLookUpSendsAFixedNumberOfStatements)
{
    // Fifty more products, with barcodes from 7700000 to 7700049, make the list long enough for a
    // look-up that sends a statement per row to show in the count.
    for (int i = 0; i < 50; ++i)
        addProduct({{"name", QStringLiteral("Artikal %1").arg(i)}, {"barcode", QStringLiteral("77%1").arg(i, 5, 10, QLatin1Char('0'))},
                    {"taxid", tax20}});
    TProductDesc desc;
    ASSERT_TRUE(ProductGet(*dm, QStringLiteral("8600001"), desc)); // reads the warehouses once
    torvane::test::StatementCounter counter(connection());
    for (const char *barcode : {"8600002", "7700007", "7700049"}) {
        // Reset for each barcode, so that the limit of two holds for a single look-up and not for
        // the sum of three.
        counter.reset();
        ASSERT_TRUE(ProductGet(*dm, QLatin1String(barcode), desc)) << barcode;
        EXPECT_EQ(counter.count(), 2) << "the product and the tax list";
    }
}
