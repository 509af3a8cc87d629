// The in-memory table and the grid model over datasets.

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/MemTable.h"
#include "platform/Query.h"

using namespace pel;

namespace {

// Checks MemTable on its own and then DataSetModel and DataGrid showing a dataset, followed by the
// comparison functions and the packed row storage. Most table tests start from fill, which inserts
// the rows B, A, C, D, and compare the string that codes collects with the expected order of
// letters. That walk moves the current record and ends at eof, so a test that needs a certain
// record must position the table again afterwards. Dataset and grid share the current record, and
// after a long walk the grid catches up once events are processed.
void fill(MemTable &t)
{
    t.addFieldDef(QStringLiteral("code"), QMetaType::QString, 10);
    t.addFieldDef(QStringLiteral("name"), QMetaType::QString, 40);
    t.addFieldDef(QStringLiteral("amount"), QMetaType::Double);
    t.addFieldDef(QStringLiteral("day"), QMetaType::QDate);
    t.createDataSet();
    t.appendRecord({QStringLiteral("B"), QStringLiteral("beta"), 2.5, QDate(2026, 1, 2)});
    t.appendRecord({QStringLiteral("A"), QStringLiteral("Alfa"), 10.0, QDate(2026, 1, 1)});
    t.appendRecord({QStringLiteral("C"), QStringLiteral("alfa"), 2.5, QVariant()});
    t.appendRecord({QStringLiteral("D"), QStringLiteral("delta"), QVariant(), QDate(2025, 5, 5)});
}

// Walks the records in the current order and through the active filter, so one short string shows
// both sorting and filtering. It leaves the dataset at eof.
QString codes(DataSet &ds)
{
    QString out;
    for (ds.first(); !ds.eof(); ds.next())
        out += ds.fieldByName(QStringLiteral("code")).asString();
    return out;
}

TEST(MemTableTest, IndexesOrderAscendingAndDescendingByFields)
{
    MemTable t;
    fill(t);
    EXPECT_EQ(codes(t), QStringLiteral("BACD"));
    // The third argument names the fields that run descending: amount goes down while code, which
    // breaks ties, goes up.
    t.addIndex(QStringLiteral("byAmount"), QStringLiteral("amount;code"), QStringLiteral("amount"));
    t.setIndexName(QStringLiteral("byAmount"));
    EXPECT_EQ(codes(t), QStringLiteral("ABCD")); // 10, 2.5 (B, C by code), NULL last when descending
    // No descending fields here; the last argument makes the index ignore case, so "Alfa" and
    // "alfa" tie.
    t.addIndex(QStringLiteral("byName"), QStringLiteral("name"), {}, true);
    t.setIndexName(QStringLiteral("byName"));
    EXPECT_EQ(codes(t).left(2), QStringLiteral("AC")); // alfa/Alfa tie keeps insertion order
    // Field names replace the named index. The empty day of C comes first, then D (2025), A (1
    // January) and B (2 January).
    t.setIndexFieldNames(QStringLiteral("day"));
    EXPECT_EQ(codes(t), QStringLiteral("CDAB"));
    // An empty text drops the order and returns to the order of insertion.
    t.setIndexFieldNames(QString());
    EXPECT_EQ(codes(t), QStringLiteral("BACD"));
    // Records posted while an index is active take their place in its order.
    t.setIndexName(QStringLiteral("byAmount"));
    // Three values for four fields leave day unset. The amount 5 falls between 10 and 2.5, so the
    // new record is second, and it stays the current one.
    t.appendRecord({QStringLiteral("E"), QStringLiteral("eps"), 5.0});
    EXPECT_EQ(t.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("E"));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(codes(t), QStringLiteral("AEBCD"));
    EXPECT_THROW(t.setIndexName(QStringLiteral("nope")), Error);
}

TEST(MemTableTest, AppendRecordsInOneGoTakeTheFieldTypesAndTheIndexOrder)
{
    MemTable t;
    fill(t);
    t.setIndexFieldNames(QStringLiteral("code"));
    ASSERT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("D")));
    // Created after the index is set and the record located, so that it counts the signals of the
    // batch alone.
    QSignalSpy layout(&t, &DataSet::layoutChanged);
    // The integer 3 goes into a Double field and must be stored as a double. AA belongs between A
    // and B, although it is given last.
    t.appendRecords({{QStringLiteral("E"), QStringLiteral("eps"), 3, QDate(2026, 2, 1)},
                     {QStringLiteral("AA"), QStringLiteral("aa"), QVariant(), QVariant()}});
    // One signal for the whole batch, not one per record.
    EXPECT_EQ(layout.count(), 1);
    // Read as A, AA, B, C, D, E.
    EXPECT_EQ(codes(t), QStringLiteral("AAABCDE"));
    ASSERT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("E")));
    EXPECT_EQ(t.fieldByName(QStringLiteral("amount")).value().typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("amount")).asFloat(), 3);
    ASSERT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("AA")));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("amount")).isNull());
    // An empty batch is accepted and adds nothing: four rows from fill and two from above make
    // six.
    t.appendRecords({});
    EXPECT_EQ(t.recordCount(), 6);
}

