#pragma once
// "Čarobnjak otvorenih stavki": choose a list kind and its partners, the dates of the list, then
// see what partners owe and what is owed to them, their cards and the compensation lists.

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "DebtAgeStructureUnit.h"
#include "DebtInterestUnit.h"
#include "DebtLists.h"
#include "DebtPrints.h"
#include "forms/CustomWizardUnit.h"
#include "plugin/PelInterfaces.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace pel {
class DataGrid;
class MemTable;
}

namespace debtwizard {

class TDebtWizardDM;

// A radio group with a caption: the item index is the choice.
class TRadioGroup : public QGroupBox
{
public:
    TRadioGroup(const QString &name, const QString &title, QWidget *parent) : QGroupBox(title, parent)
    {
        setObjectName(name);
        m_group = new QButtonGroup(this);
        new QVBoxLayout(this);
    }
    void SetItems(std::initializer_list<const char *> items)
    {
        for (QAbstractButton *b : m_group->buttons())
            delete b;
        int i = 0;
        for (const char *t : items) {
            auto *b = new QRadioButton(QString::fromUtf8(t), this);
            m_group->addButton(b, i++);
            layout()->addWidget(b);
        }
        SetItemIndex(0);
    }
    int ItemIndex() const { return m_group->checkedId(); }
    void SetItemIndex(int i)
    {
        if (QAbstractButton *b = m_group->button(i))
            b->setChecked(true);
    }
    QString ItemText(int i) const { return m_group->button(i) ? m_group->button(i)->text() : QString(); }
    QButtonGroup *Group() const { return m_group; }

private:
    QButtonGroup *m_group;
};


class TDebtWizardForm : public TCustomWizardForm
{
    Q_OBJECT
public:
    TDebtWizardForm(TDebtWizardDM &DM, const pel::IntfPtr<IConsole> &Console, QWidget *parent = nullptr);
    ~TDebtWizardForm() override;

    void InitValues();
    void NextButton1Click();
    void NextButton2Click();
    void NextButton3Click();
    void NextButton31Click();
    void NextButton32Click();
    void NextButton4Click();
    void FinishButtonClick();
    // "Prikaži dokument": the listed document through the document module.
    void ShowDocumentClick();
    void ChoosePartner(bool Except);
    void ChooseManager();
    void SelectPartnerButtonClick() { ChoosePartner(false); }
    void SelectPartnerWithoutButtonClick() { ChoosePartner(true); }
    void SelectManagerButtonClick() { ChooseManager(); }
    // A click on a column title of a list: ascending by its field, descending when already so.
    void TitleClick(pel::DataGrid *Grid, pel::MemTable *Table, int Column);
    // The wizard's start with a partner: "Određeni partner" chosen with that partner.
    void SetPartner(int PartnerID, const QString &PartnerName);

    int Kind() const;
    TDebtListOptions Options() const;
    // The interest list: its options from the pages, the load, the rates viewer, the totals print.
    TInterestOptions InterestOptions() const;
    void LoadInterestCDS();
    void InterestLegalRatesButtonClick();
    void PrintPartnerTotalButtonClick();

    // ---- list-page actions, summaries, prints and payment orders (DebtWizardActions.cpp) ----
    void DocumentButtonClick();
    void ShowPaymentsButtonClick();
    void ConnectPaymentButtonClick();
    void DisconnectPaymentButtonClick();
    void StatementButtonClick();
    void ConnectDocumentButtonClick();
    void AutoConnectButtonClick();
    void AgeStructureColumnsBitBtnClick();
    void AgeStructureButtonClick();
    void BalanceButtonClick();
    void PrintListButtonClick();
    void PrintButtonClick();
    void PrintIndividualButtonClick();
    void WarningCourtCBClick();
    void LoadUnpaidAnnotation();
    void SaveUnpaidAnnotation();
    // Method 0 "Celi nalozi", 1 "Halcom", 2 "SAGA".
    void PaymentErrands(int Method);
    void ZeroValuesCBClick();
    void ChangeDate(QLineEdit *Edit);
    void SaveDateToIni(const QString &Key, const QString &Date);
    void SaveStringToIni(const QString &Key, const QString &Text);
    void SaveBoolToIni(const QString &Key, bool Flag);
    QString GetWarehouseIDs() const;
    TPrintTexts PrintTexts() const;

