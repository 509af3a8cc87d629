// The dialogs of item entry: the input-price calculator, the product look-up popup, the
// price-change suggestion and the related-document dialog, driven offscreen over the database.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ItemFakes.h"
#include "ModalDialogs.h"
#include "TestDatabase.h"
#include "core/InputPriceCalculation.h"
#include "core/InvoiceDMUnit.h"
#include "core/PriceChangeSuggestion.h"
#include "core/ProductLookupLines.h"
#include "form/CalculateInputPriceUnit.h"
#include "form/PriceChangeSuggestionUnit.h"
#include "form/RelatedDocumentDialogUnit.h"
#include "form/SelectProductUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Query.h"

using namespace document;

namespace {

TEST(InputPriceArithmetic, DeductionsSecondUnitAndStimulation)
{
    InputPriceInput in;
    in.BasePrice = 100;
    in.InTax = 20;
    in.SecondUnit = true;
    in.SecondUnitName = QStringLiteral("kg");
    in.Coefficient = 10;
    in.SecondUnitPrice = 1.20;
    in.WaterText = QStringLiteral("5");
    // With the second unit on, the base price of 100 plays no part: 1.20 a kg times 10 is 12, less
    // 5% water is 11.40, and with 20% tax 13.68. The note quotes the unit price with tax, 1.20 *
    // 1.20 = 1.44, while NewPrice is without tax.
    InputPriceResult r = CalculateNewInputPrice(in);
    EXPECT_NEAR(r.NewPrice, 11.40, 1e-9);
    EXPECT_EQ(r.Note, QStringLiteral("10kgX1.44-5%voda"));
    EXPECT_DOUBLE_EQ(r.NewPriceVAT, 13.68);

    in.SecondUnit = false;
    in.WaterText = QStringLiteral("10");
    in.DryMatterText = QStringLiteral("10");
    // The deductions compound instead of adding up: 100 * 0.90 * 0.90 = 81, where a single
    // deduction of 20% would give 80.
    r = CalculateNewInputPrice(in);
    EXPECT_NEAR(r.NewPrice, 81, 1e-9);
    EXPECT_EQ(r.Note, QStringLiteral("-10%voda-10%suva materija"));
    // The note is built anew: the same deduction twice shows once.
    EXPECT_EQ(CalculateNewInputPrice(in).Note, r.Note);

    in.WaterText = QStringLiteral("x");
    in.DryMatterText = QStringLiteral("0");
    in.Stimulation = true;
    in.StimulationValue = 0.5;
    // Text that is no number and a plain 0 both count as no deduction and leave no trace in the
    // note. The stimulation goes onto the price without tax, 100 + 0.50, but the note shows it
    // with tax, 0.50 * 1.20 = 0.60.
    r = CalculateNewInputPrice(in);
    EXPECT_NEAR(r.NewPrice, 100.5, 1e-9);
    EXPECT_EQ(r.Note, QStringLiteral("+0.60stimulacija"));

    const QList<StimulationStep> steps{{100, 0.5, QStringLiteral("I")}, {500, 0.8, QStringLiteral("P")}};
    struct Case { double quantity; bool on; double value; };
    for (const Case &c : {Case{600, true, 0.8}, Case{100, true, 0.5}, Case{50, false, 0}}) {
        // Starting from -1 proves that the value is written even when the answer is false:
        // quantity 50 lies under the lowest step and comes back as 0. The limit is inclusive, so
        // exactly 100 already earns 0.5.
        double value = -1;
        EXPECT_EQ(StimulationFor(steps, c.quantity, value), c.on) << c.quantity;
        EXPECT_DOUBLE_EQ(value, c.value) << c.quantity;
    }
    double value = 0;
    // The type counts too: a list whose only step is of type P gives no stimulation, although 600
    // is well above 100. In the mixed list above the P step did supply its 0.8.
    EXPECT_FALSE(StimulationFor({{100, 0.5, QStringLiteral("P")}}, 600, value));
}

// The columns line up only if every line has a fixed width. Without a manufacturer's code the name
// starts at offset 25, the unit fills 74 to 77 and the price takes the last 12 characters, which
// makes 90.
TEST(ProductLookupLines, ColumnsCutAndPadded)
{
    TProductDesc p = itemProduct(7, QStringLiteral("Jabuka"));
    const QString plain = ProductLookupLine(p, LookupLayout::PatternOrCode, 0, {}, false);
    EXPECT_EQ(plain.size(), 90);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("8600007 : C7   ")));
    EXPECT_EQ(plain.mid(25, 6), QStringLiteral("Jabuka"));
    EXPECT_EQ(plain.mid(74, 4), QStringLiteral(" kom"));
    EXPECT_TRUE(plain.endsWith(QStringLiteral("       70,00")));

    // A warehouse other than 0 adds two right-aligned columns of 12 characters with three
    // decimals, the amount and then the free stock: 90 + 24 = 114.
    const QString stocked = ProductLookupLine(p, LookupLayout::PatternOrCode, 1, {12.5, 2}, false);
    EXPECT_EQ(stocked.size(), 114);
    EXPECT_TRUE(stocked.endsWith(QStringLiteral("      12,500       2,000")));

    p.Name = QString(80, QLatin1Char('N'));
    p.ManufCode = QStringLiteral("M-7");
    // With a manufacturer's code the first column widens to 34 characters and the name is left
    // with 40, so the unit still starts at 74 and the total stays 90. The 80 letters are enough to
    // overrun the name column.
    const QString manuf = ProductLookupLine(p, LookupLayout::PatternOrCode, 0, {}, false);
    EXPECT_EQ(manuf.size(), 90);
    EXPECT_EQ(manuf.left(34), QStringLiteral("8600007 : C7 : M-7   ").leftJustified(34));
    EXPECT_EQ(manuf.mid(34, 40), QString(40, QLatin1Char('N'))); // cut, not wrapped

    EXPECT_TRUE(ProductLookupLine(p, LookupLayout::PatternOrCode, 1, {}, true).startsWith(QStringLiteral("NEMA 8600007 : C7")));
    EXPECT_EQ(ProductLookupLine(p, LookupLayout::Barcode, 1, {}, false).size(), 90);
    p.ManufCode.clear();
    EXPECT_EQ(ProductLookupLine(p, LookupLayout::Barcode, 0, {}, false).left(18), QStringLiteral("C7   ").leftJustified(18));

    // Only an invoice with the free-stock rule marks products without free stock.
    const TProductDescArr list{itemProduct(1, QStringLiteral("A")), itemProduct(2, QStringLiteral("B"))};
    // Both products have an amount of 5, but the mark goes by the second number, the free stock: 0
    // marks product 1, while 3 leaves product 2 alone.
    const QHash<int, LookupStock> stock{{1, {5, 0}}, {2, {5, 3}}};
    const QStringList invoice = ProductLookupLines(list, LookupLayout::PatternOrCode, 1, stock, QStringLiteral("R"), true);
    EXPECT_TRUE(invoice.at(0).startsWith(QStringLiteral("NEMA")));
    EXPECT_FALSE(invoice.at(1).startsWith(QStringLiteral("NEMA")));
    EXPECT_FALSE(ProductLookupLines(list, LookupLayout::PatternOrCode, 1, stock, QStringLiteral("P"), true)
                     .at(0).startsWith(QStringLiteral("NEMA")));
}

