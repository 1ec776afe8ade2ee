/*
 * Runs the queue methods of Store against its real schema and reads back the pending entries,
 * bases and record rows they leave. A test usually seeds rows with RowCoding::insert, which
 * bypasses the limits and the queue, then performs the change in a store write and compares the
 * outcome. Refused or failing operations must leave nothing behind, so many tests count rows after
 * an exception. GoogleTest builds a new fixture for each test, so stores and lowered limits don't
 * carry over.
 */
#include "core/store/Store.h"

#include "core/model/values/EngineError.h"
#include "platform/sql/SqlError.h"
#include "testing/store/QueueRow.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace tf {
namespace {

using sql::Handle;
using testing::QueueRow;

// Builds the same record for the same arguments, so a test can call it again later to get the
// expected row or base instead of keeping a copy.
LinkRecord link(const QString& id, const QString& title = QStringLiteral("stored"))
{
    LinkRecord l;
    l.id = id;
    l.revision = 4;
    l.taskID = QStringLiteral("t1");
    l.listID = QStringLiteral("l1");
    l.url = QStringLiteral("https://example.com/");
    l.title = title;
    l.position = QStringLiteral("a0");
    return l;
}

// Comments share the to-do t1 unless told otherwise, so they count against the same room limit.
CommentRecord comment(const QString& id, const QString& text, const QString& taskID = QStringLiteral("t1"))
{
    CommentRecord c;
    c.id = id;
    c.taskID = taskID;
    c.listID = QStringLiteral("l1");
    c.authorID = QStringLiteral("u1");
    c.text = text;
    return c;
}

class QueueTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can swap in a new store midway, as the table of kinds does
    // for each case.
    std::unique_ptr<Store> store = std::make_unique<Store>(std::nullopt);
    // Starts at the default limits, which several tests rely on: 10,000 characters for a comment,
    // 255 for a list name, 500 subtasks. Others lower single fields to keep their data small.
    Limits limits;

    // A QueueRow lists kind, generation and seq: the generation counts the changes to an entry and
    // seq is its place in the queue.
    std::optional<QueueRow> queueRow(EntityType type, const QString& id)
    {
        return testing::queueRow(*store, type, id);
    }

    std::int64_t count(const QString& table)
    {
        // COUNT(*) yields a row even for an empty table, so the value can be read directly. The
        // table name is pasted into the SQL, so pass plain table names.
        return store->read([&](Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table)->integer(); });
    }

    // Writes the entry directly instead of through upsertPending, so a test can pick a generation
    // and place that a new entry would not get.
    void seedPending(EntityType type, const QString& id, const QString& kind, std::int64_t generation, std::int64_t seq)
    {
        store->write([&](Handle& h) {
            h.execute(QStringLiteral("INSERT INTO pending (entity_type, entity_id, kind, generation, seq) VALUES (?, ?, ?, ?, ?)"),
                      {type.rawValue(), id, kind, static_cast<long long>(generation), static_cast<long long>(seq)});
        });
    }

    // Runs the operation in a write of its own and answers the sentence it was refused with.
    template <class F>
    std::optional<QString> refusal(F&& operation)
    {
        // No refusal means the write was kept, and later steps of the test build on it. Exceptions
        // other than EngineError pass through and fail the test.
        try {
            store->write([&](Handle& h) { operation(h); });
        } catch (const EngineError& e) {
            // A record that isn't found also arrives as EngineError, so the kind is checked to
            // keep it from passing as a limit refusal.
            EXPECT_EQ(e.kind(), EngineError::Kind::Invalid);
            return e.text();
        }
        return std::nullopt;
    }
};

