// The module as the console and the other modules use it: the package and its IBank, the search
// panel, the payment routines, the accounts dialog and the print of several cash-book days.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "BankFixture.h"
#include "ModalDialogs.h"
#include "forms/FormSettings.h"
#include "forms/ValueListEditor.h"
#include "platform/DataSetModel.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "plugin/PackageLibrary.h"

#include "BankAccountUnit.h"
#include "BankNavigatorUnit.h"
#include "BankPrintMoreUnit.h"
#include "BankRegistration.h"
#include "BankViewerUnit.h"
#include "BankResourceStrings.h"
#include "FindStatementItemsUnit.h"
#include "readers/StatementProvider.h"

using namespace bank;

// Adds the plug-in side to the bank fixture: a factory working on the fixture's data module, a
// fake console, and the object created for that console, with its IBank held ready.
class BankFormsTest : public BankTest
{
protected:
    void SetUp() override
    {
        BankTest::SetUp();
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        factory = pel::IntfPtr<TBankSnapinFactory>(new TBankSnapinFactory(dm.get()));
        object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        // Registering the object is what lets the console's FindModule reach IBank.
        console->modules.append(object);
        ibank = pel::query<IBank>(object);
    }
    void TearDown() override
    {
        // Every reference to the created object, the console's included, is dropped before
        // DestroyInstance. The factory was given a raw pointer to the data module, so it goes
        // before the base TearDown frees that module.
        ibank.reset();
        console->modules.clear();
        object.reset();
        factory->DestroyInstance();
        factory.reset();
        console.reset();
        BankTest::TearDown();
    }

    // The type decides how payments may be linked: 'A' is an advance invoice, which takes one
    // payment, while the tests link more freely to 'R'.
    int document(const QString &type, const QString &number)
    {
        return static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), type},
                                                                         {QStringLiteral("number"), number}}));
    }

    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<TBankSnapinFactory> factory;
    pel::IntfPtr<IInterface> object;
    pel::IntfPtr<IBank> ibank;
};

// The created object answers for several interfaces, each obtained by query. FindModule succeeds
// at the end only because SetUp appended the object to the console's modules.
TEST_F(BankFormsTest, SnapinFaceAndReaders)
{
    auto snapin = pel::query<ISnapin>(object);
    ASSERT_TRUE(snapin);
    EXPECT_EQ(snapin->GetName(), QStringLiteral("Banka"));
    EXPECT_EQ(snapin->GetDescription(), QStringLiteral("Upravljanje bankovnim računima"));
    EXPECT_EQ(snapin->GetSnapinType(), 1011);
    auto tab = pel::query<IOptionTab>(object);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetTabCaption(), QStringLiteral("Banka"));
    QStringList names;
    factory->Readers().StatementRegistry().GetProviderNames(names);
    EXPECT_EQ(names.size(), 7);
    pel::IntfPtr<IBank> found;
    EXPECT_TRUE(console->FindModule(found));
}

