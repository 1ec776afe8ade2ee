/*
 * Drives the activity view in a real window over a seeded store and a clock the tests move
 * themselves. A typical test seeds items, puts a feed in a Host, waits for its first reloaded
 * signal and then looks at the row variants or the widgets built from them. Seeding comes before
 * show, so that the first read finds the items. Views are looked up again after a reload, since
 * the rows are then rebuilt. The history mode gets its entries handed in, and some tests check it
 * next to the activity mode.
 */
#include "app/settings/ActivityViewController.h"

#include "app/settings/ActivityLink.h"
#include "app/settings/ActivitySentence.h"
#include "app/settings/ActivityTable.h"
#include "app/settings/ActivityText.h"
#include "app/settings/ActivityTodoCard.h"
#include "app/shell/DeferredWork.h"
#include "core/store/Store.h"
#include "platform/async/WorkPool.h"
#include "testing/app/ActivitySeed.h"
#include "testing/app/AppModelFixture.h"
#include "testing/desktop/ScrollBarWaits.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Feed = app::ActivityViewController;

// What a row is, as the tables below spell it.
QString kindOf(const Feed::Row& row)
{
    if (const auto* invitation = std::get_if<Feed::InvitationRow>(&row)) {
        return invitation->first ? QStringLiteral("invitation first") : QStringLiteral("invitation");
    }
    if (const auto* day = std::get_if<Feed::DayRow>(&row)) {
        return day->first ? QStringLiteral("day first") : QStringLiteral("day");
    }
    if (const auto* event = std::get_if<Feed::EventRow>(&row)) {
        return event->joined ? QStringLiteral("event joined") : QStringLiteral("event");
    }
    return QStringLiteral("empty");
}

QStringList kinds(const Feed& feed)
{
    QStringList all;
    for (const Feed::Row& row : feed.rows()) {
        all.push_back(kindOf(row));
    }
    return all;
}

// A window holding one feed, as the detached activity window does.
struct Host {
    QWidget window;
    Feed* feed;

    Host(app::AppModel& model, std::optional<Feed::History> history = std::nullopt)
        : feed(new Feed(model, std::move(history)))
    {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(feed);
        window.resize(408, 600);
    }

    // Shows the window and waits for the feed's first answer.
    bool show()
    {
        int reloads = 0;
        // Connected before the window is shown, because a reload may already finish during show.
        // The handler refers to the local counter and so has to be disconnected before the
        // function returns.
        const QMetaObject::Connection heard = QObject::connect(feed, &Feed::reloaded, feed, [&] { ++reloads; });
        window.show();
        const bool answered = runUntil([&] { return reloads > 0; });
        QObject::disconnect(heard);
        return answered;
    }
};

class ActivityFeedView : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    // Declared after the model because it is built on the model's store; members are initialised
    // in this order.
    ActivitySeed seed{model->store(), account.userID, clock.now()};

    void SetUp() override
    {
        seed.people();
        seed.sharedList(QStringLiteral("l-shared"), QStringLiteral("Groceries"), 5000);
    }

    // Waits for the reload a store change brings.
    static bool reloadsAfter(Feed& feed, const std::function<void()>& change)
    {
        int reloads = 0;
        const QMetaObject::Connection heard = QObject::connect(&feed, &Feed::reloaded, &feed, [&] { ++reloads; });
        change();
        const bool answered = runUntil([&] { return reloads > 0; });
        QObject::disconnect(heard);
        return answered;
    }

    QString readAt() const { return model->store().setting(QStringLiteral("activity_read_at")); }
};

