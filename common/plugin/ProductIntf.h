#pragma once
// The product module's service: pickers and look-ups of products.

#include <QChar>
#include <QList>
#include <QString>

#include "plugin/Interface.h"

struct TProductDesc
{
    QString Name;
    QString InputPriceCurrency;
    QString PriceCurrency;
    QString UnitName;
    QString Code;
    QString Barcode;
    QString ManufCode;
    QString TaxName;
    double InputPrice = 0;
    double Rebate = 0;
    double SupplyPrice = 0;
    double Price = 0;
    double PlanPrice = 0;
    double RecommendedPrice = 0;
    double RecommendedRebate = 0;
    double TaxValue = 0;   // tax rate in percent
    int TaxID = 0;
    int ProductID = 0;
    QChar ProductType;     // product type letter ('u' service)
};

using TProductDescArr = QList<TProductDesc>;

class IProduct : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{0C33E181-9974-44A7-86FB-422B454F6ED8}");

    // Modal product picker; true with Desc filled on a choice.
    virtual bool GetProduct(TProductDesc &Desc) = 0;
    // The active products whose code (ByCode), barcode (ByBarcode) or name matches Text; no dialog.
    virtual TProductDescArr GetProduct(const QString &Text, bool ByCode, bool ByBarcode) = 0;
    // The one product with that barcode; false when there is none.
    virtual bool GetProduct(const QString &Barcode, TProductDesc &Desc) = 0;
    // A product by id with its own prices and tax (the warehouse does not change the descriptor).
    virtual bool GetProduct(int ProductID, int WarehouseID, TProductDesc &Desc) = 0;
    // All active products; Amounts receives one stock quantity per product in WarehouseID.
    virtual TProductDescArr GetProductAll(int WarehouseID, QList<double> &Amounts) = 0;
    // The product's price in that warehouse.
    virtual double GetProductPrice(int ProductID, int WarehouseID) = 0;
    // The stock quantity in that warehouse.
    virtual double GetProductAmount(int ProductID, int WarehouseID) = 0;
    // The currency code of the product's price.
    virtual QString GetProductCurrency(int ProductID) = 0;
    // A product attribute by barcode and its product.
    virtual bool GetProductAttribute(const QString &Barcode, TProductDesc &Desc, int &ProductAttributeID) = 0;
    // Multi-select product picker; true with Descs filled on a choice.
    virtual bool GetProduct(TProductDescArr &Descs) = 0;
    // Shows the product card modally.
    virtual void OpenProduct(int ProductID, int WarehouseID) = 0;
};