// Every cell of the table of how queued kinds combine, on a link.
TEST_F(QueueTest, KindsCombineAsTheTableSays)
{
    // The order matters: the values index the kinds array below, so Before::update, which is 3,
    // has to line up with "update".
    enum class Before { none, createNotSent, createSent, update, delete_ };
    enum class Op { create, update, delete_ };
    // Here `stored` means the row as it was before the operation, and `seeded` the base that was
    // put there during setup.
    enum class BaseAfter { none, stored, seeded };
    struct Case {
        Before before;
        Op op;
        // Empty when the operation should leave no queue entry at all.
        std::optional<QueueRow> after;
        BaseAfter base;
        bool sentKept;
    };
    // A new entry starts at generation 1 and takes the place after the highest seq, 5 + 1 = 6. An
    // entry seeded with generation 2 and seq 3 goes to generation 3 and keeps its place.
    const QueueRow freshCreate{"create", 1, 6}, freshUpdate{"update", 1, 6}, freshDelete{"delete", 1, 6};
    const QueueRow create3{"create", 3, 3}, update3{"update", 3, 3}, delete3{"delete", 3, 3};
    // Five starting states times three operations give fifteen cases. The two create states differ
    // on delete: an unsent create disappears with its base, while a sent one becomes a delete with
    // the stored row as base.
    const Case cases[] = {
        {Before::none, Op::create, freshCreate, BaseAfter::none, false},
        {Before::none, Op::update, freshUpdate, BaseAfter::stored, false},
        {Before::none, Op::delete_, freshDelete, BaseAfter::stored, false},
        {Before::createNotSent, Op::create, create3, BaseAfter::none, false},
        {Before::createNotSent, Op::update, create3, BaseAfter::none, false},
        {Before::createNotSent, Op::delete_, std::nullopt, BaseAfter::none, false},
        {Before::createSent, Op::create, create3, BaseAfter::none, true},
        {Before::createSent, Op::update, create3, BaseAfter::none, true},
        {Before::createSent, Op::delete_, delete3, BaseAfter::stored, true},
        {Before::update, Op::create, create3, BaseAfter::seeded, false},
        {Before::update, Op::update, update3, BaseAfter::seeded, false},
        {Before::update, Op::delete_, delete3, BaseAfter::seeded, false},
        {Before::delete_, Op::create, create3, BaseAfter::seeded, false},
        {Before::delete_, Op::update, update3, BaseAfter::seeded, false},
        {Before::delete_, Op::delete_, delete3, BaseAfter::seeded, false},
    };
    const QString id = QStringLiteral("e");
    // The title differs from that of the stored link, so a base overwritten by the operation would
    // show up.
    const JSONValue::Object seededBase{{QStringLiteral("id"), id}, {QStringLiteral("title"), "confirmed"}};
    const JSONValue::Object sentBody{{QStringLiteral("id"), id}, {QStringLiteral("title"), "first send"}};

    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << index++);
        // Every case uses the same id, so leftovers of the previous one would change its result.
        store = std::make_unique<Store>(std::nullopt);
        // Another entity holds seq 5, so a new row takes 6; an existing row of ours holds 3.
        seedPending(EntityType::task, QStringLiteral("other"), QStringLiteral("update"), 1, 5);
        // The empty first element only fills the slot of Before::none, which the check below keeps
        // from being used.
        const QString kinds[] = {QString(), "create", "create", "update", "delete"};
        if (c.before != Before::none)
            seedPending(EntityType::link, id, kinds[static_cast<int>(c.before)], 2, 3);
        // This record of a sent body is all that separates the two create states; their queue
        // entries are identical.
        if (c.before == Before::createSent)
            store->recordSentCreate(EntityType::link, id, sentBody, 1);
        store->write([&](Handle& h) {
            // Only updates and deletes start with a base, as a queued create has no accepted state
            // to keep.
            if (c.before == Before::update || c.before == Before::delete_)
                Store::saveBase(EntityType::link, id, seededBase, h);
            // A create must find the id free or its insert fails, while an update or delete needs
            // a row to work on.
            if (c.op != Op::create)
                RowCoding::insert(h, link(id));
        });

        // A write apart from the setup, so the operation meets state that is already stored.
        store->write([&](Handle& h) {
            switch (c.op) {
            case Op::create: Store::queueCreate(link(id, QStringLiteral("new")), limits, h); break;
            case Op::update:
                Store::queueUpdate<LinkRecord>(id, [](LinkRecord& l) { l.title = QStringLiteral("edited"); }, limits, h);
                break;
            case Op::delete_: Store::queueDelete<LinkRecord>(id, h); break;
            }
        });

        EXPECT_EQ(queueRow(EntityType::link, id), c.after);
        // The other entity's entry must come through unchanged.
        EXPECT_EQ(queueRow(EntityType::task, QStringLiteral("other")), (QueueRow{"update", 1, 5}));
        const auto base = store->base(EntityType::link, id);
        switch (c.base) {
        case BaseAfter::none: EXPECT_EQ(base, std::nullopt); break;
        case BaseAfter::stored: EXPECT_EQ(base, link(id).json()); break;
        case BaseAfter::seeded: EXPECT_EQ(base, seededBase); break;
        }
        // The sent body has to outlive later edits and even the delete, still with its first
        // title.
        const auto sent = store->read([&](Handle& h) { return Store::sentCreate(EntityType::link, id, h); });
        EXPECT_EQ(sent.has_value(), c.sentKept);
        if (sent) {
            EXPECT_EQ(sent->json, sentBody);
        }

        // Whatever the queue entry became, the local row shows the latest operation.
        const auto row = store->fetch<LinkRecord>(id);
        switch (c.op) {
        case Op::create: EXPECT_EQ(row, link(id, QStringLiteral("new"))); break;
        case Op::update: EXPECT_EQ(row, link(id, QStringLiteral("edited"))); break;
        case Op::delete_: EXPECT_EQ(row, std::nullopt); break;
        }
    }
}

