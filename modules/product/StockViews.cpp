/*
 * Builds the stock views of the product module from database rows: cards of one product in one
 * warehouse, stock lists, turnover, a stock-state XML document and a sales and stock overview.
 * Cards and lists follow one path: SQL sums the movements, a loop copies each row into a result
 * struct, and balances are derived there or in the query. Quantities come from document items or
 * from the docfinitem entries, depending on the view. The overview starts from the warehouse rows,
 * then adds sales, the last week and the last receipt by product id, steered by a configuration
 * that is loaded and saved through an ini-style store.
 */
#include "StockViews.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Format.h"

namespace product {

namespace {

// Used both to write dates into SQL parameters and to parse the tariff number in Compute, so
// changing it affects both directions.
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");

QString iso(const QDate &d)
{
    return d.toString(kIsoDate);
}

// Left joins and SUM over no rows give NULL; it is read as 0 here so the arithmetic in the row
// loops needs no checks of its own.
double num(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Tells whether a value vanishes at six decimals: 0.0000004 counts as zero, 0.000001 does not. It
// guards divisions and filters out sums left over from floating-point arithmetic.
bool isZero6(double v)
{
    return BetterRoundTo(v, -6) == 0;
}

// Builds the inside of an SQL IN (...) list. The ids are ints, so joining them as text cannot
// change the statement's structure.
QString idList(const QList<int> &ids)
{
    // IN () is a syntax error, so an empty list becomes the single id 0. As long as no row carries
    // id 0, IN (0) then matches nothing and NOT IN (0) excludes nothing.
    if (ids.isEmpty())
        return QStringLiteral("0");
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// A LIKE pattern that matches Text literally at the start.
QString likePrefix(const QString &Text)
{
    // The backslash has to be doubled first; done last, it would also double the backslashes just
    // added before % and _. The text 5%_A ends up as 5\%\_A% and matches only names or codes that
    // begin with exactly 5%_A.
    QString s = Text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    s.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s + QLatin1Char('%');
}

// The in and out rules of an item for warehouse `w` (a column or a parameter).
QString inRule(const QString &w)
{
    return QStringLiteral("(d.direction = 1 OR (d.documenttype = 'I' AND d.inwarehouseid = %1))").arg(w);
}

QString outRule(const QString &w)
{
    return QStringLiteral("(d.direction = -1 AND d.warehouseid = %1)").arg(w);
}

// The opening row of a card from the sums before the start date.
TCardRow openingRow(const QDate &start, double qin, double qout)
{
    // Only the net of the earlier movements is shown, on one side: sums of 10 in and 4 out give In
    // 6 and Balance 6, while 3 in and 5 out give Out 2 and Balance -2.
    TCardRow r;
    r.Date = start;
    r.Document = QString::fromUtf8(OPENING_ROW_CAPTION);
    if (qin >= qout)
        r.In = qin - qout;
    else
        r.Out = qout - qin;
    r.Balance = qin - qout;
    return r;
}

// Reads the columns by name, so a query whose rows are passed here must select documenttype and
// number under exactly those names. A NULL number leaves just the type and the dash.
QString documentText(const pel::SqlRow &row)
{
    return row[QStringLiteral("documenttype")].toString() + QLatin1Char('-') + row[QStringLiteral("number")].toString();
}

} // namespace

// ---- cards ----

TCardList TStockCards::WarehouseCard(int ProductID, int WarehouseID, const QDate &Start, const QDate &EndDate)
{
    // Shared by both queries below, so the opening sums and the listed rows select the same
    // movements and differ only in the date condition appended to it. The list of document types
    // is spliced in as SQL text; the ids and dates are bound.
    const QString from = QStringLiteral(
        " FROM documentitem AS di JOIN document AS d ON d.documentid = di.documentid"
        " WHERE di.productid = :p AND d.status = 'p' AND d.documenttype IN (%1)"
        " AND (d.warehouseid = :w OR d.inwarehouseid = :w) AND d.documentdate <= :end")
                             .arg(QLatin1String(STOCK_DOCUMENT_TYPES));
    // The rules receive the parameter :w instead of a column, as the card concerns a single
    // warehouse. An item that matches neither rule yields 0 in both columns.
    const QString in = QStringLiteral("IF(%1, di.quantity, 0)").arg(inRule(QStringLiteral(":w")));
    const QString out = QStringLiteral("IF(%1, di.quantity, 0)").arg(outRule(QStringLiteral(":w")));
    // One parameter set serves both statements, since each of them uses all four names.
    const pel::SqlParams params{{QStringLiteral("p"), ProductID},
                                {QStringLiteral("w"), WarehouseID},
                                {QStringLiteral("end"), iso(EndDate)},
                                {QStringLiteral("start"), iso(Start)}};
    // Everything strictly before Start is folded into one row. An aggregate without GROUP BY
    // returns a row even when nothing matches, and COUNT(*) tells that case apart from movements
    // that cancel out.
    const pel::SqlRows opening = m_connection.select(
        QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(%1), 0) AS qin, COALESCE(SUM(%2), 0) AS qout")
                .arg(in, out) +
            from + QStringLiteral(" AND d.documentdate < :start"),
        params);
    // Quantities have six decimals: the running balance is kept in millionths, exactly, so the
    // server needs no second sort for a running sum.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT d.documentdate, CONCAT(d.documenttype, '-', COALESCE(d.number, '')) AS document,"
                       " d.documentid, COALESCE(d.partnername, pa.name) AS partner, %1 AS qin, %2 AS qout")
                .arg(in, out) +
            QString(from).replace(QStringLiteral(" WHERE "),
                                  QStringLiteral(" LEFT JOIN partner AS pa ON pa.partnerid = d.partnerid WHERE ")) +
            QStringLiteral(" AND d.documentdate >= :start ORDER BY d.documentdate, d.direction DESC, d.documenttype,"
                           " d.number, di.documentitemid"),
        params);

