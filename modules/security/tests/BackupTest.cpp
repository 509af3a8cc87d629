// Backup and restore through the real tools and server.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include "DBDumping.h"
#include "DBDumpingCheck.h"
#include "DataProcUnit.h"
#include "SecurityFixture.h"

using namespace security;

// Runs the suite's backup and restore code against a live test server and judges the outcome by
// table checksums taken before and after. A refused or broken restore has to leave the
// changedTables list empty, and leftovers() then shows whether staging databases, the temporary
// account or the lock stayed behind. rootParams() gives the server login for any database, while
// adminParams() gives an account created through dm for restores over the live data. Dumps come
// from CreateBackup, from smallBackup() when speed matters, or from text packed by
// writeCompressed().
class BackupTest : public SecurityTest
{
public:
    // googletest finds this static by name on the test class, so this is the version that runs for
    // BackupTest, and it goes straight to the seeded database's set-up.
    static void SetUpTestSuite() { torvane::test::SeededDatabaseTest::SetUpTestSuite(); }

protected:
    // Each call returns a fresh copy, so a test can spoil the user, socket or database name in it
    // without affecting later calls.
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

    // Maps each table name to the second column of CHECKSUM TABLE. The server answers NULL there
    // for a view, which becomes an empty string. QMap keeps its keys sorted, so the keys() of two
    // results can be compared directly.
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

    // Tables whose contents differ between two checksum maps (or that only one has).
    static QStringList changedTables(const QMap<QString, QString> &a, const QMap<QString, QString> &b)
    {
        QStringList out;
        QSet<QString> names(a.keyBegin(), a.keyEnd());
        names.unite(QSet<QString>(b.keyBegin(), b.keyEnd()));
        // The "-" default stands for a table that one side lacks. A checksum is a number or empty,
        // so it cannot equal "-". For example {ini: 5} against {ini: 5, user: 7} yields only user.
        for (const QString &t : names)
            if (a.value(t, QStringLiteral("-")) != b.value(t, QStringLiteral("-")))
                out << t;
        // A QSet has no fixed order, so sorting keeps the list comparable and failure messages
        // stable.
        out.sort();
        return out;
    }

