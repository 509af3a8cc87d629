// The small prompts: their texts, keys and results.

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "ModalDialogs.h"
#include "forms/ChangePassUnit.h"
#include "forms/CodeBarcodeUnit.h"
#include "forms/GetDateUnit.h"
#include "forms/GetFloatUnit.h"
#include "forms/SmallDialogs.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"

namespace {

// Exercises the small prompts in two ways. Where a prompt asks through the dialog provider, a
// ScriptedDialogs object is installed for the scope, hands out queued answers in order and records
// each call. Where a real window opens, whenModal must be armed before the call, because the call
// blocks until the dialog closes and the action can only run from its event loop. Results are then
// read from the return value and from the argument passed by reference, which has to stay
// unchanged after a cancel.
TEST(ChangeOptions, AsksWhatToDoWithTheFieldAndMapsTheButtons)
{
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    dialogs.answer(pel::mrYes);
    dialogs.answer(pel::mrNo);
    dialogs.answer(pel::mrCancel);
    EXPECT_EQ(ChangeOptions(), 0);
    EXPECT_EQ(ChangeOptions(), 1);
    EXPECT_EQ(ChangeOptions(), 2);
    EXPECT_EQ(ChangeOptions(), 2) << "closing the box is a cancel";
    ASSERT_EQ(dialogs.calls().size(), 4);
    EXPECT_EQ(dialogs.calls().first().text, QStringLiteral("Šta želite da uradite sa ovim poljem?"));
    EXPECT_EQ(dialogs.calls().first().caption, QStringLiteral("Opcije izmene"));
    EXPECT_EQ(dialogs.calls().first().kind, pel::MessageKind::Confirmation);
}

TEST(ChangeOptions, TheRealBoxCarriesTheNamedButtons)
{
    QStringList buttons;
    QString caption, text;
    whenModal([&](QWidget *w) {
        // A failed ASSERT leaves only this lambda, not the test. It is here so that the lines
        // below never use a null box.
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        // The click comes in a second pass because it ends the dialog; by then all the button
        // texts have been collected. The button is found by its text, including the "&" that marks
        // the shortcut letter.
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("&Očisti"))
                b->click();
    });
    EXPECT_EQ(ChangeOptions(), 1);
    EXPECT_EQ(caption, QStringLiteral("Opcije izmene"));
    EXPECT_EQ(text, QStringLiteral("Šta želite da uradite sa ovim poljem?"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Promeni")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Očisti")));
    EXPECT_EQ(buttons.size(), 3);

    // Escape must give the same result as the cancel answer, 2, and not fall through to one of the
    // two actions.
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(ChangeOptions(), 2);
}

TEST(GetDate, OpensOnTodayForNoDateAndCancelKeepsIt)
{
    QDate date; // no date
    QString title;
    QDate shown;
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        // The selected date is copied out while the dialog is alive, since the calendar can't be
        // counted on once GetDate has returned.
        shown = child<QCalendarWidget>(w, "MonthCalendar")->selectedDate();
        EXPECT_FALSE(child<QTimeEdit>(w, "TimeEdit")->isVisible());
        child<QPushButton>(w, "CancelButton")->click();
    });
    EXPECT_FALSE(GetDate(date));
    EXPECT_EQ(title, QStringLiteral("Izaberite datum"));
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_FALSE(date.isValid());

    // Qt regards this date as valid, so an isValid check alone would open the calendar in 1899.
    // GetDate has to treat it like an empty date and show today.
    QDate old(1899, 12, 31);
    whenModal([&](QWidget *w) {
        shown = child<QCalendarWidget>(w, "MonthCalendar")->selectedDate();
        child<QPushButton>(w, "CancelButton")->click();
    });
    EXPECT_FALSE(GetDate(old));
    EXPECT_EQ(shown, QDate::currentDate()) << "day 1 of the old calendar is no date either";
}

