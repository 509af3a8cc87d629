// Entry of the partner snap-in package.

#include "plugin/PackageEntries.h"

#include "PartnerRegistration.h"

namespace {

// The package's one factory, made when the package is loaded.
pel::IntfPtr<ISnapinFactory> g_factory(new partner::TPartnerSnapinFactory);

} // namespace

PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    *Factory = g_factory.get();
    if (*Factory)
        (*Factory)->AddRef();
}