TEST_F(ActivityFeedView, RowsFollowTheFeed)
{
    // The cases share one store and their items add up, so "nothing" has to come first. The
    // expected heights are computed from the rows themselves, which leaves the size rule to be
    // checked: the sum plus 47, rounded up and kept within 220 to 746.
    struct Case {
        const char* name;
        std::function<void()> seedIt;
        QStringList rows;
    };
    const QString list = QStringLiteral("l-shared");
    const std::vector<Case> cases{
        {"nothing", [] {}, {QStringLiteral("empty")}},
        {"three invitations and two days",
            [&] {
                seed.listInvitation(QStringLiteral("l-book"), QStringLiteral("Book club"), 2);
                seed.listInvitation(QStringLiteral("l-trip"), QStringLiteral("Trip"), 3);
                seed.folderInvitation(QStringLiteral("sf-1"), QStringLiteral("Family"), 4);
                // The one task of today stands alone and is not joined. The tasks of yesterday are
                // 20 minutes apart and stay separate events, of which the last has no line down to
                // a next one.
                seed.task(list, QStringLiteral("Milk"), 30);
                // Yesterday in the model's zone, each run apart from the next.
                seed.task(list, QStringLiteral("Bread"), 1440);
                seed.task(list, QStringLiteral("Eggs"), 1460);
                seed.task(list, QStringLiteral("Jam"), 1480);
            },
            {QStringLiteral("invitation first"), QStringLiteral("invitation"), QStringLiteral("invitation"),
                QStringLiteral("day first"), QStringLiteral("event"), QStringLiteral("day"),
                QStringLiteral("event joined"), QStringLiteral("event joined"), QStringLiteral("event")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the Host is built, so the feed's first read already includes this case's
        // items.
        c.seedIt();
        Host host(*model);
        ASSERT_TRUE(host.show());
        EXPECT_EQ(kinds(*host.feed), c.rows);
        double total = 0;
        for (int row = 0; row < static_cast<int>(host.feed->rows().size()); ++row) {
            total += host.feed->rowHeight(row);
            // The view's height is a whole number, so the row's height is cut before comparing.
            EXPECT_EQ(host.feed->rowView(row)->height(), static_cast<int>(host.feed->rowHeight(row)));
        }
        EXPECT_EQ(host.feed->sizeHint(), QSize(408, std::clamp(static_cast<int>(std::ceil(total + 47)), 220, 746)));
    }
}

TEST_F(ActivityFeedView, AnEmptyFeedSaysNothingNewAtTheShortestSize)
{
    Host host(*model);
    ASSERT_TRUE(host.show());
    ASSERT_EQ(kinds(*host.feed), QStringList{QStringLiteral("empty")});
    EXPECT_EQ(host.feed->rowHeight(0), 120);
    // The one row of 120 and the added 47 make 167, which the lower bound raises to 220.
    EXPECT_EQ(host.feed->sizeHint(), QSize(408, 220));
    auto* label = host.feed->rowView(0)->findChild<app::ActivityText*>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Nothing new."));
    EXPECT_EQ(host.feed->titleLabel()->text(), QStringLiteral("Activity"));
    EXPECT_TRUE(host.feed->menuButton()->isVisibleTo(host.feed));
}

TEST_F(ActivityFeedView, ALongFeedStopsAtItsTallestAndScrolls)
{
    for (int n = 0; n < 20; ++n) {
        // The tasks are 15 minutes apart, from 20 to 305 minutes old, so they do not fold into one
        // event. The content has to outgrow 746 while the preferred height stops there.
        seed.task(QStringLiteral("l-shared"), QStringLiteral("Errand %1").arg(n), 20 + 15 * n);
    }
    Host host(*model);
    ASSERT_TRUE(host.show());
    EXPECT_EQ(host.feed->sizeHint().height(), 746);
    EXPECT_GT(host.feed->table()->widget()->height(), 746);
}

TEST_F(ActivityFeedView, ALongFeedsThinBarPaintsWhileQtsPoolIsHeld)
{
    Host host(*model);
    ASSERT_TRUE(host.show());
    // Checked at device pixel ratios 1 and 2; the ratio goes into the message to tell which pass
    // failed.
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(*host.feed->table(), ratio);
        EXPECT_EQ(waits.bars, 1) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
        EXPECT_EQ(host.feed->table()->verticalScrollBar()->width(), 7);
    }
}

TEST_F(ActivityFeedView, TheHistoryModeSaysLoadingUntilItsFirstFetch)
{
    // The Host gets a copy, so changing this object later has no effect on the feed until
    // setHistory hands it in again.
    Feed::History history{HistorySubject::task(QStringLiteral("t-1")), {}, false, {}};
    Host host(*model, history);
    ASSERT_TRUE(host.show());
    EXPECT_EQ(host.feed->titleLabel()->text(), QStringLiteral("History"));
    EXPECT_FALSE(host.feed->menuButton()->isVisibleTo(host.feed));
    EXPECT_FALSE(host.feed->paintsGround());
    // Looks the label up on each call, because reload replaces the row's view.
    auto emptyText = [&] { return host.feed->rowView(0)->findChild<app::ActivityText*>()->text(); };
    EXPECT_EQ(emptyText(), QStringLiteral("Loading\u2026"));

    history.loaded = true;
    host.feed->setHistory(history);
    // The history mode reads no store beside the event loop: the rows are new as soon as reload
    // returns, so nothing is waited for.
    host.feed->reload();
    EXPECT_EQ(kinds(*host.feed), QStringList{QStringLiteral("empty")});
    EXPECT_EQ(emptyText(), QStringLiteral("Nothing yet."));
}

TEST_F(ActivityFeedView, ClosingTheFeedMarksEverythingReadButAHistoryNever)
{
    seed.task(QStringLiteral("l-shared"), QStringLiteral("Milk"), 30);
    {
        Feed::History history{HistorySubject::task(QStringLiteral("t-1")), {}, true, {}};
        Host host(*model, history);
        ASSERT_TRUE(host.show());
        host.window.close();
        drainEvents();
        EXPECT_EQ(readAt(), QString());
    }
    Host host(*model);
    ASSERT_TRUE(host.show());
    // The fixture's clock stands at 12:00:40, so 90 seconds later is 12:02:10. The moved time
    // shows that the mark is taken at closing and not when the feed was shown.
    clock.advance(std::chrono::seconds(90));
    host.window.close();
    EXPECT_EQ(readAt(), QStringLiteral("2024-03-04T12:02:10Z"));
}

TEST_F(ActivityFeedView, ACardSelectsItsListAndToDoAndClosesTheWindow)
{
    const QString milk = seed.task(QStringLiteral("l-shared"), QStringLiteral("Milk"), 30);
    Host host(*model);
    ASSERT_TRUE(host.show());
    ASSERT_EQ(kinds(*host.feed), (QStringList{QStringLiteral("day first"), QStringLiteral("event")}));
    // Row 0 is the day heading, so the card is looked for in row 1.
    auto* card = host.feed->rowView(1)->findChild<app::ActivityTodoCard*>();
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 19));
    EXPECT_EQ(model->selection(), app::Selection::list(QStringLiteral("l-shared")));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{milk});
    // Nothing here sets paintsGround, so the closed window also shows that a feed without a
    // history paints its ground by default.
    EXPECT_FALSE(host.window.isVisible());
}

