// A 100,000-row query result opened by the query wizard against a bare forward-only loop over
// the same SELECT, in the same run; within 1.2x.
#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "QueryWizardDMUnit.h"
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

void BM_QueryBareForwardOnlyLoop(benchmark::State &state)
{
    QSqlDatabase db = g_db->connection();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        q.exec(kRows);
        const int n = q.record().count();
        while (q.next())
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
            }
    }
}

void BM_QueryWizardResult(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    querywizard::TQueryWizardDM dm(conn.get(), {});
    dm.ParseParamsOf(kRows);
    dm.PutParamValuesInSQL();
    for (auto _ : state) {
        dm.ExecuteReport();
        benchmark::DoNotOptimize(dm.ResultZQ->recordCount());
        state.PauseTiming();
        dm.ResultZQ->close();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_QueryBareForwardOnlyLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QueryWizardResult)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    torvane::test::TestDatabase db(QStringLiteral("bench_query"));
    g_db = &db;
    fill(db);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
