// The package as the console uses it: the factory entry, the snap-in and its service, the list
// view with its commands, the search panel, the user card and the picker.
#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ModalDialogs.h"
#include "SecurityFixture.h"

#include "GetUserUnit.h"
#include "SecurityDetailUnit.h"
#include "SecurityNavigatorUnit.h"
#include "SecurityOptionsUnit.h"
#include "SecurityRegistration.h"
#include "SecurityResourceStrings.h"
#include "SecuritySnapinUnit.h"
#include "SecurityViewerUnit.h"
#include "core/CommonResourceStringUnit.h"
#include "forms/ValueListEditor.h"
#include "platform/DataSetModel.h"
#include "plugin/PackageEntries.h"

// Drives the snap-in through a fake console against a real test server, from the factory call to
// the login, list, search panel, user card and picker. One data module stands behind the forms: a
// search fills its user query, and the card then opens on that query's current row. Dialogs are
// scripted beforehand, since a modal one blocks the call that opens it. Rights saved in a card are
// checked from outside, by connecting as that user or reading the server's grant table. The
// fixture takes interfaces and forms down before the data module they use.
extern "C" void GetSnapinFactory(ISnapinFactory **Factory);

using namespace security;

class SnapinTest : public SecurityTest
{
protected:
    // The base part comes first because the factory is built on the data module it creates. The
    // snap-in is also put into the console's module list, which is where the console looks up
    // ISecurity.
    void SetUp() override
    {
        SecurityTest::SetUp();
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        factory = pel::IntfPtr<ISnapinFactory>(new TSecuritySnapinFactory(dm.get()));
        snapinObject = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        ASSERT_TRUE(snapinObject);
        console->modules.append(snapinObject);
        // Added only when missing, so a row left by an earlier test is not doubled. Without it
        // root could not log in, because the login looks for the user here.
        if (!db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = 'root'")).isValid()) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname) VALUES ('root', 'localhost', 'R', 'R')")));
        }
        // Each prompt takes the next queued password, and an empty queue acts as a cancelled
        // dialog. Tests must therefore fill the queue before the click that asks.
        dm->NewPasswordPrompt = [this](QString &p) {
            if (passwords.isEmpty())
                return false;
            p = passwords.takeFirst();
            return true;
        };
    }
    void TearDown() override
    {
        // Cards closed in a dialog's own loop are deleted later: before their data module goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The console's list holds a reference to the snap-in, and the snap-in was handed the
        // console. Emptying the list and dropping the fixture's own pointer comes before the
        // factory is told to destroy its instance.
        console->modules.clear();
        snapinObject.reset();
        factory->DestroyInstance();
        factory.reset();
        console.reset();
        // Last, because this destroys the data module, which the factory and the forms were built
        // on.
        SecurityTest::TearDown();
    }

    pel::IntfPtr<ISecurity> security() { return pel::query<ISecurity>(snapinObject); }
    // IViewer is asked for before the panel is searched. findChild gives null when the panel holds
    // no such form, so a test that depends on it should check.
    TSecurityViewerForm *viewerForm()
    {
        auto viewer = pel::query<IViewer>(snapinObject);
        return console->rightPanel->findChild<TSecurityViewerForm *>();
    }
    TSecurityNavigatorForm *navigatorForm() { return console->navigatorPanel->findChild<TSecurityNavigatorForm *>(); }
    // A failed ASSERT in this helper leaves only the helper; the calling test carries on without a
    // connection and fails at its own checks.
    void loginAsRoot()
    {
        scriptLogins({{QStringLiteral("root"), QString()}});
        ASSERT_TRUE(security()->Login());
    }
    // The panel keeps its values between searches, so they are all cleared first; otherwise an
    // earlier filter would narrow this one. An empty caption therefore searches without any
    // filter.
    void search(const QString &caption, const QString &value)
    {
        TSecurityNavigatorForm *nav = navigatorForm();
        for (const QString &key : nav->SearchVLE->keys())
            nav->SearchVLE->setValue(key, QString());
        if (!caption.isEmpty())
            nav->SearchVLE->setValue(caption, value);
        nav->FindButton->click();
    }

    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<ISnapinFactory> factory;
    pel::IntfPtr<IInterface> snapinObject;
    QStringList passwords;
};

