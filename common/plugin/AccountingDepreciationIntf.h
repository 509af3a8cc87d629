#pragma once
// The accounting-depreciation module. Not part of this suite's delivery: FindModule never
// finds it.

#include "plugin/Interface.h"

class IAccountingDepreciation : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{933AD56D-2354-4DBF-A4E1-E1F177ABE00A}");

    // Accounting depreciation-group picker; true with the group's id and percent filled.
    virtual bool GetAccountingDepreciationGroup(int &GroupID, double &Percent) = 0;
    // Opens the group's editor.
    virtual void OpenAccountingDepreciationGroup(int GroupID) = 0;
};
