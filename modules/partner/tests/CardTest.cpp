// The partner card driven offscreen against the real database, and the category terms.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "ModalDialogs.h"
#include "PartnerFixture.h"

#include "PartnerCategoryPrUnit.h"
#include "PartnerDetailUnit.h"
#include "PartnerPickersUnit.h"
#include "PartnerNavigatorUnit.h"
#include "PartnerResourceStrings.h"
#include "PartnerViewerUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "forms/ValueListEditor.h"
#include "platform/Format.h"

using namespace partner;

// Drives the partner card and its related forms through their widgets and actions, then compares
// what was said with what was stored. A test prepares rows by SQL, points the module's shared list
// at a partner or appends a new one, and only then builds the card, which works on that current
// row. ApplyChanges runs the checks and writes the row together with its pending lists. Replies to
// questions and handlers for modal windows are set before the action that needs them, because that
// action does not return until the window has closed.
class PartnerCardTest : public PartnerTest
{
protected:
    // The card over the partner (the module's list holding just that row), shown offscreen.
    TPartnerDetailForm *openCard(int id)
    {
        dm->RunPartnerSQL(PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = %1").arg(id));
        auto *card = new TPartnerDetailForm(*dm);
        card->show();
        return card;
    }
    // The row is appended before the card is built, so the card opens on a record that is being
    // inserted and has no id yet. Nothing is in the table until ApplyChanges succeeds.
    TPartnerDetailForm *newCard()
    {
        dm->PartnerZQ->open();
        dm->PartnerZQ->append();
        auto *card = new TPartnerDetailForm(*dm);
        card->show();
        return card;
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // Setting the text from code does not emit textEdited, so it is sent by hand to make the
        // change count as user input.
        Q_EMIT edit->textEdited(text);
    }
    // Gives the partner one bank item under a statement of today. The two inserts must follow each
    // other on the same connection, because LAST_INSERT_ID() links the item to the statement just
    // written. QString::arg writes a double with a dot whatever the locale, so 2.5 stays valid
    // SQL.
    static void bankItem(int partnerId, double debit, double credit)
    {
        db().exec(QStringLiteral("INSERT INTO bankstatement (statementdate) VALUES (CURDATE())"));
        db().exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, partnerid, debit, credit) "
                                 "VALUES (LAST_INSERT_ID(), %1, %2, %3)")
                      .arg(partnerId)
                      .arg(debit)
                      .arg(credit));
    }
    // Tests set flags directly on the module, so they are put back here, which also covers a test
    // that left early through an ASSERT.
    void TearDown() override
    {
        dm->Options = {};
        PartnerTest::TearDown();
    }
};

