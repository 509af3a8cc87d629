/*
 * Keeps a set of records in memory with one current record. Rows come from doOpen() or from
 * inserts, lie packed as bytes in m_rows, and are seen through m_view, a list of row numbers that
 * filtering and sorting rebuild without moving the rows. Cursor moves first settle an open edit,
 * then set m_cur and the bof/eof flags and tell the views and signals, unless controls are
 * disabled. Edits live in m_buffer until post() stores them. The hash indexes behind locate() and
 * lookup() refer to row numbers and have to follow each change of a stored row.
 */
#include "platform/DataSet.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <QHash>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/Errors.h"
#include "platform/FilterExpression.h"
#include "platform/Format.h"

namespace pel {

namespace {

// Bool counts as a number, so true compares equal to 1 and less than 2.
bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Double:
    case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Two values of these types are compared as 64-bit integers. Through a double, 2^53 and 2^53 + 1
// would round to the same number and two different ids would look equal.
bool isIntegerType(int id)
{
    return isNumberType(id) && id != QMetaType::Double && id != QMetaType::Float;
}

} // namespace

// The reference belongs to the calling thread and ends with it, so use it on the spot and do not
// hand it to another thread.
const QCollator &textCollator(bool caseInsensitive)
{
    // One per thread: an ICU collator must not be used by two threads at once.
    thread_local const QCollator sensitive = [] {
        QCollator c(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    thread_local const QCollator insensitive = [] {
        QCollator c(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return caseInsensitive ? insensitive : sensitive;
}

// The collator may return any negative or positive number; folding it to -1, 0 or 1 keeps the
// result in line with the other branches of compareValuesBy().
int compareText(const QString &a, const QString &b, bool caseInsensitive)
{
    const int c = textCollator(caseInsensitive).compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// The order of the tests matters: nulls first, then two values of one kind, then mixed kinds, and
// plain text as the last resort. The result is -1, 0 or 1. The collate flag changes only that last
// text comparison: by the alphabet for sorting, by character codes for searching.
int compareValuesBy(const QVariant &a, const QVariant &b, bool caseInsensitive, bool collate)
{
    // A null comes before every value and equals any other null, whatever the types: null against
    // 0 gives -1, 0 against null gives 1.
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    if (isNumberType(ta) && isNumberType(tb)) {
        if (isIntegerType(ta) && isIntegerType(tb)) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Here at least one side is floating point, so both go through double: 2 against 2.5 gives
        // -1.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Dates compare as days: building a local midnight for each would ask the time zone (and
    // read its file) on every comparison, which made sorting 200,000 dates take seconds.
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) {
        const qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        // Only local time and UTC may take this short way. Two values with an offset or a named
        // zone can share a timeSpec() and still run on different clocks, so they go to QDateTime's
        // own comparison of instants.
        if (x.timeSpec() == y.timeSpec() && x.timeSpec() != Qt::OffsetFromUTC && x.timeSpec() != Qt::TimeZone) {
            // Same clock: day, then time of day.
            const qint64 dx = x.date().toJulianDay(), dy = y.date().toJulianDay();
            if (dx != dy)
                return dx < dy ? -1 : 1;
            const int mx = x.time().msecsSinceStartOfDay(), my = y.time().msecsSinceStartOfDay();
            return mx < my ? -1 : (mx > my ? 1 : 0);
        }
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime) && (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
        // A bare date counts as its local midnight: 2026-01-31 equals 2026-01-31 00:00:00 and is
        // less than 2026-01-31 08:00:00.
        const QDateTime x = ta == QMetaType::QDate ? QDateTime(a.toDate(), QTime(0, 0)) : a.toDateTime();
        const QDateTime y = tb == QMetaType::QDate ? QDateTime(b.toDate(), QTime(0, 0)) : b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool da = ta == QMetaType::QDate || ta == QMetaType::QDateTime, db = tb == QMetaType::QDate || tb == QMetaType::QDateTime;
    if (da != db && (ta == QMetaType::QString || tb == QMetaType::QString)) {
        // A date against typed text ("2026-01-31" or "31.01.2026") compares as dates.
        const QString text = (da ? b : a).toString().trimmed();
        // Tried from the fullest form down: date with time (left(19) cuts off fractions of a
        // second), then an ISO date in the first ten characters, then whatever TryStrToDate()
        // accepts. Text that is no date at all goes on to the text comparison at the end.
        QDateTime parsed = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!parsed.isValid()) {
            QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                TryStrToDate(text, d);
            if (d.isValid())
                parsed = QDateTime(d, QTime(0, 0));
        }
        if (parsed.isValid()) {
            const QVariant &dv = da ? a : b;
            const QDateTime x = dv.typeId() == QMetaType::QDate ? QDateTime(dv.toDate(), QTime(0, 0)) : dv.toDateTime();
            // c is the date against the text. When the text was the left operand the sign is
            // turned, so swapping a and b swaps the result.
            const int c = x < parsed ? -1 : (x > parsed ? 1 : 0);
            return da ? c : -c;
        }
    }
    if (isNumberType(ta) != isNumberType(tb)) {
        // A number against text that reads as a number compares as numbers (locate by typed text).
        bool ok = false;
        const double other = (isNumberType(ta) ? b : a).toString().trimmed().toDouble(&ok);
        if (ok) {
            const double x = isNumberType(ta) ? a.toDouble() : other;
            const double y = isNumberType(ta) ? other : b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    if (collate)
        return compareText(a.toString(), b.toString(), caseInsensitive);
    const int c = QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// This is the equality that findFirst() relies on. A change to what counts as equal here has to be
// matched in scalarKey() and LocateIndex::textKey(), or a hash search misses rows that a scan
// would find.
int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    return compareValuesBy(a, b, caseInsensitive, false);
}

// The order of sorted views. sortView() and rowLess() both have to follow it, because
// placeInOrder() runs a binary search over a list that sortView() has sorted.
int collateValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    return compareValuesBy(a, b, caseInsensitive, true);
}

namespace detail {

namespace {

// The first byte of every encoded value; it tells decode() how to read what follows. Booleans and
// invalid values need no more than this byte. Numbers are kept in the machine's own byte order and
// boxes as raw pointers, so a block has a meaning only inside the running process.
enum Tag : unsigned char {
    TagInvalid,
    TagNull,      // + u32 type id
    TagNullSmall, // + u8 type id
    TagFalse,
    TagTrue,
    TagInt,       // i32
    TagUInt,      // u32
    TagLongLong,  // i64
    TagULongLong, // u64
    TagDouble,    // 8 bytes
    TagLatin1,    // varint length + bytes
    TagUtf8,      // varint byte length + bytes
    TagBytes,     // varint length + bytes
    TagDate,      // i32 Julian day
    TagLocalDateTime, // i32 Julian day + i32 milliseconds of the day
    TagUtcDateTime,
    TagTime,      // i32 milliseconds of the day
    TagBoxed,     // QVariant * of its own
};

// Flag bits in byte 2 of a block's header. build() sets this one when the payload is longer than
// 65535 bytes and its offsets no longer fit in 16 bits.
constexpr unsigned char kWide = 1;  // 32-bit offsets
// Lets release() and the copy skip the walk over the values when there is no pointer to look
// after. A block with a box but without this flag would leak the box, and a copy would share it,
// so whoever builds a block has to pass the flag on correctly.
constexpr unsigned char kBoxes = 2; // holds boxed values

// Copied with memcpy() because values start at arbitrary offsets in the byte stream, where writing
// a T through a cast pointer could be misaligned.
template<typename T>
void put(std::vector<unsigned char> &out, T v)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &v, sizeof(T));
}

template<typename T>
T get(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last. 300
// becomes 0xAC 0x02; lengths up to 127 take a single byte.
void putLength(std::vector<unsigned char> &out, quint32 n)
{
    while (n >= 0x80) {
        out.push_back(static_cast<unsigned char>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<unsigned char>(n));
}

// Leaves p on the first byte after the length, which is why p is a reference. 0xAC 0x02 gives 0x2C
// | (2 << 7) = 300.
quint32 getLength(const unsigned char *&p)
{
    quint32 n = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = *p++;
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
        shift += 7;
    }
}

// Goes over the text twice. The first pass finds whether each character fits in one Latin-1 byte
// and counts the UTF-8 size, because the length is written before the bytes. Text with "é" stays
// Latin-1; a single "č", which lies above U+00FF, makes the whole text UTF-8.
void putText(std::vector<unsigned char> &out, const QString &s)
{
    const char16_t *u = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    bool latin1 = true;
    qsizetype utf8 = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        latin1 = latin1 && c < 0x100;
        // These sizes have to match the writing loop below byte for byte, since exactly this much
        // room is made for it. A surrogate pair takes four bytes and uses up two code units, hence
        // the extra step of i.
        if (c < 0x80)
            utf8 += 1;
        else if (c < 0x800)
            utf8 += 2;
        else if (c >= 0xd800 && c < 0xdc00 && i + 1 < n && u[i + 1] >= 0xdc00 && u[i + 1] < 0xe000)
            utf8 += 4, ++i;
        else
            utf8 += 3;
    }
    if (latin1) {
        out.push_back(TagLatin1);
        putLength(out, static_cast<quint32>(n));
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            out[at + static_cast<size_t>(i)] = static_cast<unsigned char>(u[i]);
        return;
    }
    out.push_back(TagUtf8);
    putLength(out, static_cast<quint32>(utf8));
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(utf8));
    unsigned char *d = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < n && u[i + 1] >= 0xdc00 && u[i + 1] < 0xe000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xd800) << 10) + (u[i + 1] - 0xdc00);
            ++i;
            *d++ = static_cast<unsigned char>(0xf0 | (c >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3f));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3f));
        } else if (c < 0x80) {
            *d++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xc0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3f));
        } else {
            // A lone surrogate is written as the code unit it is (as QString::toUtf8 would not),
            // so it comes back unchanged.
            *d++ = static_cast<unsigned char>(0xe0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3f));
        }
    }
}

// n counts bytes, which is also enough room in UTF-16 units: one to three bytes give one unit and
// four bytes give two. The string is made that long and cut to the real length at the end. The
// bytes have to be what putText() wrote, as the length of each sequence is read from its first
// byte.
QString getUtf8(const unsigned char *p, quint32 n)
{
    QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(s.data());
    char16_t *start = d;
    const unsigned char *end = p + n;
    while (p < end) {
        const unsigned char b = *p++;
        if (b < 0x80) {
            *d++ = b;
        } else if (b < 0xe0) {
            *d++ = static_cast<char16_t>(((b & 0x1f) << 6) | (*p++ & 0x3f));
        } else if (b < 0xf0) {
            const char16_t c = static_cast<char16_t>(((b & 0x0f) << 12) | ((p[0] & 0x3f) << 6) | (p[1] & 0x3f));
            p += 2;
            *d++ = c;
        } else {
            // The way back to a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper part 0x3D
            // gives D83D and whose low ten bits 0x200 give DE00.
            const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(p[0] & 0x3f) << 12) | (char32_t(p[1] & 0x3f) << 6) | char32_t(p[2] & 0x3f);
            p += 3;
            *d++ = static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
            *d++ = static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
        }
    }
    s.truncate(d - start);
    return s;
}

