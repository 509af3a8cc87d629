// Item entry of the document form. Add-all: 5,000, 10,000 and 20,000 products added to a new
// document through the items' own merge-or-append and fill steps (time per item should not grow
// with the count). Look-up popup: the keystrokes of typing a name into the popup's search field
// over 50,000 products with stock in the document's warehouse (the product module's search, the
// stock of the listed products and the list lines), against a bare indexed prefix SELECT of the
// same rows.
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "../common/plugin/tests/FakeConsole.h"
#include "TestDatabase.h"
#include "core/DocumentItems.h"
#include "core/InvoiceDMUnit.h"
#include "form/SelectProductUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"
#include "plugin/ProductIntf.h"

#include "GetProductUnit.h"
#include "ProductDMUnit.h"

namespace {

// Seeds a product catalogue, connects the product and document modules to it, and times the two
// ways items are entered. main() owns the database, the modules and the console, and shares them
// through the globals below for the length of the run. The popup reaches the product search
// through the document module's console, where BenchProduct passes it to the real product module.
// Three look-up benchmarks cycle through the same keystrokes, so the popup, the search alone and a
// plain query can be compared. Adding items uses products made in memory instead of the search.
constexpr int kProducts = 50000;

torvane::test::TestDatabase *g_db = nullptr;
document::TInvoiceDM *g_dm = nullptr;
product::TProductDM *g_products = nullptr;

// IProduct's text search as the product module answers it.
class BenchProduct : public TInterfacedObject, public IProduct
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        // Only IProduct is answered here; every other interface goes to the base class.
        if (IID == IProduct::IID)
            return pel::provide<IProduct>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetProduct(TProductDesc &) override { return false; }
    TProductDescArr GetProduct(const QString &Text, bool ByCode, bool ByBarcode) override
    {
        return product::ProductGet(*g_products, Text, ByCode, ByBarcode);
    }
    bool GetProduct(const QString &, TProductDesc &) override { return false; }
    bool GetProduct(int, int, TProductDesc &) override { return false; }
    TProductDescArr GetProductAll(int, QList<double> &) override { return {}; }
    double GetProductPrice(int, int) override { return 0; }
    double GetProductAmount(int, int) override { return 0; }
    QString GetProductCurrency(int) override { return {}; }
    bool GetProductAttribute(const QString &, TProductDesc &, int &) override { return false; }
    bool GetProduct(TProductDescArr &) override { return false; }
    void OpenProduct(int, int) override {}
};

const char *const kWords[] = {"Ananas", "Banana", "Cvekla", "Džem", "Egzotik", "Fil", "Grožđe", "Heljda", "Integralni",
                              "Jabuka", "Kruška", "Limun", "Mleko", "Nar", "Orah", "Paprika", "Rum", "So", "Šećer",
                              "Testenina", "Ulje", "Vino", "Zob", "Žito", "Čaj", "Ćufte"};

void fill(torvane::test::TestDatabase &db)
{
    QStringList words;
    for (const char *w : kWords)
        words << QStringLiteral("'%1'").arg(QString::fromUtf8(w));
    db.exec(QStringLiteral("INSERT INTO tax (taxid, name, value, status) VALUES (1, 'Opšta', 20, 'primary')"));
    db.exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name, status) VALUES (1, 'Centrala', 'primary')"));
    // The word is chosen by seq % 26 and followed by the number: seq 1205 leaves 9, which picks
    // the tenth word and gives "Jabuka 1205". Each word thus starts about 1,923 names. A word
    // added to the list changes the divisor, and with it which numbers follow which word.
    db.exec(QStringLiteral("INSERT INTO product (name, code, barcode, taxid, price, pricecurrency, unitname, type) SELECT "
                           "CONCAT(ELT(1 + seq % %1, %2), ' ', seq), seq, 8600000000000 + seq, 1, seq % 1000 + 1, 'RSD',"
                           " 'kom', 'r' FROM seq_1_to_%3")
                .arg(words.size())
                .arg(words.join(QLatin1Char(',')))
                .arg(kProducts));
    db.exec(QStringLiteral("INSERT INTO productdetail (productid, mass, model) SELECT productid, 1.5, CONCAT('M', productid)"
                           " FROM product"));
    // Every 17th product gets a stock of 0, so the popup's search with OnlyAvailable set also
    // meets products that are out of stock.
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, place) SELECT productid, 1,"
                           " productid % 17, CONCAT('R', productid % 40) FROM product"));
    // Refreshes the optimizer's statistics after the bulk inserts, so that query plans are based
    // on the filled tables.
    db.exec(QStringLiteral("ANALYZE TABLE product, productdetail, productwarehouse"));
}

// Ids run from 1 to count without repeats, so no two products in the list are the same. The list
// is built before timing starts.
TProductDescArr allProducts(int count)
{
    TProductDescArr products;
    products.reserve(count);
    for (int id = 1; id <= count; ++id) {
        TProductDesc d;
        d.ProductID = id;
        d.Name = QStringLiteral("Artikal %1").arg(id);
        d.Code = QString::number(id);
        d.TaxID = 1;
        d.TaxValue = 20;
        d.ProductType = QLatin1Char('r');
        products << d;
    }
    return products;
}

