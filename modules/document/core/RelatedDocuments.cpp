/*
 * Ties two documents through a single column, so a link is stored on one row only and lookups have
 * to try both directions. CanConnect and AlreadyRelated only answer questions; SetRelatedDocument
 * does not repeat their checks and overwrites the link its target row holds, so they are to be
 * asked first.
 */
#include "RelatedDocuments.h"

#include "platform/Connection.h"

namespace document {

bool CanConnect(const QString &ThisType, const QString &OtherType, int ThisID, int OtherID)
{
    if (ThisID == OtherID)
        return false;
    static const QString Z = QStringLiteral("Z");
    if (ThisType == QLatin1String("R") || ThisType == QLatin1String("K") || ThisType == QLatin1String("U"))
        return OtherType == ThisType || OtherType == Z;
    // The mirror of the case above, so a permitted pair is permitted whichever of the two
    // documents is the current one.
    if (ThisType == Z)
        return OtherType == Z || OtherType == QLatin1String("R") || OtherType == QLatin1String("K")
            || OtherType == QLatin1String("U");
    return false;
}

bool TRelatedDocuments::AlreadyRelated(int DocumentID)
{
    const pel::SqlParams id{{QStringLiteral("id"), DocumentID}};
    // A NULL link and a missing document both read as 0 here, so only a real id counts as a link.
    if (m_connection.scalar(QStringLiteral("SELECT relateddocumentid FROM document WHERE documentid = :id"), id).toInt() > 0)
        return true;
    return m_connection
               .scalar(QStringLiteral("SELECT documentid FROM document WHERE relateddocumentid = :id LIMIT 1"), id)
               .toInt()
        > 0;
}

void TRelatedDocuments::SetRelatedDocument(int OtherID, int ThisID, const QString &ThisType, const QString &OtherType)
{
    const QString sql = QStringLiteral("UPDATE document SET relateddocumentid = :related WHERE documentid = :id");
    if (ThisID <= 0) {
        m_connection.exec(sql, {{QStringLiteral("related"), QVariant()}, {QStringLiteral("id"), OtherID}});
        return;
    }
    // The row to write depends on the types, not on who picked whom. With R 10 current and Z 25
    // picked, row 10 gets 25; with Z 25 current and R 10 picked, the other branch also gives row
    // 10 the value 25. For two documents of one type the picked row points to the current one.
    const bool chargePicked = OtherType == QLatin1String("Z")
        && (ThisType == QLatin1String("R") || ThisType == QLatin1String("K") || ThisType == QLatin1String("U"));
    if (chargePicked)
        m_connection.exec(sql, {{QStringLiteral("related"), OtherID}, {QStringLiteral("id"), ThisID}});
    else
        m_connection.exec(sql, {{QStringLiteral("related"), ThisID}, {QStringLiteral("id"), OtherID}});
}

int TRelatedDocuments::GetRelatedDocument(int DocumentID, bool &LinkOnThis)
{
    LinkOnThis = false;
    if (DocumentID <= 0)
        return 0;
    const pel::SqlParams id{{QStringLiteral("id"), DocumentID}};
    const int own = m_connection.scalar(QStringLiteral("SELECT relateddocumentid FROM document WHERE documentid = :id"), id).toInt();
    if (own > 0) {
        LinkOnThis = true;
        return own;
    }
    // Several documents may point to this one; the lowest id is taken so that repeated calls give
    // the same answer.
    return m_connection
        .scalar(QStringLiteral("SELECT documentid FROM document WHERE relateddocumentid = :id ORDER BY documentid LIMIT 1"), id)
        .toInt();
}

TRelatedDocumentInfo TRelatedDocuments::Read(int DocumentID)
{
    TRelatedDocumentInfo info;
    // The LEFT JOIN keeps a document without a partner in the result, with an empty PartnerName.
    const pel::SqlRows rows = m_connection.select(
        QStringLiteral("SELECT d.documentdate, d.documenttype, d.number, p.name AS partnername FROM document AS d"
                       " LEFT JOIN partner AS p ON p.partnerid = d.partnerid WHERE d.documentid = :id"),
        {{QStringLiteral("id"), DocumentID}});
    if (rows.isEmpty())
        return info;
    info.DocumentDate = rows.value(0, 0).toDate();
    info.DocumentType = rows.value(0, 1).toString();
    info.Number = rows.value(0, 2).toString();
    info.PartnerName = rows.value(0, 3).toString();
    return info;
}

} // namespace document
