/*
 * Builds the surroundings a document form needs and tears them down in a fixed order. SetUp
 * empties the tables, seeds rows with known ids, puts the fakes into the console and gives the
 * console to the data module. Tests then store documents with SQL, open them as forms and compare
 * the results. All forms of a test share the one data module and its queries. The fakes answer
 * from their pick fields, which a test sets before the action that asks.
 */
#pragma once
// The document form over a fresh database: a data module on the test's connection, a console with
// the product module's warehouses and a partner picker played by small fakes, the settings file in
// a private folder, and scripted message boxes.

#include <QPointer>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "../../../../common/plugin/tests/FakeConsole.h"
#include "FakeSecurity.h"
#include "ModalDialogs.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"
#include "plugin/PartnerIntf.h"
#include "plugin/WarehouseIntf.h"

#include "core/InvoiceDMUnit.h"

#include "TestDocumentForm.h"

// Warehouses by id from the database; the picker answers `pick` (none: cancelled).
class FakeWarehouses : public TInterfacedObject, public IWarehouse
{
public:
    // Keeps only a reference, so the connection must outlive this object. The fixture releases the
    // fakes in TearDown, while conn is still there.
    explicit FakeWarehouses(pel::Connection &c) : conn(c) {}
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        // Its own interface is answered here and every other id is left to the base class.
        if (IID == IWarehouse::IID)
            return pel::provide<IWarehouse>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // Goes through the descriptor overload. The caller's id and name are written only on success,
    // so they keep their values when the lookup fails.
    bool GetWarehouse(int &WarehouseID, QString &Name, bool ByID) override
    {
        TWarehouseDesc d;
        d.WarehouseID = WarehouseID;
        if (!GetWarehouse(d, ByID))
            return false;
        WarehouseID = d.WarehouseID;
        Name = d.Name;
        return true;
    }
    bool GetWarehouse(TWarehouseDesc &Desc, bool ByID) override
    {
        // By id, the caller's WarehouseID is looked up; otherwise pick stands for the user's
        // choice. The default pick of 0 therefore acts as a cancelled dialog.
        const int id = ByID ? Desc.WarehouseID : pick;
        if (id <= 0)
            return false;
        const pel::SqlRows rows = conn.select(
            QStringLiteral("SELECT name, pricetype, warehousecurrency FROM warehouse WHERE warehouseid = :id"),
            {{QStringLiteral("id"), id}});
        // An unknown id returns before Desc is touched.
        if (rows.isEmpty())
            return false;
        Desc.WarehouseID = id;
        Desc.Name = rows.value(0, 0).toString();
        // An empty price type becomes a null character, because at(0) needs at least one
        // character. Warehouse 2 gives m.
        Desc.PriceType = rows.value(0, 1).toString().isEmpty() ? QChar() : rows.value(0, 1).toString().at(0);
        Desc.WarehouseCurrency = rows.value(0, 2).toString();
        return true;
    }
    pel::Connection &conn;
    int pick = 0;
};

// The partner picker: answers `pick` when it is set.
class FakePartners : public TInterfacedObject, public IPartner
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IPartner::IID)
            return pel::provide<IPartner>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetPartner(TPartnerDesc &Desc) override
    {
        // Without a positive PartnerID the picker counts as cancelled and Desc stays as it was.
        // Otherwise the whole descriptor is replaced.
        if (pick.PartnerID <= 0)
            return false;
        Desc = pick;
        return true;
    }
    bool GetPartnerAccount(QString &, int &, int) override { return false; }
    void OpenPartner(int) override {}
    bool GetPartnerDeliveryAddress(QString &, int &, int) override { return false; }
    bool GetPartnerContact(QString &, int &, int) override { return false; }
    TPartnerDesc pick;
};

class DocumentFormTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        // The settings file lives in this folder, so nothing can go on without it.
        ASSERT_TRUE(dir.isValid());
        conn = pel::Connection::fromDatabase(connection());
        // Emptying the tables lets the fixed ids below be inserted without clashes and keeps rows
        // of earlier tests out of the counts.
        for (const char *t : {"document", "documentitem", "documentitemattribute", "partner", "warehouse", "tax", "ini",
                              "currency", "exchangelist", "currencyexchange", "product", "documentnumbercount"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("INSERT INTO tax (taxid, name, value, status) VALUES (1, 'Opšta', 20, 'primary')"));
        // The three rows differ in price type and currency: 1 is v in RSD, 2 is m in RSD, 3 is v
        // in EUR. Stored documents use warehouse 1.
        db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, code, pricetype, warehousecurrency, status)"
                                 " VALUES (1, 'Centrala', 'C1', 'v', 'RSD', 'primary'),"
                                 " (2, 'Prodavnica', 'P2', 'm', 'RSD', 'standard'), (3, 'Skladište', 'S3', 'v', 'EUR', 'standard')"));
        db().exec(QStringLiteral("INSERT INTO currency (code, name, status, shortname, position) VALUES"
                                 " ('RSD', 'Dinar', 'primary', 'din', 'e'), ('EUR', 'Evro', 'standard', 'EUR', 'e')"));
        db().exec(QStringLiteral("INSERT INTO product (productid, name, code, type) VALUES (1, 'Vijak', 'V1', 'r')"));
        db().exec(QStringLiteral("INSERT INTO partner (partnerid, name, code, address, city) VALUES"
                                 " (5, 'Kupac d.o.o.', '100200300', 'Glavna 1', 'Novi Sad')"));
        // From here until the scope is reset, message boxes and file dialogs are answered by the
        // script and recorded.
        scope = std::make_unique<pel::DialogProviderScope>(&dialogs);
        console = new FakeConsole;
        // The reference keeps the console alive, while the plain pointer gives tests access to the
        // fake's own members.
        consoleRef = pel::IntfPtr<IConsole>(console);
        warehouses = new FakeWarehouses(*conn);
        partners = new FakePartners;
        security = new torvane::test::FakeSecurity(conn.get());
        // The casts name the interface through which each fake is handed over, as each has more
        // than one base class. The list then holds the references.
        console->modules << pel::IntfPtr<IInterface>(static_cast<IWarehouse *>(warehouses))
                         << pel::IntfPtr<IInterface>(static_cast<IPartner *>(partners))
                         << pel::IntfPtr<IInterface>(static_cast<ISecurity *>(security));
        dm = std::make_unique<document::TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
        dm->SetConsole(console);
    }

    void TearDown() override
    {
        // A form the test has already deleted is a null pointer here, and deleting null does
        // nothing. Forms go before the data module because they were made on it.
        for (const QPointer<document::TTestDocumentForm> &f : forms)
            delete f.data();
        // The data module goes before the console and the modules it was given.
        dm.reset();
        console->modules.clear();
        consoleRef = {};
        scope.reset();
    }

    // A new document of the type in the header, the form made on it (not shown).
    document::TTestDocumentForm *newForm(const QString &Type = QStringLiteral("R"))
    {
        // Id -1 opens the data without a stored document, and append adds the new one. The type is
        // set before the form is made, so the form finds it in the header.
        dm->OpenDocumentData(-1);
        dm->DocumentZQ->append();
        dm->DocumentZQ->fieldByName(QStringLiteral("documenttype")).setValue(Type);
        return track(document::MakeDocumentForm<document::TTestDocumentForm>(*dm, nullptr));
    }

    // A stored document opened in the form.
    document::TTestDocumentForm *openForm(int DocumentID)
    {
        dm->OpenDocumentData(DocumentID);
        return track(document::MakeDocumentForm<document::TTestDocumentForm>(*dm, nullptr));
    }

    int storedDocument(const QString &Status = QStringLiteral("n"), const QString &Type = QStringLiteral("R"))
    {
        // The two-argument arg fills the type and status, and the next one fills the number. The
        // counter starts at 6 and is raised first, so the first document is 7/25.
        db().exec(QStringLiteral("INSERT INTO document (documenttype, number, status, documentdate, valutedate,"
                                 " documentissuedate, documentcurrency, warehouseid, partnerid, comment)"
                                 " VALUES ('%1', '%3/25', '%2', '2025-03-10', '2025-03-10', '2025-03-10', 'RSD', 1, 5, 'prvi')")
                      .arg(Type, Status)
                      .arg(++numbers));
        // The highest id is the new row, as ids grow and only the test inserts documents.
        return conn->scalar(QStringLiteral("SELECT MAX(documentid) FROM document")).toInt();
    }

    // Appends an item of product 1 to the open document (in memory until applied).
    void addItem(double Quantity, double Price, int Sort)
    {
        // The item value is computed, 3 at 10 giving 30, while taxvalue is 20 whatever the amount.
        // Nothing reaches the database here.
        pel::Query &i = *dm->DocumentItemZQ;
        i.append();
        auto set = [&i](const char *f, const QVariant &v) { i.fieldByName(QLatin1String(f)).setValue(v); };
        set("productid", 1);
        set("productname", QStringLiteral("Vijak"));
        set("quantity", Quantity);
        set("price", Price);
        set("itemvalue", Quantity * Price);
        set("taxvalue", 20);
        set("intax", 20);
        set("sort", Sort);
        i.post();
    }

    // An item of product 1 stored with the document.
    void storedItem(int DocumentID, double Quantity, double Price, int Sort = 1)
    {
        // Writes straight to the table, so call it before openForm; a form already open has loaded
        // its items.
        db().exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, productname, quantity, price, itemvalue,"
                                 " taxvalue, intax, sort) VALUES (%1, 1, 'Vijak', %2, %3, %4, 20, 20, %5)")
                      .arg(DocumentID)
                      .arg(Quantity)
                      .arg(Price)
                      .arg(Quantity * Price)
                      .arg(Sort));
    }

    QVariant stored(int DocumentID, const char *Column)
    {
        // A column name cannot be a bound parameter, so it goes into the SQL text, while the id is
        // bound. The answer is what was saved, not what the form holds.
        return conn->scalar(QStringLiteral("SELECT %1 FROM document WHERE documentid = :id").arg(QLatin1String(Column)),
                            {{QStringLiteral("id"), DocumentID}});
    }

    document::TTestDocumentForm *track(document::TTestDocumentForm *Form)
    {
        // The fixture owns the form from here on and deletes it in TearDown unless the test did so
        // earlier.
        forms << Form;
        return Form;
    }

    QList<QPointer<document::TTestDocumentForm>> forms;
    int numbers = 6;
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    pel::ScriptedDialogs dialogs;
    std::unique_ptr<pel::DialogProviderScope> scope;
    // The console and the fakes are owned through interface references, so these plain pointers
    // must not be used after TearDown.
    FakeConsole *console = nullptr;
    pel::IntfPtr<IConsole> consoleRef;
    FakeWarehouses *warehouses = nullptr;
    FakePartners *partners = nullptr;
    torvane::test::FakeSecurity *security = nullptr;
    // Declared after conn and dialogs, so it is also destroyed before them.
    std::unique_ptr<document::TInvoiceDM> dm;
};
