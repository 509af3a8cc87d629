// The document form's item entry and its other actions, driven through the form's actions and
// its item grid over the real database.

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "../../tests/ItemFakes.h"
#include "FormFixture.h"
#include "forms/GetFloatUnit.h"
#include "forms/StatusBar.h"
#include "platform/IniFile.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"

#include "form/PriceChangeSuggestionUnit.h"
#include "form/RelatedDocumentDialogUnit.h"
#include "form/SelectProductUnit.h"

using namespace document;

namespace {

// Puts five known products, C1 to C5, in place of the base fixture's and registers a fake product
// module that knows the same five. The tests choose through that module and read the result back
// from the item dataset.
class ItemActionsTest : public DocumentFormTest
{
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM productwarehouse"));
        db().exec(QStringLiteral("DELETE FROM ledgeritem"));
        // The base fixture's products go, so ids 1 to 5 can be inserted by hand.
        db().exec(QStringLiteral("DELETE FROM product"));
        QStringList rows;
        for (int id = 1; id <= 5; ++id)
            rows << QStringLiteral("(%1, 'C%1', 'Proizvod %1', 'r')").arg(id);
        // One INSERT takes all five rows; the first reads (1, 'C1', 'Proizvod 1', 'r').
        db().exec(QStringLiteral("INSERT INTO product (productid, code, name, type) VALUES ") + rows.join(QLatin1Char(',')));
        modules = new ItemModules;
        // Product 5 is described to the form as a service, type 'u', which the stock test relies
        // on.
        for (int id = 1; id <= 5; ++id)
            modules->descs << itemProduct(id, QStringLiteral("Proizvod %1").arg(id), id == 5 ? QLatin1Char('u') : QLatin1Char('r'));
        // Appended last on purpose: a test that needs the program without a product module removes
        // the last entry.
        console->modules << pel::IntfPtr<IInterface>(static_cast<IProduct *>(modules));
    }

    // Lists the product ids in row order, which also shows the order of the items. It reads by row
    // number and does not move the current row, so callers can check in the middle of their steps.
    QList<int> itemProducts()
    {
        pel::Query &q = *dm->DocumentItemZQ;
        QList<int> ids;
        for (int row = 0; row < q.recordCount(); ++row)
            ids << q.valueAt(row, q.fieldByName(QStringLiteral("productid")).index()).toInt();
        return ids;
    }

