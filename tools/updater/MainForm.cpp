/*
 * Builds the updater's window and connects it to the two jobs it can start, updating and
 * publishing. The jobs know nothing of the widgets: they report through callbacks set in the
 * constructor, which write to the one status label and progress bar. Each button handler disables
 * the buttons, runs its job to the end and relies on a local guard to put the window back.
 */
#include "MainForm.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "FtpForm.h"
#include "Publisher.h"
#include "UpdateRun.h"
#include "UpdaterTexts.h"
#include "forms/RunCommand.h"

using namespace upd;

TMainForm::TMainForm(bool OfferPublishing, const QString &ProgramFolder, QWidget *parent)
    : QDialog(parent),
      m_updater(std::make_unique<TUpdateRun>(ProgramFolder)),
      m_publisher(std::make_unique<TPublisher>(ProgramFolder))
{
    // The widgets must exist before the lines below, which use the upload button at once and the
    // bar and label from the callbacks.
    CreateWidgets();
    UploadButton->setVisible(OfferPublishing);

    m_updater->OnStatus = [this](const QString &text) { SetStatus(text); };
    // A new maximum also starts the bar again from 0.
    m_updater->OnProgressMax = [this](int max) {
        ProgressBar->setRange(0, max);
        ProgressBar->setValue(0);
    };
    m_updater->OnProgress = [this](int value) { ProgressBar->setValue(value); };
    m_publisher->OnStatus = m_updater->OnStatus;
    m_publisher->OnProgressMax = m_updater->OnProgressMax;
    m_publisher->OnProgress = m_updater->OnProgress;
    // The publisher shows the bar itself, since its options dialog comes first and may be
    // cancelled.
    m_publisher->OnBusy = [this](bool busy) { ProgressBar->setVisible(busy); };
    m_publisher->ShowOptions = [this](TPublishSettings &settings) { return TFtpForm::Execute(settings, this); };
}

// Defined here because the unique_ptr members need the complete TUpdateRun and TPublisher to
// delete them, and the header only declares those.
TMainForm::~TMainForm() = default;

bool TMainForm::OffersPublishing(const QStringList &Arguments)
{
    // The first entry is the program's own name, so one argument makes two entries.
    return Arguments.size() == 2 && Arguments.at(1) == QLatin1String("a");
}

void TMainForm::CreateWidgets()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(MAIN_CAPTION);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    NoteLabel = new QLabel(NOTE_TEXT, this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    QFont bold = NoteLabel->font();
    bold.setBold(true);
    NoteLabel->setFont(bold);
    Label3 = new QLabel(HINT_TEXT, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFont(bold);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setVisible(false);
    UpdateButton = new QPushButton(QStringLiteral("Ažuriraj"), this);
    UpdateButton->setObjectName(QStringLiteral("UpdateButton"));
    UpdateButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    UploadButton = new QPushButton(QStringLiteral("Upload"), this);
    UploadButton->setObjectName(QStringLiteral("UploadButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(UploadButton);
    buttons->addStretch();
    buttons->addWidget(UpdateButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NoteLabel);
    layout->addWidget(Label3);
    layout->addWidget(StatusLabel);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
    setFixedWidth(460);

    connect(UpdateButton, &QPushButton::clicked, this, &TMainForm::UpdateButtonClick);
    connect(UploadButton, &QPushButton::clicked, this, &TMainForm::UploadButtonClick);
    // Escape closes the window like "Zatvori".
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TMainForm::SetStatus(const QString &Text)
{
    StatusLabel->setText(Text);
    // Paints at once, because a running job holds the event loop and an ordinary update would wait
    // until it is next served.
    StatusLabel->repaint();
}

void TMainForm::SetBusy(bool Busy)
{
    // All three buttons go together, so neither a second job nor "Zatvori" can be started by
    // button during a run.
    UpdateButton->setEnabled(!Busy);
    CloseButton->setEnabled(!Busy);
    UploadButton->setEnabled(!Busy);
}

void TMainForm::UpdateButtonClick()
{
    SetBusy(true);
    ProgressBar->setVisible(true);
    // The destructor puts the window back on every way out of the handler, including an exception.
    // It clears the bar and the status text before the buttons become usable again.
    struct Restore
    {
        TMainForm *f;
        ~Restore()
        {
            f->ProgressBar->setValue(0);
            f->SetStatus(QString());
            f->ProgressBar->setVisible(false);
            f->SetBusy(false);
        }
    } restore{this};
    pel::RunCommand([this] { m_updater->Execute(); });
}

void TMainForm::UploadButtonClick()
{
    SetBusy(true);
    // Unlike the update handler, this one does not show the bar beforehand or clear the text: the
    // publisher does both through OnBusy and OnStatus. Hiding the bar again here does no harm.
    struct Restore
    {
        TMainForm *f;
        ~Restore()
        {
            f->ProgressBar->setVisible(false);
            f->SetBusy(false);
        }
    } restore{this};
    pel::RunCommand([this] { m_publisher->Execute(); });
}
