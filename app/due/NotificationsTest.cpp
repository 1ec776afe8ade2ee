/*
 * Drives Notifications over a real AppModel and its store, with recording fakes where the desktop
 * would be: notification centre, badge, push registrar, settings opener and reminder timers. A
 * test usually writes rows, calls start(), changes rows or the fake clock, lets the store change
 * arrive through the event loop, and then compares what the fakes recorded. Timer work runs on a
 * worker of its own, so the timers are looked at after waiting for that worker. A second fixture
 * swaps the timer table for SystemdUserTimers over a scripted runner, and the last test runs
 * RemindCommand directly on a store file.
 */
#include "app/due/Notifications.h"

#include "app/due/ReminderRequests.h"
#include "app/due/RemindCommand.h"
#include "core/model/values/StableHash.h"
#include "core/net/SocketTransport.h"
#include "platform/notifications/PushRegistrar.h"
#include "platform/notifications/SystemSettingsOpener.h"
#include "platform/notifications/SystemdUserTimers.h"
#include "platform/notifications/UserTimers.h"
#include "platform/process/SingleInstance.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/NotificationsTestAccess.h"
#include "testing/notifications/FakeBadgeSink.h"
#include "testing/notifications/FakeNotificationCenter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tf::app {
namespace {

using namespace std::chrono_literals;
using testing::qs;

// Drops both handlers, so no token and no failure ever comes back: a test sees that a registration
// was asked for, not how it ended.
class RecordingRegistrar final : public PushRegistrar {
public:
    int registrations = 0;
    void setHandlers(TokenHandler, FailureHandler) override {}
    void registerForRemoteNotifications() override { ++registrations; }
};

// Ids are checked as ids, so every row has a real one.
QString id(int n)
{
    // The number is padded to twelve decimal digits, so id(20) ends in 000000000020 and ids sort
    // as their numbers do. The letter in the first group gives the upper-case click test something
    // to change.
    return QStringLiteral("0190a000-0000-7000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The user's service manager as a table of timers by name.
class RecordingTimers final : public UserTimers {
public:
    // Set to false before start() to play a session without a service manager.
    bool up = true;
    // Keyed by name, so names come back sorted and one name holds one timer.
    std::map<QString, Timer> timers;
    bool available() override { return up; }
    // Gives just the names under the prefix, so timers of another owner in the same table stay out
    // of sight.
    QStringList waiting(const QString& prefix) override
    {
        QStringList names;
        for (const auto& [name, timer] : timers) {
            if (name.startsWith(prefix))
                names << name;
        }
        return names;
    }
    // A timer set again under the same name replaces the earlier one.
    void set(const Timer& timer) override { timers.insert_or_assign(timer.name, timer); }
    void remove(const QString& name) override { timers.erase(name); }
};

// Holds the fakes, the model and the Notifications under test. Services carries plain pointers to
// most of these members, so they have to outlive each Notifications built from services().
class NotificationsTest : public testing::AppModelFixture {
protected:
    // Stores the two lists and the account's memberships, then builds Notifications without
    // starting it. Tests can therefore add rows, script the fakes or click before start().
    void SetUp() override
    {
        model = primary();
        inbox = addRow(list(1, QStringLiteral("Inbox of ann"), true));
        home = addRow(list(2, QStringLiteral("Home"), false));
        addRow(testing::makeMembership(id(801), account.userID, inbox));
        addRow(testing::makeMembership(id(802), account.userID, home));
        notifications = std::make_unique<Notifications>(services());
    }
    void TearDown() override
    {
        // The worker has to be idle before anything is torn down. After that the notifications go
        // before the model, which start() gave them by reference.
        testing::NotificationsTestAccess::waitForTimers(*notifications);
        notifications.reset();
        model.reset();
    }

    // Can be called again for a second Notifications over the same fakes, which is how the tests
    // play a restart: the centre, the defaults and the timers keep what the first one left there.
    Notifications::Services services()
    {
        Notifications::Services s;
        s.center = &center;
        s.badge = &badge;
        s.registrar = &registrar;
        s.settingsOpener = &opener;
        s.clock = &clock;
        // Read through the fixture at the time of the call, so a test can flip the flag after the
        // services were built.
        s.automation = [this] { return automation; };
        s.activate = [this] { ++activations; };
        s.defaults = &defaults;
        s.timers = timers;
        s.program = qs("/usr/bin/tallyforge");
        s.home = qs("/home/ann/.local/share/Tallyforge/home");
        return s;
    }

    // The row id follows from n, so list(2, "Garden", false) passed to updateRow() renames the
    // list that SetUp() stored as "Home".
    static ListRecord list(int n, const QString& title, bool isInbox)
    {
        ListRecord l = testing::makeList(id(n));
        l.title = title;
        l.isInbox = isInbox;
        return l;
    }
    // Sets the title anew from n. A test that renamed a to-do must set the new title again before
    // a later updateRow(), or the update would rename it back.
    static TaskRecord task(int n, const QString& listID, bool completed = false)
    {
        TaskRecord t = testing::makeTask(id(n), listID);
        t.title = QStringLiteral("To-do %1").arg(n);
        t.completed = completed;
        return t;
    }
    // A fixed reminder has its instant in remindAt and leaves the day offset and time of day
    // empty; those two belong to the relative kind.
    ReminderRecord fixed(int n, const QString& taskID, const QString& remindAt)
    {
        return ReminderRecord(id(n), 5, account.userID, taskID, remindAt, QStringLiteral("fixed"), std::nullopt,
            std::nullopt, QStringLiteral("UTC"));
    }
    // Returns the record's id so that calls nest: fixed(22, addRow(task(12, home)), ...) stores
    // the to-do first and then the reminder that names it. Each call is a write of its own.
    template <class R>
    QString addRow(const R& record)
    {
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, record); });
        return record.id;
    }
    template <class R>
    void updateRow(const R& record)
    {
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, record); });
    }
    // Inserts under one fixed id, so it is meant for a single call in a test.
    void setBadge(const QString& value)
    {
        SettingRecord setting;
        setting.id = id(900);
        setting.revision = 5;
        setting.userID = account.userID;
        setting.key = QStringLiteral("badge");
        setting.value = value;
        addRow(setting);
    }
    // Lets the store change of the writes so far reach the pass.
    void afterStoreChange()
    {
        // The count is taken after the writes, which works because the change is announced from
        // the event loop and not inside the write. start() must have run, since it creates
        // modelSignals. A failed ASSERT here leaves this helper alone; the calling test goes on.
        const int before = modelSignals->storeChanges;
        ASSERT_TRUE(testing::runUntil([&] { return modelSignals->storeChanges > before; }));
    }
    // The signal counter is attached first, and the wait at the end lets the timer worker finish
    // the first pass before a test looks. Calling it again after replacing notifications plays the
    // next start of the program.
    void start()
    {
        modelSignals = std::make_unique<testing::ModelSignals>(*model);
        notifications->start(*model);
        testing::NotificationsTestAccess::waitForTimers(*notifications);
    }

    // Builds the identifier the code under test should give: reminder id, instant in whole
    // seconds, and a hash of title and list name, joined by "@". Moving the time changes the
    // middle part, a rename changes the last, and either way the old request no longer matches and
    // has to be replaced.
    static QString identifier(const QString& reminderID, const char* instant, const QString& title, const QString& list)
    {
        return reminderID + QLatin1Char('@') + qs(instant) + QLatin1Char('@')
            + QString::number(StableHash::fnv1a(title + QLatin1Char('\n') + list));
    }
    // Identifiers begin with the reminder's id, so tests comparing several expect reminder 20
    // before reminder 21.
    QStringList pendingIdentifiers() const
    {
        QStringList all;
        for (const auto& [identifier, request] : center.pending)
            all << identifier;
        return all;
    }
    static QStringList identifiers(const std::vector<NotificationRequest>& requests)
    {
        QStringList all;
        for (const auto& request : requests)
            all << request.identifier;
        return all;
    }

    testing::FakeNotificationCenter center;
    testing::FakeBadgeSink badge;
    // Shared with the Notifications, while the fixture keeps its own handle to change `up` later.
    std::shared_ptr<RecordingTimers> timers = std::make_shared<RecordingTimers>();
    RecordingRegistrar registrar;
    std::vector<QString> opened;
    // Finds one program, systemsettings, under /usr/bin and nothing else. Launching records the
    // path and arguments as one string and reports success, so no process is started.
    SystemSettingsOpener opener{SystemSettingsOpener::notificationSettings(),
        [](const QString& name) { return name == QLatin1String("systemsettings") ? QStringLiteral("/usr/bin/") + name : QString(); },
        [this](const QString& path, const QStringList& arguments) {
            opened.push_back(path + QLatin1Char(' ') + arguments.join(u' '));
            return true;
        }};
    bool automation = false;
    // Counts calls of the activate callback, which a usable click makes and a malformed one must
    // not.
    int activations = 0;
    // Declared before notifications, so even plain member destruction would take the notifications
    // down first.
    std::unique_ptr<AppModel> model;
    std::unique_ptr<testing::ModelSignals> modelSignals;
    std::unique_ptr<Notifications> notifications;
    // Ids of the two lists SetUp() stored. The inbox row is titled "Inbox of ann", yet requests
    // are expected to show it as "Inbox".
    QString inbox;
    QString home;
};