    TCardList list;
    // The count decides, not the sums: 5 in and 5 out before Start still produce an opening row
    // with zeros, whereas a product without any movement gives an empty list.
    const int before = opening.value(0, 0).toInt();
    if (before == 0 && rows.isEmpty())
        return list;
    const double i0 = num(opening.value(0, 1)), o0 = num(opening.value(0, 2));
    list.Rows.reserve(rows.size() + 1);
    // The loop below expects this row to be in place, because the totals start from its In and
    // Out.
    list.Rows.push_back(openingRow(Start, i0, o0));
    const auto micro = [](double v) { return std::llround(v * 1e6); };
    // The balance starts from the full earlier sums and the totals from the netted opening row.
    // With 10 in and 4 out earlier, balance is 6, totalIn 6 and totalOut 0, so TotalIn minus
    // TotalOut stays equal to Balance to the end.
    long long balance = micro(i0) - micro(o0), totalIn = micro(list.Rows.front().In),
              totalOut = micro(list.Rows.front().Out);
    for (const pel::SqlRow row : rows) {
        TCardRow r;
        r.Date = row[0].toDate();
        r.Document = row[1].toString();
        r.DocumentID = row[2].toInt();
        r.Partner = row[3].toString();
        r.In = num(row[4]);
        r.Out = num(row[5]);
        // Each quantity is rounded to whole millionths before it is added, so no error builds up:
        // 0.1 and 0.2 become 100000 and 200000, and their sum divided by 1e6 gives 0.3.
        const long long in6 = micro(r.In), out6 = micro(r.Out);
        balance += in6 - out6;
        totalIn += in6;
        totalOut += out6;
        r.Balance = balance / 1e6;
        list.Rows.push_back(std::move(r));
    }
    list.TotalIn = totalIn / 1e6;
    list.TotalOut = totalOut / 1e6;
    list.Balance = balance / 1e6;
    // Only earlier movements: the opening row stands alone (it is also the last row).
    return list;
}

// The card with values: quantities, debit and credit come from docfinitem entries, not from
// document items. The opening sums are read first, then the rows with running sums computed by the
// database, and the two are added together row by row. Unlike WarehouseCard, the query tests
// neither the status nor the type of the document.
TCardList TStockCards::StockCard(int ProductID, int WarehouseID, const QDate &Start, const QDate &EndDate)
{
    // The text must hold " WHERE " exactly once, because the row query below puts its partner join
    // in front of that word by replacing it.
    const QString from = QStringLiteral(
        " FROM docfinitem AS f JOIN document AS d ON d.documentid = f.documentid"
        " WHERE f.productid = :p AND f.warehouseid = :w AND (d.warehouseid = :w OR d.inwarehouseid = :w)"
        " AND d.documentdate <= :end");
    const pel::SqlParams params{{QStringLiteral("p"), ProductID},
                                {QStringLiteral("w"), WarehouseID},
                                {QStringLiteral("end"), iso(EndDate)},
                                {QStringLiteral("start"), iso(Start)}};
    // The balances in columns 5 and 6 are subtracted inside the database rather than from the two
    // sums read as doubles. The loop and the opening row rely on the positions of these columns.
    const pel::SqlRows opening = m_connection.select(
        QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(f.inquantity), 0) AS qi, COALESCE(SUM(f.outquantity), 0) AS qo,"
                       " COALESCE(SUM(f.debit), 0) AS d, COALESCE(SUM(f.credit), 0) AS c,"
                       " COALESCE(SUM(f.inquantity) - SUM(f.outquantity), 0) AS qb,"
                       " COALESCE(SUM(f.debit) - SUM(f.credit), 0) AS vb") +
            from + QStringLiteral(" AND d.documentdate < :start"),
        params);
    // The window functions and the final ORDER BY must use the same order, otherwise qrun and vrun
    // would not grow from one listed row to the next. Within a day the higher direction comes
    // first, so receipts precede issues, and docfinitemid settles ties.
    const QString order = QStringLiteral("d.documentdate, d.direction DESC, d.documenttype, d.number, f.docfinitemid");
    // Both %1 markers are filled by the single arg call. ROWS UNBOUNDED PRECEDING sums up to the
    // current row, and since the window sees only rows from Start onward, the opening balance has
    // to be added afterwards.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT d.documentdate, d.documenttype, d.number, d.documentid,"
                       " COALESCE(d.partnername, pa.name) AS partner, f.inquantity, f.outquantity, f.price, f.debit, f.credit,"
                       " SUM(f.inquantity - f.outquantity) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) AS qrun,"
                       " SUM(f.debit - f.credit) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) AS vrun")
                .arg(order) +
            QString(from).replace(QStringLiteral(" WHERE "),
                                  QStringLiteral(" LEFT JOIN partner AS pa ON pa.partnerid = d.partnerid WHERE ")) +
            QStringLiteral(" AND d.documentdate >= :start ORDER BY ") + order,
        params);

    TCardList list;
    if (opening.value(0, 0).toInt() == 0 && rows.isEmpty())
        return list;
    const double qb = num(opening.value(0, 5)), vb = num(opening.value(0, 6));
    // openingRow supplies the date, caption and netted quantity; its Balance is then replaced by
    // the one the database subtracted.
    TCardRow first = openingRow(Start, num(opening.value(0, 1)), num(opening.value(0, 2)));
    first.Balance = qb;
    // The average price of the opening stock, to two decimals: a value of 100 over a quantity of 3
    // gives 33.33. With no quantity left there is nothing to divide by and the price is 0.
    first.Price = isZero6(qb) ? 0 : BetterRoundTo(vb / qb, -2);
    // The opening value goes on one side only and as a positive number: -40 becomes a Credit of
    // 40, while Value below keeps the sign.
    if (vb >= 0)
        first.Debit = vb;
    else
        first.Credit = -vb;
    first.Value = vb;
    list.Rows.reserve(rows.size() + 1);
    // The totals start from the opening row, so they include the net stock from before Start.
    list.TotalIn = first.In;
    list.TotalOut = first.Out;
    list.Balance = qb;
    list.Rows.push_back(first);
    for (const pel::SqlRow row : rows) {
        TCardRow r;
        r.Date = row[0].toDate();
        r.Document = documentText(row);
        r.DocumentID = row[3].toInt();
        r.Partner = row[4].toString();
        r.In = num(row[5]);
        r.Out = num(row[6]);
        r.Price = num(row[7]);
        r.Debit = num(row[8]);
        r.Credit = num(row[9]);
        // The window sum starts at 0 on the first listed row: with an opening balance of 6 and a
        // qrun of -2, the row shows 4. Value works the same way with vb and vrun.
        r.Balance = qb + num(row[10]);
        r.Value = vb + num(row[11]);
        list.TotalIn += r.In;
        list.TotalOut += r.Out;
        list.Balance = r.Balance;
        list.Rows.push_back(std::move(r));
    }
    return list;
}

