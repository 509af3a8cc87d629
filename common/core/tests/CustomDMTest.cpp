/*
 * Tests the data module base against a test database: binding to a connection, validation on post,
 * deletes with their dialogs and cascades, and the query helpers. PartnerTestDM hooks one query,
 * and the fixture gives it a connection and scripted dialogs whose answers are queued before a
 * delete is tried. errorOf turns the outcome of a post, delete or apply into text, and count reads
 * the tables directly, so dataset and database can be compared. CachedDeleteTest repeats the
 * deletes with cached updates; the tests on FreePLUs and single fields need no database.
 */
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "core/CommonResourceStringUnit.h"
#include "core/CustomDMUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace {

using torvane::test::DatabaseTest;

// A small module that exercises TCustomDM: a single hooked query on partner with one required and
// one unique field. Creation order matters, since CreateFieldValidations dereferences PartnerZQ
// and so needs the query to exist first.
class PartnerTestDM : public TCustomDM
{
public:
    PartnerTestDM()
    {
        PartnerZQ = new pel::Query(this);
        // Named before the hook; a name of this form leads to the table, as DSNameToTableName
        // turns DocumentZQ into document.
        PartnerZQ->setObjectName(QStringLiteral("PartnerZQ"));
        PartnerZQ->setSql(QStringLiteral("SELECT * FROM partner ORDER BY partnerid"));
        HookDataSet(*PartnerZQ);
        DataModuleCreate();
    }

    void CreateFieldValidations() override
    {
        FieldValidations << FieldValidation(*PartnerZQ, QStringLiteral("name"), true, TestZeroLength,
                                            QString::fromUtf8(CMN_FIELD_REQUIRED_ERR), QString::fromUtf8(CMN_FIELD_INVALIDE_ERR));
        // The lambda binds table, column and key column so that TestUnique fits the one-argument
        // TFieldTest; the code may be null but must not repeat another partner's.
        FieldValidations << FieldValidation(
            *PartnerZQ, QStringLiteral("code"), false,
            [](pel::Field &f) { return TestUnique(f, QStringLiteral("partner"), QStringLiteral("code"), QStringLiteral("partnerid")); },
            QString::fromUtf8(CMN_FIELD_REQUIRED_ERR), QString::fromUtf8(CMN_FIELD_INVALIDE_ERR));
    }

    pel::Query *PartnerZQ = nullptr;
};

class CustomDMTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        dm = std::make_unique<PartnerTestDM>();
        dm->SetZConnection(conn.get());
        // While this scope lives, the module's questions are answered from dialogs instead of
        // waiting for a user.
        dialogScope = std::make_unique<pel::DialogProviderScope>(&dialogs);
    }

    void TearDown() override
    {
        // The scope goes before the dialogs it points to and the module before its connection;
        // then the tables are emptied so that their rows don't reach the next test.
        dialogScope.reset();
        dm.reset();
        for (const char *t : {"partnercontact", "document", "partner", "documentitem", "product"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }

    qlonglong count(const QString &table, const QString &where = QStringLiteral("1")) const
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toLongLong();
    }

    std::string errorOf(const std::function<void()> &action)
    {
        // EAbort is caught ahead of pel::Error so that a silent abort is told apart from a failure
        // with a message.
        try {
            action();
        } catch (const EAbort &) {
            return "<abort>";
        } catch (const pel::Error &e) {
            return e.message().toStdString();
        }
        return "<no error>";
    }

    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<PartnerTestDM> dm;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> dialogScope;
};

TEST_F(CustomDMTest, BindsItsQueriesToTheConnection)
{
    EXPECT_EQ(dm->PartnerZQ->connection(), conn.get());
    EXPECT_EQ(dm->RelationalIntegrity->connection(), conn.get());
    EXPECT_EQ(dm->Relations.size(), 154);
    // The ZQ ending is dropped and the rest lowered to give the table name.
    EXPECT_EQ(TCustomDM::DSNameToTableName(QStringLiteral("PartnerAddressZQ")), QStringLiteral("partneraddress"));
    EXPECT_EQ(TCustomDM::DSNameToTableName(QStringLiteral("DocumentZQ")), QStringLiteral("document"));
}

