// Entry of the bank snap-in package.

#include "plugin/PackageEntries.h"

#include "BankRegistration.h"

PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    // The package's one factory, made on the console's first call: the readers it registers use
    // tables of their own units, which are ready only once the package is loaded.
    static pel::IntfPtr<ISnapinFactory> factory(new bank::TBankSnapinFactory);
    *Factory = factory.get();
    if (*Factory)
        (*Factory)->AddRef();
}
