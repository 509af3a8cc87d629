#pragma once
// The service-object module. Not part of this suite's delivery: FindModule never finds it.

#include <QDate>
#include <QString>
#include <QStringList>

#include "plugin/Interface.h"

struct TSObjectDesc
{
    int SObjectID = 0;
    int ProductID = 0;
    QString SerialNumber;
    QString ProductName;
    QString PartnerName;
    QString Description;
};

struct TSrvDocumentDesc
{
    int SrvDocumentID = 0;
    QString Number;
    QDate DocumentDate;
    QString Status;
};

class IService : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{416CA5C8-75BA-435A-B157-B12DBFEF43E2}");

    // Service-object picker; true with Desc filled on a choice.
    virtual bool GetSObject(TSObjectDesc &Desc) = 0;
    // Service-document picker; true with Desc filled on a choice.
    virtual bool GetSrvDocument(TSrvDocumentDesc &Desc) = 0;
    // Lists the service objects matching the SQL condition in a window titled Title.
    virtual void ShowSObjects(const QString &Condition, const QString &Title) = 0;
    // The service object of a product name and serial number; false when there is none.
    virtual bool FindSObject(const QString &ProductName, const QString &SerialNumber, TSObjectDesc &Desc) = 0;
    // Makes a service object from "name=value" parameters; answers its id (0 when none).
    virtual int CreateSObject(const QStringList &Params) = 0;
    // Opens the service object's editor.
    virtual void OpenSObject(int SObjectID) = 0;
};
