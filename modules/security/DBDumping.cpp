/*
 * Backs up a database into one compressed file and restores such a file, using the server's
 * command-line tools. CreateBackup streams the dump tool's output through a Deflater into a save
 * file that replaces the target at the end. A restore does not load into the live database:
 * TBackupRestore::Run takes a server lock, inflates and checks the file, loads it into a staging
 * database under a temporary account, compares the result and then renames the tables into place.
 * The steps share one session, m_conn, which holds the lock, and pass their failure text through
 * m_error. Whatever m_account, m_staging and m_previous still name when Run ends is what cleanUp
 * drops.
 */
#include "DBDumping.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>

#include "core/PelUtils.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include "DBDumpingCheck.h"
#include "DataProcUnit.h"
#include "platform/AtomicFile.h"

namespace security {

namespace {

// Option-file value: in double quotes, with the escapes the tools' option reader understands.
QByteArray optionValue(const QString &value)
{
    // A quote in the value would end it early and a line break would start a new option, so both
    // are escaped: a"b is written as "a\"b". The loop goes over UTF-8 bytes, which is sound
    // because the bytes of a multi-byte character are 0x80 or above and cannot match these ASCII
    // cases.
    QByteArray out = "\"";
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

// Tries the MariaDB name first, then the MySQL one, on the PATH. The result is empty when neither
// is found, which CreateBackup and Run test before they start anything.
QString findTool(const char *preferred, const char *fallback)
{
    QString path = QStandardPaths::findExecutable(QString::fromLatin1(preferred));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QString::fromLatin1(fallback));
    return path;
}

// A folder only this user can enter, for the option file, the error output and the work file;
// removed with everything in it when the scope ends.
class PrivateWorkDir
{
public:
    // The constructor does not throw when the folder cannot be made; users have to ask isValid
    // before they call file.
    PrivateWorkDir()
        : m_dir(QDir::tempPath() + QStringLiteral("/torvane-db-XXXXXX"))
    {
        if (m_dir.isValid())
            QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool isValid() const { return m_dir.isValid(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// NewOnly makes the open fail if the path already exists, so one work folder takes one option file
// of a given name.
bool writeOptionFile(const QString &path, const pel::ConnectionParams &params, QString *error)
{
    QFile f(path);
    // Created with owner-only permissions before the secret goes in.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = OptionFileContents(params);
    // A short write or a failed flush counts as failure: the password is the last line, and a cut
    // file would send the tool to the server without it.
    const bool ok = f.write(text) == text.size() && f.flush();
    f.close();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

// Picks the most telling text there is: what the tool wrote to its error file, else the process
// error for a failed start or a crash, else the exit code, such as "Izlazni kod 2".
QString toolFailure(const QProcess &p, const QString &errFile)
{
    QString text;
    QFile f(errFile);
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll()).trimmed();
    if (p.error() == QProcess::FailedToStart)
        return text.isEmpty() ? p.errorString() : text;
    if (text.isEmpty())
        text = p.exitStatus() == QProcess::CrashExit ? p.errorString()
                                                      : QStringLiteral("Izlazni kod %1").arg(p.exitCode());
    return text;
}

} // namespace

// Day 5, month 3, year 24 for database shop gives shop_050324.pelbkp. A second backup on the same
// day gets the same proposal.
QString ProposedBackupName(const QString &database, const QDate &date)
{
    return database + QLatin1Char('_') + date.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".pelbkp");
}

// An empty host or socket and a port of 0 are left out, so the tool falls back to its defaults for
// them. User and password are written even when empty.
QByteArray OptionFileContents(const pel::ConnectionParams &params)
{
    QByteArray text = "[client]\n";
    if (!params.host.isEmpty())
        text += "host=" + optionValue(params.host) + "\n";
    if (params.port > 0)
        text += "port=" + QByteArray::number(params.port) + "\n";
    if (!params.socket.isEmpty())
        text += "socket=" + optionValue(params.socket) + "\n";
    text += "user=" + optionValue(params.user) + "\n";
    text += "password=" + optionValue(params.password) + "\n";
    return text;
}

// A port wins over a socket. The protocol has to be named because on Unix the client tools take
// the host "localhost" to mean the socket and would pass over the port.
static QStringList connectionArguments(const pel::ConnectionParams &params)
{
    QStringList args;
    if (params.port > 0)
        args << QStringLiteral("--protocol=TCP");
    else if (!params.socket.isEmpty())
        args << QStringLiteral("--protocol=SOCKET");
    return args;
}

QStringList DumpArguments(const pel::ConnectionParams &params, const QString &optionFile)
{
    // The tools accept --defaults-extra-file only as the first argument, so nothing may be put
    // before it. It also keeps the password off the command line, where other processes could read
    // it.
    QStringList args{QStringLiteral("--defaults-extra-file=") + optionFile, QStringLiteral("--opt"),
                     QStringLiteral("--add-locks"), QStringLiteral("--add-drop-table"), QStringLiteral("--complete-insert")};
    args << connectionArguments(params);
    // Positional last; a name that looks like an option is refused before we get here.
    args << params.database;
    return args;
}

QStringList RestoreArguments(const pel::ConnectionParams &params, const QString &optionFile)
{
    QStringList args{QStringLiteral("--defaults-extra-file=") + optionFile};
    args << connectionArguments(params);
    // No client commands (shell, files), no local files sent to the server, no silent
    // reconnect that would go on after a lost statement.
    args << QStringLiteral("--sandbox") << QStringLiteral("--local-infile=0") << QStringLiteral("--disable-reconnect")
         << QStringLiteral("--batch") << QStringLiteral("--default-character-set=utf8mb4");
    // Joined to its option with an equals sign, so the name cannot be taken for an argument of its
    // own.
    args << QStringLiteral("--database=") + params.database;
    return args;
}

QString DumpTool()
{
    return findTool("mariadb-dump", "mysqldump");
}

QString ClientTool()
{
    return findTool("mariadb", "mysql");
}

// Returns true once the finished file has replaced the target; on failure an existing target keeps
// its old contents. error and dumpSize may both be null. dumpSize receives the number of bytes
// before compression, and stays 0 on failure.
bool CreateBackup(const QString &target, const pel::ConnectionParams &params, QString *error, qint64 *dumpSize)
{
    // Stands in when the caller passes no error, so the code below can write to err without
    // testing the pointer.
    QString dummy;
    QString &err = error ? *error : dummy;
    err.clear();
    qint64 dumped = 0;
    if (dumpSize)
        *dumpSize = 0;
    // DumpArguments passes the name as a bare argument, where a leading dash would be read as an
    // option.
    if (params.database.isEmpty() || params.database.startsWith(QLatin1Char('-'))) {
        err = QStringLiteral("Neispravno ime baze podataka.");
        return false;
    }
    const QString tool = DumpTool();
    if (tool.isEmpty()) {
        err = QStringLiteral("Program mariadb-dump nije pronađen.");
        return false;
    }
    PrivateWorkDir work;
    if (!work.isValid()) {
        err = QStringLiteral("Privremeni folder nije moguće napraviti.");
        return false;
    }
    const QString optionFile = work.file(QStringLiteral("client.cnf"));
    const QString errFile = work.file(QStringLiteral("dump.err"));
    if (!writeOptionFile(optionFile, params, &err))
        return false;

    // The new backup goes to a temporary file beside the target and replaces it only at the end.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        err = out.errorString();
        return false;
    }
    Deflater deflater(out);

    QProcess p;
    p.setProgram(tool);
    p.setArguments(DumpArguments(params, optionFile));
    p.setStandardInputFile(QProcess::nullDevice());
    // Kept apart from standard output, which carries the dump itself, and read back by
    // toolFailure.
    p.setStandardErrorFile(errFile);
    p.setReadChannel(QProcess::StandardOutput);
    p.start();
    if (!p.waitForStarted(-1)) {
        out.cancelWriting();
        err = toolFailure(p, errFile);
        return false;
    }
    // After a failed write the loop goes on reading and drops the data, so the tool can run to its
    // end. The failure is reported once it has exited.
    bool writeOk = true;
    // The dump runs in its own process; compressing what it has written so far overlaps with it.
    for (;;) {
        // Returns false when the process has ended or its output is closed, possibly with data
        // still buffered. The read below therefore comes before the test of more.
        const bool more = p.waitForReadyRead(-1);
        const QByteArray chunk = p.readAllStandardOutput();
        dumped += chunk.size();
        if (writeOk && !chunk.isEmpty() && !deflater.write(chunk.constData(), chunk.size()))
            writeOk = false;
        if (!more) {
            if (p.state() == QProcess::NotRunning)
                break;
            // Output closed while the tool still runs: wait for its end rather than spin.
            p.waitForFinished(100);
        }
    }
    p.waitForFinished(-1);
    // Picks up what arrived during the last waits; without it the end of the dump could be
    // missing.
    const QByteArray rest = p.readAllStandardOutput();
    dumped += rest.size();
    if (writeOk && !rest.isEmpty() && !deflater.write(rest.constData(), rest.size()))
        writeOk = false;

    // Tested before writeOk, so that the tool's own message comes first. A dump cut short by an
    // error can still have compressed well, so the exit code decides whether it is kept.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.cancelWriting();
        err = toolFailure(p, errFile);
        return false;
    }
    // finish completes the compressed stream and is skipped after a failed write. It has to
    // succeed before the commit, or the file would lack its end.
    if (!writeOk || !deflater.finish()) {
        out.cancelWriting();
        err = deflater.error().isEmpty() ? out.errorString() : deflater.error();
        return false;
    }
    if (!pel::commitSaveFile(out, &err))
        return false;
    if (dumpSize)
        *dumpSize = dumped;
    return true;
}

namespace {

// For statements whose text is put together here instead of being bound, such as CREATE USER.
QString quotedText(const QString &value)
{
    return QLatin1Char('\'') + AddSlashes(value) + QLatin1Char('\'');
}

// A backtick inside the name is doubled, as SQL asks; a single one would end the name early.
QString identifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Eight hex digits, the first 32 bits of the SHA-1. This tells apart names that had to be cut; it
// hides nothing.
QString shortHash(const QString &value)
{
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

// A password no one needs to know: letters, digits and a sign, so password rules of the server
// are met.
QString throwawayPassword()
{
    // The 56 characters leave out look-alikes such as l, 1, O and 0. sizeof also counts the
    // closing zero, hence the minus 1: bounded(56) gives 0 to 55. The fixed tail brings the length
    // to 32 and guarantees a small letter, a capital, a digit and a sign whatever is drawn.
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString pw;
    for (int i = 0; i < 28; ++i)
        pw += QLatin1Char(letters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof letters - 1))]);
    return pw + QStringLiteral("aZ7-");
}

// Table names of one database, from the server's own catalogue.
QStringList tablesOf(pel::Connection &c, const QString &database, const QString &condition = {})
{
    // The condition is pasted in as it stands, so it must be SQL written in this code and not
    // outside text. Without one, views are listed along with tables.
    return c.select(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = :db") + condition,
                    {{QStringLiteral("db"), database}})
        .stringColumn();
}

// Ignores case because servers differ, by platform and setting, in whether they keep the case of
// table names.
bool containsTable(const QStringList &tables, const QString &name)
{
    return tables.contains(name, Qt::CaseInsensitive);
}

} // namespace

