#pragma once
// Every query of the open-items wizard. Each Open... builds one statement whose sums the server
// makes (documents, items and payments grouped by document) and keeps its rows for the loaders;
// the look-ups answer single questions. Only reads the database.

#include <QDate>
#include <QDateTime>

#include <functional>
#include <QHash>
#include <QString>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"

namespace pel {
class MemTable;
class Query;
}

namespace debtwizard {

// The partner, person and activity choice of the direction page. Ids not chosen are -1,
// types not chosen empty.
struct TPartnerFilter {
    int PartnerID = -1;
    int ExceptPartnerID = -1;
    int UserID = -1;
    bool ActiveOnly = false;
    QString PartnerType;
    QString ExceptPartnerType;
};

// A partner's last incoming and outgoing payment up to a date (null when none).
struct TLastPayments {
    QDate Credit;
    QDate Debit;
};

struct TAdvancePayments {
    double BankDebit = 0;
    double BankCredit = 0;
    QDate AdvanceDate;
};

class TDebtWizardDM : public TCustomDM
{
    Q_OBJECT
public:
    explicit TDebtWizardDM(pel::Connection *Connection = nullptr, QObject *parent = nullptr);
    ~TDebtWizardDM() override;
    void CreateFieldValidations() override {}
    void CreateRelations() override {}
    using TCustomDM::connection;

    // The item sums of a document; each item term rounded to the cent.
    static QString PurchaseValueSQL();
    static QString SalesValueSQL();

    void OpenUnpaid(const QString &StartDate, const QString &EndDate, const QString &ValuteDate, bool WithinTerm,
                    const TPartnerFilter &Filter, const QString &WarehouseIDs);
    void OpenSummaryUnpaid(const QString &EndDate, const QString &ValuteDate, bool WithinTerm,
                           const TPartnerFilter &Filter);
    // One partner's payment sums up to EndDate.
    void OpenSummaryPayments(const QString &EndDate, int PartnerID);
    void OpenPayments(const QString &StartDate, const QString &EndDate, const TPartnerFilter &Filter);
    void OpenAdvancePayments(const QString &StartDate, const QString &EndDate, const TPartnerFilter &Filter);
    void OpenPartnerCard(const QString &EndDate, const QString &WarehouseIDs, int PartnerID, int CardType,
                         bool SumByStatement);
    // One row per document and payment date for the interest list.
    void OpenInterest(const QString &StartDate, const QString &EndDate, const QString &InterestStartDate,
                      const TPartnerFilter &Filter);
    void OpenContoUnpaid(int AccountID, const QString &YearDate, const QString &EndDate, const TPartnerFilter &Filter);
    void OpenSummaryConto(int AccountID, const QString &YearDate, const QString &EndDate, int PartnerID);
    void OpenContoPartnerCard(int AccountID, const QString &EndDate, int PartnerID);

    bool RelatedDocumentExists(int DocumentID);
    bool ChargeDocumentIsRelatedWithSupply(int DocumentID, int RelatedDocumentID);
    void DocumentAdvancePayments(int DocumentID, double &BankDebit, double &BankCredit, QDate &AdvanceDate);
    QString GetDocChargeDescription(int ChargeTypeID);
    QString GetDefaultCurrency();

    // What the loaders would otherwise ask per row, each in one grouped statement.
    // Payment sums of every partner up to EndDate, by partner id.
    QHash<int, QPair<double, double>> SummaryPaymentsByPartner(const QString &EndDate);
    // Settled advance payments by the invoice they are settled in.
    QHash<int, TAdvancePayments> AdvancePaymentsByDocument();
    // Every partner's last payment up to EndDate.
    QHash<int, TLastPayments> LastPayments(const QString &EndDate);
    // Charge type names by id.
    QHash<int, QString> ChargeDescriptions();
    // Conto sums of every partner on one account.
    QHash<int, QPair<double, double>> SummaryContoByPartner(int AccountID, const QString &YearDate,
                                                            const QString &EndDate);
    // The distinct partner account codes with their ids.
    QList<QPair<int, QString>> PartnerAccounts();

    // Payment orders (filled by the list page's "Nalozi za prenos").
    pel::MemTable *PaymentErrandsCDS = nullptr;
    // One SAGA file per order, through the document package's writer; FilePrefix is the export
    // folder and stands in front of "N" as given. Returns the files' names; none for an empty prefix.
    QStringList EBankSAGAExport(const QString &FilePrefix, const QString &CompanyNumber, const QString &CompanyName,
                                const QString &CompanyCity, const QString &CompanyAccount,
                                const QString &PriorityNormal, const QString &PriorityHigh);
    // The orders as one Halcom file in Dir; returns its name.
    QString EBankHalcomExport(const QString &Dir, bool NewFormat);
    static QString Convert1250To1252(const QString &Text);
    // The partner's account at the bank with that prefix (the last such), else its first account.
    QString GetPartnerBankAccount(int PartnerID, const QString &BankPrefix);
    // The clock the payment-order files are named by (tests fix it).
    std::function<QDateTime()> CurrentTime;

    // The legal interest rates by month.
    pel::Query *LegalInterestRateZQ = nullptr;

    pel::SqlRows UnpaidZQ;
    pel::SqlRows InterestZQ;
    pel::SqlRows PaymentsZQ;
    pel::SqlRows SummaryPaymentsZQ;
    pel::SqlRows PartnerDocsZQ;
    pel::SqlRows PartnerPaysZQ;
    pel::SqlRows SummaryContoZQ;

private:
    QString PartnerPiece(const TPartnerFilter &Filter, const QString &Alias, pel::SqlParams &Params) const;
};

} // namespace debtwizard
