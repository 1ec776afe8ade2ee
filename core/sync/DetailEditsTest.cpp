/*
 * Runs DetailEdits on a store that holds one list and one to-do, and checks the rows and queue
 * entries that result. Several tests walk a table of cases on one store and clear the affected
 * tables before each case. Edits that must change nothing are checked by comparing everything()
 * before and after, so a partial write would show. Other tests ask the store directly for unread
 * counts, latest activity and a to-do's own file, since these answers rest on the same rows.
 */
#include "core/sync/DetailEdits.h"

#include "core/model/values/UUIDv7.h"
#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SampleIds.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;

using testing::kList;
using testing::kTask;
using testing::kOther;

class DetailEditsTest : public testing::LocalEditFixture {
protected:
    void SetUp() override
    {
        LocalEditFixture::SetUp();
        put(makeList(kList));
        putTask(kTask, kList, QStringLiteral("a0"));
    }

    // `n` rows of the child table on the to-do, with ids below any fresh one.
    void seed(const QString& table, int n)
    {
        // Pads to five digits, so 7 becomes "00007" and the ids sort in number order for the row
        // counts used here.
        const auto number = [](int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); };
        if (table == QStringLiteral("notes")) {
            putMany<NoteRecord>(n, [&](int i) {
                NoteRecord note;
                note.id = QStringLiteral("n") + number(i);
                note.revision = 5;
                note.taskID = kTask;
                note.listID = kList;
                note.body = QByteArray("", 0);
                return note;
            });
            return;
        }
        // Any table name other than "notes" ends up here. The "0-" prefix sorts below a time-based
        // id of 2024 such as "018c...", because "-" comes before "1".
        putMany<CommentRecord>(n, [&](int i) {
            CommentRecord comment = testing::makeComment(QStringLiteral("0-") + number(i), kTask, kList);
            comment.authorID = QStringLiteral("u-x");
            comment.text = QStringLiteral("seeded");
            return comment;
        });
    }

    // The caller picks the id because it carries meaning: unread counts go by id order, and latest
    // activity by the time inside the id.
    void putComment(const QString& id, const QString& author)
    {
        CommentRecord c = testing::makeComment(id, kTask, kList);
        c.authorID = author;
        put(c);
    }

    // The id is fixed, so a test can tell a moved marker from a newly created one. The row counts
    // as already known to the server, so moving it queues an update and not a create.
    void putMarker(const QString& readThroughID)
    {
        ReadMarkerRecord m;
        m.id = QStringLiteral("m1");
        m.revision = 5;
        m.userID = kMe;
        m.taskID = kTask;
        m.readThroughID = readThroughID;
        put(m);
    }
};

