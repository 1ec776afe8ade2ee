// The report dialog from the first question to the send's result, against
// the stand-in server on 127.0.0.1: what the user is asked, what the server
// keeps and what runs afterwards.
#include "app/sharing/ReportDialog.h"

#include "core/net/SyncCoordinator.h"
#include "testing/app/ReportFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

// Each test opens the dialog through run(), or directly when it needs another callback, and then
// compares the prompts asked with what the server holds.
class ReportDialogServer : public ReportFixture {
protected:
    // Counts the callback's runs. Each test gets a fresh fixture, so it starts at 0.
    int done = 0;

    // Runs the dialog; then waits for the prompts of the whole flow to be
    // asked and for the block to reach Bob's store when one is expected.
    void run(const ReportPrompt& prompt, std::size_t prompts, bool blocks)
    {
        // Prompts pile up over a test, so the expected number is counted from here.
        const std::size_t before = prompter.asked().size();
        blockOn(app::showReportDialog(prompt, QPointer(bobModel.get()), [this] { ++done; }));
        // Looks in Bob's local store; what the server keeps is checked separately through
        // serverBlocked().
        const auto blocked = [&] {
            for (const BlockRecord& b : bobModel->store().blocks()) {
                if (b.blockedUserID == prompt.personID)
                    return true;
            }
            return false;
        };
        // With no block expected, only the number of prompts is waited for. A failing ASSERT
        // leaves run() but not the test that called it.
        ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == before + prompts && (!blocks || blocked()); }));
        drainEvents();
        // Nothing pending means that every queued answer was used, so no expected question was
        // left out.
        EXPECT_EQ(prompter.pending(), 0u);
    }
    // Counts back from the newest prompt: after two prompts asked(0) is the second and asked(1)
    // the first. The argument must stay below the number asked, or the unsigned index wraps round.
    const kit::Prompt& asked(std::size_t fromEnd) const { return prompter.asked()[prompter.asked().size() - 1 - fromEnd]; }
};