// With all three flags false the call just returns sums; with all three true it opens the picker
// and returns what was chosen there.
TEST_F(BankFormsTest, DocumentPaymentsSumsListsAndUnlinks)
{
    const int a = account(QStringLiteral("111"));
    const int s = statement(a, QStringLiteral("2024-02-01"));
    const int doc = document(QStringLiteral("R"), QStringLiteral("2024-7"));
    item(s, 100.10, 0, doc);
    const int second = item(s, 0, 30.05, doc);
    // Linked to no document, so its 999 would show up in the sums if the document condition were
    // lost.
    item(s, 999, 0);

    double debit = 0, credit = 0;
    ibank->DocumentPayments(doc, {}, debit, credit, false, false, false);
    EXPECT_DOUBLE_EQ(debit, 30.05);
    EXPECT_DOUBLE_EQ(credit, 100.10);

    double d2 = 0, c2 = 0;
    // A document without payments gives zeros, which callers can tell apart from the -1 pair of a
    // cancelled dialog.
    ibank->DocumentPayments(document(QStringLiteral("R"), QStringLiteral("8")), {}, d2, c2, false, false, false);
    EXPECT_EQ(qMakePair(d2, c2), qMakePair(0.0, 0.0));

    // Closed without a choice: -1 for both.
    whenModal<TFindStatementItemsForm>([](TFindStatementItemsForm &f) {
        // The picker's close button doubles as the choose button, hence its caption.
        EXPECT_EQ(f.CloseButton->text(), QStringLiteral("Izaberi"));
        EXPECT_TRUE(f.TotalLabel->isVisible());
        // The total covers just the two linked items, formatted with a decimal comma.
        EXPECT_EQ(f.TotalLabel->text(), QStringLiteral("Ukupno duguje: 30,05  Ukupno potražuje: 100,10"));
        f.reject();
    });
    // The call blocks until the dialog closes, so its handler has to be registered beforehand.
    ibank->DocumentPayments(doc, QStringLiteral("Plaćanja"), debit, credit, true, true, true);
    EXPECT_EQ(qMakePair(debit, credit), qMakePair(-1.0, -1.0));

    // Choosing the second item returns its own amounts and unlinks it.
    whenModal<TFindStatementItemsForm>([&](TFindStatementItemsForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Plaćanja"));
        // The choice is whatever row the query stands on, so moving the cursor is enough to select
        // the item.
        ASSERT_TRUE(dm->SearchItemZQ->locate(QStringLiteral("bankstatementitemid"), second));
        f.CloseButton->click();
    });
    ibank->DocumentPayments(doc, QStringLiteral("Plaćanja"), debit, credit, true, true, true);
    EXPECT_EQ(qMakePair(debit, credit), qMakePair(30.05, 0.0));
    // The sums read again prove the unlinking: the 30.05 debit is gone and the 100.10 credit
    // stays.
    ibank->DocumentPayments(doc, {}, debit, credit, false, false, false);
    EXPECT_EQ(qMakePair(debit, credit), qMakePair(0.0, 100.10));
}

// Three items, two of Petar and one of Marko, are offered to an advance invoice and then to an
// ordinary document, to show where a second payment is refused.
TEST_F(BankFormsTest, LinkingAPaymentRefusesASecondOnAnAdvanceInvoice)
{
    const int p = static_cast<int>(db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("Petar")}}));
    const int q = static_cast<int>(db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("Marko")}}));
    const int s = statement(account(QStringLiteral("111")), QStringLiteral("2024-02-01"));
    const int i1 = item(s, 10, 0, {}, p);
    const int i2 = item(s, 20, 0, {}, p);
    item(s, 30, 0, {}, q);
    const int advance = document(QStringLiteral("A"), QStringLiteral("1"));
    // Arms the handler for the next ConnectDocumentPayment call. The id is captured by value
    // because the handler runs after pick has returned, when a reference to the parameter would
    // dangle.
    const auto pick = [&](int id) {
        whenModal<TFindStatementItemsForm>([&, id](TFindStatementItemsForm &f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Spoji plaćanje"));
            // The second argument of ConnectDocumentPayment arrives as the partner condition, and
            // the search has already run when the dialog shows.
            EXPECT_EQ(f.SearchVLE->value(QStringLiteral("Partner")), QStringLiteral("Pe"));
            EXPECT_EQ(dm->SearchItemZQ->recordCount(), 2); // only the partners whose name begins with it
            dm->SearchItemZQ->locate(QStringLiteral("bankstatementitemid"), id);
            f.CloseButton->click();
        });
    };
    pick(i1);
    EXPECT_TRUE(ibank->ConnectDocumentPayment(advance, QStringLiteral("Pe")));
    // The list still counts two items although the first is linked by now: linked items are not
    // filtered out of this search.
    pick(i2);
    EXPECT_FALSE(ibank->ConnectDocumentPayment(advance, QStringLiteral("Pe")));
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(BANK_ADVANCE_PAID)});
    // Refusal must also leave the row untouched, so the link is read from the database and not
    // from the open query.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT documentid FROM bankstatementitem WHERE bankstatementitemid = %1").arg(i2)).isNull());
    // The item refused above is accepted here, so the refusal depends on the advance invoice and
    // not on the item.
    const int invoice = document(QStringLiteral("R"), QStringLiteral("2"));
    pick(i2);
    EXPECT_TRUE(ibank->ConnectDocumentPayment(invoice, QStringLiteral("Pe")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT documentid FROM bankstatementitem WHERE bankstatementitemid = %1").arg(i2)).toInt(),
              invoice);
}

