// The query wizard on the test database: stored queries, parameters typed into the text by
// their type, the refused commands and the running of a script.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPieSeries>
#include <QSpinBox>
#include <QTableWidget>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ModalDialogs.h"
#include "QueryText.h"
#include "QueryWizResourceString.h"
#include "QueryWizardDMUnit.h"
#include "QueryWizardUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

using namespace querywizard;

// Each test gets its own data module over the fixture's database, with scripted dialogs in place
// of real message boxes so that the messages can be compared.
class QueryWizardTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        connection = pel::Connection::fromDatabase(db().connection());
        // The former provider is kept because TearDown must put it back: the scripted one is a
        // member and dies with the fixture.
        previous = pel::setDialogProvider(&dialogs);
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        dm = std::make_unique<TQueryWizardDM>(connection.get(), pel::IntfPtr<IConsole>(console.get()));
        // The tests count stored queries and partners exactly, so rows left by others have to go
        // first.
        connection->exec(QStringLiteral("DELETE FROM ini WHERE section = 'CustomReport'"));
        connection->exec(QStringLiteral("DELETE FROM partner"));
        // Two of the three partners are of type kupac, which is where the expected row counts of 2
        // come from.
        connection->exec(QStringLiteral("INSERT INTO partner (name, code, partnertype) VALUES "
                                        "('Alfa', '100', 'kupac'), ('Beta', '200', 'dobavljac'), ('Gama', '300', 'kupac')"));
        // The script test relies on qw_tmp not existing at its start, even if an earlier run
        // stopped before its own clean-up.
        connection->exec(QStringLiteral("DROP TABLE IF EXISTS qw_tmp"));
    }
    void TearDown() override
    {
        // The data module was built on the raw connection and console pointers, so it goes first,
        // while both are still alive.
        dm.reset();
        console.reset();
        pel::setDialogProvider(previous);
    }
    // Despite its name this only parses: old parameter rows are dropped and new ones made from the
    // text. A test must still call PutParamValuesInSQL and then ExecuteReport, in that order.
    void run(const QString &text)
    {
        dm->FreeParamObjectsAndStrings();
        dm->ParseParamsOf(text);
    }
    // Fills the row in the way a user would in the form; a name that matches no row changes
    // nothing.
    void setText(const QString &name, const QString &text)
    {
        for (TParamObject &p : dm->Params)
            if (p.Name == name)
                p.Text = text;
    }

    std::unique_ptr<pel::Connection> connection;
    pel::ScriptedDialogs dialogs;
    pel::DialogProvider *previous = nullptr;
    pel::IntfPtr<FakeConsole> console;
    std::unique_ptr<TQueryWizardDM> dm;
};

TEST_F(QueryWizardTest, ParametersOneRowPerNameAndValuesByType)
{
    // Od and Tip each occur twice with different types, and Od is first met in the description
    // line, so the rows follow first use over the whole text, not just over the SQL.
    run(QStringLiteral("### *Kupci po tipu [Od]\nSELECT name FROM partner WHERE partnertype = '[Tip]'\n"
                       "AND code >= '[date:Od]' AND partnerid > [float:Iznos] AND name <> '[x:Tip]'\n"
                       "### *[loggeduser.id:Ja]"));
    ASSERT_EQ(dm->Params.size(), 3); // no security module: the logged-user row is not made
    EXPECT_EQ(dm->Params[0].Name, QStringLiteral("Od"));
    EXPECT_EQ(dm->Params[0].TypeIndex, -1); // the first use decides the type
    EXPECT_EQ(dm->Params[1].Name, QStringLiteral("Tip"));
    EXPECT_EQ(dm->Params[2].TypeIndex, ptFloat);

    EXPECT_FALSE(dm->PutParamValuesInSQL()); // an empty row: nothing, no message
    EXPECT_TRUE(dialogs.calls().isEmpty());

    setText(QStringLiteral("Od"), QStringLiteral("1"));
    setText(QStringLiteral("Tip"), QStringLiteral("kupac' OR '1'='1"));
    // The apostrophes in Tip are acceptable in a text value, but Iznos is a float and must be a
    // number as a whole, so only Iznos is reported.
    setText(QStringLiteral("Iznos"), QStringLiteral("0 OR 1=1"));
    EXPECT_FALSE(dm->PutParamValuesInSQL());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Vrednost parametra \"Iznos\" nije ispravna.")});
    dialogs.clear();

    setText(QStringLiteral("Iznos"), QStringLiteral("0"));
    ASSERT_TRUE(dm->PutParamValuesInSQL());
    // The logged-user parameter has no row to take a value from, so it is reported and left in the
    // text. The call still succeeds, and the query can run because that parameter stands in a ###
    // line.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Greška u SQL-u!\r\nParametar \"loggeduser.id:Ja\" ne može biti postavljen.")});
    // The apostrophes typed into a text value stay inside its literal.
    dm->ExecuteReport();
    EXPECT_TRUE(dm->ResultZQ->isActive());
    EXPECT_EQ(dm->ResultZQ->recordCount(), 0);

    setText(QStringLiteral("Tip"), QStringLiteral("kupac"));
    ASSERT_TRUE(dm->PutParamValuesInSQL());
    dm->ExecuteReport();
    // Alfa and Gama remain: both are kupac, their codes 100 and 300 are not below '1' as text, and
    // their ids are above 0.
    EXPECT_EQ(dm->ResultZQ->recordCount(), 2);
    // Values go into the description too: [Od] became 1, while the parameter that could not be set
    // keeps its brackets.
    EXPECT_EQ(dm->GetReportDescription(), QStringLiteral("Kupci po tipu 1 [loggeduser.id:Ja] "));
}

