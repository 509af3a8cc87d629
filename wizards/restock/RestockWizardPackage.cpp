// Entry of the restock wizard package. The wizard is not built yet: the entry has the contract's
// signature and hands out no wizard, which the console reports as a package without an entry.

#include "plugin/PackageEntries.h"

PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = nullptr;
}
