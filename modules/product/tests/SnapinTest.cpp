// The package as the console and other packages use it: the factory, the snap-in, the lazy load
// through the security module, the four services, the list view, its commands and the options.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ProductFixture.h"

#include "core/DBIniFiles.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/IniFile.h"
#include "plugin/PackageEntries.h"
#include "plugin/SecurityIntf.h"

#include "CategoryUnit.h"
#include "GetProductUnit.h"
#include "FakeSecurity.h"
#include "ModalDialogs.h"
#include "ProductResourceStrings.h"
#include "forms/ValueListEditor.h"
#include "ProductDetailUnit.h"
#include "ProductNavigatorUnit.h"
#include "ProductOptionsTabUnit.h"
#include "ProductRegistration.h"
#include "ProductSnapinUnit.h"
#include "ProductViewerUnit.h"

// C linkage carries no parameter types, so the linker won't notice if this declaration and the
// definition drift apart; keep the two the same by hand.
extern "C" void GetSnapinFactory(ISnapinFactory **Factory);

using namespace product;

using torvane::test::FakeSecurity;

// Two data modules share one database here. dm, from the base, is connected and serves setOption;
// fresh is the one the package works with, so the tests look at fresh for lists and options.
class SnapinTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        // The package's data module starts without a connection, as it does in the console.
        fresh = std::make_unique<TProductDM>(iniPath());
        // Set before the factory is asked for anything, so that the snap-in works on fresh from
        // its first moment.
        SetProductDM(fresh.get());
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        ISnapinFactory *raw = nullptr;
        GetSnapinFactory(&raw);
        ASSERT_NE(raw, nullptr);
        factory = pel::IntfPtr<ISnapinFactory>::adopt(raw);
        snapinObject = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        ASSERT_TRUE(snapinObject);
        security = pel::IntfPtr<FakeSecurity>(new FakeSecurity(conn.get()));
        // FindModule answers from this list. The security module goes in last, and the test that
        // runs without it relies on that when it removes the last entry.
        console->modules.append(snapinObject);
        console->modules.append(pel::query<IInterface>(pel::IntfPtr<ISecurity>(security.get())));
        tax = addTax(QStringLiteral("Opšta"), 20, true);
        // The price type is left empty so that the warehouse service has to supply one.
        m1 = addWarehouse(QStringLiteral("Glavni"), true, QString());
        // Mleko's barcode is also Mlekara's code below. Looking up "860001" therefore shows by the
        // product found which column was used.
        mleko = addProduct({{"name", "Mleko"}, {"code", "12"}, {"barcode", "860001"}, {"taxid", tax}, {"price", 100},
                            {"pricecurrency", "RSD"}, {"unitname", "l"}});
        addProduct({{"name", "Mlekara"}, {"code", "860001"}, {"barcode", "999"}, {"taxid", tax}, {"price", 10}});
        stari = addProduct({{"name", "Mleko staro"}, {"barcode", "555"}, {"taxid", tax}, {"active", "n"}});
        stock(mleko, m1, 4, 80);
    }
    void TearDown() override
    {
        // ShowModal is static and outlives the test, so the real call is put back in case a test
        // replaced it.
        TProductViewerForm::ShowModal = [](QDialog &d) { return d.exec(); };
        // References go before the objects they lead to: first the console's list, then the
        // snap-in, then the factory's instance. The factory is checked because a failed assertion
        // in SetUp can leave it empty.
        console->modules.clear();
        snapinObject.reset();
        if (factory)
            factory->DestroyInstance();
        factory.reset();
        security.reset();
        console.reset();
        // The package must let go of fresh before it is deleted. The base TearDown comes last
        // because the security module was built on its connection.
        SetProductDM(nullptr);
        fresh.reset();
        ProductTest::TearDown();
    }

    // The returned pointer holds no reference of its own; snapinObject keeps the object alive. It
    // is null if the cast doesn't fit.
    TProductSnapin *snapin() const { return dynamic_cast<TProductSnapin *>(pel::query<ISnapin>(snapinObject).get()); }
    template<class T>
    pel::IntfPtr<T> service()
    {
        // Goes through the console as another package would, rather than asking snapinObject
        // directly.
        pel::IntfPtr<T> s;
        console->FindModule(s);
        return s;
    }

    std::unique_ptr<TProductDM> fresh;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<ISnapinFactory> factory;
    pel::IntfPtr<IInterface> snapinObject;
    pel::IntfPtr<FakeSecurity> security;
    int tax = 0, m1 = 0, mleko = 0, stari = 0;
};