// The clock stands at 2024-03-04T12:00:40.200Z.
TEST_F(NotificationsTest, SchedulesExactlyTheRequestsTheRemindersWantAndRemovesStaleOnes)
{
    // No list is stored under this id. Its to-do still gets a request, with an empty subtitle.
    const QString missingList = id(3);
    addRow(task(10, inbox));
    // The half second tells two roundings apart: the identifier is cut to 12:30:00, while fireAt
    // keeps 12:30:00.500.
    addRow(fixed(20, id(10), qs("2024-03-04T12:30:00.500Z")));
    // Due tomorrow, a day before at 18:00 in Berlin: today 17:00 UTC.
    TaskRecord relative = task(11, home);
    // Worked through: 5 March less one day is 4 March, and 18:00 in Berlin, one hour ahead of UTC
    // in winter, is 17:00 UTC.
    relative.dueDate = qs("2024-03-05");
    addRow(relative);
    // The stored instant lies far in the past on purpose. If it were used instead of the rule, the
    // reminder would count as over and no request would appear.
    addRow(ReminderRecord(id(21), 5, account.userID, id(11), qs("2000-01-01T00:00:00Z"), qs("relative"), -1,
        qs("18:00"), qs("Europe/Berlin")));
    addRow(task(12, missingList));
    // An offset in the stored text is converted: 08:00+01:00 must come out as 07:00Z in both
    // identifier and fireAt.
    addRow(fixed(22, id(12), qs("2024-03-05T08:00:00+01:00")));
    // From here to reminder 27 come the ones that must get no request: a completed to-do, a to-do
    // id that is not stored, an instant already past, a text that is no date, and an instant equal
    // to now.
    addRow(task(13, home, true));
    addRow(fixed(23, id(13), qs("2024-03-05T09:00:00Z")));
    addRow(fixed(24, id(14), qs("2024-03-05T09:00:00Z")));
    addRow(task(15, home));
    addRow(fixed(25, id(15), qs("2024-03-04T11:00:00Z")));
    addRow(task(16, home));
    addRow(fixed(26, id(16), qs("tomorrow at nine")));
    addRow(task(17, home));
    // Exactly the clock's time, to the millisecond. It gets no request, so an instant has to lie
    // after now to be scheduled.
    addRow(fixed(27, id(17), qs("2024-03-04T12:00:40.200Z")));
    // A bad relative rule falls back to its stored instant.
    TaskRecord badZone = task(18, home);
    badZone.dueDate = qs("2024-03-06");
    addRow(badZone);
    // The zone name is unknown, so the rule yields no instant. The stored 10:00Z differs from the
    // rule's 09:00, which shows which of the two was taken.
    addRow(ReminderRecord(id(28), 5, account.userID, id(18), qs("2024-03-06T10:00:00Z"), qs("relative"), 0,
        qs("09:00"), qs("Nowhere/Atlantis")));

    // A well-formed identifier of a reminder that exists but whose to-do is done. Together with
    // "stale@x" it shows that leftovers go whether or not their reminder is still stored.
    const QString completedOld = identifier(id(23), "2024-03-05T09:00:00Z", qs("To-do 13"), qs("Home"));
    center.pending[completedOld] = {completedOld, {}, {}, {}, {}, true};
    center.pending[qs("stale@x")] = {qs("stale@x"), {}, {}, {}, {}, true};

    start();

    struct Want {
        QString identifier;
        QString title;
        QString subtitle;
        const char* fireAt;
        QString taskID;
    } const want[] = {
        {identifier(id(20), "2024-03-04T12:30:00Z", qs("To-do 10"), qs("Inbox")), qs("To-do 10"), qs("Inbox"),
            "2024-03-04T12:30:00.500Z", id(10)},
        {identifier(id(21), "2024-03-04T17:00:00Z", qs("To-do 11"), qs("Home")), qs("To-do 11"), qs("Home"),
            "2024-03-04T17:00:00.000Z", id(11)},
        {identifier(id(22), "2024-03-05T07:00:00Z", qs("To-do 12"), QString()), qs("To-do 12"), QString(),
            "2024-03-05T07:00:00.000Z", id(12)},
        {identifier(id(28), "2024-03-06T10:00:00Z", qs("To-do 18"), qs("Home")), qs("To-do 18"), qs("Home"),
            "2024-03-06T10:00:00.000Z", id(18)},
    };
    // Compared by position. The rows stand in the order of both reminder id and firing time, so
    // this does not tell which of the two orders the additions.
    ASSERT_EQ(center.added.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const NotificationRequest& added = center.added[i];
        EXPECT_EQ(added.identifier, want[i].identifier) << i;
        EXPECT_EQ(added.title, want[i].title) << i;
        EXPECT_EQ(added.subtitle, want[i].subtitle) << i;
        EXPECT_EQ(added.fireAt, QDateTime::fromString(qs(want[i].fireAt), Qt::ISODateWithMs)) << i;
        // The to-do's id is the whole payload; it is what a click later hands back.
        EXPECT_EQ(added.userInfo, (QVariantMap{{qs("task_id"), want[i].taskID}})) << i;
        EXPECT_TRUE(added.sound) << i;
    }
    // Both leftovers go in a single call. The one starting with a reminder id sorts before
    // "stale@x".
    ASSERT_EQ(center.removals.size(), 1u);
    EXPECT_EQ(center.removals.front(), (QStringList{completedOld, qs("stale@x")}));
    // No badge setting is stored, which counts as zero and is still reported to the sink once.
    EXPECT_EQ(badge.counts, std::vector<std::int64_t>{0});

    // An unchanged store: one empty removal and nothing added.
    center.forget();
    notifications->reconcile();
    EXPECT_TRUE(center.added.empty());
    EXPECT_EQ(center.removals, std::vector<QStringList>{QStringList()});
    // forget() drops the recorded calls but leaves the pending requests, so the second pass had
    // the four to compare with and found them current.
    EXPECT_EQ(pendingIdentifiers().size(), qsizetype(std::size(want)));
}

