#pragma once
// What the package holds while it is loaded: its one data module and its one factory.

#include "plugin/PelBaseSnapin.h"

namespace product {

class TProductDM;

// The package's data module, made on first use and freed when the package is unloaded.
TProductDM &ProductDM();
// Tests put their own data module (settings file) in place; nullptr restores the package's own.
void SetProductDM(TProductDM *dm);

class TProductSnapinFactory : public TCustomSnapinFactory
{
protected:
    // The base keeps the one snap-in and returns it from every later CreateInstance.
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override;
};

} // namespace product
