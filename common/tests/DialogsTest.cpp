// The dialog seam: the scripted provider answers and records; the real one shows Serbian
// buttons and returns the button pressed.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/Dialogs.h"

using namespace pel;

namespace {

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
    EXPECT_EQ(MessageDlg(QStringLiteral("x"), MessageKind::Warning, YesNoCancel), mrCancel);
    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("def")), QStringLiteral("def"));

    ASSERT_EQ(d.calls().size(), 7);
    EXPECT_EQ(d.calls().at(0).kind, MessageKind::Confirmation);
    EXPECT_EQ(d.calls().at(0).caption, QStringLiteral("Potvrda"));
    EXPECT_EQ(d.calls().at(0).buttons, YesNo);
    EXPECT_TRUE(d.calls().at(0).answered);
    EXPECT_EQ(d.calls().at(1).text, QStringLiteral("Količina:"));
    EXPECT_EQ(d.calls().at(4).kind, MessageKind::Error);
    EXPECT_EQ(d.calls().at(4).caption, QStringLiteral("Greška"));
    EXPECT_FALSE(d.calls().at(4).answered);
    EXPECT_EQ(d.messages(), (QStringList{QStringLiteral("Obrisati?"), QStringLiteral("Nastaviti?"), QStringLiteral("Greška u radu."), QStringLiteral("x")}));
}

TEST(DialogsTest, ErrorWithoutTextIsASilentAbort)
{
    ScriptedDialogs d;
    DialogProviderScope scope(&d);
    ShowError(QString());
    EXPECT_EQ(MessageDlg(QString(), MessageKind::Error, Ok), mrOk);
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

TEST(DialogsTest, WindowsFileFiltersBecomeQtFilters)
{
    EXPECT_EQ(qtFileFilter(QStringLiteral("XML|*.xml")), QStringLiteral("XML (*.xml)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Torvane backup datoteka|*.pelbkp|Sve datoteke|*.*")),
              QStringLiteral("Torvane backup datoteka (*.pelbkp);;Sve datoteke (*)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Slike|*.bmp;*.jpg")), QStringLiteral("Slike (*.bmp *.jpg)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("PDF (*.pdf)")), QStringLiteral("PDF (*.pdf)"));
}

} // namespace
