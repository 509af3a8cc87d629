/*
 * Edits the lists of module and wizard packages kept in the local settings file. ReadLists() fills
 * two trees once, and from then on the trees are the working copy: each add, remove, move or
 * start-up change writes the affected list back whole. Row order carries meaning, since it becomes
 * the key order of the file and the start-up module is stored as a row number. Most commands first
 * pass through SecurityStep(), which asks for a login and marks a setting in the database. Check
 * marks are saved along with the module list and once more on closing.
 */
#include "SnapinsForm.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

#include <exception>

#include "CompanyData.h"
#include "Console.h"
#include "ConsoleSettings.h"
#include "ConsoleTexts.h"
#include "PackageLoader.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "plugin/PackageLibrary.h"
#include "platform/Command.h"

namespace shell {

namespace {

// Lets the catch blocks here treat pel::Error and standard exceptions alike; only the latter need
// decoding from local 8-bit text.
QString errorText(const std::exception &e)
{
    if (const auto *pe = dynamic_cast<const pel::Error *>(&e))
        return pe->message();
    return QString::fromLocal8Bit(e.what());
}

// The numbers must match the order of the header labels. The wizard list has only the first two
// columns.
enum Column { NameColumn = 0, PathColumn = 1, StatusColumn = 2 };

// Exchanges the contents of two rows and leaves the item objects where they are. Pointers to items
// and the current row therefore do not follow the moved entry; MoveBy() corrects the current row
// itself. A module's check mark is not among the texts and is swapped separately.
void swapItems(QTreeWidget *list, int a, int b)
{
    QTreeWidgetItem *first = list->topLevelItem(a);
    QTreeWidgetItem *second = list->topLevelItem(b);
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString t = first->text(c);
        first->setText(c, second->text(c));
        second->setText(c, t);
    }
    const Qt::CheckState s = first->checkState(0);
    first->setCheckState(0, second->checkState(0));
    second->setCheckState(0, s);
}

} // namespace

// Decides from the session's grants on the whole server. Privileges are gathered over all matching
// lines, and the grant option is required in every case.
bool CurrentUserIsAdministrator(pel::Connection &Connection)
{
    // The session's own grants need no access to the server's account tables.
    QStringList lines;
    // A query that fails counts as not being an administrator, so an error can never open the way
    // to adding a package.
    try {
        lines = Connection.select(QStringLiteral("SHOW GRANTS FOR CURRENT_USER()")).stringColumn();
    } catch (const pel::Error &) {
        return false;
    }
    QSet<QString> privileges;
    bool grantOption = false;
    // Only grants on *.* match. A line granting everything on a single database is passed over,
    // however broad it is there.
    static const QRegularExpression global(QStringLiteral("^GRANT (.+) ON \\*\\.\\* TO "),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = global.match(line);
        if (!m.hasMatch())
            continue;
        if (line.contains(QStringLiteral("WITH GRANT OPTION"), Qt::CaseInsensitive))
            grantOption = true;
        // The captured part is the comma-separated list: "GRANT SELECT, INSERT ON *.* TO ..." adds
        // SELECT and INSERT. Trimming and upper case make the names comparable with those below.
        for (const QString &p : m.captured(1).split(QLatin1Char(',')))
            privileges.insert(p.trimmed().toUpper());
    }
    if (privileges.contains(QStringLiteral("ALL PRIVILEGES")) || privileges.contains(QStringLiteral("ALL")))
        return grantOption;
    // A server may list single privileges instead of ALL, so these five together stand for it. An
    // account with only USAGE on *.* matches the pattern but stops here at SELECT.
    for (const char *p : {"SELECT", "INSERT", "UPDATE", "DELETE", "RELOAD"})
        if (!privileges.contains(QLatin1String(p)))
            return false;
    return grantOption;
}

// Brings up the login before the lists are read. Its outcome is not tested, as the lists come from
// the local file and can be shown without a database.
TSnapinsForm::TSnapinsForm(TConsole *Console, QWidget *Parent) : QDialog(Parent), m_console(Console)
{
    setObjectName(QStringLiteral("SnapinsForm"));
    setWindowTitle(QStringLiteral("Moduli"));
    CreateWidgets();
    SecurityStep(false);
    ReadLists();
}