// The descriptor is filled from both tables: number and date from the statement, description and
// debit from the item.
TEST_F(BankFormsTest, ItemPickerFillsTheDescriptorAndPrintsItsSearch)
{
    const int s = statement(account(QStringLiteral("111")), QStringLiteral("2024-02-01"), QStringLiteral("I"), QStringLiteral("44"));
    item(s, 0, 12.5, {}, {}, QStringLiteral("kirija"));
    whenModal<TFindStatementItemsForm>([&](TFindStatementItemsForm &f) {
        f.SearchVLE->setValue(QStringLiteral("Od datuma"), QStringLiteral("2024-01-01"));
        f.SearchVLE->setValue(QStringLiteral("Opis"), QStringLiteral("kir"));
        // The header lists just the conditions that are filled in, one per line with CRLF between
        // them and none at the end.
        EXPECT_EQ(f.GetPrintHeader(), QStringLiteral("Od datuma 2024-01-01\r\nOpis kir"));
        f.SearchButton->click();
        f.CloseButton->click();
    });
    TStatementItemDesc d;
    ASSERT_TRUE(ibank->GetStatementItem(d));
    EXPECT_EQ(d.Number, QStringLiteral("44"));
    EXPECT_EQ(d.Description, QStringLiteral("kirija"));
    EXPECT_EQ(d.StatementDate, QDate(2024, 2, 1));
    EXPECT_DOUBLE_EQ(d.Debit, 12.5);

    // An empty result: "Izaberi" does nothing, Esc leaves without a choice.
    whenModal<TFindStatementItemsForm>([&](TFindStatementItemsForm &f) {
        f.SearchVLE->setValue(QStringLiteral("Opis"), QStringLiteral("nema"));
        f.SearchButton->click();
        f.CloseButton->click();
        // With no current row the click must not close the dialog, so the handler has to reject
        // it; otherwise GetStatementItem would not return.
        EXPECT_TRUE(f.isVisible());
        f.reject();
    });
    TStatementItemDesc none;
    EXPECT_FALSE(ibank->GetStatementItem(none));
}

// Checks the newest-first order and then that the workstation's account overrides the one typed in
// the panel.
TEST_F(BankFormsTest, SearchPanelHonoursTheWorkstationAccountAndOrder)
{
    const int a = account(QStringLiteral("111"));
    const int b = account(QStringLiteral("222"));
    const int s1 = statement(a, QStringLiteral("2024-05-01"));
    const int s2 = statement(a, QStringLiteral("2024-05-01"), QStringLiteral("I"), QStringLiteral("2"));
    statement(a, QStringLiteral("2024-04-01"));
    statement(b, QStringLiteral("2024-06-01"));
    TBankNavigatorForm nav(*dm);
    nav.SearchVLE->setValue(QStringLiteral("Od datuma"), QStringLiteral("2024-05-01"));
    nav.FindButtonClick();
    pel::Query &q = *dm->BankStatementZQ;
    // The April statement falls before the start date, which leaves three of the four.
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("statementdate")).asDate(), QDate(2024, 6, 1));
    q.next();
    // Two statements share the first of May; the one entered later comes first.
    EXPECT_EQ(q.fieldByName(QStringLiteral("bankstatementid")).asInteger(), s2);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("bankstatementid")).asInteger(), s1);

    // With DefAccount set, the typed 222 is ignored: the result is the two May statements of 111,
    // where 222 would have given one.
    dm->DefAccount = QStringLiteral("111");
    nav.SearchVLE->setValue(QStringLiteral("Račun u banci"), QStringLiteral("222"));
    nav.FindButtonClick();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BankAccount")).asString(), QStringLiteral("111"));
    // The column stores the code 'I'; the readable text comes from the field's display side.
    EXPECT_EQ(q.fieldByName(QStringLiteral("statementtype")).displayText(), QStringLiteral("Izvod iz banke"));
}