TEST(MemTableTest, EditDeleteFilterAndEmpty)
{
    MemTable t;
    fill(t);
    ASSERT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("C")));
    t.edit();
    // Text is read with a decimal comma, so this stores 7.25.
    t.fieldByName(QStringLiteral("amount")).setAsString(QStringLiteral("7,25"));
    t.post();
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("amount")).asFloat(), 7.25);
    // Passes A (10) and C (now 7.25). B has 2.5 and the amount of D is NULL, so neither is above
    // 5.
    t.setFilter([](const DataSet &ds) { return ds.fieldByName(QStringLiteral("amount")).asFloat() > 5; });
    t.setFiltered(true);
    EXPECT_EQ(codes(t), QStringLiteral("AC"));
    // The walk in codes ended past the last row, so the table goes back to A before the delete.
    t.first();
    t.remove();
    EXPECT_EQ(codes(t), QStringLiteral("C"));
    t.setFiltered(false);
    EXPECT_EQ(codes(t), QStringLiteral("BCD"));
    // After the walk to the end the last record, D, is still the current one, so X lands between C
    // and D.
    t.insert(); // before the current record
    t.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("X"));
    t.post();
    EXPECT_EQ(codes(t), QStringLiteral("BCXD"));
    // An appended record that is cancelled leaves no row behind, so the count stays at B, C, X and
    // D.
    t.append();
    t.cancel();
    EXPECT_EQ(t.recordCount(), 4);
    // Removes the rows but keeps the table open with its structure, unlike close.
    t.emptyDataSet();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.isActive());
}

TEST(MemTableTest, CopyFromTakesStructureLabelsAndVisibleRows)
{
    MemTable src;
    fill(src);
    src.fieldByName(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Naziv"));
    src.fieldByName(QStringLiteral("day")).setVisible(false);
    src.setIndexFieldNames(QStringLiteral("code"));
    src.setFilter([](const DataSet &ds) { return ds.fieldByName(QStringLiteral("code")).asString() != QStringLiteral("B"); });
    src.setFiltered(true);
    // Three rows pass the filter, so the source stands on record 3. The copy has to read them all
    // and leave that position as it was.
    src.last();
    MemTable copy;
    copy.copyFrom(src);
    EXPECT_EQ(src.recNo(), 3); // the source did not move
    // The copy holds the visible rows in the order of the source's index, not in the order of
    // insertion.
    EXPECT_EQ(codes(copy), QStringLiteral("ACD"));
    EXPECT_EQ(copy.fieldByName(QStringLiteral("name")).displayLabel(), QStringLiteral("Naziv"));
    EXPECT_FALSE(copy.fieldByName(QStringLiteral("day")).isVisible());
    EXPECT_EQ(copy.fieldByName(QStringLiteral("day")).dataType().id(), QMetaType::QDate);
}

TEST(DataSetModelTest, ShowsVisibleFieldsAndFollowsTheCurrentRecordBothWays)
{
    MemTable t;
    fill(t);
    t.fieldByName(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Naziv"));
    // A hidden field gets no column, which makes name column 0, amount column 1 and day column 2
    // in the checks below.
    t.fieldByName(QStringLiteral("code")).setVisible(false);
    t.fieldByName(QStringLiteral("amount")).setDisplayFormat(QStringLiteral("#,##0.00"));
    DataGrid grid;
    grid.setDataSet(&t);
    DataSetModel *m = grid.dataSetModel();
    ASSERT_EQ(m->rowCount(), 4);
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Naziv"));
    // Row 1 is A. The display format is written with a point, but the text is shown with a decimal
    // comma.
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), QStringLiteral("10,00"));
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), QStringLiteral("02.01.2026"));
    // D has no amount; NULL shows as empty text and not as 0,00.
    EXPECT_EQ(m->data(m->index(3, 1)).toString(), QString());

    // Record numbers start at 1 and model rows at 0, so record 3 is row 2.
    t.setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // The other direction: choosing row 1 in the grid moves the dataset to record 2.
    grid.setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("A"));

    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    t.edit();
    t.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Nova"));
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), QStringLiteral("Nova")); // the edit buffer shows
    t.post();
    EXPECT_GE(changed.count(), 1);
    // The unposted record already has a row of its own, and cancelling takes it away again.
    t.append();
    EXPECT_EQ(m->rowCount(), 5);
    t.cancel();
    EXPECT_EQ(m->rowCount(), 4);
    t.close();
    EXPECT_EQ(m->rowCount(), 0);
}

