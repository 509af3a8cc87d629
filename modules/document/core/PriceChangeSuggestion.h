#pragma once
// Carrying the prices a registered receipt or price change brought into one warehouse into the
// company's other warehouses: one price change (N) per warehouse, written and then registered.

#include <QList>
#include <QString>

namespace document {

class TInvoiceDM;

struct SuggestionRow
{
    int ProductID = 0;
    QString ProductName;
    double ProductPrice = 0;               // new price without VAT
    double ProductPriceVAT = 0;
    double ProductRecommendedPrice = 0;    // new recommended price without VAT
    double ProductRecommendedPriceVAT = 0;
};

// One row from an item: Price2 its new price, PriceVAT its price with VAT, Recommended its new
// recommended price with VAT, TaxValue its rate in percent.
SuggestionRow SuggestionRowOf(int ProductID, const QString &Name, double Price2, double PriceVAT, double Recommended,
                              double TaxValue);

enum class SuggestionWarehouses { All, Wholesale, Retail };

class TPriceChangeSuggestion
{
public:
    explicit TPriceChangeSuggestion(TInvoiceDM &DM) : m_dm(DM) {}

    // The rows of the open document's items (a goods receipt's price with VAT is its total).
    QList<SuggestionRow> ReadItems();
    // Writes one price change per other active warehouse of the kind and registers each through
    // IDocument; nothing without the product or the document module. Every price is worked out
    // (and a missing rate asked for) before the first document is written, since registering
    // opens each new document in the data module. Returns the new documents' ids.
    QList<int> Create(const QList<SuggestionRow> &Rows, SuggestionWarehouses Kind);

private:
    TInvoiceDM &m_dm;
};

} // namespace document
