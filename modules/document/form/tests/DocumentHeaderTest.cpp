/*
 * Drives the header of a document form through its actions and checks three places in turn: the
 * form's dataset, the edit controls with their tooltips, and the stored row. The tests store a
 * document, adjust its row or the options by SQL or ini, and only then call openForm, so the form
 * meets the prepared values. A modal dialog blocks the action that raised it, so its answer has to
 * be arranged before the trigger. Edits stay in the dataset until Apply, and Cancel lets the same
 * data module open the next document.
 */
#include <QCalendarWidget>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "forms/GetDateUnit.h"

#include "core/CurrExchangeUnit.h"
#include "core/CurrencyUnit.h"
#include "core/ExchangeListUnit.h"

#include "FormFixture.h"

using namespace document;

namespace {

// Shown when the currency is to change and the document has no exchange list yet; the tests
// compare the whole text.
const QString kNoList = QStringLiteral("Morate definisati kursnu listu za ovaj dokument.");

// Reads the current row of the form's dataset, so it sees edits that Apply has not written yet;
// stored() is used for what reached the database.
QString field(TInvoiceDM &dm, const char *Name)
{
    return dm.DocumentZQ->fieldByName(QLatin1String(Name)).asString();
}

} // namespace

// Adds exchange list 7 and scripted answers for the currency dialogs. GoogleTest builds a new
// fixture object for each test, so the two counters start at 0 every time.
class DocumentHeaderTest : public DocumentFormTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the inserts below already work on its database.
        DocumentFormTest::SetUp();
        // List 7: 1 EUR is 117.5 RSD (stored the other way round, as the bank's list may have it).
        db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, fromdate, listtype) VALUES (7, '2025-03-10', 'NBS')"));
        // With RSD as code1 the EUR price is found by dividing: 235 RSD / 117.5 = 2 EUR. The
        // conversion therefore has to find the pair in either order.
        db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                                 " VALUES (7, 'RSD', 117.5, 'EUR', 1)"));
    }

    // Plays the currency picker (Code), the exchange-list picker (List; 0 leaves it) and the rate
    // form (Rate: a row entered there, else closed) while it lives.
    std::unique_ptr<ModalDialogWatcher> play(const QString &Code, int List, const std::function<void()> &Rate = {})
    {
        // Code, List and Rate are captured by value, since the watcher outlives this call; dm and
        // the counters are reached through this. The caller must keep the result in a named
        // variable, as a dropped one would end the watcher before the action runs.
        return std::make_unique<ModalDialogWatcher>([=, this](QDialog &d) {
            if (auto *currencies = qobject_cast<TCurrencyForm *>(&d)) {
                // The row is chosen by moving the data module's dataset, not by clicking in the
                // list; the OK handler then works with that current row.
                dm->CurrencyZQ->locate(QStringLiteral("code"), Code);
                currencies->OKButtonClick();
            } else if (auto *lists = qobject_cast<TExchangeListForm *>(&d)) {
                // Counted before the choice, so a picker that is left again counts too.
                ++listPickers;
                // List 0 skips the search and ends in reject, and so does an id that is not in the
                // dataset.
                if (List > 0 && dm->ExchangeListZQ->locate(QStringLiteral("exchangelistid"), List))
                    lists->OKButtonClick();
                else
                    lists->reject();
            } else if (auto *rates = qobject_cast<TCurrExchangeForm *>(&d)) {
                // Numbers the rate forms from 1, so Rate runs from the second one on. A test that
                // expects no copy made by the picker has to set the counter to 1 beforehand.
                ++rateForms;
                // The first one is the copy's own, shown by the picker.
                if (Rate && rateForms > 1)
                    Rate();
                // The form is accepted with or without a new rate, so the code that opened it can
                // learn only from the list whether the rate is there now.
                rates->accept();
            }
        });
    }

    // Stays 0 when a currency change gets by without the list picker.
    int listPickers = 0;
    int rateForms = 0;
};

