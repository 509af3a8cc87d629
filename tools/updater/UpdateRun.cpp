/*
 * Carries out one update from start to finish and reports each stage through message boxes and
 * optional callbacks. Execute turns the installed files into a local manifest, fetches the signed
 * remote one, and lets compare shrink m_local to the outdated items. That shrunken list then
 * drives both download and runDatabaseUpdate, so the steps cannot be reordered. What to fetch,
 * where to put it and which hash it must have come from m_remote; the local items contribute their
 * names, versions and present folders.
 */
#include "UpdateRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FileInstaller.h"
#include "FileVersion.h"
#include "UpdatePackaging.h"
#include "UpdaterSettings.h"
#include "UpdaterTexts.h"
#include "Versions.h"
#include "platform/ConsoleInstance.h"
#include "platform/Dialogs.h"

using namespace upd;

// The folder is made absolute at once, so a later change of the working directory does not move
// the paths built from it. The console test is a default that a caller can replace or clear before
// Execute.
TUpdateRun::TUpdateRun(const QString &ProgramFolder)
    : ConsoleRunning([] { return pel::isConsoleRunning(); }), m_folder(QDir(ProgramFolder).absolutePath())
{
}

TUpdateRun::~TUpdateRun() = default;

void TUpdateRun::status(const QString &text)
{
    if (OnStatus)
        OnStatus(text);
}

QList<TUpdateItem> TUpdateRun::LocalItems() const
{
    const QDir folder(m_folder);
    QList<TUpdateItem> items;
    // The download path and hash stay empty, as the local manifest does not carry them.
    auto add = [&items](const QString &type, const QString &name, const QString &version, const QString &path) {
        TUpdateItem it;
        it.itemtype = type;
        it.name = name;
        it.version = version;
        it.installpath = path;
        items << it;
    };
    for (const QString &file : {PELCOMMON_FILE, PELREPORT_FILE, MAIN_PROGRAM_FILE}) {
        const QString path = folder.filePath(file);
        add(QStringLiteral("common"), file, GetFileVersionString(path), path);
    }
    // Package files are named relative to the program's folder, as the console loads them.
    for (const auto &[section, type] : {std::pair{QStringLiteral("Snapin"), QStringLiteral("snapin")},
                                        std::pair{QStringLiteral("Wizard"), QStringLiteral("wizard")}}) {
        // The name is the bare file part, because items are matched by name, while the install
        // path keeps the value from the settings. A relative value is resolved against the program
        // folder to read the version.
        for (const QString &value : SectionValues(m_folder, section))
            add(type, FileNamePart(value), GetFileVersionString(folder.absoluteFilePath(value)), value);
    }
    // The installed package's own version decides, so that the database update runs once per
    // published version and not on every run.
    const QString package = folder.filePath(DB_UPDATE_PACKAGE_FILE);
    add(QStringLiteral("updater"), DB_UPDATE_PACKAGE_FILE, GetFileVersionString(package), package);
    return items;
}

void TUpdateRun::Execute()
{
    m_failures.clear();
    m_reasons.clear();
    m_databaseUpdateRan = false;
    // Comes before anything is fetched or replaced. With no ConsoleRunning set the check is
    // skipped.
    if (ConsoleRunning && ConsoleRunning()) {
        pel::MessageDlg(ERR_CONSOLE_OPEN, pel::MessageKind::Error, pel::Ok);
        return;
    }
    m_http.UseSystemProxy();

    status(STATUS_VERSION_INFO);
    // The local items go through the text form and back on purpose of equal treatment: LoadFromXML
    // cuts names to 20 and versions to 15 characters, as it does for the remote manifest. Filled
    // in directly, a 25-character name would not match its remote counterpart.
    if (!m_local.LoadFromXML(LocalManifestText(LocalItems()))) {
        pel::MessageDlg(ERR_BAD_MANIFEST, pel::MessageKind::Error, pel::Ok);
        return;
    }

    status(STATUS_CONNECTING);
    if (!fetchRemoteManifest())
        return;

    status(STATUS_COMPARING);
    compare();

    if (m_local.item.isEmpty()) {
        pel::MessageDlg(MSG_UP_TO_DATE, pel::MessageKind::Information, pel::Ok);
        return;
    }
    // The database step follows even when some downloads failed; it decides by the hash of the
    // package on disk, not by m_failures.
    download();
    runDatabaseUpdate();
}

bool TUpdateRun::fetchRemoteManifest()
{
    const QString base = BaseAddress(m_folder);
    if (base.isEmpty()) {
        pel::MessageDlg(ERR_NO_BASE_ADDRESS, pel::MessageKind::Error, pel::Ok);
        return false;
    }
    QByteArray manifest;
    QString error;
    // Address and file name are joined as they stand, so the separator must already be part of one
    // of them.
    if (!m_http.Get(base + MANIFEST_FILE, manifest, error)) {
        pel::MessageDlg(ERR_NO_CONNECTION, pel::MessageKind::Error, pel::Ok);
        return false;
    }
    // The manifest says what gets installed where: it counts only when its publisher signed it.
    const QString keys = QDir(m_folder).filePath(PUBLIC_KEYS_FILE);
    if (!QFileInfo(keys).isFile()) {
        pel::MessageDlg(ERR_NO_PUBLIC_KEY.arg(keys), pel::MessageKind::Error, pel::Ok);
        return false;
    }
    QByteArray signature;
    // The signature is checked over the bytes as received, before they are parsed, so m_remote is
    // not filled from an unsigned manifest. A signature that cannot be fetched ends the run with
    // the same message as one that does not match.
    if (!m_http.Get(base + SIGNATURE_FILE, signature, error)
        || !VerifyManifestSignature(manifest, signature, keys, error)) {
        pel::MessageDlg(ERR_BAD_SIGNATURE, pel::MessageKind::Error, pel::Ok);
        return false;
    }
    if (!m_remote.LoadFromXML(manifest)) {
        pel::MessageDlg(ERR_BAD_MANIFEST, pel::MessageKind::Error, pel::Ok);
        return false;
    }
    return true;
}

