
/*
 * Checks deletes of a master row that must either take the dependent rows along or be refused with
 * nothing lost. The tests put rows in through the fixture's database helper, call the integrity
 * object, and then count what is left in the tables. The integrity object works through a pel
 * connection made from the fixture's own database connection, while statement counters on that
 * connection measure how many queries the work costs. Many counts cover a whole table, so they
 * rely on no other rows being there; several tests therefore end by deleting their surviving rows.
 */
#include <memory>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "core/RelationalIntegrityUnit.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

namespace {

using torvane::test::DatabaseTest;
using torvane::test::StatementCounter;

class RelationalIntegrityTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        conn = pel::Connection::fromDatabase(connection());
        // The integrity object gets a bare pointer to the connection, so conn has to be set first.
        ri = std::make_unique<TRelationalIntegrity>(conn.get(), BuiltInRelations());
    }

    // The default condition "1" is true for every row, so the count then covers the whole table.
    qlonglong count(const QString &table, const QString &where = QStringLiteral("1")) const
    {
        // Both texts go in with one arg call, so a percent mark inside the condition is not taken
        // for a placeholder. The condition enters the SQL as it stands, and callers have to pass
        // finished SQL.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toLongLong();
    }

    // Declared before ri because members are destroyed in reverse order: ri goes first, and its
    // pointer never outlives the connection.
    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<TRelationalIntegrity> ri;
};

// Pins the number of relations and the places of a few of them. Adding or removing one changes the
// size, and a shift in the order shows at rows 0, 32, 60 or the last, so a deliberate change of
// the table needs these numbers updated too.
TEST_F(RelationalIntegrityTest, TheBuiltInTableHas154Rows)
{
    const TRelations &r = BuiltInRelations();
    // An assertion that stops the test, because the at() calls below would be out of range on a
    // shorter list.
    ASSERT_EQ(r.size(), 154);
    EXPECT_EQ(r.first().MasterTable, QStringLiteral("document"));
    EXPECT_EQ(r.first().DetailTable, QStringLiteral("documentitem"));
    EXPECT_TRUE(r.first().Cascade);
    EXPECT_EQ(r.at(32).MasterTable, QStringLiteral("bankstatementitem"));
    EXPECT_EQ(r.at(32).DetailTable, QStringLiteral("vatitem"));
    EXPECT_EQ(r.at(60).DetailTable, QStringLiteral("mysql.user"));
    EXPECT_FALSE(r.last().MasterTable.isEmpty());
    EXPECT_EQ(r.last().DetailTable, QStringLiteral("spaemployeeproduct"));
}

// Follows a cascade over two levels, document to documentitem to documentitemattribute, next to
// the direct details documentcost and vatitem. A second document with its own item and attribute
// shows that the delete stays within the chosen key.
TEST_F(RelationalIntegrityTest, DocumentDeleteTakesItsDetailRowsAndTheirAttributes)
{
    const qlonglong doc = db().insert(QStringLiteral("document"), {{QStringLiteral("number"), QStringLiteral("1/1")}});
    const qlonglong other = db().insert(QStringLiteral("document"), {{QStringLiteral("number"), QStringLiteral("2/1")}});
    const qlonglong item1 = db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), doc}});
    const qlonglong item2 = db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), doc}});
    const qlonglong keep = db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), other}});
    // An attribute row that only its item refers to: it goes through the item's own relation.
    db().insert(QStringLiteral("documentitemattribute"), {{QStringLiteral("documentitemid"), item1}});
    db().insert(QStringLiteral("documentitemattribute"), {{QStringLiteral("documentitemid"), item2}});
    db().insert(QStringLiteral("documentitemattribute"), {{QStringLiteral("documentitemid"), keep}});
    db().insert(QStringLiteral("documentcost"), {{QStringLiteral("documentid"), doc}});
    db().insert(QStringLiteral("vatitem"), {{QStringLiteral("documentid"), doc}});

    ASSERT_TRUE(ri->DeleteWithRelations(QStringLiteral("document"), QStringLiteral("documentid"), doc));
    EXPECT_EQ(count(QStringLiteral("document"), QStringLiteral("documentid = %1").arg(doc)), 0);
    EXPECT_EQ(count(QStringLiteral("documentitem"), QStringLiteral("documentid = %1").arg(doc)), 0);
    // Three attributes went in, one for each item. Those of item1 and item2 go with the document,
    // and the one of keep stays: 3 - 2 = 1.
    EXPECT_EQ(count(QStringLiteral("documentitemattribute")), 1);
    EXPECT_EQ(count(QStringLiteral("documentcost")), 0);
    EXPECT_EQ(count(QStringLiteral("vatitem")), 0);
    EXPECT_EQ(count(QStringLiteral("documentitem"), QStringLiteral("documentitemid = %1").arg(keep)), 1);
    EXPECT_EQ(count(QStringLiteral("document"), QStringLiteral("documentid = %1").arg(other)), 1);
}

