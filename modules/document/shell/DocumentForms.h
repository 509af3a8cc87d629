#pragma once
// The one map from a document-type letter to its detail form class, and the seam through which
// the module's forms reach the list, the pickers and IDocument. The detail forms of the 23 types
// and the module's registers (currencies, exchange lists, expenses, incomes, waybills, the
// central register, the fiscal link) are built in their own units and registered here by the
// package's factory; until a form is registered the command that needs it says so
// (DOC_FORM_NOT_AVAILABLE) and changes nothing.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace document {

// One row of the add table: the action, its caption, the type letter, its icon and the detail
// form class that opens documents of the type.
struct TDocumentTypeEntry
{
    const char *ActionName;
    const char *Caption;
    char Letter;
    int Icon;
    const char *FormClass;
    bool SeparatorBefore;
};

// The 23 types in the order of the add menu.
const QList<TDocumentTypeEntry> &DocumentTypeEntries();
// The entry of a type text (only its first character decides); nullptr for an unknown letter.
const TDocumentTypeEntry *DocumentTypeEntry(const QString &DocType);
// The icon index of a list row: the type's icon, 23 for an automatic price change (an N made
// from another document); -1 for a letter outside the table.
int DocumentTypeIcon(const QString &DocType, int ReservationID);

// What the list, IDocument and the hand-overs need of a document detail form. The base document
// form answers it; the form frees itself when it closes.
class IDocumentDetailForm
{
public:
    virtual ~IDocumentDetailForm() = default;
    virtual QDialog *Dialog() = 0;
    virtual void SetAskConfirmation(bool Ask) = 0;
    virtual void SetHandleAutoPriceChange(bool Handle) = 0;
    // Puts DocumentUnregister (enabled) on the register button when Unregister is true, else
    // DocumentRegister (with DocumentUnregister disabled).
    virtual void BindRegisterButton(bool Unregister) = 0;
    virtual void ClickRegisterButton() = 0;
    // Saves and closes, as the form's OK button does.
    virtual void ClickOKButton() = 0;
    // Above 0 after a registration that made an automatic price change (or an unregistration
    // that found it).
    virtual int AutoPriceChangeID() const = 0;
};

// Creates a detail form on the current row of the document query, with the owner given.
using TDocumentFormMaker = std::function<IDocumentDetailForm *(QWidget *Owner)>;

// The module's forms as the package has them.
struct TDocumentForms
{
    // Detail forms by class name (GetDocumentFormClass gives the name for a letter).
    QHash<QString, TDocumentFormMaker> DetailForms;

    // The registers the list opens (modal, the list frame as owner). The factory sets the
    // currency and exchange-list registers.
    std::function<void(QWidget *Owner)> CurrencyManage, ExchangeListManage, ExpenseManage, IncomeManage,
        WaybillManage, CRFManage, FiscalCommands;

    // The class name of a type's detail form (R and every unknown letter: TInvoiceDetailForm).
    static QString GetDocumentFormClass(const QString &DocType);
    // The maker of that class; empty while the form is not built.
    TDocumentFormMaker FormMaker(const QString &DocType) const;
};

// "Obrazac "<name>" još nije dostupan u ovoj verziji programa." as an information box.
void FormNotAvailable(const QString &Name);
// The name that message gives a type's detail form: the type's caption ("Račun").
QString DocumentFormName(const QString &DocType);

} // namespace document
