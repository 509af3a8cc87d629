// The data module over a real database: the field rules while a record is edited, the checks
// before it is stored, the closed period on every write and delete, and the record services.

#include "VATFixture.h"
#include "VATResourceStrings.h"
#include "core/CustomDMUnit.h"
#include "platform/Field.h"
#include "platform/Query.h"

using namespace vat;

// Runs the data module's record rules against the seeded database through its one query,
// VATItemZQ. Tests either edit a row field by field and read back what the module recomputed, or
// call a service such as CreateVATItem, FreeVATItem or CopyVATItem and then check the table with
// plain SQL. Refusals reach a test in two ways: a pel::Error carrying the message for a bad field,
// and a scripted dialog plus a false result or EAbort for the closed period. Setting order matters
// while a row is edited, because amounts react to the direction, category, document and rate
// already in it.
class VATDMTest : public VATTest
{
protected:
    pel::Query &q() { return *dm->VATItemZQ; }
    pel::Field &field(const char *name) { return q().fieldByName(QString::fromLatin1(name)); }
    // Opens the query with a descriptor of id -1 and appends a row, leaving it in insert state for
    // the caller to fill. Direction, category and document go in before any amount, since the
    // recalculation depends on them. The caller must post or cancel before starting another row.
    void newRecord(int direction, int extra = 1, const QString &document = {})
    {
        TVATDesc d;
        d.VATItemID = -1;
        dm->OpenDescRecords(d);
        q().append();
        field("direction").setValue(direction);
        field("vatextraid").setValue(extra);
        if (!document.isEmpty()) {
            field("documentid").setValue(1);
            field("document").setValue(document);
        }
    }
    // Turns a refused post into its message, so that an empty string means the row was stored.
    // After a refusal the row may still be in edit, and the caller has to cancel it.
    QString postError()
    {
        try {
            q().post();
        } catch (const pel::Error &e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(VATDMTest, AmountsFollowEachOtherWhileEdited)
{
    newRecord(1);
    field("vatrate").setValue(20);
    field("value").setValue(100);
    EXPECT_DOUBLE_EQ(field("vat").asFloat(), 20);
    // Editing the VAT works backwards to the base: 30 * 100 / 20 = 150.
    field("vat").setValue(30);
    EXPECT_DOUBLE_EQ(field("value").asFloat(), 150);
    EXPECT_DOUBLE_EQ(field("vat").asFloat(), 30);
    // The base is rounded to two decimals first and the VAT follows from it: 33.33 * 20 / 100 =
    // 6.666, kept as 6.67.
    field("value").setValue(33.333);
    EXPECT_DOUBLE_EQ(field("value").asFloat(), 33.33);
    EXPECT_DOUBLE_EQ(field("vat").asFloat(), 6.67);

    field("vatrate").setValue(0);
    // At rate 0 no base can be worked out from a VAT of 12, so both amounts end at 0.
    field("vat").setValue(12);
    EXPECT_DOUBLE_EQ(field("value").asFloat(), 0);
    EXPECT_DOUBLE_EQ(field("vat").asFloat(), 0);
    q().cancel();

    // The advance category carries VAT only.
    newRecord(1, 2);
    field("vatrate").setValue(20);
    field("value").setValue(100);
    field("vat").setValue(16.666);
    EXPECT_DOUBLE_EQ(field("value").asFloat(), 0);
    EXPECT_DOUBLE_EQ(field("vat").asFloat(), 16.67);
    q().cancel();

    // An output record of an input invoice keeps the VAT it was given.
    newRecord(1, 1, QStringLiteral("U-7"));
    // The VAT is entered before rate and base on purpose: an ordinary record would turn it into 20
    // once the base of 100 arrives, while here 19 must survive both later edits.
    field("vat").setValue(19);
    field("vatrate").setValue(20);
    field("value").setValue(100);
    EXPECT_DOUBLE_EQ(field("vat").asFloat(), 19);
    q().cancel();

    // Without the option nothing is recomputed.
    dm->AutoCalculateTax = false;
    newRecord(1);
    field("vatrate").setValue(20);
    field("value").setValue(100);
    EXPECT_TRUE(field("vat").isNull() || field("vat").asFloat() == 0);
    q().cancel();
}

TEST_F(VATDMTest, RecordChecksBeforeStoring)
{
    // A null error marks a combination that must be stored. The pairs show that the same type can
    // be valid for one direction and not for the other: IS passes with 1 and fails with -1. An
    // input record of type PS on R-5 passes once the document text carries the return word.
    const struct { int direction; const char *type; const char *document; const char *error; } cases[] = {
        {-1, "PS", "R-5", "Polje \"Tip\" ima neispravnu vrednost!"},
        {-1, "PS", "R-5 Povraćaj", nullptr},
        {1, "PB", "", "Polje \"Posebno\" ima neispravnu vrednost!"},
        {-1, "IS", "", "Polje \"Posebno\" ima neispravnu vrednost!"},
        {-1, "", "", "Vrednost polja \"Posebno\" se mora zadati!"},
        {1, "IS", "", nullptr},
    };
    for (const auto &c : cases) {
        newRecord(c.direction, 1, QString::fromUtf8(c.document));
        // An empty type leaves the field unset, which is how the fifth case reaches the message
        // for a missing value instead of the one for a wrong value.
        if (*c.type)
            field("vattype").setValue(QString::fromLatin1(c.type));
        field("vatrate").setValue(20);
        field("value").setValue(10);
        const QString error = postError();
        EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) : QString()) << c.direction << c.type << c.document;
        // A stored row is already back in browse state; a refused one has to be dropped before
        // newRecord appends the next.
        if (q().isEditing())
            q().cancel();
    }
    newRecord(1);
    field("vattype").setValue(QStringLiteral("PS"));
    // The type is valid for this direction, so the rate of 120 is what the check must stop at.
    field("vatrate").setValue(120);
    EXPECT_EQ(postError(), QStringLiteral("Polje \"Stopa\" ima neispravnu vrednost!"));
    q().cancel();
}

TEST_F(VATDMTest, DescriptorRecordsAreFoundAndMade)
{
    const int doc = document(QStringLiteral("R"), QStringLiteral("12"), QStringLiteral("2024-02-10"));
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 100, 20, doc);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 10, 50, 5, doc);
    const int other = record(1, QStringLiteral("PS"), QStringLiteral("2024-02-11"), 20, 10, 2);

    TVATDesc d;
    d.DocumentID = doc;
    // This id belongs to a record outside the document. Had it been used, the count below would be
    // 1 and not 2.
    d.VATItemID = other; // the document goes first
    EXPECT_EQ(dm->OpenDescRecords(d), 2);
    EXPECT_EQ(field("document").asString(), QStringLiteral("R-12"));

    // Created without a dialog; the category 0 stands for 1 and the VAT follows base and rate.
    TVATDesc n;
    n.DocumentID = doc;
    n.Document = QStringLiteral("R-12");
    n.Direction = 1;
    n.VATDate = QDate(2024, 2, 12);
    n.Value = 200;
    n.VATRate = 20;
    // Deliberately a cent off: 200 * 20 / 100 gives 40, and the stored row must show the computed
    // amount, not the one passed in.
    n.VAT = 39.99;
    n.VATType = QStringLiteral("PS");
    ASSERT_TRUE(dm->CreateVATItem(n));
    // The date picks out the new row, since the records made above lie on the 10th and 11th.
    const pel::SqlRows rows = conn().select(
        QStringLiteral("SELECT vatextraid, vat, value, vattype FROM vatitem WHERE vatdate = '2024-02-12'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, 0).toInt(), 1);
    EXPECT_DOUBLE_EQ(rows.value(0, 1).toDouble(), 40);
    EXPECT_EQ(rows.value(0, 3).toString(), QStringLiteral("PS"));

    // A record that fails its checks is not stored, and the query is left browsing.
    n.VATType = QStringLiteral("PB");
    // Caught by hand so that the message can be compared too; a call that returns normally is
    // reported as a failure.
    try {
        dm->CreateVATItem(n);
        ADD_FAILURE() << "an output record of type PB was stored";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Polje \"Posebno\" ima neispravnu vrednost!"));
    }
    EXPECT_FALSE(q().isEditing());
    // Two records of the document, the separate one and the one created above make 4; the refused
    // one adds nothing.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 4);
}

