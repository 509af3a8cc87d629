/*
 * Builds the console's main window and keeps it in step with the console: navigation buttons,
 * menus, tool bar bands, header, status bar and saved layout. The constructor needs its order:
 * actions before the menus that hold them, widgets before the console borrows them, slots and
 * layout before the modules are created. From then on a button click or function key goes to the
 * console's ActivateSnapin, and what the console signals comes back into this window's slots.
 * Closing saves the layout and detaches from the console; the destructor hands back what belongs
 * to modules before it releases them.
 */
#include "ConsoleForm.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>

#include <exception>

#include "Console.h"
#include "ConsoleSettings.h"
#include "ConsoleTexts.h"
#include "HelpManager.h"
#include "IntroForm.h"
#include "LicenceForm.h"
#include "OptionsForm.h"
#include "SnapinsForm.h"
#include "forms/StatusBar.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Command.h"

namespace shell {

namespace {

// Serves both as the height of a button on the navigation panel and as the step by which
// LayoutButtons counts how many fit.
constexpr int RowHeight = 30;
// Edge of the square, icon-only form a button takes in the status bar; LayoutButtons adds 2 pixels
// between neighbours, so the step there is 22.
constexpr int SmallButton = 20;
const QString ConsoleSection = QStringLiteral("Console");

// Gives the text shown for an exception. The project's own errors already carry it as message();
// any other exception has just the bytes of what(), which are read in the local 8-bit encoding.
QString errorText(const std::exception &e)
{
    if (const auto *pe = dynamic_cast<const pel::Error *>(&e))
        return pe->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// ---------------------------------------------------------------------------------------------

TNavigationButton::TNavigationButton(const QString &Caption, const QString &Hint, const QPixmap &Glyph,
                                     bool SnapinVisible, QWidget *Parent)
    : QToolButton(Parent), m_snapinVisible(SnapinVisible), m_glyph(Glyph)
{
    setText(Caption);
    // The hint as a tool tip only: a status tip would cover the connection and user panels
    // while the mouse is over the button.
    setToolTip(Hint);
    // A null glyph leaves the button with its text alone on the panel.
    if (!Glyph.isNull())
        setIcon(QIcon(Glyph));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    // Qt flips the checked state of a checkable button before it emits clicked, so ButtonClick
    // sets the state again to keep the active module's button down.
    setCheckable(true);
    // Keyboard focus stays in the module's view when the user clicks a navigation button.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding-left: 10px; }"));
    setVisible(SnapinVisible);
}

// Puts the button on the panel as a full row. Calling it again for a button that is already there
// just moves it, so LayoutButtons can run as often as it likes.
void TNavigationButton::PlaceOnPanel(QWidget *Panel, int Top)
{
    m_inStatusBar = false;
    if (parentWidget() != Panel)
        setParent(Panel);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Two pixels stay free on each side: a panel 180 wide gives a button 176 wide. The resize
    // handling in eventFilter uses the same width less 4.
    setGeometry(2, Top, Panel->width() - 4, RowHeight);
    // Needed after a change of parent, because setParent hides the widget. A button of a hidden
    // module stays hidden.
    setVisible(m_snapinVisible);
}

// The counterpart of PlaceOnPanel for buttons that no longer fit there: the caption goes and the
// icon remains. m_inStatusBar also keeps eventFilter from stretching the button to the panel's
// width.
void TNavigationButton::PlaceInStatusBar(QWidget *Bar, int Left)
{
    m_inStatusBar = true;
    if (parentWidget() != Bar)
        setParent(Bar);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setGeometry(Left, 3, SmallButton, SmallButton);
    setVisible(m_snapinVisible);
    // The button is positioned by hand over the status bar's own panels, so it has to be on top of
    // them to be seen.
    if (m_snapinVisible)
        raise();
}

// ---------------------------------------------------------------------------------------------

TCoolBar::TCoolBar(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("CoolBar"));
    // m_bands, m_breaks and m_widths are parallel lists with one entry per band. All three must be
    // full before Relayout, which reads every index.
    for (int i = 0; i < BandCount; ++i) {
        auto *band = new QWidget(this);
        band->setObjectName(QStringLiteral("Band%1").arg(i));
        auto *layout = new QHBoxLayout(band);
        layout->setContentsMargins(2, 1, 2, 1);
        m_bands.append(band);
        m_breaks.append(false);
        m_widths.append(0);
    }
    Relayout();
}

// Puts Child into a band and returns the widget it replaced. The result is null when the band
// number is bad, the band was empty or Child was there already. A null Child empties the band.
QWidget *TCoolBar::SetBandChild(int Index, QWidget *Child)
{
    QWidget *band = Band(Index);
    if (!band)
        return nullptr;
    QWidget *previous = BandChild(Index);
    if (previous == Child)
        return nullptr;
    // The old child just leaves the layout: it keeps the band as its parent and is not hidden. The
    // caller has to hide or reparent it, as SetViewerToolBar does.
    if (previous)
        band->layout()->removeWidget(previous);
    if (Child) {
        band->layout()->addWidget(Child);
        // Adding to the layout makes the band the parent, and a change of parent hides a widget,
        // so it must be shown again.
        Child->show();
    }
    return previous;
}

QWidget *TCoolBar::BandChild(int Index) const
{
    QWidget *band = Band(Index);
    if (!band || band->layout()->count() == 0)
        return nullptr;
    return band->layout()->itemAt(0)->widget();
}

int TCoolBar::BandIndexOf(const QWidget *Child) const
{
    // The test of Child matters: an empty band's BandChild is null, so a null argument would
    // otherwise match the first empty band instead of giving -1.
    for (int i = 0; i < m_bands.size(); ++i)
        if (Child && BandChild(i) == Child)
            return i;
    return -1;
}

int TCoolBar::BandWidth(int Index) const
{
    QWidget *band = Band(Index);
    if (!band)
        return 0;
    // The live width counts while the bar is on screen; before that, the width given to
    // SetBandWidth is returned, so reading it early does not lose a restored value.
    return band->width() > 0 && isVisible() ? band->width() : m_widths.value(Index);
}

// Sets the minimum width of a band and lays the rows out again. Zero means no minimum; a negative
// width or a band number out of range changes nothing.
void TCoolBar::SetBandWidth(int Index, int Width)
{
    if (Index < 0 || Index >= BandCount || Width < 0)
        return;
    m_widths[Index] = Width;
    Relayout();
}

void TCoolBar::SetBandBreak(int Index, bool Break)
{
    if (Index < 0 || Index >= BandCount)
        return;
    m_breaks[Index] = Break;
    Relayout();
}

void TCoolBar::Relayout()
{
    // Rows are rebuilt from the breaks; a band's width is its minimum, the last band of a row
    // takes what is left.
    delete layout();
    // Deleting the old layout leaves the bands alone, since a layout does not own its widgets;
    // they are children of this widget and go into the new rows.
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    QHBoxLayout *row = nullptr;
    for (int i = 0; i < BandCount; ++i) {
        // The first band opens a row whatever its own flag says. With a break on band 1 alone,
        // band 0 stands in the first row and the others share the second.
        if (!row || m_breaks.at(i)) {
            row = new QHBoxLayout;
            row->setSpacing(2);
            rows->addLayout(row);
        }
        QWidget *band = m_bands.at(i);
        // Clears the minimum of an earlier layout, so a width set back to 0 takes effect.
        band->setMinimumWidth(0);
        row->addWidget(band, 0);
        if (m_widths.at(i) > 0)
            band->setMinimumWidth(m_widths.at(i));
    }
    // The last band of every row stretches.
    for (int r = 0; r < rows->count(); ++r)
        if (auto *h = qobject_cast<QHBoxLayout *>(rows->itemAt(r)->layout()))
            if (h->count() > 0)
                h->setStretch(h->count() - 1, 1);
}

// ---------------------------------------------------------------------------------------------

TConsoleForm::TConsoleForm(TConsole *Console, QWidget *Parent) : QMainWindow(Parent), m_console(Console)
{
    setObjectName(QStringLiteral("ConsoleForm"));
    setWindowTitle(APP_TITLE);
    CreateActions();
    CreateWidgets();
    AttachToConsole();
    {
        // The block ends the life of this settings object before any module is created.
        pel::IniFile ini(settingsFilePath());
        RestoreLayout(ini);
    }
    // By now the slots are connected, the viewer's band is chosen and the navigation panel has its
    // restored height, so buttons, tool bars and menu entries that the console signals from here
    // on find their place.
    m_console->CreateSnapins();
    m_console->BuildWizardMenu();
    // The function keys are seen before any widget's shortcuts and menus.
    qApp->installEventFilter(this);
}

void TConsoleForm::AttachToConsole()
{
    TConsoleSignals *s = m_console->Signals();
    connect(s, &TConsoleSignals::NavigationButtonAdded, this, &TConsoleForm::AddNavigationButton);
    connect(s, &TConsoleSignals::NavigationButtonsComplete, this, &TConsoleForm::LayoutButtons);
    connect(s, &TConsoleSignals::SnapinMenuCleared, this, &TConsoleForm::ClearSnapinMenu);
    connect(s, &TConsoleSignals::SnapinActionsMerged, this, &TConsoleForm::MergeSnapinActions);
    connect(s, &TConsoleSignals::ViewerToolBarChanged, this, &TConsoleForm::SetViewerToolBar);
    connect(s, &TConsoleSignals::HeaderTextChanged, this, &TConsoleForm::SetHeaderText);
    connect(s, &TConsoleSignals::WizardEntryAdded, this, &TConsoleForm::AddWizardEntry);
    connect(s, &TConsoleSignals::CaptionChanged, this, &QWidget::setWindowTitle);
    // The parts are lent last, when every slot is connected and CreateWidgets has made the panels.
    m_console->AttachWindow({this, NavigatorPanel, RightPanel, StatusBar});
}

// Runs from closeEvent and again from the destructor; the second time no connections are left to
// cut.
void TConsoleForm::DetachFromConsole()
{
    if (!m_console)
        return;
    // The null signal and null slot stand for any, so this cuts all connections from the signals
    // object to this window and leaves other receivers alone.
    disconnect(m_console->Signals(), nullptr, this, nullptr);
    m_console->DetachWindow(this);
}

TConsoleForm::~TConsoleForm()
{
    // The application-wide filter goes first, because eventFilter walks Buttons and they are
    // deleted further down.
    qApp->removeEventFilter(this);
    // The viewer's tool bar goes back to its owner before the modules go.
    SetViewerToolBar(nullptr);
    ClearSnapinMenu();
    if (m_console) {
        // If the window was not closed before, its slots are still connected here and may run
        // while the modules go, so Buttons has to outlive this call.
        m_console->ReleaseSnapins();
        DetachFromConsole();
    }
    // Each button has the navigation panel or the status bar as its parent and leaves that parent
    // when deleted, so it is not deleted twice. Clearing the list drops the dangling pointers.
    qDeleteAll(Buttons);
    Buttons.clear();
    RemoveTrayIcon();
}

void TConsoleForm::CreateActions()
{
    // Makes an action owned by the window. An empty hint sets no tool tip or status tip of its
    // own.
    auto make = [this](const char *name, const QString &text, const QString &hint = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!hint.isEmpty()) {
            a->setToolTip(hint);
            a->setStatusTip(hint);
        }
        // Attaches the action to the window itself, so its shortcut works although the window has
        // no menu bar.
        addAction(a);
        return a;
    };
    WizardOpen = make("WizardOpen", QStringLiteral("Čarobnjak"));
    WizardOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    ToolsSnapins = make("ToolsSnapins", QStringLiteral("Moduli..."));
    ToolsOptions = make("ToolsOptions", QStringLiteral("Opcije..."));
    FileExit = make("FileExit", QStringLiteral("Izađi"));
    HelpContents = make("HelpContents", QStringLiteral("Sadržaj"));
    HelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    HelpUpdater = make("HelpUpdater", QStringLiteral("Torvane Updater"), QStringLiteral("Torvane Online Updater"));
    HelpLicense = make("HelpLicense", QStringLiteral("Ugovor o korišćenju"), QStringLiteral("Tekst ugovora"));
    HelpAbout = make("HelpAbout", QStringLiteral("O programu..."), QStringLiteral("O programu Torvane"));

