// The to-do tools of tf mcp against the in-process server: adding several
// with dates read from their titles, each field form of update_task as the
// server then holds it, refused arguments that write nothing, deleting and
// adding pages and links as items, a cleared reminder whose earlier set is
// echoed late.

#include "testing/cli/HoldingProxy.h"
#include "testing/cli/WritesFixture.h"

#include <QDate>

namespace tf::cli::testing {
namespace {

using namespace server::testing;

// Keeps the order of the array. An element without a string id adds an empty string, so the size
// still equals the number of to-dos; a value that is no array gives an empty list.
QStringList idsOf(const JSONValue& tasks)
{
    QStringList out;
    if (const JSONValue::Array* array = tasks.arrayValue()) {
        for (const JSONValue& t : *array)
            out << member(t, "id").stringValue().value_or(QString());
    }
    return out;
}

// Counts from the local calendar day, in the YYYY-MM-DD form that due_date takes.
QString tomorrow()
{
    return QDate::currentDate().addDays(1).toString(Qt::ISODate);
}

using TfMcpTaskWrites = WritesFixture;

// Each title of one call is read on its own, so a date word in the second must not give the first
// a due date. What was stored is read back from the server, not only from tf's answer.
TEST_F(TfMcpTaskWrites, AddTaskReadsDatesFromEachTitleUnlessLiteral)
{
    McpSession s(home.path(), flags());
    const JSONValue added = s.answer("add_task", {{"list", "Errands"}, {"titles", JSONValue::array({"Buy bread", "Call mom tomorrow"})}});
    const QStringList ids = idsOf(member(added, "added"));
    // Stops here because ids[0] and ids[1] are indexed below. The streamed call runs only when the
    // check fails; it repeats the request in a simpler form to show what tf answers.
    ASSERT_EQ(ids.size(), 2) << s.call("add_task", {{"list", "Errands"}, {"title", "x"}}).description().toStdString();

    const JSONValue listed = s.answer("tasks", {{"list", "Errands"}});
    EXPECT_TRUE(idsOf(member(listed, "tasks")).contains(ids[0]));
    EXPECT_TRUE(idsOf(member(listed, "tasks")).contains(ids[1]));
    EXPECT_EQ(member(taskOnServer(ids[0]), "title"), JSONValue("Buy bread"));
    EXPECT_EQ(member(taskOnServer(ids[0]), "due_date"), JSONValue());
    // The word that was read as a date leaves the title: "Call mom tomorrow" is stored as "Call
    // mom" with tomorrow's date.
    EXPECT_EQ(member(taskOnServer(ids[1]), "title"), JSONValue("Call mom"));
    EXPECT_EQ(member(taskOnServer(ids[1]), "due_date"), JSONValue(tomorrow()));
    // The answer must carry the date as well, so a client needs no second call to learn what was
    // read. Dereferencing the array holds because two ids were found in it above.
    EXPECT_EQ(member(member(added, "added").arrayValue()->at(1), "due_date"), JSONValue(tomorrow()));

    // The title holds both a date word and a repeat phrase, so literal has to switch off both
    // readings: the text stays whole, and due date and recurrence stay unset.
    const JSONValue literal = s.answer("add_task", {{"list", "Errands"}, {"title", "Pay rent tomorrow every week"}, {"literal", true}});
    const QStringList kept = idsOf(member(literal, "added"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(member(taskOnServer(kept[0]), "title"), JSONValue("Pay rent tomorrow every week"));
    EXPECT_EQ(member(taskOnServer(kept[0]), "due_date"), JSONValue());
    EXPECT_EQ(member(taskOnServer(kept[0]), "recurrence_type"), JSONValue());

    // Refused arguments write nothing.
    struct Refusal {
        JSONValue::Object arguments;
        const char* says;
    };
    // Each text is the start of the expected error. The first two rows share one because giving
    // neither title form and giving both break the same rule; a title of spaces counts as empty,
    // and an empty titles array is refused too.
    const std::vector<Refusal> refusals = {
        {{{"list", "Errands"}}, "Give title or titles, not both and not neither"},
        {{{"list", "Errands"}, {"title", "a"}, {"titles", JSONValue::array({"b"})}}, "Give title or titles, not both and not neither"},
        {{{"list", "Errands"}, {"titles", JSONValue::array({"b", 3})}}, "titles holds only strings"},
        {{{"list", "Errands"}, {"titles", JSONValue::Array{}}}, "titles is an array"},
        {{{"list", "Errands"}, {"title", "   "}}, "title is empty"},
        {{{"list", "Errands"}, {"title", "a"}, {"literal", "yes"}}, "literal is true or false"},
        {{{"list", "Nowhere"}, {"title", "a"}}, "list: No list has the id or title"},
        {{{"title", "a"}}, "list is required"},
    };
    // Taken before the refused calls and compared after them, so a row that reports an error yet
    // still adds a to-do shows up as a higher total.
    const std::int64_t before = member(s.answer("tasks", {{"list", "Errands"}}), "total").intValue().value_or(-1);
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        EXPECT_TRUE(errorOf(s.call("add_task", r.arguments)).startsWith(QString::fromLatin1(r.says)))
            << errorOf(s.call("add_task", r.arguments)).toStdString();
    }
    EXPECT_EQ(member(s.answer("tasks", {{"list", "Errands"}}), "total").intValue().value_or(-1), before);
}

// The rows of the first table run in order against one to-do and build on each other, so moving a
// row can change what it proves.
TEST_F(TfMcpTaskWrites, UpdateTaskChangesOnlyTheFieldsGiven)
{
    // The test picks the id itself, so the "moved" row can name the list by title and still
    // compare list_id with a known value.
    const QString other = newId();
    ASSERT_EQ(ann.createList(other, QStringLiteral("Home")).status, 200);
    McpSession s(home.path(), flags());
    // The owner's id of Errands is what the word "me" must turn into in the assignee row.
    const QString me = member(member(s.answer("list", {{"list", "Errands"}}), "owner"), "id").stringValue().value_or(QString());
    ASSERT_FALSE(me.isEmpty());

    struct Form {
        const char* name;
        JSONValue::Object arguments;
        const char* field;
        JSONValue expected;
    };
    // A row that clears a field comes after one that set it: the due date becomes 2027-03-04 and
    // then unset, which a to-do that never had a date could not show. "week:2" is checked by its
    // interval of 2. The last row brings the to-do back to Errands for the placing checks below.
    const std::vector<Form> forms = {
        {"title", {{"title", "Buy oat milk"}}, "title", JSONValue("Buy oat milk")},
        {"due date", {{"due_date", "2027-03-04"}}, "due_date", JSONValue("2027-03-04")},
        {"due date none", {{"due_date", "none"}}, "due_date", JSONValue()},
        {"starred", {{"starred", true}}, "starred", JSONValue(true)},
        {"unstarred", {{"starred", false}}, "starred", JSONValue(false)},
        {"completed", {{"completed", true}}, "completed", JSONValue(true)},
        {"reopened", {{"completed", false}}, "completed", JSONValue(false)},
        {"repeat with a count", {{"repeat", "week:2"}}, "recurrence_interval", JSONValue(2)},
        {"repeat word", {{"repeat", "month"}}, "recurrence_type", JSONValue("month")},
        {"repeat none", {{"repeat", "none"}}, "recurrence_type", JSONValue()},
        {"assignee me", {{"assignee", "me"}}, "assignee_id", JSONValue(me)},
        {"assignee none", {{"assignee", "none"}}, "assignee_id", JSONValue()},
        {"moved", {{"list", "Home"}}, "list_id", JSONValue(other)},
        {"moved back", {{"list", "Errands"}}, "list_id", JSONValue(errands)},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        // The table is const, so each row is copied before the to-do's id is added to its
        // arguments.
        JSONValue::Object arguments = f.arguments;
        arguments.emplace(QStringLiteral("task"), first);
        const JSONValue result = s.call("update_task", arguments);
        ASSERT_EQ(errorOf(result), QString());
        // The answer's JSON is the first text block. If it is absent or does not parse, the
        // fallback value makes the id check fail instead of ending the run with a bad access.
        const JSONValue updated = member(JSONValue::tryParse(blockTexts(result).value(0).toUtf8()).value_or(JSONValue()), "updated");
        EXPECT_EQ(member(updated, "id"), JSONValue(first));
        EXPECT_EQ(member(taskOnServer(first), f.field), f.expected) << taskOnServer(first).description().toStdString();
    }
    // Fields not given stayed as the earlier rows left them.
    EXPECT_EQ(member(taskOnServer(first), "title"), JSONValue("Buy oat milk"));

    // Placing before or after another to-do of the list.
    ASSERT_EQ(errorOf(s.call("update_task", {{"task", first}, {"after", second}})), QString());
    // Positions are compared as text, so the order of the list is the order of these strings.
    // Going after and then before the same to-do makes the second call really move it.
    EXPECT_GT(textAt(taskOnServer(first), "position"), textAt(taskOnServer(second), "position"));
    ASSERT_EQ(errorOf(s.call("update_task", {{"task", first}, {"before", second}})), QString());
    EXPECT_LT(textAt(taskOnServer(first), "position"), textAt(taskOnServer(second), "position"));

    // A reminder is the acting user's own: the answer shows it.
    const JSONValue reminded = s.answer("update_task", {{"task", first}, {"reminder", "2027-03-04T09:30:00+02:00"}});
    // The time is given back in UTC with milliseconds: 09:30 at +02:00 is 07:30Z.
    EXPECT_EQ(member(member(reminded, "updated"), "reminder"), JSONValue("2027-03-04T07:30:00.000Z"));
    ASSERT_EQ(errorOf(s.call("update_task", {{"task", first}, {"reminder", "none"}})), QString());
    // Looks through Ann's reminders themselves, because an answer without a reminder would not
    // prove that the stored one was deleted.
    for (const JSONValue& kept : server::testing::items(ann.get(QStringLiteral("/reminders")).body, "objects")) {
        EXPECT_NE(textAt(kept, "task_id"), first) << "the cleared reminder is gone from the server";
    }

    // Refused forms name the argument and change nothing.
    const JSONValue unchanged = taskOnServer(first);
    struct Refusal {
        JSONValue::Object arguments;
        const char* says;
    };
    // The first row pairs a valid title with a bad date, so the arguments have to be checked
    // before any of them is written. 2027-02-30 has the right shape but is no real day, "week:0"
    // has a count of zero, and the reminder lacks its zone.
    const std::vector<Refusal> refusals = {
        {{{"due_date", "tomorrow"}, {"title", "Changed"}}, "due_date is YYYY-MM-DD"},
        {{{"due_date", "2027-02-30"}}, "due_date is YYYY-MM-DD"},
        {{{"repeat", "fortnight"}}, "repeat is day, week, month or year"},
        {{{"repeat", "week:0"}}, "repeat is day, week, month or year"},
        {{{"reminder", "2027-03-04T09:30:00"}}, "reminder is an ISO 8601 time with its zone"},
        {{{"before", second}, {"after", second}}, "Give before or after, not both"},
        {{{"before", first}}, "before names the to-do itself"},
        {{{"after", "Nothing like it"}}, "after: No to-do has the id or title"},
        {{{"assignee", "Nobody"}}, "assignee: no member of this to-do's list is called \"Nobody\""},
        {{{"list", "Nowhere"}}, "list: No list has the id or title"},
        {{{"starred", "yes"}}, "starred is true or false"},
        {{{"title", ""}}, "title is empty"},
    };
    for (const Refusal& r : refusals) {
        JSONValue::Object arguments = r.arguments;
        arguments.emplace(QStringLiteral("task"), first);
        SCOPED_TRACE(r.says);
        const QString error = errorOf(s.call("update_task", arguments));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(r.says))) << error.toStdString();
    }
    // Compares the whole to-do after all rows, so a change to a field that no row names would be
    // noticed too.
    EXPECT_EQ(taskOnServer(first), unchanged);
}

TEST_F(TfMcpTaskWrites, DeleteTaskAndItemsOfEachKind)
{
    McpSession s(home.path(), flags());
    // The to-do is named by its title, while the answer gives the id it was resolved to.
    EXPECT_EQ(s.answer("delete_task", {{"task", "Post letter"}}), JSONValue::object({{"deleted", second}}));
    EXPECT_EQ(taskOnServer(second), JSONValue());

    // The text holds a heading and an open checkbox line. The checkbox line becomes a subtask of
    // the page, titled "Pack bags" without its brackets, as the checks on the detail show.
    const JSONValue page = member(s.answer("add_item", {{"list", "Errands"}, {"kind", "page"}, {"title", "Trip notes"}, {"text", "# Day one\n[ ] Pack bags"}}), "added");
    EXPECT_EQ(member(page, "kind"), JSONValue("page"));
    EXPECT_EQ(member(page, "title"), JSONValue("Trip notes"));
    const QString pageId = member(page, "id").stringValue().value_or(QString());
    EXPECT_EQ(member(taskOnServer(pageId), "kind"), JSONValue("page"));
    const JSONValue detail = s.answer("task", {{"task", pageId}});
    EXPECT_TRUE(member(member(detail, "page"), "text").stringValue().value_or(QString()).contains(QStringLiteral("Day one")))
        << detail.description().toStdString();
    // The next lines dereference this array and take its front, so a missing or empty one has to
    // end the test here.
    ASSERT_TRUE(member(detail, "subtasks").arrayValue());
    ASSERT_EQ(member(detail, "subtasks").arrayValue()->size(), 1u);
    EXPECT_EQ(member(member(detail, "subtasks").arrayValue()->front(), "title"), JSONValue("Pack bags"));

    const JSONValue link = member(s.answer("add_item", {{"list", "Errands"}, {"kind", "link"}, {"title", "The timetable"}, {"url", "https://example.org/times"}}), "added");
    const QString linkId = member(link, "id").stringValue().value_or(QString());
    EXPECT_EQ(member(taskOnServer(linkId), "kind"), JSONValue("link"));
    EXPECT_EQ(member(taskOnServer(linkId), "url"), JSONValue("https://example.org/times"));
    EXPECT_EQ(member(taskOnServer(linkId), "title"), JSONValue("The timetable"));

    struct Refusal {
        JSONValue::Object arguments;
        const char* says;
    };
    // url is tied to the kind in both directions: a link must have one and a page must not.
    const std::vector<Refusal> refusals = {
        {{{"list", "Errands"}, {"kind", "note"}, {"title", "x"}}, "kind is page or link"},
        {{{"list", "Errands"}, {"kind", "link"}, {"title", "x"}}, "url is required for a link"},
        {{{"list", "Errands"}, {"kind", "page"}, {"title", "x"}, {"url", "https://example.org"}}, "url goes with a link"},
        {{{"list", "Errands"}, {"kind", "page"}}, "title is required"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        const QString error = errorOf(s.call("add_item", r.arguments));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(r.says))) << error.toStdString();
    }
    // The remaining to-do, the page and the link make 3. The page's subtask is not counted, and
    // the refused calls added nothing.
    EXPECT_EQ(member(s.answer("tasks", {{"list", "Errands"}}), "total"), JSONValue(3));
}

