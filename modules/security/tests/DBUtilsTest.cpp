// The tools dialog "DB Alati" and the login dialog, driven as a user would.
#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QWheelEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "DBDumping.h"
#include "DataProcUnit.h"
#include "ModalDialogs.h"
#include "DBUtilsUnit.h"
#include "LoginUnit.h"
#include "SecurityFixture.h"
#include "SecurityResourceStrings.h"
#include "platform/DataSetModel.h"

using namespace security;

// Drives the two dialogs through their own widgets while every other conversation with the user is
// scripted. Messages and file choices are answered and recorded by `dialogs`, and the QDialogs
// that open are caught by the watcher and handed to onShow. A test logs in with scripted names,
// clicks a button and then reads the recorded calls in order. The record grows until it is
// cleared, so a test clears it before a step whose calls it compares as a whole. The last test
// needs no login or dialog and only resolves log paths in a temporary folder.
class DBUtilsTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        // The watcher's callback looks up onShow each time a dialog appears instead of copying it
        // here, so a test may assign another onShow after SetUp and it takes effect.
        shown.clear();
        // Every dialog the tools open goes to onShow and is closed after it.
        watcher = std::make_unique<ModalDialogWatcher>([this](QDialog &d) { onShow(d); });
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the callback captures this fixture, so it must
        // be gone before the base class starts its own cleanup.
        watcher.reset();
        SecurityTest::TearDown();
    }
    // A server account alone is not enough to log in, an active row in the user table is needed
    // too. The row is added only when absent, so a database that already has root keeps its own.
    // The helper returns void because ASSERT_TRUE requires it, and a failure leaves this helper,
    // not the calling test.
    void loginAsRoot()
    {
        if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'root'")).isValid()) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('root', 'localhost', 'R', 'R')")));
        }
        scriptLogins({{QStringLiteral("root"), QString()}});
        ASSERT_TRUE(dm->Login());
    }

    // Runs while the dialog is still open. A test that has to look inside the dialog replaces it
    // and must then append to shown itself.
    std::function<void(QDialog &)> onShow = [this](QDialog &d) { shown << d.objectName(); };
    QStringList shown;
    QTemporaryDir files;
    // Held by pointer so that a test can drop it early and handle a modal dialog on its own.
    std::unique_ptr<ModalDialogWatcher> watcher;
};

TEST_F(DBUtilsTest, LoginDialogHandsBackWhatWasTyped)
{
    watcher.reset(); // this test answers the login dialog itself
    // The handler has to be set up before Execute, because Execute returns only once the dialog
    // has been closed.
    whenModal<TLoginForm>([](TLoginForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Prijava"));
        EXPECT_EQ(f.UsernameE->text(), QStringLiteral("ana"));
        EXPECT_EQ(f.PasswordE->echoMode(), QLineEdit::Password);
        f.PasswordE->setText(QStringLiteral("tajna"));
        f.OKButton->click();
    });
    QString u = QStringLiteral("ana"), p;
    EXPECT_TRUE(TLoginForm::Execute(u, p));
    EXPECT_EQ(p, QStringLiteral("tajna"));

    whenModal<TLoginForm>([](TLoginForm &f) {
        f.PasswordE->setText(QStringLiteral("x"));
        f.CancelButton->click();
    });
    // A non-empty start value tells three outcomes apart: "before" means untouched, "x" would mean
    // the cancelled input was copied, and an empty string that it was wiped.
    QString u2 = QStringLiteral("ana"), p2 = QStringLiteral("before");
    EXPECT_FALSE(TLoginForm::Execute(u2, p2));
    EXPECT_EQ(p2, QStringLiteral("before"));
}

TEST_F(DBUtilsTest, OnlyALoggedAdministratorOpensTheTools)
{
    TDBUtilsForm::Execute(*dm);
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(BKP_LOGIN_WRN)});
    EXPECT_TRUE(shown.isEmpty());

    const QString plain = uniqueName("np");
    makeUser(plain, QStringLiteral("pw1234"));
    scriptLogins({{plain, QStringLiteral("pw1234")}});
    ASSERT_TRUE(dm->Login());
    // The first refusal is still on record, and the next check compares the whole list of
    // messages.
    dialogs.clear();
    TDBUtilsForm::Execute(*dm);
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(BKP_ADMIN_WRN)});
    EXPECT_EQ(dialogs.calls()[0].kind, pel::MessageKind::Warning);
    EXPECT_TRUE(shown.isEmpty());
    // Without this the root login would never be asked for: Login on an open connection only
    // checks the account already in use.
    dm->Logout();

    loginAsRoot();
    dialogs.clear();
    TDBUtilsForm::Execute(*dm);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(shown, QStringList{QStringLiteral("DBUtilsForm")});
}

