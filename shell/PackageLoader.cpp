#include "PackageLoader.h"

#include <QFileInfo>
#include <QLibrary>

#include <exception>
#include <memory>
#include <vector>

#include "ConsoleSettings.h"
#include "ConsoleTexts.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "plugin/IConsole.h"
#include "plugin/ISnapinFactory.h"
#include "plugin/IWizard.h"
#include "plugin/PackageEntries.h"

namespace shell {

namespace {

// The packages loaded and registered at start, in load order; they stay until exit.
std::vector<std::unique_ptr<QLibrary>> &loadedPackages()
{
    static std::vector<std::unique_ptr<QLibrary>> list;
    return list;
}

// Packages that loaded but were refused stay mapped (their initialisation may have created
// objects); they are kept here only so that nothing leaks.
std::vector<std::unique_ptr<QLibrary>> &refusedPackages()
{
    static std::vector<std::unique_ptr<QLibrary>> list;
    return list;
}

std::unique_ptr<QLibrary> openPackage(const QString &fileName)
{
    auto library = std::make_unique<QLibrary>(resolvePackagePath(fileName));
    // Symbols of one package must not satisfy another's; each resolves against its own
    // libraries and pelcommon.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (fileName.isEmpty() || !library->load())
        throw pel::Error(loadFailureMessage(fileName, *library));
    return library;
}

QString errorText(const std::exception &e)
{
    if (const auto *pe = dynamic_cast<const pel::Error *>(&e))
        return pe->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

QString loadFailureMessage(const QString &FileName, const QLibrary &Library)
{
    QString text = ERR_FILE_NOT_EXIST.arg(FileName);
    const QString path = resolvePackagePath(FileName);
    if (!FileName.isEmpty() && QFileInfo(path).isFile())
        text += QLatin1Char('\n') + Library.errorString();
    return text;
}

void LoadSnapinPackages(const pel::IntfPtr<IConsole> &Console)
{
    pel::IniFile ini(settingsFilePath());
    const QString names = ini.readString(QStringLiteral("VisibleSnapins"), QStringLiteral("Names"), QString());
    const QStringList keys = ini.readSection(QStringLiteral("Snapin"));
    for (const QString &key : keys) {
        const bool visible = isVisibleSnapin(names, key);
        const QString fileName = ini.readString(QStringLiteral("Snapin"), key, QString());
        LoadSnapinPackage(fileName, Console, visible);
    }
}

void LoadSnapinPackage(const QString &FileName, const pel::IntfPtr<IConsole> &Console, bool Visible)
{
    // A package that cannot be loaded at all ends the start: the error leaves from here.
    std::unique_ptr<QLibrary> library = openPackage(FileName);
    try {
        auto entry = reinterpret_cast<TGetSnapinFactory>(library->resolve(GetSnapinFactoryEntryName));
        pel::IntfPtr<ISnapinFactory> factory;
        if (entry)
            entry(factory.put());
        if (!factory)
            throw pel::Error(ERR_NO_ENTRY.arg(FileName));
        Console->AddFactory(factory, Visible);
        loadedPackages().push_back(std::move(library));
    } catch (const std::exception &e) {
        refusedPackages().push_back(std::move(library));
        pel::ShowError(errorText(e));
    }
}

void UnloadSnapinPackages()
{
    auto &list = loadedPackages();
    for (auto &library : list)
        library->unload();
    list.clear();
}

int LoadedSnapinPackageCount()
{
    return static_cast<int>(loadedPackages().size());
}

void RunWizardPackage(const QString &FileName, const pel::IntfPtr<IConsole> &Console, const QString &Parameter)
{
    std::unique_ptr<QLibrary> library = openPackage(FileName);
    struct Unloader
    {
        QLibrary *library;
        ~Unloader() { library->unload(); }
    } unloader{library.get()};
    auto entry = reinterpret_cast<TGetWizard>(library->resolve(GetWizardEntryName));
    if (!entry)
        throw pel::Error(ERR_NO_ENTRY.arg(FileName));
    pel::IntfPtr<IWizard> wizard;
    entry(wizard.put());
    if (!wizard)
        throw pel::Error(ERR_NO_ENTRY.arg(FileName));
    wizard->Activate(Console, Parameter);
    // The wizard's last reference goes before the package is unmapped.
    wizard.reset();
}

} // namespace shell