TEST_F(VATDMTest, ClosedPeriodHoldsForEveryRecordOfADocument)
{
    dm->StoreOptions(true, false, QDate(2024, 1, 31));
    EXPECT_EQ(dm->ChangeClosedPeriod, QDate(2024, 1, 31));
    const int doc = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2024-01-20"));
    // The builder writes to the table directly, which is how a record can be placed inside a
    // period that is already closed.
    record(1, QStringLiteral("PS"), QStringLiteral("2024-01-20"), 20, 100, 20, doc);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-05"), 20, 100, 20, doc);

    // The latest record lies after the closed period, the earliest in it: nothing goes.
    EXPECT_FALSE(dm->FreeVATItem(doc));
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_CLOSED_PERIOD_ERR)});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 2);

    TVATDesc d;
    d.Direction = 1;
    // The last closed day itself: the limit is inclusive, so a record dated 2024-01-31 is refused
    // with a false result and a dialog.
    d.VATDate = QDate(2024, 1, 31);
    d.VATType = QStringLiteral("PS");
    dialogs.clear();
    EXPECT_FALSE(dm->CreateVATItem(d));
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_CLOSED_PERIOD_ERR)});

    // The list's delete is held to it too.
    d = {};
    d.DocumentID = doc;
    dm->OpenDescRecords(d);
    // remove() acts on the current row, so the steps below depend on the January record coming
    // first and February second.
    ASSERT_EQ(field("vatdate").asDate(), QDate(2024, 1, 20));
    dialogs.clear();
    EXPECT_THROW(q().remove(), EAbort);
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_CLOSED_PERIOD_ERR)});
    q().next();
    // The answer is scripted ahead because remove() asks for confirmation on a record that may be
    // deleted.
    dialogs.answer(pel::mrYes);
    q().remove();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 1);

    // 2001-01-01 is no closed period; 2001-01-02 closes that day itself.
    dm->StoreOptions(true, false, QDate(2001, 1, 1));
    dialogs.clear();
    EXPECT_TRUE(dm->CheckClosedPeriod(QDate(1995, 5, 5)));
    dm->StoreOptions(true, false, QDate(2001, 1, 2));
    EXPECT_FALSE(dm->CheckClosedPeriod(QDate(2001, 1, 2)));
    EXPECT_TRUE(dm->CheckClosedPeriod(QDate(2001, 1, 3)));
    // A limit before 2001-01-01 reads back as 2001-01-01, meaning none. AutoCalculateTax is set to
    // true by hand first, so the false seen after LoadOptions must come from the stored options.
    dm->StoreOptions(false, true, QDate(2000, 6, 1));
    dm->AutoCalculateTax = true;
    dm->LoadOptions();
    EXPECT_FALSE(dm->AutoCalculateTax);
    EXPECT_TRUE(dm->NotPrintAdvance);
    EXPECT_EQ(dm->ChangeClosedPeriod, QDate(2001, 1, 1));
}

