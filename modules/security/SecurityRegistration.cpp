#include "SecurityRegistration.h"

#include "SecurityDMUnit.h"
#include "SecuritySnapinUnit.h"

namespace security {

TSecuritySnapinFactory::TSecuritySnapinFactory(TSecurityDM *dm) : m_lent(dm)
{
}

TSecuritySnapinFactory::~TSecuritySnapinFactory()
{
    // The snap-in (with its forms over the data module) goes before the data module does.
    FSnapin.reset();
    FConsole.reset();
}

TSecurityDM &TSecuritySnapinFactory::dataModule()
{
    if (m_lent)
        return *m_lent;
    if (!m_own)
        m_own = std::make_unique<TSecurityDM>();
    return *m_own;
}

pel::IntfPtr<IInterface> TSecuritySnapinFactory::CreateSnapin(const pel::IntfPtr<IConsole> &Console)
{
    pel::IntfPtr<ISnapin> snapin(new TSecuritySnapin(Console, dataModule()));
    return pel::query<IInterface>(snapin);
}

} // namespace security
