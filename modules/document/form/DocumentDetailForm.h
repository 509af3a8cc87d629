#pragma once
// "Dokument": the modal editor every document type edits its documents in. It works on the one
// open document of TInvoiceDM (header DocumentZQ, items DocumentItemZQ, attribute quantities
// DocumentItemAttributeZQ), owns the header panel, the item grid with its navigator and the status
// bar, saving with OK / Apply / Cancel and the close question, and the editable/registered switch.
// What differs per type is left to the virtual operations below, which every type form overrides
// (the ones marked "type" must be implemented).
//
// Bodies live in several units of this folder: this form and its header actions
// (DocumentDetailForm.cpp, DocumentHeader*.cpp), item entry and the form's other actions
// (DocumentDetailItems.cpp), file transport, imports and printing (DocumentDetailTransport.cpp).
//
// Life cycle: a type form is made through MakeDocumentForm<T> (constructor, then FormCreate, so
// that the virtual operations already dispatch to the type), shown with exec(), and deletes itself
// when it closes.

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "forms/CustomDetailUnit.h"
#include "platform/DataSet.h"

#include "core/DocumentRegistration.h"
#include "shell/DocumentForms.h"

class IConsole;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
struct TProductDesc;

namespace pel {
class DataGrid;
class Field;
class Query;
class StatusBar;
} // namespace pel

namespace document {

class TInvoiceDM;

// The options the form reads when it is made (database: section "Document" of the settings table;
// local: section "Document" of the settings file beside the program). All false unless noted.
struct TDocumentFormOptions
{
    // editing switches
    bool DocumentNumberChange = false, DocumentNumberNotChange = false, DocumentValuteDateChange = false,
         DocumentCommentChange = false;
    // partner choice
    bool AutoCalculateValuteDateOnChoosePartner = false, DefaultValuteDateCalculatedFromIssueDate = false;
    bool AutoItemSortByWarehousePlaceOnRegister = false;
    bool AttributeStock = false;
    bool PrintSerialNumbers = false;
    // registration
    bool ApplyDocProdName = false, KeepReservedAmount = false, InvoiceQuantityMultipleMinimalOrder = false,
         AutoFullPriceChange = false, FOnlyFreeAmount = false, FreeAmountOnDate = false,
         OnlyFreeAmountWithoutReservedAmount = false, MultipleReceiptItem = false;
    bool LocalMultipleReceiptItem = false; // local
    // item entry
    bool AutoAskQuantity = false, ExciseInInvoice = false, FillNoteWithWarehousePlace = false;
    bool AutoSearchProductName = false;
    bool RegisterInAdvance = false;
    QDate UnregisterClosedPeriod = QDate(2001, 1, 1);
    bool AdvanceWithoutPayment = false;
    double AmountLimit = -1;
    int NotRegisterValuteExceed = -1;
    bool ApplyDocPrices = true;
    // used by the type forms
    bool LastSupplyPriceInInvoice = false, WarehousePrice = false, ForceRecommendedPrice = false,
         ForceRecommendedRebate = false, AutoPriceChange = false, OnlyFreeAmountWithoutReservation = false,
         AutoApplyInPrices = false, NotChangeRecommendedPrice = false, ChangeWarehouseCopyDocument = false,
         NotCompareDocAndWarePrices = false, NotRegisterDifferentValute = false, NotRegisterCreditLimit = false,
         AutoPrintDefault = false, DocumentIssueDateChange = false, AutoPLURetailWarehouse = false,
         ChangeExchangeListCopyReservation = false, DocumentQuantityMultipleMinimalOrder = false,
         AutoIntPriceRetailWarehouse = false, AutoOneDecimalPriceRetailWarehouse = false,
         FreeReservedAmountWithInternalTransfer = false, AutoDefaults = false, PrintAllPackaging = false,
         PrintPackagingOnlyFromDoc = false, PrintSumPartnerPackaging = false, NotNetPriceInInvoice = false,
         SpecialRebateInInvoice = false, CalculateInputPrice = false, PrintReceivingFromUnregisterReceipt = false,
         UseChosenPartnerLastPrice = false, MultipleItem = false, InvoiceRoundToTwoDecimalDigits = false,
         InvoiceFourDecimalDigits = false;
    // local, used by the type forms
    bool LocalShowRecommendedPriceInReceipt = false, LocalAutoPrintDefault = false, LocalAutoDefaults = false,
         LocalMultipleItem = false, LocalOnlyQuantityInReceipt = false, LocalOnlyQuantityInOrder = false;
};

class TDocumentDetailForm : public TCustomDetailForm, public IDocumentDetailForm, public IRegistrationHost
{
    Q_OBJECT
public:
    // The header of dm.DocumentZQ is positioned on the document (or in insert state for a new one).
    // Builds the widgets only; FormCreate does the rest.
    explicit TDocumentDetailForm(TInvoiceDM &dm, QWidget *parent = nullptr);
    ~TDocumentDetailForm() override;

