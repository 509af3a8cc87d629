// A follow-up invoice of 2,000 products written by the document module (header, items and a
// private exchange list in one transaction, items in blocks), against the reference of the same
// items written one INSERT per item. Time and statements sent are reported for both.
#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "../common/plugin/tests/FakeConsole.h"
#include "TestDatabase.h"
#include "core/InvoiceDMUnit.h"
#include "platform/Connection.h"
#include "plugin/ProductIntf.h"
#include "plugin/SecurityIntf.h"

namespace {

// Builds one long invoice two ways over the same test database and compares time and statement
// counts. main seeds a warehouse, an exchange list and a rate, publishes the database through g_db
// and then runs the benchmarks. Both wrap the connection of g_db, make their input before the
// timed loop and reset a StatementCounter in each pass. The document module reaches its products
// and rights through a console whose module list holds one in-memory object, so those answers cost
// no SQL.
torvane::test::TestDatabase *g_db = nullptr;
constexpr int kProducts = 2000;

// The product module answering from memory, so the figure is the document module's own work.
class MemoryProducts : public TInterfacedObject, public IProduct, public ISecurity
{
public:
    // One object answers for both interfaces, so a single entry in the console's module list
    // serves product and rights look-ups. Other identifiers fall through to the base class.
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IProduct::IID)
            return pel::provide<IProduct>(this, Obj);
        if (IID == ISecurity::IID)
            return pel::provide<ISecurity>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetProduct(TProductDesc &) override { return false; }
    TProductDescArr GetProduct(const QString &, bool, bool) override { return {}; }
    bool GetProduct(const QString &, TProductDesc &) override { return false; }
    // The only overload that fills a description; the others report nothing found. It accepts
    // whatever ProductID it is given, so the ids in Input need no rows in a product table.
    bool GetProduct(int ProductID, int, TProductDesc &Desc) override
    {
        Desc.ProductID = ProductID;
        Desc.Name = QStringLiteral("Proizvod");
        Desc.SupplyPrice = 80;
        Desc.PriceCurrency = QStringLiteral("RSD");
        Desc.TaxValue = 20;
        Desc.TaxID = 2;
        return true;
    }
    TProductDescArr GetProductAll(int, QList<double> &) override { return {}; }
    // Prices run from 100 to 106 by id: product 1 costs 101, product 7 costs 100 and product 2000
    // costs 105.
    double GetProductPrice(int ProductID, int) override { return 100 + ProductID % 7; }
    // Stays above the largest quantity Input asks for, which is 5.
    double GetProductAmount(int, int) override { return 1000; }
    QString GetProductCurrency(int) override { return QStringLiteral("RSD"); }
    bool GetProductAttribute(const QString &, TProductDesc &, int &) override { return false; }
    bool GetProduct(TProductDescArr &) override { return false; }
    void OpenProduct(int, int) override {}

    // Every right granted, user 1 logged in.
    bool Can(const QString &, const QString &) override { return true; }
    bool GetConnected() override { return true; }
    // Code that takes its connection from this interface gets null here; the document module is
    // handed its own in the constructor.
    pel::Connection *GetConnection() override { return nullptr; }
    QString GetDatabase() override { return {}; }
    QString GetHost() override { return {}; }
    QString GetPassword() override { return {}; }
    QString GetUsername() override { return {}; }
    bool Login() override { return true; }
    bool Logout() override { return true; }
    // Sets UserID alone; other fields of the description keep what the caller put there.
    bool GetUser(TUserDesc &User, bool) override
    {
        User.UserID = 1;
        return true;
    }
    bool ChooseUser(TUserDesc &) override { return false; }
};

// Three parallel lists in which one index describes one item, so they must stay equally long.
// Index 7 gives id 8, quantity 1 + 7 % 5 = 3 and the name "Proizvod 7": ids count from one, names
// from zero.
struct Input
{
    QList<int> ids;
    QList<double> quantities;
    QStringList names;
    Input()
    {
        for (int i = 0; i < kProducts; ++i) {
            ids << 1 + i;
            quantities << 1 + i % 5;
            names << QStringLiteral("Proizvod %1").arg(i);
        }
    }
};

void BM_ReferenceInsertPerItem(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    const Input in;
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        // Without the reset the counter would add up over the passes instead of describing one
        // invoice.
        counter.reset();
        conn->exec(QStringLiteral("INSERT INTO document (documenttype, warehouseid, documentdate, direction) VALUES"
                                  " ('R', 1, '2025-03-10', -1)"));
        // Read straight after the header insert, because every item row carries this id as its
        // documentid.
        const qlonglong id = conn->lastInsertId();
        // Rebuilt in each pass since the document id changes, so preparing the parameters is part
        // of the reference time.
        QList<pel::SqlParams> params;
        for (int i = 0; i < kProducts; ++i)
            params.append({{QStringLiteral("d"), id}, {QStringLiteral("s"), i + 1}, {QStringLiteral("p"), in.ids.at(i)},
                           {QStringLiteral("n"), in.names.at(i)}, {QStringLiteral("q"), in.quantities.at(i)},
                           {QStringLiteral("pr"), 100.0}, {QStringLiteral("v"), 100.0 * in.quantities.at(i)}});
        conn->execMany(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price,"
                                      " itemvalue) VALUES (:d, :s, :p, :n, :q, :pr, :v)"),
                       params);
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
}
BENCHMARK(BM_ReferenceInsertPerItem)->Unit(benchmark::kMillisecond);

void BM_AutoInvoice(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    QTemporaryDir dir;
    // The settings path lies in a fresh temporary folder, so no settings of the machine's user
    // reach the run. The folder is declared first and therefore outlives the module.
    document::TInvoiceDM dm(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    pel::IntfPtr<MemoryProducts> products(new MemoryProducts);
    console->modules.append(pel::query<IInterface>(products));
    dm.SetConsole(console.get());
    const Input in;
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        counter.reset();
        QString number;
        // The 50 is the exchange list that main stores, so the two ids must change together.
        dm.AutoInvoice(0, QDate(2025, 3, 10), QDate(2025, 3, 25), QStringLiteral("RSD"), QStringLiteral("n"), 1, 50, 0, 5, 0,
                       0, 0, -1, in.ids, in.quantities, in.names, number);
        statements = counter.count();
    }
    state.counters["statements"] = double(statements);
    console->modules.clear();
}
BENCHMARK(BM_AutoInvoice)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_autodocuments"));
    db->exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype, warehousecurrency) VALUES (1, 'Centrala', 'v', 'RSD')"));
    db->exec(QStringLiteral("INSERT INTO exchangelist (exchangelistid, fromdate) VALUES (50, '2025-03-01')"));
    db->exec(QStringLiteral("INSERT INTO currencyexchange (exchangelistid, code1, code2, code2amount) VALUES (50, 'EUR', 'RSD', 117.2)"));
    // Set only after seeding and before the run, because the benchmarks dereference it without a
    // check.
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db = nullptr;
    return 0;
}
