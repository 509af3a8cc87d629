/*
 * Builds a tabbed options dialog and fills it from three sources: the company settings in the
 * database, reached through the console's ISecurity module, the local settings file, and the
 * option pages that modules supply. Closing with OK runs through done() into Apply(), which checks
 * the module pages first, then writes the database, the local file and lastly the pages. A flag
 * set at the end of a successful database read decides whether the database may be written at all.
 * Module frames are only borrowed and go back through DestroyFrames(), from done() or the
 * destructor. The logo and column reset buttons act at once, so Cancel does not undo them.
 */
#include "OptionsForm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <exception>

#include "CompanyData.h"
#include "Console.h"
#include "ConsoleSettings.h"
#include "ConsoleTexts.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/ProtectedText.h"
#include "platform/AtomicFile.h"
#include "platform/Command.h"

namespace shell {

namespace {

// Reading and writing share these names, so a change here moves both sides together. The "Report"
// section is used in two stores: the database holds ReportDescription under it, the local file
// PrintHeaderOnNewPage.
const QString CompanySection = QStringLiteral("CompanyInfo");
const QString AppearanceSection = QStringLiteral("Appearance");
const QString ReportSection = QStringLiteral("Report");
const QString GetWindowKey = QStringLiteral("GetWindow");
const QString DescriptionKey = QStringLiteral("ReportDescription");

// Turns an exception into text for an error box. A pel::Error brings its own message; the what()
// bytes of other exceptions are decoded with the system's local encoding.
QString errorText(const std::exception &e)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so they fall through to what().
    if (const auto *pe = dynamic_cast<const pel::Error *>(&e))
        return pe->message();
    return QString::fromLocal8Bit(e.what());
}

// Builds the help text above the header memo by filling a template of numbered places from a list
// of variable names.
QString variablesText()
{
    // The list order decides which place a name takes, and the 14 names match the 14 places. A new
    // name needs its own place in the template below.
    const QStringList names = {QStringLiteral("{Ime}"),           QStringLiteral("{Delatnost}"),
                               QStringLiteral("{PostanskiBroj}"), QStringLiteral("{Grad}"),
                               QStringLiteral("{Adresa}"),        QStringLiteral("{Telefoni}"),
                               QStringLiteral("{Faks}"),          QStringLiteral("{EMail}"),
                               QStringLiteral("{WebStrana}"),     QStringLiteral("{BankovniRacuni}"),
                               QStringLiteral("{PIB}"),           QStringLiteral("{SifraDelatnosti}"),
                               QStringLiteral("{MaticniBroj}"),   QStringLiteral("{Community}")};
    QString text = QStringLiteral("Koristite sledeće promenljive za opis zaglavlja:\r\n%1, %2, %3, %4, %5,\r\n"
                                  "%6, %7, %8, %9, %10,\r\n%11, %12, %13, %14");
    // Each arg() call fills the lowest-numbered place still open: the first pass turns %1 into
    // {Ime}, the second %2 into {Delatnost}. The names hold no percent sign, so inserted text is
    // never taken for a place.
    for (const QString &n : names)
        text = text.arg(n);
    return text;
}

} // namespace

// The order of the calls matters: every later step writes into widgets that CreateWidgets() makes.
// Reading happens here, so its error boxes appear before the dialog itself is shown.
TOptionsForm::TOptionsForm(TConsole *Console, QWidget *Parent) : QDialog(Parent), m_console(Console)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Opcije"));
    CreateWidgets();
    VariablesLabel->setText(variablesText());
    ReadValues();
    ShowLogo();
    AddOptionTabs();
}

// Covers a dialog destroyed without passing through done(). The frames must leave their pages
// here, because the QWidget destructor that follows deletes all remaining children, including
// frames that belong to modules.
TOptionsForm::~TOptionsForm()
{
    DestroyFrames();
}

