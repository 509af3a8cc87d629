#pragma once
// The document module's data module: the datasets of the open document (header, items, costs,
// item attributes, retail payment split), currencies and exchange lists, the in-memory tables
// the prints fill, the module's options, the field rules per document type, numbering and the
// small services the document forms and prints call. The work sits in the widget-free classes
// beside it (numbering, product lists, publisher); this class is their front.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

#include "DocNumbering.h"
#include "DocumentPublisher.h"
#include "DocumentValidations.h"
#include "StockPosting.h"

class IConsole;
class QAction;
struct TProductDesc;
struct TVATDesc;

namespace document {

class TDocumentItems;

class TInvoiceDM : public TCustomDM
{
    Q_OBJECT
public:
    // Connection: the module's connection (ISecurity.GetConnection, lent); the options and the
    // default tax are read at once. LocalSettingsFile: the settings file beside the program
    // (torvane.ini by default).
    explicit TInvoiceDM(pel::Connection &Connection, const QString &LocalSettingsFile = {}, QObject *parent = nullptr);
    // Without a connection yet: the module's viewer binds the security module's connection
    // (SetZConnection) on first use and then reads the options.
    explicit TInvoiceDM(const QString &LocalSettingsFile = {}, QObject *parent = nullptr);
    ~TInvoiceDM() override;

    void CreateFieldValidations() override;

    // The console the publisher asks for the security module and the look-ups ask for the
    // product, partner and finance modules (lent; null: no console).
    void SetConsole(IConsole *Console);
    IConsole *Console() const { return m_console; }
    TDocumentPublisher &Publisher() { return m_publisher; }

    // --- datasets ------------------------------------------------------------------------
    pel::Query *DocumentZQ = nullptr;
    pel::Query *DocumentItemZQ = nullptr;
    pel::Query *DocumentItemAttributeZQ = nullptr;
    pel::Query *ProductAttributeDocumentItemZQ = nullptr;
    pel::Query *DocumentCostZQ = nullptr;
    pel::Query *DocumentRetailPaymentZQ = nullptr;
    pel::Query *CurrencyZQ = nullptr;
    pel::Query *ExchangeListZQ = nullptr;
    pel::Query *CurrencyExchangeZQ = nullptr;
    pel::Query *RealizationZQ = nullptr;
    pel::Query *WarrantyDocumentItemZQ = nullptr;
    pel::Query *ExpenseZQ = nullptr;
    pel::Query *IncomeZQ = nullptr;
    pel::Query *DeliveryTypeZQ = nullptr;
    pel::Query *DocumentChargeTypeZQ = nullptr;
    pel::Query *WaybillInvoicesZQ = nullptr;
    pel::Query *WaybillVehiclesZQ = nullptr;

    pel::MemTable *VATCDS = nullptr;
    pel::MemTable *KasaSkontoCDS = nullptr;
    pel::MemTable *PrintWithPricesDocumentItemCDS = nullptr;
    pel::MemTable *PrintInternalTransferDocumentItemCDS = nullptr;
    pel::MemTable *PrintInventoryDocumentItemCDS = nullptr;
    pel::MemTable *PrintTariffNumbersDocumentItemCDS = nullptr;
    pel::MemTable *PrintPackagingDocumentItemCDS = nullptr;
    pel::MemTable *PriceLabelsDocumentItemCDS = nullptr;
    pel::MemTable *DeclarationsCDS = nullptr;
    pel::MemTable *DeclarationsDocumentItemCDS = nullptr;
    pel::MemTable *POSCDS = nullptr;
    pel::MemTable *PaymentErrandsCDS = nullptr;
    pel::MemTable *ExpenseIncomeCDS = nullptr;
    pel::MemTable *CRFCDS = nullptr;

    // Selects one document into the header and its items, costs, attributes and payment split.
    void OpenDocumentData(int DocumentID);

