// The grid printing wizard over the security module's user list: the columns and options it
// offers and remembers, and what it hands to the report engine.
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "../../../modules/security/tests/SecurityFixture.h"
#include "ModalDialogs.h"
#include "OutputWizardOptions.h"
#include "OutputWizardRegistrationUnit.h"
#include "OutputWizardUnit.h"
#include "PrintPreviewUnit.h"
#include "SecurityViewerUnit.h"
#include "forms/ColumnsUnit.h"
#include "platform/DataSetModel.h"
#include "platform/IniFile.h"

using namespace outputwizard;

// The section key is the grid name followed directly by the title without its outer blanks, so an
// empty title leaves just "DBG". An apostrophe gains a backslash, while a ']' or a line break,
// which would cut a "[section]" line short, becomes a blank: "a]b\nc" gives "a b c".
TEST(OutputOptionsTest, SectionNames)
{
    const struct {
        const char *grid, *title, *section;
    } cases[] = {
        {"DBG", "  Korisnici ", "DBGKorisnici"},
        {"DBG", "Lista za nabavku", "DBGLista za nabavku"},
        {"DBG", "Kupci d'Or", "DBGKupci d\\'Or"},
        {"DBG", "a]b\nc", "DBGa b c"},
        {"DBG", "", "DBG"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OptionsSectionName(QString::fromUtf8(c.grid), QString::fromUtf8(c.title)), QString::fromUtf8(c.section))
            << c.title;
}

// Saves one set of options, loads it back through the same ini object, then damages a single value
// to see how far the damage spreads.
TEST(OutputOptionsTest, RoundTripAndAWidthThatIsNoNumber)
{
    QTemporaryDir dir;
    pel::IniFile ini(dir.filePath(QStringLiteral("torvane.ini")));
    TOutputOptions o;
    o.ColNames = QStringList{QStringLiteral("Ime"), QStringLiteral("Prezime")};
    o.ColWidths = {96, 120};
    o.Landscape = o.Sum = true;
    o.GroupIndex = 2;
    o.Caption = QStringLiteral("Spisak");
    o.Footer = QStringLiteral("prvi red\ndrugi red");
    SaveOutputOptions(ini, QStringLiteral("DBGSpisak"), o);
    TOutputOptions r = LoadOutputOptions(ini, QStringLiteral("DBGSpisak"), QStringLiteral("x"));
    EXPECT_EQ(r.ColNames, o.ColNames);
    EXPECT_EQ(r.ColWidths, o.ColWidths);
    // Underline was not set above, so its check shows that a flag left alone does not pick up its
    // neighbours' value.
    EXPECT_TRUE(r.Landscape && r.Sum && !r.Underline);
    EXPECT_EQ(r.GroupIndex, 2);
    EXPECT_EQ(r.Caption, QStringLiteral("Spisak"));
    // Line breaks come back as CR LF even though the footer was saved with a bare LF, so stored
    // and loaded texts can't be compared byte for byte.
    EXPECT_EQ(r.Footer, QStringLiteral("prvi red\r\ndrugi red"));
    // A broken width leaves its column as it is; the rest of the options still load.
    ini.writeString(QStringLiteral("DBGSpisak"), QStringLiteral("ColWidths"), QStringLiteral("96,1.5,abc,80"));
    r = LoadOutputOptions(ini, QStringLiteral("DBGSpisak"), QString());
    // Each unreadable entry becomes -1 in its own place instead of being dropped. The positions
    // must hold because widths are matched to ColNames by index: 80 stays the fourth width.
    EXPECT_EQ(r.ColWidths, (QList<int>{96, -1, -1, 80}));
    EXPECT_EQ(r.GroupIndex, 2);
    // With no stored section the caption falls back to the default passed in. Above, the stored
    // "Spisak" won over the default "x".
    EXPECT_EQ(LoadOutputOptions(ini, QStringLiteral("none"), QStringLiteral("Naslov")).Caption, QStringLiteral("Naslov"));
}

// Puts the wizard over a real, open user list and swaps the preview for a hook that collects the
// documents, so a test drives the form through run() and then reads the result from printed.
class OutputWizardTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        // Inserted only when absent, so a database that already holds the user doesn't get a
        // second row. The same goes for the next user, whose first name the printing test looks
        // for.
        if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'root'")).isValid()) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('root', 'localhost', 'R', 'R')")));
        }
        if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'mmarkovic'")).isValid()) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('mmarkovic', '%', 'Marko', 'Marković')")));
        }
        // The login answers have to be queued before Login() asks for them.
        scriptLogins({{QStringLiteral("root"), QString()}});
        ASSERT_TRUE(dm->Login());
        dm->UserZQ->setSql(security::TSecurityDM::SearchSQL({}));
        dm->UserZQ->open();
        viewer = std::make_unique<security::TSecurityViewerForm>(*dm);
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        console->activeGrid = viewer->DBG;
        wizard = pel::IntfPtr<TOutputWizard>(new TOutputWizard);
        wizard->SetSettingsFile(printIni.filePath(QStringLiteral("print.ini")));
        // Keeps a copy of each document, which the tests read after the preview form is gone.
        setPrintPreviewHook([this](TPrintPreviewForm &f) { printed.push_back(f.document()); });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before anything it uses is destroyed.
        setPrintPreviewHook(nullptr);
        // Released from the user inwards: the console points at the viewer's grid, and the viewer
        // was built on the data module that the base fixture looks after.
        wizard.reset();
        console.reset();
        viewer.reset();
        SecurityTest::TearDown();
    }
    // Runs the wizard; Act sees the form after the welcome page was left.
    void run(const QString &parameter, std::function<void(TOutputWizardForm &)> act)
    {
        bool shown = false;
        // The handler is registered before Activate, because the form is modal and Activate
        // doesn't come back until it closes.
        whenModal<TOutputWizardForm>([&](TOutputWizardForm &f) {
            shown = true;
            f.NextButton1->click();
            act(f);
            // A test that finishes the wizard has already closed the form; one that stops on an
            // earlier page leaves it open, and it must be rejected for Activate to return.
            if (f.isVisible())
                f.reject();
        });
        wizard->Activate(pel::IntfPtr<IConsole>(console.get()), parameter);
        // Without this check a wizard that failed to open would skip every expectation inside act
        // and the test would still pass.
        EXPECT_TRUE(shown);
    }
    static void tick(TOutputWizardForm &f, const QString &caption)
    {
        // The caption must be in the list, since first() may not be called on an empty result.
        f.ColumnsFrame->ColumnCLB->findItems(caption, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    }
    QStringList texts(int doc) const
    {
        QStringList all;
        for (const auto &page : printed.at(doc).pages)
            for (const auto &i : page.items)
                all << i.text;
        return all;
    }

    std::unique_ptr<security::TSecurityViewerForm> viewer;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<TOutputWizard> wizard;
    std::vector<pel::ReportDocument> printed;
    QTemporaryDir printIni;
};