// Appends one value; returns true when it had to be boxed.
bool encode(std::vector<unsigned char> &out, const QVariant &v)
{
    // An invalid value and a null of a known type are kept apart, so that a column's null comes
    // back with its type.
    if (!v.isValid()) {
        out.push_back(TagInvalid);
        return false;
    }
    const int type = v.typeId();
    if (v.isNull()) {
        // Built-in types mostly have ids that fit in one byte. Types registered at run time start
        // at 65536 and need the four-byte form.
        if (type >= 0 && type < 256) {
            out.push_back(TagNullSmall);
            out.push_back(static_cast<unsigned char>(type));
        } else {
            out.push_back(TagNull);
            put<quint32>(out, static_cast<quint32>(type));
        }
        return false;
    }
    const void *d = v.constData();
    // Each case reads the stored object directly, so the cast has to name exactly the type of its
    // case. Types without a case, Float or Short for instance, end up boxed and so come back with
    // the type they had.
    switch (type) {
    case QMetaType::Bool:
        out.push_back(*static_cast<const bool *>(d) ? TagTrue : TagFalse);
        return false;
    case QMetaType::Int:
        out.push_back(TagInt);
        put<qint32>(out, *static_cast<const int *>(d));
        return false;
    case QMetaType::UInt:
        out.push_back(TagUInt);
        put<quint32>(out, *static_cast<const uint *>(d));
        return false;
    case QMetaType::LongLong:
        out.push_back(TagLongLong);
        put<qint64>(out, *static_cast<const qlonglong *>(d));
        return false;
    case QMetaType::ULongLong:
        out.push_back(TagULongLong);
        put<quint64>(out, *static_cast<const qulonglong *>(d));
        return false;
    case QMetaType::Double:
        out.push_back(TagDouble);
        put<double>(out, *static_cast<const double *>(d));
        return false;
    case QMetaType::QString:
        putText(out, *static_cast<const QString *>(d));
        return false;
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(d);
        out.push_back(TagBytes);
        putLength(out, static_cast<quint32>(b.size()));
        out.insert(out.end(), reinterpret_cast<const unsigned char *>(b.constData()), reinterpret_cast<const unsigned char *>(b.constData()) + b.size());
        return false;
    }
    case QMetaType::QDate: {
        const QDate &date = *static_cast<const QDate *>(d);
        const qint64 jd = date.toJulianDay();
        // The break leads to the boxing at the end: a date that is invalid or whose Julian day
        // does not fit in 32 bits is kept whole as a QVariant.
        if (!date.isValid() || jd < INT_MIN || jd > INT_MAX)
            break;
        out.push_back(TagDate);
        put<qint32>(out, static_cast<qint32>(jd));
        return false;
    }
    case QMetaType::QDateTime: {
        const QDateTime &dt = *static_cast<const QDateTime *>(d);
        // Day, time and tag are enough to rebuild only local time and UTC. A value with an offset
        // or a time zone would lose it, so it is boxed.
        if (!dt.isValid() || (dt.timeSpec() != Qt::LocalTime && dt.timeSpec() != Qt::UTC))
            break;
        const qint64 jd = dt.date().toJulianDay();
        if (jd < INT_MIN || jd > INT_MAX)
            break;
        out.push_back(dt.timeSpec() == Qt::UTC ? TagUtcDateTime : TagLocalDateTime);
        put<qint32>(out, static_cast<qint32>(jd));
        put<qint32>(out, dt.time().msecsSinceStartOfDay());
        return false;
    }
    case QMetaType::QTime: {
        const QTime &t = *static_cast<const QTime *>(d);
        if (!t.isValid())
            break;
        out.push_back(TagTime);
        put<qint32>(out, t.msecsSinceStartOfDay());
        return false;
    }
    default:
        break;
    }
    // From here on the block owns this QVariant: release() deletes it, a copied block gets a copy
    // of its own, and replace() hands it on to the new block.
    out.push_back(TagBoxed);
    put<QVariant *>(out, new QVariant(v));
    return true;
}

// p points at the tag of one value; after the first line it stands on the data. The bytes have to
// come from encode().
QVariant decode(const unsigned char *p)
{
    switch (static_cast<Tag>(*p++)) {
    case TagInvalid: return {};
    // A QVariant made from a type alone is a null of that type, which is what encode() saw.
    case TagNull: return QVariant(QMetaType(static_cast<int>(get<quint32>(p))));
    case TagNullSmall: return QVariant(QMetaType(static_cast<int>(*p)));
    case TagFalse: return QVariant(false);
    case TagTrue: return QVariant(true);
    case TagInt: return QVariant(static_cast<int>(get<qint32>(p)));
    case TagUInt: return QVariant(static_cast<uint>(get<quint32>(p)));
    case TagLongLong: return QVariant(static_cast<qlonglong>(get<qint64>(p)));
    case TagULongLong: return QVariant(static_cast<qulonglong>(get<quint64>(p)));
    case TagDouble: return QVariant(get<double>(p));
    case TagLatin1: {
        const quint32 n = getLength(p);
        return QVariant(QString::fromLatin1(reinterpret_cast<const char *>(p), static_cast<qsizetype>(n)));
    }
    case TagUtf8: {
        const quint32 n = getLength(p);
        return QVariant(getUtf8(p, n));
    }
    case TagBytes: {
        const quint32 n = getLength(p);
        return QVariant(QByteArray(reinterpret_cast<const char *>(p), static_cast<qsizetype>(n)));
    }
    case TagDate: return QVariant(QDate::fromJulianDay(get<qint32>(p)));
    case TagLocalDateTime:
    case TagUtcDateTime: {
        // p has already moved past the tag, so p[-1] reads the tag again and one branch can serve
        // both clocks.
        const bool utc = p[-1] == TagUtcDateTime;
        const QDate date = QDate::fromJulianDay(get<qint32>(p));
        const QTime time = QTime::fromMSecsSinceStartOfDay(get<qint32>(p + 4));
        return QVariant(QDateTime(date, time, utc ? Qt::UTC : Qt::LocalTime));
    }
    case TagTime: return QVariant(QTime::fromMSecsSinceStartOfDay(get<qint32>(p)));
    // Returns a copy; the boxed original stays with the block.
    case TagBoxed: return *get<QVariant *>(p);
    }
    return {};
}

// Reads a block made by build(): two bytes of value count, one byte of flags, one zero byte, then
// count + 1 offsets of two or four bytes, then the payload. With three values and narrow offsets
// the payload starts at byte 4 + 4 * 2 = 12. A Layout only points into the block and must not be
// used after the block is freed.
struct Layout
{
    // count and wide have to stay declared before payload: members are initialised in the order of
    // declaration, and payload is worked out from both.
    int count;
    bool wide;
    const unsigned char *offsets;
    const unsigned char *payload;

    explicit Layout(const unsigned char *data)
        : count(get<quint16>(data))
        , wide(data[2] & kWide)
        , offsets(data + 4)
        , payload(data + 4 + (count + 1) * (wide ? 4 : 2))
    {
    }
    // Value i reaches from offset(i) to offset(i + 1). The additional offset at index count is the
    // end of the payload, so this holds for the last value too.
    quint32 offset(int i) const { return wide ? get<quint32>(offsets + 4 * i) : get<quint16>(offsets + 2 * i); }
    // The size of the whole block: the offset table, the four header bytes before it and the
    // payload.
    qsizetype total() const { return (payload - offsets) + 4 + offset(count); }
};

// Builds a block from encoded values: slices[i] is where value i starts in payload.
unsigned char *build(const std::vector<unsigned char> &payload, const std::vector<quint32> &starts, bool boxes)
{
    const int count = static_cast<int>(starts.size());
    // The largest number in the table is the end offset, that is payload.size(). 65535 still fits
    // in two bytes; 65536 makes every offset of the block four bytes wide.
    const bool wide = payload.size() > 0xffff;
    const size_t head = 4 + static_cast<size_t>(count + 1) * (wide ? 4 : 2);
    // Taken with malloc() because release() and replace() give blocks back with free().
    auto *data = static_cast<unsigned char *>(std::malloc(head + payload.size()));
    if (!data)
        throw std::bad_alloc();
    const quint16 n = static_cast<quint16>(count);
    std::memcpy(data, &n, 2);
    data[2] = static_cast<unsigned char>((wide ? kWide : 0) | (boxes ? kBoxes : 0));
    data[3] = 0;
    // Runs one step past the last value to write the end offset, on which total() and the copying
    // of kept values in replace() depend.
    for (int i = 0; i <= count; ++i) {
        const quint32 off = i < count ? starts[static_cast<size_t>(i)] : static_cast<quint32>(payload.size());
        if (wide)
            std::memcpy(data + 4 + 4 * i, &off, 4);
        else {
            const quint16 o = static_cast<quint16>(off);
            std::memcpy(data + 4 + 2 * i, &o, 2);
        }
    }
    if (!payload.empty())
        std::memcpy(data + head, payload.data(), payload.size());
    return data;
}

// Working buffers that keep their capacity from one row to the next, so that packing a row
// normally allocates only the finished block.
struct Scratch
{
    std::vector<unsigned char> payload;
    std::vector<quint32> starts;
};

// There is one Scratch per thread and each call empties it. Between this call and build() nothing
// may pack another row on the same thread, or the half-made payload is lost.
Scratch &scratch()
{
    thread_local Scratch s;
    s.payload.clear();
    s.starts.clear();
    return s;
}

} // namespace

// The new block is complete before the old one is released, so a failed allocation leaves the row
// with its former values.
void PackedValues::assign(const QVariant *values, qsizetype count)
{
    // The header holds the count in 16 bits.
    if (count > 0xffff)
        throw Error(QStringLiteral("Red ima previše kolona (%1).").arg(count));
    Scratch &s = scratch();
    bool boxes = false;
    for (qsizetype i = 0; i < count; ++i) {
        s.starts.push_back(static_cast<quint32>(s.payload.size()));
        // encode() has to stand to the left of the ||. The other way round it would no longer be
        // called once boxes is true, and the values after the first boxed one would be missing
        // from the payload.
        boxes = encode(s.payload, values[i]) || boxes;
    }
    unsigned char *data = build(s.payload, s.starts, boxes);
    release();
    m_data = data;
}

// Deletes the boxed values before the block that holds their addresses. m_data ends up null, so a
// second call does nothing.
void PackedValues::release()
{
    if (!m_data)
        return;
    if (m_data[2] & kBoxes) {
        const Layout l(m_data);
        for (int i = 0; i < l.count; ++i) {
            const unsigned char *p = l.payload + l.offset(i);
            if (*p == TagBoxed)
                delete get<QVariant *>(p + 1);
        }
    }
    std::free(m_data);
    m_data = nullptr;
}

