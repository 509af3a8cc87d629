/*
 * Builds and runs the SQL behind lists of unpaid documents, late-payment interest, bank payments
 * and partner cards, and turns a table of payment orders into bank files. Shared helpers produce
 * the value expressions, partner columns and filter conditions, and each Open method joins these
 * into one query and stores the rows in a result member. Several Open methods write to the same
 * member, so a later call replaces the rows of an earlier one. Methods that return hashes fetch
 * the totals for many partners or documents in one query, where their single-id counterparts run
 * one query per call. The export methods read PaymentErrandsCDS, which has to be filled before
 * they are called.
 */
#include "DebtWizardDMUnit.h"

#include "core/BetterRoundUnit.h"
#include "core/PaymentOrderFiles.h"
#include "platform/Field.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace debtwizard {

namespace {
// Charge types of 'Z' documents that lower the purchase side. PurchaseValueSQL tests IN this list
// and SalesValueSQL tests NOT IN it, so a 'Z' item counts on exactly one side. The brackets belong
// to the text because it is placed directly after IN.
const QString CHARGE_REDUCING = QStringLiteral("(4,5,8,10)");

// The partner columns the lists show, on the partner alias P and the user alias u.
QString PartnerColumns(const QString &P, bool WithLimitAndPerson)
{
    // All placeholders are the same alias, so the caller's query has to join the partner table
    // under the name given in P.
    QString s = QStringLiteral("%1.address AS partneraddress, %1.zip AS partnerzip, %1.city AS partnercity, "
                               "%1.code AS partnercode, %1.number AS partnernumber, %1.phone AS partnerphone, "
                               "%1.partnerid AS partnerid")
                    .arg(P);
    // These columns read from u, so only queries that also join the user table as u may ask for
    // them. CONCAT_WS skips NULL names, which leaves an empty person rather than NULL when no user
    // matches.
    if (WithLimitAndPerson)
        s += QStringLiteral(", %1.creditlimit AS partnerlimit, CONCAT_WS(' ', u.firstname, u.lastname) AS responsibleperson")
                 .arg(P);
    // The text has no trailing comma or space; the surrounding query supplies both.
    return s;
}
} // namespace

// Creates the in-memory payment order table and the interest rate query as children of this
// object, so Qt deletes them with it. The connection is optional here, but the methods that query
// through connection() need one set first.
TDebtWizardDM::TDebtWizardDM(pel::Connection *Connection, QObject *parent) : TCustomDM(parent)
{
    setObjectName(QStringLiteral("DebtWizardDM"));
    PaymentErrandsCDS = new pel::MemTable(this);
    PaymentErrandsCDS->setObjectName(QStringLiteral("PaymentErrandsCDS"));
    // One row per column of the payment order table: name, type, size and the heading shown to the
    // user. Orders() looks up eight of these columns by name, so renaming one here means changing
    // it there too.
    const struct {
        const char *name;
        QMetaType::Type type;
        int size;
        const char *label;
    } fields[] = {{"company", QMetaType::QString, 255, ""},
                  {"description", QMetaType::QString, 255, "Opis"},
                  {"recipient", QMetaType::QString, 255, "Primalac"},
                  {"recipientaddress", QMetaType::QString, 200, "Adresa"},
                  {"recipientcity", QMetaType::QString, 50, "Grad"},
                  {"paycode", QMetaType::QString, 5, ""},
                  {"currency", QMetaType::QString, 3, ""},
                  {"value", QMetaType::Double, 0, "Vrednost"},
                  {"companybankaccount", QMetaType::QString, 50, "Račun u banci"},
                  {"recipientbankaccount", QMetaType::QString, 50, "Račun u banci"},
                  {"recipientmodel", QMetaType::QString, 5, "Model"},
                  {"recipientcode", QMetaType::QString, 30, "Poziv na broj"}};
    // The definitions must all be added before createDataSet(), and the labels can only be set
    // after it, because they are set on the fields that the created table holds. That is why the
    // array is walked twice.
    for (const auto &f : fields)
        PaymentErrandsCDS->addFieldDef(QString::fromLatin1(f.name), f.type, f.size);
    PaymentErrandsCDS->createDataSet();
    // Labels go through fromUtf8 because some hold letters outside ASCII, such as the č in
    // "Račun"; the column names are plain ASCII.
    for (const auto &f : fields)
        PaymentErrandsCDS->fieldByName(QString::fromLatin1(f.name)).setDisplayLabel(QString::fromUtf8(f.label));
    PaymentErrandsCDS->fieldByName(QStringLiteral("value")).setDisplayFormat(QStringLiteral("0.00"));
    LegalInterestRateZQ = new pel::Query(this);
    LegalInterestRateZQ->setObjectName(QStringLiteral("LegalInterestRateZQ"));
    // Ordering by year and month gives the rates in time order, and the id settles the order of
    // several rates entered for the same month.
    LegalInterestRateZQ->setSql(QStringLiteral("SELECT * FROM legalinterestrate ORDER BY year, month, legalinterestrateid"));
    DataModuleCreate();
    if (Connection)
        SetZConnection(Connection);
}

TDebtWizardDM::~TDebtWizardDM() = default;

