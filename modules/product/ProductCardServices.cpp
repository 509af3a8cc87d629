/*
 * Covers the product card's arithmetic and its database work. The free functions work on their
 * arguments alone, while TProductCardService runs SQL over a connection it holds by reference and
 * keeps no other state, so that connection must outlive it. For stock, RecomputeStock takes the
 * stored amounts, lets RegisteredStock derive the same figures from documents and writes back the
 * rows that differ. RatePrice reads an exchange row and leaves the division to RatePriceFactor,
 * and AddToGroup starts from what GroupID finds. Methods whose writes must succeed together open a
 * pel::Transaction and commit once the last statement has run.
 */
#include "ProductCardServices.h"

#include <QStringList>

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "platform/Connection.h"

namespace product {

namespace {

// Gives "3,7,12" for an SQL IN list. The values are integers, so they need no quoting. An empty
// list gives an empty string, and IN () is a syntax error, so the caller must rule that out first.
QString idList(const QList<int> &IDs)
{
    QStringList parts;
    parts.reserve(IDs.size());
    for (int id : IDs)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

bool ProductNameHasForbiddenChars(const QString &Name)
{
    for (const QChar c : Name)
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char(':') || c == QChar(0x2013))
            return true;
    return false;
}

int DepreciationMonths(const QDate &Start, const QDate &End)
{
    if (!Start.isValid() || !End.isValid())
        return 0;
    return static_cast<int>(std::trunc(std::abs(static_cast<double>(Start.daysTo(End))) / 30.4375));
}

// Counting one month more than has passed keeps the divisor above zero. From 2020-01-01 to
// 2025-01-01 there are 1827 days, or 60 months, and 100 / (61 / 12) gives 19.67. Zero months would
// give 1200, which the cap turns into 100; anything up to 11 months ends at 100, and so does an
// invalid date.
double DepreciationPercent(const QDate &Start, const QDate &End)
{
    const int months = DepreciationMonths(Start, End);
    const double percent = BetterRoundTo(100.0 / ((months + 1) / 12.0), 2);
    return percent > 100 ? 100.0 : percent;
}

QDate FirstOfMonth(const QDate &Date)
{
    return Date.isValid() ? QDate(Date.year(), Date.month(), 1) : Date;
}

// Answers what one unit of Currency is worth in the other currency of the row. With code1 EUR at
// amount 1 against amount 117, asking for EUR gives 117 / 1 = 117. Asking for the other currency
// gives 1 / 117. When Code1 is not Currency, the row is taken to hold it as the second code, as
// the query in RatePrice ensures.
double RatePriceFactor(bool Found, const QString &Currency, const QString &Code1, double Code1Amount,
                       double Code2Amount)
{
    if (!Found)
        return 1;
    // A rate row with a zero amount cannot convert; the price stays as it is.
    if (Code1 != Currency)
        return Code2Amount == 0 ? 1 : Code1Amount / Code2Amount;
    return Code1Amount == 0 ? 1 : Code2Amount / Code1Amount;
}

TProductCardService::TProductCardService(pel::Connection &connection)
    : m_connection(connection)
{
}

QList<int> TProductCardService::CategoryIDs(int ProductID)
{
    QList<int> ids;
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT categoryprid FROM productcategorypr WHERE productid = :id ORDER BY categoryprid DESC"),
        {{QStringLiteral("id"), ProductID}});
    for (const pel::SqlRow r : rows)
        ids << r[0].toInt();
    return ids;
}

bool TProductCardService::HasCategories(int ProductID)
{
    return !m_connection
                .select(QStringLiteral("SELECT productid FROM productcategorypr WHERE productid = :id LIMIT 1"),
                        {{QStringLiteral("id"), ProductID}})
                .isEmpty();
}

void TProductCardService::SaveCategories(int ProductID, const QList<int> &IDs)
{
    // The delete and the inserts share one transaction, so a failing insert does not leave the
    // product stripped of its categories. An empty list simply removes all links.
    pel::Transaction tx(m_connection);
    m_connection.exec(QStringLiteral("DELETE FROM productcategorypr WHERE productid = :id"), {{QStringLiteral("id"), ProductID}});
    QList<pel::SqlParams> rows;
    for (int id : IDs)
        rows << pel::SqlParams{{QStringLiteral("p"), ProductID}, {QStringLiteral("c"), id}};
    if (!rows.isEmpty())
        m_connection.execMany(QStringLiteral("INSERT INTO productcategorypr SET productid = :p, categoryprid = :c"), rows);
    tx.commit();
}

QString TProductCardService::PrimaryCurrency()
{
    const pel::SqlRows rows = m_connection.select(QStringLiteral("SELECT code FROM currency WHERE status = 'primary'"));
    return rows.isEmpty() ? QString() : rows.value(0, 0).toString();
}

// The result starts with 0 for every requested warehouse and the query overwrites those it finds,
// so each requested id is present as a key even without documents.
QHash<int, double> TProductCardService::RegisteredStock(int ProductID, const QList<int> &WarehouseIDs)
{
    QHash<int, double> result;
    for (int id : WarehouseIDs)
        result.insert(id, 0);
    if (WarehouseIDs.isEmpty())
        return result;
    // Each document counts for its own warehouse and, when another, its receiving warehouse: an
    // item comes in with direction 1 or as an internal transfer into that warehouse, and goes
    // out with direction -1 from the document's own warehouse. Only warehouses that exist count.
    // The own-warehouse side first sums the product's items per document straight from the
    // (productid, documentid, quantity) index, so the document conditions are weighed once per
    // document rather than once per item; the receiving side reaches only the transfers through
    // their own index and stays per item. Quantities are decimals, so summing in two steps gives
    // the same amounts.
    const QString ids = idList(WarehouseIDs);
    // This condition goes into both halves of the union through %1, so the outgoing and the
    // receiving side weigh the same documents. Changing it in one half only would make transfers
    // stop balancing.
    const QString documents = QStringLiteral(
        "d.documenttype IN ('R','K','V','L','F','T','G','M','I','C','W') AND d.status = 'p'");
    // A transfer of 5 from warehouse 1 to warehouse 2 with direction -1 gives 0 - 5 = -5 in the
    // first half and +5 for warehouse 2 in the second. When both warehouses are the same, the
    // first half adds and subtracts the quantity itself, and the second half leaves the document
    // out so that it is not counted twice.
    const QString sql = QStringLiteral(
        "SELECT s.wid, SUM(s.amount) AS amount FROM ("
        "SELECT d.warehouseid AS wid, SUM(IF(d.direction = 1 OR (d.documenttype = 'I' AND d.inwarehouseid = d.warehouseid), "
        "x.quantity, 0)) - SUM(IF(d.direction = -1, x.quantity, 0)) AS amount "
        "FROM (SELECT documentid, SUM(quantity) AS quantity FROM documentitem WHERE productid = :p GROUP BY documentid) AS x "
        "JOIN document AS d ON d.documentid = x.documentid "
        "WHERE %1 AND d.warehouseid IN (%2) GROUP BY d.warehouseid "
        "UNION ALL "
        "SELECT d.inwarehouseid, SUM(IF(d.direction = 1 OR d.documenttype = 'I', di.quantity, 0)) "
        "FROM documentitem AS di JOIN document AS d ON di.documentid = d.documentid "
        "WHERE %1 AND di.productid = :p AND d.inwarehouseid IN (%2) AND (d.warehouseid IS NULL OR d.warehouseid <> d.inwarehouseid) "
        "GROUP BY d.inwarehouseid"
        ") AS s JOIN warehouse AS w ON w.warehouseid = s.wid GROUP BY s.wid")
                            .arg(documents, ids);
    for (const pel::SqlRow r : m_connection.select(sql, {{QStringLiteral("p"), ProductID}}))
        result.insert(r[0].toInt(), r[1].isNull() ? 0.0 : r[1].toDouble());
    return result;
}

// The keys of StoredAmounts choose which warehouses are computed. Both sides are rounded to six
// decimals for the comparison, because doubles such as 0.1 + 0.2 and 0.3 differ in their last bits
// and would otherwise be rewritten each time. The value written is the unrounded sum.
int TProductCardService::RecomputeStock(int ProductID, const QHash<int, double> &StoredAmounts)
{
    const QHash<int, double> computed = RegisteredStock(ProductID, StoredAmounts.keys());
    QList<pel::SqlParams> changes;
    for (auto it = StoredAmounts.cbegin(); it != StoredAmounts.cend(); ++it) {
        const double fromDocuments = computed.value(it.key());
        if (BetterRoundTo(fromDocuments, 6) != BetterRoundTo(it.value(), 6))
            changes << pel::SqlParams{{QStringLiteral("a"), fromDocuments},
                                      {QStringLiteral("p"), ProductID},
                                      {QStringLiteral("w"), it.key()}};
    }
    // With nothing to change, no transaction is opened.
    if (changes.isEmpty())
        return 0;
    pel::Transaction tx(m_connection);
    m_connection.execMany(
        QStringLiteral("UPDATE productwarehouse SET amount = :a WHERE productid = :p AND warehouseid = :w"), changes);
    tx.commit();
    return static_cast<int>(changes.size());
}

// Currency may stand on either side of the row, so both codes are tested and RatePriceFactor sorts
// out the direction. The test on el.listtype drops rows without a matching list, in spite of the
// LEFT JOIN. No row gives the factor 1, which leaves a price unchanged.
double TProductCardService::RatePrice(const QString &Currency, const QString &ListType)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT ce.code1, ce.code1amount, ce.code2amount FROM currencyexchange AS ce LEFT JOIN exchangelist "
                       "AS el ON el.exchangelistid = ce.exchangelistid WHERE (ce.code1 = :c OR ce.code2 = :c) AND "
                       "el.listtype = :l LIMIT 1"),
        {{QStringLiteral("c"), Currency}, {QStringLiteral("l"), ListType}});
    if (rows.isEmpty())
        return 1;
    return RatePriceFactor(true, Currency, rows.value(0, 0).toString(), rows.value(0, 1).toDouble(),
                           rows.value(0, 2).toDouble());
}