// Remaining value divided by remaining quantity up to and including EndDate, unrounded, unlike the
// price in the opening row of StockCard.
double TStockCards::AveragePrice(int ProductID, int WarehouseID, const QDate &EndDate)
{
    const pel::SqlRows r = m_connection.select(
        QStringLiteral("SELECT SUM(f.debit) - SUM(f.credit), SUM(f.inquantity) - SUM(f.outquantity)"
                       " FROM docfinitem AS f JOIN document AS d ON d.documentid = f.documentid"
                       " WHERE f.productid = :p AND f.warehouseid = :w AND d.documentdate <= :end"),
        {{QStringLiteral("p"), ProductID}, {QStringLiteral("w"), WarehouseID}, {QStringLiteral("end"), iso(EndDate)}});
    // SUM over no rows returns one row of NULLs rather than no row, so both cases are tested;
    // either gives a price of 0.
    if (r.isEmpty() || r.value(0, 1).isNull())
        return 0;
    const double q = num(r.value(0, 1));
    return isZero6(q) ? 0 : num(r.value(0, 0)) / q;
}

// ---- stock lists from the warehouse rows ----

QString InventorySQL(bool ExcludeServices, bool ExcludeZero)
{
    // The tax value is a percentage: a price of 100 with a tax of 20 gives a pricevat of 120. The
    // left joins keep a warehouse row whose product or tax is missing, with NULL in the columns
    // concerned, but the service condition drops a row without a product, since NOT over NULL is
    // not true.
    return QStringLiteral(
               "SELECT pw.productid,p.name,p.code,p.unitname,pw.amount,pw.price,pw.price * (1 + t.value/100) AS pricevat,"
               "pw.amount * pw.price AS ProductValue,pw.price * (1 + t.value/100) * pw.amount AS productvaluevat "
               "FROM productwarehouse AS pw  LEFT JOIN product AS p ON pw.productid = p.productid  LEFT JOIN tax AS t ON "
               "p.taxid = t.taxid WHERE pw.warehouseid = :IDWarehouse %1 %2 ORDER BY p.name")
        .arg(ExcludeServices ? QStringLiteral("AND NOT (p.type = 'u')") : QString(),
             ExcludeZero ? QStringLiteral("AND ROUND(pw.amount,3) != 0") : QString());
}

QString InventoryAllWarehousesSQL(bool ExcludeServices, bool ExcludeZero)
{
    // This statement has no fixed WHERE, so whichever condition comes first must open it and the
    // other continues with AND. When only zeros are excluded, `second` carries the WHERE itself.
    QString first, second;
    if (ExcludeServices) {
        first = QStringLiteral("WHERE NOT (p.type = 'u')");
        if (ExcludeZero)
            second = QStringLiteral("AND ROUND(pw.amount,3) != 0");
    } else if (ExcludeZero) {
        second = QStringLiteral("WHERE ROUND(pw.amount,3) != 0");
    }
    // The zero condition is applied to each warehouse row before grouping, not to sumamount. The
    // statement covers all warehouses and takes no parameter.
    return QStringLiteral("SELECT pw.productid, p.name,p.code,p.unitname,SUM(pw.amount) AS sumamount FROM productwarehouse "
                          "AS pw  LEFT JOIN product AS p ON pw.productid = p.productid  %1 %2 GROUP BY pw.productid "
                          "ORDER BY p.name")
        .arg(first, second);
}

