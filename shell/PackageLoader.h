#pragma once
// Loading of module packages: the snap-in packages named in the settings file at start, a wizard
// package for the time its wizard runs.

#include <QList>
#include <QString>

#include "plugin/Interface.h"

class IConsole;

namespace shell {

// Reads VisibleSnapins/Names and the keys of Snapin in file order and loads every package. A
// package file that cannot be loaded ends the start: the error (pel::Error) leaves this function.
// Any other failure of a package is shown in an error box and the next key is tried.
void LoadSnapinPackages(const pel::IntfPtr<IConsole> &Console);
// Loads one package and registers its factory with the console.
void LoadSnapinPackage(const QString &FileName, const pel::IntfPtr<IConsole> &Console, bool Visible);
// Unloads the registered packages in load order; every object they made must be gone by then.
void UnloadSnapinPackages();
// How many packages are loaded and registered (the unload list).
int LoadedSnapinPackageCount();
// Loads a wizard package, runs its wizard modally and unloads the package again, also when the
// wizard fails. Loading errors leave as pel::Error.
void RunWizardPackage(const QString &FileName, const pel::IntfPtr<IConsole> &Console, const QString &Parameter);

// The text of a load failure: the console's message, and the loader's reason when the file is
// there but cannot be loaded.
QString loadFailureMessage(const QString &FileName, const QString &Reason);

} // namespace shell
