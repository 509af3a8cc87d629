/*
 * Holds the product module's datasets and the rules that keep their rows consistent. The
 * constructor creates the queries, declares their captions and formats, attaches the event
 * handlers and then loads the options. From there events drive the work: changing a price
 * recalculates its partner, posting a product rounds and trims it first, and deleting a product,
 * tax or warehouse first looks for ledger items that refer to it. Two shared flags, m_coupling and
 * m_renumbering, stop handlers from answering changes made by other handlers. Several look-ups
 * reopen or move WarehouseZQ and TaxZQ, so a caller cannot count on its position in those lists.
 */
#include "ProductDMUnit.h"

#include "CategoryTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRandomGenerator>

#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "forms/SmallDialogs.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/IniFile.h"
#include "platform/Query.h"

#include "ProductResourceStrings.h"

namespace product {

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

const QString kProduct = QStringLiteral("Product");
// The values of one attribute; %1 takes the filter's extra condition.
const QString kAttributeValuesSQL =
    QStringLiteral("SELECT * FROM attributeprvalue WHERE attributeprid = :idattributepr%1 ORDER BY sort");
const QString kDocument = QStringLiteral("Document");

// Keeps a coupling from running the others while it assigns.
class FlagScope
{
public:
    // Leaving the scope sets the flag to false rather than to its earlier value, and it does so on
    // an exception too. A scope opened inside another on the same flag would therefore release it
    // too early, which is why the change handlers test the flag before opening one.
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }

private:
    bool &m_flag;
};

// A null caption or format means that declare leaves that property of the field alone.
struct FieldDef
{
    const char *name;
    const char *caption;
    const char *format;
};

void declare(pel::Query &q, std::initializer_list<FieldDef> defs)
{
    for (const FieldDef &d : defs) {
        pel::Field &f = q.declareField(QLatin1String(d.name));
        if (d.caption)
            f.setDisplayLabel(QString::fromUtf8(d.caption));
        if (d.format)
            f.setDisplayFormat(QString::fromUtf8(d.format));
    }
}

// The number of stored rows + 1 (the new row being filled is already in the count).
int NextSort(const pel::DataSet &ds)
{
    // With three stored rows, the count is already 4 while the new row is being inserted, and 3 +
    // 1 = 4 in any other state.
    return ds.state() == pel::DataSetState::Insert ? ds.recordCount() : ds.recordCount() + 1;
}

QString yesNo(const pel::Field &f)
{
    return f.asBoolean() ? text(YES_CAP) : text(NO_CAP);
}

} // namespace

TProductDM::TProductDM(const QString &LocalSettingsPath, QObject *parent)
    : TCustomDM(parent)
    , m_localSettings(LocalSettingsPath.isEmpty() ? pel::localSettingsPath() : LocalSettingsPath)
{
    setObjectName(QStringLiteral("ProductDM"));
    // The source of random numbers is a replaceable function, which GenerateAttributeBarcode hands
    // to the numbering. The bound is exclusive, so the values run from 0 to 99998.
    Random = [] { return static_cast<int>(QRandomGenerator::global()->bounded(99999)); };

    ProductZQ = makeQuery("ProductZQ", EmptyProductSQL());
    // webpricewithvat is computed by the statement and has no column in productdetail. When it is
    // edited, its change handler turns the figure back into webprice.
    ProductDetailZQ = makeQuery(
        "ProductDetailZQ",
        QStringLiteral("SELECT pd.*, pd.webprice * (1 + t.value / 100) AS webpricewithvat FROM productdetail AS pd "
                       "LEFT JOIN product AS p ON p.productid = pd.productid LEFT JOIN tax AS t ON t.taxid = p.taxid "
                       "WHERE pd.productid = :productid"));
    TaxZQ = makeQuery("TaxZQ", QStringLiteral("SELECT * FROM tax ORDER BY name"));
    WarehouseZQ = makeQuery("WarehouseZQ", QStringLiteral("SELECT * FROM warehouse ORDER BY name"));
    // The statement asks for product -1 and has no parameter, so it serves to name the columns
    // until another statement is set. freeamount is what remains after reservations and loans: 10
    // in stock, 3 reserved and 2 on loan leave 5.
    ProductWarehouseZQ = makeQuery(
        "ProductWarehouseZQ",
        QStringLiteral("SELECT pw.*, w.name, (pw.amount - pw.reservedamount - pw.reversedamount) AS freeamount, "
                       "pw.price * (1 + t.value / 100) AS pricevat FROM productwarehouse AS pw LEFT JOIN warehouse AS w ON "
                       "w.warehouseid = pw.warehouseid LEFT JOIN product AS p ON p.productid = pw.productid LEFT JOIN tax "
                       "AS t ON t.taxid = p.taxid WHERE pw.productid = -1 ORDER BY w.name"));
    // Both groups have a column named percent, so each gets its own alias beside the asset's own
    // columns.
    FixedAssetZQ = makeQuery(
        "FixedAssetZQ",
        QStringLiteral("SELECT fa.*, dg.percent AS DepreciationGroupPercent, dag.percent AS "
                       "DepreciationAccountingGroupPercent FROM fixedasset AS fa LEFT JOIN depreciationgroup AS dg ON "
                       "dg.depreciationgroupid = fa.depreciationgroupid LEFT JOIN depreciationaccountinggroup AS dag ON "
                       "dag.depreciationaccountinggroupid = fa.depreciationaccountinggroupid WHERE fa.productid = :IDProduct"));
    DepreciationGroupZQ = makeQuery("DepreciationGroupZQ", QStringLiteral("SELECT * FROM depreciationgroup ORDER BY percent"));
    DepreciationAccountingGroupZQ = makeQuery("DepreciationAccountingGroupZQ",
                                              QStringLiteral("SELECT * FROM depreciationaccountinggroup ORDER BY percent"));
    ProductPackagingZQ = makeQuery(
        "ProductPackagingZQ",
        QStringLiteral("SELECT pp.*, p.name FROM productpackaging AS pp LEFT JOIN product AS p ON p.productid = "
                       "pp.packagingid WHERE pp.productid = :idproduct"));
    ProductPackagingZQ->setCachedUpdates(true);
    // Looks at the component table from the raw material's side: rawid is the current product, and
    // the rows are the products it goes into. The list is for viewing only.
    ProductProductsZQ = makeQuery(
        "ProductProductsZQ",
        QStringLiteral("SELECT c.quantity, p.name, p.code, p.barcode, p.manufcode FROM component AS c LEFT JOIN product AS "
                       "p ON p.productid = c.productid WHERE c.rawid = :productid"));
    ProductProductsZQ->setReadOnly(true);
    ProductWorkingOperationZQ = makeQuery(
        "ProductWorkingOperationZQ", QStringLiteral("SELECT * FROM productworkingoperation WHERE productid = :idproduct"));
    ProductWorkingOperationZQ->setCachedUpdates(true);
    // Converts a rebate on the selling price into a margin on the reduced price: a rebate of 20
    // gives 20 / 80 * 100 = 25. The change handlers of maxrebate and maxmargin keep the same pair
    // in step during editing.
    CategoryPrZQ = makeQuery("CategoryPrZQ",
                             QStringLiteral("SELECT c.*, c.maxrebate / (100 - c.maxrebate) * 100 AS maxmargin FROM "
                                            "categorypr AS c WHERE c.categoryprid = :idcategorypr"));
    CategoryPrAttributeZQ = makeQuery("CategoryPrAttributeZQ",
                                      QStringLiteral("SELECT * FROM categoryprattribute WHERE categoryprid = :idcategorypr"));
    QString attributes = QStringLiteral("SELECT pa.*");
    QString joins;
    // A variant has five numbered attribute slots, and each pass adds the name and value columns
    // and the two joins of one slot. arg(i) replaces every %1, so pass 3 yields a3, v3, attname3
    // and attvalue3. The joins are LEFT JOINs, so a variant that fills fewer slots still appears.
    for (int i = 1; i <= 5; ++i) {
        attributes += QStringLiteral(", a%1.attribute AS attname%1, v%1.attributevalue AS attvalue%1").arg(i);
        joins += QStringLiteral(" LEFT JOIN attributepr AS a%1 ON a%1.attributeprid = pa.attributeprid%1 LEFT JOIN "
                                "attributeprvalue AS v%1 ON v%1.attributeprvalueid = pa.attributeprvalueid%1")
                     .arg(i);
    }
    ProductAttributeZQ = makeQuery("ProductAttributeZQ",
                                   attributes + QStringLiteral(" FROM productattribute AS pa") + joins
                                       + QStringLiteral(" WHERE pa.productid = :idproduct ORDER BY pa.productattributeid"));
    ProductAttributeZQ->setCachedUpdates(true);
    AttributePrZQ = makeQuery("AttributePrZQ", QStringLiteral("SELECT * FROM attributepr ORDER BY sort"));
    // An empty argument removes the %1 marker, so all values of the attribute are listed.
    // LoadAttributeValues later sets the statement again, with or without a prefix condition.
    AttributePrValueZQ = makeQuery("AttributePrValueZQ", kAttributeValuesSQL.arg(QString()));
    ProductRebateZQ = makeQuery("ProductRebateZQ", QStringLiteral("SELECT * FROM productrebate WHERE productid = :idproduct"));
    ProductRebateZQ->setCachedUpdates(true);

    declareFields();
    bindHandlers();
    DataModuleCreate();
    LoadOptions();
}