// Returns an aggregate expression for what purchases are worth with tax, for queries that name the
// document d and its items di. Each item is rounded before the sum, so the total equals the sum of
// the rounded lines. Items of other document types add 0, and IFNULL turns an empty sum into 0.
QString TDebtWizardDM::PurchaseValueSQL()
{
    // For 'K' items the rebate is a percentage (P), an amount per unit (I) or an amount for the
    // whole line (T). With quantity 10, price 5, P rebate 10 and intax 20, the gross is 50.00, the
    // rebate 5.00, the net 45.00 and the result 54.00. Any other rebate type gives 0.
    const QString gross = QStringLiteral("ROUND(di.quantity * di.price, 2)");
    // The added 0.000001 lifts a product that floating point leaves just below half a cent, so
    // 2.67499999 rounds to 2.68 and not 2.67. 'Z' items of the reducing charge types enter with a
    // minus sign.
    return QStringLiteral(
               "IFNULL(SUM(CASE "
               "WHEN d.documenttype = 'K' THEN ROUND((CASE di.rebatetype "
               "WHEN 'P' THEN ROUND(%1 - ROUND(%1 * di.rebate / 100, 2), 2) "
               "WHEN 'I' THEN ROUND(%1 - ROUND(di.quantity * di.rebate, 2), 2) "
               "WHEN 'T' THEN ROUND(%1 - di.rebate, 2) ELSE 0 END) * (1 + di.intax / 100) + 0.000001, 2) "
               "WHEN d.documenttype = 'U' THEN ROUND(di.price * (1 + di.intax / 100) + 0.000001, 2) "
               "WHEN d.documenttype = 'Z' AND d.documentchargetypeid IN %2 "
               "THEN -ROUND(di.itemvalue * (1 + di.taxvalue / 100) + 0.000001, 2) "
               "ELSE 0 END), 0)")
        .arg(gross, CHARGE_REDUCING);
}

// Counterpart of PurchaseValueSQL for the sales side, with the same d and di aliases and the same
// rounding per item. An itemvalue of 100 with taxvalue 20 gives 120.00, or 100.00 when the
// document's statement is 'd', since no tax is added then.
QString TDebtWizardDM::SalesValueSQL()
{
    // The IS NULL test is needed because NULL NOT IN (...) is NULL in SQL, which would drop 'Z'
    // documents without a charge type from both sides.
    return QStringLiteral(
               "IFNULL(SUM(CASE WHEN d.documenttype = 'R' OR (d.documenttype = 'Z' AND "
               "(d.documentchargetypeid IS NULL OR d.documentchargetypeid NOT IN %1)) "
               "THEN ROUND(di.itemvalue * IF(d.statement = 'd', 1, 1 + di.taxvalue / 100) + 0.000001, 2) "
               "ELSE 0 END), 0)")
        .arg(CHARGE_REDUCING);
}

// Turns the filter into conditions that each start with " AND", so the result can only follow an
// existing WHERE clause. P is the partner alias in that query. As the conditions read partner
// columns, setting any of them also removes rows that have no matching partner.
QString TDebtWizardDM::PartnerPiece(const TPartnerFilter &F, const QString &P, pel::SqlParams &Params) const
{
    QString s;
    // Only the first filter that is set applies, in this order: one partner, all but one partner,
    // a type, all but a type. Ids below 1 mean not set.
    if (F.PartnerID >= 1)
        s += QStringLiteral(" AND %1.partnerid = %2").arg(P).arg(F.PartnerID);
    else if (F.ExceptPartnerID >= 1)
        s += QStringLiteral(" AND %1.partnerid != %2").arg(P).arg(F.ExceptPartnerID);
    else if (!F.PartnerType.isEmpty()) {
        // The type is matched as a prefix, so a filter of "AB" also takes partners of type "AB1".
        // Both type branches can bind the same :ptype name because at most one of them runs.
        s += QStringLiteral(" AND %1.partnertype LIKE CONCAT(:ptype, '%')").arg(P);
        Params.insert(QStringLiteral("ptype"), F.PartnerType);
    } else if (!F.ExceptPartnerType.isEmpty()) {
        s += QStringLiteral(" AND NOT(%1.partnertype LIKE CONCAT(:ptype, '%'))").arg(P);
        Params.insert(QStringLiteral("ptype"), F.ExceptPartnerType);
    }
    // A partner asked for by id is shown even when inactive; the active test only narrows lists of
    // several partners.
    if (F.ActiveOnly && F.PartnerID < 1)
        s += QStringLiteral(" AND %1.active = 'y'").arg(P);
    // The user condition is separate from the chain above and combines with whichever partner
    // filter was chosen.
    if (F.UserID >= 1)
        s += QStringLiteral(" AND %1.userid = %2").arg(P).arg(F.UserID);
    return s;
}

