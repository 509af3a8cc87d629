/*
 * Runs the data side of the document forms: it creates the queries and in-memory tables, hangs
 * validation, default values and delete rules on their events, and answers questions about
 * options, numbers, products and print texts. Construction builds the datasets first, then the
 * hooks, then the validator sets. The queries start on the id -1, and OpenDocumentData turns them
 * to a real document. From then on edits pass through the event handlers, and look-ups such as
 * openDocumentID read the current header row. ItemsBusy is shared state that keeps the renumbering
 * of items from running inside other item work.
 */
#include "InvoiceDMUnit.h"
#include "DocumentItems.h"
#include "StockValuation.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "plugin/IConsole.h"

#include "DocumentResourceStrings.h"
#include "ProductLists.h"

namespace document {

namespace {

const QString kDocument = QStringLiteral("Document");

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The parent owns the query, so nothing here deletes it. The object name makes it possible to find
// the query by name through Qt.
pel::Query *makeQuery(QObject *parent, const char *name, const QString &sql)
{
    auto *q = new pel::Query(parent);
    q->setObjectName(QLatin1String(name));
    q->setSql(sql);
    return q;
}

pel::MemTable *makeTable(QObject *parent, const char *name)
{
    auto *t = new pel::MemTable(parent);
    t->setObjectName(QLatin1String(name));
    return t;
}

// Declares the field, so a label can be set while the dataset is still closed, as createDataSets
// does.
void label(pel::DataSet &ds, const char *field, const char *text)
{
    ds.declareField(QLatin1String(field)).setDisplayLabel(QString::fromUtf8(text));
}

// Only the first letter counts: "y", "Yes", "T" and a boolean true read as true. An empty or null
// value is false, and so is the text "1".
bool readsAsTrue(const QVariant &value)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y');
}

} // namespace

// An empty settings file name selects the default local path. The options and the default tax are
// read at the end, once init has run and a connection is there.
TInvoiceDM::TInvoiceDM(pel::Connection &Connection, const QString &LocalSettingsFile, QObject *parent)
    : TCustomDM(Connection, parent),
      m_localSettingsFile(LocalSettingsFile.isEmpty() ? pel::localSettingsPath() : LocalSettingsFile)
{
    init();
    LoadOptions();
    GetDefaultTax();
}

// Builds the module without a connection, so neither the options nor the default tax is read here.
TInvoiceDM::TInvoiceDM(const QString &LocalSettingsFile, QObject *parent)
    : TCustomDM(parent),
      m_localSettingsFile(LocalSettingsFile.isEmpty() ? pel::localSettingsPath() : LocalSettingsFile)
{
    init();
}

// The order matters: the hooks need the datasets, and the validator sets are cut from
// FieldValidations, which must be complete when the first one is built.
void TInvoiceDM::init()
{
    createDataSets();
    hookEvents();
    DataModuleCreate();
    // Takes the first entries of the list, so a set is defined purely by the order of the add
    // calls in CreateFieldValidations. The counts match the numbers written beside those calls.
    const auto subset = [this](int count) {
        return FieldValidations.mid(0, count);
    };
    m_validatorA = std::make_unique<TValidator>(subset(28));
    // One entry more than set A: number 29, the required partner.
    TFieldValidations b = subset(29);
    m_validatorB = std::make_unique<TValidator>(b);
    // Stops at number 24, so the four type letters of an item are not checked in this set.
    m_validatorC = std::make_unique<TValidator>(subset(24));
    TFieldValidations d = subset(15);
    // Index 28 is entry number 29, since the list counts from 0. Set D is therefore entries 1 to
    // 15 and the partner.
    d << FieldValidations.at(28);
    m_validatorD = std::make_unique<TValidator>(d);
    TFieldValidations e = subset(28);
    // The inbound warehouse is required in this set alone, so its check is made here and is not
    // part of the shared list.
    e << FieldValidation(*DocumentZQ, QStringLiteral("inwarehouseid"), true, TestID, S(CMN_FIELD_REQUIRED_ERR),
                         S(CMN_FIELD_INVALIDE_ERR));
    m_validatorE = std::make_unique<TValidator>(e);

    // RecalcDocItemSortNum returns at once while ItemsBusy is set, and CanOpenDocument refuses
    // while DocumentOpen is set, so both have to start false.
    ItemsBusy = RegistrationRunning = DocumentOpen = false;
    // With the flag off, itemBeforeDelete skips the question and also the closing up of positions.
    ConfirmItemDelete = true;
    CurrentExchangeListID = 0;
}

TInvoiceDM::~TInvoiceDM() = default;

// The publisher look-up keeps the raw console pointer inside a lambda. Passing null removes that
// look-up, which has to happen before the console goes away.
void TInvoiceDM::SetConsole(IConsole *Console)
{
    m_console = Console;
    if (!Console) {
        m_publisher.SetSource({});
        return;
    }
    m_publisher.SetSource([Console](TUserDesc &User, bool ById) -> std::optional<bool> {
        pel::IntfPtr<ISecurity> security;
        // Having no security module is reported as no answer, which differs from a false returned
        // by GetUser.
        if (!Console->FindModule(security) || !security)
            return std::nullopt;
        return security->GetUser(User, ById);
    });
}

// ---------------------------------------------------------------------------------------------
// Datasets

