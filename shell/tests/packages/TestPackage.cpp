// A small package for the console's tests, built several times with different names and types.
// It records what the console calls in the test program's log (ShellTestRecord, exported by
// the test program) and asks it how to behave (ShellTestFlag).
#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include "plugin/INavigable.h"
#include "plugin/IOptionTab.h"
#include "plugin/ISnapin.h"
#include "plugin/ISnapinFactory.h"
#include "plugin/IViewer.h"
#include "plugin/IWizard.h"
#include "plugin/IConsole.h"
#include "plugin/PackageEntries.h"

// Declared by hand and bound to the test program when the package is loaded. C linkage carries no
// parameter types, so a signature that differs from the one in ShellTestSupport.h would go
// unnoticed by the linker.
extern "C" void ShellTestRecord(const char *text);
extern "C" int ShellTestFlag(const char *name);

namespace {

// Set for each build, and used as the prefix of log entries and flags, so several loaded packages
// can be told apart.
const QString Name = QStringLiteral(TEST_PACKAGE_NAME);

// Writes entries such as Alfa:create. The temporary byte array lives until the call returns, so
// the pointer is valid only during it.
void record(const QString &what)
{
    ShellTestRecord((Name + QLatin1Char(':') + what).toUtf8().constData());
}

// A test turns a behaviour on by adding, say, Alfa:refuse to the flag set; a name that isn't there
// counts as off.
bool flag(const QString &what)
{
    return ShellTestFlag((Name + QLatin1Char(':') + what).toUtf8().constData()) != 0;
}

#ifndef TEST_PACKAGE_WIZARD
// One object plays the snap-in, its viewer, navigation and option page, and logs the calls whose
// order tests care about. Which of these roles the console can see is decided in QueryInterface.
class TestSnapin : public TInterfacedObject, public ISnapin, public IViewer, public INavigable, public IOptionTab
{
public:
    explicit TestSnapin(const pel::IntfPtr<IConsole> &console) : m_console(console)
    {
        m_toolBar = new QToolBar;
        m_toolBar->setObjectName(Name + QStringLiteral("ToolBar"));
        // The toolbar is the action's parent and deletes it, so the destructor has no delete for
        // the action.
        m_action = new QAction(Name + QStringLiteral(" akcija"), m_toolBar);
        m_action->setObjectName(Name + QStringLiteral("Action"));
        m_toolBar->addAction(m_action);
        record(QStringLiteral("create"));
    }
    // m_frame is null unless an option page is still open, and deleting null does nothing.
    ~TestSnapin() override
    {
        record(QStringLiteral("destroy"));
        delete m_frame;
        delete m_toolBar;
    }

    // The flags are looked up at each query, so a test can change the answer for a living object.
    // The viewer is there unless noviewer is set, while the option page is there only when
    // optiontab is set.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISnapin::IID)
            return pel::provide<ISnapin>(this, Obj);
        if (IID == IViewer::IID && !flag(QStringLiteral("noviewer")))
            return pel::provide<IViewer>(this, Obj);
        if (IID == INavigable::IID)
            return pel::provide<INavigable>(this, Obj);
        if (IID == IOptionTab::IID && flag(QStringLiteral("optiontab")))
            return pel::provide<IOptionTab>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }

    pel::DataSet *GetDataSet() override { return nullptr; }
    QString GetDescription() override { return Name + QStringLiteral(" opis"); }
    QPixmap GetImage() override
    {
        QPixmap p(16, 16);
        p.fill(Qt::darkGreen);
        return p;
    }
    QString GetName() override { return Name; }
    int GetSnapinType() override { return TEST_PACKAGE_TYPE; }

    QList<QAction *> GetActionList() override { return {m_action}; }
    QToolBar *GetToolBar() override { return m_toolBar; }
    void Hide() override { record(QStringLiteral("Hide")); }
    void Load(const pel::IntfPtr<ISnapin> &) override { record(QStringLiteral("Load")); }
    void SetClientSize(int, int) override {}
    void Show() override { record(QStringLiteral("Show")); }
    void HideNavigator() override { record(QStringLiteral("HideNavigator")); }
    void ShowNavigator() override { record(QStringLiteral("ShowNavigator")); }

