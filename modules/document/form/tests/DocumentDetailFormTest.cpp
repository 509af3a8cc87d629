/*
 * Exercises the document form against a test database, from new documents with their defaults
 * through editing, saving and closing to registering and failed creation. Each test gets a form
 * from the fixture, changes it through its widgets, its actions or the data module's datasets, and
 * then compares the form with the stored rows. Dialog answers are queued before the step that
 * asks, and the collected messages are checked afterwards. The form and the data module share the
 * open document, so tests that loop over cases close it before the next round.
 */
#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/DBIniFiles.h"
#include "forms/StatusBar.h"
#include "platform/DataSetModel.h"
#include "platform/IniFile.h"

#include "FormFixture.h"

using namespace document;

namespace {

const QString kSaveQuestion = QStringLiteral("Da li želite da snimite izmene na ovom zapisu?");
const QString kChangedMeanwhile = QStringLiteral(
    "Ne možete menjati dokument jer je status dokumenta već promenjen!\n\rKliknite na dugme \"Pronađi\" da bi ste "
    "osvežili podatke.");

} // namespace

TEST_F(DocumentFormTest, NewDocumentGetsItsDefaultsAndItsNumberAfterTheTypeDefaults)
{
    // The numbering template counts per warehouse code, so the number shows which warehouse it
    // was drawn for.
    TDBIniFile(conn.get()).WriteString(QStringLiteral("Document"), QStringLiteral("DocNumFmt"), QStringLiteral("{magkod}-{g}{g}"));
    // The numbering format has just been written to the database, so the options are loaded again
    // before the form draws a number.
    dm->LoadOptions();
    TTestDocumentForm *form = newForm();
    pel::Query &d = *dm->DocumentZQ;
    EXPECT_TRUE(dm->DocumentOpen);
    for (const char *f : {"documentdate", "valutedate", "documentissuedate"})
        EXPECT_EQ(d.fieldByName(QLatin1String(f)).asDate(), QDate::currentDate()) << f;
    EXPECT_EQ(d.fieldByName(QStringLiteral("status")).asString(), QStringLiteral("n"));
    EXPECT_EQ(d.fieldByName(QStringLiteral("documentcurrency")).asString(), QStringLiteral("RSD"));
    EXPECT_EQ(form->DefaultCurrency, QStringLiteral("RSD"));
    // No warehouse named in the settings: the primary one.
    EXPECT_EQ(d.fieldByName(QStringLiteral("warehouseid")).asInteger(), 1);
    EXPECT_EQ(form->WarehouseEdit->text(), QStringLiteral("Centrala"));
    // The recorded calls fix the order: the warehouse is set first, then the type's defaults run.
    // The number was still empty at that point, so it is drawn last, when the values it depends on
    // are settled.
    EXPECT_EQ(form->Calls, (QStringList{QStringLiteral("warehouse"), QStringLiteral("defaults")}));
    EXPECT_TRUE(form->NumberAtDefaults.isEmpty());
    EXPECT_EQ(d.fieldByName(QStringLiteral("direction")).asInteger(), -1);
    // The template gives the warehouse code, a dash and two digits: C1 and 01 for the first
    // document.
    EXPECT_EQ(d.fieldByName(QStringLiteral("number")).asString(), QStringLiteral("C1-01"));
    EXPECT_EQ(form->NumberDBE->text(), d.fieldByName(QStringLiteral("number")).asString());
    EXPECT_EQ(form->StatusBar->panelText(7), QStringLiteral("Neproknjižen"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dokument"));
}

TEST_F(DocumentFormTest, TheWarehouseNamedInTheLocalSettingsComesFirst)
{
    {
        // The inner scope destroys the ini object before the data module below is built on the
        // same file.
        pel::IniFile local(dir.filePath(QStringLiteral("torvane.ini")));
        local.writeString(QStringLiteral("Document"), QStringLiteral("DefWarehouseName"), QStringLiteral("Prodavnica"));
    }
    // The data module takes the settings file in its constructor, so a new one is made after the
    // file is written. It starts without a console, which therefore has to be set again.
    dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    dm->SetConsole(console);
    TTestDocumentForm *form = newForm();
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), 2);
    EXPECT_EQ(form->WarehouseEdit->text(), QStringLiteral("Prodavnica"));
    EXPECT_EQ(form->WarehousePriceType, QLatin1Char('m'));
    // Retail prices are kept as they are, wholesale ones rounded.
    EXPECT_DOUBLE_EQ(form->RoundIfNotRetail(2, 1.23456), 1.23456);
}

