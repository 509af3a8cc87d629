// The serial routines on a pseudo-terminal pair: the routines hold the slave side like a port,
// the test plays the device on the master side.
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "exchange/rs232.h"
#include "platform/IniFile.h"

namespace {

// Each test gets a fresh pair, since gtest builds a new fixture object per test. TearDown closes
// whatever m_handle holds, so a test that closes the port itself must put a new handle or
// INVALID_HANDLE_VALUE there.
class SerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process. The
        // slave can be opened only after grantpt and unlockpt have succeeded.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(::grantpt(m_master), 0);
        ASSERT_EQ(::unlockpt(m_master), 0);
        // ptsname hands back a buffer that its next call may overwrite, so the path is copied at
        // once.
        m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
        // A master alone does not keep the line up; the first opener of the slave does. Keep the
        // slave's settings raw from the start, so the test sees the bytes the routines wrote.
        m_handle = PortGetHandle(m_slavePath);
        ASSERT_NE(m_handle, INVALID_HANDLE_VALUE) << m_slavePath.toStdString();
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT in SetUp stopped halfway, so either descriptor may
        // still hold its initial value.
        if (m_handle != INVALID_HANDLE_VALUE)
            PortClose(m_handle);
        if (m_master >= 0)
            ::close(m_master);
    }

    // Waits up to waitMs for the first bytes, then collects until the line has been quiet for 50
    // ms. A reply that comes in pieces is therefore returned whole, and a silent line gives an
    // empty array.
    QByteArray masterRead(int waitMs = 1000)
    {
        QByteArray got;
        char buf[4096];
        for (;;) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, got.isEmpty() ? waitMs : 50) <= 0)
                break;
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        return got;
    }
    void masterWrite(const QByteArray &data)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(::write(m_master, data.constData(), size_t(data.size())), data.size());
    }

    int m_master = -1;
    QString m_slavePath;
    quint32 m_handle = INVALID_HANDLE_VALUE;
};

TEST_F(SerialPortTest, WritesReachTheDeviceByteForByte)
{
    PortSetTimeOut(m_handle, 10, 0, 200);
    PortSetProperties(m_handle, 9600, 0, 0);
    // The written characters make 28 bytes; the length 29 also takes the literal's closing zero,
    // so a zero byte travels with the rest. The \n and \r are there because terminal output
    // processing can alter them.
    const QByteArray command("^XA^FO50,50^FDLabel\n\r\x01^FS^XZ", 29);
    EXPECT_TRUE(PortWrite(m_handle, command));
    EXPECT_EQ(masterRead(), command) << "the line must pass bytes untranslated";

    // An empty write succeeds and sends nothing: the next masterRead must find the text alone.
    EXPECT_TRUE(PortWrite(m_handle, QByteArray()));
    EXPECT_TRUE(PortWrite(m_handle, QStringLiteral("Čačak")));
    // The literal is split after each escape, because a hex escape would swallow the following 'a'
    // as another digit.
    EXPECT_EQ(masterRead(), QByteArray("\xC8" "a\xE8" "ak")) << "texts go out in windows-1250";
}

TEST_F(SerialPortTest, ReadTakesAtMost199BytesAndKeepsZeroBytes)
{
    PortSetTimeOut(m_handle, 10, 0, 300);
    QByteArray waiting;
    // The values run 0 to 255 and then 0 to 43, so zeros stand at positions 0 and 256. The first
    // read ends at position 198 and the second brings the remaining 101 bytes, so each of them
    // carries a zero.
    for (int i = 0; i < 300; ++i)
        waiting.append(char(i % 256));
    masterWrite(waiting);
    const QByteArray first = PortRead(m_handle);
    EXPECT_EQ(first, waiting.left(199));
    EXPECT_EQ(first.at(0), '\0');
    EXPECT_EQ(PortRead(m_handle), waiting.mid(199));
}

TEST_F(SerialPortTest, ReadGivesEmptyTextWhenNothingArrivesInTime)
{
    PortSetTimeOut(m_handle, 10, 0, 150);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PortRead(m_handle).isEmpty());
    // The bounds are loose around the 150 ms set above: a little early is allowed for timer
    // rounding, and late for a busy machine.
    EXPECT_GE(clock.elapsed(), 120);
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST_F(SerialPortTest, PortsAreNotShared)
{
    // The fixture already holds this slave, so a second opening must fail until the first handle
    // is closed.
    EXPECT_EQ(PortGetHandle(m_slavePath), INVALID_HANDLE_VALUE);
    ASSERT_TRUE(PortClose(m_handle));
    m_handle = PortGetHandle(m_slavePath);
    EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
}

