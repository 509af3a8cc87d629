/*
 * Connects the partner module to the console: it creates the list view and search panel, answers
 * other modules' requests to pick or open a partner, and supplies an option page. All of these
 * share one TPartnerDM, and the list, the search panel and the partner picker work on its
 * PartnerZQ. Each service call goes through LoadModule first, which opens the connection on
 * demand, then runs a modal form and reads the chosen row from the dataset behind it. Output
 * arguments are written only after the user accepts.
 */
#include "PartnerSnapinUnit.h"

#include <QPainter>
#include <QPixmap>

#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityConnect.h"
#include "plugin/SecurityIntf.h"

#include "PartnerDMUnit.h"
#include "PartnerDetailUnit.h"
#include "PartnerNavigatorUnit.h"
#include "PartnerOptionsUnit.h"
#include "PartnerPickersUnit.h"
#include "PartnerResourceStrings.h"
#include "PartnerServices.h"
#include "PartnerViewerUnit.h"

namespace partner {

namespace {

// The module's navigation picture: two figures side by side.
QPixmap ModulePixmap()
{
    // A new pixmap has undefined content, so it is made transparent before painting. The figures'
    // bodies overlap between x 15 and 17, where the green one, drawn later, lies on top.
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1e, 0x5a, 0x9c));
    p.drawEllipse(QRectF(5, 4, 9, 9));
    p.drawRoundedRect(QRectF(2, 15, 15, 14), 5, 5);
    p.setBrush(QColor(0x2e, 0x8b, 0x57));
    p.drawEllipse(QRectF(18, 4, 9, 9));
    p.drawRoundedRect(QRectF(15, 15, 15, 14), 5, 5);
    return image;
}

} // namespace

// --- viewer and navigator --------------------------------------------------------------------

TPartnerViewer::TPartnerViewer(const pel::IntfPtr<IConsole> &Console, TPartnerDM &dm)
    : TCustomViewer(Console)
    , m_dm(dm)
{
    // The frame is set up in this constructor's body, when m_dm is already bound, because
    // InternalCreateFrame builds the form from it.
    FSnapinType = PartnerSnapinType;
    InitFrame();
}

void TPartnerViewer::InternalCreateFrame()
{
    // The toolbar belongs to the form; FToolBar only points to it, so it must not be used once the
    // form is gone.
    auto *form = new TPartnerViewerForm(m_dm, *m_dm.PartnerZQ);
    FFrame = form;
    FToolBar = form->ActionTB;
}

TPartnerViewerForm *TPartnerViewer::Form() const
{
    // Gives null when FFrame holds no form of this type, so callers test the result before using
    // it.
    return qobject_cast<TPartnerViewerForm *>(FFrame.data());
}

void TPartnerViewer::Show()
{
    // The grid is announced only after the base class has shown the frame. Hide withdraws it again
    // with nullptr, so the console does not go on treating a hidden list as the active grid.
    TCustomViewer::Show();
    if (FConsole && Form())
        FConsole->SetActiveGrid(Form()->DBG);
}

void TPartnerViewer::Hide()
{
    TCustomViewer::Hide();
    if (FConsole)
        FConsole->SetActiveGrid(nullptr);
}

void TPartnerViewer::Load(const pel::IntfPtr<ISnapin> &)
{
    // An open connection ends the call at once, so LoadModule can run before every service without
    // reading the options again. After binding, the connection is tested once more, because the
    // options are read only when it is really open.
    if (m_dm.Connected())
        return;
    if (!pel::BindToSecurityConnection(FConsole.get(), m_dm))
        return;
    if (m_dm.Connected())
        m_dm.LoadOptions();
}

TPartnerNavigator::TPartnerNavigator(const pel::IntfPtr<IConsole> &Console, TPartnerDM &dm)
    : TCustomNavigator(Console)
    , m_dm(dm)
{
    InitFrame();
}

void TPartnerNavigator::InternalCreateFrame()
{
    FFrame = new TPartnerNavigatorForm(m_dm, *m_dm.PartnerZQ);
}

