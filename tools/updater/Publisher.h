#pragma once
// Publishing a new version from a build installation (the work behind "Upload"): writes and
// signs the published manifest of the installation's files, compresses every file and uploads
// files and manifest over FTP into the folders every other installation downloads them from.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "UpdaterDM.h"
#include "exchange/FTPDMUnit.h"

// The FTP account of publishing (section Options of torvaneupd.ini) and the signing key.
struct TPublishSettings
{
    QString Host;
    QString User = QStringLiteral("vendrel");
    QString Pass;
    QString Dir = QStringLiteral("/www/torvane");
    int Port = 21;
    bool Passive = true;
    // The publisher's private key (PEM) that signs the manifest; named in the settings only.
    QString SigningKey;
};

// torvaneupd.ini of the installation in Folder.
QString PublishSettingsPath(const QString &Folder);
// Reads the settings; the host defaults to the installation's update server (section Updater,
// key FTPHost of torvane.ini). Pass comes back in clear.
TPublishSettings ReadPublishSettings(const QString &Folder);
// Writes the six FTP settings; the password only in its protected form. Throws pel::Error.
void WritePublishSettings(const QString &Folder, const TPublishSettings &Settings);

// One file to upload.
struct TPublishUpload
{
    QString localPath;     // absolute
    QString serverFolder;  // "common", "snapin", "wizard", "updater", "addfiles"; empty: the root
    QString publishedName; // the name on the server
    QString sha256;        // of the local file as the manifest names it; empty when it is missing
};

class TPublisher
{
public:
    explicit TPublisher(const QString &ProgramFolder);

    // Shows the FTP options dialog; true when confirmed (Settings then hold the edited values).
    std::function<bool(TPublishSettings &)> ShowOptions;
    std::function<void(const QString &)> OnStatus;
    std::function<void(bool)> OnBusy; // the progress bar shows while publishing is connected
    std::function<void(int)> OnProgressMax;
    std::function<void(int)> OnProgress;

    void Execute();

    // The published manifest's items and the uploads, in order (the manifest and its signature
    // last), for the update base address Base.
    void Plan(const QString &Base, QList<TUpdateItem> &Items, QList<TPublishUpload> &Uploads) const;
    // The root of the publication: Dir, or the nearest folder above it whose path ends with
    // "torvane"; empty when there is none.
    static QString PublicationRoot(const QString &Dir);

    TFTPDM &FTP() { return m_ftp; }
    const QStringList &Failures() const { return m_failures; }

private:
    bool upload(const TPublishUpload &Upload, const QString &Root, const QByteArray *Content = nullptr);

    QString m_folder;
    TFTPDM m_ftp;
    QStringList m_failures;
};
