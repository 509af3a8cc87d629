// The product card: its checks and their two orders, the save in one transaction, the
// categories kept by id, the stock recomputation from registered documents, the cash-register,
// picture and fixed-asset actions, and the alternatives and packaging forms it opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <unistd.h>

#include <iostream>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ModalDialogs.h"
#include "ProductFixture.h"

#include "core/CommonResourceStringUnit.h"
#include "forms/ValueListEditor.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "plugin/CurrencyIntf.h"

#include "AlterProductUnit.h"
#include "AttributeUnit.h"
#include "GetProductUnit.h"
#include "PWODescEditorUnit.h"
#include "ProductCardServices.h"
#include "ProductDetailUnit.h"
#include "ProductNavigatorUnit.h"
#include "ProductPackagingUnit.h"
#include "ProductResourceStrings.h"
#include "TaxUnit.h"

using namespace product;

namespace {

// The expected messages are written out in full here instead of being taken from the program's
// constants, so a changed wording fails the tests that compare them.
const QString kNameChars = QString::fromUtf8(
    "Znakovi \" ' \", \" \\ \" i \" : \" nisu dozvoljeni u nazivu proizvoda! Morate ove znakove iz naziva proizvoda.");
const QString kNameLock =
    QString::fromUtf8("Ime proizvoda je nepromenljivo jer je definisan PLU! Ne možete snimiti ovu promenu imena proizvoda.");
const QString kCodeRequired = QString::fromUtf8("Kod proizvoda je obavezan! Molimo definišite vrednost za polje Kod.");
const QString kInactiveStock =
    QString::fromUtf8("Ne možete deaktivirati ovaj proizvod, jer su količine u magacinima različite od nule.");
const QString kCategoryRequired =
    QString::fromUtf8("Kategorija proizvoda je obavezna! Molimo definišite najmanje jednu kategoriju proizvoda.");
const QString kMoreAttributes = QString::fromUtf8("Da li želite da dodate još atributa?");

// The documents module as the card's currency buttons see it: its picker answers with `code`.
class FakeCurrency : public TInterfacedObject, public ICurrency
{
public:
    // Answers for ICurrency itself and hands other interface ids to the base class. The card finds
    // the currency picker by asking the console's modules for this interface.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ICurrency::IID)
            return pel::provide<ICurrency>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // An empty code plays the cancelled picker: the result is false and Code is not touched, so
    // the card has to keep the currency it had.
    bool GetCurrency(QString &Code) override
    {
        if (code.isEmpty())
            return false;
        Code = code;
        return true;
    }
    bool GetDefaultCurrency(QString &) override { return false; }
    bool GetExchangeList(int &) override { return false; }
    bool GetCurrencyExchangeRate(int, const QString &, const QString &, double &) override { return false; }
    void ShowCurrencyExchangeRates(int) override {}

    QString code;
};

} // namespace

// Fixture that keeps one product card at a time over the shared list dm->ProductZQ. A test creates
// its rows, sets the options, calls open() and then works the card's public methods and widgets
// directly. Dialog answers are queued in `dialogs` before the call that asks for them, and results
// are read back from the database with value().
class ProductCardTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        // Rows left in these tables would change the stock sums, PLU searches and row counts that
        // the tests compare with exact numbers.
        for (const char *table : {"document", "documentitem", "productrebate", "productpackaging", "kasagroup",
                                  "kasatableitem", "productworkingoperation", "currency"})
            conn->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        conn->exec(QStringLiteral("INSERT INTO currency (code, status) VALUES ('RSD', 'primary')"));
        m_tax = addTax(QStringLiteral("Opšta"), 20, true);
        dm->SetDefaultTaxID(0);
    }

    // A product that passes the data module's rules, with the columns given.
    int product(const QString &name, QVariantMap values = {})
    {
        values.insert(QStringLiteral("name"), name);
        // A price the caller leaves out becomes 1, while one it gives is kept. The currencies and
        // the tax set below are different: they replace whatever the caller passed, so a test that
        // needs others has to change them through the card.
        for (const char *price : {"price", "inputprice", "supplyprice", "planprice"})
            if (!values.contains(QLatin1String(price)))
                values.insert(QLatin1String(price), 1);
        values.insert(QStringLiteral("pricecurrency"), QStringLiteral("RSD"));
        values.insert(QStringLiteral("inputpricecurrency"), QStringLiteral("RSD"));
        values.insert(QStringLiteral("taxid"), m_tax);
        return addProduct(values);
    }

    // Positions the list on the product (or on a new row) and opens the card over it.
    TProductDetailForm *open(int productId = -1)
    {
        pel::Query &q = *dm->ProductZQ;
        q.close();
        // Reuses the list's own statement and swaps the id in its condition, so the card sees the
        // same columns as in the program. With the default -1 the condition stays as it was, the
        // list opens empty, and append() supplies the row of a new product.
        q.setSql(dm->EmptyProductSQL().replace(QStringLiteral("p.productid = -1"),
                                               QStringLiteral("p.productid = %1").arg(productId)));
        q.open();
        if (productId < 0)
            q.append();
        // The old card goes before the new one is built, as both work on the same datasets.
        // Pointers returned by an earlier open() are dead from here on; m_card is a QPointer and
        // turns null by itself.
        if (m_card)
            delete m_card.data();
        m_card = new TProductDetailForm(*dm, nullptr);
        return m_card;
    }

    void TearDown() override
    {
        // A check often fails because the card refused something with a message, so the messages
        // collected during the test are printed with the failure.
        if (HasFailure())
            std::cerr << "messages: " << dialogs.messages().join(QStringLiteral(" | ")).toStdString() << "\n";
        // The order matters: the card uses the data module and goes first, then the data module
        // lets go of the console, then the console is released, and the base class takes down the
        // rest last. The null checks are needed because gtest calls TearDown even after a fatal
        // failure in SetUp.
        if (m_card)
            delete m_card.data();
        if (dm)
            dm->Console = nullptr;
        if (m_console)
            m_console->modules.clear();
        m_console.reset();
        ProductTest::TearDown();
    }

    // Acts as a user who types and leaves the edit. QLineEdit::setText emits neither textEdited
    // nor editingFinished, so both are sent by hand; tests that call setText alone leave the text
    // in the edit on purpose.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setText(text);
        Q_EMIT e->textEdited(text);
        Q_EMIT e->editingFinished();
    }

    // Adds a document with one item and returns the document's id. The quantity is given as a
    // positive number and `direction` carries the sign; status "p" marks a registered document. An
    // inWarehouse of 0 is stored as NULL, so the document has no receiving warehouse.
    int addDocument(const char *type, int direction, int warehouse, int inWarehouse, int product, double quantity,
                    const char *status = "p")
    {
        conn->exec(QStringLiteral("INSERT INTO document (documenttype, status, direction, warehouseid, inwarehouseid) VALUES "
                                  "(:t, :s, :d, :w, :i)"),
                   {{QStringLiteral("t"), QLatin1String(type)}, {QStringLiteral("s"), QLatin1String(status)},
                    {QStringLiteral("d"), direction}, {QStringLiteral("w"), warehouse},
                    {QStringLiteral("i"), inWarehouse > 0 ? QVariant(inWarehouse) : QVariant()}});
        // Read before the next INSERT, which would replace the connection's last id with that of
        // the item.
        const int doc = static_cast<int>(conn->lastInsertId());
        conn->exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, quantity) VALUES (:d, :p, :q)"),
                   {{QStringLiteral("d"), doc}, {QStringLiteral("p"), product}, {QStringLiteral("q"), quantity}});
        return doc;
    }

    // The three rebates are percentages. Zeros as defaults let tests that need just a name and an
    // id leave them out.
    int addCategory(const QString &name, int parent = 0, double web = 0, double b2b = 0, double max = 0)
    {
        conn->exec(QStringLiteral("INSERT INTO categorypr (name, parentid, webrebate, b2brebate, maxrebate) VALUES (:n, :p, "
                                  ":w, :b, :m)"),
                   {{QStringLiteral("n"), name}, {QStringLiteral("p"), parent}, {QStringLiteral("w"), web},
                    {QStringLiteral("b"), b2b}, {QStringLiteral("m"), max}});
        return static_cast<int>(conn->lastInsertId());
    }

    QVariant value(const QString &sql) { return conn->scalar(sql); }

    // Runs the search panel of an open product picker for a name and confirms the first row.
    static void pickByName(TGetProductForm &form, const QString &name)
    {
        // Clears what an earlier search left, apart from the warehouse, so the name alone decides.
        // The confirmation takes the current row, so the name should match a single product.
        for (const QString &key : form.FNavigator->SearchVLE->keys())
            if (key != QString::fromUtf8(SRC_WAREHOUSE))
                form.FNavigator->SearchVLE->setValue(key, QString());
        form.FNavigator->SearchVLE->setValue(QString::fromUtf8(SRC_NAME), name);
        form.FNavigator->FindButtonClick();
        form.OKButtonClick();
    }

    // A console with the card's print wizards recorded; the data module is detached again at the end.
    FakeConsole &console()
    {
        // Created on first use: a test that does not call this runs without the fake console, and
        // the currency test relies on that to see the message about the module not found.
        if (!m_console) {
            m_console = pel::IntfPtr<FakeConsole>(new FakeConsole);
            dm->Console = m_console.get();
        }
        return *m_console;
    }

    // A guarded pointer, because the card may be deleted elsewhere; open() and TearDown can then
    // test it for null instead of deleting it twice.
    QPointer<TProductDetailForm> m_card;
    pel::IntfPtr<FakeConsole> m_console;
    int m_tax = 0;
};

