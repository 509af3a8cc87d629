// Start-up: the packages named in the settings file, loaded from the program's folder, with the
// console's error boxes; wizard packages loaded for the time their wizard runs.
#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>

#include <cstdint>

#include <gtest/gtest.h>

#include "Console.h"
#include "ConsoleSettings.h"
#include "PackageLoader.h"
#include "ShellTestSupport.h"
#include "platform/Errors.h"
#include "plugin/ISnapinFactory.h"
#include "plugin/IWizard.h"
#include "plugin/PackageEntries.h"

using shelltest::ShellEnvironment;

namespace {

// Holds a console for the length of a scope and lets packages be loaded into it from the settings
// file the test has just written. The tests then look at the registry, the count of loaded
// packages and the recorded message boxes. Two kinds of failure are told apart: a package that
// cannot be loaded ends the start with an exception, while one that loads but has no entry
// function is reported and skipped. The destructor releases the modules, then the console, and
// unloads the libraries last, because the modules' code lives in them. The wizard tests use a
// console of their own.
struct Loaded
{
    pel::IntfPtr<shell::TConsole> console{new shell::TConsole};
    ~Loaded()
    {
        console->ReleaseSnapins();
        console.reset();
        shell::UnloadSnapinPackages();
    }
    // May throw pel::Error; the destructor still cleans up whatever was loaded before that.
    void load() { shell::LoadSnapinPackages(pel::IntfPtr<IConsole>(console.get())); }
};

} // namespace

TEST(PackageLoader, LoadsEverySnapinKeyInFileOrderWithWholeNameVisibility)
{
    ShellEnvironment env;
    // The key of the second package, "Proizvod", is the beginning of the listed name "Proizvodi",
    // so a plain text search would wrongly make it visible.
    env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so", "Proizvod=shelltest_beta.so", "Gama=shelltest_gama.so",
                  "[VisibleSnapins]", "Names=;Alfa;Proizvodi;Gama"});
    Loaded l;
    l.load();
    const auto &registry = l.console->Registry();
    // Stops here on a wrong count, since the entries are read by index below.
    ASSERT_EQ(registry.size(), 3);
    EXPECT_TRUE(registry[0].Visible);
    // "Proizvod" is not listed: "Proizvodi" is another name.
    EXPECT_FALSE(registry[1].Visible);
    EXPECT_TRUE(registry[2].Visible);
    // Hidden packages are loaded as well; visibility does not decide loading.
    EXPECT_EQ(shell::LoadedSnapinPackageCount(), 3);
    EXPECT_TRUE(env.dialogs.calls().isEmpty());
}

