#pragma once
// The clinic's patient module. Not part of this suite's delivery and without callers here.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TClinicPatientDesc
{
    int PatientID = 0;
    QString FirstName;
    QString LastName;
    QDate BirthDate;
};

class IClinicPatient : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{CB60338E-148B-4D51-84E4-E7F67D865E26}");

    // Patient picker; true with Desc filled on a choice.
    virtual bool GetPatient(TClinicPatientDesc &Desc) = 0;
    // Opens the patient's card.
    virtual void OpenPatient(int PatientID) = 0;
};
