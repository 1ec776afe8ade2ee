/*
 * Runs the engine's item edits against a store and checks what each one leaves behind: the task
 * row, its page, reminder or file, the queued changes and the number of commits. Set-up stores a
 * list with three members, a starred task at a1 and a plain one at a2, which the placement checks
 * measure against. Rows written with put stay out of the queue, so what the queue holds comes from
 * the edit under test. Adding an item can take several commits, the create first, so a refusal in
 * a later step leaves the earlier ones standing, and some tests pin down that state.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/FractionalIndex.h"
#include "core/net/FileAccessError.h"
#include "platform/sql/SqlError.h"
#include "testing/sync/EngineEditFixture.h"
#include "testing/sync/PageFixture.h"
#include "testing/sync/SampleIds.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kBob;
using testing::kMe;
using testing::makeList;
using testing::makeMembership;
using testing::makeSetting;
using testing::makeUser;
using testing::qs;

using testing::kList;
const QString kCara = QStringLiteral("u-cara");
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-05T10:00:00Z"), Qt::ISODate);

// Where a new item landed among the list's open to-dos: a starred one at a1
// and a plain one at a2.
enum class Place { aboveAll, belowStarred, bottom };

class ItemEditsTest : public testing::EngineEditFixture {
protected:
    void SetUp() override
    {
        EngineEditFixture::SetUp();
        put(makeList(kList));
        // A mention is matched by name among the list's members, so each user needs both a name
        // and a membership: "@Bob" then gives kBob.
        for (const auto& [id, name] : {std::pair{kMe, "Me"}, std::pair{kBob, "Bob"}, std::pair{kCara, "Cara"}}) {
            UserRecord user = makeUser(id);
            user.name = qs(name);
            put(user);
            put(makeMembership(QStringLiteral("m-") + id, id, kList));
        }
        // These two positions are the marks that placeOf compares with, so they can't be changed
        // without changing placeOf too.
        putTask(QStringLiteral("t-star"), kList, QStringLiteral("a1"), true);
        putTask(QStringLiteral("t-plain"), kList, QStringLiteral("a2"));
    }

    void putSetting(const QString& key, const QString& value)
    {
        SettingRecord setting = makeSetting(QStringLiteral("s-") + key, kMe);
        setting.key = key;
        setting.value = value;
        put(setting);
    }

    // The commits a call makes, counted by the store's observer.
    template <class Call>
    int commitsOf(Call&& call)
    {
        int commits = 0;
        // Held in a local so that it lives through the call. The count is read as soon as the call
        // returns, which relies on the observer running within each write.
        const StoreObserver observer = store->observe([&] { ++commits; });
        call();
        return commits;
    }

    // Every queued change as "<entity> <kind> <generation>", in push order.
    QStringList queue()
    {
        // A generation above 1 means a later edit was folded into the entry still waiting: a
        // create followed by one update reads "task create 2", not two rows.
        QStringList rows;
        for (const Store::Pending& p : store->allPending())
            rows.append(QStringLiteral("%1 %2 %3")
                            .arg(p.type.rawValue(), PendingKinds::rawValue(p.kind), QString::number(p.generation)));
        return rows;
    }

    // The texts of the item's page blocks, in page order; none without a page.
    std::optional<QStringList> pageTexts(const QString& taskID)
    {
        // No page gives nullopt, while a page without blocks gives an empty list, so a test can
        // tell an item whose page was never made from one whose page is empty.
        const std::optional<PageRecord> page = store->read([&](Handle& h) { return Store::pageOfTask(taskID, h); });
        if (!page)
            return std::nullopt;
        QStringList texts;
        for (const PageBlock& block : PageBase::blocksOf(page->body))
            texts.append(block.text.value_or(QStringLiteral("<no text>")));
        return texts;
    }

    // Positions compare as plain text, so a text such as "a1V" lies after a1 and before a2 and
    // counts as belowStarred. Anything from a2 on counts as bottom.
    Place placeOf(const TaskRecord& task)
    {
        if (task.position < QStringLiteral("a1"))
            return Place::aboveAll;
        return task.position < QStringLiteral("a2") ? Place::belowStarred : Place::bottom;
    }
};

TEST_F(ItemEditsTest, ATypedLineMakesTheItemItDescribesOneCommitPerStep)
{
    // A date picked by hand. It has to reach the item even when smart_dates is off.
    QuickAdd chosen;
    chosen.dueDate = QStringLiteral("2026-03-09");
    struct Case {
        const char* name;
        QString text;
        QuickAdd::Dates dates;
        bool starred;
        std::optional<QString> assignee;
        std::vector<std::pair<QString, QString>> settings;
        TaskRecord::Kind kind;
        QString title;
        std::optional<QString> url;
        bool isStarred;
        std::optional<QString> due;
        std::optional<QString> repeat; // "<type>/<interval>"
        std::optional<QString> assigned;
        std::optional<QStringList> page;
        std::optional<QString> remindAt;
        QStringList queued;
        // The steps commit one by one: the create, then an update for a kind, url, assignee or
        // repeat, then the page or the reminder. A page therefore takes 3 commits and a mention 2.
        int commits;
        Place place;
    };
    // With now at 10:00 on 5 March, "tomorrow" is 2026-03-06, and "every day 9am" also starts on
    // the 6th because nine has passed. With smart_dates off the word stays in the title and sets
    // no due date, though the star mark is still removed and obeyed. An assignee from the caller
    // wins over "@Bob", which leaves the title all the same. Without a position setting a plain
    // item goes just below the starred one, while both "bottom" and the capitalised "Top" put it
    // at the bottom.
    const std::vector<Case> cases = {
        {"a web address alone", qs("https://www.example.org/a?b=1"), QuickAdd::Dates::read(), false, {}, {},
         TaskRecord::Kind::link, qs("example.org"), qs("https://www.example.org/a?b=1"), false, {}, {}, {}, {}, {},
         {qs("task create 2")}, 2, Place::belowStarred},
        {"two lines", qs("Trip plan\n  pack the tent\nbook the train  "), QuickAdd::Dates::read(), false, {}, {},
         TaskRecord::Kind::page, qs("Trip plan"), {}, false, {}, {}, {}, QStringList{qs("pack the tent\nbook the train")},
         {}, {qs("task create 2"), qs("page create 1")}, 3, Place::belowStarred},
        {"the page command", qs("page: Ideas; first thoughts"), QuickAdd::Dates::read(), false, {}, {},
         TaskRecord::Kind::page, qs("Ideas"), {}, false, {}, {}, {}, QStringList{qs("first thoughts")}, {},
         {qs("task create 2"), qs("page create 1")}, 3, Place::belowStarred},
        {"a starred line, dates off, read", qs("! Call the dentist tomorrow"), QuickAdd::Dates::read(), false, {},
         {{qs("smart_dates"), qs("false")}}, TaskRecord::Kind::todo, qs("Call the dentist tomorrow"), {}, true, {},
         {}, {}, {}, {}, {qs("task create 1")}, 1, Place::aboveAll},
        {"a star mark at the end, dates off", qs("Call the dentist tomorrow !"), QuickAdd::Dates::read(), false, {},
         {{qs("smart_dates"), qs("false")}}, TaskRecord::Kind::todo, qs("Call the dentist tomorrow"), {}, true, {},
         {}, {}, {}, {}, {qs("task create 1")}, 1, Place::aboveAll},
        {"a starred line, dates off, tapped", qs("! Call the dentist"), QuickAdd::Dates::tapped(chosen), false, {},
         {{qs("smart_dates"), qs("false")}}, TaskRecord::Kind::todo, qs("Call the dentist"), {}, true,
         qs("2026-03-09"), {}, {}, {}, {}, {qs("task create 1")}, 1, Place::aboveAll},
        {"dates on, read", qs("Call the dentist tomorrow"), QuickAdd::Dates::read(), false, {}, {},
         TaskRecord::Kind::todo, qs("Call the dentist"), {}, false, qs("2026-03-06"), {}, {}, {}, {},
         {qs("task create 1")}, 1, Place::belowStarred},
        {"a mentioned member", qs("Paint the fence @Bob"), QuickAdd::Dates::read(), false, {}, {},
         TaskRecord::Kind::todo, qs("Paint the fence"), {}, false, {}, {}, kBob, {}, {}, {qs("task create 2")}, 2,
         Place::belowStarred},
        {"an assignee over a mentioned member", qs("Paint the fence @Bob"), QuickAdd::Dates::read(), false, kCara,
         {}, TaskRecord::Kind::todo, qs("Paint the fence"), {}, false, {}, {}, kCara, {}, {},
         {qs("task create 2")}, 2, Place::belowStarred},
        {"a repeat and a reminder", qs("Stretch every day 9am"), QuickAdd::Dates::read(), true, {}, {},
         TaskRecord::Kind::todo, qs("Stretch"), {}, true, qs("2026-03-06"), qs("day/1"), {}, {},
         qs("2026-03-06T09:00:00Z"), {qs("task create 2"), qs("reminder create 1")}, 3, Place::aboveAll},
        {"at the bottom", qs("Buy milk"), QuickAdd::Dates::read(), false, {}, {{qs("new_todo_position"), qs("bottom")}},
         TaskRecord::Kind::todo, qs("Buy milk"), {}, false, {}, {}, {}, {}, {}, {qs("task create 1")}, 1,
         Place::bottom},
        {"a page at the bottom", qs("Notes\nfirst"), QuickAdd::Dates::read(), false, {},
         {{qs("new_todo_position"), qs("Top")}}, TaskRecord::Kind::page, qs("Notes"), {}, false, {}, {}, {},
         QStringList{qs("first")}, {}, {qs("task create 2"), qs("page create 1")}, 3, Place::bottom},
        {"a lone star mark", qs("!"), QuickAdd::Dates::read(), false, {}, {}, TaskRecord::Kind::todo, QString(), {},
         true, {}, {}, {}, {}, {}, {qs("task create 1")}, 1, Place::aboveAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queue and settings start empty for each case, but the tasks of earlier cases stay, so a
        // place is judged against a1 and a2 and not by the item's rank in the list.
        store->write([&](Handle& h) {
            h.execute(QStringLiteral("DELETE FROM pending"));
            h.execute(QStringLiteral("DELETE FROM settings"));
        });
        for (const auto& [key, value] : c.settings)
            putSetting(key, value);
        // Moves the clock on so that no two cases add their items at the same instant.
        clock.advance(std::chrono::seconds(1));

        TaskRecord item;
        const int commits = commitsOf([&] { item = engine->items().addItem(c.text, kList, kNow, c.dates, c.starred, c.assignee); });

        // The returned record must be the row as it stands after the last step, not as it was
        // first created.
        EXPECT_EQ(store->fetch<TaskRecord>(item.id), item);
        EXPECT_EQ(item.kind(), c.kind);
        EXPECT_EQ(item.kindValue, TaskRecord::rawValue(c.kind));
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.url, c.url);
        EXPECT_EQ(item.starred, c.isStarred);
        EXPECT_EQ(item.dueDate, c.due);
        // An interval that is not set reads as 0, so a repeat without one shows up as "day/0" and
        // fails against "day/1".
        EXPECT_EQ(item.recurrenceType ? std::optional(*item.recurrenceType + QLatin1Char('/')
                                                      + QString::number(item.recurrenceInterval.value_or(0)))
                                      : std::nullopt,
                  c.repeat);
        EXPECT_EQ(item.assigneeID, c.assigned);
        // Assigning also records who did it, and an item without an assignee must carry neither
        // id.
        EXPECT_EQ(item.assignedByID, c.assigned ? std::optional(kMe) : std::nullopt);
        EXPECT_EQ(item.createdByID, kMe);
        EXPECT_FALSE(item.completed);
        EXPECT_EQ(pageTexts(item.id), c.page);
        const std::optional<ReminderRecord> reminder = store->reminder(item.id);
        // Comparing optionals makes an unexpected reminder fail just as an absent one does.
        EXPECT_EQ(reminder ? std::optional(reminder->remindAt) : std::nullopt, c.remindAt);
        if (reminder) {
            EXPECT_EQ(reminder->userID, kMe);
        }
        EXPECT_EQ(queue(), c.queued);
        EXPECT_EQ(commits, c.commits);
        EXPECT_EQ(placeOf(item), c.place);
    }
}

TEST_F(ItemEditsTest, APlainToDoIsOnlyCreatedAndAPageNeverReadsTheMentions)
{
    const TaskRecord todo = engine->items().addItem(qs("Water the plants"), kList, kNow, QuickAdd::Dates::read(), false, {});
    EXPECT_EQ(queued(EntityType::task, todo.id), (testing::QueueRow{qs("create"), 1, 1}));
    EXPECT_EQ(pendingCount(), 1);
    EXPECT_EQ(todo.kindValue, qs("todo"));
    // A base keeps a stored row as it was before its first local edit. An item made here has no
    // such earlier state.
    EXPECT_FALSE(store->base(EntityType::task, todo.id));

    // "@Bob" in a page's title is text, not an assignment.
    const TaskRecord page = engine->items().addItem(qs("Plan with @Bob\ndetails"), kList, kNow, QuickAdd::Dates::read(), false, {});
    EXPECT_EQ(page.title, qs("Plan with @Bob"));
    EXPECT_FALSE(page.assigneeID);
}

TEST_F(ItemEditsTest, AHandSortedListPlacesATopItemBelowTheStarredInTheUsersOrder)
{
    // The hand order names both tasks, so an item added at the top has to be written into that
    // order as well as given a position.
    putPreference(kList, qs("manual"), {qs("t-star"), qs("t-plain")});
    const TaskRecord item = engine->items().addItem(qs("Sweep"), kList, kNow, QuickAdd::Dates::read(), false, {});
    EXPECT_EQ(store->preference(kList)->manualOrder, (QStringList{qs("t-star"), item.id, qs("t-plain")}));

    putSetting(qs("new_todo_position"), qs("bottom"));
    const TaskRecord last = engine->items().addItem(qs("Mop"), kList, kNow, QuickAdd::Dates::read(), false, {});
    EXPECT_EQ(placeOf(last), Place::bottom);
    // The bottom item is not written into the order: it reads as it did after the first add, and
    // "Mop" is placed by its position alone.
    EXPECT_EQ(store->preference(kList)->manualOrder, (QStringList{qs("t-star"), item.id, qs("t-plain")}));
}

TEST_F(ItemEditsTest, AnUnknownOrFullListWritesNothing)
{
    // A snapshot of the store, compared after the refusals to show that they wrote nothing.
    const QString before = everything();
    const std::optional<EngineError> unknown =
        failure([&] { engine->items().addItem(qs("Buy milk"), qs("l-none"), kNow, QuickAdd::Dates::read(), false, {}); });
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->kind(), EngineError::Kind::NotFound);
    EXPECT_EQ(unknown->text(), qs("l-none"));
    // The path leads to no file, yet the error names the list, so the list is looked up before the
    // file is opened.
    const std::optional<EngineError> unknownFile =
        failure([&] { engine->items().addFileItem(qs("l-none"), qs("/nowhere/a.pdf"), qs("application/pdf")); });
    ASSERT_TRUE(unknownFile);
    EXPECT_EQ(unknownFile->text(), qs("l-none"));
    EXPECT_EQ(everything(), before);

    // Set-up has already stored two tasks, so this fills the list exactly to its limit: 9,998 here
    // plus t-star and t-plain make 10,000.
    putMany<TaskRecord>(static_cast<int>(engine->limits().tasksPerList) - 2, [](int i) {
        return testing::makeTask(QStringLiteral("f%1").arg(i), kList);
    });
    const QString full = everything();
    // The create is the first step, so refusing it also stops the page: neither an item nor a page
    // is left.
    const std::optional<EngineError> refused =
        failure([&] { engine->items().addItem(qs("page: One more; text"), kList, kNow, QuickAdd::Dates::read(), false, {}); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text(), qs("This list is full (at most 10,000)."));
    EXPECT_EQ(everything(), full);
}

TEST_F(ItemEditsTest, AMentionThatCannotBeReadKeepsTheTitleButUnreadSettingsStopTheAdd)
{
    // Without this table the mention lookup throws. The planner catches that, keeps "@Bob" in the
    // title and sets no assignee.
    store->write([](Handle& h) { h.execute(QStringLiteral("DROP TABLE list_memberships")); });
    const TaskRecord item = engine->items().addItem(qs("Paint the fence @Bob"), kList, kNow, QuickAdd::Dates::read(), false, {});
    EXPECT_EQ(item.title, qs("Paint the fence @Bob"));
    EXPECT_FALSE(item.assigneeID);
    // With no assignee there is no second step, so the entry stays at generation 1.
    EXPECT_EQ(queue(), (QStringList{qs("task create 1")}));

    // Where the item goes is not guessed.
    store->write([](Handle& h) { h.execute(QStringLiteral("DROP TABLE settings")); });
    // Tapped dates skip the smart_dates read, and a failed mention lookup is only noted, so what
    // throws here is the read of the position setting.
    EXPECT_THROW(engine->items().addItem(qs("Buy milk"), kList, kNow, QuickAdd::Dates::tapped(), false, {}), sql::SqlError);
    // This path leads to no file either, but the settings error comes first, before an item is
    // made.
    EXPECT_THROW(engine->items().addFileItem(kList, qs("/nowhere/a.pdf"), qs("application/pdf")), sql::SqlError);
    // The two tasks from set-up and the fence item. Neither of the stopped adds left a row.
    EXPECT_EQ(rows(qs("tasks")), 3);
    EXPECT_EQ(queue(), (QStringList{qs("task create 1")}));
}

TEST_F(ItemEditsTest, APageOverTheLimitLeavesThePageItemWithoutItsPage)
{
    // Letters that do not repeat in a pattern, so the saved page cannot pack them small.
    QString text = qs("Long read\n");
    // A fixed seed gives the same text on each run, so the outcome does not depend on chance.
    std::uint32_t seed = 7;
    // One of 94 characters holds about 6.5 bits, so 2,500,000 of them still need more than
    // 2,000,000 bytes however well they are packed. A much smaller count could slip under the
    // limit.
    for (int i = 0; i < 2500000; ++i) {
        // Relies on unsigned arithmetic wrapping at 2^32. The first step gives 1025555898.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte, since the low bits of such a generator repeat quickly, and maps it
        // to a character from '!' to '~'. The first step's byte is 61, which gives '^'. Neither a
        // space nor a line break can come out, so the page text is one long line.
        text.append(QChar(u'!' + (seed >> 24) % 94));
    }
    const std::optional<EngineError> refused =
        failure([&] { engine->items().addItem(text, kList, kNow, QuickAdd::Dates::read(), false, {}); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text(), qs("That page is too long (at most 2,000,000)."));

    const std::vector<TaskRecord> made = store->read([&](Handle& h) {
        return RowCoding::queryAll<TaskRecord>(h, QStringLiteral("SELECT * FROM tasks WHERE title = 'Long read'"));
    });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].kind(), TaskRecord::Kind::page);
    EXPECT_EQ(pageTexts(made[0].id), std::nullopt);
    // The create and the change to a page item were committed before the refusal and stay queued,
    // with no page entry after them.
    EXPECT_EQ(queue(), (QStringList{qs("task create 2")}));
}

TEST_F(ItemEditsTest, AFileItemIsTitledByTheFileAndItsBytesWaitForThePush)
{
    QTemporaryDir dir;
    // The second dot shows that the title keeps the whole file name, extension included.
    const QString path = dir.filePath(qs("Floor plan.v2.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7 plan");
    // Closing flushes the buffered bytes, so the file has its full size before the engine looks at
    // it.
    file.close();

    TaskRecord item;
    const int commits = commitsOf([&] { item = engine->items().addFileItem(kList, path, qs("application/pdf")); });

    EXPECT_EQ(item.title, qs("Floor plan.v2.pdf"));
    EXPECT_EQ(item.kindValue, qs("file"));
    EXPECT_FALSE(item.starred);
    EXPECT_EQ(placeOf(item), Place::belowStarred);
    const std::vector<FileRecord> files = store->files(item.id);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, qs("Floor plan.v2.pdf"));
    // "%PDF-1.7" is 8 bytes, the space 1 and "plan" 4.
    EXPECT_EQ(files[0].byteSize, 13);
    EXPECT_EQ(files[0].contentType, qs("application/pdf"));
    EXPECT_EQ(files[0].state, qs("pending"));
    // The store gives back the very path that was passed in, looked up by the file's id.
    EXPECT_EQ(store->read([&](Handle& h) { return Store::localPath(files[0].id, h); }), path);
    EXPECT_EQ(queue(), (QStringList{qs("task create 2"), qs("file create 1")}));
    // One commit each for the create, the change to a file item and the file record.
    EXPECT_EQ(commits, 3);
    EXPECT_EQ(store->fetch<TaskRecord>(item.id), item);
}

TEST_F(ItemEditsTest, ARefusedFileLeavesTheFileItemWithoutAFile)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(qs("film.mov"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sparse: no disk is used for the gap.
    ASSERT_TRUE(file.resize(engine->limits().fileBytes + 1));
    file.close();

    // One byte over the limit is enough to be refused, and by then the item exists, titled by the
    // file.
    const std::optional<EngineError> refused = failure([&] { engine->items().addFileItem(kList, huge, qs("video/quicktime")); });
    ASSERT_TRUE(refused);
    // The curly quotes lie outside ASCII, so the text is decoded as UTF-8 explicitly.
    EXPECT_EQ(refused->text(), QString::fromUtf8("“film.mov” is too big. Files can be up to 1000 MB."));

    const std::vector<TaskRecord> made = store->read([&](Handle& h) {
        return RowCoding::queryAll<TaskRecord>(h, QStringLiteral("SELECT * FROM tasks WHERE title = 'film.mov'"));
    });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].kindValue, qs("file"));
    EXPECT_TRUE(store->files(made[0].id).empty());
    // Only the create and the change of kind were committed, so no file entry waits for the push.
    EXPECT_EQ(queue(), (QStringList{qs("task create 2")}));

    EXPECT_THROW(engine->items().addFileItem(kList, dir.filePath(qs("gone.txt")), qs("text/plain")), FileAccessError);
    // Opening a path with no file also fails after the item was made, so its row stays, titled by
    // the name in the path.
    EXPECT_EQ(rows(qs("tasks"), qs("title"), sql::Value(qs("gone.txt"))), 1);
}

TEST_F(ItemEditsTest, ChangingTheKindReopensEveryKindButAToDoAndKeepsTheRest)
{
    struct Case {
        const char* name;
        TaskRecord::Kind from;
        bool completed;
        TaskRecord::Kind to;
        bool stillCompleted;
    };
    // Completion survives the change into a to-do and is lost on the change into a page or a file.
    // The open items show that a change of kind never completes anything.
    const Case cases[] = {
        {"a completed to-do into a page", TaskRecord::Kind::todo, true, TaskRecord::Kind::page, false},
        {"a completed to-do into a file", TaskRecord::Kind::todo, true, TaskRecord::Kind::file, false},
        {"a completed item into a to-do", TaskRecord::Kind::page, true, TaskRecord::Kind::todo, true},
        {"a link into a to-do", TaskRecord::Kind::link, false, TaskRecord::Kind::todo, false},
        {"an open to-do into a link", TaskRecord::Kind::todo, false, TaskRecord::Kind::link, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one id. A base left from the case before could still hold that case's
        // kind and fail the last check of the loop, so the bases are cleared along with the queue
        // and the row.
        store->write([&](Handle& h) {
            h.execute(QStringLiteral("DELETE FROM pending"));
            h.execute(QStringLiteral("DELETE FROM bases"));
            Store::deleteRow(EntityType::task, qs("t-kind"), h);
        });
        TaskRecord stored = testing::makeTask(qs("t-kind"), kList);
        stored.setKind(c.from);
        // The url and the due date are set whatever the kind. The expected row is built from this
        // one, so an edit that changed either would fail.
        stored.url = qs("https://example.org/kept");
        stored.completed = c.completed;
        stored.completedAt = c.completed ? std::optional(qs("2026-03-01T08:00:00Z")) : std::nullopt;
        stored.completedByID = c.completed ? std::optional(kBob) : std::nullopt;
        stored.dueDate = qs("2026-03-04");
        put(stored);

        engine->items().setKind(qs("t-kind"), c.to);

        TaskRecord expected = stored;
        expected.setKind(c.to);
        // Reopening clears the three completion fields together. A leftover time or user would
        // fail the comparison of the whole row.
        if (!c.stillCompleted) {
            expected.completed = false;
            expected.completedAt.reset();
            expected.completedByID.reset();
        }
        EXPECT_EQ(store->fetch<TaskRecord>(qs("t-kind")), expected);
        EXPECT_EQ(queue(), (QStringList{qs("task update 1")}));
        // Base fields are held as JSON, so a string comes with its quotes. The value is the kind
        // from before the edit.
        EXPECT_EQ(baseField(EntityType::task, qs("t-kind"), qs("kind")), qs("\"") + TaskRecord::rawValue(c.from) + qs("\""));
    }

    const QString before = everything();
    const std::optional<EngineError> unknown = failure([&] { engine->items().setKind(qs("t-none"), TaskRecord::Kind::page); });
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->kind(), EngineError::Kind::NotFound);
    EXPECT_EQ(unknown->text(), qs("t-none"));
    EXPECT_EQ(everything(), before);
}

} // namespace
} // namespace tf