// Shows that a pass replaces by identifier: the old one is removed, the new one added, and the
// neighbouring request is left alone.
TEST_F(NotificationsTest, ARenamedToDoOrListOrAMovedTimeReplacesItsOneRequestInOnePass)
{
    addRow(task(10, home));
    addRow(fixed(20, id(10), qs("2024-03-04T15:00:00Z")));
    addRow(task(11, inbox));
    addRow(fixed(21, id(11), qs("2024-03-04T16:00:00Z")));
    start();
    ASSERT_EQ(center.pending.size(), 2u);
    const QString untouched = identifier(id(21), "2024-03-04T16:00:00Z", qs("To-do 11"), qs("Inbox"));

    // The cases run in order on the same rows, so the `before` of each is the `after` of the one
    // above it. Reordering them or dropping one breaks those that follow.
    struct Case {
        const char* name;
        std::function<void()> change;
        QString before;
        QString after;
    } const cases[] = {
        {"to-do renamed",
            [&] {
                TaskRecord t = task(10, home);
                t.title = qs("Water the plants");
                updateRow(t);
            },
            identifier(id(20), "2024-03-04T15:00:00Z", qs("To-do 10"), qs("Home")),
            identifier(id(20), "2024-03-04T15:00:00Z", qs("Water the plants"), qs("Home"))},
        {"list renamed", [&] { updateRow(list(2, qs("Garden"), false)); },
            identifier(id(20), "2024-03-04T15:00:00Z", qs("Water the plants"), qs("Home")),
            identifier(id(20), "2024-03-04T15:00:00Z", qs("Water the plants"), qs("Garden"))},
        {"time moved", [&] { updateRow(fixed(20, id(10), qs("2024-03-04T18:45:00Z"))); },
            identifier(id(20), "2024-03-04T15:00:00Z", qs("Water the plants"), qs("Garden")),
            identifier(id(20), "2024-03-04T18:45:00Z", qs("Water the plants"), qs("Garden"))},
    };
    for (const Case& c : cases) {
        center.forget();
        c.change();
        afterStoreChange();
        // One removal call naming one identifier. A pass that cleared everything and added it
        // again would fail here and in the count of additions.
        EXPECT_EQ(center.removals, std::vector<QStringList>{QStringList{c.before}}) << c.name;
        ASSERT_EQ(center.added.size(), 1u) << c.name;
        EXPECT_EQ(center.added.front().identifier, c.after) << c.name;
        EXPECT_EQ(pendingIdentifiers(), (QStringList{c.after, untouched})) << c.name;
    }

    // Completing the to-do takes its request away.
    center.forget();
    TaskRecord done = task(10, home, true);
    // The renamed title is kept, so the completed flag is the single difference from the stored
    // row.
    done.title = qs("Water the plants");
    updateRow(done);
    afterStoreChange();
    EXPECT_TRUE(center.added.empty());
    EXPECT_EQ(pendingIdentifiers(), QStringList{untouched});
}

