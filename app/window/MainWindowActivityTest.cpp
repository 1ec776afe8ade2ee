/*
 * Tests the bell against a real store, window and worker pool: what it shows, when it counts, and
 * what its popover and torn-off window do. Tests write through the seed, announce the change on
 * the model and call settle, which waits for reads and hands their answers to the window. Where a
 * test leaves settle out, it checks the state between a write or click and the answer to it. Reads
 * are held back on purpose in one test to fix the order in which counts and changes meet.
 */
#include "app/window/MainWindowController.h"

#include "app/settings/ActivityTable.h"
#include "app/settings/ActivityTodoCard.h"
#include "app/settings/ActivityViewController.h"
#include "core/activity/ActivityRows.h"
#include "core/store/NarrowReads.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"
#include "platform/async/WorkPool.h"
#include "testing/app/ActivitySeed.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/app/WidgetPixels.h"
#include "testing/store/HeldApartRead.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreTestAccess.h"

#include <QMainWindow>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace tf::testing {
namespace {

using Feed = app::ActivityViewController;

// The window is not made in SetUp but by open(), so a test chooses whether items are there before
// the bell's first count or arrive as a change afterwards.
class ActivityBell : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    ActivitySeed seed{model->store(), account.userID, clock.now()};
    std::unique_ptr<app::MainWindowController> window;

    void SetUp() override
    {
        seed.people();
        seed.sharedList(QStringLiteral("l-shared"), QStringLiteral("Groceries"), 5000);
    }

    void open()
    {
        window = makeWindow(*model);
        window->showWindow();
        settle();
    }

    // Every read beside the event loop has answered and been applied.
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            workPool().waitForDone();
            drainEvents();
        }
    }

    QToolButton& bell() const { return *window->activityButton(); }
    QString symbol() const { return bell().property("symbol").toString(); }
    // Null while the popover has no content, so tests assert it before use.
    Feed* popoverFeed() const { return qobject_cast<Feed*>(window->activityPopover()->content()); }

    void addUnread(int count)
    {
        // For a count of 3 the items lie at 20, 35 and 50, and Errand 0 is the newest.
        for (int n = 0; n < count; ++n) {
            // Apart from one another, so that each is an event of its own.
            seed.task(QStringLiteral("l-shared"), QStringLiteral("Errand %1").arg(n), 20 + 15 * n);
        }
        // The seed's writes do not reach the bell by themselves; this announces them. Before
        // open() no bell is listening, and the first count finds the items instead.
        model->noteStoreChange();
        settle();
    }

    // The events' items shown now, newest first, as titles and unread flags.
    std::vector<std::pair<QString, bool>> shownItems() const
    {
        std::vector<std::pair<QString, bool>> shown;
        // Rows that are not events are skipped, which is why two items here go with three rows in
        // other tests.
        for (const Feed::Row& row : popoverFeed()->rows()) {
            if (const auto* event = std::get_if<Feed::EventRow>(&row)) {
                for (const ActivityItem& item : event->event.items) {
                    shown.emplace_back(item.text, item.unread);
                }
            }
        }
        return shown;
    }
};

TEST_F(ActivityBell, ShowsWhetherAnythingIsUnread)
{
    open();
    EXPECT_EQ(symbol(), QStringLiteral("bell"));
    EXPECT_EQ(bell().toolTip(), QStringLiteral("Activity"));
    EXPECT_FALSE(bell().property("symbolTint").value<QColor>().isValid());
    EXPECT_TRUE(bell().isEnabled());

    addUnread(5);
    EXPECT_EQ(symbol(), QStringLiteral("bell.badge.fill"));
    EXPECT_EQ(bell().toolTip(), QStringLiteral("5 new"));
    EXPECT_EQ(bell().property("symbolTint").value<QColor>(), QColor(0xff, 0x3b, 0x30));
    EXPECT_EQ(bell().accessibleDescription(), QStringLiteral("Activity"));
}

TEST_F(ActivityBell, AStoreChangeThatKeepsTheCountRebuildsNothing)
{
    addUnread(2);
    open();
    ASSERT_EQ(bell().toolTip(), QStringLiteral("2 new"));
    // A newly built icon gets a new cache key, so an equal key after the change shows that the
    // bell was not drawn again.
    const qint64 drawn = bell().icon().cacheKey();
    putSetting(*model, QStringLiteral("badge"), QStringLiteral("off"));
    settle();
    EXPECT_EQ(bell().icon().cacheKey(), drawn);
    EXPECT_EQ(bell().toolTip(), QStringLiteral("2 new"));
}

