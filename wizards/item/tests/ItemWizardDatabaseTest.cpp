// The item wizard over the test database: the stock list with movement and price columns, the
// old-stock list, the price labels, the label printer on a pseudo-terminal and a file printer,
// and the wizard's pages with their checks, printed through the report engine.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ItemWizardDMUnit.h"
#include "ItemWizardRegistrationUnit.h"
#include "ItemWizardRs232Unit.h"
#include "ItemWizardUnit.h"
#include "PrintPreviewUnit.h"
#include "ReportEngine.h"
#include "TestDatabase.h"
#include "forms/ColumnsUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"

using namespace itemwizard;

// The rows are inserted once for the whole suite and shared by its tests, while each test gets its
// own connection wrapper, data module, dialogs and settings folder. A test that inserts further
// rows must delete them again, or the later tests find extra products and documents.
class ItemWizardDatabaseTest : public torvane::test::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        // Comes first, because the inserts below already use db().
        DatabaseTest::SetUpTestSuite();
        auto &d = db();
        tax = d.insert("tax", {{"name", "PDV 20"}, {"value", 20}});
        catFood = d.insert("categorypr", {{"name", "Hrana"}, {"parentid", 0}});
        // The parent must be inserted before this row, since its new ID is needed here.
        catSweets = d.insert("categorypr", {{"name", "Slatkiši"}, {"parentid", catFood}});
        w1 = d.insert("warehouse", {{"name", "Beograd"}});
        w2 = d.insert("warehouse", {{"name", "Niš"}});
        // Inserts a product and ties it to a single category, then returns its ID. Without the
        // category row the product would miss the lists, which select by category.
        const auto product = [&](const char *name, const char *barcode, double price, const char *currency,
                                 const char *manuf, qlonglong category) {
            // The code is cut from the decoded string, so left(3) counts letters and not bytes:
            // "Čokolada" gives "Čok".
            QVariantMap v{{"name", QString::fromUtf8(name)}, {"code", QString::fromUtf8(name).left(3)},
                          {"barcode", barcode}, {"price", price}, {"taxid", tax}, {"unitname", "kom"},
                          {"manufname", QString::fromUtf8(manuf)}};
            // With a null currency the column is left out of the insert altogether, which gives
            // Keks a price that no exchange rate applies to.
            if (currency)
                v.insert("pricecurrency", currency);
            const qlonglong id = d.insert("product", v);
            d.insert("productcategorypr", {{"productid", id}, {"categoryprid", category}});
            return id;
        };
        // The name ends in a single backslash once the C++ escape is resolved. Put unescaped into
        // an SQL string it would swallow the closing quote, which the manufacturer test relies on.
        pA = product("Čokolada", "8600000000017", 100, "EUR", "Štark\\", catSweets);
        pB = product("Brašno", "8600000000024", 50.5, "USD", "Žito", catFood);
        pC = product("Keks", "8600000000031", 80, nullptr, "Štark\\", catSweets);
        // Only Čokolada has details. Half a kilogram gives it a price per kilogram, and the
        // rebates are chosen so that 10 from the category plus 5 additional exceeds the maximum of
        // 12.
        d.insert("productdetail", {{"productid", pA}, {"mass", 0.5}, {"massunitname", "kg"}, {"additionalrebate", 5},
                                   {"maxrebate", 12}});
        // The first element spells out std::tuple so that the list has a type to deduce, and the
        // braced ones convert to it. Keks has a stock row with amount 0, which separates "has a
        // row" from "has stock".
        for (auto [p, w, amount, price] : {std::tuple{pA, w1, 10.0, 100.0}, {pA, w2, 4.0, 110.0}, {pB, w1, 3.0, 50.5},
                                           {pC, w1, 0.0, 80.0}})
            d.insert("productwarehouse", {{"productid", p}, {"warehouseid", w}, {"amount", amount}, {"price", price}});
        // Movement in March: 7 in and 2 out of A in w1; B only outside the period.
        const auto doc = [&](const char *type, int direction, qlonglong warehouse, const char *date) {
            // Status "p" matters: the movement statement takes only documents with it. Direction 1
            // brings goods in and -1 takes them out.
            return d.insert("document", {{"documenttype", type}, {"direction", direction}, {"warehouseid", warehouse},
                                         {"status", "p"}, {"documentdate", date}});
        };
        const qlonglong in = doc("K", 1, w1, "2024-03-05");
        d.insert("documentitem", {{"documentid", in}, {"productid", pA}, {"quantity", 7}});
        const qlonglong out = doc("F", -1, w1, "2024-03-10");
        d.insert("documentitem", {{"documentid", out}, {"productid", pA}, {"quantity", 2}});
        // Lies before March, so it gives Brašno a receipt that a March period must not count.
        const qlonglong old = doc("K", 1, w1, "2023-12-01");
        d.insert("documentitem", {{"documentid", old}, {"productid", pB}, {"quantity", 3}});
        // Partner terms and the exchange list.
        partner = d.insert("partner", {{"name", "Kupac"}, {"rebatepercent", 3}});
        // The category's 10 percent takes the place of the partner's own 3 for products in this
        // category. Brašno is outside it and falls back to the 3.
        d.insert("partnercategorypr", {{"partnerid", partner}, {"categoryprid", catSweets}, {"rebatepercent", 10}});
        const qlonglong list = d.insert("exchangelist", {{"listtype", "Podraz. lista"}});
        // One EUR is 117.25 RSD. There is no row for USD on purpose of the tests: Brašno then has
        // a currency without a rate.
        d.insert("currencyexchange", {{"exchangelistid", list}, {"code1", "EUR"}, {"code1amount", 1}, {"code2", "RSD"},
                                      {"code2amount", 117.25}});
    }
    // The previous dialog provider is remembered so that TearDown can put it back. The settings
    // file sits in a fresh temporary folder, so no test sees choices saved by another.
    void SetUp() override
    {
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<TItemWizardDM>(connection.get());
        previous = pel::setDialogProvider(&dialogs);
        settingsFile = folder.filePath("torvane.ini");
    }
    // The preview hook goes first because the tests' lambdas capture local variables that no
    // longer exist here. The dialog provider is restored before the dialogs member it pointed to
    // is destroyed.
    void TearDown() override
    {
        setPrintPreviewHook(nullptr);
        dm.reset();
        pel::setDialogProvider(previous);
    }
    // Turns a result into a map from the first field to the remaining ones, so value 0 is field 1
    // of the table. QMap orders the keys, which frees the checks from row order. A second row with
    // the same name gets "#2" appended and so shows up as an extra key instead of replacing the
    // first.
    static QMap<QString, QVariantList> rows(pel::MemTable &t)
    {
        QMap<QString, QVariantList> m;
        for (t.first(); !t.eof(); t.next()) {
            QVariantList values;
            for (int i = 1; i < t.fieldCount(); ++i)
                values << t.field(i).value();
            m.insert(t.field(0).asString() + (m.contains(t.field(0).asString()) ? "#2" : ""), values);
        }
        return m;
    }
    static inline qlonglong tax = 0, catFood = 0, catSweets = 0, w1 = 0, w2 = 0, pA = 0, pB = 0, pC = 0, partner = 0;
    std::unique_ptr<pel::Connection> connection;
    // Declared after the connection it holds a pointer to. Members are destroyed in reverse order,
    // so the data module goes first even without TearDown.
    std::unique_ptr<TItemWizardDM> dm;
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
    QTemporaryDir folder;
    QString settingsFile;
};