    // --- state ---------------------------------------------------------------------------
    QString DocNumFmt;
    int DefaultTaxID = 0;
    double DefaultTaxValue = 0;
    bool ItemsBusy = false;
    bool RegistrationRunning = false;
    bool SuggestionRunning = false;
    bool DocumentOpen = false;
    bool ConfirmItemDelete = true;
    // Raised while code rewrites item fields, so the items' change handlers stay out of it.
    bool ItemRecalculating = false;
    int CurrentExchangeListID = 0;

    // Options (LoadOptions).
    bool FiscalOptions = false;
    QString FLinkDir;
    bool FLinkSendPLU = false;
    bool FLinkNewReclamationFormat = false;
    bool StockCardsForRetail = false;
    bool OnlyLocalDefaultWarehouseDocs = false;
    QString SpecificWarehouseIDPrint = QStringLiteral("0");
    bool MaxCategoryRebateInReceipt = false;
    bool SearchByNameInDocument = false;
    QString DefWarehouseName;

    // Raises a flag for a scope and lowers it on the way out, also when an error leaves it.
    class FlagScope
    {
    public:
        explicit FlagScope(bool &Flag) : m_flag(Flag) { m_flag = true; }
        ~FlagScope() { m_flag = false; }
        FlagScope(const FlagScope &) = delete;
        FlagScope &operator=(const FlagScope &) = delete;

    private:
        bool &m_flag;
    };
    // A second document form may not open while one is: false with the error box when
    // DocumentOpen is raised.
    bool CanOpenDocument() const;

    // --- options and numbering ---------------------------------------------------------------
    // Reads the options (nothing while there is no connection).
    void LoadOptions();
    QString LocalSettingsFile() const { return m_localSettingsFile; }

    // The next number of a document (empty when the template has no counter token).
    QString GetDocNum(const QString &DocType, const QString &DocReturn, const QDate &Date, int WarehouseID,
                      int InWarehouseID, int DocumentID);

    // --- validation sets ---------------------------------------------------------------------
    const TValidator &ValidatorOf(ValidationSet Set) const;

    // --- publisher and look-ups --------------------------------------------------------------
    void GetPublisher(int &UserID, QString &Name, bool Current);
    void SetDocumentPublisher(int &UserID, QString &Name);
    void GetWarehouseById(int ID, QString &Name);
    void GetWarehouseByName(const QString &Name, int &ID, QChar &PriceType, QString &Currency);
    QString GetDocPrintName(const QString &DocType);
    void SetDocPrintName(const QString &DocType, const QString &Name);

    // Field-change handlers of the forms' recalculations.
    static void FieldCalcClear(pel::DataSet &DataSet);
    static void FieldCalcAssign(const std::function<void(pel::Field &)> &Handler, std::initializer_list<pel::Field *> Fields);

    // --- product lists of the open document ----------------------------------------------------
    void GetDocumentProductsQuantitiesPrices(QList<int> &ProductIDs, QList<double> &Quantities, QList<double> &Prices,
                                             QStringList &Names, bool WithPrices, bool PriceFromValue, bool NoMerge);
    void GetDocumentProductsRawsQuantitiesPrices(QList<int> &ProductIDs, QList<double> &Quantities, QStringList &Names,
                                                 bool NoMerge);
    void GetDocumentProductsProductsQuantitiesPrices(QList<int> &ProductIDs, QList<double> &Quantities,
                                                     QList<double> &Prices, QStringList &Names,
                                                     const QString &PriceField, bool WithPrices, bool NoMerge);

    // Where registration and the automatic documents move stock (inside their transaction).
    TStockPosting StockPosting() { return TStockPosting(connection()); }

    // Lowers by one the position of every item after DeletedSort (nothing while ItemsBusy).
    void RecalcDocItemSortNum(int DeletedSort);
    // Item entry and order on DocumentItemZQ (DocumentItems.h); one per data module, so what it
    // read ahead for an add-all run serves every item of the run.
    TDocumentItems &Items();

