// A widget's tick against the stand-in server in this process: the real
// HTTP transport made from the saved sign-in data completes the to-do there.

#include "core/handoff/WidgetActions.h"

#include "platform/async/Blocking.h"
#include "platform/keychain/MemorySecretStore.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;

// Gives each test its own container folder and in-memory secret store, so a tick finds no queue or
// sign-in data but what that test saved.
class WidgetActionsServer : public AnnAndBobFixture {
protected:
    QTemporaryDir container;
    MemorySecretStore secrets;
    std::optional<QString> base() const { return container.path(); }

    // Reads the task through ann's own client and not the widget's transport, so the checks don't
    // lean on the code under test. The id must exist, as the first object of the reply is taken
    // unchecked.
    JSONValue serverTask(const QString& id)
    {
        const st::HttpResult read = ann.getIds(QStringLiteral("/tasks"), {id});
        EXPECT_EQ(read.status, 200) << read.raw.toStdString();
        return (*read.body[QStringLiteral("objects")]->arrayValue()).at(0);
    }
};

TEST_F(WidgetActionsServer, ATickCompletesTheToDoOnTheServer)
{
    const QString list = st::newId(), task = st::newId();
    ok(ann.createList(list, QStringLiteral("Errands")));
    ok(ann.createTask(task, list, QStringLiteral("Post the letter")));
    const std::int64_t before = *serverTask(task)[QStringLiteral("revision")]->intValue();

    // The null transport below makes complete() build one from what is saved here.
    WidgetActions::saveAuth(WidgetActions::Auth{harness.base(), QString::fromUtf8(ann.token)}, secrets, base());
    EXPECT_TRUE(blockOn(WidgetActions::complete(task, base(), nullptr, &secrets)));

    const JSONValue after = serverTask(task);
    EXPECT_EQ(after[QStringLiteral("completed")], JSONValue(true));
    EXPECT_GT(*after[QStringLiteral("revision")]->intValue(), before);
    // Success on the server doesn't clear the queue: the main program's drain still has to
    // complete the to-do in its own database.
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{task});

    // A second tick finds it done and changes nothing.
    EXPECT_TRUE(blockOn(WidgetActions::complete(task, base(), nullptr, &secrets)));
    // The first tick raised the revision, so an equal one here shows that no second write took
    // place.
    EXPECT_EQ(serverTask(task)[QStringLiteral("revision")], after[QStringLiteral("revision")]);
}

TEST_F(WidgetActionsServer, AWrongTokenFailsTheTickAndKeepsItQueued)
{
    const QString list = st::newId(), task = st::newId();
    ok(ann.createList(list, QStringLiteral("Errands")));
    ok(ann.createTask(task, list, QStringLiteral("Post the letter")));
    // The address is right and just the token is wrong, so the refusal comes from the server and
    // not from missing sign-in data.
    WidgetActions::saveAuth(WidgetActions::Auth{harness.base(), QStringLiteral("not-a-session")}, secrets, base());
    EXPECT_FALSE(blockOn(WidgetActions::complete(task, base(), nullptr, &secrets)));
    EXPECT_EQ(serverTask(task)[QStringLiteral("completed")], JSONValue(false));
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{task});
}

} // namespace
} // namespace tf
