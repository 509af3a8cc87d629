/*
 * Finds the program folder and the settings file, turns package names into full paths, and
 * converts the semicolon list of visible snap-ins in both directions. Each location has an
 * override that wins while it is non-empty, so resolvePackagePath follows a changed program folder
 * from its next call.
 */
#include "ConsoleSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/IniFile.h"

namespace shell {

namespace {
// The static is built on first use, and the returned reference serves both reading and assignment.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}
QString &settingsOverride()
{
    static QString path;
    return path;
}
} // namespace

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

QString settingsFilePath()
{
    if (!settingsOverride().isEmpty())
        return settingsOverride();
    return pel::localSettingsPath(QStringLiteral("torvane.ini"));
}

void setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

void setSettingsFilePath(const QString &path)
{
    settingsOverride() = path;
}

QString resolvePackagePath(const QString &fileName)
{
    // Without this check an empty name would resolve to the program folder itself.
    if (fileName.isEmpty())
        return {};
    if (QFileInfo(fileName).isAbsolute())
        return QDir::cleanPath(fileName);
    return QDir::cleanPath(QDir(programFolder()).absoluteFilePath(fileName));
}

// Blank entries are dropped: ";A; B ;" gives "A" and "B".
QStringList visibleNames(const QString &names)
{
    QStringList result;
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

bool isVisibleSnapin(const QString &names, const QString &key)
{
    return !key.isEmpty() && visibleNames(names).contains(key.trimmed(), Qt::CaseSensitive);
}

QString joinVisibleNames(const QStringList &keys)
{
    QString result;
    for (const QString &key : keys)
        result += QLatin1Char(';') + key;
    return result;
}

} // namespace shell
