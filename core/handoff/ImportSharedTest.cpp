/*
 * Runs the import against a real store and engine with an inbox in a temporary folder, then checks
 * the database, the reported result and the files left behind. The tests write items with
 * SharedInbox::add, call run() and compare; what an item leaves in the inbox tells whether it was
 * finished, is waiting or was refused. Since a finished item loses its files, a test can run the
 * import repeatedly on one store and see just the newly added items. The last test covers the
 * separate step that fills in link titles and descriptions.
 */
#include "core/handoff/ImportShared.h"

#include "core/model/records/LinkRecord.h"
#include "core/model/rules/Limits.h"
#include "core/sync/LinkPreviewSource.h"
#include "platform/async/Blocking.h"
#include "testing/store/RecordMakers.h"
#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tf {
namespace {

using testing::kMe;

using testing::qs;

// A fixed morning with the minute as the variable part, so that tests control the order of items
// by their creation time. The minute has to stay within 0 to 59, or QTime is invalid.
QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 5, 4), QTime(9, minute), Qt::UTC);
}

// Keeps inbox and snapshot copies in two separate temporary folders, so a copy made by the import
// is not mistaken for a file left in the inbox.
class ImportSharedTest : public testing::SyncEngineFixture {
protected:
    QTemporaryDir dir;
    QTemporaryDir copiesDir;
    QString inbox() const { return dir.path() + qs("/SharedInbox"); }
    std::optional<QString> base() const { return dir.path(); }

    // The user id has to be in the store before items that name a user are imported, and the two
    // lists are the targets the tests choose between.
    void SetUp() override
    {
        store->setMeta(qs("user_id"), kMe);
        put(testing::makeList(qs("L-inbox")));
        put(testing::makeList(qs("L-work")));
    }