    // Creation: raises DocumentOpen, takes over the item dataset's handlers, reads the options,
    // sets a new document's defaults and opens the items. A type form's override calls this first.
    virtual void FormCreate();
    // A creation that failed: the data module is given back as it was and the form deleted.
    void AbandonCreation();

    // --- virtual operations, in this order (the type forms override them) --------------------
    // 0: merges or appends an item for a product the user adds.
    virtual void AddDocumentItem(const TProductDesc &Product, double Quantity);
    // 1 (type): the type's defaults of a new header (direction, docreturn, ...), before the number.
    virtual void InternalSetDefaultValues() = 0;
    // 2 (type): the type's prices of an item from the product.
    virtual void InternalChangeDocumentItem(const TProductDesc &Product) = 0;
    // 3 (type): the calculated figures of the items; the item dataset is open on its first row.
    virtual void InternalDocumentItemsOpen() = 0;
    // 4 (type): the type's item query into DocumentItemZQ (with the parameter iddocument).
    virtual void SetDocItemSQL() = 0;
    // 5 (type): the totals in the status bar.
    virtual void RepaintTotals() = 0;
    // 6: the item dataset's before-delete while the form is open; the base runs the data
    // module's own step (which may refuse by throwing).
    virtual void BeforeDeleteDocItem(pel::DataSet &DataSet);
    // 7 (type): enables or disables the type's own controls.
    virtual void InternalSetActivity(bool Editable) = 0;
    // 8 (type): the type's follow-up of a registration (inside its transaction).
    void InternalRegisterDocument(bool Unregister) override = 0;
    // 9: the type's preparation of a registration, after the header is saved, before stock moves.
    void InternalPreRegisterDocument(bool Unregister) override;
    // 10: the current item's quantity, posted.
    virtual void SetItemAmount(double Quantity);
    // 11: fills the current (appended or edited) item from a product.
    virtual void ChangeDocumentItem(const TProductDesc &Product);
    // 12: whether "Sa lagera magacina" adds a product with this quantity.
    virtual bool AddItemIfAmount(double Quantity);
    // 13, 14: after the warehouse or the in-warehouse was set or changed.
    virtual void InternalChangeWarehouse();
    virtual void InternalChangeInWarehouse();
    // 15: converts the item prices after the document's currency changed (Rate != 0).
    virtual void FixExchangedDocumentItems(double Rate);
    // 16: registers (or unregisters) the open document; false when it was refused or declined
    // (throws, with everything undone, when a write failed).
    bool RegisterDocument(bool Unregister, bool NoStockPosting) override;
    // 17: prints the document.
    virtual void PrintDocument();

