#pragma once
// The clinic's examination module. Not part of this suite's delivery and without callers here.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TClinicExaminationDesc
{
    int ExaminationID = 0;
    int PatientID = 0;
    QDate ExaminationDate;
    QString Description;
};

class IClinicExamination : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{4F7BABE2-C88E-4C98-A554-C6CD78ABEBD6}");

    // Examination picker; true with Desc filled on a choice.
    virtual bool GetExamination(TClinicExaminationDesc &Desc) = 0;
};
