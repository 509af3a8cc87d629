// The package manager: the lists it reads and writes, the start-up module, the visible names,
// and the administrator that adding a package needs.
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Console.h"
#include "ConsoleSettings.h"
#include "FakeModules.h"
#include "SnapinsForm.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "platform/IniFile.h"

using namespace shelltest;

namespace {

// Gives each test a console whose only snap-in is a fake security module on the test database, and
// a settings file with three modules and one wizard. The tests drive the form directly and then
// read the file back to see what was stored.
class SnapinsFormTest : public torvane::test::DatabaseTest
{
protected:
    // The security module must exist before a form is built, because the form logs in through it.
    // The log is emptied last, so tests see only what happens after the set-up.
    void SetUp() override
    {
        connection = std::make_unique<pel::Connection>(db().connection());
        console = pel::IntfPtr<shell::TConsole>(new shell::TConsole);
        // The raw pointer is kept so that a test can change loginAnswer; the console works with
        // the same object through the factory.
        security = new FakeSecurity(connection.get());
        console->AddFactory(pel::IntfPtr<ISnapinFactory>(new FakeFactory(static_cast<ISnapin *>(security))), true);
        console->CreateSnapins();
        // The order of the lines in [Snapin] matters: StartupIndex counts from zero in it, so 0
        // means Alfa. Names starts with a semicolon before its first entry.
        env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so", "Beta=shelltest_beta.so", "Gama=shelltest_gama.so",
                      "[VisibleSnapins]", "Names=;Alfa;Beta;Gama", "[SnapinGeneral]", "StartupIndex=0", "[Wizard]",
                      "Štampanje tabele=shelltest_wizard.so"});
        log().clear();
    }
    // The snap-ins are released while the console and the connection used by the fake security
    // module still exist.
    void TearDown() override
    {
        console->ReleaseSnapins();
        console.reset();
    }
    // Returns the texts of one column from top to bottom, so a comparison checks the order as well
    // as the content.
    QStringList column(QTreeWidget *list, int c)
    {
        QStringList r;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            r << list->topLevelItem(i)->text(c);
        return r;
    }

    ShellEnvironment env;
    std::unique_ptr<pel::Connection> connection;
    pel::IntfPtr<shell::TConsole> console;
    FakeSecurity *security = nullptr;
};

// With StartupIndex=0 the first row alone is shown as Startni.
TEST_F(SnapinsFormTest, ListsFromTheSettings)
{
    shell::TSnapinsForm form(console.get());
    EXPECT_EQ(column(form.ModulesLV, 0), QStringList({"Alfa", "Beta", "Gama"}));
    EXPECT_EQ(column(form.ModulesLV, 1), QStringList({"shelltest_alfa.so", "shelltest_beta.so", "shelltest_gama.so"}));
    EXPECT_EQ(column(form.ModulesLV, 2), QStringList({"Startni", "Standardni", "Standardni"}));
    EXPECT_EQ(column(form.WizardsLV, 0), QStringList({"Štampanje tabele"}));
    // Building the form is enough to trigger the login; no button has been pressed yet.
    EXPECT_EQ(log().value(0), QStringLiteral("Sigurnost:Login"));
    // Page 1 holds the wizards, which can't be made the start-up module.
    form.SnapinPC->setCurrentIndex(1);
    EXPECT_FALSE(form.StartupButton->isEnabled());
}

// Beta starts at index 1, is made the start-up module and moves down one place. The file then
// lists Alfa, Gama, Beta, and StartupIndex must follow Beta to 2 instead of staying at 1, which
// would now mean Gama.
TEST_F(SnapinsFormTest, StartupModuleMovedDownIsStoredAtItsNewPosition)
{
    shell::TSnapinsForm form(console.get());
    form.ModulesLV->setCurrentItem(form.ModulesLV->topLevelItem(1));
    form.MakeStartup();
    form.MoveDown();
    pel::IniFile ini(env.iniPath());
    EXPECT_EQ(ini.readSection("Snapin"), QStringList({"Alfa", "Gama", "Beta"}));
    // The default of -5 is a value the form doesn't store here, so a missing key can't pass for a
    // stored one.
    EXPECT_EQ(ini.readInteger("SnapinGeneral", "StartupIndex", -5), 2);
    EXPECT_EQ(form.ModulesLV->currentItem()->text(0), QStringLiteral("Beta"));
    EXPECT_EQ(db().scalar("SELECT value FROM ini WHERE section = 'Console' AND ident = 'SnapinsSecurity'").toString(),
              QStringLiteral("True"));
}

