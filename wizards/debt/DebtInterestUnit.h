#pragma once
// The interest list ("Kamatni list"): for every overdue sales document of the chosen partners,
// the default interest its unpaid remainder earned up to each payment and up to the interest end
// date, by the monthly, annual and legal methods; the per-partner totals printed from it; the
// legal rates' viewer "Zakonske stope".

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>

#include "DebtInterest.h"
#include "DebtWizardDMUnit.h"
#include "forms/WheelToKeys.h"

class IConsole;
class QPushButton;
class QTableView;

namespace pel {
class DataGrid;
class MemTable;
}

namespace debtwizard {

struct TInterestOptions {
    TPartnerFilter Filter;
    QString StartDate;                          // documents dated from
    QString InterestStartDate, InterestEndDate; // yyyy-mm-dd
    double MonthlyRate = 0, AnnualRate = 0;     // percent
};

// The loader of the interest list and of its per-partner totals; no widgets.
class TInterestList
{
public:
    explicit TInterestList(TDebtWizardDM &DM);
    ~TInterestList();

    // The legal rates in table order, read through the data module's query (opened on first
    // use and kept open). A row whose day is not in its month is refused with its name.
    TLegalRates LegalRates();
    // Fills InterestCDS; the rates are checked before the list changes.
    void LoadInterestCDS(const TInterestOptions &O);
    // Fills InterestPartnerTotalCDS from InterestCDS, one row per run of rows of a partner.
    void LoadPartnerTotals();

    pel::MemTable *InterestCDS = nullptr;
    pel::MemTable *InterestIndividualCDS = nullptr;
    pel::MemTable *InterestPartnerTotalCDS = nullptr;

private:
    TDebtWizardDM &m_dm;
};

// "Štampaj ukupno": the per-partner totals through the grid-printing wizard, with the totals
// grid lent to the console as its active grid for the run; the console's grid is given back.
void PrintInterestPartnerTotals(IConsole &Console, TInterestList &List, QTableView *TotalGrid,
                                const QString &KindCaption, const QString &InterestStart, const QString &InterestEnd);

// "Zakonske stope": the legal rates, read only.
class TLegalRatesForm : public QDialog
{
    Q_OBJECT
public:
    TLegalRatesForm(TDebtWizardDM &DM, QWidget *Owner);
    pel::DataGrid *DBGrid = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace debtwizard
