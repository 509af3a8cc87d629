#pragma once
// The console's side of the plug-in contract: one object per process, implemented by the shell.
// Every snap-in, viewer, navigator and wizard keeps the console it was given and reaches other
// modules only through FindModule.

#include <QList>
#include <QString>

#include "plugin/Interface.h"

class QTableView;
class QWidget;
class ISnapinFactory;
class ISnapin;
class IViewer;
class INavigable;
class IOptionTab;
namespace pel {
class StatusBar;
}

class IConsole : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{0C10576A-31B3-4D0F-A87E-2521E0C8C35C}");

    // Makes the Index-th registered snap-in current (registration order, hidden ones counted).
    // Nothing happens when it already is; an index beyond the snap-ins is refused with a message.
    virtual void ActivateSnapin(int Index) = 0;
    // Loads the wizard registered under the display name Name, runs it modally with Parameter
    // and unloads it again; returns when the wizard has closed.
    virtual void RunWizard(const QString &Name, const QString &Parameter) = 0;
    // Console-internal: builds the wizard menu from the settings file.
    virtual void BuildWizardMenu() = 0;
    // Console-internal: asks every factory for its snap-in and builds the navigation buttons.
    virtual void CreateSnapins() = 0;
    // Console-internal: drops the current objects and releases every registered factory.
    virtual void ReleaseSnapins() = 0;
    // The grid last handed to SetActiveGrid (lent, owned by its module), nullptr when none.
    virtual QTableView *GetActiveGrid() = 0;
    // The current snap-in's navigator; empty when it has none.
    virtual pel::IntfPtr<INavigable> GetCurrentNavigator() = 0;
    // The current snap-in; empty before the first activation.
    virtual pel::IntfPtr<ISnapin> GetCurrentSnapin() = 0;
    // The current viewer; empty before the first activation.
    virtual pel::IntfPtr<IViewer> GetCurrentViewer() = 0;
    // The console's main window; modules parent their top-level dialogs to it.
    virtual QWidget *GetApplicationHandle() = 0;
    // A text of the console that nothing sets: always empty.
    virtual QString GetStringProperty3() = 0;
    // Asks each registered snap-in, in registration order, for IID. True with *Intf set (one
    // reference for the caller) at the first that answers; false with *Intf nullptr otherwise.
    // Hidden snap-ins answer too.
    virtual bool FindModule(const TGUID &IID, void **Intf) = 0;
    // The console panel that parents navigator frames (lent).
    virtual QWidget *GetNavigatorPanel() = 0;
    // The text last set by SetStringProperty1.
    virtual QString GetStringProperty1() = 0;
    // The console's status bar with its four panels (lent).
    virtual pel::StatusBar *GetStatusBar() = 0;
    // The text last set by SetStringProperty2.
    virtual QString GetStringProperty2() = 0;
    // The console panel that parents viewer frames (lent).
    virtual QWidget *GetRightPanel() = 0;
    // Always 0.
    virtual int GetReserved() = 0;
    // Appends a registry record for a loaded snap-in package; the console keeps a reference.
    virtual void AddFactory(const pel::IntfPtr<ISnapinFactory> &Factory, bool Visible) = 0;
    // Status panel for free text: always 0.
    virtual int GetInfoPanelIndex() = 0;
    // Status panel for the record count: always 3.
    virtual int GetRecordCountPanelIndex() = 0;
    // The owner-drawn connection panel: always 1.
    virtual int GetConnectionPanelIndex() = 0;
    // The owner-drawn user panel: always 2.
    virtual int GetUserPanelIndex() = 0;
    // Remembers the grid the grid-printing wizard prints (nullptr clears it). Not owned.
    virtual void SetActiveGrid(QTableView *Grid) = 0;
    // Stores a text read back by GetStringProperty1.
    virtual void SetStringProperty1(const QString &Value) = 0;
    // Stores a text read back by GetStringProperty2.
    virtual void SetStringProperty2(const QString &Value) = 0;
    // Removes that factory's registry record and drops the console's references to it.
    virtual void RemoveFactory(const pel::IntfPtr<ISnapinFactory> &Factory) = 0;
    // Appends the IOptionTab of every registered snap-in that answers it, in registration order.
    virtual void GetOptionTabs(QList<pel::IntfPtr<IOptionTab>> &List) = 0;
    // Sets the window caption to "Vendrel Torvane - " + Text, or "Vendrel Torvane" for no text.
    virtual void SetConsoleCaption(const QString &Text) = 0;

    // Typed form of FindModule: Intf receives the interface or is emptied.
    template<class T>
    bool FindModule(pel::IntfPtr<T> &Intf)
    {
        void *p = nullptr;
        if (FindModule(T::IID, &p) && p) {
            Intf = pel::IntfPtr<T>::adopt(static_cast<T *>(p));
            return true;
        }
        Intf.reset();
        return false;
    }
};
