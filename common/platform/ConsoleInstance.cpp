#include "platform/ConsoleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace pel {

namespace {

bool answers(const QString &Name, int TimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(Name);
    const bool ok = socket.waitForConnected(TimeoutMs);
    socket.abort();
    return ok;
}

} // namespace

QString consoleInstanceName()
{
    const QString name = QStringLiteral("torvane-console-%1").arg(::getuid());
    // The runtime folder belongs to the user alone, so nobody else can put a socket of that name
    // there; the temporary folder is shared and only the fallback.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return QDir(runtime).absoluteFilePath(name);
    return name;
}

bool isConsoleRunning(const QString &Name, int TimeoutMs)
{
    return answers(Name, TimeoutMs);
}

struct ConsoleInstanceMark::Private {
    QString name;
    QLocalServer server;
    QTimer retry;

    bool tryListen()
    {
        if (server.isListening())
            return true;
        // Asked first: listening with access options replaces whatever file has the name, which
        // would take the mark from a console that still runs.
        if (answers(name, 200))
            return false;
        // A socket file nobody answers on is what a console that crashed leaves behind.
        QLocalServer::removeServer(name);
        return server.listen(name);
    }
};

ConsoleInstanceMark::ConsoleInstanceMark(const QString &Name) : d(std::make_unique<Private>())
{
    d->name = Name;
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    // A connection only asks whether a console runs: it is answered by closing it.
    QObject::connect(&d->server, &QLocalServer::newConnection, &d->server, [this] {
        while (QLocalSocket *socket = d->server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
        }
    });
    if (!d->tryListen()) {
        d->retry.setInterval(2000);
        QObject::connect(&d->retry, &QTimer::timeout, &d->server, [this] {
            if (d->tryListen())
                d->retry.stop();
        });
        d->retry.start();
    }
}

ConsoleInstanceMark::~ConsoleInstanceMark()
{
    d->retry.stop();
    d->server.close();
}

bool ConsoleInstanceMark::isListening() const
{
    return d->server.isListening();
}

} // namespace pel
