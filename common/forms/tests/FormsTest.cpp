// The search-panel frame, the detail form and the wizard form.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ModalDialogs.h"
#include "forms/CustomDetailUnit.h"
#include "forms/CustomNavigatorUnit.h"
#include "forms/CustomWizardUnit.h"
#include "forms/FormSettings.h"
#include "forms/ValueListEditor.h"
#include "forms/WheelToKeys.h"
#include "platform/IniFile.h"

namespace {

// A search frame with two criteria that counts its searches and keeps the last condition it built.
// The rows are inserted before SetSearchProps, and the tests expect their values to be filled in
// once the constructor has returned.
class PartnerSearch : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    PartnerSearch()
    {
        SearchVLE->insertRow(QStringLiteral("Naziv"));
        SearchVLE->insertRow(QStringLiteral("Mesto"));
        SetSearchProps();
    }
    // Only %1 is replaced, and the last percent sign stays as the SQL wildcard: "Mlin" gives name
    // LIKE 'Mlin%'.
    QString ParseSQL() override { return QStringLiteral("name LIKE '%1%'").arg(SearchValue(QStringLiteral("Naziv"))); }
    // The base step runs first, so lastSql reflects the list as it stands after that step.
    void FindButtonClick() override
    {
        TCustomNavigatorForm::FindButtonClick();
        ++finds;
        lastSql = ParseSQL();
    }
    int finds = 0;
    QString lastSql;
};

// Has the key Naziv in common with PartnerSearch, which lets a test show that values are shared by
// class and not by key name.
class ProductSearch : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    ProductSearch()
    {
        SearchVLE->insertRow(QStringLiteral("Naziv"));
        SetSearchProps();
    }
    QString ParseSQL() override { return {}; }
};

// Clears the saved PartnerSearch values before each test, because a default left by an earlier
// test or run would fill the new frames.
class NavigatorFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pel::IniFile ini(pel::formSettingsPath());
        ini.eraseSection(QStringLiteral("PartnerSearch"));
        ini.updateFile();
    }
};

TEST_F(NavigatorFormTest, TheFindButtonAndTheDefaultsOfTheClass)
{
    {
        // The value has to be in the file before the form is constructed, since the form picks up
        // its defaults at that point. The block ends the life of this IniFile first.
        pel::IniFile ini(pel::formSettingsPath());
        ini.writeString(QStringLiteral("PartnerSearch"), QStringLiteral("Mesto"), QStringLiteral("Beograd"));
        ini.updateFile();
    }
    PartnerSearch form;
    EXPECT_EQ(form.FindButton->text(), QStringLiteral("Pronađi"));
    EXPECT_EQ(form.SaveSB->objectName(), QStringLiteral("SaveSB"));
    // A criterion without a saved value starts empty, while the saved one below is loaded.
    EXPECT_EQ(form.SearchValue(QStringLiteral("Naziv")), QString());
    EXPECT_EQ(form.SearchValue(QStringLiteral("Mesto")), QStringLiteral("Beograd"));
    EXPECT_EQ(form.SearchVLE->currentColumn(), 1) << "the value column is focused";

    form.SearchVLE->setValue(QStringLiteral("Naziv"), QStringLiteral("Pekara"));
    form.SaveSB->click();
    // A new IniFile reads the settings again, so the check covers what the button stored and not
    // what the form holds.
    pel::IniFile ini(pel::formSettingsPath());
    EXPECT_EQ(ini.readString(QStringLiteral("PartnerSearch"), QStringLiteral("Naziv")), QStringLiteral("Pekara"));
    // The section now has the key written at the start and the one added by saving; Mesto must not
    // be lost.
    EXPECT_EQ(ini.readSection(QStringLiteral("PartnerSearch")), (QStringList{QStringLiteral("Mesto"), QStringLiteral("Naziv")}));
}

TEST_F(NavigatorFormTest, EnterInTheSearchListFinds)
{
    PartnerSearch form;
    form.show();
    form.activateWindow();
    // Keyboard focus is given only in an active window, and the second half of the test depends on
    // finding the focused editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.SearchVLE->setCurrentCell(0, 1);
    form.SearchVLE->setFocus();
    // The key goes to the table itself, not to an editor, so this covers the path through
    // keyPressEvent.
    QTest::keyClick(form.SearchVLE, Qt::Key_Return);
    EXPECT_EQ(form.finds, 1);

    // Typing into the value and pressing Enter takes the typed text.
    form.SearchVLE->editItem(form.SearchVLE->item(0, 1));
    // An open cell editor takes the focus, which is how the test gets hold of it without access to
    // the protected m_editor.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Mlin"));
    // This Enter goes to the editor, so the search is started by closeEditor and its submit hint.
    // The count rises from 1 to 2, which also shows that one Enter does not search twice.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(form.finds, 2);
    // lastSql is built during the search, so finding the typed text in it proves that the commit
    // came before the signal.
    EXPECT_EQ(form.lastSql, QStringLiteral("name LIKE 'Mlin%'"));
}

