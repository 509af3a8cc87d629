/*
 * Ties the security module to the console: the snap-in builds the list view, the search panel and
 * the status bar painter, and answers other modules' questions by passing them to one shared
 * TSecurityDM. The viewer's Load brings up the login when the connection is closed, and both the
 * user picker and the option page go through it first. Changes travel back as signals of the data
 * module, which repaint the status bar panels, refresh the list's commands and set the console
 * caption. The frames, the option page and the painter can disappear before the snap-in does, so
 * their pointers are tested before use.
 */
#include "SecuritySnapinUnit.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "core/CommonResourceStringUnit.h"
#include "forms/StatusBar.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include "GetUserUnit.h"
#include "SecurityDMUnit.h"
#include "SecurityImages.h"
#include "SecurityNavigatorUnit.h"
#include "SecurityOptionsUnit.h"
#include "SecurityResourceStrings.h"
#include "SecurityViewerUnit.h"

namespace security {

// --- viewer and navigator --------------------------------------------------------------------

TSecurityViewer::TSecurityViewer(const pel::IntfPtr<IConsole> &Console, TSecurityDM &dm)
    : TCustomViewer(Console)
    , m_dm(dm)
{
    FSnapinType = 1009;
    // Belongs in this constructor's body: m_dm is bound by now and this class's
    // InternalCreateFrame can be reached, which a virtual call from the base constructor could not
    // do.
    InitFrame();
}

void TSecurityViewer::InternalCreateFrame()
{
    auto *form = new TSecurityViewerForm(m_dm);
    FFrame = form;
    FToolBar = form->ActionTB;
}

TSecurityViewerForm *TSecurityViewer::Form() const
{
    // Null when there is no frame or it is of another class, so callers test the result.
    return qobject_cast<TSecurityViewerForm *>(FFrame.data());
}

void TSecurityViewer::Show()
{
    TCustomViewer::Show();
    if (Form())
        Form()->UpdateConnectionState();
    if (FConsole && Form())
        FConsole->SetActiveGrid(Form()->DBG);
}

void TSecurityViewer::Hide()
{
    TCustomViewer::Hide();
    // Takes the grid back from the console, which would otherwise still treat a hidden list as the
    // active one.
    if (FConsole)
        FConsole->SetActiveGrid(nullptr);
}

void TSecurityViewer::Load(const pel::IntfPtr<ISnapin> &)
{
    // The viewer belongs to the security module itself: it logs in through its own data module.
    if (!m_dm.Connected())
        m_dm.Login();
}

TSecurityNavigator::TSecurityNavigator(const pel::IntfPtr<IConsole> &Console, TSecurityDM &dm)
    : TCustomNavigator(Console)
    , m_dm(dm)
{
    InitFrame();
}

void TSecurityNavigator::InternalCreateFrame()
{
    FFrame = new TSecurityNavigatorForm(m_dm);
}

TSecurityNavigatorForm *TSecurityNavigator::Form() const
{
    return qobject_cast<TSecurityNavigatorForm *>(FFrame.data());
}

// --- status bar ------------------------------------------------------------------------------

TStatusPainter::TStatusPainter(TSecurityDM &dm, QWidget *connectionPanel, QWidget *userPanel)
    : QObject(connectionPanel)
    , m_dm(dm)
    , m_connection(connectionPanel)
    , m_user(userPanel)
{
    // Either panel may be null; the painter then serves the other one alone.
    if (m_connection) {
        m_connection->installEventFilter(this);
        // qMax can only widen: a minimum of 0 becomes 22, while a panel already at 40 keeps its
        // 40.
        m_connection->setMinimumWidth(qMax(m_connection->minimumWidth(), 22));
    }
    if (m_user) {
        m_user->installEventFilter(this);
        m_user->setMinimumWidth(qMax(m_user->minimumWidth(), 120));
    }
}

void TStatusPainter::Repaint()
{
    if (m_connection) {
        // The empty string clears the tooltip again once the link is back.
        m_connection->setToolTip(m_dm.LinkLost() ? pel::linkLostMessage(false) : QString());
        // update() just queues a paint event. The drawing happens in eventFilter, which reads the
        // state at that moment, so nothing has to be stored here.
        m_connection->update();
    }
    if (m_user)
        m_user->update();
}

bool TStatusPainter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return false;
    if (watched == m_connection) {
        QPainter p(m_connection);
        // A lost link shows the disconnected picture even if Connected() still holds; the user
        // name below goes by Connected() alone.
        const bool live = m_dm.Connected() && !m_dm.LinkLost();
        p.drawPixmap(1, 2, SecurityPixmap(live ? ImgConnected : ImgDisconnected));
        // True ends the event here, so the panel's own painting does not run over the picture.
        return true;
    }
    if (watched == m_user) {
        QPainter p(m_user);
        p.drawPixmap(1, 2, SecurityPixmap(ImgUser));
        const QString name = m_dm.Connected() ? m_dm.Username() : QString();
        // drawText takes the baseline, not the top: with an ascent of 11 the baseline is 14 and
        // the text starts at 3.
        p.drawText(20, 3 + p.fontMetrics().ascent(), name);
        return true;
    }
    return false;
}