TEST_F(NotificationsTest, AFailedReadOfTheRemindersKeepsTheWaitingRequests)
{
    addRow(task(10, home));
    addRow(fixed(20, id(10), qs("2024-03-04T15:00:00Z")));
    start();
    const QStringList waiting = pendingIdentifiers();
    ASSERT_EQ(waiting.size(), 1);

    center.forget();
    // With the table gone the read fails, which is not the same as finding no reminders. If the
    // failure were taken for an empty result, the waiting request would look stale and be removed.
    model->store().write([&](sql::Handle& h) { h.execute(qs("DROP TABLE reminders")); });
    notifications->reconcile();
    // Stricter than an empty removal list: an unchanged pass records one empty call, a failed one
    // must make no call.
    EXPECT_TRUE(center.removals.empty());
    EXPECT_TRUE(center.added.empty());
    EXPECT_EQ(pendingIdentifiers(), waiting);
}

TEST_F(NotificationsTest, TheBadgeShowsTheChosenCountAndClearsForZeroOrAFailedCount)
{
    start();
    // Without a setting the count is zero, and the sink shows zero as no badge.
    EXPECT_EQ(badge.shown(), std::nullopt);

    setBadge(qs("inbox"));
    // To-dos 10 to 21 are the twelve that count. Number 22 is done and number 23 lies in another
    // list, so neither may raise the figure.
    for (int n = 10; n < 22; ++n)
        addRow(task(n, inbox));
    addRow(task(22, inbox, true));
    addRow(task(23, home));
    afterStoreChange();
    EXPECT_EQ(badge.shown(), 12);

    // A failed count clears the badge instead of leaving the old 12 standing, the opposite of what
    // a failed read does to reminders.
    model->store().write([&](sql::Handle& h) { h.execute(qs("DROP TABLE settings")); });
    notifications->reconcile();
    EXPECT_EQ(badge.counts.back(), 0);
    EXPECT_EQ(badge.shown(), std::nullopt);
}

TEST_F(NotificationsTest, AClickOnAStoredToDoSelectsItsListAndItself)
{
    addRow(task(10, home));
    start();
    // The click carries just the to-do's id; the list to select is looked up from the stored row.
    center.click({{qs("task_id"), id(10)}});
    EXPECT_EQ(model->selection(), Selection::list(home));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{id(10)});
    // The to-do was found at once, so no open request is left waiting for a later store change.
    EXPECT_FALSE(notifications->pending());
    EXPECT_EQ(activations, 1);

    // Upper-case ids name the same to-do.
    model->setSelectedTaskIDs({});
    center.click({{qs("task_id"), id(10).toUpper()}});
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{id(10)});
}

TEST_F(NotificationsTest, AListIDAloneSelectsTheListThenTheToDoIfItArrivesWithinTheMinute)
{
    start();
    // Starts on the other list, so that the switch to home can be seen.
    model->setSelection(Selection::list(inbox));
    // To-do 10 is not stored yet but its list is. The list is selected right away and the to-do
    // stays pending.
    center.click({{qs("task_id"), id(10)}, {qs("list_id"), home}});
    EXPECT_EQ(model->selection(), Selection::list(home));
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
    ASSERT_TRUE(notifications->pending());

    // The clock is the fixture's and moves when told to. At 59 seconds the request is still within
    // its minute.
    clock.advance(59s);
    addRow(task(10, home));
    afterStoreChange();
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{id(10)});
    EXPECT_FALSE(notifications->pending());
}

TEST_F(NotificationsTest, AnOpenRequestIsDroppedAfterTheMinute)
{
    start();
    model->setSelection(Selection::list(inbox));
    // The list is not stored either: the selection stays.
    center.click({{qs("task_id"), id(10)}, {qs("list_id"), id(99)}});
    ASSERT_TRUE(notifications->pending());
    EXPECT_EQ(model->selection(), Selection::list(inbox));

    // Past the minute now. The unrelated to-do 11 is written just to cause a store change, so the
    // pending request is looked at again.
    clock.advance(61s);
    addRow(task(11, home));
    afterStoreChange();
    EXPECT_FALSE(notifications->pending());
    EXPECT_EQ(model->selection(), Selection::list(inbox));

    // The to-do asked for does arrive, but too late: the dropped request must not come back and
    // take over the selection.
    addRow(task(10, home));
    afterStoreChange();
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
}

TEST_F(NotificationsTest, AClickBeforeStartIsAppliedAtStart)
{
    addRow(task(10, home));
    // Makes the notifications the centre's delegate before there is a model, so a click that
    // launches the program is kept rather than lost.
    notifications->attach();
    center.click({{qs("task_id"), id(10)}});
    ASSERT_TRUE(notifications->pending());
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
    start();
    EXPECT_EQ(model->selection(), Selection::list(home));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{id(10)});
}

TEST_F(NotificationsTest, ClicksWithoutAUsableToDoIDDoNothing)
{
    addRow(task(10, home));
    start();
    model->setSelection(Selection::list(inbox));
    // In order: no id, a number, a list instead of a string, text before the id, text after it, an
    // empty string, and a good id beside a malformed list id. To-do 10 is stored, so the last one
    // would succeed if the bad list id were merely ignored.
    const QVariantMap clicks[] = {
        {},
        {{qs("task_id"), 10}},
        {{qs("task_id"), QStringList{id(10)}}},
        {{qs("task_id"), qs("../tasks/") + id(10)}},
        {{qs("task_id"), id(10) + qs("x")}},
        {{qs("task_id"), QString()}},
        {{qs("task_id"), id(10)}, {qs("list_id"), qs("'; --")}},
    };
    for (const QVariantMap& click : clicks) {
        center.click(click);
        EXPECT_FALSE(notifications->pending()) << click.keys().join(u',').toStdString();
        EXPECT_EQ(model->selection(), Selection::list(inbox));
        EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
    }
    // A rejected click must not bring the program forward either.
    EXPECT_EQ(activations, 0);
}

