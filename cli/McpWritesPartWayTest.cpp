// Writing tools of several steps that stop part-way: each step is its own
// write, so the steps before the one refused stay in tf's copy and go up,
// and the answer says which were kept; a refusal of the first step keeps
// nothing and is the refusal's own sentence. Over a store and an engine
// with small limits, the server busy.

#include "cli/McpWrites.h"
#include "cli/WriteRound.h"

#include "core/model/rules/Limits.h"
#include "core/net/ApiError.h"
#include "core/net/UserFacingError.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "testing/store/RecordMakers.h"
#include "testing/sync/ServerObjectFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::cli {
namespace {

using namespace tf::testing;

// Ids as the server makes them: the resolver reads nothing else as an id.
const QString kFirst = QStringLiteral("018c0000-0000-7000-8000-000000000001");
const QString kSecond = QStringLiteral("018c0000-0000-7000-8000-000000000002");

// List "Errands" (l1) of the user, an editor, with two to-dos.
class McpWritesPartWay : public ServerObjectFixture {
protected:
    QTemporaryDir uploads;

    void startWith(const Limits& limits)
    {
        store = std::make_shared<Store>(std::nullopt);
        server = std::make_shared<FakeTransport>();
        server->fallback = [](const FakeTransport::Request&) -> JSONValue { throw ApiError(503, JSONValue()); };
        engine = SyncEngine::create(store, server, kMe, clock, limits);
        ListRecord list = makeList(qs("l1"));
        list.title = qs("Errands");
        put(list);
        put(makeMembership(qs("m1"), kMe, qs("l1")));
        put(makeTask(kFirst, qs("l1")));
        put(makeTask(kSecond, qs("l1")));
    }

    ToolAnswer call(const char* tool, const JSONValue::Object& arguments)
    {
        McpWrites writes(*store, *engine, uploads.path(), QTimeZone::utc(), false);
        return blockOn(writes.call(QString::fromLatin1(tool), arguments));
    }

    QStringList titles()
    {
        QStringList out;
        for (const TaskRecord& t : store->fetchAll<TaskRecord>())
            out << t.title;
        out.sort();
        return out;
    }
    QStringList subtaskTitles()
    {
        QStringList out;
        for (const SubtaskRecord& s : store->subtasks(kFirst))
            out << s.title;
        return out;
    }
    bool hasPage()
    {
        return !store->read([](sql::Handle& h) { return Store::pagesOfTask(kFirst, h); }).empty();
    }
};

TEST_F(McpWritesPartWay, TheAnswerSaysWhichStepsWereKept)
{
    const QString full = Limits::sentence(Limits::listFullText(), 3);
    const QString noRoom = Limits::sentence(Limits::listFullText(), 2);
    const QString noSubtasks = Limits::sentence(Limits::taskFullText(), 0);
    const QString oneSubtask = Limits::sentence(Limits::taskFullText(), 1);
    const JSONValue::Object threeTitles{{qs("list"), qs("Errands")},
        {qs("titles"), JSONValue::array({"Water plants", "Feed cat", "Call mom"})}};
    const JSONValue::Object writing{{qs("task"), kFirst}, {qs("text"), qs("[ ] Pack bags\n[ ] Book hotel\nTrain at nine")}};
    struct Case {
        const char* name;
        Limits limits;
        const char* tool;
        JSONValue::Object arguments;
        // The error begins with this, names what was left and ends with the
        // refusal; what was kept stays in the copy.
        QString begins;
        QString ends;
        QStringList titlesAfter;
        QStringList subtasksAfter;
    };
    Limits roomForOne;
    roomForOne.tasksPerList = 3;
    Limits noRoomAtAll;
    noRoomAtAll.tasksPerList = 2;
    Limits oneSubtaskOnly;
    oneSubtaskOnly.subtasksPerTask = 1;
    Limits noSubtaskAtAll;
    noSubtaskAtAll.subtasksPerTask = 0;
    const QStringList before{qs("To-do ") + kFirst, qs("To-do ") + kSecond};
    const std::vector<Case> cases = {
        {"add_task: the second title finds the list full", roomForOne, "add_task", threeTitles, qs("Added 1 of 3 to-dos ("),
            qs("); \"Feed cat\" and those after it were not added: ") + full + qs(" ") + WriteRound::queuedNote(),
            before + QStringList{qs("Water plants")}, {}},
        {"add_task: the first title finds it full", noRoomAtAll, "add_task", threeTitles, noRoom, noRoom, before, {}},
        {"write_page: the second subtask finds no room", oneSubtaskOnly, "write_page", writing,
            qs("Made 1 of the writing's subtasks and links, then stopped, and the page's text was not written: ") + oneSubtask,
            oneSubtask + qs(" ") + WriteRound::queuedNote(), before, {qs("Pack bags")}},
        {"write_page: the first subtask finds no room", noSubtaskAtAll, "write_page", writing, noSubtasks, noSubtasks, before,
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.limits);
        QString error;
        try {
            error = call(c.tool, c.arguments).error;
        } catch (const std::exception& refused) {
            // Refused before anything was kept: the caller words it.
            error = UserFacingError::words(refused);
        }
        EXPECT_TRUE(error.startsWith(c.begins)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(c.ends)) << error.toStdString();
        EXPECT_EQ(titles(), c.titlesAfter);
        EXPECT_EQ(subtaskTitles(), c.subtasksAfter);
        EXPECT_FALSE(hasPage());
        // What was kept waits to be sent.
        EXPECT_EQ(store->hasPending(), c.titlesAfter != before || !c.subtasksAfter.isEmpty());
    }
}

} // namespace
} // namespace tf::cli
