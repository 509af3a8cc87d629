#include "SecurityErrLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/Connection.h"
#include "platform/Errors.h"

namespace security {

ErrLogLocation ResolveErrLog(const QString &logError, const QString &dataDir)
{
    ErrLogLocation log;
    // An empty log_error sends the server's messages to its standard error (the journal).
    if (logError.trimmed().isEmpty()) {
        log.status = ErrLogLocation::ToConsole;
        return log;
    }
    QString path = logError;
    if (QFileInfo(path).isRelative())
        path = QDir(dataDir).filePath(path);
    log.path = QDir::cleanPath(path);
    const QFileInfo info(log.path);
    if (!info.exists()) {
        // A data folder we may not list hides the file from exists(): say why.
        const QFileInfo folder(info.absolutePath());
        log.status = folder.exists() && !folder.isExecutable() ? ErrLogLocation::Unreadable
                                                               : ErrLogLocation::NotFound;
    } else if (!info.isFile()) {
        log.status = ErrLogLocation::NotFound;
    } else {
        QFile f(log.path);
        log.status = f.open(QIODevice::ReadOnly) ? ErrLogLocation::Found : ErrLogLocation::Unreadable;
    }
    return log;
}

ErrLogLocation LocateErrLog(pel::Connection *openConnection, const pel::ConnectionParams &settings)
{
    if (openConnection && openConnection->isOpen()) {
        // A server elsewhere names a path on its own machine, not on this one.
        const QString host = settings.host.trimmed().toLower();
        const bool local = !settings.socket.isEmpty() || host.isEmpty() || host == QLatin1String("localhost")
                           || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
        if (!local)
            return {};
        try {
            const pel::SqlRows rows = openConnection->select(QStringLiteral("SELECT @@log_error, @@datadir"));
            return ResolveErrLog(rows.value(0, 0).toString(), rows.value(0, 1).toString());
        } catch (const pel::Error &) {
            return {};
        }
    }
    // No login needed: the places where packaged servers keep their log.
    const QStringList usual = {QStringLiteral("/var/log/mysql/error.log"), QStringLiteral("/var/log/mariadb/mariadb.log"),
                               QStringLiteral("/var/log/mysql/mysql.err")};
    for (const QString &path : usual) {
        const ErrLogLocation log = ResolveErrLog(path, QString());
        if (log.status == ErrLogLocation::Found)
            return log;
    }
    return {};
}

} // namespace security
