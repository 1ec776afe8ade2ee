/*
 * Checks how a server copy is merged into a local row after a push. Most tests store a row and
 * perhaps a base, run the engine's merge inside one store write, and then read back both the row
 * and the base it leaves. Ordinary records are merged field by field against the base, notes by
 * combining their documents, and pages through a merger the test can replace. Two entry points are
 * covered: withBase, which uses the stored base, and createMergeStep, which uses the body that was
 * sent.
 */
#include "core/sync/SyncEngineMerge.h"

#include "core/pages/NoteDocument.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeMembership;
using testing::makeTask;

// Works on its own copy, so the shared sample objects stay unchanged between cases. A key already
// present is overwritten, a new one is added.
JSONValue::Object with(JSONValue::Object object, std::initializer_list<std::pair<const char*, JSONValue>> changes)
{
    for (const auto& [key, value] : changes)
        object.insert_or_assign(QString::fromLatin1(key), value);
    return object;
}

JSONValue::Object taskJSON()
{
    TaskRecord task = makeTask(QStringLiteral("t1"), QStringLiteral("l1"));
    task.createdByID = QStringLiteral("u-me");
    return task.json();
}

// Uses the id "t1" like the other samples, whatever the kind, so the table of cases can treat them
// alike. The revision 5 is what the expected values are compared with.
JSONValue::Object itemLinkJSON()
{
    ItemLinkRecord link;
    link.id = QStringLiteral("t1");
    link.revision = 5;
    link.taskID = QStringLiteral("t-a");
    link.otherTaskID = QStringLiteral("t-b");
    link.listID = QStringLiteral("l1");
    return link.json();
}

JSONValue::Object privateFolderJSON()
{
    PrivateFolderRecord folder;
    folder.id = QStringLiteral("t1");
    folder.revision = 5;
    folder.userID = testing::kMe;
    folder.title = QStringLiteral("Work");
    folder.sidebarPosition = QStringLiteral("a0");
    return folder.json();
}

class SyncEngineMergeTest : public testing::SyncEngineFixture {
protected:
    // What one merge leaves behind: the row as stored, and the base the next merge would start
    // from.
    struct Merged {
        JSONValue::Object row;
        std::optional<JSONValue::Object> base;
    };

    // The row stored as `local`, the base kept when given, then the server
    // copy merged the way a conflict merges it.
    template <StoredRecord R>
    Merged merge(const JSONValue::Object& local, const std::optional<JSONValue::Object>& base, const JSONValue& server)
    {
        // The id comes from the local row, never from the server copy, just as a push knows which
        // row it sent.
        const QString id = local.at(QStringLiteral("id")).stringValue().value_or(QString());
        put(R::decode(JSONValue(local)));
        if (base)
            seedBase(R::entityType, id, *base);
        store->write([&](sql::Handle& h) { engine->withBase<R>(id, server, h); });
        // The lookup is dereferenced, so this helper suits only merges that leave the row in
        // place.
        return {store->read([&](sql::Handle& h) { return Store::find<R>(id, h)->json(); }),
                store->base(R::entityType, id)};
    }

    // Picks the template by a runtime type so that one table can mix kinds. A kind without a
    // branch fails the test and returns an empty result.
    Merged merge(EntityType type, const JSONValue::Object& local, const std::optional<JSONValue::Object>& base,
                 const JSONValue& server)
    {
        switch (type) {
        case EntityType::task: return merge<TaskRecord>(local, base, server);
        case EntityType::list: return merge<ListRecord>(local, base, server);
        case EntityType::listMembership: return merge<MembershipRecord>(local, base, server);
        case EntityType::itemLink: return merge<ItemLinkRecord>(local, base, server);
        case EntityType::privateFolder: return merge<PrivateFolderRecord>(local, base, server);
        default: ADD_FAILURE() << "no merge case for " << type.rawValue().toStdString(); return {};
        }
    }
};