// Adds nothing to DatabaseTest; it gives the grid tests that need a server a suite name of their
// own.
class DataSetModelDbTest : public torvane::test::DatabaseTest
{
};

TEST_F(DataSetModelDbTest, PaintingTheGridSendsNoStatement)
{
    db().exec(QStringLiteral("CREATE TABLE mrow (mrowid INT AUTO_INCREMENT PRIMARY KEY, label VARCHAR(20))"));
    QStringList values;
    // Rows r0 to r499 go in with a single INSERT.
    for (int i = 0; i < 500; ++i)
        values << QStringLiteral("('r%1')").arg(i);
    db().exec(QStringLiteral("INSERT INTO mrow (label) VALUES ") + values.join(QLatin1Char(',')));
    // The Query runs over the same connection that the counter watches; on another one the count
    // of 0 would prove nothing.
    auto conn = Connection::fromDatabase(connection());
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM mrow ORDER BY mrowid"));
    q.open();
    DataGrid grid;
    grid.resize(600, 400);
    grid.setDataSet(&q);
    // Created after the query was opened and attached to the grid, so the SELECT itself is not
    // counted.
    torvane::test::StatementCounter counter(connection());
    grid.show();
    // Rendering into a pixmap forces the visible cells to be painted without waiting for a paint
    // event.
    grid.grab();
    for (int i = 0; i < 100; ++i)
        q.next();
    // The grid follows a walk once it ends, when the event loop turns.
    QCoreApplication::processEvents();
    grid.grab();
    EXPECT_EQ(counter.count(), 0);
    // The query opened on row 0, and 100 steps lead to row 100.
    EXPECT_EQ(grid.currentIndex().row(), 100);
}

} // namespace

namespace {

TEST(DataSetModelTest, TitleClickSortsAscendingThenDescending)
{
    MemTable t;
    fill(t);
    DataGrid grid;
    grid.setTitleSort(true);
    grid.setDataSet(&t);
    const int column = grid.dataSetModel()->columnOfField(QStringLiteral("code"));
    ASSERT_GE(column, 0);
    // The header signal is emitted directly, which stands for a click without mouse events.
    Q_EMIT grid.horizontalHeader()->sectionClicked(column);
    EXPECT_EQ(codes(t), QStringLiteral("ABCD"));
    // A second click on the same column turns the order round.
    Q_EMIT grid.horizontalHeader()->sectionClicked(column);
    EXPECT_EQ(codes(t), QStringLiteral("DCBA"));
    EXPECT_EQ(grid.dataSetModel()->data(grid.dataSetModel()->index(0, column)).toString(), QStringLiteral("D"));
}

} // namespace

namespace {

TEST(DataSetModelTest, EditingThroughTheGridPostsAndReportsARefusal)
{
    MemTable t;
    fill(t);
    // Refuses a negative amount by throwing; the model has to turn this exception into a message
    // and a false result.
    t.fieldByName(QStringLiteral("amount")).onValidate = [](Field &f) {
        if (f.asFloat() < 0)
            throw Error(QStringLiteral("Iznos ne sme biti negativan."));
    };
    DataSetModel m(&t);
    m.setEditable(true);
    const int amount = m.columnOfField(QStringLiteral("amount"));
    ASSERT_TRUE(m.flags(m.index(0, amount)) & Qt::ItemIsEditable);
    // A successful setData posts at once: the state is back to Browse, and the edited row is the
    // current record, from which the field is read.
    EXPECT_TRUE(m.setData(m.index(1, amount), QStringLiteral("12,5")));
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("amount")).asFloat(), 12.5);
    // Collects messages in place of real boxes while the scope below is alive, so the refusal
    // cannot stop the test waiting for a user.
    ScriptedDialogs d;
    DialogProviderScope scope(&d);
    // The refused value brings one error message, and the edit is given up: the table is in Browse
    // state again and still holds 12.5.
    EXPECT_FALSE(m.setData(m.index(1, amount), -3.0));
    EXPECT_EQ(d.messages(), QStringList{QStringLiteral("Iznos ne sme biti negativan.")});
    EXPECT_EQ(d.last().kind, MessageKind::Error);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("amount")).asFloat(), 12.5);
}

} // namespace