// Fixture with a TInvoiceDM over emptied tables, a fake console that offers ItemModules, and
// scripted message boxes. A test sets the fakes, arms a handler with whenModal and only then calls
// the function that opens the dialog, because that call does not return until the dialog is
// closed.
class ItemDialogsTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        // The tests insert rows with fixed ids, such as warehouse 1 or exchange list 70, and count
        // what they get back, so leftovers would clash or add to the results.
        for (const char *t : {"document", "documentitem", "product", "productdetail", "productwarehouse", "productrebate",
                              "warehouse", "tax", "currency", "exchangelist", "currencyexchange", "partner", "ini",
                              "documentnumbercount"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("INSERT INTO tax (taxid, name, value, status) VALUES (1, 'Opšta', 20, 'primary')"));
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        dm = std::make_unique<TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        modules = pel::IntfPtr<ItemModules>(new ItemModules);
        console->modules.append(pel::query<IInterface>(modules));
        dm->SetConsole(console.get());
    }

    // The data module goes first, while the connection and the console it was given still exist.
    // Clearing the list then drops the console's reference to the modules.
    void TearDown() override
    {
        dm.reset();
        console->modules.clear();
        scope.reset();
    }

    // Inserts a document in warehouse 1 and opens it in the data module. The items are SQL value
    // rows in which # stands for the document's id, unknown until the insert: for document 12, (#,
    // 1, 1, ...) becomes (12, 1, 1, ...). An empty string gives a document without items.
    int openDocument(const QString &type, const QString &items, const QString &currency = QStringLiteral("RSD"))
    {
        db().exec(QStringLiteral("INSERT INTO document (documenttype, number, status, warehouseid, documentcurrency,"
                                 " exchangelistid, documentdate) VALUES ('%1', '1', 'p', 1, '%2', 70, '2025-03-01')")
                      .arg(type, currency));
        const int id = db().scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
        if (!items.isEmpty())
            db().exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price,"
                                     " price2, intax, taxvalue) VALUES ")
                      + QString(items).replace(QStringLiteral("#"), QString::number(id)));
        dm->OpenDocumentData(id);
        return id;
    }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    std::unique_ptr<TInvoiceDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<ItemModules> modules;
};

