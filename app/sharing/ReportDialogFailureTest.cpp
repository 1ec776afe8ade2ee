// Sends that fail, and sends held by a scripted channel server: one alert
// with the failure's sentence each, nothing run afterwards, and each of two
// dialogs showing its own result.
#include "app/sharing/ReportDialog.h"

#include "core/net/ApiError.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/ScriptedChannel.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

// The scripted prompter, and a step run once right after the next answer
// (the moment between the report alert and the send).
class HookedPrompter final : public kit::Prompter {
public:
    // Wraps the fixture's scripted prompter, so the answers are still queued and the prompts still
    // counted there.
    explicit HookedPrompter(kit::ScriptedPrompter& inner) : inner_(inner) {}
    std::function<void()> afterNextAnswer;

    kit::PromptAnswer ask(const kit::Prompt& prompt) override
    {
        const kit::PromptAnswer answer = inner_.ask(prompt);
        // The step is taken out before it runs, so a prompt asked from within it, or any later
        // one, does not run it again. The caller gets its answer only after the step has finished.
        if (auto step = std::exchange(afterNextAnswer, {}))
            step();
        return answer;
    }
    void askSheet(const kit::Prompt& prompt, std::function<void(kit::PromptAnswer)> done) override
    {
        // Sheets are passed straight on and leave a waiting step untouched.
        inner_.askSheet(prompt, std::move(done));
    }

private:
    kit::ScriptedPrompter& inner_;
};

class ReportDialogFailure : public AppModelFixture {
protected:
    HookedPrompter hooked{prompter};
    ScriptedChannel channel{*connector};
    // Declared after the prompter and the channel, so it is destroyed before them.
    std::unique_ptr<app::AppModel> model;
    int done = 0;
    // The markup and the ampersand in the name are there on purpose: the name is plain text that
    // happens to look like HTML.
    const ReportPrompt invitation =
        *ReportPrompt::make(ReportTarget::listInvitation("m-1"), QStringLiteral("u-cal"), "Cal <b>&</b> Co", "u-ann", false);
    const ReportPrompt someone =
        *ReportPrompt::make(ReportTarget::person("u-dee"), QStringLiteral("u-dee"), "Dee", "u-ann", false);

    ReportDialogFailure()
    {
        // The fixture's own sources with only the prompter swapped, so the model's questions pass
        // through the hook.
        app::AppModel::Sources s = sources();
        s.prompter = &hooked;
        model = std::make_unique<app::AppModel>(account, s);
    }
    ~ReportDialogFailure() override { blockOn(model->shutdown()); }

    void open(const ReportPrompt& prompt)
    {
        // Returns when the dialog's task ends, which is once the send has started. The send's
        // result comes later from the event loop, so the tests wait for it with runUntil().
        blockOn(app::showReportDialog(prompt, QPointer(model.get()), [this] { ++done; }));
    }
    const kit::Prompt& last() const { return prompter.asked().back(); }
};

