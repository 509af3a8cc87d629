#pragma once
// The bank page of the console's options dialog, and the module's own options dialog holding
// the same page.

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;

namespace bank {

class TBankDM;

class TBankOptionsTabFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TBankOptionsTabFrame(TBankDM &dm, QWidget *parent = nullptr);
    void OptionsToControls();
    void ControlsToOptions();

    QCheckBox *StatementChangeCB = nullptr;
    QCheckBox *OnlyOwnStatementChangeCB = nullptr;
    QCheckBox *OnlyOwnCashBookChangeCB = nullptr;
    QCheckBox *LocalNotCopyCB = nullptr;
    QCheckBox *ShowPartnerIdentifierCB = nullptr;
    QCheckBox *HideAccountBalanceCB = nullptr;
    QComboBox *DefAccountCB = nullptr;

private:
    TBankDM &m_dm;
};

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsForm(TBankDM &dm, QWidget *parent = nullptr);
    TBankOptionsTabFrame *FOptionsTab = nullptr;
};

} // namespace bank
