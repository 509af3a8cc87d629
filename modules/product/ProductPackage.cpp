// Entry of the product snap-in package.

#include "plugin/PackageEntries.h"

#include "ProductRegistration.h"

namespace {

// The package's one factory, made when the package is loaded.
pel::IntfPtr<ISnapinFactory> g_factory(new product::TProductSnapinFactory);

} // namespace

PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    *Factory = g_factory.get();
    if (*Factory)
        (*Factory)->AddRef();
}
