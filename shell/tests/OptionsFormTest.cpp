// The options dialog over a real database: the order of its calls into the modules' option
// tabs, the company data and report header in the settings table, the protected FTP password.
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "CompanyData.h"
#include "Console.h"
#include "ConsoleSettings.h"
#include "FakeModules.h"
#include "OptionsForm.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "platform/IniFile.h"
#include "platform/ProtectedText.h"

using namespace shelltest;

namespace {

// Runs the options dialog against a console holding two option modules and a security module that
// lends it the test database. Each test opens a dialog, changes fields, presses a button, and then
// looks at three places: the shared call log, the ini table and the settings file. SetUp empties
// the table and the log, so counts and call lists start from nothing. Reading back is done with a
// second dialog, which can know only what was stored.
class OptionsFormTest : public torvane::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        // Rows left by an earlier test would break the checks that expect an empty table.
        db().exec(QStringLiteral("DELETE FROM ini"));
        connection = std::make_unique<pel::Connection>(db().connection());
        console = pel::IntfPtr<shell::TConsole>(new shell::TConsole);
        security = new FakeSecurity(connection.get());
        first = new FakeOptionModule(QStringLiteral("Prvi"));
        second = new FakeOptionModule(QStringLiteral("Drugi"));
        // The security module is registered between the two option modules. The expected lists
        // still begin with its Login, so the dialog logs in before it walks through the tabs.
        console->AddFactory(pel::IntfPtr<ISnapinFactory>(new FakeFactory(static_cast<ISnapin *>(first))), true);
        // The object has already been created at this point. When it is not registered, a counted
        // pointer takes it, so that it is still released with the fixture.
        if (withSecurity)
            console->AddFactory(pel::IntfPtr<ISnapinFactory>(new FakeFactory(static_cast<ISnapin *>(security))), false);
        else
            delete_security_later = pel::IntfPtr<ISecurity>(security);
        console->AddFactory(pel::IntfPtr<ISnapinFactory>(new FakeFactory(static_cast<ISnapin *>(second))), true);
        console->CreateSnapins();
        // Drops anything logged while the modules were created, so each test sees just the
        // dialog's calls.
        log().clear();
    }
    // Modules and console go first, while the connection that the security module points to still
    // exists; the members are destroyed after this.
    void TearDown() override
    {
        console->ReleaseSnapins();
        console.reset();
    }
    // Both names are placed in the SQL text as they are, so pass plain names without quotes.
    QString iniValue(const QString &section, const QString &ident)
    {
        return db().scalar(QStringLiteral("SELECT value FROM ini WHERE section = '%1' AND ident = '%2'").arg(section, ident))
            .toString();
    }

    // Read once in SetUp, so a derived fixture has to change it before calling the base SetUp.
    bool withSecurity = true;
    ShellEnvironment env;
    std::unique_ptr<pel::Connection> connection;
    pel::IntfPtr<shell::TConsole> console;
    // Plain pointers for steering the modules; the references held by the factories decide how
    // long they live.
    FakeSecurity *security = nullptr;
    FakeOptionModule *first = nullptr;
    FakeOptionModule *second = nullptr;
    pel::IntfPtr<ISecurity> delete_security_later;
};

