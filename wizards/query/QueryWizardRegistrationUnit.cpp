// The query wizard (type 3025) and the package's entry.

#include "QueryWizardUnit.h"
#include "plugin/PackageEntries.h"
#include "plugin/PelBaseSnapin.h"

namespace querywizard {

class TQueryWizard : public TCustomWizard
{
public:
    TQueryWizard() { FSnapinType = 3025; }

protected:
    void InternalActivate() override
    {
        pel::IntfPtr<IConsole> console = GetConsole();
        TQueryWizardForm form(console, nullptr, console ? console->GetApplicationHandle() : nullptr);
        form.exec();
    }
};

} // namespace querywizard

namespace {

// The package's one wizard, made when the package is loaded.
pel::IntfPtr<IWizard> g_wizard(new querywizard::TQueryWizard);

} // namespace

PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    if (*Wizard)
        (*Wizard)->AddRef();
}
