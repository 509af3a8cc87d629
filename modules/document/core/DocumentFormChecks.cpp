#include "DocumentFormChecks.h"

#include "InvoiceDMUnit.h"

namespace document {

bool InClosedPeriod(const QDate &, const QDate &, const QString &) { return false; }
bool IsWholeMultiple(double, double) { return true; }
int RefusedChargePriceSign(int) { return 0; }
double SettledQuantity(double, double, double) { return 0; }

TDocumentFormChecks::TDocumentFormChecks(TInvoiceDM &DM, const RegistrationOptions &Options)
    : Now([] { return QDateTime::currentDateTime(); }), m_dm(DM), m_options(Options)
{
}

bool TDocumentFormChecks::CheckClosedPeriod() { return true; }
bool TDocumentFormChecks::CheckFutureDate() { return true; }
bool TDocumentFormChecks::CheckSign() { return true; }
bool TDocumentFormChecks::CheckPricesConsistency() { return true; }
bool TDocumentFormChecks::CheckReceiptItemSellPriceConsistency() { return true; }
bool TDocumentFormChecks::CheckInvoiceQuantityMultipleMinimalOrder() { return true; }
bool TDocumentFormChecks::CheckAttributeQuantity() { return true; }
bool TDocumentFormChecks::CheckProductPLUs() { return false; }
bool TDocumentFormChecks::CheckRetailStatus() { return true; }
bool TDocumentFormChecks::CheckDocumentUnregisteredStatus() { return true; }
bool TDocumentFormChecks::AvoidAutopriceChange(int) { return false; }
bool TDocumentFormChecks::AvoidOnlyFreeAmount(int) { return false; }
int TDocumentFormChecks::FillAutoPriceChangeID(int) { return -1; }
void TDocumentFormChecks::GetRelatedDocument(int &ID, QString &, QString &, QDateTime &, bool &IsSource)
{
    ID = -1;
    IsSource = false;
}
bool TDocumentFormChecks::GetDocToDefCurrCoef(double &, const QString &, const QString &, int) { return false; }
QString TDocumentFormChecks::CheckAdvancePayments(int) { return {}; }
void TDocumentFormChecks::FixExchangedDocumentItems(double, QChar) {}
void TDocumentFormChecks::ApplyDocProdName() {}

} // namespace document
