/*
 * Checks the open document before it is registered, and holds helpers that look up related
 * documents, exchange rates and advances or rewrite lines and product names. Header values come
 * from the DocumentZQ dataset; lines come either from walking DocumentItemZQ or from SQL on the
 * stored rows of the document's id, so the SQL checks see only what has been written to the
 * database. A check that refuses shows its own message and stops at the first fault found. The
 * rules on dates, multiples, charge signs and settled quantities are free functions without
 * database or dialogs, and amounts are rounded before they are compared.
 */
#include "DocumentFormChecks.h"

#include <QHash>
#include <QSet>

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "core/PelConstUtils.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "DocumentChecks.h"
#include "InvoiceDMUnit.h"
#include "ItemWalk.h"
#include "RegistrationResourceStrings.h"

namespace document {

namespace {

QString S(const char *Text)
{
    return QString::fromUtf8(Text);
}

// Upper-cased, so a type stored as "z" follows the same rules as "Z"; an empty type gives a null
// QChar, which oneOf matches with nothing.
QChar letterOf(const QString &DocType)
{
    return DocType.isEmpty() ? QChar() : DocType.at(0).toUpper();
}

bool oneOf(QChar Letter, const char *Letters)
{
    return !Letter.isNull() && QByteArray(Letters).contains(static_cast<char>(Letter.toLatin1()));
}

// Stops with an exception instead of dereferencing a missing connection, so callers can use the
// reference without a test of their own.
pel::Connection &connectionOf(TInvoiceDM &DM)
{
    if (!DM.ZConnection())
        throw pel::Error(QStringLiteral("Veza sa bazom podataka nije otvorena."));
    return *DM.ZConnection();
}

// Quantities are compared after rounding to six decimals, so floating-point tails such as
// 0.30000000000000004 against 0.3 do not count as a difference. r2 does the same for prices with
// two decimals.
double r6(double Value)
{
    return BetterRoundTo(Value, -6);
}

double r2(double Value)
{
    return BetterRoundTo(Value, -2);
}

// Collects the product ids in line order with repeats kept, skipping lines without a product. The
// loop leaves the dataset at its end, so callers hold an ItemWalk around the call.
QList<int> itemProducts(pel::DataSet &Items)
{
    QList<int> ids;
    const pel::Field &product = Items.fieldByName(QStringLiteral("productid"));
    for (Items.first(); !Items.eof(); Items.next())
        if (product.asInteger() > 0)
            ids << product.asInteger();
    return ids;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pure rules

bool InClosedPeriod(const QDate &Closed, const QDate &DocumentDate, const QString &DocType)
{
    // A closing date before 2 January 2001 counts as none set, just like an invalid one, and then
    // no document is held back.
    if (!Closed.isValid() || Closed < QDate(2001, 1, 2))
        return false;
    // Types D, E and S are exempt from the closed period, whatever their date.
    if (oneOf(letterOf(DocType), "DES"))
        return false;
    // The closing day itself is still closed: with Closed on 31 March, a document of 31 March is
    // refused and one of 1 April passes. A document without a valid date counts as closed too.
    return !(DocumentDate.isValid() && DocumentDate > Closed);
}

bool IsWholeMultiple(double Quantity, double Minimum)
{
    // A minimum that rounds to zero, such as 0.0000004, sets no rule; returning here also keeps
    // the division below from dividing by zero.
    const double m = r6(Minimum);
    if (m == 0)
        return true;
    // The nearest whole count, not the truncated one: 0.3 / 0.1 is 2.9999999999999996 in
    // floating point, and truncating it would refuse an exact multiple.
    const double count = std::nearbyint(Quantity / m);
    // For quantity 7 and minimum 2.5 the count is 2.8, rounded to 3, and 7 is not 7.5, so it is
    // refused; 7.5 passes. Quantity 0 gives count 0 and passes.
    return r6(Quantity) == r6(m * count);
}

// The result is the price sign that is not allowed: -1 refuses negative prices, 1 refuses positive
// ones and 0 refuses nothing. CheckSign relies on this meaning.
int RefusedChargePriceSign(int ChargeTypeID)
{
    switch (ChargeTypeID) {
    case 2: case 5: case 6: case 8: case 9:
        return -1;
    case 3: case 4: case 7: case 10:
        return 1;
    default:
        return 0;
    }
}

// Gives the part of the current quantity that still fits into the open rest of the reservation,
// which is Reserved less Realised. With 10 reserved and 7 realised the rest is 3, so a current 5
// settles 3 and a current 2 settles 2. A reservation already met or exceeded settles 0.
double SettledQuantity(double Reserved, double Current, double Realised)
{
    const double r = r6(Reserved), c = r6(Current), z = r6(Realised);
    if (r > 0) {
        if (z >= r)
            return 0;
        const double open = r6(r - z);
        return c >= open ? open : c;
    }
    // Negative reservations mirror the rule, taking the value nearer to zero: with -10 reserved
    // and -7 realised the rest is -3, so a current -5 settles -3 and a current -2 settles -2.
    if (r < 0) {
        if (z > r) {
            const double open = r6(r - z);
            return c > open ? c : open;
        }
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Checks of the open document

TDocumentFormChecks::TDocumentFormChecks(TInvoiceDM &DM, const RegistrationOptions &Options)
    : Now([] { return QDateTime::currentDateTime(); }), m_dm(DM), m_options(Options)
{
}

namespace {

QString headerText(TInvoiceDM &DM, const char *Field)
{
    return DM.DocumentZQ->fieldByName(QLatin1String(Field)).asString();
}

int headerInt(TInvoiceDM &DM, const char *Field)
{
    return DM.DocumentZQ->fieldByName(QLatin1String(Field)).asInteger();
}

// An empty or unreadable value gives an invalid QDate, which the callers treat differently:
// CheckClosedPeriod refuses it once a closing date is set, CheckFutureDate lets it pass.
QDate headerDate(TInvoiceDM &DM, const char *Field)
{
    return DM.DocumentZQ->fieldByName(QLatin1String(Field)).value().toDate();
}

} // namespace

bool TDocumentFormChecks::CheckClosedPeriod()
{
    if (!InClosedPeriod(m_options.UnregisterClosedPeriod, headerDate(m_dm, "documentdate"), headerText(m_dm, "documenttype")))
        return true;
    pel::MessageDlg(S(DOC_CLOSED_PERIOD_ERR), pel::MessageKind::Error, pel::Ok);
    return false;
}

bool TDocumentFormChecks::CheckFutureDate()
{
    // With registering in advance allowed, the date is not looked at.
    if (m_options.RegisterInAdvance)
        return true;
    const QDate date = headerDate(m_dm, "documentdate");
    // The date without its time against the moment: today is never in the future.
    if (!date.isValid() || QDateTime(date, QTime(0, 0)) <= Now())
        return true;
    pel::MessageDlg(S(DOC_FUTURE_PERIOD_ERR), pel::MessageKind::Error, pel::Ok);
    return false;
}

// Two separate rules share one loop. Type Z lines are tested by price, against the sign its charge
// type refuses; lines of other types are tested only on returns, where a positive quantity is
// refused. Documents under neither rule leave before the lines are walked.
bool TDocumentFormChecks::CheckSign()
{
    const QChar type = letterOf(headerText(m_dm, "documenttype"));
    const bool isReturn = headerText(m_dm, "docreturn") == QLatin1String("y");
    int refused = 0;
    if (type == QLatin1Char('Z')) {
        const int charge = headerInt(m_dm, "documentchargetypeid");
        // Charge types 0 and 1 carry no sign rule, and neither do ids that RefusedChargePriceSign
        // does not list.
        refused = charge > 1 ? RefusedChargePriceSign(charge) : 0;
        if (refused == 0)
            return true;
    } else if (!isReturn) {
        return true;
    }
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    ItemWalk walk(items);
    // The field references are fetched once and read the current line on each pass, so they are
    // good for the whole loop.
    const pel::Field &quantity = items.fieldByName(QStringLiteral("quantity"));
    const pel::Field &price = items.fieldByName(QStringLiteral("price"));
    for (items.first(); !items.eof(); items.next()) {
        if (type != QLatin1Char('Z')) {
            // Rounding first lets a tiny positive remainder pass as zero, and zero itself is
            // allowed on a return.
            if (r6(quantity.asFloat()) > 0) {
                walk.stopHere();
                pel::MessageDlg(S(DOC_SIGN_QUANTITY_ERR), pel::MessageKind::Error, pel::Ok);
                return false;
            }
            continue;
        }
        const double p = r2(price.asFloat());
        // Charge type 3 gives refused 1, so a price of 12.50 stops the check while -12.50 passes;
        // for type 2 it is the other way round. A price that rounds to 0.00 passes in both cases.
        if ((refused < 0 && p < 0) || (refused > 0 && p > 0)) {
            walk.stopHere();
            pel::MessageDlg(S(DOC_SIGN_PRICE_ERR), pel::MessageKind::Error, pel::Ok);
            return false;
        }
    }
    return true;
}

// Reads the stored lines in display order and applies two rules to each: the price may not be
// zero, and a product marked with a special price must carry exactly that price. The first line
// that breaks either one ends the check.
bool TDocumentFormChecks::CheckPricesConsistency()
{
    const QChar type = letterOf(headerText(m_dm, "documenttype"));
    // For types C, I, K and N the price under test is price2; for the others it is price.
    const bool inputPrice = oneOf(type, "CIKN");
    // An N document with a reservationid is one made for another document, as
    // FillAutoPriceChangeID looks it up. It skips the special price comparison but not the zero
    // test.
    const bool automaticPriceChange = type == QLatin1Char('N') && headerInt(m_dm, "reservationid") > 0;
    const int warehouse = headerInt(m_dm, "warehouseid");
    const pel::SqlRows rows = connectionOf(m_dm).select(
        QStringLiteral("SELECT di.price, di.price2, p.type, di.productid, pd.specialprice FROM documentitem AS di"
                       " LEFT JOIN product AS p ON di.productid = p.productid"
                       " LEFT JOIN productdetail AS pd ON di.productid = pd.productid WHERE di.documentid = :id"
                       " ORDER BY di.sort, di.documentitemid"),
        {{QStringLiteral("id"), headerInt(m_dm, "documentid")}});
    for (const pel::SqlRow row : rows) {
        const double price = r2((inputPrice ? row[1] : row[0]).toDouble());
        const bool service = row[2].toString() == QLatin1String("u");
        // A zero price is accepted only for a service (product type 'u') on one of the price2
        // types; a service at 0 on another type is still refused.
        if (price == 0 && (!inputPrice || !service)) {
            pel::MessageDlg(S(PRICES_CONSISTENCY_WRN), pel::MessageKind::Warning, pel::Ok);
            return false;
        }
        const bool special = row[4].toString() == QLatin1String("y");
        if (!special || service || type == QLatin1Char('I') || automaticPriceChange)
            continue;
        const int product = row[3].toInt();
        // The warehouse price and the card price come from two different GetProductPrice
        // overloads, told apart only by their arguments, so an int in place of the first false
        // would change which one is called.
        const double inWarehouse = r2(m_dm.GetProductPrice(product, warehouse));
        const double onCard = r2(m_dm.GetProductPrice(product, false, false));
        // All three prices went through r2, so exact comparison is sound. A warehouse price of 0
        // means there is none to match: card 100 and warehouse 0 accept 100, while card 100 and
        // warehouse 95 accept no price, since both must match.
        if (price != onCard || (inWarehouse != 0 && price != inWarehouse)) {
            pel::MessageDlg(S(SPECIAL_PRICES_CONSISTENCY_WRN), pel::MessageKind::Warning, pel::Ok);
            return false;
        }
    }
    return true;
}

bool TDocumentFormChecks::CheckReceiptItemSellPriceConsistency()
{
    // Grouping by product and price2 gives one row per distinct price. Two lines of product 7 at
    // 50 make one row and pass; one at 50 and one at 55 make two rows, and the second finds 7
    // already in seen.
    const pel::SqlRows rows = connectionOf(m_dm).select(
        QStringLiteral("SELECT COUNT(productid) AS docitemcount, productid FROM documentitem WHERE documentid = :id"
                       " GROUP BY productid, price2 ORDER BY productid"),
        {{QStringLiteral("id"), headerInt(m_dm, "documentid")}});
    QSet<int> seen;
    for (const pel::SqlRow row : rows) {
        // Lines without a product (text lines) are no product sold at two prices.
        if (row[1].isNull())
            continue;
        if (seen.contains(row[1].toInt())) {
            pel::MessageDlg(S(RECEIPT_SELL_PRICE_WRN), pel::MessageKind::Warning, pel::Ok);
            return false;
        }
        seen.insert(row[1].toInt());
    }
    return true;
}

// Walks the lines twice: first to collect the products, so that their minimum quantities come from
// one query, then to test each line against its product's minimum.
bool TDocumentFormChecks::CheckInvoiceQuantityMultipleMinimalOrder()
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    QHash<int, double> minimum;
    {
        pel::HourGlass wait;
        ItemWalk collect(items);
        const QString ids = IdList(itemProducts(items));
        if (ids.isEmpty())
            return true;
        const pel::SqlRows rows = connectionOf(m_dm).select(
            QStringLiteral("SELECT productid, minimalorderquantity FROM productdetail WHERE productid IN (%1)"
                           " AND minimalorderquantity IS NOT NULL AND minimalorderquantity <> 0")
                .arg(ids));
        for (const pel::SqlRow row : rows)
            minimum.insert(row[0].toInt(), row[1].toDouble());
    }
    // None of the products has a minimum order quantity, so the second walk is not needed.
    if (minimum.isEmpty())
        return true;
    ItemWalk walk(items);
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &quantity = items.fieldByName(QStringLiteral("quantity"));
    const pel::Field &name = items.fieldByName(QStringLiteral("productname"));
    for (items.first(); !items.eof(); items.next()) {
        // A line without a product reads as id 0, which is never in the hash because itemProducts
        // takes positive ids only, so text lines are skipped.
        const auto it = minimum.constFind(product.asInteger());
        if (it == minimum.cend() || IsWholeMultiple(quantity.asFloat(), it.value()))
            continue;
        walk.stopHere();
        pel::MessageDlg(pel::Format(S(DOC_MIN_ORDER_ERR), {name.asString(), pel::FormatFloat(QStringLiteral("0.######"), it.value())}),
                        pel::MessageKind::Error, pel::Ok);
        return false;
    }
    return true;
}

bool TDocumentFormChecks::CheckAttributeQuantity()
{
    pel::SqlRows rows;
    {
        pel::HourGlass wait;
        // Sums the attribute quantities per line and keeps lines whose sum differs: a line of 10
        // with attributes of 6 and 3 is refused. The query starts from the attribute rows, so a
        // line without attributes is not tested. LIMIT 1 leaves the first such line by sort order,
        // the one named in the message.
        rows = connectionOf(m_dm).select(
            QStringLiteral("SELECT di.productname, di.quantity, SUM(dia.quantity) AS attquantity FROM documentitemattribute AS dia"
                           " LEFT JOIN documentitem AS di ON di.documentitemid = dia.documentitemid WHERE di.documentid = :id"
                           " GROUP BY dia.documentitemid, di.productname, di.quantity HAVING di.quantity <> attquantity"
                           " ORDER BY MIN(di.sort), dia.documentitemid LIMIT 1"),
            {{QStringLiteral("id"), headerInt(m_dm, "documentid")}});
    }
    if (rows.isEmpty())
        return true;
    pel::MessageDlg(pel::Format(S(DOC_ATTRIBUTE_QUANTITY_ERR), {rows.value(0, 0).toString()}), pel::MessageKind::Error, pel::Ok);
    return false;
}

// Answers the opposite way to the checks around it: true means that at least one product has no
// kasaplu, false that each has one or that there are no products. No message is shown here, so
// telling the user is left to the caller.
bool TDocumentFormChecks::CheckProductPLUs()
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    QList<int> products;
    {
        ItemWalk walk(items);
        products = itemProducts(items);
    }
    const QString ids = IdList(products);
    if (ids.isEmpty())
        return false;
    const pel::SqlRows rows = connectionOf(m_dm).select(
        QStringLiteral("SELECT productid FROM product WHERE productid IN (%1) AND kasaplu IS NOT NULL").arg(ids));
    QSet<int> withPLU;
    for (const pel::SqlRow row : rows)
        withPLU.insert(row[0].toInt());
    for (int id : products)
        if (!withPLU.contains(id))
            return true;
    return false;
}

bool TDocumentFormChecks::CheckRetailStatus()
{
    // Only types M, N, G and T are affected, and only while their number is still the caption
    // text. The comparison uses the resource string itself, so a changed text would no longer
    // match numbers stored with the old one.
    if (!oneOf(letterOf(headerText(m_dm, "documenttype")), "MNGT") || headerText(m_dm, "number") != S(DOC_UNREG_KASA_CAP))
        return true;
    pel::MessageDlg(S(DOC_UNREG_KASA_ERR), pel::MessageKind::Error, pel::Ok);
    return false;
}

bool TDocumentFormChecks::CheckDocumentUnregisteredStatus()
{
    // Asks the database rather than the open dataset, so a status changed elsewhere since the
    // document was opened is seen. Only 'n' refuses; a document that has no row passes.
    const QVariant status = connectionOf(m_dm).scalar(QStringLiteral("SELECT status FROM document WHERE documentid = :id"),
                                                     {{QStringLiteral("id"), headerInt(m_dm, "documentid")}});
    if (!status.isValid() || status.toString() != QLatin1String("n"))
        return true;
    pel::MessageDlg(S(DOCUMENT_UNREG_WRN), pel::MessageKind::Warning, pel::Ok);
    return false;
}

bool TDocumentFormChecks::AvoidAutopriceChange(int WarehouseID)
{
    // Both flags start as true, so if the call leaves them unchanged the answer is false and
    // nothing is avoided. The result is the negated flag; AvoidOnlyFreeAmount does the same with
    // the other one.
    QChar method;
    bool autoPriceChange = true, onlyFree = true;
    m_dm.GetWarehouseMethodTypeAndAutoPriceChange(WarehouseID, method, autoPriceChange, onlyFree);
    return !autoPriceChange;
}

bool TDocumentFormChecks::AvoidOnlyFreeAmount(int WarehouseID)
{
    QChar method;
    bool autoPriceChange = true, onlyFree = true;
    m_dm.GetWarehouseMethodTypeAndAutoPriceChange(WarehouseID, method, autoPriceChange, onlyFree);
    return !onlyFree;
}

// Finds the N document whose reservationid points to the given document, taking the lowest id if
// there are several. When one is found the user is told before its id is returned; -1 means none,
// without a message.
int TDocumentFormChecks::FillAutoPriceChangeID(int DocumentID)
{
    const QVariant id = connectionOf(m_dm).scalar(
        QStringLiteral("SELECT documentid FROM document WHERE reservationid = :id AND documenttype = 'N' ORDER BY documentid LIMIT 1"),
        {{QStringLiteral("id"), DocumentID}});
    if (!id.isValid() || id.isNull())
        return -1;
    pel::MessageDlg(S(AUTO_PRICE_CHANGE_UNREG_INF), pel::MessageKind::Information, pel::Ok);
    return id.toInt();
}

// Looks in both directions. A document made from this one comes first and sets IsSource to false;
// only without one is the document this one was made from looked up, with IsSource true.
void TDocumentFormChecks::GetRelatedDocument(int &ID, QString &DocType, QString &Number, QDateTime &Date, bool &IsSource)
{
    const int id = headerInt(m_dm, "documentid");
    const auto take = [&](const pel::SqlRows &rows) {
        ID = rows.value(0, 0).toInt();
        DocType = rows.value(0, 1).toString();
        Number = rows.value(0, 2).toString();
        const QVariant date = rows.value(0, 3);
        // The driver may hand the column over as a plain date, which then becomes midnight of that
        // day.
        Date = date.typeId() == QMetaType::QDate ? QDateTime(date.toDate(), QTime(0, 0)) : date.toDateTime();
    };
    const pel::SqlRows made = connectionOf(m_dm).select(
        QStringLiteral("SELECT documentid, documenttype, number, documentdate FROM document WHERE relateddocumentid = :id"
                       " ORDER BY documentid LIMIT 1"),
        {{QStringLiteral("id"), id}});
    if (!made.isEmpty()) {
        take(made);
        IsSource = false;
        return;
    }
    const pel::SqlRows source = connectionOf(m_dm).select(
        QStringLiteral("SELECT d.relateddocumentid, d1.documenttype, d1.number, d1.documentdate FROM document AS d"
                       " LEFT JOIN document AS d1 ON d.relateddocumentid = d1.documentid WHERE d.documentid = :id"),
        {{QStringLiteral("id"), id}});
    // No row here means the document itself is not stored, because the LEFT JOIN still gives a row
    // when it has no source. In that second case ID becomes 0 rather than -1, so callers should
    // take any ID below 1 as no related document.
    if (source.isEmpty()) {
        ID = -1;
        DocType.clear();
        Number.clear();
        Date = Now();
        IsSource = false;
        return;
    }
    take(source);
    IsSource = ID >= 1;
}

// Gives how many units of ToCode one unit of FromCode is worth in the given exchange list. Returns
// false and leaves Coef untouched when the list has no usable row, so the result must be tested
// before Coef is used.
bool TDocumentFormChecks::GetDocToDefCurrCoef(double &Coef, const QString &FromCode, const QString &ToCode, int ExchangeListID)
{
    if (FromCode == ToCode) {
        Coef = 1;
        return true;
    }
    // A pair may be stored in either order, so both are searched and code1 is fetched to tell
    // which one was found.
    const pel::SqlRows rows = connectionOf(m_dm).select(
        QStringLiteral("SELECT code2amount, code1amount, code1 FROM currencyexchange AS ce"
                       " INNER JOIN exchangelist AS el ON ce.exchangelistid = el.exchangelistid"
                       " WHERE ((ce.code1 = :from1 AND ce.code2 = :to1) OR (ce.code2 = :from2 AND ce.code1 = :to2))"
                       " AND el.exchangelistid = :list LIMIT 1"),
        {{QStringLiteral("from1"), FromCode},
         {QStringLiteral("to1"), ToCode},
         {QStringLiteral("from2"), FromCode},
         {QStringLiteral("to2"), ToCode},
         {QStringLiteral("list"), ExchangeListID}});
    if (rows.isEmpty())
        return false;
    const double code2 = rows.value(0, 0).toDouble(), code1 = rows.value(0, 1).toDouble();
    // With a row of 1 EUR (code1) to 117 RSD (code2), going from EUR to RSD gives 117 / 1 = 117,
    // and going from RSD to EUR gives 1 / 117.
    const bool toIsFirst = rows.value(0, 2).toString() == ToCode;
    const double numerator = toIsFirst ? code1 : code2, denominator = toIsFirst ? code2 : code1;
    // A row with a zero amount is no rate; a quotient by it would put inf into the prices.
    if (denominator == 0)
        return false;
    Coef = numerator / denominator;
    return true;
}

QString TDocumentFormChecks::CheckAdvancePayments(int PartnerID)
{
    const pel::SqlParams params{{QStringLiteral("partner"), PartnerID}};
    // Both queries list type A documents not yet linked through documentdoc. With
    // AdvanceWithoutPayment the partner is matched on the document; otherwise the advance must
    // appear on a bank statement and the partner is matched on the statement's item. Grouping
    // there keeps an advance paid in several parts to one line, ordered by its earliest payment.
    const pel::SqlRows rows = m_options.AdvanceWithoutPayment
                                  ? connectionOf(m_dm).select(
                                        QStringLiteral("SELECT d.number FROM document AS d"
                                                       " LEFT JOIN documentdoc AS dd ON dd.documentid = d.documentid"
                                                       " WHERE d.documenttype = 'A' AND d.partnerid = :partner"
                                                       " AND dd.relateddocumentid IS NULL ORDER BY d.documentdate, d.documentid"),
                                        params)
                                  : connectionOf(m_dm).select(
                                        QStringLiteral("SELECT d.number FROM document AS d"
                                                       " LEFT JOIN documentdoc AS dd ON dd.documentid = d.documentid"
                                                       " INNER JOIN bankstatementitem AS bsi ON bsi.documentid = d.documentid"
                                                       " INNER JOIN bankstatement AS bs ON bs.bankstatementid = bsi.bankstatementid"
                                                       " WHERE d.documenttype = 'A' AND bsi.partnerid = :partner"
                                                       " AND dd.relateddocumentid IS NULL"
                                                       " GROUP BY d.documentid, d.number ORDER BY MIN(bs.statementdate), d.documentid"),
                                        params);
    const QString caption = GetDocDescription(QStringLiteral("A"));
    QStringList lines;
    for (const pel::SqlRow row : rows)
        lines << caption + QLatin1Char(' ') + row[0].toString();
    // One line per advance, or an empty string when the partner has none open.
    return lines.join(QStringLiteral("\r\n"));
}

// Divides one value column of each line by Coef in place: with Coef 117 a price of 1170 becomes
// 10. A second call would divide again, so it must run once per conversion. A zero Coef leaves the
// lines as they are.
void TDocumentFormChecks::FixExchangedDocumentItems(double Coef, QChar WarehousePriceType)
{
    if (Coef == 0)
        return;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    ItemWalk walk(items);
    const QString column = WarehousePriceType == QLatin1Char('m') ? QStringLiteral("SupplyValue") : QStringLiteral("price");
    for (items.first(); !items.eof(); items.next()) {
        // Depending on the dataset's state the line may already be in edit mode, and each change
        // is posted before the loop moves on.
        if (!items.isEditing())
            items.edit();
        pel::Field &f = items.fieldByName(column);
        f.setValue(f.asFloat() / Coef);
        items.post();
    }
}

// Carries product names changed on the document's lines back to the product table. The current
// names are read in one query, the user is asked about each difference, and the accepted renames
// are collected and written together at the end.
void TDocumentFormChecks::ApplyDocProdName()
{
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    QHash<int, QString> names;
    {
        ItemWalk collect(items);
        const QString ids = IdList(itemProducts(items));
        if (ids.isEmpty())
            return;
        const pel::SqlRows rows = connectionOf(m_dm).select(
            QStringLiteral("SELECT productid, name FROM product WHERE productid IN (%1)").arg(ids));
        for (const pel::SqlRow row : rows)
            names.insert(row[0].toInt(), row[1].toString());
    }
    QList<pel::SqlParams> renames;
    // Set by the answer "yes to all"; from then on the remaining differences are accepted without
    // asking.
    bool all = false;
    {
        ItemWalk walk(items);
        const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
        const pel::Field &name = items.fieldByName(QStringLiteral("productname"));
        for (items.first(); !items.eof(); items.next()) {
            const auto it = names.find(product.asInteger());
            // Nothing to ask when the line has no known product or its name already agrees.
            if (it == names.end() || it.value() == name.asString())
                continue;
            if (!all) {
                const int answer = pel::MessageDlg(pel::Format(S(APPLY_PROD_NAME_CNF), {it.value(), name.asString()}),
                                                   pel::MessageKind::Confirmation, pel::mbYes | pel::mbNo | pel::mbYesToAll);
                // Any answer other than the two kinds of yes, including a closed dialog, skips
                // this line only; the next difference is asked about again.
                if (answer == pel::mrYesToAll)
                    all = true;
                else if (answer != pel::mrYes)
                    continue;
            }
            // A later item of the same product compares with the name it has now.
            it.value() = name.asString();
            renames.append({{QStringLiteral("name"), name.asString()}, {QStringLiteral("id"), product.asInteger()}});
        }
    }
    // Written only after the walk, so no product is renamed while questions are still open.
    if (!renames.isEmpty())
        connectionOf(m_dm).execMany(QStringLiteral("UPDATE product SET name = :name WHERE productid = :id"), renames);
}

} // namespace document
