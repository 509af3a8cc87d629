/*
 * Works out what is left of the advance invoices linked to a document, in total and split between
 * the general tax rates and the others. AdvanceExist finds the linked advances, loads their own
 * items and what earlier registered documents drew from them, both grouped by advance and rate,
 * and then combines them advance by advance in memory. Only the finished sums are rounded.
 * AdvancePayment is a separate lookup of the date on which a document was first paid through a
 * bank statement.
 */
#include "Advances.h"

#include <QHash>
#include <QList>

#include "core/BetterRoundUnit.h"
#include "DocumentChecks.h"

namespace document {

namespace {

// The sums of one document's items at one tax rate. Total includes Tax: items worth 100 at rate 20
// give Tax 20 and Total 120. readGroups fills the fields by position, so their order must follow
// the columns of the queries.
struct RateGroup
{
    double Rate = 0;
    double Tax = 0;
    double Total = 0;
};

using Groups = QHash<int, QList<RateGroup>>;

// Expects the columns document, rate, tax and total in that order. A document without items gets
// no entry, and value() later gives an empty list for it.
Groups readGroups(const pel::SqlRows &rows)
{
    Groups result;
    for (const pel::SqlRow row : rows)
        result[row[0].toInt()].append({row[1].toDouble(), row[2].toDouble(), row[3].toDouble()});
    return result;
}

double sumTotal(const QList<RateGroup> &groups)
{
    double s = 0;
    for (const RateGroup &g : groups)
        s += g.Total;
    return s;
}

} // namespace

// The rate is rounded to two decimals before the exact comparison, so a stored 20.001 still counts
// as 20. Any other rate, 0 and 10 included, falls into the other band.
bool TAdvances::GeneralBand(double Rate)
{
    const double r = BetterRoundTo(Rate, 2);
    return r == 18 || r == 20;
}

// Returns false when no advance is linked, and true otherwise even if nothing is left of it. With
// WithoutPayment each advance counts at its full item total; without it, at what Paid answers for
// it, or 0 if no function was given.
bool TAdvances::AdvanceExist(int DocumentID, bool WithoutPayment, const std::function<double(int)> &Paid,
                             AdvanceAmounts &Amounts)
{
    // Cleared before the early return, so that the caller does not keep amounts from a previous
    // call.
    Amounts = {};
    // A second link row between the same advance and document is still one advance.
    const pel::SqlRows linked = m_connection.select(
        QStringLiteral("SELECT DISTINCT d.documentid FROM document AS d INNER JOIN documentdoc AS dd"
                       " ON d.documentid = dd.documentid WHERE dd.relateddocumentid = :id"
                       " AND d.documenttype = 'A' AND d.documentid > 0 ORDER BY d.documentid"),
        {{QStringLiteral("id"), DocumentID}});
    if (linked.isEmpty())
        return false;
    QList<int> advances;
    for (const pel::SqlRow row : linked)
        advances << row[0].toInt();
    // The list has at least one id here because of the return above; an empty IN () would not be
    // valid SQL.
    const QString ids = IdList(advances);

    const Groups own = readGroups(m_connection.select(
        QStringLiteral("SELECT documentid, taxvalue, SUM(itemvalue * taxvalue / 100) AS sumtax,"
                       " SUM(itemvalue * (1 + taxvalue / 100)) AS sumtotal FROM documentitem"
                       " WHERE documentid IN (%1) GROUP BY documentid, taxvalue")
            .arg(ids)));
    // What registered documents before this one drew from each advance, by rate. The links are
    // taken once each, so a doubled link row does not draw twice.
    const Groups drawn = readGroups(m_connection.select(
        QStringLiteral("SELECT dd.documentid, di.taxvalue, SUM(di.itemvalue * di.taxvalue / 100) AS sumtax,"
                       " SUM(di.itemvalue * (1 + di.taxvalue / 100)) AS sumtotal"
                       " FROM (SELECT DISTINCT documentid, relateddocumentid FROM documentdoc WHERE documentid IN (%1)) AS dd"
                       " INNER JOIN document AS d ON d.documentid = dd.relateddocumentid"
                       " INNER JOIN documentitem AS di ON di.documentid = d.documentid"
                       " WHERE d.status = 'p' AND dd.relateddocumentid <> :id1 AND d.documentid < :id2"
                       " GROUP BY dd.documentid, di.taxvalue")
            .arg(ids),
        {{QStringLiteral("id1"), DocumentID}, {QStringLiteral("id2"), DocumentID}}));

    double advanceTotal = 0, generalTotal = 0, generalVAT = 0, otherTotal = 0, otherVAT = 0;
    for (int advance : advances) {
        const QList<RateGroup> groups = own.value(advance);
        const QList<RateGroup> earlier = drawn.value(advance);
        const double s = sumTotal(groups);
        const double a = WithoutPayment ? s : (Paid ? Paid(advance) : 0);

        // The floor of 0 applies to the running sum after each advance, in order of id. An advance
        // paid 100 with 130 drawn brings the sum to 0, and a following one paid 50 raises it to
        // 50, not to 20.
        advanceTotal += a - sumTotal(earlier);
        if (advanceTotal < 0)
            advanceTotal = 0;

        // Items that cancel each other out to nothing leave nothing to split by rate.
        if (BetterRoundTo(s, 2) != 0) {
            for (const RateGroup &g : groups) {
                if (BetterRoundTo(g.Total, 2) == 0)
                    continue;
                // A part payment is spread over the rates in proportion to their totals. With 120
                // at rate 20 and 110 at rate 10, s is 230; if 115 is paid, each share is halved:
                // 60 with VAT 10 in the general band, 55 with VAT 5 in the other.
                const bool general = GeneralBand(g.Rate);
                (general ? generalTotal : otherTotal) += g.Total * a / s;
                (general ? generalVAT : otherVAT) += g.Tax * a / s;
            }
        }
        if (advanceTotal > 0) {
            for (const RateGroup &g : earlier) {
                if (BetterRoundTo(g.Total, 2) == 0)
                    continue;
                // Drawn amounts are taken off in full, without the a / s factor, as they are
                // already real amounts on other documents. In the example above, 60 drawn at rate
                // 20 with VAT 10 leaves 0 in the general band and 55 in the other, which matches
                // the advance total of 115 - 60.
                const bool general = GeneralBand(g.Rate);
                (general ? generalTotal : otherTotal) -= g.Total;
                (general ? generalVAT : otherVAT) -= g.Tax;
            }
        }
    }
    // Money leaves here in whole cents: the shares of a paid part rarely divide evenly.
    Amounts.AdvanceTotal = BetterRoundTo(advanceTotal, 2);
    Amounts.GeneralTotal = BetterRoundTo(generalTotal, 2);
    Amounts.GeneralVAT = BetterRoundTo(generalVAT, 2);
    Amounts.OtherTotal = BetterRoundTo(otherTotal, 2);
    Amounts.OtherVAT = BetterRoundTo(otherVAT, 2);
    return true;
}

// Answers the earliest statement date among the bank items tied to the document, so with several
// part payments the first one counts. Statements without a date are passed over, and Default is
// returned when none remains.
QDate TAdvances::AdvancePayment(int DocumentID, const QDate &Default)
{
    const QVariant date = m_connection.scalar(
        QStringLiteral("SELECT bs.statementdate FROM bankstatementitem AS bsi INNER JOIN bankstatement AS bs"
                       " ON bsi.bankstatementid = bs.bankstatementid WHERE bsi.documentid = :id"
                       " AND bs.statementdate IS NOT NULL ORDER BY bs.statementdate, bsi.bankstatementitemid LIMIT 1"),
        {{QStringLiteral("id"), DocumentID}});
    return date.isValid() && !date.isNull() ? date.toDate() : Default;
}

} // namespace document
