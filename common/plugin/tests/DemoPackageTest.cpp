// The demonstration package driven as the console drives a module: load, show the list, search,
// open a record in its detail form, change an option, hide, release and unload.

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include "ModalDialogs.h"
#include "FakeConsole.h"
#include "forms/CustomNavigatorUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/ValueListEditor.h"
#include "plugin/PackageLibrary.h"
#include "platform/DataSet.h"
#include "platform/Dialogs.h"

namespace {

// One continuous run in which later steps build on earlier ones: the search leaves two rows, and
// the detail form then edits the first of them.
TEST(DemoPackage, ListSearchDetailAndOptionsThroughTheContract)
{
    // The library and the console are declared outside the inner block, so the interface pointers
    // inside it are released before the library is unloaded.
    pel::PackageLibrary library(QStringLiteral("demopackage.so"));
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    {
        pel::IntfPtr<ISnapinFactory> factory = library.snapinFactory();
        ASSERT_TRUE(factory);
        pel::IntfPtr<IInterface> object = factory->CreateInstance(console.get());
        console->modules.append(object);
        // The three interfaces are asked of the one object the factory returned, although the
        // viewer and the navigator may be separate objects behind it.
        auto snapin = pel::query<ISnapin>(object);
        auto viewer = pel::query<IViewer>(object);
        auto navigator = pel::query<INavigable>(object);
        ASSERT_TRUE(snapin && viewer && navigator);
        EXPECT_EQ(snapin->GetName(), QStringLiteral("Demo"));
        EXPECT_FALSE(snapin->GetImage().isNull());
        EXPECT_EQ(viewer->GetSnapinType(), snapin->GetSnapinType());

        // Activation as the console does it.
        viewer->Load(snapin);
        viewer->Show();
        navigator->ShowNavigator();
        auto *list = console->rightPanel->findChild<TCustomViewerForm *>(QStringLiteral("DemoViewerForm"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(console->GetActiveGrid(), list->DBG);
        EXPECT_EQ(list->DBG->model()->rowCount(), 5);
        EXPECT_EQ(console->statusBar->panelText(3), QStringLiteral("Broj stavki: 5"));
        QStringList actionNames;
        for (QAction *a : viewer->GetActionList())
            actionNames << a->objectName();
        EXPECT_TRUE(actionNames.contains(QStringLiteral("DemoOpen")));
        EXPECT_TRUE(actionNames.contains(QStringLiteral("ColumnsVisibility")));

        // Search.
        auto *search = console->navigatorPanel->findChild<TCustomNavigatorForm *>(QStringLiteral("DemoNavigatorForm"));
        ASSERT_NE(search, nullptr);
        // The search text is lower case, yet it finds "Hleb beli", so the match ignores case. It
        // narrows the five rows to two, and the status bar count follows.
        search->SearchVLE->setValue(QStringLiteral("Naziv"), QStringLiteral("hleb"));
        search->FindButton->click();
        EXPECT_EQ(list->DBG->model()->rowCount(), 2);
        EXPECT_EQ(console->statusBar->panelText(3), QStringLiteral("Broj stavki: 2"));
        EXPECT_EQ(search->ParseSQL(), QStringLiteral("SELECT demoid, code, name, price FROM demo WHERE name LIKE '%hleb%'"));
        search->SearchVLE->setValue(QStringLiteral("Šifra"), QStringLiteral("O'N\\"));
        EXPECT_TRUE(search->ParseSQL().contains(QStringLiteral("code LIKE 'O\\'N\\\\%'"))) << qPrintable(search->ParseSQL());
        // Cleared so that the later search, which empties "Naziv", runs with no condition left
        // over.
        search->SearchVLE->setValue(QStringLiteral("Šifra"), QString());

        // Open the current record, change it and confirm.
        pel::DataSet *ds = snapin->GetDataSet();
        ds->first();
        // Set up before the action is triggered, because trigger() does not return until the modal
        // form closes; the steps in the lambda run while it is open.
        whenModal([](QWidget *w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("DemoDetailForm"));
            auto *name = child<QLineEdit>(w, "NameEdit");
            EXPECT_EQ(name->text(), QStringLiteral("Hleb beli"));
            name->setText(QStringLiteral("Hleb polubeli"));
            child<QPushButton>(w, "OKButton")->click();
        });
        list->findChild<QAction *>(QStringLiteral("DemoOpen"))->trigger();
        EXPECT_EQ(ds->fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Hleb polubeli"));
        // Browse state shows that the edit was posted and not left pending.
        EXPECT_EQ(ds->state(), pel::DataSetState::Browse);

        // An empty name is refused and the form stays until cancelled.
        pel::ScriptedDialogs dialogs;
        // Sends message boxes to the scripted provider until the inner block ends, so the refusal
        // below is recorded and does not wait for a user.
        pel::DialogProviderScope scope(&dialogs);
        whenModal([](QWidget *w) {
            child<QLineEdit>(w, "NameEdit")->clear();
            child<QPushButton>(w, "OKButton")->click();
            // The form must still be open after OK with an empty name. The Cancel that follows is
            // what ends the modal loop; without it the test would hang.
            EXPECT_TRUE(w->isVisible());
            child<QPushButton>(w, "CancelButton")->click();
        });
        list->DBGDblClick();
        // Comparing the whole list also proves that cancelling brings up no further message.
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Vrednost polja \"Naziv\" se mora zadati!")});
        EXPECT_EQ(ds->fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Hleb polubeli"));

        // The options page.
        QList<pel::IntfPtr<IOptionTab>> tabs;
        console->GetOptionTabs(tabs);
        ASSERT_EQ(tabs.size(), 1);
        EXPECT_EQ(tabs.first()->GetTabCaption(), QStringLiteral("Demo"));
        QWidget *page = tabs.first()->CreateFrame();
        auto *prices = page->findChild<QCheckBox *>(QStringLiteral("ShowPricesCB"));
        ASSERT_NE(prices, nullptr);
        EXPECT_TRUE(prices->isChecked());
        prices->setChecked(false);
        // The values are checked before Update applies them, and DestroyFrame comes last because
        // the page holds the changed check box. Neither page nor prices may be used after that.
        ASSERT_TRUE(tabs.first()->CheckValues());
        tabs.first()->Update();
        tabs.first()->DestroyFrame();
        EXPECT_EQ(list->DBG->model()->columnCount(), 2) << "code and name without the prices";

        search->SearchVLE->setValue(QStringLiteral("Naziv"), QString());
        search->FindButton->click();
        viewer->Hide();
        navigator->HideNavigator();
        EXPECT_EQ(console->GetActiveGrid(), nullptr);

        // The console lets its modules go first, then the factory drops its own references; the
        // local pointers follow at the end of the block.
        console->ReleaseSnapins();
        factory->DestroyInstance();
    }
    EXPECT_EQ(console->rightPanel->findChild<TCustomViewerForm *>(), nullptr);
    // The one reference left is this test's own pointer, so no object of the package still holds
    // the console.
    EXPECT_EQ(console->RefCount(), 1);
    // Unloading has to come last: the code of the package's objects, destructors included, lies in
    // the library.
    EXPECT_TRUE(library.unload());
}

} // namespace
