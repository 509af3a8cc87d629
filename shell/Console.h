#pragma once
// The one console of the process: the registry of the loaded snap-in packages, module
// activation, module lookup for every package, wizard start, and the bridge to the console
// window's panels, menus and status bar.

#include <QList>
#include <QPointer>
#include <QTableView>

#include "plugin/IConsole.h"
#include "plugin/INavigable.h"
#include "plugin/ISnapin.h"
#include "plugin/ISnapinFactory.h"
#include "plugin/IViewer.h"

namespace shell {

class TConsoleForm;
class THelpManager;

class TConsole : public TInterfacedObject, public IConsole
{
public:
    struct Record
    {
        pel::IntfPtr<ISnapinFactory> Factory;
        pel::IntfPtr<ISnapin> Snapin;
        pel::IntfPtr<IViewer> Viewer;
        bool Visible = false;
    };

    TConsole();

    bool QueryInterface(const TGUID &IID, void **Obj) override;

    void ActivateSnapin(int Index) override;
    void RunWizard(const QString &Name, const QString &Parameter) override;
    void BuildWizardMenu() override;
    void CreateSnapins() override;
    void ReleaseSnapins() override;
    QTableView *GetActiveGrid() override { return m_activeGrid; }
    pel::IntfPtr<INavigable> GetCurrentNavigator() override { return m_currentNavigator; }
    pel::IntfPtr<ISnapin> GetCurrentSnapin() override { return m_currentSnapin; }
    pel::IntfPtr<IViewer> GetCurrentViewer() override { return m_currentViewer; }
    QWidget *GetApplicationHandle() override;
    QString GetStringProperty3() override { return m_stringProperty3; }
    bool FindModule(const TGUID &IID, void **Intf) override;
    using IConsole::FindModule;
    QWidget *GetNavigatorPanel() override;
    QString GetStringProperty1() override { return m_stringProperty1; }
    pel::StatusBar *GetStatusBar() override;
    QString GetStringProperty2() override { return m_stringProperty2; }
    QWidget *GetRightPanel() override;
    int GetReserved() override { return 0; }
    void AddFactory(const pel::IntfPtr<ISnapinFactory> &Factory, bool Visible) override;
    int GetInfoPanelIndex() override { return 0; }
    int GetRecordCountPanelIndex() override { return 3; }
    int GetConnectionPanelIndex() override { return 1; }
    int GetUserPanelIndex() override { return 2; }
    void SetActiveGrid(QTableView *Grid) override { m_activeGrid = Grid; }
    void SetStringProperty1(const QString &Value) override { m_stringProperty1 = Value; }
    void SetStringProperty2(const QString &Value) override { m_stringProperty2 = Value; }
    void RemoveFactory(const pel::IntfPtr<ISnapinFactory> &Factory) override;
    void GetOptionTabs(QList<pel::IntfPtr<IOptionTab>> &List) override;
    void SetConsoleCaption(const QString &Text) override;

    // The console window; set by the window when it is created and cleared when it closes.
    void SetConsoleForm(TConsoleForm *Form);
    TConsoleForm *ConsoleForm() const;
    THelpManager *HelpManager() const { return m_helpManager.get(); }
    const QList<Record> &Registry() const { return m_registry; }
    // The number of registered snap-ins (records that have one).
    int SnapinCount() const;
    // The display-name-free form of a wizard menu entry ("&" removed) and its start.
    void RunWizardFromMenu(const QString &Caption);

protected:
    ~TConsole() override;

private:
    void RegisterHelpViewer(const pel::IntfPtr<IInterface> &Object);

    QList<Record> m_registry;
    QPointer<QTableView> m_activeGrid;
    pel::IntfPtr<ISnapin> m_currentSnapin;
    pel::IntfPtr<IViewer> m_currentViewer;
    pel::IntfPtr<INavigable> m_currentNavigator;
    QString m_stringProperty1, m_stringProperty2, m_stringProperty3;
    QPointer<TConsoleForm> m_form;
    pel::IntfPtr<THelpManager> m_helpManager;
};

} // namespace shell
