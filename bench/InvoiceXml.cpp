// The single-invoice XML of a 5,000-item document (the figure: under a second). References in the
// same run: reading the document into the data module, and the shared exchange writer putting
// out the same number of item values already in memory.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "core/InvoiceDMUnit.h"
#include "exchange/ExchangeXml.h"
#include "exchange/VIFParserUnit.h"
#include "platform/Connection.h"

namespace {

// Fills a test database with one large document and times how the data module turns it into XML.
// main() creates the database, inserts the rows and publishes the pointer before the benchmarks
// run; each database benchmark then builds its own Module with a connection to it. The writer
// reference needs no database, because it makes its values in memory from the exchange format's
// column list. Comparing the three figures shows how much of the export goes to loading and how
// much to writing.
torvane::test::TestDatabase *g_db = nullptr;
// The SQL in main() repeats this count as seq_1_to_5000 and the document number as 10, so a change
// here must be made there too.
constexpr int kItems = 5000;
constexpr int kDocument = 10;

// Members are constructed in the order they are declared: the data module needs both the directory
// and the connection, so it comes last and is destroyed first.
struct Module
{
    Module()
        : conn(pel::Connection::fromDatabase(g_db->connection())),
          dm(std::make_unique<document::TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini"))))
    {
    }
    QTemporaryDir dir;
    std::unique_ptr<pel::Connection> conn;
    std::unique_ptr<document::TInvoiceDM> dm;
};

void BM_ReferenceOpenDocument(benchmark::State &state)
{
    Module m;
    for (auto _ : state)
        m.dm->OpenDocumentData(kDocument);
    state.counters["items"] = m.dm->DocumentItemZQ->recordCount();
}
BENCHMARK(BM_ReferenceOpenDocument)->Unit(benchmark::kMillisecond);

void BM_ReferenceSharedWriter(benchmark::State &state)
{
    pel::ExchangeDocument doc;
    // The columns come from the parser's own format, so the values follow its number and order of
    // fields.
    const pel::ExchangeFormat &format = TVIFParser::format();
    for (int i = 0; i < format.detail.size(); ++i)
        doc.detail << QStringLiteral("Vrednost %1").arg(i);
    for (int i = 0; i < kItems; ++i) {
        QVariantList item;
        // Double columns get numbers and all others text: item 4 gives 5.0 or "Proizvod 4". The
        // list is complete before the loop, so only the writing is timed.
        for (const pel::ExchangeColumn &c : format.item)
            item << (c.type == QMetaType::Double ? QVariant(i * 1.25) : QVariant(QStringLiteral("Proizvod %1").arg(i)));
        doc.items << item;
    }
    qsizetype size = 0;
    for (auto _ : state) {
        const QString xml = pel::writeExchangeXml(doc, format);
        size = xml.size();
        benchmark::DoNotOptimize(xml.constData());
    }
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_ReferenceSharedWriter)->Unit(benchmark::kMillisecond);

void BM_GetXMLInvoice(benchmark::State &state)
{
    Module m;
    // Opened once, ahead of the loop, so the loading measured by BM_ReferenceOpenDocument is not
    // counted here.
    m.dm->OpenDocumentData(kDocument);
    qsizetype size = 0;
    for (auto _ : state) {
        const QString xml = m.dm->GetXMLInvoice(QStringLiteral("Firma"), QStringLiteral("100200300"),
                                                QStringLiteral("Glavna 1"), QStringLiteral("11000"),
                                                QStringLiteral("Beograd"), QStringLiteral("011/333"),
                                                QStringLiteral("160-1-11"));
        size = xml.size();
        benchmark::DoNotOptimize(xml.constData());
    }
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_GetXMLInvoice)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_invoicexml"));
    db->exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name) VALUES (1, 'Centrala')"));
    db->exec(QStringLiteral("INSERT INTO partner (partnerid, name, code, address, zip, city)"
                            " VALUES (5, 'Kupac & sinovi', '101', 'Ulica 1', '11000', 'Beograd')"));
    // Names with angle brackets, ampersands and non-ASCII letters make the writer do its escaping
    // on the items too, not just on plain text.
    db->exec(QStringLiteral("INSERT INTO product (productid, code, barcode, name, unitname)"
                            " SELECT seq, CONCAT('P', seq), CONCAT('860', seq), CONCAT('Proizvod <', seq, '> čšž'), 'kom'"
                            " FROM seq_1_to_5000"));
    db->exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, documentdate, valutedate,"
                            " documentissuedate, documentcurrency, warehouseid, partnerid)"
                            " VALUES (10, 'K', '1/26', '2026-01-05', '2026-01-20', '2026-01-05', 'RSD', 1, 5)"));
    db->exec(QStringLiteral("INSERT INTO documentitem (documentid, sort, productid, productname, quantity, price, price2,"
                            " rebate, margin, cost, taxvalue, intax, itemvalue)"
                            " SELECT 10, seq, seq, CONCAT('Proizvod <', seq, '> čšž & co'), seq % 7 + 0.5, seq / 3,"
                            " seq / 2.5, 1.5, 12.345, 0.25, 20, 10, seq * 1.123456 FROM seq_1_to_5000"));
    // Set before the run because each Module reads it in its constructor. The Modules are local to
    // the benchmarks, so they are gone before the database is.
    g_db = db.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db = nullptr;
    return 0;
}
