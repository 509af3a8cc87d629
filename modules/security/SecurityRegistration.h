#pragma once
// What the package holds while it is loaded: its one data module, its one factory and the
// console its snap-in was created with.

#include "plugin/IConsole.h"
#include "plugin/PelBaseSnapin.h"

namespace security {

class TSecurityDM;

// The console the snap-in was created with (lent: the snap-in holds the reference); through it
// the module's forms reach the console. Cleared when the snap-in goes.
extern IConsole *GlobalConsole;

// The package's data module, made on first use and freed when the package is unloaded.
TSecurityDM &SecurityDM();
// Tests put their own data module (settings file, server socket) in place; nullptr restores
// the package's own.
void SetSecurityDM(TSecurityDM *dm);

class TSecuritySnapinFactory : public TCustomSnapinFactory
{
protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override;
};

} // namespace security