    // The pointer is overwritten on each call, so DestroyFrame has to come before a second
    // CreateFrame. The frame stays owned by this object.
    QWidget *CreateFrame() override
    {
        record(QStringLiteral("CreateFrame"));
        m_frame = new QLabel(Name + QStringLiteral(" opcije"));
        m_frame->setObjectName(Name + QStringLiteral("Frame"));
        return m_frame;
    }
    void DestroyFrame() override
    {
        record(QStringLiteral("DestroyFrame"));
        delete m_frame;
        // Without this the destructor would delete the frame a second time.
        m_frame = nullptr;
    }
    // Accepts the values unless the refuse flag is set, which lets a test act out a page with
    // invalid input.
    bool CheckValues() override
    {
        record(QStringLiteral("CheckValues"));
        return !flag(QStringLiteral("refuse"));
    }
    void Update() override { record(QStringLiteral("Update")); }
    QString GetTabCaption() override
    {
        record(QStringLiteral("GetTabCaption"));
        return Name;
    }

private:
    pel::IntfPtr<IConsole> m_console;
    QToolBar *m_toolBar = nullptr;
    QAction *m_action = nullptr;
    QLabel *m_frame = nullptr;
};

// Holds at most one snap-in at a time and hands out the same one until DestroyInstance is called.
class TestFactory : public TInterfacedObject, public ISnapinFactory
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISnapinFactory::IID)
            return pel::provide<ISnapinFactory>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // Console is used only when a new snap-in is made; later calls return the existing one and
    // ignore the argument. The cast names ISnapin as the base through which the object becomes an
    // IInterface.
    pel::IntfPtr<IInterface> CreateInstance(const pel::IntfPtr<IConsole> &Console) override
    {
        if (!m_snapin)
            m_snapin = pel::IntfPtr<TestSnapin>(new TestSnapin(Console));
        return pel::IntfPtr<IInterface>(static_cast<ISnapin *>(m_snapin.get()));
    }
    // Gives up only the factory's own reference. The destroy entry appears in the log when the
    // last holder lets go, which may be later than this one.
    void DestroyInstance() override
    {
        record(QStringLiteral("DestroyInstance"));
        m_snapin.reset();
    }

private:
    pel::IntfPtr<TestSnapin> m_snapin;
};
#else
// Records its activation and its end, so a test can see whether the wizard was run and then
// released.
class TestWizard : public TInterfacedObject, public IWizard
{
public:
    ~TestWizard() override { record(QStringLiteral("wizard gone")); }
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IWizard::IID)
            return pel::provide<IWizard>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    void Activate(const pel::IntfPtr<IConsole> &Console, const QString &Parameter) override
    {
        m_console = Console;
        record(QStringLiteral("Activate ") + Parameter);
        // The console is held only while Activate runs, so GetConsole gives null before and after,
        // and the wizard doesn't keep the console alive.
        m_console.reset();
    }
    pel::IntfPtr<IConsole> GetConsole() override { return m_console; }
    int GetSnapinType() override { return 3001; }

private:
    pel::IntfPtr<IConsole> m_console;
};
#endif

} // namespace

#if defined(TEST_PACKAGE_WIZARD)
// Each call makes a new wizard. The reference added here belongs to the caller, who must release
// it.
PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = new TestWizard;
    (*Wizard)->AddRef();
}
#elif !defined(TEST_PACKAGE_NO_ENTRY)
// The static pointer keeps its own reference, so the factory survives the caller's Release, and
// repeated calls reach the same factory and its current snap-in.
PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    // One factory per package, as a package's initialisation makes it.
    static pel::IntfPtr<TestFactory> factory(new TestFactory);
    *Factory = factory.get();
    (*Factory)->AddRef();
}
#endif

#if defined(TEST_PACKAGE_UNRESOLVED)
// Needs a function no program provides: the loader must refuse the package, not end the
// program at the first call.
extern "C" int ShellTestMissingSymbol();
// The call need not run: referring to the symbol is enough to leave it undefined in the library.
PEL_PACKAGE_ENTRY int ShellTestUsesMissingSymbol()
{
    return ShellTestMissingSymbol();
}
#endif
