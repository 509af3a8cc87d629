/*
 * Keeps the registry of snap-in factories and takes the snap-ins through creation, activation and
 * release. AddFactory fills the registry, CreateSnapins has each factory make its object and asks
 * that object which roles it offers, and ActivateSnapin pairs a snap-in with a viewer of the same
 * type number. The window learns of changes through m_signals, and the console also works with
 * none attached. ReleaseSnapins has to drop the current snap-in, viewer and navigator that
 * ActivateSnapin holds before the factories end their instances. Wizards are separate: they are
 * started by name from the settings file.
 */
#include "Console.h"

#include <exception>

#include "ConsoleSettings.h"
#include "ConsoleTexts.h"
#include "HelpManager.h"
#include "PackageLoader.h"
#include "forms/StatusBar.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "plugin/IHelper.h"
#include "plugin/IOptionTab.h"

namespace shell {

TConsole::TConsole() : m_signals(std::make_unique<TConsoleSignals>()), m_helpManager(new THelpManager) {}

TConsole::~TConsole() = default;

bool TConsole::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IConsole::IID)
        return pel::provide<IConsole>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

void TConsole::AttachWindow(const TConsoleWindowParts &Parts)
{
    m_parts = Parts;
    m_helpManager->SetWindow(Parts.Window);
}

void TConsole::DetachWindow(const QWidget *Window)
{
    // A window that goes after another has been attached must not take the new one's parts away.
    if (m_parts.Window != Window)
        return;
    m_parts = {};
    m_helpManager->SetWindow(nullptr);
}

// Records with only a viewer, or with nothing created yet, are not counted. The valid indexes of
// ActivateSnapin run from 0 to one less than this.
int TConsole::SnapinCount() const
{
    int n = 0;
    for (const Record &r : m_registry)
        if (r.Snapin)
            ++n;
    return n;
}

void TConsole::AddFactory(const pel::IntfPtr<ISnapinFactory> &Factory, bool Visible)
{
    // Snapin and Viewer stay empty until CreateSnapins runs.
    Record r;
    r.Factory = Factory;
    r.Visible = Visible;
    m_registry.append(r);
}

void TConsole::RemoveFactory(const pel::IntfPtr<ISnapinFactory> &Factory)
{
    for (int i = 0; i < m_registry.size(); ++i)
        if (m_registry.at(i).Factory == Factory) {
            // The record's references go after it has left the list, so a snap-in that calls
            // back into the console during its destruction sees a consistent registry.
            Record gone = m_registry.takeAt(i);
            gone.Viewer.reset();
            gone.Snapin.reset();
            gone.Factory.reset();
            return;
        }
}

void TConsole::RegisterHelpViewer(const pel::IntfPtr<IInterface> &Object)
{
    auto viewer = pel::query<IHelpViewer>(Object);
    auto helper = pel::query<IHelper>(Object);
    // An object must offer both interfaces; with only one of them it is left out without an error.
    if (!viewer || !helper)
        return;
    m_helpManager->RegisterViewer(viewer);
    helper->SetHelpManager(pel::IntfPtr<IHelpManager>(m_helpManager.get()));
}

void TConsole::CreateSnapins()
{
    pel::IntfPtr<IConsole> self(this);
    // The record is fetched by index again after CreateInstance. The factory receives the console
    // and may call back into it, and a reference held across that call would not survive a
    // registry that grows.
    for (int i = 0; i < m_registry.size(); ++i) {
        pel::IntfPtr<IInterface> object = m_registry[i].Factory->CreateInstance(self);
        RegisterHelpViewer(object);
        m_registry[i].Snapin = pel::query<ISnapin>(object);
        m_registry[i].Viewer = pel::query<IViewer>(object);
        const Record &r = m_registry.at(i);
        // A record without a snap-in gets no button, so the buttons come in the same order that
        // ActivateSnapin counts.
        if (r.Snapin && HasWindow())
            Q_EMIT m_signals->NavigationButtonAdded(r.Snapin->GetName(), r.Snapin->GetDescription(), r.Snapin->GetImage(),
                                                    r.Visible);
    }
    if (HasWindow())
        Q_EMIT m_signals->NavigationButtonsComplete();
}

void TConsole::ReleaseSnapins()
{
    // These are references too: left in place, they would keep the active objects alive past their
    // factory's DestroyInstance.
    m_currentSnapin.reset();
    m_currentViewer.reset();
    m_currentNavigator.reset();
    m_helpManager->ShutDownViewers();
    while (!m_registry.isEmpty()) {
        // This copy keeps the factory usable until its record has been removed at the end of the
        // turn.
        pel::IntfPtr<ISnapinFactory> factory = m_registry.first().Factory;
        // The console's own references to the snap-in go first, so that the factory's
        // DestroyInstance really ends the snap-in.
        m_registry.first().Viewer.reset();
        m_registry.first().Snapin.reset();
        factory->DestroyInstance();
        // Takes out the first record with this factory, which is the one just handled, so the list
        // gets shorter on each turn and the loop ends.
        RemoveFactory(factory);
    }
}

