/*
 * Presents the document module to the console and serves other modules' calls. The snap-in builds
 * a viewer and a navigator over the same shell and publishes itself to that shell and the data
 * module for as long as it lives. Document calls go through Load first, which binds the
 * connection, logs in and reads the options. Opening a document by id replaces the select of the
 * shared document query with a one-row one, then shows the form registered for its type.
 */
#include "InvoiceSnapinUnit.h"

#include <QDialog>

#include "core/CommonResourceStringUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"
#include "forms/StatusBar.h"

#include "DocumentForms.h"
#include "DocumentOptionsUnit.h"
#include "DocumentShell.h"
#include "DocumentShellStrings.h"
#include "GetDocumentUnit.h"
#include "InvoiceNavigatorUnit.h"
#include "InvoiceViewerUnit.h"
#include "core/InvoiceCurrency.h"
#include "core/InvoiceDMUnit.h"

namespace document {

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The one-document select: the list's columns, by id.
const char kOneDocumentSelect[] =
    "SELECT d.*, IF(d.partnername IS NULL, CONCAT(p.name,''), d.partnername) AS Partner, CONCAT(p.code,'') AS "
    "PartnerCode, CONCAT(p.address,'') AS PartnerAddress, CONCAT(p.city,'') AS PartnerCity, CONCAT(p.partnertype,'') AS "
    "PartnerType, CONCAT(w.name,'') AS warehousename, CONCAT(inw.name,'') AS inwarehousename, "
    "SUBSTRING(CONCAT(IFNULL(pa.deliverycode,''),' ',IFNULL(pa.address,''),' ',IFNULL(pa.zip,''),' ',IFNULL(pa.city,''),"
    "' ',IFNULL(pa.region,'')),1,255) AS PartnerDeliveryAddress, CONCAT(IFNULL(v.registrationarea,''),' ',"
    "IFNULL(v.registrationnumber,'')) AS vehiclename FROM document AS d LEFT JOIN partner AS p ON d.partnerid = "
    "p.partnerid LEFT JOIN warehouse AS w ON d.warehouseid = w.warehouseid LEFT JOIN warehouse AS inw ON "
    "d.inwarehouseid = inw.warehouseid LEFT JOIN partneraddress AS pa ON d.partneraddressid = pa.partneraddressid "
    "LEFT JOIN transporterrand AS te ON d.transporterrandid = te.transporterrandid LEFT JOIN vehicle AS v ON "
    "d.vehicleid = v.vehicleid WHERE d.documentid = ";

} // namespace

// --- viewer and navigator --------------------------------------------------------------------

TInvoiceViewer::TInvoiceViewer(const pel::IntfPtr<IConsole> &Console, TDocumentShell &Shell)
    : TCustomViewer(Console)
    , m_shell(Shell)
{
    FSnapinType = 1005;
    InitFrame();
}

void TInvoiceViewer::InternalCreateFrame()
{
    auto *form = new TInvoiceViewerForm(m_shell);
    FFrame = form;
    FToolBar = form->ActionTB;
}

TInvoiceViewerForm *TInvoiceViewer::Form() const
{
    // Gives null when the frame is gone or of another class, which is why Show tests it before
    // using the grid.
    return qobject_cast<TInvoiceViewerForm *>(FFrame.data());
}

void TInvoiceViewer::Show()
{
    TCustomViewer::Show();
    if (FConsole && Form())
        FConsole->SetActiveGrid(Form()->DBG);
}

void TInvoiceViewer::Hide()
{
    TCustomViewer::Hide();
    // The console holds the grid only while the viewer is shown, so it is not left acting on a
    // hidden one.
    if (FConsole)
        FConsole->SetActiveGrid(nullptr);
}