TPartnerNavigatorForm *TPartnerNavigator::Form() const
{
    return qobject_cast<TPartnerNavigatorForm *>(FFrame.data());
}

void TPartnerNavigator::ShowNavigator()
{
    // The search keys wait for an open connection, which may not exist yet when the navigator is
    // constructed. SearchPropsBuilt keeps later showings from building them again.
    if (Form() && !Form()->SearchPropsBuilt() && m_dm.Connected())
        Form()->SetSearchProps();
    TCustomNavigator::ShowNavigator();
}

// --- snap-in ---------------------------------------------------------------------------------

TPartnerSnapin::TPartnerSnapin(const pel::IntfPtr<IConsole> &Console, TPartnerDM &dm)
    : TCustomSnapin(Console, dm.PartnerZQ)
    , m_dm(dm)
{
    FImage = ModulePixmap();
    FSnapinType = PartnerSnapinType;
    FName = QString::fromUtf8(PARTNER_MOD_NAME);
    FDescription = QString::fromUtf8(PARTNER_MOD_DESC);
    // The viewer and navigator are given the same data module, so rows found through the search
    // panel appear in the list.
    m_dm.Console = Console.get();
    FViewer = pel::IntfPtr<IViewer>(new TPartnerViewer(Console, dm));
    FNavigator = pel::IntfPtr<INavigable>(new TPartnerNavigator(Console, dm));
}

TPartnerSnapin::~TPartnerSnapin()
{
    // The viewer and navigator go first: their frames live in the console's panels.
    FViewer.reset();
    FNavigator.reset();
    // The option page may still exist if DestroyFrame was not called; deleting a null pointer does
    // nothing. The data module's console is cleared only while it is still this snap-in's, so a
    // console set by someone else stays in place.
    delete m_optionsFrame.data();
    if (m_dm.Console == FConsole.get())
        m_dm.Console = nullptr;
}

bool TPartnerSnapin::QueryInterface(const TGUID &IID, void **Obj)
{
    // The two extra interfaces are separate base classes with their own addresses inside the
    // object, so each must be handed out through its own type. Other ids go to the base class.
    if (IID == IPartner::IID)
        return pel::provide<IPartner>(this, Obj);
    if (IID == IOptionTab::IID)
        return pel::provide<IOptionTab>(this, Obj);
    return TCustomSnapin::QueryInterface(IID, Obj);
}

bool TPartnerSnapin::LoadModule()
{
    // The result is the state of the connection, not the outcome of Load, so a missing viewer
    // still gives true when the connection is already open.
    if (FViewer)
        FViewer->Load(pel::IntfPtr<ISnapin>(this));
    return m_dm.Connected();
}

QWidget *TPartnerSnapin::DialogParent() const
{
    return FConsole ? FConsole->GetApplicationHandle() : nullptr;
}

bool TPartnerSnapin::GetPartner(TPartnerDesc &Desc)
{
    // False means either no connection or a cancelled picker, and Desc is then unchanged.
    if (!LoadModule())
        return false;
    TGetPartnerForm form(m_dm, *m_dm.PartnerZQ, DialogParent());
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form returns no values of its own: the partner picked is the current row of PartnerZQ.
    // Nothing may move or reopen that dataset before the fields are copied.
    const pel::Query &q = *m_dm.PartnerZQ;
    auto s = [&q](const char *name) { return q.fieldByName(QLatin1String(name)).asString(); };
    Desc.Name = s("name");
    Desc.PartnerType = s("partnertype");
    Desc.Address = s("address");
    Desc.Zip = s("zip");
    Desc.City = s("city");
    Desc.Code = s("code");
    Desc.Number = s("number");
    Desc.Phone = s("phone");
    Desc.Email = s("email");
    Desc.ContactPerson = s("contactperson");
    Desc.PartnerID = q.fieldByName(QStringLiteral("partnerid")).asInteger();
    Desc.ValuteDays = q.fieldByName(QStringLiteral("valutedays")).asInteger();
    return true;
}

