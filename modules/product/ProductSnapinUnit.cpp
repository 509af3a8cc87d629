/*
 * Connects the product module to the host console: the snap-in holds a viewer and a navigator and
 * answers requests for the options tab, categories, taxes, warehouses and products. They share one
 * TProductDM, held by reference, which must outlive them. Data requests first pass through
 * EnsureLoaded, which has the viewer bind the data module to the console's connection if that is
 * not done yet. The lookups themselves are left to free functions and the data module; the methods
 * here add the connection check and, where a dialog may appear, its parent widget.
 */
#include "ProductSnapinUnit.h"

#include <QIcon>
#include <QStyle>
#include <QApplication>

#include "core/CommonResourceStringUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/SecurityConnect.h"
#include "plugin/SecurityIntf.h"

#include "ProductDMUnit.h"
#include "ProductDetailUnit.h"
#include "ProductNavigatorUnit.h"
#include "ProductOptionsTabUnit.h"
#include "ProductResourceStrings.h"
#include "TaxUnit.h"
#include "CategoryUnit.h"
#include "WarehouseUnit.h"
#include "ProductViewerUnit.h"
#include "GetProductUnit.h"
#include "ProductFormLinks.h"

namespace product {

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

// --- viewer and navigator --------------------------------------------------------------------

TProductViewer::TProductViewer(const pel::IntfPtr<IConsole> &Console, TProductDM &dm)
    : TCustomViewer(Console)
    , m_dm(dm)
{
    FSnapinType = 1002;
    // Called here and not left to the base constructor, because at that stage a virtual call would
    // not reach this class's InternalCreateFrame and m_dm would not be bound yet.
    InitFrame();
}

void TProductViewer::InternalCreateFrame()
{
    auto *form = new TProductViewerForm(m_dm);
    LinkViewerForm(*form, m_dm);
    FFrame = form;
    FToolBar = form->ActionTB;
}

// Null when there is no frame or it is of another type, so callers test the result.
TProductViewerForm *TProductViewer::Form() const
{
    return qobject_cast<TProductViewerForm *>(FFrame.data());
}

void TProductViewer::Show()
{
    TCustomViewer::Show();
    if (FConsole && Form())
        FConsole->SetActiveGrid(Form()->DBG);
}

void TProductViewer::Hide()
{
    TCustomViewer::Hide();
    // Undoes what Show registered, so the console does not go on using the grid of a hidden
    // viewer.
    if (FConsole)
        FConsole->SetActiveGrid(nullptr);
}

// Does nothing once the module is connected, so it can be called before each request. Failure is
// not reported from here: EnsureLoaded finds out by asking Connected() afterwards. The snap-in
// argument is not used.
void TProductViewer::Load(const pel::IntfPtr<ISnapin> &)
{
    if (m_dm.Connected())
        return;
    if (!pel::BindToSecurityConnection(FConsole.get(), m_dm))
        return;
    // Comes after the binding because most options are stored in the database.
    m_dm.LoadOptions();
}

TProductNavigator::TProductNavigator(const pel::IntfPtr<IConsole> &Console, TProductDM &dm)
    : TCustomNavigator(Console)
    , m_dm(dm)
{
    InitFrame();
}

void TProductNavigator::InternalCreateFrame()
{
    auto *form = new TProductNavigatorForm(m_dm);
    LinkNavigatorForm(*form, m_dm);
    FFrame = form;
}

TProductNavigatorForm *TProductNavigator::Form() const
{
    return qobject_cast<TProductNavigatorForm *>(FFrame.data());
}

void TProductNavigator::ShowNavigator()
{
    // The search properties are set up once, before the panel appears. Without a connection the
    // step is skipped and tried again at the next show.
    if (Form() && !Form()->SearchPropsSet() && m_dm.Connected())
        Form()->SetSearchProps();
    TCustomNavigator::ShowNavigator();
}

// --- snap-in ---------------------------------------------------------------------------------

TProductSnapin::TProductSnapin(const pel::IntfPtr<IConsole> &Console, TProductDM &dm)
    : TCustomSnapin(Console, dm.ProductZQ)
    , m_dm(dm)
{
    FImage = qApp->style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32);
    FSnapinType = 1002;
    FDescription = text(SNAPIN_DESCR);
    FName = text(SNAPIN_NAME);
    FViewer = pel::IntfPtr<IViewer>(new TProductViewer(Console, dm));
    FNavigator = pel::IntfPtr<INavigable>(new TProductNavigator(Console, dm));
    // A borrowed raw pointer in a module that outlives the snap-in, which is why the destructor
    // has to clear it.
    m_dm.Console = Console.get();
}