TEST_F(CustomDMTest, ValidationRaisesTheFirstFailingRule)
{
    dm->PartnerZQ->open();
    dm->PartnerZQ->fieldByName(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Naziv"));
    dm->PartnerZQ->append();
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->post(); }), "Vrednost polja \"Naziv\" se mora zadati!");
    // A refused post leaves the new row open, so the same row can be corrected and posted below.
    EXPECT_EQ(dm->PartnerZQ->state(), pel::DataSetState::Insert);
    dm->PartnerZQ->fieldByName(QStringLiteral("name")).setAsString(QString());
    // An empty text is stored as NULL by the field, so the required rule answers again; a blank
    // name set directly in the row would fail the zero-length test instead.
    EXPECT_NE(errorOf([&] { dm->PartnerZQ->post(); }), "<no error>");
    dm->PartnerZQ->fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Prvi"));
    dm->PartnerZQ->fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("100"));
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->post(); }), "<no error>");
    EXPECT_EQ(count(QStringLiteral("partner")), 1);

    // A second partner with the same code fails the uniqueness test.
    dm->PartnerZQ->append();
    dm->PartnerZQ->fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Drugi"));
    dm->PartnerZQ->fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("100"));
    // The field has no display label set, so the message shows its name "code".
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->post(); }), "Polje \"code\" ima neispravnu vrednost!");
    dm->PartnerZQ->cancel();
    // Editing the record itself keeps its own code.
    dm->PartnerZQ->first();
    dm->PartnerZQ->edit();
    dm->PartnerZQ->fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Prvi d.o.o."));
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->post(); }), "<no error>");
}

TEST_F(CustomDMTest, DeleteAsksThenChecksThenCascades)
{
    // A document forbids the delete of its partner, while contacts go with theirs, so these two
    // rows cover the refusing and the cascading kind of reference.
    const qlonglong referenced = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("A")}});
    const qlonglong free = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("B")}});
    db().insert(QStringLiteral("document"), {{QStringLiteral("partnerid"), referenced}});
    db().insert(QStringLiteral("partnercontact"), {{QStringLiteral("partnerid"), free}});
    dm->PartnerZQ->open();

    // Declined: a silent abort, nothing deleted.
    dialogs.answer(pel::mrNo);
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->remove(); }), "<abort>");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(CMN_DELETE_PROMT));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Confirmation);
    EXPECT_EQ(dialogs.last().buttons, pel::YesNo);
    EXPECT_EQ(count(QStringLiteral("partner")), 2);

    // Referenced: refused with the common message.
    dialogs.answer(pel::mrYes);
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->remove(); }), CMN_RELATIONAL_INTEGRITY_ERR);
    EXPECT_EQ(count(QStringLiteral("partner")), 2);
    // The dataset must keep the row as well, not only the table.
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 2);

    // Free: the partner and its contacts go.
    dm->PartnerZQ->locate(QStringLiteral("partnerid"), free);
    dialogs.answer(pel::mrYes);
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->remove(); }), "<no error>");
    EXPECT_EQ(count(QStringLiteral("partner")), 1);
    EXPECT_EQ(count(QStringLiteral("partnercontact")), 0);
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 1);
    // No transaction may stay open after the refusal or the cascade.
    EXPECT_EQ(conn->transactionDepth(), 0);
}