    // --- links checked before a delete --------------------------------------------------------
    // Another document names this one as related, or this one names another.
    bool RelatedDocumentExist(int DocumentID);
    // At least one advance invoice (A) is linked to the document.
    bool LinkedAdvanceExist(int DocumentID);

    // --- prices, price methods and stock valuation (InvoiceDMPrices.cpp) ----------------------
    QChar GetProductType(int ProductID);
    QChar GetPriceMethod(QChar ProductType);
    static double RoundIfNotRetail(QChar PriceType, double Value, int Digits);
    double GetProductPrice(int ProductID, bool Supply, bool Plan);
    // Through the product module; 0 without it.
    double GetProductPrice(int ProductID, int WarehouseID);
    QString GetProductCurrency(int ProductID);
    void GetWarehousePriceTypeAndCurrency(int WarehouseID, QChar &PriceType, QString &Currency);
    void GetWarehouseMethodTypeAndAutoPriceChange(int WarehouseID, QChar &MethodType, bool &AutoPriceChange,
                                                  bool &OnlyFreeAmount);
    // Price in ToCurrency through the open document's exchange list; asks for the list and the
    // rate while they are missing (Cancel ends the operation with EAbort).
    double GetDocumentCurrPrice(double Price, const QString &FromCurrency, const QString &ToCurrency, bool Round);
    // The average stock price on a date ('YYYY-MM-DD').
    double CalculatePrice(int ProductID, int WarehouseID, const QString &Date);
    // The stock-value rows of the open document, replaced as one piece of work.
    void CreateDocFinItems();
    void FreeDocFinItems();
    double GetProductAmount(int ProductID, int WarehouseID);
    double GetProductFreeAmount(int ProductID, int WarehouseID, bool WholeAmount);
    double GetProductAmountOnDate(int ProductID, int WarehouseID, const QString &Date);
    void GetProductPriceOnDate(int ProductID, int WarehouseID, const QString &Date, double &Price, double &Tax);
    double GetPartnerLastPrice(int ProductID, int PartnerID);
    // The forms that supply a missing exchange list (the picker: true with the picked list's id)
    // and a missing rate (the list's rates, editable). Unset, the module's ICurrency is asked.
    std::function<bool(int &ExchangeListID)> PickExchangeList;
    std::function<void(int ExchangeListID)> EditExchangeRates;

    // --- ids for imported documents (InvoiceDMPrices.cpp) ---------------------------------------
    int GetProductIDByBarcodeCode(const QString &Code, const QString &Barcode);
    int GetProductIDByBarcodePattern(const QString &Code, const QString &Barcode);
    // An unknown code is reported; AddAction (the form's partner picker), when given, then sets
    // the document's partner, whose id is returned.
    int GetPartnerID(const QString &Code, QAction *AddAction);
    // The partner's delivery address with that text, added (and shown for checking) when the
    // partner has none; false only for an empty address.
    bool GetPartnerAddressID(int PartnerID, const QString &Address, const QString &Zip, const QString &City,
                             int &AddressID);
    bool GetProductDesc(int ProductID, int WarehouseID, TProductDesc &Desc);
    bool GetTaxID(double Value, int &TaxID);

