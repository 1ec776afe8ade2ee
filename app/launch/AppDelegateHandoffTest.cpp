/*
 * Tests how a session trades data with the share inbox, the widget queue, the search index and the
 * widget files, against a test server and a clock that moves when told to. The fixture's
 * annInSession starts a session and keeps its toasts; a test then leaves items in the container,
 * fires a drain or trigger, and waits with runUntil for the result. Refreshes need the clock moved
 * by a second and then time for the background queues. Running drainEvents before a count is
 * compared lets a surplus toast or reload show up.
 */
#include "app/launch/AppDelegate.h"

#include "app/window/ToastView.h"
#include "core/handoff/ListChoice.h"
#include "core/handoff/SharedInbox.h"
#include "core/handoff/SpotlightIndex.h"
#include "core/handoff/WidgetActions.h"
#include "core/model/rules/Limits.h"
#include "core/net/DiagnosticLog.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/drawing/Pictures.h"
#include "testing/app/AppDelegateFixture.h"
#include "testing/app/Gallery.h"
#include "testing/spotlight/RecordingSearchIndex.h"
#include "testing/store/RecordMakers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class Handoff : public AppDelegateFixture {
protected:
    RecordingSearchIndex recorded;
    // Declared after recorded, which it refers to, so it is destroyed first.
    SpotlightIndex index{recorded};
    DiagnosticLog log;
    int reloads = 0;
    std::vector<QString> toasts;

    // The delegate's queues may still be indexing: they end with it, before
    // the index they write to.
    ~Handoff() override { closeDelegate(); }

    std::optional<QString> container() const { return group.path(); }
    QString inboxFolder() const { return *SharedInbox::directory(container()); }

    app::AppDelegate::Setup handoffSetup()
    {
        // Inside this method s names the setup and hides the text helper of the same name.
        app::AppDelegate::Setup s = setup();
        s.searchIndex = &index;
        s.sources.log = &log;
        s.hooks.reloadWidgets = [this] { ++reloads; };
        return s;
    }

    // Ann's session, synced once, with her inbox stored and its toasts kept.
    void annInSession()
    {
        saveAnn();
        launch(handoffSetup());
        // Tests read *inbox() straight away, so it is not enough that the sync has ended: the
        // inbox must be in the store.
        ASSERT_TRUE(runUntil([&] { return synced() && inbox(); }));
        // Connected to this model after its first sync; a model made by a later launch is not
        // listened to unless annInSession runs again.
        QObject::connect(delegate->model(), &app::AppModel::showToast,
            [this](const QString& message, bool) { toasts.push_back(message); });
    }
    Store& store() const { return delegate->model()->store(); }
    // Empty while no list is marked as the inbox, so dereference it when one is known to exist.
    std::optional<QString> inbox() const
    {
        for (const ListRecord& list : store().lists()) {
            if (list.isInbox) {
                return list.id;
            }
        }
        return std::nullopt;
    }

    SharedInbox::Item capture(const char* title, std::optional<QString> user) const
    {
        // The import gives the to-do the item's id, so tests look it up with task(item.id).
        SharedInbox::Item item = SharedInbox::Item::make({.title = s(title)});
        item.userID = std::move(user);
        return item;
    }
    void leave(const SharedInbox::Item& item) const { SharedInbox::add(item, container()); }
    void leaveSnapshot(SharedInbox::Item& item, const QByteArray& bytes) const
    {
        // Sets the name that leave writes out with the item, so call this before leave. It is a
        // bare file name inside the inbox folder.
        item.snapshotPath = item.id + s("-snapshot.png");
        put(*item.snapshotPath, bytes);
    }
    void put(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(inboxFolder());
        QFile file(QDir(inboxFolder()).filePath(name));
        // A failed ASSERT ends this helper and not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList inboxFiles() const
    {
        QStringList names = QDir(inboxFolder()).entryList(QDir::Files);
        // Sorted by name, so lists compared with it must be sorted too.
        names.sort();
        return names;
    }
    std::optional<TaskRecord> task(const QString& id) const { return store().fetch<TaskRecord>(id); }
    // Nothing left to push, the files' contents included.
    bool allPushed() const
    {
        // Two conditions: nothing queued for pushing, and every stored file marked ready. With no
        // files all_of is true, so the queue alone decides.
        if (!synced() || queued(SyncedDevice{delegate->model()->storeHandle().lock(), {}, {}}) != 0) {
            return false;
        }
        const std::vector<FileRecord> files = store().fetchAll<FileRecord>();
        return std::all_of(files.begin(), files.end(), [](const FileRecord& f) { return f.state == FileRecord::ready; });
    }

    // Marks the inbox an ordinary list here only, as if none had come yet.
    void setInbox(const QString& id, bool isInbox) const
    {
        std::optional<ListRecord> list = store().fetch<ListRecord>(id);
        ASSERT_TRUE(list);
        list->isInbox = isInbox;
        store().write([&](sql::Handle& h) { RowCoding::update(h, *list); });
    }

    std::size_t indexedCalls() const
    {
        // Counts the calls that hand over items; a deletion of everything is another variant and
        // does not count.
        return static_cast<std::size_t>(std::count_if(recorded.calls.begin(), recorded.calls.end(),
            [](const RecordingSearchIndex::Call& call) {
                return std::holds_alternative<std::vector<SearchableItem>>(call);
            }));
    }
    bool atRest() const { return !delegate->indexQueued() && !delegate->refreshing(); }
    // The session's first refresh, over an inbox holding one to-do, a
    // second after the session began, and any the sync's own commits asked
    // for after it.
    void firstRefreshDone()
    {
        // Each turn moves the clock by the full refresh delay, so a waiting refresh runs; a commit
        // seen meanwhile queues another and the loop goes round again.
        do {
            clock.advance(std::chrono::seconds(1));
            ASSERT_TRUE(runUntil([&] { return !delegate->refreshing(); }));
            drainEvents();
        } while (!atRest());
        // One reload even after several refreshes, because a refresh whose publish reports no
        // change does not call the hook.
        ASSERT_EQ(reloads, 1);
    }
};

