#pragma once
// The module's forms open one another: the list's register commands, the search panel's
// category and warehouse keys, and the category tree's rebate and attribute editors. The list
// view, the search panel and the product picker are linked the same way.

namespace product {

class TCategoryForm;
class TProductDM;
class TProductNavigatorForm;
class TProductViewerForm;

void LinkViewerForm(TProductViewerForm &Form, TProductDM &dm);
void LinkNavigatorForm(TProductNavigatorForm &Form, TProductDM &dm);
void LinkCategoryForm(TCategoryForm &Form, TProductDM &dm);

} // namespace product