// Fills UnpaidZQ with one row per document in the date range, carrying its value and the bank
// payments booked to it up to EndDate. Fully paid documents are not filtered out here; the reader
// compares debit with bankdebit and credit with bankcredit.
void TDebtWizardDM::OpenUnpaid(const QString &StartDate, const QString &EndDate, const QString &ValuteDate,
                               bool WithinTerm, const TPartnerFilter &Filter, const QString &WarehouseIDs)
{
    pel::SqlParams params{{QStringLiteral("start"), StartDate}, {QStringLiteral("end"), EndDate}};
    // Joining items and payments multiplies the rows, so each sum is divided by the number of rows
    // on the other side. With 2 items and 3 payments there are 6 rows: the item sum comes out
    // tripled and is divided by 3, the payment sum doubled and divided by 2. GREATEST keeps the
    // divisor at 1 for a document with no payments.
    QString sql = QStringLiteral(
                      "SELECT d.*, %1 / GREATEST(1, COUNT(DISTINCT bsi.bankstatementitemid)) AS debit, "
                      "%2 / GREATEST(1, COUNT(DISTINCT bsi.bankstatementitemid)) AS credit, "
                      "IFNULL(SUM(IF(bs.bankstatementid IS NULL, 0, bsi.debit)), 0) / GREATEST(1, COUNT(DISTINCT di.documentitemid)) AS bankdebit, "
                      "IFNULL(SUM(IF(bs.bankstatementid IS NULL, 0, bsi.credit)), 0) / GREATEST(1, COUNT(DISTINCT di.documentitemid)) AS bankcredit, "
                      "IFNULL(d.partnername, p.name) AS Partner, %3 "
                      "FROM document d INNER JOIN documentitem di ON di.documentid = d.documentid "
                      "LEFT JOIN partner p ON p.partnerid = d.partnerid LEFT JOIN user u ON u.userid = p.userid "
                      "LEFT JOIN bankstatementitem bsi ON bsi.documentid = d.documentid "
                      "LEFT JOIN bankstatement bs ON bs.bankstatementid = bsi.bankstatementid AND bs.statementdate <= :end "
                      "WHERE d.documentdate >= :start AND d.documentdate <= :end AND d.documenttype IN ('R','K','U','Z') "
                      "AND d.status = 'p'")
                      .arg(PurchaseValueSQL(), SalesValueSQL(), PartnerColumns(QStringLiteral("p"), true));
    // Without this condition, documents that are not yet due are listed too. ValuteDate is bound
    // only when the text contains :valute.
    if (!WithinTerm) {
        sql += QStringLiteral(" AND d.valutedate < :valute");
        params.insert(QStringLiteral("valute"), ValuteDate);
    }
    sql += PartnerPiece(Filter, QStringLiteral("p"), params);
    // WarehouseIDs is a comma-separated id list such as 1,4. Documents with no warehouse stay in
    // the list whatever the selection.
    if (!WarehouseIDs.isEmpty())
        sql += QStringLiteral(" AND ((d.warehouseid IN (%1)) OR (d.warehouseid IS NULL))").arg(WarehouseIDs);
    // Sorting by partner id after the name keeps the documents of two partners with equal names in
    // separate runs.
    sql += QStringLiteral(" GROUP BY d.documentid ORDER BY p.name, p.partnerid, d.documentdate, d.documentid");
    // The date limit on bs sits in the join and not in WHERE, so a document paid after :end still
    // appears. Its late payment adds 0 through the IF, yet is still counted in the divisor because
    // its row repeats the items.
    UnpaidZQ = connection().select(sql, params);
}

// Fills InterestZQ with one row per document and payment date, for documents due before EndDate.
// Each row holds the days from due date to payment date and the full document value, so the values
// of a document with several payment dates must not be added up.
void TDebtWizardDM::OpenInterest(const QString &StartDate, const QString &EndDate, const QString &InterestStartDate,
                                 const TPartnerFilter &Filter)
{
    // EndDate has to be in yyyy-MM-dd form; otherwise the date is invalid and :nextday is bound to
    // an empty text.
    const QDate end = QDate::fromString(EndDate, QStringLiteral("yyyy-MM-dd"));
    pel::SqlParams params{{QStringLiteral("start"), StartDate},
                          {QStringLiteral("end"), EndDate},
                          {QStringLiteral("valute"), EndDate},
                          {QStringLiteral("istart"), InterestStartDate},
                          {QStringLiteral("nextday"), end.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))}};
    // An item with no payment up to :end counts as paid on the day after it, so the last day is
    // included. Due on 10 January and unpaid at 31 January gives 1 February minus 10 January, 22
    // days. Both ends are raised to :istart, so days before it do not count, and a payment made
    // before the due date can give a negative number.
    QString sql = QStringLiteral(
                      "SELECT d.*, GREATEST(IFNULL(bs.statementdate, CAST(:nextday AS DATE)), CAST(:istart AS DATE)) AS bsdate, "
                      "TO_DAYS(GREATEST(IFNULL(bs.statementdate, CAST(:nextday AS DATE)), CAST(:istart AS DATE))) - "
                      "TO_DAYS(GREATEST(d.valutedate, CAST(:istart AS DATE))) AS daysdiff, "
                      "%1 / GREATEST(1, COUNT(DISTINCT bsi.bankstatementitemid)) AS debit, "
                      "%2 / GREATEST(1, COUNT(DISTINCT bsi.bankstatementitemid)) AS credit, "
                      "IFNULL(SUM(IF(bs.bankstatementid IS NULL, 0, bsi.debit)), 0) / GREATEST(1, COUNT(DISTINCT di.documentitemid)) AS bankdebit, "
                      "IFNULL(SUM(IF(bs.bankstatementid IS NULL, 0, bsi.credit)), 0) / GREATEST(1, COUNT(DISTINCT di.documentitemid)) AS bankcredit, "
                      "IFNULL(d.partnername, p.name) AS Partner, %3 "
                      "FROM document d INNER JOIN documentitem di ON di.documentid = d.documentid "
                      "LEFT JOIN partner p ON p.partnerid = d.partnerid LEFT JOIN user u ON u.userid = p.userid "
                      "LEFT JOIN bankstatementitem bsi ON bsi.documentid = d.documentid "
                      "LEFT JOIN bankstatement bs ON bs.bankstatementid = bsi.bankstatementid AND bs.statementdate <= :end "
                      "WHERE d.documentdate >= :start AND d.documentdate <= :end AND d.documenttype IN ('R','K','U','Z') "
                      "AND d.status = 'p' AND d.valutedate < :valute")
                      .arg(PurchaseValueSQL(), SalesValueSQL(), PartnerColumns(QStringLiteral("p"), true));
    sql += PartnerPiece(Filter, QStringLiteral("p"), params);
    // Grouping by bsdate joins payments made on one day, and also those made before :istart, which
    // all carry that date. The divisors then count items and payments within one such group.
    sql += QStringLiteral(" GROUP BY d.documentid, bsdate ORDER BY p.name, p.partnerid, d.valutedate, d.documentdate, "
                          "d.documentid, bsdate");
    InterestZQ = connection().select(sql, params);
}

