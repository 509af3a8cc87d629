#pragma once
// The new-password prompt behind ChangePassword: the password and its confirmation, masked.

#include <QDialog>

#include "pelcommon_export.h"

class QLineEdit;
class QPushButton;

class PELCOMMON_EXPORT TChangePassForm : public QDialog
{
    Q_OBJECT
public:
    explicit TChangePassForm(QWidget *parent = nullptr);

    QString Password() const;

    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *ConfirmEdit = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void OKButtonClick();
};