TProductDM::~TProductDM() = default;

// The module is the query's parent, so Qt deletes the query along with it. The object name is more
// than a label: SortChange derives the name of the key column from it, so renaming a sorted list's
// query breaks its renumbering.
pel::Query *TProductDM::makeQuery(const char *name, const QString &sql)
{
    auto *q = new pel::Query(this);
    q->setObjectName(QLatin1String(name));
    q->setSql(sql);
    return q;
}

// The condition is simply appended, so a default plan must produce a statement that has no WHERE
// clause of its own.
QString TProductDM::EmptyProductSQL() const
{
    ProductSearchPlan plan;
    // The statement without rows still names every column the list shows.
    return ProductSearchSQL(plan) + QStringLiteral(" WHERE p.productid = -1");
}

bool TProductDM::Connected() const
{
    return ZConnection() && ZConnection()->isOpen();
}

// Declares captions and formats before any statement is opened. A later declareField with the same
// name reaches the field already declared, which is how the read-only marks and display functions
// are added here and the change handlers in bindHandlers.
void TProductDM::declareFields()
{
    declare(*ProductZQ, {{"active", "Aktivan", nullptr},
                         {"barcode", "Barkod", nullptr},
                         {"code", "Kod", nullptr},
                         {"inputprice", "Ul. cena", "0.00####"},
                         {"inputpricecurrency", "Moneta ul. cene", nullptr},
                         {"manufcode", "Kod proizvođača", nullptr},
                         {"manufname", "Ime proizvođača", nullptr},
                         {"manufseries", "Serija proizvođača", nullptr},
                         {"name", "Ime", nullptr},
                         {"wh_price", "Mag.cena", "0.00"},
                         {"wh_pricewithvat", "Mag.cena + PDV", "0.00"},
                         {"price", "Cena", "0.00##"},
                         {"pricecurrency", "Moneta cene", nullptr},
                         {"taxid", "Porez", nullptr},
                         {"type", "Tip", nullptr},
                         {"unitname", "JM", nullptr},
                         {"pricewithvat", "Cena + PDV", "0.00"},
                         {"taxvalue", "PDV", "0.00 %"},
                         {"primaryamount", "Tren. količina", "0.###"},
                         {"reservedamount", "Rezervisano", "0.###"},
                         {"reversedamount", "Na reversu", "0.###"},
                         {"freeamount", "Slobodno", "0.###"},
                         {"orderedamount", "Poručeno", "0.###"},
                         {"foreignname", "Strano ime", nullptr},
                         {"priceformula", "Formula cene", nullptr},
                         {"kasaplu", "PLU", nullptr},
                         {"kasagroupid", "Grupa", nullptr},
                         {"kasasort", "R.b.", nullptr},
                         {"supplyprice", "Nabavna cena", "0.00"},
                         {"planprice", "Planska cena", "0.00"},
                         {"rebate", "Rabat", "0.####"},
                         {"recommendedprice", "Preporučena cena", "0.00"},
                         {"recommendedpricewithvat", "Preporučena cena + PDV", "0.00"},
                         {"recommendedrebate", "Preporučeni rabat", "0.####"},
                         {"serialnumbers", "Serijski brojevi", nullptr},
                         {"excise", "Akciza", "0.00"}});
    for (const char *ro : {"wh_price", "wh_pricewithvat"})
        ProductZQ->declareField(QLatin1String(ro)).setReadOnly(true);
    ProductZQ->declareField(QStringLiteral("productid")).setVisible(false);
    // The display functions translate codes into captions only where the field is shown; the
    // stored letter stays as it is, and code that reads the value must still compare the letter.
    ProductZQ->declareField(QStringLiteral("type")).onGetText = [](const pel::Field &f) {
        return GetProdTypeCaption(f.asString());
    };

    declare(*ProductDetailZQ,
            {{"characteristics", "Karakteristike", nullptr}, {"description", "Opis", nullptr}, {"model", "Model", nullptr},
             {"technicaldata", "Specifikacije", nullptr}, {"warranty", "Garancija", nullptr},
             {"originalcountry", "Zemlja porekla", nullptr}, {"exportcountry", "Zemlja izvoza", nullptr},
             {"importcountry", "Zemlja uvoza", nullptr}, {"mass", "Masa", nullptr},
             {"commercialpackage", "Komercijalno pakovanje", nullptr},
             {"commercialpackagebarcode", "Barkod komercijalnog pakovanja", nullptr},
             {"transportpackage", "Transportno pakovanje", nullptr},
             {"transportpackagebarcode", "Barkod transportnog pakovanja", nullptr},
             {"minimalorderquantity", "Minimalna količina za poručivanje", nullptr}, {"massgross", "Bruto masa", nullptr},
             {"tariffnumber", "Tarifni broj", nullptr}, {"additionalrebate", "Akcijski rabat", nullptr},
             {"maxrebate", "Maksimalni rabat", nullptr}, {"maxretailrebate", "Maks. rabat u maloprodaji", nullptr},
             {"massunitname", "JM mase", nullptr}, {"secondunitname", "Druga JM", nullptr},
             {"secondunitnamecoefficient", "Koef. druge JM", nullptr}, {"secondunitnameprice", "Cena druge JM", nullptr},
             {"b2b", "B2B", nullptr}, {"web", "Web", nullptr}, {"webprice", "Web cena", nullptr},
             {"b2bprice", "B2B cena", nullptr}, {"bonus", "Bonus", nullptr}, {"valutedays", "Broj dana valute", nullptr},
             {"specialprice", "Akcijska cena", nullptr}, {"webpricewithvat", "Web cena + PDV", nullptr}});
    declare(*TaxZQ, {{"name", "Ime", nullptr}, {"description", "Opis", nullptr}, {"value", "Vrednost", nullptr},
                     {"status", "Status", nullptr}});
    declare(*WarehouseZQ,
            {{"name", "Ime", nullptr}, {"status", "Status", nullptr}, {"address", "Adresa", nullptr},
             {"city", "Grad", nullptr}, {"zip", "Poštanski br.", nullptr}, {"pricetype", "Tip cene", nullptr},
             {"active", "Aktivan", nullptr}, {"code", "Kod", nullptr}, {"warehousecurrency", "Moneta", nullptr},
             {"warehousemethodtype", "Tip metoda", nullptr}, {"warehouseautopricechange", "Auto nivelacije", nullptr},
             {"warehouseonlyfreeamount", "Samo slobodna količina", nullptr},
             {"warehouseinternalsupplyprice", "Interno nabavna cena", nullptr},
             {"organizationunit", "Organizaciona jedinica", nullptr}});
    // Only the first character of the stored price type selects the description.
    WarehouseZQ->declareField(QStringLiteral("pricetype")).onGetText = [](const pel::Field &f) {
        return GetPriceDescription(f.asString().left(1));
    };
    WarehouseZQ->declareField(QStringLiteral("warehousemethodtype")).onGetText = [](const pel::Field &f) {
        return GetMethodCaption(f.asString());
    };
    WarehouseZQ->declareField(QStringLiteral("active")).onGetText = [](const pel::Field &f) {
        return f.asBoolean() ? text(ACTIVE_Y_CAP) : text(ACTIVE_N_CAP);
    };
    for (const char *yn : {"warehouseautopricechange", "warehouseonlyfreeamount", "warehouseinternalsupplyprice"})
        WarehouseZQ->declareField(QLatin1String(yn)).onGetText = yesNo;
    declare(*ProductWarehouseZQ,
            {{"amount", "Količina", nullptr}, {"name", "Ime", nullptr}, {"price", "Mag.cena", nullptr},
             {"pricevat", "Mag.cena + PDV", nullptr}, {"reservedamount", "Rezervisano", nullptr},
             {"reversedamount", "Na reversu", nullptr}, {"freeamount", "Slobodno", nullptr},
             {"orderedamount", "Poručeno", nullptr}, {"place", "Mesto", nullptr}, {"minstock", "Min", nullptr},
             {"maxstock", "Max", nullptr}});
    ProductWarehouseZQ->declareField(QStringLiteral("price")).setReadOnly(true);
    ProductWarehouseZQ->declareField(QStringLiteral("pricevat")).setReadOnly(true);
    declare(*FixedAssetZQ,
            {{"cataloguenumber", "Kataloški br.", nullptr}, {"depreciationenddate", "Krajnji datum", nullptr},
             {"depreciationpercent", "Procenat", nullptr}, {"depreciationstartdate", "Početni datum", nullptr},
             {"inventorynumber", "Inventarski br.", nullptr}, {"serialnumber", "Serijski br.", nullptr},
             {"warrantydate", "Datum garancije", nullptr}, {"permanentvalue", "Preostala vrednost", nullptr},
             {"depreciationtaxbasevalue", "Poreska osnovica", nullptr},
             {"depreciationgroupid", "Poreska amortizaciona grupa", nullptr}, {"purchasedate", "Datum nabavke", nullptr},
             {"activationdate", "Datum aktivacije", nullptr}, {"locationgroup", "Lokacijska grupa", nullptr},
             {"location", "Lokacija", nullptr},
             {"depreciationaccountinggroupid", "Knjigovodstvena amortizaciona grupa", nullptr},
             {"DepreciationGroupPercent", "Poreska amort. grupa - procenat", nullptr},
             {"DepreciationAccountingGroupPercent", "Knjig. amort. grupa - proc.", nullptr}});
    for (pel::Query *q : {DepreciationGroupZQ, DepreciationAccountingGroupZQ})
        declare(*q, {{"percent", "Procenat", "0.## %"}, {"description", "Opis", nullptr}});
    declare(*ProductPackagingZQ, {{"productamount", "Količina", nullptr},
                                  {"packagingamount", "Količina ambalaže", nullptr},
                                  {"name", "Naziv ambalaže", nullptr}});
    declare(*ProductProductsZQ, {{"quantity", "Količina", nullptr}, {"name", "Proizvod", nullptr}, {"code", "Kod", nullptr},
                                 {"barcode", "Barkod", nullptr}, {"manufcode", "Kod proizvođača", nullptr}});
    declare(*ProductWorkingOperationZQ,
            {{"machinetype", "Tip mašine", nullptr}, {"machinenumber", "Broj mašine", nullptr},
             {"description", "Opis", nullptr}, {"preparationtime", "Vreme pripreme (min)", nullptr},
             {"productiontime", "Vreme izrade (min)", nullptr}, {"sort", "R.b.", nullptr}});
    // Lists show at most the first 255 characters of a description; the field's value keeps the
    // full text.
    ProductWorkingOperationZQ->declareField(QStringLiteral("description")).onGetText = [](const pel::Field &f) {
        return f.asString().left(255);
    };
    declare(*CategoryPrZQ, {{"maxrebate", "Maks. rabat", nullptr}, {"webrebate", "Web rabat", nullptr},
                            {"b2brebate", "B2B rabat", nullptr}, {"maxmargin", "Maks. marža", nullptr}});
    declare(*CategoryPrAttributeZQ, {{"catattribute", "Atribut", nullptr}, {"catattributevalue", "Vrednost atributa", nullptr}});
    declare(*ProductAttributeZQ, {{"prodattribute", "Atribut", nullptr},
                                  {"prodattributevalue", "Vrednost atributa", nullptr},
                                  {"prodattbarcode", "Barkod atributa", nullptr}});
    // These names must match the aliases that the constructor builds into the ProductAttributeZQ
    // statement, attname1 to attname5 and attvalue1 to attvalue5.
    for (int i = 1; i <= 5; ++i) {
        ProductAttributeZQ->declareField(QStringLiteral("attname%1").arg(i)).setDisplayLabel(QStringLiteral("Atribut %1").arg(i));
        ProductAttributeZQ->declareField(QStringLiteral("attvalue%1").arg(i))
            .setDisplayLabel(QStringLiteral("Vrednost atr. %1").arg(i));
    }
    declare(*AttributePrZQ, {{"attribute", "Ime atributa", nullptr}, {"required", "Obavezan", nullptr}, {"sort", "R.b.", nullptr}});
    AttributePrZQ->declareField(QStringLiteral("required")).onGetText = yesNo;
    declare(*AttributePrValueZQ, {{"attributevalue", "Vrednost atributa", nullptr}, {"sort", "R.b.", nullptr}});
    declare(*ProductRebateZQ, {{"quantity", "Količina", nullptr}, {"rebate", "Rabat", nullptr}, {"rebatetype", "TR", nullptr}});
}