// Creates the three fixed pages and the button row, then connects the signals. Widgets are owned
// by their Qt parents, so the pointers kept in members are never deleted by hand.
void TOptionsForm::CreateWidgets()
{
    resize(620, 560);
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);

    // "Opšte": the company and the window behaviour.
    auto *general = new QWidget(PageControl);
    general->setObjectName(QStringLiteral("GeneralTS"));
    auto *generalLayout = new QVBoxLayout(general);
    auto *company = new QGroupBox(QStringLiteral("Preduzeće"), general);
    company->setObjectName(QStringLiteral("CompanyGB"));
    auto *companyForm = new QGridLayout(company);
    const QStringList &keys = CompanyKeys();
    const QStringList &captions = CompanyCaptions();
    // Two label and edit pairs share a grid row. For i = 3 the row is 1 and the label column 2, so
    // the edit lands in column 3. The captions are taken by the same index and must run parallel
    // to the keys.
    for (int i = 0; i < keys.size(); ++i) {
        auto *edit = new QLineEdit(company);
        edit->setObjectName(keys.at(i) + QStringLiteral("Edit"));
        auto *label = new QLabel(captions.at(i), company);
        label->setBuddy(edit);
        const int row = i / 2;
        const int column = (i % 2) * 2;
        companyForm->addWidget(label, row, column);
        companyForm->addWidget(edit, row, column + 1);
        // ReadValues() and Apply() look the edits up by the same CompanyKeys() entries and use the
        // pointer untested, so each key needs its edit here.
        CompanyEdits.insert(keys.at(i), edit);
    }
    generalLayout->addWidget(company);
    auto *appearance = new QGroupBox(QStringLiteral("Izgled"), general);
    appearance->setObjectName(QStringLiteral("AppearanceGB"));
    auto *appearanceLayout = new QVBoxLayout(appearance);
    GetWindowCB = new QCheckBox(QStringLiteral("Pri otvaranju drugog modula prozor je maksimiziran"), appearance);
    GetWindowCB->setObjectName(QStringLiteral("GetWindowCB"));
    appearanceLayout->addWidget(GetWindowCB);
    ResetColumnsButton = new QPushButton(QStringLiteral("Resetuj redosled kolona"), appearance);
    ResetColumnsButton->setObjectName(QStringLiteral("ResetColumnsButton"));
    appearanceLayout->addWidget(ResetColumnsButton, 0, Qt::AlignLeft);
    generalLayout->addWidget(appearance);
    generalLayout->addStretch(1);
    PageControl->addTab(general, QStringLiteral("Opšte"));

    // "Zaglavlje": the report header text and the logo.
    auto *header = new QWidget(PageControl);
    header->setObjectName(QStringLiteral("HeaderTS"));
    auto *headerLayout = new QVBoxLayout(header);
    VariablesLabel = new QLabel(header);
    VariablesLabel->setObjectName(QStringLiteral("VariablesLabel"));
    headerLayout->addWidget(VariablesLabel);
    auto *memoLabel = new QLabel(QStringLiteral("Zaglavlje:"), header);
    headerLayout->addWidget(memoLabel);
    HeaderMemo = new QPlainTextEdit(header);
    HeaderMemo->setObjectName(QStringLiteral("HeaderMemo"));
    memoLabel->setBuddy(HeaderMemo);
    headerLayout->addWidget(HeaderMemo, 1);
    PrintHeaderCB = new QCheckBox(QStringLiteral("Štampaj zaglavlje na svakoj novoj strani"), header);
    PrintHeaderCB->setObjectName(QStringLiteral("PrintHeaderCB"));
    headerLayout->addWidget(PrintHeaderCB);
    auto *logoRow = new QHBoxLayout;
    LogoImage = new QLabel(header);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setFixedSize(200, 100);
    LogoImage->setFrameShape(QFrame::StyledPanel);
    // The picture is stretched to fill the label without keeping its proportions. The 200 by 100
    // size therefore shows a logo undistorted only at the 2:1 ratio the hint asks for.
    LogoImage->setScaledContents(true);
    logoRow->addWidget(LogoImage);
    auto *logoSide = new QVBoxLayout;
    auto *ratio = new QLabel(QStringLiteral("Odnos širina-visina treba da bude 2:1"), header);
    logoSide->addWidget(ratio);
    LoadLogoButton = new QPushButton(QStringLiteral("Učitaj..."), header);
    LoadLogoButton->setObjectName(QStringLiteral("LoadLogoButton"));
    logoSide->addWidget(LoadLogoButton, 0, Qt::AlignLeft);
    logoSide->addStretch(1);
    logoRow->addLayout(logoSide, 1);
    headerLayout->addLayout(logoRow);
    PageControl->addTab(header, QStringLiteral("Zaglavlje"));

    // "FTP": the workstation's FTP account.
    auto *ftp = new QWidget(PageControl);
    ftp->setObjectName(QStringLiteral("FTPTS"));
    auto *ftpLayout = new QFormLayout(ftp);
    HostEdit = new QLineEdit(ftp);
    HostEdit->setObjectName(QStringLiteral("HostEdit"));
    UsernameEdit = new QLineEdit(ftp);
    UsernameEdit->setObjectName(QStringLiteral("UsernameEdit"));
    PasswordEdit = new QLineEdit(ftp);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    // This hides the characters on screen only; text() still returns the plain password, which
    // WriteLocalSettings() passes through protectText().
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ftpLayout->addRow(QStringLiteral("Host:"), HostEdit);
    ftpLayout->addRow(QStringLiteral("Korisničko ime:"), UsernameEdit);
    ftpLayout->addRow(QStringLiteral("Lozinka:"), PasswordEdit);
    FTPActiveCB = new QCheckBox(QStringLiteral("FTP je primarni za prenos datoteka"), ftp);
    FTPActiveCB->setObjectName(QStringLiteral("FTPActiveCB"));
    PassiveCB = new QCheckBox(QStringLiteral("Passive"), ftp);
    PassiveCB->setObjectName(QStringLiteral("PassiveCB"));
    ftpLayout->addRow(FTPActiveCB);
    ftpLayout->addRow(PassiveCB);
    PageControl->addTab(ftp, QStringLiteral("FTP"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    // Both accept() and reject() end in the virtual done(), so the storing and the return of the
    // frames live there and not in these connections.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(LoadLogoButton, &QPushButton::clicked, this, pel::Command([this] {
        const QString file = pel::GetOpenFileName(QStringLiteral("Učitaj"), QString(), QStringLiteral("Bitmape (*.bmp)|*.bmp"));
        if (!file.isEmpty())
            LoadLogo(file);
    }));
    // Rewrites the settings file right away and touches no widget, which is why the handler
    // captures nothing. A missing file counts as success and shows no error.
    connect(ResetColumnsButton, &QPushButton::clicked, this, pel::Command([] {
        if (!ResetColumnOrder(settingsFilePath()))
            pel::ShowError(QStringLiteral("Datoteka podešavanja \"%1\" ne može da se izmeni.").arg(settingsFilePath()));
    }));
}

