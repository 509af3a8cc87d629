#include "DBDumping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "DataProcUnit.h"
#include "platform/AtomicFile.h"

namespace security {

namespace {

// Option-file value: in double quotes, with the escapes the tools' option reader understands.
QByteArray optionValue(const QString &value)
{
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
    const bool ok = f.write(text) == text.size() && f.flush();
    f.close();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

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

QString ProposedBackupName(const QString &database, const QDate &date)
{
    return database + QLatin1Char('_') + date.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".pelbkp");
}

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

bool CreateBackup(const QString &target, const pel::ConnectionParams &params, QString *error, qint64 *dumpSize)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    err.clear();
    qint64 dumped = 0;
    if (dumpSize)
        *dumpSize = 0;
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
    p.setStandardErrorFile(errFile);
    p.setReadChannel(QProcess::StandardOutput);
    p.start();
    if (!p.waitForStarted(-1)) {
        out.cancelWriting();
        err = toolFailure(p, errFile);
        return false;
    }
    bool writeOk = true;
    // The dump runs in its own process; compressing what it has written so far overlaps with it.
    for (;;) {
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
    const QByteArray rest = p.readAllStandardOutput();
    dumped += rest.size();
    if (writeOk && !rest.isEmpty() && !deflater.write(rest.constData(), rest.size()))
        writeOk = false;

    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.cancelWriting();
        err = toolFailure(p, errFile);
        return false;
    }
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

bool RestoreBackup(const QString &fileName, const pel::ConnectionParams &params, QString *error)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    err.clear();
    const QString tool = ClientTool();
    if (tool.isEmpty()) {
        err = QStringLiteral("Program mariadb nije pronađen.");
        return false;
    }
    PrivateWorkDir work;
    if (!work.isValid()) {
        err = QStringLiteral("Privremeni folder nije moguće napraviti.");
        return false;
    }
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        err = in.errorString();
        return false;
    }
    const QString workFile = work.file(QStringLiteral("dump.sql"));
    {
        QFile sql(workFile);
        if (!sql.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            err = sql.errorString();
            return false;
        }
        // The whole file is inflated before the server sees a statement: a damaged backup
        // leaves the database as it was.
        if (!DecompressStream(in, sql, &err))
            return false;
    }
    // The text goes to the server as it was dumped: the old engine and timestamp rewrites were
    // for servers that no longer exist and would change the tables (or fail) on this one.
    const QString optionFile = work.file(QStringLiteral("client.cnf"));
    const QString errFile = work.file(QStringLiteral("restore.err"));
    if (!writeOptionFile(optionFile, params, &err))
        return false;

    QProcess p;
    p.setProgram(tool);
    p.setArguments(RestoreArguments(params, optionFile));
    p.setStandardInputFile(workFile);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(errFile);
    p.start();
    if (!p.waitForStarted(-1)) {
        err = toolFailure(p, errFile);
        return false;
    }
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        err = toolFailure(p, errFile);
        return false;
    }
    return true;
}

} // namespace security
