// The restock list over the test database: which stock rows enter the sums, the rounding of the
// supply amount, the warehouse choice, title sorting and the hand-over to grid printing.
#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "RestockWizardDMUnit.h"
#include "RestockWizardUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/MemTable.h"

using namespace restockwizard;

// The products and warehouses are inserted once for the suite, while each test gets a fresh
// connection, data module and scripted dialogs.
class RestockWizardTest : public torvane::test::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base class comes first, since db() is used right after it to insert the rows.
        DatabaseTest::SetUpTestSuite();
        auto &d = db();
        w1 = d.insert(QStringLiteral("warehouse"), {{"name", "Beograd"}});
        w2 = d.insert(QStringLiteral("warehouse"), {{"name", "Aleksinac"}});
        d.insert(QStringLiteral("warehouse"), {{"name", "Zatvoren"}, {"active", "n"}});
        // name, type, active, then per warehouse: amount, min, max
        const struct {
            const char *name, *type, *active;
            double a1, min1, max1, a2, min2, max2;
        } products[] = {
            {"Brašno", "r", "y", 2, 5, 20, 30, 5, 40},       // low in w1 only: 18
            {"Šećer", "r", "y", 5, 5, 5, 0, 0, 0},            // max = stock: 0, not listed (w2 at min 0 too)
            {"So", "m", "y", 1, 1, 1.0004, 9, 1, 9},          // 0.0004: dropped
            {"Ulje", "p", "y", 1, 1, 1.0006, 9, 1, 9},        // 0.0006: listed
            {"Kvasac", "r", "n", 0, 2, 10, 0, 2, 10},         // inactive: 20 over both
            {"Usluga", "s", "y", 0, 1, 10, 0, 1, 10},         // a service: never listed
        };
        // Each product gets a stock row in both warehouses, so a case can tell whether a row was
        // left out for its amounts or for its warehouse.
        for (const auto &p : products) {
            const qlonglong id = d.insert(QStringLiteral("product"),
                                          {{"name", QString::fromUtf8(p.name)}, {"code", QString::fromUtf8(p.name).left(3)},
                                           {"type", p.type}, {"active", p.active}});
            d.insert(QStringLiteral("productwarehouse"),
                     {{"productid", id}, {"warehouseid", w1}, {"amount", p.a1}, {"minstock", p.min1}, {"maxstock", p.max1}});
            d.insert(QStringLiteral("productwarehouse"),
                     {{"productid", id}, {"warehouseid", w2}, {"amount", p.a2}, {"minstock", p.min2}, {"maxstock", p.max2}});
        }
    }
    // The scripted dialogs stand in for real message boxes, which would block the run; the
    // provider they replace is kept for TearDown.
    void SetUp() override
    {
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<TRestockWizardDM>(connection.get());
        previous = pel::setDialogProvider(&dialogs);
    }
    void TearDown() override
    {
        // The data module works on the connection by raw pointer, so it goes first; the connection
        // follows when the fixture itself is destroyed.
        dm.reset();
        pel::setDialogProvider(previous);
    }
    // Reads the whole table by moving its cursor, which is left at the end. The map is ordered by
    // name, so comparisons do not depend on the row order, but two rows with one product name
    // would collapse into the later one.
    QMap<QString, double> list()
    {
        QMap<QString, double> m;
        pel::MemTable &t = *dm->SupplyCDS;
        for (t.first(); !t.eof(); t.next())
            m.insert(t.fieldByName(QStringLiteral("ProductName")).asString(),
                     t.fieldByName(QStringLiteral("SupplyAmount")).asFloat());
        return m;
    }
    static inline qlonglong w1 = 0, w2 = 0;
    std::unique_ptr<pel::Connection> connection;
    std::unique_ptr<TRestockWizardDM> dm;
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
};