    // --- product and warehouse look-ups (InvoiceDMPrices.cpp) -----------------------------------
    int GetProductIDByName(const QString &Name);
    int GetProductIDByCode(const QString &Code);
    double GetProductStockValue(int ProductID, int DocumentID, int WarehouseID);
    double GetProductStockPrice(int ProductID, int WarehouseID, const QString &Date);
    double GetProductExcise(int ProductID);
    double GetProductGrossMass(int ProductID);
    QString GetProductNameAndAmounts(int ProductID, int WarehouseID);
    QString GetProductWarehousePlace(int ProductID, int WarehouseID);
    bool GetWarehouseInternalSupplyPrice(int WarehouseID);
    void GetWarehouseAddress(int WarehouseID, QString &Name, QString &Address, QString &Zip, QString &City);
    double GetCoefFromFinancial(const QString &Account1, const QString &Account2, int Kind1, int Kind2, const QDate &Date);
    void LoadAdditionalProductData(QString &ForeignName, QString &ManufacturerName, int ProductID);
    bool LoadAdditionalProductDetailsDeclarationData(QString &OriginalCountry, QString &ExportCountry,
                                                     QString &ImportCountry, QString &Warranty, QString &Model,
                                                     QString &TariffNumber, int ProductID);
    void LoadAdditionalProductDetailsTariffData(double &CommercialPackage, double &Mass, double &MassGross,
                                                QString &TariffNumber, int ProductID);
    void LoadAdditionalProductDetailsData(double &Mass, double &CommercialPackage, int &ValuteDays, bool &SpecialPrice,
                                          QString &Model, QString &Description, int ProductID);
    void SaveAdditionalProductDetailData(const QString &OriginalCountry, const QString &ExportCountry,
                                         const QString &ImportCountry, const QString &Warranty, int ProductID);

    // --- exchange texts and payment orders (InvoiceDMExports.cpp) ------------------------------
    // The open document as the single-invoice exchange XML: one line, ready for windows-1250.
    // The seven texts are the issuing company's (CompanyInfo: Name, Code, Address, Zip, City,
    // Telephone, BankAccount).
    QString GetXMLInvoice(const QString &CompanyName, const QString &CompanyCode, const QString &CompanyAddress,
                          const QString &CompanyZip, const QString &CompanyCity, const QString &CompanyPhone,
                          const QString &CompanyAccount);
    // The rows of CRFCDS as the central invoice register's JSON list.
    QString GetJSONInvoices();
    // The open document's partner (all cleared when its row is gone; untouched without a partner).
    void GetPartnerData(QString &Name, QString &Address, QString &Zip, QString &City, QString &Code, QString &Number,
                        QString &EMail, QString &Phone, QString &Fax, QString &ContactPerson, QString &Description,
                        QString &DebtorCompanyNumber);
    // The open document's delivery address (all cleared when its row is gone; untouched without one).
    void GetPartnerAddressData(QString &Address, QString &Zip, QString &City);
    // The rows of PaymentErrandsCDS as a Halcom file in Dir; returns its name (none for an empty
    // Dir). Only Dir and NewFormat shape the file.
    QString EBankHalcomExport(const QString &Dir, const QString &CompanyName, const QString &CompanyAddress,
                              const QString &CompanyCity, const QString &CompanyBankAccount, const QString &Unused,
                              bool NewFormat);
    // The rows of PaymentErrandsCDS as SAGA files in Dir, one per row; returns their names.
    QStringList EBankSAGAExport(const QString &Dir, const QString &CompanyNumber, const QString &CompanyName,
                                const QString &CompanyAddress, const QString &CompanyCity,
                                const QString &CompanyBankAccount, const QString &Priority,
                                const QString &PriorityRTGS, const QString &Unused);
    static QString Convert1250To1252(const QString &Text);
    // The partner's account at the bank with that prefix (the last such), else its first account.
    QString GetPartnerBankAccount(int PartnerID, const QString &BankPrefix);
    // The clock the payment-order files are named and dated by (tests fix it).
    std::function<QDateTime()> CurrentTime;

    // --- print and display helpers ---------------------------------------------------------------
    bool SpecificCategoryInDocumentVAT();
    bool SpecificCategoryInDocumentPrint();
    bool SpecificWarehouseInDocumentPrint(int WarehouseID) const;
    bool SpecificPartnerInDocumentPrint(int Unused, QString &Description);
    void GetDocChargeDescription(int ChargeTypeID, QString &Name);
    void GetDriverData(QString &Driver);
    bool TableExists(const QString &TableName);
    void GetDefaultTax();
    void GetScannedDocumentFilePath(QString &Folder);
    void GetPOSFilePath(QString &Folder);

