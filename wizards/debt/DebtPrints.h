#pragma once
// The open-items lists as designed reports: statements of open items (and warning letters),
// unlinked payments, partner cards, compensation statements and suggestions, interest lists,
// each for the whole list or one report per partner. Also the texts the prints are made of: the
// grid print's title, the footer kept per workstation, the dates as the reports show them.

#include <QString>

namespace pel {
class DataSet;
class MemTable;
}

namespace debtwizard {

class TDebtWizardDM;
class TDebtLists;

// yyyy-mm-dd as dd.mm.yyyy: every "-" becomes ".", and the parts up to the first two "." are
// joined in reverse order.
QString ChangeDateFormat(const QString &Date);

// What the pages hold when a list is printed (dates as typed).
struct TPrintTexts {
    int Kind = 0;
    QString KindCaption;             // the list kind's caption
    QString Title;                   // CaptionEdit
    QString Footer;                  // FooterMemo
    bool Warning = false;            // either warning box checked
    QString ContoText;               // ContoCB
    QString StartDate, EndDate;      // StartDateE, EndDateE
    QString PaymentStartDate, PaymentEndDate; // StartDateE1, EndDateE1
    QString CardStartDate, CardEndDate;       // StartDateE32, EndDateE32
    QString InterestStartDate, InterestEndDate;
};

// "title:" and the list's caption with its dates, the parameter of the grid print.
QString PrintListTitle(const TPrintTexts &T);

// The footer of statements and warning letters, kept apart in the local settings file.
QString LoadUnpaidAnnotation(const QString &SettingsFile, bool Warning);
void SaveUnpaidAnnotation(const QString &SettingsFile, bool Warning, const QString &Text);

// Party status and benefit of a statement: "Dužnik:"/"našu" or "Poverilac:"/"vašu".
void PartyTexts(int Kind, const QString &ContoText, QString &Status, QString &Benefit);

class TDebtPrints
{
public:
    TDebtPrints(TDebtWizardDM &DM, TDebtLists &Lists);
    ~TDebtPrints();
    TDebtPrints(const TDebtPrints &) = delete;
    TDebtPrints &operator=(const TDebtPrints &) = delete;

    // The list's report ("Štampaj").
    void Print(const TPrintTexts &T);
    // One report per partner, in list order ("Štampaj pojedinačno"); kinds without one print nothing.
    void PrintIndividual(const TPrintTexts &T);

    // The interest list and the settings file of the footers (set by the form).
    pel::MemTable *InterestCDS = nullptr;
    QString SettingsFile;

    pel::MemTable *BillIndividualCDS = nullptr;
    pel::MemTable *InterestIndividualCDS = nullptr;

private:
    // Sorted lists are printed by partner, so that a partner's rows stay together.
    void SortByPartner(int Kind);
    void ReportUnpaid(pel::DataSet *Rows, const TPrintTexts &T, const QString &Status, const QString &Benefit);
    void ReportInterest(pel::DataSet *Rows, const TPrintTexts &T);
    // Walks Source by partner, copying each partner's rows into Part and printing them.
    template <typename PrintPart>
    void PerPartner(pel::MemTable &Source, pel::MemTable &Part, PrintPart print);
    TDebtWizardDM &m_dm;
    TDebtLists &m_lists;
};

} // namespace debtwizard