// Runs one query object twice: first with movement in a single warehouse and period, then over all
// warehouses with computed prices. The fields not set again carry over from the first run.
TEST_F(ItemWizardDatabaseTest, StockListWithMovementAndPriceColumns)
{
    TStockQuery q;
    q.Expressions = {ColumnExpression("Ime"), ColumnExpression("Ul. količina"), ColumnExpression("Iz. količina"),
                     ColumnExpression("Tren. količina")};
    q.WarehouseIDs = {int(w1)};
    q.CategoryIDs = {int(catFood), int(catSweets)};
    q.FromDate = "2024-03-01";
    q.ToDate = "2024-03-31";
    q.AllWarehouses = false;
    pel::MemTable result;
    // The third argument asks for the document conditions. The empty price flags and partner 0
    // mean that no price is computed in this run.
    dm->GenerateMaterialQuery(result, q, true, {}, 0, {});
    // Brašno moved only before the period: the document conditions leave it out.
    const auto got = rows(result);
    ASSERT_EQ(got.keys(), QStringList({"Čokolada"}));
    // Index 0 is the incoming quantity, since the name became the key. The current quantity of 10
    // comes from the stock row and is not 7 - 2 = 5 from the movement.
    EXPECT_DOUBLE_EQ(got["Čokolada"][0].toDouble(), 7);
    EXPECT_DOUBLE_EQ(got["Čokolada"][1].toDouble(), 2);
    EXPECT_DOUBLE_EQ(got["Čokolada"][2].toDouble(), 10);

    // Computed prices: rate by the exchange list, partner rebates capped by the product's maximum.
    q.Expressions = {ColumnExpression("Ime"), ColumnExpression("Cena po kursu"), ColumnExpression("Cena za kupca"),
                     ColumnExpression("Cena za kup. po kursu")};
    // Without the warehouse restriction a product needs no stock row to be listed, so all three
    // appear, Keks with its amount of 0 included.
    q.AllWarehouses = true;
    TPriceColumns prices;
    // One flag for each of the three computed columns chosen above, in the same order.
    prices.Rate = prices.Partner = prices.PartnerRate = true;
    torvane::test::StatementCounter counter(db().connection());
    dm->GenerateMaterialQuery(result, q, false, prices, int(partner), "Podraz. lista");
    EXPECT_LE(counter.count(), 6) << "the price terms are read in a fixed number of statements";
    const auto priced = rows(result);
    ASSERT_EQ(priced.size(), 3);
    // Čokolada: EUR, rebate 10 + 5 capped at 12.
    EXPECT_DOUBLE_EQ(priced["Čokolada"][0].toDouble(), 11725.00);
    // 100 less 12 percent is 88. With the rate, 100 * 117.25 = 11725, less 12 percent is 10318.
    EXPECT_DOUBLE_EQ(priced["Čokolada"][1].toDouble(), 88.00);
    EXPECT_DOUBLE_EQ(priced["Čokolada"][2].toDouble(), 10318.00);
    // Brašno: USD without a rate row keeps its price; no category term, the partner's 3 %.
    EXPECT_DOUBLE_EQ(priced["Brašno"][0].toDouble(), 50.50);
    // 50.5 * 0.97 is exactly 48.985, and half a cent is rounded up to 48.99. Plain binary
    // arithmetic could land just below the half and give 48.98.
    EXPECT_DOUBLE_EQ(priced["Brašno"][1].toDouble(), 48.99);
    // Keks: no currency, category rebate 10.
    EXPECT_DOUBLE_EQ(priced["Keks"][1].toDouble(), 72.00);
}

