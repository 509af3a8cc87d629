/*
 * Runs one transfer routine inside a modal dialog and shows its progress. Showing the dialog
 * queues StartBuild, which calls the routine from the event loop; the routine reports bytes to
 * UpdateProgress, which moves the bar, handles pending events and returns -1 after a cancel.
 * Cancelling during the run just sets a flag, so the routine has to heed that answer and return
 * before the dialog closes. The routine must be set before StartBuild runs, as the work is started
 * once per dialog.
 */
#include "exchange/FTPPBAR.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <exception>

namespace {
TFTPProgressDialog *g_current = nullptr;

// The bar counts in ints; larger files are shown in steps of this many bytes.
qint64 barScale(qint64 max)
{
    // The added 1 keeps the scaled maximum within an int: 5000000000 bytes give 2 + 1 = 3, so the
    // bar runs to 1666666666.
    return max > INT_MAX ? max / INT_MAX + 1 : 1;
}
} // namespace

TFTPProgressDialog *TFTPProgressDialog::current()
{
    return g_current;
}

void TFTPProgressDialog::setCurrent(TFTPProgressDialog *dialog)
{
    g_current = dialog;
}

TFTPProgressDialog::TFTPProgressDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    FormCreate();
}

TFTPProgressDialog::~TFTPProgressDialog()
{
    // Clears the pointer only if it still names this dialog, so destroying an older one does not
    // unregister its successor.
    if (g_current == this)
        g_current = nullptr;
}

void TFTPProgressDialog::FormCreate()
{
    setObjectName(QStringLiteral("FTPProgressDialog"));
    setWindowTitle(QStringLiteral("FTP Progres"));
    setModal(true);
    setFixedSize(394, 116);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setAlignment(Qt::AlignCenter);
    StatusText->setVisible(false);
    layout->addWidget(StatusText);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedSize(377, 17);
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar, 0, Qt::AlignHCenter);

    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(75, 25);
    // An auto-default button in a dialog answers Enter, so a stray key press would otherwise
    // cancel the transfer.
    CancelButton->setAutoDefault(false);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    connect(CancelButton, &QPushButton::clicked, this, &TFTPProgressDialog::CancelButtonClick);

    // Horizontally centred, one third down the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 3);
    }
}

void TFTPProgressDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFTPProgressDialog::FormActivate()
{
    // The work starts from the event loop, once the dialog is on the screen and modal.
    if (!m_running && !m_started)
        QTimer::singleShot(0, this, &TFTPProgressDialog::StartBuild);
}

void TFTPProgressDialog::StartBuild()
{
    // Several show events can queue several timers before the first one fires; this second check
    // lets just one of them start the work.
    if (m_running || m_started)
        return;
    m_started = true;
    m_running = true;
    if (m_work) {
        // Exceptions are turned into text for errorText() here, so they do not travel out through
        // Qt's event loop.
        try {
            m_work(this);
        } catch (const std::exception &e) {
            m_errorText = QString::fromUtf8(e.what());
            if (m_errorText.isEmpty())
                m_errorText = QStringLiteral("Nepoznata greška.");
        } catch (...) {
            m_errorText = QStringLiteral("Nepoznata greška.");
        }
    }
    m_running = false;
    m_finished = true;
    // Set after a normal end too, so once the work is over cancelRequested() does not tell whether
    // the user cancelled. The dialog result is Rejected on success as well; the outcome has to
    // come from the routine.
    m_cancelRequested = true;
    done(QDialog::Rejected);
    hide();
}

int TFTPProgressDialog::UpdateProgress(qint64 Count)
{
    m_position += Count;
    showPosition();
    // Pumping on every notification would cost more than the transfer on a fast line.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastPump >= 20 || m_cancelRequested) {
        m_lastPump = now;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Read after the event handling above, so a Cancel click delivered there stops the transfer in
    // this same call.
    return m_cancelRequested ? -1 : 0;
}

void TFTPProgressDialog::SetMax(qint64 value)
{
    if (value == m_max)
        return;
    m_max = value;
    if (value <= 0) {
        // Size unknown: a busy bar instead of a percentage.
        ProgressBar->setRange(0, 0);
    } else {
        const qint64 scale = barScale(value);
        ProgressBar->setRange(0, int(value / scale));
    }
    // Counting starts at 1, not 0, so a complete transfer of 1000 bytes ends at 1001; showPosition
    // clamps that to the maximum.
    m_position = 1;
    showPosition();
}

void TFTPProgressDialog::showPosition()
{
    if (m_max <= 0)
        return;
    // The position needs the same divisor as the range: at 2500000001 of 5000000000 bytes both are
    // divided by 3, giving 833333333 of 1666666666.
    const qint64 scale = barScale(m_max);
    ProgressBar->setValue(int(qBound<qint64>(0, m_position, m_max) / scale));
}

void TFTPProgressDialog::ShowStatus(const QString &Text)
{
    if (!StatusText->isVisible())
        StatusText->setVisible(true);
    StatusText->setText(Text);
}

void TFTPProgressDialog::Reset()
{
    m_position = 1;
    showPosition();
}

void TFTPProgressDialog::CancelButtonClick()
{
    // A click before the work starts is kept as well: the routine still runs, but its first
    // UpdateProgress answers -1.
    m_cancelRequested = true;
    if (m_finished)
        done(QDialog::Rejected);
}

void TFTPProgressDialog::reject()
{
    // Esc while the transfer runs means Cancel; the dialog closes when the work has returned.
    CancelButtonClick();
}

void TFTPProgressDialog::closeEvent(QCloseEvent *event)
{
    // The window stays open because the running routine was given this dialog as its sender and
    // still reports to it.
    if (m_running) {
        m_cancelRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