TEST_F(Handoff, TheUsersItemsBecomeToDosAnnouncedOnceAndAnotherUsersStay)
{
    // Made on the server before the session starts, so the first sync brings the list.
    const QString errands = st::newId();
    ok(ann.createList(errands, s("Errands")));
    annInSession();
    const QString inboxID = *inbox();
    SharedInbox::Item bobs = capture("Bob's note", bob.userId);
    leave(bobs);
    // The length of 16 takes in the literal's closing null byte; twenty repeats give 320 bytes.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n shelf ", 16).repeated(20);

    struct Case {
        const char* what;
        std::vector<const char*> titles;
        bool namesErrands;
        const char* toast;
    };
    const Case cases[] = {
        {"one item naming its list", {"Milk"}, true, "Added “Milk” from the Share menu"},
        {"three items at once, none naming a list", {"Bread", "Eggs", "Jam"}, false,
            "Added 3 to-dos from the Share menu"},
    };
    std::vector<SharedInbox::Item> imported;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SharedInbox::Item> items;
        for (const char* title : c.titles) {
            SharedInbox::Item item = capture(title, ann.userId);
            if (c.namesErrands) {
                item.listID = errands;
                leaveSnapshot(item, picture);
            }
            leave(item);
            items.push_back(item);
        }
        const std::size_t before = toasts.size();
        delegate->drainSharedInbox();
        ASSERT_TRUE(runUntil([&] { return toasts.size() > before; }));
        drainEvents();
        ASSERT_EQ(toasts.size(), before + 1) << "one import for everything that arrived together";
        EXPECT_EQ(toasts.back(), s(c.toast));
        for (const SharedInbox::Item& item : items) {
            const std::optional<TaskRecord> made = task(item.id);
            ASSERT_TRUE(made) << item.title.toStdString();
            EXPECT_EQ(made->title, item.title);
            EXPECT_EQ(made->listID, c.namesErrands ? errands : inboxID);
            imported.push_back(item);
        }
        // The snapshot must be gone as well as the item's own file.
        EXPECT_EQ(inboxFiles(), QStringList{bobs.id + s(".json")}) << "only the other user's item is left";
    }
    EXPECT_FALSE(task(bobs.id));

    // Pushed by the write path's nudge: another device of Ann's finds them.
    ASSERT_TRUE(runUntil([&] {
        // Steps of half a second let waits on the clock end while runUntil keeps checking.
        clock.advance(std::chrono::milliseconds(500));
        return allPushed();
    }));
    SyncedDevice phone = device(ann);
    phone.sync(true);
    for (const SharedInbox::Item& item : imported) {
        EXPECT_TRUE(phone.find<TaskRecord>(item.id)) << item.title.toStdString();
    }
    // The first import is Milk, which had the snapshot; its bytes must come back unchanged on the
    // other device.
    const std::vector<FileRecord> files = phone.store->files(imported.front().id);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(blockOn(phone.engine->fileData(files[0])), picture);
}

