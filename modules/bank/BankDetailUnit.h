#pragma once
// "Izvod iz banke": the modal editor of one bank statement over the data module's header and
// item queries (the account, currency, date, number and exchange list above, the items in a
// grid, the account's balances in the status bar), with the links of an item to a partner, an
// account, a document and VAT records, the statement's currency with the conversion of its
// amounts, copying, and the import of an e-banking file into the open statement.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "forms/CustomDetailUnit.h"

class IConsole;
class QAbstractItemDelegate;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace pel {
class DataGrid;
class Field;
} // namespace pel

namespace bank {

class TBankDM;
class IStatementProvider;
struct AccountMatch;

// One grid column of an editor: field, width (0: the grid's default), ellipsis button.
struct ItemColumn
{
    const char *Field;
    int Width;
    bool Ellipsis;
};

class TBankDetailForm : public TCustomDetailForm
{
    Q_OBJECT
public:
    // The caller has positioned BankStatementZQ on the statement (a new one appended with its
    // type); everything else happens here.
    explicit TBankDetailForm(TBankDM &dm, QWidget *parent = nullptr);
    ~TBankDetailForm() override;
    // Builds the statement editor's widgets and loads the statement (the cash-book editor
    // builds its own).
    void FormCreateStatement();

    void SetDefaultBankAccount();
    void SetDefaultCurrency();
    // Loads the statement's items and adds up their amounts.
    void OpenItems();
    void RepaintTotals();
    // Totals read again after an item or the header was stored or deleted.
    void AfterChangeDS();
    void AfterChangeItemDS();
    // Whether the statement may be changed: decided once, at creation.
    void SetActivity();
    bool MayChange() const { return m_mayChange; }

    // The grid's ellipsis button on the selected column.
    virtual void BankStatementItemDBGEditButtonClick();
    bool CheckPartnerAndDocumentConsistency(int PartnerID, int DocumentID);
    void BankStatementPartnerExecute();
    void AccountButtonClick();
    void CurrencyButtonClick();
    void DateButtonClick();
    void ExchListButtonClick();
    bool CheckNoStatementItems();
    // Divides every item's amounts by Rate and stores each; runs inside the currency change's
    // transaction.
    virtual void FixExchangedStatementItems(double Rate);
    void VATActionExecute();
    void CustomOKExecute();
    // Stores the header, then the item being edited; false when a post was refused (its message shown).
    bool CustomApplyExecute();
    void CustomCancelExecute();
    void BankStatementCopyExecute();
    void SortByValueActionExecute();
    void InitEBankPM();
    void EBankActionExecute();
    // The import of a file of the named reader into the open statement.
    void LoadEBank(const QString &ProviderName);
    // Enabling of the actions, as the statement and the current item stand.
    void UpdateActions();
    // Closing: with a header or an item still being edited the user is asked whether to store them.
    void done(int result) override;

    double PrevBalance = 0;
    double DebitTotal = 0;
    double CreditTotal = 0;
    double NewBalance = 0;
    // The items of the last import that were not taken, one line each.
    QStringList NotImported;

    QWidget *HeaderPanel = nullptr;
    QLineEdit *DBEdit3 = nullptr;   // BankAccount
    QToolButton *AccountButton = nullptr;
    QLineEdit *DBEdit1 = nullptr;   // currency
    QToolButton *CurrencyButton = nullptr;
    QLineEdit *DateDBE = nullptr;
    QToolButton *DateButton = nullptr;
    QLineEdit *NumberDBE = nullptr;
    QToolButton *ExchListButton = nullptr;
    QWidget *ItemPanel = nullptr;
    QWidget *Panel = nullptr;       // the tool row above the grid
    QToolBar *BankStatementItemDBN = nullptr;
    pel::DataGrid *BankStatementItemDBG = nullptr;
    QStatusBar *StatusBar = nullptr;
    QList<QLabel *> StatusPanels; // nine, in order
    QToolButton *EBankButton = nullptr;
    QToolButton *CopyButton = nullptr;
    QToolButton *VATButton = nullptr;
    QMenu *EBankPM = nullptr;
    QMenu *BankStatItemPM = nullptr;
    QAction *VATAction = nullptr;
    QAction *EBankAction = nullptr;
    QAction *BankStatementPartner = nullptr;
    QAction *BankStatementCopy = nullptr;
    QAction *SortByValueAction = nullptr;

protected:
    // Builds the form; a subclass calls it from its own constructor with its columns.
    void FormCreate(const QList<ItemColumn> &Columns);
    // A statement type's own option of "only your own" changes.
    virtual bool OnlyOwnChange() const;
    // Copies the statement (Inverse: money in and out turned round) and opens the copy.
    void CopyAndOpen(const QStringList &Values, bool Inverse, const char *Created);
    void ShowHeader();
    void ShowItemColumns();
    void SetItemField(const QString &Name, const QVariant &Value);
    int HeaderID() const;
    pel::Field &ItemField(const char *Name) const;
    pel::Field &HeaderField(const char *Name) const;
    IConsole *Console() const;
    // Posts the header and the current item when they are being edited (the data module's checks run).
    void PostPending();
    bool Pending() const;
    // Leaves the data module's queries to the list and the other users.
    void Detach();

    TBankDM &m_dm;
    QList<ItemColumn> m_columns;
    QHash<QString, QAbstractItemDelegate *> m_delegates; // ellipsis columns by field
    bool m_mayChange = true;
    bool m_closing = false;
    bool m_detached = false;

private:
    void CreateWidgets();
    void DateEdited();
    void NumberEdited();
    // Exchange list and rate for a currency pair; false when the user left a prompt (nothing changes).
    bool AskExchangeRate(const QString &NewCode, const QString &OtherCode, double &Rate);
    bool ImportItem(IStatementProvider &Reader, const QList<AccountMatch> &Matches);
    bool MissingPartnerPrompt(IStatementProvider &Reader);
};

// The editor of a statement type: the cash-book editor for 'B', the statement editor otherwise.
TBankDetailForm *CreateBankForm(const QString &StatementType, TBankDM &dm, QWidget *parent);

} // namespace bank
