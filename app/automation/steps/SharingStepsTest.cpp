// The sharing steps on Ann's sharing window over a scripted channel: what
// each step puts on screen or asks the server, and the silent cases
// without a window, a name or a suggestion.
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommands.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotLog.h"
#include "app/settings/SettingsWindowController.h"
#include "app/sharing/InvitePeopleView.h"
#include "app/sharing/SharingConfirmation.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingStateTesting.h"
#include "app/sharing/SharingWindowController.h"
#include "app/window/MainWindowController.h"
#include "core/model/records/BlockRecord.h"
#include "core/store/Store.h"
#include "testing/app/SharingScriptedFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SharingState;
using app::SharingWindowController;

// Runs the real steps through ScriptCommands inside the test process, with a scripted server
// channel, a prompter that is given its answers and a clock the test moves by hand. Sharing and
// settings windows, step records and the log sink are reached through static calls and are not
// owned by the fixture, so the constructor and destructor have to reset them around each test.
class SharingSteps : public SharingScriptedFixture {
protected:
    // These three build on each other: commands holds raw pointers to window and settleSteps, and
    // both of those refer to the model. They are created in this order and released in reverse.
    std::unique_ptr<app::MainWindowController> window;
    std::unique_ptr<app::Settle> settleSteps;
    std::unique_ptr<app::ScriptCommands> commands;
    QStringList logged;
    app::SnapshotLogSink previousSink;

    SharingSteps()
    {
        app::MainWindowController::Options o;
        o.settings = &defaults;
        // One fixed screen and an always active window keep the result independent of the machine
        // that runs the test.
        o.screenAreas = [] { return std::vector<QRect>{QRect(0, 0, 1920, 1080)}; };
        o.windowIsActive = [] { return true; };
        window = std::make_unique<app::MainWindowController>(*model, o);
        window->showWindow();
        model->setSelection(app::Selection::list(QStringLiteral("l-1")));
        // Settle reads the test clock, so the ten-second limit of share passes through
        // clock.advance and not in real time.
        settleSteps = std::make_unique<app::Settle>(*model, app::Settle::Sources{&clock, nullptr, {}});
        commands = std::make_unique<app::ScriptCommands>(
            app::ScriptCommands::Context{window.get(), model.get(), settleSteps.get(), nullptr, &clock, {}});
        // The records are shared by the whole process; without this, steps skipped in an earlier
        // test would show up in this one.
        app::RunRecords::clearForTest();
        // The sink captures this, so it must not stay installed after the fixture is gone. The
        // previous one is kept for the destructor to put back.
        previousSink = app::setSnapshotLogSink([this](const QString& line) { logged.append(line); });
        settle();
    }
    ~SharingSteps() override
    {
        // The order matters. The log sink goes first because it writes into this object, then the
        // windows are closed and the events they leave behind are run while the model is still
        // there, and the objects that point at each other go last.
        app::setSnapshotLogSink(previousSink);
        app::SettingsWindowController::signOut();
        SharingWindowController::closeAll();
        drainEvents();
        commands.reset();
        settleSteps.reset();
        window.reset();
    }

    // Waits for the step itself and then settles, because a step can end before its requests do:
    // inviteLink starts its link calls without awaiting them.
    void step(const QString& name, const QString& argument = QString())
    {
        blockOn(commands->runScriptCommand(name, argument));
        settle();
    }
    // Takes the last controller whether or not it is showing, which differs from how the steps
    // pick their window. Null when none is open.
    static SharingState* shown()
    {
        const std::vector<SharingWindowController*> open = SharingWindowController::openControllers();
        return open.empty() ? nullptr : &open.back()->state();
    }
    SharingState& openGroceriesWindow()
    {
        step(QStringLiteral("share"), QStringLiteral("Groceries"));
        SharingState* state = shown();
        EXPECT_TRUE(state);
        return *state;
    }
    // Bob's list Trip that Ann is a member of, or Ann's own.
    void addTrip(const QString& owner = {})
    {
        // With no owner given, Ann's own membership gets the role "owner". With one, that person
        // gets an owner membership as well and Ann keeps the role makeMembership sets. List and
        // memberships go in with a single write.
        model->store().write([&](sql::Handle& h) {
            ListRecord trip = makeList(QStringLiteral("l-trip"));
            trip.title = QStringLiteral("Trip");
            RowCoding::insert(h, trip);
            MembershipRecord mine = makeMembership(QStringLiteral("m-ann-trip"), account.userID, trip.id);
            if (owner.isEmpty()) {
                mine.role = QStringLiteral("owner");
            } else {
                MembershipRecord theirs = makeMembership(QStringLiteral("m-owner-trip"), owner, trip.id);
                theirs.role = QStringLiteral("owner");
                RowCoding::insert(h, theirs);
            }
            RowCoding::insert(h, mine);
        });
        // The rows were written straight to the store, so the model is told about the change here.
        model->noteStoreChange();
    }
    // Used to show in a failure message what was really asked.
    QStringList promptMessages() const
    {
        QStringList out;
        for (const kit::Prompt& p : prompter.asked())
            out << p.message;
        return out;
    }
};