TEST_F(Handoff, WithoutAnInboxTheItemsWaitUntilOneExists)
{
    annInSession();
    const QString inboxID = *inbox();
    setInbox(inboxID, false);
    const SharedInbox::Item item = capture("Call the plumber", ann.userId);
    leave(item);
    delegate->drainSharedInbox();
    // The drain returns before starting a write when no inbox is found, so there is no result to
    // await and running the events is enough.
    drainEvents();
    EXPECT_FALSE(task(item.id));
    EXPECT_EQ(inboxFiles(), QStringList{item.id + s(".json")});
    EXPECT_TRUE(toasts.empty());

    // The next drain picks up the same file; the item is not left a second time.
    setInbox(inboxID, true);
    delegate->drainSharedInbox();
    ASSERT_TRUE(runUntil([&] { return !toasts.empty(); }));
    ASSERT_TRUE(task(item.id));
    EXPECT_EQ(task(item.id)->listID, inboxID);
    EXPECT_TRUE(inboxFiles().isEmpty());
}

TEST_F(Handoff, TriggersAtOnceImportEachItemOnce)
{
    const QString list = st::newId();
    const QString paint = st::newId();
    ok(ann.createList(list, s("House")));
    ok(ann.createTask(paint, list, s("Paint the door")));
    annInSession();
    // Counted first, because the inbox may already hold to-dos from the sync.
    const std::size_t before = store().tasks(*inbox()).size();
    leave(capture("Milk", ann.userId));
    leave(capture("Bread", ann.userId));
    WidgetActions::saveQueued({paint}, container());

    // Three drains start before the test next runs the event loop. The two items must still give
    // one toast and two new to-dos, not four or six.
    delegate->drainSharedInbox();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    delegate->drainSharedInbox();
    ASSERT_TRUE(runUntil([&] { return !toasts.empty(); }));
    drainEvents();
    EXPECT_EQ(toasts, (std::vector<QString>{s("Added 2 to-dos from the Share menu")}));
    EXPECT_EQ(store().tasks(*inbox()).size(), before + 2);
    EXPECT_TRUE(task(paint)->completed);
    EXPECT_TRUE(WidgetActions::queued(container()).isEmpty());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(Handoff, AWidgetTickIsAppliedHereAndReachesTheServer)
{
    const QString list = st::newId();
    const QString paint = st::newId();
    const QString keep = st::newId();
    ok(ann.createList(list, s("House")));
    ok(ann.createTask(paint, list, s("Paint the door")));
    ok(ann.createTask(keep, list, s("Oil the hinges")));
    annInSession();
    ASSERT_TRUE(task(paint));
    WidgetActions::saveQueued({paint}, container());

    delegate->drainSharedInbox();
    ASSERT_TRUE(runUntil([&] { return task(paint)->completed; }));
    EXPECT_FALSE(task(keep)->completed);
    EXPECT_TRUE(WidgetActions::queued(container()).isEmpty());
    EXPECT_FALSE(QFile::exists(*WidgetActions::queueFile(container()))) << "an empty queue leaves no file";
    // Asks the server itself, as the local to-do being completed does not show that the change was
    // pushed.
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(500));
        const JSONValue::Array found = st::items(ann.getIds(s("/tasks"), {paint}).body, "objects");
        return !found.empty() && st::at(found.front(), "completed") == JSONValue(true);
    }));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(Handoff, ABurstOfCommitsGivesOneRefreshASecondAfterTheFirst)
{
    ok(ann.createTask(st::newId(), ann.inboxId(), s("Renew the passport")));
    annInSession();
    firstRefreshDone();
    EXPECT_EQ(SharedInbox::accountID(container()), ann.userId);
    // Taken after the first refresh, so what follows counts this test's commits alone.
    const std::size_t before = indexedCalls();

    TaskEdits& edits = delegate->model()->engine().tasks();
    const TaskRecord first = edits.createTask(*inbox(), s("Buy stamps"), {});
    drainEvents();
    clock.advance(std::chrono::milliseconds(600));
    drainEvents();
    const TaskRecord second = edits.createTask(*inbox(), s("Post the letter"), {});
    drainEvents();
    // 600 and 399 ms make 999, one short of the delay that began with the first commit. Had the
    // second commit restarted it, the refresh would come at 1600 ms.
    clock.advance(std::chrono::milliseconds(399));
    drainEvents();
    EXPECT_EQ(indexedCalls(), before) << "not yet a second after the first commit";
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(delegate->indexQueued());

    clock.advance(std::chrono::milliseconds(1));
    // The flag falls as soon as the clock wakes the refresh, before its background work is
    // awaited.
    EXPECT_FALSE(delegate->indexQueued());
    ASSERT_TRUE(runUntil([&] { return !delegate->refreshing(); }));
    drainEvents();
    ASSERT_EQ(indexedCalls(), before + 1) << "the second commit did not put it off";
    EXPECT_EQ(reloads, 2);
    const auto& last = std::get<std::vector<SearchableItem>>(recorded.calls.back());
    QStringList ids;
    for (const SearchableItem& item : last) {
        ids << item.id;
    }
    ids.sort();
    QStringList expected{first.id, second.id};
    expected.sort();
    // The two new to-dos and not the one from before: the update hands over what changed.
    EXPECT_EQ(ids, expected);
    // The widget's file must hold both titles, since the refresh ran after the second commit.
    QFile snapshot(QDir(group.path()).filePath(s("widget.json")));
    ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
    const QByteArray published = snapshot.readAll();
    EXPECT_TRUE(published.contains("Buy stamps") && published.contains("Post the letter"))
        << published.toStdString();
}

