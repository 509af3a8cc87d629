#pragma once
// The module's option page (the server's host name) and its own options dialog "Opcije".

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace security {

class TSecurityDM;

class TSecurityOptionsTabFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TSecurityOptionsTabFrame(TSecurityDM &dm, QWidget *parent = nullptr);
    // The host name of the connection into the edit.
    void OptionsToControls();
    // The edit into the settings file and the connection; used from the next connect on.
    void ControlsToOptions();

    QLineEdit *HostnameE = nullptr;

private:
    TSecurityDM &m_dm;
};

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsForm(TSecurityDM &dm, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    TSecurityOptionsTabFrame *Frame = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

} // namespace security
