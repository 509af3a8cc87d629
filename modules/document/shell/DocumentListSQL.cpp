/*
 * Filled search values add conditions to one string list, which is joined with AND behind a fixed
 * select. Typed text enters the statement through quoted, either directly or by way of LikePrefix,
 * while ids go in as numbers. The item and category joins are added only when a product, product
 * code or category is searched. DocumentListOrder and DocumentsAfter belong together: the paging
 * condition is right for that sort alone, so a change to one needs the same change in the other.
 * The functions keep no state between calls.
 */
#include "DocumentListSQL.h"

#include <QDate>
#include <QStringList>

#include "core/PelConstUtils.h"
#include "core/PelUtils.h"
#include "core/CommonResourceStringUnit.h"

#include "DocumentShellStrings.h"

namespace document {

namespace {

QString quoted(const QString &value)
{
    return QLatin1Char('\'') + AddSlashes(value) + QLatin1Char('\'');
}

// Every join is to at most one row per document (each by its key), so without the item join
// the rows need no DISTINCT; the server then skips a temporary table over the whole list.
const char kSelect[] =
    "SELECT %1d.*, IF(d.partnername IS NULL, CONCAT(p.name,''), d.partnername) AS Partner, CONCAT(p.code,'') AS "
    "PartnerCode, CONCAT(p.address,'') AS PartnerAddress, CONCAT(p.city,'') AS PartnerCity, CONCAT(p.partnertype,'') "
    "AS PartnerType,  CONCAT(w.name,'') AS warehousename, CONCAT(inw.name,'') AS inwarehousename,  "
    "SUBSTRING(CONCAT(IFNULL(pa.deliverycode,''),' ',IFNULL(pa.address,''),' ',IFNULL(pa.zip,''),' ',IFNULL(pa.city,''),"
    "' ',IFNULL(pa.region,'')),1,255) AS PartnerDeliveryAddress,  CONCAT(IFNULL(v.registrationarea,''),' ',"
    "IFNULL(v.registrationnumber,'')) AS vehiclename FROM document AS d   LEFT JOIN partner AS p ON d.partnerid = "
    "p.partnerid   LEFT JOIN warehouse AS w ON d.warehouseid = w.warehouseid   LEFT JOIN warehouse AS inw ON "
    "d.inwarehouseid = inw.warehouseid   LEFT JOIN partneraddress AS pa ON d.partneraddressid = pa.partneraddressid   "
    "LEFT JOIN transporterrand AS te ON d.transporterrandid = te.transporterrandid   LEFT JOIN vehicle AS v ON "
    "d.vehicleid = v.vehicleid ";
// The inner join drops documents without items. For type 'U' the product join finds nothing, so
// pr.name is NULL there and only di.productname can match a product search.
const char kItemJoin[] = " INNER JOIN documentitem AS di ON d.documentid = di.documentid LEFT JOIN product AS pr ON "
                         "((di.productid = pr.productid) AND (d.documenttype != 'U')) ";
// Refers to di, so it has to follow kItemJoin in the statement.
const char kCategoryJoin[] = " LEFT JOIN productcategorypr AS pc ON di.productid = pc.productid ";

} // namespace

// Escapes the wildcards first and appends the one real '%' afterwards. The text 50% becomes the
// pattern 50\%% and, after AddSlashes, the literal '50\\%%'.
QString LikePrefix(const QString &Text)
{
    QString pattern;
    pattern.reserve(Text.size() + 2);
    for (const QChar c : Text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    // AddSlashes doubles the escaping backslashes once more for the string literal.
    return quoted(pattern + QLatin1Char('%'));
}

QString SearchDateText(const QString &Text)
{
    const QString t = Text.trimmed();
    // The formats are tried in turn and the first valid date wins, so 5.3.2024 and 05.03.2024.
    // both give 2024-03-05.
    for (const char *format : {"d.M.yyyy", "d.M.yyyy.", "d.M.yy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return t;
}

QString DocumentListOrder()
{
    return QStringLiteral(" ORDER BY d.documentdate DESC, d.documentid DESC");
}

QString DocumentsAfter(const QDate &Date, int ID)
{
    if (Date.isNull())
        return QStringLiteral("(d.documentdate IS NULL AND d.documentid < %1)").arg(ID);
    const QString date = QLatin1Char('\'') + Date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    // After the row 2024-03-15 with ID 120 come the same day's lower ids, all earlier days and the
    // rows without a date. The NULL test is needed because a comparison with NULL is never true in
    // SQL.
    return QStringLiteral("(d.documentdate < %1 OR (d.documentdate = %1 AND d.documentid < %2) OR d.documentdate IS NULL)")
        .arg(date)
        .arg(ID);
}

QString DocumentListSQL(const DocumentSearchPlan &Plan)
{
    const DocumentSearchValues &v = Plan.Values;
    QStringList c;
    if (!v.Type.isEmpty())
        c << QStringLiteral("d.documenttype = ") + quoted(GetDocName(v.Type));
    if (!v.Number.isEmpty())
        c << QStringLiteral("d.number LIKE ") + LikePrefix(v.Number);
    if (!v.DateFrom.isEmpty())
        c << QStringLiteral("d.documentdate >= ") + quoted(SearchDateText(v.DateFrom));
    if (!v.DateTo.isEmpty())
        c << QStringLiteral("d.documentdate <= ") + quoted(SearchDateText(v.DateTo));
    // Any filled status other than the registered caption selects 'n'.
    if (!v.Status.isEmpty())
        c << (v.Status == QString::fromUtf8(DOC_REG_STATUS_CAPTION) ? QStringLiteral("d.status = 'p'")
                                                                    : QStringLiteral("d.status = 'n'"));
    if (!v.Partner.isEmpty()) {
        // A single arg call fills both %1 places in one pass, so percent signs in the typed text
        // are not taken for further markers.
        const QString p = LikePrefix(v.Partner);
        c << (Plan.SearchByNameInDocument ? QStringLiteral("(p.name LIKE %1 OR d.partnername LIKE %1)").arg(p)
                                          : QStringLiteral("p.name LIKE ") + p);
    }
    if (Plan.WarehouseID > 0)
        c << QStringLiteral("d.warehouseid = %1").arg(Plan.WarehouseID);
    if (!v.ValuteDateFrom.isEmpty())
        c << QStringLiteral("d.valutedate >= ") + quoted(SearchDateText(v.ValuteDateFrom));
    if (!v.ValuteDateTo.isEmpty())
        c << QStringLiteral("d.valutedate <= ") + quoted(SearchDateText(v.ValuteDateTo));
    if (!v.Product.isEmpty()) {
        const QString p = LikePrefix(v.Product);
        c << (Plan.SearchByNameInDocument ? QStringLiteral("(pr.name LIKE %1 OR di.productname LIKE %1)").arg(p)
                                          : QStringLiteral("pr.name LIKE ") + p);
    }
    if (!v.ProductCode.isEmpty() && Plan.ProductCodeID > 0)
        c << QStringLiteral("di.productid = %1").arg(Plan.ProductCodeID);
    if (!v.Category.isEmpty()) {
        // NoCategory wins over the id list. The left join gives NULL for a product without a
        // category row, which is what this condition finds.
        if (Plan.NoCategory) {
            c << QStringLiteral("pc.categoryprid IS NULL ");
        } else if (!Plan.CategoryIDs.isEmpty()) {
            QStringList ids;
            for (int id : Plan.CategoryIDs)
                ids << QString::number(id);
            c << QStringLiteral("pc.categoryprid IN (%1)").arg(ids.join(QLatin1Char(',')));
        }
    }
    if (Plan.InWarehouseID > 0)
        c << QStringLiteral("d.inwarehouseid = %1").arg(Plan.InWarehouseID);
    if (Plan.After)
        c << DocumentsAfter(Plan.AfterDate, Plan.AfterID);

    // The item joins repeat a document for each matching item. DISTINCT brings a document with
    // three matching items back to one row.
    const bool items = !v.Category.isEmpty() || !v.Product.isEmpty() || !v.ProductCode.isEmpty();
    QString sql = QString::fromLatin1(kSelect).arg(items ? QStringLiteral("DISTINCT ") : QString());
    if (!v.Category.isEmpty())
        sql += QLatin1String(kItemJoin) + QLatin1String(kCategoryJoin);
    else if (items)
        sql += QLatin1String(kItemJoin);
    if (!c.isEmpty())
        sql += QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND "));
    return sql;
}

} // namespace document
