// The restock wizard (type 3019) and the package's entry.

#include "RestockWizardDMUnit.h"
#include "RestockWizardUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/PackageEntries.h"
#include "plugin/PelBaseSnapin.h"
#include "plugin/SecurityIntf.h"

namespace restockwizard {

// Shows the restock form modally from InternalActivate, over a data module that lives only for
// that one run.
class TRestockWizard : public TCustomWizard
{
public:
    TRestockWizard() { FSnapinType = 3019; }

protected:
    void InternalActivate() override
    {
        pel::IntfPtr<IConsole> console = GetConsole();
        // Declared before the form, so it is destroyed after it: the form's destructor still uses
        // the grid bound to this module's dataset. Without a console or a security module, an
        // error is shown and no form opens.
        TRestockWizardDM dm;
        pel::IntfPtr<ISecurity> security;
        if (console && console->FindModule(security)) {
            dm.SetZConnection(security->GetConnection());
            security->Login();
        } else {
            pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
            return;
        }
        TRestockWizardForm form(dm, console, console->GetApplicationHandle());
        form.exec();
    }
};

} // namespace restockwizard

namespace {

// The package's one wizard, made when the package is loaded.
pel::IntfPtr<IWizard> g_wizard(new restockwizard::TRestockWizard);

} // namespace

PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    // The caller gets a reference of its own, so releasing it leaves the one held by g_wizard in
    // place.
    if (*Wizard)
        (*Wizard)->AddRef();
}
