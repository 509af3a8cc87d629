// After-events with several listeners: order, removal with the listener's owner, removal while
// the event runs, and the single before-hook that still refuses.

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

#include "platform/Errors.h"
#include "platform/MemTable.h"

using namespace pel;

namespace {

void makeTable(MemTable &t)
{
    t.addFieldDef(QStringLiteral("id"), QMetaType::Int);
    t.createDataSet();
}

} // namespace

// Listeners come in two kinds: tied to a QObject, which drops them when it is destroyed, or free,
// with a number that disconnect takes. Each append posts one record and so runs afterPost once.
TEST(DataSetEvent, EveryListenerHearsInOrderUntilItsOwnerGoes)
{
    MemTable table;
    makeTable(table);
    QStringList heard;
    auto module = std::make_unique<QObject>();
    auto form = std::make_unique<QObject>();
    table.afterPost.connect(module.get(), [&](DataSet &) { heard << QStringLiteral("module"); });
    // The count in the text shows that the record is already in the table when the listener runs:
    // the first append gives "count 1".
    const int counter = table.afterPost.connect([&](DataSet &ds) { heard << QStringLiteral("count %1").arg(ds.recordCount()); });
    table.afterPost.connect(form.get(), [&](DataSet &) { heard << QStringLiteral("form"); });
    EXPECT_EQ(table.afterPost.listenerCount(), 3);

    table.appendRecord({1});
    EXPECT_EQ(heard, (QStringList{QStringLiteral("module"), QStringLiteral("count 1"), QStringLiteral("form")}));

    // One listener goes with its owner and one by its number, so only the module's is left to hear
    // the second record.
    form.reset();
    table.afterPost.disconnect(counter);
    heard.clear();
    table.appendRecord({2});
    EXPECT_EQ(heard, QStringList{QStringLiteral("module")});

    table.afterPost.disconnect(module.get());
    // With its last listener gone the event tests as false, as an unset handler would.
    EXPECT_FALSE(table.afterPost);
    heard.clear();
    table.appendRecord({3});
    EXPECT_TRUE(heard.isEmpty());
}

TEST(DataSetEvent, ListenerRemovedWhileTheEventRunsIsNotCalled)
{
    MemTable table;
    makeTable(table);
    int later = 0;
    auto victim = std::make_unique<QObject>();
    // The first listener destroys the owner of the second in the middle of the same run, so the
    // run must look again before each call instead of working through a list fixed at the start.
    table.afterScroll.connect([&](DataSet &) { victim.reset(); });
    table.afterScroll.connect(victim.get(), [&](DataSet &) { ++later; });
    table.appendRecord({1});
    EXPECT_EQ(later, 0);
    EXPECT_EQ(table.afterScroll.listenerCount(), 1);
}

TEST(DataSetEvent, ListenersOutlivingTheDatasetLeaveNothingBehind)
{
    auto owner = std::make_unique<QObject>();
    {
        MemTable table;
        makeTable(table);
        table.afterOpen.connect(owner.get(), [](DataSet &) {});
    }
    owner.reset(); // would reach the gone dataset if the tie were left behind
    SUCCEED();
}

TEST(DataSetEvent, AThrowingListenerReachesTheCallerAfterTheOperation)
{
    MemTable table;
    makeTable(table);
    table.afterPost.connect([](DataSet &) { throw Error(QStringLiteral("posle")); });
    // The exception leaves appendRecord, yet the record count below is 1: a listener can report a
    // failure but cannot undo the post.
    EXPECT_THROW(table.appendRecord({7}), Error);
    EXPECT_EQ(table.recordCount(), 1) << "the post itself stands";
}
