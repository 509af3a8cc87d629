// The dialog seam: the scripted provider answers and records; the real one shows Serbian
// buttons and returns the button pressed.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/QtTexts.h"

using namespace pel;

namespace {

// While the scope lives, the free dialog functions go to the scripted provider instead of opening
// windows. Answers are queued up front, and each call is recorded whether or not an answer was
// waiting for it.
TEST(DialogsTest, ScriptedProviderAnswersInOrderAndRecords)
{
    ScriptedDialogs d;
    DialogProviderScope scope(&d);
    d.answer(mrYes);
    d.answerInput(QStringLiteral("42"));
    d.answerFile(QStringLiteral("/tmp/x.csv"));
    EXPECT_EQ(MessageDlg(QStringLiteral("Obrisati?"), MessageKind::Confirmation, YesNo), mrYes);
    QString value = QStringLiteral("1");
    EXPECT_TRUE(InputQuery(QStringLiteral("Unos"), QStringLiteral("Količina:"), value));
    EXPECT_EQ(value, QStringLiteral("42"));
    EXPECT_EQ(GetOpenFileName(QStringLiteral("Otvori")), QStringLiteral("/tmp/x.csv"));
    // Nothing queued: a question answers No, an error box OK, a prompt is cancelled.
    EXPECT_FALSE(Confirm(QStringLiteral("Nastaviti?")));
    ShowError(QStringLiteral("Greška u radu."));
    // With a Cancel button on offer the unscripted answer is mrCancel, while the Yes/No question
    // above fell back to No.
    EXPECT_EQ(MessageDlg(QStringLiteral("x"), MessageKind::Warning, YesNoCancel), mrCancel);
    // A cancelled InputBox hands back the default text it was given.
    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("def")), QStringLiteral("def"));

    // Seven calls in the order made: index 0 is the first question, 1 the input prompt, 2 the file
    // choice, 3 Confirm, 4 ShowError, 5 the warning and 6 the InputBox.
    ASSERT_EQ(d.calls().size(), 7);
    EXPECT_EQ(d.calls().at(0).kind, MessageKind::Confirmation);
    EXPECT_EQ(d.calls().at(0).caption, QStringLiteral("Potvrda"));
    EXPECT_EQ(d.calls().at(0).buttons, YesNo);
    EXPECT_TRUE(d.calls().at(0).answered);
    EXPECT_EQ(d.calls().at(1).text, QStringLiteral("Količina:"));
    EXPECT_EQ(d.calls().at(4).kind, MessageKind::Error);
    EXPECT_EQ(d.calls().at(4).caption, QStringLiteral("Greška"));
    // The answered flag tells a scripted reply from a fallback: call 0 used the queued mrYes, call
    // 4 found nothing queued.
    EXPECT_FALSE(d.calls().at(4).answered);
    // Only message boxes count as messages, so the two input prompts and the file choice are
    // missing here: four texts out of seven calls.
    EXPECT_EQ(d.messages(), (QStringList{QStringLiteral("Obrisati?"), QStringLiteral("Nastaviti?"), QStringLiteral("Greška u radu."), QStringLiteral("x")}));
}

TEST(DialogsTest, ErrorWithoutTextIsASilentAbort)
{
    ScriptedDialogs d;
    DialogProviderScope scope(&d);
    ShowError(QString());
    EXPECT_EQ(MessageDlg(QString(), MessageKind::Error, Ok), mrOk);
    // A caption alone does not bring the box up; the empty text decides. The result is still mrOk,
    // so callers go on as if the box had been closed, and no call is recorded.
    EXPECT_EQ(MessageDlg(QStringLiteral("Greška"), QString(), MessageKind::Error, Ok), mrOk);
    EXPECT_TRUE(d.calls().isEmpty());
    // Other kinds without a text are still asked: their answer matters.
    d.answer(mrYes);
    EXPECT_EQ(MessageDlg(QString(), MessageKind::Confirmation, YesNo), mrYes);
    EXPECT_EQ(d.calls().size(), 1);
}

TEST(DialogsTest, RealBoxShowsSerbianButtonsAndReturnsThePressedOne)
{
    QStringList seen;
    QString title;
    // messageBox blocks in its own event loop. The timer is set beforehand and fires inside that
    // loop, where the box is already the active modal window and can be read and clicked.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        QAbstractButton *yesToAll = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            seen << b->text();
            if (b->text() == QStringLiteral("Da za sve"))
                yesToAll = b;
        }
        ASSERT_NE(yesToAll, nullptr);
        yesToAll->click();
    });
    QtDialogProvider real;
    EXPECT_EQ(real.messageBox(MessageKind::Confirmation, QStringLiteral("Zameniti?"), YesAllNoAllCancel), mrYesToAll);
    EXPECT_EQ(title, QStringLiteral("Potvrda"));
    // The order of buttons in a box depends on the platform's layout rules, so both lists are
    // sorted and only the set of texts is compared.
    seen.sort();
    QStringList expected{QStringLiteral("Da"), QStringLiteral("Da za sve"), QStringLiteral("Ne"), QStringLiteral("Ne za sve"), QStringLiteral("Otkaži")};
    expected.sort();
    EXPECT_EQ(seen, expected);

    for (auto [button, text] : {std::pair{mbOK, "U redu"}, {mbCancel, "Otkaži"}, {mbAbort, "Prekini"}, {mbRetry, "Pokušaj ponovo"},
                                {mbIgnore, "Zanemari"}, {mbHelp, "Pomoć"}})
        EXPECT_EQ(buttonText(button), QString::fromUtf8(text));
    EXPECT_EQ(messageCaption(MessageKind::Information), QStringLiteral("Informacija"));
    EXPECT_EQ(messageCaption(MessageKind::Warning), QStringLiteral("Upozorenje"));
}