    // --- operations the type forms and the other units use ---------------------------------
    void DocumentItemsOpen();
    void DocumentItemsAttributeOpen();
    void SetDefaultValues();
    void SetDefaultWarehouse();
    void SetWarehouseName();
    void WriteDocumentStatus();
    // The registered/editable switch; answers whether the document is editable.
    bool SetActivity();
    // Applies the cached item (attribute) changes; false when the stored document was registered
    // meanwhile (the warning shown, the changes kept).
    bool DocumentItemsApply();
    bool DocumentItemsAttributeApply();
    void RecalculateTotals();
    bool CheckNoDocumentItems() const;
    // The grid column showing that field, -1 when none.
    int FindDBGColumn(const QString &Field) const;
    double RoundIfNotRetail(int Digits, double Value) const;

    // Header actions.
    void InvoicePartnerExecute();
    void InvoiceCurrencyExecute();
    void InvoiceFreshNumberExecute();
    void InvoiceDocDateExecute();
    void InvoiceValDateExecute();
    void InvoiceIssDateExecute();
    void DocumentWarehouseExecute();
    void ChangeWarehouse();
    void DocumentInWarehouseExecute();

    // Saving and closing. Apply: false when a part could not be saved (the reason shown).
    bool CustomApplyExecute();
    void CustomOKExecute();
    void CustomCancelExecute();
    // Whether anything is unsaved (the Apply button's enabling, the close question).
    bool HasPendingChanges() const;
    void done(int result) override;

    // Register / unregister buttons.
    void DocumentRegisterExecute();
    void DocumentUnregisterExecute();

    // Puts the header in edit state when it is browsing (every header action writes through it).
    void EditHeader();

    // The status text of the document's state.
    QString StatusText() const;

    // --- item entry and the form's other actions (DocumentDetailItems.cpp) ---------------------
    void AddItemExecute();
    void AddItemXExecute();
    void AddItemBarcodeExecute();
    void AddAllItemsEvidenceExecute();
    void AddAllIItemsWHExecute();
    void AddAllIItemsWHStockExecute();
    void DeleteAllItemsExecute();
    void DocumentRebateExecute();
    // The ellipsis of the code and name cells (the look-up) and of the price cell (the calculator).
    void DocumentItemDBGEditButtonClick();
    void ItemMoveUpExecute();
    void ItemMoveDownExecute();
    void ItemSortByWarehousePlaceExecute();
    void ItemSortByCategoryExecute();
    // Enables the move and sort entries by the items' state.
    void UpdateItemActions();
    void SetAllItemsValue(const QString &FieldName, double Value);
    void MoveDocItem(bool Up);
    void FillProductBufferByWarehousePlace();
    void AddAttDocItem(int ProductID, int ProductAttributeID, int DocumentItemID, double Quantity);
    void SetWarehousePrice(int ProductID, int WarehouseID, double Price);
    void ApplyWarehousePrice(int WarehouseID, const QString &Currency, const QString &FieldName, QChar PriceType,
                             bool CheckLinkedSale, bool Always);
    void DocumentPaymentsShowExecute();
    void DocumentPaymentConnectExecute();
    void DocumentPaymentDisconnectExecute();
    void DocumentRelatedActionExecute();
    void DocumentVehicleExecute();
    void DocumentExchangeListExecute();
    void ScannedDocumentExecute();
    void DocumentProductShowExecute();
    void DocumentPriceChangeSuggestionExecute();
    // A key in an item cell's editor. Pressed: true when the key is to be ignored; let go
    // (Release): true when the automatic look-up by the typed name is due.
    bool ItemCellKey(const QString &FieldName, int Key, Qt::KeyboardModifiers Modifiers, const QString &Text,
                     bool Release);
    // Opens a file with the desktop's program (tests replace it).
    std::function<bool(const QString &Path)> OpenFileWithDesktop;

    // --- IDocumentDetailForm ----------------------------------------------------------------
    QDialog *Dialog() override { return this; }
    void SetAskConfirmation(bool Ask) override { AskConfirmation = Ask; }
    void SetHandleAutoPriceChange(bool Handle) override { HandleAutoPriceChange = Handle; }
    void BindRegisterButton(bool Unregister) override;
    void ClickRegisterButton() override;
    void ClickOKButton() override;
    int AutoPriceChangeID() const override { return FAutoPriceChangeID; }