namespace {

TEST(MemTableTest, FilterTexts)
{
    MemTable t;
    fill(t);
    t.addFieldDef(QStringLiteral("unused"), QMetaType::Int); // not created: defs apply at createDataSet
    // Pairs of a filter text and the codes it lets through, in insertion order. LIKE takes * and %
    // for any run of characters and _ for one, and a trailing * also works with =. Case counts
    // here, so 'al*' finds C (alfa) but not A (Alfa). In the OR case the bracket passes B and A,
    // because C is excluded and D has no amount. The empty day of C does not satisfy the < test.
    const struct
    {
        const char *filter;
        const char *codes;
    } cases[] = {
        {"amount = 2.5", "BC"},
        {"amount <> 2.5", "AD"},         // an empty value differs from every number
        {"amount IS NULL", "D"},
        {"amount IS NOT NULL AND amount < 5", "BC"},
        {"name LIKE 'al*'", "C"},
        {"name LIKE '%lf%'", "AC"},
        {"name LIKE 'b_ta'", "B"},
        {"name NOT LIKE 'al*'", "BAD"},
        {"name = 'del*'", "D"},
        {"code = 'A' OR (amount >= 2.5 AND NOT code = 'C')", "BA"},
        {"[name] = 'beta'", "B"},
        {"day < '2026-01-02'", "AD"},
        {"", "BACD"},
    };
    for (const auto &c : cases) {
        t.setFilterText(QString::fromUtf8(c.filter));
        t.setFiltered(true);
        EXPECT_EQ(codes(t), QString::fromUtf8(c.codes)) << c.filter;
        // Switched off after each case, so the next text starts from an unfiltered table.
        t.setFiltered(false);
    }
    // With case ignored, the pattern that found C alone above also finds Alfa in record A.
    t.setFilterCaseInsensitive(true);
    t.setFilterText(QStringLiteral("name LIKE 'al*'"));
    t.setFiltered(true);
    EXPECT_EQ(codes(t), QStringLiteral("AC"));
    // An operator without a value, an unknown field, an open quote, an open bracket and a missing
    // operator. The error comes from setting the text, before the filter is switched on.
    for (const char *bad : {"name LIKE", "nope = 1", "amount = 'x", "(code = 'A'", "code 'A'"})
        EXPECT_THROW(t.setFilterText(QString::fromUtf8(bad)), Error) << bad;
}

TEST(MemTableTest, SortTextsAsTheGridSorterWritesThem)
{
    MemTable t;
    fill(t);
    // The field name may stand in quotes and the direction may be in lower case.
    t.setIndexFieldNames(QStringLiteral("\"code\" desc"));
    EXPECT_EQ(codes(t), QStringLiteral("DCBA"));
    // Ascending puts the NULL amount of D first, then the tie at 2.5 as C and B because code runs
    // down, then A with 10.
    t.setIndexFieldNames(QStringLiteral("amount asc;code DESC"));
    EXPECT_EQ(codes(t), QStringLiteral("DCBA"));
}

} // namespace

namespace {

TEST(DataSetModelTest, DecimalsEditAsTextAndWidthsFollowDisplayWidths)
{
    MemTable t;
    fill(t);
    t.fieldByName(QStringLiteral("name")).setDisplayWidth(30);
    DataGrid grid;
    grid.setDataSet(&t);
    DataSetModel *m = grid.dataSetModel();
    const int amount = m->columnOfField(QStringLiteral("amount"));
    // The edit role gives text with a decimal comma, the form that setData accepts back, as "12,5"
    // shows above.
    EXPECT_EQ(m->data(m->index(0, amount), Qt::EditRole).toString(), QStringLiteral("2,5"));
    // Taken before automatic widths are switched on, so that the last check can tell that they
    // changed the column.
    const int defaultWidth = grid.columnWidth(m->columnOfField(QStringLiteral("name")));
    grid.setAutoColumnWidths(true);
    const int name = m->columnOfField(QStringLiteral("name"));
    EXPECT_GT(grid.columnWidth(name), grid.columnWidth(m->columnOfField(QStringLiteral("code"))));
    EXPECT_NE(grid.columnWidth(name), defaultWidth);
}

} // namespace

namespace {

// Deleting makes the following record current, so the loop calls next only for a record it keeps.
// B goes and A is current; A stays and next leads to C; C and D go. Deleting D, the last record,
// must set eof although A still exists, otherwise the loop would meet A again.
TEST(MemTableTest, DeleteWhileWalkingVisitsEveryRecordOnce)
{
    MemTable t;
    fill(t);
    QString seen;
    t.first();
    while (!t.eof()) {
        const QString code = t.fieldByName(QStringLiteral("code")).asString();
        seen += code;
        if (code != QStringLiteral("A"))
            t.remove();
        else
            t.next();
    }
    EXPECT_EQ(seen, QStringLiteral("BACD"));
    EXPECT_EQ(codes(t), QStringLiteral("A"));
}

} // namespace

