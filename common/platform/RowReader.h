#pragma once
// The platform's own reader of fetched rows (not for modules): the datasets and the statement
// helpers take numbers and text straight from the client library's stored rows, with the same
// types, typed NULLs and bit-identical doubles the Qt driver would give.

#include <QMetaType>
#include <QVariant>
#include <QVector>

#include <vector>

class QSqlQuery;
class QSqlRecord;
struct st_mysql_res;

namespace pel::detail {

// Reads the rows of an executed forward-only select, a row per call.
class RowReader
{
public:
    RowReader(QSqlQuery &q, const QSqlRecord &rec);
    // Fills the first columns of values with the next row; false after the last.
    bool next(QVector<QVariant> &values);

private:
    QSqlQuery &m_q;
    int m_n;
    st_mysql_res *m_res = nullptr;
    std::vector<unsigned char> m_kinds;
    std::vector<QMetaType> m_types;
};

} // namespace pel::detail
