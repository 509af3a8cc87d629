// Commands of the list-view frame and the detail form: a delete or post the user declines
// (EAbort, an error without a text) ends quietly; a refused one is shown once.

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include "ModalDialogs.h"
#include "platform/Connection.h" // CustomDMUnit.h keeps a QPointer to it
#include "core/CustomDMUnit.h"
#include "forms/CustomDetailUnit.h"
#include "forms/CustomViewerUnit.h"
#include "forms/RunCommand.h"
#include "platform/Dialogs.h"
#include "platform/MemTable.h"

namespace {

// Serves as both the thrown text and the expected one. It is stored as UTF-8 bytes, so both uses
// convert it with fromUtf8.
const char kRefused[] = "Ne možete izbrisati ovaj zapis jer je u vezi sa drugim zapisima.";

// What a delete handler throws, by case.
enum class Outcome { Done, Declined, TextlessError, Refused, Foreign };

// Stands in for the body of a command: it returns normally for Done and throws for the other
// outcomes, each with a different kind of exception.
void run(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return;
    case Outcome::Declined:
        throw EAbort();
    case Outcome::TextlessError:
        throw pel::Error(QString());
    case Outcome::Refused:
        throw pel::Error(QString::fromUtf8(kRefused));
    case Outcome::Foreign:
        throw std::runtime_error("disk full");
    }
}

// Pairs an outcome with what must be seen from outside. finished is the value RunCommand should
// return and also tells whether the detail form is expected to close.
struct Case
{
    Outcome outcome;
    bool finished;
    const char *shown; // nullptr: no box at all
};

// An error with an empty text must behave exactly like EAbort, while a standard exception is shown
// with its what() text.
const Case kCases[] = {
    {Outcome::Done, true, nullptr},
    {Outcome::Declined, false, nullptr},
    {Outcome::TextlessError, false, nullptr},
    {Outcome::Refused, false, kRefused},
    {Outcome::Foreign, false, "disk full"},
};

// Checks the boxes recorded by one command. The ASSERT leaves only this helper, not the calling
// test, but it keeps last() from being read when no call was recorded.
void expectShown(const pel::ScriptedDialogs &dialogs, const Case &c, const char *where)
{
    if (!c.shown) {
        EXPECT_TRUE(dialogs.calls().isEmpty()) << where << ": a declined or finished command shows nothing";
        return;
    }
    ASSERT_EQ(dialogs.calls().size(), 1) << where;
    EXPECT_EQ(dialogs.last().kind, pel::MessageKind::Error) << where;
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.shown)) << where;
}

// A viewer whose delete action and double click both end in run(). The handlers read outcome when
// they fire, so one form can go through all the cases.
class ArticleViewer : public TCustomViewerForm
{
    Q_OBJECT
public:
    explicit ArticleViewer(pel::DataSet *ds)
    {
        DeleteAction = new QAction(QStringLiteral("Izbriši"), this);
        DeleteAction->setObjectName(QStringLiteral("DeleteAction"));
        AddAction(DeleteAction, [this] { run(outcome); }, true);
        SetDataSet(ds);
        FormCreate();
        resize(400, 200);
    }
    void DBGDblClick() override { run(outcome); }
    QAction *DeleteAction = nullptr;
    Outcome outcome = Outcome::Done;
};

// accept() and reject() come after run(), so an exception skips them and the form stays open. That
// is what the detail form test observes.
class ArticleDetail : public TCustomDetailForm
{
    Q_OBJECT
public:
    ArticleDetail()
    {
        connect(CustomOK, &QAction::triggered, this, pel::Command([this] {
            run(outcome);
            accept();
        }));
        connect(CustomCancel, &QAction::triggered, this, pel::Command([this] {
            run(outcome);
            reject();
        }));
    }
    Outcome outcome = Outcome::Done;
};

} // namespace

TEST(RunCommand, DeclinedQuietRefusedShown)
{
    for (const Case &c : kCases) {
        // New dialogs for each case start with no recorded calls. The scope is declared after them
        // and so ends first, before the object it points to is destroyed.
        pel::ScriptedDialogs dialogs;
        pel::DialogProviderScope scope(&dialogs);
        EXPECT_EQ(pel::RunCommand([&] { run(c.outcome); }), c.finished);
        expectShown(dialogs, c, "RunCommand");
    }
}

