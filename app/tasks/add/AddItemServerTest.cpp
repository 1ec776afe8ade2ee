/*
 * Drives a window model that syncs with a local server and checks that items added through it
 * arrive there with the expected list, title and other fields. A test sets the selection, calls
 * addItem, waits until the item turns up in the model's local store, then uses its id to ask the
 * server for the pushed copy. Syncing goes on in the background, so results are polled for with
 * runUntil instead of being compared straight after the add. Settings and records stay in place
 * from one table case to the next within a test, so each case sets what it depends on and adds a
 * title of its own.
 */
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann's window model against the stand-in server on 127.0.0.1; what an add
// left is read back from the server.
class AddItemServer : public ServerWindowsFixture {
protected:
    const QString errands = st::newId();
    const QString shared = st::newId();
    // Empty until SetUp asks the server for it, so it can only be used from a test body on.
    QString inbox;

    // Both lists and Bob's share are in place before syncing starts, so a test can select either
    // list as soon as it runs. The model gets the system clock, which means that waits here take
    // real time and that today and tomorrow are real dates.
    void SetUp() override
    {
        ok(ann.createList(errands, QStringLiteral("Errands")));
        ok(ann.createList(shared, QStringLiteral("House")));
        shareList(ann, shared, bob, bobMail);
        inbox = ann.inboxId();
        anns = model(ann, &Clock::system());
        startSyncing(*anns);
    }

    void setSetting(const QString& key, const QString& value)
    {
        anns->engine().settings().setSetting(key, value);
    }

    // The local to-do of that title, once it is there.
    std::optional<TaskRecord> added(const QString& listID, const QString& title) const
    {
        // The first match wins and the title must be equal to the letter. Two adds with the same
        // title in one list could not be told apart, which is why the tables keep their titles
        // distinct.
        for (const TaskRecord& task : anns->store().tasks(listID)) {
            if (task.title == title) {
                return task;
            }
        }
        return std::nullopt;
    }

    // Gives a null value while the server does not return the id, so a caller can poll with
    // isNull() until the push has arrived. Each call is a new request, so two calls may see
    // different states of the same item.
    JSONValue onServer(const QString& id)
    {
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), {id}).body, "objects");
        return objects.empty() ? JSONValue() : objects.front();
    }
};

// A missing key and a value that is not a string both read as empty. An expected empty string in
// the tables therefore means "not set", whichever way the server expresses that.
QString textOf(const JSONValue& object, const char* key)
{
    const JSONValue value = st::at(object, key);
    return value.stringValue() ? *value.stringValue() : QString();
}