// A receipt on or after the date removes a product only from the warehouse that received it.
// Čokolada therefore drops out in Niš and stays in Beograd, where a comparison by product alone
// would lose both rows.
TEST_F(ItemWizardDatabaseTest, OldStockLosesOnlyTheWarehouseThatReceived)
{
    // A receipt of Čokolada in Niš after the date (its receipt in Beograd on 5 March is before).
    const qlonglong doc = db().insert("document", {{"documenttype", "K"}, {"direction", 1}, {"warehouseid", w2},
                                                   {"status", "p"}, {"documentdate", "2024-04-01"}});
    db().insert("documentitem", {{"documentid", doc}, {"productid", pA}, {"quantity", 4}});
    TStockQuery q;
    q.Expressions = {ColumnExpression("Ime"), ColumnExpression("Magacin")};
    q.WarehouseIDs = {int(w1), int(w2)};
    q.CategoryIDs = {int(catFood), int(catSweets)};
    pel::MemTable result;
    // The limit is one day after the receipt in Beograd. The comparison includes the date itself,
    // so "2024-03-05" would already remove that row too.
    dm->GenerateOldBeforeMaterialQuery(result, q, "2024-03-06");
    QStringList got;
    for (result.first(); !result.eof(); result.next())
        got << result.field(0).asString() + "/" + result.field(1).asString();
    // The order of the rows is not part of the rule, so it is taken out before comparing.
    got.sort();
    // Keks has no stock; Brašno's receipt is before the date.
    EXPECT_EQ(got, QStringList({"Brašno/Beograd", "Čokolada/Beograd"}));
    // The items refer to the document and go first. Left in place, this receipt would stay in the
    // data the other tests share.
    db().exec(QStringLiteral("DELETE FROM documentitem WHERE documentid = %1").arg(doc));
    db().exec(QStringLiteral("DELETE FROM document WHERE documentid = %1").arg(doc));
}

