/*
 * Downloads an http or https address into a byte array with libcurl, blocking the caller until it
 * ends. Get sets up a fresh curl handle for each request from the stored proxy, time-outs and size
 * limit, so setters act on the next call. While curl runs, onWrite collects the body and
 * onProgress keeps the window painting, both working on a Transfer that lives on Get's stack.
 */
#include "HttpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <curl/curl.h>

#include "core/PelUtils.h"
#include "platform/Dialogs.h"

namespace {

struct Transfer
{
    QByteArray *body = nullptr;
    qint64 limit = 0;
    bool tooLarge = false;
    QElapsedTimer pump;
};

// Any return value other than the block's size makes curl abort, so 0 ends the transfer and
// tooLarge lets Get name the cause. A body of exactly the limit still passes.
size_t onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<Transfer *>(self);
    const size_t n = size * count;
    if (t->body->size() + qint64(n) > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    t->body->append(data, qsizetype(n));
    return n;
}

int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // The window keeps painting while the hourglass shows; clicks wait.
    auto *t = static_cast<Transfer *>(self);
    // Curl calls this very often; events are handled at most about 20 times a second.
    if (t->pump.elapsed() >= 50) {
        t->pump.restart();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return 0;
}

void globalCurlInit()
{
    // A function-local static is initialised once, even with several threads, so further clients
    // do not repeat the global set-up.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

THttpClient::THttpClient()
{
    globalCurlInit();
}

void THttpClient::UseSystemProxy()
{
    QString host;
    int port = 0;
    GetProxyServer(QStringLiteral("http"), host, port);
    SetProxy(host, port);
}

void THttpClient::SetProxy(const QString &Host, int Port)
{
    // "proxy" with 8080 becomes "proxy:8080". If either part is missing the text is empty, which
    // tells curl to use no proxy.
    m_proxy = (!Host.isEmpty() && Port != 0) ? Host + QLatin1Char(':') + QString::number(Port) : QString();
}

void THttpClient::SetTimeouts(int connectSeconds, int stallSeconds)
{
    // At least one second: curl takes 0 as its own default for connecting and as no stall check at
    // all.
    m_connectTimeout = qMax(1, connectSeconds);
    m_stallTimeout = qMax(1, stallSeconds);
}

bool THttpClient::Get(const QString &Url, QByteArray &Body, QString &Error)
{
    Body.clear();
    Error.clear();
    pel::HourGlass hourGlass;
    CURL *e = curl_easy_init();
    if (!e) {
        Error = QStringLiteral("curl");
        return false;
    }
    Transfer t;
    t.body = &Body;
    t.limit = m_sizeLimit;
    t.pump.start();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = Url.toUtf8();
    const QByteArray proxy = m_proxy.toUtf8();
    curl_slist *headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Turns a status of 400 or above into an error; otherwise the server's error page would be
    // returned as the body.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_USERAGENT, UserAgent().constData());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    // Gives up when less than 1 byte per second arrives for the whole stall time. There is no
    // limit on the total time, so a slow but moving download can finish.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(m_stallTimeout));
    // No proxy unless the settings name one; the environment's own is read by GetProxyServer.
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.constData());
    QByteArray noProxy = qgetenv("no_proxy");
    if (noProxy.isEmpty())
        noProxy = qgetenv("NO_PROXY");
    noProxy += noProxy.isEmpty() ? "localhost,127.0.0.1,::1" : ",localhost,127.0.0.1,::1";
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.constData());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // Curl calls the progress function only when this is switched to 0.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = curl_easy_perform(e);
    // Curl does not copy the header list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(e);
    if (rc == CURLE_OK)
        return true;
    // Whatever arrived before the failure is dropped, so callers do not get part of a file.
    Body.clear();
    Error = t.tooLarge ? QStringLiteral("datoteka je prevelika")
                       : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    return false;
}
