#pragma once
// A fresh database, a settings file in a private folder, scripted dialogs and a data module
// pointed at the test server; accounts made here are dropped when the suite ends.

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"

#include "SecurityDMUnit.h"

class SecurityTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = pel::setDialogProvider(&dialogs);
        {
            pel::IniFile ini(iniPath());
            ini.writeString(QStringLiteral("Security"), QStringLiteral("HostName"), QStringLiteral("localhost"));
            ini.writeString(QStringLiteral("Security"), QStringLiteral("Database"), db().name());
        }
        dm = std::make_unique<security::TSecurityDM>(iniPath());
        dm->SetSocket(torvane::test::server().socket);
        QObject::connect(dm.get(), &security::TSecurityDM::CaptionChanged, [this](const QString &t) { captions << t; });
        QObject::connect(dm.get(), &security::TSecurityDM::StateChanged, [this] { ++stateChanges; });
    }

    void TearDown() override
    {
        dm.reset();
        pel::setDialogProvider(m_previous);
    }

    static void TearDownTestSuite()
    {
        for (const QString &a : s_accounts)
            db().exec(QStringLiteral("DROP USER IF EXISTS %1").arg(a));
        s_accounts.clear();
        DatabaseTest::TearDownTestSuite();
    }

    QString iniPath() const { return m_dir.filePath(QStringLiteral("torvane.ini")); }

    // A user name no other test program uses at the same time (at most 16 characters).
    static QString uniqueName(const char *prefix)
    {
        static int n = 0;
        return QStringLiteral("%1%2x%3").arg(QLatin1String(prefix)).arg(::getpid() % 100000).arg(++n);
    }

    // Makes an account as root and its row in the user table.
    static void makeUser(const QString &name, const QString &password, bool active = true, const QString &grants = {})
    {
        remember(name, QStringLiteral("%"));
        QString escaped = password;
        escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("'"), QStringLiteral("\\'"));
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(name, escaped)));
        // Every user of the suite reads the user table (the login checks its row there).
        ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT ON `%1`.user TO '%2'@'%'").arg(db().name(), name)));
        if (!grants.isEmpty()) {
            ASSERT_TRUE(db().exec(grants.arg(QStringLiteral("'%1'@'%'").arg(name))));
        }
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname, active) "
                                             "VALUES ('%1', '%', 'Ime', 'Prezime', '%2')")
                                  .arg(name, active ? QStringLiteral("y") : QStringLiteral("n"))));
    }

    static void remember(const QString &name, const QString &host)
    {
        s_accounts << QStringLiteral("'%1'@'%2'").arg(name, host);
    }

    // Scripts the login dialog: each entry one showing (user, password); past the end: cancel.
    void scriptLogins(QList<QPair<QString, QString>> answers)
    {
        offered.clear();
        dm->LoginPrompt = [this, answers](QString &user, QString &password) mutable {
            offered << user;
            if (answers.isEmpty())
                return false;
            const auto a = answers.takeFirst();
            user = a.first;
            password = a.second;
            return true;
        };
    }

    // Connects as an account on its own; empty text when it worked, else the server's number and
    // reason. With keep, the connection stays open there.
    static QString tryConnect(const QString &user, const QString &password, pel::Connection *keep = nullptr)
    {
        pel::Connection own;
        pel::Connection &c = keep ? *keep : own;
        pel::ConnectionParams params;
        params.socket = torvane::test::server().socket;
        params.user = user;
        params.password = password;
        params.database = db().name();
        try {
            c.open(params);
        } catch (const pel::DbError &e) {
            return QString::number(e.code()) + QLatin1Char(' ') + e.message();
        }
        return {};
    }

    static bool runAs(pel::Connection &c, const QString &sql)
    {
        try {
            c.exec(sql);
            return true;
        } catch (const pel::Error &) {
            return false;
        }
    }

    // The rows of a statement run as the test server's administrator.
    static pel::SqlRows rootSelect(const QString &sql)
    {
        return pel::Connection::fromDatabase(db().connection())->select(sql);
    }

    pel::ScriptedDialogs dialogs;
    std::unique_ptr<security::TSecurityDM> dm;
    QStringList captions;
    QStringList offered;
    int stateChanges = 0;

private:
    QTemporaryDir m_dir;
    pel::DialogProvider *m_previous = nullptr;
    static inline QStringList s_accounts;
};

#include "QtPrinters.h"
