// Entry of the vat snap-in package.

#include "plugin/PackageEntries.h"

#include "VATRegistration.h"

PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    // The package's one factory, made on the console's first call.
    static pel::IntfPtr<ISnapinFactory> factory(new vat::TVATSnapinFactory);
    *Factory = factory.get();
    if (*Factory)
        (*Factory)->AddRef();
}
