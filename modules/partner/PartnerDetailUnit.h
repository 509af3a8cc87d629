/*
 * Declares a modal form whose edits pass through two field binders, one for the partner and one
 * for its details, and through grids for the lists. HasChanges tells whether anything is pending,
 * and ApplyChanges tests everything before its first write, so a failed test leaves the stored
 * data as it was. Two flags, ShowingReservations and FinancialTermsUnlocked, hold display state
 * for the life of the form object. The form works over a data module it only refers to, so that
 * module has to exist first and outlive it.
 */
#pragma once
// The partner card: the modal editor of one partner over the current row of the module's
// PartnerZQ, with its details, delivery addresses, bank accounts and contacts (kept in memory
// until Apply), its documents and bank transactions, its balance and reserved values.

#include <QDate>

#include "forms/CustomDetailUnit.h"

#include "PartnerFieldBinder.h"
#include "PartnerServices.h"

// Forward declarations are enough here because these classes appear only as pointers; code that
// calls their members must include the Qt headers itself.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace pel {
class DataGrid;
class Query;
}

namespace partner {

class TPartnerDM;


// Widgets, actions and queries are public, so code outside the class can reach them directly;
// renaming or removing one can break more than this class. The building steps, state tests and
// binders are private.
class TPartnerDetailForm : public TCustomDetailForm
{
    Q_OBJECT
public:
    // The data module is taken by reference and kept in m_dm, so passing a temporary or destroying
    // it before the form leaves a dangling reference.
    TPartnerDetailForm(TPartnerDM &dm, QWidget *parent = nullptr);
    // Qt deletes child widgets in the QWidget base destructor, after this class's own members are
    // gone, so a late signal from a child must not reach those members.
    ~TPartnerDetailForm() override;

    int ShowModal() override;
    // In a Qt dialog accept() and reject() both end in done(), so this override sees either way of
    // closing, told apart by the result.
    void done(int result) override;

    // Apply: the tests in their order, then the writes. False (after the message) when a test
    // failed; nothing is written then.
    bool ApplyChanges();
    // True when the partner, its details or one of the three lists holds unsaved changes.
    bool HasChanges() const;
    // Unlocks the financial terms ("Promeni").
    void UnlockFinancialTerms();
    void ShowBalance();
    // Takes no dates and returns nothing: the limits have to come from the form's own state, and
    // the caller gets no sign of success.
    void FindDocuments();
    void FindTransactions();
    void PrintExecute();
    void OpenItemsExecute();
    void ObjectsExecute();
    void ResponsibleUserExecute();
    void AddressResponsibleUserExecute();
    void ResponsibleEmployeeExecute();
    void RelatedPartnerExecute();
    void BarcodeExecute();
    void ContractDateExecute();
    void CategoryPrExecute();
    void DocumentOpenExecute();
    void BankStatementOpenExecute();
    void AprExecute();
    void NbsStatusExecute();
    void NbsNumberExecute();
    void NbsAccountsExecute();
    void UpdateActions();

    pel::Query *DocumentsZQ = nullptr;
    pel::Query *TransactionZQ = nullptr;
    // The related-partner picker searches here, so the card's own row never moves.
    pel::Query *RelatedPartnerZQ = nullptr;

    // Held by value, so both results exist as soon as the form is constructed, before any widget
    // does.
    TPartnerBalance Balance;
    TPartnerResRev ResRev;
    bool ShowingReservations = false;
    // Starts false, so a new form object begins locked. The flag belongs to the object, not to the
    // partner: showing the same object again keeps the last value unless code resets it.
    bool FinancialTermsUnlocked = false;

    // pages
    QWidget *DetailTS = nullptr;
    QWidget *AddressTS = nullptr;
    QWidget *BankAccountTS = nullptr;
    QWidget *ContactTS = nullptr;
    QWidget *DocumentTS = nullptr;
    QWidget *TransactionTS = nullptr;