// The chosen partner allows 30 days. Counted from the document date, 10 March, this gives 9 April;
// counted from the issue date, 15 March, it gives 14 April. With the option off the due date stays
// at 10 March.
TEST_F(DocumentHeaderTest, ChoosingThePartnerFillsItsFieldsAndMayWorkOutTheDueDate)
{
    struct Case
    {
        const char *name;
        bool autoDueDate, fromIssueDate;
        QDate due;
    };
    const QList<Case> cases = {
        {"off", false, false, QDate(2025, 3, 10)},
        {"from the document date", true, false, QDate(2025, 4, 9)},
        {"from the issue date", true, true, QDate(2025, 4, 14)},
    };
    // What the partner picker will hand back. The name, code and city expected below are these
    // very values.
    partners->pick.PartnerID = 5;
    partners->pick.Name = QStringLiteral("Novi kupac");
    partners->pick.Code = QStringLiteral("555");
    partners->pick.City = QStringLiteral("Niš");
    partners->pick.ValuteDays = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the options of the previous round, so each case sees only the two written here.
        conn->exec(QStringLiteral("DELETE FROM ini"));
        TDBIniFile ini(conn.get());
        ini.WriteBool(QStringLiteral("Document"), QStringLiteral("AutoCalculateValuteDateOnChoosePartner"), c.autoDueDate);
        ini.WriteBool(QStringLiteral("Document"), QStringLiteral("DefaultValuteDateCalculatedFromIssueDate"), c.fromIssueDate);
        const int id = storedDocument();
        // The free-text name and the address are filled in so that their clearing can be seen. The
        // issue date lies five days after the document date, which tells the two ways of counting
        // apart.
        conn->exec(QStringLiteral("UPDATE document SET partnername = 'Slobodan tekst', partneraddressid = 3,"
                                  " documentissuedate = '2025-03-15' WHERE documentid = :id"),
                   {{QStringLiteral("id"), id}});
        TTestDocumentForm *form = openForm(id);
        form->InvoicePartner->trigger();
        pel::Query &d = *dm->DocumentZQ;
        EXPECT_EQ(d.fieldByName(QStringLiteral("partnerid")).asInteger(), 5);
        // The free text has to become NULL, not an empty string; the same is checked in the stored
        // row after Apply.
        EXPECT_TRUE(d.fieldByName(QStringLiteral("partnername")).isNull());
        EXPECT_TRUE(d.fieldByName(QStringLiteral("partneraddressid")).isNull());
        EXPECT_EQ(field(*dm, "Partner"), QStringLiteral("Novi kupac"));
        EXPECT_EQ(field(*dm, "PartnerCode"), QStringLiteral("555"));
        EXPECT_EQ(field(*dm, "PartnerCity"), QStringLiteral("Niš"));
        EXPECT_EQ(form->PartnerDBE->text(), QStringLiteral("Novi kupac"));
        // The tooltip is the field's caption, a CR LF and the full value, a pattern the other
        // header edits follow as well.
        EXPECT_EQ(form->PartnerDBE->toolTip(), QStringLiteral("Partner\r\nNovi kupac"));
        EXPECT_EQ(d.fieldByName(QStringLiteral("valutedate")).asDate(), c.due);
        ASSERT_TRUE(form->CustomApplyExecute());
        EXPECT_TRUE(stored(id, "partnername").isNull());
        // Ends the work on this document, so that the next round can open its own.
        form->CustomCancelExecute();
    }
}

// The message is the only effect: the dataset must not even enter edit mode, or the form would
// hold a change that nobody made.
TEST_F(DocumentHeaderTest, WithoutThePartnerModuleTheHeaderStaysAsItWas)
{
    // The position counts here: the entry at index 1 has to be the partner module, as the expected
    // message shows.
    console->modules.removeAt(1);
    const int id = storedDocument();
    TTestDocumentForm *form = openForm(id);
    form->InvoicePartnerExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Modul \"Partneri\" nije pronađen.")});
    EXPECT_EQ(dm->DocumentZQ->state(), pel::DataSetState::Browse);
}

