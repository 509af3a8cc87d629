/*
 * Prepares the state that bank tests run on: a data module attached to the suite's database,
 * emptied tables and dialogs answered by script. SetUp must bind the connection to the module
 * before a test uses either, and TearDown frees the module while that connection still exists. The
 * insert helpers write rows directly and return the new id, which feeds the next helper: account,
 * then statement, then item.
 */
#pragma once
// A fresh database per suite, the bank data module bound to it with its own settings file, and
// scripted dialogs.

#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"

#include "BankDMUnit.h"

class BankTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        connection_ = pel::Connection::fromDatabase(connection());
        dm = std::make_unique<bank::TBankDM>(m_dir.filePath(QStringLiteral("torvane.ini")));
        dm->SetZConnection(connection_.get());
        m_scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        // Rows from earlier tests are still in the tables, so they go before each test. Items go
        // before statements and statements before accounts, so nothing is left pointing at a
        // deleted row.
        for (const char *t : {"bankstatementitem", "bankstatement", "bankaccount", "partner", "document", "documentdoc",
                              "vatitem", "precept"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    }
    void TearDown() override
    {
        dm.reset();
        m_scope.reset();
    }

    pel::Connection &conn() { return *connection_; }

    int account(const QString &number, QVariant partner = {})
    {
        return static_cast<int>(db().insert(QStringLiteral("bankaccount"),
                                            {{QStringLiteral("account"), number}, {QStringLiteral("partnerid"), partner}}));
    }
    // Both defaults repeat from call to call, so a test that must tell two statements apart passes
    // its own number.
    int statement(int accountId, const QString &date, const QString &type = QStringLiteral("I"),
                  const QString &number = QStringLiteral("1"))
    {
        return static_cast<int>(db().insert(QStringLiteral("bankstatement"),
                                            {{QStringLiteral("bankaccountid"), accountId},
                                             {QStringLiteral("statementdate"), date},
                                             {QStringLiteral("statementtype"), type},
                                             {QStringLiteral("number"), number},
                                             {QStringLiteral("currency"), QStringLiteral("RSD")}}));
    }
    // Credit comes before debit here, while IBank::DocumentPayments returns debit first. A default
    // QVariant leaves the item without a document or partner.
    int item(int statementId, double credit, double debit, QVariant document = {}, QVariant partner = {},
             const QString &description = {})
    {
        return static_cast<int>(db().insert(QStringLiteral("bankstatementitem"),
                                            {{QStringLiteral("bankstatementid"), statementId},
                                             {QStringLiteral("credit"), credit},
                                             {QStringLiteral("debit"), debit},
                                             {QStringLiteral("documentid"), document},
                                             {QStringLiteral("partnerid"), partner},
                                             {QStringLiteral("description"), description}}));
    }

    // Declared ahead of m_scope, which points to it, so it is destroyed after the scope.
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<bank::TBankDM> dm;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<pel::Connection> connection_;
    std::unique_ptr<pel::DialogProviderScope> m_scope;
};
