/*
 * Binds a listening socket on a port the kernel picks and starts a thread that takes connections
 * one at a time, reading and answering each before accepting the next. Tests register answers with
 * route() and later check what arrived through requests(); both share the route table and the
 * request log with the thread under one mutex. A path with no route gets a 404. The destructor
 * raises the stop flag, joins the thread, and only then closes the sockets.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of the national bank's downloads: it serves
// fixed answers by path from a thread of its own, records every request, and can hold a
// connection without answering (a stalled server).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

class LoopbackHttpServer
{
public:
    struct Response
    {
        Response() = default;
        // Brace lists such as {200, body, "text/html", false} go through this constructor. It
        // takes no location, so a redirect assigns that field afterwards.
        Response(int Status, QByteArray Body, QByteArray ContentType, bool Stall = false)
            : status(Status), body(std::move(Body)), contentType(std::move(ContentType)), stall(Stall)
        {
        }
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        bool stall = false; // read the request, never answer
        QByteArray location; // sent as the Location header (a redirect)
    };
    struct Request
    {
        QByteArray target;    // as sent: "/path?query", or the whole address through a proxy
        QByteArray userAgent;
    };

    LoopbackHttpServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel for a free port, so several servers can run side by side;
        // getsockname() below reads back the one chosen.
        a.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 16);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last: run() needs the listening socket, and by now the members declared after
        // m_thread exist too.
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackHttpServer()
    {
        m_stop = true;
        // Waits for a serve() in progress, which a silent client can hold in poll() for up to 2
        // seconds. After it no other thread uses the sockets.
        m_thread.join();
        for (int fd : m_held)
            ::close(fd);
        ::close(m_listen);
    }
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Answers requests whose path (without the query) is Path.
    void route(const QByteArray &Path, const Response &R)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes.insert(Path, R);
    }
    QList<Request> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 20 ms limit lets the loop notice m_stop even when no client comes.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd >= 0)
                serve(fd);
        }
    }

    void serve(int fd)
    {
        QByteArray request;
        // Reads up to the blank line that ends the headers. End of stream, a read error or 2
        // seconds of silence also end the loop, and whatever came is still parsed and recorded.
        while (!request.contains("\r\n\r\n") && !m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        const QList<QByteArray> lines = request.split('\n');
        // "GET /a?b HTTP/1.1" gives "/a?b" as item 1; value() yields an empty target when the line
        // is too short.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request r{first.value(1), {}};
        for (const QByteArray &line : lines)
            if (line.toLower().startsWith("user-agent:"))
                r.userAgent = line.mid(11).trimmed();
        QByteArray path = r.target;
        if (path.startsWith("http://")) // through a proxy: the whole address
            path = path.mid(path.indexOf('/', 7));
        path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        Response answer;
        bool known = false;
        {
            // The request is logged before the answer goes out, so a client that has its answer
            // finds the request in requests(). The answer is copied so that writing needs no lock.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << r;
            known = m_routes.contains(path);
            if (known)
                answer = m_routes.value(path);
        }
        if (!known)
            answer = Response{404, "not found", "text/plain", false};
        if (answer.stall) {
            // Kept open so the client sees silence, not a closed connection, while the thread goes
            // on to other clients.
            m_held << fd;
            return;
        }
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error")
                                + "\r\nContent-Type: " + answer.contentType + "\r\nContent-Length: "
                                + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n"
                                + (answer.location.isEmpty() ? QByteArray() : "Location: " + answer.location + "\r\n") + "\r\n";
        const QByteArray all = head + answer.body;
        // write() may take only part of the data, so the loop continues from what was sent.
        for (qsizetype sent = 0; sent < all.size();) {
            const ssize_t n = ::write(fd, all.constData() + sent, size_t(all.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QHash<QByteArray, Response> m_routes;
    QList<Request> m_requests;
    // Needs no mutex: only the server thread adds to it, and the destructor reads it after the
    // join.
    QList<int> m_held;
};
