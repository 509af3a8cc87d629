#include "ProductSnapinUnit.h"

#include <QIcon>
#include <QStyle>
#include <QApplication>

#include "core/CommonResourceStringUnit.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/SecurityIntf.h"

#include "ProductDMUnit.h"
#include "ProductNavigatorUnit.h"
#include "ProductOptionsTabUnit.h"
#include "ProductResourceStrings.h"
#include "TaxUnit.h"
#include "CategoryUnit.h"
#include "WarehouseUnit.h"
#include "ProductViewerUnit.h"

namespace product {

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

void notAvailable(const char *form)
{
    pel::MessageDlg(pel::Format(text(PRD_FORM_NOT_AVAILABLE), {text(form)}), pel::MessageKind::Information, pel::Ok);
}

} // namespace

// --- viewer and navigator --------------------------------------------------------------------

TProductViewer::TProductViewer(const pel::IntfPtr<IConsole> &Console, TProductDM &dm)
    : TCustomViewer(Console)
    , m_dm(dm)
{
    FSnapinType = 1002;
    InitFrame();
}

void TProductViewer::InternalCreateFrame()
{
    auto *form = new TProductViewerForm(m_dm);
    form->TaxManage = [this, form] { product::TaxManage(m_dm, form); };
    form->CatManage = [this, form] { product::CatManage(*m_dm.ZConnection(), form); };
    form->WarehouseManage = [this, form] { product::WarehouseManage(m_dm, form); };
    FFrame = form;
    FToolBar = form->ActionTB;
}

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
    if (FConsole)
        FConsole->SetActiveGrid(nullptr);
}

void TProductViewer::Load(const pel::IntfPtr<ISnapin> &)
{
    if (m_dm.Connected())
        return;
    pel::IntfPtr<ISecurity> security;
    if (!FConsole || !FConsole->FindModule(security)) {
        pel::MessageDlg(pel::Format(text(CMN_NO_MODULE), {text(CMN_MOD_SECURITY_NAME)}), pel::MessageKind::Error, pel::Ok);
        return;
    }
    if (!m_dm.ZConnection())
        m_dm.SetZConnection(security->GetConnection());
    security->Login();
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
    form->PickCategories = [this, form](QString &paths) {
        TIntArray ids;
        return CatGet(*m_dm.ZConnection(), paths, ids, false, form);
    };
    form->PickWarehouse = [this, form](int &id, QString &name) {
        TWarehouseDesc desc;
        if (!product::GetWarehouse(m_dm, desc, false, form))
            return false;
        id = desc.WarehouseID;
        name = desc.Name;
        return true;
    };
    FFrame = form;
}

TProductNavigatorForm *TProductNavigator::Form() const
{
    return qobject_cast<TProductNavigatorForm *>(FFrame.data());
}

void TProductNavigator::ShowNavigator()
{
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
}

TProductSnapin::~TProductSnapin()
{
    // The viewer and navigator go first: their frames live in the console's panels.
    FViewer.reset();
    FNavigator.reset();
    delete m_optionsFrame.data();
}

TProductViewer *TProductSnapin::Viewer() const
{
    return dynamic_cast<TProductViewer *>(FViewer.get());
}

TProductNavigator *TProductSnapin::Navigator() const
{
    return dynamic_cast<TProductNavigator *>(FNavigator.get());
}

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
    return CatGet(*m_dm.ZConnection(), Paths, IDs, Single);
}

void TProductSnapin::GetCatPathsToIDs(const QString &Paths, TIntArray &IDs)
{
    if (!EnsureLoaded())
        return;
    IDs = m_dm.CatPathsToIDs(Paths);
}

// --- ITax ------------------------------------------------------------------------------------

bool TProductSnapin::GetTax(int &TaxID, QString &Name, double &Value, bool ByID)
{
    if (!EnsureLoaded())
        return false;
    return product::GetTax(m_dm, TaxID, Name, Value, ByID);
}

// --- IWarehouse ------------------------------------------------------------------------------

bool TProductSnapin::GetWarehouse(int &WarehouseID, QString &Name, bool ByID)
{
    TWarehouseDesc desc;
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
    return product::GetWarehouse(m_dm, Desc, ByID);
}

// --- IProduct --------------------------------------------------------------------------------