TEST(GetDate, YearButtonsAndConfirmation)
{
    // A leap day shows how year steps clamp: two years forward and one back go through 2025-02-28
    // and 2026-02-28 and end on 2025-02-28, which is also what addYears(1) gives.
    QDate date(2024, 2, 29);
    whenModal([](QWidget *w) {
        child<QPushButton>(w, "NextYearButton")->click();
        child<QPushButton>(w, "NextYearButton")->click();
        child<QPushButton>(w, "PrevYearButton")->click();
        child<QPushButton>(w, "OKButton")->click();
    });
    ASSERT_TRUE(GetDate(date));
    EXPECT_EQ(date, QDate(2024, 2, 29).addYears(1));
}

TEST(GetDateTime, ShowsTheTimeAndReturnsDateWithTime)
{
    // Date and time are both changed in the dialog, so the result proves that the two parts are
    // joined again: the 10th at 14:30:15 becomes the 12th at 08:05:00.
    QDateTime value(QDate(2025, 3, 10), QTime(14, 30, 15));
    whenModal([](QWidget *w) {
        auto *time = child<QTimeEdit>(w, "TimeEdit");
        EXPECT_TRUE(time->isVisible());
        EXPECT_EQ(time->time(), QTime(14, 30, 15));
        time->setTime(QTime(8, 5, 0));
        child<QCalendarWidget>(w, "MonthCalendar")->setSelectedDate(QDate(2025, 3, 12));
        child<QPushButton>(w, "OKButton")->click();
    });
    ASSERT_TRUE(GetDateTime(value));
    EXPECT_EQ(value, QDateTime(QDate(2025, 3, 12), QTime(8, 5, 0)));
}

TEST(GetFloat, KeypadTypesDigitsTheLocaleSeparatorAndSign)
{
    TGetFloatForm form;
    // SetValue shows the number with two decimals and the locale's separator, and leaves the form
    // in a state where the next key replaces the text instead of extending it.
    form.SetValue(12.5, QStringLiteral("Količina"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Unesite vrednost"));
    EXPECT_EQ(form.CaptionEdit->text(), QStringLiteral("Količina"));
    EXPECT_EQ(form.Text(), QStringLiteral("12,50"));
    EXPECT_EQ(form.DecimalButton->text(), QString(pel::formatSettings().decimalSeparator));

    // The steps build on one another: each expected text is the starting point of the next key, so
    // a step can't be moved or removed on its own. A refused key leaves the text as it was, and a
    // separator typed into an empty text gets a leading zero.
    struct Step
    {
        const char *keys;
        const char *expected;
    } steps[] = {
        {"7", "7"},          // the first key replaces the shown number
        {"5", "75"},
        {".", "75,"},        // the decimal key types the locale's separator
        {",", "75,"},        // a second separator is refused
        {"2", "75,2"},
        {"-", "-75,2"},
        {"-", "-75,2"},      // "--" is no number
        {"x", "-75,2"},
        {"C", ""},
        {",", "0,"},
        {"5", "0,5"},
    };
    for (const Step &s : steps) {
        for (const char *k = s.keys; *k; ++k)
            form.PressKey(QLatin1Char(*k));
        EXPECT_EQ(form.Text(), QString::fromUtf8(s.expected)) << "after " << s.keys;
    }
    // Backspace removes just the last character, so "0,5" becomes "0," and the unfinished number
    // is allowed to stand.
    form.Backspace();
    EXPECT_EQ(form.Text(), QStringLiteral("0,"));
}

TEST(GetFloat, TypedKeysAndTheResult)
{
    double value = 12.5;
    whenModal([](QWidget *w) {
        // The first typed key replaces "12,50". The text then runs "3,25", "3,2" after Backspace,
        // and "-3,2" after the minus, which goes to the front although it is typed last.
        QTest::keyClicks(w, QStringLiteral("3,25"));
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Minus);
        child<QPushButton>(w, "OKButton")->click();
    });
    ASSERT_TRUE(GetFloat(value, QStringLiteral("Cena")));
    EXPECT_DOUBLE_EQ(value, -3.2);

    whenModal([](QWidget *w) { child<QPushButton>(w, "CancelButton")->click(); });
    EXPECT_FALSE(GetFloat(value, QStringLiteral("Cena")));
    EXPECT_DOUBLE_EQ(value, -3.2);
}

TEST(GetFloat, AnEmptyTextIsRefusedAndTheDialogStays)
{
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    TGetFloatForm form;
    form.SetValue(1, QString());
    form.PressKey(QLatin1Char('C'));
    // The form is shown without its own modal loop, so the click returns here and the form can be
    // inspected. The error message goes to the scripted provider and doesn't block the test.
    form.show();
    form.OKButton->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first(), QStringLiteral("Pogrešna vrednost."));
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);
    EXPECT_EQ(form.CancelButton->text(), QStringLiteral("Otkazi"));
}