    // Exit goes through close(), and so through closeEvent, which saves the layout.
    connect(FileExit, &QAction::triggered, this, &QWidget::close);
    connect(ToolsSnapins, &QAction::triggered, this, pel::Command([this] { ShowSnapinsForm(); }));
    connect(ToolsOptions, &QAction::triggered, this, pel::Command([this] { ShowOptionsForm(); }));
    connect(HelpContents, &QAction::triggered, this, pel::Command([this] { ShowHelpContents(); }));
    connect(HelpUpdater, &QAction::triggered, this, pel::Command([this] { StartUpdater(); }));
    connect(HelpLicense, &QAction::triggered, this, pel::Command([this] { ShowLicence(); }));
    connect(HelpAbout, &QAction::triggered, this, pel::Command([this] { ShowAbout(); }));
}

void TConsoleForm::CreateWidgets()
{
    resize(800, 600);

    // Menus: shown as a row of menu buttons on MenuTB, the window has no classic menu bar.
    FileMenu = new QMenu(QStringLiteral("Datoteka"), this);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addAction(FileExit);
    SnapinMenu = new QMenu(QStringLiteral("Modul"), this);
    SnapinMenu->setObjectName(QStringLiteral("SnapinMenu"));
    WizardMI = new QMenu(QStringLiteral("Čarobnjak"), this);
    WizardMI->setObjectName(QStringLiteral("WizardMI"));
    ToolsMenu = new QMenu(QStringLiteral("Alatke"), this);
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    ToolsMenu->addAction(ToolsSnapins);
    ToolsMenu->addAction(ToolsOptions);
    HelpMenu = new QMenu(QStringLiteral("Pomoć"), this);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->addAction(HelpContents);
    HelpMenu->addAction(HelpUpdater);
    HelpMenu->addSeparator();
    HelpMenu->addAction(HelpLicense);
    HelpMenu->addAction(HelpAbout);
    // Holds the same wizard entries as WizardMI, as the drop-down of the tool bar button;
    // AddWizardEntry fills both.
    WizardPM = new QMenu(this);
    WizardPM->setObjectName(QStringLiteral("WizardPM"));

    MenuTB = new QToolBar(this);
    MenuTB->setObjectName(QStringLiteral("MenuTB"));
    MenuTB->setMovable(false);
    for (QMenu *menu : {FileMenu, SnapinMenu, WizardMI, ToolsMenu, HelpMenu}) {
        auto *button = new QToolButton(MenuTB);
        button->setObjectName(menu->objectName() + QStringLiteral("Button"));
        button->setText(menu->title());
        button->setMenu(menu);
        // A single click opens the menu, as a menu bar would; the arrow is removed by the style
        // sheet below.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        MenuTB->addWidget(button);
    }

    MainToolBar = new QToolBar(this);
    MainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    MainToolBar->setMovable(false);
    WizardTB = new QToolButton(MainToolBar);
    WizardTB->setObjectName(QStringLiteral("WizardTB"));
    WizardTB->setDefaultAction(WizardOpen);
    // Must follow setDefaultAction, which copies the action's own icon to the button and would
    // replace this one.
    WizardTB->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    WizardTB->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    WizardTB->setMenu(WizardPM);
    WizardTB->setPopupMode(QToolButton::MenuButtonPopup);
    MainToolBar->addWidget(WizardTB);
    // The shortcut and the main part of the button both trigger WizardOpen, which opens the list
    // at the button's lower left corner. The arrow part opens the same menu by itself.
    connect(WizardOpen, &QAction::triggered, this, [this] {
        WizardPM->popup(WizardTB->mapToGlobal(QPoint(0, WizardTB->height())));
    });

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    CoolBar = new TCoolBar(central);
    outer->addWidget(CoolBar);

    HeaderPanel = new QWidget(central);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(25);
    // Without it a plain child widget does not paint its palette's background, and the white
    // header text would lose its dark ground.
    HeaderPanel->setAutoFillBackground(true);
    QPalette hp = HeaderPanel->palette();
    hp.setColor(QPalette::Window, QColor(0x40, 0x40, 0x60));
    HeaderPanel->setPalette(hp);
    auto *headerLayout = new QHBoxLayout(HeaderPanel);
    headerLayout->setContentsMargins(6, 2, 6, 2);
    HeaderImage = new QLabel(HeaderPanel);
    HeaderImage->setObjectName(QStringLiteral("HeaderImage"));
    HeaderImage->setFixedSize(16, 16);
    // Glyphs of other sizes are scaled into the 16 by 16 square.
    HeaderImage->setScaledContents(true);
    HeaderLabel = new QLabel(HeaderPanel);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    QFont hf = HeaderLabel->font();
    hf.setBold(true);
    HeaderLabel->setFont(hf);
    QPalette lp = HeaderLabel->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    HeaderLabel->setPalette(lp);
    headerLayout->addWidget(HeaderImage);
    headerLayout->addWidget(HeaderLabel, 1);
    outer->addWidget(HeaderPanel);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be dragged down to nothing, so the user cannot lose a panel.
    Splitter1->setChildrenCollapsible(false);
    LeftPanel = new QWidget(Splitter1);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LeftPanel->setAutoFillBackground(true);
    auto *leftLayout = new QVBoxLayout(LeftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, LeftPanel);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    NavigatorPanel = new QWidget(Splitter2);
    NavigatorPanel->setObjectName(QStringLiteral("NavigatorPanel"));
    NavigatorPanel->setAutoFillBackground(true);
    NavigatorPanel->setLayout(new QVBoxLayout);
    NavigatorPanel->layout()->setContentsMargins(0, 0, 0, 0);
    // Unlike NavigatorPanel and RightPanel, this panel has no layout. LayoutButtons places the
    // buttons by coordinates, and the filter installed here keeps their width right.
    NavigationPanel = new QWidget(Splitter2);
    NavigationPanel->setObjectName(QStringLiteral("NavigationPanel"));
    NavigationPanel->installEventFilter(this);
    Splitter2->addWidget(NavigatorPanel);
    Splitter2->addWidget(NavigationPanel);
    // Extra height goes to the navigator, so the button area keeps its size when the window grows.
    // Splitter1 does the same for width in favour of RightPanel.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    leftLayout->addWidget(Splitter2);
    RightPanel = new QWidget(Splitter1);
    RightPanel->setObjectName(QStringLiteral("RightPanel"));
    RightPanel->setLayout(new QVBoxLayout);
    RightPanel->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(LeftPanel);
    Splitter1->addWidget(RightPanel);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    outer->addWidget(Splitter1, 1);
    setCentralWidget(central);
    // A move of the handle changes how many rows fit, so the buttons are shared out again between
    // panel and status bar.
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { LayoutButtons(); });

