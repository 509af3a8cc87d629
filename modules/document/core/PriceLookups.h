#pragma once
// Prices and stock figures the document forms and the automatic documents ask for: a product's
// type, valuation method and own prices, a warehouse's price type, currency and method override,
// stock now and on a date, the last entry price into a warehouse and a partner's last price.
// One short statement each; a missing row gives the neutral value (0, a blank, "v", empty).

#include <QChar>
#include <QDate>
#include <QString>

namespace pel {
class Connection;
}

namespace document {

class TPriceLookups
{
public:
    explicit TPriceLookups(pel::Connection &Connection) : m_connection(Connection) {}

    // The product's type letter; a blank when there is no such product.
    QChar GetProductType(int ProductID);
    // The valuation method of a product type (settings section "Financial", key the type letter).
    QChar GetPriceMethod(QChar ProductType);
    // supplyprice when Supply, else planprice when Plan, else price; 0 without the product.
    double GetProductPrice(int ProductID, bool Supply, bool Plan);

    // The first letter of pricetype ("v" when empty or without a row) and warehousecurrency.
    void GetWarehousePriceTypeAndCurrency(int WarehouseID, QChar &PriceType, QString &Currency);
    // The method override (a blank when none), the automatic price change and only-free-amount
    // flags; a blank, true, true without a row.
    void GetWarehouseMethodTypeAndAutoPriceChange(int WarehouseID, QChar &MethodType, bool &AutoPriceChange,
                                                  bool &OnlyFreeAmount);

    // The stock row's amount, 0 without a row.
    double GetProductAmount(int ProductID, int WarehouseID);
    // amount (WholeAmount) or amount less reserved and on-reverse amounts; 0 without a row.
    double GetProductFreeAmount(int ProductID, int WarehouseID, bool WholeAmount);
    // The stock on a date, from the registered documents that move stock.
    double GetProductAmountOnDate(int ProductID, int WarehouseID, const QDate &Date);
    // Price: the unit price of the latest registered entry into the warehouse up to the date
    // (automatic price changes do not count); Tax: minus the tax of the product's item on the
    // latest registered goods receipt there when its VAT record is of type "PB", else 0.
    void GetProductPriceOnDate(int ProductID, int WarehouseID, const QDate &Date, double &Price, double &Tax);
    // The price on the partner's latest registered invoice with a positive quantity of the
    // product, not older than the partner's contract date (2001-01-01 without one); 0 when none.
    double GetPartnerLastPrice(int ProductID, int PartnerID);

private:
    pel::Connection &m_connection;
};

} // namespace document
