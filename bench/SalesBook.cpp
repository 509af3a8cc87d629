// The sales books over a shop's year of 100,000 registered documents (two items each, a tenth in
// euros on 365 daily exchange lists) and 20,000 customer payments, each built within 3 s, against
// references measured in the same run: the bare fetch of the year's documents (KEPU), and for
// the PK-1 book's 'PB' VAT the one-statement-per-row look-up against the one grouped statement.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "SalesBookWizardDMUnit.h"
#include "SalesBookWizardUnit.h"
#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/MemTable.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/PelInterfaces.h"
#include "../common/plugin/tests/FakeConsole.h"

namespace {

// Passed to runOverDatabase by main and not assigned here; each benchmark opens its own connection
// from it.
torvane::test::TestDatabase *g_db = nullptr;
// Set by main to its local directory before any benchmark runs, because Book takes the path of its
// settings file from it.
QTemporaryDir *g_dir = nullptr;

// The smallest currency module the books can be given: it names a default currency and answers
// false to the other questions, so no exchange rate comes from here. Book adds it to the console's
// module list.
class BenchCurrency : public TInterfacedObject, public ICurrency
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        // ICurrency has to be matched here, before the base class gets the question; other
        // interface ids are left to TInterfacedObject.
        if (IID == ICurrency::IID)
            return pel::provide<ICurrency>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetCurrency(QString &) override { return false; }
    bool GetDefaultCurrency(QString &Code) override
    {
        Code = QStringLiteral("RSD");
        return true;
    }
    bool GetExchangeList(int &) override { return false; }
    bool GetCurrencyExchangeRate(int, const QString &, const QString &, double &) override { return false; }
    void ShowCurrencyExchangeRates(int) override {}
};

