// The invite sheet end to end against the stand-in server on 127.0.0.1:
// Ann invites people some of whom fail, everyone at once, her agent with a
// role agents cannot hold, and cancels a send under way; Bob invites once
// he may, and is refused by the server while he may not.
#include "app/sharing/InvitePeopleView.h"

#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingStateTesting.h"
#include "app/sharing/TokenField.h"
#include "kit/tokens/TokenEdit.h"
#include "testing/app/SharingFixture.h"
#include "testing/server/AgentFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::InvitePeopleView;
using app::SharingState;
using Token = InviteTokens::Token;

// Adds Dan and Eve, who have accounts on the server but are not yet in Groceries, and opens the
// invite sheet in windows of its own. Results are checked both in the app's state and directly on
// the server.
class InvitePeopleServer : public SharingFixture {
protected:
    // Declared before the clients, because members are initialised in this order and the clients
    // are made from these addresses.
    const QString danMail = QStringLiteral("dan@example.org");
    const QString eveMail = QStringLiteral("eve@example.org");
    st::SyncTestClient dan{harness, danMail};
    st::SyncTestClient eve{harness, eveMail};
    // The last one is the window under test; earlier ones stay open until the test ends.
    std::vector<std::unique_ptr<app::SharingSheetHost>> hosts;

    void TearDown() override
    {
        // The windows refer to the states of the fixture's models, so they go first.
        hosts.clear();
        SharingFixture::TearDown();
    }

    // The sharing window of `s`, and "Invite People" pressed.
    InvitePeopleView& invite(SharingState& s)
    {
        hosts.push_back(std::make_unique<app::SharingSheetHost>(s));
        hosts.back()->show();
        s.setInviting(true);
        InvitePeopleView::present(*hosts.back()->view());
        drainEvents();
        auto* view = hosts.back()->findChild<InvitePeopleView*>();
        EXPECT_TRUE(view);
        return *view;
    }
    // Null once the sheet has closed. A closed sheet may still wait for its deferred deletion, so
    // that is carried out before looking; references to it are dead afterwards.
    InvitePeopleView* sheet() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return hosts.back()->findChild<InvitePeopleView*>();
    }
    // The memberships of Groceries on the server, by user id.
    std::map<QString, JSONValue> serverMembers()
    {
        std::map<QString, JSONValue> out;
        // Asked of the server through Ann's client, so the answer does not depend on what the app
        // believes.
        const JSONValue listed = ann.get(QStringLiteral("/lists/") + groceries + QStringLiteral("/children")).body;
        for (const JSONValue& m : st::items(listed, "members"))
            out[st::textAt(m, "user_id")] = m;
        return out;
    }
    // Null when the person has no row. The tests look a row up again after a sync and do not keep
    // the pointer across it.
    static const SharingSheet::Row* rowOf(const SharingState& s, const QString& userID)
    {
        for (const SharingSheet::Row& row : s.sheet().rows) {
            if (row.userID == userID)
                return &row;
        }
        return nullptr;
    }
    static QStringList problemTexts(const InvitePeopleView& view)
    {
        QStringList out;
        for (const QLabel* line : view.problemLabels())
            out.append(line->text());
        return out;
    }
    // Until the send has answered, and what it started has landed.
    void sent(app::AppModel& m)
    {
        // Two endings count: the sheet closed because everyone was invited, or it stayed open with
        // problems and stopped sending. Call it after the send has begun, or the second condition
        // is true at once.
        EXPECT_TRUE(syncUntil([&] { return !sheet() || !sheet()->sending(); }));
        settle(m);
    }
    void type(InvitePeopleView& view, const QString& text) { QTest::keyClicks(view.field()->edit(), text); }
    // Ann makes the change, on top of the membership as the server has it now, so fields not named
    // keep their values. Bob's model is then brought along.
    void patchBob(std::initializer_list<std::pair<const QString, JSONValue>> fields)
    {
        ok(ann.put(QStringLiteral("/list_memberships/") + bobMembership,
            st::with(serverMembership(QStringLiteral("/list_memberships"), bobMembership), fields)));
        walk(*bobs);
    }
};

