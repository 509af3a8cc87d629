#pragma once
// "Čarobnjak upita": choose a stored query, fill its parameters, run it and look at, print or
// chart the rows of its last select; add, change and delete stored queries.

#include <QDialog>
#include <QPointer>

#include <memory>

#include "forms/CustomDetailUnit.h"
#include "forms/CustomWizardUnit.h"
#include "plugin/PelInterfaces.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class QChartView;
class QPieSeries;

namespace pel {
class Connection;
class DataGrid;
class DataSet;
}

namespace querywizard {

class TQueryWizardDM;

class TQueryWizardForm : public TCustomWizardForm
{
    Q_OBJECT
public:
    // Connection: the shared connection when the caller has one; otherwise it comes from the
    // security module found through the console.
    TQueryWizardForm(const pel::IntfPtr<IConsole> &Console, pel::Connection *Connection = nullptr,
                     QWidget *parent = nullptr);
    ~TQueryWizardForm() override;

    TQueryWizardDM &DM() const { return *m_dm; }

    void NextButton1Click();
    void FilterButtonClick();
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void NextButton3Click();
    void NextButton4Click();
    void ParamVLEEditButtonClick(int Row);
    void PrintButtonClick();
    void ChartButtonClick();
    void ResultDBGDblClick(int Column);
    void FixDS();
    void FixGrid();
    QString GetPrintHeader() const;
    // Shows the parameter rows of the data module in ParamVLE.
    void ShowParams();

    QWidget *ReportsTS = nullptr;
    QWidget *ParamsTS = nullptr;
    QWidget *FinishTS = nullptr;
    QLabel *WelcomeTextLabel = nullptr;
    QLineEdit *FilterEdit = nullptr;
    QPushButton *FilterButton = nullptr;
    pel::DataGrid *ReportsDBG = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *EditButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *NextButton3 = nullptr;
    QTableWidget *ParamVLE = nullptr;
    QGroupBox *QueryInfoGB = nullptr;
    QLabel *QueryInfoLabel = nullptr;
    QPushButton *NextButton4 = nullptr;
    pel::DataGrid *ResultDBG = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *ChartButton = nullptr;
    QPushButton *CancelButton6 = nullptr;

protected:
    void FormClose();
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildForm();
    bool CheckEditRight();
    void ReadParamRows();
    pel::IntfPtr<IConsole> m_console;
    std::unique_ptr<TQueryWizardDM> m_dm;
};

// The query card "Detalji upita" over the current row of ReportsZQ.
class TReportDetailForm : public TCustomDetailForm
{
    Q_OBJECT
public:
    TReportDetailForm(TQueryWizardDM &DM, QWidget *parent = nullptr);
    void CustomApplyExecute();
    void CustomOKExecute();
    void CustomCancelExecute();
    void InsParameterButtonClick();
    void InsSeparatorButtonClick();

    QLineEdit *IdentDBE = nullptr;
    QPlainTextEdit *ValueDBM = nullptr;
    QPushButton *InsParameterButton = nullptr;
    QPushButton *InsSeparatorButton = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void EnsureEditing();
    void UpdateApply();
    TQueryWizardDM &m_dm;
    bool m_loading = false;
};

// "Parametar": a type and a name; the bracketed parameter text, empty on cancel.
class TGetParameterForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGetParameterForm(QWidget *parent = nullptr);
    QString ParameterText() const;
    QComboBox *TypeCB = nullptr;
    QLineEdit *NameEdit = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
};
QString GetParameterString(QWidget *parent = nullptr);

// "Graf izveštaja": a pie of one numeric column of the result, labelled by another; slices
// below the census percentage are gathered into "Ostalo".
class TChartForm : public QDialog
{
    Q_OBJECT
public:
    TChartForm(TQueryWizardDM &DM, QWidget *parent = nullptr);
    void ShowButtonClick();
    void SaveButtonClick();
    void PrintButtonClick();

    QComboBox *ValueCB = nullptr;
    QComboBox *LegendCB = nullptr;
    QSpinBox *CensusSE = nullptr;
    QPushButton *ShowButton = nullptr;
    QChartView *DBChart = nullptr;
    QPieSeries *Series1 = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    TQueryWizardDM &m_dm;
};

// The pie's slices: the values of ValueField labelled by LegendField, rows below Census percent
// of the total summed into one "Ostalo" slice (at the end). Rows without a positive value are
// left out.
struct TPieSlice
{
    QString Label;
    double Value = 0;
};
QList<TPieSlice> PieSlices(pel::DataSet &Data, const QString &ValueField, const QString &LegendField, int Census);

} // namespace querywizard
