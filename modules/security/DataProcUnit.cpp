/*
 * Packs and unpacks zlib streams in steps of 256 KiB, so memory use does not grow with the data.
 * Packing goes through Deflater: construct it, call write as often as needed, then finish once;
 * CompressStream is a read loop around that. Unpacking is done by InflateStream, which hands each
 * piece to a callback, and DecompressStream supplies one that writes to a device. Failure is a
 * false result, usually with a reason text, and a Deflater that holds an error refuses further
 * calls.
 */
#include "DataProcUnit.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>

#include <zlib.h>

namespace security {

namespace {
constexpr int Chunk = 256 * 1024;
}

struct Deflater::State
{
    // Zeroing sets the allocator pointers to null, which tells zlib to use its own; deflateInit
    // reads them.
    z_stream z{};
    bool initialised = false;
    QByteArray out = QByteArray(Chunk, Qt::Uninitialized);
};

// A failed start leaves an error text, which makes write and finish answer false, and the
// destructor then skips deflateEnd.
Deflater::Deflater(QIODevice &target)
    : m_state(new State)
    , m_target(target)
{
    if (deflateInit(&m_state->z, 1) == Z_OK)
        m_state->initialised = true;
    else
        m_error = QStringLiteral("zlib");
}

Deflater::~Deflater()
{
    if (m_state->initialised)
        deflateEnd(&m_state->z);
    delete m_state;
}

// Runs deflate until it leaves room in the output buffer, because a full buffer may mean more is
// waiting. An output of 600 KiB takes three rounds of 256, 256 and 88 KiB. By then the input is
// used up as well, so write can advance by the whole piece.
bool Deflater::pump(int flush)
{
    z_stream &z = m_state->z;
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(m_state->out.data());
        z.avail_out = Chunk;
        rc = deflate(&z, flush);
        // Z_BUF_ERROR is not a failure here: it only says that nothing was left to do, as after a
        // round that exactly filled the buffer.
        if (rc == Z_STREAM_ERROR) {
            m_error = QStringLiteral("zlib: greška pri sažimanju");
            return false;
        }
        const qint64 produced = Chunk - z.avail_out;
        if (produced > 0 && m_target.write(m_state->out.constData(), produced) != produced) {
            m_error = m_target.errorString();
            return false;
        }
    } while (z.avail_out == 0);
    // Only the closing call must have reached the end of the stream; ordinary writes leave it
    // open.
    return flush != Z_FINISH || rc == Z_STREAM_END;
}

bool Deflater::write(const char *data, qint64 size)
{
    if (!m_state->initialised || !m_error.isEmpty())
        return false;
    while (size > 0) {
        // zlib counts input in a uInt, so larger data is cut into pieces of at most 1 GiB: 2.5 GiB
        // goes in as 1, 1 and 0.5.
        const uInt piece = static_cast<uInt>(qMin<qint64>(size, 1 << 30));
        m_state->z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_state->z.avail_in = piece;
        if (!pump(Z_NO_FLUSH))
            return false;
        data += piece;
        size -= piece;
    }
    return true;
}

// Writes what zlib still holds back and the stream's checksum. Without this call InflateStream
// would find the data truncated.
bool Deflater::finish()
{
    if (!m_state->initialised || !m_error.isEmpty())
        return false;
    m_state->z.next_in = nullptr;
    m_state->z.avail_in = 0;
    return pump(Z_FINISH);
}

bool CompressStream(QIODevice &source, QIODevice &target, QString *error)
{
    source.seek(0);
    target.seek(0);
    Deflater deflater(target);
    QByteArray buffer(Chunk, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = source.read(buffer.data(), Chunk);
        if (n < 0) {
            ok = false;
            if (error)
                *error = source.errorString();
            break;
        }
        if (n == 0)
            break;
        if (!deflater.write(buffer.constData(), n)) {
            ok = false;
            break;
        }
    }
    if (ok)
        ok = deflater.finish();
    // A read error already stored in *error is kept; the deflater's reason fills only an empty
    // text.
    if (!ok && error && error->isEmpty())
        *error = deflater.error();
    return ok;
}

bool InflateStream(QIODevice &source, const std::function<bool(const char *, qint64)> &sink, QString *error)
{
    source.seek(0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        if (error)
            *error = QStringLiteral("zlib");
        return false;
    }
    QByteArray in(Chunk, Qt::Uninitialized);
    QByteArray out(Chunk, Qt::Uninitialized);
    bool ok = true;
    bool ended = false;
    bool refused = false;
    QString reason;
    while (ok && !ended) {
        const qint64 n = source.read(in.data(), Chunk);
        if (n < 0) {
            ok = false;
            reason = source.errorString();
            break;
        }
        if (n == 0)
            break; // input over before the stream's end: truncated
        z.next_in = reinterpret_cast<Bytef *>(in.data());
        z.avail_in = static_cast<uInt>(n);
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = Chunk;
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR means no progress without more input, so the outer loop goes on to read
            // the next chunk.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                ok = false;
                reason = QString::fromLatin1(z.msg ? z.msg : "zlib");
                break;
            }
            const qint64 produced = Chunk - z.avail_out;
            if (produced > 0 && !sink(out.constData(), produced)) {
                ok = false;
                // Remembers that sink stopped the work, so that *error is not overwritten below.
                refused = true;
                break;
            }
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
        if (rc == Z_STREAM_END)
            ended = true;
    }
    inflateEnd(&z);
    // Reached when the source ran out too early; an empty source ends here too.
    if (ok && !ended) {
        ok = false;
        reason = QStringLiteral("neočekivan kraj datoteke");
    }
    if (!ok && !refused && error)
        *error = reason;
    return ok;
}

// The callback and InflateStream share one reason text. InflateStream leaves it alone after a
// refusal, so a write error set by the callback survives.
bool DecompressStream(QIODevice &source, QIODevice &target, QString *error)
{
    target.seek(0);
    QString reason;
    const bool ok = InflateStream(
        source,
        [&target, &reason](const char *data, qint64 size) {
            if (target.write(data, size) == size)
                return true;
            reason = target.errorString();
            return false;
        },
        &reason);
    target.seek(0);
    if (!ok && error)
        *error = reason;
    return ok;
}

} // namespace security