    // The panel numbers match those TConsole gives to modules: 0 for information, 1 for the
    // connection, 2 for the user and 3 for the record count.
    StatusBar = new pel::StatusBar(this, 4);
    StatusBar->setPanelWidth(1, 30);
    StatusBar->setPanelWidth(2, 150);
    StatusBar->setPanelWidth(3, 100);
    if (QLabel *info = StatusBar->panel(0))
        info->setMinimumWidth(200);
    setStatusBar(StatusBar);

    // The splitters give the designed sizes until the settings say otherwise.
    LeftPanel->resize(180, LeftPanel->height());
    Splitter1->setSizes({180, 620});
    Splitter2->setSizes({300, 200});
}

// Restores window, splitters and band choice from the settings, with the designed sizes as
// defaults. It runs before the window is first shown; band widths and breaks follow later in
// RestoreBands.
void TConsoleForm::RestoreLayout(pel::IniFile &Ini)
{
    const int leftWidth = Ini.readInteger(ConsoleSection, QStringLiteral("LeftPanelWidth"), 180);
    const int navHeight = Ini.readInteger(ConsoleSection, QStringLiteral("NavigationPanelHeight"), 200);
    const int state = Ini.readInteger(ConsoleSection, QStringLiteral("ConsoleFormWindowState"), 0);
    // State 0 is a normal window, 1 minimized and 2 maximized. Position and size are read for a
    // normal window alone, as SaveLayout writes them for that state alone.
    if (state == 0) {
        const QRect designed(100, 100, 800, 600);
        const int top = Ini.readInteger(ConsoleSection, QStringLiteral("ConsoleFormTop"), designed.top());
        const int left = Ini.readInteger(ConsoleSection, QStringLiteral("ConsoleFormLeft"), designed.left());
        const int width = Ini.readInteger(ConsoleSection, QStringLiteral("ConsoleFormWidth"), designed.width());
        const int height = Ini.readInteger(ConsoleSection, QStringLiteral("ConsoleFormHeight"), designed.height());
        // A tiny or negative saved size still gives a window of at least 200 by 150.
        setGeometry(left, top, qMax(width, 200), qMax(height, 150));
    } else if (state == 2) {
        setWindowState(Qt::WindowMaximized);
    } else if (state == 1) {
        setWindowState(Qt::WindowMinimized);
    }
    // The left width is taken as saved and the rest goes to the right: 180 in a window 800 wide
    // gives 180 and 620. Neither part falls below 20.
    Splitter1->setSizes({qMax(leftWidth, 20), qMax(width() - leftWidth, 20)});
    // Before the first showing the splitter may not have its real height, so the window's height
    // less 100 serves as the least value. A 600 high window gives at least 500, split at the
    // default into 300 and 200.
    const int leftHeight = qMax(Splitter2->height(), height() - 100);
    Splitter2->setSizes({qMax(leftHeight - navHeight, 20), qMax(navHeight, 20)});
    // Set directly because LayoutButtons reads this height when the modules' buttons arrive, which
    // can be before the splitter has laid out its children.
    NavigationPanel->resize(NavigationPanel->width(), qMax(navHeight, 20));

    // SaveLayout takes these numbers from BandIndexOf, so -1 can stand here for a tool bar that
    // was in no band; the range check below catches it.
    m_menuBand = Ini.readInteger(ConsoleSection, QStringLiteral("MenuTBIndex"), 0);
    m_mainBand = Ini.readInteger(ConsoleSection, QStringLiteral("MainTBIndex"), 1);
    // Band numbers from a damaged file fall back to the designed ones.
    if (m_menuBand < 0 || m_menuBand >= TCoolBar::BandCount || m_mainBand < 0 || m_mainBand >= TCoolBar::BandCount
        || m_menuBand == m_mainBand) {
        m_menuBand = 0;
        m_mainBand = 1;
    }
    // The module's tool bar gets the highest band the other two leave free; -1 means none is free,
    // and SetViewerToolBar then puts the bar in no band.
    m_viewerBand = -1;
    for (int i = 0; i < TCoolBar::BandCount; ++i)
        if (i != m_menuBand && i != m_mainBand)
            m_viewerBand = i;
    CoolBar->SetBandChild(m_menuBand, MenuTB);
    // The main tool bar waits for its band until the first showing; until then it sits where
    // the designed layout has it.
    CoolBar->SetBandChild(m_mainBand, MainToolBar);
}

