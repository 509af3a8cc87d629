/*
 * Builds the SQL for the statement and item lists, and runs the queries that number, check,
 * reverse and link bank statement items. The list and search functions only return SQL text for a
 * caller to run. ItemSearchWhere and ItemSearchOrder make the parts that ItemSearchPageSQL
 * assembles, and both rely on the table aliases of the shared joins. Account look-ups by normal
 * form go through AccountNormalForm, whose result has to agree with the stored accountnorm column.
 */
#include "BankServices.h"

#include <cmath>

#include <QHash>
#include <QStringList>

#include "core/BetterRoundUnit.h"
#include "core/PelConstUtils.h"
#include "platform/Connection.h"

namespace bank {

// The trailing space lets StatementListSQL append its WHERE directly. The LEFT JOIN keeps a
// statement in the list even when its account row is not found.
const char STATEMENT_SELECT[] = "SELECT bs.*, CONCAT(ba.account,'') AS BankAccount FROM bankstatement AS bs LEFT JOIN "
                                "bankaccount AS ba ON bs.bankaccountid = ba.bankaccountid ";
// The item's own columns by name: the table also has a partnername column (written empty by the
// open-items split), which under bsi.* would hide the partner's name the lists show.
#define BANK_ITEM_COLUMNS                                                                                              \
    "bsi.bankstatementitemid, bsi.credit, bsi.debit, bsi.description, bsi.model, bsi.partnerid, bsi.bankaccountid, "   \
    "bsi.documentid, bsi.bankstatementid, bsi.casherrandnumber, bsi.checknumber, bsi.checkdate, bsi.checkbankaccount, " \
    "bsi.checktype"
// Ends in an open WHERE, so it is not valid SQL until the caller appends a condition.
const char STATEMENT_ITEM_SELECT[] =
    "SELECT " BANK_ITEM_COLUMNS ", CONCAT(p.name,'') AS partnername, CONCAT(p.code,'') AS partnercode, CONCAT(ba.account,'') AS "
    "account, CONCAT(d.documenttype,' - ',d.number) AS documentname FROM bankstatementitem AS bsi LEFT JOIN partner AS "
    "p ON p.partnerid = bsi.partnerid LEFT JOIN document AS d ON d.documentid = bsi.documentid  LEFT JOIN bankaccount "
    "AS ba ON ba.bankaccountid = bsi.bankaccountid WHERE ";
// Stops after FROM on purpose: ITEM_SEARCH_SELECT continues with the item table, ItemSearchPageSQL
// with the subquery of picked ids. Both thus return the same columns.
#define BANK_ITEM_SEARCH_LIST                                                                                          \
    "SELECT " BANK_ITEM_COLUMNS ",p.name AS partnername,CONCAT(d.documenttype,'-',d.number) AS documentname, "        \
    "bs.statementdate, "                                                                                               \
    "bs.number, CONCAT(ba.account,'') AS BankAccount FROM "
// Whatever stands before these joins must define the alias bsi. Two aliases read the same
// bankaccount table: ba is the account the statement belongs to, pba the account named on the item
// itself.
#define BANK_ITEM_SEARCH_JOINS                                                                                         \
    " LEFT JOIN bankstatement AS bs ON bsi.bankstatementid = bs.bankstatementid LEFT JOIN bankaccount AS ba ON "       \
    "bs.bankaccountid = ba.bankaccountid LEFT JOIN document AS d ON bsi.documentid = d.documentid LEFT JOIN partner "  \
    "AS p ON bsi.partnerid = p.partnerid LEFT JOIN bankaccount AS pba ON bsi.bankaccountid = pba.bankaccountid"
const char ITEM_SEARCH_SELECT[] = BANK_ITEM_SEARCH_LIST "bankstatementitem AS bsi" BANK_ITEM_SEARCH_JOINS;
// Newest statements first; the item id settles the order of items that share a date.
const char ITEM_SEARCH_ORDER[] = "bs.statementdate DESC, bsi.bankstatementitemid";
// A bankaccount row without a partner is one of our own accounts. The LEFT JOINs keep accounts
// that have no statements yet; for those SUM has nothing to add and the balance comes back as
// NULL, not 0.
const char OWN_ACCOUNT_BALANCE_SELECT[] =
    "SELECT ba.*, SUM(bsi.credit - bsi.debit) AS balance, SUM(bsi.credit - bsi.debit) AS available FROM bankaccount "
    "AS ba LEFT JOIN bankstatement AS bs ON bs.bankaccountid = ba.bankaccountid LEFT JOIN bankstatementitem AS bsi ON "
    "bsi.bankstatementid = bs.bankstatementid WHERE ba.partnerid IS NULL GROUP BY ba.bankaccountid";
// Gives the same column names as OWN_ACCOUNT_BALANCE_SELECT but skips the joins and sums, with
// zeros in place of the balances.
const char OWN_ACCOUNT_PLAIN_SELECT[] =
    "SELECT *, 0.0 AS balance, 0.0 AS available FROM bankaccount WHERE partnerid IS NULL";

// Brings the short and the full spelling of an account to one text. Non-digits are dropped; from
// 18 digits up, the first three are kept and the zeros that pad the rest are removed. So
// "111-0000000004567-89" becomes "111" plus "456789", and the short "111-4567-89" gives the same
// "111456789". Text without digits gives an empty string.
QString AccountNormalForm(const QString &Account)
{
    QString digits;
    for (QChar c : Account)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.size() < 18)
        return digits;
    QString rest = digits.mid(3);
    int lead = 0;
    // Stops before the last digit, so a rest made only of zeros still leaves one "0".
    while (lead < rest.size() - 1 && rest.at(lead) == QLatin1Char('0'))
        ++lead;
    return digits.left(3) + rest.mid(lead);
}

