#pragma once
// The security snap-in: the module as the console sees it, its list view and search panel, the
// ISecurity service every other module uses and its option page.

#include <QObject>
#include <QPointer>

#include "plugin/IOptionTab.h"
#include "plugin/PelBaseSnapin.h"
#include "plugin/SecurityIntf.h"

namespace security {

class TSecurityDM;
class TSecurityViewerForm;
class TSecurityNavigatorForm;
class TSecurityOptionsTabFrame;

class TSecurityViewer : public TCustomViewer
{
public:
    TSecurityViewer(const pel::IntfPtr<IConsole> &Console, TSecurityDM &dm);
    void Show() override;
    void Hide() override;
    // Logs in when the connection is not open.
    void Load(const pel::IntfPtr<ISnapin> &Snapin) override;
    TSecurityViewerForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TSecurityDM &m_dm;
};

class TSecurityNavigator : public TCustomNavigator
{
public:
    TSecurityNavigator(const pel::IntfPtr<IConsole> &Console, TSecurityDM &dm);
    TSecurityNavigatorForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TSecurityDM &m_dm;
};

// Draws the connection and user panels of the console's status bar.
class TStatusPainter : public QObject
{
    Q_OBJECT
public:
    TStatusPainter(TSecurityDM &dm, QWidget *connectionPanel, QWidget *userPanel);
    void Repaint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSecurityDM &m_dm;
    QPointer<QWidget> m_connection;
    QPointer<QWidget> m_user;
};

class TSecuritySnapin : public TCustomSnapin, public ISecurity, public IOptionTab
{
public:
    TSecuritySnapin(const pel::IntfPtr<IConsole> &Console, TSecurityDM &dm);

    bool QueryInterface(const TGUID &IID, void **Obj) override;

    // ISecurity
    bool Can(const QString &Privilege, const QString &Action) override;
    bool GetConnected() override;
    pel::Connection *GetConnection() override;
    QString GetDatabase() override;
    QString GetHost() override;
    QString GetPassword() override;
    QString GetUsername() override;
    bool Login() override;
    bool Logout() override;
    bool GetUser(TUserDesc &User, bool ById) override;
    bool ChooseUser(TUserDesc &User) override;

    // IOptionTab
    QWidget *CreateFrame() override;
    void DestroyFrame() override;
    bool CheckValues() override;
    void Update() override;
    QString GetTabCaption() override;

protected:
    ~TSecuritySnapin() override;

private:
    TSecurityDM &m_dm;
    QPointer<TSecurityOptionsTabFrame> m_optionsFrame;
    QPointer<TStatusPainter> m_painter;
    QObject m_listening; // context of the data module's signals this snap-in listens to
};

} // namespace security
