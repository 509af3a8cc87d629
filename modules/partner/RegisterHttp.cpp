/*
 * Fetches pages from the hosts named in the settings and returns them as text. Get checks the
 * address with AllowedAddress, and Fetch then makes one transfer that ends in either a page or a
 * redirect target, which Get checks again before the next hop. The URL builders put a configured
 * host before a path, and Follow applies the same check to links a caller found in a page. The
 * wait callback is polled during transfers and pauses, and its true answer surfaces as EAbort,
 * while failed transfers and refused addresses surface as pel::Error.
 */
#include "RegisterHttp.h"

#include <QElapsedTimer>
#include <QThread>

#include <curl/curl.h>

#include <memory>

#include "platform/Connection.h"
#include "core/CustomDMUnit.h"
#include "core/PelUtils.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"

#include "PartnerResourceStrings.h"

namespace partner {

namespace {

const QString kSection = QStringLiteral("OnlineRegisters");
// 16,777,216 bytes, counted after libcurl has undone any content encoding, since onWrite receives
// the decoded data.
constexpr qint64 kPageLimit = qint64(16) * 1024 * 1024;
constexpr int kMaxRedirects = 5;
constexpr int kWaitStepMs = 50;
const char kUserAgent[] = "Mozilla/3.0 (compatible; Vendrel Torvane a)";

// The local static runs the initialisation once per process, even when several threads construct
// clients at the same time.
void globalCurlInit()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(done);
}

struct Transfer
{
    QByteArray body;
    bool tooLarge = false;
};

size_t onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<Transfer *>(self);
    const size_t n = size * count;
    // A body of exactly the limit passes. With 16,777,000 bytes stored, a chunk of 300 would make
    // 16,777,300, so it is dropped whole; returning 0 instead of 300 makes libcurl end the
    // transfer with a write error.
    if (t->body.size() + qint64(n) > kPageLimit) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, qsizetype(n));
    return n;
}

[[noreturn]] void connectionFailed()
{
    throw pel::Error(QString::fromUtf8(REGISTER_CONNECT_ERR));
}

[[noreturn]] void refused(const QString &address)
{
    throw pel::Error(QString::fromUtf8(REGISTER_CONNECT_ERR) + QStringLiteral("\n\r") +
                     pel::Format(QString::fromUtf8(REGISTER_ADDRESS_REFUSED_ERR), {address}));
}

// A page's text: UTF-8 unless the server names one of the Windows code pages.
QString pageText(const QByteArray &body, const QByteArray &contentType)
{
    // Lower-casing lets "text/html; charset=Windows-1250" match. Only the HTTP header is
    // consulted, not a charset declared inside the page.
    const QByteArray type = contentType.toLower();
    if (type.contains("windows-1250") || type.contains("cp1250"))
        return pel::fromCodePage(body, 1250);
    if (type.contains("windows-1251") || type.contains("cp1251"))
        return pel::fromCodePage(body, 1251);
    return QString::fromUtf8(body);
}

// Compares case-sensitively, so the scheme must already be lower case, as RegisterBase leaves it.
int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

struct CurlDeleter
{
    void operator()(CURL *e) const { curl_easy_cleanup(e); }
};
struct MultiDeleter
{
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};
struct SlistDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

// Each member's initial value serves as the fallback for its key. BlockadeDelay is not read here
// and keeps its initial value.
TRegisterSettings TRegisterSettings::Read(const QString &SettingsFile)
{
    TRegisterSettings s;
    const pel::IniFile ini(SettingsFile);
    s.RelayHost = ini.readString(kSection, QStringLiteral("RelayHost"), s.RelayHost).trimmed();
    s.AgencyHost = ini.readString(kSection, QStringLiteral("AgencyHost"), s.AgencyHost).trimmed();
    s.NationalBankHost = ini.readString(kSection, QStringLiteral("NationalBankHost"), s.NationalBankHost).trimmed();
    // A 0 becomes 1 and 500 becomes 300. The lower bound matters because libcurl takes 0 as its
    // own default here, and as no limit at all for the overall time-out below.
    s.ConnectTimeout = qBound(1, ini.readInteger(kSection, QStringLiteral("ConnectTimeout"), s.ConnectTimeout), 300);
    s.Timeout = qBound(1, ini.readInteger(kSection, QStringLiteral("Timeout"), s.Timeout), 3600);
    s.CAFile = ini.readString(kSection, QStringLiteral("CAFile")).trimmed();
    ParseProxyList(SystemProxyList(SettingsFile), QStringLiteral("http"), s.ProxyHost, s.ProxyPort);
    return s;
}

QUrl RegisterBase(const QString &Setting)
{
    QString text = Setting.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return {};
    url.setScheme(scheme);
    // Drops a lone "/", so that appending "/page" in onHost doesn't double the slash.
    url.setPath(QString());
    return url;
}

QString UrlValue(const QString &Value)
{
    // Works on the UTF-8 bytes and yields plain ASCII: "A&B" becomes "A%26B", so the ampersand
    // can't start a new query parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(Value));
}

TRegisterHttp::TRegisterHttp(TRegisterSettings Settings, WaitCallback Wait)
    : m_settings(std::move(Settings))
    , m_wait(std::move(Wait))
{
    globalCurlInit();
}

namespace {

// An unset and a malformed setting both arrive as an invalid base, and the error names the key to
// correct. The path must start with "/", because the base ends right after the host or port.
QString onHost(const QString &setting, const char *key, const QString &pathAndQuery)
{
    const QUrl base = RegisterBase(setting);
    if (!base.isValid())
        throw pel::Error(pel::Format(QString::fromUtf8(REGISTER_HOST_MISSING_ERR), {QString::fromLatin1(key)}));
    return base.toString(QUrl::FullyEncoded) + pathAndQuery;
}

} // namespace

