// Every cell of a select as the Qt driver itself converts it (doubles for DECIMAL, at the
// precision the platform asks for): the reference the platform's own row readers are held to.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace torvane::test {

inline QList<QVariantList> driverRows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(sql)) {
        ADD_FAILURE() << "query failed: " << q.lastError().text().toStdString() << "\n  " << sql.toStdString();
        return {};
    }
    QList<QVariantList> rows;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        rows.append(row);
    }
    return rows;
}

} // namespace torvane::test
