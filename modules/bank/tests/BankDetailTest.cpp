// The statement and cash-book editors driven as the user drives them, against the real database:
// defaults, balances, editability, item links, the currency change, copying, closing, the
// import of statement files and the cash-book day's own commands.

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "BankFixture.h"
#include "ModalDialogs.h"
#include "QtPrinters.h"
#include "forms/RunCommand.h"
#include "platform/CodePage.h"
#include "forms/GetDateUnit.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"
#include "plugin/BankIntf.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/PartnerIntf.h"

#include "BankDetailUnit.h"
#include "BankRegistration.h"
#include "BankResourceStrings.h"
#include "BankViewerUnit.h"
#include "CashBookDetailUnit.h"
#include "readers/StatementProvider.h"

using namespace bank;

namespace {

// The partner, document and currency modules as the editors see them.
class FakeModules : public TInterfacedObject, public IPartner, public IDocument, public ICurrency
{
public:
    // Three interfaces are inherited side by side, so a plain cast to the base interface would be
    // ambiguous. provide is given the interface that was asked for; an unlisted IID goes to the
    // base class.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IPartner::IID)
            return pel::provide<IPartner>(this, Obj);
        if (IID == IDocument::IID)
            return pel::provide<IDocument>(this, Obj);
        if (IID == ICurrency::IID)
            return pel::provide<ICurrency>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // IPartner
    bool GetPartner(TPartnerDesc &Desc) override
    {
        // Counted before anything can refuse, so partnerPicks tells how often the picker was
        // opened, not how often a partner was chosen.
        ++partnerPicks;
        // Runs before the partner is handed back, so rows that onPick adds to the database are
        // already there when the caller goes on.
        if (onPick)
            onPick();
        // An id of zero or less plays a picker closed without a choice; Desc is then left
        // untouched.
        if (partner.PartnerID <= 0)
            return false;
        Desc = partner;
        return true;
    }
    // The unnamed argument is ignored: the same account comes back whatever the caller passes.
    // Without a positive partnerAccountID it answers as if nothing was chosen.
    bool GetPartnerAccount(QString &Account, int &BankAccountID, int) override
    {
        if (partnerAccountID <= 0)
            return false;
        Account = partnerAccount;
        BankAccountID = partnerAccountID;
        return true;
    }
    void OpenPartner(int) override {}
    bool GetPartnerDeliveryAddress(QString &, int &, int) override { return false; }
    bool GetPartnerContact(QString &, int &, int) override { return false; }
    // IDocument
    bool GetDocument(TDocumentDesc &Desc) override
    {
        // A document without a positive id plays a cancelled picker, as with the partner.
        if (document.DocumentID <= 0)
            return false;
        Desc = document;
        return true;
    }
    void OpenDocument(int) override {}
    QString GetDocumentNumber(const QString &, const QString &, const QDate &, int) override { return {}; }
    void RegisterAndOpenDocument(int, bool, bool) override {}
    bool GetDocuments(TDocumentDescArr &) override { return false; }
    // ICurrency
    bool GetCurrency(QString &Code) override
    {
        // An empty code stands for a currency picker that was left without a choice.
        if (currency.isEmpty())
            return false;
        Code = currency;
        return true;
    }
    bool GetDefaultCurrency(QString &Code) override
    {
        // Answers RSD unless a test empties defaultCurrency.
        if (defaultCurrency.isEmpty())
            return false;
        Code = defaultCurrency;
        return true;
    }
    bool GetExchangeList(int &ExchangeListID) override
    {
        // Counted before the refusal, so cancelled list pickers count too.
        ++listPicks;
        if (exchangeList <= 0)
            return false;
        ExchangeListID = exchangeList;
        return true;
    }
    bool GetCurrencyExchangeRate(int, const QString &Code1, const QString &Code2, double &Rate) override
    {
        // The pair is noted before the rate is checked, so questions that got no rate are recorded
        // as well. The order is Code1/Code2, for example EUR/RSD.
        rateAsked << Code1 + QLatin1Char('/') + Code2;
        // A rate of zero, the starting value, means that no rate is known for the pair. The
        // exchange list id is not looked at.
        if (rate <= 0)
            return false;
        Rate = rate;
        return true;
    }
    void ShowCurrencyExchangeRates(int) override { ++ratesShown; }

    TPartnerDesc partner;
    // May stay empty; GetPartner tests it before the call.
    std::function<void()> onPick; // what the user does in the picker (adds an account, ...)
    QString partnerAccount;
    // Zero makes GetPartnerAccount refuse, even when partnerAccount holds a text.
    int partnerAccountID = 0;
    TDocumentDesc document;
    QString currency;
    QString defaultCurrency = QStringLiteral("RSD");
    // Zero makes GetExchangeList refuse, so a test of the currency change has to set this as well
    // as currency and rate.
    int exchangeList = 0;
    double rate = 0;
    int partnerPicks = 0;
    int listPicks = 0;
    int ratesShown = 0;
    // The pairs asked for, in the order of the calls, including those that were answered without a
    // rate.
    QStringList rateAsked;
};

// Statement files as a bank's program writes them (windows-1250).
class Folder
{
public:
    // Puts the text on disk as windows-1250 and returns the full path. Truncate lets a second
    // write under the same name replace the first. The path is returned even if the file could not
    // be opened.
    QString write(const QString &name, const QString &text)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(pel::toCodePage(text, 1250));
        return path;
    }

private:
    // Removes the directory with its files when the Folder goes, so a Folder must live as long as
    // the imports that read from it.
    QTemporaryDir m_dir;
};

} // namespace

