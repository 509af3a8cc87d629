/*
 * Declares the dialogs through which an account or a statement is picked, with functions that hand
 * the pick to a caller. Each dialog holds a flag that starts as false and is read through
 * Chosen(), so a caller can ask whether something was picked. The functions answer with a bool and
 * give the values back through reference parameters.
 */
#pragma once
// The own bank accounts dialog (also a picker of one account), the statement picker embedding
// the bank list and its search panel, and the picker of one of several partner accounts.

#include <QDialog>

#include "forms/WheelToKeys.h"
#include "plugin/BankIntf.h"

class IConsole;
class QPushButton;

namespace pel {
class DataGrid;
class DataSet;
} // namespace pel

namespace bank {

class TBankDM;
class TBankNavigatorForm;
class TBankViewerForm;

class TBankAccountForm : public QDialog
{
    Q_OBJECT
public:
    TBankAccountForm(TBankDM &dm, IConsole *Console, QWidget *parent = nullptr);
    void OKButtonClick();
    void DefaultButtonClick();
    void PrintButtonClick();
    bool Chosen() const { return m_chosen; }

    QPushButton *DefaultButton = nullptr;
    pel::DataGrid *BankAccountDBG = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    // Held by reference: the data module must outlive the dialog.
    TBankDM &m_dm;
    IConsole *m_console;
    bool m_chosen = false;
    pel::WheelToKeys::Holder m_wheel;
};

class TGetStatementForm : public QDialog
{
    Q_OBJECT
public:
    TGetStatementForm(TBankDM &dm, IConsole *Console, QWidget *parent = nullptr);
    void OKButtonClick();
    bool Chosen() const { return m_chosen; }
    TBankNavigatorForm *FNavigator = nullptr;
    TBankViewerForm *FViewer = nullptr;

private:
    TBankDM &m_dm;
    bool m_chosen = false;
};

class TGetPartnerBankForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGetPartnerBankForm(pel::DataSet &DataSet, QWidget *parent = nullptr);
    bool Chosen() const { return m_chosen; }
    pel::DataGrid *PartnerBankAccountDBG = nullptr;

private:
    bool m_chosen = false;
};

bool GetBankAccount(TBankDM &dm, IConsole *Console, QString &Account, int &AccountID);
bool StatementGet(TBankDM &dm, IConsole *Console, TStatementDesc &Statement);
// TBankDM::ChooseAccount calls this with the table it has just filled. The order of the outputs
// differs from ChooseAccount's own, and swapped QString references would still compile.
bool GetPartnerBank(pel::DataSet &DataSet, int &AccountID, int &PartnerID, QString &Account, QString &Partner,
                    QString &PartnerCode);

} // namespace bank
