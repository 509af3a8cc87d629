#pragma once
// The modal progress dialog of one FTP transfer. It runs its work routine once it is shown; the
// routine pumps the event loop through UpdateProgress, so the Cancel button stays live.

#include <QDialog>
#include <QString>

#include <functional>

#include "pelcommon_export.h"

class QLabel;
class QProgressBar;
class QPushButton;

class PELCOMMON_EXPORT TFTPProgressDialog : public QDialog
{
    Q_OBJECT

public:
    using WorkRoutine = std::function<void(QObject *sender)>;

    explicit TFTPProgressDialog(QWidget *parent = nullptr);
    ~TFTPProgressDialog() override;

    // The dialog of the transfer that runs now, or none.
    static TFTPProgressDialog *current();
    static void setCurrent(TFTPProgressDialog *dialog);

    void setWork(WorkRoutine work) { m_work = std::move(work); }
    QString errorText() const { return m_errorText; }

    // Adds Count to the bar, keeps the window alive and answers -1 once cancel is asked for.
    int UpdateProgress(qint64 Count);
    qint64 GetMax() const { return m_max; }
    void SetMax(qint64 value);
    qint64 position() const { return m_position; }
    void ShowStatus(const QString &Text);
    void Reset();

    bool cancelRequested() const { return m_cancelRequested; }
    bool running() const { return m_running; }
    bool finished() const { return m_finished; }

    QProgressBar *ProgressBar = nullptr;
    QLabel *StatusText = nullptr;
    QPushButton *CancelButton = nullptr;

public slots:
    void StartBuild();
    void CancelButtonClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void showPosition();

    WorkRoutine m_work;
    QString m_errorText;
    qint64 m_max = 0;
    qint64 m_position = 0;
    bool m_cancelRequested = false;
    bool m_running = false;
    bool m_finished = false;
    bool m_started = false;
    qint64 m_lastPump = 0;
};