// With cached updates the delete only checks at once; the contacts must survive a cancel and go
// with the partner, in the apply's transaction, when the changes are written.
class CachedDeleteTest : public CustomDMTest
{
protected:
    void SetUp() override
    {
        CustomDMTest::SetUp();
        // Three roles: kept has one contact and stays, doomed has two contacts and can be deleted,
        // referenced has a document that forbids it. That makes 3 partners and 3 contacts, the
        // numbers expectRows starts from.
        kept = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("A")}});
        doomed = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("B")}});
        referenced = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("C")}});
        db().insert(QStringLiteral("document"), {{QStringLiteral("partnerid"), referenced}});
        for (qlonglong p : {kept, doomed, doomed})
            db().insert(QStringLiteral("partnercontact"), {{QStringLiteral("partnerid"), p}});
        dm->PartnerZQ->setCachedUpdates(true);
        dm->PartnerZQ->open();
    }

    void removePartner(qlonglong id, const std::string &expected = "<no error>")
    {
        ASSERT_TRUE(dm->PartnerZQ->locate(QStringLiteral("partnerid"), id));
        // Queued first, since the remove asks for confirmation before it checks the references.
        dialogs.answer(pel::mrYes);
        EXPECT_EQ(errorOf([&] { dm->PartnerZQ->remove(); }), expected);
    }

    // Partners, all contacts, the doomed partner's contacts.
    void expectRows(qlonglong partners, qlonglong contacts, qlonglong doomedContacts)
    {
        EXPECT_EQ(count(QStringLiteral("partner")), partners);
        EXPECT_EQ(count(QStringLiteral("partnercontact")), contacts);
        EXPECT_EQ(count(QStringLiteral("partnercontact"), QStringLiteral("partnerid = %1").arg(doomed)), doomedContacts);
        EXPECT_EQ(conn->transactionDepth(), 0);
    }

    qlonglong kept = 0, doomed = 0, referenced = 0;
};

TEST_F(CachedDeleteTest, RefusalIsToldAtOnceAndCancelKeepsTheDetails)
{
    removePartner(referenced, CMN_RELATIONAL_INTEGRITY_ERR);
    // A refused delete must not be recorded, or a later apply would try it again.
    EXPECT_FALSE(dm->PartnerZQ->updatesPending());
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 3);

    removePartner(doomed);
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 2);
    EXPECT_EQ(dm->PartnerZQ->pendingChangeCount(), 1);
    // Only the dataset has lost the row; the database still holds 3 partners and 3 contacts, 2 of
    // them the doomed partner's.
    expectRows(3, 3, 2);

    dm->PartnerZQ->cancelUpdates();
    EXPECT_FALSE(dm->PartnerZQ->updatesPending());
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 3);
    expectRows(3, 3, 2);
    // Nothing pending is written by a later apply either.
    dm->PartnerZQ->applyUpdates();
    expectRows(3, 3, 2);
}

TEST_F(CachedDeleteTest, ApplyDeletesTheMasterWithItsCascades)
{
    removePartner(doomed);
    expectRows(3, 3, 2);
    dm->PartnerZQ->applyUpdates();
    EXPECT_FALSE(dm->PartnerZQ->updatesPending());
    EXPECT_EQ(count(QStringLiteral("partner"), QStringLiteral("partnerid = %1").arg(doomed)), 0);
    // One of 3 partners and its 2 of 3 contacts are gone, which leaves 2 and 1.
    expectRows(2, 1, 0);
    EXPECT_EQ(dm->PartnerZQ->recordCount(), 2);
}

TEST_F(CachedDeleteTest, FailedApplyKeepsEveryRowAndThePendingDelete)
{
    // A refusing reference that appeared after the delete was recorded.
    removePartner(doomed);
    // Inserted straight into the database after the check at remove time had passed, so only the
    // check repeated by the apply can find it.
    const qlonglong document = db().insert(QStringLiteral("document"), {{QStringLiteral("partnerid"), doomed}});
    EXPECT_EQ(errorOf([&] { dm->PartnerZQ->applyUpdates(); }), CMN_RELATIONAL_INTEGRITY_ERR);
    EXPECT_EQ(dm->PartnerZQ->pendingChangeCount(), 1);
    expectRows(3, 3, 2);
    // Takes the obstacle away so that the next apply fails for the other reason.
    db().exec(QStringLiteral("DELETE FROM document WHERE documentid = %1").arg(document));

    // A later change that fails after the cascades ran: the whole apply rolls back, contacts too.
    dm->PartnerZQ->append();
    // The key of kept is reused, so the insert hits a duplicate key after the delete has been
    // carried out.
    dm->PartnerZQ->fieldByName(QStringLiteral("partnerid")).setValue(kept);
    dm->PartnerZQ->fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Dupli"));
    dm->PartnerZQ->post();
    EXPECT_EQ(dm->PartnerZQ->pendingChangeCount(), 2);
    EXPECT_NE(errorOf([&] { dm->PartnerZQ->applyUpdates(); }), "<no error>");
    // Both changes stay pending because neither was written for good.
    EXPECT_EQ(dm->PartnerZQ->pendingChangeCount(), 2);
    expectRows(3, 3, 2);

    // Once the failing change is gone the delete still goes through.
    dm->PartnerZQ->cancelUpdates();
    // Cancelling dropped the recorded delete along with the insert, so it has to be made again.
    removePartner(doomed);
    dm->PartnerZQ->applyUpdates();
    expectRows(2, 1, 0);
}