TEST_F(NotificationsTest, StartAsksForPermissionOnlyOutsideTheAutomationMode)
{
    automation = true;
    addRow(task(10, home));
    addRow(fixed(20, id(10), qs("2024-03-04T15:00:00Z")));
    start();
    EXPECT_EQ(center.authorizationRequests, 0);
    // The mode holds back just the permission question; clicks are still received and requests
    // still scheduled.
    EXPECT_EQ(center.delegate, notifications.get());
    EXPECT_EQ(center.pending.size(), 1u);

    automation = false;
    // A second instance over the same centre and model. The count goes from 0 to 1, so the one
    // question comes from this start.
    Notifications other(services());
    other.start(*model);
    EXPECT_EQ(center.authorizationRequests, 1);
}

TEST_F(NotificationsTest, SignOutRemovesEveryRequestAndClearsTheBadgeForGood)
{
    setBadge(qs("inbox"));
    addRow(task(10, inbox));
    addRow(fixed(20, id(10), qs("2024-03-04T15:00:00Z")));
    start();
    ASSERT_EQ(badge.shown(), 1);
    notifications->signOut();
    // Sign-out goes through the centre's remove-all call and not through a list of identifiers.
    EXPECT_EQ(center.removeAllCalls, 1);
    EXPECT_TRUE(center.pending.empty());
    EXPECT_EQ(badge.shown(), std::nullopt);

    center.forget();
    // In the inbox and open, this to-do would raise the badge to 1 if passes still took effect
    // after sign-out.
    addRow(task(11, inbox));
    afterStoreChange();
    EXPECT_TRUE(center.added.empty());
    EXPECT_EQ(badge.shown(), std::nullopt);
}

// Checks the mapping from permission, server answer, wish and registration to a state, and from
// there to the texts. The rows also show which input wins: with the wish off, the state is "Off on
// this computer" even where permission is quiet or the computer is still registered.
TEST(NotificationsPush, EveryStateHasItsTextAndButtonTitle)
{
    using PushSetting::Action;
    using PushSetting::Permission;
    using PushSetting::Status;
    struct Case {
        Permission permission;
        // Empty until the server has said whether it sends pushes; false means that it does not.
        std::optional<bool> serverOn;
        bool wanted;
        bool registered;
        const char* label;
        // Null where the state offers no action.
        const char* button;
    } const cases[] = {
        {Permission::allowed, std::nullopt, true, true, "Connecting…", nullptr},
        {Permission::allowed, false, true, true, "This server doesn’t send them", nullptr},
        {Permission::notAsked, true, true, false, "Not allowed yet", "Allow…"},
        {Permission::denied, true, true, false, "Turned off in System Settings", "Open System Settings…"},
        {Permission::quiet, true, true, true, "Delivered quietly", "Allow…"},
        {Permission::quiet, true, false, false, "Off on this computer", "Turn On"},
        {Permission::allowed, true, false, true, "Off on this computer", "Turn On"},
        {Permission::allowed, true, true, false, "Turning on…", "Turn Off"},
        {Permission::allowed, true, true, true, "On for this computer", "Turn Off"},
    };
    for (const Case& c : cases) {
        const PushSetting::State state = PushSetting::state(c.permission, c.serverOn, c.wanted, c.registered);
        EXPECT_EQ(Notifications::label(state.status), qs(c.label)) << c.label;
        if (c.button) {
            // An assertion and not an expectation, because the next line dereferences the action.
            ASSERT_TRUE(state.action) << c.label;
            EXPECT_EQ(Notifications::buttonTitle(*state.action), qs(c.button)) << c.label;
        } else {
            EXPECT_FALSE(state.action) << c.label;
        }
    }
}

TEST_F(NotificationsTest, ThePermissionMapsTheCentresAuthorization)
{
    using A = NotificationCenter::Authorization;
    using P = PushSetting::Permission;
    // Provisional authorization becomes `quiet` and ephemeral counts as allowed, so each of the
    // centre's values here has one permission.
    const std::pair<A, P> cases[] = {{A::notDetermined, P::notAsked}, {A::denied, P::denied},
        {A::authorized, P::allowed}, {A::provisional, P::quiet}, {A::ephemeral, P::allowed}};
    for (const auto& [authorization, permission] : cases) {
        center.status = authorization;
        // The settings come as a coroutine; waitFor runs an event loop until it has finished.
        EXPECT_EQ(QCoro::waitFor(notifications->currentSettings()), permission);
    }
}

TEST_F(NotificationsTest, EachPushActionKeepsTheWishAndSignalsOneTurnLater)
{
    int changes = 0;
    // The context object of the connection. Declared after `changes`, it goes first and takes the
    // connection along, so the lambda cannot touch a counter that no longer exists.
    QObject counting;
    QObject::connect(notifications.get(), &Notifications::pushDidChange, &counting, [&] { ++changes; });
    SocketTransport& transport = model->transport();

    // Refused, and not wanted: no registration, still a change.
    PushSetting::setWanted(defaults, false);
    center.answer = false;
    notifications->perform(PushSetting::Action::ask, transport);
    // The signal must not come from inside perform(); it takes a turn of the event loop, which
    // drainEvents() supplies.
    EXPECT_EQ(changes, 0);
    testing::drainEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(registrar.registrations, 0);
    EXPECT_EQ(center.authorizationRequests, 1);

    notifications->perform(PushSetting::Action::turnOn, transport);
    // The wish and the registration take effect within the call. Just the signal waits for the
    // loop.
    EXPECT_TRUE(PushSetting::wanted(defaults));
    EXPECT_EQ(registrar.registrations, 1);
    EXPECT_EQ(changes, 1);
    testing::drainEvents();
    EXPECT_EQ(changes, 2);

    // Wanted now: an answer registers.
    notifications->perform(PushSetting::Action::ask, transport);
    testing::drainEvents();
    // The centre still answers no, as set above, and yet a registration follows. The stored wish
    // decides, not the answer.
    EXPECT_EQ(registrar.registrations, 2);
    EXPECT_EQ(changes, 3);

    // The row waits for the server's answer, which never comes here: the
    // removal gives up after its reply time.
    notifications->perform(PushSetting::Action::turnOff, transport);
    EXPECT_FALSE(PushSetting::wanted(defaults));
    testing::drainEvents();
    EXPECT_EQ(changes, 3);
    // The reply time runs on the fake clock, so each poll moves it on by a second until the
    // removal gives up and the fourth signal arrives.
    ASSERT_TRUE(testing::runUntil([&] {
        clock.advance(1s);
        return changes == 4;
    }));
    EXPECT_FALSE(transport.pushRegistered());

    // Opening the desktop's settings changes nothing of the state.
    EXPECT_TRUE(notifications->canOpenSystemSettings());
    notifications->perform(PushSetting::Action::openSystemSettings, transport);
    EXPECT_EQ(opened, std::vector<QString>{qs("/usr/bin/systemsettings kcm_notifications")});
    testing::drainEvents();
    EXPECT_EQ(changes, 4);
}