TEST_F(Handoff, ASignOutInsideTheSecondRefreshesNothingAndClearsWhatWasShared)
{
    ok(ann.createTask(st::newId(), ann.inboxId(), s("Renew the passport")));
    annInSession();
    firstRefreshDone();
    ASSERT_GT(indexedCalls(), 0u);
    // This commit queues a refresh, but by the time its second is up the sign-out has begun, and
    // refreshIndexAndExtensionFiles returns before touching the index.
    delegate->model()->engine().tasks().createTask(*inbox(), s("Water the plants"), {});
    drainEvents();
    ASSERT_TRUE(delegate->indexQueued());
    const std::size_t before = indexedCalls();

    delegate->performSignOut();
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return delegate->signInWindow() != nullptr;
    }));
    // The server's sign-out runs on its own; it must have ended before the test does.
    ASSERT_TRUE(runUntil([&] { return ann.get(QStringLiteral("/root")).status == 401; }));
    drainEvents();
    // Past the one-second delay, so a refresh that had survived the sign-out would show by now.
    clock.advance(std::chrono::seconds(2));
    drainEvents();
    EXPECT_EQ(indexedCalls(), before);
    ASSERT_FALSE(recorded.calls.empty());
    // The clear must be the last call, with no items written after it.
    EXPECT_TRUE(std::holds_alternative<RecordingSearchIndex::DeleteAll>(recorded.calls.back()));
    EXPECT_FALSE(delegate->indexQueued());
    EXPECT_EQ(reloads, 2) << "one for the first refresh, one for the sign-out";
    EXPECT_EQ(SharedInbox::accountID(container()), std::nullopt);
    EXPECT_FALSE(QFile::exists(*WidgetActions::authFile(container())));
    EXPECT_TRUE(SharedInbox::lists(container()).empty());
}

