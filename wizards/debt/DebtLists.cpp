/*
 * Builds the debt lists in memory tables: open documents, payments, partner cards, compensation
 * proposals and per-partner sums. A loader opens a query through the data module, walks the
 * resulting rows, works out amounts in local lists and then appends them to its table by column
 * position. The document loaders meet in WriteBillRows, which also keeps the written rows in
 * BillRows for later reading. Several loaders share the data module's result sets, so one has to
 * finish with its rows before another opens the same query. The walks compare a row with the one
 * before it, so a partner's rows have to stand together.
 */
#include "DebtLists.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "DebtRows.h"
#include "DebtWizResourceString.h"
#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/PelConstUtils.h"
#include "platform/Connection.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/MemTable.h"

namespace debtwizard {

namespace {

using namespace detail;

// Days since the partner's last payment up to the end date, from one grouped look-up.
QVariant PaymentDays(const QHash<int, TLastPayments> &last, const QVariant &partner, bool credit, const QDate &end)
{
    // A partner without a payment on the wanted side yields a null value, not 0, so the column
    // stays empty instead of claiming a payment on the end date itself. A payment 10 days before
    // the end date gives 10.
    auto it = last.find(partner.toInt());
    if (it == last.end())
        return {};
    const QDate d = credit ? it->Credit : it->Debit;
    if (!d.isValid())
        return {};
    return int(d.daysTo(end));
}

// Builds the row that stands for a partner with nothing left open: the partner's own fields come
// from the kept row, while the document fields are emptied and the amounts set to 0. DocumentID -1
// marks it as belonging to no document.
TBillRow ZeroRow(const TBillRow &kept)
{
    TBillRow z = kept;
    z.DocumentID = -1;
    z.DocumentDescription.clear();
    z.DocumentCurrency.clear();
    z.DocumentComment.clear();
    z.PartnerPaymentCode.clear();
    z.DocumentValue = z.Paid = z.Rest = 0;
    z.DaysOutValute = 0;
    z.DocumentDate = z.ValuteDate = QDate();
    z.DaysOutPayment = QVariant();
    return z;
}

// Keeps the zero rows of settled partners while a loader walks its rows.
struct TZeroRows {
    // When off, Finish adds nothing, so a loader may call these methods without testing the option
    // itself.
    bool on = false;
    // The loader sets pending once the partner has a positive amount on the listed side, and shown
    // once it has appended a row for the partner. Only pending without shown produces a zero row.
    bool started = false, shown = false, pending = false;
    QVariant partner;
    TBillRow kept;
    // To be called for a row before the loader decides whether to list it, so that a partner whose
    // documents are all settled is still noticed.
    void Partner(QList<TBillRow> &out, const QVariant &id, const TBillRow &data)
    {
        // Only the previous partner is remembered. If a partner's rows were split by another
        // partner's, the second run would count as a new partner and could give a second zero row.
        if (started && id == partner)
            return;
        // The previous partner is closed while its kept row and flags are still there; this also
        // puts its zero row ahead of the next partner's rows.
        Finish(out);
        started = true;
        partner = id;
        kept = data;
        pending = false;
        shown = false;
    }
    // Leaves the flags as they are, so it must run once per partner: Partner calls it at a change,
    // and the loader calls it once more after its last row.
    void Finish(QList<TBillRow> &out)
    {
        if (!on || !started)
            return;
        if (!shown && pending)
            out.append(ZeroRow(kept));
    }
};

// Text that does not fit the pattern gives an invalid QDate, which callers have to test where it
// matters.
QDate Date(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Returns an empty string for a good date and the message to show otherwise. The trimmed text must
// be a real calendar day and exactly ten characters long, so an empty entry is refused too.
QString CheckDateText(const QString &Text)
{
    if (Date(Text.trimmed()).isValid() && Text.trimmed().size() == 10)
        return {};
    return pel::Format(QString::fromUtf8(DATE_FORMAT_ERR), {Text});
}

// Creates the tables this object owns and the destructor deletes. The data module is held by
// reference and must outlive the lists.
TDebtLists::TDebtLists(TDebtWizardDM &DM) : m_dm(DM)
{
    BillCDS = new pel::MemTable;
    // WriteBillRows appends values by position, so a column added, removed or moved here needs the
    // same change there.
    MakeTable(BillCDS, "BillCDS",
              {{"DocumentID", I, 0, "", false},
               {"DocumentDescription", S, 43, "Dokument", false},
               {"Partner", S, 100, "Partner", false},
               {"DocumentDate", D, 0, "Datum", false},
               {"ValuteDate", D, 0, "Valuta", false},
               {"DaysOutValute", I, 0, "Dana van valute", false},
               {"DocumentValue", F, 0, "Vrednost", true},
               {"Paid", F, 0, "Plaćeno", true},
               {"Rest", F, 0, "Ostatak", true},
               {"PartnerAddress", S, 200, "", false},
               {"PartnerZip", S, 20, "", false},
               {"PartnerCity", S, 50, "Grad", false},
               {"PartnerCode", S, 30, "", false},
               {"PartnerNumber", S, 30, "", false},
               {"PartnerPhone", S, 100, "Telefon", false},
               {"PartnerID", I, 0, "", false},
               {"ResponsiblePerson", S, 101, "Odg. osoba", false},
               {"DocumentComment", S, 255, "Komentar", false},
               {"DocumentCurrency", S, 3, "Moneta", false},
               {"PartnerLimit", F, 0, "Limit", true},
               {"PartnerPaymentCode", S, 30, "", false},
               {"DaysOutPayment", I, 0, "Dana od uplate", false}},
              {"Partner", "DocumentDate", "ValuteDate", "DaysOutValute", "DocumentValue", "Paid", "Rest",
               "DocumentDescription", "ResponsiblePerson", "DocumentComment", "PartnerCity", "DocumentCurrency",
               "PartnerPhone"});
    PaymentCDS = new pel::MemTable;
    // AppendPayments fills these columns by position and leaves DocumentID null.
    MakeTable(PaymentCDS, "PaymentCDS",
              {{"BankStatementID", I, 0, "", false},
               {"StatementNumber", S, 30, "Plaćanje br.", false},
               {"StatementCurrency", S, 3, "Moneta", false},
               {"Partner", S, 100, "Partner", false},
               {"StatementDate", D, 0, "Datum", false},
               {"StatementDebit", F, 0, "Duguje", true},
               {"StatementCredit", F, 0, "Potražuje", true},
               {"PartnerAddress", S, 200, "", false},
               {"PartnerZip", S, 20, "", false},
               {"PartnerCity", S, 50, "Grad", false},
               {"PartnerCode", S, 30, "", false},
               {"PartnerNumber", S, 30, "", false},
               {"PartnerID", I, 0, "", false},
               {"ResponsiblePerson", S, 101, "Odg. osoba", false},
               {"BankStatementItemID", I, 0, "", false},
               {"DocumentID", I, 0, "", false},
               {"StatementDescription", S, 50, "Opis", false},
               {"StatementModel", S, 50, "Model", false}},
              {"Partner", "StatementCurrency", "StatementDate", "StatementDebit", "StatementCredit", "StatementNumber",
               "ResponsiblePerson", "PartnerCity"});
    PartnerCardCDS = new pel::MemTable;
    // WriteCard fills these columns by position for both the document card and the account card.
    MakeTable(PartnerCardCDS, "PartnerCardCDS",
              {{"DocDescription", S, 43, "Opis", false},
               {"Partner", S, 100, "Partner", false},
               {"DocDate", D, 0, "Datum", false},
               {"DocIssueDate", D, 0, "Datum izdavanja", false},
               {"DocValuteDate", D, 0, "Datum valute", false},
               {"PartDebit", F, 0, "Duguje", true},
               {"PartCredit", F, 0, "Potražuje", true},
               {"PartBalance", F, 0, "Saldo", true},
               {"PartnerAddress", S, 200, "", false},
               {"PartnerZip", S, 20, "", false},
               {"PartnerCity", S, 50, "Grad", false},
               {"PartnerCode", S, 30, "", false},
               {"PartnerNumber", S, 30, "", false},
               {"PartnerID", I, 0, "", false},
               {"DocComment", S, 255, "Komentar", false}},
              {"DocDescription", "Partner", "DocDate", "PartDebit", "PartCredit", "PartBalance", "PartnerCity",
               "DocValuteDate"});
    PartnerCompensationCDS = new pel::MemTable;
    // The first six columns hold the credit side's document and the six ending in 2 the debit
    // side's, with the shared partner columns between them. Either half may be null in a row.
    MakeTable(PartnerCompensationCDS, "PartnerCompensationCDS",
              {{"DocumentID", I, 0, "", false},
               {"DocumentDescription", S, 43, "Dokument", false},
               {"DocumentDate", D, 0, "Datum", false},
               {"DocumentValue", F, 0, "Vrednost", true},
               {"Paid", F, 0, "Plaćeno", true},
               {"Rest", F, 0, "Ostatak", true},
               {"Partner", S, 100, "Partner", false},
               {"PartnerAddress", S, 200, "", false},
               {"PartnerZip", S, 20, "", false},
               {"PartnerCity", S, 50, "", false},
               {"PartnerCode", S, 30, "", false},
               {"PartnerNumber", S, 30, "", false},
               {"DocumentID2", I, 0, "", false},
               {"DocumentDescription2", S, 60, "Dokument 2", false},
               {"DocumentDate2", D, 0, "Datum 2", false},
               {"DocumentValue2", F, 0, "Vrednost 2", true},
               {"Paid2", F, 0, "Plaćeno 2", true},
               {"Rest2", F, 0, "Ostatak 2", true}},
              {});
    PartnersSummaryCDS = new pel::MemTable;
    // Columns three to six take the credit side's four sums and the next four the debit side's, in
    // the same order; the remaining ones are derived from these in LoadPartnersSummaryCDS.
    MakeTable(PartnersSummaryCDS, "PartnersSummaryCDS",
              {{"PartnerID", I, 0, "", false},
               {"Partner", S, 100, "Partner", false},
               {"PartnerCreditDebt", F, 0, "Kupac dug", true},
               {"PartnerCreditPayment", F, 0, "Kupac plaćeno", true},
               {"PartnerCreditBalance", F, 0, "Kupac saldo", true},
               {"PartnerCreditBalanceDelay", F, 0, "Kupac kašnjenje", true},
               {"PartnerDebitDebt", F, 0, "Dobavljač dug", true},
               {"PartnerDebitPayment", F, 0, "Dobavljač plaćeno", true},
               {"PartnerDebitBalance", F, 0, "Dobavljač saldo", true},
               {"PartnerDebitBalanceDelay", F, 0, "Dobavljač kašnjenje", true},
               {"PartnerBalance", F, 0, "Saldo", true},
               {"PartnerBalanceDelay", F, 0, "Sa kašnjenjem", true},
               {"PartnerCompensation", F, 0, "Kompenzacija", true},
               {"PartnerCreditNetBalance", F, 0, "Kupac neto saldo", true},
               {"PartnerCreditNetBalanceDelay", F, 0, "Kupac neto kašnjenje", true}},
              {"Partner", "PartnerCreditDebt", "PartnerCreditPayment", "PartnerCreditBalance",
               "PartnerCreditBalanceDelay", "PartnerDebitDebt", "PartnerDebitPayment", "PartnerDebitBalance",
               "PartnerDebitBalanceDelay", "PartnerBalance", "PartnerBalanceDelay", "PartnerCompensation",
               "PartnerCreditNetBalance", "PartnerCreditNetBalanceDelay"});
    // The keys stay in the tables for code that needs them but are not shown. No table has the
    // whole set of names, hence the test of the looked-up field.
    for (pel::MemTable *t : {BillCDS, PaymentCDS, PartnerCardCDS, PartnerCompensationCDS, PartnersSummaryCDS})
        for (const char *hidden : {"DocumentID", "PartnerID", "BankStatementID", "BankStatementItemID", "DocumentID2"})
            if (pel::Field *f = t->findField(QString::fromLatin1(hidden)))
                f->setVisible(false);
}

TDebtLists::~TDebtLists()
{
    delete BillCDS;
    delete PaymentCDS;
    delete PartnerCardCDS;
    delete PartnerCompensationCDS;
    delete PartnersSummaryCDS;
}

// Takes the rows by value because the totals may replace them. Folding into totals needs both the
// caller's consent in Totals and the user's option OnlyTotals, so a caller passing false gets its
// rows written as they are.
void TDebtLists::WriteBillRows(const TDebtListOptions &O, QList<TBillRow> Rows, bool Totals)
{
    if (Totals && O.OnlyTotals) {
        const QDate end = Date(O.EndDate);
        QList<TBillRow> totals;
        for (const TBillRow &r : Rows) {
            // Compares with the last total only, so a partner's rows must be adjacent to end up in
            // one total. Both id and name have to match.
            const bool same = !totals.isEmpty() && totals.last().PartnerID == r.PartnerID &&
                              totals.last().Partner == r.Partner;
            TBillRow t = r;
            // A total row carries the running remainder in Rest. With documents of 100 paid 30 and
            // 50 paid 0, the first step gives 0 + 100 - 30 = 70 and the second 70 + 50 - 0 = 120.
            const double prev = same ? totals.last().Rest : 0;
            QVariant minDays = same ? totals.last().DaysOutPayment : QVariant();
            // Keeps the smallest number of days, which belongs to the latest payment. Null means
            // no payment is known, so it neither wins nor replaces a number.
            if (r.DaysOutPayment.isValid() && (!minDays.isValid() || r.DaysOutPayment.toInt() < minDays.toInt()))
                minDays = r.DaysOutPayment;
            // The copied row still describes a single document, so its document fields are
            // overwritten. A total has id 0, while a zero row has -1.
            t.DocumentID = 0;
            t.DocumentDescription = pel::Format(QString::fromUtf8(TOTAL_DESC), {DotDate(end)});
            t.DocumentDate = t.ValuteDate = end;
            t.DocumentValue = R2(prev + r.DocumentValue - r.Paid);
            // Payments are already taken off the value, so Paid must be 0 or the total would
            // subtract them twice.
            t.Paid = 0;
            t.Rest = t.DocumentValue;
            t.DocumentComment.clear();
            t.DocumentCurrency.clear();
            t.DaysOutValute = 0;
            t.DaysOutPayment = minDays;
            t.PartnerPaymentCode.clear();
            if (same)
                totals.last() = t;
            else
                totals.append(t);
        }
        Rows = totals;
    }
    // BillRows mirrors what goes into the table, after any folding into totals; LoadContoBillCDS
    // reads it back for its second pass.
    BillRows = Rows;
    TLoadGuard guard(*BillCDS);
    for (const TBillRow &r : Rows)
        BillCDS->appendRecord({r.DocumentID, r.DocumentDescription, r.Partner,
                               r.DocumentDate.isValid() ? QVariant(r.DocumentDate) : QVariant(),
                               r.ValuteDate.isValid() ? QVariant(r.ValuteDate) : QVariant(), r.DaysOutValute,
                               r.DocumentValue, r.Paid, r.Rest, r.PartnerAddress, r.PartnerZip, r.PartnerCity,
                               r.PartnerCode, r.PartnerNumber, r.PartnerPhone, r.PartnerID, r.ResponsiblePerson,
                               r.DocumentComment, r.DocumentCurrency, r.PartnerLimit, r.PartnerPaymentCode,
                               r.DaysOutPayment});
}

// Lists documents whose own payments do not cover them, or exceed them for the two bad kinds.
// Unlike SummaryRows, a payment counts here only for the document it is tied to.
void TDebtLists::LoadBillCDS(const TDebtListOptions &O)
{
    TLoadGuard clear(*BillCDS);
    QString warehouseIDs;
    bool hasPrimary = false;
    // Turns the organization unit into a comma-separated list of its warehouse ids for the query,
    // and notes whether one of them is primary.
    if (!O.OrganizationUnit.isEmpty()) {
        QStringList ids;
        for (const pel::SqlRow &row : m_dm.connection().select(
                 QStringLiteral("SELECT warehouseid, status FROM warehouse WHERE organizationunit = :unit"),
                 {{QStringLiteral("unit"), O.OrganizationUnit}})) {
            ids << QString::number(row[0].toInt());
            hasPrimary = hasPrimary || row[1].toString() == QLatin1String("primary");
        }
        warehouseIDs = ids.join(QLatin1Char(','));
    }
    m_dm.OpenUnpaid(O.StartDate, O.EndDate, O.ValuteEndDate, O.WithinTerm, O.Filter, warehouseIDs);
    const QHash<int, QString> charges = m_dm.ChargeDescriptions();
    const QHash<int, TAdvancePayments> advances = m_dm.AdvancePaymentsByDocument();
    const QHash<int, TLastPayments> last = m_dm.LastPayments(O.EndDate);
    const QDate valuteEnd = Date(O.ValuteEndDate), end = Date(O.EndDate);
    // The credit kinds read the credit and bankcredit amounts; the others read debit and
    // bankdebit.
    const bool creditSide = O.Kind == dkCredit || O.Kind == dkBadCredit;
    TDocReader doc(m_dm.UnpaidZQ, charges);
    QList<TBillRow> out;
    TZeroRows zero;
    // A zero row means a settled partner, which makes sense only for the ordinary kinds, not for
    // the lists of overpaid documents.
    zero.on = O.ZeroValues && (O.Kind == dkCredit || O.Kind == dkDebit);
    for (int i = 0; i < doc.rows.size(); ++i) {
        // A charge that belongs to no other document has nothing to tie it to a particular
        // warehouse, so it is listed for a unit only if that unit has a primary one.
        if (!warehouseIDs.isEmpty() && !hasPrimary && doc.type(i) == QLatin1String("Z") &&
            doc.c.v(i, "relateddocumentid").isNull())
            continue;
        TBillRow base = doc.Row(i, valuteEnd);
        // Stands before the tests that skip a row, because a partner with nothing but settled
        // documents must be registered too.
        zero.Partner(out, base.PartnerID, base);
        double debit, credit, bankdebit, bankcredit;
        doc.Amounts(i, true, debit, credit, bankdebit, bankcredit);
        // Advance payments come from a separate look-up and are added to the document's own
        // payments before the comparison; without them a document settled by an advance would show
        // as open.
        if (auto a = advances.find(doc.id(i)); a != advances.end()) {
            bankdebit = R2(bankdebit + a->BankDebit);
            bankcredit = R2(bankcredit + a->BankCredit);
        }
        if ((creditSide ? credit : debit) > 0)
            zero.pending = true;
        // Both stay 0 when the case's test fails, and the zero difference then drops the row.
        double value = 0, paid = 0;
        const double off = O.Offset;
        switch (O.Kind) {
        case dkCredit:
            // Offset is the remainder still treated as settled. With Offset 5 and a credit of 100,
            // payments of 96 give 101, not below 100, so the row is left out; payments of 90 give
            // 95 and the row shows a remainder of 10. Absolute values let negative documents be
            // listed too.
            if (std::fabs(R2(off + bankcredit)) < std::fabs(credit)) { value = credit; paid = bankcredit; }
            break;
        case dkDebit:
            if (std::fabs(R2(off + bankdebit)) < std::fabs(debit)) { value = debit; paid = bankdebit; }
            break;
        case dkBadCredit:
            // The test is turned round: the payments must exceed the document by more than Offset.
            // A credit of 100 with 130 paid and Offset 0 is listed with a remainder of -30.
            if (std::fabs(R2(off + credit)) < std::fabs(bankcredit)) { value = credit; paid = bankcredit; }
            break;
        case dkBadDebit:
            if (std::fabs(R2(off + debit)) < std::fabs(bankdebit)) { value = debit; paid = bankdebit; }
            break;
        }
        // Also needed when the case's test passed: with value and payments both -100 and Offset 5,
        // 95 is below 100, yet nothing is open.
        if (R2(value - paid) == 0)
            continue;
        base.DocumentValue = value;
        base.Paid = paid;
        base.Rest = R2(value - paid);
        base.DaysOutPayment = PaymentDays(last, base.PartnerID, creditSide, end);
        out.append(base);
        zero.shown = true;
    }
    // The last partner has no following one to close it, so its zero row is added here.
    zero.Finish(out);
    WriteBillRows(O, out, true);
}

// Spreads a partner's total payments over its documents in row order, oldest claim on the money
// first in that order, and returns the documents left open. With Reopen false it walks the rows,
// charges and payments of the preceding call again, so that call must have used the same options
// and UnpaidZQ must not have been opened for something else since.
QList<TBillRow> TDebtLists::SummaryRows(const TDebtListOptions &O, int Kind, bool WithPaymentDays, bool Reopen)
{
    if (Reopen) {
        m_dm.OpenSummaryUnpaid(O.EndDate, O.ValuteEndDate, O.WithinTerm, O.Filter);
        // Held in members rather than locals so that a second pass without Reopen can use them.
        m_summaryCharges = m_dm.ChargeDescriptions();
        m_summaryPayments = m_dm.SummaryPaymentsByPartner(O.EndDate);
    }
    const QHash<int, QString> &charges = m_summaryCharges;
    const QHash<int, QPair<double, double>> &payments = m_summaryPayments;
    QHash<int, TLastPayments> last;
    if (WithPaymentDays)
        last = m_dm.LastPayments(O.EndDate);
    const QDate valuteEnd = Date(O.ValuteEndDate), end = Date(O.EndDate);
    const bool creditSide = Kind == dkSumCredit;
    TDocReader doc(m_dm.UnpaidZQ, charges);
    QList<TBillRow> out;
    TZeroRows zero;
    // Without payment days no zero rows are made, whatever the option says.
    zero.on = WithPaymentDays && O.ZeroValues;
    QVariant partner;
    bool first = true;
    double pay = 0, sum = 0, value = 0, paid = 0;
    bool started = false;
    for (int i = 0; i < doc.rows.size(); ++i) {
        TBillRow base = doc.Row(i, valuteEnd);
        zero.Partner(out, base.PartnerID, base);
        // The flag first is needed because a null partner id in the first row would equal the
        // still empty variant and skip the set-up.
        if (first || base.PartnerID != partner) {
            first = false;
            partner = base.PartnerID;
            // The pair holds the debit payments first and the credit payments second. A partner
            // without payments gets 0 and 0, so its documents stay open in full.
            const auto p = payments.value(partner.toInt());
            pay = creditSide ? p.second : p.first;
            sum = value = paid = 0;
            started = false;
        }
        double debit, credit, bd, bc;
        doc.Amounts(i, false, debit, credit, bd, bc);
        const double own = creditSide ? credit : debit;
        if (own > 0)
            zero.pending = true;
        sum = R2(sum + own);
        // A document is open once the running sum passes the payments. After that, started keeps
        // later documents open even if a negative one pulls the sum back below the payments.
        if (std::fabs(own) > 0 && (std::fabs(R2(O.Offset + pay)) < std::fabs(sum) || started)) {
            // Only the first open document takes what is left of the payments. Documents of 100,
            // 50 and 30 with 120 paid: the first is covered, the second gets 50 - (150 - 120) = 20
            // and keeps 30, the third gets 0 and keeps 30. With Offset 5, documents 100 and 10 and
            // 98 paid, the second gets -2, so its remainder of 12 includes the 2 skipped before.
            paid = value != 0 ? 0 : R2(own - (sum - pay));
            value = own;
            started = true;
        }
        // The second test matters because value survives from the previous row: a document with
        // nothing on this side would otherwise be listed again with that old amount.
        if (R2(value) == 0 || R2(own) == 0)
            continue;
        base.DocumentValue = value;
        base.Paid = paid;
        base.Rest = R2(value - paid);
        if (WithPaymentDays)
            base.DaysOutPayment = PaymentDays(last, base.PartnerID, creditSide, end);
        out.append(base);
        zero.shown = true;
    }
    zero.Finish(out);
    return out;
}

// The side follows O.Kind: dkSumCredit gives the credit side and another kind the debit side. This
// variant fills the payment days and allows zero rows and totals.
void TDebtLists::LoadSummaryBillCDS(const TDebtListOptions &O)
{
    TLoadGuard clear(*BillCDS);
    WriteBillRows(O, SummaryRows(O, O.Kind, true), true);
}

// Fixes the credit side whatever O.Kind holds, and gives no payment days, zero rows or totals even
// when the options ask for them.
void TDebtLists::LoadSummaryCreditBillCDS(const TDebtListOptions &O)
{
    TLoadGuard clear(*BillCDS);
    WriteBillRows(O, SummaryRows(O, dkSumCredit, false), false);
}

// The debit counterpart, with the same limits.
void TDebtLists::LoadSummaryDebitBillCDS(const TDebtListOptions &O)
{
    TLoadGuard clear(*BillCDS);
    WriteBillRows(O, SummaryRows(O, dkSumDebit, false), false);
}

namespace {
// Shared by the ordinary and the advance payments, so both queries must deliver the same column
// names. The empty variant near the end fills DocumentID and keeps the later columns in place.
void AppendPayments(pel::MemTable &t, const pel::SqlRows &rows)
{
    TCols c(rows);
    for (int i = 0; i < rows.size(); ++i)
        t.appendRecord({c.v(i, "bankstatementid"),
                        GetBankDescription(c.v(i, "statementtype").toString()) + QLatin1Char(' ') +
                            c.v(i, "number").toString(),
                        c.v(i, "currency"), c.v(i, "Partner"), c.v(i, "statementdate"), R2(c.v(i, "debit").toDouble()),
                        R2(c.v(i, "credit").toDouble()), c.v(i, "partneraddress"), c.v(i, "partnerzip"),
                        c.v(i, "partnercity"), c.v(i, "partnercode"), c.v(i, "partnernumber"), c.v(i, "partnerid"),
                        c.v(i, "responsibleperson"), c.v(i, "bankstatementitemid"), QVariant(),
                        c.v(i, "description"), c.v(i, "model")});
}
} // namespace

// Uses the payment dates of the options, not the document dates. It shares both the table and the
// data module's result set with LoadAdvancePaymentCDS, so the later call replaces the earlier
// one's list.
void TDebtLists::LoadPaymentCDS(const TDebtListOptions &O)
{
    TLoadGuard guard(*PaymentCDS);
    m_dm.OpenPayments(O.PaymentStartDate, O.PaymentEndDate1, O.Filter);
    AppendPayments(*PaymentCDS, m_dm.PaymentsZQ);
}

void TDebtLists::LoadAdvancePaymentCDS(const TDebtListOptions &O)
{
    TLoadGuard guard(*PaymentCDS);
    m_dm.OpenAdvancePayments(O.PaymentStartDate, O.PaymentEndDate1, O.Filter);
    AppendPayments(*PaymentCDS, m_dm.PaymentsZQ);
}

namespace {
struct TCardRow {
    QString desc, comment;
    QDate date, issue, valute;
    double debit = 0, credit = 0, balance = 0;
    QVariantList partner; // name, address, zip, city, code, number, id
};

// WriteCard picks these values by index, so their order must stay as it is: name first and partner
// id last.
QVariantList CardPartner(TCols &c, int i)
{
    return {c.v(i, "Partner"), c.v(i, "partneraddress"), c.v(i, "partnerzip"), c.v(i, "partnercity"),
            c.v(i, "partnercode"), c.v(i, "partnernumber"), c.v(i, "partnerid")};
}

// Puts the carried balance on one side only: 250 becomes a debit of 250, -40 a credit of 40, and
// the balance column keeps the sign. Later rows continue from this balance.
TCardRow Opening(double balance, const QDate &s0, const QVariantList &partner)
{
    TCardRow r;
    r.desc = QString::fromUtf8(PREV_BALANCE);
    r.date = r.issue = r.valute = s0;
    r.debit = balance >= 0 ? balance : 0;
    r.credit = balance >= 0 ? 0 : -balance;
    r.balance = balance;
    r.partner = partner;
    return r;
}

// The balance is written as the loader computed it. Descriptions are cut to the column's 43
// characters, and missing dates become null.
void WriteCard(pel::MemTable &t, const QList<TCardRow> &rows)
{
    for (const TCardRow &r : rows) {
        const QVariantList &p = r.partner;
        t.appendRecord({r.desc.left(43), p.value(0), r.date, r.issue.isValid() ? QVariant(r.issue) : QVariant(),
                        r.valute.isValid() ? QVariant(r.valute) : QVariant(), R2(r.debit), R2(r.credit), R2(r.balance),
                        p.value(1), p.value(2), p.value(3), p.value(4), p.value(5), p.value(6), r.comment});
    }
}
} // namespace

// Merges the partner's documents and payments into one list by date with a running balance of
// debit minus credit. The merge looks only at the head of either list, so both must come sorted by
// date.
void TDebtLists::LoadPartnerCardCDS(const TDebtListOptions &O)
{
    TLoadGuard guard(*PartnerCardCDS);
    const QDate s0 = Date(O.CardStartDate);
    m_dm.OpenPartnerCard(O.CardEndDate, O.CardWarehouseIDs, O.Filter.PartnerID, O.CardType, O.SumByStatement);
    const QHash<int, QString> charges = m_dm.ChargeDescriptions();
    TDocReader doc(m_dm.PartnerDocsZQ, charges);
    const pel::SqlRows &pays = m_dm.PartnerPaysZQ;
    TCols pc(pays);
    // Charges tied to a goods receipt or input invoice, from the card's own rows and one look-up.
    QSet<int> supplyRelated;
    {
        QStringList ids;
        // Gathers both a charge's own id and the id it relates to, because the link to a supply
        // document can be stored on either of the two.
        for (int i = 0; i < doc.rows.size(); ++i)
            if (doc.type(i) == QLatin1String("Z"))
                ids << QString::number(doc.id(i)) << QString::number(doc.related(i));
        // An empty list would make IN () in the statement, which is not valid SQL.
        if (!ids.isEmpty()) {
            QSet<int> charge;
            for (int i = 0; i < doc.rows.size(); ++i)
                if (doc.type(i) == QLatin1String("Z"))
                    charge.insert(doc.id(i));
            const pel::SqlRows rel = m_dm.connection().select(
                QStringLiteral("SELECT documentid, relateddocumentid FROM document WHERE documenttype IN ('K','U') "
                               "AND (relateddocumentid IN (%1) OR documentid IN (%1))")
                    .arg(ids.join(QLatin1Char(','))));
            QSet<int> supplyIds;
            // Handles links stored on the supply document: a returned document 51 that relates to
            // charge 12 marks charge 12. Its own id is kept for the opposite direction.
            for (const pel::SqlRow &r : rel) {
                supplyIds.insert(r[0].toInt());
                if (charge.contains(r[1].toInt()))
                    supplyRelated.insert(r[1].toInt());
            }
            // Handles links stored on the charge: if charge 12 relates to 40 and 40 came back as a
            // supply document, charge 12 is marked.
            for (int i = 0; i < doc.rows.size(); ++i)
                if (doc.type(i) == QLatin1String("Z") && supplyIds.contains(doc.related(i)))
                    supplyRelated.insert(doc.id(i));
        }
    }
    QList<TCardRow> out;
    double balance = 0;
    bool opened = false;
    int d = 0, p = 0;
    const int nd = doc.rows.size(), np = pays.size();
    QVariantList lastPartner;
    // A step takes exactly one row from one of the two lists, so nd + np steps use up both.
    for (int step = 0; step < nd + np; ++step) {
        // Takes the document unless the next payment is strictly earlier, so on the same day
        // documents come before payments. When one list is used up, the other supplies the rest.
        const bool takeDoc =
            d < nd && (p >= np || !(pc.v(p, "statementdate").toDate() < doc.c.v(d, "documentdate").toDate()));
        TCardRow r;
        bool include = true;
        if (takeDoc) {
            const int i = d++;
            const bool charge = doc.type(i) == QLatin1String("Z");
            const bool reducing = IsReducingCharge(doc.chargeType(i));
            const bool related = charge && supplyRelated.contains(doc.id(i));
            // Types 1 and 2 split the charges between them: type 2 takes those that reduce or
            // belong to supply documents and type 1 the remaining ones. Other types keep them all,
            // and documents that are not charges pass in any case.
            if (charge && O.CardType == 1)
                include = !reducing && !related;
            else if (charge && O.CardType == 2)
                include = reducing || related;
            // Moves the amount to the other side with its sign changed, which leaves the balance
            // unaffected: debit 0 and credit 30 become debit -30 and credit 0, and both lower the
            // balance by 30.
            if (charge && !reducing && related) {
                r.debit = -doc.num(i, "credit");
                r.credit = -doc.num(i, "debit");
            } else {
                r.debit = doc.num(i, "debit");
                r.credit = doc.num(i, "credit");
            }
            r.desc = doc.Description(i);
            r.comment = doc.c.v(i, "comment").toString();
            r.date = doc.c.v(i, "documentdate").toDate();
            r.issue = doc.c.v(i, "documentissuedate").toDate();
            r.valute = doc.c.v(i, "valutedate").toDate();
            r.partner = CardPartner(doc.c, i);
        } else {
            const int i = p++;
            r.debit = R2(pc.v(i, "debit").toDouble());
            r.credit = R2(pc.v(i, "credit").toDouble());
            r.desc = QString::fromUtf8(STATEMENT_NO) + QLatin1Char(' ') + pc.v(i, "number").toString() +
                     QStringLiteral(", ") + pc.v(i, "bank").toString();
            r.comment = pc.v(i, "description").toString();
            // A payment has a single date, so it serves as issue and due date as well.
            r.date = r.issue = r.valute = pc.v(i, "statementdate").toDate();
            r.partner = CardPartner(pc, i);
        }
        lastPartner = r.partner;
        // Rows before the start date are not shown but build up the opening balance; those
        // filtered out by type do not count in it.
        if (r.date < s0) {
            if (include)
                balance = R2(balance + r.debit - r.credit);
            continue;
        }
        // Stands before the include test, so the opening row appears even if the first row of the
        // period is itself filtered out.
        if (!opened) {
            out.append(Opening(balance, s0, r.partner));
            opened = true;
        }
        if (!include)
            continue;
        balance = R2(balance + r.debit - r.credit);
        r.balance = balance;
        out.append(r);
    }
    // Nothing fell within the period, so the card consists of the carried balance alone. With no
    // rows at all the table stays empty.
    if (!opened && nd + np > 0)
        out.append(Opening(balance, s0, lastPartner));
    WriteCard(*PartnerCardCDS, out);
}

namespace {
// Cuts the description where the marker text starts and drops what follows. The marker is the
// resource text without its first two characters; a description without it is returned unchanged.
QString CutAutoCreated(const QString &description)
{
    const QString marker = QString::fromUtf8(AUTO_CREATED_DESC).mid(2);
    const int at = description.indexOf(marker);
    return at < 0 ? description : description.left(at);
}

struct TDocInfo {
    QString description, number;
    QDate issue, valute;
};

// Fetches the documents behind the postings with one statement instead of one per row, keyed by
// document id. An id that is not found has no entry, and the callers then fall back on the
// posting's own text and date.
QHash<int, TDocInfo> ContoDocuments(TDebtWizardDM &dm, const pel::SqlRows &rows, const QHash<int, QString> &charges)
{
    QHash<int, TDocInfo> docs;
    TCols c(rows);
    QStringList ids;
    // The table name must be checked because foreignid may point into another table, where the
    // same number means something else.
    for (int i = 0; i < rows.size(); ++i)
        if (c.v(i, "foreigntable").toString() == QLatin1String("document") && c.v(i, "foreignid").toInt() > 0)
            ids << QString::number(c.v(i, "foreignid").toInt());
    if (ids.isEmpty())
        return docs;
    // Several postings can name the same document; once in the list is enough.
    ids.removeDuplicates();
    for (const pel::SqlRow &r : dm.connection().select(
             QStringLiteral("SELECT documentid, documenttype, documentchargetypeid, number, documentissuedate, valutedate "
                            "FROM document WHERE documentid IN (%1)")
                 .arg(ids.join(QLatin1Char(','))))) {
        const QString t = r[1].toString();
        const int ct = r[2].toInt();
        TDocInfo info;
        // Charges with a type above 1 are named after that type; other documents, and charges of
        // lower types, get the general name of their document type. The number follows in both
        // cases.
        info.description = (t == QLatin1String("Z") && ct > 1 ? charges.value(ct) : GetDocDescription(t)) +
                           QLatin1Char(' ') + r[3].toString();
        info.number = r[3].toString();
        info.issue = r[4].toDate();
        info.valute = r[5].toDate();
        docs.insert(r[0].toInt(), info);
    }
    return docs;
}

// Returns -1 for a code that is not found. The callers pass this on to their queries without
// testing it.
int AccountId(TDebtWizardDM &dm, const QString &code)
{
    const QVariant v = dm.connection().scalar(QStringLiteral("SELECT accountnewid FROM accountnew WHERE code = :code"),
                                              {{QStringLiteral("code"), code}});
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}
} // namespace

// Builds the same card as LoadPartnerCardCDS, but from the postings on one account, which come in
// a single list and need no merging.
void TDebtLists::LoadContoPartnerCardCDS(const TDebtListOptions &O)
{
    TLoadGuard guard(*PartnerCardCDS);
    const int account = AccountId(m_dm, O.ContoCode);
    const QDate s0 = Date(O.CardStartDate);
    const QDate yearStart(Date(O.CardEndDate).year(), 1, 1);
    m_dm.OpenContoPartnerCard(account, O.CardEndDate, O.Filter.PartnerID);
    const pel::SqlRows &rows = m_dm.PartnerDocsZQ;
    const QHash<int, QString> charges = m_dm.ChargeDescriptions();
    const QHash<int, TDocInfo> docs = ContoDocuments(m_dm, rows, charges);
    TCols c(rows);
    QList<TCardRow> out;
    double balance = 0;
    bool opened = false, previousKOPL = false;
    QDate lastDate = QDate::currentDate().addYears(1);
    const QString kopl = QStringLiteral(" KOPL");
    for (int i = 0; i < rows.size(); ++i) {
        const QDate date = c.v(i, "preceptdate").toDate();
        const double debit = R2(c.v(i, "debit").toDouble()), credit = R2(c.v(i, "credit").toDouble());
        const QString description = c.v(i, "description").toString();
        // Earlier postings only feed the opening balance and leave the joining state untouched.
        if (date < s0) {
            balance = R2(balance + debit - credit);
            continue;
        }
        if (!opened) {
            opened = true;
            // A card starting on 1 January of the end date's year, or before it, begins directly
            // with its postings. The balance gathered so far still counts in the running balance.
            if (s0 > yearStart)
                out.append(Opening(balance, s0, CardPartner(c, i)));
        }
        // Folds consecutive postings of one day into a single row when both descriptions contain
        // the marker. Debits of 100 and 50 become one row of 150. A posting without the marker
        // between them ends the run.
        if (O.JoinSameDay && date == lastDate && description.contains(kopl) && previousKOPL && !out.isEmpty()) {
            TCardRow &l = out.last();
            // Only the description, amounts and balance change; the issue and due dates and the
            // partner stay those of the first posting in the run.
            l.desc = QString::fromUtf8(DOC_CHARGE_CAPTION) + QLatin1Char(' ') + date.toString(QStringLiteral("MM.yyyy"));
            l.debit = R2(l.debit + debit);
            l.credit = R2(l.credit + credit);
            balance = R2(balance + debit - credit);
            l.balance = balance;
        } else {
            lastDate = date;
            TCardRow r;
            // The id is looked up only when it refers to the document table; otherwise the end
            // iterator selects the fallback.
            const auto doc = c.v(i, "foreigntable").toString() == QLatin1String("document")
                                 ? docs.find(c.v(i, "foreignid").toInt())
                                 : docs.end();
            if (doc != docs.end()) {
                r.desc = doc->description;
                r.issue = doc->issue;
                r.valute = doc->valute;
            } else {
                // Without a document, the posting's own text and date stand in for the missing
                // description, issue date and due date.
                r.desc = CutAutoCreated(description);
                r.issue = r.valute = date;
            }
            r.date = date;
            r.debit = debit;
            r.credit = credit;
            balance = R2(balance + debit - credit);
            r.balance = balance;
            r.partner = CardPartner(c, i);
            out.append(r);
        }
        // Set for joined rows too, so a run can go on beyond two postings.
        previousKOPL = description.contains(kopl);
    }
    // With postings only before the start date, the opening row is written even for a card
    // starting on 1 January.
    if (!opened && !rows.isEmpty())
        out.append(Opening(balance, s0, CardPartner(c, rows.size() - 1)));
    WriteCard(*PartnerCardCDS, out);
}

// Lists the open postings of one account. The partner's total on the opposite side is spread over
// the postings in row order, as in SummaryRows, and the list is then written twice: first for the
// totals, then with the earlier items folded.
void TDebtLists::LoadContoBillCDS(const TDebtListOptions &O)
{
    TLoadGuard clear(*BillCDS);
    const QString code = O.ContoCode;
    // Accounts whose code starts with 3 or 4 are read as credits settled by debits; other accounts
    // as debits settled by credits. This choice steers the sums, the last payment and the amounts
    // below.
    const bool receivable = !code.startsWith(QLatin1Char('3')) && !code.startsWith(QLatin1Char('4'));
    const int account = AccountId(m_dm, code);
    const QString kopl = QStringLiteral(" KOPL");
    m_dm.OpenContoUnpaid(account, O.StartDate, O.EndDate, O.Filter);
    const pel::SqlRows &rows = m_dm.UnpaidZQ;
    TCols c(rows);
    const QHash<int, QPair<double, double>> sums = m_dm.SummaryContoByPartner(account, O.StartDate, O.PaymentEndDate);
    const QHash<int, QString> charges = m_dm.ChargeDescriptions();
    const QHash<int, TDocInfo> docs = ContoDocuments(m_dm, rows, charges);
    // Each partner's last payment on the account, in one grouped statement.
    QHash<int, QDate> lastPay;
    // A payment is an entry on the side opposite to the claim, so the column name is chosen by the
    // kind of account. It comes from two fixed words, while the values are bound as parameters.
    for (const pel::SqlRow &r : m_dm.connection().select(
             QStringLiteral("SELECT pi.foreignid, MAX(p.preceptdate) FROM precept AS p INNER JOIN preceptitem AS pi "
                            "ON pi.preceptid = p.preceptid WHERE pi.accountnewid = :account AND p.preceptdate >= :start "
                            "AND p.preceptdate <= :end AND p.status = 'p' AND pi.%1 <> 0 GROUP BY pi.foreignid")
                 .arg(receivable ? QStringLiteral("credit") : QStringLiteral("debit")),
             {{QStringLiteral("account"), account},
              {QStringLiteral("start"), O.StartDate},
              {QStringLiteral("end"), O.PaymentEndDate}}))
        lastPay.insert(r[0].toInt(), r[1].toDate());
    const QDate valuteEnd = Date(O.ValuteEndDate), payEnd = Date(O.PaymentEndDate), end = Date(O.EndDate);
    QList<TBillRow> out;
    QVariant partner;
    bool first = true, started = false, previousKOPL = false;
    double sumDebit = 0, sumCredit = 0, runDebit = 0, runCredit = 0, value = 0, paid = 0;
    QDate lastDate = QDate::currentDate().addYears(1);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant pid = c.v(i, "partnerid");
        // The opposite side's total is fetched once per partner and the running sums start again,
        // so one partner's payments cannot cover another's postings.
        if (first || pid != partner) {
            first = false;
            partner = pid;
            const auto s = sums.value(pid.toInt());
            sumDebit = s.first;
            sumCredit = s.second;
            runDebit = runCredit = value = paid = 0;
            started = false;
        }
        const double credit = R2(c.v(i, "credit").toDouble()), debit = R2(c.v(i, "debit").toDouble());
        runCredit = R2(runCredit + credit);
        runDebit = R2(runDebit + debit);
        if (receivable) {
            // Nothing is listed for a partner whose credits reach its debits in total, even if
            // single postings look open.
            if (sumCredit < sumDebit && std::fabs(debit) > 0 &&
                (std::fabs(R2(O.Offset + sumCredit)) < std::fabs(runDebit) || started)) {
                // Debits of 80 and 60 with credits of 100: the first is covered, the second gives
                // 60 - (140 - 100) = 20 paid and 40 open, the same as 140 - 100.
                paid = value != 0 ? 0 : R2(debit - (runDebit - sumCredit));
                value = debit;
                started = true;
            }
        } else if (sumCredit > sumDebit && std::fabs(credit) > 0 &&
                   (std::fabs(R2(O.Offset + sumDebit)) < std::fabs(runCredit) || started)) {
            // The same split with the sides exchanged: credits are the claims and the debit total
            // pays them.
            paid = value != 0 ? 0 : R2(credit - (runCredit - sumDebit));
            value = credit;
            started = true;
        }
        // Drops covered postings and those of the opposite side, for which value still holds the
        // previous claim. The joining state is not touched, so such a posting does not break a run
        // of joined rows.
        if (R2(value) == 0 || R2(receivable ? debit : credit) == 0)
            continue;
        const QDate date = c.v(i, "preceptdate").toDate();
        const QString description = c.v(i, "description").toString();
        if (O.JoinSameDay && date == lastDate && description.contains(kopl) && previousKOPL && !out.isEmpty()) {
            TBillRow &l = out.last();
            l.DocumentDescription = QString::fromUtf8(DOC_CHARGE_CAPTION) + QLatin1Char(' ') +
                                    date.toString(QStringLiteral("MM.yyyy"));
            // Value and payments are summed separately and the remainder is derived from them: 40
            // paid 10 and 30 paid 0 become 70 paid 10, leaving 60.
            l.DocumentValue = R2(l.DocumentValue + value);
            l.Paid = R2(l.Paid + paid);
            l.Rest = R2(l.DocumentValue - l.Paid);
            previousKOPL = true;
            continue;
        }
        lastDate = date;
        TBillRow r;
        r.DocumentID = -1;
        const bool namesDocument = c.v(i, "foreigntable").toString() == QLatin1String("document");
        const auto doc = namesDocument ? docs.find(c.v(i, "foreignid").toInt()) : docs.end();
        if (doc != docs.end()) {
            r.DocumentDescription = doc->description.left(43);
            r.ValuteDate = doc->valute;
            r.PartnerPaymentCode = doc->number;
        } else {
            r.DocumentDescription = CutAutoCreated(description).left(43);
            r.ValuteDate = date;
            // The posting refers to a document that was not found, so the start of its description
            // replaces the document number, cut to the column's 30 characters.
            if (namesDocument)
                r.PartnerPaymentCode = description.left(30);
        }
        // Positive when the due date lies before the cut-off, negative when it is still ahead, and
        // 0 when either date is missing.
        r.DaysOutValute = r.ValuteDate.isValid() && valuteEnd.isValid() ? int(r.ValuteDate.daysTo(valuteEnd)) : 0;
        if (auto lp = lastPay.find(pid.toInt()); lp != lastPay.end() && lp->isValid()) {
            // The size is the distance to the payment end date, the sign comes from the list's end
            // date: a payment 10 days before the payment end date gives 10 if the end date is
            // later than that payment and -10 otherwise. Without a payment the field stays null.
            const int days = int(std::abs(lp->daysTo(payEnd)));
            r.DaysOutPayment = end > *lp ? days : -days;
        }
        r.Partner = c.v(i, "Partner").toString();
        r.PartnerAddress = c.v(i, "partneraddress").toString();
        r.PartnerZip = c.v(i, "partnerzip").toString();
        r.PartnerCity = c.v(i, "partnercity").toString();
        r.PartnerCode = c.v(i, "partnercode").toString();
        r.PartnerNumber = c.v(i, "partnernumber").toString();
        r.PartnerPhone = c.v(i, "partnerphone").toString();
        r.PartnerID = pid;
        r.PartnerLimit = c.v(i, "partnerlimit").toDouble();
        r.ResponsiblePerson = c.v(i, "responsibleperson").toString();
        r.DocumentDate = date;
        r.DocumentCurrency = QStringLiteral("RSD");
        r.DocumentValue = value;
        r.Paid = paid;
        r.Rest = R2(value - paid);
        r.DocumentComment = description;
        out.append(r);
        previousKOPL = description.contains(kopl);
    }
    // Totals first, then the items before the start date fold into one opening row per partner.
    TDebtListOptions o = O;
    WriteBillRows(o, out, true);
    // Read back from BillRows because the call may have replaced the postings with totals. Totals
    // carry the end date, so with an end date not before the start date they pass the folding
    // unchanged.
    QList<TBillRow> rowsOut = BillRows;
    const QDate s = Date(O.StartDate);
    QList<TBillRow> folded;
    for (const TBillRow &r : rowsOut) {
        if (r.DocumentDate.isValid() && r.DocumentDate < s) {
            // Adds to the opening row only while the partner stays the same and that row is the
            // last one, so a partner's earlier items must stand together ahead of its later ones.
            if (!folded.isEmpty() && folded.last().PartnerID == r.PartnerID &&
                folded.last().DocumentDescription == QLatin1String("Početno stanje")) {
                TBillRow &l = folded.last();
                l.DocumentValue = R2(l.DocumentValue + r.DocumentValue);
                l.Paid = R2(l.Paid + r.Paid);
                l.Rest = R2(l.DocumentValue - l.Paid);
                continue;
            }
            // The opening row starts as a copy of the first early item, so fields not set here,
            // such as the due date and comment, remain that item's.
            TBillRow f = r;
            f.DocumentDate = s;
            f.DocumentDescription = QStringLiteral("Početno stanje");
            f.Rest = R2(f.DocumentValue - f.Paid);
            folded.append(f);
        } else
            folded.append(r);
    }
    o.OnlyTotals = false;
    // Replaces the first result in both the table and BillRows with the folded rows.
    WriteBillRows(o, folded, false);
}

// Proposes a set-off for one partner: open credit documents on the left, open debit documents on
// the right, the larger side trimmed from the bottom until both add up to the same amount.
void TDebtLists::LoadPartnerCompensationCDS(const TDebtListOptions &O)
{
    TLoadGuard guard(*PartnerCompensationCDS);
    // A fresh filter carries over only the partner and the active flag, so other conditions set in
    // the options do not narrow the documents.
    TPartnerFilter f;
    f.PartnerID = O.Filter.PartnerID;
    f.ActiveOnly = O.Filter.ActiveOnly;
    m_dm.OpenUnpaid(O.StartDate, O.EndDate, O.ValuteEndDate, O.WithinTerm, f, QString());
    const QHash<int, QString> charges = m_dm.ChargeDescriptions();
    const QHash<int, TAdvancePayments> advances = m_dm.AdvancePaymentsByDocument();
    TDocReader doc(m_dm.UnpaidZQ, charges);
    struct Claim {
        QVariant id;
        QString desc;
        QDate date;
        double value = 0, paid = 0, rest = 0;
        // Tells an empty half of a row from a claim, since the amounts alone could be 0 in both
        // cases.
        bool set = false;
    };
    // The two claims share a row only by position: the first open credit stands beside the first
    // open debit, with no link between the documents.
    struct Row {
        Claim side[2];
        QVariantList partner;
    };
    QList<Row> rows;
    double total[2] = {0, 0};
    const QString addin1 = QStringLiteral(" - ostatak"), addin2 = QStringLiteral(" - deo");
    // Both passes walk the same documents. The row counter restarts for the debit side, so its
    // claims fill the right halves of existing rows before new rows are added.
    for (int side = 0; side < 2; ++side) {
        int next = 0;
        for (int i = 0; i < doc.rows.size(); ++i) {
            const bool left = side == 0;
            double value = doc.num(i, left ? "credit" : "debit");
            double paid = doc.num(i, left ? "bankcredit" : "bankdebit");
            if (auto a = advances.find(doc.id(i)); a != advances.end())
                paid = R2(paid + (left ? a->BankCredit : a->BankDebit));
            // A document that relates to another gets the value 0 and so fails the open test that
            // follows; amounts are taken in through the document it is linked with instead.
            if (doc.related(i) >= 1)
                value = 0;
            else if (const int o = doc.Linked(i); o >= 0) {
                // A linked charge that reduces the supply is subtracted from its opposite column,
                // another one is added from the same column. On the credit side, 100 with a charge
                // of 20 becomes 80 or 120. Payments are added in both cases.
                if (doc.ChargeReducesSupply(i, o))
                    value = R2(value - doc.num(o, left ? "debit" : "credit"));
                else
                    value = R2(value + doc.num(o, left ? "credit" : "debit"));
                paid = R2(paid + doc.num(o, left ? "bankcredit" : "bankdebit"));
            }
            if (!(std::fabs(R2(O.Offset + paid)) < std::fabs(value)))
                continue;
            if (R2(value - paid) == 0)
                continue;
            Claim cl;
            cl.id = doc.id(i);
            cl.desc = doc.Description(i);
            // The suffix tells the reader that the document is already partly paid and only its
            // remainder is offered.
            if (R2(paid) > 0)
                cl.desc += addin1;
            cl.date = doc.c.v(i, "documentdate").toDate();
            cl.value = value;
            cl.paid = paid;
            cl.rest = R2(value - paid);
            cl.set = true;
            total[side] = R2(total[side] + cl.rest);
            // A new row takes its partner data from the current document, so rows added in the
            // debit pass have them as well.
            if (next >= rows.size()) {
                Row r;
                r.partner = {doc.c.v(i, "Partner"), doc.c.v(i, "partneraddress"), doc.c.v(i, "partnerzip"),
                             doc.c.v(i, "partnercity"), doc.c.v(i, "partnercode"), doc.c.v(i, "partnernumber")};
                rows.append(r);
            }
            rows[next++].side[side] = cl;
        }
    }
    // Trims the larger side by the difference. Left remainders 100, 60 and 50 against 130 on the
    // right differ by 80: the 50 is dropped, leaving 30 to cut, and the 60 becomes 30, so the left
    // is 130 too.
    double diff = std::fabs(R2(total[0] - total[1]));
    while (diff != 0) {
        // The totals are not updated during trimming, so the same side is chosen on every turn;
        // diff alone tracks the progress.
        const int side = total[0] >= total[1] ? 0 : 1;
        int at = -1;
        // Searching from the bottom sacrifices the last claims and keeps the first ones whole.
        // Empty halves and zero remainders are passed over.
        for (int k = rows.size() - 1; k >= 0; --k)
            if (rows[k].side[side].set && rows[k].side[side].rest != 0) {
                at = k;
                break;
            }
        if (at < 0)
            break;
        Claim &cl = rows[at].side[side];
        // The claim is larger than what must go, so it is reduced, marked as a part, and the
        // trimming ends. Its value and paid amounts stay those of the document.
        if (cl.rest > diff) {
            cl.rest = R2(cl.rest - diff);
            cl.desc += addin2;
            diff = 0;
        } else {
            diff = R2(diff - cl.rest);
            const Claim &other = rows[at].side[1 - side];
            // The opposite claim must survive, so only this half is emptied. The whole row goes
            // when there is nothing open on the other side; cl and other point into the list and
            // must not be used after that.
            if (other.set && other.rest != 0)
                cl = Claim();
            else
                rows.removeAt(at);
        }
    }
    // An emptied or unfilled half is written as nulls, not as zeros and invalid dates.
    const auto opt = [](const Claim &c, const QVariant &v) { return c.set ? v : QVariant(); };
    for (const Row &r : rows) {
        const Claim &a = r.side[0], &b = r.side[1];
        PartnerCompensationCDS->appendRecord(
            {opt(a, a.id), opt(a, a.desc.left(43)), opt(a, a.date), opt(a, a.value), opt(a, a.paid), opt(a, a.rest),
             r.partner.value(0), r.partner.value(1), r.partner.value(2), r.partner.value(3), r.partner.value(4),
             r.partner.value(5), opt(b, b.id), opt(b, b.desc.left(60)), opt(b, b.date), opt(b, b.value),
             opt(b, b.paid), opt(b, b.rest)});
    }
}

// Sums both sides per partner and keeps partners who have something overdue on each side to set
// off. The credit pass must run first, because the debit pass reuses the rows and payments it
// opened.
void TDebtLists::LoadPartnersSummaryCDS(const TDebtListOptions &O)
{
    TLoadGuard guard(*PartnersSummaryCDS);
    struct Sum {
        QVariant id;
        QString name;
        // Indexes 0 to 3 hold the credit side's value, paid, remainder and overdue remainder; 4 to
        // 7 hold the same for the debit side.
        double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    };
    // Grouped by partner id: two partners of one name stay apart.
    QList<Sum> sums;
    // Maps a partner id to its position in sums. A position stays valid while the list grows,
    // which a pointer to an element would not.
    QHash<int, int> index;
    const QDate valuteEnd = Date(O.ValuteEndDate);
    // Both passes walk the rows of one summary statement; BillCDS keeps the payables.
    const QList<TBillRow> sides[2] = {SummaryRows(O, dkSumCredit, false), SummaryRows(O, dkSumDebit, false, false)};
    {
        TLoadGuard clear(*BillCDS);
        WriteBillRows(O, sides[1], false);
    }
    for (int side = 0; side < 2; ++side) {
        for (const TBillRow &r : sides[side]) {
            const int id = r.PartnerID.toInt();
            auto it = index.find(id);
            if (it == index.end()) {
                it = index.insert(id, sums.size());
                sums.append(Sum{r.PartnerID, r.Partner});
            }
            Sum &s = sums[*it];
            // Shifts to the side's own four sums, so the same additions serve both passes.
            double *v = s.v + side * 4;
            v[0] = R2(v[0] + r.DocumentValue);
            v[1] = R2(v[1] + r.Paid);
            v[2] = R2(v[2] + r.Rest);
            // Only documents due before the cut-off count as overdue; one due on that very day
            // does not.
            if (valuteEnd > r.ValuteDate)
                v[3] = R2(v[3] + r.Rest);
        }
    }
    for (const Sum &s : sums) {
        const double *v = s.v;
        // Only overdue amounts can be set off, up to the smaller side. With 300 open and 200
        // overdue on the credit side against 150 and 120 on the debit side, 120 is set off,
        // leaving net amounts of 180 and 80.
        const double compensation = std::min(v[3], v[7]);
        // Nothing overdue on the smaller side means nothing to set off, so the partner is left
        // out. A negative result passes this test and is written with the net amounts not reduced.
        if (!(compensation > 0) && compensation == 0)
            continue;
        if (R2(compensation) == 0)
            continue;
        const double net = compensation > 0 ? R2(v[2] - compensation) : v[2];
        const double netDelay = compensation > 0 ? R2(v[3] - compensation) : v[3];
        PartnersSummaryCDS->appendRecord({s.id, s.name, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                          R2(v[2] - v[6]), R2(v[3] - v[7]), compensation, net, netDelay});
    }
}

} // namespace debtwizard