QList<QPair<int, QString>> TProductCardService::KasaGroups()
{
    QList<QPair<int, QString>> groups;
    for (const pel::SqlRow r : m_connection.select(QStringLiteral("SELECT kasagroupid, name FROM kasagroup")))
        groups.append({r[0].toInt(), r[1].toString()});
    return groups;
}

// MAX over a group without products is NULL, which makes the first number 1; a group whose highest
// number is 7 gives 8.
int TProductCardService::NextKasaSort(int GroupID)
{
    const QVariant max = m_connection.scalar(
        QStringLiteral("SELECT MAX(kasasort) AS maxkasasort FROM product WHERE kasagroupid = :g"), {{QStringLiteral("g"), GroupID}});
    return max.isNull() ? 1 : max.toInt() + 1;
}

bool TProductCardService::OnTableBills(int ProductID)
{
    return !m_connection
                .select(QStringLiteral("SELECT productid FROM kasatableitem WHERE productid = :p LIMIT 1"),
                        {{QStringLiteral("p"), ProductID}})
                .isEmpty();
}

// The check and the insert run in one transaction, with FOR UPDATE on the check, so the answer
// still holds when the row is inserted. The early return writes nothing and therefore does not
// commit.
bool TProductCardService::AddToWarehouse(int ProductID, int WarehouseID, double Price)
{
    pel::Transaction tx(m_connection);
    const pel::SqlParams key{{QStringLiteral("p"), ProductID}, {QStringLiteral("w"), WarehouseID}};
    if (!m_connection
             .select(QStringLiteral("SELECT productid FROM productwarehouse WHERE productid = :p AND warehouseid = :w FOR UPDATE"),
                     key)
             .isEmpty())
        return false;
    pel::SqlParams values = key;
    values.insert(QStringLiteral("c"), Price);
    m_connection.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, price) VALUES (:p, :w, :c)"),
                      values);
    tx.commit();
    return true;
}