// Follows one new partner from the defaults through two refused saves to the written rows and the
// closing of the card.
TEST_F(PartnerCardTest, NewPartnerIsSavedWithItsLists)
{
    // QPointer turns null when the card is destroyed, which is what the last check of this test
    // relies on.
    QPointer<TPartnerDetailForm> card = newCard();
    // A new partner opens with the terms unlocked by the logged user today.
    EXPECT_TRUE(card->FinancialTermsUnlocked);
    EXPECT_FALSE(card->ValuteDaysEdit->isReadOnly());
    EXPECT_EQ(card->ChangeDateEdit->text(), pel::FormatDateTime(QStringLiteral("dd.mm.yyyy"), QDate::currentDate()));
    EXPECT_EQ(card->ChangeUserEdit->text(), QStringLiteral("Test Korisnik"));
    EXPECT_EQ(card->ResponsiblePersonEdit->text(), QStringLiteral("Test Korisnik"));
    EXPECT_TRUE(card->ActiveCB->isChecked());
    EXPECT_FALSE(card->PartnerPrint->isEnabled());

    // The tests run in their order and the first failing one speaks; nothing is written.
    dm->Options.CodeRequired = true;
    // Both rules are broken at the first attempt, yet only the tax number is reported. The address
    // gets its turn once the tax number is filled in.
    dm->Options.AddressRequired = true;
    type(card->NameEdit, QStringLiteral("Novi partner"));
    card->PartnerTypeCB->setCurrentText(QStringLiteral("Kupac"));
    EXPECT_FALSE(card->ApplyChanges());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(PART_CODE_INVALIDE_ERR));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);
    type(card->CodeEdit, QStringLiteral("100200300"));
    EXPECT_FALSE(card->ApplyChanges());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(PART_ADDR_INVALIDE_ERR));
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM partner WHERE name = 'Novi partner'")).isValid());
    type(card->AddressEdit, QStringLiteral("Glavna 1"));
    type(card->ValuteDaysEdit, QStringLiteral("30"));
    // Setting the text does not emit editingFinished, which Qt sends on Enter or loss of focus, so
    // the end of the edit is signalled by hand.
    Q_EMIT card->ValuteDaysEdit->editingFinished();

    // A contact, an account and an address wait in memory until Apply.
    for (pel::Query *q : {dm->PartnerContactZQ, dm->BankAccountZQ, dm->PartnerAddressZQ}) {
        q->append();
        // Picks a text column for the list at hand: account for bank accounts, firstname for
        // contacts and address for the rest.
        q->fieldByName(q == dm->BankAccountZQ ? QStringLiteral("account") : q == dm->PartnerContactZQ
                                                                                 ? QStringLiteral("firstname")
                                                                                 : QStringLiteral("address"))
            .setValue(QStringLiteral("X1"));
        q->post();
    }
    type(card->BarcodeEdit, QStringLiteral("8600000000001"));
    EXPECT_TRUE(card->CustomApply->isEnabled());
    ASSERT_TRUE(card->ApplyChanges());
    const int id = db().scalar(QStringLiteral("SELECT partnerid FROM partner WHERE name = 'Novi partner'")).toInt();
    ASSERT_GT(id, 0);
    // The row is read as one string, expected as 100200300|30|1|u|u|y with the tester's id for u.
    // The 1 is the result of comparing the change date with today. CONCAT gives null when a part
    // is null, so one missing value fails the whole check.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(code, '|', valutedays, '|', findetailchangedate = CURDATE(), '|', "
                                         "findetailchangeuserid, '|', userid, '|', active) FROM partner WHERE partnerid = %1")
                              .arg(id))
                  .toString(),
              QStringLiteral("100200300|30|1|%1|%1|y").arg(userId(QStringLiteral("tester"))));
    // The contact, the account and the address were entered before the partner had an id, so a
    // count of one for each shows that they received the new one.
    for (const char *table : {"partnercontact", "bankaccount", "partneraddress", "partnerdetail"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE partnerid = %2").arg(QLatin1String(table)).arg(id)).toInt(), 1)
            << table;
    EXPECT_FALSE(card->HasChanges());
    card->CustomOK->trigger();
    // Deletion through deleteLater waits for the event loop, which the test does not run. Sending
    // the DeferredDelete events carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
}

// Deactivation is allowed with a balance of 0.5 and refused with 1, so the two partners stand on
// either side of the limit. The third is inactive already and owes 500, and it must still save,
// because its active flag does not change.
TEST_F(PartnerCardTest, OnlyAChangeToInactiveIsGuardedByTheBalance)
{
    const int small = addPartner(QStringLiteral("Mali saldo"));
    bankItem(small, 0.5, 0);
    const int big = addPartner(QStringLiteral("Veliki saldo"));
    bankItem(big, 1, 0);
    const int inactive = addPartner(QStringLiteral("Već neaktivan"), QStringLiteral("active"), QStringLiteral("'n'"));
    bankItem(inactive, 500, 0);

    struct Case
    {
        int id;
        bool uncheck;
        bool saved;
    };
    // Each case gives the partner, whether the active box is cleared, and whether the save should
    // succeed.
    for (const Case &c : {Case{small, true, true}, Case{big, true, false}, Case{inactive, false, true}}) {
        dialogs.clear();
        TPartnerDetailForm *card = openCard(c.id);
        card->ActiveCB->setFocus(); // the box merely holding the focus is no change
        if (c.uncheck)
            card->ActiveCB->setChecked(false);
        // The phone is changed in all three cases, so there is something to save even where the
        // box is left alone. It also serves as the mark of a completed save.
        type(card->PhoneEdit, QStringLiteral("011/123"));
        EXPECT_EQ(card->ApplyChanges(), c.saved) << c.id;
        // With no phone stored the comparison gives null, which toBool reads as false. A refused
        // save must therefore have left the phone unwritten too.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT phone = '011/123' FROM partner WHERE partnerid = %1").arg(c.id)).toBool(),
                  c.saved);
        if (!c.saved) {
            EXPECT_EQ(dialogs.last().text, QString::fromUtf8(PART_ACTIVE_INVALIDE_ERR));
        }
        // Drops the edits of the refused case, so that the next one starts without a pending
        // change.
        card->CustomCancel->trigger();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT active FROM partner WHERE partnerid = %1").arg(big)).toString(), QStringLiteral("y"));
}

TEST_F(PartnerCardTest, RelatedPartnerPickerLeavesTheCardsRow)
{
    const int a = addPartner(QStringLiteral("Matica"));
    const int b = addPartner(QStringLiteral("Ćerka"));
    // The list holds both partners on purpose. With only one row, a picker that moved the list's
    // position could not be noticed.
    dm->RunPartnerSQL(PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid IN (%1, %2)").arg(a).arg(b));
    ASSERT_TRUE(dm->PartnerZQ->locate(QStringLiteral("partnerid"), a));
    // The card is built directly here, because openCard would cut the list down to a single
    // partner.
    QPointer<TPartnerDetailForm> card = new TPartnerDetailForm(*dm);
    card->show();
    dm->PartnerContactZQ->append();
    dm->PartnerContactZQ->fieldByName(QStringLiteral("firstname")).setValue(QStringLiteral("Vezana"));
    dm->PartnerContactZQ->post();

    // The handler is registered before the action is triggered and runs while the picker is open.
    // It searches by the start of the name, "Ćer", which finds Ćerka.
    whenModal<TGetPartnerForm>([&](TGetPartnerForm &f) {
        f.NavigatorFrame->SearchVLE->setValue(QStringLiteral("Ime"), QStringLiteral("Ćer"));
        f.NavigatorFrame->FindButton->click();
        // The picker's list is its own: the card's partner is still the current row.
        EXPECT_EQ(dm->PartnerZQ->fieldByName(QStringLiteral("partnerid")).asInteger(), a);
        f.OKButton->click();
    });
    dialogs.answer(pel::mrYes); // the card closes and asks about the pending contact
    // This one call opens the picker, stores the chosen partner as the related one and closes the
    // card, which then asks about the contact.
    card->PartnerRelated->trigger();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(CMN_SAVE_CHANGES_PROMT));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT relatedpartnerid FROM partner WHERE partnerid = %1").arg(a)).toInt(), b);
    // The contact must go to the card's own partner and not to the one just picked.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT partnerid FROM partnercontact WHERE firstname = 'Vezana'")).toInt(), a);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
}

TEST_F(PartnerCardTest, ListsPrintAndClosing)
{
    const int id = addPartner(QStringLiteral("Štampa"));
    db().exec(QStringLiteral("INSERT INTO warehouse (name) VALUES ('Centralni')"));
    // Each LAST_INSERT_ID() refers to the insert right before it: the document takes the
    // warehouse's id and the item below takes the document's. Another insert in between would
    // break the chain.
    db().exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate, number, warehouseid) "
                             "VALUES ('R', 'p', %1, CURDATE(), '7', LAST_INSERT_ID())")
                  .arg(id));
    db().exec(QStringLiteral("INSERT INTO documentitem (documentid, quantity, itemvalue, taxvalue) VALUES (LAST_INSERT_ID(), 1, 100, 20)"));
    bankItem(id, 10, 2.5);
    TPartnerDetailForm *card = openCard(id);
    // The debit is the document's 100 plus 20 tax plus the bank's 10, which makes 130. Less the
    // credit of 2.50, the balance is 127.50.
    EXPECT_EQ(card->DebitValueLabel->text(), QStringLiteral("130,00"));
    EXPECT_EQ(card->CreditValueLabel->text(), QStringLiteral("2,50"));
    EXPECT_EQ(card->BalanceValueLabel->text(), QStringLiteral("127,50"));
    card->BalanceToggleButton->setChecked(true);
    EXPECT_EQ(card->DebitCaptionLabel->text(), QStringLiteral("Partner rezervisano"));
    // Neither the document nor the bank item counts as reserved, so the same label falls from
    // 130,00 to zero.
    EXPECT_EQ(card->DebitValueLabel->text(), QStringLiteral("0,00"));

    card->FindDocuments();
    ASSERT_EQ(card->DocumentsZQ->recordCount(), 1);
    EXPECT_DOUBLE_EQ(card->DocumentsZQ->fieldByName(QStringLiteral("DocumentValue")).asFloat(), 120);
    EXPECT_EQ(card->DocumentsZQ->fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Centralni"));
    EXPECT_TRUE(card->DocumentOpen->isEnabled());
    card->FindTransactions();
    // The transactions cover bank items only, so the total is 10 and not the 130 of the general
    // balance.
    EXPECT_EQ(card->DebitTotalLabel->text(), QStringLiteral("10,00"));

    // Nothing prints from the details page; the documents carry their date range.
    card->PageControl->setCurrentWidget(card->DetailTS);
    card->PartnerPrint->trigger();
    // The details page must not reach the print wizard at all. The count of one after the next
    // trigger confirms this again.
    EXPECT_TRUE(console->wizardCalls.isEmpty());
    card->PageControl->setCurrentWidget(card->DocumentTS);
    card->PartnerPrint->trigger();
    ASSERT_EQ(console->wizardCalls.size(), 1);
    EXPECT_EQ(console->wizardCalls[0].first, QStringLiteral("Štampanje tabele"));
    // The expected text takes the dates from the card's own edits, so it holds on whatever day the
    // test runs.
    EXPECT_EQ(console->wizardCalls[0].second,
              QStringLiteral("title:Štampa Dokumenti;header:Od datuma %1\r\nDo datuma %2")
                  .arg(card->DocFromDateEdit->text(), card->DocToDateEdit->text()));
    // The grid handed over for printing must be released once the wizard is done.
    EXPECT_EQ(console->activeGrid, nullptr);
    card->OpenItemsButton->click();
    EXPECT_EQ(console->wizardCalls.last().second, QStringLiteral("PartnerID:%1;PartnerName:Štampa").arg(id));

    // Without the document module the action says so.
    card->DocumentOpen->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Modul \"Dokumenti\" nije pronađen."));
    card->PageControl->setCurrentWidget(card->GeneralTS);
    // The partner was added without a tax number, so the check stops with a warning to enter one.
    card->NbsStatusButton->click();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(ENTER_CODE_WRN));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Warning);

    // Closing with an unsaved change asks; Cancel keeps the card, No drops the change.
    QPointer<TPartnerDetailForm> guard = card;
    type(card->FaxEdit, QStringLiteral("999"));
    dialogs.answer(pel::mrCancel);
    card->close();
    EXPECT_TRUE(card->isVisible());
    dialogs.answer(pel::mrNo);
    card->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT fax IS NULL FROM partner WHERE partnerid = %1").arg(id)).toBool());
    // Dropping the change must also take the shared list out of edit mode, since it lives on after
    // the card.
    EXPECT_EQ(dm->PartnerZQ->state(), pel::DataSetState::Browse);
}

