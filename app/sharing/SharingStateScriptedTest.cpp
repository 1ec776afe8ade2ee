// The sharing model over a scripted channel server: when the link is read,
// held replies that finish out of order, refusals and malformed replies, and
// the copy mark on the test's clock.
#include "app/sharing/SharingState.h"
#include "app/sharing/SharingStateTesting.h"

#include "app/shell/DeferredWork.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/agents/NamedAgent.h"
#include "testing/app/SharingScriptedFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SharingState;

// Link reads and writes are answered from linkRead and linkWrite. Resetting one of them leaves
// requests of that kind held in the channel until releaseOldest answers them, which is how these
// tests put an operation in the middle of a read or catch it while still busy. Time moves when a
// test advances the clock.
class SharingStateScripted : public SharingScriptedFixture {};

// Repeating a value is silent for inviting and the prefill, but asking for the same confirmation
// twice has to signal twice, so that a question can be put again.
TEST_F(SharingStateScripted, PropertiesSignalOnlyANewValueButConfirmingAlways)
{
    SharingState& s = openGroceries();
    int inviting = 0, prefills = 0, confirmings = 0;
    QObject::connect(&s, &SharingState::invitingChanged, [&] { ++inviting; });
    QObject::connect(&s, &SharingState::invitePrefillChanged, [&] { ++prefills; });
    QObject::connect(&s, &SharingState::confirmingChanged, [&] { ++confirmings; });
    s.setInviting(true);
    s.setInviting(true);
    const QList<InviteTokens::Token> tokens{InviteTokens::Token::email(QStringLiteral("dee@example.org"))};
    s.setInvitePrefill(tokens);
    s.setInvitePrefill(tokens);
    s.setInvitePrefill({});
    s.setConfirming(SharingState::Confirmation::stopSharing());
    s.setConfirming(SharingState::Confirmation::stopSharing());
    EXPECT_EQ(inviting, 1);
    // Three calls give two signals: the first list and the clearing. The equal list in between is
    // silent.
    EXPECT_EQ(prefills, 2);
    EXPECT_EQ(confirmings, 2);
    EXPECT_TRUE(s.invitePrefill().isEmpty());
}

TEST_F(SharingStateScripted, TheLinkIsReadOnceWhenTheSheetFirstManagesIt)
{
    SharingState& s = openGroceries();
    ASSERT_TRUE(s.sheet().managesLink);
    // Opening the sheet has already caused this read; the test itself asks for none.
    EXPECT_EQ(linkReads(), 1u);
    // The read was answered with "no link", so the outer optional is filled while hasLink() is
    // false.
    ASSERT_TRUE(s.link().has_value());
    EXPECT_FALSE(s.hasLink());
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0);

    // A store change reloads the sheet, but managesLink was true before and stays true, so the
    // count has to stay at one.
    model->noteStoreChange();
    drainEvents();
    EXPECT_EQ(linkReads(), 1u) << "a sheet that managed the link already reads none";
    const std::vector<JSONValue> reads = requestsTo(QStringLiteral("GET"), QStringLiteral("/invite_links"));
    EXPECT_EQ((*reads[0]["params"])["list_id"]->stringValue(), QStringLiteral("l-1"));
}

// The sheet mixes two sources here: rows from the folder "House", and a link that belongs to the
// list l-2.
TEST_F(SharingStateScripted, AListInASharedFolderHasPeopleOfTheFolderAndALinkOfItsOwn)
{
    SharingState& s = open(app::ShareTarget::list(*model->store().fetch<ListRecord>("l-2")));
    EXPECT_TRUE(s.sheet().throughFolder);
    ASSERT_TRUE(s.folder().has_value());
    EXPECT_EQ(s.folder()->title.toStdString(), "House");
    EXPECT_EQ(s.sheet().subject, SharingSheet::Subject::list);
    QStringList names;
    for (const SharingSheet::Row& row : s.sheet().rows)
        names << row.name;
    EXPECT_EQ(names, QStringList({"Ann", "Cal"}));
    // This flag sends removals and role changes to the folder memberships.
    EXPECT_TRUE(s.membersAreFolders());

    s.loadLink();
    settle();
    // The last read is the one examined, as opening the sheet may have made reads of its own.
    const std::vector<JSONValue> reads = requestsTo(QStringLiteral("GET"), QStringLiteral("/invite_links"));
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ((*reads.back()["params"])["list_id"]->stringValue(), QStringLiteral("l-2"));

    // Opened directly, the folder is the subject itself, so there is no folder to go through and
    // none is reported.
    SharingState& folder = open(app::ShareTarget::folder(*model->store().fetch<SharedFolderRecord>("f-1")));
    EXPECT_FALSE(folder.folder().has_value());
    EXPECT_FALSE(folder.sheet().throughFolder);
    EXPECT_EQ(folder.sheet().subject, SharingSheet::Subject::folder);
}