void TConsole::ActivateSnapin(int Index)
{
    // Index counts snap-ins, not records. With a viewer, snap-in A, another viewer and snap-in B
    // registered, Index 1 skips both viewers and finds record 3.
    int found = -1;
    int count = 0;
    for (int i = 0; i < m_registry.size(); ++i) {
        if (!m_registry.at(i).Snapin)
            continue;
        if (count == Index) {
            found = i;
            break;
        }
        ++count;
    }
    // A negative Index never equals count, so it ends here as well. With the current snap-in
    // cleared, the next valid call runs in full, even for the snap-in that was showing.
    if (Index < 0 || found < 0) {
        m_currentSnapin.reset();
        throw pel::Error(ERR_INDEX_OUT_OF_BOUNDS);
    }
    const pel::IntfPtr<ISnapin> snapin = m_registry.at(found).Snapin;
    // Choosing the active snap-in again does not load it anew.
    if (snapin == m_currentSnapin)
        return;

    // The old viewer and navigator are hidden while the members still point at them; further down
    // these are replaced.
    if (m_currentViewer) {
        if (HasWindow())
            Q_EMIT m_signals->SnapinMenuCleared();
        m_currentViewer->Hide();
    }
    if (m_currentNavigator)
        m_currentNavigator->HideNavigator();

    m_currentSnapin = snapin;
    if (HasWindow()) {
        Q_EMIT m_signals->HeaderTextChanged(snapin->GetName() + QStringLiteral(" - ") + snapin->GetDescription());
        // The record count shown belongs to the previous snap-in.
        if (pel::StatusBar *bar = GetStatusBar())
            bar->setPanelText(GetRecordCountPanelIndex(), QString());
    }
    // Empty when the snap-in offers no navigator, and then none is shown at the end.
    m_currentNavigator = pel::query<INavigable>(snapin);

    pel::IntfPtr<IViewer> viewer;
    const int type = snapin->GetSnapinType();
    // The first match in registration order wins when several viewers have the same type. The
    // viewer may come from another record than the snap-in.
    for (const Record &r : m_registry)
        if (r.Viewer && r.Viewer->GetSnapinType() == type) {
            viewer = r.Viewer;
            break;
        }
    if (!viewer) {
        // The previous viewer is hidden already; nothing is current any more.
        m_currentViewer.reset();
        if (HasWindow())
            Q_EMIT m_signals->ViewerToolBarChanged(nullptr);
        throw pel::Error(ERR_NO_VIEWER);
    }

    m_currentViewer = viewer;
    if (HasWindow()) {
        Q_EMIT m_signals->SnapinActionsMerged(viewer->GetActionList());
        Q_EMIT m_signals->ViewerToolBarChanged(viewer->GetToolBar());
    }
    // The viewer gets the snap-in before it becomes visible, so it does not appear with the
    // content of the one before.
    viewer->Load(snapin);
    viewer->Show();
    if (m_currentNavigator)
        m_currentNavigator->ShowNavigator();
}

void TConsole::RunWizard(const QString &Name, const QString &Parameter)
{
    QString fileName;
    {
        // The block closes the settings file before the wizard starts. A name that is not in the
        // section gives an empty file name.
        pel::IniFile ini(settingsFilePath());
        fileName = ini.readString(QStringLiteral("Wizard"), Name, QString());
    }
    // The callers (modules and the wizard menu) go on after a failed start; the user sees why.
    try {
        RunWizardPackage(fileName, pel::IntfPtr<IConsole>(this), Parameter);
    } catch (const pel::Error &e) {
        pel::ShowError(e.message());
    } catch (const std::exception &e) {
        pel::ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TConsole::RunWizardFromMenu(const QString &Caption)
{
    QString name = Caption;
    // Menu captions can hold an accelerator mark: "&Uvoz" must become "Uvoz" to match the key in
    // the settings.
    name.remove(QLatin1Char('&'));
    RunWizard(name, QString());
}

void TConsole::BuildWizardMenu()
{
    if (!HasWindow())
        return;
    pel::IniFile ini(settingsFilePath());
    // Only the keys go into the menu; RunWizard looks up the file name when an entry is chosen.
    for (const QString &key : ini.readSection(QStringLiteral("Wizard")))
        Q_EMIT m_signals->WizardEntryAdded(key);
}

bool TConsole::FindModule(const TGUID &IID, void **Intf)
{
    *Intf = nullptr;
    // Snap-ins are asked in registry order and the first that offers the interface answers. When
    // none does, the result is false and *Intf stays null.
    for (const Record &r : m_registry) {
        if (!r.Snapin)
            continue;
        void *p = nullptr;
        if (r.Snapin->QueryInterface(IID, &p) && p) {
            *Intf = p;
            return true;
        }
    }
    return false;
}

void TConsole::GetOptionTabs(QList<pel::IntfPtr<IOptionTab>> &List)
{
    // Tabs are added to what List already holds, in registry order; snap-ins without a tab are
    // passed over.
    for (const Record &r : m_registry)
        if (r.Snapin)
            if (auto tab = pel::query<IOptionTab>(r.Snapin))
                List.append(tab);
}

QWidget *TConsole::GetApplicationHandle()
{
    return m_parts.Window.data();
}

QWidget *TConsole::GetNavigatorPanel()
{
    // Null without a window, so callers have to check, as ActivateSnapin does with the status bar.
    return HasWindow() ? m_parts.NavigatorPanel.data() : nullptr;
}

QWidget *TConsole::GetRightPanel()
{
    return HasWindow() ? m_parts.RightPanel.data() : nullptr;
}

pel::StatusBar *TConsole::GetStatusBar()
{
    return HasWindow() ? m_parts.StatusBar.data() : nullptr;
}

void TConsole::SetConsoleCaption(const QString &Text)
{
    if (!HasWindow())
        return;
    // An empty text brings back the plain program title.
    Q_EMIT m_signals->CaptionChanged(Text.isEmpty() ? APP_TITLE : CAPTION_FMT.arg(Text));
}

} // namespace shell
