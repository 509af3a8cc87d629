// The header actions of the document form: partner, currency (with the items re-priced), a new
// number, the three dates, the warehouse and the in-warehouse. Each writes into the header's edit
// buffer only; Apply and OK save.

#include <QAction>
#include <QLineEdit>
#include <QPalette>
#include <QScopeGuard>

#include "core/CommonResourceStringUnit.h"
#include "forms/SmallDialogs.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/PartnerIntf.h"
#include "plugin/WarehouseIntf.h"

#include "core/CurrExchangeUnit.h"
#include "core/CurrencyResourceStrings.h"
#include "core/CurrencyUnit.h"
#include "core/DocumentFormChecks.h"
#include "core/ExchangeListUnit.h"
#include "core/InvoiceDMUnit.h"
#include "core/PriceResourceStrings.h"

#include "DocumentDetailForm.h"
#include "DocumentFormStrings.h"

namespace document {

namespace {

// The texts hold UTF-8 letters such as ž and š, so they are decoded as UTF-8 before they reach a
// dialog or a field.
QString S(const char *Text)
{
    return QString::fromUtf8(Text);
}

// Name is put into the shared CMN_NO_MODULE text; the callers return right after it, before
// EditHeader, so a missing module leaves the header untouched.
void noModule(const char *Name)
{
    pel::MessageDlg(pel::Format(S(CMN_NO_MODULE), {S(Name)}), pel::MessageKind::Error, pel::Ok);
}

void warning(const QString &Text)
{
    pel::MessageDlg(Text, pel::MessageKind::Warning, pel::Ok);
}

} // namespace

// --- partner --------------------------------------------------------------------------------

void TDocumentDetailForm::InvoicePartnerExecute()
{
    // The partner directory is a separate module reached through the console. With no console, no
    // module or a cancelled pick, the method returns before the header enters edit mode.
    pel::IntfPtr<IPartner> partner;
    if (!Console() || !Console()->FindModule(partner) || !partner) {
        noModule(CMN_MOD_PARTNER_NAME);
        return;
    }
    TPartnerDesc desc;
    if (!partner->GetPartner(desc))
        return;
    EditHeader();
    HeaderField("partnerid").setValue(desc.PartnerID);
    // A header that still carries a partnername text loses it here, so the old text can't stand
    // beside the newly picked partner.
    if (!HeaderField("partnername").asString().isEmpty())
        HeaderField("partnername").clear();
    HeaderField("Partner").setValue(desc.Name);
    HeaderField("PartnerType").setValue(desc.PartnerType);
    HeaderField("PartnerCode").setValue(desc.Code);
    HeaderField("PartnerAddress").setValue(desc.Address);
    HeaderField("PartnerCity").setValue(desc.City);
    // The delivery address belonged to the previous partner, so both its id and its text are
    // emptied; the new partner's delivery address has to be chosen separately.
    HeaderField("partneraddressid").clear();
    HeaderField("PartnerDeliveryAddress").setValue(QString());
    QString hint = QStringLiteral("Partner\r\n") + desc.Name;

    // The due date is the chosen base date plus the partner's ValuteDays: a base of 10 March with
    // 15 days gives 25 March. The option decides between issue date and document date, and with no
    // valid base date the due date stays as it was.
    if (Options.AutoCalculateValuteDateOnChoosePartner) {
        const QDate from = Options.DefaultValuteDateCalculatedFromIssueDate ? HeaderField("documentissuedate").asDate()
                                                                            : HeaderField("documentdate").asDate();
        if (from.isValid())
            HeaderField("valutedate").setValue(from.addDays(desc.ValuteDays));
    }

    // The text colour goes back to the application default first; otherwise the red set for an
    // earlier partner with advances would remain. Only type R looks up advance payments, and a
    // non-empty answer turns the name red and is added to the tooltip.
    QPalette p = PartnerDBE->palette();
    p.setColor(QPalette::Text, QPalette().color(QPalette::Text));
    if (HeaderField("documenttype").asString() == QLatin1String("R")) {
        const QString advances = AdvancePaymentsText(desc.PartnerID);
        if (!advances.isEmpty()) {
            hint += QStringLiteral("\r\n") + advances;
            p.setColor(QPalette::Text, Qt::red);
        }
    }
    PartnerDBE->setPalette(p);
    PartnerDBE->setToolTip(hint);
    ShowHeader();
}

// --- currency -------------------------------------------------------------------------------

bool TDocumentDetailForm::AskExchangeList(int &ExchangeListID)
{
    // Zero stands for "no list", whether the field is null or holds 0. The loop warns and opens
    // the picker until a list is chosen, so a true result guarantees a nonzero ExchangeListID. The
    // header itself is not written here; the caller does that once the rate is known too.
    const pel::Field &list = HeaderField("exchangelistid");
    ExchangeListID = list.isNull() ? 0 : list.asInteger();
    while (ExchangeListID == 0) {
        warning(S(INV_NO_EXCH_LIST));
        int picked = 0;
        // Leaving the picker ends the change: a document never keeps a foreign currency without
        // the list its prices are converted by.
        if (!GetExchangeList(m_dm, picked, this))
            return false;
        ExchangeListID = picked;
    }
    return true;
}

// Looks up the rate in the given list; when it is absent, names the two currencies, opens the
// rates dialog and looks once more. Callers may use Rate only when the result is true.
bool TDocumentDetailForm::AskExchangeRate(int ExchangeListID, const QString &From, const QString &To, double &Rate)
{
    if (GetCurrExchangeRate(m_dm, ExchangeListID, From, To, Rate))
        return true;
    warning(pel::Format(S(INV_NO_CURR_CONV), {From, To}));
    ShowExchangeRates(m_dm, ExchangeListID, false, this);
    // Rates closed without this one end the change, with nothing written; asking again and again
    // would leave the user no way out but to enter a rate.
    return GetCurrExchangeRate(m_dm, ExchangeListID, From, To, Rate);
}

// Changes the document currency along one of two paths. Without items only a rate to the default
// currency must exist; with items a rate to the present document currency is needed, because their
// prices are converted. Every question is asked before EditHeader, so a cancelled dialog leaves
// the header unchanged.
void TDocumentDetailForm::InvoiceCurrencyExecute()
{
    QString picked;
    QString pickedFormat;
    if (!GetCurrency(m_dm, picked, pickedFormat, false, this))
        return;

    if (CheckNoDocumentItems()) {
        QString defaultCode;
        QString defaultFormat;
        if (!GetCurrency(m_dm, defaultCode, defaultFormat, true, this)) {
            warning(S(CURRENCY_DEFAULT_ERR));
            return;
        }
        int list = 0;
        // Picking the default currency needs no conversion, so list stays 0 and the check below
        // leaves the header's exchangelistid alone.
        if (picked != defaultCode) {
            double rate = 0;
            if (!AskExchangeList(list) || !AskExchangeRate(list, picked, defaultCode, rate))
                return;
        }
        EditHeader();
        if (list > 0 && (HeaderField("exchangelistid").isNull() || HeaderField("exchangelistid").asInteger() != list))
            HeaderField("exchangelistid").setValue(list);
        HeaderField("documentcurrency").setValue(picked);
        CurrencyFormat = pickedFormat;
        ShowHeader();
        RepaintTotals();
        return;
    }

    // The current currency is read before it is overwritten, since it is the target of the rate:
    // picking EUR on an RSD document asks for EUR to RSD. Picking the same currency again skips
    // the conversion and only repaints the totals.
    const QString current = HeaderField("documentcurrency").asString();
    if (picked != current) {
        int list = 0;
        double rate = 0;
        if (!AskExchangeList(list) || !AskExchangeRate(list, picked, current, rate))
            return;
        EditHeader();
        if (HeaderField("exchangelistid").isNull() || HeaderField("exchangelistid").asInteger() != list)
            HeaderField("exchangelistid").setValue(list);
        HeaderField("documentcurrency").setValue(picked);
        CurrencyFormat = pickedFormat;
        ShowHeader();
        // The items are converted after the header already holds the new currency and its format.
        if (rate != 0)
            FixExchangedDocumentItems(rate);
    }
    RepaintTotals();
}

void TDocumentDetailForm::FixExchangedDocumentItems(double Rate)
{
    if (Rate == 0)
        return;
    // The earlier flag value is kept because this may run inside a larger bulk change; then the
    // totals are left to that outer operation.
    const bool wasBulk = BulkItemChange;
    // One recomputation at the end, not one per item.
    BulkItemChange = true;
    // The guard puts the flag back if the conversion throws. On the normal path it is restored by
    // hand below, since RecalculateTotals must run after that and still inside this scope.
    const auto restore = qScopeGuard([this, wasBulk] { BulkItemChange = wasBulk; });
    Checks().FixExchangedDocumentItems(Rate, WarehousePriceType);
    BulkItemChange = wasBulk;
    if (!BulkItemChange)
        RecalculateTotals();
}

// --- number and dates -------------------------------------------------------------------------

void TDocumentDetailForm::InvoiceFreshNumberExecute()
{
    // Builds the number from what the header buffer holds now, so callers must write a new
    // warehouse before calling. The in-warehouse counts only for type I, and a document still
    // being inserted passes 0 as its id.
    const QString type = HeaderField("documenttype").asString();
    const bool isReturn = HeaderField("docreturn").asString() == QLatin1String("y");
    const int inWarehouse = type == QLatin1String("I") ? HeaderField("inwarehouseid").asInteger() : 0;
    const bool inserting = m_dm.DocumentZQ->state() == pel::DataSetState::Insert;
    const int documentID = inserting || HeaderField("documentid").isNull() ? 0 : HeaderField("documentid").asInteger();
    QString number = m_dm.GetDocNum(type, isReturn ? QStringLiteral("y") : QStringLiteral("n"),
                                    HeaderField("documentdate").asDate(), HeaderField("warehouseid").asInteger(),
                                    inWarehouse, documentID);
    // A return carries the word as a suffix: 12 becomes "12 Povraćaj".
    if (isReturn)
        number += QLatin1Char(' ') + S(DOC_FORM_RETURN_CAP);
    EditHeader();
    HeaderField("number").setValue(number);
    ShowHeader();
    NumberDBE->setToolTip(QStringLiteral("Broj\r\n") + number);
}

// One date is asked for and written to all the given fields. The dialog opens on the document date
// whichever field is being changed, and a cancel leaves them all as they were.
void TDocumentDetailForm::PickHeaderDate(std::initializer_list<const char *> Fields)
{
    const pel::Field &documentDate = HeaderField("documentdate");
    QDate date = documentDate.isNull() ? QDate() : documentDate.asDate();
    if (!GetDate(date))
        return;
    EditHeader();
    for (const char *field : Fields)
        HeaderField(field).setValue(date);
    ShowHeader();
}

void TDocumentDetailForm::InvoiceDocDateExecute()
{
    // The issue date follows the document date. To have them differ, the issue date must be set
    // afterwards through its own action.
    PickHeaderDate({"documentdate", "documentissuedate"});
}

void TDocumentDetailForm::InvoiceValDateExecute()
{
    PickHeaderDate({"valutedate"});
}

void TDocumentDetailForm::InvoiceIssDateExecute()
{
    PickHeaderDate({"documentissuedate"});
}

// --- warehouses -------------------------------------------------------------------------------

// A warehouse picked in the product module; false when it is missing or the user picked none.
static bool pickWarehouse(TDocumentDetailForm &Form, TWarehouseDesc &Desc)
{
    pel::IntfPtr<IWarehouse> warehouse;
    if (!Form.Console() || !Form.Console()->FindModule(warehouse) || !warehouse) {
        noModule(CMN_MOD_PRODUCT_NAME);
        return false;
    }
    return warehouse->GetWarehouse(Desc, false);
}

void TDocumentDetailForm::DocumentWarehouseExecute()
{
    // Items block the change of warehouse. The check sits here and not in ChangeWarehouse, so
    // another caller of that method must make it first.
    if (!CheckNoDocumentItems()) {
        warning(S(DOCS_ITEMS_WRN));
        return;
    }
    ChangeWarehouse();
}

void TDocumentDetailForm::ChangeWarehouse()
{
    TWarehouseDesc desc;
    if (!pickWarehouse(*this, desc))
        return;
    EditHeader();
    HeaderField("warehouseid").setValue(desc.WarehouseID);
    HeaderField("warehousename").setValue(desc.Name);
    WarehouseEdit->setText(desc.Name);
    // A warehouse without a price type is treated as 'v'. This value is later handed to the item
    // conversion in FixExchangedDocumentItems.
    WarehousePriceType = desc.PriceType.isNull() ? QLatin1Char('v') : desc.PriceType;
    WarehouseCurrency = desc.WarehouseCurrency;
    // The number is requested only after warehouseid is in the buffer, because it is one of the
    // inputs of GetDocNum.
    InvoiceFreshNumberExecute();
    InternalChangeWarehouse();
    WarehouseEdit->setToolTip(QStringLiteral("Magacin\r\n") + desc.Name);
}

void TDocumentDetailForm::DocumentInWarehouseExecute()
{
    if (!CheckNoDocumentItems()) {
        warning(S(DOCS_ITEMS_WRN));
        return;
    }
    TWarehouseDesc desc;
    if (!pickWarehouse(*this, desc))
        return;
    // Same order as in ChangeWarehouse: id and price settings first, then the number, then the
    // follow-up work. The new id affects the number only for type I.
    EditHeader();
    HeaderField("inwarehouseid").setValue(desc.WarehouseID);
    InWarehouseEdit->setText(desc.Name);
    InWarehousePriceType = desc.PriceType.isNull() ? QLatin1Char('v') : desc.PriceType;
    InWarehouseCurrency = desc.WarehouseCurrency;
    InvoiceFreshNumberExecute();
    InternalChangeInWarehouse();
    InWarehouseEdit->setToolTip(QStringLiteral("Ul. magacin\r\n") + desc.Name);
    // Equal warehouses only bring up a warning; the pick remains in the header and the user has to
    // choose another one.
    if (HeaderField("inwarehouseid").asInteger() == HeaderField("warehouseid").asInteger())
        warning(S(DOC_INT_TRAN_INWARE_WRN));
}

} // namespace document
