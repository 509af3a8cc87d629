/*
 * Lets the user edit a text in a modal window and hands it back only when OK was pressed;
 * cancelling leaves the caller's string as it was.
 */
#include "PWODescEditorUnit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/DialogButtons.h"

namespace product {

TPWODescEditorForm::TPWODescEditorForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PWODescEditorForm"));
    setWindowTitle(QStringLiteral("Editor"));
    setProperty("helpContext", 20011);
    auto *layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    layout->addWidget(Memo, 1);
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton);
    // EditPWODesc tests Accepted and not the result of exec(), so the flag is set before the
    // dialog closes. Cancel, Escape or the window's close button leave it false.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        Accepted = true;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 320);
}

bool EditPWODesc(QString &Text, QWidget *parent)
{
    TPWODescEditorForm form(parent);
    form.Memo->setPlainText(Text);
    form.exec();
    if (!form.Accepted)
        return false;
    Text = form.Memo->toPlainText();
    return true;
}

} // namespace product