TProductSnapin::~TProductSnapin()
{
    // The viewer and navigator go first: their frames live in the console's panels.
    FViewer.reset();
    FNavigator.reset();
    delete m_optionsFrame.data();
    // Cleared only if it is still this snap-in's console; a pointer set by someone else since then
    // is left alone.
    if (m_dm.Console == FConsole.get())
        m_dm.Console = nullptr;
}

TProductViewer *TProductSnapin::Viewer() const
{
    return dynamic_cast<TProductViewer *>(FViewer.get());
}

TProductNavigator *TProductSnapin::Navigator() const
{
    return dynamic_cast<TProductNavigator *>(FNavigator.get());
}

// Each interface is a separate base of this class, so the pointer handed out must be converted to
// the requested one. An interface added to the class also needs a branch here, or the request
// falls through to the base.
bool TProductSnapin::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IOptionTab::IID)
        return pel::provide<IOptionTab>(this, Obj);
    if (IID == ICategoryPr::IID)
        return pel::provide<ICategoryPr>(this, Obj);
    if (IID == ITax::IID)
        return pel::provide<ITax>(this, Obj);
    if (IID == IWarehouse::IID)
        return pel::provide<IWarehouse>(this, Obj);
    if (IID == IProduct::IID)
        return pel::provide<IProduct>(this, Obj);
    return TCustomSnapin::QueryInterface(IID, Obj);
}

// Goes through the viewer because its Load holds the binding code. The empty argument is fine as
// Load ignores it, and the answer comes from the data module's actual state.
bool TProductSnapin::EnsureLoaded()
{
    if (FViewer)
        FViewer->Load({});
    return m_dm.Connected();
}

// --- IOptionTab ------------------------------------------------------------------------------

QWidget *TProductSnapin::CreateFrame()
{
    EnsureLoaded();
    // A repeated call replaces the earlier frame; on the first call the pointer is null and the
    // delete does nothing.
    delete m_optionsFrame.data();
    m_optionsFrame = new TProductOptionsTabFrame(m_dm);
    return m_optionsFrame;
}

void TProductSnapin::DestroyFrame()
{
    delete m_optionsFrame.data();
    m_optionsFrame = nullptr;
}

bool TProductSnapin::CheckValues()
{
    return true;
}

void TProductSnapin::Update()
{
    // Without a frame there are no edited values to take over, so the options stay as they are.
    if (m_optionsFrame)
        m_optionsFrame->ControlsToOptions();
}

QString TProductSnapin::GetTabCaption()
{
    return text(SNAPIN_NAME);
}

// --- ICategoryPr -----------------------------------------------------------------------------

bool TProductSnapin::GetCategoryPr(QString &Paths, TIntArray &IDs, bool Single)
{
    if (!EnsureLoaded())
        return false;
    return CatGet(*m_dm.ZConnection(), Paths, IDs, Single, DialogParent(),
                  [this](TCategoryForm &form) { LinkCategoryForm(form, m_dm); });
}

void TProductSnapin::GetCatPathsToIDs(const QString &Paths, TIntArray &IDs)
{
    // Without a connection IDs keeps what the caller passed in; it is not emptied.
    if (!EnsureLoaded())
        return;
    IDs = m_dm.CatPathsToIDs(Paths);
}

// --- ITax ------------------------------------------------------------------------------------

bool TProductSnapin::GetTax(int &TaxID, QString &Name, double &Value, bool ByID)
{
    if (!EnsureLoaded())
        return false;
    return product::GetTax(m_dm, TaxID, Name, Value, ByID, DialogParent());
}

// --- IWarehouse ------------------------------------------------------------------------------