QString InventoryAttributeSQL(bool ExcludeServices, bool ExcludeZero)
{
    // An attribute combination has up to two attribute and value pairs, hence the two pairs of
    // joins to the same tables. They are left joins, so a combination with just one attribute is
    // still listed. The caller binds :IDWarehouse.
    return QStringLiteral(
               "SELECT paw.productattributeid,p.name,p.code,p.unitname,CONCAT(a1.attribute,'') AS attname1, "
               "CONCAT(av1.attributevalue,'') AS attvalue1,  CONCAT(a2.attribute,'') AS attname2, "
               "CONCAT(av2.attributevalue,'') AS attvalue2,pa.prodattbarcode,paw.amount FROM productattributewarehouse "
               "AS paw LEFT JOIN productattribute AS pa ON paw.productattributeid = pa.productattributeid  LEFT JOIN "
               "attributepr AS a1 ON pa.attributeprid1 = a1.attributeprid LEFT JOIN attributeprvalue AS av1 ON "
               "pa.attributeprvalueid1 = av1.attributeprvalueid  LEFT JOIN attributepr AS a2 ON pa.attributeprid2 = "
               "a2.attributeprid LEFT JOIN attributeprvalue AS av2 ON pa.attributeprvalueid2 = av2.attributeprvalueid  "
               "LEFT JOIN product AS p ON p.productid = pa.productid WHERE paw.warehouseid = :IDWarehouse %1 %2 ORDER BY "
               "p.name, attname1, attvalue1, attname2, attvalue2")
        .arg(ExcludeServices ? QStringLiteral("AND NOT (p.type = 'u')") : QString(),
             ExcludeZero ? QStringLiteral("AND ROUND(paw.amount,3) != 0") : QString());
}

// ---- stock-card lists ----

TStockPriceList TStockCardLists::StockPrices(int WarehouseID, const QString &Date)
{
    // The sums of every product in one grouped pass; the products are those of the warehouse.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT pw.productid, p.name, p.code, p.unitname, s.a, s.b FROM productwarehouse AS pw"
                       " LEFT JOIN product AS p ON p.productid = pw.productid"
                       " JOIN (SELECT f.productid, SUM(f.inquantity) - SUM(f.outquantity) AS a,"
                       " SUM(f.debit) - SUM(f.credit) AS b FROM docfinitem AS f"
                       " JOIN document AS d ON d.documentid = f.documentid"
                       " WHERE f.warehouseid = :w AND d.documentdate <= :date GROUP BY f.productid) AS s"
                       " ON s.productid = pw.productid"
                       " WHERE pw.warehouseid = :w AND ROUND(s.a, 6) <> 0 ORDER BY p.name, pw.productid"),
        {{QStringLiteral("w"), WarehouseID}, {QStringLiteral("date"), Date}});
    // The query lets through only amounts that are not zero at six decimals, and the division in
    // the loop relies on that; removing that condition would require a check here.
    TStockPriceList list;
    list.Rows.reserve(rows.size());
    long double total = 0;
    for (const pel::SqlRow row : rows) {
        TStockPriceRow r;
        r.ProductID = row[0].toInt();
        r.Name = row[1].toString();
        r.Code = row[2].toString();
        r.UnitName = row[3].toString();
        r.Amount = num(row[4]);
        r.Value = num(row[5]);
        // The price is rounded for display, but Value and Total keep the unrounded figures, so
        // Price times Amount can differ slightly from Value: 100 over 3 shows 33.33, which
        // multiplies back to 99.99.
        r.Price = BetterRoundTo(r.Value / r.Amount, -2);
        total += r.Value;
        list.Rows.push_back(std::move(r));
    }
    list.Total = static_cast<double>(total);
    return list;
}

// Scope selects the warehouses: 1 or more is a single warehouse id, 0 means all of them, and a
// negative number means those with price type m.
std::vector<TQuantityRow> TStockCardLists::Quantities(int Scope, const QString &Date)
{
    // The same restriction is needed twice, once for the products listed and once for the
    // movements summed. One fragment opens a WHERE and the other continues one with AND, to suit
    // their places in the statement.
    QString products, cards;
    if (Scope >= 1) {
        products = QStringLiteral(" WHERE pw.warehouseid = :w");
        cards = QStringLiteral(" AND f.warehouseid = :w");
    } else if (Scope < 0) {
        const QString retail = QStringLiteral("(SELECT warehouseid FROM warehouse WHERE pricetype = 'm')");
        products = QStringLiteral(" WHERE pw.warehouseid IN ") + retail;
        cards = QStringLiteral(" AND f.warehouseid IN ") + retail;
    }
    pel::SqlParams params{{QStringLiteral("date"), Date}};
    // The name :w occurs in the statement only for a single warehouse, so it is bound only then.
    if (Scope >= 1)
        params.insert(QStringLiteral("w"), Scope);
    // DISTINCT keeps a product stocked in several warehouses to one line; otherwise the join with
    // the sums would repeat it. The inner join to the sums leaves out products without movements
    // up to the date.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT l.productid, p.name, p.code, p.unitname, s.i, s.o FROM"
                       " (SELECT DISTINCT pw.productid FROM productwarehouse AS pw%1) AS l"
                       " LEFT JOIN product AS p ON p.productid = l.productid"
                       " JOIN (SELECT f.productid, SUM(f.inquantity) AS i, SUM(f.outquantity) AS o FROM docfinitem AS f"
                       " JOIN document AS d ON d.documentid = f.documentid WHERE d.documentdate <= :date%2"
                       " GROUP BY f.productid) AS s ON s.productid = l.productid"
                       " WHERE ROUND(s.i - s.o, 6) <> 0 ORDER BY p.name, l.productid")
            .arg(products, cards),
        params);
    std::vector<TQuantityRow> list;
    list.reserve(rows.size());
    for (const pel::SqlRow row : rows) {
        TQuantityRow r;
        r.ProductID = row[0].toInt();
        r.Name = row[1].toString();
        r.Code = row[2].toString();
        r.UnitName = row[3].toString();
        r.In = num(row[4]);
        r.Out = num(row[5]);
        r.Balance = r.In - r.Out;
        list.push_back(std::move(r));
    }
    return list;
}

