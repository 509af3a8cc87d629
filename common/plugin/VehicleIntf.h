#pragma once
// The vehicle module. Not part of this suite's delivery: FindModule never finds it.

#include <QString>

#include "plugin/Interface.h"

struct TVehicleDesc
{
    int VehicleID = 0;
    int VehicleTypeID = 0;
    int TransportErrandID = 0;   // 0 or less: no transport errand
    QString Name;                // the vehicle's display name
    QString RegistrationNumber;
    QString Driver;
};

class IVehicle : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{A77EBA0D-4E9C-44F0-8538-B3EDF46A3E60}");

    // Vehicle picker; true with Desc filled on a choice. The document form passes an empty
    // descriptor and two false flags.
    virtual bool GetVehicle(TVehicleDesc &Desc, bool OnlyFree, bool WithErrand) = 0;
    // Opens the vehicle's card.
    virtual void OpenVehicle(int VehicleID) = 0;
};