// Covers both ways to labels: a list of product IDs with quantities, as a document passes it, and
// a choice by warehouse, category and manufacturer. The labels of the first way are then printed
// as a sheet.
TEST_F(ItemWizardDatabaseTest, PriceLabelsForADocumentAndForAManufacturer)
{
    TLabelParams params;
    // Product 999 does not exist. Its quantity of 5 must vanish with it and not slide over to
    // Brašno, which is third in both lists and gets 1.
    ASSERT_TRUE(ParseLabelParams(QStringLiteral("%1,999,%2").arg(pA).arg(pB), "2,5,1", params));
    params.DocumentNumber = "MP-12/24";
    params.WarehouseID = QString::number(w1);
    const QList<TLabel> labels = dm->GeneratePriceLabels(3, params, 0, {}, QString(), true, true);
    // Three skipped positions, two labels for Čokolada, none for 999 and one for Brašno make 6.
    // The first real label is therefore at index 3.
    ASSERT_EQ(labels.size(), 6);
    EXPECT_TRUE(labels[2].isSkip());
    EXPECT_EQ(labels[3].ProductName, "Čokolada");
    EXPECT_EQ(labels[3].DocumentNumber, "MP-12/24");
    // The price of 100 plus 20 percent tax. The price per mass unit below is 100 / 0.5 kg = 200
    // and is taken from the price without tax.
    EXPECT_DOUBLE_EQ(labels[3].ProductPriceWithVAT, 120);
    EXPECT_DOUBLE_EQ(labels[3].ProductMassUnitPrice, 200);
    EXPECT_EQ(labels[3].ProductMassUnitName, "kg");
    EXPECT_EQ(labels[5].ProductName, "Brašno");
    // Brašno has no detail row and so no mass to divide by; its plain price stands in for the unit
    // price.
    EXPECT_DOUBLE_EQ(labels[5].ProductMassUnitPrice, 50.5);

    // A manufacturer whose name ends in a backslash is matched, not a broken statement.
    const QList<TLabel> byMaker = dm->GeneratePriceLabels(0, {}, int(w1), {int(catSweets)}, QString::fromUtf8("Štark\\"),
                                                          true, false);
    QStringList names;
    for (const TLabel &l : byMaker)
        names << l.ProductName;
    EXPECT_EQ(names, QStringList({"Čokolada", "Keks"}));
    // The last argument keeps only products with stock. Keks has 0 in Beograd and drops out, which
    // leaves one of the two.
    EXPECT_EQ(dm->GeneratePriceLabels(0, {}, int(w1), {int(catSweets)}, QString::fromUtf8("Štark\\"), true, true).size(), 1);

    // The label sheets through the report engine.
    pel::MemTable cds;
    // The fields must exist before FillPriceLabels can add rows.
    CreatePriceLabelsDataSet(cds);
    FillPriceLabels(cds, labels);
    // Skips are stored as rows like the labels, because each has to take up its place on the
    // sheet.
    EXPECT_EQ(cds.recordCount(), 6);
    std::vector<pel::ReportDocument> docs;
    // The hook receives the preview form in place of a user. The document is copied out, so the
    // checks below do not depend on the form living on.
    setPrintPreviewHook([&](TPrintPreviewForm &f) { docs.push_back(f.document()); });
    TReportEngine engine;
    engine.SetConnection(connection.get());
    engine.ExecutePriceLabelsReport(nullptr, &cds, 4);
    ASSERT_EQ(docs.size(), 1u);
    QStringList texts;
    for (const auto &item : docs[0].pages[0].items)
        texts << item.text;
    EXPECT_TRUE(texts.contains("Čokolada")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("120,00")) << texts.join('|').toStdString();
    docs[0].savePdf(folder.filePath("labels.pdf"));
    // The first five bytes are the signature every PDF file begins with, which shows that a real
    // file was written and not an empty one.
    QFile pdf(folder.filePath("labels.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

namespace {
// A pseudo-terminal pair: the printer routine opens the slave as its port, the test reads the
// master. The test holds the slave open too, so the line stays up between the routine's calls.
struct Pty {
    // The slave can be opened only after grantpt and unlockpt. O_NOCTTY keeps the terminal from
    // becoming the controlling terminal of the test process.
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        path = QString::fromLocal8Bit(::ptsname(master));
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(slave, &t);
        // Raw mode turns off echo and line-ending translation. Otherwise the bytes read from the
        // master could differ from those the printer wrote.
        cfmakeraw(&t);
        // Starts at a speed other than the 9600 checked later, so that check passes only if the
        // printer routine has set the port itself.
        cfsetspeed(&t, B38400);
        tcsetattr(slave, TCSANOW, &t);
    }
    ~Pty()
    {
        ::close(slave);
        ::close(master);
    }
    // Collects what has arrived at the master until the line falls silent. There is no end mark to
    // wait for, so silence is the only sign that the printer is done.
    QByteArray read()
    {
        QByteArray got;
        char buf[4096];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            // Waits up to a second for the first bytes, then only 100 ms for more. A printer that
            // writes nothing costs one second and gives an empty array instead of blocking the
            // test.
            if (::poll(&p, 1, got.isEmpty() ? 1000 : 100) <= 0)
                break;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        return got;
    }
    int master = -1, slave = -1;
    QString path;
};
} // namespace

// Sends the same kind of job down both routes: a port number picks the serial line and its command
// stream, and port 0 picks a named printer and plain text lines.
TEST_F(ItemWizardDatabaseTest, LabelPrinterOnASerialPortAndAFilePrinter)
{
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    {
        // The inner scope closes this ini object before the printer opens the same file.
        pel::IniFile ini(settingsFile);
        // Maps port number 2 to the pseudo-terminal, so PrintLabels(2, ...) needs no serial
        // hardware. The entry below makes a printer name stand for a file in the same way.
        ini.writeString("SerialPorts", "COM2", pty.path);
        ini.writeString("RawPrinters", "Datoteka", folder.filePath("labels.txt"));
    }
    TLabelPrinter printer(settingsFile);
    const struct {
        int format;
        QStringList barcodes;
    } cases[] = {
        {LabelFormatEAN13, {"8600000000017", "8600000000017", "8600000000024"}},
        {LabelFormatEAN8, {"96385074", "12345670"}},
    };
    // The second round prints over the same printer object, so a port left unusable by the first
    // job would fail here.
    for (const auto &c : cases) {
        QString error;
        ASSERT_TRUE(printer.PrintLabels(2, c.barcodes, {}, c.format, &error)) << error.toStdString();
        // The expected bytes come from ZplWrites, whose content the logic tests pin down. What is
        // checked here is that the writes arrive complete and in order.
        QByteArray expected;
        for (const QByteArray &w : ZplWrites(c.format, c.barcodes))
            expected += w;
        // Reading also empties the master, so the next case does not find bytes of this one.
        EXPECT_EQ(pty.read(), expected);
        EXPECT_TRUE(printer.FirstCommInitPort);
    }
    // 9600 baud, 8 data bits, no parity, one stop bit.
    termios t{};
    // Both ends that open the slave share one terminal device, so the settings made by the printer
    // routine can be read through the test's own descriptor.
    ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), tcflag_t(0));

    QString error;
    // The settings have no entry for port 3. The call must report this through its result and the
    // error text.
    EXPECT_FALSE(printer.PrintLabels(3, {"1"}, {}, LabelFormatEAN8, &error));
    EXPECT_EQ(error, QString::fromUtf8("Greška u komunikaciji! Proverite COM port."));

    // Port 0: plain text lines to a printer, here the settings' file printer.
    EXPECT_TRUE(printer.Printers().contains("Datoteka"));
    // The font line selects a font and is not printed, so only two lines reach the file, each
    // ended by a carriage return and line feed.
    ASSERT_TRUE(printer.PrintLabels(0, {"{FONT:Arial}", "8600000000017", "96385074"}, "Datoteka", LabelFormatEAN8, &error))
        << error.toStdString();
    QFile out(folder.filePath("labels.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("8600000000017\r\n96385074\r\n"));
    // An unknown name is an error; the job must not go to some other printer instead.
    EXPECT_FALSE(printer.PrintLabels(0, {"1"}, "Nepoznat štampač", LabelFormatEAN8, &error));
}

// Walks the pages in order and makes one wrong choice on five of them. Each refusal adds one
// message, so the index in messages() is the number of refusals before it, and the page may change
// only after the choice is corrected.
TEST_F(ItemWizardDatabaseTest, PagesCheckTheChoicesAndPrintTheList)
{
    TItemWizardForm form(*dm, nullptr, settingsFile);
    form.NextButton1Click();
    EXPECT_EQ(form.PageControl->currentWidget(), form.CategoryTS);
    // Only the root selected counts as none.
    form.CategoryTV->topLevelItem(0)->setSelected(true);
    form.NextButton2Click();
    EXPECT_EQ(dialogs.messages().value(0), QString::fromUtf8("Morate izabrati bar jednu kategoriju."));
    form.SelectAllCategories(true);
    // The root is selected along with the rest but contributes no ID.
    EXPECT_EQ(form.GetCategoryIDs(), QStringLiteral("%1,%2").arg(catFood).arg(catSweets));
    form.NextButton2Click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.WarehouseTS);
    // With this box checked no single warehouse is needed. The empty list is refused only once it
    // is off.
    form.AllWarehousesCB->setChecked(false);
    form.NextButton3Click();
    EXPECT_EQ(dialogs.messages().value(1), QString::fromUtf8("Morate izabrati bar jedan magacin."));
    form.CheckAllWarehouses(true);
    form.NextButton3Click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.PartnerTS);
    // Index 1 asks for a partner, and none has been picked yet. Going back to index 0 makes the
    // page acceptable without one.
    form.PartnerRG->SetItemIndex(1);
    form.NextButton34Click();
    EXPECT_EQ(dialogs.messages().value(2), QString::fromUtf8("Morate izabrati partnera."));
    form.PartnerRG->SetItemIndex(0);
    form.NextButton34Click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.ColumnTS);
    form.NextButton4Click();
    EXPECT_EQ(dialogs.messages().value(3), QString::fromUtf8("Morate izabrati bar jednu kolonu."));
    // These columns steer the later pages: "Ul. količina" is a movement column and brings up the
    // period page, and "Magacin" is the one used for grouping. The captions must be among those
    // offered, since first() needs a match.
    for (const char *caption : {"Ime", "Magacin", "Tren. količina", "Tr. kol. x mag. cena", "Ul. količina"})
        form.ColumnsFrame->ColumnCLB->findItems(QString::fromUtf8(caption), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    form.NextButton4Click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.PeriodTS);
    form.FromDateE->setText("2024-03-01");
    form.ToDateE->setText("2024-03-31");
    form.NextButtonPeriod();
    form.NextButtonRows();
    // The grouping choices have an entry for no grouping in front, so Magacin, the second column,
    // is 2 here but 1 in the sorting choices below. That is why 2 and 1 collide.
    form.GroupingRG->SetItemIndex(2); // Magacin
    form.SumCB->setChecked(true);
    form.NextButtonGrouping();
    form.SortingRG->SetItemIndex(1);
    form.NextButton560Click();
    EXPECT_EQ(dialogs.messages().value(4), QString::fromUtf8("Ne možete izabrati isto polje za grupisanje i sortiranje."));
    form.SortingRG->SetItemIndex(0);
    form.NextButton560Click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.CaptionTS);
    // Only the beginning is compared, because the line ends in the current date.
    EXPECT_TRUE(form.HeaderMemo->toPlainText().startsWith("Period: od 01.03.2024 do 31.03.2024\nIzveštaj kreiran: "));

    pel::ReportDocument doc;
    // Copies the document while the preview form is at hand; doc stays empty if nothing is
    // printed, and the page count check then stops the test.
    setPrintPreviewHook([&](TPrintPreviewForm &f) { doc = f.document(); });
    form.CaptionEdit->setText("Lager u martu");
    form.FinishButtonClick();
    ASSERT_GE(doc.pageCount(), 1);
    QStringList texts;
    for (const auto &item : doc.pages[0].items)
        texts << item.text;
    // "1.000,00" is the 10 in stock in Beograd times the price of 100, and "7,00" is the March
    // receipt. Both use a point for thousands and a comma for decimals.
    for (const char *t : {"Lager u martu", "Čokolada", "Beograd", "1.000,00", "7,00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << ": " << texts.join('|').toStdString();
    // Still the five refusals from above, so printing itself raised no message.
    EXPECT_EQ(dialogs.messages().size(), 5);

    // The choices are kept for the next list of this kind.
    const pel::IniFile ini(settingsFile);
    EXPECT_EQ(ini.readString("ItemWizard0", "ColNames"),
              QString::fromUtf8("Ime,Magacin,Tren. količina,Tr. kol. x mag. cena,Ul. količina"));
    // The stored value is the radio index, with 0 for no grouping.
    EXPECT_EQ(ini.readInteger("ItemWizard0", "GroupIndex", 0), 2);
    EXPECT_EQ(ini.readString("ItemWizard0", "Caption"), "Lager u martu");
}

// Goes in twice: once through the wizard's entry with a parameter string, where a bad quantity
// must stop everything, and once through the form with a product that does not exist.
TEST_F(ItemWizardDatabaseTest, DocumentLabelsEndOnAWrongCountAndSayWhenNothingIsPrinted)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    // The plain pointer reaches SetSettingsFile, while the interface pointer below holds the
    // reference that keeps the object alive.
    auto *item = new TItemWizard;
    pel::IntfPtr<IWizard> wizard(item);
    item->SetSettingsFile(settingsFile);
    // The parameters are name:values pairs split by semicolons. The first quantity is valid, yet
    // nothing may be printed for it once "x1" fails.
    wizard->Activate(pel::IntfPtr<IConsole>(console.get()),
                     QStringLiteral("productids:%1,%2;productquantities:2,x1;documentnumber:MP-1").arg(pA).arg(pB));
    // Exactly one dialog: the error ends the activation before a form or a second message can
    // appear.
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Broj nalepnica \"x1\" (2. vrednost parametra productquantities) "
                                                     "nije ceo broj. Nalepnice nisu štampane."));

    // One product with quantity 1: the count spin decides; format 8 with an empty list says so.
    TItemWizardForm form(*dm, nullptr, settingsFile);
    TLabelParams params;
    // Product 999 is unknown but well formed, so parsing succeeds and the lack of labels shows
    // only when printing.
    ASSERT_TRUE(ParseLabelParams("999", "1", params));
    params.DocumentNumber = "MP-2";
    form.SetInventoryType(params);
    // The kind comes from the document and cannot be changed. The count stays open only because
    // there is a single product with quantity 1.
    EXPECT_FALSE(form.InventoryTypeRG->isEnabled());
    EXPECT_TRUE(form.PriceLabelsCountSE->isEnabled());
    form.NextButton1Click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.PriceLabelsFormatTS);
    form.NextButton13Click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.CaptionTS);
    // Labels have no title of their own, so the caption field is locked on this page.
    EXPECT_FALSE(form.CaptionEdit->isEnabled());
    form.PriceLabelsFormatRG->SetItemIndex(LabelFormatEAN8);
    form.PriceLabelsSkipSE->setValue(2);
    form.FinishButtonClick();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Nema nalepnica za štampanje."));
    // The two skipped positions are in the table although no label is. A row count above 0
    // therefore does not mean that there is something to print.
    EXPECT_EQ(form.PriceLabelsCDS->recordCount(), 2);
    // The format is saved even when the run ends with nothing printed.
    EXPECT_EQ(pel::IniFile(settingsFile).readInteger("ItemWizard2", "PriceLabelsFormatIndex", 0), LabelFormatEAN8);
}