// Wait cursors stack: ending the inner one leaves the outer in force, and only when the outer ends
// is no override cursor left.
TEST(DialogsTest, HourGlassNestsAndRestores)
{
    {
        HourGlass outer;
        {
            HourGlass inner;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

// The Windows form alternates label and patterns between bars, with semicolons between patterns.
// The Qt form puts the patterns in brackets, separated by blanks, and joins the entries with two
// semicolons; "*.*" becomes "*" so that names without a dot match too. A filter without a bar,
// already in the Qt form, passes unchanged.
TEST(DialogsTest, WindowsFileFiltersBecomeQtFilters)
{
    EXPECT_EQ(qtFileFilter(QStringLiteral("XML|*.xml")), QStringLiteral("XML (*.xml)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Torvane backup datoteka|*.pelbkp|Sve datoteke|*.*")),
              QStringLiteral("Torvane backup datoteka (*.pelbkp);;Sve datoteke (*)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Slike|*.bmp;*.jpg")), QStringLiteral("Slike (*.bmp *.jpg)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("PDF (*.pdf)")), QStringLiteral("PDF (*.pdf)"));
}

TEST(DialogsTest, FileDialogSpeaksSerbianAndItsColumnsFitTheirText)
{
    // The default locale decides how the dialog writes sizes and dates. It belongs to the whole
    // process, so the end of the test puts the C locale back for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("izveštaj.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 20000 bytes / 1024 = 19.53, shown below with one decimal and the Serbian comma as "19,5 kB".
    file.write(QByteArray(20000, 'a'));
    file.close();
    QtDialogProvider provider;
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        // Only Qt's own dialog is built from widgets that findChildren can reach; a system dialog
        // would offer neither the labels nor the tree.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QStringList labels;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Potraži u:"))) << labels.join('|').toStdString();
        EXPECT_TRUE(labels.contains(QStringLiteral("Ime datoteke:")));
        EXPECT_TRUE(labels.contains(QStringLiteral("Vrsta datoteka:")));
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        QAbstractItemModel *model = tree->model();
        QStringList titles;
        for (int c = 0; c < 4; ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Ime"), QStringLiteral("Veličina"), QStringLiteral("Vrsta"),
                                       QStringLiteral("Datum izmene")}));
        // The folder is read in the background.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(tree->rootIndex()) > 0; }, 5000));
        // The folder holds a single file, so row 0 must be the one written above.
        const QModelIndex name = model->index(0, 0, tree->rootIndex());
        EXPECT_EQ(name.data().toString(), QStringLiteral("izveštaj.txt"));
        const QString size = name.siblingAtColumn(1).data().toString();
        const QString type = name.siblingAtColumn(2).data().toString();
        const QString date = name.siblingAtColumn(3).data().toString();
        EXPECT_EQ(size, QStringLiteral("19,5 kB"));
        EXPECT_FALSE(type.isEmpty());
        // The wording of the type is left open; it only has to be there and contain no Cyrillic
        // letter.
        for (const QChar c : type)
            EXPECT_FALSE(c.script() == QChar::Script_Cyrillic) << type.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$")).match(date).hasMatch())
            << date.toStdString();
        // Columns as wide as their text.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (int c = 1; c < 4; ++c) {
                const QString text = name.siblingAtColumn(c).data().toString();
                if (tree->columnWidth(c) < tree->fontMetrics().horizontalAdvance(text))
                    return false;
            }
            return true;
        }, 2000));
        // Rejecting ends the modal loop, so getOpenFileName returns with an empty path.
        dialog->reject();
    });
    EXPECT_TRUE(provider.getOpenFileName(QStringLiteral("Otvori"), dir.path(), QStringLiteral("Tekst|*.txt")).isEmpty());
    // An empty path alone would also come from a dialog that was not looked at; the flag proves
    // that the timer found it.
    EXPECT_TRUE(inspected);
    QLocale::setDefault(QLocale::c());
}

// One Cyrillic letter can become two Latin ones, with only the first a capital: "Џеп" gives "Džep"
// and "Љиљана" gives "Ljiljana". Text already in Latin, such as "PDF", stays as it is.
TEST(DialogsTest, SerbianCyrillicIsWrittenInLatin)
{
    EXPECT_EQ(latinFromCyrillic(QStringLiteral("Џеп, Љиљана, њива, ђак, ћуп, ЧАШ, PDF документ")),
              QStringLiteral("Džep, Ljiljana, njiva, đak, ćup, ČAŠ, PDF dokument"));
}

} // namespace
