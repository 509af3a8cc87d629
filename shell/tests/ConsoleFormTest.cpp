// The console object and window together, over the test packages: buttons, activation rules,
// function keys, captions, the module menu and tool bar, the wizard menu, the start-up module
// and the update reminder.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "Console.h"
#include "ConsoleForm.h"
#include "ConsoleSettings.h"
#include "PackageLoader.h"
#include "ShellTestSupport.h"
#include "forms/StatusBar.h"
#include "platform/IniFile.h"
#include "plugin/IOptionTab.h"
#include "plugin/IWizard.h"

using shelltest::ShellEnvironment;

namespace {

// Alfa (type 10), Beta (type 20, hidden unless listed), Gama (type 10).
class ConsoleFormTest : public ::testing::Test
{
protected:
    // The settings are written before the console, the packages and the window are created, so all
    // of them start from the finished file. Lines in extraIni land after the [Wizard] entries and
    // therefore have to open a section of their own.
    void start(const QStringList &extraIni = {}, const QString &names = QStringLiteral(";Alfa;Beta;Gama"))
    {
        QStringList ini = {"[Snapin]", "Alfa=shelltest_alfa.so", "Beta=shelltest_beta.so", "Gama=shelltest_gama.so",
                           "[VisibleSnapins]", "Names=" + names, "[Wizard]", "Štampanje tabele=shelltest_wizard.so",
                           "Lager proizvoda=shelltest_wizard.so"};
        ini += extraIni;
        env.writeIni(ini);
        console = pel::IntfPtr<shell::TConsole>(new shell::TConsole);
        shell::LoadSnapinPackages(pel::IntfPtr<IConsole>(console.get()));
        form = new shell::TConsoleForm(console.get());
        // Calls logged while loading and building the window are dropped, so a test sees only what
        // it triggers itself.
        shelltest::log().clear();
    }
    // The order matters: the window was given a bare pointer to the console and goes first, then
    // the console reference, and the packages last, once nothing created from them should be in
    // use. A test that deletes the window itself must set form to null, or it would be deleted
    // twice.
    void TearDown() override
    {
        delete form;
        console.reset();
        shell::UnloadSnapinPackages();
    }
    // Empties the log as it reads it, so each expectation covers only the calls made since the
    // previous take.
    QStringList takeLog()
    {
        QStringList l = shelltest::log();
        shelltest::log().clear();
        return l;
    }