TEST_F(DocumentFormTest, ApplyWritesTheHeaderFirstThenItsItemsUnderItsNewId)
{
    TTestDocumentForm *form = newForm();
    partners->pick.PartnerID = 5;
    partners->pick.Name = QStringLiteral("Kupac d.o.o.");
    form->InvoicePartnerExecute();
    // Quantity times price for the two items is 2 × 10 + 3 × 5, the 35 expected as the total
    // below.
    addItem(2, 10, 1);
    addItem(3, 5, 2);
    // The figures follow every item posted.
    EXPECT_DOUBLE_EQ(form->Total, 35);
    EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("35,00 din"));
    EXPECT_TRUE(form->CustomApply->isEnabled());

    ASSERT_TRUE(form->CustomApplyExecute());
    const int id = dm->DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
    // The id must be a real one before the item counts mean anything, so the test stops here if
    // the header was not stored.
    ASSERT_GT(id, 0);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE documentid = :id"),
                           {{QStringLiteral("id"), id}})
                  .toInt(),
              2);
    // Counts items under any other id. It would catch rows written before the header had its id,
    // which the first count alone could miss.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE documentid <> :id"),
                           {{QStringLiteral("id"), id}})
                  .toInt(),
              0);
    EXPECT_EQ(stored(id, "partnerid").toInt(), 5);
    EXPECT_FALSE(form->HasPendingChanges());
    EXPECT_FALSE(form->CustomApply->isEnabled());
}

// Runs one document per case and compares the form's state with the table. Actions and the item
// grid depend on the status alone, while the read-only flags of the four header fields also depend
// on the options.
TEST_F(DocumentFormTest, AnExistingDocumentShowsItsStateAndTheOptionsDecideWhatStaysEditable)
{
    struct Case
    {
        const char *name;
        QString status;
        QStringList options; // database options switched on
        bool numberReadOnly, dateReadOnly, valuteDateReadOnly, commentReadOnly;
    };
    // On a registered document the switches work in opposite directions: DocumentNumberChange
    // makes the number editable again, while the value date and comment switches lock their
    // fields. In the last case both number options are on, and the one forbidding changes wins
    // even for an unregistered document.
    const QList<Case> cases = {
        {"editable", QStringLiteral("n"), {}, false, false, false, false},
        {"registered", QStringLiteral("p"), {}, true, true, false, false},
        {"registered, number and date switches", QStringLiteral("p"),
         {QStringLiteral("DocumentNumberChange"), QStringLiteral("DocumentValuteDateChange"),
          QStringLiteral("DocumentCommentChange")},
         false, true, true, true},
        {"number never changes", QStringLiteral("n"), {QStringLiteral("DocumentNumberNotChange"), QStringLiteral("DocumentNumberChange")},
         true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Options are kept in the database, so those of the previous case are removed first;
        // otherwise they would add up from case to case.
        conn->exec(QStringLiteral("DELETE FROM ini"));
        for (const QString &o : c.options)
            TDBIniFile(conn.get()).WriteBool(QStringLiteral("Document"), o, true);
        const int id = storedDocument(c.status);
        TTestDocumentForm *form = openForm(id);
        const bool registered = c.status != QLatin1String("n");
        EXPECT_EQ(form->StatusBar->panelText(7), registered ? QStringLiteral("Proknjižen") : QStringLiteral("Neproknjižen"));
        // One button serves both directions; its default action is the step that is possible next.
        EXPECT_EQ(form->RegisterButton->defaultAction(), registered ? form->DocumentUnregister : form->DocumentRegister);
        EXPECT_EQ(form->DocumentUnregister->isEnabled(), registered);
        EXPECT_EQ(form->DocumentRegister->isEnabled(), !registered);
        EXPECT_EQ(form->DocumentPriceChangeSuggestion->isEnabled(), registered);
        for (QAction *a : {form->InvoicePartner, form->InvoiceCurrency, form->DocumentWarehouse, form->InvoiceFreshNumber,
                           form->AddItem, form->DeleteAllItems})
            EXPECT_EQ(a->isEnabled(), !registered) << a->objectName().toStdString();
        EXPECT_EQ(form->DocumentItemDBN->isEnabled(), !registered);
        EXPECT_EQ(form->DocumentItemDBG->dataSetModel()->isEditable(), !registered);
        EXPECT_EQ(form->NumberDBE->isReadOnly(), c.numberReadOnly);
        EXPECT_EQ(form->DateDBE->isReadOnly(), c.dateReadOnly);
        EXPECT_EQ(form->ValuteDateDBE->isReadOnly(), c.valuteDateReadOnly);
        EXPECT_EQ(form->CommentDBE->isReadOnly(), c.commentReadOnly);
        EXPECT_EQ(form->WarehouseEdit->text(), QStringLiteral("Centrala"));
        EXPECT_EQ(form->PartnerDBE->text(), QStringLiteral("Kupac d.o.o."));
        EXPECT_EQ(form->NumberDBE->toolTip(), QStringLiteral("Broj\r\n") + stored(id, "number").toString());
        // Closes the document so that the data module is free for the next case.
        form->CustomCancelExecute();
        EXPECT_FALSE(dm->DocumentOpen);
    }
}

TEST_F(DocumentFormTest, WithoutTheProductModuleTheWarehouseNameStaysEmpty)
{
    // The product module is the first in the console's list, as the message expected below
    // confirms. The form still opens, with one message and an empty warehouse name.
    console->modules.removeAt(0);
    const int id = storedDocument();
    TTestDocumentForm *form = openForm(id);
    EXPECT_TRUE(form->WarehouseEdit->text().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Modul \"Proizvodi\" nije pronađen.")});
}