TEST_F(SnapinTest, SnapinAnswersItsInterfacesAndTheConsoleFindsISecurity)
{
    auto snapin = pel::query<ISnapin>(snapinObject);
    ASSERT_TRUE(snapin);
    EXPECT_EQ(snapin->GetName(), QStringLiteral("Sigurnost"));
    EXPECT_EQ(snapin->GetDescription(), QStringLiteral("Upravljanje korisnicima i privilegijama"));
    EXPECT_EQ(snapin->GetSnapinType(), 1009);
    EXPECT_FALSE(snapin->GetImage().isNull());
    EXPECT_EQ(snapin->GetDataSet(), dm->UserZQ);
    auto viewer = pel::query<IViewer>(snapinObject);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->GetSnapinType(), 1009);
    EXPECT_TRUE(pel::query<INavigable>(snapinObject));
    EXPECT_TRUE(pel::query<IOptionTab>(snapinObject));
    pel::IntfPtr<ISecurity> found;
    // Works because SetUp listed the snap-in among the console's modules. The connection returned
    // is the data module's own, not a copy, and it can be asked for before any login.
    ASSERT_TRUE(console->FindModule(found));
    EXPECT_EQ(found->GetConnection(), dm->SecurityZC());
    EXPECT_FALSE(found->GetConnected());
    EXPECT_EQ(found->GetDatabase(), db().name());
    // The same factory hands out the same snap-in.
    EXPECT_EQ(factory->CreateInstance(pel::IntfPtr<IConsole>(console.get())).get(), snapinObject.get());
}

TEST_F(SnapinTest, LoginShowsInCaptionAndStatusBar)
{
    auto viewer = pel::query<IViewer>(snapinObject);
    scriptLogins({{QStringLiteral("root"), QString()}});
    // Loading the viewer triggers the login by itself, so the answers must be scripted before this
    // call.
    viewer->Load(pel::query<ISnapin>(snapinObject)); // not connected: logs in
    EXPECT_TRUE(security()->GetConnected());
    EXPECT_EQ(console->caption, db().name() + QStringLiteral("@localhost"));
    EXPECT_EQ(security()->GetUsername(), QStringLiteral("root"));

    QLabel *connection = console->statusBar->panel(1);
    // Gives the label a known size, so that pixel (8, 9) lies inside the grabbed picture.
    connection->resize(24, 20);
    const QImage on = connection->grab().toImage();
    // Compares the channels instead of an exact colour: the mark is more green than red when
    // connected and the reverse after logout, whatever the shade.
    EXPECT_GT(qGreen(on.pixel(8, 9)), qRed(on.pixel(8, 9)));
    security()->Logout();
    EXPECT_EQ(console->caption, QString());
    const QImage off = connection->grab().toImage();
    EXPECT_GT(qRed(off.pixel(8, 9)), qGreen(off.pixel(8, 9)));

    viewer->Show();
    // Show announces this form's grid to the console as the active one and Hide withdraws it, so
    // the console is not left pointing at a hidden grid.
    EXPECT_EQ(console->activeGrid, viewerForm()->DBG);
    viewer->Hide();
    EXPECT_EQ(console->activeGrid, nullptr);
}

TEST_F(SnapinTest, OptionPageChangesTheHostForTheNextConnect)
{
    loginAsRoot();
    auto tab = pel::query<IOptionTab>(snapinObject);
    EXPECT_EQ(tab->GetTabCaption(), QStringLiteral("Sigurnost"));
    QWidget *frame = tab->CreateFrame();
    auto *edit = frame->findChild<QLineEdit *>(QStringLiteral("HostnameE"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("localhost"));
    edit->setText(QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(tab->CheckValues());
    // Update takes the typed host out of the frame, so it has to run before DestroyFrame.
    // Afterwards neither frame nor edit may be used.
    tab->Update();
    tab->DestroyFrame();
    // The data module takes the new host at once, while the open connection stays as it is; the
    // value also reaches the settings file for later runs.
    EXPECT_EQ(dm->Host(), QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(dm->Connected()); // no reconnect now
    pel::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString(QStringLiteral("Security"), QStringLiteral("HostName")), QStringLiteral("10.0.0.7"));
}

// The options dialog's OK writes the settings file. A file that cannot be written is reported
// and the dialog stays open with the typed host; nothing is thrown through the button.
TEST_F(SnapinTest, OptionsOkReportsAnUnwritableSettingsFile)
{
    // The settings path becomes a folder: no write can replace it.
    ASSERT_TRUE(QFile::remove(iniPath()));
    // The data module read its settings in SetUp, so swapping the file for a folder now disturbs
    // only the write.
    ASSERT_TRUE(QDir().mkdir(iniPath()));
    auto *form = new security::TOptionsForm(*dm);
    form->show();
    form->Frame->HostnameE->setText(QStringLiteral("10.0.0.9"));
    // The click runs the handler before it returns, so an exception from the save would surface at
    // this line.
    EXPECT_NO_THROW(form->OKButton->click());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error);
    EXPECT_TRUE(dialogs.last().text.contains(iniPath())) << dialogs.last().text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Frame->HostnameE->text(), QStringLiteral("10.0.0.9"));
    // The failed save left the form open, so the test frees it itself.
    delete form;
}

