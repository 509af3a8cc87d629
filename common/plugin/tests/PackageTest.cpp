// Packages built as shared libraries, loaded the way the console loads them: the entries, the
// snap-in's interfaces, a service found from another package, reference counts across the
// libraries and a clean unload.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "FakeConsole.h"
#include "plugin/PackageLibrary.h"
#include "plugin/ProductionIntf.h"
#include "plugin/TaxIntf.h"
#include "platform/DataSet.h"

namespace {

TEST(PackageLibrary, RelativeNamesAreBesideTheProgram)
{
    // A relative name is joined to the program's directory and not to the current one. An absolute
    // name keeps its place and is only tidied, so x/.. drops out of the path.
    const QString dir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(pel::PackageLibrary::packagePath(QStringLiteral("product.so")), dir + QStringLiteral("/product.so"));
    EXPECT_EQ(pel::PackageLibrary::packagePath(QStringLiteral("/opt/x/../y/a.so")), QStringLiteral("/opt/y/a.so"));
}

TEST(PackageLibrary, MissingFileAndMissingEntryAreReported)
{
    pel::PackageLibrary missing(QStringLiteral("nosuchpackage.so"));
    EXPECT_FALSE(missing.load());

    pel::PackageLibrary noEntry(QStringLiteral("testnoentry.so"));
    ASSERT_TRUE(noEntry.load()) << qPrintable(noEntry.errorString());
    // Starts as true so that the check after the next call shows that snapinFactory itself sets it
    // to false.
    bool found = true;
    EXPECT_FALSE(noEntry.snapinFactory(&found));
    EXPECT_FALSE(found);
    EXPECT_FALSE(noEntry.wizard(&found));
    EXPECT_FALSE(found);
    // A library with neither entry still loads and unloads: a missing entry is not a load error.
    EXPECT_TRUE(noEntry.unload());
}

// Follows a package through its life in the order it needs: load, factory, snap-in, use, release,
// unload. The inner block makes sure that the pointers to package objects are gone before alpha is
// unloaded, because the code of their destructors lies in that library.
TEST(PackageLibrary, SnapinPackageAndWizardPackageWorkThroughTheContract)
{
    pel::PackageLibrary alpha(QStringLiteral("testalpha.so"));
    ASSERT_TRUE(alpha.load()) << qPrintable(alpha.errorString());
    // The function lies inside the library, so this pointer must not be called after alpha is
    // unloaded.
    auto liveObjects = reinterpret_cast<int (*)()>(QLibrary(alpha.filePath()).resolve("AlphaLiveObjects"));
    ASSERT_NE(liveObjects, nullptr);

    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    // Taken before a package object has seen the console. A higher count at the end would mean
    // that one of them still holds it.
    const int consoleRefs = console->RefCount();
    {
        bool found = false;
        pel::IntfPtr<ISnapinFactory> factory = alpha.snapinFactory(&found);
        ASSERT_TRUE(found);
        ASSERT_TRUE(factory);
        console->AddFactory(factory, true);

        pel::IntfPtr<IInterface> object = factory->CreateInstance(console.get());
        ASSERT_TRUE(object);
        EXPECT_EQ(factory->CreateInstance(console.get()).get(), object.get()) << "one snap-in per factory";
        // Registered by hand, since CreateSnapins does nothing in the fake console. Without this
        // line neither the tax lookup made by beta nor GetOptionTabs would find the snap-in.
        console->modules.append(object);

        auto snapin = pel::query<ISnapin>(object);
        auto viewer = pel::query<IViewer>(object);
        auto navigator = pel::query<INavigable>(object);
        ASSERT_TRUE(snapin && viewer && navigator);
        EXPECT_EQ(snapin->GetName(), QStringLiteral("Alfa"));
        EXPECT_EQ(snapin->GetDescription(), QStringLiteral("Probni modul"));
        EXPECT_EQ(viewer->GetSnapinType(), snapin->GetSnapinType());
        EXPECT_TRUE(viewer->GetActionList().isEmpty()) << "a frame that is no viewer frame has no actions";

        // The viewer's frame fills the console's right panel and shows only while current.
        auto *frame = console->rightPanel->findChild<QLabel *>(QStringLiteral("AlphaFrame"));
        ASSERT_NE(frame, nullptr);
        // The console's window is never shown in this test, so isVisible would be false
        // throughout. isVisibleTo tells whether the frame would appear if the panel did.
        EXPECT_FALSE(frame->isVisibleTo(console->rightPanel));
        viewer->Load(snapin);
        viewer->Show();
        EXPECT_TRUE(frame->isVisibleTo(console->rightPanel));
        viewer->SetClientSize(300, 200);
        EXPECT_EQ(frame->size(), QSize(300, 200));
        viewer->Hide();
        EXPECT_FALSE(frame->isVisibleTo(console->rightPanel));
        ASSERT_NE(console->navigatorPanel->findChild<QWidget *>(QStringLiteral("AlphaNavigatorFrame")), nullptr);

        // The record count follows the module's dataset.
        pel::DataSet *ds = snapin->GetDataSet();
        ASSERT_NE(ds, nullptr);
        ds->appendRecord({1, QStringLiteral("prvi")});
        ds->appendRecord({2, QStringLiteral("drugi")});
        // Panel 3 is the one that GetRecordCountPanelIndex names. The text must have followed the
        // two appends without a call from the test.
        EXPECT_EQ(console->statusBar->panelText(3), QStringLiteral("Broj stavki: 2"));

        // Another package reaches the service through the console.
        pel::PackageLibrary beta(QStringLiteral("testbeta.so"));
        ASSERT_TRUE(beta.load()) << qPrintable(beta.errorString());
        {
            // The block ends the wizard's reference before beta is unloaded, as the outer block
            // does for alpha.
            pel::IntfPtr<IWizard> wizard = beta.wizard(&found);
            ASSERT_TRUE(found && wizard);
            EXPECT_EQ(wizard->GetSnapinType(), 3901);
            wizard->Activate(console.get(), QStringLiteral("subtitle:A;title:Lager"));
            // The middle part is the name and rate that alpha's tax service returned. The dash at
            // the end means that the search for IProduction found nothing.
            EXPECT_EQ(console->GetStringProperty1(), QStringLiteral("A|Opšta stopa=20|-"));
            EXPECT_FALSE(wizard->GetConsole()) << "the wizard holds the console only while it runs";
        }
        EXPECT_TRUE(beta.unload());

        // Option tabs: the snap-in answers IOptionTab itself.
        QList<pel::IntfPtr<IOptionTab>> tabs;
        console->GetOptionTabs(tabs);
        ASSERT_EQ(tabs.size(), 1);
        EXPECT_EQ(tabs.first()->GetTabCaption(), QStringLiteral("Alfa"));
        auto *edit = qobject_cast<QLineEdit *>(tabs.first()->CreateFrame());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("početna"));
        // The tab refuses an empty text, so CheckValues has to turn false.
        edit->clear();
        EXPECT_FALSE(tabs.first()->CheckValues());
        // The tab created the edit without a parent, so the tab must also be asked to delete it.
        tabs.first()->DestroyFrame();

        pel::IntfPtr<IProduction> production;
        EXPECT_FALSE(console->FindModule(production));

        // Exit: the console drops its objects and releases the factories.
        console->ReleaseSnapins();
        // The list has let go by now, but object, snapin, viewer and the other pointers of this
        // block still hold references. The count can reach 0 only after the closing brace.
        factory->DestroyInstance();
        console->RemoveFactory(factory);
        EXPECT_GT(liveObjects(), 0) << "the test itself still holds the snap-in";
    }
    // AlphaLiveObjects leaves out the package's global factory, so 0 means that the snap-in, its
    // viewer and its navigator are all gone.
    EXPECT_EQ(liveObjects(), 0);
    EXPECT_EQ(console->RefCount(), consoleRefs) << "no package object keeps the console";
    EXPECT_EQ(console->rightPanel->findChild<QLabel *>(QStringLiteral("AlphaFrame")), nullptr);
    EXPECT_TRUE(alpha.unload());
}

} // namespace
