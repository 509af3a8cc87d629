/*
 * Gathers items into parallel lists in which one position describes one entry. m_index leads from
 * a product to its position, so the public lists must not be reordered or shortened between calls
 * of Add.
 */
#include "ProductLists.h"

#include "core/BetterRoundUnit.h"

namespace document {

double Round6(double Value)
{
    return BetterRoundTo(Value, -6);
}

ProductList::ProductList(bool WithPrices, bool NoMerge, bool SumPrices)
    : m_withPrices(WithPrices), m_noMerge(NoMerge), m_sumPrices(SumPrices)
{
}

void ProductList::Add(const ProductListItem &Item)
{
    if (Round6(Item.Quantity) == 0)
        return;
    const auto found = m_noMerge ? m_index.cend() : m_index.constFind(Item.ProductID);
    if (found == m_index.cend()) {
        if (!m_noMerge)
            m_index.insert(Item.ProductID, static_cast<int>(ProductIDs.size()));
        ProductIDs << Item.ProductID;
        Quantities << Item.Quantity;
        Names << Item.Name;
        if (m_withPrices)
            Prices << Item.UnitPrice;
        return;
    }
    const int k = found.value();
    if (m_withPrices) {
        if (m_sumPrices) {
            Prices[k] += Item.UnitPrice;
        } else {
            // 10 pieces at 100 and 5 at 130 give (1000 + 650) / 15 = 110. Quantities must still
            // hold the old amount here, so it is raised last.
            const double total = Quantities.at(k) + Item.Quantity;
            // Items of one product that cancel out leave the listed price as it was.
            if (total != 0)
                Prices[k] = Round6((Prices.at(k) * Quantities.at(k) + Item.Quantity * Item.UnitPrice) / total);
        }
    }
    Quantities[k] += Item.Quantity;
}

} // namespace document
