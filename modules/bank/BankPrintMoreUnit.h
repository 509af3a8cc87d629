#pragma once
// "Štampaj više": the cash-book report over several statements of one own account and one day.

#include <QDialog>

#include "forms/WheelToKeys.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pel {
class DataGrid;
}

namespace bank {

class TBankDM;

// The balances of one print.
struct CashBookTotals
{
    double PrevBalance = 0;
    double Credit = 0;
    double Debit = 0;
    double Balance = 0;
};

class TBankPrintMoreForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBankPrintMoreForm(TBankDM &dm, QWidget *parent = nullptr);
    void FillTypes();
    void ShowCashBooks(int AccountID, const QString &Date);
    CashBookTotals PrepareCashBooks();
    // The report's title and texts for the prepared statements.
    QString Title() const;
    void PrintButtonClick();

    QLineEdit *DateEdit = nullptr;
    QPushButton *DateButton = nullptr;
    QComboBox *BankAccountCB = nullptr;
    QPushButton *FindButton = nullptr;
    pel::DataGrid *BankPrintMoreDBG = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    TBankDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace bank
