/*
 * Lists the statements of one account and one day, lets the user mark which to print, and prints
 * the marked ones as one cash book report. ShowCashBooks fills the data module's CashBookPrintCDS,
 * which the grid edits directly. On printing, PrepareCashBooks brings the data module's header
 * query to the first listed statement, loads the marked statements' items and adds up the totals.
 * Title and the report read those same queries, so they must come after it, and the queries stay
 * as printing left them.
 */
#include "BankPrintMoreUnit.h"

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/WriteNumberUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/RunCommand.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/MemTable.h"
#include "platform/Query.h"
#include "ReportEngine.h"

#include "BankDMUnit.h"
#include "BankResourceStrings.h"
#include "forms/SearchRowEditors.h"
#include "BankServices.h"

namespace bank {

TBankPrintMoreForm::TBankPrintMoreForm(TBankDM &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("BankPrintMoreForm"));
    setWindowTitle(QStringLiteral("Štampaj više"));
    resize(760, 400);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Datum:"), this));
    DateEdit = new QLineEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    top->addWidget(DateEdit);
    DateButton = new QPushButton(QStringLiteral("..."), this);
    DateButton->setObjectName(QStringLiteral("DateButton"));
    // Without autoDefault the button does not take over Enter when focused, so Enter in the dialog
    // goes on meaning FindButton.
    DateButton->setAutoDefault(false);
    top->addWidget(DateButton);
    top->addWidget(new QLabel(QStringLiteral("Konto:"), this));
    BankAccountCB = new QComboBox(this);
    BankAccountCB->setObjectName(QStringLiteral("BankAccountCB"));
    BankAccountCB->setMaxVisibleItems(30);
    top->addWidget(BankAccountCB, 1);
    FindButton = new QPushButton(QStringLiteral("&Prikaži"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setDefault(true);
    top->addWidget(FindButton);
    layout->addLayout(top);

    pel::MemTable &cds = *m_dm.CashBookPrintCDS;
    BankPrintMoreDBG = new pel::DataGrid(this);
    BankPrintMoreDBG->setObjectName(QStringLiteral("BankPrintMoreDBG"));
    // The two ids are hidden from the user but stay in the record; PrepareCashBooks reads
    // BankStatementID from it.
    for (const char *hidden : {"BankStatementID", "BankAccountID"})
        cds.fieldByName(QString::fromUtf8(hidden)).setVisible(false);
    cds.fieldByName(QStringLiteral("BankAccount")).setDisplayWidth(160);
    cds.fieldByName(QStringLiteral("BankStatementType")).setDisplayWidth(88);
    cds.fieldByName(QStringLiteral("BankStatementNumber")).setDisplayWidth(160);
    BankPrintMoreDBG->setDataSet(&cds);
    // Editing is switched on for the sake of the print mark, which the user changes in the grid
    // through the pick list set below.
    BankPrintMoreDBG->dataSetModel()->setEditable(true);
    if (const int col = BankPrintMoreDBG->dataSetModel()->columnOfField(QStringLiteral("CashBookPrint")); col >= 0)
        BankPrintMoreDBG->setItemDelegateForColumn(
            col, new pel::PickListDelegate({QString::fromUtf8(YES_CAP), QString::fromUtf8(NO_CAP)}, BankPrintMoreDBG));
    GridSorter().AddGrid(BankPrintMoreDBG);
    layout->addWidget(BankPrintMoreDBG, 1);

    auto *bottom = new QHBoxLayout;
    PrintButton = new QPushButton(QStringLiteral("Š&tampaj"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(PrintButton);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    // PickDate works on a copy of the text, and the edit box changes only when it returns true.
    connect(DateButton, &QPushButton::clicked, this, [this] {
        QString text = DateEdit->text();
        if (pel::PickDate(text))
            DateEdit->setText(text);
    });
    // The account's id travels as the item's data. With no account in the list, currentData is
    // invalid and toInt gives 0.
    connect(FindButton, &QPushButton::clicked, this, pel::Command([this] {
        ShowCashBooks(BankAccountCB->currentData().toInt(), DateEdit->text());
    }));
    connect(PrintButton, &QPushButton::clicked, this, pel::Command([this] { PrintButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    // The table belongs to the data module and outlives the dialog, so rows of an earlier use are
    // removed. The list then stays empty until the user presses FindButton.
    cds.emptyDataSet();
    // The date must be written in the same yyyy-MM-dd form that ShowCashBooks parses.
    DateEdit->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    FillTypes();
}

void TBankPrintMoreForm::FillTypes()
{
    BankAccountCB->clear();
    if (!m_dm.Connected())
        return;
    for (const pel::SqlRow &r : m_dm.ZConnection()->select(
             QStringLiteral("SELECT * FROM bankaccount WHERE partnerid IS NULL ORDER BY bankaccountid")))
        BankAccountCB->addItem(r[QStringLiteral("account")].toString(), r[QStringLiteral("bankaccountid")]);
    if (BankAccountCB->count())
        BankAccountCB->setCurrentIndex(0);
}

// Replaces the list with the statements of the account on that day. AccountID must be the account
// selected in BankAccountCB, because the account name shown in the rows is taken from there. The
// table is emptied before the date is checked, so an invalid date leaves an empty list and not the
// previous result.
void TBankPrintMoreForm::ShowCashBooks(int AccountID, const QString &Date)
{
    pel::MemTable &cds = *m_dm.CashBookPrintCDS;
    cds.emptyDataSet();
    const QDate date = QDate::fromString(Date.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return; // a text that is no date finds no statements
    const pel::SqlRows rows = m_dm.ZConnection()->select(
        QStringLiteral("SELECT * FROM bankstatement WHERE statementdate = :date AND bankaccountid = :account ORDER BY "
                       "statementdate DESC, bankstatementid DESC"),
        {{QStringLiteral("date"), date}, {QStringLiteral("account"), AccountID}});
    const QString account = BankAccountCB->currentText();
    cds.disableControls();
    // The values are given by position and must follow the table's field order. The last one is
    // the print mark, so every statement found starts out marked.
    for (const pel::SqlRow &r : rows)
        cds.appendRecord({r[QStringLiteral("bankstatementid")], AccountID, account, r[QStringLiteral("statementtype")],
                          r[QStringLiteral("number")], r[QStringLiteral("statementdate")], true});
    cds.enableControls();
    cds.first();
}

// Prepares both queries for the report and returns its totals. The header comes from the first
// listed row even if that row is unmarked: all the rows share one account and one day, which is
// what the title and the previous balance depend on.
CashBookTotals TBankPrintMoreForm::PrepareCashBooks()
{
    pel::MemTable &cds = *m_dm.CashBookPrintCDS;
    pel::Query &s = *m_dm.BankStatementZQ;
    pel::Query &items = *m_dm.BankStatementItemZQ;
    CashBookTotals t;
    cds.disableControls();
    cds.first();
    const int firstId = cds.isEmpty() ? 0 : cds.fieldByName(QStringLiteral("BankStatementID")).asInteger();
    // If the open query already holds the statement, moving to it is enough; otherwise the query
    // is replaced by a select of that one statement. An empty list looks for id 0.
    if (!s.isActive() || !s.locate(QStringLiteral("bankstatementid"), firstId)) {
        s.close();
        s.setSort(QString());
        s.setSql(QString::fromUtf8(STATEMENT_SELECT) + QStringLiteral(" WHERE bs.bankstatementid = %1").arg(firstId));
        s.open();
    }
    QStringList ids;
    const int idField = cds.fieldByName(QStringLiteral("BankStatementID")).index();
    const int markField = cds.fieldByName(QStringLiteral("CashBookPrint")).index();
    // The ids are gathered from the last row up; their order has no effect, since the item query
    // sorts by bankstatementitemid.
    for (int row = cds.recordCount() - 1; row >= 0; --row)
        if (cds.valueAt(row, markField).toBool())
            ids << QString::number(cds.valueAt(row, idField).toInt());
    // An empty IN () is not valid SQL. The id 0 keeps the query valid when nothing is marked.
    if (ids.isEmpty())
        ids << QStringLiteral("0");
    items.close();
    items.setSort(QString());
    // The arg call applies only to the last literal, so a percent sign in STATEMENT_ITEM_SELECT is
    // not touched. That constant must end where a condition can follow directly.
    items.setSql(QString::fromUtf8(STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid IN (%1) ORDER BY bankstatementitemid")
                                                              .arg(ids.join(QLatin1Char(','))));
    items.open();
    const int credit = items.fieldByName(QStringLiteral("credit")).index();
    const int debit = items.fieldByName(QStringLiteral("debit")).index();
    // Amounts are added as whole cents, so binary fractions do not build up over many items: 0.10
    // and 0.20 become 10 and 20, and their sum 30 gives 0.30.
    qint64 creditCents = 0;
    qint64 debitCents = 0;
    for (int row = 0; row < items.recordCount(); ++row) {
        creditCents += std::llround(items.valueAt(row, credit).toDouble() * 100);
        debitCents += std::llround(items.valueAt(row, debit).toDouble() * 100);
    }
    t.Credit = creditCents / 100.0;
    t.Debit = debitCents / 100.0;
    if (!s.isEmpty())
        t.PrevBalance = m_dm.GetPrevBalance(s.fieldByName(QStringLiteral("bankaccountid")).asInteger(),
                                            s.fieldByName(QStringLiteral("statementdate")).asDate());
    // Credit raises the balance and debit lowers it. A previous balance of 100.50 with 25.25
    // credit and 10.10 debit gives 10050 + 2525 - 1010 = 11565, that is 115.65.
    t.Balance = std::llround(t.PrevBalance * 100 + creditCents - debitCents) / 100.0;
    cds.first();
    cds.enableControls();
    return t;
}

// Reads the current row of BankStatementZQ, so PrepareCashBooks must have run. Without a row the
// account and the date are left blank and only the fixed words remain.
QString TBankPrintMoreForm::Title() const
{
    pel::Query &s = *m_dm.BankStatementZQ;
    const QString account = s.isEmpty() ? QString() : s.fieldByName(QStringLiteral("BankAccount")).asString();
    const QDate date = s.isEmpty() ? QDate() : s.fieldByName(QStringLiteral("statementdate")).asDate();
    return account + QStringLiteral(" - ") + QString::fromUtf8(BANK_CASH_CAPTION) + QLatin1Char(' ')
           + QString::fromUtf8(CASH_BOOK_DAY_ADD_CAPTION) + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM.yyyy"));
}

void TBankPrintMoreForm::PrintButtonClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CashBookTotals t;
    // Override cursors are stacked, so each one set must be restored once on either path. The
    // exception is passed on after that, and the report is not started.
    try {
        t = PrepareCashBooks();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    pel::Query &s = *m_dm.BankStatementZQ;
    const QDate date = s.isEmpty() ? QDate() : s.fieldByName(QStringLiteral("statementdate")).asDate();
    const QString currency = s.isEmpty() ? QString() : s.fieldByName(QStringLiteral("currency")).asString();
    TReportEngine engine(this);
    // The report gets the live queries, not copies, so nothing may reposition or reopen them
    // between PrepareCashBooks and this call. The balances go in as finished text with two
    // decimals.
    engine.ExecuteBankCashBookReport(m_dm.BankStatementZQ, m_dm.BankStatementItemZQ, Title(),
                                     date.toString(QStringLiteral("dd.MM.yyyy")),
                                     pel::FormatFloat(QStringLiteral("#,##0.00"), t.PrevBalance),
                                     pel::FormatFloat(QStringLiteral("#,##0.00"), t.Balance),
                                     WriteNumber(t.Balance, currency));
}

} // namespace bank