TSnapinsForm::~TSnapinsForm() = default;

void TSnapinsForm::CreateWidgets()
{
    resize(560, 380);
    auto *layout = new QHBoxLayout(this);
    SnapinPC = new QTabWidget(this);
    SnapinPC->setObjectName(QStringLiteral("SnapinPC"));
    ModulesLV = new QTreeWidget(SnapinPC);
    ModulesLV->setObjectName(QStringLiteral("ModulesLV"));
    ModulesLV->setHeaderLabels({QStringLiteral("Ime"), QStringLiteral("Putanja"), QStringLiteral("Status")});
    WizardsLV = new QTreeWidget(SnapinPC);
    WizardsLV->setObjectName(QStringLiteral("WizardsLV"));
    WizardsLV->setHeaderLabels({QStringLiteral("Ime"), QStringLiteral("Putanja")});
    for (QTreeWidget *list : {ModulesLV, WizardsLV}) {
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setColumnWidth(0, 130);
        list->setColumnWidth(1, 200);
    }
    SnapinPC->addTab(ModulesLV, QStringLiteral("Moduli"));
    SnapinPC->addTab(WizardsLV, QStringLiteral("Čarobnjaci"));
    layout->addWidget(SnapinPC, 1);

    auto *buttons = new QVBoxLayout;
    // Buttons appear in the order of these calls; the stretch added before the last one pushes it
    // to the bottom.
    auto make = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter in a list could then
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    AddButton = make("AddButton", QStringLiteral("Dodaj"));
    RemoveButton = make("RemoveButton", QStringLiteral("Izbaci"));
    StartupButton = make("StartupButton", QStringLiteral("Startni"));
    UpButton = make("UpButton", QStringLiteral("Na gore"));
    DownButton = make("DownButton", QStringLiteral("Na dole"));
    buttons->addStretch(1);
    CloseButton = make("CloseButton", QStringLiteral("Zatvori"));
    layout->addLayout(buttons);

    // A settings file that cannot be written is reported; the dialog stays usable.
    auto guarded = [this](void (TSnapinsForm::*work)()) { return pel::Command([this, work] { (this->*work)(); }); };
    connect(AddButton, &QPushButton::clicked, this, guarded(&TSnapinsForm::AddPackage));
    connect(RemoveButton, &QPushButton::clicked, this, guarded(&TSnapinsForm::RemoveSelected));
    connect(StartupButton, &QPushButton::clicked, this, guarded(&TSnapinsForm::MakeStartup));
    connect(UpButton, &QPushButton::clicked, this, guarded(&TSnapinsForm::MoveUp));
    connect(DownButton, &QPushButton::clicked, this, guarded(&TSnapinsForm::MoveDown));
    // Closing by accept() or by Escape ends in done() either way, so the final saving happens
    // there.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Only modules can be opened at start. The modules page is the first one shown, so the button
    // rightly begins enabled.
    connect(SnapinPC, &QTabWidget::currentChanged, this, [this] { StartupButton->setEnabled(OnModulesPage()); });
}

// Appends rows without clearing the trees, so it must run only once per dialog.
void TSnapinsForm::ReadLists()
{
    pel::IniFile ini(settingsFilePath());
    const QString names = ini.readString(QStringLiteral("VisibleSnapins"), QStringLiteral("Names"), QString());
    // The default of -1 equals no row, so no module is marked when the setting is absent.
    const int startup = ini.readInteger(QStringLiteral("SnapinGeneral"), QStringLiteral("StartupIndex"), -1);
    const QStringList keys = ini.readSection(QStringLiteral("Snapin"));
    for (int i = 0; i < keys.size(); ++i) {
        auto *item = new QTreeWidgetItem(ModulesLV);
        item->setText(NameColumn, keys.at(i));
        item->setText(PathColumn, ini.readString(QStringLiteral("Snapin"), keys.at(i), QString()));
        // StartupIndex counts keys from zero in file order: with a value of 1 the second key gets
        // the start-up status.
        item->setText(StatusColumn, i == startup ? STATUS_STARTUP : STATUS_STANDARD);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, isVisibleSnapin(names, keys.at(i)) ? Qt::Checked : Qt::Unchecked);
    }
    // Wizards have neither a status nor a visibility, so their rows carry only a name and a path.
    for (const QString &key : ini.readSection(QStringLiteral("Wizard"))) {
        auto *item = new QTreeWidgetItem(WizardsLV);
        item->setText(NameColumn, key);
        item->setText(PathColumn, ini.readString(QStringLiteral("Wizard"), key, QString()));
    }
}