// Alfa is the start-up module at index 0. If 0 stayed in the file after its removal, Beta would
// silently take over that role.
TEST_F(SnapinsFormTest, RemovingTheStartupModuleClearsTheStartupIndex)
{
    shell::TSnapinsForm form(console.get());
    form.ModulesLV->setCurrentItem(form.ModulesLV->topLevelItem(0));
    // The answer has to be queued before the call, because RemoveSelected asks its question and
    // goes on within the same call.
    env.dialogs.answer(pel::mrYes);
    form.RemoveSelected();
    const auto calls = env.dialogs.calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().text, QStringLiteral("Da li ste sigurni da želite da izbacite modul?"));
    pel::IniFile ini(env.iniPath());
    EXPECT_EQ(ini.readSection("Snapin"), QStringList({"Beta", "Gama"}));
    // No module is the start-up one any more: none opens at the next start.
    EXPECT_EQ(ini.readInteger("SnapinGeneral", "StartupIndex", -5), -1);
    // The removed module has to leave the visible names as well as the [Snapin] section.
    EXPECT_EQ(ini.readString("VisibleSnapins", "Names"), QStringLiteral(";Beta;Gama"));
}

// A check mark decides only whether a module is visible: Beta leaves Names but stays in [Snapin],
// so it can be ticked again later.
TEST_F(SnapinsFormTest, UncheckedModuleLeavesNamesOnClosing)
{
    {
        // The inner block destroys the form before the file is read, so everything it writes on
        // closing is already there.
        shell::TSnapinsForm form(console.get());
        form.ModulesLV->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        form.CloseButton->click();
        // Nothing but check marks changed: no restart warning.
        for (const auto &c : env.dialogs.calls())
            EXPECT_NE(c.text, QStringLiteral("Morate ponovo pokrenuti program da bi promene postale vidljive"));
    }
    pel::IniFile ini(env.iniPath());
    EXPECT_EQ(ini.readString("VisibleSnapins", "Names"), QStringLiteral(";Alfa;Gama"));
    EXPECT_EQ(ini.readSection("Snapin"), QStringList({"Alfa", "Beta", "Gama"}));
}

// Goes through the refusals and successes of AddPackage in one form, so each row count builds on
// the one before.
TEST_F(SnapinsFormTest, AddingNeedsAnAdministratorAndTakesTheModulesName)
{
    shell::TSnapinsForm form(console.get());
    const QString package = QDir(binFolder()).absoluteFilePath("shelltest_alfa.so");

    // Not logged in: refused before any file is asked for.
    security->loginAnswer = false;
    form.AddPackage();
    EXPECT_EQ(env.dialogs.calls().last().text, QStringLiteral("Morate se prvo prijaviti da biste dodali modul."));
    EXPECT_EQ(form.ModulesLV->topLevelItemCount(), 3);

    // The test server's root is an administrator.
    security->loginAnswer = true;
    // The file is queued only now, since the refused attempt above must end before asking for one.
    env.dialogs.answerFile(package);
    form.AddPackage();
    // Alfa is already in the list and is added again as a fourth row, so a repeated name is not
    // refused. The name comes from the package itself, and the file is listed without its folder
    // although a full path was chosen.
    ASSERT_EQ(form.ModulesLV->topLevelItemCount(), 4);
    EXPECT_EQ(form.ModulesLV->topLevelItem(3)->text(0), QStringLiteral("Alfa"));
    EXPECT_EQ(form.ModulesLV->topLevelItem(3)->text(1), QStringLiteral("shelltest_alfa.so"));
    EXPECT_EQ(form.ModulesLV->topLevelItem(3)->text(2), QStringLiteral("Standardni"));
    // The package is loaded to learn its name, and the instance made for that must be given up
    // exactly once.
    EXPECT_EQ(log().count(QStringLiteral("Alfa:DestroyInstance")), 1);

    // A library without the entry function is reported with its full path and leaves the list at
    // four rows.
    env.dialogs.answerFile(QDir(binFolder()).absoluteFilePath("shelltest_noentry.so"));
    form.AddPackage();
    EXPECT_EQ(env.dialogs.calls().last().text, QStringLiteral("Nema ulazne funkcije u datoteci \"%1\".")
                                                   .arg(QDir(binFolder()).absoluteFilePath("shelltest_noentry.so")));
    EXPECT_EQ(form.ModulesLV->topLevelItemCount(), 4);

    // On the wizards' page AddPackage also asks for a name, so each attempt needs both a file and
    // an input answer.
    form.SnapinPC->setCurrentIndex(1);
    env.dialogs.answerFile(QDir(binFolder()).absoluteFilePath("shelltest_wizard.so"));
    env.dialogs.answerInput(QStringLiteral("Lager proizvoda"));
    form.AddPackage();
    env.dialogs.answerFile(QDir(binFolder()).absoluteFilePath("shelltest_wizard.so"));
    // An equals sign in the name would split the settings line at the wrong place, so Loše=ime is
    // refused and the section keeps just two names.
    env.dialogs.answerInput(QStringLiteral("Loše=ime"));
    form.AddPackage();
    EXPECT_EQ(env.dialogs.calls().last().text, QStringLiteral("Ime čarobnjaka ne sme da sadrži znakove \"=\", \"[\" i \"]\"."));
    pel::IniFile ini(env.iniPath());
    EXPECT_EQ(ini.readString("Wizard", "Lager proizvoda"), QStringLiteral("shelltest_wizard.so"));
    EXPECT_EQ(ini.readSection("Wizard"), QStringList({"Štampanje tabele", "Lager proizvoda"}));
}

