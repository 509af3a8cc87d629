#pragma once
// The HTTP client of the online register checks. The relay's and the agency's pages decide the
// next address, so a page can only lead to the hosts the settings name: any other address is
// refused before a connection is made, redirects included. Every request has a connect time-out
// and an overall time-out, and a wait callback that keeps the window painting and can cancel.

#include <QString>
#include <QUrl>

#include <functional>

namespace partner {

struct TRegisterSettings
{
    // Base addresses ("https://host", "http://host:port"; a bare host name means https).
    QString RelayHost;
    QString AgencyHost = QStringLiteral("https://pretraga2.apr.gov.rs");
    QString NationalBankHost = QStringLiteral("https://www.nbs.rs");
    int ConnectTimeout = 15; // seconds
    int Timeout = 60;        // seconds for a whole request
    int BlockadeDelay = 1500; // ms between the two pages of the blockade status
    QString ProxyHost;       // used only with a port
    int ProxyPort = 0;
    QString CAFile;          // extra certificate authorities (PEM), empty for the system's

    // The local settings file's section "OnlineRegisters" (RelayHost, AgencyHost,
    // NationalBankHost, ConnectTimeout, Timeout, CAFile) and its proxy for "http".
    static TRegisterSettings Read(const QString &SettingsFile);
};

// The base address a host setting names: http or https, a host, an optional port, nothing after
// the host but a "/". Invalid (empty) for anything else.
QUrl RegisterBase(const QString &Setting);

class TRegisterHttp
{
public:
    // Called about every 50 ms while a request or a pause runs; true cancels it.
    using WaitCallback = std::function<bool()>;

    explicit TRegisterHttp(TRegisterSettings Settings, WaitCallback Wait = {});

    // The page at Url as text. A failure throws pel::Error with the connection message; a
    // cancel throws EAbort; an address outside the configured hosts throws before connecting.
    QString Get(const QString &Url);

    // Addresses on the three hosts: Path holds its query already encoded. The relay throws when
    // its host is not set.
    QString RelayUrl(const QString &PathAndQuery) const;
    QString AgencyUrl(const QString &PathAndQuery) const;
    QString BankUrl(const QString &PathAndQuery) const;

    // Link (absolute, or relative to From) when it is http or https to one of the configured
    // hosts, moved onto that host's configured scheme and port (so an http link to a host set up
    // with https is fetched over https); empty when it is refused.
    QString AllowedAddress(const QString &Link, const QString &From = {}) const;
    // The address a page's link leads to (AllowedAddress); an empty link throws the connection
    // message, a refused one says which address was refused.
    QString Follow(const QString &Link, const QString &From) const;

    // Waits Ms milliseconds, keeping the window painting; a cancel throws EAbort.
    void Pause(int Ms);

    const TRegisterSettings &Settings() const { return m_settings; }

private:
    QString Fetch(const QString &Url, QString &Redirect);

    TRegisterSettings m_settings;
    WaitCallback m_wait;
};

// "%"-encoding of a value placed into a query.
QString UrlValue(const QString &Value);

} // namespace partner
