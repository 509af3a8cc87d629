// The list-view frame: its actions, the column layout kept between sessions, sorting by title,
// the filter and columns dialogs, and the mouse wheel.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ModalDialogs.h"
#include "forms/CustomViewerUnit.h"
#include "forms/FilterUnit.h"
#include "forms/FormSettings.h"
#include "forms/WheelToKeys.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/MemTable.h"

namespace {

// Three columns: code, name, price; rows in insertion order.
void fill(pel::MemTable &t, int rows = 5)
{
    // The object name matters: the layout file is named after it, so this dataset's columns are
    // kept in "ArticleDS.cfg".
    t.setObjectName(QStringLiteral("ArticleDS"));
    t.addFieldDef(QStringLiteral("code"), QMetaType::QString, 10);
    t.addFieldDef(QStringLiteral("name"), QMetaType::QString, 50);
    t.addFieldDef(QStringLiteral("price"), QMetaType::Double);
    t.createDataSet();
    const char *names[] = {"Kruška", "Jabuka", "Šljiva", "Banana", "Grožđe - veliko pakovanje za restorane"};
    // Prices fall as the codes rise: 50, 40, 30, 20, 10 for A1 to A5. Beyond five rows the names
    // repeat and the prices go on to zero and below.
    for (int i = 0; i < rows; ++i)
        t.appendRecord({QStringLiteral("A%1").arg(i + 1), QString::fromUtf8(names[i % 5]), 10.0 * (5 - i)});
    // Leaves the cursor on record 1, where the navigation tests expect to start.
    t.first();
}

// A minimal concrete viewer. Its settings are kept in a section with this class's name, so
// renaming the class means changing the section name throughout the tests. The dataset is attached
// before FormCreate runs, and by the end of the constructor the stored layout has been dealt with
// and the open-frame counter raised; destruction lowers the counter again. The fixed size keeps
// the grid's visible area the same from test to test.
class ArticleViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    explicit ArticleViewerForm(pel::DataSet *ds)
    {
        SetDataSet(ds);
        FormCreate();
        resize(600, 300);
    }
};

// Gives each test a fresh table and no stored layout. State lives in two places on disk, the
// settings section and the layout file beside it, and both outlive a form. Clearing them in SetUp,
// not after the test, also removes what an aborted run left behind.
class ViewerFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pel::IniFile ini(pel::formSettingsPath());
        ini.eraseSection(QStringLiteral("ArticleViewerForm"));
        // Written out at once, because the forms and setting() open the settings through IniFile
        // objects of their own.
        ini.updateFile();
        QFile::remove(layoutFile());
        fill(table);
    }
    static QString layoutFile()
    {
        return QFileInfo(pel::formSettingsPath()).absoluteDir().filePath(QStringLiteral("ArticleDS.cfg"));
    }
    // Opens the settings anew on each call, so a test can read values right after a form was
    // created or destroyed.
    static QString setting(const char *key)
    {
        return pel::IniFile(pel::formSettingsPath()).readString(QStringLiteral("ArticleViewerForm"), QString::fromLatin1(key));
    }
    pel::MemTable table;
};