TEST_F(DBUtilsTest, BackupShowsTheSizeThenTheOutcome)
{
    loginAsRoot();
    // The form is built directly instead of through Execute, so its buttons can be clicked without
    // a modal loop around the test.
    TDBUtilsForm form(*dm);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("DB Alati"));
    EXPECT_EQ(form.BackupButton->text(), QStringLiteral("Kreiraj &Backup..."));
    // Given without an extension; the backup is looked for below under the same name plus
    // ".pelbkp".
    const QString target = files.filePath(QStringLiteral("kopija"));
    dialogs.answerFile(target);
    form.BackupButton->click();
    ASSERT_EQ(dialogs.calls().size(), 3);
    EXPECT_EQ(dialogs.calls()[0].type, pel::ScriptedDialogs::CallType::SaveFile);
    // Only the end is compared, since the proposed value may carry a folder in front of the name.
    EXPECT_TRUE(dialogs.calls()[0].value.endsWith(ProposedBackupName(db().name(), QDate::currentDate())));
    // The size told is the dump's, not the compressed file's.
    QFile backup(target + QStringLiteral(".pelbkp"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    QBuffer dump;
    dump.open(QIODevice::WriteOnly);
    ASSERT_TRUE(DecompressStream(backup, dump));
    // Whole kilobytes, rounded down: a dump of 5000 bytes counts as 4.
    const qint64 kb = dump.size() / 1024;
    // Makes the next check meaningful: if both sizes came to the same number, the message could
    // show the wrong one unnoticed.
    EXPECT_GT(kb, backup.size() / 1024);
    EXPECT_EQ(dialogs.calls()[1].text, pel::Format(QString::fromUtf8(BKP_SIZE_WRN), {kb}));
    EXPECT_EQ(dialogs.calls()[1].kind, pel::MessageKind::Warning);
    EXPECT_EQ(dialogs.calls()[2].text, QString::fromUtf8(BKP_CREATED_SUCC));
    EXPECT_EQ(dialogs.calls()[2].kind, pel::MessageKind::Information);

    // The server goes away for the tools: the old file stays and the tool's words are shown.
    const qint64 size = QFileInfo(target + QStringLiteral(".pelbkp")).size();
    dm->SetSocket(QStringLiteral("/nonexistent/mysqld.sock"));
    dialogs.clear();
    // The good backup from the first run is chosen as the target, so a failed run that truncated
    // or replaced it would change the size compared at the end.
    dialogs.answerFile(target + QStringLiteral(".pelbkp"));
    form.BackupButton->click();
    // The failure takes the place of the success message as the third call.
    ASSERT_EQ(dialogs.calls().size(), 3);
    EXPECT_TRUE(dialogs.calls()[2].text.startsWith(QString::fromUtf8(BKP_CREATE_ERR) + QStringLiteral("\r\nPoruka greške \"")))
        << dialogs.calls()[2].text.toStdString();
    EXPECT_EQ(dialogs.calls()[2].kind, pel::MessageKind::Error);
    EXPECT_EQ(QFileInfo(target + QStringLiteral(".pelbkp")).size(), size);
}

TEST_F(DBUtilsTest, RestoreAsksFirst)
{
    loginAsRoot();
    TDBUtilsForm form(*dm);
    dialogs.answer(pel::mrNo);
    form.RestoreButton->click();
    // One call means that answering No ends the restore before a file is asked for.
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(BKP_RESTORE_CONF));
    EXPECT_EQ(dialogs.calls()[0].kind, pel::MessageKind::Warning);

    // A file that is no backup: refused, the database untouched.
    const QString bad = files.filePath(QStringLiteral("x.pelbkp"));
    {
        // The inner block closes the file, so its content is on disk before the restore reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Plain SQL instead of a compressed stream. If it were run anyway, the table counted at
        // the end would be gone.
        f.write("DROP TABLE user;");
    }
    dialogs.clear();
    dialogs.answer(pel::mrYes);
    dialogs.answerFile(bad);
    form.RestoreButton->click();
    ASSERT_EQ(dialogs.calls().size(), 3);
    EXPECT_TRUE(dialogs.calls()[2].text.startsWith(QString::fromUtf8(BKP_RESTORE_ERR)));
    // COUNT(*) yields a row even for an empty table, so a valid value shows that the table still
    // exists.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user")).isValid());
}