void TConsoleForm::RestoreBands(pel::IniFile &Ini)
{
    // A missing width key leaves that band as it is. Every accepted value lays the cool bar out
    // anew, so the order of the calls does not matter.
    for (int i = 0; i < TCoolBar::BandCount; ++i) {
        const QString prefix = QStringLiteral("Band%1").arg(i);
        if (Ini.valueExists(ConsoleSection, prefix + QStringLiteral("Width")))
            CoolBar->SetBandWidth(i, Ini.readInteger(ConsoleSection, prefix + QStringLiteral("Width"), 0));
        if (Ini.valueExists(ConsoleSection, prefix + QStringLiteral("Break")))
            CoolBar->SetBandBreak(i, Ini.readBool(ConsoleSection, prefix + QStringLiteral("Break"), false));
        else if (i == m_viewerBand)
            // Designed: the module's tool bar has a row of its own, so its buttons are not
            // pushed into the overflow by the menu and the main tool bar.
            CoolBar->SetBandBreak(i, true);
    }
}

void TConsoleForm::SaveLayout()
{
    pel::IniFile ini(settingsFilePath());
    // The values are collected and go to the file together in updateFile, where the try block
    // stands.
    ini.setAutoFlush(false);
    ini.writeInteger(ConsoleSection, QStringLiteral("LeftPanelWidth"), LeftPanel->width());
    ini.writeInteger(ConsoleSection, QStringLiteral("NavigationPanelHeight"), NavigationPanel->height());
    int state = 0;
    // Minimized is tested first, because a window minimized from the maximized state carries both
    // flags; it is saved as 1.
    if (windowState() & Qt::WindowMinimized)
        state = 1;
    else if (windowState() & Qt::WindowMaximized)
        state = 2;
    ini.writeInteger(ConsoleSection, QStringLiteral("ConsoleFormWindowState"), state);
    // For a minimized or maximized window the four keys are left untouched, so the file keeps the
    // last normal position. geometry() leaves out the frame, as setGeometry does when reading it
    // back.
    if (state == 0) {
        const QRect g = geometry();
        ini.writeInteger(ConsoleSection, QStringLiteral("ConsoleFormTop"), g.top());
        ini.writeInteger(ConsoleSection, QStringLiteral("ConsoleFormLeft"), g.left());
        ini.writeInteger(ConsoleSection, QStringLiteral("ConsoleFormWidth"), g.width());
        ini.writeInteger(ConsoleSection, QStringLiteral("ConsoleFormHeight"), g.height());
    }
    for (int i = 0; i < TCoolBar::BandCount; ++i) {
        const QString prefix = QStringLiteral("Band%1").arg(i);
        ini.writeInteger(ConsoleSection, prefix + QStringLiteral("Width"), CoolBar->BandWidth(i));
        ini.writeBool(ConsoleSection, prefix + QStringLiteral("Break"), CoolBar->BandBreak(i));
    }
    ini.writeInteger(ConsoleSection, QStringLiteral("MainTBIndex"), CoolBar->BandIndexOf(MainToolBar));
    ini.writeInteger(ConsoleSection, QStringLiteral("MenuTBIndex"), CoolBar->BandIndexOf(MenuTB));
    try {
        ini.updateFile();
    } catch (const std::exception &) {
        // A settings file that cannot be written loses the layout, never the work.
    }
}

