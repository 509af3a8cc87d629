/*
 * Runs short parameterised statements on the connection it was given and turns the first row of
 * each read into a plain value or struct. Nothing is cached and no call depends on an earlier one,
 * so the methods can be used in any order. The lookups by a single text share firstId, which maps
 * a missing row to -1, while the struct loaders hand back a default-built struct. Result columns
 * are read by position, so a change to a SELECT list must be matched in the indexes below it.
 * AddPartnerAddress and SaveDeclarationData are the two calls that write.
 */
#include "DocumentLookups.h"

#include "core/BetterRoundUnit.h"
#include "platform/Connection.h"
#include "platform/Format.h"

namespace document {

namespace {

// A LIKE pattern matching the text literally at the start of a value.
QString prefixPattern(const QString &Text)
{
    // The backslash is doubled first; done last, it would also double the backslashes put before %
    // and _. The text A_1% becomes A\_1\%%, where only the final % is a wildcard. An empty text
    // gives a bare %, which matches every non-null value, so callers test for empty first.
    QString v = Text;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('%'), QLatin1String("\\%"));
    v.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return v + QLatin1Char('%');
}

// Reads a flag column by its first letter, in either case: y, t or 1 is true, everything else
// false. NULL and a missing row arrive as an empty text and count as false.
bool asBool(const QVariant &Value)
{
    const QString text = Value.toString();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0).toLower();
    return c == QLatin1Char('y') || c == QLatin1Char('t') || c == QLatin1Char('1');
}

const pel::SqlParams productParam(int ProductID)
{
    return {{QStringLiteral("product"), ProductID}};
}

} // namespace