// The user's systemd behind a runner that records each call in short:
// "ask", "list", "stop <reminder>", "make <reminder> <instant>". A held
// runner keeps the worker busy until it is let go.
class ScriptedSystemd {
public:
    // The prefix is cut from unit names when calls are written down, so it has to equal the one
    // the timers are named with.
    explicit ScriptedSystemd(QString prefix) : prefix_(std::move(prefix)) {}

    // The runner keeps a pointer to this object and is called on the timer worker, so this object
    // has to outlive that worker's last call.
    std::shared_ptr<SystemdUserTimers> timers()
    {
        return std::make_shared<SystemdUserTimers>([this](const QString& program, const QStringList& arguments) {
            std::unique_lock lock(mutex_);
            // Counted before the wait, so waitForACall() can see a call that is stuck. When not
            // held, the wait returns without giving up the lock, and the count is back at zero
            // before another thread could read it.
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_; });
            --waiting_;
            // Written down after the hold, so a call still stuck is not yet in the list.
            calls_.push_back(shortly(program, arguments));
            SystemdUserTimers::Run run;
            // Making a timer can be told to fail; asking, listing and stopping succeed.
            run.exitCode = program == qs("systemd-run") ? makeExitCode : 0;
            if (arguments.contains(qs("list-units")))
                run.output = listing;
            return run;
        });
    }
    // Hands over the calls and empties the list, so each look covers what came since the last one.
    std::vector<QString> takeCalls()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }
    void hold()
    {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        // Notified once the lock is free, so the woken runner can take it at once.
        changed_.notify_all();
    }
    // Until a call is under way.
    void waitForACall()
    {
        std::unique_lock lock(mutex_);
        // Returns for a call stuck in a held runner. Without hold() a call passes under one lock
        // and this could wait for good.
        changed_.wait(lock, [&] { return waiting_ > 0; });
    }

    // This and the exit code are written by the test without the lock, so they are set before
    // start() gives the worker anything to do.
    QByteArray listing;
    int makeExitCode = 0;

private:
    QString shortly(const QString& program, const QStringList& arguments) const
    {
        // Strips whatever of the three parts is present, so both "--unit=<prefix>X" and
        // "<prefix>X.timer" become X.
        const auto named = [&](QString unit) { return unit.remove(prefix_).remove(qs(".timer")).remove(qs("--unit=")); };
        if (arguments.contains(qs("show-environment")))
            return qs("ask");
        if (arguments.contains(qs("list-units")))
            return qs("list");
        if (arguments.contains(qs("stop")))
            return qs("stop ") + named(arguments.last());
        // What is left is taken to be a call that makes a timer. Both searches are dereferenced
        // unchecked, so its arguments must hold a unit and a calendar time.
        const QString unit = *std::find_if(arguments.begin(), arguments.end(), [](const QString& a) { return a.startsWith(qs("--unit=")); });
        const QString calendar = *std::find_if(arguments.begin(), arguments.end(), [](const QString& a) { return a.startsWith(qs("--on-calendar=")); });
        // Skips the 14 characters of "--on-calendar=" and 11 for the date and its separator, then
        // takes five: "13:00". A timer on the wrong day would read the same here.
        return program + QLatin1Char(' ') + named(unit) + QLatin1Char(' ') + calendar.mid(14 + 11, 5);
    }

    const QString prefix_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_, like waiting_ and calls_, since the test and the worker both use them.
    bool held_ = false;
    int waiting_ = 0;
    std::vector<QString> calls_;
};

// The notifications over the user's systemd behind that runner.
class NotificationsOverSystemd : public NotificationsTest {
protected:
    void SetUp() override
    {
        NotificationsTest::SetUp();
        // Replaces the instance the base built over the timer table. That one was not started, so
        // the table stays empty.
        notifications = std::make_unique<Notifications>(withSystemd());
    }
    Notifications::Services withSystemd()
    {
        Notifications::Services s = services();
        s.timers = systemd.timers();
        return s;
    }
    // The calls since the last look, once the worker is idle; reminder 20
    // is "r20".
    std::vector<QString> calls()
    {
        // Waits first; otherwise calls the worker has yet to make would turn up in the next look.
        testing::NotificationsTestAccess::waitForTimers(*notifications);
        std::vector<QString> short_;
        for (QString call : systemd.takeCalls()) {
            for (int n : {20, 21, 22})
                call.replace(id(n), QStringLiteral("r%1").arg(n));
            short_.push_back(call);
        }
        return short_;
    }

    // Made from the same home path as services() uses, so it equals the prefix of the timers under
    // test. Declared before systemd, which is initialised from it.
    const QString prefix = ClosedReminders({{}, {}, {}, qs("/home/ann/.local/share/Tallyforge/home")}).prefix();
    // A member of the derived class, so it is destroyed before the base's members. TearDown() has
    // by then waited for the worker and reset the notifications, whose runner points here.
    ScriptedSystemd systemd{prefix};
};