// Runs one add per row and compares the server's copy with the second half of the row. The rows
// cover what the selection brings along (the Today list gives a due date, Starred a star, Assigned
// the user herself), what is chosen beside the text, and what is read out of the text.
TEST_F(AddItemServer, EachSelectionAndInputReachesTheServerWithItsListAndFields)
{
    // Worked out once from the model's own clock, so that the expected dates and the dates the
    // model fills in come from the same source.
    const QString today = Store::localDate(anns->clock().now(), 0);
    const QString tomorrow = Store::dayAfter(today);
    // Stands for a date picked by hand. It goes in through tapped(chosen), and the row expects
    // 2031-05-06 on the server although the text "Pay rent" holds no date.
    QuickAdd chosen;
    chosen.title = QStringLiteral("Pay rent");
    chosen.dueDate = QStringLiteral("2031-05-06");

    // The first seven fields are the input and the rest the expected result. The order matters,
    // because the rows below are filled by position and several neighbours share a type: swapping
    // title and due would still compile.
    struct Case {
        const char* what;
        std::optional<app::Selection> selection;
        QString text;
        QuickAdd::Dates dates;
        bool starred;
        bool assignBob;
        QString smartDates;
        // Expected, on the server.
        QString list;
        QString title;
        QString due;
        bool isStarred;
        QString assignee;
        QString kind;
        QString repeat;
    };
    const QString me = ann.userId;
    const QString bobID = bob.userId;
    // The text and the expected title differ where something is taken out of the text. "Bake bread
    // tomorrow" with read() and smart dates on becomes "Bake bread" due tomorrow, while "Wash car
    // tomorrow" with smart dates off keeps its full title and gets no date. In the same way "!
    // Renew pass" loses its mark and gains a star, and "page: Trip; pack bags" becomes a page
    // titled "Trip".
    const std::vector<Case> cases{
        {"today", app::Selection::smart(SmartList::Today), QStringLiteral("Water plants"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Water plants"), today, false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"tomorrow", app::Selection::smart(SmartList::Tomorrow), QStringLiteral("Post letter"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Post letter"), tomorrow, false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"starred", app::Selection::smart(SmartList::Starred), QStringLiteral("Call mum"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Call mum"), QStringLiteral(""), true, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"assigned: me", app::Selection::smart(SmartList::Assigned), QStringLiteral("Fix tap"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Fix tap"), QStringLiteral(""), false, me, QStringLiteral("todo"), QStringLiteral("")},
        {"all: plain", app::Selection::smart(SmartList::All), QStringLiteral("Read book"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Read book"), QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"search: plain", app::Selection::search(QStringLiteral("zzz")), QStringLiteral("Buy soap"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Buy soap"), QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"a list", app::Selection::list(errands), QStringLiteral("Buy milk"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), errands, QStringLiteral("Buy milk"), QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"a chosen date", app::Selection::list(errands), QStringLiteral("Pay rent"), QuickAdd::Dates::tapped(chosen), false, false, QStringLiteral("true"), errands, QStringLiteral("Pay rent"), QStringLiteral("2031-05-06"), false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"a typed date read", app::Selection::smart(SmartList::All), QStringLiteral("Bake bread tomorrow"), QuickAdd::Dates::read(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Bake bread"), tomorrow, false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"a typed date kept with smart dates off", app::Selection::smart(SmartList::All), QStringLiteral("Wash car tomorrow"), QuickAdd::Dates::read(), false, false, QStringLiteral("false"), inbox, QStringLiteral("Wash car tomorrow"), QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"star marks", app::Selection::list(errands), QStringLiteral("! Renew pass"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), errands, QStringLiteral("Renew pass"), QStringLiteral(""), true, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"a chosen star", app::Selection::smart(SmartList::All), QStringLiteral("Book flight"), QuickAdd::Dates::tapped(), true, false, QStringLiteral("true"), inbox, QStringLiteral("Book flight"), QStringLiteral(""), true, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("")},
        {"a repeat", app::Selection::smart(SmartList::All), QStringLiteral("Stretch every day"), QuickAdd::Dates::read(), false, false, QStringLiteral("true"), inbox, QStringLiteral("Stretch"), QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("todo"), QStringLiteral("day")},
        {"a chosen assignee", app::Selection::list(shared), QStringLiteral("Mow lawn"), QuickAdd::Dates::tapped(), false, true, QStringLiteral("true"), shared, QStringLiteral("Mow lawn"), QStringLiteral(""), false, bobID, QStringLiteral("todo"), QStringLiteral("")},
        {"a link", app::Selection::list(errands), QStringLiteral("http://127.0.0.1:9/recipes Recipes"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), errands, QStringLiteral("Recipes"), QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("link"), QStringLiteral("")},
        {"a page", app::Selection::list(errands), QStringLiteral("page: Trip; pack bags"), QuickAdd::Dates::tapped(), false, false, QStringLiteral("true"), errands, QStringLiteral("Trip"), QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("page"), QStringLiteral("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for every row, since the value outlasts the row that wrote it. Without this, the row
        // that turns smart dates off would also turn them off for the rows after it.
        setSetting(QStringLiteral("smart_dates"), c.smartDates);
        anns->setSelection(c.selection);
        anns->addItem(c.text, c.dates, c.starred, c.assignBob ? std::optional(bobID) : std::nullopt);
        // Filled inside the wait, so the record that ended the wait is the one whose id is looked
        // up on the server.
        std::optional<TaskRecord> local;
        ASSERT_TRUE(runUntil([&] { return (local = added(c.list, c.title)).has_value(); }));
        JSONValue remote;
        // The copy that ended this wait is kept, and the checks below read that one answer. They
        // are compared once, without polling, so these fields have to be right in the first
        // version the server shows.
        ASSERT_TRUE(runUntil([&] { return !(remote = onServer(local->id)).isNull(); })) << "pushed";
        EXPECT_EQ(textOf(remote, "list_id"), c.list);
        EXPECT_EQ(textOf(remote, "title"), c.title);
        EXPECT_EQ(textOf(remote, "due_date"), c.due);
        EXPECT_EQ(st::at(remote, "starred").boolValue().value_or(false), c.isStarred);
        EXPECT_EQ(textOf(remote, "kind"), c.kind);
        EXPECT_EQ(textOf(remote, "recurrence_type"), c.repeat);
        // Polled with new requests, unlike the fields above, so an assignee that reaches the
        // server after the item itself still counts. For rows without an assignee the wait ends at
        // once if the field is empty.
        ASSERT_TRUE(runUntil([&] { return textOf(onServer(local->id), "assignee_id") == c.assignee; }))
            << textOf(onServer(local->id), "assignee_id").toStdString();
    }
}

// Adds to the shared list, where Bob is a member, and lets the text carry the assignee or the
// time. In the second row the text names Bob but the chosen assignee is Ann, and her id has to win
// while "@Bob" still leaves the title.
TEST_F(AddItemServer, MentionsAndRemindersReachTheServer)
{
    const QString tomorrow = Store::dayAfter(Store::localDate(anns->clock().now(), 0));
    const QString me = ann.userId;
    const QString bobID = bob.userId;
    struct Case {
        const char* what;
        QString text;
        std::optional<QString> chosen;
        // Expected, on the server.
        QString title;
        QString assignee;
        QString due;
        QString remindAt;
    };
    // The reminder row expects three things from one text: the title "Call plumber", tomorrow as
    // the due date, and nine o'clock on that date as the reminder. If tomorrow were 2031-05-07,
    // remindAt would be "2031-05-07T09:00:00Z".
    const std::vector<Case> cases{
        {"a mention assigns the member", QStringLiteral("Mow lawn @Bob"), std::nullopt, QStringLiteral("Mow lawn"), bobID,
            QString(), QString()},
        {"a chosen assignee beats the mention", QStringLiteral("Rake leaves @Bob"), me, QStringLiteral("Rake leaves"), me,
            QString(), QString()},
        {"a reminder", QStringLiteral("Call plumber tomorrow 9am"), std::nullopt, QStringLiteral("Call plumber"), QString(),
            tomorrow, tomorrow + QStringLiteral("T09:00:00Z")},
    };
    anns->setSelection(app::Selection::list(shared));
    // The name a mention is read by, as Bob's device would have given it.
    anns->store().write([&](sql::Handle& h) {
        // Syncing may or may not have stored Bob's record by now. A known record is updated with
        // its other fields kept, and a missing one is inserted, so the name is there in both cases
        // before the first mention is typed.
        std::optional<UserRecord> known = Store::fetch<UserRecord>(bobID, h);
        UserRecord user = known ? *known : makeUser(bobID);
        user.name = QStringLiteral("Bob");
        if (known) {
            RowCoding::update(h, user);
        } else {
            RowCoding::insert(h, user);
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        anns->addItem(c.text, QuickAdd::Dates::read(), false, c.chosen);
        std::optional<TaskRecord> local;
        ASSERT_TRUE(runUntil([&] { return (local = added(shared, c.title)).has_value(); }));
        ASSERT_TRUE(runUntil([&] {
            const JSONValue remote = onServer(local->id);
            // The null check has to be there: an item not yet on the server reads as having an
            // empty assignee, which is just what the reminder row expects, so the wait would end
            // before the push.
            return !remote.isNull() && textOf(remote, "assignee_id") == c.assignee;
        })) << textOf(onServer(local->id), "assignee_id").toStdString();
        const JSONValue remote = onServer(local->id);
        EXPECT_EQ(textOf(remote, "title"), c.title);
        EXPECT_EQ(textOf(remote, "due_date"), c.due);
        // The reminder is compared in the local store. That it was sent is judged below by its
        // pending entry, which has to disappear.
        const std::optional<ReminderRecord> reminder = anns->store().reminder(local->id);
        EXPECT_EQ(reminder ? reminder->remindAt : QString(), c.remindAt);
        if (reminder) {
            ASSERT_TRUE(runUntil([&] { return !anns->store().pending(EntityType::reminder, reminder->id).has_value(); }))
                << "the server took the reminder";
        }
    }
}

TEST_F(AddItemServer, TheTopSettingPutsAToDoFromASmartListFirstInTheInbox)
{
    anns->setSelection(app::Selection::smart(SmartList::All));
    anns->addItem(QStringLiteral("First"), QuickAdd::Dates::tapped(), false, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return added(inbox, QStringLiteral("First")).has_value(); }));
    // Changed only after "First" is in the store, so that just the second add falls under it.
    setSetting(QStringLiteral("new_todo_position"), QStringLiteral("top"));
    anns->addItem(QStringLiteral("Second"), QuickAdd::Dates::tapped(), false, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return added(inbox, QStringLiteral("Second")).has_value(); }));
    const QString first = added(inbox, QStringLiteral("First"))->id;
    const QString second = added(inbox, QStringLiteral("Second"))->id;
    ASSERT_TRUE(runUntil([&] {
        const QString a = textOf(onServer(first), "position");
        const QString b = textOf(onServer(second), "position");
        // Positions are compared as strings, the smaller one being higher in the list. Both must
        // be present first, because an empty string sorts before any other: a second item without
        // a position would otherwise pass as being on top.
        return !a.isEmpty() && !b.isEmpty() && b < a;
    })) << "the second is above the first on the server";
}

// Covers a null string, spaces only, and a mix of spaces, tab and line breaks. The star is set on
// purpose, since a chosen star must not be enough to make an item out of blank text.
TEST_F(AddItemServer, BlankTextAddsNothing)
{
    anns->setSelection(app::Selection::smart(SmartList::All));
    const std::size_t before = anns->store().tasks(inbox).size();
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t\n ")}) {
        anns->addItem(blank, QuickAdd::Dates::read(), true, std::nullopt);
    }
    // There is no arrival to wait for here, so the queued events are run instead, which gives a
    // wrongly added item the chance to show up in the count.
    drainEvents();
    EXPECT_EQ(anns->store().tasks(inbox).size(), before);
}

} // namespace
} // namespace tf::testing