TEST_F(ItemDialogsTest, InputPriceCalculatorWritesOnlyOnOK)
{
    db().exec(QStringLiteral("INSERT INTO productdetail (productid, secondunitname, secondunitnamecoefficient,"
                             " secondunitnameprice) VALUES (1, 'kg', 10, 1.2), (2, 'kg', 10, NULL)"));
    db().exec(QStringLiteral("INSERT INTO productrebate (productid, quantity, rebate, rebatetype) VALUES"
                             " (1, 100, 0.5, 'I'), (1, 500, 0.8, 'I')"));
    openDocument(QStringLiteral("K"), QStringLiteral("(#, 1, 1, 'Pšenica', 600, 100, 0, 20, 20),"
                                                     " (#, 2, 2, 'Kukuruz', 1, 50, 0, 20, 20)"));
    pel::Query &item = *dm->DocumentItemZQ;
    item.first();

    // A changed price with VAT, then Cancel: the item keeps its price.
    whenModal<TCalculateInputPriceForm>([](TCalculateInputPriceForm &f) {
        // Setting the text moves no focus, so the exit handler has to be called by hand to
        // recalculate. It works back from the price with tax: 150 / 1.20 = 125,00.
        f.InputPriceVATEdit->setText(QStringLiteral("150"));
        f.InputPriceVATEditExit();
        EXPECT_EQ(f.NewPriceEdit->text(), QStringLiteral("125,00"));
        f.CancelButton->click();
    });
    CalculateInputPriceShow(*dm);
    EXPECT_EQ(item.state(), pel::DataSetState::Browse);
    EXPECT_DOUBLE_EQ(item.fieldByName(QStringLiteral("price")).asFloat(), 100);

    // OK without a change writes nothing.
    whenModal<TCalculateInputPriceForm>([](TCalculateInputPriceForm &f) { f.OKButton->click(); });
    CalculateInputPriceShow(*dm);
    EXPECT_EQ(item.state(), pel::DataSetState::Browse);

    // Second unit (which also switches the stimulation on), water: price and note into the item.
    whenModal<TCalculateInputPriceForm>([](TCalculateInputPriceForm &f) {
        // setChecked emits toggled but not clicked, so the form's reaction, filling in the second
        // unit and unlocking the coefficient, has to hang on a signal other than clicked.
        f.SecondUnitNameCB->setChecked(true);
        EXPECT_TRUE(f.StimulationCB->isChecked());
        EXPECT_FALSE(f.SecondUnitNameCoefficientEdit->isReadOnly());
        f.WaterEdit->setText(QStringLiteral("5"));
        f.SecondUnitNameCoefficientEditExit();
        f.OKButton->click();
    });
    CalculateInputPriceShow(*dm);
    // The new values sit in the row's edit buffer and are not yet posted. The price is 1.20 * 10 =
    // 12, less 5% = 11.40, plus 0.80 = 12.20: the stimulation is added after the deduction and is
    // not reduced by it. The note gives it with tax, 0.80 * 1.20 = 0.96.
    EXPECT_EQ(item.state(), pel::DataSetState::Edit);
    EXPECT_NEAR(item.fieldByName(QStringLiteral("price")).asFloat(), 12.20, 1e-9);
    EXPECT_EQ(item.fieldByName(QStringLiteral("note")).asString(), QStringLiteral("10kgX1.44-5%voda+0.96stimulacija"));
    item.cancel();

    // Without a second-unit price the switch does nothing and the coefficient stays read-only.
    item.setRecNo(2);
    whenModal<TCalculateInputPriceForm>([](TCalculateInputPriceForm &f) {
        f.SecondUnitNameCB->setChecked(true);
        EXPECT_TRUE(f.SecondUnitNameCoefficientEdit->isReadOnly());
        EXPECT_EQ(f.NewPriceEdit->text(), QStringLiteral("50,00"));
        f.CancelButton->click();
    });
    CalculateInputPriceShow(*dm);
}