namespace {

// A refused edit in the grid shows the refusal; a silent abort (an error without a text, as
// after a declined question) shows no box and still keeps the edit from being stored.
TEST(DataSetModelTest, GridShowsRefusalsButNotSilentAborts)
{
    ScriptedDialogs dialogs;
    DialogProviderScope scope(&dialogs);
    MemTable t;
    fill(t);
    DataGrid grid;
    grid.setDataSet(&t);
    DataSetModel *m = grid.dataSetModel();
    m->setEditable(true);
    // Empty at first, which gives the silent abort. The handler below holds it by reference, so
    // the later assignment changes what it throws.
    QString refusal;
    t.beforePost = [&](DataSet &) { throw Error(refusal); };

    // No field is hidden here, so column 1 is name.
    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("nova")));
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // Even without a message the edit is cancelled, and the old name is read back below.
    EXPECT_EQ(t.state(), DataSetState::Browse);
    t.first();
    EXPECT_EQ(t.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("beta"));

    // From here on the same handler throws an error with a text, which must reach the dialog
    // unchanged.
    refusal = QStringLiteral("Polje \"name\" ima neispravnu vrednost!");
    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("nova")));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().kind, MessageKind::Error);
    EXPECT_EQ(dialogs.last().text, refusal);
}

} // namespace

namespace {

// Text columns sort in the Serbian Latin alphabet (č ć after c, đ after d, š after s, ž after z),
// wherever the order comes from: an index, index field names, a grid title click, or a record
// posted into a sorted table. Locating stays exact: "Šuma" is not "suma".
TEST(MemTableTest, TextSortsInSerbianLatinOrderAndLocateStaysExact)
{
    MemTable t;
    t.addFieldDef(QStringLiteral("code"), QMetaType::QString, 10);
    t.addFieldDef(QStringLiteral("name"), QMetaType::QString, 40);
    t.createDataSet();
    // Pairs of code and name, inserted out of order and with mixed case. The null string of B is
    // stored as a NULL name by the loop below.
    const QList<QPair<QString, QString>> rows = {
        {"1", "Žarko"}, {"2", "zec"}, {"3", "Šuma"}, {"4", "suma"}, {"5", "čaša"}, {"6", "ćup"},
        {"7", "cena"}, {"8", "Đorđe"}, {"9", "dan"}, {"A", "tata"}, {"B", QString()}, {"C", "Čačak"},
    };
    for (const auto &r : rows)
        t.appendRecord({r.first, r.second.isNull() ? QVariant() : QVariant(r.second)});
    // Joins the names in the current order. The NULL name gives an empty piece, which shows as a
    // space at the start when ascending and at the end when descending.
    const auto names = [&t] {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QStringLiteral("name")).asString();
        return out.join(QLatin1Char(' '));
    };
    // Case only matters after the letters do: Čačak comes before čaša because č precedes š in the
    // third place, and ćup follows both because ć comes after č.
    const QString ascending = QStringLiteral(" cena Čačak čaša ćup dan Đorđe suma Šuma tata zec Žarko");

    t.addIndex(QStringLiteral("byName"), QStringLiteral("name"), {}, true);
    t.setIndexName(QStringLiteral("byName"));
    EXPECT_EQ(names(), ascending);
    t.setIndexFieldNames(QStringLiteral("name desc"));
    EXPECT_EQ(names(), QStringLiteral("Žarko zec tata Šuma suma Đorđe dan ćup čaša Čačak cena "));

    // A record posted while the order is active takes its place by the same rule.
    t.setIndexName(QStringLiteral("byName"));
    // Goes behind the NULL, cena, Čačak, čaša, ćup, dan, Đorđe and suma and ahead of Šuma, which
    // makes it record 9.
    t.appendRecord({QStringLiteral("D"), QStringLiteral("šank")});
    EXPECT_EQ(t.recNo(), 9);
    // Takes the extra record out again, so the expected list still holds for the title click.
    t.remove();

    DataGrid grid;
    grid.setTitleSort(true);
    grid.setDataSet(&t);
    // Puts the table in another order first; it was sorted by name already, and the click would
    // otherwise prove nothing.
    t.setIndexFieldNames(QStringLiteral("code"));
    const int column = grid.dataSetModel()->columnOfField(QStringLiteral("name"));
    Q_EMIT grid.horizontalHeader()->sectionClicked(column);
    EXPECT_EQ(names(), ascending);

    EXPECT_TRUE(t.locate(QStringLiteral("name"), QStringLiteral("suma"), CaseInsensitive));
    EXPECT_EQ(t.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("4"));
    // Without CaseInsensitive the capital S matches neither "suma" nor "Šuma".
    EXPECT_FALSE(t.locate(QStringLiteral("name"), QStringLiteral("Suma")));
    // Ignoring case does not mean ignoring the marks: c is not č.
    EXPECT_FALSE(t.locate(QStringLiteral("name"), QStringLiteral("cacak"), CaseInsensitive));
    // Both comparisons put Šuma after suma, the first as an exact comparison and the second by the
    // alphabet.
    EXPECT_EQ(compareValues(QStringLiteral("Šuma"), QStringLiteral("suma"), true), 1);
    EXPECT_LT(collateValues(QStringLiteral("suma"), QStringLiteral("Šuma"), true), 0);
    EXPECT_LT(compareText(QStringLiteral("zec"), QStringLiteral("Žarko")), 0);
}

