// The statement editor's two figures, each against a reference in the same run:
// - a 500-item statement file imported into an open statement against 20,000 stored accounts
//   within 2 s; the reference stores the same 500 items through the item query without any
//   account look-up (what posting the items one by one costs anyway);
// - the editor opens within 300 ms on a statement of an account with 500,000 items (the balance
//   before the statement sums them); the reference reads the statement's header and items
//   with the connection's plain selects (the editor adds the account's balance before the
//   statement, summed from the index that carries the amounts).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include "TestDatabase.h"
#include "platform/CodePage.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Query.h"
#include "readers/StatementProvider.h"

#include "BankDMUnit.h"
#include "BankDetailUnit.h"
#include "BankServices.h"

namespace {

torvane::test::TestDatabase *g_db = nullptr;
QString g_file;
int g_lastStatement = 0;

QString accountText(int seq)
{
    return QStringLiteral("%1-%2-%3")
        .arg(100 + seq % 400, 3, 10, QLatin1Char('0'))
        .arg(seq, 13, 10, QLatin1Char('0'))
        .arg(seq % 97, 2, 10, QLatin1Char('0'));
}

void fill(torvane::test::TestDatabase &db, const QString &folder)
{
    db.exec(QStringLiteral("INSERT INTO partner (partnerid, name, code) SELECT seq, CONCAT('Partner ', seq), seq FROM "
                           "seq_1_to_2000"));
    // 20,000 accounts, 20 own and the rest partners', in the dashed form; account 1 is the
    // statement's, and it carries 500,000 items over 5,000 statements.
    db.exec(QStringLiteral("INSERT INTO bankaccount (bankaccountid, account, partnerid) SELECT seq, CONCAT(LPAD(100 + seq "
                           "% 400, 3, '0'), '-', LPAD(seq, 13, '0'), '-', LPAD(seq % 97, 2, '0')), IF(seq <= 20, NULL, "
                           "seq % 2000 + 1) FROM seq_1_to_20000"));
    db.exec(QStringLiteral("UPDATE bankaccount SET status = 'primary' WHERE bankaccountid = 1"));
    db.exec(QStringLiteral("INSERT INTO currency (code, status) VALUES ('RSD', 'primary')"));
    db.exec(QStringLiteral("INSERT INTO bankstatement (bankstatementid, bankaccountid, statementdate, number, currency, "
                           "statementtype) SELECT seq, 1, '2010-01-01' + INTERVAL (seq DIV 2) DAY, seq, 'RSD', 'I' FROM "
                           "seq_1_to_5000"));
    db.exec(QStringLiteral("INSERT INTO bankstatementitem (bankstatementid, credit, debit, description, model, partnerid, "
                           "bankaccountid) SELECT seq % 5000 + 1, IF(seq % 2, seq % 1000, 0), IF(seq % 2, 0, seq % 700), "
                           "CONCAT('Uplata ', seq), '97', seq % 2000 + 1, seq % 20000 + 1 FROM seq_1_to_500000"));
    g_lastStatement = 5000;
    // The file: the own account 1 and 500 payments of partners' accounts.
    QString text = QStringLiteral("%1 | 5.3.2024 | 77 | 0.00 | 0.00 | 0.00 | 0.00 |\r\n").arg(accountText(1));
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("%1|Partner %2|%3|221|%4.00|0.00|x|Placanje %1|x|x|x|Beograd|x|\r\n")
                    .arg(i + 1)
                    .arg(i)
                    .arg(accountText(21 + i * 37))
                    .arg(10 + i);
    g_file = QDir(folder).filePath(QStringLiteral("izvod.txt"));
    QFile f(g_file);
    f.open(QIODevice::WriteOnly);
    f.write(pel::toCodePage(text, 1250));
}

// A new statement in the editor, as "Dodaj" opens it.
std::unique_ptr<bank::TBankDetailForm> newStatement(bank::TBankDM &dm)
{
    pel::Query &q = *dm.BankStatementZQ;
    if (!q.isActive())
        q.open();
    q.append();
    q.fieldByName(QStringLiteral("statementtype")).setValue(QStringLiteral("I"));
    return std::unique_ptr<bank::TBankDetailForm>(bank::CreateBankForm(QStringLiteral("I"), dm, nullptr));
}

void clearImport()
{
    g_db->exec(QStringLiteral("DELETE bsi FROM bankstatementitem bsi JOIN bankstatement bs ON bs.bankstatementid = "
                              "bsi.bankstatementid WHERE bs.bankstatementid > %1").arg(g_lastStatement));
    g_db->exec(QStringLiteral("DELETE FROM bankstatement WHERE bankstatementid > %1").arg(g_lastStatement));
}

void BM_ImportStatement(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    bank::TStatementReaders readers;
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bank::TBankDM dm(QStringLiteral("/nonexistent/bench.ini"));
        dm.SetZConnection(conn.get());
        dm.SetStatementRegistry(&readers.StatementRegistry());
        auto form = newStatement(dm);
        dialogs.clear();
        dialogs.answerFile(g_file);
        state.ResumeTiming();
        form->LoadEBank(QStringLiteral("Sito"));
        state.PauseTiming();
        items = g_db->scalar(QStringLiteral("SELECT COUNT(*) FROM bankstatementitem WHERE bankstatementid > %1 AND "
                                            "partnerid IS NOT NULL")
                                 .arg(g_lastStatement))
                    .toInt();
        form.reset();
        clearImport();
        state.ResumeTiming();
    }
    state.counters["matched"] = items;
}

