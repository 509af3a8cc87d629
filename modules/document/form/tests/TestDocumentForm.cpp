/*
 * Fills in the hooks the base form calls for a document type, doing little more than recording
 * calls, copying the product's price and adding up items. The sums are collected when the items
 * open and are only formatted when the totals are repainted. A separate function registers a maker
 * for the form under a class name.
 */
#include "TestDocumentForm.h"

#include "core/BetterRoundUnit.h"
#include "forms/StatusBar.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/ProductIntf.h"

#include "core/InvoiceDMUnit.h"

namespace document {

void TTestDocumentForm::InternalSetDefaultValues()
{
    Calls << QStringLiteral("defaults");
    // Captured at this moment, so a test can tell whether the number was already there when the
    // defaults ran.
    NumberAtDefaults = HeaderField("number").asString();
    HeaderField("direction").setValue(-1);
}

void TTestDocumentForm::InternalChangeDocumentItem(const TProductDesc &Product)
{
    ItemField("price").setValue(Product.Price);
}

void TTestDocumentForm::InternalDocumentItemsOpen()
{
    // The base leaves the items on their first row; the sums are read from the stored values.
    pel::Query &items = *DM().DocumentItemZQ;
    // Reset first, or opening items again would add to the old sums.
    Total = TotalWithVAT = Quantity = 0;
    for (int row = 0; row < items.recordCount(); ++row) {
        const double value = items.valueAt(row, items.fieldByName(QStringLiteral("itemvalue")).index()).toDouble();
        const double tax = items.valueAt(row, items.fieldByName(QStringLiteral("taxvalue")).index()).toDouble();
        Total += value;
        // The tax is added as an amount: an item value of 30 with taxvalue 20 gives 30 and 50.
        TotalWithVAT += value + tax;
        Quantity += items.valueAt(row, items.fieldByName(QStringLiteral("quantity")).index()).toDouble();
    }
}

void TTestDocumentForm::SetDocItemSQL()
{
    // The data module's item query serves this type as it is.
}

void TTestDocumentForm::RepaintTotals()
{
    // Rounding to two decimals is for display only; the sums keep their full precision.
    StatusBar->setPanelText(1, pel::FormatFloat(CurrencyFormat, BetterRoundTo(Total, -2)));
    StatusBar->setPanelText(3, pel::FormatFloat(CurrencyFormat, BetterRoundTo(TotalWithVAT, -2)));
    StatusBar->setPanelText(5, pel::FormatFloat(QStringLiteral("#,##0.###"), Quantity));
}

void TTestDocumentForm::InternalSetActivity(bool Editable)
{
    Q_UNUSED(Editable);
}

void TTestDocumentForm::InternalRegisterDocument(bool Unregister)
{
    Calls << (Unregister ? QStringLiteral("unregister") : QStringLiteral("register"));
}

void TTestDocumentForm::InternalChangeWarehouse()
{
    Calls << QStringLiteral("warehouse");
}

void RegisterTestDocumentForm(TDocumentForms &Forms, TInvoiceDM &dm, const QString &ClassName)
{
    // The maker holds dm by reference, so dm must outlive every use of it.
    Forms.DetailForms.insert(ClassName, [&dm](QWidget *Owner) -> IDocumentDetailForm * {
        return MakeDocumentForm<TTestDocumentForm>(dm, Owner);
    });
}

} // namespace document