    SharedInbox::Item item(const char* title, int minute, std::optional<QString> url = std::nullopt)
    {
        return SharedInbox::Item::make({.title = qs(title), .url = std::move(url), .createdAt = at(minute)});
    }
    // Writes the picture and points the item at it by bare name. Call it before SharedInbox::add,
    // so that the stored item already carries the path. A failed ASSERT leaves just this helper:
    // the caller goes on with an item that has no snapshotPath.
    void addSnapshot(SharedInbox::Item& it, const QString& name)
    {
        QDir().mkpath(inbox());
        QFile f(inbox() + qs("/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
        it.snapshotPath = name;
    }
    // Uses the fixture's own engine. A test that needs other limits has to call importShared with
    // its own engine instead.
    ImportResult run(const QString& into = qs("L-inbox"))
    {
        return importShared(*engine, into, base(), copiesDir.path());
    }
    std::vector<FileRecord> files(const QString& taskID)
    {
        return store->read([&](sql::Handle& h) { return Store::readFiles(taskID, h); });
    }
    QStringList inboxFiles() const { return QDir(inbox()).entryList(QDir::Files); }
};

// Three kinds of address take three routes: the web address goes on the to-do itself, the message
// address into a link record, and text that is no address into neither.
TEST_F(ImportSharedTest, AWebAddressMakesALinkItemAndOtherAddressesOneLinkRecord)
{
    auto web = item("Article", 1, qs("https://news.example/a"));
    web.text = qs("Worth reading");
    auto mail = item("Invoice", 2, qs("message:%3Cm1@example.com%3E"));
    // The spaces around the title are deliberate: the link record is expected to hold it trimmed.
    mail.linkTitle = qs(" Invoice ");
    mail.siteName = qs("Bob");
    auto plain = item("Call Ann", 3, qs("not an address"));
    for (const auto& it : {web, mail, plain})
        SharedInbox::add(it, base());

    const auto result = run();
    EXPECT_TRUE(result.failures.empty());
    ASSERT_EQ(result.tasks.size(), 3u);
    EXPECT_EQ(result.tasks[0].id, web.id);
    EXPECT_EQ(result.tasks[0].kind(), TaskRecord::Kind::link);
    EXPECT_EQ(result.tasks[0].url, qs("https://news.example/a"));
    // The address is already on the to-do, so a link record beside it would show the same page
    // twice.
    EXPECT_TRUE(store->links(web.id).empty());
    EXPECT_EQ(result.tasks[1].kind(), TaskRecord::Kind::todo);
    const auto links = store->links(mail.id);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, *mail.url);
    EXPECT_EQ(links[0].title, qs("Invoice"));
    EXPECT_EQ(links[0].siteName, qs("Bob"));
    EXPECT_TRUE(store->links(plain.id).empty());
    for (const auto& task : result.tasks)
        EXPECT_EQ(task.listID, qs("L-inbox"));
    EXPECT_TRUE(store->read([&](sql::Handle& h) { return Store::pageOfTask(web.id, h).has_value(); }));
    // This item set no text of its own and still gets a page, while the mail, whose address went
    // into its link record, gets none.
    EXPECT_TRUE(store->read([&](sql::Handle& h) { return Store::pageOfTask(plain.id, h).has_value(); }));
    EXPECT_FALSE(store->read([&](sql::Handle& h) { return Store::pageOfTask(mail.id, h).has_value(); }));
    EXPECT_TRUE(inboxFiles().isEmpty());
    // A second run finds an empty inbox, so finished items are not reported again.
    EXPECT_TRUE(run().tasks.empty());
}

TEST_F(ImportSharedTest, TheItemsListDecidesAndAnUnknownListWithoutUserWaits)
{
    // The item's own list wins when it exists. For an unknown list the user decides: with a user
    // id the item falls back to the run's target list, without one it stays in the inbox. An item
    // that names no list goes to the target as well.
    const struct {
        const char* listID;
        bool withUser;
        const char* expected; // null: waits
    } cases[] = {
        {"L-work", false, "L-work"},
        {"L-gone", false, nullptr},
        {"L-gone", true, "L-inbox"},
        {nullptr, false, "L-inbox"},
        {"L-inbox", false, "L-inbox"},
    };
    int minute = 0;
    for (const auto& c : cases) {
        auto it = item("t", ++minute);
        if (c.listID)
            it.listID = qs(c.listID);
        if (c.withUser)
            it.userID = kMe;
        SharedInbox::add(it, base());
        const auto result = run();
        // The minute doubles as the case number in failure output: 2 stands for the second row,
        // the unknown list without a user.
        SCOPED_TRACE(minute);
        if (!c.expected) {
            EXPECT_TRUE(result.tasks.empty());
            EXPECT_TRUE(QFileInfo::exists(inbox() + qs("/") + it.id + qs(".json")));
            // The waiting item is removed by hand, so that the next case starts with an empty
            // inbox and its count of one to-do concerns its own item.
            QFile::remove(inbox() + qs("/") + it.id + qs(".json"));
            continue;
        }
        ASSERT_EQ(result.tasks.size(), 1u);
        EXPECT_EQ(result.tasks[0].listID, qs(c.expected));
    }
}

// The content type follows from the file extension, whatever its case: PNG and png both give
// image/png. The stored file's id is then written on the item's first link.
TEST_F(ImportSharedTest, SnapshotsAreAttachedByTypeAndMarkTheFirstLink)
{
    const struct {
        const char* extension;
        const char* type;
    } cases[] = {{"png", "image/png"}, {"PNG", "image/png"}, {"jpg", "image/jpeg"}};
    int minute = 0;
    for (const auto& c : cases) {
        auto it = item("Mail", ++minute, qs("message:%3Cm@example.com%3E"));
        addSnapshot(it, it.id + qs("-snapshot.") + qs(c.extension));
        SharedInbox::add(it, base());
        const auto result = run();
        ASSERT_EQ(result.tasks.size(), 1u);
        const auto attached = files(it.id);
        ASSERT_EQ(attached.size(), 1u);
        EXPECT_EQ(attached[0].name, qs("tf-snapshot-") + it.id + qs("-") + *it.snapshotPath);
        EXPECT_EQ(attached[0].contentType, qs(c.type));
        // The copy has to outlive the inbox file, which is deleted with the item, because the
        // upload happens later.
        EXPECT_TRUE(QFileInfo::exists(copiesDir.path() + qs("/") + attached[0].name));
        EXPECT_EQ(store->links(it.id).at(0).snapshotFileID, attached[0].id);
        EXPECT_TRUE(inboxFiles().isEmpty());
    }
    // A picture that is not there does not hold the item back: the to-do is made without a file
    // and the item counts as finished.
    auto missing = item("No picture", 9);
    missing.snapshotPath = qs("gone.png");
    SharedInbox::add(missing, base());
    ASSERT_EQ(run().tasks.size(), 1u);
    EXPECT_TRUE(files(missing.id).empty());
    EXPECT_TRUE(inboxFiles().isEmpty());
}

// Replays an item whose work is complete but whose files are still there, the state left when a
// run stops right before the deletion.
TEST_F(ImportSharedTest, ARerunAfterAnInterruptedItemDoublesNothing)
{
    auto it = item("Mail", 1, qs("message:%3Cm@example.com%3E"));
    it.text = qs("Some text");
    addSnapshot(it, it.id + qs("-snapshot.png"));
    SharedInbox::add(it, base());
    const QString itemFile = inbox() + qs("/") + it.id + qs(".json");
    // The spare copies go beside the inbox folder, not into it, so that the first run neither
    // imports nor deletes them.
    QFile::copy(itemFile, dir.path() + qs("/item.keep"));
    QFile::copy(inbox() + qs("/") + *it.snapshotPath, dir.path() + qs("/snapshot.keep"));
    ASSERT_EQ(run().tasks.size(), 1u);
    // Taken after the first run, so the later comparison covers the whole store and would catch an
    // additional row or a changed value, beyond the two counts checked below.
    const QString before = testing::everything(*store);

    // As if the run had stopped just before deleting the files.
    QFile::copy(dir.path() + qs("/item.keep"), itemFile);
    // QFile::copy does not overwrite an existing file. Restoring works here because the first run
    // deleted both originals.
    QFile::copy(dir.path() + qs("/snapshot.keep"), inbox() + qs("/") + *it.snapshotPath);
    const auto again = run();
    // The item is reported as finished again although its records already existed, so a caller
    // still learns of it.
    ASSERT_EQ(again.tasks.size(), 1u);
    EXPECT_EQ(testing::everything(*store), before);
    EXPECT_EQ(store->links(it.id).size(), 1u);
    EXPECT_EQ(files(it.id).size(), 1u);
    EXPECT_TRUE(inboxFiles().isEmpty());
}

// A snapshot path counts just as the name of a regular file directly in the inbox. Other forms
// lead to a to-do without a file, and what they point at stays untouched.
TEST_F(ImportSharedTest, CraftedSnapshotPathsAndIdsAreNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + qs("/secret.png");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("private");
    }
    QDir().mkpath(inbox());
    ASSERT_TRUE(QFile::link(outside, inbox() + qs("/linked.png")));
    QDir().mkpath(inbox() + qs("/sub"));
    QFile::copy(outside, inbox() + qs("/sub/inner.png"));
    // A parent path, a symbolic link, a file in a subfolder, a folder and the parent folder
    // itself.
    const char* paths[] = {"../secret.png", "linked.png", "sub/inner.png", "sub", ".."};
    int minute = 0;
    std::vector<QString> ids;
    for (const char* path : paths) {
        auto it = item("t", ++minute);
        it.snapshotPath = qs(path);
        SharedInbox::add(it, base());
        ids.push_back(it.id);
    }
    // An ordinary item among the odd ones, to show that they do not stop the run.
    SharedInbox::add(item("t", 0), base());
    // A file whose id would name a path: skipped and left.
    QFile crafted(inbox() + qs("/crafted.json"));
    ASSERT_TRUE(crafted.open(QIODevice::WriteOnly));
    crafted.write(R"({"id":"../x","title":"t","createdAt":"2026-05-04T09:00:00Z"})");
    crafted.close();

