#pragma once
// The general-ledger module. Not part of this suite's delivery and without callers here.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TLedgerDesc
{
    int LedgerID = 0;
    QString Number;
    QDate LedgerDate;
    QString Description;
};

class ILedger : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{A46475DF-4BC8-4F92-BAB7-FBF58ABA8828}");

    // Ledger-entry picker; true with Desc filled on a choice.
    virtual bool GetLedger(TLedgerDesc &Desc) = 0;
    // Opens the ledger entry's editor.
    virtual void OpenLedger(int LedgerID) = 0;
};
