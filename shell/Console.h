#pragma once
// The one console of the process: the registry of the loaded snap-in packages, module
// activation, module lookup for every package, wizard start, and the bridge to the console
// window's panels, menus and status bar. The window calls the console; the console tells the
// window through the signals of TConsoleSignals and knows no window class.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTableView>

#include <memory>

#include "plugin/IConsole.h"
#include "plugin/INavigable.h"
#include "plugin/ISnapin.h"
#include "plugin/ISnapinFactory.h"
#include "plugin/IViewer.h"

class QAction;
class QToolBar;

namespace pel {
class StatusBar;
}

namespace shell {

class THelpManager;

// The parts of the window the console lends to modules (IConsole's panels and status bar).
struct TConsoleWindowParts
{
    QPointer<QWidget> Window;
    QPointer<QWidget> NavigatorPanel;
    QPointer<QWidget> RightPanel;
    QPointer<pel::StatusBar> StatusBar;
};

// What the console tells its window; the window connects to these when it attaches.
class TConsoleSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void NavigationButtonAdded(const QString &Caption, const QString &Hint, const QPixmap &Glyph, bool Visible);
    void NavigationButtonsComplete();
    void SnapinMenuCleared();
    void SnapinActionsMerged(const QList<QAction *> &Actions);
    void ViewerToolBarChanged(QToolBar *ToolBar);
    void HeaderTextChanged(const QString &Text);
    void WizardEntryAdded(const QString &Caption);
    // The window's title: the application's name, or the caption format over the text.
    void CaptionChanged(const QString &Caption);
};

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

    // The window attaches its parts when it is created and detaches them when it closes; while
    // none is attached the console lends no panels and signals nobody.
    void AttachWindow(const TConsoleWindowParts &Parts);
    void DetachWindow(const QWidget *Window);
    bool HasWindow() const { return !m_parts.Window.isNull(); }
    TConsoleSignals *Signals() const { return m_signals.get(); }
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
    TConsoleWindowParts m_parts;
    std::unique_ptr<TConsoleSignals> m_signals;
    pel::IntfPtr<THelpManager> m_helpManager;
};

} // namespace shell