// Sql must select one id and name its only parameter :value. A missing row and a NULL id both give
// -1, so callers need just one test.
int TDocumentLookups::firstId(const QString &Sql, const QString &Value)
{
    const QVariant id = m_connection.scalar(Sql, {{QStringLiteral("value"), Value}});
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

// The barcode takes precedence. The code is tried when no barcode was given and also when the
// given one is unknown, so a new barcode on a known product still finds it by code.
int TDocumentLookups::GetProductIDByBarcodeCode(const QString &Code, const QString &Barcode)
{
    if (!Barcode.isEmpty()) {
        const int id = firstId(QStringLiteral("SELECT productid FROM product WHERE barcode = :value LIMIT 1"), Barcode);
        if (id != -1)
            return id;
    }
    if (!Code.isEmpty())
        return firstId(QStringLiteral("SELECT productid FROM product WHERE code = :value LIMIT 1"), Code);
    return -1;
}

int TDocumentLookups::GetProductIDByBarcodePattern(const QString &Code, const QString &Barcode)
{
    // The emptiness test is essential here: an empty barcode would turn into the pattern % and
    // pick an arbitrary product that has a barcode.
    if (!Barcode.isEmpty()) {
        const int id =
            firstId(QStringLiteral("SELECT productid FROM product WHERE barcode LIKE :value LIMIT 1"), prefixPattern(Barcode));
        if (id != -1)
            return id;
    }
    if (!Code.isEmpty())
        return firstId(QStringLiteral("SELECT productid FROM product WHERE code LIKE :value LIMIT 1"), prefixPattern(Code));
    return -1;
}

int TDocumentLookups::GetPartnerIDByCode(const QString &Code)
{
    return firstId(QStringLiteral("SELECT partnerid FROM partner WHERE code = :value LIMIT 1"), Code);
}

// When the same address is stored twice for the partner, the lowest id wins, so repeated calls
// give the same answer.
int TDocumentLookups::FindPartnerAddress(int PartnerID, const QString &Address)
{
    const QVariant id = m_connection.scalar(
        QStringLiteral("SELECT partneraddressid FROM partneraddress WHERE partnerid = :partner AND address = :address"
                       " ORDER BY partneraddressid LIMIT 1"),
        {{QStringLiteral("partner"), PartnerID}, {QStringLiteral("address"), Address}});
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

// Inserts without looking for an equal address first; a caller that wants no duplicates asks
// FindPartnerAddress before.
int TDocumentLookups::AddPartnerAddress(int PartnerID, const QString &Address, const QString &Zip, const QString &City)
{
    m_connection.exec(QStringLiteral("INSERT INTO partneraddress (address, city, zip, partnerid) VALUES (:address, :city, :zip, :partner)"),
                      {{QStringLiteral("address"), Address},
                       {QStringLiteral("city"), City},
                       {QStringLiteral("zip"), Zip},
                       {QStringLiteral("partner"), PartnerID}});
    // The id belongs to the latest insert on this connection, so no other statement may come
    // between the insert and this line.
    return static_cast<int>(m_connection.lastInsertId());
}

bool TDocumentLookups::GetTaxID(double Value, int &TaxID)
{
    // The rate as the user sees it, two decimals: 19.999 is 20.00.
    const QVariant id = m_connection.scalar(
        QStringLiteral("SELECT taxid FROM tax WHERE value = CAST(:value AS DECIMAL(18,2)) LIMIT 1"),
        {{QStringLiteral("value"), pel::sqlFloat(Value, 2)}});
    // TaxID is written only after a hit, so a caller can preset it with a fallback and ignore the
    // result.
    if (!id.isValid() || id.isNull())
        return false;
    TaxID = id.toInt();
    return true;
}

int TDocumentLookups::GetProductIDByName(const QString &Name)
{
    return firstId(QStringLiteral("SELECT productid FROM product WHERE name = :value LIMIT 1"), Name);
}

int TDocumentLookups::GetProductIDByCode(const QString &Code)
{
    return firstId(QStringLiteral("SELECT productid FROM product WHERE code = :value LIMIT 1"), Code);
}

double TDocumentLookups::GetProductStockValue(int ProductID, int DocumentID, int WarehouseID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT debit, credit FROM docfinitem WHERE productid = :product AND documentid = :document"
                       " AND warehouseid = :warehouse LIMIT 1"),
        {{QStringLiteral("product"), ProductID}, {QStringLiteral("document"), DocumentID}, {QStringLiteral("warehouse"), WarehouseID}});
    if (rows.isEmpty())
        return 0;
    const double debit = rows.value(0, 0).toDouble();
    // Rounding serves only the test; the value itself is returned unrounded. A debit of 0.004
    // counts as 0, so with a credit of 120 the answer is 120, while a debit of 0.01 is returned as
    // it is.
    return BetterRoundTo(debit, -2) != 0 ? debit : rows.value(0, 1).toDouble();
}

// Divides the value left in stock by the quantity left, counting documents up to and including
// Date. With 10 in, 4 out, a debit of 1000 and a credit of 400, the price is 600 / 6 = 100.
double TDocumentLookups::GetProductStockPrice(int ProductID, int WarehouseID, const QString &Date)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT SUM(dfi.inquantity) AS inquantity, SUM(dfi.outquantity) AS outquantity,"
                       " SUM(dfi.debit) AS debit, SUM(dfi.credit) AS credit"
                       " FROM docfinitem AS dfi INNER JOIN document AS d ON dfi.documentid = d.documentid"
                       " WHERE dfi.productid = :product AND dfi.warehouseid = :warehouse AND d.documentdate <= :date"
                       " GROUP BY dfi.productid"),
        {{QStringLiteral("product"), ProductID}, {QStringLiteral("warehouse"), WarehouseID}, {QStringLiteral("date"), Date}});
    // GROUP BY makes a product without history return no row at all; a sum without it would return
    // one row of NULLs.
    if (rows.isEmpty())
        return 0;
    const double amount = rows.value(0, 0).toDouble() - rows.value(0, 1).toDouble();
    // Keeps the division away from zero and from tiny remainders: 0.004 left in stock would
    // otherwise blow the price up.
    if (BetterRoundTo(amount, -2) == 0)
        return 0;
    return (rows.value(0, 2).toDouble() - rows.value(0, 3).toDouble()) / amount;
}