    // --- IRegistrationHost ------------------------------------------------------------------
    bool AskApproval() const override { return AskConfirmation; }
    bool FreeStockRule() const override { return OnlyFreeAmount; }
    // Apply; a part that could not be saved ends the registration (its reason already shown).
    void ApplyDocument() override;
    void SortItemsByWarehousePlace() override;
    void Repaint() override;
    void ShowPublisher(const QString &UserName) override;
    void StatusChanged() override;

    // The registration and the checks of the open document (made by FormCreate).
    TDocumentRegistration &Registration() const { return *m_registration; }
    TDocumentFormChecks &Checks() const { return m_registration->Checks(); }

    // --- state ------------------------------------------------------------------------------
    TDocumentFormOptions Options;
    bool HasVAT = false;       // the VAT module answered IVAT
    bool HasTransport = false; // a transport module answered ITransport
    QChar WarehousePriceType = QLatin1Char('v');
    QString WarehouseCurrency;
    QChar InWarehousePriceType = QLatin1Char('v');
    QString InWarehouseCurrency;
    QString CurrencyFormat = QStringLiteral("#,##0.00");
    QString DefaultCurrency;
    int ReservationID = -1;
    int FAutoPriceChangeID = -1;
    bool AskConfirmation = true;        // registration asks for approval
    bool HandleAutoPriceChange = true;  // the type forms make their automatic price changes
    bool OnlyFreeAmount = false;        // the free-stock rule applies (types whose items leave stock)
    bool ApplySuppressed = false;       // items being re-sorted: applying skips the status check
    bool BulkItemChange = false;        // items being re-sorted: posts do not recompute the totals
    int NameKeyCount = 0;

    // --- widgets ----------------------------------------------------------------------------
    QWidget *HeaderPanel = nullptr;
    QLabel *NumberLabel = nullptr;
    QLineEdit *NumberDBE = nullptr;
    QToolButton *FreshNumberButton = nullptr;
    QLabel *PartnerLabel = nullptr;
    QLineEdit *PartnerDBE = nullptr;
    QToolButton *PartnerButton = nullptr;
    QLineEdit *DateDBE = nullptr;
    QToolButton *DocDateB = nullptr;
    QLineEdit *ValuteDateDBE = nullptr;
    QToolButton *ValDateB = nullptr;
    QLineEdit *IssueDateDBE = nullptr;
    QToolButton *IssDateB = nullptr;
    QLineEdit *WarehouseEdit = nullptr;
    QToolButton *ChangeWarehouseButton = nullptr;
    QLabel *InWarehouseLabel = nullptr;
    QLineEdit *InWarehouseEdit = nullptr;
    QToolButton *InWarehouseButton = nullptr;
    QLineEdit *CurrencyDBE = nullptr;
    QToolButton *ChangeCurrButton = nullptr;
    QLineEdit *CommentDBE = nullptr;
    QLabel *VehicleLabel = nullptr;
    QLineEdit *VehicleDBE = nullptr;
    QToolButton *VehicleButton = nullptr;
    QToolButton *DocExchListButton = nullptr;
    QToolButton *PaymentsButton = nullptr;
    QToolButton *RelatedDocumentsButton = nullptr;
    QToolButton *ScannedDocumentButton = nullptr;

    QWidget *ItemPanel = nullptr;
    QToolBar *DocumentItemDBN = nullptr;
    pel::DataGrid *DocumentItemDBG = nullptr;
    QToolButton *AddButton = nullptr;
    QLineEdit *RebateEdit = nullptr;
    QToolButton *RebateButton = nullptr;
    QToolButton *ObjBtn = nullptr;
    QToolButton *AddAllButton = nullptr;
    QToolButton *DeleteAllButton = nullptr;
    pel::StatusBar *StatusBar = nullptr; // 11 panels
    QToolButton *RegisterButton = nullptr;
    QToolButton *PrintButton = nullptr;
    QToolButton *TransportButton = nullptr;