TEST_F(InvitePeopleServer, OnlyTheInviteesWhoFailedStayEachWithItsSentence)
{
    SharingState& s = openList(*anns, groceries);
    InvitePeopleView& view = invite(s);
    type(view, QStringLiteral("nobody@example.org,"));
    type(view, bobMail + QStringLiteral(","));
    // A comma or semicolon ends an entry. The last one has neither, so it is still plain typed
    // text when the button is pressed, and the send has to pick it up too.
    type(view, danMail + QStringLiteral("; not-an-address"));
    view.inviteButton()->click();
    sent(*anns);

    ASSERT_TRUE(sheet());
    // Four went out and Dan's succeeded, so the other three stay, in the order they were entered.
    EXPECT_EQ(view.tokens(), QList<Token>({Token::email(QStringLiteral("nobody@example.org")), Token::email(bobMail),
                                Token::email(QStringLiteral("not-an-address"))}));
    EXPECT_EQ(problemTexts(view),
        QStringList({"Nobody uses nobody@example.org for Tallyforge yet. Ask them to sign up first, or send them the "
                     "invite link.",
            "bob@example.org is already on it.", "\u201cnot-an-address\u201d isn't an email address."}));
    EXPECT_TRUE(view.typed().isEmpty());
    EXPECT_EQ(view.field()->edit()->chipCount(), 3);
    const std::map<QString, JSONValue> members = serverMembers();
    ASSERT_TRUE(members.count(dan.userId));
    EXPECT_EQ(st::textAt(members.at(dan.userId), "status").toStdString(), "pending");
    EXPECT_EQ(st::textAt(members.at(dan.userId), "role").toStdString(), "editor");
    EXPECT_EQ(members.size(), 4u) << "Ann, Bob, Cal and now Dan";
    const SharingSheet::Row* danRow = rowOf(s, dan.userId);
    ASSERT_TRUE(danRow) << "the sharing sheet shows the new invitation";
    EXPECT_TRUE(danRow->isPending);
}

// Covers the mix of a finished token and an address still being typed: the token fails and stays,
// the typed one succeeds and must go.
TEST_F(InvitePeopleServer, ATypedAddressSentLeavesTheFieldWhenOnlyTheTokensBeforeItFailed)
{
    SharingState& s = openList(*anns, groceries);
    InvitePeopleView& view = invite(s);
    type(view, QStringLiteral("nobody@example.org,") + danMail);
    // Only the address before the comma is a token yet; Dan's is still typed.
    ASSERT_EQ(view.tokens().size(), 1);
    view.inviteButton()->click();
    sent(*anns);

    ASSERT_TRUE(sheet());
    EXPECT_EQ(view.tokens(), QList<Token>({Token::email(QStringLiteral("nobody@example.org"))}));
    // U+FFFC is the character that stands for an embedded object in a text document, here the one
    // chip. Anything after it would be typed text left behind.
    EXPECT_EQ(view.field()->edit()->editorText(), QStringLiteral("\uFFFC"))
        << "the address that went through is no longer shown as typed";
    EXPECT_TRUE(rowOf(s, dan.userId));
}

TEST_F(InvitePeopleServer, AFullySuccessfulInviteClosesTheSheetAndTheSharingSheetShowsThePendingRows)
{
    SharingState& s = openList(*anns, groceries);
    InvitePeopleView& view = invite(s);
    const int viewer = view.rolePicker()->findData(QStringLiteral("viewer"));
    ASSERT_GE(viewer, 0);
    view.rolePicker()->setCurrentIndex(viewer);
    // setCurrentIndex does not emit `activated`, the signal of a user's choice, so the test emits
    // it.
    emit view.rolePicker()->activated(viewer);
    type(view, danMail + QStringLiteral(",") + eveMail);
    // Nothing presses the invite button here: the two Returns alone have to take in Eve's address,
    // which has no comma after it, and send.
    QTest::keyClick(view.field()->edit(), Qt::Key_Return);
    QTest::keyClick(view.field()->edit(), Qt::Key_Return);
    sent(*anns);

    EXPECT_FALSE(sheet());
    EXPECT_FALSE(s.inviting());
    for (const QString& id : {dan.userId, eve.userId}) {
        const SharingSheet::Row* row = rowOf(s, id);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isPending);
        EXPECT_EQ(st::textAt(serverMembers().at(id), "role").toStdString(), "viewer");
    }
    // Ann, Bob and Cal were there before; Dan and Eve make five.
    EXPECT_EQ(hosts.back()->view()->rows().size(), 5u) << "drawn in the sharing window";
}

