/*
 * Drives the record routes over HTTP through a Harness and one or more SyncTestClients, then
 * judges each reply by its status, its error word and its JSON. Each test builds its own Harness,
 * and the rows made in it carry over from step to step, so the order of requests inside a test
 * matters. A change usually takes the object from an earlier reply, swaps some keys with `with`
 * and sends the whole object back, including the revision it was read at. Refusals are often
 * followed by a request that must succeed, which shows that the refused one stored nothing.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tf::server {
namespace {

using namespace testing;

// Ann owns a list; Cal is an accepted member with `role`.
struct SharedList {
    // Members are set up in declaration order before this body runs, so listId and taskId already
    // hold their fresh ids when the requests below use them.
    SharedList(Harness& h, const char* role) : ann(h, QStringLiteral("ann@example.org")), cal(h, QStringLiteral("cal@example.org"))
    {
        // The list has to exist before the to-do that names it, and both before the invitation.
        object(ann.createList(listId, QStringLiteral("Shared")));
        object(ann.createTask(taskId, listId, QStringLiteral("Task")));
        // Ann invites by address and Cal accepts with his own client, because accepting is a
        // change to his own membership.
        membership = object(ann.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", newId()}, {"list_id", listId}, {"email", "cal@example.org"}, {"role", role}})));
        // The accepted form replaces the invited one, so `membership` holds the newest revision.
        // Tests send this object back with one key changed, and an older copy would count as
        // stale.
        membership = object(cal.put(QStringLiteral("/list_memberships/") + textAt(membership, "id"),
            with(membership, {{"status", "accepted"}})));
    }
    // Reads the to-do afresh as client `c`, so the result carries the current revision. The client
    // must be able to see the to-do, since front() needs a non-empty list.
    JSONValue task(SyncTestClient& c) { return items(c.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").front(); }

    SyncTestClient ann;
    SyncTestClient cal;
    QString listId = newId();
    QString taskId = newId();
    JSONValue membership;
};

TEST(RecordRoutes, ValuesAreCheckedWithTheFieldNamed)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString inbox = ann.inboxId();
    struct Case {
        const char* field;
        JSONValue value;
    };
    // Each case spoils one key of an otherwise valid to-do, so a 422 can come from that key alone.
    // "2024-02-30" has the right shape but is no calendar day, and null for "list_id" shows that a
    // key may be present and still be refused.
    const Case cases[] = {
        {"due_date", "2024-02-30"},
        {"due_date", "tomorrow"},
        {"position", ""},
        {"position", 7},
        {"recurrence_type", "fortnight"},
        {"recurrence_interval", 0},
        {"url", "javascript:alert(1)"},
        {"url", "https://a b"},
        {"kind", "folder"},
        {"title", QString(256, QLatin1Char('x'))},
        {"starred", "yes"},
        {"list_id", JSONValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new id for each case keeps a request from being answered as a repeat of an earlier
        // create.
        const HttpResult r = ann.post(QStringLiteral("/tasks"),
            with(SyncTestClient::taskBody(newId(), inbox, QStringLiteral("T")), {{QString::fromLatin1(c.field), c.value}}));
        EXPECT_EQ(r.status, 422);
        // The refusal is found under the name of the spoiled field, as a list of texts, so a
        // client can show it beside the right input.
        EXPECT_TRUE(at(at(r.body, "fields"), c.field).isArray()) << r.raw.toStdString();
        EXPECT_FALSE(textAt(r.body, "message").endsWith(QLatin1Char('.')));
    }
    // "note" is stored as "page"; completing a page is refused.
    const JSONValue page = object(ann.post(QStringLiteral("/tasks"),
        with(SyncTestClient::taskBody(newId(), inbox, QStringLiteral("P")), {{"kind", "note"}})));
    EXPECT_EQ(textAt(page, "kind"), QStringLiteral("page"));
    // The page goes back just as the create returned it, apart from "completed", so the refusal
    // can't be blamed on another key or on a stale revision.
    EXPECT_EQ(ann.put(QStringLiteral("/tasks/") + textAt(page, "id"), with(page, {{"completed", true}})).status, 422);
    // Settings: no message, so the client words the refusal itself.
    const HttpResult setting = ann.post(QStringLiteral("/settings"),
        JSONValue::object({{"id", newId()}, {"revision", 0}, {"key", "Bad Key"}, {"value", "x"}}));
    EXPECT_EQ(setting.status, 422);
    // The whole body is compared, so an added "message" would fail here. The complaint is filed
    // under "value" even though the key is what was malformed.
    EXPECT_EQ(setting.body, JSONValue::object({{"error", "invalid"}, {"fields", JSONValue::object({{"value", JSONValue::array({"is not allowed"})}})}}));
    EXPECT_EQ(textAt(ann.post(QStringLiteral("/tasks"), SyncTestClient::taskBody(QStringLiteral("NOT-A-UUID"), inbox, QStringLiteral("T"))).body, "error"),
        QStringLiteral("invalid"));
}

TEST(RecordRoutes, SubtaskAndLinkTitlesHaveNoLengthCapButOtherTitlesKeepIt)
{
    Harness h;
    SharedList shared(h, "editor");
    // At 300 characters this is longer than the 256 that the to-do title case above already
    // refuses.
    const QString longTitle = QString(300, QLatin1Char('x'));
    const QString subId = newId();
    const QString linkId = newId();
    const JSONValue subtask = object(shared.ann.post(QStringLiteral("/subtasks"),
        JSONValue::object({{"id", subId}, {"revision", 0}, {"task_id", shared.taskId}, {"title", longTitle},
            {"completed", false}, {"position", "a0"}})));
    EXPECT_EQ(textAt(subtask, "title"), longTitle);
    const JSONValue link = object(shared.ann.post(QStringLiteral("/links"),
        JSONValue::object({{"id", linkId}, {"revision", 0}, {"task_id", shared.taskId},
            {"url", "https://example.org"}, {"title", longTitle}, {"position", "a0"}})));
    EXPECT_EQ(textAt(link, "title"), longTitle);
    // Renamed past the cap, too.
    EXPECT_EQ(textAt(object(shared.ann.put(QStringLiteral("/subtasks/") + subId,
                  with(subtask, {{"title", longTitle + longTitle}}))), "title"),
        longTitle + longTitle);

    // The second member reads them as written.
    EXPECT_EQ(textAt(items(shared.cal.getIds(QStringLiteral("/subtasks"), {subId}).body, "objects").front(), "title"),
        longTitle + longTitle);
    EXPECT_EQ(textAt(items(shared.cal.getIds(QStringLiteral("/links"), {linkId}).body, "objects").front(), "title"),
        longTitle);

    // Lists and to-dos keep the cap.
    EXPECT_EQ(shared.ann.createList(newId(), longTitle).status, 422);
    // The same text that a subtask and a link just accepted is refused here, so the cap depends on
    // the record type and not on the field name "title".
    EXPECT_EQ(shared.ann.createTask(newId(), shared.listId, longTitle).status, 422);
}

TEST(RecordRoutes, RightsAreCheckedPerChangedKey)
{
    Harness h;
    SharedList s(h, "commenter");
    const JSONValue task = s.task(s.cal);
    // A commenter comments, but changes no to-do key; sending the keys unchanged is fine.
    EXPECT_EQ(s.cal.put(QStringLiteral("/tasks/") + s.taskId, task).status, 200);
    // Sending `task` unchanged was accepted just before, so the 403 comes from the one key that
    // differs. A check per request instead of per changed key would have refused both.
    EXPECT_EQ(s.cal.put(QStringLiteral("/tasks/") + s.taskId, with(task, {{"starred", true}})).status, 403);
    // The body claims another author and a list that doesn't exist. Neither may be refused or
    // stored: the reply has to name the sender as author and take the list from the to-do.
    const JSONValue comment = object(s.cal.post(QStringLiteral("/comments"),
        JSONValue::object({{"id", newId()}, {"revision", 0}, {"task_id", s.taskId}, {"list_id", "ignored"}, {"text", "Hi"},
            {"author_id", s.ann.userId}})));
    EXPECT_EQ(textAt(comment, "author_id"), s.cal.userId); // server-owned
    EXPECT_EQ(textAt(comment, "list_id"), s.listId);
    // Only the author edits a comment; the owner (a manager) may delete it.
    EXPECT_EQ(s.ann.put(QStringLiteral("/comments/") + textAt(comment, "id"), with(comment, {{"text", "Bye"}})).status, 403);
    // The edit uses the comment as first returned, which is still current because Ann's refused
    // edit stored nothing.
    const JSONValue edited = object(s.cal.put(QStringLiteral("/comments/") + textAt(comment, "id"), with(comment, {{"text", "Bye"}})));
    EXPECT_FALSE(at(edited, "edited_at").isNull());
    // Members change only their own keys of their membership; roles need a manager.
    EXPECT_EQ(s.cal.put(QStringLiteral("/list_memberships/") + textAt(s.membership, "id"),
                  with(s.membership, {{"role", "admin"}})).status, 403);
    // Being a manager isn't enough here: the sidebar position belongs to the member, so Ann is
    // refused although she may change the role of the same row.
    EXPECT_EQ(s.ann.put(QStringLiteral("/list_memberships/") + textAt(s.membership, "id"),
                  with(s.membership, {{"sidebar_position", "a9"}})).status, 403);
    // After two refused changes `s.membership` still has the stored revision, so it can be sent
    // again.
    const JSONValue promoted = object(s.ann.put(QStringLiteral("/list_memberships/") + textAt(s.membership, "id"),
        with(s.membership, {{"role", "editor"}})));
    EXPECT_EQ(textAt(promoted, "role"), QStringLiteral("editor"));
    // Cal's right is judged by his role at the time of the request. The same change to "starred"
    // got a 403 while he was a commenter and passes once he is an editor.
    EXPECT_EQ(s.cal.put(QStringLiteral("/tasks/") + s.taskId, with(s.task(s.cal), {{"starred", true}})).status, 200);
    // The delete has to name the revision of `edited`, since the edit moved the comment past the
    // one in `comment`.
    EXPECT_EQ(s.ann.del(QStringLiteral("/comments/") + textAt(edited, "id"), revisionOf(edited)).status, 200);
    // The owner cannot leave; the editor can.
    for (const JSONValue& m : items(s.ann.get(QStringLiteral("/list_memberships")).body, "objects")) {
        // Ann's memberships can include lists other than the shared one, so the row is picked by
        // its list.
        if (textAt(m, "list_id") == s.listId) {
            EXPECT_EQ(textAt(s.ann.del(QStringLiteral("/list_memberships/") + textAt(m, "id"), revisionOf(m)).body, "error"),
                QStringLiteral("owner_cannot_leave"));
        }
    }
    // The promotion gave the membership a new revision, so Cal reads it again before he deletes it
    // to leave.
    const JSONValue mine = items(s.cal.getIds(QStringLiteral("/list_memberships"), {textAt(s.membership, "id")}).body, "objects").front();
    EXPECT_EQ(s.cal.del(QStringLiteral("/list_memberships/") + textAt(mine, "id"), revisionOf(mine)).status, 200);
    // Once he has left, asking for the to-do by id is no error: the reply is a plain empty list,
    // just as for an id he never had access to.
    EXPECT_EQ(s.cal.getIds(QStringLiteral("/tasks"), {s.taskId}).body, JSONValue::object({{"objects", JSONValue::Array{}}}));
}

TEST(RecordRoutes, InvitationsAreRefusedWhereTheyCannotWork)
{
    Harness h;
    SharedList s(h, "editor");
    struct Case {
        QString listId;
        const char* email;
        const char* role;
        int status;
        const char* error;
    };
    // The last case breaks two rules at once: "chief" is no role, and Ann is already on the list.
    // It expects 422 and not 409, so values are checked before membership.
    const Case cases[] = {
        {s.ann.inboxId(), "cal@example.org", "viewer", 403, "inbox"},
        {s.listId, "nobody@example.org", "viewer", 404, "no_such_user"},
        {s.listId, "cal@example.org", "viewer", 409, "already_member"},
        {s.listId, "ann@example.org", "chief", 422, "invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        const HttpResult r = s.ann.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", newId()}, {"list_id", c.listId}, {"email", c.email}, {"role", c.role}}));
        // Status and error word are checked together, because a client tells these refusals apart
        // by the word.
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(textAt(r.body, "error"), QString::fromLatin1(c.error));
    }
    // An editor without the invite flag may not invite.
    SyncTestClient dee(h, QStringLiteral("dee@example.org"));
    // Dee has signed in by now, so her address belongs to a user and the refusal can't be
    // "no_such_user". What is left is Cal's missing right to invite.
    const HttpResult r = s.cal.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", s.listId}, {"email", "dee@example.org"}, {"role", "viewer"}}));
    EXPECT_EQ(textAt(r.body, "error"), QStringLiteral("role_not_allowed"));
}

TEST(RecordRoutes, ACompletedRepeatingTodoOpensAgainWithItsNextDueDate)
{
    // Half an hour before midnight UTC, places to the east already have the next day, which the
    // Auckland case needs. The clock is handed over by address, so it is declared before the
    // harness and outlives it.
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(23, 30), Qt::UTC));
    Harness h({}, &clock);
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString inbox = ann.inboxId();
    struct Case {
        const char* due;
        const char* unit;
        int interval;
        const char* timeZone;
        const char* next;
    };
    // The next date is the first step after today, 2024-05-10, counted from the old due date. Two
    // weeks at a time from 2020-01-01 reaches 2024-05-01, then 2024-05-15. Monthly from January 31
    // passes February 29 and April 30 yet gives May 31, so a short month doesn't wear the day
    // down. Daily from May 9 skips the 10th, as today itself doesn't count.
    const Case cases[] = {
        {"2024-05-09", "day", 1, nullptr, "2024-05-11"},
        {"2020-01-01", "week", 2, nullptr, "2024-05-15"},
        {"2024-01-31", "month", 1, nullptr, "2024-05-31"},
        {"2024-03-31", "month", 1, nullptr, "2024-05-31"},
        {"2023-02-28", "year", 1, nullptr, "2025-02-28"},
        {"2024-05-20", "day", 3, nullptr, "2024-05-23"}, // due later: still one step on
        {nullptr, "day", 1, nullptr, "2024-05-11"},
        {"2024-05-10", "day", 1, "Pacific/Auckland", "2024-05-12"}, // already the 11th there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.due ? c.due : "none"), QString::fromLatin1(c.unit)).toStdString());
        // The zone is a setting of the account and stays in force for whatever follows, so the
        // case that sets it comes last in the table.
        if (c.timeZone)
            object(ann.post(QStringLiteral("/settings"),
                JSONValue::object({{"id", newId()}, {"revision", 0}, {"key", "time_zone"}, {"value", c.timeZone}})));
        const JSONValue task = object(ann.post(QStringLiteral("/tasks"),
            with(SyncTestClient::taskBody(newId(), inbox, QStringLiteral("Water")),
                {{"due_date", c.due ? JSONValue(c.due) : JSONValue()}, {"recurrence_type", c.unit},
                    {"recurrence_interval", c.interval}})));
        // One request both completes the to-do and moves it on. The client sends "completed" as
        // true and must take the reply's false as the stored state.
        const JSONValue done = object(ann.put(QStringLiteral("/tasks/") + textAt(task, "id"), with(task, {{"completed", true}, {"revision", 1}})));
        EXPECT_EQ(at(done, "completed"), JSONValue(false));
        EXPECT_TRUE(at(done, "completed_at").isNull());
        EXPECT_EQ(textAt(done, "due_date"), QString::fromLatin1(c.next));
        // Completing and reopening count as one write: the revision goes from 1 to 2, not to 3.
        EXPECT_EQ(revisionOf(done), 2);
    }
    // Without a repeat, completion is stamped and cleared.
    const JSONValue plain = object(ann.createTask(newId(), inbox, QStringLiteral("Once")));
    const JSONValue done = object(ann.put(QStringLiteral("/tasks/") + textAt(plain, "id"), with(plain, {{"completed", true}, {"revision", 1}})));
    EXPECT_EQ(textAt(done, "completed_by_id"), ann.userId);
    // The account still has the Auckland zone from the last case, where it is already May 11, yet
    // the stamp is in UTC. The zone shifts due dates, not stored times.
    EXPECT_EQ(textAt(done, "completed_at"), QStringLiteral("2024-05-10T23:30:00.000Z"));
    // Built from `done` and not from `plain`, because completing the to-do raised its revision.
    const JSONValue reopened = object(ann.put(QStringLiteral("/tasks/") + textAt(plain, "id"), with(done, {{"completed", false}})));
    EXPECT_TRUE(at(reopened, "completed_by_id").isNull());
}

TEST(RecordRoutes, SettingsBatchIsAllOrNothingAndLaterCreatesWin)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    // Both ids are kept so that later batches can name the same rows again, once as a repeated
    // create and once as an update.
    const QString theme = newId(), font = newId();
    // An item without "revision" is handled as a create. The updates below add the key, which is
    // what sends them down the other path.
    auto item = [](const QString& id, const char* k, const char* v) {
        return JSONValue::object({{"id", id}, {"key", k}, {"value", v}});
    };
    const HttpResult first = ann.put(QStringLiteral("/settings"),
        JSONValue::object({{"settings", JSONValue::array({item(theme, "theme", "dark"), item(font, "font", "serif")})}}));
    ASSERT_EQ(first.status, 200) << first.raw.toStdString();
    EXPECT_EQ(items(first.body, "changes").size(), 2u);
    // A repeated create counts as done; a stale update fails the whole batch.
    const HttpResult stale = ann.put(QStringLiteral("/settings"),
        JSONValue::object({{"settings", JSONValue::array({item(theme, "theme", "dark"),
                              with(item(font, "font", "mono"), {{"revision", 0}})})}}));
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(textAt(at(stale.body, "current"), "value"), QStringLiteral("serif"));
    // Revision 1 is still right for the font row, since the failed batch wrote nothing. The new id
    // for "theme" removes the user's older row of that key before it is stored.
    const HttpResult updated = ann.put(QStringLiteral("/settings"),
        JSONValue::object({{"settings", JSONValue::array({with(item(font, "font", "mono"), {{"revision", 1}}),
                              item(newId(), "theme", "light")})}}));
    ASSERT_EQ(updated.status, 200) << updated.raw.toStdString();
    const JSONValue::Array changes = items(updated.body, "changes");
    // Counts the changes that are both marked gone and have the old theme id, so reporting some
    // other row as gone, or the old one twice, would fail.
    int gone = 0;
    for (const JSONValue& c : changes)
        gone += at(c, "gone") == JSONValue(true) && textAt(c, "id") == theme;
    EXPECT_EQ(gone, 1); // the older "theme" row is replaced
    const JSONValue::Array all = items(ann.get(QStringLiteral("/settings")).body, "objects");
    // One row per key is left: the font and the new theme. The replaced row shows up in the batch
    // reply but no longer in the listing.
    ASSERT_EQ(all.size(), 2u);
}

// Two devices of one account make the same key under two ids; the first
// one's late batch must still settle (a 409 without "current" would stall
// its queue), and its newest value must survive.
TEST(RecordRoutes, SettingKeysAreLowerCaseWordsJoinedByDots)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    struct Case {
        QString key;
        int status;
    };
    // The limit of 64 covers the whole key with its dots: "smart_list." has 11 characters, so 53
    // more make 64 and pass, while 54 make 65 and are refused. An empty word before, after or
    // between dots is refused too.
    const std::vector<Case> cases = {
        {QStringLiteral("theme"), 200},
        {QStringLiteral("new_todo_position"), 200},
        {QStringLiteral("smart_list.today"), 200},
        {QStringLiteral("smart_list.completed"), 200},
        {QString(64, QLatin1Char('k')), 200},
        {QString(65, QLatin1Char('k')), 422},
        {QStringLiteral("smart_list.") + QString(53, QLatin1Char('k')), 200},
        {QStringLiteral("smart_list.") + QString(54, QLatin1Char('k')), 422},
        {QString(), 422},
        {QStringLiteral("Smart_list.today"), 422},
        {QStringLiteral(".today"), 422},
        {QStringLiteral("smart_list."), 422},
        {QStringLiteral("smart_list..today"), 422},
        {QStringLiteral("smart list.today"), 422},
        {QStringLiteral("smart_list/today"), 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Every key goes through the single create and the batch, so the two ways of writing a
        // setting can't drift apart in what they accept.
        const HttpResult single = ann.post(QStringLiteral("/settings"),
            JSONValue::object({{"id", newId()}, {"revision", 0}, {"key", c.key}, {"value", "show"}}));
        EXPECT_EQ(single.status, c.status) << single.raw.toStdString();
        // The new id makes this a second create of the same key. Where the first one was stored,
        // the batch replaces that row and doesn't clash with it.
        const JSONValue item = JSONValue::object({{"id", newId()}, {"key", c.key}, {"value", "hide"}});
        const HttpResult batch =
            ann.put(QStringLiteral("/settings"), JSONValue::object({{"settings", JSONValue::array({item})}}));
        EXPECT_EQ(batch.status, c.status) << batch.raw.toStdString();
    }
}

TEST(RecordRoutes, SettingsBatchSettlesARowAnotherDeviceReplaced)
{
    Harness h;
    // Both clients sign in with the same address, so they act as two devices of one account and
    // share its settings.
    SyncTestClient a(h, QStringLiteral("ann@example.org"));
    SyncTestClient b(h, QStringLiteral("ann@example.org"));
    const QString first = newId(), second = newId();
    // With no revision the key is left out and the item is a create; with a number it is an
    // update.
    auto batch = [](const QString& id, const char* value, std::optional<int> revision) {
        JSONValue item = JSONValue::object({{"id", id}, {"key", "theme"}, {"value", value}});
        if (revision)
            item = with(item, {{"revision", *revision}});
        return JSONValue::object({{"settings", JSONValue::array({item})}});
    };
    ASSERT_EQ(a.put(QStringLiteral("/settings"), batch(first, "dark", std::nullopt)).status, 200);
    // This create has the same key under another id, so it removes the first row. From here
    // `second` is stored and `first` is known to the server only as a deleted id.
    ASSERT_EQ(b.put(QStringLiteral("/settings"), batch(second, "light", std::nullopt)).status, 200);

    struct Case {
        const char* name;
        JSONValue body;
        const char* kept;      // the id listed afterwards
        const char* value;     // its value
        const char* goneId;    // the row the reply gives as gone
    };
    // The cases hold bare pointers into these byte arrays, so the arrays must live as long as the
    // table.
    const QByteArray firstId = first.toUtf8(), secondId = second.toUtf8();
    // The re-sent create finds its id known but its row gone, so it writes nothing and answers
    // with the gone form, leaving "light" in place. The update finds no row either, but removes
    // `second` and brings `first` back as "sepia". The second case relies on the first having
    // changed nothing.
    const Case cases[] = {
        {"re-sent create", batch(first, "dark", std::nullopt), secondId.constData(), "light", firstId.constData()},
        {"update of the replaced row", batch(first, "sepia", 1), firstId.constData(), "sepia", secondId.constData()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = a.put(QStringLiteral("/settings"), c.body);
        ASSERT_EQ(r.status, 200) << r.raw.toStdString();
        bool toldGone = false;
        for (const JSONValue& change : items(r.body, "changes")) {
            // The gone row may be anywhere in the changes, as the update also reports the row it
            // brought back.
            toldGone = toldGone || (textAt(change, "id") == QString::fromLatin1(c.goneId) && at(change, "gone") == JSONValue(true));
            // Gone forms need a real revision as well, because the server puts the id's last known
            // one into the form it answers with.
            EXPECT_GT(revisionOf(change), 0);
        }
        EXPECT_TRUE(toldGone) << r.raw.toStdString();
        const JSONValue::Array all = items(a.get(QStringLiteral("/settings")).body, "objects");
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(textAt(all.front(), "id"), QString::fromLatin1(c.kept));
        EXPECT_EQ(textAt(all.front(), "value"), QString::fromLatin1(c.value));
    }
}

// Deleting or restoring rows carries other users' own rows along (their
// reminders, read markers and list preferences): they go to their owners
// only, never into the actor's reply.
TEST(RecordRoutes, RepliesNeverCarryAnotherUsersOwnRows)
{
    Harness h;
    SharedList s(h, "editor");
    // All three rows belong to Cal but hang on Ann's to-do or list, so her deletes reach them.
    const QString reminder = newId(), marker = newId(), preference = newId();
    object(s.cal.post(QStringLiteral("/reminders"), JSONValue::object({{"id", reminder}, {"revision", 0},
        {"task_id", s.taskId}, {"remind_at", "2024-06-01T09:00:00.000Z"}})));
    object(s.cal.post(QStringLiteral("/read_markers"), JSONValue::object({{"id", marker}, {"revision", 0},
        {"task_id", s.taskId}, {"read_through_id", newId()}})));
    object(s.cal.post(QStringLiteral("/list_preferences"), JSONValue::object({{"id", preference}, {"revision", 0},
        {"list_id", s.listId}, {"sort", "manual"}, {"manual_order", JSONValue::Array{}}})));
    // The socket is opened before the first act, so that what each act sends to Cal can be read in
    // the loop.
    s.cal.socket();
    // Evaluated when the list is deleted and not when the table is built, so it sees the revision
    // of that moment.
    auto listRevision = [&] { return revisionOf(items(s.ann.getIds(QStringLiteral("/lists"), {s.listId}).body, "objects").front()); };

    struct Case {
        const char* name;
        std::function<HttpResult()> act;
        QStringList calSees; // Cal's own rows in his message
    };
    // The steps build on each other: the restore needs the deleted to-do, and deleting the list
    // finds the reminder and marker live again. That is why the acts are functions, run in turn.
    // The preference belongs to the list, so it is expected in the last step and not before.
    const Case cases[] = {
        {"delete the to-do", [&] { return s.ann.del(QStringLiteral("/tasks/") + s.taskId, revisionOf(s.task(s.ann))); },
            {reminder, marker}},
        {"restore it", [&] { return s.ann.post(QStringLiteral("/tasks/") + s.taskId + QStringLiteral("/restore"), JSONValue::Object{}); },
            {reminder, marker}},
        {"delete the list", [&] { return s.ann.del(QStringLiteral("/lists/") + s.listId, listRevision()); },
            {reminder, marker, preference}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = c.act();
        ASSERT_EQ(r.status, 200) << r.raw.toStdString();
        for (const JSONValue& change : items(r.body, "changes"))
            EXPECT_FALSE(QStringList({reminder, marker, preference}).contains(textAt(change, "id"))) << r.raw.toStdString();
        // One message is read per act, which keeps the messages in step with the cases.
        auto message = s.cal.nextChange();
        ASSERT_TRUE(message);
        QStringList seen;
        for (const JSONValue& o : items(*message, "objects"))
            seen << textAt(o, "id");
        // The message may hold more than Cal's own rows, such as the to-do itself, so the check is
        // that his ids are among them.
        for (const QString& id : c.calSees)
            EXPECT_TRUE(seen.contains(id)) << id.toStdString();
    }
}

// Users are made by sign-ins; a create of one is refused even under the
// caller's own id, which the retried-create rule would otherwise answer.
TEST(RecordRoutes, UsersAreMadeOnlyBySigningIn)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    // The first id already has a user and the second is unused. Both must get the same 403, so the
    // refusal has to come before any look at whether the id exists.
    for (const QString& id : {ann.userId, newId()}) {
        const HttpResult r = ann.post(QStringLiteral("/users"),
            JSONValue::object({{"id", id}, {"revision", 0}, {"name", "Ann"}, {"avatar_key", JSONValue()}}));
        EXPECT_EQ(r.status, 403);
        EXPECT_EQ(textAt(r.body, "error"), QStringLiteral("forbidden"));
    }
}

TEST(RecordRoutes, RestoreBringsBackTheDeletionGroupAndSettlesWhenNothingIsDeleted)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString inbox = ann.inboxId();
    const JSONValue task = object(ann.createTask(newId(), inbox, QStringLiteral("Cake")));
    const QString taskId = textAt(task, "id");
    const QString subId = newId();
    object(ann.post(QStringLiteral("/subtasks"), JSONValue::object({{"id", subId}, {"revision", 0}, {"task_id", taskId},
        {"title", "Eggs"}, {"completed", false}, {"position", "a0"}})));
    // With nothing deleted, a restore answers with an empty list of changes and no error, so a
    // client that repeats the request can settle it.
    EXPECT_EQ(ann.post(QStringLiteral("/tasks/") + taskId + QStringLiteral("/restore"), JSONValue::Object{}).body,
        JSONValue::object({{"changes", JSONValue::Array{}}}));
    // Revision 1 is still current here: adding a subtask doesn't raise the revision of its to-do.
    const HttpResult removed = ann.del(QStringLiteral("/tasks/") + taskId, 1);
    ASSERT_EQ(removed.status, 200);
    EXPECT_EQ(at(at(removed.body, "object"), "gone"), JSONValue(true));
    // The deleted to-do is in "object", and "changes" lists just what went with it.
    EXPECT_EQ(items(removed.body, "changes").size(), 1u); // the subtask
    EXPECT_TRUE(items(ann.getIds(QStringLiteral("/subtasks"), {subId}).body, "objects").empty());

    const HttpResult restored = ann.post(QStringLiteral("/tasks/") + taskId + QStringLiteral("/restore"), JSONValue::Object{});
    ASSERT_EQ(restored.status, 200) << restored.raw.toStdString();
    // Here the to-do and its subtask are both counted among the changes, unlike in the delete
    // reply, where the to-do stood apart.
    EXPECT_EQ(items(restored.body, "changes").size(), 2u);
    const JSONValue back = items(ann.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").front();
    // The create gave revision 1 and the delete 2. The restored row has to be above both, or a
    // client that holds the gone form would see nothing newer.
    EXPECT_GT(revisionOf(back), 2); // above the gone revision
    EXPECT_EQ(items(ann.getIds(QStringLiteral("/subtasks"), {subId}).body, "objects").size(), 1u);
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    // To someone without access the to-do is simply not found, although it is live again by now.
    EXPECT_EQ(bo.post(QStringLiteral("/tasks/") + taskId + QStringLiteral("/restore"), JSONValue::Object{}).status, 404);
}

TEST(RecordRoutes, OnePagePerTodoAndMovedTodosTakeTheirChildren)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString inbox = ann.inboxId();
    const QString other = newId();
    object(ann.createList(other, QStringLiteral("Other")));
    const JSONValue task = object(ann.createTask(newId(), inbox, QStringLiteral("Essay")));
    auto page = [&](const QString& id) {
        return JSONValue::object({{"id", id}, {"revision", 0}, {"task_id", textAt(task, "id")}, {"list_id", inbox},
            {"body", "AAEC"}, {"plain_text", ""}});
    };
    const QString pageId = newId();
    const JSONValue first = object(ann.post(QStringLiteral("/pages"), page(pageId)));
    EXPECT_EQ(revisionOf(first), 1);
    EXPECT_FALSE(at(first, "created_at").isNull());
    EXPECT_EQ(ann.post(QStringLiteral("/pages"), page(pageId)).status, 200); // a re-sent create
    // Another id for the same to-do is a conflict and not a repeat. The reply's "current" names
    // the stored page, so the client can carry on with that one.
    const HttpResult second = ann.post(QStringLiteral("/pages"), page(newId()));
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(textAt(at(second.body, "current"), "id"), pageId);
    // The to-do already has a page, yet the answer is 422 and not 409: the body is checked before
    // the rule of one page per to-do.
    EXPECT_EQ(ann.post(QStringLiteral("/pages"), with(page(newId()), {{"body", "not base64!"}})).status, 422);

    const HttpResult moved = ann.put(QStringLiteral("/tasks/") + textAt(task, "id"), with(task, {{"list_id", other}, {"revision", 1}}));
    ASSERT_EQ(moved.status, 200);
    const JSONValue::Array changes = items(moved.body, "changes");
    ASSERT_EQ(changes.size(), 1u); // the page, not the two lists
    // The page stores a list id of its own, so it has to follow the to-do to the new list.
    EXPECT_EQ(textAt(changes.front(), "list_id"), other);
}

TEST(RecordRoutes, FilesAreAnnouncedUploadedConfirmedAndDownloaded)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const JSONValue task = object(ann.createTask(newId(), ann.inboxId(), QStringLiteral("Scan")));
    const QString fileId = newId();
    // The announce claims "ready", but the reply must say "pending", as no bytes have arrived. The
    // name holds a quote and path parts and is accepted as it is. The size of 5 matches "hello",
    // which is uploaded below.
    const JSONValue announce = JSONValue::object({{"id", fileId}, {"revision", 0}, {"task_id", textAt(task, "id")},
        {"name", "a\"b/../c.txt"}, {"content_type", "text/plain"}, {"byte_size", 5}, {"state", "ready"}});
    const HttpResult announced = ann.post(QStringLiteral("/files"), announce);
    const JSONValue file = object(announced);
    EXPECT_EQ(textAt(file, "state"), QStringLiteral("pending"));
    const QString uploadUrl = textAt(announced.body, "upload_url");
    ASSERT_TRUE(uploadUrl.startsWith(h.base() + QStringLiteral("/uploads/")));
    const QString again = textAt(ann.post(QStringLiteral("/files"), announce).body, "upload_url");
    EXPECT_FALSE(again.isEmpty());
    EXPECT_NE(again, uploadUrl); // a fresh address while pending

    // Confirming before the upload is refused, so "ready" means that the bytes are there.
    EXPECT_EQ(ann.put(QStringLiteral("/files/") + fileId, with(file, {{"state", "ready"}})).status, 422);
    const QString path = uploadUrl.mid(h.base().size());
    // Seven bytes against the announced five are refused, and the address stays usable: the next
    // upload to it succeeds.
    EXPECT_EQ(h.request(QStringLiteral("PUT"), path, "toolong").status, 422);
    EXPECT_EQ(h.request(QStringLiteral("PUT"), path, "hello").status, 200);
    EXPECT_EQ(h.request(QStringLiteral("PUT"), QStringLiteral("/uploads/unknown"), "hello").status, 404);
    // `file` can still be sent as first returned, because neither the refused confirm nor the
    // upload raised its revision.
    const JSONValue ready = object(ann.put(QStringLiteral("/files/") + fileId, with(file, {{"state", "ready"}})));
    EXPECT_EQ(textAt(ready, "state"), QStringLiteral("ready"));
    // Once the file is ready, a repeated announce still answers but offers no upload address, so
    // the stored bytes aren't written again.
    EXPECT_TRUE(textAt(ann.post(QStringLiteral("/files"), announce).body, "upload_url").isEmpty());

    const QString url = textAt(ann.get(QStringLiteral("/files/") + fileId + QStringLiteral("/download")).body, "url");
    ASSERT_TRUE(url.startsWith(h.base() + QStringLiteral("/downloads/")));
    // This goes through the harness and not through Ann's client; the address she was given leads
    // to the bytes.
    const HttpResult bytes = h.request(QStringLiteral("GET"), url.mid(h.base().size()));
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.raw, QByteArray("hello"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    EXPECT_EQ(bo.get(QStringLiteral("/files/") + fileId + QStringLiteral("/download")).status, 404);
    EXPECT_EQ(ann.del(QStringLiteral("/files/") + fileId, revisionOf(ready)).status, 200);
    // The same address worked a moment ago. Deleting the file ends it at once, even though it was
    // handed out earlier.
    EXPECT_EQ(h.request(QStringLiteral("GET"), url.mid(h.base().size())).status, 404);
    // The last path part is what makes each address unique, so it must not reach the log. The
    // check stands at the end to cover the lines of every request above.
    for (const QString& line : h.logLines) {
        EXPECT_FALSE(line.contains(path.section(QLatin1Char('/'), -1))) << line.toStdString();
        EXPECT_FALSE(line.contains(url.section(QLatin1Char('/'), -1))) << line.toStdString();
    }
}

TEST(RecordRoutes, DocumentBodiesAreWholePaddedBase64)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString taskId = newId();
    object(ann.createTask(taskId, ann.inboxId(), QStringLiteral("Plan")));
    // Each call uses a new id on the same to-do. The refused ones leave nothing behind, so the
    // first valid body can still be stored.
    auto note = [&](const QString& body) {
        return ann.post(QStringLiteral("/notes"),
            JSONValue::object({{"id", newId()}, {"task_id", taskId}, {"body", body}, {"plain_text", ""},
                {"checklist", JSONValue::Array{}}, {"checklist_total", 0}, {"checklist_done", 0}, {"revision", 0}}));
    };
    // A body has to come in whole groups of four characters. "AAE", "AA=" and "A" stop short of a
    // group, and "AA==AA" goes on after its padding.
    for (const char* body : {"AAE", "AA=", "A", "AA==AA"})
        EXPECT_EQ(note(QString::fromLatin1(body)).status, 422) << body;
    const JSONValue made = object(note(QStringLiteral("AAE=")));
    EXPECT_EQ(ann.put(QStringLiteral("/notes/") + textAt(made, "id"), with(made, {{"body", "AAEC"}})).status, 200);
    // The update before this raised the note to revision 2, so naming 2 leaves the body as the
    // reason for refusal: six characters are one whole group and half of another.
    EXPECT_EQ(ann.put(QStringLiteral("/notes/") + textAt(made, "id"), with(made, {{"revision", 2}, {"body", "AAECAw"}})).status, 422);
}

} // namespace
} // namespace tf::server