// The timers follow the waiting reminders as they change, each change one
// call or two, and nothing is asked of systemd at quit. The clock stands at
// 2024-03-04T12:00:40.200Z; short names: reminder 20 is "r20".
TEST_F(NotificationsOverSystemd, TheUsersTimersFollowTheWaitingRemindersAsTheyChange)
{
    const QString ten = addRow(task(10, home));
    addRow(fixed(20, ten, qs("2024-03-04T13:00:00Z")));
    const QString eleven = addRow(task(11, home));
    addRow(fixed(21, eleven, qs("2024-03-04T14:00:00Z")));
    // Three timers are found: one of this home that no reminder wants, one for reminder 21, and
    // one under another home's prefix. The last must not appear in any call.
    systemd.listing = (prefix + qs("gone.timer loaded active waiting Timer\n") + prefix + id(21)
        + qs(".timer loaded active waiting Timer\n") + qs("tallyforge-remind-0-other.timer loaded active waiting Timer\n")).toUtf8();
    start();
    // Reminder 21 is stopped and made again although it was listed, since a name does not tell
    // whether its time is right. Reminder 20 gets its stop as well, though nothing was there.
    EXPECT_EQ(calls(), (std::vector<QString>{qs("ask"), qs("list"), qs("stop gone"), qs("stop r20"), qs("systemd-run r20 13:00"),
                           qs("stop r21"), qs("systemd-run r21 14:00")}))
        << "the start takes away what no reminder wants and makes the rest anew";

    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<QString> calls;
    };
    // Each case changes what the ones above left behind, so their order matters. A timer carries
    // the reminder's id and time but no title, which is why the rename expects no call.
    const std::vector<Case> cases = {
        {"a reminder added", [&] { addRow(fixed(22, addRow(task(12, home)), qs("2024-03-04T15:00:00Z"))); },
            {qs("stop r22"), qs("systemd-run r22 15:00")}},
        {"a reminder moved", [&] { updateRow(fixed(20, ten, qs("2024-03-04T13:30:00Z"))); },
            {qs("stop r20"), qs("systemd-run r20 13:30")}},
        {"a to-do done", [&] { updateRow(task(11, home, true)); }, {qs("stop r21")}},
        {"a reminder moved into the past", [&] { updateRow(fixed(22, id(12), qs("2024-03-04T12:00:00Z"))); },
            {qs("stop r22")}},
        {"a to-do renamed", [&] {
             TaskRecord renamed = task(10, home);
             renamed.title = qs("Renamed");
             updateRow(renamed);
         },
            {}},
    };
    for (const Case& c : cases) {
        c.change();
        afterStoreChange();
        EXPECT_EQ(calls(), c.calls) << c.name;
    }

    // Notifications are quit but not destroyed, so sign-out can still be checked on the same
    // instance.
    notifications->quit();
    EXPECT_EQ(calls(), std::vector<QString>{}) << "the timers are current: the quit asks nothing";
    EXPECT_FALSE(defaults.contains(ClosedReminders::closedSinceKey));

    notifications->signOut();
    // One stop is enough: reminder 21 lost its timer when its to-do was done, reminder 22 when it
    // moved into the past.
    EXPECT_EQ(calls(), std::vector<QString>{qs("stop r20")}) << "a signed-out account leaves no timer";
}

// A burst of changes while the worker is busy comes down to the last, and
// neither the changes nor the quit wait for systemd.
TEST_F(NotificationsOverSystemd, ABurstOfChangesWhileSystemdIsSlowComesDownToTheLast)
{
    const QString ten = addRow(task(10, home));
    addRow(fixed(20, ten, qs("2024-03-04T13:00:00Z")));
    start();
    // Throws away the calls of the start, so the list below begins with the burst.
    systemd.takeCalls();

    systemd.hold();
    for (const char* at : {"2024-03-04T13:10:00Z", "2024-03-04T13:20:00Z", "2024-03-04T13:30:00Z"}) {
        updateRow(fixed(20, ten, qs(at)));
        afterStoreChange();
        // In the first round this makes sure the 13:10 change is in the worker's hands before the
        // next is written; otherwise it might be replaced as well. Later rounds return at once, as
        // the same call is still stuck.
        systemd.waitForACall();
    }
    // Comes before release() on purpose: a quit that waited for systemd would hang the test here.
    notifications->quit();
    systemd.release();
    // 13:20 is missing because 13:30 took its place while both waited behind the stuck call.
    EXPECT_EQ(calls(), (std::vector<QString>{qs("stop r20"), qs("systemd-run r20 13:10"), qs("stop r20"), qs("systemd-run r20 13:30")}))
        << "the first change was under way; of the two that waited, the last";
    EXPECT_FALSE(defaults.contains(ClosedReminders::closedSinceKey)) << "the timers got there after the quit";
}

// A Qt message handler is a plain function and cannot capture, so the list to fill is reached
// through this global. Null means messages are dropped.
std::vector<QString>* warnings = nullptr;
// The message type is ignored, so debug lines would be caught too. The check for exactly one line
// therefore also says that nothing else was logged.
void captureWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (warnings)
        warnings->push_back(message);
}

// A systemd that makes no timer: one line says so, the running program
// still shows its reminders, and the next start shows what was missed, once.
TEST_F(NotificationsOverSystemd, TimersThatCannotBeMadeAreSaidOnceAndTheNextStartShowsWhatWasMissed)
{
    systemd.makeExitCode = 1;
    std::vector<QString> lines;
    warnings = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    addRow(fixed(20, addRow(task(10, home)), qs("2024-03-04T13:00:00Z")));
    start();
    addRow(fixed(21, addRow(task(11, home)), qs("2024-03-04T14:00:00Z")));
    afterStoreChange();
    // The worker may still be logging into `lines`. It has to be idle before the handler is put
    // back and the list is read.
    testing::NotificationsTestAccess::waitForTimers(*notifications);
    qInstallMessageHandler(previous);
    warnings = nullptr;
    ASSERT_EQ(lines.size(), 1u) << "said once while it lasts";
    EXPECT_TRUE(lines[0].startsWith(qs("reminders: the timer ") + prefix)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(qs("could not be made (systemd-run: 1), so what falls due while the program is closed "
                                     "shows at its next start")))
        << lines[0].toStdString();
    EXPECT_EQ(center.pending.size(), 2u) << "the running program shows them itself";

    notifications->quit();
    // The timers failed, so the time of closing has to be noted for the next start; the defaults
    // are read once the worker is idle.
    testing::NotificationsTestAccess::waitForTimers(*notifications);
    ASSERT_TRUE(defaults.contains(ClosedReminders::closedSinceKey));
    // The clock now stands at 15:00:40, past both 13:00 and 14:00.
    clock.advance(3h);
    center.forget();
    // A new instance over the same defaults and centre plays the next start of the program.
    notifications = std::make_unique<Notifications>(withSystemd());
    start();
    std::vector<QString> shown;
    for (const NotificationRequest& added : center.added)
        shown.push_back(added.title);
    EXPECT_EQ(shown, (std::vector<QString>{qs("To-do 10"), qs("To-do 11")}));

    center.forget();
    // Started once more at the same time. Nothing may be added, so the start before has used up
    // the note.
    notifications = std::make_unique<Notifications>(withSystemd());
    start();
    EXPECT_TRUE(center.added.empty()) << "the missed ones are shown once";
}

