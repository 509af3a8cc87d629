#pragma once
// The login dialog "Prijava".

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace security {

class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr);

    // Shows the dialog with Username offered; on confirmation hands back the typed user name
    // and password and answers true. Cancelled or closed: false, nothing handed back.
    static bool Execute(QString &Username, QString &Password, QWidget *parent = nullptr);

    QLineEdit *UsernameE = nullptr;
    QLineEdit *PasswordE = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // How the dialog is run (tests fill it in and confirm instead).
    static std::function<int(TLoginForm &)> ShowModal;
};

} // namespace security
