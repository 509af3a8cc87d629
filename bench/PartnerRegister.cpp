// The partner register at size: a prefix search over 20,000 partners (statement, rows into the
// list's dataset, sorted by name), against the bare select of the same statement; and the card
// of a partner with 200 reservations of 20 products each, opened and switched to its reserved
// values, against reading the same reservations one document and one product at a time.
#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

#include "PartnerDMUnit.h"
#include "PartnerDetailUnit.h"
#include "PartnerServices.h"

namespace {

// Times the partner list and the partner card through TPartnerDM, each beside direct SQL on the
// same data. main fills the database before setting g_db, and fill chooses the partner in
// g_cardPartner whose reservations the card benchmarks read. Module ties a connection to a data
// module for the benchmarks that need one, while the references use a bare connection. The
// reserved counter of the card and of its reference can be compared to check that both reach the
// same value.
torvane::test::TestDatabase *g_db = nullptr;
int g_cardPartner = 0;

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO user (username, firstname, lastname) SELECT CONCAT('u', seq), 'Ime', CONCAT('Prezime ', seq) "
                           "FROM seq_1_to_50"));
    // The name follows seq % 5, so Alfa goes to the multiples of 5, 4,000 partners. User ids run
    // from 1 to 50, matching the users inserted above.
    db.exec(QStringLiteral("INSERT INTO partner (name, partnertype, address, zip, city, code, userid) "
                           "SELECT CONCAT(ELT(seq % 5 + 1, 'Alfa', 'Beta', 'Gama', 'Delta', 'Sigma'), ' ', seq, ' d.o.o.'), "
                           "IF(seq % 3 = 0, 'Dobavljač', 'Kupac'), CONCAT('Ulica ', seq), '11000', 'Beograd', "
                           "LPAD(seq, 9, '1'), seq % 50 + 1 FROM seq_1_to_20000"));
    db.exec(QStringLiteral("INSERT INTO bankaccount (partnerid, account) SELECT seq, CONCAT('160-', seq, '-11') FROM seq_1_to_20000"));
    // The statements below repeat 777 as a literal, so both have to change together.
    g_cardPartner = 777;
    // 200 registered reservations of 20 products, each half realised by a sale.
    db.exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate) "
                           "SELECT 'E', 'p', 777, CURDATE() FROM seq_1_to_200"));
    // Gives each reservation 20 products at quantity 10, worth 1000 before tax and 1200 with it.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, quantity, price, itemvalue, taxvalue) "
                           "SELECT d.documentid, p.seq, 10, 100, 1000, 20 FROM document d JOIN seq_1_to_20 p "
                           "WHERE d.documenttype = 'E'"));
    // Creates one sale per reservation and links it through reservationid, so the reservations
    // have to be in place first.
    db.exec(QStringLiteral("INSERT INTO document (documenttype, status, partnerid, documentdate, reservationid, docreturn) "
                           "SELECT 'R', 'p', 777, CURDATE(), documentid, 'n' FROM document WHERE documenttype = 'E'"));
    // A quantity of 5 against the reserved 10 leaves half of each item open.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, quantity, price, itemvalue, taxvalue) "
                           "SELECT d.documentid, p.seq, 5, 100, 500, 20 FROM document d JOIN seq_1_to_20 p "
                           "WHERE d.documenttype = 'R'"));
}

// The member order matters: connection is created before dm and destroyed after it, so the data
// module does not outlive the connection it was given. g_db must be set before a Module is built.
struct Module
{
    std::unique_ptr<pel::Connection> connection = pel::Connection::fromDatabase(g_db->connection());
    partner::TPartnerDM dm;
    Module() { dm.SetZConnection(connection.get()); }
};