TProductDesc TProductSnapin::CurrentDesc()
{
    const pel::Query &q = *m_dm.ProductZQ;
    const auto s = [&q](const char *f) { return q.fieldByName(QLatin1String(f)).asString(); };
    const auto d = [&q](const char *f) { return q.fieldByName(QLatin1String(f)).asFloat(); };
    TProductDesc desc;
    desc.Name = s("name");
    desc.InputPriceCurrency = s("inputpricecurrency");
    desc.PriceCurrency = s("pricecurrency");
    desc.UnitName = s("unitname");
    desc.Code = s("code");
    desc.Barcode = s("barcode");
    desc.ManufCode = s("manufcode");
    desc.InputPrice = d("inputprice");
    desc.Rebate = d("rebate");
    desc.SupplyPrice = d("supplyprice");
    desc.Price = d("price");
    desc.PlanPrice = d("planprice");
    desc.RecommendedPrice = d("recommendedprice");
    desc.RecommendedRebate = d("recommendedrebate");
    desc.TaxValue = d("taxvalue");
    desc.TaxID = q.fieldByName(QStringLiteral("taxid")).asInteger();
    desc.ProductID = q.fieldByName(QStringLiteral("productid")).asInteger();
    const QString type = s("type");
    desc.ProductType = type.isEmpty() ? QChar() : type.at(0);
    if (!m_dm.TaxZQ->isActive())
        m_dm.TaxZQ->open();
    desc.TaxName = m_dm.TaxZQ->lookup(QStringLiteral("taxid"), {desc.TaxID}, QStringLiteral("name")).toString();
    return desc;
}

void TProductSnapin::SearchProductList(const ProductSearchValues &Values)
{
    ProductSearchPlan plan;
    plan.Values = Values;
    plan.SearchEqualCodeBarcode = m_dm.Options.SearchEqualCodeBarcode;
    plan.AttributeStock = m_dm.Options.AttributeStock;
    const ProductOptions &o = m_dm.Options;
    plan.StockWarehouseID = o.OnlyLocalDefaultWarehouseProds && !o.DefWarehouseName.isEmpty()
        ? m_dm.WarehouseIDByNameInList(o.DefWarehouseName)
        : m_dm.GetDefWarehouseID();
    m_dm.SetStockCaptions(m_dm.WarehouseNameByIDInList(plan.StockWarehouseID));
    pel::Query &q = *m_dm.ProductZQ;
    q.close();
    q.setSql(ProductSearchSQL(plan));
    q.open();
    q.setSort(QStringLiteral("name"));
    q.first();
}

bool TProductSnapin::GetProduct(TProductDesc &)
{
    EnsureLoaded();
    notAvailable("Izbor proizvoda");
    return false;
}

TProductDescArr TProductSnapin::GetProduct(const QString &Text, bool ByCode, bool ByBarcode)
{
    TProductDescArr result;
    if (!EnsureLoaded())
        return result;
    ProductSearchValues v;
    if (ByBarcode)
        v.Barcode = Text;
    else if (ByCode)
        v.Code = Text;
    else
        v.Name = Text;
    v.Active = text(ACTIVE_Y_CAP);
    SearchProductList(v);
    pel::Query &q = *m_dm.ProductZQ;
    for (q.first(); !q.eof(); q.next())
        result.append(CurrentDesc());
    q.first();
    return result;
}

bool TProductSnapin::GetProduct(const QString &Barcode, TProductDesc &Desc)
{
    if (!EnsureLoaded())
        return false;
    ProductSearchValues v;
    v.Barcode = Barcode;
    SearchProductList(v);
    if (m_dm.ProductZQ->recordCount() != 1)
        return false;
    Desc = CurrentDesc();
    return true;
}

bool TProductSnapin::GetProduct(int ProductID, int, TProductDesc &Desc)
{
    if (!EnsureLoaded())
        return false;
    const pel::SqlRows rows = m_dm.ZConnection()->select(
        QStringLiteral("SELECT p.*, t.name AS taxname, (t.value + 0.0) AS taxvalue FROM product AS p LEFT JOIN tax AS t ON "
                       "t.taxid = p.taxid WHERE p.productid = :id"),
        {{QStringLiteral("id"), ProductID}});
    if (rows.isEmpty())
        return false;
    const pel::SqlRow r = rows.at(0);
    const auto s = [&r](const char *f) { return r[QLatin1String(f)].toString(); };
    const auto d = [&r](const char *f) { return r[QLatin1String(f)].toDouble(); };
    TProductDesc desc;
    desc.Name = s("name");
    desc.InputPriceCurrency = s("inputpricecurrency");
    desc.PriceCurrency = s("pricecurrency");
    desc.UnitName = s("unitname");
    desc.Code = s("code");
    desc.Barcode = s("barcode");
    desc.ManufCode = s("manufcode");
    desc.TaxName = s("taxname");
    desc.InputPrice = d("inputprice");
    desc.Rebate = d("rebate");
    desc.SupplyPrice = d("supplyprice");
    desc.Price = d("price");
    desc.PlanPrice = d("planprice");
    desc.RecommendedPrice = d("recommendedprice");
    desc.RecommendedRebate = d("recommendedrebate");
    desc.TaxValue = d("taxvalue");
    desc.TaxID = r[QStringLiteral("taxid")].toInt();
    desc.ProductID = r[QStringLiteral("productid")].toInt();
    const QString type = s("type");
    desc.ProductType = type.isEmpty() ? QChar() : type.at(0);
    Desc = desc;
    return true;
}

