#include "exchange/rs232.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace {

constexpr int kReadMax = 199;

struct PortTimeouts
{
    // Until the caller sets them, a read waits at most a second: a read that never returns
    // would freeze the program.
    int readInterval = 0;
    int readMultiplier = 0;
    int readConstant = 1000;
    int writeMultiplier = 0;
    int writeConstant = 5000;
};

QMutex g_mutex;
QHash<int, PortTimeouts> g_ports;

bool lookup(quint32 handle, int &fd, PortTimeouts &timeouts)
{
    if (handle == INVALID_HANDLE_VALUE || handle > quint32(INT_MAX))
        return false;
    QMutexLocker lock(&g_mutex);
    const auto it = g_ports.constFind(int(handle));
    if (it == g_ports.constEnd())
        return false;
    fd = int(handle);
    timeouts = it.value();
    return true;
}

// Changes the timeouts kept for an open port; a handle that is not one is ignored. Found and
// changed under one lock, so a port closed meanwhile does not come back into the table.
template<class Change>
void changeTimeouts(quint32 handle, Change &&change)
{
    if (handle == INVALID_HANDLE_VALUE || handle > quint32(INT_MAX))
        return;
    QMutexLocker lock(&g_mutex);
    const auto it = g_ports.find(int(handle));
    if (it != g_ports.end())
        change(it.value());
}

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for the descriptor; false on time-out or error. timeoutMs < 0 waits without end.
bool waitFor(int fd, short events, qint64 timeoutMs)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, timeoutMs < 0 ? -1 : int(qMin<qint64>(timeoutMs, INT_MAX)));
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0 && (p.revents & events);
    }
}

speed_t speedFor(quint32 baud, bool &known)
{
    known = true;
    switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: break;
    }
    known = false;
    return B9600;
}

} // namespace

QString PortDevicePath(const QString &PortName, const pel::IniFile &Settings)
{
    static const QRegularExpression com(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?COM([0-9]{1,3}):?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString name = PortName.trimmed();
    const QRegularExpressionMatch m = com.match(name);
    if (!m.hasMatch())
        return name;
    const int number = m.captured(1).toInt();
    if (number < 1)
        return {};
    const QString key = QStringLiteral("COM%1").arg(number);
    return Settings.readString(QStringLiteral("SerialPorts"), key, QStringLiteral("/dev/ttyS%1").arg(number - 1))
        .trimmed();
}

QString PortDevicePath(const QString &PortName)
{
    const pel::IniFile settings(pel::localSettingsPath());
    return PortDevicePath(PortName, settings);
}

quint32 PortGetHandle(const QString &DeviceName)
{
    const QString path = PortDevicePath(DeviceName);
    // Only devices: a port name from the settings must never make us write into a file.
    if (!path.startsWith(QLatin1String("/dev/")) || path.contains(QLatin1String("/../")))
        return INVALID_HANDLE_VALUE;
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // Not shared: a port another opener holds is refused, and later openers are kept out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    ::ioctl(fd, TIOCEXCL);
    // A serial port is a raw byte line: no echo, no line editing, no CR/LF translation.
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    QMutexLocker lock(&g_mutex);
    g_ports.insert(fd, PortTimeouts());
    return quint32(fd);
}

bool PortClose(quint32 Handle)
{
    int fd = -1;
    PortTimeouts t;
    if (!lookup(Handle, fd, t))
        return false;
    {
        QMutexLocker lock(&g_mutex);
        g_ports.remove(fd);
    }
    return ::close(fd) == 0;
}

void PortSetTimeOut(quint32 Handle, int ReadIntervalTimeout, int ReadTotalTimeoutMultiplier,
                    int ReadTotalTimeoutConstant)
{
    changeTimeouts(Handle, [&](PortTimeouts &stored) {
        stored.readInterval = ReadIntervalTimeout;
        stored.readMultiplier = ReadTotalTimeoutMultiplier;
        stored.readConstant = ReadTotalTimeoutConstant;
    });
}

void PortSetWriteTimeOut(quint32 Handle, int WriteTotalTimeoutMultiplier, int WriteTotalTimeoutConstant)
{
    changeTimeouts(Handle, [&](PortTimeouts &stored) {
        stored.writeMultiplier = qMax(0, WriteTotalTimeoutMultiplier);
        stored.writeConstant = qMax(0, WriteTotalTimeoutConstant);
    });
}

void PortSetProperties(quint32 Handle, quint32 BaudRate, quint8 StopBits, quint8 Parity)
{
    int fd = -1;
    PortTimeouts t;
    if (!lookup(Handle, fd, t))
        return;
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return;
    bool known = false;
    const speed_t speed = speedFor(BaudRate, known);
    // A rate the line cannot run at keeps the line's own.
    if (known) {
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
    }
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS8;
    // One and a half stop bits do not exist here; two is the nearest a receiver accepts.
    if (StopBits == 0)
        tio.c_cflag &= ~CSTOPB;
    else
        tio.c_cflag |= CSTOPB;
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (Parity) {
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    ::tcsetattr(fd, TCSANOW, &tio);
}

bool PortWrite(quint32 Handle, const QByteArray &Data)
{
    int fd = -1;
    PortTimeouts t;
    if (!lookup(Handle, fd, t))
        return false;
    const qint64 limit = qint64(t.writeMultiplier) * Data.size() + t.writeConstant;
    const qint64 deadline = nowMs() + limit;
    qsizetype done = 0;
    while (done < Data.size()) {
        const ssize_t n = ::write(fd, Data.constData() + done, size_t(Data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const qint64 left = deadline - nowMs();
        if (left <= 0 || !waitFor(fd, POLLOUT, left))
            break;
    }
    // Only all bytes are a success: a label printer given half a command prints garbage.
    return done == Data.size();
}

bool PortWrite(quint32 Handle, const QString &Text)
{
    return PortWrite(Handle, pel::toCodePage(Text, 1250));
}

QByteArray PortRead(quint32 Handle)
{
    int fd = -1;
    PortTimeouts t;
    if (!lookup(Handle, fd, t))
        return {};
    // Windows semantics: an interval of "all bits set" with no totals returns what is waiting.
    const bool immediate = t.readInterval == -1 && t.readMultiplier == 0 && t.readConstant == 0;
    const qint64 total = qint64(qMax(0, t.readMultiplier)) * kReadMax + qMax(0, t.readConstant);
    const qint64 start = nowMs();
    QByteArray result;
    char buffer[kReadMax];
    while (result.size() < kReadMax) {
        qint64 wait = -1;
        if (immediate) {
            wait = 0;
        } else {
            if (total > 0)
                wait = qMax<qint64>(0, start + total - nowMs());
            if (!result.isEmpty() && t.readInterval > 0)
                wait = wait < 0 ? t.readInterval : qMin<qint64>(wait, t.readInterval);
        }
        if (!waitFor(fd, POLLIN, wait))
            break;
        const ssize_t n = ::read(fd, buffer, size_t(kReadMax - result.size()));
        if (n > 0) {
            result.append(buffer, qsizetype(n));
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        break; // the other end hung up, or the read failed
    }
    return result;
}
