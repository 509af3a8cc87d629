/*
 * Gives each product test emptied tables, one database connection and a data module built on a
 * settings path in a temporary directory. SetUp creates these in order of dependence and TearDown
 * lets them go in reverse. addTax, addWarehouse and addProduct write through the connection the
 * module uses and return the new key, so a test can pass it on to later rows. Options go into the
 * ini table and reach the module by a reload.
 */
#pragma once
// A fresh database, a private settings file, scripted dialogs and a product data module bound to
// the test server; every test starts with empty product tables.

#include <QTemporaryDir>

#include <memory>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Query.h"

#include "ProductDMUnit.h"

class ProductTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = pel::setDialogProvider(&dialogs);
        conn = pel::Connection::fromDatabase(connection());
        // The ini table is emptied with the rest because setOption writes there; a row left behind
        // would reach the next test through LoadOptions below.
        for (const char *table : {"product", "productwarehouse", "warehouse", "tax", "productcategorypr", "categorypr",
                                  "productalter", "productdetail", "productattribute", "attributepr", "attributeprvalue",
                                  "categoryprattribute", "component", "fixedasset", "preceptitem", "accountnew", "ini"})
            conn->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        dm = std::make_unique<product::TProductDM>(iniPath());
        dm->SetZConnection(conn.get());
        dm->LoadOptions();
    }

    void TearDown() override
    {
        // The module was given a raw pointer to the connection, so it has to go first.
        dm.reset();
        conn.reset();
        pel::setDialogProvider(m_previous);
    }

    QString iniPath() const { return m_dir.filePath(QStringLiteral("torvane.ini")); }

    int addTax(const QString &name, double value, bool primary = false)
    {
        conn->exec(QStringLiteral("INSERT INTO tax (name, value, status) VALUES (:n, :v, :s)"),
                   {{QStringLiteral("n"), name}, {QStringLiteral("v"), value},
                    {QStringLiteral("s"), primary ? QStringLiteral("primary") : QStringLiteral("standard")}});
        return static_cast<int>(conn->lastInsertId());
    }

    int addWarehouse(const QString &name, bool primary = false, const QString &priceType = QStringLiteral("v"))
    {
        conn->exec(QStringLiteral("INSERT INTO warehouse (name, status, pricetype) VALUES (:n, :s, :p)"),
                   {{QStringLiteral("n"), name},
                    {QStringLiteral("s"), primary ? QStringLiteral("primary") : QStringLiteral("standard")},
                    {QStringLiteral("p"), priceType}});
        return static_cast<int>(conn->lastInsertId());
    }

    // A product row with the given columns (name required).
    int addProduct(const QVariantMap &values)
    {
        // Both lists are built in one pass, so column and placeholder stay paired: code and name
        // give "code,name" and ":code,:name". Columns left out take the table's defaults.
        QStringList cols, params;
        QVariantMap p;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            params << QLatin1Char(':') + it.key();
            p.insert(it.key(), it.value());
        }
        conn->exec(QStringLiteral("INSERT INTO product (%1) VALUES (%2)").arg(cols.join(','), params.join(',')), p);
        return static_cast<int>(conn->lastInsertId());
    }

    void stock(int product, int warehouse, double amount, double price)
    {
        conn->exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, price) VALUES (:p, :w, :a, :c)"),
                   {{QStringLiteral("p"), product}, {QStringLiteral("w"), warehouse}, {QStringLiteral("a"), amount},
                    {QStringLiteral("c"), price}});
    }

    void setOption(const char *key, const QString &value)
    {
        conn->exec(QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ('Product', :i, :v)"),
                   {{QStringLiteral("i"), QLatin1String(key)}, {QStringLiteral("v"), value}});
        // Reloads dm alone; another module on the same database sees the value when it next loads
        // its own options.
        dm->LoadOptions();
    }

    QStringList names(pel::DataSet &ds)
    {
        // Walking to the end moves the data set's cursor, so a caller that needs a current row
        // must locate it again afterwards.
        QStringList result;
        for (ds.first(); !ds.eof(); ds.next())
            result << ds.fieldByName(QStringLiteral("name")).asString();
        return result;
    }

    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<product::TProductDM> dm;

private:
    QTemporaryDir m_dir;
    pel::DialogProvider *m_previous = nullptr;
};
