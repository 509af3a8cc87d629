/*
 * Builds the SQL for both books, runs it and copies the results into plain row structures.
 * OpenKEPU or OpenPK must come first: they fill the queries that the row readers walk through, and
 * a reader whose query is not active returns no rows. OpenPK also keeps the year and end date,
 * which PbVat and the server-side summing reuse so that they cover the same period. The PK-1
 * document rows are normally summed in the client by SumPkItems, with a grouped server statement
 * as the fallback. Exchange coefficients and print names are cached between openings and reach the
 * row rules through Lookups.
 */
#include "SalesBookWizardDMUnit.h"

#include "SalesBookSums.h"
#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/IConsole.h"

namespace salesbookwizard {

namespace {

// The document columns the books read. The queries name them rather than taking every column of
// the document: the rows are many, and a wide row (with the document's text) makes the server
// group on disk and the client fetch four times the values.
#define SB_DOCUMENT_COLUMNS                                                                                          \
    "d.documentid, d.documenttype, d.number, d.docreturn, d.documentdate, d.documentcurrency, d.exchangelistid"

// Each sum works out only the term of the document's own type (a DECIMAL product with a false
// type condition is zero, so the sums are what the products with the conditions gave, to the
// last digit); the transfer keeps its products with the warehouse conditions, which leave the
// item out when a warehouse is missing.
const char KepuFromDocumentsSQL[] =
    "SELECT " SB_DOCUMENT_COLUMNS ", SUM(CASE WHEN d.documenttype IN ('K','C') THEN di.quantity * di.price2 "
    "{taxincluded} WHEN d.documenttype = 'N' THEN di.quantity * (di.price2 - di.price) {taxincluded} {taxchanged} "
    "WHEN d.documenttype IN ('V','G') THEN di.itemvalue {taxincluded} WHEN d.documenttype = 'I' THEN di.quantity * "
    "di.price2 * (d.inwarehouseid = %d) {taxincluded} - di.quantity * di.price * (d.warehouseid = %d) {taxincluded} "
    "WHEN d.documenttype IN ('L','F','T') THEN 0 - di.itemvalue {taxincluded} WHEN d.documenttype IN ('R','M','W') "
    "THEN 0 - IF(((ROUND(di.rebate,2) = 0) AND (ROUND(di.margin,2) = 0)), 0, (di.quantity * di.price - "
    "di.itemvalue)) {taxincluded} ELSE 0 END) AS debit, SUM(IF(d.documenttype IN ('R','M','W'), di.itemvalue "
    "{taxincluded}, 0)) AS credit , IF(d.partnername IS NULL, CONCAT(p.name,''), d.partnername) AS Partner, "
    "p.city AS partnercity , "
    "(drp.cashincome - drp.cashincometaxvalue) {taxincludedcash} AS cashvalue, (drp.chequeincome - "
    "drp.chequeincometaxvalue) {taxincludedcheque} AS chequevalue, (drp.cardincome - drp.cardincometaxvalue) "
    "{taxincludedcard} AS cardvalue FROM document AS d   INNER JOIN documentitem AS di ON di.documentid = "
    "d.documentid %s   LEFT JOIN partner AS p ON p.partnerid = d.partnerid   LEFT JOIN documentretailpayment AS drp "
    "ON di.documentid = drp.documentid WHERE d.documentdate >= '%d-1-1' AND d.documentdate <= %s   AND "
    "d.documenttype IN ('R','K','N','V','L','F','T','G','M','I','C','W') AND d.status = 'p'   AND (d.warehouseid = "
    "%d  OR d.inwarehouseid = %d) %s GROUP BY d.documentid ORDER BY d.documentdate,d.direction "
    "DESC,d.documenttype,d.number,d.documentid";

// Joining stock card rows with document items pairs each with each, so the sums come out
// multiplied and are divided back. With three stock card rows and three items there are nine
// joined rows, each amount is counted three times, and the division by 3 restores it. The aliases
// and the order of the format places match KepuFromDocumentsSQL, because KepuDocumentSQL fills
// either one with the same arguments and KepuDocRows reads either result.
const char KepuFromStockCardsSQL[] =
    "SELECT " SB_DOCUMENT_COLUMNS ", (SUM(dfi.debit * (d.documenttype = 'K' OR d.documenttype = 'C') + dfi.debit * (d.documenttype = "
    "'N')  + dfi.debit * (d.documenttype = 'V' OR d.documenttype = 'G') + dfi.debit * (d.documenttype = 'I' AND "
    "d.inwarehouseid = %d)  - dfi.credit * (d.documenttype = 'I' AND d.warehouseid = %d) - dfi.credit * "
    "(d.documenttype = 'L' OR d.documenttype = 'F' OR d.documenttype = 'T')  + (di.itemvalue - dfi.credit) * "
    "(d.documenttype = 'R' OR d.documenttype = 'M' OR d.documenttype = 'W')  ) / "
    "GREATEST(GREATEST(1,COUNT(DISTINCT dfi.docfinitemid)),COUNT(DISTINCT di.documentitemid))) AS debit , "
    "(SUM(di.itemvalue * (d.documenttype = 'R' OR d.documenttype = 'M' OR d.documenttype = 'W') ) / "
    "GREATEST(1,COUNT(DISTINCT dfi.docfinitemid))) AS credit , IF(d.partnername IS NULL, CONCAT(p.name,''), "
    "d.partnername) AS Partner, p.city AS partnercity , (drp.cashincome - drp.cashincometaxvalue) AS cashvalue, "
    "(drp.chequeincome - drp.chequeincometaxvalue) AS chequevalue, (drp.cardincome - drp.cardincometaxvalue) AS "
    "cardvalue FROM document AS d   INNER JOIN docfinitem AS dfi ON dfi.documentid = d.documentid   INNER JOIN "
    "documentitem AS di ON di.documentid = d.documentid %s   LEFT JOIN partner AS p ON p.partnerid = d.partnerid   "
    "LEFT JOIN documentretailpayment AS drp ON di.documentid = drp.documentid WHERE d.documentdate >= '%d-1-1' AND "
    "d.documentdate <= %s   AND d.documenttype IN ('R','K','N','V','L','F','T','G','M','I','C','W') AND d.status = "
    "'p'   AND (d.warehouseid = %d  OR d.inwarehouseid = %d) %s GROUP BY d.documentid ORDER BY "
    "d.documentdate,d.direction DESC,d.documenttype,d.number,d.documentid";

// The document is outer joined, but the WHERE clause tests its type, status and warehouse, so a
// statement item without a matching document drops out. Grouping by the item's id keeps one row
// per statement item. The partner is the one on the statement item, not the one on the document.
const char KepuPaymentTemplate[] =
    "SELECT bs.statementdate, bsi.credit,CONCAT(p.name,'') AS Partner, p.city AS partnercity, bs.number AS "
    "statementnumber, bsi.description, d.documenttype, d.number AS documentnumber FROM bankstatementitem AS bsi   "
    "INNER JOIN bankstatement AS bs ON bs.bankstatementid = bsi.bankstatementid   LEFT JOIN partner AS p ON "
    "p.partnerid = bsi.partnerid   LEFT JOIN document AS d ON d.documentid = bsi.documentid WHERE bs.statementdate "
    ">= '%d-1-1' AND bs.statementdate <= %s   AND d.documenttype IN ('R','M','A') AND d.status = 'p'   AND "
    "d.warehouseid = %d GROUP BY bsi.bankstatementitemid ORDER BY bs.statementdate,bs.number,bsi.description,bsi.credit ";

// The item value of K and C items after the item rebate, each item rounded to the cent.
#define PK_REBATED                                                                                                   \
    "CASE di.rebatetype WHEN 'P' THEN ROUND(ROUND(di.quantity * di.price,2) - ROUND(ROUND(di.quantity * di.price,2) " \
    "* di.rebate / 100,2),2) WHEN 'I' THEN ROUND(ROUND(di.quantity * di.price,2) - ROUND(di.quantity * "            \
    "di.rebate,2),2) WHEN 'T' THEN ROUND(ROUND(di.quantity * di.price,2) - di.rebate,2) END "
// The four charge types are the ones kindOf treats as FinancialCharge. Both places must change
// together, or the client's sums and the server's would differ.
#define PK_FIN_CHARGE                                                                                                \
    "((d.documenttype = 'Z') AND ((d.documentchargetypeid = 4) OR (d.documentchargetypeid = 5) OR "                   \
    "(d.documentchargetypeid = 8) OR (d.documentchargetypeid = 10)))"
// The IS NULL test is needed because comparing NULL with != gives unknown, not true; without it a
// Z document lacking a charge type would add nothing to the credit. This is the SQL counterpart of
// TKind::Income.
#define PK_CREDIT_TYPES                                                                                              \
    "(d.documenttype = 'R' OR d.documenttype = 'M' OR d.documenttype = 'W' OR ((d.documenttype = 'Z') AND "           \
    "(((d.documentchargetypeid != 4) AND (d.documentchargetypeid != 5) AND (d.documentchargetypeid != 8) AND "        \
    "(d.documentchargetypeid != 10)) OR (d.documentchargetypeid IS NULL))) )"

// A financial charge whose charge type is missing compares as unknown; its sums stay NULL as the
// product with the condition would leave them.
#define PK_FIN_CHARGE_UNKNOWN "(d.documenttype = 'Z' AND d.documentchargetypeid IS NULL)"

// The book's documents in its order (ties kept apart by the id, so that a document's rows stay
// together), and their items with the amounts in millionths as whole numbers, exact whatever
// their size, in no particular order (ordering them would cost the server a temporary table).
// SumPkItems sums them.
const char PkDocumentListTemplate[] =
    "SELECT d.documentid, d.documenttype, d.number, d.docreturn, d.documentdate, d.documentcurrency, "
    "d.exchangelistid, d.documentchargetypeid FROM document AS d WHERE d.documentdate >= '%d-1-1' AND "
    "d.documentdate <= :todate AND d.documenttype IN ('R','K','N','V','L','F','T','G','M','C','W','Z','U') AND "
    "d.status = 'p' ORDER BY d.documentdate,d.direction DESC,d.documenttype,d.number,d.documentid";

// The argument must be a string literal, since it is pasted between the neighbouring literals. The
// alias repeats the column's name, so PkDocRows finds the scaled value under the plain name:
// 12.345678 arrives as 12345678.
#define PK_MILLIONTHS(column) "CAST(di." column " * 1000000 AS SIGNED) AS " column

// The conditions on date, type and status repeat those of PkDocumentListTemplate and must stay
// equal to them: an item whose document is not in that list is passed over by SumPkItems, and a
// listed document without items gives no row. Only the product id is fetched here; PkDocRows finds
// the type itself.
const char PkItemTemplate[] =
    "SELECT di.documentid, di.sort, di.documentitemid, " PK_MILLIONTHS("quantity") ", " PK_MILLIONTHS("price") ", "
    PK_MILLIONTHS("price2") ", " PK_MILLIONTHS("rebate") ", " PK_MILLIONTHS("taxvalue") ", " PK_MILLIONTHS("intax")
    ", " PK_MILLIONTHS("itemvalue") ", di.rebatetype, di.productid, LEFT(di.note,4) AS note FROM document AS d "
    "INNER JOIN documentitem AS di ON di.documentid = d.documentid WHERE d.documentdate >= '%d-1-1' AND "
    "d.documentdate <= :todate AND d.documenttype IN ('R','K','N','V','L','F','T','G','M','C','W','Z','U') AND "
    "d.status = 'p'";

// The product types by product, read whole: a look-up of the product for each item cost the
// items' statement a third of its time.
const char PkProductTypeSQL[] = "SELECT productid, type FROM product";

// The same sums grouped by the server, for amounts too large for the exact arithmetic of
// SumPkItems. Each sum works out only the term of the row's own document type (the other terms
// are zero). An item of an unknown rebate kind leaves the rebated sums NULL.
const char PkDocumentTemplate[] =
    "SELECT " SB_DOCUMENT_COLUMNS ", x.taxvalue, x.note, x.type, x.debitin, x.debitintax, x.debitinfin, "
    "x.debitinfintax, x.debit, x.debittax, x.debitamountin, x.debitamountintax, x.debitamountout, x.credit, "
    "x.credittax FROM (SELECT d.documentid AS sbdocumentid, di.taxvalue,di.note,pr.type, "
    "SUM(IF(d.documenttype IN ('K','C'), ROUND(" PK_REBATED "* (1 + di.intax / 100),2), "
    "IF(di.rebatetype IN ('P','I','T'), 0, NULL))) AS debitin, "
    "SUM(IF(d.documenttype IN ('K','C'), ROUND(" PK_REBATED "* (di.intax / 100),2), "
    "IF(di.rebatetype IN ('P','I','T'), 0, NULL))) AS debitintax, "
    "SUM(IF(d.documenttype = 'U', ROUND(di.price * (1 + di.intax / 100),2), 0)) - "
    "SUM(IF(" PK_FIN_CHARGE ", ROUND(di.itemvalue * (1 + di.taxvalue / 100),2), IF(" PK_FIN_CHARGE_UNKNOWN
    ", NULL, 0))) AS debitinfin, "
    "SUM(IF(d.documenttype = 'U', ROUND(di.price * (di.intax / 100),2), 0)) - "
    "SUM(IF(" PK_FIN_CHARGE ", ROUND(di.itemvalue * (di.taxvalue / 100),2), IF(" PK_FIN_CHARGE_UNKNOWN
    ", NULL, 0))) AS debitinfintax, "
    "SUM(CASE WHEN d.documenttype IN ('K','C') THEN di.quantity * di.price2 * (1 + di.taxvalue/100) "
    "WHEN d.documenttype = 'N' THEN di.quantity * (di.price2 - di.price) * (1 + di.taxvalue/100) + di.quantity * "
    "di.price2 * (di.intax/100 - di.taxvalue/100) ELSE 0 END) AS debit, "
    "SUM(CASE WHEN d.documenttype IN ('K','C') THEN di.quantity * di.price2 * (di.taxvalue/100) "
    "WHEN d.documenttype = 'N' THEN di.quantity * (di.price2 - di.price) * (di.taxvalue/100) + di.quantity * "
    "di.price2 * (di.intax/100 - di.taxvalue/100) ELSE 0 END) AS debittax, "
    "SUM(IF(d.documenttype = 'G', di.itemvalue * (1 + di.taxvalue / 100), 0)) AS debitamountin, "
    "SUM(IF(d.documenttype = 'G', di.itemvalue * (di.taxvalue / 100), 0)) AS debitamountintax, "
    "SUM(CASE WHEN d.documenttype = 'V' THEN di.itemvalue WHEN d.documenttype IN ('L','F','T') THEN 0 - "
    "di.itemvalue ELSE 0 END) AS debitamountout, "
    "SUM(IF(" PK_CREDIT_TYPES ", di.itemvalue * (1 + di.taxvalue/100), 0)) AS credit, "
    "SUM(IF(" PK_CREDIT_TYPES ", di.itemvalue * (di.taxvalue/100), 0)) AS credittax "
    "FROM document AS d   INNER JOIN documentitem AS di ON di.documentid = d.documentid   LEFT JOIN product AS pr ON "
    "pr.productid = di.productid WHERE d.documentdate >= '%d-1-1' AND d.documentdate <= :todate   AND "
    "d.documenttype IN ('R','K','N','V','L','F','T','G','M','C','W','Z','U') AND d.status = 'p' GROUP BY "
    "d.documentid,di.taxvalue,pr.type) AS x INNER JOIN document AS d ON d.documentid = x.sbdocumentid ORDER BY "
    "d.documentdate,d.direction DESC,d.documenttype,d.number,d.documentid,x.taxvalue,x.type";

// Items of one statement with the same description become one row with their debits and credits
// summed. The test on the statement type also drops items whose statement is missing, despite the
// outer join. No warehouse is involved, unlike in the KEPU payments.
const char PkPaymentTemplate[] =
    "SELECT bs.statementdate, SUM(bsi.debit) AS debit, SUM(bsi.credit) AS credit, bs.number AS statementnumber, "
    "bsi.description, ba.account FROM bankstatementitem AS bsi  LEFT JOIN bankstatement AS bs ON bs.bankstatementid "
    "= bsi.bankstatementid  LEFT JOIN bankaccount AS ba ON ba.bankaccountid = bs.bankaccountid WHERE "
    "bs.statementdate >= '%d-1-1' AND bs.statementdate <= :todate AND bs.statementtype = 'I' GROUP BY "
    "bsi.bankstatementid, bsi.description ORDER BY bs.statementdate,bs.number,bsi.description,bsi.bankstatementitemid";

// Needed only when a filter mentions pr.type, so KepuDocumentSQL adds it together with the filter.
const char ProductJoin[] = "LEFT JOIN product AS pr ON pr.productid = di.productid";

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// The order matters: the old result is closed before its statement is replaced, and the parameter
// belongs to the new statement, so it is set after setSql and before open. The statement must
// contain :todate.
void reopen(pel::Query &q, const QString &sql, const QString &toDate)
{
    q.close();
    q.setSql(sql);
    q.paramByName(QStringLiteral("todate")).setAsString(toDate);
    q.open();
}

} // namespace

QString KepuDocumentSQL(int Year, int WarehouseID, const TKepuFlags &Flags)
{
    QString sql;
    if (Flags.PricesFromDocuments) {
        const bool tax = Flags.TaxIncluded;
        sql = text(KepuFromDocumentsSQL);
        // The closing brace is part of each name, so replacing {taxincluded} cannot damage
        // {taxincludedcash}, and the order of the entries does not matter. With tax off every
        // place becomes empty: "di.itemvalue {taxincluded}" ends as the bare item value, and the
        // rate change of an N document disappears. The braces must be gone before pel::Format
        // fills the % places.
        const struct {
            const char *placeholder, *included;
        } parts[] = {
            {"{taxincluded}", "* (1 + di.taxvalue/100)"},
            {"{taxchanged}", "+ di.quantity * di.price2 * (di.intax/100 - di.taxvalue/100)"},
            {"{taxincludedcash}", "+ drp.cashincometaxvalue"},
            {"{taxincludedcheque}", "+ drp.chequeincometaxvalue"},
            {"{taxincludedcard}", "+ drp.cardincometaxvalue"},
        };
        for (const auto &p : parts)
            sql.replace(QLatin1String(p.placeholder), tax ? text(p.included) : QString());
    } else {
        sql = text(KepuFromStockCardsSQL);
    }
    // The flags are tried in a fixed order, so an exclusion wins over an "only" flag, and
    // OnlyServices wins over OnlyCommission. An item without a product has a NULL type, for which
    // none of these conditions is true, so any active filter leaves it out.
    QString join, filter;
    if (Flags.ExcludeServices && Flags.ExcludeCommission)
        filter = QStringLiteral("AND NOT (pr.type = 'u') AND NOT (pr.type = 'k')");
    else if (Flags.ExcludeServices)
        filter = QStringLiteral("AND NOT (pr.type = 'u')");
    else if (Flags.ExcludeCommission)
        filter = QStringLiteral(" AND NOT (pr.type = 'k')");
    else if (Flags.OnlyServices)
        filter = QStringLiteral("AND (pr.type = 'u')");
    else if (Flags.OnlyCommission)
        filter = QStringLiteral("AND (pr.type = 'k')");
    if (!filter.isEmpty())
        join = text(ProductJoin);
    // The arguments follow the places in the SQL: two warehouse ids for the transfer terms, the
    // join, the year, the end date, two warehouse ids for the WHERE clause and the filter. The end
    // date is inserted as the text :todate, which leaves a named parameter for reopen to bind.
    // Year 2024 gives "d.documentdate >= '2024-1-1' AND d.documentdate <= :todate".
    return pel::Format(sql, {WarehouseID, WarehouseID, join, Year, QStringLiteral(":todate"), WarehouseID, WarehouseID,
                             filter});
}

QString KepuPaymentSQL(int Year, int WarehouseID)
{
    // As in the document statement, :todate goes in as text and is bound later by reopen.
    return pel::Format(text(KepuPaymentTemplate), {Year, QStringLiteral(":todate"), WarehouseID});
}

// The queries are only created and named here; they get their SQL when a book is opened.
// DataModuleCreate runs last, when all of them exist.
TSalesBookWizardDM::TSalesBookWizardDM(QObject *parent) : TCustomDM(parent)
{
    auto make = [this](const char *name) {
        auto *q = new pel::Query(this);
        q->setObjectName(QString::fromLatin1(name));
        return q;
    };
    KepuZQ = make("KepuZQ");
    PaymentKepuZQ = make("PaymentKepuZQ");
    DocPKZQ = make("DocPKZQ");
    DocItemPKZQ = make("DocItemPKZQ");
    ProductTypePKZQ = make("ProductTypePKZQ");
    PayPKZQ = make("PayPKZQ");
    AdvanceKepuZQ = make("AdvanceKepuZQ");
    DataModuleCreate();
}

TSalesBookWizardDM::~TSalesBookWizardDM() = default;

// When the currency module is found, its own answer is returned and nothing is shown here. Without
// a console or the module, the user sees an error, the result is false and Code keeps its value.
bool TSalesBookWizardDM::GetDefaultCurr(QString &Code)
{
    pel::IntfPtr<ICurrency> currency;
    if (m_console && m_console->FindModule(currency))
        return currency->GetDefaultCurrency(Code);
    pel::ShowError(pel::Format(text(CMN_NO_MODULE), {text(CMN_MOD_DOCUMENT_NAME)}));
    return false;
}

QChar TSalesBookWizardDM::GetPriceType(int WarehouseID)
{
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT * FROM warehouse WHERE warehouseid = :id"), {{QStringLiteral("id"), WarehouseID}});
    // A warehouse that is not found and one with an empty price type both give 'v'. Of a longer
    // value only the first character counts.
    const QString type = rows.size() == 0 ? QString() : pel::SqlRow(rows, 0)[QStringLiteral("pricetype")].toString();
    return type.isEmpty() ? QLatin1Char('v') : type.at(0);
}

// Called at each opening, so that changes to exchange lists or print names show up in the next
// book while a single book pays for each look-up once.
void TSalesBookWizardDM::resetCaches()
{
    m_coefficients.clear();
    m_printNames.reset();
}

// Both statements get the same year, warehouse and end date, so documents and payments cover one
// period. The flags shape only the document statement; payments are read the same way whatever
// they say.
void TSalesBookWizardDM::OpenKEPU(const QString &Currency, int Year, const QString &ToDate, int WarehouseID,
                                  const TKepuFlags &Flags)
{
    Q_UNUSED(Currency);
    resetCaches();
    reopen(*KepuZQ, KepuDocumentSQL(Year, WarehouseID, Flags), ToDate);
    reopen(*PaymentKepuZQ, KepuPaymentSQL(Year, WarehouseID), ToDate);
}

void TSalesBookWizardDM::OpenPK(int Year, const QString &ToDate)
{
    resetCaches();
    // Kept for the statements that run after the opening, PbVat and PkDocRowsSummedByServer. They
    // must see the same period as the queries opened here.
    m_pkYear = Year;
    m_pkToDate = ToDate;
    reopen(*DocPKZQ, pel::Format(text(PkDocumentListTemplate), {Year}), ToDate);
    reopen(*DocItemPKZQ, pel::Format(text(PkItemTemplate), {Year}), ToDate);
    // Opened by hand because this statement has no :todate parameter, which reopen always sets.
    ProductTypePKZQ->close();
    ProductTypePKZQ->setSql(text(PkProductTypeSQL));
    ProductTypePKZQ->open();
    reopen(*PayPKZQ, pel::Format(text(PkPaymentTemplate), {Year}), ToDate);
}

namespace {
// Field pointers looked up once per read, not once per row.
struct Fields
{
    // A reference only, so a Fields object must not outlive the query it was made for.
    pel::DataSet &ds;
    // Searches by name on each call, which is why the readers bind the results to references
    // before their loops. The same references then give the values of whichever record is current.
    pel::Field &operator()(const char *name) const { return ds.fieldByName(QString::fromLatin1(name)); }
};
} // namespace

// Returns the rows in the order of the query, which sorts by date first; nothing is sorted again
// here.
QVector<TKepuDocRow> TSalesBookWizardDM::KepuDocRows()
{
    pel::Query &q = *KepuZQ;
    QVector<TKepuDocRow> rows;
    if (!q.isActive())
        return rows;
    rows.reserve(q.recordCount());
    Fields f{q};
    pel::Field &id = f("documentid"), &date = f("documentdate"), &type = f("documenttype"), &number = f("number"),
               &ret = f("docreturn"), &partner = f("Partner"), &city = f("partnercity"), &cur = f("documentcurrency"),
               &list = f("exchangelistid"), &debit = f("debit"), &credit = f("credit"), &cash = f("cashvalue"),
               &cheque = f("chequevalue"), &card = f("cardvalue");
    // The values are matched to the members of TKepuDocRow by position alone. Many neighbours
    // share a type, so swapping two members there, such as Debit and Credit, would still compile
    // and mix up the amounts.
    for (q.first(); !q.eof(); q.next())
        rows.append({id.asInteger(), date.asDate(), type.asString(), number.asString(),
                     ret.asString() == QLatin1String("y"), partner.asString(), city.asString(), cur.asString(),
                     list.asInteger(), debit.asFloat(), credit.asFloat(), cash.asFloat(), cheque.asFloat(),
                     card.asFloat()});
    // Puts the cursor back on the first record, so the query can be read again from the start.
    q.first();
    return rows;
}

// Follows the same pattern as KepuDocRows, including the match by position, here with the members
// of TKepuPayRow. The document type and number are those of the document that the statement item
// pays.
QVector<TKepuPayRow> TSalesBookWizardDM::KepuPayRows()
{
    pel::Query &q = *PaymentKepuZQ;
    QVector<TKepuPayRow> rows;
    if (!q.isActive())
        return rows;
    rows.reserve(q.recordCount());
    Fields f{q};
    pel::Field &date = f("statementdate"), &credit = f("credit"), &partner = f("Partner"), &city = f("partnercity"),
               &number = f("statementnumber"), &description = f("description"), &type = f("documenttype"),
               &docNumber = f("documentnumber");
    for (q.first(); !q.eof(); q.next())
        rows.append({date.asDate(), credit.asFloat(), partner.asString(), city.asString(), number.asString(),
                     description.asString(), type.asString(), docNumber.asString()});
    q.first();
    return rows;
}

// Reads three results in turn: product types into a hash, then documents, then items, which take
// their type from that hash. The first two are complete before SumPkItems joins items to documents
// by id. All three queries must be active, otherwise the result is empty.
QVector<TPkDocRow> TSalesBookWizardDM::PkDocRows()
{
    if (!DocPKZQ->isActive() || !DocItemPKZQ->isActive() || !ProductTypePKZQ->isActive())
        return {};
    QHash<int, QString> productTypes;
    {
        pel::Query &q = *ProductTypePKZQ;
        productTypes.reserve(q.recordCount());
        Fields f{q};
        pel::Field &id = f("productid"), &type = f("type");
        for (q.first(); !q.eof(); q.next())
            productTypes.insert(id.asInteger(), type.asString());
        q.first();
    }
    QVector<TPkDocument> documents;
    {
        pel::Query &q = *DocPKZQ;
        documents.reserve(q.recordCount());
        Fields f{q};
        pel::Field &id = f("documentid"), &date = f("documentdate"), &type = f("documenttype"), &number = f("number"),
                   &ret = f("docreturn"), &cur = f("documentcurrency"), &list = f("exchangelistid"),
                   &charge = f("documentchargetypeid");
        // A NULL charge type is kept as an empty optional instead of a number, so kindOf can tell
        // that it is missing.
        for (q.first(); !q.eof(); q.next())
            documents.append({id.asInteger(), date.asDate(), type.asString(), number.asString(),
                              ret.asString() == QLatin1String("y"), cur.asString(), list.asInteger(),
                              charge.isNull() ? std::nullopt : std::optional<int>(charge.asInteger())});
        q.first();
    }
    QVector<TPkItem> items;
    {
        pel::Query &q = *DocItemPKZQ;
        items.reserve(q.recordCount());
        Fields f{q};
        pel::Field &id = f("documentid"), &sort = f("sort"), &item = f("documentitemid"), &quantity = f("quantity"),
                   &price = f("price"), &price2 = f("price2"), &rebate = f("rebate"), &tax = f("taxvalue"),
                   &intax = f("intax"), &value = f("itemvalue"), &rebateType = f("rebatetype"),
                   &product = f("productid"), &note = f("note");
        for (q.first(); !q.eof(); q.next()) {
            // An item without a product, or whose product is gone, has no type (as the outer join gave).
            std::optional<QString> type;
            // The test for NULL comes before the id is read, so an item without a product never
            // takes part in the look-up.
            if (!product.isNull()) {
                const auto t = productTypes.constFind(product.asInteger());
                if (t != productTypes.constEnd())
                    type = *t;
            }
            // The amounts are read as 64-bit integers because they are whole millionths; passing
            // them through a double could lose the last digits of large ones. Their order must
            // follow the members of TPkItem: quantity, price, price2, rebate, tax rate, input tax
            // rate and item value, all of one type.
            items.append({id.asInteger(), sort.asInteger(), item.asInteger(), quantity.asLargeInt(), price.asLargeInt(),
                          price2.asLargeInt(), rebate.asLargeInt(), tax.asLargeInt(), intax.asLargeInt(),
                          value.asLargeInt(), rebateType.asString(), std::move(type), note.asString()});
        }
        q.first();
    }
    // Only an overflow leaves the optional empty. A period without documents gives an empty
    // vector, which still counts as a result and does not start the second, slower statement.
    if (std::optional<QVector<TPkDocRow>> rows = SumPkItems(documents, items))
        return *std::move(rows);
    return PkDocRowsSummedByServer();
}

// Runs the grouped statement for the period stored by OpenPK, on a query of its own, so the opened
// member queries stay as they are. The rows have the same grouping and sorting as those of
// SumPkItems, and the caller can use either.
QVector<TPkDocRow> TSalesBookWizardDM::PkDocRowsSummedByServer()
{
    pel::Query q(&connection());
    reopen(q, pel::Format(text(PkDocumentTemplate), {m_pkYear}), m_pkToDate);
    QVector<TPkDocRow> rows;
    rows.reserve(q.recordCount());
    Fields f{q};
    pel::Field &id = f("documentid"), &date = f("documentdate"), &type = f("documenttype"), &number = f("number"),
               &ret = f("docreturn"), &cur = f("documentcurrency"), &list = f("exchangelistid"),
               &tax = f("taxvalue"), &note = f("note"), &ptype = f("type");
    // The names here and the addresses in out below are paired by index, so both lists must keep
    // the same order. The names are also the aliases used in PkDocumentTemplate.
    const char *const sums[] = {"debitin", "debitintax", "debitinfin", "debitinfintax", "debit", "debittax",
                                "debitamountin", "debitamountintax", "debitamountout", "credit", "credittax"};
    pel::Field *s[std::size(sums)];
    for (std::size_t k = 0; k < std::size(sums); ++k)
        s[k] = &f(sums[k]);
    for (q.first(); !q.eof(); q.next()) {
        TPkDocRow r;
        r.DocumentID = id.asInteger();
        r.DocumentDate = date.asDate();
        r.DocumentType = type.asString();
        r.Number = number.asString();
        r.DocReturn = ret.asString() == QLatin1String("y");
        r.DocumentCurrency = cur.asString();
        r.ExchangeListID = list.asInteger();
        r.TaxValue = tax.asFloat();
        r.Note = note.asString();
        r.ProductType = ptype.asString();
        // Built anew for each record, because the addresses point into r, which lives for one pass
        // only.
        double *out[] = {&r.DebitIn, &r.DebitInTax, &r.DebitInFin, &r.DebitInFinTax, &r.Debit, &r.DebitTax,
                         &r.DebitAmountIn, &r.DebitAmountInTax, &r.DebitAmountOut, &r.Credit, &r.CreditTax};
        for (std::size_t k = 0; k < std::size(sums); ++k)
            *out[k] = s[k]->asFloat();
        rows.append(std::move(r));
    }
    return rows;
}

// Carries both debit and credit, where the KEPU payments have only a credit. One row stands for
// all items of a statement that share a description.
QVector<TPkPayRow> TSalesBookWizardDM::PkPayRows()
{
    pel::Query &q = *PayPKZQ;
    QVector<TPkPayRow> rows;
    if (!q.isActive())
        return rows;
    rows.reserve(q.recordCount());
    Fields f{q};
    pel::Field &date = f("statementdate"), &debit = f("debit"), &credit = f("credit"), &number = f("statementnumber"),
               &description = f("description"), &account = f("account");
    for (q.first(); !q.eof(); q.next())
        rows.append({date.asDate(), debit.asFloat(), credit.asFloat(), number.asString(), description.asString(),
                     account.asString()});
    q.first();
    return rows;
}

// Sums the PB VAT per document in a separate statement; joined to the item rows, it would be
// counted once for every item. Documents without such VAT are absent from the hash. The period
// comes from OpenPK, so that call has to come first.
QHash<int, double> TSalesBookWizardDM::PbVat()
{
    QHash<int, double> vat;
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT v.documentid, SUM(v.vat) AS vatval FROM vatitem AS v INNER JOIN document AS d ON "
                       "d.documentid = v.documentid WHERE v.vattype = 'PB' AND d.documenttype IN ('K','U') AND "
                       "d.status = 'p' AND d.documentdate >= :fromdate AND d.documentdate <= :todate GROUP BY "
                       "v.documentid"),
        {{QStringLiteral("fromdate"), QStringLiteral("%1-1-1").arg(m_pkYear)}, {QStringLiteral("todate"), m_pkToDate}});
    vat.reserve(rows.size());
    // Columns are read by position: the document id first, the sum second, as in the SELECT list.
    for (const pel::SqlRow &row : rows)
        vat.insert(row[0].toInt(), row[1].toDouble());
    return vat;
}