// Returns null when the console has no security module, after telling the user. Callers must test
// the result; they need not report the absence again.
pel::IntfPtr<ISecurity> TOptionsForm::FindSecurity()
{
    pel::IntfPtr<ISecurity> security;
    if (!m_console->FindModule(security))
        pel::ShowError(ERR_NO_MODULE.arg(MOD_SECURITY_NAME));
    return security;
}

// Fills the database fields if a login and a connection are available, and the local fields in
// every case. A refused login, a missing connection or an exception leaves m_databaseRead false.
void TOptionsForm::ReadValues()
{
    if (pel::IntfPtr<ISecurity> security = FindSecurity()) {
        try {
            if (security->Login() && security->GetConnection()) {
                TCompanySettings settings(security->GetConnection());
                settings.Load({CompanySection}, {{AppearanceSection, GetWindowKey}, {ReportSection, DescriptionKey}});
                // setText() clears the edit's modified flag, so isModified() later reports only
                // what the user typed. CompanyDataEdited() depends on this.
                for (const QString &key : CompanyKeys())
                    CompanyEdits.value(key)->setText(settings.ReadString(CompanySection, key));
                // A check box has no modified flag, so the value read is kept for comparison.
                m_getWindowRead = settings.ReadBool(AppearanceSection, GetWindowKey, false);
                GetWindowCB->setChecked(m_getWindowRead);
                // The built-in description stands in when the key is absent. The memo shows only
                // the header text taken out of the description, not the description itself.
                const QString description =
                    settings.ReadString(ReportSection, DescriptionKey, BuiltInReportDescription());
                bool ok = true;
                HeaderMemo->setPlainText(description.isEmpty() ? QString() : ReadHeaderMemo(description, &ok));
                // The text just loaded must not count as an edit; only typing from here on sets
                // the flag again.
                HeaderMemo->document()->setModified(false);
                // Set last on purpose: an exception in any step above skips it, so fields that
                // were only partly filled are never written back.
                m_databaseRead = true;
            }
        } catch (const std::exception &e) {
            pel::ShowError(errorText(e));
        }
    }
    ReadLocalSettings();
}