TEST_F(SerialPortTest, InvalidAndClosedHandlesDoNothing)
{
    const quint32 closed = m_handle;
    ASSERT_TRUE(PortClose(closed));
    m_handle = INVALID_HANDLE_VALUE;
    // A handle is used as a file descriptor number, so 0 would be standard input: a number the
    // process has open must still be refused when PortGetHandle did not give it out.
    for (const quint32 h : {INVALID_HANDLE_VALUE, closed, quint32(0), quint32(12345)}) {
        SCOPED_TRACE(h);
        EXPECT_FALSE(PortClose(h));
        EXPECT_FALSE(PortWrite(h, QByteArray("x")));
        EXPECT_TRUE(PortRead(h).isEmpty());
        PortSetTimeOut(h, 1, 1, 1);
        PortSetWriteTimeOut(h, 1, 1);
        PortSetProperties(h, 9600, 0, 0);
    }
}

TEST_F(SerialPortTest, OnlyDevicesAreOpened)
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("port"));
    QFile f(plainFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // /dev/null is a device but no terminal, and the path with ".." begins with /dev/ yet leads
    // out of it.
    for (const QString &name : {plainFile, QStringLiteral("/dev/null"), QStringLiteral("/dev/ttyNoSuchPort"),
                                QStringLiteral("/dev/../tmp/x"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(PortGetHandle(name), INVALID_HANDLE_VALUE);
    }
}

TEST_F(SerialPortTest, AWriteThePortTakesOnlyInPartFails)
{
    // Nobody reads the master side: the line's buffer fills and the rest is never taken.
    PortSetWriteTimeOut(m_handle, 0, 100);
    QElapsedTimer clock;
    clock.start();
    // Four megabytes are far more than a pseudo-terminal buffers, so the write has to run into its
    // time limit.
    EXPECT_FALSE(PortWrite(m_handle, QByteArray(4 * 1024 * 1024, 'p')));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(masterRead(100).isEmpty()) << "part of it did go out";
}

TEST_F(SerialPortTest, LineSettingsReachTheLine)
{
    struct Case
    {
        quint32 baud;
        quint8 stop;
        quint8 parity;
        speed_t speed;
        bool twoStop;
        tcflag_t parityBits;
    };
    // Stop values 1 and 2 both expect two stop bits. Parity 1 is odd, 2 is even and 4 is space,
    // which termios expresses as CMSPAR without PARODD.
    const Case cases[] = {
        {19200, 0, 0, B19200, false, 0},
        {9600, 2, 2, B9600, true, PARENB},
        {115200, 0, 1, B115200, false, PARENB | PARODD},
        {4800, 1, 4, B4800, true, PARENB | CMSPAR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baud);
        PortSetProperties(m_handle, c.baud, c.stop, c.parity);
        termios tio{};
        ASSERT_EQ(::tcgetattr(int(m_handle), &tio), 0);
        EXPECT_EQ(::cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStop);
        // A pseudo-terminal drops PARENB by itself; the kind of parity stays visible.
        EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), c.parityBits & (PARODD | CMSPAR));
    }
}

TEST(SerialPortNames, ComNamesMapToDevicesFromTheSettings)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("torvane.ini"));
    {
        pel::IniFile settings(ini);
        settings.writeString(QStringLiteral("SerialPorts"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
    }
    const pel::IniFile settings(ini);
    // COM1 has no entry and falls back to the number less one, ttyS0; COM4 likewise gives ttyS3.
    // COM2 takes its entry whatever the case and with or without the colon. A device path passes
    // unchanged, and COM0 has no device, so the result is empty.
    const std::pair<const char *, const char *> cases[] = {
        {"COM1", "/dev/ttyS0"},   {"com2", "/dev/ttyUSB0"},          {"COM2:", "/dev/ttyUSB0"},
        {"\\\\.\\COM4", "/dev/ttyS3"}, {"/dev/ttyACM0", "/dev/ttyACM0"}, {"COM0", ""},
    };
    for (const auto &[name, path] : cases)
        EXPECT_EQ(PortDevicePath(QString::fromLatin1(name), settings), QString::fromLatin1(path)) << name;
}

} // namespace
