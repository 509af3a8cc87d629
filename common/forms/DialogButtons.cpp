/*
 * Creates OK before Cancel, which also sets their tab order, and appends the row to the caller's
 * layout.
 */
#include "forms/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace pel {

void AddOkCancelRow(QDialog *Dialog, QBoxLayout *Layout, QPushButton *&OK, QPushButton *&Cancel,
                    const OkCancelRow &Row)
{
    auto *buttons = new QHBoxLayout;
    // Must come before the buttons, as the space goes where the stretch is added.
    if (Row.stretch)
        buttons->addStretch(1);
    OK = new QPushButton(Row.ok, Dialog);
    OK->setObjectName(QStringLiteral("OKButton"));
    OK->setDefault(true);
    Cancel = new QPushButton(Row.cancel, Dialog);
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    if (!Row.cancelAutoDefault)
        Cancel->setAutoDefault(false);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    Layout->addLayout(buttons);
}

} // namespace pel
