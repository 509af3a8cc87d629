#pragma once
// Marks a running console so that other programs of the suite (the updater above all) can tell
// that one is open before they replace its files. Each console listens on a local socket named
// per user; a program that can connect to it knows a console of that user runs.

#include <QString>

#include <memory>

#include "pelcommon_export.h"

namespace pel {

// The local socket's name: "torvane-console-<uid>", placed in the user's runtime folder
// ($XDG_RUNTIME_DIR, private to the user) when there is one, else in the temporary folder.
PELCOMMON_EXPORT QString consoleInstanceName();
// True when a console of this user answers on the socket (waits at most TimeoutMs).
PELCOMMON_EXPORT bool isConsoleRunning(const QString &Name = consoleInstanceName(), int TimeoutMs = 500);

// Held by the console for its lifetime. When another console of the user already holds the
// socket this one takes it over as soon as the other closes, so the mark stays while any runs.
class PELCOMMON_EXPORT ConsoleInstanceMark {
public:
    explicit ConsoleInstanceMark(const QString &Name = consoleInstanceName());
    ~ConsoleInstanceMark();
    ConsoleInstanceMark(const ConsoleInstanceMark &) = delete;
    ConsoleInstanceMark &operator=(const ConsoleInstanceMark &) = delete;
    // Whether this console holds the socket now.
    bool isListening() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace pel