// --- snap-in ---------------------------------------------------------------------------------

TSecuritySnapin::TSecuritySnapin(const pel::IntfPtr<IConsole> &Console, TSecurityDM &dm)
    : TCustomSnapin(Console, dm.UserZQ)
    , m_dm(dm)
{
    FImage = SecurityPixmap(ImgModule);
    FSnapinType = 1009;
    FName = QString::fromUtf8(USR_MOD_NAME);
    FDescription = QString::fromUtf8(USR_MOD_DESC);
    FViewer = pel::IntfPtr<IViewer>(new TSecurityViewer(Console, dm));
    FNavigator = pel::IntfPtr<INavigable>(new TSecurityNavigator(Console, dm));
    if (Console) {
        // Without a console or a status bar m_painter stays null and its signal is not connected.
        if (pel::StatusBar *bar = Console->GetStatusBar())
            m_painter = new TStatusPainter(dm, bar->panel(Console->GetConnectionPanelIndex()),
                                           bar->panel(Console->GetUserPanelIndex()));
    }
    // The data module outlives the snap-in: every listener here ends with its own object.
    if (m_painter)
        QObject::connect(&m_dm, &TSecurityDM::StateChanged, m_painter.data(), &TStatusPainter::Repaint);
    if (auto *viewer = dynamic_cast<TSecurityViewer *>(FViewer.get()))
        if (TSecurityViewerForm *list = viewer->Form())
            QObject::connect(&m_dm, &TSecurityDM::StateChanged, list, &TSecurityViewerForm::UpdateConnectionState);
    // The lambda captures this, so m_listening is its context: the connection ends when that
    // member is destroyed with the snap-in.
    QObject::connect(&m_dm, &TSecurityDM::CaptionChanged, &m_listening, [this](const QString &text) {
        if (FConsole)
            FConsole->SetConsoleCaption(text);
    });
}

TSecuritySnapin::~TSecuritySnapin()
{
    // The viewer and navigator go first: their frames live in the console's panels.
    FViewer.reset();
    FNavigator.reset();
    // The painter is a child of the connection panel and may have gone with it; the QPointer is
    // null then, and deleting null does nothing.
    delete m_optionsFrame.data();
    delete m_painter.data();
}

bool TSecuritySnapin::QueryInterface(const TGUID &IID, void **Obj)
{
    // An interface added to this class's bases needs its own branch here, or callers asking for it
    // end up in the base's answer.
    if (IID == ISecurity::IID)
        return pel::provide<ISecurity>(this, Obj);
    if (IID == IOptionTab::IID)
        return pel::provide<IOptionTab>(this, Obj);
    return TCustomSnapin::QueryInterface(IID, Obj);
}

bool TSecuritySnapin::Can(const QString &Privilege, const QString &Action)
{
    return m_dm.Can(Privilege, Action);
}

bool TSecuritySnapin::GetConnected()
{
    return m_dm.Connected();
}

pel::Connection *TSecuritySnapin::GetConnection()
{
    return m_dm.SecurityZC();
}

QString TSecuritySnapin::GetDatabase()
{
    return m_dm.Database();
}

QString TSecuritySnapin::GetHost()
{
    return m_dm.Host();
}

QString TSecuritySnapin::GetPassword()
{
    return m_dm.Password();
}

QString TSecuritySnapin::GetUsername()
{
    return m_dm.Username();
}

bool TSecuritySnapin::Login()
{
    return m_dm.Login();
}

bool TSecuritySnapin::Logout()
{
    return m_dm.Logout();
}

bool TSecuritySnapin::GetUser(TUserDesc &User, bool ById)
{
    return m_dm.GetUser(User, ById);
}

bool TSecuritySnapin::ChooseUser(TUserDesc &User)
{
    if (FViewer)
        FViewer->Load(pel::IntfPtr<ISnapin>(this));
    return TGetUserForm::Execute(m_dm, User);
}

QWidget *TSecuritySnapin::CreateFrame()
{
    if (FViewer)
        FViewer->Load(pel::IntfPtr<ISnapin>(this));
    // One page at a time: a page left from an earlier call is deleted before the new one is made.
    delete m_optionsFrame.data();
    m_optionsFrame = new TSecurityOptionsTabFrame(m_dm);
    return m_optionsFrame;
}

void TSecuritySnapin::DestroyFrame()
{
    delete m_optionsFrame.data();
    m_optionsFrame = nullptr;
}

bool TSecuritySnapin::CheckValues()
{
    return true;
}

void TSecuritySnapin::Update()
{
    // Without a page there are no entered values to write.
    if (m_optionsFrame)
        m_optionsFrame->ControlsToOptions();
}

QString TSecuritySnapin::GetTabCaption()
{
    return QString::fromUtf8(USR_MOD_NAME);
}

} // namespace security