// CanDelete does more than answer: when it returns true, the cascading detail rows are already
// gone, as the counts show. The VAT rows hang on the item and not on the statement, so they are
// reached through the second level.
TEST_F(RelationalIntegrityTest, BankStatementDeleteTakesTheVatRecordsOfItsItems)
{
    const qlonglong statement = db().insert(QStringLiteral("bankstatement"), {{QStringLiteral("number"), QStringLiteral("7")}});
    const qlonglong item = db().insert(QStringLiteral("bankstatementitem"), {{QStringLiteral("bankstatementid"), statement}});
    db().insert(QStringLiteral("vatitem"), {{QStringLiteral("bankstatementitemid"), item}});
    db().insert(QStringLiteral("vatitem"), {{QStringLiteral("bankstatementitemid"), item}});

    ASSERT_TRUE(ri->CanDelete(QStringLiteral("bankstatement"), statement));
    EXPECT_EQ(count(QStringLiteral("bankstatementitem")), 0);
    EXPECT_EQ(count(QStringLiteral("vatitem")), 0);
}

// The document's partnerid blocks the delete. The contact would not block it, but it has to
// survive as well, so a refusal may leave no partial cascade behind.
TEST_F(RelationalIntegrityTest, ReferencedPartnerIsRefusedAndNothingIsDeleted)
{
    const qlonglong partner = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("Kupac")}});
    db().insert(QStringLiteral("partnercontact"), {{QStringLiteral("partnerid"), partner}});
    db().insert(QStringLiteral("document"), {{QStringLiteral("partnerid"), partner}});

    // An expectation and not an assertion, so that a failure here still reaches the deletes at the
    // end and leaves no rows for other tests.
    EXPECT_FALSE(ri->DeleteWithRelations(QStringLiteral("partner"), QStringLiteral("partnerid"), partner));
    EXPECT_EQ(count(QStringLiteral("partner")), 1);
    EXPECT_EQ(count(QStringLiteral("partnercontact")), 1);
    // The refused check leaves the connection outside any transaction.
    EXPECT_EQ(conn->transactionDepth(), 0);
    // The cleanup uses plain SQL, since the integrity object refuses this partner as long as the
    // document exists. Dependent rows go before the partner.
    db().exec(QStringLiteral("DELETE FROM document"));
    db().exec(QStringLiteral("DELETE FROM partnercontact"));
    db().exec(QStringLiteral("DELETE FROM partner"));
}

TEST_F(RelationalIntegrityTest, ARefusalBelowACascadeKeepsEverything)
{
    // The partner itself is not referenced, but its address is used by a document.
    const qlonglong partner = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("P")}});
    const qlonglong address = db().insert(QStringLiteral("partneraddress"), {{QStringLiteral("partnerid"), partner}});
    db().insert(QStringLiteral("partnercontact"), {{QStringLiteral("partnerid"), partner}});
    db().insert(QStringLiteral("document"), {{QStringLiteral("partneraddressid"), address}});

    // The refusal comes from one level down: the address belongs to the partner, and the document
    // points to the address through partneraddressid. Both the address and the contact must still
    // be there afterwards.
    EXPECT_FALSE(ri->CanDelete(QStringLiteral("partner"), partner));
    EXPECT_EQ(count(QStringLiteral("partneraddress")), 1);
    EXPECT_EQ(count(QStringLiteral("partnercontact")), 1);
    db().exec(QStringLiteral("DELETE FROM document"));
    db().exec(QStringLiteral("DELETE FROM partneraddress"));
    db().exec(QStringLiteral("DELETE FROM partnercontact"));
    db().exec(QStringLiteral("DELETE FROM partner"));
}

