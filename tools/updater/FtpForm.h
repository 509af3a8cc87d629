#pragma once
// The FTP options of publishing ("FTP Opcije").

#include <QDialog>

#include "Publisher.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFtpForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFtpForm(QWidget *parent = nullptr);

    void SetSettings(const TPublishSettings &Settings);
    // The edited values over Settings (the signing key is not shown and stays).
    void GetSettings(TPublishSettings &Settings) const;

    // Opens the dialog on Settings; true with the edited values when closed with "U redu".
    static bool Execute(TPublishSettings &Settings, QWidget *parent = nullptr);

    QLineEdit *HostEdit = nullptr;
    QLineEdit *UsernameEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *DirectoryEdit = nullptr;
    QSpinBox *PortSE = nullptr;
    QCheckBox *PassiveCB = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void CreateWidgets();
};