// Attaches behaviour to the datasets by assigning functions that capture this. Because the queries
// are owned by the module, the captured pointer stays valid as long as they can call it.
void TProductDM::bindHandlers()
{
    ProductZQ->onNewRecord = [this](pel::DataSet &ds) { ProductZQNewRecord(ds); };
    ProductZQ->beforePost = [this](pel::DataSet &ds) { ProductZQBeforePost(ds); };
    ProductZQ->beforeDelete = [this](pel::DataSet &ds) { ProductZQBeforeDelete(ds); };
    ProductZQ->declareField(QStringLiteral("price")).onChange = [this](pel::Field &) { ProductZQpriceChange(); };
    // A new tax rate keeps the net price and recalculates the price with VAT, so it shares the
    // handler of price.
    ProductZQ->declareField(QStringLiteral("taxvalue")).onChange = [this](pel::Field &) { ProductZQpriceChange(); };
    ProductZQ->declareField(QStringLiteral("pricewithvat")).onChange = [this](pel::Field &) { ProductZQpricewithvatChange(); };
    ProductZQ->declareField(QStringLiteral("inputprice")).onChange = [this](pel::Field &) { ProductZQinputpriceChange(); };
    ProductZQ->declareField(QStringLiteral("recommendedpricewithvat")).onChange = [this](pel::Field &) {
        ProductZQrecommendedpricewithvatChange();
    };

    // The detail row takes its key from the product under the cursor at the moment of posting.
    // ProductZQ must therefore still stand on the product being edited.
    ProductDetailZQ->beforePost = [this](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("productid")).setValue(ProductZQ->fieldByName(QStringLiteral("productid")).value());
    };
    // Works in one direction: an edited web price with VAT sets webprice. The tax rate comes from
    // the current product row, and counts as 0 when the product list is closed.
    ProductDetailZQ->declareField(QStringLiteral("webpricewithvat")).onChange = [this](pel::Field &f) {
        if (m_coupling)
            return;
        FlagScope flag(m_coupling);
        const double tax = ProductZQ->isActive() ? ProductZQ->fieldByName(QStringLiteral("taxvalue")).asFloat() : 0;
        f.dataSet().fieldByName(QStringLiteral("webprice")).setAsFloat(PriceFromVat(f.asFloat(), tax));
    };

    TaxZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    TaxZQ->beforeDelete = [this](pel::DataSet &ds) { PreceptCheckedDelete(ds, "tax", "taxid"); };
    WarehouseZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    WarehouseZQ->beforeDelete = [this](pel::DataSet &ds) { PreceptCheckedDelete(ds, "warehouse", "warehouseid"); };
    WarehouseZQ->onNewRecord = [](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("active")).setValue(QStringLiteral("y"));
        ds.fieldByName(QStringLiteral("warehouseautopricechange")).setValue(QStringLiteral("y"));
        ds.fieldByName(QStringLiteral("warehouseonlyfreeamount")).setValue(QStringLiteral("y"));
        ds.fieldByName(QStringLiteral("warehouseinternalsupplyprice")).setValue(QStringLiteral("n"));
    };
    // Stock rows come from postings and the product card only.
    ProductWarehouseZQ->beforeInsert = [](pel::DataSet &) { throw EAbort(); };
    ProductWarehouseZQ->beforeDelete = [](pel::DataSet &) { throw EAbort(); };

    // An asset row belongs to the product under the cursor. The key is filled in before
    // CommonBeforePost so that the common step already finds it.
    FixedAssetZQ->beforePost = [this](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("productid")).setValue(ProductZQ->fieldByName(QStringLiteral("productid")).value());
        CommonBeforePost(ds);
    };
    for (pel::Query *q : {DepreciationGroupZQ, DepreciationAccountingGroupZQ, ProductPackagingZQ, CategoryPrAttributeZQ,
                          ProductAttributeZQ, AttributePrZQ, ProductRebateZQ})
        HookDataSet(*q);

    ProductWorkingOperationZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    ProductWorkingOperationZQ->beforeDelete = [this](pel::DataSet &ds) {
        // The number is read while the row still exists, but remembered only after
        // CommonBeforeDelete has let the delete pass. If that throws, m_deletedWOSort stays as it
        // was and no later step closes a gap that never opened.
        const int sort = ds.fieldByName(QStringLiteral("sort")).asInteger();
        CommonBeforeDelete(ds);
        m_deletedWOSort = sort;
    };
    // The gap closes once the row is gone (the list cannot be walked while it is leaving).
    ProductWorkingOperationZQ->afterDelete.connect(this, [this](pel::DataSet &) {
        // The remembered number is taken and cleared before renumbering, so one delete closes one
        // gap. -1 means that no delete is pending.
        const int sort = m_deletedWOSort;
        m_deletedWOSort = -1;
        if (sort >= 0)
            RecalcWOItemSortNum(sort);
    });
    ProductWorkingOperationZQ->onNewRecord = [](pel::DataSet &ds) { ds.fieldByName(QStringLiteral("sort")).setAsInteger(NextSort(ds)); };

    // Margin and rebate are two views of one figure, and each handler sets the other field.
    // Without m_coupling, setting maxrebate would fire its handler, which would set maxmargin
    // again, and so on.
    CategoryPrZQ->declareField(QStringLiteral("maxmargin")).onChange = [this](pel::Field &f) {
        if (m_coupling)
            return;
        FlagScope flag(m_coupling);
        f.dataSet().fieldByName(QStringLiteral("maxrebate")).setAsFloat(RebateFromMargin(f.asFloat()));
    };
    CategoryPrZQ->declareField(QStringLiteral("maxrebate")).onChange = [this](pel::Field &f) {
        if (m_coupling)
            return;
        FlagScope flag(m_coupling);
        f.dataSet().fieldByName(QStringLiteral("maxmargin")).setAsFloat(MarginFromRebate(f.asFloat()));
    };

    AttributePrZQ->onNewRecord = [](pel::DataSet &ds) { ds.fieldByName(QStringLiteral("sort")).setAsInteger(NextSort(ds)); };
    // The value list follows the attribute under the cursor. While a row is being inserted or
    // edited nothing is reloaded, and without an open connection there is nothing to load from.
    AttributePrZQ->afterScroll.connect(this, [this](pel::DataSet &ds) {
        // A renumbering walk reloads once at its end, not per row it passes.
        if (!Connected() || ds.state() != pel::DataSetState::Browse || m_renumbering)
            return;
        LoadAttributeValues();
    });
    AttributePrZQ->declareField(QStringLiteral("sort")).onChange = [this](pel::Field &f) { SortChange(*AttributePrZQ, f); };
    AttributePrValueZQ->beforePost = [this](pel::DataSet &ds) { AttributePrValueZQBeforePost(ds); };
    AttributePrValueZQ->beforeDelete = [this](pel::DataSet &ds) { CommonBeforeDelete(ds); };
    // A new value belongs to the attribute under the cursor. With no attribute list open, or an
    // empty one, the id becomes 0, the same stand-by that LoadAttributeValues uses when it opens
    // the list.
    AttributePrValueZQ->onNewRecord = [this](pel::DataSet &ds) {
        const QVariant attribute = AttributePrZQ->isActive() && !AttributePrZQ->isEmpty()
            ? AttributePrZQ->fieldByName(QStringLiteral("attributeprid")).value()
            : QVariant(0);
        ds.fieldByName(QStringLiteral("attributeprid")).setValue(attribute);
        ds.fieldByName(QStringLiteral("sort")).setAsInteger(NextSort(ds));
    };
    AttributePrValueZQ->declareField(QStringLiteral("sort")).onChange = [this](pel::Field &f) {
        SortChange(*AttributePrValueZQ, f);
    };
    ProductRebateZQ->onNewRecord = [](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("rebatetype")).setValue(QStringLiteral("P"));
    };
}