// The key column does not exist, so the delete of the document itself fails in the database. The
// item row must be back once the exception arrives, which needs the cascade and the master's
// delete to share one transaction.
TEST_F(RelationalIntegrityTest, AFailedMasterDeleteRollsTheCascadesBack)
{
    const qlonglong doc = db().insert(QStringLiteral("document"), {{QStringLiteral("number"), QStringLiteral("3/1")}});
    db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), doc}});
    EXPECT_THROW(ri->DeleteWithRelations(QStringLiteral("document"), QStringLiteral("nosuchcolumn"), doc), pel::DbError);
    EXPECT_EQ(count(QStringLiteral("documentitem"), QStringLiteral("documentid = %1").arg(doc)), 1);
    EXPECT_EQ(count(QStringLiteral("document"), QStringLiteral("documentid = %1").arg(doc)), 1);
    // The exception must not leave the transaction open, or later statements on this connection
    // would run inside it.
    EXPECT_EQ(conn->transactionDepth(), 0);
    db().exec(QStringLiteral("DELETE FROM documentitem"));
    db().exec(QStringLiteral("DELETE FROM document"));
}

// Builds the chain root, child, grandchild and then points root back to grandchild, which closes a
// ring. The ring needs a separate update, because the grandchild's key is not known when root is
// inserted. The walk has to remember the rows it has visited, or it would go round without end.
TEST_F(RelationalIntegrityTest, SelfReferencingCascadeWalksTheWholeTreeOnce)
{
    const qlonglong root = db().insert(QStringLiteral("precept"), {});
    const qlonglong child = db().insert(QStringLiteral("precept"), {{QStringLiteral("parentid"), root}});
    const qlonglong grandchild = db().insert(QStringLiteral("precept"), {{QStringLiteral("parentid"), child}});
    const qlonglong unrelated = db().insert(QStringLiteral("precept"), {});
    for (qlonglong p : {root, child, grandchild, unrelated})
        db().insert(QStringLiteral("preceptitem"), {{QStringLiteral("preceptid"), p}});
    // A cycle must not loop for ever.
    db().exec(QStringLiteral("UPDATE precept SET parentid = %1 WHERE preceptid = %2").arg(grandchild).arg(root));

    ASSERT_TRUE(ri->DeleteWithRelations(QStringLiteral("precept"), QStringLiteral("preceptid"), root));
    // Of four precepts the three in the ring go and the unrelated one stays; the same holds for
    // their four items, one for each precept.
    EXPECT_EQ(count(QStringLiteral("precept")), 1);
    EXPECT_EQ(count(QStringLiteral("preceptitem")), 1);
    EXPECT_EQ(count(QStringLiteral("preceptitem"), QStringLiteral("preceptid = %1").arg(unrelated)), 1);
    db().exec(QStringLiteral("DELETE FROM preceptitem"));
    db().exec(QStringLiteral("DELETE FROM precept"));
}

// Covers the cases with nothing to check: a null key, and relations whose detail table the
// database does not have. Both count as permission to delete.
TEST_F(RelationalIntegrityTest, NullKeyAndMissingTablesPass)
{
    StatementCounter counter(connection());
    EXPECT_TRUE(ri->CanDelete(QStringLiteral("document"), QVariant()));
    // A null key is answered before any SQL is sent, even before the table list is read.
    EXPECT_EQ(counter.count(), 0);

    // One relation merely checks and the other cascades, so both kinds meet a table that is
    // missing. A query on either table would fail in the database.
    TRelations custom = {{QStringLiteral("partner"), QStringLiteral("nosuchtable"), QStringLiteral("partnerid"),
                          QStringLiteral("partnerid"), false},
                         {QStringLiteral("partner"), QStringLiteral("othermissing"), QStringLiteral("partnerid"),
                          QStringLiteral("partnerid"), true}};
    // The relation list is a named variable declared earlier, so it outlives the object that is
    // given it.
    TRelationalIntegrity small(conn.get(), custom);
    EXPECT_TRUE(small.CanDelete(QStringLiteral("partner"), 5));
    // Tables qualified with another database are never listed.
    EXPECT_FALSE(ri->TableExists(QStringLiteral("mysql.user")));
    // Table names are compared without regard to case: "DocumentItem" finds documentitem.
    EXPECT_TRUE(ri->TableExists(QStringLiteral("DocumentItem")));
}