// Compares the page widget and not the tab number, so the order of the tabs is free to change.
bool TSnapinsForm::OnModulesPage() const
{
    return SnapinPC->currentWidget() == ModulesLV;
}

QTreeWidget *TSnapinsForm::CurrentList() const
{
    return OnModulesPage() ? ModulesLV : WizardsLV;
}

// Asks the security module for a login and, if wanted, records in the database that this dialog
// was used to change something. Null means only that the module is absent: the interface also
// comes back after a refused login or an error, so a caller that needs a login must ask again.
pel::IntfPtr<ISecurity> TSnapinsForm::SecurityStep(bool MarkSetting)
{
    pel::IntfPtr<ISecurity> security;
    if (!m_console->FindModule(security)) {
        pel::ShowError(ERR_NO_MODULE.arg(MOD_SECURITY_NAME));
        return {};
    }
    try {
        // Login() stands first so that it runs in both modes; the connection matters only for the
        // marking.
        if (security->Login() && MarkSetting && security->GetConnection())
            TCompanySettings(security->GetConnection())
                .Write({{QStringLiteral("Console"), QStringLiteral("SnapinsSecurity"), QStringLiteral("True")}});
    } catch (const std::exception &e) {
        pel::ShowError(errorText(e));
    }
    return security;
}

// Rewrites the module section from the tree, then the visible names. LoadSnapinPackages() loads in
// key order, so the row order here is the load order at the next start.
void TSnapinsForm::StoreModuleList()
{
    pel::IniFile ini(settingsFilePath());
    ini.setAutoFlush(false);
    // Clearing first removes deleted entries and lets the keys be written anew in row order;
    // overwriting single keys would do neither.
    ini.eraseSection(QStringLiteral("Snapin"));
    // The index is worked out again from the status texts, so it follows its module. If the
    // start-up module is in row 2 and row 0 is removed, 1 is stored.
    int startup = -1;
    for (int i = 0; i < ModulesLV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ModulesLV->topLevelItem(i);
        ini.writeString(QStringLiteral("Snapin"), item->text(NameColumn), item->text(PathColumn));
        if (item->text(StatusColumn) == STATUS_STARTUP)
            startup = i;
    }
    // Without a start-up module none opens at start: a stale index would open another one.
    ini.writeInteger(QStringLiteral("SnapinGeneral"), QStringLiteral("StartupIndex"), startup);
    // Must come before StoreVisibleList(), which opens the same file through an IniFile of its own
    // and has to find the new section there.
    ini.updateFile();
    m_changed = true;
    StoreVisibleList();
}

// Saves the names of the checked modules. An unchecked module stays in the list and is still
// loaded at start, but it is registered with the console as not visible.
void TSnapinsForm::StoreVisibleList()
{
    SecurityStep(true);
    QStringList visible;
    for (int i = 0; i < ModulesLV->topLevelItemCount(); ++i)
        if (ModulesLV->topLevelItem(i)->checkState(0) == Qt::Checked)
            visible << ModulesLV->topLevelItem(i)->text(NameColumn);
    pel::IniFile ini(settingsFilePath());
    ini.writeString(QStringLiteral("VisibleSnapins"), QStringLiteral("Names"), joinVisibleNames(visible));
}

// Same rewriting as for modules, without a start-up index or visible names.
void TSnapinsForm::StoreWizardList()
{
    pel::IniFile ini(settingsFilePath());
    ini.setAutoFlush(false);
    ini.eraseSection(QStringLiteral("Wizard"));
    for (int i = 0; i < WizardsLV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = WizardsLV->topLevelItem(i);
        ini.writeString(QStringLiteral("Wizard"), item->text(NameColumn), item->text(PathColumn));
    }
    ini.updateFile();
    m_changed = true;
}

