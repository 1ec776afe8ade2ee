#pragma once

// Test code only: Ann's window model over a scripted channel server, with
// her list "Groceries" shared with Bob and the list "Kitchen" in her shared
// folder "House" shared with Cal, in the store; the link's replies can be
// held; the program's pasteboard is in memory.

#include "app/sharing/SharingState.h"
#include "app/shell/ProgramPasteboard.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/ScriptedChannel.h"

#include <memory>

namespace tf::testing {

class SharingScriptedFixture : public AppModelFixture {
protected:
    ScriptedChannel channel{*connector};
    std::unique_ptr<app::AppModel> model;
    // What a GET of the link answers; none holds it.
    std::optional<JSONValue> linkRead = FakeChannelServer::ok(JSONValue::object({{"link", JSONValue()}}));
    // What a POST or PUT of a link answers; none holds it.
    std::optional<JSONValue> linkWrite = FakeChannelServer::ok(linkReply("k-1", "viewer"));
    std::unique_ptr<app::SharingState> state;

    SharingScriptedFixture()
    {
        app::ProgramPasteboard::useMemory();
        channel.reply = [this](const JSONValue& request) -> std::optional<JSONValue> {
            const QString path = request["path"]->stringValue().value_or(QString());
            const QString method = request["method"]->stringValue().value_or(QString());
            if (path == QStringLiteral("/agents"))
                return FakeChannelServer::ok(JSONValue::object({{"agents", JSONValue::Array{}}}));
            if (path == QStringLiteral("/invite_links") && method == QStringLiteral("GET"))
                return linkRead;
            if (path.startsWith(QStringLiteral("/invite_links")))
                return method == QStringLiteral("DELETE") ? std::optional(FakeChannelServer::ok()) : linkWrite;
            return FakeChannelServer::ok();
        };
        model = primary();
        seed();
    }
    ~SharingScriptedFixture() override
    {
        state.reset();
        // Held replies end as failures, so that no read stays counted as
        // deferred work into the next test.
        while (channel.held() > 0)
            channel.releaseOldest(ScriptedChannel::refusal(503, JSONValue()));
        drainEvents();
        blockOn(model->shutdown());
    }

    static JSONValue linkReply(const char* id, const char* role)
    {
        return JSONValue::object({{"link", JSONValue::object({{"id", id}, {"role", role},
            {"url", QStringLiteral("https://tf.example/join/tok-%1").arg(QString::fromLatin1(id))},
            {"token", QStringLiteral("tok-%1").arg(QString::fromLatin1(id))}})}});
    }

    // Ann's list "Groceries" with Bob on it, and the list "Kitchen" in
    // Ann's shared folder "House" with Cal on the folder.
    void seed()
    {
        model->store().write([&](sql::Handle& h) {
            ListRecord groceries = makeList(QStringLiteral("l-1"));
            groceries.title = QStringLiteral("Groceries");
            RowCoding::insert(h, groceries);
            MembershipRecord mine = makeMembership(QStringLiteral("m-ann"), account.userID, groceries.id);
            mine.role = QStringLiteral("owner");
            RowCoding::insert(h, mine);
            RowCoding::insert(h, makeMembership(QStringLiteral("m-bob"), QStringLiteral("u-bob"), groceries.id));
            SharedFolderRecord house = makeSharedFolder(QStringLiteral("f-1"));
            house.title = QStringLiteral("House");
            RowCoding::insert(h, house);
            RowCoding::insert(h, makeList(QStringLiteral("l-2"), 5, house.id));
            FolderMembershipRecord owner = makeFolderMembership(QStringLiteral("fm-ann"), account.userID, house.id);
            owner.role = QStringLiteral("owner");
            RowCoding::insert(h, owner);
            RowCoding::insert(h, makeFolderMembership(QStringLiteral("fm-cal"), QStringLiteral("u-cal"), house.id));
            for (const auto& [id, name] : {std::pair{account.userID, "Ann"}, {QStringLiteral("u-bob"), "Bob"},
                     {QStringLiteral("u-cal"), "Cal"}}) {
                UserRecord user = makeUser(id);
                user.name = QString::fromLatin1(name);
                user.email = QString::fromLatin1(name).toLower() + QStringLiteral("@example.org");
                RowCoding::insert(h, user);
            }
        });
    }
    app::SharingState& open(const app::ShareTarget& target)
    {
        state = std::make_unique<app::SharingState>(*model, target);
        settle();
        return *state;
    }
    app::SharingState& openGroceries() { return open(app::ShareTarget::list(*model->store().fetch<ListRecord>("l-1"))); }
    // Lets the socket's round trips and what they start run; held replies
    // stay held.
    static void settle()
    {
        for (int i = 0; i < 8; ++i)
            drainEvents();
    }
    std::vector<JSONValue> requestsTo(const QString& method, const QString& path) const
    {
        std::vector<JSONValue> found;
        for (const JSONValue& r : channel.requests) {
            if (r["method"]->stringValue() == method && r["path"]->stringValue().value_or(QString()).startsWith(path))
                found.push_back(r);
        }
        return found;
    }
    std::size_t linkReads() const { return requestsTo(QStringLiteral("GET"), QStringLiteral("/invite_links")).size(); }
};

} // namespace tf::testing
