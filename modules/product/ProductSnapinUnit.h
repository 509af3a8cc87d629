#pragma once
// The product snap-in: the module as the console sees it, its list view and search panel, its
// option page and the services other modules reach through the console: IProduct, ITax,
// IWarehouse and ICategoryPr.

#include <QPointer>

#include "plugin/CategoryPrIntf.h"
#include "plugin/IOptionTab.h"
#include "plugin/PelBaseSnapin.h"
#include "plugin/ProductIntf.h"
#include "plugin/TaxIntf.h"
#include "plugin/WarehouseIntf.h"

namespace product {

class TProductDM;
class TProductViewerForm;
class TProductNavigatorForm;
class TProductOptionsTabFrame;

class TProductViewer : public TCustomViewer
{
public:
    TProductViewer(const pel::IntfPtr<IConsole> &Console, TProductDM &dm);
    void Show() override;
    void Hide() override;
    // Connection from the security module, its login and the module's options, once.
    void Load(const pel::IntfPtr<ISnapin> &Snapin) override;
    TProductViewerForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TProductDM &m_dm;
};

class TProductNavigator : public TCustomNavigator
{
public:
    TProductNavigator(const pel::IntfPtr<IConsole> &Console, TProductDM &dm);
    void ShowNavigator() override;
    TProductNavigatorForm *Form() const;

protected:
    void InternalCreateFrame() override;

private:
    TProductDM &m_dm;
};

class TProductSnapin : public TCustomSnapin, public IOptionTab, public ICategoryPr, public ITax, public IWarehouse,
                       public IProduct
{
public:
    TProductSnapin(const pel::IntfPtr<IConsole> &Console, TProductDM &dm);

    bool QueryInterface(const TGUID &IID, void **Obj) override;

    // IOptionTab
    QWidget *CreateFrame() override;
    void DestroyFrame() override;
    bool CheckValues() override;
    void Update() override;
    QString GetTabCaption() override;

    // ICategoryPr
    bool GetCategoryPr(QString &Paths, TIntArray &IDs, bool Single) override;
    void GetCatPathsToIDs(const QString &Paths, TIntArray &IDs) override;

    // ITax
    bool GetTax(int &TaxID, QString &Name, double &Value, bool ByID) override;

    // IWarehouse
    bool GetWarehouse(int &WarehouseID, QString &Name, bool ByID) override;
    bool GetWarehouse(TWarehouseDesc &Desc, bool ByID) override;

    // IProduct
    bool GetProduct(TProductDesc &Desc) override;
    TProductDescArr GetProduct(const QString &Text, bool ByCode, bool ByBarcode) override;
    bool GetProduct(const QString &Barcode, TProductDesc &Desc) override;
    bool GetProduct(int ProductID, int WarehouseID, TProductDesc &Desc) override;
    TProductDescArr GetProductAll(int WarehouseID, QList<double> &Amounts) override;
    double GetProductPrice(int ProductID, int WarehouseID) override;
    double GetProductAmount(int ProductID, int WarehouseID) override;
    QString GetProductCurrency(int ProductID) override;
    bool GetProductAttribute(const QString &Barcode, TProductDesc &Desc, int &ProductAttributeID) override;
    bool GetProduct(TProductDescArr &Descs) override;
    void OpenProduct(int ProductID, int WarehouseID) override;

    TProductViewer *Viewer() const;
    TProductNavigator *Navigator() const;

protected:
    ~TProductSnapin() override;

private:
    // Loads the module; false when it still has no connection.
    bool EnsureLoaded();
    // The console's window, the parent of the pickers other modules open.
    QWidget *DialogParent() const;

    TProductDM &m_dm;
    QPointer<TProductOptionsTabFrame> m_optionsFrame;
};

} // namespace product