bool TSalesBookWizardDM::GetDocToDefCurrCoef(double &Coef, const QString &DocCurrency, const QString &DefaultCurrency,
                                             int ExchangeListID)
{
    // The same currency needs no exchange list, so this succeeds even when the list does not
    // exist.
    if (DocCurrency == DefaultCurrency) {
        Coef = 1;
        return true;
    }
    // The line break keeps the two codes apart in the key; joined directly, "AB" with "C" and "A"
    // with "BC" would be the same.
    const QPair<int, QString> key{ExchangeListID, DocCurrency + QLatin1Char('\n') + DefaultCurrency};
    auto it = m_coefficients.find(key);
    if (it == m_coefficients.end()) {
        // The pair may be stored in either direction, and the statement accepts both. Among
        // several matches the one with the lowest id is used.
        const pel::SqlRows rows = connection().select(
            QStringLiteral("SELECT code2amount,code1amount,code1 FROM currencyexchange AS ce INNER JOIN exchangelist "
                           "AS el ON ce.exchangelistid = el.exchangelistid WHERE ((ce.code1 = :doc AND ce.code2 = "
                           ":def) OR (ce.code2 = :doc AND ce.code1 = :def)) AND el.exchangelistid = :list ORDER BY "
                           "ce.currencyexchangeid LIMIT 1"),
            {{QStringLiteral("doc"), DocCurrency}, {QStringLiteral("def"), DefaultCurrency},
             {QStringLiteral("list"), ExchangeListID}});
        // The coefficient is the default currency's amount divided by the document currency's. If
        // code1 is the default with 117 and code2 has 1, the result is 117 / 1 = 117; stored the
        // other way round, with code1 at 1 and code2 at 117, the second branch also gives 117.
        std::optional<double> c;
        if (rows.size() > 0) {
            const pel::SqlRow row(rows, 0);
            const double code2amount = row[0].toDouble(), code1amount = row[1].toDouble();
            // A ratio with a zero amount would divide by zero: the list does not hold the ratio.
            if (row[2].toString() == DefaultCurrency) {
                if (code2amount != 0)
                    c = code1amount / code2amount;
            } else if (code1amount != 0) {
                c = code2amount / code1amount;
            }
        }
        // A missing ratio is cached too, as an empty value, so further documents with the same
        // list and currency do not query again.
        it = m_coefficients.insert(key, c);
    }
    // On failure Coef is left as the caller set it.
    if (!*it)
        return false;
    Coef = **it;
    return true;
}