// The expected lists are compared whole, so an extra, missing or swapped call fails as well.
TEST_F(OptionsFormTest, OrderOfCallsOnOpeningAndOk)
{
    {
        shell::TOptionsForm form(console.get());
        // Login comes first, while the dialog is being constructed. Then each module is asked for
        // its caption and its frame before the next module is touched.
        EXPECT_EQ(log(), QStringList({"Sigurnost:Login", "Prvi:GetTabCaption", "Prvi:CreateFrame", "Drugi:GetTabCaption",
                                      "Drugi:CreateFrame"}));
        // Three pages of the dialog's own come first, then one for each option module in registry
        // order: 3 + 2 = 5.
        ASSERT_EQ(form.PageControl->count(), 5);
        EXPECT_EQ(form.PageControl->tabText(0), QStringLiteral("Opšte"));
        EXPECT_EQ(form.PageControl->tabText(1), QStringLiteral("Zaglavlje"));
        EXPECT_EQ(form.PageControl->tabText(2), QStringLiteral("FTP"));
        EXPECT_EQ(form.PageControl->tabText(3), QStringLiteral("Prvi"));
        EXPECT_EQ(form.PageControl->tabText(4), QStringLiteral("Drugi"));
        EXPECT_EQ(first->frame()->parentWidget(), form.PageControl->widget(3));
        log().clear();
        form.OKButton->click();
        // Every tab is checked before any is updated, so a refusal by the last one cannot leave
        // earlier tabs already saved. The second Login falls between the two rounds, and the
        // frames are handed back at the end.
        EXPECT_EQ(log(), QStringList({"Prvi:CheckValues", "Drugi:CheckValues", "Sigurnost:Login", "Prvi:Update",
                                      "Drugi:Update", "Prvi:DestroyFrame", "Drugi:DestroyFrame"}));
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // The dialog's end calls nothing more: the frames were handed back once.
    EXPECT_EQ(log().count(QStringLiteral("Prvi:DestroyFrame")), 1);
}

// Drugi refuses after Prvi has already agreed, which shows that agreement by one tab leads to no
// Update until all have agreed.
TEST_F(OptionsFormTest, RefusingTabKeepsTheDialogOpenOnItsPageAndStoresNothing)
{
    shell::TOptionsForm form(console.get());
    form.show();
    second->refuse = true;
    form.CompanyEdits.value("Name")->setText(QStringLiteral("Preduzeće d.o.o."));
    form.HostEdit->setText(QStringLiteral("ftp.example.rs"));
    log().clear();
    form.OKButton->click();
    EXPECT_EQ(log(), QStringList({"Prvi:CheckValues", "Drugi:CheckValues"}));
    EXPECT_TRUE(form.isVisible());
    // Pages 0 to 2 are the dialog's own, Prvi is 3 and the refusing Drugi is 4.
    EXPECT_EQ(form.PageControl->currentIndex(), 4);
    EXPECT_EQ(form.CompanyEdits.value("Name")->text(), QStringLiteral("Preduzeće d.o.o."));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ini").toInt(), 0);
    // The settings file is a second store beside the database, and a refusal must leave both
    // alone.
    EXPECT_FALSE(pel::IniFile(env.iniPath()).valueExists("FTP", "Host"));

    // The same dialog is used again: after a refusal the user can correct the tab and press OK
    // without typing the rest once more.
    second->refuse = false;
    log().clear();
    form.OKButton->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(iniValue("CompanyInfo", "Name"), QStringLiteral("Preduzeće d.o.o."));
}

// Cancelling still has to hand the frames back, since the modules created them; the check and
// update rounds are skipped.
TEST_F(OptionsFormTest, CancelCallsNeitherCheckNorUpdate)
{
    shell::TOptionsForm form(console.get());
    form.show();
    log().clear();
    form.CancelButton->click();
    EXPECT_EQ(log(), QStringList({"Prvi:DestroyFrame", "Drugi:DestroyFrame"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ini").toInt(), 0);
}

TEST_F(OptionsFormTest, CompanyDataAndHeaderAreStoredAndReadBack)
{
    {
        shell::TOptionsForm form(console.get());
        // Nothing stored yet: the built-in description's header text is shown.
        EXPECT_TRUE(form.HeaderMemo->toPlainText().startsWith(QStringLiteral("{Delatnost} {Ime}")));
        EXPECT_TRUE(form.VariablesLabel->text().startsWith(
            QStringLiteral("Koristite sledeće promenljive za opis zaglavlja:\r\n{Ime}, {Delatnost}, {PostanskiBroj}")));
        EXPECT_TRUE(form.VariablesLabel->text().endsWith(QStringLiteral("{MaticniBroj}, {Community}")));
        const QStringList &keys = shell::CompanyKeys();
        // Guards the loop: each key is expected to have an edit field of its own.
        ASSERT_EQ(keys.size(), 18);
        // Each value contains its own key, so two swapped fields would be noticed. The quotes,
        // backslash and "ž" test SQL quoting and text encoding on the way to the table and back.
        for (const QString &key : keys)
            form.CompanyEdits.value(key)->setText(key + QStringLiteral(" 'x' \\ ž"));
        form.GetWindowCB->setChecked(true);
        form.HeaderMemo->setPlainText(QStringLiteral("{Ime}\n{Adresa}, {Grad}"));
        form.OKButton->click();
    }
    EXPECT_EQ(iniValue("CompanyInfo", "UniqueNumber"), QStringLiteral("UniqueNumber 'x' \\ ž"));
    // The check box is stored as the word "True", not as a number.
    EXPECT_EQ(iniValue("Appearance", "GetWindow"), QStringLiteral("True"));
    const QString description = iniValue("Report", "ReportDescription");
    EXPECT_TRUE(description.contains(QStringLiteral("HeaderPartnerMemo")));
    EXPECT_EQ(shell::ReadHeaderMemo(description), QStringLiteral("{Ime}\n{Adresa}, {Grad}"));
    // The header text appears twice in the stored description, so an edit has to reach both
    // places.
    EXPECT_EQ(description.count(QStringLiteral("{Adresa}, {Grad}")), 2);
    {
        // A new dialog starts from the database, so these values cannot be left over from the
        // first one.
        shell::TOptionsForm form(console.get());
        EXPECT_EQ(form.CompanyEdits.value("Bransh")->text(), QStringLiteral("Bransh 'x' \\ ž"));
        EXPECT_TRUE(form.GetWindowCB->isChecked());
        EXPECT_EQ(form.HeaderMemo->toPlainText(), QStringLiteral("{Ime}\n{Adresa}, {Grad}"));
        form.CancelButton->click();
    }
}

// The sample does contain a component called HeaderMemo, on the page "Faktura.MainPage", with the
// text "ostaje". It is not taken for the report header, so that name alone is not enough to be
// read or overwritten.
TEST_F(OptionsFormTest, DescriptionWithoutHeaderComponentsIsStoredBackUnchanged)
{
    const QString description = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<rd:reportproject xmlns:rd=\"urn:x\" "
        "reportprojectname=\"reportPellora.rav\"><rd:page pagename=\"Faktura.MainPage\"><rd:component "
        "componentname=\"HeaderMemo\" componenttype=\"TRaveMemo\"><rd:data><![CDATA[ostaje]]></rd:data></rd:component>"
        "</rd:page></rd:reportproject>");
    // The description is put into the table before the dialog is built, because the dialog reads
    // it while opening.
    ASSERT_GT(db().insert(QStringLiteral("ini"), {{QStringLiteral("section"), QStringLiteral("Report")},
                                                  {QStringLiteral("ident"), QStringLiteral("ReportDescription")},
                                                  {QStringLiteral("value"), description}}),
              -1);
    shell::TOptionsForm form(console.get());
    EXPECT_EQ(form.HeaderMemo->toPlainText(), QString());
    form.HeaderMemo->setPlainText(QStringLiteral("novo"));
    form.OKButton->click();
    // The typed "novo" has no place to go and is dropped, while the existing component keeps its
    // text.
    const QString stored = iniValue("Report", "ReportDescription");
    EXPECT_EQ(shell::ReadHeaderMemo(stored), QString());
    EXPECT_TRUE(stored.contains(QStringLiteral("ostaje")));
    EXPECT_FALSE(stored.contains(QStringLiteral("novo")));
}

// A control character pasted into the header, or one an older version stored, never leaves the
// header unreadable: the dialog stores a repaired header and reads it back.
TEST_F(OptionsFormTest, PastedControlCharacterStillStoresAReadableHeader)
{
    {
        shell::TOptionsForm form(console.get());
        // Two hazards in one text: a control character, which XML 1.0 does not allow, and "]]>",
        // which would end a CDATA section early. The first must be removed and the second must
        // come back intact.
        form.HeaderMemo->setPlainText(QStringLiteral("{Ime}\x01 kraj ]]> x"));
        form.OKButton->click();
    }
    // The flag tells an unreadable description from a header that is merely empty, which the
    // returned text alone could not show.
    bool ok = false;
    EXPECT_EQ(shell::ReadHeaderMemo(iniValue("Report", "ReportDescription"), &ok), QStringLiteral("{Ime} kraj ]]> x"));
    EXPECT_TRUE(ok);

    // The damage is written straight to the table, since the dialog itself would clean the text.
    ASSERT_TRUE(db().exec("UPDATE ini SET value = REPLACE(value, 'kraj', 'kraj\x02') WHERE section = 'Report'"));
    shell::ReadHeaderMemo(iniValue("Report", "ReportDescription"), &ok);
    // Makes sure the description really is unreadable now; otherwise the steps below would show an
    // ordinary save and no repair.
    ASSERT_FALSE(ok) << "the stored header should be damaged for this case";
    {
        shell::TOptionsForm form(console.get());
        form.HeaderMemo->setPlainText(QStringLiteral("{Ime} popravljeno"));
        form.OKButton->click();
        // The repair happens without a message box.
        EXPECT_TRUE(env.dialogs.messages().isEmpty()) << env.dialogs.messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(shell::ReadHeaderMemo(iniValue("Report", "ReportDescription"), &ok), QStringLiteral("{Ime} popravljeno"));
    EXPECT_TRUE(ok);
}

// Looks at the password from both sides: the raw settings file must not contain it, and the dialog
// must still show it again.
TEST_F(OptionsFormTest, FtpPasswordIsNeverInClearAndReadsBack)
{
    {
        shell::TOptionsForm form(console.get());
        form.HostEdit->setText(QStringLiteral("ftp.firma.rs"));
        form.UsernameEdit->setText(QStringLiteral("korisnik"));
        form.PasswordEdit->setText(QStringLiteral("Tajna-Lozinka-123"));
        form.PassiveCB->setChecked(true);
        EXPECT_EQ(form.PasswordEdit->echoMode(), QLineEdit::Password);
        form.OKButton->click();
    }
    // The whole file is searched as text, so the password would be found under any key.
    const QString text = env.readIni();
    EXPECT_FALSE(text.contains(QStringLiteral("Tajna-Lozinka-123")));
    pel::IniFile ini(env.iniPath());
    const QString stored = ini.readString("FTP", "Password");
    EXPECT_TRUE(pel::isProtectedText(stored));
    EXPECT_EQ(pel::unprotectText(stored), QStringLiteral("Tajna-Lozinka-123"));
    EXPECT_TRUE(ini.readBool("FTP", "Passive"));
    // Masks out the read and write bits of group and others and expects none of them to be set on
    // the key file. The owner's bits do not take part in the comparison.
    EXPECT_EQ(QFile(pel::protectionKeyPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                                | QFile::WriteOther),
              QFile::Permissions());
    shell::TOptionsForm again(console.get());
    EXPECT_EQ(again.PasswordEdit->text(), QStringLiteral("Tajna-Lozinka-123"));
    again.CancelButton->click();
}

TEST_F(OptionsFormTest, CancelledLoginNeverStoresEmptyCompanyData)
{
    db().exec("INSERT INTO ini (section, ident, value) VALUES ('CompanyInfo', 'Name', 'Stara firma')");
    // Has to be set before the dialog exists, because the constructor already logs in.
    security->loginAnswer = false;
    shell::TOptionsForm form(console.get());
    form.show();
    // The stored name was never read, so the field is empty. Saving that empty text would wipe out
    // "Stara firma".
    EXPECT_EQ(form.CompanyEdits.value("Name")->text(), QString());
    // Untouched fields: the workstation's settings are stored, the database is left alone.
    form.HostEdit->setText(QStringLiteral("ftp.firma.rs"));
    form.OKButton->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(iniValue("CompanyInfo", "Name"), QStringLiteral("Stara firma"));
    EXPECT_EQ(pel::IniFile(env.iniPath()).readString("FTP", "Host"), QStringLiteral("ftp.firma.rs"));

    // Typed over unread fields: refused, the dialog stays open with the text.
    shell::TOptionsForm again(console.get());
    // The login is still refused for this second dialog, so its company fields are unread too.
    again.show();
    // Sent as key events, which mark a QLineEdit as modified the way real typing does; setText
    // would clear that mark.
    QTest::keyClicks(again.CompanyEdits.value("City"), QStringLiteral("Novi Sad"));
    again.OKButton->click();
    EXPECT_TRUE(again.isVisible());
    EXPECT_TRUE(env.dialogs.calls().last().text.startsWith(QStringLiteral("Podaci o preduzeću nisu učitani iz baze")));
    // The refused save must leave the stored row as it was.
    EXPECT_EQ(iniValue("CompanyInfo", "Name"), QStringLiteral("Stara firma"));
    again.CancelButton->click();
}

// Covers two actions that take effect at once, outside the OK and Cancel of the dialog.
TEST_F(OptionsFormTest, LogoIsCopiedAtOnceAndColumnOrderReset)
{
    QTemporaryDir program;
    // Points the program folder at an empty temporary one, so there is no logo at first and the
    // copy lands where it can be checked.
    shell::setProgramFolder(program.path());
    shell::TOptionsForm form(console.get());
    EXPECT_TRUE(form.LogoImage->pixmap().isNull());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString source = program.filePath("novi.bmp");
    ASSERT_TRUE(image.save(source, "BMP"));
    // The chosen file ends up as report/header.bmp under the program folder, whatever its own name
    // was, and the preview is refreshed too.
    form.LoadLogo(source);
    EXPECT_TRUE(QFile::exists(program.filePath("report/header.bmp")));
    EXPECT_FALSE(form.LogoImage->pixmap().isNull());
    form.CancelButton->click();
    // The logo stays after "Otkaži".
    EXPECT_TRUE(QFile::exists(program.filePath("report/header.bmp")));

    // A source file that does not exist gives an error box.
    form.LoadLogo(program.filePath("nema.bmp"));
    ASSERT_FALSE(env.dialogs.calls().isEmpty());
    EXPECT_EQ(env.dialogs.calls().last().text, QStringLiteral("Greška pro kopiranju datoteke logo znaka."));

    // Two sections with different values, 0 and 5, must both end at 1, while the unrelated key
    // "Other" keeps its value and the order of the lines stays.
    env.writeIni({"[DocumentViewerForm]", "ColWidthsLoads=0", "Other=1", "[PartnerViewerForm]", "ColWidthsLoads=5"});
    ASSERT_TRUE(shell::TOptionsForm::ResetColumnOrder(env.iniPath()));
    EXPECT_EQ(env.readIni(), QStringLiteral("[DocumentViewerForm]\r\nColWidthsLoads=1\r\nOther=1\r\n[PartnerViewerForm]\r\n"
                                            "ColWidthsLoads=1\r\n"));
    // The program folder is shared by the whole process, so later tests need it pointed back at
    // the binaries.
    shell::setProgramFolder(binFolder());
}

// The same console without a registered security module, which leaves the dialog no way to reach
// the database.
class OptionsFormWithoutSecurityTest : public OptionsFormTest
{
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which decides there whether to register the module.
        withSecurity = false;
        OptionsFormTest::SetUp();
    }
};

// The problem is reported twice, once on opening and once on OK. The tabs are still checked, but
// neither Login nor Update follows, and the frames are handed back.
TEST_F(OptionsFormWithoutSecurityTest, MissingSecurityModuleIsNamedAndNothingStored)
{
    shell::TOptionsForm form(console.get());
    ASSERT_EQ(env.dialogs.calls().size(), 1);
    EXPECT_EQ(env.dialogs.calls()[0].text, QStringLiteral("Modul \"Sigurnost\" nije pronađen."));
    form.HostEdit->setText(QStringLiteral("ftp.firma.rs"));
    log().clear();
    form.OKButton->click();
    EXPECT_EQ(env.dialogs.calls().size(), 2);
    EXPECT_EQ(log(), QStringList({"Prvi:CheckValues", "Drugi:CheckValues", "Prvi:DestroyFrame", "Drugi:DestroyFrame"}));
    // The workstation's settings are held back as well, unlike after a refused login, where they
    // are stored.
    EXPECT_FALSE(pel::IniFile(env.iniPath()).valueExists("FTP", "Host"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ini").toInt(), 0);
}

} // namespace
