#pragma once
// The VAT page of the console's options dialog, and the module's own options dialog holding
// the same page.

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace vat {

class TVATDM;

class TVATOptionsTabFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TVATOptionsTabFrame(TVATDM &dm, QWidget *parent = nullptr);
    // Fills the controls from the stored settings.
    void OptionsToControls();
    // Stores the controls; the data module takes what was written.
    void ControlsToOptions();

    QCheckBox *AutoCalculateTaxCB = nullptr;
    QCheckBox *NotPrintAdvanceCB = nullptr;
    QCheckBox *ChangeClosedPeriodCB = nullptr;
    QDateEdit *ChangeClosedPeriodDTP = nullptr;

private:
    TVATDM &m_dm;
};

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsForm(TVATDM &dm, QWidget *parent = nullptr);
    TVATOptionsTabFrame *FOptionsTab = nullptr;
};

} // namespace vat