    // Types Text into the item cell of Field on the current row and presses Enter: through the
    // grid's cell editor, or (Editor false) straight into the row as the editor leaves it.
    void typeIntoCell(TTestDocumentForm &Form, const char *Field, const QString &Text, bool Editor = false)
    {
        pel::DataGrid *grid = Form.DocumentItemDBG;
        const int column = grid->dataSetModel()->columnOfField(QLatin1String(Field));
        ASSERT_GE(column, 0);
        // recNo counts from 1 and the grid's rows from 0; the max keeps the index at 0 when there
        // is no current record.
        const QModelIndex cell = grid->model()->index(std::max(0, dm->DocumentItemZQ->recNo() - 1), column);
        grid->setCurrentIndex(cell);
        // The short way skips the editor widget: the text goes into the field and the action does
        // the look-up.
        if (!Editor) {
            dm->DocumentItemZQ->fieldByName(QLatin1String(Field)).setAsString(Text);
            Form.AddItemBarcode->trigger();
            return;
        }
        grid->edit(cell);
        // The editor exists only after edit(), and it is found by its object name among the
        // children of the viewport.
        auto *edit = grid->viewport()->findChild<QLineEdit *>(QStringLiteral("ItemCellEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(Text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        // sendEvent returns once the key is handled, but work queued by it runs only in the event
        // loop, so a few turns are needed before the caller looks at the rows.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Kept beside the console's list so that tests can set choices and stock and read what was
    // opened.
    ItemModules *modules = nullptr;
};

TEST_F(ItemActionsTest, PickerAddAllDeleteAllAndTheRebateOnEveryItem)
{
    TTestDocumentForm *form = newForm();
    pel::Query &items = *dm->DocumentItemZQ;
    // What the product picker returns: products 1, 2 and 3.
    modules->chosen = {modules->descs.at(0), modules->descs.at(1), modules->descs.at(2)};
    form->AddItem->trigger();
    EXPECT_EQ(itemProducts(), (QList<int>{1, 2, 3}));
    // The last added item is the current row and holds position 3.
    EXPECT_EQ(items.fieldByName(QStringLiteral("sort")).asInteger(), 3);
    form->AddItem->trigger(); // the same products again: their quantities grow
    EXPECT_EQ(itemProducts(), (QList<int>{1, 2, 3}));
    // Adding twice gives 1 + 1 = 2 on the same row, not a second row.
    ASSERT_TRUE(items.locate(QStringLiteral("productid"), 2));
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("quantity")).asFloat(), 2);

    // The answer has to wait in the queue before the trigger, because the question comes up inside
    // it.
    dialogs.answer(pel::mrYes);
    form->DeleteAllItems->trigger();
    // From the warehouse's stock: services and products without stock are left out.
    modules->stock = {{1, 2}, {3, 4}, {4, 0.0000004}, {5, 9}};
    // Of the four stock rows two remain: product 4 has 0.0000004, which counts as no stock, and
    // product 5 is a service. The quantities 2 and 4 give the 6 in the status bar.
    form->AddAllIItemsWHStock->trigger();
    EXPECT_EQ(itemProducts(), (QList<int>{1, 3}));
    ASSERT_TRUE(items.locate(QStringLiteral("productid"), 3));
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("quantity")).asFloat(), 4);
    EXPECT_EQ(form->StatusBar->panelText(5), QStringLiteral("6")); // the totals once, at the end

    // Text after the number makes it invalid. The comma is the decimal sign, so "12,5" below
    // becomes 12.5 on every item.
    form->RebateEdit->setText(QStringLiteral("12,5x"));
    form->DocumentRebate->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Ovo nije ispravan broj!"));
    form->RebateEdit->setText(QStringLiteral("12,5"));
    form->DocumentRebate->trigger();
    for (int row = 0; row < items.recordCount(); ++row)
        EXPECT_DOUBLE_EQ(items.valueAt(row, items.fieldByName(QStringLiteral("rebate")).index()).toDouble(), 12.5);

    // Answering no must keep both rows; the yes that follows removes them.
    dialogs.answer(pel::mrNo);
    form->DeleteAllItems->trigger();
    EXPECT_EQ(items.recordCount(), 2);
    dialogs.answer(pel::mrYes);
    form->DeleteAllItems->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Da li ste sigurni da želite da izbrišete sve stavke dokumenta?"));
    EXPECT_TRUE(items.isEmpty());
    // Deleting all items must leave this flag on, whatever is done with it along the way.
    EXPECT_TRUE(dm->ConfirmItemDelete);
}

