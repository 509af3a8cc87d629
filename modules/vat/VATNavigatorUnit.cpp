/*
 * Fills the VAT list's search panel with its rows and turns what the user enters there into the
 * list's SQL. The row labels double as keys: SetSearchProps inserts the rows under them, and
 * Search reads the values back under the same constants. From there the values go through ParseSQL
 * to VATSearchSQL, and FindButtonClick puts the finished statement on the data module's VATItemZQ.
 */
#include "VATNavigatorUnit.h"

#include "forms/SearchRowEditors.h"
#include "forms/ValueListEditor.h"
#include "platform/Query.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"

#include "VATDMUnit.h"
#include "VATResourceStrings.h"

namespace vat {

TVATNavigatorForm::TVATNavigatorForm(TVATDM &dm, IConsole *Console, QWidget *parent)
    : TCustomNavigatorForm(parent)
    , m_dm(dm)
    , m_console(Console)
{
    setObjectName(QStringLiteral("VATNavigatorForm"));
    SetSearchProps();
}

void TVATNavigatorForm::SetSearchProps()
{
    // Clearing first lets a repeated call rebuild the panel without doubling its rows.
    SearchVLE->clearRows();
    const auto pick = [this](const char *key, const QStringList &items) {
        const int row = SearchVLE->insertRow(QString::fromUtf8(key));
        SearchVLE->setItemDelegateForRow(row, new pel::PickListDelegate(items, SearchVLE));
    };
    const auto ellipsis = [this](const char *key, pel::EllipsisDelegate::Picker picker) {
        const int row = SearchVLE->insertRow(QString::fromUtf8(key));
        SearchVLE->setItemDelegateForRow(row, new pel::EllipsisDelegate(std::move(picker), SearchVLE));
    };
    pick(VAT_TYPE, {QString::fromUtf8(VAT_DIRECTION_OUT), QString::fromUtf8(VAT_DIRECTION_IN)});
    QStringList types;
    // The codes only set the order of the list. The user sees captions, which GetDBType has to
    // turn back into codes when the search is built.
    for (const char *code : {"PS", "PB", "PO", "IB", "IS", "UB", "US", "OB", "OS", "NP"})
        types << GetTypeCaption(QString::fromLatin1(code));
    pick(VAT_SPECIFIC, types);
    ellipsis(VAT_DATEFROM, pel::PickDate);
    ellipsis(VAT_DATETO, pel::PickDate);
    pick(VAT_RATE, {QStringLiteral("20"), QStringLiteral("18"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("0")});
    ellipsis(VAT_DOCUMENT, [this](QString &text) { return PickDocument(text); });
    QStringList extras;
    for (const char *name : {EX_STANDARD, EX_ADVANCE, EX_IMPORT_EXPORT, EX_MONTENEGRO, EXTRA_TYPE_KOSOVO_CAP, EX_PERSONAL,
                             EX_FOREIGN, EX_OVER_LIMIT, EX_SECON_RAWS})
        extras << QString::fromUtf8(name);
    pick(VAT_EXTRA_TYPE, extras);
    m_prepared = true;
    TCustomNavigatorForm::SetSearchProps();
}

bool TVATNavigatorForm::PickDocument(QString &Text)
{
    // Text changes only after a document was picked; with no console, no document module or a
    // false GetDocument the row keeps its old text.
    pel::IntfPtr<IDocument> document;
    if (!m_console || !m_console->FindModule(document))
        return false;
    TDocumentDesc desc;
    if (!document->GetDocument(desc))
        return false;
    // This must have the shape VATSearchSQL compares with: type K and number 15 give "K-15".
    Text = desc.DocumentType + QLatin1Char('-') + desc.Number;
    return true;
}

VATSearch TVATNavigatorForm::Search() const
{
    VATSearch s;
    s.Direction = SearchValue(QString::fromUtf8(VAT_TYPE));
    s.VATType = SearchValue(QString::fromUtf8(VAT_SPECIFIC));
    s.DateFrom = SearchValue(QString::fromUtf8(VAT_DATEFROM));
    s.DateTo = SearchValue(QString::fromUtf8(VAT_DATETO));
    s.VATRate = SearchValue(QString::fromUtf8(VAT_RATE));
    s.Document = SearchValue(QString::fromUtf8(VAT_DOCUMENT));
    s.ExtraType = SearchValue(QString::fromUtf8(VAT_EXTRA_TYPE));
    return s;
}

QString TVATNavigatorForm::ParseSQL()
{
    const VATSearch s = Search();
    // With no category chosen -1 is passed on, and VATSearchSQL adds a category condition only for
    // an ID above zero.
    const int extra = s.ExtraType.isEmpty() ? -1 : m_dm.GetVatExtraIDByName(s.ExtraType);
    return VATSearchSQL(s, extra);
}

void TVATNavigatorForm::FindButtonClick()
{
    TCustomNavigatorForm::FindButtonClick();
    pel::Query &q = *m_dm.VATItemZQ;
    q.close();
    // The server orders the rows as it reads them: newest date first, then the newest record.
    q.setSort(QString());
    q.setSql(ParseSQL() + QStringLiteral(" ORDER BY vi.vatdate DESC, vi.vatitemid DESC"));
    q.open();
    q.first();
}

} // namespace vat
