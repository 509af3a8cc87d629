/*
 * Runs TNbsClient against loopback servers and checks both sides: what the client returns or
 * throws, and what the server recorded. settingsFor() points a client at a server, and failureOf()
 * turns the exceptions of a request into text that can be compared. The tests cover address
 * building, page contents, failure reasons, timeouts and cancelling, the proxy, redirects and
 * certificate checks. The certificate test uses an openssl process as its server, because
 * LoopbackHttpServer speaks plain HTTP only.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "NbsFixtures.h"
#include "core/CustomDMUnit.h"
#include "core/NbsDownload.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

using namespace document;

namespace {

// The message expected for every failure other than a cancel; the cause is told apart only by the
// client's Reason().
const QString kConnectError = QStringLiteral("Greška povezivanja na server. Proverite internet konekciju.");

// Tells whether something accepts connections on the port. The connection is closed at once
// without sending anything.
bool canConnect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// One address ends in a slash and the other does not, so requests built from either must come out
// with the same form of path. The timeouts are in seconds, and the total is four times the single
// one: 20 for the default 5, 4 for a timeout of 1.
TNbsSettings settingsFor(const LoopbackHttpServer &server, int timeout = 5)
{
    TNbsSettings s;
    s.ServiceAddress = server.base() + QLatin1Char('/');
    s.SiteAddress = server.base();
    s.ConnectTimeout = timeout;
    s.StallTimeout = timeout;
    s.TotalTimeout = 4 * timeout;
    return s;
}

// The failure text and reason of a request, empty when it succeeded.
QString failureOf(TNbsClient &client, const QString &url, QString *reason = nullptr)
{
    // A cancel becomes the fixed text "EAbort", so a test can tell it from a connection failure.
    // Reason is filled only for pel::Error; exceptions of other types pass through to the test.
    try {
        client.Get(url);
    } catch (const EAbort &) {
        return QStringLiteral("EAbort");
    } catch (const pel::Error &e) {
        if (reason)
            *reason = client.Reason();
        return e.message();
    }
    return {};
}

TEST(NbsDownload, Addresses)
{
    // Day and month are padded to two digits and the date ends in a dot. Across these checks the
    // base address ends in one slash, none and two, and the result has a single slash each time.
    EXPECT_EQ(NbsExchListUrl(QStringLiteral("https://nbs.example/"), QDate(2026, 3, 5)),
              QStringLiteral("https://nbs.example/kl/export/?datum=05.03.2026.&vrsta=1&format=XML"));
    EXPECT_EQ(NbsPageUrl(QStringLiteral("https://nbs.example"), NbsPage::Indicative),
              QStringLiteral("https://nbs.example/static/nbs_site/gen/latinica/30/kurs/IndikativniKurs.htm"));
    EXPECT_EQ(NbsPageUrl(QStringLiteral("https://nbs.example//"), NbsPage::Middle),
              QStringLiteral("https://nbs.example/kursnaListaModul/srednjiKurs.faces?lang=lat"));
    EXPECT_EQ(TNbsSettings().ServiceAddress.left(8), QStringLiteral("https://"));
}

TEST(NbsDownload, ListAndPagesWithTheUserAgent)
{
    LoopbackHttpServer server;
    // Routes are matched without the query, so this entry answers whatever date is asked for.
    server.route("/kl/export/", {200, nbsListXml(), "text/xml", false});
    server.route("/static/nbs_site/gen/latinica/30/kurs/IndikativniKurs.htm", {200, indicativePage(), "text/html", false});
    server.route("/kursnaListaModul/srednjiKurs.faces", {200, middlePage(), "text/html", false});
    TNbsClient client(settingsFor(server));

    EXPECT_EQ(client.GetNbsExchList(QDate(2026, 12, 18)), nbsListXml());
    double eur = 0, usd = 0;
    // Fills both rates in one call, which costs three page requests, as the count below shows.
    ASSERT_TRUE(client.NBSAverageRate(eur, usd));
    EXPECT_DOUBLE_EQ(eur, 117.175);
    EXPECT_DOUBLE_EQ(usd, 100.25);

    const QList<LoopbackHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 4); // the list, the indicative page, the middle page once per currency
    // The recorded target keeps its query, since the server cuts it off only for the route lookup.
    // The log is in the order the connections were served.
    EXPECT_EQ(requests[0].target, QByteArray("/kl/export/?datum=18.12.2026.&vrsta=1&format=XML"));
    EXPECT_EQ(requests[1].target, QByteArray("/static/nbs_site/gen/latinica/30/kurs/IndikativniKurs.htm"));
    EXPECT_EQ(requests[2].target, QByteArray("/kursnaListaModul/srednjiKurs.faces?lang=lat"));
    EXPECT_EQ(requests[3].target, requests[2].target);
    for (const auto &r : requests)
        EXPECT_EQ(r.userAgent, QByteArray("Mozilla/3.0 (compatible; Vendrel Torvane a)"));
}

TEST(NbsDownload, FailuresSayConnectionErrorWithTheReason)
{
    LoopbackHttpServer server;
    server.route("/big", {200, QByteArray(4096, 'x'), "text/plain", false});
    server.route("/broken", {500, "server error", "text/plain", false});
    TNbsSettings s = settingsFor(server);
    // The body of /big is 4096 bytes, four times this limit, so the download must fail although
    // the server answers 200.
    s.SizeLimit = 1024;
    TNbsClient client(s);
    struct Case { const char *name; QString url; const char *reason; };
    // A port nobody listens on: the server's own, once it is gone.
    int closedPort = 0;
    {
        // Lives only for this block: its destructor closes the listening socket, so a later
        // connect to that port should be refused.
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    // One client runs through all the cases, so a failure must not leave it in a state that spoils
    // the next request. The last case checks that an address with another scheme is refused and
    // not read from disk.
    for (const Case &c : {Case{"missing page", server.base() + QStringLiteral("/nema"), "404"},
                          Case{"error status", server.base() + QStringLiteral("/broken"), "500"},
                          Case{"over the size limit", server.base() + QStringLiteral("/big"), "1024"},
                          Case{"nobody listening", QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort), ""},
                          Case{"TLS asked of a plain server", QStringLiteral("https://127.0.0.1:%1/big").arg(server.port()), ""},
                          Case{"not http", QStringLiteral("file:///etc/passwd"), "http"}}) {
        QString reason;
        // The message is the same for each case, so the reason is what shows that the intended
        // failure happened: the status code for the first two, the limit for the third.
        EXPECT_EQ(failureOf(client, c.url, &reason), kConnectError) << c.name;
        EXPECT_FALSE(reason.isEmpty()) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.name << " " << reason.toStdString();
    }
}

TEST(NbsDownload, StalledServerTimesOutAndCancelStopsAtOnce)
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Response stall;
    stall.stall = true;
    // Serves both blocks below. The first client's socket stays held while the second connects,
    // which works because a stalled request does not occupy the server thread.
    server.route("/kl/export/", stall);
    {
        TNbsClient client(settingsFor(server, 1));
        QElapsedTimer t;
        t.start();
        QString reason;
        EXPECT_EQ(failureOf(client, NbsExchListUrl(server.base(), QDate(2026, 1, 5)), &reason), kConnectError);
        EXPECT_LT(t.elapsed(), 8000);
        // The lower bound shows that the client waited for its 1 second timeout and did not fail
        // straight away; the upper one leaves room above the 4 second total.
        EXPECT_GE(t.elapsed(), 900);
        EXPECT_FALSE(reason.isEmpty());
    }
    {
        int asked = 0;
        // The callback returns true to go on and false to cancel. Calls 1 to 4 return true and the
        // fifth returns false. With timeouts of 30 seconds, an end within 5 seconds can come only
        // from the cancel.
        TNbsClient client(settingsFor(server, 30), [&asked] { return ++asked < 5; });
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(failureOf(client, NbsExchListUrl(server.base(), QDate(2026, 1, 5))), QStringLiteral("EAbort"));
        EXPECT_LT(t.elapsed(), 5000);
        // Exactly 5 means the client did not ask again after being told to stop.
        EXPECT_EQ(asked, 5);
    }
}

TEST(NbsDownload, ProxyOnlyWithHostAndPort)
{
    LoopbackHttpServer proxy;
    proxy.route("/kursnaListaModul/srednjiKurs.faces", {200, middlePage(), "text/html", false});
    // Has the same path as the proxy but another body, so the text returned shows which server
    // answered.
    LoopbackHttpServer direct;
    direct.route("/kursnaListaModul/srednjiKurs.faces", {200, "direct", "text/html", false});

    TNbsSettings s = settingsFor(direct);
    s.ProxyHost = QStringLiteral("127.0.0.1");
    s.ProxyPort = proxy.port();
    // Through the proxy the whole address goes to it; the bank's host is never looked up here.
    s.SiteAddress = QStringLiteral("http://nbs.invalid");
    TNbsClient viaProxy(s);
    EXPECT_EQ(viaProxy.GetPage(NbsPage::Middle), QString::fromUtf8(middlePage()));
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests()[0].target, QByteArray("http://nbs.invalid/kursnaListaModul/srednjiKurs.faces?lang=lat"));

    // A host with port 0 counts as no proxy: the request goes straight to the direct server, and
    // the proxy's log stays at one entry.
    TNbsSettings noPort = settingsFor(direct);
    noPort.ProxyHost = QStringLiteral("127.0.0.1");
    noPort.ProxyPort = 0;
    TNbsClient plain(noPort);
    EXPECT_EQ(plain.GetPage(NbsPage::Middle), QStringLiteral("direct"));
    EXPECT_EQ(proxy.requests().size(), 1);
}

TEST(NbsDownload, RedirectsAreFollowed)
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Response moved{302, "", "text/plain"};
    // The redirect carries a whole address, with a query. Following it ends at the route below, so
    // asking for the indicative page returns the middle page's text.
    moved.location = server.base().toLatin1() + "/kursnaListaModul/srednjiKurs.faces?lang=lat";
    server.route("/static/nbs_site/gen/latinica/30/kurs/IndikativniKurs.htm", moved);
    server.route("/kursnaListaModul/srednjiKurs.faces", {200, middlePage(), "text/html", false});
    TNbsClient client(settingsFor(server));
    EXPECT_EQ(client.GetPage(NbsPage::Indicative), QString::fromUtf8(middlePage()));
    // One request for the redirect and one for its target.
    EXPECT_EQ(server.requests().size(), 2);
}

// A TLS server whose certificate nobody trusts is refused; trusting it (the test's own CA file)
// lets the same request through, so the refusal is the certificate check.
TEST(NbsDownload, CertificatesAreChecked)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    // Removes the key and the certificate when the test ends.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem")), cert = dir.filePath(QStringLiteral("cert.pem"));
    // Makes a self-signed certificate valid for one day. The address goes into subjectAltName
    // because the client connects by IP and the name check needs a match there. With -nodes the
    // key has no passphrase, so the server can start without asking for one.
    ASSERT_EQ(QProcess::execute(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                          QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                                          QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                          QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                                          QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert}),
              0);
    int port = 0;
    {
        // Borrows a free port from the kernel and releases it at the end of the block, because
        // s_server must be given its port on the command line.
        LoopbackHttpServer probe;
        port = probe.port();
    }
    QProcess tls;
    tls.start(openssl, {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                        QStringLiteral("-cert"), cert, QStringLiteral("-key"), key, QStringLiteral("-www"), QStringLiteral("-quiet")});
    ASSERT_TRUE(tls.waitForStarted());
    bool up = false;
    // waitForStarted() says only that the process runs, not that it listens yet. Up to 100 tries
    // with 50 ms pauses give it about 5 seconds.
    for (int i = 0; i < 100 && !up; ++i) {
        up = canConnect(port);
        if (!up)
            QThread::msleep(50);
    }
    ASSERT_TRUE(up);
    TNbsSettings s;
    s.ConnectTimeout = s.StallTimeout = 5;
    TNbsClient untrusted(s);
    QString reason;
    EXPECT_EQ(failureOf(untrusted, QStringLiteral("https://127.0.0.1:%1/").arg(port), &reason), kConnectError);
    EXPECT_FALSE(reason.isEmpty());
    // A self-signed certificate is its own issuer, so the same file serves as the CA file. Server
    // and address stay as they were; only this setting differs between the two requests.
    s.CAFile = cert;
    TNbsClient trusted(s);
    EXPECT_EQ(failureOf(trusted, QStringLiteral("https://127.0.0.1:%1/").arg(port)), QString());
    // s_server runs until it is stopped; waiting here makes sure it has ended before the QProcess
    // object and the key files go.
    tls.kill();
    tls.waitForFinished();
}

} // namespace
