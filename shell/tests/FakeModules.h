/*
 * Supplies ready-made module objects that the tests build themselves and register through a
 * factory, with no library to load. Each module offers ISnapin plus the interfaces of its role
 * through QueryInterface. The calls whose order matters are appended to the shared log(), which
 * tests clear and compare with an expected list. The factory hands out the one object it was
 * given, so a test can keep a plain pointer to that object and steer it through its public fields.
 */
#pragma once
// In-process modules for the dialogs' tests: a security module over the test database and a
// module with an option tab, both recording what the console and its dialogs call.

#include <QLabel>

#include "ShellTestSupport.h"
#include "plugin/IOptionTab.h"
#include "plugin/ISnapin.h"
#include "plugin/ISnapinFactory.h"
#include "plugin/SecurityIntf.h"
#include "platform/Connection.h"

namespace shelltest {

// Login answers whatever loginAnswer says, and the connected state follows from it. The connection
// is borrowed, not owned: the test must keep it alive for as long as the module can be asked for
// it.
class FakeSecurity : public TInterfacedObject, public ISnapin, public ISecurity
{
public:
    explicit FakeSecurity(pel::Connection *connection) : m_connection(connection) {}
    // With several interface bases the object has a different address for each, so every branch
    // names the exact interface whose pointer is to be given out. Unknown identifiers go to the
    // base class.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISnapin::IID)
            return pel::provide<ISnapin>(this, Obj);
        if (IID == ISecurity::IID)
            return pel::provide<ISecurity>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    pel::DataSet *GetDataSet() override { return nullptr; }
    QString GetDescription() override { return QStringLiteral("Upravljanje korisnicima i privilegijama"); }
    QPixmap GetImage() override { return {}; }
    QString GetName() override { return QStringLiteral("Sigurnost"); }
    int GetSnapinType() override { return 1009; }

    bool Can(const QString &, const QString &) override { return true; }
    // Needs a successful Login as well as an open connection, so an open database alone still
    // counts as not connected. A null connection gives false.
    bool GetConnected() override { return loggedIn && m_connection && m_connection->isOpen(); }
    pel::Connection *GetConnection() override { return m_connection; }
    QString GetDatabase() override { return m_connection ? m_connection->params().database : QString(); }
    QString GetHost() override { return QStringLiteral("localhost"); }
    QString GetPassword() override { return {}; }
    QString GetUsername() override { return {}; }
    // The call is logged even when refused. The state follows the latest answer, so a refused
    // login also clears an earlier successful one.
    bool Login() override
    {
        log().append(QStringLiteral("Sigurnost:Login"));
        loggedIn = loginAnswer;
        return loginAnswer;
    }
    bool Logout() override { return true; }
    bool GetUser(TUserDesc &, bool) override { return false; }
    bool ChooseUser(TUserDesc &) override { return false; }

    // Set this to false before building a dialog that logs in while it is constructed.
    bool loginAnswer = true;
    bool loggedIn = false;

private:
    pel::Connection *m_connection;
};

// Every log entry starts with the module's name, so two of these in one console can be told apart.
// The frame exists from CreateFrame until DestroyFrame.
class FakeOptionModule : public TInterfacedObject, public ISnapin, public IOptionTab
{
public:
    explicit FakeOptionModule(const QString &name) : m_name(name) {}
    // Frees a frame that was never handed back. After DestroyFrame the pointer is null and the
    // delete does nothing.
    ~FakeOptionModule() override { delete m_frame; }
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISnapin::IID)
            return pel::provide<ISnapin>(this, Obj);
        if (IID == IOptionTab::IID)
            return pel::provide<IOptionTab>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    pel::DataSet *GetDataSet() override { return nullptr; }
    QString GetDescription() override { return m_name; }
    QPixmap GetImage() override { return {}; }
    QString GetName() override { return m_name; }
    int GetSnapinType() override { return 500; }