TEST_F(ItemActionsTest, TypedCodeAndBarcodeWithTheQuantityPrompt)
{
    // Written before the form is made, as the options are read by then; the assertion below
    // confirms it.
    db().exec(QStringLiteral("INSERT INTO ini (section, ident, value) VALUES ('Document', 'AutoAskQuantity', '1')"));
    TTestDocumentForm *form = newForm();
    ASSERT_TRUE(form->Options.AutoAskQuantity);
    pel::Query &items = *dm->DocumentItemZQ;
    // Gives the cell an empty row to type into.
    items.append();

    // A code of one product: no list, the prompt asks the quantity; 5 leaves an empty row below.
    whenModal<TGetFloatForm>([](TGetFloatForm &f) {
        f.ValueEdit->setText(QStringLiteral("5"));
        f.OKButton->click();
    });
    typeIntoCell(*form, "ProductCode", QStringLiteral("C2"), true);
    // After the item is added the dataset already stands on a fresh row for the next code. The
    // cancel below drops that row, so only real items are listed.
    EXPECT_EQ(items.state(), pel::DataSetState::Insert);
    items.cancel();
    EXPECT_EQ(itemProducts(), QList<int>{2});
    ASSERT_TRUE(items.locate(QStringLiteral("productid"), 2));
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("quantity")).asFloat(), 5);
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("price")).asFloat(), 20);

    // A scanned barcode in the name cell; a cancelled prompt adds nothing but the row for the next code.
    items.append();
    // Set up before typing, because the prompt opens while the text is being handled.
    whenModal<TGetFloatForm>([](TGetFloatForm &f) { f.CancelButton->click(); });
    typeIntoCell(*form, "productname", QStringLiteral("8600003"));
    EXPECT_EQ(items.state(), pel::DataSetState::Insert);
    items.cancel();
    EXPECT_EQ(itemProducts(), QList<int>{2});

    items.append();
    // Confirmed without typing, so the prompt's proposed quantity is taken and product 3 joins the
    // list.
    whenModal<TGetFloatForm>([](TGetFloatForm &f) { f.OKButton->click(); });
    typeIntoCell(*form, "productname", QStringLiteral("8600003"));
    items.cancel();
    EXPECT_EQ(itemProducts(), (QList<int>{2, 3}));

    // Typing over an item's code does nothing: the code is its product's.
    ASSERT_TRUE(items.locate(QStringLiteral("productid"), 2));
    // True means the key is used up and never reaches the cell. Ctrl+Delete returns false and is
    // left to other handling.
    EXPECT_TRUE(form->ItemCellKey(QStringLiteral("ProductCode"), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), false));
    EXPECT_TRUE(form->ItemCellKey(QStringLiteral("ProductCode"), Qt::Key_Delete, Qt::NoModifier, QString(), false));
    EXPECT_FALSE(form->ItemCellKey(QStringLiteral("ProductCode"), Qt::Key_Delete, Qt::ControlModifier, QString(), false));
}