TEST_F(SharingStateScripted, AnIdleStatusReadsTheLinkAgainUnlessAnOperationRuns)
{
    SharingState& s = openGroceries();
    // The first read came from opening the sheet, so this idle status makes the second. The
    // offline status below has to leave the count at two.
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    settle();
    EXPECT_EQ(linkReads(), 2u);
    model->syncStatusChanged(SyncStatus::offline(QStringLiteral("away")));
    settle();
    EXPECT_EQ(linkReads(), 2u);

    // With no scripted reply the operation can't finish, which keeps linkBusy() true while the
    // next idle status arrives.
    linkWrite.reset();
    s.setLinkEnabled(true);
    drainEvents();
    ASSERT_TRUE(s.linkBusy());
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    drainEvents();
    EXPECT_EQ(linkReads(), 2u) << "busy: no read";
}

// The engine sends one request at a time, so the operation goes out once
// the read has its answer: that answer, older than the operation, changes
// nothing while the operation runs.
TEST_F(SharingStateScripted, AReadThatStartedBeforeAnOperationIsDroppedWhateverItAnswers)
{
    SharingState& s = openGroceries();
    // The late answers cover the three ways a stale read could do harm: showing an older link,
    // clearing the link, or reporting a problem.
    struct Case {
        const char* name;
        JSONValue lateAnswer;
    };
    const Case cases[] = {
        {"an older link", FakeChannelServer::ok(linkReply("k-old", "editor"))},
        {"no link", FakeChannelServer::ok(JSONValue::object({{"link", JSONValue()}}))},
        {"a failure", ScriptedChannel::refusal(500, JSONValue::object({{"message", "Broken"}}))},
    };
    // Gives every round an ID of its own, from k-new-1 to k-new-3, so a link left by the previous
    // round can't pass for the new one.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both replies are withdrawn so that the read and then the operation wait in the channel,
        // and the test decides when each is answered.
        linkRead.reset();
        linkWrite.reset();
        s.loadLink();
        drainEvents();
        ASSERT_EQ(channel.held(), 1u);
        // Taken while the read is held, so it is the state that the dropped answer must not
        // change. In the second and third rounds it is the link made one round earlier.
        const SharingState::Link before = s.link();
        // The operation begins while the read is still out. Its own request can't be sent yet.
        s.setLinkEnabled(true);
        // This answers the read, not the operation, since the read was sent first. It also lets
        // the engine send the operation's request.
        channel.releaseOldest(c.lateAnswer);
        settle();
        EXPECT_EQ(s.link(), before);
        EXPECT_FALSE(s.linkProblem().has_value());
        // The dropped read mustn't end the busy state, which belongs to the operation.
        EXPECT_TRUE(s.linkBusy());

        ASSERT_EQ(channel.held(), 1u) << "the operation's request";
        const QByteArray id = "k-new-" + QByteArray::number(++made);
        // The answer to the operation itself does count, and it replaces the link kept from
        // before.
        channel.releaseOldest(FakeChannelServer::ok(linkReply(id.constData(), "viewer")));
        settle();
        ASSERT_TRUE(s.hasLink());
        EXPECT_EQ((*s.link())->id.toUtf8(), id);
        EXPECT_FALSE(s.linkBusy());
        EXPECT_EQ(app::DeferredWork::shared().pending(), 0);
    }
}