// Fixture for the editors. The forms work on the data module's shared queries, BankStatementZQ for
// the header and BankStatementItemZQ for the items, so a test can change a query and read the
// result from the form, or use the form and read the query or the database. Dialogs are answered
// from a queue that has to be filled before the command that opens them.
class BankDetailTest : public BankTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the database and the data module used below come from it.
        BankTest::SetUp();
        for (const char *t : {"currency", "exchangelist"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        // RSD is the primary currency; EUR is there as the target of the currency change.
        db().exec(QStringLiteral("INSERT INTO currency (code, status) VALUES ('RSD', 'primary'), ('EUR', 'standard')"));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        factory = pel::IntfPtr<TBankSnapinFactory>(new TBankSnapinFactory(dm.get()));
        object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        modules = pel::IntfPtr<FakeModules>(new FakeModules);
        // The module's own object goes in first and the fake modules last. The test of a missing
        // partner module relies on this order when it removes the last entry.
        console->modules.append(object);
        // The detour through IPartner picks one of the three base interfaces; a direct cast to
        // IInterface would not compile, being ambiguous.
        console->modules.append(pel::IntfPtr<IInterface>(static_cast<IInterface *>(static_cast<IPartner *>(modules.get()))));
    }
    void TearDown() override
    {
        // The forms go first, as they refer to the data module and were created with the console's
        // window.
        m_forms.clear();
        // The console's list holds references to the object and the fake modules, so it is emptied
        // before these are released.
        console->modules.clear();
        object.reset();
        factory->DestroyInstance();
        factory.reset();
        modules.reset();
        console.reset();
        // Last, since what is released above was built on what the base set up.
        BankTest::TearDown();
    }

    // Stores a partner and returns its id. The code is what the cash book's search by tax number
    // looks for.
    int partner(const QString &name, const QString &code)
    {
        return static_cast<int>(db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), name},
                                                                        {QStringLiteral("code"), code}}));
    }
    // Stores a document and returns its id. Without a third argument the partner is an invalid
    // QVariant, so the document belongs to nobody.
    int document(const QString &type, const QString &number, QVariant partnerId = {})
    {
        return static_cast<int>(db().insert(QStringLiteral("document"), {{QStringLiteral("documenttype"), type},
                                                                         {QStringLiteral("number"), number},
                                                                         {QStringLiteral("partnerid"), partnerId}}));
    }
    // The editor on a stored statement, as the list opens it (not shown).
    template<class Form = TBankDetailForm>
    Form *open(int statementId)
    {
        // Loads the header into the shared query first; the form class is then chosen from the
        // type stored in that row. As this is an EXPECT, a statement that is not found does not
        // stop the helper.
        EXPECT_TRUE(dm->OpenStatementByID(statementId));
        auto *form = CreateBankForm(dm->BankStatementZQ->fieldByName(QStringLiteral("statementtype")).asString(), *dm,
                                    console->window);
        // The form belongs to m_forms. If Qt deleted it on closing, the unique_ptr would delete it
        // a second time.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        m_forms.emplace_back(form);
        // Null when the stored type leads to another form class. Callers dereference the result at
        // once, so Form has to fit the type of the statement.
        return qobject_cast<Form *>(form);
    }
    // The editor on a new statement of the type, as "Dodaj" opens it.
    template<class Form = TBankDetailForm>
    Form *add(const QString &type)
    {
        // Appends a header to the shared query without storing it. The row reaches the database
        // later, with the first item or when the form applies it.
        pel::Query &q = *dm->BankStatementZQ;
        if (!q.isActive())
            q.open();
        q.append();
        // Set before the form is created, so the form finds the type already in the new row.
        q.fieldByName(QStringLiteral("statementtype")).setValue(type);
        auto *form = CreateBankForm(type, *dm, console->window);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        m_forms.emplace_back(form);
        return qobject_cast<Form *>(form);
    }
    // Makes the cell of the given field current on the row of the current item. The grid's button
    // acts on the current column, so this comes before each BankStatementItemDBGEditButtonClick
    // that changes its target.
    void selectColumn(TBankDetailForm &f, const char *field)
    {
        pel::DataSetModel *model = f.BankStatementItemDBG->dataSetModel();
        const int column = model->columnOfField(QString::fromUtf8(field));
        // A field without a column gives -1. ASSERT leaves only this helper; the calling test goes
        // on after the failure.
        ASSERT_GE(column, 0) << field;
        // recNo counts from 1 and model rows from 0: record 2 is row 1. The max keeps a recNo of 0
        // on row 0 instead of -1.
        f.BankStatementItemDBG->setCurrentIndex(model->index(std::max(0, dm->BankStatementItemZQ->recNo() - 1), column));
    }
    // Adds an item through the query, as the grid would. The form is not needed for that and stays
    // unnamed, but it has to exist, because the tests then read the totals it shows. Note the
    // order: credit before debit.
    void addItem(TBankDetailForm &, double credit, double debit, const QString &description = {})
    {
        pel::Query &i = *dm->BankStatementItemZQ;
        i.append();
        i.fieldByName(QStringLiteral("credit")).setValue(credit);
        i.fieldByName(QStringLiteral("debit")).setValue(debit);
        // An empty description leaves the field unset instead of storing an empty text.
        if (!description.isEmpty())
            i.fieldByName(QStringLiteral("description")).setValue(description);
        i.post();
    }
    // Text of one status panel. The tests read 1 as the previous balance, 3 as the debit total, 5
    // as the credit total and 7 as the new balance, so 7 equals 1 - 3 + 5. at() needs a valid
    // index.
    QString panel(TBankDetailForm &f, int n) { return f.StatusPanels.at(n)->text(); }
    // First column of the first row as a number; a NULL or a text that is no number becomes 0.
    int count(const QString &sql) { return db().scalar(sql).toInt(); }

    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<TBankSnapinFactory> factory;
    pel::IntfPtr<IInterface> object;
    pel::IntfPtr<FakeModules> modules;
    // Owns the forms made by open and add, including closed ones, so references to them stay valid
    // until the list is cleared.
    std::vector<std::unique_ptr<TBankDetailForm>> m_forms;
};

TEST_F(BankDetailTest, NewStatementTakesDefaultsKeepsBalancesAndSaves)
{
    // No account matches the workstation's text: the primary account is taken.
    dm->DefAccount = QStringLiteral("999");
    // Stored first and not primary, so taking simply the first account would be noticed.
    account(QStringLiteral("111"));
    const int primary = account(QStringLiteral("222"));
    db().exec(QStringLiteral("UPDATE bankaccount SET status = 'primary' WHERE bankaccountid = %1").arg(primary));
    const int earlier = statement(primary, QStringLiteral("2020-01-10"));
    // Credit 500 in January 2020; the statement below adds a debit of 120.50.
    item(earlier, 500, 0);
    item(statement(primary, QStringLiteral("2020-02-10"), QStringLiteral("I"), QStringLiteral("2")), 0, 120.5);
    // 400 days is more than any year has, so this statement falls in an earlier year whatever day
    // the test runs on. It still lies after February 2020, which the balance check further down
    // needs.
    db().exec(QStringLiteral("UPDATE bankstatement SET statementdate = CURDATE() - INTERVAL 400 DAY WHERE number = '2'"));

    TBankDetailForm &f = *add(QStringLiteral("I"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Izvod iz banke"));
    EXPECT_EQ(f.DBEdit3->text(), QStringLiteral("222"));
    EXPECT_EQ(f.DBEdit1->text(), QStringLiteral("RSD"));
    EXPECT_EQ(f.DateDBE->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Numbered by the account's statements of this year (none: the earlier ones are older).
    EXPECT_EQ(f.NumberDBE->text(), QStringLiteral("1"));
    EXPECT_EQ(panel(f, 0), QStringLiteral("Pret. saldo"));
    // 500,00 - 120,50 = 379,50: both earlier statements count towards the previous balance.
    EXPECT_EQ(panel(f, 1), QStringLiteral("379,50"));
    EXPECT_TRUE(f.CustomApply->isEnabled());

    // The first item stores the header; each post and delete moves the totals at once.
    addItem(f, 0, 100);
    const int id = dm->BankStatementZQ->fieldByName(QStringLiteral("bankstatementid")).asInteger();
    // The header had no id before. Adding an item has stored it, since the item needs a statement
    // to belong to.
    ASSERT_GT(id, 0);
    EXPECT_EQ(panel(f, 3), QStringLiteral("100,00"));
    // 379,50 - 100,00.
    EXPECT_EQ(panel(f, 7), QStringLiteral("279,50"));
    addItem(f, 40.25, 0);
    EXPECT_EQ(panel(f, 5), QStringLiteral("40,25"));
    // 279,50 + 40,25.
    EXPECT_EQ(panel(f, 7), QStringLiteral("319,75"));
    // Queued for the question that comes before the delete; the item removed is the current one,
    // the credit of 40,25 just added.
    dialogs.answer(pel::mrYes);
    dm->BankStatementItemZQ->remove();
    EXPECT_EQ(panel(f, 5), QStringLiteral("0,00"));
    // Back to the value before the credit: the totals follow a delete without the form being
    // applied.
    EXPECT_EQ(panel(f, 7), QStringLiteral("279,50"));

    // An earlier date, applied, gives the balance before it.
    f.DateDBE->setText(QStringLiteral("01.02.2020"));
    // setText clears the modified flag of a line edit, so it is set by hand to make the new text
    // look typed.
    f.DateDBE->setModified(true);
    EXPECT_TRUE(f.CustomApplyExecute());
    // Only the statement of 10 January 2020 lies before 1 February 2020, so the debit of 120,50 no
    // longer counts.
    EXPECT_EQ(panel(f, 1), QStringLiteral("500,00"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT statementdate FROM bankstatement WHERE bankstatementid = %1").arg(id)).toDate(),
              QDate(2020, 2, 1));

    // A date that is no date is refused with the field's label.
    f.DateDBE->setText(QStringLiteral("31.02.2020"));
    f.DateDBE->setModified(true);
    dialogs.clear();
    // RunCommand reports the refusal as a message and returns false, which is how the
    // application's commands end. Called directly, the error would leave the test body.
    EXPECT_FALSE(pel::RunCommand([&] { f.CustomApplyExecute(); }));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Polje \"Datum\" ima neispravnu vrednost!")});
}

TEST_F(BankDetailTest, WithoutAnyAccountTheHeaderIsRefused)
{
    TBankDetailForm &f = *add(QStringLiteral("I"));
    // With no account to take, the new header starts with the field empty; the refusal comes only
    // when it is applied.
    EXPECT_TRUE(f.DBEdit3->text().isEmpty());
    dialogs.clear();
    EXPECT_FALSE(pel::RunCommand([&] { f.CustomApplyExecute(); }));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Vrednost polja \"bankaccountid\" se mora zadati!")});
    // The refused header has left no row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatement")), 0);
}