TEST_F(DocumentHeaderTest, TheDefaultCurrencyNeedsNoExchangeList)
{
    const int id = storedDocument();
    // The document starts in EUR and has no exchange list, so going to RSD is a real change that
    // would show a list picker if one were needed.
    conn->exec(QStringLiteral("UPDATE document SET documentcurrency = 'EUR' WHERE documentid = :id"), {{QStringLiteral("id"), id}});
    TTestDocumentForm *form = openForm(id);
    {
        // The inner block ends the watcher before the checks, so it can answer only the dialogs of
        // this one action.
        auto watcher = play(QStringLiteral("RSD"), 0);
        form->InvoiceCurrencyExecute();
    }
    EXPECT_EQ(listPickers, 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(field(*dm, "documentcurrency"), QStringLiteral("RSD"));
    EXPECT_EQ(form->CurrencyDBE->text(), QStringLiteral("RSD"));
}

// Runs the same change twice, first leaving the list picker and then choosing list 7. The message
// appears in both runs, so it does not depend on what is picked afterwards.
TEST_F(DocumentHeaderTest, AnotherCurrencyAsksForTheListAndLeavingThePickerChangesNothing)
{
    const int id = storedDocument();
    TTestDocumentForm *form = openForm(id);
    {
        auto watcher = play(QStringLiteral("EUR"), 0);
        form->InvoiceCurrencyExecute();
    }
    EXPECT_EQ(dialogs.messages(), QStringList{kNoList});
    EXPECT_EQ(field(*dm, "documentcurrency"), QStringLiteral("RSD"));
    // A picker that was left must not leave half a change behind: the currency and the list both
    // stay as they were.
    EXPECT_TRUE(dm->DocumentZQ->fieldByName(QStringLiteral("exchangelistid")).isNull());

    // Empties the log, so the next comparison proves one message for the second run alone.
    dialogs.clear();
    {
        auto watcher = play(QStringLiteral("EUR"), 7);
        form->InvoiceCurrencyExecute();
    }
    EXPECT_EQ(dialogs.messages(), QStringList{kNoList});
    EXPECT_EQ(field(*dm, "documentcurrency"), QStringLiteral("EUR"));
    // The display format carries the currency code, so it has to change together with the field.
    EXPECT_EQ(form->CurrencyFormat, QStringLiteral("#,##0.00 EUR"));
    // The document keeps a copy of the list, not the list itself.
    const int list = dm->DocumentZQ->fieldByName(QStringLiteral("exchangelistid")).asInteger();
    // The copy is a new row and gets an id above the 7 that was inserted by hand.
    EXPECT_GT(list, 7);
    ASSERT_TRUE(form->CustomApplyExecute());
    EXPECT_EQ(stored(id, "documentcurrency").toString(), QStringLiteral("EUR"));
    // The saved document points to the copy, the same id the dataset held before Apply.
    EXPECT_EQ(stored(id, "exchangelistid").toInt(), list);
}

// List 9 exists but holds no rates, so the list is known and only the EUR to RSD pair is missing.
// The first run gives no rate and the currency stays RSD; the second enters one and the change
// goes through.
TEST_F(DocumentHeaderTest, AMissingRateIsAskedForUntilTheListHasIt)
{
    const int id = storedDocument();
    db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, listtype) VALUES (9, NULL)"));
    // Setting the list in advance keeps the list picker out of this test.
    conn->exec(QStringLiteral("UPDATE document SET exchangelistid = 9 WHERE documentid = :id"), {{QStringLiteral("id"), id}});
    TTestDocumentForm *form = openForm(id);
    {
        // Closed without a rate: the change ends.
        auto watcher = play(QStringLiteral("EUR"), 0);
        form->InvoiceCurrencyExecute();
    }
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate definisati odnos za EUR i RSD monete.")});
    EXPECT_EQ(field(*dm, "documentcurrency"), QStringLiteral("RSD"));
    dialogs.clear();
    rateForms = 1; // no picker copy here: the first rate form is the one asked for
    {
        // The row is inserted while the rate form is open, so the list holds 1 EUR = 117 RSD by
        // the time the form closes and the rate is looked for again.
        auto watcher = play(QStringLiteral("EUR"), 0, [this] {
            conn->exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                                      " VALUES (9, 'EUR', 1, 'RSD', 117)"));
        });
        form->InvoiceCurrencyExecute();
    }
    // A single message shows that the rate was found on the next look and not asked for a second
    // time.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate definisati odnos za EUR i RSD monete.")});
    EXPECT_EQ(field(*dm, "documentcurrency"), QStringLiteral("EUR"));
    // The document keeps list 9 itself; a copy is made when a list is chosen in the picker, which
    // did not happen here.
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("exchangelistid")).asInteger(), 9);
}