    // --- actions ----------------------------------------------------------------------------
    QAction *InvoicePartner = nullptr;
    QAction *InvoiceCurrency = nullptr;
    QAction *InvoiceFreshNumber = nullptr;
    QAction *InvoiceDocDate = nullptr;
    QAction *InvoiceValDate = nullptr;
    QAction *InvoiceIssDate = nullptr;
    QAction *DocumentWarehouse = nullptr;
    QAction *DocumentInWarehouse = nullptr;
    QAction *DocumentRegister = nullptr;
    QAction *DocumentUnregister = nullptr;
    QAction *AddItem = nullptr;
    QAction *AddItemX = nullptr;
    QAction *AddItemBarcode = nullptr;
    QAction *AddAllItems = nullptr;
    QAction *AddAllItemsEvidence = nullptr;
    QAction *AddAllIItemsWH = nullptr;
    QAction *AddAllIItemsWHStock = nullptr;
    QAction *DeleteAllItems = nullptr;
    QAction *DocumentRebate = nullptr;
    QAction *ItemMoveUp = nullptr;
    QAction *ItemMoveDown = nullptr;
    QAction *ItemSortByWarehousePlace = nullptr;
    QAction *ItemSortByCategory = nullptr;
    QAction *SaveAsXML = nullptr;
    QAction *XMLLoad = nullptr;
    QAction *XLSLoad = nullptr;
    QAction *TXTLoad = nullptr;
    QAction *TXTCheck = nullptr;
    QAction *DocumentPrint = nullptr;
    QAction *ObjectMenu = nullptr;
    QAction *DocumentPaymentsShow = nullptr;
    QAction *DocumentPaymentConnect = nullptr;
    QAction *DocumentPaymentDisconnect = nullptr;
    QAction *DocumentRelatedAction = nullptr;
    QAction *DocumentVehicle = nullptr;
    QAction *DocumentExchangeList = nullptr;
    QAction *DocumentProductShow = nullptr;
    QAction *DocumentPriceChangeSuggestion = nullptr;
    QAction *ScannedDocument = nullptr;
    QAction *SendToPOS = nullptr;

    QMenu *TransportPM = nullptr;
    QMenu *AddAllPM = nullptr;
    QMenu *ObjectPM = nullptr;
    QMenu *DocItemPM = nullptr;
    QMenu *PaymentsPM = nullptr;
    QMenu *RelatedDocumentsPM = nullptr;

    TInvoiceDM &DM() const { return m_dm; }
    IConsole *Console() const;

    // --- file transport, imports, printing, service objects (DocumentDetailTransport.cpp) -----
    void SaveAsXMLExecute();
    void XMLLoadExecute();
    void XLSLoadExecute();
    void TXTLoadExecute();
    void TXTCheckExecute();
    // Enables the transport entries by the document's state (run before the menu opens).
    void TransportUpdate();
    // With FTP active: the remote file the user picks, downloaded into the per-user data folder
    // (FileName its local path), or the text written and uploaded; false when FTP is not active
    // (the caller uses local files) or a step was cancelled or failed.
    bool FTPImport(QString &FileName);
    bool FTPExport(const QString &FileName, const QString &Text);
    // Items from files (the imports report through message boxes).
    void LoadXMLInvoice(const QString &XML);
    void LoadXLSInvoice(const QString &FileName);
    void LoadTXTInvoice(const QString &FileName);
    void CheckTXTInvoice(const QString &FileName);
    // Saves, then prints through the type's PrintDocument.
    void DocumentPrintExecute();
    // The title of a print: the print name of the type (or its special names), a blank, the number.
    QString GetDefDocPrintCaption(const QString &DocType = {}, const QString &Number = {});
    // Text-mode printing of expanded template lines, and the optional letter replacement.
    void PrintTextMode(const QStringList &Lines, const QString &DocType, int WarehouseID);
    QString Convert1250To1252(const QString &Text);
    // The items the cash register sells, as "bill-pre.cds" in the POS folder.
    void SendToPOSExecute();
    // Service objects (reached only with a service module).
    void AddObjDocItem(int ServiceObjectID, int DocumentID);
    void SetSrvObjVisibility();
    void ObjectListExecute();
    void ObjectListProductExecute();
    void ObjectAddExecute();
    void ObjectAddAllExecute();
    void ObjectAddOneExecute();
    void ObjectAddMoreExecute();
    void ObjectAttachExecute();
    void ObjectAttachAllExecute();
    void ObjectAttachOneExecute();
    void ObjectAttachMoreExecute();