TEST_F(Handoff, TheSessionStartDrainsWhatWaitedAndRefreshesASecondLater)
{
    ok(ann.createTask(st::newId(), ann.inboxId(), s("Renew the passport")));
    annInSession();
    // Closes the delegate without signing out, so the launch below goes straight into a session.
    closeDelegate();
    const SharedInbox::Item item = capture("Left while the program was closed", ann.userId);
    leave(item);
    // The first session may have reloaded the widgets; the counts below are about the second one.
    reloads = 0;
    launch(handoffSetup());
    ASSERT_TRUE(inSession());
    ASSERT_TRUE(runUntil([&] { return task(item.id).has_value(); })) << "drained at the start, before any trigger";
    EXPECT_TRUE(inboxFiles().isEmpty());
    EXPECT_EQ(SharedInbox::accountID(container()), ann.userId);
    drainEvents();
    EXPECT_TRUE(delegate->indexQueued());
    // The start drains at once, but the refresh waits for the clock, which has not moved since the
    // launch.
    EXPECT_EQ(reloads, 0);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(runUntil([&] { return !delegate->refreshing(); }));
    drainEvents();
    EXPECT_EQ(reloads, 1);
}

TEST_F(Handoff, EachTriggerStartsADrainAndNoneDoesAnythingAfterSignOut)
{
    annInSession();
    const QString notification = QDir(group.path()).filePath(SharedInbox::addedNotification());
    // Writes the file from another process, as another program would. sh receives the path as $0,
    // and the quotes keep one with spaces whole.
    const auto touchedElsewhere = [notification] {
        QProcess poster;
        poster.start(s("/bin/sh"), {s("-c"), s("printf 1 > \"$0\""), notification});
        ASSERT_TRUE(poster.waitForFinished(10000));
    };
    struct Trigger {
        const char* what;
        std::function<void()> fire;
    };
    // The clock step of the third one equals drainInterval, the pause of the delegate's own loop.
    const Trigger triggers[] = {
        {"the program became active", [] { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }},
        {"another program posted the notification", touchedElsewhere},
        {"fifteen seconds passed", [this] { clock.advance(std::chrono::seconds(15)); }},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        const SharedInbox::Item item = capture(trigger.what, ann.userId);
        leave(item);
        // Leaving an item is not itself a trigger: with events run and the clock still, it must
        // stay unread.
        drainEvents();
        ASSERT_FALSE(task(item.id)) << "nothing drained before the trigger";
        trigger.fire();
        ASSERT_TRUE(runUntil([&] { return task(item.id).has_value(); }));
        EXPECT_TRUE(inboxFiles().isEmpty());
    }

    delegate->performSignOut();
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return delegate->signInWindow() != nullptr;
    }));
    // The server's sign-out runs on its own; it must have ended before the test does.
    ASSERT_TRUE(runUntil([&] { return ann.get(QStringLiteral("/root")).status == 401; }));
    drainEvents();
    const SharedInbox::Item late = capture("After the session", ann.userId);
    leave(late);
    // A tick waits too, so both halves of the drain are seen to stay idle.
    WidgetActions::saveQueued({st::newId()}, container());
    // All three fire without a session; drainSharedInbox returns at its first check and leaves the
    // files.
    for (const Trigger& trigger : triggers) {
        trigger.fire();
    }
    drainEvents();
    EXPECT_EQ(inboxFiles(), QStringList{late.id + s(".json")});
    EXPECT_EQ(WidgetActions::queued(container()).size(), 1);
}