void TProductDM::CreateRelations()
{
    TCustomDM::CreateRelations();
    // Variants and category attributes hold attribute and value ids: deleting what they still
    // use would leave them pointing at nothing.
    for (int i = 1; i <= 5; ++i) {
        // The slot columns are numbered, so each needs a relation of its own: slot 3 ties
        // attributeprid3 to the attribute and attributeprvalueid3 to the value. A sixth slot would
        // have to be added here, in the constructor's statement and in declareFields.
        Relations.append({QStringLiteral("attributepr"), QStringLiteral("productattribute"), QStringLiteral("attributeprid"),
                          QStringLiteral("attributeprid%1").arg(i), false});
        Relations.append({QStringLiteral("attributeprvalue"), QStringLiteral("productattribute"),
                          QStringLiteral("attributeprvalueid"), QStringLiteral("attributeprvalueid%1").arg(i), false});
    }
    Relations.append({QStringLiteral("attributepr"), QStringLiteral("categoryprattribute"), QStringLiteral("attributeprid"),
                      QStringLiteral("attributeprid"), false});
    Relations.append({QStringLiteral("attributepr"), QStringLiteral("attributeprvalue"), QStringLiteral("attributeprid"),
                      QStringLiteral("attributeprid"), true});
}

// Collects one rule per field, with the same two messages for missing and invalid content. The
// tests that depend on Options read them when they run, not when they are registered, so options
// loaded later take effect without building the rules again.
void TProductDM::CreateFieldValidations()
{
    const QString req = text(CMN_FIELD_REQUIRED_ERR);
    const QString inv = text(CMN_FIELD_INVALIDE_ERR);
    const auto rule = [&](pel::Query *q, const char *field, bool required, TFieldTest test) {
        FieldValidations << FieldValidation(*q, QLatin1String(field), required, std::move(test), req, inv);
    };
    rule(ProductZQ, "name", true, [this](pel::Field &f) {
        const QString name = f.asString();
        if (name.isEmpty())
            return false;
        // With a count of 10, a name of 14 characters is compared by its first 10, while a name of
        // 6 passes 0 and is compared whole. A count of 0 or less turns the uniqueness test off,
        // and only an empty name is refused.
        const int n = Options.UniqueProductNameCharsNum;
        if (n <= 0)
            return true;
        // A name shorter than the count must only differ from the others as a whole.
        return TestUnique(f, QStringLiteral("product"), QStringLiteral("name"), QStringLiteral("productid"), {},
                          name.size() >= n ? n : 0);
    });
    rule(ProductZQ, "price", true, TestMoneyNoZero);
    rule(ProductZQ, "inputprice", true, TestMoneyNoZero);
    rule(ProductZQ, "pricecurrency", true, TestZeroLength);
    rule(ProductZQ, "inputpricecurrency", true, TestZeroLength);
    rule(ProductZQ, "taxid", true, TestID);
    rule(TaxZQ, "name", true, TestZeroLength);
    rule(TaxZQ, "value", true, TestMoney);
    rule(WarehouseZQ, "name", true, TestZeroLength);
    rule(ProductZQ, "supplyprice", true, TestMoneyNoZero);
    // An empty code passes even when codes must be unique, so any number of products may go
    // without one. The barcode rule works the same way under its own option.
    rule(ProductZQ, "code", false, [this](pel::Field &f) {
        if (!Options.UniqueProductCode || f.asString().isEmpty())
            return true;
        return TestUnique(f, QStringLiteral("product"), QStringLiteral("code"), QStringLiteral("productid"));
    });
    rule(ProductZQ, "barcode", false, [this](pel::Field &f) {
        if (!Options.UniqueProductBarcode || f.asString().isEmpty())
            return true;
        return TestUnique(f, QStringLiteral("product"), QStringLiteral("barcode"), QStringLiteral("productid"));
    });
    // Unlike the product code, a warehouse code that is filled in must be unique whatever the
    // options say.
    rule(WarehouseZQ, "code", false, [](pel::Field &f) {
        if (f.asString().isEmpty())
            return true;
        return TestUnique(f, QStringLiteral("warehouse"), QStringLiteral("code"), QStringLiteral("warehouseid"));
    });
    rule(ProductZQ, "planprice", true, TestMoneyNoZero);
    rule(FixedAssetZQ, "depreciationgroupid", true, TestID);
    rule(FixedAssetZQ, "depreciationstartdate", true, TestDate);
    rule(FixedAssetZQ, "depreciationenddate", true, TestDate);
    rule(FixedAssetZQ, "depreciationpercent", true, TestTaxRate);
    rule(FixedAssetZQ, "depreciationaccountinggroupid", true, TestID);
    // An attribute and its values need a name and a place in their list.
    rule(AttributePrZQ, "attribute", true, TestZeroLength);
    rule(AttributePrZQ, "sort", true, TestID);
    rule(AttributePrValueZQ, "attributevalue", true, TestZeroLength);
    rule(AttributePrValueZQ, "sort", true, TestID);
    rule(CategoryPrAttributeZQ, "catattribute", true, TestZeroLength);
    rule(CategoryPrAttributeZQ, "attributeprid", true, TestID);
}