TEST(ProductCardRules, DepreciationNameAndRate)
{
    const struct
    {
        // The expected 34 is one less than the 35 calendar months from January 2024 to December
        // 2026, so subtracting month numbers would not pass. The rates agree with 1200 / (months +
        // 1): 1200 / 35 = 34.29 and 1200 / 12 = 100. Equal dates give 0 months, and there the rate
        // stops at 100.
        QDate start, end;
        int months;
        double percent;
    } cases[] = {
        {QDate(2024, 1, 1), QDate(2026, 12, 1), 34, 34.29},
        {QDate(2024, 1, 1), QDate(2024, 12, 1), 11, 100.00},
        {QDate(2026, 12, 1), QDate(2024, 1, 1), 34, 34.29}, // the order of the dates does not count
        {QDate(2024, 1, 1), QDate(2024, 1, 1), 0, 100.00},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DepreciationMonths(c.start, c.end), c.months) << c.start.toString().toStdString();
        EXPECT_DOUBLE_EQ(DepreciationPercent(c.start, c.end), c.percent);
    }
    EXPECT_EQ(FirstOfMonth(QDate(2024, 3, 17)), QDate(2024, 3, 1));

    // The last of the bad names has an en dash. The plain hyphen in the accepted name below is
    // allowed, as are the comma and the percent sign.
    for (const QString &bad : {QStringLiteral("a\\b"), QStringLiteral("O'Neil"), QStringLiteral("x:y"),
                               QString::fromUtf8("A – B")})
        EXPECT_TRUE(ProductNameHasForbiddenChars(bad)) << bad.toStdString();
    EXPECT_FALSE(ProductNameHasForbiddenChars(QStringLiteral("Mleko 1,5% - litra")));

    // With false the factor is 1 and the zero amounts are not divided. The other two calls put the
    // product's currency first on the first and then on the second side of the rate row; both must
    // give 117, as 117 / 1 is taken the right way round each time.
    EXPECT_DOUBLE_EQ(RatePriceFactor(false, "EUR", "", 0, 0), 1);
    EXPECT_DOUBLE_EQ(RatePriceFactor(true, "EUR", "EUR", 1, 117), 117);
    EXPECT_DOUBLE_EQ(RatePriceFactor(true, "EUR", "RSD", 117, 1), 117);
}

TEST_F(ProductCardTest, StockFromDocumentsMatchesTheStatementPerWarehouse)
{
    const int a = addWarehouse(QStringLiteral("A"));
    const int b = addWarehouse(QStringLiteral("B"));
    const int c = addWarehouse(QStringLiteral("C"));
    const int p = product(QStringLiteral("Mleko"));
    // Worked out by hand: A gets 10 - 3 - 2 = 5 and B gets 2 + 1.25 = 3.25. For C the transfer
    // counts once as incoming and once as outgoing, 7 - 7 = 0. The two rows of 50 would stand out
    // at once if the status or the type were ignored.
    addDocument("K", 1, a, 0, p, 10);
    addDocument("R", -1, a, 0, p, 3);
    addDocument("I", -1, a, b, p, 2);  // out of A, into B
    addDocument("I", -1, c, c, p, 7);  // a transfer within one warehouse
    addDocument("R", -1, a, 0, p, 50, "n"); // not registered
    addDocument("Z", 1, a, 0, p, 50);       // not a stock-moving type
    addDocument("V", 1, b, 0, p, 1.25);
    // The statement the card once ran for each warehouse is the reference.
    auto reference = [&](int w) {
        // Adds what came in, either by direction 1 or as the receiving side of an "I" document,
        // and subtracts what left the warehouse. The join yields a transfer between two warehouses
        // twice, once for each of them, which is why both sides see it.
        const QVariant v = conn->scalar(
            QStringLiteral("SELECT SUM(IF(d.direction = 1 OR (d.documenttype = 'I' AND d.inwarehouseid = w.warehouseid),"
                           "di.quantity,0)) - SUM(IF(d.direction = -1 AND (d.warehouseid = w.warehouseid),di.quantity,0)) "
                           "AS amount FROM documentitem AS di LEFT JOIN document AS d ON di.documentid = d.documentid LEFT "
                           "JOIN warehouse AS w ON ((d.warehouseid = w.warehouseid) OR (d.inwarehouseid = w.warehouseid)) "
                           "WHERE d.documenttype IN ('R','K','V','L','F','T','G','M','I','C','W') AND d.status = 'p' AND "
                           "di.productid = %1 AND w.warehouseid = %2")
                .arg(p)
                .arg(w));
        // SUM over no rows is NULL in SQL; for a warehouse without documents that has to read as
        // zero stock.
        return v.isNull() ? 0.0 : v.toDouble();
    };
    // One call covers the three warehouses. QHash::value gives 0 for a key that is not there, so a
    // warehouse left out of the result and one with zero stock compare equal.
    const QHash<int, double> stock = TProductCardService(*conn).RegisteredStock(p, {a, b, c});
    for (int w : {a, b, c})
        EXPECT_DOUBLE_EQ(stock.value(w), reference(w)) << w;
    EXPECT_DOUBLE_EQ(stock.value(a), 5);
    EXPECT_DOUBLE_EQ(stock.value(b), 3.25);
}

