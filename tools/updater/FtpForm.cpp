/*
 * Shows the FTP settings of publishing in a modal dialog and gives back the edited values. Execute
 * is the whole round trip: it fills the widgets from a TPublishSettings, runs the dialog and
 * copies the widgets back only when it was accepted. The widgets hold the values in between, and
 * nothing is validated or saved here.
 */
#include "FtpForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// The password shows one '*' per character, whatever the desktop style would draw.
class StarPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // The hint is the character's code, returned as an int. Every other hint goes on to the
        // base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TFtpForm::TFtpForm(QWidget *parent)
    : QDialog(parent)
{
    CreateWidgets();
}

void TFtpForm::CreateWidgets()
{
    setObjectName(QStringLiteral("FtpForm"));
    setWindowTitle(QStringLiteral("FTP Opcije"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Returns the widget with its own type, so one statement can create it, name it and assign it
    // to its member.
    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    HostEdit = named(new QLineEdit(this), "HostEdit");
    UsernameEdit = named(new QLineEdit(this), "UsernameEdit");
    PasswordEdit = named(new QLineEdit(this), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    auto *style = new StarPasswordStyle;
    // setStyle does not take ownership, so the style is made a child of the edit and is deleted
    // with it.
    style->setParent(PasswordEdit);
    PasswordEdit->setStyle(style);
    DirectoryEdit = named(new QLineEdit(this), "DirectoryEdit");
    PortSE = named(new QSpinBox(this), "PortSE");
    // A spin box starts with the range 0 to 99 and clamps setValue to it, so a stored port of 2121
    // would come back as 99. The full int range lets any stored number pass through unchanged.
    PortSE->setRange(INT_MIN, INT_MAX);
    PassiveCB = named(new QCheckBox(QStringLiteral("Pasivni režim"), this), "PassiveCB");
    OKButton = named(new QPushButton(QStringLiteral("U redu"), this), "OKButton");
    OKButton->setDefault(true);
    CancelButton = named(new QPushButton(QStringLiteral("Otkaži"), this), "CancelButton");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Host:"), HostEdit);
    form->addRow(QStringLiteral("Korisničko ime:"), UsernameEdit);
    form->addRow(QStringLiteral("Lozinka:"), PasswordEdit);
    form->addRow(QStringLiteral("Direktorijum:"), DirectoryEdit);
    form->addRow(QStringLiteral("Port:"), PortSE);
    form->addRow(QString(), PassiveCB);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The layout keeps the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    HostEdit->setMinimumWidth(260);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFtpForm::SetSettings(const TPublishSettings &Settings)
{
    HostEdit->setText(Settings.Host);
    UsernameEdit->setText(Settings.User);
    PasswordEdit->setText(Settings.Pass);
    DirectoryEdit->setText(Settings.Dir);
    PortSE->setValue(Settings.Port);
    PassiveCB->setChecked(Settings.Passive);
}

// Assigns only the fields that have a widget. Settings should therefore already hold the loaded
// values, or the signing key would be missing from the result.
void TFtpForm::GetSettings(TPublishSettings &Settings) const
{
    Settings.Host = HostEdit->text();
    Settings.User = UsernameEdit->text();
    Settings.Pass = PasswordEdit->text();
    Settings.Dir = DirectoryEdit->text();
    Settings.Port = PortSE->value();
    Settings.Passive = PassiveCB->isChecked();
}

bool TFtpForm::Execute(TPublishSettings &Settings, QWidget *parent)
{
    TFtpForm form(parent);
    form.SetSettings(Settings);
    // Cancelling, or closing the window in another way, leaves the caller's Settings as they were.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.GetSettings(Settings);
    return true;
}
