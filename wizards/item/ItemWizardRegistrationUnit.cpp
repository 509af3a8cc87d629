// The item wizard (type 3003) and the package's entry.

#include "ItemWizResourceString.h"
#include "ItemWizardDMUnit.h"
#include "ItemWizardRegistrationUnit.h"
#include "ItemWizardUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "plugin/PackageEntries.h"
#include "plugin/SecurityIntf.h"

namespace itemwizard {

TItemWizard::TItemWizard()
{
    FSnapinType = 3003;
}

QString TItemWizard::SettingsFile() const
{
    return m_settingsFile.isEmpty() ? pel::localSettingsPath() : m_settingsFile;
}

// Label parameters are read and checked before anything opens: a bad quantity ends the run with
// its value and place, and no form appears. Without productids the other parameters are not read
// and params stays empty.
void TItemWizard::InternalActivate()
{
    pel::IntfPtr<IConsole> console = GetConsole();
    TLabelParams params;
    const QString ids = GetParameterValue(QStringLiteral("productids"));
    if (!ids.isEmpty()) {
        QString bad;
        int position = 0;
        if (!ParseLabelParams(ids, GetParameterValue(QStringLiteral("productquantities")), params, &bad, &position)) {
            pel::ShowError(QString::fromUtf8(ERR_LABEL_QUANTITY).arg(bad).arg(position));
            return;
        }
        params.DocumentNumber = GetParameterValue(QStringLiteral("documentnumber"));
        params.WarehouseID = GetParameterValue(QStringLiteral("warehouseid"));
    }
    // The database connection comes from the security module, so without a console or that module
    // the wizard ends here.
    pel::IntfPtr<ISecurity> security;
    if (!console || !console->FindModule(security)) {
        pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
        return;
    }
    // dm is declared before form because the form works on it and must be destroyed first. Login
    // comes before the form, whose constructor already reads manufacturers and settings through
    // dm.
    TItemWizardDM dm(security->GetConnection());
    security->Login();
    TItemWizardForm form(dm, console, SettingsFile(), console->GetApplicationHandle());
    if (!ids.isEmpty())
        form.SetInventoryType(params);
    form.exec();
}

} // namespace itemwizard

namespace {

// The package's one wizard, made when the package is loaded.
pel::IntfPtr<IWizard> g_wizard(new itemwizard::TItemWizard);

} // namespace

// Hands out the one shared instance with a reference added for the caller, who has to release it;
// g_wizard keeps its own.
PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    if (*Wizard)
        (*Wizard)->AddRef();
}