void TConsoleForm::AddNavigationButton(const QString &Caption, const QString &Hint, const QPixmap &Glyph, bool Visible)
{
    auto *button = new TNavigationButton(Caption, Hint, Glyph, Visible, NavigationPanel);
    button->setObjectName(QStringLiteral("NavigationButton%1").arg(Buttons.size()));
    // Taken before the append, this is the button's place in Buttons and also the number given to
    // ActivateSnapin. Buttons must therefore arrive in the console's order and must not be moved
    // or removed singly.
    const int index = Buttons.size();
    Buttons.append(button);
    // Listens to clicked, which setChecked does not emit, so checking a button from code does not
    // activate its module a second time.
    connect(button, &QToolButton::clicked, this, pel::Command([this, index] { ButtonClick(index); }));
}

// Shares the buttons between panel and status bar. The first counter is the next free row, the
// second the next free place in the bar; once a row does not fit, the row counter stands still and
// all later buttons go to the bar.
void TConsoleForm::LayoutButtons()
{
    const int clientHeight = NavigationPanel->height();
    int a = 0;
    int b = 0;
    for (TNavigationButton *button : Buttons) {
        // The row must end strictly above the panel's lower edge. A height of 200 holds six rows,
        // since 180 is less than 200 and 210 is not; a height of exactly 180 holds five.
        if (a * RowHeight + RowHeight < clientHeight) {
            button->PlaceOnPanel(NavigationPanel, a * RowHeight + 2);
            // A hidden module's button gets a position but uses up no row, so the next visible one
            // takes the same place and no gap shows.
            if (button->SnapinVisible())
                ++a;
        } else {
            // Places in the bar start at 3, 25 and 47 pixels from the left.
            button->PlaceInStatusBar(StatusBar, b * (SmallButton + 2) + 3);
            if (button->SnapinVisible())
                ++b;
        }
    }
    update();
}