// Closes a changed form once for each answer to the save question. The stored comment starts as
// "prvi" with no items, so "drugi" and one item in the database show that the changes were saved.
TEST_F(DocumentFormTest, TheCloseQuestionKeepsSavesOrDropsTheChanges)
{
    struct Case
    {
        const char *name;
        int answer;
        bool staysOpen;
        QString storedComment;
        int storedItems;
    };
    const QList<Case> cases = {
        {"cancel", pel::mrCancel, true, QStringLiteral("prvi"), 0},
        {"yes", pel::mrYes, false, QStringLiteral("drugi"), 1},
        {"no", pel::mrNo, false, QStringLiteral("prvi"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = storedDocument();
        TTestDocumentForm *form = openForm(id);
        form->show();
        form->CommentDBE->setFocus();
        form->CommentDBE->clear();
        // The comment is typed into the field instead of being set on the dataset, so closing must
        // also take account of text entered through the widget.
        QTest::keyClicks(form->CommentDBE, QStringLiteral("drugi"));
        addItem(1, 4, 1);
        // Messages from the earlier steps are dropped so that the list compared below holds the
        // save question alone.
        dialogs.clear();
        dialogs.answer(c.answer);
        // Closing may delete the form, and a QPointer becomes null when that happens. The check
        // below therefore counts both a deleted and a hidden form as closed.
        QPointer<TTestDocumentForm> alive(form);
        form->close();
        EXPECT_EQ(dialogs.messages(), QStringList{kSaveQuestion});
        EXPECT_EQ(!alive.isNull() && alive->isVisible(), c.staysOpen);
        EXPECT_EQ(stored(id, "comment").toString(), c.storedComment);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE documentid = :id"),
                               {{QStringLiteral("id"), id}})
                      .toInt(),
                  c.storedItems);
        if (c.staysOpen) {
            // Nothing typed was lost.
            EXPECT_TRUE(form->HasPendingChanges());
            EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("comment")).asString(), QStringLiteral("drugi"));
            // After the cancel answer the form is still open with its changes, so they are dropped
            // here before the next case.
            form->CustomCancelExecute();
        }
        EXPECT_FALSE(dm->DocumentOpen);
    }
}

