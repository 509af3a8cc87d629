// The load wizard (type 3011) and the package's entry.

#include "LoadWizardDMUnit.h"
#include "LoadWizardUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/PackageEntries.h"
#include "plugin/PelBaseSnapin.h"
#include "plugin/SecurityIntf.h"

namespace loadwizard {

// Opens the wizard when the console activates it. It needs the security module, which supplies the
// database connection and the login.
class TLoadWizard : public TCustomWizard
{
public:
    TLoadWizard() { FSnapinType = 3011; }

protected:
    void InternalActivate() override
    {
        pel::IntfPtr<IConsole> console = GetConsole();
        pel::IntfPtr<ISecurity> security;
        if (!console || !console->FindModule(security)) {
            pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
            return;
        }
        // The form works on this data module by reference, so the module is declared first and
        // outlives it.
        TLoadWizardDM dm(security->GetConnection());
        security->Login();
        TLoadWizardForm form(dm, console->GetApplicationHandle());
        form.exec();
    }
};

} // namespace loadwizard

namespace {

// The package's one wizard, made when the package is loaded.
pel::IntfPtr<IWizard> g_wizard(new loadwizard::TLoadWizard);

} // namespace

// Hands out the shared wizard with one reference added. The caller must release that reference,
// while g_wizard keeps its own.
PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    if (*Wizard)
        (*Wizard)->AddRef();
}