TBackupRestore::TBackupRestore(pel::ConnectionParams params)
    : m_params(std::move(params))
    , m_database(m_params.database)
{
}

TBackupRestore::~TBackupRestore()
{
    m_params.password.fill(QLatin1Char(' '));
}

// The prefix takes 16 characters, so a database name of up to 48 is used whole. A longer one is
// replaced by its hash, which gives 24 in total.
QString TBackupRestore::LockName(const QString &database)
{
    // The server takes lock names of up to 64 characters.
    const QString name = QStringLiteral("torvane.restore.") + database;
    return name.size() <= 64 ? name : QStringLiteral("torvane.restore.") + shortHash(database);
}

// At most 40 + 5 + 8 = 53 characters, within the server's limit of 64. The hash covers the full
// name, so two long names with the same first 40 characters stay apart. The same database gives
// the same name again, which is how a later run finds what a dead one left.
QString TBackupRestore::StagingDatabase(const QString &database)
{
    return database.left(40) + QStringLiteral("_rst_") + shortHash(database);
}

// At most 40 + 5 + 12 = 57 characters. The time to the second keeps this name apart from a
// previous database that an earlier restore had to leave behind.
QString TBackupRestore::PreviousDatabase(const QString &database, const QDateTime &when)
{
    return database.left(40) + QStringLiteral("_pre_") + when.toString(QStringLiteral("yyMMddHHmmss"));
}