TEST_F(ProductCardTest, CardRewritesOnlyAmountsThatDifferFromTheDocuments)
{
    const int a = addWarehouse(QStringLiteral("A"));
    const int b = addWarehouse(QStringLiteral("B"));
    const int p = product(QStringLiteral("Mleko"));
    stock(p, a, 5, 1);
    stock(p, b, 5, 1);
    // Both stock rows say 5. The documents confirm that for A but give 4.99 for B, a difference of
    // one hundredth that must still be corrected.
    addDocument("K", 1, a, 0, p, 5);
    addDocument("K", 1, b, 0, p, 4.99);
    // Set before open(), because the amounts are compared while the card opens; the corrected row
    // is read right afterwards without any save.
    setOption("CheckProductAmounts", QStringLiteral("1"));
    TProductDetailForm *card = open(p);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT amount FROM productwarehouse WHERE warehouseid = %1").arg(b)).toDouble(), 4.99);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT amount FROM productwarehouse WHERE warehouseid = %1").arg(a)).toDouble(), 5);
    // The label already uses the corrected amounts, 5 + 4.99, and not the 10 that was stored
    // before.
    EXPECT_EQ(card->FreeAmountLabel->text(), QString::fromUtf8("Ukupna slobodna količina: 9.99"));
    // The correction is not an edit by the user, so it must not lead to a question about saving
    // when the card closes.
    EXPECT_FALSE(card->HasChanges());
}

TEST_F(ProductCardTest, NewProductNeedsACategoryAndSavesItUnderItsNewId)
{
    setOption("ProductCategoryRequired", QStringLiteral("1"));
    // Two namesakes: the one chosen is stored, not the first of that path.
    addCategory(QStringLiteral("Voće"));
    // The id of the second namesake is the one used below. A save that looked the category up
    // again by its name could store the first instead.
    const int second = addCategory(QStringLiteral("Voće"));
    TProductDetailForm *card = open();
    type(card->NameEdit, QStringLiteral("Jabuka"));
    // The refused save must leave no trace: the card still counts as new and the product table is
    // empty.
    EXPECT_FALSE(card->ApplyChanges());
    EXPECT_EQ(dialogs.messages().last(), kCategoryRequired);
    EXPECT_TRUE(card->IsNew());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), 0);

    // Puts the category into the list without going through the picker. The item carries its id in
    // UserRole, which is what gets stored, and CategoriesChanged has to be set by hand because no
    // command of the card did it.
    auto *item = new QListWidgetItem(QString::fromUtf8("Voće"), card->CategoryLB);
    item->setData(Qt::UserRole, second);
    card->CategoriesChanged = true;
    ASSERT_TRUE(card->ApplyChanges());
    // Once stored, the card switches from a new product to an existing one, and ProductID() must
    // return the id the database gave to the row.
    EXPECT_FALSE(card->IsNew());
    const int id = value(QStringLiteral("SELECT productid FROM product WHERE name = 'Jabuka'")).toInt();
    EXPECT_EQ(card->ProductID(), id);
    EXPECT_EQ(value(QStringLiteral("SELECT categoryprid FROM productcategorypr WHERE productid = %1").arg(id)).toInt(), second);
    EXPECT_FALSE(card->HasChanges());
}

TEST_F(ProductCardTest, ChecksRunInTheirOrderOnApplyAndOnClose)
{
    setOption("ProductNameUnchangeable", QStringLiteral("1"));
    setOption("ProductCodeRequired", QStringLiteral("1"));
    // The product breaks two rules at once: it has a PLU, which locks the name, and no code
    // although one is required. The message that appears therefore tells which check ran first.
    const int p = product(QStringLiteral("Kafa"), {{QStringLiteral("kasaplu"), 12}});
    TProductDetailForm *card = open(p);
    // Typed but not yet taken into the field: "Primeni" still sees the new name.
    card->NameEdit->setText(QStringLiteral("Kafa 2"));
    // Applying reports the locked name while the code is still empty, so here the name check comes
    // before the code check.
    EXPECT_FALSE(card->ApplyChanges());
    EXPECT_EQ(dialogs.messages().last(), kNameLock);

    // Closing with "Yes" asks for the code first, and the PLU name lock holds there too.
    type(card->NameEdit, QStringLiteral("Kafa 2"));
    // The answer to the question about saving must be waiting before done() is called, since
    // done() asks it.
    dialogs.answer(pel::mrYes);
    card->done(QDialog::Accepted);
    EXPECT_EQ(dialogs.messages().last(), kCodeRequired);
    // With a code entered, the next refusal on closing is the name lock. That shows closing runs
    // the same two checks in the reverse order.
    type(card->CodeEdit, QStringLiteral("K1"));
    dialogs.answer(pel::mrYes);
    card->done(QDialog::Accepted);
    EXPECT_EQ(dialogs.messages().last(), kNameLock);
    EXPECT_EQ(value(QStringLiteral("SELECT name FROM product WHERE productid = %1").arg(p)).toString(), QStringLiteral("Kafa"));

    // "Ka:fa" breaks the lock as well as the rule on characters, and the message about characters
    // is the one reported.
    type(card->NameEdit, QStringLiteral("Ka:fa"));
    EXPECT_FALSE(card->ApplyChanges());
    EXPECT_EQ(dialogs.messages().last(), kNameChars);
}

TEST_F(ProductCardTest, DeactivatingNeedsStockThatRoundsToZero)
{
    const int w = addWarehouse(QStringLiteral("A"));
    const struct
    {
        double amount;
        const char *type;
        bool saves;
    } cases[] = {{0.0000004, "r", true}, {0.001, "r", false}, {5, "u", true}};
    // Three separate decisions: 0.0000004 rounds to zero and may be deactivated, 0.001 does not
    // and is refused, and a product of type "u" is saved even with an amount of 5.
    for (const auto &c : cases) {
        const int p = product(QStringLiteral("P%1").arg(c.amount), {{QStringLiteral("type"), QLatin1String(c.type)}});
        stock(p, w, c.amount, 1);
        TProductDetailForm *card = open(p);
        card->ActiveCB->setChecked(false);
        EXPECT_EQ(card->ApplyChanges(), c.saves) << c.amount;
        if (!c.saves)
            EXPECT_EQ(dialogs.messages().last(), kInactiveStock);
        EXPECT_EQ(value(QStringLiteral("SELECT active FROM product WHERE productid = %1").arg(p)).toString(),
                  c.saves ? QStringLiteral("n") : QStringLiteral("y"));
        // After a refusal the card still holds the edit; cancelling drops it before the next round
        // opens another product over the same list.
        card->CustomCancel->trigger();
    }
}

TEST_F(ProductCardTest, AFailedSaveWritesNothingAndKeepsTheEdits)
{
    const int p = product(QStringLiteral("Sir"));
    // The trigger makes the server refuse the rebate row, so one part of the save fails while the
    // product's own change is valid. The old name in the table then proves that the change was
    // rolled back with it.
    conn->exec(QStringLiteral("CREATE TRIGGER productrebate_refuse BEFORE INSERT ON productrebate FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'odbijeno'"));
    TProductDetailForm *card = open(p);
    type(card->NameEdit, QStringLiteral("Sir gauda"));
    pel::Query &r = *dm->ProductRebateZQ;
    r.append();
    r.fieldByName(QStringLiteral("quantity")).setAsFloat(10);
    r.fieldByName(QStringLiteral("rebate")).setAsFloat(5);
    r.post();
    EXPECT_FALSE(card->ApplyChanges());
    EXPECT_TRUE(dialogs.messages().last().startsWith(QString::fromUtf8("Izmene nisu snimljene")));
    EXPECT_EQ(value(QStringLiteral("SELECT name FROM product WHERE productid = %1").arg(p)).toString(), QStringLiteral("Sir"));
    // The database keeps the old name but the card keeps the new one, so the user can try again
    // without typing it anew.
    EXPECT_EQ(card->NameEdit->text(), QStringLiteral("Sir gauda"));
    EXPECT_TRUE(card->HasChanges());

    // A new product is not left behind either.
    conn->exec(QStringLiteral("DROP TRIGGER productrebate_refuse"));
    // A category link needs the id of its product, so the product row has been inserted by the
    // time this trigger refuses. An unchanged count below shows that the insert was undone.
    conn->exec(QStringLiteral("CREATE TRIGGER productcategorypr_refuse BEFORE INSERT ON productcategorypr FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'odbijeno'"));
    card->CustomCancel->trigger();
    const int count = value(QStringLiteral("SELECT COUNT(*) FROM product")).toInt();
    TProductDetailForm *fresh = open();
    type(fresh->NameEdit, QStringLiteral("Novi"));
    auto *item = new QListWidgetItem(QStringLiteral("X"), fresh->CategoryLB);
    item->setData(Qt::UserRole, addCategory(QStringLiteral("X")));
    fresh->CategoriesChanged = true;
    EXPECT_FALSE(fresh->ApplyChanges());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), count);
    EXPECT_TRUE(fresh->IsNew());
    EXPECT_EQ(fresh->NameEdit->text(), QStringLiteral("Novi"));
    // With the obstacle gone, the same card saves without being filled in again. One product and
    // one link show that the failed attempt left nothing for the second one to duplicate.
    conn->exec(QStringLiteral("DROP TRIGGER productcategorypr_refuse"));
    ASSERT_TRUE(fresh->ApplyChanges());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM product WHERE name = 'Novi'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM productcategorypr")).toInt(), 1);
}