void TProductCardService::LoadDetailsFromCategories(int ProductID, double Price)
{
    const pel::SqlParams id{{QStringLiteral("p"), ProductID}};
    // All three figures come from one category, the one with the highest web rebate and, on a tie,
    // the highest B2B rebate. The maximum rebate is thus that category's own, which need not be
    // the largest among the product's categories.
    const pel::SqlRows rates = m_connection.select(
        QStringLiteral("SELECT c.maxrebate, c.webrebate, c.b2brebate FROM productcategorypr AS pc LEFT JOIN categorypr AS c "
                       "ON pc.categoryprid = c.categoryprid WHERE pc.productid = :p ORDER BY c.webrebate DESC, "
                       "c.b2brebate DESC LIMIT 1"),
        id);
    const double maxRebate = rates.isEmpty() ? 0 : rates.value(0, 0).toDouble();
    const double webRebate = rates.isEmpty() ? 0 : rates.value(0, 1).toDouble();
    const double b2bRebate = rates.isEmpty() ? 0 : rates.value(0, 2).toDouble();
    pel::SqlParams values = id;
    // Rebates are percentages off Price: with a price of 200, a web rebate of 15 gives 170 and a
    // B2B rebate of 25 gives 150. A product without categories gets a maximum rebate of 0 and
    // Price itself for both.
    values.insert(QStringLiteral("m"), maxRebate);
    values.insert(QStringLiteral("w"), Price * (1 - webRebate / 100));
    values.insert(QStringLiteral("b"), Price * (1 - b2bRebate / 100));
    pel::Transaction tx(m_connection);
    // The locked look-up decides between insert and update, since a product may not have a detail
    // row yet.
    if (m_connection.select(QStringLiteral("SELECT productid FROM productdetail WHERE productid = :p FOR UPDATE"), id).isEmpty())
        m_connection.exec(QStringLiteral("INSERT INTO productdetail (productid, maxrebate, webprice, b2bprice) VALUES (:p, "
                                         ":m, :w, :b)"),
                          values);
    else
        m_connection.exec(
            QStringLiteral("UPDATE productdetail SET maxrebate = :m, webprice = :w, b2bprice = :b WHERE productid = :p"), values);
    tx.commit();
}

