#include "DocumentRegistration.h"

#include "DocumentFormChecks.h"
#include "InvoiceDMUnit.h"

namespace document {

RegistrationOptions RegistrationOptions::Load(TInvoiceDM &DM)
{
    (void)DM;
    return {};
}

TDocumentRegistration::TDocumentRegistration(TInvoiceDM &DM, IRegistrationHost &Host, const RegistrationOptions &Options)
    : m_dm(DM), m_host(Host), m_options(Options), m_checks(new TDocumentFormChecks(DM, Options))
{
}

TDocumentRegistration::~TDocumentRegistration()
{
    delete m_checks;
}

TDocumentFormChecks &TDocumentRegistration::Checks()
{
    return *m_checks;
}

bool TDocumentRegistration::DocumentRegisterExecute()
{
    return false;
}

bool TDocumentRegistration::DocumentUnregisterExecute()
{
    return false;
}

bool TDocumentRegistration::RegisterDocument(bool Unregister, bool NoStockPosting)
{
    (void)Unregister;
    (void)NoStockPosting;
    return false;
}

int TDocumentRegistration::GetReservationID()
{
    return m_reservationID;
}

bool TDocumentRegistration::CheckReservation() { return true; }
bool TDocumentRegistration::CheckReservationInvoice(int) { return true; }
bool TDocumentRegistration::CheckAdvance() { return true; }
bool TDocumentRegistration::CheckInAdvance() { return true; }
bool TDocumentRegistration::CheckFreeAmounts(bool, bool) { return true; }
void TDocumentRegistration::ProcessReservation(int, int, bool) {}

} // namespace document