TEST_F(QueryWizardTest, ScriptRunsOnlyWhenNoStatementIsRefused)
{
    // A table made by the script itself may be altered and dropped.
    run(QStringLiteral("CREATE TABLE qw_tmp (a INT)\n###\nALTER TABLE qw_tmp ADD b INT\n###\n"
                       "INSERT INTO qw_tmp VALUES (1, 2)\n###\nSELECT a, b\nFROM qw_tmp"));
    // A text without parameters counts as filled, so the call returns true and makes the script
    // ready for ExecuteReport.
    ASSERT_TRUE(dm->PutParamValuesInSQL());
    dm->ExecuteReport();
    ASSERT_TRUE(dm->ResultZQ->isActive());
    // A value in b shows that the ALTER ran before the INSERT, and that the last select is the one
    // left open.
    EXPECT_EQ(dm->ResultZQ->fieldByName(QStringLiteral("b")).asInteger(), 2);

    // Now it exists: the same script is refused as a whole, the CREATE before it included.
    const struct {
        // The UPDATE in front of the refused command would leave a trace if checking and running
        // were interleaved. For the DROP list one existing table, qw_tmp, is enough to refuse it.
        // The last case expects two messages, so checking goes on after the first refusal.
        const char *script;
        QStringList messages;
    } cases[] = {
        {"UPDATE partner SET name = 'X'\n###\nALTER TABLE qw_tmp ADD c INT",
         {"Greška u SQL-u!\r\nNe možete koristiti \"ALTER\" komandu u \"ALTER TABLE qw_tmp ADD c INT\"."}},
        {"UPDATE partner SET name = 'X'\n###\ndelete\tFROM partner",
         {"Greška u SQL-u!\r\nNe možete koristiti \"DELETE\" komandu u \"delete\tFROM partner\"."}},
        {"UPDATE partner SET name = 'X'\n###\nDROP TABLE IF EXISTS nema, qw_tmp",
         {"Greška u SQL-u!\r\nNe možete koristiti \"DROP\" komandu u \"DROP TABLE IF EXISTS nema, qw_tmp\"."}},
        {"DROP TABLE nema\n###\nDROP VIEW v",
         {"Greška u SQL-u!\r\nNe možete koristiti \"DROP\" komandu u \"DROP TABLE nema\".",
          "Greška u SQL-u!\r\nNe možete koristiti \"DROP\" komandu u \"DROP VIEW v\"."}},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        run(QString::fromUtf8(c.script));
        ASSERT_TRUE(dm->PutParamValuesInSQL());
        // The reasons have already been shown as messages, so the exception is EAbort and carries
        // no text to compare.
        EXPECT_THROW(dm->ExecuteReport(), EAbort) << c.script;
        EXPECT_EQ(dialogs.messages(), c.messages) << c.script;
    }
    // No partner is named X, so none of the leading UPDATE statements was run.
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT COUNT(*) FROM partner WHERE name = 'X'")).toInt(), 0);

    // A failing statement stops the script; what ran before it stays done.
    run(QStringLiteral("UPDATE partner SET name = 'Y' WHERE code = '100'\n###\nSELECT nema FROM partner\n###\n"
                       "UPDATE partner SET name = 'Z'"));
    ASSERT_TRUE(dm->PutParamValuesInSQL());
    try {
        dm->ExecuteReport();
        FAIL();
    } catch (const pel::Error &e) {
        // Only the fixed beginning and end are compared, since the text between them is the
        // database's own error message.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nastala je greška pri izvršenju upita sa porukom:\r\n\"")));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\"\r\nProverite SQL upita.")));
    }
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT COUNT(*) FROM partner WHERE name = 'Y'")).toInt(), 1);
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT COUNT(*) FROM partner WHERE name = 'Z'")).toInt(), 0);
    // Removes the table made by the first script; a failed ASSERT above skips this line, and then
    // the DROP in SetUp does it.
    connection->exec(QStringLiteral("DROP TABLE IF EXISTS qw_tmp"));
}

