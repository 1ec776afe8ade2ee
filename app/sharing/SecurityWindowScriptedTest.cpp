// The devices and security window over a scripted channel server: replies
// the stand-in never gives (missing or malformed times, refused codes) and
// held ones (overlapping reloads, a window model or controller gone).
#include "app/sharing/SecurityWindowController.h"

#include "core/model/values/ShortTimestamp.h"
#include "testing/app/ScriptedChannel.h"
#include "testing/app/SecurityFixture.h"
#include "testing/desktop/ScrollBarWaits.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SecurityWindowController;

// Answers the window's requests by path from the members below, which a test may change between
// requests. An empty optional leaves a request held until the test releases it with a reply.
class SecurityWindowScripted : public AppModelFixture {
protected:
    // Declared before the model, so it is constructed first and destroyed after it.
    ScriptedChannel channel{*connector};
    std::unique_ptr<app::AppModel> model = primary();
    JSONValue devices = JSONValue::object({{"devices", JSONValue::Array{}}});
    JSONValue events = JSONValue::object({{"events", JSONValue::Array{}}});
    std::optional<JSONValue> code;
    bool holdLoads = false;

    SecurityWindowScripted()
    {
        // The lambda reads the members at each request, so a later change to the lists, the code
        // or holdLoads applies from the next request on.
        channel.reply = [this](const JSONValue& request) -> std::optional<JSONValue> {
            const QString path = request["path"]->stringValue().value_or(QString());
            if (path == QStringLiteral("/devices"))
                return holdLoads ? std::nullopt : std::optional(FakeChannelServer::ok(devices));
            if (path == QStringLiteral("/security_events"))
                return holdLoads ? std::nullopt : std::optional(FakeChannelServer::ok(events));
            if (path.endsWith(QStringLiteral("/sign_in_code")))
                return code;
            // Paths are compared whole, so deleting "/devices/d-1" is not taken for the device
            // list and gets this plain success.
            return FakeChannelServer::ok();
        };
    }
    ~SecurityWindowScripted() override
    {
        // The controller belongs to the process, not to the fixture; left alone, it would carry
        // over into the next test.
        SecurityWindowController::drop();
        if (model)
            blockOn(model->shutdown());
    }
    static JSONValue device(const char* id, const char* name, std::optional<const char*> created,
                            std::optional<const char*> used)
    {
        // Absent times are left out of the object rather than sent as null, so the tests cover
        // replies with missing fields.
        JSONValue::Object d{{"id", id}, {"name", name}};
        if (created)
            d["created_at"] = *created;
        if (used)
            d["last_used_at"] = *used;
        return JSONValue(std::move(d));
    }
    static JSONValue listOf(const char* key, JSONValue::Array items)
    {
        return JSONValue::object({{key, JSONValue(std::move(items))}});
    }
    SecurityWindowController& opened()
    {
        SecurityWindowController& c = SecurityWindowController::show(*model);
        // Opening makes two requests, one for devices and one for events. This needs holdLoads to
        // be off, or the held count would not return to zero; draining then lets the load fill the
        // rows.
        EXPECT_TRUE(runUntil([&] { return channel.requests.size() >= 2 && channel.held() == 0; }));
        drainEvents();
        return c;
    }
    std::size_t requestsTo(const QString& path) const
    {
        std::size_t n = 0;
        for (const JSONValue& r : channel.requests)
            n += r["path"]->stringValue() == path ? 1 : 0;
        return n;
    }
};

