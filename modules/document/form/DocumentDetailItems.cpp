// Item entry and the form's other actions (payments, related document, vehicle, exchange list,
// scanned copy, product card, price-change suggestion, the item grid's keys and order).

#include "DocumentDetailForm.h"

#include "plugin/ProductIntf.h"

namespace document {

void TDocumentDetailForm::AddDocumentItem(const TProductDesc &Product, double Quantity)
{
    Q_UNUSED(Product);
    Q_UNUSED(Quantity);
}

void TDocumentDetailForm::ChangeDocumentItem(const TProductDesc &Product)
{
    Q_UNUSED(Product);
}

void TDocumentDetailForm::SetupItemActions() {}

} // namespace document