void TInvoiceDM::createDataSets()
{
    // The condition must stay the last " WHERE " of the text, because OpenDocumentData cuts the
    // statement there and adds its own. The partner name stored on the document is preferred; the
    // register's name fills in when it is null or empty.
    DocumentZQ = makeQuery(this, "DocumentZQ", QStringLiteral(
        "SELECT d.*, CONCAT(IF(d.partnername IS NULL OR d.partnername = '', p.name, d.partnername), '') AS Partner,"
        " p.code AS PartnerCode, p.address AS PartnerAddress, p.city AS PartnerCity, p.partnertype AS PartnerType,"
        " w.name AS warehousename, iw.name AS inwarehousename,"
        " LEFT(CONCAT_WS(' ', pa.deliverycode, pa.address, pa.zip, pa.city, pa.region), 255) AS PartnerDeliveryAddress,"
        " CONCAT_WS(' ', v.registrationarea, v.registrationnumber) AS vehiclename"
        " FROM document AS d"
        " LEFT JOIN partner AS p ON d.partnerid = p.partnerid"
        " LEFT JOIN warehouse AS w ON d.warehouseid = w.warehouseid"
        " LEFT JOIN warehouse AS iw ON d.inwarehouseid = iw.warehouseid"
        " LEFT JOIN partneraddress AS pa ON d.partneraddressid = pa.partneraddressid"
        " LEFT JOIN transporterrand AS te ON d.transporterrandid = te.transporterrandid"
        " LEFT JOIN vehicle AS v ON d.vehicleid = v.vehicleid"
        " WHERE d.documentid = -1"));
    // The statement joins several tables, so the table and key that receive the writes are named
    // explicitly.
    DocumentZQ->setUpdateTable(QStringLiteral("document"), QStringLiteral("documentid"));
    TDocNumbering::TrackWrites(*DocumentZQ);

    // The 0.0 columns arrive as zero for each row and only provide fields to work in. The order by
    // sort, then id, keeps rows with equal sort in a fixed order.
    DocumentItemZQ = makeQuery(this, "DocumentItemZQ", QStringLiteral(
        "SELECT di.*, 0.0 AS SupplyValue, 0.0 AS ItemTotal, 0.0 AS ItemValueVAT, 0.0 AS NetPrice, 0.0 AS NetPriceVAT,"
        " 0.0 AS MinMargin, 0.0 AS MaxCategoryMargin, 0.0 AS OldSupplyPrice, 0.0 AS OldRecommendedPrice,"
        " 0.0 AS NewRecommendedPrice, 0.0 AS OldWebPrice, 0.0 AS NewWebPrice, 0.0 AS OldB2BPrice, 0.0 AS NewB2BPrice,"
        " 0.0 AS RecommendedMargin, pd.web AS WebStatus, pd.b2b AS B2BStatus, p.code AS ProductCode,"
        " p.barcode AS ProductBarcode, p.unitname AS ProductUnitName, p.foreignname AS ProductForeignName,"
        " p.manufcode AS ProductManufCode, p.manufname AS ProductManufName, t.name AS ProductTaxName,"
        " pd.mass AS ProductMass, ROUND(pd.commercialpackage, 3) AS ProductCommercialPackage,"
        " p.kasaplu AS ProductKasaPLU, pd.valutedays AS ProductValuteDays, pd.specialprice AS ProductSpecialPrice,"
        " pd.model AS ProductBuffer, LEFT(pd.description, 600) AS ProductMemoBuffer"
        " FROM documentitem AS di"
        " LEFT JOIN product AS p ON di.productid = p.productid"
        " LEFT JOIN productdetail AS pd ON di.productid = pd.productid"
        " LEFT JOIN tax AS t ON di.taxid = t.taxid"
        " WHERE di.documentid = :iddocument ORDER BY di.sort, di.documentitemid"));
    // The id -1 stands for no document until OpenDocumentData sets a real one.
    DocumentItemZQ->paramByName(QStringLiteral("iddocument")).setValue(-1);
    DocumentItemZQ->setUpdateTable(QStringLiteral("documentitem"), QStringLiteral("documentitemid"));
    // Posted item changes stay in memory until the updates are applied, so a walk that posts many
    // rows does not write each one to the server.
    DocumentItemZQ->setCachedUpdates(true);

    DocumentItemAttributeZQ = makeQuery(this, "DocumentItemAttributeZQ", QStringLiteral(
        "SELECT dia.* FROM documentitemattribute AS dia LEFT JOIN documentitem AS di"
        " ON dia.documentitemid = di.documentitemid WHERE di.documentid = :IDDocument"));
    DocumentItemAttributeZQ->paramByName(QStringLiteral("IDDocument")).setValue(-1);
    DocumentItemAttributeZQ->setCachedUpdates(true);

    QString attributes;
    QString attributeJoins;
    for (int i = 1; i <= 5; ++i) {
        // arg replaces each %1 of the piece, so pass 2 adds a2.attribute AS attname2 and
        // v2.attributevalue AS attvalue2, and the joins below define the aliases a2 and v2.
        attributes += QStringLiteral(" a%1.attribute AS attname%1, v%1.attributevalue AS attvalue%1,").arg(i);
        attributeJoins += QStringLiteral(" LEFT JOIN attributepr AS a%1 ON pa.attributeprid%1 = a%1.attributeprid"
                                         " LEFT JOIN attributeprvalue AS v%1 ON pa.attributeprvalueid%1 = v%1.attributeprvalueid")
                              .arg(i);
    }
    // The attribute columns end with a comma, so a further column, here pa.prodattbarcode, has to
    // follow them before FROM.
    ProductAttributeDocumentItemZQ = makeQuery(this, "ProductAttributeDocumentItemZQ",
        QStringLiteral("SELECT dia.*, p.code AS productcode,") + attributes + QStringLiteral(
        " pa.prodattbarcode FROM documentitemattribute AS dia"
        " INNER JOIN documentitem AS di ON dia.documentitemid = di.documentitemid"
        " LEFT JOIN product AS p ON dia.productid = p.productid"
        " LEFT JOIN productattribute AS pa ON dia.productattributeid = pa.productattributeid") + attributeJoins
        + QStringLiteral(" WHERE di.documentid = :iddocument ORDER BY di.sort, di.documentitemid, dia.productattributeid"));
    ProductAttributeDocumentItemZQ->paramByName(QStringLiteral("iddocument")).setValue(-1);
    ProductAttributeDocumentItemZQ->setReadOnly(true);

    DocumentCostZQ = makeQuery(this, "DocumentCostZQ", QStringLiteral(
        "SELECT dc.*, CONCAT(p.name,'') AS partnername, (t.value + 0.0) AS taxvalue FROM documentcost AS dc"
        " LEFT JOIN partner AS p ON dc.partnerid = p.partnerid LEFT JOIN tax AS t ON dc.taxid = t.taxid"
        " WHERE dc.documentid = :iddocument"));
    DocumentCostZQ->paramByName(QStringLiteral("iddocument")).setValue(-1);
    DocumentCostZQ->setCachedUpdates(true);

    DocumentRetailPaymentZQ = makeQuery(this, "DocumentRetailPaymentZQ",
                                        QStringLiteral("SELECT * FROM documentretailpayment WHERE documentid = :iddocument"));
    DocumentRetailPaymentZQ->paramByName(QStringLiteral("iddocument")).setValue(-1);

    CurrencyZQ = makeQuery(this, "CurrencyZQ", QStringLiteral("SELECT * FROM currency ORDER BY code"));
    ExchangeListZQ = makeQuery(this, "ExchangeListZQ", QStringLiteral("SELECT * FROM exchangelist WHERE listtype IS NOT NULL"));
    CurrencyExchangeZQ = makeQuery(this, "CurrencyExchangeZQ",
                                   QStringLiteral("SELECT * FROM currencyexchange WHERE exchangelistid = :idexchangelist"));
    CurrencyExchangeZQ->paramByName(QStringLiteral("idexchangelist")).setValue(0);
    // The currency columns of the rates grid: the code, chosen from the currency register.
    CurrencyExchangeZQ->addCalculatedField(QStringLiteral("code1list"), QMetaType::QString, 3);
    CurrencyExchangeZQ->addCalculatedField(QStringLiteral("code2list"), QMetaType::QString, 3);

    // Lists the documents whose reservationid points to the given one, oldest first.
    RealizationZQ = makeQuery(this, "RealizationZQ", QStringLiteral(
        "SELECT d.*, w.name AS warehousename FROM document AS d LEFT JOIN warehouse AS w ON d.warehouseid = w.warehouseid"
        " WHERE d.reservationid = :IDReservation ORDER BY d.documentdate, d.documentid"));
    RealizationZQ->paramByName(QStringLiteral("IDReservation")).setValue(-1);
    RealizationZQ->setReadOnly(true);

    // Starts from the service objects of the document and joins the items by product, so items
    // without a linked object do not appear.
    WarrantyDocumentItemZQ = makeQuery(this, "WarrantyDocumentItemZQ", QStringLiteral(
        "SELECT di.documentitemid, di.sort, di.productid, di.productname, so.serialnumber, pd.warranty,"
        " p.code, p.barcode, p.unitname FROM serviceobjectdocument AS sod"
        " INNER JOIN serviceobject AS so ON sod.serviceobjectid = so.serviceobjectid"
        " INNER JOIN documentitem AS di ON di.documentid = sod.documentid AND di.productid = so.productid"
        " LEFT JOIN product AS p ON di.productid = p.productid"
        " LEFT JOIN productdetail AS pd ON di.productid = pd.productid"
        " WHERE sod.documentid = :iddocument ORDER BY di.sort, di.documentitemid"));
    WarrantyDocumentItemZQ->paramByName(QStringLiteral("iddocument")).setValue(-1);
    WarrantyDocumentItemZQ->setReadOnly(true);

    ExpenseZQ = makeQuery(this, "ExpenseZQ", QStringLiteral("SELECT * FROM expense"));
    // Not a column of the table: the text is put together from the expense id in the onCalcFields
    // handler set by hookEvents.
    ExpenseZQ->addCalculatedField(QStringLiteral("name"), QMetaType::QString, 10).setReadOnly(true);
    IncomeZQ = makeQuery(this, "IncomeZQ", QStringLiteral("SELECT * FROM income"));
    DeliveryTypeZQ = makeQuery(this, "DeliveryTypeZQ", QStringLiteral("SELECT * FROM deliverytype ORDER BY sort"));
    DocumentChargeTypeZQ = makeQuery(this, "DocumentChargeTypeZQ",
                                     QStringLiteral("SELECT * FROM documentchargetype ORDER BY sort"));

    // Lists registered documents of type R that have no vehicle yet, where a vehicle id of zero or
    // less also counts as none. The mass is quantity times unit mass, so 10 pieces of 2.5 add 25,
    // and a product without a mass adds 0.
    WaybillInvoicesZQ = makeQuery(this, "WaybillInvoicesZQ", QStringLiteral(
        "SELECT d.documentid, d.number, d.documentdate, d.partnerid, d.warehouseid,"
        " SUM(di.quantity * IFNULL(pd.mass, 0)) AS mass FROM document AS d"
        " LEFT JOIN documentitem AS di ON di.documentid = d.documentid"
        " LEFT JOIN productdetail AS pd ON di.productid = pd.productid"
        " WHERE d.documenttype = 'R' AND d.status = 'p' AND (d.vehicleid IS NULL OR d.vehicleid <= 0)"
        " GROUP BY d.documentid, d.number, d.documentdate, d.partnerid, d.warehouseid ORDER BY d.documentdate, d.number"));
    WaybillInvoicesZQ->setReadOnly(true);
    // The type and status conditions sit in the join, not in a WHERE, so a vehicle with no such
    // document is still listed. IFNULL around the whole product gives it a mass of 0.
    WaybillVehiclesZQ = makeQuery(this, "WaybillVehiclesZQ", QStringLiteral(
        "SELECT v.vehicleid, v.registrationarea, v.registrationnumber, v.tonnage,"
        " SUM(IFNULL(di.quantity * pd.mass, 0)) AS mass FROM vehicle AS v"
        " LEFT JOIN document AS d ON d.vehicleid = v.vehicleid AND d.documenttype = 'R' AND d.status = 'p'"
        " LEFT JOIN documentitem AS di ON di.documentid = d.documentid"
        " LEFT JOIN productdetail AS pd ON di.productid = pd.productid"
        " GROUP BY v.vehicleid, v.registrationarea, v.registrationnumber, v.tonnage ORDER BY v.registrationnumber"));
    WaybillVehiclesZQ->setReadOnly(true);

    // In-memory tables of the prints; the forms that fill the print tables add their columns.
    VATCDS = makeTable(this, "VATCDS");
    KasaSkontoCDS = makeTable(this, "KasaSkontoCDS");
    // Both tables share these four columns; only VATCDS gets the calculated ones after the loop.
    for (pel::MemTable *t : {VATCDS, KasaSkontoCDS}) {
        t->addFieldDef(QStringLiteral("base"), QMetaType::Double);
        t->addFieldDef(QStringLiteral("vatvalue"), QMetaType::Double);
        t->addFieldDef(QStringLiteral("total"), QMetaType::Double);
        t->addFieldDef(QStringLiteral("rate"), QMetaType::Double);
    }
    VATCDS->addFieldDef(QStringLiteral("calcbase"), QMetaType::Double);
    VATCDS->addFieldDef(QStringLiteral("calcvatvalue"), QMetaType::Double);
    VATCDS->addFieldDef(QStringLiteral("calctotal"), QMetaType::Double);
    PrintWithPricesDocumentItemCDS = makeTable(this, "PrintWithPricesDocumentItemCDS");
    PrintInternalTransferDocumentItemCDS = makeTable(this, "PrintInternalTransferDocumentItemCDS");
    PrintInventoryDocumentItemCDS = makeTable(this, "PrintInventoryDocumentItemCDS");
    PrintTariffNumbersDocumentItemCDS = makeTable(this, "PrintTariffNumbersDocumentItemCDS");
    PrintPackagingDocumentItemCDS = makeTable(this, "PrintPackagingDocumentItemCDS");
    PriceLabelsDocumentItemCDS = makeTable(this, "PriceLabelsDocumentItemCDS");
    DeclarationsCDS = makeTable(this, "DeclarationsCDS");
    DeclarationsDocumentItemCDS = makeTable(this, "DeclarationsDocumentItemCDS");
    POSCDS = makeTable(this, "POSCDS");
    POSCDS->addFieldDef(QStringLiteral("posid"), QMetaType::Int);
    POSCDS->addFieldDef(QStringLiteral("posquantity"), QMetaType::Double);
    POSCDS->addFieldDef(QStringLiteral("posname"), QMetaType::QString, 100);
    POSCDS->addFieldDef(QStringLiteral("posprice"), QMetaType::Double);
    POSCDS->addFieldDef(QStringLiteral("posoldprice"), QMetaType::Double);
    POSCDS->addFieldDef(QStringLiteral("posdiscount"), QMetaType::Double);
    PaymentErrandsCDS = makeTable(this, "PaymentErrandsCDS");
    ExpenseIncomeCDS = makeTable(this, "ExpenseIncomeCDS");
    CRFCDS = makeTable(this, "CRFCDS");
    createExportTables();

    // Labels the field messages name.
    label(*DocumentZQ, "number", "Broj");
    label(*DocumentZQ, "documentcurrency", "Moneta");
    label(*DocumentZQ, "documentdate", "Datum");
    label(*DocumentZQ, "valutedate", "Valuta");
    label(*DocumentZQ, "documenttype", "Tip dokumenta");
    label(*DocumentZQ, "documentissuedate", "Datum izdavanja");
    label(*DocumentZQ, "documentadmissiondate", "Datum prijema");
    label(*DocumentZQ, "warehouseid", "Magacin");
    label(*DocumentZQ, "inwarehouseid", "Ulazni magacin");
    label(*DocumentZQ, "partnerid", "Partner");
    label(*DocumentZQ, "PartnerDeliveryAddress", "Adresa isporuke");
    label(*DocumentItemZQ, "intax", "Ulazni PDV");
    label(*DocumentItemZQ, "productname", "Naziv");
    label(*DocumentItemZQ, "cost", "Trošak");
    label(*DocumentItemZQ, "rebate", "Rabat");
    label(*DocumentItemZQ, "margin", "Marža");
    label(*DocumentItemZQ, "specialrebate", "Specijalni rabat");
    label(*DocumentItemZQ, "taxvalue", "PDV");
    label(*DocumentItemZQ, "productid", "Proizvod");
    label(*DocumentItemZQ, "quantity", "Količina");
    label(*DocumentItemZQ, "costtype", "Tip troška");
    label(*DocumentItemZQ, "rebatetype", "Tip rabata");
    label(*DocumentItemZQ, "marginetype", "Tip marže");
    label(*DocumentItemZQ, "specialrebatetype", "Tip specijalnog rabata");
    label(*DocumentCostZQ, "value", "Iznos");
    label(*CurrencyZQ, "shortname", "Oznaka");
    label(*CurrencyZQ, "code", "Šifra");
    label(*CurrencyExchangeZQ, "code1", "Moneta 1");
    label(*CurrencyExchangeZQ, "code2", "Moneta 2");
    label(*CurrencyExchangeZQ, "code1amount", "Iznos 1");
    label(*CurrencyExchangeZQ, "code2amount", "Iznos 2");
    label(*CurrencyExchangeZQ, "code1list", "Moneta 1");
    label(*CurrencyExchangeZQ, "code2list", "Moneta 2");
}