// Fills the same UnpaidZQ as OpenUnpaid but with no start date and no payments per document.
// Payments are meant to be set against the partner's total, from OpenSummaryPayments or
// SummaryPaymentsByPartner.
void TDebtWizardDM::OpenSummaryUnpaid(const QString &EndDate, const QString &ValuteDate, bool WithinTerm,
                                      const TPartnerFilter &Filter)
{
    pel::SqlParams params{{QStringLiteral("end"), EndDate}};
    // With no bank tables joined, each item appears once, so the sums need no divisor here.
    QString sql = QStringLiteral("SELECT d.*, %1 AS debit, %2 AS credit, IFNULL(d.partnername, p.name) AS Partner, %3 "
                                 "FROM document d INNER JOIN documentitem di ON di.documentid = d.documentid "
                                 "LEFT JOIN partner p ON p.partnerid = d.partnerid LEFT JOIN user u ON u.userid = p.userid "
                                 "WHERE d.documentdate <= :end AND d.documenttype IN ('R','K','U','Z') AND d.status = 'p'")
                      .arg(PurchaseValueSQL(), SalesValueSQL(), PartnerColumns(QStringLiteral("p"), true));
    if (!WithinTerm) {
        sql += QStringLiteral(" AND d.valutedate < :valute");
        params.insert(QStringLiteral("valute"), ValuteDate);
    }
    sql += PartnerPiece(Filter, QStringLiteral("p"), params);
    sql += QStringLiteral(" GROUP BY d.documentid ORDER BY p.name, p.partnerid, d.valutedate, d.documentdate, d.documentid");
    UnpaidZQ = connection().select(sql, params);
}

// Totals every bank item of the partner up to EndDate, whether or not it is tied to a document.
// The grouping means a partner without payments yields no row rather than a row of NULLs.
void TDebtWizardDM::OpenSummaryPayments(const QString &EndDate, int PartnerID)
{
    SummaryPaymentsZQ = connection().select(
        QStringLiteral("SELECT SUM(bsi.debit) AS sumdebit, SUM(bsi.credit) AS sumcredit, bsi.partnerid "
                       "FROM bankstatement AS bs INNER JOIN bankstatementitem AS bsi ON bs.bankstatementid = bsi.bankstatementid "
                       "WHERE bs.statementdate <= :end AND bsi.partnerid = :partner GROUP BY bsi.partnerid"),
        {{QStringLiteral("end"), EndDate}, {QStringLiteral("partner"), PartnerID}});
}

// Same totals as OpenSummaryPayments for all partners at once, as debit and credit in that order.
// Partners without payments are absent, and QHash::value() then gives a pair of zeros.
QHash<int, QPair<double, double>> TDebtWizardDM::SummaryPaymentsByPartner(const QString &EndDate)
{
    QHash<int, QPair<double, double>> sums;
    for (const pel::SqlRow &row : connection().select(
             QStringLiteral("SELECT bsi.partnerid, SUM(bsi.debit), SUM(bsi.credit) "
                            "FROM bankstatement AS bs INNER JOIN bankstatementitem AS bsi ON bs.bankstatementid = bsi.bankstatementid "
                            "WHERE bs.statementdate <= :end AND bsi.partnerid IS NOT NULL GROUP BY bsi.partnerid"),
             {{QStringLiteral("end"), EndDate}}))
        sums.insert(row[0].toInt(), {BetterRoundTo(row[1].toDouble(), -2), BetterRoundTo(row[2].toDouble(), -2)});
    return sums;
}

namespace {
// Common text for the two payment lists. It ends inside the WHERE clause so that callers can add
// PartnerPiece and an ORDER BY. Ordinary payments are those tied to no document; advances are
// those tied to an 'A' document that is not linked to another document through documentdoc.
QString PaymentsSelect(bool Advance)
{
    // The test bsi.partnerid = p.partnerid drops payments without a known partner, despite the
    // LEFT JOIN. The advance joins end in a space because WHERE follows %2 directly.
    return QStringLiteral("SELECT bs.*, bsi.debit, bsi.credit, bsi.documentid, bsi.bankstatementitemid, bsi.description, "
                          "bsi.model, p.name AS Partner, %1, CONCAT_WS(' ', u.firstname, u.lastname) AS responsibleperson "
                          "FROM bankstatement bs INNER JOIN bankstatementitem bsi ON bs.bankstatementid = bsi.bankstatementid "
                          "LEFT JOIN partner p ON bsi.partnerid = p.partnerid LEFT JOIN user u ON u.userid = p.userid %2"
                          "WHERE bsi.partnerid = p.partnerid AND %3 AND bs.statementdate >= :start AND bs.statementdate <= :end")
        .arg(PartnerColumns(QStringLiteral("p"), false),
             Advance ? QStringLiteral("LEFT JOIN document d ON bsi.documentid = d.documentid "
                                      "LEFT JOIN documentdoc dd ON d.documentid = dd.documentid ")
                     : QString(),
             Advance ? QStringLiteral("(d.documenttype = 'A') AND (dd.relateddocumentid IS NULL)")
                     : QStringLiteral("(bsi.documentid IS NULL)"));
}
} // namespace

