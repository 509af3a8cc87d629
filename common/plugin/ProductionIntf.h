#pragma once
// The production module (work errands). The module is not part of this suite's delivery:
// FindModule never finds it and every caller takes its missing-module path. Only the errand
// picker (second operation) and OpenErrand (fourth) have callers.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TErrandDesc
{
    int ErrandID = 0;
    int PartnerID = 0;
    QString PartnerName;
    QDate ErrandDate;
    QString ErrandType;     // "R" work errand
    QString Number;
    QString Description;
    QString Status;         // first letter 'a' active, 'p' inactive

    bool IsActive() const { return Status.startsWith(QLatin1Char('a')); }
};

class IProduction : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{80E938BB-F858-4EDD-BF7C-D40618E8B05E}");

    // Shows the raw materials (components) of a product.
    virtual void ShowProductComponents(int ProductID) = 0;
    // Errand picker; true with Desc filled on a choice.
    virtual bool GetErrand(TErrandDesc &Desc) = 0;
    // The errand with that number; false when there is none.
    virtual bool GetErrandByNumber(const QString &Number, TErrandDesc &Desc) = 0;
    // Opens the errand's editor.
    virtual void OpenErrand(int ErrandID) = 0;
    // Makes an errand for a product and quantity; answers its id (0 when none was made).
    virtual int CreateErrand(int ProductID, double Quantity) = 0;
};