bool TConsoleForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == NavigationPanel && Event->type() == QEvent::Resize) {
        // The rows follow the panel's width (anchored left and right); their number changes
        // only when the splitter is moved.
        for (TNavigationButton *button : Buttons)
            if (!button->InStatusBar())
                button->resize(NavigationPanel->width() - 4, RowHeight);
        // The panel still has to handle its own resize.
        return false;
    }
    // Qt offers a key as ShortcutOverride before it looks for a matching shortcut, so the module
    // switch runs first. The event is neither accepted nor swallowed here, and the key goes on its
    // way.
    if (Event->type() == QEvent::ShortcutOverride && !m_closed) {
        auto *key = static_cast<QKeyEvent *>(Event);
        auto *widget = qobject_cast<QWidget *>(Watched);
        // Only keys meant for this window, and each key press once (the override event goes
        // to the focus object only).
        if (widget && widget->window() == this && !key->isAutoRepeat() && key->key() >= Qt::Key_F1
            && key->key() <= Qt::Key_F35)
            HandleFunctionKey(key->key(), key->modifiers());
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Opens the module that belongs to a function key and returns true if it called ButtonClick.
// Combinations with Ctrl are left to others; Shift and Alt make no difference.
bool TConsoleForm::HandleFunctionKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & Qt::ControlModifier)
        return false;
    if (Key < Qt::Key_F1 || Key > Qt::Key_F35)
        return false;
    // F1 gives 0 and F5 gives 4, the same numbering as Buttons. Hidden modules count too, so a key
    // keeps its module when another one is hidden.
    const int index = Key - Qt::Key_F1;
    if (index >= Buttons.size())
        return false;
    TNavigationButton *button = Buttons.at(index);
    // A hidden module cannot be opened by key, and the module that is already active is not
    // activated again.
    if (!button->SnapinVisible() || button->isChecked())
        return false;
    button->setChecked(true);
    ButtonClick(index);
    return true;
}

