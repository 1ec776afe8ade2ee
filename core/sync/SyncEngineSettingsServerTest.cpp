// The settings push against the stand-in server in this process, over real
// loopback HTTP.

#include "core/net/ApiError.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "testing/sync/SettingFixture.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"
#include "testing/store/TableRows.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;

// Passes every request on and keeps its method and path.
class CountingTransport final : public ApiTransport {
public:
    explicit CountingTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override
    {
        // Recorded before the call goes out, so a request that fails still counts, and before the
        // next line moves method and path away.
        sent << method + QLatin1Char(' ') + path;
        QCoro::Task<JSONValue> reply = inner_->request(std::move(method), std::move(path), std::move(body));
        co_return co_await std::move(reply);
    }

    // One entry such as "PUT /settings" for each request, in the order sent. Tests compare the
    // whole list, so one extra request of the engine fails them.
    QStringList sent;

private:
    std::shared_ptr<ApiTransport> inner_;
};

// Joins one server, one user, one store and one engine. The members are initialised in the order
// they are declared, and that order matters: ann registers with harness, transport needs the
// server's address and ann's token, and engine needs both store and transport.
class SyncEngineSettingsServerTest : public ::testing::Test {
protected:
    st::Harness harness;
    st::SyncTestClient ann{harness, QStringLiteral("ann@example.org")};
    std::shared_ptr<CountingTransport> transport = std::make_shared<CountingTransport>(
        std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token)));
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(store, transport, ann.userId, Clock::system());
    QStringList lines;
    std::vector<Refusal> refusals;

    void SetUp() override
    {
        // Both handlers are in place before a test body runs, so the first push is already
        // observed.
        engine->addLogger([this](const QString& line) { lines << line; });
        engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
    }

    // The user's settings as the server holds them, by key.
    std::map<QString, QString> onServer()
    {
        // Read with ann's own client and not through transport, so looking at the server adds
        // nothing to the sent list. If a key came twice, the later object would win.
        std::map<QString, QString> values;
        for (const JSONValue& object : st::items(ann.get(QStringLiteral("/settings")).body, "objects"))
            values[st::textAt(object, "key")] = st::textAt(object, "value");
        return values;
    }

    // The result is dereferenced unchecked, so the key must already have a row in the store.
    SettingRecord local(const QString& key) { return *testing::settingOfKey(*store, key); }

    // The server's object of one of the user's settings.
    JSONValue serverSetting(const QString& key)
    {
        for (const JSONValue& object : st::items(ann.get(QStringLiteral("/settings")).body, "objects"))
            if (st::textAt(object, "key") == key)
                return object;
        // A key the server doesn't hold gives JSON null instead of failing the test here.
        return JSONValue();
    }

    // Zero means that nothing waits to be sent, whether the change was accepted or refused and
    // undone.
    std::int64_t queued()
    {
        return testing::rowsOf(*store, QStringLiteral("pending"));
    }
};

TEST_F(SyncEngineSettingsServerTest, SettingsWrittenOfflineTravelInOneRequestAndAreStoredAsSent)
{
    engine->setOffline(true);
    // A batch of two and a single write, so that the one request expected below has to gather
    // changes from separate calls.
    engine->settings().setSettings({{QStringLiteral("theme"), QStringLiteral("Ayu")}, {QStringLiteral("font"), QStringLiteral("mono")}});
    engine->settings().setSetting(QStringLiteral("time_zone"), QStringLiteral("Europe/Berlin"));
    blockOn(engine->pushPending());
    // Pushing while offline must send nothing and must also keep the queue, since the push after
    // reconnecting still has all three settings to deliver.
    EXPECT_TRUE(transport->sent.isEmpty());

    engine->setOffline(false);
    blockOn(engine->pushPending());

    EXPECT_EQ(transport->sent, QStringList{QStringLiteral("PUT /settings")});
    // The keys are listed in the order they were written, theme first, and not sorted as in the
    // map below.
    EXPECT_TRUE(lines.contains(QStringLiteral("push settings theme,font,time_zone")));
    const std::map<QString, QString> expected = {{QStringLiteral("font"), QStringLiteral("mono")},
                                                 {QStringLiteral("theme"), QStringLiteral("Ayu")},
                                                 {QStringLiteral("time_zone"), QStringLiteral("Europe/Berlin")}};
    EXPECT_EQ(onServer(), expected);
    EXPECT_EQ(queued(), 0);
    // The push also has to leave a confirmed revision in the local row.
    EXPECT_GE(local(QStringLiteral("theme")).revision, 1);
}