// The last argument tells a key release (true) from a press (false). Presses are counted, and the
// release after the second one asks for the look-up.
TEST_F(ItemActionsTest, TheNameLookUpStartsByItselfAfterTheSecondKey)
{
    db().exec(QStringLiteral("INSERT INTO ini (section, ident, value) VALUES ('Document', 'AutoSearchProductName', '1')"));
    TTestDocumentForm *form = newForm();
    ASSERT_TRUE(form->Options.AutoSearchProductName);
    const QString name = QStringLiteral("productname");
    // Starts from a known count: P brings it to 1, too few for its release to start anything, and
    // r to 2.
    form->NameKeyCount = 0;
    form->ItemCellKey(name, Qt::Key_P, Qt::NoModifier, QStringLiteral("P"), false);
    EXPECT_FALSE(form->ItemCellKey(name, Qt::Key_P, Qt::NoModifier, QStringLiteral("P"), true));
    form->ItemCellKey(name, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"), false);
    // Two keys have been counted by now, yet releasing an arrow must not start the look-up.
    EXPECT_FALSE(form->ItemCellKey(name, Qt::Key_Left, Qt::NoModifier, QString(), true)); // arrows never
    // The release of a letter does start it and sets the count back to 0 for the next name.
    EXPECT_TRUE(form->ItemCellKey(name, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"), true));
    EXPECT_EQ(form->NameKeyCount, 0);

    // Through the cell editor: the popup comes up with the typed text.
    pel::Query &items = *dm->DocumentItemZQ;
    items.append();
    pel::DataGrid *grid = form->DocumentItemDBG;
    const QModelIndex cell = grid->model()->index(0, grid->dataSetModel()->columnOfField(name));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *edit = grid->viewport()->findChild<QLineEdit *>(QStringLiteral("ItemCellEdit"));
    ASSERT_NE(edit, nullptr);
    QString seen;
    // Answers the popup as a user would and keeps its search text for the check below. Index 3 is
    // the fourth row, product 4.
    ModalDialogWatcher watcher([&seen](QDialog &d) {
        auto *f = qobject_cast<TSelectProductForm *>(&d);
        ASSERT_NE(f, nullptr) << d.metaObject()->className();
        seen = f->SearchNameEdit->text();
        f->SetCurrentIndex(3);
        f->ChooseSelected();
    });
    for (const QString &key : {QStringLiteral("P"), QStringLiteral("r")}) {
        // The text is what enters the edit; the key code only has to be that of a letter, so Key_A
        // serves for both.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, key);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, key);
        QApplication::sendEvent(edit, &release);
    }
    // The popup may come up from a queued event, so the loop gives it up to 20 turns and stops as
    // soon as the text was seen.
    for (int i = 0; i < 20 && seen.isEmpty(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(seen, QStringLiteral("Pr"));
    // Ends the pending edit, so that the chosen product is counted as an ordinary row.
    items.checkBrowseMode();
    EXPECT_EQ(itemProducts(), QList<int>{4});
}

TEST_F(ItemActionsTest, APositionTypedInTheGridMovesTheItem)
{
    const int id = storedDocument();
    db().exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity) VALUES"
                             " (%1, 1, 1, 'a', 1), (%1, 2, 2, 'b', 1), (%1, 3, 3, 'c', 1), (%1, 4, 4, 'd', 1)")
                  .arg(id));
    TTestDocumentForm *form = openForm(id);
    pel::Query &items = *dm->DocumentItemZQ;
    ASSERT_TRUE(items.locate(QStringLiteral("productid"), 2));
    pel::DataGrid *grid = form->DocumentItemDBG;
    // Product 2 is in the second row and gets position 4. The items behind it move up, so 1, 2, 3,
    // 4 becomes 1, 3, 4, 2.
    grid->model()->setData(grid->model()->index(items.recNo() - 1, grid->dataSetModel()->columnOfField(QStringLiteral("sort"))),
                           4, Qt::EditRole);
    EXPECT_EQ(itemProducts(), (QList<int>{1, 3, 4, 2}));
    // Record 2 is now product 3; moved up it changes places with product 1.
    items.setRecNo(2);
    // Brings the actions in line with the new row first, since a disabled QAction ignores
    // trigger().
    form->UpdateItemActions();
    EXPECT_TRUE(form->ItemMoveUp->isEnabled());
    form->ItemMoveUp->trigger();
    EXPECT_EQ(itemProducts(), (QList<int>{3, 1, 4, 2}));
    ASSERT_TRUE(form->CustomApplyExecute());
    // Orders by the stored position, so it proves that the new positions were saved and not only
    // shown.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT GROUP_CONCAT(productid ORDER BY sort) FROM documentitem")).toString(),
              QStringLiteral("3,1,4,2"));
}

TEST_F(ItemActionsTest, InternalTransferNeedsItsReceivingWarehouseFirst)
{
    // An internal transfer without a receiving warehouse refuses items before any picker opens.
    TTestDocumentForm *form = newForm(QStringLiteral("I"));
    form->AddItem->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Vrednost polja \"Ulazni magacin\" se mora zadati!"));
    // Takes out the fake that SetUp appended last.
    console->modules.removeLast(); // no product module
    TTestDocumentForm *invoice = nullptr;
    // Both forms use the same data module, so the first one has to let go of it before the next is
    // made.
    form->close();
    invoice = newForm();
    invoice->AddItem->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Modul \"Proizvodi\" nije pronađen."));
}