// Accepts a comma or a point as the decimal sign, so "20,5" gives 20.5, and allows 0 and 100
// themselves. Rate is written only on success; after false it still holds the caller's old value.
bool ParseVATRate(const QString &Text, double &Rate)
{
    QString t = Text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The isfinite test is needed for NaN: both range comparisons are false for it, so it would
    // otherwise pass as a valid rate.
    if (!ok || !std::isfinite(v) || v < 0 || v > 100)
        return false;
    Rate = v;
    return true;
}

// Takes out the tax already contained in a gross amount: 120 at 20 percent gives 120 - 120 / 1.2 =
// 20. Rate is a percentage, not a fraction; the 0 to 100 that ParseVATRate lets through keeps the
// divisor between 1 and 2.
double VATFromGross(double Gross, double Rate)
{
    return BetterRoundTo(Gross - Gross / (1 + Rate / 100), -2);
}

// Compares whole cents, because sums of doubles drift: 0.1 + 0.2 is not equal to 0.3 as a double,
// but both round to 30 cents here.
bool SameToTheCent(double A, double B)
{
    return std::llround(A * 100) == std::llround(B * 100);
}

namespace {

QString lit(pel::Connection &c, const QString &v)
{
    return c.sqlLiteral(v);
}

QString join(const QStringList &conditions)
{
    return conditions.isEmpty() ? QString() : QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

// Each filled search field adds one condition and empty ones add none, so an empty search lists
// all statements. Both date limits are inclusive. The result carries no ORDER BY.
QString StatementListSQL(pel::Connection &c, const StatementSearch &s, const QString &DefAccount)
{
    QStringList w;
    if (!s.TypeCaption.isEmpty())
        w << QStringLiteral("bs.statementtype = ") + lit(c, GetBankName(s.TypeCaption));
    if (!s.DateFrom.isEmpty())
        w << QStringLiteral("bs.statementdate >= ") + lit(c, s.DateFrom);
    if (!s.DateTo.isEmpty())
        w << QStringLiteral("bs.statementdate <= ") + lit(c, s.DateTo);
    if (!s.Number.isEmpty())
        w << QStringLiteral("bs.number = ") + lit(c, s.Number);
    if (!s.Currency.isEmpty())
        w << QStringLiteral("bs.currency = ") + lit(c, s.Currency);
    // A given DefAccount takes precedence: the account typed in the search is then ignored, not
    // combined with it.
    if (!DefAccount.isEmpty())
        w << QStringLiteral("ba.account = ") + lit(c, DefAccount);
    else if (!s.BankAccount.isEmpty())
        w << QStringLiteral("ba.account = ") + lit(c, s.BankAccount);
    return QString::fromUtf8(STATEMENT_SELECT) + join(w);
}

// The whole search without sorting or limit; ItemSearchPageSQL builds the paged form from the same
// conditions.
QString ItemSearchSQL(pel::Connection &c, const ItemSearch &s, const QString &DefAccount)
{
    return QString::fromUtf8(ITEM_SEARCH_SELECT) + ItemSearchWhere(c, s, DefAccount);
}

QString ItemSearchWhere(pel::Connection &c, const ItemSearch &s, const QString &DefAccount)
{
    QStringList w;
    if (!s.DateFrom.isEmpty())
        w << QStringLiteral("bs.statementdate >= ") + lit(c, s.DateFrom);
    if (!s.DateTo.isEmpty())
        w << QStringLiteral("bs.statementdate <= ") + lit(c, s.DateTo);
    if (!DefAccount.isEmpty())
        w << QStringLiteral("ba.account = ") + lit(c, DefAccount);
    else if (!s.BankAccount.isEmpty())
        w << QStringLiteral("ba.account = ") + lit(c, s.BankAccount);
    // The percent sign goes only at the end, so the name has to begin with the typed text. The
    // partner account, description and model below are matched the same way.
    if (!s.Partner.isEmpty())
        w << QStringLiteral("p.name LIKE ") + lit(c, s.Partner + QLatin1Char('%'));
    if (!s.PartnerBankAccount.isEmpty())
        w << QStringLiteral("pba.account LIKE ") + lit(c, s.PartnerBankAccount + QLatin1Char('%'));
    // Takes the form in which the list shows a document, type and number joined by a dash. Only
    // the first dash splits, so "R-1-2" means type R and number "1-2". "R-" filters by type alone
    // and "-15" by number alone; text without a dash adds no condition.
    const int dash = s.Document.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QString type = s.Document.left(dash);
        const QString number = s.Document.mid(dash + 1);
        if (!type.isEmpty())
            w << QStringLiteral("d.documenttype = ") + lit(c, type);
        if (!number.isEmpty())
            w << QStringLiteral("d.number = ") + lit(c, number);
    }
    if (!s.Description.isEmpty())
        w << QStringLiteral("bsi.description LIKE ") + lit(c, s.Description + QLatin1Char('%'));
    if (!s.Model.isEmpty())
        w << QStringLiteral("bsi.model LIKE ") + lit(c, s.Model + QLatin1Char('%'));
    // The leading space is needed because the SQL before it, ITEM_SEARCH_SELECT or the joins in
    // ItemSearchPageSQL, ends without one.
    return w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
}

// Where and OrderBy are inserted as raw SQL, so they have to come ready made, as ItemSearchWhere
// and ItemSearchOrder return them. Limit 50 with Offset 100 reads rows 101 to 150 of the sorted
// result.
QString ItemSearchPageSQL(const QString &Where, const QString &OrderBy, int Limit, qint64 Offset)
{
    // The page's ids are picked over the narrow join (the sort carries ids, not whole rows);
    // only those rows are then read in full, in the same order.
    QString pick = QStringLiteral("SELECT bsi.bankstatementitemid AS pickid FROM bankstatementitem AS bsi")
                   + QLatin1String(BANK_ITEM_SEARCH_JOINS) + Where + QStringLiteral(" ORDER BY ") + OrderBy
                   + QStringLiteral(" LIMIT ") + QString::number(Limit);
    if (Offset > 0)
        pick += QStringLiteral(" OFFSET ") + QString::number(Offset);
    // The joins and the ORDER BY appear a second time because the order of a subquery does not
    // carry over to the outer query, and OrderBy names columns of the joined tables, which must be
    // known at both levels.
    return QLatin1String(BANK_ITEM_SEARCH_LIST) + QStringLiteral("(") + pick
           + QStringLiteral(") AS pick JOIN bankstatementitem AS bsi ON bsi.bankstatementitemid = pick.pickid")
           + QLatin1String(BANK_ITEM_SEARCH_JOINS) + QStringLiteral(" ORDER BY ") + OrderBy;
}

// Turns a list column into ORDER BY keys. Field is only compared with the names in the table and
// never copied into the SQL. For an unknown or empty name the default order is used and Descending
// has no effect. "documentname" descending gives "d.documenttype DESC, d.number DESC,
// bsi.bankstatementitemid".
QString ItemSearchOrder(const QString &Field, bool Descending)
{
    static const QList<QPair<QString, QStringList>> columns = {
        {QStringLiteral("statementdate"), {QStringLiteral("bs.statementdate")}},
        {QStringLiteral("BankAccount"), {QStringLiteral("ba.account")}},
        {QStringLiteral("number"), {QStringLiteral("bs.number")}},
        {QStringLiteral("partnername"), {QStringLiteral("p.name")}},
        {QStringLiteral("documentname"), {QStringLiteral("d.documenttype"), QStringLiteral("d.number")}},
        {QStringLiteral("debit"), {QStringLiteral("bsi.debit")}},
        {QStringLiteral("credit"), {QStringLiteral("bsi.credit")}},
        {QStringLiteral("description"), {QStringLiteral("bsi.description")}},
        {QStringLiteral("model"), {QStringLiteral("bsi.model")}},
    };
    QStringList keys;
    for (const auto &column : columns)
        if (column.first.compare(Field, Qt::CaseInsensitive) == 0)
            for (const QString &expression : column.second)
                keys << expression + (Descending ? QStringLiteral(" DESC") : QString());
    if (keys.isEmpty())
        return QString::fromUtf8(ITEM_SEARCH_ORDER);
    // The item id last: rows of equal value keep one order from page to page.
    keys << QStringLiteral("bsi.bankstatementitemid");
    return keys.join(QStringLiteral(", "));
}

// --- numbers and balances --------------------------------------------------------------------

int TStatementNumbers::StatementNumber(int BankAccountID, int Year)
{
    // Counts the account's statements dated within the year and adds one: the first gets 1, and
    // after four the next gets 5. Ask before inserting the new statement, otherwise it is counted
    // too.
    const QVariant n = m_connection.scalar(
        QStringLiteral("SELECT COUNT(bankstatementid) AS bankstatementnumber FROM bankstatement WHERE bankaccountid = "
                       ":account AND statementdate >= :from AND statementdate <= :to"),
        {{QStringLiteral("account"), BankAccountID},
         {QStringLiteral("from"), QDate(Year, 1, 1)},
         {QStringLiteral("to"), QDate(Year, 12, 31)}});
    return n.toInt() + 1;
}

// Gives numbers to the items of one statement that have none yet; numbers already set stay as they
// are. Statements of a type other than 'B', without a date or not found are left alone, since the
// numbers run per account and year of cash books.
void TStatementNumbers::NumberCashErrands(int BankStatementID)
{
    const pel::SqlRows head = m_connection.select(
        QStringLiteral("SELECT bankaccountid, statementdate, statementtype FROM bankstatement WHERE bankstatementid = :id"),
        {{QStringLiteral("id"), BankStatementID}});
    if (head.isEmpty() || head.value(0, 2).toString() != QLatin1String("B") || head.value(0, 1).isNull())
        return;
    const int account = head.value(0, 0).toInt();
    const int year = head.value(0, 1).toDate().year();
    const pel::SqlRows items = m_connection.select(
        QStringLiteral("SELECT bankstatementitemid, credit, debit FROM bankstatementitem WHERE bankstatementid = :id "
                       "AND casherrandnumber IS NULL ORDER BY bankstatementitemid"),
        {{QStringLiteral("id"), BankStatementID}});
    int income = 0;
    int payout = 0;
    QList<pel::SqlParams> numbers;
    for (const pel::SqlRow &r : items) {
        // As typing an amount does: an order for money in, another for money out, none for
        // an item without an amount.
        const bool in = r[1].toDouble() > 0;
        if (!in && r[2].toDouble() <= 0)
            continue;
        // Zero means that the series has not been read yet. The database is asked once per
        // direction and the count then goes on in memory, because the updates run only after the
        // loop and a second MAX would return the same number. With 7 as the highest income number,
        // two receipts get 8 and 9 while payouts follow their own series.
        int &next = in ? income : payout;
        if (next == 0)
            next = CashErrandNumber(account, year, in);
        numbers << pel::SqlParams{{QStringLiteral("number"), next++}, {QStringLiteral("id"), r[0]}};
    }
    if (!numbers.isEmpty())
        m_connection.execMany(
            QStringLiteral("UPDATE bankstatementitem SET casherrandnumber = :number WHERE bankstatementitemid = :id"),
            numbers);
}

// Receipts and payouts have separate series in each account and year, told apart by whether the
// item has a credit amount. MAX over no rows is NULL, so a new series starts at 1.
int TStatementNumbers::CashErrandNumber(int BankAccountID, int Year, bool Income)
{
    const QString kind = Income ? QStringLiteral("AND bsi.credit != 0") : QStringLiteral("AND bsi.credit = 0");
    const QVariant n = m_connection.scalar(
        QStringLiteral("SELECT MAX(bsi.casherrandnumber) AS maxcasherrandnumber FROM bankstatementitem AS bsi INNER "
                       "JOIN bankstatement AS bs ON bs.bankstatementid = bsi.bankstatementid WHERE bs.bankaccountid = "
                       ":account AND bs.statementdate >= :from AND bs.statementdate <= :to AND bs.statementtype = 'B' ")
            + kind,
        {{QStringLiteral("account"), BankAccountID},
         {QStringLiteral("from"), QDate(Year, 1, 1)},
         {QStringLiteral("to"), QDate(Year, 12, 31)}});
    return n.isNull() ? 1 : n.toInt() + 1;
}

// Sums the account's items from statements dated strictly before Date; those of the day itself are
// left out. Earlier credits of 500 and debits of 120 give 380. With nothing earlier the sum is
// NULL and becomes 0.
double TStatementNumbers::PrevBalance(int BankAccountID, const QDate &Date)
{
    const QVariant v = m_connection.scalar(
        QStringLiteral("SELECT SUM(bsi.credit - bsi.debit) AS totalbalance FROM bankstatement AS bs LEFT JOIN "
                       "bankstatementitem AS bsi ON bsi.bankstatementid = bs.bankstatementid WHERE bs.bankaccountid = "
                       ":account AND bs.statementdate < :date"),
        {{QStringLiteral("account"), BankAccountID}, {QStringLiteral("date"), Date}});
    return v.isNull() ? 0.0 : v.toDouble();
}

// --- checks ----------------------------------------------------------------------------------

bool TStatementChecks::NoFinancialPrecept(int BankStatementID)
{
    // True means that no precept is linked. Precepts can refer to rows of several tables, so
    // foreignid counts only together with the table name.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT preceptid FROM precept WHERE foreigntable = 'bankstatement' AND foreignid = :id"),
        {{QStringLiteral("id"), BankStatementID}});
    return rows.isEmpty() || rows.value(0, 0).isNull();
}

