// Items from files: a 5,000-line scale-label file over 2,000 products and a 5,000-row sheet read
// into a document by the document module (products matched through hashes, items merged through
// hashes, card prices, pack rows), each against the reference of reading and parsing the same file
// alone plus one SELECT of the products. Both must stay within 3 s.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "../common/plugin/tests/FakeConsole.h"
#include "BenchMain.h"
#include "ExcelExportUnit.h"
#include "TestDatabase.h"
#include "core/DocumentItemImport.h"
#include "core/InvoiceDMUnit.h"
#include "core/ItemFileLines.h"
#include "exchange/SheetReader.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "plugin/ProductIntf.h"

namespace {

// Times the document module's two file imports against a bare read of the same files. The files
// are written once to a temporary directory, and their codes and barcodes are made by the same
// rules as the product rows that main() inserts, so that each line finds its product. Each load
// benchmark sets up an Import, empties the document outside the timing, runs the loader and then
// checks the item count and that no dialog came up. The product interface answers from formulas,
// so its replies cost no queries.
torvane::test::TestDatabase *g_db = nullptr;
constexpr int kProducts = 2000;
constexpr int kLines = 5000;

// The product module answering from memory, so the figure is the document module's own work.
class MemoryProducts : public TInterfacedObject, public IProduct
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IProduct::IID)
            return pel::provide<IProduct>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetProduct(TProductDesc &) override { return false; }
    TProductDescArr GetProduct(const QString &, bool, bool) override { return {}; }
    bool GetProduct(const QString &, TProductDesc &) override { return false; }
    bool GetProduct(int ProductID, int, TProductDesc &Desc) override
    {
        // Every id is accepted. Product 8 becomes "P00008" at a price of 101; the code has the
        // form used in the sheet and the table, and the price agrees with GetProductPrice.
        Desc.ProductID = ProductID;
        Desc.Name = QStringLiteral("Proizvod %1").arg(ProductID);
        Desc.Code = QStringLiteral("P%1").arg(ProductID, 5, 10, QLatin1Char('0'));
        Desc.Price = 100 + ProductID % 7;
        Desc.PriceCurrency = QStringLiteral("RSD");
        Desc.TaxValue = 20;
        Desc.TaxID = 1;
        return true;
    }
    TProductDescArr GetProductAll(int, QList<double> &) override { return {}; }
    double GetProductPrice(int ProductID, int) override { return 100 + ProductID % 7; }
    double GetProductAmount(int, int) override { return 1000; }
    QString GetProductCurrency(int) override { return QStringLiteral("RSD"); }
    bool GetProductAttribute(const QString &, TProductDesc &, int &) override { return false; }
    bool GetProduct(TProductDescArr &) override { return false; }
    void OpenProduct(int, int) override {}
};

QString barcodePrefix(int product)
{
    // A 2 and the id padded to 11 digits, 12 characters in all: product 8 gives 200000000008. That
    // is the width of the barcode field in the label line.
    return QStringLiteral("2%1").arg(product, 11, 10, QLatin1Char('0'));
}

struct Files
{
    QTemporaryDir dir;
    QString labels, sheet;
    Files()
    {
        labels = dir.filePath(QStringLiteral("vaga.txt"));
        // Neither file is closed by hand; both QFile objects are destroyed at the end of the
        // constructor, which flushes them before a loader can open the files.
        QFile f(labels);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < kLines; ++i) {
            // 7 and 2,000 share no factor, so the first 2,000 lines name each product once, in
            // steps of 7: 1, 8, 15. Over 5,000 lines a product comes two or three times, which
            // gives the label import lines to merge.
            const int product = 1 + (i * 7) % kProducts;
            // Characters 4-15 the barcode, 21-26 the grams, 29-33 the serial number.
            f.write((QStringLiteral("L01") + barcodePrefix(product) + QStringLiteral("00000")
                     + QStringLiteral("%1").arg(250 + i % 900, 6, 10, QLatin1Char('0')) + QStringLiteral("  S")
                     + QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')) + QStringLiteral("\r\n"))
                        .toLatin1());
        }
        sheet = dir.filePath(QStringLiteral("stavke.xls"));
        QFile s(sheet);
        s.open(QIODevice::WriteOnly);
        // The stream calls are a bracket: the begin record comes first, then the cells, then the
        // end record.
        XlsBeginStream(s, 0);
        XlsWriteCellLabel(s, 0, 0, QStringLiteral("Kod"));
        XlsWriteCellLabel(s, 1, 0, QStringLiteral("Barkod"));
        XlsWriteCellLabel(s, 2, 0, QStringLiteral("Kolicina"));
        for (int i = 0; i < kLines; ++i) {
            const int product = 1 + (i * 7) % kProducts;
            // Row 0 holds the headings, so data starts at i + 1. The barcode column has a heading
            // but no cells, which leaves the code as the key to the product.
            XlsWriteCellLabel(s, 0, quint16(i + 1), QStringLiteral("P%1").arg(product, 5, 10, QLatin1Char('0')));
            XlsWriteCellNumber(s, 2, quint16(i + 1), 1 + i % 3);
        }
        XlsEndStream(s);
    }
};

Files &files()
{
    // Written on the first call and shared by all benchmarks; the directory is removed with the
    // static object when the program ends.
    static Files f;
    return f;
}