void TInvoiceDM::OpenDocumentData(int DocumentID)
{
    // Drops the names cached by DocumentTypeText, so a charge type renamed in the meantime shows
    // up with the next document opened.
    m_chargeNamesRead = false;
    m_chargeNames.clear();
    DocumentZQ->close();
    QString sql = DocumentZQ->sql();
    // The text is cut at its last WHERE and given the parameter instead. Calling this again is
    // harmless: the condition added last time is the one cut off, so conditions do not pile up.
    const int where = sql.lastIndexOf(QStringLiteral(" WHERE "));
    DocumentZQ->setSql(sql.left(where) + QStringLiteral(" WHERE d.documentid = :documentid"));
    DocumentZQ->paramByName(QStringLiteral("documentid")).setValue(DocumentID);
    DocumentZQ->open();
    // These queries share the parameter name iddocument, so a query added to the list needs that
    // name too. The attribute query spells it IDDocument and is therefore handled on its own
    // below.
    for (pel::Query *q : {DocumentItemZQ, DocumentCostZQ, DocumentRetailPaymentZQ, ProductAttributeDocumentItemZQ,
                          WarrantyDocumentItemZQ}) {
        q->close();
        q->paramByName(QStringLiteral("iddocument")).setValue(DocumentID);
        q->open();
    }
    DocumentItemAttributeZQ->close();
    DocumentItemAttributeZQ->paramByName(QStringLiteral("IDDocument")).setValue(DocumentID);
    DocumentItemAttributeZQ->open();
}

// Answers 0 when the header is closed or has no row, so callers can pass the result to a look-up
// without testing the dataset first.
int TInvoiceDM::openDocumentID() const
{
    if (!DocumentZQ->isActive() || DocumentZQ->isEmpty())
        return 0;
    return DocumentZQ->fieldByName(QStringLiteral("documentid")).asInteger();
}

// ---------------------------------------------------------------------------------------------
// Validations and events