    // A suite administrator made the way the user card makes one: restores run as such.
    pel::ConnectionParams adminParams()
    {
        // Held for the life of the process: the account is created on the first call, and later
        // calls only build parameters for it with the current database name.
        static QString name;
        if (name.isEmpty()) {
            // GrantUserAccess needs a logged-in dm, and the scripted login below is root, so the
            // user table gets a root row first. An invalid scalar means the query returned no row.
            if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'root'")).isValid()) {
                EXPECT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('root', 'localhost', 'R', 'R')")));
            }
            scriptLogins({{QStringLiteral("root"), QString()}});
            EXPECT_TRUE(dm->Login());
            name = uniqueName("ra");
            remember(name, QStringLiteral("%"));
            QString error;
            EXPECT_TRUE(dm->GrantUserAccess(name, QStringLiteral("Lozinka1"), true, QStringLiteral("%"), false, &error))
                << error.toStdString();
        }
        pel::ConnectionParams p = rootParams(db().name());
        p.user = name;
        p.password = QStringLiteral("Lozinka1");
        return p;
    }

    // The text is taken by value because QBuffer works on a non-const array, which has to outlive
    // the buffer. A failed ASSERT here returns from this helper only; the calling test carries on
    // with the failure recorded.
    static void writeCompressed(const QString &path, QByteArray text)
    {
        QBuffer src(&text);
        src.open(QIODevice::ReadOnly);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        ASSERT_TRUE(CompressStream(src, f));
    }

    // Uses EXPECT rather than ASSERT, since googletest's ASSERT macros can only be used in
    // functions returning void. On failure the caller gets whatever was unpacked so far, possibly
    // nothing.
    static QByteArray inflated(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::ReadWrite);
        EXPECT_TRUE(DecompressStream(f, b));
        return out;
    }

    // Whatever a restore of the suite's database may leave on the server: staging and previous
    // databases, its account, its lock.
    static QStringList leftovers()
    {
        QStringList out;
        // An underscore matches any single character in LIKE, so it is escaped: a_b becomes a\_b.
        // Without this, databases with similar names could be counted as leftovers of this one.
        const QString like = QString(db().name()).replace(QLatin1Char('_'), QStringLiteral("\\_"));
        out << rootSelect(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE '%1\\_rst\\_%' "
                                         "OR SCHEMA_NAME LIKE '%1\\_pre\\_%'")
                              .arg(like))
                   .stringColumn();
        // Matches on the user name alone, so an account left under any host is reported.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = '%1'")
                            .arg(TBackupRestore::RestoreAccountName(db().name())))
                .toInt()
            != 0)
            out << QStringLiteral("account");
        // IS_FREE_LOCK gives 1 when nobody holds the lock, 0 when a session does and NULL on
        // error. toInt() turns NULL into 0, so only a definite "free" passes.
        if (db().scalar(QStringLiteral("SELECT IS_FREE_LOCK('%1')").arg(TBackupRestore::LockName(db().name()))).toInt() != 1)
            out << QStringLiteral("lock");
        return out;
    }

    // A backup made by the dump tool of a few of the suite's tables (their rows as the live
    // database holds them now): quick to put back over the live database.
    QString smallBackup(const char *name)
    {
        // The three tables are copied into a scratch database, that database is dumped, and it is
        // dropped again, so the only thing left is the returned file.
        const QString small = db().name() + QStringLiteral("_small");
        EXPECT_TRUE(db().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(small)));
        EXPECT_TRUE(db().exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(small)));
        for (const char *table : {"ini", "partner", "user"}) {
            // The unqualified %2 after LIKE, and after FROM below, resolves to the connection's
            // current database, which is the live one. Only the destination names the scratch
            // database.
            EXPECT_TRUE(db().exec(QStringLiteral("CREATE TABLE `%1`.%2 LIKE %2").arg(small, QLatin1String(table))));
            EXPECT_TRUE(db().exec(QStringLiteral("INSERT INTO `%1`.%2 SELECT * FROM %2").arg(small, QLatin1String(table))));
        }
        const QString file = files.filePath(QLatin1String(name));
        QString error;
        EXPECT_TRUE(CreateBackup(file, rootParams(small), &error)) << error.toStdString();
        EXPECT_TRUE(db().exec(QStringLiteral("DROP DATABASE `%1`").arg(small)));
        return file;
    }

    // A child process of this program with one of the names (0 when there is none).
    static pid_t childNamed(std::initializer_list<const char *> names)
    {
        const QString self = QString::number(::getpid());
        // The listing also holds directories that are not processes. Those either have no readable
        // stat file or fail the bracket check below; "." for instance leads to /proc/stat, which
        // has no brackets.
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile f(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // "pid (comm) state ppid ..."
            const QString stat = QString::fromLocal8Bit(f.readAll());
            // The name may itself contain spaces and brackets, so it runs from the first "(" to
            // the last ")". From "42 (a) b) S 7 ..." the name is "a) b", and the rest after ") "
            // splits into "S", "7" and so on.
            const int open = stat.indexOf(QLatin1Char('(')), close = stat.lastIndexOf(QLatin1Char(')'));
            if (open < 0 || close < open)
                continue;
            const QString comm = stat.mid(open + 1, close - open - 1);
            const QStringList rest = stat.mid(close + 2).split(QLatin1Char(' '));
            // rest[0] is the state and rest[1] the parent's pid. Requiring our own pid keeps
            // clients started by other programs on the machine from being picked.
            if (rest.size() < 2 || rest[1] != self)
                continue;
            for (const char *n : names)
                if (comm == QLatin1String(n))
                    return static_cast<pid_t>(entry.toLongLong());
        }
        return 0;
    }

    // Handwritten dumps start with this text so that they get past the check on where a file comes
    // from; a file without such a header is refused with BKP_NOT_SUITE_DUMP.
    static QString backupHeader()
    {
        return QStringLiteral("-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)\n--\n");
    }

    // googletest builds a new fixture object for each test, so each one starts with an empty
    // directory, which is deleted afterwards. The checks that list or count its files depend on
    // that.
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
    // Nothing writes to the database between the dump and this snapshot, so it describes exactly
    // what the file should contain.
    const QMap<QString, QString> original = checksums(db().name());
    EXPECT_GT(original.size(), 50);

    const QString copy = db().name() + QStringLiteral("_r");
    ASSERT_TRUE(db().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(copy)));
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(copy)));
    ASSERT_TRUE(RestoreBackup(target, rootParams(copy), &error)) << error.toStdString();
    const QMap<QString, QString> restored = checksums(copy);
    // The table lists are compared first, because the loop below walks only the original's tables
    // and would not notice an extra one in the copy.
    EXPECT_EQ(original.keys(), restored.keys());
    for (auto it = original.cbegin(); it != original.cend(); ++it)
        EXPECT_EQ(restored.value(it.key()), it.value()) << it.key().toStdString();
    ASSERT_TRUE(db().exec(QStringLiteral("DROP DATABASE `%1`").arg(copy)));

    // Over the live database, by an administrator of the suite: the changes since are gone, a
    // table the backup does not know stays.
    const pel::ConnectionParams admin = adminParams();
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE partner SET name = 'Posle backup-a'")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM product")));
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE newer_table (id INT)")));
    // Kept to prove that the edits really altered partner. Without it the test could pass even if
    // the UPDATE had changed nothing.
    const QMap<QString, QString> changed = checksums(db().name());
    QString notice;
    ASSERT_TRUE(RestoreBackup(target, admin, &error, &notice)) << error.toStdString();
    EXPECT_EQ(notice, QString());
    QMap<QString, QString> back = checksums(db().name());
    EXPECT_TRUE(back.contains(QStringLiteral("newer_table")));
    // The original snapshot was taken before this table existed, so it has to go before the two
    // maps can match.
    back.remove(QStringLiteral("newer_table"));
    EXPECT_EQ(changedTables(back, original), QStringList());
    EXPECT_NE(changed.value(QStringLiteral("partner")), back.value(QStringLiteral("partner")));
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE newer_table")));
    EXPECT_EQ(leftovers(), QStringList());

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
    // Each entry spoils one thing in an otherwise working login. The name "--help" could be read
    // by a command-line tool as an option and end in apparent success, so it too must produce an
    // error.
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
        // Hidden files are counted as well, so a temporary file left beside the backup under a
        // dotted name would fail here.
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.what;
    }
}

