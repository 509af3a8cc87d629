// Entry of the bank snap-in package. The module is not built yet: the entry has the contract's
// signature and hands out no factory, which the console reports as a package without an entry.

#include "plugin/PackageEntries.h"

PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    *Factory = nullptr;
}
