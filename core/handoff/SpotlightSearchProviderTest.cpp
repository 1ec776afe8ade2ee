// The desktop shell's search, asked over a private session bus, finds
// to-dos the search index was given and hands the chosen one's id back.

#include "core/handoff/SpotlightIndex.h"

#include "platform/spotlight/SearchProvider.h"
#include "testing/ToolRequired.h"
#include "testing/desktop/PrivateSessionBus.h"
#include "testing/handoff/WidgetStoreFixture.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::qs;

// Joins store, updater, index and provider as in the running program, with the provider's two
// callbacks replaced by recorders. The member order matters: the provider is built from the index,
// and its callbacks write to the list and the counter, so all three are declared before it and
// destroyed after it.
class SpotlightSearchProviderTest : public testing::WidgetStoreFixture {
protected:
    testing::PrivateSessionBus bus;
    DesktopSearchIndex index;
    SpotlightIndex spotlight{index};
    std::vector<UserActivity> handed;
    int launches = 0;
    SearchProvider provider{index, SpotlightIndex::activityType, [this](const UserActivity& a) { handed.push_back(a); },
        [this] { ++launches; }};

    void SetUp() override
    {
        if (bus.address().isEmpty()) {
            TF_SKIP_WITHOUT_TOOL("dbus-daemon");
        }
        addList(qs("L1"), qs("Errands"), qs("a1"));
        addTask(qs("t-milk"), qs("L1"), {.due = day(1)});
        addTask(qs("t-post"), qs("L1"));
        // The task was added without a title of the test's choosing, so its record is fetched,
        // retitled and written back before the update that indexes it.
        TaskRecord milk = *store->fetch<TaskRecord>(qs("t-milk"));
        milk.title = qs("Buy oat milk");
        store->write([&](sql::Handle& h) { RowCoding::update(h, milk); });
        // The provider is given the index and not the store, so a task can be found only after an
        // update.
        spotlight.update(*store);
        ASSERT_TRUE(provider.start(bus.connect(qs("search-provider"))));
    }
    void TearDown() override
    {
        // QtDBus keeps connections by name for the whole process. Left open, these names would
        // give the next test a connection to this test's bus.
        for (const char* name : {"search-shell", "search-provider"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }
    // What the shell asks, from a connection of its own; the answer comes
    // while this thread's loop runs.
    QDBusMessage ask(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            SearchProvider::busName, SearchProvider::objectPath, qs("org.gnome.Shell.SearchProvider2"), method);
        call.setArguments(arguments);
        // The provider answers on this same thread. BlockWithGui keeps the event loop running
        // during the wait; a plain Block would stop it from replying until the 5000 ms had run
        // out.
        return bus.connect(qs("search-shell")).call(call, QDBus::BlockWithGui, 5000);
    }
    QStringList results(const QDBusMessage& reply)
    {
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. A reply without arguments gives an empty list.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toStringList();
    }
};

TEST_F(SpotlightSearchProviderTest, TheShellFindsAToDoByItsTitleAndActivationHandsOnItsID)
{
    EXPECT_EQ(results(ask(qs("GetInitialResultSet"), {QStringList{qs("oat")}})), QStringList{qs("t-milk")});
    // A subsearch narrows earlier results: "t-post" is passed in but has neither word, so it drops
    // out.
    EXPECT_EQ(results(ask(qs("GetSubsearchResultSet"),
                  {QStringList{qs("t-milk"), qs("t-post")}, QStringList{qs("oat"), qs("milk")}})),
        QStringList{qs("t-milk")});

    const QDBusMessage metas = ask(qs("GetResultMetas"), {QStringList{qs("t-milk")}});
    ASSERT_EQ(metas.type(), QDBusMessage::ReplyMessage) << metas.errorMessage().toStdString();
    QList<QVariantMap> entries;
    // QtDBus leaves an array of dictionaries undecoded as a QDBusArgument, so it has to be
    // streamed into a typed list. The check on the reply type comes first because at(0) needs an
    // argument to be there.
    metas.arguments().at(0).value<QDBusArgument>() >> entries;
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].value(qs("name")).toString(), qs("Buy oat milk"));
    EXPECT_EQ(entries[0].value(qs("description")).toString(), qs("Errands \u00B7 due ") + day(1));

    // The last argument must be unsigned: D-Bus matches methods by argument types, and an int
    // would be sent as a different one.
    const QDBusMessage activated = ask(qs("ActivateResult"), {qs("t-milk"), QStringList{qs("oat")}, 0u});
    ASSERT_EQ(activated.type(), QDBusMessage::ReplyMessage) << activated.errorMessage().toStdString();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].type, SpotlightIndex::activityType);
    EXPECT_EQ(SpotlightIndex::taskID(handed[0]), qs("t-milk"));

    // The reply is not examined; the counter shows that the call arrived.
    ask(qs("LaunchSearch"), {QStringList{qs("oat")}, 0u});
    EXPECT_EQ(launches, 1);
}

TEST_F(SpotlightSearchProviderTest, ACompletedToDoIsNoLongerFound)
{
    engine->tasks().completeTask(qs("t-milk"), true);
    // Completing the task changes the store alone. This update deletes it from the index the
    // provider searches.
    spotlight.update(*store);
    EXPECT_TRUE(results(ask(qs("GetInitialResultSet"), {QStringList{qs("milk")}})).isEmpty());
}

TEST(SearchProviderWithoutBusTest, NoSessionBusIsQuiet)
{
    DesktopSearchIndex index;
    // Null callbacks will do here, since without a connection no call can arrive.
    SearchProvider provider{index, SpotlightIndex::activityType, nullptr, nullptr};
    EXPECT_FALSE(provider.start(QDBusConnection::connectToBus(qs("unix:path=/nonexistent/bus"), qs("no-bus"))));
    // A connection that failed to open still holds its name until it is disconnected.
    QDBusConnection::disconnectFromBus(qs("no-bus"));

    QTemporaryDir dir;
    // The folder does not exist yet in the fresh temporary directory, so it has to be made along
    // with the file.
    ASSERT_TRUE(SearchProvider::writeDescription(dir.filePath(qs("search-providers"))));
    QFile file(dir.filePath(qs("search-providers/") + SearchProvider::descriptionFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(qs("[Shell Search Provider]\n")));
    // Each line is matched with its line break, so "Version=2" would not be satisfied by
    // "Version=20".
    for (const QString& line : {qs("DesktopId=com.corvane.Tallyforge.desktop"), qs("BusName=") + SearchProvider::busName,
             qs("ObjectPath=") + SearchProvider::objectPath, qs("Version=2")})
        EXPECT_TRUE(text.contains(line + qs("\n"))) << line.toStdString();
}

} // namespace
} // namespace tf
