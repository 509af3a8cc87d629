/*
 * Plugs the bank module into the console: the snap-in holds a viewer with the statement list and a
 * navigator with the search panel, and answers the calls other modules make through IBank. They
 * all work on one TBankDM, so a statement opened through a service call is also the current record
 * behind the list. The service calls run Load first, which goes through the viewer and binds the
 * database connection only while the data module has none, so they may come before the list was
 * ever shown. The options page is a separate frame, made and deleted on request.
 */
#include "BankSnapinUnit.h"

#include <QStyle>
#include <QApplication>
#include <QPainter>
#include <QPolygonF>

#include "core/CommonResourceStringUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"
#include "plugin/SecurityConnect.h"
#include "plugin/SecurityIntf.h"

#include "BankAccountUnit.h"
#include "BankDMUnit.h"
#include "BankNavigatorUnit.h"
#include "BankOptionsUnit.h"
#include "BankResourceStrings.h"
#include "BankViewerUnit.h"
#include "FindStatementItemsUnit.h"

namespace bank {

// --- viewer and navigator --------------------------------------------------------------------

TBankViewer::TBankViewer(const pel::IntfPtr<IConsole> &Console, TBankDM &dm)
    : TCustomViewer(Console)
    , m_dm(dm)
{
    // The same number TBankSnapin sets for itself. The frame is set up from this constructor
    // because a virtual call made in the base constructor would not reach InternalCreateFrame
    // here, and m_dm would not be bound yet.
    FSnapinType = 1011;
    InitFrame();
}

void TBankViewer::InternalCreateFrame()
{
    auto *form = new TBankViewerForm(m_dm, FConsole.get());
    FFrame = form;
    FToolBar = form->ActionTB;
}

TBankViewerForm *TBankViewer::Form() const
{
    // Gives nullptr when the frame is gone or of another class, so callers test the result.
    return qobject_cast<TBankViewerForm *>(FFrame.data());
}

void TBankViewer::Show()
{
    TCustomViewer::Show();
    if (FConsole && Form())
        FConsole->SetActiveGrid(Form()->DBG);
}

void TBankViewer::Hide()
{
    TCustomViewer::Hide();
    // Takes back the grid Show handed to the console, which would otherwise keep pointing at a
    // list no longer on view.
    if (FConsole)
        FConsole->SetActiveGrid(nullptr);
}

void TBankViewer::Load(const pel::IntfPtr<ISnapin> &)
{
    // With a connection open the options are not read again, so every service call can start with
    // Load at little cost.
    if (m_dm.Connected())
        return;
    if (!pel::BindToSecurityConnection(FConsole.get(), m_dm))
        return;
    m_dm.LoadOptions();
}

TBankNavigator::TBankNavigator(const pel::IntfPtr<IConsole> &Console, TBankDM &dm)
    : TCustomNavigator(Console)
    , m_dm(dm)
{
    InitFrame();
}

void TBankNavigator::InternalCreateFrame()
{
    FFrame = new TBankNavigatorForm(m_dm);
}

TBankNavigatorForm *TBankNavigator::Form() const
{
    return qobject_cast<TBankNavigatorForm *>(FFrame.data());
}

void TBankNavigator::ShowNavigator()
{
    // A panel first shown without a connection stays unprepared and gets its search values on a
    // later showing.
    if (TBankNavigatorForm *form = Form())
        if (!form->Prepared() && m_dm.Connected())
            form->SetSearchProps();
    TCustomNavigator::ShowNavigator();
}

namespace {

// The module's navigation image: a bank building (pediment, columns, steps) drawn here, so it
// looks the same on every desktop theme.
QPixmap BankPixmap()
{
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor stone(0x1e, 0x5a, 0x9c);
    p.setBrush(stone);
    p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30, 10), QPointF(2, 10)}));
    p.drawRect(QRectF(3, 11, 26, 2));
    for (int column = 0; column < 4; ++column)
        p.drawRect(QRectF(5 + column * 6.5, 14, 3.5, 10));
    p.drawRect(QRectF(3, 25, 26, 2));
    p.drawRect(QRectF(1, 28, 30, 3));
    p.setBrush(QColor(0xf2, 0xc1, 0x2e));
    p.drawEllipse(QRectF(13.5, 5, 5, 4));
    return image;
}

} // namespace