// 20 characters for any database, under the 32 that MySQL allows for a user name.
QString TBackupRestore::RestoreAccountName(const QString &database)
{
    return QStringLiteral("torvane_rst_") + shortHash(database);
}

// The smaller of two bounds: growth in proportion to the compressed size, with a minimum so that
// small files are not refused, and the free space less a reserve. When the free space is no more
// than the reserve, the limit is 0 and the first data is refused.
qint64 TBackupRestore::InflateLimit(qint64 compressedSize, qint64 freeBytes)
{
    const qint64 byRatio = std::max(MinInflateAllowance, compressedSize * MaxInflateRatio);
    const qint64 bySpace = std::max<qint64>(0, freeBytes - FreeSpaceReserve);
    return std::min(byRatio, bySpace);
}

bool TBackupRestore::connect()
{
    try {
        m_conn = std::make_unique<pel::Connection>();
        pel::ConnectionParams p = m_params;
        // The job's own session: its lock and its statements are not mixed with the program's.
        m_conn->open(p);
        return true;
    } catch (const pel::Error &e) {
        // With no session left, cleanUp returns at once.
        m_conn.reset();
        m_error = e.message();
        return false;
    }
}

// Unpacks the backup into workFile and checks its text on the way, before anything has been
// created on the server. On success tables holds the names the dump creates, which checkStaging
// later compares with what was loaded.
bool TBackupRestore::inflate(const QString &fileName, const QString &workFile, QStringList *tables)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        m_error = in.errorString();
        return false;
    }
    QFile sql(workFile);
    if (!sql.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = sql.errorString();
        return false;
    }
    const QStorageInfo storage(QFileInfo(workFile).absolutePath());
    const qint64 freeBytes = storage.isValid() ? storage.bytesAvailable() : 0;
    // Worked out again only to choose the message: a limit below this value means that free space
    // was the tighter bound.
    const qint64 byRatio = std::max(MinInflateAllowance, in.size() * MaxInflateRatio);
    const qint64 limit = InflateLimit(in.size(), freeBytes);
    DumpChecker checker;
    qint64 written = 0;
    QString refusal;
    QString reason;
    const bool ok = InflateStream(
        in,
        [&](const char *data, qint64 size) {
            // Counted before the write, so the piece that would pass the limit does not reach the
            // disk. Reaching the limit exactly is allowed.
            written += size;
            if (written > limit) {
                refusal = limit < byRatio ? pel::Format(text(BKP_NO_SPACE), {freeBytes / (1024 * 1024)})
                                          : pel::Format(text(BKP_INFLATES_TOO_MUCH), {limit / (1024 * 1024)});
                return false;
            }
            // The text is checked as it comes: a refused file stops at its first bad statement.
            if (!checker.feed(data, size)) {
                refusal = checker.error();
                return false;
            }
            if (sql.write(data, size) != size) {
                refusal = sql.errorString();
                return false;
            }
            return true;
        },
        &reason);
    if (!ok) {
        // refusal is set when the callback stopped the stream; otherwise the reason comes from
        // InflateStream itself.
        m_error = refusal.isEmpty() ? reason : refusal;
        return false;
    }
    if (!checker.finish()) {
        m_error = checker.error();
        return false;
    }
    // QFile buffers its writes, so a full disk may show up only here. The client tool reads this
    // file next and would load a cut dump.
    if (!sql.flush()) {
        m_error = sql.errorString();
        return false;
    }
    sql.close();
    *tables = checker.createdTables();
    // What the suite cannot work without: its users and its settings.
    if (!containsTable(*tables, QStringLiteral("user")) || !containsTable(*tables, QStringLiteral("ini"))) {
        m_error = text(BKP_NOT_SUITE_DUMP);
        return false;
    }
    return true;
}

