#pragma once
// The grid printing wizard ("Štampanje tabele", type 3001).

#include "plugin/PelBaseSnapin.h"

namespace outputwizard {

class TOutputWizard : public TCustomWizard
{
public:
    TOutputWizard();
    // The file that keeps the options; the program's local settings file unless set.
    void SetSettingsFile(const QString &File) { m_settingsFile = File; }
    QString SettingsFile() const;

protected:
    void InternalActivate() override;

private:
    QString m_settingsFile;
};

} // namespace outputwizard
