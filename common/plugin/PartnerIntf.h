#pragma once
// The partner module's service: partner pickers and the partner card.

#include <QString>

#include "plugin/Interface.h"

struct TPartnerDesc
{
    QString Name;
    QString PartnerType;
    QString Address;
    QString Zip;
    QString City;
    QString Code;           // tax number
    QString Number;         // registration number
    QString Phone;
    QString Email;
    QString ContactPerson;
    int PartnerID = 0;
    int ValuteDays = 0;     // payment days
};

class IPartner : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{4C48317F-19A9-439E-BC43-E5F13DB4962C}");

    // Modal partner picker; true with Desc filled on a choice.
    virtual bool GetPartner(TPartnerDesc &Desc) = 0;
    // Picker over the partner's bank accounts; true with Account and BankAccountID filled.
    virtual bool GetPartnerAccount(QString &Account, int &BankAccountID, int PartnerID) = 0;
    // Shows the partner card modally.
    virtual void OpenPartner(int PartnerID) = 0;
    // Delivery-address picker; true with the address text and its id filled.
    virtual bool GetPartnerDeliveryAddress(QString &Text, int &PartnerAddressID, int PartnerID) = 0;
    // Contact picker; true with the contact text and its id filled.
    virtual bool GetPartnerContact(QString &Text, int &PartnerContactID, int PartnerID) = 0;
};
