#pragma once
// The tax-depreciation module. Not part of this suite's delivery: FindModule never finds it.

#include "plugin/Interface.h"

class IDepreciation : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{C78A2D04-DE79-4DAD-8075-FB8E88A1E741}");

    // Depreciation-group picker; true with the group's id and percent filled.
    virtual bool GetDepreciationGroup(int &GroupID, double &Percent) = 0;
    // Opens the group's editor.
    virtual void OpenDepreciationGroup(int GroupID) = 0;
};
