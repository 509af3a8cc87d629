/*
 * Keeps one log and one set of flags for the whole process, which test packages reach through the
 * two C functions and tests reach directly. A ShellEnvironment empties both, points the console at
 * the package folder and at files in its temporary directory, and puts scripted dialogs in place.
 * Its destructor resets the paths and flags but leaves the log readable, so only one environment
 * should live at a time.
 */
#include "ShellTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "ConsoleSettings.h"
#include "platform/ProtectedText.h"

extern "C" void ShellTestRecord(const char *text)
{
    shelltest::log().append(QString::fromUtf8(text));
}

extern "C" int ShellTestFlag(const char *name)
{
    return shelltest::flags().contains(QString::fromUtf8(name)) ? 1 : 0;
}

namespace shelltest {

QStringList &log()
{
    static QStringList l;
    return l;
}

QSet<QString> &flags()
{
    static QSet<QString> f;
    return f;
}

QString binFolder()
{
    const QString fromEnv = qEnvironmentVariable("TORVANE_BIN_DIR");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() : fromEnv;
}

// dialogs is declared before m_scope, so it exists when its address is taken here and outlives the
// scope on destruction.
ShellEnvironment::ShellEnvironment() : m_scope(std::make_unique<pel::DialogProviderScope>(&dialogs))
{
    shell::setProgramFolder(binFolder());
    shell::setSettingsFilePath(iniPath());
    pel::setProtectionKeyPath(m_dir.filePath(QStringLiteral("config/torvane/secret.key")));
    log().clear();
    flags().clear();
}

ShellEnvironment::~ShellEnvironment()
{
    shell::setProgramFolder({});
    shell::setSettingsFilePath({});
    pel::setProtectionKeyPath({});
    flags().clear();
}

QString ShellEnvironment::iniPath() const
{
    return m_dir.filePath(QStringLiteral("torvane.ini"));
}

void ShellEnvironment::writeIni(const QStringList &lines) const
{
    QFile f(iniPath());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QString ShellEnvironment::readIni() const
{
    QFile f(iniPath());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace shelltest