// A missing product and a NULL excise both convert to 0.
double TDocumentLookups::GetProductExcise(int ProductID)
{
    return m_connection.scalar(QStringLiteral("SELECT excise FROM product WHERE productid = :product"), productParam(ProductID))
        .toDouble();
}

double TDocumentLookups::GetProductGrossMass(int ProductID)
{
    return m_connection
        .scalar(QStringLiteral("SELECT massgross FROM productdetail WHERE productid = :product"), productParam(ProductID))
        .toDouble();
}

// The warehouse condition stands in the join and not in WHERE, so a product with no stock row in
// that warehouse still appears, with its amounts shown as 0. The number in brackets is the free
// amount: 10 in stock with 3 reserved and 2 reversed shows as 10 (5).
QString TDocumentLookups::GetProductNameAndAmounts(int ProductID, int WarehouseID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT p.name, p.unitname, pw.amount, (pw.amount - pw.reservedamount - pw.reversedamount) AS freeamount,"
                       " pd.commercialpackage, pd.transportpackage FROM product AS p"
                       " LEFT JOIN productdetail AS pd ON p.productid = pd.productid"
                       " LEFT JOIN productwarehouse AS pw ON p.productid = pw.productid AND pw.warehouseid = :warehouse"
                       " WHERE p.productid = :product"),
        {{QStringLiteral("warehouse"), WarehouseID}, {QStringLiteral("product"), ProductID}});
    if (rows.isEmpty())
        return {};
    const auto number = [&rows](int column) {
        return pel::FormatFloat(QStringLiteral("#,##0.###"), rows.value(0, column).toDouble());
    };
    // All six texts go into one arg call, which fills the places in a single pass. With chained
    // calls, a product name containing %2 would itself be replaced by the next value.
    return QStringLiteral("Ime: %1\r\nKol: %2 (%3)   JM: %4\r\nKom. pak.: %5   Trans. pak.: %6")
        .arg(rows.value(0, 0).toString(), number(2), number(3), rows.value(0, 1).toString(), number(4), number(5));
}

QString TDocumentLookups::GetProductWarehousePlace(int ProductID, int WarehouseID)
{
    return m_connection
        .scalar(QStringLiteral("SELECT place FROM productwarehouse WHERE productid = :product AND warehouseid = :warehouse"),
                {{QStringLiteral("product"), ProductID}, {QStringLiteral("warehouse"), WarehouseID}})
        .toString();
}

// A warehouse that does not exist answers false, like one with the flag off, because asBool treats
// the empty result as false.
bool TDocumentLookups::GetWarehouseInternalSupplyPrice(int WarehouseID)
{
    return asBool(m_connection.scalar(
        QStringLiteral("SELECT warehouseinternalsupplyprice FROM warehouse WHERE warehouseid = :id"), {{QStringLiteral("id"), WarehouseID}}));
}

WarehouseAddress TDocumentLookups::GetWarehouseAddress(int WarehouseID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT name, address, zip, city FROM warehouse WHERE warehouseid = :id"), {{QStringLiteral("id"), WarehouseID}});
    WarehouseAddress a;
    if (rows.isEmpty())
        return a;
    a.Name = rows.value(0, 0).toString();
    a.Address = rows.value(0, 1).toString();
    a.Zip = rows.value(0, 2).toString();
    a.City = rows.value(0, 3).toString();
    return a;
}