TEST_F(PartnerCardTest, OpenPartnerShowsTheCardModally)
{
    const int id = addPartner(QStringLiteral("Modalni"));
    // The section is named after the form class with "Captions" added and the key is the label's
    // name. This replaces the label text without a change to the form.
    pel::IniFile(iniPath()).writeString(QStringLiteral("TPartnerDetailFormCaptions"), QStringLiteral("NameLabel"),
                                        QStringLiteral("Naziv*"));
    QString shown;
    whenModal<TPartnerDetailForm>([&](TPartnerDetailForm &f) {
        // The values are copied out while the form is open, to be compared after the call has
        // returned. The flag prints as 0 or 1, and 0 is expected here: unlike a new partner, an
        // existing one opens with its financial terms locked.
        shown = f.NameEdit->text() + QLatin1Char('|') + f.NameLabel->text() + QLatin1Char('|')
                + QString::number(f.FinancialTermsUnlocked);
        // OpenPartner returns only when the card is closed, so the handler has to close it.
        f.CancelButton->click();
    });
    partnerService()->OpenPartner(id);
    EXPECT_EQ(shown, QStringLiteral("Modalni|Naziv*|0"));
}

// Takes one category through add, refused edit, accepted edit and delete. The form is never shown;
// its actions are triggered directly.
TEST_F(PartnerCardTest, CategoryTerms)
{
    const int id = addPartner(QStringLiteral("Kategorije"));
    db().exec(QStringLiteral("INSERT INTO categorypr (name) VALUES ('Pića')"));
    const int category = db().scalar(QStringLiteral("SELECT MAX(categoryprid) FROM categorypr")).toInt();
    TPartnerCategoryPrForm form(*dm, id, QStringLiteral("Kategorije"));

    // Without the product module the add says so.
    form.AddActn->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Modul \"Proizvodi\" nije pronađen."));

    pel::IntfPtr<FakeCategories> categories(new FakeCategories);
    // From here the add finds a product module. The entry is taken off the end of the list as the
    // test's last step, so nothing else may be appended after it.
    console->modules.append(pel::query<IInterface>(categories));
    form.AddActn->trigger(); // the picker comes back without a category: nothing added
    EXPECT_TRUE(dm->PartnerCategoryPrZQ->isEmpty());
    categories->paths = QStringLiteral("Pića");
    categories->ids = {category};
    dialogs.clear();
    // The inputs are used in the order they are asked for: the rebate first, then the days.
    dialogs.answerInput(QStringLiteral("12,5"));
    dialogs.answerInput(QStringLiteral("30"));
    form.AddActn->trigger();
    EXPECT_TRUE(categories->singleAsked);
    // The calls were cleared before the add, so exactly these two prompts are expected, and the
    // indexes below depend on that.
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[0].caption, QString::fromUtf8(PART_CAT_REB_CAP));
    EXPECT_EQ(dialogs.calls()[0].value, QStringLiteral("0"));
    EXPECT_EQ(dialogs.calls()[1].text, QString::fromUtf8(PART_CAT_VAL_DESC));
    // The cast to DOUBLE drops trailing zeros of the stored rebate, so the text is 12.5 whatever
    // the column's number of decimals.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(categoryprid, '|', CAST(rebatepercent AS DOUBLE), '|', valutedays) FROM partnercategorypr "
                                         "WHERE partnerid = %1").arg(id))
                  .toString(),
              QStringLiteral("%1|12.5|30").arg(category));
    EXPECT_EQ(dm->PartnerCategoryPrZQ->fieldByName(QStringLiteral("CategoryPrName")).asString(), QStringLiteral("Pića"));

    // A rebate of 100 is refused and nothing changes.
    dialogs.answerInput(QStringLiteral("100"));
    // Only one input is prepared, since the edit should end at the refused rebate. The stored 12.5
    // must remain.
    form.EditActn->trigger();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(PART_CAT_REB_ERR));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT rebatepercent FROM partnercategorypr WHERE partnerid = %1").arg(id)).toDouble(), 12.5);
    dialogs.answerInput(QStringLiteral("99,99"));
    dialogs.answerInput(QStringLiteral("0"));
    // 99,99 lies just under the refused 100 and must be accepted. The days are set to 0, which is
    // valid as well.
    form.EditActn->trigger();
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT rebatepercent FROM partnercategorypr WHERE partnerid = %1").arg(id)).toDouble(), 99.99);

    // Deleting asks nothing.
    dialogs.clear();
    form.DeleteActn->trigger();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM partnercategorypr WHERE partnerid = %1").arg(id)).isValid());
    console->modules.removeLast();
}