TEST_F(SnapinTest, SnapinValuesAndOneInstance)
{
    const auto s = pel::query<ISnapin>(snapinObject);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetName(), "Proizvodi");
    EXPECT_EQ(s->GetDescription(), "Upravljanje proizvodima");
    EXPECT_EQ(s->GetSnapinType(), 1002);
    EXPECT_EQ(s->GetDataSet(), fresh->ProductZQ);
    EXPECT_FALSE(s->GetImage().isNull());
    // A second request gives back the same object, so all users share one snap-in and one list.
    EXPECT_EQ(factory->CreateInstance(pel::IntfPtr<IConsole>(console.get())), snapinObject);
    EXPECT_TRUE(service<IProduct>());
    EXPECT_TRUE(service<ITax>());
    EXPECT_TRUE(service<IWarehouse>());
    EXPECT_TRUE(service<ICategoryPr>());
    EXPECT_EQ(pel::query<IViewer>(snapinObject)->GetSnapinType(), 1002);
    // Checked last on purpose: creating the snap-in, reading its values and asking for the
    // services must all leave the module unconnected.
    EXPECT_FALSE(fresh->Connected()) << "no database work before the first load";
}

TEST_F(SnapinTest, FirstServiceCallLoadsTheModuleOnce)
{
    // setOption reloads only dm, so fresh can get the 7 only by reading the table at its own load.
    setOption("UniqueProductNameCharsNum", QStringLiteral("7"));
    auto product = service<IProduct>();
    // The first call that needs data triggers the login and the load; the later calls must leave
    // the login count at 1.
    EXPECT_EQ(product->GetProductCurrency(mleko), "RSD");
    EXPECT_EQ(security->logins, 1);
    EXPECT_EQ(fresh->Options.UniqueProductNameCharsNum, 7) << "options read at the load";
    // The stock row's price of 80 is returned here, not the product's own 100.
    EXPECT_DOUBLE_EQ(product->GetProductPrice(mleko, m1), 80);
    EXPECT_DOUBLE_EQ(product->GetProductAmount(mleko, m1), 4);
    EXPECT_EQ(security->logins, 1);
}

TEST_F(SnapinTest, WithoutTheSecurityModuleTheLoadSaysSo)
{
    // Takes out the security module and leaves the snap-in in place.
    console->modules.removeLast();
    // The product does have "RSD", so the empty result shows that the call gave up without reading
    // the row.
    EXPECT_EQ(service<IProduct>()->GetProductCurrency(mleko), "");
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("Modul \"Sigurnost\" nije pronađen.")});
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);
}

