#pragma once
// Registering makes a saved document take effect: its items move stock, its link to a
// reservation, reverse or purchase order lowers what is held there, its status becomes "p" and
// its stock-value rows are written; unregistering undoes all of it and sets "n" again.
//
// Everything a registration writes goes in one transaction: the header post, the type form's
// preparation and follow-up, the stock and reservation moves (relative updates through
// TStockPosting), the status (guarded by the status the document had when it was checked), the
// stock-value rows and the user stamp. A failure anywhere rolls all of it back, lowers
// RegistrationRunning, re-reads the header as it is stored and raises the error for the form's
// command boundary to show. Every question and refusal comes before the transaction starts,
// except the product-name offer, which comes after the commit.
//
// The document form owns the switches and the type-specific steps; it lends them through
// IRegistrationHost. The checks of the base form are TDocumentFormChecks
// (DocumentFormChecks.h).

#include <QDate>
#include <QString>

namespace document {

class TInvoiceDM;
class TDocumentFormChecks;

// The options of a registration, read once when the document form is made (section Document
// of the database settings, LocalMultipleReceiptItem from the local settings file).
struct RegistrationOptions
{
    bool AttributeStock = false;
    bool AutoItemSortByWarehousePlaceOnRegister = false;
    bool ApplyDocProdName = false;
    bool KeepReservedAmount = false;
    bool InvoiceQuantityMultipleMinimalOrder = false;
    bool AutoFullPriceChange = false;
    bool FOnlyFreeAmount = false;
    bool FreeAmountOnDate = false;
    bool OnlyFreeAmountWithoutReservedAmount = false;
    bool MultipleReceiptItem = false;
    bool LocalMultipleReceiptItem = false;
    bool RegisterInAdvance = false;
    bool AdvanceWithoutPayment = false;
    // Documents dated on or before it may not be registered or unregistered (2001-01-01: none).
    QDate UnregisterClosedPeriod = QDate(2001, 1, 1);

    // From the data module's connection and its local settings file.
    static RegistrationOptions Load(TInvoiceDM &DM);
};

// What the registration needs of the document form. The form implements it; its virtual
// RegisterDocument calls TDocumentRegistration::RegisterDocument.
class IRegistrationHost
{
public:
    virtual ~IRegistrationHost() = default;

    // The approval switch: ask before registering or unregistering.
    virtual bool AskApproval() const = 0;
    // The free-stock switch: the free-stock rule applies to this document type.
    virtual bool FreeStockRule() const = 0;

    // The form's Apply (header and items saved); throws when the save fails.
    virtual void ApplyDocument() = 0;
    // The action ItemSortByWarehousePlace.
    virtual void SortItemsByWarehousePlace() = 0;
    // The form's virtual RegisterDocument, so that a type form's override runs; answers whether
    // the document was registered (unregistered).
    virtual bool RegisterDocument(bool Unregister, bool NoStockPosting) = 0;
    // The type's steps, run inside the registration's transaction (they may throw to undo it).
    virtual void InternalPreRegisterDocument(bool Unregister) = 0;
    virtual void InternalRegisterDocument(bool Unregister) = 0;

    // Display: let the window repaint; the user's name for status panel 8; the status changed
    // (the register action and the status text follow it), also after a failure re-read it.
    virtual void Repaint() {}
    virtual void ShowPublisher(const QString &UserName) { (void)UserName; }
    virtual void StatusChanged() {}
};

class TDocumentRegistration
{
public:
    // DM: the open document's data module (DocumentZQ on the document, DocumentItemZQ its items).
    TDocumentRegistration(TInvoiceDM &DM, IRegistrationHost &Host, const RegistrationOptions &Options);
    ~TDocumentRegistration();
    TDocumentRegistration(const TDocumentRegistration &) = delete;
    TDocumentRegistration &operator=(const TDocumentRegistration &) = delete;

    // The register and unregister actions: the guard, the right and the checks, the Apply, then
    // the host's RegisterDocument. True when the document was registered (unregistered).
    bool DocumentRegisterExecute();
    bool DocumentUnregisterExecute();

    // The registration itself (the base body of the form's RegisterDocument). False when a
    // check refused or the user declined (the message was shown, nothing written); throws after
    // undoing everything when a write fails.
    bool RegisterDocument(bool Unregister, bool NoStockPosting);

    // The reservation, reverse or order the document is linked to (-1 when none, or when the
    // link is a pro-forma, cash invoice or request for proposal); remembered.
    int GetReservationID();
    int ReservationID() const { return m_reservationID; }
    // Each shows its own message and answers false to stop.
    bool CheckReservation();
    bool CheckReservationInvoice(int ReservationID);
    bool CheckAdvance();
    bool CheckInAdvance();
    bool CheckFreeAmounts(bool Unregister, bool WithoutReservedAmount);
    // Settles what the linked document holds (inside the caller's transaction).
    void ProcessReservation(int ReservationID, int DocumentID, bool Unregister);

    TDocumentFormChecks &Checks();

    // The stock moves of the open document's items (and attribute rows) with the sign: +1
    // registers, -1 unregisters (inside the caller's transaction).
    void PostStock(int Sign);

private:
    void lockStatus(int DocumentID, const QString &Expected, bool Unregister);

    TInvoiceDM &m_dm;
    IRegistrationHost &m_host;
    RegistrationOptions m_options;
    int m_reservationID = -1;
    TDocumentFormChecks *m_checks = nullptr;
};

} // namespace document