void TInvoiceDM::CreateFieldValidations()
{
    // The position of each entry is part of its meaning, because init cuts the validator sets by
    // count and by index. An entry put in the middle shifts the later ones into other sets, so new
    // ones belong at the end.
    const QString req = S(CMN_FIELD_REQUIRED_ERR);
    const QString inv = S(CMN_FIELD_INVALIDE_ERR);
    auto add = [&](pel::DataSet &ds, const char *field, bool required, TFieldTest test,
                   const QString &reqMsg = {}, const QString &invMsg = {}) {
        // An empty message falls back to the standard text for a required or an invalid field.
        FieldValidations << FieldValidation(ds, QLatin1String(field), required, std::move(test),
                                            reqMsg.isEmpty() ? req : reqMsg, invMsg.isEmpty() ? inv : invMsg);
    };
    const TFieldTest itemType = [](pel::Field &f) { return ValidItemTypeLetter(f.asString()); };
    const TFieldTest positive = [](pel::Field &f) { return f.asFloat() > 0; };

    add(*DocumentZQ, "documentcurrency", true, TestZeroLength);                               // 1
    add(*DocumentZQ, "documentdate", true, TestDate);                                         // 2
    add(*DocumentZQ, "valutedate", true, TestDate);                                           // 3
    // A number has to be unique within its document type and return flag only. A document of type
    // R and its kind of return may both carry number 15. The two values go into the extra
    // condition as SQL literals, quoted by the connection.
    add(*DocumentZQ, "number", true, [this](pel::Field &f) {                                  // 4
        if (!TestZeroLength(f))
            return false;
        const QString type = DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString();
        const QString docReturn = readsAsTrue(DocumentZQ->fieldByName(QStringLiteral("docreturn")).value())
                                      ? QStringLiteral("y") : QStringLiteral("n");
        return TestUnique(f, QStringLiteral("document"), QStringLiteral("number"), QStringLiteral("documentid"),
                          QStringLiteral("documenttype = ") + connection().sqlLiteral(type)
                              + QStringLiteral(" AND docreturn = ") + connection().sqlLiteral(docReturn));
    });
    add(*DocumentZQ, "documenttype", true, TestZeroLength);                                   // 5
    add(*DocumentZQ, "documentissuedate", true, TestDate);                                    // 6
    add(*DocumentZQ, "documentadmissiondate", false, TestDate);                               // 7
    add(*CurrencyZQ, "shortname", true, TestZeroLength);                                      // 8
    add(*CurrencyZQ, "code", true, [](pel::Field &f) {                                        // 9
        return TestZeroLength(f) && TestUnique(f, QStringLiteral("currency"), QStringLiteral("code"), QStringLiteral("currencyid"));
    }, {}, S(CURR_CODE_EXISTS));
    add(*DocumentItemZQ, "intax", true, TestTaxRate);                                         // 10
    add(*DocumentItemZQ, "productname", true, TestZeroLength);                                // 11
    // An empty test means the field is only required; its content is not examined.
    add(*CurrencyExchangeZQ, "code1", true, {});                                              // 12
    add(*CurrencyExchangeZQ, "code2", true, {});                                              // 13
    add(*CurrencyExchangeZQ, "code1amount", true, positive);                                  // 14
    add(*CurrencyExchangeZQ, "code2amount", true, positive);                                  // 15
    add(*DocumentItemZQ, "cost", true, {});                                                   // 16
    add(*DocumentItemZQ, "rebate", true, {});                                                 // 17
    add(*DocumentItemZQ, "margin", true, {});                                                 // 18
    add(*DocumentItemZQ, "specialrebate", true, {});                                          // 19
    add(*DocumentItemZQ, "taxvalue", true, TestTaxRate);                                      // 20
    add(*DocumentItemZQ, "productid", true, TestID, S(INV_INVALIDE_PROD));                    // 21
    add(*DocumentItemZQ, "quantity", true, {});                                               // 22
    add(*DocumentCostZQ, "value", true, TestMoney);                                           // 23
    add(*DocumentZQ, "warehouseid", true, TestID);                                            // 24
    add(*DocumentItemZQ, "costtype", true, itemType);                                         // 25
    add(*DocumentItemZQ, "rebatetype", true, itemType);                                       // 26
    add(*DocumentItemZQ, "marginetype", true, itemType);                                      // 27
    add(*DocumentItemZQ, "specialrebatetype", true, itemType);                                // 28
    // init fetches this entry as index 28 for set D, and set B ends with it.
    add(*DocumentZQ, "partnerid", true, TestID);                                              // 29
    // No set cut in init reaches this entry. An empty address is accepted when no partner is
    // chosen or the partner has no stored address; once the partner has one, an empty field is
    // refused.
    add(*DocumentZQ, "PartnerDeliveryAddress", false, [this](pel::Field &f) {                // 30
        if (!f.asString().isEmpty())
            return true;
        const QVariant partner = DocumentZQ->fieldByName(QStringLiteral("partnerid")).value();
        if (partner.isNull() || !partner.isValid())
            return true;
        return !connection()
                    .scalar(QStringLiteral("SELECT 1 FROM partneraddress WHERE partnerid = :id LIMIT 1"),
                            {{QStringLiteral("id"), partner}})
                    .isValid();
    });
}

// Full has no validator of its own here and falls through to the general one after the switch.
const TValidator &TInvoiceDM::ValidatorOf(ValidationSet Set) const
{
    switch (Set) {
    case ValidationSet::A: return *m_validatorA;
    case ValidationSet::B: return *m_validatorB;
    case ValidationSet::C: return *m_validatorC;
    case ValidationSet::D: return *m_validatorD;
    case ValidationSet::E: return *m_validatorE;
    case ValidationSet::Full: break;
    }
    return *Validator;
}

// The full set goes through CommonBeforePost and the smaller sets go straight to their validator,
// so anything else CommonBeforePost does applies to the full set only.
void TInvoiceDM::validateBySet(ValidationSet Set, pel::DataSet &DataSet)
{
    if (Set == ValidationSet::Full)
        CommonBeforePost(DataSet);
    else
        ValidatorOf(Set).Validate(DataSet);
}

// Has to run after createDataSets, since it writes to the datasets and declares their fields. The
// field texts below only change what is shown; the stored letters remain as they are.
void TInvoiceDM::hookEvents()
{
    DocumentZQ->beforePost = [this](pel::DataSet &ds) { documentBeforePost(ds); };
    DocumentZQ->beforeCancel = [this](pel::DataSet &ds) { documentBeforeCancel(ds); };
    DocumentZQ->beforeDelete = [this](pel::DataSet &ds) { documentBeforeDelete(ds); };
    DocumentZQ->onNewRecord = [this](pel::DataSet &ds) { documentNewRecord(ds); };
    pel::Field &type = DocumentZQ->declareField(QStringLiteral("documenttype"));
    type.onGetText = [this](const pel::Field &f) {
        // An empty dataset shows nothing. Without this test the empty value would be translated as
        // if it were a real type.
        if (f.dataSet().isEmpty())
            return QString();
        // The column is searched for, not required, and a missing one counts as charge type 0,
        // which leads to the general description of the document type.
        const pel::Field *charge = f.dataSet().findField(QStringLiteral("documentchargetypeid"));
        return DocumentTypeText(f.asString(), charge ? charge->asInteger() : 0);
    };
    DocumentZQ->declareField(QStringLiteral("status")).onGetText = [](const pel::Field &f) {
        // The test for an empty dataset matters here, because StatusText turns anything other than
        // "p" into the caption for not registered.
        return f.dataSet().isEmpty() ? QString() : StatusText(f.asString());
    };

    DocumentItemZQ->beforePost = [this](pel::DataSet &ds) { itemBeforePost(ds); };
    DocumentItemZQ->beforeDelete = [this](pel::DataSet &ds) { itemBeforeDelete(ds); };
    DocumentItemZQ->onNewRecord = [this](pel::DataSet &ds) { itemNewRecord(ds); };
    // The positions close up once the item is gone (the delete may still be refused before).
    DocumentItemZQ->afterDelete.connect(this, [this](pel::DataSet &) {
        // The position is taken over and reset to -1 before renumbering, so one delete closes up
        // the positions once. A value below 0 means that itemBeforeDelete recorded nothing.
        const int sort = m_deletedItemSort;
        m_deletedItemSort = -1;
        if (sort >= 0)
            RecalcDocItemSortNum(sort);
    });
    for (const char *name : {"WebStatus", "B2BStatus", "ProductSpecialPrice"})
        DocumentItemZQ->declareField(QLatin1String(name)).onGetText = [](const pel::Field &f) {
            return f.dataSet().isEmpty() ? QString() : YesNoText(f.value());
        };

    DocumentCostZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    DocumentCostZQ->beforeDelete = [this](pel::DataSet &ds) { CommonBeforeDelete(ds); };

    CurrencyZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    CurrencyZQ->beforeDelete = [this](pel::DataSet &ds) { currencyBeforeDelete(ds); };
    // The position "e" places the currency sign after the amount.
    CurrencyZQ->onNewRecord = [](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("standard"));
        ds.fieldByName(QStringLiteral("position")).setValue(QStringLiteral("e"));
    };
    CurrencyZQ->declareField(QStringLiteral("position")).onGetText = [](const pel::Field &f) {
        return CurrencyPositionText(f.asString());
    };

    ExchangeListZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    ExchangeListZQ->beforeDelete = [this](pel::DataSet &ds) { CommonBeforeDelete(ds); };

    CurrencyExchangeZQ->beforePost = [this](pel::DataSet &ds) { CommonBeforePost(ds); };
    CurrencyExchangeZQ->beforeDelete = [this](pel::DataSet &ds) { exchangeBeforeDelete(ds); };
    // A new rate joins the list in CurrentExchangeListID, so that id must be set before a row is
    // added.
    CurrencyExchangeZQ->onNewRecord = [this](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("exchangelistid")).setValue(CurrentExchangeListID);
    };
    // Copies the stored codes into the two display columns each time the row is calculated.
    CurrencyExchangeZQ->onCalcFields = [](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("code1list")).setValue(ds.fieldByName(QStringLiteral("code1")).value());
        ds.fieldByName(QStringLiteral("code2list")).setValue(ds.fieldByName(QStringLiteral("code2")).value());
    };

    RealizationZQ->declareField(QStringLiteral("documenttype")).onGetText = [this](const pel::Field &f) {
        if (f.dataSet().isEmpty())
            return QString();
        // The list carries no charge type of its own: the open document's decides.
        int charge = 0;
        if (DocumentZQ->isActive() && !DocumentZQ->isEmpty())
            charge = DocumentZQ->fieldByName(QStringLiteral("documentchargetypeid")).asInteger();
        return DocumentTypeText(f.asString(), charge);
    };
    RealizationZQ->declareField(QStringLiteral("status")).onGetText = [](const pel::Field &f) {
        return f.dataSet().isEmpty() ? QString() : StatusText(f.asString());
    };

    ExpenseZQ->onCalcFields = [](pel::DataSet &ds) {
        ds.fieldByName(QStringLiteral("name")).setValue(S(CMN_EXPENSE_PREFIX) + ds.fieldByName(QStringLiteral("expenseid")).asString());
    };
    ExpenseZQ->beforeDelete = [this](pel::DataSet &ds) { expenseBeforeDelete(ds); };
}