TEST_F(OutputWizardTest, PrintsTheChosenColumnsAndRemembersThem)
{
    QStringList offered, gridCaptions;
    auto *model = qobject_cast<pel::DataSetModel *>(viewer->DBG->model());
    QHeaderView *gh = viewer->DBG->horizontalHeader();
    // Walks visual positions and maps each to its logical column, so the expected captions follow
    // the order the user sees and leave out hidden columns.
    for (int v = 0; v < gh->count(); ++v)
        if (!viewer->DBG->isColumnHidden(gh->logicalIndex(v)))
            gridCaptions << model->headerData(gh->logicalIndex(v), Qt::Horizontal).toString();
    // Stops the test here, because the next line reads positions 1 and 2.
    ASSERT_GE(gridCaptions.size(), 3);
    // Picked against the grid order, third column before second, so the later checks can tell the
    // order of ticking from the order of the grid.
    const QString first = gridCaptions.at(2), second = gridCaptions.at(1);

    run(QStringLiteral("title:Korisnici;header:Svi korisnici;footer:Poziv"), [&](TOutputWizardForm &f) {
        for (int i = 0; i < f.ColumnsFrame->ColumnCLB->count(); ++i)
            offered << f.ColumnsFrame->ColumnCLB->item(i)->text();
        EXPECT_EQ(f.HeaderMemo->toPlainText(), QStringLiteral("Svi korisnici"));
        EXPECT_EQ(f.FooterMemo->toPlainText(), QString()); // nothing stored yet: the caller's footer goes
        f.NextButton2->click();                            // no column: the warning, still on the page
        EXPECT_EQ(f.PageControl->currentWidget(), f.ColumnsTS);
        tick(f, first);
        tick(f, second);
        // Section 0 is the column ticked first; its 150 must turn up as the first stored width.
        f.ColumnsFrame->HeaderControl->resizeSection(0, 150);
        f.NextButton2->click();
        // Two ticked columns plus "Bez grupisanja" make three items, so index 2 below is the
        // second ticked column.
        EXPECT_EQ(f.GroupingCount(), 3);
        f.NextButton3->click();
        f.SetGroupingIndex(2);
        f.NextButton4->click();
        f.FooterMemo->setPlainText(QStringLiteral("Potpis\nDatum"));
        f.FinishButton->click();
    });
    EXPECT_EQ(offered, gridCaptions);
    // An exact match of the whole list: the refused step warned once and nothing later raised a
    // message.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Morate izabrati bar jednu kolonu.")});
    ASSERT_EQ(printed.size(), 1u);
    const QStringList all = texts(0);
    EXPECT_TRUE(all.contains(QStringLiteral("Marko"))) << all.join('|').toStdString();
    EXPECT_TRUE(all.contains(first));
    EXPECT_TRUE(all.contains(QStringLiteral("Svi korisnici")));
    EXPECT_EQ(all.filter(QStringLiteral("Potpis")).size(), 1);

    const pel::IniFile ini(wizard->SettingsFile());
    const QString section = QStringLiteral("DBGKorisnici");
    ASSERT_TRUE(ini.sectionExists(section)) << ini.sections().join('|').toStdString();
    EXPECT_EQ(ini.readString(section, QStringLiteral("ColNames")), first + QLatin1Char(',') + second);
    EXPECT_TRUE(ini.readString(section, QStringLiteral("ColWidths")).startsWith(QStringLiteral("150,")));
    EXPECT_EQ(ini.readInteger(section, QStringLiteral("GroupIndex")), 2);

    // The same grid and title again: the columns in the stored order and widths, the stored
    // footer over the caller's, the grouping kept.
    run(QStringLiteral("title:Korisnici;footer:Poziv"), [&](TOutputWizardForm &f) {
        EXPECT_EQ(f.HeaderCaptions(), (QStringList{first, second}));
        // logicalIndex(0) turns the first visual position into the section number that sectionSize
        // expects.
        EXPECT_EQ(f.ColumnsFrame->HeaderControl->sectionSize(f.ColumnsFrame->HeaderControl->logicalIndex(0)), 150);
        EXPECT_EQ(f.FooterMemo->toPlainText(), QStringLiteral("Potpis\nDatum"));
        f.NextButton2->click();
        EXPECT_EQ(f.GroupingIndex(), 2);
        EXPECT_FALSE(f.GroupFieldName().isEmpty());
    });
}