// Missing keys give unchecked boxes and empty host and user fields. The section and key names are
// repeated in WriteLocalSettings() and must stay equal there.
void TOptionsForm::ReadLocalSettings()
{
    pel::IniFile ini(settingsFilePath());
    PrintHeaderCB->setChecked(ini.readBool(ReportSection, QStringLiteral("PrintHeaderOnNewPage"), false));
    HostEdit->setText(ini.readString(QStringLiteral("FTP"), QStringLiteral("Host"), QString()));
    UsernameEdit->setText(ini.readString(QStringLiteral("FTP"), QStringLiteral("Username"), QString()));
    // The file holds the password in protected form; unprotectText() must stay the counterpart of
    // the protectText() call used for writing.
    PasswordEdit->setText(pel::unprotectText(ini.readString(QStringLiteral("FTP"), QStringLiteral("Password"), QString())));
    FTPActiveCB->setChecked(ini.readBool(QStringLiteral("FTP"), QStringLiteral("Active"), false));
    PassiveCB->setChecked(ini.readBool(QStringLiteral("FTP"), QStringLiteral("Passive"), false));
}

void TOptionsForm::WriteLocalSettings()
{
    pel::IniFile ini(settingsFilePath());
    // With automatic flushing off, the values are gathered and go to the file together at
    // updateFile(). Leaving that call out would lose the point of the whole method.
    ini.setAutoFlush(false);
    ini.writeBool(ReportSection, QStringLiteral("PrintHeaderOnNewPage"), PrintHeaderCB->isChecked());
    // An INI value takes up one line, so a line break inside the host or user name would spill
    // into a line of its own.
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("Host"), pel::singleLineText(HostEdit->text()));
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("Username"), pel::singleLineText(UsernameEdit->text()));
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("Password"), pel::protectText(PasswordEdit->text()));
    ini.writeBool(QStringLiteral("FTP"), QStringLiteral("Active"), FTPActiveCB->isChecked());
    ini.writeBool(QStringLiteral("FTP"), QStringLiteral("Passive"), PassiveCB->isChecked());
    ini.updateFile();
}

// Gives each module's option tab a page of its own. A tab that throws is reported and left out of
// m_tabs, so it is not checked, updated or destroyed later, and the remaining tabs are still
// added.
void TOptionsForm::AddOptionTabs()
{
    QList<pel::IntfPtr<IOptionTab>> tabs;
    m_console->GetOptionTabs(tabs);
    for (const pel::IntfPtr<IOptionTab> &tab : tabs) {
        try {
            const QString caption = tab->GetTabCaption();
            QWidget *frame = tab->CreateFrame();
            auto *page = new QWidget(PageControl);
            // The number counts the tabs taken so far: if the first one fails, the next becomes
            // OptionTab0.
            page->setObjectName(QStringLiteral("OptionTab%1").arg(m_tabs.size()));
            auto *pageLayout = new QVBoxLayout(page);
            pageLayout->setContentsMargins(0, 0, 0, 0);
            // A module may return no frame. It then gets an empty page but still takes part in
            // CheckValues(), Update() and DestroyFrame().
            if (frame) {
                // Changing the parent hides a widget in Qt, hence the explicit show() after it is
                // laid out.
                frame->setParent(page);
                pageLayout->addWidget(frame);
                frame->show();
            }
            PageControl->addTab(page, caption);
            // The frame is stored in a QPointer, which turns null if the module deletes the widget
            // on its own.
            m_tabs.append({tab, frame, page});
        } catch (const std::exception &e) {
            pel::ShowError(errorText(e));
        }
    }
}