void BM_ImportReferencePostOnly(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state) {
        state.PauseTiming();
        bank::TBankDM dm(QStringLiteral("/nonexistent/bench.ini"));
        dm.SetZConnection(conn.get());
        auto form = newStatement(dm);
        dm.BankStatementZQ->post();
        form->OpenItems();
        state.ResumeTiming();
        pel::Query &i = *dm.BankStatementItemZQ;
        for (int n = 0; n < 500; ++n) {
            i.append();
            i.fieldByName(QStringLiteral("debit")).setValue(10.0 + n);
            i.fieldByName(QStringLiteral("description")).setValue(QStringLiteral("Placanje %1").arg(n));
            i.fieldByName(QStringLiteral("model")).setValue(QStringLiteral("221"));
            i.post();
        }
        state.PauseTiming();
        form.reset();
        clearImport();
        state.ResumeTiming();
    }
}

void BM_EditorOpen(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    bank::TBankDM dm(QStringLiteral("/nonexistent/bench.ini"));
    dm.SetZConnection(conn.get());
    for (auto _ : state) {
        dm.OpenStatementByID(g_lastStatement);
        auto form = std::unique_ptr<bank::TBankDetailForm>(bank::CreateBankForm(QStringLiteral("I"), dm, nullptr));
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    // The editor summed the account's earlier items (the balance the status bar shows).
    dm.OpenStatementByID(g_lastStatement);
    auto form = std::unique_ptr<bank::TBankDetailForm>(bank::CreateBankForm(QStringLiteral("I"), dm, nullptr));
    if (form->PrevBalance <= 0)
        state.SkipWithError("the editor found no balance before the statement");
}

void BM_EditorOpenReference(benchmark::State &state)
{
    auto conn = pel::Connection::fromDatabase(g_db->connection());
    for (auto _ : state) {
        const pel::SqlRows head = conn->select(QString::fromUtf8(bank::STATEMENT_SELECT)
                                               + QStringLiteral(" WHERE bs.bankstatementid = %1").arg(g_lastStatement));
        const pel::SqlRows items = conn->select(QString::fromUtf8(bank::STATEMENT_ITEM_SELECT)
                                                + QStringLiteral("bankstatementid = %1").arg(g_lastStatement));
        benchmark::DoNotOptimize(head.size() + items.size());
    }
}

BENCHMARK(BM_ImportStatement)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportReferencePostOnly)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditorOpenReference)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    torvane::test::TestDatabase db(QStringLiteral("bench_bankeditor"));
    g_db = &db;
    fill(db, folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db = nullptr;
    return 0;
}