// A slot connected through pel::Command keeps every failure inside: nothing reaches the code
// that emitted the signal (Qt's frames), and the signal's arguments arrive.
TEST(RunCommand, CommandSlotsKeepFailuresInside)
{
    for (const Case &c : kCases) {
        pel::ScriptedDialogs dialogs;
        pel::DialogProviderScope scope(&dialogs);
        QAction action(QStringLiteral("Snimi"));
        // A checkable action flips to checked on trigger(), so triggered carries true and toggled
        // is emitted too; the two slots below need both.
        action.setCheckable(true);
        bool seenChecked = false;
        QObject::connect(&action, &QAction::triggered, &action, pel::Command([&](bool checked) {
            seenChecked = checked;
            run(c.outcome);
        }));
        // A slot taking fewer arguments than the signal carries.
        int plain = 0;
        // Takes no argument although toggled carries a bool, so it proves that pel::Command
        // accepts the shorter form. It does not throw, and is expected to run once in each case.
        QObject::connect(&action, &QAction::toggled, &action, pel::Command([&] { ++plain; }));
        EXPECT_NO_THROW(action.trigger());
        EXPECT_TRUE(seenChecked);
        EXPECT_EQ(plain, 1);
        expectShown(dialogs, c, "connected slot");
    }
    // Not even an exception of no known type passes.
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    QAction action(QStringLiteral("Snimi"));
    // An int has no message to show, so the generic text checked below is expected.
    QObject::connect(&action, &QAction::triggered, &action, pel::Command([] { throw 42; }));
    EXPECT_NO_THROW(action.trigger());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Neočekivana greška."));
}

TEST(DeclinedCommand, ViewerActionsAndDoubleClick)
{
    pel::MemTable table;
    table.setObjectName(QStringLiteral("DeclineDS"));
    table.addFieldDef(QStringLiteral("name"), QMetaType::QString, 20);
    table.createDataSet();
    // One record is enough to give the double click below a cell at row 0, column 0.
    table.appendRecord({QStringLiteral("Jabuka")});
    table.first();
    ArticleViewer form(&table);
    form.EnableCommands();
    form.show();
    // Stops here if the action was not registered, since the loop below would then test nothing
    // useful.
    ASSERT_TRUE(form.ActionList().contains(form.DeleteAction));

    for (const Case &c : kCases) {
        // The same form is reused on purpose of the check: a failed command in one case must not
        // keep the next one from running.
        form.outcome = c.outcome;
        {
            // The inner blocks give the action and the double click separate records, so each is
            // checked for its own single box.
            pel::ScriptedDialogs dialogs;
            pel::DialogProviderScope scope(&dialogs);
            form.DeleteAction->trigger();
            expectShown(dialogs, c, "action");
        }
        {
            pel::ScriptedDialogs dialogs;
            pel::DialogProviderScope scope(&dialogs);
            const QRect cell = form.DBG->visualRect(form.DBG->model()->index(0, 0));
            // An item view receives mouse events on its viewport, and visualRect answers in
            // viewport coordinates, so the click goes there.
            QTest::mouseDClick(form.DBG->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            expectShown(dialogs, c, "double click");
        }
    }
}

TEST(DeclinedCommand, DetailFormStaysOpenUntilItsCommandFinishes)
{
    for (const Case &c : kCases) {
        pel::ScriptedDialogs dialogs;
        pel::DialogProviderScope scope(&dialogs);
        // The finished cases close the form, which frees itself by a deferred delete. The pointer
        // therefore stays valid for the checks below until posted deletes are run at the end of
        // the pass.
        QPointer<ArticleDetail> form = new ArticleDetail;
        form->outcome = c.outcome;
        form->show();
        form->OKButton->click();
        // A finished command has closed the form by now; a declined or refused one has left it on
        // screen.
        EXPECT_EQ(form->isVisible(), !c.finished) << "OK";
        // For a failing outcome this runs the second command on the still open form. In the Done
        // case the form is already hidden, and the check below only confirms that it stays so.
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_EQ(form->isVisible(), !c.finished) << "Escape";
        // One box comes from OK and one from Escape, which makes two.
        if (c.shown)
            EXPECT_EQ(dialogs.calls().size(), 2) << "each refused command is shown";
        else
            EXPECT_TRUE(dialogs.calls().isEmpty());
        // Forms left open by a failed command are closed by hand so that they are freed as well.
        if (form)
            form->close();
        // No event loop runs here, so the deferred deletes have to be delivered explicitly before
        // the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

#include "DeclinedCommandTest.moc"