// Order matters: the retail payments, VAT items and invoice payments are selected from document,
// so they would come out empty if they ran before the documents were inserted.
void fill(torvane::test::TestDatabase &db)
{
    auto x = [&db](const char *sql) { db.exec(QString::fromUtf8(sql)); };
    x("INSERT INTO warehouse (warehouseid, name) VALUES (1, 'Radnja'), (2, 'Magacin')");
    x("INSERT INTO partner (partnerid, name, city) SELECT seq, CONCAT('Kupac ', seq), 'Novi Sad' FROM seq_1_to_500");
    x("INSERT INTO product (productid, name, type) SELECT seq, CONCAT('Proizvod ', seq), ELT(1 + seq % 5, 'r', 'r', 'u', "
      "'k', 'p') FROM seq_1_to_1000");
    x("INSERT INTO exchangelist (exchangelistid, listtype) SELECT seq, 'NBS' FROM seq_1_to_365");
    // Gives each daily list its own euro rate: list 1 has 117.001 and list 365 has 117.365.
    // Documents pick their list as 1 + seq % 365, so a rate exists for each of them.
    x("INSERT INTO currencyexchange (exchangelistid, code1, code1amount, code2, code2amount) SELECT seq, 'EUR', 1, 'RSD', "
      "117 + seq / 1000 FROM seq_1_to_365");
    // Types by share: R 40 %, M 20 %, K 15 %, U 5 %, then N, V, L, G, T, I, C, W, Z.
    x("INSERT INTO document (documentid, documenttype, number, status, direction, documentdate, documentcurrency, "
      "exchangelistid, partnerid, warehouseid, inwarehouseid, documentchargetypeid) "
      "SELECT seq, ELT(1 + seq % 20, 'R','R','R','R','R','R','R','R','M','M','M','M','K','K','K','U','N','G','I','Z'), "
      "CONCAT('B', seq), 'p', IF(seq % 20 IN (12,13,14,15), 1, -1), '2025-01-01' + INTERVAL (seq % 365) DAY, "
      "IF(seq % 10 = 0, 'EUR', 'RSD'), 1 + seq % 365, 1 + seq % 500, 1, IF(seq % 20 = 18, 2, NULL), "
      "IF(seq % 20 = 19, 4, NULL) FROM seq_1_to_100000");
    // Two items per document, the first at 20 % and the second at 10 % tax, with the rebate
    // already taken off itemvalue. Document 6, item 1: product 44, quantity 2, price 106, rebate
    // 5, so itemvalue is 2 * 106 * 0.95 = 201.4.
    x("INSERT INTO documentitem (documentid, sort, productid, quantity, price, price2, rebate, taxvalue, intax, itemvalue) "
      "SELECT d.seq, i.seq, 1 + (d.seq * 7 + i.seq) % 1000, 1 + d.seq % 5, 100 + d.seq % 50, 120 + d.seq % 50, "
      "(d.seq % 4) * 2.5, IF(i.seq = 1, 20, 10), IF(i.seq = 1, 20, 10), (1 + d.seq % 5) * (100 + d.seq % 50) * "
      "(1 - (d.seq % 4) * 0.025) FROM seq_1_to_100000 AS d, seq_1_to_2 AS i");
    // The tax amounts are the part contained in the gross at 20 %: 100 * 20 / 120 = 16.67, and
    // likewise 8.33 of 50 and 5 of 30. Four of every 20 documents are of type M, which makes
    // 20,000 rows.
    x("INSERT INTO documentretailpayment (documentid, cashincome, cashincometaxvalue, chequeincome, chequeincometaxvalue, "
      "cardincome, cardincometaxvalue) SELECT documentid, 100, 16.67, 50, 8.33, 30, 5 FROM document WHERE documenttype = 'M'");
    // K and U together take four of every 20 documents, so 20,000 rows of this VAT type are
    // written, one per document. The two 'PB' benchmarks below read these rows.
    x("INSERT INTO vatitem (documentid, direction, vatdate, vatrate, value, vat, vattype) SELECT documentid, -1, "
      "documentdate, 20, 100, 20, 'PB' FROM document WHERE documenttype IN ('K','U')");
    x("INSERT INTO bankaccount (bankaccountid, account) VALUES (1, '160-1'), (2, 'PK-1')");
    // Statements 1 to 360 belong to the first account and 361 to 365 to the second, since seq >
    // 360 counts as 1.
    x("INSERT INTO bankstatement (bankstatementid, bankaccountid, statementdate, number, statementtype, currency) "
      "SELECT seq, 1 + (seq > 360), '2025-01-01' + INTERVAL (seq % 365) DAY, seq, 'I', 'RSD' FROM seq_1_to_365");
    // 20,000 payments of the shop's invoices, and coded entries.
    x("INSERT INTO bankstatementitem (bankstatementid, credit, debit, description, partnerid, documentid) "
      "SELECT 1 + (d.documentid % 360), 150, 0, 'uplata', d.partnerid, d.documentid FROM document AS d "
      "WHERE d.documenttype = 'R' ORDER BY d.documentid LIMIT 20000");
    // Odd numbers book a credit of 10 and even ones a debit of 10. The entries are spread over all
    // 365 statements, so some fall on the second account, unlike the invoice payments above, which
    // stop at statement 360.
    x("INSERT INTO bankstatementitem (bankstatementid, credit, debit, description) SELECT 1 + seq % 365, seq % 2 * 10, "
      "(1 - seq % 2) * 10, ELT(1 + seq % 4, 'PK07 prihod', 'PK18 trosak', 'PK12 nabavka', 'ostalo') FROM seq_1_to_2000");
}

