#include "SecurityRegistration.h"

#include <memory>

#include "SecurityDMUnit.h"
#include "SecuritySnapinUnit.h"

namespace security {

IConsole *GlobalConsole = nullptr;

namespace {

std::unique_ptr<TSecurityDM> g_ownDM;
TSecurityDM *g_testDM = nullptr;

} // namespace

TSecurityDM &SecurityDM()
{
    if (g_testDM)
        return *g_testDM;
    if (!g_ownDM)
        g_ownDM = std::make_unique<TSecurityDM>();
    return *g_ownDM;
}

void SetSecurityDM(TSecurityDM *dm)
{
    g_testDM = dm;
}

pel::IntfPtr<IInterface> TSecuritySnapinFactory::CreateSnapin(const pel::IntfPtr<IConsole> &Console)
{
    GlobalConsole = Console.get();
    pel::IntfPtr<ISnapin> snapin(new TSecuritySnapin(Console, SecurityDM()));
    return pel::query<IInterface>(snapin);
}

} // namespace security
