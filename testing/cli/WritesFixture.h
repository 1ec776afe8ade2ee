#pragma once

// A person, Ann, signed in to tf against the in-process server with a list
// of her own, "Errands", holding two to-dos; a second account, Bob, owns a
// list and invites. Server state is read straight from the server.

#include "testing/cli/McpSession.h"
#include "testing/cli/SignInByCode.h"
#include "testing/server/AgentFixture.h"

#include <gtest/gtest.h>

namespace tf::cli::testing {

struct WritesFixture : ::testing::Test {
    server::testing::Harness h;
    server::testing::SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    server::testing::SyncTestClient bob{h, QStringLiteral("bob@example.org")};
    QTemporaryDir home;
    QString errands = server::testing::newId();
    QString first = server::testing::newId();
    QString second = server::testing::newId();

    void SetUp() override
    {
        using namespace server::testing;
        ASSERT_EQ(ann.createList(errands, QStringLiteral("Errands")).status, 200);
        ASSERT_EQ(ann.post(QStringLiteral("/tasks"), with(SyncTestClient::taskBody(first, errands, QStringLiteral("Buy milk")), {{"position", "a1"}})).status, 200);
        ASSERT_EQ(ann.post(QStringLiteral("/tasks"), with(SyncTestClient::taskBody(second, errands, QStringLiteral("Post letter")), {{"position", "a2"}})).status, 200);
        ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me")).exitCode, 0);
    }
    QStringList flags() const { return {QStringLiteral("--server"), h.base()}; }

    // The record as the server holds it now; null when it has none.
    static JSONValue onServer(server::testing::SyncTestClient& as, const char* collection, const QString& id)
    {
        const JSONValue::Array found =
            server::testing::items(as.getIds(QLatin1Char('/') + QString::fromLatin1(collection), {id}).body, "objects");
        return found.empty() ? JSONValue() : found.front();
    }
    JSONValue taskOnServer(const QString& id) { return onServer(ann, "tasks", id); }

    // A list of Bob's holding one to-do, with Ann a member of it in `role`
    // (invited and accepted). Fails the test on any refusal.
    struct BobsList {
        QString list;
        QString task;
        QString membership;
    };
    BobsList bobsListWithAnn(const QString& title, const QString& taskTitle, const char* role)
    {
        using namespace server::testing;
        BobsList made{newId(), newId(), newId()};
        EXPECT_EQ(bob.createList(made.list, title).status, 200);
        EXPECT_EQ(bob.createTask(made.task, made.list, taskTitle).status, 200);
        const HttpResult invited = bob.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", made.membership}, {"list_id", made.list}, {"email", "ann@example.org"},
                {"role", QString::fromLatin1(role)}}));
        EXPECT_EQ(invited.status, 200) << invited.raw.toStdString();
        EXPECT_EQ(ann.put(QStringLiteral("/list_memberships/") + made.membership,
                      with(at(invited.body, "object"), {{"status", "accepted"}}))
                      .status,
            200);
        return made;
    }

    // The error sentence of a result, empty when it is no error.
    static QString errorOf(const JSONValue& result)
    {
        return member(result, "isError") == JSONValue(true) ? blockTexts(result).value(0) : QString();
    }
};

} // namespace tf::cli::testing