TEST_F(CustomDMTest, QueryHelpers)
{
    // The rows go in as Z, A, M so that sorting by name and by partnerid give different orders.
    conn->exec(QStringLiteral("INSERT INTO partner (name, city) VALUES ('Z', 'Niš'), ('A', 'Beograd'), ('M', 'Niš')"));
    EXPECT_GT(dm->GetLastInsertID(), 0);

    QStringList names;
    dm->GetFieldValues(QStringLiteral("name"), QStringLiteral("partner"), names);
    // Without an order of its own the list is sorted by the field asked for.
    EXPECT_EQ(names, QStringList({QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("Z")}));
    QStringList cities;
    dm->GetFieldValues(QStringLiteral("city"), QStringLiteral("partner"), cities, true, QStringLiteral("WHERE name <> 'A'"));
    // Z and M are both in Niš; the true argument folds them into one entry.
    EXPECT_EQ(cities, QStringList({QStringLiteral("Niš")}));
    QStringList byId;
    dm->GetFieldValues(QStringLiteral("name"), QStringLiteral("partner"), byId, false, QString(), QStringLiteral("partnerid DESC"));
    // M was inserted last and has the highest partnerid.
    EXPECT_EQ(byId.first(), QStringLiteral("M"));

    dm->PartnerZQ->open();
    dm->PartnerZQ->locate(QStringLiteral("name"), QStringLiteral("A"));
    // The value comes back as an SQL literal, quoted for text and the bare word NULL for a null
    // field.
    EXPECT_EQ(TCustomDM::GetFieldValue(dm->PartnerZQ->fieldByName(QStringLiteral("city"))), QStringLiteral("'Beograd'"));
    EXPECT_EQ(TCustomDM::GetFieldValue(dm->PartnerZQ->fieldByName(QStringLiteral("fax"))), QStringLiteral("NULL"));
}

TEST_F(CustomDMTest, CopyDataSetCopiesRowsWithNewValues)
{
    const qlonglong a = db().insert(QStringLiteral("document"), {{QStringLiteral("number"), QStringLiteral("A")}});
    const qlonglong b = db().insert(QStringLiteral("document"), {{QStringLiteral("number"), QStringLiteral("B")}});
    // The apostrophe checks that copied text survives its way through SQL; the quantities 2 and 3
    // add up to the 5 looked for in the copy.
    db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), a}, {QStringLiteral("productname"), QStringLiteral("It's one")}, {QStringLiteral("quantity"), 2}});
    db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), a}, {QStringLiteral("productname"), QStringLiteral("two")}, {QStringLiteral("quantity"), 3}});

    // The list overrides columns in the copies: they belong to document b and get a null note,
    // while the rows of a stay.
    const int copied = dm->CopyDataSet(QStringLiteral("documentitem"), QStringLiteral("documentid = %1").arg(a),
                                       {QStringLiteral("documentid=%1").arg(b), QStringLiteral("note=NULL")});
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(count(QStringLiteral("documentitem"), QStringLiteral("documentid = %1").arg(a)), 2);
    EXPECT_EQ(count(QStringLiteral("documentitem"), QStringLiteral("documentid = %1").arg(b)), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(quantity) FROM documentitem WHERE documentid = %1").arg(b)).toDouble(), 5.0);
    EXPECT_EQ(count(QStringLiteral("documentitem"), QStringLiteral("documentid = %1 AND productname = 'It\\'s one'").arg(b)), 1);
    EXPECT_THROW(dm->CopyDataSet(QStringLiteral("documentitem"), QStringLiteral("1"), {QStringLiteral("nosuch=1")}), pel::Error);
    db().exec(QStringLiteral("DELETE FROM document"));
}

