#pragma once
// The one link a document may have to another (`document.relateddocumentid`): which pairs of
// types may be tied, whether a document is tied already, writing and removing the link.

#include <QDate>
#include <QString>

namespace pel {
class Connection;
}

namespace document {

// The picked document (OtherType) may be tied to the current one (ThisType): invoices,
// receipts and input invoices to their own kind or a charge, a charge to any of them.
bool CanConnect(const QString &ThisType, const QString &OtherType, int ThisID, int OtherID);

struct TRelatedDocumentInfo
{
    QDate DocumentDate;
    QString DocumentType;
    QString Number;
    QString PartnerName;
};

class TRelatedDocuments
{
public:
    explicit TRelatedDocuments(pel::Connection &Connection) : m_connection(Connection) {}

    // The document points to another, or another points to it.
    bool AlreadyRelated(int DocumentID);
    // Ties OtherID and ThisID (a charge is always the side referred to); ThisID 0 or less
    // removes the link stored on OtherID.
    void SetRelatedDocument(int OtherID, int ThisID, const QString &ThisType, const QString &OtherType);
    // The document the given one is tied to (0 when none), and whether the link is stored on
    // the given document itself.
    int GetRelatedDocument(int DocumentID, bool &LinkOnThis);
    // Date, type, number and partner of a document (empty when it is gone).
    TRelatedDocumentInfo Read(int DocumentID);

private:
    pel::Connection &m_connection;
};

} // namespace document
