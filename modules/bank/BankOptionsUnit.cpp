/*
 * Moves the bank options between their stores and a page of check boxes with an account list.
 * OptionsToControls reads the stored values, and ControlsToOptions puts the controls into the data
 * module's fields and has it save them. The page calls neither by itself: whoever hosts it must
 * load it before showing and store it on acceptance. TOptionsForm is such a host, loading at
 * construction and storing only on OK.
 */
#include "BankOptionsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DBIniFiles.h"
#include "forms/DialogButtons.h"
#include "forms/RunCommand.h"
#include "platform/Connection.h"
#include "platform/IniFile.h"

#include "BankDMUnit.h"
#include "BankResourceStrings.h"

namespace bank {

TBankOptionsTabFrame::TBankOptionsTabFrame(TBankDM &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("BankOptionsTabFrame"));
    setProperty("helpContext", 19009);
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QString::fromUtf8(OPT_GROUP), this);
    outer->addWidget(group);
    outer->addStretch(1);
    auto *box = new QVBoxLayout(group);
    // Takes the member pointer by reference, so one call creates the box, assigns the member and
    // adds it to the layout. The order of the calls is the order on the page.
    const auto check = [&](QCheckBox *&cb, const char *name, const char *caption) {
        cb = new QCheckBox(QString::fromUtf8(caption), group);
        cb->setObjectName(QLatin1String(name));
        box->addWidget(cb);
    };
    check(StatementChangeCB, "StatementChangeCB", OPT_STATEMENT_CHANGE);
    check(OnlyOwnStatementChangeCB, "OnlyOwnStatementChangeCB", OPT_ONLY_OWN_STATEMENT);
    check(OnlyOwnCashBookChangeCB, "OnlyOwnCashBookChangeCB", OPT_ONLY_OWN_CASHBOOK);
    check(LocalNotCopyCB, "LocalNotCopyCB", OPT_LOCAL_NOT_COPY);
    check(ShowPartnerIdentifierCB, "ShowPartnerIdentifierCB", OPT_SHOW_PARTNER_ID);
    check(HideAccountBalanceCB, "HideAccountBalanceCB", OPT_HIDE_BALANCE);
    box->addWidget(new QLabel(QString::fromUtf8(OPT_DEF_ACCOUNT), group));
    DefAccountCB = new QComboBox(group);
    DefAccountCB->setObjectName(QStringLiteral("DefAccountCB"));
    // Editable, so that a stored account missing from the list can still be shown and kept.
    DefAccountCB->setEditable(true);
    box->addWidget(DefAccountCB);
}

void TBankOptionsTabFrame::OptionsToControls()
{
    // The list is emptied even without a connection; the check boxes then keep the state they had.
    DefAccountCB->clear();
    if (!m_dm.Connected())
        return;
    for (const pel::SqlRow &r :
         m_dm.ZConnection()->select(QStringLiteral("SELECT account FROM bankaccount WHERE partnerid IS NULL ORDER BY account")))
        DefAccountCB->addItem(r[0].toString());
    TDBIniFile ini(m_dm.ZConnection());
    const QString s = QStringLiteral("Bank");
    StatementChangeCB->setChecked(ini.ReadBool(s, QStringLiteral("StatementChange"), false));
    OnlyOwnStatementChangeCB->setChecked(ini.ReadBool(s, QStringLiteral("OnlyOwnStatementChange"), false));
    OnlyOwnCashBookChangeCB->setChecked(ini.ReadBool(s, QStringLiteral("OnlyOwnCashBookChange"), false));
    LocalNotCopyCB->setChecked(ini.ReadBool(s, QStringLiteral("LocalNotCopy"), false));
    ShowPartnerIdentifierCB->setChecked(ini.ReadBool(s, QStringLiteral("ShowPartnerIdentifier"), false));
    HideAccountBalanceCB->setChecked(ini.ReadBool(s, QStringLiteral("HideAccountBalance"), false));
    // Must come after the list is filled: the first item added to an empty combo box becomes
    // current and would otherwise show as the chosen account. With nothing stored the text becomes
    // blank. Unlike the check boxes, this value comes from the settings file and not from the
    // database.
    DefAccountCB->setEditText(pel::IniFile(m_dm.SettingsFile()).readString(s, QStringLiteral("DefAccount")));
}

// Overwrites all seven options with what the controls show, so the controls must have been loaded
// before.
void TBankOptionsTabFrame::ControlsToOptions()
{
    m_dm.StatementChange = StatementChangeCB->isChecked();
    m_dm.OnlyOwnStatementChange = OnlyOwnStatementChangeCB->isChecked();
    m_dm.OnlyOwnCashBookChange = OnlyOwnCashBookChangeCB->isChecked();
    m_dm.LocalNotCopy = LocalNotCopyCB->isChecked();
    m_dm.ShowPartnerIdentifier = ShowPartnerIdentifierCB->isChecked();
    m_dm.HideAccountBalance = HideAccountBalanceCB->isChecked();
    // Typed text counts as well as a picked item; blanks around it are dropped, and blanks alone
    // give an empty account.
    m_dm.DefAccount = DefAccountCB->currentText().trimmed();
    m_dm.SaveOptions();
}

TOptionsForm::TOptionsForm(TBankDM &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QString::fromUtf8(OPT_GROUP));
    setProperty("helpContext", 19009);
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    FOptionsTab = new TBankOptionsTabFrame(dm, pages);
    pages->addTab(FOptionsTab, QString::fromUtf8(OPT_GENERAL));
    layout->addWidget(pages);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    pel::AddOkCancelRow(this, layout, ok, cancel);
    // Storing comes before accept, so an exception while saving leaves the dialog open with the
    // user's choices.
    connect(ok, &QPushButton::clicked, this, pel::Command([this] {
        FOptionsTab->ControlsToOptions();
        accept();
    }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FOptionsTab->OptionsToControls();
}

} // namespace bank