// At 117.5 RSD for 1 EUR the prices 235 and 117.5 become 2 and 1. Choosing EUR again must leave
// them alone; a second conversion would turn 2 into about 0.017.
TEST_F(DocumentHeaderTest, ACurrencyChangeConvertsTheItemPricesOnce)
{
    const int id = storedDocument();
    // With list 7 already on the document, neither a message nor the list picker comes up.
    conn->exec(QStringLiteral("UPDATE document SET exchangelistid = 7 WHERE documentid = :id"), {{QStringLiteral("id"), id}});
    storedItem(id, 2, 235);
    storedItem(id, 1, 117.5, 2);
    TTestDocumentForm *form = openForm(id);
    {
        auto watcher = play(QStringLiteral("EUR"), 0);
        form->InvoiceCurrencyExecute();
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(field(*dm, "documentcurrency"), QStringLiteral("EUR"));
    pel::Query &items = *dm->DocumentItemZQ;
    items.first();
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("price")).asFloat(), 2);
    items.next();
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("price")).asFloat(), 1);

    // The same currency again: only the totals are shown again.
    {
        auto watcher = play(QStringLiteral("EUR"), 0);
        form->InvoiceCurrencyExecute();
    }
    items.first();
    EXPECT_DOUBLE_EQ(items.fieldByName(QStringLiteral("price")).asFloat(), 2);
    ASSERT_TRUE(form->CustomApplyExecute());
    // Sums the prices as stored: 2 + 1 = 3, so Apply has written both converted items.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT SUM(price) FROM documentitem WHERE documentid = :id"),
                           {{QStringLiteral("id"), id}})
                  .toDouble(),
              3);
}

// For a document marked as a return, the fresh number gets the word for a return appended, and the
// edit and its tooltip show the same text as the field.
TEST_F(DocumentHeaderTest, ANewNumberOfAReturnSaysSo)
{
    const int id = storedDocument();
    conn->exec(QStringLiteral("UPDATE document SET docreturn = 'y' WHERE documentid = :id"), {{QStringLiteral("id"), id}});
    TTestDocumentForm *form = openForm(id);
    form->InvoiceFreshNumber->trigger();
    const QString number = field(*dm, "number");
    EXPECT_EQ(number, QStringLiteral("001/25 Povraćaj"));
    EXPECT_EQ(form->NumberDBE->text(), number);
    EXPECT_EQ(form->NumberDBE->toolTip(), QStringLiteral("Broj\r\n") + number);
}

// All three prompts open on the document date, 10 March, even when the field they change holds
// another date. Picking 20 March then changes just the fields listed for that action.
TEST_F(DocumentHeaderTest, TheDatePromptsOpenOnTheDocumentDate)
{
    struct Case
    {
        // A pointer to member, not to an action: the form is opened anew in each round, so the
        // action has to be taken from the current form.
        QAction *TTestDocumentForm::*action;
        QStringList changed;
    };
    const int id = storedDocument();
    // Gives the three date fields three different values, so a prompt that opens on the wrong one,
    // or writes to the wrong one, is noticed.
    conn->exec(QStringLiteral("UPDATE document SET valutedate = '2025-05-01', documentissuedate = '2025-03-12'"
                              " WHERE documentid = :id"),
               {{QStringLiteral("id"), id}});
    TTestDocumentForm *form = openForm(id);
    // The document date takes the issue date along, while the other two actions change their own
    // field only.
    const QList<Case> cases = {
        {&TTestDocumentForm::InvoiceValDate, {QStringLiteral("valutedate")}},
        {&TTestDocumentForm::InvoiceIssDate, {QStringLiteral("documentissuedate")}},
        {&TTestDocumentForm::InvoiceDocDate, {QStringLiteral("documentdate"), QStringLiteral("documentissuedate")}},
    };
    const QDate picked(2025, 3, 20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changed.join(QLatin1Char(',')).toStdString());
        // Drops the previous round's edits, or in the first round closes the form opened above, so
        // each case starts from the stored dates.
        form->CustomCancelExecute();
        form = openForm(id);
        QDate shown;
        {
            ModalDialogWatcher watcher([&](QDialog &d) {
                auto *prompt = dynamic_cast<TGetDateForm *>(&d);
                // A failed ASSERT inside the lambda leaves only the lambda, not the test; the date
                // check below then fails as well, because shown is still invalid.
                ASSERT_NE(prompt, nullptr);
                // Read before the new date is set, otherwise it would only give back the picked
                // day.
                shown = prompt->MonthCalendar->selectedDate();
                prompt->MonthCalendar->setSelectedDate(picked);
                prompt->OKButton->click();
            });
            (form->*c.action)->trigger();
        }
        EXPECT_EQ(shown, QDate(2025, 3, 10));
        // Checks all three fields for every action. After the due date action, for example,
        // valutedate must be 20 March while the other two still hold 10 and 12 March.
        for (const char *f : {"documentdate", "valutedate", "documentissuedate"}) {
            // One side has to be a QLatin1String, so that the texts are compared and not two
            // pointers.
            const QDate before = f == QLatin1String("documentdate") ? QDate(2025, 3, 10)
                                 : f == QLatin1String("valutedate") ? QDate(2025, 5, 1)
                                                                     : QDate(2025, 3, 12);
            EXPECT_EQ(dm->DocumentZQ->fieldByName(QLatin1String(f)).asDate(),
                      c.changed.contains(QLatin1String(f)) ? picked : before)
                << f;
        }
    }
    // Cancel changes nothing.
    form->CustomCancelExecute();
    form = openForm(id);
    {
        ModalDialogWatcher watcher([](QDialog &d) { d.reject(); });
        form->InvoiceValDate->trigger();
    }
    // A cancelled prompt must not open the row for editing, so the state is checked and not only
    // the values.
    EXPECT_EQ(dm->DocumentZQ->state(), pel::DataSetState::Browse);
}

