/*
 * Checks how one running console per user is detected through a local socket: a mark listens under
 * a name, and a probe with a time limit reports whether anything answers there. The cases use
 * names inside a temporary folder, so a console already running for this user does not disturb
 * them. A mark that finds its name taken takes it over later through the Qt event loop, which
 * waitFor keeps turning.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <functional>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/ConsoleInstance.h"

namespace {

// Turns the event loop in slices of up to 50 ms until the condition holds or the time is up. The
// condition is asked once more at the end, so a change during the last slice still counts.
bool waitFor(const std::function<bool()> &condition, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

TEST(ConsoleInstance, NameIsPerUserAndTheMarkAnswersWhileHeld)
{
    EXPECT_TRUE(pel::consoleInstanceName().endsWith(QStringLiteral("torvane-console-%1").arg(::getuid())));

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("console"));
    EXPECT_FALSE(pel::isConsoleRunning(name, 100));
    {
        pel::ConsoleInstanceMark mark(name);
        ASSERT_TRUE(mark.isListening());
        EXPECT_TRUE(pel::isConsoleRunning(name, 1000));
    }
    EXPECT_FALSE(pel::isConsoleRunning(name, 100));
}

TEST(ConsoleInstance, SecondConsoleTakesOverAndStaleSocketIsReplaced)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("console"));
    // The optional lets the test end the first mark at a chosen point while the second lives on.
    std::optional<pel::ConsoleInstanceMark> first(std::in_place, name);
    ASSERT_TRUE(first->isListening());
    pel::ConsoleInstanceMark second(name);
    EXPECT_FALSE(second.isListening());
    first.reset();
    // The first closed while the second still runs: the mark passes on.
    EXPECT_TRUE(waitFor([&] { return second.isListening(); }));
    EXPECT_TRUE(pel::isConsoleRunning(name, 1000));

    // A socket file left by a console that crashed does not count as a running console.
    const QString stale = dir.filePath(QStringLiteral("stale"));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(stale);
        // Strictly less leaves room for the closing zero, which the zeroed address already holds.
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd); // bound, never listened on, never removed
    }
    ASSERT_TRUE(QFile::exists(stale));
    EXPECT_FALSE(pel::isConsoleRunning(stale, 100));
    pel::ConsoleInstanceMark third(stale);
    EXPECT_TRUE(third.isListening());
    EXPECT_TRUE(pel::isConsoleRunning(stale, 1000));
}

} // namespace