// Fills PaymentsZQ with payments not tied to a document; OpenAdvancePayments writes to the same
// member.
void TDebtWizardDM::OpenPayments(const QString &StartDate, const QString &EndDate, const TPartnerFilter &Filter)
{
    pel::SqlParams params{{QStringLiteral("start"), StartDate}, {QStringLiteral("end"), EndDate}};
    QString sql = PaymentsSelect(false) + PartnerPiece(Filter, QStringLiteral("p"), params) +
                  QStringLiteral(" ORDER BY bs.statementdate, bs.bankstatementid");
    PaymentsZQ = connection().select(sql, params);
}

// Fills PaymentsZQ with advances not yet linked to a document, using the same columns and order as
// OpenPayments so that both can be read alike.
void TDebtWizardDM::OpenAdvancePayments(const QString &StartDate, const QString &EndDate, const TPartnerFilter &Filter)
{
    pel::SqlParams params{{QStringLiteral("start"), StartDate}, {QStringLiteral("end"), EndDate}};
    QString sql = PaymentsSelect(true) + PartnerPiece(Filter, QStringLiteral("p"), params) +
                  QStringLiteral(" ORDER BY bs.statementdate, bs.bankstatementid");
    PaymentsZQ = connection().select(sql, params);
}

// Loads both halves of one partner's card up to EndDate: documents into PartnerDocsZQ and bank
// payments into PartnerPaysZQ. CardType 1 shows sales, 2 purchases, and any other value both.
void TDebtWizardDM::OpenPartnerCard(const QString &EndDate, const QString &WarehouseIDs, int PartnerID, int CardType,
                                    bool SumByStatement)
{
    const pel::SqlParams params{{QStringLiteral("end"), EndDate}, {QStringLiteral("partner"), PartnerID}};
    // 'Z' is in every list because such a document may belong to either side, depending on its
    // charge type.
    const QString types = CardType == 1   ? QStringLiteral("'R','Z'")
                          : CardType == 2 ? QStringLiteral("'K','U','Z'")
                                          : QStringLiteral("'R','Z','K','U'");
    // Unlike in OpenUnpaid, a document without a warehouse does not pass this condition. It is
    // also applied to the payments, where payments tied to no document drop out once a warehouse
    // is chosen.
    const QString warehouses =
        WarehouseIDs.isEmpty() ? QString() : QStringLiteral(" AND d.warehouseid IN (%1)").arg(WarehouseIDs);
    // Purchases are named credit and sales debit here, the reverse of OpenUnpaid. A sale of 120 is
    // then a debit of 120 that a bank credit of 120 balances, as on an account card.
    PartnerDocsZQ = connection().select(
        QStringLiteral("SELECT d.*, %1 AS credit, %2 AS debit, IFNULL(d.partnername, p.name) AS Partner, %3 "
                       "FROM document d INNER JOIN documentitem di ON di.documentid = d.documentid "
                       "LEFT JOIN partner p ON p.partnerid = d.partnerid "
                       "WHERE d.documentdate <= :end AND d.documenttype IN (%4) AND d.status = 'p' AND p.partnerid = :partner%5 "
                       "GROUP BY d.documentid ORDER BY d.documentdate, d.documentid")
            .arg(PurchaseValueSQL(), SalesValueSQL(), PartnerColumns(QStringLiteral("p"), false), types, warehouses),
        params);
    // Sales are settled by bank credits and purchases by bank debits, so a one-sided card takes
    // only the matching items. WHERE acts before GROUP BY, so with SumByStatement the other side
    // is left out of the sums too.
    const QString side = CardType == 1   ? QStringLiteral(" AND bsi.credit != 0")
                         : CardType == 2 ? QStringLiteral(" AND bsi.debit != 0")
                                         : QString();
    // With SumByStatement, the partner's items on one statement become one row, and item columns
    // such as the description then speak for only one of them. The GROUP BY text ends in a space
    // because ORDER BY follows it directly.
    PartnerPaysZQ = connection().select(
        QStringLiteral("SELECT bs.*, %1, bsi.partnerid AS itempartnerid, bsi.description, ba.bank, p.name AS Partner, %2 "
                       "FROM bankstatement bs INNER JOIN bankstatementitem bsi ON bs.bankstatementid = bsi.bankstatementid "
                       "LEFT JOIN partner p ON bsi.partnerid = p.partnerid LEFT JOIN document d ON bsi.documentid = d.documentid "
                       "LEFT JOIN bankaccount ba ON bs.bankaccountid = ba.bankaccountid "
                       "WHERE bsi.partnerid = p.partnerid AND bs.statementdate <= :end AND p.partnerid = :partner%3%4 %5"
                       "ORDER BY bs.statementdate, bs.bankstatementid")
            .arg(SumByStatement ? QStringLiteral("SUM(bsi.debit) AS debit, SUM(bsi.credit) AS credit")
                                : QStringLiteral("bsi.debit, bsi.credit"),
                 PartnerColumns(QStringLiteral("p"), false), side, warehouses,
                 SumByStatement ? QStringLiteral("GROUP BY bs.bankstatementid ") : QString()),
        params);
}