// The statement text is made once, outside the loop; running it and loading the rows into
// PartnerZQ is what gets timed. The counter is renewed per iteration and read while the timer is
// paused.
void BM_PartnerSearch(benchmark::State &state, const char *prefix)
{
    Module m;
    partner::TPartnerSearch search;
    search.Name = QString::fromLatin1(prefix);
    const QString sql = partner::PartnerSearchSQL(search, {});
    qint64 statements = 0;
    int rows = 0;
    for (auto _ : state) {
        torvane::test::StatementCounter counter(g_db->connection());
        m.dm.RunPartnerSQL(sql);
        state.PauseTiming();
        statements = counter.count();
        rows = m.dm.PartnerZQ->recordCount();
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["rows"] = rows;
}
// The three prefixes vary the result size: Alfa matches 4,000 of the filled partners, Alfa 1
// matches 2,222 (2 + 20 + 200 + 2,000 multiples of 5 starting with 1), and the empty one stands
// for all 20,000.
BENCHMARK_CAPTURE(BM_PartnerSearch, prefix_Alfa, "Alfa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PartnerSearch, prefix_Alfa_1, "Alfa 1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PartnerSearch, every_partner, "")->Unit(benchmark::kMillisecond);

// Reference: the same statement's rows fetched bare, unsorted.
void BM_PartnerSearchBareSelect(benchmark::State &state)
{
    auto connection = pel::Connection::fromDatabase(g_db->connection());
    partner::TPartnerSearch search;
    search.Name = QStringLiteral("Alfa");
    // Built from the same search as prefix_Alfa, so that is the timing to compare with.
    const QString sql = partner::PartnerSearchSQL(search, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(connection->select(sql).size());
}
BENCHMARK(BM_PartnerSearchBareSelect)->Unit(benchmark::kMillisecond);

void BM_PartnerCardOpen(benchmark::State &state)
{
    Module m;
    // Loads the partner into the data module first, because the form is given nothing but that
    // module.
    m.dm.RunPartnerSQL(partner::PartnerSelectSQL() + QStringLiteral(" WHERE p.partnerid = %1").arg(g_cardPartner));
    qint64 statements = 0;
    double reserved = 0;
    for (auto _ : state) {
        torvane::test::StatementCounter counter(g_db->connection());
        // Allocated on the heap so that it can be deleted while the timer is paused; only opening
        // and switching the card is measured.
        auto *card = new partner::TPartnerDetailForm(m.dm);
        card->ShowingReservations = true;
        card->ShowBalance();
        state.PauseTiming();
        statements = counter.count();
        // Has to be read before the card is deleted.
        reserved = card->ResRev.Reserved;
        delete card;
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["reserved"] = reserved;
}
BENCHMARK(BM_PartnerCardOpen)->Unit(benchmark::kMillisecond);

// Reference: the reserved values read one reservation and one product at a time.
void BM_ReservedPerRowReference(benchmark::State &state)
{
    auto c = pel::Connection::fromDatabase(g_db->connection());
    double reserved = 0;
    for (auto _ : state) {
        // Reset per iteration, so the counter shows one pass and not a running total.
        reserved = 0;
        const pel::SqlRows docs = c->select(QStringLiteral(
            "SELECT documentid FROM document WHERE documenttype = 'E' AND status = 'p' AND partnerid = :p ORDER BY documentid"),
            {{QStringLiteral("p"), g_cardPartner}});
        for (const pel::SqlRow &doc : docs) {
            // Grouping merges a product that occurs on several lines of one reservation into a
            // single row. The value includes tax, rounded per line to two decimals.
            const pel::SqlRows items = c->select(QStringLiteral(
                "SELECT di.productid, SUM(di.quantity) AS reservedquantity, SUM(ROUND(di.itemvalue * (1 + di.taxvalue / 100), 2)) "
                "AS docvalue FROM documentitem AS di WHERE di.documentid = :d GROUP BY di.documentid, di.productid"),
                {{QStringLiteral("d"), doc[0]}});
            for (const pel::SqlRow &item : items) {
                const double R = item[1].toDouble();
                // The first sum covers documents that are not returns, the second covers all
                // linked documents; here both are 5. With nothing realised the select gives no row
                // and the value stays 0. Two statements for each of 4,000 items, plus 200 for the
                // items and 1 for the list, make 8,201 per iteration.
                double nq[2] = {0, 0};
                for (int k = 0; k < 2; ++k)
                    nq[k] = c->scalar(QStringLiteral("SELECT SUM(di.quantity) AS realisedquantity FROM documentitem AS di "
                                                     "INNER JOIN document AS d ON di.documentid = d.documentid WHERE di.productid = :p "
                                                     "AND d.reservationid = :r AND d.status = 'p' %1 GROUP BY d.reservationid")
                                          .arg(k == 0 ? QStringLiteral("AND d.docreturn = 'n'") : QString()),
                                      {{QStringLiteral("p"), item[0]}, {QStringLiteral("r"), doc[0]}})
                                .toDouble();
                // Turns the value into a price per unit, 1200 / 10 = 120, and multiplies it by the
                // quantity still open.
                reserved += item[2].toDouble() / R * partner::OpenReservedQuantity(R, nq[0], nq[1]);
            }
        }
    }
    state.counters["reserved"] = reserved;
}
BENCHMARK(BM_ReservedPerRowReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Needed before QApplication, so that the card form can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Owned by main; g_db only borrows it and is cleared before the database object goes away.
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_partner"));
    fill(*db);
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