TEST(CompareValuesTest, DatesAndTimesInOrder)
{
    const QDate d(2024, 3, 1);
    // The third time is midnight of the following day, so it is later than the evening although
    // its clock time is smaller.
    const QDateTime morning(d, QTime(8, 0)), evening(d, QTime(20, 0)), next(d.addDays(1), QTime(0, 0));
    struct Case
    {
        QVariant a, b;
        int expected;
    };
    // A date without a time counts as the start of its day, so d comes before its own morning. 31
    // December 2023 comes before 1 March 2024 although its day and month are larger, which rules
    // out comparing in any order but year first. A typed NULL date comes before a real one.
    const QList<Case> cases = {
        {d, d.addDays(1), -1},          {d.addYears(-1), d, -1},     {d, d, 0},
        {QDate(2023, 12, 31), d, -1},  {morning, evening, -1},      {evening, next, -1},
        {next, morning, 1},            {morning, morning, 0},       {d, morning, -1},
        {next, d, 1},                  {QVariant(QMetaType(QMetaType::QDate)), d, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(collateValues(c.a, c.b), c.expected) << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
        // Swapping the arguments must turn the sign round, and equal values stay 0. This also
        // checks compareValues against the order expected from collateValues.
        EXPECT_EQ(compareValues(c.b, c.a), -c.expected);
    }
}

} // namespace

namespace {

// 40 rows (locate hashes a field from 17 rows on): code "K<i>", name with mixed case, amount i % 10
// (so it repeats), day, and every 7th amount NULL.
void fillMany(MemTable &t, int n = 40)
{
    t.addFieldDef(QStringLiteral("code"), QMetaType::QString, 10);
    t.addFieldDef(QStringLiteral("name"), QMetaType::QString, 40);
    t.addFieldDef(QStringLiteral("amount"), QMetaType::Double);
    t.addFieldDef(QStringLiteral("day"), QMetaType::QDate);
    t.addFieldDef(QStringLiteral("qty"), QMetaType::Int);
    t.createDataSet();
    t.disableControls();
    // qty equals i and makes each row unique. Amount is NULL where i % 7 is 3, that is for 3, 10,
    // 17, 24, 31 and so on, so amount 4 is found in rows 4, 14 and 34 but not in 24.
    for (int i = 0; i < n; ++i)
        t.appendRecord({QStringLiteral("K%1").arg(i), i % 2 ? QStringLiteral("Šuma %1").arg(i) : QStringLiteral("šuma %1").arg(i),
                        i % 7 == 3 ? QVariant() : QVariant(double(i % 10)), QDate(2026, 1, 1).addDays(i), i});
    t.enableControls();
}

TEST(MemTableTest, LocateAndLookupFindTheFirstMatchInTheShownOrder)
{
    MemTable t;
    fillMany(t);
    // Fields are separated by semicolons, with one value for each. Odd rows are spelled "Šuma", so
    // an exact search for "šuma 5" fails while the one that ignores case finds K5. Amounts run
    // from 0 to 9, so 11.5 matches nothing.
    const struct
    {
        const char *fields;
        QVariantList values;
        LocateOptions options;
        const char *code; // expected record, "" for none
    } cases[] = {
        {"code", {QStringLiteral("K17")}, 0, "K17"},
        {"code", {QStringLiteral("k17")}, 0, ""},
        {"code", {QStringLiteral("k17")}, CaseInsensitive, "K17"},
        {"name", {QStringLiteral("ŠUMA 5")}, CaseInsensitive, "K5"},
        {"name", {QStringLiteral("šuma 5")}, 0, ""},
        {"amount", {4}, 0, "K4"},              // an integer finds a decimal field's value
        {"amount", {QStringLiteral("4")}, 0, "K4"}, // typed text compares as a number
        {"amount", {QVariant()}, 0, "K3"},     // the first NULL
        {"amount", {11.5}, 0, ""},
        {"qty", {25.0}, 0, "K25"},
        {"day", {QDate(2026, 1, 11)}, 0, "K10"},
        {"day", {QStringLiteral("11.01.2026")}, 0, "K10"},
        {"amount;qty", {4, 14}, 0, "K14"},
        {"name", {QStringLiteral("šuma 1")}, CaseInsensitive | PartialKey, "K1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + c.values.first().toString().toStdString());
        // Starts each case from the same record, so the end position of the previous one plays no
        // part.
        t.first();
        const bool found = t.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, *c.code != 0);
        if (found)
            EXPECT_EQ(t.fieldByName(QStringLiteral("code")).asString(), QString::fromUtf8(c.code));
        // lookup is called here without options, so only the cases that respect case are
        // comparable. When nothing matches, its result turns into the same empty text that the
        // table of cases holds.
        if (!(c.options & CaseInsensitive))
            EXPECT_EQ(t.lookup(QString::fromLatin1(c.fields), c.values, QStringLiteral("code")).toString(), QString::fromUtf8(c.code));
    }
    // The first in the current order, and only among the rows the filter lets through.
    t.setIndexFieldNames(QStringLiteral("qty DESC"));
    // Counting down from 39, row 34 is the first with amount 4.
    ASSERT_TRUE(t.locate(QStringLiteral("amount"), 4));
    EXPECT_EQ(t.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("K34"));
    t.setFilter([](const DataSet &d) { return d.fieldByName(QStringLiteral("qty")).asInteger() < 30; });
    t.setFiltered(true);
    ASSERT_TRUE(t.locate(QStringLiteral("amount"), 4));
    EXPECT_EQ(t.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("K14")); // K24's amount is NULL
    t.setFiltered(false);
    // Posted, appended and deleted records are found (or not) at once.
    ASSERT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("K24")));
    // Changes the value that was just searched for: after the post the old code must be forgotten
    // and the new one known, even if the search keeps a hash of the field.
    t.edit();
    t.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("X24"));
    t.post();
    EXPECT_FALSE(t.locate(QStringLiteral("code"), QStringLiteral("K24")));
    EXPECT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("X24")));
    t.remove();
    EXPECT_FALSE(t.locate(QStringLiteral("code"), QStringLiteral("X24")));
    t.appendRecord({QStringLiteral("N1"), QStringLiteral("nova"), 4.0});
    EXPECT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("N1")));
    // The cancelled record was given a code but never posted, so a search must not find it.
    t.append();
    t.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("N2"));
    t.cancel();
    EXPECT_FALSE(t.locate(QStringLiteral("code"), QStringLiteral("N2")));
}