// Calls the visitor once per listed type, from left to right. The type_identity tag carries the
// type without building a record.
template <class... R, class F>
void forEachRecordType(TypeList<R...>, F&& visit)
{
    (visit(std::type_identity<R>{}), ...);
}

// Each member queues against its own table and wire name in the real schema.
TEST_F(QueueTest, EveryMemberQueuesItsOwnKindOfRecord)
{
    using Creatable = TypeList<LinkRecord, ItemLinkRecord, SubtaskRecord, NoteRecord, PageRecord, CommentRecord,
        ReminderRecord, ReadMarkerRecord, ListPreferenceRecord>;
    using Updatable = TypeList<LinkRecord, SubtaskRecord, NoteRecord, PageRecord, CommentRecord, ReminderRecord,
        ReadMarkerRecord, UserRecord, ListRecord, MembershipRecord, PrivateFolderRecord, SharedFolderRecord,
        FolderMembershipRecord, ListPreferenceRecord>;
    using Deletable = TypeList<LinkRecord, ItemLinkRecord, SubtaskRecord, FileRecord, NoteRecord, PageRecord,
        CommentRecord, ReminderRecord>;
    // Sets nothing but the id, so the default values of each type have to satisfy the table and
    // the limits.
    const auto record = []<class R>(std::type_identity<R>, const QString& id) {
        R r;
        r.id = id;
        return r;
    };

    // The three passes share one store and are kept apart by the ids new, old and gone. Each pair
    // of type and id is thus queued once, which is why generation 1 is expected throughout.
    forEachRecordType(Creatable{}, [&]<class R>(std::type_identity<R> type) {
        SCOPED_TRACE(R::entityType.rawValue().toStdString());
        store->write([&](Handle& h) { Store::queueCreate(record(type, QStringLiteral("new")), limits, h); });
        EXPECT_EQ(store->pending(R::entityType, QStringLiteral("new")),
                  (Pending{R::entityType, QStringLiteral("new"), PendingKind::create, 1}));
        EXPECT_TRUE(store->fetch<R>(QStringLiteral("new")));
    });
    forEachRecordType(Updatable{}, [&]<class R>(std::type_identity<R> type) {
        SCOPED_TRACE(R::entityType.rawValue().toStdString());
        store->write([&](Handle& h) {
            RowCoding::insert(h, record(type, QStringLiteral("old")));
            // Uses the revision because it is a field that all the listed types have; the change
            // needs no knowledge of the type.
            Store::queueUpdate<R>(QStringLiteral("old"), [](R& r) { r.revision = 7; }, limits, h);
        });
        EXPECT_EQ(store->pending(R::entityType, QStringLiteral("old")),
                  (Pending{R::entityType, QStringLiteral("old"), PendingKind::update, 1}));
        EXPECT_EQ(store->fetch<R>(QStringLiteral("old"))->revision, 7);
        // The base must be the record from before the edit, without revision 7.
        EXPECT_EQ(store->base(R::entityType, QStringLiteral("old")), record(type, QStringLiteral("old")).json());
    });
    // To-dos, lists and folders are left out of this list; removeForDelete takes a separate branch
    // for them.
    forEachRecordType(Deletable{}, [&]<class R>(std::type_identity<R> type) {
        SCOPED_TRACE(R::entityType.rawValue().toStdString());
        store->write([&](Handle& h) {
            RowCoding::insert(h, record(type, QStringLiteral("gone")));
            Store::queueDelete<R>(QStringLiteral("gone"), h);
        });
        EXPECT_EQ(store->pending(R::entityType, QStringLiteral("gone")),
                  (Pending{R::entityType, QStringLiteral("gone"), PendingKind::delete_, 1}));
        EXPECT_EQ(store->fetch<R>(QStringLiteral("gone")), std::nullopt);
    });
}