// Changes that come while the bell's count still reads ask for one more
// count after it, not one each; the count that answers meanwhile is shown
// all the same, so that changes that keep coming never keep the bell from
// counting; the bell ends on the last state.
TEST_F(ActivityBell, ChangesDuringACountAskForOneMoreCount)
{
    open();
    // Atomic because the statements are timed on the pool's threads while the test reads the
    // number on its own.
    std::atomic<int> counts{0};
    // This statement stands for one count: it is recognised by its text, and other reads of the
    // store are not counted.
    const QByteArray gathering = NarrowReads::statement<ActivityRows::Task>().toUtf8();
    StoreTestAccess::setStatementTimer(model->store(), [&](std::chrono::nanoseconds, QByteArrayView sql) {
        if (sql.toByteArray() == gathering) {
            ++counts;
        }
    });
    const auto change = [&](int n) {
        seed.task(QStringLiteral("l-shared"), QStringLiteral("Errand %1").arg(n), 20 + 15 * n);
        model->noteStoreChange();
        drainEvents();
    };
    // Holds reads back, so the count started by the first change cannot answer. The second and
    // third changes find it running and merely set the flag for one more.
    auto first = std::make_unique<HeldApartRead>(model->store());
    for (int n = 0; n < 3; ++n) {
        change(n);
    }
    first->release();
    // The first count has answered; the one more it is followed by waits.
    workPool().waitForDone();
    // Placed before the loop turns: the turn applies the first answer and starts the follow-up
    // count, which then has to wait too. That leaves the bell on the first answer, which saw three
    // items because its read came after all three writes.
    HeldApartRead second(model->store());
    drainEvents();
    EXPECT_EQ(bell().toolTip(), QStringLiteral("3 new"));
    // Arrives while the follow-up is held, so it asks for a third count. One count for each of the
    // four changes would have made four.
    change(3);
    second.release();
    settle();
    // The callback refers to locals of this test and must be off before they go.
    StoreTestAccess::setStatementTimer(model->store(), nullptr);
    // The first, the one more after it, and one more after the last change.
    EXPECT_EQ(counts.load(), 3);
    EXPECT_EQ(bell().toolTip(), QStringLiteral("4 new"));
}

TEST_F(ActivityBell, MarkedReadWhileOpenStaysRedUntilThePopoverCloses)
{
    addUnread(3);
    open();
    window->showActivity();
    settle();
    ASSERT_TRUE(window->activityPopover()->isShown());
    ASSERT_TRUE(popoverFeed());
    popoverFeed()->markAllRead();
    // The change reaches the bell, but with the popover open updateActivityBadge returns before
    // counting, so the badge stays although nothing is unread.
    model->noteStoreChange();
    settle();
    EXPECT_EQ(model->store().setting(QStringLiteral("activity_read_at")), QStringLiteral("2024-03-04T12:00:40Z"));
    EXPECT_EQ(symbol(), QStringLiteral("bell.badge.fill"));

    // The same call that opened the popover closes it, and the count put off until then finds
    // nothing unread.
    window->showActivity();
    settle();
    EXPECT_FALSE(window->activityPopover()->isShown());
    EXPECT_EQ(symbol(), QStringLiteral("bell"));
    EXPECT_EQ(bell().toolTip(), QStringLiteral("Activity"));
}

TEST_F(ActivityBell, ClosingThePopoverMarksEverythingRead)
{
    addUnread(1);
    open();
    bell().click();
    settle();
    ASSERT_TRUE(window->activityPopover()->isShown());
    // Sets the closing five seconds apart from the opening, so the stored time tells which of the
    // two marked the feed read.
    clock.advance(std::chrono::seconds(5));
    // The named action takes the same path as the click: with the popover shown, it closes it.
    window->perform(QStringLiteral("showActivity:"), nullptr);
    settle();
    EXPECT_TRUE(window->handles(QStringLiteral("showActivity:")));
    EXPECT_FALSE(window->activityPopover()->isShown());
    EXPECT_EQ(model->store().setting(QStringLiteral("activity_read_at")), QStringLiteral("2024-03-04T12:00:45Z"));
    EXPECT_EQ(symbol(), QStringLiteral("bell"));
}

TEST_F(ActivityBell, ACardSelectsItsToDoAndClosesThePopover)
{
    const QString milk = seed.task(QStringLiteral("l-shared"), QStringLiteral("Milk"), 30);
    open();
    window->showActivity();
    settle();
    Feed* feed = popoverFeed();
    // One item makes two rows, and its card sits in the second, hence rowView(1) below.
    ASSERT_TRUE(feed && feed->rows().size() == 2);
    auto* card = feed->rowView(1)->findChild<app::ActivityTodoCard*>();
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 19));
    settle();
    EXPECT_FALSE(window->activityPopover()->isShown());
    EXPECT_EQ(model->selection(), app::Selection::list(QStringLiteral("l-shared")));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{milk});
}

TEST_F(ActivityBell, EachOpeningGetsAFreshFeedSizedToItsRows)
{
    addUnread(2);
    open();
    window->showActivity();
    settle();
    Feed* first = popoverFeed();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rows().size(), 3U);
    EXPECT_GE(window->activityPopover()->height(), first->sizeHint().height());
    // The first call closes the popover and the second opens it again. The new feed is made before
    // the old one is let go, so different addresses mean different feeds.
    window->showActivity();
    window->showActivity();
    settle();
    EXPECT_NE(popoverFeed(), first);
}

