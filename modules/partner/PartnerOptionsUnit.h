#pragma once
// The option page "Partneri" (also the page "Opšte" of the module's own options dialog).

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;

namespace partner {

class TPartnerDM;

class TPartnerOptionsTabFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TPartnerOptionsTabFrame(TPartnerDM &dm, QWidget *parent = nullptr);
    // Fills the type list, then the boxes from the settings.
    void OptionsToControls();
    // Stores the boxes and sets the data module's flags at once.
    void ControlsToOptions();

    QCheckBox *PartnerCodeRequiredCB = nullptr;
    QCheckBox *PartnerCodeNotUniqueLocallyCB = nullptr;
    QCheckBox *PartnerCodeNotUniqueCB = nullptr;
    QCheckBox *PartnerAddressRequiredCB = nullptr;
    QCheckBox *PartnerZipRequiredCB = nullptr;
    QCheckBox *PartnerCityRequiredCB = nullptr;
    QCheckBox *PartnerEmailRequiredCB = nullptr;
    QCheckBox *PartnerResponsiblePersonCB = nullptr;
    QCheckBox *CurrentYearTrafficCB = nullptr;
    QComboBox *DefPartnerTypeCB = nullptr;

private:
    TPartnerDM &m_dm;
};

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsForm(TPartnerDM &dm, QWidget *parent = nullptr);
    TPartnerOptionsTabFrame *Frame = nullptr;
};

} // namespace partner
