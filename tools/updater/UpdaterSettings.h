#pragma once
// Where the updater finds its installation: the program folder (its own folder), the console's
// settings file there, its own settings file and the publisher's public keys.

#include <QString>
#include <QStringList>

namespace upd {

// The installation's file names of the deliverables the updater knows by name.
inline const QString PELCOMMON_FILE = QStringLiteral("libpelcommon.so");
inline const QString PELREPORT_FILE = QStringLiteral("libpelreport.so");
inline const QString MAIN_PROGRAM_FILE = QStringLiteral("torvane");
// The database update package, delivered as an update item.
inline const QString DB_UPDATE_PACKAGE_FILE = QStringLiteral("updater.so");
inline const QString MANIFEST_FILE = QStringLiteral("vnrtorvaneupdate.xml");
inline const QString SIGNATURE_FILE = QStringLiteral("vnrtorvaneupdate.xml.sig");
// The publisher's public keys (PEM), shipped with the program.
inline const QString PUBLIC_KEYS_FILE = QStringLiteral("torvaneupd.pub");
inline const QString OWN_SETTINGS_FILE = QStringLiteral("torvaneupd.ini");

// The updater's own folder.
QString ProgramFolder();
// torvane.ini of the installation in Folder.
QString MainSettingsPath(const QString &Folder);
// The update base address (section Updater, key BaseAddress of torvane.ini), always ending
// with '/'; empty when not set.
QString BaseAddress(const QString &Folder);
// The values of a section of torvane.ini in file order (the package files of Snapin, Wizard).
QStringList SectionValues(const QString &Folder, const QString &Section);

// The file-name part of a path written with either separator.
QString FileNamePart(const QString &Path);

} // namespace upd
