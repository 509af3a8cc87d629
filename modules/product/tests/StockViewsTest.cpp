// The stock views over registered documents seeded here: the two cards, the stock-card lists,
// the turnover, the stock-state file and the lists opened from the warehouse form.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "ModalDialogs.h"
#include "PrintPreviewUnit.h"
#include "ProductFixture.h"
#include "StockViewForms.h"
#include "StockViews.h"
#include "StocksOverviewUnit.h"
#include <QHeaderView>
#include "WarehouseUnit.h"
#include "CategoryUnit.h"
#include "platform/MemTable.h"
#include "platform/DataSetModel.h"

using namespace product;

namespace {

// Seeds documents straight into the database and checks what the stock views make of them, first
// through the computing classes and then through the forms. SetUp empties the document tables and
// adds two warehouses and one product; doc() writes a document with its item and fin() the
// stock-card row that belongs to it. Quantities that follow documents need only doc(), while views
// with values also need fin(), which takes the id doc() returned. Form tests queue dialog answers
// and modal handlers before the click that opens the dialog, because the handler has to run during
// that click. Totals are small enough to be recomputed by hand from the seeded rows.
class StockViewsTest : public ProductTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the connection and the add helpers used below come
        // from it.
        ProductTest::SetUp();
        // Rows left in these tables would add to the sums, since the tests compare whole lists and
        // exact totals.
        for (const char *t : {"document", "documentitem", "docfinitem", "partner", "productattributewarehouse"})
            conn->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        A = addWarehouse(QStringLiteral("Glavni"), true);
        B = addWarehouse(QStringLiteral("Radnja"), false, QStringLiteral("m"));
        P = addProduct({{QStringLiteral("name"), QStringLiteral("Aspirin")}, {QStringLiteral("code"), QStringLiteral("A&1")}});
    }

    // A registered document with one item; returns the document id.
    int doc(char type, const QString &date, int direction, int warehouse, double quantity, int product = 0,
            int inWarehouse = 0, const QString &status = QStringLiteral("p"), const QString &partner = QStringLiteral("Dobavljač"))
    {
        // Direction carries the sign (1 in, -1 out) and the item quantity stays positive. The
        // number is counted up before use, so the first document of a test is 1 and the fifth, a
        // K, shows on the card as K-5. Without a target warehouse inwarehouseid is NULL, not 0.
        conn->exec(QStringLiteral("INSERT INTO document (documenttype, number, status, direction, documentdate, partnername,"
                                  " warehouseid, inwarehouseid) VALUES (:t, :n, :s, :d, :dt, :pn, :w, :iw)"),
                   {{QStringLiteral("t"), QString(QLatin1Char(type))},
                    {QStringLiteral("n"), QString::number(++m_number)},
                    {QStringLiteral("s"), status},
                    {QStringLiteral("d"), direction},
                    {QStringLiteral("dt"), date},
                    {QStringLiteral("pn"), partner},
                    {QStringLiteral("w"), warehouse},
                    {QStringLiteral("iw"), inWarehouse ? QVariant(inWarehouse) : QVariant()}});
        // Read before the item is inserted, because that insert would replace the last id with its
        // own.
        const int id = static_cast<int>(conn->lastInsertId());
        // A product of 0 stands for P, the product most tests work with.
        conn->exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, quantity) VALUES (:d, :p, :q)"),
                   {{QStringLiteral("d"), id}, {QStringLiteral("p"), product ? product : P}, {QStringLiteral("q"), quantity}});
        return id;
    }

    // One stock-card row for an existing document. Date and status stay with the document, so a
    // row counts in a period only through it. Quantities and amounts are passed as text, so that
    // 0.10 reaches the database as written and not as the nearest binary fraction.
    void fin(int document, int warehouse, const QString &in, const QString &out, const QString &debit,
             const QString &credit, int product = 0, const QString &price = QStringLiteral("0"))
    {
        conn->exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, inquantity, outquantity,"
                                  " debit, credit, price) VALUES (:d, :p, :w, :i, :o, :db, :cr, :pr)"),
                   {{QStringLiteral("d"), document},
                    {QStringLiteral("p"), product ? product : P},
                    {QStringLiteral("w"), warehouse},
                    {QStringLiteral("i"), in},
                    {QStringLiteral("o"), out},
                    {QStringLiteral("db"), debit},
                    {QStringLiteral("cr"), credit},
                    {QStringLiteral("pr"), price}});
    }

    // Flattens a card into one string per row, date, document, in/out=balance, so that a single
    // comparison checks content and order together. A receipt of 1 that brings the balance to 4
    // reads "2024-03-05 K-5 1/0=4".
    static QStringList describe(const TCardList &l)
    {
        QStringList out;
        // The two texts go in with one arg call; each later call fills the lowest marker left, so
        // the order of the calls decides which number lands where.
        for (const TCardRow &r : l.Rows)
            out << QStringLiteral("%1 %2 %3/%4=%5").arg(r.Date.toString(Qt::ISODate), r.Document).arg(r.In).arg(r.Out).arg(r.Balance);
        return out;
    }

    int A = 0, B = 0, P = 0;
    // Starts from 0 in each test, since the test framework builds a new fixture object per test;
    // the expected K-5 and R-4 rely on it.
    int m_number = 0;
};

