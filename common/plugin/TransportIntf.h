#pragma once
// The transport module. Not part of this suite's delivery: FindModule never finds it.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TTransportErrandDesc
{
    int TransportErrandID = 0;
    int VehicleID = 0;
    QString Number;
    QDate ErrandDate;
};

class ITransport : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{3EEC9F51-01E0-49E1-BEA8-2C17EAF2E295}");

    // Transport-errand picker; true with Desc filled on a choice.
    virtual bool GetTransportErrand(TTransportErrandDesc &Desc) = 0;
    // The transport errand a document belongs to; false when none.
    virtual bool GetDocumentTransportErrand(int DocumentID, TTransportErrandDesc &Desc) = 0;
    // Makes a transport errand for a document; answers its id (0 when none).
    virtual int CreateTransportErrand(int DocumentID) = 0;
    // Opens the transport errand's editor.
    virtual void OpenTransportErrand(int TransportErrandID) = 0;
};
