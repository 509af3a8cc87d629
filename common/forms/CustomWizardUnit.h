#pragma once
// The wizard form every wizard package shows: a header with the wizard's name and picture, a
// page control without tabs whose first page welcomes the user, and a history of visited pages
// for "< Nazad". Subclasses add their pages to PageControl and call FormCreate first in their
// own construction; closing empties the history.

#include <QDialog>
#include <QList>

#include <memory>

#include "pelcommon_export.h"

class QLabel;
class QPushButton;
class QTabWidget;

class PELCOMMON_EXPORT TCustomWizardForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCustomWizardForm(QWidget *parent = nullptr);
    ~TCustomWizardForm() override;

    // Hides the tabs of every page and shows the first page.
    void FormCreate();
    // Shows Page and remembers the page shown before it for "< Nazad".
    void MoveTo(QWidget *Page);
    void MoveTo(int PageIndex);
    // "< Nazad": shows the page remembered last and forgets it.
    void BackButtonClick();
    // "Otkaži" on the welcome page: closes the form.
    void CancelButton1Click();
    // Forgets the page history (the form's close).
    void FormClose();

    int HistoryCount() const { return m_history.size(); }

    QWidget *HeaderPanel = nullptr;
    QLabel *HeaderLabel = nullptr;
    QLabel *WizardImage = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *WelcomeTS = nullptr;
    QLabel *WelcomeLabel = nullptr;
    QLabel *LeftImage = nullptr;
    QPushButton *NextButton1 = nullptr;
    QPushButton *CancelButton1 = nullptr;
    QPushButton *BackButton = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    QList<QWidget *> m_history;
    struct Private;
    std::unique_ptr<Private> d;
};
