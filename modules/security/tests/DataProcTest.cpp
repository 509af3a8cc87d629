// Backup file format and the tools' command lines.
#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <zlib.h>

#include "DBDumping.h"
#include "DataProcUnit.h"

using namespace security;

// Checks, without any server, how a backup is packed and how the dump and restore tools are
// called. The first two tests pass buffers through CompressStream and DecompressStream, once
// intact and once damaged. The other two build argument lists and an option file from the same
// ConnectionParams and look at which value ends up where; the password belongs in the option file
// alone.
TEST(DataProc, CompressedStreamIsZlibLevelOneAndRoundTrips)
{
    QByteArray text;
    // Rows of 39 to 44 bytes, 8,688,890 bytes in all, so the data does not fit into one modest
    // buffer.
    for (int i = 0; i < 200000; ++i)
        text += "INSERT INTO `document` VALUES (" + QByteArray::number(i) + ",'x');\n";
    QBuffer src(&text);
    src.open(QIODevice::ReadOnly);
    QByteArray packed;
    QBuffer dst(&packed);
    // ReadWrite because the same buffer is the source of DecompressStream further down, with no
    // rewind by the test in between.
    dst.open(QIODevice::ReadWrite);
    ASSERT_TRUE(CompressStream(src, dst));
    ASSERT_GE(packed.size(), 2);
    // RFC 1950 header: deflate, 32K window, the "fastest" level flag.
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
    // The two header bytes read as one number must be a multiple of 31: 0x7801 is 30721, which is
    // 31 * 991.
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x01);
    // Any zlib reader takes it.
    uLongf outLen = static_cast<uLongf>(text.size());
    QByteArray out(text.size(), Qt::Uninitialized);
    // outLen goes in as the room available and comes back as the number of bytes written.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &outLen, reinterpret_cast<const Bytef *>(packed.constData()),
                         static_cast<uLong>(packed.size())),
              Z_OK);
    EXPECT_EQ(out, text);

    QByteArray back;
    QBuffer backBuf(&back);
    backBuf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(DecompressStream(dst, backBuf));
    EXPECT_EQ(back, text);
    // The output is left rewound, so a caller can read it from the start straight away.
    EXPECT_EQ(backBuf.pos(), 0);
}

TEST(DataProc, DamagedOrForeignFilesAreRefused)
{
    QByteArray text(100000, 'a');
    QByteArray packed;
    {
        QBuffer s(&text), d(&packed);
        s.open(QIODevice::ReadOnly);
        d.open(QIODevice::ReadWrite);
        ASSERT_TRUE(CompressStream(s, d));
    }
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    QByteArray flipped = packed;
    // XOR with a non-zero mask is certain to change the byte. The middle is hit so that the header
    // and the closing checksum stay intact.
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
    // Cutting 10 bytes removes the 4-byte checksum that ends a zlib stream and 6 bytes of the data
    // before it.
    const Case cases[] = {
        {"truncated", packed.left(packed.size() - 10)},
        {"foreign", QByteArray("-- MariaDB dump 10.19\nCREATE TABLE x (a int);\n")},
        {"empty", QByteArray()},
        {"corrupted", flipped},
    };
    for (const Case &c : cases) {
        QByteArray in = c.data, out;
        QBuffer s(&in), d(&out);
        s.open(QIODevice::ReadOnly);
        d.open(QIODevice::ReadWrite);
        QString error;
        EXPECT_FALSE(DecompressStream(s, d, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(DataProc, ProposedNameAndToolArguments)
{
    // Day, month and two-digit year: 16 December 2026 becomes 161226.
    EXPECT_EQ(ProposedBackupName(QStringLiteral("pellora"), QDate(2026, 12, 16)), QStringLiteral("pellora_161226.pelbkp"));

    pel::ConnectionParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.database = QStringLiteral("pellora");
    p.user = QStringLiteral("ana");
    p.password = QStringLiteral("tajna");
    const QStringList dump = DumpArguments(p, QStringLiteral("/tmp/x/client.cnf"));
    // The client tools accept this option only as the very first argument, so its position matters
    // as much as its presence.
    EXPECT_EQ(dump.first(), QStringLiteral("--defaults-extra-file=/tmp/x/client.cnf"));
    EXPECT_EQ(dump.last(), QStringLiteral("pellora"));
    for (const char *o : {"--opt", "--add-locks", "--add-drop-table", "--complete-insert"})
        EXPECT_TRUE(dump.contains(QLatin1String(o))) << o;
    // Port 0: neither port nor protocol; and the secret is on no command line.
    EXPECT_FALSE(dump.join(' ').contains(QLatin1String("port")));
    EXPECT_FALSE(dump.join(' ').contains(QLatin1String("protocol")));
    EXPECT_FALSE(dump.join(' ').contains(QLatin1String("tajna")));
    EXPECT_FALSE(OptionFileContents(p).contains("port="));

    p.port = 3366;
    // With a port set, TCP is forced, because the client library would otherwise use the socket
    // for the host name localhost.
    EXPECT_TRUE(DumpArguments(p, QStringLiteral("f")).contains(QStringLiteral("--protocol=TCP")));
    EXPECT_TRUE(OptionFileContents(p).contains("port=3366\n"));
    const QStringList restore = RestoreArguments(p, QStringLiteral("f"));
    EXPECT_EQ(restore.first(), QStringLiteral("--defaults-extra-file=f"));
    EXPECT_TRUE(restore.contains(QStringLiteral("--database=pellora")));
    EXPECT_TRUE(restore.contains(QStringLiteral("--protocol=TCP")));
    // The client runs table data only: no shell or file commands, no local files.
    for (const char *o : {"--sandbox", "--local-infile=0", "--disable-reconnect"})
        EXPECT_TRUE(restore.contains(QLatin1String(o))) << o;
}

TEST(DataProc, OptionFileQuotesEveryValue)
{
    pel::ConnectionParams p;
    p.host = QStringLiteral("db.local");
    p.user = QStringLiteral("ana");
    // The characters that would break a plain value: a quote ends it, a backslash starts an
    // escape, # begins a comment and a line break would start a new option.
    p.password = QStringLiteral("a\"b\\c #d\n");
    const QByteArray text = OptionFileContents(p);
    EXPECT_TRUE(text.startsWith("[client]\n"));
    // Each special character gets a backslash and the line break becomes the two characters \n, so
    // the value stays on one line, while the space and # are kept as they are by the quotes.
    EXPECT_TRUE(text.contains("password=\"a\\\"b\\\\c #d\\n\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("user=\"ana\"\n"));
}