TEST_F(DocumentHeaderTest, TheWarehouseChangesOnlyWithoutItemsAndDrawsANewNumber)
{
    // This format makes the number depend on the warehouse: warehouse 3 gives "S3-01" further
    // down.
    TDBIniFile(conn.get()).WriteString(QStringLiteral("Document"), QStringLiteral("DocNumFmt"), QStringLiteral("{magkod}-{g}{g}"));
    // The data module exists already, so it has to read its options again to take the new format.
    dm->LoadOptions();
    const int id = storedDocument();
    // A single item is enough to block the change of warehouse.
    storedItem(id, 1, 10);
    TTestDocumentForm *form = openForm(id);
    warehouses->pick = 3;
    form->DocumentWarehouse->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate obrisati stavke dokumenta da biste izmenili ovu vrednost.")});
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), 1);
    form->CustomCancelExecute();

    conn->exec(QStringLiteral("DELETE FROM documentitem"));
    form = openForm(id);
    // Forgets the calls made while opening, so the list below shows exactly one "warehouse" call
    // for the change.
    form->Calls.clear();
    dialogs.clear();
    form->DocumentWarehouse->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), 3);
    EXPECT_EQ(field(*dm, "warehousename"), QStringLiteral("Skladište"));
    EXPECT_EQ(form->WarehouseEdit->text(), QStringLiteral("Skladište"));
    EXPECT_EQ(form->WarehouseEdit->toolTip(), QStringLiteral("Magacin\r\nSkladište"));
    EXPECT_EQ(form->WarehouseCurrency, QStringLiteral("EUR"));
    EXPECT_EQ(field(*dm, "number"), QStringLiteral("S3-01"));
    EXPECT_EQ(form->Calls, QStringList{QStringLiteral("warehouse")});

    // The picker left: nothing changes.
    warehouses->pick = 0;
    form->DocumentWarehouse->trigger();
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("warehouseid")).asInteger(), 3);
}

// The document goes out of warehouse 1 and receives into 1 as well. That brings a message only:
// the value is still written and shown.
TEST_F(DocumentHeaderTest, TheSameInWarehouseWarnsButStays)
{
    const int id = storedDocument(QStringLiteral("n"), QStringLiteral("I"));
    TTestDocumentForm *form = openForm(id);
    warehouses->pick = 1;
    form->DocumentInWarehouseExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Izabrali ste isti ulazni i izlazni magacin.")});
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("inwarehouseid")).asInteger(), 1);
    EXPECT_EQ(form->InWarehouseEdit->text(), QStringLiteral("Centrala"));
    EXPECT_EQ(form->InWarehouseEdit->toolTip(), QStringLiteral("Ul. magacin\r\nCentrala"));
}

