#pragma once
// The suite's one FTP service: a data module that holds the account, connects on demand, walks
// into the remote folder and moves single files under a modal progress dialog with Cancel.
// Everything runs on the user-interface thread; the transfer loop keeps the window alive.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "pelcommon_export.h"

class QObject;

enum TFTPTransferType { ttBinary, ttASCII };
enum TFTPTransferDirection { tdUpload, tdDownload };

// Optional observer of a transfer's progress (bytes of this step), used when no progress dialog
// is current.
using TOnNetworkActivity = std::function<void(qint64 BytesTransfered)>;

class PELCOMMON_EXPORT TFTPDM : public QObject
{
    Q_OBJECT

public:
    explicit TFTPDM(QObject *owner = nullptr);
    ~TFTPDM() override;

    // Drops an open connection and keeps the account, the mode and the remote folder.
    // Host may carry a port ("ftp.example.com:2121").
    void FTPConfiguration(const QString &Host, const QString &Username, const QString &Password, bool Passive,
                          TFTPTransferType TransferType, TOnNetworkActivity OnWork, const QString &Directory);
    // Logs in and walks into the remote folder; a folder that cannot be entered drops the
    // connection again and is reported, so nothing later lands in a half-walked folder.
    bool FTPConnect();
    // Lets the user pick one of the remote names that match Mask; true with FileName set.
    // Defined with the browse dialog (FTPDialogUnit.cpp): the transfer code shows no windows.
    bool FTPBrowse(QString &FileName, const QString &Mask);
    // The remote names of the folder that match Mask; false (and the download error shown) when
    // the server would not list them.
    bool FTPList(const QString &Mask, QStringList &Names);
    bool FTPDelete(const QString &FileName);
    // Size of a remote file, asked in binary mode; false when the server cannot tell.
    bool FTPFileSize(const QString &FileName, qint64 &Size);
    // Fetches the remote FileName into LocalFolder under its base name. An empty LocalFolder, or
    // the program's folder, means DefaultDownloadFolder(); LocalFileName() tells the path. The
    // earlier local file is replaced only by a complete download: when the server told the size,
    // a download that brings other than that many bytes fails.
    bool FTPDownload(const QString &LocalFolder, const QString &FileName);
    // Sends LocalFile into the remote folder under its own name.
    bool FTPUpload(const QString &LocalFile);
    // Size in bytes of a local file; -1 when it does not exist.
    static qint64 GetLocalFileSize(const QString &FileName);

    // Quiet operations for callers that report failures themselves (publishing lists the files
    // that did not go up): no dialog, no message box, false on any failure. They connect on
    // demand, also without a message.
    // Moves to another remote folder ('/'-separated) and keeps the connection.
    void SetDirectory(const QString &Directory);
    QString Directory() const { return m_directory; }
    // The names in the remote folder.
    bool FTPListNames(QStringList &Names);
    // Makes a folder in the remote folder.
    bool FTPMakeDirectory(const QString &Name);
    // Stores Content in the remote folder under RemoteName, replacing a file of that name.
    bool FTPStoreData(const QByteArray &Content, const QString &RemoteName, TFTPTransferType Type);

    // Runs the prepared transfer under the progress dialog.
    void ProgressDialog(TFTPTransferDirection Direction);
    // The transfers themselves (the dialog's work routines); they set the success flag.
    void PerformDownload(QObject *Sender);
    void PerformUpload(QObject *Sender);
    // Progress of the running transfer; false when the user asked to cancel.
    bool IdFTPWork(qint64 Count);

    bool Connected() const { return m_connected; }
    void Disconnect();
    // Whether the last connection runs under TLS (explicit FTPS).
    bool UsesTLS() const { return m_usesTls; }
    // The full local path of the last download.
    QString LocalFileName() const { return m_localPath; }

    // Trust anchors for servers with their own certificate authority (default: the key CAFile of
    // the section FTP of the settings file, else the system's).
    void SetCAFile(const QString &path) { m_caFile = path; }
    // Seconds to wait for a connection and for a stalled transfer.
    void SetTimeouts(int connectSeconds, int stallSeconds);
    // Caps a transfer at this many bytes a second (0: no cap), to leave a slow line usable.
    void SetSpeedLimit(qint64 bytesPerSecond) { m_speedLimit = bytesPerSecond; }

    // Where downloads go when the caller names no folder: the per-user data folder, never the
    // program's folder.
    static QString DefaultDownloadFolder();
    // A name received from a server reduced to a plain local file name (no folders, no "..");
    // empty when nothing usable is left.
    static QString LocalBaseName(const QString &remoteName);
    // Whether Name matches a DOS-style mask ("*.xml", "a?.txt"; "*.*" matches everything).
    static bool MatchesMask(const QString &Name, const QString &Mask);

private:
    struct Curl;
    enum class SizeResult { Known, Unknown, Failed };

    bool connectOnDemand();
    bool connectQuietly();
    // The frame of an upload or a download: connects on demand, shows Status while Transfer runs
    // under the hour glass, and shows Failure when it returns false.
    void runTransfer(const QString &Status, const QString &Failure, const std::function<bool()> &Transfer);
    SizeResult querySize(const QString &FileName, qint64 &Size);
    QByteArray remoteUrl(const QString &name = {}) const;
    QByteArray remoteNameBytes(const QString &name) const;
    void resetHandle();
    void prepare(bool forTransfer);
    int perform(bool withProgress);

    std::unique_ptr<Curl> m_curl;
    QString m_host;
    QString m_username;
    QString m_password;
    bool m_passive = true;
    TFTPTransferType m_transferType = ttBinary;
    TOnNetworkActivity m_onWork;
    QString m_directory;
    QString m_caFile;
    int m_connectTimeout = 20;
    int m_stallTimeout = 60;
    qint64 m_speedLimit = 0;

    bool m_connected = false;
    bool m_usesTls = false;
    bool m_tlsRefused = false;
    bool m_success = false;
    bool m_useProgressDialog = false;
    QString m_fileName;   // upload: the local path; download: the remote name
    QString m_localFolder;
    QString m_localPath;
    qint64 m_expectedSize = -1;
    bool m_expectedKnown = false; // the server told the size of the file being downloaded
    QHash<QString, QByteArray> m_listedNames; // names as shown -> the server's own bytes
};
