#pragma once
// The console's main window: the navigation buttons, the panels the current module fills, the
// header, the cool bar with the menu bar, the main tool bar and the module's tool bar, the status
// bar, the function keys, the wizard menu and the update reminder.

#include <QDate>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QAction>
#include <QToolBar>
#include <QToolButton>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QToolBar;

namespace pel {
class IniFile;
class StatusBar;
} // namespace pel

namespace shell {

class TConsole;

// A module's navigation button: flat, glyph left of the caption, one of a group in which at
// most one is down.
class TNavigationButton : public QToolButton
{
    Q_OBJECT
public:
    TNavigationButton(const QString &Caption, const QString &Hint, const QPixmap &Glyph, bool SnapinVisible,
                      QWidget *Parent);
    bool SnapinVisible() const { return m_snapinVisible; }
    bool HasGlyph() const { return !m_glyph.isNull(); }
    QPixmap Glyph() const { return m_glyph; }
    // Placed on the navigation panel as a row, or in the status bar as a small glyph button.
    bool InStatusBar() const { return m_inStatusBar; }
    void PlaceOnPanel(QWidget *Panel, int Top);
    void PlaceInStatusBar(QWidget *Bar, int Left);

private:
    bool m_snapinVisible;
    bool m_inStatusBar = false;
    QPixmap m_glyph;
};

// The cool bar: three bands in rows; a band with its break set starts a new row.
class TCoolBar : public QWidget
{
    Q_OBJECT
public:
    explicit TCoolBar(QWidget *Parent);
    static constexpr int BandCount = 3;
    QWidget *Band(int Index) const { return m_bands.value(Index); }
    // Puts a widget into a band (taking out what it held before, which is returned).
    QWidget *SetBandChild(int Index, QWidget *Child);
    QWidget *BandChild(int Index) const;
    int BandIndexOf(const QWidget *Child) const;
    int BandWidth(int Index) const;
    bool BandBreak(int Index) const { return m_breaks.value(Index); }
    void SetBandWidth(int Index, int Width);
    void SetBandBreak(int Index, bool Break);

private:
    void Relayout();
    QList<QWidget *> m_bands;
    QList<bool> m_breaks;
    QList<int> m_widths;
};

class TConsoleForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TConsoleForm(TConsole *Console, QWidget *Parent = nullptr);
    ~TConsoleForm() override;

    // What the console's signals do in the window.
    void AddNavigationButton(const QString &Caption, const QString &Hint, const QPixmap &Glyph, bool Visible);
    void LayoutButtons();
    void ClearSnapinMenu();
    void MergeSnapinActions(const QList<QAction *> &Actions);
    void SetViewerToolBar(QToolBar *ToolBar);
    QToolBar *ViewerToolBar() const { return m_viewerToolBar; }
    void SetHeaderText(const QString &Text);
    void AddWizardEntry(const QString &Caption);

    // A navigation button's click (mouse or function key).
    void ButtonClick(int Index);
    // The function keys: F1 is the first button, F2 the second, ...; true when a button was
    // clicked. The key itself is left for the menus and actions.
    bool HandleFunctionKey(int Key, Qt::KeyboardModifiers Modifiers);
    // The reminder to update on the 1st and the 15th, at most once a day across starts.
    void RunUpdateReminder(const QDate &Today);
    // The splash shown while starting; hidden and freed at the first showing.
    void SetSplash(QWidget *Splash) { m_splash = Splash; }
    // The reminder's notification icon (nullptr when none is shown).
    QSystemTrayIcon *TrayIcon() const { return m_trayIcon; }
    // The reminder shown in the status bar when the desktop has no notification area.
    bool StatusReminderShown() const { return m_statusReminder; }
    // Starts the updater from the program's folder and closes the window.
    void StartUpdater();

    QList<TNavigationButton *> Buttons;
    QWidget *LeftPanel = nullptr;
    QWidget *NavigatorPanel = nullptr;
    QWidget *NavigationPanel = nullptr;
    QWidget *RightPanel = nullptr;
    QSplitter *Splitter1 = nullptr;
    QSplitter *Splitter2 = nullptr;
    QWidget *HeaderPanel = nullptr;
    QLabel *HeaderImage = nullptr;
    QLabel *HeaderLabel = nullptr;
    TCoolBar *CoolBar = nullptr;
    QToolBar *MenuTB = nullptr;
    QToolBar *MainToolBar = nullptr;
    QToolButton *WizardTB = nullptr;
    pel::StatusBar *StatusBar = nullptr;
    QMenu *FileMenu = nullptr;
    QMenu *SnapinMenu = nullptr;
    QMenu *WizardMI = nullptr;
    QMenu *ToolsMenu = nullptr;
    QMenu *HelpMenu = nullptr;
    QMenu *WizardPM = nullptr;
    QAction *WizardOpen = nullptr;
    QAction *ToolsSnapins = nullptr;
    QAction *ToolsOptions = nullptr;
    QAction *FileExit = nullptr;
    QAction *HelpContents = nullptr;
    QAction *HelpUpdater = nullptr;
    QAction *HelpLicense = nullptr;
    QAction *HelpAbout = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateWidgets();
    void CreateActions();
    // Connects to the console's signals and lends it the panels; undone when the window closes.
    void AttachToConsole();
    void DetachFromConsole();
    void RestoreLayout(pel::IniFile &Ini);
    void RestoreBands(pel::IniFile &Ini);
    void SaveLayout();
    void FirstShow();
    void ShowSnapinsForm();
    void ShowOptionsForm();
    void ShowAbout();
    void ShowLicence();
    void ShowHelpContents();
    void RemoveTrayIcon();

    TConsole *m_console;
    bool m_firstShow = true;
    bool m_closed = false;
    int m_menuBand = 0;
    int m_mainBand = 1;
    int m_viewerBand = 2;
    QPointer<QToolBar> m_viewerToolBar;
    QPointer<QWidget> m_viewerToolBarOwner;
    QList<QPointer<QAction>> m_mergedActions;
    QPointer<QWidget> m_splash;
    QSystemTrayIcon *m_trayIcon = nullptr;
    bool m_statusReminder = false;
};

} // namespace shell
