#pragma once
// The VAT module's service: the VAT records of documents and statement items.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TVATDesc
{
    int VATItemID = 0;
    int DocumentID = 0;
    int BankStatementItemID = 0;
    int Direction = 0;        // 1 output, -1 input, 0 unset
    QDate VATDate;
    double Value = 0;         // base
    double VATRate = 0;       // percent
    double VAT = 0;           // amount
    QString Document;         // the document's type letter, a hyphen and its number
    QString Statement;        // caption of the statement item
    int VATExtraID = 0;       // VAT category, 0 taken as 1
    QString VATType;          // two-letter VAT type code
};

class IVAT : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{8F146CDE-0304-4005-BCA6-32A9AAF9FEDB}");

    // Opens the VAT record editor modally on the record the descriptor names, or on a new one
    // filled from it (New, or nothing found).
    virtual void OpenVATItem(TVATDesc &Desc, bool New) = 0;
    // Writes one VAT record from the descriptor without a dialog (refused in a closed period).
    virtual void CreateVATItem(TVATDesc &Desc) = 0;
    // Deletes the document's VAT records (refused in a closed period).
    virtual void FreeVATItem(int DocumentID) = 0;
};