bool TStatementChecks::PreceptExist(int BankAccountID)
{
    // Here foreignid holds a bank account id only when the booked account is of type
    // 'bankaccount'; without that condition, ids of other kinds would match by chance.
    return !m_connection
                .select(QStringLiteral("SELECT pi.preceptitemid FROM preceptitem AS pi LEFT JOIN accountnew AS an ON "
                                       "pi.accountnewid = an.accountnewid WHERE an.type = 'bankaccount' AND "
                                       "pi.foreignid = :id LIMIT 1"),
                        {{QStringLiteral("id"), BankAccountID}})
                .isEmpty();
}

// True only when the document is of type 'A' and some item is linked to it; a payment on a
// document of another type gives false. One row is enough, as all rows found belong to the same
// document and carry the same type.
bool TStatementChecks::AdvancePaymentExists(int DocumentID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT bsi.bankstatementitemid,d.documenttype FROM bankstatementitem AS bsi LEFT JOIN document "
                       "AS d ON d.documentid = bsi.documentid WHERE d.documentid = :id LIMIT 1"),
        {{QStringLiteral("id"), DocumentID}});
    return !rows.isEmpty() && rows.value(0, 1).toString() == QLatin1String("A");
}

bool TStatementChecks::VATItemExists(int BankStatementItemID)
{
    return !m_connection
                .select(QStringLiteral("SELECT vatitemid FROM vatitem WHERE bankstatementitemid = :id LIMIT 1"),
                        {{QStringLiteral("id"), BankStatementItemID}})
                .isEmpty();
}