TEST(MemTableTest, ManyDeletesKeepOrderBookmarksAndLookups)
{
    MemTable t;
    fillMany(t, 5000);
    t.setIndexFieldNames(QStringLiteral("qty DESC"));
    // Row 1 is not a multiple of 3, so this bookmark points at a record that the loop will delete.
    ASSERT_TRUE(t.locate(QStringLiteral("qty"), 1));
    const Bookmark kept = t.bookmark();
    // Every row whose qty is not a multiple of 3 goes: far more deletes than rows left.
    t.first();
    while (!t.eof()) {
        if (t.fieldByName(QStringLiteral("qty")).asInteger() % 3)
            t.remove();
        else
            t.next();
    }
    // The multiples of 3 from 0 to 4998 are 4998 / 3 + 1 = 1667 rows.
    ASSERT_EQ(t.recordCount(), 1667);
    // The order is descending, so the walk starts at 4998 and falls by 3 each step.
    int expected = 4998;
    for (t.first(); !t.eof(); t.next(), expected -= 3)
        ASSERT_EQ(t.fieldByName(QStringLiteral("qty")).asInteger(), expected);
    EXPECT_FALSE(t.bookmarkValid(kept));
    ASSERT_TRUE(t.locate(QStringLiteral("code"), QStringLiteral("K300")));
    // Counted from the top: (4998 - 300) / 3 + 1 = 1567.
    EXPECT_EQ(t.recNo(), 1567);
    const Bookmark mark = t.bookmark();
    // Going back to insertion order moves the rows but not their identity, so the bookmark must
    // still lead to K300, now at 300 / 3 + 1 = 101.
    t.setIndexFieldNames(QString());
    EXPECT_TRUE(t.bookmarkValid(mark));
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("K300"));
    EXPECT_EQ(t.recNo(), 101);
    // 2997 is a multiple of 3 and was kept; 2996 was deleted, and its lookup gives an invalid
    // value.
    EXPECT_EQ(t.lookup(QStringLiteral("qty"), {2997}, QStringLiteral("code")).toString(), QStringLiteral("K2997"));
    EXPECT_FALSE(t.lookup(QStringLiteral("qty"), {2996}, QStringLiteral("code")).isValid());
}

TEST(DataSetModelTest, WalksAndAppendsUnderAShownGridUpdateItAFewTimes)
{
    MemTable t;
    fillMany(t, 500);
    DataGrid grid;
    grid.resize(400, 300);
    grid.setDataSet(&t);
    grid.show();
    // Lets the first showing finish, so that its updates are not counted by the spies created
    // next.
    QCoreApplication::processEvents();
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy moves(grid.dataSetModel(), &DataSetModel::currentRowChanged);
    // The empty body is intended: 500 moves of the current record and nothing else.
    for (t.first(); !t.eof(); t.next()) {
    }
    for (int i = 0; i < 200; ++i)
        t.appendRecord({QStringLiteral("N%1").arg(i)});
    EXPECT_EQ(t.recordCount(), 700);
    EXPECT_EQ(grid.model()->rowCount(), 700); // the model answers from the dataset meanwhile
    QCoreApplication::processEvents();
    // An upper limit and not an exact number: what matters is that 500 moves and 200 appends do
    // not cause an update each.
    EXPECT_LE(resets.count(), 10);
    EXPECT_LE(moves.count(), 10);
    // The last appended record is current, number 700 and therefore row 699.
    EXPECT_EQ(grid.currentIndex().row(), 699);
    // A single move shows at once.
    t.first();
    // No events are processed in between, so this move must have reached the grid directly.
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

} // namespace

