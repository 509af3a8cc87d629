/*
 * Publishes the files of an installation as an update on an FTP server. Execute takes the settings
 * through the options dialog, tests the signing key, connects, and lets Plan list the manifest
 * items together with the uploads they need. The manifest is then signed, stored locally and sent
 * last, after the packed files. The sums computed in Plan tie it together: they go into the
 * manifest, and upload compares each file with its sum again before sending. Files that fail are
 * gathered in m_failures and shown at the end.
 */
#include "Publisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FileVersion.h"
#include "UpdatePackaging.h"
#include "UpdaterSettings.h"
#include "UpdaterTexts.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/ProtectedText.h"

using namespace upd;

namespace {

const QString kOptions = QStringLiteral("Options");

// Add-files of a package, chosen by the package's file name: the local files relative to the
// program folder and the folder they are installed in.
struct AddFileRow
{
    QString package;
    QStringList files;
    QString installDir;
};

// ok tells an unreadable file from an empty one, as both give an empty array.
QByteArray readFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

QString PublishSettingsPath(const QString &Folder)
{
    // Canonical paths are compared so that a link to the running program's folder is recognised as
    // that folder. Any other folder keeps the settings file inside itself.
    if (QDir(Folder).canonicalPath() == QDir(ProgramFolder()).canonicalPath())
        return pel::localSettingsPath(OWN_SETTINGS_FILE);
    return QDir(Folder).filePath(OWN_SETTINGS_FILE);
}

TPublishSettings ReadPublishSettings(const QString &Folder)
{
    TPublishSettings s;
    const pel::IniFile main(MainSettingsPath(Folder));
    // The main settings supply the default host, which the publisher's own file overrides if it
    // names one.
    s.Host = main.readString(QStringLiteral("Updater"), QStringLiteral("FTPHost"));
    const pel::IniFile ini(PublishSettingsPath(Folder));
    s.Host = ini.readString(kOptions, QStringLiteral("Host"), s.Host);
    s.User = ini.readString(kOptions, QStringLiteral("User"), s.User);
    s.Pass = pel::unprotectText(ini.readString(kOptions, QStringLiteral("Pass")));
    s.Dir = ini.readString(kOptions, QStringLiteral("Dir"), s.Dir);
    s.Port = ini.readInteger(kOptions, QStringLiteral("Port"), s.Port);
    s.Passive = ini.readBool(kOptions, QStringLiteral("Passive"), s.Passive);
    s.SigningKey = ini.readString(kOptions, QStringLiteral("SigningKey"));
    return s;
}

// Stores what the dialog can edit. The signing key is read from the same file but not written
// back, so changing it means editing the file. The password goes through protectText, the
// counterpart of the unprotectText used in reading.
void WritePublishSettings(const QString &Folder, const TPublishSettings &Settings)
{
    pel::IniFile ini(PublishSettingsPath(Folder));
    // With automatic flushing off, the values are collected and written together by updateFile.
    ini.setAutoFlush(false);
    ini.writeString(kOptions, QStringLiteral("Host"), Settings.Host);
    ini.writeString(kOptions, QStringLiteral("User"), Settings.User);
    ini.writeString(kOptions, QStringLiteral("Pass"), pel::protectText(Settings.Pass));
    ini.writeString(kOptions, QStringLiteral("Dir"), Settings.Dir);
    ini.writeInteger(kOptions, QStringLiteral("Port"), Settings.Port);
    ini.writeBool(kOptions, QStringLiteral("Passive"), Settings.Passive);
    ini.updateFile();
}

TPublisher::TPublisher(const QString &ProgramFolder)
    : m_folder(QDir(ProgramFolder).absolutePath())
{
}

// Shortens the FTP directory from the right until the rest ends in "torvane".
// "/www/torvane/common" becomes "/www/torvane", and a path that has no such part gives an empty
// string, which upload refuses. Only the ending is compared, with exact case, so "/www/mytorvane"
// matches too. Doubled and closing slashes disappear, while a leading one is kept.
QString TPublisher::PublicationRoot(const QString &Dir)
{
    QStringList parts = Dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString lead = Dir.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    while (!parts.isEmpty()) {
        const QString path = lead + parts.join(QLatin1Char('/'));
        if (path.endsWith(QLatin1String("torvane")))
            return path;
        parts.removeLast();
    }
    return {};
}

// Fills two lists in step: each item or add-file in the manifest gets one upload with the same
// name and sum. Base must end in '/', because the server folder is joined directly to it.
void TPublisher::Plan(const QString &Base, QList<TUpdateItem> &Items, QList<TPublishUpload> &Uploads) const
{
    Items.clear();
    Uploads.clear();
    const QDir folder(m_folder);

    // The reports are looked up on disk, sorted by name, so a new one is published without a
    // change here and the manifest's order stays the same between runs.
    QStringList reports;
    for (const QString &name :
         QDir(folder.filePath(QStringLiteral("report/reports"))).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        reports << QStringLiteral("report/reports/") + name;
    // A package may have several rows, as PELREPORT_FILE does; its item gets the files of all of
    // them. Rows are separate where the install folders differ.
    const QList<AddFileRow> addFiles = {
        {PELREPORT_FILE, {QStringLiteral("report/project.xml")}, QStringLiteral("{app}\\report\\")},
        {PELREPORT_FILE, reports, QStringLiteral("{app}\\report\\reports\\")},
        {MAIN_PROGRAM_FILE, {QStringLiteral("licence.rtf")}, QStringLiteral("{app}\\")},
        {QStringLiteral("help.so"),
         {QStringLiteral("help/index.xml"), QStringLiteral("help/index.htm"), QStringLiteral("help/index.bmp")},
         QStringLiteral("{app}\\help\\")},
    };

    // An unreadable file gets an empty sum. The plan still lists it, and upload then refuses it,
    // so it shows up among the failures and holds back the manifest.
    auto hashOf = [](const QString &path) {
        bool ok = false;
        const QByteArray data = readFile(path, &ok);
        return ok ? Sha256Hex(data) : QString();
    };
    // Adds one package and its add-files. A local "x/help.so" with the server folder "snapin" and
    // the install folder "{orig}\" is fetched from Base + "snapin/help.so.zlib" and installed as
    // "{orig}\help.so".
    auto addItem = [&](const QString &type, const QString &local, const QString &serverFolder,
                       const QString &installDir) {
        const QString path = folder.absoluteFilePath(local);
        const QString name = FileNamePart(local);
        TUpdateItem it;
        it.itemtype = type;
        it.name = name;
        it.version = GetFileVersionString(path);
        it.installpath = installDir + name;
        it.downloadpath = Base + serverFolder + QLatin1Char('/') + name + QStringLiteral(".zlib");
        it.sha256 = hashOf(path);
        Uploads << TPublishUpload{path, serverFolder, name + QStringLiteral(".zlib"), it.sha256};
        for (const AddFileRow &row : addFiles) {
            // Compared with the bare file name and exact case, so the package's own folder does
            // not matter.
            if (row.package != name)
                continue;
            for (const QString &addLocal : row.files) {
                const QString addPath = folder.absoluteFilePath(addLocal);
                const QString addName = FileNamePart(addLocal);
                TUpdateFile f;
                // Add-files of all packages share one server folder under their bare names, so
                // those names must be distinct.
                f.downloadpath = Base + QStringLiteral("addfiles/") + addName + QStringLiteral(".zlib");
                f.installpath = row.installDir + addName;
                f.sha256 = hashOf(addPath);
                it.file << f;
                Uploads << TPublishUpload{addPath, QStringLiteral("addfiles"), addName + QStringLiteral(".zlib"),
                                          f.sha256};
            }
        }
        Items << it;
    };

    for (const QString &file : {PELCOMMON_FILE, PELREPORT_FILE, MAIN_PROGRAM_FILE})
        addItem(QStringLiteral("common"), file, QStringLiteral("common"), QStringLiteral("{app}\\"));
    // Snap-ins and wizards return to the folder of the local item through {orig}; the other
    // packages go to the program folder.
    for (const QString &value : SectionValues(m_folder, QStringLiteral("Snapin")))
        addItem(QStringLiteral("snapin"), value, QStringLiteral("snapin"), QStringLiteral("{orig}\\"));
    for (const QString &value : SectionValues(m_folder, QStringLiteral("Wizard")))
        addItem(QStringLiteral("wizard"), value, QStringLiteral("wizard"), QStringLiteral("{orig}\\"));
    addItem(QStringLiteral("updater"), DB_UPDATE_PACKAGE_FILE, QStringLiteral("updater"), QStringLiteral("{app}\\"));

    // An empty server folder marks these two as belonging in the publication root and makes
    // Execute send them last. They have no sum because Execute passes their content from memory.
    Uploads << TPublishUpload{folder.filePath(MANIFEST_FILE), QString(), MANIFEST_FILE, QString()};
    Uploads << TPublishUpload{folder.filePath(SIGNATURE_FILE), QString(), SIGNATURE_FILE, QString()};
}

// Sends one entry, either the given Content or the local file after checking its sum. False on any
// failure; the caller records it and goes on.
bool TPublisher::upload(const TPublishUpload &Upload, const QString &Root, const QByteArray *Content)
{
    QByteArray data;
    if (Content) {
        data = *Content;
    } else {
        bool ok = false;
        data = readFile(Upload.localPath, &ok);
        // The file must still be the one the manifest describes.
        if (!ok || Upload.sha256.isEmpty() || Sha256Hex(data) != Upload.sha256)
            return false;
    }
    if (Root.isEmpty())
        return false;
    pel::HourGlass hourGlass;
    QString target = Root;
    if (!Upload.serverFolder.isEmpty()) {
        // The listing is taken from the current directory, so this has to be set to the root
        // before looking for or making the folder.
        m_ftp.SetDirectory(Root);
        QStringList names;
        if (!m_ftp.FTPListNames(names))
            return false;
        QString existing;
        // A folder that exists in another case, such as "Common" for "common", is reused instead
        // of making a second one.
        for (const QString &name : names)
            if (name.compare(Upload.serverFolder, Qt::CaseInsensitive) == 0)
                existing = name;
        if (existing.isEmpty()) {
            if (!m_ftp.FTPMakeDirectory(Upload.serverFolder))
                return false;
            existing = Upload.serverFolder;
        }
        target = Root + QLatin1Char('/') + existing;
    }
    m_ftp.SetDirectory(target);
    // Packing comes after the sum check, since the sums describe the unpacked bytes. An empty
    // result counts as failure.
    if (Upload.publishedName.endsWith(QLatin1String(".zlib"))) {
        data = ZlibCompress(data);
        if (data.isEmpty())
            return false;
    }
    // Everything goes in image mode, the manifest too: its bytes must stay those that were signed.
    return m_ftp.FTPStoreData(data, Upload.publishedName, ttBinary);
}

// Runs one publication from the options dialog to the final message. Everything that can stop it
// as a whole comes before the first upload; from there on single failures are collected instead.
void TPublisher::Execute()
{
    m_failures.clear();
    TPublishSettings settings = ReadPublishSettings(m_folder);
    // Without a handler, or when the dialog is cancelled, nothing is changed or sent.
    if (!ShowOptions || !ShowOptions(settings))
        return;

    const QString base = BaseAddress(m_folder);
    if (base.isEmpty()) {
        pel::MessageDlg(ERR_NO_BASE_ADDRESS, pel::MessageKind::Error, pel::Ok);
        return;
    }
    // Without the key nothing is worth uploading: installations refuse an unsigned manifest.
    QByteArray probe;
    QString keyError;
    // Signing a few throwaway bytes shows an unusable key now, before connecting and before the
    // settings are stored.
    if (settings.SigningKey.isEmpty() || !SignManifest(QByteArray("probe"), settings.SigningKey, probe, keyError)) {
        pel::MessageDlg(ERR_NO_SIGNING_KEY.arg(settings.SigningKey.isEmpty() ? QStringLiteral("nije naveden")
                                                                              : keyError),
                        pel::MessageKind::Error, pel::Ok);
        return;
    }

    // Reports busy for as long as it lives, so each return below also reports the end. It refers
    // to OnBusy itself, which must not be replaced meanwhile.
    struct Busy
    {
        const std::function<void(bool)> &f;
        explicit Busy(const std::function<void(bool)> &fn) : f(fn) { if (f) f(true); }
        ~Busy() { if (f) f(false); }
    } busy(OnBusy);

    m_ftp.FTPConfiguration(settings.Host + QLatin1Char(':') + QString::number(settings.Port), settings.User,
                           settings.Pass, settings.Passive, ttBinary, nullptr, settings.Dir);
    // The settings are stored only after they have led to a connection, so a mistyped host or
    // password does not overwrite working ones.
    if (!m_ftp.FTPConnect())
        return;

    try {
        WritePublishSettings(m_folder, settings);
    } catch (const pel::Error &e) {
        pel::MessageDlg(e.message(), pel::MessageKind::Error, pel::Ok);
        return;
    }

    QList<TUpdateItem> items;
    QList<TPublishUpload> uploads;
    Plan(base, items, uploads);
    // The same array is signed, written to disk and uploaded. Building the text a second time
    // could give bytes the signature does not cover.
    const QByteArray manifest = PublishedManifestText(items);
    QByteArray signature;
    QString error;
    if (!SignManifest(manifest, settings.SigningKey, signature, error)) {
        pel::MessageDlg(ERR_NO_SIGNING_KEY.arg(error), pel::MessageKind::Error, pel::Ok);
        return;
    }
    // Both files are written locally before any upload; if one cannot be written, the server's
    // files stay as they are.
    for (const auto &[name, content] : {std::pair{MANIFEST_FILE, manifest}, std::pair{SIGNATURE_FILE, signature}}) {
        const QString path = QDir(m_folder).filePath(name);
        QString reason;
        if (!pel::writeFileAtomically(path, content, &reason)) {
            pel::MessageDlg(ERR_WRITE_MANIFEST.arg(path, reason), pel::MessageKind::Error, pel::Ok);
            return;
        }
    }

    if (OnStatus)
        OnStatus(QString());
    if (OnProgress)
        OnProgress(0);
    if (OnStatus)
        OnStatus(STATUS_UPLOADING);
    // The maximum includes the manifest and its signature. Each entry advances the bar once,
    // whether it succeeds or fails, so it always ends full.
    if (OnProgressMax)
        OnProgressMax(int(uploads.size()));

    const QString root = PublicationRoot(settings.Dir);
    int done = 0;
    auto advance = [&] {
        if (OnProgress)
            OnProgress(++done);
        // Lets the window repaint between files while clicks and keys wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    for (const TPublishUpload &u : std::as_const(uploads)) {
        if (u.serverFolder.isEmpty())
            continue; // the manifest and its signature follow the files
        // A failed file does not end the loop, so one run names all the files that need attention.
        if (!QFileInfo(u.localPath).isFile() || !upload(u, root))
            m_failures << u.localPath;
        advance();
    }
    // Installations must never see a manifest whose files are not all in place.
    const bool publish = m_failures.isEmpty();
    for (const TPublishUpload &u : std::as_const(uploads)) {
        if (!u.serverFolder.isEmpty())
            continue;
        // If any file failed, neither the manifest nor the signature is sent and both join the
        // list of failures, leaving the server's earlier ones in place.
        const QByteArray &content = u.publishedName == MANIFEST_FILE ? manifest : signature;
        if (!publish || !upload(u, root, &content))
            m_failures << u.localPath;
        advance();
    }

    if (m_failures.isEmpty())
        pel::MessageDlg(MSG_UPLOADED, pel::MessageKind::Information, pel::Ok);
    else
        pel::MessageDlg(MSG_NOT_UPLOADED + QStringLiteral("\n\r") + m_failures.join(QStringLiteral("\n\r")),
                        pel::MessageKind::Warning, pel::Ok);
    if (OnStatus)
        OnStatus(QString());
}
