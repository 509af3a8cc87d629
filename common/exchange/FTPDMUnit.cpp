#include "exchange/FTPDMUnit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

#include "exchange/FTPPBAR.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

namespace {

const QString kConnectError = QStringLiteral("Greška pri povezivanju na server.");
const QString kDownloadError = QStringLiteral("Greška pri preuzimanju datoteke.");
const QString kUploadError = QStringLiteral("Greška pri prenosu datoteke.");
const QString kDeleteError = QStringLiteral("Greška pri brisanju datoteke.");
const QString kUnknownError = QStringLiteral("Nepoznata greška.");

void errorBox(const QString &text)
{
    // Pending paints first, so the box does not sit on a half-drawn window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    pel::MessageDlg(text, pel::MessageKind::Error, pel::Ok);
}

void globalCurlInit()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(done);
}

// A remote name goes into the URL of a command: control characters would end the command line.
bool saneRemoteName(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

// The libcurl handles of one data module: one multi handle whose connection cache keeps the
// control connection open between operations, and one easy handle reused for every operation.
struct TFTPDM::Curl
{
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    QByteArray url;
    QByteArray username;
    QByteArray password;
    QByteArray caFile;
    QByteArray quote;
    QByteArray typeCommand;
    curl_slist *postQuote = nullptr;
    curl_slist *preQuote = nullptr;
    curl_slist *quoteList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::function<bool(const char *, size_t)> sink; // received bytes; false stops the transfer
    QIODevice *source = nullptr;                      // bytes to send
    bool sawTlsAccepted = false;
    QByteArray lastReply;
    curl_off_t received = 0;
    curl_off_t sent = 0;

    Curl()
    {
        globalCurlInit();
        multi = curl_multi_init();
        easy = curl_easy_init();
    }
    ~Curl()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        for (curl_slist *list : {postQuote, preQuote, quoteList})
            if (list)
                curl_slist_free_all(list);
    }

    static size_t onWrite(char *data, size_t size, size_t count, void *self)
    {
        auto *c = static_cast<Curl *>(self);
        const size_t n = size * count;
        if (c->sink && !c->sink(data, n))
            return 0;
        c->received += curl_off_t(n);
        return n;
    }
    static size_t onRead(char *buffer, size_t size, size_t count, void *self)
    {
        auto *c = static_cast<Curl *>(self);
        if (!c->source)
            return 0;
        const qint64 n = c->source->read(buffer, qint64(size * count));
        if (n < 0)
            return CURL_READFUNC_ABORT;
        c->sent += n;
        return size_t(n);
    }
    static size_t onHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *c = static_cast<Curl *>(self);
        const size_t n = size * count;
        QByteArray line(data, qsizetype(n));
        line = line.trimmed();
        if (line.startsWith("234"))
            c->sawTlsAccepted = true;
        if (line.size() >= 3)
            c->lastReply = line;
        return n;
    }
};

TFTPDM::TFTPDM(QObject *owner)
    : QObject(owner), m_curl(std::make_unique<Curl>())
{
    setObjectName(QStringLiteral("FTPDM"));
    // A company server with a certificate of its own authority names that authority here.
    const pel::IniFile settings(pel::localSettingsPath());
    m_caFile = settings.readString(QStringLiteral("FTP"), QStringLiteral("CAFile")).trimmed();
    // Every transfer runs under the progress dialog.
    m_useProgressDialog = true;
}

TFTPDM::~TFTPDM() = default;

void TFTPDM::FTPConfiguration(const QString &Host, const QString &Username, const QString &Password, bool Passive,
                              TFTPTransferType TransferType, TOnNetworkActivity OnWork, const QString &Directory)
{
    if (m_connected)
        Disconnect();
    m_host = Host.trimmed();
    m_username = Username;
    m_password = Password;
    m_passive = Passive;
    m_transferType = TransferType;
    m_onWork = std::move(OnWork);
    m_directory = Directory;
    m_tlsRefused = false;
    m_listedNames.clear();
}

void TFTPDM::SetTimeouts(int connectSeconds, int stallSeconds)
{
    m_connectTimeout = qMax(1, connectSeconds);
    m_stallTimeout = qMax(1, stallSeconds);
}

void TFTPDM::Disconnect()
{
    // Dropping the handles closes the control connection they cache.
    resetHandle();
    m_connected = false;
    m_usesTls = false;
}

