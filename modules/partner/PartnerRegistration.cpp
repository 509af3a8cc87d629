#include "PartnerRegistration.h"

#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"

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
    TPartnerDM &dm = dataModule();
    // The connection comes from the security module; when that is not loaded yet, the viewer's
    // Load binds it the first time the module is used.
    pel::IntfPtr<ISecurity> security;
    if (!dm.ZConnection() && Console && Console->FindModule(security))
        dm.SetZConnection(security->GetConnection());
    pel::IntfPtr<ISnapin> snapin(new TPartnerSnapin(Console, dm));
    return pel::query<IInterface>(snapin);
}

} // namespace partner
