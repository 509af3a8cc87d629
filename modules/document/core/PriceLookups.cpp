/*
 * Answers questions about prices, stock and settings straight from the database. The class keeps
 * nothing but the connection, so its methods can be called in any order and results are read
 * afresh. Present stock comes from the productwarehouse row, while stock and prices on a date are
 * worked out from document items with status 'p'. The searches for a latest document sort by date
 * and then by document id, both descending, and take one row, so the higher id wins among
 * documents of the same date.
 */
#include "PriceLookups.h"

#include "core/DBIniFiles.h"
#include "platform/Connection.h"

#include "StockValuation.h"

namespace document {

namespace {

// Guards at(0), which must not be called on an empty string. A null column arrives here as empty
// text too and so takes the default.
QChar firstLetter(const QString &Text, QChar Default)
{
    return Text.isEmpty() ? Default : Text.at(0);
}

// The yes/no columns hold 'y'/'n' (older rows "True"/"1").
bool asBool(const QVariant &Value)
{
    const QString text = Value.toString();
    // A null or empty column reads as false. Otherwise the first letter decides alone, whatever
    // its case.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0).toLower();
    return c == QLatin1Char('y') || c == QLatin1Char('t') || c == QLatin1Char('1');
}

} // namespace

QChar TPriceLookups::GetProductType(int ProductID)
{
    const QVariant type =
        m_connection.scalar(QStringLiteral("SELECT type FROM product WHERE productid = :id"), {{QStringLiteral("id"), ProductID}});
    // A missing product gives a null value, which becomes empty text and then the blank.
    return firstLetter(type.toString(), QLatin1Char(' '));
}

QChar TPriceLookups::GetPriceMethod(QChar ProductType)
{
    TDBIniFile ini(&m_connection);
    // A missing setting is passed on as empty text together with the type, and PriceMethodOf
    // settles the method.
    return PriceMethodOf(ini.ReadString(QStringLiteral("Financial"), QString(ProductType), QString()), ProductType);
}

double TPriceLookups::GetProductPrice(int ProductID, bool Supply, bool Plan)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT price, supplyprice, planprice FROM product WHERE productid = :id"), {{QStringLiteral("id"), ProductID}});
    if (rows.isEmpty())
        return 0;
    // The numbers are positions in the SELECT list, so reordering its columns would change which
    // price comes back.
    return rows.value(0, Supply ? 1 : Plan ? 2 : 0).toDouble();
}

void TPriceLookups::GetWarehousePriceTypeAndCurrency(int WarehouseID, QChar &PriceType, QString &Currency)
{
    const pel::SqlRows rows =
        m_connection.select(QStringLiteral("SELECT pricetype, warehousecurrency FROM warehouse WHERE warehouseid = :id"),
                            {{QStringLiteral("id"), WarehouseID}});
    // Both outputs are set on this path too, so the caller's variables do not keep the values of
    // an earlier warehouse.
    if (rows.isEmpty()) {
        PriceType = QLatin1Char('v');
        Currency.clear();
        return;
    }
    PriceType = firstLetter(rows.value(0, 0).toString(), QLatin1Char('v'));
    Currency = rows.value(0, 1).toString();
}

void TPriceLookups::GetWarehouseMethodTypeAndAutoPriceChange(int WarehouseID, QChar &MethodType, bool &AutoPriceChange,
                                                             bool &OnlyFreeAmount)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT warehousemethodtype, warehouseautopricechange, warehouseonlyfreeamount FROM warehouse"
                       " WHERE warehouseid = :id"),
        {{QStringLiteral("id"), WarehouseID}});
    // A missing warehouse gives true for both flags, whereas an existing row with null in these
    // columns gives false through asBool.
    if (rows.isEmpty()) {
        MethodType = QLatin1Char(' ');
        AutoPriceChange = true;
        OnlyFreeAmount = true;
        return;
    }
    MethodType = firstLetter(rows.value(0, 0).toString(), QLatin1Char(' '));
    AutoPriceChange = asBool(rows.value(0, 1));
    OnlyFreeAmount = asBool(rows.value(0, 2));
}

double TPriceLookups::GetProductAmount(int ProductID, int WarehouseID)
{
    return m_connection
        .scalar(QStringLiteral("SELECT amount FROM productwarehouse WHERE productid = :product AND warehouseid = :warehouse"),
                {{QStringLiteral("product"), ProductID}, {QStringLiteral("warehouse"), WarehouseID}})
        .toDouble();
}

double TPriceLookups::GetProductFreeAmount(int ProductID, int WarehouseID, bool WholeAmount)
{
    // With an amount of 10, 3 reserved and 2 reversed, the free amount is 5. It is not held at 0,
    // so it can be negative. A null in one of the deductions makes the whole difference null,
    // which reads as 0.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT amount, amount - reservedamount - reversedamount FROM productwarehouse"
                       " WHERE productid = :product AND warehouseid = :warehouse"),
        {{QStringLiteral("product"), ProductID}, {QStringLiteral("warehouse"), WarehouseID}});
    if (rows.isEmpty())
        return 0;
    return rows.value(0, WholeAmount ? 0 : 1).toDouble();
}

