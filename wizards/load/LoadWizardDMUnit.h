#pragma once
// Products and partners between the database and sheets: the import matches rows to the
// register through one read into hashes and writes each row in one statement; the export writes
// a workbook with the same columns.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"

#include "LoadSheet.h"

namespace loadwizard {

struct TTax
{
    int TaxID = 0;
    double Value = 0;
};

class TLoadWizardDM : public TCustomDM
{
    Q_OBJECT
public:
    explicit TLoadWizardDM(pel::Connection *Connection = nullptr, QObject *parent = nullptr);
    ~TLoadWizardDM() override;
    void CreateFieldValidations() override {}
    void CreateRelations() override {}

    // False when the file's format stopped the import (rows before stay written); the names of
    // the rows written and refused are appended to the lists.
    bool ImportProductsData(const QString &FileName, QStringList &Imported, QStringList &NotImported, int PriceChoice);
    bool ImportPartnersData(const QString &FileName, QStringList &Imported, QStringList &NotImported);
    // Throw pel::Error when the file cannot be written or has too many rows for the format.
    void ExportProductsData(const QString &FileName, int PriceChoice);
    void ExportPartnersData(const QString &FileName);

    // From the hashes read at the start of an import.
    bool GetProduct(const QString &Barcode, const QString &Code, int &ProductID) const;
    bool GetPartner(const QString &TaxNumber, int &PartnerID) const;
    static bool GetTax(const QList<TTax> &Taxes, int Position, int &TaxID, double &Rate);
    QString GetDefCurrency();
    QList<TTax> ReadTaxes();

private:
    bool ImportProducts(const TSheet &Sheet, QStringList &Imported, QStringList &NotImported, int PriceChoice);
    bool ImportPartners(const TSheet &Sheet, QStringList &Imported, QStringList &NotImported);
    void ReadProductKeys();
    void ReadPartnerKeys();
    void RememberProduct(int ProductID, const QString &Barcode, const QString &Code);

    QHash<QString, int> m_byBarcode, m_byCode, m_partnerByCode;
    QHash<int, QPair<QString, QString>> m_productKeys;
};

// Round half to even, to Digits decimals.
double RoundHalfEven(double Value, int Digits);

} // namespace loadwizard
