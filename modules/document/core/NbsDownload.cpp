/*
 * Downloads exchange rate data over HTTP with libcurl, using addresses, time limits and a proxy
 * read from the settings. The public fetch methods build an address and go through
 * TNbsClient::Get, which runs one transfer at a time on the calling thread and asks the keep-going
 * callback between short waits. A failure throws pel::Error with a general message and leaves the
 * detail in m_reason; a cancelled transfer throws EAbort and leaves m_reason empty.
 */
#include "NbsDownload.h"

#include <QElapsedTimer>

#include <curl/curl.h>

#include <memory>

#include "core/CustomDMUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include "CurrencyResourceStrings.h"

namespace document {

namespace {

const QString kDocument = QStringLiteral("Document");

struct Transfer
{
    QByteArray *body = nullptr;
    qint64 limit = 0;
    bool tooLarge = false;
};

// The limit is tested before the block is added, so body never grows past it. Returning fewer
// bytes than were offered makes curl stop with a write error, and tooLarge lets Get report the
// real cause.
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

void globalCurlInit()
{
    // A local static is initialised once even when several threads arrive together, so the global
    // set-up runs a single time, before the first handle is created.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(done);
}

// The paths added later begin with a slash, so those at the end of a configured address are
// removed to avoid a double one.
QString trimmedAddress(const QString &Address)
{
    QString a = Address.trimmed();
    while (a.endsWith(QLatin1Char('/')))
        a.chop(1);
    return a;
}

} // namespace

TNbsSettings ReadNbsSettings(pel::Connection &Connection, const QString &LocalSettingsFile)
{
    TNbsSettings s;
    TDBIniFile ini(&Connection);
    s.ServiceAddress = ini.ReadString(kDocument, QStringLiteral("NBSServiceAddress"), s.ServiceAddress);
    s.SiteAddress = ini.ReadString(kDocument, QStringLiteral("NBSSiteAddress"), s.SiteAddress);
    const int timeout = ini.ReadInteger(kDocument, QStringLiteral("NBSTimeout"), s.StallTimeout);
    // One setting drives all three limits: 1000 is cut to 300 and gives a total of 1200 seconds,
    // while 0 is raised to 1 and gives 4. The lower bound matters because curl takes a zero in
    // these options as its default or as no limit.
    s.ConnectTimeout = qBound(1, timeout, 300);
    s.StallTimeout = qBound(1, timeout, 300);
    s.TotalTimeout = 4 * s.StallTimeout;
    ParseProxyList(SystemProxyList(LocalSettingsFile), QStringLiteral("http"), s.ProxyHost, s.ProxyPort);
    return s;
}

// The service gets the day with leading zeros and a dot after the year as well. Capital MM is the
// month in Qt's format; mm would give minutes.
QString NbsExchListUrl(const QString &ServiceAddress, const QDate &Date)
{
    return trimmedAddress(ServiceAddress) + QStringLiteral("/kl/export/?datum=") + Date.toString(QStringLiteral("dd.MM.yyyy."))
           + QStringLiteral("&vrsta=1&format=XML");
}

QString NbsPageUrl(const QString &SiteAddress, NbsPage Page)
{
    return trimmedAddress(SiteAddress)
           + (Page == NbsPage::Indicative ? QStringLiteral("/static/nbs_site/gen/latinica/30/kurs/IndikativniKurs.htm")
                                          : QStringLiteral("/kursnaListaModul/srednjiKurs.faces?lang=lat"));
}

TNbsClient::TNbsClient(TNbsSettings Settings, std::function<bool()> KeepGoing)
    : m_settings(std::move(Settings)), m_keepGoing(std::move(KeepGoing))
{
    globalCurlInit();
}

QByteArray TNbsClient::Get(const QString &Url)
{
    m_reason.clear();
    // This always throws, so the code after a call to it is not reached. The reason is stored
    // first, because the exception carries only the general text.
    const auto fail = [this](const QString &reason) {
        m_reason = reason;
        throw pel::Error(QString::fromUtf8(NBS_CONNECT_ERR));
    };
    // An address without a colon comes back whole from section and is refused here as well.
    const QString scheme = Url.section(QLatin1Char(':'), 0, 0).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        fail(QStringLiteral("adresa mora početi sa http:// ili https:// (%1)").arg(Url));

    pel::HourGlass hourGlass;
    std::unique_ptr<CURL, void (*)(CURL *)> easy(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM *)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!easy || !multi)
        fail(QStringLiteral("libcurl"));
    QByteArray body;
    Transfer t{&body, m_settings.SizeLimit, false};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = Url.toUtf8();
    const QByteArray proxy = (!m_settings.ProxyHost.isEmpty() && m_settings.ProxyPort > 0)
                                 ? (m_settings.ProxyHost + QLatin1Char(':') + QString::number(m_settings.ProxyPort)).toUtf8()
                                 : QByteArray("");
    const QByteArray caFile = m_settings.CAFile.toLocal8Bit();
    const QByteArray userAgent = UserAgent();
    CURL *e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure address is never followed onto a plain one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme == QLatin1String("https") ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Without this an HTTP status of 400 or above would count as success, and the server's error
    // page would be returned as data.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_settings.ConnectTimeout));
    // Less than one byte a second for StallTimeout seconds ends the transfer, so a silent server
    // is given up before the total limit is reached.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(m_settings.StallTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT, long(m_settings.TotalTimeout));
    // No proxy unless the settings name one with a port (an empty text also keeps curl from
    // taking one from the environment on its own).
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_multi_add_handle(multi.get(), e);