// "mute" is no action that shareShow knows, yet nothing may be recorded: the missing window ends
// the step before its argument is read. For unblock it is the settings window that is missing.
TEST_F(SharingSteps, WithoutASharingWindowEveryStepIsSilent)
{
    for (const char* name : {"shareShow", "invitePerson", "inviteLink", "reportPerson", "unblock"}) {
        SCOPED_TRACE(name);
        step(QString::fromLatin1(name), QStringLiteral("mute"));
    }
    EXPECT_EQ(app::RunRecords::unhandledSteps(), QStringList());
    EXPECT_TRUE(requestsTo(QStringLiteral("POST"), QStringLiteral("/")).empty());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SharingSteps, ShareWaitsForTheListAndGivesUpAfterTenSeconds)
{
    // The task is kept instead of blocked on, so the test can see that the step waits and then add
    // the list it waits for.
    QCoro::Task<void> waiting = commands->runScriptCommand(QStringLiteral("share"), QStringLiteral("Trip"));
    drainEvents();
    EXPECT_FALSE(waiting.isReady());
    addTrip();
    blockOn(std::move(waiting));
    settle();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->target().id(), QStringLiteral("l-trip"));

    // The title differs from "Trip" by its first letter alone, so the probe never finds it and the
    // limit has to end the step.
    QCoro::Task<void> never = commands->runScriptCommand(QStringLiteral("share"), QStringLiteral("trip"));
    drainEvents();
    clock.advance(std::chrono::milliseconds(9900));
    drainEvents();
    EXPECT_FALSE(never.isReady()) << "titles compare exactly";
    // 9900 ms and 200 ms make 10100 ms, just past the limit of ten seconds.
    clock.advance(std::chrono::milliseconds(200));
    blockOn(std::move(never));
    // The one window is from the first half; the step that gave up opened none.
    EXPECT_EQ(SharingWindowController::openControllers().size(), 1u);
}

TEST_F(SharingSteps, ShareShowOpensTheInviteViewOrPutsAConfirmationOnScreen)
{
    SharingState& s = openGroceriesWindow();
    step(QStringLiteral("shareShow"), QStringLiteral("invite:dee@example.org||Cal|nobody"));
    EXPECT_TRUE(s.inviting());
    // Direct children of the sharing window's host: the invite view has to lie over that window
    // and not be a window of its own.
    const QList<app::InvitePeopleView*> views = SharingWindowController::openControllers().back()->window()
        ->findChildren<app::InvitePeopleView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(views[0]->isVisible()) << "the invite view opens over the sharing window";
    EXPECT_EQ(views[0]->tokens(), (QList<InviteTokens::Token>{InviteTokens::Token::email(QStringLiteral("dee@example.org")),
                                     InviteTokens::Token::person(QStringLiteral("cal@example.org"), QStringLiteral("Cal"))}));

    struct Case {
        const char* argument;
        // No value means that the step must not ask anything.
        std::optional<SharingState::Confirmation> expected;
    };
    // Copied out of the sheet, so the expected confirmation keeps its row while the steps below
    // run.
    const SharingSheet::Row bob = *std::find_if(s.sheet().rows.begin(), s.sheet().rows.end(),
        [](const SharingSheet::Row& row) { return row.name == QStringLiteral("Bob"); });
    // The cases without a prompt stand last. Their queued Cancel is never taken, and placed
    // earlier it would be left over for a later case.
    const Case cases[] = {
        {"stop", SharingState::Confirmation::stopSharing()},
        {"reset", SharingState::Confirmation::resetLink()},
        {"remove:Bob", SharingState::Confirmation::remove(bob)},
        // Ann owns the list: there is nothing to leave.
        {"leave", std::nullopt},
        {"remove:Nobody", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        prompter.answer(QStringLiteral("Cancel"));
        // The prompter keeps its prompts across the cases, so each case looks at the growth: one
        // more prompt or none.
        const std::size_t before = prompter.asked().size();
        step(QStringLiteral("shareShow"), QString::fromLatin1(c.argument));
        if (!c.expected) {
            EXPECT_EQ(prompter.asked().size(), before);
            continue;
        }
        ASSERT_EQ(prompter.asked().size(), before + 1);
        // The expected text is built by the app's own prompt function from the same confirmation,
        // so the test checks which confirmation was chosen and not its wording.
        EXPECT_EQ(prompter.asked().back().message, app::SharingConfirmation::prompt(s, *c.expected).message);
    }
    EXPECT_TRUE(requestsTo(QStringLiteral("DELETE"), QStringLiteral("/")).empty()) << "nobody was removed";

    step(QStringLiteral("shareShow"), QStringLiteral("mute"));
    // "remove" without a name is a known action that finds no row. It stays out of the records,
    // and "mute" is the single entry.
    step(QStringLiteral("shareShow"), QStringLiteral("remove"));
    EXPECT_EQ(app::RunRecords::unhandledSteps(), QStringList{QStringLiteral("shareShow:mute")});
}

TEST_F(SharingSteps, AMemberLeavesThroughTheLeaveConfirmation)
{
    // Bob owns the list, which makes Ann a plain member; her sheet then ends in leaving, with her
    // membership "m-ann-trip".
    addTrip(QStringLiteral("u-bob"));
    step(QStringLiteral("share"), QStringLiteral("Trip"));
    ASSERT_TRUE(shown());
    prompter.answer(QStringLiteral("Cancel"));
    step(QStringLiteral("shareShow"), QStringLiteral("leave"));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().back().message,
        app::SharingConfirmation::prompt(*shown(), SharingState::Confirmation::leave(QStringLiteral("m-ann-trip"))).message);
}