void TStatementChecks::InverseBankStatement(int BankStatementID)
{
    // Which items paid out is decided before either update runs, so the second update does not
    // swap back what the first one swapped.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT bankstatementitemid FROM bankstatementitem WHERE bankstatementid = :id AND debit != 0"),
        {{QStringLiteral("id"), BankStatementID}});
    // The 0 keeps the list from being empty, as "IN ()" is a syntax error in MySQL; it also makes
    // the second update cover the whole statement when nothing was paid out.
    QStringList ids{QStringLiteral("0")};
    for (const pel::SqlRow &r : rows)
        ids << QString::number(r[0].toLongLong());
    const QString list = ids.join(QLatin1Char(','));
    // The two updates belong together: after the first alone, former payouts and receipts would
    // all stand on the credit side.
    pel::Transaction t(m_connection);
    // Credit must be set before debit is cleared, because MySQL assigns from left to right; the
    // other way round the amount would be lost. An item with debit 50 ends with credit 50 and
    // debit 0.
    m_connection.exec(QStringLiteral("UPDATE bankstatementitem SET credit = debit, debit = 0 WHERE bankstatementid = "
                                     ":id AND bankstatementitemid IN (%1)")
                          .arg(list),
                      {{QStringLiteral("id"), BankStatementID}});
    m_connection.exec(QStringLiteral("UPDATE bankstatementitem SET debit = credit, credit = 0 WHERE bankstatementid = "
                                     ":id AND NOT(bankstatementitemid IN (%1))")
                          .arg(list),
                      {{QStringLiteral("id"), BankStatementID}});
    t.commit();
}