TEST_F(ReportDialogFailure, EveryFailedSendShowsOneAlertAndRunsNothingElse)
{
    struct Case {
        const char* name;
        bool blockOnly;
        std::optional<JSONValue> answer; // none: no reply until the time-out
        QString expected;
    };
    const QString connection = ReportPrompt::needsConnection();
    const JSONValue html("<html><body>Bad gateway</body></html>");
    // Where the refusal carries a message, that message is the expected text. For the HTML page
    // and the bare refusal the text is computed with ReportPrompt::failure(), so those cases check
    // that the dialog shows it, not how it is worded.
    const Case cases[] = {
        {"a note too long", false,
            ScriptedChannel::refusal(422, JSONValue::object({{"error", "invalid"}, {"message", "Your note is too long."}})),
            "Your note is too long."},
        {"the invitation gone", false,
            ScriptedChannel::refusal(404, JSONValue::object({{"error", "not_found"}, {"message", "That invitation is gone."}})),
            "That invitation is gone."},
        {"the block limit", true,
            ScriptedChannel::refusal(422, JSONValue::object({{"error", "limit"}, {"message", "You can block at most 1000 people."}})),
            "You can block at most 1000 people."},
        {"a page of HTML from a proxy", false, ScriptedChannel::refusal(502, html), ReportPrompt::failure(ApiError(502, html))},
        {"a refusal without a message", false, ScriptedChannel::refusal(403, JSONValue::object({{"error", "forbidden"}})),
            ReportPrompt::failure(ApiError(403, JSONValue::object({{"error", "forbidden"}})))},
        {"no reply in time", false, std::nullopt, connection},
    };
    // Selects the invitation first, so that the check at the end would notice a failed send moving
    // the window.
    model->setSelection(app::Selection::folderInvitation("m-1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel.reply = [&c](const JSONValue&) { return c.answer; };
        const std::size_t before = prompter.asked().size();
        // Blocking alone asks three prompts (report alert, confirmation, failure), reporting asks
        // two (report alert, failure); the count below relies on this.
        if (c.blockOnly) {
            prompter.answer("Block without reporting");
            prompter.answer("Block");
        } else {
            prompter.answerNote("Report", "note");
        }
        // Queued before the dialog opens, because the failure alert is asked from the event loop
        // and needs its answer ready by then.
        prompter.answer("Done");
        open(invitation);
        ASSERT_TRUE(runUntil([&] {
            // Only the case without a reply needs this: the test clock moves on 15 seconds per
            // pass while a request is held, until the send gives up.
            if (channel.held() > 0)
                clock.advance(15s);
            return prompter.pending() == 0;
        }));
        // Drops the unanswered request so that the next case starts with none held, then lets
        // queued events run so that a surplus alert would show in the count.
        channel.forgetHeld();
        drainEvents();
        EXPECT_EQ(prompter.asked().size(), before + (c.blockOnly ? 3 : 2));
        EXPECT_EQ(last().message, c.expected);
        EXPECT_EQ(last().buttons, QStringList({"Done"}));
        EXPECT_TRUE(last().informative.isEmpty());
    }
    EXPECT_EQ(done, 0);
    EXPECT_EQ(model->selection(), app::Selection::folderInvitation("m-1"));
    EXPECT_TRUE(model->store().blocks().empty());
}

TEST_F(ReportDialogFailure, NoConnectionOrTheEngineGoingOfflineMeanwhileReadsAsNeedingOne)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // How many requests may reach the channel during the case, on top of those already there.
        std::size_t requests;
    };
    const Case cases[] = {
        {"the server cannot be reached", [&] { connector->refuse = true; }, 0},
        {"the engine goes offline while the alert is open", [&] {
            // Undoes the first case, so that only the engine's offline state can make this one
            // fail.
            connector->refuse = false;
            // Goes offline after the report alert is answered, which is past the dialog's own
            // connection check. The send itself has to fail, and with the same sentence.
            hooked.afterNextAnswer = [&] { model->engine().setOffline(true); };
        }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const std::size_t sent = channel.requests.size();
        prompter.answerNote("Report", "", true);
        prompter.answer("Done");
        open(someone);
        ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
        EXPECT_EQ(last().message, ReportPrompt::needsConnection());
        EXPECT_EQ(channel.requests.size(), sent + c.requests);
    }
    EXPECT_EQ(done, 0);
}

TEST_F(ReportDialogFailure, TwoDialogsWithHeldSendsShowTheirOwnResults)
{
    prompter.answerNote("Report", "first", true);
    open(invitation);
    prompter.answerNote("Report", "second", false);
    open(someone);
    // Two report alerts and no result yet, as neither send has been answered.
    EXPECT_EQ(prompter.asked().size(), 2u);
    ASSERT_TRUE(runUntil([&] { return channel.held() == 1; }));

    prompter.answer("Done");
    channel.releaseOldest(ScriptedChannel::refusal(404, JSONValue::object({{"message", "That invitation is gone."}})));
    // Waits for the first dialog's failure and for a held request together, so that the next
    // release has one to answer.
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 3 && channel.held() == 1; }));
    EXPECT_EQ(last().message.toStdString(), "That invitation is gone.");

    prompter.answer("Done");
    // A null block in the reply means nobody was blocked, so the thanks come without the extra
    // note.
    channel.releaseOldest(FakeChannelServer::ok(JSONValue::object({{"sent", true}, {"block", JSONValue()}})));
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 4; }));
    EXPECT_EQ(last().message, ReportPrompt::thanks());
    EXPECT_TRUE(last().informative.isEmpty());
    ASSERT_EQ(channel.requests.size(), 2u);
    EXPECT_EQ(channel.requests[0]["params"]->find(QStringLiteral("note"))->stringValue().value_or(""), "first");
    EXPECT_EQ(channel.requests[1]["params"]->find(QStringLiteral("note"))->stringValue().value_or(""), "second");
    // The first send failed and the second blocked nobody, so neither runs the callback.
    EXPECT_EQ(done, 0);
}

TEST_F(ReportDialogFailure, AWindowModelGoneWhileItsSendRunsIsLeftAlone)
{
    app::AppModel::Sources s = sources();
    s.prompter = &hooked;
    auto second = std::make_unique<app::AppModel>(*model, s);
    prompter.answerNote("Report", "", true);
    blockOn(app::showReportDialog(invitation, QPointer(second.get()), [this] { ++done; }));
    // The request must be out before the model goes, or the test would not cover a send that is
    // under way.
    ASSERT_TRUE(runUntil([&] { return channel.held() == 1; }));
    blockOn(second->shutdown());
    second.reset();
    // The prompter belongs to the fixture and outlives the second model, so the thanks are still
    // asked and need an answer.
    prompter.answer("Done");
    channel.releaseOldest(FakeChannelServer::ok(JSONValue::object({{"sent", true}, {"block", JSONValue()}})));
    ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
    EXPECT_EQ(last().message, ReportPrompt::thanks());
    EXPECT_EQ(done, 0);
}

} // namespace
} // namespace tf::testing