TEST_F(StockViewsTest, WarehouseCardFoldsEarlierMovementsAndFollowsTransfers)
{
    const QDate start(2024, 3, 1), end(2024, 12, 31);
    TStockCards cards(*conn);
    // No movement at all: empty, totals 0.
    TCardList empty = cards.WarehouseCard(P, A, start, end);
    // With no movement there is not even an opening row, unlike the later case where movements
    // exist but none precede the start date.
    EXPECT_TRUE(empty.Rows.empty());
    EXPECT_EQ(empty.Balance, 0);

    doc('K', QStringLiteral("2024-01-10"), 1, A, 10);
    doc('R', QStringLiteral("2024-02-10"), -1, A, 4);
    // A transfer is a single document: direction -1 takes 3 from A, and the target warehouse B
    // receives the same 3 without a second document.
    doc('I', QStringLiteral("2024-02-20"), -1, A, 3, 0, B); // A -> B
    // Only movements before the start date: the opening row alone.
    EXPECT_EQ(describe(cards.WarehouseCard(P, A, start, end)), QStringList{QStringLiteral("2024-03-01 Prethodno stanje 3/0=3")});
    EXPECT_EQ(describe(cards.WarehouseCard(P, B, start, end)), QStringList{QStringLiteral("2024-03-01 Prethodno stanje 3/0=3")});

    // Same day: the input comes first whatever was entered first; an unregistered document and
    // one after the end date do not count.
    const int sale = doc('R', QStringLiteral("2024-03-05"), -1, A, 2);
    doc('K', QStringLiteral("2024-03-05"), 1, A, 1);
    // Status n leaves the document out; its 50 would otherwise turn the balance of 2 into -48.
    doc('R', QStringLiteral("2024-03-06"), -1, A, 50, 0, 0, QStringLiteral("n"));
    doc('R', QStringLiteral("2025-01-01"), -1, A, 50);
    const TCardList l = cards.WarehouseCard(P, A, start, end);
    EXPECT_EQ(describe(l), (QStringList{QStringLiteral("2024-03-01 Prethodno stanje 3/0=3"), QStringLiteral("2024-03-05 K-5 1/0=4"),
                                        QStringLiteral("2024-03-05 R-4 0/2=2")}));
    EXPECT_EQ(l.Rows.back().DocumentID, sale);
    EXPECT_EQ(l.Rows.back().Partner, QStringLiteral("Dobavljač"));
    // The opening 3 counts as input: 3 + 1 = 4 in, 2 out, balance 2.
    EXPECT_EQ(l.TotalIn, 4);
    EXPECT_EQ(l.TotalOut, 2);
    EXPECT_EQ(l.Balance, 2);

    // More out than in before the start: the difference in the output column.
    doc('R', QStringLiteral("2024-02-25"), -1, A, 10);
    EXPECT_EQ(describe(cards.WarehouseCard(P, A, start, end)).first(), QStringLiteral("2024-03-01 Prethodno stanje 0/7=-7"));
    // Only later movements: the opening row with zeros, then the movements.
    EXPECT_EQ(describe(cards.WarehouseCard(P, A, QDate(2024, 1, 1), end)).first(),
              QStringLiteral("2024-01-01 Prethodno stanje 0/0=0"));
}