// Stores everything in a fixed order and returns false to keep the dialog open. It is called by
// done() inside pel::RunCommand.
bool TOptionsForm::Apply()
{
    // All pages are asked before anything is stored, so a refusal leaves both the database and the
    // file untouched.
    for (const Tab &tab : m_tabs)
        if (!tab.Intf->CheckValues()) {
            // The refusing page stays in front and every edit stays where it is.
            PageControl->setCurrentWidget(tab.Page);
            return false;
        }
    pel::IntfPtr<ISecurity> security = FindSecurity();
    if (!security)
        return true;
    if (!m_databaseRead && CompanyDataEdited()) {
        // What was typed over fields that were never read cannot be stored without wiping the
        // rest of the company data; the dialog stays open so nothing typed is lost unseen.
        pel::ShowError(COMPANY_NOT_READ);
        return false;
    }
    try {
        if (m_databaseRead && security->Login() && security->GetConnection()) {
            TCompanySettings settings(security->GetConnection());
            // The values are collected first and handed over in one Write() call. A failure while
            // the header text is being merged therefore comes before the first value is stored.
            QList<SettingValue> values;
            for (const QString &key : CompanyKeys())
                values.append({CompanySection, key, CompanyEdits.value(key)->text()});
            values.append({AppearanceSection, GetWindowKey, TCompanySettings::BoolText(GetWindowCB->isChecked())});
            // The description is read afresh, so the memo text is merged into what the database
            // holds now and not into the copy read when the dialog opened.
            settings.Load({}, {{ReportSection, DescriptionKey}});
            const QString description = settings.ReadString(ReportSection, DescriptionKey, BuiltInReportDescription());
            if (!description.isEmpty()) {
                bool ok = false;
                const QString changed = WriteHeaderMemo(description, HeaderMemo->toPlainText(), &ok);
                // The throw jumps over both the database write and the local file, so a broken
                // description also holds back the company fields.
                if (!ok)
                    throw pel::Error(QStringLiteral("Opis zaglavlja izveštaja nije ispravan XML dokument; zaglavlje nije "
                                                    "snimljeno."));
                values.append({ReportSection, DescriptionKey, changed});
            }
            settings.Write(values);
        }
        // Comes after the database, so a database error leaves the local file as it was. If this
        // step fails, the database is already written, and pressing OK again repeats the whole
        // sequence.
        WriteLocalSettings();
    } catch (const std::exception &e) {
        // Nothing half-stored is taken for stored: the dialog stays open with every edit.
        pel::ShowError(errorText(e));
        return false;
    }
    // Runs only when the settings are stored. It stands outside the try block, so an error from a
    // module travels on to RunCommand in done().
    for (const Tab &tab : m_tabs)
        tab.Intf->Update();
    return true;
}

// Tells whether the user changed anything that belongs in the database. Text counts by its
// modified flag, so typing a letter and deleting it is an edit, while a box toggled twice is not.
bool TOptionsForm::CompanyDataEdited() const
{
    for (const QLineEdit *edit : CompanyEdits)
        if (edit->isModified())
            return true;
    return HeaderMemo->document()->isModified() || GetWindowCB->isChecked() != m_getWindowRead;
}