TEST_F(DetailEditsTest, NotesAndCommentsStopAtTheirLimitsAndWriteNothingPastThem)
{
    struct Case {
        const char* name;
        QString table;
        int seeded;
        QString commentText;
        std::optional<EngineError> error;
    };
    const QString longest(10000, QLatin1Char('x'));
    // One character each although every one is two code points.
    QString clusters;
    // The result has a size() of 20,000 but 10,000 visible characters, so a limit counted in
    // UTF-16 units would wrongly refuse it.
    for (int i = 0; i < 10000; ++i)
        clusters += QStringLiteral("e\u0301");
    // The seeded counts sit on both sides of each limit: 199 notes leave room for one more and 200
    // do not, and likewise 1,999 and 2,000 comments. The length cases do the same with 10,000 and
    // 10,001 characters.
    const std::vector<Case> cases = {
        {"a note at the last place", QStringLiteral("notes"), 199, {}, std::nullopt},
        {"a note past the limit", QStringLiteral("notes"), 200, {},
         EngineError::invalid(QStringLiteral("This to-do is full (at most 200)."))},
        {"a comment at the last place", QStringLiteral("comments"), 1999, QStringLiteral("ok"), std::nullopt},
        {"a comment past the limit", QStringLiteral("comments"), 2000, QStringLiteral("ok"),
         EngineError::invalid(QStringLiteral("This to-do is full (at most 2,000)."))},
        {"a comment at the longest", QStringLiteral("comments"), 0, longest, std::nullopt},
        {"combined characters count once", QStringLiteral("comments"), 0, clusters, std::nullopt},
        {"a comment one too long", QStringLiteral("comments"), 0, longest + QLatin1Char('x'),
         EngineError::invalid(QStringLiteral("That comment is too long (at most 10,000)."))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue is cleared too, so that the count of 1 expected below stands for this case's
        // edit alone.
        testing::clearTables(*store, {"notes", "comments", "pending"});
        seed(c.table, c.seeded);
        // Taken after seeding, so that the comparison sees only what the edit itself does.
        const QString before = everything();
        const std::optional<EngineError> error = failure([&] {
            if (c.table == QStringLiteral("notes"))
                details().addNote(kTask, QStringLiteral("Shopping"), QStringLiteral("new-note"));
            else
                details().addComment(kTask, c.commentText);
        });
        // For an allowed case both sides are empty, which also proves that no EngineError was
        // thrown.
        EXPECT_EQ(error, c.error);
        if (c.error)
            EXPECT_EQ(everything(), before);
        else
            EXPECT_EQ(pendingCount(), 1);
    }
}

TEST_F(DetailEditsTest, ACommentIsStoredUntrimmedByTheUserAndQueued)
{
    const CommentRecord made = details().addComment(kTask, QStringLiteral("  hello \n"));
    EXPECT_EQ(made.text, QStringLiteral("  hello \n"));
    EXPECT_EQ(made.authorID, kMe);
    EXPECT_EQ(made.listID, kList);
    EXPECT_EQ(made.revision, 0);
    EXPECT_EQ(store->comments(kTask), std::vector<CommentRecord>{made});
    EXPECT_EQ(queued(EntityType::comment, made.id)->kind, QStringLiteral("create"));

    // The comment's create is still waiting in the queue during the edit and the delete, so
    // nothing about it needs to reach the server and the queue must end empty.
    details().editComment(made.id, QStringLiteral(" edited "));
    EXPECT_EQ(store->comments(kTask).front().text, QStringLiteral(" edited "));
    details().deleteComment(made.id);
    EXPECT_TRUE(store->comments(kTask).empty());
    // A create that never left the device is forgotten.
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(DetailEditsTest, MissingRowsAreNotFoundWithTheGivenIDAndWriteNothing)
{
    // One snapshot serves all the cases, because none of them may write.
    const QString before = everything();
    // The expected id is that of the row that was looked up. For the two adds this is the to-do's
    // id and not the new row's; for the checklist call the missing note is reported before the
    // index matters.
    const std::vector<std::pair<QString, std::function<void()>>> cases = {
        {QStringLiteral("t-gone"), [&] { details().addNote(QStringLiteral("t-gone"), {}, QStringLiteral("n")); }},
        {QStringLiteral("t-gone"), [&] { details().addComment(QStringLiteral("t-gone"), QStringLiteral("x")); }},
        {QStringLiteral("n-gone"), [&] { details().setNoteText(QStringLiteral("n-gone"), QStringLiteral("x")); }},
        {QStringLiteral("n-gone"), [&] { details().setChecklistItem(QStringLiteral("n-gone"), 0, true); }},
        {QStringLiteral("n-gone"), [&] { details().writeLiveNoteText(QStringLiteral("n-gone"), QStringLiteral("x")); }},
        {QStringLiteral("n-gone"), [&] { details().deleteNote(QStringLiteral("n-gone")); }},
        {QStringLiteral("c-gone"), [&] { details().editComment(QStringLiteral("c-gone"), QStringLiteral("x")); }},
        {QStringLiteral("c-gone"), [&] { details().deleteComment(QStringLiteral("c-gone")); }},
    };
    for (const auto& [id, operation] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(failure(operation), EngineError::notFound(id));
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(DetailEditsTest, UnreadCountsOnlyOthersCommentsAfterTheMark)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> comments;
        std::optional<QString> mark;
        bool signedIn;
        std::int64_t unread;
    };
    // Comments with an id above the mark count as after it. In "others after the marker" the mark
    // c1 leaves c2 and c3, so 2 are unread; with the same mark but both later comments the user's
    // own, the answer is 0.
    const std::vector<Case> cases = {
        {"no marker: every comment of others", {{"c1", kOther}, {"c2", kMe}, {"c3", kOther}}, std::nullopt, true, 2},
        {"marker at the newest comment, the user's own", {{"c1", kOther}, {"c2", kMe}}, QStringLiteral("c2"), true, 0},
        {"only own comments after the marker", {{"c1", kOther}, {"c2", kMe}, {"c3", kMe}}, QStringLiteral("c1"), true,
         0},
        {"others after the marker", {{"c1", kOther}, {"c2", kOther}, {"c3", kOther}}, QStringLiteral("c1"), true, 2},
        {"no signed-in user", {{"c1", kOther}}, std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::clearTables(*store, {"comments", "read_markers"});
        for (const auto& [id, author] : c.comments)
            putComment(id, author);
        if (c.mark)
            putMarker(*c.mark);
        // unreadCount() takes no user, so the stored "user_id" decides whose comments are skipped.
        // Without one the answer is 0, although a comment by another user is there.
        store->setMeta(QStringLiteral("user_id"), c.signedIn ? std::optional<QString>(kMe) : std::nullopt);
        EXPECT_EQ(store->unreadCount(kTask), c.unread);
    }
}

TEST_F(DetailEditsTest, NoteTextAndChecklistGoThroughTheDocument)
{
    details().addNote(kTask, QStringLiteral("- [ ] eggs\n- [ ] milk"), QStringLiteral("n1"));
    NoteRecord note = store->notes(kTask).front();
    EXPECT_EQ(note.createdByID, kMe);
    EXPECT_EQ(note.checklistTotal, 2);

    // Indexes count from zero, so 1 is the milk line. One of two lines is then done.
    details().setChecklistItem(QStringLiteral("n1"), 1, true);
    note = store->notes(kTask).front();
    EXPECT_EQ(note.checklistDone, 1);
    EXPECT_TRUE(note.checklist.at(1).checked);

    const QString before = everything();
    // Index 2 is one past the last line, and the message counts from one, hence item 3.
    EXPECT_EQ(failure([&] { details().setChecklistItem(QStringLiteral("n1"), 2, true); }),
              EngineError::notFound(QStringLiteral("checklist item 3")));
    EXPECT_EQ(everything(), before);

    details().setNoteText(QStringLiteral("n1"), QStringLiteral("just text"));
    note = store->notes(kTask).front();
    EXPECT_EQ(note.plainText, QStringLiteral("just text"));
    // The new text has no checklist lines, so the total has to fall from 2 to 0 and not keep the
    // old value.
    EXPECT_EQ(note.checklistTotal, 0);
    // Reading the body again shows that the document itself changed and not just the members
    // derived from it.
    EXPECT_EQ(NoteDocument::fromBytes(note.body).text(), QStringLiteral("just text"));
}

TEST_F(DetailEditsTest, LiveTextChangesBringASecondCopyToTheSameText)
{
    details().addNote(kTask, QStringLiteral("first line"), QStringLiteral("n1"));
    // The copy is made before the edit, so it holds the history that the returned changes build
    // on.
    NoteDocument copy = NoteDocument::fromBytes(store->notes(kTask).front().body);

    const QByteArray changes = details().writeLiveNoteText(QStringLiteral("n1"), QStringLiteral("first line\n- [x] done"));
    // These bytes are the only way the new text reaches the copy, so equal texts prove that they
    // carry the whole edit.
    copy.applyChanges(changes);
    EXPECT_EQ(copy.text(), QStringLiteral("first line\n- [x] done"));
    const NoteRecord stored = store->notes(kTask).front();
    EXPECT_EQ(stored.plainText, copy.text());
    // The count comes from the "[x]" line, so live writing keeps the checklist in step as
    // setNoteText() does.
    EXPECT_EQ(stored.checklistDone, 1);
}

// The trailing "Z" makes the result UTC, and the format reads times with or without milliseconds.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs); }

TEST_F(DetailEditsTest, LatestActivityTakesWhatOthersCreatedCompletedOrCommented)
{
    struct Case {
        const char* name;
        std::optional<QString> createdBy;
        std::optional<QString> completedBy;
        std::optional<QString> completedAt;
        std::vector<std::pair<QDateTime, QString>> comments;
        std::optional<QDateTime> latest;
    };
    // Activity by the user is ignored and the latest of the rest wins. In the whole-seconds case
    // the other user's comment at 04:00 loses to the completion at 05:00; in the last case the
    // comment at 07:00 is the user's own, so 06:00 is the answer. A stamp such as "yesterday" is
    // passed over without an error, which leaves the comment at 04:00.
    const std::vector<Case> cases = {
        {"only the user's own", kMe, kMe, QStringLiteral("2024-01-01T09:00:00Z"), {{at("2024-01-01T08:00:00Z"), kMe}},
         std::nullopt},
        {"created by another", kOther, std::nullopt, std::nullopt, {}, at("2024-01-01T01:00:00Z")},
        {"completed by another, whole seconds", kMe, kOther, QStringLiteral("2024-01-01T05:00:00Z"),
         {{at("2024-01-01T04:00:00Z"), kOther}}, at("2024-01-01T05:00:00Z")},
        {"completed by another, fractional seconds", kMe, kOther, QStringLiteral("2024-01-01T05:00:00.250Z"), {},
         at("2024-01-01T05:00:00.250Z")},
        {"an unreadable stamp is no candidate", kMe, kOther, QStringLiteral("yesterday"),
         {{at("2024-01-01T04:00:00Z"), kOther}}, at("2024-01-01T04:00:00Z")},
        {"the newest comment of another", kMe, std::nullopt, std::nullopt,
         {{at("2024-01-01T04:00:00Z"), kOther}, {at("2024-01-01T06:00:00Z"), kOther}, {at("2024-01-01T07:00:00Z"), kMe}},
         at("2024-01-01T06:00:00Z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::clearTables(*store, {"comments", "tasks"});
        // The creation time lies only in the id, which is why the case created by another user
        // expects 01:00. The comments below get their times the same way.
        TaskRecord task = testing::makeTask(UUIDv7::generate(at("2024-01-01T01:00:00Z")), kList);
        task.createdByID = c.createdBy;
        // The flag follows completedBy, so a case without one is an open to-do.
        task.completed = c.completedBy.has_value();
        task.completedByID = c.completedBy;
        task.completedAt = c.completedAt;
        put(task);
        for (const auto& [when, author] : c.comments) {
            CommentRecord comment = testing::makeComment(UUIDv7::generate(when), task.id, kList);
            comment.authorID = author;
            put(comment);
        }
        EXPECT_EQ(store->latestActivity(task.id), c.latest);
    }
}

TEST_F(DetailEditsTest, MarkReadMovesTheMarkOnlyPastNewerActivityOfOthers)
{
    // The fixture's clock starts at 2024-01-01T00:00:00Z.
    putComment(UUIDv7::generate(at("2023-12-31T23:00:00Z")), kMe);
    QString before = everything();
    // The only comment so far is the user's own, so no marker may be created.
    details().markRead(kTask);
    EXPECT_EQ(everything(), before);

    // 23:30 on the evening before lies behind the clock's midnight, so a mark made now covers it.
    putComment(UUIDv7::generate(at("2023-12-31T23:30:00Z")), kOther);
    details().markRead(kTask);
    const std::optional<ReadMarkerRecord> created =
        store->read([&](Handle& h) { return Store::readMarker(kTask, kMe, h); });
    ASSERT_TRUE(created);
    EXPECT_EQ(UUIDv7::dateOf(created->readThroughID), clock.now());
    // Guards against using one new id for both the marker row and the mark.
    EXPECT_NE(created->id, created->readThroughID);
    EXPECT_EQ(queued(EntityType::readMarker, created->id)->kind, QStringLiteral("create"));
    EXPECT_EQ(store->unreadCount(kTask), 0);

    // The mark now stands at 00:00, past the latest activity at 23:30, so a second call must write
    // nothing.
    before = everything();
    details().markRead(kTask);
    EXPECT_EQ(everything(), before);

    // The clock goes to 02:00 and the new comment to 01:00, which is after the old mark at 00:00
    // but before now. The mark therefore moves, to 02:00.
    clock.advance(std::chrono::hours(2));
    putComment(UUIDv7::generate(at("2024-01-01T01:00:00Z")), kOther);
    details().markRead(kTask);
    const ReadMarkerRecord moved = *store->read([&](Handle& h) { return Store::readMarker(kTask, kMe, h); });
    // Moving keeps the marker's id, and the row count below confirms that no second marker was
    // added.
    EXPECT_EQ(moved.id, created->id);
    EXPECT_EQ(UUIDv7::dateOf(moved.readThroughID), clock.now());
    EXPECT_EQ(rows("read_markers"), 1);
}

TEST_F(DetailEditsTest, MarkReadMovesAMarkWhoseIDHoldsNoTime)
{
    putComment(UUIDv7::generate(at("2023-12-31T23:30:00Z")), kOther);
    // As text this value sorts above time-based ids, so a mark compared by spelling would look
    // newer than the comment and never move. Reading it as a time gives none, and so the mark
    // moves.
    putMarker(QStringLiteral("zzzzzzzz-zzzz"));
    details().markRead(kTask);
    const ReadMarkerRecord moved = *store->read([&](Handle& h) { return Store::readMarker(kTask, kMe, h); });
    EXPECT_EQ(moved.id, QStringLiteral("m1"));
    EXPECT_EQ(UUIDv7::dateOf(moved.readThroughID), clock.now());
    EXPECT_EQ(queued(EntityType::readMarker, QStringLiteral("m1"))->kind, QStringLiteral("update"));
}

TEST_F(DetailEditsTest, OnlyAToDoOfKindFileHasItsOwnFile)
{
    // f2 goes in before f1, so the expected f1 shows that the order of insertion does not decide.
    for (const char* id : {"f2", "f1"}) {
        FileRecord f;
        f.id = QString::fromLatin1(id);
        f.taskID = kTask;
        f.listID = kList;
        f.uploaderID = kMe;
        f.name = f.id + QStringLiteral(".pdf");
        f.contentType = QStringLiteral("application/pdf");
        f.state = QStringLiteral("ready");
        put(f);
    }
    TaskRecord task = tasks().existingTask(kTask);
    // The kind has to match exactly: "File" with a capital finds nothing, and neither does a
    // missing kind, although the to-do has two files throughout.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {QStringLiteral("file"), QStringLiteral("f1")},
        {QStringLiteral("todo"), std::nullopt},
        {QStringLiteral("File"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [kind, first] : cases) {
        SCOPED_TRACE(kind.value_or(QStringLiteral("no kind")).toStdString());
        // The kind is changed only on this copy and never stored, so ownFile() has to go by the
        // record it is handed.
        task.kindValue = kind;
        const std::optional<FileRecord> own = store->ownFile(task);
        EXPECT_EQ(own ? std::optional<QString>(own->id) : std::nullopt, first);
    }
    task.kindValue = QStringLiteral("file");
    // The right kind alone is not enough: an id that no file row names gives no file.
    task.id = QStringLiteral("t-without-files");
    EXPECT_EQ(store->ownFile(task), std::nullopt);
}

} // namespace
} // namespace tf