TEST_F(RestockWizardTest, ListSumsOnlyTheRowsAtOrBelowTheirMinimum)
{
    // Brašno stays at 18 when the second warehouse joins: its 30 there is above the minimum of 5,
    // so the 10 missing to the maximum of 40 is not added. Kvasac is low in both, 10 - 0 twice,
    // hence 20.
    const struct {
        QList<int> warehouses;
        bool onlyActive;
        QMap<QString, double> expected;
    } cases[] = {
        {{int(w1)}, true, {{QStringLiteral("Brašno"), 18}, {QStringLiteral("Ulje"), 0.0006}}},
        {{int(w1), int(w2)}, true, {{QStringLiteral("Brašno"), 18}, {QStringLiteral("Ulje"), 0.0006}}},
        {{int(w1), int(w2)}, false,
         {{QStringLiteral("Brašno"), 18}, {QStringLiteral("Ulje"), 0.0006}, {QStringLiteral("Kvasac"), 20}}},
    };
    for (const auto &c : cases) {
        // The same dataset is filled again for each case, so rows surviving from the case before
        // would show up as extra keys.
        dm->CreateList(c.warehouses, c.onlyActive);
        const QMap<QString, double> got = list();
        EXPECT_EQ(got.keys(), c.expected.keys());
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_NEAR(got.value(it.key()), it.value(), 1e-9) << it.key().toStdString();
    }
    // Narrowed to the first warehouse again, so the amounts checked below are those of a single
    // stock row: 2 in stock, between 5 and 20.
    dm->CreateList({int(w1)}, true);
    pel::MemTable &t = *dm->SupplyCDS;
    ASSERT_TRUE(t.locate(QStringLiteral("ProductName"), QStringLiteral("Brašno")));
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("CurrentAmount")).asFloat(), 2);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("MinimalAmount")).asFloat(), 5);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("MaximalAmount")).asFloat(), 20);
    // Outside the build no row can be added; corrections of the amounts can.
    const int rows = t.recordCount();
    // The refusal arrives as EAbort, and the row count afterwards proves that no half-made row
    // stays behind.
    EXPECT_THROW(t.append(), EAbort);
    EXPECT_EQ(t.recordCount(), rows);
}

TEST_F(RestockWizardTest, FormChoosesSortsAndPrints)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    QTableView other;
    // Stands for a grid that was active before the wizard; the last check expects to find it
    // active again.
    console->activeGrid = &other;
    TRestockWizardForm form(*dm, pel::IntfPtr<IConsole>(console.get()));
    form.NextButton1->click();
    ASSERT_EQ(form.WarehouseCLB->count(), 2); // the closed one is not offered
    // Inserted second but listed first, which shows that the order is by name and not by id.
    EXPECT_EQ(form.WarehouseCLB->item(0)->text(), QStringLiteral("Aleksinac"));
    form.NextButton2->click();
    // Nothing is checked yet, so the click must warn and leave the page where it is.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate izabrati bar jedan magacin.")});
    EXPECT_EQ(form.PageControl->currentWidget(), form.WarehouseTS);
    form.SelectAllButton->click();
    // With inactive products admitted Kvasac joins Brašno and Ulje, which makes the three rows
    // expected below.
    form.ActiveCB->setChecked(false);
    form.NextButton2->click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.ListTS);
    EXPECT_EQ(form.SupplyDBG->model()->rowCount(), 3);

    // The column is found by its title, so the test does not depend on its position.
    int supplyColumn = -1;
    for (int c = 0; c < form.SupplyDBG->model()->columnCount(); ++c)
        if (form.SupplyDBG->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Nabavka"))
            supplyColumn = c;
    ASSERT_GE(supplyColumn, 0);
    EXPECT_NE(form.SupplyDBG->itemDelegateForColumn(supplyColumn), nullptr); // the hint colour
    // Ascending puts the smallest amount first, Ulje with 0.0006; the second click turns the order
    // round and brings up Kvasac with 20.
    form.SupplyDBGTitleClick(supplyColumn);
    dm->SupplyCDS->first();
    EXPECT_EQ(dm->SupplyCDS->fieldByName(QStringLiteral("ProductName")).asString(), QStringLiteral("Ulje"));
    form.SupplyDBGTitleClick(supplyColumn);
    dm->SupplyCDS->first();
    EXPECT_EQ(dm->SupplyCDS->fieldByName(QStringLiteral("ProductName")).asString(), QStringLiteral("Kvasac"));

    form.PrintButton->click();
    ASSERT_EQ(console->wizardCalls.size(), 1);
    EXPECT_EQ(console->wizardCalls[0].first, QStringLiteral("Štampanje tabele"));
    EXPECT_EQ(console->wizardCalls[0].second, QStringLiteral("title:Lista za nabavku"));
    EXPECT_EQ(console->activeGrid, &other);
}