TEST_F(DocumentFormTest, WithoutChangesTheFormClosesWithoutAsking)
{
    const int id = storedDocument();
    TTestDocumentForm *form = openForm(id);
    form->show();
    // OK on an untouched form closes it straight away: no answer is queued, and no message may
    // appear.
    form->ClickOKButton();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(dm->DocumentOpen);
    // The item dataset's own delete step is back with the data module.
    EXPECT_TRUE(static_cast<bool>(dm->DocumentItemZQ->beforeDelete));
}

// Another desktop registers the document while this one edits it: neither the header nor the
// items of this desktop may overwrite the registered document.
TEST_F(DocumentFormTest, ADocumentRegisteredMeanwhileIsNotOverwritten)
{
    // A second connection to the same database plays the other desktop, so its writes reach the
    // tables without passing through this form or its datasets.
    auto other = pel::Connection::fromDatabase(connection());
    struct Case
    {
        const char *name;
        bool header, items;
    };
    // The items-only case matters on its own: the header has no change to save there, so the
    // status must be checked before items are written too.
    for (const Case &c : {Case{"header", true, false}, Case{"items", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        const int id = storedDocument();
        TTestDocumentForm *form = openForm(id);
        if (c.header) {
            form->EditHeader();
            dm->DocumentZQ->fieldByName(QStringLiteral("comment")).setValue(QStringLiteral("izmena"));
            dm->DocumentZQ->fieldByName(QStringLiteral("partnerid")).setValue(5);
        }
        if (c.items)
            addItem(1, 4, 1);
        // The timing is the point: the document is registered after this form has read and changed
        // it, but before it applies its changes.
        other->exec(QStringLiteral("UPDATE document SET status = 'p', comment = 'proknjižen' WHERE documentid = :id"),
                    {{QStringLiteral("id"), id}});
        dialogs.clear();
        // Apply must report failure and leave the other desktop's status and comment in place,
        // with no items added.
        EXPECT_FALSE(form->CustomApplyExecute());
        ASSERT_FALSE(dialogs.messages().isEmpty());
        EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("Ne možete menjati dokument")));
        EXPECT_EQ(stored(id, "status").toString(), QStringLiteral("p"));
        EXPECT_EQ(stored(id, "comment").toString(), QStringLiteral("proknjižen"));
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE documentid = :id"),
                               {{QStringLiteral("id"), id}})
                      .toInt(),
                  0);
        // The changes are still in the form for the user to decide.
        EXPECT_TRUE(form->HasPendingChanges());
        form->CustomCancelExecute();
    }
}

// The header writes only what this desktop changed: a column another desktop wrote meanwhile
// (the vehicle, say) is not put back to what this form read.
TEST_F(DocumentFormTest, TheHeaderWritesOnlyTheColumnsChangedHere)
{
    auto other = pel::Connection::fromDatabase(connection());
    const int id = storedDocument();
    TTestDocumentForm *form = openForm(id);
    form->EditHeader();
    dm->DocumentZQ->fieldByName(QStringLiteral("comment")).setValue(QStringLiteral("izmena"));
    // Written after the form has read the row, so its own copy still holds the old vehicle. Saving
    // the full row would put that back, and the 9 expected below would be lost.
    other->exec(QStringLiteral("UPDATE document SET vehicleid = 9 WHERE documentid = :id"), {{QStringLiteral("id"), id}});
    ASSERT_TRUE(form->CustomApplyExecute());
    EXPECT_EQ(stored(id, "comment").toString(), QStringLiteral("izmena"));
    EXPECT_EQ(stored(id, "vehicleid").toInt(), 9);
    EXPECT_EQ(stored(id, "status").toString(), QStringLiteral("n"));
}