TEST_F(SyncEngineMergeTest, TheServerCopyTakesTheUsersEditsOfEditableFieldsOnly)
{
    struct Case {
        const char* name;
        EntityType type;
        JSONValue::Object local;
        std::optional<JSONValue::Object> base;
        JSONValue::Object server;
        // Members the merged row must hold.
        JSONValue::Object expected;
    };
    const JSONValue::Object task = taskJSON();
    const JSONValue::Object list = makeList(QStringLiteral("t1")).json();
    const JSONValue::Object membership =
        makeMembership(QStringLiteral("t1"), testing::kMe, QStringLiteral("l1")).json();
    // In the first case the title went from "old" to "mine" and wins, starred was not touched and
    // takes the server's true, and created_by_id is not editable, so "u-other" stands. Without a
    // base nothing proves a field untouched, so the local starred false beats the server's true.
    // The item link has no editable field to protect, so "t-theirs" wins even without a base.
    const std::vector<Case> cases = {
        {"edited since the base: mine; unedited: theirs; not editable: theirs",
         EntityType::task,
         with(task, {{"title", "mine"}, {"created_by_id", "u-me"}}),
         with(task, {{"title", "old"}}),
         with(task, {{"title", "theirs"}, {"starred", true}, {"revision", 9}, {"created_by_id", "u-other"}}),
         with({}, {{"title", "mine"}, {"starred", true}, {"revision", 9}, {"created_by_id", "u-other"}})},
        {"without a base every editable field is mine",
         EntityType::task,
         with(task, {{"title", "mine"}}),
         std::nullopt,
         with(task, {{"title", "theirs"}, {"starred", true}, {"revision", 9}}),
         with({}, {{"title", "mine"}, {"starred", false}, {"revision", 9}})},
        {"a value the user removed is written as null over the server's",
         EntityType::task,
         task,
         with(task, {{"due_date", "2026-01-01"}}),
         with(task, {{"due_date", "2026-02-02"}, {"revision", 9}}),
         with({}, {{"due_date", JSONValue()}})},
        {"a list keeps its own revision",
         EntityType::list,
         with(list, {{"title", "mine"}}),
         with(list, {{"title", "old"}}),
         with(list, {{"title", "theirs"}, {"position", "b0"}, {"revision", 9}}),
         with({}, {{"title", "mine"}, {"position", "b0"}, {"revision", 5}})},
        {"a membership keeps its own revision",
         EntityType::listMembership,
         with(membership, {{"sidebar_position", "c0"}}),
         membership,
         with(membership, {{"role", "viewer"}, {"revision", 9}}),
         with({}, {{"sidebar_position", "c0"}, {"role", "viewer"}, {"revision", 5}})},
        {"a user-level row takes the server's revision",
         EntityType::privateFolder,
         with(privateFolderJSON(), {{"title", "mine"}}),
         privateFolderJSON(),
         with(privateFolderJSON(), {{"sidebar_position", "b0"}, {"revision", 9}}),
         with({}, {{"title", "mine"}, {"sidebar_position", "b0"}, {"revision", 9}})},
        {"an item link is taken whole",
         EntityType::itemLink,
         with(itemLinkJSON(), {{"other_task_id", "t-mine"}}),
         std::nullopt,
         with(itemLinkJSON(), {{"other_task_id", "t-theirs"}, {"revision", 9}}),
         with({}, {{"other_task_id", "t-theirs"}, {"revision", 9}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one id, so rows and bases left by the previous case would otherwise be
        // merged into the next.
        testing::clearTables(*store, {"tasks", "lists", "list_memberships", "item_links", "private_folders", "bases"});
        const Merged merged = merge(c.type, c.local, c.base, JSONValue(c.server));
        // Only the members a case names are compared; the rest of the row is free to differ.
        for (const auto& [key, value] : c.expected) {
            SCOPED_TRACE(key.toStdString());
            const auto found = merged.row.find(key);
            ASSERT_NE(found, merged.row.end());
            EXPECT_EQ(found->second, value);
        }
        // The base becomes the server's copy exactly as it came, not the merged row. A kept edit
        // therefore still differs from the base and still counts as the user's at the next merge.
        EXPECT_EQ(merged.base, c.server);
    }
}

TEST_F(SyncEngineMergeTest, OnlyAnObjectMergesAndOnlyIntoAnExistingRow)
{
    const JSONValue::Object task = with(taskJSON(), {{"title", "mine"}});
    const JSONValue::Object base = taskJSON();
    // Null, an array and a string: none has members to merge, so both the row and the old base
    // must stay as they were.
    for (const JSONValue& server : {JSONValue(), JSONValue(JSONValue::Array{JSONValue(1)}), JSONValue("current")}) {
        SCOPED_TRACE(server.description().toStdString());
        testing::clearTables(*store, {"tasks"});
        const Merged merged = merge(EntityType::task, task, base, server);
        EXPECT_EQ(merged.row.at(QStringLiteral("title")), JSONValue("mine"));
        EXPECT_EQ(merged.base, base);
    }

    const JSONValue copy(with(taskJSON(), {{"id", "t-gone"}, {"revision", 9}}));
    store->write([&](sql::Handle& h) { engine->withBase<TaskRecord>(QStringLiteral("t-gone"), copy, h); });
    // For a row that is gone, the merge must neither bring it back nor leave a base behind for it.
    EXPECT_FALSE(store->base(EntityType::task, QStringLiteral("t-gone")));
    EXPECT_EQ(rows("tasks", "id", QStringLiteral("t-gone")), 0);
}

TEST_F(SyncEngineMergeTest, ACopyNamingAnotherIdMergesIntoThePushedRowAlone)
{
    // A second row that the copy's id points to; it would change if the merge went by that id.
    put(makeTask(QStringLiteral("t2"), QStringLiteral("l1")));
    const Merged merged = merge(EntityType::task, with(taskJSON(), {{"title", "mine"}}), taskJSON(),
                                JSONValue(with(taskJSON(), {{"id", "t2"}, {"revision", 9}})));
    // The pushed row "t1" took the server's 9, so the merge did happen, while "t2" below keeps its
    // 5 and its title.
    EXPECT_EQ(merged.row.at(QStringLiteral("revision")), JSONValue(9));
    const TaskRecord other = *store->read([](sql::Handle& h) { return Store::find<TaskRecord>(QStringLiteral("t2"), h); });
    EXPECT_EQ(other.revision, 5);
    EXPECT_EQ(other.title, QStringLiteral("To-do t2"));
}

TEST_F(SyncEngineMergeTest, ACreatesReplyIsMergedAgainstTheBodySentNotTheStoredBase)
{
    const JSONValue::Object sent = with(taskJSON(), {{"title", "sent"}, {"revision", 0}});
    put(TaskRecord::decode(JSONValue(with(sent, {{"title", "edited"}}))));
    // A misleading base, there to show which one is used. Against it, the local starred false
    // would look like the user's edit and win over the server's true. Against the sent body, where
    // starred is also false, the field is untouched and the server's value is taken.
    seedBase(EntityType::task, QStringLiteral("t1"), with(sent, {{"starred", true}}));
    const JSONValue server(with(sent, {{"starred", true}, {"revision", 3}}));

    store->write([&](sql::Handle& h) { engine->createMergeStep<TaskRecord>(QStringLiteral("t1"), sent)(h, server); });

    const TaskRecord merged = *store->read([](sql::Handle& h) { return Store::find<TaskRecord>(QStringLiteral("t1"), h); });
    EXPECT_EQ(merged.title, QStringLiteral("edited"));
    EXPECT_TRUE(merged.starred);
    // The local row was stored at revision 0, so the 3 can only have come from the reply.
    EXPECT_EQ(merged.revision, 3);
    EXPECT_EQ(store->base(EntityType::task, QStringLiteral("t1")), *server.objectValue());
}

TEST_F(SyncEngineMergeTest, ANoteKeepsBothSidesTextAndTakesTheServersRevision)
{
    NoteDocument origin(QStringLiteral("Milk"));
    // Both sides are loaded from these same saved bytes, which lets the merge see "Milk" as one
    // shared line instead of text that each side wrote separately.
    const QByteArray shared = origin.save();
    NoteRecord note;
    note.id = QStringLiteral("n1");
    note.revision = 5;
    note.taskID = QStringLiteral("t1");
    note.listID = QStringLiteral("l1");
    NoteDocument mine = NoteDocument::fromBytes(shared);
    mine.setText(QStringLiteral("- [ ] Eggs\nMilk"));
    mine.apply(note);
    put(note);
    // Copied after the local edit was applied, but its document is then replaced by the server's,
    // which knows nothing of "Eggs".
    NoteRecord serverNote = note;
    NoteDocument theirs = NoteDocument::fromBytes(shared);
    theirs.setText(QStringLiteral("Milk\n- [x] Bread"));
    theirs.apply(serverNote);
    serverNote.revision = 9;
    const JSONValue server(serverNote.json());

    store->write([&](sql::Handle& h) { engine->withBase<NoteRecord>(note.id, server, h); });

    const NoteRecord merged = *store->read([&](sql::Handle& h) { return Store::find<NoteRecord>(note.id, h); });
    // One line was added above the shared text and one below it, so both survive and "Milk"
    // appears once.
    EXPECT_EQ(merged.plainText, QStringLiteral("- [ ] Eggs\nMilk\n- [x] Bread"));
    EXPECT_EQ(NoteDocument::fromBytes(merged.body).text(), merged.plainText);
    // Recounted from the merged text: one open item from this side and one ticked item from the
    // server's, a total neither side had alone.
    EXPECT_EQ(merged.checklistTotal, 2);
    EXPECT_EQ(merged.checklistDone, 1);
    EXPECT_EQ(merged.revision, 9);
    EXPECT_EQ(store->base(EntityType::note, note.id), *server.objectValue());
}

TEST_F(SyncEngineMergeTest, APageMergesOnlyThroughItsMergerAndOnlyWhenThePageExists)
{
    std::vector<QString> merged;
    const JSONValue server = JSONValue::object({{"id", "p1"}, {"type", "page"}});
    // Run before the page exists and before a merger is set: it must return without doing
    // anything.
    store->write([&](sql::Handle& h) { engine->withBase<PageRecord>(QStringLiteral("p1"), server, h); });

    engine->setServerPageMerger(
        [&](const JSONValue&, const PageRecord& local, sql::Handle&) { merged.push_back(local.id); });
    PageRecord page;
    page.id = QStringLiteral("p1");
    page.revision = 5;
    page.taskID = QStringLiteral("t1");
    page.listID = QStringLiteral("l1");
    put(page);
    // The first id has a row and reaches the merger; the second has none and is skipped.
    for (const QString& id : {QStringLiteral("p1"), QStringLiteral("p-gone")})
        store->write([&](sql::Handle& h) { engine->withBase<PageRecord>(id, server, h); });
    store->write([&](sql::Handle& h) { engine->withBase<PageRecord>(QStringLiteral("p1"), JSONValue(), h); });
    // The body sent is left empty because the create step for a page does not use it; it takes the
    // same path as withBase.
    store->write([&](sql::Handle& h) {
        engine->createMergeStep<PageRecord>(QStringLiteral("p1"), {})(h, server);
    });

    // One entry from the loop and one from the create step. The missing page and the null copy add
    // nothing.
    EXPECT_EQ(merged, (std::vector<QString>{QStringLiteral("p1"), QStringLiteral("p1")}));
}

} // namespace
} // namespace tf
