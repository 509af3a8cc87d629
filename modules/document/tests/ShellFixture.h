/*
 * Lets tests drive the document shell without real windows or a real login. ShellTest builds a
 * data module over the test database, a snap-in factory over that module and a console that lists
 * the security and document objects. registerForms puts a form maker behind each document type;
 * each FakeDetailForm made that way appends a FormRecord to the fixture's forms list and notes
 * there what the shell does with it. Tests then read that list, the rights asked for and the
 * recorded dialogs.
 */
#pragma once
// The document package as the console and the other modules see it: the factory over a test's
// data module (or the package's own), a console with a security module whose rights and login
// answer what the test sets, and scripted dialogs.

#include <memory>

#include <QCloseEvent>
#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "FakeSecurity.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "plugin/SecurityIntf.h"

#include "core/InvoiceDMUnit.h"
#include "shell/DocumentShell.h"
#include "shell/InvoiceRegistration.h"

// Records the rights asked for and refuses those listed; connected while the connection is open.
class ShellSecurity : public torvane::test::FakeSecurity
{
public:
    using FakeSecurity::FakeSecurity;
    // Each question is kept as "privilege/action", refused or not, and the same text in refused
    // makes the answer false. With that list empty every right is granted.
    bool Can(const QString &Privilege, const QString &Action) override
    {
        asked << Privilege + QLatin1Char('/') + Action;
        return !refused.contains(Privilege + QLatin1Char('/') + Action);
    }
    bool GetConnected() override { return connection->isOpen(); }

    QStringList refused; // "R/add", ...
    QStringList asked;
};

// A detail form that records what register-and-open does with it.
struct FormRecord
{
    QString type;
    int documentID = 0;
    bool askConfirmation = true;
    bool handleAutoPriceChange = true;
    // Copies of the two flags taken at the moment of the click, because the caller may set them
    // back afterwards.
    bool askDuringClick = true;
    bool handleDuringClick = true;
    // -1 until the button is bound, then 0 for registering and 1 for unregistering.
    int boundUnregister = -1;
    int registerClicks = 0;
    int okClicks = 0;
    bool shown = false;
};

// Must be created with new, since closing it deletes it. The records live in the caller's list, so
// they can still be read once the form is gone.
class FakeDetailForm : public QDialog, public document::IDocumentDetailForm
{
public:
    FakeDetailForm(document::TInvoiceDM &dm, QList<FormRecord> &log, int autoPriceChange)
        : m_dm(dm), m_log(log), m_autoPriceChange(autoPriceChange)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // Stands for a detail form being open; closeEvent drops it again, so each way of ending
        // the form has to go through close().
        m_dm.DocumentOpen = true;
        FormRecord r;
        r.type = dm.DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString();
        r.documentID = dm.DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
        m_log << r;
        m_index = m_log.size() - 1;
    }
    QDialog *Dialog() override { return this; }
    void SetAskConfirmation(bool Ask) override { rec().askConfirmation = Ask; }
    void SetHandleAutoPriceChange(bool Handle) override { rec().handleAutoPriceChange = Handle; }
    void BindRegisterButton(bool Unregister) override { rec().boundUnregister = Unregister ? 1 : 0; }
    void ClickRegisterButton() override
    {
        ++rec().registerClicks;
        rec().askDuringClick = rec().askConfirmation;
        rec().handleDuringClick = rec().handleAutoPriceChange;
    }
    void ClickOKButton() override
    {
        ++rec().okClicks;
        close();
    }
    int AutoPriceChangeID() const override { return m_autoPriceChange; }
    // Returns at once without an event loop, so a test is not held up by a modal form.
    int exec() override
    {
        rec().shown = true;
        close();
        return 0;
    }

protected:
    // As the base form's close handler: the flag drops when the form closes.
    void closeEvent(QCloseEvent *event) override
    {
        m_dm.DocumentOpen = false;
        QDialog::closeEvent(event);
    }

private:
    // Looked up by index each time, because a reference kept from the constructor could dangle
    // when a further form makes the list grow.
    FormRecord &rec() { return m_log[m_index]; }
    document::TInvoiceDM &m_dm;
    QList<FormRecord> &m_log;
    int m_autoPriceChange;
    int m_index = 0;
};

class ShellTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        m_conn = pel::Connection::fromDatabase(connection());
        settings = m_dir.filePath(QStringLiteral("torvane.ini"));
        dm = std::make_unique<document::TInvoiceDM>(*m_conn, settings);
        m_scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        for (const char *t : {"documentitem", "document", "productcategorypr", "categorypr", "product", "partner",
                              "warehouse", "ini", "precept", "currency", "exchangelist", "currencyexchange"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        security = pel::IntfPtr<ShellSecurity>(new ShellSecurity(m_conn.get()));
        console->modules.append(pel::query<IInterface>(security));
        factory = pel::IntfPtr<document::TInvoiceSnapinFactory>(new document::TInvoiceSnapinFactory(dm.get()));
        object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        console->modules.append(object);
    }
    // The module list goes first, as it holds the document and security objects too. The factory
    // works on a plain pointer to the data module and must be gone before dm; the connection, a
    // member, outlasts them all.
    void TearDown() override
    {
        console->modules.clear();
        object.reset();
        factory->DestroyInstance();
        factory.reset();
        security.reset();
        console.reset();
        dm.reset();
        m_scope.reset();
    }

    pel::Connection &conn() { return *m_conn; }
    document::TDocumentShell &shell() { return factory->Shell(); }

    // type and number win over the same keys in more, while documentdate is filled in only when
    // more has none.
    int document(const QString &type, const QString &number, const QVariantMap &more = {})
    {
        QVariantMap values = more;
        values.insert(QStringLiteral("documenttype"), type);
        values.insert(QStringLiteral("number"), number);
        if (!values.contains(QStringLiteral("documentdate")))
            values.insert(QStringLiteral("documentdate"), QStringLiteral("2024-03-01"));
        return static_cast<int>(db().insert(QStringLiteral("document"), values));
    }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }

    // Registers a recording form for every type.
    void registerForms(int autoPriceChangeOf = 0, int autoPriceChangeID = 0)
    {
        for (const document::TDocumentTypeEntry &e : document::DocumentTypeEntries())
            shell().Forms.DetailForms.insert(QLatin1String(e.FormClass), [this, autoPriceChangeOf, autoPriceChangeID](QWidget *) {
                // Read when the form is made, so the price change id goes only to the form of the
                // chosen document; the others report 0.
                const int id = dm->DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
                return new FakeDetailForm(*dm, forms, id == autoPriceChangeOf ? autoPriceChangeID : 0);
            });
    }

    QString settings;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<document::TInvoiceDM> dm;
    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<ShellSecurity> security;
    pel::IntfPtr<document::TInvoiceSnapinFactory> factory;
    pel::IntfPtr<IInterface> object;
    QList<FormRecord> forms;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<pel::Connection> m_conn;
    std::unique_ptr<pel::DialogProviderScope> m_scope;
};