// Follows two links through interleaved edits to show that a later edit raises the generation
// without moving the entry back in the queue.
TEST_F(QueueTest, LaterEditsKeepTheFirstBaseAndPlaceAndCountEveryChange)
{
    store->write([&](Handle& h) {
        RowCoding::insert(h, link(QStringLiteral("a"), QStringLiteral("v0")));
        RowCoding::insert(h, link(QStringLiteral("b")));
    });
    const JSONValue::Object before = link(QStringLiteral("a"), QStringLiteral("v0")).json();
    // Each call is a write of its own, so the edits are not merged by sharing one.
    const auto retitle = [&](const QString& id, const QString& title) {
        store->write([&](Handle& h) {
            Store::queueUpdate<LinkRecord>(id, [&](LinkRecord& l) { l.title = title; }, limits, h);
        });
    };
    retitle(QStringLiteral("a"), QStringLiteral("v1"));
    retitle(QStringLiteral("b"), QStringLiteral("other"));
    retitle(QStringLiteral("a"), QStringLiteral("v2"));
    retitle(QStringLiteral("a"), QStringLiteral("v2")); // no change still counts

    // Link a was edited three times but entered the queue first, hence generation 3 at seq 1; b
    // has one edit at seq 2.
    EXPECT_EQ(queueRow(EntityType::link, QStringLiteral("a")), (QueueRow{"update", 3, 1}));
    EXPECT_EQ(queueRow(EntityType::link, QStringLiteral("b")), (QueueRow{"update", 1, 2}));
    EXPECT_EQ(store->base(EntityType::link, QStringLiteral("a")), before);
    const auto stored = store->read([](Handle& h) {
        return h.queryOne(QStringLiteral("SELECT json FROM bases WHERE entity_id = 'a'"))->text(QStringLiteral("json"));
    });
    // Reads the raw text of the base, because comparing parsed objects would not reveal the order
    // in which the keys were written.
    EXPECT_LT(stored.indexOf(QStringLiteral("\"id\"")), stored.indexOf(QStringLiteral("\"title\"")));
}

