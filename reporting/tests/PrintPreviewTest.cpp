// The preview window: paging and its actions, the zoom box, the keys, the export dialog and the
// mail hand-off, answered through the dialog seam and a stand-in mail program.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "PrintPreviewUnit.h"
#include "SendMailUnit.h"
#include "TestSource.h"
#include "platform/Dialogs.h"
#include "platform/MemTable.h"

using namespace pel;

namespace {

// Builds the preview window on a small fixed report and checks how it reacts to actions, keys,
// mouse and typed text. A fixture puts three pages into the window and installs scripted dialogs,
// so a test queues an answer before triggering an action and reads afterwards what the user would
// have been shown. Mail goes to a shell script placed first on PATH, which writes down its
// arguments for the test to read back. Printing is steered through a static hook that stands in
// for the print dialog, and the resulting PDF is read with command line tools.
ReportDocument threePages()
{
    ReportDocument doc;
    doc.title = "Probni";
    const int font = doc.fontIndex(ReportFont{});
    for (int p = 1; p <= 3; ++p) {
        RenderedPage page{QSizeF(8.27, 11.69), {}};
        PageItem item;
        item.rect = QRectF(1, 1, 3, 0.2);
        item.text = QString("Strana broj %1").arg(p);
        item.font = font;
        page.items.push_back(item);
        doc.pages.push_back(page);
    }
    return doc;
}

// The member order matters: the scripted dialogs and the scope that installs them are built before
// the window and destroyed after it, so the window never lives without them.
struct Form {
    ScriptedDialogs dialogs;
    DialogProviderScope scope{&dialogs};
    TPrintPreviewForm form;
    Form() { form.setDocument(threePages()); }
    // findChild gives null for an unknown object name and the tests use the result directly, so
    // renaming an action in the window crashes a test instead of failing a check.
    QAction *action(const char *name) { return form.findChild<QAction *>(name); }
    QString status() { return form.findChild<QStatusBar *>("StatusBar")->currentMessage(); }
};

// Puts a script called xdg-email ahead of the real one for as long as the object lives. It has to
// exist before sendMail is called, and one instance should be gone before the next is made,
// because each saves the PATH it finds and puts that back.
struct FakeMailer {
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");
    explicit FakeMailer(int exitCode)
    {
        QFile f(dir.filePath("xdg-email"));
        f.open(QIODevice::WriteOnly);
        // Records its arguments and whether the attachment was there when it ran.
        f.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                        "for a in \"$@\"; do [ -f \"$a\" ] && echo present >> '%1'; done\nexit %2\n")
                    .arg(dir.filePath("args"))
                    .arg(exitCode)
                    .toUtf8());
        // Closing flushes the script to disk; it could otherwise be run while still empty or open
        // for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
    }
    ~FakeMailer() { qputenv("PATH", oldPath); }
    // Gives the lines recorded by the latest run, since the script starts its record afresh each
    // time. Empty lines are dropped, so an empty argument leaves no entry, and an argument with
    // line breaks becomes several. The word "present" follows the arguments when one of them named
    // an existing file. If the script never ran, the list is empty.
    QStringList args() const
    {
        QFile f(dir.filePath("args"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }
};

}  // namespace