TEST_F(ProductCardTest, CashRegisterPluAndWarehouses)
{
    const int def = addWarehouse(QStringLiteral("Glavni"), true);
    const int p = product(QStringLiteral("Sok"), {{QStringLiteral("price"), 120.5}});
    // Uses up the numbers from 1 to 4000 except 704, 705 and 706. AutoPLU(true) still finds
    // nothing, so that gap lies outside the range it searches; AutoPLU(false) takes the lowest
    // free number, 704.
    for (int plu = 1; plu <= 4000; ++plu)
        if (plu < 704 || plu > 706)
            conn->exec(QStringLiteral("INSERT INTO product (name, kasaplu) VALUES ('X%1', %1)").arg(plu));
    TProductDetailForm *card = open(p);
    card->AutoPLU(true);
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8("Nema raspoloživog PLU-a. Morate osloboditi najmanje jedan PLU."));
    card->AutoPLU(false);
    EXPECT_EQ(card->KasaPLUEdit->text(), QStringLiteral("704"));
    // Saved here so that the product has its PLU in the database before the removal is tried.
    ASSERT_TRUE(card->ApplyChanges());

    // A product that is charged to a table must keep its PLU. The removal is refused while this
    // row exists and succeeds once it is deleted.
    conn->exec(QStringLiteral("INSERT INTO kasatableitem (productid) VALUES (%1)").arg(p));
    card->DeletePLU();
    EXPECT_EQ(dialogs.messages().last(),
              QString::fromUtf8("Ne možete promeniti PLU proizvoda jer je ovaj proizvod trenutno zadužen na stolovima!"));
    conn->exec(QStringLiteral("DELETE FROM kasatableitem"));
    card->DeletePLU();
    EXPECT_TRUE(card->KasaPLUEdit->text().isEmpty());

    // The new stock row takes the product's own price, 120.5. The second call finds the row
    // already there, says so and adds no other.
    card->AddToWarehouse(true);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Proizvod je dodat u podrazumevani magacin."));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT price FROM productwarehouse WHERE productid = %1 AND warehouseid = %2")
                               .arg(p)
                               .arg(def))
                         .toDouble(),
                     120.5);
    card->AddToWarehouse(true);
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8("Proizvod već postoji u podrazumevanom magacinu."));
    EXPECT_EQ(dm->ProductWarehouseZQ->recordCount(), 1);
}

TEST_F(ProductCardTest, PictureOlderNameIsShownAndClearedAndFileErrorsAreTold)
{
    QTemporaryDir images;
    // The folder is set before the card opens, because the picture is read while opening.
    pel::IniFile(iniPath()).writeString(QStringLiteral("Product"), QStringLiteral("ImageDir"), images.path());
    const int p = product(QStringLiteral("Slika"));
    // An unusual size, 4 by 3 pixels, lets the label's pixmap be recognised as this very file.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The picture lies under the older name, <id>_1.jpg. The card has to find it there, and
    // clearing must delete that file instead of looking just for <id>.jpg.
    ASSERT_TRUE(image.save(images.filePath(QStringLiteral("%1_1.jpg").arg(p)), "JPG"));
    TProductDetailForm *card = open(p);
    EXPECT_EQ(card->PictureLabel->pixmap().size(), QSize(4, 3));
    dialogs.answer(pel::mrYes);
    card->ClearPicture();
    EXPECT_FALSE(QFile::exists(images.filePath(QStringLiteral("%1_1.jpg").arg(p))));
    EXPECT_TRUE(card->PictureLabel->pixmap().isNull());

    // Loading always writes <id>.jpg; a file that cannot be copied is reported.
    const QString source = images.filePath(QStringLiteral("source.jpg"));
    ASSERT_TRUE(image.save(source, "JPG"));
    dialogs.answerFile(source);
    card->LoadPicture();
    EXPECT_TRUE(QFile::exists(images.filePath(QStringLiteral("%1.jpg").arg(p))));
    EXPECT_FALSE(card->PictureLabel->pixmap().isNull());
    // Choosing a file that does not exist makes the copy fail, which gives the error message
    // without touching any permissions.
    dialogs.answerFile(images.filePath(QStringLiteral("missing.jpg")));
    card->LoadPicture();
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("Slika nije kopirana")));

    // The scanned document opens with the desktop's program; a failure to open is told.
    QTemporaryDir scans;
    pel::IniFile(iniPath()).writeString(QStringLiteral("Product"), QStringLiteral("ScanDocDir"), scans.path());
    QStringList opened;
    // Replaces the call that would start a program: it records the path and returns false, which
    // is how a failure to open is reported to the card.
    card->OpenFileWithDesktop = [&](const QString &path) {
        opened << path;
        return false;
    };
    // The chosen file is a .jpg, yet the path passed on is p<id>.pdf in the scan folder: the name
    // comes from the product and not from the source.
    dialogs.answerFile(source);
    card->ScannedDocument();
    EXPECT_EQ(opened, QStringList{scans.filePath(QStringLiteral("p%1.pdf").arg(p))});
    EXPECT_TRUE(dialogs.messages().last().contains(QStringLiteral("ne može da se otvori")));
}

TEST_F(ProductCardTest, FixedAssetDatesAndCalculation)
{
    // The type decides which tabs are visible: "o" shows the one for fixed assets and hides the
    // one for working operations.
    const int p = product(QStringLiteral("Kombi"), {{QStringLiteral("type"), QStringLiteral("o")}});
    TProductDetailForm *card = open(p);
    EXPECT_TRUE(card->PageControl->isTabVisible(card->PageControl->indexOf(card->FixedAssetTS)));
    EXPECT_FALSE(card->PageControl->isTabVisible(card->PageControl->indexOf(card->WorkOperationsTS)));
    pel::Query &fa = *dm->FixedAssetZQ;
    // The groups carry 20 and 25 percent, both unlike the expected 34.29, so the result can come
    // from the dates alone. The dates are the ones from the rule table, 34 months.
    conn->exec(QStringLiteral("INSERT INTO depreciationgroup (percent) VALUES (20)"));
    const int group = static_cast<int>(conn->lastInsertId());
    conn->exec(QStringLiteral("INSERT INTO depreciationaccountinggroup (percent) VALUES (25)"));
    const int accounting = static_cast<int>(conn->lastInsertId());
    fa.append();
    fa.fieldByName(QStringLiteral("depreciationgroupid")).setValue(group);
    fa.fieldByName(QStringLiteral("depreciationaccountinggroupid")).setValue(accounting);
    fa.fieldByName(QStringLiteral("depreciationstartdate")).setAsDate(QDate(2024, 1, 1));
    fa.fieldByName(QStringLiteral("depreciationenddate")).setAsDate(QDate(2026, 12, 1));
    card->CalculateDepreciation();
    EXPECT_DOUBLE_EQ(fa.fieldByName(QStringLiteral("depreciationpercent")).asFloat(), 34.29);
    // The test itself does not post the appended row; a finished save must bring it into the table
    // along with the rest.
    ASSERT_TRUE(card->ApplyChanges());
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT depreciationpercent FROM fixedasset WHERE productid = %1").arg(p)).toDouble(),
                     34.29);
}