// The rule is checked twice, once through tf and once by a request that does not pass through tf,
// because either check could hide that the other is gone.
TEST_F(TfMcpTaskWrites, ACommenterIsRefusedByTfAndByTheServer)
{
    const BobsList bobs = bobsListWithAnn(QStringLiteral("Bob's chores"), QStringLiteral("Sweep"), "commenter");
    // A failed check inside a helper does not end the test that called it, so the test stops here
    // rather than go on with a half-made list.
    ASSERT_FALSE(HasFailure());
    const QString& chore = bobs.task;

    McpSession s(home.path(), flags());
    EXPECT_EQ(errorOf(s.call("add_task", {{"list", "Bob's chores"}, {"title", "Mop"}})),
        QStringLiteral("As a commenter of \u201CBob's chores\u201D you can't add to-dos to it"));
    EXPECT_EQ(errorOf(s.call("update_task", {{"task", chore}, {"title", "Sweep well"}})),
        QStringLiteral("As a commenter of \u201CBob's chores\u201D you can't change its to-dos"));
    // Read with Bob's account, so the result does not depend on what Ann may see.
    EXPECT_EQ(member(onServer(bob, "tasks", chore), "title"), JSONValue("Sweep"));
    // The server refuses the same change sent past tf.
    const HttpResult direct = ann.put(QStringLiteral("/tasks/") + chore, with(onServer(bob, "tasks", chore), {{"title", "Sweep well"}}));
    EXPECT_EQ(direct.status, 403) << direct.raw.toStdString();
}

} // namespace
} // namespace tf::cli::testing

