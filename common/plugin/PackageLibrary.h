#pragma once
// Loading a package: a shared library beside the program (a relative name is taken relative to
// the program's folder, never the working folder) and its one exported entry.
//
// Packages stay mapped after unload(): objects, strings and Qt type registrations that a package
// handed out may outlive the last reference the console holds (a caption shown in a window, a
// meta-type), and unmapping would turn them into dangling pointers. unload() therefore only drops
// the load; every reference must still be released first. Static objects of a package are
// destroyed at process exit, so a package's global factory or wizard must not hold the console
// by then (the base classes drop it in DestroyInstance and at the end of Activate).

#include <QLibrary>
#include <QString>

#include "plugin/PelInterfaces.h"
#include "pelcommon_export.h"

namespace pel {

class PELCOMMON_EXPORT PackageLibrary
{
public:
    explicit PackageLibrary(const QString &fileName = {});
    ~PackageLibrary();
    PackageLibrary(const PackageLibrary &) = delete;
    PackageLibrary &operator=(const PackageLibrary &) = delete;

    // The absolute path of a package file: relative names are beside the program.
    static QString packagePath(const QString &fileName);

    void setFileName(const QString &fileName);
    // The absolute path that load() opens.
    QString filePath() const { return m_path; }
    // Loads the library; false when the file is missing or cannot be loaded (see errorString).
    bool load();
    bool isLoaded() const { return m_library.isLoaded(); }
    QString errorString() const { return m_library.errorString(); }
    // Whether the loaded library exports the entry.
    bool hasEntry(const char *name);
    // Calls GetSnapinFactory; empty when the entry is missing or hands out nothing.
    IntfPtr<ISnapinFactory> snapinFactory(bool *entryFound = nullptr);
    // Calls GetWizard; empty when the entry is missing or hands out nothing.
    IntfPtr<IWizard> wizard(bool *entryFound = nullptr);
    // Drops the load (see above); the caller has released every interface of the package.
    bool unload();

private:
    QString m_path;
    QLibrary m_library;
};

} // namespace pel