TEST_F(SnapinTest, ProductLookUpsWithoutADialog)
{
    auto product = service<IProduct>();
    // Barcode wins over code when both are asked for.
    TProductDescArr found = product->GetProduct(QStringLiteral("860001"), true, true);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().Name, "Mleko");
    EXPECT_EQ(found.first().TaxName, QString::fromUtf8("Opšta"));
    EXPECT_DOUBLE_EQ(found.first().TaxValue, 20);
    EXPECT_EQ(found.first().ProductType, QLatin1Char('r'));
    // With the last argument false, the same text is matched against the code, which belongs to
    // Mlekara.
    found = product->GetProduct(QStringLiteral("860001"), true, false);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().Name, "Mlekara");
    // With both flags off the text is matched against the name. "Mleko staro" would fit too but is
    // inactive.
    found = product->GetProduct(QStringLiteral("Mle"), false, false);
    EXPECT_EQ(found.size(), 2) << "the inactive product is left out";
    EXPECT_EQ(found.first().Name, "Mlekara");
    EXPECT_EQ(names(*fresh->ProductZQ), (QStringList{"Mlekara", "Mleko"})) << "the list shows the search";

    TProductDesc desc;
    EXPECT_TRUE(product->GetProduct(QStringLiteral("555"), desc)) << "inactive found by barcode";
    EXPECT_EQ(desc.ProductID, stari);
    addProduct({{"name", "Duplikat"}, {"barcode", "555"}, {"taxid", tax}});
    // The call before left an id in desc. Clearing it lets the 0 below prove that an ambiguous
    // barcode writes nothing.
    desc = {};
    EXPECT_FALSE(product->GetProduct(QStringLiteral("555"), desc)) << "two products share the barcode";
    EXPECT_EQ(desc.ProductID, 0);

    // Looked up by id, the product keeps its own price of 100 although the warehouse passed in has
    // 80.
    EXPECT_TRUE(product->GetProduct(mleko, m1, desc));
    EXPECT_EQ(desc.Name, "Mleko");
    EXPECT_DOUBLE_EQ(desc.Price, 100) << "the product's own price";
    EXPECT_FALSE(product->GetProduct(mleko + 1000, m1, desc));

    // Starts with a marker value, so the result {4} shows that the list is replaced and not added
    // to.
    QList<double> amounts{-1};
    const TProductDescArr inWarehouse = product->GetProductAll(m1, amounts);
    ASSERT_EQ(inWarehouse.size(), 1);
    EXPECT_EQ(amounts, QList<double>{4});
    // Warehouse 0 sets no limit. Four products exist by now and three come back; "Mleko staro" is
    // the only one marked inactive.
    EXPECT_EQ(product->GetProductAll(0, amounts).size(), 3);
    amounts = {-1};
    EXPECT_TRUE(product->GetProductAll(m1 + 50, amounts).isEmpty());
    EXPECT_EQ(amounts, QList<double>{-1}) << "unchanged when nothing is found";

    // The variant gets the same barcode as Mleko itself, so the lookup must return the variant's
    // own key to pass.
    conn->exec(QStringLiteral("INSERT INTO productattribute (productid, prodattbarcode) VALUES (%1, '860001')").arg(mleko));
    const int variant = static_cast<int>(conn->lastInsertId());
    int attributeID = 0;
    EXPECT_TRUE(product->GetProductAttribute(QStringLiteral("860001"), desc, attributeID));
    EXPECT_EQ(attributeID, variant);
}

TEST_F(SnapinTest, OpenProductReducesTheList)
{
    auto product = service<IProduct>();
    // An id without a row still reduces the list, here to nothing, and no card follows.
    product->OpenProduct(mleko + 1000, m1);
    EXPECT_TRUE(fresh->ProductZQ->isEmpty());
    EXPECT_TRUE(dialogs.calls().isEmpty()) << "nothing opened";
    // The card opens over the reduced list.
    QString shown;
    // Set up before the call, because OpenProduct doesn't return until the card closes. The
    // handler has to close it, or the test would hang.
    whenModal<TProductDetailForm>([&](TProductDetailForm &card) {
        shown = card.NameEdit->text();
        card.CustomCancel->trigger();
    });
    product->OpenProduct(mleko, m1);
    EXPECT_EQ(shown, QStringLiteral("Mleko"));
    EXPECT_EQ(names(*fresh->ProductZQ), QStringList{"Mleko"});
    EXPECT_DOUBLE_EQ(fresh->ProductZQ->fieldByName(QStringLiteral("primaryamount")).asFloat(), 4);
}

TEST_F(SnapinTest, CopyOpensTheCardOfTheCopy)
{
    // Gives kasaplu a value, so that a null in the copy means it was cleared and not merely never
    // set.
    conn->exec(QStringLiteral("UPDATE product SET kasaplu = 31 WHERE productid = %1").arg(mleko));
    auto product = service<IProduct>();
    QStringList cards;
    {
        // The handler sees both cards and tells them apart by how many it has noted: the first is
        // copied, the second cancelled. Without the second branch each copy would be copied again.
        // The inner scope ends the watching before the checks.
        ModalDialogWatcher watcher([&](QDialog &d) {
            auto *card = qobject_cast<TProductDetailForm *>(&d);
            if (!card)
                return;
            cards << card->NameEdit->text();
            if (cards.size() == 1)
                card->CopyExecute(); // closes this card and opens the copy's
            else
                card->CustomCancel->trigger();
        });
        product->OpenProduct(mleko, m1);
    }
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards, (QStringList{QStringLiteral("Mleko"), QStringLiteral("Kopija od Mleko")}));
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("Novi proizvod je kreiran.")));
    const pel::SqlRows copy = conn->select(
        QStringLiteral("SELECT code, barcode, kasaplu, price, unitname FROM product WHERE name = 'Kopija od Mleko'"));
    ASSERT_EQ(copy.size(), 1);
    // Code, barcode and kasaplu must be null in the copy, while price and unit are carried over.
    for (int column : {0, 1, 2})
        EXPECT_TRUE(copy.value(0, column).isNull()) << column;
    EXPECT_DOUBLE_EQ(copy.value(0, 3).toDouble(), 100);
    EXPECT_EQ(copy.value(0, 4).toString(), QStringLiteral("l"));
    EXPECT_EQ(names(*fresh->ProductZQ), QStringList{QStringLiteral("Kopija od Mleko")});
}