// The assignment releases what the object held before, so m_data has to be null from its
// initialiser at this point.
PackedValues::PackedValues(const PackedValues &other)
{
    *this = other;
}

PackedValues &PackedValues::operator=(const PackedValues &other)
{
    if (this == &other)
        return *this;
    if (!other.m_data) {
        release();
        return *this;
    }
    const qsizetype n = Layout(other.m_data).total();
    auto *data = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(n)));
    if (!data)
        throw std::bad_alloc();
    std::memcpy(data, other.m_data, static_cast<size_t>(n));
    // The raw copy above duplicated the addresses of the boxes as well. Each is replaced here by a
    // fresh copy of its value; otherwise both blocks would delete the same QVariant.
    if (data[2] & kBoxes) {
        const Layout l(data);
        for (int i = 0; i < l.count; ++i) {
            unsigned char *p = data + (l.payload - data) + l.offset(i);
            if (*p == TagBoxed) {
                QVariant *copy = new QVariant(*get<QVariant *>(p + 1));
                std::memcpy(p + 1, &copy, sizeof copy);
            }
        }
    }
    release();
    m_data = data;
    return *this;
}

// Takes the block over and leaves other empty, so that exactly one object owns it and its boxes.
PackedValues &PackedValues::operator=(PackedValues &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = other.m_data;
        other.m_data = nullptr;
    }
    return *this;
}

int PackedValues::size() const
{
    return m_data ? get<quint16>(m_data) : 0;
}

qsizetype PackedValues::byteSize() const
{
    return m_data ? Layout(m_data).total() : 0;
}

// An index outside the row gives an invalid QVariant, not an error, so callers may ask for a field
// that a short row does not have.
QVariant PackedValues::value(int i) const
{
    if (!m_data || i < 0)
        return {};
    const Layout l(m_data);
    if (i >= l.count)
        return {};
    return decode(l.payload + l.offset(i));
}

QVector<QVariant> PackedValues::toVector() const
{
    QVector<QVariant> out;
    if (!m_data)
        return out;
    const Layout l(m_data);
    out.reserve(l.count);
    for (int i = 0; i < l.count; ++i)
        out.append(decode(l.payload + l.offset(i)));
    return out;
}

// Builds a new block from the old one and a list of (index, value) pairs. An index past the end
// lengthens the row and fills the gap with invalid values: a change at index 5 of a row with three
// values gives six values, of which 3 and 4 are invalid.
void PackedValues::replace(const QVector<QPair<int, QVariant>> &changes)
{
    if (changes.isEmpty())
        return;
    int count = size();
    for (const auto &c : changes)
        count = std::max(count, c.first + 1);
    if (count > 0xffff)
        throw Error(QStringLiteral("Red ima previše kolona (%1).").arg(count));
    // Values left as they are keep their bytes (boxes change hands); the new ones are encoded.
    Scratch &s = scratch();
    bool boxes = false;
    const Layout *old = nullptr;
    std::optional<Layout> layout;
    if (m_data) {
        layout.emplace(m_data);
        old = &*layout;
    }
    std::vector<bool> replaced(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        s.starts.push_back(static_cast<quint32>(s.payload.size()));
        const QVariant *now = nullptr;
        // Searched from the back so that the last change to an index wins. calculateRow() passes
        // every assignment a handler made, in order, and a handler may set one field twice.
        for (auto it = changes.crbegin(); it != changes.crend(); ++it)
            if (it->first == i) {
                now = &it->second;
                break;
            }
        if (now) {
            replaced[static_cast<size_t>(i)] = true;
            boxes = encode(s.payload, *now) || boxes;
        } else if (old && i < old->count) {
            const unsigned char *from = old->payload + old->offset(i);
            const unsigned char *to = old->payload + old->offset(i + 1);
            s.payload.insert(s.payload.end(), from, to);
            boxes = boxes || *from == TagBoxed;
        } else {
            s.payload.push_back(TagInvalid);
        }
    }
    unsigned char *data = build(s.payload, s.starts, boxes);
    // Only boxes whose value was replaced are deleted. The address of a kept box was copied into
    // the new block along with its bytes, so the new block owns it now; that is also why the old
    // block gets a plain free() below and not release().
    if (old && (m_data[2] & kBoxes))
        for (int i = 0; i < old->count; ++i) {
            const unsigned char *p = old->payload + old->offset(i);
            if (*p == TagBoxed && replaced[static_cast<size_t>(i)])
                delete get<QVariant *>(p + 1);
        }
    std::free(m_data);
    m_data = data;
}

namespace {
// The length toBlocks() cuts to. insert() splits a block once it has more than twice as many
// entries.
constexpr size_t kBlock = 512;
constexpr size_t kFlatLimit = 4096; // below this a change in the middle just moves the array
} // namespace

// Swapping with an empty vector gives the memory back, which a plain clear() would not. The
// version goes up here and with each change of the order, so that positions remembered elsewhere,
// such as m_posOfRow, can be recognised as out of date.
void RowOrder::clear()
{
    std::vector<int>().swap(m_flat);
    std::vector<std::vector<int>>().swap(m_blocks);
    std::vector<qsizetype>().swap(m_starts);
    m_chunked = false;
    m_hint = 0;
    m_size = 0;
    ++m_version;
}

void RowOrder::reserve(qsizetype n)
{
    if (!m_chunked)
        m_flat.reserve(static_cast<size_t>(n));
}

// Tries the block of the previous call first, since loops ask for neighbouring positions, and then
// searches m_starts. With starts 0, 512, 1024 and position 600, upper_bound() stops at index 2 and
// one step back gives block 1. Reading also updates m_hint, so two threads must not read one list
// at the same time.
size_t RowOrder::blockOf(qsizetype pos) const
{
    if (m_hint < m_blocks.size() && pos >= m_starts[m_hint] && pos < m_starts[m_hint] + static_cast<qsizetype>(m_blocks[m_hint].size()))
        return m_hint;
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    m_hint = static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - m_starts.begin()) - 1));
    return m_hint;
}

int RowOrder::blockAt(qsizetype i) const
{
    const size_t b = blockOf(i);
    return m_blocks[b][static_cast<size_t>(i - m_starts[b])];
}

void RowOrder::toBlocks()
{
    m_blocks.clear();
    m_starts.clear();
    for (size_t at = 0; at < m_flat.size(); at += kBlock) {
        m_starts.push_back(static_cast<qsizetype>(at));
        m_blocks.emplace_back(m_flat.begin() + static_cast<std::ptrdiff_t>(at),
                              m_flat.begin() + static_cast<std::ptrdiff_t>(std::min(m_flat.size(), at + kBlock)));
    }
    // Even an empty list keeps one block, so that insert() has somewhere to put a row.
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_starts.push_back(0);
    }
    std::vector<int>().swap(m_flat);
    m_chunked = true;
    m_hint = 0;
}

// Joins the blocks into one array again, because sorting and pointer loops need the row numbers
// side by side. It is const since only the form changes, not the order, and so it leaves the
// version alone. The next change in the middle of a long list cuts it into blocks once more.
void RowOrder::toFlat() const
{
    if (!m_chunked)
        return;
    std::vector<int> flat;
    flat.reserve(static_cast<size_t>(m_size));
    for (const auto &b : m_blocks)
        flat.insert(flat.end(), b.begin(), b.end());
    m_flat.swap(flat);
    std::vector<std::vector<int>>().swap(m_blocks);
    std::vector<qsizetype>().swap(m_starts);
    m_chunked = false;
    m_hint = 0;
}

// pos has to lie between 0 and the current size. A short list, or an insert at the end, stays in
// the flat array. In a long one an insert in the middle would move everything behind it, so the
// list changes to blocks: then only one block's entries move and the starts of the later blocks go
// up by one.
void RowOrder::insert(qsizetype pos, int row)
{
    ++m_version;
    ++m_size;
    if (!m_chunked) {
        if (m_flat.size() < kFlatLimit || pos == static_cast<qsizetype>(m_flat.size())) {
            m_flat.insert(m_flat.begin() + pos, row);
            return;
        }
        toBlocks();
    }
    // m_size already counts the new row, so pos >= m_size - 1 means the end of the list. No entry
    // stands there yet, and the row goes into the last block.
    size_t b = pos >= m_size - 1 ? m_blocks.size() - 1 : blockOf(pos);
    std::vector<int> &block = m_blocks[b];
    block.insert(block.begin() + (pos - m_starts[b]), row);
    for (size_t k = b + 1; k < m_starts.size(); ++k)
        ++m_starts[k];
    // At 1025 entries the block keeps the first 512 and the other 513 move to a new block right
    // behind it, which starts 512 positions later. The reference block must not be used after
    // m_blocks.insert(), which may move the blocks in memory.
    if (block.size() > 2 * kBlock) {
        std::vector<int> tail(block.begin() + static_cast<std::ptrdiff_t>(kBlock), block.end());
        block.resize(kBlock);
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
        m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(b) + 1, m_starts[b] + static_cast<qsizetype>(kBlock));
    }
}

void RowOrder::removeAt(qsizetype pos)
{
    ++m_version;
    --m_size;
    if (!m_chunked) {
        if (m_flat.size() < kFlatLimit || pos == static_cast<qsizetype>(m_flat.size()) - 1) {
            m_flat.erase(m_flat.begin() + pos);
            return;
        }
        toBlocks();
    }
    const size_t b = blockOf(pos);
    std::vector<int> &block = m_blocks[b];
    block.erase(block.begin() + (pos - m_starts[b]));
    for (size_t k = b + 1; k < m_starts.size(); ++k)
        --m_starts[k];
    // An emptied block is dropped unless it is the only one, which insert() still needs. m_hint
    // may name a block that has moved or gone, so it starts over.
    if (block.empty() && m_blocks.size() > 1) {
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
        m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(b));
        m_hint = 0;
    }
}

// A search through the whole list; -1 when the row is not in it. Callers that know the position
// already should use that.
qsizetype RowOrder::indexOf(int row) const
{
    if (!m_chunked) {
        const auto it = std::find(m_flat.begin(), m_flat.end(), row);
        return it == m_flat.end() ? -1 : it - m_flat.begin();
    }
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const auto it = std::find(m_blocks[b].begin(), m_blocks[b].end(), row);
        if (it != m_blocks[b].end())
            return m_starts[b] + (it - m_blocks[b].begin());
    }
    return -1;
}

// The pointers hold only until the next change of the list: an insert or a removal may move the
// array or cut it into blocks.
int *RowOrder::begin()
{
    toFlat();
    ++m_version; // the caller may reorder through the pointers
    return m_flat.data();
}

const int *RowOrder::begin() const
{
    toFlat();
    return m_flat.data();
}

} // namespace detail