// Both the edit and the delete look the record up before writing anything, so neither a queue
// entry nor a base may appear.
TEST_F(QueueTest, AMissingRecordIsNotFoundAndNothingIsWritten)
{
    const auto expectNotFound = [&](const std::function<void(Handle&)>& operation) {
        try {
            store->write(operation);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), EngineError::Kind::NotFound);
            // The text of this error is the id that was looked up, not a sentence.
            EXPECT_EQ(e.text(), QStringLiteral("gone"));
        }
    };
    expectNotFound([&](Handle& h) { Store::queueUpdate<LinkRecord>(QStringLiteral("gone"), [](LinkRecord&) {}, limits, h); });
    expectNotFound([&](Handle& h) { Store::queueDelete<CommentRecord>(QStringLiteral("gone"), h); });
    expectNotFound([&](Handle& h) {
        // Covers the to-do overload, which reaches the same lookup through its own path.
        Store::queueUpdate(QStringLiteral("gone"), [](TaskRecord&) {}, limits, QStringLiteral("u1"), h);
    });
    EXPECT_EQ(count(QStringLiteral("pending")), 0);
    EXPECT_EQ(count(QStringLiteral("bases")), 0);
}

// The create checks don't look for duplicates. The insert itself fails with SqlError, before the
// entry is queued.
TEST_F(QueueTest, CreatingAnExistingIdIsTheDatabasesErrorAndQueuesNothing)
{
    store->write([&](Handle& h) { RowCoding::insert(h, link(QStringLiteral("a"))); });
    EXPECT_THROW(store->write([&](Handle& h) { Store::queueCreate(link(QStringLiteral("a")), limits, h); }),
                 sql::SqlError);
    EXPECT_EQ(count(QStringLiteral("pending")), 0);
}

TEST_F(QueueTest, AnExceptionInsideTheWriteLeavesNoQueueRows)
{
    // Stored in an earlier write, so this row must survive both failures below.
    store->write([&](Handle& h) { RowCoding::insert(h, link(QStringLiteral("a"))); });

    // A failure after whole queued changes.
    EXPECT_THROW(store->write([&](Handle& h) {
        // Both changes run to completion before the throw, so their rows, base and queue entries
        // all depend on the write being undone.
        Store::queueUpdate<LinkRecord>(QStringLiteral("a"), [](LinkRecord& l) { l.title = QStringLiteral("x"); }, limits, h);
        Store::queueCreate(comment(QStringLiteral("c1"), QStringLiteral("hi")), limits, h);
        throw std::runtime_error("crash");
    }), std::runtime_error);
    // A failure inside one, after its base was written.
    EXPECT_THROW(store->write([&](Handle& h) {
        // The change function throws inside queueEdit, when the base is already saved but the row
        // and the queue entry are not.
        Store::queueUpdate<LinkRecord>(QStringLiteral("a"), [](LinkRecord&) { throw std::runtime_error("crash"); },
                                       limits, h);
    }), std::runtime_error);

    EXPECT_EQ(count(QStringLiteral("pending")), 0);
    EXPECT_EQ(count(QStringLiteral("bases")), 0);
    EXPECT_EQ(count(QStringLiteral("comments")), 0);
    // The row is back to its original title, so the edit was undone together with its queue entry.
    EXPECT_EQ(store->fetch<LinkRecord>(QStringLiteral("a")), link(QStringLiteral("a")));
}