TEST_F(VATDMTest, FreeingRecordsWarnsOnceForSeveral)
{
    const int none = document(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2024-02-01"));
    // A document without records counts as freed: the result is true and no dialog appears.
    EXPECT_TRUE(dm->FreeVATItem(none));
    EXPECT_TRUE(dialogs.calls().isEmpty());

    const int doc = document(QStringLiteral("R"), QStringLiteral("2"), QStringLiteral("2024-02-01"));
    for (int i = 0; i < 3; ++i)
        record(1, QStringLiteral("PS"), QStringLiteral("2024-02-01"), 20, 10, 2, doc);
    const int kept = record(1, QStringLiteral("PS"), QStringLiteral("2024-02-01"), 20, 10, 2);
    EXPECT_TRUE(dm->FreeVATItem(doc));
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(AUTO_DEL_MULTI_VAT_WRN)});
    // The ids are joined into one text and read as a number. Two or more ids, such as 4,5, do not
    // convert and give 0, so equality proves that the unlinked record alone is left.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT GROUP_CONCAT(vatitemid) FROM vatitem")).toInt(), kept);
}

TEST_F(VATDMTest, LookUpsAndCopies)
{
    EXPECT_EQ(dm->GetVatExtraIDByName(QStringLiteral("Avans")), 2);
    EXPECT_EQ(dm->GetVatExtraIDByName(QStringLiteral("Nema")), -1);
    // Quotes in a name are compared as ordinary characters, so this text finds no category either.
    EXPECT_EQ(dm->GetVatExtraIDByName(QStringLiteral("' OR '1'='1")), -1);

    const int doc = document(QStringLiteral("R"), QStringLiteral("3"), QStringLiteral("2024-02-01"));
    const int id = record(1, QStringLiteral("PS"), QStringLiteral("2024-02-01"), 20, 100, 20, doc);
    // Each entry replaces one field of the copy and the rest is taken over. The amounts are not
    // recomputed: with the base at 0 the VAT stays 20.
    const int copy = dm->CopyVATItem(id, {QStringLiteral("direction=-1"), QStringLiteral("value=0")});
    ASSERT_GT(copy, id);
    const pel::SqlRows rows = conn().select(
        QStringLiteral("SELECT direction, value, vat, documentid FROM vatitem WHERE vatitemid = %1").arg(copy));
    EXPECT_EQ(rows.value(0, 0).toInt(), -1);
    EXPECT_DOUBLE_EQ(rows.value(0, 1).toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows.value(0, 2).toDouble(), 20);
    EXPECT_EQ(rows.value(0, 3).toInt(), doc);

    // The category setting leaves out documents holding such a product.
    db().exec(QStringLiteral("INSERT INTO documentitem (documentid, productid) VALUES (%1, 77)").arg(doc));
    db().exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (77, 5)"));
    // SetUp emptied the ini table, so no category is configured yet and the product in the
    // document makes no difference.
    EXPECT_FALSE(dm->SpecificCategoryInDocumentVAT(doc));
    setting(QStringLiteral("Document"), QStringLiteral("SpecificCategoryPrIDVAT"), QStringLiteral("5"));
    // The setting takes effect without another LoadOptions, so it is looked up when the question
    // is asked.
    EXPECT_TRUE(dm->SpecificCategoryInDocumentVAT(doc));
}