// The same save is tried with duplicates forbidden and then allowed, so the expected result is the
// flag itself.
TEST_F(PartnerCardTest, TaxNumberMustBeUniqueUnlessAllowed)
{
    addPartner(QStringLiteral("Prvi PIB"), QStringLiteral("code"), QStringLiteral("'555666777'"));
    const int second = addPartner(QStringLiteral("Drugi PIB"));
    for (const bool allowed : {false, true}) {
        dm->Options.CodeNotUniqueLocal = allowed;
        dialogs.clear();
        TPartnerDetailForm *card = openCard(second);
        type(card->CodeEdit, QStringLiteral("555666777"));
        EXPECT_EQ(card->ApplyChanges(), allowed);
        if (!allowed) {
            EXPECT_EQ(dialogs.last().text, QString::fromUtf8(PART_CODE_DUPLICATE_ERR));
        }
        // In the refused round this discards the duplicate number, so that the second round starts
        // again from the stored row.
        card->CustomCancel->trigger();
    }
    // Its own stored number does not count as a duplicate.
    dm->Options = {};
    TPartnerDetailForm *card = openCard(addPartner(QStringLiteral("Treći PIB"), QStringLiteral("code"), QStringLiteral("'999888777'")));
    // Another field is changed so that the save really runs while the tax number stays as stored.
    type(card->PhoneEdit, QStringLiteral("1"));
    EXPECT_TRUE(card->ApplyChanges());
    card->CustomCancel->trigger();
}

