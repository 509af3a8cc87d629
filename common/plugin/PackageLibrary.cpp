#include "plugin/PackageLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pel {

PackageLibrary::PackageLibrary(const QString &fileName)
{
    // Every symbol is bound at load: a package that needs what this program lacks is refused
    // with the loader's reason instead of ending the program at its first call.
    m_library.setLoadHints(QLibrary::PreventUnloadHint | QLibrary::ResolveAllSymbolsHint);
    if (!fileName.isEmpty())
        setFileName(fileName);
}

PackageLibrary::~PackageLibrary()
{
    if (m_library.isLoaded())
        m_library.unload();
}

QString PackageLibrary::packagePath(const QString &fileName)
{
    if (QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(fileName));
}

void PackageLibrary::setFileName(const QString &fileName)
{
    if (m_library.isLoaded())
        m_library.unload();
    m_path = packagePath(fileName);
    // The exact file: QLibrary must not try other names or search the library path.
    m_library.setFileName(m_path);
}

bool PackageLibrary::load()
{
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile())
        return false;
    return m_library.load();
}

bool PackageLibrary::hasEntry(const char *name)
{
    return m_library.isLoaded() && m_library.resolve(name) != nullptr;
}

IntfPtr<ISnapinFactory> PackageLibrary::snapinFactory(bool *entryFound)
{
    auto entry = m_library.isLoaded() ? reinterpret_cast<TGetSnapinFactory>(m_library.resolve(GetSnapinFactoryEntryName))
                                      : nullptr;
    if (entryFound)
        *entryFound = entry != nullptr;
    if (!entry)
        return {};
    ISnapinFactory *factory = nullptr;
    entry(&factory);
    return IntfPtr<ISnapinFactory>::adopt(factory);
}

IntfPtr<IWizard> PackageLibrary::wizard(bool *entryFound)
{
    auto entry = m_library.isLoaded() ? reinterpret_cast<TGetWizard>(m_library.resolve(GetWizardEntryName)) : nullptr;
    if (entryFound)
        *entryFound = entry != nullptr;
    if (!entry)
        return {};
    IWizard *wizard = nullptr;
    entry(&wizard);
    return IntfPtr<IWizard>::adopt(wizard);
}

bool PackageLibrary::unload()
{
    return !m_library.isLoaded() || m_library.unload();
}

} // namespace pel
