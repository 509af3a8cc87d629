/*
 * Accepts loopback connections on one background thread and hands each socket to a worker thread,
 * which reads up to the blank line, looks the target up in the route map, writes one response and
 * closes. Tests add routes and read the request log from their own thread while workers use both,
 * so one mutex covers the two. A request gets whatever the map holds once its headers are in, so
 * routes may be added while the server runs. Destruction raises a stop flag that the waiting loops
 * look at about every 20 ms, then joins the threads.
 */
#pragma once
// A small HTTP server on loopback for the register checks' tests: it answers the request targets
// it was given with fixture pages, a redirect or an error status, or stalls (reads the request
// and never answers), and records every request with its User-Agent. Each connection is served
// on a thread of its own, so a stalled one holds up nothing else.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class FixtureHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray location;
        QByteArray contentType = "text/html; charset=UTF-8";
        // Overrides the other fields: serve() still logs the request, then keeps the socket open
        // without sending a byte until the server is destroyed.
        bool stall = false;
    };
    struct Request
    {
        QByteArray target; // as sent: origin form, or absolute form through a proxy
        QByteArray userAgent;
    };

    // When bind or listen fails, no thread is started and port() stays 0; the destructor handles
    // that state through its joinable and descriptor checks.
    FixtureHttpServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, so several servers can run side by side;
        // getsockname then tells which one it was.
        addr.sin_port = 0;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listener, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~FixtureHttpServer()
    {
        // The order matters: the flag ends acceptLoop(), and once that thread is joined m_workers
        // can no longer grow, so the vector can be walked without its mutex.
        m_stop = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (std::thread &t : m_workers)
            t.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    FixtureHttpServer(const FixtureHttpServer &) = delete;
    FixtureHttpServer &operator=(const FixtureHttpServer &) = delete;

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void page(const QByteArray &target, const QByteArray &body)
    {
        Response r;
        r.body = body;
        route(target, r);
    }
    void redirect(const QByteArray &target, const QByteArray &location)
    {
        Response r;
        r.status = 302;
        r.location = location;
        route(target, r);
    }
    void stall(const QByteArray &target)
    {
        Response r;
        r.stall = true;
        route(target, r);
    }
    // A second call for the same target replaces the earlier response, because QMap::insert
    // overwrites.
    void route(const QByteArray &target, const Response &response)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes.insert(target, response);
    }

    QList<Request> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const Request &r : requests())
            out << r.target;
        return out;
    }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::lock_guard<std::mutex> lock(m_workersMutex);
            m_workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        QByteArray in;
        // Headers may arrive in several pieces, so they are collected until the blank line;
        // nothing after it is waited for.
        while (!m_stop && !in.contains("\r\n\r\n")) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            in.append(buf, n);
        }
        Request request;
        const QList<QByteArray> lines = in.left(in.indexOf("\r\n\r\n")).split('\n');
        if (!lines.isEmpty()) {
            const QList<QByteArray> first = lines.first().trimmed().split(' ');
            if (first.size() >= 2)
                request.target = first.at(1);
        }
        for (const QByteArray &line : lines) {
            // Only the comparison is lower-cased, so the value keeps its case; 11 is the length of
            // "user-agent:".
            if (line.toLower().startsWith("user-agent:"))
                request.userAgent = line.mid(11).trimmed();
        }
        Response response;
        response.status = 404;
        response.body = "<html>nema</html>";
        {
            // The request is logged before its answer goes out, so a client that has its answer
            // will find the request in requests(). The response is copied so that sending happens
            // without the lock.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << request;
            const auto it = m_routes.constFind(request.target);
            if (it != m_routes.constEnd())
                response = *it;
        }
        if (response.stall) {
            while (!m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::close(fd);
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        out += "Content-Type: " + response.contentType + "\r\n";
        if (!response.location.isEmpty())
            out += "Location: " + response.location + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += response.body;
        qsizetype sent = 0;
        while (sent < out.size()) {
            // send() may take only part of the buffer, hence the loop; MSG_NOSIGNAL turns a peer
            // that has gone into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_workersMutex;
    std::vector<std::thread> m_workers;
    // Guards m_routes and m_requests; mutable because the const getters lock it too.
    mutable std::mutex m_mutex;
    QMap<QByteArray, Response> m_routes;
    QList<Request> m_requests;
};
