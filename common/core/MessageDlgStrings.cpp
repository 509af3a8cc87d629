/*
 * Shows a message with a read-only, scrollable list of lines under it and returns the result code
 * of the button pressed. When the installed dialog provider is not the Qt one, message and lines
 * are joined into one text for its messageBox. Otherwise a modal dialog is built on the stack,
 * with its buttons taken from kButtons by the bits set in Buttons.
 */
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/PelUtils.h"

namespace {

struct ButtonResult
{
    pel::Button button;
    int result;
    QDialogButtonBox::ButtonRole role;
};

// Row order matters: buttons are added in this order and the first one whose bit is set becomes
// the default, so mbNo with mbCancel makes No the default. A button without a row here cannot be
// shown.
const ButtonResult kButtons[] = {
    {pel::mbYes, pel::mrYes, QDialogButtonBox::YesRole},
    {pel::mbNo, pel::mrNo, QDialogButtonBox::NoRole},
    {pel::mbOK, pel::mrOk, QDialogButtonBox::AcceptRole},
    {pel::mbCancel, pel::mrCancel, QDialogButtonBox::RejectRole},
    {pel::mbAbort, pel::mrAbort, QDialogButtonBox::RejectRole},
    {pel::mbRetry, pel::mrRetry, QDialogButtonBox::AcceptRole},
    {pel::mbIgnore, pel::mrIgnore, QDialogButtonBox::AcceptRole},
    {pel::mbAll, pel::mrAll, QDialogButtonBox::AcceptRole},
    {pel::mbNoToAll, pel::mrNoToAll, QDialogButtonBox::NoRole},
    {pel::mbYesToAll, pel::mrYesToAll, QDialogButtonBox::YesRole},
};

QMessageBox::Icon iconOf(pel::MessageKind kind)
{
    switch (kind) {
    case pel::MessageKind::Information: return QMessageBox::Information;
    case pel::MessageKind::Warning: return QMessageBox::Warning;
    case pel::MessageKind::Error: return QMessageBox::Critical;
    case pel::MessageKind::Confirmation: return QMessageBox::Question;
    case pel::MessageKind::Custom: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int MessageDlgStrings(const QString &Msg, pel::MessageKind DlgType, pel::Buttons Buttons, int HelpCtx,
                      const QStringList &Strings)
{
    Q_UNUSED(HelpCtx);
    if (Buttons == 0)
        Buttons = pel::mbOK;
    // Anything but the real dialogs (a test's provider) gets the box through the seam.
    if (!dynamic_cast<pel::QtDialogProvider *>(&pel::dialogs()))
        return pel::dialogs().messageBox(DlgType, Msg + QStringLiteral("\n\n") + Strings.join(QLatin1Char('\n')), Buttons);

    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(pel::messageCaption(DlgType));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *top = new QHBoxLayout;
    const QMessageBox::Icon icon = iconOf(DlgType);
    if (icon != QMessageBox::NoIcon) {
        auto *iconLabel = new QLabel(&dialog);
        // This message box is never shown; it only supplies the pixmap that belongs to the icon.
        QMessageBox probe(icon, QString(), QString());
        iconLabel->setPixmap(probe.iconPixmap());
        iconLabel->setAlignment(Qt::AlignTop);
        top->addWidget(iconLabel);
    }
    auto *text = new QLabel(Msg, &dialog);
    text->setObjectName(QStringLiteral("Message"));
    text->setWordWrap(true);
    top->addWidget(text, 1);
    layout->addLayout(top);
    auto *memo = new QPlainTextEdit(&dialog);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setReadOnly(true);
    // Without wrapping, each entry stays on one line, and long ones are reached with the
    // horizontal scroll bar.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(Strings.join(QLatin1Char('\n')));
    layout->addWidget(memo, 1);
    auto *box = new QDialogButtonBox(&dialog);
    // This is what the caller gets when the dialog is closed without a button, as with Escape:
    // mrCancel if Cancel was offered, else mrNone. A Yes/No question can therefore return mrNone.
    int result = (Buttons & pel::mbCancel) ? int(pel::mrCancel) : int(pel::mrNone);
    bool first = true;
    for (const ButtonResult &b : kButtons) {
        if (!(Buttons & b.button))
            continue;
        QPushButton *button = box->addButton(pel::buttonText(b.button), b.role);
        if (first) {
            button->setDefault(true);
            first = false;
        }
        // The reference captures hold because exec() below keeps dialog and result alive until a
        // click. The box's accepted and rejected signals are not connected, so this handler alone
        // makes a button close the dialog.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &result, r = b.result] {
            result = r;
            dialog.done(r);
        });
    }
    layout->addWidget(box);
    // The height does not follow the number of lines; longer lists scroll inside the memo.
    dialog.resize(qMax(dialog.sizeHint().width(), 400), 250);
    dialog.exec();
    return result;
}