// Over every item the list opens on its first page and reads on as it is scrolled; the order,
// the conditions and a title's sort hold across pages because the server keeps them.
TEST_F(BankFormsTest, ItemListOpensAPageAndReadsOnInTheServersOrder)
{
    const int a = account(QStringLiteral("111"));
    // The ids are fixed because the insert below computes them as MOD(seq, 2) + 1: odd numbers go
    // to 2, Marić, and even ones to 1, Petrović.
    db().exec(QStringLiteral("INSERT INTO partner (partnerid, name, code) VALUES (1, 'Petrović', '1'), (2, 'Marić', '2')"));
    const int older = statement(a, QStringLiteral("2024-01-01"));
    const int newer = statement(a, QStringLiteral("2024-02-01"), QStringLiteral("I"), QStringLiteral("2"));
    // 250 items a day, partners alternating, debits rising with the id.
    db().exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, credit, debit, partnerid, description) "
                             "SELECT IF(seq <= 250, %1, %2), 0, seq, MOD(seq, 2) + 1, CONCAT('st ', seq) FROM seq_1_to_500")
                  .arg(older)
                  .arg(newer));
    TFindStatementItemsForm form(*dm, console.get(), false);
    form.SearchButtonClick();
    pel::Query &q = *dm->SearchItemZQ;
    QAbstractItemModel *model = form.BankStatementItemsDBG->model();
    // The record count covers only the rows read so far, so it equals one page until something
    // asks for more.
    ASSERT_EQ(q.recordCount(), TFindStatementItemsForm::ITEM_PAGE_SIZE);
    EXPECT_TRUE(model->canFetchMore({}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("statementdate")).asDate(), QDate(2024, 2, 1));
    // Items 251 to 500 belong to the newer statement, so 251 leads the list; being odd, it is
    // Marić's.
    EXPECT_EQ(q.fieldByName(QStringLiteral("description")).asString(), QStringLiteral("st 251"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("partnername")).asString(), QStringLiteral("Marić"))
        << "the partner's name, not the item table's own empty column";
    // Does what a view does when scrolled to its end, page after page, until the server has no
    // more rows.
    while (model->canFetchMore({}))
        model->fetchMore({});
    ASSERT_EQ(model->rowCount(), 500);
    // Newest day first, entry order within it, each item once.
    const int desc = q.fieldByName(QStringLiteral("description")).index();
    // The rows are compared by description, which would reveal a row repeated or skipped at a page
    // border as well as a wrong order.
    QStringList seen;
    for (int row = 0; row < q.recordCount(); ++row)
        seen << q.valueAt(row, desc).toString();
    QStringList expected;
    for (int n = 251; n <= 500; ++n)
        expected << QStringLiteral("st %1").arg(n);
    for (int n = 1; n <= 250; ++n)
        expected << QStringLiteral("st %1").arg(n);
    EXPECT_EQ(seen, expected);

    // A condition and a title's sort (debit, twice: descending) over the pages.
    form.SearchVLE->setValue(QStringLiteral("Partner"), QStringLiteral("Mar"));
    form.SearchButtonClick();
    // A grid column and a query field are numbered separately, so the title is looked up by field
    // name.
    const int debitColumn = form.BankStatementItemsDBG->dataSetModel()->columnOfField(QStringLiteral("debit"));
    form.SortByColumn(debitColumn);
    form.SortByColumn(debitColumn);
    EXPECT_EQ(q.recordCount(), TFindStatementItemsForm::ITEM_PAGE_SIZE);
    // Moving to the last record forces the remaining pages in, so the count grows from one page to
    // Marić's full 250.
    q.last();
    EXPECT_EQ(q.recordCount(), 250);
    const int debit = q.fieldByName(QStringLiteral("debit")).index();
    // Marić holds the odd numbers, so the descending debits run 499, 497 and so on down to 1: row
    // 0 gives 499 and row 249 gives 499 - 498 = 1.
    for (int row = 0; row < q.recordCount(); ++row)
        ASSERT_EQ(q.valueAt(row, debit).toInt(), 499 - 2 * row) << row;
    EXPECT_EQ(q.fieldByName(QStringLiteral("partnername")).asString(), QStringLiteral("Marić"));

    // Ctrl+Down walks on past the first page.
    form.SearchVLE->setValue(QStringLiteral("Partner"), QString());
    form.SearchButtonClick();
    // Record numbers start at 1, so this is the last row loaded; the step down has to fetch the
    // next page to succeed.
    q.setRecNo(TFindStatementItemsForm::ITEM_PAGE_SIZE);
    form.ItemNext->trigger();
    EXPECT_EQ(q.recNo(), TFindStatementItemsForm::ITEM_PAGE_SIZE + 1);
}

