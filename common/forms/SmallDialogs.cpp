/*
 * Asks the user what to do with a field and lets the user choose a folder, using the current
 * dialog provider. The field question builds its own message box when the provider is the Qt one
 * and otherwise maps a scripted answer to the same codes 0, 1 and 2.
 */
#include "forms/SmallDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"

int ChangeOptions()
{
    const QString caption = QString::fromUtf8(CHG_OPT_CAPT);
    const QString text = QString::fromUtf8(CHG_OPT_MSG);
    // The seam's boxes carry the standard captions; the real box is built here with the two
    // named buttons, a scripted one answers Yes for "&Promeni" and No for "&Očisti".
    if (!dynamic_cast<pel::QtDialogProvider *>(&pel::dialogs())) {
        // Any answer other than Yes or No counts as cancel.
        switch (pel::dialogs().messageBox(pel::MessageKind::Confirmation, text, pel::YesNoCancel, caption)) {
        case pel::mrYes:
            return 0;
        case pel::mrNo:
            return 1;
        default:
            return 2;
        }
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *change = box.addButton(QString::fromUtf8(CHG_OPT_CHG_CAPT), QMessageBox::YesRole);
    QPushButton *clear = box.addButton(QString::fromUtf8(CHG_OPT_CLR_CAPT), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(pel::buttonText(pel::mbCancel), QMessageBox::RejectRole);
    box.setDefaultButton(change);
    // Escape and the window's close button then report cancel as the clicked button, which ends in
    // 2.
    box.setEscapeButton(cancel);
    box.exec();
    // The result of exec() is not meaningful for custom buttons, so the clicked button is compared
    // by pointer.
    if (box.clickedButton() == change)
        return 0;
    if (box.clickedButton() == clear)
        return 1;
    return 2;
}

QString BrowseDialog(const QString &Title, int Flags)
{
    Q_UNUSED(Flags);
    return pel::GetExistingDirectory(Title);
}

bool BrowseDialog(const QString &Title, QString &Folder)
{
    // An empty answer means cancelled, and Folder then keeps its old value.
    const QString chosen = pel::GetExistingDirectory(Title, Folder);
    if (chosen.isEmpty())
        return false;
    Folder = chosen;
    return true;
}
