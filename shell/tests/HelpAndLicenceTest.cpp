// The help module's link (registered as the help viewer at start, F1 shows its contents) and
// the licence viewer.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "Console.h"
#include "ConsoleForm.h"
#include "ConsoleSettings.h"
#include "FakeModules.h"
#include "HelpManager.h"
#include "LicenceForm.h"

using namespace shelltest;

// Follows a help module through the life of a console form, then checks the licence window with a
// file written by the test, with none, and with the shipped one. The fake module logs what it is
// told, so registration, use and shutdown can be read from the log. The program folder is a
// process-wide setting, which the licence tests set before building each form and put back to its
// default.
TEST(Help, HelpModuleIsRegisteredAndF1ShowsItsContents)
{
    ShellEnvironment env;
    env.writeIni({"[Snapin]"});
    pel::IntfPtr<shell::TConsole> console(new shell::TConsole);
    // A plain pointer for looking at the module later; the factory's reference keeps it alive.
    auto *help = new FakeHelp;
    console->AddFactory(pel::IntfPtr<ISnapinFactory>(new FakeFactory(static_cast<ISnapin *>(help))), true);
    {
        shell::TConsoleForm form(console.get());
        // Both calls come from the form's constructor, before it is shown: first the viewer's
        // number, then the manager.
        EXPECT_EQ(log(), QStringList({"Pomoć:NotifyID 1", "Pomoć:SetHelpManager"}));
        ASSERT_TRUE(help->manager);
        EXPECT_EQ(help->manager->GetHandle(), &form);
        log().clear();
        form.show();
        QApplication::setActiveWindow(&form);
        // F1: the first module's button (the help module here) and the table of contents.
        QTest::keyClick(&form, Qt::Key_F1);
        EXPECT_TRUE(log().contains(QStringLiteral("Pomoć:ShowTableOfContents")));
        EXPECT_EQ(console->GetCurrentSnapin()->GetName(), QStringLiteral("Pomoć"));
        // FakeHelp understands context 11007 and no other, so the second request must report
        // failure.
        EXPECT_TRUE(console->HelpManager()->ShowContext(11007));
        EXPECT_FALSE(console->HelpManager()->ShowContext(1));
        form.close();
        log().clear();
    }
    // The log was emptied after close(), so this entry comes from the form's destruction. value(0)
    // gives an empty string, not a crash, if nothing was logged.
    EXPECT_EQ(log().value(0), QStringLiteral("Pomoć:ShutDown"));
    EXPECT_EQ(console->HelpManager()->ViewerCount(), 0);
}

TEST(Licence, ShowsLicenceRtfFromTheProgramFolder)
{
    QTemporaryDir program;
    shell::setProgramFolder(program.path());
    {
        // Without a licence file the window must still open, just empty.
        shell::TLicenceForm empty;
        EXPECT_EQ(empty.windowTitle(), QStringLiteral("Licenca"));
        EXPECT_TRUE(empty.LicenceText->toPlainText().isEmpty());
        EXPECT_TRUE(empty.LicenceText->isReadOnly());
    }
    QFile f(program.filePath("licence.rtf"));
    f.open(QIODevice::WriteOnly);
    f.write("{\\rtf1\\ansi\\ansicpg1250 Ugovor\\par Drugi red}");
    f.close();
    shell::TLicenceForm form;
    // The RTF paragraph mark \par becomes a line break, and the control words disappear.
    EXPECT_EQ(form.LicenceText->toPlainText(), QStringLiteral("Ugovor\nDrugi red"));
    shell::setProgramFolder({});
}

TEST(Licence, TheShippedLicenceIsShown)
{
    shell::setProgramFolder({});
    shell::TLicenceForm form;
    const QString text = form.LicenceText->toPlainText();
    // The line break is part of the comparison, so the title must be the whole first paragraph.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ugovor o korišćenju programa Vendrel Torvane\n"))) << text.left(80).toStdString();
    for (const char *part : {"Bez garancije.", "Vaši podaci.", "Delovi drugih autora."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}
