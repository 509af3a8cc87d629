// The base classes of the module side: parameter strings, the record-count hook, viewer and
// navigator frames in the console's panels, and the factory's one snap-in.

#include <QAction>
#include <QHeaderView>

#include <gtest/gtest.h>

#include "FakeConsole.h"
#include "forms/CustomNavigatorUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/ValueListEditor.h"
#include "plugin/PelBaseSnapin.h"
#include "platform/MemTable.h"

namespace {

// Each row gives a parameter string, a name and the expected value. A failure prints the string
// and the name, so the row can be found without a debugger.
TEST(GetParameterValue, KeysValuesAndTheFirstOccurrence)
{
    // The less obvious rows: in "subtitle:A;title:B" the text "title:" first occurs inside
    // "subtitle:", so the answer is A and not B. In "time:12:30;x:1" the value runs to the
    // semicolon, so its own colon stays in it. A missing key and a key with no value both give an
    // empty string.
    struct Case
    {
        const char *parameters;
        const char *name;
        const char *expected;
    } cases[] = {
        {"title:Lager;header:Magacin 1", "title", "Lager"},
        {"title:Lager;header:Magacin 1", "header", "Magacin 1"},
        {"title:Lager;header:Magacin 1", "footer", ""},
        {"subtitle:A;title:B", "title", "A"},
        {"time:12:30;x:1", "time", "12:30"},
        {"PartnerID:15;PartnerName:Firma d.o.o.", "PartnerName", "Firma d.o.o."},
        {"Title:A", "title", ""},
        {"", "title", ""},
        {"title:", "title", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetParameterValue(QString::fromUtf8(c.parameters), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.parameters << " / " << c.name;
}

// Adds nothing to the base, so the tests below see the base's own record-count and reference
// behaviour.
class CountSnapin : public TCustomSnapin
{
public:
    CountSnapin(const pel::IntfPtr<IConsole> &console, pel::DataSet *ds) : TCustomSnapin(console, ds) {}
};

TEST(TCustomSnapin, RecordCountFollowsTheDatasetAfterTheModulesOwnHandler)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    // Declared outside the inner block because the table must outlive the snap-in: the last part
    // of the test posts to it after the snap-in is destroyed.
    pel::MemTable table;
    table.addFieldDef(QStringLiteral("id"), QMetaType::Int);
    QStringList order;
    // Connected before the snap-in exists, so this handler comes ahead of the snap-in's listener.
    // It records the panel text as it stands at that moment, which is how the test proves the
    // order of the two.
    table.afterPost.connect([&](pel::DataSet &) { order << QStringLiteral("module:") + console->statusBar->panelText(3); });
    table.afterOpen.connect([&](pel::DataSet &) { order << QStringLiteral("open"); });
    {
        // The snap-in must be hooked up before createDataSet opens the table, or its after-open
        // listener would miss the event and the panel would not show 0.
        pel::IntfPtr<ISnapin> snapin(new CountSnapin(console.get(), &table));
        table.createDataSet();
        EXPECT_EQ(console->statusBar->panelText(3), QStringLiteral("Broj stavki: 0"));
        table.appendRecord({1});
        EXPECT_EQ(console->statusBar->panelText(3), QStringLiteral("Broj stavki: 1"));
        // Stops the test here if the handlers did not run, since last() on an empty list is
        // invalid. By now the list holds "open" and one "module:" entry.
        ASSERT_GE(order.size(), 2);
        EXPECT_EQ(order.last(), QStringLiteral("module:Broj stavki: 0")) << "the module's handler runs first";
        table.appendRecord({2});
        table.last();
        // Two rows less the removed one leave 1, which shows that deleting updates the panel as
        // posting does.
        table.remove();
        EXPECT_EQ(console->statusBar->panelText(3), QStringLiteral("Broj stavki: 1"));
    }
    // The snap-in is gone: the dataset has its own handlers back and nothing points to the snap-in.
    console->statusBar->setPanelText(3, QString());
    order.clear();
    table.appendRecord({3});
    EXPECT_EQ(console->statusBar->panelText(3), QString());
    // Exactly one entry, with nothing after the colon: the module's handler still runs, and it
    // finds the panel blank because no listener has written a count there.
    EXPECT_EQ(order, QStringList{QStringLiteral("module:")});
}

class ViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    ViewerForm()
    {
        Open = new QAction(QStringLiteral("Otvori"), this);
        Open->setObjectName(QStringLiteral("Open"));
        AddAction(Open, true);
        FormCreate();
    }
    QAction *Open;
};

class Viewer : public TCustomViewer
{
public:
    // InitFrame has to be called here and not in the base constructor: only now does the virtual
    // call reach this class's InternalCreateFrame.
    explicit Viewer(const pel::IntfPtr<IConsole> &console) : TCustomViewer(console)
    {
        FSnapinType = 77;
        InitFrame();
    }
    void Load(const pel::IntfPtr<ISnapin> &) override {}

protected:
    // The form is created without a parent; InitFrame then puts it into the console's right panel.
    // Setting FToolBar as well lets GetToolBar answer the form's own toolbar.
    void InternalCreateFrame() override
    {
        auto *form = new ViewerForm;
        FFrame = form;
        FToolBar = form->ActionTB;
    }
};

class NavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    NavigatorForm()
    {
        // The rows give the focus check something to land on: "Naziv" becomes row 0.
        SearchVLE->insertRow(QStringLiteral("Naziv"));
        SearchVLE->insertRow(QStringLiteral("Šifra"));
    }
    QString ParseSQL() override { return {}; }
};

class Navigator : public TCustomNavigator
{
public:
    explicit Navigator(const pel::IntfPtr<IConsole> &console) : TCustomNavigator(console) { InitFrame(); }

protected:
    void InternalCreateFrame() override { FFrame = new NavigatorForm; }
};

TEST(TCustomViewer, ShowAndHideSwitchTheFrameAndItsCommands)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    pel::IntfPtr<IViewer> viewer(new Viewer(console.get()));
    // The search goes through the panel's children, so it finds the frame only if InitFrame has
    // made it a child, and it finds it although the frame is still hidden.
    auto *form = console->rightPanel->findChild<ViewerForm *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(viewer->GetToolBar(), form->ActionTB);
    const QList<QAction *> actions = viewer->GetActionList();
    // ViewerForm itself adds only Open; the other six actions come with the base classes. A
    // command added there changes this number.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_TRUE(actions.contains(form->Open));
    EXPECT_FALSE(form->Open->isEnabled()) << "commands start disabled";

