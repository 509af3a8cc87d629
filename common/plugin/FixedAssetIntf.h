#pragma once
// The fixed-asset module. Not part of this suite's delivery and without callers here.

#include <QDate>
#include <QString>

#include "plugin/Interface.h"

struct TFADocumentDesc
{
    int FADocumentID = 0;
    QString DocumentType;
    QString Number;
    QDate DocumentDate;
};

class IFixedAsset : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{674F16FE-9A96-4EAF-9524-AC5EAC0372BA}");

    // Fixed-asset document picker; true with Desc filled on a choice.
    virtual bool GetFADocument(TFADocumentDesc &Desc) = 0;
    // Opens the fixed-asset document's editor.
    virtual void OpenFADocument(int FADocumentID) = 0;
};
