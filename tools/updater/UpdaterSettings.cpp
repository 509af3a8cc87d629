#include "UpdaterSettings.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/IniFile.h"

namespace upd {

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString MainSettingsPath(const QString &Folder)
{
    // The program's own installation may keep its settings in the user's folder when its own
    // folder is read-only; the same rule as the console's.
    if (QDir(Folder).canonicalPath() == QDir(ProgramFolder()).canonicalPath())
        return pel::localSettingsPath();
    return QDir(Folder).filePath(QStringLiteral("torvane.ini"));
}

QString BaseAddress(const QString &Folder)
{
    const pel::IniFile ini(MainSettingsPath(Folder));
    QString base = ini.readString(QStringLiteral("Updater"), QStringLiteral("BaseAddress")).trimmed();
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QStringList SectionValues(const QString &Folder, const QString &Section)
{
    const pel::IniFile ini(MainSettingsPath(Folder));
    QStringList values;
    for (const QString &key : ini.readSection(Section))
        values << ini.readString(Section, key);
    return values;
}

QString FileNamePart(const QString &Path)
{
    const qsizetype cut = qMax(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return cut >= 0 ? Path.mid(cut + 1) : Path;
}

} // namespace upd