// A host pasted with line breaks is stored on one line: it adds no section to the file.
TEST_F(SnapinTest, OptionsStorePastedHostOnOneLine)
{
    auto *form = new security::TOptionsForm(*dm);
    form->show();
    form->Frame->HostnameE->setText(QStringLiteral("10.0.0.9\r\n[Snapin]\r\nEvil=evil.so\r\n"));
    form->OKButton->click();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    pel::IniFile ini(iniPath());
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Snapin")));
    EXPECT_EQ(ini.readString(QStringLiteral("Security"), QStringLiteral("HostName")), QStringLiteral("10.0.0.9 [Snapin] Evil=evil.so"));
    // The neighbouring key must survive the write: saving the host changes one value and keeps the
    // rest of the section.
    EXPECT_EQ(ini.readString(QStringLiteral("Security"), QStringLiteral("Database")), db().name());
}

TEST_F(SnapinTest, ListViewCommands)
{
    TSecurityViewerForm *form = viewerForm();
    ASSERT_NE(form, nullptr);
    struct Expected
    {
        QAction *action;
        const char *caption;
        QKeySequence shortcut;
    };
    // Captions are compared as UTF-8 because some hold letters outside ASCII. Shortcuts are
    // compared as key sequences, so the check does not depend on how they are displayed.
    const Expected expected[] = {
        {form->UserAdd, "Dodaj", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {form->UserEdit, "Uredi", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {form->UserDelete, "Izbriši", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {form->UserLogin, "Prijava", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {form->UserLogout, "Odjava", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {form->UserPassword, "Lozinka", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {form->SecurityOptions, "Opcije", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {form->DBUtils, "Alatke", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {form->MySQLErrorLog, "DB dnevnik grešaka", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
    };
    for (const Expected &e : expected) {
        EXPECT_EQ(e.action->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.action->shortcut(), e.shortcut) << e.caption;
    }
    EXPECT_EQ(form->UserAdd->toolTip(), QStringLiteral("Dodaj novog korisnika"));

    // Login and logout go through the console's ISecurity.
    scriptLogins({{QStringLiteral("root"), QString()}});
    // trigger() does nothing on a disabled action. Enabling it first makes the test exercise the
    // command itself, independent of when the form refreshes its buttons.
    form->UserLogin->setEnabled(true);
    form->UserLogin->trigger();
    EXPECT_TRUE(dm->Connected());
    form->UserLogout->setEnabled(true);
    form->UserLogout->trigger();
    EXPECT_FALSE(dm->Connected());
    // Delete on an empty list does nothing.
    form->UserDelete->setEnabled(true);
    // Nobody is logged in, so there is no row to delete, and the command must return before it
    // asks for confirmation.
    form->UserDelete->trigger();
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(SnapinTest, LogoutEmptiesTheListAndTurnsItsCommandsOff)
{
    auto viewer = pel::query<IViewer>(snapinObject);
    TSecurityViewerForm *form = viewerForm();
    loginAsRoot();
    // The list is shown before the search, so the commands checked below belong to a visible,
    // filled list.
    viewer->Show();
    search(QString(), QString());
    ASSERT_GT(form->DBG->model()->rowCount(), 0);
    EXPECT_TRUE(form->UserAdd->isEnabled());
    EXPECT_TRUE(form->UserEdit->isEnabled());
    security()->Logout();
    // Logout must clear the rows too, not just close the connection: names left in the grid would
    // still be readable by the next person at the screen.
    EXPECT_EQ(form->DBG->model()->rowCount(), 0);
    for (QAction *a : {form->UserAdd, form->UserEdit, form->UserDelete})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->UserLogin->isEnabled());
    // Showing the list again keeps them off while nobody is logged in; the login turns them on.
    viewer->Hide();
    viewer->Show();
    EXPECT_FALSE(form->UserAdd->isEnabled());
    // The list is already showing, so this proves that the login itself refreshes the commands and
    // no second Show is needed.
    loginAsRoot();
    EXPECT_TRUE(form->UserAdd->isEnabled());
    viewer->Hide();
}

TEST_F(SnapinTest, SearchPanelFiltersAndSorts)
{
    loginAsRoot();
    // "adela" goes in before "adam", so finding "adam" first below shows that the result is sorted
    // and not in insertion order.
    for (const char *n : {"adela", "adam", "bora"})
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO user (username, host, firstname, lastname, active) VALUES ('%1', '%', 'I', 'P', '%2')")
                                  .arg(QLatin1String(n), QLatin1String(n[0] == 'b' ? "n" : "y"))));
    search(QStringLiteral("Korisničko ime"), QStringLiteral("ad"));
    pel::Query &q = *dm->UserZQ;
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("username")).asString(), QStringLiteral("adam"));
    // The name filter from the previous search is gone by now, because search() clears every
    // field; otherwise "ad" and inactive together would match nobody.
    search(QStringLiteral("Aktivan"), QStringLiteral("Neaktivan"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("username")).asString(), QStringLiteral("bora"));
    search(QString(), QString());
    // Root and the three names added above. The count holds only while the table has no other
    // users.
    EXPECT_EQ(q.recordCount(), 4);
    // These captions are also the keys that search() writes to, so renaming one breaks the callers
    // as well as this check.
    EXPECT_EQ(navigatorForm()->SearchVLE->keys(),
              (QStringList{QStringLiteral("Korisničko ime"), QStringLiteral("Ime"), QStringLiteral("Prezime"),
                           QStringLiteral("Host"), QStringLiteral("Aktivan")}));
}

TEST_F(SnapinTest, UserMadeInTheCardLogsInWithExactlyTheTickedRights)
{
    loginAsRoot();
    search(QString(), QString());
    TSecurityViewerForm *form = viewerForm();
    const QString name = uniqueName("ui");
    remember(name, QStringLiteral("%"));
    bool seen = false;
    // The card runs its own event loop inside trigger(), so what happens in it has to be arranged
    // beforehand.
    whenModal([&](QWidget *w) {
        auto *card = qobject_cast<TSecurityDetailForm *>(w);
        if (!card)
            return;
        // Without this flag a card that never opened would skip the checks in the callback and let
        // the test pass them silently.
        seen = true;
        EXPECT_EQ(card->windowTitle(), QStringLiteral("Detalji o sigurnosti"));
        EXPECT_FALSE(card->PasswordButton->isVisibleTo(card));
        EXPECT_TRUE(card->AdminCB->isEnabled());
        EXPECT_EQ(card->HostDBE->text(), QStringLiteral("%"));
        EXPECT_EQ(card->PrivilegesLV->topLevelItemCount(), 24);
        card->UsernameDBE->setText(name);
        // setText() emits textChanged but not textEdited, which Qt keeps for typing. The signal is
        // raised by hand so that the card treats the text as user input.
        card->UsernameDBE->textEdited(name);
        card->FirstnameDBE->setText(QStringLiteral("Mila"));
        card->FirstnameDBE->textEdited(QStringLiteral("Mila"));
        card->LastnameDBE->setText(QStringLiteral("Milić"));
        card->LastnameDBE->textEdited(QStringLiteral("Milić"));
        // Partner: read; Dokument: read and add.
        card->PrivilegeLists[2]->item(0)->setCheckState(Qt::Checked);
        // The list index is the entity's position in the entity table, 4 being Dokument. Within a
        // list, item 0 is reading and item 1 adding.
        card->PrivilegeLists[4]->item(0)->setCheckState(Qt::Checked);
        card->PrivilegeLists[4]->item(1)->setCheckState(Qt::Checked);
        EXPECT_TRUE(card->GrantsChanged);
        // Queued before OK because saving a new user asks for the password during the click; with
        // an empty queue that prompt would count as cancelled.
        passwords << QStringLiteral("Mila123");
        card->OKButton->click();
    });
    form->UserAdd->setEnabled(true);
    form->UserAdd->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.messages().join('|').toStdString();

    pel::Connection c;
    ASSERT_EQ(tryConnect(name, QStringLiteral("Mila123"), &c), QString());
    EXPECT_TRUE(runAs(c, QStringLiteral("SELECT * FROM partner")));
    EXPECT_FALSE(runAs(c, QStringLiteral("INSERT INTO partner (name) VALUES ('x')")));
    EXPECT_TRUE(runAs(c, QStringLiteral("INSERT INTO document (documenttype, number) VALUES ('F', '9')")));
    // The server checks the right before it looks at rows, so WHERE 1 = 0 tests the permission
    // without changing data.
    EXPECT_FALSE(runAs(c, QStringLiteral("DELETE FROM document WHERE 1 = 0")));
    EXPECT_TRUE(runAs(c, QStringLiteral("UPDATE productwarehouse SET amount = amount WHERE 1 = 0"))); // implicit grant
    // This table belongs to neither ticked entity, nor to their implicit grants, so even reading
    // it must be refused.
    EXPECT_FALSE(runAs(c, QStringLiteral("SELECT * FROM vatextra")));
    c.close();

    // The new user logs in to the suite.
    TSecurityDM other(iniPath());
    // The settings file supplies the host and database but not the socket, so a second data module
    // must be pointed at the test server separately.
    other.SetSocket(torvane::test::server().socket);
    other.LoginPrompt = [&](QString &u, QString &p) {
        u = name;
        p = QStringLiteral("Mila123");
        return true;
    };
    EXPECT_TRUE(other.Login());
}

TEST_F(SnapinTest, CardOfAnExistingUser)
{
    loginAsRoot();
    const QString name = uniqueName("ce");
    makeUser(name, QStringLiteral("pw1234"));
    // Leaves exactly one named privilege, so the card's extra list has a single item and index 0
    // is certain to be it.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM privilege")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO privilege (privilegegroup, name, description) VALUES ('F', 'add', 'Faktura - dodavanje')")));
    search(QStringLiteral("Korisničko ime"), name);
    ASSERT_EQ(dm->UserZQ->recordCount(), 1);

    // The card opens on the current row of the user query, which is why the search above had to
    // leave only this user.
    auto *card = new TSecurityDetailForm(*dm);
    EXPECT_TRUE(card->PasswordButton->isVisibleTo(card));
    EXPECT_TRUE(card->UsernameDBE->isReadOnly());
    EXPECT_FALSE(card->AdminCB->isEnabled());
    EXPECT_FALSE(card->CustomApply->isEnabled());
    ASSERT_EQ(card->ExtraLV->topLevelItemCount(), 1);
    // Only a named privilege ticked: closing asks; "No" keeps nothing.
    card->ExtraLV->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Apply starts disabled and a ticked privilege alone must enable it, although no field of the
    // user's row has changed.
    EXPECT_TRUE(card->CustomApply->isEnabled());
    dialogs.answer(pel::mrCancel);
    card->reject();
    ASSERT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(CMN_SAVE_CHANGES_PROMT)});
    EXPECT_TRUE(card->ExtrasChanged); // Cancel keeps the card open with its changes
    dialogs.answer(pel::mrYes);
    card->reject(); // saves, then closes (and deletes itself)
    // Read through the administrator's connection, so it shows what reached the database and not
    // what the card still holds in memory.
    const QString uid = db().scalar(QStringLiteral("SELECT userid FROM user WHERE username = '%1'").arg(name)).toString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM userprivilege WHERE userid = %1").arg(uid)).toInt(), 1);

    // The card's "Lozinka..." sets the account's password.
    auto *second = new TSecurityDetailForm(*dm);
    passwords << QStringLiteral("Nova999");
    second->PasswordButton->click();
    EXPECT_EQ(tryConnect(name, QStringLiteral("Nova999")), QString());
    // Deactivating locks the account.
    second->ActiveDBCB->click();
    // Saving applies the inactive state to the server account too: the password is still right,
    // yet the login is refused with 4151, account locked.
    second->OKButton->click();
    EXPECT_EQ(tryConnect(name, QStringLiteral("Nova999")).left(4), QStringLiteral("4151"));
}

TEST_F(SnapinTest, CardReadsBackWhatItSavedAndAnotherChangeKeepsIt)
{
    loginAsRoot();
    const QString name = uniqueName("cg");
    makeUser(name, QStringLiteral("pw1234"));
    search(QStringLiteral("Korisničko ime"), name);
    ASSERT_EQ(dm->UserZQ->recordCount(), 1);
    // Reads the server's own record of table grants for this account. A table without a grant has
    // no row and gives empty text.
    const auto grantOn = [&](const char *table) {
        return db().scalar(QStringLiteral("SELECT Table_priv FROM mysql.tables_priv WHERE User = '%1' AND Db = '%2' AND Table_name = '%3'")
                               .arg(name, db().name(), QLatin1String(table)))
            .toString();
    };
    // Positions in PrivilegeLists, which follow the order of the entity table.
    constexpr int Dokument = 4, Partner = 2;

    auto *card = new TSecurityDetailForm(*dm);
    card->PrivilegeLists[Dokument]->item(0)->setCheckState(Qt::Checked); // Čitanje
    card->OKButton->click();
    EXPECT_EQ(grantOn("document"), QStringLiteral("Select"));
    EXPECT_EQ(grantOn("currency"), QStringLiteral("Select"));

    // Reopened: Dokument shows what was saved; another entity's change keeps Dokument's rights.
    card = new TSecurityDetailForm(*dm);
    // If Dokument came back unticked, the next save would take its absence as a wish and revoke
    // the rights, even though only Partner was touched.
    EXPECT_EQ(card->PrivilegeLists[Dokument]->item(0)->checkState(), Qt::Checked);
    card->PrivilegeLists[Partner]->item(1)->setCheckState(Qt::Checked); // Dodavanje
    card->OKButton->click();
    EXPECT_EQ(grantOn("document"), QStringLiteral("Select"));
    EXPECT_EQ(grantOn("currency"), QStringLiteral("Select"));
    // Exactly "Insert": ticking adding alone does not bring reading along on Partner's own tables.
    EXPECT_EQ(grantOn("partnercontact"), QStringLiteral("Insert"));

    // A third opening shows that both entities read back together after two separate saves.
    card = new TSecurityDetailForm(*dm);
    EXPECT_EQ(card->PrivilegeLists[Dokument]->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(card->PrivilegeLists[Partner]->item(1)->checkState(), Qt::Checked);
    card->CancelButton->click();
}

TEST_F(SnapinTest, PickerConfirmsOnlyARow)
{
    loginAsRoot();
    const QString name = uniqueName("pk");
    makeUser(name, QStringLiteral("pw1234"));
    TUserDesc user;
    // Set up before ChooseUser, which does not return until the picker is closed.
    whenModal<TGetUserForm>([&](TGetUserForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Izaberite korisnika"));
        EXPECT_TRUE(f.ViewerFrame->UserAdd->isEnabled());
        f.NavigatorFrame->SearchVLE->setValue(QStringLiteral("Korisničko ime"), QStringLiteral("nobody-like-this"));
        f.NavigatorFrame->FindButton->click();
        // An empty list has no row to return, so OK must leave the dialog open. The callback can
        // then go on to search again in the same dialog.
        f.OKButton->click();
        EXPECT_FALSE(f.result() == QDialog::Accepted); // empty list: stays open
        f.NavigatorFrame->SearchVLE->setValue(QStringLiteral("Korisničko ime"), name);
        f.NavigatorFrame->FindButton->click();
        // A double click on a row confirms it just as OK would, which ends the dialog and lets
        // ChooseUser fill in the user.
        f.ViewerFrame->DBGDblClick();
    });
    ASSERT_TRUE(security()->ChooseUser(user));
    EXPECT_EQ(user.Username, name);
    EXPECT_EQ(user.FirstName, QStringLiteral("Ime"));
    EXPECT_GT(user.UserID, 0);

    whenModal<TGetUserForm>([](TGetUserForm &f) { f.CancelButton->click(); });
    TUserDesc none;
    EXPECT_FALSE(security()->ChooseUser(none));
    // On cancel the caller's structure stays untouched, so the return value and the empty name
    // agree.
    EXPECT_TRUE(none.Username.isEmpty());
}

// The package's entry hands out its one factory, with a reference for the caller each time.
TEST(SecurityPackage, EntryHandsOutThePackagesFactory)
{
    ISnapinFactory *first = nullptr;
    ISnapinFactory *second = nullptr;
    GetSnapinFactory(&first);
    GetSnapinFactory(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // adopt() takes over the reference the entry already counted and adds none. Both pointers are
    // equal, yet each carries its own reference, so each needs its own adopt.
    auto a = pel::IntfPtr<ISnapinFactory>::adopt(first);
    auto b = pel::IntfPtr<ISnapinFactory>::adopt(second);
    EXPECT_TRUE(pel::query<ISnapinFactory>(a));
}