void TInvoiceViewer::Load(const pel::IntfPtr<ISnapin> &)
{
    // Runs before many calls, so it must be cheap when repeated: an open connection counts as a
    // finished load and ends it here.
    TInvoiceDM &dm = m_shell.dm;
    if (dm.ZConnection() && dm.ZConnection()->isOpen())
        return;
    pel::IntfPtr<ISecurity> security;
    if (!FConsole || !FConsole->FindModule(security) || !security) {
        pel::ShowError(pel::Format(S(CMN_NO_MODULE), {S(CMN_MOD_SECURITY_NAME)}));
        return;
    }
    // A connection bound by an earlier attempt is kept, so after a refused login only the login is
    // repeated.
    if (!dm.ZConnection())
        dm.SetZConnection(security->GetConnection());
    // Without a session the options cannot be read: the module stays unloaded and the next use
    // offers the login again.
    if (!security->Login() || !dm.ZConnection() || !dm.ZConnection()->isOpen())
        return;
    // Both calls come after the test for an open connection, since the options are read through
    // it.
    dm.LoadOptions();
    dm.GetDefaultTax();
}

TInvoiceNavigator::TInvoiceNavigator(const pel::IntfPtr<IConsole> &Console, TDocumentShell &Shell)
    : TCustomNavigator(Console)
    , m_shell(Shell)
{
    InitFrame();
}

void TInvoiceNavigator::InternalCreateFrame()
{
    FFrame = new TInvoiceNavigatorForm(m_shell);
}

TInvoiceNavigatorForm *TInvoiceNavigator::Form() const
{
    return qobject_cast<TInvoiceNavigatorForm *>(FFrame.data());
}

// --- snap-in ---------------------------------------------------------------------------------

TInvoiceSnapin::TInvoiceSnapin(const pel::IntfPtr<IConsole> &Console, TDocumentShell &Shell)
    : TCustomSnapin(Console, Shell.dm.DocumentZQ)
    , m_shell(Shell)
{
    // Raw pointers without ownership: the shell outlives the snap-in, so the destructor has to
    // clear them again.
    m_shell.Console = Console.get();
    m_shell.dm.SetConsole(Console.get());
    // The callback captures this and is stored in the shell, which lives longer; the destructor
    // sets it to null for that reason.
    m_shell.List.InfoChanged = [this](const QString &info) {
        if (FConsole && FConsole->GetStatusBar())
            FConsole->GetStatusBar()->setPanelText(FConsole->GetInfoPanelIndex(), info);
        // Pages read as the grid scrolls add rows: the count follows them.
        WriteRecordCount();
    };
    FImage = TInvoiceViewerForm::ImageList().at(0);
    FSnapinType = 1005;
    FName = S(DOC_MOD_NAME);
    FDescription = S(DOC_MOD_DESC);
    FViewer = pel::IntfPtr<IViewer>(new TInvoiceViewer(Console, Shell));
    FNavigator = pel::IntfPtr<INavigable>(new TInvoiceNavigator(Console, Shell));
    // The currency service gets two callbacks instead of the snap-in itself: one loads the module
    // on demand, the other gives the parent window for its dialogs, or null without a console.
    m_currency = pel::IntfPtr<TInvoiceCurrency>(new TInvoiceCurrency(
        Shell.dm,
        [this] {
            Load();
            // Without the security module there is no connection: the call fails as database work
            // without one does.
            if (!m_shell.dm.ZConnection())
                throw pel::DbError(QStringLiteral("Nema veze sa bazom podataka."));
        }, [this]() -> QWidget * { return FConsole ? FConsole->GetApplicationHandle() : nullptr; }));
}

TInvoiceSnapin::~TInvoiceSnapin()
{
    // The currency service and the frames work over the shell and call back into this object, so
    // they go first, while the shell's console pointer is still set.
    m_currency.reset();
    FViewer.reset();
    FNavigator.reset();
    // The pointer is a QPointer: if the options page was already destroyed with its parent window
    // it reads null, and deleting null does nothing.
    delete m_optionsFrame.data();
    m_shell.List.InfoChanged = nullptr;
    m_shell.dm.SetConsole(nullptr);
    m_shell.Console = nullptr;
}

