/*
 * Builds the user list's actions, popup menu and grid, and turns each command into a call on the
 * data module or a dialog. Adding and editing share one path: UserAddExecute puts the query into
 * insert state and UserEditExecute opens the card on whatever row the query stands on.
 * UpdateConnectionState switches the row commands and has to run again after each change of the
 * login, which the snap-in arranges by connecting it to the data module's signal. The form and its
 * dialogs work on the same UserZQ and hand no rows to each other.
 */
#include "SecurityViewerUnit.h"

#include <algorithm>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

#include "core/CommonResourceStringUnit.h"
#include "core/CustomDMUnit.h"
#include "forms/FormSettings.h"
#include "forms/RunCommand.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"

#include "DBUtilsUnit.h"
#include "SecurityDMUnit.h"
#include "SecurityDetailUnit.h"
#include "SecurityOptionsUnit.h"
#include "SecurityResourceStrings.h"

namespace security {

TSecurityViewerForm::TSecurityViewerForm(TSecurityDM &dm, QWidget *parent)
    : TCustomViewerForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("SecurityViewerForm"));
    // Fills the member passed by reference, so each call must come before the menu and the
    // connections below use that pointer. A null hint leaves the action with the tooltip Qt
    // derives from its caption.
    const auto action = [this](QAction *&a, const char *name, const char *caption, const char *hint,
                               const QKeySequence &shortcut, bool toolButton, QStyle::StandardPixmap icon) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        if (hint) {
            a->setToolTip(QString::fromUtf8(hint));
            a->setStatusTip(QString::fromUtf8(hint));
        }
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIcon(style()->standardIcon(icon));
        AddAction(a, toolButton);
    };
    action(UserAdd, "UserAdd", "Dodaj", "Dodaj novog korisnika", QKeySequence(Qt::CTRL | Qt::Key_Insert), true,
           QStyle::SP_FileIcon);
    action(UserEdit, "UserEdit", "Uredi", "Uredi izabranog korisnika", QKeySequence(Qt::CTRL | Qt::Key_Return), true,
           QStyle::SP_FileDialogDetailedView);
    action(UserDelete, "UserDelete", "Izbriši", "Izbriši izabranog korisnika", QKeySequence(Qt::CTRL | Qt::Key_Delete),
           true, QStyle::SP_TrashIcon);
    // Separators go in between the calls because the bar shows its entries in the order they were
    // added.
    ActionTB->addSeparator();
    action(UserLogin, "UserLogin", "Prijava", nullptr, QKeySequence(Qt::CTRL | Qt::Key_N), true, QStyle::SP_DialogYesButton);
    action(UserLogout, "UserLogout", "Odjava", nullptr, QKeySequence(Qt::CTRL | Qt::Key_F), true, QStyle::SP_DialogNoButton);
    action(UserPassword, "UserPassword", "Lozinka", nullptr, QKeySequence(Qt::CTRL | Qt::Key_P), true,
           QStyle::SP_DialogResetButton);
    ActionTB->addSeparator();
    action(DBUtils, "DBUtils", "Alatke", nullptr, QKeySequence(Qt::CTRL | Qt::Key_A), true, QStyle::SP_DriveHDIcon);
    action(SecurityOptions, "SecurityOptions", "Opcije", nullptr, QKeySequence(Qt::CTRL | Qt::Key_O), true,
           QStyle::SP_FileDialogInfoView);
    // The only action with toolButton false, and it is not put into the popup menu below either.
    action(MySQLErrorLog, "MySQLErrorLog", "DB dnevnik grešaka", nullptr, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
           false, QStyle::SP_MessageBoxWarning);

    PopupMenu->addAction(UserAdd);
    PopupMenu->addAction(UserEdit);
    PopupMenu->addAction(UserDelete);
    PopupMenu->addSeparator();
    PopupMenu->addAction(UserLogin);
    PopupMenu->addAction(UserLogout);
    PopupMenu->addAction(UserPassword);
    PopupMenu->addSeparator();
    PopupMenu->addAction(DBUtils);
    PopupMenu->addSeparator();
    PopupMenu->addAction(SecurityOptions);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ColumnsVisibility);

    // Every command goes through pel::RunCommand, as the double click does, so a button, a menu
    // entry and a shortcut take the same path.
    connect(UserAdd, &QAction::triggered, this, [this] { pel::RunCommand([this] { UserAddExecute(); }); });
    connect(UserEdit, &QAction::triggered, this, [this] { pel::RunCommand([this] { UserEditExecute(); }); });
    connect(UserDelete, &QAction::triggered, this, [this] { pel::RunCommand([this] { UserDeleteExecute(); }); });
    connect(UserLogin, &QAction::triggered, this, [this] { pel::RunCommand([this] { UserLoginExecute(); }); });
    connect(UserLogout, &QAction::triggered, this, [this] { pel::RunCommand([this] { UserLogoutExecute(); }); });
    connect(UserPassword, &QAction::triggered, this, [this] { pel::RunCommand([this] { UserPasswordExecute(); }); });
    connect(SecurityOptions, &QAction::triggered, this, [this] { pel::RunCommand([this] { SecurityOptionsExecute(); }); });
    connect(DBUtils, &QAction::triggered, this, [this] { pel::RunCommand([this] { DBUtilsExecute(); }); });
    connect(MySQLErrorLog, &QAction::triggered, this, [this] { pel::RunCommand([this] { MySQLErrorLogExecute(); }); });

    SetDataSet(dm.UserZQ, QStringLiteral("UserDS"));
    // Both lambdas below capture this array by copy: it is local to the constructor and gone by
    // the time they run.
    const std::pair<const char *, int> widths[] = {{"username", 76}, {"host", 76},  {"firstname", 76}, {"lastname", 100},
                                                   {"address", 100}, {"phone", 100}, {"email", 100}};
    connect(DBG->dataSetModel(), &QAbstractItemModel::modelReset, this, [this, widths] {
        // Widths of the first showing; a layout the user kept wins (the base applies that one).
        if (m_designWidthsDone || DBG->horizontalHeader()->count() == 0)
            return;
        // Set before the check for a kept layout, so the question is settled once per form and a
        // later reopening does not undo widths changed since. With no columns yet the flag is not
        // spent, and the next reset tries again.
        m_designWidthsDone = true;
        if (!pel::IniFile(pel::formSettingsPath()).readString(ClassName(), QStringLiteral("ColWidths")).isEmpty())
            return;
        // After the open has finished: the key column is hidden only then, which moves the others.
        QMetaObject::invokeMethod(this, [this, widths] {
            for (const auto &[name, width] : widths) {
                // Looked up by field name, as positions shift with hidden columns; a negative
                // result means the query has no such field.
                const int column = DBG->dataSetModel()->columnOfField(QLatin1String(name));
                if (column < 0)
                    continue;
                // Never narrower than the column's title.
                const QString title = DBG->model()->headerData(column, Qt::Horizontal).toString();
                // The 16 is room around the title: a title 90 wide gives 106 and beats a design
                // width of 76, while one 40 wide gives 56 and the 76 stays.
                DBG->setColumnWidth(column, std::max(width, DBG->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16));
            }
        }, Qt::QueuedConnection);
    });
    FormCreate();
    // Sets the starting state, since the form may be built before anyone has logged in and no
    // signal has arrived yet.
    UpdateConnectionState();
}