TEST_F(ProductCardTest, LoadFromCategoriesTakesTheHighestWebRebate)
{
    const int p = product(QStringLiteral("Hleb"), {{QStringLiteral("price"), 200}});
    // The expected figures come from category B: 200 less 15 percent is 170 for the web price, 200
    // less 2 percent is 196 for the b2b price, and 9 is the higher of the two maximum rebates.
    for (int c : {addCategory(QStringLiteral("A"), 0, 10, 1, 7), addCategory(QStringLiteral("B"), 0, 15, 2, 9)})
        conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (%1, %2)").arg(p).arg(c));
    TProductDetailForm *card = open(p);
    card->LoadFromCategories();
    // Read from the table without calling ApplyChanges: the command writes its result at once. The
    // last check shows that the open dataset has been brought up to date too.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT webprice FROM productdetail WHERE productid = %1").arg(p)).toDouble(), 170);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT b2bprice FROM productdetail WHERE productid = %1").arg(p)).toDouble(), 196);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT maxrebate FROM productdetail WHERE productid = %1").arg(p)).toDouble(), 9);
    EXPECT_DOUBLE_EQ(dm->ProductDetailZQ->fieldByName(QStringLiteral("webprice")).asFloat(), 170);
}

TEST_F(ProductCardTest, AlternativeGroups)
{
    const int a = product(QStringLiteral("A"));
    const int b = product(QStringLiteral("B"));
    const int c = product(QStringLiteral("C"));
    const int d = product(QStringLiteral("D"));
    TProductCardService s(*conn);
    const int g = s.AddToGroup(a, b); // neither grouped: a new group of both
    EXPECT_EQ(s.GroupID(a), g);
    EXPECT_EQ(s.GroupID(b), g);
    // Gives C a group with a known number, so joining an existing group can be told from starting
    // a new one.
    conn->exec(QStringLiteral("INSERT INTO productalter (groupid, productid) VALUES (7, %1)").arg(c));
    EXPECT_EQ(s.AddToGroup(d, c), 7); // into the chosen product's group
    // Removing a member touches that member alone. GroupID answers -1 for a product without a
    // group.
    s.RemoveFromGroup(a, g);
    EXPECT_EQ(s.GroupID(a), -1);
    EXPECT_EQ(s.GroupID(b), g); // the other member stays

    TAlterProductForm form(*dm, d);
    // The form does not look up the group itself here: GroupID has to be set first, and
    // OpenGroup() then reads its members, C and D.
    form.GroupID = s.GroupID(d);
    form.OpenGroup();
    EXPECT_EQ(form.AlterZQ->recordCount(), 2);
    // A product belongs to one group at most, so adding is switched off while it has one and
    // becomes available again after the removal.
    EXPECT_FALSE(form.AddGroup->isEnabled());
    form.RemoveGroupExecute();
    EXPECT_TRUE(form.AlterZQ->isEmpty());
    EXPECT_TRUE(form.AddGroup->isEnabled());
}

TEST_F(ProductCardTest, DescriptiveAttributeOffersTheValuesStoredForItsText)
{
    setOption("AttributeDesc", QStringLiteral("1"));
    const int p = product(QStringLiteral("Majica"));
    // Each entry is a piece of SQL with its quotes included, so the apostrophe in "Uku's" is
    // doubled. That value checks that the card's own query copes with an apostrophe in the
    // attribute's text.
    for (const char *row : {"'Boja', 'Plava'", "'Boja', 'Crvena'", "'Uku''s', 'Slatko'"})
        conn->exec(QStringLiteral("INSERT INTO productattribute (productid, prodattribute, prodattributevalue) VALUES (%1, %2)")
                       .arg(p)
                       .arg(QLatin1String(row)));
    TProductDetailForm *card = open(p);
    EXPECT_TRUE(card->PageControl->isTabVisible(card->PageControl->indexOf(card->AttributesDescTS)));
    EXPECT_FALSE(card->PageControl->isTabVisible(card->PageControl->indexOf(card->AttributesTS)));
    pel::Query &a = *dm->ProductAttributeZQ;
    // Makes the dataset stand on a row with the attribute, then asks the column's delegate for an
    // editor as the grid would. The choices depend on the current row, so the move has to come
    // first. The editor is owned by the unique_ptr and deleted on return.
    auto offered = [&](const QString &attribute) {
        EXPECT_TRUE(a.locate(QStringLiteral("prodattribute"), attribute));
        const int column = card->AttributeDescDBG->dataSetModel()->columnOfField(QStringLiteral("prodattributevalue"));
        QAbstractItemDelegate *delegate = card->AttributeDescDBG->itemDelegateForColumn(column);
        std::unique_ptr<QWidget> editor(delegate->createEditor(card, QStyleOptionViewItem(), QModelIndex()));
        auto *box = qobject_cast<QComboBox *>(editor.get());
        QStringList items;
        // If the editor is not a combo box the list stays empty, and the comparison fails instead
        // of the test crashing on a null pointer.
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    };
    // "Plava" was stored first, but the values are offered in alphabetical order.
    EXPECT_EQ(offered(QStringLiteral("Boja")), (QStringList{QStringLiteral("Crvena"), QStringLiteral("Plava")}));
    EXPECT_EQ(offered(QStringLiteral("Uku's")), QStringList{QStringLiteral("Slatko")});
}

TEST_F(ProductCardTest, PackagingIsAddedOnceAndSavedWithTheCard)
{
    const int beer = product(QStringLiteral("Pivo"));
    const int crate = product(QStringLiteral("Gajba"));
    TProductDetailForm *card = open(beer);
    int pickers = 0;
    int rowsAfterTwoAdds = -1;
    {
        // The watcher calls this for each dialog that opens while it lives. The packaging form
        // comes first, and its add command opens a picker, so the function is entered again before
        // the outer call is done; the casts tell the two apart.
        ModalDialogWatcher watcher([&](QDialog &d) {
            if (auto *picker = qobject_cast<TGetProductForm *>(&d)) {
                ++pickers;
                pickByName(*picker, QStringLiteral("Gajba"));
            } else if (auto *form = qobject_cast<TProductPackagingForm *>(&d)) {
                // The same packaging chosen twice is listed once.
                form->AddPackagingExecute();
                form->AddPackagingExecute();
                // Counted inside the form, while the rows are not yet saved. Two pickers must have
                // opened, so the second choice was really made and then dropped as a duplicate.
                rowsAfterTwoAdds = dm->ProductPackagingZQ->recordCount();
            }
        });
        card->Packaging();
    }
    EXPECT_EQ(pickers, 2);
    EXPECT_EQ(rowsAfterTwoAdds, 1);
    // The card saved the row under its own product although the picker moved the product list.
    const pel::SqlRows rows = conn->select(
        QStringLiteral("SELECT productid, packagingid, productamount, packagingamount FROM productpackaging"));
    ASSERT_EQ(rows.size(), 1);
    // Picking the crate moved the shared product list to another record. The row must still carry
    // the id of the beer, the product the card was opened for, and both amounts start at 1.
    EXPECT_EQ(rows.value(0, 0).toInt(), beer);
    EXPECT_EQ(rows.value(0, 1).toInt(), crate);
    EXPECT_DOUBLE_EQ(rows.value(0, 2).toDouble(), 1);
    EXPECT_DOUBLE_EQ(rows.value(0, 3).toDouble(), 1);
    EXPECT_TRUE(m_card.isNull() || !m_card->isVisible());
}