namespace tf::cli::testing {
namespace {

// Three runs of tf share one home folder: the first with the server up, the second while it is
// stopped, the third after it is back. The second has exited before the third starts, so the
// change can only survive on disk.
TEST_F(TfMcpTaskWrites, AChangeMadeWhileTheServerIsAwayIsKeptAndSentByTheNextRun)
{
    const QStringList server = flags(); // the same port after the restart
    {
        McpSession s(home.path(), server);
        // Running once with the server up gives tf its own copy, from which the next run can find
        // "Errands" while the server is away.
        ASSERT_EQ(errorOf(s.call("lists")), QString());
        // Closing the input ends tf; waiting for the exit makes sure this run is over before the
        // server is stopped.
        s.tf.closeInput();
        EXPECT_EQ(s.tf.waitForExit(), 0);
    }
    h.stop();
    QString id;
    {
        McpSession s(home.path(), server);
        const JSONValue result = s.call("add_task", {{"list", "Errands"}, {"title", "Water plants"}});
        EXPECT_EQ(errorOf(result), QString());
        const QStringList texts = blockTexts(result);
        // An offline write answers with the JSON and also a note that the change is waiting, hence
        // at least two blocks.
        ASSERT_GE(texts.size(), 2) << result.description().toStdString();
        // An id is there although the server was not asked, so tf made it; the last run must send
        // the to-do under this same id.
        id = idsOf(member(JSONValue::tryParse(texts[0].toUtf8()).value_or(JSONValue()), "added")).value(0);
        EXPECT_FALSE(id.isEmpty());
        EXPECT_TRUE(texts.contains(QStringLiteral("Saved in tf's copy; the server can't be reached right now, so the change will be sent when it can.")))
            << texts.join(QLatin1Char('\n')).toStdString();
        s.tf.closeInput();
        EXPECT_EQ(s.tf.waitForExit(), 0);
    }
    h.startAgain();
    McpSession s(home.path(), server);
    // Changes a different to-do and never mentions the waiting one. Once this call has answered,
    // both the earlier add and the new star must be on the server.
    ASSERT_EQ(errorOf(s.call("update_task", {{"task", "Buy milk"}, {"starred", true}})), QString());
    EXPECT_EQ(member(taskOnServer(id), "title"), JSONValue("Water plants"));
    EXPECT_EQ(member(taskOnServer(first), "starred"), JSONValue(true));
}


// The risky order is forced step by step: hold the live message of the set, hold the reply to the
// clear, let the live message in, then let the reply through. Each step waits until the one before
// has been seen, so nothing rests on timing.
TEST_F(TfMcpTaskWrites, AClearedReminderStaysClearedWhenTheEchoOfItsSetComesLate)
{
    // tf's socket and requests pass a relay that holds back what the test says.
    HoldingProxy relay(h.server().port());
    const QStringList relayed{QStringLiteral("--server"), relay.base()};
    // Profiles are filed by server address, so the sign-in has to be made with the relay's address
    // for this session to find it.
    ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me"), relayed).exitCode, 0);
    McpSession s(home.path(), relayed, "2025-06-18", {{QStringLiteral("TF_SYNC_LOG"), QStringLiteral("1")}});
    ASSERT_EQ(errorOf(s.call("tasks", {{"list", "Errands"}})), QString());
    // Live messages are held only after the subscription is confirmed; holding earlier would catch
    // that confirmation, and the echo of the set might never be sent.
    ASSERT_TRUE(spinUntil([&] { return relay.passedWith({"phx_reply", "user:", "\"ok\""}); })) << "tf listens";

    relay.holdLive();
    const JSONValue set = s.answer("update_task", {{"task", first}, {"reminder", "2027-03-04T09:30:00Z"}});
    ASSERT_EQ(member(member(set, "updated"), "reminder"), JSONValue("2027-03-04T09:30:00.000Z"));
    const QByteArray aboutIt = first.toUtf8();
    ASSERT_TRUE(spinUntil([&] { return relay.holdsLiveWith(aboutIt); })) << "the set's echo is held";

    // The clear reaches the server; while its reply waits, the set's echo
    // reaches tf, which takes it after the reply.
    relay.holdRepliesTo(QStringLiteral("DELETE"));
    // Sent without waiting for the answer, which cannot come while the reply to the DELETE is
    // held; a plain call would block here.
    s.send(QStringLiteral("tools/call"), JSONValue::object({{"name", "update_task"},
        {"arguments", JSONValue::object({{"task", first}, {"reminder", "none"}})}}));
    ASSERT_TRUE(spinUntil([&] { return relay.holdsReply(); })) << s.tf.err.toStdString();
    relay.releaseLiveThrough(aboutIt);
    // The log line shows that tf has received the echo. Releasing the reply before this would
    // allow the harmless order and prove nothing.
    ASSERT_TRUE(s.tf.waitForError(QRegularExpression(QStringLiteral("live: reminder"))));
    relay.releaseReplies();

    // Collects the answer to the request sent above and unwraps its result, so it can be checked
    // like that of an ordinary call.
    const JSONValue cleared = member(s.reply(), "result");
    ASSERT_EQ(errorOf(cleared), QString());
    const JSONValue updated = member(JSONValue::tryParse(blockTexts(cleared).value(0).toUtf8()).value_or(JSONValue()), "updated");
    EXPECT_EQ(member(updated, "id"), JSONValue(first));
    EXPECT_EQ(member(updated, "reminder"), JSONValue()) << updated.description().toStdString();
    for (const JSONValue& kept : server::testing::items(ann.get(QStringLiteral("/reminders")).body, "objects")) {
        EXPECT_NE(textAt(kept, "task_id"), first) << "the server holds no reminder of it";
    }
    // Lets through whatever live messages are still held, then asks again: the reminder must not
    // come back from them either.
    relay.releaseLive();
    EXPECT_EQ(member(member(s.answer("task", {{"task", first}}), "task"), "reminder"), JSONValue());
}

} // namespace
} // namespace tf::cli::testing