namespace {

enum class KeyKind { Null, Number, Text, Date, Other };

// Groups values by how compareValuesBy() treats them among themselves. Within Number, Text and
// Date a hash key can stand in for the comparison; types such as QTime or QByteArray fall under
// Other and are not hashed.
KeyKind keyKind(const QVariant &v)
{
    if (isNullValue(v))
        return KeyKind::Null;
    const int t = v.typeId();
    if (isNumberType(t))
        return KeyKind::Number;
    if (t == QMetaType::QString)
        return KeyKind::Text;
    if (t == QMetaType::QDate || t == QMetaType::QDateTime)
        return KeyKind::Date;
    return KeyKind::Other;
}

// Values that compareValues holds equal get the same key (numbers as doubles, dates as instants,
// text as it stands or case-folded); the rows a key finds are still compared one by one.
quint64 scalarKey(const QVariant &v, KeyKind kind)
{
    if (kind == KeyKind::Number) {
        double d = v.toDouble();
        if (d == 0)
            d = 0; // -0 and 0 are equal
        // The bits of the double are the key, so the integer 5 and the double 5.0 meet under one
        // key. Very large integers can share a key through rounding, which the later comparison of
        // the rows sorts out.
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
    }
    // A bare date is taken at local midnight, as compareValuesBy() does, so a date and a date-time
    // of the same moment get the same key.
    const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    return static_cast<quint64>(dt.toMSecsSinceEpoch());
}

} // namespace

// Leads from the value of one field to row numbers in m_rows. These are not positions in the view,
// so sorting and filtering leave the index valid. kind starts as Null, takes on the kind of the
// first value that is not null, and becomes Other for good when a second kind turns up.
struct DataSet::LocateIndex
{
    int field = 0;
    bool caseInsensitive = false;
    KeyKind kind = KeyKind::Null; // the one kind of every non-null value; Other when they differ
    QMultiHash<quint64, int> scalars;
    QMultiHash<QString, int> texts;
    QList<int> nulls;

    // v has to hold a QString, which keyKind() has established for every caller; the cast reads it
    // without a conversion.
    QString textKey(const QVariant &v) const
    {
        const QString &s = *static_cast<const QString *>(v.constData());
        return caseInsensitive ? s.toCaseFolded() : s;
    }
    void add(const QVariant &v, int row)
    {
        const KeyKind k = keyKind(v);
        if (k == KeyKind::Null) {
            nulls.append(row);
            return;
        }
        // An index of mixed kinds answers no search, so nothing more is collected. It stays in the
        // list all the same, so that locateIndex() does not go through all rows again for a field
        // that cannot be hashed.
        if (kind == KeyKind::Other)
            return;
        if (kind == KeyKind::Null)
            kind = k;
        if (k != kind || k == KeyKind::Other) {
            // Values of mixed kinds compare by rules a hash cannot follow: locate scans.
            kind = KeyKind::Other;
            scalars.clear();
            texts.clear();
            return;
        }
        if (k == KeyKind::Text)
            texts.insert(textKey(v), row);
        else
            scalars.insert(scalarKey(v, k), row);
    }
    // v has to be the value the row was added under, because the key is worked out from it again.
    // Callers therefore keep the old values until this has run.
    void remove(const QVariant &v, int row)
    {
        const KeyKind k = keyKind(v);
        if (k == KeyKind::Null)
            nulls.removeOne(row);
        else if (kind == KeyKind::Other || k != kind)
            return;
        else if (k == KeyKind::Text)
            texts.remove(textKey(v), row);
        else
            scalars.remove(scalarKey(v, k), row);
    }
    // Can this index answer a search for want?
    bool serves(const QVariant &want) const
    {
        if (kind == KeyKind::Other)
            return false;
        // kind Null means the column holds nothing but nulls, so any other value is answered with
        // "no rows". Text searched in a number column is refused, because compareValuesBy() holds
        // "5" and 5 equal while their keys differ; findFirst() then scans.
        const KeyKind k = keyKind(want);
        return k == KeyKind::Null || kind == KeyKind::Null || k == kind;
    }
    // The rows come in no useful order; findFirst() picks the one that stands first in the view.
    QList<int> find(const QVariant &want) const
    {
        const KeyKind k = keyKind(want);
        if (k == KeyKind::Null)
            return nulls;
        if (k != kind)
            return {};
        return k == KeyKind::Text ? texts.values(textKey(want)) : scalars.values(scalarKey(want, k));
    }
};

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{
}

DataSet::~DataSet()
{
    // One at a time: a view told may take another one with it (which then leaves the list).
    while (!m_views.empty()) {
        DataSetView *v = m_views.back();
        // Taken off the list before it is told, so a view that calls removeView() in reply does no
        // harm and the loop is sure to end.
        m_views.pop_back();
        v->dataSetGone(this);
    }
}

// A view is listed once however often it is added, so a single removeView() is enough. The list
// does not own the views: a view has to leave it before it is destroyed.
void DataSet::addView(DataSetView *view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void DataSet::removeView(DataSetView *view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// Views first (by index: one may leave while told), then the signals' listeners.
void DataSet::tellLayout()
{
    for (size_t i = 0; i < m_views.size(); ++i)
        m_views[i]->dataSetLayoutChanged();
    Q_EMIT layoutChanged();
}

void DataSet::tellData()
{
    for (size_t i = 0; i < m_views.size(); ++i)
        m_views[i]->dataSetDataChanged();
    Q_EMIT dataChanged();
}

void DataSet::tellCurrent()
{
    for (size_t i = 0; i < m_views.size(); ++i)
        m_views[i]->dataSetCurrentChanged();
    Q_EMIT currentChanged();
}

Field &DataSet::field(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        throw Error(QStringLiteral("Indeks polja %1 je van opsega.").arg(index));
    return *m_fields[static_cast<size_t>(index)];
}

void DataSet::checkActive() const
{
    if (m_state == DataSetState::Inactive)
        throw Error(QStringLiteral("Operacija nije moguća nad zatvorenim skupom podataka (%1).").arg(objectName()));
}

// Opening an open dataset does nothing. The rows, the calculated fields and the view are complete
// before any listener or after-event runs, so handlers can read freely. When doOpen() throws, the
// dataset stays closed and without rows.
void DataSet::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    m_rows.clear();
    m_deadRows = 0;
    m_view.clear();
    invalidateLocateIndexes();
    m_cur = -1;
    try {
        doOpen();
    } catch (...) {
        m_rows.clear();
        m_view.clear();
        throw;
    }
    // The compiled filter refers to fields by index, and the new result may have its columns in
    // another order, so rebuildView() has to compile the text again.
    m_filterExprDirty = true;
    m_state = DataSetState::Browse;
    m_modified = false;
    calculateAll();
    rebuildView(false);
    m_cur = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    Q_EMIT stateChanged();
    notifyLayout();
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll && !m_view.isEmpty())
        afterScroll(*this);
}

void DataSet::close()
{
    if (!isActive())
        return;
    if (beforeClose)
        beforeClose(*this);
    if (isEditing()) {
        // Closing drops an unposted edit, as Delphi datasets do.
        if (m_insertRow >= 0) {
            const int r = m_insertRow;
            m_insertRow = -1;
            m_rows.erase(m_rows.begin() + r);
        }
    }
    // doClose() runs while the rows are still in memory; only an unposted new record is gone by
    // then.
    doClose();
    const size_t held = m_rows.size();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_deadRows = 0;
    m_view.clear();
    invalidateLocateIndexes();
    m_posOfRow = std::vector<int>();
#ifdef __GLIBC__
    // The rows were many small blocks; without this the freed pages stay with the process.
    if (held >= 10000)
        malloc_trim(0);
#else
    Q_UNUSED(held);
#endif
    m_cur = -1;
    m_bof = m_eof = true;
    m_buffer.clear();
    m_changed.clear();
    m_insertRow = -1;
    m_modified = false;
    m_state = DataSetState::Inactive;
    Q_EMIT stateChanged();
    notifyLayout();
    if (afterClose)
        afterClose(*this);
}

