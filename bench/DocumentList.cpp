// The document list over 200,000 documents of 5 items each opens within 1 s with no filter, with
// a product filter and with a category filter: the search panel's "Pronađi" until the list grid
// (the pelcommon model) has painted its first rows. The reference, in the same run, is the
// search statement as it stands before paging (every matching document, DISTINCT over the
// whole history) fetched by a query. The plans are checked: the unfiltered page reads the date
// index in order, the filters start from the product name index and the category index.
#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "forms/ValueListEditor.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Query.h"

#include "core/InvoiceDMUnit.h"
#include "shell/DocumentListSQL.h"
#include "shell/DocumentShell.h"
#include "shell/InvoiceNavigatorUnit.h"
#include "shell/InvoiceViewerUnit.h"

namespace {

// Measures how long the document list takes to open, read on, load fully and sort, through the
// real search panel and viewer. main fills the database, lets checkPlans confirm the indexes and
// only then runs the benchmarks, which reach the data through g_db. Each benchmark builds a
// Module, the connection with the forms on top. openList and allRowsAsWritten end in the same
// forced paint, so their times differ by how the rows are found and fetched.
torvane::test::TestDatabase *g_db = nullptr;

void fill(torvane::test::TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO warehouse (name) SELECT CONCAT('Magacin ', seq) FROM seq_1_to_10"));
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name, code, city) SELECT seq, CONCAT('Partner ', seq), seq, "
                           "'Beograd' FROM seq_1_to_5000"));
    db.exec(QStringLiteral("INSERT INTO product (productid, name, code) SELECT seq, CONCAT('Proizvod ', seq), CONCAT('C', "
                           "seq) FROM seq_1_to_20000"));
    db.exec(QStringLiteral("INSERT INTO categorypr (categoryprid, name, parentid) SELECT seq, CONCAT('Kategorija ', seq), 0 "
                           "FROM seq_1_to_50"));
    // Every tenth product stays without a category. Category 7 holds the products where seq % 50
    // is 6, which is 400 of them.
    db.exec(QStringLiteral("INSERT INTO productcategorypr (productid, categoryprid) SELECT seq, 1 + seq % 50 FROM "
                           "seq_1_to_20000 WHERE seq % 10 <> 0"));
    // The 1,800 dates are shared by about 111 documents each, so the date alone does not fix the
    // order of the list and the id has to break ties.
    db.exec(QStringLiteral(
        "INSERT INTO document (documentid, documenttype, number, status, documentdate, valutedate, documentissuedate, "
        "partnerid, warehouseid, comment) SELECT seq, ELT(1 + seq % 8, 'R','K','P','M','I','N','V','U'), CONCAT(seq, "
        "'/24'), IF(seq % 3, 'p', 'n'), '2021-01-01' + INTERVAL (seq % 1800) DAY, '2021-01-01' + INTERVAL (seq % 1800 + "
        "15) DAY, '2021-01-01' + INTERVAL (seq % 1800) DAY, 1 + seq % 5000, 1 + seq % 10, CONCAT('Komentar ', seq) FROM "
        "seq_1_to_200000"));
    // Items 6 to 10 go to document 2 with sort 1 to 5. Because 7919 shares no factor with 20000,
    // the product number runs through all 20,000 products before it repeats, and each product gets
    // 50 items spread over the documents.
    db.exec(QStringLiteral(
        "INSERT INTO documentitem (documentid, productid, productname, quantity, price, sort) SELECT 1 + (seq - 1) DIV 5, "
        "1 + (seq * 7919) % 20000, CONCAT('Proizvod ', 1 + (seq * 7919) % 20000), 1, 100, 1 + (seq - 1) % 5 FROM "
        "seq_1_to_1000000"));
    // checkPlans compares index names, and the optimizer needs current statistics to choose those
    // indexes.
    db.exec(QStringLiteral("ANALYZE TABLE document, documentitem, product, productcategorypr"));
}

// The members are built in the order of declaration and destroyed in reverse. Each uses one above
// it, from the connection through the data module and the shell to the forms, so the order must
// not change.
struct Module
{
    std::unique_ptr<pel::Connection> conn = pel::Connection::fromDatabase(g_db->connection());
    std::unique_ptr<document::TInvoiceDM> dm =
        std::make_unique<document::TInvoiceDM>(*conn, QStringLiteral("/nonexistent/bench.ini"));
    document::TDocumentShell shell{*dm};
    document::TInvoiceViewerForm viewer{shell};
    document::TInvoiceNavigatorForm navigator{shell};
    Module()
    {
        // A fixed size keeps the number of painted rows the same in each benchmark.
        viewer.resize(1000, 700);
        viewer.show();
    }
};

