#include "DocumentShell.h"

#include "platform/DataSet.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "DocumentListSQL.h"
#include "DocumentShellStrings.h"
#include "core/InvoiceDMUnit.h"

namespace document {

void TDocumentListLoader::Open(const QString &Sql)
{
    m_sql = Sql;
    openWith(Sql, false);
    m_dm.DocumentZQ->first();
}

void TDocumentListLoader::Release()
{
    const bool wasCut = m_cut;
    m_cut = false;
    if (wasCut && InfoChanged)
        InfoChanged(QString());
}

void TDocumentListLoader::LoadAll()
{
    if (!m_cut || m_loading)
        return;
    pel::Query &q = *m_dm.DocumentZQ;
    const QVariant current = q.isActive() && !q.isEmpty() ? q.fieldByName(QStringLiteral("documentid")).value() : QVariant();
    const bool atLast = q.isActive() && !q.isEmpty() && q.recNo() == q.recordCount();
    openWith(m_sql, true);
    // The user asked for the end of the list: stay on the row reached, or go on to the real end.
    if (atLast || !current.isValid() || !q.locate(QStringLiteral("documentid"), current))
        atLast ? q.last() : q.first();
}

void TDocumentListLoader::openWith(const QString &Sql, bool All)
{
    pel::Query &q = *m_dm.DocumentZQ;
    pel::HourGlass wait;
    m_loading = true;
    try {
        q.close();
        // The server orders the rows: newest first, the later of one day first.
        q.setSort(QString());
        QString sql = Sql + DocumentListOrder();
        if (!All)
            sql += QStringLiteral(" LIMIT %1").arg(PageSize);
        q.setSql(sql);
        q.open();
        // A full page may have more behind it; reaching its end reads the rest (once).
        m_cut = !All && q.recordCount() >= PageSize;
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    if (InfoChanged)
        InfoChanged(m_cut ? pel::Format(QString::fromUtf8(DOC_LIST_CUT_INFO), {PageSize}) : QString());
}

} // namespace document

namespace document {

TDocumentShell::TDocumentShell(TInvoiceDM &DM)
    : dm(DM)
    , List(DM)
{
    // The list's first column draws the type icon; it has no stored value of its own.
    pel::Query &q = *dm.DocumentZQ;
    if (!q.findField(QStringLiteral("TypeIcon")) && !q.isActive())
        q.addCalculatedField(QStringLiteral("TypeIcon"), QMetaType::QString);
}

} // namespace document
