#pragma once
// The module side of the plug-in contract, implemented once: a snap-in package derives its
// factory, snap-in, viewer and navigator from these classes, a wizard package its wizard.
//
// C++ cannot dispatch to a subclass while a base constructor or destructor runs, so the frame
// holders are built in two steps: the subclass's constructor ends with InitFrame(), which calls
// InternalCreateFrame and places the frame in the console's panel. The frame is a child of that
// panel; the holder deletes it on destruction unless the panel went first.

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <functional>

#include "plugin/PelInterfaces.h"
#include "pelcommon_export.h"

namespace pel {
class DataSet;
}

// The text after "Name:" in a "key:value;key:value" parameter string, up to the next ";" or
// the end; empty when "Name:" does not occur. The first occurrence counts, also inside a longer
// key, and the search is case-sensitive.
PELCOMMON_EXPORT QString GetParameterValue(const QString &Parameters, const QString &Name);

class PELCOMMON_EXPORT TCustomSnapinFactory : public TInterfacedObject, public ISnapinFactory
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override;
    // Keeps the console, then answers the snap-in CreateSnapin makes on the first call.
    pel::IntfPtr<IInterface> CreateInstance(const pel::IntfPtr<IConsole> &Console) override;
    // Drops the factory's references to its snap-in and to the console.
    void DestroyInstance() override;

protected:
    ~TCustomSnapinFactory() override;
    // Creates the package's snap-in with the console; called once per CreateInstance while the
    // factory holds no snap-in.
    virtual pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) = 0;

    pel::IntfPtr<IConsole> FConsole;
    pel::IntfPtr<IInterface> FSnapin;
};

class PELCOMMON_EXPORT TCustomSnapin : public TInterfacedObject, public ISnapin
{
public:
    // Keeps the console and, when DataSet is given, hooks its record count into the console's
    // status bar (see SetDataSet).
    explicit TCustomSnapin(const pel::IntfPtr<IConsole> &Console, pel::DataSet *DataSet = nullptr);

    // Answers ISnapin, IViewer and INavigable (the viewer and navigator objects the subclass
    // stored in FViewer and FNavigator); subclasses add IOptionTab and their services.
    bool QueryInterface(const TGUID &IID, void **Obj) override;

    pel::DataSet *GetDataSet() override;
    QString GetDescription() override;
    QPixmap GetImage() override;
    QString GetName() override;
    int GetSnapinType() override;

    // Sets the main dataset and listens to its after-open, after-post and after-delete events:
    // after the listeners already there, each writes "Broj stavki: %d" into the console's
    // record-count panel. The listeners go with the snap-in (or the next SetDataSet).
    void SetDataSet(pel::DataSet *DataSet);
    // Writes the record count of the main dataset into the console's status bar.
    void WriteRecordCount();

    pel::IntfPtr<IConsole> Console() const { return FConsole; }

protected:
    ~TCustomSnapin() override;

    // Stops listening to the main dataset.
    void ReleaseDataSet();

    QList<int> FListeners; // ids of the record-count listeners on FDataSet (open, post, delete)
    pel::IntfPtr<IConsole> FConsole;
    QPointer<pel::DataSet> FDataSet;
    QString FDescription;
    QPixmap FImage;
    QString FName;
    int FSnapinType = 0;
    pel::IntfPtr<IViewer> FViewer;
    pel::IntfPtr<INavigable> FNavigator;
};

class PELCOMMON_EXPORT TCustomViewer : public TInterfacedObject, public IViewer
{
public:
    explicit TCustomViewer(const pel::IntfPtr<IConsole> &Console);

    bool QueryInterface(const TGUID &IID, void **Obj) override;
    QList<QAction *> GetActionList() override;
    int GetSnapinType() override;
    QToolBar *GetToolBar() override;
    void Hide() override;
    void SetClientSize(int Width, int Height) override;
    void Show() override;

    QWidget *Frame() const { return FFrame; }

protected:
    ~TCustomViewer() override;
    // Calls InternalCreateFrame and fills the console's right panel with the frame (hidden
    // until Show). Subclasses call it last in their constructor.
    void InitFrame();
    // Creates FFrame (and sets FToolBar).
    virtual void InternalCreateFrame() = 0;
    // Frees the frame; the default deletes FFrame. The base destructor runs the base version (a
    // destructor cannot reach the subclass): a subclass with more to free does it in its own
    // destructor.
    virtual void InternalDestroyFrame();

    pel::IntfPtr<IConsole> FConsole;
    QPointer<QWidget> FFrame;
    QPointer<QToolBar> FToolBar;
    QPointer<QWidget> FRightPanel;
    int FSnapinType = 0;
};

class PELCOMMON_EXPORT TCustomNavigator : public TInterfacedObject, public INavigable
{
public:
    explicit TCustomNavigator(const pel::IntfPtr<IConsole> &Console);

    bool QueryInterface(const TGUID &IID, void **Obj) override;
    void HideNavigator() override;
    void SetClientSize(int Width, int Height) override;
    void ShowNavigator() override;

    QWidget *Frame() const { return FFrame; }

protected:
    ~TCustomNavigator() override;
    // Calls InternalCreateFrame and fills the console's navigator panel with the frame (hidden
    // until ShowNavigator). Subclasses call it last in their constructor.
    void InitFrame();
    virtual void InternalCreateFrame() = 0;
    virtual void InternalDestroyFrame();

    pel::IntfPtr<IConsole> FConsole;
    QPointer<QWidget> FFrame;
    QPointer<QWidget> FNavigatorPanel;
};

class PELCOMMON_EXPORT TCustomWizard : public TInterfacedObject, public IWizard
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override;
    // Keeps the console and the parameter string, then runs InternalActivate. The console is
    // held while the wizard runs.
    void Activate(const pel::IntfPtr<IConsole> &Console, const QString &Parameter) override;
    // The console of the running Activate; empty outside it.
    pel::IntfPtr<IConsole> GetConsole() override;
    int GetSnapinType() override;
    // The value of a key of the parameter string given to Activate.
    QString GetParameterValue(const QString &Name) const;
    QString Parameter() const { return FParameter; }

protected:
    ~TCustomWizard() override;
    // Shows the wizard form modally and returns when it closes.
    virtual void InternalActivate() = 0;

    pel::IntfPtr<IConsole> FConsole;
    QString FParameter;
    int FSnapinType = 0;
};