QString TSalesBookWizardDM::GetDocPrintName(const QString &Letter)
{
    // The whole section is read at the first call and kept until resetCaches. Even an empty
    // section counts as loaded, since the optional then holds an empty hash.
    if (!m_printNames) {
        TDBIniFile ini(ZConnection());
        const TDBIniValues values = ini.ReadSections({QStringLiteral("DocumentPrintName")});
        QHash<QString, QString> names;
        for (const QString &ident : values.Idents(QStringLiteral("DocumentPrintName")))
            names.insert(ident.toUpper(), values.ReadString(QStringLiteral("DocumentPrintName"), ident));
        m_printNames = names;
    }
    // Stored names and the letter are both put in upper case, so the match ignores case. A letter
    // with no entry falls back to GetDocDescription.
    auto it = m_printNames->constFind(Letter.toUpper());
    return it != m_printNames->constEnd() ? *it : GetDocDescription(Letter);
}

// The functions capture this data module by pointer, so the returned object must not be used after
// the module is gone. The default currency is copied into the closure and may change afterwards
// without effect.
TBookLookups TSalesBookWizardDM::Lookups(const QString &DefaultCurrency)
{
    TBookLookups l;
    l.PrintName = [this](const QString &letter) { return GetDocPrintName(letter); };
    // Turns the bool and output parameter of GetDocToDefCurrCoef into an optional. It shows no
    // message itself; warning the user is left to the rules, through Warning.
    l.Coefficient = [this, DefaultCurrency](const QString &currency, int list) -> std::optional<double> {
        double c = 1;
        if (GetDocToDefCurrCoef(c, currency, DefaultCurrency, list))
            return c;
        return std::nullopt;
    };
    l.Warning = [](const QString &message) { pel::ShowWarning(message); };
    return l;
}