std::vector<TTurnoverRow> TStockCardLists::Turnover(const QString &From, const QString &To, const QString &WarehouseName,
                                                    bool ExcludeServices)
{
    // Movements are limited only by their end date here, because those before From are still
    // needed for the previous balance.
    QString where = QStringLiteral(" WHERE d.status = 'p' AND d.documenttype IN (%1) AND d.documentdate <= :to")
                        .arg(QLatin1String(STOCK_DOCUMENT_TYPES));
    // Conditions on the product and the warehouse name go to the outer query, where those tables
    // are joined; the grouped subquery holds ids only.
    QString outer;
    pel::SqlParams params{{QStringLiteral("from"), From}, {QStringLiteral("to"), To}};
    if (ExcludeServices)
        outer += QStringLiteral(" AND NOT (p.type = 'u')");
    if (!WarehouseName.isEmpty()) {
        outer += QStringLiteral(" AND w.name = :wname");
        params.insert(QStringLiteral("wname"), WarehouseName);
    }
    // The items are first summed per product and kind of document (its warehouses, direction,
    // type, and whether it lies before the period), which leaves few rows to spread over the
    // warehouses. The period and the time before it are split inside the same pass; the sums
    // are exact decimals, so a position whose movements cancel out is exactly 0 and left out.
    const QString in = QStringLiteral("(x.direction = 1 OR (x.documenttype = 'I' AND x.inwarehouseid = w.warehouseid))");
    // The same rules as inRule and outRule, but on the columns of the grouped subquery and
    // compared with the joined warehouse.
    const QString out = QStringLiteral("(x.direction = -1 AND x.warehouseid = w.warehouseid)");
    // The join to warehouse matches either side of a document, so a transfer appears under both
    // warehouses and the two rules decide which side gets the quantity. A position is dropped only
    // if it had no turnover in the period and no balance before it; 5 in and 5 out still shows.
    // Grouping by id keeps warehouses of the same name apart.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT * FROM (SELECT p.productid, p.name, p.code, p.unitname, w.warehouseid,"
                       " w.name AS warehousename,"
                       " SUM(IF(x.early AND %1, x.q, 0)) - SUM(IF(x.early AND %2, x.q, 0)) AS prev,"
                       " SUM(IF(NOT x.early AND %1, x.q, 0)) AS qin,"
                       " SUM(IF(NOT x.early AND %2, x.q, 0)) AS qout"
                       " FROM (SELECT di.productid, d.warehouseid, d.inwarehouseid, d.direction, d.documenttype,"
                       " d.documentdate < :from AS early, SUM(di.quantity) AS q"
                       " FROM documentitem AS di JOIN document AS d ON d.documentid = di.documentid%3"
                       " GROUP BY di.productid, d.warehouseid, d.inwarehouseid, d.direction, d.documenttype, early) AS x"
                       " JOIN product AS p ON p.productid = x.productid"
                       " JOIN warehouse AS w ON (w.warehouseid = x.warehouseid OR w.warehouseid = x.inwarehouseid)"
                       " WHERE 1 = 1%4 GROUP BY w.warehouseid, p.productid) AS t"
                       " WHERE NOT (t.qin = 0 AND t.qout = 0 AND t.prev + t.qin - t.qout = 0)"
                       " ORDER BY t.warehousename, t.name, t.warehouseid, t.productid")
            .arg(in, out, where, outer),
        params);
    std::vector<TTurnoverRow> list;
    list.reserve(rows.size());
    for (const pel::SqlRow row : rows) {
        TTurnoverRow r;
        r.ProductID = row[0].toInt();
        r.Name = row[1].toString();
        r.Code = row[2].toString();
        r.UnitName = row[3].toString();
        r.WarehouseID = row[4].toInt();
        r.WarehouseName = row[5].toString();
        r.PrevBalance = num(row[6]);
        r.In = num(row[7]);
        r.Out = num(row[8]);
        // Balance is the change within the period and NewBalance the stock at its end: a previous
        // 10 with 5 in and 3 out gives 2 and 12.
        r.Balance = r.In - r.Out;
        r.NewBalance = r.PrevBalance + r.Balance;
        list.push_back(std::move(r));
    }
    return list;
}

QStringList TStockCardLists::WarehouseNames()
{
    // Names are unique in the result, which suits Turnover, as it filters by name and not by id.
    return m_connection.select(QStringLiteral("SELECT DISTINCT name FROM warehouse ORDER BY name")).stringColumn();
}

// ---- the stock-state file ----