    QAction *ObjectList = nullptr;
    QAction *ObjectListProduct = nullptr;
    QAction *ObjectAdd = nullptr;
    QAction *ObjectAddAll = nullptr;
    QAction *ObjectAddOne = nullptr;
    QAction *ObjectAddMore = nullptr;
    QAction *ObjectAttach = nullptr;
    QAction *ObjectAttachAll = nullptr;
    QAction *ObjectAttachOne = nullptr;
    QAction *ObjectAttachMore = nullptr;

protected:
    // Wires the item-entry actions and the form's other actions (DocumentDetailItems.cpp) and the
    // transport, print and service-object actions (DocumentDetailTransport.cpp); FormCreate calls
    // both once the widgets and the items are ready. The print action is wired there too (the
    // base PrintDocument prints nothing).
    void SetupItemActions();
    void SetupTransportActions();

    pel::Field &HeaderField(const char *Name) const;
    pel::Field &ItemField(const char *Name) const;
    // Shows the header fields in the edits again.
    void ShowHeader();
    // Opens a button's popup menu below it.
    static void PopupBelow(QToolButton *Button, QMenu *Menu);
    // The partner's advance invoices not yet linked to an invoice, one per line (empty: none).
    QString AdvancePaymentsText(int PartnerID);

    TInvoiceDM &m_dm;

private:
    void CreateWidgets();
    void ReadOptions();
    void ConnectHeaderEdits();
    void UpdateActions();
    void ShowItemColumns();
    void SetHint(QWidget *Widget, const QString &Label, const QString &Text);
    // The header's own values as the user typed them into the plain edits.
    void StoreDate(QLineEdit *Edit, const char *Field);
    // The date prompt opened on the document date; its answer goes into each of Fields.
    void PickHeaderDate(std::initializer_list<const char *> Fields);
    // The document's exchange list, asked for while it has none; false when the user left the picker.
    bool AskExchangeList(int &ExchangeListID);
    // The rate From -> To in that list, the rates shown while it is missing; false when the user
    // closed them without one.
    bool AskExchangeRate(int ExchangeListID, const QString &From, const QString &To, double &Rate);
    // The stored status of the open document, its row locked until the caller's transaction ends.
    QString LockStoredStatus();
    // Posts the header unless the stored document was registered meanwhile; false then.
    bool PostHeader();
    void Detach();

    std::unique_ptr<TDocumentRegistration> m_registration;
    pel::DataSet::Hook m_savedBeforeDelete;
    bool m_detached = false;
    bool m_closing = false;
    bool m_created = false;
    bool m_showing = false;
};

// Makes a type form and runs its creation; the maker the type registers in TDocumentForms.
template <class T, class... Args>
T *MakeDocumentForm(TInvoiceDM &dm, QWidget *parent, Args &&...args)
{
    auto *form = new T(dm, parent, std::forward<Args>(args)...);
    try {
        form->FormCreate();
    } catch (...) {
        form->AbandonCreation();
        throw;
    }
    return form;
}

} // namespace document
