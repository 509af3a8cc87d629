// Linking payments to open documents: the choice dialog, the split of a larger payment, a payment
// changed by someone else meanwhile, a failed write, and automatic linking over the payment list.
// Statements and items are written through the real bank module.
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "BankDMUnit.h"
#include "BankServices.h"
#include "DebtConnectUnit.h"
#include "DebtLists.h"
#include "DebtWizardDMUnit.h"
#include "ModalDialogs.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

using namespace debtwizard;

// Tests make their own partners, so rows of other tests do not mix with theirs. The helpers write
// an invoice or a payment and return its id; items() then reads back what linking did to the
// partner's payments.
class DebtLinkTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<TDebtWizardDM>(connection.get());
        bank = std::make_unique<bank::TBankDM>(dir.filePath(QStringLiteral("torvane.ini")));
        bank->SetZConnection(connection.get());
        // The id is static: the first test writes the account and later ones use it again.
        if (bankAccount == 0)
            bankAccount = int(db().insert(QStringLiteral("bankaccount"), {{"account", "160-1"}}));
        previous = pel::setDialogProvider(&dialogs);
    }
    void TearDown() override
    {
        // Both modules work on the connection, so they are released while it still lives. The
        // former dialog provider returns before dialogs is destroyed with the fixture.
        bank.reset();
        dm.reset();
        pel::setDialogProvider(previous);
    }
    static int partner(const QString &name)
    {
        return int(db().insert(QStringLiteral("partner"), {{"name", name}, {"active", "y"}}));
    }
    // The caller chooses the due date, which decides the order of the open documents. One item
    // carries the whole amount in itemvalue, so the rest starts as value.
    static int invoice(int partner, const char *number, const char *valute, double value)
    {
        const int id = int(db().insert(QStringLiteral("document"),
                                       {{"documenttype", "R"}, {"number", number}, {"status", "p"}, {"partnerid", partner},
                                        {"documentdate", "2020-01-02"}, {"valutedate", valute},
                                        {"documentcurrency", "RSD"}, {"comment", "k"}}));
        db().insert(QStringLiteral("documentitem"), {{"documentid", id}, {"quantity", 1}, {"price", 0}, {"rebate", 0},
                                                     {"rebatetype", "P"}, {"taxvalue", 0}, {"intax", 0}, {"itemvalue", value}});
        return id;
    }
    // One statement of one item through the bank module; returns the item's id.
    int payment(int partner, double credit, double debit, const QString &description = QStringLiteral("uplata"),
                QVariant cashErrand = {})
    {
        pel::Query &s = *bank->BankStatementZQ;
        if (!s.isActive())
            s.open();
        s.append();
        s.fieldByName(QStringLiteral("statementtype")).setValue(QStringLiteral("I"));
        s.fieldByName(QStringLiteral("currency")).setValue(QStringLiteral("RSD"));
        s.fieldByName(QStringLiteral("bankaccountid")).setValue(bankAccount);
        s.fieldByName(QStringLiteral("statementdate")).setAsDate(QDate(2020, 3, 1));
        // The number runs on through the suite, so no two statements made here share one.
        s.fieldByName(QStringLiteral("number")).setValue(++statementNumber);
        s.post();
        const int id = s.fieldByName(QStringLiteral("bankstatementid")).asInteger();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return an int.
        EXPECT_TRUE(bank->OpenStatementByID(id));
        pel::Query &i = *bank->BankStatementItemZQ;
        i.close();
        i.setSql(QString::fromUtf8(bank::STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid = %1").arg(id));
        i.open();
        i.append();
        i.fieldByName(QStringLiteral("bankstatementid")).setValue(id);
        i.fieldByName(QStringLiteral("credit")).setValue(credit);
        i.fieldByName(QStringLiteral("debit")).setValue(debit);
        i.fieldByName(QStringLiteral("description")).setValue(description);
        i.fieldByName(QStringLiteral("model")).setValue(QStringLiteral("97"));
        i.fieldByName(QStringLiteral("partnerid")).setValue(partner);
        i.fieldByName(QStringLiteral("bankaccountid")).setValue(bankAccount);
        // The default is an invalid QVariant; items() then shows the errand as 0.
        i.fieldByName(QStringLiteral("casherrandnumber")).setValue(cashErrand);
        i.post();
        return i.fieldByName(QStringLiteral("bankstatementitemid")).asInteger();
    }
    // Every item of the partner: credit|debit|document (0 when none)|statement|description|model|account|errand.
    QStringList items(int partner)
    {
        // NULL reads as 0, a link as doc, and the account as 1 when it is the suite's own.
        // Ordering by id puts a split-off remainder after the payment it came from.
        QStringList out;
        for (const pel::SqlRow &r : connection->select(
                 QStringLiteral("SELECT credit, debit, IFNULL(documentid, 0), bankstatementid, description, model, "
                                "IFNULL(bankaccountid, 0), IFNULL(casherrandnumber, 0) FROM bankstatementitem "
                                "WHERE partnerid = :p ORDER BY bankstatementitemid"),
                 {{QStringLiteral("p"), partner}})) {
            QStringList v;
            v << QString::number(r[0].toDouble(), 'f', 2) << QString::number(r[1].toDouble(), 'f', 2)
              << (r[2].toInt() ? QStringLiteral("doc") : QStringLiteral("-")) << r[3].toString() << r[4].toString()
              << r[5].toString() << QString::number(r[6].toInt() == bankAccount) << r[7].toString();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    static inline int bankAccount = 0, statementNumber = 0;
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> connection;
    std::unique_ptr<TDebtWizardDM> dm;
    std::unique_ptr<bank::TBankDM> bank;
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
};

// The invoice of 1200 has 200 paid, so 1000 is open against a payment of 1500. On yes, or in
// automatic mode, the payment is cut to 1000 and linked, and a new unlinked item of 500 takes over
// its statement, description, model, account and errand. On no, the whole 1500 is linked. An exact
// 1000 raises no question.
TEST_F(DebtLinkTest, LinkAndSplitOfALargerPayment)
{
    // Quotes, an apostrophe and a backslash must reach the split-off item unchanged, which fails
    // if the text is pasted into SQL unescaped.
    const QString quoted = QStringLiteral("Uplata \"Alfa\" d'o.o. \\ 1");
    const struct {
        const char *name;
        double paid;
        bool automatic;
        int answer; // to the split question; mrNone: no question expected
        QStringList expected;
    } cases[] = {
        {"yes", 1500, false, pel::mrYes,
         {"1000.00|0.00|doc|S|Uplata \"Alfa\" d'o.o. \\ 1|97|1|7", "500.00|0.00|-|S|Uplata \"Alfa\" d'o.o. \\ 1|97|1|7"}},
        {"no", 1500, false, pel::mrNo, {"1500.00|0.00|doc|S|Uplata \"Alfa\" d'o.o. \\ 1|97|1|7"}},
        {"auto", 1500, true, pel::mrNone,
         {"1000.00|0.00|doc|S|Uplata \"Alfa\" d'o.o. \\ 1|97|1|7", "500.00|0.00|-|S|Uplata \"Alfa\" d'o.o. \\ 1|97|1|7"}},
        {"exact", 1000, false, pel::mrNone, {"1000.00|0.00|doc|S|Uplata \"Alfa\" d'o.o. \\ 1|97|1|7"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A partner for each case keeps the invoices of earlier cases out of the choice.
        const int p = partner(QStringLiteral("Split ") + QString::fromLatin1(c.name));
        const int inv = invoice(p, "1", "2020-02-01", 1200);
        // Paid 200 of it already: 1000 open.
        const int earlier = payment(p, 200, 0);
        bank::TPaymentLinks(*connection).Link(inv, earlier);
        const int item = payment(p, c.paid, 0, quoted, 7);
        const QString statement = connection->scalar(QStringLiteral("SELECT bankstatementid FROM bankstatementitem WHERE "
                                                                    "bankstatementitemid = :i"),
                                                     {{QStringLiteral("i"), item}})
                                      .toString();
        dialogs.clear();
        // An answer is queued just where the split question is expected; the check of the messages
        // below catches a question asked in the other cases.
        if (c.answer != pel::mrNone)
            dialogs.answer(c.answer);
        // Automatic linking picks the document without the dialog, so no click is prepared for it.
        if (!c.automatic)
            whenModal<TUnpaidConnectDocumentForm>([](TUnpaidConnectDocumentForm &f) { f.SelectButton->click(); });
        const int got = ConnectUnpaidDocument(*dm, item, p, QDate(2020, 12, 31), 0, c.paid, c.automatic);
        EXPECT_EQ(got, inv);
        EXPECT_EQ(dialogs.messages(), c.answer == pel::mrNone
                                          ? QStringList()
                                          : QStringList{QStringLiteral(
                                                "Vrednost plaćanja je veća od vrednosti ostatka. Da li želite da podelite "
                                                "plaćanje (ovo će zatvoriti ostatak istom vrednošću i kreiraće novo plaćanje "
                                                "za vrednost razlike)?")});
        QStringList expected = c.expected;
        // The statement's id is known only at run time and takes the place of S, which proves that
        // the remainder stays on the same statement.
        expected.replaceInStrings(QStringLiteral("|S|"), QLatin1Char('|') + statement + QLatin1Char('|'));
        QStringList got2 = items(p);
        got2.removeFirst(); // the earlier payment
        EXPECT_EQ(got2, expected);
    }
}

// The fully paid C must be missing, and B comes before A by its due date although A was written
// first.
TEST_F(DebtLinkTest, DialogListsOpenDocumentsDueFirstAndSortsByTitle)
{
    const int p = partner(QStringLiteral("Dialog"));
    invoice(p, "A", "2020-03-01", 300);
    const int b = invoice(p, "B", "2020-01-15", 100);
    const int paidUp = invoice(p, "C", "2020-01-10", 50);
    bank::TPaymentLinks(*connection).Link(paidUp, payment(p, 50, 0));
    // A payment that is not linked lowers no document's rest: B still shows its full 100.
    const int item = payment(p, 80, 0);
    TPaymentLinker linker(*dm);
    TUnpaidConnectDocumentForm f(nullptr, linker, p, QDate(2020, 12, 31), true, false);
    pel::MemTable &t = *f.UnpaidDocumentsCDS;
    const auto rows = [&] {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QStringLiteral("DocumentDescription")).asString() + QLatin1Char('|') +
                       QString::number(t.fieldByName(QStringLiteral("Rest")).asFloat(), 'f', 2);
        t.first();
        return out;
    };
    EXPECT_EQ(rows(), (QStringList{"Račun B|100.00", "Račun A|300.00"}));
    // The column is found by its field and not by position, so rearranging the grid does not break
    // the test. A negative field index is passed over.
    int restColumn = -1;
    for (int c = 0; c < f.UnpaidDocumentsDBG->model()->columnCount(); ++c) {
        const int field = f.UnpaidDocumentsDBG->dataSetModel()->fieldIndexOfColumn(c);
        if (field >= 0 && t.field(field).fieldName() == QLatin1String("Rest"))
            restColumn = c;
    }
    ASSERT_GE(restColumn, 0);
    // The first click on the title sorts ascending, and a click on the column already sorted by
    // turns the order round.
    for (const char *index : {"RestA", "RestD", "RestA"}) {
        f.UnpaidDocumentsDBG->horizontalHeader()->sectionClicked(restColumn);
        EXPECT_EQ(t.indexName(), QString::fromLatin1(index));
    }
    // Choosing the second row by double click on it.
    t.setIndexName(QStringLiteral("ValuteDateA"));
    // Back in due date order B is first, so one step on reaches A.
    t.first();
    t.next();
    // The signal is raised with the grid's current index, so the grid must have followed the
    // table's cursor to the second row.
    f.UnpaidDocumentsDBG->doubleClicked(f.UnpaidDocumentsDBG->currentIndex());
    EXPECT_TRUE(f.Selected);
    EXPECT_EQ(f.Chosen().DocumentID, t.fieldByName(QStringLiteral("DocumentID")).asInteger());
    EXPECT_NE(f.Chosen().DocumentID, b);
    Q_UNUSED(item);
}

// With nothing open, both ways of linking return -1 and leave the payment's amount and link as
// they were.
TEST_F(DebtLinkTest, PartnerWithoutOpenDocumentsLinksNothing)
{
    const int p = partner(QStringLiteral("Nobody owes"));
    const int item = payment(p, 100, 0);
    // "&Izaberi" on the empty list does nothing; Escape closes without a choice.
    bool stayed = false;
    whenModal<TUnpaidConnectDocumentForm>([&](TUnpaidConnectDocumentForm &f) {
        f.SelectButton->click();
        // Read inside the handler, because the form is gone once the call returns.
        stayed = f.isVisible() && !f.Selected;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&f, &escape);
    });
    EXPECT_EQ(ConnectUnpaidDocument(*dm, item, p, QDate(2020, 12, 31), 0, 100, false), -1);
    EXPECT_TRUE(stayed);
    // No handler is prepared: automatic mode must come back without a dialog, which would wait
    // here for an answer.
    EXPECT_EQ(ConnectUnpaidDocument(*dm, item, p, QDate(2020, 12, 31), 0, 100, true), -1);
    // No statement is written after this payment's own, so the highest id belongs to it.
    EXPECT_EQ(items(p), QStringList{QStringLiteral("100.00|0.00|-|%1|uplata|97|1|0")
                                        .arg(connection->scalar(QStringLiteral("SELECT MAX(bankstatementid) FROM bankstatement")).toString())});
}

// The payment is compared with what the user was shown before anything is written. When it was
// linked or edited meanwhile, the call returns -1, the other user's change stays and the chosen
// invoice gets nothing.
TEST_F(DebtLinkTest, PaymentChangedMeanwhileIsLeftAlone)
{
    const int p = partner(QStringLiteral("Meanwhile"));
    const int inv = invoice(p, "1", "2020-02-01", 1000);
    const int other = invoice(p, "2", "2020-02-05", 1000);
    const struct {
        const char *name;
        std::function<void(int item)> meanwhile;
        QString expected;
    } cases[] = {
        {"linked on another desktop", [&](int item) { bank::TPaymentLinks(*connection).Link(other, item); }, "1500.00|doc"},
        {"amount edited", [&](int item) {
             connection->exec(QStringLiteral("UPDATE bankstatementitem SET credit = 1400 WHERE bankstatementitemid = :i"),
                              {{QStringLiteral("i"), item}});
         }, "1400.00|-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int item = payment(p, 1500, 0);
        dialogs.clear();
        // The split question comes first, since 1500 is more than the 1000 open, and is answered
        // with yes. The changed row is noticed after that, so the refusal is the second dialog.
        dialogs.answer(pel::mrYes);
        whenModal<TUnpaidConnectDocumentForm>([&](TUnpaidConnectDocumentForm &f) {
            c.meanwhile(item); // while the user looks at the list
            f.SelectButton->click();
        });
        // The call passes 1500, the amount shown in the list, although the row already holds 1400
        // in the second case.
        EXPECT_EQ(ConnectUnpaidDocument(*dm, item, p, QDate(2020, 12, 31), 0, 1500, false), -1);
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_EQ(dialogs.calls().at(1).text,
                  QStringLiteral("Plaćanje je u međuvremenu izmenjeno ili povezano sa drugim dokumentom. Ništa nije "
                                 "promenjeno; osvežite listu plaćanja."));
        const pel::SqlRows r = connection->select(
            QStringLiteral("SELECT credit, IFNULL(documentid, 0) FROM bankstatementitem WHERE bankstatementitemid = :i"),
            {{QStringLiteral("i"), item}});
        EXPECT_EQ(QString::number(r.value(0, 0).toDouble(), 'f', 2) + QLatin1Char('|') +
                      (r.value(0, 1).toInt() ? QStringLiteral("doc") : QStringLiteral("-")),
                  c.expected);
        // Counting by invoice also catches a split-off item linked to it by mistake, which the
        // check of the single payment would miss.
        EXPECT_EQ(connection->scalar(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem WHERE documentid = :d"),
                                     {{QStringLiteral("d"), inv}})
                      .toInt(),
                  0);
    }
}

// A split changes the old item and inserts a new one, and the two writes must stand or fall
// together. With the insert refused, the payment must still be 1500 and unlinked.
TEST_F(DebtLinkTest, FailedSplitLeavesThePaymentAsItWas)
{
    const int p = partner(QStringLiteral("Failing"));
    invoice(p, "1", "2020-02-01", 1000);
    const int item = payment(p, 1500, 0);
    // Created after payment(), which inserts an item itself. It refuses inserts and lets updates
    // through, so the failure strikes the remainder.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER refuse_items BEFORE INSERT ON bankstatementitem FOR EACH ROW "
                                         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")));
    TPaymentLinker linker(*dm);
    TShownPayment shown{item, p, 0, 1500, 0};
    const QList<TUnpaidDocument> open = linker.UnpaidDocuments(p, QDate(2020, 12, 31), true);
    ASSERT_EQ(open.size(), 1);
    // The last argument asks for the split, and so for the insert that the trigger refuses.
    EXPECT_THROW(linker.Link(shown, open.first(), true), pel::DbError);
    // The trigger would also refuse the items that payment() inserts in later tests.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER refuse_items")));
    EXPECT_EQ(items(p).value(0).section(QLatin1Char('|'), 0, 2), QStringLiteral("1500.00|0.00|-"));
    EXPECT_EQ(items(p).size(), 1);
}

// The 250 pays the 100 of invoice 1, and its remainder of 150 goes to invoice 2, leaving 50 of its
// 200 open. The second payment of 100 is cut to those 50, and its other 50 finds nothing. The 40
// of the third partner has no invoice. That makes three links (100, 150, 50) and two leftovers
// (50, 40).
TEST_F(DebtLinkTest, AutomaticLinkingGoesOnWithTheRemainderAndCountsWhatWasLeft)
{
    const int p = partner(QStringLiteral("Auto A"));
    const int d1 = invoice(p, "1", "2020-01-20", 100);
    const int d2 = invoice(p, "2", "2020-02-20", 200);
    const int q = partner(QStringLiteral("Auto B"));
    const int nothingOpen = partner(QStringLiteral("Auto C"));
    const int i1 = payment(p, 250, 0);  // 100 to d1, its 150 remainder to d2
    const int i2 = payment(p, 100, 0);  // 50 to d2, a remainder of 50 left unlinked
    const int i3 = payment(nothingOpen, 40, 0);
    TDebtLists lists(*dm);
    TDebtListOptions o;
    o.Kind = dkPayment;
    o.PaymentStartDate = QStringLiteral("2020-01-01");
    o.PaymentEndDate1 = QStringLiteral("2020-12-31");
    // Here -1 names no partner, so the payments of both partners come into one list.
    o.Filter.PartnerID = -1;
    lists.LoadPaymentCDS(o);
    // Only this test's partners.
    pel::MemTable &t = *lists.PaymentCDS;
    // The filter stays on during linking, which keeps the payments of other tests out of it. The
    // split-off 150 is not among the three ids, yet it must be linked in the same run.
    t.setFilter([&](const pel::DataSet &ds) {
        const int id = ds.fieldByName(QStringLiteral("BankStatementItemID")).asInteger();
        return id == i1 || id == i2 || id == i3;
    });
    t.setFiltered(true);
    ASSERT_EQ(t.recordCount(), 3);
    const TAutoConnectResult r = AutoConnectPayments(*dm, t, QDate(2020, 12, 31));
    EXPECT_EQ(r.Linked, 3);
    EXPECT_EQ(r.NotLinked, 2);
    EXPECT_EQ(AutoConnectMessage(r), QStringLiteral("Automatski je povezano plaćanja: 3. Nije povezano plaćanja: 2."));
    // Credits come in the order in which the items were written, not linked: for invoice 2 the 50
    // stands before the 150, although the 150 was linked first.
    const auto linked = [&](int doc) {
        return connection->scalar(QStringLiteral("SELECT GROUP_CONCAT(credit ORDER BY bankstatementitemid) FROM "
                                                 "bankstatementitem WHERE documentid = :d"),
                                  {{QStringLiteral("d"), doc}})
            .toString();
    };
    EXPECT_EQ(linked(d1), QStringLiteral("100.00"));
    // The second payment cut to 50; the first one's remainder of 150 is the newer item.
    EXPECT_EQ(linked(d2), QStringLiteral("50.00,150.00"));
    // The linked 100, 150 and 50 and this unlinked 50 add up to the 350 the partner paid, so the
    // splits lose nothing.
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT GROUP_CONCAT(credit) FROM bankstatementitem WHERE partnerid = :p "
                                                "AND documentid IS NULL"),
                                 {{QStringLiteral("p"), p}})
                  .toString(),
              QStringLiteral("50.00"));
    // Every payment linked: the plain message.
    const int d3 = invoice(q, "3", "2020-01-20", 100);
    // A payment of 60 against 100 open needs no split and leaves no remainder.
    const int i4 = payment(q, 60, 0);
    // The table was loaded before this payment existed, so it is loaded again, and the filter is
    // replaced because the old one would hide the new id.
    lists.LoadPaymentCDS(o);
    t.setFilter([&](const pel::DataSet &ds) { return ds.fieldByName(QStringLiteral("BankStatementItemID")).asInteger() == i4; });
    t.setFiltered(true);
    const TAutoConnectResult all = AutoConnectPayments(*dm, t, QDate(2020, 12, 31));
    // With nothing left unlinked, the message drops the counts.
    EXPECT_EQ(AutoConnectMessage(all), QStringLiteral("Sva plaćanja su automatski povezana."));
    EXPECT_EQ(linked(d3), QStringLiteral("60.00"));
}