    // Five items with odd paths plus the ordinary one make six; the crafted file is not among
    // them.
    ASSERT_EQ(run().tasks.size(), 6u);
    EXPECT_TRUE(QFileInfo::exists(outside));
    for (const auto& id : ids)
        EXPECT_TRUE(files(id).empty());
    // The link itself is still in place too: an item's deletion covers its snapshot just when the
    // path was accepted.
    EXPECT_TRUE(QFileInfo(inbox() + qs("/linked.png")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(inbox() + qs("/crafted.json")));
    EXPECT_FALSE(store->read([&](sql::Handle& h) { return Store::find<TaskRecord>(qs("../x"), h).has_value(); }));
}

// Refused items stay in the inbox, and a later run with a valid target list picks them up without
// further help.
TEST_F(ImportSharedTest, AFailingItemIsReportedAndLeftWhileTheOthersGoOn)
{
    auto first = item("first", 1);
    auto second = item("second", 2);
    for (const auto& it : {first, second})
        SharedInbox::add(it, base());
    // The target list is not in the database: both are refused, both stay.
    const auto refused = run(qs("L-missing"));
    EXPECT_TRUE(refused.tasks.empty());
    ASSERT_EQ(refused.failures.size(), 2u);
    EXPECT_EQ(refused.failures[0].itemID, first.id);
    EXPECT_FALSE(refused.failures[0].message.isEmpty());
    // One JSON file per item, as neither has a picture.
    EXPECT_EQ(inboxFiles().size(), 2);

    auto bad = item("bad", 0);
    bad.listID = qs("L-missing");
    // With the user set, the unknown list falls back to the target, which is missing as well, so
    // the item fails. Without a user it would wait and not appear among the failures.
    bad.userID = kMe;
    SharedInbox::add(bad, base());
    const auto result = run(qs("L-missing"));
    EXPECT_EQ(result.failures.size(), 3u);
    const auto fixed = run();
    ASSERT_EQ(fixed.tasks.size(), 3u);
    // Added last but created at minute 0, it comes first: the import goes by creation time, not by
    // the order of adding.
    EXPECT_EQ(fixed.tasks[0].id, bad.id);
    EXPECT_EQ(fixed.tasks[1].id, first.id);
    EXPECT_EQ(fixed.tasks[2].id, second.id);
}

// Runs three refusals through one loop. Each case sets up its own obstacle, names the sentence the
// user should read and checks how much of the item reached the store.
TEST_F(ImportSharedTest, RefusedCreatesAndAttachmentsAreReportedAndLeft)
{
    // Starts as the fixture's engine; the last case replaces it with one that has a smaller file
    // limit. The replacement stays in force, so a case added after that one would run with the
    // small limit too.
    std::shared_ptr<SyncEngine> importer = engine;
    constexpr std::int64_t smallFileBytes = 1000000;
    const struct {
        const char* what;
        // Has side effects: it fills the store or swaps the engine besides returning the item, so
        // it must be called once per case and before the import.
        std::function<SharedInbox::Item()> refused;
        std::function<QString(const SharedInbox::Item&)> reason;
        std::function<bool(const QString& id)> nothingAdded;
    } cases[] = {
        {"a full list",
            [&] {
                put(testing::makeList(qs("L-full")));
                // The rows go straight into the store until the list holds exactly tasksPerList
                // to-dos, so the imported one would be the first above the limit.
                store->write([&](sql::Handle& h) {
                    for (int i = 0; i < engine->limits().tasksPerList; ++i)
                        RowCoding::insert(h, testing::makeTask(qs("T-%1").arg(i), qs("L-full")));
                });
                auto it = item("Into a full list", 1);
                it.listID = qs("L-full");
                return it;
            },
            [&](const SharedInbox::Item&) { return Limits::sentence(Limits::listFullText(), engine->limits().tasksPerList); },
            [&](const QString& id) {
                return !store->read([&](sql::Handle& h) { return Store::find<TaskRecord>(id, h).has_value(); });
            }},
        {"a to-do with all the files it may have",
            [&] {
                auto it = item("Snapshot", 1, qs("message:%3Cm@example.com%3E"));
                addSnapshot(it, it.id + qs("-snapshot.png"));
                // An earlier run made the to-do; it has since been filled.
                TaskRecord task = testing::makeTask(it.id, qs("L-inbox"));
                // The to-do carries the item's id, so the import takes it as already made and
                // moves on to the link and the snapshot, where the file limit stops it.
                store->write([&](sql::Handle& h) {
                    RowCoding::insert(h, task);
                    for (int i = 0; i < engine->limits().filesPerTask; ++i) {
                        FileRecord file;
                        file.id = qs("F-%1").arg(i);
                        file.revision = 1;
                        file.taskID = task.id;
                        file.listID = task.listID;
                        file.uploaderID = kMe;
                        file.name = qs("file-%1.txt").arg(i);
                        file.contentType = qs("text/plain");
                        file.byteSize = 1;
                        file.state = FileRecord::ready;
                        RowCoding::insert(h, file);
                    }
                });
                return it;
            },
            [&](const SharedInbox::Item&) { return Limits::sentence(Limits::taskFullText(), engine->limits().filesPerTask); },
            [&](const QString& id) {
                // The refusal comes after the link step, so the link record stays while the number
                // of files does not grow. A later run finds that link and does not add a second.
                return files(id).size() == static_cast<std::size_t>(engine->limits().filesPerTask)
                    && store->links(id).size() == 1u;
            }},
        {"a snapshot too big",
            [&] {
                Limits smaller;
                smaller.fileBytes = smallFileBytes;
                importer = SyncEngine::create(store, server, kMe, clock, smaller);
                auto it = item("Big picture", 1);
                addSnapshot(it, it.id + qs("-snapshot.jpg"));
                QFile big(inbox() + qs("/") + *it.snapshotPath);
                // One byte over the limit: 1000001 against 1000000. EXPECT is used because ASSERT
                // returns without a value, which a lambda that returns an item does not allow.
                EXPECT_TRUE(big.resize(smaller.fileBytes + 1));
                return it;
            },
            [](const SharedInbox::Item& it) {
                return Limits::fileTooBigSentence(qs("tf-snapshot-") + it.id + qs("-") + *it.snapshotPath, smallFileBytes);
            },
            [&](const QString& id) { return files(id).empty(); }},
    };
    // Following items start at minute 11, later than the refused ones at minute 1. The refusal
    // therefore comes first in the run, and the finished item proves that the run went on after
    // it.
    int minute = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refused = c.refused();
        SharedInbox::add(refused, base());
        const auto after = item("Next", ++minute);
        SharedInbox::add(after, base());
        const QStringList leftFiles = QStringList{refused.id + qs(".json")}
            + (refused.snapshotPath ? QStringList{*refused.snapshotPath} : QStringList{});

        // Called directly rather than through run(), which would use the fixture's engine and miss
        // the smaller limit.
        const auto result = importShared(*importer, qs("L-inbox"), base(), copiesDir.path());
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].itemID, refused.id);
        // The log message may hold more around the sentence, while the words for the user must be
        // the sentence exactly.
        EXPECT_TRUE(result.failures[0].message.contains(c.reason(refused))) << result.failures[0].message.toStdString();
        EXPECT_EQ(result.failures[0].words, c.reason(refused));
        ASSERT_EQ(result.tasks.size(), 1u) << "the run goes on";
        EXPECT_EQ(result.tasks[0].id, after.id);
        QStringList left = inboxFiles();
        left.sort();
        QStringList expected = leftFiles;
        expected.sort();
        EXPECT_EQ(left, expected) << "the refused item keeps its files";
        EXPECT_TRUE(c.nothingAdded(refused.id));
        // Clears what the refused item left, or it would be tried again in the next case and spoil
        // its count of one failure.
        for (const auto& name : leftFiles)
            QFile::remove(inbox() + qs("/") + name);
    }
}

