#pragma once
// The prices of an item that an import knows only by product and quantity: one rule set per
// document type, shared by the sheet and the text imports. Pure: every look-up that may cost a
// statement or a question (warehouse prices, rates, stock on a date) comes in as a callback and
// is asked only by the rule that needs it.

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

struct TProductDesc;

namespace document {

struct TImportPricingContext
{
    QString DocType;
    QString DocumentCurrency;
    QString InputCurrency;
    QChar PriceType;            // document warehouse: 'm' retail
    QChar InPriceType;          // in-warehouse
    QString WarehouseCurrency;  // empty: the warehouse keeps no currency of its own
    QString InWarehouseCurrency;
    bool WarehousePrice = false;
    bool ForceRecommendedPrice = false;
    bool ForceRecommendedRebate = false;
    bool ExciseInInvoice = false;

    // Value from one currency into another through the document's exchange list, rounded to 2
    // decimals when Round is set.
    std::function<double(double Value, const QString &From, const QString &To, bool Round)> Convert;
    // The product's price in the document warehouse and in the in-warehouse.
    std::function<double(int ProductID)> WarehousePriceOf;
    std::function<double(int ProductID)> InWarehousePriceOf;
    // The in-warehouse takes transfers at the supply price.
    std::function<bool()> InWarehouseSupplyPrice;
    std::function<double(int ProductID)> ExciseOf;
    // Inventory: stock on the document date, and the last incoming price with the tax rate of a
    // receipt booked as "PB" (none otherwise).
    std::function<double(int ProductID)> AmountOnDate;
    std::function<void(int ProductID, double &Price, std::optional<double> &Rate)> LastIncomingPrice;
};

// What the rules set; a field left empty keeps the item's value.
struct TImportedItemPrices
{
    std::optional<double> Price, Price2, InTax, Rebate, Cost, TaxValue;
};

// Card: the product card, or null when the product module did not answer. TaxValue: the item's
// tax rate after the card was applied (the card's, else what the new row had).
TImportedItemPrices PriceImportedItem(const TImportPricingContext &Context, int ProductID, const TProductDesc *Card,
                                      double TaxValue);

} // namespace document
