#include "PackageLoader.h"

#include <QFileInfo>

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
#include "plugin/PackageLibrary.h"

namespace shell {

namespace {

// The packages loaded and registered at start, in load order; they stay until exit.
std::vector<std::unique_ptr<pel::PackageLibrary>> &loadedPackages()
{
    static std::vector<std::unique_ptr<pel::PackageLibrary>> list;
    return list;
}

// Packages that loaded but were refused stay mapped (their initialisation may have created
// objects); they are kept here only so that nothing leaks.
std::vector<std::unique_ptr<pel::PackageLibrary>> &refusedPackages()
{
    static std::vector<std::unique_ptr<pel::PackageLibrary>> list;
    return list;
}

// Packages stay mapped after they are unloaded (see PackageLibrary): what they handed out may
// outlive the last reference.
std::unique_ptr<pel::PackageLibrary> openPackage(const QString &fileName)
{
    auto library = std::make_unique<pel::PackageLibrary>();
    if (!fileName.isEmpty())
        library->setFileName(resolvePackagePath(fileName));
    if (fileName.isEmpty() || !library->load())
        throw pel::Error(loadFailureMessage(fileName, library->errorString()));
    return library;
}

QString errorText(const std::exception &e)
{
    if (const auto *pe = dynamic_cast<const pel::Error *>(&e))
        return pe->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

QString loadFailureMessage(const QString &FileName, const QString &Reason)
{
    QString text = ERR_FILE_NOT_EXIST.arg(FileName);
    const QString path = resolvePackagePath(FileName);
    if (!FileName.isEmpty() && QFileInfo(path).isFile())
        text += QLatin1Char('\n') + Reason;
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
    std::unique_ptr<pel::PackageLibrary> library = openPackage(FileName);
    try {
        pel::IntfPtr<ISnapinFactory> factory = library->snapinFactory();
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
    std::unique_ptr<pel::PackageLibrary> library = openPackage(FileName);
    struct Unloader
    {
        pel::PackageLibrary *library;
        ~Unloader() { library->unload(); }
    } unloader{library.get()};
    pel::IntfPtr<IWizard> wizard = library->wizard();
    if (!wizard)
        throw pel::Error(ERR_NO_ENTRY.arg(FileName));
    wizard->Activate(Console, Parameter);
    // The wizard's last reference goes before the package is unmapped.
    wizard.reset();
}

} // namespace shell