TEST_F(ProductCardTest, AttributeLoopFillsOneRowUpToFivePositions)
{
    const int p = product(QStringLiteral("Majica"));
    conn->exec(QStringLiteral("DELETE FROM attributepr"));
    // One attribute with one of its values, by text and by id: the texts are compared with what
    // the row shows, and the ids position the picker and check the saved columns.
    struct Choice
    {
        QString attribute, value;
        int attributeID = 0, valueID = 0;
    };
    QList<Choice> choices;
    for (const auto &[name, value] : {std::pair{"Boja", "Plava"}, std::pair{"Veličina", "XL"}}) {
        Choice c{QString::fromUtf8(name), QString::fromUtf8(value)};
        conn->exec(QStringLiteral("INSERT INTO attributepr (attribute, sort, required) VALUES (:a, 1, 'y')"),
                   {{QStringLiteral("a"), c.attribute}});
        c.attributeID = static_cast<int>(conn->lastInsertId());
        conn->exec(QStringLiteral("INSERT INTO attributeprvalue (attributeprid, attributevalue, sort) VALUES (:a, :v, 1)"),
                   {{QStringLiteral("a"), c.attributeID}, {QStringLiteral("v"), c.value}});
        c.valueID = static_cast<int>(conn->lastInsertId());
        choices << c;
    }
    TProductDetailForm *card = open(p);
    // Each picker in turn takes the next script entry: a choice's index, or -1 to cancel it.
    auto run = [&](QList<int> script) {
        ModalDialogWatcher watcher([&](QDialog &d) {
            auto *form = qobject_cast<TAttributeForm *>(&d);
            if (!form || script.isEmpty())
                return;
            const int i = script.takeFirst();
            if (i < 0)
                return; // left open: the watcher cancels it
            // The picker confirms whatever is current in the two lists, so both the attribute and
            // its value are located before the button is pressed.
            ASSERT_TRUE(dm->AttributePrZQ->locate(QStringLiteral("attributeprid"), choices[i].attributeID));
            ASSERT_TRUE(dm->AttributePrValueZQ->locate(QStringLiteral("attributeprvalueid"), choices[i].valueID));
            form->OKButtonClick();
        });
        card->AddAttributes();
        EXPECT_TRUE(script.isEmpty());
    };
    pel::Query &a = *dm->ProductAttributeZQ;
    // Writes position n as "attribute=value"; an unused position comes out as a bare "=".
    auto position = [&a](int n) {
        return a.fieldByName(QStringLiteral("attname%1").arg(n)).asString() + QLatin1Char('=')
               + a.fieldByName(QStringLiteral("attvalue%1").arg(n)).asString();
    };

    // A cancelled picker does not end the loop; "No" does.
    dialogs.answer(pel::mrYes);
    dialogs.answer(pel::mrYes);
    dialogs.answer(pel::mrNo);
    // The second picker is cancelled but is followed by the question all the same. It uses up no
    // position, so the third picker's choice lands in position 2 and not in 3.
    run({0, -1, 1});
    EXPECT_EQ(dialogs.messages(), (QStringList{kMoreAttributes, kMoreAttributes, kMoreAttributes}));
    ASSERT_EQ(a.recordCount(), 1);
    EXPECT_EQ(position(1), QStringLiteral("Boja=Plava"));
    EXPECT_EQ(position(2), QString::fromUtf8("Veličina=XL"));
    EXPECT_EQ(position(3), QStringLiteral("="));
    // The row's plain attribute and value fields repeat the first position, next to the numbered
    // fields.
    EXPECT_EQ(a.fieldByName(QStringLiteral("prodattribute")).asString(), QStringLiteral("Boja"));
    EXPECT_EQ(a.fieldByName(QStringLiteral("prodattributevalue")).asString(), QStringLiteral("Plava"));
    EXPECT_EQ(a.fieldByName(QStringLiteral("attributeprvalueid2")).asInteger(), choices[1].valueID);
    EXPECT_EQ(a.fieldByName(QStringLiteral("prodattrequired1")).asString(), QStringLiteral("y"));
    const QString firstBarcode = a.fieldByName(QStringLiteral("prodattbarcode")).asString();
    EXPECT_FALSE(firstBarcode.isEmpty());

    // Another "Dodaj" starts a new row; after the fifth position the loop stops with the error
    // and asks no more.
    dialogs.clear();
    // Four answers for five pickers are enough: after the fifth choice the error comes in place of
    // the question. A fifth question would show up as an extra message.
    for (int i = 0; i < 4; ++i)
        dialogs.answer(pel::mrYes);
    run({0, 1, 0, 1, 0});
    QStringList expected(4, kMoreAttributes);
    expected << QString::fromUtf8("Ne možete dodati atribut jer je već dostignut maksimalni broj atributa.");
    EXPECT_EQ(dialogs.messages(), expected);
    ASSERT_EQ(a.recordCount(), 2);
    EXPECT_EQ(position(5), QStringLiteral("Boja=Plava"));
    // Each new row gets a barcode of its own, as the barcode identifies the variant.
    EXPECT_NE(a.fieldByName(QStringLiteral("prodattbarcode")).asString(), firstBarcode);

    ASSERT_TRUE(card->ApplyChanges());
    // Both rows have "Boja" in position 1, which gives 2. The next query asks for position 5,
    // which just the second row filled, and gives 1.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM productattribute WHERE productid = %1 AND attributeprid1 = %2")
                        .arg(p)
                        .arg(choices[0].attributeID))
                  .toInt(),
              2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM productattribute WHERE attributeprvalueid5 = %1 AND "
                                   "attributeprvalueid2 = %2")
                        .arg(choices[0].valueID)
                        .arg(choices[1].valueID))
                  .toInt(),
              1);
}

