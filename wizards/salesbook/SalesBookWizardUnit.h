#pragma once
// "KEP/PK-1 Čarobnjak": the KEPU book of one shop (printed as KEP, KEPU or TK) and the PK-1
// book of income and expenses of the whole business, each for one calendar year.

#include <QVector>

#include <vector>

#include "SalesBookRows.h"
#include "SalesBookWizardDMUnit.h"
#include "forms/CustomWizardUnit.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace pel {
class DataGrid;
class MemTable;
}

namespace salesbookwizard {

class TSalesBookWizardForm : public TCustomWizardForm
{
    Q_OBJECT
public:
    // LocalSettingsPath: the local settings file (torvane.ini beside the program when empty).
    TSalesBookWizardForm(TSalesBookWizardDM &DM, QWidget *parent = nullptr, const QString &LocalSettingsPath = {});
    ~TSalesBookWizardForm() override;

    // The warehouse list: every item whose text is Name exactly gets selected (the last wins).
    void SetWarehouseByName(const QString &Name);
    int GetWarehouseID() const;
    const TWarehousePar *SelectedWarehouse() const;

    void InitValues();
    void NextButton1Click();
    void NextButton2Click();
    void NextButton3Click();
    void NextButton21Click();
    void AutoButtonClick();
    void PriceRGClick();
    // The date prompt of one period field; YearBox is the year of the book the field belongs to.
    void ChangeDate(QLineEdit *Edit, QSpinBox *YearBox);
    void CurrencyButtonClick();
    void PrintButtonClick();
    void PrintPKButtonClick();
    void FinishButtonClick();

    // Opening values.
    void ReadIni(int Year, const QString &Currency);
    void WriteIni();
    void PriceTypeCorrection();
    // The grid column showing a field, -1 when none.
    int FindDBGColumn(const QString &FieldName) const;

    // KEPU book (rows in KepuCDS).
    void LoadKEPU();
    void SetStartValues();
    void FindButtonClick();
    void CalculateBalance();
    // PK-1 book (rows in PKCDS).
    void LoadPK();
    void FindPKButtonClick();

    void LoadOptions();
    void SetOptions();
    TKepuFlags Flags() const;

    double StartDebit() const { return m_startDebit; }
    double StartCredit() const { return m_startCredit; }

    pel::MemTable *KepuCDS = nullptr;
    pel::MemTable *PKCDS = nullptr;

    QButtonGroup *KepuTypeRG = nullptr;
    QWidget *OptionsTS = nullptr;
    QSpinBox *YearSE = nullptr;
    QListWidget *WarehouseLB = nullptr;
    QButtonGroup *PriceRG = nullptr;
    QButtonGroup *TaxRG = nullptr;
    QButtonGroup *DocumentValueRG = nullptr;
    QButtonGroup *RetailPaymentTypeRG = nullptr;
    QGroupBox *TaxGB = nullptr;
    QCheckBox *LastColumnRebateCB = nullptr;
    QLineEdit *CurrencyEdit = nullptr;
    QPushButton *CurrencyButton = nullptr;
    QPushButton *NextButton2 = nullptr;

    QWidget *StartValuesTS = nullptr;
    QLineEdit *StartDebitE = nullptr;
    QLineEdit *StartCreditE = nullptr;
    QPushButton *AutoButton = nullptr;
    QPushButton *NextButton3 = nullptr;

    QWidget *FinishTS = nullptr;
    QLineEdit *FromDateEdit = nullptr;
    QLineEdit *ToDateEdit = nullptr;
    QPushButton *FromDateButton = nullptr;
    QPushButton *ToDateButton = nullptr;
    QPushButton *FindButton = nullptr;
    QComboBox *KepuTKCB = nullptr;
    pel::DataGrid *KepuDBG = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *FinishButton = nullptr;

    QWidget *OptionsPKTS = nullptr;
    QSpinBox *YearPKSE = nullptr;
    QCheckBox *ExcludeProductionOutCB = nullptr;
    QCheckBox *ExcludeProductionInCB = nullptr;
    QCheckBox *ProductColumn6CB = nullptr;
    QPushButton *NextButton21 = nullptr;

    QWidget *FinishPKTS = nullptr;
    QLineEdit *FromDatePKEdit = nullptr;
    QLineEdit *ToDatePKEdit = nullptr;
    QPushButton *FromDatePKButton = nullptr;
    QPushButton *ToDatePKButton = nullptr;
    QPushButton *FindPKButton = nullptr;
    pel::DataGrid *PKDBG = nullptr;
    QPushButton *PrintPKButton = nullptr;
    QPushButton *FinishPKButton = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildForm();
    void WriteWarehouses();
    void DestroyWarehouses();
    void FillKepu(const QVector<TKepuBookRow> &Rows);
    void FillPK(const QVector<TPkBookRow> &Rows);
    bool GetStartValues(double &Debit, double &Credit) const;

    TSalesBookWizardDM &m_dm;
    QString m_localSettingsPath;
    std::vector<TWarehousePar> m_warehouses;
    QVector<TKepuBookRow> m_kepuRows;
    double m_balance = 0;
    double m_startDebit = 0, m_startCredit = 0;
    double m_readDebit = 0, m_readCredit = 0;
};

} // namespace salesbookwizard