QString RFZOEscape(const QString &Text)
{
    // The ampersand must be replaced first. Otherwise the & of the entities added for the other
    // characters would be escaped again, turning < into &amp;lt;.
    QString s = Text;
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

// A scope below 1 is no single warehouse and gets the fixed unit 1. For a real warehouse its
// organizationunit is used, and its id stands in when the row is missing or the field is empty.
QString RFZOOrganizationUnit(pel::Connection &connection, int Scope)
{
    if (Scope < 1)
        return QStringLiteral("1");
    const pel::SqlRows r = connection.select(QStringLiteral("SELECT organizationunit FROM warehouse WHERE warehouseid = :w"),
                                             {{QStringLiteral("w"), Scope}});
    const QString unit = r.isEmpty() ? QString() : r.value(0, 0).toString();
    return unit.isEmpty() ? QString::number(Scope) : unit;
}

QByteArray GetRFZO(pel::Connection &connection, const QString &CompanyNumber, const QString &OrganizationUnit,
                   const QString &DateText, const std::vector<TRFZORow> &Rows, const QList<int> &CategoryIDs)
{
    // Products are admitted only through this set. With no categories given it stays empty, and
    // the document is still produced, just without any stock entries.
    QSet<int> inCategories;
    if (!CategoryIDs.isEmpty() && !Rows.empty()) {
        const pel::SqlRows r = connection.select(
            QStringLiteral("SELECT DISTINCT productid FROM productcategorypr WHERE categoryprid IN (%1)").arg(idList(CategoryIDs)));
        for (const pel::SqlRow row : r)
            inCategories.insert(row[0].toInt());
    }
    QString pairs;
    for (const TRFZORow &row : Rows) {
        // Balances that are negative or round to zero at six decimals are left out, as are
        // products outside the chosen categories.
        if (!(BetterRoundTo(row.Balance, -6) > 0) || !inCategories.contains(row.ProductID))
            continue;
        // The quantity is written with three decimals and the invariant settings, so 12.5 becomes
        // 12.500 regardless of the user's own number format.
        pairs += QStringLiteral("<JKL>") + RFZOEscape(row.Code) + QStringLiteral("</JKL><StanjeZaliha>") +
                 RFZOEscape(pel::FormatFloat(QStringLiteral("0.000"), row.Balance, pel::FormatSettings::invariant())) +
                 QStringLiteral("</StanjeZaliha>");
    }
    // Every inserted value passes through RFZOEscape except `pairs`, which already holds markup
    // with escaped contents; escaping it again would destroy its tags.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PregledStanjaZaliha><ZUStanjeZaliha>"
                                        "<Partner>") +
                         RFZOEscape(CompanyNumber) +
                         QStringLiteral("</Partner><OrganizacioneJedinice><OrganizacionaJedinica>") +
                         RFZOEscape(OrganizationUnit) +
                         QStringLiteral("</OrganizacionaJedinica><Datumi><Datum Datum=\"") + RFZOEscape(DateText) +
                         QStringLiteral("\">") + pairs +
                         QStringLiteral("</Datum></Datumi></OrganizacioneJedinice></ZUStanjeZaliha></PregledStanjaZaliha>");
    // The encoding must agree with the UTF-8 named in the XML declaration above.
    return text.toUtf8();
}

QString RFZOFileName(const QDateTime &Now, const QString &CompanyNumber)
{
    // In the pattern MM is the month and mm the minutes, so the case matters. The year-first order
    // makes names sort by time, and no extension is added here.
    return QStringLiteral("rfzo_") + Now.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') + CompanyNumber;
}

// ---- the stocks overview ----

namespace {

const QString kOverviewSection = QStringLiteral("StocksOverview");
// The position in this array is the group number used for Groups, Amount and Sale, and
// kGroupDefaults must follow the same order. The texts are also the stored key names, so renaming
// one would cut the link to values already saved.
const char *const kGroupKeys[10] = {"VP", "MP1", "MP2", "MP3", "MP4", "MP5", "MP6", "MP7", "MP8", "MP9"};
const char *const kGroupDefaults[10] = {"1,20,23", "2", "4", "3", "7", "10", "6", "5,11", "15", "19"};

} // namespace

// Groups are tested in order, so a warehouse listed in two of them belongs to the lower one. With
// the defaults, 20 gives group 0 and 11 gives group 7; a warehouse in no group gives -1, which
// callers must check before using it as an index.
int TStocksOverviewConfig::GroupOf(int WarehouseID) const
{
    for (int g = 0; g < 10; ++g)
        if (Groups[g].contains(WarehouseID))
            return g;
    return -1;
}

