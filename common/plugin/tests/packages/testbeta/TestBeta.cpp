// A wizard package for the contract tests: its wizard reads its parameters, asks the console for
// another package's service and reports what it found through the console's string property.

#include "plugin/PelBaseSnapin.h"
#include "plugin/ProductionIntf.h"
#include "plugin/TaxIntf.h"

namespace {

int g_runs = 0;

class TBetaWizard : public TCustomWizard
{
public:
    TBetaWizard() { FSnapinType = 3901; }

protected:
    void InternalActivate() override
    {
        ++g_runs;
        pel::IntfPtr<IConsole> console = GetConsole();
        QString report = GetParameterValue(QStringLiteral("title")) + QLatin1Char('|');
        pel::IntfPtr<ITax> tax;
        if (console->FindModule(tax)) {
            int id = 2;
            QString name;
            double value = 0;
            if (tax->GetTax(id, name, value, true))
                report += name + QLatin1Char('=') + QString::number(value);
        } else {
            report += QStringLiteral("bez poreza");
        }
        pel::IntfPtr<IProduction> production;
        report += console->FindModule(production) ? QStringLiteral("|proizvodnja") : QStringLiteral("|-");
        // A fresh copy: text handed to the console is the console's to keep.
        console->SetStringProperty1(QString(report.constData(), report.size()));
    }
};

pel::IntfPtr<IWizard> g_wizard(new TBetaWizard);

} // namespace

PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard)
{
    *Wizard = g_wizard.get();
    if (*Wizard)
        (*Wizard)->AddRef();
}

extern "C" Q_DECL_EXPORT int BetaRuns()
{
    return g_runs;
}