TEST_F(StockViewsTest, StockCardOpeningRowRunningValueAndAverage)
{
    const int k1 = doc('K', QStringLiteral("2024-01-10"), 1, A, 10);
    const int r1 = doc('R', QStringLiteral("2024-02-10"), -1, A, 4);
    // The receipt brings in 10 worth 1000 and the sale takes out 4 worth 400. Both fall before the
    // start of March, so they appear only as the opening row.
    fin(k1, A, QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("0"), 0, QStringLiteral("100"));
    fin(r1, A, QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("400"), 0, QStringLiteral("100"));
    const int k2 = doc('K', QStringLiteral("2024-03-10"), 1, A, 3);
    // The receipt is worth 0.10 in total, not per piece; the unit price of 0.0333 is merely its
    // rounded third and must not be used to rebuild the value.
    fin(k2, A, QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0.10"), QStringLiteral("0"), 0, QStringLiteral("0.0333"));
    for (int i = 0; i < 3; ++i) {
        const int r = doc('R', QStringLiteral("2024-03-11"), -1, A, 1);
        // Each sale credits the full 0.10, so together they take out more value than the receipt
        // brought in: 600 + 0.10 - 0.30 = 599.80.
        fin(r, A, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.10"));
    }

    const TCardList l = TStockCards(*conn).StockCard(P, A, QDate(2024, 3, 1), QDate(2024, 12, 31));
    // The opening row, one receipt and three sales. The assertion stops the test here, since
    // front() and back() below need rows to exist.
    ASSERT_EQ(l.Rows.size(), 5u);
    const TCardRow &o = l.Rows.front();
    EXPECT_EQ(o.Document, QStringLiteral("Prethodno stanje"));
    // The opening debit is net: 1000 - 400 = 600 for the 6 pieces left, which gives the price 600
    // / 6 = 100.
    EXPECT_EQ(o.Debit, 600);
    EXPECT_EQ(o.Credit, 0);
    EXPECT_EQ(o.Value, 600);
    EXPECT_EQ(o.Balance, 6);
    EXPECT_EQ(o.Price, 100);
    // The opening row sums up several documents, so it points to none of them.
    EXPECT_EQ(o.DocumentID, 0);
    // Three sales of 0.10 after a receipt of 0.10: exactly 599.80 (no drift of binary sums).
    EXPECT_EQ(l.Rows.back().Value, 599.8);
    // Quantity returns to where it began, 6 + 3 - 3, while the value has moved.
    EXPECT_EQ(l.Rows.back().Balance, 6);
    // The average is the remaining value over the remaining quantity, not the mean of purchase
    // prices. A warehouse without stock-card rows gives 0 instead of a division by zero.
    EXPECT_NEAR(TStockCards(*conn).AveragePrice(P, A, QDate(2024, 12, 31)), 599.8 / 6, 1e-9);
    EXPECT_EQ(TStockCards(*conn).AveragePrice(P, B, QDate(2024, 12, 31)), 0);
}

TEST_F(StockViewsTest, StockCardListsPricesQuantitiesAndTurnover)
{
    const int Q = addProduct({{QStringLiteral("name"), QStringLiteral("Brufen")}, {QStringLiteral("code"), QStringLiteral("B1")}});
    const int Z = addProduct({{QStringLiteral("name"), QStringLiteral("Zero")}, {QStringLiteral("code"), QStringLiteral("Z1")}});
    for (int p : {P, Q, Z})
        stock(p, A, 0, 0);
    stock(Q, B, 0, 0);
    const int k = doc('K', QStringLiteral("2024-01-10"), 1, A, 3);
    fin(k, A, QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0"));
    // A quantity of 0.0000004 counts as nothing left: product Z is missing from both lists below
    // although it has a value of 1.
    fin(k, A, QStringLiteral("0.0000004"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), Z);
    const int r = doc('R', QStringLiteral("2024-02-10"), -1, A, 2, Q);
    fin(r, A, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("7.5"), Q);
    // The June receipt lies after the date of the price list but before the end of the year, so
    // only the quantity list sees it: 3 against 3 + 9 = 12.
    fin(doc('K', QStringLiteral("2024-06-10"), 1, A, 9), A, QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("90"),
        QStringLiteral("0"));

    TStockCardLists lists(*conn);
    const TStockPriceList prices = lists.StockPrices(A, QStringLiteral("2024-03-01"));
    ASSERT_EQ(prices.Rows.size(), 2u);
    EXPECT_EQ(prices.Rows[0].Name, QStringLiteral("Aspirin"));
    EXPECT_EQ(prices.Rows[0].Amount, 3);
    // 10 / 3 is shown as 3.33, but the value stays 10 and is not recomputed as 3 * 3.33 = 9.99.
    EXPECT_EQ(prices.Rows[0].Price, 3.33);
    EXPECT_EQ(prices.Rows[0].Value, 10);
    EXPECT_EQ(prices.Rows[1].Amount, -2); // sold below zero
    // The oversold product lowers the total: 10 - 7.5 = 2.5.
    EXPECT_EQ(prices.Total, 2.5);

    // Warehouse 0 takes the rows without narrowing them to one warehouse; the second row is the
    // product sold without a receipt, 0 - 2 = -2.
    const std::vector<TQuantityRow> all = lists.Quantities(0, QStringLiteral("2024-12-31"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].In, 12);
    EXPECT_EQ(all[0].Balance, 12);
    EXPECT_EQ(all[1].Balance, -2);
    // At the end of January only the first receipt exists, so the product sold in February is not
    // listed yet.
    EXPECT_EQ(lists.Quantities(A, QStringLiteral("2024-01-31")).size(), 1u);
    EXPECT_TRUE(lists.Quantities(-1, QStringLiteral("2024-12-31")).empty()); // the shop (B) has no stock-card rows

    // Turnover: 3 in before the period and nothing in it; the 2 sold and 2 returned cancel out.
    doc('K', QStringLiteral("2024-01-05"), 1, A, 2, Q);
    doc('I', QStringLiteral("2024-02-15"), -1, A, 1, 0, B);
    doc('R', QStringLiteral("2024-03-15"), -1, A, 1);
    doc('K', QStringLiteral("2024-03-16"), 1, A, 5, 0, 0, QStringLiteral("n")); // not registered
    // Created after the seeding, so that only the turnover's own statement is counted; the list
    // must come from a single statement however many warehouses it covers.
    torvane::test::StatementCounter counter(connection());
    const std::vector<TTurnoverRow> t = lists.Turnover(QStringLiteral("2024-03-01"), QStringLiteral("2024-05-31"), {}, true);
    EXPECT_EQ(counter.count(), 1);
    QStringList got;
    for (const TTurnoverRow &x : t)
        got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(x.WarehouseName, x.Name).arg(x.PrevBalance).arg(x.In).arg(x.Out).arg(x.Balance).arg(x.NewBalance);
    // For Glavni 3 received less 1 transferred gives 2 before the period, then 1 sold inside it:
    // change -1, new balance 1. Radnja holds the transferred piece. The June receipt is too late
    // and the one with status n does not count.
    EXPECT_EQ(got, (QStringList{QStringLiteral("Glavni Aspirin 2 0 1 -1 1"), QStringLiteral("Radnja Aspirin 1 0 0 0 1")}));
    EXPECT_EQ(lists.Turnover(QStringLiteral("2024-03-01"), QStringLiteral("2024-05-31"), QStringLiteral("Radnja"), true).size(), 1u);
}

TEST_F(StockViewsTest, RFZOFileIsByteExact)
{
    // Tablete is a child of Lekovi. The export below is asked for category 1 alone, and the
    // product in category 2 stays out: children do not follow their parent.
    conn->exec(QStringLiteral("INSERT INTO categorypr (categoryprid, parentid, name) VALUES (1, 0, 'Lekovi'), (2, 1, 'Tablete')"));
    const int Q = addProduct({{QStringLiteral("name"), QStringLiteral("Q")}, {QStringLiteral("code"), QStringLiteral("KOD-DUZI-OD-15-ZNAKOVA")}});
    const int S = addProduct({{QStringLiteral("name"), QStringLiteral("S")}, {QStringLiteral("code"), QStringLiteral("SUB")}});
    conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (:p, 1), (:q, 1), (:s, 2)"),
               {{QStringLiteral("p"), P}, {QStringLiteral("q"), Q}, {QStringLiteral("s"), S}});
    // Quotes, an ampersand and non-ASCII letters in one name, to check escaping and UTF-8
    // together.
    conn->exec(QStringLiteral("UPDATE warehouse SET organizationunit = 'Apoteka \"Đurđa\" & Žika' WHERE warehouseid = :w"),
               {{QStringLiteral("w"), A}});
    // Four cases in order: a quantity that rounds to 0.000 but is still written, an ordinary one,
    // a product outside the chosen category, and a quantity so small that its row is dropped.
    const std::vector<TRFZORow> rows{{Q, QStringLiteral("KOD-DUZI-OD-15-ZNAKOVA"), 0.0004},
                                     {P, QStringLiteral("A&1"), 12.5},
                                     {S, QStringLiteral("SUB"), 4},
                                     {P, QStringLiteral("A&1"), 0.0000001}};
    const QByteArray xml = GetRFZO(*conn, QStringLiteral("123<4"), RFZOOrganizationUnit(*conn, A), QStringLiteral("2024-01-31"),
                                   rows, {1});
    // Compared as a whole because the layout has no line breaks or spaces between elements.
    // Quantities have three decimals and a point, the code is written uncut even beyond 15
    // characters, and the rows keep the order they were passed in.
    EXPECT_EQ(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PregledStanjaZaliha><ZUStanjeZaliha><Partner>123&lt;4"
                                  "</Partner><OrganizacioneJedinice><OrganizacionaJedinica>Apoteka &quot;Đurđa&quot; &amp; Žika"
                                  "</OrganizacionaJedinica><Datumi><Datum Datum=\"2024-01-31\"><JKL>KOD-DUZI-OD-15-ZNAKOVA</JKL>"
                                  "<StanjeZaliha>0.000</StanjeZaliha><JKL>A&amp;1</JKL><StanjeZaliha>12.500</StanjeZaliha>"
                                  "</Datum></Datumi></OrganizacioneJedinice></ZUStanjeZaliha></PregledStanjaZaliha>")
                       .toUtf8());
    // Without a unit name the warehouse id is used; -1, which is no single warehouse, gives 1.
    EXPECT_EQ(RFZOOrganizationUnit(*conn, B), QString::number(B));
    EXPECT_EQ(RFZOOrganizationUnit(*conn, -1), QStringLiteral("1"));
    // With no rows the frame is still written in full, with an empty date.
    EXPECT_TRUE(GetRFZO(*conn, {}, QStringLiteral("1"), {}, {}, {1}).endsWith("<Datum Datum=\"\"></Datum></Datumi></OrganizacioneJedinice></ZUStanjeZaliha></PregledStanjaZaliha>"));
    EXPECT_EQ(RFZOFileName(QDateTime(QDate(2024, 1, 31), QTime(9, 30, 15)), QStringLiteral("12345678")),
              QStringLiteral("rfzo_20240131093015_12345678"));
}

TEST_F(StockViewsTest, QuantityFormExportsAndRefusesAChangedDate)
{
    conn->exec(QStringLiteral("INSERT INTO categorypr (categoryprid, parentid, name) VALUES (1, 0, 'Lekovi')"));
    conn->exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (:p, 1)"), {{QStringLiteral("p"), P}});
    // The company number from the settings becomes the Partner element of the exported file.
    conn->exec(QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ('CompanyInfo', 'Number', '555')"));
    stock(P, A, 5, 0);
    fin(doc('K', QStringLiteral("2024-01-10"), 1, A, 5), A, QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("50"),
        QStringLiteral("0"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stanje"));
    auto *form = new TInventoryQuantityForm(*dm, A, QStringLiteral("Glavni"));
    // Typed before Show, because the list is computed for the date in the field at that moment.
    form->ToDateEdit->setText(QStringLiteral("2024-02-01"));
    form->ShowButton->click();
    ASSERT_EQ(form->InventoryCDS->recordCount(), 1);
    // The field now differs from the date the rows were computed for. Exporting would stamp
    // February quantities with a March date, so the form shows a message and writes nothing.
    form->ToDateEdit->setText(QStringLiteral("2024-03-01"));
    dialogs.answer(pel::mrOk);
    form->ExportButton->click();
    // value(0) gives an empty string if no message came, so a missing dialog fails the check
    // instead of breaking off the run. Only the first 25 characters are compared.
    EXPECT_EQ(dialogs.messages().value(0).left(25), QStringLiteral("Datum je promenjen posle "));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".xml")));

    // Putting the shown date back is enough; the rows are still those of February and need no
    // second Show.
    form->ToDateEdit->setText(QStringLiteral("2024-02-01"));
    // The name is given without an extension; the export adds .xml, as the check below expects.
    dialogs.answerSaveFile(file, 1);
    // Export also asks for the categories. Everything is selected here, so the product in category
    // 1 passes the filter.
    whenModal<TCategoryForm>([](TCategoryForm &f) {
        f.CategorySelectAll->trigger();
        f.OKButton->click();
    });
    form->ExportButton->click();
    QFile out(file + QStringLiteral(".xml"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray text = out.readAll();
    EXPECT_TRUE(text.contains("<Partner>555</Partner><OrganizacioneJedinice><OrganizacionaJedinica>" +
                              QByteArray::number(A) + "</OrganizacionaJedinica><Datumi><Datum Datum=\"2024-02-01\">"
                              "<JKL>A&amp;1</JKL><StanjeZaliha>5.000</StanjeZaliha></Datum>"))
        << text.constData();
    form->CloseButton->click();
}

TEST_F(StockViewsTest, WarehouseFormOpensTheListsWithTheirRows)
{
    const int tax = addTax(QStringLiteral("PDV"), 20, true);
    const int S = addProduct({{QStringLiteral("name"), QStringLiteral("Usluga")}, {QStringLiteral("type"), QStringLiteral("u")}});
    const int Q = addProduct({{QStringLiteral("name"), QStringLiteral("Brufen")}, {QStringLiteral("taxid"), tax}});
    // Value 2 * 10 = 20 without a tax, next to 3 * 100 = 300 at 20 percent. Total 320, total with
    // VAT 300 * 1.2 = 360, where the untaxed 20 adds nothing.
    stock(P, A, 2, 10); // no tax: no value with VAT
    stock(Q, A, 3, 100);
    // The product of type u is a service: hidden at first and listed once the box is cleared,
    // which turns two rows into three.
    stock(S, A, 1, 5);
    stock(Q, B, 0.0004, 1);
    dm->WarehouseZQ->open();
    TWarehouseForm form(*dm);
    // The form works on the current row of the shared warehouse query, so the row has to be chosen
    // before the buttons are pressed; the name returns in a title below.
    ASSERT_TRUE(dm->WarehouseZQ->locate(QStringLiteral("name"), QStringLiteral("Glavni")));

    QStringList rows;
    QString total;
    // Values are copied out inside the handler, while the dialog is open, and compared after the
    // click has returned.
    whenModal<TInventoryForm>([&](TInventoryForm &f) {
        rows = names(*f.InventoryZQ);
        total = f.TotalLabel->text();
        f.ExcludeServicesCB->setChecked(false);
        f.ShowButton->click();
        rows << QString::number(f.InventoryZQ->recordCount());
        f.CloseButton->click();
    });
    form.StockButton->click();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Aspirin"), QStringLiteral("Brufen"), QStringLiteral("3")}));
    EXPECT_EQ(total, QStringLiteral("Ukupna vrednost: 320,00  Ukupna vrednost sa PDV-om: 360,00"));

    whenModal<TInventoryAllWarehousesForm>([&](TInventoryAllWarehousesForm &f) {
        rows = names(*f.InventoryZQ);
        f.ExcludeZeroCB->setChecked(false);
        f.ShowButton->click();
        rows << f.windowTitle();
        f.CloseButton->click();
    });
    // Entries are addressed by position, here 0 and below 3, so inserting or moving a menu entry
    // breaks these lines.
    form.StockAmountMenu->actions().at(0)->trigger();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Aspirin"), QStringLiteral("Brufen"),
                                 QStringLiteral("Zalihe (količine iz svih magacina)")}));

    QString title;
    whenModal<TInventoryQuantityForm>([&](TInventoryQuantityForm &f) {
        title = f.windowTitle();
        f.CloseButton->click();
    });
    form.StockAmountMenu->actions().at(3)->trigger();
    EXPECT_EQ(title, QStringLiteral("Zalihe (količine sa robnih kartica) - Glavni"));
    whenModal<TTurnoverAllWarehousesForm>([&](TTurnoverAllWarehousesForm &f) {
        title = f.windowTitle();
        f.CloseButton->click();
    });
    form.TurnoverButton->click();
    EXPECT_EQ(title, QStringLiteral("Promet (količine iz svih magacina)"));
    whenModal<TInventoryStockPriceForm>([&](TInventoryStockPriceForm &f) {
        title = f.TotalLabel->text();
        f.CloseButton->click();
    });
    form.StockCardButton->click();
    // No stock-card rows were seeded, only stock amounts, so the total by stock card is zero
    // although the warehouse holds goods.
    EXPECT_EQ(title, QStringLiteral("Ukupna vrednost: 0.00"));
}