TEST_F(Handoff, EachDistinctFailureAlertsOnceWhileItsItemsStayForTheNextDrain)
{
    annInSession();
    // A list that holds all the to-dos it may.
    const ListRecord full = delegate->model()->engine().tasks().createList(s("Full"));
    // The limit is read from the engine and the rows go straight into the store, which fills the
    // new list exactly without that many edits.
    const std::int64_t perList = delegate->model()->engine().limits().tasksPerList;
    store().write([&](sql::Handle& h) {
        for (std::int64_t i = 0; i < perList; ++i) {
            RowCoding::insert(h, makeTask(st::newId(), full.id));
        }
    });
    // Making this to-do would exceed the list's limit, so the import refuses it and its file
    // stays.
    SharedInbox::Item intoFull = capture("Into the full list", ann.userId);
    intoFull.listID = full.id;
    leave(intoFull);
    // A to-do an earlier run made, which has since taken all the files it may.
    SharedInbox::Item filled = capture("Shelf picture", ann.userId);
    leaveSnapshot(filled, "picture");
    leave(filled);
    const QString inboxID = *inbox();
    const std::int64_t perTask = delegate->model()->engine().limits().filesPerTask;
    store().write([&](sql::Handle& h) {
        // The to-do has the item's id, so what is left for the import is to attach the snapshot,
        // which the file limit refuses.
        RowCoding::insert(h, makeTask(filled.id, inboxID));
        for (std::int64_t i = 0; i < perTask; ++i) {
            FileRecord file;
            file.id = st::newId();
            file.revision = 1;
            file.taskID = filled.id;
            file.listID = inboxID;
            file.uploaderID = ann.userId;
            file.name = s("file-%1.txt").arg(i);
            file.contentType = s("text/plain");
            file.byteSize = 1;
            file.state = FileRecord::ready;
            RowCoding::insert(h, file);
        }
    });
    // Files the core's rules pass by and leave: damaged, an id naming a
    // path, a snapshot named by a path.
    put(s("damaged.json"), "{\"id\": ");
    SharedInbox::Item pathID = capture("Path id", ann.userId);
    pathID.id = s("../outside");
    // Stored under a plain name, because the id itself points out of the folder.
    put(s("outside.json"), pathID.encoded());
    QTemporaryDir elsewhere;
    QFile secret(elsewhere.filePath(s("secret.png")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    SharedInbox::Item pathSnapshot = capture("Path snapshot", ann.userId);
    // A full path in place of a bare name: the to-do is made, but the file is neither attached nor
    // removed.
    pathSnapshot.snapshotPath = secret.fileName();
    leave(pathSnapshot);
    const SharedInbox::Item good = capture("Good item", ann.userId);
    leave(good);
    // What no drain may remove. The good item and the one with the path snapshot are absent, as
    // they import on the first drain.
    const QStringList left{s("damaged.json"), s("outside.json"), intoFull.id + s(".json"), filled.id + s(".json"),
        *filled.snapshotPath};

    const QString fullWords = Limits::sentence(Limits::listFullText(), perList);
    const QString filesWords = Limits::sentence(Limits::taskFullText(), perTask);
    // Drain after drain: the two refusals are shown one drain apart, then
    // only logged; the items stay every time.
    for (int drain = 0; drain < 3; ++drain) {
        SCOPED_TRACE(drain);
        // Two answers for two alerts; the third drain must ask nothing.
        if (drain < 2) {
            prompter.answer(s("OK"));
        }
        const std::size_t alertsBefore = prompter.asked().size();
        const std::size_t loggedBefore = log.entries().size();
        delegate->drainSharedInbox();
        // Two entries in each drain: in the first two, one failure is logged by the report and the
        // thrown one by the write path; in the third, the report logs both.
        ASSERT_TRUE(runUntil([&] { return log.entries().size() >= loggedBefore + 2; }));
        drainEvents();
        EXPECT_EQ(prompter.asked().size(), alertsBefore + (drain < 2 ? 1 : 0));
        EXPECT_EQ(log.entries().size(), loggedBefore + 2) << "each failure of the run is logged once";
        QStringList expected = left;
        expected.sort();
        EXPECT_EQ(inboxFiles(), expected);
    }
    ASSERT_EQ(prompter.asked().size(), 2u);
    // Sorted, so the test does not depend on which of the two refusals is shown first.
    QStringList shown{prompter.asked()[0].informative, prompter.asked()[1].informative};
    shown.sort();
    QStringList both{fullWords, filesWords};
    both.sort();
    EXPECT_EQ(shown, both);
    EXPECT_EQ(prompter.asked()[0].message, s("That didn't work"));

    ASSERT_TRUE(task(good.id));
    ASSERT_TRUE(task(pathSnapshot.id));
    EXPECT_TRUE(store().files(pathSnapshot.id).empty()) << "a snapshot named by a path is not followed";
    EXPECT_TRUE(QFile::exists(secret.fileName()));
    EXPECT_FALSE(task(intoFull.id));
    // Later drains import nothing new, so they announce nothing.
    EXPECT_EQ(toasts, (std::vector<QString>{s("Added 2 to-dos from the Share menu")}));
}

TEST_F(Handoff, OfflineTheItemsAreMadeHereAndReachTheServerLater)
{
    annInSession();
    harness.stop();
    SharedInbox::Item item = capture("Pack the tent", ann.userId);
    // Fifteen bytes with the closing null, ten times over: 150 bytes.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n tent ", 15).repeated(10);
    leaveSnapshot(item, picture);
    leave(item);
    delegate->drainSharedInbox();
    ASSERT_TRUE(runUntil([&] { return !toasts.empty(); }));
    EXPECT_TRUE(task(item.id));
    EXPECT_TRUE(prompter.asked().empty()) << "being offline is no failure of the import";
    EXPECT_TRUE(inboxFiles().isEmpty());

    harness.startAgain();
    // The queued edits and the snapshot's upload go out as the clock moves on; allPushed waits for
    // both.
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return allPushed();
    }));
    SyncedDevice phone = device(ann);
    phone.sync(true);
    ASSERT_TRUE(phone.find<TaskRecord>(item.id));
    const std::vector<FileRecord> files = phone.store->files(item.id);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(blockOn(phone.engine->fileData(files[0])), picture);
}