// Tidies the number before validation, so the uniqueness test sees the trimmed text that will be
// stored.
void TInvoiceDM::documentBeforePost(pel::DataSet &ds)
{
    pel::Field &number = ds.fieldByName(QStringLiteral("number"));
    const QString trimmed = number.asString().trimmed();
    // A number of blanks only becomes null, so the required check refuses it.
    if (trimmed.isEmpty())
        number.clear();
    else if (trimmed != number.asString())
        number.setValue(trimmed);
    // The document type picks the rules, so it must be set before the row is posted.
    validateBySet(HeaderValidationSet(ds.fieldByName(QStringLiteral("documenttype")).asString()), ds);
}

// The item rules depend on the type in the header. With no open document the type is empty, and
// ItemValidationSet decides from that.
void TInvoiceDM::itemBeforePost(pel::DataSet &ds)
{
    QString type;
    if (DocumentZQ->isActive() && !DocumentZQ->isEmpty())
        type = DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString();
    validateBySet(ItemValidationSet(type), ds);
}

void TInvoiceDM::itemNewRecord(pel::DataSet &ds)
{
    // Raised while the defaults are written, so work that tests ItemsBusy leaves the half-filled
    // row alone.
    FlagScope busy(ItemsBusy);
    auto set = [&ds](const char *name, const QVariant &value) { ds.fieldByName(QLatin1String(name)).setValue(value); };
    set("quantity", 1);
    set("rebate", 0);
    set("rebatetype", QStringLiteral("P"));
    set("cost", 0);
    set("costtype", QStringLiteral("T"));
    set("margin", 0);
    set("marginetype", QStringLiteral("P"));
    set("specialrebate", 0);
    set("specialrebatetype", QStringLiteral("P"));
    set("price", 0);
    set("price2", 0);
    set("itemvalue", 0);
    set("taxid", DefaultTaxID);
    bool noTax = false;
    if (DocumentZQ->isActive() && !DocumentZQ->isEmpty()
        && DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString() == QLatin1String("Z")) {
        const int charge = DocumentZQ->fieldByName(QStringLiteral("documentchargetypeid")).asInteger();
        // Items of a type Z document with charge type 7 to 10 start without tax. For charge type 8
        // both intax and taxvalue become 0, while taxid still holds the default tax.
        noTax = charge >= 7 && charge <= 10;
    }
    set("intax", noTax ? 0.0 : DefaultTaxValue);
    set("taxvalue", noTax ? 0.0 : DefaultTaxValue);
    // The item is tied to its document here. Without an open document the id stays unset.
    if (DocumentZQ->isActive() && !DocumentZQ->isEmpty())
        set("documentid", DocumentZQ->fieldByName(QStringLiteral("documentid")).value());
}

void TInvoiceDM::itemBeforeDelete(pel::DataSet &ds)
{
    // Leaving here also skips recording the position, so code that deletes rows with the flag off
    // has to renumber the items itself if it needs to.
    if (!ConfirmItemDelete)
        return;
    CommonBeforeDelete(ds);
    // Recorded only after CommonBeforeDelete has returned, so a delete refused there by an
    // exception leaves no position behind. The afterDelete hook reads it once the row is gone.
    m_deletedItemSort = ds.fieldByName(QStringLiteral("sort")).asInteger();
}

// The publisher's id goes straight into the new row; the name is not needed here. Both return
// flags start as "n", which makes it an ordinary document for GetVATDesc and the numbering.
void TInvoiceDM::documentNewRecord(pel::DataSet &ds)
{
    int userID = 0;
    QString name;
    SetDocumentPublisher(userID, name);
    ds.fieldByName(QStringLiteral("docreturn")).setValue(QStringLiteral("n"));
    ds.fieldByName(QStringLiteral("correctgoods")).setValue(QStringLiteral("n"));
}

// The rates go before the list they belong to, and the transaction keeps the two deletes together.
// It also runs inside the transaction of documentBeforeDelete.
void TInvoiceDM::deleteExchangeList(int ExchangeListID)
{
    pel::Transaction tx(connection());
    connection().exec(QStringLiteral("DELETE FROM currencyexchange WHERE exchangelistid = :id"), {{QStringLiteral("id"), ExchangeListID}});
    connection().exec(QStringLiteral("DELETE FROM exchangelist WHERE exchangelistid = :id"), {{QStringLiteral("id"), ExchangeListID}});
    tx.commit();
}

void TInvoiceDM::documentBeforeDelete(pel::DataSet &ds)
{
    const int id = ds.fieldByName(QStringLiteral("documentid")).asInteger();
    // Both refusals come before the first write, so a document that is linked to another or used
    // by an advance is left entirely untouched.
    if (RelatedDocumentExist(id))
        throw pel::Error(S(DOC_RELATED_DELETE_ERR));
    if (LinkedAdvanceExist(id))
        throw pel::Error(S(DOC_ADVANCE_DELETE_ERR));
    // Read now, because the row may already be gone when the list is deleted at the end.
    const int list = ds.fieldByName(QStringLiteral("exchangelistid")).asInteger();
    // The document's private rates go with it, in the same transaction as its rows.
    pel::Transaction tx(connection());
    // The common delete removes the row itself, after its question: the row's part of the
    // numbering counts is read before and taken out once the row is gone (when the delete is
    // left to the dataset, its own tracking does it).
    TDocNumbering numbering(connection());
    const pel::SqlRows counted = numbering.CountedParts({id});
    // Its stock-value rows go first, while the document is there to take their part out of
    // the kept sums.
    TStockValuation(connection()).FreeDocFinItems(id);
    CommonBeforeDelete(ds);
    // The table itself is asked whether the row has gone. If it is still there, the dataset will
    // delete it later and its tracking adjusts the counts; uncounting here as well would take the
    // document out twice.
    if (!connection().scalar(QStringLiteral("SELECT 1 FROM document WHERE documentid = :id"), {{QStringLiteral("id"), id}}).isValid())
        numbering.UncountParts(counted);
    if (list > 0)
        deleteExchangeList(list);
    // An exception on the way leaves before this line, so the stock-value rows, the numbering
    // counts and the rates are not given up for a document that stays.
    tx.commit();
}

void TInvoiceDM::documentBeforeCancel(pel::DataSet &ds)
{
    // Only a document that was never saved gives up its rates. When an edit is cancelled, the
    // saved row still refers to its list.
    if (ds.state() != pel::DataSetState::Insert)
        return;
    const int list = ds.fieldByName(QStringLiteral("exchangelistid")).asInteger();
    if (list > 0)
        deleteExchangeList(list);
}

