// The document data module's prices, stock values and look-ups: each operation hands the work to
// TStockValuation, TPriceLookups or TDocumentLookups and keeps the questions, the messages and
// the calls to the other modules.

#include <QAction>

#include "core/BetterRoundUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "plugin/CurrencyIntf.h"
#include "plugin/FinancialIntf.h"
#include "plugin/IConsole.h"
#include "plugin/PartnerIntf.h"
#include "plugin/ProductIntf.h"

#include "CurrencyRateQuestion.h"
#include "CurrencyService.h"
#include "DocumentLookups.h"
#include "InvoiceDMUnit.h"
#include "PriceLookups.h"
#include "PriceResourceStrings.h"
#include "StockValuation.h"

namespace document {

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Takes the first ten characters, in the form yyyy-MM-dd, so a time behind the date is dropped.
// Text in another form gives an invalid QDate, not an error.
QDate isoDate(const QString &Date)
{
    return QDate::fromString(Date.left(10), Qt::ISODate);
}

// Only tells the user that the module is absent. It does not throw, so the caller goes on and must
// choose its own result.
void noModule(const char *Name)
{
    pel::MessageDlg(pel::Format(S(CMN_NO_MODULE), {S(Name)}), pel::MessageKind::Error, pel::Ok);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Prices and price methods

QChar TInvoiceDM::GetProductType(int ProductID)
{
    // The look-up object is built for this one call around the current connection, as in the
    // methods below, so nothing it holds is carried from one call to the next.
    return TPriceLookups(connection()).GetProductType(ProductID);
}

QChar TInvoiceDM::GetPriceMethod(QChar ProductType)
{
    return TPriceLookups(connection()).GetPriceMethod(ProductType);
}

double TInvoiceDM::RoundIfNotRetail(QChar PriceType, double Value, int Digits)
{
    return document::RoundIfNotRetail(PriceType, Value, Digits);
}

double TInvoiceDM::GetProductPrice(int ProductID, bool Supply, bool Plan)
{
    return TPriceLookups(connection()).GetProductPrice(ProductID, Supply, Plan);
}

// Unlike the overload with Supply and Plan, which reads through TPriceLookups, this one asks the
// product module. Without that module it returns 0 and shows no message, so a caller cannot tell
// this from a price of 0.
double TInvoiceDM::GetProductPrice(int ProductID, int WarehouseID)
{
    pel::IntfPtr<IProduct> product;
    if (!m_console || !m_console->FindModule(product) || !product)
        return 0;
    return product->GetProductPrice(ProductID, WarehouseID);
}

// An empty string stands for a missing product module here, again without a message.
QString TInvoiceDM::GetProductCurrency(int ProductID)
{
    pel::IntfPtr<IProduct> product;
    if (!m_console || !m_console->FindModule(product) || !product)
        return {};
    return product->GetProductCurrency(ProductID);
}

void TInvoiceDM::GetWarehousePriceTypeAndCurrency(int WarehouseID, QChar &PriceType, QString &Currency)
{
    TPriceLookups(connection()).GetWarehousePriceTypeAndCurrency(WarehouseID, PriceType, Currency);
}

void TInvoiceDM::GetWarehouseMethodTypeAndAutoPriceChange(int WarehouseID, QChar &MethodType, bool &AutoPriceChange,
                                                          bool &OnlyFreeAmount)
{
    TPriceLookups(connection()).GetWarehouseMethodTypeAndAutoPriceChange(WarehouseID, MethodType, AutoPriceChange,
                                                                         OnlyFreeAmount);
}

// Works in two stages: first it makes sure that the document has an exchange list, asking until
// one is chosen, then it gets the rate from that list. It can therefore open dialogs and change
// the document, and it leaves by EAbort when the user cancels the question.
double TInvoiceDM::documentRate(const QString &FromCurrency, const QString &ToCurrency)
{
    // The currency forms answer through the hooks, or else through the module's ICurrency.
    const auto currency = [this] {
        // Looked up at the moment it is needed, so with both hooks set the currency module is not
        // required. The result may be null, which the callers below test.
        pel::IntfPtr<ICurrency> service;
        if (m_console)
            m_console->FindModule(service);
        return service;
    };
    // A reference to the field, not a copy of its value, so the loop condition sees the list that
    // setValue stores further down.
    pel::Field &list = DocumentZQ->fieldByName(QStringLiteral("exchangelistid"));
    while (list.isNull() || list.asInteger() == 0) {
        // Cancel is the way out of a question that would otherwise repeat until answered.
        if (pel::MessageDlg(S(INV_NO_EXCH_LIST), pel::MessageKind::Warning, pel::OkCancel) != pel::mrOk)
            throw EAbort();
        int picked = 0;
        bool chosen = false;
        // The hook has priority over the module. With neither of them the loop could not end by an
        // answer, so it stops with an error that names the form.
        if (PickExchangeList) {
            chosen = PickExchangeList(picked);
        } else if (const pel::IntfPtr<ICurrency> service = currency()) {
            chosen = service->GetExchangeList(picked);
        } else {
            throw pel::Error(pel::Format(S(INV_FORM_NOT_AVAILABLE), {S(INV_EXCH_LISTS_FORM)}));
        }
        // A closed picker or an id of 0 stores nothing, and the loop then shows the question
        // again.
        if (chosen && picked > 0) {
            // A field can be written only in an editing state. A document already being edited or
            // inserted is left in that state, and the change is not posted here.
            if (DocumentZQ->state() == pel::DataSetState::Browse)
                DocumentZQ->edit();
            list.setValue(picked);
        }
    }
    TCurrencyService service(connection());
    const int listID = list.asInteger();
    // The last argument is the way to open the rates for this list, for when the rate has to be
    // entered. It works with the same listID as the look-up, so the form and the search cannot
    // drift to different lists.
    return RequireExchangeRate(service, listID, FromCurrency, ToCurrency, [this, listID, &currency] {
        // Set before a form opens, so that the list is already known to code that the form runs.
        CurrentExchangeListID = listID;
        if (EditExchangeRates) {
            EditExchangeRates(listID);
        } else if (const pel::IntfPtr<ICurrency> rates = currency()) {
            rates->ShowCurrencyExchangeRates(listID);
        } else {
            throw pel::Error(pel::Format(S(INV_FORM_NOT_AVAILABLE), {S(INV_EXCH_RATES_FORM)}));
        }
    });
}

double TInvoiceDM::GetDocumentCurrPrice(double Price, const QString &FromCurrency, const QString &ToCurrency, bool Round)
{
    // Equal currencies need no rate, so this path asks no question even when the document has no
    // exchange list.
    if (FromCurrency == ToCurrency)
        return Round ? BetterRoundTo(Price, -2) : Price;
    // Rounding comes after the multiplication, to two decimals: 19.99 at a rate of 1.1 is 21.989
    // and becomes 21.99. Without Round the full value is returned for further calculation.
    const double value = Price * documentRate(FromCurrency, ToCurrency);
    return Round ? BetterRoundTo(value, -2) : value;
}

double TInvoiceDM::CalculatePrice(int ProductID, int WarehouseID, const QString &Date)
{
    return TStockValuation(connection()).CalculatePrice(ProductID, WarehouseID, isoDate(Date));
}

void TInvoiceDM::FreeDocFinItems()
{
    TStockValuation(connection()).FreeDocFinItems(openDocumentID());
}

void TInvoiceDM::CreateDocFinItems()
{
    // Collects what the valuation needs in three parts, header, items and settings, and then hands
    // them over as plain data, so TStockValuation does not touch the datasets.
    pel::DataSet &d = *DocumentZQ;
    ValuationHeader header;
    header.DocumentID = openDocumentID();
    header.DocumentType = d.fieldByName(QStringLiteral("documenttype")).asString();
    header.WarehouseID = d.fieldByName(QStringLiteral("warehouseid")).asInteger();
    header.InWarehouseID = d.fieldByName(QStringLiteral("inwarehouseid")).asInteger();
    header.DocumentDate = d.fieldByName(QStringLiteral("documentdate")).value().toDate();
    header.DocumentCurrency = d.fieldByName(QStringLiteral("documentcurrency")).asString();

    QList<ValuationItem> items;
    {
        // The inner block matters: its end restores the item dataset before the currency warning
        // or a rate question can appear, so no dialog opens over disabled controls.
        pel::DataSet &it = *DocumentItemZQ;
        it.disableControls();
        // Restores on an exception too. The members run in this order so that the controls, once
        // enabled, find the cursor already on the first item.
        struct Restore
        {
            pel::DataSet &ds;
            ~Restore()
            {
                ds.first();
                ds.enableControls();
            }
        } restore{it};
        items.reserve(it.recordCount());
        // The fields are looked up once: a name search per item and column was most of a long
        // document's valuation.
        const pel::Field &product = it.fieldByName(QStringLiteral("productid"));
        // A field reference stays the same while the cursor moves and gives the value of the
        // current row, so it can be fetched ahead of the loop.
        const pel::Field &quantity = it.fieldByName(QStringLiteral("quantity"));
        const pel::Field &price = it.fieldByName(QStringLiteral("price"));
        const pel::Field &price2 = it.fieldByName(QStringLiteral("price2"));
        const pel::Field &value = it.fieldByName(QStringLiteral("itemvalue"));
        const pel::Field &cost = it.fieldByName(QStringLiteral("cost"));
        for (it.first(); !it.eof(); it.next()) {
            // A line without a product (a text line) moves no goods.
            if (product.asInteger() < 1)
                continue;
            ValuationItem item;
            item.ProductID = product.asInteger();
            item.Quantity = quantity.asFloat();
            item.Price = price.asFloat();
            item.Price2 = price2.asFloat();
            item.ItemValue = value.asFloat();
            item.Cost = cost.asFloat();
            items.append(item);
        }
    }

    TStockValuation::Settings settings;
    QString format;
    // A missing default currency is reported but does not stop the work: the valuation goes on
    // with an empty currency code.
    if (!TCurrencyService(connection()).DefaultCurrency(settings.DefaultCurrency, format)) {
        settings.DefaultCurrency.clear();
        pel::MessageDlg(S(CURR_DEFAULT_ERR), pel::MessageKind::Warning, pel::Ok);
    }
    settings.StockCardsForRetail = StockCardsForRetail;
    // The rate is passed as a function because finding it may ask the user, so the question
    // appears only if the valuation calls for a rate. It refers to header and settings, locals of
    // this method, and so must not be kept beyond the CreateDocFinItems call.
    settings.Rate = [this, &header, &settings] { return documentRate(header.DocumentCurrency, settings.DefaultCurrency); };
    TStockValuation(connection()).CreateDocFinItems(header, items, settings);
}

double TInvoiceDM::GetProductAmount(int ProductID, int WarehouseID)
{
    return TPriceLookups(connection()).GetProductAmount(ProductID, WarehouseID);
}

double TInvoiceDM::GetProductFreeAmount(int ProductID, int WarehouseID, bool WholeAmount)
{
    return TPriceLookups(connection()).GetProductFreeAmount(ProductID, WarehouseID, WholeAmount);
}

double TInvoiceDM::GetProductAmountOnDate(int ProductID, int WarehouseID, const QString &Date)
{
    // The text date is converted here, as in GetProductPriceOnDate and CalculatePrice, so an
    // unreadable one reaches the look-up as an invalid QDate.
    return TPriceLookups(connection()).GetProductAmountOnDate(ProductID, WarehouseID, isoDate(Date));
}

void TInvoiceDM::GetProductPriceOnDate(int ProductID, int WarehouseID, const QString &Date, double &Price, double &Tax)
{
    TPriceLookups(connection()).GetProductPriceOnDate(ProductID, WarehouseID, isoDate(Date), Price, Tax);
}

double TInvoiceDM::GetPartnerLastPrice(int ProductID, int PartnerID)
{
    return TPriceLookups(connection()).GetPartnerLastPrice(ProductID, PartnerID);
}

// ---------------------------------------------------------------------------------------------
// Ids for imported documents

int TInvoiceDM::GetProductIDByBarcodeCode(const QString &Code, const QString &Barcode)
{
    return TDocumentLookups(connection()).GetProductIDByBarcodeCode(Code, Barcode);
}

int TInvoiceDM::GetProductIDByBarcodePattern(const QString &Code, const QString &Barcode)
{
    return TDocumentLookups(connection()).GetProductIDByBarcodePattern(Code, Barcode);
}

int TInvoiceDM::GetPartnerID(const QString &Code, QAction *AddAction)
{
    // The look-up answers -1 when no partner has the code, and this method keeps the same value
    // for its own failure.
    const int id = TDocumentLookups(connection()).GetPartnerIDByCode(Code);
    if (id != -1)
        return id;
    pel::MessageDlg(pel::Format(S(INV_PARTNER_NOT_FOUND), {Code}), pel::MessageKind::Warning, pel::Ok);
    if (!AddAction)
        return -1;
    // The new partner is not searched for by code again. The method reads the document's partnerid
    // after the action has run, so the action has to finish its work before trigger returns and
    // leave the partner in the document. An empty field gives -1.
    AddAction->trigger();
    const pel::Field &partner = DocumentZQ->fieldByName(QStringLiteral("partnerid"));
    return partner.isNull() ? -1 : partner.asInteger();
}

bool TInvoiceDM::GetPartnerAddressID(int PartnerID, const QString &Address, const QString &Zip, const QString &City,
                                     int &AddressID)
{
    // False means that there was no address text to work with, and AddressID is then left as it
    // was. The other paths set AddressID and return true.
    if (Address.isEmpty())
        return false;
    TDocumentLookups lookups(connection());
    // Only the document's own partner's addresses count: the same text at another partner is
    // another place of delivery.
    const int found = lookups.FindPartnerAddress(PartnerID, Address);
    if (found != -1) {
        AddressID = found;
        return true;
    }
    // An unknown address is stored first and shown to the user afterwards, with the partner opened
    // for checking. The id is therefore valid even if the partner module is missing: that costs an
    // error message, but the result stays true.
    AddressID = lookups.AddPartnerAddress(PartnerID, Address, Zip, City);
    pel::MessageDlg(pel::Format(S(INV_PARTNER_ADDRESS_ADDED), {Address, Zip, City}), pel::MessageKind::Information, pel::Ok);
    pel::IntfPtr<IPartner> partner;
    if (m_console && m_console->FindModule(partner) && partner)
        partner->OpenPartner(PartnerID);
    else
        noModule(CMN_MOD_PARTNER_NAME);
    return true;
}

bool TInvoiceDM::GetProductDesc(int ProductID, int WarehouseID, TProductDesc &Desc)
{
    // Without the product module the answer is false and Desc is not touched.
    pel::IntfPtr<IProduct> product;
    if (!m_console || !m_console->FindModule(product) || !product)
        return false;
    return product->GetProduct(ProductID, WarehouseID, Desc);
}

bool TInvoiceDM::GetTaxID(double Value, int &TaxID)
{
    return TDocumentLookups(connection()).GetTaxID(Value, TaxID);
}

// ---------------------------------------------------------------------------------------------
// Product and warehouse look-ups

int TInvoiceDM::GetProductIDByName(const QString &Name)
{
    return TDocumentLookups(connection()).GetProductIDByName(Name);
}

int TInvoiceDM::GetProductIDByCode(const QString &Code)
{
    return TDocumentLookups(connection()).GetProductIDByCode(Code);
}

double TInvoiceDM::GetProductStockValue(int ProductID, int DocumentID, int WarehouseID)
{
    return TDocumentLookups(connection()).GetProductStockValue(ProductID, DocumentID, WarehouseID);
}

double TInvoiceDM::GetProductStockPrice(int ProductID, int WarehouseID, const QString &Date)
{
    // Date goes on as text here, while the other methods that take a text date convert it with
    // isoDate first.
    return TDocumentLookups(connection()).GetProductStockPrice(ProductID, WarehouseID, Date);
}

double TInvoiceDM::GetProductExcise(int ProductID)
{
    return TDocumentLookups(connection()).GetProductExcise(ProductID);
}

double TInvoiceDM::GetProductGrossMass(int ProductID)
{
    return TDocumentLookups(connection()).GetProductGrossMass(ProductID);
}

QString TInvoiceDM::GetProductNameAndAmounts(int ProductID, int WarehouseID)
{
    return TDocumentLookups(connection()).GetProductNameAndAmounts(ProductID, WarehouseID);
}

QString TInvoiceDM::GetProductWarehousePlace(int ProductID, int WarehouseID)
{
    return TDocumentLookups(connection()).GetProductWarehousePlace(ProductID, WarehouseID);
}

bool TInvoiceDM::GetWarehouseInternalSupplyPrice(int WarehouseID)
{
    return TDocumentLookups(connection()).GetWarehouseInternalSupplyPrice(WarehouseID);
}

void TInvoiceDM::GetWarehouseAddress(int WarehouseID, QString &Name, QString &Address, QString &Zip, QString &City)
{
    // The four outputs are overwritten whatever the look-up finds, so a caller cannot rely on
    // earlier values surviving.
    const WarehouseAddress a = TDocumentLookups(connection()).GetWarehouseAddress(WarehouseID);
    Name = a.Name;
    Address = a.Address;
    Zip = a.Zip;
    City = a.City;
}

double TInvoiceDM::GetCoefFromFinancial(const QString &Account1, const QString &Account2, int Kind1, int Kind2,
                                        const QDate &Date)
{
    // Divides the turnover of Account2 by the balance of Account1. A balance of 2000 and a
    // turnover of 500 give 0.25. The result is also 0 when the financial module is missing, but
    // that case shows an error.
    pel::IntfPtr<IFinancial> financial;
    if (!m_console || !m_console->FindModule(financial) || !financial) {
        noModule(CMN_MOD_FINANCIAL_NAME);
        return 0;
    }
    const double a = financial->GetAccountBalance(Account1, Kind1, Date);
    const double b = financial->GetAccountTurnover(Account2, Kind2, Date);
    // A zero balance gives 0 instead of a division by zero.
    return a == 0 ? 0 : b / a;
}

void TInvoiceDM::LoadAdditionalProductData(QString &ForeignName, QString &ManufacturerName, int ProductID)
{
    TDocumentLookups(connection()).LoadAdditionalProductData(ForeignName, ManufacturerName, ProductID);
}

bool TInvoiceDM::LoadAdditionalProductDetailsDeclarationData(QString &OriginalCountry, QString &ExportCountry,
                                                             QString &ImportCountry, QString &Warranty, QString &Model,
                                                             QString &TariffNumber, int ProductID)
{
    // One load fills the whole record, which is then spread over the separate arguments; each of
    // them is replaced.
    const ProductDeclarationData d = TDocumentLookups(connection()).LoadDeclarationData(ProductID);
    OriginalCountry = d.OriginalCountry;
    ExportCountry = d.ExportCountry;
    ImportCountry = d.ImportCountry;
    Warranty = d.Warranty;
    Model = d.Model;
    TariffNumber = d.TariffNumber;
    return true;
}

void TInvoiceDM::LoadAdditionalProductDetailsTariffData(double &CommercialPackage, double &Mass, double &MassGross,
                                                        QString &TariffNumber, int ProductID)
{
    const ProductTariffData d = TDocumentLookups(connection()).LoadTariffData(ProductID);
    CommercialPackage = d.CommercialPackage;
    Mass = d.Mass;
    MassGross = d.MassGross;
    TariffNumber = d.TariffNumber;
}

void TInvoiceDM::LoadAdditionalProductDetailsData(double &Mass, double &CommercialPackage, int &ValuteDays,
                                                  bool &SpecialPrice, QString &Model, QString &Description, int ProductID)
{
    // Mass and CommercialPackage stand in the opposite order in the tariff method's signature.
    // Both are double, so arguments mixed up between the two would compile without a warning.
    const ProductDetailsData d = TDocumentLookups(connection()).LoadDetailsData(ProductID);
    Mass = d.Mass;
    CommercialPackage = d.CommercialPackage;
    ValuteDays = d.ValuteDays;
    SpecialPrice = d.SpecialPrice;
    Model = d.Model;
    Description = d.Description;
}

void TInvoiceDM::SaveAdditionalProductDetailData(const QString &OriginalCountry, const QString &ExportCountry,
                                                 const QString &ImportCountry, const QString &Warranty, int ProductID)
{
    // Stores four of the six values that the declaration load returns; Model and TariffNumber are
    // not passed on, so a change to them does not reach the database this way.
    TDocumentLookups(connection()).SaveDeclarationData(OriginalCountry, ExportCountry, ImportCountry, Warranty, ProductID);
}

} // namespace document