    // Declared first and so destroyed last, after the console reference.
    ShellEnvironment env;
    pel::IntfPtr<shell::TConsole> console;
    shell::TConsoleForm *form = nullptr;
};

TEST_F(ConsoleFormTest, ActivationCallsHideOfThePreviousThenLoadShowOfTheNext)
{
    start();
    ASSERT_EQ(form->Buttons.size(), 3);
    form->ButtonClick(0);
    EXPECT_EQ(takeLog(), QStringList({"Alfa:Load", "Alfa:Show", "Alfa:ShowNavigator"}));
    EXPECT_EQ(form->HeaderLabel->text(), QStringLiteral("Alfa - Alfa opis"));
    EXPECT_TRUE(form->Buttons[0]->isChecked());
    EXPECT_FALSE(form->HeaderImage->pixmap().isNull());
    // The viewer's actions form the "Modul" menu, its tool bar sits in the viewer's band.
    ASSERT_EQ(form->SnapinMenu->actions().size(), 1);
    EXPECT_EQ(form->SnapinMenu->actions()[0]->objectName(), QStringLiteral("AlfaAction"));
    ASSERT_NE(form->ViewerToolBar(), nullptr);
    EXPECT_EQ(form->ViewerToolBar()->objectName(), QStringLiteral("AlfaToolBar"));

    // Stands for a text the first module left in the status bar; switching modules has to clear
    // it.
    form->StatusBar->setPanelText(3, QStringLiteral("Broj stavki: 5"));
    form->ButtonClick(1);
    // Both the viewer and the navigator of the old module are hidden before anything of the new
    // one is loaded.
    EXPECT_EQ(takeLog(), QStringList({"Alfa:Hide", "Alfa:HideNavigator", "Beta:Load", "Beta:Show", "Beta:ShowNavigator"}));
    EXPECT_EQ(form->StatusBar->panelText(3), QString());
    EXPECT_EQ(form->SnapinMenu->actions()[0]->objectName(), QStringLiteral("BetaAction"));
    EXPECT_EQ(form->ViewerToolBar()->objectName(), QStringLiteral("BetaToolBar"));
    EXPECT_FALSE(form->Buttons[0]->isChecked());
    EXPECT_TRUE(form->Buttons[1]->isChecked());

    // The current module again: nothing at all.
    form->ButtonClick(1);
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_TRUE(env.dialogs.calls().isEmpty());
}

TEST_F(ConsoleFormTest, SameTypeModulesShareTheFirstRegisteredViewer)
{
    start();
    form->ButtonClick(2);
    // Gama (type 10) is shown with Alfa's viewer, its own navigator.
    EXPECT_EQ(takeLog(), QStringList({"Alfa:Load", "Alfa:Show", "Gama:ShowNavigator"}));
    // The header names the chosen module, not Alfa, whose viewer is on screen.
    EXPECT_EQ(form->HeaderLabel->text(), QStringLiteral("Gama - Gama opis"));
}

TEST_F(ConsoleFormTest, ActivationErrors)
{
    start();
    // Three modules have the indexes 0 to 2, so 3 is the first one out of range. Called directly,
    // the console throws; ButtonClick below turns the same kind of failure into an error box.
    EXPECT_THROW(console->ActivateSnapin(3), std::exception);
    form->ButtonClick(7);
    // One box in total: the direct call above showed none.
    ASSERT_EQ(env.dialogs.calls().size(), 1);
    EXPECT_EQ(env.dialogs.calls()[0].text, QStringLiteral("Indeks modula izvan granica."));
    EXPECT_EQ(env.dialogs.calls()[0].kind, pel::MessageKind::Error);
    // A refused index must not leave a current module behind.
    EXPECT_FALSE(console->GetCurrentSnapin());
    // The refused index leaves the window usable.
    form->ButtonClick(0);
    EXPECT_EQ(console->GetCurrentSnapin()->GetName(), QStringLiteral("Alfa"));
}

TEST_F(ConsoleFormTest, ModuleWithoutViewerIsNamedButNothingIsShown)
{
    // Set before start(), so the flag is already there when the package is loaded.
    shelltest::flags().insert(QStringLiteral("Beta:noviewer"));
    start();
    form->ButtonClick(0);
    takeLog();
    form->ButtonClick(1);
    // The old module is hidden although the new one has nothing to show, and no call of Beta
    // appears in the log.
    EXPECT_EQ(takeLog(), QStringList({"Alfa:Hide", "Alfa:HideNavigator"}));
    ASSERT_EQ(env.dialogs.calls().size(), 1);
    EXPECT_EQ(env.dialogs.calls()[0].text, QStringLiteral("Nema registrovanog dodatka za pregled ovog modula."));
    EXPECT_EQ(form->HeaderLabel->text(), QStringLiteral("Beta - Beta opis"));
    // Beta counts as current despite the error, and the menu below no longer holds Alfa's action.
    EXPECT_EQ(console->GetCurrentSnapin()->GetName(), QStringLiteral("Beta"));
    EXPECT_TRUE(form->SnapinMenu->actions().isEmpty());
}

TEST_F(ConsoleFormTest, FunctionKeysCountHiddenModulesAndSkipTheCurrentOne)
{
    start({}, QStringLiteral(";Alfa;Gama"));
    // The window has not been shown yet, so isVisible() would be false for every button;
    // isVisibleTo() tells whether this one would appear along with the window.
    EXPECT_FALSE(form->Buttons[1]->isVisibleTo(form));
    // F2 names the hidden Beta: nothing.
    EXPECT_FALSE(form->HandleFunctionKey(Qt::Key_F2, Qt::NoModifier));
    EXPECT_TRUE(takeLog().isEmpty());
    // The key number less one is the index among all modules, hidden ones included: F3 gives index
    // 2, Gama, although Gama is only the second visible button.
    EXPECT_TRUE(form->HandleFunctionKey(Qt::Key_F3, Qt::NoModifier));
    EXPECT_EQ(takeLog(), QStringList({"Alfa:Load", "Alfa:Show", "Gama:ShowNavigator"}));
    EXPECT_TRUE(form->Buttons[2]->isChecked());
    // The module already shown, Ctrl held, or a key without a button: nothing.
    EXPECT_FALSE(form->HandleFunctionKey(Qt::Key_F3, Qt::NoModifier));
    EXPECT_FALSE(form->HandleFunctionKey(Qt::Key_F1, Qt::ControlModifier));
    EXPECT_FALSE(form->HandleFunctionKey(Qt::Key_F9, Qt::NoModifier));
    EXPECT_TRUE(takeLog().isEmpty());

    // Through the keyboard, as the user presses it.
    form->show();
    QApplication::setActiveWindow(form);
    QTest::keyClick(form, Qt::Key_F1);
    // Gama was shown with Alfa's viewer, so that viewer is hidden, then loaded and shown again
    // even though it serves both modules; only the navigators differ.
    EXPECT_EQ(takeLog(), QStringList({"Alfa:Hide", "Gama:HideNavigator", "Alfa:Load", "Alfa:Show", "Alfa:ShowNavigator"}));
    form->close();
}

TEST_F(ConsoleFormTest, CaptionTexts)
{
    start();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vendrel Torvane"));
    console->SetConsoleCaption(QStringLiteral("pellora na 127.0.0.1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vendrel Torvane - pellora na 127.0.0.1"));
    // An empty caption brings back the bare program title, without a trailing separator.
    console->SetConsoleCaption(QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vendrel Torvane"));
    form->show();
    form->close();
    // Once the window has closed the console changes no caption.
    console->SetConsoleCaption(QStringLiteral("druga"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vendrel Torvane"));
    // After closing, the console lends no window handle either, although the form object lives on
    // until TearDown.
    EXPECT_EQ(console->GetApplicationHandle(), nullptr);
}

TEST_F(ConsoleFormTest, ButtonsOverflowIntoTheStatusBar)
{
    QStringList ini = {"[Snapin]"};
    QStringList names;
    const char *packages[] = {"shelltest_alfa.so", "shelltest_beta.so", "shelltest_gama.so"};
    // Five modules: the three packages and two more keys naming them again (their factories are
    // the packages' own, so the records repeat).
    for (int i = 0; i < 5; ++i) {
        // The index wraps round the three packages: M0 and M3 name Alfa, M1 and M4 Beta, M2 Gama.
        ini << QStringLiteral("M%1=%2").arg(i).arg(QString::fromLatin1(packages[i % 3]));
        names << QStringLiteral("M%1").arg(i);
    }
    ini << "[VisibleSnapins]" << "Names=" + shell::joinVisibleNames(names);
    env.writeIni(ini);
    console = pel::IntfPtr<shell::TConsole>(new shell::TConsole);
    shell::LoadSnapinPackages(pel::IntfPtr<IConsole>(console.get()));
    form = new shell::TConsoleForm(console.get());
    ASSERT_EQ(form->Buttons.size(), 5);
    // The window is never shown here, so the panel gets its size by hand and the layout is run
    // explicitly. Buttons 30 high starting at 2 end at 32, 62 and 92; a fourth would end at 122,
    // beyond the height of 100, so three stay and two move to the status bar.
    form->NavigationPanel->resize(160, 100);
    form->LayoutButtons();
    int onPanel = 0;
    QList<int> lefts;
    for (shell::TNavigationButton *b : form->Buttons) {
        if (b->InStatusBar()) {
            lefts << b->x();
            EXPECT_EQ(b->size(), QSize(20, 20));
            EXPECT_EQ(b->y(), 3);
        } else {
            // onPanel counts only the buttons met so far on the panel, giving tops of 2, 32 and
            // 62.
            EXPECT_EQ(b->y(), onPanel * 30 + 2);
            EXPECT_EQ(b->height(), 30);
            // The panel's width of 160 less 4.
            EXPECT_EQ(b->width(), 156);
            ++onPanel;
        }
    }
    EXPECT_EQ(onPanel, 3);
    // Buttons in the status bar are 20 wide with a gap of 2, so the second starts at 3 + 22 = 25.
    EXPECT_EQ(lefts, QList<int>({3, 25}));
}

TEST_F(ConsoleFormTest, WizardMenuEntriesStartTheirWizard)
{
    start();
    ASSERT_EQ(form->WizardMI->actions().size(), 2);
    ASSERT_EQ(form->WizardPM->actions().size(), 2);
    // The entries take their texts from the keys of the [Wizard] section and keep the order of the
    // file; sorted by name, "Lager proizvoda" would come first.
    EXPECT_EQ(form->WizardMI->actions()[0]->text(), QStringLiteral("Štampanje tabele"));
    EXPECT_EQ(form->WizardPM->actions()[1]->text(), QStringLiteral("Lager proizvoda"));
    form->WizardPM->actions()[1]->trigger();
    // The wizard is already gone when trigger() returns, so the menu entry does not keep it alive.
    EXPECT_EQ(takeLog(), QStringList({"Carobnjak:Activate ", "Carobnjak:wizard gone"}));
    // Modules reach the active grid through the console.
    QTableView grid;
    console->SetActiveGrid(&grid);
    EXPECT_EQ(console->GetActiveGrid(), &grid);
    // The grid is a local object, so the console has to let go of it before the test body ends.
    console->SetActiveGrid(nullptr);
    EXPECT_EQ(console->GetActiveGrid(), nullptr);
}

TEST_F(ConsoleFormTest, StartupModuleOpensAtTheFirstShowingAndABadIndexIsIgnored)
{
    // The index counts all modules from 0, so 1 is Beta although the visible names leave it out.
    start({"[SnapinGeneral]", "StartupIndex=1"}, QStringLiteral(";Alfa;Gama"));
    form->show();
    // The hidden Beta opens all the same: the settings name it.
    EXPECT_EQ(takeLog(), QStringList({"Beta:Load", "Beta:Show", "Beta:ShowNavigator"}));
    EXPECT_TRUE(form->Buttons[1]->isChecked());
    form->close();
    // Ends the first session by hand, in TearDown's order, so that start() can run a second time
    // within one test.
    delete form;
    form = nullptr;
    console->ReleaseSnapins();
    console.reset();
    shell::UnloadSnapinPackages();

    // Index 9 with three modules opens nothing and shows no box, whereas clicking a button with a
    // bad index reports an error.
    start({"[SnapinGeneral]", "StartupIndex=9"});
    form->show();
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_TRUE(env.dialogs.calls().isEmpty());
    form->close();
}

TEST_F(ConsoleFormTest, UpdateReminderOnTheFirstAndFifteenthOncePerDay)
{
    start();
    // A fresh reader each time: the window writes the same file through its own.
    auto reminderDate = [this] { return pel::IniFile(env.iniPath()).readString("Updater", "ReminderDate", "-"); };
    auto write = [this](const char *key, const QString &value) {
        pel::IniFile(env.iniPath()).writeString("Updater", key, value);
    };
    form->RunUpdateReminder(QDate(2026, 12, 16));
    // The 16th is no reminder day, so no date is stored and the reader answers its default "-".
    EXPECT_EQ(reminderDate(), QStringLiteral("-"));

    // Dates are stored as day, month and two-digit year: 15 December 2026 is 151226. Finding
    // today's date there means the reminder was already given.
    write("ReminderDate", "151226");
    form->RunUpdateReminder(QDate(2026, 12, 15));
    EXPECT_EQ(form->TrayIcon(), nullptr);
    EXPECT_FALSE(form->StatusReminderShown());

    write("TurnOff", "1");
    form->RunUpdateReminder(QDate(2027, 1, 1));
    // While TurnOff is 1 even a due day leaves the stored date alone, so the same day can still
    // remind once it is switched back on, as happens next.
    EXPECT_EQ(reminderDate(), QStringLiteral("151226"));

    write("TurnOff", "0");
    form->RunUpdateReminder(QDate(2027, 1, 1));
    EXPECT_EQ(reminderDate(), QStringLiteral("010127"));
    // Offscreen there is no notification area: the reminder is in the status bar.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        ASSERT_NE(form->TrayIcon(), nullptr);
        EXPECT_EQ(form->TrayIcon()->toolTip(), QStringLiteral("Vendrel Torvane Updater"));
    } else {
        EXPECT_TRUE(form->StatusReminderShown());
        EXPECT_TRUE(form->StatusBar->panelText(0).contains("Kliknite ovde da biste ažurirali program Vendrel Torvane."));
    }
}

TEST_F(ConsoleFormTest, LayoutIsSavedOnClosingAndReleasingEndsEverySnapin)
{
    start();
    form->show();
    form->close();
    // Opened only after closing, so it reads what the window has just saved.
    pel::IniFile ini(env.iniPath());
    for (const char *key : {"LeftPanelWidth", "NavigationPanelHeight", "ConsoleFormWindowState", "ConsoleFormTop",
                            "ConsoleFormWidth", "MenuTBIndex", "MainTBIndex", "Band0Width", "Band2Break"})
        EXPECT_TRUE(ini.valueExists("Console", key)) << key;
    EXPECT_EQ(ini.readInteger("Console", "MenuTBIndex", -1), 0);
    EXPECT_EQ(ini.readInteger("Console", "MainTBIndex", -1), 1);
    delete form;
    form = nullptr;
    // Deleting the window empties the registry although the test still holds the console. The log
    // below must show each module destroyed exactly once, neither leaked nor released twice.
    EXPECT_TRUE(console->Registry().isEmpty());
    const QStringList l = takeLog();
    EXPECT_EQ(l.count(QStringLiteral("Alfa:destroy")), 1);
    EXPECT_EQ(l.count(QStringLiteral("Beta:destroy")), 1);
    EXPECT_EQ(l.count(QStringLiteral("Gama:destroy")), 1);
}

TEST_F(ConsoleFormTest, FindModuleAsksHiddenModulesTooAndOptionTabsComeInOrder)
{
    // Alfa gets no such flag and is passed over, so the first match is Beta, which is hidden here
    // just like Gama.
    shelltest::flags() << QStringLiteral("Beta:optiontab") << QStringLiteral("Gama:optiontab");
    start({}, QStringLiteral(";Alfa"));
    pel::IntfPtr<IOptionTab> tab;
    EXPECT_TRUE(console->FindModule(tab));
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetTabCaption(), QStringLiteral("Beta"));
    QList<pel::IntfPtr<IOptionTab>> tabs;
    console->GetOptionTabs(tabs);
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[1]->GetTabCaption(), QStringLiteral("Gama"));
    // The type of the pointer passed in selects the interface to look for; no module here offers
    // IWizard, so the search answers false.
    pel::IntfPtr<IWizard> none;
    EXPECT_FALSE(console->FindModule(none));
}

} // namespace