TProductDescArr TProductSnapin::GetProductAll(int WarehouseID, QList<double> &Amounts)
{
    TProductDescArr result;
    if (!EnsureLoaded())
        return result;
    // One statement for the whole register.
    QString sql = QStringLiteral("SELECT p.*, t.name AS taxname, (t.value + 0.0) AS taxvalue, (pw.amount + 0.0) AS "
                                 "whamount FROM product AS p LEFT JOIN tax AS t ON t.taxid = p.taxid ");
    sql += WarehouseID > 0 ? QStringLiteral("JOIN productwarehouse AS pw ON pw.productid = p.productid AND pw.warehouseid = :w ")
                           : QStringLiteral("LEFT JOIN productwarehouse AS pw ON pw.productid = p.productid AND 1 = 0 ");
    sql += QStringLiteral("WHERE p.active <> 'n' ORDER BY p.name");
    const pel::SqlRows rows = WarehouseID > 0 ? m_dm.ZConnection()->select(sql, {{QStringLiteral("w"), WarehouseID}})
                                              : m_dm.ZConnection()->select(sql);
    if (rows.isEmpty())
        return result;
    QList<double> amounts;
    for (const pel::SqlRow &r : rows) {
        TProductDesc desc;
        desc.Name = r[QStringLiteral("name")].toString();
        desc.InputPriceCurrency = r[QStringLiteral("inputpricecurrency")].toString();
        desc.PriceCurrency = r[QStringLiteral("pricecurrency")].toString();
        desc.UnitName = r[QStringLiteral("unitname")].toString();
        desc.Code = r[QStringLiteral("code")].toString();
        desc.Barcode = r[QStringLiteral("barcode")].toString();
        desc.ManufCode = r[QStringLiteral("manufcode")].toString();
        desc.TaxName = r[QStringLiteral("taxname")].toString();
        desc.InputPrice = r[QStringLiteral("inputprice")].toDouble();
        desc.Rebate = r[QStringLiteral("rebate")].toDouble();
        desc.SupplyPrice = r[QStringLiteral("supplyprice")].toDouble();
        desc.Price = r[QStringLiteral("price")].toDouble();
        desc.PlanPrice = r[QStringLiteral("planprice")].toDouble();
        desc.RecommendedPrice = r[QStringLiteral("recommendedprice")].toDouble();
        desc.RecommendedRebate = r[QStringLiteral("recommendedrebate")].toDouble();
        desc.TaxValue = r[QStringLiteral("taxvalue")].toDouble();
        desc.TaxID = r[QStringLiteral("taxid")].toInt();
        desc.ProductID = r[QStringLiteral("productid")].toInt();
        const QString type = r[QStringLiteral("type")].toString();
        desc.ProductType = type.isEmpty() ? QChar() : type.at(0);
        result.append(desc);
        amounts.append(r[QStringLiteral("whamount")].toDouble());
    }
    Amounts = amounts;
    return result;
}

double TProductSnapin::GetProductPrice(int ProductID, int WarehouseID)
{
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
    TProductDesc desc;
    if (!GetProduct(Barcode, desc))
        return false;
    const QVariant id = m_dm.ZConnection()->scalar(
        QStringLiteral("SELECT productattributeid FROM productattribute WHERE prodattbarcode = :b AND productid = :p LIMIT 1"),
        {{QStringLiteral("b"), Barcode}, {QStringLiteral("p"), desc.ProductID}});
    Desc = desc;
    if (id.isValid())
        ProductAttributeID = id.toInt();
    return true;
}

bool TProductSnapin::GetProduct(TProductDescArr &)
{
    EnsureLoaded();
    notAvailable("Izbor proizvoda");
    return false;
}

void TProductSnapin::OpenProduct(int ProductID, int WarehouseID)
{
    if (!EnsureLoaded())
        return;
    ProductSearchPlan plan;
    plan.StockWarehouseID = WarehouseID;
    m_dm.SetStockCaptions(m_dm.WarehouseNameByIDInList(WarehouseID));
    pel::Query &q = *m_dm.ProductZQ;
    q.close();
    q.setSql(ProductSearchSQL(plan) + QStringLiteral(" WHERE p.productid = %1").arg(ProductID));
    q.open();
    if (q.isEmpty())
        return;
    TProductViewerForm *form = Viewer() ? Viewer()->Form() : nullptr;
    if (form)
        form->ProductEditExecute();
    else
        notAvailable("Proizvod");
}

} // namespace product
