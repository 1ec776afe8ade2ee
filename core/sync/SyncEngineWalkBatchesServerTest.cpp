#include "testing/sync/ServerRoundFixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Writes bounded by rows alone, so that their number does not hang on the
// machine's speed.
constexpr int rowsPerWrite = 100;

// A first round into a store on a file, as the program keeps it, with the
// commits that brought to-dos counted.
class WalkBatches : public AnnAndBobFixture {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.sqlite"));
    QStringList logLines;
    int writesWithTasks = 0;

    // Lists of the account on the server with `perList` to-dos each.
    static QStringList seed(st::SyncTestClient& account, int lists, int perList)
    {
        QStringList listIDs;
        for (int l = 0; l < lists; ++l) {
            listIDs.append(st::newId());
            ok(account.createList(listIDs.back(), QStringLiteral("List %1").arg(l)));
            for (int t = 0; t < perList; ++t)
                ok(account.createTask(st::newId(), listIDs.back(), QStringLiteral("To-do %1").arg(t)));
        }
        return listIDs;
    }

    // A device over the store file, as the program opens it at start.
    SyncedDevice open(const st::SyncTestClient& account)
    {
        auto http = std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(account.token));
        SyncedDevice d;
        d.store = std::make_shared<Store>(path);
        d.transport = std::make_shared<RecordingTransport>(http);
        d.engine = SyncEngine::create(d.store, d.transport, account.userId, Clock::system());
        d.engine->setListWriteLimits({rowsPerWrite, std::chrono::hours(1)});
        d.engine->addLogger([this](const QString& line) { logLines.append(line); });
        d.store->onChange([this](const StoreChange& c) {
            if (c.ids.contains(EntityType::task))
                ++writesWithTasks;
        });
        return d;
    }

    qint64 storedTasks(const SyncedDevice& d) const
    {
        return d.store->read(
            [](sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks"))->integer(); });
    }
};

TEST_F(WalkBatches, SmallListsShareAWriteAndALargeListTakesSeveral)
{
    struct Case {
        const char* name;
        int lists;
        int perList;
        int writes;
    };
    // Each list counts one row beside its to-dos, for its own row; the
    // account's empty inbox is one more list.
    const Case cases[] = {
        {"twenty small lists", 20, 3, 1},
        {"one list of two and a half writes' worth", 1, 2 * rowsPerWrite + 50, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st::SyncTestClient account{harness, QStringLiteral("%1@example.org").arg(c.lists)};
        seed(account, c.lists, c.perList);
        path = dir.filePath(QStringLiteral("%1.sqlite").arg(c.lists));
        writesWithTasks = 0;
        SyncedDevice laptop = open(account);
        laptop.sync();
        QCoreApplication::processEvents();
        EXPECT_EQ(storedTasks(laptop), c.lists * c.perList);
        EXPECT_EQ(writesWithTasks, c.writes);
    }
}

TEST_F(WalkBatches, ACrashBetweenWritesLeavesAStoreTheNextRoundCompletes)
{
    const int total = 2 * rowsPerWrite + 50;
    const QString big = seed(ann, 1, total).front();
    qint64 stored = 0;
    {
        // The program dies in the third write of the list (beside the
        // account's empty inbox): the first two stay.
        SyncedDevice laptop = open(ann);
        laptop.store->write([&](sql::Handle& h) {
            h.execute(QStringLiteral("CREATE TEMP TRIGGER dies BEFORE INSERT ON tasks "
                                     "WHEN (SELECT COUNT(*) FROM tasks) >= %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'killed'); END")
                          .arg(2 * rowsPerWrite));
        });
        std::vector<SyncEngine::WalkProgress> progress;
        laptop.engine->addProgressHandler([&](const SyncEngine::WalkProgress& p) { progress.push_back(p); });
        EXPECT_THROW(laptop.sync(), sql::SqlError);
        stored = storedTasks(laptop);
        EXPECT_GE(stored, 2 * rowsPerWrite - 1);
        EXPECT_LE(stored, 2 * rowsPerWrite);
        // Half a list is not a walked list: its row is not stored, nor counted.
        EXPECT_FALSE(laptop.find<ListRecord>(big).has_value());
        for (const SyncEngine::WalkProgress& p : progress)
            EXPECT_LT(p.walked, p.toWalk);
    }

    // Started again: the round fetches only what is missing and ends the list.
    logLines.clear();
    SyncedDevice laptop = open(ann);
    laptop.sync();
    EXPECT_EQ(storedTasks(laptop), total);
    ASSERT_TRUE(laptop.find<ListRecord>(big).has_value());
    EXPECT_TRUE(logLines.contains(QStringLiteral("walk: list \"List 0\" r%1: %2 to-dos, %3 fetched")
                                      .arg(laptop.find<ListRecord>(big)->revision)
                                      .arg(total)
                                      .arg(total - stored)))
        << logLines.join(u'\n').toStdString();

    // And the store is the server's: a fresh device on an empty store agrees.
    SyncedDevice fresh = device(ann);
    fresh.sync();
    EXPECT_EQ(laptop.ids(QStringLiteral("tasks")), fresh.ids(QStringLiteral("tasks")));
    EXPECT_EQ(laptop.ids(QStringLiteral("lists")), fresh.ids(QStringLiteral("lists")));
}

} // namespace
} // namespace tf::testing