bool TInvoiceSnapin::QueryInterface(const TGUID &IID, void **Obj)
{
    // The snap-in has several interface bases, so the caller must get the one matching the id
    // asked for; ids not listed here go to the base class.
    if (IID == IDocument::IID)
        return pel::provide<IDocument>(this, Obj);
    if (IID == ICurrency::IID)
        return pel::provide<ICurrency>(this, Obj);
    if (IID == IOptionTab::IID)
        return pel::provide<IOptionTab>(this, Obj);
    return TCustomSnapin::QueryInterface(IID, Obj);
}

TInvoiceViewer *TInvoiceSnapin::Viewer() const
{
    return dynamic_cast<TInvoiceViewer *>(FViewer.get());
}

TInvoiceNavigator *TInvoiceSnapin::Navigator() const
{
    return dynamic_cast<TInvoiceNavigator *>(FNavigator.get());
}

void TInvoiceSnapin::Load()
{
    // The viewer's Load ignores its argument, so an empty pointer is enough.
    if (FViewer)
        FViewer->Load(pel::IntfPtr<ISnapin>());
}

// --- IOptionTab ------------------------------------------------------------------------------

QWidget *TInvoiceSnapin::CreateFrame()
{
    // One options page exists at a time; a second call replaces the earlier page, and pointers to
    // that one become invalid.
    delete m_optionsFrame.data();
    m_optionsFrame = new TDocumentOptionsTabFrame(m_shell);
    // The controls are filled from the options that Load reads, so the load has to come between
    // making the page and filling it.
    Load();
    m_optionsFrame->OptionsToControls();
    return m_optionsFrame;
}

void TInvoiceSnapin::DestroyFrame()
{
    delete m_optionsFrame.data();
    m_optionsFrame = nullptr;
}

bool TInvoiceSnapin::CheckValues()
{
    // Accepts the page whatever its controls hold, so Update can follow directly.
    return true;
}

void TInvoiceSnapin::Update()
{
    // Does nothing once DestroyFrame has run or the page was deleted by its parent.
    if (m_optionsFrame)
        m_optionsFrame->ControlsToOptions();
}

QString TInvoiceSnapin::GetTabCaption()
{
    return S(DOC_MOD_NAME);
}

// --- IDocument -------------------------------------------------------------------------------

bool TInvoiceSnapin::GetDocument(TDocumentDesc &Desc)
{
    Load();
    return DocumentGet(m_shell, Desc);
}

bool TInvoiceSnapin::GetDocuments(TDocumentDescArr &Descs)
{
    Load();
    return DocumentsGet(m_shell, Descs);
}

QString TInvoiceSnapin::GetDocumentNumber(const QString &DocumentType, const QString &DocReturn, const QDate &Date,
                                          int WarehouseID)
{
    Load();
    return m_shell.dm.GetDocNum(DocumentType, DocReturn, Date, WarehouseID, 0, 0);
}

QString TInvoiceSnapin::SelectDocument(int DocumentID)
{
    // An empty result means refusal: another document is open, no row has this id, or the edit
    // right is missing. On success the shared query is left on the one document, and the callers'
    // forms work on that row.
    TInvoiceDM &dm = m_shell.dm;
    if (!dm.CanOpenDocument())
        return {};
    Load();
    pel::Query &q = *dm.DocumentZQ;
    // The document list uses the same query, so it lets go before the query is closed and given
    // another select.
    m_shell.List.Release();
    q.close();
    q.setSort(QString());
    // The id ends the text of the select: 42 gives "WHERE d.documentid = 42". As an int it needs
    // no quoting.
    q.setSql(QString::fromLatin1(kOneDocumentSelect) + QString::number(DocumentID));
    q.open();
    q.first();
    if (q.isEmpty())
        return {};
    const QString type = q.fieldByName(QStringLiteral("documenttype")).asString();
    if (!dm.Can(type, QStringLiteral("edit")))
        return {};
    // Since an empty string tells the callers to stop, a document stored without a type is
    // returned as "R". The right above was asked for with the type as stored.
    return type.isEmpty() ? QStringLiteral("R") : type;
}