// Both texts are overwritten even when the product is missing, so no value from an earlier product
// survives. The columns come in the opposite order to the parameters: 0 is the manufacturer, 1 the
// foreign name.
void TDocumentLookups::LoadAdditionalProductData(QString &ForeignName, QString &ManufacturerName, int ProductID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT p.manufname, p.foreignname FROM product AS p WHERE p.productid = :product"), productParam(ProductID));
    ForeignName = rows.isEmpty() ? QString() : rows.value(0, 1).toString();
    ManufacturerName = rows.isEmpty() ? QString() : rows.value(0, 0).toString();
}

ProductDeclarationData TDocumentLookups::LoadDeclarationData(int ProductID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT pd.originalcountry, pd.exportcountry, pd.importcountry, pd.warranty, pd.model, pd.tariffnumber"
                       " FROM productdetail AS pd WHERE pd.productid = :product"),
        productParam(ProductID));
    ProductDeclarationData d;
    if (rows.isEmpty())
        return d;
    d.OriginalCountry = rows.value(0, 0).toString();
    d.ExportCountry = rows.value(0, 1).toString();
    d.ImportCountry = rows.value(0, 2).toString();
    d.Warranty = rows.value(0, 3).toString();
    d.Model = rows.value(0, 4).toString();
    d.TariffNumber = rows.value(0, 5).toString();
    return d;
}

ProductTariffData TDocumentLookups::LoadTariffData(int ProductID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT pd.commercialpackage, pd.mass, pd.massgross, pd.tariffnumber FROM productdetail AS pd"
                       " WHERE pd.productid = :product"),
        productParam(ProductID));
    // The default package size of 1 stands for a product without a detail row; once there is a
    // row, its columns are taken as read.
    ProductTariffData d;
    if (rows.isEmpty())
        return d;
    d.CommercialPackage = rows.value(0, 0).toDouble();
    d.Mass = rows.value(0, 1).toDouble();
    d.MassGross = rows.value(0, 2).toDouble();
    d.TariffNumber = rows.value(0, 3).toString();
    return d;
}

// The description is cut to 600 characters by the database, so a long text is not transferred in
// full just to be shortened here.
ProductDetailsData TDocumentLookups::LoadDetailsData(int ProductID)
{
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT pd.mass, pd.commercialpackage, pd.valutedays, pd.specialprice, pd.model,"
                       " LEFT(pd.description, 600) AS proddesc FROM productdetail AS pd WHERE pd.productid = :product"),
        productParam(ProductID));
    ProductDetailsData d;
    if (rows.isEmpty())
        return d;
    d.Mass = rows.value(0, 0).toDouble();
    d.CommercialPackage = rows.value(0, 1).toDouble();
    d.ValuteDays = rows.value(0, 2).toInt();
    d.SpecialPrice = asBool(rows.value(0, 3));
    d.Model = rows.value(0, 4).toString();
    d.Description = rows.value(0, 5).toString();
    return d;
}

// Inserting and updating in one statement leaves no gap between a check and a write in which
// another desktop could add the row. All four texts replace the stored ones, empty ones included.
// Model and tariff number, which LoadDeclarationData also returns, are not written here.
void TDocumentLookups::SaveDeclarationData(const QString &OriginalCountry, const QString &ExportCountry,
                                           const QString &ImportCountry, const QString &Warranty, int ProductID)
{
    // One detail row per product (unique key): an existing row keeps its other columns.
    m_connection.exec(
        QStringLiteral("INSERT INTO productdetail (productid, originalcountry, exportcountry, importcountry, warranty)"
                       " VALUES (:product, :original, :export, :import, :warranty)"
                       " ON DUPLICATE KEY UPDATE originalcountry = VALUES(originalcountry),"
                       " exportcountry = VALUES(exportcountry), importcountry = VALUES(importcountry),"
                       " warranty = VALUES(warranty)"),
        {{QStringLiteral("product"), ProductID},
         {QStringLiteral("original"), OriginalCountry},
         {QStringLiteral("export"), ExportCountry},
         {QStringLiteral("import"), ImportCountry},
         {QStringLiteral("warranty"), Warranty}});
}

} // namespace document
