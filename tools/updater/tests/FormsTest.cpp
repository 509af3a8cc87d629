// The updater's window and the FTP options dialog.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "FtpForm.h"
#include "MainForm.h"
#include "UpdateRun.h"
#include "UpdaterTexts.h"
#include "platform/Dialogs.h"

// The arguments include the program name first, so the upload button needs exactly two entries,
// the second a lower-case "a".
TEST(UpdaterForms, UploadIsOfferedOnlyForTheSingleArgumentA)
{
    struct Case
    {
        QStringList args;
        bool offered;
    };
    const Case cases[] = {
        {{QStringLiteral("torvaneupd")}, false},
        {{QStringLiteral("torvaneupd"), QStringLiteral("a")}, true},
        {{QStringLiteral("torvaneupd"), QStringLiteral("A")}, false},
        {{QStringLiteral("torvaneupd"), QStringLiteral("a"), QStringLiteral("a")}, false},
        {{QStringLiteral("torvaneupd"), QStringLiteral("x")}, false},
    };
    // An empty folder serves as the installation, so the window must open without any settings
    // file.
    QTemporaryDir dir;
    for (const Case &c : cases) {
        TMainForm form(TMainForm::OffersPublishing(c.args), dir.path());
        // isVisible() is true only when the window itself is shown, so without this call the one
        // offered case would fail.
        form.show();
        EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("UploadButton"))->isVisible(), c.offered)
            << c.args.join(QLatin1Char(' ')).toStdString();
    }
    // This form is never shown: its title, note and default button must be set by construction
    // alone.
    TMainForm form(false, dir.path());
    EXPECT_EQ(form.windowTitle(), upd::MAIN_CAPTION);
    EXPECT_EQ(form.NoteLabel->text(), upd::NOTE_TEXT);
    EXPECT_TRUE(form.UpdateButton->isDefault());
}

// A refused run must show one message and put the window back as it was: both buttons enabled, no
// progress bar and an empty status line, so that the user can close the console and click again.
TEST(UpdaterForms, RunRefusedByAnOpenConsoleLeavesTheWindowReady)
{
    pel::ScriptedDialogs dialogs;
    // The scope holds a pointer to the dialogs, so they are declared first and outlive it.
    pel::DialogProviderScope scope(&dialogs);
    QTemporaryDir dir;
    TMainForm form(false, dir.path());
    // Replacing the check makes the refusal independent of which programs run on the test machine.
    form.Updater().ConsoleRunning = [] { return true; };
    form.show();
    form.UpdateButton->click();
    EXPECT_EQ(dialogs.messages(), QStringList{upd::ERR_CONSOLE_OPEN});
    EXPECT_TRUE(form.UpdateButton->isEnabled());
    EXPECT_TRUE(form.CloseButton->isEnabled());
    EXPECT_FALSE(form.ProgressBar->isVisible());
    EXPECT_TRUE(form.StatusLabel->text().isEmpty());
}

// Runs the dialog twice, first confirmed and then cancelled, to show that edits reach the caller's
// settings only with OK.
TEST(UpdaterForms, FtpOptionsShowThePasswordAsStarsAndGiveTheEditedValues)
{
    TPublishSettings settings;
    settings.Host = QStringLiteral("ftp.example");
    settings.Pass = QStringLiteral("tajna");
    settings.SigningKey = QStringLiteral("/keys/publisher.key");
    // Execute blocks until the dialog closes, so the handler is queued beforehand and runs inside
    // the dialog's own event loop. It must click a button, or Execute would never return.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TFtpForm *>(w);
            if (!form || !form->isVisible())
                continue;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("FTP Opcije"));
            EXPECT_EQ(form->PasswordEdit->echoMode(), QLineEdit::Password);
            EXPECT_EQ(form->PasswordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                             form->PasswordEdit),
                      '*');
            EXPECT_EQ(form->PasswordEdit->text(), QStringLiteral("tajna"));
            // Neither the port nor the passive mode was set above, so these are the defaults of
            // TPublishSettings.
            EXPECT_EQ(form->PortSE->value(), 21);
            EXPECT_TRUE(form->PassiveCB->isChecked());
            form->DirectoryEdit->setText(QStringLiteral("/pub/torvane"));
            form->PortSE->setValue(2121);
            form->PassiveCB->setChecked(false);
            form->OKButton->click();
        }
    });
    ASSERT_TRUE(TFtpForm::Execute(settings));
    EXPECT_EQ(settings.Dir, QStringLiteral("/pub/torvane"));
    EXPECT_EQ(settings.Port, 2121);
    EXPECT_FALSE(settings.Passive);
    // Values the handler left alone must come back unchanged.
    EXPECT_EQ(settings.Host, QStringLiteral("ftp.example"));
    EXPECT_EQ(settings.SigningKey, QStringLiteral("/keys/publisher.key"));

    // A copy taken before the second run, since Execute gets the settings object itself and could
    // change it.
    const TPublishSettings before = settings;
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFtpForm *>(w); form && form->isVisible()) {
                form->HostEdit->setText(QStringLiteral("changed"));
                form->CancelButton->click();
            }
    });
    // The host was edited to "changed" before Cancel, so the old value proves that the edit was
    // dropped.
    EXPECT_FALSE(TFtpForm::Execute(settings));
    EXPECT_EQ(settings.Host, before.Host);
}
