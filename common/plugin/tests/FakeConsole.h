/*
 * Gives module code a console to talk to when no real one is running. The panel widgets are built
 * once and handed out by the getters, while values and objects passed in by modules end up in
 * public fields that a test reads back or fills directly. Lookups by interface and the collection
 * of option tabs both go through the modules list, so an object must be appended there before it
 * can be found. Activating or creating snap-ins and building the wizard menu do nothing here.
 */
#pragma once
// A console for tests of module-side code: real panels and status bar, a registry of snap-in
// objects that FindModule and GetOptionTabs walk in order, and recorded wizard calls.

#include <QList>
#include <QPair>
#include <QTableView>
#include <QWidget>

#include "forms/StatusBar.h"
#include "plugin/PelInterfaces.h"

class FakeConsole : public TInterfacedObject, public IConsole
{
public:
    FakeConsole()
    {
        window = new QWidget;
        rightPanel = new QWidget(window);
        navigatorPanel = new QWidget(window);
        statusBar = new pel::StatusBar(window);
    }
    // The panels and the status bar are children of window, so this one delete takes them too. The
    // lists of modules and factories are released after it, when the fields are destroyed.
    ~FakeConsole() override { delete window; }

    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IConsole::IID)
            return pel::provide<IConsole>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }

    void ActivateSnapin(int) override {}
    void RunWizard(const QString &Name, const QString &Parameter) override { wizardCalls.append({Name, Parameter}); }
    void BuildWizardMenu() override {}
    void CreateSnapins() override {}
    void ReleaseSnapins() override { modules.clear(); }
    QTableView *GetActiveGrid() override { return activeGrid; }
    pel::IntfPtr<INavigable> GetCurrentNavigator() override { return {}; }
    pel::IntfPtr<ISnapin> GetCurrentSnapin() override { return {}; }
    pel::IntfPtr<IViewer> GetCurrentViewer() override { return {}; }
    QWidget *GetApplicationHandle() override { return window; }
    QString GetStringProperty3() override { return {}; }
    // When no object answers, or the list is empty, Intf is set to null, so the caller never sees
    // an old value.
    bool FindModule(const TGUID &IID, void **Intf) override
    {
        for (const auto &m : modules)
            if (m->QueryInterface(IID, Intf))
                return true;
        *Intf = nullptr;
        return false;
    }
    using IConsole::FindModule;
    QWidget *GetNavigatorPanel() override { return navigatorPanel; }
    QString GetStringProperty1() override { return s1; }
    pel::StatusBar *GetStatusBar() override { return statusBar; }
    QString GetStringProperty2() override { return s2; }
    QWidget *GetRightPanel() override { return rightPanel; }
    int GetReserved() override { return 0; }
    // A factory added twice is listed twice, and RemoveFactory then drops both entries.
    void AddFactory(const pel::IntfPtr<ISnapinFactory> &Factory, bool) override { factories.append(Factory); }
    int GetInfoPanelIndex() override { return 0; }
    // The package test reads the record count from panel 3 of the status bar, so the two numbers
    // must agree.
    int GetRecordCountPanelIndex() override { return 3; }
    int GetConnectionPanelIndex() override { return 1; }
    int GetUserPanelIndex() override { return 2; }
    void SetActiveGrid(QTableView *Grid) override { activeGrid = Grid; }
    void SetStringProperty1(const QString &Value) override { s1 = Value; }
    void SetStringProperty2(const QString &Value) override { s2 = Value; }
    void RemoveFactory(const pel::IntfPtr<ISnapinFactory> &Factory) override { factories.removeAll(Factory); }
    // List is added to and not cleared, so a second call with the same list repeats the tabs.
    void GetOptionTabs(QList<pel::IntfPtr<IOptionTab>> &List) override
    {
        for (const auto &m : modules)
            if (auto tab = pel::query<IOptionTab>(m))
                List.append(tab);
    }
    void SetConsoleCaption(const QString &Text) override { caption = Text; }

    QWidget *window = nullptr;
    QWidget *rightPanel = nullptr;
    QWidget *navigatorPanel = nullptr;
    pel::StatusBar *statusBar = nullptr;
    // Not owned: a viewer sets its grid here and has to set null before the grid is deleted.
    QTableView *activeGrid = nullptr;
    QString s1, s2, caption;
    // Each entry holds a reference, so a snap-in lives at least until ReleaseSnapins clears the
    // list.
    QList<pel::IntfPtr<IInterface>> modules;
    QList<pel::IntfPtr<ISnapinFactory>> factories;
    QList<QPair<QString, QString>> wizardCalls;
};
