#pragma once
// The checks the document form runs before a document's stock is posted or released, and the
// small helpers the document type forms share (the related document, the currency coefficient,
// unlinked advance invoices, the automatic price change of an unregistered document, product
// names and the re-pricing after a currency change). Every check reads the open document of the
// data module, shows its own message when it fails and answers false; none changes data unless
// its comment says so. The decisions themselves are pure functions below, tested by tables.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

#include "DocumentRegistration.h"

namespace document {

// --- pure rules ---------------------------------------------------------------------------------

// The closed-period rule: a date on or before Closed is closed, unless the rule is off (Closed
// before 2001-01-02) or the type is a reservation E, reverse S or order D.
bool InClosedPeriod(const QDate &Closed, const QDate &DocumentDate, const QString &DocType);
// Quantity is a whole multiple of Minimum (no rule for a minimum of 0). Compared at 6 decimals
// with the quotient rounded to the nearest whole, so 0.3 over 0.1 passes although 0.3 / 0.1
// falls just short of 3 in floating point.
bool IsWholeMultiple(double Quantity, double Minimum);
// The sign a charge's item prices must not have: +1 refuses prices above 0, -1 below 0, 0 none.
int RefusedChargePriceSign(int ChargeTypeID);
// The quantity a registration settles on its reservation: R reserved, C in this document, Z
// realised by other registered documents (all rounded to 6 decimals first).
double SettledQuantity(double Reserved, double Current, double Realised);

// --- checks of the open document ----------------------------------------------------------------

class TDocumentFormChecks
{
public:
    TDocumentFormChecks(TInvoiceDM &DM, const RegistrationOptions &Options);

    // The clock of the future-date check (tests fix it).
    std::function<QDateTime()> Now;

    bool CheckClosedPeriod();
    bool CheckFutureDate();
    bool CheckSign();
    bool CheckPricesConsistency();
    bool CheckReceiptItemSellPriceConsistency();
    bool CheckInvoiceQuantityMultipleMinimalOrder();
    bool CheckAttributeQuantity();
    // True when a product of the document has no PLU (no message).
    bool CheckProductPLUs();
    bool CheckRetailStatus();
    bool CheckDocumentUnregisteredStatus();
    // True when the warehouse's automatic price change (only-free-stock rule) is off; a warehouse
    // without a row counts as on.
    bool AvoidAutopriceChange(int WarehouseID);
    bool AvoidOnlyFreeAmount(int WarehouseID);
    // The automatic price change made from DocumentID (-1 when none; the information box when
    // one exists).
    int FillAutoPriceChangeID(int DocumentID);
    // The document made from the open one (IsSource false) or the one it was made from.
    void GetRelatedDocument(int &ID, QString &DocType, QString &Number, QDateTime &Date, bool &IsSource);
    // Coef: an amount in FromCode times Coef is the amount in ToCode, from the exchange list;
    // false (Coef unchanged) when the list has no such pair.
    bool GetDocToDefCurrCoef(double &Coef, const QString &FromCode, const QString &ToCode, int ExchangeListID);
    // The partner's advance invoices nothing links to, one line each (CR LF between).
    QString CheckAdvancePayments(int PartnerID);
    // The base re-pricing after a currency change: each item's price (SupplyValue in a retail
    // warehouse 'm') divided by Coef, posted.
    void FixExchangedDocumentItems(double Coef, QChar WarehousePriceType);
    // Offers to rename the products whose item names the user changed (writes product.name).
    void ApplyDocProdName();

private:
    TInvoiceDM &m_dm;
    RegistrationOptions m_options;
};

} // namespace document