TEST_F(ActivityFeedView, RowsWithoutAPlaceToGoIgnoreClicks)
{
    seed.listInvitation(QStringLiteral("l-book"), QStringLiteral("Book club"), 2);
    seed.task(QStringLiteral("l-shared"), QStringLiteral("Milk"), 30);
    Host host(*model);
    ASSERT_TRUE(host.show());
    const std::optional<app::Selection> before = model->selection();
    // The invitation's ground beside its card, then the day heading.
    QTest::mouseClick(host.feed->rowView(0), Qt::LeftButton, {}, QPoint(4, 30));
    QTest::mouseClick(host.feed->rowView(1), Qt::LeftButton, {}, QPoint(100, 20));
    // Below the rows.
    QWidget* column = host.feed->table()->widget();
    QTest::mouseClick(column, Qt::LeftButton, {}, QPoint(100, column->height() - 2));
    EXPECT_EQ(model->selection(), before);
    EXPECT_TRUE(host.window.isVisible());

    // A to-do in a list that is not stored goes nowhere.
    host.feed->reveal(QStringLiteral("l-gone"), std::nullopt);
    // reveal stops before touching the selection or the window when the store does not hold the
    // list.
    EXPECT_EQ(model->selection(), before);
    EXPECT_TRUE(host.window.isVisible());
}