// Reads the rows again and goes back to the same position, not to the same record: position 7 in a
// result that now has five rows becomes 4, the last one. An open edit is settled first and may be
// posted by that.
void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    const int pos = m_cur;
    // doOpen() finds the dataset inactive, as at a first opening, and if it throws this is the
    // state that remains. The open and close events do not fire.
    m_state = DataSetState::Inactive;
    m_rows.clear();
    m_deadRows = 0;
    m_view.clear();
    invalidateLocateIndexes();
    try {
        doOpen();
    } catch (...) {
        // A failed re-read (a lost connection) leaves the dataset closed, not half-filled.
        m_rows.clear();
        m_view.clear();
        m_cur = -1;
        m_bof = m_eof = true;
        Q_EMIT stateChanged();
        notifyLayout();
        throw;
    }
    m_filterExprDirty = true;
    m_state = DataSetState::Browse;
    calculateAll();
    rebuildView(false);
    m_cur = m_view.isEmpty() ? -1 : std::clamp(pos, 0, static_cast<int>(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.isEmpty();
    notifyLayout();
    if (afterRefresh)
        afterRefresh(*this);
}

// First step of setting up the columns: the fields are put aside, not deleted, so that
// defineField() can take them up again by name. finishFieldDefs() has to follow, since m_fields
// stays empty until then. Calculated fields are not touched.
void DataSet::clearFields()
{
    for (auto &f : m_dataFields)
        m_oldFields.push_back(std::move(f));
    m_dataFields.clear();
    m_fields.clear();
    m_dataFieldCount = 0;
}

Field &DataSet::defineField(const QString &name, QMetaType type, int size)
{
    // Delphi names a repeated column name_1, name_2, ...
    QString unique = name;
    // Three columns named id become id, id_1 and id_2. The comparison ignores case, as findField()
    // does.
    for (int n = 1; std::any_of(m_dataFields.begin(), m_dataFields.end(), [&](const auto &f) { return f->name().compare(unique, Qt::CaseInsensitive) == 0; }); ++n)
        unique = QStringLiteral("%1_%2").arg(name).arg(n);
    const int index = static_cast<int>(m_dataFields.size());
    auto it = std::find_if(m_oldFields.begin(), m_oldFields.end(), [&](const auto &f) { return f->name().compare(unique, Qt::CaseInsensitive) == 0; });
    if (it == m_oldFields.end()) {
        // A field that an earlier result lacked, or that declareField() made before the first
        // opening, is picked up here. It passes through m_oldFields so that the code below treats
        // both sources alike.
        auto spare = std::find_if(m_spareFields.begin(), m_spareFields.end(), [&](const auto &f) { return f->name().compare(unique, Qt::CaseInsensitive) == 0; });
        if (spare != m_spareFields.end()) {
            m_oldFields.push_back(std::move(*spare));
            m_spareFields.erase(spare);
            it = m_oldFields.end() - 1;
        }
    }
    if (it != m_oldFields.end()) {
        // A reopened dataset keeps its field objects, so labels, formats and handlers survive.
        std::unique_ptr<Field> f = std::move(*it);
        m_oldFields.erase(it);
        f->m_type = type;
        f->m_size = size;
        f->m_index = index;
        m_dataFields.push_back(std::move(f));
    } else {
        m_dataFields.push_back(std::make_unique<Field>(this, unique, type, size, index, false));
    }
    return *m_dataFields.back();
}

void DataSet::finishFieldDefs()
{
    // Fields that this result lacks are kept aside (callers may hold them) and come back by
    // name when a later result has them again.
    for (auto &f : m_oldFields) {
        // The index -1 marks a field without a column; setCurrentValue() refuses it.
        f->m_index = -1;
        m_spareFields.push_back(std::move(f));
    }
    m_oldFields.clear();
    m_fields.clear();
    for (auto &f : m_dataFields)
        m_fields.push_back(f.get());
    m_dataFieldCount = static_cast<int>(m_dataFields.size());
    // Calculated fields follow the data columns, so their index shifts when a new result has more
    // or fewer columns. Do not keep a field's index across a reopening.
    int index = m_dataFieldCount;
    for (auto &f : m_calcFields) {
        f->m_index = index++;
        m_fields.push_back(f.get());
    }
}

// Allowed only while closed, because rows and m_fields of an open dataset are already laid out
// without the field. The index 0 is a start value; finishFieldDefs() gives the real one.
Field &DataSet::addCalculatedField(const QString &name, QMetaType::Type type, int size)
{
    if (isActive())
        throw Error(QStringLiteral("Izračunato polje '%1' se dodaje samo dok je skup podataka zatvoren.").arg(name));
    m_calcFields.push_back(std::make_unique<Field>(this, name, QMetaType(type), size, 0, true));
    return *m_calcFields.back();
}

// Stores a row but does not put it into m_view; that is left to the caller. Rows shorter than the
// field list are filled up with invalid values, which leaves room for the calculated fields.
DataSet::Row &DataSet::appendRow(const QVariant *values, qsizetype count)
{
    const int total = m_dataFieldCount + static_cast<int>(m_calcFields.size());
    if (count < total) {
        QVector<QVariant> padded(values, values + count);
        return appendRow(std::move(padded));
    }
    Row row;
    row.values.assign(values, count);
    // Ids count upwards, so a bookmark to a removed row finds nothing and does not land on a later
    // row.
    row.id = ++m_serial;
    m_rows.push_back(std::move(row));
    if (!m_locateIndexes.empty())
        indexRowAdded(static_cast<int>(m_rows.size()) - 1);
    return m_rows.back();
}

DataSet::Row &DataSet::appendRow(QVector<QVariant> &&values)
{
    const int total = m_dataFieldCount + static_cast<int>(m_calcFields.size());
    if (values.size() < total)
        values.resize(total);
    m_rows.push_back(Row{std::move(values), ++m_serial, -1});
    if (!m_locateIndexes.empty())
        indexRowAdded(static_cast<int>(m_rows.size()) - 1);
    return m_rows.back();
}

// Adds a further batch of rows to an open dataset. Without sorting and filtering they simply
// follow the rows already there, which is cheaper for the views than a new layout: they learn
// first where and how many rows will come, and are told again when the rows are in.
void DataSet::appendFetchedRows(std::vector<QVector<QVariant>> &&values)
{
    if (values.empty())
        return;
    const bool useFilter = m_filtered && (m_filter || m_filterExpr);
    if (!m_sortKeys.isEmpty() || useFilter) {
        // A sorted or filtered order is made again with the new rows in it.
        for (QVector<QVariant> &v : values) {
            appendRow(std::move(v));
            calculateRow(static_cast<int>(m_rows.size()) - 1);
        }
        rebuildView(true);
        notifyLayout();
        return;
    }
    const int first = static_cast<int>(m_view.size());
    const int count = static_cast<int>(values.size());
    for (DataSetView *view : m_views)
        view->dataSetRowsAboutToBeAppended(first, count);
    for (QVector<QVariant> &v : values) {
        appendRow(std::move(v));
        const int rowIndex = static_cast<int>(m_rows.size()) - 1;
        calculateRow(rowIndex);
        m_view.append(rowIndex);
    }
    // There may now be records after the current one, so a raised eof no longer holds.
    if (m_cur >= 0)
        m_eof = false;
    ++m_serials.layout;
    for (size_t i = 0; i < m_views.size(); ++i)
        m_views[i]->dataSetRowsAppended();
    Q_EMIT layoutChanged();
}

// Tells nobody; the caller has to send the layout notice.
void DataSet::clearRows()
{
    m_rows.clear();
    m_deadRows = 0;
    m_view.clear();
    invalidateLocateIndexes();
    m_cur = -1;
    m_bof = m_eof = true;
}

// Ignores case and returns null for an unknown name. fieldByName() is the variant that throws.
Field *DataSet::findField(const QString &name) const
{
    for (Field *f : m_fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    // While the dataset is closed, calculated and set-aside fields are found as well, so labels
    // and handlers can be prepared. While it is open, a set-aside field has no column behind it
    // and stays hidden.
    if (!isActive()) {
        for (const auto &f : m_calcFields)
            if (f->name().compare(name, Qt::CaseInsensitive) == 0)
                return f.get();
        for (const auto &f : m_spareFields)
            if (f->name().compare(name, Qt::CaseInsensitive) == 0)
                return f.get();
    }
    return nullptr;
}

// Gives callers a field to set up before the first opening. The text type is provisional:
// defineField() puts in the real type, size and index once the column is known.
Field &DataSet::declareField(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    if (isActive())
        throw Error(QStringLiteral("Polje '%1' nije pronađeno.").arg(name));
    m_spareFields.push_back(std::make_unique<Field>(this, name, QMetaType(QMetaType::QString), 0, -1, false));
    return *m_spareFields.back();
}

Field &DataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw Error(QStringLiteral("Polje '%1' nije pronađeno.").arg(name));
    return *f;
}

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (Field *f : m_fields)
        out << f->name();
    return out;
}

QList<Field *> DataSet::fields() const
{
    return QList<Field *>(m_fields.begin(), m_fields.end());
}

// The value comes from the first source that applies: the row being calculated, filtered or
// displayed (m_probeRow), the edit buffer, or the stored row under the cursor. This lets handlers
// read another row through the usual field calls while the cursor stays where it is.
QVariant DataSet::currentValue(int fieldIndex) const
{
    if (m_probeRow >= 0) {
        // A calculation can read back what it has just set: the newest entry wins, although
        // nothing has been packed into the row yet.
        if (m_state == DataSetState::CalcFields)
            for (auto it = m_calcValues.crbegin(); it != m_calcValues.crend(); ++it)
                if (it->first == fieldIndex)
                    return it->second;
        return m_rows[static_cast<size_t>(m_probeRow)].values.value(fieldIndex);
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer.value(fieldIndex);
    if (m_cur < 0)
        return {};
    return m_rows[static_cast<size_t>(m_view.at(m_cur))].values.value(fieldIndex);
}

// Reads the stored row, so during an edit this is the value from before it. A record being
// inserted has none.
QVariant DataSet::originalValue(int fieldIndex) const
{
    if (m_cur < 0 || m_state == DataSetState::Insert)
        return {};
    return m_rows[static_cast<size_t>(m_view.at(m_cur))].values.value(fieldIndex);
}

QVector<QVariant> DataSet::currentValues() const
{
    if (isEditing())
        return m_buffer;
    if (m_cur < 0)
        return {};
    return m_rows[static_cast<size_t>(m_view.at(m_cur))].values.toVector();
}

void DataSet::setCurrentValue(Field &field, const QVariant &value)
{
    const int fi = field.index();
    // A set-aside field has the index -1, and a field of another dataset could have an index that
    // is valid here, so the field object itself is compared too.
    if (fi < 0 || fi >= static_cast<int>(m_fields.size()) || m_fields[static_cast<size_t>(fi)] != &field)
        throw Error(QStringLiteral("Polje '%1' nije pronađeno.").arg(field.name()));
    if (m_state == DataSetState::CalcFields) {
        if (!field.isCalculated())
            throw Error(QStringLiteral("U izračunavanju se menjaju samo izračunata polja ('%1').").arg(field.name()));
        m_calcValues.append({field.index(), field.coerce(value)});
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw Error(QStringLiteral("Skup podataka nije u režimu izmene (polje '%1').").arg(field.name()));
    if (field.isReadOnly() && !field.isCalculated())
        throw Error(QStringLiteral("Polje '%1' se ne može menjati.").arg(field.name()));
    const QVariant newValue = field.coerce(value);
    const int i = field.index();
    const QVariant previous = m_buffer.value(i);
    m_buffer[i] = newValue;
    // The handler reads the new value through the field, so it has to be in the buffer already and
    // is taken back when the handler throws. The change marks are set only afterwards, so a
    // rejected value does not make the record count as modified.
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            m_buffer[i] = previous;
            throw;
        }
    }
    if (i < m_changed.size())
        m_changed[i] = true;
    m_modified = true;
    if (field.onChange)
        field.onChange(field);
    Q_EMIT fieldChanged(&field);
    notifyData();
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

// The serials go up at once even while controls are disabled; only the messages wait. A new layout
// can bring another current record, so both are told.
void DataSet::notifyLayout()
{
    ++m_serials.layout;
    ++m_serials.current;
    if (m_disableCount > 0) {
        m_pendingLayout = true;
        return;
    }
    tellLayout();
    tellCurrent();
}

void DataSet::notifyCurrent()
{
    ++m_serials.current;
    if (m_disableCount > 0) {
        m_pendingCurrent = true;
        return;
    }
    tellCurrent();
}

void DataSet::notifyData()
{
    ++m_serials.data;
    if (m_disableCount > 0) {
        m_pendingData = true;
        return;
    }
    tellData();
}

void DataSet::disableControls()
{
    ++m_disableCount;
}

// Calls nest, and only the last one sends what was held back. Each kind of message goes out once,
// however many changes there were, and a new layout makes the data message unnecessary.
void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // Copied and reset before anyone is told, because a listener may disable and enable the
    // controls again.
    const bool layout = m_pendingLayout, current = m_pendingCurrent, data = m_pendingData;
    m_pendingLayout = m_pendingCurrent = m_pendingData = false;
    if (layout) {
        tellLayout();
        tellCurrent();
        return;
    }
    if (data)
        tellData();
    if (current)
        tellCurrent();
}