TEST_F(CustomDMTest, FreeCashRegisterNumbers)
{
    conn->exec(QStringLiteral("INSERT INTO product (name, kasaplu) VALUES ('a', 1), ('b', 2), ('c', 4), ('d', NULL), ('e', 0)"));
    QStringList plus;
    dm->GetPLUs(plus, 3, false);
    // 1, 2 and 4 are taken; NULL and 0 occupy no number, so the first three free ones are 3, 5 and
    // 6.
    EXPECT_EQ(plus, QStringList({QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6")}));
}

TEST_F(CustomDMTest, TestUniqueIsExact)
{
    // C++ and SQL each halve the backslashes, so the last code is stored as a\b with one.
    conn->exec(QStringLiteral("INSERT INTO partner (name, code) VALUES ('x', '5a0'), ('y', '50%x'), ('z', 'a\\\\b')"));
    dm->PartnerZQ->open();
    dm->PartnerZQ->append();
    pel::Field &code = dm->PartnerZQ->fieldByName(QStringLiteral("code"));
    const struct {
        const char *value;
        // 0 compares whole values; a positive length compares only that many leading characters:
        // "5a9" with 2 looks for codes starting "5a" and finds "5a0".
        int length;
        bool unique;
    } cases[] = {
        {"5_0", 0, true},   // '_' is no wildcard
        {"5_0", 2, true},   // the prefix "5_" must not match "5a0"
        {"5a0", 0, false},
        {"5a9", 2, false},  // prefix "5a" is taken
        {"50%", 3, false},  // prefix "50%" literally matches "50%x"
        {"5%", 2, true},    // "5%" is no prefix of anything
        {"a\\b", 0, false}, // backslashes compare literally too
        {"a\\b", 2, false},
        {"a", 5, true},     // shorter than the length: compared whole
        {"O'Neil", 0, true},
    };
    for (const auto &c : cases) {
        code.setAsString(QString::fromUtf8(c.value));
        EXPECT_EQ(TestUnique(code, QStringLiteral("partner"), QStringLiteral("code"), QStringLiteral("partnerid"), QString(), c.length), c.unique)
            << c.value << " / " << c.length;
    }
    code.setAsString(QStringLiteral("5a0"));
    // The extra condition narrows the rows searched: no partner is named nobody, so the taken 5a0
    // passes as unique.
    EXPECT_TRUE(TestUnique(code, QStringLiteral("partner"), QStringLiteral("code"), QStringLiteral("partnerid"), QStringLiteral("name = 'nobody'")));
    dm->PartnerZQ->cancel();
}

TEST(FreePLUs, Schemes)
{
    const auto list = [](std::initializer_list<int> v) {
        QStringList l;
        for (int x : v)
            l << QString::number(x);
        return l;
    };
    EXPECT_EQ(FreePLUs({1, 2, 4}, 3, false), list({3, 5, 6}));
    EXPECT_EQ(FreePLUs({}, 3, false), list({1, 2, 3}));
    // Repeated numbers in the input count once.
    EXPECT_EQ(FreePLUs({2, 2, 3}, 2, false), list({1, 4}));
    EXPECT_EQ(FreePLUs({1, 2, 4}, 0, false), QStringList());

    QList<qlonglong> upTo703;
    for (int i = 1; i <= 703; ++i)
        upTo703 << i;
    // With the last argument true, 704 to 706 are passed over, so after 703 comes 707.
    EXPECT_EQ(FreePLUs(upTo703, 2, true), list({707, 708}));
    EXPECT_EQ(FreePLUs(upTo703 + QList<qlonglong>{707}, 2, true), list({708, 709}));
    EXPECT_EQ(FreePLUs(upTo703, 2, false), list({704, 705}));

    QList<qlonglong> upTo3999;
    for (int i = 1; i <= 3999; ++i)
        upTo3999 << i;
    // The same scheme ends at 4000: three numbers are wanted but one is left.
    EXPECT_EQ(FreePLUs(upTo3999, 3, true), list({4000}));
    EXPECT_EQ(FreePLUs(upTo3999, 3, false), list({4000, 4001, 4002}));
    const QStringList all = FreePLUs({}, 5000, true);
    // 4000 numbers less the three skipped ones make 3997, although 5000 were asked for.
    EXPECT_EQ(all.size(), 3997);
    EXPECT_EQ(all.last(), QStringLiteral("4000"));
}

} // namespace

namespace {

// The six value tests over one row of every kind of field they meet.
TEST(FieldTests, AnswerForEachValue)
{
    pel::MemTable t;
    t.addFieldDef(QStringLiteral("text"), QMetaType::QString, 20);
    t.addFieldDef(QStringLiteral("number"), QMetaType::Double);
    t.addFieldDef(QStringLiteral("whole"), QMetaType::Int);
    t.addFieldDef(QStringLiteral("day"), QMetaType::QDate);
    t.createDataSet();
    t.append();
    pel::Field &text = t.fieldByName(QStringLiteral("text"));
    pel::Field &number = t.fieldByName(QStringLiteral("number"));
    pel::Field &whole = t.fieldByName(QStringLiteral("whole"));
    pel::Field &day = t.fieldByName(QStringLiteral("day"));

    EXPECT_TRUE(TestZeroLength(number)) << "not a text field";
    text.setValue(QString());
    EXPECT_FALSE(TestZeroLength(text));
    text.setValue(QStringLiteral("a"));
    EXPECT_TRUE(TestZeroLength(text));

    // Values on and just outside the limits: 0 passes as money and as tax rate but not as a
    // non-zero amount, and 100 is the highest rate.
    const struct {
        double value;
        bool money, moneyNoZero, taxRate;
    } numbers[] = {
        {-0.01, false, false, false}, {0, true, false, true}, {0.01, true, true, true},
        {100, true, true, true},      {100.01, true, true, false},
    };
    for (const auto &c : numbers) {
        number.setAsFloat(c.value);
        EXPECT_EQ(TestMoney(number), c.money) << c.value;
        EXPECT_EQ(TestMoneyNoZero(number), c.moneyNoZero) << c.value;
        EXPECT_EQ(TestTaxRate(number), c.taxRate) << c.value;
    }

    for (const auto &[value, passes] : {std::pair{-1, false}, {0, false}, {1, true}}) {
        whole.setAsInteger(value);
        EXPECT_EQ(TestID(whole), passes) << value;
    }
    whole.clear();
    // A null ID fails, so a cleared key field doesn't pass for a valid one.
    EXPECT_FALSE(TestID(whole));

    // Day 0 of the serial count is the first date to pass; the day before gives -1 and fails.
    day.setAsDate(QDate(1899, 12, 30));
    EXPECT_TRUE(TestDate(day));
    day.setAsDate(QDate(1899, 12, 29));
    EXPECT_FALSE(TestDate(day));
    day.setAsDate(QDate(2026, 12, 17));
    EXPECT_TRUE(TestDate(day));
    text.setValue(QStringLiteral("nije datum"));
    EXPECT_FALSE(TestDate(text)) << "a failed conversion fails";
}

} // namespace

// The cascades of a cached delete hang on the query's apply-time hook: a query whose hook other
// code already holds is refused when hooked, instead of losing the cascades without a word.
TEST_F(CustomDMTest, HookingAQueryWhoseApplyDeleteHookIsTakenIsRefused)
{
    pel::Query foreign;
    foreign.setObjectName(QStringLiteral("PartnerZQ"));
    // The handler does nothing; that the hook is taken at all is what counts.
    foreign.beforeApplyDelete = [](pel::Query &, const QVector<QVariant> &) {};
    EXPECT_THROW(dm->HookDataSet(foreign), pel::Error);
    // Hooking its own query again is harmless.
    EXPECT_NO_THROW(dm->HookDataSet(*dm->PartnerZQ));
}