TEST_F(ReportDialogServer, EachTargetAndAnswerSendsWhatTheUserChose)
{
    struct Case {
        const char* name;
        // Builds the prompt from what the given person has done, so each case can have a person of
        // its own.
        std::function<std::optional<ReportPrompt>(st::SyncTestClient&)> make;
        std::function<void(kit::ScriptedPrompter&)> answers;
        QStringList buttons; // of the report alert
        bool startsChecked;
        std::size_t prompts;
        const char* reportKind; // "" for none
        QString note;
        bool blocks;
        bool thanksWithNote;
    };
    const QString me = bob.userId;
    const auto list = [this, me](st::SyncTestClient& from) {
        return ReportPrompt::listInvitation(listInvitation(from), bobModel->store(), me);
    };
    const auto folder = [this, me](st::SyncTestClient& from) {
        return ReportPrompt::folderInvitation(folderInvitation(from), bobModel->store(), me);
    };
    const auto aComment = [this, me](st::SyncTestClient& from) {
        return ReportPrompt::comment(comment(from, QStringLiteral("<b>buy</b> pills & more")), bobModel->store(), me);
    };
    const auto aPerson = [this, me](st::SyncTestClient& from) {
        comment(from, QStringLiteral("hi"));
        return ReportPrompt::person(from.userId, bobModel->store(), me);
    };
    // Also the order by which the dialog reads the answer: 0, 1 and 2.
    const QStringList three = {"Report", "Cancel", "Block without reporting"};
    // Invitations start with the box ticked, comments and people without. The note "  rude  " is
    // expected at the server as "rude", without its outer spaces. Cancelling in the confirmation
    // makes two prompts, cancelling the report alert only one, and neither sends anything.
    const Case cases[] = {
        {"a list invitation, reported with the box as it starts", list,
            [](kit::ScriptedPrompter& p) { p.answerNote("Report", "Sent me spam"); }, three, true, 2, "invitation",
            "Sent me spam", true, true},
        {"a folder invitation, box unticked, empty note", folder,
            [](kit::ScriptedPrompter& p) { p.answerNote("Report", "", false); }, three, true, 2, "invitation", "", false,
            false},
        {"a comment, reported without a block", aComment,
            [](kit::ScriptedPrompter& p) { p.answerNote("Report", "  rude  "); }, three, false, 2, "comment", "rude",
            false, false},
        {"a comment, reported and blocked", aComment,
            [](kit::ScriptedPrompter& p) { p.answerNote("Report", "", true); }, three, false, 2, "comment", "", true,
            true},
        {"a person, blocked without reporting", aPerson,
            [](kit::ScriptedPrompter& p) {
                // Answers are used in the order they are queued: the first is for the report
                // alert, the second for the confirmation.
                p.answer("Block without reporting");
                p.answer("Block");
            },
            three, false, 2, "", "", true, false},
        {"a person, block-only then Cancel", aPerson,
            [](kit::ScriptedPrompter& p) {
                p.answer("Block without reporting");
                p.answer("Cancel");
            },
            three, false, 2, "", "", false, false},
        {"a person, Cancel", aPerson, [](kit::ScriptedPrompter& p) { p.answer("Cancel"); }, three, false, 1, "", "",
            false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new person for each case, so a block left by an earlier one cannot satisfy or spoil
        // the check on this one.
        st::SyncTestClient& from = person(QStringLiteral("p%1@example.org").arg(++n));
        const std::optional<ReportPrompt> prompt = c.make(from);
        ASSERT_TRUE(prompt);
        // The server and the counter keep their state over the whole loop, so the checks below
        // compare with the values from before the case.
        const std::size_t reportsBefore = serverReports().size();
        const int doneBefore = done;
        c.answers(prompter);
        run(*prompt, c.prompts, c.blocks);

        // The first prompt of this case: with 5 asked in all and 2 of them from this run, index 3.
        const kit::Prompt& report = prompter.asked()[prompter.asked().size() - c.prompts];
        EXPECT_EQ(report.message, prompt->intro());
        EXPECT_EQ(report.informative, prompt->privacy());
        EXPECT_EQ(report.buttons, c.buttons);
        ASSERT_TRUE(report.note);
        EXPECT_EQ(report.note->placeholder.toStdString(), "What happened? (optional)");
        EXPECT_EQ(report.note->accessibleName.toStdString(), "Note");
        ASSERT_TRUE(report.check);
        EXPECT_EQ(report.check->title, prompt->alsoBlockTitle());
        EXPECT_EQ(report.check->on, c.startsChecked);

        const std::vector<QStringList> reports = serverReports();
        // An empty kind stands for a case that must leave no report, whether it blocks only or is
        // cancelled.
        if (*c.reportKind) {
            ASSERT_EQ(reports.size(), reportsBefore + 1);
            EXPECT_EQ(reports.back(), QStringList({c.reportKind, prompt->target.id, c.note}));
            const kit::Prompt& thanks = asked(0);
            EXPECT_EQ(thanks.message.toStdString(), "Thanks for telling us. We'll look at it soon.");
            EXPECT_EQ(thanks.buttons, QStringList({"Done"}));
            // The note about the block belongs to a report that also blocked; otherwise the text
            // must be empty.
            EXPECT_EQ(thanks.informative, c.thanksWithNote ? prompt->blockedNote(true).value() : QString());
        } else {
            EXPECT_EQ(reports.size(), reportsBefore);
        }
        // Two prompts and no report means the last one asked was the block confirmation, since a
        // successful block alone shows no thanks.
        if (c.answers && c.prompts == 2 && !*c.reportKind) {
            EXPECT_EQ(asked(0).message, prompt->blockQuestion());
            EXPECT_EQ(asked(0).buttons, QStringList({"Block", "Cancel"}));
        }
        EXPECT_EQ(serverBlocked().contains(from.userId), c.blocks);
        // The callback follows the block, not the report: it also runs for a block alone, and not
        // for a report without one.
        EXPECT_EQ(done, doneBefore + (c.blocks ? 1 : 0));
    }
}

TEST_F(ReportDialogServer, SomeoneAlreadyBlockedGetsTheLabelAndTwoButtonsAndCountsAsBlocked)
{
    st::SyncTestClient& cal = person(QStringLiteral("cal@example.org"));
    comment(cal, QStringLiteral("hello"));
    // Blocked before the prompt is made, because the prompt takes its `blocked` state from the
    // store at that moment.
    blockOn(bobModel->engine().block(cal.userId));
    const std::optional<ReportPrompt> prompt = ReportPrompt::person(cal.userId, bobModel->store(), bob.userId);
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(prompt->blocked);

    prompter.answerNote("Report", "again");
    // The block is already in the store, so this really waits only for the report alert and the
    // thanks.
    run(*prompt, 2, true);
    const kit::Prompt& report = asked(1);
    EXPECT_EQ(report.buttons, QStringList({"Report", "Cancel"}));
    EXPECT_FALSE(report.check);
    EXPECT_EQ(report.secondaryLabel, prompt->blockedAlready());
    EXPECT_EQ(serverReports().back(), QStringList({"person", cal.userId, "again"}));
    // The callback runs although the block is not new, as the person is blocked when the send has
    // succeeded.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(asked(0).informative, prompt->blockedNote(true).value());
}

TEST_F(ReportDialogServer, OfflineByStatusOrByEngineShowsOneAlertAndSendsNothing)
{
    st::SyncTestClient& dee = person(QStringLiteral("dee@example.org"));
    const std::optional<ReportPrompt> prompt =
        ReportPrompt::listInvitation(listInvitation(dee), bobModel->store(), bob.userId);
    ASSERT_TRUE(prompt);
    // Each of the two signs of being offline on its own. The second step first sets the status
    // back to idle, so that only the engine's state can stop the dialog.
    const std::function<void()> offline[] = {
        [&] { bobModel->syncStatusChanged(SyncStatus::offline(QStringLiteral("Offline"))); },
        [&] {
            bobModel->syncStatusChanged(SyncStatus::idle(clock.now()));
            bobModel->engine().setOffline(true);
        },
    };
    for (const auto& goOffline : offline) {
        goOffline();
        prompter.answer("Done");
        run(*prompt, 1, false);
        EXPECT_EQ(asked(0).message.toStdString(),
            "Reporting and blocking need a connection to the server. Try again when you're online.");
        EXPECT_EQ(asked(0).buttons, QStringList({"Done"}));
        // Without a note field this is the connection alert and not the report alert.
        EXPECT_FALSE(asked(0).note);
    }
    EXPECT_TRUE(serverReports().empty());
    EXPECT_TRUE(serverBlocked().isEmpty());
    EXPECT_EQ(done, 0);
}

TEST_F(ReportDialogServer, ABlockedInvitationLeavesWithTheNudgedRoundAndTheWindowMovesToTheInbox)
{
    st::SyncTestClient& eve = person(QStringLiteral("eve@example.org"));
    const MembershipRecord invitation = listInvitation(eve);
    blockOn(bobModel->startSync());
    // Lets the first sync settle, so that the invitation's later departure comes from the round
    // after the report.
    ASSERT_TRUE(runUntil([&] { return bobModel->syncStatus().kind() == SyncStatus::Kind::idle; }));
    bobModel->setSelection(app::Selection::list(invitation.listID));
    const std::optional<ReportPrompt> prompt = ReportPrompt::listInvitation(invitation, bobModel->store(), bob.userId);
    ASSERT_TRUE(prompt);

    prompter.answerNote("Report", "");
    const std::size_t before = prompter.asked().size();
    app::AppModel* window = bobModel.get();
    // Calls the dialog directly, because run() has a callback that only counts. This one moves the
    // window off the invitation; it holds the id by value.
    blockOn(app::showReportDialog(*prompt, QPointer(window), [window, id = invitation.id] { window->leaveSelection(id); }));
    // Either outcome counts as left: the record is deleted, or it stays with a status other than
    // pending.
    const auto gone = [&] {
        const std::optional<MembershipRecord> left = bobModel->store().fetch<MembershipRecord>(invitation.id);
        return !left || left->status != QStringLiteral("pending");
    };
    ASSERT_TRUE(runUntil([&] {
        // Jumps the test clock to the next deadline, but only when it is at most 2000 ms away. One
        // 1500 ms ahead is reached at once; one 15000 ms ahead is left alone, so longer timers do
        // not fire just because the test is waiting.
        const std::optional<QDateTime> next = clock.nextDeadline();
        if (next && clock.now().msecsTo(*next) <= 2000)
            clock.advance(Clock::Duration(clock.now().msecsTo(*next)));
        return prompter.asked().size() == before + 2 && gone();
    }));
    EXPECT_EQ(serverBlocked(), QStringList({eve.userId}));
    const std::optional<app::Selection>& shown = bobModel->selection();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->kind(), app::Selection::Case::list);
    // The selection holds only a list's id, so the record is fetched to see that it is the inbox.
    const std::optional<ListRecord> inbox = bobModel->store().fetch<ListRecord>(shown->text());
    ASSERT_TRUE(inbox);
    EXPECT_TRUE(inbox->isInbox);
    blockOn(bobModel->shutdown());
}

} // namespace
} // namespace tf::testing