    // page "Opšte"
    QLabel *NameLabel = nullptr;
    QLabel *PartnerCodeLabel = nullptr;
    QLabel *AddressLabel = nullptr;
    QLabel *EMailLabel = nullptr;
    QLabel *PhoneLabel = nullptr;
    QLabel *FaxLabel = nullptr;
    QLabel *ContactPersonLabel = nullptr;
    QLineEdit *NameEdit = nullptr;
    QComboBox *PartnerTypeCB = nullptr;
    QLineEdit *AddressEdit = nullptr;
    QComboBox *ZipCB = nullptr;
    QComboBox *CityCB = nullptr;
    QLineEdit *PhoneEdit = nullptr;
    QLineEdit *FaxEdit = nullptr;
    QLineEdit *EMailEdit = nullptr;
    QLineEdit *ContactPersonEdit = nullptr;
    QPlainTextEdit *DescriptionMemo = nullptr;
    QLineEdit *CodeEdit = nullptr;
    QPushButton *AprButton = nullptr;
    QPushButton *NbsStatusButton = nullptr;
    QLineEdit *NumberEdit = nullptr;
    QToolButton *NbsNumberButton = nullptr;
    QLineEdit *PartnerIDEdit = nullptr;
    QLineEdit *ActivityDescriptionEdit = nullptr;
    QLineEdit *DebtorCompanyNumberEdit = nullptr;
    QCheckBox *ActiveCB = nullptr;
    // Numeric terms sit in plain line edits, so what they hold is text and must be converted
    // before any calculation.
    QLineEdit *ValuteDaysEdit = nullptr;
    QLineEdit *RebatePercentEdit = nullptr;
    QLineEdit *CategoryRebatePercentEdit = nullptr;
    QLineEdit *CreditLimitEdit = nullptr;
    QPushButton *CategoryPrButton = nullptr;
    QPushButton *UnlockButton = nullptr;
    QLineEdit *ChangeDateEdit = nullptr;
    QLineEdit *ChangeUserEdit = nullptr;
    QLineEdit *ResponsiblePersonEdit = nullptr;
    QLineEdit *RelatedPartnerEdit = nullptr;
    QLineEdit *ResponsibleEmployeeEdit = nullptr;
    QLabel *DebitCaptionLabel = nullptr;
    QLabel *CreditCaptionLabel = nullptr;
    QLabel *BalanceCaptionLabel = nullptr;
    QLabel *DebitValueLabel = nullptr;
    QLabel *CreditValueLabel = nullptr;
    QLabel *BalanceValueLabel = nullptr;
    QToolButton *BalanceToggleButton = nullptr;
    QPushButton *OpenItemsButton = nullptr;

    // page "Detalji"
    QPlainTextEdit *NoteMemo = nullptr;
    QLineEdit *BarcodeEdit = nullptr;
    QPlainTextEdit *DocumentDescriptionMemo = nullptr;
    QLineEdit *ContractDateEdit = nullptr;

    // lists
    pel::DataGrid *AddressDBG = nullptr;
    pel::DataGrid *BankAccountDBG = nullptr;
    QPushButton *NbsAccountsButton = nullptr;
    pel::DataGrid *ContactDBG = nullptr;
    // The range limits are line edits too, not date widgets, so they can hold an empty or
    // malformed date until they are read and tested.
    QLineEdit *DocFromDateEdit = nullptr;
    QLineEdit *DocToDateEdit = nullptr;
    QPushButton *DocFindButton = nullptr;
    pel::DataGrid *DocumentDBG = nullptr;
    QLineEdit *TransFromDateEdit = nullptr;
    QLineEdit *TransToDateEdit = nullptr;
    QPushButton *TransFindButton = nullptr;
    pel::DataGrid *TransactionDBG = nullptr;
    QLabel *DebitTotalLabel = nullptr;
    QLabel *CreditTotalLabel = nullptr;

    QPushButton *PrintButton = nullptr;
    QPushButton *ObjectsButton = nullptr;

    QAction *PartnerPrint = nullptr;
    QAction *DocumentOpen = nullptr;
    QAction *BankStatementOpen = nullptr;
    QAction *PartnerResponsibleUser = nullptr;
    QAction *PartnerCategoryPr = nullptr;
    QAction *PartnerRelated = nullptr;
    QAction *PartnerResponsibleEmployee = nullptr;
    QAction *PartnerDetailBarcode = nullptr;
    QAction *PartnerDetailContractDate = nullptr;

private:
    void CreateWidgets();
    void CreateGeneralPage();
    void CreateDetailPage();
    void CreateListPages();
    void FormCreate();
    void ApplyCaptions();
    void SetFinancialTermsEditable(bool On);
    void CancelChanges();
    void CloseCard();
    bool PickDate(QLineEdit *Edit);
    // The bool comes back apart from the two texts, which are output references; test it before
    // using FromText or ToText.
    bool ReadDateRange(QLineEdit *From, QLineEdit *To, QString &FromText, QString &ToText);
    int PartnerID() const;
    bool PartnerEditing() const;
    bool Inserting() const;

    // A reference cannot be reseated, so one form object serves the same data module for its whole
    // life.
    TPartnerDM &m_dm;
    // Null until the form is set up; code that may run earlier has to allow for that.
    TFieldBinder *m_partnerBinder = nullptr;
    TFieldBinder *m_detailBinder = nullptr;
    bool m_closing = false;
};

} // namespace partner