namespace {
// Cuts the year from a yyyy-MM-dd text, so "2023-05-17" becomes "2023-01-01".
QString YearStart(const QString &Date)
{
    return Date.left(4) + QStringLiteral("-01-01");
}
} // namespace

// Ledger version of the unpaid list: fills UnpaidZQ from the postings on one account, from the
// first day of YearDate's year to EndDate. The partner is found through the posting's foreignid
// and has the alias pa, since p is the precept here.
void TDebtWizardDM::OpenContoUnpaid(int AccountID, const QString &YearDate, const QString &EndDate,
                                    const TPartnerFilter &Filter)
{
    pel::SqlParams params{{QStringLiteral("account"), AccountID},
                          {QStringLiteral("start"), YearStart(YearDate)},
                          {QStringLiteral("end"), EndDate}};
    // The filter is copied so that the active test can be switched off without touching the
    // caller's object; inactive partners with postings stay in the list.
    TPartnerFilter f = Filter;
    f.ActiveOnly = false;
    QString sql = QStringLiteral("SELECT p.*, SUM(pi.debit) AS debit, SUM(pi.credit) AS credit, pi.description, "
                                 "pa.name AS Partner, %1 FROM precept p INNER JOIN preceptitem pi ON pi.preceptid = p.preceptid "
                                 "LEFT JOIN partner pa ON pa.partnerid = pi.foreignid LEFT JOIN user u ON u.userid = pa.userid "
                                 "WHERE pi.accountnewid = :account AND p.preceptdate >= :start AND p.preceptdate <= :end "
                                 "AND p.status = 'p'")
                      .arg(PartnerColumns(QStringLiteral("pa"), true));
    sql += PartnerPiece(f, QStringLiteral("pa"), params);
    // Grouping down to preceptitemid keeps one row per posting, so each SUM covers a single item
    // and the description is that item's own.
    sql += QStringLiteral(" GROUP BY pa.partnerid, pi.preceptitemid ORDER BY pa.name, pa.partnerid, p.preceptdate, p.preceptid");
    UnpaidZQ = connection().select(sql, params);
}

// Ledger counterpart of OpenSummaryPayments: one partner's totals on the account, from the start
// of YearDate's year. No row comes back when the partner has no postings.
void TDebtWizardDM::OpenSummaryConto(int AccountID, const QString &YearDate, const QString &EndDate, int PartnerID)
{
    SummaryContoZQ = connection().select(
        QStringLiteral("SELECT SUM(pi.debit) AS sumdebit, SUM(pi.credit) AS sumcredit, pa.partnerid "
                       "FROM precept p INNER JOIN preceptitem pi ON pi.preceptid = p.preceptid "
                       "LEFT JOIN partner pa ON pa.partnerid = pi.foreignid "
                       "WHERE pi.accountnewid = :account AND p.preceptdate >= :start AND p.preceptdate <= :end "
                       "AND p.status = 'p' AND pa.partnerid = :partner GROUP BY pa.partnerid"),
        {{QStringLiteral("account"), AccountID},
         {QStringLiteral("start"), YearStart(YearDate)},
         {QStringLiteral("end"), EndDate},
         {QStringLiteral("partner"), PartnerID}});
}

// The same totals for all partners in one query, keyed by foreignid. The partner table is not
// joined, so each non-NULL foreignid gets an entry.
QHash<int, QPair<double, double>> TDebtWizardDM::SummaryContoByPartner(int AccountID, const QString &YearDate,
                                                                       const QString &EndDate)
{
    QHash<int, QPair<double, double>> sums;
    for (const pel::SqlRow &row : connection().select(
             QStringLiteral("SELECT pi.foreignid, SUM(pi.debit), SUM(pi.credit) "
                            "FROM precept p INNER JOIN preceptitem pi ON pi.preceptid = p.preceptid "
                            "WHERE pi.accountnewid = :account AND p.preceptdate >= :start AND p.preceptdate <= :end "
                            "AND p.status = 'p' AND pi.foreignid IS NOT NULL GROUP BY pi.foreignid"),
             {{QStringLiteral("account"), AccountID},
              {QStringLiteral("start"), YearStart(YearDate)},
              {QStringLiteral("end"), EndDate}}))
        sums.insert(row[0].toInt(), {BetterRoundTo(row[1].toDouble(), -2), BetterRoundTo(row[2].toDouble(), -2)});
    return sums;
}