TEST_F(StockViewsTest, CardFormsListTheCurrentProductAndWarehouse)
{
    stock(P, A, 0, 0);
    // Dated today because the forms are shown without setting a period first, and the one they
    // open with has to cover the receipt.
    const int k = doc('K', QDate::currentDate().toString(Qt::ISODate), 1, A, 4);
    fin(k, A, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0"), 0, QStringLiteral("2.5"));
    dm->ProductZQ->setSql(QStringLiteral("SELECT * FROM product"));
    dm->ProductZQ->open();
    // The query is written for product -1, which matches nothing until the id is replaced. The
    // replacement depends on that exact text; if it changes, the query stays empty and the
    // assertion below stops the test.
    dm->ProductWarehouseZQ->setSql(
        dm->ProductWarehouseZQ->sql().replace(QStringLiteral("pw.productid = -1"), QStringLiteral("pw.productid = %1").arg(P)));
    dm->ProductWarehouseZQ->open();
    ASSERT_FALSE(dm->ProductWarehouseZQ->isEmpty());
    QStringList seen;
    whenModal<TWareHistoryForm>([&](TWareHistoryForm &f) {
        f.ShowButton->click();
        // Two rows: the opening row with zeros and today's receipt of 4.
        seen << QString::number(f.CardCDS->recordCount()) << f.TotalInLabel->text() << f.BalanceLabel->text();
        // Month 13 cannot be parsed. One message appears and the card keeps its two rows instead
        // of being emptied.
        f.FromDateEdit->setText(QStringLiteral("2024-13-45"));
        dialogs.answer(pel::mrOk);
        f.ShowButton->click();
        seen << QString::number(f.CardCDS->recordCount());
        f.CloseButton->click();
    });
    OpenWareHistory(*dm);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2"), QStringLiteral("4,000"), QStringLiteral("4,000"), QStringLiteral("2")}));
    EXPECT_EQ(dialogs.messages().size(), 1);
    whenModal<TStockHistoryForm>([&](TStockHistoryForm &f) {
        // Read before Show: the average price is there as soon as the form opens, 10 / 4 = 2.50.
        seen = QStringList{f.AveragePriceLabel->text()};
        f.ShowButton->click();
        f.CardCDS->last();
        // In this form the balance field carries the value, 10.00, not the quantity of 4.
        seen << f.CardCDS->fieldByName(QStringLiteral("balance")).displayText();
        // The stock-card report over the card's rows.
        whenModal<TPrintPreviewForm>([&](TPrintPreviewForm &p) {
            seen << QString::number(p.pageCount());
            p.reject();
        });
        f.PrintButton->click();
        f.CloseButton->click();
    });
    OpenStockHistory(*dm);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2,50"), QStringLiteral("10,00"), QStringLiteral("1")}));
}

} // namespace

