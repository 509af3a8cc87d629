#pragma once
// The item wizard: started as "Lager proizvoda" from the wizard menu, or by a document with the
// parameters productids, productquantities, documentnumber and warehouseid for its price labels.

#include <QString>

#include "plugin/PelBaseSnapin.h"

namespace itemwizard {

class TItemWizard : public TCustomWizard
{
public:
    TItemWizard();
    // The program's settings file unless a test names its own.
    void SetSettingsFile(const QString &File) { m_settingsFile = File; }
    QString SettingsFile() const;

protected:
    void InternalActivate() override;

private:
    QString m_settingsFile;
};

} // namespace itemwizard
