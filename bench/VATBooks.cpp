// The VAT books of a quarter with "Proveri": 10,000 registered documents of two items each in
// the quarter (invoices, retail bills, advances, receipts and input invoices), each with its VAT
// record (every seventh off by a few dinars), three earlier years of the same volume as history,
// advance payments and records without a document. Measured: the check, both books and both
// summaries as the form runs them; reference: the bare fetch of the quarter's records, joined to
// their documents, in the same run.
#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Query.h"

#include "VATDMUnit.h"
#include "VATServices.h"

namespace {

// Not owned; main points it at the filled database for the duration of the run.
torvane::test::TestDatabase *g_db = nullptr;
// Both ends belong to the quarter. The inserts in fill repeat these dates as literals: 90 days
// back from 2026-03-31 reach exactly 2026-01-01, so a change here needs the same change there.
const QString kFrom = QStringLiteral("2026-01-01");
const QString kTo = QStringLiteral("2026-03-31");

// The order of the statements matters: items and VAT records are derived from every document
// present at that moment, and the advance payments are added afterwards.
void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO partner (name, code, city) SELECT CONCAT('Partner ', seq), LPAD(seq, 9, '1'), "
                           "'Beograd' FROM seq_1_to_2000"));
    // 40,000 documents: the quarter's 10,000 and 30,000 of the three years before.
    db.exec(QStringLiteral(
        "INSERT INTO document (documenttype, number, status, partnerid, documentdate, documentissuedate, "
        "documentcurrency, warehouseid) SELECT ELT(1 + seq % 5, 'R', 'M', 'A', 'K', 'U'), seq, 'p', 1 + seq % 2000, "
        "'2026-03-31' - INTERVAL (seq % 90) DAY - INTERVAL (seq DIV 10000) YEAR, "
        "'2026-03-31' - INTERVAL (seq % 90) DAY - INTERVAL (seq DIV 10000) YEAR, 'RSD', 1 FROM seq_0_to_39999"));
    // The join has no condition, so each document gets products 1 and 2. Two items of 2 * 500 make
    // a base of 2000, whose 20% is the 400 used in the next insert.
    db.exec(QStringLiteral("INSERT INTO documentitem (documentid, productid, quantity, price, rebate, rebatetype, intax, "
                           "taxvalue, itemvalue) SELECT d.documentid, i.seq, 2, 500, 0, 'P', 20, 20, 1000 FROM document d "
                           "JOIN seq_1_to_2 i"));
    // Types K and U get direction -1 and the issue date, the others 1 and the document date. Every
    // documentid divisible by 7 records 397 in place of 400, a difference of 3 for the check to
    // meet.
    db.exec(QStringLiteral(
        "INSERT INTO vatitem (documentid, direction, vattype, vatdate, vatrate, value, vat, vatextraid) "
        "SELECT documentid, IF(documenttype IN ('K', 'U'), -1, 1), 'PS', IF(documenttype IN ('K', 'U'), "
        "documentissuedate, documentdate), 20, 2000, IF(documentid % 7 = 0, 397, 400), IF(documenttype = 'A', 2, 1) "
        "FROM document"));
    // Records with no documentid, spread over the days of the quarter.
    db.exec(QStringLiteral("INSERT INTO vatitem (direction, vattype, vatdate, vatrate, value, vat, vatextraid) "
                           "SELECT 1, 'PS', '2026-01-01' + INTERVAL (seq % 90) DAY, 20, 100, 20, 1 FROM seq_1_to_200"));
    // One statement per day, from 1 January (seq 0) to 31 March (seq 89).
    db.exec(QStringLiteral("INSERT INTO bankstatement (number, statementdate, currency) SELECT seq, '2026-01-01' + "
                           "INTERVAL seq DAY, 'RSD' FROM seq_0_to_89"));
    // Must follow the two inserts that read the whole document table, or these 500 would get items
    // and VAT records as well. The P in front of the number is how the next statement finds them.
    db.exec(QStringLiteral("INSERT INTO document (documenttype, number, status, documentdate, documentcurrency) SELECT "
                           "'R', CONCAT('P', seq), 'n', '2026-02-01', 'RSD' FROM seq_1_to_500"));
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, credit, documentid) SELECT "
                           "(SELECT MIN(bankstatementid) FROM bankstatement) + seq % 90, 120, d.documentid FROM document d "
                           "JOIN seq_0_to_0 WHERE d.number LIKE 'P%'"));
    // One record per payment, tied to the bank item and not to a document. 20% of 100 is 20 but 19
    // is stored, so each of these is off by one.
    db.exec(QStringLiteral("INSERT INTO vatitem (bankstatementitemid, direction, vattype, vatdate, vatrate, value, vat, "
                           "vatextraid) SELECT bankstatementitemid, 1, 'PS', '2026-02-01', 20, 100, 19, 2 FROM "
                           "bankstatementitem"));
    // The value 3 has to match the categoryprid of the next insert, which puts product 1, the
    // first item of each generated document, into that category.
    db.exec(QStringLiteral("REPLACE INTO ini (section, ident, value) VALUES ('Document', 'SpecificCategoryPrIDVAT', '3')"));
    db.exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) VALUES (1, 3)"));
    db.exec(QStringLiteral("ANALYZE TABLE document, documentitem, vatitem, bankstatementitem"));
}