TEST_F(QueueTest, CommentLengthCountsCharactersUpToTheLimit)
{
    // Inserted directly, so the queue is still empty when the first edit is refused.
    store->write([&](Handle& h) { RowCoding::insert(h, comment(QStringLiteral("c"), QStringLiteral("short"))); });
    const auto editTo = [&](const QString& text) {
        return refusal([&](Handle& h) {
            Store::queueUpdate<CommentRecord>(QStringLiteral("c"), [&](CommentRecord& c) { c.text = text; }, limits, h);
        });
    };
    const QString tooLong = QStringLiteral("That comment is too long (at most 10,000).");

    EXPECT_EQ(editTo(QString(10001, QLatin1Char('a'))), tooLong);
    // A refusal must leave the old text, no queue entry and no base.
    EXPECT_EQ(store->fetch<CommentRecord>(QStringLiteral("c"))->text, QStringLiteral("short"));
    EXPECT_EQ(count(QStringLiteral("pending")), 0);
    EXPECT_EQ(count(QStringLiteral("bases")), 0);

    // e + combining acute: two code units, one character.
    EXPECT_EQ(editTo(QStringLiteral("e\u0301").repeated(10000)), std::nullopt);
    EXPECT_EQ(editTo(QString(10000, QLatin1Char('a'))), std::nullopt);
    // Generation 2 stands for the two accepted edits; the refused one left no count behind.
    EXPECT_EQ(queueRow(EntityType::comment, QStringLiteral("c")), (QueueRow{"update", 2, 1}));

    EXPECT_EQ(refusal([&](Handle& h) {
        Store::queueCreate(comment(QStringLiteral("d"), QString(10001, QLatin1Char('a'))), limits, h);
    }), tooLong);
    // The id d can be used again because the refused create stored nothing.
    EXPECT_EQ(refusal([&](Handle& h) {
        Store::queueCreate(comment(QStringLiteral("d"), QString(10000, QLatin1Char('a'))), limits, h);
    }), std::nullopt);
}

TEST_F(QueueTest, ARecordAlreadyBeyondTheLimitCanStillBeEdited)
{
    // The direct insert skips the length check, which is how a comment of 12,000 characters gets
    // in under a limit of 10,000.
    store->write([&](Handle& h) { RowCoding::insert(h, comment(QStringLiteral("c"), QString(12000, QLatin1Char('a')))); });
    EXPECT_EQ(refusal([&](Handle& h) {
        // The new text is even longer than the stored one, which shows that such an edit is not
        // measured at all.
        Store::queueUpdate<CommentRecord>(QStringLiteral("c"),
                                          [](CommentRecord& c) { c.text = QString(15000, QLatin1Char('b')); }, limits, h);
    }), std::nullopt);
    EXPECT_EQ(store->fetch<CommentRecord>(QStringLiteral("c"))->text.size(), 15000);
}

TEST_F(QueueTest, APageEditIsMeasuredAgainstTheStoredPageFirst)
{
    // A limit of 10 bytes lets short literals sit on either side of it.
    limits.documentBytes = 10;
    const auto page = [](const QString& id, const QByteArray& body) {
        PageRecord p;
        p.id = id;
        p.taskID = QStringLiteral("t1");
        p.listID = QStringLiteral("l1");
        p.body = body;
        return p;
    };
    const auto setBody = [&](const QString& id, const QByteArray& body) {
        return refusal([&](Handle& h) {
            Store::queueUpdate<PageRecord>(id, [&](PageRecord& p) { p.body = body; }, limits, h);
        });
    };
    // One page of 5 bytes within the limit and one of 12 beyond it; the second could not be
    // created through queueCreate.
    store->write([&](Handle& h) {
        RowCoding::insert(h, page(QStringLiteral("small"), "12345"));
        RowCoding::insert(h, page(QStringLiteral("big"), "123456789012"));
    });
    const QString tooLong = QStringLiteral("That page is too long (at most 10).");

    // The stored page fits, so the edit is held to the limit: 11 bytes are refused and 10
    // accepted.
    EXPECT_EQ(setBody(QStringLiteral("small"), "12345678901"), tooLong);
    EXPECT_EQ(store->fetch<PageRecord>(QStringLiteral("small"))->body, QByteArray("12345"));
    EXPECT_EQ(setBody(QStringLiteral("small"), "1234567890"), std::nullopt);
    // The stored 12 bytes are already too many, so 20 bytes pass.
    EXPECT_EQ(setBody(QStringLiteral("big"), QByteArray(20, 'x')), std::nullopt);
    // A create has no stored version to excuse it, so 11 bytes are refused.
    EXPECT_EQ(refusal([&](Handle& h) { Store::queueCreate(page(QStringLiteral("new"), QByteArray(11, 'x')), limits, h); }),
              tooLong);
    EXPECT_EQ(store->fetch<PageRecord>(QStringLiteral("new")), std::nullopt);
}

