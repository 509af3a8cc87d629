#pragma once
// The document module's settings page (the console's options tab "Dokumenti" and the module's
// own "Opcije" dialog): company-wide settings in the database (section Document, print titles in
// DocumentPrintName) and the workstation's in the settings file beside the program.

#include <QDialog>
#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace document {

struct TDocumentShell;

class TDocumentOptionsTabFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDocumentOptionsTabFrame(TDocumentShell &Shell, QWidget *parent = nullptr);

    // Fills the page from both stores.
    void OptionsToControls();
    // Writes the page to both stores and refreshes the data module's copies.
    void ControlsToOptions();

    // The check box of a setting by its key (database and local ones).
    QCheckBox *CheckBox(const QString &Key) const { return m_checks.value(Key); }
    // The text of a default description by its key ("DocumentDesc" is the invoice's).
    QPlainTextEdit *Description(const QString &Key) const { return m_descriptions.value(Key); }

    bool Loading = false;
    QTabWidget *PageControl = nullptr;
    QWidget *FiscalTab = nullptr;
    QLineEdit *DocNumFmtEdit = nullptr;
    QTableWidget *PrintNameVLE = nullptr;
    QComboBox *DefWarehouseCB = nullptr;
    QComboBox *DefaultExchangeListCB = nullptr;
    QLineEdit *LocalIssuePlaceEdit = nullptr;
    QCheckBox *PrintHeaderCB = nullptr;
    QLineEdit *ScanDocDirEdit = nullptr;
    QPushButton *ScanDocDirButton = nullptr;
    QLineEdit *POSDirEdit = nullptr;
    QPushButton *POSDirButton = nullptr;
    QSpinBox *AmountLimitEdit = nullptr;
    QSpinBox *NotRegisterValuteExceedEdit = nullptr;
    QDateEdit *UnregisterClosedPeriodEdit = nullptr;
    QLineEdit *FLinkDirEdit = nullptr;
    QPushButton *FLinkDirButton = nullptr;
    QPushButton *FiscalCommandsButton = nullptr;

private:
    void build();
    void showFiscalTab(bool Show);
    void multipleItemClicked();
    void autoFullPriceChangeClicked(bool Checked);
    void browse(QLineEdit *Edit, const char *Title);
    TDocumentShell &m_shell;
    QHash<QString, QCheckBox *> m_checks;
    QHash<QString, QPlainTextEdit *> m_descriptions;
};

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsForm(TDocumentShell &Shell, QWidget *parent = nullptr);
    TDocumentOptionsTabFrame *FOptionsTab = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

} // namespace document