TEST_F(BackupTest, DamagedBackupIsRefusedBeforeTheDatabaseIsTouched)
{
    const QString bad = files.filePath(QStringLiteral("los.pelbkp"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Plain text, not compressed data. If the statement did reach the server, the partner
        // table would be gone and the COUNT below would return no valid value; an empty table
        // still gives 0, which is valid.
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
    // The two CREATE statements would clash with tables that already exist in the live database.
    // An error naming no_such_table therefore shows that the load reached the third statement, in
    // a database without those tables.
    writeCompressed(file, (backupHeader() + QStringLiteral("CREATE TABLE `user` (id INT);\nCREATE TABLE `ini` (id INT);\n"
                                                           "INSERT INTO `no_such_table` VALUES (1);\n"))
                              .toUtf8());
    const QMap<QString, QString> before = checksums(db().name());
    QString error;
    EXPECT_FALSE(RestoreBackup(file, rootParams(db().name()), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no_such_table"))) << error.toStdString();
    EXPECT_EQ(changedTables(checksums(db().name()), before), QStringList());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupTest, HostileBackupChangesNothingAndIsRefused)
{
    const QString other = db().name() + QStringLiteral("_other");
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(other)));
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS `%1`.kept (id INT)").arg(other)));
    const QString marker = files.filePath(QStringLiteral("pwned"));
    const QString evil = uniqueName("ev");
    remember(evil, QStringLiteral("%"));
    // The first line is the command-line client's shell escape, which would create the marker
    // file. The rest are ordinary SQL aimed outside the restored database: dropping another one,
    // and creating an account with full rights.
    const QString hostile = QStringLiteral("\\! sh -c 'touch %1'\n"
                                           "DROP DATABASE `%2`;\n"
                                           "CREATE USER '%3'@'%' IDENTIFIED BY 'x';\n"
                                           "GRANT ALL ON *.* TO '%3'@'%';\n")
                                .arg(marker, other, evil);
    // A real backup with the statements after its header, and a bare file of them.
    const QString real = files.filePath(QStringLiteral("real.pelbkp"));
    QString error;
    ASSERT_TRUE(CreateBackup(real, rootParams(db().name()), &error)) << error.toStdString();
    QByteArray text = inflated(real);
    // The search text is four characters long, so adding 4 lands just behind the header's closing
    // "--" line, where the inserted text starts on a line of its own.
    const qsizetype afterHeader = text.indexOf("\n--\n") + 4;
    text.insert(afterHeader, hostile.toUtf8());
    const QString inside = files.filePath(QStringLiteral("inside.pelbkp"));
    writeCompressed(inside, text);
    const QString bare = files.filePath(QStringLiteral("bare.pelbkp"));
    writeCompressed(bare, hostile.toUtf8());

    const QMap<QString, QString> before = checksums(db().name());
    // The expected line number is the count of line breaks before the insertion plus one. With a
    // two-line header that is 2 + 1 = 3, the line holding the backslash command.
    const struct
    {
        QString file;
        QString message;
    } cases[] = {
        {inside, pel::Format(QString::fromUtf8(BKP_FORBIDDEN_STMT), {text.left(afterHeader).count('\n') + 1, QStringLiteral("\\")})},
        {bare, QString::fromUtf8(BKP_NOT_SUITE_DUMP)},
    };
    // After each refusal every effect the statements aim at is looked for: the marker file, the
    // other database's table, the new account, and changes or remains around the live database.
    for (const auto &c : cases) {
        EXPECT_FALSE(RestoreBackup(c.file, rootParams(db().name()), &error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_TRUE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`.kept").arg(other)).isValid());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = '%1'").arg(evil)).toInt(), 0);
        EXPECT_EQ(changedTables(checksums(db().name()), before), QStringList());
        EXPECT_EQ(leftovers(), QStringList());
    }
    ASSERT_TRUE(db().exec(QStringLiteral("DROP DATABASE `%1`").arg(other)));
}

TEST_F(BackupTest, BackupThatInflatesTooFarIsRefused)
{
    // A valid start, then blanks: a few hundred KB that would inflate past the allowance.
    const QString file = files.filePath(QStringLiteral("bomb.pelbkp"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        Deflater z(f);
        ASSERT_TRUE(z.write(backupHeader().toUtf8().constData(), backupHeader().toUtf8().size()));
        const QByteArray blanks(1024 * 1024, ' ');
        // The <= makes the blanks alone exceed the allowance. With an allowance of 4 MB, n would
        // run through 0, 1, 2, 3 and 4 MB, writing five blocks.
        for (qint64 n = 0; n <= TBackupRestore::MinInflateAllowance; n += blanks.size())
            ASSERT_TRUE(z.write(blanks.constData(), blanks.size()));
        ASSERT_TRUE(z.finish());
    }
    // Makes sure the fixed minimum is the limit being tested: if size times ratio were larger, the
    // allowance could follow the file's size and the figure in the expected message would not fit.
    ASSERT_LT(QFileInfo(file).size() * TBackupRestore::MaxInflateRatio, TBackupRestore::MinInflateAllowance);
    QString error;
    EXPECT_FALSE(RestoreBackup(file, rootParams(db().name()), &error));
    EXPECT_EQ(error, pel::Format(QString::fromUtf8(BKP_INFLATES_TOO_MUCH), {TBackupRestore::MinInflateAllowance / (1024 * 1024)}));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupTest, LoadBrokenOffMidwayLeavesTheLiveDatabaseUntouched)
{
    // Enough rows that the client is still inserting partners when it is killed.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO partner (name, address) SELECT CONCAT('Partner ', seq), 'Adresa 1' "
                                         "FROM seq_1_to_150000")));
    const pel::ConnectionParams admin = adminParams();
    const QString file = smallBackup("big.pelbkp");
    QString error;
    // Changes after the backup, in a table the dump comes to before the partners.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO ini (section, ident, value) VALUES ('Test', 'Marker', 'posle backup-a')")));
    // The backup still holds the deleted rows, so if any of it reached the live table the checksum
    // would differ from the snapshot taken next.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM partner WHERE partnerid % 2 = 0")));
    const QMap<QString, QString> before = checksums(db().name());

    // Shared between the two threads: killed records that the client was hit, and stop tells the
    // watcher that the restore has returned and there is nothing left to wait for.
    std::atomic<bool> killed{false};
    std::atomic<bool> stop{false};
    const QString staging = TBackupRestore::StagingDatabase(db().name());
    // Once the client has come to the partners (the settings already loaded), it is killed, the
    // way a crash ends it. Only the catalogue is watched: the server's process list is not read
    // while a large statement runs.
    std::thread killer([&] {
        pel::Connection c;
        pel::ConnectionParams p;
        p.socket = torvane::test::server().socket;
        p.user = torvane::test::server().user;
        p.password = torvane::test::server().password;
        // An exception leaving a thread function would terminate the whole program. Caught here, a
        // failed connection or query just ends the watching, and the check on killed after the
        // join reports it.
        try {
            c.open(p);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!killed && !stop && std::chrono::steady_clock::now() < until) {
                if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = :staging "
                                            "AND TABLE_NAME = 'partner'"),
                             {{QStringLiteral("staging"), staging}})
                        .toInt()
                    > 0) {
                    const pid_t client = childNamed({"mariadb", "mysql"});
                    // The pid must be positive, because kill() with 0 signals the caller's whole
                    // process group, including this test. If no client is found, the loop tries
                    // again after 2 ms.
                    if (client > 0 && ::kill(client, SIGKILL) == 0)
                        killed = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        } catch (const pel::Error &) {
        }
        c.close();
    });
    const bool ok = RestoreBackup(file, admin, &error);
    stop = true;
    // The thread uses this function's locals by reference, so it must be joined before any ASSERT
    // can return from the test.
    killer.join();
    ASSERT_TRUE(killed);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(changedTables(checksums(db().name()), before), QStringList());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupTest, SwapThatCannotFinishLeavesTheDatabaseOrNamesWhereTheTablesAre)
{
    const pel::ConnectionParams admin = adminParams();
    const QString file = smallBackup("swap.pelbkp");
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO ini (section, ident, value) VALUES ('Test', 'Swap', 'posle backup-a')")));
    const QMap<QString, QString> before = checksums(db().name());
    const QString staging = TBackupRestore::StagingDatabase(db().name());
    // The session id is asked on the restore's own connection, but the KILL is sent through db(),
    // so the test's connection survives.
    const auto killSession = [](pel::Connection &c) {
        ASSERT_TRUE(db().exec(QStringLiteral("KILL CONNECTION %1").arg(c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong())));
    };
    const QString swapErr = QString::fromUtf8(BKP_SWAP_ERR);
    struct Case
    {
        const char *what;
        std::function<void(pel::Connection &)> breakIt;
        bool known; // whether the job can still tell that nothing was swapped
    };
    const Case cases[] = {
        {"a staging table is gone", [&](pel::Connection &c) { c.exec(QStringLiteral("DROP TABLE `%1`.`ini`").arg(staging)); }, true},
        {"the session is lost", killSession, true},
        {"the session is lost and no new one is let in",
         [&](pel::Connection &c) {
             // The lock stops new logins only and leaves the open session running. It has to come
             // before the kill, or the restore could reconnect in between.
             ASSERT_TRUE(db().exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(admin.user)));
             killSession(c);
         },
         false},
    };
    for (const Case &c : cases) {
        TBackupRestore job(admin);
        // The hook runs once the backup is loaded into staging and before the tables change
        // places, which is the moment these failures need.
        job.BeforeSwap = [&](pel::Connection &connection, const QString &) { c.breakIt(connection); };
        EXPECT_FALSE(job.Run(file)) << c.what;
        EXPECT_EQ(changedTables(checksums(db().name()), before), QStringList()) << c.what;
        if (c.known) {
            // Only the text before the message's first placeholder is compared, since the inserted
            // detail differs from case to case. The ending checked next says that the database was
            // left unchanged.
            EXPECT_TRUE(job.Error().startsWith(swapErr.left(swapErr.indexOf(QLatin1Char('%'))))) << job.Error().toStdString();
            EXPECT_TRUE(job.Error().endsWith(QStringLiteral("Baza podataka je ostala nepromenjena."))) << job.Error().toStdString();
            EXPECT_EQ(leftovers(), QStringList()) << c.what;
            continue;
        }
        // Told where the previous tables (had the swap run) and the backup's tables are.
        const QStringList kept = leftovers();
        // The name of the database for the previous tables is not known in advance, so it is
        // picked out of the leftovers by its "_pre_" part.
        QString previous;
        for (const QString &d : kept)
            if (d.contains(QLatin1String("_pre_")))
                previous = d;
        EXPECT_EQ(job.Error(), pel::Format(QString::fromUtf8(BKP_SWAP_UNKNOWN), {previous, staging, db().name()}));
        EXPECT_TRUE(kept.contains(staging));
        // Three is the number of tables smallBackup() puts in its dump, so the backup's data is
        // complete in the staging database named by the message.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'").arg(staging)).toInt(), 3);
        // adminParams() hands out the same account to later tests, so it must not stay locked. The
        // two databases are dropped by hand because this outcome keeps them on purpose.
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(admin.user)));
        ASSERT_TRUE(db().exec(QStringLiteral("DROP DATABASE `%1`").arg(staging)));
        ASSERT_TRUE(db().exec(QStringLiteral("DROP DATABASE `%1`").arg(previous)));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(BackupTest, SecondRestoreAtOnceIsRefused)
{
    const pel::ConnectionParams admin = adminParams();
    const QString file = smallBackup("twice.pelbkp");
    TBackupRestore first(admin);
    bool secondRan = false;
    QString secondError;
    // The second restore runs inside the first one's hook, so the two are certain to overlap
    // without threads or timing. The first must still finish normally afterwards.
    first.BeforeSwap = [&](pel::Connection &, const QString &) {
        secondRan = true;
        EXPECT_FALSE(RestoreBackup(file, admin, &secondError));
    };
    EXPECT_TRUE(first.Run(file)) << first.Error().toStdString();
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(secondError, QString::fromUtf8(BKP_RESTORE_BUSY));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupTest, AccountWithAnAwkwardPasswordReachesTheTools)
{
    const QString name = uniqueName("bp");
    // The quotes, backslash, space, # and ; all have a meaning in client option files or in a
    // shell, so a value passed on without proper quoting would arrive changed and the login would
    // fail.
    const QString password = QStringLiteral("a\"b\\c #d 'e; f");
    makeUser(name, password);
    // The account gets only the rights that dumping tables, views and triggers calls for, and on
    // this database alone.
    ASSERT_TRUE(db().exec(QStringLiteral("GRANT SELECT, LOCK TABLES, SHOW VIEW, TRIGGER ON `%1`.* TO '%2'@'%'").arg(db().name(), name)));
    pel::ConnectionParams p = rootParams(db().name());
    p.user = name;
    p.password = password;
    const QString target = files.filePath(QStringLiteral("x.pelbkp"));
    QString error;
    EXPECT_TRUE(CreateBackup(target, p, &error)) << error.toStdString();
}