void DataSet::afterMove()
{
    notifyCurrent();
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    m_cur = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    afterMove();
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    // The last record is known only when all rows are loaded. The loop also stops at a fetch that
    // brings nothing, so it cannot run on without progress.
    while (canFetchMore() && fetchMore() > 0) {
    }
    if (beforeScroll)
        beforeScroll(*this);
    m_cur = static_cast<int>(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.isEmpty();
    afterMove();
}

void DataSet::next()
{
    checkActive();
    checkBrowseMode();
    if (m_cur + 1 >= static_cast<int>(m_view.size()) && canFetchMore())
        fetchMore();
    // eof is raised by trying to go past the last record, not by reaching it: opened on the first
    // of three rows, the third next() raises it while the cursor stays on the third row. A "while
    // not eof" loop therefore handles the last record too.
    if (m_cur + 1 >= static_cast<int>(m_view.size())) {
        m_eof = true;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    ++m_cur;
    m_bof = false;
    m_eof = false;
    afterMove();
}

void DataSet::prior()
{
    checkActive();
    checkBrowseMode();
    // The mirror of next(): bof is raised by a step back from the first record, without a scroll
    // event.
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    --m_cur;
    m_bof = false;
    m_eof = false;
    afterMove();
}

void DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (m_view.isEmpty())
        return;
    // Kept unclamped so that the flags can tell whether the move went past an end: in a view of
    // five rows, ten steps on from position 2 aim at 12, stop at 4 and raise eof.
    const int target = m_cur + distance;
    if (beforeScroll)
        beforeScroll(*this);
    m_cur = std::clamp(target, 0, static_cast<int>(m_view.size()) - 1);
    m_bof = target < 0 || (distance < 0 && m_cur == 0 && target < 0);
    m_eof = target >= static_cast<int>(m_view.size());
    afterMove();
}

// Record numbers count from 1 and m_cur from 0; a number out of range goes to the nearest end.
// Asking for the number the cursor already has returns before checkBrowseMode(), so an open edit
// goes on.
void DataSet::setRecNo(int recNo)
{
    checkActive();
    if (m_view.isEmpty() || recNo == this->recNo())
        return;
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    m_cur = std::clamp(recNo - 1, 0, static_cast<int>(m_view.size()) - 1);
    m_bof = false;
    m_eof = false;
    afterMove();
}

// Field names are separated by semicolons and values follow in the same order. An open edit is
// settled before the search, even if nothing is found. The scroll events fire only when the cursor
// really moves.
bool DataSet::locate(const QString &fieldList, const QVariantList &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<int> idx;
    for (const QString &n : names)
        idx << fieldByName(n.trimmed()).index();
    if (idx.size() != values.size())
        throw Error(QStringLiteral("Broj vrednosti ne odgovara broju polja za pretragu."));
    const int pos = findFirst(idx, values, options);
    if (pos < 0)
        return false;
    if (pos != m_cur) {
        if (beforeScroll)
            beforeScroll(*this);
        m_cur = pos;
        m_bof = m_eof = false;
        afterMove();
    }
    return true;
}

// Searches like locate() but leaves the cursor and an open edit alone. It reads stored rows, so
// changes not yet posted are not seen. No match, or a wrong number of values, gives an invalid
// QVariant.
QVariant DataSet::lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField) const
{
    checkActive();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<int> idx;
    for (const QString &n : names)
        idx << fieldByName(n.trimmed()).index();
    const int result = fieldByName(resultField).index();
    if (idx.size() != keyValues.size())
        return {};
    const int pos = findFirst(idx, keyValues, 0);
    return pos < 0 ? QVariant() : m_rows[static_cast<size_t>(m_view.at(pos))].values.at(result);
}

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (m_readOnly)
        throw Error(QStringLiteral("Skup podataka se ne može menjati (%1).").arg(objectName()));
    // With no record to change, editing starts a new one, so the state afterwards can be Insert.
    if (m_view.isEmpty()) {
        append();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    // The buffer is an unpacked copy. The stored row keeps its values until post(), so cancel()
    // has nothing more to do than drop the buffer.
    m_buffer = m_rows[static_cast<size_t>(m_view.at(m_cur))].values.toVector();
    if (m_buffer.size() < static_cast<qsizetype>(m_fields.size()))
        m_buffer.resize(static_cast<qsizetype>(m_fields.size()));
    m_changed = QVector<bool>(m_buffer.size(), false);
    m_modified = false;
    setState(DataSetState::Edit);
    notifyData();
    if (afterEdit)
        afterEdit(*this);
}

