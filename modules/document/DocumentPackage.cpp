// Entry of the document snap-in package.

#include "plugin/PackageEntries.h"

#include "shell/InvoiceRegistration.h"

PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    // The package's one factory, made on the console's first call and kept while the package is
    // loaded.
    static pel::IntfPtr<ISnapinFactory> factory(new document::TInvoiceSnapinFactory);
    *Factory = factory.get();
    if (*Factory)
        (*Factory)->AddRef();
}