// All three failures start from the same viewer link. Because a failure keeps that role, asking
// for "editor" is a real change every time and isn't stopped by the check for an equal role.
TEST_F(SharingStateScripted, AFailedOperationKeepsTheLinkAndSaysWhy)
{
    SharingState& s = openGroceries();
    s.setLinkEnabled(true);
    settle();
    ASSERT_TRUE(s.hasLink());
    const app::SharingState::Link before = s.link();
    struct Case {
        const char* name;
        JSONValue answer;
        // Empty where the wording isn't pinned down: the malformed reply must give some problem,
        // but its text is left open.
        std::string problem;
    };
    const Case cases[] = {
        {"refused", ScriptedChannel::refusal(403, JSONValue::object({{"message", "Only managers can do that."}})),
            "Only managers can do that."},
        {"gone", ScriptedChannel::refusal(404, JSONValue::object({{"message", "That link is gone."}})),
            "That link is gone."},
        {"malformed", FakeChannelServer::ok(JSONValue::object({{"link", "nonsense"}})), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusals carry a message that is shown as it came. The malformed reply is a
        // successful answer whose link is a string instead of an object.
        linkWrite = c.answer;
        s.changeLinkRole(QStringLiteral("editor"));
        settle();
        EXPECT_EQ(s.link(), before);
        ASSERT_TRUE(s.linkProblem().has_value());
        if (!c.problem.empty()) {
            EXPECT_EQ(s.linkProblem()->toStdString(), c.problem);
        }
        EXPECT_FALSE(s.linkBusy());
    }
    // The same request now succeeds, which shows that the earlier failures left the link usable.
    linkWrite = FakeChannelServer::ok(linkReply("k-1", "editor"));
    s.changeLinkRole(QStringLiteral("editor"));
    settle();
    EXPECT_FALSE(s.linkProblem().has_value()) << "a success clears the problem";
    EXPECT_EQ((*s.link())->role.toStdString(), "editor");
}

TEST_F(SharingStateScripted, OfflineTheLinkStaysOffAndNeedsAConnection)
{
    SharingState& s = openGroceries();
    model->engine().setOffline(true);
    // Counted after opening, since opening has already read the link.
    const std::size_t sent = channel.requests.size();
    s.setLinkEnabled(true);
    settle();
    EXPECT_FALSE(s.hasLink());
    // Still known to be off from the earlier read: losing the connection doesn't turn the state
    // back into "loading".
    EXPECT_TRUE(s.link().has_value());
    EXPECT_EQ(s.linkProblem().value_or(QString()).toStdString(), "The link needs a connection to the server.");
    // A plain read while offline gives the same sentence as an operation and also sends nothing.
    s.loadLink();
    settle();
    EXPECT_EQ(s.linkProblem().value_or(QString()).toStdString(), "The link needs a connection to the server.");
    EXPECT_EQ(channel.requests.size(), sent);
}

// The clock runs as follows: first copy at 0 ms, second at 1000, still marked at 1499, cleared at
// 1500, and at 2500 the second copy's own wait ends on a mark that is already clear.
TEST_F(SharingStateScripted, CopiedLastsASecondAndAHalfAfterEachCopy)
{
    SharingState& s = openGroceries();
    s.copyLink();
    EXPECT_FALSE(s.copied()) << "no link, no copy";
    // The sheet opens without a link, so one is made before anything can be copied.
    s.setLinkEnabled(true);
    settle();
    s.copyLink();
    EXPECT_TRUE(s.copied());
    EXPECT_EQ(app::ProgramPasteboard::shared().text().value_or(QString()).toStdString(), "https://tf.example/join/tok-k-1");
    clock.advance(std::chrono::milliseconds(1000));
    drainEvents();
    s.copyLink();
    clock.advance(std::chrono::milliseconds(499));
    drainEvents();
    EXPECT_TRUE(s.copied());
    clock.advance(std::chrono::milliseconds(1));
    drainEvents();
    EXPECT_FALSE(s.copied()) << "the first copy's end is not put off by the second";
    clock.advance(std::chrono::milliseconds(1000));
    drainEvents();
    EXPECT_FALSE(s.copied());
}

TEST_F(SharingStateScripted, OperationsOnALinkThatIsNotThereSendNothing)
{
    SharingState& s = openGroceries();
    const std::size_t sent = channel.requests.size();
    s.setLinkEnabled(false);
    s.changeLinkRole(QStringLiteral("editor"));
    s.resetLink();
    // Checked before settle(), because an operation would have set busy at once and might be over
    // again afterwards.
    EXPECT_FALSE(s.linkBusy());
    settle();
    EXPECT_EQ(channel.requests.size(), sent);
}

TEST_F(SharingStateScripted, AgentsNotOnTheSheetAreOfferedAndAddedAsEditors)
{
    SharingState& s = openGroceries();
    EXPECT_TRUE(s.agentsToAdd().empty()) << "no agents";
    // The first agent shares Bob's user ID under another name, so it counts as being on the sheet.
    // Scout alone is left to offer.
    app::SharingStateTesting::setAgents(s, {agentNamed("u-bob", "Bob as agent"), agentNamed("u-scout", "Scout")});
    ASSERT_EQ(s.agentsToAdd().size(), 1u);
    EXPECT_EQ(s.agentsToAdd()[0].user.name.toStdString(), "Scout");

    // "admin" is asked for on purpose: the request below has to carry "editor", the role that an
    // agent gets instead.
    s.addAgent(QStringLiteral("u-scout"), QStringLiteral("admin"));
    settle();
    const std::vector<JSONValue> sent = requestsTo(QStringLiteral("POST"), QStringLiteral("/list_memberships"));
    ASSERT_EQ(sent.size(), 1u);
    const JSONValue params = *sent[0]["params"];
    EXPECT_EQ(params["agent_id"]->stringValue(), QStringLiteral("u-scout"));
    EXPECT_EQ(params["list_id"]->stringValue(), QStringLiteral("l-1"));
    EXPECT_EQ(params["role"]->stringValue(), QStringLiteral("editor"));

    // Scout comes from the agents that the state hands to the query, Cal from what the store knows
    // of shared folders.
    const std::vector<InviteSuggestion> offered = s.inviteSuggestions();
    QStringList names;
    for (const InviteSuggestion& suggestion : offered)
        names << suggestion.name;
    EXPECT_TRUE(names.contains(QStringLiteral("Scout")));
    EXPECT_TRUE(names.contains(QStringLiteral("Cal"))) << "Cal shares the folder with Ann";
    EXPECT_FALSE(names.contains(QStringLiteral("Bob"))) << "already on the list";
}

// Of five tokens, the first three fail the address check, Eve's is refused by the server, and the
// agent's goes through. That makes four problems and two requests, both in the order of the
// tokens.
TEST_F(SharingStateScripted, InvitationsGoOneByOneAndEachFailureIsItsTokensProblem)
{
    SharingState& s = open(app::ShareTarget::folder(*model->store().fetch<SharedFolderRecord>("f-1")));
    using Token = InviteTokens::Token;
    const QList<Token> tokens{Token::email(QStringLiteral("ann@nodot")), Token::email(QStringLiteral("two@@x.org")),
        Token::email(QStringLiteral(" dee@example.org")), Token::person(QStringLiteral("eve@example.org"), "Eve"),
        Token::agent(QStringLiteral("u-scout"), QStringLiteral("Scout"))};
    // The earlier handler is copied first, because the new one replaces it and passes on whatever
    // it doesn't refuse itself.
    const auto scripted = channel.reply;
    channel.reply = [scripted](const JSONValue& request) -> std::optional<JSONValue> {
        const std::optional<JSONValue> params = request["params"];
        // Invitations by email carry "email" and those for agents carry "agent_id", so this
        // refuses Eve and lets Scout through.
        if (params && params->objectValue() && (*params)["email"])
            return ScriptedChannel::refusal(404, JSONValue::object({{"error", "not_found"}}));
        return scripted(request);
    };
    // Stays empty until invite() has returned, so runUntil can tell "not finished" from "finished
    // without problems".
    std::optional<std::vector<SharingState::Problem>> problems;
    [&]() -> QCoro::Task<void> { problems = co_await s.invite(tokens, QStringLiteral("commenter")); }();
    ASSERT_TRUE(runUntil([&] { return problems.has_value(); }));
    ASSERT_EQ(problems->size(), 4u);
    EXPECT_EQ((*problems)[0].sentence.toStdString(), "\u201cann@nodot\u201d isn't an email address.");
    EXPECT_EQ((*problems)[1].token, tokens[1]);
    // The leading space makes the address malformed. The sentence quotes the text as it was given,
    // with the space.
    EXPECT_EQ((*problems)[2].sentence.toStdString(), "\u201c dee@example.org\u201d isn't an email address.");
    EXPECT_EQ((*problems)[3].token, tokens[3]);
    // A not_found refusal becomes advice that names the person, where the malformed addresses
    // above are quoted.
    EXPECT_EQ((*problems)[3].sentence.toStdString(),
        "Nobody uses Eve for Tallyforge yet. Ask them to sign up first, or send them the invite link.");
    const std::vector<JSONValue> sent = requestsTo(QStringLiteral("POST"), QStringLiteral("/folder_memberships"));
    ASSERT_EQ(sent.size(), 2u) << "nothing sent for a malformed address";
    EXPECT_EQ((*sent[0]["params"])["email"]->stringValue(), QStringLiteral("eve@example.org"));
    EXPECT_EQ((*sent[0]["params"])["role"]->stringValue(), QStringLiteral("commenter"));
    EXPECT_EQ((*sent[1]["params"])["agent_id"]->stringValue(), QStringLiteral("u-scout"));
    // "commenter" reaches the agent unchanged, unlike "admin" in the test of added agents.
    EXPECT_EQ((*sent[1]["params"])["role"]->stringValue(), QStringLiteral("commenter"));
}

TEST_F(SharingStateScripted, ReportingARowAsksAboutThatPersonAndTheUsersOwnRowAsksNothing)
{
    SharingState& s = openGroceries();
    ASSERT_EQ(s.sheet().rows.size(), 2);
    // The first row is Ann's own, and she is the user of this model.
    s.report(s.sheet().rows[0]);
    drainEvents();
    EXPECT_TRUE(prompter.asked().empty()) << "nobody reports themselves";

    // The answer is set before the report, so it is ready when the dialog asks.
    prompter.answer(QStringLiteral("Cancel"));
    s.report(s.sheet().rows[1]);
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    EXPECT_EQ(prompter.asked()[0].message.toStdString(), "Report Bob to the people who run Tallyforge?");
}

} // namespace
} // namespace tf::testing