void TInvoiceSnapin::OpenDocument(int DocumentID)
{
    const QString type = SelectDocument(DocumentID);
    if (type.isEmpty())
        return;
    // Makers are looked up by type in the shell; an empty one means that no form is registered for
    // this type, and the user is told so by name.
    const TDocumentFormMaker make = m_shell.Forms.FormMaker(type);
    if (!make) {
        FormNotAvailable(DocumentFormName(type));
        return;
    }
    if (IDocumentDetailForm *form = make(nullptr))
        form->Dialog()->exec();
}

void TInvoiceSnapin::RegisterAndOpenDocument(int DocumentID, bool NoAutoPriceChange, bool Silent)
{
    // Opens the document, presses its register button by code, then either confirms the form
    // (Silent) or leaves it to the user. If the form reports a price change document, the same is
    // done for that one.
    const QString type = SelectDocument(DocumentID);
    if (type.isEmpty())
        return;
    const TDocumentFormMaker make = m_shell.Forms.FormMaker(type);
    if (!make) {
        FormNotAvailable(DocumentFormName(type));
        return;
    }
    // Any status other than "n" counts as registered, so "p" gives true. It is read before the
    // form is made, while the row is as the select returned it.
    const bool registered = m_shell.dm.DocumentZQ->fieldByName(QStringLiteral("status")).asString() != QLatin1String("n");
    IDocumentDetailForm *form = make(nullptr);
    if (!form)
        return;
    // form is a plain pointer that cannot tell whether its object still exists; the guarded dialog
    // pointer becomes null when the dialog is destroyed and stands for both.
    QPointer<QDialog> dialog = form->Dialog();
    // Questions are switched off just for the press by code below and switched on again before the
    // user gets the dialog.
    form->SetAskConfirmation(false);
    if (NoAutoPriceChange)
        form->SetHandleAutoPriceChange(false);
    form->BindRegisterButton(registered);
    // SelectDocument returned a non-empty type, so there is a first letter. Types starting with P
    // or H are opened without the button being pressed.
    const QChar letter = type.at(0);
    if (letter != QLatin1Char('P') && letter != QLatin1Char('H'))
        form->ClickRegisterButton();
    // The form may have closed itself on a refusal; a closed form is not touched again.
    if (!dialog)
        return;
    // Set back to true whatever NoAutoPriceChange was: that flag covers only the press above, not
    // what the user does in the dialog.
    form->SetHandleAutoPriceChange(true);
    form->SetAskConfirmation(true);
    // Read once before the dialog runs, because the form may be gone afterwards; if it still
    // exists, the value is read again below.
    int autoPriceChange = form->AutoPriceChangeID();
    if (Silent)
        form->ClickOKButton();
    else
        dialog->exec();
    if (dialog)
        autoPriceChange = form->AutoPriceChangeID();
    // With an id of 120 this method runs again for document 120, now with automatic price changes
    // allowed. The chain ends at the first form that reports 0 or less.
    if (autoPriceChange > 0) {
        // The next round begins with CanOpenDocument, so the mark of the form just finished is
        // cleared first.
        m_shell.dm.DocumentOpen = false;
        RegisterAndOpenDocument(autoPriceChange, false, Silent);
    }
}

// --- ICurrency -------------------------------------------------------------------------------

bool TInvoiceSnapin::GetCurrency(QString &Code)
{
    // Unlike the IDocument calls, the ICurrency calls do not run Load here: the service received a
    // callback for it in the constructor.
    return m_currency->GetCurrency(Code);
}

bool TInvoiceSnapin::GetDefaultCurrency(QString &Code)
{
    return m_currency->GetDefaultCurrency(Code);
}

bool TInvoiceSnapin::GetExchangeList(int &ExchangeListID)
{
    return m_currency->GetExchangeList(ExchangeListID);
}

bool TInvoiceSnapin::GetCurrencyExchangeRate(int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate)
{
    return m_currency->GetCurrencyExchangeRate(ExchangeListID, Code1, Code2, Rate);
}

void TInvoiceSnapin::ShowCurrencyExchangeRates(int ExchangeListID)
{
    m_currency->ShowCurrencyExchangeRates(ExchangeListID);
}

} // namespace document