// Keeps the local items whose remote namesake has a higher version, taking -1 to mean that the
// first version is the lower. Items unknown to the remote manifest drop out. Published items with
// no local counterpart are not looked at, so a new file arrives as an add-file of an outdated
// item.
void TUpdateRun::compare()
{
    QList<TUpdateItem> outdated;
    for (const TUpdateItem &local : std::as_const(m_local.item)) {
        const TUpdateItem *remote = m_remote.FindItem(local.name);
        if (remote && CompareVersions(local.version, remote->version) == -1)
            outdated << local;
    }
    m_local.item = outdated;
}

void TUpdateRun::download()
{
    status(STATUS_DOWNLOADING);
    if (OnProgressMax)
        OnProgressMax(int(m_local.item.size()));
    TFileInstaller installer(m_folder, m_http);
    int done = 0;
    for (const TUpdateItem &local : std::as_const(m_local.item)) {
        const TUpdateItem *remote = m_remote.FindItem(local.name);
        if (!remote)
            continue;
        // The folder the installed file is in now. An absolute install path stays as it is, and a
        // relative one is taken from the program folder: with /opt/app and snapin\a.so the result
        // is /opt/app/snapin. Backslashes are turned first, since they do not separate folders on
        // every platform.
        QString orig = QFileInfo(QDir(m_folder).absoluteFilePath(QString(local.installpath).replace(
                                     QLatin1Char('\\'), QLatin1Char('/'))))
                           .absolutePath();
        QString error;
        TInstallRequest request{remote->prompt, remote->downloadpath, remote->installpath, remote->sha256, orig};
        // A failure is noted and the loop goes on, so the item's add-files and the remaining items
        // still get their turn.
        if (installer.Install(request, error) == TInstallResult::Failed) {
            m_failures << remote->name;
            m_reasons << remote->name + QStringLiteral(": ") + error;
        }
        for (const TUpdateFile &file : remote->file) {
            TInstallRequest add{file.prompt, file.downloadpath, file.installpath, file.sha256, orig};
            if (installer.Install(add, error) == TInstallResult::Failed) {
                const QString name = FileNamePart(file.installpath);
                m_failures << name;
                m_reasons << name + QStringLiteral(": ") + error;
            }
        }
        // One step per outdated item, however many add-files it has, to agree with the maximum set
        // above.
        if (OnProgress)
            OnProgress(++done);
        // Lets the window repaint during the loop but holds back clicks and keys, which could
        // otherwise start another action in the middle of the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_failures.isEmpty()) {
        pel::MessageDlg(MSG_UPDATED, pel::MessageKind::Information, pel::Ok);
    } else {
        pel::MessageDlg(MSG_NOT_UPDATED + QStringLiteral("\n\r") + m_failures.join(QStringLiteral("\n\r")),
                        pel::MessageKind::Warning, pel::Ok);
    }
}

// Does nothing unless compare found the package outdated. The search uses the full file name
// against names cut on loading, so that name must not exceed 20 characters.
void TUpdateRun::runDatabaseUpdate()
{
    if (!m_local.FindItem(DB_UPDATE_PACKAGE_FILE))
        return;
    const TUpdateItem *remote = m_remote.FindItem(DB_UPDATE_PACKAGE_FILE);
    if (!remote)
        return;
    pel::MessageDlg(MSG_DB_UPDATE, pel::MessageKind::Warning, pel::Ok);
    status(STATUS_DB_UPDATE);
    const QString path = QDir(m_folder).filePath(DB_UPDATE_PACKAGE_FILE);
    // Only the package the signed manifest names is ever run: the one installed now, unchanged.
    QFile file(path);
    // The file is hashed afresh from disk, so an old package left behind by a failed download does
    // not match. The length test turns away an item without a hash; the comparison relies on both
    // sides being lower-case hex.
    const bool verified = file.open(QIODevice::ReadOnly) && remote->sha256.size() == 64
        && Sha256Hex(file.readAll()) == remote->sha256;
    file.close();
    if (!verified) {
        pel::MessageDlg(ERR_PACKAGE_NOT_VERIFIED.arg(path), pel::MessageKind::Error, pel::Ok);
        return;
    }
    auto library = std::make_unique<QLibrary>(path);
    // Has to be set before load to take effect. It keeps the code mapped even if the library is
    // asked to unload.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        pel::MessageDlg(ERR_PACKAGE_NOT_LOADED.arg(path, library->errorString()), pel::MessageKind::Error, pel::Ok);
        return;
    }
    using ExecuteProc = void (*)();
    // The package must export this name unmangled. Without it nothing runs and DatabaseUpdateRan
    // stays false; when it is true, the function has returned, which says nothing about its
    // outcome.
    auto execute = reinterpret_cast<ExecuteProc>(library->resolve("Execute"));
    m_package = std::move(library);
    if (execute) {
        execute();
        m_databaseUpdateRan = true;
    }
}
