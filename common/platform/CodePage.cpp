/*
 * Converts between QString and single-byte Windows text through one table per code page: a
 * 256-entry array for decoding and a hash for encoding. A table is built by the first call that
 * needs it and only read afterwards. An unsupported number throws before any text is converted.
 */
#include "platform/CodePage.h"

#include <QHash>

#include <array>
#include <cerrno>
#include <mutex>

#include <iconv.h>

#include "platform/Errors.h"

namespace pel {

namespace {

struct Table
{
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;
};

// Builds the byte table once per code page with glibc's converter, which is the reference for
// the mapping; after that conversion is a table look-up.
Table buildTable(int codePage)
{
    Table t;
    const QByteArray name = "WINDOWS-" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw Error(QStringLiteral("Kodna strana %1 nije podržana.").arg(codePage));
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char *inp = &in;
        char *outp = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof(out);
        // Resets the converter, so a byte that failed leaves no state behind for the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        // The byte's own number stays when iconv rejects the byte. Otherwise exactly two output
        // bytes must be used, joined low byte first: 0x8A in 1250 gives 60 01, so U+0160.
        char16_t u = static_cast<char16_t>(b);
        if (r != static_cast<size_t>(-1) && outLeft == sizeof(out) - 2)
            u = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
        t.toUnicode[b] = u;
    }
    iconv_close(cd);
    // insert() replaces an earlier entry, so counting down lets the lowest byte win if two bytes
    // share a character.
    for (int b = 255; b >= 0; --b)
        t.fromUnicode.insert(t.toUnicode[b], static_cast<char>(b));
    return t;
}

const Table &table(int codePage)
{
    // If buildTable throws, call_once leaves its flag unset and the next call tries again.
    static std::once_flag once1250, once1251, once1252;
    static Table t1250, t1251, t1252;
    switch (codePage) {
    case 1250:
        std::call_once(once1250, [] { t1250 = buildTable(1250); });
        return t1250;
    case 1251:
        std::call_once(once1251, [] { t1251 = buildTable(1251); });
        return t1251;
    case 1252:
        std::call_once(once1252, [] { t1252 = buildTable(1252); });
        return t1252;
    default:
        throw Error(QStringLiteral("Kodna strana %1 nije podržana.").arg(codePage));
    }
}

} // namespace

QByteArray toCodePage(const QString &text, int codePage)
{
    const Table &t = table(codePage);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page
        // A surrogate, paired or alone, gives one '?', so a pair costs one byte, not two.
        const auto it = t.fromUnicode.constFind(c);
        out.append(it == t.fromUnicode.cend() || QChar::isSurrogate(c) ? '?' : it.value());
    }
    return out;
}

QString fromCodePage(const QByteArray &bytes, int codePage)
{
    const Table &t = table(codePage);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    // char may be signed: without the cast, byte 0x8A would index at -118.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t.toUnicode[static_cast<unsigned char>(bytes.at(i))]);
    return out;
}

bool fitsCodePage(const QString &text, int codePage)
{
    const Table &t = table(codePage);
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && !t.fromUnicode.contains(c.unicode()))
            return false;
    return true;
}

} // namespace pel