void TFTPDM::resetHandle()
{
    m_curl = std::make_unique<Curl>();
}

QString TFTPDM::DefaultDownloadFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share/torvane");
    return QDir(base).filePath(QStringLiteral("ftp"));
}

QString TFTPDM::LocalBaseName(const QString &remoteName)
{
    QString name = remoteName;
    // Servers on either system may send folders with either separator.
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    name = name.trimmed();
    for (const QChar ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return {};
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

bool TFTPDM::MatchesMask(const QString &Name, const QString &Mask)
{
    const QString mask = Mask.trimmed();
    if (mask.isEmpty() || mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    // DOS masks: "*" any run, "?" one character, everything else literal, letter case ignored
    // (files from Windows tills arrive as "X.XML" as often as "x.xml").
    QString pattern = QStringLiteral("^");
    for (const QChar ch : mask) {
        if (ch == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (ch == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(ch));
    }
    pattern += QLatin1Char('$');
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    return re.match(Name).hasMatch();
}

qint64 TFTPDM::GetLocalFileSize(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.exists() || !info.isFile())
        return -1;
    return info.size();
}

QByteArray TFTPDM::remoteNameBytes(const QString &name) const
{
    const auto it = m_listedNames.constFind(name);
    return it != m_listedNames.constEnd() ? it.value() : name.toUtf8();
}

QByteArray TFTPDM::remoteUrl(const QString &name) const
{
    QString host = m_host;
    // A bare IPv6 address needs brackets before its port can follow.
    if (host.count(QLatin1Char(':')) > 1 && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    // The host comes from the settings: it may name a server and a port, nothing that would
    // change what the URL means (credentials, a path, a query).
    static const QRegularExpression hostPattern(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9._-]+)(:[0-9]{1,5})?$"));
    if (!hostPattern.match(host).hasMatch())
        return {};
    QByteArray url = "ftp://" + host.toLatin1() + '/';
    // The walk: each non-empty part of the folder, in order, relative to the login folder.
    const QStringList parts = m_directory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        url += QUrl::toPercentEncoding(part) + '/';
    if (!name.isEmpty())
        url += remoteNameBytes(name).toPercentEncoding();
    return url;
}

void TFTPDM::prepare(bool forTransfer)
{
    Curl &c = *m_curl;
    CURL *e = c.easy;
    curl_easy_reset(e);
    c.sink = nullptr;
    c.source = nullptr;
    c.received = 0;
    c.sent = 0;
    c.errorBuffer[0] = 0;
    c.lastReply.clear();
    for (curl_slist **list : {&c.postQuote, &c.preQuote, &c.quoteList}) {
        if (*list) {
            curl_slist_free_all(*list);
            *list = nullptr;
        }
    }
    c.username = m_username.toUtf8();
    c.password = m_password.toUtf8();
    c.caFile = m_caFile.toLocal8Bit();

    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, c.errorBuffer);
    curl_easy_setopt(e, CURLOPT_USERNAME, c.username.constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, c.password.constData());
    // Explicit TLS whenever the server offers it, so the password does not cross the network in
    // clear; a server without TLS still works. The certificate is always verified. In active
    // mode only the control connection is protected: this libcurl cannot run TLS on a data
    // connection that the server opens towards it.
    long tls = CURLUSESSL_NONE;
    if (!m_tlsRefused)
        tls = m_passive ? long(CURLUSESSL_TRY) : long(CURLUSESSL_CONTROL);
    curl_easy_setopt(e, CURLOPT_USE_SSL, tls);
    curl_easy_setopt(e, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!c.caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, c.caFile.constData());
    if (m_passive) {
        curl_easy_setopt(e, CURLOPT_FTPPORT, nullptr);
        // The data connection goes to the host we know, whatever address the server names.
        curl_easy_setopt(e, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_FTPPORT, "-");
    }
    curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_connectTimeout + 10));
    curl_easy_setopt(e, CURLOPT_ACCEPTTIMEOUT_MS, long(m_connectTimeout) * 1000L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(m_stallTimeout));
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Curl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &c);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Curl::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &c);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &Curl::onRead);
    curl_easy_setopt(e, CURLOPT_READDATA, &c);
    if (forTransfer) {
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
        curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024L);
        // The transfer type is sent as a command of its own: in ASCII type the server converts
        // line ends as it should, while libcurl's own conversion would turn the CR LF of a
        // Windows file into CR CR LF on the way up. Setting it on every transfer keeps the
        // server's type right whatever the previous command left.
        c.typeCommand = m_transferType == ttASCII ? QByteArray("TYPE A") : QByteArray("TYPE I");
        c.preQuote = curl_slist_append(nullptr, c.typeCommand.constData());
        curl_easy_setopt(e, CURLOPT_PREQUOTE, c.preQuote);
        curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 0L);
        // The size was asked before, in binary mode; libcurl's own SIZE would be asked in the
        // transfer type and fail the whole download on servers that refuse it there.
        curl_easy_setopt(e, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        if (m_speedLimit > 0) {
            curl_easy_setopt(e, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t(m_speedLimit));
            curl_easy_setopt(e, CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t(m_speedLimit));
        }
    }
}

