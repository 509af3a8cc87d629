#pragma once
// The human-resources module. Not part of this suite's delivery: FindModule never finds it.

#include <QList>
#include <QString>

#include "plugin/Interface.h"

struct TEmployeeDesc
{
    int EmployeeID = 0;
    QString FirstName;   // the two texts after the id are joined into the shown name
    QString LastName;
    QString Position;
};

using TEmployeeDescArr = QList<TEmployeeDesc>;

class IEmployee : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{8324FD38-EC88-40D3-9412-6D0DEFFDAB99}");

    // Employee picker; true with Desc filled on a choice.
    virtual bool GetEmployee(TEmployeeDesc &Desc) = 0;
    // Multi-select employee picker.
    virtual bool GetEmployees(TEmployeeDescArr &Descs) = 0;
    // An employee by id; false when there is none.
    virtual bool GetEmployeeByID(int EmployeeID, TEmployeeDesc &Desc) = 0;
    // Opens the employee's card.
    virtual void OpenEmployee(int EmployeeID) = 0;
};