TEST(ChangePassword, DifferentEntriesNeverClose)
{
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    TChangePassForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Promena lozinke"));
    EXPECT_EQ(form.PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.ConfirmEdit->echoMode(), QLineEdit::Password);
    // The mask character comes from the style, so the hint is asked for each edit in turn;
    // checking echoMode alone would not show which character is drawn.
    for (QLineEdit *edit : {form.PasswordEdit, form.ConfirmEdit})
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
    form.show();
    form.PasswordEdit->setText(QStringLiteral("tajna1"));
    form.ConfirmEdit->setText(QStringLiteral("tajna2"));
    form.OKButton->click();
    EXPECT_TRUE(form.isVisible());
    // Rejected is also the initial result of a QDialog, so together with the visible form this
    // shows that OK did not accept the differing entries. The confirmation is emptied for another
    // try.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.ConfirmEdit->text().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Pogrešna potvrda lozinke.")});

    QString password = QStringLiteral("stara");
    whenModal([](QWidget *w) {
        child<QLineEdit>(w, "PasswordEdit")->setText(QStringLiteral("nova"));
        child<QLineEdit>(w, "ConfirmEdit")->setText(QStringLiteral("nova"));
        child<QPushButton>(w, "OKButton")->click();
    });
    ASSERT_TRUE(ChangePassword(password));
    EXPECT_EQ(password, QStringLiteral("nova"));
    // The second run starts from "nova", the value the first run stored, and cancelling must leave
    // it in place.
    whenModal([](QWidget *w) { child<QPushButton>(w, "CancelButton")->click(); });
    EXPECT_FALSE(ChangePassword(password));
    EXPECT_EQ(password, QStringLiteral("nova"));
}

TEST(GetCodeOrBarcode, ButtonsAndClosing)
{
    QString question;
    whenModal([&](QWidget *w) {
        question = child<QLabel>(w, "QuestionLabel")->text();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kod ili barkod"));
        EXPECT_EQ(child<QPushButton>(w, "BarcodeButton")->text(), QStringLiteral("&Barkod"));
        child<QPushButton>(w, "BarcodeButton")->click();
    });
    EXPECT_EQ(GetCodeOrBarcode(), cbBarcode);
    EXPECT_EQ(question, QStringLiteral("Šta koristite za prepoznavanje proizvoda?"));
    whenModal([](QWidget *w) { child<QPushButton>(w, "CodeButton")->click(); });
    EXPECT_EQ(GetCodeOrBarcode(), cbCode);
    // Closing the dialog without a choice gives cbCode, the same as the code button, so a caller
    // can't tell the two apart.
    whenModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(GetCodeOrBarcode(), cbCode);
}

TEST(BrowseDialog, GoesThroughTheDialogSeam)
{
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    // One answer is queued and the first call uses it up. The second call, the overload that
    // returns success and takes the folder by reference, finds none, reports a cancel and keeps
    // "/home".
    dialogs.answerFile(QStringLiteral("/tmp/izvodi"));
    EXPECT_EQ(BrowseDialog(QStringLiteral("Izaberite folder")), QStringLiteral("/tmp/izvodi"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Izaberite folder"));
    QString folder = QStringLiteral("/home");
    EXPECT_FALSE(BrowseDialog(QStringLiteral("Izaberite folder"), folder)) << "nothing queued: cancelled";
    EXPECT_EQ(folder, QStringLiteral("/home"));
}

} // namespace
