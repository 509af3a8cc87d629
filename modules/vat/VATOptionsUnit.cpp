/*
 * Builds the VAT options page and the module's own dialog around it. The page moves three settings
 * between the controls and the "VAT" section: OptionsToControls reads them from the database, and
 * ControlsToOptions hands them to the data module. The dialog loads the page when it is built and
 * stores it only on OK. A missing closed period is kept as the NoClosedPeriod date, so one date
 * carries both the tick and the day.
 */
#include "VATOptionsUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DBIniFiles.h"
#include "forms/DialogButtons.h"
#include "forms/RunCommand.h"

#include "VATDMUnit.h"
#include "VATResourceStrings.h"

namespace vat {

TVATOptionsTabFrame::TVATOptionsTabFrame(TVATDM &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("VATOptionsTabFrame"));
    setProperty("helpContext", 19009);
    auto *box = new QVBoxLayout(this);
    AutoCalculateTaxCB = new QCheckBox(QString::fromUtf8(OPT_AUTO_CALCULATE), this);
    AutoCalculateTaxCB->setObjectName(QStringLiteral("AutoCalculateTaxCB"));
    NotPrintAdvanceCB = new QCheckBox(QString::fromUtf8(OPT_NOT_PRINT_ADVANCE), this);
    NotPrintAdvanceCB->setObjectName(QStringLiteral("NotPrintAdvanceCB"));
    ChangeClosedPeriodCB = new QCheckBox(QString::fromUtf8(OPT_CLOSED_PERIOD), this);
    ChangeClosedPeriodCB->setObjectName(QStringLiteral("ChangeClosedPeriodCB"));
    ChangeClosedPeriodDTP = new QDateEdit(this);
    ChangeClosedPeriodDTP->setObjectName(QStringLiteral("ChangeClosedPeriodDTP"));
    ChangeClosedPeriodDTP->setCalendarPopup(true);
    ChangeClosedPeriodDTP->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Today is only a starting value: it stays visible until OptionsToControls finds a stored
    // closing date.
    ChangeClosedPeriodDTP->setDate(QDate::currentDate());
    ChangeClosedPeriodDTP->setEnabled(false);
    box->addWidget(AutoCalculateTaxCB);
    box->addWidget(NotPrintAdvanceCB);
    auto *row = new QHBoxLayout;
    row->addWidget(ChangeClosedPeriodCB);
    row->addWidget(ChangeClosedPeriodDTP);
    row->addStretch(1);
    box->addLayout(row);
    box->addStretch(1);
    connect(ChangeClosedPeriodCB, &QCheckBox::toggled, ChangeClosedPeriodDTP, &QWidget::setEnabled);
}

void TVATOptionsTabFrame::OptionsToControls()
{
    // Without a connection nothing is read, and the controls keep the state they have.
    if (!m_dm.Connected())
        return;
    TDBIniFile ini(m_dm.ZConnection());
    const QString s = QStringLiteral("VAT");
    AutoCalculateTaxCB->setChecked(ini.ReadBool(s, QStringLiteral("AutoCalculateTax"), true));
    NotPrintAdvanceCB->setChecked(ini.ReadBool(s, QStringLiteral("NotPrintAdvance"), false));
    // The fallback is 2001-01-01, the marker for no closed period, so only a later stored date
    // ticks the box.
    const QDate closed =
        ini.ReadDateTime(s, QStringLiteral("ChangeClosedPeriod"), QDateTime(NoClosedPeriod(), QTime())).date();
    const bool set = closed > NoClosedPeriod();
    ChangeClosedPeriodCB->setChecked(set);
    if (set)
        ChangeClosedPeriodDTP->setDate(closed);
    // setChecked emits toggled only when the state changes, so the date field is set directly as
    // well.
    ChangeClosedPeriodDTP->setEnabled(set);
}

void TVATOptionsTabFrame::ControlsToOptions()
{
    // Clearing the box stores the marker date, not the day still shown in the disabled field; the
    // next load then reads it as not set.
    m_dm.StoreOptions(AutoCalculateTaxCB->isChecked(), NotPrintAdvanceCB->isChecked(),
                      ChangeClosedPeriodCB->isChecked() ? ChangeClosedPeriodDTP->date() : NoClosedPeriod());
}

TOptionsForm::TOptionsForm(TVATDM &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setProperty("helpContext", 19009);
    setWindowTitle(QString::fromUtf8(OPT_CAPTION));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    FOptionsTab = new TVATOptionsTabFrame(dm, pages);
    FOptionsTab->setObjectName(QStringLiteral("FOptionsTab"));
    pages->addTab(FOptionsTab, QString::fromUtf8(OPT_GENERAL));
    layout->addWidget(pages);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    pel::AddOkCancelRow(this, layout, ok, cancel);
    // accept() comes after the store, so it is not reached when storing throws.
    connect(ok, &QPushButton::clicked, this, pel::Command([this] {
        FOptionsTab->ControlsToOptions();
        accept();
    }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FOptionsTab->OptionsToControls();
}

} // namespace vat