void TOptionsForm::done(int Result)
{
    // Reached from the buttons and the window's close box, through Qt's own frames; the option
    // pages of the modules apply here too.
    bool applied = true;
    // Two different failures keep the dialog open: RunCommand returning false, and Apply() itself
    // returning false. Any result other than Accepted skips Apply() and stores nothing.
    if (Result == QDialog::Accepted && (!pel::RunCommand([&] { applied = Apply(); }) || !applied))
        return;
    QDialog::done(Result);
    // The frames go back once the dialog has finished. Their pages are not rebuilt, so showing the
    // module tabs again takes a new dialog object.
    DestroyFrames();
}

void TOptionsForm::DestroyFrames()
{
    if (m_framesDestroyed)
        return;
    // Set before the loop, because an error box below runs its own event loop and a second call
    // arriving meanwhile must find nothing to do.
    m_framesDestroyed = true;
    for (Tab &tab : m_tabs) {
        // The frame belongs to its module: it leaves the page before the module frees it.
        if (tab.Frame)
            tab.Frame->setParent(nullptr);
        // Each module has its own try block, so one that fails does not keep the others from
        // getting their frames back.
        try {
            tab.Intf->DestroyFrame();
        } catch (const std::exception &e) {
            pel::ShowError(errorText(e));
        }
    }
    // Drops the interface references held on the modules' option tabs.
    m_tabs.clear();
}

QString TOptionsForm::LogoPath()
{
    return QDir(programFolder()).absoluteFilePath(QStringLiteral("report/header.bmp"));
}

// Draws the stored logo file, so the preview shows what is on disk. A missing or unreadable file
// gives a null image and an empty label.
void TOptionsForm::ShowLogo()
{
    QImageReader reader(LogoPath());
    const QImage image = reader.read();
    if (image.isNull())
        LogoImage->clear();
    else
        LogoImage->setPixmap(QPixmap::fromImage(image));
}

void TOptionsForm::LoadLogo(const QString &FileName)
{
    // Written beside and moved into place, so a failed copy leaves the old logo whole.
    bool ok = false;
    QFile source(FileName);
    if (source.open(QIODevice::ReadOnly)) {
        // Creates the report folder if needed. The result is not tested, since a folder that could
        // not be made shows up as a failed write below.
        QDir().mkpath(QFileInfo(LogoPath()).absolutePath());
        // The source is read completely before the target is replaced, so picking the current logo
        // file as the source works too.
        const QByteArray data = source.readAll();
        // readAll() returns whatever it got even after a read error. The error state is tested
        // first so that a cut-off copy does not replace the logo.
        ok = source.error() == QFileDevice::NoError && pel::writeFileAtomically(LogoPath(), data);
    }
    if (!ok) {
        pel::ShowError(LOGO_COPY_ERR);
        return;
    }
    ShowLogo();
}

// Works on the raw bytes instead of going through IniFile, so the other lines keep their order,
// encoding and line ends.
bool TOptionsForm::ResetColumnOrder(const QString &SettingsFile)
{
    QFile file(SettingsFile);
    // Without a settings file there is nothing to reset, which counts as success.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    file.close();
    // Splitting and joining at the same character restores the rest exactly. A final line break
    // gives an empty last element and so comes back on joining.
    QList<QByteArray> lines = text.split('\n');
    bool changed = false;
    for (QByteArray &line : lines)
        if (line.contains("ColWidthsLoads=")) {
            // The split leaves the carriage return of a CRLF file at the end of the line:
            // "ColWidthsLoads=0\r" has to become "ColWidthsLoads=1\r".
            const bool cr = line.endsWith('\r');
            QByteArray replaced = "ColWidthsLoads=1";
            if (cr)
                replaced += '\r';
            if (replaced != line) {
                line = replaced;
                changed = true;
            }
        }
    // When every matching line already has the wanted form, the file is not written, so this
    // succeeds even on a read-only file.
    if (!changed)
        return true;
    return pel::writeFileAtomically(SettingsFile, lines.join('\n'));
}

} // namespace shell
