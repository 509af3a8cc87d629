#pragma once
// Items of the open document from files: the single-invoice XML (header and items, unknown
// products and delivery addresses created), Excel sheets (.xls) and text files (code;quantity,
// code,quantity,..., scale labels), and the check of a text file against the items. Part of the
// document data module's front: it fills DocumentZQ and DocumentItemZQ and reports through the
// dialog seam; what only the form knows (its warehouses' price types, the fresh number after a
// warehouse change) comes through TItemImportHost.

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;

namespace document {

class TInvoiceDM;
class TProductMatcher;
struct TImportPricingContext;

// The form's side of an import. The base keeps the price types and currencies of the document's
// warehouses itself and answers a warehouse change by setting the header's fields; a form
// overrides the change to also renumber the document and run its own reaction.
class TItemImportHost
{
public:
    explicit TItemImportHost(TInvoiceDM &DM);
    virtual ~TItemImportHost() = default;

    // Reads the price types and currencies of the header's warehouses.
    void Refresh();
    virtual QChar PriceType() const { return m_priceType; }
    virtual QString WarehouseCurrency() const { return m_currency; }
    virtual QChar InPriceType() const { return m_inPriceType; }
    virtual QString InWarehouseCurrency() const { return m_inCurrency; }
    virtual void ChangeWarehouse(int ID, const QString &Name, QChar PriceType, const QString &Currency);
    virtual void ChangeInWarehouse(int ID, const QString &Name, QChar PriceType, const QString &Currency);
    // The form's partner picker, run when the file's partner code is unknown (none: only the
    // warning).
    virtual QAction *PartnerAddAction() const { return nullptr; }

protected:
    TInvoiceDM &m_dm;
    QChar m_priceType = QLatin1Char('v'), m_inPriceType = QLatin1Char('v');
    QString m_currency, m_inCurrency;
};

class TDocumentItemImport
{
public:
    TDocumentItemImport(TInvoiceDM &DM, TItemImportHost &Host);
    ~TDocumentItemImport();

    // Header and items from the exchange XML; nothing is saved.
    void LoadXMLInvoice(const QString &XML);
    // Items from the first sheet of a workbook or from a text file (the document is saved).
    void LoadXLSInvoice(const QString &FileName);
    void LoadTXTInvoice(const QString &FileName);
    // Compares a text file with the items and lists what differs; the items stay as they were.
    void CheckTXTInvoice(const QString &FileName);

    // Links a service object to a document; a link that is already there is left alone.
    static void AddObjDocItem(TInvoiceDM &DM, int ServiceObjectID, int DocumentID);

private:
    struct Fields;
    TImportPricingContext pricingContext();
    void priceNewItem(const TImportPricingContext &Context, int ProductID, bool CodeFromCard);
    int createProduct(const QString &Code, const QString &Barcode, const QString &Name, const QString &Unit,
                      double Price, double TaxPercent, const QString &InputCurrency, const QString &Currency);
    int nextSort() const;
    bool productModule() const;
    void linkServiceObject(int ProductID, const QString &ProductName, const QString &Serial);
    bool checkExtension(const QString &FileName, QString &Extension);
    void showNotAdded(const char *Message, const QStringList &Lines);

    TInvoiceDM &m_dm;
    TItemImportHost &m_host;
    std::unique_ptr<Fields> m_fields;
};

} // namespace document
