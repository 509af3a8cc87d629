#pragma once
// A snap-in package's factory: the one object its GetSnapinFactory entry hands out.

#include "plugin/Interface.h"

class IConsole;

class ISnapinFactory : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{79B4B734-7890-4731-8EB1-EEF64E62B558}");

    // Keeps the console, creates the package's snap-in on the first call and returns it (later
    // calls return the same object). The caller receives its own reference. Called by the
    // console window once per factory, in registration order.
    virtual pel::IntfPtr<IInterface> CreateInstance(const pel::IntfPtr<IConsole> &Console) = 0;
    // Drops the factory's reference to its snap-in; called by the console at exit.
    virtual void DestroyInstance() = 0;
};