TEST_F(RelationalIntegrityTest, UnreferencedProductNeedsOneStatementPerRelation)
{
    const qlonglong product = db().insert(QStringLiteral("product"), {{QStringLiteral("name"), QStringLiteral("A")}});
    db().insert(QStringLiteral("productdetail"), {{QStringLiteral("productid"), product}});
    db().insert(QStringLiteral("productwarehouse"), {{QStringLiteral("productid"), product}});
    // Called before the counter exists, so that reading the table list does not count towards the
    // limit below.
    ri->TableExists(QStringLiteral("product")); // the table list is read once per connection

    // The limit is worked out from the relation table itself, so it follows when relations of
    // product are added or removed. With 10 such relations the delete may take at most 10 + 4 = 14
    // statements.
    int productRelations = 0;
    for (const TRelation &r : BuiltInRelations())
        if (r.MasterTable == QStringLiteral("product"))
            ++productRelations;

    StatementCounter counter(connection());
    ASSERT_TRUE(ri->DeleteWithRelations(QStringLiteral("product"), QStringLiteral("productid"), product));
    // One check or delete per relation, the financial check, the master's delete and the
    // transaction's begin and commit.
    EXPECT_LE(counter.count(), productRelations + 4);
    EXPECT_EQ(count(QStringLiteral("product")), 0);
    EXPECT_EQ(count(QStringLiteral("productdetail")), 0);
    EXPECT_EQ(count(QStringLiteral("productwarehouse")), 0);
}

// Asks for a known table, an unknown one and a known one in capitals, all for one statement. The
// miss matters most: a name that is not found must not cause the list to be read again.
TEST_F(RelationalIntegrityTest, TableListIsReadOncePerConnection)
{
    TRelationalIntegrity fresh(conn.get(), BuiltInRelations());
    StatementCounter counter(connection());
    EXPECT_TRUE(fresh.TableExists(QStringLiteral("document")));
    EXPECT_FALSE(fresh.TableExists(QStringLiteral("nosuch")));
    EXPECT_TRUE(fresh.TableExists(QStringLiteral("PRODUCT")));
    EXPECT_EQ(counter.count(), 1);
}

// A partner can also be held by bookings, with no partnerid column involved: a preceptitem carries
// the partner's key in foreignid, and its account says by its type which table that key belongs
// to.
TEST_F(RelationalIntegrityTest, FinancialCheck)
{
    const qlonglong partner = db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("F")}});
    EXPECT_TRUE(ri->CanDeleteFinancial(QStringLiteral("partner"), partner));
    const qlonglong account = db().insert(QStringLiteral("account"), {{QStringLiteral("type"), QStringLiteral("partner")}});
    db().insert(QStringLiteral("preceptitem"), {{QStringLiteral("accountid"), account}, {QStringLiteral("foreignid"), partner}});
    EXPECT_FALSE(ri->CanDeleteFinancial(QStringLiteral("partner"), partner));
    // The same number passes for product, because the account's type is "partner". Without the
    // type, equal keys of different tables would block each other.
    EXPECT_TRUE(ri->CanDeleteFinancial(QStringLiteral("product"), partner));
    // No other row in this test refers to the partner, so the refusal has to come from the
    // financial check inside DeleteWithRelations.
    EXPECT_FALSE(ri->DeleteWithRelations(QStringLiteral("partner"), QStringLiteral("partnerid"), partner));
    EXPECT_EQ(count(QStringLiteral("partner"), QStringLiteral("partnerid = %1").arg(partner)), 1);
    db().exec(QStringLiteral("DELETE FROM preceptitem"));
    db().exec(QStringLiteral("DELETE FROM account"));
    db().exec(QStringLiteral("DELETE FROM partner"));
}

TEST_F(RelationalIntegrityTest, TextKeysAreEscaped)
{
    // A currency is checked by its code; a quote in the value must not break the statement.
    db().insert(QStringLiteral("currency"), {{QStringLiteral("code"), QStringLiteral("O'K")}});
    // The document refers to the currency by its text code, so the key of this relation is a
    // string and needs quoting in the SQL.
    db().insert(QStringLiteral("document"), {{QStringLiteral("documentcurrency"), QStringLiteral("O'K")}});
    EXPECT_FALSE(ri->CanDelete(QStringLiteral("currency"), QStringLiteral("O'K")));
    // The value holds a backslash before the quote. Were the quote merely doubled, MySQL would let
    // the backslash take the first one and end the string at the second; 1=1 would then match the
    // document above and the answer would be false.
    EXPECT_TRUE(ri->CanDelete(QStringLiteral("currency"), QStringLiteral("X\\' OR 1=1 -- ")));
    db().exec(QStringLiteral("DELETE FROM document"));
    db().exec(QStringLiteral("DELETE FROM currency"));
}

} // namespace