TEST_F(SecurityWindowScripted, EachRowWordsItsTimesAsTheServerSentThem)
{
    const char* iso = "2024-03-02T09:05:00Z";
    const char* fraction = "2024-03-01T18:30:15.250Z";
    // The devices step through the wording: last use wins over creation, creation stands in for a
    // missing last use, and with neither the time is blank. The last one has nothing but an id, so
    // its name is blank too.
    devices = listOf("devices", {
        device("d-1", "Laptop", iso, fraction),
        device("d-2", "Phone", iso, std::nullopt),
        device("d-3", "<i>Tablet</i> & pen", std::nullopt, std::nullopt),
        device("d-4", "Old", "last Tuesday around noon", std::nullopt),
        JSONValue::object({{"id", "d-5"}}),
    });
    events = listOf("events", {
        JSONValue::object({{"id", "e-1"}, {"kind", "sign_in"}, {"text", "Signed in on <b>Laptop</b>"}, {"created_at", iso}}),
        JSONValue::object({{"id", "e-2"}, {"kind", "x"}, {"text", "Made a code"}, {"created_at", "not a time at all"}}),
        JSONValue::object({{"id", "e-3"}, {"text", "No time"}}),
    });
    SecurityWindowController& c = opened();
    // A time that does not parse is shown as sent, cut to 16 characters: "last Tuesday around
    // noon" becomes "last Tuesday aro". Markup in names and texts must come through literally.
    const std::vector<QStringList> expectedDevices = {
        {"Laptop", "last used " + shortTimestamp(fraction), "Sign Out…"},
        {"Phone", "signed in " + shortTimestamp(iso), "Sign Out…"},
        {"<i>Tablet</i> & pen", "signed in ", "Sign Out…"},
        {"Old", "signed in last Tuesday aro", "Sign Out…"},
        {"", "signed in ", "Sign Out…"},
    };
    EXPECT_EQ(rowTexts(c.devicesStack()), expectedDevices);
    const std::vector<QStringList> expectedEvents = {
        {shortTimestamp(iso), "Signed in on <b>Laptop</b>"},
        {"not a time at al", "Made a code"},
        {"", "No time"},
    };
    EXPECT_EQ(rowTexts(c.eventsStack()), expectedEvents);

    devices = listOf("devices", {});
    events = listOf("events", {});
    blockOn(c.reload());
    // Removed rows are only scheduled for deletion and remain children of the stacks. Without
    // this, findChildren would still see their labels.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rowTexts(c.devicesStack()).empty());
    EXPECT_TRUE(rowTexts(c.eventsStack()).empty());
    EXPECT_TRUE(c.devicesStack()->findChildren<QLabel*>().isEmpty()) << "no placeholder";
    EXPECT_TRUE(c.eventsStack()->findChildren<QLabel*>().isEmpty()) << "no placeholder";
    EXPECT_TRUE(c.status()->text().isEmpty());
}

TEST_F(SecurityWindowScripted, TheCodeLabelShowsTheCodeOrWhyThereIsNone)
{
    struct Case {
        const char* name;
        std::optional<JSONValue> reply;
        bool refuse;
        QString shown;
    };
    // A successful reply without a code gives an empty label, not the connection text; that text
    // is for failures that bring no message of their own.
    const Case cases[] = {
        {"a code", FakeChannelServer::ok(JSONValue::object({{"code", "482913"}})), false, "482913"},
        {"a reply without one", FakeChannelServer::ok(), false, ""},
        {"a refusal with a message",
            ScriptedChannel::refusal(403, JSONValue::object({{"message", "Codes are off for <b>this</b> account."}})), false,
            "Codes are off for <b>this</b> account."},
        {"a failure without one", ScriptedChannel::refusal(500, JSONValue("<html>oops</html>")), false,
            "Needs a connection to the server."},
        {"no connection", std::nullopt, true, "Needs a connection to the server."},
    };
    SecurityWindowController& c = opened();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        code = k.reply;
        connector->refuse = k.refuse;
        // Refusing affects new connections, so the open one has to be closed as well for the
        // request to fail.
        if (k.refuse)
            model->transport().disconnect();
        // A marker that no case produces, so the wait below can tell that the label was written
        // even when the expected text is empty.
        c.codeLabel()->setText(QStringLiteral("stale"));
        c.codeButton()->click();
        ASSERT_TRUE(runUntil([&] { return c.codeLabel()->text() != QStringLiteral("stale"); }));
        EXPECT_EQ(c.codeLabel()->text(), k.shown);
        EXPECT_EQ(c.codeLabel()->textFormat(), Qt::PlainText);
    }
}

TEST_F(SecurityWindowScripted, OfTwoOverlappingReloadsTheLastToFinishWins)
{
    SecurityWindowController& c = opened();
    // Set after opened, which waits for its own load to be answered.
    holdLoads = true;
    const auto named = [](const char* name) {
        return FakeChannelServer::ok(listOf("devices", {device("d-1", name, std::nullopt, std::nullopt)}));
    };
    const auto nextHeld = [&] { return runUntil([&] { return channel.held() == 1; }); };
    // The engine takes one request at a time, in the order asked: the
    // first's devices, the second's devices, the first's events, the
    // second's events.
    for (const bool secondFails : {false, true}) {
        // The first pass ends with "Second" on screen, so finding "First" midway through the next
        // pass proves that the first reload painted again.
        SCOPED_TRACE(secondFails ? "the second fails" : "both load");
        // Both tasks start when called, so their device requests are queued in this order before
        // either is awaited.
        QCoro::Task<void> first = c.reload();
        QCoro::Task<void> second = c.reload();
        ASSERT_TRUE(nextHeld());
        channel.releaseOldest(named("First"));
        ASSERT_TRUE(nextHeld());
        channel.releaseOldest(named("Second"));
        ASSERT_TRUE(nextHeld());
        // The third request held is the first reload's events. Answering it completes that reload
        // while the second still waits for its own events.
        channel.releaseOldest(FakeChannelServer::ok(events));
        blockOn(std::move(first));
        EXPECT_EQ(rowTexts(c.devicesStack()).front().front().toStdString(), "First");
        ASSERT_TRUE(nextHeld());
        // The second reload already has its devices, but they are shown only if its events arrive
        // too. Refused, it leaves "First" in place and sets the status text.
        channel.releaseOldest(secondFails ? ScriptedChannel::refusal(503, JSONValue()) : FakeChannelServer::ok(events));
        blockOn(std::move(second));
        EXPECT_EQ(rowTexts(c.devicesStack()).front().front().toStdString(), secondFails ? "First" : "Second");
        EXPECT_EQ(c.status()->text().isEmpty(), !secondFails);
    }
}