    // Display texts.
    QString DocumentTypeText(const QString &DocType, int ChargeTypeID);
    static QString StatusText(const QString &Status);
    static QString YesNoText(const QVariant &Value);
    static QString YesNoValue(const QString &Text);
    static QString CurrencyPositionText(const QString &Position);
    static QString CurrencyPositionValue(const QString &Text);

    // The warehouse id list as the option loader keeps it: ",3,12," (or "0" for none).
    static QString NormalizeWarehouseList(const QString &Value);

    // --- rights and the checks of the list's delete (InvoiceDMChecks.cpp) ---------------------
    // The user's right to Action ("add", "edit", "delete", "register", "unregister") on documents
    // of that type; a refusal or a missing security module is shown here and answers false.
    bool Can(const QString &DocType, const QString &Action);
    // The open document's stored status is not registered yet (else the warning, false).
    bool CheckDocumentStatus();
    // No financial order refers to the open document (else the warning, false).
    bool CheckFinancialPrecept();
    // The automatic price change made from the open document: its id, "N-<number>" and whether
    // it is registered.
    bool HasAutoNivChild(int &ID, QString &Text, bool &Registered);
    // For an open price change N: the document it was made from, with the same three values.
    bool HasAutoNivParent(int &ID, QString &Text, bool &Registered);

    // --- automatic documents, price changes and copies (AutoDocuments.cpp) -----------------------
    // Every builder returns the new document's id and its number in Number; -1 (nothing written)
    // without the product module; 0 (nothing written) when the user may not add that type (the
    // refusal has been shown). Header, items and side rows go in as one transaction: a failure
    // writes nothing and raises an error that says so (a declined question raises EAbort).
    int AutoInvoice(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate, const QString &Currency,
                    const QString &DocReturn, int WarehouseID, int ExchangeListID, int ReservationID, int PartnerID,
                    int PartnerAddressID, int VehicleID, int TransporterErrandID, double AmountLimit,
                    const QList<int> &ProductIDs, const QList<double> &Quantities, const QStringList &ProductNames,
                    QString &Number);
    int AutoReservation(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate,
                        const QString &Currency, const QString &DocReturn, int WarehouseID, int ExchangeListID,
                        int PartnerID, int PartnerAddressID, int VehicleID, int TransporterErrandID,
                        double AmountLimit, const QList<int> &ProductIDs, const QList<double> &Quantities,
                        const QStringList &ProductNames, QString &Number);
    int AutoOffer(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate, const QString &Currency,
                  const QString &DocReturn, int WarehouseID, int ExchangeListID, int PartnerID, int PartnerAddressID,
                  int VehicleID, int TransporterErrandID, const QList<int> &ProductIDs, const QList<double> &Quantities,
                  const QStringList &ProductNames, QString &Number);
    int AutoCashInvoice(int SourceDocumentID, const QDate &DocumentDate, const QDate &ValuteDate,
                        const QString &Currency, const QString &DocReturn, int WarehouseID, int ExchangeListID,
                        int PartnerID, int PartnerAddressID, int VehicleID, int TransporterErrandID,
                        const QList<int> &ProductIDs, const QList<double> &Quantities, const QStringList &ProductNames,
                        QString &Number);
    int AutoProductionIn(int SourceDocumentID, const QDate &DocumentDate, const QString &Currency,
                         const QString &Comment, int WarehouseID, int ExchangeListID, double AmountLimit,
                         const QList<int> &ProductIDs, const QList<double> &Quantities,
                         const QStringList &ProductNames, QString &Number);
    int AutoReceipt(const QDate &DocumentDate, const QString &Currency, const QString &DocReturn, int WarehouseID,
                    int ExchangeListID, const QList<int> &ProductIDs, const QList<double> &Quantities,
                    const QStringList &ProductNames, QString &Number);
    int AutoCommisionIn(const QDate &DocumentDate, const QString &Currency, const QString &DocReturn, int WarehouseID,
                        int ExchangeListID, const QList<int> &ProductIDs, const QList<double> &Quantities,
                        const QStringList &ProductNames, QString &Number);
    int AutoOrder(const QDate &DocumentDate, const QString &Currency, const QString &Comment, int WarehouseID,
                  int ExchangeListID, const QList<int> &ProductIDs, const QList<double> &Quantities,
                  const QStringList &ProductNames, QString &Number);
    int AutoRequestForProposal(const QDate &DocumentDate, const QString &Currency, const QString &Comment,
                               int WarehouseID, int ExchangeListID, const QList<int> &ProductIDs,
                               const QList<double> &Quantities, const QStringList &ProductNames, QString &Number);
    int AutoProductionOut(const QDate &DocumentDate, const QString &Currency, const QString &Comment, int WarehouseID,
                          int ExchangeListID, double AmountLimit, const QList<int> &ProductIDs,
                          const QList<double> &Quantities, const QStringList &ProductNames, QString &Number);
    // The low-stock warning: shown when the stock of a non-service product in the warehouse is at
    // or below AmountLimit.
    void CheckAmount(double AmountLimit, int ProductID, int WarehouseID, const QString &ProductName,
                     const QString &WarehouseName);