TEST(PrintPreviewTest, PagingActionsFollowThePage)
{
    Form f;
    EXPECT_EQ(f.form.windowTitle(), QString::fromUtf8("Prikaz za štampu"));
    EXPECT_EQ(f.form.currentPage(), 1);
    EXPECT_FALSE(f.action("PageFirst")->isEnabled());
    EXPECT_FALSE(f.action("PagePrev")->isEnabled());
    EXPECT_TRUE(f.action("PageNext")->isEnabled());
    EXPECT_EQ(f.status(), "Strana 1 od 3");
    f.action("PageNext")->trigger();
    EXPECT_EQ(f.form.currentPage(), 2);
    EXPECT_EQ(f.status(), "Strana 2 od 3");
    // The page box has to follow a page change made by an action, not just one typed into it.
    EXPECT_EQ(f.form.findChild<QLineEdit *>("PageNumberEdit")->text(), "2");
    f.action("PageLast")->trigger();
    EXPECT_EQ(f.form.currentPage(), 3);
    EXPECT_FALSE(f.action("PageNext")->isEnabled());
    EXPECT_FALSE(f.action("PageLast")->isEnabled());
    f.action("PageFirst")->trigger();
    EXPECT_EQ(f.form.currentPage(), 1);
    EXPECT_EQ(f.action("PagePrev")->shortcut(), QKeySequence(Qt::Key_Left));
    EXPECT_EQ(f.action("FilePrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // An empty report shows no page and offers none.
    f.form.setDocument(ReportDocument{});
    // The window showed page 1 of 3 before this, so the page number must drop to 0 along with the
    // count.
    EXPECT_EQ(f.status(), "Strana 0 od 0");
    EXPECT_FALSE(f.action("PageNext")->isEnabled());
}

TEST(PrintPreviewTest, ZoomBoxReadsPercentagesAndNamedFits)
{
    Form f;
    f.form.applyZoomText("150%");
    EXPECT_DOUBLE_EQ(f.form.zoom(), 150);
    // The box rewrites what was typed in its own form, with a decimal comma and a space before the
    // percent sign.
    EXPECT_EQ(f.form.findChild<QComboBox *>("ZoomComboBox")->currentText(), "150,0 %");
    f.action("ZoomIn")->trigger();
    // The zoom step is added, not multiplied: 150 becomes 170.
    EXPECT_DOUBLE_EQ(f.form.zoom(), 170);
    EXPECT_TRUE(f.dialogs.calls().isEmpty());
    f.form.applyZoomText("abc");
    // Text that is no number puts the zoom back to 100; it does not stay at the 170 set before.
    EXPECT_DOUBLE_EQ(f.form.zoom(), 100);
    // An assertion rather than an expectation, because the lines below read the last call and need
    // one to exist.
    ASSERT_EQ(f.dialogs.calls().size(), 1);
    EXPECT_EQ(f.dialogs.last().kind, MessageKind::Error);
    EXPECT_TRUE(f.dialogs.last().text.contains("abc"));
    // The named fits depend on the window size, so it is fixed first. At 900 by 700 a page of 8.27
    // by 11.69 inches is limited by its height: roughly 700 / 11.69 = 60 pixels an inch against
    // 900 / 8.27 = 109 for the width. That is why the whole-page zoom must come out smaller than
    // the page-width zoom.
    f.form.resize(900, 700);
    f.form.applyZoomText(QString::fromUtf8("Širina strane"));
    EXPECT_GT(f.form.zoom(), 5);
    const double width = f.form.zoom();
    f.form.applyZoomText(QString::fromUtf8("Cela strana"));
    EXPECT_LT(f.form.zoom(), width);
}

TEST(PrintPreviewTest, ExportNamesTheFileAfterItsTypeAndRefusesSheetsWithoutData)
{
    Form f;
    QTemporaryDir dir;
    // Answers are queued before the action runs, because the dialog is asked for during trigger().
    // The name has no extension, so the export has to add .pdf.
    f.dialogs.answerFile(dir.filePath("izvestaj"));
    f.action("FileExport")->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath("izvestaj.pdf")));
    EXPECT_EQ(f.dialogs.last().filter, QString::fromLatin1(SAVE_REPORT_FILTER));
    EXPECT_EQ(f.dialogs.last().filterIndex, 1); // the dialog opens on PDF
    f.dialogs.answerFile(QString()); // cancelled
    f.action("FileExport")->trigger();
    // The chosen filter decides the type and the extension follows it.
    f.dialogs.answerSaveFile(dir.filePath("izvestaj.txt"), 1);
    f.action("FileExport")->trigger();
    // With filter 1 the typed .txt is replaced by .pdf, so the export lands on izvestaj.pdf again.
    EXPECT_FALSE(QFile::exists(dir.filePath("izvestaj.txt")));
    QFile pdf(dir.filePath("izvestaj.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    f.dialogs.answerSaveFile(dir.filePath("Izvestaj.PDF"), 1);
    f.action("FileExport")->trigger();
    // An extension that already fits the type is kept in the user's spelling. The folder listing
    // shows the stored name, whereas an exists() check could be satisfied by izvestaj.pdf where
    // the file system ignores case.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).contains("Izvestaj.PDF"));
    // Here the filter wins in the other direction: filter 6 is text, so strane.pdf is written as
    // strane.txt.
    f.dialogs.answerSaveFile(dir.filePath("strane.pdf"), 6);
    f.action("FileExport")->trigger();
    QFile txt(dir.filePath("strane.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(txt.readAll().contains("Strana broj 1"));
    // No data set has been given to the form yet, so the sheet export must warn and leave no file
    // behind.
    f.dialogs.answerSaveFile(dir.filePath("lista.xls"), 2);
    f.action("FileExport")->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath("lista.xls")));
    EXPECT_EQ(f.dialogs.messages(), QStringList{QString::fromUtf8(EXCEL_EXP_WRN)});
    EXPECT_EQ(f.dialogs.last().kind, MessageKind::Warning);
    MemTable t;
    t.addFieldDef("a", QMetaType::QString, 10);
    t.createDataSet();
    // The semicolon inside the value is there to force quoting in the CSV output below.
    t.appendRecord({"x;y"});
    f.form.setExportDataSet(&t);
    f.dialogs.answerSaveFile(dir.filePath("lista"), 3);
    f.action("FileExport")->trigger();
    QFile csv(dir.filePath("lista.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // A header line with the field name, then the record, both ended by CR LF; the value is quoted
    // because it contains a semicolon.
    EXPECT_EQ(csv.readAll(), QByteArray("a\r\n\"x;y\"\r\n"));
    // A folder that cannot be written: the user is told, the window stays.
    f.dialogs.answerFile("/nonexistent-dir/x.pdf");
    f.action("FileExport")->trigger();
    EXPECT_EQ(f.dialogs.last().kind, MessageKind::Error);
}

TEST(PrintPreviewTest, MailAttachesACleanedFileFromTheUsersTempFolderAndKeepsItForTheMailProgram)
{
    Form f;
    FakeMailer mailer(0);
    // The slash and the comma cannot stay in the attachment name: both turn into dashes, giving
    // R-12-2024. The form's own file name is changed the same way, as checked further down.
    f.form.setFileName("R/12,2024");
    // The stray quotes around the address must be gone by the time it reaches the mail program.
    f.form.setMailAddress("'kupac@example.com\"");
    EXPECT_TRUE(f.form.sendMail());
    EXPECT_TRUE(mailAttachmentFolder().startsWith(userTempFolder() + "/"));
    const QStringList args = mailer.args();
    const qsizetype at = args.indexOf("--attach");
    ASSERT_GE(at, 0);
    // value() gives an empty string past the end, so a missing path fails the checks below instead
    // of crashing.
    const QString attachment = args.value(at + 1);
    EXPECT_EQ(QFileInfo(attachment).fileName(), "R-12-2024.pdf");
    EXPECT_TRUE(attachment.startsWith(mailAttachmentFolder() + "/"));
    // Eight is the least possible: the four leading entries, --attach, its path, the address and
    // the word "present". Body text adds lines between --body and --attach.
    ASSERT_GE(args.size(), 8);
    EXPECT_EQ(args.mid(0, 4), QStringList({"--utf8", "--subject", "Vendrel Torvane E-mail", "--body"}));
    EXPECT_TRUE(args.contains(attachment));
    EXPECT_TRUE(args.contains("kupac@example.com"));
    EXPECT_TRUE(args.contains("present")); // the file was there during the hand-off
    // A mail program reads it when the user sends the mail: it stays until the program ends.
    EXPECT_TRUE(QFile::exists(attachment));
    EXPECT_EQ(f.form.fileName(), "R-12-2024");
    EXPECT_TRUE(f.dialogs.calls().isEmpty());

    f.form.setFileName(QString());
    EXPECT_TRUE(f.form.sendMail());
    // Without a file name the attachment gets a default one. The arguments are read again because
    // the second run has replaced the record.
    const QString first = mailer.args().value(mailer.args().indexOf("--attach") + 1);
    EXPECT_EQ(QFileInfo(first).fileName(), "Torvane.pdf");
    // A second mail of the same name leaves the first one's file as it was.
    const QByteArray firstBytes = [&] { QFile f(first); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // An empty document makes a different PDF, so if the second mail wrote over the first file the
    // byte comparison below would notice.
    f.form.setDocument(ReportDocument{});
    EXPECT_TRUE(f.form.sendMail());
    const QString second = mailer.args().value(mailer.args().indexOf("--attach") + 1);
    EXPECT_EQ(QFileInfo(second).fileName(), "Torvane.pdf");
    // Both files are called Torvane.pdf, so the paths can differ just by their folder.
    EXPECT_NE(first, second);
    QFile again(first);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), firstBytes);
}

TEST(PrintPreviewTest, AFailedHandOffIsToldToTheUser)
{
    Form f;
    {
        // The inner block ends this mailer before the next one is made, so PATH is restored first
        // and the second script is the one found.
        FakeMailer mailer(4);
        EXPECT_FALSE(f.form.sendMail());
        ASSERT_EQ(f.dialogs.calls().size(), 1);
        EXPECT_EQ(f.dialogs.last().kind, MessageKind::Error);
        // The number is the exit code of the script, passed on in the message.
        EXPECT_TRUE(f.dialogs.last().text.contains("(greška 4)"));
        // Nothing holds the attachment of a failed hand-off.
        const QStringList args = mailer.args();
        ASSERT_GE(args.indexOf("--attach"), 0);
        EXPECT_FALSE(QFile::exists(args.value(args.indexOf("--attach") + 1)));
    }
    FakeMailer mailer(0);
    // An address starting with a dash would be taken as an option by the program that receives it,
    // so the form must refuse it.
    f.form.setMailAddress("-oProxyCommand=x");
    EXPECT_FALSE(f.form.sendMail());
    EXPECT_TRUE(f.dialogs.last().text.contains("nije ispravna"));
    // The new mailer has its own empty folder, so no recorded arguments means the program was
    // never started.
    EXPECT_TRUE(mailer.args().isEmpty());
}

TEST(PrintPreviewTest, EscapeClosesAndArrowKeysPage)
{
    Form f;
    f.form.show();
    // isVisible() is also false before a window is shown, so the check after Escape means
    // something only once the window has really appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    QTest::keyClick(&f.form, Qt::Key_Right);
    EXPECT_EQ(f.form.currentPage(), 2);
    QTest::keyClick(&f.form, Qt::Key_Escape);
    EXPECT_FALSE(f.form.isVisible());
}

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

TEST(PrintPreviewTest, PrintSetupPrintsTheChosenPagesAndCancelPrintsNothing)
{
    Form f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    int shownFrom = 0, shownTo = 0;
    bool accept = false;
    // The hook plays the user in the print dialog: it notes the page range offered, directs the
    // printer to a PDF, picks pages 2 to 3 and returns whether the dialog was accepted. It holds
    // references to local variables, so changing accept later alters its answer without installing
    // it again.
    TPrintPreviewForm::printDialogHook = [&](QPrinter &p, int from, int to) {
        shownFrom = from;
        shownTo = to;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setFromTo(2, 3);
        return accept;
    };
    f.action("FilePrintSetup")->trigger();
    EXPECT_EQ(shownFrom, 1);
    EXPECT_EQ(shownTo, 3);
    // The hook had already set the output file when it returned false, so a missing file shows
    // that nothing was printed after the cancel.
    EXPECT_FALSE(QFile::exists(pdf));
    accept = true;
    f.action("FilePrintSetup")->trigger();
    // The hook is static and refers to this test's locals, so it must be cleared before they go
    // out of scope or a later print would use dead references.
    TPrintPreviewForm::printDialogHook = nullptr;
    QProcess pt;
    pt.start("pdftotext", {pdf, "-"});
    // waitForFinished() also returns false if the program could not be started, so these tests
    // need pdftotext installed.
    ASSERT_TRUE(pt.waitForFinished(30000));
    const QString text = QString::fromUtf8(pt.readAllStandardOutput());
    EXPECT_FALSE(text.contains("Strana broj 1"));
    EXPECT_TRUE(text.contains("Strana broj 2"));
    EXPECT_TRUE(text.contains("Strana broj 3"));
}

TEST(PrintPreviewTest, ThePrinterStartsInTheReportsOrientationAndPrintsAsTheUserSetsItUp)
{
    Form f;
    ReportDocument wide = threePages();
    wide.landscape = true;
    // The landscape flag and the page sizes are separate data, so the sizes have to be swapped by
    // hand to match the flag.
    for (RenderedPage &p : wide.pages)
        p.size = QSizeF(11.69, 8.27);
    f.form.setDocument(wide);
    EXPECT_EQ(f.form.printer().pageLayout().orientation(), QPageLayout::Landscape);
    QTemporaryDir dir;
    // The user turns the paper to portrait in the print dialog: the wide page shrinks onto it.
    TPrintPreviewForm::printDialogHook = [&](QPrinter &p, int, int) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.filePath("portrait.pdf"));
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
        return true;
    };
    f.action("FilePrintSetup")->trigger();
    TPrintPreviewForm::printDialogHook = nullptr;
    QProcess info;
    info.start("pdfinfo", {dir.filePath("portrait.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // A4 in points: 8.27 * 72 is about 595 and 11.69 * 72 about 842. The paper is portrait as
    // chosen in the dialog, although the report's pages are wide.
    EXPECT_TRUE(out.contains(QRegularExpression("Page size:\\s+595 x 842 pts"))) << out.toStdString();
    QProcess pt;
    pt.start("pdftotext", {dir.filePath("portrait.pdf"), "-"});
    ASSERT_TRUE(pt.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(pt.readAllStandardOutput()).contains("Strana broj 3"));
}

// A line edit normally uses the arrow keys to move its cursor. The keys are sent to the box
// itself, so the window has to catch them there, with and without Ctrl.
TEST(PrintPreviewTest, ArrowKeysPageWhileThePageBoxHasTheFocus)
{
    Form f;
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    QWidget *box = f.form.findChild<QLineEdit *>("PageNumberEdit");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(f.form.currentPage(), 2);
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.form.currentPage(), 3);
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(f.form.currentPage(), 2);
}

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

TEST(PrintPreviewTest, MovingModeDragsThePageWithTheMouse)
{
    Form f;
    f.form.resize(600, 400);
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    // The page has to be larger than the small window in both directions. A scroll bar limits its
    // value to its range, and the starting values 200 and 300 would be cut down if the page
    // fitted.
    f.form.setZoom(200);
    auto *image = f.form.findChild<QLabel *>("PageImage");
    auto *scroll = f.form.findChild<QScrollArea *>("ScrollBox");
    QScrollBar *h = scroll->horizontalScrollBar(), *v = scroll->verticalScrollBar();
    h->setValue(200);
    v->setValue(300);
    // Sends press, move and release straight to the page image. sendEvent handles them at once and
    // does not take ownership, so events on the stack are fine. The move names no button as its
    // cause but reports the left one as held, as a real drag does.
    auto drag = [&](QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, image->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(image, &press);
        QMouseEvent move(QEvent::MouseMove, to, image->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, image->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(image, &release);
    };
    // Without the moving mode the mouse leaves the page where it is.
    drag(QPoint(400, 400), QPoint(350, 330));
    EXPECT_EQ(h->value(), 200);
    EXPECT_EQ(v->value(), 300);
    f.action("Moving")->trigger();
    EXPECT_TRUE(f.action("Moving")->isChecked());
    EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
    // The page follows the mouse: dragging it up and left shows what lies further down and right.
    drag(QPoint(400, 400), QPoint(350, 330));
    // The mouse went 50 left and 70 up, and the scroll bars move the opposite way: 200 + 50 = 250
    // and 300 + 70 = 370.
    EXPECT_EQ(h->value(), 250);
    EXPECT_EQ(v->value(), 370);
    // The action is a toggle, so a second trigger leaves the mode and brings the normal cursor
    // back.
    f.action("Moving")->trigger();
    EXPECT_EQ(image->cursor().shape(), Qt::ArrowCursor);
}
