// Backup and restore through the real tools and server.
#include <QFile>
#include <QTemporaryDir>

#include <QBuffer>

#include "DBDumping.h"
#include "DataProcUnit.h"
#include "SecurityFixture.h"

using namespace security;

class BackupTest : public SecurityTest
{
public:
    static void SetUpTestSuite() { torvane::test::SeededDatabaseTest::SetUpTestSuite(); }

protected:
    static pel::ConnectionParams rootParams(const QString &database)
    {
        pel::ConnectionParams p;
        p.socket = torvane::test::server().socket;
        p.host = QStringLiteral("localhost");
        p.user = torvane::test::server().user;
        p.password = torvane::test::server().password;
        p.database = database;
        return p;
    }

    static QMap<QString, QString> checksums(const QString &database)
    {
        QMap<QString, QString> out;
        for (const QString &t : rootSelect(QStringLiteral("SHOW TABLES FROM `%1`").arg(database)).stringColumn()) {
            const pel::SqlRows sum = rootSelect(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(database, t));
            if (!sum.isEmpty())
                out.insert(t, sum.value(0, 1).toString());
        }
        return out;
    }

    QTemporaryDir files;
};

TEST_F(BackupTest, RestoredBackupEqualsTheOriginalTableByTable)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO partner (name, address) VALUES ('O''Brien \\\\ d.o.o.', 'Šabac, Đure Đakovića 5'), ('100%_x', NULL)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO product (name) VALUES ('Čokolada \"Mila\"'), ('Line\\nbreak')")));
    const QString target = files.filePath(ProposedBackupName(db().name(), QDate::currentDate()));
    QString error;
    ASSERT_TRUE(CreateBackup(target, rootParams(db().name()), &error)) << error.toStdString();
    ASSERT_GT(QFileInfo(target).size(), 0);

    const QString copy = db().name() + QStringLiteral("_r");
    ASSERT_TRUE(db().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(copy)));
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(copy)));
    ASSERT_TRUE(RestoreBackup(target, rootParams(copy), &error)) << error.toStdString();

    const QMap<QString, QString> original = checksums(db().name());
    const QMap<QString, QString> restored = checksums(copy);
    EXPECT_GT(original.size(), 50);
    EXPECT_EQ(original.keys(), restored.keys());
    for (auto it = original.cbegin(); it != original.cend(); ++it)
        EXPECT_EQ(restored.value(it.key()), it.value()) << it.key().toStdString();
    ASSERT_TRUE(db().exec(QStringLiteral("DROP DATABASE `%1`").arg(copy)));

    // No work or option file stays anywhere near the backup.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}

TEST_F(BackupTest, FailedDumpLeavesTheExistingBackupUntouched)
{
    const QString target = files.filePath(QStringLiteral("stari.pelbkp"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the previous good backup");
    }
    struct Case
    {
        const char *what;
        std::function<void(pel::ConnectionParams &)> change;
    };
    const Case cases[] = {
        {"wrong password", [](pel::ConnectionParams &p) {
             p.user = QStringLiteral("nobody_here");
             p.password = QStringLiteral("wrong");
         }},
        {"server not running", [](pel::ConnectionParams &p) { p.socket = QStringLiteral("/nonexistent/mysqld.sock"); }},
        {"unknown database", [](pel::ConnectionParams &p) { p.database = QStringLiteral("no_such_database_x"); }},
        {"option-like database name", [](pel::ConnectionParams &p) { p.database = QStringLiteral("--help"); }},
    };
    for (const Case &c : cases) {
        pel::ConnectionParams p = rootParams(db().name());
        c.change(p);
        QString error;
        EXPECT_FALSE(CreateBackup(target, p, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the previous good backup")) << c.what;
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.what;
    }
}

TEST_F(BackupTest, DamagedBackupIsRefusedBeforeTheDatabaseIsTouched)
{
    const QString bad = files.filePath(QStringLiteral("los.pelbkp"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("DROP TABLE partner;\n");
    }
    QString error;
    EXPECT_FALSE(RestoreBackup(bad, rootParams(db().name()), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM partner")).isValid());
}

TEST_F(BackupTest, RestoreReportsTheClientsFailure)
{
    // A well-formed backup whose SQL the server refuses.
    const QString file = files.filePath(QStringLiteral("sql.pelbkp"));
    {
        QByteArray sql("INSERT INTO no_such_table VALUES (1);\n");
        QBuffer src(&sql);
        src.open(QIODevice::ReadOnly);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(CompressStream(src, f));
    }
    QString error;
    EXPECT_FALSE(RestoreBackup(file, rootParams(db().name()), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no_such_table"))) << error.toStdString();
}

TEST_F(BackupTest, AccountWithAnAwkwardPasswordReachesTheTools)
{
    const QString name = uniqueName("bp");
    const QString password = QStringLiteral("a\"b\\c #d 'e; f");
    makeUser(name, password);
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT, LOCK TABLES, SHOW VIEW, TRIGGER ON `%1`.* TO '%2'@'%'").arg(db().name(), name)));
    pel::ConnectionParams p = rootParams(db().name());
    p.user = name;
    p.password = password;
    const QString target = files.filePath(QStringLiteral("x.pelbkp"));
    QString error;
    EXPECT_TRUE(CreateBackup(target, p, &error)) << error.toStdString();
}
