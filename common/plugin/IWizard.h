#pragma once
// A wizard package's one wizard object, handed out by its GetWizard entry.

#include <QString>

#include "plugin/Interface.h"

class IConsole;

class IWizard : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{356554F2-DC80-4F24-A866-2A394513AC14}");

    // Keeps the console and the parameter string ("key:value;key:value"), then runs the wizard
    // modally; returns when it is closed. Called by the console's RunWizard.
    virtual void Activate(const pel::IntfPtr<IConsole> &Console, const QString &Parameter) = 0;
    // The console given to the last Activate; empty before.
    virtual pel::IntfPtr<IConsole> GetConsole() = 0;
    // The wizard's type number (3001 upward).
    virtual int GetSnapinType() = 0;
};