namespace {

TEST_F(StockViewsTest, StocksOverviewGroupsStockSalesAndSuppliers)
{
    // Warehouse U is left out of every group on purpose: its sales must reach the totals without
    // appearing in a column.
    const int C = addWarehouse(QStringLiteral("Radnja 2"), false, QStringLiteral("m"));
    const int R = addWarehouse(QStringLiteral("Rezervacije"));
    const int U = addWarehouse(QStringLiteral("Van mape"));
    TStocksOverviewConfig config;
    config.RetailWarehouses = {B, C};
    config.Groups[0] = {A};
    config.Groups[1] = {B, C};
    config.ReservationWarehouses = {R};
    const int Q = addProduct({{QStringLiteral("name"), QStringLiteral("Brufen")}, {QStringLiteral("code"), QStringLiteral("B1")}});
    const int N = addProduct({{QStringLiteral("name"), QStringLiteral("Nula")}, {QStringLiteral("code"), QStringLiteral("N1")}});
    stock(P, B, 2, 0);
    stock(P, C, 3, 0);
    stock(P, A, 4, 0);
    // Inserted directly because the reservation columns are needed too. Reserved is expected as 3
    // + 7: 1 + 2 already marked, plus the 10 - 3 = 7 that remain in the reservation warehouse.
    conn->exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, reservedamount, reversedamount,"
                              " orderedamount) VALUES (:p, :w, 10, 1, 2, 6)"),
               {{QStringLiteral("p"), Q}, {QStringLiteral("w"), R}});
    stock(N, A, 0, 0);
    const QDate today(2024, 6, 30);
    conn->exec(QStringLiteral("INSERT INTO partner (name) VALUES ('Stari'), ('Novi')"));
    const int first = doc('K', QStringLiteral("2024-06-01"), 1, A, 5);
    // doc() fills only the partner's name. The supplier shown is found through partnerid, so it
    // has to be set here, and "Stari" replaces the default name in the result.
    conn->exec(QStringLiteral("UPDATE document SET partnerid = (SELECT partnerid FROM partner WHERE name = 'Stari') WHERE documentid = :d"),
               {{QStringLiteral("d"), first}});
    const int excluded = doc('K', QStringLiteral("2024-06-20"), 1, A, 5);
    // Were this later receipt counted, the goods would be 10 days old instead of 29.
    config.ExcludedDocuments = {excluded};
    doc('G', QStringLiteral("2024-06-25"), 1, A, 5, Q);
    doc('R', QStringLiteral("2024-06-10"), -1, B, 1.5);
    doc('R', QStringLiteral("2024-06-26"), -1, U, 2);
    doc('M', QStringLiteral("2024-06-27"), -1, A, 1);
    doc('R', QStringLiteral("2024-06-28"), -1, B, 100, 0, 0, QStringLiteral("n")); // not registered: no sale

    TStocksOverviewFilter f;
    f.From = QStringLiteral("2024-06-01");
    f.To = QStringLiteral("2024-06-30");
    // The day is passed in rather than taken from the clock, which keeps the day counts and the
    // seven-day sales fixed.
    f.Today = today;
    torvane::test::StatementCounter counter(connection());
    std::vector<TStocksOverviewRow> rows = TStocksOverview(*conn).Compute(f, config);
    // Taken right after the first computation, before later calls add to the counter.
    const qint64 statements = counter.count();
    ASSERT_EQ(rows.size(), 2u);
    const TStocksOverviewRow &a = rows[0];
    EXPECT_EQ(a.Name, QStringLiteral("Aspirin"));
    // The group sums its two shops, 2 + 3 = 5.
    EXPECT_EQ(a.Amount[1], 5);
    EXPECT_EQ(a.Amount[0], 4);
    EXPECT_EQ(a.Sale[1], 1.5);
    EXPECT_EQ(a.Sale[0], 1);
    // 1.5 in the shops, 1 from A and 2 from the ungrouped warehouse make 4.5. The last seven days
    // hold only the 2 and the 1, since the sale of 10 June is too old.
    EXPECT_EQ(a.TotalSale, 4.5);
    EXPECT_EQ(a.TotalSale7, 3);
    EXPECT_EQ(a.LastSupplier, QStringLiteral("Stari"));
    EXPECT_EQ(a.DaysOnStock.toInt(), 29);
    const TStocksOverviewRow &b = rows[1];
    EXPECT_EQ(b.Ordered, 6);
    EXPECT_EQ(b.Reserved, 3 + 7);
    // From 25 to 30 June. The G document sets the age, but without a partnerid there is no
    // supplier to show.
    EXPECT_EQ(b.DaysOnStock.toInt(), 5);
    EXPECT_TRUE(b.LastSupplier.isEmpty());

    f.Stock = TStockFilter::All;
    rows = TStocksOverview(*conn).Compute(f, config);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].Name, QStringLiteral("Nula"));
    // A product that was not received has no age at all, which is kept apart from 0 days.
    EXPECT_TRUE(rows[2].DaysOnStock.isNull());
    f.Stock = TStockFilter::MP;
    EXPECT_EQ(TStocksOverview(*conn).Compute(f, config).size(), 1u);
    f.Stock = TStockFilter::VPorMP;
    f.Code = QStringLiteral("B");
    EXPECT_EQ(TStocksOverview(*conn).Compute(f, config).size(), 1u);
    // A percent sign is looked for as a character and not used as a wildcard, so nothing matches.
    f.Code = QStringLiteral("%");
    EXPECT_TRUE(TStocksOverview(*conn).Compute(f, config).empty());

    // The statements do not grow with the products.
    for (int i = 0; i < 20; ++i) {
        const int p = addProduct({{QStringLiteral("name"), QStringLiteral("X%1").arg(i)}});
        stock(p, A, 1, 0);
        doc('R', QStringLiteral("2024-06-10"), -1, A, 1, p);
    }
    f.Code.clear();
    // The inserts and computations since the first reading must not count. Aspirin, Brufen and the
    // 20 new products make 22 rows for the same number of statements.
    counter.reset();
    EXPECT_EQ(TStocksOverview(*conn).Compute(f, config).size(), 22u);
    EXPECT_EQ(counter.count(), statements);
}