// The result starts with a space because callers put it straight after the database name. Tables
// that name no character set take the database default, so the staging and previous databases are
// given that of the live one. If the live database is not found, utf8mb4 is used.
QString TBackupRestore::charsetClause()
{
    const QString cs = m_conn->scalar(QStringLiteral("SELECT CONCAT(DEFAULT_CHARACTER_SET_NAME, ' COLLATE ', DEFAULT_COLLATION_NAME) "
                                                     "FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :db"),
                                      {{QStringLiteral("db"), m_database}})
                           .toString();
    return cs.isEmpty() ? QStringLiteral(" CHARACTER SET utf8mb4") : QStringLiteral(" CHARACTER SET ") + cs;
}

bool TBackupRestore::prepareStaging(QString *account, QString *password)
{
    try {
        // A staging database or account left by a restore that died is ours: we hold the lock.
        m_conn->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(identifier(m_staging)));
        m_conn->exec(QStringLiteral("CREATE DATABASE %1%2").arg(identifier(m_staging), charsetClause()));
    } catch (const pel::Error &e) {
        m_error = e.message();
        return false;
    }
    // The tool connects from where this session does: the account is bound to that host.
    const QString user = m_conn->scalar(QStringLiteral("SELECT USER()")).toString();
    // USER() gives name@host, and the name may itself contain an @, so the last one counts:
    // a@b@localhost gives localhost.
    const QString host = user.mid(user.lastIndexOf(QLatin1Char('@')) + 1);
    const QString name = RestoreAccountName(m_database);
    // Set before the account exists, so that cleanUp drops it even if GRANT fails after CREATE
    // USER.
    m_account = quotedText(name) + QLatin1Char('@') + quotedText(host);
    *account = name;
    *password = throwawayPassword();
    try {
        m_conn->exec(QStringLiteral("DROP USER IF EXISTS %1").arg(m_account));
        m_conn->exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY %2").arg(m_account, quotedText(*password)));
        // DROP, ALTER and LOCK TABLES are needed by the dump itself, since DumpArguments asks for
        // --add-drop-table, --opt and --add-locks. No right for triggers, routines or events is
        // given.
        m_conn->exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, LOCK TABLES ON %1.* TO %2")
                         .arg(identifier(m_staging), m_account));
    } catch (const pel::Error &e) {
        m_error = pel::Format(text(BKP_RESTORE_ACCOUNT_ERR), {e.message()});
        return false;
    }
    return true;
}

