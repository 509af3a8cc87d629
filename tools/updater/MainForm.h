#pragma once
// The updater's window ("Vendrel Torvane Updater").

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TPublisher;
class TUpdateRun;

class TMainForm : public QDialog
{
    Q_OBJECT

public:
    // OfferPublishing shows "Upload"; ProgramFolder is the installation it works on.
    TMainForm(bool OfferPublishing, const QString &ProgramFolder, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Whether the command line offers publishing: exactly one argument, "a" (exact case).
    static bool OffersPublishing(const QStringList &Arguments);

    void UpdateButtonClick();
    void UploadButtonClick();

    TUpdateRun &Updater() { return *m_updater; }
    TPublisher &Publisher() { return *m_publisher; }

    QLabel *NoteLabel = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *UpdateButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QPushButton *UploadButton = nullptr;
    QLabel *StatusLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;

private:
    void CreateWidgets();
    void SetStatus(const QString &Text);
    void SetBusy(bool Busy);

    std::unique_ptr<TUpdateRun> m_updater;
    std::unique_ptr<TPublisher> m_publisher;
};
