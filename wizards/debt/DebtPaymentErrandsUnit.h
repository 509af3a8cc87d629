#pragma once
// Payment orders for the listed payables: one order per listed document of a partner with a bank
// account, reviewed in "Nalozi za prenos", then printed or exported for e-banking.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "forms/WheelToKeys.h"
#include "plugin/PelInterfaces.h"

class QPushButton;

namespace pel {
class Connection;
class DataGrid;
class MemTable;
}

namespace debtwizard {

class TDebtWizardDM;

// "-" removed, then the first 3 characters, the middle cut to 13 and padded on the left with
// "0" to 13, and the last 2 characters.
QString NormalizedBankAccount(const QString &Account);

// The company and the e-banking settings the orders are made with.
struct TPaymentErrandSettings {
    QString CompanyName, CompanyAddress, CompanyCity, CompanyAccount; // account normalised
    bool PrintA4Errands = true;
    QString HalcomDir, HalcomName, HalcomAddress, HalcomCity, HalcomAccount;
    bool HalcomNewFormat = false;
    QString SagaDir, SagaNumber, SagaName, SagaCity, SagaAccount, SagaPriority, SagaPriorityRTGS;
};
TPaymentErrandSettings ReadPaymentErrandSettings(pel::Connection &Connection);

// One order into Errands; a value not above 0 makes none.
void AppendPaymentErrand(pel::MemTable &Errands, const TPaymentErrandSettings &Company, const QString &Currency,
                         const QString &PayingAccount, const QString &Description, const QString &Recipient,
                         const QString &RecipientAddress, double Value, const QString &RecipientCode,
                         const QString &Model, const QString &RecipientAccount, const QString &PayCode,
                         const QString &RecipientCity);

// Fills the data module's PaymentErrandsCDS from the listed documents, paid from PayingAccount
// (its first 3 characters choose the partners' accounts at the same bank). Returns the partners
// that got no order for want of a bank account, each once, in list order.
QStringList FillPaymentErrands(TDebtWizardDM &DM, pel::MemTable &Bill, const TPaymentErrandSettings &Company,
                               const QString &Currency, const QString &PayingAccount);

// "Nalozi za prenos": review and edit the orders; closes only through "U redu".
class TUnpaidPaymentErrandsForm : public QDialog
{
    Q_OBJECT
public:
    TUnpaidPaymentErrandsForm(pel::MemTable &Errands, const pel::IntfPtr<IConsole> &Console, QWidget *parent = nullptr);
    ~TUnpaidPaymentErrandsForm() override;

    void OKButtonClick();
    void PrintButtonClick();
    void done(int r) override;

    pel::DataGrid *UnpaidPaymentErrandsDBG = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *PrintButton = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    pel::MemTable &m_errands;
    pel::IntfPtr<IConsole> m_console;
    bool m_closing = false;
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace debtwizard
