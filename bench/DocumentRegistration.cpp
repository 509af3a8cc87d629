// Registering and unregistering invoices of 1, 100 and 1,000 items over a history of 100,000
// registered documents (300,000 items and their stock-value rows over 2,000 products).
//
// Reference in the same run: the writes of the same registration replayed in one transaction as
// the fewest statements the postings allow: one multi-row INSERT ... ON DUPLICATE KEY UPDATE of
// the stock rows, one UPDATE of the header, the stock-value rows in one multi-row INSERT (their
// values taken from a real registration), and for unregistering the stock again, the header
// and one DELETE of the stock-value rows; a second variant also writes the kept stock-value
// sums in one multi-row upsert. Time and statements per item are reported.
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "TestDatabase.h"
#include "core/DocumentRegistration.h"
#include "core/InvoiceDMUnit.h"
#include "core/StockValuation.h"
#include "platform/Connection.h"

namespace {

// Passed to runOverDatabase by main together with fill. The benchmarks dereference it unchecked,
// so it must point to the filled database before they run.
torvane::test::TestDatabase *g_db = nullptr;
constexpr int kProducts = 2000;
constexpr int kHistory = 100000;
// The invoice of N items is document kInvoiceBase + N.
constexpr int kInvoiceBase = 200000;

// Loads the data in the order it is derived: base tables, documents, their items, then the
// docfinitem rows computed from those items. The number of a history document decides its kind:
// odd ones are receipts (direction 1, quantity 5), even ones sales (direction -1, quantity 2).
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO currency (code, name, status) VALUES ('RSD', 'Dinar', 'primary')"));
    db.exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype, status) VALUES (1, 'Veleprodaja', 'v', 'primary')"));
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name) VALUES (5, 'Kupac')"));
    db.exec(QStringLiteral("INSERT INTO product (productid, name, code, type, price) SELECT seq, CONCAT('Proizvod ', seq),"
                           " CONCAT('P', seq), 'r', 100 + seq % 50 FROM seq_1_to_%1").arg(kProducts));
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount) SELECT seq, 1, 1000 FROM seq_1_to_%1")
                .arg(kProducts));
    // Receipts and sales in turn over three years, three items each.
    db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, status, direction, warehouseid, partnerid,"
                           " documentdate, valutedate, documentissuedate, documentcurrency)"
                           " SELECT seq, IF(seq % 2, 'K', 'R'), CONCAT(seq, '/H'), 'p', IF(seq % 2, 1, -1), 1, 5,"
                           " '2023-01-01' + INTERVAL (seq DIV 100) DAY, '2023-01-01' + INTERVAL (seq DIV 100) DAY,"
                           " '2023-01-01' + INTERVAL (seq DIV 100) DAY, 'RSD' FROM seq_1_to_%1").arg(kHistory));
    // Three neighbouring products per document, wrapping round within 1 to kProducts: document 1
    // gets products 5, 6 and 7, document 2 gets 8, 9 and 10. The % followed by a space is SQL
    // modulo; %1 and %2 are filled by arg.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price, price2, itemvalue)"
                           " SELECT d.seq, i.seq, 1 + (d.seq * 3 + i.seq) % %2, 'Proizvod', IF(d.seq % 2, 5, 2), 120, 90,"
                           " 120 * IF(d.seq % 2, 5, 2) FROM seq_1_to_%1 AS d, seq_1_to_3 AS i").arg(kHistory).arg(kProducts));
    // Must run before the benchmark invoices are added below: it reads the whole of documentitem,
    // and those invoices have to start without stock-value rows. A receipt of 5 at 90 gives debit
    // 450, a sale of 2 gives credit 180.
    db.exec(QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, inquantity, outquantity, price, debit, credit)"
                           " SELECT documentid, productid, 1, IF(documentid % 2, quantity, 0), IF(documentid % 2, 0, quantity), 90,"
                           " IF(documentid % 2, 90 * quantity, 0), IF(documentid % 2, 0, 90 * quantity) FROM documentitem"));
    // Status 'n' is the open state that registering starts from. The invoice date lies after the
    // history, whose last day is 100000 DIV 100 = 1000 days after 2023-01-01.
    for (int n : {1, 100, 1000}) {
        db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, status, direction, warehouseid, partnerid,"
                               " documentdate, valutedate, documentissuedate, documentcurrency)"
                               " VALUES (%1, 'R', '%1/B', 'n', -1, 1, 5, '2026-01-10', '2026-01-25', '2026-01-10', 'RSD')")
                    .arg(kInvoiceBase + n));
        // 7 and 2000 share no factor, so no product repeats within an invoice of up to 2,000
        // items: item 1 takes product 8, item 2 product 15, item 1000 product 1001. Quantities
        // cycle through 2, 3 and 1.
        db.exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price, price2, itemvalue)"
                               " SELECT %1, seq, 1 + (seq * 7) % %3, 'Proizvod', 1 + seq % 3, 120, 90, 120 * (1 + seq % 3)"
                               " FROM seq_1_to_%2").arg(kInvoiceBase + n).arg(n).arg(kProducts));
    }
    db.exec(QStringLiteral("ANALYZE TABLE document, documentitem, docfinitem, productwarehouse, product"));
    // The kept stock-value sums, as a database in use has them.
    auto conn = pel::Connection::fromDatabase(db.connection());
    document::TStockValuation(*conn).RebuildBalances();
}

