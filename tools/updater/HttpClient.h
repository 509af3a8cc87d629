#pragma once
// The updater's HTTP client (IdHTTP): fetches a whole address into memory. Only http and https,
// also across redirects; certificates verified; a connection that cannot be made in time or a
// transfer that stalls ends with an error instead of hanging the window, which keeps painting.

#include <QByteArray>
#include <QString>

class THttpClient
{
public:
    THttpClient();

    // GET Url into Body. False on any failure (no connection, an error status, a time-out, a
    // body over the size limit); Error then says why.
    bool Get(const QString &Url, QByteArray &Body, QString &Error);

    // The system's proxy for "http" (the suite's proxy setting or the environment); used only when
    // it names a host and a port.
    void UseSystemProxy();
    void SetProxy(const QString &Host, int Port);
    void SetTimeouts(int connectSeconds, int stallSeconds);
    void SetSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    static QByteArray UserAgent() { return "Mozilla/3.0 (compatible; Vendrel Torvane a)"; }

private:
    QString m_proxy;
    int m_connectTimeout = 20;
    int m_stallTimeout = 60;
    qint64 m_sizeLimit = qint64(512) * 1024 * 1024;
};
