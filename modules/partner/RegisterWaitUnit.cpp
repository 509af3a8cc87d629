#include "RegisterWaitUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"

#include "PartnerResourceStrings.h"

namespace partner {

TRegisterWaitForm::TRegisterWaitForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RegisterWaitForm"));
    setWindowTitle(QString::fromUtf8(REGISTER_WAIT_CAP));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(REGISTER_WAIT_TEXT), this));
    CancelButton = new QPushButton(pel::buttonText(pel::mbCancel), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    connect(CancelButton, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    m_since.start();
}

bool TRegisterWaitForm::Pump()
{
    // A quick answer shows no window at all.
    if (!isVisible() && !m_cancelled && m_since.elapsed() >= 250)
        show();
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_cancelled;
}

void TRegisterWaitForm::reject()
{
    // Escape or the window's close box cancel as the button does; the window goes with the check.
    m_cancelled = true;
}

} // namespace partner