// Feeds the checked file to the client tool as standard input and blocks until it ends, with no
// time limit. m_toolArguments must have been set by Run.
bool TBackupRestore::load(const QString &workFile, const QString &errFile)
{
    const QString tool = ClientTool();
    QProcess p;
    p.setProgram(tool);
    p.setArguments(m_toolArguments);
    p.setStandardInputFile(workFile);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(errFile);
    p.start();
    if (!p.waitForStarted(-1)) {
        m_error = toolFailure(p, errFile);
        return false;
    }
    p.waitForFinished(-1);
    // Without --force the client stops at the first failing statement and exits with a code other
    // than 0, so a partial load ends up here.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = toolFailure(p, errFile);
        return false;
    }
    return true;
}

// Compares what the server now holds with what the checker read in the file: the same tables,
// nothing but base tables, and no routines, triggers or events.
bool TBackupRestore::checkStaging(const QStringList &tables)
{
    try {
        const QStringList loaded = tablesOf(*m_conn, m_staging);
        const QStringList others = tablesOf(*m_conn, m_staging, QStringLiteral(" AND TABLE_TYPE <> 'BASE TABLE'"));
        const QVariant code = m_conn->scalar(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = :db) + "
                           "(SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = :db) + "
                           "(SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA = :db)"),
            {{QStringLiteral("db"), m_staging}});
        // The set counts a table created twice in the dump once: user, ini, user gives 2. Equal
        // sizes, with each expected name present, rule out extra tables.
        bool same = loaded.size() == QSet<QString>(tables.cbegin(), tables.cend()).size();
        for (const QString &t : tables)
            same = same && containsTable(loaded, t);
        if (!same || !others.isEmpty() || code.toLongLong() != 0) {
            m_error = text(BKP_NOT_SUITE_DUMP);
            return false;
        }
        // Exactly these go in, whatever appears in the staging database later.
        m_loaded = loaded;
    } catch (const pel::Error &e) {
        m_error = e.message();
        return false;
    }
    return true;
}

