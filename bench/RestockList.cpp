// The restock list over 50,000 products in 10 warehouses (one grouped statement) against that
// statement's bare fetch, in the same run; the list must be built within 1 s.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "RestockWizardDMUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
QTemporaryDir *g_dir = nullptr;
const QString kRows = QStringLiteral("SELECT * FROM benchrow ORDER BY benchrowid");

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO warehouse (name) SELECT CONCAT('Magacin ', seq) FROM seq_1_to_10"));
    db.exec(QStringLiteral("INSERT INTO tax (name, value) VALUES ('Bez', 0), ('Niža', 10), ('Opšta', 20)"));
    db.exec(QStringLiteral("INSERT INTO product (productid, name, code, barcode, type, price, taxid, unitname) "
                           "SELECT seq, CONCAT('Proizvod ', seq), CONCAT('C', seq), CONCAT('860', seq), 'r', seq / 7, "
                           "1 + seq % 3, 'kom' FROM seq_1_to_50000"));
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, minstock, maxstock) "
                           "SELECT p.seq, w.seq, (p.seq + w.seq) % 9, 3, 10 FROM seq_1_to_50000 AS p, seq_1_to_10 AS w"));
    db.exec(QStringLiteral(
        "CREATE TABLE benchrow (benchrowid INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(80), price DECIMAL(14,4), "
        "amount DOUBLE, made DATE, stamp DATETIME, groupid INT, status CHAR(1), note VARCHAR(200))"));
    db.exec(QStringLiteral(
        "INSERT INTO benchrow SELECT seq, CONCAT('A', seq), CONCAT('Artikal broj ', seq, ' čšž'), seq / 7, seq * 1.5, "
        "'2026-01-01' + INTERVAL (seq % 365) DAY, '2026-01-01 08:00:00' + INTERVAL seq SECOND, seq % 50, 'n', "
        "REPEAT('x', seq % 40) FROM seq_1_to_100000"));
    // 10,000 import rows: half update products by code, half are new.
    QByteArray csv = "sifra,barkod,ime,stranoime,cena,stopa,jm,tip,proizvodjac,sifraproizvodjaca,moneta,ulaznamoneta\n";
    for (int i = 0; i < 10000; ++i) {
        const int code = i % 2 ? 40000 + i : 100000 + i;
        csv += QStringLiteral("C%1,,Uvezeni proizvod %1,Imported %1,%2,2,kom,r,Proizvođač,M%1,,\n")
                   .arg(code)
                   .arg(10 + i % 100)
                   .toUtf8();
    }
    QFile f(g_dir->filePath(QStringLiteral("import.csv")));
    f.open(QIODevice::WriteOnly);
    f.write(csv);
}

const QString kRestock = QStringLiteral(
    "SELECT p.productid,p.name,p.code,p.foreignname,p.manufcode,p.manufname,SUM(pw.amount) AS totamount,"
    "SUM(pw.minstock) AS totminstock,SUM(pw.maxstock) AS totmaxstock,SUM(pw.maxstock - pw.amount) AS supplyamount "
    "FROM product AS p INNER JOIN productwarehouse AS pw ON pw.productid = p.productid "
    "WHERE pw.amount <= pw.minstock AND pw.warehouseid IN (1,2,3,4,5,6,7,8,9,10) AND p.type IN ('r','m','p') "
    "AND p.active = 'y' GROUP BY p.productid ");

void BM_RestockStatementFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(conn->select(kRestock).size());
}

void BM_RestockCreateList(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    restockwizard::TRestockWizardDM dm(conn.get());
    for (auto _ : state) {
        dm.CreateList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
        benchmark::DoNotOptimize(dm.SupplyCDS->recordCount());
    }
    state.counters["rows"] = dm.SupplyCDS->recordCount();
}

BENCHMARK(BM_RestockStatementFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RestockCreateList)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    torvane::test::TestDatabase db(QStringLiteral("bench_restock"));
    g_db = &db;
    fill(db);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