TEST_F(SharingSteps, InvitePersonSendsOnlyASuggestedPersonAsEditorAndLogsARefusal)
{
    // Keeps the fixture's answers so that the replacement can pass on what it does not refuse. The
    // lambda holds its own copy, since channel.reply itself is overwritten.
    const auto answered = channel.reply;
    channel.reply = [answered](const JSONValue& request) -> std::optional<JSONValue> {
        // Refuses requests whose path starts with /list_memberships, so inviting fails while the
        // sharing window still loads as usual.
        if (request["path"]->stringValue().value_or(QString()).startsWith(QStringLiteral("/list_memberships")))
            return ScriptedChannel::refusal(422, JSONValue::object({{"error", "already invited"}}));
        return answered(request);
    };
    openGroceriesWindow();
    // The first is an address nobody among the suggestions has; the second is a suggested person's
    // name, which this step does not accept, unlike "shareShow:invite".
    step(QStringLiteral("invitePerson"), QStringLiteral("dee@example.org"));
    step(QStringLiteral("invitePerson"), QStringLiteral("Cal"));
    EXPECT_TRUE(requestsTo(QStringLiteral("POST"), QStringLiteral("/list_memberships")).empty())
        << "neither is a suggested person's address";

    step(QStringLiteral("invitePerson"), QStringLiteral("cal@example.org"));
    const std::vector<JSONValue> sent = requestsTo(QStringLiteral("POST"), QStringLiteral("/list_memberships"));
    ASSERT_EQ(sent.size(), 1u);
    const JSONValue params = *sent[0]["params"];
    EXPECT_EQ(params["email"]->stringValue(), QStringLiteral("cal@example.org"));
    EXPECT_EQ(params["role"]->stringValue(), QStringLiteral("editor"));
    // "l-1" is the list of the open window; the step itself names no list.
    EXPECT_EQ(params["list_id"]->stringValue(), QStringLiteral("l-1"));
    // The invite view would show the sentence beside the person.
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("snapshot: invitePerson: "))) << logged[0].toStdString();
}