// Gives the registration fixed answers and does nothing in its other callbacks, so the measured
// time holds no form work from the host.
struct BenchHost : document::IRegistrationHost
{
    bool AskApproval() const override { return false; }
    bool FreeStockRule() const override { return false; }
    void ApplyDocument() override {}
    void SortItemsByWarehousePlace() override {}
    bool RegisterDocument(bool Unregister, bool NoStockPosting) override
    {
        return registration->RegisterDocument(Unregister, NoStockPosting);
    }
    void InternalPreRegisterDocument(bool) override {}
    void InternalRegisterDocument(bool) override {}
    // Not owned. Null until the Registrar constructor sets it, and RegisterDocument above follows
    // it unchecked.
    document::TDocumentRegistration *registration = nullptr;
};

// The module's registration of one invoice, with its data module and form stand-in.
struct Registrar
{
    // Members are built in the order they are declared below: dir and conn before dm, which takes
    // both, then host, then registration, which takes dm and host. Reordering the fields would
    // hand out references to objects not yet built. Items has to be 1, 100 or 1000, the sizes fill
    // stores.
    explicit Registrar(int Items)
        : conn(pel::Connection::fromDatabase(g_db->connection())),
          dm(*conn, dir.filePath(QStringLiteral("torvane.ini"))),
          registration(dm, host, {})
    {
        host.registration = &registration;
        dm.OpenDocumentData(kInvoiceBase + Items);
    }
    bool run(bool Unregister) { return registration.RegisterDocument(Unregister, false); }

    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    document::TInvoiceDM dm;
    BenchHost host;
    document::TDocumentRegistration registration;
};

// Takes the count of a single registration or unregistration, not a sum over the iterations. The
// cast keeps the fraction: 5 statements for 1,000 items give 0.005, where integer division would
// give 0.
void report(benchmark::State &state, qint64 statements, int items)
{
    state.counters["statements"] = double(statements);
    state.counters["statements_per_item"] = double(statements) / items;
}

// Times the registration alone. The unregistering in the paused part opens the invoice again, so
// that the next iteration has something to register.
void BM_Register(benchmark::State &state)
{
    const int items = static_cast<int>(state.range(0));
    Registrar r(items);
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        counter.reset();
        if (!r.run(false))
            state.SkipWithError("not registered");
        // Read before the unregistering below, whose statements would otherwise be added.
        statements = counter.count();
        state.PauseTiming();
        r.run(true);
        state.ResumeTiming();
    }
    report(state, statements, items);
}
BENCHMARK(BM_Register)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The mirror of BM_Register: here the registration is the untimed preparation. The loop ends on an
// unregistering, so the invoice is open again for whatever benchmark runs next.
void BM_Unregister(benchmark::State &state)
{
    const int items = static_cast<int>(state.range(0));
    Registrar r(items);
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.run(false);
        state.ResumeTiming();
        counter.reset();
        if (!r.run(true))
            state.SkipWithError("not unregistered");
        statements = counter.count();
    }
    report(state, statements, items);
}
BENCHMARK(BM_Unregister)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The statements a registration of the invoice must write, its stock-value rows taken from a
// real registration.
struct MinimalSql
{
    // Whole statements, ready to run. The stock, header and docfinitem statements come in pairs
    // that cancel each other, so a register replay and an unregister replay can alternate.
    QString stockOut, stockBack, headerRegistered, headerOpen, finRows, finDelete;
    // The kept stock-value sums the rows add to and take from.
    QString sumsIn, sumsOut;
};