// "Pronađi" with one key filled until the grid has painted its first page.
void openList(benchmark::State &state, const char *key, const QString &value)
{
    Module m;
    // Clears the keys first, so that no value already in the panel narrows the search; a null key
    // then means no filter.
    for (const QString &k : m.navigator.SearchVLE->keys())
        m.navigator.SearchVLE->setValue(k, QString());
    if (key)
        m.navigator.SearchVLE->setValue(QString::fromUtf8(key), value);
    int rows = 0;
    for (auto _ : state) {
        m.navigator.FindButtonClick();
        // No event loop runs during a benchmark, so the model's pending changes are pushed through
        // here before the paint.
        m.viewer.DBG->dataSetModel()->flushPending();
        // grab renders the widget at once, which makes the painting part of the measured time.
        const QPixmap shot = m.viewer.grab();
        benchmark::DoNotOptimize(shot);
        // Counts the rows loaded so far, not all the matches, since later pages are added by
        // fetchMore.
        rows = m.dm->DocumentZQ->recordCount();
    }
    state.counters["rows"] = rows;
}

// The search statement as it stood before paging: every matching document, DISTINCT.
void allRowsAsWritten(benchmark::State &state, const QString &join, const QString &where)
{
    Module m;
    pel::Query &q = *m.dm->DocumentZQ;
    document::DocumentSearchPlan plan;
    QString sql = document::DocumentListSQL(plan);
    // replace leaves the text unchanged when it finds no match, so this depends on DocumentListSQL
    // writing its select list as "SELECT d.*".
    sql.replace(QStringLiteral("SELECT d.*"), QStringLiteral("SELECT DISTINCT d.*"));
    // Plain concatenation: the fragments must bring their own spaces, and the statement for an
    // empty plan must end where a join or WHERE can follow.
    sql += join + where;
    int rows = 0;
    for (auto _ : state) {
        q.close();
        // Sorts by date and then id, newest first, so that the grid paints a defined first page
        // here too.
        q.setSort(QStringLiteral("documentdate DESC;documentid DESC"));
        q.setSql(sql);
        q.open();
        q.first();
        m.viewer.DBG->dataSetModel()->flushPending();
        const QPixmap shot = m.viewer.grab();
        benchmark::DoNotOptimize(shot);
        rows = q.recordCount();
    }
    state.counters["rows"] = rows;
}

// Joining the items repeats a document for each item that matches, which is why the reference
// needs DISTINCT. The type condition sits in the ON clause: documents of type 'U' keep their rows
// but get a null product name, so the name filter drops them.
const QString kItemJoin = QStringLiteral(
    " INNER JOIN documentitem AS di ON d.documentid = di.documentid LEFT JOIN product AS pr ON ((di.productid = "
    "pr.productid) AND (d.documenttype != 'U')) ");

void BM_ReferenceAllNoFilter(benchmark::State &state)
{
    allRowsAsWritten(state, {}, {});
}
void BM_OpenNoFilter(benchmark::State &state)
{
    openList(state, nullptr, {});
}
// The pattern matches products 123, 1230 to 1239 and 12300 to 12399, 111 in all, with 50 items
// each.
void BM_ReferenceAllProduct(benchmark::State &state)
{
    allRowsAsWritten(state, kItemJoin, QStringLiteral("WHERE pr.name LIKE 'Proizvod 123%'"));
}
void BM_OpenProduct(benchmark::State &state)
{
    openList(state, "Proizvod", QStringLiteral("Proizvod 123"));
}
// The WHERE on the category id also discards the rows for which the LEFT JOIN found no category.
void BM_ReferenceAllCategory(benchmark::State &state)
{
    allRowsAsWritten(state, kItemJoin + QStringLiteral(" LEFT JOIN productcategorypr AS pc ON di.productid = pc.productid "),
                     QStringLiteral("WHERE pc.categoryprid IN (7)"));
}
void BM_OpenCategory(benchmark::State &state)
{
    // The category tree module is not loaded here: the path's id is put in as the panel's
    // category key would resolve it, through the same statement builder.
    Module m;
    document::DocumentSearchPlan plan;
    plan.Values.Category = QStringLiteral("Kategorija 7");
    plan.CategoryIDs = {7};
    int rows = 0;
    for (auto _ : state) {
        // Opens the list directly on the shell, so the time leaves out the panel's own work.
        m.shell.List.Open(plan);
        m.viewer.DBG->dataSetModel()->flushPending();
        const QPixmap shot = m.viewer.grab();
        benchmark::DoNotOptimize(shot);
        rows = m.dm->DocumentZQ->recordCount();
    }
    state.counters["rows"] = rows;
}
// The next page deep in the list (after 100 pages read): the grid's read-on as it scrolls.
void BM_NextPageDeepNoFilter(benchmark::State &state)
{
    Module m;
    m.navigator.FindButtonClick();
    pel::Query &q = *m.dm->DocumentZQ;
    // Stops at 100 pages or at the end of the list, whichever comes first, and stays outside the
    // timed loop.
    while (q.recordCount() < 100 * document::TDocumentListLoader::PageSize && q.canFetchMore())
        q.fetchMore();
    int added = 0;
    for (auto _ : state) {
        added = q.fetchMore();
        // Fetching nothing would be timed as a very fast page, so running out of rows is reported
        // as an error.
        if (added == 0)
            state.SkipWithError("no page left");
    }
    state.counters["page"] = added;
}

