#pragma once
// The sales book wizard's data module: the queries of the KEPU and PK-1 books, the default
// currency, the exchange ratios (looked up once per exchange list and currency), the print
// names, the warehouses and the opening values kept in the database settings.

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

#include "SalesBookRows.h"
#include "core/CustomDMUnit.h"
#include "platform/Connection.h"

class IConsole;

namespace pel {
class Query;
}

namespace salesbookwizard {

struct TWarehousePar
{
    int WarehouseID = 0;
    QString Name, Address, City;
};

// The six flags the options give the KEPU queries.
struct TKepuFlags
{
    bool ExcludeServices = false;
    bool ExcludeCommission = false;
    bool OnlyServices = false;
    bool OnlyCommission = false;
    bool TaxIncluded = true;
    bool PricesFromDocuments = true;
};

// The document query of the KEPU book, with its placeholders, join and filter set from the flags.
// The to-date stands as the parameter :todate.
QString KepuDocumentSQL(int Year, int WarehouseID, const TKepuFlags &Flags);
QString KepuPaymentSQL(int Year, int WarehouseID);

class TSalesBookWizardDM : public TCustomDM
{
    Q_OBJECT
public:
    explicit TSalesBookWizardDM(QObject *parent = nullptr);
    ~TSalesBookWizardDM() override;
    void CreateFieldValidations() override {}
    void CreateRelations() override {}

    // The console of the running wizard (lent), for the document module's ICurrency.
    void SetConsole(IConsole *Console) { m_console = Console; }
    IConsole *Console() const { return m_console; }

    // The default currency through ICurrency; without the document module an error box and false.
    bool GetDefaultCurr(QString &Code);
    // The first letter of the warehouse's price type, 'v' when there is none.
    QChar GetPriceType(int WarehouseID);

    void OpenKEPU(const QString &Currency, int Year, const QString &ToDate, int WarehouseID, const TKepuFlags &Flags);
    void OpenPK(int Year, const QString &ToDate);

    // The open queries as rows of the book rules.
    QVector<TKepuDocRow> KepuDocRows();
    QVector<TKepuPayRow> KepuPayRows();
    QVector<TPkDocRow> PkDocRows();
    // The same rows grouped and summed by the server (the reference of PkDocRows, and its way for
    // amounts too large to sum exactly here); one statement.
    QVector<TPkDocRow> PkDocRowsSummedByServer();
    QVector<TPkPayRow> PkPayRows();
    // The 'PB' VAT of the year's registered receipts and input invoices up to the to-date of the
    // last OpenPK, by document, in one grouped statement.
    QHash<int, double> PbVat();

    // Equal currencies give 1; otherwise the ratio of the exchange list, false when it has none.
    bool GetDocToDefCurrCoef(double &Coef, const QString &DocCurrency, const QString &DefaultCurrency,
                             int ExchangeListID);
    // The print name of a document type letter (settings section DocumentPrintName).
    QString GetDocPrintName(const QString &Letter);
    // The lookups of the book rules, on this data module.
    TBookLookups Lookups(const QString &DefaultCurrency);

    QVector<TWarehousePar> Warehouses();

    static QString DebitKey(int Year, int WarehouseID, const QString &Currency);
    static QString CreditKey(int Year, int WarehouseID, const QString &Currency);
    void ReadOpening(int Year, int WarehouseID, const QString &Currency, double &Debit, double &Credit);
    void WriteOpening(int Year, int WarehouseID, const QString &Currency, double Debit, double Credit);

    pel::Query *KepuZQ = nullptr;
    pel::Query *PaymentKepuZQ = nullptr;
    pel::Query *DocPKZQ = nullptr;
    pel::Query *DocItemPKZQ = nullptr;
    pel::Query *ProductTypePKZQ = nullptr;
    pel::Query *PayPKZQ = nullptr;
    pel::Query *AdvanceKepuZQ = nullptr;

private:
    void resetCaches();
    IConsole *m_console = nullptr;
    QHash<QPair<int, QString>, std::optional<double>> m_coefficients;
    std::optional<QHash<QString, QString>> m_printNames;
    int m_pkYear = 0;
    QString m_pkToDate;
};

} // namespace salesbookwizard
