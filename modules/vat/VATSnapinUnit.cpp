/*
 * Joins the VAT data module to the console: the snap-in, its viewer and its navigator share one
 * TVATDM by reference, so a record found in one place is current in the others. The connection is
 * opened late. The IVAT calls and the options page go through Load, which passes to the viewer's
 * Load, so another module can open or create a VAT item before the list has been shown. The
 * console is lent to the data module for the life of the snap-in and withdrawn in its destructor.
 */
#include "VATSnapinUnit.h"

#include <QPainter>

#include "core/CommonResourceStringUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"
#include "plugin/SecurityConnect.h"
#include "plugin/SecurityIntf.h"

#include "SelectVATUnit.h"
#include "VATDMUnit.h"
#include "VATNavigatorUnit.h"
#include "VATOptionsUnit.h"
#include "VATResourceStrings.h"
#include "VATViewerUnit.h"

namespace vat {

// --- viewer and navigator --------------------------------------------------------------------

TVATViewer::TVATViewer(const pel::IntfPtr<IConsole> &Console, TVATDM &dm)
    : TCustomViewer(Console)
    , m_dm(dm)
{
    FSnapinType = 1019;
    // The frame is made from this body, not from the base constructor: InternalCreateFrame uses
    // m_dm, and a member reference is bound only after the base class is constructed.
    InitFrame();
}

void TVATViewer::InternalCreateFrame()
{
    auto *form = new TVATViewerForm(m_dm, FConsole.get());
    FFrame = form;
    FToolBar = form->ActionTB;
}

TVATViewerForm *TVATViewer::Form() const
{
    return qobject_cast<TVATViewerForm *>(FFrame.data());
}

void TVATViewer::Show()
{
    TCustomViewer::Show();
    // The grid is offered to the console after the base class has shown the frame; Hide withdraws
    // it, so the console is not left pointing at a hidden grid.
    if (FConsole && Form())
        FConsole->SetActiveGrid(Form()->DBG);
}

void TVATViewer::Hide()
{
    TCustomViewer::Hide();
    if (FConsole)
        FConsole->SetActiveGrid(nullptr);
}

void TVATViewer::Load(const pel::IntfPtr<ISnapin> &)
{
    // An open connection ends the call at once, so the calls made before each operation cost
    // little and do not read the options again.
    if (m_dm.Connected())
        return;
    if (!pel::BindToSecurityConnection(FConsole.get(), m_dm))
        return;
    m_dm.LoadOptions();
}

TVATNavigator::TVATNavigator(const pel::IntfPtr<IConsole> &Console, TVATDM &dm)
    : TCustomNavigator(Console)
    , m_dm(dm)
{
    InitFrame();
}

void TVATNavigator::InternalCreateFrame()
{
    FFrame = new TVATNavigatorForm(m_dm, FConsole.get());
}

TVATNavigatorForm *TVATNavigator::Form() const
{
    return qobject_cast<TVATNavigatorForm *>(FFrame.data());
}

namespace {

// The module's navigation image: an invoice with a percent sign, drawn here so that it looks the
// same on every desktop theme.
QPixmap VATPixmap()
{
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2d, 0x6a, 0x3e), 1.5));
    p.setBrush(QColor(0xf4, 0xf1, 0xe6));
    p.drawRect(QRectF(5, 2, 22, 28));
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1));
    // Three text lines at y = 7, 10 and 13, from x = 8 to 24, which keeps them inside the sheet
    // drawn from x = 5 to 27.
    for (int line = 0; line < 3; ++line)
        p.drawLine(QPointF(8, 7 + line * 3), QPointF(24, 7 + line * 3));
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 2));
    p.drawLine(QPointF(11, 27), QPointF(21, 17));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(9.5, 16.5, 3.5, 3.5));
    p.drawEllipse(QRectF(19, 23.5, 3.5, 3.5));
    return image;
}

} // namespace

// --- snap-in ---------------------------------------------------------------------------------

TVATSnapin::TVATSnapin(const pel::IntfPtr<IConsole> &Console, TVATDM &dm)
    : TCustomSnapin(Console, dm.VATItemZQ)
    , m_dm(dm)
{
    m_dm.SetConsole(Console.get());
    FImage = VATPixmap();
    FSnapinType = 1019;
    FName = QString::fromUtf8(VAT_MOD_NAME);
    FDescription = QString::fromUtf8(VAT_MOD_DESCR);
    FViewer = pel::IntfPtr<IViewer>(new TVATViewer(Console, dm));
    FNavigator = pel::IntfPtr<INavigable>(new TVATNavigator(Console, dm));
}

TVATSnapin::~TVATSnapin()
{
    // The viewer and navigator are released while the data module still has its console, because
    // their forms work on it. The module itself is held by reference and is not deleted here.
    FViewer.reset();
    FNavigator.reset();
    delete m_optionsFrame.data();
    m_dm.SetConsole(nullptr);
}

bool TVATSnapin::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IVAT::IID)
        return pel::provide<IVAT>(this, Obj);
    if (IID == IOptionTab::IID)
        return pel::provide<IOptionTab>(this, Obj);
    return TCustomSnapin::QueryInterface(IID, Obj);
}

void TVATSnapin::Load()
{
    if (FViewer)
        FViewer->Load(pel::IntfPtr<ISnapin>(this));
}

// With New false, one match opens the editor directly, three matches ask the user to pick, and a
// cancelled pick ends the call without an editor. No match, or New true, appends a record filled
// from Desc. The search runs in both cases, so VATItemZQ has been through OpenDescRecords before
// anything is appended.
void TVATSnapin::OpenVATItem(TVATDesc &Desc, bool New)
{
    Load();
    QWidget *parent = FConsole ? FConsole->GetApplicationHandle() : nullptr;
    const int found = m_dm.OpenDescRecords(Desc);
    if (!New && found > 0) {
        if (found > 1 && !SelectVATItem(*m_dm.VATItemZQ, parent))
            return;
    } else {
        m_dm.AppendFromDesc(Desc);
    }
    ShowVATDetail(m_dm, FConsole.get(), parent);
}

void TVATSnapin::CreateVATItem(TVATDesc &Desc)
{
    Load();
    m_dm.CreateVATItem(Desc);
}

void TVATSnapin::FreeVATItem(int DocumentID)
{
    Load();
    m_dm.FreeVATItem(DocumentID);
}

QWidget *TVATSnapin::CreateFrame()
{
    delete m_optionsFrame.data();
    m_optionsFrame = new TVATOptionsTabFrame(m_dm);
    // Options must be loaded before they are copied to the controls, or the page would show values
    // from before the connection was opened.
    Load();
    m_optionsFrame->OptionsToControls();
    return m_optionsFrame;
}

void TVATSnapin::DestroyFrame()
{
    delete m_optionsFrame.data();
    m_optionsFrame = nullptr;
}

bool TVATSnapin::CheckValues()
{
    return true;
}

void TVATSnapin::Update()
{
    // The QPointer turns null when the page's host deletes the widget itself, so a late Update
    // does nothing.
    if (m_optionsFrame)
        m_optionsFrame->ControlsToOptions();
}

QString TVATSnapin::GetTabCaption()
{
    return QString::fromUtf8(VAT_MOD_NAME);
}

} // namespace vat
