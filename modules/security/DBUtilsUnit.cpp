/*
 * Gives the administrator a dialog of buttons for backup, restore, table maintenance and the
 * server's error log, plus the two windows that show the results. The forms ask for a file or pass
 * on a statement word, wait, and report; the database work goes through the shared TSecurityDM and
 * the backup functions. A maintenance run and its report meet in the data module's TableAdminZQ,
 * so the statement has to run before the report form is built. Execute tests login and
 * administrator rights before it creates the dialog, and the button handlers rely on that.
 */
#include "DBUtilsUnit.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"

#include "DBDumping.h"
#include "SecurityDMUnit.h"
#include "SecurityResourceStrings.h"

namespace security {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Puts the tool's own error text in quotes on a new line under the message. An empty error gives
// the message alone, so the user sees no empty quotes.
QString withToolError(const char *message, const QString &error)
{
    if (error.isEmpty())
        return text(message);
    return text(message) + QStringLiteral("\r\nPoruka greške \"") + error + QLatin1Char('"');
}

// Log files grow without bound; the end is what matters.
constexpr qint64 MaxLogBytes = 4 * 1024 * 1024;

} // namespace

TTableReportForm::TTableReportForm(TSecurityDM &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TableReportForm"));
    setWindowTitle(QStringLiteral("Izveštaj o tabelama"));
    // RunMaintenance builds this form on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    DBG = new pel::DataGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    // A result without an Op column is accepted: there is then nothing to hide.
    if (pel::Field *op = dm.TableAdminZQ->findField(QStringLiteral("Op")))
        op->setVisible(false);
    DBG->setDataSet(dm.TableAdminZQ);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    // Designed widths at the least; wider where a table name or a message needs it, and the
    // message takes the room that is left.
    const std::pair<const char *, int> widths[] = {{"Table", 100}, {"Msg_type", 60}, {"Msg_text", 220}};
    // Comes before the loop, because the loop reads the widths measured here as the needs of the
    // content. A Table column that needs 140 keeps 140; one that needs 70 gets the designed 100.
    DBG->resizeColumnsToContents();
    for (const auto &[name, width] : widths) {
        // A negative answer means the grid does not show that field, and its width is skipped.
        const int column = DBG->dataSetModel()->columnOfField(QLatin1String(name));
        if (column >= 0)
            DBG->setColumnWidth(column, std::max(width, DBG->columnWidth(column)));
    }
    DBG->horizontalHeader()->setStretchLastSection(true);
    // The header emits sectionClicked only for clickable sections, and SortBy depends on that
    // signal.
    DBG->horizontalHeader()->setSectionsClickable(true);
    connect(DBG->horizontalHeader(), &QHeaderView::sectionClicked, this, pel::Command([this](int column) { SortBy(column); }));
    // Wheel events arrive at the viewport of a scroll area, not at the grid itself, so the filter
    // has to sit there.
    DBG->viewport()->installEventFilter(this);
    layout->addWidget(DBG);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(820, 420);
}