// --- options ---------------------------------------------------------------------------------

void TProductDM::LoadOptions()
{
    // Without an open connection the options keep the values they already have, so this can be
    // called again once a connection exists.
    if (!Connected())
        return;
    TDBIniFile ini(ZConnection());
    const TDBIniValues v = ini.ReadSections({kProduct}, {{kDocument, QStringLiteral("DefaultExchangeList")}});
    // The values are gathered in a local copy and assigned at the end, so an exception halfway
    // through leaves the previous Options whole.
    ProductOptions o;
    const auto b = [&v](const char *key, bool def) { return v.ReadBool(kProduct, QLatin1String(key), def); };
    o.AutoProductCode = b("AutoProductCode", false);
    // The format's fallback is the value a fresh ProductOptions carries, which keeps that default
    // in one place.
    o.AutoProductCodeFormat = v.ReadString(kProduct, QStringLiteral("AutoProductCodeFormat"), o.AutoProductCodeFormat);
    o.UniqueProductCode = b("UniqueProductCode", true);
    o.ProductCodeRequired = b("ProductCodeRequired", false);
    o.AutoProductBarcode = b("AutoProductBarcode", false);
    o.UniqueProductBarcode = b("UniqueProductBarcode", false);
    o.SearchEqualCodeBarcode = b("SearchEqualCodeBarcode", false);
    o.UniqueProductNameCharsNum = v.ReadInteger(kProduct, QStringLiteral("UniqueProductNameCharsNum"), 0);
    o.ProductCategoryRequired = b("ProductCategoryRequired", false);
    o.OnlyLowestProductCategoryAllowed = b("OnlyLowestProductCategoryAllowed", false);
    o.ForeignNameRequired = b("ForeignNameRequired", false);
    o.ManufacturerNameRequired = b("ManufacturerNameRequired", false);
    o.ProductNameUnchangeable = b("ProductNameUnchangeable", false);
    o.DefaultProductUnitName = v.ReadString(kProduct, QStringLiteral("DefaultProductUnitName"));
    o.CheckProductAmounts = b("CheckProductAmounts", false);
    o.OnlyLocalDefaultWarehouseProds = b("OnlyLocalDefaultWarehouseProds", false);
    o.OnlyDocumentChangePrices = b("OnlyDocumentChangePrices", false);
    o.LockRecommendedPriceRebate = b("LockRecommendedPriceRebate", false);
    o.DefaultExchangeList = v.ReadString(kDocument, QStringLiteral("DefaultExchangeList"), text(DEFAULT_EXCHANGE_LIST));
    o.ShowRatePrice = b("ShowRatePrice", false);
    o.AttributeStock = b("AttributeStock", false);
    o.AttributeDesc = b("AttributeDesc", false);
    // Two settings belong to the workstation rather than the database: whether the product is
    // hidden in prices and the name of the default warehouse. They come from the local settings
    // file.
    const pel::IniFile local(m_localSettings);
    o.ProductHideInPrices = local.readBool(kProduct, QStringLiteral("ProductHideInPrices"), false);
    o.DefWarehouseName = local.readString(kDocument, QStringLiteral("DefWarehouseName"));
    Options = o;
}

// --- numbering -------------------------------------------------------------------------------

void TProductDM::GetNewProductCode(QString &Code)
{
    Code = TProductNumbering(connection()).NewProductCode(Options.AutoProductCodeFormat);
}

// A format without a counter leaves Barcode as the caller passed it. ProductZQNewRecord relies on
// this, handing in the present barcode and storing whatever comes back.
void TProductDM::GetNewProductBarcode(QString &Barcode)
{
    if (!TProductNumbering::HasCounter(Options.AutoProductCodeFormat))
        return;
    Barcode = TProductNumbering(connection()).NewProductBarcode(Options.AutoProductCodeFormat);
}

QString TProductDM::GenerateAttributeBarcode(const QDate &Date, int Number)
{
    return TProductNumbering(connection()).AttributeBarcode(Date, Number, Random);
}

// Copies the product row first and then the rows of the listed tables, in one transaction, so a
// failure leaves no half-copied product. Stock rows in productwarehouse are not among these
// tables, so the copy brings no stock along.
int TProductDM::CopyProduct(int ProductID, TStringArr &Values)
{
    pel::Connection &c = connection();
    pel::Transaction t(c);
    CopyDataSet(QStringLiteral("product"), QStringLiteral("productid = %1").arg(ProductID), Values);
    // The new id must be read right after the product row is inserted, since the copies below
    // insert rows of their own and may change what lastInsertId answers. It then replaces
    // productid in each of them.
    const int newID = static_cast<int>(c.lastInsertId());
    const QStringList overrides{QStringLiteral("productid=%1").arg(newID)};
    for (const char *table : {"productdetail", "productcategorypr", "productalter", "component", "fixedasset"})
        CopyDataSet(QLatin1String(table), QStringLiteral("productid = %1").arg(ProductID), overrides);
    t.commit();
    return newID;
}

// --- look-ups --------------------------------------------------------------------------------

double TProductDM::GetProductPrice(int ProductID, int WarehouseID)
{
    // A product that is not in the warehouse has no row and gives 0, which a caller cannot tell
    // from a stored price of 0.
    const QVariant v = connection().scalar(
        QStringLiteral("SELECT price FROM productwarehouse WHERE productid = :p AND warehouseid = :w"),
        {{QStringLiteral("p"), ProductID}, {QStringLiteral("w"), WarehouseID}});
    return v.isValid() ? v.toDouble() : 0;
}

double TProductDM::GetProductAmount(int ProductID, int WarehouseID)
{
    const QVariant v = connection().scalar(
        QStringLiteral("SELECT amount FROM productwarehouse WHERE productid = :p AND warehouseid = :w"),
        {{QStringLiteral("p"), ProductID}, {QStringLiteral("w"), WarehouseID}});
    return v.isValid() ? v.toDouble() : 0;
}

// Tells whether the amounts of all warehouses together differ from zero at six decimals, which
// ignores the tiny remains of summing doubles. Amounts of 5 and -5 cancel out and give false. A
// product without stock rows yields no row at all and gives false as well.
bool TProductDM::ProductGetAmounts(int ProductID)
{
    const QVariant v = connection().scalar(QStringLiteral("SELECT SUM(amount) AS productamounts FROM productwarehouse WHERE "
                                                          "productid = :p GROUP BY productid"),
                                           {{QStringLiteral("p"), ProductID}});
    return v.isValid() && BetterRoundTo(v.toDouble(), 6) != 0;
}