TEST_F(NavigatorFormTest, FramesOfOneClassShareTheirValues)
{
    // Created on the heap because it has to be destroyed while the second frame is still alive.
    auto *first = new PartnerSearch;
    // Nothing is saved or searched here, so the second frame can have this value only from the
    // open first one.
    first->SearchVLE->setValue(QStringLiteral("Naziv"), QStringLiteral("Mlin"));
    PartnerSearch second;
    EXPECT_EQ(second.SearchValue(QStringLiteral("Naziv")), QStringLiteral("Mlin")) << "a new frame takes the values of an open one";
    ProductSearch other;
    EXPECT_EQ(other.SearchValue(QStringLiteral("Naziv")), QString()) << "another class shares nothing";

    second.SearchVLE->setValue(QStringLiteral("Mesto"), QStringLiteral("Niš"));
    // The click passes the changed value to the other open frame of the class; until then it was
    // set in this one alone.
    second.FindButton->click();
    EXPECT_EQ(first->SearchValue(QStringLiteral("Mesto")), QStringLiteral("Niš"));
    EXPECT_EQ(first->finds, 0) << "only the values are copied, the other frame does not search";
    // The count is compared with its own earlier value because other frames, such as the
    // ProductSearch above, may be registered as well.
    const int before = TNavigatorObserver::instance().Count();
    delete first;
    EXPECT_EQ(TNavigatorObserver::instance().Count(), before - 1);
    second.FindButton->click(); // no copy into a destroyed frame
    // One search came before the first frame was deleted and one after it.
    EXPECT_EQ(second.finds, 2);
}

// Logs the order in which its actions run. The log is a reference to a list owned by the test, so
// it can still be read after the form has freed itself; that list must outlive the form.
class ItemDetail : public TCustomDetailForm
{
    Q_OBJECT
public:
    explicit ItemDetail(QStringList &out) : log(out)
    {
        connect(CustomOK, &QAction::triggered, this, [this] {
            log << QStringLiteral("ok");
            accept();
        });
        connect(CustomApply, &QAction::triggered, this, [this] { log << QStringLiteral("apply"); });
        connect(CustomCancel, &QAction::triggered, this, [this] {
            log << QStringLiteral("cancel");
            reject();
        });
    }
    int ShowModal() override
    {
        // Logged before the base call, which blocks until the form closes, so this entry comes
        // ahead of those of the actions.
        log << QStringLiteral("prepared");
        return TCustomDetailForm::ShowModal();
    }
    QStringList &log;
};

TEST(TCustomDetailForm, ComponentsAndCaptions)
{
    auto *form = new TCustomDetailForm;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Forma detalja"));
    EXPECT_EQ(form->PageControl->objectName(), QStringLiteral("PageControl"));
    EXPECT_EQ(form->PageControl->tabText(0), QStringLiteral("Opšte"));
    EXPECT_EQ(form->PageControl->widget(0), form->GeneralTS);
    EXPECT_EQ(form->GeneralTS->objectName(), QStringLiteral("GeneralTS"));
    EXPECT_EQ(form->BottomPanel->objectName(), QStringLiteral("BottomPanel"));
    EXPECT_EQ(form->OKButton->text(), QStringLiteral("&U redu"));
    EXPECT_EQ(form->ApplyButton->text(), QStringLiteral("&Primeni"));
    EXPECT_EQ(form->CancelButton->text(), QStringLiteral("&Otkaži"));
    // Being the default button is what lets Enter run OK in the key test below.
    EXPECT_TRUE(form->OKButton->isDefault());
    EXPECT_EQ(form->CustomOK->objectName(), QStringLiteral("CustomOK"));
    EXPECT_EQ(form->CustomApply->objectName(), QStringLiteral("CustomApply"));
    EXPECT_EQ(form->CustomCancel->objectName(), QStringLiteral("CustomCancel"));
    EXPECT_TRUE(pel::WheelToKeys::active());
    // This form was never shown or closed, so nothing else frees it. Left alive, it would keep the
    // wheel filter installed.
    delete form;
}

