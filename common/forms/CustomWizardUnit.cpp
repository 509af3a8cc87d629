/*
 * Builds the wizard dialog and moves it between pages while keeping a stack of the pages left
 * behind. MoveTo pushes the current page on m_history before switching, and BackButtonClick pops
 * from it. The Back button is refreshed after each change, so it is enabled just while the stack
 * holds something. Both ways of ending the dialog, closeEvent and done, run FormClose, so a form
 * shown again starts with no history.
 */
#include "forms/CustomWizardUnit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/WheelToKeys.h"
#include "platform/Command.h"

struct TCustomWizardForm::Private
{
    pel::WheelToKeys::Holder wheel;
};

TCustomWizardForm::TCustomWizardForm(QWidget *parent) : QDialog(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("CustomWizardForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    // Without this the panel would not paint the Base colour set next, and the dialog's own
    // background would show through.
    HeaderPanel->setAutoFillBackground(true);
    HeaderPanel->setBackgroundRole(QPalette::Base);
    auto *header = new QHBoxLayout(HeaderPanel);
    HeaderLabel = new QLabel(QStringLiteral("Ime čarobnjaka"), HeaderPanel);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    QFont bold = HeaderLabel->font();
    bold.setBold(true);
    HeaderLabel->setFont(bold);
    WizardImage = new QLabel(HeaderPanel);
    WizardImage->setObjectName(QStringLiteral("WizardImage"));
    header->addWidget(HeaderLabel, 1);
    header->addWidget(WizardImage);
    layout->addWidget(HeaderPanel);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    WelcomeTS = new QWidget(PageControl);
    WelcomeTS->setObjectName(QStringLiteral("WelcomeTS"));
    auto *welcome = new QGridLayout(WelcomeTS);
    LeftImage = new QLabel(WelcomeTS);
    LeftImage->setObjectName(QStringLiteral("LeftImage"));
    WelcomeLabel = new QLabel(WelcomeTS);
    WelcomeLabel->setObjectName(QStringLiteral("WelcomeLabel"));
    WelcomeLabel->setWordWrap(true);
    welcome->addWidget(LeftImage, 0, 0, 2, 1);
    welcome->addWidget(WelcomeLabel, 0, 1, 1, 2);
    // Row 0 takes the spare height, which keeps the buttons in row 1 at the bottom of the page.
    welcome->setRowStretch(0, 1);
    CancelButton1 = new QPushButton(QStringLiteral("Otkaži"), WelcomeTS);
    CancelButton1->setObjectName(QStringLiteral("CancelButton1"));
    CancelButton1->setAutoDefault(false);
    NextButton1 = new QPushButton(QStringLiteral("Dalje >"), WelcomeTS);
    NextButton1->setObjectName(QStringLiteral("NextButton1"));
    NextButton1->setDefault(true);
    auto *welcomeButtons = new QHBoxLayout;
    welcomeButtons->addStretch(1);
    welcomeButtons->addWidget(NextButton1);
    welcomeButtons->addWidget(CancelButton1);
    welcome->addLayout(welcomeButtons, 1, 1, 1, 2);
    PageControl->addTab(WelcomeTS, QString());
    layout->addWidget(PageControl, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    BackButton = new QPushButton(QStringLiteral("< Nazad"), this);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    BackButton->setAutoDefault(false);
    BackButton->setEnabled(false);
    bottom->addWidget(BackButton);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    // NextButton1 is not connected in this constructor; Back and Cancel are.
    connect(BackButton, &QPushButton::clicked, this, pel::Command([this] { BackButtonClick(); }));
    connect(CancelButton1, &QPushButton::clicked, this, pel::Command([this] { CancelButton1Click(); }));
}

TCustomWizardForm::~TCustomWizardForm() = default;

void TCustomWizardForm::FormCreate()
{
    PageControl->tabBar()->hide();
    // Set directly instead of through MoveTo, so the start page does not enter the history.
    PageControl->setCurrentIndex(0);
    m_history.clear();
    BackButton->setEnabled(false);
}

// A null page or one outside PageControl is ignored. From A, moving to B and then C leaves [A, B];
// Back then shows B and leaves [A]. Moving to the page already shown adds nothing.
void TCustomWizardForm::MoveTo(QWidget *Page)
{
    if (!Page || PageControl->indexOf(Page) < 0)
        return;
    if (QWidget *current = PageControl->currentWidget(); current && current != Page)
        m_history.append(current);
    BackButton->setEnabled(!m_history.isEmpty());
    PageControl->setCurrentWidget(Page);
}

void TCustomWizardForm::MoveTo(int PageIndex)
{
    // An index out of range gives a null widget, which the other overload ignores.
    MoveTo(PageControl->widget(PageIndex));
}

void TCustomWizardForm::BackButtonClick()
{
    // A page removed meanwhile is skipped.
    while (!m_history.isEmpty()) {
        QWidget *page = m_history.takeLast();
        if (PageControl->indexOf(page) >= 0) {
            // Switches without MoveTo, which would push the page being left and make Back swing
            // between two pages.
            PageControl->setCurrentWidget(page);
            break;
        }
    }
    BackButton->setEnabled(!m_history.isEmpty());
}

void TCustomWizardForm::CancelButton1Click()
{
    close();
}

void TCustomWizardForm::FormClose()
{
    m_history.clear();
    BackButton->setEnabled(false);
}

void TCustomWizardForm::closeEvent(QCloseEvent *event)
{
    // A wizard's own closing work runs inside Qt's close handling.
    pel::RunCommand([this] { FormClose(); });
    // For a visible dialog the base handler calls reject, which arrives in done, so FormClose runs
    // twice and must tolerate that.
    QDialog::closeEvent(event);
}

// Accept and reject come here without a close event, so the history has to be cleared here too.
void TCustomWizardForm::done(int result)
{
    pel::RunCommand([this] { FormClose(); });
    QDialog::done(result);
}