void TSecurityViewerForm::UpdateConnectionState()
{
    // Login follows only the frame's own show and hide, so it tells whether commands are on.
    const bool on = m_dm.Connected() && UserLogin->isEnabled();
    // Just the commands that change user rows; login stays as it is, or a logged-out user could
    // not get back in.
    for (QAction *a : {UserAdd, UserEdit, UserDelete})
        a->setEnabled(on);
}

void TSecurityViewerForm::DBGDblClick()
{
    // A picker's handler replaces the card entirely, hence the return.
    if (RowDoubleClicked) {
        RowDoubleClicked();
        return;
    }
    pel::RunCommand([this] { UserEditExecute(); });
}

void TSecurityViewerForm::UserAddExecute()
{
    pel::Query &q = *m_dm.UserZQ;
    // Append needs an open query, and the list may still be closed here.
    if (!q.isActive())
        q.open();
    q.append();
    // The query is in insert state now, which lets the call pass the empty-list test there.
    UserEditExecute();
}

void TSecurityViewerForm::UserEditExecute()
{
    pel::Query &q = *m_dm.UserZQ;
    // An empty list has no row to edit, but the first user being added also meets an empty query;
    // the insert state tells the two apart.
    if (!q.isActive() || (q.isEmpty() && q.state() != pel::DataSetState::Insert))
        return;
    // The card receives no row, just the data module, so the current position of UserZQ decides
    // which user it shows.
    auto *card = new TSecurityDetailForm(m_dm, window());
    card->exec();
}

void TSecurityViewerForm::UserDeleteExecute()
{
    m_dm.DeleteUser();
}

void TSecurityViewerForm::UserLoginExecute()
{
    m_dm.Login();
}

void TSecurityViewerForm::UserLogoutExecute()
{
    m_dm.Logout();
}

void TSecurityViewerForm::UserPasswordExecute()
{
    // Changing a password needs an open login; this warns and stops instead of starting one.
    if (!m_dm.Connected()) {
        pel::MessageDlg(QString::fromUtf8(BKP_LOGIN_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    m_dm.UserChangePassword();
}

void TSecurityViewerForm::SecurityOptionsExecute()
{
    auto *form = new TOptionsForm(m_dm, window());
    form->exec();
}

void TSecurityViewerForm::DBUtilsExecute()
{
    TDBUtilsForm::Execute(m_dm, window());
}

void TSecurityViewerForm::MySQLErrorLogExecute()
{
    OpenErrorLogFile(m_dm, window());
}

} // namespace security
