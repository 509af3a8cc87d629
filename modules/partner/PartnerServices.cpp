/*
 * Turns search keys into the partner list's SQL and works out barcodes, balances and open
 * reservations from stored rows. Search text that enters a statement passes through quoted or
 * prefix first, while partner ids go in as numbers or bound parameters. For a balance, the two
 * document expressions are summed by year into a TPartnerTraffic, which SplitBalance folds into
 * one debit and one credit. Reservation values come from two grouped statements matched in memory,
 * with OpenReservedQuantity deciding what is still open. No query result is kept between calls.
 */
#include "PartnerServices.h"

#include <QHash>
#include <QStringList>

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

#include "PartnerResourceStrings.h"

namespace partner {

namespace {

QString quoted(const QString &value)
{
    return QLatin1Char('\'') + AddSlashes(value) + QLatin1Char('\'');
}

// A LIKE pattern that matches the value literally at the start.
QString prefix(const QString &value)
{
    QString v = value;
    // The backslash must be doubled first; done later, it would also double the ones put before %
    // and _. For 5% the value becomes 5\%, AddSlashes then escapes that for the string literal,
    // and the closing % is added last so that it stays a wildcard.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('%'), QLatin1String("\\%"));
    v.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('\'') + AddSlashes(v) + QLatin1String("%'");
}

} // namespace

QString PartnerSelectSQL()
{
    // The statement ends without WHERE or a trailing space, so callers append a clause that starts
    // with a space and may use the aliases p, u and e. LEFT JOIN keeps partners that have no user
    // or employee; an inner join would drop them from the list.
    return QStringLiteral(
        "SELECT p.name, p.code, p.partnertype, p.number, p.city, p.phone, p.address, p.email, p.contactperson, "
        "p.description, CONCAT_WS(' ', u.firstname, u.lastname) AS responsibleperson, p.partnerid, p.active, p.zip, "
        "p.fax, p.activitydescription, p.valutedays, p.rebatepercent, p.categoryrebatepercent, p.creditlimit, "
        "p.userid, p.relatedpartnerid, p.employeeid, p.findetailchangedate, p.findetailchangeuserid, "
        "p.debtorcompanynumber, CONCAT_WS(' ', e.firstname, e.lastname) AS responsibleemployee "
        "FROM partner p LEFT JOIN user u ON u.userid = p.userid "
        "LEFT JOIN employee e ON e.employeeid = p.employeeid");
}

QString PartnerSearchSQL(const TPartnerSearch &s, const QString &DefaultType)
{
    QStringList where;
    auto like = [&](const QString &column, const QString &value) {
        if (!value.isEmpty())
            where << column + QStringLiteral(" LIKE ") + prefix(value);
    };
    auto equal = [&](const QString &column, const QString &value) {
        if (!value.isEmpty())
            where << column + QStringLiteral(" = ") + quoted(value);
    };
    like(QStringLiteral("p.name"), s.Name);
    equal(QStringLiteral("p.code"), s.Code);
    if (!DefaultType.isEmpty())
        where << QStringLiteral("p.partnertype LIKE ") + prefix(DefaultType);
    else
        like(QStringLiteral("p.partnertype"), s.Type);
    equal(QStringLiteral("p.number"), s.Number);
    like(QStringLiteral("p.zip"), s.Zip);
    like(QStringLiteral("p.city"), s.City);
    like(QStringLiteral("p.contactperson"), s.ContactPerson);
    // Only the inactive text selects inactive partners; any other filled value asks for the rest.
    // A NULL flag meets neither condition, since comparing with NULL is not true in SQL.
    if (!s.Active.isEmpty())
        where << (s.Active == QString::fromUtf8(PARTNER_INACTIVE) ? QStringLiteral("p.active = 'n'")
                                                                   : QStringLiteral("p.active <> 'n'"));
    // These test the left-joined user, so a filled name also leaves out partners with no
    // responsible user.
    like(QStringLiteral("u.firstname"), s.ResponsibleFirstName);
    like(QStringLiteral("u.lastname"), s.ResponsibleLastName);
    if (!s.PartnerID.isEmpty()) {
        // Spaces around the id are accepted, but a key of spaces alone fails to parse and throws.
        // The parsed number, not the typed text, goes into the statement, so it needs no quotes.
        bool ok = false;
        const qlonglong id = s.PartnerID.trimmed().toLongLong(&ok);
        if (!ok)
            throw pel::Error(QString::fromUtf8(PARTNER_ID_INVALID_ERR));
        where << QStringLiteral("p.partnerid = %1").arg(id);
    }
    like(QStringLiteral("p.activitydescription"), s.ActivityDescription);
    // A partner with several matching accounts is listed once.
    if (!s.BankAccount.isEmpty())
        where << QStringLiteral("EXISTS (SELECT 1 FROM bankaccount b WHERE b.partnerid = p.partnerid AND b.account LIKE %1)")
                     .arg(prefix(s.BankAccount));
    QString sql = PartnerSelectSQL();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql;
}

QString DeliveryAddressText(const QString &DeliveryCode, const QString &Address, const QString &Zip,
                            const QString &City, const QString &Region)
{
    return QStringList{DeliveryCode, Address, Zip, City, Region}.join(QLatin1Char(' '));
}

QString NewPartnerBarcode(pel::Connection &Connection)
{
    // COUNT(barcode) skips NULLs. The pattern admits 13-digit codes that start with 2, and
    // SUBSTRING takes the eleven digits after it, leaving out the check digit. MAX is NULL when no
    // code fits.
    const pel::SqlRows rows = Connection.select(QStringLiteral(
        "SELECT COUNT(barcode) AS partnercount, "
        "MAX(CASE WHEN barcode REGEXP '^2[0-9]{12}$' THEN CAST(SUBSTRING(barcode, 2, 11) AS UNSIGNED) END) AS lastnumber "
        "FROM partnerdetail"));
    qlonglong n = 1;
    if (!rows.isEmpty()) {
        // With 5 stored barcodes and 12 as the highest internal number, n goes from 6 to 13, which
        // gives 200000000013 and, with the check digit, 2000000000138. Nothing is written here, so
        // a second call before the code is stored returns the same one.
        n = rows.value(0, 0).toLongLong() + 1;
        const QVariant last = rows.value(0, 1);
        if (!last.isNull())
            n = std::max(n, last.toLongLong() + 1);
    }
    const QString code = QStringLiteral("2") + QStringLiteral("%1").arg(n, 11, 10, QLatin1Char('0'));
    return Barcode12ToEan13(code);
}

double OpenReservedQuantity(double R, double N, double A)
{
    // Rounded before comparing, so that tiny differences in summed doubles do not keep a fully
    // realised reservation open.
    R = BetterRoundTo(R, 3);
    N = BetterRoundTo(N, 3);
    A = BetterRoundTo(A, 3);
    // N decides whether the reservation is finished and A how much is left, so returns do not
    // reopen a finished one. With R 10, N 4 and A 3, 7 stay open; with N 10 and A 8 the result is
    // 0.
    if (R > 0)
        return N >= R ? 0 : BetterRoundTo(R - A, 3);
    // A negative reservation mirrors this: R -5 with N and A at -2 leaves -3, and it closes once N
    // is down to -5.
    return N > R ? BetterRoundTo(R - A, 3) : 0;
}

TPartnerBalance SplitBalance(const TPartnerTraffic &t, bool CurrentYearTraffic)
{
    TPartnerBalance b;
    // Both branches give the same difference of debit and credit. With 500 debit and 300 credit
    // from earlier years and 100 and 50 from this one, the first yields 300 and 50 (opening 200),
    // the second 600 and 350; each differs by 250.
    if (CurrentYearTraffic) {
        const double opening = t.BankDebit[0] + t.DocDebit[0] - t.DocCredit[0] - t.BankCredit[0];
        b.Debit = (opening >= 0 ? opening : 0) + t.DocDebit[1] + t.BankDebit[1];
        b.Credit = (opening < 0 ? -opening : 0) + t.DocCredit[1] + t.BankCredit[1];
    } else {
        b.Debit = t.DocDebit[0] + t.BankDebit[0] + t.DocDebit[1] + t.BankDebit[1];
        b.Credit = t.DocCredit[0] + t.BankCredit[0] + t.DocCredit[1] + t.BankCredit[1];
    }
    return b;
}

// For quantity 3, price 10 and rebate 2, the net value is 29.40 with 'P' (a percentage), 24 with
// 'I' (an amount per unit) and 28 with 'T' (an amount off the whole item).
QString DocCreditSQL()
{
    // The net value of a sales item by its rebate type; other rebate types have none.
    static const QString net = QStringLiteral(
        "CASE di.rebatetype "
        "WHEN 'P' THEN ROUND(ROUND(di.quantity * di.price, 2) - ROUND(ROUND(di.quantity * di.price, 2) * di.rebate / 100, 2), 2) "
        "WHEN 'I' THEN ROUND(ROUND(di.quantity * di.price, 2) - ROUND(di.quantity * di.rebate, 2), 2) "
        "WHEN 'T' THEN ROUND(ROUND(di.quantity * di.price, 2) - di.rebate, 2) END");
    // COALESCE turns the NULL of an unlisted rebate type into 0. The added 0.000001 lifts results
    // that arithmetic leaves just under a rounding half. The charge types listed here must match
    // those DocDebitSQL excludes, or a 'Z' item would count on both sides or on neither.
    return QStringLiteral(
        "CASE "
        " WHEN d.documenttype = 'K' THEN COALESCE(ROUND(%1 * (1 + di.intax / 100) + 0.000001, 2), 0) "
        " WHEN d.documenttype = 'U' THEN ROUND(di.price * (1 + di.intax / 100) + 0.000001, 2) "
        " WHEN d.documenttype = 'Z' AND d.documentchargetypeid IN (4, 5, 8, 10) "
        "  THEN -ROUND(di.itemvalue * (1 + di.taxvalue / 100) + 0.000001, 2) "
        " ELSE 0 END").arg(net);
}

QString DocDebitSQL()
{
    // The IS NULL test is needed because NULL NOT IN (...) is itself NULL and would send a 'Z'
    // document without a charge type to ELSE. With statement 'd' the tax is left out: an item
    // value of 100 at 25 percent counts as 100, not 125.
    return QStringLiteral(
        "CASE "
        " WHEN d.documenttype = 'R' OR (d.documenttype = 'Z' AND (d.documentchargetypeid IS NULL "
        "  OR d.documentchargetypeid NOT IN (4, 5, 8, 10))) "
        "  THEN ROUND(di.itemvalue * IF(d.statement = 'd', 1, 1 + di.taxvalue / 100) + 0.000001, 2) "
        " ELSE 0 END");
}

TPartnerTraffic TPartnerBalanceCalc::Traffic(int PartnerID, const QDate &Today)
{
    TPartnerTraffic t;
    if (PartnerID <= 0)
        return t;
    const QDate yearStart(Today.year(), 1, 1);
    const pel::SqlParams params{{QStringLiteral("partnerid"), PartnerID}, {QStringLiteral("yearstart"), yearStart}};
    const QString docs = QStringLiteral(
        "SELECT IF(d.documentdate < :yearstart, 1, 2) AS yearmarker, SUM(%1) AS doccredit, SUM(%2) AS docdebit "
        "FROM document d INNER JOIN documentitem di ON di.documentid = d.documentid "
        "WHERE d.partnerid = :partnerid AND d.status = 'p' AND d.documenttype IN ('K', 'U', 'Z', 'R') "
        "GROUP BY yearmarker").arg(DocCreditSQL(), DocDebitSQL());
    // A period without rows returns no group and keeps its zeros. Marker 1 goes to index 0 and
    // marker 2 to index 1, the order SplitBalance relies on.
    for (const pel::SqlRow &row : m_connection.select(docs, params)) {
        const int i = row[0].toInt() == 1 ? 0 : 1;
        t.DocCredit[i] = row[1].toDouble();
        t.DocDebit[i] = row[2].toDouble();
    }
    // Kept apart from the document query, because joining both item tables on the partner would
    // multiply rows and inflate the sums. Bank items take their date from the statement.
    const QString bank = QStringLiteral(
        "SELECT IF(bs.statementdate < :yearstart, 1, 2) AS yearmarker, SUM(bsi.debit) AS bankdebit, "
        "SUM(bsi.credit) AS bankcredit "
        "FROM bankstatementitem bsi INNER JOIN bankstatement bs ON bs.bankstatementid = bsi.bankstatementid "
        "WHERE bsi.partnerid = :partnerid GROUP BY yearmarker");
    for (const pel::SqlRow &row : m_connection.select(bank, params)) {
        const int i = row[0].toInt() == 1 ? 0 : 1;
        t.BankDebit[i] = row[1].toDouble();
        t.BankCredit[i] = row[2].toDouble();
    }
    return t;
}

TPartnerBalance TPartnerBalanceCalc::Balance(int PartnerID, const QDate &Today)
{
    if (PartnerID <= 0)
        return {};
    const bool currentYear =
        TDBIniFile(&m_connection).ReadBool(QStringLiteral("Partner"), QStringLiteral("CurrentYearTraffic"), true);
    return SplitBalance(Traffic(PartnerID, Today), currentYear);
}

TPartnerResRev TPartnerBalanceCalc::ResRev(int PartnerID)
{
    TPartnerResRev result;
    if (PartnerID <= 0)
        return result;
    const pel::SqlParams params{{QStringLiteral("partnerid"), PartnerID}};
    // What each later registered document realised of a reservation, per product.
    struct Realised
    {
        double withoutReturns = 0;
        double all = 0;
    };
    QHash<QPair<int, int>, Realised> realised;
    // Here r is the reservation and d a document that points to it through reservationid.
    const pel::SqlRows done = m_connection.select(QStringLiteral(
        "SELECT d.reservationid, di.productid, SUM(di.quantity) AS realisedquantity, "
        "SUM(IF(d.docreturn = 'n', di.quantity, 0)) AS realisednoreturn "
        "FROM document r INNER JOIN document d ON d.reservationid = r.documentid "
        "INNER JOIN documentitem di ON di.documentid = d.documentid "
        "WHERE r.partnerid = :partnerid AND r.status = 'p' AND r.documenttype IN ('E', 'S') AND d.status = 'p' "
        "GROUP BY d.reservationid, di.productid"), params);
    // Realised is filled in member order, so the columns are swapped: row[3] leaves out returns,
    // row[2] includes them.
    for (const pel::SqlRow &row : done)
        realised.insert({row[0].toInt(), row[1].toInt()}, {row[3].toDouble(), row[2].toDouble()});
    const pel::SqlRows reserved = m_connection.select(QStringLiteral(
        "SELECT d.documenttype, di.documentid, di.productid, SUM(di.quantity) AS reservedquantity, "
        "SUM(ROUND(di.itemvalue * (1 + di.taxvalue / 100), 2)) AS docvalue "
        "FROM document d INNER JOIN documentitem di ON di.documentid = d.documentid "
        "WHERE d.partnerid = :partnerid AND d.status = 'p' AND d.documenttype IN ('E', 'S') "
        "GROUP BY d.documenttype, di.documentid, di.productid"), params);
    for (const pel::SqlRow &row : reserved) {
        const double R = row[3].toDouble();
        // The unit value below divides by R.
        if (R == 0)
            continue;
        // A product with nothing realised yet gets zeros and counts in full.
        const Realised r = realised.value({row[1].toInt(), row[2].toInt()});
        const double open = OpenReservedQuantity(R, r.withoutReturns, r.all);
        // The taxed value is spread evenly over the quantity: 250 for 10 pieces with 7 open gives
        // 175.
        const double value = row[4].toDouble() / R * open;
        if (row[0].toString() == QLatin1String("E"))
            result.Reserved += value;
        else
            result.Reverse += value;
    }
    return result;
}

} // namespace partner