TEST_F(ProductCardTest, WorkingOperationsMoveAndTakeTheirDescription)
{
    const int p = product(QStringLiteral("Sto"), {{QStringLiteral("type"), QStringLiteral("p")}});
    // Stores the operations A, B and C with sort 1, 2 and 3, so that their order can be read as a
    // string of letters.
    for (int i = 1; i <= 3; ++i)
        conn->exec(QStringLiteral("INSERT INTO productworkingoperation (productid, sort, description) VALUES (%1, %2, '%3')")
                       .arg(p)
                       .arg(i)
                       .arg(QChar(u'A' + i - 1)));
    TProductDetailForm *card = open(p);
    pel::Query &wo = *dm->ProductWorkingOperationZQ;
    // Reads the rows by index and does not move the current record. That matters because
    // MoveOperation acts on the current row, and the checks lie between its calls.
    auto order = [&wo] {
        QString result;
        const int d = wo.fieldByName(QStringLiteral("description")).index();
        for (int r = 0; r < wo.recordCount(); ++r)
            result += wo.valueAt(r, d).toString().left(1);
        return result;
    };
    // On the first row, moving up is off and moving down is on. A then goes down one place at a
    // time: ABC, BAC, BCA.
    wo.first();
    card->UpdateActions();
    EXPECT_FALSE(card->OperationUpAction->isEnabled());
    EXPECT_TRUE(card->OperationDownAction->isEnabled());
    card->MoveOperation(1);
    EXPECT_EQ(order(), QStringLiteral("BAC"));
    card->MoveOperation(1);
    EXPECT_EQ(order(), QStringLiteral("BCA"));
    // The moved row stays current: now the last, so it moves no further down.
    EXPECT_EQ(wo.fieldByName(QStringLiteral("description")).asString(), QStringLiteral("A"));
    EXPECT_FALSE(card->OperationDownAction->isEnabled());
    // Called directly although its action is disabled: the method itself has to stop at the end of
    // the list too.
    card->MoveOperation(1);
    EXPECT_EQ(order(), QStringLiteral("BCA"));

    // A double click on the description cell opens the editor with its text; "&U redu" takes the
    // new text, "&Otkaži" leaves it.
    const QModelIndex cell = card->WorkOperationDBG->model()->index(
        wo.recNo() - 1, card->WorkOperationDBG->dataSetModel()->columnOfField(QStringLiteral("description")));
    QString shown;
    whenModal<TPWODescEditorForm>([&](TPWODescEditorForm &editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Editor"));
        shown = editor.Memo->toPlainText();
        editor.Memo->setPlainText(QStringLiteral("A: rezanje\ni brušenje"));
        editor.OKButton->click();
    });
    Q_EMIT card->WorkOperationDBG->doubleClicked(cell);
    EXPECT_EQ(shown, QStringLiteral("A"));
    // The second editor is filled with another text and then cancelled; the description from the
    // first one has to survive.
    whenModal<TPWODescEditorForm>([](TPWODescEditorForm &editor) {
        editor.Memo->setPlainText(QStringLiteral("ne"));
        editor.CancelButton->click();
    });
    card->EditOperationDescription();
    EXPECT_EQ(wo.fieldByName(QStringLiteral("description")).asString(), QStringLiteral("A: rezanje\ni brušenje"));

    ASSERT_TRUE(card->ApplyChanges());
    // Reading the rows by their sort value shows that the moves were saved as new numbers, and not
    // just as the order in the grid. The line break in the description must come through as well.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(description ORDER BY sort SEPARATOR '|') FROM productworkingoperation "
                                   "WHERE productid = %1")
                        .arg(p))
                  .toString(),
              QStringLiteral("B|C|A: rezanje\ni brušenje"));
}

TEST_F(ProductCardTest, CurrencyTaxAndPriceByRate)
{
    setOption("ShowRatePrice", QStringLiteral("1"));
    setOption("ProductNameUnchangeable", QStringLiteral("1"));
    conn->exec(QStringLiteral("INSERT INTO exchangelist (listtype) VALUES ('Podraz. lista'), ('Druga')"));
    // The rate for USD stands in the list "Druga" alone, and the one for EUR in the default list.
    // A card that searched all lists would find a rate for USD, which the checks further down
    // would reveal.
    conn->exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount) VALUES "
                              "((SELECT exchangelistid FROM exchangelist WHERE listtype = 'Druga'), 'USD', 1, 'RSD', 100), "
                              "((SELECT exchangelistid FROM exchangelist WHERE listtype = 'Podraz. lista'), 'EUR', 1, 'RSD', 117.2)"));
    const int lower = addTax(QStringLiteral("Niža"), 10);
    // The PLU together with the option set above locks the tax as well as the name, which the last
    // part of the test needs.
    const int p = product(QStringLiteral("Kafa"), {{QStringLiteral("price"), 10}, {QStringLiteral("kasaplu"), 7}});

    TProductDetailForm *card = open(p);
    // The stored currency is RSD, the second currency of the default list's EUR row.
    EXPECT_FALSE(card->RatePriceEdit->isHidden());
    // 10 RSD divided by 117.2 is 0.085, shown as 0,09 with a decimal comma and two places.
    EXPECT_EQ(card->RatePriceEdit->text(), QStringLiteral("0,09"));

    // Without the documents module the currency cannot be chosen.
    card->ChooseCurrency(false);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Modul \"Dokumenti\" nije pronađen."));
    auto currency = pel::IntfPtr<FakeCurrency>(new FakeCurrency);
    // From here on the card finds the picker through the console. The test keeps its own pointer
    // so that it can change the answer between calls.
    console().modules.append(pel::query<IInterface>(pel::IntfPtr<ICurrency>(currency.get())));
    // The argument picks the field: false sets the currency of the price, true that of the input
    // price. The different codes show that the two are not mixed up.
    currency->code = QStringLiteral("EUR");
    card->ChooseCurrency(false);
    currency->code = QStringLiteral("USD");
    card->ChooseCurrency(true);
    currency->code.clear(); // the picker cancelled: nothing changes
    card->ChooseCurrency(false);
    EXPECT_EQ(card->PriceCurrencyEdit->text(), QStringLiteral("EUR"));
    EXPECT_EQ(card->InputPriceCurrencyEdit->text(), QStringLiteral("USD"));

    // The price by rate follows the price when its edit is left: EUR is the first currency of
    // its row, and a currency without a row in the default list keeps the price.
    type(card->PriceEdit, QStringLiteral("20"));
    EXPECT_EQ(card->RatePriceEdit->text(), QStringLiteral("2344,00"));
    currency->code = QStringLiteral("USD");
    card->ChooseCurrency(false);
    type(card->PriceEdit, QStringLiteral("20,5"));
    EXPECT_EQ(card->RatePriceEdit->text(), QStringLiteral("20,50"));
    currency->code = QStringLiteral("EUR");
    card->ChooseCurrency(false);

    // A product with a PLU keeps its tax while the name is locked; otherwise the picker's row is taken.
    const int tax = m_tax;
    int pickers = 0;
    // Confirms the lower tax through the form's own button handler and counts how often the form
    // is opened, so that the refusal can be shown to come before any picker.
    TTaxForm::ShowModal = [&](QDialog &d) {
        ++pickers;
        auto &form = static_cast<TTaxForm &>(d);
        EXPECT_TRUE(dm->TaxZQ->locate(QStringLiteral("taxid"), lower));
        form.OKButtonClick();
        return form.result();
    };
    card->ChooseTax();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Poreska stopa proizvoda je nepromenljiva jer je definisan PLU!"));
    EXPECT_EQ(pickers, 0);
    // Lifting the option is enough for the card that is already open: it reads the option when the
    // tax is chosen.
    setOption("ProductNameUnchangeable", QStringLiteral("0"));
    card->ChooseTax();
    // ShowModal is static and would outlast the test, and the lambda refers to local variables, so
    // a plain exec() is put back at once.
    TTaxForm::ShowModal = [](QDialog &d) { return d.exec(); };
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(card->TaxNameEdit->text(), QString::fromUtf8("Niža"));

    ASSERT_TRUE(card->ApplyChanges());
    const pel::SqlRows rows =
        conn->select(QStringLiteral("SELECT pricecurrency, inputpricecurrency, taxid, price FROM product WHERE productid = %1").arg(p));
    EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("EUR"));
    EXPECT_EQ(rows.value(0, 1).toString(), QStringLiteral("USD"));
    EXPECT_EQ(rows.value(0, 2).toInt(), lower);
    // Guards the check on the saved tax: if both taxes had the same id, that check would pass
    // without any change.
    EXPECT_NE(lower, tax);
    EXPECT_DOUBLE_EQ(rows.value(0, 3).toDouble(), 20.5);
}