// Lists active warehouses only, sorted by name. The braces fill TWarehousePar by position: id,
// name, address, city.
QVector<TWarehousePar> TSalesBookWizardDM::Warehouses()
{
    QVector<TWarehousePar> list;
    for (const pel::SqlRow &row :
         connection().select(QStringLiteral("SELECT * FROM warehouse WHERE active = 'y' ORDER BY name")))
        list.append({row[QStringLiteral("warehouseid")].toInt(), row[QStringLiteral("name")].toString(),
                     row[QStringLiteral("address")].toString(), row[QStringLiteral("city")].toString()});
    return list;
}

// Year 2024, warehouse 3 and currency RSD give "Debit-2024-WHID:3-RSD". Opening values are stored
// under this text, so changing its form would make the saved ones impossible to find.
QString TSalesBookWizardDM::DebitKey(int Year, int WarehouseID, const QString &Currency)
{
    return QStringLiteral("Debit-%1-WHID:%2-%3").arg(Year).arg(WarehouseID).arg(Currency);
}

QString TSalesBookWizardDM::CreditKey(int Year, int WarehouseID, const QString &Currency)
{
    return QStringLiteral("Credit-%1-WHID:%2-%3").arg(Year).arg(WarehouseID).arg(Currency);
}

// Fetches both values with one read of the KEPU section. A key that was never written gives 0, so
// a warehouse without a saved opening starts from zero.
void TSalesBookWizardDM::ReadOpening(int Year, int WarehouseID, const QString &Currency, double &Debit, double &Credit)
{
    const QString debitKey = DebitKey(Year, WarehouseID, Currency), creditKey = CreditKey(Year, WarehouseID, Currency);
    TDBIniFile ini(ZConnection());
    const TDBIniValues v =
        ini.ReadSections({}, {{QStringLiteral("KEPU"), debitKey}, {QStringLiteral("KEPU"), creditKey}});
    Debit = v.ReadFloat(QStringLiteral("KEPU"), debitKey, 0);
    Credit = v.ReadFloat(QStringLiteral("KEPU"), creditKey, 0);
}

// Uses the same key functions as ReadOpening, which is what lets the values be found again, and
// hands over both in a single call. An opening belongs to one year, warehouse and currency, so
// saving one leaves the others alone.
void TSalesBookWizardDM::WriteOpening(int Year, int WarehouseID, const QString &Currency, double Debit, double Credit)
{
    TDBIniFile ini(ZConnection());
    ini.WriteValues({{QStringLiteral("KEPU"), DebitKey(Year, WarehouseID, Currency), TDBIniFile::FloatToIniText(Debit)},
                     {QStringLiteral("KEPU"), CreditKey(Year, WarehouseID, Currency), TDBIniFile::FloatToIniText(Credit)}});
}

} // namespace salesbookwizard
