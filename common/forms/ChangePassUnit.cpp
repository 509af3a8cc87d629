/*
 * Asks for a new password in a modal dialog and hands it back only when both masked entries agree.
 * ChangePassword builds the form on the stack and runs it; OKButtonClick compares the entries and
 * is the one place here that calls accept, so the caller's string is written only after a match.
 * Cancelling or closing the dialog leaves that string as it was.
 */
#include "forms/ChangePassUnit.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/DialogButtons.h"
#include "forms/SmallDialogs.h"
#include "platform/Command.h"
#include "platform/Dialogs.h"

TChangePassForm::TChangePassForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangePassForm"));
    setWindowTitle(QStringLiteral("Promena lozinke"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ConfirmEdit = new QLineEdit(this);
    ConfirmEdit->setObjectName(QStringLiteral("ConfirmEdit"));
    ConfirmEdit->setEchoMode(QLineEdit::Password);
    // Both entries show "*" for every character typed.
    for (QLineEdit *edit : {PasswordEdit, ConfirmEdit})
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    form->addRow(QStringLiteral("Lozinka"), PasswordEdit);
    form->addRow(QStringLiteral("Potvrda lozinke"), ConfirmEdit);
    layout->addLayout(form);

    pel::AddOkCancelRow(this, layout, OKButton, CancelButton,
                        {.ok = QStringLiteral("U redu"), .cancel = QStringLiteral("Otkaži")});

    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TChangePassForm::Password() const
{
    return PasswordEdit->text();
}

void TChangePassForm::OKButtonClick()
{
    // The comparison is exact and case-sensitive. Two empty entries are equal too, so an empty
    // password is accepted here.
    if (PasswordEdit->text() != ConfirmEdit->text()) {
        pel::MessageDlg(QString::fromUtf8(USR_PASS_CONF_BAD), pel::MessageKind::Error, pel::Ok);
        // The first entry is kept and the dialog stays open, so the user has just the confirmation
        // to type again.
        ConfirmEdit->clear();
        ConfirmEdit->setFocus();
        return;
    }
    accept();
}

bool ChangePassword(QString &Password)
{
    TChangePassForm form(QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    Password = form.Password();
    return true;
}
