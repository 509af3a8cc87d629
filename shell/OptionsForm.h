#pragma once
// The console's options dialog: the company data and the report header in the database
// settings, the report logo, the workstation's settings (window, header printing, FTP account),
// and one page per module that offers an option tab.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>

#include "plugin/IOptionTab.h"
#include "plugin/SecurityIntf.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace shell {

class TConsole;

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    TOptionsForm(TConsole *Console, QWidget *Parent = nullptr);
    ~TOptionsForm() override;

    // The path of the report logo (report/header.bmp beside the program).
    static QString LogoPath();
    // Replaces every line holding "ColWidthsLoads=" of the local settings file by
    // "ColWidthsLoads=1"; false when the file cannot be rewritten.
    static bool ResetColumnOrder(const QString &SettingsFile);

    // "U redu": true when everything was stored and the dialog may close.
    bool Apply();
    void LoadLogo(const QString &FileName);
    void ShowLogo();

    QTabWidget *PageControl = nullptr;
    QHash<QString, QLineEdit *> CompanyEdits; // by CompanyInfo key
    QCheckBox *GetWindowCB = nullptr;
    QPushButton *ResetColumnsButton = nullptr;
    QLabel *VariablesLabel = nullptr;
    QPlainTextEdit *HeaderMemo = nullptr;
    QCheckBox *PrintHeaderCB = nullptr;
    QLabel *LogoImage = nullptr;
    QPushButton *LoadLogoButton = nullptr;
    QLineEdit *HostEdit = nullptr;
    QLineEdit *UsernameEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QCheckBox *FTPActiveCB = nullptr;
    QCheckBox *PassiveCB = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

public Q_SLOTS:
    void done(int Result) override;

private:
    void CreateWidgets();
    void ReadValues();
    void ReadLocalSettings();
    void WriteLocalSettings();
    void AddOptionTabs();
    void DestroyFrames();
    pel::IntfPtr<ISecurity> FindSecurity();
    bool CompanyDataEdited() const;

    struct Tab
    {
        pel::IntfPtr<IOptionTab> Intf;
        QPointer<QWidget> Frame;
        QWidget *Page = nullptr;
    };

    TConsole *m_console;
    QList<Tab> m_tabs;
    // The company data was read from the database; only then is it written back, so a failed
    // read never turns into empty company data.
    bool m_databaseRead = false;
    bool m_framesDestroyed = false;
    bool m_getWindowRead = false;
};

} // namespace shell
