#pragma once
// The bank module's data module: its queries over statements, items and accounts, the bank
// options, the rules applied before a statement or an item is stored, and the operations the
// list, the pickers, the print dialog and the module's services share. The work itself sits in
// the classes of BankServices.h.

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"
#include "plugin/VATIntf.h"

#include "BankServices.h"

class IConsole;

namespace pel {
class MemTable;
class Query;
class DataSet;
} // namespace pel

namespace bank {

class TStatementRegistry;

class TBankDM : public TCustomDM
{
    Q_OBJECT
public:
    // SettingsFile: the settings file beside the program (DefAccount); tests give their own.
    explicit TBankDM(const QString &SettingsFile = {}, QObject *parent = nullptr);
    ~TBankDM() override;

    void CreateFieldValidations() override;

    // The console the module's snap-in was given (lent; cleared when the snap-in goes).
    void SetConsole(IConsole *Console) { m_console = Console; }
    // The statement readers of the package (lent by the factory; nullptr in a bare data module).
    void SetStatementRegistry(TStatementRegistry *Registry) { m_registry = Registry; }
    TStatementRegistry *StatementRegistry() const { return m_registry; }
    IConsole *Console() const { return m_console; }
    bool Connected() const;

    void LoadOptions();
    // Writes the six company-wide options to the database settings and DefAccount to the
    // settings file, and takes all seven at once.
    void SaveOptions();
    QString SettingsFile() const { return m_settingsFile; }

    static QString StripAccount(const QString &Account);
    bool GetAccountDetails(const QString &Account, int &AccountID, QString &PartnerName, QString &PartnerCode,
                           int &PartnerID, QString &StoredAccount);
    // Every account matching each of the numbers, found in one statement (keyed by normal form).
    QHash<QString, QList<AccountMatch>> FindAccounts(const QStringList &Accounts);
    // GetAccountDetails over matches found before: one is taken, several offered in the picker.
    bool ChooseAccount(const QList<AccountMatch> &Matches, int &AccountID, QString &PartnerName, QString &PartnerCode,
                       int &PartnerID, QString &StoredAccount);
    bool GetAccountByName(const QString &Account, int &AccountID);
    int GetStatementNumber(int AccountID, int Year);
    int GetCashErrandNumber(int AccountID, int Year, bool Income);
    double GetPrevBalance(int AccountID, const QDate &Date);
    // Copies a statement with its items in one transaction; the items come without their
    // document links and cash orders (a cash-book day's copy is numbered afresh); Inverse turns
    // money in and out round in the copy first.
    int CopyBankStatement(int StatementID, const QStringList &Values, bool Inverse = false);
    void InverseBankStatement(int StatementID);
    bool CheckFinancialPrecept(bool ShowMessage);
    bool PreceptExist(int AccountID);
    bool AdvancePaymentExists(int DocumentID);
    bool VATItemExists(int ItemID);
    // Fills the descriptor for the current item; the rate is asked until a valid one is given,
    // Cancel ends the operation (EAbort).
    void GetVATDesc(TVATDesc &Desc);
    void OpenVATItem(TVATDesc &Desc);
    void GetPartnerData(QString &Name, QString &Address);
    bool PartnerByCode(const QString &Code, int &PartnerID, QString &Name);
    void GetPublisher(int &UserID, QString &UserName, bool CurrentUser);
    void SetStatementPublisher(int &UserID, QString &UserName);

    // Re-opens BankStatementZQ on one statement; false when it does not exist.
    bool OpenStatementByID(int StatementID);

    // Options.
    bool StatementChange = false;
    bool OnlyOwnStatementChange = false;
    bool OnlyOwnCashBookChange = false;
    bool LocalNotCopy = false;
    bool ShowPartnerIdentifier = false;
    bool HideAccountBalance = false;
    QString DefAccount;

    pel::Query *BankStatementZQ = nullptr;
    pel::Query *BankStatementItemZQ = nullptr;
    pel::Query *BankAccountZQ = nullptr;
    pel::Query *SearchItemZQ = nullptr;
    pel::MemTable *PartnerBankAccountCDS = nullptr;
    pel::MemTable *CashBookPrintCDS = nullptr;

private:
    void SetupFields();
    void BankStatementZQNewRecord(pel::DataSet &ds);
    void BankStatementZQBeforePost(pel::DataSet &ds);
    void BankStatementZQbankaccountidChange();
    void BankStatementItemZQNewRecord(pel::DataSet &ds);
    void BankStatementItemZQBeforePost(pel::DataSet &ds);
    void CashErrandChange(double Amount);
    void BankAccountZQBeforeDelete(pel::DataSet &ds);
    void BankAccountZQoverdraftChange();

    QString m_settingsFile;
    IConsole *m_console = nullptr;
    TStatementRegistry *m_registry = nullptr;
};

} // namespace bank
