/*
 * Lets the user edit the database host name, on a page that can stand alone or inside the small
 * options dialog. The page reads the current host from the data module when built; OK writes the
 * edit to the settings file and then to the data module.
 */
#include "SecurityOptionsUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/DialogButtons.h"
#include "platform/Command.h"
#include "platform/IniFile.h"

#include "SecurityDMUnit.h"
#include "SecurityResourceStrings.h"

namespace security {

TSecurityOptionsTabFrame::TSecurityOptionsTabFrame(TSecurityDM &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("SecurityOptionsTabFrame"));
    auto *layout = new QFormLayout(this);
    HostnameE = new QLineEdit(this);
    HostnameE->setObjectName(QStringLiteral("HostnameE"));
    layout->addRow(QStringLiteral("Ime hosta (IP):"), HostnameE);
    OptionsToControls();
}

void TSecurityOptionsTabFrame::OptionsToControls()
{
    HostnameE->setText(m_dm.Host());
}

void TSecurityOptionsTabFrame::ControlsToOptions()
{
    const QString host = pel::singleLineText(HostnameE->text()).trimmed();
    // The file comes first: if writing throws, SetHostName is not reached and the data module
    // keeps its old host.
    pel::IniFile ini(m_dm.SettingsFile());
    ini.writeString(QStringLiteral("Security"), QStringLiteral("HostName"), host);
    m_dm.SetHostName(host);
}

TOptionsForm::TOptionsForm(TSecurityDM &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Opcije"));
    // Closing deletes the dialog, so it must be created with new, and its pointers are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Frame = new TSecurityOptionsTabFrame(dm, PageControl);
    PageControl->addTab(Frame, QString::fromUtf8("Opšte"));
    layout->addWidget(PageControl);
    // OKButton and CancelButton are null until this call sets them, so the connects have to follow
    // it.
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton,
                        {.ok = QString::fromUtf8(BTN_OK),
                         .cancel = QString::fromUtf8(BTN_CANCEL),
                         .cancelAutoDefault = true});
    // A settings file that cannot be written is reported and the dialog stays open.
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] {
        Frame->ControlsToOptions();
        // Reached only when ControlsToOptions returns without throwing.
        accept();
    }));
    // Cancel never calls ControlsToOptions, so the edited text is simply dropped.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace security