// The list shows type, date, number, currency and account in that order, whatever the query's.
TEST_F(BankFormsTest, BankListShowsItsColumnsInTheDesignedOrder)
{
    statement(account(QStringLiteral("111")), QStringLiteral("2024-05-01"));
    // A layout kept by an earlier list of this run would win over the designed order.
    QFile::remove(QDir(QFileInfo(pel::formSettingsPath()).absolutePath()).filePath(QStringLiteral("BankStatementDS.cfg")));
    // The list is built before the search opens the query, so the order has to hold once the data
    // arrives.
    TBankViewerForm list(*dm, console.get());
    TBankNavigatorForm nav(*dm);
    nav.FindButtonClick();
    pel::DataSetModel *model = list.DBG->dataSetModel();
    QHeaderView *header = list.DBG->horizontalHeader();
    QStringList shown;
    // Walks the header by position on screen and maps each position back to its model column and
    // then to its field, skipping hidden sections.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown << dm->BankStatementZQ->field(model->fieldIndexOfColumn(logical)).name();
    }
    EXPECT_EQ(shown, TBankViewerForm::ColumnOrder());
    EXPECT_FALSE(factory->dataModule().BankStatementZQ == nullptr);
    pel::IntfPtr<ISnapin> snapin = pel::query<ISnapin>(object);
    EXPECT_FALSE(snapin->GetImage().isNull());
}

// Account a starts as the primary one, with an overdraft of 500 and a single credit of 1000.
TEST_F(BankFormsTest, OneAccountIsPrimaryAndBalancesShowAvailable)
{
    const int a = account(QStringLiteral("111"));
    const int b = account(QStringLiteral("222"));
    db().exec(QStringLiteral("UPDATE bankaccount SET overdraft = 500, status = 'primary' WHERE bankaccountid = %1").arg(a));
    item(statement(a, QStringLiteral("2024-01-01")), 1000, 0);
    TBankAccountForm form(*dm, console.get());
    pel::Query &q = *dm->BankAccountZQ;
    ASSERT_TRUE(q.locate(QStringLiteral("bankaccountid"), a));
    // Available is the balance plus the overdraft: 1000 + 500 = 1500.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("available")).asFloat(), 1500);
    q.edit();
    q.fieldByName(QStringLiteral("overdraft")).setValue(0.0);
    // The value is recalculated while the record is still being edited, before the post: 1000 + 0
    // = 1000.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("available")).asFloat(), 1000);
    q.post();
    ASSERT_TRUE(q.locate(QStringLiteral("bankaccountid"), b));
    // Makes the current account primary and takes the status from the former one; the cursor stays
    // on the account.
    form.DefaultButtonClick();
    EXPECT_EQ(q.fieldByName(QStringLiteral("bankaccountid")).asInteger(), b);
    // Asks the database for the primary accounts, since exactly one row proves that the old one
    // was demoted too.
    const pel::SqlRows rows = conn().select(QStringLiteral("SELECT bankaccountid FROM bankaccount WHERE status = 'primary'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, 0).toInt(), b);

    // A new account starts with the table's defaults.
    q.append();
    // Only the account number is filled in; the status must still be stored as 'standard'.
    q.fieldByName(QStringLiteral("account")).setValue(QStringLiteral("333"));
    q.post();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT status FROM bankaccount WHERE account = '333'")).toString(),
              QStringLiteral("standard"));

    // The option is set before the second form is built. Visibility belongs to the fields of the
    // shared query, so q shows the effect.
    dm->HideAccountBalance = true;
    TBankAccountForm hidden(*dm, console.get());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("balance")).isVisible());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("overdraft")).isVisible());
}