    // The label is made without a parent, and the caller places it on a page. The module keeps one
    // pointer, so a frame has to be destroyed before the next is created.
    QWidget *CreateFrame() override
    {
        log().append(m_name + QStringLiteral(":CreateFrame"));
        m_frame = new QLabel(m_name);
        m_frame->setObjectName(m_name + QStringLiteral("Frame"));
        return m_frame;
    }
    // Deleting a child widget takes it out of its parent's children, so the page does not delete
    // it again. Clearing the pointer protects the destructor from a second delete.
    void DestroyFrame() override
    {
        log().append(m_name + QStringLiteral(":DestroyFrame"));
        delete m_frame;
        m_frame = nullptr;
    }
    bool CheckValues() override
    {
        log().append(m_name + QStringLiteral(":CheckValues"));
        return !refuse;
    }
    void Update() override { log().append(m_name + QStringLiteral(":Update")); }
    QString GetTabCaption() override
    {
        log().append(m_name + QStringLiteral(":GetTabCaption"));
        return m_name;
    }
    bool refuse = false;
    // Null before CreateFrame and after DestroyFrame.
    QLabel *frame() const { return m_frame; }

private:
    QString m_name;
    QLabel *m_frame = nullptr;
};

// Wraps one existing object and holds a reference to it, which keeps the object alive while tests
// use their plain pointers.
class FakeFactory : public TInterfacedObject, public ISnapinFactory
{
public:
    // Callers cast the module to ISnapin first, which settles through which of its bases the
    // IInterface pointer is taken.
    explicit FakeFactory(IInterface *object) : m_object(object) {}
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISnapinFactory::IID)
            return pel::provide<ISnapinFactory>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // Returns the same object on each call, and a null pointer once DestroyInstance has run.
    pel::IntfPtr<IInterface> CreateInstance(const pel::IntfPtr<IConsole> &) override { return m_object; }
    // Drops the factory's own reference; the object lives on while anybody else holds one.
    void DestroyInstance() override { m_object.reset(); }

private:
    pel::IntfPtr<IInterface> m_object;
};

} // namespace shelltest

#include "plugin/IHelper.h"

namespace shelltest {

// A help module: answers both the help viewer and IHelper, as the help package does.
class FakeHelp : public TInterfacedObject, public ISnapin, public IHelpViewer, public IHelper
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISnapin::IID)
            return pel::provide<ISnapin>(this, Obj);
        if (IID == IHelpViewer::IID)
            return pel::provide<IHelpViewer>(this, Obj);
        if (IID == IHelper::IID)
            return pel::provide<IHelper>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    pel::DataSet *GetDataSet() override { return nullptr; }
    QString GetDescription() override { return QStringLiteral("Torvane Pomoć"); }
    QPixmap GetImage() override { return {}; }
    QString GetName() override { return QStringLiteral("Pomoć"); }
    int GetSnapinType() override { return 2001; }

    QString GetViewerName() override { return QStringLiteral("Pomoć"); }
    int UnderstandsKeyword(const QString &) override { return 0; }
    QStringList GetHelpStrings(const QString &) override { return {}; }
    bool CanShowTableOfContents() override { return true; }
    void ShowTableOfContents() override { log().append(QStringLiteral("Pomoć:ShowTableOfContents")); }
    void ShowHelp(const QString &) override {}
    // Just one context is understood: 11007 is accepted, while 1, for example, is refused.
    bool UnderstandsContext(int ContextID, const QString &) override { return ContextID == 11007; }
    void DisplayHelpByContext(int ContextID, const QString &) override
    {
        log().append(QStringLiteral("Pomoć:Context %1").arg(ContextID));
    }
    void NotifyID(int ViewerID) override { log().append(QStringLiteral("Pomoć:NotifyID %1").arg(ViewerID)); }
    // Gives back the reference taken in SetHelpManager, so the module no longer keeps the manager
    // alive.
    void ShutDown() override
    {
        log().append(QStringLiteral("Pomoć:ShutDown"));
        manager.reset();
    }
    void SetHelpManager(const pel::IntfPtr<IHelpManager> &Manager) override
    {
        log().append(QStringLiteral("Pomoć:SetHelpManager"));
        manager = Manager;
    }
    // Public so that a test can see whether a manager was handed over and query it.
    pel::IntfPtr<IHelpManager> manager;
};

} // namespace shelltest