TEST_F(SharingSteps, InviteLinkMakesReplacesChangesAndTurnsOffTheLink)
{
    SharingState& s = openGroceriesWindow();
    ASSERT_FALSE(s.hasLink());
    // Without a link there is no role to change, so the request must not go out at all.
    step(QStringLiteral("inviteLink"), QStringLiteral("viewer"));
    EXPECT_TRUE(requestsTo(QStringLiteral("PUT"), QStringLiteral("/invite_links")).empty()) << "no link to change";

    step(QStringLiteral("inviteLink"), QStringLiteral("new"));
    EXPECT_EQ(requestsTo(QStringLiteral("POST"), QStringLiteral("/invite_links")).size(), 1u);
    ASSERT_TRUE(s.hasLink());
    // Sets the server's next answer to a link with another id, so that a replacement can be told
    // from the old link.
    linkWrite = FakeChannelServer::ok(linkReply("k-2", "viewer"));
    step(QStringLiteral("inviteLink"), QStringLiteral("new"));
    // The requests add up over the test: one from making the link and one from replacing it.
    EXPECT_EQ(requestsTo(QStringLiteral("POST"), QStringLiteral("/invite_links")).size(), 2u);
    EXPECT_EQ((*s.link())->id, QStringLiteral("k-2")) << "replaced";

    // The id stays "k-2" and the role differs, as for a link that is changed and not replaced.
    linkWrite = FakeChannelServer::ok(linkReply("k-2", "editor"));
    step(QStringLiteral("inviteLink"), QStringLiteral("editor"));
    EXPECT_EQ(requestsTo(QStringLiteral("PUT"), QStringLiteral("/invite_links")).size(), 1u);
    EXPECT_EQ((*s.link())->role, QStringLiteral("editor"));

    step(QStringLiteral("inviteLink"), QStringLiteral("off"));
    EXPECT_EQ(requestsTo(QStringLiteral("DELETE"), QStringLiteral("/invite_links")).size(), 1u);
    EXPECT_FALSE(s.hasLink());
}

TEST_F(SharingSteps, ALinkTheServerRefusesShowsInTheWindowAndTheRunGoesOn)
{
    SharingState& s = openGroceriesWindow();
    // Set after the window has opened, so the refusal meets the write of the link.
    linkWrite = ScriptedChannel::refusal(500, JSONValue());
    step(QStringLiteral("inviteLink"), QStringLiteral("new"));
    EXPECT_FALSE(s.hasLink());
    EXPECT_TRUE(s.linkProblem().has_value());
    // Unlike invitePerson, this step logs nothing; the problem is kept in the state, where the
    // window can show it.
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
}

TEST_F(SharingSteps, ReportPersonAsksAboutAMemberButNeverAboutAnn)
{
    openGroceriesWindow();
    // Ann is the signed-in person, so the step must not ask about her. No answer is queued yet, as
    // neither of these two steps may need one.
    step(QStringLiteral("reportPerson"), QStringLiteral("Ann"));
    step(QStringLiteral("reportPerson"), QStringLiteral("Nobody"));
    EXPECT_TRUE(prompter.asked().empty());

    prompter.answer(QStringLiteral("Cancel"));
    step(QStringLiteral("reportPerson"), QStringLiteral("Bob"));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked().back().message.contains(QStringLiteral("Bob"))) << promptMessages().join('\n').toStdString();
}

TEST_F(SharingSteps, UnblockPressesThatPersonsButtonOnceTheSettingsAreOpen)
{
    // The block has an id of its own, "b-dee", apart from the person's "u-dee". The last check
    // depends on the two being different.
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, BlockRecord(QStringLiteral("b-dee"), 1, account.userID, QStringLiteral("u-dee"),
                                 QStringLiteral("Dee"), QStringLiteral("dee@example.org")));
    });
    step(QStringLiteral("unblock"), QStringLiteral("Dee"));
    EXPECT_TRUE(requestsTo(QStringLiteral("DELETE"), QStringLiteral("/blocks")).empty()) << "no settings yet";

    // From here on the settings window is there for the step to find; the same step did nothing a
    // moment ago.
    app::SettingsWindowController::show(*model);
    settle();
    step(QStringLiteral("unblock"), QStringLiteral("Nobody"));
    // Names compare exactly, so "dee" does not find "Dee".
    step(QStringLiteral("unblock"), QStringLiteral("dee"));
    EXPECT_TRUE(requestsTo(QStringLiteral("DELETE"), QStringLiteral("/blocks")).empty());
    step(QStringLiteral("unblock"), QStringLiteral("Dee"));
    const std::vector<JSONValue> sent = requestsTo(QStringLiteral("DELETE"), QStringLiteral("/blocks"));
    ASSERT_EQ(sent.size(), 1u);
    // The path carries the id of the block, not that of the person, which shows that the right
    // row's button was pressed.
    EXPECT_EQ(sent[0]["path"]->stringValue(), QStringLiteral("/blocks/b-dee"));
}

} // namespace
} // namespace tf::testing