// The document module over document 10 (no items), the product module from memory.
struct Import
{
    std::unique_ptr<pel::Connection> conn = pel::Connection::fromDatabase(g_db->connection());
    QTemporaryDir dir;
    document::TInvoiceDM dm{*conn, dir.filePath(QStringLiteral("torvane.ini"))};
    pel::IntfPtr<FakeConsole> console{new FakeConsole};
    pel::IntfPtr<MemoryProducts> products{new MemoryProducts};
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope{&dialogs};
    Import()
    {
        console->modules.append(pel::query<IInterface>(products));
        dm.SetConsole(console.get());
    }
    // Runs before the members are destroyed, so the console gives up its reference to the product
    // module while both still exist.
    ~Import() { console->modules.clear(); }
    void reset()
    {
        // Clears the pack rows of the last pass, for all documents, then reopens document 10. The
        // count checks need it to start with no items each time.
        conn->exec(QStringLiteral("DELETE FROM additionaltable_documentitem_pack"));
        dm.OpenDocumentData(10);
    }
};

void BM_ReferenceLabelsReadAndProducts(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state) {
        int read = 0;
        // Parses each line with the import's own reader and counts the scale labels; the sum is
        // used below, so the parsing cannot be optimized away.
        for (const QString &line : document::ReadItemFileLines(files().labels))
            read += document::ParseImportLine(line).Form == document::TLineForm::ScaleLabel;
        const pel::SqlRows rows = conn->select(QStringLiteral(
            "SELECT p.productid, p.code, p.barcode, pd.mass FROM product AS p"
            " LEFT JOIN productdetail AS pd ON pd.productid = p.productid"));
        benchmark::DoNotOptimize(read + rows.size());
    }
}
BENCHMARK(BM_ReferenceLabelsReadAndProducts)->Unit(benchmark::kMillisecond);

void BM_LoadScaleLabels(benchmark::State &state)
{
    Import in;
    for (auto _ : state) {
        state.PauseTiming();
        in.reset();
        state.ResumeTiming();
        document::TItemImportHost host(in.dm);
        host.Refresh();
        document::TDocumentItemImport(in.dm, host).LoadTXTInvoice(files().labels);
        // Expects 2,000 items from 5,000 lines, since repeated products are merged. A dialog also
        // fails the run, because a loader that stopped to report something did not do the whole
        // work.
        if (in.dm.DocumentItemZQ->recordCount() != kProducts || !in.dialogs.calls().isEmpty())
            state.SkipWithError("the labels did not all come in");
    }
}
BENCHMARK(BM_LoadScaleLabels)->Unit(benchmark::kMillisecond);

void BM_ReferenceSheetReadAndProducts(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state) {
        // Reads the whole sheet and matches nothing; the query after it is the same one as in the
        // label reference.
        const pel::TSheet sheet = pel::ReadXlsSheet(files().sheet);
        const pel::SqlRows rows = conn->select(QStringLiteral(
            "SELECT p.productid, p.code, p.barcode, pd.mass FROM product AS p"
            " LEFT JOIN productdetail AS pd ON pd.productid = p.productid"));
        benchmark::DoNotOptimize(sheet.Rows.size() + rows.size());
    }
}
BENCHMARK(BM_ReferenceSheetReadAndProducts)->Unit(benchmark::kMillisecond);

void BM_LoadSheet(benchmark::State &state)
{
    Import in;
    for (auto _ : state) {
        state.PauseTiming();
        in.reset();
        state.ResumeTiming();
        document::TItemImportHost host(in.dm);
        host.Refresh();
        document::TDocumentItemImport(in.dm, host).LoadXLSInvoice(files().sheet);
        // Here 5,000 items are expected, one for each sheet row, although the products repeat; in
        // the label import the repeats are merged.
        if (in.dm.DocumentItemZQ->recordCount() != kLines || !in.dialogs.calls().isEmpty())
            state.SkipWithError("the rows did not all come in");
    }
}
BENCHMARK(BM_LoadSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The runner gets g_db by reference along with the step that fills the database; nothing else
    // here assigns it, and the benchmarks read it when they connect.
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_itemimport"), g_db, [](auto &db) {
        db.exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, pricetype, warehousecurrency) VALUES"
                               " (1, 'Centrala', 'v', 'RSD')"));
        db.exec(QStringLiteral("INSERT INTO tax (taxid, name, value) VALUES (1, 'Opšta', 20)"));
        QStringList products, details;
        // Rows are gathered and sent as one INSERT per table instead of 2,000 each. Odd ids get a
        // mass of 0.25 and even ids 0, so the import meets products both with and without a mass.
        for (int p = 1; p <= kProducts; ++p) {
            products << QStringLiteral("(%1, 'P%2', '%30', 'Proizvod %1', 1)")
                            .arg(p)
                            .arg(p, 5, 10, QLatin1Char('0'))
                            .arg(barcodePrefix(p));
            details << QStringLiteral("(%1, %2)").arg(p).arg(p % 2 ? QStringLiteral("0.25") : QStringLiteral("0"));
        }
        db.exec(QStringLiteral("INSERT INTO product (productid, code, barcode, name, taxid) VALUES ") + products.join(u','));
        db.exec(QStringLiteral("INSERT INTO productdetail (productid, mass) VALUES ") + details.join(u','));
        // Created here because Import::reset() deletes from it before each pass.
        db.exec(QStringLiteral("CREATE TABLE additionaltable_documentitem_pack (documentid INT, productid INT,"
                               " pack INT, packed CHAR(1), note VARCHAR(50), KEY (documentid, productid))"));
        // Document 10 is inserted without items, and its number is repeated in Import::reset().
        // Its currency is the one that MemoryProducts gives for prices.
        db.exec(QStringLiteral("INSERT INTO document (documentid, documenttype, number, documentdate, documentcurrency,"
                               " warehouseid, status, docreturn) VALUES (10, 'R', '1/26', '2026-03-05', 'RSD', 1, 'n', 'n')"));
    });
}