bool TPartnerSnapin::GetPartnerAccount(QString &Account, int &BankAccountID, int PartnerID)
{
    if (!LoadModule())
        return false;
    // The form works on the accounts of the given partner, and the chosen one is read from the
    // current row of BankAccountZQ.
    TBankAccountForm form(m_dm, PartnerID, DialogParent());
    if (form.exec() != QDialog::Accepted)
        return false;
    Account = m_dm.BankAccountZQ->fieldByName(QStringLiteral("account")).asString();
    BankAccountID = m_dm.BankAccountZQ->fieldByName(QStringLiteral("bankaccountid")).asInteger();
    return true;
}

void TPartnerSnapin::OpenPartner(int PartnerID)
{
    if (!LoadModule())
        return;
    // This replaces the rows of the shared PartnerZQ, so the list view is left with just this
    // partner. The card edits the current row, hence the stop when the id finds nothing.
    m_dm.RunPartnerSQL(PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = %1").arg(PartnerID));
    if (m_dm.PartnerZQ->isEmpty())
        return;
    auto *card = new TPartnerDetailForm(m_dm, DialogParent());
    card->ShowModal();
}

bool TPartnerSnapin::GetPartnerDeliveryAddress(QString &Text, int &PartnerAddressID, int PartnerID)
{
    if (!LoadModule())
        return false;
    TDeliveryAddressForm form(m_dm, PartnerID, DialogParent());
    if (form.exec() != QDialog::Accepted)
        return false;
    // The lambda reads from the address dataset, not from PartnerZQ, so Address, Zip and City are
    // those of the delivery address rather than the partner's own.
    const pel::Query &q = *m_dm.PartnerAddressZQ;
    auto s = [&q](const char *name) { return q.fieldByName(QLatin1String(name)).asString(); };
    Text = DeliveryAddressText(s("deliverycode"), s("address"), s("zip"), s("city"), s("region"));
    PartnerAddressID = q.fieldByName(QStringLiteral("partneraddressid")).asInteger();
    return true;
}

bool TPartnerSnapin::GetPartnerContact(QString &Text, int &PartnerContactID, int PartnerID)
{
    if (!LoadModule())
        return false;
    TContactForm form(m_dm, PartnerID, DialogParent());
    if (form.exec() != QDialog::Accepted)
        return false;
    const pel::Query &q = *m_dm.PartnerContactZQ;
    // The space is added even when one of the names is empty.
    Text = q.fieldByName(QStringLiteral("firstname")).asString() + QLatin1Char(' ')
           + q.fieldByName(QStringLiteral("lastname")).asString();
    PartnerContactID = q.fieldByName(QStringLiteral("partnercontactid")).asInteger();
    return true;
}

QWidget *TPartnerSnapin::CreateFrame()
{
    // The result is ignored, so the page is created even when the connection could not be opened.
    // A page left from an earlier call is deleted first, leaving at most one for Update to read.
    LoadModule();
    delete m_optionsFrame.data();
    m_optionsFrame = new TPartnerOptionsTabFrame(m_dm);
    m_optionsFrame->OptionsToControls();
    return m_optionsFrame;
}

void TPartnerSnapin::DestroyFrame()
{
    // If the page was already destroyed along with its parent widget, the QPointer is null and the
    // delete does nothing.
    delete m_optionsFrame.data();
    m_optionsFrame = nullptr;
}

bool TPartnerSnapin::CheckValues()
{
    // The page sets no conditions, so its values are accepted as entered.
    return true;
}

void TPartnerSnapin::Update()
{
    // Without a created page there are no controls to read, and the options stay as they are.
    if (m_optionsFrame)
        m_optionsFrame->ControlsToOptions();
}

QString TPartnerSnapin::GetTabCaption()
{
    return QString::fromUtf8(PARTNER_MOD_NAME);
}

} // namespace partner