TEST_F(InvitePeopleServer, AnAgentInvitedAsAnAdminJoinsAsAnEditor)
{
    const st::MadeAgent scout = st::makeAgent(harness, ann, JSONValue::object({{"name", "Scout"}}));
    SharingState& s = openList(*anns, groceries);
    // The agent was made directly on the server, so the app has to be told and to settle before
    // the agent can be suggested.
    anns->noteStoreChange();
    settle(*anns);
    ASSERT_FALSE(s.agents().empty());
    InvitePeopleView& view = invite(s);
    const int admin = view.rolePicker()->findData(QStringLiteral("admin"));
    ASSERT_GE(admin, 0) << "the owner may give admin";
    view.rolePicker()->setCurrentIndex(admin);
    emit view.rolePicker()->activated(admin);
    const InviteSuggestion agent = s.inviteSuggestions().front();
    ASSERT_TRUE(agent.isAgent());
    view.toggle(agent);
    // The note shows as soon as the agent is chosen with admin picked, before anything is sent.
    EXPECT_TRUE(view.agentNote()->isVisibleTo(&view));
    view.inviteButton()->click();
    sent(*anns);

    EXPECT_FALSE(sheet());
    const std::map<QString, JSONValue> members = serverMembers();
    ASSERT_TRUE(members.count(scout.id));
    // Admin was picked, yet the server holds editor.
    EXPECT_EQ(st::textAt(members.at(scout.id), "role").toStdString(), "editor");
    EXPECT_EQ(st::textAt(members.at(scout.id), "status").toStdString(), "accepted") << "her own agent joins at once";
}

// Cancelling closes the sheet but does not call back the send. Dan and Eve must both still arrive,
// and late answers must not bring the sheet back.
TEST_F(InvitePeopleServer, CancelDuringASendLeavesWhatWasSentSentAndTouchesNothingAfter)
{
    SharingState& s = openList(*anns, groceries);
    InvitePeopleView& view = invite(s);
    view.setTokens({Token::email(danMail), Token::email(eveMail)});
    view.inviteButton()->click();
    // Checked straight after the click, before events are processed, so the cancel surely falls
    // within the send.
    ASSERT_TRUE(view.sending()) << "the first invitation is on its way";
    view.cancelButton()->click();
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(s.inviting());
    ASSERT_TRUE(syncUntil([&] { return rowOf(s, dan.userId) && rowOf(s, eve.userId); }))
        << "the invitations go on without the sheet";
    settle(*anns);

    // Asked again after everything has landed, as the first check came before the answers.
    EXPECT_FALSE(sheet());
    EXPECT_TRUE(serverMembers().count(dan.userId));
    EXPECT_TRUE(serverMembers().count(eve.userId));
    EXPECT_TRUE(rowOf(s, dan.userId));
    EXPECT_TRUE(rowOf(s, eve.userId));
}

// The sheet lets Bob try in both halves, and the server's answer makes the difference: as a viewer
// he is refused, as an editor with can_invite he succeeds.
TEST_F(InvitePeopleServer, TheServerDecidesWhoMayInvite)
{
    patchBob({{"role", "viewer"}});
    SharingState& s = openList(*bobs, groceries);
    InvitePeopleView& view = invite(s);
    EXPECT_EQ(view.role().toStdString(), "viewer") << "a viewer has nothing to give";
    type(view, danMail);
    view.inviteButton()->click();
    sent(*bobs);
    ASSERT_TRUE(sheet());
    // The refusal leaves the sheet open with a sentence naming the address, like any other failed
    // invitation.
    EXPECT_EQ(problemTexts(view), QStringList({"You can't invite dan@example.org with that role."}));
    EXPECT_FALSE(serverMembers().count(dan.userId));
    view.cancelButton()->click();

    patchBob({{"role", "editor"}, {"can_invite", true}});
    settle(*bobs);
    // The same state in a second window. sheet() looks at the newest host, so from here on it
    // means this one.
    InvitePeopleView& again = invite(s);
    type(again, danMail);
    again.inviteButton()->click();
    sent(*bobs);
    EXPECT_FALSE(sheet());
    ASSERT_TRUE(serverMembers().count(dan.userId));
    EXPECT_EQ(st::textAt(serverMembers().at(dan.userId), "status").toStdString(), "pending");
}

} // namespace
} // namespace tf::testing
