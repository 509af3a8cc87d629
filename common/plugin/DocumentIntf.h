#pragma once
// The document module's service: document pickers, numbering and opening documents.

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

#include "plugin/Interface.h"

struct TDocumentDesc
{
    int DocumentID = 0;
    QString DocumentType;      // the type letter
    QString Number;
    QDate DocumentDate;
    QChar Status;              // 'p' registered, anything else not registered
    bool DocReturn = false;    // a return
    bool CorrectGoods = false; // a return with corrected goods
};

using TDocumentDescArr = QList<TDocumentDesc>;

class IDocument : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{F0D1EC42-35DC-4A4C-A783-CBC6F7FFD556}");

    // Document picker; true with Desc filled on a choice.
    virtual bool GetDocument(TDocumentDesc &Desc) = 0;
    // Opens the document's detail form (refused while another document form is open).
    virtual void OpenDocument(int DocumentID) = 0;
    // The next document number of that type, return flag, date and warehouse.
    virtual QString GetDocumentNumber(const QString &DocumentType, const QString &DocReturn, const QDate &Date,
                                      int WarehouseID) = 0;
    // Opens the document and registers it without questions.
    virtual void RegisterAndOpenDocument(int DocumentID, bool NoAutoPriceChange, bool Silent) = 0;
    // Multi-select document picker; true with Descs filled on a choice.
    virtual bool GetDocuments(TDocumentDescArr &Descs) = 0;
};