    QPushButton *PrintListButton, *PaymentsPrintListButton, *CardPrintListButton, *CompensationPrintListButton,
        *SummaryPrintListButton, *InterestPrintListButton;
    QPushButton *AgeStructureButton, *AgeStructureColumnsBitBtn, *BalanceButton;
    pel::DataGrid *AgeStructureDBG, *BalanceDBG;
    QPushButton *StatementButton, *AutoConnectButton;
    QPushButton *PrintButton;
    QMenu *PaymentErrandsPM;
    QPushButton *FromDateB, *ToDateB, *ValuteToDateB, *PaymentToDateB, *InterestFromDateB, *InterestToDateB,
        *FromDateB1, *ToDateB1, *FromDateB32, *ToDateB32;
    QPushButton *StartDocDateBitBtn, *StartInterestDateBitBtn, *StartPayDateBitBtn, *OffsetBitBtn,
        *InterestRateBitBtn, *InterestAnnualRateBitBtn, *ValuteBitBtn;
    QPushButton *WSelectAllButton, *WDeselectAllButton;
    std::unique_ptr<TDebtSummaries> Summaries;
    std::unique_ptr<TDebtPrints> Prints;
    // The footers of statements and warning letters are kept in this settings file.
    QString LocalSettingsFile;

    int SelectedPartnerID = -1;
    int ExceptPartnerID = -1;
    int SelectedManagerID = -1;

    QWidget *DirectionTS, *StartDateTS, *StartDateTS1, *PeriodTS, *UnpaidListTS, *PaymentsListTS, *PartnerCardTS,
        *PartnerCompensationTS, *PartnersSummaryTS, *InterestListTS, *CaptionTS;
    TRadioGroup *DirectionRG, *PartnerRG, *ManagerRG, *PartnerCardTypeRG;
    QLineEdit *PartnerEdit, *PartnerWithoutEdit, *ManagerEdit;
    QPushButton *PartnerButton, *ExceptPartnerButton, *ManagerButton;
    QComboBox *PartnerTypeCB, *PartnerWithoutTypeCB;
    QPushButton *NextButton2, *NextButton3, *NextButton31, *NextButton32, *FinishButton;
    QLineEdit *StartDateE, *EndDateE, *ValuteEndDateE, *PaymentEndDateE, *InterestStartDateE, *InterestEndDateE;
    QLineEdit *InterestRateE, *InterestAnnualRateE;
    QLineEdit *StartDateE1, *EndDateE1, *StartDateE32, *EndDateE32;
    QSpinBox *OffsetSE;
    QCheckBox *ValuteCB, *ZeroValuesCB, *OnlyTotalsCB, *PartnerActiveCB, *PartnerActiveCB1;
    QComboBox *OrganizationUnitCB, *ContoCB, *ContoPartnerCardCB;
    QLabel *ContoLabel, *ContoPartnerCardLabel;
    QCheckBox *AllWarehousesCB, *PaymentsSumCB;
    QGroupBox *WarehouseGB;
    QListWidget *WarehouseCLB;
    pel::DataGrid *BillDBG, *PaymentDBG, *PartnerCardDBG, *PartnerCompensationDBG, *PartnersSummaryDBG;
    QPushButton *ShowDocumentButton, *ShowPaymentsButton, *LinkPaymentButton, *UnlinkPaymentButton,
        *PaymentErrandsBitBtn, *LinkDocumentButton;
    QLineEdit *CaptionEdit;
    QLabel *HeaderFooterLabel;
    QPlainTextEdit *FooterMemo;
    QCheckBox *WarningCourtCB, *WarningPaymentCB;
    QPushButton *PrintIndividualButton;
    // The controls StartDateTS shows per list kind.
    QWidget *StartDateRow, *InterestBox, *OffsetRow, *ValuteEndRow, *PaymentEndRow, *OrganizationUnitRow;
    QLabel *PaymentEndLabel;

    pel::DataGrid *InterestDBG, *InterestPartnerTotalDBG;
    QPushButton *InterestLegalRatesButton, *PrintPartnerTotalButton;

    std::unique_ptr<TDebtLists> Lists;
    std::unique_ptr<TInterestList> Interest;

private:
    void BuildForm();
    void BuildActions();
    // Makes Grid the console's active grid for the grid print, and gives the previous one back.
    void RunGridPrint(QTableView *Grid, const QString &Parameter);
    void PrepareStartDate(int Kind);
    bool CheckDates(std::initializer_list<QLineEdit *> Edits);
    TDebtWizardDM &m_dm;
    pel::IntfPtr<IConsole> m_console;
};

} // namespace debtwizard