TEST_F(ActivityBell, TheBellOpensOnTheReadKeptSinceTheLastChange)
{
    addUnread(2);
    open();
    // No settle after the click: rows seen now can come from nowhere but the read kept by the last
    // count.
    bell().click();
    // Filled and sized before its first paint, without a turn of the loop.
    ASSERT_TRUE(window->activityPopover()->isShown());
    const std::vector<std::pair<QString, bool>> first = shownItems();
    EXPECT_EQ(first, (std::vector<std::pair<QString, bool>>{{"Errand 0", true}, {"Errand 1", true}}));
    EXPECT_GE(window->activityPopover()->height(), popoverFeed()->sizeHint().height());
    settle();
    EXPECT_EQ(shownItems(), first) << "showing it read nothing else";
}

enum class FeedChange : std::uint8_t { newToDo, markedRead };

// One change made behind the bell's back and the items, with their unread flags, that the feed
// must list once its own read has answered.
struct KeptReadCase {
    const char* name;
    FeedChange change;
    std::vector<std::pair<QString, bool>> shown;
};

class KeptActivityRead : public ActivityBell, public ::testing::WithParamInterface<KeptReadCase> {
protected:
    // Written without a turn of the loop: the bell has not heard of it.
    void make(FeedChange change)
    {
        switch (change) {
        case FeedChange::newToDo:
            seed.task(QStringLiteral("l-shared"), QStringLiteral("Fresh"), 5);
            return;
        case FeedChange::markedRead: {
            // A read time of now lies after Errand 0, which therefore comes back with its unread
            // flag off.
            SettingRecord read = makeSetting(QStringLiteral("s-read"), account.userID);
            read.key = QStringLiteral("activity_read_at");
            read.value = clock.now().toString(Qt::ISODate);
            // Written straight to the store with no noteStoreChange, so the kept read has to be
            // found stale by the commit itself.
            model->store().write([&](sql::Handle& h) { RowCoding::insert(h, read); });
            return;
        }
        }
    }
};

// Found by the test framework through the type's namespace; failures then print the case's name
// instead of its bytes.
void PrintTo(const KeptReadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Whatever the bell kept before a commit never opens the feed after it.
TEST_P(KeptActivityRead, AChangeSinceTheKeptReadIsNeverShown)
{
    addUnread(1);
    open();
    make(GetParam().change);
    // The kept read is refused, so the feed opens empty rather than on old items; the wait below
    // lets its own read fill it.
    bell().click();
    EXPECT_TRUE(popoverFeed()->rows().empty()) << "nothing of the state before the change";
    settle();
    EXPECT_EQ(shownItems(), GetParam().shown);
}

// Fresh lies at 5 and Errand 0 at 20, so the newer one is expected first.
INSTANTIATE_TEST_SUITE_P(Changes, KeptActivityRead,
    ::testing::Values(KeptReadCase{"a new to-do", FeedChange::newToDo, {{"Fresh", true}, {"Errand 0", true}}},
        KeptReadCase{"everything marked read", FeedChange::markedRead, {{"Errand 0", false}}}));

TEST_F(ActivityBell, TheTornOffWindowKeepsThePopoversSizeAndStaysOpen)
{
    addUnread(2);
    open();
    window->showActivity();
    settle();
    // Taken before the detach, while the popover still shows the feed whose size the window is to
    // follow.
    const QSize feedSize = popoverFeed()->size();
    ASSERT_TRUE(window->activityPopover()->detach());
    settle();
    QWidget* torn = window->activityWindow();
    ASSERT_TRUE(torn);
    EXPECT_TRUE(torn->isVisible());
    EXPECT_FALSE(window->activityPopover()->isShown());
    EXPECT_EQ(torn->windowTitle(), QStringLiteral("Activity"));
    EXPECT_EQ(torn->size(), feedSize.expandedTo(QSize(408, 220)));
    EXPECT_EQ(torn->minimumSize(), QSize(408, 220));
    // The window has a feed of its own, not the popover's, so its rows are checked separately.
    auto* feed = torn->findChild<Feed*>();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->rows().size(), 3U);

    // Focus going back to the main window leaves it open.
    ASSERT_TRUE(activate(*window->window()));
    settle();
    EXPECT_TRUE(torn->isVisible());

    // Not key: the bell brings it forward; key: the bell closes it.
    window->showActivity();
    // Activation is granted by the window system some time after it is asked for. Without this
    // wait the next call could find the window not yet active and raise it again instead of
    // closing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(torn));
    EXPECT_TRUE(torn->isVisible());
    window->showActivity();
    settle();
    // The pointer is cleared during the close event, before the window itself is deleted.
    EXPECT_FALSE(window->activityWindow());
    EXPECT_EQ(symbol(), QStringLiteral("bell"));
}

TEST_F(ActivityBell, AWindowTornOffAnEmptyPopoverTakesItsDefaultSize)
{
    open();
    kit::Popover& popover = *window->activityPopover();
    // The popover has never been opened through the bell, so there is no content to measure and
    // the default of 408 by 500 applies.
    ASSERT_FALSE(popover.content());
    ASSERT_TRUE(popover.detach());
    ASSERT_TRUE(window->activityWindow());
    EXPECT_EQ(window->activityWindow()->size(), QSize(408, 500));
    window->activityWindow()->close();
    settle();
}

} // namespace
} // namespace tf::testing