void TSnapinsForm::StoreCurrentList()
{
    if (OnModulesPage())
        StoreModuleList();
    else
        StoreWizardList();
}

// Gives the path in the form kept in the settings file; resolvePackagePath() takes it from there
// when the package is loaded.
QString TSnapinsForm::StoredPath(const QString &FileName) const
{
    // A package beside the program is stored relative to it, so the installation can move.
    const QString folder = QDir(programFolder()).absolutePath();
    const QString absolute = QFileInfo(FileName).absoluteFilePath();
    // The added slash keeps a neighbouring folder from matching. With the program in /opt/app,
    // /opt/app/snapins/a.so becomes snapins/a.so, while /opt/app2/a.so stays absolute.
    if (absolute.startsWith(folder + QLatin1Char('/')))
        return QDir(folder).relativeFilePath(absolute);
    return absolute;
}

void TSnapinsForm::AddPackage()
{
    pel::IntfPtr<ISecurity> security = SecurityStep(true);
    // A package added here is loaded into every later start: only a logged-in administrator may
    // add one.
    if (!security)
        return;
    try {
        // SecurityStep() returns the module even after a refused login, so login and connection
        // are tested here explicitly.
        if (!security->Login() || !security->GetConnection() || !security->GetConnected()) {
            pel::ShowError(ADD_NEEDS_LOGIN);
            return;
        }
        // The check takes a reference, so the pointer has to be tested before it is dereferenced.
        if (!security->GetConnection() || !CurrentUserIsAdministrator(*security->GetConnection())) {
            pel::ShowError(ADD_NEEDS_ADMIN);
            return;
        }
    } catch (const std::exception &e) {
        pel::ShowError(errorText(e));
        return;
    }
    // Taken once, so that the starting folder and the method called at the end refer to the same
    // list.
    const bool modules = OnModulesPage();
    QString folder = QDir(programFolder()).absoluteFilePath(modules ? QStringLiteral("snapins") : QStringLiteral("wizards"));
    if (!QFileInfo(folder).isDir())
        folder = programFolder();
    const QString file = pel::GetOpenFileName(QStringLiteral("Dodaj"), folder, QStringLiteral("Paketi (*.so)|*.so"));
    if (file.isEmpty())
        return;
    // Stops a name that is not an existing regular file before any attempt to load it or ask for a
    // wizard name.
    if (!QFileInfo(file).isFile()) {
        pel::ShowError(ERR_FILE_NOT_EXIST.arg(file));
        return;
    }
    if (modules)
        AddModulePackage(file);
    else
        AddWizardPackage(file);
}

// Loads the package to learn the module's name from the snap-in itself, then adds a row and saves
// the list. A failure before the row is made leaves the tree as it was.
void TSnapinsForm::AddModulePackage(const QString &FileName)
{
    try {
        // Declared first so that it is destroyed last, after the factory and snap-in references
        // that lead into the package.
        pel::PackageLibrary library(QFileInfo(FileName).absoluteFilePath());
        if (!library.load())
            throw pel::Error(loadFailureMessage(FileName, library.errorString()));
        pel::IntfPtr<ISnapinFactory> factory = library.snapinFactory();
        if (!factory)
            throw pel::Error(ERR_NO_ENTRY.arg(FileName));
        QString name;
        // A package this console already runs hands out the factory it registered: its name is
        // known, and its running snap-in must not be destroyed here.
        for (const TConsole::Record &r : m_console->Registry())
            if (r.Factory == factory && r.Snapin)
                name = r.Snapin->GetName();
        // Only a package that is not running gets a temporary instance, made just to ask its name.
        if (name.isEmpty()) {
            pel::IntfPtr<ISnapin> snapin = pel::query<ISnapin>(factory->CreateInstance(pel::IntfPtr<IConsole>(m_console)));
            struct Destroy
            {
                // A plain pointer is enough, since the factory reference outlives this guard. The
                // guard runs before the snapin reference is released, and also when the interface
                // query gives null or GetName() throws.
                ISnapinFactory *f;
                ~Destroy() { f->DestroyInstance(); }
            } destroy{factory.get()};
            if (!snapin)
                throw pel::Error(ERR_NO_ENTRY.arg(FileName));
            name = snapin->GetName();
        }
        auto *item = new QTreeWidgetItem(ModulesLV);
        item->setText(NameColumn, name);
        item->setText(PathColumn, StoredPath(FileName));
        // A new module starts as a visible, ordinary one; the start-up status comes only through
        // MakeStartup().
        item->setText(StatusColumn, STATUS_STANDARD);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        StoreModuleList();
    } catch (const std::exception &e) {
        pel::ShowError(errorText(e));
    }
}

