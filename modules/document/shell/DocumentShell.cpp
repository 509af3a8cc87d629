#include "DocumentShell.h"

#include "platform/DataSet.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"

#include "DocumentListSQL.h"
#include "DocumentShellStrings.h"
#include "core/InvoiceDMUnit.h"

namespace document {

TDocumentListLoader::TDocumentListLoader(TInvoiceDM &dm)
    : m_dm(dm)
{
    // Pages read as the grid scrolls change what waits.
    m_layout = QObject::connect(m_dm.DocumentZQ, &pel::DataSet::layoutChanged, m_dm.DocumentZQ, [this] { tell(); });
}

TDocumentListLoader::~TDocumentListLoader()
{
    QObject::disconnect(m_layout);
}

QString TDocumentListLoader::pageSql(const DocumentSearchPlan &Plan) const
{
    return DocumentListSQL(Plan) + DocumentListOrder() + QStringLiteral(" LIMIT %1").arg(PageSize);
}

void TDocumentListLoader::Open(const DocumentSearchPlan &Plan)
{
    pel::Query &q = *m_dm.DocumentZQ;
    pel::HourGlass wait;
    m_plan = Plan;
    m_plan.After = false;
    m_active = false;
    q.close();
    // The server orders the rows: newest first, the later of one day first.
    q.setSort(QString());
    q.setSql(pageSql(m_plan));
    q.setPaging(PageSize, [this](const pel::Query &query) {
        // The page after the last row read, found by its place in the order (not by counting
        // rows, which documents added meanwhile would shift).
        const int last = query.recordCount() - 1;
        if (last < 0)
            return QString();
        DocumentSearchPlan next = m_plan;
        next.After = true;
        next.AfterDate = query.valueAt(last, query.fieldByName(QStringLiteral("documentdate")).index()).toDate();
        next.AfterID = query.valueAt(last, query.fieldByName(QStringLiteral("documentid")).index()).toInt();
        return pageSql(next);
    });
    m_active = true;
    q.open();
    q.first();
    tell();
}

bool TDocumentListLoader::Cut() const
{
    return m_active && m_dm.DocumentZQ->isActive() && m_dm.DocumentZQ->canFetchMore();
}

void TDocumentListLoader::Release()
{
    m_active = false;
    tell();
}

void TDocumentListLoader::LoadAll()
{
    if (!Cut() || m_loading)
        return;
    pel::Query &q = *m_dm.DocumentZQ;
    pel::HourGlass wait;
    const QVariant current = q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("documentid")).value();
    const bool atLast = !q.isEmpty() && q.recNo() == q.recordCount();
    m_loading = true;
    try {
        // One statement for the whole rest reads faster than page after page.
        q.close();
        q.setSql(DocumentListSQL(m_plan) + DocumentListOrder());
        q.open();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    if (atLast)
        q.last();
    else if (!current.isValid() || !q.locate(QStringLiteral("documentid"), current))
        q.first();
    tell();
}

void TDocumentListLoader::tell()
{
    const QString info = Cut() ? pel::Format(QString::fromUtf8(DOC_LIST_CUT_INFO), {m_dm.DocumentZQ->recordCount()}) : QString();
    if (info == m_told)
        return;
    m_told = info;
    if (InfoChanged)
        InfoChanged(info);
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