// Each iteration does the form's full sequence on one connection: check, both books, both
// summaries and the return, all with the same dates and dm.Filter. dm is declared after the
// connection it uses, so it is destroyed first.
void BM_VATBooksWithCheck(benchmark::State &state)
{
    auto connection = pel::Connection::fromDatabase(g_db->connection());
    vat::TVATDM dm;
    dm.SetZConnection(connection.get());
    qint64 statements = 0;
    int entries = 0, kir = 0, kpr = 0;
    for (auto _ : state) {
        // A fresh counter per iteration, so the reported number of statements is that of one pass.
        torvane::test::StatementCounter counter(g_db->connection());
        const QList<vat::CheckEntry> found = vat::TVATCheck(*connection).Run(kFrom, kTo, dm.Filter);
        dm.OpenKIRKPR(kFrom, kTo);
        vat::TVATSummaries sums(*connection);
        const auto output = sums.Output(kFrom, kTo, dm.Filter);
        const auto input = sums.Input(kFrom, kTo, dm.Filter);
        benchmark::DoNotOptimize(vat::BuildReturn(output, input));
        // The figures are read with the clock stopped. The statement count is taken first, so that
        // nothing done while reading the record counts can add to it.
        state.PauseTiming();
        statements = counter.count();
        entries = int(found.size());
        kir = dm.KIRZQ->recordCount();
        kpr = dm.KPRZQ->recordCount();
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["entries"] = entries;
    state.counters["kir"] = kir;
    state.counters["kpr"] = kpr;
}
// Repeats until two seconds of measured time have been gathered, as does the reference below, so
// the two can be compared.
BENCHMARK(BM_VATBooksWithCheck)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Reference: the quarter's records joined to their documents, fetched bare.
void BM_BareQuarterRecords(benchmark::State &state)
{
    // Opened outside the loop, so connecting is not timed. The LEFT JOIN in the query keeps
    // records without a document: 10,000 + 200 + 500 = 10,700 rows per fetch.
    auto connection = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            connection
                ->select(QStringLiteral("SELECT vi.*, d.documenttype, d.number FROM vatitem AS vi LEFT JOIN document AS d "
                                        "ON d.documentid = vi.documentid WHERE vi.vatdate >= :f AND vi.vatdate <= :t"),
                         {{QStringLiteral("f"), kFrom}, {QStringLiteral("t"), kTo}})
                .size());
}
BENCHMARK(BM_BareQuarterRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction; with
    // offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_vat_books"), true);
    fill(*db);
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