void TConsoleForm::ButtonClick(int Index)
{
    // The console acts first: if activation throws, the message is shown, and the header image and
    // the other buttons stay as they were.
    try {
        m_console->ActivateSnapin(Index);
    } catch (const std::exception &e) {
        pel::ShowError(errorText(e));
        return;
    }
    if (Index < 0 || Index >= Buttons.size())
        return;
    TNavigationButton *button = Buttons.at(Index);
    button->setChecked(true);
    // A module without a glyph leaves the previous image in the header.
    if (button->HasGlyph())
        HeaderImage->setPixmap(button->Glyph());
    // The buttons are in no exclusive group, so the rule of one pressed button is kept by hand
    // here.
    for (TNavigationButton *other : Buttons)
        if (other != button)
            other->setChecked(false);
}

void TConsoleForm::ClearSnapinMenu()
{
    // An action its module has deleted meanwhile reads as null through QPointer and is skipped.
    // removeAction takes the others out of the menu without deleting them; they belong to their
    // modules.
    for (const QPointer<QAction> &a : m_mergedActions)
        if (a)
            SnapinMenu->removeAction(a);
    m_mergedActions.clear();
    SnapinMenu->clear();
}

void TConsoleForm::MergeSnapinActions(const QList<QAction *> &Actions)
{
    // The new list replaces the old one, so the menu shows the actions of one merge at a time.
    ClearSnapinMenu();
    for (QAction *a : Actions) {
        if (!a)
            continue;
        SnapinMenu->addAction(a);
        m_mergedActions.append(a);
    }
}

// Lends the module's tool bar a band and gives the previous one back to its parent. Null just
// returns the current one, which is how the destructor uses it.
void TConsoleForm::SetViewerToolBar(QToolBar *ToolBar)
{
    // Without this test a repeated call would hand the bar back to its owner and fetch it again.
    if (m_viewerToolBar == ToolBar)
        return;
    if (m_viewerToolBar) {
        CoolBar->SetBandChild(m_viewerBand, nullptr);
        // Back to the frame that owns it, hidden, so the module frees it with its frame.
        m_viewerToolBar->hide();
        m_viewerToolBar->setParent(m_viewerToolBarOwner);
    }
    m_viewerToolBar = ToolBar;
    // The parent must be read before SetBandChild, which makes the band the parent; afterwards the
    // real owner could no longer be found.
    m_viewerToolBarOwner = ToolBar ? ToolBar->parentWidget() : nullptr;
    if (ToolBar && m_viewerBand >= 0)
        CoolBar->SetBandChild(m_viewerBand, ToolBar);
}

void TConsoleForm::SetHeaderText(const QString &Text)
{
    HeaderLabel->setText(Text);
}

void TConsoleForm::AddWizardEntry(const QString &Caption)
{
    for (QMenu *menu : {WizardMI, WizardPM}) {
        QAction *a = menu->addAction(Caption);
        a->setObjectName(QStringLiteral("Wizard_") + Caption);
        // The text is read when the entry is chosen and may hold an "&" for the access key, which
        // RunWizardFromMenu removes before it looks for the wizard.
        connect(a, &QAction::triggered, this, pel::Command([this, a] { m_console->RunWizardFromMenu(a->text()); }));
    }
}

void TConsoleForm::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // Qt sends a show event each time the window reappears. The flag falls before FirstShow runs,
    // so a further show event during the start-up does not start it again.
    if (m_firstShow) {
        m_firstShow = false;
        // The start-up module opens inside Qt's show handling: its failure stays here.
        pel::RunCommand([this] { FirstShow(); });
    }
}

void TConsoleForm::FirstShow()
{
    // The splash goes first: the start-up module may open the login dialog, which the splash
    // would otherwise cover.
    if (m_splash) {
        m_splash->hide();
        // Hiding takes effect at once, while the deletion waits for the event loop.
        m_splash->deleteLater();
        m_splash = nullptr;
    }
    pel::IniFile ini(settingsFilePath());
    // The value is an index into Buttons; -1, the default, means that no module opens at the
    // start, and a number past the last button is ignored.
    const int startup = ini.readInteger(QStringLiteral("SnapinGeneral"), QStringLiteral("StartupIndex"), -1);
    if (startup >= 0 && startup < Buttons.size()) {
        // A hidden module named as the start-up module opens all the same.
        Buttons.at(startup)->setChecked(true);
        ButtonClick(startup);
    }
    RestoreBands(ini);
    CoolBar->SetBandChild(m_mainBand, MainToolBar);
    RunUpdateReminder(QDate::currentDate());
}