TEST_F(BankDetailTest, WhoMayChangeAStatement)
{
    const int a = account(QStringLiteral("111"));
    const int s = statement(a, QStringLiteral("2024-01-01"));
    // Gives the statement to a user other than the one the test runs as, which matters once
    // OnlyOwnStatementChange is on.
    db().exec(QStringLiteral("UPDATE bankstatement SET userid = 77 WHERE bankstatementid = %1").arg(s));
    dm->OnlyOwnStatementChange = true;
    TBankDetailForm &other = *open(s);
    EXPECT_FALSE(other.MayChange());
    EXPECT_TRUE(other.DateDBE->isReadOnly());
    EXPECT_FALSE(other.AccountButton->isEnabled());
    EXPECT_FALSE(other.EBankAction->isEnabled());
    EXPECT_EQ(other.BankStatementItemDBG->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(other.BankStatementCopy->isEnabled()) << "copying follows its own rule";
    // Ends the first editor before the next ones are opened on the same shared queries.
    other.CustomCancelExecute();

    // A bookkeeping order makes it read-only unless the option allows changing it.
    dm->OnlyOwnStatementChange = false;
    // The order refers to the statement by table name and id. With the ownership option off, this
    // row is the one reason left for refusing changes.
    db().exec(QStringLiteral("INSERT INTO precept (foreigntable, foreignid) VALUES ('bankstatement', %1)").arg(s));
    EXPECT_FALSE(open(s)->MayChange());
    dm->StatementChange = true;
    EXPECT_TRUE(open(s)->MayChange());
    // StatementChange is still on, so the statement may be changed and yet not copied: the two
    // rights are independent.
    dm->LocalNotCopy = true;
    EXPECT_FALSE(open(s)->BankStatementCopy->isEnabled());
}

TEST_F(BankDetailTest, ItemLinksToPartnersAccountsAndDocuments)
{
    const int a = account(QStringLiteral("111"));
    const int s = statement(a, QStringLiteral("2024-01-01"));
    const int p1 = partner(QStringLiteral("Petrović"), QStringLiteral("101"));
    const int p2 = partner(QStringLiteral("Marić"), QStringLiteral("202"));
    // Belongs to the first partner, so it is a valid choice once that partner is on the item.
    const int p1account = account(QStringLiteral("205-1-11"), p1);
    item(s, 0, 50);
    TBankDetailForm &f = *open(s);

    // Partner: the picker, then Ctrl+Shift+P on a linked partner asks and may clear.
    modules->partner.PartnerID = p1;
    // The fake hands back this description, not the stored row, so name and code repeat what
    // partner() stored.
    modules->partner.Name = QStringLiteral("Petrović");
    modules->partner.Code = QStringLiteral("101");
    selectColumn(f, "partnername");
    // With the partner column current, the button opens the partner picker. The same call gives
    // accounts and documents further down, after the column is changed.
    f.BankStatementItemDBGEditButtonClick();
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnerid")).asInteger(), p1);
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnercode")).asString(), QStringLiteral("101"));

    // The partner's account.
    modules->partnerAccount = QStringLiteral("205-1-11");
    // Both the text and the id are set: the fake refuses without the id, and the id is what the
    // item must end up with.
    modules->partnerAccountID = p1account;
    selectColumn(f, "account");
    f.BankStatementItemDBGEditButtonClick();
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("bankaccountid")).asInteger(), p1account);

    // Documents: allowed types only, the same partner only, one payment of an advance invoice.
    selectColumn(f, "documentname");
    // The order of the cases matters little to the refusals but the accepted one comes last, as
    // its link is used below. A null message marks the accepted case.
    const struct
    {
        const char *type;
        QVariant partner;
        const char *message;
    } cases[] = {
        {"P", p1, "Možete povezati samo dokumente tipa: Račun, Maloprodaja, Avansni račun, Kalkulacija, Ulazni račun i "
                  "Zaduženje."},
        {"R", p2, "Partner u izvodu i partner u dokumentu nisu isti."},
        {"Q", p1, nullptr},
    };
    for (const auto &c : cases) {
        // The P document belongs to the item's own partner, so its type is the one thing wrong
        // with it. R has an allowed type but the other partner. Q passes both checks.
        const int d = document(QString::fromUtf8(c.type), QStringLiteral("7"), c.partner);
        modules->document = TDocumentDesc{d, QString::fromUtf8(c.type), QStringLiteral("7"), QDate(), QChar(), false, false};
        dialogs.clear();
        dialogs.answer(pel::mrYes); // "Promeni" when a document is already there
        f.BankStatementItemDBGEditButtonClick();
        if (c.message) {
            // contains and not equality, as a question about an existing link may stand in the
            // list too.
            EXPECT_TRUE(dialogs.messages().contains(QString::fromUtf8(c.message))) << c.type;
        } else {
            EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("documentid")).asInteger(), d);
            // The name shown is made of type and number: Q and 7 give "Q - 7".
            EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("documentname")).asString(), QStringLiteral("Q - 7"));
        }
    }
    EXPECT_TRUE(f.CustomApplyExecute());
    const int linked = dm->BankStatementItemZQ->fieldByName(QStringLiteral("documentid")).asInteger();
    // There is a single item, so the query needs no condition. This shows that the link reached
    // the database and not just the grid.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT documentid FROM bankstatementitem")).toInt(), linked);

    // A VAT record on the item and the document holds the link.
    db().exec(QStringLiteral("INSERT INTO vatitem (bankstatementitemid, documentid) SELECT bankstatementitemid, documentid "
                             "FROM bankstatementitem"));
    dialogs.clear();
    dialogs.answer(pel::mrNo); // "Očisti"
    // The answer chosen would clear the link, but the VAT record names this item and this
    // document, so the link has to survive.
    f.BankStatementItemDBGEditButtonClick();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Ne možete promeniti dokument jer postoji povezana PDV stavka."));
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("documentid")).asInteger(), linked);

    // Without the partner module the error names it.
    console->modules.removeLast();
    // The entry removed is the fake added last in SetUp. The module's own object stays, so the
    // editor goes on working without partners.
    selectColumn(f, "partnername");
    dialogs.clear();
    // The item still has a partner, so the command may ask about it before it looks for the
    // module.
    dialogs.answer(pel::mrYes);
    f.BankStatementPartnerExecute();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Modul \"Partneri\" nije pronađen."));
}

