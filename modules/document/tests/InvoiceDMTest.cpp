/*
 * Drives the invoice data module, the stock posting, the product list merge and the document
 * numbering against a test database, checking exact messages, stored rows and dialog calls. Tests
 * seed rows through db(), act on the module's datasets, then read the tables back to see what was
 * written. User dialogs are scripted: an answer is queued before the call that will ask for it.
 * The module tests share one fixture, which empties and reseeds its tables for each test, while
 * the stock tests use a smaller one without a module. Two groups need no database and call the
 * validation and merge code directly.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "core/CustomDMUnit.h"
#include "core/DBIniFiles.h"
#include "core/InvoiceDMUnit.h"
#include "core/ProductLists.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

using namespace document;

namespace {

// Fixture for the tests that need a working TInvoiceDM. It holds the temporary settings folder,
// the wrapped connection, the scripted dialogs and the module itself, so a test body can start at
// once with newHeader() or OpenDocumentData().
class InvoiceDMTest : public torvane::test::DatabaseTest
{
protected:
    // The order matters: tables are emptied, then seeded, then the dialog provider is put in
    // place, and the module is built last so that it starts from this data and these dialogs. A
    // row seeded after the module exists may need a reopen or LoadOptions() to be seen.
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs. Its resets then act on empty pointers, which is allowed.
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        // Table names cannot be bound as SQL parameters, so they are put into the text. The
        // currency, expense and productwarehouse tables are not in this list; tests that depend on
        // their contents empty them on their own.
        for (const char *t : {"document", "documentitem", "partner", "partneraddress", "partnerdetail", "warehouse", "tax",
                              "ini", "exchangelist", "currencyexchange", "documentdoc", "component", "product",
                              "transporterrand", "employee", "vehicle", "documentchargetype", "productcategorypr"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The 'primary' row is what new items take as their default tax, id 1 at 20 percent.
        // Changing it breaks the default checks in several tests.
        db().exec(QStringLiteral("INSERT INTO tax (taxid, name, value, status) VALUES (1, 'Opšta', 20, 'primary'), (2, 'Posebna', 10, 'standard')"));
        // The two warehouses differ in name, code, price type and currency, so a look-up that
        // reads the wrong row shows up in the compared value.
        db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, code, pricetype, warehousecurrency)"
                                 " VALUES (1, 'Centrala', 'C1', 'm', 'RSD'), (2, 'Prodavnica', 'P2', 'v', 'EUR')"));
        // Partner 5 has no address and partner 6 has one. The delivery address rule is tested by
        // switching a header between the two.
        db().exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (5, 'Kupac'), (6, 'Dobavljač')"));
        db().exec(QStringLiteral("INSERT INTO partneraddress (partnerid, address) VALUES (6, 'Magacinska 1')"));
        // Installed before the module is created and released after it is gone, so the scripted
        // answers cover the module's whole lifetime.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    }

    // The module goes first, while the dialog scope and the connection it was built on still
    // exist. The remaining members are then destroyed in reverse order of declaration.
    void TearDown() override
    {
        dm.reset();
        scope.reset();
    }

    // A new header of the type with every field the full rule list asks for.
    void newHeader(const QString &type)
    {
        // The id -1 stands for no stored document. Opening this way gives the header dataset an
        // open state to append to.
        dm->OpenDocumentData(-1);
        pel::Query &d = *dm->DocumentZQ;
        d.append();
        // Sets a field of the pending row by name. The number is given with blanks around it on
        // purpose: the header test later reads back "1/25" from the table, which shows that
        // posting trims it.
        auto set = [&d](const char *f, const QVariant &v) { d.fieldByName(QLatin1String(f)).setValue(v); };
        set("documenttype", type);
        set("number", QStringLiteral("  1/25 "));
        set("documentcurrency", QStringLiteral("RSD"));
        set("documentdate", QDate(2025, 1, 10));
        set("valutedate", QDate(2025, 1, 10));
        set("documentissuedate", QDate(2025, 1, 10));
        set("warehouseid", 1);
    }

    // Turns a post into a comparable text: an empty result means the row was accepted, otherwise
    // it is the message of the refusal. After a refusal the row stays pending, so a test can
    // correct one field and post the same row again. Exceptions outside the pel::Error family are
    // not caught here.
    std::string postError(pel::DataSet &ds)
    {
        try {
            ds.post();
        } catch (const pel::Error &e) {
            return e.message().toStdString();
        }
        return "";
    }

    // Declared first and so destroyed last; QTemporaryDir removes the folder and the settings
    // files in it when it goes.
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    // Has to outlive scope, which keeps working with its address, so it is declared ahead of it.
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
};

// Needs no fixture, because both functions decide from the type string alone. Types K and Y take
// set B for the header but A for the items, so the two choices have to be checked separately. The
// unlisted type "1" and the empty type share set C with O, T, G and B.
TEST(DocumentValidationSets, TypesPickTheirSets)
{
    // One row of expectations: the document type, then the sets for its header and for its items.
    struct Case { const char *type; ValidationSet header; ValidationSet item; };
    const Case cases[] = {
        {"R", ValidationSet::Full, ValidationSet::A}, {"A", ValidationSet::Full, ValidationSet::A},
        {"K", ValidationSet::B, ValidationSet::A},    {"Y", ValidationSet::B, ValidationSet::A},
        {"I", ValidationSet::E, ValidationSet::E},    {"N", ValidationSet::A, ValidationSet::A},
        {"U", ValidationSet::D, ValidationSet::D},    {"Z", ValidationSet::D, ValidationSet::D},
        {"O", ValidationSet::C, ValidationSet::C},    {"T", ValidationSet::C, ValidationSet::C},
        {"G", ValidationSet::C, ValidationSet::C},    {"B", ValidationSet::C, ValidationSet::C},
        {"1", ValidationSet::C, ValidationSet::C},    {"", ValidationSet::C, ValidationSet::C},
    };
    // The type is streamed into the message, since a failure inside the loop would otherwise not
    // say which row it came from.
    for (const Case &c : cases) {
        EXPECT_EQ(HeaderValidationSet(QLatin1String(c.type)), c.header) << c.type;
        EXPECT_EQ(ItemValidationSet(QLatin1String(c.type)), c.item) << c.type;
    }
    // "Tx" passes while "X", "p" and the empty text fail, so the first letter decides, case
    // counts, and what follows it is not looked at.
    for (const auto &[value, ok] : std::initializer_list<std::pair<const char *, bool>>{
             {"I", true}, {"P", true}, {"T", true}, {"Tx", true}, {"X", false}, {"p", false}, {"", false}})
        EXPECT_EQ(ValidItemTypeLetter(QLatin1String(value)), ok) << value;
}

// Walks one dataset through the header rules. The steps build on each other: documents saved early
// are the ones later numbers collide with, so reordering them changes the expected messages.
TEST_F(InvoiceDMTest, HeaderRulesByType)
{
    // A receipt needs a partner, a price change does not.
    newHeader(QStringLiteral("K"));
    EXPECT_EQ(postError(*dm->DocumentZQ), "Vrednost polja \"Partner\" se mora zadati!");
    // The refused row is still pending, so it is dropped before newHeader() opens the dataset
    // again.
    dm->DocumentZQ->cancel();
    newHeader(QStringLiteral("N"));
    EXPECT_EQ(postError(*dm->DocumentZQ), "");
    // Reads the table and not the dataset: "  1/25 " was entered and "1/25" is what got stored.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT number FROM document WHERE documenttype = 'N'")).toString(), QStringLiteral("1/25"));

    // An internal transfer needs its receiving warehouse.
    newHeader(QStringLiteral("I"));
    EXPECT_EQ(postError(*dm->DocumentZQ), "Vrednost polja \"Ulazni magacin\" se mora zadati!");
    dm->DocumentZQ->cancel();

    // The same number once more within the type is refused; a blank number is missing.
    newHeader(QStringLiteral("N"));
    // The price change saved above already holds number 1/25 in type N, so this second one is
    // refused as invalid, not as missing.
    EXPECT_EQ(postError(*dm->DocumentZQ), "Polje \"Broj\" ima neispravnu vrednost!");
    // Still the same refused row. Three blanks trim down to nothing, which moves the message from
    // the "invalid value" kind to the "must be given" kind.
    dm->DocumentZQ->fieldByName(QStringLiteral("number")).setValue(QStringLiteral("   "));
    EXPECT_EQ(postError(*dm->DocumentZQ), "Vrednost polja \"Broj\" se mora zadati!");
    dm->DocumentZQ->cancel();

    // An invoice checks the delivery address of a partner who has addresses.
    newHeader(QStringLiteral("R"));
    // Partner 6 has a stored address and the header names none, so the post fails. With partner 5,
    // who has no addresses, the same header passes.
    dm->DocumentZQ->fieldByName(QStringLiteral("partnerid")).setValue(6);
    EXPECT_EQ(postError(*dm->DocumentZQ), "Polje \"Adresa isporuke\" ima neispravnu vrednost!");
    dm->DocumentZQ->fieldByName(QStringLiteral("partnerid")).setValue(5);
    EXPECT_EQ(postError(*dm->DocumentZQ), "");
    // A return of the same number is another series.
    newHeader(QStringLiteral("R"));
    dm->DocumentZQ->fieldByName(QStringLiteral("partnerid")).setValue(5);
    // Type, partner and number equal those of the invoice just saved; docreturn alone differs, so
    // the number is compared within type and return flag together.
    dm->DocumentZQ->fieldByName(QStringLiteral("docreturn")).setValue(QStringLiteral("y"));
    EXPECT_EQ(postError(*dm->DocumentZQ), "");
}

// First checks what append() fills in, then lets the same row fail one rule after another. Each
// correction uncovers the next message, which also pins the order of the rules: name, product,
// rebate type, tax.
TEST_F(InvoiceDMTest, NewItemDefaultsAndItemRules)
{
    newHeader(QStringLiteral("R"));
    dm->DocumentZQ->fieldByName(QStringLiteral("partnerid")).setValue(5);
    dm->DocumentZQ->post();
    // The header is saved first and reopened by its new id, so that the items belong to a stored
    // document.
    dm->OpenDocumentData(dm->DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger());
    pel::Query &items = *dm->DocumentItemZQ;
    items.append();
    // Filling in the defaults must leave the busy flag lowered, or later item operations such as
    // renumbering would do nothing.
    EXPECT_FALSE(dm->ItemsBusy);
    EXPECT_EQ(items.fieldByName(QStringLiteral("quantity")).asFloat(), 1.0);
    EXPECT_EQ(items.fieldByName(QStringLiteral("rebatetype")).asString(), QStringLiteral("P"));
    EXPECT_EQ(items.fieldByName(QStringLiteral("costtype")).asString(), QStringLiteral("T"));
    // Id and value both come from the tax row marked primary in SetUp.
    EXPECT_EQ(items.fieldByName(QStringLiteral("taxid")).asInteger(), 1);
    EXPECT_EQ(items.fieldByName(QStringLiteral("taxvalue")).asFloat(), 20.0);
    EXPECT_EQ(postError(items), "Vrednost polja \"Naziv\" se mora zadati!");
    items.fieldByName(QStringLiteral("productname")).setValue(QStringLiteral("Olovka"));
    EXPECT_EQ(postError(items), "Neispravno Proizvod.\n\rMorate izabrati ispravan proizvod.");
    // SetUp leaves the product table empty, yet this id is accepted at the final post, so the rule
    // asks for an id and does not look the product up.
    items.fieldByName(QStringLiteral("productid")).setValue(3);
    // "X" is not among the accepted type letters, while "I" is. The rebate type is corrected
    // before the tax is spoiled, so that one message at a time is in play.
    items.fieldByName(QStringLiteral("rebatetype")).setValue(QStringLiteral("X"));
    EXPECT_EQ(postError(items), "Polje \"Tip rabata\" ima neispravnu vrednost!");
    items.fieldByName(QStringLiteral("rebatetype")).setValue(QStringLiteral("I"));
    // A tax of 120 is refused and 20 accepted; the exact limit between them is not fixed by this
    // test.
    items.fieldByName(QStringLiteral("taxvalue")).setValue(120);
    EXPECT_EQ(postError(items), "Polje \"PDV\" ima neispravnu vrednost!");
    items.fieldByName(QStringLiteral("taxvalue")).setValue(20);
    EXPECT_EQ(postError(items), "");
}

// Charge types 7 and 10 bring a new item to tax 0, while 2 and 11 leave the primary rate of 20.
// Both tax fields, intax and taxvalue, have to agree.
TEST_F(InvoiceDMTest, ChargeTypesWithoutTaxGiveTaxFreeItems)
{
    for (const auto &[charge, tax] : std::initializer_list<std::pair<int, double>>{{7, 0}, {10, 0}, {2, 20}, {11, 20}}) {
        newHeader(QStringLiteral("Z"));
        dm->DocumentZQ->fieldByName(QStringLiteral("documentchargetypeid")).setValue(charge);
        // The header is still unsaved here, so the charge type that decides the tax has to be read
        // from the pending header row.
        dm->DocumentItemZQ->open();
        dm->DocumentItemZQ->append();
        EXPECT_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("intax")).asFloat(), tax) << charge;
        EXPECT_EQ(dm->DocumentItemZQ->fieldByName(QStringLiteral("taxvalue")).asFloat(), tax) << charge;
        // Item first, header second: both pending rows must be gone before the next round opens a
        // new header.
        dm->DocumentItemZQ->cancel();
        dm->DocumentZQ->cancel();
    }
}

// Covers four ways a removal or renumbering can go: confirmed, declined, with the question
// switched off, and blocked by the busy flag.
TEST_F(InvoiceDMTest, DeletingAnItemClosesUpThePositions)
{
    const int id = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("R")}}));
    // Product names carry the original position, P1 to P4, so a later read shows which row moved
    // where.
    for (int sort = 1; sort <= 4; ++sort)
        db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), id}, {QStringLiteral("sort"), sort},
                                                     {QStringLiteral("productid"), sort}, {QStringLiteral("productname"), QStringLiteral("P%1").arg(sort)}});
    dm->OpenDocumentData(id);
    pel::Query &items = *dm->DocumentItemZQ;
    // Record numbers start at 1, so this is the row with sort 2, named P2.
    items.setRecNo(2);
    // Queued ahead of remove(), because the question is asked during that call.
    dialogs.answer(pel::mrYes);
    items.remove();
    // The check below runs its own SELECT on the table, so the changes held by the dataset have to
    // be written first.
    items.applyUpdates();
    const pel::SqlRows rows = conn->select(QStringLiteral("SELECT productname, sort FROM documentitem WHERE documentid = :id ORDER BY sort"),
                                           {{QStringLiteral("id"), id}});
    ASSERT_EQ(rows.size(), 3);
    // P2 is gone and the others kept their order. P3 moved from 3 to 2 and P4 from 4 to 3, which
    // the next check confirms for the last row.
    EXPECT_EQ(rows.value(0, 0).toString() + rows.value(1, 0).toString() + rows.value(2, 0).toString(), QStringLiteral("P1P3P4"));
    EXPECT_EQ(rows.value(2, 1).toInt(), 3);
    EXPECT_FALSE(dm->ItemsBusy);

    // Declined: nothing moves. Without the confirmation flag: no question and no renumbering.
    dialogs.answer(pel::mrNo);
    // A declined question ends in EAbort, so code after remove() does not run in the caller.
    EXPECT_THROW(items.remove(), EAbort);
    // With the flag off, P1 is removed without an answer being queued. P3 becomes the current row
    // and keeps sort 2, since no renumbering closes the gap.
    dm->ConfirmItemDelete = false;
    items.first();
    items.remove();
    EXPECT_EQ(items.fieldByName(QStringLiteral("sort")).asInteger(), 2);
    // A renumbering asked for while another item operation runs does nothing.
    dm->ItemsBusy = true;
    // A renumbering that ran would have given the first row position 1. It still reads 2, so the
    // busy flag made the call return without effect.
    dm->RecalcDocItemSortNum(0);
    EXPECT_EQ(items.fieldByName(QStringLiteral("sort")).asInteger(), 2);
}

// A rate list belongs to its document. Cancelling a document that was never saved removes the
// list, cancelling an edit of a stored one keeps it, and deleting the stored one removes it.
TEST_F(InvoiceDMTest, PrivateExchangeListGoesWithANewDocumentOnly)
{
    // Creates one list with one rate in it, and returns the list's id.
    const auto makeList = [&] {
        const int list = static_cast<int>(db().insert(QStringLiteral("exchangelist"), {{QStringLiteral("fromdate"), QDate(2025, 1, 1)}}));
        db().insert(QStringLiteral("currencyexchange"), {{QStringLiteral("exchangelistid"), list}, {QStringLiteral("code1"), QStringLiteral("EUR")}});
        return list;
    };
    // Adds the counts of both tables, so 2 means list and rate are there and 0 means both are
    // gone. A result of 1 would reveal that one was removed without the other. A single arg() call
    // fills both places of %1.
    const auto lists = [&](int list) {
        return db().scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM exchangelist WHERE exchangelistid = %1)"
                                          " + (SELECT COUNT(*) FROM currencyexchange WHERE exchangelistid = %1)").arg(list)).toInt();
    };
    const int fresh = makeList();
    newHeader(QStringLiteral("R"));
    // The list is known just from the pending header, so cancel() has to read its id before the
    // row is dropped.
    dm->DocumentZQ->fieldByName(QStringLiteral("exchangelistid")).setValue(fresh);
    dm->DocumentZQ->cancel();
    EXPECT_EQ(lists(fresh), 0);

    const int kept = makeList();
    const int id = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("R")},
                                                                             {QStringLiteral("exchangelistid"), kept}}));
    dm->OpenDocumentData(id);
    dm->DocumentZQ->edit();
    // Gives the edit something to discard, so that cancel() works on a row that was changed.
    dm->DocumentZQ->fieldByName(QStringLiteral("comment")).setValue(QStringLiteral("x"));
    dm->DocumentZQ->cancel();
    EXPECT_EQ(lists(kept), 2);

    // Deleting the document takes its rates along; a declined delete keeps everything.
    dialogs.answer(pel::mrNo);
    EXPECT_THROW(dm->DocumentZQ->remove(), EAbort);
    EXPECT_EQ(lists(kept), 2);
    dialogs.answer(pel::mrYes);
    // The delete reaches the table within remove(); the counts that follow are read without a
    // separate applyUpdates(), unlike the item test.
    dm->DocumentZQ->remove();
    EXPECT_EQ(lists(kept), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE documentid = %1").arg(id)).toInt(), 0);
}

// Checks defaults, the order of the currency rules, and how a new rate gets attached to the
// current list.
TEST_F(InvoiceDMTest, CurrencyAndRateRules)
{
    // The table is not among those emptied in SetUp, and a leftover EUR row would make the last
    // currency post fail as a duplicate.
    db().exec(QStringLiteral("DELETE FROM currency"));
    db().exec(QStringLiteral("INSERT INTO currency (code, name, shortname, status) VALUES ('RSD', 'Dinar', 'din.', 'primary')"));
    pel::Query &currency = *dm->CurrencyZQ;
    currency.open();
    currency.append();
    EXPECT_EQ(currency.fieldByName(QStringLiteral("status")).asString(), QStringLiteral("standard"));
    // displayText() gives the wording shown to the user for the stored position value; a new
    // currency starts at the end position.
    EXPECT_EQ(currency.fieldByName(QStringLiteral("position")).displayText(), QStringLiteral("Kraj"));
    // RSD already exists, but the first refusal is about the empty symbol. The duplicate code is
    // reported once the symbol is filled in, so the symbol is checked before the code.
    currency.fieldByName(QStringLiteral("code")).setValue(QStringLiteral("RSD"));
    EXPECT_EQ(postError(currency), "Polje \"Oznaka\" ima neispravnu vrednost!"); // an empty symbol
    currency.fieldByName(QStringLiteral("shortname")).setValue(QStringLiteral("€"));
    EXPECT_EQ(postError(currency), "Polje \"Šifra\" ima vrednost koja već postoji.");
    currency.fieldByName(QStringLiteral("code")).setValue(QStringLiteral("EUR"));
    EXPECT_EQ(postError(currency), "");

    // Set before the rates are opened, since append() copies this id into the new row's
    // exchangelistid.
    dm->CurrentExchangeListID = 4;
    pel::Query &rates = *dm->CurrencyExchangeZQ;
    rates.open();
    rates.append();
    EXPECT_EQ(rates.fieldByName(QStringLiteral("exchangelistid")).asInteger(), 4);
    rates.fieldByName(QStringLiteral("code1")).setValue(QStringLiteral("EUR"));
    rates.fieldByName(QStringLiteral("code2")).setValue(QStringLiteral("RSD"));
    // An amount of zero is refused. The accepted row then reads 1 EUR against 117.2 RSD.
    rates.fieldByName(QStringLiteral("code1amount")).setValue(0);
    EXPECT_EQ(postError(rates), "Polje \"Iznos 1\" ima neispravnu vrednost!");
    rates.fieldByName(QStringLiteral("code1amount")).setValue(1);
    rates.fieldByName(QStringLiteral("code2amount")).setValue(117.2);
    EXPECT_EQ(postError(rates), "");
    dialogs.answer(pel::mrNo);
    EXPECT_THROW(rates.remove(), EAbort);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM currencyexchange WHERE exchangelistid = 4")).toInt(), 1);
}

// An expense used by an item of an input invoice cannot be deleted, while an unused one can.
TEST_F(InvoiceDMTest, ExpenseOfAnInputInvoiceStays)
{
    db().exec(QStringLiteral("DELETE FROM expense"));
    db().exec(QStringLiteral("INSERT INTO expense (expenseid, description) VALUES (12, 'Prevoz'), (13, 'Carina')"));
    const int input = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("U")}}));
    // The item refers to the expense through productid, so id 12 here is the expense and not a
    // product.
    db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), input}, {QStringLiteral("productid"), 12}});
    pel::Query &expense = *dm->ExpenseZQ;
    expense.open();
    // remove() acts on the current row, so a failed locate has to stop the test before the wrong
    // row is deleted.
    ASSERT_TRUE(expense.locate(QStringLiteral("expenseid"), 12));
    // The insert gave a description and no name; the dataset shows the id with a T in front, 12 as
    // T12.
    EXPECT_EQ(expense.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("T12"));
    // The user's consent is given, so the refusal below comes from the link and not from the
    // dialog.
    dialogs.answer(pel::mrYes);
    try {
        expense.remove();
        // Reached if remove() returns normally. FAIL() then ends the test, so a missing refusal
        // cannot pass unnoticed.
        FAIL();
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ne možete izbrisati ovaj zapis jer je u vezi sa drugim zapisima."));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM expense WHERE expenseid = 12")).toInt(), 1);
    ASSERT_TRUE(expense.locate(QStringLiteral("expenseid"), 13));
    // Queued again for the second delete. Both answers are mrYes, so the result is the same
    // whether or not the refused delete used the first one.
    dialogs.answer(pel::mrYes);
    expense.remove();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM expense")).toInt(), 1);
}

// Two kinds of link block a delete, and each has its own message: another document pointing here
// through relateddocumentid, and a row in documentdoc.
TEST_F(InvoiceDMTest, LinkedDocumentsRefuseTheDelete)
{
    const int invoice = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("R")}}));
    const int related = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("O")},
                                                                                  {QStringLiteral("relateddocumentid"), invoice}}));
    dm->OpenDocumentData(invoice);
    try {
        dm->DocumentZQ->remove();
        FAIL();
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ne možete izbrisati ovaj dokument jer postoji povezani dokument."));
    }
    // The first link is taken away so that the second kind is tested by itself; with both present
    // the message would not show which check was at work.
    db().exec(QStringLiteral("DELETE FROM document WHERE documentid = %1").arg(related));
    const int advance = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("A")}}));
    // The linking document is of type A, and the message names that type in words.
    db().insert(QStringLiteral("documentdoc"), {{QStringLiteral("documentid"), advance}, {QStringLiteral("relateddocumentid"), invoice}});
    try {
        dm->DocumentZQ->remove();
        FAIL();
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ne možete izbrisati ovaj dokument jer postoji povezani Avansni račun."));
    }
    // No question was put in either case: the links are checked before the user is asked to
    // confirm.
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// Shows the options before anything is stored, after LoadOptions(), and in a second module with
// its own settings file.
TEST_F(InvoiceDMTest, OptionsAndNumberingThroughTheModule)
{
    EXPECT_EQ(dm->DocNumFmt, QStringLiteral("{g}{g}{g}/yy"));
    EXPECT_EQ(dm->SpecificWarehouseIDPrint, QStringLiteral("0"));
    // The default list is "0", yet warehouse id 0 does not match it, so 0 counts as no warehouse.
    EXPECT_FALSE(dm->SpecificWarehouseInDocumentPrint(0));
    // These settings are kept in the database through the connection. The default warehouse name
    // below goes into the local settings file instead.
    TDBIniFile ini(conn.get());
    ini.WriteString(QStringLiteral("Document"), QStringLiteral("DocNumFmt"), QStringLiteral("{mag}-{g}{g}"));
    ini.WriteString(QStringLiteral("Document"), QStringLiteral("SpecificWarehouseIDPrint"), QStringLiteral("3,12"));
    ini.WriteBool(QStringLiteral("Document"), QStringLiteral("StockCardsForRetail"), true);
    ini.WriteBool(QStringLiteral("Document"), QStringLiteral("InternalTransferNumbering"), true);
    {
        // The inner block ends this object before LoadOptions() reads the same file.
        pel::IniFile local(dm->LocalSettingsFile());
        local.writeString(QStringLiteral("Document"), QStringLiteral("DefWarehouseName"), QStringLiteral("Centrala"));
    }
    // Values written after the module was built reach its members through this call.
    dm->LoadOptions();
    EXPECT_TRUE(dm->StockCardsForRetail);
    EXPECT_EQ(dm->DefWarehouseName, QStringLiteral("Centrala"));
    // "3,12" is compared entry by entry: 1 and 2 do not match although both digits occur in 12.
    for (const auto &[wh, special] : std::initializer_list<std::pair<int, bool>>{{3, true}, {12, true}, {1, false}, {2, false}})
        EXPECT_EQ(dm->SpecificWarehouseInDocumentPrint(wh), special) << wh;
    // With the format "{mag}-{g}{g}", the first part becomes a warehouse name and the second a
    // two-digit count. No transfer is stored yet, so the count is 1 and prints as 01. Of the
    // warehouses 1 and 2 passed in, the name comes from 2 while transfer numbering is switched on.
    EXPECT_EQ(dm->GetDocNum(QStringLiteral("I"), QStringLiteral("n"), QDate(2025, 2, 2), 1, 2, 0), QStringLiteral("Prodavnica-01"));

    // A fresh data module starts with every process flag lowered.
    TInvoiceDM fresh(*conn, dir.filePath(QStringLiteral("other.ini")));
    EXPECT_FALSE(fresh.DocumentOpen || fresh.RegistrationRunning || fresh.SuggestionRunning || fresh.ItemsBusy);
    EXPECT_TRUE(fresh.ConfirmItemDelete);
    EXPECT_EQ(fresh.CurrentExchangeListID, 0);
}

// Process flags are held by a scope object, which raises the flag and lowers it again on leaving
// the block, whether by its end or by an exception.
TEST_F(InvoiceDMTest, FlagsAndTheSecondDocument)
{
    EXPECT_TRUE(dm->CanOpenDocument());
    {
        TInvoiceDM::FlagScope open(dm->DocumentOpen);
        EXPECT_FALSE(dm->CanOpenDocument());
        // Fatal on purpose: without a recorded call, at(0) on the next line would read past the
        // end of the list. The count of 1 also shows that the earlier, permitted check put up no
        // message.
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls().at(0).text, QStringLiteral("Ne možete otvoriti dokument jer već postoji otvoren dokument."));
    }
    EXPECT_FALSE(dm->DocumentOpen);
    try {
        TInvoiceDM::FlagScope running(dm->RegistrationRunning);
        // The throw leaves the block through the scope's destructor, so the flag is lowered before
        // the handler runs.
        throw pel::Error(QStringLiteral("x"));
    } catch (const pel::Error &) {
    }
    EXPECT_FALSE(dm->RegistrationRunning);
}

TEST_F(InvoiceDMTest, PublisherOfNewDocuments)
{
    // Without the security module a new document keeps user 0.
    newHeader(QStringLiteral("N"));
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("userid")).asInteger(), 0);
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("docreturn")).asString(), QStringLiteral("n"));
    dm->DocumentZQ->cancel();

    // Captured by reference below, so setting it to false later changes what the installed source
    // returns without installing it again.
    bool answer = true;
    // Stands in for the module that knows the users. Asked by id, it keeps the id it was given;
    // asked for the current user, it answers 42. Returning false means the user was not found.
    dm->Publisher().SetSource([&answer](TUserDesc &u, bool byId) -> std::optional<bool> {
        if (!answer)
            return false;
        u.UserID = byId ? u.UserID : 42;
        u.FirstName = QStringLiteral("Ana");
        u.LastName = QStringLiteral("Jović");
        return true;
    });
    newHeader(QStringLiteral("N"));
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("userid")).asInteger(), 42);
    dm->DocumentZQ->cancel();
    int id = 7;
    QString name;
    // With false as the last argument the given id is looked up: 7 stays 7, where a request for
    // the current user would have returned 42. First and last name are joined with a blank.
    dm->GetPublisher(id, name, false);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(name, QStringLiteral("Ana Jović"));
    answer = false;
    // A failed look-up overwrites both outputs, the id with -1 and the name with nothing, so no
    // value from the call before survives.
    dm->GetPublisher(id, name, true);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(name.isEmpty());
}

// Look-ups by id and by name report a miss by resetting their outputs, and a document's print name
// can be replaced by a chosen one.
TEST_F(InvoiceDMTest, WarehouseLookUpsAndPrintNames)
{
    QString name;
    dm->GetWarehouseById(2, name);
    EXPECT_EQ(name, QStringLiteral("Prodavnica"));
    // An unknown id clears the name left from the look-up above.
    dm->GetWarehouseById(99, name);
    EXPECT_TRUE(name.isEmpty());
    int id = 0;
    QChar priceType;
    QString currency;
    dm->GetWarehouseByName(QStringLiteral("Centrala"), id, priceType, currency);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(priceType, QLatin1Char('m'));
    EXPECT_EQ(currency, QStringLiteral("RSD"));
    // The whole text is one warehouse name, quotes included. Read as part of the SQL condition it
    // would match a row; as a plain value it matches none, so the id is -1.
    dm->GetWarehouseByName(QStringLiteral("Centrala' OR '1'='1"), id, priceType, currency);
    EXPECT_EQ(id, -1);
    // A miss sets the price type to 'v' and does not keep the 'm' of the previous call.
    EXPECT_EQ(priceType, QLatin1Char('v'));

    // A name is available before one has been stored; SetDocPrintName() then replaces it.
    const QString described = dm->GetDocPrintName(QStringLiteral("R"));
    EXPECT_FALSE(described.isEmpty());
    dm->SetDocPrintName(QStringLiteral("R"), QStringLiteral("Faktura"));
    EXPECT_EQ(dm->GetDocPrintName(QStringLiteral("R")), QStringLiteral("Faktura"));
}

// Shows three settings of the list. With (true, false) rows of one product merge and their price
// is averaged by quantity; with (false, true) they stay apart and no prices are kept; a third true
// adds the prices up.
TEST(ProductListMerge, QuantitiesAndWeightedPrices)
{
    ProductList merged(true, false);
    merged.Add({1, 2, 10, QStringLiteral("A")});
    merged.Add({2, 0.0000001, 99, QStringLiteral("zero")}); // zero at six decimals: left out
    merged.Add({1, 3, 20, QStringLiteral("A2")});
    merged.Add({3, 1, 5, QStringLiteral("C")});
    // Products stand in the order they were first added, and product 2 is missing because its
    // quantity rounds to zero.
    ASSERT_EQ(merged.ProductIDs, (QList<int>{1, 3}));
    EXPECT_DOUBLE_EQ(merged.Quantities.at(0), 5);
    EXPECT_DOUBLE_EQ(merged.Prices.at(0), 16); // (2*10 + 3*20) / 5
    // The name of the first row wins; "A2" from the merged row is dropped.
    EXPECT_EQ(merged.Names.at(0), QStringLiteral("A"));

    ProductList separate(false, true);
    separate.Add({1, 2, 0, QStringLiteral("A")});
    separate.Add({1, 3, 0, QStringLiteral("A")});
    EXPECT_EQ(separate.ProductIDs.size(), 2);
    EXPECT_TRUE(separate.Prices.isEmpty());

    ProductList summed(true, false, true);
    summed.Add({1, 2, 10, QStringLiteral("A")});
    summed.Add({1, 3, 20, QStringLiteral("A")});
    // 10 + 20, without regard to the quantities 2 and 3; the weighted price of the same rows would
    // be 16.
    EXPECT_DOUBLE_EQ(summed.Prices.at(0), 30);
}

// Builds one document and derives three lists from it: the sold products, the raw materials they
// are made of, and the products with a total taken from a named field.
TEST_F(InvoiceDMTest, ProductListsOfTheOpenDocument)
{
    const int id = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("R")}}));
    db().exec(QStringLiteral("INSERT INTO product (productid, name) VALUES (1, 'Sto'), (2, 'Stolica'), (10, 'Daska'), (11, 'Šraf')"));
    // Product 1 takes 4 of material 10 and 8 of material 11; product 2 takes 1 of material 10.
    db().exec(QStringLiteral("INSERT INTO component (productid, rawid, quantity) VALUES (1, 10, 4), (1, 11, 8), (2, 10, 1)"));
    // Price and value are passed separately so that they can disagree. The first item has 2 at 100
    // but a value of 180, which tells a price taken from the value, 90, from the price field.
    const auto item = [&](int sort, int product, double qty, double price, double value) {
        db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), id}, {QStringLiteral("sort"), sort},
                                                     {QStringLiteral("productid"), product}, {QStringLiteral("productname"), QStringLiteral("P%1").arg(product)},
                                                     {QStringLiteral("quantity"), qty}, {QStringLiteral("price"), price},
                                                     {QStringLiteral("itemvalue"), value}});
    };
    item(1, 1, 2, 100, 180);
    item(2, 2, 3, 10, 30);
    item(3, 1, 1, 130, 150);
    // Quantity zero: the item must stay out of the lists, and its value 5 must not enter a sum.
    item(4, 3, 0, 5, 5);
    dm->OpenDocumentData(id);
    // Moves the cursor off the first row, so that the check of recNo() below shows where the walk
    // over the items leaves it.
    dm->DocumentItemZQ->setRecNo(3);

    QList<int> ids;
    QList<double> qty, prices;
    QStringList names;
    dm->GetDocumentProductsQuantitiesPrices(ids, qty, prices, names, true, true, false);
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    EXPECT_EQ(qty, (QList<double>{3, 3}));
    EXPECT_DOUBLE_EQ(prices.at(0), 110); // (2*90 + 1*150) / 3
    // The walk ends on the first row and does not return to row 3, so callers should not count on
    // their position being kept.
    EXPECT_EQ(dm->DocumentItemZQ->recNo(), 1);

    dm->GetDocumentProductsRawsQuantitiesPrices(ids, qty, names, false);
    EXPECT_EQ(ids, (QList<int>{10, 11}));
    // Items of the same product add up through their components: material 10 gives 8 + 3 + 4 = 15
    // and material 11 gives 16 + 8 = 24.
    EXPECT_EQ(qty, (QList<double>{2 * 4 + 3 * 1 + 1 * 4, 2 * 8 + 1 * 8}));
    // The material's name comes from the product table, since no item carries it.
    EXPECT_EQ(names.at(1), QStringLiteral("Šraf"));

    dm->GetDocumentProductsProductsQuantitiesPrices(ids, qty, prices, names, QStringLiteral("itemvalue"), true, false);
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    // Sums of itemvalue: 180 + 150 = 330 for product 1, and 30 for product 2.
    EXPECT_EQ(prices, (QList<double>{330, 30}));
}

// One document of type Z with a driver, vehicle, partner and charge type feeds the print helpers.
// It is then changed in the table to reach the other branches.
TEST_F(InvoiceDMTest, PrintHelpers)
{
    db().exec(QStringLiteral("INSERT INTO employee (employeeid, firstname, lastname) VALUES (1, 'Pera', 'Perić')"));
    // The driver is found in two steps, from the document to this row and from its employeeid to
    // the name.
    db().exec(QStringLiteral("INSERT INTO transporterrand (transporterrandid, employeeid) VALUES (4, 1)"));
    db().exec(QStringLiteral("INSERT INTO vehicle (vehicleid, employeename) VALUES (8, 'Mika Mikić')"));
    db().exec(QStringLiteral("INSERT INTO documentchargetype (documentchargetypeid, documentchargetypename) VALUES (3, 'Kamata')"));
    // Partner 5 has a description made of one blank, which has to count as no text at all.
    db().exec(QStringLiteral("INSERT INTO partnerdetail (partnerid, documentdescription) VALUES (5, ' '), (6, 'Posebna napomena')"));
    db().exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (1, 77)"));
    const int id = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("Z")},
                                                                             {QStringLiteral("transporterrandid"), 4}, {QStringLiteral("vehicleid"), 8},
                                                                             {QStringLiteral("partnerid"), 5}, {QStringLiteral("documentchargetypeid"), 3}}));
    db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), id}, {QStringLiteral("productid"), 1}});
    dm->OpenDocumentData(id);

    // Starts filled so that the check proves the helper replaced it.
    QString driver = QStringLiteral("as passed");
    dm->GetDriverData(driver);
    EXPECT_EQ(driver, QStringLiteral("Pera Perić"));
    QString text;
    EXPECT_FALSE(dm->SpecificPartnerInDocumentPrint(0, text));
    EXPECT_TRUE(text.isEmpty());
    // For this type the name of the charge type, id 3, is shown in place of a general type name.
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("documenttype")).displayText(), QStringLiteral("Kamata"));
    EXPECT_EQ(dm->DocumentZQ->fieldByName(QStringLiteral("status")).displayText(), QStringLiteral("Neproknjižen"));

    // The realization list names the open charge's type on every row without a question per row.
    for (int i = 0; i < 3; ++i)
        db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), i ? QStringLiteral("Z") : QStringLiteral("R")},
                                                 {QStringLiteral("reservationid"), id}, {QStringLiteral("status"), i == 2 ? QStringLiteral("p") : QStringLiteral("n")}});
    // The query filters by this parameter, so it is set before opening.
    dm->RealizationZQ->paramByName(QStringLiteral("IDReservation")).setValue(id);
    dm->RealizationZQ->open();
    // Created after the query is open, so that it counts just the statements caused by producing
    // display texts.
    torvane::test::StatementCounter counter(connection());
    QStringList shown;
    for (int row = 0; row < dm->RealizationZQ->recordCount(); ++row)
        shown << dm->RealizationZQ->displayTextAt(row, dm->RealizationZQ->fieldByName(QStringLiteral("documenttype")).index())
                     + QLatin1Char('/')
                     + dm->RealizationZQ->displayTextAt(row, dm->RealizationZQ->fieldByName(QStringLiteral("status")).index());
    // Three rows with two texts each may cost one statement at the most, so a look-up per row
    // would fail here.
    EXPECT_LE(counter.count(), 1);
    // The inserted Z rows have no charge type of their own; the name comes from the open document.
    // The R row, first in the list, is skipped here and must not take that name.
    EXPECT_EQ(shown.mid(1), (QStringList{QStringLiteral("Kamata/Neproknjižen"), QStringLiteral("Kamata/Proknjižen")}));
    EXPECT_FALSE(shown.at(0).startsWith(QStringLiteral("Kamata")));

    EXPECT_FALSE(dm->SpecificCategoryInDocumentPrint());
    // Matches category 77 of product 1, the document's item. The helper sees the new value without
    // LoadOptions(). The VAT variant stays false, so this setting does not govern it.
    TDBIniFile(conn.get()).WriteInteger(QStringLiteral("Document"), QStringLiteral("SpecificCategoryPrIDPrint"), 77);
    EXPECT_TRUE(dm->SpecificCategoryInDocumentPrint());
    EXPECT_FALSE(dm->SpecificCategoryInDocumentVAT());

    // With no transporter left, the driver's name falls back to the one stored with the vehicle,
    // and partner 6 brings a real description. The update bypasses the dataset, hence the
    // reopening that follows.
    db().exec(QStringLiteral("UPDATE document SET transporterrandid = NULL, partnerid = 6 WHERE documentid = %1").arg(id));
    dm->OpenDocumentData(id);
    dm->GetDriverData(driver);
    EXPECT_EQ(driver, QStringLiteral("Mika Mikić"));
    EXPECT_TRUE(dm->SpecificPartnerInDocumentPrint(0, text));
    EXPECT_EQ(text, QStringLiteral("Posebna napomena"));

    // The table is addressed as "document" elsewhere, so the look-up ignores case.
    EXPECT_TRUE(dm->TableExists(QStringLiteral("Document")));
    EXPECT_FALSE(dm->TableExists(QStringLiteral("nosuchtable")));
    EXPECT_EQ(dm->DefaultTaxID, 1);
    EXPECT_EQ(dm->DefaultTaxValue, 20);

    // "y", "t" and "True" count as yes; empty or unknown text counts as no.
    for (const auto &[value, shown] : std::initializer_list<std::pair<const char *, const char *>>{
             {"y", "Da"}, {"True", "Da"}, {"t", "Da"}, {"n", "Ne"}, {"", "Ne"}, {"x", "Ne"}})
        EXPECT_EQ(TInvoiceDM::YesNoText(QString::fromLatin1(value)).toStdString(), shown) << value;
    EXPECT_EQ(TInvoiceDM::YesNoValue(QStringLiteral("Da")), QStringLiteral("y"));
    // The way back is strict about case: "Da" gives y, while "da" falls to n.
    EXPECT_EQ(TInvoiceDM::YesNoValue(QStringLiteral("da")), QStringLiteral("n"));
    EXPECT_EQ(TInvoiceDM::CurrencyPositionValue(QStringLiteral("Početak")), QStringLiteral("b"));
    // An unknown position is shown as the end, the same wording a new currency starts with.
    EXPECT_EQ(TInvoiceDM::CurrencyPositionText(QStringLiteral("x")), QStringLiteral("Kraj"));
}

// Goes through the answers a user can give when a configured folder does not exist, checking both
// the returned path and the stored setting.
TEST_F(InvoiceDMTest, FoldersOfScansAndCashRegister)
{
    // Two levels are missing, so creating the folder has to make its parent as well.
    const QString missing = dir.filePath(QStringLiteral("nema/scanned"));
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    {
        pel::IniFile local(dm->LocalSettingsFile());
        local.writeString(QStringLiteral("Document"), QStringLiteral("ScanDocDir"), missing);
        local.writeString(QStringLiteral("Document"), QStringLiteral("POSDir"), missing);
    }
    QString folder = QStringLiteral("old");
    // No, then the browser's Cancel: nothing returned, the setting unchanged.
    dialogs.answer(pel::mrNo);
    // An empty file name is how the scripted browser reports Cancel.
    dialogs.answerFile(QString());
    dm->GetScannedDocumentFilePath(folder);
    EXPECT_TRUE(folder.isEmpty());
    // A new IniFile object is used for the check, so the value is read from the file and not from
    // one the test already holds.
    EXPECT_EQ(pel::IniFile(dm->LocalSettingsFile()).readString(QStringLiteral("Document"), QStringLiteral("ScanDocDir")), missing);
    // No, then a folder: stored and returned.
    dialogs.answer(pel::mrNo);
    dialogs.answerFile(chosen);
    dm->GetScannedDocumentFilePath(folder);
    EXPECT_EQ(folder, chosen);
    EXPECT_EQ(pel::IniFile(dm->LocalSettingsFile()).readString(QStringLiteral("Document"), QStringLiteral("ScanDocDir")), chosen);
    // Yes makes the missing folder without storing it.
    pel::IniFile(dm->LocalSettingsFile()).writeString(QStringLiteral("Document"), QStringLiteral("ScanDocDir"), missing);
    dialogs.answer(pel::mrYes);
    dm->GetScannedDocumentFilePath(folder);
    EXPECT_EQ(folder, missing);
    EXPECT_TRUE(QDir(missing).exists());
    // The cash-register folder asks no question: the browser opens at once.
    QDir(missing).removeRecursively();
    dialogs.answerFile(chosen);
    dm->GetPOSFilePath(folder);
    EXPECT_EQ(folder, chosen);
}

} // namespace

namespace {

// Needs a connection and one stock row, so it does without the module, the dialogs and the
// settings folder.
class StockPostingTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        db().exec(QStringLiteral("DELETE FROM productwarehouse"));
        // Products 2 and 3 have no stock row, which lets the tests see whether a move creates one.
        db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, reservedamount) VALUES (1, 1, 10, 2)"));
    }
    // Reads one stock figure straight from the table. The column name is put into the SQL text
    // because a column cannot be bound as a parameter.
    double stock(int product, int warehouse, const char *column = "amount")
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM productwarehouse WHERE productid = %2 AND warehouseid = %3")
                               .arg(QLatin1String(column)).arg(product).arg(warehouse)).toDouble();
    }
    std::unique_ptr<pel::Connection> conn;
};

TEST_F(StockPostingTest, MovesAreSummedPerRowAndWrittenOnce)
{
    TStockPosting posting(*conn);
    torvane::test::StatementCounter counter(connection());
    // Four moves touch three different product and warehouse pairs, hence 3. The two moves of pair
    // 1/1 are summed first: 10 - 3 - 1.5 = 5.5. The other two pairs get new rows.
    EXPECT_EQ(posting.MoveStock({{1, 1, -3}, {2, 1, 5}, {1, 1, -1.5}, {2, 2, 1}}), 3);
    EXPECT_LE(counter.count(), 3); // begin, one insert, commit
    EXPECT_DOUBLE_EQ(stock(1, 1), 5.5);
    EXPECT_DOUBLE_EQ(stock(2, 1), 5);
    EXPECT_DOUBLE_EQ(stock(2, 2), 1);
    // Goes to the reserved column, 2 + 4 = 6, and leaves the amount at 5.5.
    posting.MoveStock({{1, 1, 4}}, TStockPosting::Column::Reserved);
    EXPECT_DOUBLE_EQ(stock(1, 1, "reservedamount"), 6);
    EXPECT_DOUBLE_EQ(stock(1, 1), 5.5);
}

TEST_F(StockPostingTest, AFailureLaterInTheCallersTransactionUndoesTheMoves)
{
    TStockPosting posting(*conn);
    try {
        // The moves run inside the caller's transaction. The failing statement throws before
        // commit(), so leaving the block rolls back the changed row as well as the new one for
        // product 3.
        pel::Transaction tx(*conn);
        posting.MoveStock({{1, 1, -10}, {3, 1, 7}});
        conn->exec(QStringLiteral("UPDATE nosuchtable SET x = 1"));
        tx.commit();
    } catch (const pel::Error &) {
    }
    EXPECT_DOUBLE_EQ(stock(1, 1), 10);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM productwarehouse WHERE productid = 3")).toInt(), 0);
    const int id = static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), QStringLiteral("R")}}));
    // The result tells whether a document was found: true for the stored id, false for one that
    // does not exist.
    EXPECT_TRUE(posting.SetDocumentStatus(id, QStringLiteral("p")));
    EXPECT_FALSE(posting.SetDocumentStatus(id + 1000, QStringLiteral("p")));
}

} // namespace

// The module's own writes keep the numbering counts: a saved, moved and deleted document (and a
// declined delete) leave the count the documents themselves give.
TEST_F(InvoiceDMTest, NumberingCountsFollowTheModulesWrites)
{
    // Counts the year's documents twice, once by the SQL over the documents and once through the
    // numbering class, and expects the same figure. It returns the direct count, so the caller
    // also checks it against a fixed number. The step name marks which write broke the match.
    const auto counted = [&](const char *step) {
        DocNumberRequest r;
        r.DocType = QStringLiteral("N");
        r.Date = QDate(2025, 1, 10);
        const qlonglong direct = conn->scalar(TDocNumbering::CountSql(false, false),
                                              {{QStringLiteral("type"), QStringLiteral("N")}, {QStringLiteral("docreturn"), QStringLiteral("n")},
                                               {QStringLiteral("fromdate"), QStringLiteral("2025-01-01")},
                                               {QStringLiteral("todate"), QStringLiteral("2026-01-01")}, {QStringLiteral("documentid"), 0}})
                                       .toLongLong();
        EXPECT_EQ(TDocNumbering(*conn).CountInPeriod(CounterPeriod::Year, r), direct) << step;
        return direct;
    };
    EXPECT_EQ(counted("none"), 0);
    newHeader(QStringLiteral("N"));
    ASSERT_EQ(postError(*dm->DocumentZQ), "");
    EXPECT_EQ(counted("saved"), 1);
    dm->DocumentZQ->edit();
    // One day before the year starts, so the 2025 count has to drop from 1 to 0 when the row is
    // posted.
    dm->DocumentZQ->fieldByName(QStringLiteral("documentdate")).setValue(QDate(2024, 12, 31));
    ASSERT_EQ(postError(*dm->DocumentZQ), "");
    EXPECT_EQ(counted("moved to last year"), 0);
    dm->DocumentZQ->edit();
    // Another month than the original date but the same year, so the yearly count returns to 1.
    dm->DocumentZQ->fieldByName(QStringLiteral("documentdate")).setValue(QDate(2025, 2, 1));
    ASSERT_EQ(postError(*dm->DocumentZQ), "");
    EXPECT_EQ(counted("moved back"), 1);
    dialogs.answer(pel::mrNo);
    // The delete is broken off by the answer, and the count must not have been lowered beforehand.
    EXPECT_THROW(dm->DocumentZQ->remove(), EAbort);
    EXPECT_EQ(counted("declined delete"), 1);
    dialogs.answer(pel::mrYes);
    dm->DocumentZQ->remove();
    EXPECT_EQ(counted("deleted"), 0);
}
