/*
 * Implements the shared half of a module: the factory makes one snap-in, which answers interface
 * requests with itself, its viewer or its navigator, while a wizard is a separate object run by
 * Activate. Viewer and navigator each take a panel from the console, build their frame into it in
 * InitFrame, and afterwards only hide, raise or resize it. The snap-in listens to its dataset and
 * writes the record count to the console's status bar. All of them hold counted references to the
 * console, so teardown drops these explicitly.
 */
#include "plugin/PelBaseSnapin.h"

#include <QAction>
#include <QBoxLayout>
#include <QLayout>
#include <QToolBar>
#include <QWidget>

#include "core/CommonResourceStringUnit.h"
#include "forms/CustomNavigatorUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/StatusBar.h"
#include "platform/DataSet.h"
#include "platform/Format.h"

QString GetParameterValue(const QString &Parameters, const QString &Name)
{
    // The value starts right behind the colon and runs to the next semicolon or the end. In
    // "a:12;b:7", b is found at 5 and its value starts at 7; no semicolon follows, so length -1
    // takes the rest, "7". An absent name and an empty value both read as an empty string.
    const QString key = Name + QLatin1Char(':');
    const qsizetype at = Parameters.indexOf(key, 0, Qt::CaseSensitive);
    if (at < 0)
        return {};
    const qsizetype from = at + key.size();
    const qsizetype end = Parameters.indexOf(QLatin1Char(';'), from);
    return Parameters.mid(from, end < 0 ? -1 : end - from);
}

namespace {

// Puts a frame into a console panel so that it fills it; frames of several modules share one
// panel and only the shown one takes room.
void fillPanel(QWidget *panel, QWidget *frame)
{
    if (!panel || !frame)
        return;
    // Marks the frame as explicitly hidden; otherwise adding it to the layout of a visible panel
    // would show it before Show is called.
    frame->hide();
    frame->setParent(panel);
    QLayout *layout = panel->layout();
    if (!layout) {
        auto *box = new QVBoxLayout(panel);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        layout = box;
    }
    layout->addWidget(frame);
}

void sizeFrame(QWidget *frame, int width, int height)
{
    if (!frame)
        return;
    frame->resize(width, frame->height());
    // Reads the width back, so a minimum or maximum applied by the first resize is kept.
    frame->resize(frame->width(), height);
}

} // namespace

// --- TCustomSnapinFactory ------------------------------------------------------------------

bool TCustomSnapinFactory::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == ISnapinFactory::IID)
        return pel::provide<ISnapinFactory>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

pel::IntfPtr<IInterface> TCustomSnapinFactory::CreateInstance(const pel::IntfPtr<IConsole> &Console)
{
    FConsole = Console;
    // Only the first call builds the snap-in; a later one replaces FConsole but returns the
    // snap-in made with the earlier console.
    if (!FSnapin)
        FSnapin = CreateSnapin(Console);
    return FSnapin;
}

void TCustomSnapinFactory::DestroyInstance()
{
    // Drops the factory's reference only: a snap-in still held elsewhere lives on, and another
    // CreateInstance would build a new one.
    FSnapin.reset();
    // The console says goodbye here; a package's factory lives on in the package until process
    // exit and must not keep the console alive that long.
    FConsole.reset();
}

TCustomSnapinFactory::~TCustomSnapinFactory()
{
    FSnapin.reset();
    FConsole.reset();
}

// --- TCustomSnapin ---------------------------------------------------------------------------

TCustomSnapin::TCustomSnapin(const pel::IntfPtr<IConsole> &Console, pel::DataSet *DataSet) : FConsole(Console)
{
    // The snap-in runs in the console's process with its one application object, so there is
    // no separate application handle to adopt.
    if (DataSet)
        SetDataSet(DataSet);
}

TCustomSnapin::~TCustomSnapin()
{
    // The data module may outlive the snap-in; leave no hook behind that points here.
    ReleaseDataSet();
    FViewer.reset();
    FNavigator.reset();
    FConsole.reset();
}