// Follows the three ways to a product. The fake matches from the beginning of a key, so C2 hits
// one product while C1 hits both C1 and C12. A single hit by code is returned at once; several or
// none open the popup.
TEST_F(ItemDialogsTest, LookUpsByCodePatternAndBarcode)
{
    // Free stock is the amount less the reserved amount: 4 - 4 = 0 for Jabuka, which an invoice
    // cannot take, and 9 - 1 = 8 for Jagoda.
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, reservedamount) VALUES"
                             " (1, 1, 4, 4), (2, 1, 9, 1)"));
    modules->descs = {itemProduct(1, QStringLiteral("Jabuka")), itemProduct(2, QStringLiteral("Jagoda")),
                      itemProduct(12, QStringLiteral("Kruška"))};
    TProductDesc found;
    EXPECT_TRUE(ProductByCode(*dm, QStringLiteral("C2"), 1, found, 0, 300, QStringLiteral("R"), true));
    EXPECT_EQ(found.ProductID, 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Two codes match: the popup, without its search field; Escape chooses nothing.
    whenModal<TSelectProductForm>([](TSelectProductForm &f) {
        EXPECT_TRUE(f.BottomPanel->isHidden());
        EXPECT_EQ(f.Lines().size(), 2);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.ListBox, &esc);
    });
    found = {};
    EXPECT_FALSE(ProductByCode(*dm, QStringLiteral("C1"), 1, found, 0, 300, QStringLiteral("R"), true));
    whenModal<TSelectProductForm>([](TSelectProductForm &f) {
        EXPECT_TRUE(f.Lines().isEmpty());
        f.reject();
    });
    EXPECT_FALSE(ProductByCode(*dm, QStringLiteral("X"), 1, found, 0, 300, QStringLiteral("R"), true));

    // By pattern: in an invoice a product without free stock cannot be chosen; typing searches again.
    whenModal<TSelectProductForm>([](TSelectProductForm &f) {
        EXPECT_EQ(f.SearchNameEdit->text(), QStringLiteral("Ja"));
        ASSERT_EQ(f.Lines().size(), 2);
        EXPECT_TRUE(f.Lines().at(0).startsWith(QStringLiteral("NEMA")));
        EXPECT_EQ(f.Lines().at(0).size(), 114);
        // The marked line is refused and the popup stays open with Selected false, so the same
        // handler can go on to search again.
        f.ChooseSelected();
        EXPECT_FALSE(f.Selected);
        f.SearchNameEdit->setText(QStringLiteral("Jag"));
        // setText produces no key events, so the key release that a typing user would cause is
        // sent separately to start the new search. Only Jagoda begins with Jag, and Enter in the
        // search field then takes that single line.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
        QApplication::sendEvent(f.SearchNameEdit, &release);
        ASSERT_EQ(f.Lines().size(), 1);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(f.SearchNameEdit, &enter);
    });
    EXPECT_TRUE(ProductByPattern(*dm, QStringLiteral("Ja"), 1, found, 0, 300, QStringLiteral("R"), true));
    EXPECT_EQ(found.ProductID, 2);

    // A pattern that is no name but a barcode lists the barcode's product.
    whenModal<TSelectProductForm>([](TSelectProductForm &f) {
        ASSERT_EQ(f.Lines().size(), 1);
        EXPECT_FALSE(f.Lines().at(0).startsWith(QStringLiteral("NEMA"))); // an offer takes it
        f.ChooseSelected();
    });
    // No name begins with 8600012, so the search falls back to barcodes and finds product 12. That
    // product has no row in productwarehouse at all, which does not matter under type P.
    EXPECT_TRUE(ProductByPattern(*dm, QStringLiteral("8600012"), 1, found, 0, 300, QStringLiteral("P"), true));
    EXPECT_EQ(found.ProductID, 12);

    console->modules.clear();
    EXPECT_FALSE(ProductByBarCode(*dm, QStringLiteral("8600012"), found, 0, 300));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Modul \"Proizvodi\" nije pronađen."));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);
}

