/*
 * Offers the grid printing wizard to the host program through the package's entry function.
 * GetWizard hands out one shared instance; activating it takes the console's active grid and, if
 * that shows an open dataset, runs the form modally with the title, header and footer from the
 * parameters. Without a console or a printable grid nothing happens.
 */
#include "OutputWizardRegistrationUnit.h"

#include <QPlainTextEdit>
#include <QTableView>

#include "OutputWizardUnit.h"
#include "platform/IniFile.h"
#include "plugin/PackageEntries.h"

namespace outputwizard {

TOutputWizard::TOutputWizard()
{
    FSnapinType = 3001;
}

QString TOutputWizard::SettingsFile() const
{
    return m_settingsFile.isEmpty() ? pel::localSettingsPath() : m_settingsFile;
}

void TOutputWizard::InternalActivate()
{
    pel::IntfPtr<IConsole> console = GetConsole();
    if (!console)
        return;
    QTableView *grid = console->GetActiveGrid();
    if (!TOutputWizardForm::CanPrint(grid))
        return;
    TOutputWizardForm form(grid, GetParameterValue(QStringLiteral("title")), console, SettingsFile(),
                           console->GetApplicationHandle());
    form.HeaderMemo->setPlainText(GetParameterValue(QStringLiteral("header")));
    form.FooterMemo->setPlainText(GetParameterValue(QStringLiteral("footer")));
    form.exec();
}

} // namespace outputwizard

namespace {

// The package's one wizard, made when the package is loaded.
pel::IntfPtr<IWizard> g_wizard(new outputwizard::TOutputWizard);

} // namespace

PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    // The caller gets a reference of its own to release, and g_wizard keeps the package's.
    if (*Wizard)
        (*Wizard)->AddRef();
}