TEST_F(PartnerCardTest, OptionPageStoresAndSetsTheFlags)
{
    auto tab = pel::query<IOptionTab>(snapin);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetTabCaption(), QStringLiteral("Partneri"));
    QWidget *frame = tab->CreateFrame();
    // The controls are found by object name, so renaming them on the page breaks this lookup. The
    // assertion below keeps a null pointer from being used.
    auto *required = frame->findChild<QCheckBox *>(QStringLiteral("PartnerEmailRequiredCB"));
    auto *type = frame->findChild<QComboBox *>(QStringLiteral("DefPartnerTypeCB"));
    ASSERT_TRUE(required && type);
    EXPECT_EQ(required->text(), QStringLiteral("E-mail je obavezan"));
    required->setChecked(true);
    type->setCurrentText(QStringLiteral("Kupac"));
    EXPECT_TRUE(tab->CheckValues());
    // Update has to come before DestroyFrame, because the values are still in the frame's
    // controls. Neither pointer may be used after the frame is gone.
    tab->Update();
    tab->DestroyFrame();
    EXPECT_TRUE(dm->Options.EmailRequired);
    // The two settings go to different places: the e-mail rule to the ini table in the database,
    // the default partner type to the local ini file.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT value FROM ini WHERE section = 'Partner' AND ident = 'PartnerEmailRequired'")).toString(),
              QStringLiteral("True"));
    EXPECT_EQ(pel::IniFile(iniPath()).readString(QStringLiteral("Partner"), QStringLiteral("DefPartnerType")),
              QStringLiteral("Kupac"));
    // TearDown resets only the flags in memory. Saving defaults clears what this test wrote to the
    // stores.
    dm->SaveOptions({});
}
