/*
 * Shows the partner settings as check boxes and a type list, and writes them back through the data
 * module. Values travel from the module's Options into the controls with OptionsToControls, and
 * return as a fresh record with ControlsToOptions. Building the frame only creates the controls,
 * so whoever hosts it must call OptionsToControls before the user sees it or anything is stored.
 * The dialog does this at the end of its constructor and stores only on confirmation.
 */
#include "PartnerOptionsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/RunCommand.h"
#include "platform/Connection.h"

#include "PartnerDMUnit.h"

namespace partner {

TPartnerOptionsTabFrame::TPartnerOptionsTabFrame(TPartnerDM &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("PartnerOptionsTabFrame"));
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Opcije"), this);
    outer->addWidget(group);
    outer->addStretch(1);
    auto *layout = new QVBoxLayout(group);
    // Creates one box, puts it into the member passed by reference and adds it to the group. The
    // order of the calls below is therefore the order on the page.
    auto box = [&](QCheckBox *&cb, const char *name, const char *caption) {
        cb = new QCheckBox(QString::fromUtf8(caption), group);
        cb->setObjectName(QLatin1String(name));
        layout->addWidget(cb);
    };
    box(PartnerCodeRequiredCB, "PartnerCodeRequiredCB", "PIB partnera je obavezan");
    box(PartnerCodeNotUniqueLocallyCB, "PartnerCodeNotUniqueLocallyCB", "PIB partnera nije jedinstven lokalno");
    box(PartnerCodeNotUniqueCB, "PartnerCodeNotUniqueCB", "PIB partnera nije jedinstven");
    box(PartnerAddressRequiredCB, "PartnerAddressRequiredCB", "Adresa je obavezna");
    box(PartnerZipRequiredCB, "PartnerZipRequiredCB", "Poštanski broj je obavezan");
    box(PartnerCityRequiredCB, "PartnerCityRequiredCB", "Grad je obavezan");
    box(PartnerEmailRequiredCB, "PartnerEmailRequiredCB", "E-mail je obavezan");
    box(PartnerResponsiblePersonCB, "PartnerResponsiblePersonCB", "Odgovorna osoba je obavezna");
    box(CurrentYearTrafficCB, "CurrentYearTrafficCB", "Prikaži duguje/potražuje promet počev od tekuće godine");
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Lokalni podrazumevani tip partnera:"), group);
    DefPartnerTypeCB = new QComboBox(group);
    DefPartnerTypeCB->setObjectName(QStringLiteral("DefPartnerTypeCB"));
    // Editable, so a type that no partner has yet can be typed in as the default.
    DefPartnerTypeCB->setEditable(true);
    label->setBuddy(DefPartnerTypeCB);
    row->addWidget(label);
    row->addWidget(DefPartnerTypeCB, 1);
    layout->addLayout(row);
}

// Without a connection the list stays empty and the settings are not reloaded; the controls then
// show whatever the module's Options hold at that moment.
void TPartnerOptionsTabFrame::OptionsToControls()
{
    DefPartnerTypeCB->clear();
    if (m_dm.Connected()) {
        // The blank entry comes first so that the user can choose to have no default type.
        DefPartnerTypeCB->addItem(QString());
        DefPartnerTypeCB->addItems(
            m_dm.ZConnection()->select(QStringLiteral("SELECT DISTINCT partnertype FROM partner ORDER BY partnertype"))
                .stringColumn());
        // Must run before Options is read below, or the boxes would show the flags from before the
        // reload.
        m_dm.LoadOptions();
    }
    const TPartnerOptions &o = m_dm.Options;
    PartnerCodeRequiredCB->setChecked(o.CodeRequired);
    PartnerCodeNotUniqueLocallyCB->setChecked(o.CodeNotUniqueLocal);
    PartnerCodeNotUniqueCB->setChecked(o.CodeNotUniqueDB);
    PartnerAddressRequiredCB->setChecked(o.AddressRequired);
    PartnerZipRequiredCB->setChecked(o.ZipRequired);
    PartnerCityRequiredCB->setChecked(o.CityRequired);
    PartnerEmailRequiredCB->setChecked(o.EmailRequired);
    PartnerResponsiblePersonCB->setChecked(o.ResponsiblePersonRequired);
    CurrentYearTrafficCB->setChecked(o.CurrentYearTraffic);
    // As the box is editable, this shows the stored type even when the list lacks it, for instance
    // when no partner uses it any more.
    DefPartnerTypeCB->setCurrentText(o.DefPartnerType);
}

void TPartnerOptionsTabFrame::ControlsToOptions()
{
    // Starts from a new record, not from the current Options, so a field not copied here is saved
    // with its initial value. A new setting needs a line both here and in OptionsToControls.
    TPartnerOptions o;
    o.CodeRequired = PartnerCodeRequiredCB->isChecked();
    o.CodeNotUniqueLocal = PartnerCodeNotUniqueLocallyCB->isChecked();
    o.CodeNotUniqueDB = PartnerCodeNotUniqueCB->isChecked();
    o.AddressRequired = PartnerAddressRequiredCB->isChecked();
    o.ZipRequired = PartnerZipRequiredCB->isChecked();
    o.CityRequired = PartnerCityRequiredCB->isChecked();
    o.EmailRequired = PartnerEmailRequiredCB->isChecked();
    o.ResponsiblePersonRequired = PartnerResponsiblePersonCB->isChecked();
    o.CurrentYearTraffic = CurrentYearTrafficCB->isChecked();
    // Blanks at the ends are cut off: " Kupac " is stored as "Kupac", and blanks alone give an
    // empty type.
    o.DefPartnerType = DefPartnerTypeCB->currentText().trimmed();
    m_dm.SaveOptions(o);
}

TOptionsForm::TOptionsForm(TPartnerDM &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Opcije"));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    Frame = new TPartnerOptionsTabFrame(dm, pages);
    pages->addTab(Frame, QStringLiteral("Opšte"));
    layout->addWidget(pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("&U redu"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Otkaži"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Storing comes before accept; if it throws, accept is not reached and the dialog does not
    // close as confirmed.
    connect(ok, &QPushButton::clicked, this, pel::Command([this] {
                Frame->ControlsToOptions();
                accept();
            }));
    // Cancelling only closes the dialog. Nothing has been written to the module until then, so
    // there is nothing to undo.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last because it needs the frame and its controls to exist.
    pel::RunCommand([this] { Frame->OptionsToControls(); });
}

} // namespace partner