// Lists are created without checks in the queue code, but renaming one goes through queueUpdate
// and is measured: 256 characters are refused and 255 pass.
TEST_F(QueueTest, AListTitleHoldsAtMost255Characters)
{
    ListRecord list;
    list.id = QStringLiteral("l1");
    list.title = QStringLiteral("Groceries");
    list.position = QStringLiteral("a0");
    store->write([&](Handle& h) { RowCoding::insert(h, list); });
    const auto rename = [&](qsizetype length) {
        return refusal([&](Handle& h) {
            Store::queueUpdate<ListRecord>(QStringLiteral("l1"),
                                           [&](ListRecord& l) { l.title = QString(length, QLatin1Char('n')); }, limits, h);
        });
    };
    EXPECT_EQ(rename(256), QStringLiteral("That name is too long (at most 255)."));
    EXPECT_EQ(rename(255), std::nullopt);
}

TEST_F(QueueTest, ANoteIsCheckedForTheToDosRoomThenItsSize)
{
    limits.documentBytes = 10;
    // The two notes inserted below fill the to-do named full exactly.
    limits.notesPerTask = 2;
    const auto note = [](const QString& id, const QString& taskID, const QByteArray& body) {
        NoteRecord n;
        n.id = id;
        n.taskID = taskID;
        n.listID = QStringLiteral("l1");
        n.body = body;
        return n;
    };
    store->write([&](Handle& h) {
        RowCoding::insert(h, note(QStringLiteral("a"), QStringLiteral("full"), "1234"));
        RowCoding::insert(h, note(QStringLiteral("b"), QStringLiteral("full"), "1234"));
    });
    const QString tooLong = QStringLiteral("That note is too long (at most 10).");
    struct Case {
        const char* what;
        std::function<void(Handle&)> operation;
        std::optional<QString> refused;
    };
    // The cases run in order on one store. They can reuse the id c because the refused creates
    // leave no row, so the third case finds it free.
    const Case cases[] = {
        {"create on a full to-do", [&](Handle& h) {
            // Breaks both limits at once, 11 bytes on a full to-do; being told about the room
            // shows that it is checked first.
            Store::queueCreate(note(QStringLiteral("c"), QStringLiteral("full"), QByteArray(11, 'x')), limits, h);
        }, QStringLiteral("This to-do is full (at most 2).")},
        {"create beyond the size", [&](Handle& h) {
            Store::queueCreate(note(QStringLiteral("c"), QStringLiteral("t2"), QByteArray(11, 'x')), limits, h);
        }, tooLong},
        {"create at the size", [&](Handle& h) {
            Store::queueCreate(note(QStringLiteral("c"), QStringLiteral("t2"), QByteArray(10, 'x')), limits, h);
        }, std::nullopt},
        {"edit beyond the size", [&](Handle& h) {
            // Note a belongs to the full to-do, yet the edit is judged by size only, since edits
            // do not count room.
            Store::queueUpdate<NoteRecord>(QStringLiteral("a"), [](NoteRecord& n) { n.body = QByteArray(11, 'x'); },
                                           limits, h);
        }, tooLong},
        {"edit at the size", [&](Handle& h) {
            Store::queueUpdate<NoteRecord>(QStringLiteral("a"), [](NoteRecord& n) { n.body = QByteArray(10, 'x'); },
                                           limits, h);
        }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.operation), c.refused);
    }
    // Two seeded notes plus the one accepted create.
    EXPECT_EQ(count(QStringLiteral("notes")), 3);
    // One entry for the created note c and one for the accepted edit of a; the seeded notes and
    // the refused operations add none.
    EXPECT_EQ(count(QStringLiteral("pending")), 2);
}

