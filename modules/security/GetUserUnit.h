#pragma once
// The user picker "Izaberite korisnika": the search panel and the user list side by side.

#include <QDialog>

#include <functional>

#include "plugin/SecurityIntf.h"

class QPushButton;
class QSplitter;

namespace security {

class TSecurityDM;
class TSecurityNavigatorForm;
class TSecurityViewerForm;

class TGetUserForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGetUserForm(TSecurityDM &dm, QWidget *parent = nullptr);

    // Shows the picker; true with User filled from the chosen row.
    static bool Execute(TSecurityDM &dm, TUserDesc &User, QWidget *parent = nullptr);
    // Closes confirmed, but only when the list holds a row.
    void OKButtonClick();

    QSplitter *Splitter = nullptr;
    TSecurityNavigatorForm *NavigatorFrame = nullptr;
    TSecurityViewerForm *ViewerFrame = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    TSecurityDM &m_dm;
};

} // namespace security
