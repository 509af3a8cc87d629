/*
 * Answers the product and document calls of the item-entry code from plain fields that a test
 * fills beforehand, and records what it was asked to do. Searches and look-ups by id read one
 * shared list, descs, while stock, prices and currencies come from hashes that supply a default
 * for a product not entered. Requests to open or register only append to lists, which a test
 * compares afterwards. itemProduct builds entries for descs.
 */
#pragma once
// A product and document module for the item-entry tests: search results by text, stock,
// prices and currencies per product, and the documents IDocument was asked to register.

#include <QHash>
#include <QList>
#include <QPair>

#include "plugin/DocumentIntf.h"
#include "plugin/ProductIntf.h"

class ItemModules : public TInterfacedObject, public IProduct, public IDocument
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IProduct::IID)
            return pel::provide<IProduct>(this, Obj);
        // Clearing withDocuments hides IDocument alone, so a caller meets a program without the
        // document module while products still work.
        if (IID == IDocument::IID && withDocuments)
            return pel::provide<IDocument>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // --- IProduct
    bool GetProduct(TProductDesc &) override { return false; }
    // Matches from the beginning of the key, and ByBarcode wins over ByCode. An empty text finds
    // nothing, although every key begins with it.
    TProductDescArr GetProduct(const QString &Text, bool ByCode, bool ByBarcode) override
    {
        searches.append(Text);
        TProductDescArr found;
        for (const TProductDesc &d : std::as_const(descs)) {
            const QString &key = ByBarcode ? d.Barcode : ByCode ? d.Code : d.Name;
            if (!Text.isEmpty() && key.startsWith(Text))
                found << d;
        }
        return found;
    }
    bool GetProduct(const QString &, TProductDesc &) override { return false; }
    // A product listed in missing is still found by a search but not by its id, and Desc is then
    // left as it was.
    bool GetProduct(int ProductID, int, TProductDesc &Desc) override
    {
        for (const TProductDesc &d : std::as_const(descs))
            if (d.ProductID == ProductID && !missing.contains(ProductID)) {
                Desc = d;
                return true;
            }
        return false;
    }
    TProductDescArr GetProductAll(int, QList<double> &Amounts) override
    {
        Amounts.clear();
        // One amount per entry of descs, in the same order, with 0 for a product without stock.
        for (const TProductDesc &d : std::as_const(descs))
            Amounts << stock.value(d.ProductID);
        return descs;
    }
    double GetProductPrice(int ProductID, int WarehouseID) override { return prices.value({ProductID, WarehouseID}); }
    double GetProductAmount(int, int) override { return 0; }
    QString GetProductCurrency(int ProductID) override { return currencies.value(ProductID, QStringLiteral("RSD")); }
    bool GetProductAttribute(const QString &, TProductDesc &, int &) override { return false; }
    bool GetProduct(TProductDescArr &Descs) override
    {
        if (chosen.isEmpty())
            return false;
        Descs = chosen;
        return true;
    }
    void OpenProduct(int ProductID, int WarehouseID) override { opened.append({ProductID, WarehouseID}); }
    // --- IDocument
    bool GetDocument(TDocumentDesc &Desc) override
    {
        if (picked.DocumentID <= 0)
            return false;
        Desc = picked;
        return true;
    }
    void OpenDocument(int DocumentID) override { openedDocuments.append(DocumentID); }
    QString GetDocumentNumber(const QString &, const QString &, const QDate &, int) override { return {}; }
    void RegisterAndOpenDocument(int DocumentID, bool, bool) override { registered.append(DocumentID); }
    bool GetDocuments(TDocumentDescArr &) override { return false; }

    TProductDescArr descs;
    QList<int> missing;
    QHash<QPair<int, int>, double> prices;
    QHash<int, QString> currencies;
    QHash<int, double> stock;       // what GetProductAll reports per product
    TProductDescArr chosen;         // the multi-select picker's answer
    QStringList searches;
    QList<QPair<int, int>> opened;
    bool withDocuments = true;
    TDocumentDesc picked;
    QList<int> openedDocuments;
    QList<int> registered;
};

// The values follow from the id: 12 gives code C12, barcode 8600012 and price 120. The barcode
// pads the id to four digits, so the code C1 is the beginning of C12 while the barcodes of 1 and
// 12 stay apart.
inline TProductDesc itemProduct(int id, const QString &name, QChar type = QLatin1Char('r'))
{
    TProductDesc d;
    d.ProductID = id;
    d.Name = name;
    d.Code = QStringLiteral("C%1").arg(id);
    d.Barcode = QStringLiteral("860%1").arg(id, 4, 10, QLatin1Char('0'));
    d.UnitName = QStringLiteral("kom");
    d.TaxID = 1;
    d.TaxValue = 20;
    d.TaxName = QStringLiteral("Opšta");
    d.Price = 10 * id;
    d.ProductType = type;
    return d;
}
