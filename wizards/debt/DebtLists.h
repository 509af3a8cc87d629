#pragma once
// The open-items lists: the loaders that turn the data module's rows into the wizard's list
// datasets (documents still owed, payments not linked, partner cards, compensation). No widgets:
// the form hands in what its pages hold (TDebtListOptions) and shows the datasets.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include "DebtWizardDMUnit.h"

namespace pel {
class MemTable;
}

namespace debtwizard {

// List kinds of "Tip otvorenih stavki".
enum TDebtKind {
    dkCredit = 0, dkDebit, dkPayment, dkAdvancePayment, dkBadCredit, dkBadDebit, dkSumCredit, dkSumDebit,
    dkConto, dkPartnerCard, dkContoPartnerCard, dkCompensation, dkPartnersSummary, dkInterest
};

// What the wizard's pages hold; dates as yyyy-mm-dd text, checked before a loader runs.
struct TDebtListOptions {
    int Kind = dkCredit;
    TPartnerFilter Filter;
    QString StartDate, EndDate, ValuteEndDate, PaymentEndDate;
    bool WithinTerm = false;
    int Offset = 0;
    bool ZeroValues = false;
    bool OnlyTotals = false;
    QString OrganizationUnit;
    // Payment lists
    QString PaymentStartDate, PaymentEndDate1;
    // Partner cards
    QString CardStartDate, CardEndDate;
    int CardType = 0;
    QString CardWarehouseIDs;
    bool SumByStatement = false;
    QString ContoCode;
    bool JoinSameDay = false;
};

// One row of BillCDS.
struct TBillRow {
    QVariant DocumentID;
    QString DocumentDescription, Partner;
    QDate DocumentDate, ValuteDate;
    int DaysOutValute = 0;
    double DocumentValue = 0, Paid = 0, Rest = 0;
    QString PartnerAddress, PartnerZip, PartnerCity, PartnerCode, PartnerNumber, PartnerPhone;
    QVariant PartnerID;
    QString ResponsiblePerson, DocumentComment, DocumentCurrency;
    double PartnerLimit = 0;
    QString PartnerPaymentCode;
    QVariant DaysOutPayment;
};

// Text that is not a yyyy-mm-dd date, or an empty text: the message that refuses it.
QString CheckDateText(const QString &Text);

class TDebtLists
{
public:
    explicit TDebtLists(TDebtWizardDM &DM);
    ~TDebtLists();

    void LoadBillCDS(const TDebtListOptions &O);
    void LoadSummaryBillCDS(const TDebtListOptions &O);
    void LoadSummaryCreditBillCDS(const TDebtListOptions &O);
    void LoadSummaryDebitBillCDS(const TDebtListOptions &O);
    void LoadContoBillCDS(const TDebtListOptions &O);
    void LoadPaymentCDS(const TDebtListOptions &O);
    void LoadAdvancePaymentCDS(const TDebtListOptions &O);
    void LoadPartnerCardCDS(const TDebtListOptions &O);
    void LoadContoPartnerCardCDS(const TDebtListOptions &O);
    void LoadPartnerCompensationCDS(const TDebtListOptions &O);
    void LoadPartnersSummaryCDS(const TDebtListOptions &O);

    pel::MemTable *BillCDS = nullptr;
    pel::MemTable *PaymentCDS = nullptr;
    pel::MemTable *PartnerCardCDS = nullptr;
    pel::MemTable *PartnerCompensationCDS = nullptr;
    pel::MemTable *PartnersSummaryCDS = nullptr;

    // The rows of the last document, summary or conto pass, as written to BillCDS.
    QList<TBillRow> BillRows;

private:
    // Reopen false: the rows of the last summary statement serve again (both sides of one load).
    QList<TBillRow> SummaryRows(const TDebtListOptions &O, int Kind, bool WithPaymentDays, bool Reopen = true);
    void WriteBillRows(const TDebtListOptions &O, QList<TBillRow> Rows, bool ZeroAndTotals);
    TDebtWizardDM &m_dm;
    // What the last summary statement's passes share.
    QHash<int, QString> m_summaryCharges;
    QHash<int, QPair<double, double>> m_summaryPayments;
};

} // namespace debtwizard