// The day before supplies the opening balance; the chosen day has two statements of different
// types, and both are to be printed.
TEST_F(BankFormsTest, SeveralCashBookDaysPrintTogether)
{
    const int a = account(QStringLiteral("111"));
    item(statement(a, QStringLiteral("2024-03-01"), QStringLiteral("B")), 200, 0);
    const int d1 = statement(a, QStringLiteral("2024-03-02"), QStringLiteral("B"), QStringLiteral("5"));
    const int d2 = statement(a, QStringLiteral("2024-03-02"), QStringLiteral("I"), QStringLiteral("6"));
    item(d1, 50.10, 0);
    item(d1, 0, 20);
    item(d2, 0.2, 0);
    TBankPrintMoreForm form(*dm);
    ASSERT_EQ(form.BankAccountCB->currentText(), QStringLiteral("111"));
    form.ShowCashBooks(a, QStringLiteral("2024-03-02"));
    pel::MemTable &cds = *dm->CashBookPrintCDS;
    ASSERT_EQ(cds.recordCount(), 2);
    // Each listed day starts out marked for printing.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CashBookPrint")).displayText(), QStringLiteral("Da"));
    for (int run = 0; run < 2; ++run) { // printing twice gives the same totals
        // The totals join both statements: credit 50.10 + 0.20 = 50.30, debit 20, and balance 200
        // + 50.30 - 20 = 230.30.
        const CashBookTotals t = form.PrepareCashBooks();
        EXPECT_DOUBLE_EQ(t.PrevBalance, 200);
        EXPECT_DOUBLE_EQ(t.Credit, 50.30);
        EXPECT_DOUBLE_EQ(t.Debit, 20);
        EXPECT_DOUBLE_EQ(t.Balance, 230.30);
        EXPECT_EQ(dm->BankStatementItemZQ->recordCount(), 3);
    }
    EXPECT_EQ(form.Title(), QStringLiteral("111 - Dnevnik blagajne za 02.03.2024"));

    // Clears the print mark on every row; each change is posted before the cursor moves on.
    for (cds.first(); !cds.eof(); cds.next()) {
        cds.edit();
        cds.fieldByName(QStringLiteral("CashBookPrint")).setValue(false);
        cds.post();
    }
    // With nothing marked, no items are selected and the balance stays at the previous one.
    const CashBookTotals none = form.PrepareCashBooks();
    EXPECT_EQ(dm->BankStatementItemZQ->recordCount(), 0);
    EXPECT_DOUBLE_EQ(none.Balance, none.PrevBalance);

    // Text that is not a date gives an empty list instead of the days shown before.
    form.ShowCashBooks(a, QStringLiteral("nije datum"));
    EXPECT_EQ(cds.recordCount(), 0);
}

// Runs without the database fixture: it loads the built library and goes through the steps a host
// takes, from factory to object to interface and back to unloading.
TEST(BankPackage, LoadsAndHandsOutIBank)
{
    pel::PackageLibrary package(QStringLiteral("bank.so"));
    if (!QFileInfo::exists(package.filePath()))
        GTEST_SKIP() << "bank.so is not built beside the tests";
    ASSERT_TRUE(package.load()) << package.errorString().toStdString();
    {
        // The inner block ends the life of the factory and console pointers before unload.
        // Releasing an interface runs code inside the library, which must still be loaded at that
        // moment.
        bool entry = false;
        pel::IntfPtr<ISnapinFactory> factory = package.snapinFactory(&entry);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(factory);
        pel::IntfPtr<FakeConsole> console(new FakeConsole);
        pel::IntfPtr<IInterface> object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        EXPECT_TRUE(pel::query<IBank>(object));
        EXPECT_EQ(pel::query<ISnapin>(object)->GetSnapinType(), 1011);
        // Same order as in the fixture's TearDown: the object is released first, then the
        // factory's instance is destroyed.
        object.reset();
        factory->DestroyInstance();
    }
    EXPECT_TRUE(package.unload());
}

// One statement has a bookkeeping order and must survive; the other has an item and must disappear
// together with it.
TEST_F(BankFormsTest, DeletingAStatementChecksBookkeepingOrdersAndTakesItsItems)
{
    const int a = account(QStringLiteral("111"));
    const int kept = statement(a, QStringLiteral("2024-01-01"));
    const int gone = statement(a, QStringLiteral("2024-01-02"));
    item(gone, 5, 0);
    // The order refers to its source by table name and id, so the delete has to look it up by
    // both.
    db().exec(QStringLiteral("INSERT INTO precept (foreigntable, foreignid) VALUES ('bankstatement', %1)").arg(kept));
    TBankViewerForm list(*dm, console.get());
    // The delete acts on the current statement, so the wanted one is opened first.
    ASSERT_TRUE(dm->OpenStatementByID(kept));
    list.BankDeleteExecute();
    // The refusal is the sole message: no confirmation is asked for a statement that can't be
    // deleted.
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(BANK_PRECEPT_EXISTS)});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bankstatement")).toInt(), 2);

    // Drops the earlier refusal so that the next check sees just the confirmation question.
    dialogs.clear();
    ASSERT_TRUE(dm->OpenStatementByID(gone));
    // The answer is queued in advance because the question appears inside BankDeleteExecute.
    dialogs.answer(pel::mrYes);
    list.BankDeleteExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Da li ste sigurni da želite da izbrišete izabrani zapis?")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bankstatement")).toInt(), 1);
    // The only item belonged to the deleted statement, so a count of zero shows that it went
    // along.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem")).toInt(), 0);
}