// Turns a wheel event into a single Up or Down key, whatever its size: a delta of 120 and one of
// 360 both move one row. Every wheel event on the viewport is consumed, also one with no vertical
// part, so the grid does not scroll on its own.
bool TTableReportForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBG->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0) {
            QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            // sendEvent delivers before it returns, which is why the key event may live on the
            // stack; a posted event would have to be on the heap.
            QCoreApplication::sendEvent(DBG, &key);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Sorts the report by the clicked column. Clicks on column 2, 2, 2 and then 0 give ascending,
// descending, ascending, and ascending again for the new column. The start value -1 matches no
// column, so the first click is ascending.
void TTableReportForm::SortBy(int column)
{
    // A grid column and a dataset field can have different indexes, since Op may be hidden. A
    // column without a field leaves the sort and its remembered state as they were.
    const int field = DBG->dataSetModel()->fieldIndexOfColumn(column);
    if (field < 0)
        return;
    // Compares with the previous column, so it must run before m_sortColumn is overwritten.
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    const QString name = m_dm.TableAdminZQ->field(field).name();
    m_dm.TableAdminZQ->setSort(m_descending ? name + QStringLiteral(" DESC") : name);
}

// Reads the log once, while the form is being built; lines the server writes later do not appear.
// A file that cannot be opened leaves the memo empty.
TErrorLogForm::TErrorLogForm(const QString &path, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ErrorLogForm"));
    setWindowTitle(QStringLiteral("Dnevnik grešaka servera baze podataka - ") + path);
    auto *layout = new QVBoxLayout(this);
    LogMemo = new QPlainTextEdit(this);
    LogMemo->setObjectName(QStringLiteral("LogMemo"));
    LogMemo->setReadOnly(true);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        // Only the last 4 MiB are loaded: a log of 10 MiB is read from offset 6 MiB. The cut falls
        // on a byte, so the first line shown may be incomplete.
        if (f.size() > MaxLogBytes)
            f.seek(f.size() - MaxLogBytes);
        LogMemo->setPlainText(QString::fromUtf8(f.readAll()));
    }
    layout->addWidget(LogMemo);
    auto *close = new QPushButton(QStringLiteral("&Zatvori"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(900, 600);
    setWindowState(Qt::WindowMaximized);
    // Setting the text leaves the cursor at the top; moving it to the end brings the newest
    // entries into view.
    LogMemo->moveCursor(QTextCursor::End);
}

TDBUtilsForm::TDBUtilsForm(TSecurityDM &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DBUtilsForm"));
    setWindowTitle(QStringLiteral("DB Alati"));
    auto *layout = new QVBoxLayout(this);
    // Creates a button, stores it in the given member and appends it to the layout, so the order
    // of the calls below is the order on screen. The members must be filled here before the
    // connections use them.
    const auto button = [this, layout](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // With auto-default on, the focused button would take over the Enter key. Off, Enter stays
        // with the one default button, BackupButton.
        b->setAutoDefault(false);
        layout->addWidget(b);
    };
    button(BackupButton, "BackupButton", "Kreiraj &Backup...");
    button(CheckButton, "CheckButton", "Proveri");
    button(RepairButton, "RepairButton", "Popravi");
    button(AnalyzeButton, "AnalyzeButton", "Analiziraj");
    button(OptimizeButton, "OptimizeButton", "Optimizuj");
    button(ErrorLogButton, "ErrorLogButton", "Dnevnik grešaka servera baze podataka");
    button(RestoreButton, "RestoreButton", "&Vrati Backup...");
    layout->addSpacing(8);
    button(CloseButton, "CloseButton", "&Zatvori");
    BackupButton->setDefault(true);
    // Room around the longest caption.
    setMinimumWidth(ErrorLogButton->sizeHint().width() + 60);

    connect(BackupButton, &QPushButton::clicked, this, pel::Command([this] { BackupButtonClick(); }));
    connect(RestoreButton, &QPushButton::clicked, this, pel::Command([this] { RestoreButtonClick(); }));
    // The four maintenance buttons differ only in the statement word, which RunMaintenance passes
    // on to the data module.
    connect(CheckButton, &QPushButton::clicked, this, pel::Command([this] { RunMaintenance(QStringLiteral("CHECK")); }));
    connect(RepairButton, &QPushButton::clicked, this, pel::Command([this] { RunMaintenance(QStringLiteral("REPAIR")); }));
    connect(AnalyzeButton, &QPushButton::clicked, this, pel::Command([this] { RunMaintenance(QStringLiteral("ANALYZE")); }));
    connect(OptimizeButton, &QPushButton::clicked, this, pel::Command([this] { RunMaintenance(QStringLiteral("OPTIMIZE")); }));
    connect(ErrorLogButton, &QPushButton::clicked, this, pel::Command([this] { OpenErrorLogFile(m_dm, this); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Tests the connection first, then the user's rights, and each failure ends with its own warning
// before a dialog exists. The form lives on the stack and exec blocks, so dm is needed only for
// the length of this call.
void TDBUtilsForm::Execute(TSecurityDM &dm, QWidget *parent)
{
    if (!dm.Connected()) {
        pel::MessageDlg(text(BKP_LOGIN_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    if (!dm.CurrentUserIsAdmin()) {
        pel::MessageDlg(text(BKP_ADMIN_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    }
    TDBUtilsForm form(dm, parent);
    form.exec();
}

void TDBUtilsForm::BackupButtonClick()
{
    // A missing documents folder would leave the dialog in the program's working folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = QDir(folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder)
                                 .filePath(ProposedBackupName(m_dm.Database(), QDate::currentDate()));
    QString target = pel::GetSaveFileName(QStringLiteral("Kreiraj backup"), proposed, text(BKP_FILTER));
    if (target.isEmpty())
        return;
    // Only a name without a suffix is completed: "firma" becomes "firma.pelbkp", while "firma.zip"
    // stays as typed.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".pelbkp");
    QString error;
    bool ok;
    // Starts at 0 so that the size message below has a value even when the backup fails before a
    // size is known.
    qint64 dumpSize = 0;
    {
        // The inner block ends the wait cursor before the message boxes open.
        pel::HourGlass wait;
        ok = CreateBackup(target, m_dm.ToolParams(), &error, &dumpSize);
    }
    // The file is compressed: a sound backup of a small company is smaller than the warning's
    // limit, so the dump it holds is what is judged.
    const qint64 kb = dumpSize / 1024;
    // Shown after success and failure alike, ahead of the result. The division drops the
    // remainder: 5242880 bytes are reported as 5120, and 1023 bytes as 0.
    pel::MessageDlg(pel::Format(text(BKP_SIZE_WRN), {kb}), pel::MessageKind::Warning, pel::Ok);
    if (ok)
        pel::MessageDlg(text(BKP_CREATED_SUCC), pel::MessageKind::Information, pel::Ok);
    else
        pel::MessageDlg(withToolError(BKP_CREATE_ERR, error), pel::MessageKind::Error, pel::Ok);
}

// Asks for confirmation before the file, and any answer but Yes ends the method with nothing
// touched. After the restore the cached table information is dropped whatever the result, since a
// failed run may already have replaced some tables.
void TDBUtilsForm::RestoreButtonClick()
{
    if (pel::MessageDlg(text(BKP_RESTORE_CONF), pel::MessageKind::Warning, pel::YesNo) != pel::mrYes)
        return;
    const QString file = pel::GetOpenFileName(QStringLiteral("Vrati backup"), QString(), text(BKP_FILTER));
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        pel::MessageDlg(text(BKP_RESTORE_ERR), pel::MessageKind::Error, pel::Ok);
        return;
    }
    QString error;
    // Kept apart from error: a restore can succeed and still have something to tell, which is
    // shown as a second message.
    QString notice;
    bool ok;
    {
        pel::HourGlass wait;
        ok = RestoreBackup(file, m_dm.ToolParams(), &error, &notice);
    }
    // The tables were made anew: what the connection knows of their columns is stale.
    if (m_dm.SecurityZC()->isOpen())
        m_dm.SecurityZC()->clearTableInfo();
    if (ok) {
        pel::MessageDlg(text(BKP_RESTORED_SUCC), pel::MessageKind::Information, pel::Ok);
        if (!notice.isEmpty())
            pel::MessageDlg(notice, pel::MessageKind::Warning, pel::Ok);
    } else
        pel::MessageDlg(withToolError(BKP_RESTORE_ERR, error), pel::MessageKind::Error, pel::Ok);
}

// Fetches the table list anew on each run, so tables made by a restore are included. A pel::Error
// from the list, the statement or the report ends in a message; when the statement fails, no
// report is opened.
void TDBUtilsForm::RunMaintenance(const QString &word)
{
    try {
        QStringList tables;
        {
            // The wait cursor covers only the server work and is gone before the modal report
            // opens.
            pel::HourGlass wait;
            m_dm.GetAllTables(tables);
            m_dm.TablesExecute(word, tables);
        }
        TTableReportForm report(m_dm, this);
        report.exec();
    } catch (const pel::Error &e) {
        pel::MessageDlg(e.message(), pel::MessageKind::Error, pel::Ok);
    }
}

QString GetErrLogFile(TSecurityDM &dm)
{
    return dm.GetErrLogFile();
}

// Locates the log on every call and either shows it or gives the warning that fits the reason.
void OpenErrorLogFile(TSecurityDM &dm, QWidget *owner)
{
    const ErrLogLocation log = dm.LocateErrLog();
    switch (log.status) {
    case ErrLogLocation::Found: {
        TErrorLogForm form(log.path, owner);
        form.exec();
        return;
    }
    case ErrLogLocation::ToConsole:
        pel::MessageDlg(text(ERR_LOG_CONSOLE_WRN), pel::MessageKind::Warning, pel::Ok);
        return;
    case ErrLogLocation::Unreadable:
        // The path goes into the message, so the administrator learns which file could not be
        // read.
        pel::MessageDlg(pel::Format(text(ERR_LOG_ACCESS_WRN), {log.path}), pel::MessageKind::Warning, pel::Ok);
        return;
    // Leaves the switch for the general warning at the end, which a status outside the listed
    // cases would reach too.
    case ErrLogLocation::NotFound:
        break;
    }
    pel::MessageDlg(text(ERR_LOG_WRN), pel::MessageKind::Warning, pel::Ok);
}

} // namespace security
