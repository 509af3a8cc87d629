#pragma once
// Where the server's error log is, as far as this machine can tell. No widgets.

#include <QString>

namespace pel {
class Connection;
struct ConnectionParams;
}

namespace security {

struct ErrLogLocation
{
    enum Status {
        Found,      // path names a readable file
        NotFound,   // no server on this machine, or no log file at the path
        ToConsole,  // the server writes no log file (standard error, the system journal)
        Unreadable, // path exists but this user may not read it
    };
    Status status = NotFound;
    QString path;
};

// The log file named by @@log_error ('' = none) resolved against the data folder.
ErrLogLocation ResolveErrLog(const QString &logError, const QString &dataDir);
// Asks the server behind an open connection when it runs on this machine (settings: where the
// connection goes); without a connection the usual places of a packaged server are tried.
ErrLogLocation LocateErrLog(pel::Connection *openConnection, const pel::ConnectionParams &settings);

} // namespace security
