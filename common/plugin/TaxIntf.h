#pragma once
// The product module's tax service.

#include <QString>

#include "plugin/Interface.h"

class ITax : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{BBD30C79-B1E1-4D25-9647-0688B708AC02}");

    // ByID: looks TaxID up; otherwise the modal picker. True with Name and Value (the rate in
    // percent) filled.
    virtual bool GetTax(int &TaxID, QString &Name, double &Value, bool ByID) = 0;
};
