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
};

} // namespace security
