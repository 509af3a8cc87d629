#include "platform/RowReader.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSqlField>

#include <mysql.h>

#include <charconv>

namespace pel::detail {

namespace {

// How the reader takes one column of the fetched rows.
enum class CellKind { Driver, Int, UInt, LongLong, ULongLong, Double, Text, Bytes };

// Qt's MySQL driver makes a QString of every cell and parses numbers back out of it through the
// locale machinery: on a wide list that parse was two thirds of the fetch. The driver stores the
// whole result in the client library before the first row, so numbers and text are read from
// the library's row buffers instead, giving the values the driver gives (the same types, typed
// NULLs and the same correctly rounded doubles). Dates, bit columns and any text a parser here
// does not take whole still go through the driver.
CellKind cellKind(const MYSQL_FIELD &field, QMetaType type)
{
    if (field.type == MYSQL_TYPE_BIT)
        return CellKind::Driver;
    switch (type.id()) {
    case QMetaType::Char: case QMetaType::Short: case QMetaType::Int: return CellKind::Int;
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt: return CellKind::UInt;
    case QMetaType::LongLong: return CellKind::LongLong;
    case QMetaType::ULongLong: return CellKind::ULongLong;
    case QMetaType::Double: return CellKind::Double;
    case QMetaType::QString: return CellKind::Text;
    case QMetaType::QByteArray: return CellKind::Bytes;
    default: return CellKind::Driver;
    }
}

template <typename T>
bool parseWhole(const char *p, const char *end, QVariant &out)
{
    T v{};
    const auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    out = QVariant(v);
    return true;
}

bool readCell(CellKind kind, const char *p, unsigned long length, QVariant &out)
{
    const char *end = p + length;
    switch (kind) {
    case CellKind::Int: return parseWhole<int>(p, end, out);
    case CellKind::UInt: return parseWhole<uint>(p, end, out);
    case CellKind::LongLong: return parseWhole<qlonglong>(p, end, out);
    case CellKind::ULongLong: return parseWhole<qulonglong>(p, end, out);
    case CellKind::Double: return parseWhole<double>(p, end, out);
    case CellKind::Text: out = QVariant(QString::fromUtf8(p, static_cast<qsizetype>(length))); return true;
    case CellKind::Bytes: out = QVariant(QByteArray(p, static_cast<qsizetype>(length))); return true;
    case CellKind::Driver: return false;
    }
    return false;
}

MYSQL_RES *storedResult(const QSqlQuery &q)
{
    const QSqlResult *r = q.result();
    if (!r)
        return nullptr;
    const QVariant h = r->handle();
    // The driver declares the type under its typedef; Qt names it by the struct.
    if (!h.isValid() || (qstrcmp(h.typeName(), "st_mysql_res*") != 0 && qstrcmp(h.typeName(), "MYSQL_RES*") != 0))
        return nullptr;
    return *static_cast<MYSQL_RES *const *>(h.constData());
}
} // namespace

RowReader::RowReader(QSqlQuery &q, const QSqlRecord &rec) : m_q(q), m_n(rec.count())
{
    m_res = storedResult(q);
    if (m_res && mysql_num_fields(m_res) != static_cast<unsigned>(m_n))
        m_res = nullptr;
    m_kinds.assign(static_cast<size_t>(m_n), static_cast<unsigned char>(CellKind::Driver));
    m_types.resize(static_cast<size_t>(m_n));
    for (int i = 0; i < m_n && m_res; ++i) {
        m_types[size_t(i)] = rec.field(i).metaType();
        m_kinds[size_t(i)] = static_cast<unsigned char>(
            cellKind(*mysql_fetch_field_direct(m_res, static_cast<unsigned>(i)), m_types[size_t(i)]));
    }
}

bool RowReader::next(QVector<QVariant> &values)
{
    if (!m_q.next())
        return false;
    const MYSQL_ROW row = m_res ? m_res->current_row : nullptr;
    const unsigned long *lengths = row ? mysql_fetch_lengths(m_res) : nullptr;
    if (!lengths) {
        for (int i = 0; i < m_n; ++i)
            values[i] = m_q.value(i);
        return true;
    }
    for (int i = 0; i < m_n; ++i) {
        const size_t c = size_t(i);
        if (!row[c])
            values[i] = QVariant(m_types[c]);
        else if (!readCell(static_cast<CellKind>(m_kinds[c]), row[c], lengths[c], values[i]))
            values[i] = m_q.value(i);
    }
    return true;
}

} // namespace pel::detail