TEST(WheelToKeys, InstalledOnlyWhileAFormHoldsIt)
{
    // The test needs a count of zero to start with, so a form leaked by an earlier test stops it
    // here.
    ASSERT_FALSE(pel::WheelToKeys::active()) << "no form of an earlier test is left";
    {
        TCustomWizardForm wizard;
        EXPECT_TRUE(pel::WheelToKeys::active());
        {
            // A second holder comes and goes while the wizard keeps its own, so the filter must
            // survive the end of this block.
            pel::WheelToKeys::Holder second;
            EXPECT_TRUE(pel::WheelToKeys::active());
        }
        EXPECT_TRUE(pel::WheelToKeys::active());
    }
    EXPECT_FALSE(pel::WheelToKeys::active());
}

// Runs the form modally twice, once left with Escape and once with Apply followed by Enter, and
// checks the result, the order of the actions and that the form is gone afterwards.
TEST(TCustomDetailForm, KeysRunTheActionsAndClosingFreesTheForm)
{
    QStringList seen;
    QPointer<ItemDetail> form = new ItemDetail(seen);
    // The callback has to be set up before ShowModal, which does not return until the form is
    // closed.
    whenModal([&](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Escape); // CustomCancel closes in this subclass
    });
    EXPECT_EQ(form->ShowModal(), QDialog::Rejected);
    // The form is still alive when ShowModal returns; its deferred delete takes effect only here,
    // and the QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "closing frees the form";
    EXPECT_EQ(seen, (QStringList{QStringLiteral("prepared"), QStringLiteral("cancel")}));

    seen.clear();
    form = new ItemDetail(seen);
    whenModal([&](QWidget *w) {
        // Apply does not close the form, so the Enter that follows still finds it open and ends it
        // through the default OK button.
        child<QPushButton>(w, "ApplyButton")->click();
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(form->ShowModal(), QDialog::Accepted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("prepared"), QStringLiteral("apply"), QStringLiteral("ok")}));
}

// The base class leaves closing to its subclasses: OK, Apply and Escape must all leave the form
// visible, and only close() ends it.
TEST(TCustomDetailForm, TheBaseActionsDoNothing)
{
    QPointer<TCustomDetailForm> form = new TCustomDetailForm;
    form->show();
    form->OKButton->click();
    form->ApplyButton->click();
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(TCustomWizardForm, PagesHistoryAndBack)
{
    TCustomWizardForm form;
    auto *second = new QWidget;
    auto *third = new QWidget;
    // The tab widget takes ownership of the added pages, so they are freed with the form. They are
    // added before FormCreate, which must still start on the welcome page.
    form.PageControl->addTab(second, QStringLiteral("Drugi"));
    form.PageControl->addTab(third, QStringLiteral("Treći"));
    form.FormCreate();
    // The form is not shown yet, so isVisible() would be false in any case; isVisibleTo tells
    // whether the tab bar itself was hidden.
    EXPECT_FALSE(form.PageControl->tabBar()->isVisibleTo(&form));
    EXPECT_EQ(form.PageControl->currentWidget(), form.WelcomeTS);
    EXPECT_EQ(form.HeaderLabel->text(), QStringLiteral("Ime čarobnjaka"));
    EXPECT_EQ(form.NextButton1->text(), QStringLiteral("Dalje >"));
    EXPECT_EQ(form.CancelButton1->text(), QStringLiteral("Otkaži"));
    EXPECT_EQ(form.BackButton->text(), QStringLiteral("< Nazad"));
    EXPECT_FALSE(form.BackButton->isEnabled());

    // Each move remembers the page being left. After two moves the history holds the welcome page
    // and the second page, hence the count of 2.
    form.MoveTo(second);
    form.MoveTo(third);
    EXPECT_TRUE(form.BackButton->isEnabled());
    EXPECT_EQ(form.HistoryCount(), 2);
    // Going back returns to the second page and uses up one entry. The welcome page is still
    // remembered, so the button stays enabled until the next click.
    form.BackButton->click();
    EXPECT_EQ(form.PageControl->currentWidget(), second);
    EXPECT_TRUE(form.BackButton->isEnabled());
    form.BackButton->click();
    EXPECT_EQ(form.PageControl->currentWidget(), form.WelcomeTS);
    EXPECT_FALSE(form.BackButton->isEnabled());

    form.show();
    form.MoveTo(third);
    // The two clicks on Back emptied the history, so this single move brings it to 1.
    EXPECT_EQ(form.HistoryCount(), 1);
    form.close();
    EXPECT_EQ(form.HistoryCount(), 0) << "closing frees the page history";
}

TEST(TCustomWizardForm, CancelOnTheWelcomePageCloses)
{
    TCustomWizardForm form;
    form.FormCreate();
    // Must be set up before exec(), which blocks. The click has to close the form, because exec()
    // returns only then.
    whenModal([](QWidget *w) { child<QPushButton>(w, "CancelButton1")->click(); });
    form.exec();
    EXPECT_FALSE(form.isVisible());
}

} // namespace

#include "FormsTest.moc"
