/*
 * Puts one downloaded file in its place in the installation. Install asks the prompt, has
 * ResolveTarget turn the manifest's path into a real one, fetches the body through the shared
 * THttpClient, unpacks and hashes it, and hands the bytes to WriteAtomically. Each step returns
 * early on failure with its reason in Error, so the target is touched only after all checks have
 * passed.
 */
#include "FileInstaller.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include "HttpClient.h"
#include "UpdatePackaging.h"
#include "UpdaterDM.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"

namespace {

// The separator is added before comparing, so "/opt/app2/x" does not count as inside "/opt/app".
// The folder itself is not inside itself either.
bool inside(const QString &path, const QString &folder)
{
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

TFileInstaller::TFileInstaller(const QString &ProgramFolder, THttpClient &Http)
    : m_programFolder(ProgramFolder), m_http(Http)
{
}

bool TFileInstaller::ResolveTarget(const QString &InstallPath, const QString &ProgramFolder, const QString &OrigFolder,
                                   QString &Target, QString &Error)
{
    const QString app = QDir::cleanPath(QDir(ProgramFolder).absolutePath());
    // A relative folder is taken from the program folder, an absolute one stays as it is.
    QString orig = OrigFolder.isEmpty() ? app : QDir::cleanPath(QDir(app).absoluteFilePath(OrigFolder));
    QString path = InstallPath;
    path.replace(QLatin1String("{app}"), app);
    path.replace(QLatin1String("{orig}"), orig);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A closing '/' has to be refused before cleanPath, which would strip it and make
    // "{app}\report\" look like a file named "report".
    if (!QDir::isAbsolutePath(path) || path.endsWith(QLatin1Char('/'))) {
        Error = QStringLiteral("neispravna putanja \"%1\"").arg(InstallPath);
        return false;
    }
    path = QDir::cleanPath(path);
    if (!inside(path, app)) {
        Error = QStringLiteral("putanja \"%1\" je van instalacije").arg(InstallPath);
        return false;
    }
    // The folder as the system resolves it, links included, must still be the installation's.
    const QString folder = QFileInfo(path).absolutePath();
    const QString realFolder = QDir(folder).canonicalPath();
    const QString realApp = QDir(app).canonicalPath();
    // canonicalPath is empty for a folder that does not exist, so this comes before the
    // comparison.
    if (realFolder.isEmpty()) {
        Error = QStringLiteral("direktorijum \"%1\" ne postoji").arg(folder);
        return false;
    }
    if (realFolder != realApp && !inside(realFolder, realApp)) {
        Error = QStringLiteral("putanja \"%1\" je van instalacije").arg(InstallPath);
        return false;
    }
    // The check above covers the parent folder only; a link as the last part of the path is caught
    // here.
    const QFileInfo target(path);
    if (target.isSymLink() || target.isDir()) {
        Error = QStringLiteral("\"%1\" nije obična datoteka").arg(path);
        return false;
    }
    Target = path;
    return true;
}

bool TFileInstaller::WriteAtomically(const QString &Target, const QByteArray &Content, QString &Error)
{
    const QFileInfo info(Target);
    if (!info.absoluteDir().exists()) {
        Error = QStringLiteral("direktorijum \"%1\" ne postoji").arg(info.absolutePath());
        return false;
    }
    mode_t mode = 0644;
    // An existing target hands on its permission bits. A new file gets 0755 if it starts with the
    // ELF mark, otherwise 0644.
    struct stat st = {};
    if (::stat(QFile::encodeName(Target).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    else if (Content.startsWith("\x7f" "ELF"))
        mode = 0755;
    // The mode is set on the temporary file before the commit, so the new content appears under
    // its final name with its permissions in place.
    QSaveFile file(Target);
    if (!file.open(QIODevice::WriteOnly)) {
        Error = file.errorString();
        return false;
    }
    ::fchmod(file.handle(), mode);
    if (file.write(Content) != Content.size()) {
        Error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // A program file cut short by a full disk must never replace the working one.
    return pel::commitSaveFile(file, &Error);
}

TInstallResult TFileInstaller::Install(const TInstallRequest &Request, QString &Error)
{
    Error.clear();
    if (!Request.prompt.isEmpty()
        && pel::MessageDlg(DecodeHtmlCharacters(Request.prompt), pel::MessageKind::Warning, pel::YesNo) != pel::mrYes)
        return TInstallResult::Skipped;

    // Where it goes is settled before anything is fetched.
    QString target;
    if (!ResolveTarget(Request.installpath, m_programFolder, Request.origFolder, target, Error))
        return TInstallResult::Failed;
    // SHA-256 is 32 bytes, hence 64 hex digits. Blanks and capitals are evened out because the
    // sums are compared as text.
    const QString expected = Request.sha256.trimmed().toLower();
    if (expected.size() != 64) {
        Error = QStringLiteral("spisak verzija ne navodi kontrolni zbir datoteke");
        return TInstallResult::Failed;
    }

    QByteArray body;
    if (!m_http.Get(Request.downloadpath, body, Error))
        return TInstallResult::Failed;
    // The extension is compared exactly: ".ZLIB" is taken as the file itself.
    if (Request.downloadpath.endsWith(QLatin1String(".zlib"))) {
        QByteArray inflated;
        if (!ZlibDecompress(body, inflated)) {
            Error = QStringLiteral("oštećen zlib zapis");
            return TInstallResult::Failed;
        }
        body = inflated;
    }
    // The sum is taken after unpacking, as the publisher takes it before packing.
    if (Sha256Hex(body) != expected) {
        Error = QStringLiteral("kontrolni zbir ne odgovara potpisanom spisku verzija");
        return TInstallResult::Failed;
    }
    return WriteAtomically(target, body, Error) ? TInstallResult::Installed : TInstallResult::Failed;
}