// Without a service manager the quit is noted, and the next start shows
// what fell due meanwhile, once.
TEST_F(NotificationsTest, WithoutAServiceManagerTheNextStartShowsWhatWasMissedOnce)
{
    // From here on available() says no, so no timer can cover the time while the program is
    // closed.
    timers->up = false;
    addRow(task(10, home));
    addRow(fixed(20, id(10), qs("2024-03-04T13:00:00Z")));
    addRow(task(11, home));
    addRow(fixed(21, id(11), qs("2024-03-04T18:00:00Z")));
    addRow(task(12, home));
    // Forty seconds before the clock's start, so it was over before the quit and is not something
    // missed while closed.
    addRow(fixed(22, id(12), qs("2024-03-04T12:00:00Z")));
    start();
    notifications->quit();
    ASSERT_TRUE(defaults.contains(ClosedReminders::closedSinceKey));

    // The clock moves from 12:00:40 to 14:00:40, so 13:00 falls in the gap and 18:00 is still
    // ahead.
    clock.advance(2h);
    addRow(task(13, home, true));
    // Half past one also lies in the gap; the completed to-do is the one reason not to show it.
    addRow(fixed(23, id(13), qs("2024-03-04T13:30:00Z")));
    center.forget();
    notifications = std::make_unique<Notifications>(services());
    start();
    std::vector<QString> shown;
    for (const NotificationRequest& added : center.added)
        shown.push_back(added.title);
    // Reminder 21 is absent because its request is still pending in the centre, which forget()
    // leaves, so there is nothing to add.
    EXPECT_EQ(shown, std::vector<QString>{qs("To-do 10")})
        << "the one missed; not the one before the quit, nor the done one, nor the one still waiting";

    center.forget();
    notifications = std::make_unique<Notifications>(services());
    start();
    EXPECT_TRUE(center.added.empty()) << "the missed one is shown once";
}

// `tallyforge --remind <id>` shows the reminder unless its to-do is gone or
// done, and never writes the store.
TEST(RemindCommand, ShowsTheReminderOfAnOpenToDoAndNothingElse)
{
    QTemporaryDir home;
    const QString path = home.filePath(qs("store.sqlite"));
    {
        // Kept to its own block, so the store is closed before the command opens the same file.
        Store store(path);
        store.write([&](sql::Handle& h) {
            ListRecord list = testing::makeList(id(1));
            list.title = qs("Home");
            RowCoding::insert(h, list);
            for (int n : {10, 11}) {
                TaskRecord t = testing::makeTask(id(n), id(1));
                t.title = QStringLiteral("To-do %1").arg(n);
                // To-do 10 is open and to-do 11 is done. Reminder 22 below points at to-do 12,
                // which is not stored.
                t.completed = n == 11;
                RowCoding::insert(h, t);
            }
            for (const auto& [n, task] : {std::pair{20, 10}, std::pair{21, 11}, std::pair{22, 12}})
                RowCoding::insert(h, ReminderRecord(id(n), 5, qs("u1"), id(task), qs("2024-03-04T13:00:00Z"), qs("fixed"),
                    std::nullopt, std::nullopt, qs("UTC")));
        });
    }
    // The reminders' own instant, so a reminder due exactly now is shown. The scheduling pass, by
    // contrast, takes instants after now.
    const QDateTime at = QDateTime::fromString(qs("2024-03-04T13:00:00Z"), Qt::ISODate);
    const QString address = home.filePath(qs("tallyforge.socket"));
    // Listens at another address throughout. If a program of some other home were enough to keep
    // the command silent, the first case would fail.
    SingleInstance otherHome(home.filePath(qs("other.socket")));
    otherHome.listen();
    struct Case {
        const char* name;
        QString reminder;
        QDateTime now;
        // What the callback answers: whether the desktop took the notification.
        bool posts;
        bool programRuns;
        int exitCode;
        std::vector<QString> shown;
    };
    // In the second case the title is still expected, because the callback notes the request
    // before it refuses; the refusal shows in the exit code 1. Having nothing to show is no
    // failure and gives 0.
    const std::vector<Case> cases = {
        {"an open to-do", id(20), at, true, false, 0, {qs("To-do 10")}},
        {"the desktop shows nothing", id(20), at, false, false, 1, {qs("To-do 10")}},
        {"a done to-do", id(21), at, true, false, 0, {}},
        {"a to-do that is gone", id(22), at, true, false, 0, {}},
        {"an unknown reminder", id(29), at, true, false, 0, {}},
        {"a reminder not due yet", id(20), at.addSecs(-3600), true, false, 0, {}},
        {"the home's program runs and shows it itself", id(20), at, true, true, 0, {}},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so the listener of one case is gone before the next begins.
        std::optional<SingleInstance> program;
        if (c.programRuns) {
            program.emplace(address);
            program->listen();
        }
        std::vector<QString> shown;
        const int code = RemindCommand::run(c.reminder, {path, address}, c.now, [&](const NotificationRequest& request) {
            shown.push_back(request.title + qs(" / ") + request.subtitle);
            return c.posts;
        });
        std::vector<QString> want;
        // The subtitle is the list's title, so one string checks both.
        for (const QString& title : c.shown)
            want.push_back(title + qs(" / Home"));
        EXPECT_EQ(code, c.exitCode) << c.name;
        EXPECT_EQ(shown, want) << c.name;
    }
}

} // namespace
} // namespace tf::app