// The name comes from the user, as the package is not loaded here. A file that is no usable wizard
// is therefore noticed only when RunWizardPackage() opens it.
void TSnapinsForm::AddWizardPackage(const QString &FileName)
{
    QString name;
    if (!pel::InputQuery(WIZARD_NAME_CAPTION, WIZARD_NAME_PROMPT, name))
        return;
    // Trimming comes before the test, so a name of blanks alone is treated like an empty one and
    // nothing is added.
    name = name.trimmed();
    if (name.isEmpty())
        return;
    // The name becomes a key of the settings file: these characters would break the file.
    if (name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))
        || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) {
        pel::ShowError(WIZARD_NAME_INVALID);
        return;
    }
    auto *item = new QTreeWidgetItem(WizardsLV);
    item->setText(NameColumn, name);
    item->setText(PathColumn, StoredPath(FileName));
    StoreWizardList();
}

void TSnapinsForm::RemoveSelected()
{
    SecurityStep(true);
    QTreeWidget *list = CurrentList();
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    if (pel::MessageDlg(REMOVE_MODULE_PROMPT, pel::MessageKind::Confirmation, pel::YesNo) != pel::mrYes)
        return;
    // Deleting a tree item also takes it out of its tree, so the store that follows writes the
    // list without it. If it was the start-up module, StoreModuleList() finds none and writes -1.
    delete item;
    StoreCurrentList();
}

void TSnapinsForm::MakeStartup()
{
    SecurityStep(true);
    // The button is disabled on the wizard page; this test holds the rule for other callers as
    // well.
    if (!OnModulesPage())
        return;
    QTreeWidgetItem *selected = ModulesLV->currentItem();
    if (!selected)
        return;
    // Every row is reset first, so at most one carries the status that StoreModuleList() searches
    // for.
    for (int i = 0; i < ModulesLV->topLevelItemCount(); ++i)
        ModulesLV->topLevelItem(i)->setText(StatusColumn, STATUS_STANDARD);
    selected->setText(StatusColumn, STATUS_STARTUP);
    StoreModuleList();
}

void TSnapinsForm::MoveUp()
{
    MoveBy(-1);
}

void TSnapinsForm::MoveDown()
{
    MoveBy(1);
}

// Moves the current entry by one row in either direction. With rows A, B, C and B current, a Delta
// of -1 gives from 1 and to 0, the order B, A, C, and row 0 as current.
void TSnapinsForm::MoveBy(int Delta)
{
    SecurityStep(true);
    QTreeWidget *list = CurrentList();
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const int from = list->indexOfTopLevelItem(item);
    const int to = from + Delta;
    // At the top or bottom edge nothing moves and no list is written.
    if (to < 0 || to >= list->topLevelItemCount())
        return;
    swapItems(list, from, to);
    // The swap left the item objects in place, so the current row is set to the entry's new
    // position. Pressing the button again then moves the same entry further.
    list->setCurrentItem(list->topLevelItem(to));
    list->setFocus();
    StoreCurrentList();
}

void TSnapinsForm::done(int Result)
{
    // The warning box runs its own event loop, in which done() can be called again; the flag keeps
    // the warning and the saving to a single pass.
    if (!m_closing) {
        m_closing = true;
        // Set by the two list stores, because packages are loaded at program start. A change of
        // check marks alone does not set it and closes without the warning.
        if (m_changed)
            pel::ShowWarning(RESTART_WARNING);
        // Changed check marks reach the settings also when nothing else changed.
        pel::RunCommand([this] { StoreVisibleList(); });
    }
    // The dialog closes even if saving the check marks failed, since the result of RunCommand is
    // not used to hold it open.
    QDialog::done(Result);
}

} // namespace shell
