#pragma once
// The security module's list view: the users in a grid and the module's commands.

#include <functional>

#include "forms/CustomViewerUnit.h"

class QAction;

namespace security {

class TSecurityDM;

class TSecurityViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    explicit TSecurityViewerForm(TSecurityDM &dm, QWidget *parent = nullptr);

    void UserAddExecute();
    void UserEditExecute();
    void UserDeleteExecute();
    void UserLoginExecute();
    void UserLogoutExecute();
    void UserPasswordExecute();
    void SecurityOptionsExecute();
    void DBUtilsExecute();
    void MySQLErrorLogExecute();

    // A double click on a data row: the card, or what a picker puts in its place.
    void DBGDblClick() override;
    // The list and its data commands follow the login: logged out, the commands that work on the
    // list are off (they come back with the login while the frame's commands are on).
    void UpdateConnectionState();
    std::function<void()> RowDoubleClicked;

    QAction *UserAdd = nullptr;
    QAction *UserEdit = nullptr;
    QAction *UserDelete = nullptr;
    QAction *UserLogin = nullptr;
    QAction *UserLogout = nullptr;
    QAction *UserPassword = nullptr;
    QAction *SecurityOptions = nullptr;
    QAction *DBUtils = nullptr;
    QAction *MySQLErrorLog = nullptr;

private:
    TSecurityDM &m_dm;
    bool m_designWidthsDone = false;
};

} // namespace security
