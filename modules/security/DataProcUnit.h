#pragma once
// zlib streams of the backup files (RFC 1950, the fastest level).

#include <QString>

#include <functional>

class QIODevice;

namespace security {

// Rewinds both and writes the whole source through a level-1 zlib stream into the target.
// False (with the reason in *error) when reading, compressing or writing fails.
bool CompressStream(QIODevice &source, QIODevice &target, QString *error = nullptr);
// Rewinds both and inflates the source into the target; the target is rewound at the end, also
// after a failure. A damaged, truncated or foreign source gives false.
bool DecompressStream(QIODevice &source, QIODevice &target, QString *error = nullptr);
// Rewinds the source and hands its inflated text to sink piece by piece. False when the data is
// damaged or truncated (the reason in *error) or when sink answers false (then *error is left
// to sink's owner).
bool InflateStream(QIODevice &source, const std::function<bool(const char *, qint64)> &sink, QString *error = nullptr);

// Incremental level-1 deflate into a device, for data that arrives in pieces (a dump's output).
class Deflater
{
public:
    explicit Deflater(QIODevice &target);
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    bool write(const char *data, qint64 size);
    bool finish();
    QString error() const { return m_error; }

private:
    bool pump(int flush);
    struct State;
    State *m_state;
    QIODevice &m_target;
    QString m_error;
};

} // namespace security