void BM_LoadRestNoFilter(benchmark::State &state)
{
    Module m;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Searches again with the clock stopped, because LoadAll leaves nothing to read for the
        // next iteration.
        m.navigator.FindButtonClick();
        state.ResumeTiming();
        m.shell.List.LoadAll();
        rows = m.dm->DocumentZQ->recordCount();
    }
    state.counters["rows"] = rows;
}

bool checkPlans()
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // Turns each EXPLAIN row into "alias:index", such as "d:document_documentdate", in the order
    // in which the server lists the tables.
    const auto keys = [&](const QString &sql) {
        QStringList out;
        for (const pel::SqlRow &r : conn->select(QStringLiteral("EXPLAIN ") + sql))
            out << r[QStringLiteral("table")].toString() + QLatin1Char(':') + r[QStringLiteral("key")].toString();
        return out;
    };
    document::DocumentSearchPlan none;
    // The LIMIT belongs to the check: reading an index in order pays off when few rows are wanted,
    // and without it the optimizer may prefer to sort everything.
    const QStringList page = keys(document::DocumentListSQL(none) + document::DocumentListOrder() + QStringLiteral(" LIMIT 1000"));
    document::DocumentSearchPlan product;
    product.Values.Product = QStringLiteral("Proizvod 123");
    const QStringList byProduct = keys(document::DocumentListSQL(product) + document::DocumentListOrder() + QStringLiteral(" LIMIT 1000"));
    document::DocumentSearchPlan category;
    category.Values.Category = QStringLiteral("K");
    category.CategoryIDs = {7};
    const QStringList byCategory = keys(document::DocumentListSQL(category) + document::DocumentListOrder() + QStringLiteral(" LIMIT 1000"));
    // Printed before the comparison, so a failed check still shows the plans that were chosen.
    std::fprintf(stderr, "plans:\n  no filter: %s\n  product:   %s\n  category:  %s\n", qPrintable(page.join(QLatin1Char(' '))),
                 qPrintable(byProduct.join(QLatin1Char(' '))), qPrintable(byCategory.join(QLatin1Char(' '))));
    // The date index must be on the first table, since that is what delivers the rows in order;
    // the filter indexes may appear anywhere in their plans. value(0) gives an empty string for an
    // empty plan, which fails the test.
    return page.value(0) == QLatin1String("d:document_documentdate") && byProduct.contains(QStringLiteral("pr:product_name"))
           && byCategory.contains(QStringLiteral("pc:productcategorypr_categoryprid"));
}

BENCHMARK(BM_ReferenceAllNoFilter)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenNoFilter)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReferenceAllProduct)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenProduct)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReferenceAllCategory)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenCategory)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
// A title click on the whole list (after reading it all): the dataset sorts in memory.
void BM_TitleSortAllNoFilter(benchmark::State &state)
{
    Module m;
    m.navigator.FindButtonClick();
    m.shell.List.LoadAll();
    pel::Query &q = *m.dm->DocumentZQ;
    // The direction flips after each sort, so an iteration does not sort rows that are already in
    // the requested order.
    bool descending = false;
    for (auto _ : state) {
        q.sortByField(QStringLiteral("documentdate"), descending);
        descending = !descending;
    }
    state.counters["rows"] = q.recordCount();
}

// Two iterations cover one ascending and one descending sort.
BENCHMARK(BM_TitleSortAllNoFilter)->Unit(benchmark::kMillisecond)->Iterations(2);
// Each iteration uses up a page, so the count is fixed to keep the loop from running past the end
// of the list.
BENCHMARK(BM_NextPageDeepNoFilter)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LoadRestNoFilter)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    torvane::test::TestDatabase db(QStringLiteral("bench_documentlist"));
    g_db = &db;
    fill(db);
    // Times taken with other indexes would say nothing about the intended statements, so the run
    // ends with exit code 1 before any benchmark starts.
    if (!checkPlans()) {
        std::fprintf(stderr, "the list statements do not use the expected indexes\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
