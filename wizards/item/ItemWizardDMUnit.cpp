/*
 * Builds the SQL for stock lists and price labels, runs it, and reworks the results in memory. A
 * list starts from the captions WriteColumns offers, whose catalogue expressions go into a
 * TStockQuery; an SQL builder turns that into a statement, OpenInto copies the rows into a
 * MemTable, and FixPrices or the filter for received goods then changes them there. For labels,
 * the output of ParseLabelParams feeds GeneratePriceLabels, which uses ExpandLabels, and
 * FillPriceLabels writes the list into a table that CreatePriceLabelsDataSet must have made first.
 * Separate helpers build the bytes for a label printer.
 */
#include "ItemWizardDMUnit.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

#include "ItemWizResourceString.h"
#include "core/BetterRoundUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelUtils.h"
#include "platform/CodePage.h"
#include "platform/Connection.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

namespace itemwizard {

namespace {
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Brings in the pw, w, di and d rows that the movement sums read. A document joins when the
// warehouse is either its own or its receiving one, so a document that names two warehouses
// appears under both, and each sum decides by itself which side counts.
const char MOVEMENT_JOIN[] =
    " LEFT JOIN productwarehouse pw ON p.productid = pw.productid LEFT JOIN warehouse w ON pw.warehouseid = "
    "w.warehouseid LEFT JOIN documentitem di ON p.productid = di.productid LEFT JOIN document d ON (di.documentid = "
    "d.documentid AND (w.warehouseid = d.warehouseid OR w.warehouseid = d.inwarehouseid))";
const char WAREHOUSE_JOIN[] =
    " LEFT JOIN productwarehouse pw ON p.productid = pw.productid LEFT JOIN warehouse w ON pw.warehouseid = w.warehouseid";
// LabelFromRow reads these columns by name, so an alias changed here must change there too. The
// statement has to supply the aliases p, t, pw and pd.
const char LABEL_FIELDS[] =
    "p.name, p.code, p.barcode, p.price AS ProdPrice, p.price * (1+t.value/100) AS ProdPriceWithVAT, pw.price AS "
    "WarePrice, pw.price * (1+t.value/100) AS WarePriceWithVAT, p.planprice AS ProdPlanPrice, p.manufname, "
    "p.manufcode, p.unitname, pd.mass, pd.massunitname";

// Ids per statement when the computed prices are read for a list.
constexpr int PriceChunk = 5000;
} // namespace

// ---- column catalogue ----

const QList<TColumnDef> &ColumnCatalogue()
{
    // Order matters, as WriteColumns drops a range by index. The three (p.productid + 0.0) columns
    // carry the product id until FixPrices, which finds them by alias, replaces it with a price;
    // adding 0.0 makes the column fractional, so a price fits. DiffAmount repeats both sums
    // because SQL cannot use a select alias within the same select list.
    static const QList<TColumnDef> catalogue = {
        {u(COL_NAME), QStringLiteral("p.name")},
        {u(COL_CODE), QStringLiteral("p.code")},
        {u(COL_BARCODE), QStringLiteral("p.barcode")},
        {u(COL_UNIT), QStringLiteral("p.unitname")},
        {u(COL_INPUT_PRICE), QStringLiteral("p.inputprice")},
        {u(COL_SUPPLY_PRICE), QStringLiteral("p.supplyprice")},
        {u(COL_PRICE), QStringLiteral("p.price")},
        {u(COL_TAX), QStringLiteral("t.name AS TaxName")},
        {u(COL_PRICE_VAT), QStringLiteral("p.price * (1+t.value/100) AS PriceWithVAT")},
        {u(COL_RATE_PRICE), QStringLiteral("(p.productid + 0.0) AS RatePrice")},
        {u(COL_PARTNER_PRICE), QStringLiteral("(p.productid + 0.0) AS PartnerPrice")},
        {u(COL_PARTNER_RATE_PRICE), QStringLiteral("(p.productid + 0.0) AS PartnerRatePrice")},
        {u(COL_IN_AMOUNT),
         QStringLiteral("SUM(IF((d.direction = 1) OR (d.documenttype = 'I' AND d.inwarehouseid = "
                        "w.warehouseid),di.quantity,0)) AS InAmount")},
        {u(COL_OUT_AMOUNT),
         QStringLiteral("SUM(IF(d.direction = -1 AND (d.warehouseid = w.warehouseid),di.quantity,0)) AS OutAmount")},
        {u(COL_DIFF_AMOUNT),
         QStringLiteral("SUM(IF((d.direction = 1) OR (d.documenttype = 'I' AND d.inwarehouseid = "
                        "w.warehouseid),di.quantity,0)) - SUM(IF(d.direction = -1 AND (d.warehouseid = "
                        "w.warehouseid),di.quantity,0)) as DiffAmount")},
        {u(COL_AMOUNT), QStringLiteral("pw.amount")},
        {u(COL_RESERVED), QStringLiteral("pw.reservedamount")},
        {u(COL_REVERSED), QStringLiteral("pw.reversedamount")},
        {u(COL_FREE), QStringLiteral("(pw.amount - pw.reservedamount - pw.reversedamount) AS FreeAmount")},
        {u(COL_WARE_PRICE), QStringLiteral("pw.price")},
        {u(COL_AMOUNT_X_WARE_PRICE), QStringLiteral("pw.amount * pw.price AS QuanMulPrice")},
        {u(COL_WARE_PRICE_VAT), QStringLiteral("pw.price * (1+t.value/100) AS WarePriceWithVAT")},
        {u(COL_VALUE_VAT), QStringLiteral("pw.amount * pw.price * (1+t.value/100) AS QuanMulWarePriceWithVAT")},
        {u(COL_AMOUNT_X_SUPPLY), QStringLiteral("pw.amount * p.supplyprice AS QuanMulSuppPrice")},
        {u(COL_MANUFACTURER), QStringLiteral("p.manufname")},
        {u(COL_CATEGORY), QStringLiteral("c.name AS CategoryName")},
        {u(COL_WAREHOUSE), QStringLiteral("w.name AS WarehouseName")},
    };
    return catalogue;
}

// Yields lines such as Kod=p.code. Some expressions contain an equals sign themselves, so a reader
// must split at the first one; no caption has one.
QStringList InitColumns()
{
    QStringList list;
    for (const TColumnDef &c : ColumnCatalogue())
        list << c.Caption + QLatin1Char('=') + c.Expression;
    return list;
}

QString ColumnExpression(const QString &Caption)
{
    for (const TColumnDef &c : ColumnCatalogue())
        if (c.Caption == Caption)
            return c.Expression;
    return {};
}

// These are the columns whose expressions read d and di, which only MOVEMENT_JOIN brings in, so
// choosing one calls for MaterialQuerySQL with Movement set.
bool IsMovementColumn(const QString &Caption)
{
    return Caption == u(COL_IN_AMOUNT) || Caption == u(COL_OUT_AMOUNT) || Caption == u(COL_DIFF_AMOUNT);
}

bool HasMovementColumn(const QStringList &Captions)
{
    return std::any_of(Captions.begin(), Captions.end(), IsMovementColumn);
}

// Starts from the full catalogue and collects captions to drop, so the offered order stays the
// catalogue's. A column goes when the later statement would lack its tables or facts, or when a
// setting hides it. Price labels have a fixed field list and offer no columns.
QStringList WriteColumns(const TOfferRules &Rules)
{
    if (Rules.Kind == ikPriceLabels)
        return {};
    // Catalogue positions 13 to 24 and 27 read a warehouse row.
    const QList<TColumnDef> &all = ColumnCatalogue();
    QSet<QString> removed;
    const auto remove = [&removed](std::initializer_list<const char *> captions) {
        for (const char *c : captions)
            removed.insert(u(c));
    };
    if (Rules.Kind == ikPriceList) {
        if (Rules.AllWarehouses) {
            // Zero-based 12 to 23 runs from COL_IN_AMOUNT to COL_AMOUNT_X_SUPPLY. With all
            // warehouses chosen, the non-movement statement joins neither pw nor w, so these
            // expressions would fail. A column inserted into the catalogue before or inside this
            // range shifts it.
            for (int i = 12; i <= 23; ++i)
                removed.insert(all.at(i).Caption);
            remove({COL_WAREHOUSE});
        }
        if (!Rules.PartnerChosen)
            remove({COL_PARTNER_PRICE, COL_PARTNER_RATE_PRICE});
    } else {
        // Movement sums need document rows, which OldBeforeMaterialSQL does not join, and that
        // path takes no partner.
        remove({COL_IN_AMOUNT, COL_OUT_AMOUNT, COL_DIFF_AMOUNT, COL_PARTNER_PRICE, COL_PARTNER_RATE_PRICE});
    }
    if (Rules.HideInPrices)
        remove({COL_INPUT_PRICE, COL_SUPPLY_PRICE, COL_AMOUNT_X_SUPPLY});
    if (!Rules.ShowRatePrice)
        remove({COL_RATE_PRICE});
    QStringList offered;
    for (const TColumnDef &c : all)
        if (!removed.contains(c.Caption))
            offered << c.Caption;
    return offered;
}

// ---- statements ----

QString QuotedValue(const QString &Text)
{
    return QLatin1Char('\'') + AddSlashes(Text) + QLatin1Char('\'');
}

// Ids 4 and 7 become "4,7". An empty list gives an empty string, and IN () is a syntax error in
// MySQL, so callers need at least one id.
QString IdList(const QList<int> &Ids)
{
    QStringList list;
    for (int id : Ids)
        list << QString::number(id);
    return list.join(QLatin1Char(','));
}

// The lists group by product, category (and warehouse), so each row is one product already; a
// DISTINCT over the printed values would only merge different products that print alike, and
// makes the server compare every row with every other.
QString MaterialQuerySQL(const TStockQuery &Q, bool Movement)
{
    // The three shapes differ in join and grouping: movement brings documents and warehouses,
    // chosen warehouses bring stock rows only, and all warehouses read the product without either.
    // Expressions that use pw or w work only in the first two.
    QString join, condition, dateCondition, grouping;
    if (Movement) {
        join = u(MOVEMENT_JOIN);
        // Testing d in WHERE makes the left joins act like inner ones: a product without a
        // matching document in the period drops out instead of showing zeros.
        condition = QStringLiteral("w.warehouseid IN (") + IdList(Q.WarehouseIDs)
                    + QStringLiteral(") AND d.documenttype IN ('R','K','V','L','F','T','G','M','I','C','W') AND "
                                     "d.status = 'p' AND ");
        dateCondition = QStringLiteral(" AND d.documentdate >= ") + QuotedValue(Q.FromDate)
                        + QStringLiteral(" AND d.documentdate <= ") + QuotedValue(Q.ToDate);
        grouping = QStringLiteral(", w.warehouseid");
    } else if (!Q.AllWarehouses) {
        join = u(WAREHOUSE_JOIN);
        condition = QStringLiteral("w.warehouseid IN (") + IdList(Q.WarehouseIDs) + QStringLiteral(") AND ");
        grouping = QStringLiteral(", w.warehouseid");
    }
    condition += QStringLiteral("c.categoryprid IN (") + IdList(Q.CategoryIDs) + QLatin1Char(')');
    if (Q.OnlyActive)
        condition += QStringLiteral(" AND p.active = 'y'");
    // Rounding to three decimals makes a leftover such as 0.0004 count as zero. Without chosen
    // warehouses pw need not be joined, hence the first test.
    if (!Q.AllWarehouses && Q.GreaterZero)
        condition += QStringLiteral(" AND ROUND(pw.amount,3) != 0 ");
    condition += dateCondition;
    // The four values go into one arg call, which substitutes them in a single pass; chained calls
    // would treat a percent sequence inside an inserted value as another placeholder.
    return QStringLiteral("SELECT %1 FROM product AS p LEFT JOIN productcategorypr pc ON p.productid = "
                          "pc.productid LEFT JOIN categorypr c ON pc.categoryprid = c.categoryprid LEFT JOIN tax t ON "
                          "p.taxid = t.taxid%2 WHERE %3 GROUP BY p.productid, c.categoryprid %4")
        .arg(Q.Expressions.join(QStringLiteral(", ")), join, condition, grouping);
}

QString OldBeforeMaterialSQL(const TStockQuery &Q)
{
    QString condition = QStringLiteral("AND w.warehouseid IN (") + IdList(Q.WarehouseIDs) + QStringLiteral(") ")
                        + QStringLiteral("AND c.categoryprid IN (") + IdList(Q.CategoryIDs) + QStringLiteral(") ");
    if (Q.OnlyActive)
        condition += QStringLiteral(" AND p.active = 'y'");
    // The two id columns go last, after the caller's expressions, because
    // GenerateOldBeforeMaterialQuery finds them by counting back from the end.
    return QStringLiteral("SELECT %1 FROM product AS p LEFT JOIN productcategorypr pc ON p.productid = "
                          "pc.productid LEFT JOIN categorypr c ON pc.categoryprid = c.categoryprid LEFT JOIN tax t ON "
                          "p.taxid = t.taxid LEFT JOIN productwarehouse pw ON p.productid = pw.productid LEFT JOIN "
                          "warehouse w ON pw.warehouseid = w.warehouseid WHERE ROUND(pw.amount,3) > 0 %2 GROUP BY "
                          "p.productid, c.categoryprid, w.warehouseid")
        .arg(Q.Expressions.join(QStringLiteral(", "))
                 + QStringLiteral(", p.productid AS OldStockProductID, w.warehouseid AS OldStockWarehouseID"),
             condition);
}

// Gives one row per product and warehouse with a matching document on or after Date; the day
// itself counts and there is no upper limit. The caller reads the two columns by index, product
// first.
QString OldBeforeReceivedSQL(const QList<int> &WarehouseIDs, const QString &Date)
{
    return QStringLiteral("SELECT di.productid, d.warehouseid FROM documentitem di INNER JOIN document d ON "
                          "di.documentid = d.documentid WHERE d.documenttype IN ('K','G') AND d.status = 'p' %1 GROUP "
                          "BY di.productid, d.warehouseid")
        .arg(QStringLiteral("AND d.warehouseid IN (") + IdList(WarehouseIDs) + QStringLiteral(") ")
             + QStringLiteral("AND d.documentdate >= ") + QuotedValue(Date));
}

// Works both ways: 2024-03-15 becomes 15.03.2024, and 15.03.2024 becomes 2024.03.15, as dashes are
// first turned into dots. Text without either separator returns unchanged.
QString ReverseDate(const QString &Text)
{
    QStringList parts = QString(Text).replace(QLatin1Char('-'), QLatin1Char('.')).split(QLatin1Char('.'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

QStringList GenerateMemoLines(bool Movement, const QString &FromDate, const QString &ToDate, const QDate &Today)
{
    QStringList lines;
    if (Movement)
        lines << pel::Format(u(IW_PERIOD_LINE), {ReverseDate(FromDate), ReverseDate(ToDate)});
    lines << pel::Format(u(IW_CREATED_LINE), {Today.toString(QStringLiteral("dd.MM.yyyy"))});
    return lines;
}

// The pattern fixes the digit counts and the calendar check rejects days such as 2023-02-30.
bool IsSqlDate(const QString &Text)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(Text).hasMatch() && QDate::fromString(Text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// ---- computed prices ----

double PartnerRebate(const TPriceFacts &Facts, double PartnerRebatePercent)
{
    // A negative CategoryRebate means no category gave one; zero is a real rebate and overrides
    // the partner's. With category 10, additional 3 and maximum 12, the sum 13 is cut to 12. A
    // maximum of zero or less sets no ceiling.
    double rebate = Facts.CategoryRebate >= 0 ? Facts.CategoryRebate : PartnerRebatePercent;
    if (Facts.AdditionalRebate > 0)
        rebate += Facts.AdditionalRebate;
    if (Facts.MaxRebate > 0 && Facts.MaxRebate < rebate)
        rebate = Facts.MaxRebate;
    return rebate;
}

double Cents(double Value)
{
    return PriceToCents(Value, 0);
}

// Computes Price * (100 - Rebate) / 100 * Numerator / Denominator in integers, so exact halves are
// not lost to binary fractions. Price 10.05 with rebate 10 and a ratio of 1 is 904.5 cents, which
// rounds away from zero to 905 and returns 9.05.
double PriceToCents(double Price, double Rebate, double Numerator, double Denominator)
{
    // Every factor as a whole number of millionths: the stored columns hold six decimals.
    const auto micro = [](double v) { return static_cast<__int128>(std::llround(v * 1e6)); };
    const __int128 denominator = micro(Denominator);
    // A denominator under half a millionth also rounds to zero here; the result is then 0 instead
    // of a division by zero.
    if (denominator == 0)
        return 0;
    // Numerator and scale both carry 10^20, so the quotient is Price * (100 - Rebate) * ratio.
    // That is already in cents, because the 100 of the percent and the 100 of the cents cancel. 64
    // bits would not do: for price 10.05 and rebate 10 the numerator is about 9 * 10^22.
    const __int128 numerator = micro(Price) * (micro(100) - micro(Rebate)) * micro(Numerator) * 100;
    const __int128 scale = __int128(1000000) * 100000000 * denominator;
    __int128 cents = numerator / scale;
    const __int128 rest = numerator % scale;
    // Division truncates towards zero, so the remainder decides: half or more moves the result one
    // cent away from zero. The sign comes from both operands, since either may be negative.
    if (rest != 0 && (rest < 0 ? -rest : rest) * 2 >= (scale < 0 ? -scale : scale))
        cents += ((numerator < 0) != (scale < 0)) ? -1 : 1;
    return double(static_cast<long long>(cents)) / 100.0;
}

// ---- price labels ----

TLabel LabelFromRow(const pel::SqlRow &Row)
{
    TLabel l;
    l.ProductName = Row[QStringLiteral("name")].toString();
    l.ProductCode = Row[QStringLiteral("code")].toString();
    l.ProductBarcode = Row[QStringLiteral("barcode")].toString();
    l.ProdPrice = Row[QStringLiteral("ProdPrice")].toDouble();
    l.ProdPriceWithVAT = Row[QStringLiteral("ProdPriceWithVAT")].toDouble();
    l.ProductPrice = Row[QStringLiteral("WarePrice")].toDouble();
    l.ProductPriceWithVAT = Row[QStringLiteral("WarePriceWithVAT")].toDouble();
    l.ProdPlanPrice = Row[QStringLiteral("ProdPlanPrice")].toDouble();
    l.ProductManufName = Row[QStringLiteral("manufname")].toString();
    l.ProductManufCode = Row[QStringLiteral("manufcode")].toString();
    l.ProductUnitName = Row[QStringLiteral("unitname")].toString();
    const double mass = Row[QStringLiteral("mass")].toDouble();
    // Price per unit of mass: 50 with mass 0.25 gives 200. A zero mass would divide by zero, so
    // the plain price is used.
    l.ProductMassUnitPrice = mass != 0 ? l.ProductPrice / mass : l.ProductPrice;
    l.ProductMassUnitPriceWithVAT = mass != 0 ? l.ProductPriceWithVAT / mass : l.ProductPriceWithVAT;
    l.ProductMassUnitName = Row[QStringLiteral("massunitname")].toString();
    return l;
}

// On success the two lists have equal length. Products "5,7,9" with quantities "2,3" give 2, 3 and
// 1; with "2,x" the call returns false with "x" and position 2. On failure Params keeps the ids
// and the quantities read so far, so the result must be checked before using it.
bool ParseLabelParams(const QString &ProductIDs, const QString &Quantities, TLabelParams &Params, QString *BadValue,
                      int *BadPosition)
{
    Params.ProductIDs.clear();
    Params.Quantities.clear();
    const QStringList ids = ProductIDs.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList quantities = Quantities.split(QLatin1Char(','));
    // Text that is not a number becomes 0 and stays in the list, which keeps later ids matched to
    // their quantities. GeneratePriceLabels leaves ids below 1 out of its query, so such an entry
    // prints nothing.
    for (const QString &id : ids)
        Params.ProductIDs << id.trimmed().toInt();
    for (int i = 0; i < ids.size(); ++i) {
        if (i >= quantities.size() || (quantities.size() == 1 && quantities.at(0).trimmed().isEmpty())) {
            Params.Quantities << 1;
            continue;
        }
        bool ok = false;
        const int q = quantities.at(i).trimmed().toInt(&ok);
        if (!ok) {
            if (BadValue)
                *BadValue = quantities.at(i);
            if (BadPosition)
                *BadPosition = i + 1;
            return false;
        }
        Params.Quantities << q;
    }
    return true;
}

// Products and Quantities go together by index, so a product that was not found stays as an empty
// optional instead of being removed. A missing, zero or negative quantity prints no copy. Skip
// puts that many blank labels first.
QList<TLabel> ExpandLabels(int Skip, const QList<std::optional<TLabel>> &Products, const QList<int> &Quantities,
                           const QString &DocumentNumber)
{
    QList<TLabel> list;
    for (int i = 0; i < Skip; ++i)
        list.append(TLabel());
    for (int i = 0; i < Products.size(); ++i) {
        if (!Products.at(i))
            continue;
        TLabel label = *Products.at(i);
        label.DocumentNumber = DocumentNumber;
        for (int n = 0; n < Quantities.value(i, 0); ++n)
            list.append(label);
    }
    return list;
}

namespace {
struct LabelFieldDef {
    const char *name;
    QMetaType::Type type;
    int size;
};
// FillPriceLabels relies on this order and these sizes: it appends values by position and cuts
// texts to the same lengths.
const LabelFieldDef LabelFields[] = {
    {"ProductName", QMetaType::QString, 100},       {"ProductCode", QMetaType::QString, 20},
    {"ProductBarcode", QMetaType::QString, 20},     {"ProductPrice", QMetaType::Double, 0},
    {"ProductPriceWithVAT", QMetaType::Double, 0},  {"DocumentNumber", QMetaType::QString, 30},
    {"ProdPrice", QMetaType::Double, 0},            {"ProdPriceWithVAT", QMetaType::Double, 0},
    {"ProdPlanPrice", QMetaType::Double, 0},        {"ProductManufName", QMetaType::QString, 100},
    {"ProductManufCode", QMetaType::QString, 50},   {"ProductUnitName", QMetaType::QString, 15},
    {"ProductMassUnitPrice", QMetaType::Double, 0}, {"ProductMassUnitPriceWithVAT", QMetaType::Double, 0},
    {"ProductMassUnitName", QMetaType::QString, 15},
};
} // namespace

// Must run before FillPriceLabels, which empties and refills an existing table. The display
// formats are set last because they need the fields that createDataSet makes.
void CreatePriceLabelsDataSet(pel::MemTable &Labels)
{
    Labels.setObjectName(QStringLiteral("PriceLabelsCDS"));
    Labels.clearFieldDefs();
    for (const LabelFieldDef &f : LabelFields)
        Labels.addFieldDef(QString::fromUtf8(f.name), f.type, f.size);
    Labels.createDataSet();
    for (const LabelFieldDef &f : LabelFields)
        if (f.type == QMetaType::Double)
            Labels.fieldByName(QString::fromUtf8(f.name)).setDisplayFormat(QStringLiteral("0.00"));
}

void FillPriceLabels(pel::MemTable &Labels, const QList<TLabel> &List)
{
    Labels.disableControls();
    // Turns the controls back on however the function is left, also through an exception.
    struct Enable {
        pel::MemTable &t;
        ~Enable() { t.enableControls(); }
    } enable{Labels};
    Labels.emptyDataSet();
    for (const TLabel &l : List) {
        if (l.isSkip()) {
            // A blank label still takes a row, so the labels after it keep their place.
            Labels.appendRecord({QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                 QVariant()});
            continue;
        }
        Labels.appendRecord({l.ProductName.left(100), l.ProductCode.left(20), l.ProductBarcode.left(20), l.ProductPrice,
                             l.ProductPriceWithVAT, l.DocumentNumber.isEmpty() ? QVariant() : QVariant(l.DocumentNumber.left(30)),
                             l.ProdPrice, l.ProdPriceWithVAT, l.ProdPlanPrice, l.ProductManufName.left(100),
                             l.ProductManufCode.left(50), l.ProductUnitName.left(15), l.ProductMassUnitPrice,
                             l.ProductMassUnitPriceWithVAT, l.ProductMassUnitName.left(15)});
    }
    Labels.last();
}

// ---- label printer ----

QList<QByteArray> ZplLabelWrites(int Format, const QString &Text, int Count)
{
    // A caret or tilde would end the field data and start a command of its own.
    QString data = Text;
    data.remove(QLatin1Char('^'));
    data.remove(QLatin1Char('~'));
    QList<QByteArray> writes;
    writes << QByteArray("^XA ") << QByteArray("^LT15 ");
    // Formats other than LabelFormatEAN13 get the EAN-8 command, with wider bars.
    if (Format == LabelFormatEAN13)
        writes << QByteArray("^FO15,1^BY1 ") << QByteArray("^BEN,60,Y,N ");
    else
        writes << QByteArray("^FO15,1^BY2 ") << QByteArray("^B8N,15,Y,N ");
    writes << QByteArray("^FD") + pel::toCodePage(data) + QByteArray("^FS ");
    writes << QByteArray("^PQ") + QByteArray::number(Count) + QByteArray(" ");
    writes << QByteArray("^XZ ");
    return writes;
}

// Collapses neighbouring equal barcodes into one label with a count: A, A, B, A gives A twice, B
// once, A once. Only neighbours are joined, so the print order stays as given.
QList<QByteArray> ZplWrites(int Format, const QStringList &Barcodes)
{
    QList<QByteArray> writes;
    for (int i = 0; i < Barcodes.size();) {
        int run = 1;
        while (i + run < Barcodes.size() && Barcodes.at(i + run) == Barcodes.at(i))
            ++run;
        writes << ZplLabelWrites(Format, Barcodes.at(i), run);
        i += run;
    }
    return writes;
}

// Lines that start with {FONT: are taken out of the text and set Font; the last one wins, and
// without a Font pointer they are still left out. The other lines each end in CR LF.
QByteArray PrinterTextJob(const QStringList &Lines, QString *Font)
{
    QByteArray out;
    for (const QString &line : Lines) {
        if (line.startsWith(QLatin1String("{FONT:"))) {
            // Leaves off the six characters of the prefix and the closing brace: {FONT:Courier}
            // has 14 characters, so 7 are taken from index 6.
            if (Font)
                *Font = line.mid(6, line.size() - 7);
            continue;
        }
        out += pel::toCodePage(line) + QByteArray("\r\n");
    }
    return out;
}

// ---- data module ----

TItemWizardDM::TItemWizardDM(pel::Connection *Connection, QObject *parent) : TCustomDM(parent)
{
    DataModuleCreate();
    if (Connection)
        SetZConnection(Connection);
}

TItemWizardDM::~TItemWizardDM() = default;

// Settings come from two places: some from the database, fetched in one ReadSections call, and the
// rest from the given local file. A key read from v belongs in the request list as well.
TItemWizardSettings TItemWizardDM::ReadSettings(const QString &LocalSettingsFile)
{
    TItemWizardSettings s;
    TDBIniFile db(&connection());
    const TDBIniValues v = db.ReadSections(
        {}, {{QStringLiteral("Product"), QStringLiteral("OnlyLocalDefaultWarehouseProds")},
             {QStringLiteral("Document"), QStringLiteral("DefaultExchangeList")},
             {QStringLiteral("Product"), QStringLiteral("ShowRatePrice")}});
    s.OnlyLocalDefaultWarehouseProds =
        v.ReadBool(QStringLiteral("Product"), QStringLiteral("OnlyLocalDefaultWarehouseProds"), false);
    s.DefaultExchangeList = v.ReadString(QStringLiteral("Document"), QStringLiteral("DefaultExchangeList"),
                                         QStringLiteral("Podraz. lista"));
    s.ShowRatePrice = v.ReadBool(QStringLiteral("Product"), QStringLiteral("ShowRatePrice"), false);
    const pel::IniFile local(LocalSettingsFile);
    s.ProductHideInPrices = local.readBool(QStringLiteral("Product"), QStringLiteral("ProductHideInPrices"), false);
    s.DefWarehouseName = local.readString(QStringLiteral("Document"), QStringLiteral("DefWarehouseName"));
    return s;
}

// Ordering by parentid does not put parents before their children: a category whose parent has a
// high id can come ahead of that parent. Build a tree only after reading the whole list.
QList<TCategoryRow> TItemWizardDM::Categories()
{
    QList<TCategoryRow> list;
    for (const pel::SqlRow &row : connection().select(QStringLiteral("SELECT * FROM categorypr ORDER BY parentid,name")))
        list.append({row[QStringLiteral("categoryprid")].toInt(), row[QStringLiteral("parentid")].toInt(),
                     row[QStringLiteral("name")].toString()});
    return list;
}

QList<QPair<int, QString>> TItemWizardDM::Warehouses(const TItemWizardSettings &Settings)
{
    QList<QPair<int, QString>> list;
    // The filter needs both the setting and a name; with the name empty, all active warehouses are
    // listed. A name that matches none gives an empty list.
    const bool onlyDefault = Settings.OnlyLocalDefaultWarehouseProds && !Settings.DefWarehouseName.isEmpty();
    for (const pel::SqlRow &row :
         connection().select(QStringLiteral("SELECT * FROM warehouse WHERE active = 'y' ORDER BY name"))) {
        const QString name = row[QStringLiteral("name")].toString();
        if (onlyDefault && name != Settings.DefWarehouseName)
            continue;
        list.append({row[QStringLiteral("warehouseid")].toInt(), name});
    }
    return list;
}

QStringList TItemWizardDM::Manufacturers()
{
    QStringList list;
    for (const pel::SqlRow &row : connection().select(
             QStringLiteral("SELECT DISTINCT manufname FROM product WHERE manufname IS NOT NULL AND manufname <> '' "
                            "ORDER BY manufname")))
        list << row[0].toString();
    return list;
}

namespace {
// Opens Sql and copies its rows into Result, whose rows the wizard then changes in memory only.
void OpenInto(pel::Connection &Connection, pel::MemTable &Result, const QString &Sql)
{
    // The statement opens before Result is touched, so an exception from open leaves the old rows
    // in place. Field definitions are cleared because the columns change with the chosen
    // expressions.
    pel::Query query(&Connection);
    query.setSql(Sql);
    query.open();
    Result.close();
    Result.clearFieldDefs();
    Result.copyFrom(query);
    query.close();
}
} // namespace

// Prices must name the computed columns that Q selects, or they go on showing the product id that
// the SQL put there.
void TItemWizardDM::GenerateMaterialQuery(pel::MemTable &Result, const TStockQuery &Q, bool Movement,
                                          const TPriceColumns &Prices, int PartnerID, const QString &ExchangeList)
{
    OpenInto(connection(), Result, MaterialQuerySQL(Q, Movement));
    if (Prices.any())
        FixPrices(Result, Prices, PartnerID, ExchangeList);
}

// Loads the stock rows first, then removes those whose product and warehouse pair had a matching
// document since Date. The pair matters: a product received in one warehouse stays listed for
// another.
void TItemWizardDM::GenerateOldBeforeMaterialQuery(pel::MemTable &Result, const TStockQuery &Q, const QString &Date)
{
    OpenInto(connection(), Result, OldBeforeMaterialSQL(Q));
    QSet<QPair<int, int>> received;
    for (const pel::SqlRow &row : connection().select(OldBeforeReceivedSQL(Q.WarehouseIDs, Date)))
        received.insert({row[0].toInt(), row[1].toInt()});
    if (received.isEmpty())
        return;
    const int productField = Result.fieldCount() - 2;
    const int warehouseField = Result.fieldCount() - 1;
    Result.disableControls();
    struct Enable {
        pel::MemTable &t;
        ~Enable() { t.enableControls(); }
    } enable{Result};
    Result.first();
    while (!Result.eof()) {
        // After remove the cursor stands on the following row, so calling next as well would skip
        // one.
        if (received.contains({Result.field(productField).value().toInt(), Result.field(warehouseField).value().toInt()}))
            Result.remove();
        else
            Result.next();
    }
    Result.first();
}

// Reads the product ids from the placeholder columns, gathers the price facts in bulk, then
// overwrites the placeholders. It cannot be repeated on the same table: a second run would take
// the prices for ids.
void TItemWizardDM::FixPrices(pel::MemTable &Result, const TPriceColumns &Prices, int PartnerID,
                              const QString &ExchangeList)
{
    pel::Field *rateField = Prices.Rate ? Result.findField(QStringLiteral("RatePrice")) : nullptr;
    pel::Field *partnerField = Prices.Partner ? Result.findField(QStringLiteral("PartnerPrice")) : nullptr;
    pel::Field *partnerRateField = Prices.PartnerRate ? Result.findField(QStringLiteral("PartnerRatePrice")) : nullptr;
    pel::Field *idField = rateField ? rateField : partnerField ? partnerField : partnerRateField;
    if (!idField || Result.isEmpty())
        return;
    const int idIndex = idField->index();

    // The exchange coefficient of each currency: the first rate row of the list that names it.
    QHash<QString, QPair<double, double>> coefficients; // numerator, denominator
    if (rateField || partnerRateField) {
        for (const pel::SqlRow &row : connection().select(
                 QStringLiteral("SELECT ce.code1, ce.code2, ce.code1amount, ce.code2amount FROM currencyexchange AS ce "
                                "INNER JOIN exchangelist AS el ON ce.exchangelistid = el.exchangelistid WHERE "
                                "el.listtype = :list"),
                 {{QStringLiteral("list"), ExchangeList}})) {
            const QString code1 = row[0].toString(), code2 = row[1].toString();
            const double a1 = row[2].toDouble(), a2 = row[3].toDouble();
            // Stores the factor towards the other currency of the row. EUR, RSD, 1, 117 gives
            // 117/1 for EUR, so 10 EUR becomes 1170, and 1/117 for RSD. A zero amount would end up
            // as the denominator and is passed over.
            if (!coefficients.contains(code1) && a1 != 0)
                coefficients.insert(code1, {a2, a1});
            if (!coefficients.contains(code2) && a2 != 0)
                coefficients.insert(code2, {a1, a2});
        }
    }
    // The partner's terms: its own rebate and its rebate per category, read once.
    double partnerRebate = 0;
    QHash<int, double> categoryRebates;
    if (partnerField || partnerRateField) {
        partnerRebate = connection()
                            .scalar(QStringLiteral("SELECT rebatepercent FROM partner WHERE partnerid = :id"),
                                    {{QStringLiteral("id"), PartnerID}})
                            .toDouble();
        for (const pel::SqlRow &row : connection().select(
                 QStringLiteral("SELECT categoryprid, MAX(rebatepercent) FROM partnercategorypr WHERE partnerid = :id "
                                "GROUP BY categoryprid"),
                 {{QStringLiteral("id"), PartnerID}}))
            categoryRebates.insert(row[0].toInt(), row[1].toDouble());
    }

    QList<int> ids;
    {
        // The same product can fill several rows, one per category or warehouse, so each id is
        // gathered once.
        QSet<int> seen;
        for (int r = 0; r < Result.recordCount(); ++r) {
            const int id = Result.valueAt(r, idIndex).toInt();
            if (!seen.contains(id)) {
                seen.insert(id);
                ids << id;
            }
        }
    }
    QHash<int, TPriceFacts> facts;
    facts.reserve(ids.size());
    for (int from = 0; from < ids.size(); from += PriceChunk) {
        const QString list = IdList(ids.mid(from, PriceChunk));
        for (const pel::SqlRow &row : connection().select(
                 QStringLiteral("SELECT p.productid, p.price, p.pricecurrency, pd.additionalrebate, pd.maxrebate FROM "
                                "product AS p LEFT JOIN productdetail AS pd ON pd.productid = p.productid WHERE "
                                "p.productid IN (%1)")
                     .arg(list))) {
            TPriceFacts &f = facts[row[0].toInt()];
            f.Price = row[1].toDouble();
            f.Currency = row[2].toString();
            f.AdditionalRebate = row[3].toDouble();
            f.MaxRebate = row[4].toDouble();
        }
        if (!categoryRebates.isEmpty())
            for (const pel::SqlRow &row : connection().select(
                     QStringLiteral("SELECT productid, categoryprid FROM productcategorypr WHERE productid IN (%1)").arg(list))) {
                const auto rebate = categoryRebates.constFind(row[1].toInt());
                if (rebate == categoryRebates.constEnd())
                    continue;
                TPriceFacts &f = facts[row[0].toInt()];
                // The highest rebate among the product's categories wins, including categories not
                // chosen for the list.
                f.CategoryRebate = std::max(f.CategoryRebate, *rebate);
            }
    }

    Result.disableControls();
    struct Enable {
        pel::MemTable &t;
        ~Enable() { t.enableControls(); }
    } enable{Result};
    for (Result.first(); !Result.eof(); Result.next()) {
        // The id must be read before the setValue calls below, since one of them overwrites
        // idField.
        const auto found = facts.constFind(idField->value().toInt());
        const TPriceFacts f = found == facts.constEnd() ? TPriceFacts() : *found;
        // A price without a currency, or in one the exchange list does not name, is taken one to
        // one.
        const QPair<double, double> rate =
            f.Currency.isEmpty() ? QPair<double, double>(1, 1) : coefficients.value(f.Currency, {1, 1});
        const double rebate = PartnerRebate(f, partnerRebate);
        Result.edit();
        if (rateField)
            rateField->setValue(PriceToCents(f.Price, 0, rate.first, rate.second));
        if (partnerField)
            partnerField->setValue(PriceToCents(f.Price, rebate));
        if (partnerRateField)
            partnerRateField->setValue(PriceToCents(f.Price, rebate, rate.first, rate.second));
        Result.post();
    }
    Result.first();
}

// Works in two modes. With parameters, the labels follow the given product list and its
// quantities, and the warehouse, category, manufacturer and stock arguments are ignored. Otherwise
// those filters choose the products and each row gives one label.
QList<TLabel> TItemWizardDM::GeneratePriceLabels(int Skip, const TLabelParams &Params, int WarehouseID,
                                                 const QList<int> &CategoryIDs, const QString &ManufacturerName,
                                                 bool OnlyActive, bool GreaterZero)
{
    if (Params.isParameterMode()) {
        // One statement for every product of the document; the first row of each product counts.
        QList<int> known;
        for (int id : Params.ProductIDs)
            if (id > 0 && !known.contains(id))
                known << id;
        QHash<int, TLabel> found;
        for (int from = 0; from < known.size(); from += PriceChunk) {
            QString condition;
            // Because the test sits in WHERE, a product without a row in this warehouse is not
            // found and prints no label.
            if (!Params.WarehouseID.isEmpty())
                condition = QStringLiteral("pw.warehouseid = ") + QuotedValue(Params.WarehouseID) + QStringLiteral(" AND ");
            condition += QStringLiteral("p.productid IN (") + IdList(known.mid(from, PriceChunk)) + QLatin1Char(')');
            const pel::SqlRows rows = connection().select(
                QStringLiteral("SELECT DISTINCT p.productid AS LabelProductID, %1 FROM product AS p LEFT JOIN tax t ON "
                               "p.taxid = t.taxid LEFT JOIN productdetail AS pd ON p.productid = pd.productid LEFT JOIN "
                               "productwarehouse pw ON p.productid = pw.productid WHERE %2 ORDER BY p.name, p.barcode")
                    .arg(u(LABEL_FIELDS), condition));
            for (const pel::SqlRow &row : rows) {
                const int id = row[0].toInt();
                if (!found.contains(id))
                    found.insert(id, LabelFromRow(row));
            }
        }
        QList<std::optional<TLabel>> products;
        for (int id : Params.ProductIDs) {
            const auto it = found.constFind(id);
            products << (it == found.constEnd() ? std::nullopt : std::optional<TLabel>(*it));
        }
        return ExpandLabels(Skip, products, Params.Quantities, Params.DocumentNumber);
    }
    QString condition;
    if (GreaterZero)
        condition += QStringLiteral("ROUND(pw.amount,3) != 0 AND ");
    condition += QStringLiteral("pw.warehouseid IN (") + QString::number(WarehouseID) + QStringLiteral(") ")
                 + QStringLiteral("AND c.categoryprid IN (") + IdList(CategoryIDs) + QStringLiteral(") ");
    if (OnlyActive)
        condition += QStringLiteral(" AND p.active = 'y'");
    // Null means no manufacturer filter; an empty but non-null name would look for products whose
    // manufacturer is empty.
    if (!ManufacturerName.isNull())
        condition += QStringLiteral(" AND p.manufname = ") + QuotedValue(ManufacturerName);
    QList<TLabel> list = ExpandLabels(Skip, {}, {}, QString());
    // DISTINCT collapses the copies that arise when a product belongs to several chosen
    // categories, since the category is not among the selected fields.
    for (const pel::SqlRow &row : connection().select(
             QStringLiteral("SELECT DISTINCT %1 FROM product AS p LEFT JOIN productcategorypr pc ON p.productid = "
                            "pc.productid LEFT JOIN productdetail AS pd ON p.productid = pd.productid LEFT JOIN "
                            "categorypr c ON pc.categoryprid = c.categoryprid LEFT JOIN tax t ON p.taxid = t.taxid "
                            "LEFT JOIN productwarehouse pw ON p.productid = pw.productid WHERE %2 ORDER BY p.name, "
                            "p.barcode")
                 .arg(u(LABEL_FIELDS), condition)))
        list.append(LabelFromRow(row));
    return list;
}

} // namespace itemwizard
