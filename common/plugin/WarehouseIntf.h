#pragma once
// The product module's warehouse service.

#include <QChar>
#include <QString>

#include "plugin/Interface.h"

struct TWarehouseDesc
{
    int WarehouseID = 0;        // also the key when looking up by id
    QString Name;
    QString Code;
    QString WarehouseCurrency;  // empty when the warehouse has none
    QChar PriceType;            // 'm' retail, 'v' wholesale
};

class IWarehouse : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{AB67CF11-68E8-4231-95E5-96D5A1D9F173}");

    // ByID: looks WarehouseID up and fills Name; otherwise the modal picker fills both.
    virtual bool GetWarehouse(int &WarehouseID, QString &Name, bool ByID) = 0;
    // ByID: looks Desc.WarehouseID up; otherwise the modal picker. True with Desc filled.
    virtual bool GetWarehouse(TWarehouseDesc &Desc, bool ByID) = 0;
};
