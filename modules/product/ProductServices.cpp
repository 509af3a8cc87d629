#include "ProductServices.h"

#include <QHash>
#include <QStringList>

#include <cmath>

#include "core/BetterRoundUnit.h"
#include "core/CalcExpress.h"
#include "core/PelConstUtils.h"
#include "core/PelUtils.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include "ProductResourceStrings.h"

namespace product {

namespace {

const QString kCounter = QStringLiteral("{c}");

// A literal prefix pattern: the typed text matches as typed, followed by anything.
QString quoted(const QString &value)
{
    return QLatin1Char('\'') + AddSlashes(value) + QLatin1Char('\'');
}

QString likePrefix(const QString &value)
{
    QString pattern;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    // The backslashes that escape the wildcards are doubled once more by the string escaping.
    return quoted(pattern + QLatin1Char('%'));
}

} // namespace

// --- numbering -------------------------------------------------------------------------------

TProductNumbering::TProductNumbering(pel::Connection &connection)
    : m_connection(connection)
{
}

bool TProductNumbering::HasCounter(const QString &format)
{
    return format.contains(kCounter);
}

QString TProductNumbering::FormatCode(const QString &format, qlonglong number)
{
    if (!HasCounter(format))
        return {};
    // Places are the zeros of the picture, as the number picture of the platform would read it.
    QString picture = format;
    picture.replace(kCounter, QStringLiteral("0"));
    QList<int> places;
    for (int i = 0; i < picture.size(); ++i)
        if (picture.at(i) == QLatin1Char('0'))
            places << i;
    const QString digits = QString::number(number);
    QString result = picture;
    int d = digits.size() - 1;
    for (int p = places.size() - 1; p >= 0; --p) {
        const int at = places.at(p);
        if (p == 0 && d > 0) {
            // The leftmost place takes every digit that did not find a place of its own.
            result.replace(at, 1, digits.left(d + 1));
            d = -1;
        } else {
            result[at] = d >= 0 ? digits.at(d) : QLatin1Char('0');
            --d;
        }
    }
    return result;
}

QString TProductNumbering::InternalBarcode(qlonglong number)
{
    return Barcode12ToEan13(QStringLiteral("2") + QStringLiteral("%1").arg(number, 11, 10, QLatin1Char('0')));
}

qlonglong TProductNumbering::productCount()
{
    const QVariant count = m_connection.scalar(QStringLiteral("SELECT COUNT(productid) AS productcount FROM product"));
    return count.isValid() ? count.toLongLong() : 0;
}

QString TProductNumbering::NewProductCode(const QString &format)
{
    if (!HasCounter(format))
        return {};
    // The codes that could collide: those starting with the text before the first place.
    const QString prefix = format.left(format.indexOf(kCounter)).replace(QLatin1String("{c}"), QLatin1String("0"));
    const QStringList used = m_connection
                                 .select(QStringLiteral("SELECT code FROM product WHERE code LIKE :prefix"),
                                         {{QStringLiteral("prefix"), QString(prefix).replace(QLatin1String("\\"), QLatin1String("\\\\"))
                                                                          .replace(QLatin1String("%"), QLatin1String("\\%"))
                                                                          .replace(QLatin1String("_"), QLatin1String("\\_"))
                                                                          + QLatin1Char('%')}})
                                 .stringColumn();
    const QSet<QString> taken(used.begin(), used.end());
    qlonglong n = productCount() + 1;
    QString code = FormatCode(format, n);
    while (taken.contains(code))
        code = FormatCode(format, ++n);
    return code;
}

QString TProductNumbering::NewProductBarcode(const QString &format)
{
    if (!HasCounter(format))
        return {};
    const QStringList used =
        m_connection.select(QStringLiteral("SELECT barcode FROM product WHERE barcode LIKE '2%' AND CHAR_LENGTH(barcode) = 13"))
            .stringColumn();
    const QSet<QString> taken(used.begin(), used.end());
    qlonglong n = productCount() + 1;
    QString barcode = InternalBarcode(n);
    while (taken.contains(barcode))
        barcode = InternalBarcode(++n);
    return barcode;
}

QString TProductNumbering::AttributeBarcodeCandidate(const QDate &date, int number, int r, int attempt)
{
    const qlonglong y = date.year(), m = date.month(), d = date.day();
    const qlonglong v = ((qlonglong(r) * y / m + d) % 99999 + number + attempt) % 99999;
    QString s = QString::number(v);
    while (s.size() < 5)
        s += QLatin1Char('0');
    const QString twelve = QStringLiteral("2") + date.toString(QStringLiteral("yy")) + s + date.toString(QStringLiteral("MM"))
        + date.toString(QStringLiteral("dd"));
    return Barcode12ToEan13(twelve);
}

QString TProductNumbering::AttributeBarcode(const QDate &date, int number, const std::function<int()> &random)
{
    for (int attempt = 0;; ++attempt) {
        const QString candidate = AttributeBarcodeCandidate(date, number, random(), attempt);
        if (!m_connection
                 .scalar(QStringLiteral("SELECT productattributeid FROM productattribute WHERE prodattbarcode = :b LIMIT 1"),
                         {{QStringLiteral("b"), candidate}})
                 .isValid())
            return candidate;
        if (attempt > 1000000)
            throw pel::Error(QStringLiteral("Nema slobodnog barkoda atributa za ovaj dan."));
    }
}

// --- search statement ------------------------------------------------------------------------

QString ProductSearchWhere(const ProductSearchPlan &plan)
{
    const ProductSearchValues &v = plan.Values;
    QStringList c;
    const auto like = [&](const char *column, const QString &value) {
        if (!value.isEmpty())
            c << QStringLiteral("%1 LIKE %2").arg(QLatin1String(column), likePrefix(value));
    };
    const auto equal = [&](const char *column, const QString &value) {
        c << QStringLiteral("%1 = %2").arg(QLatin1String(column), quoted(value));
    };
    like("p.name", v.Name);
    if (!v.Code.isEmpty()) {
        if (plan.SearchEqualCodeBarcode)
            equal("p.code", v.Code);
        else
            like("p.code", v.Code);
    }
    if (!v.Barcode.isEmpty()) {
        if (plan.AttributeStock)
            equal("patt.prodattbarcode", v.Barcode);
        else if (plan.SearchEqualCodeBarcode)
            equal("p.barcode", v.Barcode);
        else
            like("p.barcode", v.Barcode);
    }
    like("p.foreignname", v.ForeignName);
    if (!v.Type.isEmpty())
        equal("p.type", GetProdTypeName(v.Type));
    if (!v.Active.isEmpty())
        c << (v.Active == QLatin1String("Neaktivan") ? QStringLiteral("p.active = 'n'") : QStringLiteral("p.active <> 'n'"));
    if (plan.ConditionWarehouseID > 0)
        c << QStringLiteral("pw.warehouseid = %1").arg(plan.ConditionWarehouseID);
    if (!v.Category.isEmpty()) {
        if (v.Category.toLower() == QString::fromUtf8(CAT_NO_CATEGORY))
            c << QStringLiteral("pc.categoryprid IS NULL ");
        else if (!plan.CategoryIDs.isEmpty()) {
            QStringList ids;
            for (int id : plan.CategoryIDs)
                ids << QString::number(id);
            c << QStringLiteral("pc.categoryprid IN (%1)").arg(ids.join(QLatin1Char(',')));
        }
    }
    if (!v.Vat.isEmpty()) {
        // The pick list shows the rates as the database gives them; a typed rate may use ','.
        bool ok = false;
        const double rate = QString(v.Vat).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        c << (ok ? QStringLiteral("t.value = %1").arg(QString::number(rate, 'g', 15))
                 : QStringLiteral("t.value = %1").arg(quoted(v.Vat)));
    }
    like("p.manufname", v.ManufName);
    like("p.manufcode", v.ManufCode);
    like("pd.characteristics", v.Characteristics);
    if (!v.General.isEmpty()) {
        const QString p = likePrefix(v.General);
        // One indexed prefix range per column, united: an OR across the product and its detail
        // would read every product and its detail row. The inner derived table lets the server
        // build the matching set once instead of running the union again for each product.
        c << QStringLiteral("p.productid IN (SELECT productid FROM (SELECT productid FROM product WHERE name LIKE %1 "
                            "UNION SELECT productid FROM product WHERE code LIKE %1 UNION SELECT productid FROM product "
                            "WHERE barcode LIKE %1 UNION SELECT productid FROM product WHERE manufcode LIKE %1 UNION "
                            "SELECT productid FROM productdetail WHERE characteristics LIKE %1) AS generalmatch)")
                 .arg(p);
    }
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

QString ProductSearchSQL(const ProductSearchPlan &plan)
{
    const ProductSearchValues &v = plan.Values;
    // DISTINCT folds the rows that the category and attribute joins multiply; without those joins
    // every product is one row already and the fold would only cost a temporary table.
    const bool multiplied = !v.Category.isEmpty() || (plan.AttributeStock && !v.Barcode.isEmpty());
    QString sql = (multiplied ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) + QStringLiteral(
        "p.*,p.price * (1+t.value/100) AS pricewithvat, (pw.price + 0.0) AS wh_price, pw.price * "
        "(1+t.value/100) AS wh_pricewithvat, p.recommendedprice * (1+t.value/100) AS recommendedpricewithvat,(t.value+0.0) "
        "AS taxvalue,(pw.amount + 0.0) as primaryamount,(pw.reservedamount + 0.0) as reservedamount,(pw.reversedamount + "
        "0.0) as reversedamount,(pw.amount - pw.reservedamount - pw.reversedamount) as freeamount,(pw.orderedamount + 0.0) "
        "as orderedamount FROM product AS p");
    // Joins that only multiply rows (folded again by DISTINCT) are left out when no condition
    // reads them: on a large register they cost most of the search.
    if (!v.Category.isEmpty())
        sql += QStringLiteral(" LEFT JOIN productcategorypr pc ON p.productid = pc.productid");
    sql += QStringLiteral(" LEFT JOIN tax t ON p.taxid = t.taxid LEFT JOIN productwarehouse AS pw ON (p.productid = "
                          "pw.productid AND pw.warehouseid = %1)")
               .arg(plan.StockWarehouseID);
    sql += QStringLiteral(" LEFT JOIN productalter AS pa ON p.productid = pa.productid");
    if (!v.Characteristics.isEmpty())
        sql += QStringLiteral(" LEFT JOIN productdetail AS pd ON p.productid = pd.productid");
    if (plan.AttributeStock && !v.Barcode.isEmpty())
        sql += QStringLiteral(" LEFT JOIN productattribute AS patt ON p.productid = patt.productid");
    sql += ProductSearchWhere(plan);
    return sql;
}

QString ProductSearchPageSQL(const ProductSearchPlan &plan, int rows, const ProductPageStart &after)
{
    // The pages come in the order of the Serbian Latin alphabet (the Croatian collation has the
    // same letters: č ć dž đ lj nj š ž in their places), the order the list shows, so that a page
    // read later never belongs before a row already passed. Products without a name come first,
    // equal names by id.
    const QString name = QStringLiteral("p.name COLLATE utf8mb4_croatian_ci");
    QString sql = ProductSearchSQL(plan);
    if (after.Valid) {
        const QString id = QString::number(after.ProductID);
        const QString rest = after.Name.isNull()
            ? QStringLiteral("(p.name IS NULL AND p.productid > %1) OR p.name IS NOT NULL").arg(id)
            : QStringLiteral("%1 > %2 OR (%1 = %2 AND p.productid > %3)").arg(name, quoted(after.Name.toString()), id);
        sql += (ProductSearchWhere(plan).isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + rest + QLatin1Char(')');
    }
    return sql + QStringLiteral(" ORDER BY %1, p.productid LIMIT %2").arg(name).arg(rows);
}

// --- prices ----------------------------------------------------------------------------------

double EvaluatePriceFormula(double supplyPrice, const QString &formula)
{
    const QString f = formula.trimmed();
    if (f.isEmpty() || supplyPrice <= 0)
        return -1;
    TCalcExpress calc;
    calc.init(pel::FloatToStr(supplyPrice) + QLatin1Char(' ') + formula);
    const long double result = calc.calc({});
    if (!std::isfinite(static_cast<double>(result)))
        throw pel::Error(QString::fromUtf8(PRD_FORMULA_ERR));
    return BetterRoundTo(static_cast<double>(result), 2);
}

double PriceWithVat(double price, double taxPercent)
{
    return BetterRoundTo(price * (1 + taxPercent / 100), 2);
}

double PriceFromVat(double priceWithVat, double taxPercent)
{
    return priceWithVat / (1 + taxPercent / 100);
}

double MarginFromRebate(double rebate)
{
    return rebate / (100 - rebate) * 100;
}

double RebateFromMargin(double margin)
{
    return margin / (margin + 100) * 100;
}

QList<qlonglong> RenumberSort(const QList<qlonglong> &idsBySort, qlonglong editedId, int number)
{
    QList<qlonglong> order = idsBySort;
    order.removeAll(editedId);
    const int at = qBound(0, number - 1, static_cast<int>(order.size()));
    order.insert(at, editedId);
    return order;
}

} // namespace product
