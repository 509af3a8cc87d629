/*
 * Asks for a user name and password in a modal dialog and hands back both texts as typed. It
 * checks neither of them: whether they are valid is for the caller to find out.
 */
#include "LoginUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/DialogButtons.h"

#include "SecurityResourceStrings.h"

namespace security {

TLoginForm::TLoginForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QString::fromUtf8(LOGIN_CAPTION));
    // Replaces the whole set of window flags, so the dialog gets a title and a close button but no
    // minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    UsernameE = new QLineEdit(this);
    UsernameE->setObjectName(QStringLiteral("UsernameE"));
    PasswordE = new QLineEdit(this);
    PasswordE->setObjectName(QStringLiteral("PasswordE"));
    // Masks only what is displayed; text() still returns the typed password.
    PasswordE->setEchoMode(QLineEdit::Password);
    form->addRow(QString::fromUtf8(LOGIN_USERNAME_LBL), UsernameE);
    form->addRow(QString::fromUtf8(LOGIN_PASSWORD_LBL), PasswordE);
    layout->addLayout(form);
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton,
                        {.ok = QString::fromUtf8(BTN_OK),
                         .cancel = QString::fromUtf8(BTN_CANCEL),
                         .cancelAutoDefault = true});
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

// Username works both ways: its incoming value fills the field and, when not empty, puts the focus
// on the password. An incoming Password is not used. After a cancel both keep their values.
bool TLoginForm::Execute(QString &Username, QString &Password, QWidget *parent)
{
    TLoginForm form(parent);
    form.UsernameE->setText(Username);
    if (!Username.isEmpty())
        form.PasswordE->setFocus();
    else
        form.UsernameE->setFocus();
    if (form.exec() != QDialog::Accepted)
        return false;
    // Taken over without trimming, and empty fields are accepted as well.
    Username = form.UsernameE->text();
    Password = form.PasswordE->text();
    return true;
}

} // namespace security
