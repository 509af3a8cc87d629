/*
 * Fills the forms' callback members with lambdas that open other dialogs, so the form classes need
 * not call those dialogs themselves. Each lambda keeps plain pointers to the form and the data
 * module, so the data module must outlive every linked form.
 */
#include "ProductFormLinks.h"

#include "plugin/WarehouseIntf.h"

#include "AttributeUnit.h"
#include "CategoryPrAttributeUnit.h"
#include "CategoryPrRebateUnit.h"
#include "CategoryUnit.h"
#include "ProductDetailUnit.h"
#include "ProductDMUnit.h"
#include "ProductNavigatorUnit.h"
#include "ProductViewerUnit.h"
#include "TaxUnit.h"
#include "WarehouseUnit.h"

namespace product {

void LinkViewerForm(TProductViewerForm &Form, TProductDM &dm)
{
    TProductViewerForm *form = &Form;
    TProductDM *m = &dm;
    Form.TaxManage = [m, form] { product::TaxManage(*m, form); };
    Form.CatManage = [m, form] {
        // The tree is passed to a callback rather than linked here, because it exists only once
        // CatManage runs; without that link its rebate and attribute editors would stay unset.
        product::CatManage(*m->ZConnection(), form, [m](TCategoryForm &tree) { LinkCategoryForm(tree, *m); });
    };
    Form.WarehouseManage = [m, form] { product::WarehouseManage(*m, form); };
    Form.AttributeManage = [m, form] { product::AttributeManage(*m, form); };
    Form.OpenProductCard = [m, form] { product::OpenProductCard(*m, form); };
}

void LinkNavigatorForm(TProductNavigatorForm &Form, TProductDM &dm)
{
    TProductNavigatorForm *form = &Form;
    TProductDM *m = &dm;
    Form.PickCategories = [m, form](QString &paths) {
        // Required by CatGet but dropped afterwards: the caller gets the choice only through
        // paths.
        TIntArray ids;
        return CatGet(*m->ZConnection(), paths, ids, false, form, [m](TCategoryForm &tree) { LinkCategoryForm(tree, *m); });
    };
    Form.PickWarehouse = [m, form](int &id, QString &name) {
        TWarehouseDesc desc;
        // On false, id and name keep the caller's earlier values.
        if (!product::GetWarehouse(*m, desc, false, form))
            return false;
        id = desc.WarehouseID;
        name = desc.Name;
        return true;
    };
}

void LinkCategoryForm(TCategoryForm &Form, TProductDM &dm)
{
    TCategoryForm *form = &Form;
    TProductDM *m = &dm;
    // The id arrives with each call, so one link serves whichever category the tree passes.
    Form.RebateEditor = [m, form](int id) { CategoryPrRebateManage(*m, id, form); };
    Form.AttributeEditor = [m, form](int id) { CategoryPrAttributeManage(*m, id, form); };
}

} // namespace product
