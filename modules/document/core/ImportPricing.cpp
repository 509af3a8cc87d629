/*
 * Picks the pricing rule by the one-letter document type and fills only the fields which that rule
 * sets. Amounts come from the product card or the warehouse callbacks, pass through one of the
 * converting lambdas into the document or input currency, and in most rules fall back to the
 * recommended price when the result is zero. The look-ups are wrapped in lambdas, so a branch that
 * does not call them costs nothing.
 */
#include "ImportPricing.h"

#include "core/BetterRoundUnit.h"
#include "plugin/ProductIntf.h"

namespace document {

namespace {

// Only a type of exactly one character can match, so an empty or longer type fits no rule and
// PriceImportedItem returns all fields empty.
bool isOneOf(const QString &type, const char *letters)
{
    return type.size() == 1 && QByteArray(letters).contains(type.at(0).toLatin1());
}

} // namespace

// Convert must be set whenever an amount may be nonzero, as it is called without a test. The other
// callbacks may be empty: prices, stock and excise then count as 0.
TImportedItemPrices PriceImportedItem(const TImportPricingContext &c, int ProductID, const TProductDesc *Card,
                                      double TaxValue)
{
    // Stands in for a missing card so that the rules need no null test; static, so the reference
    // to it stays valid.
    static const TProductDesc noCard;
    const TProductDesc &p = Card ? *Card : noCard;
    const QString &type = c.DocType;
    const bool retail = c.PriceType == QLatin1Char('m');
    const bool inRetail = c.InPriceType == QLatin1Char('m');

    // A zero needs no rate: without the product module every value is 0, and asking for an
    // exchange rate to convert nothing would only stop the import.
    auto convert = [&](double v, const QString &from, const QString &to, bool round) {
        if (v == 0)
            return 0.0;
        return c.Convert(v, from, to, round);
    };
    // The four differ in target and rounding: conv rounds unless the document warehouse is retail,
    // convT unless the in-warehouse is, while convIn (into the input currency) and raw never ask
    // for rounding.
    auto conv = [&](double v, const QString &from) { return convert(v, from, c.DocumentCurrency, !retail); };
    auto convIn = [&](double v, const QString &from) { return convert(v, from, c.InputCurrency, false); };
    auto convT = [&](double v, const QString &from) { return convert(v, from, c.DocumentCurrency, !inRetail); };
    auto raw = [&](double v, const QString &from) { return convert(v, from, c.DocumentCurrency, false); };
    // A warehouse without its own currency keeps its prices in the currency of the card's price.
    const QString wc = c.WarehouseCurrency.isEmpty() ? p.PriceCurrency : c.WarehouseCurrency;
    const QString wcIn = c.InWarehouseCurrency.isEmpty() ? p.PriceCurrency : c.InWarehouseCurrency;
    auto wp = [&] { return c.WarehousePriceOf ? c.WarehousePriceOf(ProductID) : 0.0; };
    auto wpIn = [&] { return c.InWarehousePriceOf ? c.InWarehousePriceOf(ProductID) : 0.0; };
    auto recommended = [&] { return conv(p.RecommendedPrice, p.PriceCurrency); };

    TImportedItemPrices out;
    if (isOneOf(type, "CDKY")) {
        out.InTax = TaxValue;
        double price = convIn(p.InputPrice, p.InputPriceCurrency);
        // Without an input price the card's ordinary price is used, converted into the input
        // currency as well.
        if (price == 0)
            price = convIn(p.Price, p.PriceCurrency);
        out.Price = BetterRoundTo(price, -6);
        out.Rebate = p.Rebate;
        double price2;
        if (c.ForceRecommendedPrice && retail)
            price2 = recommended();
        else if (!c.WarehousePrice)
            price2 = conv(p.Price, p.PriceCurrency);
        else
            price2 = conv(wp(), wc);
        out.Price2 = price2 == 0 ? recommended() : price2;
    } else if (isOneOf(type, "EHPRS")) {
        out.Price2 = conv(p.SupplyPrice, p.PriceCurrency);
        double price;
        // Only type P may start from the recommended price; E, H, R and S use it just as the
        // fallback for zero.
        if (type == QLatin1String("P") && c.ForceRecommendedPrice && (retail || c.ForceRecommendedRebate))
            price = recommended();
        else if (!c.WarehousePrice)
            price = conv(p.Price, p.PriceCurrency);
        else
            price = conv(wp(), wc);
        out.Price = price == 0 ? recommended() : price;
        // With the flag set but no callback Cost becomes 0; with the flag off it stays empty and
        // the item keeps its own.
        if (c.ExciseInInvoice)
            out.Cost = c.ExciseOf ? c.ExciseOf(ProductID) : 0.0;
        if (c.ForceRecommendedRebate)
            out.Rebate = p.RecommendedRebate;
    } else if (type == QLatin1String("I")) {
        out.InTax = TaxValue;
        out.Price = conv(wp(), wc);
        const bool supply = c.InWarehouseSupplyPrice && c.InWarehouseSupplyPrice();
        double price2;
        // The first match wins for the receiving side: supply price, forced recommended price,
        // card price, then the in-warehouse's price. Price above has no fallback and may stay 0.
        if (supply)
            price2 = convT(p.SupplyPrice, p.PriceCurrency);
        else if (c.ForceRecommendedPrice && inRetail)
            price2 = recommended();
        else if (!c.WarehousePrice)
            price2 = convT(p.Price, p.PriceCurrency);
        else
            price2 = convT(wpIn(), wcIn);
        out.Price2 = price2 == 0 ? recommended() : price2;
    } else if (type == QLatin1String("M")) {
        out.Price2 = conv(p.SupplyPrice, p.PriceCurrency);
        const double price = c.WarehousePrice ? raw(wp(), wc) : raw(p.Price, p.PriceCurrency);
        out.Price = price == 0 ? recommended() : price;
    } else if (type == QLatin1String("N")) {
        out.InTax = TaxValue;
        out.Price = conv(wp(), wc);
        out.Price2 = c.ForceRecommendedPrice && retail ? recommended() : *out.Price;
    } else if (type == QLatin1String("O")) {
        // Here Price2 carries a quantity, the stock on the document date, not a price.
        out.Price2 = c.AmountOnDate ? c.AmountOnDate(ProductID) : 0.0;
        double base = 0;
        std::optional<double> rate;
        if (c.LastIncomingPrice)
            c.LastIncomingPrice(ProductID, base, rate);
        if (base == 0)
            base = c.WarehousePrice ? conv(wp(), wc) : conv(p.Price, p.PriceCurrency);
        if (base == 0)
            base = recommended();
        double price = base;
        // A given rate is built into the price and the item's tax is zeroed, so it is not counted
        // twice: base 100 with rate 20 gives Price 120 and TaxValue 0. A missing rate leaves
        // TaxValue empty.
        if (rate) {
            out.TaxValue = 0;
            price = base * (1 + *rate / 100);
        }
        out.Price = retail ? price : BetterRoundTo(price, -2);
    } else if (isOneOf(type, "FGLTVW")) {
        // Only G looks at the forced recommended price and the WarehousePrice flag; the other
        // letters take the warehouse price even when the flag is off.
        const bool g = type == QLatin1String("G");
        double price;
        if (g && c.ForceRecommendedPrice && retail)
            price = recommended();
        else if (g && !c.WarehousePrice)
            price = conv(p.Price, p.PriceCurrency);
        else
            price = conv(wp(), wc);
        out.Price = price == 0 ? recommended() : price;
    }
    return out;
}

} // namespace document