double TPriceLookups::GetProductAmountOnDate(int ProductID, int WarehouseID, const QDate &Date)
{
    return m_connection
        .scalar(QStringLiteral(
                    "SELECT SUM(IF((d.direction = 1) OR (d.documenttype = 'I' AND d.inwarehouseid = :w1), di.quantity, 0))"
                    " - SUM(IF(d.direction = -1 AND (d.warehouseid = :w2), di.quantity, 0)) AS amount"
                    " FROM product AS p LEFT JOIN documentitem di ON p.productid = di.productid"
                    " LEFT JOIN document d ON di.documentid = d.documentid"
                    " WHERE d.documenttype IN ('R','K','V','L','F','T','G','M','I','C','W') AND d.status = 'p'"
                    " AND d.documentdate <= :date AND ((d.warehouseid = :w3) OR (d.inwarehouseid = :w4))"
                    " AND (p.productid = :product)"),
                {{QStringLiteral("w1"), WarehouseID},
                 {QStringLiteral("w2"), WarehouseID},
                 {QStringLiteral("w3"), WarehouseID},
                 {QStringLiteral("w4"), WarehouseID},
                 {QStringLiteral("date"), Date},
                 {QStringLiteral("product"), ProductID}})
        .toDouble();
}

void TPriceLookups::GetProductPriceOnDate(int ProductID, int WarehouseID, const QDate &Date, double &Price, double &Tax)
{
    // The warehouse is bound three times because each place in the statement has a parameter name
    // of its own.
    const pel::SqlParams params{{QStringLiteral("w1"), WarehouseID}, {QStringLiteral("w2"), WarehouseID},
                                {QStringLiteral("w3"), WarehouseID}, {QStringLiteral("date"), Date},
                                {QStringLiteral("product"), ProductID}};
    Price = m_connection
                .scalar(QStringLiteral(
                            "SELECT IF(d.documenttype IN ('K','C','I','N'), di.price2, di.price) AS priceondate"
                            " FROM documentitem di LEFT JOIN document d ON di.documentid = d.documentid"
                            " WHERE (((d.documenttype IN ('K','C','G','V')) AND (d.warehouseid = :w1))"
                            " OR ((d.documenttype IN ('N')) AND (d.warehouseid = :w2) AND (d.reservationid IS NULL))"
                            " OR ((d.documenttype = 'I') AND (d.inwarehouseid = :w3)))"
                            " AND d.status = 'p' AND d.documentdate <= :date AND (di.productid = :product) AND (di.quantity > 0)"
                            " ORDER BY d.documentdate DESC, d.documentid DESC LIMIT 1"),
                        params)
                .toDouble();
    // A separate search, because the tax comes from type K documents alone and without a test of
    // the quantity, so it can belong to another document than the price. The left join keeps a
    // receipt that has no VAT record, with a null vattype.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT di.taxvalue, vi.vattype FROM documentitem di LEFT JOIN document d ON di.documentid = d.documentid"
                       " LEFT JOIN vatitem AS vi ON d.documentid = vi.documentid"
                       " WHERE ((d.documenttype = 'K') AND (d.warehouseid = :warehouse)) AND d.status = 'p'"
                       " AND d.documentdate <= :date AND (di.productid = :product)"
                       " ORDER BY d.documentdate DESC, d.documentid DESC LIMIT 1"),
        {{QStringLiteral("warehouse"), WarehouseID}, {QStringLiteral("date"), Date}, {QStringLiteral("product"), ProductID}});
    // A taxvalue of 20 on a "PB" receipt gives -20. Just the latest receipt is looked at, so an
    // older "PB" one behind a receipt of another type has no effect.
    Tax = (!rows.isEmpty() && rows.value(0, 1).toString() == QLatin1String("PB")) ? -rows.value(0, 0).toDouble() : 0;
}

double TPriceLookups::GetPartnerLastPrice(int ProductID, int PartnerID)
{
    const QVariant contract = m_connection.scalar(QStringLiteral("SELECT contractdate FROM partnerdetail WHERE partnerid = :id"),
                                                  {{QStringLiteral("id"), PartnerID}});
    // A real date is needed here: a comparison with null is true for no row, so a partner without
    // a contract date would get no price at all.
    const QDate since = contract.isNull() || !contract.toDate().isValid() ? QDate(2001, 1, 1) : contract.toDate();
    return m_connection
        .scalar(QStringLiteral("SELECT di.price FROM documentitem di LEFT JOIN document d ON di.documentid = d.documentid"
                               " WHERE d.documenttype = 'R' AND d.status = 'p' AND d.partnerid = :partner"
                               " AND d.documentdate >= :since AND (di.productid = :product) AND (di.quantity > 0)"
                               " ORDER BY d.documentdate DESC, d.documentid DESC LIMIT 1"),
                {{QStringLiteral("partner"), PartnerID}, {QStringLiteral("since"), since}, {QStringLiteral("product"), ProductID}})
        .toDouble();
}

} // namespace document
