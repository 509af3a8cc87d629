#include "VATRegistration.h"

#include "VATDMUnit.h"
#include "VATSnapinUnit.h"

namespace vat {

TVATSnapinFactory::TVATSnapinFactory(TVATDM *dm)
    : m_lent(dm)
{
}

TVATSnapinFactory::~TVATSnapinFactory()
{
    // The snap-in (with its forms over the data module) goes before the data module does.
    FSnapin.reset();
    FConsole.reset();
}

void TVATSnapinFactory::DestroyInstance()
{
    TCustomSnapinFactory::DestroyInstance();
    m_own.reset();
}

TVATDM &TVATSnapinFactory::dataModule()
{
    if (m_lent)
        return *m_lent;
    if (!m_own)
        m_own = std::make_unique<TVATDM>();
    return *m_own;
}

pel::IntfPtr<IInterface> TVATSnapinFactory::CreateSnapin(const pel::IntfPtr<IConsole> &Console)
{
    pel::IntfPtr<ISnapin> snapin(new TVATSnapin(Console, dataModule()));
    return pel::query<IInterface>(snapin);
}

} // namespace vat