// Opens the same document twice. The first round saves an item through OK, the second adds another
// and a new comment and cancels, so the stored row must look as the first round left it.
TEST_F(DocumentFormTest, OKSavesAndClosesAndCancelDropsEverything)
{
    const int id = storedDocument();
    {
        TTestDocumentForm *form = openForm(id);
        form->show();
        addItem(2, 3, 1);
        form->ClickOKButton();
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_FALSE(dm->DocumentOpen);
        // The one item is 2 × 3, so the sum is 6.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT SUM(itemvalue) FROM documentitem WHERE documentid = :id"),
                               {{QStringLiteral("id"), id}})
                      .toDouble(),
                  6);
    }
    {
        TTestDocumentForm *form = openForm(id);
        form->show();
        addItem(5, 5, 2);
        form->EditHeader();
        dm->DocumentZQ->fieldByName(QStringLiteral("comment")).setValue(QStringLiteral("ne"));
        // Unlike closing the window with changes, the cancel action asks nothing, although an item
        // and a comment are pending.
        form->CustomCancel->trigger();
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_EQ(stored(id, "comment").toString(), QStringLiteral("prvi"));
        // The one row left is the item saved in the first round; the one added before cancelling
        // never reached the table.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM documentitem WHERE documentid = :id"),
                               {{QStringLiteral("id"), id}})
                      .toInt(),
                  1);
    }
}