namespace {

// Rows are kept packed; every value must come back with its type and value, typed NULLs too.
TEST(PackedRowTest, EveryValueComesBackAsStored)
{
    // U+1F600 needs two UTF-16 units, so the text mixes characters of one and two units.
    const QString outsideBmp = QStringLiteral("Đ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("ž");
    // Half a surrogate pair is not valid Unicode, and a detour through UTF-8 would not give it
    // back unchanged.
    const QString loneSurrogate = QString(QChar(0xd800)) + QStringLiteral("x");
    // The later checks use positions in this list, 0 to 26, so a new value belongs at the end and
    // the numbers below must follow. Several values sit at a limit: 4000000000 does not fit a
    // signed 32-bit integer, -9007199254740993 has no exact double, and the byte array contains a
    // zero byte and so needs its explicit length of 5.
    const QVector<QVariant> values = {
        QVariant(),
        QVariant(QMetaType(QMetaType::QString)),
        QVariant(QMetaType(QMetaType::QDate)),
        QVariant(QMetaType(QMetaType::Double)),
        QVariant(true),
        QVariant(false),
        QVariant(-7),
        QVariant(4000000000u),
        QVariant(Q_INT64_C(-9007199254740993)),
        QVariant(Q_UINT64_C(18446744073709551615)),
        QVariant(0.1 + 0.2),
        QVariant(QString()),
        QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("Latin-1 © é")),
        QVariant(QStringLiteral("Čačak šuma ćup Đorđe")),
        QVariant(outsideBmp),
        QVariant(loneSurrogate),
        QVariant(QString(70000, QLatin1Char('x'))), // offsets past 64 KiB
        QVariant(QByteArray("\0bin\xff", 5)),
        QVariant(QDate(2026, 2, 28)),
        QVariant(QDateTime(QDate(2026, 3, 29), QTime(2, 30, 15, 250))),
        QVariant(QDateTime(QDate(2026, 1, 1), QTime(23, 59), Qt::UTC)),
        QVariant(QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::OffsetFromUTC, 3600)),
        QVariant(QTime(13, 5, 9)),
        QVariant(QDate()), // an invalid date that is not NULL
        QVariant(1.5f),
        QVariant(QVariantList{1, QStringLiteral("a")}),
    };
    // Equality of QVariant alone is not enough, because it can hold between different numeric
    // types; type and NULL state are therefore compared as well.
    auto same = [](const QVariant &a, const QVariant &b) {
        return a.isValid() == b.isValid() && a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
    };
    detail::PackedValues packed(values);
    ASSERT_EQ(packed.size(), values.size());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_TRUE(same(packed.value(i), values.at(i))) << i;
    EXPECT_EQ(packed.value(2).toDate(), QDate());
    // Two QDateTime values are equal when they mean the same instant, so the kind of time is
    // checked separately for the local, UTC and offset values.
    EXPECT_EQ(packed.value(20).toDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(packed.value(21).toDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(packed.value(22).toDateTime().offsetFromUtc(), 3600);
    // Reading one past the end gives an invalid value and no error.
    EXPECT_FALSE(packed.value(values.size()).isValid());

    // Copies own their values; replacing some keeps the rest (growing the row when needed).
    detail::PackedValues copy = packed;
    // Position 13 gets a text of another length, which must not disturb its neighbours. Position
    // 30 lies beyond the 27 values, so the row grows to 31 and the gap from 27 to 29 is filled
    // with invalid values.
    copy.replace({{13, QStringLiteral("zamena")}, {26, QVariant(7)}, {30, QStringLiteral("dalje")}});
    ASSERT_EQ(copy.size(), 31);
    EXPECT_EQ(copy.value(13).toString(), QStringLiteral("zamena"));
    EXPECT_TRUE(same(copy.value(26), QVariant(7)));
    EXPECT_FALSE(copy.value(28).isValid());
    EXPECT_EQ(copy.value(30).toString(), QStringLiteral("dalje"));
    // Untouched values on both sides of the replaced position 13, the long text at 17 among them.
    for (int i : {0, 14, 17, 22, 25})
        EXPECT_TRUE(same(copy.value(i), values.at(i))) << i;
    // Clears the source, after which the copy must still answer from its own storage.
    packed = detail::PackedValues();
    EXPECT_TRUE(same(copy.value(25), QVariant(1.5f)));
    EXPECT_EQ(copy.toVector().size(), 31);
}

} // namespace