    // Appends the open document's products whose price (PriceField of the items, in Currency)
    // differs from their price in the warehouse of the header's WarehouseField.
    void AnalysePriceChanges(const QString &PriceField, const QString &WarehouseField, const QString &Currency,
                             QList<int> &ProductIDs, QList<double> &Prices, QList<double> &Quantities,
                             bool UseItemQuantity);
    // A price change N of the source document ParentID (linked through reservationid).
    int AutoPriceChange(int ParentID, const QDate &Date, const QString &PriceCurrency, const QString &Comment,
                        int WarehouseID, int ExchangeListID, const QList<int> &ProductIDs,
                        const QList<double> &NewPrices, const QList<double> &Quantities, QString &Number);
    // A price change without a source document.
    int CopyPriceChange(const QDate &Date, const QString &Currency, int WarehouseID, int ExchangeListID,
                        const QList<int> &ProductIDs, const QList<double> &NewPrices, const QList<double> &Quantities);
    // Copies the document with its items, costs and service-object links; Values ("column=value",
    // "NULL" for NULL) override header columns. With an exchange list the copy gets its own.
    // 0 when the copy is of another type the user may not add.
    int CopyDocument(int DocumentID, int ExchangeListID, QStringList &Values);
    // An internal transfer from WarehouseID to InWarehouseID (InPrices: the receiving prices, or
    // empty; a negative StockLimit switches the stock warning off).
    int AutoInternalTransfer(int SourceID, const QDate &Date, const QString &Currency, int WarehouseID,
                             int InWarehouseID, int ExchangeListID, double StockLimit, const QList<int> &ProductIDs,
                             const QList<double> &Quantities, const QList<double> &InPrices,
                             const QStringList &ProductNames, QString &Number);

    // One automatic document as it is written (the shared frame of every builder above).
    struct AutoItem
    {
        int ProductID = 0;
        double Quantity = 0, Price = 0, Price2 = 0, ItemValue = 0, Rebate = 0, Margin = 0, InTax = 0, TaxValue = 0,
               SpecialRebate = 0;
        QString MargineType = QStringLiteral("P"), RebateType = QStringLiteral("P");
        QVariant TaxID;
        QString ProductName;
    };
    struct AutoDocument
    {
        QString Type;
        QString DocReturn = QStringLiteral("n"); // for the numbering only
        QDate Date;
        int WarehouseID = 0;
        int InWarehouseID = 0;
        int ExchangeListID = 0;      // >= 1: the document gets a private copy of it
        int ServiceObjectsFrom = 0;  // >= 1: that document's service-object links are copied
        QList<QPair<QString, QVariant>> Columns; // the other header columns
        QList<AutoItem> Items;
    };
    // Writes it in one transaction (numbering counts kept) and returns the new id.
    int WriteAutoDocument(const AutoDocument &Document, QString &Number);