// Registers the invoice for real, reads back what was written, and unregisters it before
// returning, so that the replay starts from an open invoice. Callers run it before their timed
// loop.
MinimalSql minimalSql(int Items)
{
    const int id = kInvoiceBase + Items;
    {
        Registrar r(Items);
        r.run(false);
    }
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    MinimalSql m;
    const pel::SqlRows moves = conn->select(
        QStringLiteral("SELECT productid, -SUM(quantity) FROM documentitem WHERE documentid = :id GROUP BY productid ORDER BY productid"),
        {{QStringLiteral("id"), id}});
    QStringList out, back;
    // The query has negated the quantity already, so out takes it as it is and back turns the sign
    // again. Item 1 of an invoice, product 8 with quantity 2, gives (8, 1, -2.000000) in out and
    // (8, 1, 2.000000) in back. The middle 1 is the warehouse.
    for (const pel::SqlRow &row : moves) {
        out << QStringLiteral("(%1, 1, %2)").arg(row[0].toInt()).arg(row[1].toDouble(), 0, 'f', 6);
        back << QStringLiteral("(%1, 1, %2)").arg(row[0].toInt()).arg(-row[1].toDouble(), 0, 'f', 6);
    }
    // An existing stock row gets the signed amount added: 1000 with -2 becomes 998. The GROUP BY
    // above leaves one row per product.
    const QString upsert = QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount) VALUES %1"
                                          " ON DUPLICATE KEY UPDATE amount = amount + VALUES(amount)");
    m.stockOut = upsert.arg(out.join(QStringLiteral(", ")));
    m.stockBack = upsert.arg(back.join(QStringLiteral(", ")));
    // The status test lets the update change the header only from open to registered; headerOpen
    // goes the opposite way. Running one of them twice in a row changes nothing the second time.
    m.headerRegistered = QStringLiteral("UPDATE document SET status = 'p', userid = 0 WHERE documentid = %1 AND status = 'n'").arg(id);
    m.headerOpen = QStringLiteral("UPDATE document SET status = 'n', userid = 0 WHERE documentid = %1 AND status = 'p'").arg(id);
    const pel::SqlRows fin = conn->select(
        QStringLiteral("SELECT productid, warehouseid, inquantity, outquantity, price, debit, credit FROM docfinitem"
                       " WHERE documentid = :id ORDER BY docfinitemid"),
        {{QStringLiteral("id"), id}});
    QStringList rows;
    for (const pel::SqlRow &row : fin)
        rows << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8)")
                    .arg(id)
                    .arg(row[0].toInt())
                    .arg(row[1].toInt())
                    .arg(row[2].toString(), row[3].toString(), row[4].toString(), row[5].toString(), row[6].toString());
    m.finRows = QStringLiteral("INSERT INTO docfinitem (documentid, productid, warehouseid, inquantity, outquantity, price, debit, credit)"
                               " VALUES %1").arg(rows.join(QStringLiteral(", ")));
    m.finDelete = QStringLiteral("DELETE FROM docfinitem WHERE documentid = %1").arg(id);
    // Both signs in one read: columns 2 and 3 are in minus out, columns 4 and 5 the opposite. A
    // row with outquantity 2 and credit 180 adds -2 and -180 through sumsIn, and 2 and 180 through
    // sumsOut. The cast to CHAR makes the server deliver the sums as text.
    const pel::SqlRows sums = conn->select(
        QStringLiteral("SELECT productid, warehouseid, CAST(SUM(inquantity) - SUM(outquantity) AS CHAR),"
                       " CAST(SUM(debit) - SUM(credit) AS CHAR), CAST(SUM(outquantity) - SUM(inquantity) AS CHAR),"
                       " CAST(SUM(credit) - SUM(debit) AS CHAR) FROM docfinitem WHERE documentid = :id"
                       " GROUP BY productid, warehouseid ORDER BY productid, warehouseid"),
        {{QStringLiteral("id"), id}});
    QStringList sumsIn, sumsOut;
    for (const pel::SqlRow &row : sums) {
        sumsIn << QStringLiteral("(%1, %2, %3, %4)").arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString());
        sumsOut << QStringLiteral("(%1, %2, %3, %4)").arg(row[0].toString(), row[1].toString(), row[4].toString(), row[5].toString());
    }
    const QString sumsUpsert = QStringLiteral("INSERT INTO docfinbalance (productid, warehouseid, quantity, balance) VALUES %1"
                                              " ON DUPLICATE KEY UPDATE quantity = quantity + VALUES(quantity),"
                                              " balance = balance + VALUES(balance)");
    m.sumsIn = sumsUpsert.arg(sumsIn.join(QStringLiteral(", ")));
    m.sumsOut = sumsUpsert.arg(sumsOut.join(QStringLiteral(", ")));
    {
        // Comes after the last read, because the queries above need the stock-value rows of the
        // registered invoice.
        Registrar r(Items);
        r.run(true);
    }
    return m;
}