namespace {

TEST_F(ConsoleFormTest, BandsComeBackFromTheSettings)
{
    // The menu takes band 1 and the main tool bar band 2, leaving band 0 free. Only Band1Break is
    // given, and band 2 then has no break, unlike at a start without saved settings.
    start({"[Console]", "MenuTBIndex=1", "MainTBIndex=2", "Band1Break=1", "Band2Width=240", "LeftPanelWidth=210"});
    form->show();
    EXPECT_EQ(form->CoolBar->BandIndexOf(form->MenuTB), 1);
    EXPECT_EQ(form->CoolBar->BandIndexOf(form->MainToolBar), 2);
    EXPECT_TRUE(form->CoolBar->BandBreak(1));
    EXPECT_FALSE(form->CoolBar->BandBreak(2));
    form->ButtonClick(0);
    // The viewer's tool bar takes the band that holds neither.
    EXPECT_EQ(form->CoolBar->BandIndexOf(form->ViewerToolBar()), 0);
    form->close();
    pel::IniFile ini(env.iniPath());
    // The indexes read at the start are written back unchanged, so the arrangement survives
    // further sessions.
    EXPECT_EQ(ini.readInteger("Console", "MenuTBIndex", -1), 1);
    EXPECT_EQ(ini.readInteger("Console", "MainTBIndex", -1), 2);
    EXPECT_TRUE(ini.readBool("Console", "Band1Break", false));
}

} // namespace