QString TProductDM::GetProductCurrency(int ProductID)
{
    const QVariant v = connection().scalar(QStringLiteral("SELECT pricecurrency FROM product WHERE productid = :p"),
                                           {{QStringLiteral("p"), ProductID}});
    return v.isValid() ? v.toString() : QString();
}

// The id is remembered after the first success. 0 means not found and is not remembered, so the
// next call searches again. The list is reopened without its filter, because a filtered list could
// hide the primary warehouse, and locate then moves the cursor to that warehouse.
int TProductDM::GetDefWarehouseID()
{
    if (m_defWarehouseID != 0)
        return m_defWarehouseID;
    WarehouseZQ->close();
    WarehouseZQ->setFiltered(false);
    WarehouseZQ->open();
    if (WarehouseZQ->locate(QStringLiteral("status"), QStringLiteral("primary")))
        m_defWarehouseID = WarehouseZQ->fieldByName(QStringLiteral("warehouseid")).asInteger();
    return m_defWarehouseID;
}

// Reads the list afresh and without a filter, so warehouses added since it was opened are found.
// WarehouseIDByNameInList searches the list as it stands, which spares the query when many names
// are resolved in a row.
int TProductDM::GetWarehouseIDByName(const QString &Name)
{
    WarehouseZQ->close();
    WarehouseZQ->setFiltered(false);
    WarehouseZQ->open();
    return WarehouseIDByNameInList(Name);
}

QString TProductDM::GetWarehouseNameByID(int ID)
{
    WarehouseZQ->close();
    WarehouseZQ->setFiltered(false);
    WarehouseZQ->open();
    return WarehouseNameByIDInList(ID);
}

int TProductDM::WarehouseIDByNameInList(const QString &Name)
{
    if (!WarehouseZQ->isActive())
        WarehouseZQ->open();
    // An exact match is tried first, so if two names differ only in case, the one written exactly
    // like Name wins over whichever comes first in the list.
    const QVariant id = WarehouseZQ->lookup(QStringLiteral("name"), {Name}, QStringLiteral("warehouseid"));
    if (id.isValid() && !id.isNull())
        return id.toInt();
    // Names compare without regard to case; the list is short.
    const int nameIndex = WarehouseZQ->fieldByName(QStringLiteral("name")).index();
    const int idIndex = WarehouseZQ->fieldByName(QStringLiteral("warehouseid")).index();
    // valueAt reads by row number and leaves the cursor alone, so a grid showing the list does not
    // move. No match ends in 0.
    for (int row = 0; row < WarehouseZQ->recordCount(); ++row)
        if (WarehouseZQ->valueAt(row, nameIndex).toString().compare(Name, Qt::CaseInsensitive) == 0)
            return WarehouseZQ->valueAt(row, idIndex).toInt();
    return 0;
}

// Searches the rows currently loaded, so a filter set on WarehouseZQ may hide a warehouse. An
// unknown id gives an empty string.
QString TProductDM::WarehouseNameByIDInList(int ID)
{
    if (!WarehouseZQ->isActive())
        WarehouseZQ->open();
    const int nameIndex = WarehouseZQ->fieldByName(QStringLiteral("name")).index();
    const int idIndex = WarehouseZQ->fieldByName(QStringLiteral("warehouseid")).index();
    for (int row = 0; row < WarehouseZQ->recordCount(); ++row)
        if (WarehouseZQ->valueAt(row, idIndex).toInt() == ID)
            return WarehouseZQ->valueAt(row, nameIndex).toString();
    return {};
}

// The primary tax is looked up once and remembered; 0 stands for none found, and the search is
// then repeated on the next call. ProductZQNewRecord sets no tax in that case.
int TProductDM::GetDefaultTaxID()
{
    if (m_defTaxID != 0)
        return m_defTaxID;
    if (!TaxZQ->isActive())
        TaxZQ->open();
    const QVariant id = TaxZQ->lookup(QStringLiteral("status"), {QStringLiteral("primary")}, QStringLiteral("taxid"));
    if (id.isValid() && !id.isNull())
        m_defTaxID = id.toInt();
    return m_defTaxID;
}

// An unknown tax or one without a value counts as 0 percent.
double TProductDM::GetTaxValueByID(int TaxID)
{
    if (!TaxZQ->isActive())
        TaxZQ->open();
    const QVariant v = TaxZQ->lookup(QStringLiteral("taxid"), {TaxID}, QStringLiteral("value"));
    return v.isValid() && !v.isNull() ? v.toDouble() : 0;
}

// Evaluates the row's price formula on its supply price. A formula that fails is reported to the
// user and answered with -1, which ProductZQinputpriceChange recognises as no usable price.
double TProductDM::CalculatePrice()
{
    try {
        return EvaluatePriceFormula(ProductZQ->fieldByName(QStringLiteral("supplyprice")).asFloat(),
                                    ProductZQ->fieldByName(QStringLiteral("priceformula")).asString());
    } catch (const pel::Error &) {
        pel::MessageDlg(text(PRD_FORMULA_ERR), pel::MessageKind::Error, pel::Ok);
        return -1;
    }
}

// Answers true when at least one of the given categories is the parent of another, that is, when
// it is not a lowest one. The caller must read the result in that sense. An empty list gives
// false, which also keeps an empty IN () out of the statement.
bool TProductDM::CheckOnlyLowestCategory(const TIntArray &IDs)
{
    if (IDs.isEmpty())
        return false;
    QStringList ids;
    for (int id : IDs)
        ids << QString::number(id);
    // One statement for the whole list.
    return connection()
        .scalar(QStringLiteral("SELECT categoryprid FROM categorypr WHERE parentid IN (%1) LIMIT 1").arg(ids.join(QLatin1Char(','))))
        .isValid();
}

int TProductDM::GetGroupID(int ProductID)
{
    const QVariant g = connection().scalar(QStringLiteral("SELECT groupid FROM productalter WHERE productid = :p LIMIT 1"),
                                           {{QStringLiteral("p"), ProductID}});
    return g.isValid() && !g.isNull() ? g.toInt() : -1;
}

// Moves every operation numbered above Sort down by one. When number 2 of 1, 2, 3, 4 has been
// deleted, the remaining 3 and 4 become 2 and 3. Numbers equal to Sort or lower stay, so the row
// must already be gone when this runs.
void TProductDM::RecalcWOItemSortNum(int Sort)
{
    pel::Query &q = *ProductWorkingOperationZQ;
    if (!q.isActive())
        return;
    // The walk moves the cursor through the whole list, so the position is kept and the bound
    // controls are paused meanwhile. The bookmark is tested before use because its row may no
    // longer be there.
    const pel::Bookmark mark = q.bookmark();
    q.disableControls();
    q.first();
    while (!q.eof()) {
        const int s = q.fieldByName(QStringLiteral("sort")).asInteger();
        if (s > Sort) {
            q.edit();
            q.fieldByName(QStringLiteral("sort")).setAsInteger(s - 1);
            q.post();
        }
        q.next();
    }
    if (q.bookmarkValid(mark))
        q.gotoBookmark(mark);
    q.enableControls();
}

// foreignid alone does not tell which table it points to, since an item may refer to a product, a
// tax or a warehouse. The type of the item's account decides, so id 5 of kind "tax" is not
// confused with product 5.
bool TProductDM::PreceptExist(const QString &Kind, int ID)
{
    return connection()
        .scalar(QStringLiteral("SELECT pi.preceptitemid FROM preceptitem AS pi JOIN accountnew AS a ON a.accountnewid = "
                               "pi.accountnewid WHERE pi.foreignid = :id AND a.type = :kind LIMIT 1"),
                {{QStringLiteral("id"), ID}, {QStringLiteral("kind"), Kind}})
        .isValid();
}

QString TProductDM::DefaultFileFolder(const QString &Name)
{
    return DefaultFileFolder(Name, QCoreApplication::applicationDirPath());
}

QString TProductDM::DefaultFileFolder(const QString &Name, const QString &ProgramDir)
{
    // Beside the program where it may write there, else in the user's own data folder.
    const QFileInfo program(ProgramDir);
    // A program folder that does not exist is not writable either, so it leads to the user's data
    // folder as well. The folder is only named here, not created.
    if (program.isWritable())
        return ProgramDir + QLatin1Char('/') + Name;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + Name;
}