// The statement groups by product ID, so two products equal in every visible column stay two rows.
// Grouping or removing duplicates by the shown values would merge them into one.
TEST_F(ItemWizardDatabaseTest, ProductsThatPrintAlikeAreBothListed)
{
    const qlonglong twin = db().insert("product", {{"name", "Keks"}, {"price", 80}, {"taxid", tax}});
    // Needed for the twin to appear at all, as the query selects by category.
    db().insert("productcategorypr", {{"productid", twin}, {"categoryprid", catSweets}});
    TStockQuery q;
    q.Expressions = {ColumnExpression("Ime"), ColumnExpression("Cena")};
    q.CategoryIDs = {int(catSweets)};
    pel::MemTable result;
    dm->GenerateMaterialQuery(result, q, false, {}, 0, {});
    int keks = 0;
    // Adds 1 for each match, since a comparison converts to 0 or 1.
    for (result.first(); !result.eof(); result.next())
        keks += result.field(0).asString() == "Keks";
    EXPECT_EQ(keks, 2);
    // The category link refers to the product and is removed first.
    db().exec(QStringLiteral("DELETE FROM productcategorypr WHERE productid = %1").arg(twin));
    db().exec(QStringLiteral("DELETE FROM product WHERE productid = %1").arg(twin));
}