int TFTPDM::perform(bool withProgress)
{
    Curl &c = *m_curl;
    curl_easy_setopt(c.easy, CURLOPT_URL, c.url.constData());
    c.sawTlsAccepted = false;
    curl_multi_add_handle(c.multi, c.easy);

    CURLcode result = CURLE_OK;
    bool aborted = false;
    bool done = false;
    curl_off_t reported = 0;
    qint64 lastPump = QDateTime::currentMSecsSinceEpoch();
    int running = 1;
    while (!done) {
        if (curl_multi_perform(c.multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg *msg = curl_multi_info_read(c.multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c.easy) {
                result = msg->data.result;
                done = true;
            }
        }
        if (done || running == 0) {
            done = true;
            break;
        }
        curl_multi_poll(c.multi, nullptr, 0, 50, nullptr);

        if (withProgress) {
            const curl_off_t now = c.received + c.sent;
            if (now != reported || QDateTime::currentMSecsSinceEpoch() - lastPump >= 50) {
                lastPump = QDateTime::currentMSecsSinceEpoch();
                const qint64 step = qint64(now - reported);
                reported = now;
                if (!IdFTPWork(step)) {
                    aborted = true;
                    break;
                }
            }
        } else if (QDateTime::currentMSecsSinceEpoch() - lastPump >= 50) {
            // Keep the window painted while the hourglass shows; no clicks get through.
            lastPump = QDateTime::currentMSecsSinceEpoch();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (withProgress && !aborted) {
        const curl_off_t now = c.received + c.sent;
        if (now != reported)
            IdFTPWork(qint64(now - reported));
    }
    // Taking the handle out in the middle stops the transfer; libcurl drops that connection.
    curl_multi_remove_handle(c.multi, c.easy);
    if (aborted)
        result = CURLE_ABORTED_BY_CALLBACK;
    if (c.sawTlsAccepted)
        m_usesTls = true;
    return int(result);
}

bool TFTPDM::IdFTPWork(qint64 Count)
{
    if (TFTPProgressDialog *dialog = TFTPProgressDialog::current())
        return dialog->UpdateProgress(Count) != -1;
    if (m_onWork && Count > 0)
        m_onWork(Count);
    return true;
}

bool TFTPDM::FTPConnect()
{
    TFTPProgressDialog *dialog = TFTPProgressDialog::current();
    if (dialog)
        dialog->ShowStatus(QStringLiteral("Povezivanje na FTP server..."));

    int rc = CURLE_OK;
    {
        pel::HourGlass hourGlass;
        if (m_connected)
            Disconnect();
        m_usesTls = false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            prepare(false);
            m_curl->url = remoteUrl();
            curl_easy_setopt(m_curl->easy, CURLOPT_NOBODY, 1L);
            rc = perform(false);
            // A server without TLS in active mode: go on in plain FTP, as passive mode does.
            if (rc == CURLE_USE_SSL_FAILED && !m_passive && !m_tlsRefused) {
                m_tlsRefused = true;
                resetHandle();
                continue;
            }
            break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    bool ok = false;
    if (rc == CURLE_OK) {
        m_connected = true;
        ok = true;
    } else if (rc == CURLE_REMOTE_ACCESS_DENIED) {
        // Logged in, but a part of the folder could not be entered: a connection left in a
        // half-walked folder would put the next upload or delete in the wrong place. The user
        // hears of it like of any connection that did not come about, or the caller's action
        // would just silently do nothing.
        Disconnect();
        errorBox(kConnectError);
    } else {
        Disconnect();
        errorBox(kConnectError);
    }
    if (dialog)
        dialog->ShowStatus(QString());
    return ok;
}

bool TFTPDM::connectOnDemand()
{
    return m_connected || FTPConnect();
}

bool TFTPDM::FTPList(const QString &Mask, QStringList &Names)
{
    Names.clear();
    if (!connectOnDemand())
        return false;
    int rc = CURLE_OK;
    {
        pel::HourGlass hourGlass;
        prepare(false);
        QByteArray listing;
        m_curl->sink = [&listing](const char *data, size_t n) {
            listing.append(data, qsizetype(n));
            return listing.size() < 64 * 1024 * 1024;
        };
        m_curl->url = remoteUrl();
        curl_easy_setopt(m_curl->easy, CURLOPT_DIRLISTONLY, 1L);
        rc = perform(false);
        if (rc == CURLE_OK) {
            m_listedNames.clear();
            for (QByteArray raw : listing.split('\n')) {
                if (raw.endsWith('\r'))
                    raw.chop(1);
                if (raw.isEmpty() || raw == "." || raw == "..")
                    continue;
                // Names come as the server stores them: UTF-8 from most, windows-1250 from old
                // Windows servers.
                QStringDecoder utf8(QStringDecoder::Utf8);
                QString name = utf8(raw);
                if (utf8.hasError())
                    name = pel::fromCodePage(raw, 1250);
                if (!MatchesMask(name, Mask))
                    continue;
                m_listedNames.insert(name, raw);
                Names << name;
            }
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (rc != CURLE_OK) {
        errorBox(kDownloadError);
        return false;
    }
    return true;
}

bool TFTPDM::FTPDelete(const QString &FileName)
{
    const QByteArray raw = remoteNameBytes(FileName);
    if (!saneRemoteName(raw)) {
        errorBox(kDeleteError);
        return false;
    }
    if (!connectOnDemand())
        return false;
    int rc = CURLE_OK;
    {
        pel::HourGlass hourGlass;
        prepare(false);
        // The command runs after the walk, in the remote folder.
        m_curl->quote = "DELE " + raw;
        m_curl->postQuote = curl_slist_append(nullptr, m_curl->quote.constData());
        curl_easy_setopt(m_curl->easy, CURLOPT_POSTQUOTE, m_curl->postQuote);
        curl_easy_setopt(m_curl->easy, CURLOPT_NOBODY, 1L);
        m_curl->url = remoteUrl();
        rc = perform(false);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (rc != CURLE_OK) {
        errorBox(kDeleteError);
        return false;
    }
    m_listedNames.remove(FileName);
    return true;
}

TFTPDM::SizeResult TFTPDM::querySize(const QString &FileName, qint64 &Size)
{
    Size = -1;
    const QByteArray raw = remoteNameBytes(FileName);
    if (!saneRemoteName(raw))
        return SizeResult::Unknown;
    if (!connectOnDemand())
        return SizeResult::Failed;
    int rc = CURLE_OK;
    {
        pel::HourGlass hourGlass;
        // Asked in binary mode: many servers refuse SIZE in ASCII mode.
        prepare(false);
        m_curl->typeCommand = "TYPE I";
        m_curl->quoteList = curl_slist_append(nullptr, m_curl->typeCommand.constData());
        curl_easy_setopt(m_curl->easy, CURLOPT_QUOTE, m_curl->quoteList);
        curl_easy_setopt(m_curl->easy, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(m_curl->easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl->easy, CURLOPT_FILETIME, 0L);
        m_curl->url = remoteUrl(FileName);
        rc = perform(false);
        if (rc == CURLE_OK) {
            curl_off_t length = -1;
            curl_easy_getinfo(m_curl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            Size = qint64(length);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (rc == CURLE_OK)
        return Size >= 0 ? SizeResult::Known : SizeResult::Unknown;
    // The server would not tell (no such file, or SIZE refused): not a failure of the link.
    if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE || rc == CURLE_QUOTE_ERROR)
        return SizeResult::Unknown;
    return SizeResult::Failed;
}

bool TFTPDM::FTPFileSize(const QString &FileName, qint64 &Size)
{
    const bool wasConnected = m_connected;
    const SizeResult result = querySize(FileName, Size);
    if (result == SizeResult::Failed && (wasConnected || m_connected))
        errorBox(kUnknownError);
    return result == SizeResult::Known;
}

bool TFTPDM::FTPDownload(const QString &LocalFolder, const QString &FileName)
{
    m_success = false;
    const QString base = LocalBaseName(FileName);
    if (base.isEmpty() || !saneRemoteName(remoteNameBytes(FileName))) {
        errorBox(kDownloadError);
        return false;
    }
    m_localFolder = LocalFolder.isEmpty() ? DefaultDownloadFolder() : LocalFolder;
    // Nothing from a server lands beside the program's libraries, where a file of the right name
    // would be loaded as code.
    const QString programFolder = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    const QString target = QDir(m_localFolder).canonicalPath();
    if (!programFolder.isEmpty() && !target.isEmpty()
        && (target == programFolder || target.startsWith(programFolder + QLatin1Char('/'))))
        m_localFolder = DefaultDownloadFolder();
    m_fileName = FileName;
    m_localPath = QDir(m_localFolder).filePath(base);
    ProgressDialog(tdDownload);
    return m_success;
}

bool TFTPDM::FTPUpload(const QString &LocalFile)
{
    m_success = false;
    m_fileName = LocalFile;
    ProgressDialog(tdUpload);
    return m_success;
}

void TFTPDM::ProgressDialog(TFTPTransferDirection Direction)
{
    m_success = false;
    auto dialog = std::make_unique<TFTPProgressDialog>();
    TFTPProgressDialog::setCurrent(dialog.get());
    struct CurrentGuard
    {
        ~CurrentGuard() { TFTPProgressDialog::setCurrent(nullptr); }
    } guard;

    qint64 size = -1;
    m_expectedKnown = false;
    if (Direction == tdUpload) {
        dialog->setWork([this](QObject *sender) { PerformUpload(sender); });
        size = GetLocalFileSize(m_fileName);
    } else {
        dialog->setWork([this](QObject *sender) { PerformDownload(sender); });
        // A size the server cannot tell only costs the percentage: the bar then just runs.
        qint64 known = -1;
        switch (querySize(m_fileName, known)) {
        case SizeResult::Known:
            size = known;
            m_expectedKnown = true;
            break;
        case SizeResult::Unknown: size = 0; break;
        case SizeResult::Failed:
            if (m_connected)
                errorBox(kUnknownError);
            size = -1;
            break;
        }
    }
    m_expectedSize = size;
    if (size < 0)
        return;
    dialog->SetMax(size);
    if (m_useProgressDialog)
        dialog->exec();
    else
        dialog->StartBuild();
    const QString error = dialog->errorText();
    if (!error.isEmpty())
        throw pel::Error(error);
}

void TFTPDM::runTransfer(const QString &Status, const QString &Failure, const std::function<bool()> &Transfer)
{
    m_success = false;
    if (!connectOnDemand())
        return;
    TFTPProgressDialog *dialog = TFTPProgressDialog::current();
    if (dialog)
        dialog->ShowStatus(Status);

    bool done = false;
    {
        pel::HourGlass hourGlass;
        done = Transfer();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (done) {
        m_success = true;
    } else {
        errorBox(Failure);
    }
    if (dialog)
        dialog->ShowStatus(QString());
}

void TFTPDM::PerformUpload(QObject *Sender)
{
    Q_UNUSED(Sender);
    runTransfer(QStringLiteral("Prenošenje datoteke..."), kUploadError, [this] {
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString remote = QFileInfo(m_fileName).fileName();
        prepare(true);
        m_curl->source = &file;
        curl_easy_setopt(m_curl->easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl->easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        m_listedNames.remove(remote);
        m_curl->url = remoteUrl(remote);
        const int rc = perform(true);
        m_curl->source = nullptr;
        return rc == CURLE_OK;
    });
}

void TFTPDM::PerformDownload(QObject *Sender)
{
    Q_UNUSED(Sender);
    runTransfer(QStringLiteral("Preuzimanje datoteke..."), kDownloadError, [this] {
        // The earlier local file stays until the new one is complete: the bytes go to a temporary
        // file beside it that replaces it only at the end.
        QDir().mkpath(m_localFolder);
        QSaveFile file(m_localPath);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        prepare(true);
        qint64 received = 0;
        m_curl->sink = [&file, &received](const char *data, size_t n) {
            received += qint64(n);
            return file.write(data, qint64(n)) == qint64(n);
        };
        m_curl->url = remoteUrl(m_fileName);
        const int rc = perform(true);
        m_curl->sink = nullptr;
        // A server may end the data connection early and still answer "226": the size it told
        // before is the check. In ASCII type the server may turn LF into CR LF, so the file can
        // only come out longer there, never shorter.
        const bool complete = !m_expectedKnown
                              || (m_transferType == ttASCII ? received >= m_expectedSize : received == m_expectedSize);
        if (rc != CURLE_OK || !complete) {
            file.cancelWriting();
            return false;
        }
        return pel::commitSaveFile(file);
    });
}

void TFTPDM::SetDirectory(const QString &Directory)
{
    // libcurl walks to the folder of each command on the cached connection.
    m_directory = Directory;
    m_listedNames.clear();
}

bool TFTPDM::connectQuietly()
{
    if (m_connected)
        return true;
    pel::HourGlass hourGlass;
    int rc = CURLE_OK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        prepare(false);
        m_curl->url = remoteUrl();
        curl_easy_setopt(m_curl->easy, CURLOPT_NOBODY, 1L);
        rc = perform(false);
        if (rc == CURLE_USE_SSL_FAILED && !m_passive && !m_tlsRefused) {
            m_tlsRefused = true;
            resetHandle();
            continue;
        }
        break;
    }
    if (rc != CURLE_OK) {
        Disconnect();
        return false;
    }
    m_connected = true;
    return true;
}

bool TFTPDM::FTPListNames(QStringList &Names)
{
    Names.clear();
    if (!connectQuietly())
        return false;
    pel::HourGlass hourGlass;
    prepare(false);
    QByteArray listing;
    m_curl->sink = [&listing](const char *data, size_t n) {
        listing.append(data, qsizetype(n));
        return listing.size() < 64 * 1024 * 1024;
    };
    m_curl->url = remoteUrl();
    curl_easy_setopt(m_curl->easy, CURLOPT_DIRLISTONLY, 1L);
    const int rc = perform(false);
    m_curl->sink = nullptr;
    if (rc != CURLE_OK)
        return false;
    for (QByteArray raw : listing.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Some servers list with the folder in front.
        const qsizetype slash = raw.lastIndexOf('/');
        if (slash >= 0)
            raw = raw.mid(slash + 1);
        if (raw.isEmpty() || raw == "." || raw == "..")
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString name = utf8(raw);
        if (utf8.hasError())
            name = pel::fromCodePage(raw, 1250);
        m_listedNames.insert(name, raw);
        Names << name;
    }
    return true;
}

bool TFTPDM::FTPMakeDirectory(const QString &Name)
{
    const QByteArray raw = remoteNameBytes(Name);
    if (!saneRemoteName(raw) || raw.contains('/') || !connectQuietly())
        return false;
    pel::HourGlass hourGlass;
    prepare(false);
    m_curl->quote = "MKD " + raw;
    m_curl->postQuote = curl_slist_append(nullptr, m_curl->quote.constData());
    curl_easy_setopt(m_curl->easy, CURLOPT_POSTQUOTE, m_curl->postQuote);
    curl_easy_setopt(m_curl->easy, CURLOPT_NOBODY, 1L);
    m_curl->url = remoteUrl();
    return perform(false) == CURLE_OK;
}

bool TFTPDM::FTPStoreData(const QByteArray &Content, const QString &RemoteName, TFTPTransferType Type)
{
    const QByteArray raw = RemoteName.toUtf8();
    if (!saneRemoteName(raw) || raw.contains('/') || !connectQuietly())
        return false;
    pel::HourGlass hourGlass;
    const TFTPTransferType previous = m_transferType;
    m_transferType = Type;
    prepare(true);
    m_transferType = previous;
    QBuffer buffer;
    buffer.setData(Content);
    buffer.open(QIODevice::ReadOnly);
    m_curl->source = &buffer;
    curl_easy_setopt(m_curl->easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl->easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(Content.size()));
    m_listedNames.remove(RemoteName);
    m_curl->url = remoteUrl(RemoteName);
    const int rc = perform(false);
    m_curl->source = nullptr;
    return rc == CURLE_OK;
}