// Stands in for the page lookup: it answers at once with fixed texts and records the addresses in
// the order asked, so the test can check which links were looked up.
class CountingPreviews : public LinkPreviewSource {
public:
    QStringList asked;
    QCoro::Task<Preview> preview(QString url, bool, QDateTime) override
    {
        asked.append(url);
        co_return Preview{QStringLiteral("Title"), QStringLiteral("About"), std::nullopt};
    }
};

// Three links on one to-do: the mail's own, one with both texts and one with neither. Just the
// last is looked up.
TEST_F(ImportSharedTest, DescribingAsksOnlyForLinksThatLackTitleOrDescription)
{
    auto previews = std::make_shared<CountingPreviews>();
    engine->setLinkPreviewSource(previews);
    auto it = item("Mail", 1, qs("message:%3Cm@example.com%3E"));
    // The mail's link has a title and no description, yet its address is missing from the expected
    // list: a message address has no web page to ask.
    it.linkTitle = qs("Subject");
    SharedInbox::add(it, base());
    const auto result = run();
    ASSERT_EQ(result.tasks.size(), 1u);
    LinkEdits::NewLink full;
    full.title = qs("Known");
    full.description = qs("Known too");
    engine->links().addLink(it.id, qs("https://full.example"), full, qs("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a51"));
    engine->links().addLink(it.id, qs("https://bare.example"), {}, qs("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a52"));
    // Waits for the coroutine to finish, so that the recorded addresses and the stored titles are
    // final when checked.
    blockOn(describeLinks(*engine, result.tasks));
    EXPECT_EQ(previews->asked, QStringList{qs("https://bare.example")});
    for (const auto& link : store->links(it.id)) {
        if (link.url == qs("https://bare.example")) {
            EXPECT_EQ(link.title, qs("Title"));
        }
    }
}

} // namespace
} // namespace tf