TEST_F(Handoff, TheMainWindowShowsTheImportToast)
{
    const QString list = st::newId();
    ok(ann.createList(list, s("Groceries")));
    for (const char* title : {"Milk", "Bread"}) {
        ok(ann.createTask(st::newId(), list, s(title)));
    }
    annInSession();
    QMainWindow* window = delegate->mainWindow()->window();
    window->resize(1000, 640);
    const Gallery gallery(s("handoff"));
    const struct {
        const char* mode;
        const char* title;
    } pictures[] = {{"light", "Recipe for lemon cake"}, {"dark", "Tickets for the concert"}};
    for (const auto& [mode, title] : pictures) {
        SettingRecord setting = makeSetting(s("s-appearance"), ann.userId);
        setting.key = s("appearance");
        setting.value = s(mode);
        store().write([&](sql::Handle& h) {
            // The first pass may find no row to update and then inserts one; the second has the
            // same id and updates it.
            if (!RowCoding::update(h, setting)) {
                RowCoding::insert(h, setting);
            }
        });
        // The row was written straight to the store, so the model is told of the change by hand.
        delegate->model()->noteStoreChange();
        // Moves past waits begun by the previous turn and by this change, the one-second refresh
        // among them, before the toasts are counted.
        clock.advance(std::chrono::seconds(3));
        drainEvents();
        const std::size_t before = toasts.size();
        leave(capture(title, ann.userId));
        delegate->drainSharedInbox();
        ASSERT_TRUE(runUntil([&] { return toasts.size() > before; }));
        // The toast's fade-in.
        clock.advance(std::chrono::milliseconds(400));
        drainEvents();
        const app::ToastView* toast = delegate->mainWindow()->toast();
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toast->message(), s("Added “") + s(title) + s("” from the Share menu"));
        const QString path = gallery.path(s("import-toast-") + s(mode));
        // An older picture is removed, or the size check would pass without a new one being drawn.
        QFile::remove(path);
        kit::Pictures::renderPNG(window, path);
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

} // namespace
} // namespace tf::testing
