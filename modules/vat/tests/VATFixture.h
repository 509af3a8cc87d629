/*
 * Gives each test a new data module on a cleared set of tables and replaces user dialogs with
 * scripted ones. SetUp binds the module to the connection, redirects dialogs, empties the working
 * tables and then loads the options, an order the tests rely on for their defaults. The builders
 * insert rows straight into the tables, past the module's checks and recalculation, so a test can
 * start from states the module itself would refuse. TearDown releases the module before the
 * connection it works on.
 */
#pragma once
// A fresh seeded database per suite (categories, the primary currency, a warehouse), the VAT
// data module bound to it, scripted dialogs, and small builders of documents and records.

#include <memory>

#include <QDate>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"

#include "VATDMUnit.h"

class VATTest : public torvane::test::SeededDatabaseTest
{
protected:
    void SetUp() override
    {
        connection_ = pel::Connection::fromDatabase(connection());
        dm = std::make_unique<vat::TVATDM>();
        dm->SetZConnection(connection_.get());
        m_scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        // Rows left by an earlier test would upset the counts. The categories are not in this
        // list, so their seeded rows stay for the lookups.
        for (const char *t : {"vatitem", "document", "documentitem", "documentdoc", "partner", "bankstatement",
                              "bankstatementitem", "productcategorypr", "ini"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        // Must follow the clearing of ini; otherwise the module would start with options stored by
        // a previous test.
        dm->LoadOptions();
    }
    void TearDown() override
    {
        // dm is declared before connection_, so plain member destruction would free the connection
        // first. Resetting it here lets the module go while its connection still exists.
        dm.reset();
        m_scope.reset();
    }

    pel::Connection &conn() { return *connection_; }

    // An empty code or city is stored as NULL, not as empty text. Returns the id of the new row.
    int partner(const QString &name, const QString &code = {}, const QString &city = {})
    {
        return static_cast<int>(db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), name},
                                                                         {QStringLiteral("code"), code.isEmpty() ? QVariant() : QVariant(code)},
                                                                         {QStringLiteral("city"), city.isEmpty() ? QVariant() : QVariant(city)}}));
    }
    // One date serves as both document date and issue date. Partner and warehouse are NULL unless
    // given.
    int document(const QString &type, const QString &number, const QString &date, QVariant partnerId = {},
                 const QString &status = QStringLiteral("p"), QVariant warehouse = {})
    {
        return static_cast<int>(db().insert(QStringLiteral("document"),
                                            {{QStringLiteral("documenttype"), type},
                                             {QStringLiteral("number"), number},
                                             {QStringLiteral("status"), status},
                                             {QStringLiteral("documentdate"), date},
                                             {QStringLiteral("documentissuedate"), date},
                                             {QStringLiteral("documentcurrency"), QStringLiteral("RSD")},
                                             {QStringLiteral("partnerid"), partnerId},
                                             {QStringLiteral("warehouseid"), warehouse}}));
    }
    // An output item: value and its VAT rate (taxvalue) as the invoice computes them.
    void outputItem(int documentId, double itemValue, double rate)
    {
        // With a quantity of 1 the price equals the item value, so the row agrees with itself for
        // any amount passed.
        db().insert(QStringLiteral("documentitem"), {{QStringLiteral("documentid"), documentId},
                                                     {QStringLiteral("itemvalue"), itemValue},
                                                     {QStringLiteral("taxvalue"), rate},
                                                     {QStringLiteral("quantity"), 1},
                                                     {QStringLiteral("price"), itemValue}});
    }
    // Stores the amounts exactly as given, with no rounding and no check that VAT, base and rate
    // agree, and without regard to the closed period. A default documentId leaves the record
    // unlinked.
    int record(int direction, const QString &type, const QString &date, double rate, double value, double vat,
               QVariant documentId = {}, int extra = 1, QVariant partnerId = {}, const QString &description = {})
    {
        return static_cast<int>(db().insert(QStringLiteral("vatitem"),
                                            {{QStringLiteral("direction"), direction},
                                             {QStringLiteral("vattype"), type},
                                             {QStringLiteral("vatdate"), date},
                                             {QStringLiteral("vatrate"), rate},
                                             {QStringLiteral("value"), value},
                                             {QStringLiteral("vat"), vat},
                                             {QStringLiteral("documentid"), documentId},
                                             {QStringLiteral("vatextraid"), extra},
                                             {QStringLiteral("partnerid"), partnerId},
                                             {QStringLiteral("description"), description.isEmpty() ? QVariant() : QVariant(description)}}));
    }
    // Writes to the table alone. Options the module has already loaded into its members stay as
    // they are until LoadOptions runs again.
    void setting(const QString &section, const QString &ident, const QString &value)
    {
        db().exec(QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ('%1', '%2', '%3')").arg(section, ident, value));
    }

    // Must outlive m_scope, which holds its address; being declared earlier, it is destroyed
    // later.
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<vat::TVATDM> dm;

private:
    std::unique_ptr<pel::Connection> connection_;
    std::unique_ptr<pel::DialogProviderScope> m_scope;
};