// Fills PartnerDocsZQ, as OpenPartnerCard does, but with one row per ledger posting. The year is
// taken from EndDate itself, so the card never reaches back over a year boundary.
void TDebtWizardDM::OpenContoPartnerCard(int AccountID, const QString &EndDate, int PartnerID)
{
    PartnerDocsZQ = connection().select(
        QStringLiteral("SELECT p.*, SUM(pi.debit) AS debit, SUM(pi.credit) AS credit, pi.description, pa.name AS Partner, %1 "
                       "FROM precept p INNER JOIN preceptitem pi ON pi.preceptid = p.preceptid "
                       "LEFT JOIN partner pa ON pa.partnerid = pi.foreignid "
                       "WHERE pi.accountnewid = :account AND p.preceptdate >= :start AND p.preceptdate <= :end "
                       "AND p.status = 'p' AND pa.partnerid = :partner "
                       "GROUP BY pi.preceptitemid ORDER BY p.preceptdate, p.preceptid, pi.sort")
            .arg(PartnerColumns(QStringLiteral("pa"), false)),
        {{QStringLiteral("account"), AccountID},
         {QStringLiteral("start"), YearStart(EndDate)},
         {QStringLiteral("end"), EndDate},
         {QStringLiteral("partner"), PartnerID}});
}

// True when some document points to this one. The first match is enough, hence LIMIT 1, and the
// test relies on document ids being above 0.
bool TDebtWizardDM::RelatedDocumentExists(int DocumentID)
{
    return connection()
               .scalar(QStringLiteral("SELECT documentid FROM document WHERE relateddocumentid = :id LIMIT 1"),
                       {{QStringLiteral("id"), DocumentID}})
               .toInt() > 0;
}

// The link may be stored in either direction, so this first looks for a 'K' or 'U' document that
// points to the charge document, then checks whether the document it points to is of such a type.
bool TDebtWizardDM::ChargeDocumentIsRelatedWithSupply(int DocumentID, int RelatedDocumentID)
{
    if (connection()
            .scalar(QStringLiteral("SELECT documentid FROM document WHERE relateddocumentid = :id AND documenttype IN ('K','U') LIMIT 1"),
                    {{QStringLiteral("id"), DocumentID}})
            .toInt() > 0)
        return true;
    return connection()
               .scalar(QStringLiteral("SELECT documentid FROM document WHERE documentid = :id AND documenttype IN ('K','U')"),
                       {{QStringLiteral("id"), RelatedDocumentID}})
               .toInt() > 0;
}

namespace {
// Sums the payments on all advance documents linked to a document and takes the earliest advance
// date. %1 completes the condition, for one document or for all. With GROUP BY, a document without
// advances gives no row, whereas a bare aggregate would give one row of NULLs.
const QString ADVANCE_SQL = QStringLiteral(
    "SELECT dd.relateddocumentid, MIN(d.documentdate), IFNULL(SUM(bsi.debit), 0), IFNULL(SUM(bsi.credit), 0) "
    "FROM document AS d LEFT JOIN bankstatementitem AS bsi ON bsi.documentid = d.documentid "
    "LEFT JOIN documentdoc AS dd ON d.documentid = dd.documentid WHERE d.documenttype = 'A' AND dd.relateddocumentid %1 "
    "GROUP BY dd.relateddocumentid");
}

// Both amounts are reset first, so they are 0 when there are no advances. AdvanceDate is not
// touched in that case and keeps the caller's value.
void TDebtWizardDM::DocumentAdvancePayments(int DocumentID, double &BankDebit, double &BankCredit, QDate &AdvanceDate)
{
    BankDebit = 0;
    BankCredit = 0;
    const pel::SqlRows rows = connection().select(ADVANCE_SQL.arg(QStringLiteral("= :id")), {{QStringLiteral("id"), DocumentID}});
    if (rows.isEmpty())
        return;
    BankDebit = rows.value(0, 2).toDouble();
    BankCredit = rows.value(0, 3).toDouble();
    AdvanceDate = rows.value(0, 1).toDate();
}

// Holds the results of DocumentAdvancePayments for all documents, keyed by the document the
// advance is linked to. The values are reordered from the query's date, debit, credit to debit,
// credit, date.
QHash<int, TAdvancePayments> TDebtWizardDM::AdvancePaymentsByDocument()
{
    QHash<int, TAdvancePayments> map;
    for (const pel::SqlRow &row : connection().select(ADVANCE_SQL.arg(QStringLiteral("IS NOT NULL"))))
        map.insert(row[0].toInt(), {row[2].toDouble(), row[3].toDouble(), row[1].toDate()});
    return map;
}

// Gives each partner's latest incoming (credit) and outgoing (debit) payment dates up to EndDate,
// in that order. MAX ignores the NULLs from IF, so a partner with credits only gets an invalid
// second date.
QHash<int, TLastPayments> TDebtWizardDM::LastPayments(const QString &EndDate)
{
    QHash<int, TLastPayments> map;
    for (const pel::SqlRow &row : connection().select(
             QStringLiteral("SELECT bsi.partnerid, MAX(IF(bsi.credit <> 0, bs.statementdate, NULL)), "
                            "MAX(IF(bsi.debit <> 0, bs.statementdate, NULL)) "
                            "FROM bankstatementitem AS bsi INNER JOIN bankstatement AS bs ON bs.bankstatementid = bsi.bankstatementid "
                            "WHERE bsi.partnerid IS NOT NULL AND bs.statementdate <= :end GROUP BY bsi.partnerid"),
             {{QStringLiteral("end"), EndDate}}))
        map.insert(row[0].toInt(), {row[1].toDate(), row[2].toDate()});
    return map;
}

QString TDebtWizardDM::GetDocChargeDescription(int ChargeTypeID)
{
    return connection()
        .scalar(QStringLiteral("SELECT documentchargetypename FROM documentchargetype WHERE documentchargetypeid = :id"),
                {{QStringLiteral("id"), ChargeTypeID}})
        .toString();
}