// --- accounts --------------------------------------------------------------------------------

QHash<QString, QList<AccountMatch>> TAccountDirectory::MatchesMany(const QStringList &Accounts)
{
    // The result is keyed by normal form, not by the text passed in, so callers look up with
    // AccountNormalForm(account). Accounts without a match have no entry.
    QHash<QString, QList<AccountMatch>> out;
    QStringList norms;
    for (const QString &account : Accounts) {
        const QString norm = AccountNormalForm(account);
        // Two spellings of one account share a normal form and are asked for once; texts without
        // digits are dropped.
        if (!norm.isEmpty() && !norms.contains(norm))
            norms << norm;
    }
    if (norms.isEmpty())
        return out;
    QStringList literals;
    for (const QString &norm : std::as_const(norms))
        literals << m_connection.sqlLiteral(norm);
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT ba.bankaccountid AS AccountID,ba.account AS Account,p.partnerid AS PartnerID,p.name AS "
                       "Partner,p.code AS PartnerCode,ba.accountnorm FROM bankaccount AS ba LEFT JOIN partner AS p ON "
                       "ba.partnerid = p.partnerid WHERE ba.accountnorm IN (%1) ORDER BY ba.bankaccountid")
            .arg(literals.join(QLatin1Char(','))));
    for (const pel::SqlRow &r : rows) {
        AccountMatch m;
        m.AccountID = r[0].toInt();
        m.Account = r[1].toString();
        // An account without a partner has NULL here, which reads as 0; that is how one of our own
        // accounts can be told from a partner's.
        m.PartnerID = r[2].toInt();
        m.Partner = r[3].toString();
        m.PartnerCode = r[4].toString();
        out[r[5].toString()] << m;
    }
    return out;
}