    viewer->Show();
    // isVisibleTo asks whether the frame would show if the panel were shown, so the test does not
    // depend on the panel being on screen.
    EXPECT_TRUE(form->isVisibleTo(console->rightPanel));
    for (QAction *a : actions)
        EXPECT_TRUE(a->isEnabled()) << qPrintable(a->objectName());
    viewer->Hide();
    EXPECT_FALSE(form->isVisibleTo(console->rightPanel));
    for (QAction *a : actions)
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->objectName());

    // A QPointer turns null when its object is deleted. The plain form pointer and the actions
    // list must not be used after the reset below.
    QPointer<ViewerForm> guard(form);
    viewer.reset();
    EXPECT_TRUE(guard.isNull()) << "the viewer frees its frame";
}

TEST(TCustomNavigator, ShowNavigatorShowsTheFrameAndFocusesTheSearchValues)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    pel::IntfPtr<INavigable> navigator(new Navigator(console.get()));
    auto *form = console->navigatorPanel->findChild<NavigatorForm *>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisibleTo(console->navigatorPanel));
    navigator->ShowNavigator();
    EXPECT_TRUE(form->isVisibleTo(console->navigatorPanel));
    // Column 1 holds the values and column 0 the names, so the user can type the first search
    // value at once.
    EXPECT_EQ(form->SearchVLE->currentColumn(), 1);
    EXPECT_EQ(form->SearchVLE->currentRow(), 0);
    navigator->HideNavigator();
    EXPECT_FALSE(form->isVisibleTo(console->navigatorPanel));
}

class Factory : public TCustomSnapinFactory
{
public:
    int created = 0;

protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &console) override
    {
        ++created;
        return pel::IntfPtr<ISnapin>(new CountSnapin(console, nullptr));
    }
};

TEST(TCustomSnapinFactory, OneSnapinUntilDestroyInstance)
{
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    // The raw pointer gives access to the counter, which the interface does not have. The smart
    // pointer on the next line owns the object.
    auto *raw = new Factory;
    pel::IntfPtr<ISnapinFactory> factory(raw);
    auto a = factory->CreateInstance(console.get());
    auto b = factory->CreateInstance(console.get());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(raw->created, 1);
    // Taken while the snap-in is alive. The two local references must go before DestroyInstance,
    // because either would keep the snap-in, and with it its hold on the console, alive.
    const int withFactory = console->RefCount();
    a.reset();
    b.reset();
    factory->DestroyInstance();
    EXPECT_LT(console->RefCount(), withFactory) << "the factory and its snap-in let the console go";
}

} // namespace

#include "BaseSnapinTest.moc"