void BM_AddAllItems(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const TProductDescArr products = allProducts(count);
    // One amount per product, at the same index; each is 3, so no item has a zero amount.
    QList<double> amounts(count, 3.0);
    document::TDocumentItems items(*g_dm);
    document::TDocumentItems::AddAllSteps steps;
    // The fill callback first resets the item and then fills it from the product, so nothing is
    // left from earlier values. The callbacks refer to the local items object, which must outlive
    // the AddAll call.
    steps.Add = [&items](const TProductDesc &p, double q) {
        items.AddDocumentItem(p, q, [&items](const TProductDesc &d) {
            items.ResetItem(false, QStringLiteral("R"));
            items.FillFromProduct(d, true, 1);
        });
    };
    steps.SetAmount = [&items](double q) { items.SetItemAmount(q); };
    steps.AddIfAmount = &document::TDocumentItems::AddItemIfAmount;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts again from a new document; otherwise the items of the last pass would
        // be there to merge with. This and the sort setting are outside the timing.
        g_dm->OpenDocumentData(-1);
        g_dm->DocumentItemZQ->setSort(QStringLiteral("sort"));
        state.ResumeTiming();
        const int added = items.AddAll(document::AddAllKind::Warehouse, products, amounts, steps, 1);
        benchmark::DoNotOptimize(added);
    }
    // An inverted rate is time divided by items, in seconds, and the console prints it with an SI
    // prefix: 20u means 20 microseconds. Similar values for all three sizes mean that the cost
    // grows in step with the count.
    state.counters["us_per_item"] = benchmark::Counter(
        double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Typing "Jabuka 12" and "Mleko 3" one key at a time.
QStringList keystrokes()
{
    QStringList texts;
    for (const QString &word : {QStringLiteral("Jabuka 12"), QStringLiteral("Mleko 3")})
        for (int n = 1; n <= word.size(); ++n)
            texts << word.left(n);
    return texts;
}

void BM_LookUpKeystroke(benchmark::State &state)
{
    const QStringList texts = keystrokes();
    // One form serves all keystrokes, as when a user goes on typing; its construction is not
    // timed.
    document::TSelectProductForm form(*g_dm);
    form.WarehouseID = 1;
    form.DocType = QStringLiteral("R");
    form.OnlyAvailable = true;
    qint64 n = 0, lines = 0;
    for (auto _ : state) {
        // Passes over the 16 texts in turn, so one iteration is one keystroke and the time is an
        // average over short and long texts.
        form.SearchAgain(texts.at(n++ % texts.size()));
        lines += form.Lines().size();
    }
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

// The product module's part of a keystroke alone: the same searches without the popup's lines.
void BM_LookUpKeystrokeSearchOnly(benchmark::State &state)
{
    const QStringList texts = keystrokes();
    qint64 n = 0, rows = 0;
    for (auto _ : state)
        rows += product::ProductGet(*g_products, texts.at(n++ % texts.size()), false, false).size();
    state.counters["lines"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

void BM_LookUpKeystrokeReference(benchmark::State &state)
{
    const QStringList texts = keystrokes();
    pel::Connection &c = *g_dm->ZConnection();
    qint64 n = 0, rows = 0;
    for (auto _ : state) {
        QString text = texts.at(n++ % texts.size());
        // The backslash is doubled first; done last, it would also double the ones just put before
        // % and _. A text such as 5% becomes 5\% and matches a literal percent sign, and the %
        // added below is the wildcard.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        // fill() does not set the active column, so the rows found here depend on that column's
        // default.
        rows += c.select(QStringLiteral("SELECT productid, name, code, barcode, manufcode, unitname, price FROM product"
                                        " WHERE name LIKE :prefix AND active = 'y' ORDER BY name"),
                         {{QStringLiteral("prefix"), text + QLatin1Char('%')}})
                    .size();
    }
    state.counters["lines"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_AddAllItems)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LookUpKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpKeystrokeSearchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpKeystrokeReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object is made, so the popup needs no display. It replaces any
    // platform set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto db = std::make_unique<torvane::test::TestDatabase>(QStringLiteral("bench_itementry"));
    fill(*db);
    g_db = db.get();
    QTemporaryDir dir;
    pel::ScriptedDialogs dialogs;
    // While this scope lives, dialogs go to the scripted provider, so no message box can halt the
    // run.
    pel::DialogProviderScope scope(&dialogs);
    auto conn = pel::Connection::fromDatabase(db->connection());
    auto products = std::make_unique<product::TProductDM>(dir.filePath(QStringLiteral("product.ini")));
    // The connection is set before the options are loaded.
    products->SetZConnection(conn.get());
    products->LoadOptions();
    g_products = products.get();
    auto dm = std::make_unique<document::TInvoiceDM>(*conn, dir.filePath(QStringLiteral("torvane.ini")));
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    pel::IntfPtr<BenchProduct> module(new BenchProduct);
    // The console holds the product module as a generic interface; the document module finds it
    // through the console, so it is added before the run.
    console->modules.append(pel::query<IInterface>(module));
    dm->SetConsole(console.get());
    g_dm = dm.get();
    benchmark::RunSpecifiedBenchmarks();
    // Taken down in reverse: the console lets go of the product module first, then the document
    // module goes, then the product module's data. The connection and the database are declared
    // earlier and outlive them all.
    console->modules.clear();
    dm.reset();
    products.reset();
    g_dm = nullptr;
    g_products = nullptr;
    g_db = nullptr;
    return 0;
}
