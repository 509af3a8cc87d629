#pragma once
// The finance module. Not part of this suite's delivery: FindModule never finds it.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

class IFinancial : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{EBF9932A-5A60-47A8-B7AE-BE16FF62A7CB}");

    // Posts a document into the ledger.
    virtual bool PostDocument(int DocumentID) = 0;
    // Removes a document's ledger posting.
    virtual bool UnpostDocument(int DocumentID) = 0;
    // An account's balance on a date (the account text and a number that selects the balance).
    virtual double GetAccountBalance(const QString &Account, int Kind, const QDate &Date) = 0;
    // A second account balance of the same shape.
    virtual double GetAccountTurnover(const QString &Account, int Kind, const QDate &Date) = 0;
};