TEST_F(ViewerFormTest, ActionsCarryTheirCaptionsAndShortcuts)
{
    ArticleViewerForm form(&table);
    struct Row
    {
        QAction *action;
        const char *name;
        const char *caption;
        QKeySequence shortcut;
    } rows[] = {
        {form.ColumnsVisibility, "ColumnsVisibility", "Kolone", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {form.DataSetFilter, "DataSetFilter", "Filter", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        {form.ItemFirst, "ItemFirst", "Prvi zapis", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {form.ItemNext, "ItemNext", "Sledeći zapis", QKeySequence(Qt::CTRL | Qt::Key_Down)},
        {form.ItemPrevious, "ItemPrevious", "Prethodni zapis", QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {form.ItemLast, "ItemLast", "Poslednji zapis", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.action->objectName(), QLatin1String(r.name));
        EXPECT_EQ(r.action->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.action->shortcut(), r.shortcut) << r.name;
        // No EnableCommands call has been made here. Tests that trigger actions have to make it
        // first, as a disabled QAction ignores trigger().
        EXPECT_FALSE(r.action->isEnabled()) << "commands start disabled";
    }
    EXPECT_EQ(form.ColumnsVisibility->toolTip(), QStringLiteral("Postavi vidljive kolone"));
    EXPECT_EQ(form.ColumnsTB->objectName(), QStringLiteral("ColumnsTB"));
    EXPECT_EQ(form.FilterTB->objectName(), QStringLiteral("FilterTB"));
    EXPECT_GE(form.ColumnsTB->minimumWidth(), 47);
    EXPECT_EQ(form.findChild<QTableView *>(QStringLiteral("DBG")), form.DBG);
    EXPECT_EQ(form.DBG->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(ViewerFormTest, RecordNavigationByActionsKeysAndWheel)
{
    ArticleViewerForm form(&table);
    form.EnableCommands();
    form.show();
    form.activateWindow();
    // Shortcuts and focus need an active window, so the test stops here if the window never
    // becomes active, sparing misleading failures in the key checks below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.DBG->setFocus();

    form.ItemLast->trigger();
    EXPECT_EQ(table.recNo(), 5);
    form.ItemNext->trigger();
    EXPECT_EQ(table.recNo(), 5) << "nothing past the end";
    form.ItemPrevious->trigger();
    EXPECT_EQ(table.recNo(), 4);
    form.ItemFirst->trigger();
    EXPECT_EQ(table.recNo(), 1);

    // The key is sent to the grid, yet the action with that shortcut has to move the record, not
    // the grid's own key handling. The sequence ends on record 1, where the wheel check starts.
    QTest::keyClick(form.DBG, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(table.recNo(), 2);
    QTest::keyClick(form.DBG, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(table.recNo(), 5);
    QTest::keyClick(form.DBG, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(table.recNo(), 1);

    // The wheel turned towards the user moves one record down per notch, away from him up.
    ASSERT_TRUE(pel::WheelToKeys::active());
    const QPoint at = form.DBG->viewport()->rect().center();
    // Qt counts 120 units per wheel notch. So -240 is two notches towards the user, from record 1
    // to 3, and the +120 further down is one notch back, to record 2.
    QWheelEvent down(at, form.DBG->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.DBG->viewport(), &down);
    EXPECT_EQ(table.recNo(), 3);
    QWheelEvent up(at, form.DBG->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.DBG->viewport(), &up);
    EXPECT_EQ(table.recNo(), 2);
}

TEST_F(ViewerFormTest, ColumnWidthsAndVisibilityFromTheSettings)
{
    {
        pel::IniFile ini(pel::formSettingsPath());
        // Two widths for three columns, the second not a number, cover both fallbacks at once: a
        // bad entry becomes 100 and a missing one leaves the column's width alone.
        ini.writeString(QStringLiteral("ArticleViewerForm"), QStringLiteral("ColWidths"), QStringLiteral("55,x"));
        ini.writeString(QStringLiteral("ArticleViewerForm"), QStringLiteral("ColVisibility"), QStringLiteral("True,False,nešto"));
        ini.updateFile();
    }
    ArticleViewerForm form(&table);
    QHeaderView *h = form.DBG->horizontalHeader();
    EXPECT_EQ(h->sectionSize(0), 55);
    EXPECT_EQ(h->sectionSize(2), h->defaultSectionSize()) << "a shorter list changes only the first columns";
    EXPECT_FALSE(h->isSectionHidden(0));
    EXPECT_TRUE(h->isSectionHidden(1));
    EXPECT_FALSE(h->isSectionHidden(2)) << "a value that is no Boolean counts as true";
    // Column 1 is hidden at this point, and QHeaderView reports size 0 for a hidden section.
    // GetColWidths must still give its real width, or hiding a column would lose the width when it
    // is stored.
    EXPECT_EQ(form.GetColWidths().section(QLatin1Char(','), 1, 1), QStringLiteral("100")) << "no number counts as 100";
    EXPECT_EQ(form.GetColVisibility(), QStringLiteral("True,False,True"));

    form.SetColWidths(QStringLiteral("70,80,90"));
    EXPECT_EQ(form.GetColWidths(), QStringLiteral("70,80,90"));
}

TEST_F(ViewerFormTest, TwoOpenFramesShareTheLayoutFileFirstLoadsLastSaves)
{
    // Created with new so that the test decides the closing order. ColWidthsLoads counts the open
    // frames: it goes to 1 and 2 here, and back to 1 and 0 as they are deleted. Only the step to 0
    // writes the layout file.
    auto *first = new ArticleViewerForm(&table);
    EXPECT_EQ(setting("ColWidthsLoads"), QStringLiteral("1"));
    auto *second = new ArticleViewerForm(&table);
    EXPECT_EQ(setting("ColWidthsLoads"), QStringLiteral("2"));
    // The first to close does not write the layout file.
    first->DBG->horizontalHeader()->moveSection(2, 0);
    delete first;
    EXPECT_EQ(setting("ColWidthsLoads"), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(layoutFile()));
    // The last one does: order, fields and titles.
    second->DBG->horizontalHeader()->moveSection(2, 0);
    // Sections are addressed by logical index, so 2 is still the price column after it has moved
    // to the front. The reopened form is checked the same way.
    second->DBG->horizontalHeader()->resizeSection(2, 123);
    delete second;
    EXPECT_EQ(setting("ColWidthsLoads"), QStringLiteral("0"));
    ASSERT_TRUE(QFile::exists(layoutFile()));

    ArticleViewerForm reopened(&table);
    QHeaderView *h = reopened.DBG->horizontalHeader();
    EXPECT_EQ(h->logicalIndex(0), 2) << "price first again";
    EXPECT_EQ(h->sectionSize(2), 123);
}

TEST_F(ViewerFormTest, WithLoadsResetToOneTheLayoutFileIsNeitherLoadedNorSaved)
{
    {
        // This form opens and closes alone, so the counter goes from 1 to 0 and a layout file with
        // price first is written.
        ArticleViewerForm form(&table);
        form.DBG->horizontalHeader()->moveSection(2, 0);
    }
    ASSERT_TRUE(QFile::exists(layoutFile()));
    // Reading inside a lambda closes the file before the next form is created.
    const QByteArray saved = [] {
        QFile f(layoutFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        pel::IniFile ini(pel::formSettingsPath());
        // With the counter at 1 it looks as if another frame were still open. The next form raises
        // it to 2, so it does not load the file, and lowers it to 1 on closing, so it does not
        // save either.
        ini.writeInteger(QStringLiteral("ArticleViewerForm"), QStringLiteral("ColWidthsLoads"), 1);
        ini.updateFile();
    }
    {
        ArticleViewerForm form(&table);
        EXPECT_EQ(setting("ColWidthsLoads"), QStringLiteral("2"));
        EXPECT_EQ(form.DBG->horizontalHeader()->logicalIndex(0), 0) << "the designed order";
        // Moves a column so that an unwanted save would change the bytes compared at the end.
        form.DBG->horizontalHeader()->moveSection(1, 0);
    }
    EXPECT_EQ(setting("ColWidthsLoads"), QStringLiteral("1"));
    QFile f(layoutFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
}

TEST_F(ViewerFormTest, LayoutComesBackWhenTheDatasetOpensLater)
{
    {
        pel::IniFile ini(pel::formSettingsPath());
        ini.writeString(QStringLiteral("ArticleViewerForm"), QStringLiteral("ColWidths"), QStringLiteral("40,150,60"));
        ini.writeString(QStringLiteral("ArticleViewerForm"), QStringLiteral("ColVisibility"), QStringLiteral("True,True,False"));
        ini.updateFile();
    }
    // A closed dataset has no columns to lay out when the form is created. The stored widths and
    // visibility must therefore be applied when the table opens, not only during construction.
    table.close();
    ArticleViewerForm form(&table);
    table.open();
    QHeaderView *h = form.DBG->horizontalHeader();
    ASSERT_EQ(h->count(), 3);
    EXPECT_EQ(h->sectionSize(1), 150);
    EXPECT_TRUE(h->isSectionHidden(2));
}

namespace {
// Global because Qt takes the message handler as a plain function pointer, which can't carry
// captured state. It has to be cleared before each use.
QStringList g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

TEST_F(ViewerFormTest, SettingTheDatasetAgainFollowsOnlyTheNewOneWithoutWarnings)
{
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    {
        ArticleViewerForm form(&table);
        pel::MemTable other;
        fill(other, 2);
        // Covers setting the same dataset twice, switching to another and coming back. Each switch
        // must drop the earlier connections. The table's filter state then drives the action's
        // check mark, which shows that the form follows it again.
        form.SetDataSet(&table);
        form.SetDataSet(&other);
        form.SetDataSet(&table);
        table.setFilter([](const pel::DataSet &ds) { return ds.fieldByName(QStringLiteral("code")).asString() == QLatin1String("A1"); });
        table.setFiltered(true);
        EXPECT_TRUE(form.DataSetFilter->isChecked());
        table.setFiltered(false);
        EXPECT_FALSE(form.DataSetFilter->isChecked());
    }
    qInstallMessageHandler(previous);
    // Only warnings that mention "connect" count; unrelated platform messages must not fail the
    // test.
    for (const QString &w : std::as_const(g_warnings))
        EXPECT_FALSE(w.contains(QLatin1String("connect"))) << w.toStdString();
}

TEST_F(ViewerFormTest, TitleClicksSortAscendingThenDescending)
{
    ArticleViewerForm form(&table);
    form.show();
    QHeaderView *h = form.DBG->horizontalHeader();
    EXPECT_EQ(h->cursor().shape(), Qt::PointingHandCursor);
    // Moves to the first record before reading, because a sort need not leave the cursor at the
    // top.
    const auto firstName = [&] {
        table.first();
        return table.fieldByName(QStringLiteral("name")).asString();
    };
    const int nameCol = form.DBG->dataSetModel()->columnOfField(QStringLiteral("name"));
    // Five pixels into the section lies inside the title but off its edge, where a press could be
    // taken as the start of a resize.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(nameCol) + 5, 5));
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("name asc"));
    EXPECT_EQ(firstName(), QStringLiteral("Banana"));
    // The direct call carries on from the order the mouse click left, so the same column turns
    // from ascending to descending and then back again.
    EXPECT_EQ(GridSorter().SortByColumn(form.DBG, nameCol), QStringLiteral("name desc"));
    EXPECT_EQ(firstName(), QStringLiteral("Šljiva"));
    EXPECT_EQ(GridSorter().SortByColumn(form.DBG, nameCol), QStringLiteral("name asc"));
    EXPECT_EQ(GridSorter().SortByColumn(form.DBG, 0), QStringLiteral("code asc")) << "another column starts ascending";
}

TEST_F(ViewerFormTest, TitleSortPutsEmptyValuesFirstAndFollowsTheAlphabet)
{
    // A null name, a small-letter twin of "Banana" and a name with Č are added before the form
    // exists, giving eight records to sort.
    table.appendRecord({QStringLiteral("A9"), QVariant(), 1.0});
    table.appendRecord({QStringLiteral("A8"), QStringLiteral("banana"), 2.0});
    table.appendRecord({QStringLiteral("A7"), QString::fromUtf8("Čokolada"), 3.0});
    ArticleViewerForm form(&table);
    const int nameCol = form.DBG->dataSetModel()->columnOfField(QStringLiteral("name"));
    const auto names = [&] {
        QStringList r;
        // Walks the table in its current sort order. Null is given a visible marker so that it
        // can't be confused with an empty text.
        for (table.first(); !table.eof(); table.next())
            r << (table.fieldByName(QStringLiteral("name")).isNull() ? QStringLiteral("<null>")
                                                                      : table.fieldByName(QStringLiteral("name")).asString());
        return r;
    };
    GridSorter().SortByColumn(form.DBG, nameCol);
    EXPECT_EQ(names().first(), QStringLiteral("<null>"));
    // Serbian Latin order: small letter before its capital, Č after C, Š after S (not after z).
    EXPECT_EQ(names().mid(1, 3), (QStringList{QStringLiteral("banana"), QStringLiteral("Banana"), QString::fromUtf8("Čokolada")}));
    // Positions 4 and 5, "Grožđe..." and "Jabuka", are skipped. The last two show that Š follows K
    // and is not pushed out of the alphabet.
    EXPECT_EQ(names().mid(6), (QStringList{QString::fromUtf8("Kruška"), QString::fromUtf8("Šljiva")}));
    GridSorter().SortByColumn(form.DBG, nameCol);
    EXPECT_EQ(names().last(), QStringLiteral("<null>"));
    EXPECT_EQ(names().first(), QString::fromUtf8("Šljiva"));
}

TEST_F(ViewerFormTest, TitleDoubleClickFitsTheWidestVisibleText)
{
    ArticleViewerForm form(&table);
    form.show();
    const int nameCol = form.DBG->dataSetModel()->columnOfField(QStringLiteral("name"));
    form.TitleDblClick(nameCol);
    const QFontMetrics fm(form.DBG->font());
    // The expected width is the longest name measured in the grid's own font plus 4 pixels.
    // Changing the font or the margin on one side only breaks the match.
    EXPECT_EQ(form.DBG->horizontalHeader()->sectionSize(nameCol),
              fm.horizontalAdvance(QStringLiteral("Grožđe - veliko pakovanje za restorane")) + 4);
}

TEST(FilterChoice, ExpressionsOfTheOperators)
{
    // The text flag decides the quoting. Text values are put in single quotes with inner quotes
    // doubled, and LIKE gets "*" on one side or both. Numbers go in exactly as typed, so "12,5"
    // keeps its comma.
    struct Case
    {
        const char *field;
        bool text;
        const char *op;
        const char *value;
        const char *expected;
    } cases[] = {
        {"name", true, "Sadrži reč", "ab", "name LIKE '*ab*'"},
        {"name", true, "Počinje sa", "Jab", "name LIKE 'Jab*'"},
        {"name", true, "Je(jednako)", "O'Neil", "name = 'O''Neil'"},
        {"name", true, "Različito od", "x", "name <> 'x'"},
        {"price", false, "Veće ili jednako", "12,5", "price >= 12,5"},
        {"price", false, "Manje od", "3", "price < 3"},
    };
    for (const Case &c : cases) {
        TFilterChoice choice{QString::fromUtf8(c.field), c.text, QString::fromUtf8(c.op), QString::fromUtf8(c.value)};
        EXPECT_EQ(choice.Expression(), QString::fromUtf8(c.expected));
    }
}

TEST_F(ViewerFormTest, FilterDialogFiltersAndTheActionSwitchesItOff)
{
    ArticleViewerForm form(&table);
    form.EnableCommands();
    int afterOpenCalls = 0;
    table.afterOpen.connect([&](pel::DataSet &) { ++afterOpenCalls; });
    // The record is chosen before the dialog opens, because the dialog offers the current record's
    // value as the starting text.
    table.setRecNo(2); // Jabuka

    QStringList fields, operators;
    QString value;
    whenModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Filter"));
        auto *field = child<QComboBox>(w, "FieldCB");
        for (int i = 0; i < field->count(); ++i)
            fields << field->itemText(i);
        // The field has to be chosen first: the operators and the proposed value read below belong
        // to it. For the text field the list holds four operators and none of the greater or less
        // comparisons.
        field->setCurrentIndex(1); // name
        auto *op = child<QComboBox>(w, "OperatorCB");
        for (int i = 0; i < op->count(); ++i)
            operators << op->itemText(i);
        value = child<QLineEdit>(w, "ValueEdit")->text();
        op->setCurrentText(QStringLiteral("Sadrži reč"));
        child<QLineEdit>(w, "ValueEdit")->setText(QStringLiteral("an"));
        child<QPushButton>(w, "ApplyButton")->click();
    });
    form.DataSetFilter->trigger();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price")}));
    EXPECT_EQ(operators, (QStringList{QStringLiteral("Počinje sa"), QStringLiteral("Je(jednako)"),
                                      QStringLiteral("Različito od"), QStringLiteral("Sadrži reč")}));
    EXPECT_EQ(value, QStringLiteral("Jabuka")) << "the current record's value";
    EXPECT_TRUE(table.isFiltered());
    EXPECT_TRUE(form.DataSetFilter->isChecked());
    // "an" occurs in "Banana" and in the long name, while "Kruška", "Jabuka" and "Šljiva" drop
    // out.
    EXPECT_EQ(table.recordCount(), 2); // Banana, Grožđe ... restorane
    EXPECT_EQ(afterOpenCalls, 1) << "the record count follows";

    // With a filter active the same action removes it without opening the dialog, which is why no
    // whenModal is armed here. Both applying and removing fire afterOpen, so listeners can refresh
    // their counts.
    form.DataSetFilter->trigger();
    EXPECT_FALSE(table.isFiltered());
    EXPECT_FALSE(form.DataSetFilter->isChecked());
    EXPECT_EQ(table.recordCount(), 5);
    EXPECT_EQ(afterOpenCalls, 2);
}

TEST_F(ViewerFormTest, AFilterThatCannotBeAppliedIsReported)
{
    // Only the error message goes through the scripted provider. The filter dialog is a real modal
    // window and is still driven by whenModal.
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);
    ArticleViewerForm form(&table);
    form.EnableCommands();
    whenModal([](QWidget *w) {
        child<QComboBox>(w, "FieldCB")->setCurrentIndex(2); // price
        // A word compared with a numeric field can't be applied. The failure must end in one
        // message and leave the table unfiltered.
        child<QLineEdit>(w, "ValueEdit")->setText(QStringLiteral("dvanaest"));
        child<QPushButton>(w, "ApplyButton")->click();
    });
    form.DataSetFilter->trigger();
    EXPECT_FALSE(table.isFiltered());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Greška pri primeni filtera")});

    whenModal([](QWidget *w) { child<QPushButton>(w, "CancelButton")->click(); });
    form.DataSetFilter->trigger();
    EXPECT_FALSE(table.isFiltered()) << "\"&Otkaži\" applies nothing";
}

TEST_F(ViewerFormTest, ColumnsDialogSetsAndStoresTheVisibility)
{
    ArticleViewerForm form(&table);
    form.EnableCommands();
    QStringList titles;
    whenModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Izaberite vidljive kolone"));
        auto *list = child<QListWidget>(w, "ColumnsCLB");
        for (int i = 0; i < list->count(); ++i)
            titles << list->item(i)->text();
        list->item(1)->setCheckState(Qt::Unchecked);
        child<QPushButton>(w, "OKButton")->click();
    });
    form.ColumnsVisibility->trigger();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price")}));
    EXPECT_TRUE(form.DBG->horizontalHeader()->isSectionHidden(1));
    // The form is still open, so the visibility is stored as soon as the dialog is confirmed and
    // does not wait for closing.
    EXPECT_EQ(setting("ColVisibility"), QStringLiteral("True,False,True"));

    whenModal([](QWidget *w) {
        child<QListWidget>(w, "ColumnsCLB")->item(0)->setCheckState(Qt::Unchecked);
        child<QPushButton>(w, "CancelButton")->click();
    });
    // Called directly to see the return value that the action hides. After a cancel it is false,
    // and the tick removed in the list must not reach the grid.
    EXPECT_FALSE(CustimizeGrid(form.DBG));
    EXPECT_FALSE(form.DBG->horizontalHeader()->isSectionHidden(0));
}

} // namespace

#include "ViewerFormTest.moc"