TEST_F(SecurityWindowScripted, AFailedSignOutReloadsSilently)
{
    devices = listOf("devices", {device("d-1", "Phone", std::nullopt, std::nullopt)});
    SecurityWindowController& c = opened();
    // The baseline count, so the wait below sees the reload that follows the sign-out and not the
    // one from opening.
    const std::size_t loads = requestsTo(QStringLiteral("/devices"));
    // A copy, since the member is about to be overwritten; the new lambda hands it everything
    // except the DELETE.
    const auto before = channel.reply;
    channel.reply = [before](const JSONValue& request) -> std::optional<JSONValue> {
        if (request["method"]->stringValue() == QStringLiteral("DELETE"))
            return ScriptedChannel::refusal(404, JSONValue::object({{"message", "No such device."}}));
        return before(request);
    };
    // Set before the click, because the confirmation is asked during the click itself.
    prompter.answer("Sign Out");
    signOutButtons(c.devicesStack()).front()->click();
    ASSERT_TRUE(runUntil([&] { return requestsTo(QStringLiteral("/devices")) == loads + 1 && channel.held() == 0; }));
    drainEvents();
    EXPECT_EQ(requestsTo(QStringLiteral("/devices/d-1")), 1u);
    EXPECT_EQ(prompter.asked().size(), 1u) << "only the confirmation";
    // The refusal is logged and not shown, and the reload that follows succeeds and clears the
    // status.
    EXPECT_TRUE(c.status()->text().isEmpty());
}

TEST_F(SecurityWindowScripted, AWindowModelOrControllerGoneWhileALoadRunsIsLeftAlone)
{
    app::AppModel::Sources s = sources();
    // A model of its own for the window, so it can be destroyed while the fixture's model lives
    // on.
    auto second = std::make_unique<app::AppModel>(*model, s);
    holdLoads = true;
    SecurityWindowController& c = SecurityWindowController::show(*second);
    ASSERT_TRUE(runUntil([&] { return channel.held() == 1; }));
    blockOn(second->shutdown());
    second.reset();
    // The load holds the engine itself, so with its model gone it still takes this reply and goes
    // on to ask for the events.
    channel.releaseOldest(FakeChannelServer::ok(listOf("devices", {device("d-1", "Phone", std::nullopt, std::nullopt)})));
    ASSERT_TRUE(runUntil([&] { return channel.held() == 1; }));
    channel.releaseOldest(FakeChannelServer::ok(events));
    drainEvents();
    EXPECT_EQ(rowTexts(c.devicesStack()).size(), 1u) << "what the engine answered still shows";
    EXPECT_EQ(c.model(), nullptr);
    // Returns at the check for a model without sending anything; a request would be held here and
    // the wait would not end.
    blockOn(c.reload());
    EXPECT_EQ(rowTexts(c.devicesStack()).size(), 1u);

    // The old controller's model is null, which differs from this one, so show replaces that
    // controller and starts a fresh load.
    SecurityWindowController::show(*model);
    ASSERT_TRUE(runUntil([&] { return channel.held() == 1; }));
    // Deletes the controller in the middle of a load. The coroutine goes on to request the events,
    // then finds its QPointer null and leaves the widgets alone.
    SecurityWindowController::drop();
    channel.releaseOldest(FakeChannelServer::ok(devices));
    ASSERT_TRUE(runUntil([&] { return channel.held() == 1; }));
    channel.releaseOldest(FakeChannelServer::ok(events));
    drainEvents();
    EXPECT_EQ(SecurityWindowController::current(), nullptr);
}

TEST_F(SecurityWindowScripted, TheEventsScrollBarPaintsWhileQtsPoolIsHeld)
{
    SecurityWindowController& c = opened();
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(*c.window(), ratio);
        // At least one bar must have been measured, or the zero waits checked next would prove
        // nothing.
        EXPECT_GE(waits.bars, 1) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
    }
}

} // namespace
} // namespace tf::testing
