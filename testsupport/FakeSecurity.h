#pragma once
// The security module as other modules see it in their tests: every right granted, the test's
// own connection, and a login that is counted and answers loginResult. Tests that need more
// (refused rights, a closed connection) derive from it.

#include <QString>

#include <utility>

#include "platform/Connection.h"
#include "plugin/Interface.h"
#include "plugin/SecurityIntf.h"

namespace torvane::test {

class FakeSecurity : public TInterfacedObject, public ISecurity
{
public:
    explicit FakeSecurity(pel::Connection *c, QString user = {}) : connection(c), username(std::move(user)) {}
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISecurity::IID)
            return pel::provide<ISecurity>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool Can(const QString &, const QString &) override { return true; }
    bool GetConnected() override { return true; }
    pel::Connection *GetConnection() override { return connection; }
    QString GetDatabase() override { return {}; }
    QString GetHost() override { return {}; }
    QString GetPassword() override { return {}; }
    QString GetUsername() override { return username; }
    bool Login() override
    {
        ++logins;
        return loginResult;
    }
    bool Logout() override { return true; }
    bool GetUser(TUserDesc &, bool) override { return false; }
    bool ChooseUser(TUserDesc &) override { return false; }

    pel::Connection *connection;
    QString username;
    int logins = 0;
    bool loginResult = true;
};

} // namespace torvane::test