// Compares the test server's administrator with a user holding only data rights on a single
// database.
TEST_F(SnapinsFormTest, AdministratorTestReadsTheSessionsGrants)
{
    {
        auto admin = pel::Connection::fromDatabase(db().connection());
        EXPECT_TRUE(shell::CurrentUserIsAdministrator(*admin));
    }
    // A failed assertion below returns before the final DROP USER, so a user left by an earlier
    // run is removed first.
    ASSERT_TRUE(db().exec("DROP USER IF EXISTS 'shellplain'@'localhost'"));
    ASSERT_TRUE(db().exec("CREATE USER 'shellplain'@'localhost' IDENTIFIED BY 'Plain-123'"));
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.* TO 'shellplain'@'localhost'")
                              .arg(db().name())));
    {
        // A session of its own is needed, because the check concerns the user who is logged in. It
        // is declared before the console, so it is still open when the console goes.
        pel::Connection plainConnection;
        pel::ConnectionParams params;
        params.socket = torvane::test::server().socket;
        params.user = QStringLiteral("shellplain");
        params.password = QStringLiteral("Plain-123");
        params.database = db().name();
        ASSERT_NO_THROW(plainConnection.open(params));
        EXPECT_FALSE(shell::CurrentUserIsAdministrator(plainConnection));

        // Logged in as that user, adding is refused.
        auto *plainSecurity = new FakeSecurity(&plainConnection);
        pel::IntfPtr<shell::TConsole> other(new shell::TConsole);
        other->AddFactory(pel::IntfPtr<ISnapinFactory>(new FakeFactory(static_cast<ISnapin *>(plainSecurity))), true);
        other->CreateSnapins();
        {
            shell::TSnapinsForm form(other.get());
            form.AddPackage();
            EXPECT_EQ(env.dialogs.calls().last().text,
                      QStringLiteral("Morate biti prijavljeni kao administrator da biste dodali modul."));
            EXPECT_EQ(form.ModulesLV->topLevelItemCount(), 3);
        }
        other->ReleaseSnapins();
    }
    // The block above has closed the plain user's connection by now.
    db().exec("DROP USER 'shellplain'@'localhost'");
}

// Uses no fixture, because the console must have no factories and therefore no security module to
// find.
TEST(SnapinsFormNoSecurity, AddingIsRefusedWithoutTheSecurityModule)
{
    ShellEnvironment env;
    env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so"});
    pel::IntfPtr<shell::TConsole> console(new shell::TConsole);
    shell::TSnapinsForm form(console.get());
    // Drops anything recorded while the form was built, so the single call counted below belongs
    // to AddPackage.
    env.dialogs.clear();
    env.dialogs.answerFile(QDir(binFolder()).absoluteFilePath("shelltest_beta.so"));
    form.AddPackage();
    ASSERT_EQ(env.dialogs.calls().size(), 1);
    EXPECT_EQ(env.dialogs.calls()[0].text, QStringLiteral("Modul \"Sigurnost\" nije pronađen."));
    EXPECT_EQ(form.ModulesLV->topLevelItemCount(), 1);
}

} // namespace