int TProductCardService::GroupID(int ProductID)
{
    const pel::SqlRows rows = m_connection.select(QStringLiteral("SELECT groupid FROM productalter WHERE productid = :p"),
                                                  {{QStringLiteral("p"), ProductID}});
    return rows.isEmpty() || rows.value(0, 0).isNull() ? -1 : rows.value(0, 0).toInt();
}

// GroupID answers -1 for a chosen product without a group. Then the next number is taken and the
// chosen product enters first: if the highest group is 7, both products land in group 8. On an
// empty table MAX is NULL and numbering starts at 1.
int TProductCardService::AddToGroup(int ProductID, int ChosenID)
{
    pel::Transaction tx(m_connection);
    int group = GroupID(ChosenID);
    const QString insert = QStringLiteral("INSERT INTO productalter (groupid, productid) VALUES (:g, :p)");
    if (group <= 0) {
        const QVariant next = m_connection.scalar(QStringLiteral("SELECT MAX(groupid) + 1 AS newid FROM productalter FOR UPDATE"));
        group = next.isNull() ? 1 : next.toInt();
        m_connection.exec(insert, {{QStringLiteral("g"), group}, {QStringLiteral("p"), ChosenID}});
    }
    m_connection.exec(insert, {{QStringLiteral("g"), group}, {QStringLiteral("p"), ProductID}});
    tx.commit();
    return group;
}

void TProductCardService::RemoveFromGroup(int ProductID, int GroupID)
{
    m_connection.exec(QStringLiteral("DELETE FROM productalter WHERE productid = :p AND groupid = :g"),
                      {{QStringLiteral("p"), ProductID}, {QStringLiteral("g"), GroupID}});
}

} // namespace product
