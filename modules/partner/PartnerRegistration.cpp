#include "PartnerRegistration.h"

#include "PartnerDMUnit.h"
#include "PartnerSnapinUnit.h"

namespace partner {

TPartnerSnapinFactory::TPartnerSnapinFactory(TPartnerDM *dm) : m_lent(dm)
{
}

TPartnerSnapinFactory::~TPartnerSnapinFactory()
{
    // The snap-in (with its forms over the data module) goes before the data module does.
    FSnapin.reset();
    FConsole.reset();
}

TPartnerDM &TPartnerSnapinFactory::dataModule()
{
    if (m_lent)
        return *m_lent;
    if (!m_own)
        m_own = std::make_unique<TPartnerDM>();
    return *m_own;
}

pel::IntfPtr<IInterface> TPartnerSnapinFactory::CreateSnapin(const pel::IntfPtr<IConsole> &Console)
{
    pel::IntfPtr<ISnapin> snapin(new TPartnerSnapin(Console, dataModule()));
    return pel::query<IInterface>(snapin);
}

} // namespace partner
