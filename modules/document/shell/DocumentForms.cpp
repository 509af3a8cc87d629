/*
 * Ties each document type letter to its caption, icon and form class. A single table feeds all the
 * lookups, and the class name found there is the key under which a form maker is registered.
 * Unknown types fall back to the invoice's class and caption, but get no icon.
 */
#include "DocumentForms.h"

#include "platform/Dialogs.h"
#include "platform/Format.h"

#include "DocumentShellStrings.h"

namespace document {

const QList<TDocumentTypeEntry> &DocumentTypeEntries()
{
    // Built once on the first call and never changed, so pointers to its entries stay valid.
    // Letters must be unique because the first match wins; classes may repeat, as V, L and F share
    // one form.
    static const QList<TDocumentTypeEntry> entries = {
        {"InvoiceAdd", "Račun", 'R', 13, "TInvoiceDetailForm", false},
        {"ReceiptAdd", "Kalkulacija", 'K', 20, "TReceiptDetailForm", false},
        {"OfferAdd", "Predračun", 'P', 17, "TOfferDetailForm", false},
        {"ReservationAdd", "Rezervacija", 'E', 21, "TReservationDetailForm", false},
        {"ReverseAdd", "Revers", 'S', 26, "TReverseDetailForm", false},
        {"CashAdd", "Gotovinski račun", 'H', 31, "TCashInvoiceDetailForm", false},
        {"RequestForProposalAdd", "Zahtev za ponudom", 'Y', 32, "TRequestForProposalDetailForm", false},
        {"OrderAdd", "Porudžbina", 'D', 25, "TOrderDetailForm", false},
        {"RetailAdd", "Maloprodaja", 'M', 22, "TRetailDetailForm", false},
        {"InternalTransferAdd", "Interni prenos", 'I', 9, "TInternalTransferDetailForm", false},
        {"InInvoiceAdd", "Ulazni račun", 'U', 11, "TInputInvoiceDetailForm", true},
        {"ChargeAdd", "Zaduženje", 'Z', 10, "TChargeDetailForm", false},
        {"AdvanceAdd", "Avansni račun", 'A', 24, "TAdvanceDetailForm", false},
        {"InAdvanceAdd", "Ulazni avansni račun", 'Q', 30, "TInputAdvanceDetailForm", false},
        {"PriceChangeAdd", "Nivelacija", 'N', 16, "TPriceChangeDetailForm", true},
        {"InventoryAdd", "Popis", 'O', 12, "TInventoryDetailForm", true},
        {"AmountChangeInAdd", "Višak", 'V', 15, "TAmountChangeDetailForm", false},
        {"AmountChangeOutAdd", "Manjak", 'L', 14, "TAmountChangeDetailForm", false},
        {"AmountChangeOutOffAdd", "Otpis", 'F', 28, "TAmountChangeDetailForm", false},
        {"ProductionInAdd", "Trebovanje", 'T', 19, "TProductionInOutDetailForm", true},
        {"ProductionOutAdd", "Ulaz gotovih proizvoda", 'G', 18, "TProductionInOutDetailForm", false},
        {"CommissionInAdd", "Ulaz robe u komision", 'C', 27, "TCommissionInDetailForm", true},
        {"CommissionOutAdd", "Odjava robe", 'W', 29, "TCommissionOutDetailForm", false},
    };
    return entries;
}

const TDocumentTypeEntry *DocumentTypeEntry(const QString &DocType)
{
    if (DocType.isEmpty())
        return nullptr;
    // Only the first character counts and case matters: "Rx" finds R, "r" finds nothing. An empty
    // type was turned away above, since at(0) needs a character.
    const QChar letter = DocType.at(0);
    for (const TDocumentTypeEntry &e : DocumentTypeEntries())
        if (letter == QLatin1Char(e.Letter))
            return &e;
    return nullptr;
}

int DocumentTypeIcon(const QString &DocType, int ReservationID)
{
    const TDocumentTypeEntry *e = DocumentTypeEntry(DocType);
    if (!e)
        return -1;
    // A price change with a reservation id of 1 or more shows icon 23 instead of its usual 16.
    // Unknown types have already returned -1.
    if (e->Letter == 'N' && ReservationID >= 1)
        return 23;
    return e->Icon;
}

QString TDocumentForms::GetDocumentFormClass(const QString &DocType)
{
    const TDocumentTypeEntry *e = DocumentTypeEntry(DocType);
    return QString::fromLatin1(e ? e->FormClass : "TInvoiceDetailForm");
}

TDocumentFormMaker TDocumentForms::FormMaker(const QString &DocType) const
{
    // Gives an empty maker when no form is registered for the class, so test it before calling.
    // Types L and V find the same maker, because they share a class name.
    return DetailForms.value(GetDocumentFormClass(DocType));
}

void FormNotAvailable(const QString &Name)
{
    // The name is put into the translated text, and the user can only confirm.
    pel::MessageDlg(pel::Format(QString::fromUtf8(DOC_FORM_NOT_AVAILABLE), {Name}), pel::MessageKind::Information,
                    pel::Ok);
}

QString DocumentFormName(const QString &DocType)
{
    const TDocumentTypeEntry *e = DocumentTypeEntry(DocType);
    // Captions contain letters outside Latin-1, so they are read as UTF-8, unlike the class names.
    return QString::fromUtf8(e ? e->Caption : "Račun");
}

} // namespace document