TEST_F(QueueTest, TheFiveHundredAndFirstSubtaskFindsTheToDoFull)
{
    // The number makes the id unique, while the to-do stays the same so that the subtasks add up.
    const auto subtask = [](int n) {
        SubtaskRecord s;
        s.id = QStringLiteral("s%1").arg(n);
        s.taskID = QStringLiteral("t1");
        s.listID = QStringLiteral("l1");
        s.title = QStringLiteral("step");
        s.position = QStringLiteral("a0");
        return s;
    };
    // All 500 creates share one write, so each check has to count the rows inserted earlier in
    // that same write.
    store->write([&](Handle& h) {
        for (int n = 1; n <= 500; ++n)
            Store::queueCreate(subtask(n), limits, h);
    });
    EXPECT_EQ(refusal([&](Handle& h) { Store::queueCreate(subtask(501), limits, h); }),
              QStringLiteral("This to-do is full (at most 500)."));
    EXPECT_EQ(count(QStringLiteral("subtasks")), 500);
    EXPECT_EQ(count(QStringLiteral("pending")), 500);
    // The last accepted subtask is the 500th entry of the queue and was changed once.
    EXPECT_EQ(queueRow(EntityType::subtask, QStringLiteral("s500")), (QueueRow{"create", 1, 500}));

    // Another to-do has room of its own.
    SubtaskRecord elsewhere = subtask(502);
    // Room is counted per to-do, so one more subtask is accepted under t2 while t1 is full.
    elsewhere.taskID = QStringLiteral("t2");
    EXPECT_EQ(refusal([&](Handle& h) { Store::queueCreate(elsewhere, limits, h); }), std::nullopt);
}

TEST_F(QueueTest, ACommentCreateChecksTheToDosRoomBeforeItsLength)
{
    // With room for one comment, the second breaks both the room limit and the length limit, and
    // the answer names the room.
    limits.commentsPerTask = 1;
    store->write([&](Handle& h) { Store::queueCreate(comment(QStringLiteral("c1"), QStringLiteral("hi")), limits, h); });
    EXPECT_EQ(refusal([&](Handle& h) {
        Store::queueCreate(comment(QStringLiteral("c2"), QString(10001, QLatin1Char('a'))), limits, h);
    }), QStringLiteral("This to-do is full (at most 1)."));
}

// Completing and assigning in one edit must fill in both actor fields, though the change function
// sets neither.
TEST_F(QueueTest, AToDoEditStampsTheActingUser)
{
    // Starts out neither completed nor assigned, so both later values count as changes.
    TaskRecord task;
    task.id = QStringLiteral("t1");
    task.listID = QStringLiteral("l1");
    task.title = QStringLiteral("Milk");
    task.position = QStringLiteral("a0");
    store->write([&](Handle& h) { RowCoding::insert(h, task); });

    store->write([&](Handle& h) {
        Store::queueUpdate(QStringLiteral("t1"), [](TaskRecord& t) {
            t.completed = true;
            t.assigneeID = QStringLiteral("u2");
        }, limits, QStringLiteral("u1"), h);
    });
    const auto stored = store->fetch<TaskRecord>(QStringLiteral("t1"));
    EXPECT_EQ(stored->completedByID, QStringLiteral("u1"));
    EXPECT_EQ(stored->assignedByID, QStringLiteral("u1"));
    // The base is the to-do from before the edit, without any stamp.
    EXPECT_EQ(store->base(EntityType::task, QStringLiteral("t1")), task.json());
    // The stamps belong to the same edit, so the generation is 1 and not 2.
    EXPECT_EQ(queueRow(EntityType::task, QStringLiteral("t1")), (QueueRow{"update", 1, 1}));
}

} // namespace
} // namespace tf