TEST_F(ProductCardTest, PrintAndPriceLabelWizardParameters)
{
    const int w = addWarehouse(QStringLiteral("Glavni"), true);
    const int p = product(QStringLiteral("Pivo svetlo"));
    stock(p, w, 3, 100);
    FakeConsole &c = console();
    // A grid that was active before the card opened. Printing from the card uses the card's own
    // grid, and afterwards the console must have this one again.
    auto *previous = new QTableView(c.window);
    c.activeGrid = previous;
    TProductDetailForm *card = open(p);
    card->PageControl->setCurrentIndex(0);
    card->PrintWarehouses();
    card->PriceLabels();
    // The packaging form is built directly with the product's id and name and is not run as a
    // dialog; the name ends up in the title of the printout.
    TProductPackagingForm packaging(*dm, p, QStringLiteral("Pivo svetlo"));
    packaging.PrintExecute();
    // The calls are compared as a whole, in order: the wizard's name with its parameter string.
    // The ids of the product and the default warehouse are filled in, since the database hands
    // them out.
    const QList<QPair<QString, QString>> expected{
        {QString::fromUtf8("Štampanje tabele"), QString::fromUtf8("title:Opšte - Pivo svetlo")},
        {QStringLiteral("Lager proizvoda"),
         QStringLiteral("productids:%1;productquantities:1;documentnumber:Proizvod;warehouseid:%2").arg(p).arg(w)},
        {QString::fromUtf8("Štampanje tabele"), QString::fromUtf8("title:Ambalaža - Pivo svetlo;header:")},
    };
    EXPECT_EQ(c.wizardCalls, expected);
    EXPECT_EQ(c.activeGrid, previous) << "the console's grid is set back";
}

TEST(ProductFileFolders, BesideTheProgramOnlyWhereItMayWrite)
{
    // A temporary folder plays the program's folder: while it can be written, the files belong
    // beside the program.
    QTemporaryDir program;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(TProductDM::DefaultFileFolder(QStringLiteral("images"), program.path()), program.filePath(QStringLiteral("images")));
    // A folder that cannot be written (here: one that is gone) sends the files to the user's data folder.
    const QString gone = program.filePath(QStringLiteral("nema"));
    EXPECT_EQ(TProductDM::DefaultFileFolder(QStringLiteral("scanned"), gone), perUser + QStringLiteral("/scanned"));
    EXPECT_FALSE(perUser.isEmpty());
    // The system lets root write whatever the permission bits say, so a read-only folder proves
    // nothing there and this part is left out.
    if (::geteuid() != 0) {
        const QString locked = program.filePath(QStringLiteral("ro"));
        ASSERT_TRUE(QDir().mkdir(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(TProductDM::DefaultFileFolder(QStringLiteral("images"), locked), perUser + QStringLiteral("/images"));
        // Gives the write permission back before QTemporaryDir removes the folder with its
        // contents.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// Whatever the card could not save is asked about when it closes, and "Otkaži" leaves an edited
// fixed asset, like a stock row, to that question.
TEST_F(ProductCardTest, ClosingAsksAboutWhatWasNotSaved)
{
    // Saving without a category is refused under this option, which gives the first part a save
    // that fails for a reason the user can see.
    setOption("ProductCategoryRequired", QStringLiteral("1"));
    const QString prompt = QString::fromUtf8(CMN_SAVE_CHANGES_PROMT);
    const int p = product(QStringLiteral("Med"), {{QStringLiteral("type"), QStringLiteral("o")}});
    conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (%1, %2)")
                   .arg(p)
                   .arg(addCategory(QStringLiteral("Slatko"))));
    // Reads the stored links and not the card's list, so a removal that was made in the list alone
    // does not count.
    auto categories = [&] {
        return value(QStringLiteral("SELECT COUNT(*) FROM productcategorypr WHERE productid = %1").arg(p)).toInt();
    };

    // "&U redu" with the last category taken out: the save keeps the category, the close asks.
    TProductDetailForm *card = open(p);
    // Takes the only category out of the list. "&U redu" then runs into the required category, and
    // since the edit is still unsaved the close asks its question. Cancelling that must keep the
    // card open with its changes.
    card->CategoryLB->item(0)->setSelected(true);
    card->RemoveCategories();
    dialogs.answer(pel::mrCancel);
    card->CustomOK->trigger();
    EXPECT_EQ(dialogs.messages().mid(dialogs.messages().size() - 2), (QStringList{kCategoryRequired, prompt}));
    EXPECT_NE(card->result(), QDialog::Accepted);
    EXPECT_TRUE(card->HasChanges());
    EXPECT_EQ(categories(), 1);

    // "Otkaži" after an edit of the fixed asset only.
    card = open(p);
    dialogs.clear();
    // The edit is found by its object name, so renaming the widget breaks this line: findChild
    // would return null and type() would use it.
    type(card->findChild<QLineEdit *>(QStringLiteral("inventorynumberEdit")), QStringLiteral("INV-7"));
    dialogs.answer(pel::mrNo);
    card->CustomCancel->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{prompt});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM fixedasset WHERE productid = %1").arg(p)).toInt(), 0);

    // A price still in its edit when the card is closed is asked about and saved on "Yes".
    card = open(p);
    // The card is shown and the edit given the focus, because the case is about a text the user
    // has not left yet: setText alone sends no signal, and closing has to take the value over
    // itself.
    card->show();
    card->PriceEdit->setFocus();
    card->PriceEdit->setText(QStringLiteral("150"));
    dialogs.clear();
    dialogs.answer(pel::mrYes);
    // Closed as rejected, yet the answer "Yes" decides: the price is stored.
    card->done(QDialog::Rejected);
    EXPECT_EQ(dialogs.messages(), QStringList{prompt});
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT price FROM product WHERE productid = %1").arg(p)).toDouble(), 150);
}

// A new product's dependent lists follow it once stored: a reload finds its rows.
TEST_F(ProductCardTest, NewProductListsFollowItsNewId)
{
    TProductDetailForm *card = open();
    type(card->NameEdit, QStringLiteral("Čaj"));
    // Fills a field of the detail table while the product has no id yet; the save has to give both
    // rows the same new id.
    type(card->findChild<QLineEdit *>(QStringLiteral("modelDetail")), QStringLiteral("M1"));
    ASSERT_TRUE(card->ApplyChanges());
    const int id = card->ProductID();
    // Used here because it reads the detail dataset again. If that dataset still asked for the id
    // from before the save, it would come back empty and the model would be lost from view.
    card->LoadFromCategories();
    EXPECT_EQ(dm->ProductDetailZQ->recordCount(), 1);
    EXPECT_EQ(dm->ProductDetailZQ->fieldByName(QStringLiteral("model")).asString(), QStringLiteral("M1"));
    // A second save must change the row written by the first one; a count of 2 would mean that it
    // was inserted again.
    type(card->findChild<QLineEdit *>(QStringLiteral("modelDetail")), QStringLiteral("M2"));
    ASSERT_TRUE(card->ApplyChanges());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM productdetail WHERE productid = %1").arg(id)).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT model FROM productdetail WHERE productid = %1").arg(id)).toString(),
              QStringLiteral("M2"));
}

TEST_F(ProductCardTest, AddingToTheDefaultWarehouseNeedsOne)
{
    // A warehouse exists but is not the default one, so the command must refuse with its message
    // and not fall back to the only one there is.
    addWarehouse(QStringLiteral("Sporedni"));
    const int p = product(QStringLiteral("Brašno"));
    TProductDetailForm *card = open(p);
    card->AddToWarehouse(true);
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8("Podrazumevani magacin nije određen."));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM productwarehouse WHERE productid = %1").arg(p)).toInt(), 0);
}