TEST_F(SnapinTest, TaxWarehouseAndCategoryServices)
{
    // id goes in as the key; name and value come back.
    int id = tax;
    QString name;
    double value = 0;
    EXPECT_TRUE(service<ITax>()->GetTax(id, name, value, true));
    EXPECT_EQ(name, QString::fromUtf8("Opšta"));
    EXPECT_DOUBLE_EQ(value, 20);
    // After a failed lookup the name must still be "x", so callers keep what they had.
    id = tax + 100;
    name = QStringLiteral("x");
    EXPECT_FALSE(service<ITax>()->GetTax(id, name, value, true));
    EXPECT_EQ(name, "x");

    TWarehouseDesc w;
    w.WarehouseID = m1;
    EXPECT_TRUE(service<IWarehouse>()->GetWarehouse(w, true));
    EXPECT_EQ(w.Name, "Glavni");
    EXPECT_EQ(w.PriceType, QLatin1Char('v')) << "no price type reads as wholesale";
    int wid = m1;
    QString wname;
    EXPECT_TRUE(service<IWarehouse>()->GetWarehouse(wid, wname, true));
    EXPECT_EQ(wname, "Glavni");
    wid = m1 + 9;
    EXPECT_FALSE(service<IWarehouse>()->GetWarehouse(wid, wname, true));

    conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid) VALUES ('A', 0)"));
    const int a = static_cast<int>(conn->lastInsertId());
    conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid) VALUES ('B', %1)").arg(a));
    const int b = static_cast<int>(conn->lastInsertId());
    TIntArray ids;
    // Paths are split at the semicolon and followed level by level. "A>B" leads to b; "A>X" has no
    // matching category and is dropped without an error.
    service<ICategoryPr>()->GetCatPathsToIDs(QStringLiteral("A>B;A>X"), ids);
    EXPECT_EQ(ids, TIntArray{b});

    // The category picker answers through the interface: the preselected path, chosen.
    {
        const auto saved = TCategoryForm::ShowModal;
        // Replaces the modal loop: the form's OK handler runs straight away and 1, Qt's accepted
        // result, is returned. The saved function is put back afterwards because the hook is
        // static.
        TCategoryForm::ShowModal = [](QDialog &d) {
            static_cast<TCategoryForm &>(d).OKButtonClick();
            return 1;
        };
        QString paths = QStringLiteral("A>B");
        // Emptied so that the id found below can only come from the picker.
        ids.clear();
        EXPECT_TRUE(service<ICategoryPr>()->GetCategoryPr(paths, ids, false));
        TCategoryForm::ShowModal = saved;
        EXPECT_EQ(paths, "A>B");
        EXPECT_EQ(ids, TIntArray{b});
    }
    // The product pickers answer through the interface, over the module's shared list.
    dialogs.clear();
    TProductDesc desc;
    // A rejected picker must make the call return false.
    whenModal<TGetProductForm>([](TGetProductForm &form) { form.reject(); });
    EXPECT_FALSE(service<IProduct>()->GetProduct(desc));
    whenModal<TGetProductForm>([&](TGetProductForm &form) {
        // "Mlek" lists Mlekara and Mleko with the cursor free to be on either, so the row is
        // located before OK. The form returns the list's current row.
        form.FNavigator->SearchVLE->setValue(QString::fromUtf8(SRC_NAME), QStringLiteral("Mlek"));
        form.FNavigator->FindButtonClick();
        ASSERT_TRUE(fresh->ProductZQ->locate(QStringLiteral("productid"), mleko));
        form.OKButtonClick();
    });
    ASSERT_TRUE(service<IProduct>()->GetProduct(desc));
    EXPECT_EQ(desc.ProductID, mleko);
    TProductDescArr descs;
    // No search and no marking this time. The pickers share one list, so the current row is still
    // Mleko from the picker before.
    whenModal<TGetProductForm>([](TGetProductForm &form) { form.OKButtonClick(); });
    ASSERT_TRUE(service<IProduct>()->GetProduct(descs));
    ASSERT_EQ(descs.size(), 1) << "the current row when none is marked";
    EXPECT_EQ(descs.first().ProductID, mleko);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(SnapinTest, ListViewColumnsActionsAndAlternatives)
{
    TProductViewer *viewer = snapin()->Viewer();
    ASSERT_TRUE(viewer && viewer->Form());
    TProductViewerForm *form = viewer->Form();
    viewer->Load({});
    viewer->Show();
    TProductNavigatorForm *nav = snapin()->Navigator()->Form();
    pel::query<INavigable>(snapinObject)->ShowNavigator();
    ASSERT_TRUE(nav->SearchPropsSet());
    nav->FindButtonClick();
    // Lets queued events run before the header is read.
    QCoreApplication::processEvents();

    QStringList shown;
    QHeaderView *header = form->DBG->horizontalHeader();
    // Columns are compared in the order the user sees. The header may have moved them, so each
    // visual position is turned into the model's column first.
    for (int visual = 0; visual < header->count(); ++visual)
        shown << pel::gridField(form->DBG, header->logicalIndex(visual))->name();
    EXPECT_EQ(shown, TProductViewerForm::ColumnOrder());
    // Positions 4 and 3 are visual as well; the caption at 4 also shows that the warehouse name
    // reaches the grid.
    EXPECT_EQ(form->DBG->model()->headerData(header->logicalIndex(4), Qt::Horizontal).toString(), "Glavni:Cena");
    EXPECT_EQ(form->DBG->model()->headerData(header->logicalIndex(3), Qt::Horizontal).toString(), "JM");

    struct ActionCase
    {
        QAction *action;
        const char *caption;
        QKeySequence key;
    };
    const ActionCase actions[] = {
        {form->ProductAdd, "Dodaj", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {form->ProductEdit, "Uredi", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {form->ProductDelete, "Izbriši", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {form->CategoryAction, "Kategorije", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {form->TaxAction, "Porezi", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {form->WarehouseAction, "Magacini", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {form->AlternativesAction, "Zamene", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {form->AttributeAction, "Atributi", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {form->ProductOptions, "Opcije", QKeySequence(Qt::CTRL | Qt::Key_O)},
    };
    for (const ActionCase &c : actions) {
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->shortcut(), c.key) << c.caption;
    }

    // "Zamene": the other members of the current product's group; none without a group.
    const int kefir = addProduct({{"name", "Kefir"}, {"taxid", tax}});
    // Group 5 holds both Mleko and Kefir, yet only Kefir is expected below: the product asked
    // about is left out of its own alternatives.
    conn->exec(QStringLiteral("INSERT INTO productalter (groupid, productid) VALUES (5, %1), (5, %2)").arg(mleko).arg(kefir));
    nav->FindButtonClick();
    pel::Query &q = *fresh->ProductZQ;
    ASSERT_TRUE(q.locate(QStringLiteral("name"), QStringLiteral("Mleko")));
    form->AlternativesAction->trigger();
    EXPECT_EQ(names(q), QStringList{"Kefir"});
    // The command replaced the list with the alternatives, so Mlekara can be located only after a
    // new search.
    nav->FindButtonClick();
    ASSERT_TRUE(q.locate(QStringLiteral("name"), QStringLiteral("Mlekara")));
    form->AlternativesAction->trigger();
    EXPECT_TRUE(q.isEmpty());
    // Commands on an empty list do nothing.
    dialogs.clear();
    // The list is empty after the last command. Each of these three must notice that before asking
    // or opening anything.
    form->ProductEdit->trigger();
    form->ProductDelete->trigger();
    form->AlternativesAction->trigger();
    EXPECT_TRUE(dialogs.calls().isEmpty());

    // "Dodaj" on a list never searched opens the card on a new row with the defaults.
    q.close();
    bool cardOnNewRow = false;
    // Takes the place of the card and looks at the query at the moment the card would open: an
    // inserted row, not yet posted, with type "r" and the primary tax filled in.
    form->OpenProductCard = [&] {
        cardOnNewRow = q.state() == pel::DataSetState::Insert && q.fieldByName(QStringLiteral("type")).asString() == "r"
            && q.fieldByName(QStringLiteral("taxid")).asInteger() == tax;
    };
    form->ProductAdd->trigger();
    EXPECT_TRUE(cardOnNewRow);
    // The replacement neither saves nor discards the new row, so it is cancelled here.
    q.cancel();
}

TEST_F(SnapinTest, OptionsPageWritesBothStores)
{
    auto tab = pel::query<IOptionTab>(snapinObject);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetTabCaption(), "Proizvodi");
    // Stored before the frame is created. The 12 shown below has to come from the table, since
    // fresh itself was not reloaded.
    setOption("UniqueProductNameCharsNum", QStringLiteral("12"));
    auto *frame = qobject_cast<TProductOptionsTabFrame *>(tab->CreateFrame());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->UniqueProductNameCB->isChecked());
    EXPECT_EQ(frame->UniqueProductNameCharsNumSE->value(), 12);
    EXPECT_TRUE(frame->UniqueProductCodeCB->isChecked()) << "unique codes by default";
    EXPECT_EQ(frame->AutoProductCodeFormatE->text(), "{c}{c}{c}{c}{c}");

    // Unchecking only disables the spin edit; it was showing 12, and the stored value must still
    // become 0.
    frame->UniqueProductNameCB->setChecked(false);
    EXPECT_FALSE(frame->UniqueProductNameCharsNumSE->isEnabled());
    frame->SearchEqualCodeBarcodeCB->setChecked(true);
    frame->ProductHideInPricesCB->setChecked(true);
    frame->AutoProductCodeFormatE->setText(QStringLiteral("A-{c}{c}"));
    frame->ImageDirectoryE->setText(QStringLiteral("/srv/slike"));
    // The order a console follows: check the values, then write them with Update, and destroy the
    // frame only at the end.
    EXPECT_TRUE(tab->CheckValues());
    tab->Update();

    // Reads the table directly, past the module. For values that must be stored, the fallback
    // passed differs from the one expected, so a missing key can't pass for a stored one.
    TDBIniFile ini(conn.get());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Product"), QStringLiteral("UniqueProductNameCharsNum"), -1), 0)
        << "unchecked stores 0 whatever the spin edit shows";
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Product"), QStringLiteral("SearchEqualCodeBarcode"), false));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Product"), QStringLiteral("AutoProductCodeFormat"), {}), "A-{c}{c}");
    EXPECT_FALSE(ini.ReadString(QStringLiteral("Product"), QStringLiteral("ProductHideInPrices"), {}).size())
        << "a workstation setting stays local";
    // Opened after Update so that it reads the file as written.
    pel::IniFile local(iniPath());
    EXPECT_TRUE(local.readBool(QStringLiteral("Product"), QStringLiteral("ProductHideInPrices"), false));
    EXPECT_EQ(local.readString(QStringLiteral("Product"), QStringLiteral("ImageDir")), "/srv/slike");
    EXPECT_TRUE(fresh->Options.SearchEqualCodeBarcode) << "the module works with the new values at once";
    EXPECT_EQ(fresh->Options.UniqueProductNameCharsNum, 0);
    tab->DestroyFrame();

    // The module's own dialog holds the same page.
    TOptionsForm form(*fresh);
    EXPECT_EQ(form.windowTitle(), "Opcije");
    EXPECT_EQ(form.PageControl->tabText(0), QString::fromUtf8("Opšte"));
    EXPECT_TRUE(form.Frame->SearchEqualCodeBarcodeCB->isChecked());
    // The box is changed and the form cancelled, so the table must still hold the true saved by
    // the page before.
    form.Frame->SearchEqualCodeBarcodeCB->setChecked(false);
    form.CancelButton->click();
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Product"), QStringLiteral("SearchEqualCodeBarcode"), false));
    // A second form, because the first was already closed with its box unchecked. The fallback
    // below is true, so false can only come from what OK stored.
    TOptionsForm again(*fresh);
    again.Frame->SearchEqualCodeBarcodeCB->setChecked(false);
    again.OKButton->click();
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Product"), QStringLiteral("SearchEqualCodeBarcode"), true));
}