bool TProductSnapin::GetWarehouse(int &WarehouseID, QString &Name, bool ByID)
{
    TWarehouseDesc desc;
    // The caller's id counts as input only with ByID; otherwise the descriptor starts from its
    // defaults. Both output arguments are written only on success, so a failed call leaves them
    // unchanged.
    if (ByID)
        desc.WarehouseID = WarehouseID;
    if (!GetWarehouse(desc, ByID))
        return false;
    WarehouseID = desc.WarehouseID;
    Name = desc.Name;
    return true;
}

bool TProductSnapin::GetWarehouse(TWarehouseDesc &Desc, bool ByID)
{
    if (!EnsureLoaded())
        return false;
    return product::GetWarehouse(m_dm, Desc, ByID, DialogParent());
}

// --- IProduct --------------------------------------------------------------------------------

QWidget *TProductSnapin::DialogParent() const
{
    return FConsole ? FConsole->GetApplicationHandle() : nullptr;
}

bool TProductSnapin::GetProduct(TProductDesc &Desc)
{
    return EnsureLoaded() && ProductGet(m_dm, Desc, DialogParent());
}

TProductDescArr TProductSnapin::GetProduct(const QString &Text, bool ByCode, bool ByBarcode)
{
    return EnsureLoaded() ? ProductGet(m_dm, Text, ByCode, ByBarcode) : TProductDescArr();
}

bool TProductSnapin::GetProduct(const QString &Barcode, TProductDesc &Desc)
{
    return EnsureLoaded() && ProductGet(m_dm, Barcode, Desc);
}

bool TProductSnapin::GetProduct(int ProductID, int WarehouseID, TProductDesc &Desc)
{
    return EnsureLoaded() && ProductGet(m_dm, ProductID, WarehouseID, Desc);
}

TProductDescArr TProductSnapin::GetProductAll(int WarehouseID, QList<double> &Amounts)
{
    return EnsureLoaded() ? ProductGetAll(m_dm, WarehouseID, Amounts) : TProductDescArr();
}

double TProductSnapin::GetProductPrice(int ProductID, int WarehouseID)
{
    // Without a connection the result is 0, which a caller cannot tell from a real price of 0.
    return EnsureLoaded() ? m_dm.GetProductPrice(ProductID, WarehouseID) : 0;
}

double TProductSnapin::GetProductAmount(int ProductID, int WarehouseID)
{
    return EnsureLoaded() ? m_dm.GetProductAmount(ProductID, WarehouseID) : 0;
}

QString TProductSnapin::GetProductCurrency(int ProductID)
{
    return EnsureLoaded() ? m_dm.GetProductCurrency(ProductID) : QString();
}

bool TProductSnapin::GetProductAttribute(const QString &Barcode, TProductDesc &Desc, int &ProductAttributeID)
{
    return EnsureLoaded() && ProductGetAttribute(m_dm, Barcode, Desc, ProductAttributeID);
}

bool TProductSnapin::GetProduct(TProductDescArr &Descs)
{
    return EnsureLoaded() && ProductGet(m_dm, Descs, DialogParent());
}

// Loads a single product into ProductZQ, the query the snap-in itself is built on, so the rows it
// held before are replaced. The card is then opened through the viewer's form if there is one,
// otherwise directly.
void TProductSnapin::OpenProduct(int ProductID, int WarehouseID)
{
    if (!EnsureLoaded())
        return;
    ProductSearchPlan plan;
    plan.StockWarehouseID = WarehouseID;
    m_dm.SetStockCaptions(m_dm.WarehouseNameByIDInList(WarehouseID));
    pel::Query &q = *m_dm.ProductZQ;
    q.close();
    // Appending WHERE works only because the plan carries no search values and no
    // ConditionWarehouseID, so ProductSearchSQL ends after its joins. For product 42 the statement
    // ends in " WHERE p.productid = 42"; any condition in the plan would produce a second WHERE.
    // The warehouse sits in a LEFT JOIN, so a product without a row there is still found, with
    // null stock columns.
    q.setSql(ProductSearchSQL(plan) + QStringLiteral(" WHERE p.productid = %1").arg(ProductID));
    q.open();
    // An unknown id ends here without a card, after the stock captions and the query have already
    // changed.
    if (q.isEmpty())
        return;
    TProductViewerForm *form = Viewer() ? Viewer()->Form() : nullptr;
    if (form)
        form->ProductEditExecute();
    else
        OpenProductCard(m_dm, DialogParent());
}

} // namespace product