// Different rows may share a normal form, so all matches are returned, lowest account id first,
// and the caller decides between them. Text without digits gives an empty list without a query.
QList<AccountMatch> TAccountDirectory::Matches(const QString &Account)
{
    QList<AccountMatch> out;
    const QString norm = AccountNormalForm(Account);
    if (norm.isEmpty())
        return out;
    // accountnorm is the stored normal form (a generated, indexed column), so the look-up is one
    // indexed statement however many accounts there are.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT ba.bankaccountid AS AccountID,ba.account AS Account,p.partnerid AS PartnerID,p.name AS "
                       "Partner,p.code AS PartnerCode FROM bankaccount AS ba LEFT JOIN partner AS p ON ba.partnerid = "
                       "p.partnerid WHERE ba.accountnorm = :norm ORDER BY ba.bankaccountid"),
        {{QStringLiteral("norm"), norm}});
    for (const pel::SqlRow &r : rows) {
        AccountMatch m;
        m.AccountID = r[0].toInt();
        m.Account = r[1].toString();
        m.PartnerID = r[2].toInt();
        m.Partner = r[3].toString();
        m.PartnerCode = r[4].toString();
        out << m;
    }
    return out;
}

// Compares the account text as stored, unlike Matches: another spelling of the same account is not
// found. Returns -1 when there is no such row.
int TAccountDirectory::ByName(const QString &Account)
{
    const QVariant v = m_connection.scalar(QStringLiteral("SELECT bankaccountid FROM bankaccount WHERE account = :a"),
                                           {{QStringLiteral("a"), Account}});
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

// Both outputs are always written: on a miss PartnerID becomes -1 and Name is emptied, so no
// earlier values remain.
bool TAccountDirectory::PartnerByCode(const QString &Code, int &PartnerID, QString &Name)
{
    const pel::SqlRows rows = m_connection.select(QStringLiteral("SELECT partnerid,name FROM partner WHERE code = :c"),
                                                  {{QStringLiteral("c"), Code}});
    if (rows.isEmpty()) {
        PartnerID = -1;
        Name.clear();
        return false;
    }
    PartnerID = rows.value(0, 0).toInt();
    Name = rows.value(0, 1).toString();
    return true;
}

// --- payment links ---------------------------------------------------------------------------

void TPaymentLinks::Link(int DocumentID, int BankStatementItemID)
{
    // An item holds one document id, so this replaces any earlier link, while one document may be
    // linked from several items.
    m_connection.exec(QStringLiteral("UPDATE bankstatementitem SET documentid = :doc where bankstatementitemid = :item"),
                      {{QStringLiteral("doc"), DocumentID}, {QStringLiteral("item"), BankStatementItemID}});
}

void TPaymentLinks::Unlink(int BankStatementItemID)
{
    // NULL, not 0, marks an unlinked item; the item then no longer counts for
    // AdvancePaymentExists.
    m_connection.exec(QStringLiteral("UPDATE bankstatementitem SET documentid = NULL where bankstatementitemid = :item"),
                      {{QStringLiteral("item"), BankStatementItemID}});
}

QString TPaymentLinks::DocumentPaymentsCondition(int DocumentID)
{
    // A tail for a query that already joins document as d and bankstatement as bs and has no WHERE
    // yet, such as ITEM_SEARCH_SELECT.
    return QStringLiteral(" WHERE d.documentid = %1 ORDER BY bs.statementdate DESC").arg(DocumentID);
}

// Finds the payments of advance invoices connected to this document, not payments of the document
// itself: documentdoc leads from the advance, type 'A', to the document it relates to. The text
// starts with a join, so it too must follow a query without WHERE.
QString TPaymentLinks::AdvancePaymentsJoinAndCondition(int DocumentID)
{
    return QStringLiteral(" LEFT JOIN documentdoc AS dd ON d.documentid = dd.documentid WHERE d.documenttype = 'A' "
                          "AND dd.relateddocumentid = %1 ORDER BY bs.statementdate DESC")
        .arg(DocumentID);
}

} // namespace bank