TEST_F(ItemActionsTest, ScannedCopyProductCardAndMissingModules)
{
    QDir(dir.path()).mkpath(QStringLiteral("scan"));
    const QString scans = dir.filePath(QStringLiteral("scan"));
    {
        // The inner block ends the ini object before the form is opened and looks for the
        // directory.
        pel::IniFile ini(dir.filePath(QStringLiteral("torvane.ini")));
        ini.writeString(QStringLiteral("Document"), QStringLiteral("ScanDocDir"), scans);
    }
    const int id = storedDocument();
    db().exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity) VALUES (%1, 1, 3, 'c', 1)").arg(id));
    TTestDocumentForm *form = openForm(id);
    QStringList opened;
    // Replaces the desktop's viewer: it records the file name and reports success, so no program
    // is started.
    form->OpenFileWithDesktop = [&opened](const QString &Path) {
        opened << QFileInfo(Path).fileName();
        return true;
    };
    // No scan of its own, none of a ledger item: the chosen file is copied in and opened.
    QFile source(dir.filePath(QStringLiteral("paper.pdf")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("%PDF-1.4");
    source.close();
    // The answer for the file dialog, used by the first trigger only.
    dialogs.answerFile(source.fileName());
    form->ScannedDocument->trigger();
    // The copy is named after the document's id, not after the chosen file.
    EXPECT_EQ(opened, QStringList{QStringLiteral("d%1.pdf").arg(id)});
    EXPECT_TRUE(QFileInfo::exists(QDir(scans).filePath(QStringLiteral("d%1.pdf").arg(id))));
    form->ScannedDocument->trigger(); // now it has one: opened at once, no dialog
    EXPECT_EQ(opened.size(), 2);
    // No answer is left over, so the first trigger did ask for the file.
    EXPECT_EQ(dialogs.pending(), 0);

    // With the document's own scan gone, the one of its ledger item is the next choice, named "l"
    // and the ledger item's id: l77.pdf.
    QFile::remove(QDir(scans).filePath(QStringLiteral("d%1.pdf").arg(id)));
    db().exec(QStringLiteral("INSERT INTO ledgeritem (ledgeritemid, documentid) VALUES (77, %1)").arg(id));
    QFile ledger(QDir(scans).filePath(QStringLiteral("l77.pdf")));
    // An empty file will do, because the replaced viewer never reads it.
    ASSERT_TRUE(ledger.open(QIODevice::WriteOnly));
    ledger.close();
    form->ScannedDocument->trigger();
    EXPECT_EQ(opened.last(), QStringLiteral("l77.pdf"));

    form->DocumentProductShow->trigger();
    // The 3 is the product of the document's only item.
    EXPECT_EQ(modules->opened, (QList<QPair<int, int>>{{3, 1}}));

    // Neither of these two modules is registered, so each action ends in a message that names the
    // one it needs.
    form->DocumentVehicle->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Modul \"Prevoz\" nije pronađen."));
    form->DocumentPaymentsShow->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Modul \"Banka\" nije pronađen."));
}

TEST_F(ItemActionsTest, RelatedDocumentIsSavedFirstAndOpenedFromTheDialog)
{
    const int id = storedDocument();
    const int other = storedDocument(QStringLiteral("p"), QStringLiteral("Z"));
    db().exec(QStringLiteral("UPDATE document SET relateddocumentid = %1 WHERE documentid = %2").arg(other).arg(id));
    TTestDocumentForm *form = openForm(id);
    form->CommentDBE->setText(QStringLiteral("izmenjen"));
    // setText() does not emit textEdited, the signal Qt sends for a user's typing, so it is sent
    // by hand.
    form->CommentDBE->textEdited(QStringLiteral("izmenjen"));
    whenModal<TRelatedDocumentDialogForm>([](TRelatedDocumentDialogForm &f) { f.OpenButton->click(); });
    form->DocumentRelatedAction->trigger();
    // The test never calls Apply: the action itself has to save the comment before it leaves the
    // document.
    EXPECT_EQ(stored(id, "comment").toString(), QStringLiteral("izmenjen"));
    EXPECT_EQ(modules->openedDocuments, QList<int>{other});
    // The data module is free again after the other document was opened.
    EXPECT_FALSE(dm->DocumentOpen);
}

} // namespace

namespace {

// The dialog may open only after the form has given up its document, so the state is recorded
// while the dialog is on screen.
TEST_F(ItemActionsTest, PriceChangeSuggestionClosesTheFormFirst)
{
    const int id = storedDocument(QStringLiteral("p"), QStringLiteral("K"));
    TTestDocumentForm *form = openForm(id);
    // Shown explicitly, as the last check would hold for a form that was never visible.
    form->show();
    // Both flags start with the opposite of what is expected, so the test fails if the dialog
    // never comes up.
    bool shown = false;
    bool documentOpen = true;
    whenModal<TPriceChangeSuggestionForm>([&](TPriceChangeSuggestionForm &f) {
        shown = true;
        documentOpen = dm->DocumentOpen;
        f.CloseButton->click();
    });
    form->DocumentPriceChangeSuggestion->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(documentOpen); // the document form let the data module go before the dialog
    // Lets queued events finish the closing before the form is looked at.
    QApplication::processEvents();
    // The guarded pointer turns null if the form was deleted; a form that still exists but is
    // hidden counts as closed too.
    EXPECT_TRUE(forms.first().isNull() || !forms.first()->isVisible());
}

} // namespace