TEST_F(SyncEngineSettingsServerTest, AnotherDevicesChangeOfTheSettingIsMergedAndTheLocalValueWins)
{
    engine->settings().setSetting(QStringLiteral("theme"), QStringLiteral("Ayu"));
    blockOn(engine->pushPending());
    // A copy taken before the next edit. Its id and revision are what the other device's change is
    // built on.
    const SettingRecord pushed = local(QStringLiteral("theme"));
    engine->settings().setSetting(QStringLiteral("theme"), QStringLiteral("Purple"));
    // The other device changes the same setting first.
    JSONValue::Object theirs = pushed.json();
    theirs[QStringLiteral("value")] = JSONValue(QStringLiteral("Notes"));
    // Goes through ann's own client, so this PUT never shows up in transport->sent. It has to
    // succeed, or the push below would meet no conflict.
    ASSERT_EQ(ann.put(QStringLiteral("/settings/") + pushed.id, JSONValue(theirs)).status, 200);
    transport->sent.clear();

    blockOn(engine->pushPending());

    // The first PUT meets the other device's change, and the second carries the merged setting.
    EXPECT_EQ(transport->sent, (QStringList{QStringLiteral("PUT /settings"), QStringLiteral("PUT /settings")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("conflict settings: merging")));
    EXPECT_EQ(onServer().at(QStringLiteral("theme")), QStringLiteral("Purple"));
    EXPECT_EQ(local(QStringLiteral("theme")).value, QStringLiteral("Purple"));
    // Each accepted write adds one: if the first push left revision 1, the other device's "Notes"
    // made it 2 and the merged "Purple" 3.
    EXPECT_EQ(local(QStringLiteral("theme")).revision, pushed.revision + 2);
    EXPECT_EQ(queued(), 0);
    // A conflict that could be merged must not be reported to the user as a refusal.
    EXPECT_TRUE(refusals.empty());
}

TEST_F(SyncEngineSettingsServerTest, ATooLongValueIsRefusedWithTheSettingsSentenceAndUndone)
{
    // Accepted first, so that undoing the long value has something to go back to. The key "badge"
    // gets no such earlier value.
    engine->settings().setSetting(QStringLiteral("background"), QStringLiteral("paper"));
    blockOn(engine->pushPending());
    const QString tooLong(5000, QLatin1Char('x'));
    engine->settings().setSettings({{QStringLiteral("background"), tooLong}, {QStringLiteral("badge"), tooLong}});

    blockOn(engine->pushPending());

    // Both settings travelled together, so they are refused together: one refusal that names two
    // settings.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].status(), 422);
    EXPECT_EQ(refusals[0].settings().size(), 2u);
    // The sentence speaks of the first setting only and starts its value with a capital: 5000
    // times "x" is shown as "X" and the remaining 4999.
    EXPECT_EQ(refusals[0].message(), QStringLiteral("The server doesn't know the background \u201CX") + tooLong.mid(1)
                                         + QStringLiteral("\u201D, so it wasn't saved. The server may need updating."));
    EXPECT_EQ(local(QStringLiteral("background")).value, QStringLiteral("paper"));
    // Nothing was stored under this key before, so undoing removes the row instead of leaving one
    // with an empty value.
    EXPECT_EQ(testing::rowsWhere(*store, QStringLiteral("settings"), QStringLiteral("key"), QStringLiteral("badge")), 0);
    // The refused change leaves the queue too, or each later push would send it again.
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(onServer(), (std::map<QString, QString>{{QStringLiteral("background"), QStringLiteral("paper")}}));
}

TEST_F(SyncEngineSettingsServerTest, ASmartListChoiceReachesTheServerAndOutlivesTheNextRound)
{
    // What server and device know of the key before the user chooses: no row anywhere, a row
    // fetched by a sync, a row on the server alone, or a row applied here as a live change.
    enum class Before { nothing, walked, notSeen, arrivedLive };
    struct Case {
        const char* name;
        const char* key;
        Before before;
    };
    // Each case has a key of its own, so that one server serves them all.
    const std::vector<Case> cases = {
        {"first use of the key anywhere", "smart_list.starred", Before::nothing},
        {"the server's row was walked here", "smart_list.tomorrow", Before::walked},
        {"another device made the row, not seen here yet", "smart_list.agents", Before::notSeen},
        {"the server's row arrived live, not yet confirmed", "smart_list.assigned", Before::arrivedLive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.key);
        if (c.before != Before::nothing) {
            // The row gets an id of its own and the value "auto", so a lost local choice would
            // show up as "auto" below.
            ASSERT_EQ(ann.post(QStringLiteral("/settings"),
                               JSONValue::object({{"id", st::newId()}, {"revision", 0}, {"key", key}, {"value", "auto"}}))
                          .status,
                      200);
        }
        if (c.before == Before::walked)
            blockOn(engine->sync(true));
        if (c.before == Before::arrivedLive) {
            const JSONValue object = serverSetting(key);
            // Hands the server's object straight to the engine, without a sync round.
            store->write([&](sql::Handle& h) { engine->applyChildObject(object, h, true, ann.userId); });
            // A revision below zero marks the row as not yet confirmed. Without this check the
            // case could quietly test the same thing as the walked one.
            ASSERT_LT(local(key).revision, 0);
        }

        engine->settings().setSetting(key, QStringLiteral("show"));
        blockOn(engine->sync(true));

        EXPECT_EQ(onServer()[key], QStringLiteral("show")) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(local(key).value, QStringLiteral("show"));
        // Exactly one row: the one written here and the one the server already had must not remain
        // side by side under the same key.
        EXPECT_EQ(testing::rowsWhere(*store, QStringLiteral("settings"), QStringLiteral("key"), key), 1);
        EXPECT_EQ(queued(), 0);

        // A later round changes nothing.
        blockOn(engine->sync(true));
        EXPECT_EQ(local(key).value, QStringLiteral("show"));
        EXPECT_EQ(onServer()[key], QStringLiteral("show"));
    }
    // The handler gathers over the whole loop, so a refusal in one of the cases above is still
    // seen here.
    EXPECT_TRUE(refusals.empty());
}

TEST_F(SyncEngineSettingsServerTest, EveryKeyTheClientKnowsIsTakenByTheServer)
{
    std::vector<SettingEdits::SettingPair> pairs;
    std::map<QString, QString> expected;
    for (auto it = Store::settingDefaults().cbegin(); it != Store::settingDefaults().cend(); ++it) {
        // A key whose default is empty is sent as "set", so that every key is tried with a real
        // value. The others must be accepted with their own default.
        const QString value = it.value().isEmpty() ? QStringLiteral("set") : it.value();
        pairs.emplace_back(it.key(), value);
        expected[it.key()] = value;
    }

    engine->settings().setSettings(pairs);
    blockOn(engine->sync(true));

    EXPECT_TRUE(refusals.empty()) << (refusals.empty() ? std::string() : refusals.front().message().toStdString());
    // Comparing whole maps catches a key the server dropped as well as one it added.
    EXPECT_EQ(onServer(), expected);
    EXPECT_EQ(queued(), 0);
    // The round that pushed the settings must not have left second rows for them in the local
    // table.
    EXPECT_EQ(testing::rowsOf(*store, QStringLiteral("settings")), static_cast<std::int64_t>(expected.size()));
}

} // namespace
} // namespace tf