// Reads the whole charge type table at once, so that a long list need not call
// GetDocChargeDescription for each row.
QHash<int, QString> TDebtWizardDM::ChargeDescriptions()
{
    QHash<int, QString> map;
    for (const pel::SqlRow &row :
         connection().select(QStringLiteral("SELECT documentchargetypeid, documentchargetypename FROM documentchargetype")))
        map.insert(row[0].toInt(), row[1].toString());
    return map;
}

QString TDebtWizardDM::GetDefaultCurrency()
{
    return connection().scalar(QStringLiteral("SELECT code FROM currency WHERE status = 'primary' LIMIT 1")).toString();
}

namespace {
// Copies the payment order table into plain structs for the file writers. Columns such as company
// and currency are not passed on.
QList<document::TPaymentOrder> Orders(pel::MemTable &t)
{
    QList<document::TPaymentOrder> orders;
    t.checkBrowseMode();
    // The order of these names has to follow the member order of TPaymentOrder, because the values
    // are passed by position below. Positions are looked up once here and reused for every row.
    const QString names[] = {QStringLiteral("description"), QStringLiteral("recipient"), QStringLiteral("recipientcity"),
                             QStringLiteral("paycode"), QStringLiteral("value"), QStringLiteral("recipientbankaccount"),
                             QStringLiteral("recipientmodel"), QStringLiteral("recipientcode")};
    int c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = t.fieldByName(names[i]).index();
    for (int row = 0; row < t.recordCount(); ++row)
        orders.append({t.valueAt(row, c[0]).toString(), t.valueAt(row, c[1]).toString(), t.valueAt(row, c[2]).toString(),
                       t.valueAt(row, c[3]).toString(), t.valueAt(row, c[4]).toDouble(), t.valueAt(row, c[5]).toString(),
                       t.valueAt(row, c[6]).toString(), t.valueAt(row, c[7]).toString()});
    return orders;
}
} // namespace

// Writes the payment orders through WriteSagaFiles and returns its list. An empty prefix ends the
// call before the table is touched.
QStringList TDebtWizardDM::EBankSAGAExport(const QString &FilePrefix, const QString &CompanyNumber,
                                           const QString &CompanyName, const QString &CompanyCity,
                                           const QString &CompanyAccount, const QString &PriorityNormal,
                                           const QString &PriorityHigh)
{
    if (FilePrefix.isEmpty())
        return {};
    pel::MemTable &t = *PaymentErrandsCDS;
    t.disableControls();
    // The destructor runs after the return value has been built and also when an exception leaves
    // the method, so the table's controls cannot stay disabled.
    struct Restore {
        pel::MemTable &t;
        ~Restore()
        {
            t.first();
            t.enableControls();
        }
    } restore{t};
    const document::TSagaPayer payer{CompanyNumber, CompanyName, CompanyCity, CompanyAccount, PriorityNormal, PriorityHigh};
    // CurrentTime, when set, replaces the system clock, which gives repeatable output for a fixed
    // time.
    return document::WriteSagaFiles(Orders(t), FilePrefix, payer,
                                    CurrentTime ? CurrentTime() : QDateTime::currentDateTime());
}

// Works like EBankSAGAExport but hands the orders to WriteHalcomFile and takes no payer details.
// An empty Dir returns an empty string and writes nothing.
QString TDebtWizardDM::EBankHalcomExport(const QString &Dir, bool NewFormat)
{
    if (Dir.isEmpty())
        return {};
    pel::MemTable &t = *PaymentErrandsCDS;
    t.disableControls();
    struct Restore {
        pel::MemTable &t;
        ~Restore()
        {
            t.first();
            t.enableControls();
        }
    } restore{t};
    return document::WriteHalcomFile(Orders(t), Dir, NewFormat, CurrentTime ? CurrentTime() : QDateTime::currentDateTime());
}

QString TDebtWizardDM::Convert1250To1252(const QString &Text)
{
    return document::Convert1250To1252(Text);
}

// Picks a partner's account, preferring one whose first three characters equal BankPrefix, so a
// prefix of another length never matches. The result is empty when the partner has no accounts.
QString TDebtWizardDM::GetPartnerBankAccount(int PartnerID, const QString &BankPrefix)
{
    QString result;
    bool first = true;
    for (const pel::SqlRow &row : connection().select(
             QStringLiteral("SELECT account FROM bankaccount WHERE partnerid = :id ORDER BY bankaccountid"),
             {{QStringLiteral("id"), PartnerID}})) {
        const QString account = row[0].toString();
        // The first account is the fallback and later matches overwrite it. For 160-1, 205-2 and
        // 205-3, prefix 205 gives 205-3, the last match, and prefix 999 gives 160-1.
        if (first || account.left(3) == BankPrefix)
            result = account;
        first = false;
    }
    return result;
}

// Lists the ledger accounts kept per partner, ordered by code. A code stored more than once
// appears once, with its lowest id.
QList<QPair<int, QString>> TDebtWizardDM::PartnerAccounts()
{
    QList<QPair<int, QString>> list;
    for (const pel::SqlRow &row : connection().select(
             QStringLiteral("SELECT MIN(accountnewid), code FROM accountnew WHERE type = 'partner' GROUP BY code ORDER BY code")))
        list.append({row[0].toInt(), row[1].toString()});
    return list;
}

} // namespace debtwizard