// Shared by append() and insert(). The new record gets its row and its place in the view at once,
// so that it is visible, while its values stay in m_buffer until post(). m_insertRow remembers the
// row for post() and cancel().
void DataSet::startInsert(bool atEnd)
{
    checkActive();
    checkBrowseMode();
    if (m_readOnly)
        throw Error(QStringLiteral("Skup podataka se ne može menjati (%1).").arg(objectName()));
    if (beforeInsert)
        beforeInsert(*this);
    if (beforeScroll)
        beforeScroll(*this);
    const int total = static_cast<int>(m_fields.size());
    QVector<QVariant> buffer(total);
    doInitRecord(buffer);
    appendRow(QVector<QVariant>(total));
    m_insertRow = static_cast<int>(m_rows.size()) - 1;
    // insert() places the record before the current one, append() at the end; in an empty view
    // both come to the same.
    const int pos = atEnd || m_cur < 0 ? static_cast<int>(m_view.size()) : m_cur;
    m_view.insert(pos, m_insertRow);
    m_cur = pos;
    m_bof = m_eof = false;
    m_buffer = buffer;
    m_changed = QVector<bool>(total, false);
    // Defaults from doInitRecord() count as set, so that doPost() learns of them like values that
    // were typed.
    for (int i = 0; i < total; ++i)
        if (!isNullValue(buffer.at(i)))
            m_changed[i] = true;
    m_modified = false;
    setState(DataSetState::Insert);
    if (onNewRecord)
        onNewRecord(*this);
    // Values set in onNewRecord raise m_modified as any change does. It is lowered again because
    // checkBrowseMode() is to drop, not post, a new record the user has not touched.
    m_modified = false;
    notifyLayout();
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::append()
{
    startInsert(true);
}

void DataSet::insert()
{
    startInsert(false);
}

// Does nothing outside an edit. A missing required value throws before anything is stored, so the
// record stays open in the buffer.
void DataSet::post()
{
    checkActive();
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    for (Field *f : m_fields)
        if (f->isRequired() && !f->isCalculated() && isNullValue(m_buffer.value(f->index())))
            throw Error(QStringLiteral("Vrednost polja \"%1\" se mora zadati!").arg(f->displayLabel()));
    const bool inserting = m_state == DataSetState::Insert;
    const int rowIndex = inserting ? m_insertRow : m_view.at(m_cur);
    Row &row = m_rows[static_cast<size_t>(rowIndex)];
    QVector<QVariant> values = m_buffer;
    // If doPost() throws, no member has changed yet: the state, the buffer and the row are as
    // before, and the post can be tried again after a correction.
    doPost(row, inserting, values, m_changed);
    // Index entries can be found only by the value they were made from. Without indexes the copy
    // is saved.
    const detail::PackedValues before = m_locateIndexes.empty() ? detail::PackedValues() : row.values;
    row.values = values;
    m_buffer.clear();
    m_changed.clear();
    m_insertRow = -1;
    m_modified = false;
    setState(DataSetState::Browse);
    calculateRow(rowIndex);
    if (!m_locateIndexes.empty())
        indexRowChanged(rowIndex, before);
    // A record that no longer passes the filter leaves the view, and the cursor stands on the one
    // that moves up, or on the new last one. Only a record that stays is moved to its place in the
    // sort order.
    if (m_filtered && (m_filter || m_filterExpr) && !rowPassesFilter(rowIndex)) {
        m_view.removeAt(m_cur);
        if (m_cur >= m_view.size())
            m_cur = static_cast<int>(m_view.size()) - 1;
        m_eof = m_view.isEmpty();
        notifyLayout();
    } else if (placeInOrder()) {
        notifyLayout();
    } else {
        notifyData();
    }
    if (afterPost)
        afterPost(*this);
}

// Changes the stored row directly, without the buffer, doPost() or the post events. The value is
// still coerced to the field's type, and the calculated fields and indexes follow it.
void DataSet::setStoredValue(const QString &fieldName, const QVariant &value)
{
    checkActive();
    if (isEditing() || m_cur < 0)
        throw Error(QStringLiteral("Vrednost polja \"%1\" se može postaviti samo na prikazanom zapisu.").arg(fieldName));
    const Field &f = fieldByName(fieldName);
    const int rowIndex = m_view.at(m_cur);
    Row &row = m_rows[static_cast<size_t>(rowIndex)];
    const detail::PackedValues before = m_locateIndexes.empty() ? detail::PackedValues() : row.values;
    row.values.replace({{f.index(), f.coerce(value)}});
    calculateRow(rowIndex);
    if (!m_locateIndexes.empty())
        indexRowChanged(rowIndex, before);
    notifyData();
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    if (m_state == DataSetState::Insert) {
        const int r = m_insertRow;
        // Has to be reset before removeRowAt(), which does not drop the last slot while it belongs
        // to a record being inserted.
        m_insertRow = -1;
        m_buffer.clear();
        m_changed.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        removeRowAt(r, m_cur);
        if (m_cur >= m_view.size())
            m_cur = static_cast<int>(m_view.size()) - 1;
        m_eof = m_view.isEmpty();
        notifyLayout();
    } else {
        m_buffer.clear();
        m_changed.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        notifyData();
    }
    if (afterCancel)
        afterCancel(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Called before moves, sorting and filtering, which need the buffer gone. When post() throws, the
// exception goes through to the caller and the move does not take place.
void DataSet::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (m_modified || m_state == DataSetState::Insert) {
        // An untouched inserted record is dropped, a touched one posted.
        if (m_state == DataSetState::Insert && !m_modified)
            cancel();
        else
            post();
    } else {
        cancel();
    }
}

void DataSet::remove()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    if (m_view.isEmpty())
        throw Error(QStringLiteral("Nema zapisa za brisanje."));
    if (m_readOnly)
        throw Error(QStringLiteral("Skup podataka se ne može menjati (%1).").arg(objectName()));
    if (beforeDelete)
        beforeDelete(*this);
    // Done before the row number is read from the view, since compacting renumbers the rows. It
    // waits until more than 1024 slots are empty and these make up over half, so the cost spreads
    // over many deletions.
    if (m_deadRows > 1024 && m_deadRows * 2 > static_cast<qsizetype>(m_rows.size()))
        compactRows();
    const int r = m_view.at(m_cur);
    // Comes before the removal, so a deletion that throws leaves the record in place.
    doDelete(m_rows[static_cast<size_t>(r)]);
    removeRowAt(r, m_cur);
    // Deleting the last record leaves the cursor on the new last one with eof raised, so a
    // "while not eof: delete or next" loop ends.
    const bool wasLast = m_cur >= m_view.size();
    if (wasLast)
        m_cur = static_cast<int>(m_view.size()) - 1;
    m_bof = m_cur <= 0;
    m_eof = m_view.isEmpty() || wasLast;
    notifyLayout();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

// viewPos is only a guess that saves a search; when another row stands there, the right position
// is looked up. A row hidden by the filter has none and only loses its slot.
void DataSet::removeRowAt(int rowIndex, int viewPos)
{
    Row &row = m_rows[static_cast<size_t>(rowIndex)];
    rowRemoved(row);
    // Has to happen while the row still has its values, which lead to its index entries.
    if (!m_locateIndexes.empty())
        indexRowRemoved(rowIndex);
    if (viewPos < 0 || viewPos >= m_view.size() || m_view.at(viewPos) != rowIndex)
        viewPos = static_cast<int>(m_view.indexOf(rowIndex));
    if (viewPos >= 0)
        m_view.removeAt(viewPos);
    // The slot stays empty, so no other row moves; empty slots are squeezed out in bulk later.
    row = Row{};
    row.id = 0;
    ++m_deadRows;
    // Empty slots at the very end can go at once, because no live row behind them would be
    // renumbered.
    while (!m_rows.empty() && isDeadRow(m_rows.back()) && static_cast<int>(m_rows.size()) - 1 != m_insertRow) {
        m_rows.pop_back();
        --m_deadRows;
    }
}

// Closes the gaps and translates every stored row number. Live, dead, live, dead, live gives
// newIndex 0, -1, 1, -1, 2, so a view entry 4 becomes 2. Indexes are dropped, as their numbers are
// out of date.
void DataSet::compactRows()
{
    std::vector<int> newIndex(m_rows.size(), -1);
    size_t out = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (isDeadRow(m_rows[r]))
            continue;
        newIndex[r] = static_cast<int>(out);
        if (out != r)
            m_rows[out] = std::move(m_rows[r]);
        ++out;
    }
    m_rows.resize(out);
    m_deadRows = 0;
    for (int *p = m_view.begin(), *e = m_view.end(); p != e; ++p)
        *p = newIndex[static_cast<size_t>(*p)];
    if (m_insertRow >= 0)
        m_insertRow = newIndex[static_cast<size_t>(m_insertRow)];
    invalidateLocateIndexes();
}

// The row comes back with the id it had, so old bookmarks to it work again. It is not put into the
// view here.
void DataSet::restoreRow(Row &&row)
{
    m_rows.push_back(std::move(row));
    invalidateLocateIndexes();
}

// Needed whenever rows are renumbered or changed in bulk. The record of past searches goes as
// well, so the next search scans and only the one after it builds an index.
void DataSet::invalidateLocateIndexes()
{
    m_locateIndexes.clear();
    m_searchedOnce.clear();
}

DataSet::LocateIndex *DataSet::locateIndex(int field, bool caseInsensitive) const
{
    for (const auto &ix : m_locateIndexes)
        if (ix->field == field && ix->caseInsensitive == caseInsensitive)
            return ix.get();
    auto ix = std::make_unique<LocateIndex>();
    ix->field = field;
    ix->caseInsensitive = caseInsensitive;
    ix->scalars.reserve(static_cast<qsizetype>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const Row &row = m_rows[static_cast<size_t>(r)];
        if (!isDeadRow(row))
            ix->add(row.values.value(field), r);
        if (ix->kind == KeyKind::Other)
            break;
    }
    // Room was reserved as if the column held numbers or dates; for any other column it is given
    // back.
    if (ix->kind != KeyKind::Number && ix->kind != KeyKind::Date)
        ix->scalars.squeeze();
    m_locateIndexes.push_back(std::move(ix));
    return m_locateIndexes.back().get();
}

void DataSet::indexRowAdded(int rowIndex) const
{
    const Row &row = m_rows[static_cast<size_t>(rowIndex)];
    for (const auto &ix : m_locateIndexes)
        ix->add(row.values.value(ix->field), rowIndex);
}

void DataSet::indexRowRemoved(int rowIndex) const
{
    const Row &row = m_rows[static_cast<size_t>(rowIndex)];
    for (const auto &ix : m_locateIndexes)
        ix->remove(row.values.value(ix->field), rowIndex);
}

void DataSet::indexRowChanged(int rowIndex, const detail::PackedValues &oldValues) const
{
    const Row &row = m_rows[static_cast<size_t>(rowIndex)];
    for (const auto &ix : m_locateIndexes) {
        const QVariant was = oldValues.value(ix->field);
        const QVariant now = row.values.value(ix->field);
        // The type is compared too, since a value that counts as equal may still belong to another
        // kind and so change what the index can answer.
        if (was.typeId() == now.typeId() && was == now)
            continue;
        ix->remove(was, rowIndex);
        ix->add(now, rowIndex);
    }
}

// Returns the first matching position in view order, or -1. Only rows in the view count, so a
// filtered-out record is not found.
int DataSet::findFirst(const QList<int> &fields, const QVariantList &values, LocateOptions options) const
{
    const bool ci = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    auto matches = [&](const Row &row) {
        for (int k = 0; k < fields.size(); ++k) {
            const QVariant v = row.values.at(fields.at(k));
            const QVariant &want = values.at(k);
            // A partial search applies to text only; other values, and null rows, are compared as
            // a whole.
            const bool ok = partial && want.typeId() == QMetaType::QString && !isNullValue(v)
                ? v.toString().startsWith(want.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive)
                : compareValues(v, want, ci) == 0;
            if (!ok)
                return false;
        }
        return true;
    };
    const LocateIndex *ix = nullptr;
    // A hash knows whole values only, so partial searches always scan, and a view of up to 16 rows
    // is scanned as well.
    if (!partial && !fields.isEmpty() && m_view.size() > 16) {
        // A single search (a refresh finding its record again) scans; the second one on the same
        // field builds the hash that the ones after it use.
        const auto key = std::make_pair(fields.first(), ci);
        if (std::find(m_searchedOnce.begin(), m_searchedOnce.end(), key) != m_searchedOnce.end())
            ix = locateIndex(fields.first(), ci);
        else
            m_searchedOnce.push_back(key);
    }
    if (ix && ix->serves(values.first())) {
        const QList<int> candidates = ix->find(values.first());
        if (candidates.isEmpty())
            return -1;
        // Translates row numbers into view positions, with -1 for rows the filter hides. It is
        // rebuilt only after the order or the number of rows has changed, so a series of searches
        // shares one table.
        if (m_posOfRowVersion != m_view.version() || m_posOfRow.size() != m_rows.size()) {
            m_posOfRow.assign(m_rows.size(), -1);
            for (qsizetype pos = 0, n = m_view.size(); pos < n; ++pos)
                m_posOfRow[static_cast<size_t>(m_view.at(pos))] = static_cast<int>(pos);
            m_posOfRowVersion = m_view.version();
        }
        int best = -1;
        for (int r : candidates) {
            const int pos = m_posOfRow[static_cast<size_t>(r)];
            // Several rows can share a key. The lowest position has to win, so a candidate behind
            // the best one is skipped without comparing it.
            if (pos < 0 || (best >= 0 && pos >= best))
                continue;
            // The hash covers the first field only and its keys can coincide, so all fields are
            // checked here.
            if (matches(m_rows[static_cast<size_t>(r)]))
                best = pos;
        }
        return best;
    }
    for (qsizetype pos = 0, n = m_view.size(); pos < n; ++pos)
        if (matches(m_rows[static_cast<size_t>(m_view.at(pos))]))
            return static_cast<int>(pos);
    return -1;
}

void DataSet::appendRecord(const QVariantList &values)
{
    append();
    try {
        // Values go to the data columns from the left. An invalid one leaves the default in place,
        // and surplus ones are ignored.
        for (int i = 0; i < values.size() && i < m_dataFieldCount; ++i)
            if (values.at(i).isValid())
                m_fields[static_cast<size_t>(i)]->setValue(values.at(i));
        m_modified = true;
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

// The id belongs to the row, not to its position, so a bookmark survives sorting and filtering.
// After a refresh the rows have new ids and old bookmarks are no longer found.
Bookmark DataSet::bookmark() const
{
    if (m_cur < 0)
        return -1;
    return m_rows[static_cast<size_t>(m_view.at(m_cur))].id;
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    for (qsizetype pos = 0, n = m_view.size(); pos < n; ++pos)
        if (m_rows[static_cast<size_t>(m_view.at(pos))].id == bookmark)
            return true;
    return false;
}

// A record hidden by the filter is not found either; then this throws and the cursor stays where
// it was.
void DataSet::gotoBookmark(Bookmark bookmark)
{
    checkActive();
    checkBrowseMode();
    for (int pos = 0; pos < m_view.size(); ++pos) {
        if (m_rows[static_cast<size_t>(m_view.at(pos))].id == bookmark) {
            if (beforeScroll)
                beforeScroll(*this);
            m_cur = pos;
            m_bof = m_eof = false;
            afterMove();
            return;
        }
    }
    throw Error(QStringLiteral("Zapis nije pronađen."));
}

void DataSet::setFilter(std::function<bool(const DataSet &)> filter)
{
    m_filter = std::move(filter);
    if (m_filtered && isActive()) {
        checkBrowseMode();
        rebuildView();
        notifyLayout();
    }
}

void DataSet::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (isActive()) {
        checkBrowseMode();
        rebuildView();
        notifyLayout();
        if (afterScroll)
            afterScroll(*this);
    }
}

// While closed, the text is only kept, because names cannot be resolved before the fields exist;
// rebuildView() compiles it later. While open it is compiled here even if filtering is off.
void DataSet::setFilterText(const QString &text)
{
    m_filterText = text;
    m_filterExprDirty = true;
    if (isActive()) {
        compileFilterText();
        if (m_filtered) {
            checkBrowseMode();
            rebuildView();
            notifyLayout();
        }
    }
}

void DataSet::setFilterCaseInsensitive(bool on)
{
    if (m_filterCaseInsensitive == on)
        return;
    m_filterCaseInsensitive = on;
    setFilterText(m_filterText);
}

void DataSet::compileFilterText()
{
    m_filterExprDirty = false;
    m_filterExpr.reset();
    if (m_filterText.trimmed().isEmpty())
        return;
    m_filterExpr = std::make_shared<FilterExpression>(
        m_filterText, [this](const QString &name) { const Field *f = findField(name); return f ? f->index() : -1; }, m_filterCaseInsensitive);
}

// A row has to pass both filters, and the compiled text is tried first. The filter function reads
// fields as if this row were current, which m_probeRow arranges; the earlier value is put back
// also on an exception, since one probe can run inside another.
bool DataSet::rowPassesFilter(int rowIndex) const
{
    if (m_filterExpr && !m_filterExpr->matches([&values = m_rows[static_cast<size_t>(rowIndex)].values](int i) { return values.value(i); }))
        return false;
    if (!m_filter)
        return true;
    const int saved = m_probeRow;
    m_probeRow = rowIndex;
    bool pass = true;
    try {
        pass = m_filter(*this);
    } catch (...) {
        m_probeRow = saved;
        throw;
    }
    m_probeRow = saved;
    return pass;
}

int DataSet::viewPosOfRow(int rowIndex) const
{
    return static_cast<int>(m_view.indexOf(rowIndex));
}

void DataSet::rebuildView(bool keepCurrent)
{
    // The current record is remembered by id, as its position is about to change. If it no longer
    // passes the filter, the cursor goes to the first row.
    const qint64 currentId = keepCurrent && m_cur >= 0 && m_cur < m_view.size() ? m_rows[static_cast<size_t>(m_view.at(m_cur))].id : -1;
    m_view.clear();
    m_view.reserve(static_cast<qsizetype>(m_rows.size()));
    if (m_filtered && m_filterExprDirty)
        compileFilterText();
    const bool useFilter = m_filtered && (m_filter || m_filterExpr);
    // Rows go in by row number, and the stable sort afterwards keeps that order among equal ones.
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        if (!isDeadRow(m_rows[static_cast<size_t>(r)]) && (!useFilter || rowPassesFilter(r)))
            m_view.append(r);
    if (!m_sortKeys.isEmpty())
        sortView();
    m_cur = m_view.isEmpty() ? -1 : 0;
    if (currentId >= 0)
        for (int pos = 0; pos < m_view.size(); ++pos)
            if (m_rows[static_cast<size_t>(m_view.at(pos))].id == currentId) {
                m_cur = pos;
                break;
            }
    m_bof = m_cur <= 0;
    m_eof = m_view.isEmpty();
}

// An empty field name removes the sorting, and the view returns to the order of the stored rows.
void DataSet::sortByField(const QString &field, bool descending)
{
    QList<SortKey> keys;
    if (!field.isEmpty()) {
        SortKey k;
        k.field = fieldByName(field).index();
        k.descending = descending;
        k.caseInsensitive = true;
        keys << k;
    }
    setSortKeys(keys);
}

void DataSet::sortView()
{
    // Text sorts in the alphabet's order (Serbian Latin), which a character-code comparison gets
    // wrong for č ć dž đ š ž. Collating each comparison would be far too slow for a title click
    // over 100,000 rows, so every text value of a text key gets its collation key once per sort
    // and the sort compares those bytes.
    // The other values are unpacked once per sort too.
    std::vector<std::vector<std::optional<QCollatorSortKey>>> textKeys(static_cast<size_t>(m_sortKeys.size()));
    std::vector<std::vector<QVariant>> plain(static_cast<size_t>(m_sortKeys.size()));
    for (qsizetype k = 0; k < m_sortKeys.size(); ++k) {
        const SortKey &key = m_sortKeys.at(k);
        const QCollator &collator = textCollator(key.caseInsensitive);
        auto &keys = textKeys[static_cast<size_t>(k)];
        auto &values = plain[static_cast<size_t>(k)];
        // Both tables are indexed by row number, not by view position, because the sort hands row
        // numbers to the comparison. They are therefore as long as m_rows even when a filter shows
        // only a few rows.
        values.resize(m_rows.size());
        for (const int r : std::as_const(m_view)) {
            QVariant v = m_rows[static_cast<size_t>(r)].values.at(key.field);
            if (v.typeId() == QMetaType::QString && !isNullValue(v)) {
                if (keys.empty())
                    keys.resize(m_rows.size());
                keys[static_cast<size_t>(r)].emplace(collator.sortKey(*static_cast<const QString *>(v.constData())));
            }
            values[static_cast<size_t>(r)] = std::move(v);
        }
    }
    std::stable_sort(m_view.begin(), m_view.end(), [this, &textKeys, &plain](int a, int b) {
        for (qsizetype k = 0; k < m_sortKeys.size(); ++k) {
            const SortKey &key = m_sortKeys.at(k);
            const auto &keys = textKeys[static_cast<size_t>(k)];
            int c;
            // Collation keys exist only for text, so they decide only when both rows have one. A
            // null or a number against text goes to collateValues(), which puts nulls first.
            if (!keys.empty() && keys[static_cast<size_t>(a)] && keys[static_cast<size_t>(b)])
                c = keys[static_cast<size_t>(a)]->compare(*keys[static_cast<size_t>(b)]);
            else
                c = collateValues(plain[static_cast<size_t>(k)][static_cast<size_t>(a)], plain[static_cast<size_t>(k)][static_cast<size_t>(b)], key.caseInsensitive);
            // The first key that differs decides. Descending order also turns the place of nulls,
            // which then come last.
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

// The same order as in sortView(), but unpacking the values for each comparison. That suits the
// few steps of a binary search, not a whole sort.
bool DataSet::rowLess(int a, int b) const
{
    const Row &ra = m_rows[static_cast<size_t>(a)];
    const Row &rb = m_rows[static_cast<size_t>(b)];
    for (const SortKey &k : m_sortKeys) {
        const int c = collateValues(ra.values.at(k.field), rb.values.at(k.field), k.caseInsensitive);
        if (c != 0)
            return k.descending ? c > 0 : c < 0;
    }
    return false;
}

bool DataSet::placeInOrder()
{
    // A posted record moves to its place in the current order, as an indexed table keeps it.
    if (m_sortKeys.isEmpty() || m_cur < 0)
        return false;
    const int r = m_view.at(m_cur);
    // Taken out first: the posted record may stand in the wrong place, and the binary search needs
    // a list that is in order.
    m_view.removeAt(m_cur);
    // The first position whose row sorts after r (by position, so the order stays in blocks).
    qsizetype lo = 0, hi = m_view.size();
    // The record goes behind its equals: posting 3 into 1, 3, 3, 5 ends at position 3.
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (rowLess(r, m_view.at(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    const int pos = static_cast<int>(lo);
    m_view.insert(pos, r);
    // Tells post() which notice to send: an unchanged position needs only new data, a changed one
    // a new layout.
    const bool moved = pos != m_cur;
    m_cur = pos;
    return moved;
}

void DataSet::setSortKeys(const QList<SortKey> &keys)
{
    m_sortKeys = keys;
    if (isActive()) {
        checkBrowseMode();
        rebuildView();
        notifyLayout();
    }
}

QList<SortKey> DataSet::parseSortFields(const QString &fields, const QStringList &descFields, bool caseInsensitive) const
{
    QList<SortKey> keys;
    const QStringList parts = fields.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    // Accepts name, name DESC, "name" asc, `name` desc (the grid sorter quotes the name).
    static const QRegularExpression re(QStringLiteral("^\\s*[\"'`\\[]?(.+?)[\"'`\\]]?(?:\\s+(asc|desc))?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    for (QString part : parts) {
        const QRegularExpressionMatch m = re.match(part);
        if (!m.hasMatch())
            continue;
        part = m.captured(1).trimmed();
        bool desc = m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        // descFields can only add to what the text says: "a; b desc" with descFields holding a
        // sorts both descending.
        if (descFields.contains(part, Qt::CaseInsensitive))
            desc = true;
        SortKey k;
        k.field = fieldByName(part).index();
        k.descending = desc;
        k.caseInsensitive = caseInsensitive;
        keys << k;
    }
    return keys;
}

void DataSet::calculateAll()
{
    if (!onCalcFields || m_calcFields.empty())
        return;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        if (!isDeadRow(m_rows[static_cast<size_t>(r)]))
            calculateRow(r);
    // The calculation changed rows without telling the indexes. Callers of calculateRow() for a
    // single row update them through indexRowChanged() instead.
    invalidateLocateIndexes();
}

// Runs onCalcFields with m_probeRow on this row, so that fields read from it, and with the state
// that lets setCurrentValue() accept calculated fields only. State, probe and collected values are
// saved and put back, on an exception too, so a calculation may start inside another probe.
void DataSet::calculateRow(int rowIndex)
{
    if (!onCalcFields || m_calcFields.empty())
        return;
    const DataSetState saved = m_state;
    const int savedProbe = m_probeRow;
    QVector<QPair<int, QVariant>> savedValues;
    savedValues.swap(m_calcValues);
    m_state = DataSetState::CalcFields;
    m_probeRow = rowIndex;
    try {
        onCalcFields(*this);
        // The row is packed again once, with everything the calculation set.
        m_rows[static_cast<size_t>(rowIndex)].values.replace(m_calcValues);
    } catch (...) {
        m_state = saved;
        m_probeRow = savedProbe;
        m_calcValues.swap(savedValues);
        throw;
    }
    m_state = saved;
    m_probeRow = savedProbe;
    m_calcValues.swap(savedValues);
}

// row is a position in the view. The record being edited shows its buffer, the others what is
// stored.
QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_view.size())
        return {};
    if (row == m_cur && isEditing())
        return m_buffer.value(fieldIndex);
    return m_rows[static_cast<size_t>(m_view.at(row))].values.value(fieldIndex);
}

QString DataSet::displayTextAt(int row, int fieldIndex) const
{
    const Field &f = field(fieldIndex);
    if (f.onGetText) {
        const int saved = m_probeRow;
        // For the record being edited there must be no probe row, or the handler would read the
        // stored values and not the buffer.
        m_probeRow = row == m_cur && isEditing() ? -1 : (row >= 0 && row < m_view.size() ? m_view.at(row) : -1);
        QString text;
        try {
            text = f.onGetText(f);
        } catch (...) {
            m_probeRow = saved;
            throw;
        }
        m_probeRow = saved;
        return text;
    }
    return f.displayTextOf(valueAt(row, fieldIndex));
}

// --- after-event listeners -------------------------------------------------------------------

struct DataSetEvent::Entry
{
    int id = 0;
    const QObject *context = nullptr;
    Listener listener;
    bool alive = true;
    QMetaObject::Connection watch; // the context's destroyed signal
};

DataSetEvent::~DataSetEvent()
{
    for (const auto &e : m_entries) {
        // A call still in progress holds copies of these entries and skips the rest once they are
        // marked.
        e->alive = false;
        QObject::disconnect(e->watch);
    }
}

// Returns an id for disconnect(). With a context the listener leaves by itself when that object is
// destroyed; without one it stays until it is disconnected by id or the event ends.
int DataSetEvent::connect(const QObject *context, Listener listener)
{
    auto entry = std::make_shared<Entry>();
    entry->id = m_nextId++;
    entry->context = context;
    entry->listener = std::move(listener);
    if (context) {
        const int id = entry->id;
        // Tied to the dataset as well: once it is gone, the context's end has nothing to remove.
        entry->watch = QObject::connect(context, &QObject::destroyed, m_owner, [this, id] { disconnect(id); });
    }
    m_entries.push_back(std::move(entry));
    return m_entries.back()->id;
}

void DataSetEvent::disconnect(int id)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->alive = false;
            // Ends the watch on the context as well, which would otherwise stay connected for a
            // listener that is gone.
            QObject::disconnect((*it)->watch);
            m_entries.erase(it);
            return;
        }
    }
}

void DataSetEvent::disconnect(const QObject *context)
{
    if (!context)
        return;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->context == context) {
            (*it)->alive = false;
            QObject::disconnect((*it)->watch);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

int DataSetEvent::listenerCount() const
{
    return static_cast<int>(m_entries.size());
}

void DataSetEvent::operator()(DataSet &dataSet) const
{
    if (m_entries.empty())
        return;
    // A copy: listeners may add or remove listeners (or end their context) while this runs.
    const std::vector<std::shared_ptr<Entry>> entries = m_entries;
    // A listener removed by an earlier one is skipped within this very run; one that was added is
    // first called the next time.
    for (const auto &e : entries)
        if (e->alive && e->listener)
            e->listener(dataSet);
}

} // namespace pel