// Creates the empty database for the old tables and builds the RENAME that swap will run. For a
// loaded table user in shop, the live shop.user goes to the previous database first, then the
// staging user goes to shop. RENAME TABLE works from left to right, so that order frees the name
// in time. Live tables that the dump does not contain stay where they are.
bool TBackupRestore::prepareSwap()
{
    try {
        const QStringList live = tablesOf(*m_conn, m_database);
        m_previous = PreviousDatabase(m_database, QDateTime::currentDateTime());
        m_conn->exec(QStringLiteral("CREATE DATABASE %1%2").arg(identifier(m_previous), charsetClause()));
        // Waiting on a table a user holds open is bounded.
        m_conn->exec(QStringLiteral("SET SESSION lock_wait_timeout = 60"));
        QStringList moves;
        for (const QString &t : m_loaded) {
            for (const QString &have : live)
                if (have.compare(t, Qt::CaseInsensitive) == 0)
                    moves << QStringLiteral("%1.%2 TO %3.%2").arg(identifier(m_database), identifier(have), identifier(m_previous));
            moves << QStringLiteral("%1.%2 TO %3.%2").arg(identifier(m_staging), identifier(t), identifier(m_database));
        }
        m_swapStatement = QStringLiteral("RENAME TABLE ") + moves.join(QStringLiteral(", "));
        // Kept for swap: with no live tables nothing moves to the previous database, so its
        // contents cannot show whether the rename ran.
        m_liveWasEmpty = live.isEmpty();
    } catch (const pel::Error &e) {
        m_error = pel::Format(text(BKP_SWAP_ERR), {e.message()});
        return false;
    }
    return true;
}

// Opens a new session and asks for the lock again, because the old session's lock ended with it.
// The result tells only whether a session could be opened.
bool TBackupRestore::relink()
{
    if (!connect())
        return false;
    try {
        m_conn->scalar(QStringLiteral("SELECT GET_LOCK(:lock, 0)"), {{QStringLiteral("lock"), LockName(m_database)}});
    } catch (const pel::Error &) {
    }
    return true;
}

bool TBackupRestore::swap()
{
    try {
        // One statement: all tables change places, or none do.
        m_conn->exec(m_swapStatement);
    } catch (const pel::DbError &e) {
        bool swapped = false;
        if (e.isConnectionLost()) {
            // The statement may or may not have run: look again from a new session.
            bool known = relink();
            if (known) {
                try {
                    // Tables in the previous database prove that the rename ran. If the live
                    // database was empty before, an emptied staging database is the sign instead.
                    swapped = !tablesOf(*m_conn, m_previous).isEmpty()
                        || (m_liveWasEmpty && tablesOf(*m_conn, m_staging).isEmpty());
                } catch (const pel::Error &) {
                    known = false;
                }
            }
            if (!known) {
                // Either database may now hold the only copy of some tables, so cleanUp must drop
                // neither. The message names both for whoever sorts it out by hand.
                m_keepStaging = true;
                m_error = pel::Format(text(BKP_SWAP_UNKNOWN), {m_previous, m_staging, m_database});
                return false;
            }
        }
        if (!swapped) {
            m_error = pel::Format(text(BKP_SWAP_ERR), {e.message()});
            return false;
        }
    } catch (const pel::Error &e) {
        m_error = pel::Format(text(BKP_SWAP_ERR), {e.message()});
        return false;
    }
    // The restored tables are live by now, so failing to drop the old ones is a notice and not an
    // error.
    try {
        m_conn->exec(QStringLiteral("DROP DATABASE %1").arg(identifier(m_previous)));
        m_previous.clear();
    } catch (const pel::Error &) {
        m_notice = pel::Format(text(BKP_PREVIOUS_KEPT), {m_previous});
        // Cleared after the message has used it; otherwise cleanUp would try to drop the database
        // the notice says was kept.
        m_previous.clear();
    }
    return true;
}

// Called by the guard in Run however Run ends. It drops what the member names still refer to, then
// gives back the lock and closes the session.
void TBackupRestore::cleanUp()
{
    if (!m_conn)
        return;
    // A session that died (the server restarted, a time-out) is replaced once for the clean-up.
    try {
        m_conn->scalar(QStringLiteral("SELECT 1"));
    } catch (const pel::DbError &e) {
        if (!e.isConnectionLost() || !relink())
            return;
    } catch (const pel::Error &) {
        return;
    }
    // Errors are caught per statement, so one failed drop does not prevent the others or the
    // release of the lock.
    const auto quietly = [this](const QString &sql) {
        try {
            m_conn->exec(sql);
        } catch (const pel::Error &) {
        }
    };
    if (!m_account.isEmpty())
        quietly(QStringLiteral("DROP USER IF EXISTS %1").arg(m_account));
    if (!m_keepStaging) {
        if (!m_staging.isEmpty())
            quietly(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(identifier(m_staging)));
        // Made for a swap that did not happen: empty.
        if (!m_previous.isEmpty())
            quietly(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(identifier(m_previous)));
    }
    quietly(QStringLiteral("DO RELEASE_LOCK(%1)").arg(quotedText(LockName(m_database))));
    m_conn->close();
    m_conn.reset();
}