TEST_F(QueryWizardTest, FormListsRunsPrintsAndCharts)
{
    // Doubled apostrophes are SQL escapes, so the stored name is Kupci d'Or and the stored query
    // has '[Tip]' in quotes. The \n is a real line break that separates the description from the
    // select.
    connection->exec(QStringLiteral("INSERT INTO ini (section, ident, value) VALUES "
                                    "('CustomReport', 'Kupci d''Or', '### *Partneri tipa\nSELECT name, partnerid FROM partner WHERE partnertype = ''[Tip]'''), "
                                    "('CustomReport', 'Drugi', 'SELECT 1')"));
    // The form owns a data module of its own, so what it does is read through form.DM(), not
    // through the fixture's dm.
    TQueryWizardForm form(pel::IntfPtr<IConsole>(console.get()), connection.get());
    EXPECT_TRUE(dialogs.calls().isEmpty()); // an open connection: no security module needed
    form.NextButton1->click();
    EXPECT_EQ(form.DM().ReportsZQ->recordCount(), 2);
    // The apostrophe in the filter must reach the query as data; it matches Kupci d'Or and leaves
    // Drugi out.
    form.FilterEdit->setText(QStringLiteral("d'O"));
    form.FilterButton->click();
    ASSERT_EQ(form.DM().ReportsZQ->recordCount(), 1);
    // Changing stored queries takes a right; without the security module nobody holds it.
    form.DeleteButton->click();
    form.AddButton->click();
    // The same message is expected twice, once for each button, and the count below shows that
    // nothing was deleted.
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(NO_EDIT_RIGHT), QString::fromUtf8(NO_EDIT_RIGHT)}));
    EXPECT_EQ(form.DM().ReportsZQ->recordCount(), 1);

    form.NextButton3->click();
    EXPECT_EQ(form.PageControl->currentWidget(), form.ParamsTS);
    EXPECT_EQ(form.QueryInfoLabel->text(), QStringLiteral("Partneri tipa "));
    ASSERT_EQ(form.ParamVLE->rowCount(), 1);
    // Column 1 holds the editor widget of the value, a plain line edit for this parameter without
    // a type.
    qobject_cast<QLineEdit *>(form.ParamVLE->cellWidget(0, 1))->setText(QStringLiteral("kupac"));
    form.NextButton4->click();
    ASSERT_EQ(form.PageControl->currentWidget(), form.FinishTS);
    EXPECT_EQ(form.ResultDBG->model()->rowCount(), 2);

    form.PrintButton->click();
    ASSERT_EQ(console->wizardCalls.size(), 1);
    EXPECT_EQ(console->wizardCalls[0].first, QStringLiteral("Štampanje tabele"));
    // The query's name becomes the title, and each parameter goes into the header as name and
    // value on its own line.
    EXPECT_EQ(console->wizardCalls[0].second, QStringLiteral("title:Kupci d'Or;header:Tip: kupac\r\n"));
    EXPECT_EQ(console->activeGrid, nullptr);

    bool charted = false;
    // The handler is set before the click because a modal dialog holds the click until it is
    // closed, which the handler does at its end. The charted flag proves that the checks inside
    // were reached.
    whenModal<TChartForm>([&](TChartForm &chart) {
        charted = true;
        // Only numeric columns can give slice sizes, while any of the two can label them.
        EXPECT_EQ(chart.ValueCB->count(), 1); // partnerid
        EXPECT_EQ(chart.LegendCB->count(), 2);
        chart.LegendCB->setCurrentText(QStringLiteral("name"));
        // With a census of 0 no slice is small enough to be gathered, so both partners stay
        // separate whatever their ids are.
        chart.CensusSE->setValue(0);
        chart.ShowButton->click();
        EXPECT_EQ(chart.Series1->count(), 2);
        chart.CloseButton->click();
    });
    form.ChartButton->click();
    EXPECT_TRUE(charted);
}

TEST(PieSlicesTest, SmallSlicesGoIntoTheRest)
{
    pel::MemTable t;
    t.addFieldDef(QStringLiteral("ime"), QMetaType::QString, 20);
    t.addFieldDef(QStringLiteral("iznos"), QMetaType::Double);
    t.createDataSet();
    t.appendRecord({QStringLiteral("A"), 90.0});
    t.appendRecord({QStringLiteral("B"), 6.0});
    t.appendRecord({QStringLiteral("C"), 3.0});
    t.appendRecord({QStringLiteral("D"), 1.0});
    t.appendRecord({QStringLiteral("E"), 0.0});
    // The total is 100, so the values are also percentages: 90 and 6 stay, 3 and 1 are below 5 and
    // add up to 4 in Ostalo, and the zero row is left out.
    const QList<TPieSlice> s = PieSlices(t, QStringLiteral("iznos"), QStringLiteral("ime"), 5);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].Label, QStringLiteral("A"));
    EXPECT_EQ(s[1].Label, QStringLiteral("B"));
    EXPECT_EQ(s[2].Label, QStringLiteral("Ostalo"));
    EXPECT_DOUBLE_EQ(s[2].Value, 4.0);
    // Without a value column there is nothing to measure, and the result is an empty list.
    EXPECT_TRUE(PieSlices(t, QString(), QStringLiteral("ime"), 5).isEmpty());
}
