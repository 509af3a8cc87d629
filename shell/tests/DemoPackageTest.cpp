// The console with the plug-in contract's demonstration package: its button and function key
// show its list view and search panel in the console's panels and merge its actions.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "Console.h"
#include "ConsoleForm.h"
#include "OptionsForm.h"
#include "PackageLoader.h"
#include "ShellTestSupport.h"

// Drives a real console form with two packages named in a settings file, switching between them by
// click and function key. The same viewer pointer is checked after each switch. The form lives in
// an inner scope so that it is gone before the registry is checked, the console is let go and the
// libraries are unloaded, in that order.
TEST(DemoPackage, ActivatedByButtonAndFunctionKeyInsideTheConsole)
{
    if (!QFile::exists(shelltest::binFolder() + QStringLiteral("/demopackage.so")))
        GTEST_SKIP() << "demonstration package not built";
    shelltest::ShellEnvironment env;
    env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so", "Demo=demopackage.so", "[VisibleSnapins]", "Names=;Alfa;Demo"});
    pel::IntfPtr<shell::TConsole> console(new shell::TConsole);
    shell::LoadSnapinPackages(pel::IntfPtr<IConsole>(console.get()));
    {
        shell::TConsoleForm form(console.get());
        form.show();
        ASSERT_EQ(form.Buttons.size(), 2);
        EXPECT_EQ(form.Buttons[1]->text(), QStringLiteral("Demo"));
        EXPECT_EQ(form.Buttons[1]->toolTip(), QStringLiteral("Demonstracioni modul"));

        form.Buttons[1]->click();
        EXPECT_EQ(form.HeaderLabel->text(), QStringLiteral("Demo - Demonstracioni modul"));
        // The pointer is kept for the key presses below: hidden after F1 and visible again after
        // F2, so leaving a module must hide its viewer and not destroy it.
        QWidget *viewer = form.RightPanel->findChild<QWidget *>(QStringLiteral("DemoViewerForm"));
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_NE(form.NavigatorPanel->findChild<QWidget *>(QStringLiteral("DemoNavigatorForm")), nullptr);
        EXPECT_NE(console->GetActiveGrid(), nullptr);
        QStringList actions;
        for (QAction *a : form.SnapinMenu->actions())
            actions << a->objectName();
        EXPECT_TRUE(actions.contains(QStringLiteral("DemoNew")));

        // Key events go to the form itself, which is made the active window first.
        QApplication::setActiveWindow(&form);
        QTest::keyClick(&form, Qt::Key_F1);
        EXPECT_EQ(console->GetCurrentSnapin()->GetName(), QStringLiteral("Alfa"));
        EXPECT_FALSE(viewer->isVisible());
        EXPECT_EQ(console->GetActiveGrid(), nullptr);
        QTest::keyClick(&form, Qt::Key_F2);
        EXPECT_EQ(console->GetCurrentSnapin()->GetName(), QStringLiteral("Demo"));
        EXPECT_TRUE(viewer->isVisible());

        // Its option tab is a page of the options dialog (the security module is absent here).
        {
            shell::TOptionsForm options(console.get());
            // Three pages belong to the dialog, and the demonstration package adds the fourth.
            EXPECT_EQ(options.PageControl->count(), 4);
            options.CancelButton->click();
        }
        form.close();
    }
    // Nothing here calls ReleaseSnapins, so the form's end must have emptied the registry itself.
    EXPECT_TRUE(console->Registry().isEmpty());
    console.reset();
    // Comes last, because the modules' code lives in the libraries being unloaded.
    shell::UnloadSnapinPackages();
}
