/*
 * Runs ExtensionFiles against a container folder, an in-memory secret store and a small store with
 * two lists and two to-dos. Tests set the recorded user through begin() or clear(), publish, then
 * compare the state before and after. files() turns the folder into one comparable map and
 * CountingSecretStore counts the secret writes, so a test can show that nothing was written as
 * well as what was. The recorded user outlives a single test, so SetUp has to sign out before
 * anything else.
 */
#include "core/handoff/ExtensionFiles.h"

#include "core/handoff/ListChoice.h"
#include "core/handoff/SharedInbox.h"
#include "core/handoff/WidgetSnapshot.h"
#include "platform/async/Blocking.h"
#include "platform/keychain/MemorySecretStore.h"
#include "testing/handoff/WidgetStoreFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrent>

namespace tf {
namespace {

using testing::qs;

// Counts the token writes, so a test sees the sign-in data written once.
class CountingSecretStore final : public SecretStore {
public:
    // Public so that tests can look a secret up with find() directly, with no coroutine to wait
    // for.
    MemorySecretStore items;
    int writes = 0;
    QCoro::Task<Kept> write(Key key, QString secret) override
    {
        ++writes;
        co_return co_await items.write(std::move(key), std::move(secret));
    }
    QCoro::Task<std::optional<QString>> read(Key key) override { return items.read(std::move(key)); }
    QCoro::Task<void> remove(Key key) override { return items.remove(std::move(key)); }
};

class ExtensionFilesTest : public testing::WidgetStoreFixture {
protected:
    CountingSecretStore secrets;
    const WidgetActions::Auth auth{qs("https://tasks.example"), qs("token-1")};