TEST_F(BankDetailTest, VATActionOnlyForAPaymentToAPartner)
{
    const int a = account(QStringLiteral("111"));
    const int s = statement(a, QStringLiteral("2024-01-01"));
    const int p = partner(QStringLiteral("Petrović"), QStringLiteral("101"));
    // A debit with a partner, the one combination that enables the action. The empty fourth
    // argument means that no document is linked, which the last check relies on.
    item(s, 0, 120, {}, p);
    // Differs from the first item in the direction of the money.
    item(s, 50, 0, {}, p);
    // Differs from the first item in having no partner.
    item(s, 0, 30);
    TBankDetailForm &f = *open(s);
    pel::Query &i = *dm->BankStatementItemZQ;
    i.first();
    EXPECT_TRUE(f.VATAction->isEnabled());
    i.next();
    EXPECT_FALSE(f.VATAction->isEnabled()) << "money in";
    i.next();
    EXPECT_FALSE(f.VATAction->isEnabled()) << "no partner";
    i.first();
    i.edit();
    // The same item as at the start, so editing alone is what switches the action off.
    EXPECT_FALSE(f.VATAction->isEnabled()) << "while editing";
    i.cancel();
    dialogs.clear();
    // The action is enabled for this item, as a missing document does not disable it. The command
    // itself checks for the document and explains.
    f.VATActionExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Prvo morate odrediti dokument za selektovanu stavku.")});
}