// Lenient towards hand-edited text: blanks around numbers, empty parts, non-numbers and repeats
// are ignored, so "5, x,,5,7" gives 5 and 7 in that order.
QList<int> TStocksOverviewConfig::ParseIDs(const QString &Text)
{
    QList<int> ids;
    for (const QString &part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// The counterpart of ParseIDs for saving. Unlike idList it turns an empty list into empty text,
// which ParseIDs reads back as an empty list.
QString TStocksOverviewConfig::JoinIDs(const QList<int> &IDs)
{
    QStringList parts;
    for (int id : IDs)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Reads the same section and keys that Save writes; a list added to one must be added to the
// other. The default texts pass through ParseIDs just like stored ones.
TStocksOverviewConfig TStocksOverviewConfig::Load(pel::Connection &connection)
{
    TDBIniFile ini(&connection);
    TStocksOverviewConfig c;
    c.RetailWarehouses =
        ParseIDs(ini.ReadString(kOverviewSection, QStringLiteral("RetailWarehouses"), QStringLiteral("2,4,3,7,10,6,5,15,19")));
    for (int g = 0; g < 10; ++g)
        c.Groups[g] = ParseIDs(ini.ReadString(kOverviewSection, QLatin1String(kGroupKeys[g]), QLatin1String(kGroupDefaults[g])));
    c.ReservationWarehouses =
        ParseIDs(ini.ReadString(kOverviewSection, QStringLiteral("ReservationWarehouses"), QStringLiteral("8,9,12,13,14")));
    c.ExcludedDocuments = ParseIDs(
        ini.ReadString(kOverviewSection, QStringLiteral("ExcludedDocuments"), QStringLiteral("18,19,20,21,22,24,31,343")));
    return c;
}

void TStocksOverviewConfig::Save(pel::Connection &connection) const
{
    TDBIniFile ini(&connection);
    ini.WriteString(kOverviewSection, QStringLiteral("RetailWarehouses"), JoinIDs(RetailWarehouses));
    for (int g = 0; g < 10; ++g)
        ini.WriteString(kOverviewSection, QLatin1String(kGroupKeys[g]), JoinIDs(Groups[g]));
    ini.WriteString(kOverviewSection, QStringLiteral("ReservationWarehouses"), JoinIDs(ReservationWarehouses));
    ini.WriteString(kOverviewSection, QStringLiteral("ExcludedDocuments"), JoinIDs(ExcludedDocuments));
}

// Adds the descendants of the given categories level by level, with one query per level. If 7 has
// the child 9 and 9 has the child 12, then 7 yields 7, 9 and 12.
QList<int> TStocksOverview::ExpandCategories(const QList<int> &IDs)
{
    QList<int> all;
    QList<int> level;
    // Id 0 is not a category to return, but it is searched as a parent, so it brings in the
    // categories whose parentid is 0.
    for (int id : IDs) {
        if (id != 0 && !all.contains(id))
            all << id;
        if (!level.contains(id))
            level << id;
    }
    // At most four levels below the given ids are followed; the search stops earlier once a level
    // brings nothing new.
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        const pel::SqlRows rows = m_connection.select(
            QStringLiteral("SELECT categoryprid FROM categorypr WHERE parentid IN (%1)").arg(idList(level)));
        level.clear();
        for (const pel::SqlRow row : rows) {
            const int id = row[0].toInt();
            // A category already found is not searched again, which avoids duplicates and keeps a
            // loop in the parent links from repeating work.
            if (!all.contains(id)) {
                all << id;
                level << id;
            }
        }
    }
    return all;
}

// Works in stages: the warehouse rows are folded into one row per product, then sales, last-week
// sales and last receipts are attached through a product-id index. The later stages only add to
// products found in the first, so the filter takes effect there alone.
std::vector<TStocksOverviewRow> TStocksOverview::Compute(const TStocksOverviewFilter &Filter,
                                                         const TStocksOverviewConfig &Config)
{
    QStringList conditions;
    pel::SqlParams params;
    if (!Filter.Code.isEmpty()) {
        conditions << QStringLiteral("p.code LIKE :code");
        params.insert(QStringLiteral("code"), likePrefix(Filter.Code));
    }
    if (!Filter.Name.isEmpty()) {
        conditions << QStringLiteral("p.name LIKE :name");
        params.insert(QStringLiteral("name"), likePrefix(Filter.Name));
    }
    // Any other text in Active sets no condition, so active and inactive products are both listed.
    if (Filter.Active == QLatin1String("Aktivan"))
        conditions << QStringLiteral("p.active <> 'n'");
    else if (Filter.Active == QLatin1String("Neaktivan"))
        conditions << QStringLiteral("p.active = 'n'");
    const bool byCategory = !Filter.CategoryIDs.isEmpty();
    if (byCategory)
        conditions << QStringLiteral("pc.categoryprid IN (%1)").arg(idList(ExpandCategories(Filter.CategoryIDs)));
    // This limits the warehouse rows themselves, not just the choice of products. Under MP, for
    // example, the amounts and reservations are summed from the retail warehouses only.
    if (Filter.Stock != TStockFilter::All) {
        conditions << QStringLiteral("pw.amount > 0");
        if (Filter.Stock == TStockFilter::MP)
            conditions << QStringLiteral("pw.warehouseid IN (%1)").arg(idList(Config.RetailWarehouses));
        else if (Filter.Stock == TStockFilter::VP)
            conditions << QStringLiteral("pw.warehouseid NOT IN (%1)").arg(idList(Config.RetailWarehouses));
    }
    // Added without a test, so there is at least one condition and the WHERE in the query below is
    // never left empty.
    conditions << QStringLiteral("NOT (p.type = 'u')");
    // The category rows only multiply rows that DISTINCT folds again: joined only when asked.
    const pel::SqlRows main = m_connection.select(
        QStringLiteral("SELECT DISTINCT p.productid, p.code, p.name, pw.amount, pw.orderedamount, pw.reservedamount,"
                       " pw.reversedamount, pw.warehouseid, p.supplyprice,"
                       " p.recommendedprice * (1 + t.value / 100) AS recommendedpricewithvat,"
                       " pd.webprice * (1 + t.value / 100) AS webpricewithvat, pd.b2bprice, pd.description, pd.tariffnumber"
                       " FROM productwarehouse AS pw JOIN product AS p ON p.productid = pw.productid%1"
                       " LEFT JOIN productdetail AS pd ON pd.productid = p.productid"
                       " LEFT JOIN tax AS t ON t.taxid = p.taxid WHERE %2"
                       " ORDER BY p.name, p.code, p.productid")
            .arg(byCategory ? QStringLiteral(" JOIN productcategorypr AS pc ON pc.productid = p.productid") : QString(),
                 conditions.join(QStringLiteral(" AND "))),
        params);

    std::vector<TStocksOverviewRow> rows;
    // Holds positions rather than pointers or references, because `rows` may move its elements
    // while it grows.
    QHash<int, int> index; // product id -> row
    // The tariff number is not part of the result row; it is kept aside for the fallback at the
    // end.
    QHash<int, QString> tariffs;
    for (const pel::SqlRow r : main) {
        const int id = r[0].toInt();
        // Comparing with the last row is enough only because the query orders by name, code and
        // finally productid, which puts all warehouse rows of a product next to each other.
        // Another sort order would split products into several rows.
        if (rows.empty() || rows.back().ProductID != id) {
            TStocksOverviewRow o;
            o.ProductID = id;
            o.Code = r[1].toString();
            o.Name = r[2].toString();
            o.SupplyPrice = num(r[8]);
            o.RecommendedPriceWithVAT = num(r[9]);
            o.WebPriceWithVAT = num(r[10]);
            o.B2BPrice = num(r[11]);
            o.Description = r[12].toString();
            tariffs.insert(id, r[13].toString());
            index.insert(id, static_cast<int>(rows.size()));
            rows.push_back(std::move(o));
        }
        TStocksOverviewRow &o = rows.back();
        const double amount = num(r[3]), ordered = num(r[4]), reserved = num(r[5]), reversed = num(r[6]);
        const int warehouse = r[7].toInt();
        if (ordered > 0)
            o.Ordered += ordered;
        // If either figure is positive both are added, so a negative one reduces the sum.
        if (reserved > 0 || reversed > 0)
            o.Reserved += reserved + reversed;
        const int group = Config.GroupOf(warehouse);
        if (amount > 0 && group >= 0)
            o.Amount[group] += amount;
        // In a reservation warehouse the part not yet reserved counts as reserved too. With an
        // amount of 10 and 3 reserved, the step above adds 3 and this one 7, so all 10 end up in
        // Reserved.
        if (Config.ReservationWarehouses.contains(warehouse) && amount - (reserved + reversed) > 0)
            o.Reserved += amount - (reserved + reversed);
    }
    // Without products the remaining queries could add nothing, so they are spared.
    if (rows.empty())
        return rows;

    // Sales count only registered documents: a document still being written is no sale.
    const pel::SqlRows sales = m_connection.select(
        QStringLiteral("SELECT di.productid, d.warehouseid, SUM(di.quantity) FROM documentitem AS di"
                       " JOIN document AS d ON d.documentid = di.documentid"
                       " WHERE d.documenttype IN ('R','M') AND d.status = 'p' AND d.documentdate >= :from"
                       " AND d.documentdate <= :to GROUP BY di.productid, d.warehouseid"),
        {{QStringLiteral("from"), Filter.From}, {QStringLiteral("to"), Filter.To}});
    for (const pel::SqlRow r : sales) {
        const auto it = index.constFind(r[0].toInt());
        const double q = num(r[2]);
        // The sales query covers all products, so those outside the filtered list are skipped
        // here, as are sales that cancel out to zero.
        if (it == index.constEnd() || isZero6(q))
            continue;
        TStocksOverviewRow &o = rows[*it];
        const int group = Config.GroupOf(r[1].toInt());
        // Sales from a warehouse outside all groups count only in TotalSale, which can therefore
        // exceed the sum of the Sale columns.
        if (group >= 0)
            o.Sale[group] += q;
        o.TotalSale += q;
    }
    // This window depends on Today and not on the chosen period. Both ends are inclusive, from
    // seven days before Today through Today itself.
    const pel::SqlRows week = m_connection.select(
        QStringLiteral("SELECT di.productid, SUM(di.quantity) FROM documentitem AS di"
                       " JOIN document AS d ON d.documentid = di.documentid"
                       " WHERE d.documenttype IN ('R','M') AND d.status = 'p' AND d.documentdate >= :from"
                       " AND d.documentdate <= :to GROUP BY di.productid"),
        {{QStringLiteral("from"), iso(Filter.Today.addDays(-7))}, {QStringLiteral("to"), iso(Filter.Today)}});
    for (const pel::SqlRow r : week) {
        const auto it = index.constFind(r[0].toInt());
        const double q = num(r[1]);
        // The query groups by product alone, so there is one row per product and plain assignment
        // is enough.
        if (it != index.constEnd() && !isZero6(q))
            rows[*it].TotalSale7 = q;
    }
    // The last receipt of every product (kind 0) and, for those without one, the last
    // finished-goods entry (kind 1): one pass, the newest row per product and kind.
    const pel::SqlRows receipts = m_connection.select(
        QStringLiteral("SELECT productid, kind, documentdate, supplier FROM (SELECT di.productid,"
                       " IF(d.documenttype = 'G', 1, 0) AS kind, d.documentdate, COALESCE(pa.name, d.partnername) AS supplier,"
                       " ROW_NUMBER() OVER (PARTITION BY di.productid, IF(d.documenttype = 'G', 1, 0)"
                       " ORDER BY d.documentdate DESC, d.documentid DESC, di.documentitemid DESC) AS rn"
                       " FROM documentitem AS di JOIN document AS d ON d.documentid = di.documentid"
                       " LEFT JOIN partner AS pa ON pa.partnerid = d.partnerid"
                       " WHERE ((d.documenttype = 'K' AND di.quantity > 0) OR (d.documenttype = 'W' AND di.quantity < 0)"
                       " OR d.documenttype = 'G') AND d.docreturn = 'n' AND d.documentid NOT IN (%1)) AS x"
                       " WHERE rn = 1")
            .arg(idList(Config.ExcludedDocuments)));
    QHash<int, QPair<QDate, QString>> lastReceipt, lastEntry;
    for (const pel::SqlRow r : receipts) {
        // The query yields at most one row per product and kind, so an insert here does not
        // overwrite an earlier one.
        auto &target = r[1].toInt() == 0 ? lastReceipt : lastEntry;
        target.insert(r[0].toInt(), {r[2].toDate(), r[3].toString()});
    }
    // The sources are tried in order of preference: the last receipt, which also names the
    // supplier, then the last finished-goods entry, then a date held in the tariff number. If none
    // applies, DaysOnStock keeps its initial value.
    for (TStocksOverviewRow &o : rows) {
        if (const auto it = lastReceipt.constFind(o.ProductID); it != lastReceipt.constEnd()) {
            o.DaysOnStock = it->first.daysTo(Filter.Today);
            o.LastSupplier = it->second;
        } else if (const auto g = lastEntry.constFind(o.ProductID); g != lastEntry.constEnd()) {
            // Only the day count is taken from such an entry; LastSupplier is left untouched.
            o.DaysOnStock = g->first.daysTo(Filter.Today);
        } else {
            const QString tariff = tariffs.value(o.ProductID);
            // A tariff number that is no date gives no day count rather than a meaningless one.
            const QDate d = QDate::fromString(tariff, kIsoDate);
            // The text must be exactly ten characters long and a real calendar date, so 2000-02-30
            // is rejected.
            if (!tariff.isEmpty() && tariff.size() == 10 && d.isValid())
                o.DaysOnStock = d.daysTo(Filter.Today);
        }
    }
    return rows;
}

} // namespace product