    void SetUp() override
    {
        // The recorded user is process-wide: start every test signed out.
        QTemporaryDir elsewhere;
        // The throwaway folder takes the empty files that clear() leaves, so they don't land in
        // the container under test.
        ExtensionFiles::clear(secrets, elsewhere.path());
        // Counting starts here, so nothing clear() did to the secret store is charged to the test.
        secrets.writes = 0;
        addList(qs("L-in"), qs("Inbox"), qs("a0"), true);
        addList(qs("L1"), qs("Work"), qs("a1"));
        addTask(qs("t1"), qs("L1"), {.due = day(0)});
        addTask(qs("t2"), qs("L1"), {.due = day(1)});
    }
    bool publish(const QString& user = testing::kMe)
    {
        return ExtensionFiles::publish(*store, user, auth, secrets, clock, base());
    }
    // Every file of the container with its content.
    std::map<QString, QByteArray> files() const
    {
        std::map<QString, QByteArray> out;
        for (const QString& name : QDir(container.path()).entryList(QDir::Files)) {
            QFile f(container.filePath(name));
            // A file that can't be opened is left out of the map, so in a comparison it looks the
            // same as a missing one.
            if (f.open(QIODevice::ReadOnly))
                out[name] = f.readAll();
        }
        return out;
    }
};

TEST_F(ExtensionFilesTest, APublishWritesOnlyForTheUserWhoseSessionBegan)
{
    struct Case {
        const char* name;
        std::function<void(const std::optional<QString>&)> before;
        QString user;
    };
    // The first case must stay first: it relies on the clear() in SetUp, and the later ones call
    // begin(). The last shows that clear() undoes a begin() for the very user who then publishes.
    const std::vector<Case> cases = {
        {"before begin", [](const auto&) {}, testing::kMe},
        {"another user", [](const auto& base) { ExtensionFiles::begin(testing::kMe, base); }, testing::kBob},
        {"after clear", [&](const auto& base) {
             ExtensionFiles::begin(testing::kMe, base);
             ExtensionFiles::clear(secrets, base);
         }, testing::kMe},
    };
    for (const auto& c : cases) {
        c.before(base());
        // Read after the setup step, because begin() and clear() write files of their own. Only
        // the publish lies between the two readings.
        const auto was = files();
        const int writes = secrets.writes;
        EXPECT_FALSE(publish(c.user)) << c.name;
        EXPECT_EQ(files(), was) << c.name;
        EXPECT_EQ(secrets.writes, writes) << c.name;
    }
}

TEST_F(ExtensionFilesTest, APublishOverAnUnchangedStoreWritesNothingMore)
{
    ExtensionFiles::begin(testing::kMe, base());
    EXPECT_TRUE(publish());
    const auto first = files();
    EXPECT_EQ(blockOn(WidgetActions::loadAuth(base(), secrets)), auth);
    EXPECT_EQ(SharedInbox::lists(base()), (std::vector<SharedInbox::ListChoice>{{qs("L-in"), qs("Inbox")}, {qs("L1"), qs("Work")}}));
    ASSERT_TRUE(WidgetSnapshot::load(base()));
    EXPECT_EQ(WidgetSnapshot::load(base())->items.size(), 2u);

    // False here means that "widget.json" stayed the same. The two checks below cover the other
    // files and the token, which is still at its one write from the first publish.
    EXPECT_FALSE(publish());
    EXPECT_EQ(files(), first);
    EXPECT_EQ(secrets.writes, 1);

    addTask(qs("t3"), qs("L1"), {.due = day(2)});
    EXPECT_TRUE(publish());
    EXPECT_EQ(WidgetSnapshot::load(base())->items.size(), 3u);
}

TEST_F(ExtensionFilesTest, AToDoTheWidgetTickedStaysOutOfThePublishedSnapshot)
{
    ExtensionFiles::begin(testing::kMe, base());
    WidgetActions::saveQueued({qs("t1")}, base());
    EXPECT_TRUE(publish());
    const auto snap = WidgetSnapshot::load(base());
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->items.size(), 1u);
    EXPECT_EQ(snap->items[0].id, qs("t2"));
    // The one item left is t2, due a day after t1, and it doesn't add to this count. The list
    // entry below does count it.
    EXPECT_EQ(snap->count, 0);
    EXPECT_EQ(snap->lists->at(1).count, 1);
}

TEST_F(ExtensionFilesTest, AFailedStoreReadEndsThePublishBeforeAnyWrite)
{
    ExtensionFiles::begin(testing::kMe, base());
    // With the table renamed, reads of the to-dos fail. The publish has to answer false rather
    // than throw, and the folder keeps just what begin() put there.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("ALTER TABLE tasks RENAME TO tasks_gone")); });
    const auto was = files();
    EXPECT_FALSE(publish());
    EXPECT_EQ(files(), was);
    EXPECT_EQ(secrets.writes, 0);
}

TEST_F(ExtensionFilesTest, APublishOnAWorkerThreadWaitsForTheSecretStoreThere)
{
    ExtensionFiles::begin(testing::kMe, base());
    QFuture<bool> published = QtConcurrent::run([&] { return publish(); });
    // This thread is blocked here, so the publish must finish on the worker without its help. The
    // wait also keeps the captured fixture alive and makes the read of the secrets below free of
    // races.
    published.waitForFinished();
    EXPECT_TRUE(published.result());
    EXPECT_EQ(secrets.items.find(WidgetActions::tokenKey()), qs("token-1"));
}

TEST_F(ExtensionFilesTest, BeginWritesTheMarkerAndClearLeavesTheEmptyState)
{
    ExtensionFiles::begin(qs("first"), base());
    // A second begin() replaces the marker. The letters outside ASCII show that the file holds the
    // UTF-8 bytes of the id.
    ExtensionFiles::begin(qs("zoë-ünïcode"), base());
    EXPECT_EQ(files().at(qs("account-id")), QString(qs("zoë-ünïcode")).toUtf8());
    ExtensionFiles::begin(testing::kMe, base());
    ASSERT_TRUE(publish());
    // Queued after the publish, so that clear() has a completion file to remove as well.
    WidgetActions::saveQueued({qs("t1")}, base());

    ExtensionFiles::clear(secrets, base());
    const auto left = files();
    for (const char* gone : {"account-id", "widget-auth.json", "widget-completed.json"})
        EXPECT_FALSE(left.contains(qs(gone))) << gone;
    EXPECT_TRUE(SharedInbox::lists(base()).empty());
    // The list file stays, with no choices in it, unlike the three files above, which are gone.
    EXPECT_TRUE(left.contains(qs("lists.json")));
    EXPECT_EQ(WidgetSnapshot::load(base()), WidgetSnapshot::empty());
    EXPECT_FALSE(secrets.items.find(WidgetActions::tokenKey()));
}

} // namespace
} // namespace tf
