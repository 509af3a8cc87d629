#pragma once
// "Čarobnjak nabavke": pick warehouses, see and correct the restock list, print it through the
// grid printing wizard.

#include "forms/CustomWizardUnit.h"
#include "plugin/PelInterfaces.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace pel {
class DataGrid;
}

namespace restockwizard {

class TRestockWizardDM;

class TRestockWizardForm : public TCustomWizardForm
{
    Q_OBJECT
public:
    TRestockWizardForm(TRestockWizardDM &DM, const pel::IntfPtr<IConsole> &Console, QWidget *parent = nullptr);
    ~TRestockWizardForm() override;

    void NextButton1Click();
    void NextButton2Click();
    void SelectAll(bool Checked);
    // A click on a column title: ascending by its field, descending when already ascending.
    void SupplyDBGTitleClick(int Column);
    void PrintButtonClick();

    QWidget *WarehouseTS = nullptr;
    QWidget *ListTS = nullptr;
    QListWidget *WarehouseCLB = nullptr;
    QPushButton *SelectAllButton = nullptr;
    QPushButton *DeselectAllButton = nullptr;
    QCheckBox *ActiveCB = nullptr;
    QPushButton *NextButton2 = nullptr;
    pel::DataGrid *SupplyDBG = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    void BuildForm();
    TRestockWizardDM &m_dm;
    pel::IntfPtr<IConsole> m_console;
};

} // namespace restockwizard
