// The open-items wizard (type 3009) and the package's entry.

#include "DebtWizardDMUnit.h"
#include "DebtWizardUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/PackageEntries.h"
#include "plugin/PelBaseSnapin.h"
#include "plugin/SecurityIntf.h"

namespace debtwizard {

class TDebtWizard : public TCustomWizard
{
public:
    TDebtWizard() { FSnapinType = 3009; }

protected:
    void InternalActivate() override
    {
        pel::IntfPtr<IConsole> console = GetConsole();
        TDebtWizardDM dm;
        pel::IntfPtr<ISecurity> security;
        if (console && console->FindModule(security)) {
            dm.SetZConnection(security->GetConnection());
            security->Login();
        } else {
            pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
            return;
        }
        TDebtWizardForm form(dm, console, console->GetApplicationHandle());
        // A number that does not read as one counts as 0: no partner chosen.
        const int partnerID = GetParameterValue(QStringLiteral("PartnerID")).trimmed().toInt();
        form.SetPartner(partnerID, GetParameterValue(QStringLiteral("PartnerName")));
        form.exec();
    }
};

} // namespace debtwizard

namespace {

// The package's one wizard, made when the package is loaded.
pel::IntfPtr<IWizard> g_wizard(new debtwizard::TDebtWizard);

} // namespace

PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    if (*Wizard)
        (*Wizard)->AddRef();
}
