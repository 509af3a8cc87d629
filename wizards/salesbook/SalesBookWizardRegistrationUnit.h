#pragma once
// The sales book wizard (type 3007): started from the wizard menu with no parameter, or by the
// product module's warehouse form with "warehouse:<name>".

#include "plugin/PelBaseSnapin.h"

namespace salesbookwizard {

class TSalesBookWizard : public TCustomWizard
{
public:
    TSalesBookWizard() { FSnapinType = 3007; }
    // The local settings file the form reads and writes (torvane.ini beside the program when empty).
    void SetSettingsFile(const QString &Path) { m_settingsFile = Path; }

protected:
    void InternalActivate() override;

private:
    QString m_settingsFile;
};

} // namespace salesbookwizard
