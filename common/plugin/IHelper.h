#pragma once
// The help module's link to the application's help manager.

#include "plugin/HelpManager.h"
#include "plugin/Interface.h"

class IHelper : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{E1EB50E3-90A4-43AF-9B97-88BA1120E1E8}");

    // Hands the help manager to the help module (which keeps a reference) once, right after the
    // console has registered the snap-in object as a help viewer.
    virtual void SetHelpManager(const pel::IntfPtr<IHelpManager> &Manager) = 0;
};
