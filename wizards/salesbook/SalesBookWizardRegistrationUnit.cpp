/*
 * Runs one sales book session per activation: a fresh data module gets the console and, if it has
 * none, the security module's connection, and the wizard form then runs modally on it. Without the
 * security module an error is shown and the form still opens.
 */
#include "SalesBookWizardRegistrationUnit.h"

#include "SalesBookWizardDMUnit.h"
#include "SalesBookWizardUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/PackageEntries.h"
#include "plugin/SecurityIntf.h"

namespace salesbookwizard {

void TSalesBookWizard::InternalActivate()
{
    pel::IntfPtr<IConsole> console = GetConsole();
    // A data module per run: it takes the connection afresh each time.
    TSalesBookWizardDM dm;
    dm.SetConsole(console.get());
    pel::IntfPtr<ISecurity> security;
    if (console && console->FindModule(security)) {
        if (!dm.ZConnection())
            dm.SetZConnection(security->GetConnection());
        security->Login();
    } else {
        pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
    }
    // The form keeps a reference to dm, so dm is declared first and is destroyed after the form.
    TSalesBookWizardForm form(dm, console ? console->GetApplicationHandle() : nullptr, m_settingsFile);
    const QString warehouse = GetParameterValue(QStringLiteral("warehouse"));
    if (!warehouse.isEmpty())
        form.SetWarehouseByName(warehouse);
    form.exec();
}

} // namespace salesbookwizard

namespace {

// The package's one wizard, made when the package is loaded.
pel::IntfPtr<IWizard> g_wizard(new salesbookwizard::TSalesBookWizard);

} // namespace

PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    // The caller gets a reference of its own; g_wizard keeps the package's.
    if (*Wizard)
        (*Wizard)->AddRef();
}
