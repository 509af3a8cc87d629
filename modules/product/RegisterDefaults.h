#pragma once
// The default row of a register whose `status` column marks it ("primary" for the one default,
// "standard" for the rest): taxes and warehouses.

#include <QString>

#include <optional>

namespace pel {
class Connection;
class Query;
}

namespace product {

class TRegisterDefault
{
public:
    // Table and key column come from the program (tax/taxid, warehouse/warehouseid), never from
    // input.
    TRegisterDefault(pel::Connection &connection, const QString &table, const QString &keyColumn);

    // Makes ID the one default in a single statement inside a transaction, so a failure leaves the
    // previous default in place (never two defaults, never none). False, with nothing changed,
    // when no row has ID or it is the default already.
    bool MakeDefault(int id);
    // Makes the current row of LIST (the register's own list) the default: posts a pending edit,
    // changes the default and reopens LIST on that row. The row's id, or nothing when LIST has no
    // current row or that row is the default already.
    std::optional<int> MakeCurrentDefault(pel::Query &list);
    // The id of the default row, 0 when none.
    int DefaultID();

private:
    pel::Connection &m_connection;
    QString m_table;
    QString m_key;
};

} // namespace product