    // --- VAT records of the open document (InvoiceDMRegistrationChecks.cpp) ---------------------
    // The header part of a VAT descriptor from the open document.
    void GetVATDesc(TVATDesc &Desc);
    // The VAT module's record editor on the document's records, or on a new one (New).
    void OpenVATItem(TVATDesc &Desc, double Base, double Rate, double VAT, bool New);
    // One VAT record without a dialog, unless the document has one of that rate and amount.
    void CreateVATItem(int DocumentID, TVATDesc &Desc, double Base, double Rate, double VAT);
    bool HasVATItem(int DocumentID);
    // The open document's VAT records are deleted (on unregistering).
    void FreeVATItem();

    // --- checks before registering, and their corrections --------------------------------------
    // Items against the warehouse stock: on a date ("yyyy-mm-dd", the inventory's book stock in
    // price2) or now (empty: every non-zero quantity).
    bool CompareDocAndWareAmounts(const QString &Date);
    void CorrectDocToWareAmounts(const QString &Date);
    bool CompareDocAndWarePrices(QString &ProductName);
    bool CheckDocZeroPrices(QString &ProductName);
    bool CompareDocQuanAndSerNum(QString &ProductName);
    bool ProductHasSerialNumbers(int ProductID);
    int GetProdDocItemCount(int ProductID, int DocumentItemID);
    int GetObjDocItemCount(int DocumentID, int ProductID);
    // The open document's number is set and no other document of its series has it (else the
    // error box, false).
    bool ValidateDocumentNumber();
    // Every product of the open document is made active when any of them is not.
    void SetProductActive();

    // --- advances and related documents --------------------------------------------------------
    bool AdvanceExist(int DocumentID, double &AdvanceTotal, double &GeneralTotal, double &GeneralVAT,
                      double &OtherTotal, double &OtherVAT);
    QDate AdvancePayment(int DocumentID, const QDate &Default);

private:
    void init();
    void createDataSets();
    void createExportTables();
    void hookEvents();
    void validateBySet(ValidationSet Set, pel::DataSet &DataSet);
    void documentBeforePost(pel::DataSet &ds);
    void documentBeforeCancel(pel::DataSet &ds);
    void documentBeforeDelete(pel::DataSet &ds);
    void documentNewRecord(pel::DataSet &ds);
    void itemBeforePost(pel::DataSet &ds);
    void itemBeforeDelete(pel::DataSet &ds);
    void itemNewRecord(pel::DataSet &ds);
    void currencyBeforeDelete(pel::DataSet &ds);
    void exchangeBeforeDelete(pel::DataSet &ds);
    void expenseBeforeDelete(pel::DataSet &ds);
    void deleteExchangeList(int ExchangeListID);
    bool specificCategoryInDocument(const QString &Key);
    int openDocumentID() const;
    QString programFolder() const;

    double documentRate(const QString &FromCurrency, const QString &ToCurrency);

    QString m_localSettingsFile;
    TDocumentPublisher m_publisher;
    IConsole *m_console = nullptr;
    std::unique_ptr<TDocumentItems> m_items;
    std::unique_ptr<TValidator> m_validatorA, m_validatorB, m_validatorC, m_validatorD, m_validatorE;
    int m_deletedItemSort = -1;
    // Charge type names for the type column of the grids (read once per opened document, not per
    // painted row).
    QHash<int, QString> m_chargeNames;
    bool m_chargeNamesRead = false;
};

} // namespace document
