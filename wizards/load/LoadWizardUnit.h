/*
 * Declares a wizard dialog whose page widgets hold the whole choice: direction, source file, kind
 * of data and price. LoadWizardTest sets these public widgets directly and clicks FinishButton
 * without walking through the pages, so they must exist as soon as the constructor returns.
 */
#pragma once
// "Import čarobnjak": products or partners from a sheet into the database, or out into a new
// workbook.

#include "forms/CustomWizardUnit.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace loadwizard {

class TLoadWizardDM;

class TLoadWizardForm : public TCustomWizardForm
{
    Q_OBJECT
public:
    TLoadWizardForm(TLoadWizardDM &DM, QWidget *parent = nullptr);

    void NextButton1Click();
    void BrowseButtonClick();
    void NextButton2Click();
    void FinishButtonClick();

    bool Export() const;
    bool Partners() const;
    int PriceChoice() const;

    QLabel *WelcomeTextLabel = nullptr;
    QGroupBox *DirectionRG = nullptr;
    QButtonGroup *Direction = nullptr;
    QWidget *SourceTS = nullptr;
    QLineEdit *SourceFileE = nullptr;
    QPushButton *BrowseButton = nullptr;
    QGroupBox *DataTypeRG = nullptr;
    QButtonGroup *DataType = nullptr;
    QPushButton *NextButton2 = nullptr;
    QWidget *PriceTS = nullptr;
    QGroupBox *PriceRG = nullptr;
    QButtonGroup *Price = nullptr;
    QPushButton *NextButton3 = nullptr;
    QWidget *FinishTS = nullptr;
    QPushButton *FinishButton = nullptr;

private:
    void BuildForm();
    // Kept as a reference, not owned: the data module has to outlive the form.
    TLoadWizardDM &m_dm;
};

} // namespace loadwizard