TEST_F(DBUtilsTest, MaintenanceReportAndErrorLog)
{
    loginAsRoot();
    TDBUtilsForm form(*dm);
    int rows = 0;
    // The checks run inside the dialog's modal loop, while the click that opened it is still
    // waiting. One handler serves both dialogs, as qobject_cast gives null for a form of another
    // type.
    onShow = [&](QDialog &d) {
        shown << d.objectName();
        if (auto *r = qobject_cast<TTableReportForm *>(&d)) {
            rows = r->DBG->model()->rowCount();
            EXPECT_EQ(r->DBG->model()->columnCount(), 3); // Table, Msg_type, Msg_text
            EXPECT_EQ(r->windowTitle(), QStringLiteral("Izveštaj o tabelama"));
            const int tableColumn = r->DBG->dataSetModel()->columnOfField(QStringLiteral("Table"));
            // Every table name fits its column.
            const QFontMetrics metrics(r->DBG->font());
            int widest = 0;
            for (int row = 0; row < r->DBG->model()->rowCount(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(r->DBG->model()->index(row, tableColumn).data().toString()));
            EXPECT_GE(r->DBG->columnWidth(tableColumn), widest);
            // Emits the header's signal directly in place of a mouse click. The first emission
            // sorts ascending and the second reverses it, so the top name must be strictly smaller
            // the first time.
            r->DBG->horizontalHeader()->sectionClicked(tableColumn);
            const QString first = r->DBG->model()->index(0, tableColumn).data().toString();
            r->DBG->horizontalHeader()->sectionClicked(tableColumn);
            const QString firstDesc = r->DBG->model()->index(0, tableColumn).data().toString();
            EXPECT_LT(first, firstDesc);
            // A wheel turn moves the selection like the arrow keys.
            r->DBG->setCurrentIndex(r->DBG->model()->index(0, tableColumn));
            // Qt counts 120 for one notch of the wheel, negative when turned towards the user:
            // -120 goes from row 0 to row 1, and +120 goes back.
            QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            // A scroll area takes wheel events through its viewport. sendEvent delivers at once,
            // so the current row can be read on the next line.
            QCoreApplication::sendEvent(r->DBG->viewport(), &down);
            EXPECT_EQ(r->DBG->currentIndex().row(), 1);
            QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(r->DBG->viewport(), &up);
            EXPECT_EQ(r->DBG->currentIndex().row(), 0);
        }
        if (auto *l = qobject_cast<TErrorLogForm *>(&d)) {
            EXPECT_TRUE(l->LogMemo->isReadOnly());
            EXPECT_FALSE(l->LogMemo->toPlainText().isEmpty());
        }
    };
    form.AnalyzeButton->click();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(shown, QStringList{QStringLiteral("TableReportForm")});
    // A lower bound and not an exact count, so tables added to the schema do not break the test.
    EXPECT_GT(rows, 50);

    form.ErrorLogButton->click();
    EXPECT_EQ(shown.last(), QStringLiteral("ErrorLogForm"));

    dm->Logout();
    OpenErrorLogFile(*dm);
    // Nothing was cleared since the report, so this also shows that neither button left a message
    // of its own.
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(ERR_LOG_WRN)});
}

// Where the server's log_error points, as the viewer sees it.
TEST(ErrLogLocationTest, ResolvesAgainstTheDataFolder)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QFile log(data.filePath(QStringLiteral("host.err")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("2026-12-17  0 [Note] ready\n");
    log.close();
    // Cleaned like the other expected paths, so "./host.err", "host.err" and the absolute path
    // must all come out as the same string.
    const QString expected = QDir::cleanPath(data.filePath(QStringLiteral("host.err")));

    struct Case
    {
        QString logError;
        ErrLogLocation::Status status;
        QString path;
    } const cases[] = {
        {QStringLiteral("./host.err"), ErrLogLocation::Found, expected},
        {QStringLiteral("host.err"), ErrLogLocation::Found, expected},
        {expected, ErrLogLocation::Found, expected},
        {QString(), ErrLogLocation::ToConsole, QString()},
        {QStringLiteral("  "), ErrLogLocation::ToConsole, QString()},
        {QStringLiteral("missing.err"), ErrLogLocation::NotFound, QDir::cleanPath(data.filePath(QStringLiteral("missing.err")))},
        {QStringLiteral("."), ErrLogLocation::NotFound, QDir::cleanPath(data.path())}, // a folder, not a log
    };
    for (const Case &c : cases) {
        // Called on the class with plain strings, so no connection or server setting is involved.
        const ErrLogLocation found = TSecurityDM::ResolveErrLog(c.logError, data.path());
        EXPECT_EQ(found.status, c.status) << c.logError.toStdString();
        // The console cases carry no expected path, so only their status is compared.
        if (!c.path.isEmpty()) {
            EXPECT_EQ(found.path, c.path) << c.logError.toStdString();
        }
    }
}