QString TRegisterHttp::RelayUrl(const QString &PathAndQuery) const
{
    return onHost(m_settings.RelayHost, "RelayHost", PathAndQuery);
}

QString TRegisterHttp::AgencyUrl(const QString &PathAndQuery) const
{
    return onHost(m_settings.AgencyHost, "AgencyHost", PathAndQuery);
}

QString TRegisterHttp::BankUrl(const QString &PathAndQuery) const
{
    return onHost(m_settings.NationalBankHost, "NationalBankHost", PathAndQuery);
}

QString TRegisterHttp::AllowedAddress(const QString &Link, const QString &From) const
{
    const QString link = Link.trimmed();
    if (link.isEmpty())
        return {};
    QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    if (url.isRelative() && !From.isEmpty())
        url = QUrl(From, QUrl::TolerantMode).resolved(url);
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    for (const QString &setting : {m_settings.RelayHost, m_settings.AgencyHost, m_settings.NationalBankHost}) {
        const QUrl base = RegisterBase(setting);
        if (!base.isValid() || base.host().compare(url.host(), Qt::CaseInsensitive) != 0)
            continue;
        // An explicit port must be the configured one; without one the link means the host's
        // service, which is reached the way the settings say.
        if (url.port() != -1 && url.port() != base.port(defaultPort(base.scheme())))
            continue;
        url.setScheme(base.scheme());
        url.setHost(base.host());
        url.setPort(base.port());
        url.setUserInfo(QString());
        url.setFragment(QString());
        return url.toString(QUrl::FullyEncoded);
    }
    return {};
}

QString TRegisterHttp::Follow(const QString &Link, const QString &From) const
{
    if (Link.trimmed().isEmpty())
        connectionFailed();
    const QString address = AllowedAddress(Link, From);
    if (address.isEmpty())
        refused(Link);
    return address;
}

QString TRegisterHttp::Get(const QString &Url)
{
    QString current = AllowedAddress(Url);
    if (current.isEmpty())
        refused(Url);
    for (int hop = 0;; ++hop) {
        QString redirect;
        const QString page = Fetch(current, redirect);
        if (redirect.isEmpty())
            return page;
        // hop counts the redirects already followed: hops 0 to 5 allow six requests, and a
        // redirect in the sixth answer is an error.
        if (hop == kMaxRedirects)
            connectionFailed();
        const QString next = AllowedAddress(redirect, current);
        if (next.isEmpty())
            refused(redirect);
        current = next;
    }
}

// Makes one request without following redirects. An empty page also returns an empty string, so
// the caller must look at Redirect to tell the two apart.
QString TRegisterHttp::Fetch(const QString &Url, QString &Redirect)
{
    pel::HourGlass hourGlass;
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    if (!multi || !easy)
        connectionFailed();
    CURL *e = easy.get();
    Transfer t;
    const QByteArray url = Url.toUtf8();
    // Host "cache" with port 3128 gives "cache:3128"; a host with port 0 counts as no proxy.
    const QByteArray proxy = (!m_settings.ProxyHost.isEmpty() && m_settings.ProxyPort != 0)
                                 ? (m_settings.ProxyHost + QLatin1Char(':') + QString::number(m_settings.ProxyPort)).toUtf8()
                                 : QByteArray();
    const QByteArray caFile = m_settings.CAFile.toLocal8Bit();
    // libcurl copies the option strings but keeps the pointers to this list and to the Transfer,
    // so both must live until the transfer has ended.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Accept: text/html, */*"));
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one address at a time, each checked like the first.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Statuses from 400 up become a transfer error, so the status test further down only has to
    // pick out redirects.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_settings.ConnectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT, long(m_settings.Timeout));
    // No proxy unless the settings or the environment name one with a port; loopback never.
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_multi_add_handle(multi.get(), e);

    bool cancelled = false;
    int running = 1;
    QElapsedTimer pump;
    pump.start();
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (!running)
            break;
        curl_multi_poll(multi.get(), nullptr, 0, kWaitStepMs, nullptr);
        // Socket activity can end the poll early; the timer keeps a busy transfer from calling the
        // callback on every chunk.
        if (pump.elapsed() >= kWaitStepMs) {
            pump.restart();
            if (m_wait && m_wait()) {
                cancelled = true;
                break;
            }
        }
    }
    // Stays a failure when the loop ends without a completion message, for instance after a
    // multi-handle error.
    CURLcode rc = CURLE_COULDNT_CONNECT;
    int pending = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi.get(), &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == e)
            rc = msg->data.result;
    }
    // Detached before any of the throws below, because the easy handle is destroyed ahead of the
    // multi handle.
    curl_multi_remove_handle(multi.get(), e);
    // Tested before the result code, since a cancelled transfer has no success result and would be
    // reported as a connection failure.
    if (cancelled)
        throw EAbort();
    if (rc != CURLE_OK || t.tooLarge)
        connectionFailed();
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
        char *location = nullptr;
        // libcurl gives the absolute target here, or null for a 3xx without a Location header. The
        // string belongs to the handle, so it is copied before returning.
        curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
        if (!location || !*location)
            connectionFailed();
        Redirect = QString::fromUtf8(location);
        return {};
    }
    char *contentType = nullptr;
    curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &contentType);
    return pageText(t.body, contentType ? QByteArray(contentType) : QByteArray());
}

void TRegisterHttp::Pause(int Ms)
{
    pel::HourGlass hourGlass;
    QElapsedTimer timer;
    timer.start();
    // Zero or a negative time returns at once without asking the callback.
    while (timer.elapsed() < Ms) {
        if (m_wait && m_wait())
            throw EAbort();
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(kWaitStepMs, Ms - timer.elapsed())));
    }
}

} // namespace partner