TEST_F(OutputWizardTest, GroupIndexBeyondTheChosenColumnsLeavesTheChoice)
{
    {
        pel::IniFile ini(wizard->SettingsFile());
        // With two columns ticked the items run from 0 to 2, so a stored 3 matches none of them
        // and the choice has to stay at 0.
        ini.writeInteger(QStringLiteral("DBGGrupe"), QStringLiteral("GroupIndex"), 3);
    }
    run(QStringLiteral("title:Grupe"), [&](TOutputWizardForm &f) {
        f.ColumnsFrame->ColumnCLB->item(0)->setCheckState(Qt::Checked);
        f.ColumnsFrame->ColumnCLB->item(1)->setCheckState(Qt::Checked);
        f.NextButton2->click();
        EXPECT_EQ(f.GroupingIndex(), 0);
        EXPECT_TRUE(f.GroupFieldName().isEmpty());
    });
}

TEST_F(OutputWizardTest, NothingWithoutAnOpenDataGrid)
{
    QTableView plain;
    // The cast gives both list elements the same type, which the braced list needs. The two cases
    // are no grid at all and a grid without a dataset model.
    for (QTableView *grid : {static_cast<QTableView *>(nullptr), &plain}) {
        console->activeGrid = grid;
        wizard->Activate(pel::IntfPtr<IConsole>(console.get()), QString());
    }
    console->activeGrid = viewer->DBG;
    // The grid and its model are still in place here; only the closed dataset makes the grid
    // unprintable.
    dm->UserZQ->close();
    wizard->Activate(pel::IntfPtr<IConsole>(console.get()), QString());
    EXPECT_TRUE(printed.empty());
    // No dialog call either: the wizard is expected to give up silently, without a warning.
    EXPECT_TRUE(dialogs.calls().isEmpty());
}