TEST_F(BankDetailTest, CurrencyChangeConvertsTheItemsWithTheHeaderOrNotAtAll)
{
    const int a = account(QStringLiteral("111"));
    const int s = statement(a, QStringLiteral("2024-01-01"));
    // The amounts divide evenly by the rate used below: 235 / 117,5 = 2 and 1175 / 117,5 = 10.
    item(s, 0, 235);
    item(s, 1175, 0);
    TBankDetailForm &f = *open(s);

    // A list must be chosen; leaving its picker changes nothing.
    modules->currency = QStringLiteral("EUR");
    dialogs.clear();
    f.CurrencyButtonClick();
    // exchangeList is still 0, so the picker that follows this message returns nothing and the
    // change ends there.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate definisati kursnu listu za ovaj izvod.")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT currency FROM bankstatement")).toString(), QStringLiteral("RSD"));

    // A missing rate: the warning's Cancel ends the change.
    modules->exchangeList = 4;
    dialogs.clear();
    // The list is now given but rate is still 0, so the change gets as far as the missing rate,
    // and this answers its warning.
    dialogs.answer(pel::mrCancel);
    f.CurrencyButtonClick();
    // The list is asked for again, because the attempt given up before stored none.
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Morate definisati kursnu listu za ovaj izvod."),
                                               QStringLiteral("Morate definisati odnos za EUR i RSD monete.")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(debit) FROM bankstatementitem")).toDouble(), 235);

    // A failure while the items are converted leaves header and items as they were.
    modules->rate = 117.5;
    // Refuses the credit item alone, as 1175 becomes 10. The debit item is not refused, so if it
    // was converted first, that has to be undone together with the header.
    db().exec(QStringLiteral("CREATE TRIGGER bank_detail_refuse BEFORE UPDATE ON bankstatementitem FOR EACH ROW "
                             "BEGIN IF NEW.credit = 10 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    EXPECT_FALSE(pel::RunCommand([&] { f.CurrencyButtonClick(); }));
    // Dropped before the next attempt, which would otherwise fail in the same place. The trigger
    // sits in the database itself, not in the form.
    db().exec(QStringLiteral("DROP TRIGGER bank_detail_refuse"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT currency FROM bankstatement")).toString(), QStringLiteral("RSD"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(debit) FROM bankstatementitem")).toDouble(), 235);
    // The form must show the old currency again too, not just the database.
    EXPECT_EQ(f.DBEdit1->text(), QStringLiteral("RSD"));
    EXPECT_EQ(panel(f, 3), QStringLiteral("235,00"));

    // Converted at 117.5, to the cent, together with the header.
    EXPECT_TRUE(pel::RunCommand([&] { f.CurrencyButtonClick(); }));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT currency FROM bankstatement")).toString(), QStringLiteral("EUR"));
    // 235 / 117,5 = 2: the rate is RSD for one EUR, so amounts in RSD are divided by it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(debit) FROM bankstatementitem")).toDouble(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(credit) FROM bankstatementitem")).toDouble(), 10);
    // The new currency is asked for first and the old one second. The other way round the rate
    // would mean the opposite.
    EXPECT_EQ(modules->rateAsked.last(), QStringLiteral("EUR/RSD"));
    EXPECT_EQ(panel(f, 5), QStringLiteral("10,00"));

    // The statement's own currency changes nothing.
    EXPECT_TRUE(pel::RunCommand([&] { f.CurrencyButtonClick(); }));
    // Had the items been converted once more, 10 / 117,5 would have left about 0,09.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(credit) FROM bankstatementitem")).toDouble(), 10);
}

TEST_F(BankDetailTest, CopyStartsWithoutLinksAndOpensTheCopy)
{
    const int a = account(QStringLiteral("111"));
    const int s = statement(a, QStringLiteral("2024-01-01"), QStringLiteral("I"), QStringLiteral("12"));
    const int d = document(QStringLiteral("R"), QStringLiteral("5"));
    // The linked document is what the copy must not take over.
    item(s, 0, 20, d);
    TBankDetailForm &f = *open(s);
    QStringList opened;
    // The copy's editor opens as a modal dialog inside the command below, which returns only after
    // it is closed. The watcher therefore has to exist first, and closes it from within.
    ModalDialogWatcher watcher([&](QDialog &dialog) {
        if (auto *copy = qobject_cast<TBankDetailForm *>(&dialog)) {
            opened << copy->NumberDBE->text();
            // Closes the copy's editor. The copy was stored before it opened, so cancelling here
            // does not remove it, as the query below shows.
            copy->CustomCancelExecute();
        }
    });
    f.BankStatementCopyExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Novi bankovni izvod je kreiran.")});
    EXPECT_EQ(opened, QStringList{QStringLiteral("Kopija od 12")});
    // The join gives one row per item, so one row means that the copy has exactly one header with
    // one item.
    const pel::SqlRows copy = conn().select(QStringLiteral(
        "SELECT bs.statementdate, bsi.documentid, bsi.debit FROM bankstatement bs JOIN bankstatementitem bsi ON "
        "bsi.bankstatementid = bs.bankstatementid WHERE bs.number = 'Kopija od 12'"));
    ASSERT_EQ(copy.size(), 1);
    // The original is dated 2024-01-01; the copy gets the current day.
    EXPECT_EQ(copy.value(0, 0).toDate(), QDate::currentDate());
    EXPECT_TRUE(copy.value(0, 1).isNull()) << "the payment stays linked to the original only";
    EXPECT_EQ(copy.value(0, 2).toDouble(), 20);
}

TEST_F(BankDetailTest, ClosingWithAnUnpostedItemAsks)
{
    account(QStringLiteral("111"));
    db().exec(QStringLiteral("UPDATE bankaccount SET status = 'primary'"));
    TBankDetailForm &f = *add(QStringLiteral("I"));
    // A new item left untouched goes when the focus leaves the grid.
    dm->BankStatementItemZQ->append();
    // The form is not shown, so real focus cannot move. The event is built and sent by hand
    // instead.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.BankStatementItemDBG, &out);
    // Lets work that the focus event may have queued run before the state is read.
    QApplication::processEvents();
    EXPECT_EQ(dm->BankStatementItemZQ->state(), pel::DataSetState::Browse);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem")), 0);

    dm->BankStatementItemZQ->append(); // stores the header first
    // A value is entered, so this item counts as changed, unlike the untouched one above, and has
    // to be asked about.
    dm->BankStatementItemZQ->fieldByName(QStringLiteral("debit")).setValue(5.0);
    dialogs.answer(pel::mrCancel);
    // done is the path by which a dialog closes; calling it directly replaces the window's close
    // button.
    f.done(QDialog::Rejected);
    EXPECT_TRUE(dm->BankStatementItemZQ->isEditing()) << "Cancel keeps the form and the item";
    // No drops the item and lets the form close, where Cancel kept both.
    dialogs.answer(pel::mrNo);
    f.done(QDialog::Rejected);
    // One question for each of the two attempts to close.
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Da li želite da snimite izmene na ovom zapisu?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem")), 0);
    // The header outlives its discarded item: it was stored when the item was appended.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatement")), 1);

    // Otkaži on a new header that was never stored leaves nothing.
    TBankDetailForm &g = *add(QStringLiteral("I"));
    // The count stays at the one header from the first form, so this one was never written.
    g.CustomCancelExecute();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatement")), 1);
}

// --- import ----------------------------------------------------------------------------------

TEST_F(BankDetailTest, ImportFillsTheHeaderMatchesAccountsAndReportsWhatWasNotTaken)
{
    // The account named in the first line of the file.
    const int own = account(QStringLiteral("160-0000000012345-67"));
    const int other = account(QStringLiteral("111"));
    // Another account is the primary one, so the new statement starts with it and the import has
    // to replace it.
    db().exec(QStringLiteral("UPDATE bankaccount SET status = 'primary' WHERE bankaccountid = %1").arg(other));
    // An account of the firm itself that appears as a counterparty: the second item moves money
    // between own accounts.
    const int ownSecond = account(QStringLiteral("160-0000000000777-12"));
    const int p = partner(QStringLiteral("Kupac doo"), QStringLiteral("101"));
    const int pAccount = account(QStringLiteral("205-0000000098765-43"), p);
    Folder folder;
    // The first line is the header and four items follow. The item numbered 77 has a date and its
    // amounts further to the right; the other three use a shorter layout. In both the debit stands
    // before the credit. They cover a known partner, an own account, an unknown account and an
    // item with both amounts set.
    const QString file = folder.write(
        QStringLiteral("izvod.txt"),
        QStringLiteral("160-0000000012345-67 | 5.3.2009 | 12 | 1,234.56 | 100.00 | 200.00 | 1,134.56 |\r\n"
                       "77|Kupac doo|5.3.2009|205-0000000098765-43|189|Uplata po računu|drugi red|0.00|2,500.00|97|55-123|11|66-1|Niš|\r\n"
                       "78|Prenos|160-0000000000777-12|221|1,000.50|0.00|x|Prenos sredstava|x|x|x|Beograd|x|\r\n"
                       "79|Nepoznat|999-0000000000001-11|221|10.00|0.00|x|Nepoznata uplata|x|x|x|Subotica|x|\r\n"
                       "80|Greška|205-0000000098765-43|221|3.00|4.00|x|Dvostruka|x|x|x|Niš|x|\r\n"));
    TBankDetailForm &f = *add(QStringLiteral("I"));
    EXPECT_EQ(f.EBankPM->actions().size(), 7);
    // The menu is reached by position below, so the text at that position is checked first.
    EXPECT_EQ(f.EBankPM->actions().at(5)->text(), QStringLiteral("Sito"));

    // Both answers are queued before the trigger, because the import runs through its dialogs in
    // that one call.
    dialogs.answerFile(file);
    dialogs.answer(pel::mrNo); // the unknown account's partner is not added now
    f.EBankPM->actions().at(5)->trigger();
    // A reference to the live list, so it has to be read before dialogs.clear() further down. The
    // calls are the file dialog, the question about the partner and the closing report.
    const QList<pel::ScriptedDialogs::Call> &calls = dialogs.calls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.at(0).filter, QStringLiteral("Sito|**.*")); // the reader's mask after "*"
    EXPECT_EQ(calls.at(0).caption, QStringLiteral("E-bank datoteka"));
    // The prompt shows the account without dashes and leading zeros: 999-0000000000001-11 becomes
    // 999, 1 and 11, so 999111. The last line holds the place given in the file.
    EXPECT_EQ(calls.at(1).text,
              QStringLiteral("Partner sa konkretnim podacima ne postoji.\n\rVeoma je važno imati sve partnere i njihove "
                             "bankovne račune u bazi podataka.\n\r\n\rDa li želite da dodate/uredite partnera sada?\n\rAko "
                             "želite, kopirajte partnerov bankovni račun i nalepite u prozoru detalja partnera\n\n"
                             "INFORMACIJE O PARTNERU\n\nIme: Nepoznat\nBankovni račun: 999111\nAdresa: Subotica"))
        << calls.at(1).text.toStdString();
    // The item has a debit of 3.00 and a credit of 4.00. It is refused and named in the report,
    // while the other three are still stored.
    EXPECT_EQ(calls.at(2).text, QStringLiteral("Nije preuzeto 1 od 4 stavki iz datoteke:\nDvostruka (duguje 3,00, "
                                               "potražuje 4,00): Duguje i potražuje (isplata i naplata) ne mogu biti "
                                               "različiti od nule u isto vreme."));
    // The refused item is also kept on the form, besides being reported.
    EXPECT_EQ(f.NotImported.size(), 1);

    const pel::SqlRows head = conn().select(QStringLiteral("SELECT bankaccountid, number, statementdate, currency FROM bankstatement"));
    ASSERT_EQ(head.size(), 1);
    // The file's account has replaced the primary one the form started with.
    EXPECT_EQ(head.value(0, 0).toInt(), own);
    EXPECT_EQ(head.value(0, 1).toString(), QStringLiteral("12"));
    // The file writes the day first: 5.3.2009 is 5 March.
    EXPECT_EQ(head.value(0, 2).toDate(), QDate(2009, 3, 5));
    EXPECT_EQ(head.value(0, 3).toString(), QStringLiteral("RSD"));
    const pel::SqlRows items = conn().select(QStringLiteral(
        "SELECT partnerid, bankaccountid, description, model, credit, debit FROM bankstatementitem ORDER BY bankstatementitemid"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.value(0, 0).toInt(), p);
    EXPECT_EQ(items.value(0, 1).toInt(), pAccount);
    EXPECT_EQ(items.value(0, 2).toString(), QStringLiteral("Uplata po računu"));
    EXPECT_EQ(items.value(0, 3).toString(), QStringLiteral("97"));
    // The file's 2,500.00 uses the comma for thousands and the point for decimals, the reverse of
    // what the form shows.
    EXPECT_EQ(items.value(0, 4).toDouble(), 2500);
    EXPECT_TRUE(items.value(1, 0).isNull()) << "an own account has no partner";
    EXPECT_EQ(items.value(1, 1).toInt(), ownSecond);
    // The partner was declined, but the payment is still taken, without partner and account.
    EXPECT_TRUE(items.value(2, 0).isNull());
    EXPECT_TRUE(items.value(2, 1).isNull());
    // The balances already show the new items.
    EXPECT_EQ(panel(f, 5), QStringLiteral("2.500,00"));
    // 1.000,50 + 10,00 from the two debits taken. The 3,00 of the refused item is not in the sum.
    EXPECT_EQ(panel(f, 3), QStringLiteral("1.010,50"));
    EXPECT_EQ(f.DBEdit3->text(), QStringLiteral("160-0000000012345-67"));

    // Again: every item once more; a file the reader cannot read changes nothing.
    dialogs.clear();
    dialogs.answerFile(file);
    dialogs.answer(pel::mrNo);
    f.LoadEBank(QStringLiteral("Sito"));
    // Importing the same file twice doubles the three items; items already taken are not
    // recognised.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem")), 6);
    dialogs.clear();
    // The file exists but holds no statement, so the reader finds nothing to take.
    dialogs.answerFile(folder.write(QStringLiteral("prazno.txt"), QStringLiteral("nije izvod\r\n")));
    f.LoadEBank(QStringLiteral("Sito"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nije moguće obraditi datoteku.")});
    dialogs.clear();
    // No file is queued here, as no reader has this name and the refusal is the one message
    // expected.
    f.LoadEBank(QStringLiteral("Nepoznat"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("E-bank \"Nepoznat\" nije podržan.")});
    // Neither the unreadable file nor the unknown reader has touched the six items.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem")), 6);
}

TEST_F(BankDetailTest, ImportTakesThePartnerPickedForAnUnknownAccount)
{
    account(QStringLiteral("160-0000000012345-67"));
    // Stored without an account, so the first search for the file's account has to fail.
    const int p = partner(QStringLiteral("Novi partner"), QStringLiteral("303"));
    Folder folder;
    const QString file = folder.write(
        QStringLiteral("izvod.txt"),
        QStringLiteral("160-0000000012345-67 | 5.3.2009 | 12 | 1,234.56 | 100.00 | 200.00 | 1,134.56 |\r\n"
                       "79|Novi|999-0000000000001-11|221|10.00|0.00|x|Uplata|x|x|x|Subotica|x|\r\n"));
    TBankDetailForm &f = *add(QStringLiteral("I"));
    // The user adds the account to the partner in the picker; the import then uses it.
    modules->partner.PartnerID = p;
    modules->partner.Name = QStringLiteral("Novi partner");
    dialogs.answerFile(file);
    // Agrees to add the partner now, which leads to the fake picker and so to onPick.
    dialogs.answer(pel::mrYes);
    int added = 0;
    // The account is created while the import is waiting for the picker. The import has to search
    // again afterwards to find it; a result kept from before would miss it. added gets its value
    // during LoadEBank, so it is useful only after that call.
    modules->onPick = [&] { added = account(QStringLiteral("999-0000000000001-11"), p); };
    f.LoadEBank(QStringLiteral("Sito"));
    EXPECT_EQ(modules->partnerPicks, 1);
    const pel::SqlRows items = conn().select(QStringLiteral("SELECT partnerid, bankaccountid FROM bankstatementitem"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.value(0, 0).toInt(), p);
    // The item carries the id of the account created in the picker.
    EXPECT_EQ(items.value(0, 1).toInt(), added);
}

namespace {

// A text of `width` blanks with each field at its 1-based position (fixed-width formats).
QString fixedLine(int width, std::initializer_list<std::pair<int, const char *>> fields)
{
    // Starts as blanks, so positions without a field read as empty.
    QString line(width, QLatin1Char(' '));
    for (const auto &[position, text] : fields) {
        // Decoded before it is placed, because positions count characters: Š takes two bytes in
        // UTF-8 but one position.
        const QString t = QString::fromUtf8(text);
        // Position 21 is index 20. The text replaces as many characters as it has, so the fields
        // after it keep their place. Where two fields overlap, the later one wins.
        line.replace(position - 1, t.size(), t);
    }
    // A text that runs past the end makes the line longer, so it is cut back to the fixed width.
    return line.left(width);
}

// One statement file of each reader: the own account it names (as stored here), its number,
// the counterparty account of its first item (stored as a partner's), and how many items it has.
struct ReaderCase
{
    // The name given to LoadEBank, which has to match a supported reader exactly.
    const char *reader;
    // Matters for Halcom, where the name of the items' file is derived from it; for that reader it
    // has to end in "_COV" before the extension.
    const char *file;
    QString text;
    // Written as it is stored, which may differ from the file in its dashes.
    const char *ownAccount;
    const char *number;
    // Null means that the counterparty is left unknown on purpose, so the import asks about it.
    const char *partnerAccount;
    int items;
};

QList<ReaderCase> readerCases()
{
    // One item line for the Trezor reader, kept apart because its many positions would hide the
    // rest of the case below.
    const QString treasuryItem = fixedLine(360, {{1, "2"}, {3, "840000000000045678"}, {21, "Opština Šabac"}, {57, "Šabac"},
                                                 {104, "00000000000250000"}, {191, "97"}, {193, "9876-5"},
                                                 {215, "Porez na imovinu"}, {251, "20240306"}});
    // Accounts are written with and without dashes, to check that both forms meet:
    // 160000000001234567 in a file must find 160-0000000012345-67, split as 3, 13 and 2 digits.
    // The Halcom case stores the undashed form itself. Files are written as windows-1250, so the
    // text under the XML heading that names utf-8 stays plain ASCII.
    return {
        {"Pexim FX", "fx.xml",
         QStringLiteral("<stmtrs><rstype>IZVOD</rstype><curdef>din</curdef><bankacctfrom><acctid>160000000001234567</acctid>"
                        "</bankacctfrom><stmtnumber>7</stmtnumber><banktranlist><stmttrn><benefit>credit</benefit>"
                        "<name>Kupac</name><acctid>205-0000000098765-43</acctid><dtposted>20240305</dtposted>"
                        "<trnamt>1500.75</trnamt><purpose>Uplata</purpose><payeerefnumber>97</payeerefnumber></stmttrn>"
                        "<stmttrn><benefit>debit</benefit><name>Dobavljac</name><acctid>160000000000077712</acctid>"
                        "<trnamt>250</trnamt><purpose>Roba</purpose></stmttrn></banktranlist>"
                        "<ledgerbal><balamt>1000.00</balamt><dtasof>2024-03-04T00:00:00</dtasof></ledgerbal>"
                        "<availbal><balamt>2250.75</balamt><dtasof>20240305120000</dtasof></availbal></stmtrs>"),
         "160-0000000012345-67", "7", "205-0000000098765-43", 2},
        {"Halcom", "IZVOD_COV.TXT",
         fixedLine(147, {{3, "160000000001234567"}, {21, "05032024"}, {29, "04032024"}, {37, "000000-00000012345"},
                         {61, "000000000000010000"}, {85, "000000000000020000"}, {103, "000000000000054321"}, {145, "042"}})
             + QStringLiteral("\r\n"),
         "160000000001234567", "042", "205000000000098765", 1},
        {"Halcom - novi", "halcom.txt",
         QStringLiteral("<TRRR>160000000001234567</TRRR>\r\n<DATO>05.03.2024</DATO><STAS>1000,00</STAS><NOVS>2234,56</NOVS>\r\n"
                        "<NIZP>12</NIZP><OVAL>RSD</OVAL>\r\n<APPPROMET><ZNESEK>1234,56</ZNESEK><OZNAKA>2</OZNAKA>"
                        "<RNAL>205000000000098765</RNAL><NNAL>Kupac i sin</NNAL><RPRE>160000000001234567</RPRE>"
                        "<NPRE>Mi doo</NPRE><NAME>Faktura 1</NAME><SODO>97 1234</SODO></APPPROMET>\r\n"),
         "160-0000000012345-67", "12", nullptr, 1},
        {"SAGA - Societe Generale", "soge.xml",
         QStringLiteral("<RacunPrivredaIzvod><IzvodID>15</IzvodID><Partija>160-0000000012345-67</Partija>"
                        "<OznakaValute>RSD</OznakaValute><DatumPocetka>04.03.2024</DatumPocetka>"
                        "<DatumIzvoda>2024-03-05T00:00:00</DatumIzvoda><PrethodnoStanje>100.5</PrethodnoStanje>"
                        "<NovoStanje>350.5</NovoStanje><Stavke><Opis3>Kupac</Opis3><Opis5>205000000009876543</Opis5>"
                        "<Opis9>Uplata</Opis9><Potrazuje>300.00</Potrazuje><Duguje>0</Duguje></Stavke></RacunPrivredaIzvod>"),
         "160-0000000012345-67", "15", "205-0000000098765-43", 1},
        {"SAGA - Raiffeisen,AIK,NLB-LHB", "saga.xml",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Izvodi><TransakcioniRacunPrivredaIzvodV1>"
                        "<BrojIzvoda>3</BrojIzvoda><DatumIzvoda>6.3.2024</DatumIzvoda><Partija>265000000000111122</Partija>"
                        "<OznakaValute>EUR</OznakaValute><PrethodnoStanje>12.5</PrethodnoStanje><NovoStanje>112.5</NovoStanje>"
                        "<Stavke><NalogKorisnik>Kupac</NalogKorisnik><BrojRacunaPrimaocaPosiljaoca>205000000009876543"
                        "</BrojRacunaPrimaocaPosiljaoca><Opis>Avans</Opis><Duguje></Duguje><Potrazuje>100</Potrazuje>"
                        "</Stavke></TransakcioniRacunPrivredaIzvodV1></Izvodi>"),
         "265-0000000001111-22", "3", "205-0000000098765-43", 1},
        {"Sito", "sito.txt",
         QStringLiteral("160-0000000012345-67 | 5.3.2009 | 12 | 1,234.56 | 100.00 | 200.00 | 1,134.56 |\r\n"
                        "77|Kupac doo|5.3.2009|205-0000000098765-43|189|Uplata|drugi red|0.00|2,500.00|97|55-123|11|66-1|Niš|\r\n"),
         "160-0000000012345-67", "12", "205-0000000098765-43", 1},
        {"Trezor", "trezor.txt",
         fixedLine(360, {{3, "840000000001234599"}, {146, "00000000000500000"}, {163, "00000000000250000"},
                         {181, "00000000001250050"}, {209, "017"}, {217, "00000000001000050"}, {305, "20240306"}})
             + QStringLiteral("\r\n") + treasuryItem + QStringLiteral("\r\n"),
         "840-0000000012345-99", "017", "840000000000045678", 1},
    };
}

} // namespace

// Each reader's file fills the open statement: the header from the file, one item per payment,
// the partner found by the counterparty's account.
TEST_F(BankDetailTest, ImportOfEveryReadersFile)
{
    Folder folder;
    for (const ReaderCase &c : readerCases()) {
        SCOPED_TRACE(c.reader);
        // Emptied for each reader, so counts and matches belong to the current file alone. Items
        // go before statements and accounts before partners, so no row is left pointing to a
        // deleted one.
        for (const char *t : {"bankstatementitem", "bankstatement", "bankaccount", "partner"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        const int own = account(QString::fromUtf8(c.ownAccount));
        const int p = partner(QStringLiteral("Kupac"), QStringLiteral("101"));
        // Zero stands for a counterparty not stored, and selects the second branch of the checks
        // below.
        const int known = c.partnerAccount ? account(QString::fromUtf8(c.partnerAccount), p) : 0;
        QString file = folder.write(QString::fromUtf8(c.file), c.text);
        // This reader takes the header from one file and the items from a second one beside it, so
        // both have to be on disk before the import starts.
        if (QString::fromUtf8(c.reader) == QLatin1String("Halcom")) {
            // The items beside the header file, in the file of the same name without "_COV".
            const QString item = fixedLine(280, {{1, "205000000000098765"}, {19, "20"}, {21, "05.03.24"},
                                                 {91, "000000000150075"}, {107, "1"}, {108, "89"}, {136, "97"},
                                                 {138, "55-123"}, {160, "Uplata po fakturi"}, {196, "Beograd"},
                                                 {206, "Kupac doo"}});
            // IZVOD_COV.TXT without "_COV". Only the header file is given to the file dialog; the
            // reader finds this one itself.
            folder.write(QStringLiteral("IZVOD.TXT"), item + QStringLiteral("\r\n"));
        }
        TBankDetailForm &f = *add(QStringLiteral("I"));
        dialogs.clear();
        dialogs.answerFile(file);
        f.LoadEBank(QString::fromUtf8(c.reader));
        const pel::SqlRows head = conn().select(QStringLiteral("SELECT bankaccountid, number FROM bankstatement"));
        // If no header was stored, the messages shown during the import are printed, as they
        // usually say why.
        ASSERT_EQ(head.size(), 1) << dialogs.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(head.value(0, 0).toInt(), own);
        EXPECT_EQ(head.value(0, 1).toString(), QString::fromUtf8(c.number));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem")), c.items);
        // Items are read in the order they were stored. Only the first is compared, as
        // partnerAccount belongs to the first item of the file.
        const pel::SqlRows first = conn().select(
            QStringLiteral("SELECT partnerid, bankaccountid FROM bankstatementitem ORDER BY bankstatementitemid LIMIT 1"));
        if (known) {
            EXPECT_EQ(first.value(0, 0).toInt(), p);
            EXPECT_EQ(first.value(0, 1).toInt(), known);
        } else {
            // Halcom - novi names the counterparty itself; the prompt shows that name and no address.
            EXPECT_TRUE(first.value(0, 0).isNull());
            // endsWith skips the wording of the question. This account was given without dashes
            // and is shown whole, with its zeros.
            EXPECT_TRUE(dialogs.messages().value(0).endsWith(
                QStringLiteral("Ime: Kupac i sin\nBankovni račun: 205000000000098765\nAdresa: ")))
                << dialogs.messages().value(0).toStdString();
        }
        // The editor is ended and deleted before the next round empties the tables under the
        // shared queries.
        f.CustomCancelExecute();
        m_forms.clear();
    }
}

// --- cash-book day ---------------------------------------------------------------------------

TEST_F(BankDetailTest, CashBookDayNumbersOrdersTakesPartnersByTaxNumberAndCopiesInverted)
{
    const int a = account(QStringLiteral("111"));
    db().exec(QStringLiteral("UPDATE bankaccount SET status = 'primary'"));
    const int p = partner(QStringLiteral("Petrović"), QStringLiteral("101"));
    // Type B leads to the cash-book form, so add is called with that class; with the default it
    // would return the base type.
    auto &f = *add<TCashBookDetailForm>(QStringLiteral("B"));
    ASSERT_NE(&f, nullptr);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Dnevnik blagajne"));
    // isVisibleTo tells whether the button would be seen if the form were shown. The form is not
    // shown here, so isVisible would be false for all its buttons.
    EXPECT_FALSE(f.VATButton->isVisibleTo(&f));
    EXPECT_FALSE(f.EBankButton->isVisibleTo(&f));
    pel::DataSetModel *model = f.BankStatementItemDBG->dataSetModel();
    EXPECT_EQ(model->headerData(model->columnOfField(QStringLiteral("debit")), Qt::Horizontal).toString(),
              QStringLiteral("Isplata"));
    // columnOfField gives -1 for a field that has no column.
    EXPECT_EQ(model->columnOfField(QStringLiteral("partnerid")), -1) << "hidden without the option";

    addItem(f, 300, 0, QStringLiteral("uplata"));
    addItem(f, 0, 120, QStringLiteral("isplata"));
    // Kept so that the copy's items can be told from this day's items further down.
    const int day = dm->BankStatementZQ->fieldByName(QStringLiteral("bankstatementid")).asInteger();
    // One receipt and one payout, and both have number 1: the two kinds are numbered separately.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(casherrandnumber ORDER BY bankstatementitemid) FROM "
                                         "bankstatementitem")).toString(),
              QStringLiteral("1,1"));

    // A tax number typed into the Partner cell and Enter.
    selectColumn(f, "partnername");
    // The current item is the payout added last.
    dm->BankStatementItemZQ->edit();
    dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnername")).setValue(QStringLiteral("101"));
    // Stands for Enter in the Partner cell. The number in the name field is looked up among the
    // partners' codes, and the name found replaces it.
    f.SearchPartnerByCode->trigger();
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnerid")).asInteger(), p);
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnername")).asString(), QStringLiteral("Petrović"));
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnercode")).asString(), QStringLiteral("101"));
    dm->BankStatementItemZQ->edit();
    dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnername")).setValue(QStringLiteral("999"));
    f.SearchPartnerByCode->trigger();
    // An unknown number is left as typed, so the user can correct it.
    EXPECT_EQ(dm->BankStatementItemZQ->fieldByName(QStringLiteral("partnername")).asString(), QStringLiteral("999"));
    // Drops the typed 999 and leaves edit mode, as the check after the cancelled calendar expects
    // no open edit.
    dm->BankStatementItemZQ->cancel();

    // The cheque date from the calendar is stored at once; cancelling it changes nothing.
    selectColumn(f, "checkdate");
    // Registered before the click, because the click returns only when the calendar is closed.
    whenModal<TGetDateForm>([](TGetDateForm &d) { d.reject(); });
    f.BankStatementItemDBGEditButtonClick();
    // Opening the calendar must not leave the item in edit mode when no date is chosen.
    EXPECT_FALSE(dm->BankStatementItemZQ->isEditing());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem WHERE checkdate IS NOT NULL")), 0);
    whenModal<TGetDateForm>([](TGetDateForm &d) {
        d.MonthCalendar->setSelectedDate(QDate(2024, 3, 9));
        d.OKButton->click();
    });
    f.BankStatementItemDBGEditButtonClick();
    // Read from the database, not from the query, to show that the date was stored without a
    // separate post.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT checkdate FROM bankstatementitem WHERE checkdate IS NOT NULL")).toDate(),
              QDate(2024, 3, 9));

    // Inverted copy: a receipt of 120 and a payout of 300, numbered as the next statement.
    QStringList opened;
    {
        // The inner block ends the watcher as soon as the copy has been made.
        ModalDialogWatcher watcher([&](QDialog &dialog) {
            if (auto *copy = qobject_cast<TCashBookDetailForm *>(&dialog)) {
                opened << copy->NumberDBE->text();
                copy->CustomCancelExecute();
            }
        });
        dialogs.clear();
        f.CashBookCopyInverseExecute();
    }
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Novi inverzni dnevnik blagajne je kreiran.")});
    // The number of the next statement after this day's 1, where an ordinary copy gets a text made
    // from the original's number.
    EXPECT_EQ(opened, QStringList{QStringLiteral("2")});
    // The day's own id is excluded, which leaves the items of the copy.
    const pel::SqlRows copy = conn().select(
        QStringLiteral("SELECT bsi.credit, bsi.debit, bsi.casherrandnumber FROM bankstatementitem bsi WHERE "
                       "bsi.bankstatementid <> %1 ORDER BY bsi.bankstatementitemid")
            .arg(day));
    ASSERT_EQ(copy.size(), 2);
    // The receipt of 300 has become a payout of 300, and the payout of 120 a receipt.
    EXPECT_EQ(copy.value(0, 1).toDouble(), 300);
    EXPECT_EQ(copy.value(1, 0).toDouble(), 120);
    // The copy's cash orders are its own: the next payout and income numbers of the account.
    EXPECT_EQ(copy.value(0, 2).toInt(), 2);
    // The day already used number 1 for both kinds, so the copy continues with 2 for both and does
    // not repeat the originals.
    EXPECT_EQ(copy.value(1, 2).toInt(), 2);
    Q_UNUSED(a);
}

TEST_F(BankDetailTest, CashBookPrintsLeaveTheItemsAsTheyWere)
{
    const int a = account(QStringLiteral("111"));
    const int day = statement(a, QStringLiteral("2024-03-01"), QStringLiteral("B"));
    // Two receipts and a payout, credit first in each pair.
    for (const auto &[credit, debit] : {std::pair{100.0, 0.0}, {50.0, 0.0}, {0.0, 30.0}})
        item(day, credit, debit);
    // The items already have an order number, so printing has nothing to assign.
    db().exec(QStringLiteral("UPDATE bankstatementitem SET casherrandnumber = 7"));
    auto &f = *open<TCashBookDetailForm>(day);
    pel::Query &i = *dm->BankStatementItemZQ;
    // The middle item: a print that moved to the first or the last record would be noticed.
    i.setRecNo(2);
    int previews = 0;
    // Closes each preview, which would otherwise hold up the click. They are counted for the check
    // on payouts at the end.
    ModalDialogWatcher watcher([&](QDialog &dialog) {
        ++previews;
        dialog.reject();
    });
    for (QPushButton *b : {f.PrintErrandButton, f.PrintQuittanceButton, f.PrintQuittanceAndReportButton, f.PrintButton}) {
        dialogs.clear();
        b->click();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << b->objectName().toStdString() << dialogs.messages().join(' ').toStdString();
        // A filter or a deletion left behind by a print would show as fewer than three records.
        EXPECT_EQ(i.recordCount(), 3) << b->objectName().toStdString();
        EXPECT_EQ(i.recNo(), 2);
        EXPECT_FALSE(i.isFiltered());
        // Display updates must be switched on again, or the grid would stop following the items
        // after a print.
        EXPECT_FALSE(i.controlsDisabled());
    }
    // A payout prints no letterhead quittance.
    i.setRecNo(3);
    const int before = previews;
    f.PrintQuittanceAndReportButton->click();
    // The same button on the payout opens no preview, while the loop above clicked it on a
    // receipt.
    EXPECT_EQ(previews, before);
}

// The list's "Dodaj" and IBank.OpenBankStatement open the editor of the statement's type.
TEST_F(BankDetailTest, ListAndServiceOpenTheEditorOfTheType)
{
    const int a = account(QStringLiteral("111"));
    const int day = statement(a, QStringLiteral("2024-03-01"), QStringLiteral("B"));
    QStringList seen;
    ModalDialogWatcher watcher([&](QDialog &dialog) {
        seen << dialog.windowTitle();
        // The cash-book form derives from this class, so one cast serves both editors. Any other
        // dialog is noted by its title and not closed here.
        if (auto *form = qobject_cast<TBankDetailForm *>(&dialog))
            form->CustomCancelExecute();
    });
    // Asked from the module's object, the way another module would get the service.
    pel::IntfPtr<IBank> ibank = pel::query<IBank>(object);
    ibank->OpenBankStatement(day);
    ibank->OpenBankStatement(day + 100); // no such statement: nothing opens
    TBankViewerForm list(*dm, console.get());
    list.BankAdd(QStringLiteral("I"));
    // Two titles for three calls: the id that does not exist has opened nothing. The titles also
    // show that each type got its own editor.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Dnevnik blagajne"), QStringLiteral("Izvod iz banke")}));
    // Just the stored day remains; the statement begun from the list was cancelled before it was
    // written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bankstatement")), 1);
}