TEST_F(ItemDialogsTest, SuggestionMakesAnUnregisteredPriceChangePerWarehouseAndRegistersIt)
{
    // Only warehouses 3 and 5 qualify for the retail choice: 1 and 2 have price type v, and 4 has
    // type m but is not active.
    db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype, warehousecurrency, active) VALUES"
                             " (1, 'Izvor', 'v', 'RSD', 'y'), (2, 'Veleprodaja', 'v', 'RSD', 'y'),"
                             " (3, 'Radnja', 'm', 'RSD', 'y'), (4, 'Zatvorena', 'm', 'RSD', 'n'), (5, 'Butik', 'm', 'RSD', 'y')"));
    db().exec(QStringLiteral("INSERT INTO currency (code, status) VALUES ('RSD', 'primary'), ('EUR', 'standard')"));
    db().exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, fromdate) VALUES (70, '2025-03-01')"));
    db().exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount)"
                             " VALUES (70, 'EUR', 1, 'RSD', 117)"));
    db().exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount) VALUES (1, 3, 7), (2, 3, 2)"));
    modules->descs = {itemProduct(1, QStringLiteral("Jabuka")), itemProduct(2, QStringLiteral("Jagoda")),
                      itemProduct(3, QStringLiteral("Kruška"))};
    // An old price exists only for product 1 in warehouse 3. Other pairs come back from the fake
    // as 0, and product 3 is unknown to a look-up by id.
    modules->prices.insert({1, 3}, 1000);
    modules->missing = {3};
    // A receipt in euros: its new prices go into dinar price changes converted.
    openDocument(QStringLiteral("K"), QStringLiteral("(#, 1, 1, 'Jabuka', 1, 8, 10, 20, 20), (#, 2, 2, 'Jagoda', 1, 8, 20, 20, 20),"
                                                     " (#, 3, 3, 'Kruška', 1, 8, 30, 20, 20)"),
                 QStringLiteral("EUR"));
    // The unknown product is still among these three rows; it is left out later, when the
    // documents are made.
    const QList<SuggestionRow> rows = TPriceChangeSuggestion(*dm).ReadItems();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows.at(0).ProductRecommendedPrice, 10); // no recommended price of its own

    whenModal<TPriceChangeSuggestionForm>([](TPriceChangeSuggestionForm &f) {
        EXPECT_EQ(f.PriceChangeSuggestionCDS->recordCount(), 3);
        f.RetailsRB->setChecked(true);
        f.CreateButton->click();
        EXPECT_FALSE(f.CreateButton->isEnabled());
        EXPECT_EQ(f.Created.size(), 2);
        f.CloseButton->click();
    });
    PriceChangeSuggestionShow(*dm);
    EXPECT_FALSE(dm->SuggestionRunning);
    ASSERT_EQ(modules->registered.size(), 2);
    const pel::SqlRows docs = conn->select(QStringLiteral(
        "SELECT documentid, warehouseid, status, documenttype, direction, documentcurrency FROM document"
        " WHERE documenttype = 'N' ORDER BY warehouseid"));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs.value(0, 1).toInt(), 3);
    EXPECT_EQ(docs.value(1, 1).toInt(), 5);
    EXPECT_EQ(docs.value(0, 2).toString(), QStringLiteral("n")); // registering is left to the registration
    EXPECT_EQ(docs.value(0, 5).toString(), QStringLiteral("RSD"));
    EXPECT_EQ(modules->registered.first(), docs.value(0, 0).toInt());
    const pel::SqlRows its = conn->select(
        QStringLiteral("SELECT productid, quantity, price, price2, margin, marginetype, sort FROM documentitem"
                       " WHERE documentid = :id ORDER BY sort"),
        {{QStringLiteral("id"), docs.value(0, 0)}});
    ASSERT_EQ(its.size(), 2); // the product the product module does not know is left out
    // The quantity is the stock of warehouse 3, not the 1 on the receipt. The price is the old
    // one, 1000, and price2 the new one, 10 * 117 = 1170. The margin is the rise in percent, 170 /
    // 1000 = 17, with type P.
    EXPECT_DOUBLE_EQ(its.value(0, 1).toDouble(), 7);
    EXPECT_DOUBLE_EQ(its.value(0, 2).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(its.value(0, 3).toDouble(), 1170); // 10 EUR in dinars
    EXPECT_NEAR(its.value(0, 4).toDouble(), 17, 1e-6);
    EXPECT_EQ(its.value(0, 5).toString(), QStringLiteral("P"));
    EXPECT_EQ(its.value(1, 5).toString(), QStringLiteral("I")); // no old price: the difference
    // No percentage can be worked out from an old price of 0, so the margin holds the whole
    // difference, 20 * 117 - 0 = 2340.
    EXPECT_DOUBLE_EQ(its.value(1, 4).toDouble(), 2340);
    EXPECT_EQ(its.value(1, 6).toInt(), 2);

    // Without the document module nothing is made and nothing is said.
    modules->withDocuments = false;
    dialogs.clear();
    EXPECT_TRUE(TPriceChangeSuggestion(*dm).Create(rows, SuggestionWarehouses::All).isEmpty());
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// The result tells the caller what happened: 1 for opening the related document, 2 for an attempt
// to connect one, 3 for untying. The runs share one database, so the order matters: the untying at
// the end needs the link made before it.
TEST_F(ItemDialogsTest, RelatedDocumentDialogConnectsRefusesAndUnties)
{
    db().exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (5, 'Kupac')"));
    db().exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, partnerid, documentdate) VALUES"
                             " (1, 'R', '1/25', 5, '2025-03-01'), (2, 'Z', '7/25', 5, '2025-03-02'), (3, 'K', '3/25', 5, NULL)"));
    int related = 0;
    // Cancelled picker: the result still says a connection was tried.
    whenModal<TRelatedDocumentDialogForm>([](TRelatedDocumentDialogForm &f) {
        EXPECT_FALSE(f.OpenButton->isEnabled());
        f.AddButton->click();
        f.CloseButton->click();
    });
    EXPECT_EQ(OpenRelatedDocumentDialog(*dm, related, false, 1, QStringLiteral("R")), 2);

    modules->picked.DocumentID = 3;
    modules->picked.DocumentType = QStringLiteral("K");
    whenModal<TRelatedDocumentDialogForm>([](TRelatedDocumentDialogForm &f) {
        f.AddButton->click();
        EXPECT_TRUE(f.isVisible()); // refused: the dialog stays
        f.CloseButton->click();
    });
    OpenRelatedDocumentDialog(*dm, related, false, 1, QStringLiteral("R"));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Možete spojiti samo proknjiženi dokument istog tipa ili dokument Zaduženje."));

    modules->picked.DocumentID = 2;
    modules->picked.DocumentType = QStringLiteral("Z");
    // No button closes the dialog here: an accepted connection ends it by itself, with
    // relateddocumentid already written to document 1.
    whenModal<TRelatedDocumentDialogForm>([](TRelatedDocumentDialogForm &f) { f.AddButton->click(); });
    EXPECT_EQ(OpenRelatedDocumentDialog(*dm, related, false, 1, QStringLiteral("R")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT relateddocumentid FROM document WHERE documentid = 1")).toInt(), 2);

    related = 2;
    whenModal<TRelatedDocumentDialogForm>([](TRelatedDocumentDialogForm &f) {
        EXPECT_EQ(f.DocumentNumberE->text(), QStringLiteral("Z - 7/25"));
        EXPECT_EQ(f.DocumentDateE->text(), QStringLiteral("02.03.2025"));
        EXPECT_EQ(f.DocumentPartnerEdit->text(), QStringLiteral("Kupac"));
        EXPECT_FALSE(f.AddButton->isEnabled());
        f.OpenButton->click();
    });
    EXPECT_EQ(OpenRelatedDocumentDialog(*dm, related, true, 1, QStringLiteral("R")), 1);
    EXPECT_EQ(related, 2);

    // CancelButton cancels the connection, not the dialog: the link in document 1 goes back to
    // NULL and the result is 3.
    whenModal<TRelatedDocumentDialogForm>([](TRelatedDocumentDialogForm &f) { f.CancelButton->click(); });
    EXPECT_EQ(OpenRelatedDocumentDialog(*dm, related, true, 1, QStringLiteral("R")), 3);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT relateddocumentid FROM document WHERE documentid = 1")).isNull());
}

} // namespace
