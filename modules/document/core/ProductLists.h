#pragma once
// The product lists of an open document that the automatic documents start from: one entry per
// product (or per item), quantities added up and prices averaged by quantity. Linear in the
// number of items: a product already listed is found through a hash, not by a walk of the list.

#include <QHash>
#include <QList>
#include <QString>

namespace document {

struct ProductListItem
{
    int ProductID = 0;
    double Quantity = 0;
    double UnitPrice = 0; // the price the entry takes (ignored without prices)
    QString Name;
};

class ProductList
{
public:
    // WithPrices: merged entries take the quantity-weighted mean price. NoMerge: one entry per
    // item. SumPrices: merged entries add the prices up (the value of a price field) instead.
    ProductList(bool WithPrices, bool NoMerge, bool SumPrices = false);

    // Items whose quantity is 0 at six decimals are left out.
    void Add(const ProductListItem &Item);

    QList<int> ProductIDs;
    QList<double> Quantities;
    QList<double> Prices; // empty without prices
    QStringList Names;

private:
    bool m_withPrices;
    bool m_noMerge;
    bool m_sumPrices;
    QHash<int, int> m_index; // product -> entry
};

// Rounds to six decimals the way the document sums do.
double Round6(double Value);

} // namespace document