TEST_F(DocumentHeaderTest, AnInvoiceNamesThePartnersOpenAdvances)
{
    // Set before the form opens, since the first check is about what the form shows right after
    // opening.
    TDBIniFile(conn.get()).WriteBool(QStringLiteral("Document"), QStringLiteral("AdvanceWithoutPayment"), true);
    db().exec(QStringLiteral("DELETE FROM documentdoc"));
    db().exec(QStringLiteral("INSERT INTO document (documenttype, number, status, documentdate, partnerid)"
                             " VALUES ('A', 'AV-1', 'p', '2025-02-01', 5)"));
    // The caption comes from the program's own function, so the expected tooltips follow its
    // wording.
    const QString caption = GetDocDescription(QStringLiteral("A"));
    // At creation.
    const int id = storedDocument();
    TTestDocumentForm *form = openForm(id);
    // An open advance adds a line with its caption and number to the tooltip and turns the
    // partner's name red.
    EXPECT_EQ(form->PartnerDBE->toolTip(), QStringLiteral("Partner\r\nKupac d.o.o.\r\n") + caption + QStringLiteral(" AV-1"));
    EXPECT_EQ(form->PartnerDBE->palette().color(QPalette::Text), QColor(Qt::red));
    form->CustomCancelExecute();
    // On choosing the partner; a partner without advances is shown plainly.
    db().exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (6, 'Bez avansa')"));
    form = openForm(id);
    partners->pick.PartnerID = 6;
    partners->pick.Name = QStringLiteral("Bez avansa");
    form->InvoicePartnerExecute();
    EXPECT_EQ(form->PartnerDBE->toolTip(), QStringLiteral("Partner\r\nBez avansa"));
    EXPECT_NE(form->PartnerDBE->palette().color(QPalette::Text), QColor(Qt::red));
    // Going from partner 5 to 6 and back shows that the mark is removed and set again with each
    // choice, not just once on opening.
    partners->pick.PartnerID = 5;
    partners->pick.Name = QStringLiteral("Kupac d.o.o.");
    form->InvoicePartnerExecute();
    EXPECT_EQ(form->PartnerDBE->toolTip(), QStringLiteral("Partner\r\nKupac d.o.o.\r\n") + caption + QStringLiteral(" AV-1"));
    EXPECT_EQ(form->PartnerDBE->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(DocumentHeaderTest, TypedValuesGoIntoTheHeader)
{
    const int id = storedDocument();
    TTestDocumentForm *form = openForm(id);
    // With everything selected, the first key replaces the old number instead of adding to it.
    form->NumberDBE->selectAll();
    QTest::keyClicks(form->NumberDBE, QStringLiteral("99/25"));
    EXPECT_EQ(field(*dm, "number"), QStringLiteral("99/25"));
    EXPECT_EQ(form->NumberDBE->toolTip(), QStringLiteral("Broj\r\n99/25"));

    // A date still being typed is taken by Apply; one that is no date is refused and shown again
    // as stored.
    struct Case
    {
        QString typed;
        QDate stored;
        bool refused;
    };
    // The cases build on each other in this one form: the third expects 1 May because the second
    // stored it. "1.5.2025." shows that single digits and a closing dot are accepted.
    for (const Case &c : {Case{QStringLiteral("15.04.2025"), QDate(2025, 4, 15), false},
                          Case{QStringLiteral("1.5.2025."), QDate(2025, 5, 1), false},
                          Case{QStringLiteral("32.13.2025"), QDate(2025, 5, 1), true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        form->ValuteDateDBE->selectAll();
        QTest::keyClicks(form->ValuteDateDBE, c.typed);
        // Nothing leaves the edit before Apply, so Apply itself has to take over the text still
        // being typed.
        form->CustomApply->trigger();
        EXPECT_EQ(stored(id, "valutedate").toDate(), c.stored);
        EXPECT_EQ(dialogs.messages(),
                  c.refused ? QStringList{QStringLiteral("\"32.13.2025\" nije ispravan datum.")} : QStringList{});
        // The edit returns to the full form, so "1.5.2025." is shown as 01.05.2025 and the refused
        // text gives way to the stored date.
        EXPECT_EQ(form->ValuteDateDBE->text(), c.stored.toString(QStringLiteral("dd.MM.yyyy")));
    }
    // The number typed at the start was saved along the way, and the refused date did not undo it.
    EXPECT_EQ(stored(id, "number").toString(), QStringLiteral("99/25"));
}
