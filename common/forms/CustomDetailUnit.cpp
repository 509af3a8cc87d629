/*
 * Builds the shared frame of record editors: a tab control above three buttons, with the work left
 * to whatever subclasses connect to the actions. A click or Escape triggers the matching action
 * through pel::RunCommand, and a change of the action flows back to its button. The buttons do not
 * end the dialog by themselves, so the slots connected by a subclass have to accept or reject it.
 */
#include "forms/CustomDetailUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/RunCommand.h"
#include "forms/WheelToKeys.h"

struct TCustomDetailForm::Private
{
    pel::WheelToKeys::Holder wheel;
};

TCustomDetailForm::TCustomDetailForm(QWidget *parent) : QDialog(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("CustomDetailForm"));
    setWindowTitle(QStringLiteral("Forma detalja"));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GeneralTS = new QWidget(PageControl);
    GeneralTS->setObjectName(QStringLiteral("GeneralTS"));
    PageControl->addTab(GeneralTS, QStringLiteral("Opšte"));
    layout->addWidget(PageControl, 1);

    CustomCancel = new QAction(QStringLiteral("&Otkaži"), this);
    CustomCancel->setObjectName(QStringLiteral("CustomCancel"));
    CustomApply = new QAction(QStringLiteral("&Primeni"), this);
    CustomApply->setObjectName(QStringLiteral("CustomApply"));
    CustomOK = new QAction(QStringLiteral("&U redu"), this);
    CustomOK->setObjectName(QStringLiteral("CustomOK"));
    m_actions = {CustomCancel, CustomApply, CustomOK};

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 4, 0, 0);
    bottom->addStretch(1);
    CancelButton = new QPushButton(CustomCancel->text(), BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    ApplyButton = new QPushButton(CustomApply->text(), BottomPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    OKButton = new QPushButton(CustomOK->text(), BottomPanel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Enter goes to this button; the other two have auto-default switched off below, so focusing
    // one of them does not make it the default.
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton->setAutoDefault(false);
    ApplyButton->setAutoDefault(false);
    bottom->addWidget(CancelButton);
    bottom->addWidget(ApplyButton);
    bottom->addWidget(OKButton);
    layout->addWidget(BottomPanel);

    // Buttons follow their actions (caption, enabled) and run them as commands: a post or delete
    // the user declines ends quietly, a refused one is shown and the form stays open.
    const auto bind = [](QPushButton *button, QAction *action) {
        QObject::connect(button, &QPushButton::clicked, action, [action] { pel::RunCommand([action] { action->trigger(); }); });
        // A QPushButton does not track a QAction on its own, so the state is copied on each
        // change. Subclasses should therefore disable, hide or rename the action, not the button,
        // whose state the next change overwrites.
        QObject::connect(action, &QAction::changed, button, [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
            button->setVisible(action->isVisible());
        });
    };
    bind(CancelButton, CustomCancel);
    bind(ApplyButton, CustomApply);
    bind(OKButton, CustomOK);
}

// Defined here, where Private is a complete type, because unique_ptr needs that to delete it.
TCustomDetailForm::~TCustomDetailForm() = default;

// With WA_DeleteOnClose set, QDialog::exec deletes the form before it returns, so an override must
// not touch members after this call.
int TCustomDetailForm::ShowModal()
{
    return exec();
}

void TCustomDetailForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject at once on Escape and bypass the cancel action. While that action is
    // disabled the key is still consumed, so the form stays open. Escape with a modifier goes to
    // the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (CustomCancel->isEnabled())
            pel::RunCommand([this] { CustomCancel->trigger(); });
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
