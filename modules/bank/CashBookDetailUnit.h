#pragma once
// "Dnevnik blagajne": the statement editor for one cash-book day, whose items are lines of
// numbered cash orders with optional cheque data; it prints the day's cash book, a cash order
// and quittances, takes a partner by the tax number typed into the Partner cell and copies the
// day with money in and out turned round.

#include <functional>

#include "BankDetailUnit.h"

class QPushButton;

namespace bank {

class TCashBookDetailForm : public TBankDetailForm
{
    Q_OBJECT
public:
    explicit TCashBookDetailForm(TBankDM &dm, QWidget *parent = nullptr);

    void BankStatementItemDBGEditButtonClick() override;
    void SearchPartnerByCodeExecute();
    void PrintButtonClick();
    void PrintErrandButtonClick();
    void PrintQuittanceButtonClick();
    void PrintQuittanceAndReportButtonClick();
    void CashBookCopyInverseExecute();

    QPushButton *PrintErrandButton = nullptr;
    QPushButton *PrintQuittanceButton = nullptr;
    QPushButton *PrintQuittanceAndReportButton = nullptr;
    QToolButton *CopyInverseButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QAction *SearchPartnerByCode = nullptr;
    QAction *CashBookCopyInverse = nullptr;

protected:
    bool OnlyOwnChange() const override;

private:
    // Runs a print on the items filtered by Filter, back on the same row, filter and
    // controls afterwards; the apply action first (a refused post stops the print).
    void PrintFiltered(const QString &Filter, const std::function<void()> &Print);
    QString DateText() const;
};

} // namespace bank