void TInvoiceDM::currencyBeforeDelete(pel::DataSet &ds)
{
    // EAbort stops the delete without a further error message, as the user has just answered the
    // question.
    if (pel::MessageDlg(S(CMN_DELETE_PROMT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        throw EAbort();
    // The check goes by the currency code, not by the row id. Without a RelationalIntegrity object
    // it is skipped and the delete goes on.
    if (RelationalIntegrity
        && !RelationalIntegrity->CanDelete(QStringLiteral("currency"), ds.fieldByName(QStringLiteral("code")).value()))
        throw pel::Error(S(CMN_RELATIONAL_INTEGRITY_ERR));
}

void TInvoiceDM::exchangeBeforeDelete(pel::DataSet &)
{
    if (pel::MessageDlg(S(CMN_DELETE_PROMT), pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        throw EAbort();
}

void TInvoiceDM::expenseBeforeDelete(pel::DataSet &ds)
{
    // The common delete already removes the row: the input-invoice check shares its transaction
    // so that a refusal puts the row back.
    pel::Transaction tx(connection());
    CommonBeforeDelete(ds);
    // Items of type U documents hold an expense id in productid, so that is where a use of the
    // expense is looked for. The dataset still stands on the row, so the id can be read even
    // though the common delete has run.
    const QVariant used = connection().scalar(
        QStringLiteral("SELECT 1 FROM documentitem AS di INNER JOIN document AS d ON di.documentid = d.documentid"
                       " WHERE d.documenttype = 'U' AND di.productid = :id LIMIT 1"),
        {{QStringLiteral("id"), ds.fieldByName(QStringLiteral("expenseid")).value()}});
    if (used.isValid())
        throw pel::Error(S(CMN_RELATIONAL_INTEGRITY_ERR));
    tx.commit();
}

// Shows the error itself, so a caller that gets false only has to give up.
bool TInvoiceDM::CanOpenDocument() const
{
    if (!DocumentOpen)
        return true;
    pel::ShowError(S(DOC_ALREADY_OPEN_ERR));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Options and numbering

QString TInvoiceDM::programFolder() const
{
    // With its separator: the defaults append a folder name ("flink", "scanned", "pos").
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString()) + QLatin1Char('/');
}

// Puts a comma on both sides, so that a search for ",2," finds whole ids only: "3,12" becomes
// ",3,12,", in which 2 is not found although 12 is there. The text "0" stands for no list and is
// kept as it is, because SpecificWarehouseInDocumentPrint tests for it.
QString TInvoiceDM::NormalizeWarehouseList(const QString &Value)
{
    if (Value == QLatin1String("0"))
        return Value;
    return QLatin1Char(',') + Value + QLatin1Char(',');
}

void TInvoiceDM::LoadOptions()
{
    // Without a connection the options keep the values they had.
    if (!ZConnection())
        return;
    TDBIniFile ini(ZConnection());
    // The section is read in one go, and the values below are then taken from memory. They stay
    // fixed until LoadOptions runs again, so a changed setting is not seen before that.
    const TDBIniValues v = ini.ReadSections({kDocument});
    DocNumFmt = v.ReadString(kDocument, QStringLiteral("DocNumFmt"), QStringLiteral("{g}{g}{g}/yy"));
    FiscalOptions = v.ReadBool(kDocument, QStringLiteral("FiscalOptions"), false);
    FLinkDir = v.ReadString(kDocument, QStringLiteral("FLinkDir"), programFolder() + QStringLiteral("flink"));
    FLinkSendPLU = v.ReadBool(kDocument, QStringLiteral("FLinkSendPLU"), false);
    FLinkNewReclamationFormat = v.ReadBool(kDocument, QStringLiteral("FLinkNewReclamationFormat"), false);
    StockCardsForRetail = v.ReadBool(kDocument, QStringLiteral("StockCardsForRetail"), false);
    OnlyLocalDefaultWarehouseDocs = v.ReadBool(kDocument, QStringLiteral("OnlyLocalDefaultWarehouseDocs"), false);
    SpecificWarehouseIDPrint =
        NormalizeWarehouseList(v.ReadString(kDocument, QStringLiteral("SpecificWarehouseIDPrint"), QStringLiteral("0")));
    MaxCategoryRebateInReceipt = v.ReadBool(kDocument, QStringLiteral("MaxCategoryRebateInReceipt"), false);
    SearchByNameInDocument = v.ReadBool(kDocument, QStringLiteral("SearchByNameInDocument"), false);
    // The default warehouse comes from the local settings file, not from the database, so
    // workstations can differ in it.
    pel::IniFile local(m_localSettingsFile);
    DefWarehouseName = local.readString(kDocument, QStringLiteral("DefWarehouseName"), QString());
}

QString TInvoiceDM::GetDocNum(const QString &DocType, const QString &DocReturn, const QDate &Date, int WarehouseID,
                              int InWarehouseID, int DocumentID)
{
    TDBIniFile ini(&connection());
    // Read afresh on each call, unlike DocNumFmt, which is the value LoadOptions stored.
    const bool internalTransferNumbering = ini.ReadBool(kDocument, QStringLiteral("InternalTransferNumbering"), false);
    DocNumberRequest request;
    request.DocType = DocType;
    request.DocReturn = DocReturn;
    request.Date = Date;
    request.WarehouseID = WarehouseID;
    request.InWarehouseID = InWarehouseID;
    request.DocumentID = DocumentID;
    TDocNumbering numbering(connection());
    return numbering.GetDocNum(DocNumFmt, internalTransferNumbering, request);
}

// ---------------------------------------------------------------------------------------------
// Publisher and look-ups

void TInvoiceDM::GetPublisher(int &UserID, QString &Name, bool Current)
{
    m_publisher.GetPublisher(UserID, Name, Current);
}

// Writes the user into the header row but does not post it; that is left to the caller. A row
// being browsed is put into edit first, while one being inserted or edited is used as it stands.
void TInvoiceDM::SetDocumentPublisher(int &UserID, QString &Name)
{
    if (DocumentZQ->state() == pel::DataSetState::Browse)
        DocumentZQ->edit();
    GetPublisher(UserID, Name, true);
    DocumentZQ->fieldByName(QStringLiteral("userid")).setValue(UserID);
}

// An unknown id gives an empty name.
void TInvoiceDM::GetWarehouseById(int ID, QString &Name)
{
    Name = connection()
               .scalar(QStringLiteral("SELECT name FROM warehouse WHERE warehouseid = :id"), {{QStringLiteral("id"), ID}})
               .toString();
}

void TInvoiceDM::GetWarehouseByName(const QString &Name, int &ID, QChar &PriceType, QString &Currency)
{
    const pel::SqlRows rows = connection().select(
        QStringLiteral("SELECT warehouseid, pricetype, warehousecurrency FROM warehouse WHERE name = :name LIMIT 1"),
        {{QStringLiteral("name"), Name}});
    if (rows.isEmpty()) {
        // An unknown warehouse is signalled by the id -1. The price type becomes "v" and the
        // currency empty, so nothing from an earlier call remains in the caller's variables.
        ID = -1;
        PriceType = QLatin1Char('v');
        Currency.clear();
        return;
    }
    ID = rows.value(0, 0).toInt();
    const QString priceType = rows.value(0, 1).toString();
    // The first letter alone is kept, and an empty column gives a null character, since at(0) must
    // not be used on an empty text.
    PriceType = priceType.isEmpty() ? QChar() : priceType.at(0);
    Currency = rows.value(0, 2).toString();
}

// The document type is the key in the settings section, and its general description serves as the
// name until one is stored with SetDocPrintName.
QString TInvoiceDM::GetDocPrintName(const QString &DocType)
{
    TDBIniFile ini(&connection());
    return ini.ReadString(QStringLiteral("DocumentPrintName"), DocType, GetDocDescription(DocType));
}

void TInvoiceDM::SetDocPrintName(const QString &DocType, const QString &Name)
{
    TDBIniFile ini(&connection());
    ini.WriteString(QStringLiteral("DocumentPrintName"), DocType, Name);
}

// Removes the change handler from all fields of the dataset, including those FieldCalcAssign did
// not set, so the wanted ones must be assigned again afterwards.
void TInvoiceDM::FieldCalcClear(pel::DataSet &DataSet)
{
    for (pel::Field *f : DataSet.fields())
        f->onChange = nullptr;
}

// Null entries are passed over, so a caller may hand over the result of a field search that found
// nothing.
void TInvoiceDM::FieldCalcAssign(const std::function<void(pel::Field &)> &Handler, std::initializer_list<pel::Field *> Fields)
{
    for (pel::Field *f : Fields)
        if (f)
            f->onChange = Handler;
}

// ---------------------------------------------------------------------------------------------
// Product lists and positions

void TInvoiceDM::GetDocumentProductsQuantitiesPrices(QList<int> &ProductIDs, QList<double> &Quantities,
                                                     QList<double> &Prices, QStringList &Names, bool WithPrices,
                                                     bool PriceFromValue, bool NoMerge)
{
    // The list object collects the rows, and NoMerge tells it whether items of one product stay
    // separate. The caller's lists are replaced at the end, not added to.
    ProductList list(WithPrices, NoMerge);
    pel::DataSet &items = *DocumentItemZQ;
    items.disableControls();
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &quantity = items.fieldByName(QStringLiteral("quantity"));
    const pel::Field &name = items.fieldByName(QStringLiteral("productname"));
    const pel::Field &price = items.fieldByName(QStringLiteral("price"));
    const pel::Field &value = items.fieldByName(QStringLiteral("itemvalue"));
    for (items.first(); !items.eof(); items.next()) {
        ProductListItem item;
        item.ProductID = product.asInteger();
        item.Quantity = quantity.asFloat();
        item.Name = name.asString();
        if (WithPrices) {
            // The unit price is worked back from the item value: a value of 120 for 4 pieces gives
            // 30. With quantity 0 the whole value stands as the price, which avoids a division by
            // zero.
            if (PriceFromValue)
                item.UnitPrice = item.Quantity == 0 ? value.asFloat() : value.asFloat() / item.Quantity;
            else
                item.UnitPrice = price.asFloat();
        }
        list.Add(item);
    }
    items.first();
    items.enableControls();
    ProductIDs = list.ProductIDs;
    Quantities = list.Quantities;
    Prices = list.Prices;
    Names = list.Names;
}

void TInvoiceDM::GetDocumentProductsRawsQuantitiesPrices(QList<int> &ProductIDs, QList<double> &Quantities,
                                                         QStringList &Names, bool NoMerge)
{
    pel::DataSet &items = *DocumentItemZQ;
    // The components of every product of the document in one question, not one per item.
    QSet<int> products;
    // Reads by row number, so the cursor does not move and the grid needs no holding still yet.
    for (int row = 0; row < items.recordCount(); ++row)
        products.insert(items.valueAt(row, items.fieldByName(QStringLiteral("productid")).index()).toInt());
    struct Component { int RawID; double Quantity; QString Name; };
    QHash<int, QList<Component>> components;
    if (!products.isEmpty()) {
        QStringList ids;
        // The const view lets the loop run without detaching the shared set.
        for (int id : std::as_const(products))
            ids << QString::number(id);
        // The list in the statement is built from integers only. With no products the query is
        // left out, because an empty IN () is not valid SQL.
        const pel::SqlRows rows = connection().select(QStringLiteral(
            "SELECT c.productid, c.rawid, c.quantity, CONCAT(p.name,'') AS RawName FROM component AS c"
            " LEFT JOIN product AS p ON p.productid = c.rawid WHERE c.productid IN (%1) ORDER BY c.productid, c.componentid")
                                                          .arg(ids.join(QLatin1Char(','))));
        for (const pel::SqlRow &r : rows)
            components[r[0].toInt()].append({r[1].toInt(), r[2].toDouble(), r[3].toString()});
    }
    ProductList list(false, NoMerge);
    items.disableControls();
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &quantity = items.fieldByName(QStringLiteral("quantity"));
    for (items.first(); !items.eof(); items.next()) {
        // Items whose quantity rounds to 0 at six decimals would only add raw materials with
        // nothing to take.
        if (Round6(quantity.asFloat()) == 0)
            continue;
        // An item of 3 with a component of 0.5 per unit adds 1.5 of that raw material. Products
        // without components add nothing, and a raw material's own components are not broken down
        // further.
        for (const Component &c : components.value(product.asInteger()))
            list.Add({c.RawID, quantity.asFloat() * c.Quantity, 0, c.Name});
    }
    items.first();
    items.enableControls();
    ProductIDs = list.ProductIDs;
    Quantities = list.Quantities;
    Names = list.Names;
}

void TInvoiceDM::GetDocumentProductsProductsQuantitiesPrices(QList<int> &ProductIDs, QList<double> &Quantities,
                                                             QList<double> &Prices, QStringList &Names,
                                                             const QString &PriceField, bool WithPrices, bool NoMerge)
{
    pel::DataSet &items = *DocumentItemZQ;
    // Holds the products that have at least one component, found with one statement. Only their
    // items enter the list, under the product itself and not its raw materials.
    QSet<int> withComponents;
    {
        QSet<int> products;
        for (int row = 0; row < items.recordCount(); ++row)
            products.insert(items.valueAt(row, items.fieldByName(QStringLiteral("productid")).index()).toInt());
        if (!products.isEmpty()) {
            QStringList ids;
            for (int id : std::as_const(products))
                ids << QString::number(id);
            const pel::SqlRows rows = connection().select(
                QStringLiteral("SELECT DISTINCT productid FROM component WHERE productid IN (%1)").arg(ids.join(QLatin1Char(','))));
            for (const pel::SqlRow &r : rows)
                withComponents.insert(r[0].toInt());
        }
    }
    ProductList list(WithPrices, NoMerge, true);
    items.disableControls();
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &quantity = items.fieldByName(QStringLiteral("quantity"));
    const pel::Field &name = items.fieldByName(QStringLiteral("productname"));
    // The price field is looked up only when prices are wanted, so PriceField may be left empty
    // otherwise.
    const pel::Field *price = WithPrices ? &items.fieldByName(PriceField) : nullptr;
    for (items.first(); !items.eof(); items.next()) {
        if (!withComponents.contains(product.asInteger()))
            continue;
        list.Add({product.asInteger(), quantity.asFloat(), price ? price->asFloat() : 0.0, name.asString()});
    }
    items.first();
    items.enableControls();
    ProductIDs = list.ProductIDs;
    Quantities = list.Quantities;
    Prices = list.Prices;
    Names = list.Names;
}

// Created on first use and kept afterwards. It refers back to this module, so it must not outlive
// it.
TDocumentItems &TInvoiceDM::Items()
{
    if (!m_items)
        m_items = std::make_unique<TDocumentItems>(*this);
    return *m_items;
}

// Closes the gap a deleted item leaves. With positions 1, 2, 3, 4 and the second deleted,
// DeletedSort is 2, so 3 becomes 2 and 4 becomes 3, while 1 stays.
void TInvoiceDM::RecalcDocItemSortNum(int DeletedSort)
{
    // Item work already in progress has the flag up, and renumbering in the middle of it would
    // move the cursor under that work.
    if (ItemsBusy)
        return;
    FlagScope busy(ItemsBusy);
    pel::DataSet &items = *DocumentItemZQ;
    // Taken before the walk so that the user returns to the same row.
    const pel::Bookmark current = items.bookmark();
    items.disableControls();
    try {
        pel::Field &sort = items.fieldByName(QStringLiteral("sort"));
        for (items.first(); !items.eof(); items.next()) {
            if (sort.asInteger() > DeletedSort) {
                items.edit();
                sort.setValue(sort.asInteger() - 1);
                // Each post passes through itemBeforePost, so a row that fails validation ends the
                // renumbering with an exception.
                items.post();
            }
        }
        // The bookmark is tested first, since the row it marks may no longer exist.
        if (items.bookmarkValid(current))
            items.gotoBookmark(current);
    } catch (...) {
        // The grid would stay frozen if the exception went on without this. The error itself is
        // passed to the caller.
        items.enableControls();
        throw;
    }
    items.enableControls();
}

// Looks at the link from both ends: first for a document that names this one, then at the one this
// document names itself. An empty link reads as 0 and counts as none. documentBeforeDelete uses
// the answer to refuse a delete.
bool TInvoiceDM::RelatedDocumentExist(int DocumentID)
{
    const QVariant other = connection().scalar(
        QStringLiteral("SELECT documentid FROM document WHERE relateddocumentid = :id LIMIT 1"), {{QStringLiteral("id"), DocumentID}});
    if (other.isValid())
        return other.toInt() > 0;
    return connection()
               .scalar(QStringLiteral("SELECT relateddocumentid FROM document WHERE documentid = :id"), {{QStringLiteral("id"), DocumentID}})
               .toInt()
           > 0;
}

// An advance is a type A document tied to this one through documentdoc, not through
// relateddocumentid, which is why RelatedDocumentExist does not find it. Only positive document
// ids count.
bool TInvoiceDM::LinkedAdvanceExist(int DocumentID)
{
    return connection()
        .scalar(QStringLiteral("SELECT 1 FROM document AS d INNER JOIN documentdoc AS dd ON d.documentid = dd.documentid"
                               " WHERE dd.relateddocumentid = :id AND d.documenttype = 'A' AND d.documentid > 0 LIMIT 1"),
                {{QStringLiteral("id"), DocumentID}})
        .isValid();
}

// ---------------------------------------------------------------------------------------------
// Print and display helpers

bool TInvoiceDM::specificCategoryInDocument(const QString &Key)
{
    TDBIniFile ini(&connection());
    // The category comes from the setting named by Key. A missing setting reads as 0 and turns the
    // test off, so the answer is false without asking for the items.
    const int category = ini.ReadInteger(kDocument, Key, 0);
    if (category <= 0)
        return false;
    // The question goes to the stored items, so changes still waiting in the item query are not
    // seen.
    return connection()
        .scalar(QStringLiteral("SELECT pc.categoryprid FROM documentitem AS di LEFT JOIN productcategorypr AS pc"
                               " ON di.productid = pc.productid WHERE di.documentid = :document AND pc.categoryprid = :category LIMIT 1"),
                {{QStringLiteral("document"), openDocumentID()}, {QStringLiteral("category"), category}})
        .isValid();
}

bool TInvoiceDM::SpecificCategoryInDocumentVAT()
{
    return specificCategoryInDocument(QStringLiteral("SpecificCategoryPrIDVAT"));
}

bool TInvoiceDM::SpecificCategoryInDocumentPrint()
{
    return specificCategoryInDocument(QStringLiteral("SpecificCategoryPrIDPrint"));
}

bool TInvoiceDM::SpecificWarehouseInDocumentPrint(int WarehouseID) const
{
    if (SpecificWarehouseIDPrint == QLatin1String("0"))
        return false;
    // Searching with the commas included keeps warehouse 2 from matching 12 in ",3,12,". It relies
    // on the form NormalizeWarehouseList gives the setting.
    return SpecificWarehouseIDPrint.contains(QLatin1Char(',') + QString::number(WarehouseID) + QLatin1Char(','));
}

bool TInvoiceDM::SpecificPartnerInDocumentPrint(int, QString &Description)
{
    Description.clear();
    // Without an open document, or with an empty partner field, the look-up is made for partner 0.
    const QVariant partner = DocumentZQ->isActive() && !DocumentZQ->isEmpty()
                                 ? DocumentZQ->fieldByName(QStringLiteral("partnerid")).value() : QVariant(0);
    const QString text = connection()
                             .scalar(QStringLiteral("SELECT documentdescription FROM partnerdetail WHERE partnerid = :id"),
                                     {{QStringLiteral("id"), partner.isNull() ? QVariant(0) : partner}})
                             .toString();
    // A single blank counts as no description, so it does not cause an empty line to be printed.
    if (text.isEmpty() || text == QLatin1String(" "))
        return false;
    Description = text;
    return true;
}

void TInvoiceDM::GetDocChargeDescription(int ChargeTypeID, QString &Name)
{
    Name = connection()
               .scalar(QStringLiteral("SELECT documentchargetypename FROM documentchargetype WHERE documentchargetypeid = :id"),
                       {{QStringLiteral("id"), ChargeTypeID}})
               .toString();
}

// The errand is asked before the vehicle, and the vehicle's employee is used only when no errand
// is set. With no document, or neither of the two, Driver keeps the caller's value.
void TInvoiceDM::GetDriverData(QString &Driver)
{
    if (!DocumentZQ->isActive() || DocumentZQ->isEmpty())
        return;
    const int errand = DocumentZQ->fieldByName(QStringLiteral("transporterrandid")).asInteger();
    const int vehicle = DocumentZQ->fieldByName(QStringLiteral("vehicleid")).asInteger();
    if (errand >= 1) {
        Driver = connection()
                     .scalar(QStringLiteral("SELECT CONCAT(e.firstname,' ',e.lastname) AS driver FROM transporterrand AS te"
                                            " LEFT JOIN employee AS e ON te.employeeid = e.employeeid WHERE transporterrandid = :id"),
                             {{QStringLiteral("id"), errand}})
                     .toString();
    } else if (vehicle > 0) {
        Driver = connection()
                     .scalar(QStringLiteral("SELECT employeename AS driver FROM vehicle WHERE vehicleid = :id"),
                             {{QStringLiteral("id"), vehicle}})
                     .toString();
    }
}

// Names are compared in lower case, because MySQL may return table names in a different case
// depending on the server's platform and settings.
bool TInvoiceDM::TableExists(const QString &TableName)
{
    const QString wanted = TableName.toLower();
    const QStringList tables = connection().select(QStringLiteral("SHOW TABLES")).stringColumn(0);
    for (const QString &t : tables)
        if (t.toLower() == wanted)
            return true;
    return false;
}

void TInvoiceDM::GetDefaultTax()
{
    if (!ZConnection())
        return;
    const pel::SqlRows rows = connection().select(QStringLiteral("SELECT taxid, value FROM tax WHERE status = 'primary' LIMIT 1"));
    // Without a primary tax both the id and the rate are 0, and itemNewRecord then gives new items
    // those values.
    DefaultTaxID = rows.isEmpty() ? 0 : rows.value(0, 0).toInt();
    DefaultTaxValue = rows.isEmpty() ? 0 : rows.value(0, 1).toDouble();
}

// Folder is emptied first and filled only on success, so an empty result means that the user named
// no usable folder.
void TInvoiceDM::GetScannedDocumentFilePath(QString &Folder)
{
    Folder.clear();
    pel::IniFile local(m_localSettingsFile);
    const QString folder = local.readString(kDocument, QStringLiteral("ScanDocDir"), programFolder() + QStringLiteral("scanned"));
    if (QDir(folder).exists()) {
        Folder = folder;
        return;
    }
    // Yes creates the configured folder and leaves the setting alone. Any other answer leads to
    // the folder dialog, whose choice is saved for the next time.
    if (pel::MessageDlg(S(SCAN_DOC_DIR_WRN), pel::MessageKind::Warning, pel::YesNo) == pel::mrYes) {
        // A folder that cannot be made shows itself when the caller writes into it.
        QDir().mkpath(folder);
        Folder = folder;
        return;
    }
    const QString chosen = pel::GetExistingDirectory(S(SCAN_DOC_DIR_TITLE), folder);
    // A cancelled dialog, or a folder that does not exist, ends here before the setting is
    // touched.
    if (chosen.isEmpty() || !QDir(chosen).exists())
        return;
    local.writeString(kDocument, QStringLiteral("ScanDocDir"), chosen);
    Folder = chosen;
}

// Works like GetScannedDocumentFilePath, except that a missing folder is not offered for creation;
// the user goes straight to choosing one.
void TInvoiceDM::GetPOSFilePath(QString &Folder)
{
    Folder.clear();
    pel::IniFile local(m_localSettingsFile);
    const QString folder = local.readString(kDocument, QStringLiteral("POSDir"), programFolder() + QStringLiteral("pos"));
    if (QDir(folder).exists()) {
        Folder = folder;
        return;
    }
    const QString chosen = pel::GetExistingDirectory(S(POS_DIR_TITLE), folder);
    if (chosen.isEmpty() || !QDir(chosen).exists())
        return;
    local.writeString(kDocument, QStringLiteral("POSDir"), chosen);
    Folder = chosen;
}

QString TInvoiceDM::DocumentTypeText(const QString &DocType, int ChargeTypeID)
{
    // Only type Z with a charge type above 1 is named by its charge. Charge type 0 or 1 gives the
    // general description of the type.
    if (DocType == QLatin1String("Z") && ChargeTypeID > 1) {
        // This runs for each cell drawn, so the names are read once and kept until
        // OpenDocumentData clears them. The flag is separate from the list, so an empty table is
        // not queried again and again.
        if (!m_chargeNamesRead) {
            const pel::SqlRows rows = connection().select(
                QStringLiteral("SELECT documentchargetypeid, documentchargetypename FROM documentchargetype"));
            for (const pel::SqlRow &r : rows)
                m_chargeNames.insert(r[0].toInt(), r[1].toString());
            m_chargeNamesRead = true;
        }
        // An id that is not in the table gives an empty text.
        return m_chargeNames.value(ChargeTypeID);
    }
    return GetDocDescription(DocType);
}

// Only "p" means registered; an empty or unknown status shows as not registered.
QString TInvoiceDM::StatusText(const QString &Status)
{
    return Status == QLatin1String("p") ? S(DOC_REG_STATUS_CAPTION) : S(DOC_NOT_REG_STATUS_CAPTION);
}

QString TInvoiceDM::YesNoText(const QVariant &Value)
{
    return readsAsTrue(Value) ? S(YES_CAP) : S(NO_CAP);
}

// The way back from YesNoText. It compares with the caption shown to the user, so both must take
// their text from the same resource; any other text becomes "n".
QString TInvoiceDM::YesNoValue(const QString &Text)
{
    return Text == S(YES_CAP) ? QStringLiteral("y") : QStringLiteral("n");
}

// Only "b" means before the amount, and anything else shows as after it. CurrencyPositionValue
// follows the same rule with "e" as its fallback, so a value survives the trip to the screen and
// back.
QString TInvoiceDM::CurrencyPositionText(const QString &Position)
{
    return Position == QLatin1String("b") ? S(CURR_POS_BEGIN) : S(CURR_POS_END);
}

QString TInvoiceDM::CurrencyPositionValue(const QString &Text)
{
    return Text == S(CURR_POS_BEGIN) ? QStringLiteral("b") : QStringLiteral("e");
}

} // namespace document