QString TProductDM::GetProductImageDir()
{
    // The workstation's own setting comes first, and the default folder is used only where
    // ImageDir has not been set.
    return pel::IniFile(m_localSettings).readString(kProduct, QStringLiteral("ImageDir"), DefaultFileFolder(QStringLiteral("images")));
}

void TProductDM::SetProductImageDir(const QString &Dir)
{
    pel::IniFile(m_localSettings).writeString(kProduct, QStringLiteral("ImageDir"), Dir);
}

QString TProductDM::GetProductImageFilePath(int ProductID)
{
    int id = ProductID;
    // -1 asks for the product under the cursor. If the list is closed or empty the id stays -1,
    // and the path returned then names a file for no product. The file itself is not checked for
    // existence.
    if (id == -1 && ProductZQ->isActive() && !ProductZQ->isEmpty())
        id = ProductZQ->fieldByName(QStringLiteral("productid")).asInteger();
    return QDir(GetProductImageDir()).filePath(QString::number(id) + QStringLiteral(".jpg"));
}

QString TProductDM::GetProductImageFilePathNew(int ProductID)
{
    int id = ProductID;
    if (id == -1 && ProductZQ->isActive() && !ProductZQ->isEmpty())
        id = ProductZQ->fieldByName(QStringLiteral("productid")).asInteger();
    return QDir(GetProductImageDir()).filePath(QString::number(id) + QStringLiteral("_1.jpg"));
}

// Finds a folder for scanned documents and asks the user when the configured one is missing.
// Agreeing creates it; declining lets the user pick another folder, which is saved for the next
// time. An empty string means that creation failed or nothing was chosen, so the caller must test
// for it before building a file path.
QString TProductDM::GetScannedDocumentFilePath()
{
    pel::IniFile local(m_localSettings);
    const QString dir =
        local.readString(kProduct, QStringLiteral("ScanDocDir"), DefaultFileFolder(QStringLiteral("scanned")));
    if (QDir(dir).exists())
        return dir;
    if (pel::MessageDlg(text(PRD_SCAN_DIR_MISSING), pel::MessageKind::Warning, pel::YesNo) == pel::mrYes) {
        if (QDir().mkpath(dir))
            return dir;
        pel::MessageDlg(QStringLiteral("Direktorijum \"%1\" ne može da se napravi.").arg(dir), pel::MessageKind::Error, pel::Ok);
        return {};
    }
    const QString chosen = BrowseDialog(text(PRD_SCAN_DIR_TITLE));
    if (chosen.isEmpty() || !QDir(chosen).exists())
        return {};
    local.writeString(kProduct, QStringLiteral("ScanDocDir"), chosen);
    return chosen;
}

// Text that holds no path is answered at once, which spares reading the category tree from the
// database.
TIntArray TProductDM::CatPathsToIDs(const QString &Paths)
{
    // The whole tree in one statement; the paths are walked over its id-to-node map.
    if (TCategoryTree::SplitPieces(Paths, QLatin1Char(';')).isEmpty())
        return {};
    return TCategoryService(connection()).ReadTree().PathsToIDs(Paths);
}

void TProductDM::OpenCategoryPr(int CategoryID, bool Attributes)
{
    const QList<pel::Query *> lists = Attributes ? QList<pel::Query *>{CategoryPrZQ, CategoryPrAttributeZQ}
                                                 : QList<pel::Query *>{CategoryPrZQ};
    for (pel::Query *q : lists) {
        // The category id is a parameter of the statement, so each list is closed, given the new
        // id and opened again; an open list would go on showing the previous category.
        q->close();
        q->paramByName(QStringLiteral("idcategorypr")).setValue(CategoryID);
        q->open();
    }
}

// Fills the value list for the attribute under the cursor, optionally narrowed to values that
// begin with Prefix. Without a current attribute it opens with id 0, which leaves the list open
// for the handlers that read it.
void TProductDM::LoadAttributeValues(const QString &Prefix)
{
    pel::Query &attributes = *AttributePrZQ;
    pel::Query &values = *AttributePrValueZQ;
    const QVariant attribute = attributes.isActive() && !attributes.isEmpty()
        ? attributes.fieldByName(QStringLiteral("attributeprid")).value()
        : QVariant(0);
    values.close();
    // The statement is set before the parameters, because :prefix exists only in the narrowed
    // form. Binding it while the other text is in place would address a parameter that is not
    // there.
    values.setSql(kAttributeValuesSQL.arg(Prefix.isEmpty() ? QString() : QStringLiteral(" AND attributevalue LIKE :prefix")));
    values.paramByName(QStringLiteral("idattributepr")).setValue(attribute);
    if (!Prefix.isEmpty()) {
        // The typed text matches literally: its '%', '_' and backslash are no wildcards.
        QString pattern;
        // A backslash is put before each special character, and one open '%' is added at the end.
        // Typing 10%_a thus gives the pattern 10\%\_a%, which finds values that begin with exactly
        // 10%_a.
        for (const QChar c : Prefix) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
                pattern += QLatin1Char('\\');
            pattern += c;
        }
        values.paramByName(QStringLiteral("prefix")).setValue(pattern + QLatin1Char('%'));
    }
    values.open();
}

// Puts the warehouse's name into the captions of its three columns: the amount carries the name
// alone, and the two prices carry the name, a colon and the kind of price. An empty name falls
// back to the general word.
void TProductDM::SetStockCaptions(const QString &WarehouseName)
{
    const QString n = WarehouseName.isEmpty() ? text(PRD_WAREHOUSE) : WarehouseName;
    ProductZQ->declareField(QStringLiteral("primaryamount")).setDisplayLabel(n);
    ProductZQ->declareField(QStringLiteral("wh_price")).setDisplayLabel(n + QLatin1Char(':') + text(PRD_PRICE));
    ProductZQ->declareField(QStringLiteral("wh_pricewithvat")).setDisplayLabel(n + QLatin1Char(':') + text(PRD_PRICE_VAT));
}

// --- product rows ----------------------------------------------------------------------------

void TProductDM::ProductZQNewRecord(pel::DataSet &ds)
{
    const auto f = [&ds](const char *name) -> pel::Field & { return ds.fieldByName(QLatin1String(name)); };
    if (Options.AutoProductCode && !Options.AutoProductCodeFormat.isEmpty()) {
        QString code;
        GetNewProductCode(code);
        // An empty code is stored as NULL rather than as an empty string, the same form
        // ProductZQBeforePost gives to blank codes.
        f("code").setValue(code.isEmpty() ? QVariant() : QVariant(code));
    }
    if (Options.AutoProductBarcode) {
        QString barcode = f("barcode").asString();
        GetNewProductBarcode(barcode);
        f("barcode").setValue(barcode.isEmpty() ? QVariant() : QVariant(barcode));
    }
    f("active").setValue(QStringLiteral("y"));
    f("serialnumbers").setValue(QStringLiteral("n"));
    f("type").setValue(QStringLiteral("r"));
    // Setting inputprice already runs the price formula and may put a result into price; the
    // assignment at the end replaces it.
    for (const char *price : {"inputprice", "supplyprice", "planprice", "recommendedprice"})
        f(price).setAsFloat(1);
    if (!Options.DefaultProductUnitName.isEmpty())
        f("unitname").setAsString(Options.DefaultProductUnitName);
    const int tax = GetDefaultTaxID();
    if (tax > 0) {
        f("taxid").setAsInteger(tax);
        f("taxvalue").setAsFloat(GetTaxValueByID(tax));
    }
    // The price comes last, after taxvalue, so that its handler calculates the price with VAT from
    // the new rate.
    f("price").setAsFloat(1);
}

// Runs for a change of price and also of taxvalue. The price is rounded to four decimals and
// written back into the same field, which would call this handler again without m_coupling, and
// the price with VAT follows from the rounded figure.
void TProductDM::ProductZQpriceChange()
{
    if (m_coupling)
        return;
    FlagScope flag(m_coupling);
    pel::Field &price = ProductZQ->fieldByName(QStringLiteral("price"));
    const double p = BetterRoundTo(price.asFloat(), 4);
    price.setAsFloat(p);
    ProductZQ->fieldByName(QStringLiteral("pricewithvat"))
        .setAsFloat(PriceWithVat(p, ProductZQ->fieldByName(QStringLiteral("taxvalue")).asFloat()));
}