// One complete wizard without a user: connection, console, data module and form. The order of the
// members is part of the design: they are destroyed in reverse, so the form goes before the data
// module it refers to, and the data module before the connection and console it was given as plain
// pointers. Likewise quiet must be declared before scope, which takes its address.
struct Book
{
    std::unique_ptr<pel::Connection> conn;
    pel::IntfPtr<FakeConsole> console;
    salesbookwizard::TSalesBookWizardDM dm;
    pel::ScriptedDialogs quiet;
    pel::DialogProviderScope scope{&quiet};
    std::unique_ptr<salesbookwizard::TSalesBookWizardForm> form;
    Book()
    {
        conn = pel::Connection::fromDatabase(g_db->connection());
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        // The currency module is in the list before the data module receives the console.
        console->modules.append(pel::IntfPtr<IInterface>(new BenchCurrency));
        dm.SetZConnection(conn.get());
        dm.SetConsole(console.get());
        form = std::make_unique<salesbookwizard::TSalesBookWizardForm>(dm, nullptr,
                                                                       g_dir->filePath(QStringLiteral("torvane.ini")));
        // Year and warehouse must match what fill writes: the documents are all dated in 2025 and
        // belong to warehouse 1, 'Radnja'. Another choice would time a nearly empty book.
        form->YearSE->setValue(2025);
        form->YearPKSE->setValue(2025);
        form->SetWarehouseByName(QStringLiteral("Radnja"));
        form->DocumentValueRG->button(0)->setChecked(true);
    }
};

// The floor for the KEPU book. All 100,000 documents lie in 2025 and in warehouse 1, so the
// condition keeps the whole table and the result carries every column.
void BM_KepuDocumentsBareFetch(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(conn->select(QStringLiteral("SELECT * FROM document WHERE documentdate >= '2025-1-1' AND "
                                                             "documentdate <= '2025-12-31' AND warehouseid = 1"))
                                     .size());
}

void BM_KepuBook(benchmark::State &state)
{
    Book b;
    // The benchmark argument is the id of the payment type button; the registration runs the book
    // once with 0 and once with 1.
    b.form->RetailPaymentTypeRG->button(state.range(0))->setChecked(true);
    for (auto _ : state) {
        // OpenKEPU comes first and LoadKEPU then builds the list that is counted. Both are inside
        // the timing, while creating the form in Book is not.
        b.dm.OpenKEPU(QStringLiteral("RSD"), 2025, QStringLiteral("2025-12-31"), 1, b.form->Flags());
        b.form->LoadKEPU();
        benchmark::DoNotOptimize(b.form->KepuCDS->recordCount());
    }
    state.counters["rows"] = b.form->KepuCDS->recordCount();
}

void BM_PkBook(benchmark::State &state)
{
    Book b;
    for (auto _ : state) {
        // Same order as for KEPU: open the year's data, then load the book from it, both timed.
        b.dm.OpenPK(2025, QStringLiteral("2025-12-31"));
        b.form->LoadPK();
        benchmark::DoNotOptimize(b.form->PKCDS->recordCount());
    }
    state.counters["rows"] = b.form->PKCDS->recordCount();
}

// The 'PB' VAT of the year's receipts and input invoices: one statement per document against the
// grouped statement the book uses.
void BM_PbVatPerDocument(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    // The ids are fetched once, before the timing, so the loop measures the single look-ups alone.
    const QList<QVariant> ids = conn->select(QStringLiteral("SELECT documentid FROM document WHERE documenttype IN ('K','U')")).column(0);
    for (auto _ : state) {
        double sum = 0;
        for (const QVariant &id : ids)
            sum += conn->scalar(QStringLiteral("SELECT SUM(vat) AS vatval FROM vatitem WHERE vattype = 'PB' AND documentid = :id"),
                                {{QStringLiteral("id"), id}})
                       .toDouble();
        benchmark::DoNotOptimize(sum);
    }
    // One statement was sent per id, so this is the count for one pass: 20,000 with the data from
    // fill.
    state.counters["statements"] = ids.size();
}

void BM_PbVatGrouped(benchmark::State &state)
{
    Book b;
    // Opened once before the loop, so just the grouped VAT look-up is timed and not the rest of
    // the PK-1 book.
    b.dm.OpenPK(2025, QStringLiteral("2025-12-31"));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.dm.PbVat().size());
}

BENCHMARK(BM_KepuDocumentsBareFetch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_KepuBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PkBook)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
// A single pass is enough here, as it already averages over 20,000 statements; more would mainly
// lengthen the run.
BENCHMARK(BM_PbVatPerDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PbVatGrouped)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Book creates a widget form, which needs a QApplication rather than a QCoreApplication.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    return torvane::bench::runOverDatabase(argc, argv, QStringLiteral("bench_salesbook"), g_db, fill);
}