TEST_F(StockViewsTest, StocksOverviewFormShowsExportsAndKeepsItsLayout)
{
    TStocksOverviewConfig config;
    config.Groups[0] = {A};
    // Stored first, because the form is not handed the configuration and reads it from the
    // database.
    config.Save(*conn);
    stock(P, A, 4, 0);
    QTemporaryDir dir;
    auto *form = new TStocksOverviewForm(*dm);
    // Points the layout at the temporary directory before anything is saved, so a run does not
    // touch a user's own file.
    form->LayoutFile = dir.filePath(QStringLiteral("StocksOverviewDS.cfg"));
    form->ShowButton->click();
    ASSERT_EQ(form->StocksOverviewDS->recordCount(), 1);
    EXPECT_EQ(form->StocksOverviewDS->fieldByName(QStringLiteral("vp1amount")).asFloat(), 4);
    dialogs.answerSaveFile(dir.filePath(QStringLiteral("zalihe")), 1);
    form->ExportButton->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("zalihe.xls"))));

    // A warehouse in two columns is refused and nothing is stored.
    whenModal<TStocksOverviewConfigForm>([&](TStocksOverviewConfigForm &c) {
        // Warehouse A already belongs to group 0. OK only brings up the message and leaves the
        // dialog open, hence the Cancel that follows.
        c.GroupEdits[3]->setText(QString::number(A));
        dialogs.answer(pel::mrOk);
        c.OKButton->click();
        c.CancelButton->click();
    });
    form->ConfigButton->click();
    EXPECT_EQ(TStocksOverviewConfig::Load(*conn).Groups[3], QList<int>{});
    EXPECT_EQ(dialogs.messages().size(), 1);

    form->DBGrid->horizontalHeader()->resizeSection(2, 333);
    // Copied first, so that the form is not used after its close button, which is also the step
    // that writes the file.
    const QString layout = form->LayoutFile;
    form->CloseButton->click();
    ASSERT_TRUE(QFile::exists(layout));
    auto *again = new TStocksOverviewForm(*dm);
    again->LayoutFile = layout;
    again->LoadLayout();
    EXPECT_EQ(again->DBGrid->horizontalHeader()->sectionSize(2), 333);
    // Closing saves the layout again; another name keeps the first file as it was.
    again->LayoutFile = dir.filePath(QStringLiteral("again.cfg"));
    again->CloseButton->click();
}

} // namespace