// The reverse of ProductZQpriceChange: the entered price with VAT is held at two decimals and the
// net price is derived from it. The flag keeps the derived price from recalculating the VAT price,
// so the figure the user typed stays as typed.
void TProductDM::ProductZQpricewithvatChange()
{
    if (m_coupling)
        return;
    FlagScope flag(m_coupling);
    pel::Field &withVat = ProductZQ->fieldByName(QStringLiteral("pricewithvat"));
    const double v = BetterRoundTo(withVat.asFloat(), 2);
    withVat.setAsFloat(v);
    ProductZQ->fieldByName(QStringLiteral("price"))
        .setAsFloat(PriceFromVat(v, ProductZQ->fieldByName(QStringLiteral("taxvalue")).asFloat()));
}

// Goes one way only: recommendedprice has no change handler, so setting it here starts nothing
// further, and changing it directly does not refresh the price with VAT.
void TProductDM::ProductZQrecommendedpricewithvatChange()
{
    if (m_coupling)
        return;
    FlagScope flag(m_coupling);
    pel::Field &withVat = ProductZQ->fieldByName(QStringLiteral("recommendedpricewithvat"));
    const double v = BetterRoundTo(withVat.asFloat(), 2);
    withVat.setAsFloat(v);
    ProductZQ->fieldByName(QStringLiteral("recommendedprice"))
        .setAsFloat(PriceFromVat(v, ProductZQ->fieldByName(QStringLiteral("taxvalue")).asFloat()));
}

// Does not raise m_coupling itself, because assigning price must run ProductZQpriceChange, which
// rounds it and refreshes the price with VAT. A negative result, such as the -1 of a failed
// formula, leaves the old price in place.
void TProductDM::ProductZQinputpriceChange()
{
    if (m_coupling)
        return;
    const double p = CalculatePrice();
    if (BetterRoundTo(p, 2) >= 0)
        ProductZQ->fieldByName(QStringLiteral("price")).setAsFloat(p);
}

void TProductDM::ProductZQBeforePost(pel::DataSet &ds)
{
    {
        // The flag is held during the rounding because inputprice has a change handler. Without
        // it, saving the product would run the formula again and overwrite a price the user had
        // set by hand.
        FlagScope flag(m_coupling);
        for (const auto &[name, digits] : {std::pair{"inputprice", 6}, std::pair{"supplyprice", 2}, std::pair{"planprice", 2}}) {
            pel::Field &f = ds.fieldByName(QLatin1String(name));
            if (!f.isNull())
                f.setAsFloat(BetterRoundTo(f.asFloat(), digits));
        }
    }
    // Surrounding spaces are removed, and a text with nothing left becomes NULL: "  AB " is stored
    // as "AB" and "   " as NULL. A field that needs no change is not assigned.
    for (const char *name : {"name", "code", "barcode"}) {
        pel::Field &f = ds.fieldByName(QLatin1String(name));
        if (f.isNull())
            continue;
        const QString trimmed = f.asString().trimmed();
        if (trimmed != f.asString() || trimmed.isEmpty())
            f.setValue(trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
    }
    // The common step comes last so that it sees the rounded and trimmed values.
    CommonBeforePost(ds);
}

// Refuses the delete with an error when a ledger item of this kind still refers to the row, and
// only then passes it to the common step. kind must be the account type that PreceptExist
// compares, and key the column with the row's id.
void TProductDM::PreceptCheckedDelete(pel::DataSet &ds, const char *kind, const char *key)
{
    if (PreceptExist(QLatin1String(kind), ds.fieldByName(QLatin1String(key)).asInteger()))
        throw pel::Error(text(CMN_RELATIONAL_INTEGRITY_ERR));
    CommonBeforeDelete(ds);
}

void TProductDM::ProductZQBeforeDelete(pel::DataSet &ds)
{
    PreceptCheckedDelete(ds, "product", "productid");
}

// Keeps the values of one attribute distinct. The attribute is that of the current row in the
// attribute list or, when that list is closed or empty, the one stored in the value row itself.
void TProductDM::AttributePrValueZQBeforePost(pel::DataSet &ds)
{
    const QVariant attribute = AttributePrZQ->isActive() && !AttributePrZQ->isEmpty()
        ? AttributePrZQ->fieldByName(QStringLiteral("attributeprid")).value()
        : ds.fieldByName(QStringLiteral("attributeprid")).value();
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT attributeprvalueid FROM attributeprvalue WHERE attributeprid = :a AND attributevalue = :v"),
        {{QStringLiteral("a"), attribute}, {QStringLiteral("v"), ds.fieldByName(QStringLiteral("attributevalue")).asString()}});
    const QVariant self = ds.fieldByName(QStringLiteral("attributeprvalueid")).value();
    // One match is allowed if it is the row being saved, as when only its number changes. A new
    // row has no id yet, so any match is a duplicate, and more than one match always is.
    if (rows.size() > 1 || (rows.size() == 1 && (self.isNull() || !self.isValid() || rows.value(0, 0).toLongLong() != self.toLongLong())))
        throw pel::Error(text(PRD_ATTR_VALUE_EXISTS));
    CommonBeforePost(ds);
}

// Moves a row to the number just entered and renumbers the list from 1 without gaps. The field's
// own change event starts it, and m_renumbering keeps the assignments made below from starting it
// again.
void TProductDM::SortChange(pel::Query &list, pel::Field &field)
{
    if (m_renumbering)
        return;
    // The key column comes from the query's object name, so one method serves both the attribute
    // list and the value list.
    const QString key = DSNameToTableName(list.objectName()) + QStringLiteral("id");
    const QVariant id = list.fieldByName(key).value();
    if (id.isNull() || !id.isValid())
        return; // a new row keeps the number it was given
    FlagScope flag(m_renumbering);
    // A number outside the list is brought to its nearest end: in a list of 5, entering 0 gives 1
    // and entering 9 gives 5. A row still being inserted may keep a number above the count, and
    // then there is nothing to rearrange.
    int number = field.asInteger();
    const int count = list.recordCount();
    if (number < 1)
        number = 1;
    if (list.state() != pel::DataSetState::Insert && number > count)
        number = count;
    field.setAsInteger(number);
    if (number > count)
        return;
    // The edited row must be posted before the walk, which moves the cursor and edits other rows.
    list.post();
    // The current order by sort, the edited row moved to its new place.
    QList<QPair<int, qlonglong>> rows;
    const int sortIndex = list.fieldByName(QStringLiteral("sort")).index();
    const int keyIndex = list.fieldByName(key).index();
    for (int r = 0; r < list.recordCount(); ++r)
        rows.append({list.valueAt(r, sortIndex).toInt(), list.valueAt(r, keyIndex).toLongLong()});
    const qlonglong edited = id.toLongLong();
    // After the post the moved row shares its number with the row that held it, and the stable
    // sort leaves such a pair in list order. RenumberSort then receives the edited id and its
    // number to settle the place.
    std::stable_sort(rows.begin(), rows.end(), [edited](const auto &a, const auto &b) {
        return a.first < b.first;
    });
    QList<qlonglong> ids;
    for (const auto &r : rows)
        ids << r.second;
    const QList<qlonglong> order = RenumberSort(ids, edited, number);
    list.disableControls();
    // Takes the wanted order and writes position i + 1 where it differs. If the rows 11, 12, 13,
    // 14 become 11, 14, 12, 13, then 11 stays at 1, 14 already holds the entered 2, and only 12
    // and 13 are rewritten, to 3 and 4.
    for (int i = 0; i < order.size(); ++i) {
        // Rows are found by key rather than by position, because the cursor has moved with each
        // locate. An id that is no longer found is passed over.
        if (!list.locate(key, order.at(i)))
            continue;
        if (list.fieldByName(QStringLiteral("sort")).asInteger() == i + 1)
            continue;
        list.edit();
        list.fieldByName(QStringLiteral("sort")).setAsInteger(i + 1);
        list.post();
    }
    // Brings the cursor back to the row the user was editing before the controls are switched on
    // again.
    list.locate(key, edited);
    list.enableControls();
    // The walk above skipped the value reloads; the edited attribute's values once.
    if (&list == AttributePrZQ && Connected())
        LoadAttributeValues();
}

} // namespace product