// Second argument 1: the replay writes the kept stock-value sums too (the registration keeps
// them so that its averages need not read the history).
void BM_ReferenceMinimalSqlRegister(benchmark::State &state)
{
    const int items = static_cast<int>(state.range(0));
    const bool kept = state.range(1) != 0;
    const MinimalSql m = minimalSql(items);
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        counter.reset();
        {
            pel::Transaction tx(*conn);
            conn->exec(m.stockOut);
            conn->exec(m.headerRegistered);
            conn->exec(m.finRows);
            if (kept)
                conn->exec(m.sumsIn);
            tx.commit();
        }
        statements = counter.count();
        // Untimed undo. Without it the next round would insert the docfinitem rows a second time,
        // and its header update would find no row in status 'n'.
        state.PauseTiming();
        {
            pel::Transaction tx(*conn);
            conn->exec(m.stockBack);
            conn->exec(m.headerOpen);
            if (kept)
                conn->exec(m.sumsOut);
            conn->exec(m.finDelete);
            tx.commit();
        }
        state.ResumeTiming();
    }
    report(state, statements, items);
}
// Six runs: each of the three sizes without and with the kept sums.
BENCHMARK(BM_ReferenceMinimalSqlRegister)
    ->ArgsProduct({{1, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ReferenceMinimalSqlUnregister(benchmark::State &state)
{
    const int items = static_cast<int>(state.range(0));
    const bool kept = state.range(1) != 0;
    const MinimalSql m = minimalSql(items);
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    torvane::test::StatementCounter counter(g_db->connection());
    qint64 statements = 0;
    for (auto _ : state) {
        // minimalSql leaves the invoice open, as does the timed part below, so it has to be
        // registered, untimed, before each measured undo.
        state.PauseTiming();
        {
            pel::Transaction tx(*conn);
            conn->exec(m.stockOut);
            conn->exec(m.headerRegistered);
            conn->exec(m.finRows);
            if (kept)
                conn->exec(m.sumsIn);
            tx.commit();
        }
        state.ResumeTiming();
        // Reset after the preparing transaction, so the count covers the three or four undo
        // statements and whatever the transaction itself sends.
        counter.reset();
        {
            pel::Transaction tx(*conn);
            conn->exec(m.stockBack);
            conn->exec(m.headerOpen);
            if (kept)
                conn->exec(m.sumsOut);
            conn->exec(m.finDelete);
            tx.commit();
        }
        statements = counter.count();
    }
    report(state, statements, items);
}
BENCHMARK(BM_ReferenceMinimalSqlUnregister)
    ->ArgsProduct({{1, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_documentregistration"), g_db, fill);
}
