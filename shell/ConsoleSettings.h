#pragma once
// Where the console finds its files, and the small rules on the local settings file that the
// start-up, the console window and the package manager share.

#include <QString>
#include <QStringList>

namespace shell {

// The folder of the program: packages, libraries, report/ and licence.rtf are found here and
// never in the working folder.
QString programFolder();
// The local settings file (torvane.ini beside the program, or in the per-user config folder when
// the program's folder cannot be written).
QString settingsFilePath();
// Tests point the console at a folder and a settings file of their own; empty restores the
// defaults.
void setProgramFolder(const QString &folder);
void setSettingsFilePath(const QString &path);

// A package file as written in the settings: absolute paths stay, relative ones are taken
// from the program's folder.
QString resolvePackagePath(const QString &fileName);

// The names listed in VisibleSnapins/Names (";" separated; the stored value starts with ";").
QStringList visibleNames(const QString &names);
// Whether a snap-in key is listed: a whole name must match, so "Proizvod" is not made visible
// by "Proizvodi".
bool isVisibleSnapin(const QString &names, const QString &key);
// The value the package manager stores: ";" before every name.
QString joinVisibleNames(const QStringList &keys);

} // namespace shell
