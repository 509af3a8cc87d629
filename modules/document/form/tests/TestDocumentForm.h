#pragma once
// The smallest document type there can be, for the tests of the base document form and of what
// is built on it: items priced from the product's price, totals summed from the stored item
// values, and a record of what the base asked of the type.

#include <QStringList>

#include "form/DocumentDetailForm.h"

namespace document {

class TTestDocumentForm : public TDocumentDetailForm
{
    Q_OBJECT
public:
    using TDocumentDetailForm::TDocumentDetailForm;

    void InternalSetDefaultValues() override;
    void InternalChangeDocumentItem(const TProductDesc &Product) override;
    void InternalDocumentItemsOpen() override;
    void SetDocItemSQL() override;
    void RepaintTotals() override;
    void InternalSetActivity(bool Editable) override;
    void InternalRegisterDocument(bool Unregister) override;
    void InternalChangeWarehouse() override;

    // What the base called, in order ("defaults", "warehouse", "register", "unregister", ...).
    QStringList Calls;
    double Total = 0;
    double TotalWithVAT = 0;
    double Quantity = 0;
    // The number the document had when the type's defaults were set (it is drawn after them).
    QString NumberAtDefaults;
};

// Registers the form under ClassName (a class the shell's letter table names) in Forms.
void RegisterTestDocumentForm(TDocumentForms &Forms, TInvoiceDM &dm, const QString &ClassName);

} // namespace document
