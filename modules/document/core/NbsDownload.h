#pragma once
// Fetching the national bank's exchange list and its middle-rate pages over HTTP(S) with libcurl.
// Certificates are verified, every request has a connect time-out and is given up when it
// stalls or runs too long, the body is capped, and the caller can cancel. The hosts are
// database settings (section "Document"), the proxy is the suite's setting for "http".

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

#include "NbsMiddleRates.h"

namespace pel {
class Connection;
}

namespace document {

struct TNbsSettings
{
    // Scheme, host and port of the exchange-list service and of the bank's web pages.
    QString ServiceAddress = QStringLiteral("https://www.nbs.rs");
    QString SiteAddress = QStringLiteral("https://www.nbs.rs");
    int ConnectTimeout = 15; // seconds
    int StallTimeout = 30;   // seconds without a byte
    int TotalTimeout = 120;  // seconds for the whole request
    qint64 SizeLimit = qint64(16) * 1024 * 1024;
    QString ProxyHost;       // used only with a port
    int ProxyPort = 0;
    QString CAFile;          // extra trusted certificates (empty: the system's)
};

// The settings: "Document" / "NBSServiceAddress", "NBSSiteAddress" and "NBSTimeout" (seconds,
// for connecting and for a stall) from the database, the proxy for "http" from the local
// settings file (section "Internet", key "ProxyServer") or the environment.
TNbsSettings ReadNbsSettings(pel::Connection &Connection, const QString &LocalSettingsFile);

// The address of the bank's exchange list of that date ("dd.mm.yyyy." with the trailing point).
QString NbsExchListUrl(const QString &ServiceAddress, const QDate &Date);
// The address of one of the two rate pages.
QString NbsPageUrl(const QString &SiteAddress, NbsPage Page);

class TNbsClient
{
public:
    // KeepGoing is asked several times a second while a request runs (the caller keeps its window
    // painted there); false cancels the request, which then ends with EAbort.
    explicit TNbsClient(TNbsSettings Settings, std::function<bool()> KeepGoing = {});

    // The body of a GET of Url. Any failure (no connection, certificate, time-out, an error
    // status, a body over the limit) throws pel::Error with "Greška povezivanja na server.
    // Proverite internet konekciju."; Reason() then says what failed. Cancelling throws EAbort.
    QByteArray Get(const QString &Url);
    QString Reason() const { return m_reason; }

    // The exchange list of that date, as the bank sent it.
    QByteArray GetNbsExchList(const QDate &Date);
    // One of the rate pages as text.
    QString GetPage(NbsPage Page);
    // The euro and dollar middle rates from the bank's pages (see NbsAverageRate).
    bool NBSAverageRate(double &EURRate, double &USDRate);

    const TNbsSettings &Settings() const { return m_settings; }
    static QByteArray UserAgent() { return "Mozilla/3.0 (compatible; Vendrel Torvane a)"; }

private:
    TNbsSettings m_settings;
    std::function<bool()> m_keepGoing;
    QString m_reason;
};

} // namespace document