namespace {

TEST_F(ConsoleFormTest, ModuleToolBarHasItsOwnRowUntilTheSettingsSayOtherwise)
{
    start({});
    form->show();
    EXPECT_FALSE(form->CoolBar->BandBreak(1));
    // Without settings the menu and the main tool bar share the first row, and band 2 starts a new
    // one even before any module is activated.
    EXPECT_TRUE(form->CoolBar->BandBreak(2));
    form->close();
    pel::IniFile ini(env.iniPath());
    EXPECT_TRUE(ini.readBool("Console", "Band2Break", false));
}

} // namespace

// The console knows no window class: it lends the parts a window attached and tells it through
// signals; once the window detached, it lends nothing and tells nobody.
TEST(TConsole, TellsAnAttachedWindowThroughSignalsOnly)
{
    // No packages are needed: a plain widget plays the window, and a lambda collects the captions
    // the console sends out.
    pel::IntfPtr<shell::TConsole> console(new shell::TConsole);
    QWidget window;
    auto *right = new QWidget(&window);
    QStringList captions;
    QObject::connect(console->Signals(), &shell::TConsoleSignals::CaptionChanged, &window,
                     [&](const QString &c) { captions << c; });
    console->SetConsoleCaption(QStringLiteral("nobody"));
    EXPECT_TRUE(captions.isEmpty());

    // Parts the window does not have are passed as null. Attaching does not send the earlier
    // caption again, as the list below holds only the two set afterwards.
    console->AttachWindow({&window, nullptr, right, nullptr});
    EXPECT_EQ(console->GetRightPanel(), right);
    EXPECT_EQ(console->GetApplicationHandle(), &window);
    console->SetConsoleCaption(QStringLiteral("pellora@localhost"));
    console->SetConsoleCaption(QString());
    // The signal carries the complete title, so the window needs no knowledge of how it is put
    // together.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Vendrel Torvane - pellora@localhost"), QStringLiteral("Vendrel Torvane")}));

    console->DetachWindow(&window);
    EXPECT_EQ(console->GetRightPanel(), nullptr);
    console->SetConsoleCaption(QStringLiteral("posle"));
    // Still the two captions from before; the one set after detaching was sent to nobody.
    EXPECT_EQ(captions.size(), 2);
}