void TConsoleForm::closeEvent(QCloseEvent *Event)
{
    if (!m_closed) {
        // Saved while the window is still on screen, because BandWidth gives real widths only for
        // a visible bar. m_closed keeps a second close from saving again and also turns off the
        // function keys.
        SaveLayout();
        m_closed = true;
        // From now on the console changes no caption.
        DetachFromConsole();
    }
    QMainWindow::closeEvent(Event);
}

// Reminds the user of the updater on the 1st and 15th of a month, at most once a day as long as
// the settings can be written, and not at all if the TurnOff setting is on.
void TConsoleForm::RunUpdateReminder(const QDate &Today)
{
    if (Today.day() != 1 && Today.day() != 15)
        return;
    pel::IniFile ini(settingsFilePath());
    if (ini.readBool(QStringLiteral("Updater"), QStringLiteral("TurnOff"), false))
        return;
    // Two digits each for day, month and year; the stored text is compared as a whole, so any
    // other day counts as not yet reminded.
    const QString today = Today.toString(QStringLiteral("ddMMyy"));
    if (ini.readString(QStringLiteral("Updater"), QStringLiteral("ReminderDate"), QString()) == today)
        return;
    try {
        ini.writeString(QStringLiteral("Updater"), QStringLiteral("ReminderDate"), today);
    } catch (const std::exception &) {
        // Without a writable settings file the reminder may come again; it still shows.
    }
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        RemoveTrayIcon();
        m_trayIcon = new QSystemTrayIcon(windowIcon().isNull() ? qApp->windowIcon() : windowIcon(), this);
        m_trayIcon->setObjectName(QStringLiteral("TrayIcon"));
        // The icon is sought at the window, then at the application; a standard one is the last
        // resort, so the tray entry is not blank.
        if (m_trayIcon->icon().isNull())
            m_trayIcon->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
        m_trayIcon->setToolTip(UPDATER_TITLE);
        connect(m_trayIcon, &QSystemTrayIcon::messageClicked, this, [this] {
            RemoveTrayIcon();
            HelpUpdater->trigger();
        });
        // Any kind of click on the icon counts as consent and starts the updater, the same as a
        // click on the balloon.
        connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason) {
            RemoveTrayIcon();
            HelpUpdater->trigger();
        });
        m_trayIcon->show();
        m_trayIcon->showMessage(UPDATER_TITLE, UPDATER_BALLOON, QSystemTrayIcon::Information, 1000);
        // The balloon has the shortest time-out; the icon goes with it.
        QTimer::singleShot(10000, this, [this] { RemoveTrayIcon(); });
    } else if (QLabel *info = StatusBar->panel(0)) {
        // No notification area on this desktop: the reminder is a link in the status bar.
        m_statusReminder = true;
        info->setTextFormat(Qt::RichText);
        // The text is escaped because the label now reads it as HTML. The link's target is a mere
        // marker: the handler ignores it.
        info->setText(QStringLiteral("<a href=\"update\">%1</a>").arg(UPDATER_BALLOON.toHtmlEscaped()));
        info->setToolTip(UPDATER_TITLE);
        // The connection ends after its first use, so a later link in this label does not start
        // the updater through it.
        connect(info, &QLabel::linkActivated, this, [this, info](const QString &) {
            info->clear();
            m_statusReminder = false;
            HelpUpdater->trigger();
        }, Qt::SingleShotConnection);
    }
}

// Does nothing when no icon is there, so the timer may fire after a click has removed it.
// deleteLater is needed because the call can come from the icon's own signal.
void TConsoleForm::RemoveTrayIcon()
{
    if (m_trayIcon) {
        m_trayIcon->hide();
        m_trayIcon->deleteLater();
        m_trayIcon = nullptr;
    }
}

void TConsoleForm::StartUpdater()
{
    const QString updater = QDir(programFolder()).absoluteFilePath(QStringLiteral("torvaneupd"));
    // A folder of that name does not count as the program.
    if (!QFileInfo(updater).isFile()) {
        pel::ShowError(ERR_FILE_NOT_EXIST.arg(updater));
        return;
    }
    // Started detached, the updater lives on after this process ends. The window closes only once
    // the start has succeeded; both failures show the same message with the full path.
    if (!QProcess::startDetached(updater, {}, programFolder())) {
        pel::ShowError(ERR_FILE_NOT_EXIST.arg(updater));
        return;
    }
    close();
}

void TConsoleForm::ShowSnapinsForm()
{
    // exec returns when the dialog is closed, and the form is then destroyed with this scope. The
    // other dialogs below follow the same pattern.
    TSnapinsForm form(m_console, this);
    form.exec();
}

void TConsoleForm::ShowOptionsForm()
{
    TOptionsForm form(m_console, this);
    form.exec();
}

void TConsoleForm::ShowAbout()
{
    TIntroForm form(this);
    form.exec();
}

void TConsoleForm::ShowLicence()
{
    TLicenceForm form(this);
    form.exec();
}

void TConsoleForm::ShowHelpContents()
{
    m_console->HelpManager()->ShowTableOfContents();
}

} // namespace shell
