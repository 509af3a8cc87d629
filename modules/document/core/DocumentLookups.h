#pragma once
// Small facts about products, partners, addresses, taxes and warehouses that the document forms,
// their prints and the item imports need: ids by code, barcode, name or tax rate, the stock value
// a document posted, the average stock price on a date, the item-entry hint, the storage place,
// a warehouse's address, and the product details that customs declarations and delivery notes
// print. One short statement each; nothing found gives the neutral value (-1, 0, false or empty
// texts). Text values always go in as parameters, so a quote in a name is just a character.

#include <QString>

namespace pel {
class Connection;
}

namespace document {

struct ProductDeclarationData
{
    QString OriginalCountry;
    QString ExportCountry;
    QString ImportCountry;
    QString Warranty;
    QString Model;
    QString TariffNumber;
};

struct ProductTariffData
{
    double CommercialPackage = 1;
    double Mass = 0;
    double MassGross = 0;
    QString TariffNumber;
};

struct ProductDetailsData
{
    double Mass = 0;
    double CommercialPackage = 1;
    int ValuteDays = 0;
    bool SpecialPrice = false;
    QString Model;
    QString Description; // the first 600 characters
};

struct WarehouseAddress
{
    QString Name;
    QString Address;
    QString Zip;
    QString City;
};

class TDocumentLookups
{
public:
    explicit TDocumentLookups(pel::Connection &Connection) : m_connection(Connection) {}

    // --- ids for imported documents --------------------------------------------------------
    // The product with exactly that barcode, else with exactly that code; -1 when none (or both
    // are empty).
    int GetProductIDByBarcodeCode(const QString &Code, const QString &Barcode);
    // The same with prefixes: a barcode, else a code, that begins with the text.
    int GetProductIDByBarcodePattern(const QString &Code, const QString &Barcode);
    // The partner whose code (tax or registration code) is Code; -1 when none.
    int GetPartnerIDByCode(const QString &Code);
    // That partner's delivery address with exactly that text; -1 when the partner has none.
    int FindPartnerAddress(int PartnerID, const QString &Address);
    // Adds a delivery address to the partner; answers its id.
    int AddPartnerAddress(int PartnerID, const QString &Address, const QString &Zip, const QString &City);
    // The first tax whose rate equals Value at two decimals; false (TaxID unchanged) when none.
    bool GetTaxID(double Value, int &TaxID);

    // --- products and warehouses -----------------------------------------------------------
    int GetProductIDByName(const QString &Name);
    int GetProductIDByCode(const QString &Code);
    // The value the document posted for the product in the warehouse: the debit when it is not 0
    // at two decimals, else the credit; 0 without a row.
    double GetProductStockValue(int ProductID, int DocumentID, int WarehouseID);
    // The average stock price on a date (yyyy-mm-dd); 0 when the stock quantity is 0 at two
    // decimals or there is no history.
    double GetProductStockPrice(int ProductID, int WarehouseID, const QString &Date);
    double GetProductExcise(int ProductID);
    double GetProductGrossMass(int ProductID);
    // The three-line hint shown while an item is entered; empty when the product does not exist.
    QString GetProductNameAndAmounts(int ProductID, int WarehouseID);
    QString GetProductWarehousePlace(int ProductID, int WarehouseID);
    bool GetWarehouseInternalSupplyPrice(int WarehouseID);
    WarehouseAddress GetWarehouseAddress(int WarehouseID);

    void LoadAdditionalProductData(QString &ForeignName, QString &ManufacturerName, int ProductID);
    ProductDeclarationData LoadDeclarationData(int ProductID);
    ProductTariffData LoadTariffData(int ProductID);
    ProductDetailsData LoadDetailsData(int ProductID);
    // Stores the declaration fields of a product; a product without a detail row gets one, so
    // the fields are never dropped.
    void SaveDeclarationData(const QString &OriginalCountry, const QString &ExportCountry, const QString &ImportCountry,
                             const QString &Warranty, int ProductID);

private:
    int firstId(const QString &Sql, const QString &Value);
    pel::Connection &m_connection;
};

} // namespace document