// What the module's silent register-and-open does with a form of the table: no question, the
// register button clicked, OK saves and closes, and the form is gone afterwards.
TEST_F(DocumentFormTest, TheFormIsMadeThroughTheModulesFormTableAndRegistersSilently)
{
    TDocumentForms forms;
    // Puts the form class into the table under the type letter "R", so that the maker fetched
    // below builds the form without naming its class.
    RegisterTestDocumentForm(forms, *dm, TDocumentForms::GetDocumentFormClass(QStringLiteral("R")));
    const TDocumentFormMaker make = forms.FormMaker(QStringLiteral("R"));
    ASSERT_TRUE(static_cast<bool>(make));
    const int id = storedDocument();
    storedItem(id, 1, 10);
    // The maker is handed only a parent, so the data module must already have the document open
    // when the form is made.
    dm->OpenDocumentData(id);
    IDocumentDetailForm *form = make(nullptr);
    // Watches the dialog without owning it, which lets the last check see whether it was really
    // deleted.
    QPointer<QDialog> dialog = form->Dialog();
    track(static_cast<TTestDocumentForm *>(form));
    EXPECT_TRUE(dm->DocumentOpen);
    // With the question switched off, registering must go through although no answer has been
    // queued.
    form->SetAskConfirmation(false);
    form->BindRegisterButton(false);
    form->ClickRegisterButton();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(stored(id, "status").toString(), QStringLiteral("p"));
    form->SetAskConfirmation(true);
    EXPECT_EQ(form->AutoPriceChangeID(), -1);
    form->ClickOKButton();
    EXPECT_FALSE(dm->DocumentOpen);
    // Qt carries out deleteLater only when deferred deletions are processed, and no event loop
    // runs here, so they are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(DocumentFormTest, TheRegisterButtonRegistersAndThenUnregisters)
{
    // Leaves a single stock row, so the query below can read the amount without a condition.
    db().exec(QStringLiteral("DELETE FROM productwarehouse"));
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount) VALUES (1, 1, 10)"));
    const int id = storedDocument();
    // Direction -1 takes goods out of stock. With 10 in stock and an item of quantity 2,
    // registering leaves 8 and unregistering brings back 10.
    conn->exec(QStringLiteral("UPDATE document SET direction = -1 WHERE documentid = :id"), {{QStringLiteral("id"), id}});
    storedItem(id, 2, 10);
    const auto stock = [this] { return conn->scalar(QStringLiteral("SELECT amount FROM productwarehouse")).toDouble(); };
    TTestDocumentForm *form = openForm(id);
    form->show();

    dialogs.answer(pel::mrYes);
    form->RegisterButton->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Da li ste sigurni da želite da proknjižite ovaj dokument?")});
    EXPECT_EQ(stored(id, "status").toString(), QStringLiteral("p"));
    EXPECT_DOUBLE_EQ(stock(), 8);
    // The filter matches any entry containing the word, so exactly one hit rules out a second
    // registering call and also a recorded "unregister".
    EXPECT_EQ(form->Calls.filter(QStringLiteral("register")), QStringList{QStringLiteral("register")});
    EXPECT_EQ(form->StatusBar->panelText(7), QStringLiteral("Proknjižen"));
    EXPECT_EQ(form->RegisterButton->defaultAction(), form->DocumentUnregister);
    EXPECT_FALSE(form->AddItem->isEnabled());
    // The running mark must be cleared once registration is over, not only set at its start.
    EXPECT_FALSE(dm->RegistrationRunning);

    // Declining the question changes nothing.
    dialogs.clear();
    dialogs.answer(pel::mrNo);
    form->RegisterButton->click();
    EXPECT_EQ(stored(id, "status").toString(), QStringLiteral("p"));

    dialogs.clear();
    dialogs.answer(pel::mrYes);
    // This is the same button as before; its default action has become unregistering, so the same
    // click now asks the other question and reverses the stock change.
    form->RegisterButton->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Da li ste sigurni da želite da otknjižite ovaj dokument?")});
    EXPECT_EQ(stored(id, "status").toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(stock(), 10);
    EXPECT_EQ(form->StatusBar->panelText(7), QStringLiteral("Neproknjižen"));
    EXPECT_EQ(form->RegisterButton->defaultAction(), form->DocumentRegister);
    EXPECT_TRUE(form->AddItem->isEnabled());
    form->ClickOKButton();
    EXPECT_FALSE(dm->DocumentOpen);
}

TEST_F(DocumentFormTest, TheItemGridShowsTheBaseColumnsAndPicksTheRebateType)
{
    const int id = storedDocument();
    storedItem(id, 2, 10);
    TTestDocumentForm *form = openForm(id);
    pel::DataSetModel *model = form->DocumentItemDBG->dataSetModel();
    QStringList shown;
    QHeaderView *title = form->DocumentItemDBG->horizontalHeader();
    // Goes through the columns as they appear on screen. The header translates each visual
    // position to a logical column, and the model that column to a field, so the list checks order
    // as well as content.
    for (int visual = 0; visual < model->columnCount(); ++visual)
        shown << dm->DocumentItemZQ->field(model->fieldIndexOfColumn(title->logicalIndex(visual))).name();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("sort"), QStringLiteral("ProductCode"), QStringLiteral("productname"),
                                  QStringLiteral("quantity"), QStringLiteral("price"), QStringLiteral("rebate"),
                                  QStringLiteral("rebatetype"), QStringLiteral("itemvalue"), QStringLiteral("taxvalue"),
                                  QStringLiteral("ItemTotal"), QStringLiteral("note")}));
    const int column = model->columnOfField(QStringLiteral("rebatetype"));
    QAbstractItemDelegate *pick = form->DocumentItemDBG->itemDelegateForColumn(column);
    ASSERT_NE(pick, nullptr);
    const QModelIndex index = model->index(0, column);
    // The delegate's editor is created directly, without opening it in the grid. The unique_ptr
    // deletes it at the end of the test, before its parent would.
    std::unique_ptr<QWidget> editor(pick->createEditor(form->DocumentItemDBG->viewport(), {}, index));
    auto *box = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    box->setCurrentText(QStringLiteral("I"));
    // Hands the choice back the way the grid does when editing ends; the check after it shows that
    // the value reached the dataset's field and not just the box.
    pick->setModelData(box, model, index);
    EXPECT_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("rebatetype")).asString(), QStringLiteral("I"));
}

namespace {

// A type whose item query cannot be set up.
class BrokenTypeForm : public TTestDocumentForm
{
public:
    using TTestDocumentForm::TTestDocumentForm;
    void SetDocItemSQL() override { throw pel::Error(QStringLiteral("Upit stavki nije ispravan.")); }
};

} // namespace

// A form whose creation fails leaves the data module as it found it, so the next document opens.
TEST_F(DocumentFormTest, AFailedCreationGivesTheDataModuleBack)
{
    const int id = storedDocument();
    dm->OpenDocumentData(id);
    // The error must reach the caller, and the document opened above must be closed again by the
    // failed creation itself, since no form is left to do it.
    EXPECT_THROW(MakeDocumentForm<BrokenTypeForm>(*dm, nullptr), pel::Error);
    EXPECT_FALSE(dm->DocumentOpen);
    EXPECT_TRUE(static_cast<bool>(dm->DocumentItemZQ->beforeDelete));
    // Opening the same document with a working form shows that nothing from the failed attempt
    // blocks the data module.
    TTestDocumentForm *form = openForm(id);
    EXPECT_TRUE(dm->DocumentOpen);
    form->CustomCancelExecute();
}