// --- snap-in ---------------------------------------------------------------------------------

TBankSnapin::TBankSnapin(const pel::IntfPtr<IConsole> &Console, TBankDM &dm)
    : TCustomSnapin(Console, dm.BankStatementZQ)
    , m_dm(dm)
{
    m_dm.SetConsole(Console.get());
    FImage = BankPixmap();
    FSnapinType = 1011;
    FName = QString::fromUtf8(BANK_MOD_NAME);
    FDescription = QString::fromUtf8(BANK_MOD_DESC);
    FViewer = pel::IntfPtr<IViewer>(new TBankViewer(Console, dm));
    FNavigator = pel::IntfPtr<INavigable>(new TBankNavigator(Console, dm));
}

TBankSnapin::~TBankSnapin()
{
    // The frames work on m_dm and the console, so they go first. The data module is not owned here
    // and may live on, so its plain console pointer is cleared last.
    FViewer.reset();
    FNavigator.reset();
    delete m_optionsFrame.data();
    m_dm.SetConsole(nullptr);
}

bool TBankSnapin::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IBank::IID)
        return pel::provide<IBank>(this, Obj);
    if (IID == IOptionTab::IID)
        return pel::provide<IOptionTab>(this, Obj);
    return TCustomSnapin::QueryInterface(IID, Obj);
}

void TBankSnapin::Load()
{
    if (FViewer)
        FViewer->Load(pel::IntfPtr<ISnapin>(this));
}

bool TBankSnapin::GetStatementItem(TStatementItemDesc &Desc)
{
    Load();
    // The search fills a copy, so a cancelled search leaves the caller's description as it was.
    TStatementItemDesc item = Desc;
    if (!FindStatementItem(m_dm, FConsole.get(), item))
        return false;
    Desc = item;
    return true;
}

void TBankSnapin::DocumentPayments(int DocumentID, const QString &Caption, double &Debit, double &Credit, bool Show,
                                   bool Select, bool Disconnect)
{
    Load();
    ShowDocumentPayments(m_dm, FConsole.get(), DocumentID, Caption, Debit, Credit, Show, Select, Disconnect);
}

void TBankSnapin::OpenBankStatement(int BankStatementID)
{
    Load();
    if (m_dm.OpenStatementByID(BankStatementID))
        TBankViewerForm::OpenEditor(m_dm, FConsole ? FConsole->GetApplicationHandle() : nullptr);
}

bool TBankSnapin::GetStatement(TStatementDesc &Desc)
{
    Load();
    return StatementGet(m_dm, FConsole.get(), Desc);
}

bool TBankSnapin::ConnectDocumentPayment(int DocumentID, const QString &PartnerName)
{
    Load();
    return ConnectStatementItem(m_dm, FConsole.get(), DocumentID, PartnerName);
}

void TBankSnapin::DocumentAdvancePayments(int DocumentID, const QString &Caption, double &Debit, double &Credit)
{
    Load();
    ShowDocumentAdvancePayments(m_dm, FConsole.get(), DocumentID, Caption, Debit, Credit);
}

QWidget *TBankSnapin::CreateFrame()
{
    delete m_optionsFrame.data();
    m_optionsFrame = new TBankOptionsTabFrame(m_dm);
    // Load comes before OptionsToControls, so that the controls show the options it reads.
    Load();
    m_optionsFrame->OptionsToControls();
    return m_optionsFrame;
}

void TBankSnapin::DestroyFrame()
{
    delete m_optionsFrame.data();
    m_optionsFrame = nullptr;
}

bool TBankSnapin::CheckValues()
{
    return true;
}

void TBankSnapin::Update()
{
    // The pointer turns null by itself when the host deletes the frame; there is then nothing to
    // store.
    if (m_optionsFrame)
        m_optionsFrame->ControlsToOptions();
}

QString TBankSnapin::GetTabCaption()
{
    return QString::fromUtf8(BANK_MOD_NAME);
}

} // namespace bank
