// An agent's queue, claims and lists made for people against the stand-in
// server in this process, from the agent's own device.

#include "core/agents/AgentWorkQueue.h"

#include "core/net/ApiError.h"
#include "testing/server/AgentFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;

// Ann's agent Scout edits Ann's list "Errands", which Bob edits too.
class AgentWorkServer : public AnnAndBobFixture {
protected:
    // Must stay declared above scoutDevice: members are initialised in the order of declaration,
    // and that device is built from scout.client.
    st::MadeAgent scout = st::makeAgent(harness, ann, JSONValue::object({{"name", "Scout"}}));
    const QString errands = st::newId();
    SyncedDevice scoutDevice = device(*scout.client);
    SyncedDevice annLaptop = device(ann);
    SyncedDevice bobPhone = device(bob);

    // The order matters: the list has to exist before it can be shared with the second person and
    // opened to the agent.
    void SetUp() override
    {
        ok(ann.createList(errands, QStringLiteral("Errands")));
        shareList(ann, errands, bob, bobMail);
        st::addAgentToList(ann, scout.id, errands);
    }

    // Gives the agent a waiting item through the owner's account and returns the to-do's id, which
    // tests compare with what the queue reports.
    QString assignedToScout(const QString& title)
    {
        const QString id = st::newId();
        const JSONValue made = ok(ann.createTask(id, errands, title));
        // Assigning is a second request built on the reply to the first, since createTask is given
        // no assignee.
        ok(ann.put(QStringLiteral("/tasks/") + id, st::with(made, {{"assignee_id", scout.id}})));
        return id;
    }

    // The agent asked about is fixed while the device varies, so one helper covers the agent
    // itself, its owner and an outsider.
    std::vector<AgentWorkItem> queue(SyncedDevice& from)
    {
        return blockOn(agents::agentWorkQueue(*from.engine, scout.id));
    }
};

// Two devices under different accounts claim the same item in turn, and the second must get a
// result, not an exception.
TEST_F(AgentWorkServer, TheFirstClaimOfAnItemWinsAndTheSecondIsTaken)
{
    const QString stamps = assignedToScout(QStringLiteral("Buy stamps"));
    // This copy is kept and used for both claims, so the second one is made with an item that has
    // gone stale.
    const std::vector<AgentWorkItem> waiting = queue(scoutDevice);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].taskID, stamps);
    EXPECT_EQ(waiting[0].title, QStringLiteral("Buy stamps"));
    EXPECT_EQ(waiting[0].list, QStringLiteral("Errands"));
    EXPECT_EQ(waiting[0].trigger, QStringLiteral("assigned"));
    // Compares whole items through the defaulted operator==, so the reason and the comment members
    // must match as well.
    EXPECT_EQ(queue(annLaptop), waiting) << "the owner reads the same queue";

    const ClaimResult first =
        blockOn(agents::claimAgentWork(*scoutDevice.engine, scout.id, waiting[0], QStringLiteral("tf watch"), {}));
    EXPECT_EQ(first.kind, ClaimResult::Kind::claimed);
    EXPECT_FALSE(first.id.isEmpty());
    // Differs from the first claim in account and in giving a session address; neither gets past a
    // claim already made.
    const ClaimResult second = blockOn(agents::claimAgentWork(*annLaptop.engine, scout.id, waiting[0],
        QStringLiteral("tf watch"), QStringLiteral("https://runner.example/s/1")));
    EXPECT_EQ(second, ClaimResult::taken());
    EXPECT_TRUE(queue(scoutDevice).empty()) << "a claimed item waits no more";

    // The claim marks the to-do, which reaches the devices by the ordinary sync.
    EXPECT_FALSE(annLaptop.find<TaskRecord>(stamps).has_value());
    // Up to here the laptop has only read the queue and claimed, neither of which stores a record,
    // so the to-do appears with this sync.
    annLaptop.sync(true);
    // Asserted, not expected, because the next line dereferences the result.
    ASSERT_TRUE(annLaptop.find<TaskRecord>(stamps));
    EXPECT_EQ(annLaptop.find<TaskRecord>(stamps)->agentClaimed, true);
}

// Covers a refused read and a refused write. Catching ApiError alone means that any other
// exception fails the test.
TEST_F(AgentWorkServer, RefusalsOfTheServerAreThrownWithTheirStatus)
{
    assignedToScout(QStringLiteral("Buy stamps"));
    try {
        // The second person may edit the list the to-do is in, yet that gives no right to the
        // agent's queue.
        queue(bobPhone);
        ADD_FAILURE() << "nothing thrown";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 403) << "only the agent and its owner read its queue";
    }
    try {
        // The path says "me", so the account behind the engine decides: the owner's laptop is
        // refused where the agent's device is accepted.
        blockOn(agents::makeListFor(*annLaptop.engine, ann.userId, QStringLiteral("Trip")));
        ADD_FAILURE() << "nothing thrown";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 403) << "a person's own account asks for no list";
    }
    // A refusal must give the turn back, or the laptop's later requests would wait for good.
    EXPECT_FALSE(annLaptop.engine->networkBusy());
}

// The same call gives either outcome depending on whom the list is for: the agent's owner gets it
// directly, another person is invited.
TEST_F(AgentWorkServer, AListMadeForAPersonIsTheirsOrAnInvitation)
{
    const ListForPerson forAnn =
        blockOn(agents::makeListFor(*scoutDevice.engine, ann.userId, QStringLiteral("Trip ideas")));
    EXPECT_FALSE(forAnn.listID.isEmpty());
    EXPECT_EQ(forAnn.person, ann.userId);
    EXPECT_FALSE(forAnn.invited) << "Ann owns the agent";
    const ListForPerson forBob = blockOn(agents::makeListFor(*scoutDevice.engine, bob.userId, QStringLiteral("Plans")));
    EXPECT_EQ(forBob.person, bob.userId);
    EXPECT_TRUE(forBob.invited);

    // Looked up before the sync, to show that the id in the reply is known while the record is not
    // yet on the device.
    EXPECT_FALSE(annLaptop.find<ListRecord>(forAnn.listID)) << "nothing is written locally by the request";
    annLaptop.sync(true);
    const std::optional<ListRecord> trip = annLaptop.find<ListRecord>(forAnn.listID);
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->title, QStringLiteral("Trip ideas"));
}

// Counts the server's log lines to show that the three calls are stopped on the device and do not
// merely fail.
TEST_F(AgentWorkServer, OfflineNoRequestReachesTheServer)
{
    assignedToScout(QStringLiteral("Buy stamps"));
    const std::vector<AgentWorkItem> waiting = queue(scoutDevice);
    ASSERT_EQ(waiting.size(), 1u);
    // Taken after the queue read above, so lines from that read and from the setup are already in
    // the count.
    const qsizetype before = harness.logLines.size();
    SyncEngine& engine = *scoutDevice.engine;
    engine.setOffline(true);
    EXPECT_THROW(blockOn(agents::agentWorkQueue(engine, scout.id)), SyncEngine::EngineError);
    EXPECT_THROW(blockOn(agents::claimAgentWork(engine, scout.id, waiting[0], QStringLiteral("tf"), {})),
        SyncEngine::EngineError);
    EXPECT_THROW(blockOn(agents::makeListFor(engine, ann.userId, QStringLiteral("Trip"))), SyncEngine::EngineError);
    EXPECT_EQ(harness.logLines.size(), before);
    // Back online, the queue must equal the earlier one, which a claim that had slipped through
    // would have emptied.
    engine.setOffline(false);
    EXPECT_EQ(queue(scoutDevice), waiting) << "the item was not claimed";
}

} // namespace
} // namespace tf