// The order matters: the lock comes before anything shared is touched, the file is checked before
// the server is changed, and the live tables are left alone until swap.
bool TBackupRestore::Run(const QString &fileName)
{
    m_error.clear();
    m_notice.clear();
    m_keepStaging = false;
    m_account.clear();
    // cleanUp drops what these names refer to, so values from an earlier run must not survive into
    // this one.
    m_staging.clear();
    m_previous.clear();
    if (m_database.isEmpty() || m_database.startsWith(QLatin1Char('-'))) {
        m_error = QStringLiteral("Neispravno ime baze podataka.");
        return false;
    }
    if (ClientTool().isEmpty()) {
        m_error = QStringLiteral("Program mariadb nije pronađen.");
        return false;
    }
    PrivateWorkDir work;
    if (!work.isValid()) {
        m_error = QStringLiteral("Privremeni folder nije moguće napraviti.");
        return false;
    }
    if (!connect())
        return false;
    // Declared after work, so it is destroyed first: cleanUp finishes before the folder with the
    // option file is removed.
    struct Guard
    {
        TBackupRestore *job;
        ~Guard() { job->cleanUp(); }
    } guard{this};
    try {
        // One restore of a database at a time; the server frees the lock when this session ends.
        if (m_conn->scalar(QStringLiteral("SELECT GET_LOCK(:lock, 0)"), {{QStringLiteral("lock"), LockName(m_database)}}).toInt() != 1) {
            m_error = text(BKP_RESTORE_BUSY);
            return false;
        }
        // The lock belongs to this session: a lost link must not go on without it.
        m_conn->holdSession();
    } catch (const pel::Error &e) {
        m_error = e.message();
        return false;
    }
    const QString workFile = work.file(QStringLiteral("dump.sql"));
    QStringList tables;
    if (!inflate(fileName, workFile, &tables))
        return false;

    // Set before prepareStaging runs, so that a half-made staging database is dropped as well.
    m_staging = StagingDatabase(m_database);
    QString account, password;
    if (!prepareStaging(&account, &password))
        return false;
    // Same host, port and socket as the program, but with the temporary account and the staging
    // database, so the user's own password is not in this option file.
    pel::ConnectionParams tool = m_params;
    tool.user = account;
    tool.password = password;
    tool.database = m_staging;
    const QString optionFile = work.file(QStringLiteral("client.cnf"));
    if (!writeOptionFile(optionFile, tool, &m_error))
        return false;
    m_toolArguments = RestoreArguments(tool, optionFile);
    if (!load(workFile, work.file(QStringLiteral("restore.err"))))
        return false;
    // The account has done its work; nothing may reach the staging tables from now on.
    try {
        m_conn->exec(QStringLiteral("DROP USER IF EXISTS %1").arg(m_account));
        // Reached only when the drop worked. Otherwise the name stays set and cleanUp tries again.
        m_account.clear();
    } catch (const pel::Error &) {
    }
    if (!checkStaging(tables) || !prepareSwap())
        return false;
    // An optional callback with the job's own session. The rename list is already fixed: changed
    // rows in the loaded tables go live with them, while tables added here are not moved.
    if (BeforeSwap)
        BeforeSwap(*m_conn, m_staging);
    return swap();
}

// One-call form of the job. notice can be filled although the result is true, when the old tables
// could not be dropped after the swap.
bool RestoreBackup(const QString &fileName, const pel::ConnectionParams &params, QString *error, QString *notice)
{
    TBackupRestore job(params);
    const bool ok = job.Run(fileName);
    if (error)
        *error = job.Error();
    if (notice)
        *notice = job.Notice();
    return ok;
}

} // namespace security
