// The rights check and the look-ups the document list needs before it opens or deletes a
// document: the stored status, a financial order, the automatic price change and its source.

#include "InvoiceDMUnit.h"

#include "core/CommonResourceStringUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"

#include "DocumentResourceStrings.h"

namespace document {

// Without the security module the answer is no, so a console that lacks it refuses the action
// instead of letting it through. Both refusals show their own message here, so a caller needs only
// to stop on false.
bool TInvoiceDM::Can(const QString &DocType, const QString &Action)
{
    pel::IntfPtr<ISecurity> security;
    if (!m_console || !m_console->FindModule(security) || !security) {
        pel::ShowError(pel::Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}));
        return false;
    }
    if (security->Can(DocType, Action))
        return true;
    pel::ShowError(QString::fromUtf8(CMN_NO_PRIVILEGE));
    return false;
}

bool TInvoiceDM::CheckDocumentStatus()
{
    // The status comes from the table by id and not from the open dataset, so an unsaved value in
    // the form has no say.
    const QVariant status = connection().scalar(QStringLiteral("SELECT status FROM document WHERE documentid = :id"),
                                                {{QStringLiteral("id"), openDocumentID()}});
    // The one status that blocks is 'p'; another letter or an empty value passes.
    if (status.toString() != QLatin1String("p"))
        return true;
    pel::MessageDlg(QString::fromUtf8(DOCUMENT_REG_WRN), pel::MessageKind::Warning, pel::Ok);
    return false;
}

bool TInvoiceDM::CheckFinancialPrecept()
{
    // One linked precept is enough to block, hence LIMIT 1; true means that none was found.
    const QVariant precept = connection().scalar(
        QStringLiteral("SELECT preceptid FROM precept WHERE foreigntable = 'document' AND foreignid = :id"
                       " AND preceptid IS NOT NULL LIMIT 1"),
        {{QStringLiteral("id"), openDocumentID()}});
    if (!precept.isValid() || precept.isNull())
        return true;
    pel::MessageDlg(QString::fromUtf8(DOC_UNREG_FIN_PREC_ERR), pel::MessageKind::Warning, pel::Ok);
    return false;
}

namespace {

// Reads the first row alone. With no row it returns false and leaves the three outputs as they
// were, so callers must test the result first. Type N and number 15 give the text "N-15".
bool describe(const pel::SqlRows &rows, int &ID, QString &Text, bool &Registered)
{
    if (rows.isEmpty())
        return false;
    ID = rows.value(0, QStringLiteral("documentid")).toInt();
    Text = rows.value(0, QStringLiteral("documenttype")).toString() + QLatin1Char('-')
           + rows.value(0, QStringLiteral("number")).toString();
    Registered = rows.value(0, QStringLiteral("status")).toString() == QLatin1String("p");
    return true;
}

} // namespace

// Looks downwards: the child is a document of type N whose reservationid holds the open document's
// id. With several, the lowest documentid is taken.
bool TInvoiceDM::HasAutoNivChild(int &ID, QString &Text, bool &Registered)
{
    const int id = openDocumentID();
    if (id <= 0)
        return false;
    return describe(connection().select(QStringLiteral("SELECT documentid, documenttype, number, status FROM document"
                                                       " WHERE documenttype = 'N' AND reservationid = :id"
                                                       " ORDER BY documentid LIMIT 1"),
                                        {{QStringLiteral("id"), id}}),
                    ID, Text, Registered);
}

bool TInvoiceDM::HasAutoNivParent(int &ID, QString &Text, bool &Registered)
{
    // The reverse direction: the open document must itself be of type N, and its reservationid
    // names the source. The id is tested first, so the type is not read when no document is open.
    if (openDocumentID() <= 0 || DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString() != QLatin1String("N"))
        return false;
    const int source = DocumentZQ->fieldByName(QStringLiteral("reservationid")).asInteger();
    if (source <= 0)
        return false;
    return describe(connection().select(QStringLiteral("SELECT documentid, documenttype, number, status FROM document"
                                                       " WHERE documentid = :id"),
                                        {{QStringLiteral("id"), source}}),
                    ID, Text, Registered);
}

} // namespace document