TEST_F(ActivityFeedView, TheEmptyRowIgnoresClicks)
{
    Host host(*model);
    ASSERT_TRUE(host.show());
    const std::optional<app::Selection> before = model->selection();
    // The middle of the 120-high empty row, where its label lies.
    QTest::mouseClick(host.feed->rowView(0), Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_EQ(model->selection(), before);
    EXPECT_TRUE(host.window.isVisible());
}

TEST_F(ActivityFeedView, ShowMoreExpandsAndStaysExpandedAcrossAStoreChange)
{
    for (int n = 0; n < 5; ++n) {
        // The tasks are one minute apart, close enough to become one event. It shows three cards
        // and offers the other two behind the link.
        seed.task(QStringLiteral("l-shared"), QStringLiteral("Errand %1").arg(n), 30 + n, false, n);
    }
    Host host(*model);
    ASSERT_TRUE(host.show());
    ASSERT_EQ(kinds(*host.feed), (QStringList{QStringLiteral("day first"), QStringLiteral("event")}));
    // Both widgets are searched for anew, since expanding rebuilds the row and the earlier ones
    // are gone.
    auto linkText = [&] {
        return host.feed->rowView(1)->findChild<app::ActivityLink*>()->findChild<app::ActivityText*>()->text();
    };
    EXPECT_EQ(linkText(), QStringLiteral("Show 2 more"));
    EXPECT_EQ(host.feed->rowView(1)->findChildren<app::ActivityTodoCard*>().size(), 3);

    // The activity mode reads beside the event loop, so the click alone does not change the rows
    // yet; the check has to wait for the reload it starts.
    ASSERT_TRUE(reloadsAfter(*host.feed, [&] {
        QTest::mouseClick(host.feed->rowView(1)->findChild<app::ActivityLink*>(), Qt::LeftButton, {}, QPoint(5, 5));
    }));
    EXPECT_EQ(linkText(), QStringLiteral("Show less"));
    EXPECT_EQ(host.feed->rowView(1)->findChildren<app::ActivityTodoCard*>().size(), 5);
    // Five cards at a step of 40: 25 + 200 - 2 + 19 + 13 makes 255.
    EXPECT_EQ(host.feed->rowHeight(1), 25 + 5 * 40 - 2 + 19 + 13);

    // The added task is much older and lands in a row further down, so row 1 is still the expanded
    // event. Its state is kept by event id and outlasts the new rows.
    ASSERT_TRUE(reloadsAfter(*host.feed, [&] { seed.task(QStringLiteral("l-shared"), QStringLiteral("Later"), 300); }));
    EXPECT_EQ(linkText(), QStringLiteral("Show less"));
}

TEST_F(ActivityFeedView, JoinIgnoresStaleAndForeignRows)
{
    seed.task(QStringLiteral("l-shared"), QStringLiteral("Milk"), 30);
    Host host(*model);
    ASSERT_TRUE(host.show());
    const std::optional<app::Selection> before = model->selection();
    // The feed has two rows, a day heading and an event: -1 and 7 are out of range, 0 and 1 are no
    // invitations.
    for (int row : {-1, 0, 1, 7}) {
        host.feed->join(row);
    }
    // Gives work that a wrongly started accept would have queued a chance to run before checking
    // that nothing was selected or asked.
    drainEvents();
    EXPECT_EQ(model->selection(), before);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(ActivityFeedView, InvitationRowsPlaceTheirPiecesAndTagTheirButtons)
{
    seed.listInvitation(QStringLiteral("l-book"), QStringLiteral("Book club"), 2);
    seed.listInvitation(QStringLiteral("l-trip"), QStringLiteral("Trip"), 3);
    seed.folderInvitation(QStringLiteral("sf-1"), QStringLiteral("Family"), 4);
    Host host(*model);
    ASSERT_TRUE(host.show());
    const struct {
        int row;
        int card;
        int button;
        // The first row has its top at 12: card 12, button 12 + 7, sentence 12 + 11.5 cut to 23.
        // The others start at 2, which gives 2, 9 and 13. The tag is the row's index, which join
        // uses.
        int sentence;
    } cases[] = {{0, 12, 19, 23}, {1, 2, 9, 13}, {2, 2, 9, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QWidget* row = host.feed->rowView(c.row);
        EXPECT_EQ(row->findChild<app::ActivityTodoCard*>()->geometry(), QRect(8, c.card, 392, 38));
        auto* join = row->findChild<QPushButton*>(QStringLiteral("join"));
        EXPECT_EQ(join->geometry(), QRect(340, c.button, 48, 24));
        EXPECT_EQ(join->property("tag").toInt(), c.row);
        EXPECT_EQ(join->text(), QStringLiteral("Join"));
        EXPECT_EQ(row->findChild<app::ActivitySentence*>()->y(), c.sentence);
    }
    EXPECT_EQ(host.feed->rowView(0)->toolTip(), QStringLiteral("Bob invited you to Book club"));
    // The folder invitation names its folder in the same place where the others name their list.
    EXPECT_EQ(host.feed->rowView(2)->toolTip(), QStringLiteral("Bob invited you to Family"));
}

TEST_F(ActivityFeedView, NamesAndTitlesWithMarkupShowAsTyped)
{
    // Bob's record is replaced before the feed is built, so the first read already finds the name
    // with markup.
    model->store().write([&](sql::Handle& h) {
        UserRecord bob = makeUser(kSeedBob);
        bob.name = QStringLiteral("<b>Bob</b> & Co");
        Store::saveRow(bob, h);
    });
    seed.task(QStringLiteral("l-shared"), QStringLiteral("<i>Milk</i> & honey"), 30);
    Host host(*model);
    ASSERT_TRUE(host.show());
    QWidget* row = host.feed->rowView(1);
    auto* sentence = row->findChild<app::ActivitySentence*>();
    EXPECT_EQ(sentence->name()->text(), QStringLiteral("<b>Bob</b> & Co"));
    EXPECT_EQ(sentence->name()->textFormat(), Qt::PlainText);
    auto* card = row->findChild<app::ActivityTodoCard*>();
    EXPECT_EQ(card->label()->text(), QStringLiteral("<i>Milk</i> & honey"));
    // Tool tips that look like markup are escaped, so they read as typed.
    EXPECT_TRUE(row->toolTip().contains(QStringLiteral("&lt;b&gt;Bob")));
    EXPECT_TRUE(card->label()->toolTip().contains(QStringLiteral("&lt;i&gt;Milk")));
}

TEST_F(ActivityFeedView, TheOptionsMenuMarksReadAndWaitsForTheSettingsWindow)
{
    Host host(*model);
    ASSERT_TRUE(host.show());
    // The menu is a child of the feed but owned by the test. Declared after the host, it is
    // destroyed first and leaves its parent; the other way round it would be deleted twice.
    std::unique_ptr<QMenu> menu(host.feed->makeOptionsMenu());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Mark All as Read"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Notification Settings\u2026"));
    // No opener is set at this point. Since the opener is shared by all views, this holds only as
    // long as each test that sets one clears it again.
    EXPECT_FALSE(items[1]->isEnabled());
    items[0]->trigger();
    EXPECT_EQ(readAt(), QStringLiteral("2024-03-04T12:00:40Z"));
    EXPECT_TRUE(host.window.isVisible());

    app::AppModel* opened = nullptr;
    Feed::settingsOpener() = [&](app::AppModel& m) { opened = &m; };
    // A new menu is needed, because the first one fixed its item's state when it was built.
    std::unique_ptr<QMenu> again(host.feed->makeOptionsMenu());
    ASSERT_TRUE(again->actions()[1]->isEnabled());
    again->actions()[1]->trigger();
    // Cleared because the opener outlives this test, while its handler refers to the local
    // variable above.
    Feed::settingsOpener() = nullptr;
    EXPECT_EQ(opened, model.get());
    EXPECT_FALSE(host.window.isVisible());
}

TEST_F(ActivityFeedView, OnlyTheNewestReadIsShownAndNoneOnceTheFeedIsGone)
{
    seed.task(QStringLiteral("l-shared"), QStringLiteral("Milk"), 30);
    // A read under way is the window's pending work, so that a scripted run
    // waits for its rows; it ends with the answer or with the view.
    const int before = app::DeferredWork::shared().pending();
    int reloads = 0;
    {
        auto host = std::make_unique<Host>(*model);
        // Counts into a variable outside the block, so a late answer after the window is gone
        // would still show up in it.
        QObject::connect(host->feed, &Feed::reloaded, [&] { ++reloads; });
        host->window.show();
        // Three reads under way; the window goes before any answers.
        host->feed->reload();
        host->feed->reload();
        EXPECT_GE(app::DeferredWork::shared().pending(), before + 2);
    }
    // First the workers finish, then the event loop gets what they posted; in the other order an
    // answer could still be on its way when the counts are checked.
    workPool().waitForDone();
    drainEvents();
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(app::DeferredWork::shared().pending(), before);

    Host host(*model);
    QObject::connect(host.feed, &Feed::reloaded, host.feed, [&] { ++reloads; });
    host.window.show();
    // A second read starts while the one from showing the window is under way, and the single
    // reload counted below belongs to it.
    host.feed->reload();
    EXPECT_GT(app::DeferredWork::shared().pending(), before);
    workPool().waitForDone();
    drainEvents();
    EXPECT_EQ(app::DeferredWork::shared().pending(), before);
    EXPECT_EQ(reloads, 1) << "the older answers are dropped";
    EXPECT_EQ(kinds(*host.feed), (QStringList{QStringLiteral("day first"), QStringLiteral("event")}));
}

// The entries differ in id, entity and time and otherwise describe the same to-do, list and
// person. The entity is what decides below whether a change can be restored: "task" can,
// "membership" cannot.
HistoryEntry entry(const char* id, const char* entity, const QDateTime& at)
{
    HistoryEntry made;
    made.id = QString::fromLatin1(id);
    made.entity = QString::fromLatin1(entity);
    made.entityID = QStringLiteral("t-1");
    made.action = QStringLiteral("updated");
    made.actor = QStringLiteral("Bob");
    made.actorID = kSeedBob;
    made.text = QStringLiteral("changed the title");
    made.at = at.toString(Qt::ISODate);
    made.taskID = QStringLiteral("t-1");
    made.listID = QStringLiteral("l-shared");
    made.taskTitle = QStringLiteral("Milk");
    return made;
}

// No menu gives an empty list, so cases that expect none can be compared like the others.
QStringList titles(QMenu* menu)
{
    QStringList out;
    if (menu) {
        for (QAction* item : menu->actions()) {
            out << item->text();
        }
    }
    return out;
}

TEST_F(ActivityFeedView, HistoryLinesOfferWhatTheirEntryCanRestore)
{
    const std::vector<HistoryEntry> entries{entry("h-task", "task", seed.ago(5)), entry("h-member", "membership", seed.ago(6))};
    std::vector<std::pair<QString, bool>> restored;
    const auto restore = [&](const HistoryEntry& chosen, bool whole) { restored.emplace_back(chosen.id, whole); };
    const QString thisVersion = QStringLiteral("Restore This Version");
    const QString wholeList = QStringLiteral("Restore List to Here\u2026");
    // A case without a subject stands for the activity feed, which has no history. The restorable
    // entry offers its own version, a list's history adds the whole list, and where neither
    // applies there is no menu at all.
    const struct {
        const char* name;
        std::optional<HistorySubject> subject;
        const char* historyID;
        QStringList items;
    } cases[] = {
        {"a list's restorable change", HistorySubject::list(QStringLiteral("l-shared")), "h-task", {thisVersion, wholeList}},
        {"a list's other change", HistorySubject::list(QStringLiteral("l-shared")), "h-member", {wholeList}},
        {"a to-do's restorable change", HistorySubject::task(QStringLiteral("t-1")), "h-task", {thisVersion}},
        {"a to-do's other change", HistorySubject::task(QStringLiteral("t-1")), "h-member", {}},
        {"an entry gone", HistorySubject::list(QStringLiteral("l-shared")), "h-gone", {}},
        {"the activity feed", std::nullopt, "h-task", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Feed::History> history;
        if (c.subject) {
            history = Feed::History{*c.subject, entries, true, restore};
        }
        // The feed is never shown: restoreMenu works from the history and the line alone and needs
        // no rows.
        Feed feed(*model, history);
        ActivityFeed::Line line;
        line.historyID = QString::fromLatin1(c.historyID);
        // Made without a parent, so the test is its only owner.
        std::unique_ptr<QMenu> menu(feed.restoreMenu(line, nullptr));
        EXPECT_EQ(titles(menu.get()), c.items);
        if (menu && c.items.contains(wholeList)) {
            restored.clear();
            // The whole-list item is added last and the single version first, hence back here and
            // front below. Triggering goes through restore, which finds the entry by id and passes
            // on the flag.
            menu->actions().back()->trigger();
            EXPECT_EQ(restored, (std::vector<std::pair<QString, bool>>{{line.historyID.value(), true}}));
        }
        if (menu && c.items.front() == thisVersion) {
            restored.clear();
            menu->actions().front()->trigger();
            EXPECT_EQ(restored, (std::vector<std::pair<QString, bool>>{{line.historyID.value(), false}}));
            EXPECT_EQ(menu->actions().front()->toolTip(), QStringLiteral("Put it back the way it was after this change."));
        }
    }
}

TEST_F(ActivityFeedView, OnlyAHistoryGivesItsCardsAMenu)
{
    seed.task(QStringLiteral("l-shared"), QStringLiteral("Milk"), 30);
    const std::vector<HistoryEntry> entries{entry("h-task", "task", seed.ago(5))};
    // The restore callback is left empty. The card still gets its menu, as restoreMenu looks at
    // the entries and not at the callback.
    Host history(*model, Feed::History{HistorySubject::task(QStringLiteral("t-1")), entries, true, {}});
    ASSERT_TRUE(history.show());
    Host activity(*model);
    ASSERT_TRUE(activity.show());
    // giveMenu sets the custom policy on a card when there is a menu to attach; the default policy
    // therefore shows that the activity feed attached none.
    const struct {
        const char* name;
        Feed* feed;
        Qt::ContextMenuPolicy policy;
    } cases[] = {{"history", history.feed, Qt::CustomContextMenu}, {"activity", activity.feed, Qt::DefaultContextMenu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Finds the first event instead of assuming its index, so the check does not depend on the
        // headings above it in either mode.
        const auto event = std::find_if(c.feed->rows().begin(), c.feed->rows().end(),
            [](const Feed::Row& row) { return std::holds_alternative<Feed::EventRow>(row); });
        ASSERT_NE(event, c.feed->rows().end());
        QWidget* row = c.feed->rowView(static_cast<int>(event - c.feed->rows().begin()));
        auto* card = row->findChild<app::ActivityTodoCard*>();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->contextMenuPolicy(), c.policy);
    }
}

} // namespace
} // namespace tf::testing