bool TCustomSnapin::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == ISnapin::IID)
        return pel::provide<ISnapin>(this, Obj);
    // The reference is added to the viewer, not to the snap-in. Without a viewer or navigator the
    // request falls through to the base, which answers false.
    if (IID == IViewer::IID && FViewer)
        return pel::provide<IViewer>(FViewer.get(), Obj);
    if (IID == INavigable::IID && FNavigator)
        return pel::provide<INavigable>(FNavigator.get(), Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

pel::DataSet *TCustomSnapin::GetDataSet()
{
    return FDataSet;
}

QString TCustomSnapin::GetDescription()
{
    return FDescription;
}

QPixmap TCustomSnapin::GetImage()
{
    return FImage;
}

QString TCustomSnapin::GetName()
{
    return FName;
}

int TCustomSnapin::GetSnapinType()
{
    return FSnapinType;
}

void TCustomSnapin::SetDataSet(pel::DataSet *DataSet)
{
    if (FDataSet == DataSet)
        return;
    // Must run before FDataSet and FListeners are overwritten, since the old listeners can only be
    // disconnected through them. Passing nullptr therefore just detaches.
    ReleaseDataSet();
    FDataSet = DataSet;
    if (!DataSet)
        return;
    // Added after the data module's own listeners, so the count follows its work.
    const auto write = [this](pel::DataSet &) { WriteRecordCount(); };
    // ReleaseDataSet disconnects by position, so this order must match the one there. Connecting
    // writes nothing itself: the count of an already open dataset first appears after its next
    // post, delete or reopening.
    FListeners = {DataSet->afterOpen.connect(write), DataSet->afterPost.connect(write),
                  DataSet->afterDelete.connect(write)};
}

void TCustomSnapin::ReleaseDataSet()
{
    // The data module may outlive the snap-in; leave no listener behind that points here.
    if (FDataSet && FListeners.size() == 3) {
        FDataSet->afterOpen.disconnect(FListeners.at(0));
        FDataSet->afterPost.disconnect(FListeners.at(1));
        FDataSet->afterDelete.disconnect(FListeners.at(2));
    }
    FListeners.clear();
    FDataSet = nullptr;
}

void TCustomSnapin::WriteRecordCount()
{
    if (!FConsole || !FDataSet)
        return;
    pel::StatusBar *bar = FConsole->GetStatusBar();
    if (!bar)
        return;
    bar->setPanelText(FConsole->GetRecordCountPanelIndex(),
                      pel::Format(QString::fromUtf8(ITEMS_COUNT_FMT), {FDataSet->recordCount()}));
}

// --- TCustomViewer ---------------------------------------------------------------------------

TCustomViewer::TCustomViewer(const pel::IntfPtr<IConsole> &Console) : FConsole(Console)
{
    if (FConsole)
        FRightPanel = FConsole->GetRightPanel();
}

TCustomViewer::~TCustomViewer()
{
    FConsole.reset();
    InternalDestroyFrame();
}

void TCustomViewer::InitFrame()
{
    // Has to set FFrame before fillPanel reads it; the frame then stays hidden until Show.
    InternalCreateFrame();
    fillPanel(FRightPanel, FFrame);
}

void TCustomViewer::InternalDestroyFrame()
{
    delete FFrame.data();
}

bool TCustomViewer::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IViewer::IID)
        return pel::provide<IViewer>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

QList<QAction *> TCustomViewer::GetActionList()
{
    // The cast also yields null for a missing frame or one of another class, and both give an
    // empty list.
    if (auto *form = qobject_cast<TCustomViewerForm *>(FFrame.data()))
        return form->ActionList();
    return {};
}

int TCustomViewer::GetSnapinType()
{
    return FSnapinType;
}

QToolBar *TCustomViewer::GetToolBar()
{
    return FToolBar;
}

void TCustomViewer::Hide()
{
    if (!FFrame)
        return;
    if (auto *form = qobject_cast<TCustomViewerForm *>(FFrame.data()))
        form->DisableCommands();
    FFrame->lower();
    FFrame->hide();
}

void TCustomViewer::Show()
{
    if (!FFrame)
        return;
    if (auto *form = qobject_cast<TCustomViewerForm *>(FFrame.data()))
        form->EnableCommands();
    // Raising changes the order among the frames sharing the panel, so this one comes out on top
    // of them.
    FFrame->raise();
    FFrame->show();
}

void TCustomViewer::SetClientSize(int Width, int Height)
{
    sizeFrame(FFrame, Width, Height);
}

// --- TCustomNavigator ------------------------------------------------------------------------

TCustomNavigator::TCustomNavigator(const pel::IntfPtr<IConsole> &Console) : FConsole(Console)
{
    if (FConsole)
        FNavigatorPanel = FConsole->GetNavigatorPanel();
}

TCustomNavigator::~TCustomNavigator()
{
    FConsole.reset();
    // Called from a destructor, this reaches the version in this class, not a subclass override.
    InternalDestroyFrame();
}

void TCustomNavigator::InitFrame()
{
    InternalCreateFrame();
    fillPanel(FNavigatorPanel, FFrame);
}

void TCustomNavigator::InternalDestroyFrame()
{
    delete FFrame.data();
}

bool TCustomNavigator::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == INavigable::IID)
        return pel::provide<INavigable>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

void TCustomNavigator::HideNavigator()
{
    if (FFrame)
        FFrame->hide();
}

void TCustomNavigator::ShowNavigator()
{
    if (!FFrame)
        return;
    FFrame->raise();
    FFrame->show();
    // Comes after show() because a hidden widget cannot take the keyboard focus.
    if (auto *form = qobject_cast<TCustomNavigatorForm *>(FFrame.data()))
        form->FocusSearchList();
}

void TCustomNavigator::SetClientSize(int Width, int Height)
{
    sizeFrame(FFrame, Width, Height);
}

// --- TCustomWizard ---------------------------------------------------------------------------

TCustomWizard::~TCustomWizard()
{
    FConsole.reset();
}

bool TCustomWizard::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IWizard::IID)
        return pel::provide<IWizard>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

void TCustomWizard::Activate(const pel::IntfPtr<IConsole> &Console, const QString &Parameter)
{
    FConsole = Console;
    FParameter = Parameter;
    // The wizard object outlives the run in its package; the console is held only while it runs.
    struct Drop
    {
        // Refers to the member itself, so leaving Activate empties FConsole, even when
        // InternalActivate throws. GetConsole answers the console only during the run, whereas
        // FParameter keeps its last string.
        pel::IntfPtr<IConsole> &console;
        ~Drop() { console.reset(); }
    } drop{FConsole};
    InternalActivate();
}

pel::IntfPtr<IConsole> TCustomWizard::GetConsole()
{
    return FConsole;
}

int TCustomWizard::GetSnapinType()
{
    return FSnapinType;
}

QString TCustomWizard::GetParameterValue(const QString &Name) const
{
    // The leading :: is needed because this method's name hides the free function.
    return ::GetParameterValue(FParameter, Name);
}
