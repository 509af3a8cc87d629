/*
 * Builds the surroundings a partner test runs in and takes them down again. SetUp opens the
 * connection, makes the data module, and puts the fake security service into the console before
 * the snap-in is created and its viewer loaded, because the load is where the data module gets its
 * connection. Several links are plain pointers (security to connection, factory to data module),
 * so the fixture owns those targets and TearDown frees them after their users. Tests steer the
 * fakes through public fields and read back what was asked of them.
 */
#pragma once
// A fresh database, a private settings file, scripted dialogs, a console with a small security
// module over the test connection, and the partner snap-in made by its factory over a data
// module of the test's own.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "plugin/CategoryPrIntf.h"
#include "plugin/PartnerIntf.h"
#include "plugin/SecurityIntf.h"

#include "PartnerDMUnit.h"
#include "PartnerRegistration.h"

// The security service as the partner module uses it: the connection, the logged user, users
// by id or name, and a user picker that answers what the test queued.
class FakeSecurity : public TInterfacedObject, public ISecurity
{
public:
    explicit FakeSecurity(pel::Connection *c) : connection(c) {}
    // Answers for its own interface and leaves other ids to the base class; without this the
    // console could not find the service by ISecurity.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ISecurity::IID)
            return pel::provide<ISecurity>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool Can(const QString &, const QString &) override { return true; }
    bool GetConnected() override { return connection->isOpen(); }
    pel::Connection *GetConnection() override { return connection; }
    QString GetDatabase() override { return {}; }
    QString GetHost() override { return {}; }
    QString GetPassword() override { return {}; }
    QString GetUsername() override { return username; }
    bool Login() override
    {
        ++logins;
        return true;
    }
    bool Logout() override { return true; }
    // User is both the question and the answer: ById picks whether UserID or Username is the key,
    // and a found row overwrites all four fields. With no row the result is false and User stays
    // as it was.
    bool GetUser(TUserDesc &User, bool ById) override
    {
        const pel::SqlRows rows = connection->select(
            ById ? QStringLiteral("SELECT userid, username, firstname, lastname FROM user WHERE userid = :v")
                 : QStringLiteral("SELECT userid, username, firstname, lastname FROM user WHERE username = :v"),
            {{QStringLiteral("v"), ById ? QVariant(User.UserID) : QVariant(User.Username)}});
        if (rows.isEmpty())
            return false;
        User.UserID = rows.value(0, 0).toInt();
        User.Username = rows.value(0, 1).toString();
        User.FirstName = rows.value(0, 2).toString();
        User.LastName = rows.value(0, 3).toString();
        return true;
    }
    // An empty chosenUser plays a cancelled picker. Otherwise the queued name is looked up in the
    // user table, so a name without a row also gives false, though Username has been replaced by
    // then.
    bool ChooseUser(TUserDesc &User) override
    {
        if (chosenUser.isEmpty())
            return false;
        User.Username = chosenUser;
        return GetUser(User, false);
    }

    pel::Connection *connection;
    QString username = QStringLiteral("tester");
    QString chosenUser;
    int logins = 0;
};

// The product module's category picker as the category terms use it.
class FakeCategories : public TInterfacedObject, public ICategoryPr
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ICategoryPr::IID)
            return pel::provide<ICategoryPr>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // Single is recorded before the empty check, so a test can see how the picker was asked even
    // when it refuses. Empty ids play a cancelled choice and leave both outputs alone.
    bool GetCategoryPr(QString &Paths, TIntArray &IDs, bool Single) override
    {
        singleAsked = Single;
        if (ids.isEmpty())
            return false;
        Paths = paths;
        IDs = ids;
        return true;
    }
    void GetCatPathsToIDs(const QString &, TIntArray &) override {}
    QString paths;
    TIntArray ids;
    bool singleAsked = false;
};

class PartnerTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The provider that was set before is kept, so TearDown can put it back and later tests
        // don't reach this fixture's dialogs.
        m_previous = pel::setDialogProvider(&dialogs);
        connection = pel::Connection::fromDatabase(db().connection());
        dm = std::make_unique<partner::TPartnerDM>(iniPath());
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        securityObject = pel::IntfPtr<FakeSecurity>(new FakeSecurity(connection.get()));
        console->modules.append(pel::query<IInterface>(securityObject));
        // The factory takes the fixture's data module by plain pointer, which is why tests can
        // work on dm directly and why dm must outlive the factory.
        factory = pel::IntfPtr<ISnapinFactory>(new partner::TPartnerSnapinFactory(dm.get()));
        snapin = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        ASSERT_TRUE(snapin);
        console->modules.append(snapin);
        // FakeSecurity reports "tester" as the logged user, so that user needs a row; it is added
        // only when absent.
        if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'tester'")).isValid()) {
            ASSERT_TRUE(db().exec(QStringLiteral(
                "INSERT INTO user (username, firstname, lastname) VALUES ('tester', 'Test', 'Korisnik')")));
        }
        // The viewer's load binds the connection and reads the options.
        pel::query<IViewer>(snapin)->Load(pel::query<ISnapin>(snapin));
        ASSERT_TRUE(dm->Connected());
    }

    void TearDown() override
    {
        // Objects given to deleteLater() are destroyed now, while the data module and connection
        // they may use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The console's list and snapin both hold the snap-in, so both let go before
        // DestroyInstance(). The data module follows the factory that points to it, and the
        // connection goes last.
        console->modules.clear();
        snapin.reset();
        factory->DestroyInstance();
        factory.reset();
        securityObject.reset();
        console.reset();
        dm.reset();
        connection.reset();
        pel::setDialogProvider(m_previous);
    }

    QString iniPath() const { return m_dir.filePath(QStringLiteral("torvane.ini")); }
    pel::IntfPtr<IPartner> partnerService()
    {
        pel::IntfPtr<IPartner> p;
        console->FindModule(p);
        return p;
    }
    // extra names more columns and values gives their SQL literals in the same order: extra "city"
    // with values "'Bor'" inserts (name, partnertype, city) with 'Bor' as the third value. name
    // goes between quotes unescaped, so it must not hold a quote. The returned id relies on the
    // new row having the highest partnerid.
    static int addPartner(const QString &name, const QString &extra = {}, const QString &values = {})
    {
        db().exec(QStringLiteral("INSERT INTO partner (name, partnertype%1) VALUES ('%2', 'Kupac'%3)")
                      .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra, name,
                           values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        return db().scalar(QStringLiteral("SELECT MAX(partnerid) FROM partner")).toInt();
    }
    // An unknown name gives 0, because an invalid QVariant converts to 0.
    static int userId(const QString &username)
    {
        return db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = '%1'").arg(username)).toInt();
    }

    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::Connection> connection;
    std::unique_ptr<partner::TPartnerDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<FakeSecurity> securityObject;
    pel::IntfPtr<ISnapinFactory> factory;
    pel::IntfPtr<IInterface> snapin;

private:
    QTemporaryDir m_dir;
    pel::DialogProvider *m_previous = nullptr;
};
