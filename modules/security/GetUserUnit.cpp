/*
 * Shows a modal picker with a search panel beside a user list and copies the chosen user into a
 * TUserDesc. Both panels work on the same TSecurityDM, and the choice is simply the current row of
 * its UserZQ; the form keeps no selection of its own. Execute reads that row after the dialog has
 * closed, so the query must still be open and on the same row then.
 */
#include "GetUserUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/DBIniFiles.h"
#include "forms/DialogButtons.h"
#include "platform/Command.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include "SecurityDMUnit.h"
#include "SecurityNavigatorUnit.h"
#include "SecurityViewerUnit.h"

namespace security {

TGetUserForm::TGetUserForm(TSecurityDM &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("GetUserForm"));
    setWindowTitle(QStringLiteral("Izaberite korisnika"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    NavigatorFrame = new TSecurityNavigatorForm(dm, Splitter);
    ViewerFrame = new TSecurityViewerForm(dm, Splitter);
    ViewerFrame->EnableCommands();
    // A double click takes the same path as the OK button, including its test for an empty list.
    ViewerFrame->RowDoubleClicked = [this] { OKButtonClick(); };
    Splitter->addWidget(NavigatorFrame);
    Splitter->addWidget(ViewerFrame);
    // The two widths add up to the form's starting width of 720. The stretch factor below gives
    // extra room to the list at index 1.
    Splitter->setSizes({225, 495});
    Splitter->setStretchFactor(1, 1);
    layout->addWidget(Splitter, 1);
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton);
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The window setting is stored in the database, so it is read only over an open connection. A
    // missing entry counts as false and keeps the normal size.
    if (dm.Connected()) {
        try {
            TDBIniFile settings(dm.SecurityZC());
            if (settings.ReadBool(QStringLiteral("Appearance"), QStringLiteral("GetWindow"), false))
                setWindowState(windowState() | Qt::WindowMaximized);
        } catch (const pel::Error &) {
            // Without the settings table the picker opens at its own size.
        }
    }
}

void TGetUserForm::OKButtonClick()
{
    const pel::Query &q = *m_dm.UserZQ;
    // With no open query or no rows there is nothing to choose, and the dialog stays open.
    if (!q.isActive() || q.isEmpty())
        return;
    accept();
}

// User is written only on the way to true; after a cancel or without a row it keeps its old
// content.
bool TGetUserForm::Execute(TSecurityDM &dm, TUserDesc &User, QWidget *parent)
{
    TGetUserForm form(dm, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    pel::Query &q = *dm.UserZQ;
    // Tested again before the fields are read, since a dialog can also be accepted without passing
    // through OKButtonClick.
    if (!q.isActive() || q.isEmpty())
        return false;
    User.UserID = q.fieldByName(QStringLiteral("userid")).asInteger();
    User.Username = q.fieldByName(QStringLiteral("username")).asString();
    User.FirstName = q.fieldByName(QStringLiteral("firstname")).asString();
    User.LastName = q.fieldByName(QStringLiteral("lastname")).asString();
    User.Address = q.fieldByName(QStringLiteral("address")).asString();
    User.Phone = q.fieldByName(QStringLiteral("phone")).asString();
    User.Email = q.fieldByName(QStringLiteral("email")).asString();
    User.Host = q.fieldByName(QStringLiteral("host")).asString();
    return true;
}

} // namespace security