    // The transfer runs here while the caller keeps its window alive between short waits.
    bool cancelled = false;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        // The end is tested before the callback is asked, so a transfer that has just finished is
        // not thrown away by a late cancel.
        if (!running)
            break;
        if (m_keepGoing && !m_keepGoing()) {
            cancelled = true;
            break;
        }
        // Waits at most 50 milliseconds and wakes earlier on network activity, which keeps the
        // callback running even when no data arrives.
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }
    CURLcode rc = CURLE_OK;
    // rc starts as CURLE_OK, so it proves nothing alone; done records that curl really reported
    // the end of the transfer. It stays false when curl_multi_perform failed and the loop was left
    // early.
    bool done = false;
    int queued = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi.get(), &queued))
        if (msg->msg == CURLMSG_DONE) {
            rc = msg->data.result;
            done = true;
        }
    // The easy handle has to leave the multi handle before the two are cleaned up at the end of
    // the method, so this comes before any throw or return below.
    curl_multi_remove_handle(multi.get(), e);
    if (cancelled)
        throw EAbort();
    if (done && rc == CURLE_OK)
        return body;
    if (!done)
        fail(QStringLiteral("libcurl"));
    // An oversized answer is tested first, since curl would describe it only as a write error.
    // Otherwise curl's detailed text is used, or its general text for the code when the buffer is
    // empty.
    fail(t.tooLarge ? QStringLiteral("odgovor je veći od %1 bajtova").arg(m_settings.SizeLimit)
                    : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)));
    return {};
}

// The bytes are returned undecoded, unlike in GetPage, so the encoding is left to whoever reads
// the list.
QByteArray TNbsClient::GetNbsExchList(const QDate &Date)
{
    return Get(NbsExchListUrl(m_settings.ServiceAddress, Date));
}

QString TNbsClient::GetPage(NbsPage Page)
{
    return QString::fromUtf8(Get(NbsPageUrl(m_settings.SiteAddress, Page)));
}

bool TNbsClient::NBSAverageRate(double &EURRate, double &USDRate)
{
    // Pages are handed over through a callback, and each one requested is a separate Get. As Get
    // clears m_reason at its start, the reason kept is that of the last page fetched.
    return NbsAverageRate([this](NbsPage page) { return GetPage(page); }, EURRate, USDRate);
}

} // namespace document
