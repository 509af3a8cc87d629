/*
 * Supplies the data module that a new snap-in works on: the one put in place by SetProductDM, or
 * else the package's own.
 */
#include "ProductRegistration.h"

#include <memory>

#include "ProductDMUnit.h"
#include "ProductSnapinUnit.h"

namespace product {

namespace {

std::unique_ptr<TProductDM> g_ownDM;
TProductDM *g_testDM = nullptr;

} // namespace

TProductDM &ProductDM()
{
    if (g_testDM)
        return *g_testDM;
    if (!g_ownDM)
        g_ownDM = std::make_unique<TProductDM>();
    return *g_ownDM;
}

void SetProductDM(TProductDM *dm)
{
    // Only the pointer is kept; a snap-in already created stays with its earlier module.
    g_testDM = dm;
}

pel::IntfPtr<IInterface> TProductSnapinFactory::CreateSnapin(const pel::IntfPtr<IConsole> &Console)
{
    pel::IntfPtr<ISnapin> snapin(new TProductSnapin(Console, ProductDM()));
    return pel::query<IInterface>(snapin);
}

} // namespace product
