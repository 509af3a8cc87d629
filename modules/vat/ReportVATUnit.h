#pragma once
// "PDV obračun": the KIR and KPR books of a period, the consistency check with its warnings and
// unclosed advances, the POPDVI and POPDVP summaries, the PPPDV return and its XML export.

#include <QDialog>
#include <QList>

#include "forms/WheelToKeys.h"
#include "platform/DataSetModel.h"

#include "VATServices.h"

class IConsole;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace pel {
class MemTable;
}

namespace vat {

class TVATDM;

class TReportVATForm : public QDialog
{
    Q_OBJECT
public:
    // Console: lent (the grid-printing wizard runs through it); may be nullptr.
    TReportVATForm(TVATDM &dm, IConsole *Console, QWidget *parent = nullptr);
    ~TReportVATForm() override;

    // "&Prikaži": the check when "Proveri" is set, the books, the summaries and the return.
    void ShowButtonClick();
    // The four passes into the two lists and their datasets.
    void CheckVATReport();
    void FillPOPDV();
    void FillPPPDV();
    // "Š&tampaj": the menu of prints, or the warning when the period changed since "&Prikaži".
    void PrintButtonClick();
    void PrintKIR();
    void PrintKPR();
    void PrintPOPDVI();
    void PrintPOPDVP();
    void PrintPPPDV();
    void PrintList(bool Advances);
    // "Izvoz": the return's XML file.
    void ExportButtonClick();
    void PickPeriodDate(QLineEdit *Edit);
    void SavePeriodDate(bool Start);
    void WarehouseButtonClick();
    bool Shown() const { return m_shown; }

    QLineEdit *StartDateE = nullptr;
    QLineEdit *EndDateE = nullptr;
    QToolButton *StartDateB = nullptr;
    QToolButton *EndDateB = nullptr;
    QToolButton *StartDateBitBtn = nullptr;
    QToolButton *EndDateBitBtn = nullptr;
    QPushButton *WarehouseButton = nullptr;
    QCheckBox *ValidateCB = nullptr;
    QPushButton *ShowButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QMenu *PrintPM = nullptr;
    QTabWidget *PageControl = nullptr;
    pel::DataGrid *KIRDBG = nullptr;
    pel::DataGrid *KPRDBG = nullptr;
    pel::DataGrid *POPDVIDBG = nullptr;
    pel::DataGrid *POPDVPDBG = nullptr;
    pel::DataGrid *ReportDBG = nullptr;
    QLineEdit *ApplicationDateE = nullptr;
    QToolButton *ApplicationDateB = nullptr;
    QLineEdit *ResponsiblePersonE = nullptr;
    QLineEdit *OrganizationalUnitE = nullptr;
    QPushButton *ExportButton = nullptr;
    QGroupBox *ReturnGB = nullptr;
    QRadioButton *YesB = nullptr;
    QRadioButton *NoB = nullptr;
    QTreeWidget *WarningsLV = nullptr;
    QTreeWidget *UnclosedAdvancesLV = nullptr;
    QToolButton *PrintWarningsSB = nullptr;
    QToolButton *PrintAdvancesSB = nullptr;
    pel::DataGrid *WarningsDBG = nullptr;
    pel::DataGrid *AdvancesDBG = nullptr;

    pel::MemTable *WarningsCDS = nullptr;
    pel::MemTable *AdvancesCDS = nullptr;
    pel::MemTable *POPDVICDS = nullptr;
    pel::MemTable *POPDVPCDS = nullptr;
    pel::MemTable *ReportCDS = nullptr;

private:
    void BuildControls();
    void CreateDataSets();
    // The period texts, checked: false after an error box when one is not a date.
    bool PeriodValid();
    QString PrintDate(QLineEdit *Edit) const;

    TVATDM &m_dm;
    IConsole *m_console;
    bool m_shown = false;
    QList<POPDVIRow> m_output;
    QList<POPDVPRow> m_input;
    QList<ReturnRow> m_return;
    pel::WheelToKeys::Holder m_wheel;
};

} // namespace vat