// Names must match whole and in the same letter case: "anka" is not found in ";Banka;" and
// "dokumenti" is not "Dokumenti". The first name may stand without a leading separator, as in
// "Sigurnost;Banka".
TEST(PackageLoader, VisibilityTable)
{
    struct Case
    {
        const char *names;
        const char *key;
        bool visible;
    } cases[] = {
        {";Dokumenti;Proizvodi", "Proizvodi", true},  {";Dokumenti;Proizvodi", "Proizvod", false},
        {";Dokumenti;Proizvodi", "Dokumenti", true},  {";Dokumenti;Proizvodi", "dokumenti", false},
        {"", "Dokumenti", false},                     {";Pomoć", "Pomoć", true},
        {"Sigurnost;Banka", "Banka", true},           {";Banka;", "anka", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shell::isVisibleSnapin(QString::fromUtf8(c.names), QString::fromUtf8(c.key)), c.visible)
            << c.names << " / " << c.key;
    // Writing puts a separator before each name, the first included.
    EXPECT_EQ(shell::joinVisibleNames({"Dokumenti", "Banka"}), QStringLiteral(";Dokumenti;Banka"));
}

// A valid package stands first, so the failure comes when part of the work is already done.
TEST(PackageLoader, MissingPackageEndsTheStartWithItsMessage)
{
    ShellEnvironment env;
    env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so", "Nema=nema_paketa.so", "[VisibleSnapins]", "Names=;Alfa"});
    Loaded l;
    try {
        l.load();
        FAIL() << "the start must end";
    } catch (const pel::Error &e) {
        // The message shows the name as written in the settings file, not the full path.
        EXPECT_EQ(e.message(), QStringLiteral("Datoteka \"nema_paketa.so\" ne postoji."));
    }
}

// The missing function has to surface while loading, not later when something first calls it.
TEST(PackageLoader, PackageNeedingAMissingFunctionIsRefusedAtLoad)
{
    ShellEnvironment env;
    env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so", "Nedostaje=shelltest_unresolved.so"});
    Loaded l;
    try {
        l.load();
        FAIL() << "the start must end";
    } catch (const pel::Error &e) {
        // The first line is the same as for a missing file; the text after the line break names
        // the unresolved symbol.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Datoteka \"shelltest_unresolved.so\" ne postoji.\n")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ShellTestMissingSymbol"))) << e.message().toStdString();
    }
}

TEST(PackageLoader, PackageWithoutEntryIsReportedAndSkipped)
{
    ShellEnvironment env;
    // The faulty package comes first, so finding Alfa in the registry shows that loading went on
    // after the message.
    env.writeIni({"[Snapin]", "Bez=shelltest_noentry.so", "Alfa=shelltest_alfa.so", "[VisibleSnapins]",
                  "Names=;Alfa;Bez"});
    Loaded l;
    l.load();
    ASSERT_EQ(env.dialogs.calls().size(), 1);
    EXPECT_EQ(env.dialogs.calls()[0].kind, pel::MessageKind::Error);
    EXPECT_EQ(env.dialogs.calls()[0].text, QStringLiteral("Nema ulazne funkcije u datoteci \"shelltest_noentry.so\"."));
    ASSERT_EQ(l.console->Registry().size(), 1);
    // The skipped package is not counted as loaded.
    EXPECT_EQ(shell::LoadedSnapinPackageCount(), 1);
}

TEST(PackageLoader, RelativePathsAreTakenFromTheProgramFolderNotTheWorkingFolder)
{
    ShellEnvironment env;
    QTemporaryDir elsewhere;
    // A file of the same name in the working folder must not be what gets loaded.
    QFile decoy(elsewhere.filePath(QStringLiteral("decoy.so")));
    decoy.open(QIODevice::WriteOnly);
    decoy.write("not a library");
    decoy.close();
    // The working folder belongs to the whole process, so it is remembered here and put back
    // below.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    env.writeIni({"[Snapin]", "Alfa=shelltest_alfa.so", "[VisibleSnapins]", "Names=;Alfa"});
    {
        Loaded l;
        l.load();
        // Alfa does not exist in the working folder, so its presence shows that the path was taken
        // from the program folder.
        EXPECT_EQ(l.console->Registry().size(), 1);
    }
    env.writeIni({"[Snapin]", "Decoy=decoy.so"});
    {
        Loaded l;
        EXPECT_THROW(l.load(), pel::Error);
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(shell::resolvePackagePath(QStringLiteral("a.so")), QDir(shelltest::binFolder()).absoluteFilePath("a.so"));
    // An absolute path is passed through unchanged.
    EXPECT_EQ(shell::resolvePackagePath(QStringLiteral("/opt/x/a.so")), QStringLiteral("/opt/x/a.so"));
}

// Having no modules is a valid start: no exception and no message box.
TEST(PackageLoader, EmptySnapinSectionStartsWithNoModules)
{
    ShellEnvironment env;
    env.writeIni({"[Snapin]", "[VisibleSnapins]", "Names="});
    Loaded l;
    l.load();
    EXPECT_TRUE(l.console->Registry().isEmpty());
    EXPECT_TRUE(env.dialogs.calls().isEmpty());
}

// The wizard is found by its key in the [Wizard] section, and its parameter reaches it unchanged.
TEST(PackageLoader, WizardRunsWithItsParameterAndThePackageIsUnloaded)
{
    ShellEnvironment env;
    env.writeIni({"[Wizard]", "Štampanje tabele=shelltest_wizard.so", "Bez ulaza=shelltest_noentry.so"});
    pel::IntfPtr<shell::TConsole> console(new shell::TConsole);
    console->RunWizard(QStringLiteral("Štampanje tabele"), QStringLiteral("title:Naslov;header:Zaglavlje"));
    // "wizard gone" is already logged when RunWizard returns, so the wizard does not outlive the
    // call.
    EXPECT_EQ(shelltest::log(), QStringList({"Carobnjak:Activate title:Naslov;header:Zaglavlje", "Carobnjak:wizard gone"}));
    EXPECT_TRUE(env.dialogs.calls().isEmpty());

    // A name without a key gives the loading error with the empty name; the console goes on.
    console->RunWizard(QStringLiteral("Nepoznat"), QString());
    ASSERT_EQ(env.dialogs.calls().size(), 1);
    EXPECT_EQ(env.dialogs.calls()[0].text, QStringLiteral("Datoteka \"\" ne postoji."));
    console->RunWizard(QStringLiteral("Bez ulaza"), QString());
    ASSERT_EQ(env.dialogs.calls().size(), 2);
    EXPECT_EQ(env.dialogs.calls()[1].text, QStringLiteral("Nema ulazne funkcije u datoteci \"shelltest_noentry.so\"."));
    // The wizard menu's "&" is not part of the name.
    shelltest::log().clear();
    console->RunWizardFromMenu(QStringLiteral("Š&tampanje tabele"));
    // The menu passes no parameter, so the entry ends right after the space.
    EXPECT_EQ(shelltest::log().value(0), QStringLiteral("Carobnjak:Activate "));
}

// Every shipped package answers through the contract's own entry type: the out parameter is
// written (nothing, for a module not built yet), never left as the caller set it.
TEST(PackageLoader, EmptyPackagesAnswerThroughTheContractsEntry)
{
    // The folder comes from the environment, so TORVANE_BIN_DIR has to name the folder with the
    // built packages.
    const QDir bin(qEnvironmentVariable("TORVANE_BIN_DIR"));
    const char *snapins[] = {"product.so", "partner.so", "document.so", "bank.so", "vat.so", "crm.so", "help.so"};
    const char *wizards[] = {"debtwizard.so", "tillwizard.so", "salesbookwizard.so", "itemwizard.so",
                             "querywizard.so", "loadwizard.so", "outputwizard.so", "restockwizard.so"};
    // An address that no real object has. It is only compared, never followed, and differs from
    // null so that "wrote null" and "wrote nothing" can be told apart.
    const auto sentinel = reinterpret_cast<void *>(std::uintptr_t{0x1});
    for (const char *file : snapins) {
        QLibrary library(bin.filePath(QString::fromLatin1(file)));
        // Asserted with the loader's own error text, since resolving the entry makes no sense
        // without the library.
        ASSERT_TRUE(library.load()) << file << ": " << library.errorString().toStdString();
        auto entry = reinterpret_cast<TGetSnapinFactory>(library.resolve(GetSnapinFactoryEntryName));
        ASSERT_NE(entry, nullptr) << file;
        auto *factory = static_cast<ISnapinFactory *>(sentinel);
        entry(&factory);
        EXPECT_NE(static_cast<void *>(factory), sentinel) << file;
        // Null is a valid answer and needs no release. A real factory goes into a temporary
        // counted pointer, which ends with the statement.
        if (factory != sentinel && factory)
            pel::IntfPtr<ISnapinFactory>::adopt(factory);
    }
    // The same check for the wizards, which have their own entry name and function type.
    for (const char *file : wizards) {
        QLibrary library(bin.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(library.load()) << file << ": " << library.errorString().toStdString();
        auto entry = reinterpret_cast<TGetWizard>(library.resolve(GetWizardEntryName));
        ASSERT_NE(entry, nullptr) << file;
        auto *wizard = static_cast<IWizard *>(sentinel);
        entry(&wizard);
        EXPECT_NE(static_cast<void *>(wizard), sentinel) << file;
        if (wizard != sentinel && wizard)
            pel::IntfPtr<IWizard>::adopt(wizard);
    }
}
