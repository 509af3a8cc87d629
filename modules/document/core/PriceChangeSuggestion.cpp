/*
 * Turns the items of an open document into suggested prices and carries them into price changes
 * for other warehouses. ReadItems makes one SuggestionRow per item through SuggestionRowOf, and
 * such rows are what Create takes. Create works in two passes: it first builds one document per
 * selected warehouse in memory, reading stock and present prices and converting currencies, then
 * writes and registers the documents one after another. Both methods work on the shared
 * TInvoiceDM, whose open document supplies the source warehouse and currency, so Create copies
 * these before anything is written.
 */
#include "PriceChangeSuggestion.h"

#include <QDateTime>
#include <QHash>

#include "core/BetterRoundUnit.h"
#include "platform/Connection.h"
#include "platform/DataSet.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "plugin/DocumentIntf.h"
#include "plugin/IConsole.h"
#include "plugin/ProductIntf.h"

#include "CurrencyService.h"
#include "DocumentChecks.h"
#include "InvoiceDMUnit.h"

namespace document {

SuggestionRow SuggestionRowOf(int ProductID, const QString &Name, double Price2, double PriceVAT, double Recommended,
                              double TaxValue)
{
    SuggestionRow r;
    r.ProductID = ProductID;
    r.ProductName = Name;
    r.ProductPrice = Price2;
    // An item with a recommended price of its own gets the net value by taking the tax out: 120 at
    // 20 percent gives 120 / 1.2 = 100. When the two gross prices are equal, Price2 is taken as
    // the net price as it stands, so dividing back brings in no rounding difference. The
    // comparison is exact, without a tolerance.
    if (Recommended != PriceVAT) {
        r.ProductPriceVAT = PriceVAT;
        r.ProductRecommendedPriceVAT = Recommended;
        r.ProductRecommendedPrice = Recommended / (1 + TaxValue / 100);
    } else {
        r.ProductRecommendedPrice = Price2;
        r.ProductPriceVAT = PriceVAT;
        r.ProductRecommendedPriceVAT = PriceVAT;
    }
    return r;
}

QList<SuggestionRow> TPriceChangeSuggestion::ReadItems()
{
    QList<SuggestionRow> rows;
    pel::DataSet &items = *m_dm.DocumentItemZQ;
    // A closed dataset gives an empty list, so the fields below are looked up on an open one.
    if (!items.isActive())
        return rows;
    const bool receipt = m_dm.DocumentZQ->fieldByName(QStringLiteral("documenttype")).asString() == QLatin1String("K");
    // The fields are found by name once, before the loop, and then read by index for each row.
    const pel::Field &product = items.fieldByName(QStringLiteral("productid"));
    const pel::Field &name = items.fieldByName(QStringLiteral("productname"));
    const pel::Field &price2 = items.fieldByName(QStringLiteral("price2"));
    const pel::Field &withVAT = items.fieldByName(receipt ? QStringLiteral("ItemTotal") : QStringLiteral("ItemValueVAT"));
    const pel::Field &recommended = items.fieldByName(QStringLiteral("NewRecommendedPrice"));
    const pel::Field &tax = items.fieldByName(QStringLiteral("taxvalue"));
    rows.reserve(items.recordCount());
    for (int row = 0; row < items.recordCount(); ++row)
        rows.append(SuggestionRowOf(items.valueAt(row, product.index()).toInt(),
                                    items.valueAt(row, name.index()).toString(),
                                    items.valueAt(row, price2.index()).toDouble(),
                                    items.valueAt(row, withVAT.index()).toDouble(),
                                    items.valueAt(row, recommended.index()).toDouble(),
                                    items.valueAt(row, tax.index()).toDouble()));
    return rows;
}

QList<int> TPriceChangeSuggestion::Create(const QList<SuggestionRow> &Rows, SuggestionWarehouses Kind)
{
    IConsole *console = m_dm.Console();
    pel::IntfPtr<IProduct> products;
    pel::IntfPtr<IDocument> documents;
    if (!console || !console->FindModule(products) || !products || !console->FindModule(documents) || !documents)
        return {};
    TInvoiceDM::FlagScope suggestion(m_dm.SuggestionRunning);
    pel::Connection &c = *m_dm.ZConnection();
    pel::DataSet &header = *m_dm.DocumentZQ;
    // Copied out of the header before the second loop, in which another document becomes the open
    // one.
    const int sourceWarehouse = header.fieldByName(QStringLiteral("warehouseid")).asInteger();
    const QString sourceCurrency = header.fieldByName(QStringLiteral("documentcurrency")).asString();
    QString currency, format;
    // Without a default currency the new documents are kept in the source document's currency.
    if (!TCurrencyService(c).DefaultCurrency(currency, format) || currency.isEmpty())
        currency = sourceCurrency;
    int userID = 0;
    QString userName;
    m_dm.GetPublisher(userID, userName, true);
    // One moment for the whole call, so the documents of one run carry the same dates.
    const QDateTime now = QDateTime::currentDateTime();

    // With All the condition stays empty and the price type does not matter; 'v' selects wholesale
    // and 'm' retail warehouses.
    QString kind;
    if (Kind == SuggestionWarehouses::Wholesale)
        kind = QStringLiteral(" AND pricetype = 'v'");
    else if (Kind == SuggestionWarehouses::Retail)
        kind = QStringLiteral(" AND pricetype = 'm'");
    const pel::SqlRows warehouses = c.select(
        QStringLiteral("SELECT warehouseid FROM warehouse WHERE active = 'y' AND warehouseid != :w%1 ORDER BY warehouseid").arg(kind),
        {{QStringLiteral("w"), sourceWarehouse}});

    QList<int> ids;
    for (const SuggestionRow &r : Rows)
        ids << r.ProductID;
    const QString idList = IdList(ids);

    QList<TInvoiceDM::AutoDocument> built;
    for (const pel::SqlRow &w : warehouses) {
        const int warehouse = w[0].toInt();
        QChar priceType;
        QString warehouseCurrency;
        m_dm.GetWarehousePriceTypeAndCurrency(warehouse, priceType, warehouseCurrency);
        // False for retail warehouses; passed to both conversions below, so the new and the
        // present price are treated alike.
        const bool round = priceType != QLatin1Char('m');
        QHash<int, double> stock;
        // Skipped for an empty list, because IN () is not valid SQL; the stock hash then stays
        // empty.
        if (!idList.isEmpty())
            for (const pel::SqlRow &s : c.select(
                     QStringLiteral("SELECT productid, amount FROM productwarehouse WHERE warehouseid = :w AND productid IN (%1)")
                         .arg(idList),
                     {{QStringLiteral("w"), warehouse}}))
                stock.insert(s[0].toInt(), s[1].toDouble());

        TInvoiceDM::AutoDocument doc;
        doc.Type = QStringLiteral("N");
        doc.Date = now.date();
        doc.WarehouseID = warehouse;
        // Written unregistered: the registration below is what moves it to registered.
        doc.Columns = {{QStringLiteral("warehouseid"), warehouse},
                       {QStringLiteral("direction"), 0},
                       {QStringLiteral("status"), QStringLiteral("n")},
                       {QStringLiteral("docreturn"), QStringLiteral("n")},
                       {QStringLiteral("documentdate"), now},
                       {QStringLiteral("valutedate"), now},
                       {QStringLiteral("documentissuedate"), now},
                       {QStringLiteral("documentcurrency"), currency},
                       {QStringLiteral("userid"), userID}};
        for (const SuggestionRow &r : Rows) {
            TProductDesc product;
            // A product not returned for this warehouse is left out of this warehouse's document.
            // The document itself is kept, even when no item is left.
            if (!products->GetProduct(r.ProductID, warehouse, product))
                continue;
            TInvoiceDM::AutoItem item;
            item.ProductID = r.ProductID;
            // A product without a stock row counts as quantity 0, and its item still carries the
            // new price.
            item.Quantity = stock.value(r.ProductID);
            // The suggested prices are in the source document's currency.
            const double newPrice = priceType == QLatin1Char('v') ? r.ProductPrice : r.ProductRecommendedPrice;
            item.Price2 = m_dm.GetDocumentCurrPrice(newPrice, sourceCurrency, currency, round);
            QString from = warehouseCurrency;
            // The present price is taken to be in the warehouse's currency, or in the product's
            // own when the warehouse names none.
            if (from.isEmpty())
                from = products->GetProductCurrency(r.ProductID);
            item.Price = m_dm.GetDocumentCurrPrice(products->GetProductPrice(r.ProductID, warehouse), from, currency, round);
            // The present price is the divisor, so it is tested at two decimals first. A present
            // price of 100 and a new one of 125 give a margin of 25 with type P. A present price
            // of 0.004 rounds to 0 and takes the other branch, where a new price of 50 gives the
            // plain difference 49.996 with type I.
            if (BetterRoundTo(item.Price, -2) != 0) {
                item.Margin = (item.Price2 / item.Price - 1) * 100;
                item.MargineType = QStringLiteral("P");
            } else {
                item.MargineType = QStringLiteral("I");
                item.Margin = item.Price2 - item.Price;
            }
            // The stock is valued at the present price, not at the new one.
            item.ItemValue = TInvoiceDM::RoundIfNotRetail(priceType, item.Quantity * item.Price, -2);
            item.ProductName = product.Name;
            item.TaxValue = product.TaxValue;
            item.InTax = product.TaxValue;
            item.TaxID = product.TaxID;
            doc.Items.append(item);
        }
        built.append(doc);
    }

    QList<int> created;
    for (const TInvoiceDM::AutoDocument &doc : std::as_const(built)) {
        QString number;
        const int id = m_dm.WriteAutoDocument(doc, number);
        created << id;
        // The flag is saved before each registration and put back on both ways out, so a caller
        // that had it set finds it set again. DocumentOpen is cleared as well but is not put back
        // here.
        const bool registering = m_dm.RegistrationRunning;
        m_dm.DocumentOpen = false;
        m_dm.RegistrationRunning = false;
        try {
            documents->RegisterAndOpenDocument(id, true, true);
        } catch (...) {
            // The exception goes on to the caller: warehouses later in the list get no document
            // from this call, and the ids gathered so far are not returned.
            m_dm.RegistrationRunning = registering;
            throw;
        }
        m_dm.RegistrationRunning = registering;
    }
    return created;
}

} // namespace document
